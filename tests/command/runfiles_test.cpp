// The run files: the identification headers of the Solution file and its companions, read
// back byte by byte; and the real program on the small model: the names it gives by
// default, the files it opens, what remains after a normal or an error end, and the
// refusals that leave every input as it was.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command/cmdfile_fixture.h"
#include "command/planrunfiles.h"
#include "command/runfiles.h"
#include "runfiles/cmdline.h"
#include "tables/optionrecords.h"
#include "runfiles/runfileplan.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "phases/program_fixture.h"
#include "support/auxwriter.h"

namespace runfiles_test {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::readText;
using testing_support::writeText;

namespace {

using Bytes = std::vector<unsigned char>;

std::vector<Bytes> recordsOf(const std::string& path)
{
    const Bytes file = readBytes(path);
    std::vector<Bytes> records;
    for (std::size_t p = 0; p + 8 <= file.size();) {
        const std::size_t n = file[p] | (file[p + 1] << 8) | (file[p + 2] << 16) | (static_cast<std::size_t>(file[p + 3]) << 24);
        if (p + 8 + n > file.size()) break;
        records.emplace_back(file.begin() + static_cast<long>(p + 4), file.begin() + static_cast<long>(p + 4 + n));
        p += 8 + n;
    }
    return records;
}

// The headers of an "ha" file in order, and the first data record after each.
struct HaFile {
    std::vector<std::string> headers;
    std::map<std::string, std::string> firstData;
};

HaFile readHa(const std::string& path)
{
    HaFile f;
    const std::vector<Bytes> records = recordsOf(path);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string lead(records[i].begin(), records[i].begin() + std::min<std::size_t>(4, records[i].size()));
        if (lead == "    ") continue;
        f.headers.push_back(lead);
        if (i + 2 < records.size()) f.firstData[lead] = std::string(records[i + 2].begin(), records[i + 2].end());
    }
    return f;
}

// Whether `wanted` stands in `headers` in this order (others may stand between).
bool inOrder(const std::vector<std::string>& headers, const std::vector<std::string>& wanted)
{
    std::size_t at = 0;
    for (const std::string& h : headers) {
        if (at < wanted.size() && h == wanted[at]) ++at;
    }
    return at == wanted.size();
}

std::set<std::string> filesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// Entries waiting beyond the LHS store keep their order through the growths of their
// columns, and the columns handed over hold them first and zeros after them, as the store
// that takes them over must; none wait afterwards.
TEST(WaitingEntries, KeepEveryEntryThroughGrowthsAndHandOverColumnsZeroPastThem)
{
    constexpr std::size_t count = 2'300'000;  // past two growths of the first block
    WaitingEntries waiting;
    for (std::size_t k = 0; k < count; ++k)
        waiting.push_back(0.25f * static_cast<float>(k), static_cast<int32_t>(k % 7 + 1), static_cast<int32_t>(k + 1));
    ASSERT_EQ(waiting.size(), count);
    const EntryColumns columns = waiting.release();
    EXPECT_TRUE(waiting.empty());
    ASSERT_GE(columns.values.size(), count + 1);
    ASSERT_EQ(columns.rows.size(), columns.values.size());
    ASSERT_EQ(columns.columns.size(), columns.values.size());
    for (std::size_t k = 0; k < columns.values.size(); ++k) {
        const bool entry = k < count;
        ASSERT_EQ(columns.values.data()[k], entry ? 0.25f * static_cast<float>(k) : 0.0f) << k;
        ASSERT_EQ(columns.rows.data()[k], entry ? static_cast<int32_t>(k % 7 + 1) : 0) << k;
        ASSERT_EQ(columns.columns.data()[k], entry ? static_cast<int32_t>(k + 1) : 0) << k;
    }
    waiting.push_back(1.0f, 2, 3);
    EXPECT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting.columns().rows.data()[0], 2);
}

class SolutionHeaders : public CommandFileRun {};

