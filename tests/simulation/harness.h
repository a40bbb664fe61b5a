// The multi-step harness: plays the passes of a simulation of the small model with exact
// answers, so that the combination, extrapolation, accumulation over subintervals, accuracy
// summaries, automatic accuracy and the checks run as the main program drives them.
//   y(c) = a x(c): percent changes, exact 100((1 + X/100)^a - 1) for a shock X of x(c);
//   dV = (1 + V) ds: a change V from a change shock S of s, exact e^S - 1.
// Each pass takes its shock shares from yqpshk and computes its results from the state
// accumulated so far; the optional subtotal column holds the effects of the x shocks.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "foundation/closing.h"
#include "runfiles/openfile.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "simulation/model_fixture.h"

// Plays a whole simulation from one configuration and gathers what it produced. run allocates the
// arrays and opens the files, then for each attempt at a subinterval solves every multi-step
// solution pass by pass into mstsol, and yqpext carries the columns on into endsol, from which the
// next subinterval starts. Under automatic accuracy a judgement then accepts the attempt or has it
// redone with the same subinterval number. The passes read the configuration from cfg_, so run
// must set it before they start. A failure in errmes stops the loops, and the result is still
// filled in.
struct HarnessConfig {
    std::string method = "gragg";
    std::vector<int32_t> steps = {2, 4, 6};
    int32_t subintervals = 1;
    int32_t subtotals = 0;
    bool xacFile = true;
    bool automatic = false;
    float a = 2.0f;
    float X[2] = {10.0f, 5.0f};
    float S = 0.3f;
    // Automatic accuracy.
    int32_t requiredFigures = 4;
    float requiredPercent = 80.0f;
    float minLength = 1.0e-6f;
    char MINSFL = 's';
    ForcedFailures forced;
    // Redone attempts count too. Reaching the limit ends the loop without setting an error, so a
    // test that must finish has to look at the attempts or the accepted subintervals.
    int32_t mostAttempts = 60;
};

// Filled in on the way out after a failure as well, so status tells whether the numbers mean
// anything. xac stays empty when the file was not asked for.
struct HarnessResult {
    std::vector<float> endsol;       // the accumulated solution at the end
    std::string xac;                 // the Extrapolation Accuracy file
    std::string aal;                 // the automatic-accuracy log
    std::string terminal;            // what the run wrote
    int32_t attempts = 0;
    int32_t subintervals = 0;        // accepted ones
    ShockCheckRecords shockChecks;   // what the checks against the shocks found
    Status status;
};

// Adds the numerical side to the installed small model. The six positions of every solution array
// follow the retained components of that model, with V at 6.
class MultiStepHarness : public SmallModel {
protected:
    // The exact results at the end: x(food), x(mfg), y(food), y(mfg), s, V.
    std::vector<double> exact(const HarnessConfig& c) const
    {
        // With a = 2, a shock of 10 percent gives 100(1.1^2 - 1) = 21 and one of 5 percent gives
        // 10.25.
        const auto power = [&](double X) { return 100 * (std::pow(1 + X / 100, c.a) - 1); };
        // The order is that of the retained components, so entry i can be compared directly with
        // entry i of endsol.
        return {c.X[0], c.X[1], power(c.X[0]), power(c.X[1]), c.S, std::exp(static_cast<double>(c.S)) - 1};
    }

