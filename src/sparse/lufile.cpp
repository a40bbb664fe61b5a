// The LU file writer sgwlu and its readers sgrnlu and sgrlu. The readers check every
// count, index, pointer and value of the factors before they are handed on, so that the
// solve and the refactorize can trust them: permutations must be permutations, lengths
// must add up to the stored extent, every index must lie in the matrix and every pointer
// in the factor arrays. No shared records.
#include "sparse/lufile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"
#include "sparse/sp48.h"

namespace {

// The four blanks go in front of each number written by writeTagged and are also handed to the
// blocked-record calls, so both sides of the "4b" form agree on the layout.
constexpr TextView kTag("    ");

// Writes a record holding nothing but the header word. In the "4b" form this word is what
// present() searches for later, so it must go out before the numbers or blocks of its group.
bool writeWord(int32_t unit, TextView word, TextView name, Status& errmes)
{
    RecordWriter r;
    r.chars(word);
    return harec::writeRecord(unit, r, name, errmes);
}

// The type of value picks the stored form at compile time: a float goes out as a real, anything
// else as a 32-bit integer. readTagged must be called with the same type.
template <class T>
bool writeTagged(int32_t unit, T value, TextView name, Status& errmes)
{
    RecordWriter r;
    r.chars(kTag);
    if constexpr (std::is_same_v<T, float>) r.real(value);
    else r.int32(value);
    return harec::writeRecord(unit, r, name, errmes);
}

// A record of the tag and one number, as the "4b" form stores U, LUNZ and IDISP(1).
template <class T>
bool readTagged(int32_t unit, T& value, TextView name, Status& errmes)
{
    std::vector<unsigned char> bytes;
    const int iostat = unitio::readRecord(unit, bytes);
    // End of file and other read failures are reported through different calls, but both end in
    // false with errmes set, so callers just return.
    if (iostat != unitio::kOk) {
        if (iostat == unitio::kEndOfFile) zkeofe(unit, errmes);
        else zkrerr(unit, iostat, errmes);
        peretm(name, errmes);
        return false;
    }
    RecordReader r(bytes);
    // The tag is read to move on to the number; its characters are not compared with kTag.
    FText<4> tag;
    r.chars(tag);
    if constexpr (std::is_same_v<T, float>) value = r.real();
    else value = r.int32();
    // The value has been assigned before this test, so a caller must not use it when the result is
    // false.
    if (r.complete()) return true;
    zkrerr(unit, unitio::kReadFailed, errmes);
    peretm(name, errmes);
    return false;
}

// The file's write type; a writer then goes on at the end of the file.
bool writeTypeOf(int32_t unit, bool& fourB, TextView name, Status& errmes)
{
    FText<2> writeType;
    zkflwt("rd", unit, writeType, errmes);
    if (failed(name, errmes)) return false;
    // Any write type other than "4b" leads to the "ha" branches in the rest of the code.
    fourB = sameText(writeType, "4b");
    return true;
}

// Skips record by record; end of file is the successful outcome here, and any other status except
// kOk is an error. sgwlu calls it so that the LU records follow what the unit already holds.
bool toEnd(int32_t unit, TextView name, Status& errmes)
{
    for (;;) {
        const int iostat = unitio::skipRecord(unit);
        if (iostat == unitio::kEndOfFile) return true;
        if (iostat == unitio::kOk) continue;
        zkrerr(unit, iostat, errmes);
        peretm(name, errmes);
        return false;
    }
}

// The result tells whether the search itself worked, and found tells whether the header is there.
// A missing header is therefore no failure here; callers decide whether it is one.
bool present(int32_t unit, TextView header, bool& found, TextView name, Status& errmes)
{
    int32_t f = 0;
    ps4bfs(unit, header, f, errmes);
    found = f != 0;
    return !failed(name, errmes);
}

// Writes elements 1..count in the file's form: an array of count rows ("ha") or the
// blocked records that follow the record of the group ("4b").
struct GroupWriter {
    int32_t unit;
    bool fourB;
    // Block limits that sgwlu fetches with zkbnf1; they matter in the "4b" branches alone.
    int32_t realLimit, intLimit;
    // A reference to the caller's status, so a failure in a chain of calls is still visible to
    // sgwlu after the chain stops.
    Status& errmes;
    bool reals(TextView header, VecView<float> v, int32_t count, TextView longName)
    {
        // The "4b" form drops header and longName: the blocks are known by their position alone.
        // The caller must have written the group's word first and must keep the order of the
        // arrays, or the reader takes one array for another.
        if (fourB) wr1r1b(unit, count, v, 1, count, realLimit, kTag, errmes);
        else putrv(unit, header, v, count, 1, count, 1, longName, errmes);
        return !failed("SGWLU", errmes);
    }
    bool ints(TextView header, VecView<int32_t> v, int32_t count, TextView longName)
    {
        if (fourB) wr1i1b(unit, count, v, 1, count, intLimit, kTag, errmes);
        else putiv(unit, header, v, count, 1, count, 1, longName, errmes);
        return !failed("SGWLU", errmes);
    }
};

// Reads the array of a group into v(1..capacity): the array under `header` ("ha") or the
// blocked records at the current position ("4b"). count: the number of values.
struct GroupReader {
    int32_t unit;
    bool fourB;
    Status& errmes;
    template <class T>
    bool values(TextView header, VecView<T> v, int32_t capacity, TextView sizeName, int32_t& count)
    {
        // In the "4b" form header is ignored and reading starts where the unit stands, so arrays
        // must be asked for in the order sgwlu wrote them. In the "ha" form the header selects the
        // array.
        if (fourB) {
            FText<4> buffer;
            if constexpr (std::is_same_v<T, float>) r1r1bd(unit, capacity, sizeName, v, 1, count, kTag, buffer, errmes);
            else r1i1bd(unit, capacity, sizeName, v, 1, count, kTag, buffer, errmes);
        } else {
            FText<70> longName;
            int32_t rows = 0, cols = 0;
            if constexpr (std::is_same_v<T, float>) getrvn(unit, header, v, capacity, 1, rows, cols, longName, errmes);
            else getivn(unit, header, v, capacity, 1, rows, cols, longName, errmes);
            // A refused array may report dimensions whose product passes any count.
            count = static_cast<int32_t>(std::min<int64_t>(int64_t{rows} * cols, INT32_MAX));
        }
        return !failed("SGRLU", errmes);
    }
    bool reals(TextView header, VecView<float> v, int32_t capacity, TextView sizeName, int32_t& count)
    {
        return values(header, v, capacity, sizeName, count);
    }
    bool ints(TextView header, VecView<int32_t> v, int32_t capacity, TextView sizeName, int32_t& count)
    {
        return values(header, v, capacity, sizeName, count);
    }
    // Number of values of the array under `header` ("ha" only), before reading it.
    bool size(TextView header, int32_t& count)
    {
        int32_t found = 0;
        // Gives the length before the array is read, so that sgrlu can compare it with the room it
        // has.
        rhmdv2(unit, "ha", header, 1, found, count, errmes);
        return !failed("SGRLU", errmes);
    }
};

// Looks at elements 1..count; a count of zero passes.
bool allFinite(VecView<float> v, int32_t count)
{
    for (int32_t k = 1; k <= count; ++k)
        if (!std::isfinite(v(k))) return false;
    return true;
}

// Both ends are included, and an empty range (hi below lo) accepts nothing. The checks below use
// this: inRange(first, 1, last) also refuses a last below 1.
bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// values(first..first+n-1), taken by absolute value when asked, are a permutation of 1..n.
bool isPermutation(VecView<int32_t> values, int32_t first, int32_t n, bool absolute)
{
    // Slot 0 stays unused so that seen is indexed by the value itself. With n = 3 and absolute
    // set, 2, -1, 3 passes, while 2, -2, 3 fails at the second value because 2 was already seen.
    std::vector<char> seen(static_cast<size_t>(n) + 1, 0);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t raw = values(first + k);
        // Negated only within -n..-1: the most negative integer has no negation.
        const int32_t v = absolute && raw < 0 && raw >= -n ? -raw : raw;
        // The range test must come first, since it keeps the index into seen within bounds.
        if (!inRange(v, 1, n) || seen[v]) return false;
        seen[v] = 1;
    }
    return true;
}

