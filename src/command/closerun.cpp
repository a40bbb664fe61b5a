// Closing the run's files that are not data files at the end of a run (yqcmf): what is
// complete is kept and reported, work files and incomplete new files are deleted (and said
// to be once they are gone), and the Report file receives the simulation's summary. Reads
// and clears the open flags `yqlg1` of the option records it is handed with the units of
// `yqun1`, `rdti`, `e2wk`, `yqslc1` of the run files' records it is handed, the
// memory-sharing records and the names of `RunFileNames`; reads `yqpf1` (SHDONE, reuse) of
// the option records, `yqaal` and the Command file's name.
#include <filesystem>
#include <string>

#include "command/planrunfiles.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/modelrecords.h"
#include "tables/memory.h"

namespace {

constexpr TextView kName = "YQCMF";

struct Closing {
    Status& errmes;
    bool errorSeen;
    TextView work;  // "delete", or "keep" with debug switch 124
    bool incompleteExpected;  // the stages that complete files were not run
    OptionRecords& options;   // the open flags and the run counters
    RunFileRecords& runFiles;  // the units and the open flags of the files beside

    // A close that fails only marks the error; the next file is tried all the same.
    void close(int32_t unit, TextView status, bool viaClfile = false)
    {
        Status own;
        if (sameText(status, "delete") && refuseToDestroyInput(unit, false, kName, own)) {
            errmes = own;
            errorSeen = true;
            return;
        }
        if (viaClfile) clfile(unit, status, own);
        else clseq(unit, status, own);
        if (own.failed()) {
            errorSeen = true;
            errmes = own;
        }
    }
    // An output its writer completed: kept, and marked complete (keepComplete).
    void closeComplete(int32_t& flag, int32_t unit, Closer closer = clseq)
    {
        if (flag == 0) return;
        Status own;
        keepComplete(unit, closer, own);
        if (own.failed()) {
            errorSeen = true;
            errmes = own;
        }
        flag = 0;
    }
    // A blank status: the file was closed already, only the flag is cleared.
    void closeFlag(int32_t& flag, int32_t unit, TextView status, bool viaClfile = false)
    {
        if (flag == 0) return;
        if (!isBlank(status)) close(unit, status, viaClfile);
        flag = 0;
    }
    void line(int32_t unit, TextView text)
    {
        Status own;
        zkiefn(0, unit, text, own);
    }
    void plain(TextView text) { zktowe("t", 0, "x", text); }
    // Deletes an incomplete file and says so, once it is gone: the file under its temporary
    // name, as an earlier file of its own name stays.
    void deleteIncomplete(int32_t& flag, int32_t unit, TextView what)
    {
        const std::string name = unitio::diskName(unitio::connectedName(unit));
        closeFlag(flag, unit, "delete");
        reportDeleted(name, what);
    }
    // An output still open that its writer has not completed goes; after an error, said so.
    void closeUnfinished(int32_t& flag, int32_t unit, TextView what)
    {
        if (!unitio::isConnected(unit)) return closeFlag(flag, unit, TextView());
        if (errorSeen) return deleteIncomplete(flag, unit, what);
        closeFlag(flag, unit, "delete");
    }
    void reportDeleted(const std::string& name, TextView what)
    {
        if (!name.empty() && !unitio::fileExists(name))
            plain("(Incomplete new " + what.str() + " file has been deleted.)");
    }
    // A failed internal check: the notice, the trace line, and the closing goes on.
    void check(TextView text)
    {
        fault::fail(kName, text, errmes, fault::internal);
        errorSeen = true;
    }
};

void reportSummary(const RunEndSettings& s)
{
    bool open = false;
    int32_t unit = 0;
    Status own;
    zkrpt(open, unit, own);
    if (!open || own.failed()) return;
    const auto yesNo = [](bool b) { return std::string(b ? "yes" : "no"); };
    std::vector<std::string> lines = {"Cumulative solutions = yes", "Individual solutions = no",
                                      "Subtotal solutions = " + yesNo(s.subtotals > 0),
                                      "Levels solutions = " + yesNo(s.levelsResults), "Levels STLV = yes",
                                      "Number multistep solutions = " + std::to_string(s.solutions)};
    for (int32_t k = 1; k <= s.solutions && k <= 3; ++k)
        lines.push_back("Solution steps " + std::to_string(k) + " = " + std::to_string(s.steps[static_cast<std::size_t>(k - 1)]));
    lines.push_back("Number subintervals = " + std::to_string(s.subintervals));
    lines.push_back("Solution method = " + s.method.trimmedStr());
    lines.push_back("Automatic accuracy = " + yesNo(s.automaticAccuracy));
    lines.push_back("Number complementarities = " + std::to_string(s.complementarities));
    for (const std::string& l : lines) zktowe("f", unit, "a", l);
}

void equationsFile(Closing& c, const RunEndSettings& s)
{
    if (c.options.yqlg1(7) == 0) return;
    const int32_t unit = c.runFiles.yqun1(unitword::EQSUN);
    if (c.options.yqpf1.USOEBC != 0) {
        c.closeFlag(c.options.yqlg1(7), unit, "keep");
    } else if (c.options.yqlg1(20) != 0) {
        if (s.debugEquations < 0) return;  // left open and untouched
        c.line(unit, s.debugEquations == 0 ? TextView("New Equations file is") : TextView("Deleted new Equations file"));
        if (s.debugEquations == 0) c.closeComplete(c.options.yqlg1(7), unit);
        else c.closeFlag(c.options.yqlg1(7), unit, "delete");
    } else {
        if (!c.errorSeen && !c.incompleteExpected) c.check("E-EQS should be kept");
        c.deleteIncomplete(c.options.yqlg1(7), unit, "Equations");
    }
}

void bcvFile(Closing& c, const RunFileNames& f)
{
    if (c.options.yqlg1(3) == 0) return;
    const int32_t unit = c.runFiles.yqun1(unitword::BCVUN);
    if (c.options.yqpf1.USOEBC != 0) return c.closeFlag(c.options.yqlg1(3), unit, "keep");
    if (c.options.yqlg1(18) != 0) {
        c.line(unit, f.bcvByDefault ? TextView("Deleted new Base Coefficient Values file")
                                    : TextView("New Base Coefficient Values file is"));
        if (f.bcvByDefault) return c.closeFlag(c.options.yqlg1(3), unit, "delete");
        return c.closeComplete(c.options.yqlg1(3), unit);
    }
    c.deleteIncomplete(c.options.yqlg1(3), unit, "BCV");
}

// A file whose close failed goes, whether or not its unit is still connected.
void removeIncomplete(Closing& c, int32_t unit, const std::string& name, TextView what)
{
    if (unitio::isConnected(unit)) {
        Status own;
        clfile(unit, "delete", own);
    }
    if (unitio::fileExists(name) && createdByThisRun(name)) unitio::removeFile(name);
    c.reportDeleted(name, what);
}

void solutionFile(Closing& c, const RunEndSettings& s, const RunFileNames& f)
{
    if (c.options.yqlg1(10) == 0 || (!s.simulation && !s.finalUpdates)) return;
    const int32_t unit = c.runFiles.yqun1(unitword::SLNUN);
    if (c.options.yqpf1.SHDONE != 0) return c.closeFlag(c.options.yqlg1(10), unit, "delete");
    if (c.options.yqlg1(21) != 0) {
        c.line(unit, "Solution file is");
        Status own;
        zkfnrp("Solution file", unit, own);
        reportSummary(s);
        if (sameText(f.solutionWriteType, "ha")) {
            const std::string name = unitio::connectedName(unit);
            keepComplete(unit, clnwhf, own);
            if (own.failed()) {
                c.errorSeen = true;
                c.errmes = own;
                // Its last records could not be written (a full disk): the file is incomplete.
                removeIncomplete(c, unit, name, "Solution");
            }
            c.options.yqlg1(10) = 0;
            return;
        }
        return c.closeComplete(c.options.yqlg1(10), unit);
    }
    if (c.errorSeen) return c.deleteIncomplete(c.options.yqlg1(10), unit, "Solution");
    if (c.incompleteExpected) return c.closeFlag(c.options.yqlg1(10), unit, "delete");
    c.check("E-SLN should be kept");
}

void extrapolationAccuracyFile(Closing& c)
{
    if (c.options.yqlg1(11) == 0) return;
    const int32_t unit = c.runFiles.yqun1(unitword::SLXUN);
    if (c.options.yqlg1(22) != 0) {
        c.line(unit, "Extrapolation accuracy file is");
        Status own;
        zkfnrp("XAC file", unit, own);
        return c.closeComplete(c.options.yqlg1(11), unit);
    }
    if (c.options.yqpf1.SHDONE == 0 && !c.errorSeen && !c.incompleteExpected) c.check("E-SLX should be kept");
    if (c.errorSeen) return c.deleteIncomplete(c.options.yqlg1(11), unit, "XAC");
    c.closeFlag(c.options.yqlg1(11), unit, "delete");
}

// The automatic-accuracy log receives a line for each accepted subinterval: one still empty
// tells nothing, and goes.
void automaticAccuracyLog(Closing& c)
{
    if (c.runFiles.yqaal.inUse == 0) return;
    const std::string name = c.runFiles.yqaal.name.trimmedStr();
    std::error_code ec;
    if (std::filesystem::file_size(unitio::diskName(name), ec) != 0 || ec || !createdByThisRun(name)) return;
    unitio::removeFile(name);
    c.reportDeleted(name, "automatic-accuracy log");
}

void memorySharingFiles(Closing& c, RunFileNames& f, YqmemwfGroupsRecord& yqmemwfGroups)
{
    for (MemoryShareGroup g : {kFGA, kMV, kSOL1, kMSTSOL}) {
        ShareGroupWords& w = yqmemwfGroups[g];
        if (w.on != 0 && w.opened != 0) c.closeFlag(w.opened, w.unit, c.work);
    }
    // The CND Work file (the coefficient dump file), named whenever a simulation is done; it
    // goes through the folder the run holds, where it was made, wherever that folder is now.
    // (kept with debug switch 124).
    if (!isBlank(f.cdk) && sameText(c.work, "delete")) unitio::removeMadeFile(f.cdk.trimmedStr());
    ShareGroupWords& sim = yqmemwfGroups[kSIMWK];
    if (sim.on != 0 && sim.opened != 0) c.closeFlag(sim.opened, sim.unit, c.work);
}

void inputReport(const Closing& c)
{
    bool commandFile = false;
    Status own;
    zkcmdf(commandFile, own);
    if (!commandFile) return;
    if (!c.errorSeen) {
        zkto1("\\n (Inputs have been taken from the Command file\\b '%t')", zkcmdl.cmfName.trimmed(), 0, own);
        return;
    }
    zktowe("t", 0, "x", "");
    zktowe("t", 0, "x", "Inputs have been taken from the Command file");
    zktowe("t", 0, "x", zkcmdl.cmfName.trimmed());
}

// The Display file is complete once the passes that display are done (an error after them,
// such as too low an accuracy, keeps it); a run stopped before then deletes it, and the
// earlier file of its name stays as it was.
void displayFile(Closing& c, const RunEndSettings& s)
{
    const int32_t unit = c.runFiles.yqun1(unitword::DSPUN);
    if (c.options.yqlg1(5) == 0) return;
    if (c.errorSeen && !s.displaysComplete) return c.deleteIncomplete(c.options.yqlg1(5), unit, "Display");
    c.line(unit, "Display file is");
    c.closeComplete(c.options.yqlg1(5), unit);
}

}  // namespace