    HarnessResult run(const HarnessConfig& c)
    {
        HarnessResult r;
        // Output written before this point belongs to an earlier step of the test; remembering its
        // length lets terminal hold this run's text alone.
        const std::size_t terminalBefore = output().size();
        errmes.clear();
        cfg_ = c;
        const int32_t NMSTSL = static_cast<int32_t>(c.steps.size());
        const int32_t S = c.subtotals;
        yqexst.method = TextView(c.method);
        // Must come before the records below are set up, since they are given closure and
        // simulation arrays that this call allocates.
        allocateArrays(NMSTSL, S);
        openFiles(c, NMSTSL);
        const ListedVariables list = ListedVariables::fromModelTables(modelTables.description, modelTables.pass.layout);
        const ListedVariableTable table =
            ListedVariableTable::fromModelTables(modelTables.description, modelTables.pass.closure);
        CodeTable codes{};
        FigureTable figures{};
        EndpointRun er;
        SummaryRun& sr = er.summary;
        sr.xacUnit = xacUnit_;
        sr.xacOpen = c.xacFile;
        sr.NMSTSL = NMSTSL;
        sr.NSUBIN = c.subintervals;
        sr.automatic = c.automatic;
        sr.NSUBTO = S;
        sr.shlst = modelTables.pass.closure.shlst;
        // The summary keeps addresses of locals of run, so codes and figures must live as long as
        // er is used.
        sr.codes = &codes;
        sr.figures = &figures;
        sr.vnfga = &modelTables.pass.simulation.vnfga;
        sr.mvxtpc = &modelTables.pass.simulation.mvxtpc;
        sr.zkaccsum = &zkaccsum;
        // The summary has three slots whatever the number of solutions; unused ones are 0, so
        // steps {2, 4} become 2, 4, 0.
        for (int32_t m = 0; m < 3; ++m) er.summary.steps[m] = m < NMSTSL ? c.steps[static_cast<std::size_t>(m)] : 0;
        er.KMSTSL = NMSTSL + 1;  // the extrapolation solution, or the pseudo-solution after a single one
        er.xacComplete = &xacComplete_;
        er.ensunUnit = ensun_, er.pnsunUnit = pnsun_;
        er.ensunOpen = ensun_ != 0, er.pnsunOpen = pnsun_ != 0;
        er.cnd = cnd_;
        er.toResults = [this](VecView<float> extsol, Status&) { results_.assign(extsol.begin(), extsol.begin() + kRetained); };
        ShockCheckData shocks = ShockCheckData::fromModelTables(modelTables.description, modelTables.pass);
        MovementArrays mv = MovementArrays::fromSimulationArrays(modelTables.pass.simulation);
        // Nothing is completed yet, so the first subinterval's length equals its end: four
        // subintervals start as 0, 0.25, 0.25. Under automatic accuracy this is only the first
        // length tried.
        SubintervalPosition at{0.0, 1.0 / c.subintervals, 1.0 / c.subintervals};
        ForcedFailures forced = c.forced;
        // An automatic run counts as multiple even when it starts with one subinterval, because
        // the final number is known only at the end.
        const bool multiple = c.subintervals >= 2 || c.automatic;
        zkwiacs("i", 0, 0, zkaccsum, errmes);
        int32_t KSINT = 1;
        // The first attempt reads V from endsol before any solution has been accumulated, so it
        // must start at zero.
        for (float& e : modelTables.pass.simulation.endsol) e = 0;
        while (!errmes.failed() && r.attempts < c.mostAttempts) {
            ++r.attempts;
            er.summary.KSINT = KSINT;
            // V at the start of the subinterval. It is read once per attempt so that every
            // multi-step solution sets out from the same state.
            const double Vbefore = modelTables.pass.simulation.endsol(6);
            for (int32_t m = 1; m <= NMSTSL && !errmes.failed(); ++m) {
                solveMultiStep(m, KSINT, at, Vbefore, multiple);
                if (!errmes.failed())
                    yqcshs("endmstsl", shockUnit_, m, NMSTSL, KSINT, false, at.completed, at.length, Cplog1Record{}, shocks,
                           r.shockChecks, errmes);
            }
            if (errmes.failed()) break;
            if (er.pnsunOpen) {
                yqceps(kRetained, modelTables.pass.simulation.pndsol, {ensun_, pnsun_, true, true}, kRetained, S, c.automatic, false, KSINT,
                       errmes);
            }
            // The columns are walked again on every attempt, a redone one included, so both files
            // must be back at their first record.
            if (er.ensunOpen) unitio::rewind(ensun_);
            if (er.pnsunOpen) unitio::rewind(pnsun_);
            // Subtotal columns come first and the cumulative column 1 last: two subtotals give the
            // order 2, 3, 1, and none gives just 1.
            for (int32_t k = 2; k <= S + 2 && !errmes.failed(); ++k) {
                const int32_t column = k == S + 2 ? 1 : k;
                yqpext(debug, NMSTSL > 1, er, kRetained, kRetained, column, modelTables.pass.simulation.mstsol, yqexst, list, table,
                       modelTables.pass.simulation.endsol, modelTables.pass.simulation.pndsol, errmes);
            }
            if (errmes.failed()) break;
            yqface("endint", 'v', NMSTSL, c.automatic, KSINT, c.subintervals, FigureTable{}, figures, yqlowacc, errmes);
            if (!errmes.failed())
                yqcshs("endint", shockUnit_, 0, NMSTSL, KSINT, false, at.completed, at.length, Cplog1Record{}, shocks,
                       r.shockChecks, errmes);
            if (errmes.failed()) break;
            // Without automatic accuracy nobody judges the attempt, so it counts as accepted.
            bool OK = true, stop = false;
            if (c.automatic) {
                AccuracyJudgement j;
                j.log = yqaal;
                j.KSINT = KSINT;
                j.attempts = r.attempts;
                j.criterion = 's';
                j.requiredFigures = c.requiredFigures;
                j.requiredPercent = c.requiredPercent;
                // Takes the counts of this attempt, so it has to follow the yqface call that is
                // handed the same table.
                j.solutionCounts = figures;
                j.minLength = c.minLength;
                j.MINSFL = c.MINSFL;
                j.method = TextView(c.method);
                j.xacOpen = c.xacFile;
                j.xacUnit = xacUnit_;
                j.ensunUnit = ensun_, j.pnsunUnit = pnsun_;
                j.ensunOpen = er.ensunOpen, j.pnsunOpen = er.pnsunOpen;
                j.declaredLength = kRetained;
                j.NSUBTO = S;
                // Nothing else here moves the position in an automatic run: both the next
                // subinterval and a redone one use what this call leaves in at.
                yqacok(debug, yqacokState, j, at, kRetained, {modelTables.pass.simulation.endsol, modelTables.pass.simulation.pndsol}, forced, OK, stop, errmes);
                if (errmes.failed()) break;
            }
            if (multiple) {
                // Stands before the test for a redo, so that a rejected attempt also reaches it,
                // with OK false.
                yqcrmv(c.automatic, OK, stop, KSINT, at.completed, at.length, list, kRetained, mv, errmes);
                if (errmes.failed()) break;
            }
            er.summary.redo = !OK;
            if (!OK) continue;  // redone with the new length
            ++r.subintervals;
            if (c.automatic) {
                // Lengths added in floating point may end just short of 1, hence the tolerance:
                // 0.999996 finishes the run, 0.99999 goes on.
                if (at.completed >= 0.999995f) break;
                ++KSINT;
                continue;
            }
            if (KSINT == c.subintervals) break;
            ++KSINT;
            // Computed afresh from the subinterval number instead of adding lengths, so rounding
            // does not build up: the third of four starts at 0.5. The cast keeps the division from
            // being done in integers.
            at.completed = static_cast<double>(KSINT - 1) / c.subintervals;
            at.end = at.completed + at.length;
        }
        if (!errmes.failed() && multiple) {
            yqwoas(xacUnit_, c.xacFile, NMSTSL, c.automatic, c.subintervals, list, modelTables.pass.simulation.vnfga, cnd_,
                   simulation, errmes);
        }
        if (!errmes.failed() && yqlowacc.low)
            yqface("veryend", 'v', NMSTSL, c.automatic, KSINT, c.subintervals, {}, {}, yqlowacc, errmes);
        if (!errmes.failed() && multiple) yqwmve(list, kRetained, modelTables.pass.simulation.mvsint, errmes);
        if (!errmes.failed() || errmes.warned()) {
            // The closing check also runs after a warning. Its separate status keeps that warning
            // in errmes unless the check itself fails.
            Status own;
            yqcshs("end", shockUnit_, 0, NMSTSL, KSINT, false, at.completed, at.length, Cplog1Record{}, shocks,
                   r.shockChecks, own);
            if (own.failed()) errmes = own;
        }
        r.status = errmes;
        r.endsol.assign(modelTables.pass.simulation.endsol.begin(), modelTables.pass.simulation.endsol.begin() + kRetained);
        if (c.xacFile) {
            // Closed before reading, so that all the text written is in the file.
            unitio::close(xacUnit_, true);
            r.xac = testing_support::readText(file("run.xac"));
        }
        r.aal = testing_support::readText(file("run.aal"));
        r.terminal = output().substr(terminalBefore);
        return r;
    }

