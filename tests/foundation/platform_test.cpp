/*
 * Tests the platform layer: calendar arithmetic, constants looked up by key, date and time texts,
 * processor time, the program's own paths, free memory and the heap's use of large pages. The
 * routines hand results back through arguments and faults through a Status that goes in and out;
 * several also print, so tests compare the status, the results and the captured terminal text.
 * Start-up facts land in shared records, which the fixture resets before each test. The tests that
 * change limits or heap settings for a whole process do so in a child process and judge it by its
 * exit code.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/basicvalues.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "support/support.h"
#include "support/terminal_capture.h"

namespace platform_test {

namespace {

class Platform : public ::testing::Test {
protected:
    // These records are global and outlive a test, so without the resets a path or flag stored by
    // one test could satisfy the checks of the next.
    void SetUp() override
    {
        zkrun.reset();
        zkruni.reset();
        zkbas1.reset();
    }
    TerminalCapture terminal;
};

}  // namespace

TEST_F(Platform, DayNumbersAndYears)
{
    // The arguments are month, day, year. In leap year 2004, 1 March is 31 + 29 + 1 = 61; in 2003
    // it is 60.
    EXPECT_EQ(zkdno(3, 1, 2004), 61);
    EXPECT_EQ(zkdno(3, 1, 2003), 60);
    EXPECT_EQ(zkdno(1, 5, 2000), 5);
    EXPECT_EQ(zkdno(12, 31, 2004), 366);
    EXPECT_EQ(zkdno(2, 29, 2004), 60);
    EXPECT_EQ(zkdno(13, 1, 2004), 0);  // no month 13
    EXPECT_EQ(zkdno(0, 1, 2004), 0);
    // Two-digit years turn over between 89 and 90: 0 to 89 belong to the 2000s, 90 onwards to the
    // 1900s.
    EXPECT_EQ(zkyno(89), 2089);
    EXPECT_EQ(zkyno(90), 1990);
    EXPECT_EQ(zkyno(0), 2000);
}

TEST_F(Platform, MonthNamesBothWays)
{
    // No month has the number 99, so finding it unchanged after a failed lookup proves that only a
    // match writes the month.
    int32_t month = 99;
    bool ok = false;
    zkcmn("DEC", month, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(month, 12);
    month = 99;
    // Names match in capitals only. The flag is still true from the lookup before, so this also
    // shows that a failure clears it.
    zkcmn("jan", month, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(month, 99);

    Status errmes;
    FText<3> mon;
    zkmnth("02", mon, errmes);
    EXPECT_EQ(mon.str(), "FEB");
    // Only exactly two digits from 01 to 12 count: a padded single digit and a three-digit form
    // are refused like a month out of range.
    for (const std::string bad : {"13", "00", "2 ", "ab", "002"}) {
        // A fresh status for each text, because a fault already present is kept and would hide the
        // new one.
        Status e;
        zkmnth(bad, mon, e);
        EXPECT_EQ(mon.str(), "???") << bad;
        EXPECT_EQ(e.trimmedStr(), "E-Unexpected MM") << bad;
    }
    Status earlier = "E-Earlier fault";
    zkmnth("13", mon, earlier);
    EXPECT_EQ(earlier.trimmedStr(), "E-Earlier fault");
}

TEST_F(Platform, IntegerConstantsByExactKey)
{
    struct Case {
        std::string key;
        int32_t value;
    };
    // Blanks after a key are ignored, but its case counts, as the refusal of the capitals further
    // down shows. The directory separator comes back as its character code.
    for (const Case& c : {Case{"page width", 80}, Case{"page width   ", 80}, Case{"mmrli", 8000},
                          Case{"mmrlch", 30000}, Case{"mxrecl", 32000}, Case{"ff", 12}, Case{"tab", 9},
                          Case{"chprl", 4}, Case{"max read length", 512}, Case{"dirsep", '/'},
                          Case{"case-sensitive file names", 1}}) {
        Status errmes;
        int32_t value = -1;
        zkbnf1(c.key, value, errmes);
        EXPECT_EQ(value, c.value) << c.key;
        EXPECT_TRUE(errmes.ok()) << c.key;
    }
    Status errmes;
    int32_t value = -1;
    zkbnf1("PAGE WIDTH", value, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected key");
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: ZKBNF1)"), std::string::npos);
}

TEST_F(Platform, TextConstantsByKey)
{
    Status errmes;
    FText<12> text;
    int32_t length = 0;
    // The sign and ten digits make the length 11, one less than the target holds; the length
    // leaves out the padding.
    zkbnfc("min int", text, length, errmes);
    EXPECT_EQ(text.trimmedStr(), "-2147483647");
    EXPECT_EQ(length, 11);
    zkbnfc("npch", text, length, errmes);
    EXPECT_EQ(text[0], '\x01');
    EXPECT_EQ(length, 1);
    FText<4> shortText;
    // With a target of four characters, the length given back must agree with the four characters
    // it can hold.
    zkbnfc("max real", shortText, length, errmes);
    EXPECT_EQ(shortText.str(), "3.39");
    EXPECT_EQ(length, 4);
    EXPECT_TRUE(errmes.ok());

    zkbnfc("maxreal", text, length, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected key");
    EXPECT_NE(terminal.text().find("Unexpected KEY 'maxreal'."), std::string::npos);
}

TEST_F(Platform, DateAndTimeTexts)
{
    Status errmes;
    FText<11> date;
    FText<8> time;
    zkdate(date, errmes);
    zktime(time, errmes);
    EXPECT_TRUE(std::regex_match(date.str(), std::regex(R"([0-3][0-9]-(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)-[0-9]{4})")))
        << date.str();
    // The pattern for seconds reaches past 59, so a leap second would not fail the test.
    EXPECT_TRUE(std::regex_match(time.str(), std::regex(R"([0-2][0-9]:[0-5][0-9]:[0-6][0-9])"))) << time.str();

    FText<6> cut;
    zkdate(cut, errmes);
    EXPECT_EQ(cut.str(), date.str().substr(0, 6));  // unless midnight passed in between

    FText<40> stamp;
    zktdc(stamp, errmes);
    // The stamp takes 3 + 8 + 4 + 11 = 26 characters, and 14 blanks fill the target up to 40.
    EXPECT_TRUE(std::regex_match(stamp.str(), std::regex(R"(at \d\d:\d\d:\d\d on \d\d-[A-Z]{3}-\d{4} {14})")))
        << stamp.str();
    EXPECT_TRUE(errmes.ok());
}

TEST_F(Platform, TimeAndDateTextMustHoldFortyCharacters)
{
    struct Case {
        int length;
        std::string status;
    };
    // The text itself needs 26 characters, so 25 cannot hold it and gets its own message. Lengths
    // 30 and 39 could hold it but are still refused, as the routine demands 40; anything longer is
    // accepted.
    for (const Case& c : {Case{25, "E-TMDATE too short"}, Case{30, "E-LEN(TMDATE) problem"},
                          Case{39, "E-LEN(TMDATE) problem"}, Case{40, ""}, Case{64, ""}}) {
        Status errmes;
        std::string buffer(static_cast<std::size_t>(c.length), ' ');
        zktdc(TextRef(buffer.data(), c.length), errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.length;
    }
}

TEST_F(Platform, DatesAreComposedWhileTheRunIsFailing)
{
    // A fault passed in neither stops the stamp from being composed nor gets replaced, and nothing
    // is printed.
    Status errmes = "E-Earlier fault";
    FText<30> stamp;
    zktdc(stamp, errmes);
    EXPECT_EQ(stamp.str().substr(0, 3), "at ");
    EXPECT_EQ(errmes.trimmedStr(), "E-Earlier fault");
    EXPECT_EQ(terminal.text(), "");
}

TEST_F(Platform, CpuTimerNeverRunsBackwards)
{
    Status errmes;
    float first = -1.0F;
    float second = -1.0F;
    zkcpu(first, errmes);
    // Being volatile keeps the compiler from removing the loop, so processor time really passes
    // between the two readings. Equal readings are still accepted.
    volatile double sink = 0.0;
    for (int i = 0; i < 1000000; ++i) sink = sink + i;
    zkcpu(second, errmes);
    EXPECT_GE(first, 0.0F);
    EXPECT_GE(second, first);
}

TEST_F(Platform, ProgramPathAndCurrentDirectoryAreRecordedAndReported)
{
    Status errmes;
    zkpncd(errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.trimmedStr();
    EXPECT_TRUE(zkbas1.exePathFound);
    EXPECT_EQ(zkbas1.exePath.trimmedStr(), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_TRUE(zkbas1.currentDirFound);
    EXPECT_EQ(zkbas1.currentDir.trimmedStr(), std::filesystem::current_path().string());
    const std::string out = terminal.text();
    EXPECT_NE(out.find("Full path name of running EXE is:"), std::string::npos) << out;
    EXPECT_NE(out.find(zkbas1.exePath.trimmedStr()), std::string::npos) << out;  // on this line or the next
    EXPECT_NE(out.find("Current directory is: "), std::string::npos) << out;
}

TEST_F(Platform, CurrentDirectoryLongerThanItsTextIsReportedAsUnknown)
{
    testing_support::TempDir temp;
    // The path grows by 51 characters a step, because a single name may not be that long on common
    // Linux file systems while a path of several names may.
    std::filesystem::path deep = temp.path();
    while (deep.string().size() <= 600) deep /= std::string(50, 'd');
    std::filesystem::create_directories(deep);
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(deep);

    // Through the start-up entry and directly: a place not found is left blank either way.
    for (void (*lookUp)(Status&) : {zkpncd, zklapncd}) {
        // A stale path and a true flag go in, so the checks below prove that a failed lookup
        // clears both, while the status stays free of faults.
        zkbas1.currentDir = "stale";
        zkbas1.currentDirFound = true;
        Status errmes;
        lookUp(errmes);
        EXPECT_TRUE(errmes.ok());
        EXPECT_FALSE(zkbas1.currentDirFound);
        EXPECT_TRUE(isBlank(zkbas1.currentDir)) << zkbas1.currentDir.trimmedStr();
    }
    // The current directory belongs to the whole process, so it must be put back for later tests,
    // and before the temporary folder goes out of scope.
    std::filesystem::current_path(home);
    EXPECT_NE(terminal.text().find("Cannot find current directory."), std::string::npos);
}

TEST_F(Platform, MemoryProbeStaysWithinWhatTheSystemHasAvailable)
{
    uint64_t availableKb = 0;
    std::ifstream meminfo("/proc/meminfo");
    // Reads the first word of each line and skips the rest until the wanted key. If the key is
    // never found the figure stays 0 and the upper bound below is not checked.
    for (std::string key; meminfo >> key;) {
        if (key == "MemAvailable:") {
            meminfo >> availableKb;
            break;
        }
        meminfo.ignore(256, '\n');
    }
    Status errmes;
    float megabytes = -1.0F;
    zkhmem("before the solution arrays", megabytes, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.trimmedStr();
    EXPECT_GT(megabytes, 0.0F);
    if (availableKb > 0) {
        // Kilobytes become megabytes, with 10 to spare because the two figures are taken at
        // different moments: 2048000 kB allows up to 2010.
        EXPECT_LE(megabytes, static_cast<float>(availableKb) / 1024.0F + 10.0F);
    }
    const std::string out = terminal.text();
    EXPECT_NE(out.find("(Are approx "), std::string::npos) << out;
    EXPECT_NE(out.find("Mb of allocatable memory available"), std::string::npos) << out;
    EXPECT_NE(out.find("before the solution arrays.)"), std::string::npos) << out;
}

// Lets the address space grow by only 300 megabytes, probes, and exits with 0 when the
// probe found between 150 and 300 megabytes.
[[noreturn]] void probeInASmallAddressSpace()
{
    std::ifstream status("/proc/self/status");
    uint64_t vmKb = 0;
    for (std::string key; status >> key;) {
        if (key == "VmSize:") {
            status >> vmKb;
            break;
        }
        status.ignore(256, '\n');
    }
    // The limit covers the whole address space in bytes, so what is already mapped has to be
    // counted in: at 100000 kB it becomes (100000 + 307200) * 1024 = 416972800.
    const rlimit limit{(vmKb + 300 * 1024) * 1024, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    Status errmes;
    float megabytes = 0.0F;
    zkhmem("in a small address space", megabytes, errmes);
    std::exit(errmes.ok() && megabytes >= 150.0F && megabytes <= 300.0F ? 0 : 1);
}

TEST_F(Platform, MemoryProbeFindsTheLimitOfTheAddressSpace)
{
#ifdef VASK_SANITIZE
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit a small address space";
#endif
    // The probe has to bisect down to what it can really allocate.
    EXPECT_EXIT(probeInASmallAddressSpace(), ::testing::ExitedWithCode(0), "");
}

// The heap's mappings, as /proc lists them: where each lies and whether it is advised onto
// large pages.
struct HeapMapping {
    uintptr_t start, end;
    bool largePages;
};
// Each mapping is a head line with its address range, followed by lines of attributes. The flag
// inHeap carries over from the head line, so a flags line is credited to the mapping it belongs
// to, and back() is reached only after an entry was added.
std::vector<HeapMapping> heapMappings()
{
    std::vector<HeapMapping> found;
    std::ifstream maps("/proc/self/smaps");
    const std::regex head(R"(^([0-9a-f]+)-([0-9a-f]+) .*)");
    bool inHeap = false;
    for (std::string line; std::getline(maps, line);) {
        std::smatch m;
        if (std::regex_match(line, m, head)) {
            inHeap = line.find("[heap]") != std::string::npos;
            if (inHeap) found.push_back({std::stoul(m[1], nullptr, 16), std::stoul(m[2], nullptr, 16), false});
        } else if (inHeap && line.rfind("VmFlags:", 0) == 0) {
            // The added blank lets the flag be matched as a whole word even at the end of the
            // line.
            found.back().largePages = (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return found;
}

// Advises the heap, then exits with 0 when at least 2 MB of the heap are advised onto large
// pages, every advised stretch begins and ends on a large-page boundary (a large page can back
// only a whole one), and blocks of half a megabyte are carved from the advised stretch (not
// mapped on their own, nor carved from the small pages below it: the library's records of
// the stretch may take the one small page just below).
[[noreturn]] void adviseTheHeap()
{
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    preferLargePagesForHeap();
    // Volatile pointers keep the allocations from being optimised away.
    void* volatile blocks[8];
    for (void* volatile& block : blocks) block = std::malloc(512 << 10);
    // Read while the blocks are still held, so the list shows the heap as grown to contain them.
    const std::vector<HeapMapping> mappings = heapMappings();
    uintptr_t advised = 0;
    bool whole = true;
    for (const HeapMapping& h : mappings) {
        if (!h.largePages) continue;
        advised += h.end - h.start;
        whole = whole && h.start % kLargePage == 0 && h.end % kLargePage == 0;
    }
    const auto smallPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    bool carved = true;
    for (void* block : blocks) {
        const auto at = reinterpret_cast<uintptr_t>(block);
        // A block must end inside an advised stretch, but may start up to one small page before
        // it.
        carved = carved && std::any_of(mappings.begin(), mappings.end(), [&](const HeapMapping& h) {
            return h.largePages && at + smallPage >= h.start && at + (512 << 10) <= h.end;
        });
    }
    for (void* block : blocks) std::free(block);
    // The minimum size matters: with nothing advised, the boundary check would hold without having
    // looked at a single stretch.
    std::exit(advised >= (2u << 20) && whole && carved ? 0 : 1);
}

TEST_F(Platform, TheHeapGrowsOntoLargePagesAndHoldsMiddleSizedBlocks)
{
#ifdef VASK_SANITIZE
    GTEST_SKIP() << "AddressSanitizer's allocator is not the C library's";
#endif
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    // The kernel puts the mode in force in brackets, so "always [madvise] never" goes on to the
    // test. An unreadable setting skips it too.
    if (!std::getline(setting, modes) || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "this system has no large pages for the heap";
    // In a process of its own, started afresh: the advice changes the C library's settings
    // for good, and the program gives it at its start, when the heap is small.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // This style runs the test program anew for the child instead of only forking, which would
    // hand it the heap already grown by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(adviseTheHeap(), ::testing::ExitedWithCode(0), "");
    // The style is a global flag, so later death tests need the saved value back.
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace platform_test