// The SP28 factors fit the solve and the refactorize: IDISP, IKEEP's permutations and
// lengths, the column indices, and (with values) finite entries.
std::string sp28Damage(int32_t n, const int32_t* idisp, VecView<float> a, VecView<int32_t> icn,
                       VecView<int32_t> ikeep, bool values)
{
    // The factors occupy places idisp[0]..idisp[1] and the off-diagonal entries the places before
    // them, so the start must be at least 1 and not beyond the end.
    if (!inRange(idisp[0], 1, idisp[1])) return "E-LU file record SP28 damaged";
    // The two permutations are the second and third runs of n values in ikeep. Their entries may
    // carry a minus sign as a flag, hence the comparison by absolute value.
    if (!isPermutation(ikeep, n + 1, n, true) || !isPermutation(ikeep, 2 * n + 1, n, true))
        return "E-LU file record IK28 damaged";
    // The sums are 64-bit because n damaged 32-bit lengths could overflow a 32-bit total.
    int64_t factors = 0, offDiagonal = 0;
    for (int32_t i = 1; i <= n; ++i) {
        // For row i: the length of the row in the factors, the length of its L part, and the
        // number of its off-diagonal entries, from the first, fourth and fifth runs of ikeep.
        const int32_t len = ikeep(i), llen = ikeep(3 * n + i), off = ikeep(4 * n + i);
        if (llen < 0 || len < llen) return "E-LU file record IK28 damaged";
        // A row with a proper pivot holds it after its L part.
        if (ikeep(2 * n + i) > 0 && len == llen) return "E-LU file record IK28 damaged";
        // A negative first value in the fifth run means that the run holds no off-diagonal counts;
        // this test and the total below are then skipped.
        if (ikeep(4 * n + 1) >= 0 && off < 0) return "E-LU file record IK28 damaged";
        factors += len;
        offDiagonal += off;
    }
    // The row lengths must fill the factor area exactly. With idisp = {4, 10} they must add up to
    // 7, and the off-diagonal counts, when present, to 3.
    if (factors != int64_t{idisp[1]} - idisp[0] + 1) return "E-LU file record IK28 damaged";
    if (ikeep(4 * n + 1) >= 0 && offDiagonal != idisp[0] - 1) return "E-LU file record IK28 damaged";
    // Starts at 1 rather than idisp[0], so the column indices of the off-diagonal entries are
    // checked too.
    for (int32_t k = 1; k <= idisp[1]; ++k)
        if (!inRange(icn(k), 1, n)) return "E-LU file record IC28 damaged";
    // For the "pivot" action the AE28 values are skipped on the file and a is not filled, so it
    // must not be examined.
    if (values && !allFinite(a, idisp[1])) return "E-LU file record AE28 damaged";
    return {};
}