    std::vector<float> results_;  // column 1's extrapolated solution of the last subinterval
    int32_t xacComplete_ = 0;

private:
    void allocateArrays(int32_t NMSTSL, int32_t S)
    {
        // Indexed by component, column and multi-step solution. Column 1 is the cumulative result
        // and the subtotals follow, hence S + 1: two subtotals and three solutions give 6 by 3 by
        // 3.
        modelTables.pass.simulation.mstsol.allocate({kRetained, S + 1, NMSTSL});
        modelTables.pass.simulation.lstsol.allocate({kRetained, S + 1});
        for (Vec<float>* v : {&modelTables.pass.simulation.fulsol, &modelTables.pass.simulation.cpmsol, &modelTables.pass.simulation.endsol, &modelTables.pass.simulation.pndsol, &modelTables.pass.simulation.mvmaxc, &modelTables.pass.simulation.mvmeac, &modelTables.pass.simulation.mvmeap}) v->allocate({kRetained});
        modelTables.pass.simulation.mvsint.allocate({kRetained});
        modelTables.pass.closure.exlst.allocate({1});
        modelTables.pass.closure.shlst.allocate({1});
        modelTables.pass.simulation.vnfga.resize(6, kRetained);
        modelTables.pass.simulation.mvxtpc.resize(1, kRetained);
        modelTables.pass.simulation.TBCOL = kRetained;
    }