TEST_F(SolutionHeaders, StandInOrderWithOneCreationStampForAllFiles)
{
    auxfixture::writeAuxiliaryFiles(auxfixture::smallModel(), file("vask"));
    const int32_t table = newUnit();
    int32_t ok = 0;
    Status s;
    opflpn(table, "vask.axt", "old", "header", ok, s);
    ASSERT_EQ(ok, 1);
    ASSERT_FALSE(read("solution file = sol ;\nslc file = yes ;\nudc file = yes ;\navc file = yes ;\n").failed());
    zkscmf(true);
    zkcmdl.cmfName = "run.cmf";
    // The set-up opens the Solution file under the name the plan of the run's files gives it.
    RunFilePlan plan;
    holdNewFilesToPlan(plan);
    planRunFiles(zkcm, plan, s);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    RunFileNames files;
    OptionRecords records;  // handed to the set-up in place of the run's own
    RunFileRecords runFiles;
    CndwkRecord cndwk;
    startRunFiles(files, records, runFiles, cndwk, s);
    runFiles.yqun1(unitword::AXTUN) = table;
    RunFileSettings settings;
    settings.simulation = settings.updatedData = true;
    settings.identification = "<test program>";
    openSolutionFiles(settings, files, records, zkcm, runFiles, cndwk, s);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    EXPECT_EQ(records.yqlg1(10), 1);  // the Solution file is open
    unitio::closeAll();

    const HaFile sl4 = readHa("sol.sl4");
    EXPECT_TRUE(inOrder(sl4.headers, {"XXCR", "XXTD", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR", "CMDL",
                                      "XXTT", "CMDF", "CMFN"}))
        << ::testing::PrintToString(sl4.headers);
    std::string stamp;
    for (const std::string name : {"sol.sl4", "sol.slc", "sol.udc", "sol.avc"}) {
        SCOPED_TRACE(name);
        const HaFile f = readHa(name);
        const auto wt = std::find(f.headers.begin(), f.headers.end(), "XXWT");
        ASSERT_NE(wt, f.headers.end());
        EXPECT_LT(wt - f.headers.begin(), 6);
        EXPECT_EQ(std::count(f.headers.begin(), f.headers.end(), "XXTD"), 1);
        if (name != "sol.sl4") {
            EXPECT_TRUE(inOrder(f.headers, {"XXCR", "XXTD", "XXWT", "XXNB", "XXTT", "CMFN"}))
                << ::testing::PrintToString(f.headers);
        }
        const std::string text = f.firstData.at("XXTD");
        if (stamp.empty()) stamp = text;
        EXPECT_EQ(text.substr(text.size() - 40), stamp.substr(stamp.size() - 40));
    }
    EXPECT_NE(stamp.find(" on "), std::string::npos);
}

// --- The real program -------------------------------------------------------------------------

class RunFiles : public ProgramRun {
protected:
    // What a run leaves beside its inputs.
    std::set<std::string> leftOver()
    {
        std::set<std::string> names = filesIn(dir.path());
        for (const char* input : {"vask", "vask.axs", "vask.axt", "base.har", "run.cmf", "sim.cmf", "sim.txt", "run.sti"})
            names.erase(input);
        // The log of a run that stops before its log is settled is kept for the user.
        std::erase_if(names, [](const std::string& n) { return n.ends_with(".log"); });
        return names;
    }
};

TEST_F(RunFiles, ASimulationOpensEveryFileAndKeepsOnlyWhatIsFinished)
{
    const auto r = runCommandFile(
        "method = gragg ;\nsteps = 2 4 ;\nsubintervals = 2 ;\nequations file = eqs ;\nBCV file = <cmf>-coef ;\n"
        "extrapolation accuracy file = yes ;\nslc file = yes ;\nudc file = yes ;\navc file = yes ;\n");
    EXPECT_RUN(r, 0, "(New Equations file is 'eqs.eq4'.)", "New Base Coefficient Values file is", "run-coef.bcv",
               "Solution file is", "run.sl4", "(Will produce SLC file.)", "(Will produce UDC file.)",
               "(Will produce AVC file.)", "Extrapolation Accuracy file is", "run.xac", "Display file is", "run.dis",
               "(Data file with logical name 'BASEDATA')", "UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'BASEDATA'",
               "(Incomplete new Equations file has been deleted.)", "(Incomplete new BCV file has been deleted.)",
               "(Inputs have been taken from the Command file");
    EXPECT_FALSE(shows(r.output, "INTERNAL")) << r.output;
    // Finished files stay: the Display file and the new and updated data files.
    EXPECT_EQ(leftOver(), (std::set<std::string>{"run.dis", "sum.txt", "upd.har"})) << r.output;
}

