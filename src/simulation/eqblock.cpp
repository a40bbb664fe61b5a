// The equations block of a pass (yqeqb): the variable counts checked, every nonzero brought
// into the store, the levels information and the Equations file written on the first pass
// of the run (or the nonzeros sorted into column order), the CPU time and the Newton error
// terms reported, then the simulation of the pass. Reads the model description, reads and
// writes the pass tables (the LHS store among them), and the option records it is handed.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "simulation/simulation.h"
#include "sparse/passlu.h"
#include "sparse/sc20a.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// The levels line of every variable: code, name and the levels source (80 columns).
bool levelsInfo(const Zvinc1Description& variables, std::vector<std::string>& lines, int32_t& longest, Status& errmes)
{
    longest = 0;
    for (int32_t v = 1; v <= variables.NUMVC; ++v) {
        const int32_t c = variables.vclev(v);
        const char* code = c > 0 ? (variables.csdif(c) == v ? "lv" : "ol") : c == 0 ? "ln" : "ol";
        if (c < -1) {
            fault::fail("YQEQB", "E-Unexpected VCLEV value", errmes, fault::internal);
            return false;
        }
        const std::string source = c > 0     ? variables.csnam(c).str()
                                   : c == -1 ? variables.vclevc(v).str()
                                             : std::string();
        char line[96];
        std::snprintf(line, sizeof line, " %s %-15.15s %-60.60s", code, variables.vcnam(v).str().c_str(),
                      source.c_str());
        lines.emplace_back(line, 80);
        longest = std::max(longest, trimmedLength(TextView(lines.back())));
    }
    return true;
}

// VCLE on the Solution file (every variable) and on the Equations file (condensed ones).
void writeLevelsInfo(const Zvinc1Description& variables, const EquationsBlock& b, Status& errmes)
{
    std::vector<std::string> lines;
    int32_t longest = 0;
    if (!levelsInfo(variables, lines, longest, errmes)) return;
    const TextView longName = "Info about levels value of variables lv=levels var, ol=ORIG_LEV";
    auto put = [&](int32_t unit, const std::vector<std::string>& which) {
        TextArray table(80, std::max<int>(1, static_cast<int>(which.size())));
        for (size_t i = 0; i < which.size(); ++i) table(static_cast<int>(i + 1)) = TextView(which[i]);
        const int32_t n = static_cast<int32_t>(which.size());
        putcv(unit, "VCLE", table, n, 1, n, std::max(longest, 1), longName, errmes);
    };
    if (b.simulating) put(b.solutionUnit, lines);
    if (b.equationsFile && !errmes.failed()) {
        std::vector<std::string> condensed;
        for (int32_t v = 1; v <= variables.NUMVC; ++v)
            if (variables.vcstat(v)[0] == 'c') condensed.push_back(lines[static_cast<size_t>(v - 1)]);
        put(b.equationsUnit, condensed);
    }
}

// The body of the Equations file after VCLE.
void writeEquationsFile(const ModelDescription& model, PassTables& pass, const EquationsBlock& b,
                        Yqlg1Record& openFiles, bool& equationsFileWritten, Status& errmes)
{
    const ModelLayout& layout = pass.layout;
    const Zvinc5Layout& sets = layout.zvinc5;
    const TextView wt = b.writeType;
    const TextView setPostsim(model.zvinc5.stpostsim.data(), sets.NUMST);
    wrsts(b.equationsUnit, wt, sets.MMNST, sets.NUMST, sets.stnm, sets.ssz, model.zvinc5.stlb, true, true, sets.NUMST,
          setPostsim, errmes);
    if (!errmes.failed())
        wrstel(b.equationsUnit, wt, sets.MMNST, sets.NUMST, sets.ssz, TextView(sets.stelst.data(), sets.NUMST),
               layout.zvinc3.MMEL, layout.zvinc3.stel, true, true, sets.NUMST, setPostsim, false, sets.elad, errmes);
    if (!errmes.failed()) yqwcva(model, layout, "c", b.equationsUnit, wt, true, errmes);
    if (!errmes.failed()) yqwcei(model, layout, b.equationsUnit, wt, true, errmes);
    if (!errmes.failed())
        wrssmp(b.equationsUnit, wt, sets.MMNSS, sets.NUMSS, sets.ssltsn, sets.ssbgsn, sets.ssios, sets.ssmpst,
               sets.MMNST, sets.NUMST, TextView(sets.sttp.data(), sets.NUMST), sets.ssz, pass.coefficients.zvinc6.DSSMP,
               b.NSSMP, pass.coefficients.zvinc6.ssmp, true, true, sets.NUMST, setPostsim,
               TextView(model.zvinc5.sspostsim.data(), sets.NUMSS), errmes);
    if (errmes.failed()) return;
    std::vector<int32_t> rowptr(static_cast<size_t>(b.NROW) + 1);
    yqoreq(model, layout, pass.lhs.yqmnz, b, vecView(rowptr.data(), b.NROW + 1), openFiles, equationsFileWritten,
           errmes);
    if (!errmes.failed())
        wrvctp(b.equationsUnit, wt, 'c', model.zvinc1.NUMCVC, TextView(model.zvinc1.cvctp.data(), model.zvinc1.NUMCVC),
               errmes);
}

