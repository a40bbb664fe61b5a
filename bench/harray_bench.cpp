// Reads the arrays of a large Header Array file (50 real matrices, 200 MB by default; the
// first argument gives the megabytes) in file order and in reverse order, and prints the
// rates beside the rate of reading the file's bytes, so that the cost of finding arrays
// out of order shows. The file is written in the temporary folder and removed again.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchfolder.h"
#include "foundation/errtrace.h"
#include "core/farray.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "phases/foundationslots.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kArrays = 50;

void check(const Status& errmes)
{
    if (!errmes.failed()) return;
    std::fprintf(stderr, "%s\n", errmes.trimmedStr().c_str());
    std::exit(1);
}

// Takes a free number from the unit table and opens the file on it as unformatted. It relies on
// main having made the "begin" call of zkuni2 first. Either failure ends the program through
// check, so a caller needs no test of its own.
int32_t openUnit(const std::string& path, unitio::Disposition disposition)
{
    int32_t unit = 0;
    FText<6> description("bench");
    Status errmes;
    zkuni2("new", unit, description, errmes);
    check(errmes);
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    o.disposition = disposition;
    if (unitio::open(unit, path, o) != unitio::kOk) check(Status("E-Cannot open the bench file"));
    return unit;
}

// Zero padding keeps the headers four characters long and distinct: 7 gives "A007" and 49 gives
// "A049". Writing and reading both build their headers here, so the two agree.
std::string headerOf(int a)
{
    char text[8];
    std::snprintf(text, sizeof text, "A%03d", a);
    return text;
}

// Megabytes per second of reading every array, in the order given.
double readArrays(const std::string& path, const std::vector<int>& order, int32_t rows, int32_t columns)
{
    const int32_t unit = openUnit(path, unitio::Disposition::Old);
    // The buffer is allocated before the clock starts and serves all the arrays, so the time holds
    // no allocation of it.
    std::vector<float> values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    const int32_t n = static_cast<int32_t>(values.size());
    const auto start = Clock::now();
    for (int a : order) {
        int32_t gotRows = 0, gotColumns = 0;
        FText<70> longName;
        Status errmes;
        getrvn(unit, headerOf(a), vecView(values.data(), n), n, 1, gotRows, gotColumns, longName, errmes);
        check(errmes);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    unitio::close(unit, true);
    // The rate is taken over the whole file size, headers included, as in readBytes. With the same
    // numerator throughout, the rates compare exactly as the times do.
    return static_cast<double>(std::filesystem::file_size(path)) / 1048576.0 / seconds;
}

// Megabytes per second of reading the file's bytes.
double readBytes(const std::string& path)
{
    std::vector<char> chunk(1 << 20);
    const auto start = Clock::now();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) check(Status("E-Cannot open the bench file"));
    // A short count marks the end of the file, and the call that returns it has already read the
    // last partial chunk, so the body has nothing to do.
    while (std::fread(chunk.data(), 1, chunk.size(), f) == chunk.size()) {
    }
    std::fclose(f);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return static_cast<double>(std::filesystem::file_size(path)) / 1048576.0 / seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 200;
    const int32_t rows = 1024;
    // With the default 200 this is 209715200 bytes / 50 arrays / 4 bytes / 1024 rows = 1024
    // columns. Each division rounds down, so 1 megabyte gives 5 columns. An argument that is zero,
    // negative or not a number gives less than one column and ends in the usage message.
    const int32_t columns = static_cast<int32_t>(megabytes * 1048576 / kArrays / 4 / rows);
    if (columns < 1) {
        std::fprintf(stderr, "usage: harray_bench [megabytes]\n");
        return 2;
    }
    zkrun.reset();
    zkruni.reset();
    Status errmes;
    zkseha("off", errmes);
    int32_t unit = 0;
    FText<6> description("bench");
    zkuni2("begin", unit, description, errmes);
    check(errmes);

    const std::string path = benchfolder::scratch("vask_harray_bench", ".har").string();
    const int32_t out = openUnit(path, unitio::Disposition::New);
    std::vector<float> values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.5f);
    const int32_t n = static_cast<int32_t>(values.size());
    for (int a = 0; a < kArrays; ++a) {
        putrv(out, headerOf(a), vecView(values.data(), n), n, 1, rows, columns, "bench array", errmes);
        check(errmes);
    }
    // The file has to be closed before the timings, which open it again by its path and ask for
    // its size.
    unitio::close(out, true);

    std::vector<int> forward(kArrays);
    for (int a = 0; a < kArrays; ++a) forward[static_cast<std::size_t>(a)] = a;
    const std::vector<int> reverse(forward.rbegin(), forward.rend());
    const double bytes = readBytes(path);
    const double inOrder = readArrays(path, forward, rows, columns);
    const double reversed = readArrays(path, reverse, rows, columns);
    std::printf("file of %d arrays, %.0f MB\n", kArrays, static_cast<double>(std::filesystem::file_size(path)) / 1048576.0);
    std::printf("reading the bytes      %8.1f MB/s\n", bytes);
    std::printf("arrays in file order   %8.1f MB/s\n", inOrder);
    // Both rates cover the same bytes, so file-order rate over reverse rate equals reverse time
    // over file-order time: 1000 and 500 MB/s print as 2.00.
    std::printf("arrays in reverse order%8.1f MB/s  (%.2f times the file-order time)\n", reversed, inOrder / reversed);
    std::filesystem::remove(path);
    return 0;
}