TEST_F(RunFiles, TheReportFileListsTheDataFiles)
{
    const auto r = runStoredInput(std::string("rpt\nrun.rpt\n\nj\n") + testing_support::kSmallModelFileAnswers);
    EXPECT_RUN(r, 0, "(The program has completed without error.)");
    const std::string report = readText(dir.file("run.rpt"));
    // The Display file counts first.
    for (const char* line : {"display file = run.dis", "Lfile 2 =     HA   input   BASEDATA\nFile 2 = base.har",
                             "Lfile 3 =     text output  SUMMARY\nFile 3 = sum.txt",
                             "Lfile 4 =     HA   updated BASEDATA\nFile 4 = upd.har", "Number of IOU files = 4"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
}

TEST_F(RunFiles, AnErrorEndLeavesNoWorkOrTemporaryFile)
{
    // The data files are refused after every run file has been opened.
    const auto r = runCommandFile("method = euler ;\nsteps = 2 ;\nequations file = eqs ;\nslc file = yes ;\n"
                                  "file nosuch = x.har ;\n");
    EXPECT_RUN(r, 1, "Unknown logical file name 'nosuch'.", "(E-Unknown logical file name)",
               "(Incomplete new Equations file has been deleted.)", "Inputs have been taken from the Command file");
    // The Display file, which shows nothing yet, goes with them.
    EXPECT_EQ(leftOver(), std::set<std::string>{}) << r.output;
}

TEST_F(RunFiles, DefaultNamesComeFromTheCommandFile)
{
    struct Case {
        std::string cmf;
        std::string statements;
        int status;
        std::string shown;
    };
    for (const Case& c : {Case{"sim.cmf", "", 0, "/sim.sl4'"}, Case{"sim.cmf", "solution file = <cmf>-x.sl4 ;\n", 0, "/sim-x.sl4'"},
                          Case{"sim.txt", "display file = d.dis ;\nBCV file = b ;\n", 1, "(E-Solution file name not specified)"},
                          Case{"sim.txt", "solution file = s ;\nBCV file = b ;\n", 1, "(E-Display file name not specified)"},
                          Case{"sim.txt", "solution file = <cmf> ;\n", 1, "<cmf>"}}) {
        SCOPED_TRACE(c.cmf + ": " + c.statements);
        writeText(dir.file(c.cmf), "method = euler ;\nsteps = 2 ;\n" + c.statements + testing_support::kSmallModelFileStatements);
        EXPECT_RUN(run({"-cmf", c.cmf}), c.status, c.shown);
    }
}

TEST_F(RunFiles, ADisplayFileMayNotTakeADataFileName)
{
    const auto r = runCommandFile("method = euler ;\nsteps = 2 ;\ndisplay file = upd.har ;\n");
    EXPECT_RUN(r, 1, "The file 'upd.har' is named for two uses in this run:", "as the Display file",
               "and as the updated file of logical file 'basedata'.", "(E-File name conflict)");
}

TEST_F(RunFiles, NamesThatWouldReplaceAnInputAreRefusedBeforeAnyFileIsWritten)
{
    fs::create_symlink("base.har", dir.file("link.har"));
    fs::create_hard_link(dir.file("base.har"), dir.file("hard.har"));
    fs::copy_file(dir.file("base.har"), dir.file("base.ud3"));
    const std::string originals = "method = euler ;\nsteps = 2 ;\nfile basedata = base.har ;\n";
    const std::vector<std::string> cases = {
        originals + "file summary = sum.txt ;\nupdated file basedata = base.har ;\n",
        originals + "file summary = sum.txt ;\nupdated file basedata = ./base.har ;\n",
        originals + "file summary = sum.txt ;\nupdated file basedata = link.har ;\n",
        originals + "file summary = sum.txt ;\nupdated file basedata = hard.har ;\n",
        originals + "file summary = sum.txt ;\nupdated file basedata = run.cmf ;\n",
        originals + "file summary = sum.txt ;\nupdated file basedata = vask.axt ;\n",
        // An intermediate root whose files would take an input's name.
        "method = euler ;\nsteps = 2 ;\nfile basedata = base.ud3 ;\nfile summary = sum.txt ;\n"
        "updated file basedata = upd.har ;\nintermediate file basedata = base ;\n",
        // A new file named like an original.
        originals + "file summary = base.har ;\nupdated file basedata = upd.har ;\n",
    };
    for (const std::string& statements : cases) {
        SCOPED_TRACE(statements);
        writeText(dir.file("run.cmf"), statements);
        std::map<std::string, Bytes> inputs;
        for (const char* name : {"base.har", "base.ud3", "run.cmf", "vask.axs", "vask.axt"})
            inputs[name] = readBytes(dir.file(name));
        EXPECT_RUN(run({"-cmf", "run.cmf"}), 1, "(E-File name conflict)");
        for (const auto& [name, bytes] : inputs) EXPECT_EQ(readBytes(dir.file(name)), bytes) << name;
        EXPECT_FALSE(fs::exists(dir.file("sum.txt")));
        EXPECT_FALSE(fs::exists(dir.file("upd.har")));
    }
}

TEST_F(RunFiles, WithoutASimulationWorkFilesHaveTemporaryNamesAndGo)
{
    const auto r = runCommandFile("method = euler ;\nsteps = 2 ;\n", {"-nosim", "-shm"});
    EXPECT_RUN(r, 0, "[Memory sharing not relevant since not doing simulation or saving Equations file.]",
               "(The program has completed without error.)");
    EXPECT_FALSE(shows(r.output, "Solution file is")) << r.output;
    // The data read went to a temporary RDT file, deleted at the end; no updated file is made.
    EXPECT_EQ(leftOver(), (std::set<std::string>{"run.dis", "sum.txt"})) << r.output;
}

TEST_F(RunFiles, CoefficientValueFileChoices)
{
    struct Case {
        std::string statements;
        std::vector<std::string> words;
        int status;
        std::string shown;
    };
    for (const Case& c : {Case{"CVL file = yes ;\n", {}, 0, "Ignoring request to write CVL file since are doing simulation."},
                          Case{"slc file = no ;\nudc file = yes ;\navc file = yes ;\n", {}, 1,
                               "Can only write AVC file if producing both SLC and UDC files."},
                          Case{"CVL file = yes ;\ncvl system_coefficients = no ;\n", {"-nosim"}, 0,
                               "(Will not write system-initiated coefficients to CVL file.)"},
                          Case{"", {"-udc"}, 0, "[Will produce UDC file (command line).]"}}) {
        SCOPED_TRACE(c.statements);
        EXPECT_RUN(runCommandFile("method = euler ;\nsteps = 2 ;\n" + c.statements, c.words), c.status, c.shown);
        EXPECT_FALSE(fs::exists(dir.file("run.cvl")));  // never completed, so never kept
    }
}

TEST_F(RunFiles, AtTheTerminalABlankNameMakesTheTerminalATextFile)
{
    // The run files, the original file, a blank name for the text file SUMMARY, the updated file.
    const auto r = runStoredInput("rpt\nrun.rpt\n\nj\nn\nvask\n1\nsmall\nrun\nrun\nrun.dis\nbase.har\n\nupd.har\n");
    EXPECT_RUN(r, 0, "NEW DATA FILE WITH LOGICAL NAME 'SUMMARY'", "enter a carriage-return to make this the terminal.",
               "(The program has completed without error.)");
    EXPECT_EQ(leftOver(), (std::set<std::string>{"run.dis", "run.rpt", "upd.har"})) << r.output;
    // No lines for the terminal: the updated file is the third file listed.
    const std::string report = readText(dir.file("run.rpt"));
    EXPECT_NE(report.find("Lfile 3 =     HA   updated BASEDATA"), std::string::npos) << report;
    EXPECT_NE(report.find("Number of IOU files = 3"), std::string::npos) << report;
}

TEST_F(RunFiles, SharingMemoryWithASimulationAndAnEquationsFileIsRefused)
{
    EXPECT_RUN(runCommandFile("method = euler ;\nsteps = 2 ;\nequations file = e ;\n", {"-shm"}), 1,
               "When sharing memory, cannot save an Equations file", "and do a simulation on the same run.",
               "(E-Sharing memory. Do sim or save Eq file (not both))");
    // Alone with a simulation, its work files come and go.
    EXPECT_RUN(runCommandFile("method = euler ;\nsteps = 2 ;\n", {"-shm"}), 0, "(The program has completed without error.)");
    EXPECT_EQ(leftOver(), (std::set<std::string>{"run.dis", "sum.txt", "upd.har"}));
}

// --- The Equations and BCV files -------------------------------------------------------------

class EquationsAndBcv : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        Status s;
        startRunFiles(files, records, runFiles, cndwk, s);
        ASSERT_FALSE(s.failed());
        zkscmf(true);
        zkcmdl.cmfName = "run.cmf";
        settings.formsEquations = settings.canSimulate = settings.simulation = true;
        settings.identification = "<test program>";
    }
    // An Equations file of an earlier run, with its model identification, and its BCV file.
    void earlierRun(const std::string& eq, const std::string& bcv)
    {
        const int32_t unit = newUnit();
        int32_t ok = 0;
        Status s;
        for (const std::string& name : {eq, bcv}) {
            opflpn(unit, TextView(name), "new", "header", ok, s);
            FText<2> writeType = "ha";
            zkflwt("wr", unit, writeType, s);
            // The version array that tells each kind of file apart.
            const bool equations = name == eq;
            int32_t version = equations ? 1 : 2;
            putiv(unit, equations ? TextView("XXVN") : TextView("VRNO"), vecView(&version, 1), 1, 1, 1, 1,
                  versionLongName(equations ? FileKind::Equations : FileKind::BCV), s);
            wmodel(unit, "ha", "VASK", 3, "earlier run", s);
            unitio::close(unit, true);
        }
        ASSERT_FALSE(s.failed()) << s.str();
        zkinputs.reset();
    }
    Status open(const std::string& statements)
    {
        Status s = read(statements);
        EXPECT_FALSE(s.failed());
        openEquationsAndBcv(settings, files, records, zkcm, runFiles.yqun1, s);
        unitio::closeAll();
        return s;
    }
    RunFileSettings settings;
    RunFileNames files;
    OptionRecords records;  // handed to the set-up in place of the run's own
    RunFileRecords runFiles;
    CndwkRecord cndwk;
};

