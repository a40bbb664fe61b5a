// Reports, error exits and stop (reportAndStop, stopRun, stopAfterError): the reports of a
// completed run in their order (those of the solve and the accuracy come with the phases
// that give their figures), the error exit shared by every failure of the run, and
// the stop. Every way out closes the data files (once their table is set up) and the
// run's other files before `zkstop`. Reads the run context (the option, sparse and
// shock-check records among it).
#include "phases/reports.h"

#include <algorithm>

#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "runfiles/startstop.h"
#include "foundation/textlen.h"
#include "phases/mainstatus.h"
#include "phases/runfilesetup.h"
#include "results/results.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "simulation/simulation.h"
#include "sparse/passlu.h"
#include "sparse/sparserecords.h"
#include "tables/memory.h"

namespace {

// Compressions that took this long are worth avoiding; so are reallocations of the LHS store.
constexpr float kLongCompressions = 150.0f;
constexpr float kLongReallocations = 200.0f;

void reportCpu(MainRunState& s, const Yqpf1Record& yqpf1, Status& errmes)
{
    zkcpu(s.CPUEND, errmes);
    if (failedInProgram(errmes) || yqpf1.CPU == 0) return;
    zktog("t", 0, " [Total CPU is %r seconds.]", " ", " ", " ", " ", " ", 0, 0, s.CPUEND - s.CPUBEG, 0.0f, errmes);
    failedInProgram(errmes);
}

void reportCompressions(const Sp48RunRecord& sp48Run, Status& errmes)
{
    if (sp48Run.sp50CompressCpu <= kLongCompressions) return;
    zktog("t", 0, "\\n Total CPU time for compressions %t %r seconds.",
          "\\n  You might like to consider not allowing compressions\\n%t",
          "\\n  [See the section in ZKD-5 about compressions in SP48.]", "in SP48A was about",
          "   {though larger values of MMNZ may then be needed).", " ", 0, 0, sp48Run.sp50CompressCpu, 0.0f, errmes);
    failedInProgram(errmes);
}

// The smallest lengths of the LHS store with which this run would have completed, and,
// when the store had to grow during the run, the advice to start it larger.
void adviseLhsSizes(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    SparseRecords& sparse = context.sparse;
    if (s.run.EQSOLV == 0) return;
    Sgnz2Record& sgnz2 = sparse.sgnz2;
    if (s.options.USE48 == 0) sgnz2.MMNZ2 = sgnz2.MMNZ1;
    FText<12> mmnz2;
    int32_t length = 0;
    zkpitc(sgnz2.MMNZ2, mmnz2, length, errmes);
    if (failedInProgram(errmes)) return;
    zktog("t", 0, "\\n (Minimum values for successful completion seem to be:", "\\n   MMNZ=%i, MMNZ1=%i, MMNZ2=%t.)", "\\x",
          mmnz2.sub(1, std::max(length, 1)), " ", " ", sgnz2.MMNZ, sgnz2.MMNZ1, 0.0f, 0.0f, errmes);
    // With compressions allowed the LU routines can just manage at these lengths.
    if (!errmes.failed() && !sameText(sparse.sp48Run.sp48Compress, "no"))
        zkto("  (But if you reset these parameters,\\n   ideally set them a few percent higher.)", errmes);
    if (failedInProgram(errmes) || sparse.nwnz2.count <= 0) return;
    zkto2("\\n \\%\\% ADVICE. During this run MMNZ,MMNZ1 were", "\\n      reallocated %i times. This may have\\n %t.",
          "   slowed down this run considerably", " ", sparse.nwnz2.count, 0, errmes);
    if (failedInProgram(errmes)) return;
    const float seconds = sparse.sp48Run.lhsStoreGrowthCpu;
    if (seconds > kLongReallocations || (context.run.yqdebg(debugopt::kEnlargementReport) != 0 && seconds > 0.0f)) {
        zktog("t", 0, "  These reallocations added about %r seconds to", "\\n   the total CPU time for this run.", "\\x", " ",
              " ", " ", 0, 0, seconds, 0.0f, errmes);
        if (failedInProgram(errmes)) return;
    }
    zkto2("  We strongly suggest that you include an appropriate", "\\n    statement of the form %t\\n    %t.",
          "\"start with mmnz = <value> ;\"", " (see section 13.3 of ZKD-3) in your Command file", 0, 0, errmes);
    if (!errmes.failed()) zkto("  [Be guided by the minimum values shown just above.]", errmes);
    failedInProgram(errmes);
}

// The components whose movement failed the convergence test in some subinterval.
void reportConvergence(const MethodRecords& method, const Yqpf1Record& yqpf1, const ModelDescription& model,
                       PassTables& pass, Status& errmes)
{
    if (yqpf1.NSUBIN <= 1 && method.yqrcw1.automatic == 0) return;
    Zvinc5SimulationRecord& simulation = pass.simulation;
    const bool shared = pass.sharing[kMV].on != 0;
    if (shared) {
        zvinc5::yqarmv(pass.sharing, simulation, true, errmes);
        if (failedInProgram(errmes)) return;
    }
    const int32_t listed = static_cast<int32_t>(std::min<int64_t>(simulation.NMVUSE, simulation.mvsint.size()));
    yqwmve(ListedVariables::fromModelTables(model, pass.layout), listed, simulation.mvsint, errmes);
    if (failedInProgram(errmes)) return;
    const Status warning = errmes;
    if (shared) {
        zvinc5::yqwdmv(pass.sharing, simulation, errmes);
        if (failedInProgram(errmes)) return;
    }
    errmes = warning;
}

// Accuracy too low on the last subinterval: the verdict, and the run fails.
void reportLowAccuracy(const MethodRecords& method, const Yqpf1Record& yqpf1, YqlowaccRecord& yqlowacc,
                       Status& errmes)
{
    if (!yqlowacc.low) return;
    const FigureTable none{};
    yqface("veryend", 'b', yqpf1.NMSTSL, method.yqrcw1.automatic != 0, yqpf1.KSINT, yqpf1.NSUBIN, none, none,
           yqlowacc, errmes);
    failedInProgram(errmes);
}

// The memory used, with the LHS store's largest sizes when memory is shared, else its
// current ones.
void reportTotalMemory(RunContext& context, Status& errmes)
{
    const MainRunState& s = context.main;
    const YqnzbgRecord& yqnzbg = context.sparse.yqnzbg;
    if (s.run.EQSOLV == 0 && s.options.SIMNEQ == 0) return;
    const bool shared = context.options.yqmemwf.shareMemory != 0;
    const YqmnzRecord& store = context.tables.pass.lhs.yqmnz;
    yqtmem(context.method.yqrcw1.automatic, context.options.yqpf1.NSUBIN, s.run.EQSOLV, s.options.SIMNEQ, store.MMNZ,
           store.MMNZ1, store.MMNZ2, shared ? yqnzbg.MMNZ : store.MMNZ, shared ? yqnzbg.MMNZ1 : store.MMNZ1,
           shared ? yqnzbg.MMNZ2 : store.MMNZ2, s.options.USE48, yqnzbg.NE, context.options.yqmemwf,
           context.tables.pass.sharing, context.tables.pass.figures, context.run.yqdebg.view(), errmes);
    failedInProgram(errmes);
}

// A structurally singular LHS matrix was solved by modifying equations: the results hold,
// but the run ends with an error so that nobody takes them unawares.
void reportStructuralSingularity(const OrsngRecord& orsng, Status& errmes)
{
    if (orsng(1) == 0) return;
    zktog("t", 0, "\\n \\%\\% LHS Matrix was structurally singular and have\\n%t.", "\\n  [See section 15.2 of ZKD-3.]\\n%t",
          "\\n  Keep this in mind when looking at the simulation\\n%t\\n",
          "   modified one or more equations in order to solve the model", "  Check the LOG file to see the details.",
          "   results and updated data.", 0, 0, 0.0f, 0.0f, errmes);
    if (failedInProgram(errmes)) return;
    fault::fail(program::kName, "E-LHS Structurally Singular", errmes, fault::plain);
}

// Problems found when accumulated solutions were checked against the shocks.
void reportShockChecks(const ShockCheckRecords& checks, Status& errmes)
{
    const Shsolcheck1Record& shsolcheck1 = checks.shsolcheck1;
    if (shsolcheck1.saved == 0) return;
    zkto(" ", errmes);
    for (const FText<80>& text : checks.shsolcheck2.text) {
        if (errmes.failed()) break;
        if (trimmedLength(text) > 0) zkto1("%t", text, 0, errmes);
    }
    if (!errmes.failed())
        zktog("t", 0, " [Size of error is %r.]", " ", " ", " ", " ", " ", 0, 0, shsolcheck1.largestError, 0.0f, errmes);
    if (!errmes.failed() && shsolcheck1.total > 1)
        zkto2("There were a total of %i such errors during the run.", "The information above relates to the first of these.",
              " ", " ", shsolcheck1.total, 0, errmes);
    if (!errmes.failed()) zkto1("%t above probably indicates a bug in this program.", "Sorry, the", 0, errmes);
    if (failedInProgram(errmes)) return;
    fault::fail(program::kName, "E-Shock/Solution check problem", errmes, fault::internal);
}

}  // namespace