// One nontriangular block of the SP48 factors: the SP50 factors of an nc by nc block with
// np sparse columns, in fact/irnf(1..room), with the column pointers iptrl/iptru(1..nc).
bool sp50BlockFits(int32_t nc, int32_t np, VecView<int32_t> irnf, int64_t room, VecView<int32_t> iptrl,
                   VecView<int32_t> iptru)
{
    // The room test protects the read of irnf(2) below; the column entries themselves start at
    // place 3.
    if (!inRange(np, 0, nc) || room < 2) return false;
    int64_t start = 3;
    for (int32_t j = 1; j <= nc; ++j) {
        const int64_t u2 = iptru(j), l2 = iptrl(j);
        // Column j holds places start..iptrl(j), split after iptru(j). Either part may be empty:
        // with start = 3, both pointers equal to 2 describe an empty column and the next one
        // starts at 3 again. The bound on l2 must precede the loop that reads irnf up to it.
        if (u2 < start - 1 || l2 < u2 || l2 > room) return false;
        for (int64_t k = start; k <= l2; ++k)
            if (!inRange(irnf(k), 1, nc)) return false;
        start = l2 + 1;
    }
    // The last nc - np columns form a full part with mf rows; without rows or columns there is
    // nothing more to check.
    const int32_t mf = irnf(2), nf = nc - np;
    if (mf == 0 || nf == 0) return true;
    if (!inRange(mf, 1, nc)) return false;
    // The full part begins right after the last sparse column.
    const int64_t full = iptrl(nc) + 1;
    // Two extents must fit: mf * nf values, and mf row indices followed by nf pivot places. With
    // full = 20, mf = 3 and nf = 2 they end at 25 and 24; with mf = 1 and nf = 4 they end at 23
    // and 24, so neither test covers the other.
    if (full + int64_t{mf} * nf - 1 > room || full + mf + nf - 1 > room) return false;
    for (int32_t k = 0; k < mf; ++k)
        if (!inRange(irnf(full + k), 1, nc)) return false;
    // The pivot record of the full part: the rows of the r accepted pivots, then minus the
    // place of each rejected column, as the full-part solve reads it.
    const int64_t ipiv = full + mf;
    // There can be no more accepted pivots than the smaller dimension; dropping the nonpositive
    // values at the end leaves r. For mf = 3, nf = 4 and the record 2, 3, -3, -4, r goes from 3 to
    // 2.
    int32_t r = std::min(mf, nf);
    while (r > 0 && irnf(ipiv + r - 1) <= 0) --r;
    for (int32_t k = 1; k <= nf; ++k) {
        const int32_t p = irnf(ipiv + k - 1);
        // A nonpositive value before the last positive one falls within 1..r and is refused, as is
        // a positive one after r.
        if (k <= r ? !inRange(p, 1, mf) : !inRange(-p, 1, std::max(mf, nf))) return false;
    }
    return true;
}

