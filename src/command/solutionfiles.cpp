// The Solution file and the coefficient-value files beside it (openSolutionFiles): the
// SLC, UDC, AVC and CVL files, each opened new with its identification headers and the
// common creation stamp XXTD. Writes open flag 10 of `yqlg1` in the option records it is
// handed, `yqslc1` of the run files' records it is handed and the names and switches of
// `RunFileNames`; reads the statements "solution file", "slc file",
// "udc file", "avc file", "CVL file" and "... system_coefficients", the Auxiliary Table
// file (TBFL, STFL, DTXT, TSFN) and the Command file's lines. A run from a Command file
// opens its Solution file under the name of the plan of its files (runfiles/runfileplan.h),
// the one place that name is derived.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "command/cmdaccess.h"
#include "command/runfilecontext.h"
#include "command/runfiles.h"
#include "command/statementtable.h"
#include "core/basicvalues.h"
#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "runfiles/runfileplan.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"

namespace {

using Context = RunFileContext;

// Failures below carry the name of `yqondf`, since openSolutionFiles is one of its three parts and
// not a stage of its own.
constexpr TextView kName = "YQONDF";


// An open companion file: its unit and the long-name text of its XXTD.
struct Companion {
    int32_t unit;
    TextView stampName;
};

// Builds the list afresh from the flags at each call, in the order SLC or CVL, UDC, AVC. The first
// is taken by its open flag, but UDC and AVC by the wish to write them, so call this only after
// openCoefficientFiles has got past its opening loop: earlier, their units would be listed before
// they are assigned.
std::vector<Companion> openCompanions(const Context& c)
{
    std::vector<Companion> open;
    const Yqslc1Record& yqslc1 = c.runFiles.yqslc1;
    // SLC and CVL share one unit and one open flag, so `writeCvl` alone tells which of the two is
    // open and which text its stamp takes.
    if (yqslc1.open != 0)
        open.push_back({yqslc1.unit, c.f.writeCvl ? TextView("when CVL file created") : TextView("when SL4 and SLC files created")});
    if (c.f.writeUdc) open.push_back({c.f.udcUnit, "when SL4 and UDC files created"});
    if (c.f.writeAvc) open.push_back({c.f.avcUnit, "when SL4 and AVC files created"});
    return open;
}

// The names this run derives from the Solution file's root, checked when the name is
// taken so that no run fails part-way on one: its work files and, with assertions, the
// Assert Fail file. The Solution file's own name is left to its open, which gives the
// system's reason.
bool derivedNamesFit(const Context& c, const std::string& root, Status& errmes)
{
    // True here means only that the refusal is not made in this function; the caller goes on to
    // the open, which fails with its own reason.
    if (!nameWithinLimits(root + ".sl4")) return true;
    std::vector<std::string> derived{runWorkName(root, ".swk")};
    // The Assert Fail suffix is 16 characters against the 4 of ".sl4", so a Solution file name
    // that just fits can still lead to a name 12 characters too long.
    if (c.s.hasAssertions) derived.push_back(assertFailName(root));
    for (const std::string& name : derived) {
        if (nameWithinLimits(name)) continue;
        refuseNameTooLong(kName, "\\n \\%\\% The Solution file name \\b'%t'\\b cannot be used:", root + ".sl4", name,
                          "E-Solution file name too long", errmes);
        return false;
    }
    return true;
}

// The Solution file of the plan of the run's files ("<root>.sl4"); none when the plan names none.
const PlannedFile* plannedSolution()
{
    // The pointer returned points into the plan's own list, so it holds only while that list is
    // left unchanged. With several Solution entries the first would be taken.
    const RunFilePlan* plan = planOfNewFiles();
    if (plan == nullptr) return nullptr;
    const auto solution = std::find_if(plan->files.begin(), plan->files.end(),
                                       [](const PlannedFile& f) { return f.role == FileRole::Solution; });
    return solution == plan->files.end() ? nullptr : &*solution;
}

// Leaves the full name in `f.solution`, open flag 10 set and the two lengths filled in. Everything
// later that calls solutionRoot depends on those lengths, so this goes before any companion or
// work file is named.
void solutionName(Context& c, Status& errmes)
{
    const int32_t unit = c.runFiles.yqun1(unitword::SLNUN);
    int32_t ok = 0;
    if (c.commandFile) {
        // The statement is taken here, so that a second one is refused; the name is the one
        // the plan derived from it, or from the Command file's name.
        FText<512> statement;
        int32_t found = 0, ivalue = 0;
        float rvalue = 0.0f;
        cmpsc(statementNamed("solution file"), 'c', found, statement, ivalue, rvalue, c.cm, errmes);
        if (failed(kName, errmes)) return;
        // The text read into `statement` is not used from here on: whatever it held, the file
        // opened is the planned one, so that it matches the name the plan lists.
        const PlannedFile* planned = plannedSolution();
        if (planned == nullptr) {
            zktog("t", 0, "\\n \\%\\% Solution file name has not been specified.", "\\n (Put a statement of the form",
                  "\\n  \"solution file = <file_name> ;\"\\n%s", " in your Command file.)", " ", " ", 0, 0, 0.0f, 0.0f,
                  errmes);
            if (!errmes.failed())
                zkto2("(Alternatively, change Command file name suffix to \".CMF\".",
                      "\\n Then Solution file will be given same name as %s.)", "Command file", " ", 0, 0, errmes);
            if (failed(kName, errmes)) return;
            return fault::fail(kName, "E-Solution file name not specified", errmes, fault::plain);
        }
        // Takes off the four characters of ".sl4", which opflps is handed separately: "run1.sl4"
        // has 8 characters, so the first 4, "run1", are kept. The planned name must therefore end
        // in a suffix of exactly that length.
        const std::string root = planned->name.substr(0, planned->name.size() - 4);
        if (!derivedNamesFit(c, root, errmes)) return;
        opflps(unit, "new", "unformatted", TextView(root), ".sl4", c.f.solution, ok, errmes);
        if (failed(kName, errmes)) return;
        if (ok != 0) zkiefn(0, unit, "Solution file is", errmes);
    } else {
        zkto1("\\n Solution file\\n%s", " -------------", 0, errmes);
        if (!errmes.failed()) opapps(unit, "new", "unformatted", ".sl4", c.f.solution, ok, errmes);
    }
    // Serves both ways of opening. An error status is dealt with first; `ok` still zero without
    // one means that the file was not opened, and that needs a status of its own.
    if (failed(kName, errmes)) return;
    if (ok == 0) return fault::fail(kName, "E-Unable to open Solution file", errmes, fault::plain);
    // Set as soon as the file is open and before any header is written, so that a failure among
    // the headers still leaves the file marked as open for the closing.
    c.options.yqlg1(10) = 1;
    c.f.solutionLength = trimmedLength(c.f.solution);
    // For "run1.sl4" the length is 8 and the root length 4. The suffix stays four characters long
    // in both ways of opening, which this subtraction relies on.
    c.f.solutionRootLength = c.f.solutionLength - 4;
}

// The identification headers of the Solution file.
void solutionHeaders(Context& c, Status& errmes)
{
    const int32_t unit = c.runFiles.yqun1(unitword::SLNUN);
    const TextView writeType = c.s.solutionWriteType;
    // Creation information is written for the types "4b" and "ha" only, unformatted for the first
    // and as a header for the second; with another type the file starts at its stamp.
    const bool fourB = sameText(writeType, "4b");
    if (fourB || sameText(writeType, "ha"))
        wrcref(unit, c.s.identification, fourB ? TextView("unformatted") : TextView("header"), errmes);
    // The stamp is drawn once and kept in `f.stamp`, because openCoefficientFiles writes the same
    // value to the SLC, UDC and AVC files. Drawing it again there could give companions that
    // differ from their Solution file.
    if (!errmes.failed()) zktdc(c.f.stamp, errmes);
    if (!errmes.failed()) wrtmdt(unit, "unformatted", c.f.stamp, "XXTD", "when SL4 and SLC files created", errmes);
    FText<2> type = writeType;
    int32_t blanks = 4;
    if (!errmes.failed()) zkflwt("wr", unit, type, errmes);
    if (!errmes.failed()) zkflnb("wr", unit, blanks, errmes);
    const FText<6> program("YQPROG");
    if (!errmes.failed())
        putcv(unit, "XXPG", TextListView(program.data(), 6, 1), 1, 1, 1, 6, "Program which created this Solution file",
              errmes);
    if (!errmes.failed()) zkwpri(unit, errmes);
    std::vector<int32_t> one{1};
    if (!errmes.failed()) putiv(unit, "XXVN", vecView(one.data(), 1), 1, 1, 1, 1, versionLongName(FileKind::Solution), errmes);
    if (failed(kName, errmes)) return;
    // The echo setting is saved before it is switched off for the three headers below, so that the
    // caller's choice can be put back.
    FText<5> echo;
    zkeha(echo, errmes);
    if (!errmes.failed()) zkseha("off", errmes);
    if (failed(kName, errmes)) return;
    const TextView program_ = zkbas1.exePathFound ? zkbas1.exePath.trimmed() : TextView("<not known>");
    const TextView directory = zkbas1.currentDirFound ? zkbas1.currentDir.trimmed() : TextView("<not known>");
    putcsha(program_, unit, "PGNM", "Full path name of program which wrote this file", 256, errmes);
    if (!errmes.failed()) putcsha(directory, unit, "WDIR", "Working directory when this file was written", 256, errmes);
    if (!errmes.failed())
        putcsha(zkcmdl.commandLine, unit, "CMDL", "Command line when this file was written", 256, errmes);
    // A separate status lets the echo be restored even when one of the headers failed, and keeps
    // that failure in `errmes` for the check that follows.
    Status own;
    zkseha(echo, own);
    failed(kName, errmes);
}

// The UDC file holds the coefficients worked out from the updated data: it needs them written.
void refuseUdcWithout(const Context& c, Status& errmes)
{
    if (!c.f.writeUdc || c.s.updatedData) return;
    refuseStatementPair(kName, "Cannot write UDC file since you are not writing updated data.",
                        "Remove \"nud = yes ;\" or the UDC file request (\"udc file = yes ;\", \"-udc\").",
                        "E-Must do updated data for UDC file", errmes);
}

// Settles the three switches from the starting value of `writeSlc`, the command line and the
// Command file. On a refusal the switches may already be set, so the caller must look at `errmes`
// before using them.
void slcUdcAvcChoices(Context& c, Status& errmes)
{
    int32_t slc = c.f.writeSlc ? 1 : 0;
    // The statement is read only when the SLC file is already wanted, so it can turn the file off
    // but not on. Outside a simulation openSolutionFiles leaves the switch false, and no statement
    // changes that.
    if (c.commandFile && slc != 0) cmpyn(keywordNamed("slc file"), slc, c.cm, errmes);
    if (failed(kName, errmes)) return;
    // A reused BCV file stands in for the coefficients of the base data: the run works out
    // none, so it has no SLC file to fill (its closing says so).
    c.f.writeSlc = slc != 0 && !c.f.reuseBcv;
    c.f.writeUdc = c.f.writeAvc = false;
    // UDC and AVC files need both a simulation and a Command file; without either, "-udc" on the
    // command line has no effect here.
    if (!c.s.simulation || !c.commandFile) return;
    int32_t udc = 0;
    // The command line wins: with "-udc" the "udc file" statement is not consulted, so a "no"
    // there does not cancel the request.
    if (c.s.udcOption) {
        zkto("[Will produce UDC file (command line).]", errmes);
        udc = 1;
    } else {
        cmpyn(keywordNamed("udc file"), udc, c.cm, errmes);
    }
    int32_t avc = 0;
    if (!errmes.failed()) cmpyn(keywordNamed("avc file"), avc, c.cm, errmes);
    if (failed(kName, errmes)) return;
    c.f.writeUdc = udc != 0;
    c.f.writeAvc = avc != 0;
    // Comes before the AVC test, so a run asking for both files without updated data is told about
    // the updated data first.
    refuseUdcWithout(c, errmes);
    if (errmes.failed()) return;
    // An AVC file is accepted only beside both others. With a reused BCV file `writeSlc` is
    // already false, so "avc file = yes" is refused then even if the SLC and UDC files were both
    // asked for.
    if (!c.f.writeAvc || (c.f.writeSlc && c.f.writeUdc)) return;
    zkto1("\\n \\%\\% Can only write AVC file if producing both %t.\\n", "SLC and UDC files", 0, errmes);
    if (failed(kName, errmes)) return;
    fault::fail(kName, "E-AVC/SLC/UDC problem", errmes, fault::plain);
}

// Takes the CVL file's name from its statement. During a simulation the request is dropped with a
// message and the run goes on, which keeps the CVL file from competing with the SLC file for their
// shared unit.
void cvlChoice(Context& c, Status& errmes)
{
    if (!c.commandFile) return;
    int32_t found = 0, ivalue = 0;
    float rvalue = 0.0f;
    cmpsc(keywordNamed("CVL file"), 'c', found, c.f.cvl, ivalue, rvalue, c.cm, errmes);
    if (failed(kName, errmes) || found == 0) return;
    // A bare "yes" gives no name, so it becomes the "<cmf>" marker, which openCoefficientFiles
    // hands to zkreps together with the Command file's root.
    if (sameTextIgnoringCase(c.f.cvl.trimmed(), "yes")) c.f.cvl = "<cmf>";
    c.f.writeCvl = true;
    if (!c.s.simulation) return;
    zkto1("\\n Ignoring request to write CVL file since %t.\\n", "are doing simulation", 0, errmes);
    c.f.writeCvl = false;
    failed(kName, errmes);
}

void systemCoefficientsAndUnit(Context& c, Status& errmes)
{
    if (!c.f.writeSlc && !c.f.writeCvl) return;
    // The choices above rule this pair out, as `writeSlc` needs a simulation and `writeCvl` is
    // cleared in one. The test guards the single unit and open flag of `yqslc1` should either rule
    // change.
    if (c.f.writeSlc && c.f.writeCvl) return fault::fail(kName, "E-DOSLC/WRCVL problem", errmes, fault::internal);
    if (c.commandFile) {
        // The present setting is passed in as the answer, to stand unless the statement changes
        // it.
        int32_t answer = c.f.systemCoefficients ? 1 : 0;
        cmpyn(c.f.writeSlc ? keywordNamed("slc system_coefficients") : keywordNamed("cvl system_coefficients"), answer,
              c.cm, errmes);
        if (failed(kName, errmes)) return;
        c.f.systemCoefficients = answer != 0;
    }
    FText<6> description = c.f.writeSlc ? TextView("SLCUN ") : TextView("CVLUN ");
    zkuni2("new", c.runFiles.yqslc1.unit, description, errmes);
    failed(kName, errmes);
}

// Sets `open` only after the open has succeeded, so a failure leaves the flag as it was and the
// closing is not told of a file that is not there.
void openCompanion(int32_t unit, TextView name, TextView failure, int32_t& open, Status& errmes)
{
    int32_t ok = 0;
    opflpn(unit, name, "new", "unformatted", ok, errmes);
    if (failed(kName, errmes)) return;
    if (ok == 0) return fault::fail(kName, failure, errmes, fault::plain);
    open = 1;
}

// Opens the wanted files and writes their identification. A CVL file is finished completely in its
// own branch, while the SLC, UDC and AVC files are first all opened with their creation
// information and then stamped together in the last loop.
void openCoefficientFiles(Context& c, Status& errmes)
{
    RunFileNames& f = c.f;
    Yqslc1Record& yqslc1 = c.runFiles.yqslc1;
    if (f.writeCvl) {
        zkto("\\n (Will write CVL file)", errmes);
        zkreps("cmf", c.cmrootExists ? 1 : 0, c.cmroot, f.cvl, errmes);
        if (!errmes.failed()) zkomsf(f.cvl, ".cvl", errmes);
        if (failed(kName, errmes)) return;
        f.cvl = TextView(f.cvl.trimmedStr() + ".cvl");
        int32_t ok = 0;
        opflpn(yqslc1.unit, f.cvl, "new", "header", ok, errmes);
        if (failed(kName, errmes)) return;
        if (ok == 0) return fault::fail(kName, "E-Unable to open CVL file", errmes, fault::plain);
        yqslc1.open = 1;
        // A run that writes a CVL file has no Solution file, so `f.stamp` was not drawn and the
        // file gets a stamp of its own.
        FText<40> stamp;
        zktdc(stamp, errmes);
        if (!errmes.failed()) wrtmdt(yqslc1.unit, "unformatted", stamp, "XXTD", "when CVL file created", errmes);
        FText<2> type = c.s.solutionWriteType;
        int32_t blanks = 4;
        if (!errmes.failed()) zkflwt("wr", yqslc1.unit, type, errmes);
        if (!errmes.failed()) zkflnb("wr", yqslc1.unit, blanks, errmes);
        if (failed(kName, errmes)) return;
    }
    if (f.writeSlc) {
        // The root comes from the Solution file opened earlier, so "run1.sl4" gives "run1.slc".
        // This is sound because `writeSlc` is true only in a simulation, where solutionName has
        // run.
        f.slc = TextView(solutionRoot(f) + ".slc");
        openCompanion(yqslc1.unit, f.slc, "E-Unable to open SLC file", yqslc1.open, errmes);
        if (errmes.failed()) return;
    }
    if (yqslc1.open != 0 && f.writeSlc) {
        wrcref(yqslc1.unit, c.s.identification, "header", errmes);
        if (failed(kName, errmes)) return;
    } else if (f.writeCvl) {
        // The CVL file received its stamp first; its creation information follows.
        wrcref(yqslc1.unit, c.s.identification, "header", errmes);
        if (failed(kName, errmes)) return;
    }
    // One row for each file that is opened the same way; the pointers lead into RunFileNames, so
    // the unit and name found in the loop are stored there directly.
    struct Kind {
        bool wanted;
        const char* description;
        const char* suffix;
        const char* failure;
        FText<512>* name;
        int32_t* unit;
    };
    for (const Kind& k : {Kind{f.writeUdc, "UDCUN ", ".udc", "E-Unable to open UDC file", &f.udc, &f.udcUnit},
                          Kind{f.writeAvc, "AVCUN ", ".avc", "E-Unable to open AVC file", &f.avc, &f.avcUnit}}) {
        if (!k.wanted) continue;
        FText<6> description = TextView(k.description, 6);
        zkuni2("new", *k.unit, description, errmes);
        if (failed(kName, errmes)) return;
        *k.name = TextView(solutionRoot(f) + k.suffix);
        // The open flag is chosen by which unit field the row points to, not by the unit's number.
        // Any row other than the UDC one sets `avcOpen`, so a third kind of file would need its
        // own case here.
        openCompanion(*k.unit, *k.name, TextView(std::string_view(k.failure)), k.unit == &f.udcUnit ? f.udcOpen : f.avcOpen, errmes);
        if (!errmes.failed()) wrcref(*k.unit, c.s.identification, "header", errmes);
        if (failed(kName, errmes)) return;
    }
    // Outside a simulation only the CVL file can be open here, and it already has its stamp, type
    // and blanks.
    if (!c.s.simulation) return;
    for (const Companion& companion : openCompanions(c)) {
        if (f.writeCvl) continue;
        FText<2> type = c.s.solutionWriteType;
        int32_t blanks = 4;
        wrtmdt(companion.unit, "unformatted", f.stamp, "XXTD", companion.stampName, errmes);
        if (!errmes.failed()) zkflwt("wr", companion.unit, type, errmes);
        if (!errmes.failed()) zkflnb("wr", companion.unit, blanks, errmes);
        if (failed(kName, errmes)) return;
    }
}

// What the Auxiliary Table file and the Command file add to the target
// (the Solution file, or the CVL file) and to the companions.
void copiedHeaders(Context& c, int32_t tableUnit, Status& errmes)
{
    if (!c.s.simulation && !c.f.writeCvl) return;
    const int32_t target = c.s.simulation ? c.runFiles.yqun1(unitword::SLNUN) : c.runFiles.yqslc1.unit;
    FText<4> buffer;
    for (const char* header : {"TBFL", "STFL"}) {
        // STFL is copied in a simulation only, so a CVL file gets just TBFL. A header absent from
        // the table file is passed over without an error.
        if (header[0] == 'S' && !c.s.simulation) continue;
        int32_t found = 0;
        psfils(tableUnit, TextView(header, 4), buffer, found, errmes);
        if (!errmes.failed() && found != 0) zktrhd(TextView(header, 4), tableUnit, target, errmes);
        if (failed(kName, errmes)) return;
    }
    FText<40> when;
    FText<70> longName;
    int32_t found = 0;
    rdtmdt(tableUnit, "unformatted", "DTXT", found, when, longName, errmes);
    if (failed(kName, errmes)) return;
    // Unlike the optional headers above, DTXT must be there: its time is what goes into XXTT of
    // each output, so its absence stops the run as an internal fault.
    if (found == 0) return fault::fail(kName, "E-Time/date stamp not found on AXT/ZVT file", errmes, fault::internal);
    // With SLC and UDC files a simulation lists three units, the Solution file's first; a CVL run
    // lists one.
    std::vector<int32_t> units;
    if (c.s.simulation) units.push_back(c.runFiles.yqun1(unitword::SLNUN));
    for (const Companion& companion : openCompanions(c)) units.push_back(companion.unit);
    for (int32_t unit : units) {
        const FText<40> text = when;
        putcv(unit, "XXTT", TextListView(text.data(), 40, 1), 1, 1, 1, 40, "when FRIND created MIN,AXT/ZVT files", errmes);
        if (failed(kName, errmes)) return;
    }
    // Looked up once for all units, so `found` must keep its value until the copying loop below is
    // over; the Command file's copying reuses the variable afterwards.
    psfils(tableUnit, "TSFN", buffer, found, errmes);
    if (failed(kName, errmes)) return;
    for (int32_t unit : units) {
        if (found != 0) zktrhd("TSFN", tableUnit, unit, errmes);
        if (failed(kName, errmes)) return;
    }
    if (!c.commandFile) return;
    int32_t commandUnit = 0;
    FText<6> description = "XCMFUN";
    zkuni2("new", commandUnit, description, errmes);
    if (failed(kName, errmes)) return;
    int32_t ok = 0;
    int32_t width = 0;
    opsfpn(commandUnit, zkcmdl.cmfName, "old", "formatted", 0, width, ok, errmes);
    // A Command file that cannot be opened again is no failure as long as no error status is set:
    // CMDF is left out, and the name is still written below.
    if (!errmes.failed() && ok != 0) {
        int32_t lines = 0;
        zkdt4b(sameText(c.s.solutionWriteType, "4b") ? TextView("tto4b") : TextView("ttoha"), commandUnit, target, 0,
               "CMDF", found, lines, errmes);
        if (!errmes.failed()) clseq(commandUnit, "keep", errmes);
    }
    // Stands outside the test on `ok` because the unit was taken before the open and has to be
    // given back even when nothing was opened.
    if (!errmes.failed()) zkunit("end", commandUnit, errmes);
    if (failed(kName, errmes)) return;
    // CMFN holds 256 characters, so a longer name is cut to its first 256.
    const FText<256> name(zkcmdl.cmfName.sub(1, 256));
    for (int32_t unit : units) {
        putcv(unit, "CMFN", TextListView(name.data(), 256, 1), 1, 1, 1, 256, "Name of the Command file", errmes);
        if (failed(kName, errmes)) return;
    }
}

}  // namespace

