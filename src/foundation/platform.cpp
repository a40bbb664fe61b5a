// Clock, dates, platform constants, where the program runs, the memory probe, and the heap's
// large pages.
// Reads the stopping flag (run flag 21); writes the program path and current directory
// of the basic run values `zkbas1`.
#include "foundation/platform.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

#include "core/basicvalues.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "fileio/runclaim.h"
#include "foundation/runflags.h"
#include "core/slots.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "foundation/utilities.h"

// AddressSanitizer brings an allocator of its own in place of the C library's.
#if defined(VASK_SANITIZE) || defined(__SANITIZE_ADDRESS__)
#define VASK_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASK_ADDRESS_SANITIZER
#endif
#endif

namespace {

constexpr int kPathLength = 512;  // program path and current directory
constexpr int kTimeDateLength = 26;
constexpr int kTimeDateMinimum = 40;

constexpr std::string_view kMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr int32_t kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The dates and times are composed even when the run is failing or stopping: a part that
// cannot be had keeps its question marks.
bool tolerant(const Status& errmes)
{
    bool stopping = false;
    zkistp(stopping);
    return errmes.failed() || stopping;
}

bool localNow(std::tm& now)
{
    const std::time_t t = std::time(nullptr);
    return t != static_cast<std::time_t>(-1) && localtime_r(&t, &now) != nullptr;
}

// Two digits with a leading zero.
std::string twoDigits(int n)
{
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

void zkcpu(float& seconds, Status& /*errmes*/)
{
    // The timer of the CPU reports is the CPU time the process has used.
    std::timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    seconds = static_cast<float>(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
}

void zkdate(TextRef date, Status& errmes)
{
    std::string text = "\?\?-\?\?\?-\?\?\?\?";  // until the date is known
    std::tm now{};
    if (localNow(now)) {
        Status monthStatus;
        FText<3> mon;
        zkmnth(twoDigits(now.tm_mon + 1), mon, monthStatus);
        if (monthStatus.failed() && !tolerant(errmes)) {
            errmes = monthStatus;
            return peret("ZKDATE");
        }
        text = twoDigits(now.tm_mday) + "-" + mon.str() + "-" + std::to_string(now.tm_year + 1900);
    }
    date.assign(text);
}

void zktime(TextRef time, Status& /*errmes*/)
{
    std::string text = "\?\?:\?\?:\?\?";  // until the time is known
    std::tm now{};
    if (localNow(now)) text = twoDigits(now.tm_hour) + ":" + twoDigits(now.tm_min) + ":" + twoDigits(now.tm_sec);
    time.assign(text);
}

void zktdc(TextRef text, Status& errmes)
{
    const bool quiet = tolerant(errmes);
    if (!quiet && text.len() < kTimeDateLength) return fault::fail("ZKTDC", "E-TMDATE too short", errmes, fault::internal);
    if (!quiet && text.len() < kTimeDateMinimum) return fault::fail("ZKTDC", "E-LEN(TMDATE) problem", errmes, fault::internal);
    FText<11> date;
    FText<8> time;
    Status partStatus;
    zkdate(date, partStatus);
    if (partStatus.failed() && !quiet) {
        errmes = partStatus;
        return peret("ZKTDC");
    }
    zktime(time, partStatus);
    text.assign("at " + time.str() + " on " + date.str());
}

void zkmnth(TextView mm, TextRef mon, Status& errmes)
{
    for (int month = 1; month <= 12; ++month) {
        if (sameText(mm, twoDigits(month))) {
            mon.assign(kMonthNames[month - 1]);
            return;
        }
    }
    mon.assign("\?\?\?");
    if (!errmes.failed()) fault::fail("ZKMNTH", "E-Unexpected MM", errmes, fault::internal);
}

void zkcmn(TextView mon, int32_t& month, bool& ok)
{
    ok = false;
    for (int i = 0; i < 12; ++i) {
        if (sameText(mon, kMonthNames[i])) {
            month = i + 1;
            ok = true;
            return;
        }
    }
}

int32_t zkdno(int32_t month, int32_t day, int32_t year)
{
    if (month < 1 || month > 12) return 0;
    const bool leapDay = year % 4 == 0 && month > 2;
    return kDaysBeforeMonth[month - 1] + day + (leapDay ? 1 : 0);
}

int32_t zkyno(int32_t yy) { return yy < 90 ? 2000 + yy : 1900 + yy; }

void zkbnfc(TextView key, TextRef text, int32_t& length, Status& errmes)
{
    struct Constant {
        std::string_view key;
        std::string_view text;
    };
    static constexpr Constant kConstants[] = {
        {"npch", "\x01"},
        {"max real", "3.39E38"},
        {"min real", "-3.39E38"},
        {"max int", "2147483647"},
        {"min int", "-2147483647"},
    };
    for (const Constant& c : kConstants) {
        if (sameText(key, c.key)) {
            text.assign(c.text);
            length = std::min(static_cast<int32_t>(c.text.size()), static_cast<int32_t>(text.len()));
            return;
        }
    }
    zkto1("\\n Unexpected KEY '%t'.", key, 0, errmes);
    if (failed("ZKBNFC", errmes)) return;
    fault::fail("ZKBNFC", "E-Unexpected key", errmes, fault::plain);
}

void zkpncd(Status& errmes)
{
    zkbas1.exePath.blank();
    zkbas1.exePathFound = false;
    zkbas1.currentDir.blank();
    zkbas1.currentDirFound = false;
    zklapncd(errmes);
    if (failed("ZKPNCD", errmes)) return;
}

namespace {

// Full path of the running program; false when it cannot be had or is longer than 512.
bool programPath(std::string& path)
{
    char buffer[kPathLength + 1];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || n > kPathLength) return false;
    path.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

bool currentDirectory(std::string& dir)
{
    char buffer[kPathLength + 1];
    if (getcwd(buffer, sizeof buffer) == nullptr) return false;
    dir = buffer;
    return dir.size() <= kPathLength;
}

// Stores a place that was looked up (blank when not found), with whether it was found,
// and reports it.
void recordPlace(bool found, const std::string& place, FText<kPathLength>& stored, bool& storedFound,
                 TextView foundTemplate, TextView missingTemplate, Status& errmes)
{
    storedFound = found;
    if (!found) {
        stored.blank();
        return zkto(missingTemplate, errmes);
    }
    stored = place;
    zkto1(foundTemplate, place, 0, errmes);
}

}  // namespace

void zklapncd(Status& errmes)
{
    std::string path;
    const bool pathFound = programPath(path);
    recordPlace(pathFound, path, zkbas1.exePath, zkbas1.exePathFound, "\\n Full path name of running EXE is: %s",
                "\\n Cannot find full pathname of running EXE.", errmes);
    if (failed("ZKLAPNCD", errmes)) return;
    std::string dir;
    const bool dirFound = currentDirectory(dir);
    recordPlace(dirFound, dir, zkbas1.currentDir, zkbas1.currentDirFound, "\\n Current directory is: %s\\n",
                "\\n Cannot find current directory.\\n", errmes);
    if (failed("ZKLAPNCD", errmes)) return;
}

namespace {

// Reads the number after `key` in a "key: value kB" line of /proc/meminfo, in bytes.
bool meminfoBytes(std::string_view key, uint64_t& bytes)
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        bytes = std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
        return true;
    }
    return false;
}

// Reads one number from a control-group file; false for "max" or an absent file.
bool cgroupBytes(const char* file, uint64_t& bytes)
{
    std::ifstream in(file);
    std::string word;
    if (!(in >> word) || word == "max") return false;
    bytes = std::strtoull(word.c_str(), nullptr, 10);
    return true;
}

// The most memory the probe lets itself count as allocatable: what the system says is
// still available, within the process's control group. An allocation succeeding on a
// system that promises more than it has (overcommit) is not taken as memory to be had.
uint64_t probeCeiling()
{
    uint64_t ceiling = 0;
    if (!meminfoBytes("MemAvailable:", ceiling)) {
        ceiling = static_cast<uint64_t>(sysconf(_SC_AVPHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    }
    uint64_t limit = 0;
    uint64_t used = 0;
    if (cgroupBytes("/sys/fs/cgroup/memory.max", limit) && cgroupBytes("/sys/fs/cgroup/memory.current", used)) {
        ceiling = std::min(ceiling, limit > used ? limit - used : 0);
    }
    return ceiling;
}

// The last block the probe allocated. Its address escapes through this store, so that an
// optimiser cannot remove the allocation together with its release.
void* volatile probedBlock = nullptr;

// Tries to allocate `reals` reals of `bytesPerReal` bytes and releases them again.
bool canAllocate(int64_t reals, int32_t bytesPerReal, uint64_t ceiling)
{
    const auto bytes = static_cast<uint64_t>(reals) * static_cast<uint64_t>(bytesPerReal);
    if (bytes > ceiling) return false;
    probedBlock = std::malloc(bytes);
    if (probedBlock == nullptr) return false;
    std::free(probedBlock);
    probedBlock = nullptr;
    return true;
}

}  // namespace

void zkhmem(TextView text, float& megabytes, Status& errmes)
{
    int32_t bytesPerReal = 0;
    zkbnf1("chprl", bytesPerReal, errmes);
    if (failed("ZKHMEM", errmes)) return;
    const uint64_t ceiling = probeCeiling();
    const int64_t largest = INT32_MAX - INT32_MAX % 4;
    int64_t success = 0;  // the largest count allocated
    int64_t failure = 0;  // the smallest count refused; 0 while none
    // Doubling from one megabyte until the first refusal (halving while nothing succeeds).
    for (int64_t n = 1048576 / bytesPerReal; n >= 4;) {
        n -= n % 4;
        if (canAllocate(n, bytesPerReal, ceiling)) {
            success = n;
            if (n == largest) break;
            n = std::min(2 * n, largest);
        } else if (success > 0) {
            failure = n;
            break;
        } else {
            n /= 2;
        }
    }
    // Bisection until the bounds are within ten megabytes.
    if (failure > 0) {
        while (failure - success > 10485760 / bytesPerReal) {
            const int64_t middle = (success + failure) / 2;
            (canAllocate(middle, bytesPerReal, ceiling) ? success : failure) = middle;
        }
    }
    megabytes = static_cast<float>(static_cast<double>(bytesPerReal) * static_cast<double>(success) / 1048576.0);
    FText<9> amount;
    rtoch(megabytes, 0, amount, errmes);
    if (!errmes.failed()) {
        zkto2("\\n (Are approx %t Mb of allocatable memory available", "\\n %t.)", amount, text, 0, 0, errmes);
    }
    if (failed("ZKHMEM", errmes)) return;
}

// The first touch of each small page of memory costs the systems the program runs on
// far more, per byte, than that of a large page; the model's stores and the middle-sized
// arrays of each phase come from the C library's heap, a small page at a time. So the heap
// grows by a pad of 16 MB at once, and the pad first added is advised onto large pages;
// blocks under 1 MB come from the heap (below a fixed threshold, not one the library raises
// as it goes), so that the arrays each step of a multi-step run takes and frees again are
// carved from pages already touched rather than mapped afresh. A larger pad would gain little
// more: what lies untouched within a touched large page is resident all the same, and the
// peak of memory would grow. Advice only: where it is not taken, nothing but the speed
// changes. Skipped under AddressSanitizer.
//
// Only whole large pages within the heap can be large, and only those the library has not
// touched before the advice: so the pad lies between two large-page boundaries. The program
// moves the break itself, first to a small page short of a boundary, where the library
// then writes its records of the growth, and after the growth on to the next boundary. The
// library takes memory it did not add to the heap as another's and never carves from it:
// what lies below the pad is left to the blocks already made, rather than a few hundred
// small pages of it being touched, one by one, by the blocks to come.
void preferLargePagesForHeap()
{
#ifndef VASK_ADDRESS_SANITIZER
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    constexpr std::size_t kPad = std::size_t(16) << 20;
    const auto smallPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto breakAt = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };
    const auto boundaryFrom = [](std::uintptr_t at) { return (at + kLargePage - 1) / kLargePage * kLargePage; };
    const auto moveBreakTo = [&](std::uintptr_t to) {
        const std::uintptr_t at = breakAt();
        if (to > at) sbrk(static_cast<intptr_t>(to - at));
    };
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // The growth ends a little beyond the pad from the small page below the boundary: a pad
    // smaller by two pages keeps it short of the boundary 16 MB on.
    mallopt(M_TOP_PAD, static_cast<int>(kPad - 2 * smallPage));
    malloc_trim(0);  // the free top of the heap goes, so that the next growth adds the pad
    const std::uintptr_t start = boundaryFrom(breakAt() + smallPage);
    moveBreakTo(start - smallPage);
    if (breakAt() != start - smallPage) return;
    // Blocks well within a small page are taken until the heap has grown: neither they nor
    // the library's records of the free memory beyond them reach the boundary.
    void* volatile taken[64];  // volatile: the blocks are not optimised away
    int count = 0;
    while (count < 64 && breakAt() == start - smallPage) taken[count++] = std::malloc(smallPage / 4);
    for (int k = 0; k < count; ++k) std::free(taken[k]);
    if (breakAt() <= start) return;
    moveBreakTo(boundaryFrom(breakAt()));
    const std::uintptr_t end = breakAt();
    if (end % kLargePage == 0) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

namespace {

// How long a signal waits for a safe point before the process ends without one.
constexpr unsigned kGraceSeconds = 15;
// A broken pipe is a stop signal too: the reader of the terminal lines has gone, and the
// run ends with its clean-up rather than at once.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t abortLog = 0;
volatile std::sig_atomic_t acting = 0;
void (*signalAction)(int) = nullptr;
// The line of each stop signal, made before any signal can come (for the grace alarm).
std::string emergencyLines[std::size(kStopSignals)];

const char* signalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGPIPE: return "SIGPIPE";
    }
    return "?";
}

void noteStopSignal(int signal)
{
    if (pendingSignal != 0) return;
    pendingSignal = signal;
    alarm(kGraceSeconds);
}

// The grace period is over with no safe point reached: the terminal lines held are written
// out, then the line that says why the run stops; every file the run was writing or held
// for its commit goes, and so do its claims. Only work that a signal handler may do, besides the terminal's.
void endWithoutSafePoint(int)
{
    if (acting) return;
    unitio::writeOutTerminalAtAbort();
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (kStopSignals[i] != pendingSignal) continue;
        const std::string& line = emergencyLines[i];
        [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
        if (abortLog != 0) unitio::writeOutAtAbort(abortLog, line);
    }
    unitio::removeStagedFiles();
    removeRunClaimFilesAtAbort();
    _exit(1);
}

// The stop the signal asks for takes the signal up (holdStopSignals).
void actOnStopSignal()
{
    if (pendingSignal == 0 || acting) return;
    alarm(0);
    foundationSlots().safePoint.empty();
    signalAction(pendingSignal);
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // reads and writes go on as if no signal had come
    sigaction(signal, &action, nullptr);
}

}  // namespace

void setLogOfAnAbort(int unit) { abortLog = unit; }

std::string stopSignalLine(int signal)
{
    return std::string("%% The run was stopped by the signal ") + signalName(signal) + ".";
}

int holdStopSignals()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kStopSignals) sigaddset(&held, signal);
    sigaddset(&held, SIGALRM);
    sigprocmask(SIG_BLOCK, &held, nullptr);
    alarm(0);
    foundationSlots().safePoint.empty();
    const int signal = acting ? 0 : pendingSignal;
    acting = 1;
    return signal;
}

void catchStopSignals(void (*onSignal)(int signal))
{
    signalAction = onSignal;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        emergencyLines[i] = " " + stopSignalLine(kStopSignals[i]) + "\n";
    foundationSlots().safePoint.fill(actOnStopSignal);
    handle(SIGALRM, endWithoutSafePoint);
    for (const int signal : kStopSignals) handle(signal, noteStopSignal);
}