// The SP48 factors fit the solve: KEEP's permutations, pointers and block table, the
// row indices of the kept entries and the factors of every nontriangular block.
std::string sp48Damage(int32_t n, int32_t lunz, VecView<float> a, VecView<int32_t> irn,
                       VecView<int32_t> keep)
{
    // Turns the names of the tables in KEEP into offsets; table element j is keep(offset + j). The
    // caller must have checked the length of keep beforehand, since it is not checked here.
    const Sp48KeepOffsets k(n, n);
    const std::string damagedKeep = "E-LU file record IK48 damaged";
    if (!isPermutation(keep, 1, n, false) || !isPermutation(keep, n + 1, n, false)) return damagedKeep;
    // The last pointer of the iptro table is one past the kept entries, so ne is their number. It
    // must lie in 0..lunz before it is used to bound loops and to cut irn in two.
    const int32_t ne = keep(k.iptro + n + 1) - 1;
    if (!inRange(ne, 0, lunz)) return damagedKeep;
    for (int32_t base : {k.iptrd, k.iptro})
        for (int32_t j = 1; j <= n + 1; ++j) {
            // Both pointer tables must stay within 1..ne+1 and never decrease. Equal neighbours
            // are allowed and stand for an empty range.
            const int32_t p = keep(base + j);
            if (!inRange(p, 1, ne + 1) || (j > 1 && p < keep(base + j - 1))) return damagedKeep;
        }
    for (int32_t q = 1; q <= ne; ++q)
        if (!inRange(irn(q), 1, n)) return "E-LU file record IR48 damaged";
    // Covers all lunz values at once, the kept entries as well as the block factors behind them.
    if (!allFinite(a, lunz)) return "E-LU file record SP48 damaged";
    const int32_t nb = keep(k.kblock + 3);
    // The block factors begin after the ne kept entries, and the starts in the block table count
    // from there.
    const VecView<int32_t> irnf = vecView(irn.data() + ne, lunz - ne);
    // The first column of the current block; it moves on by the size of each block.
    int32_t j1 = 1;
    for (int32_t jb = 1; jb <= nb; ++jb) {
        const int32_t nc = keep(k.nblock + 3 * jb), np = keep(k.mblock + 3 * jb);
        // A block needs at least one column and may not reach past the columns that are left,
        // which also keeps the pointer reads below within 1..n.
        if (!inRange(nc, 1, n - j1 + 1)) return damagedKeep;
        if (np < 0) {
            // A triangular block: every column holds its diagonal entry first.
            for (int32_t j = j1; j < j1 + nc; ++j)
                if (keep(k.iptrd + j) >= keep(k.iptrd + j + 1)) return damagedKeep;
        } else {
            // The first block has no stored start: its slot, kblock + 3, is the one that holds the
            // number of blocks nb read above. Its factors therefore start at 1.
            const int32_t start = jb == 1 ? 1 : keep(k.kblock + 3 * jb);
            if (!inRange(start, 1, lunz - ne)) return damagedKeep;
            const int64_t room = int64_t{lunz} - ne - start + 1;
            // The views are shifted so that sp50BlockFits sees the block as its own matrix, with
            // places and columns counted from 1.
            if (!sp50BlockFits(nc, np, vecView(irnf.data() + start - 1, room), room,
                               vecView(keep.data() + k.iptrl + j1 - 1, nc), vecView(keep.data() + k.iptru + j1 - 1, nc)))
                return damagedKeep;
        }
        j1 += nc;
    }
    // The blocks must cover all columns. For n = 5, blocks of 2 and 3 move j1 from 1 to 3 to 6,
    // which is n + 1; a table that stops early is refused.
    return j1 == n + 1 ? std::string() : damagedKeep;
}