    void openFiles(const HarnessConfig& c, int32_t NMSTSL)
    {
        // Shock work file: the total shocks of x(food), x(mfg), s after "SHOC".
        shockUnit_ = newFile("run.swk", unitio::Form::Unformatted);
        unitio::writeRecord(shockUnit_, "SHOC", 4);
        std::vector<float> totals = {c.X[0], c.X[1], c.S};
        wr1r1b(shockUnit_, 3, vecView(totals.data(), 3), 1, 3, 8000, "    ", errmes);
        // The XAC selection: x(mfg) only of x, y whole, s none, V whole.
        const int32_t cndUnit = newFile("run.cdk", unitio::Form::Unformatted);
        FText<2> type = "ha";
        zkflwt("wr", cndUnit, type, errmes);
        // One code per listed variable: 1 takes it whole, 0 leaves it out, and 2 takes the
        // components named in list, here the second of x. The length of list must match
        // cnd_.listLength below.
        std::vector<int32_t> perVariable = {1, 2, 0, 1}, list = {2};
        wrptr(cndUnit, "SLXR", "ha", "XAC-retained components", 4, 4, vecView(perVariable.data(), 4), 1, 1,
              vecView(list.data(), 1), errmes);
        // Closed here because later users get the file by name through cnd_, not by unit.
        unitio::close(cndUnit, true);
        cnd_.exists = cnd_.selectionOnFile = true;
        cnd_.name = TextView(file("run.cdk"));
        cnd_.listLength = 1;
        if (c.xacFile) {
            xacUnit_ = newUnit();
            int32_t ok = 0;
            opflpn(xacUnit_, TextView(file("run.xac")), "new", "formatted", ok, errmes);
            EXPECT_EQ(ok, 1);
        }
        if (c.subtotals > 0) {
            ensun_ = newFile("run.en0", unitio::Form::Unformatted);
            // Needed only with subtotals and when there may be more than one subinterval;
            // otherwise its unit stays 0, which run takes as not open.
            if (c.automatic || c.subintervals > 1) pnsun_ = newFile("run.pn0", unitio::Form::Unformatted);
        }
        // An empty log is created even when automatic accuracy is off, because run reads the file
        // at the end in either case.
        testing_support::writeText(file("run.aal"), "");
        yqaal.name = TextView(file("run.aal"));
        yqaal.inUse = c.automatic ? 1 : 0;
        (void)NMSTSL;
        EXPECT_TRUE(errmes.ok()) << errmes.str();
    }

