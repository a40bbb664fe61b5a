// The Display, Extrapolation Accuracy and work files of the run (openWorkFiles): each
// work file is the Solution file's root followed by its own suffix, or a temporary name
// when the run does no simulation. Writes, in the option records it is handed, open flags
// 5, 6, 8, 9, 11, 14, 19, 20, 25, 28 and 29 of `yqlg1`, the memory sharing of `yqmemwf`
// and the subintervals of `yqpf1`; writes `rdti`, `e2wk`, `yqaal` of the run files'
// records it is handed, `yqmemwfGroups` and the names of `RunFileNames`; reads the
// statements "extrapolation accuracy file" and "display file".
#include <string>
#include <string_view>

#include "command/cmdaccess.h"
#include "command/datafiles.h"
#include "command/runfilecontext.h"
#include "command/runfiles.h"
#include "command/statementtable.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "harray/modelrecords.h"
#include "tables/memory.h"
#include "text/answers.h"

namespace {

using Context = RunFileContext;

// The routine name that the faults and trace lines of these helpers carry, whichever of them
// fails.
constexpr TextView kName = "YQONDF";


// A work file's name: the Solution root, the process number and the suffix, so that runs
// sharing a Solution file's name never meet on a work file; a temporary name without a
// simulation (there is no Solution root then).
void workName(const Context& c, TextView suffix, TextRef name, Status& errmes)
{
    if (c.s.simulation) {
        name = TextView(runWorkName(solutionRoot(c.f), suffix.trimmedStr()));
        return;
    }
    zktmpn(suffix, name, errmes);
}

// Opens a new work file; `failure` when it cannot be.
void openWork(int32_t unit, TextView name, TextView kind, TextView failure, int32_t& open, Status& errmes,
              fault::Kind fault = fault::plain)
{
    // `open` is set only after a successful open, so on a failure the caller's flag keeps the
    // value it had. The caller must have a unit number ready before it comes here.
    int32_t ok = 0;
    opflpn(unit, name, "new", kind, ok, errmes);
    if (failed(kName, errmes)) return;
    if (ok == 0) return fault::fail(kName, failure, errmes, fault);
    open = 1;
}

// Names the file, then opens it under that name. `name` is handed back for callers that keep it in
// a record; the others pass a local and need only the unit and the flag.
void openNamedWork(const Context& c, int32_t unit, TextView suffix, TextRef name, TextView kind, TextView failure,
                   int32_t& open, Status& errmes, fault::Kind fault = fault::plain)
{
    workName(c, suffix, name, errmes);
    if (failed(kName, errmes)) return;
    openWork(unit, name, kind, failure, open, errmes, fault);
}

std::string stepText(int32_t steps) { return std::to_string(steps); }

// Decides from the statement or the terminal whether the file is wanted, opens it and writes its
// heading. Flag 11 is cleared first and set only once the file is open, so every early return
// leaves it at 0.
void extrapolationAccuracyFile(Context& c, Status& errmes)
{
    const RunFileSettings& s = c.s;
    c.options.yqlg1(11) = 0;
    const bool wanted = s.extrapolate || s.debugPartialResults;
    // With a Command file the statement is still read when the file would be of no use, so that a
    // request for it can be answered with a message. At the terminal the question is simply not
    // asked.
    if (!wanted && !c.commandFile) return;
    constexpr std::string_view keyword = statementKeyword(statementNamed("extrapolation accuracy file"));
    char choice = choiceStart("extrapolation accuracy file");
    if (c.commandFile) {
        int32_t found = 0;
        cmpsoc(TextView(std::string(keyword) + " ="), 5, "yn", found, choice, c.cm, errmes);
        // A run of one solution has no extrapolation to judge: the request is said and passed over.
        if (!wanted && !errmes.failed() && choice == 'y') {
            zkto1("\\n Ignoring request to write Extrapolation Accuracy file since %t.\\n",
                  "are not extrapolating", 0, errmes);
            choice = 'n';
        }
    } else {
        zkto("\\n Do you want an Extrapolation Accuracy file?  [y/N]  ", errmes);
        FText<1> reply;
        if (!errmes.failed()) ansck(reply, " yn", errmes);
        choice = reply[0] == 'y' ? 'y' : 'n';
    }
    // Covers both a failure above and a plain "no"; from here on the file is wanted.
    if (failed(kName, errmes) || choice != 'y') return;
    c.f.xac = TextView(solutionRoot(c.f) + ".xac");
    const int32_t unit = c.runFiles.yqun1(unitword::SLXUN);
    int32_t ok = 0;
    opflpn(unit, c.f.xac, "new", "formatted", ok, errmes);
    if (failed(kName, errmes)) return;
    // A request in the Command file that cannot be met ends the run. At the terminal the run goes
    // on without the file, flag 11 staying 0.
    if (ok == 0) {
        if (c.commandFile) return fault::fail(kName, "E-Could not open XAC file", errmes, fault::plain);
        zkto(" (Not creating an Extrapolation Accuracy file)", errmes);
        failed(kName, errmes);
        return;
    }
    c.options.yqlg1(11) = 1;
    // The heading depends on the kind of run. At least one of `extrapolate` and
    // `debugPartialResults` is set here, because a run with neither has had its choice turned to
    // 'n' or has returned.
    if (s.extrapolate) {
        zktog("f", unit, " Results shown in the extrapolation part of this file are", "\\x", "\\x", " ", " ", " ", 0, 0,
              0.0f, 0.0f, errmes);
        std::string line = " ";
        // Steps 2, 4 and 6 give "2-step,  4-step,  6-step  and extrapolated results."; the first
        // entry takes a blank in place of the comma.
        for (int32_t k = 0; k < s.solutions; ++k) {
            line += (k == 0 ? " " : ",  ") + stepText(s.steps[static_cast<std::size_t>(k)]) + "-step";
        }
        line += "  and extrapolated results.";
        if (!errmes.failed()) zktow("f", unit, "a", line, errmes);
    }
    // Without extrapolation the text names one step count, steps[0]; with it the step counts are
    // already listed in the line above.
    if (!errmes.failed() && s.debugPartialResults) {
        if (s.extrapolate) zktow("f", unit, "a", " (Partial results from each step are also shown here.)", errmes);
        else
            zktow("f", unit, "a", " (Partial results from each of the " + stepText(s.steps[0]) + " steps are shown here.)",
                  errmes);
    }
    if (!errmes.failed()) zkiefn(unit, unit, "This Extrapolation Accuracy file is", errmes);
    if (!errmes.failed()) wrcref(unit, s.identification, "print", errmes);
    if (!errmes.failed()) zkiefn(0, unit, "Extrapolation Accuracy file is", errmes);
    failed(kName, errmes);
}

// Finds the Display file's name from the first source that has one: the "display file" statement,
// then the Command file's root with ".dis", so that root "run1" gives "run1.dis". With neither,
// the user is told both remedies and the run ends.
void displayName(Context& c, Status& errmes)
{
    FText<512>& name = c.f.display;
    int32_t found = 0, ivalue = 0;
    float rvalue = 0.0f;
    cmpsc(keywordNamed("display file"), 'c', found, name, ivalue, rvalue, c.cm, errmes);
    if (failed(kName, errmes)) return;
    // The name from the statement passes through zkomq and then zkreps, which is told the Command
    // file's root and whether there is one.
    if (found != 0) {
        zkomq(name, errmes);
        if (!errmes.failed()) zkreps("cmf", c.cmrootExists ? 1 : 0, c.cmroot, name, errmes);
        failed(kName, errmes);
        return;
    }
    if (c.cmrootExists) {
        name = TextView(c.cmroot.trimmedStr() + ".dis");
        return;
    }
    // The fourth text is not a line of its own: it fills the %s at the end of the third, so it
    // must stay in that place.
    zktog("t", 0, "\\n \\%\\% Display file name has not been specified.", "\\n (Put a statement of the form",
          "\\n  \"display file = <file_name> ;\"\\n%s", " in your Command file.)", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    if (!errmes.failed())
        zkto2("(Alternatively, change Command file name suffix to \".CMF\".",
              "\\n Then Display file will be given same root name as %s.)", "the Command file", " ", 0, 0, errmes);
    if (failed(kName, errmes)) return;
    fault::fail(kName, "E-Display file name not specified", errmes, fault::plain);
}

// Opens the Display file when the run has displays and does not reuse the BCV file; otherwise
// flags 5 and 19 are left as they were. The flags are set after the open succeeds and before the
// heading is written.
void displayFile(Context& c, Status& errmes)
{
    if (!c.s.hasDisplays || c.f.reuseBcv) return;
    const int32_t unit = c.runFiles.yqun1(unitword::DSPUN);
    // The same width is given to the open and, below, to the unit table, so the two must not drift
    // apart.
    const int32_t width = c.options.yqdspi.width;
    int32_t ok = 0;
    int32_t used = 0;
    // With a Command file the name is settled first and the file opened under it; at the terminal
    // opsfl both asks for the name and opens the file, filling `f.display`.
    if (c.commandFile) {
        displayName(c, errmes);
        if (errmes.failed()) return;
        opsfpn(unit, c.f.display, "new", "formatted", width, used, ok, errmes);
        if (!errmes.failed() && ok != 0) zkiefn(0, unit, "Display file is", errmes);
    } else {
        zkto1(" Name of the Display file \\n%s", " ------------------------", 0, errmes);
        int32_t length = 0;
        if (!errmes.failed())
            opsfl(unit, false, " ", "new", "formatted", false, " ", false, " ", width, used, c.f.display, length,
                  !c.recovery, ok, errmes);
    }
    if (failed(kName, errmes)) return;
    // A Display file that does not open ends the run in both cases, even at the terminal, where
    // the Extrapolation Accuracy file would be given up instead.
    if (ok == 0) return fault::fail(kName, "E-Display file not opened", errmes, fault::plain);
    c.options.yqlg1(5) = 1;
    c.options.yqlg1(19) = 1;
    zkiefn(unit, unit, "This Display file is", errmes);
    if (!errmes.failed()) wrcref(unit, c.s.identification, "print", errmes);
    // zkunit takes its unit by reference, since for "new" it hands a number back, so the constant
    // unit needs a copy.
    int32_t u = unit;
    // The width code stops at three digits: a width of 80 gives "w80", one of 1200 gives "w999".
    if (!errmes.failed()) zkunit(TextView("w" + std::to_string(std::min(width, 999))), u, errmes);
    if (!errmes.failed()) zkfnrp("display file", unit, errmes);
    if (failed(kName, errmes)) return;
    // Counted after zkfnrp has gone through, so a file whose report failed is not in the total.
    ++c.runFiles.reportedFiles;
}

// Opens the files the data reading and the equations need. The RDT file is opened in every run;
// the others depend on assertions, the method, the subintervals and the equations. The first
// failure returns at once, leaving the files opened before it with their flags set.
void dataReadAndWorkFiles(Context& c, Status& errmes)
{
    const Yqun1Record& yqun1 = c.runFiles.yqun1;
    RdtiRecord& rdti = c.runFiles.rdti;
    E2wkRecord& e2wk = c.runFiles.e2wk;
    const RunFileSettings& s = c.s;
    RunFileNames& f = c.f;
    workName(c, ".rdt", f.rdt, errmes);
    if (failed(kName, errmes)) return;
    // The RDT file's unit and open flag live in `rdti`, not in the flags of `yqlg1`.
    openWork(rdti.unit, f.rdt, "header", "E-Unable to open RDT file", rdti.open, errmes);
    if (errmes.failed()) return;
    if (s.hasAssertions) {
        // An output the user keeps: named from the Solution file, not from the work file.
        FText<512> base = f.rdt;
        // Without a simulation there is no Solution root, so the base comes from the temporary RDT
        // name after zkomsf has been given its ".rdt" suffix.
        if (s.simulation) base = TextView(solutionRoot(c.f));
        else zkomsf(base, ".rdt", errmes);
        if (failed(kName, errmes)) return;
        // The base is cut to 496 characters, leaving 16 of the 512 for what assertFailName adds.
        f.assertFail = TextView(assertFailName(base.sub(1, 496).trimmedStr()));
        // The unit's description is a six-character label, the length used for the labels below as
        // well.
        FText<6> description = "ASFLUN";
        zkuni2("new", f.assertFailUnit, description, errmes);
        if (failed(kName, errmes)) return;
        openWork(f.assertFailUnit, f.assertFail, "header", "E-Unable to open Assert Fail file", f.assertFailOpen, errmes);
        if (errmes.failed()) return;
    }
    // The DWK file is for these two methods only.
    if (sameText(s.method, "gragg") || sameText(s.method, "midpt")) {
        workName(c, ".dwk", f.dataWork, errmes);
        if (failed(kName, errmes)) return;
        int32_t ok = 0;
        // This file needs a record length, so it goes through opdpfn instead of openWork, and its
        // result and flag 6 have to be handled here by hand.
        opdpfn(yqun1(unitword::DWKUN), f.dataWork, "new", "unformatted", 0, 0, f.directRecordLength, ok, errmes);
        if (failed(kName, errmes)) return;
        if (ok == 0) return fault::fail(kName, "E-Unable to open DWK file", errmes, fault::plain);
        c.options.yqlg1(6) = 1;
    }
    // `f.subintervals` still holds the number asked for at this point; checksAndSubtotalFiles may
    // bring it down to 1 afterwards.
    if (f.subintervals > 1 || s.automaticAccuracy || s.newtonErrorsEachSubinterval) {
        FText<512> name;
        openNamedWork(c, yqun1(unitword::IWKUN), ".iwk", name, "header", "E-Unable to open IWK file", c.options.yqlg1(9), errmes);
        if (errmes.failed()) return;
    }
    // What follows serves the forming of the equations, so a run that does not form them needs
    // neither the EWK nor the E2K file.
    if (!s.formsEquations) return;
    if (s.lowMemorySCS || (s.automaticAccuracy && !s.debugKeepEquationsWork)) {
        // A simulation has already been given its ".ewk" name by openWorkFiles; a blank name means
        // there was none, and a temporary one is made.
        if (isBlank(f.equationsWork)) {
            zktmpn(".ewk", f.equationsWork, errmes);
            if (failed(kName, errmes)) return;
        }
        // Failing to open this file, or the E2K file below, is reported as an internal fault,
        // unlike the plain faults of the files above.
        openWork(yqun1(unitword::EWKUN), f.equationsWork, "unformatted", "E-EWK file not opened", c.options.yqlg1(8), errmes,
                 fault::internal);
        if (errmes.failed()) return;
    }
    if (e2wk.use != 0) {
        FText<512> name;
        // This name is built from the Command file's stem, not the Solution root. `stem` is filled
        // by the call in the condition, so it may be used only in this branch; a missing root or a
        // refused stem leads to the temporary name.
        if (std::string stem; c.cmrootExists && commandFileWorkStem(stem)) name = TextView(runWorkName(stem, ".e2k"));
        else zktmpn(".e2k", name, errmes);
        if (failed(kName, errmes)) return;
        openWork(e2wk.unit, name, "unformatted", "E-E2K file not opened", e2wk.open, errmes, fault::internal);
    }
}

// Settles the final number of subintervals, refuses an SVI file together with reused files, and
// opens the subtotal work files. The later checks and the memory sharing read `f.subintervals`, so
// this has to run before them.
void checksAndSubtotalFiles(Context& c, Status& errmes)
{
    const Yqun1Record& yqun1 = c.runFiles.yqun1;
    const RunFileSettings& s = c.s;
    RunFileNames& f = c.f;
    c.options.yqlg1(20) = f.reuseBcv ? 1 : 0;
    // Several subintervals are kept only when extrapolating or with the method "path": 5
    // subintervals with a single Euler solution become 1. This must come before the copy into
    // NSUBIN, which would otherwise keep the old number.
    if (!s.extrapolate && !sameText(s.method, "path")) f.subintervals = 1;
    c.options.yqpf1.NSUBIN = f.subintervals;
    if (f.reuseBcv && s.sviRequested) {
        zkto1("\\n \\%\\% Writing SVI file is not allowed when %s.", "using existing Equations/BCV files", 0, errmes);
        if (failed(kName, errmes)) return;
        return fault::fail(kName, "E-WRSVI,USOEBC incompatible", errmes, fault::plain);
    }
    if (s.subtotals <= 0) return;
    FText<512> name;
    // The PN file is needed only when there can be more than one subinterval, the EN file below
    // for any subtotals at all. Both share `name`, as only their units and flags are used later.
    if (s.automaticAccuracy || f.subintervals > 1) {
        openNamedWork(c, yqun1(unitword::PNSUN), ".pn0", name, "unformatted", "E-Unable to open PN work file", c.options.yqlg1(28),
                      errmes);
        if (errmes.failed()) return;
    }
    openNamedWork(c, yqun1(unitword::ENSUN), ".en0", name, "unformatted", "E-Unable to open EN work file", c.options.yqlg1(29),
                  errmes);
}

// Creates the log of automatic accuracy as an empty file, closes it and gives its unit back,
// leaving its name in `yqaal` for whoever writes to it. Without automatic accuracy or a
// simulation, `inUse` is 0 and the name is blank.
void automaticAccuracyLog(Context& c, Status& errmes)
{
    YqaalRecord& yqaal = c.runFiles.yqaal;
    yqaal.inUse = 0;
    yqaal.name.blank();
    if (!c.s.automaticAccuracy || !c.s.simulation) return;
    // Works on a copy, since zkomsf changes the name it is given and the Solution file's own name
    // must stay whole.
    FText<512> name = c.f.solution;
    zkomsf(name, ".sl4", errmes);
    if (failed(kName, errmes)) return;
    yqaal.inUse = 1;
    yqaal.name = TextView(name.trimmedStr() + ".aal");
    int32_t unit = 0;
    FText<6> description = "AA1UN ";
    zkuni2("new", unit, description, errmes);
    if (failed(kName, errmes)) return;
    // No option flag belongs to this file, which is closed again at once, so the flag openWork
    // sets is dropped.
    int32_t open = 0;
    openWork(unit, yqaal.name, "formatted", "E-Could not open AAL file", open, errmes);
    if (errmes.failed()) return;
    // Closed with "keep", because the file must outlast its unit; the unit goes back to the table
    // only after the close.
    clseq(unit, "keep", errmes);
    if (!errmes.failed()) zkunit("end", unit, errmes);
    failed(kName, errmes);
}

// Lets a run without the accurate run pass in one case only: Euler, one solution, one subinterval
// and no automatic accuracy. So "steps = 4" with Euler passes, while "steps = 2 4 6" makes three
// solutions and is refused.
void complementarityCheck(const Context& c, Status& errmes)
{
    if (c.options.cplog7.on == 0) return;
    // `f.subintervals` is compared here, not the number in the settings, so a number that was
    // reduced to 1 is accepted.
    if (!c.s.automaticAccuracy && c.f.subintervals == 1 && c.s.solutions == 1 && sameText(c.s.method, "euler")) return;
    // Why, and what to write, before the system's lines.
    zkto2("\\n \\%\\% Without the accurate run, the one Euler solution of the approximate run",
          "\\n is the result: solve with \"method = euler ;\" and one number of steps"
          "\\n (as \"steps = 4 ;\") in one subinterval without automatic accuracy,\\n%t",
          "  or drop \"complementarity do_acc_run = no ;\".", " ", 0, 0, errmes);
    if (failed(kName, errmes)) return;
    // The values fill the %t of the lines in turn, so the text reads: only allowed / if are doing
    // single multi-step Euler solve over one / subinterval without automatic accuracy. Moving one
    // string breaks the sentence.
    zktog("t", 0, "\\n \"complementarity do_acc_run = no ;\" is only allowed\\n%t",
          "\\n  subinterval without automatic accuracy. Since this\\n%t", "\\n [See section 16.5.6 of ZKD-3.]\\n",
          "  if are doing single multi-step Euler solve over one", "  not the case here, will not continue.", " ", 0, 0,
          0.0f, 0.0f, errmes);
    if (failed(kName, errmes)) return;
    fault::fail(kName, "E-Problem setting up not to do accurate run", errmes, fault::plain);
}

// Subtotals to be calculated on the accurate run need one: without it they would be lost.
void accurateSubtotalsCheck(const Context& c, Status& errmes)
{
    // All four conditions must hold for a refusal: no accurate run, subtotals not switched to the
    // approximate run, complementarities present, and at least one subtotal.
    if (c.options.cplog7.on == 0 || c.options.cplog8.on != 0 || !c.s.hasComplementarities || c.s.subtotals <= 0) return;
    zkto("\\n \\%\\% Subtotals are to be calculated on the accurate complementarity run, but"
         "\\n  \"complementarity do_acc_run = no ;\" means there is none.", errmes);
    if (!errmes.failed())
        zkto("\\n  [Add \"complementarity subtotals = approximate ;\"\\n   or drop the subtotal statements.]\\n", errmes);
    if (failed(kName, errmes)) return;
    fault::fail(kName, "E-Subtotals on accurate run without accurate run", errmes, fault::plain);
}

// Checks that sharing fits the run, spreads the one request over the five groups, and opens a work
// file for each group still on. The group words are set afresh on each call, so nothing of an
// earlier setting survives.
void memorySharing(Context& c, YqmemwfGroupsRecord& yqmemwfGroups, Status& errmes)
{
    const RunFileSettings& s = c.s;
    // Taken before the words can be cleared below, so it tells what was asked for, not what is
    // left.
    const bool anyShare = c.options.yqmemwf.shareMemory != 0 || c.options.yqmemwf.shareCoefficients != 0;
    if (!c.f.writeEquations && !s.simulation) {
        if (anyShare) {
            zkto1("\\n [Memory sharing not relevant since not doing %t.]", "simulation or saving Equations file", 0, errmes);
            if (failed(kName, errmes)) return;
        }
        c.options.yqmemwf.shareMemory = 0;
        // Only `shareMemory` clashes with doing both jobs in one run; sharing coefficients alone
        // passes this test.
        c.options.yqmemwf.shareCoefficients = 0;
    } else if (c.options.yqmemwf.shareMemory != 0 && s.simulation && c.f.writeEquations) {
        zkto2("\\n \\%\\% When sharing memory, cannot save an %t", "\\n  and do a simulation on the same run. \\n %t.",
              "Equations file", "Please choose one or the other", 0, 0, errmes);
        if (failed(kName, errmes)) return;
        return fault::fail(kName, "E-Sharing memory. Do sim or save Eq file (not both)", errmes, fault::plain);
    }
    // The words are looked at again because the first branch may have cleared them: a run that
    // neither simulates nor saves equations has dropped its sharing, and reused files are then no
    // conflict.
    if (anyShare && c.f.reuseBcv && (c.options.yqmemwf.shareMemory != 0 || c.options.yqmemwf.shareCoefficients != 0)) {
        zkto1("\\n \\%\\% Cannot share memory when use %t.", "existing Eq and BCV files", 0, errmes);
        if (failed(kName, errmes)) return;
        return fault::fail(kName, "E-Sharing memory not compatible with old EQ,BCV files", errmes, fault::plain);
    }
    const int32_t share = c.options.yqmemwf.shareMemory;
    for (MemoryShareGroup g : {kMV, kSOL1, kMSTSOL, kSIMWK}) yqmemwfGroups[g].on = share;
    c.options.yqmemwf.furtherFirst = share;
    c.options.yqmemwf.furtherSecond = share;
    // Group FGA starts from its own rule, being on only in a simulation, and is therefore not in
    // the loops over the other four.
    yqmemwfGroups[kFGA].on = s.simulation ? share : 0;
    // With one subinterval and no automatic accuracy the FGA and MV groups are switched off again.
    // Sharing in such a simulation leaves SOL1, MSTSOL and SIMWK on, so three files are opened:
    // ".s1k", ".msk" and ".smk".
    if (!s.automaticAccuracy && c.f.subintervals < 2) yqmemwfGroups[kFGA].on = yqmemwfGroups[kMV].on = 0;
    c.options.yqmemwf.dumpName.blank();
    // Without a simulation no group stays on, whatever was asked, and the dump name stays blank.
    // This must follow the loop that copies `share`, which would switch the groups on again.
    if (!s.simulation) {
        for (MemoryShareGroup g : {kMV, kSOL1, kMSTSOL, kSIMWK}) yqmemwfGroups[g].on = 0;
    } else {
        c.options.yqmemwf.dumpName = c.f.cdk;
    }
    struct Group {
        MemoryShareGroup group;
        const char* description;
        const char* suffix;
        const char* failure;
    };
    // Each row ties a group to its unit label, file suffix and failure text. The lengths 6 and 4
    // are passed by hand below, so a new label needs six characters, padded with a blank like
    // "SIMWK ", and a new suffix four.
    for (const Group& g : {Group{kFGA, "FGAWUN", ".fak", "E-Unable to open FGA work file"},
                           Group{kMV, "MVWKUN", ".mvk", "E-Unable to open MV work file"},
                           Group{kSOL1, "SL1WKU", ".s1k", "E-Unable to open SOL1 work file"},
                           Group{kMSTSOL, "MSTSLK", ".msk", "E-Unable to open MSTSOL work file"},
                           Group{kSIMWK, "SIMWK ", ".smk", "E-Unable to open Simulation work file"}}) {
        ShareGroupWords& w = yqmemwfGroups[g.group];
        // A group that is off gets no unit and no file, and its other words are left untouched.
        if (w.on == 0) continue;
        FText<6> description = TextView(g.description, 6);
        zkuni2("new", w.unit, description, errmes);
        if (failed(kName, errmes)) return;
        openNamedWork(c, w.unit, TextView(g.suffix, 4), w.name, "unformatted", TextView(std::string_view(g.failure)), w.opened, errmes);
        if (errmes.failed()) return;
    }
}

// The unit and the open flag are cleared first, so that a run without complementarities or without
// a simulation shows 0 in both and not old values.
void currentStepSubtotals(Context& c, Status& errmes)
{
    c.f.cssUnit = 0;
    c.f.cssOpen = 0;
    if (!c.s.hasComplementarities || !c.s.simulation) return;
    FText<6> description = "CSTSUN";
    zkuni2("new", c.f.cssUnit, description, errmes);
    if (failed(kName, errmes)) return;
    openNamedWork(c, c.f.cssUnit, ".css", c.f.css, "unformatted", "E-Unable to open Current Step Subtotals work file",
                  c.f.cssOpen, errmes);
}

}  // namespace

// Opens the files in a fixed order: the simulation's own, the Display file, the data and equations
// files, then the checks and the files that depend on them. Each stage runs only if the one before
// it went well; a failure leaves the files already opened to the caller.
void openWorkFiles(const RunFileSettings& s, RunFileNames& f, OptionRecords& options, ZkcmRecord& cm,
                   YqmemwfGroupsRecord& sharing, RunFileRecords& runFiles, Status& errmes)
{
    const Yqun1Record& yqun1 = runFiles.yqun1;
    Context c(s, f, options, cm, runFiles);
    c.start(errmes);
    if (failed(kName, errmes)) return;
    // A working copy is kept in `f`, because the settings are constant and the number may be
    // reduced further on.
    f.subintervals = s.subintervals;
    if (s.simulation) {
        FText<512> name;
        // These two names are only made here. The EWK file is opened later, if the equations need
        // it. In a simulation workName builds the name without touching errmes, so no check is
        // needed between the calls.
        workName(c, ".ewk", f.equationsWork, errmes);
        workName(c, ".uwk", f.updateWork, errmes);
        extrapolationAccuracyFile(c, errmes);
        if (errmes.failed()) return;
        // zksefo is off just while work files are opened. It is switched back on before errmes is
        // looked at, so an early return cannot leave it off; the same holds for the second pair
        // below.
        zksefo(false);
        openNamedWork(c, yqun1(unitword::SWKUN), ".swk", f.shockWork, "unformatted", "E-Unable to open SWK file",
                      options.yqlg1(14), errmes);
        if (!errmes.failed())
            openNamedWork(c, yqun1(unitword::PWKUN), ".pwk", name, "unformatted", "E-Unable to open PWK file",
                          options.yqlg1(25), errmes);
        zksefo(true);
        if (errmes.failed()) return;
    }
    displayFile(c, errmes);
    if (errmes.failed()) return;
    zksefo(false);
    dataReadAndWorkFiles(c, errmes);
    zksefo(true);
    if (errmes.failed()) return;
    // Goes first among the checks, since complementarityCheck and memorySharing rely on the number
    // of subintervals it settles.
    checksAndSubtotalFiles(c, errmes);
    if (!errmes.failed()) automaticAccuracyLog(c, errmes);
    if (!errmes.failed()) complementarityCheck(c, errmes);
    if (!errmes.failed()) accurateSubtotalsCheck(c, errmes);
    if (!errmes.failed()) memorySharing(c, sharing, errmes);
    if (!errmes.failed()) currentStepSubtotals(c, errmes);
}