bool readScaleFactors(GroupReader& in, int32_t n, VecView<float> rscal, VecView<float> cscal, Status& errmes)
{
    int32_t count = 0;
    const int32_t capacity = static_cast<int32_t>(std::min(rscal.size(), cscal.size()));
    // Rows before columns, as sgwlu writes them; in the "4b" form this order is the sole thing
    // that tells the two arrays apart.
    for (auto [header, v] : {std::pair<TextView, VecView<float>>{"RSCL", rscal}, {"CSCL", cscal}}) {
        if (!in.reals(header, v, capacity, "N", count)) return false;
        tsteqi(count, n, "E 2 370", errmes);
        if (failed("SGRLU", errmes)) return false;
        for (int32_t i = 1; i <= n; ++i)
            if (!std::isfinite(v(i)) || v(i) <= 0)
                return fault::refused("SGRLU", "E-LU file scale factors damaged", errmes, fault::damaged);
    }
    return true;
}

}  // namespace

// Appends the pivot parameter, then the SP48 or SP28 group, then the scale factors if scaled is
// set. lunz[1] is the number of stored entries; lunz[0] is used for SP28 alone. A failure returns
// at once and leaves the records already written on the unit.
void sgwlu(int32_t unit, bool sp48, float u, int32_t n, const int32_t* lunz, VecView<float> a, VecView<int32_t> icn,
           VecView<int32_t> irn, VecView<int32_t> keep, bool scaled, int32_t scaleLength, VecView<float> rscal,
           VecView<float> cscal, Status& errmes)
{
    constexpr TextView name("SGWLU");
    int32_t intLimit = 0, realLimit = 0;
    zkbnf1("mmrli", intLimit, errmes);
    if (!errmes.failed()) zkbnf1("mmrlr", realLimit, errmes);
    if (failed(name, errmes)) return;
    bool fourB = false;
    if (!writeTypeOf(unit, fourB, name, errmes) || !toEnd(unit, name, errmes)) return;
    GroupWriter out{unit, fourB, realLimit, intLimit, errmes};
    if (fourB) {
        if (!writeWord(unit, "UVAL", name, errmes) || !writeTagged(unit, u, name, errmes)) return;
    } else {
        putrv(unit, "UVAL", vecView(&u, 1), 1, 1, 1, 1, "Value of pivot U parameter", errmes);
        if (failed(name, errmes)) return;
    }
    const int32_t extent = lunz[1];
    if (sp48) {
        if (extent > std::min(a.size(), irn.size()) || extent < 0)
            return fault::fail(name, "E-LUNZ,DimA,DimIRN error", errmes, fault::internal);
        // The place in keep that holds the number of blocks; it is computed in 64 bits so that a
        // large n cannot overflow.
        const int64_t nblockAt = 6 * int64_t{n} + 5;
        // The size is tested before keep(nblockAt) is read, and -1 makes the next test fail. For n
        // = 10 and 2 blocks, nblockAt is 65 and the length 60 + 6 + 2 = 68.
        const int64_t keepLength = nblockAt <= keep.size() ? 6 * int64_t{n} + 3 * int64_t{keep(nblockAt)} + 2 : -1;
        // The lower bound also refuses a block count below 1, since one block already gives 6n +
        // 5.
        if (keepLength < nblockAt || keepLength > keep.size())
            return fault::fail(name, "E-KEEP,DimKEEP error", errmes, fault::internal);
        if (fourB && (!writeWord(unit, "SP48", name, errmes) || !writeTagged(unit, extent, name, errmes))) return;
        if (out.reals("SP48", a, extent, "A array - entries") && out.ints("IR48", irn, extent, "IRN array - row positions"))
            out.ints("IK48", keep, static_cast<int32_t>(keepLength), "IKEEP1 array");
    } else {
        if (extent > std::min(a.size(), icn.size()) || extent < 0)
            return fault::fail(name, "E-LUNZ,DimA,DimICN error", errmes, fault::internal);
        if (keep.size() < 5 * int64_t{n}) return fault::fail(name, "E-KEEP,DimKEEP error", errmes, fault::internal);
        if (fourB) {
            // The "4b" form stores just IDISP(1); the readers take IDISP(2) from the size of the
            // blocked array that follows.
            if (!writeWord(unit, "SP28", name, errmes) || !writeTagged(unit, lunz[0], name, errmes)) return;
        } else {
            int32_t idisp[2] = {lunz[0], lunz[1]};
            putiv(unit, "SP28", vecView(idisp, 2), 2, 1, 2, 1, "IDISP(1,2)", errmes);
            if (failed(name, errmes)) return;
        }
        if (out.reals("AE28", a, extent, "A array - entries") && out.ints("IC28", icn, extent, "ICN array - column positions"))
            out.ints("IK28", keep, 5 * n, "IKEEP1 array");
    }
    // Catches a failure of the array writes above, whose results are not looked at there.
    if (errmes.failed() || !scaled) return;
    if (n > scaleLength || n > std::min(rscal.size(), cscal.size()))
        return fault::fail(name, "E-N,DimSCAL error", errmes, fault::internal);
    // In the "4b" form one word stands before both scale arrays; in the "ha" form each has its own
    // header. This is why the readers look for SCAL in one case and RSCL in the other.
    if (fourB && !writeWord(unit, "SCAL", name, errmes)) return;
    if (out.reals("RSCL", rscal, n, "RSCAL array - row scaling values"))
        out.reals("CSCL", cscal, n, "CSCAL array - row scaling values");
}