// Steps 3 to 15: everything before the simulation of the pass; false when the pass ends here.
bool organise(const ModelDescription& model, PassTables& pass, YqnzbgRecord& yqnzbg, SimulationRecords& simulation,
              const EquationsBlock& b, OptionRecords& options, Status& errmes)
{
    const Zvinc1Description& variables = model.zvinc1;
    YqmnzRecord& store = pass.lhs.yqmnz;
    int32_t condensed = 0, inSystem = 0;
    for (int32_t v = 1; v <= variables.NUMVC; ++v) {
        const char s = variables.vcstat(v)[0];
        condensed += s == 'c' ? 1 : 0;
        inSystem += s == 'c' || s == 'b' ? 1 : 0;
    }
    if (condensed != variables.NUMCVC || inSystem != variables.NUMBVC) {
        fault::fail("YQEQB", "E-NUMCVC/NUMBVC problem", errmes, fault::internal);
        return false;
    }
    if (!b.equationsComputed) return true;
    float start = 0.0f, end = 0.0f;
    zkcpu(start, errmes);
    if (errmes.failed()) return false;
    const bool sharing = options.yqmemwf.shareMemory != 0;
    if (sharing && b.equationsFile) {
        if (b.simulating) {
            fault::fail("YQEQB", "E-NZSHM,SVEF,PGDSIM problem", errmes, fault::internal);
            return false;
        }
        zvinc5::yqwdsimwk(pass.sharing, pass.simulation, pass.closure, pass.simulation.TOTCOL, true, errmes);
        if (errmes.failed()) return false;
    }
    // The accurate run of a complementarity simulation starts again from the first pass, which
    // the approximate run before it has taken already: the levels information and the
    // Equations file, both of the base data, are written on the approximate run's.
    const bool firstPass = b.pass == 1 && b.attempt == 1 && b.allocationNumber == 1 && !b.complementarityStarted &&
                           !b.complementarityAll;
    if (firstPass) writeLevelsInfo(model.zvinc1, b, errmes);
    if (!errmes.failed())
        yqcmnz(pass, yqnzbg, options.yqmemwf, b, errmes);
    if (errmes.failed()) return false;
    if (sharing) yqnzbg.raise(store.MMNZ, store.MMNZ1, store.MMNZ2);
    if (b.equationsFile && firstPass) {
        writeEquationsFile(model, pass, b, options.yqlg1, simulation.equationsFileWritten, errmes);
    } else if (!b.zvotl3) {
        sc20a(b.NCOL, b.TOTNZ, store.eqcoef.data(), store.eqrow.data(), b.colptr.data(), store.eqcol.data(), 0);
        b.colptr(b.NCOL + 1) = b.TOTNZ + 1;
    }
    if (!errmes.failed()) zkcpu(end, errmes);
    if (b.cpu && !b.zvotl3 && !errmes.failed())
        zktog("t", 0, "[CPU for organising equations is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0, end - start,
              0.0f, errmes);
    if (errmes.failed()) return false;
    if ((b.newtonReportWithoutSimulation && !b.simulating) || b.newtonDue)
        yqrele(variables, pass.layout, b, variables.NUMCVC, pass.layout.zvinc1.cvcnam, pass.layout.zvinc1.cvcncp,
               options.newtr.minError, simulation.newtonReports, errmes);
    if (errmes.failed()) return false;
    return b.simulating && options.newtrptlog(5) == 0;
}

}  // namespace

void yqeqb(const ModelDescription& model, PassTables& pass, SparseRecords& sparse, SimulationRecords& simulation,
           const EquationsBlock& b, const std::function<void(Status&)>& simulatePass, OptionRecords& options,
           Status& errmes)
{
    yqtzz1(b.kind, pass.lhs.yqmnz.MMNZ1, pass.lhs.yqmnz.MMNZ, false, errmes);
    if (failed("YQEQB", errmes)) return;
    FText<5> echo;
    zkeha(echo, errmes);
    if (!errmes.failed()) zkseha("off", errmes);
    if (failed("YQEQB", errmes)) return;
    const bool simulate = organise(model, pass, sparse.yqnzbg, simulation, b, options, errmes);
    Status own;
    zkseha(echo, own);
    if (failed("YQEQB", errmes)) return;
    if (!simulate) return;
    simulatePass(errmes);
    if (errmes.failed()) peret("YQEQB");
}
