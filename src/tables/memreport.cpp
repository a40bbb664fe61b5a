// Memory reports: `yqmem1` estimates the bytes of coefficient memory and the simulation
// arrays, `yqmem2` those of the model tables fixed by the model description and the
// condensation, and `yqtmem` adds the LHS nonzero store and reports the total used so far
// (and, with memory sharing, what it would be without). Nothing is measured: the sizes are
// worked out from the counts that decide the arrays' extents. Writes the figures of
// `yqmemwfFigures` it is handed; reads the memory-sharing switches and groups it is handed.
// Counts are worked out in double precision, so that no sum can overflow; a figure beyond
// a 4-byte integer is held at the largest one when stored or shown as an integer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "tables/memory.h"

namespace {

// Binary megabytes, 1024 * 1024 bytes, so 5242880 bytes are reported as 5.00.
constexpr double kBytesPerMegabyte = 1048576.0;

// A byte figure as a 4-byte integer: truncated toward zero, held within the range.
int32_t figure(double bytes)
{
    // NaN passes through the clamp unchanged, and converting it to an integer is undefined, so it
    // is turned into 0 first.
    if (std::isnan(bytes)) return 0;
    // The clamp has to come before the cast, because casting a double beyond the 4-byte range is
    // undefined. For example 3000000000.0 becomes 2147483647, and 1234.9 becomes 1234.
    return static_cast<int32_t>(std::clamp(std::trunc(bytes), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Right-aligned in `width` characters with `decimals` decimals; asterisks when it does not fit.
std::string fixedField(double value, int width, int decimals)
{
    // The width given to snprintf is only a minimum, so a large value yields a longer text. One
    // too long even for the buffer is cut to 63 characters, which is still wider than the fields
    // asked for here, so it also ends as asterisks.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    const std::string text = buffer;
    return static_cast<int>(text.size()) > width ? std::string(static_cast<std::size_t>(width), '*') : text;
}

// Takes bytes as a double, not a held 4-byte figure, so totals above 2 GB still show their real
// size.
std::string megabytesOf(double bytes) { return megabyteText(bytes / kBytesPerMegabyte); }

// One message line of the reports; every caller tests the status afterwards.
void line(TextView t, double a, double b, Status& errmes) { zkto2(t, "\\x", " ", " ", figure(a), figure(b), errmes); }

// The caller's kind is only checked against these two names; it does not alter any estimate.
bool knownKind(TextView kind) { return sameText(kind, "yq") || sameText(kind, "zv"); }

// Bytes of a real and of an integer.
bool elementSizes(double& CHPRL, double& CHPI, TextView trace, Status& errmes)
{
    // The sizes are fetched as integers and handed back as doubles, so that every product of a
    // count and a size is formed in double precision. The two outputs are left unset on failure,
    // so callers must return when this gives false.
    int32_t chprl = 0;
    int32_t chpi = 0;
    zkbnf1("chprl", chprl, errmes);
    if (!errmes.failed()) zkbnf1("chpi", chpi, errmes);
    if (failed(trace, errmes)) return false;
    CHPRL = chprl;
    CHPI = chpi;
    return true;
}

// Tests the switch of one group only; yqtmem combines it with the overall sharing switch.
bool groupShared(const YqmemwfGroupsRecord& groups, MemoryShareGroup g) { return groups.group[g].on != 0; }

}  // namespace

std::string megabyteText(double megabytes)
{
    // Two decimals in 5 characters plus a trailing blank keep the 6-character width of the next
    // case: 3.14159 gives " 3.14 " and 250.0 gives " 250.0".
    if (megabytes < 10.0) return fixedField(megabytes, 5, 2) + " ";
    // The limit goes through float, so the comparison is made against 9999.990234375 rather than
    // exactly 9999.99.
    if (megabytes < static_cast<double>(9999.99f)) return fixedField(megabytes, 6, 1);
    return fixedField(megabytes, 10, 1);
}

void yqmem1(TextView kind, const Mem1Sizes& sizes, MemoryFigures& figures, VecView<int32_t> debug, Status& errmes)
{
    if (!knownKind(kind)) return fault::fail("YQMEM1", "E-Unexpected CALLER", errmes, fault::internal);
    double CHPRL = 0, CHPI = 0;
    if (!elementSizes(CHPRL, CHPI, "YQMEM1", errmes)) return;
    // Structured bindings go by position, so these names must stay in the order of the fields of
    // Mem1Sizes. Nearly all are int32_t, so two swapped names would still compile and silently
    // give wrong figures.
    const auto& [EQSOLV, SHCKST, method, MODSIM, simArrays, SCALEQ, realsNeeded, integersNeeded, TLVAL, NCCOMP, NCROW,
                 MXVSIZ, newtonErrors, DUCMEM, DSMRES, NSOLN, NRCOW, S, NSUBIN, autoAccuracy, NMSTSL] = sizes;
    // The counts are widened here so that the products below are taken in double. S is cast before
    // 1 is added for the same reason.
    const double n = NCCOMP, r = NCROW, v = MXVSIZ, b = NSOLN, s1 = static_cast<double>(S) + 1;
    // Decides whether the vnfga and max/mean arrays have one entry per backsolved component or the
    // nominal length 1. yqtmem repeats this test to know which groups matter, so the two must
    // agree.
    const bool wide = NSUBIN > 1 || autoAccuracy != 0;
    // Only the first five characters of the method count. These methods keep more solution
    // columns, see the factor m below, and also need rcow.
    const bool gm = sameText(method.sub(1, 5), "gragg") || sameText(method.sub(1, 5), "midpt");
    const bool solving = EQSOLV || SHCKST;
    // A reference, so the working values are written straight into the caller's figures and remain
    // there after the return.
    Mem1Working& w = figures.mem1;
    // Running counts of reals, integers and single bytes. They are turned into bytes once, at the
    // total; the w fields beside them hold byte sizes of single groups and are not added to the
    // total again.
    double R = realsNeeded, I = integersNeeded, T = 0;

    if (simArrays) {
        I += 2 * n + 1;                                // column pointers and LHS map
        R += 4 * n;                                    // three shock columns and cpfsol
        T += 5 * n + n * s1;                           // one-character column arrays and shenv
        // The 6 + S bytes per column are the 5 + (S + 1) just added to T. With n = 100, S = 2 and
        // 4-byte numbers this is 100 * (12 + 8 + 8) + 1 = 2801. The fourth real column, cpfsol, is
        // in R but not in this figure.
        w.XMNCOLMEM = n * (3 * CHPRL + 2 * CHPI + 6 + S) + 1;
        R += r * s1;                                   // cumcol
        w.XMNROWMEM = r * s1 * CHPRL + CHPI;
        I += 3 * v;                                    // work arrays of the largest variable
        R += v;
        w.MCOMEM = v * (3 * CHPI + CHPRL);
        // Four integer lists of this length: n = 100 gives 4 * 101 = 404 integers.
        w.MMLIST = n + 1;                              // closure lists
        I += 4 * w.MMLIST;
        w.MMLISTMEM = 4 * w.MMLIST * CHPI;
    }
    if (solving) {
        // Columns in excess of rows, plus room for the largest variable and one more: n = 1000, r
        // = 800 and v = 50 give 251.
        w.MMSHK = n - r + v + 1;                       // shock array
        R += w.MMSHK;
        w.MMSHKMEM = w.MMSHK * CHPRL;
    }
    if (EQSOLV) R += DUCMEM;                           // updated-coefficient memory
    if (solving) {
        // Both copies go into the total, but the variables figure worked out later is a single
        // copy. Subtracting that from the total leaves the second copy in the unshareable part.
        R += 2.0 * DSMRES;                             // simulation results, counted twice
        R += 2 * b;                                    // endsol, pndsol
        w.XBNCOLMEM = 2 * b * CHPRL;
        // Shown in the detailed report for comparison only; it enters no total.
        w.release80 = b * ((4.0 * S + 17) * CHPRL + 2 * CHPI + 28);
        R += newtonErrors;
        // One block of b by S + 1 for each multi-step solution: NMSTSL = 3, b = 1000 and S = 1
        // give 6000 reals.
        R += static_cast<double>(NMSTSL) * b * s1;     // mstsol
        w.MSTSOLMEM = NMSTSL * b * s1 * CHPRL;
        w.DVNFGA = wide ? b : 1;                       // vnfga
        T += 6 * w.DVNFGA;
        w.VNFGAMEM = 6 * w.DVNFGA;
        // Four real arrays, one integer array and one byte array share this length, which is where
        // the 4 * CHPRL + CHPI + 1 per entry comes from.
        w.DIMMV = wide ? b : 1;                        // max/mean arrays
        R += 4 * w.DIMMV;
        I += w.DIMMV;
        T += w.DIMMV;
        w.DIMMVMEM = w.DIMMV * (4 * CHPRL + CHPI + 1);
        w.DLEVRES = EQSOLV ? b : 1;                    // levres
        R += w.DLEVRES;
        w.LEVRESMEM = w.DLEVRES * CHPRL;
        // Columns of length b in this group: always 2 for the other methods, S + 3 for the Gragg
        // and midpoint ones. With S = 2 that is 5 columns instead of 2.
        const double m = gm ? s1 + 2 : 2;              // fulsol, cpmsol and for gm lstsol
        R += b * m;
        w.SOL1MEM = b * m * CHPRL;
    }
    if (EQSOLV && gm) R += NRCOW;                      // rcow
    if (EQSOLV) {                                      // LU keep, refinement, row work, scaling
        // With r = 100 this is 1100 reals, or 1300 when the equations are scaled, and the integers
        // below come to 1907.
        const double reals = 11 * r + (SCALEQ ? 2 * r : 0);
        const double integers = 19 * r + 7;
        R += reals;
        I += integers;
        w.Sim1Mem = CHPRL * reals + CHPI * integers;
    } else {
        I += 26;
        R += 5;
        w.Sim1Mem = 5 * CHPRL + 26 * CHPI;
    }
    R += 4.0 * TLVAL;                                  // levels arrays
    w.MMLVALMEM = 4.0 * TLVAL * CHPRL;
    w.SIMWKMEM = n * (4 * CHPRL + CHPI + 5) + 2 * b * CHPRL + w.MMLVALMEM;

    const double total = CHPRL * R + CHPI * I + T;
    YqmemwfFiguresRecord& fig = figures.yqmemwfFigures;
    // Held at the largest 4-byte integer when the total is beyond it, whereas the message below is
    // made from the unrounded double.
    fig.YQMem1Total = figure(total);
    zktog("t", 0, "\\n Memory required for coefficient and sim-related", "\\n  arrays (YQMEM1 part) in this program is",
          "\\n   approximately %t MB (megabytes).", megabytesOf(total), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    if (failed("YQMEM1", errmes)) return;
    const double coefficients = CHPRL * realsNeeded + CHPI * static_cast<double>(integersNeeded);
    const double updated = CHPRL * DUCMEM;
    const double variables = CHPRL * DSMRES;
    // Updated coefficients show as 0 without EQSOLV, because the total counts them only in that
    // case.
    zkto2("  [This includes %i bytes for the Coefficients and", "\\n   %i bytes for the Updated Coefficients.]", " ", " ",
          figure(coefficients), figure(EQSOLV ? updated : 0), errmes);
    if (!errmes.failed() && EQSOLV) line("  [It also includes %i bytes for the Variables.]", 2 * variables, 0, errmes);
    if (!errmes.failed() && MODSIM) zkto("  [This does NOT include memory related to MMNZ,MMNZ1.]", errmes);
    if (failed("YQMEM1", errmes)) return;

    // From here the groups are gathered by the phase of the run that needs them. A group may
    // belong to several phases, as mstsol does to the LU solve, backsolve and extrapolation, so
    // these figures overlap. yqtmem takes their largest and never their sum.
    const double formulas = coefficients + updated;
    const double luExcMMNZ = w.Sim1Mem + w.MSTSOLMEM;
    const double backsolve = coefficients + variables + w.DIMMVMEM + w.SOL1MEM + w.MSTSOLMEM;
    const double update = formulas + variables;
    const double extrap = w.VNFGAMEM + w.DIMMVMEM + w.MSTSOLMEM;
    // What is left of the total once each shareable group is taken off. yqtmem adds it on top of
    // the largest phase, so a new shareable array must be subtracted here as well as put into its
    // phases.
    const double unshareable = fig.YQMem1Total - coefficients - updated - variables - w.VNFGAMEM - w.DIMMVMEM -
                               w.SOL1MEM - w.MSTSOLMEM - w.SIMWKMEM - w.Sim1Mem - w.MCOMEM;
    // yqtmem reads these stored figures instead of working them out again, so yqmem1 has to run
    // before it. YQMem2Total is not set here and must also be in the record by then.
    fig.CoefficientsMem = figure(coefficients);
    fig.UpdatedCoefficientsMem = figure(updated);
    fig.VariablesMem = figure(variables);
    fig.FormulasMem = figure(formulas);
    fig.SubmatricesMem = figure(w.MCOMEM);
    fig.LUSolveMemExcMMNZ = figure(luExcMMNZ);
    fig.BacksolveMem = figure(backsolve);
    fig.UpdateMem = figure(update);
    fig.ExtrapMem = figure(extrap);
    fig.UnShareableYQMem1 = figure(unshareable);
    fig.VNFGAMEM = figure(w.VNFGAMEM);
    fig.DIMMVMEM = figure(w.DIMMVMEM);
    fig.SOL1MEM = figure(w.SOL1MEM);
    fig.MSTSOLMEM = figure(w.MSTSOLMEM);

    // All figures are stored by this point, so leaving here drops only the detail lines.
    if (!debugOn(debug, debugopt::kMemoryDetails)) return;
    if (simArrays) {
        line("\\n  [XMNROWMEM=%i (MMNROW=%i).]", w.XMNROWMEM, r, errmes);
        if (!errmes.failed()) line("  [XMNCOLMEM=%i (MMNCOL=%i).]", w.XMNCOLMEM, n, errmes);
        if (!errmes.failed()) line("  [MMLISTMEM=%i (MMLIST=%i).]", w.MMLISTMEM, w.MMLIST, errmes);
        if (!errmes.failed()) line("  [MCOMEM=%i (MMCOMP=%i).]", w.MCOMEM, v, errmes);
        if (failed("YQMEM1", errmes)) return;
    }
    if (solving) {
        line("  [XBNCOLMEM=%i (MBNCOL=%i).]", w.XBNCOLMEM, b, errmes);
        if (!errmes.failed()) line("  [XBNCOLMEM was %i for Release 8.0.]", w.release80, 0, errmes);
        if (!errmes.failed()) line("  [MMSHKMEM=%i (MMSHK=%i).]", w.MMSHKMEM, w.MMSHK, errmes);
        if (!errmes.failed()) line("  [DIMMVMEM=%i (DIMMV=%i).]", w.DIMMVMEM, w.DIMMV, errmes);
        if (!errmes.failed()) line("  [VNFGAMEM=%i (DVNFGA=%i).]", w.VNFGAMEM, w.DVNFGA, errmes);
        if (!errmes.failed()) line("  [LEVRESMEM is %i (DLEVRES=%i).]", w.LEVRESMEM, w.DLEVRES, errmes);
        if (!errmes.failed()) line("  [SOL1MEM is %i (MBNCOL=%i).]", w.SOL1MEM, b, errmes);
        if (!errmes.failed()) line("  [MSTSOLMEM is %i (MBNCOL=%i).]", w.MSTSOLMEM, b, errmes);
        if (!errmes.failed()) line("  [MMLVALMEM is %i (TLVAL=%i).]", w.MMLVALMEM, TLVAL, errmes);
        if (!errmes.failed()) line("  [SIMWKMEM is %i.]", w.SIMWKMEM, 0, errmes);
        if (failed("YQMEM1", errmes)) return;
    }
    line("  [FormulasMem is %i, LUSolveMemExcMMNZ is %i.]", formulas, luExcMMNZ, errmes);
    if (!errmes.failed()) line("  [BacksolveMem is %i, UpdateMem is %i.]", backsolve, update, errmes);
    if (!errmes.failed()) line("  [ExtrapMem is %i, UnShareableYQMem1 is %i.]", extrap, unshareable, errmes);
    if (!errmes.failed()) line("  [SubmatricesMem is %i, Sim1Mem is %i.]", w.MCOMEM, w.Sim1Mem, errmes);
    if (errmes.failed()) peret("YQMEM1");
}

void yqmem2(TextView kind, int32_t MODSIM, int32_t EQSOLV, const std::array<int32_t, kMem2Counts>& counts,
            int32_t& total, Status& errmes)
{
    if (!knownKind(kind)) return fault::fail("YQMEM2", "E-Unexpected CALLER", errmes, fault::internal);
    double CHPRL = 0, CHPI = 0;
    if (!elementSizes(CHPRL, CHPI, "YQMEM2", errmes)) return;
    // Integers and text bytes of each table entry, and when its table exists ('a' always,
    // 'm' MODSIM, 'e' EQSOLV), in the order of the counts.
    struct Row {
        int integers;
        int bytes;
        char when;
    };
    // Entries pair with `counts` by index, so both must change together. Row 3, the sets, is 8
    // integers and 104 bytes: 12 sets take 12 * (8 * 4 + 104) = 1632 bytes with 4-byte integers.
    // Row 10, the variables, counts only under MODSIM.
    static constexpr Row rows[kMem2Counts] = {{1, 0, 'a'},   {1, 3, 'a'},  {1, 0, 'a'},  {8, 104, 'a'}, {4, 0, 'a'},
                                              {16, 96, 'a'}, {1, 0, 'a'},  {1, 4, 'a'},  {10, 72, 'a'}, {2, 1231, 'a'},
                                              {14, 114, 'm'}, {1, 0, 'm'}, {4, 102, 'm'}, {1, 0, 'm'},  {7, 31, 'm'},
                                              {3, 29, 'e'},  {1, 0, 'e'},  {1, 0, 'e'}};
    double I = 0, T = 0;
    for (int k = 0; k < kMem2Counts; ++k) {
        const Row& row = rows[k];
        if ((row.when == 'm' && !MODSIM) || (row.when == 'e' && !EQSOLV)) continue;
        I += static_cast<double>(counts[static_cast<std::size_t>(k)]) * row.integers;
        T += static_cast<double>(counts[static_cast<std::size_t>(k)]) * row.bytes;
    }
    // Set before any message is written, so the caller has the figure even if the report fails.
    // The table entries hold no reals, so only the integer size enters.
    total = figure(CHPI * I + T);
    zkto2("\\n Memory required for arrays whose size is \\n%s", "\\n  (the YQMEM2 part) in this program is %i bytes.",
          "   determined by the FRIND file and condensation", " ", total, 0, errmes);
    if (!errmes.failed() && MODSIM) zkto("  [This does NOT include memory related to MMNZ,MMNZ1.]", errmes);
    if (errmes.failed()) peret("YQMEM2");
}

void yqtmem(int32_t autoAccuracy, int32_t NSUBIN, int32_t EQSOLV, int32_t SIMNEQ, int32_t MMNZ, int32_t MMNZ1,
            int32_t MMNZ2, int32_t shareMMNZ, int32_t shareMMNZ1, int32_t shareMMNZ2, int32_t USE48, int32_t LHSNZBIG,
            const YqmemwfRecord& memorySharing, const YqmemwfGroupsRecord& groups, MemoryFigures& figures,
            VecView<int32_t> debug, Status& errmes)
{
    double CHPRL = 0, CHPI = 0;
    if (!elementSizes(CHPRL, CHPI, "YQTMEM", errmes)) return;
    const YqmemwfFiguresRecord& fig = figures.yqmemwfFigures;
    TmemWorking& w = figures.tmem;
    const bool sharing = memorySharing.shareMemory != 0;
    w.N = sharing ? shareMMNZ : MMNZ;
    w.N1 = sharing ? shareMMNZ1 : MMNZ1;
    w.N2 = sharing ? shareMMNZ2 : MMNZ2;
    // One real and one integer for each of N1 entries and one further integer for each of N2. With
    // 4-byte numbers, N1 = 5000 and N2 = 2000 this is 20000 + 28000 = 48000 bytes.
    w.MMNZMemUseNoShare = CHPRL * w.N1 + CHPI * (w.N1 + w.N2);
    if (USE48) {
        w.SP48AMMNZMemUseIfShare = CHPRL * w.N2 + 2 * CHPI * w.N2;
        w.SP48BMMNZMemUseIfShare = CHPRL * w.N + CHPI * (static_cast<double>(LHSNZBIG) + w.N1);
        // The larger of the two is enough when they are not held at the same time. With 4-byte
        // numbers, N = N1 = 5000, N2 = 2000 and LHSNZBIG = 1000 they are 24000 and 44000, so 44000
        // is taken.
        w.MMNZMemUseIfShare = std::max(w.SP48AMMNZMemUseIfShare, w.SP48BMMNZMemUseIfShare);
    } else {
        w.MMNZMemUseIfShare = w.MMNZMemUseNoShare;
    }
    // yqmem1 left the nonzero store out of its LU figure; it is added here, once for each way of
    // running.
    w.LUSolveMemUseNoShare = w.MMNZMemUseNoShare + fig.LUSolveMemExcMMNZ;
    w.LUSolveMemUseIfShare = w.MMNZMemUseIfShare + fig.LUSolveMemExcMMNZ;
    w.LUSolveMemUse = sharing ? w.LUSolveMemUseIfShare : w.LUSolveMemUseNoShare;
    const double lhsFigure = sharing ? w.MMNZMemUseIfShare : w.MMNZMemUseNoShare;

    const bool wide = NSUBIN > 1 || autoAccuracy != 0;
    // Sharing counts only when every group that matters is shared. SOL1 and MSTSOL matter only
    // with EQSOLV, and MV and FGA only when their arrays are longer than 1. If just some of them
    // are shared, the report gives the unshared total.
    const bool allShared = memorySharing.shareCoefficients && sharing &&
                           (!EQSOLV || (groupShared(groups, kSOL1) && groupShared(groups, kMSTSOL))) &&
                           (!wide || (groupShared(groups, kMV) && groupShared(groups, kFGA)));
    // The cast on the first term makes the whole sum run in double; added as 4-byte integers, two
    // figures of 1500000000 would already overflow.
    const double common = static_cast<double>(fig.UnShareableYQMem1) + fig.YQMem2Total + fig.CoefficientsMem +
                          w.LUSolveMemUseNoShare + fig.DIMMVMEM + fig.VNFGAMEM + fig.SOL1MEM + fig.MSTSOLMEM;
    if (EQSOLV) {
        w.TmemUseNoShare = common + fig.UpdatedCoefficientsMem + fig.VariablesMem;
        // With sharing, the need is that of the most demanding phase plus what cannot be shared.
        // Phases of 400, 300, 350, 320 and 100 MB with 50 MB unshareable give 450 MB.
        w.YQMem1UseIfShare = std::max({w.LUSolveMemUseIfShare, static_cast<double>(fig.FormulasMem),
                                       static_cast<double>(fig.BacksolveMem), static_cast<double>(fig.UpdateMem),
                                       static_cast<double>(fig.ExtrapMem)}) +
                             fig.UnShareableYQMem1;
    } else if (SIMNEQ) {
        // Without EQSOLV the updated coefficients and variables are left out, and only the LU
        // solve and the formulas compete for the largest phase.
        w.TmemUseNoShare = common;
        w.YQMem1UseIfShare =
            std::max(w.LUSolveMemUseIfShare, static_cast<double>(fig.FormulasMem)) + fig.UnShareableYQMem1;
    }
    // The model tables are not shared, so their size is added in full.
    w.TmemUseIfShare = w.YQMem1UseIfShare + fig.YQMem2Total;

    const double total = allShared ? w.TmemUseIfShare : w.TmemUseNoShare;
    zktog("t", 0, "\\n Total memory used %s is approximately %t megabytes.", "\\x", "\\x", "so far for all arrays",
          megabytesOf(total), " ", 0, 0, 0.0f, 0.0f, errmes);
    // N and N1 fill the two integer places of the message, so N2 is passed as text.
    if (!errmes.failed())
        zktog("t", 0, " [This includes %t to MMNZ=%i, MMNZ1=%i and MMNZ2=%t.]", "\\x", "\\x", "memory relating",
              std::to_string(figure(w.N2)), " ", figure(w.N), figure(w.N1), 0.0f, 0.0f, errmes);
    if (!errmes.failed()) zkto1(" [Add about %s for the memory used by the code.]", "5-10 megabytes", 0, errmes);
    if (!errmes.failed() && allShared)
        zktog("t", 0, " [If memory sharing was not %s %t megabytes.]", "\\x", "\\x", "being used, this would be approx",
              megabytesOf(w.TmemUseNoShare), " ", 0, 0, 0.0f, 0.0f, errmes);
    if (failed("YQTMEM", errmes)) return;

    if (debugOn(debug, debugopt::kMemoryDetails)) {
        line(" [FormulasMem=%i, LUSolveMemUse=%i.]", fig.FormulasMem, w.LUSolveMemUse, errmes);
        if (!errmes.failed()) line(" [BacksolveMem=%i, UpdateMem=%i.]", fig.BacksolveMem, fig.UpdateMem, errmes);
        if (!errmes.failed()) line(" [ExtrapMem=%i, YQMem1UseIfShare=%i.]", fig.ExtrapMem, w.YQMem1UseIfShare, errmes);
        if (!errmes.failed()) line(" [TmemUseIfShare=%i.]", w.TmemUseIfShare, 0, errmes);
        if (USE48) {
            if (!errmes.failed()) line(" [LHSNZBIG=%i.]", LHSNZBIG, 0, errmes);
            if (!errmes.failed())
                line(" [SP48AMMNZMemUseIfShare=%i, SP48BMMNZMemUseIfShare=%i.]", w.SP48AMMNZMemUseIfShare,
                     w.SP48BMMNZMemUseIfShare, errmes);
            if (!errmes.failed())
                line(" [MMNZMemUseIfShare=%i, MMNZMemUseNoShare=%i.]", w.MMNZMemUseIfShare, w.MMNZMemUseNoShare, errmes);
            if (!errmes.failed())
                line(" [LUSolveMemUseIfShare=%i, LUSolveMemUseNoShare=%i.]", w.LUSolveMemUseIfShare,
                     w.LUSolveMemUseNoShare, errmes);
        }
        if (failed("YQTMEM", errmes)) return;
    }

    // The unshared case ends here, so in what follows sharing is on and lhsFigure is the store's
    // figure with sharing.
    if (!allShared) return;
    // A sum, not a maximum, because the work files of the different groups exist side by side on
    // disk.
    const double workFiles = static_cast<double>(fig.VNFGAMEM) + fig.DIMMVMEM + fig.SOL1MEM + fig.MSTSOLMEM +
                             fig.CoefficientsMem + lhsFigure;
    // Adds ten percent to the estimate: 104857600 bytes, which is 100 MB, are reported as 110.0.
    const double megabytes = static_cast<double>(1.1f) * workFiles / kBytesPerMegabyte;
    // A size that would show as 0.1 MB or less is not worth a line.
    if (megabytes <= 0.1) return;
    zkto2(" [Total size of work files used to share memory", " is about %t MB.]", fixedField(megabytes, 10, 1), " ", 0,
          0, errmes);
    if (errmes.failed()) peret("YQTMEM");
}