    // One multi-step solution: its passes, each combined into every column.
    void solveMultiStep(int32_t m, int32_t KSINT, const SubintervalPosition& at, double Vbefore, bool multiple)
    {
        const HarnessConfig& c = cfg_;
        const int32_t steps = c.steps[static_cast<std::size_t>(m - 1)];
        const bool gragg = c.method == "gragg";
        // Gragg's method takes one pass more than its step number: 4 steps make 5 passes, against
        // 4 for Euler.
        const int32_t passes = steps + (gragg ? 1 : 0);
        std::vector<int32_t> solutionSteps = c.steps;
        // Shocked components of x, y and s; they add up to the three entries of share.
        std::vector<int32_t> shcomp = {2, 0, 1};
        std::vector<int32_t> noDebug(200, 0);
        int32_t retained = kRetained;
        for (int32_t pass = 1; pass <= passes && !errmes.failed(); ++pass) {
            PassPosition p;
            p.pass = pass;
            p.passCounter = pass + steps * (KSINT - 1);
            p.steps = steps;
            p.subinterval = KSINT;
            p.NS = c.automatic ? 1 : c.subintervals;
            p.solution = m;
            p.solutionSteps = vecView(solutionSteps.data(), static_cast<int64_t>(solutionSteps.size()));
            PassFractions f;
            f.automaticAccuracy = c.automatic;
            f.H = static_cast<float>(at.completed);
            f.I = static_cast<float>(at.length);
            // Refilled with the total shocks on every pass, because yqpshk replaces them in place
            // by this pass's share; reusing the array would divide a share again.
            std::vector<float> share = {c.X[0], c.X[1], c.S};
            yqpshk(p, 3, vecView(shcomp.data(), 3), modelTables.description.zvinc1.cvctp, 3, vecView(share.data(), 3), modelTables.pass.layout.zvinc1.cvcnam,
                   TextView(c.method), f, vecView(noDebug.data(), 200), errmes);
            if (errmes.failed()) return;
            // On the first pass mstsol may still hold the previous attempt's solution, so only
            // later passes add what this solution has built up.
            const double Vnow = Vbefore + (pass > 1 ? modelTables.pass.simulation.mstsol(6, 1, m) : 0.0f);
            // The linearised equations at the current state: y moves by a times the share of x,
            // and V by (1 + V) times the share of s. With V at 0.1 and a share of 0.05, V moves by
            // 0.055.
            const float cumulative[kRetained] = {share[0], share[1], c.a * share[0], c.a * share[1], share[2],
                                                 static_cast<float>((1 + Vnow) * share[2])};
            // Effects of the x shocks alone, so s and V, which depend only on the shock to s, stay
            // at 0.
            const float subtotal[kRetained] = {share[0], share[1], c.a * share[0], c.a * share[1], 0, 0};
            for (int32_t k = 2; k <= c.subtotals + 2 && !errmes.failed(); ++k) {
                const int32_t column = k == c.subtotals + 2 ? 1 : k;
                const float* values = column == 1 ? cumulative : subtotal;
                for (int32_t i = 1; i <= kRetained; ++i) modelTables.pass.simulation.fulsol(i) = values[i - 1];
                yqcbsl(kRetained, retained, modelTables.pass.simulation.mstsol, m, modelTables.pass.simulation.fulsol, modelTables.pass.simulation.lstsol, false, modelTables.pass.simulation.cpmsol,
                       ListedVariables::fromModelTables(modelTables.description, modelTables.pass.layout),
                       TextView(c.method), pass, pass, steps, c.subtotals, column, errmes);
            }
            if (multiple) {
                MovementArrays mv = MovementArrays::fromSimulationArrays(modelTables.pass.simulation);
                // Reads fulsol after the column loop, so it relies on column 1 having been done
                // last; ending on a subtotal would record movements without s and V.
                yqsmv(kRetained, modelTables.pass.simulation.fulsol, mv, at.length, steps, pass, m, KSINT);
            }
        }
    }

    HarnessConfig cfg_;
    int32_t shockUnit_ = 0, xacUnit_ = 0, ensun_ = 0, pnsun_ = 0;
    CndWorkFile cnd_;

protected:
    YqaalRecord yqaal;  // the automatic-accuracy log the judgements carry
};
