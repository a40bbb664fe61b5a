// Fuzz target of the LU file readers: any bytes as an LU file must end in a clear refusal
// or in factors that the solves and the refactorize can use without reading outside their
// arrays. The first byte chooses the order n (1 to 8) and the action ("all" or "pivot");
// an SP48 file whose only fault is its LHS entry count is read again with the count it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "phases/foundationslots.h"
#include "sparse/lufile.h"
#include "sparse/sp28.h"
#include "sparse/sp48.h"
#include "scratch_file.h"

namespace {

constexpr int kUnit = 51;
constexpr int32_t kRoom = 4096;

bool reopen(const uint8_t* data, size_t size)
{
    unitio::closeAll();
    std::FILE* f = std::fopen(scratchFile("lufile_fuzz").c_str(), "wb");
    if (!f) return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    unitio::OpenOptions options;
    options.form = unitio::Form::Unformatted;
    options.readOnly = true;
    return unitio::open(kUnit, scratchFile("lufile_fuzz"), options) == unitio::kOk;
}

struct Loaded {
    std::vector<float> a = std::vector<float>(kRoom), rscal, cscal;
    std::vector<int32_t> index = std::vector<int32_t>(kRoom), keep;
    int32_t idisp[2] = {0, 0};
    bool scaled = false;
    Status status;
};

void read(int32_t n, TextView action, int32_t lhsnz, Loaded& l)
{
    l.keep.assign(10 * static_cast<size_t>(n) + 7, 0);
    l.rscal.assign(n, 0.0f);
    l.cscal.assign(n, 0.0f);
    l.status.clear();
    sgrlu(kUnit, action, n, l.idisp, kRoom, "MMNZ", vecView(l.a.data(), kRoom), vecView(l.index.data(), kRoom),
          vecView(l.keep.data(), static_cast<int64_t>(l.keep.size())), lhsnz, l.scaled, vecView(l.rscal.data(), n),
          vecView(l.cscal.data(), n), l.status);
}

void solveSp48(int32_t n, int32_t lunz, Loaded& l)
{
    std::vector<float> cntl(kSp48CntlSize), b(n, 1.0f), x(n), w(8 * static_cast<size_t>(n) + 1);
    std::vector<int32_t> icntl(kSp48IcntlSize), iw(2 * static_cast<size_t>(n) + 1), info(kSp48InfoSize);
    sp48i(cntl.data(), icntl.data());
    float error[3] = {};
    for (bool trans : {false, true})
        sp48c(n, n, trans, 1, lunz, l.a.data(), l.index.data(), l.keep.data(), cntl.data(), icntl.data(), b.data(),
              x.data(), error, w.data(), iw.data(), info.data());
}

void solveSp28(int32_t n, Loaded& l)
{
    SparseRecords records;
    records.sp28g.IDISP[0] = l.idisp[0];
    records.sp28g.IDISP[1] = l.idisp[1];
    std::vector<float> b(n, 1.0f), w(n);
    for (int32_t mtype : {1, 2})
        sp28c(records, n, l.a.data(), kRoom, l.index.data(), l.keep.data(), b.data(), w.data(), mtype);
    // New values on the diagonal, refactorized with the pattern read.
    std::vector<int32_t> rows(n), iw(5 * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        rows[i] = i + 1;
        l.a[i] = 2.0f;
    }
    bdsp28(records);
    bdsp30(records);
    records.sp28h.NDROP = 0;
    int32_t iflag = 0;
    Status s;
    sp28bx(records, n, n, l.a.data(), kRoom, rows.data(), rows.data(), l.index.data(), l.keep.data(), iw.data(),
           w.data(), iflag, s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    unitio::setTerminalOutput(quiet);
    if (size == 0) return 0;
    zkrun.reset();
    zkruni.reset();
    Status off;
    zkseha("off", off);
    const int32_t n = 1 + (data[0] & 7);
    const TextView action = (data[0] & 8) != 0 ? TextView("pivot") : TextView("all");
    if (!reopen(data + 1, size - 1)) return 0;
    bool sp48 = false;
    int32_t lunz = 0;
    Status s;
    sgrnlu(kUnit, sp48, lunz, s);
    if (!s.failed()) {
        Loaded l;
        read(n, action, 0, l);
        if (sp48 && l.status.trimmedStr() == "E-LHSNZ mismatch on LU file") read(n, action, l.keep[6 * n + 1] - 1, l);
        if (!l.status.failed()) {
            if (sp48) solveSp48(n, l.idisp[1], l);
            else solveSp28(n, l);
        }
    }
    unitio::closeAll();
    return 0;
}