// Tells which kind of factors the file holds and how many entries they have, without reading the
// arrays, so a caller can learn the size before calling sgrlu.
void sgrnlu(int32_t unit, bool& sp48, int32_t& lunz, Status& errmes)
{
    constexpr TextView name("SGRNLU");
    zkrew(unit, errmes);
    if (failed(name, errmes)) return;
    bool fourB = false;
    if (!writeTypeOf(unit, fourB, name, errmes) || !present(unit, "SP48", sp48, name, errmes)) return;
    int32_t found = 0;
    if (!fourB) {
        // In the "ha" form the length of the value array is the answer for both kinds, because
        // sgwlu writes it with lunz[1] elements.
        rhmdv2(unit, "ha", sp48 ? "SP48" : "AE28", 1, found, lunz, errmes);
        failed(name, errmes);
        return;
    }
    if (sp48) {
        readTagged(unit, lunz, name, errmes);
        return;
    }
    bool sp28 = false;
    if (!present(unit, "SP28", sp28, name, errmes)) return;
    if (!sp28) return fault::fail(name, "E-No LU decomposition on LU file", errmes, fault::damaged);
    int32_t first = 0;
    // IDISP(1) is not needed here, but its record must be passed to reach the blocked array whose
    // size rhmd1 reports.
    if (!readTagged(unit, first, name, errmes)) return;
    rhmd1(unit, 1, lunz, errmes);
    failed(name, errmes);
}

void sgsclu(int32_t unit, bool& scaled, Status& errmes)
{
    constexpr TextView name("SGSCLU");
    zkrew(unit, errmes);
    bool fourB = false;
    if (failed(name, errmes) || !writeTypeOf(unit, fourB, name, errmes)) return;
    // The header sought depends on the form, and its absence simply means unscaled equations.
    present(unit, fourB ? "SCAL" : "RSCL", scaled, name, errmes);
}