std::string assertFailName(const std::string& root) { return root + "-assert-fail.har"; }

// Shows the two names and the reason, then sets `failure`, unless showing the messages failed
// itself, in which case that status stays. Either way `errmes` is failed on return, so callers
// need only stop.
void refuseNameTooLong(TextView routine, TextView heading, const std::string& given, const std::string& derived,
                       TextView failure, Status& errmes)
{
    zkto2(heading, "\\n  this run would also write the file \\b'%t'\\b, a name too long for the system.", given, derived,
          0, 0, errmes);
    if (!errmes.failed()) zkto1("  (%t.)", whyTooLong(derived), 0, errmes);
    if (!failed(routine, errmes)) fault::fail(routine, failure, errmes, fault::plain);
}

std::string solutionRoot(const RunFileNames& f)
{
    // The lower bound of 0 matters because a negative length turned into an unsigned size would
    // become huge and return the whole name, suffix included.
    return f.solution.trimmedStr().substr(0, static_cast<std::size_t>(std::max(f.solutionRootLength, 0)));
}

// The order matters: the Solution file gives the root and stamp the companions use, the SLC choice
// precedes the CVL choice and the shared unit, and headers are copied only once all files are
// open. A failure at any step returns at once, leaving the open flags set so far.
void openSolutionFiles(const RunFileSettings& s, RunFileNames& f, OptionRecords& options, ZkcmRecord& cm,
                       RunFileRecords& runFiles, CndwkRecord& cndwk, Status& errmes)
{
    Context c(s, f, options, cm, runFiles);
    c.start(errmes);
    if (failed(kName, errmes)) return;
    // Cleared first so that a run without a simulation reaches the choices with no SLC file
    // wanted; only a simulation takes the default from yesNoStart.
    f.writeSlc = false;
    f.solutionWriteType = s.solutionWriteType;
    if (s.simulation) {
        solutionName(c, errmes);
        if (!errmes.failed()) solutionHeaders(c, errmes);
        if (errmes.failed()) return;
        f.writeSlc = yesNoStart("slc", false) != 0;
        // Needs the root that solutionName has just set. The name goes both into the run's names
        // and into the record that the CND Work file is opened from.
        f.cdk = TextView(runWorkName(solutionRoot(f), ".cdk"));
        cndwk.name = f.cdk;
    }
    slcUdcAvcChoices(c, errmes);
    if (!errmes.failed()) cvlChoice(c, errmes);
    if (!errmes.failed()) systemCoefficientsAndUnit(c, errmes);
    if (!errmes.failed()) openCoefficientFiles(c, errmes);
    if (errmes.failed()) return;
    FText<5> echo;
    zkeha(echo, errmes);
    if (!errmes.failed()) zkseha("off", errmes);
    if (failed(kName, errmes)) return;
    // The Auxiliary Table file must already be open on this unit, as it is only read here.
    copiedHeaders(c, runFiles.yqun1(unitword::AXTUN), errmes);
    // As in solutionHeaders, the echo is put back whether or not the copying succeeded, and the
    // caller still sees the copying's own status.
    Status own;
    zkseha(echo, own);
}
