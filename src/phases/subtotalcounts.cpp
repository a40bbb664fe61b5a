// The subtotals of a run (countSubtotals, chooseSubtotals): counted at the run set-up from
// the "subtotal" statements, one more when the approximate complementarity run's solution
// is to be a subtotal, which sizes the subtotal columns of the simulation arrays; chosen
// and recorded on the subtotal work file once the shocks are known, and chosen again when
// an accurate complementarity run computes them itself. Writes the subtotal counts NSUBTO
// and MSUBTO of the simulation arrays, `yqsubt1` and `cpch2` of the main state handed down, and the subtotal
// work file's open flag of the `yqlg1` handed down.
#include "foundation/fault.h"
#include "phases/passes.h"
#include "phases/setup.h"

#include <functional>

#include "closure/closure.h"
#include "command/cmdaccess.h"
#include "command/cmdreader.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "phases/mainstatus.h"
#include "results/results.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// Where the approximate complementarity run's cumulative solution stands among the
// subtotals: 'f' first, 'l' last, blank not a subtotal. By default it is the first when
// the subtotals are taken from the approximate run and the Command file asks for any. A run
// without a simulation has no approximate run, so no solution of one to add.
char approximateRunLetter(const MainRunState& s, const SwitchRecord& cplog8, const Zvinc5SimulationRecord& simulation,
                          Status& errmes)
{
    if (s.CPLACT == 0 || s.run.MODSIM == 0 || cplog8.on == 0) return ' ';
    const char letter = s.options.cplApproxSubtotal;
    if (letter == 'n') return ' ';
    if (letter != ' ') return letter;
    if (simulation.NSUBTO < 1) return ' ';
    zkto("\\n (Approximate solution will be first subtotal.)", errmes);
    failedInProgram(errmes);
    return 'f';
}

// Subtotals asked of the approximate run in a run without one are worked out on the
// accurate run, said on a line: no end points of the run would hold them otherwise.
void subtotalsWithoutApproximateRun(const MainRunState& s, SwitchRecord& cplog8, int32_t subtotals, Status& errmes)
{
    if (s.aux.NUMCP == 0 || s.options.cplApprox != 0 || cplog8.on == 0 || subtotals <= 0) return;
    cplog8.on = 0;
    zkto("\\n (Subtotals will be calculated on accurate run since there is no approx run.)", errmes);
    failedInProgram(errmes);
}

// Debug options 131 and 132 check the first subtotal of the approximate run against its
// cumulative solution: they hold only where that subtotal is the approximate solution.
void refuseSubtotalChecksElsewhere(const MainRunState& s, const SwitchRecord& cplog8, const YqdebgRecord& yqdebg,
                                   int32_t subtotals, Status& errmes)
{
    const bool checks = yqdebg(debugopt::kStepSolutionChecks) != 0 || yqdebg(debugopt::kSubtotalChecks) != 0;
    if (!checks || s.CPLACT == 0 || cplog8.on == 0 || subtotals <= 0 || s.cpch2 == 'f') return;
    refuseStatementPair(program::kName,
                        "Debug options 131 and 132 need the approximate run as first subtotal.",
                        "Drop them, or give \"complementarity approx_as_subtot = first ;\".",
                        "E-Debug options 131,132 and approx_as_subtot not compatible", errmes);
}

// The components of one "subtotal" statement, among the exogenous ones; its description.
void chooseFromStatement(const ModelDescription& model, const PassTables& pass, ZkcmRecord& zkcm,
                         VecView<int32_t> counts, VecView<int32_t> list, int32_t& nlist, int32_t& nchosen, TextRef description, Status& errmes)
{
    SetChoice c;
    c.restriction = "exogenous";
    c.phrase = "subtotal";
    c.defaultLetter = '?';
    c.vars = condensedVariables(model, pass.layout);
    c.restrictPointers = pass.closure.excmp;
    c.restrictList = pass.closure.exlst;
    c.pointers = counts;
    c.list = list;
    c.capacity = static_cast<int32_t>(list.size());
    c.capacityName = "MMLIST";
    cmchss(c, model, pass, zkcm, nlist, nchosen, description, errmes);
}

}  // namespace

void countSubtotals(RunContext& context, Status& errmes)
{
    MainRunState& s = context.main;
    Zvinc5SimulationRecord& simulation = context.tables.pass.simulation;
    int32_t& NSUBTO = simulation.NSUBTO;
    yqcsbt(s.options.cmfInUse != 0, s.run.MODSIM != 0, context.command.zkcm, NSUBTO, context.run.yqdebg.view(), errmes);
    if (failedInProgram(errmes)) return;
    subtotalsWithoutApproximateRun(s, context.options.cplog8, NSUBTO, errmes);
    if (errmes.failed()) return;
    s.cpch2 = approximateRunLetter(s, context.options.cplog8, simulation, errmes);
    if (errmes.failed()) return;
    refuseSubtotalChecksElsewhere(s, context.options.cplog8, context.run.yqdebg, NSUBTO, errmes);
    if (errmes.failed()) return;
    if (s.cpch2 != ' ') ++NSUBTO;
    s.yqsubt1 = NSUBTO;
    simulation.MSUBTO = NSUBTO;
}

void chooseSubtotals(RunContext& context, char approximateLetter, bool takeAgain, Status& errmes)
{
    MainRunState& s = context.main;
    Yqlg1Record& yqlg1 = context.options.yqlg1;
    const ModelDescription& model = context.tables.description;
    PassTables& pass = context.tables.pass;
    ZkcmRecord& zkcm = context.command.zkcm;
    const Yqun1Record& yqun1 = context.runFiles.yqun1;
    int32_t chosen = 0;
    SubtotalFile file{yqun1(unitword::SBTUN), yqlg1(27)};
    if (file.open != 0) {
        // Chosen again, the subtotals replace those of the work file: it is made afresh.
        clseq(file.unit, "delete", errmes);
        if (failedInProgram(errmes)) return;
        file.open = yqlg1(27) = 0;
    }
    // The work file is named after the Solution file with the suffix of its own kind, so
    // that it can never take the Solution file's name.
    const SubtotalChooser choose =
        std::bind_front(chooseFromStatement, std::cref(model), std::cref(pass), std::ref(zkcm));
    sguist(model.zvinc1, pass, program::kKind, s.options.cmfInUse != 0, file, zkcm, s.files.solution, "sbt", chosen,
           approximateLetter, takeAgain, choose, errmes);
    yqlg1(27) = file.open;
    if (failedInProgram(errmes)) return;
    if (chosen != pass.simulation.NSUBTO) return fault::fail(program::kName, "E - Inconsistent NSUBTO", errmes, fault::internal);
    zkto1(" (Number of subtotal columns is %i.)", " ", pass.simulation.NSUBTO, errmes);
    failedInProgram(errmes);
}