void yqcmf(const RunEndSettings& s, RunFileNames& f, OptionRecords& options, YqmemwfGroupsRecord& sharing,
           RunFileRecords& runFiles, Status& errmes)
{
    const Yqun1Record& yqun1 = runFiles.yqun1;
    Yqslc1Record& yqslc1 = runFiles.yqslc1;
    Closing c{errmes, errmes.failed(), s.keepWorkFiles ? TextView("keep") : TextView("delete"),
              s.beforeCompletingStages, options, runFiles};
    c.closeFlag(c.options.yqlg1(1), yqun1(unitword::AXSUN), "keep");
    c.closeFlag(c.options.yqlg1(2), yqun1(unitword::AXTUN), "keep");
    c.closeFlag(c.options.yqlg1(4), yqun1(unitword::CWKUN), "delete", true);
    c.closeFlag(runFiles.rdti.open, runFiles.rdti.unit, "delete");
    if (f.assertFailKeep > 0) c.closeComplete(f.assertFailOpen, f.assertFailUnit);
    else c.closeFlag(f.assertFailOpen, f.assertFailUnit, "delete");
    c.closeFlag(c.options.yqlg1(6), yqun1(unitword::DWKUN), "delete", true);
    equationsFile(c, s);
    bcvFile(c, f);
    solutionFile(c, s, f);
    c.closeFlag(c.options.yqlg1(14), yqun1(unitword::SWKUN), "delete");
    c.closeFlag(c.options.yqlg1(25), yqun1(unitword::PWKUN), "delete");
    c.closeFlag(c.options.yqlg1(26), yqun1(unitword::EXSUN), "delete");
    extrapolationAccuracyFile(c);
    automaticAccuracyLog(c);
    // A run that reuses a BCV file has no SLC file to fill (its UDC file it writes): say why none is kept.
    if (c.options.yqpf1.USOEBC != 0 && !c.errorSeen) {
        c.plain("");
        c.plain("(A run that reuses a BCV file works out no coefficients: it keeps no SLC file");
        c.plain(" and does none of the model's WRITEs.)");
    }
    if (yqslc1.open != 0) {
        if (yqslc1.complete != 0) {
            c.line(yqslc1.unit, "SLC file is");
            Status own;
            zkfnrp("SLC file", yqslc1.unit, own);
        }
        if (yqslc1.complete != 0) c.closeComplete(yqslc1.open, yqslc1.unit);
        else c.closeUnfinished(yqslc1.open, yqslc1.unit, "SLC");
    }
    // Their writers close the UDC and AVC files once complete: one still open is incomplete.
    c.closeUnfinished(f.udcOpen, f.udcUnit, "UDC");
    c.closeUnfinished(f.avcOpen, f.avcUnit, "AVC");
    displayFile(c, s);
    c.closeFlag(c.options.yqlg1(9), yqun1(unitword::IWKUN), "delete");
    c.closeFlag(c.options.yqlg1(8), yqun1(unitword::EWKUN), "delete");
    c.closeFlag(c.options.yqlg1(15), yqun1(unitword::UWUN), c.work);
    c.closeFlag(runFiles.e2wk.open, runFiles.e2wk.unit, "delete");
    c.closeFlag(c.options.yqlg1(27), yqun1(unitword::SBTUN), "delete");
    c.closeFlag(c.options.yqlg1(28), yqun1(unitword::PNSUN), "delete");
    c.closeFlag(c.options.yqlg1(29), yqun1(unitword::ENSUN), "delete");
    c.closeFlag(c.options.yqlg1(16), yqun1(unitword::ENVUN), "keep");
    if (c.options.yqlg1(17) != 0) {
        if (c.errorSeen) {
            c.deleteIncomplete(c.options.yqlg1(17), yqun1(unitword::LUUN), "LU");
        } else {
            c.check("E-SAVELU should be false");
        }
    }
    memorySharingFiles(c, f, sharing);
    // The CSS work file of the complementarities.
    c.closeFlag(f.cssOpen, f.cssUnit, c.work);
    inputReport(c);
}