void reportAndStop(RunContext& context, Status& errmes)
{
    beginStop(errmes);
    if (errmes.failed()) stopAfterError(context, errmes);
    MainRunState& s = context.main;
    const OptionRecords& options = context.options;
    reportCpu(s, options.yqpf1, errmes);
    if (!errmes.failed()) closeDataFiles(context, 'e', errmes);
    if (!errmes.failed()) reportCompressions(context.sparse.sp48Run, errmes);
    if (!errmes.failed()) adviseLhsSizes(context, errmes);
    if (!errmes.failed()) reportTotalMemory(context, errmes);
    if (!errmes.failed()) reportConvergence(context.method, options.yqpf1, context.tables.description, context.tables.pass,
                                              errmes);
    if (!errmes.failed()) {
        yqerwa(context.method.yqrcw1, options.yqbas1, errmes);
        failedInProgram(errmes);
    }
    if (!errmes.failed()) reportLowAccuracy(context.method, options.yqpf1, context.simulation.yqlowacc, errmes);
    if (!errmes.failed()) reportStructuralSingularity(options.orsng, errmes);
    if (errmes.failed()) stopAfterError(context, errmes);
    closeRunFiles(context, errmes);
    if (s.run.EQSOLV != 0 && options.yqpf1.NWE != 0) sgrens(context.sparse.sgwens.count, errmes);
    if (context.run.yqdebg(debugopt::kMemoryProbes) != 0) {
        float megabytes = 0.0f;
        Status probe;
        zkhmem("at the end", megabytes, probe);
    }
    if (!errmes.failed()) {
        reportShockChecks(context.shockChecks, errmes);
        if (errmes.failed()) stopAfterError(context, errmes);
    }
    zkstop(errmes);
}

void stopRun(RunContext& context, Status& errmes)
{
    beginStop(errmes);
    if (errmes.failed()) stopAfterError(context, errmes);
    closeRunFiles(context, errmes);
    zkstop(errmes);
}

void stopAfterError(RunContext& context, Status& errmes)
{
    beginStop(errmes);
    if (context.main.LOGDON == 0) zklfrp(errmes);
    closeRunFiles(context, errmes);
    zkstop(errmes);
}