TEST_F(EquationsAndBcv, FilesOfAnEarlierRunAreReused)
{
    earlierRun("old.eq4", "old.bcv");
    earlierRun("old2.eq4", "prev.bcv");
    struct Case {
        std::string statements, equations, bcv;
    };
    for (const Case& c : {Case{"use equations file old ;\n", "old.eq4", "old.bcv"},
                          Case{"use equations file old2.eq4 ;\nuse bcv file prev.bcv ;\n", "old2.eq4", "prev.bcv"}}) {
        SCOPED_TRACE(c.statements);
        records.yqlg1.reset();
        const Status s = open(c.statements);
        ASSERT_FALSE(s.failed()) << s.str() << output();
        EXPECT_EQ(files.equations.trimmedStr(), c.equations);
        EXPECT_EQ(files.bcv.trimmedStr(), c.bcv);
        EXPECT_TRUE(files.reuseBcv);
        EXPECT_EQ(files.modelName.trimmedStr(), "VASK");
        EXPECT_EQ(files.version, 3);
        EXPECT_EQ(files.identifier.trimmedStr(), "earlier run");
        EXPECT_EQ(records.yqlg1(7) + records.yqlg1(3), 2);
    }
    EXPECT_NE(output().find("(Using existing Base Coefficient Values file 'prev.bcv'.)"), std::string::npos) << output();
}