// Action "all" reads everything; "pivot" is for SP28 files and leaves a, scaled and the scale
// arrays untouched. The arrays are filled before they are checked, so after a failure their
// contents must not be used, while idisp is set after the damage checks.
void sgrlu(int32_t unit, TextView action, int32_t n, int32_t* idisp, int32_t available, TextView sizeName,
           VecView<float> a, VecView<int32_t> index, VecView<int32_t> keep, int32_t lhsnz, bool& scaled,
           VecView<float> rscal, VecView<float> cscal, Status& errmes)
{
    constexpr TextView name("SGRLU");
    const bool all = sameText(action, "all");
    if (!all && !sameText(action, "pivot")) return fault::fail(name, "E-Unexpected action", errmes, fault::internal);
    zkrew(unit, errmes);
    if (failed(name, errmes)) return;
    bool fourB = false, sp48 = false;
    if (!writeTypeOf(unit, fourB, name, errmes)) return;
    // Never more than the caller's arrays hold, whatever it says it has.
    const int32_t room = static_cast<int32_t>(std::min<int64_t>({available, a.size(), index.size()}));
    const int32_t keepRoom = static_cast<int32_t>(keep.size());
    GroupReader in{unit, fourB, errmes};
    int32_t count = 0;
    // The pivot threshold is taken as it stands (its range unchecked), but it must be a number.
    float u = 0;
    if (fourB) {
        bool found = false;
        if (!present(unit, "UVAL", found, name, errmes)) return;
        if (!found) return fault::fail(name, "E-LU file record UVAL damaged", errmes, fault::damaged);
        if (!readTagged(unit, u, name, errmes)) return;
    } else {
        if (!in.reals("UVAL", vecView(&u, 1), 1, "UVAL", count)) return;
    }
    if (!std::isfinite(u)) return fault::fail(name, "E-LU file record UVAL damaged", errmes, fault::damaged);
    if (!present(unit, "SP48", sp48, name, errmes)) return;
    if (sp48) {
        if (!all) return fault::fail(name, "E-cannot read pivots from SP48 LU file", errmes, fault::internal);
        int32_t lunz = 0;
        if (fourB ? !readTagged(unit, lunz, name, errmes) : !in.size("SP48", lunz)) return;
        if (lunz < 1) return fault::fail(name, "E-LU file record SP48 damaged", errmes, fault::damaged);
        // The needed length is compared with the room before the arrays are read, and sizeName
        // names the parameter concerned.
        incpar(lunz, room, sizeName, errmes);
        if (failed(name, errmes) || !in.reals("SP48", a, room, sizeName, count)) return;
        tsteqi(count, lunz, "E 2 110", errmes);
        if (failed(name, errmes) || !in.ints("IR48", index, room, sizeName, count)) return;
        tsteqi(count, lunz, "E 2 120", errmes);
        if (failed(name, errmes) || !in.ints("IK48", keep, keepRoom, "KEEP", count)) return;
        const int32_t nblockAt = 6 * n + 5;
        // The count must reach nblockAt before the block number there can be used; its value then
        // fixes the exact length tested below.
        if (count < nblockAt) return fault::fail(name, "E-NIKeep1Read error", errmes, fault::internal);
        // Each block has at least one column, so there cannot be more than n blocks.
        if (!inRange(keep(nblockAt), 1, n)) return fault::fail(name, "E-LU file record IK48 damaged", errmes, fault::damaged);
        tsteqi(count, 6 * n + 3 * keep(nblockAt) + 2, "E 2 130", errmes);
        if (failed(name, errmes)) return;
        // sp48Damage indexes keep through the block table, so it must follow the length tests
        // above.
        if (const std::string damage = sp48Damage(n, lunz, a, index, keep); !damage.empty())
            return fault::fail(name, damage, errmes, fault::damaged);
        idisp[1] = lunz;
        // This element of keep is one more than the number of LHS entries the factors were made
        // from. Undamaged factors are still refused if the present matrix has a different number:
        // with lhsnz = 40 it must be 41.
        if (keep(6 * n + 2) != lhsnz + 1) {
            zkto1("\\n \\%\\% Cannot use this LU file since the number of %s", "LHS nonzeros when", 0, errmes);
            if (!errmes.failed())
                zkto1("\\n  LU decomp was calculated is different from the \\n%s\\n", "   current number of LHS nonzeros.",
                      0, errmes);
            if (failed(name, errmes)) return;
            return fault::fail(name, "E-LHSNZ mismatch on LU file", errmes, fault::damaged);
        }
    } else {
        bool sp28 = false;
        if (!present(unit, "SP28", sp28, name, errmes)) return;
        if (!sp28) return fault::fail(name, "E-No LU decomposition on LU file", errmes, fault::damaged);
        int32_t first = 0, extent = 0, icnCount = 0, aCount = 0;
        if (fourB) {
            int32_t again = 0;
            if (!readTagged(unit, first, name, errmes)) return;
            rhmd1(unit, 1, extent, errmes);
            if (failed(name, errmes)) return;
            incpar(extent, room, sizeName, errmes);
            // Asking for the size moves the reading position on, so the SP28 word is sought again
            // and its number reread. The comparison with the first reading confirms that the unit
            // is back at the same group.
            if (failed(name, errmes) || !present(unit, "SP28", sp28, name, errmes)) return;
            if (!readTagged(unit, again, name, errmes)) return;
            tsteqi(again, first, "E 2 183", errmes);
            if (failed(name, errmes)) return;
            if (all) {
                if (!in.reals("AE28", a, room, "?LLICN", aCount)) return;
            } else {
                FText<4> buffer;
                // Passes over the AE28 blocks without storing them, so that IC28 is next on the
                // unit.
                skarb(unit, 1, kTag, buffer, errmes);
                if (failed(name, errmes)) return;
            }
            if (!in.ints("IC28", index, room, "?LLICN", icnCount)) return;
            tsteqi(icnCount, extent, "E 2 212", errmes);
            if (all && !errmes.failed()) tsteqi(aCount, extent, "E 2 210", errmes);
            if (failed(name, errmes) || !in.ints("IK28", keep, keepRoom, "IKEEP", count)) return;
            tsteqi(count, 5 * n, "E 2 220", errmes);
        } else {
            int32_t stored[2] = {0, 0};
            if (!in.ints("SP28", vecView(stored, 2), 2, "IDISP", count)) return;
            tsteqi(count, 2, "E 2 180", errmes);
            if (failed(name, errmes) || !in.size("IC28", extent)) return;
            incpar(extent, room, sizeName, errmes);
            if (failed(name, errmes)) return;
            first = stored[0];
            // The "ha" form stores IDISP(2) itself, which must agree with the actual length of
            // IC28.
            if (stored[1] != extent) return fault::fail(name, "E-LU file record SP28 damaged", errmes, fault::damaged);
            if (all) {
                if (!in.reals("AE28", a, room, sizeName, aCount)) return;
                tsteqi(aCount, extent, "E 2 210", errmes);
                if (failed(name, errmes)) return;
            }
            if (!in.ints("IC28", index, room, sizeName, icnCount)) return;
            if (!in.ints("IK28", keep, keepRoom, "IKEEP", count)) return;
            tsteqi(count, 5 * n, "E 2 225", errmes);
        }
        if (failed(name, errmes)) return;
        // From here both forms are treated alike: the pair is checked together with the arrays and
        // then handed to the caller.
        const int32_t stored[2] = {first, extent};
        if (const std::string damage = sp28Damage(n, stored, a, index, keep, all); !damage.empty())
            return fault::fail(name, damage, errmes, fault::damaged);
        idisp[0] = first;
        idisp[1] = extent;
    }
    if (!all) return;
    bool fileScaled = false;
    if (!present(unit, fourB ? "SCAL" : "RSCL", fileScaled, name, errmes)) return;
    // Assigned after the search has succeeded, so a failed search leaves the caller's flag as it
    // was.
    scaled = fileScaled;
    if (scaled && !readScaleFactors(in, n, rscal, cscal, errmes)) return;
    // Reported at the very end, once the factors and any scale factors have passed their checks.
    zkto("\\n  (Old LU decomposition read.)", errmes);
    if (scaled && !errmes.failed()) zkto("  (Equations are scaled.)", errmes);
    failed(name, errmes);
}