TEST_F(EquationsAndBcv, ANewEquationsFileWithItsIdentification)
{
    const Status s = open("equations file = mod.eq4 ;\nBCV file = <cmf>-b.bcv ;\nmodel = VASK ;\nversion = 2 ;\n"
                          "identifier = Base case, 2008 ;\n");
    ASSERT_FALSE(s.failed()) << s.str() << output();
    EXPECT_EQ(files.equations.trimmedStr(), "mod.eq4");  // not mod.eq4.eq4
    EXPECT_EQ(files.bcv.trimmedStr(), "run-b.bcv");
    EXPECT_EQ(files.equationsWork.trimmedStr(), "mod-" + std::to_string(getpid()) + ".ewk");
    EXPECT_FALSE(files.bcvByDefault);
    EXPECT_EQ(files.identifier.trimmedStr(), "Base case, 2008");
    EXPECT_NE(output().find("(Model identifier is 'Base case, 2008'.)"), std::string::npos) << output();
    const HaFile eq = readHa("mod.eq4");
    EXPECT_TRUE(inOrder(eq.headers, {"XXCR", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN"})) << ::testing::PrintToString(eq.headers);

    // Without a "BCV file" statement the BCV file takes the Command file's root and the run's
    // process number, unannounced.
    records.yqlg1.reset();
    const std::size_t before = output().size();
    ASSERT_FALSE(open("model = VASK ;\n").failed());
    EXPECT_EQ(files.bcv.trimmedStr(), "run-" + std::to_string(getpid()) + ".bcv");
    EXPECT_TRUE(files.bcvByDefault);
    EXPECT_EQ(output().find("Base Coefficient Values file is", before), std::string::npos);
}

TEST_F(EquationsAndBcv, RefusalsOfTheStatements)
{
    settings.canSimulate = false;
    EXPECT_EQ(open("use equations file old ;\n").trimmedStr(), "E-Cannot do sim so cannot use Eq file");
    EXPECT_NE(output().find("You must use PRASKET for simulations."), std::string::npos);
    settings.canSimulate = true;
    // A reused Equations file serves a simulation only.
    settings.simulation = false;
    EXPECT_EQ(open("use equations file old ;\n").trimmedStr(), "E-Cannot use Equations file without simulation");
    settings.simulation = true;
    EXPECT_EQ(open("use equations file missing ;\n").trimmedStr(), "E-Could not open Equations file");
    earlierRun("old.eq4", "other.bcv");
    EXPECT_EQ(open("use equations file old ;\n").trimmedStr(), "E-Could not open BCV file");
}

TEST_F(EquationsAndBcv, AtTheTerminalTheFilesOfAnEarlierRunAreOffered)
{
    earlierRun("old.eq4", "old.bcv");
    zkscmf(false);
    // Reuse: the Equations file "old" (its suffix added), then the BCV file offered as "old".
    type("y\nold\n\n");
    Status s;
    openEquationsAndBcv(settings, files, records, zkcm, runFiles.yqun1, s);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    EXPECT_EQ(files.equations.trimmedStr(), "old.eq4");
    EXPECT_EQ(files.bcv.trimmedStr(), "old.bcv");
    EXPECT_TRUE(files.reuseBcv);
    EXPECT_NE(output().find("Existing Base Coefficient Values file"), std::string::npos) << output();
    unitio::closeAll();

    // No reuse in a simulation: the model's identification is asked for, then a new BCV file.
    records.yqlg1.reset();
    files = RunFileNames();
    settings.simulation = true;
    type("n\nVASK\n4\nfirst try\nnew\n");
    Status again;
    openEquationsAndBcv(settings, files, records, zkcm, runFiles.yqun1, again);
    ASSERT_FALSE(again.failed()) << again.str() << output();
    EXPECT_EQ(files.bcv.trimmedStr(), "new.bcv");
    EXPECT_EQ(files.modelName.trimmedStr(), "VASK");
    EXPECT_EQ(files.version, 4);
    EXPECT_EQ(files.identifier.trimmedStr(), "first try");
    EXPECT_FALSE(files.writeEquations);
}

}  // namespace runfiles_test
