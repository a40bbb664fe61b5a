// The failures of the solve, the multi-step solution, the accuracy judgement and the
// results as a user meets them: whole runs of the test model's program on its real files
// and on damaged copies, each ending with the message the user is shown and exit status 1
// (never a crash), and the warnings that let the run go on to exit status 0.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "support/hareader.h"

namespace programexits_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEuler2 = "method = euler ;\nsteps = 2 ;\n";
constexpr const char* kTerminated = "(The program terminated with an error.)";

class ProgramExits : public EconomyRun {
public:
    struct Case {
        std::string what;
        std::string statements;                      // after the files and the closure
        std::function<void(ProgramExits&)> prepare{};  // damage done to the folder first
        std::vector<std::string> shown;              // every text the output must show
        std::vector<std::string> hidden{};           // texts it must not show
        int status = 1;
        std::string closure = kClosure;
        std::string kept{};    // a file the run must leave behind
        std::string absent{};  // a file the run must not leave behind
    };

    // Runs each case in the same folder, reporting what the output lacks.
    void runCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.prepare) c.prepare(*this);
            const auto r = runWith(c.closure, c.statements);
            EXPECT_EQ(r.status, c.status) << r.output;
            std::vector<std::string> shown = c.shown;
            if (c.status == 1) shown.push_back(kTerminated);
            for (const std::string& text : shown) {
                EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
            }
            for (const std::string& text : c.hidden) EXPECT_FALSE(shows(r.output, text)) << text << "\n" << r.output;
            if (!c.kept.empty()) {
                EXPECT_TRUE(fs::is_regular_file(dir.file(c.kept))) << c.kept;
            }
            if (!c.absent.empty()) {
                EXPECT_FALSE(fs::exists(dir.file(c.absent))) << c.absent;
            }
            clean();
        }
    }
    // A run that must succeed, as the step before a damaged copy of what it wrote.
    void runOk(const std::string& statements)
    {
        const auto r = run(statements);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // An output path taken by a link into a missing folder, so the file cannot be opened for
    // writing. (A folder itself is refused as an output before the run begins.)
    void block(const std::string& name) { fs::create_symlink("no-such-folder/" + name, dir.file(name)); }
    // The model's Auxiliary files written from a changed description.
    void changeModel(const std::function<void(auxfixture::Model&)>& change)
    {
        change(model);
        auxfixture::writeAuxiliaryFiles(model, program());
    }
    // Removes what a case left behind but the model's own files, which are written afresh.
    void clean()
    {
        model = economy::economyModel();
        auxfixture::writeAuxiliaryFiles(model, program());
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("economy", 0) == 0 || name == "base.har") continue;
            fs::remove_all(entry.path());
        }
    }
    // The first sixteen bytes of the record after the one naming `header` overwritten (past
    // the two length words between them): the array's descriptor is garbage.
    void damage(const std::string& name, const std::string& header)
    {
        std::vector<unsigned char> bytes = testing_support::readBytes(dir.file(name));
        const std::string text(bytes.begin(), bytes.end());
        const size_t at = text.find(header);
        ASSERT_NE(at, std::string::npos) << header;
        for (size_t k = at + header.size() + 8; k < at + header.size() + 24 && k < bytes.size(); ++k) bytes[k] = 0xFF;
        testing_support::writeBytes(dir.file(name), bytes);
    }
    // The last four bytes of the record before the one naming `header` made all ones
    // (as a real, a NaN; as an integer, -1).
    void poisonBefore(const std::string& name, const std::string& header)
    {
        std::vector<unsigned char> bytes = testing_support::readBytes(dir.file(name));
        const std::string text(bytes.begin(), bytes.end());
        const size_t at = text.find(header);
        ASSERT_NE(at, std::string::npos) << header;
        ASSERT_GE(at, 12u);
        // Before the header: its record's length word, then the length word ending the
        // record before it.
        for (size_t k = at - 12; k < at - 8; ++k) bytes[k] = 0xFF;
        testing_support::writeBytes(dir.file(name), bytes);
    }
    // Runs `step` with the base data of `data`, then puts the model's own back.
    void withData(const auxfixture::Model& data, const std::function<void()>& step)
    {
        auxfixture::writeDataFile(data, dir.file("base.har"));
        step();
        auxfixture::writeDataFile(model, dir.file("base.har"));
    }
    // The file cut to a quarter of its length.
    void truncate(const std::string& name) { fs::resize_file(dir.file(name), fs::file_size(dir.file(name)) / 4); }
};


// The closure that leaves the numeraire's equation with exogenous variables only.
constexpr const char* kEmptyRow = "exogenous p pnum ;\nrest endogenous ;\nshock pnum = 10 ;\n";
// A closure given by an old LU file, so only the shock.
constexpr const char* kShockOnly = "shock xfs(\"lab\") = 10 ;\n";
constexpr const char* kReuseLu = "use equations file old ;\nuse LU file old ;\n";
constexpr const char* kSaveLu = "equations file = old ;\nBCV file = old ;\nsave LU file old ;\n";
constexpr const char* kCannotOpen = "existing version of this file may be in use in another application.";

TEST_F(ProgramExits, EquationsBlockFailures)
{
    const std::string equationsFile = std::string(kEuler2) + "equations file = eq ;\n";
    runCases({
        {.what = "a row and a column without entries",
         .statements = kEuler2,
         // The status of this path is not shown; its explanation is.
         .shown = {"The endogenous part of each of the following equations has no coefficients shown: E_num",
                   "structurally singular (see sections 15.1 and 15.2 of ZKD-3), because at least one row or "
                   "column contains no entries."},
         .closure = kEmptyRow},
        // The Equations file holds the whole system, so it is complete and kept; the
        // closure's empty row then ends the pass.
        {.what = "an Equations file is kept when the closure leaves a row empty",
         .statements = equationsFile,
         .shown = {"The endogenous part of each of the following equations has no coefficients shown: E_num",
                   "(E-One row or column of LHS matrix has no entries)", "(New Equations file is 'eq.eq4'.)"},
         .closure = kEmptyRow,
         .kept = "eq.eq4"},
        // The Equations file is the user's input: the failed run keeps it as it was.
        {.what = "an Equations file used without its BCV file",
         .statements = std::string(kEuler2) + "use equations file old ;\n",
         .prepare = [](ProgramExits& t) { t.runOk(std::string(kEuler2) + "equations file = old ;\n"); },
         .shown = {"%% Cannot use Equations file without the BCV file 'old.bcv'.", "(E-Could not open BCV file)"},
         .hidden = {"A fatal error has occurred", "UNABLE TO OPEN", "(Incomplete new Equations file has been deleted.)",
                    "(Incomplete new BCV file has been deleted.)", "non-recovery mode"},
         .kept = "old.eq4"},
        {.what = "an Equations file that cannot be written",
         .statements = equationsFile,
         .prepare = [](ProgramExits& t) { t.block("eq.eq4"); },
         .shown = {"**UNABLE TO OPEN NEW FILE 'eq.eq4'.", kCannotOpen}},
    });
}


TEST_F(ProgramExits, PassDriverFailuresAndWarnings)
{
    const std::string euler28 = std::string(kEuler2) + "M28 = yes ;\n";
    runCases({
        {.what = "an LU file of SP48 in a run asking for SP28",
         .statements = euler28 + kReuseLu,
         .prepare = [](ProgramExits& t) { t.runOk(std::string(kEuler2) + kSaveLu); },
         .shown = {"%% Old LU file comes from SP48. So please remove \"M28 = yes ;\" from your Command file and "
                   "rerun this."},
         .closure = kShockOnly},
        {.what = "an LU file of SP28 in a run asking for SP48",
         .statements = std::string(kEuler2) + kReuseLu,
         .prepare = [euler28](ProgramExits& t) { t.runOk(euler28 + kSaveLu); },
         .shown = {"%% Old LU file comes from SP28. So please add \"M28 = yes ;\" to your Command file and "
                   "rerun this."},
         .closure = kShockOnly},
        {.what = "a truncated LU file",
         .statements = std::string(kEuler2) + kReuseLu,
         .prepare =
             [](ProgramExits& t) {
                 t.runOk(std::string(kEuler2) + kSaveLu);
                 t.truncate("old.lu4");
             },
         .shown = {"Read error: the record is damaged or incomplete", "(E-Read error)"},
         .closure = kShockOnly},
        {.what = "an LU file with a damaged record",
         .statements = std::string(kEuler2) + kReuseLu,
         .prepare =
             [](ProgramExits& t) {
                 t.runOk(std::string(kEuler2) + kSaveLu);
                 t.damage("old.lu4", "ORND");
             },
         .shown = {"Unequal character variables should have been equal."},
         .closure = kShockOnly},
        // A zero factor payment drops entries from the LHS of the Equations file used.
        {.what = "an LU file whose LHS count differs from the Equations file's",
         .statements = std::string(kEuler2) + "use equations file zero ;\nuse LU file old ;\n",
         .prepare =
             [](ProgramExits& t) {
                 t.runOk(std::string(kEuler2) + kSaveLu);
                 t.withData(economy::economyModel({"lab", "cap"}, {"agri", "manu"}, {40.0f, 0.0f, 60.0f, 20.0f}),
                            [&t] { t.runOk(std::string(kEuler2) + "equations file = zero ;\nBCV file = zero ;\n"); });
             },
         .shown = {"%% Cannot use this LU file since the number of LHS nonzeros when LU decomp was calculated is "
                   "different from the current number of LHS nonzeros.",
                   "(ERROR RETURN FROM ROUTINE: SGRLU) (E-LHSNZ mismatch on LU file) (ERROR RETURN FROM ROUTINE: YQSIM)"},
         .closure = kShockOnly},
        // The last factor value made a NaN.
        {.what = "an LU file with damaged factors",
         .statements = std::string(kEuler2) + kReuseLu,
         .prepare =
             [](ProgramExits& t) {
                 t.runOk(std::string(kEuler2) + kSaveLu);
                 t.poisonBefore("old.lu4", "IR48");
             },
         .shown = {"(ERROR RETURN FROM ROUTINE: SGRLU) (E-LU file record SP48 damaged) (ERROR RETURN FROM ROUTINE: YQSIM)"},
         .closure = kShockOnly},
        {.what = "a new LU file that cannot be written",
         .statements = std::string(kEuler2) + "save LU file old ;\n",
         .prepare = [](ProgramExits& t) { t.block("old.lu4"); },
         .shown = {"**UNABLE TO OPEN NEW FILE 'old.lu4'.", kCannotOpen}},
        {.what = "results that vary widely between passes are a warning",
         .statements = kEuler2,
         .shown = {"%%WARNING. Variation in endogenous values between this and the previous pass may indicate "
                   "nonconvergence of the solutions.",
                   "[See section 12.6.2 of ZKD-3 for more information.]", "(There were 1 warnings.)",
                   "(The program has completed without error.)"},
         .status = 0,
         .closure = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = -150 ;\n"},
        // Three equations hold only the two prices of goods once the factor prices are
        // exogenous: the system is modified, solved, its Solution file completed, and the
        // run still fails.
        {.what = "a structurally singular LHS modified and solved once",
         .statements = std::string(kEuler2) + "structurally singular solve modified equations = yes ;\n",
         .shown = {"%% LHS Matrix was structurally singular and have modified one or more equations in order to "
                   "solve the model.",
                   "(E-LHS Structurally Singular)"},
         .closure = "exogenous pf pnum ;\nrest endogenous ;\nshock pnum = 10 ;\n",
         .kept = "run.sl4"},
        {.what = "a variable neither a percentage change nor a change",
         .statements = kEuler2,
         .prepare = [](ProgramExits& t) { t.changeModel([](auxfixture::Model& m) { m.variables[0].type = 'x'; }); },
         .shown = {"Combining solutions for variables of unspecified type is not yet implemented.",
                   "(E-Not implemented)"}},
    });
}

TEST_F(ProgramExits, ASavedLuFileHoldsTheDecompositionOfTheFirstPass)
{
    // The factors follow the closure on the file, so a later run can read them back.
    struct Case {
        std::string solver;
        std::vector<std::string> headers;
    };
    for (const Case& c : {Case{"", {"UVAL", "SP48", "IR48", "IK48"}}, Case{"M28 = yes ;\n", {"UVAL", "SP28", "IC28", "IK28"}}}) {
        SCOPED_TRACE(c.solver);
        const auto r = run(std::string(kEuler2) + c.solver + "save LU file old ;\n");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(shows(r.output, "( New LU file is 'old.lu4'.)")) << r.output;
        const hareader::File file = hareader::read(dir.file("old.lu4"));
        ASSERT_TRUE(file.ok()) << file.problems.front();
        for (const std::string& header : c.headers) EXPECT_TRUE(file.find(header)) << header;
        clean();
    }
}

TEST_F(ProgramExits, AccuracyFailures)
{
    const std::string gragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
    runCases({
        {.what = "an Automatic Accuracy log that cannot be written",
         .statements = gragg + "automatic accuracy = yes ;\n",
         .prepare = [](ProgramExits& t) { t.block("run.aal"); },
         .shown = {"(E-Could not open AAL file)"}},
        {.what = "an Extrapolation Accuracy file that cannot be written",
         .statements = gragg + "extrapolation accuracy file = yes ;\n",
         .prepare = [](ProgramExits& t) { t.block("run.xac"); },
         .shown = {"(E-Could not open XAC file)"}},
        {.what = "accuracy too low before the last subinterval",
         .statements = "method = euler ;\nsteps = 1 2 3 ;\nsubintervals = 2 ;\n",
         .shown = {"E-Accuracy too low"},
         .closure = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 900 ;\n",
         .absent = "run.sl4"},
    });
}

TEST_F(ProgramExits, ARedoneSubintervalIsAnnouncedOnItsOwnLine)
{
    const auto r = run("method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n", {"-aaflsi=1"});
    ASSERT_EQ(r.status, 0) << r.output;
    // The line as the message engine writes it, after the blank it puts before each line.
    EXPECT_NE(r.output.find("\n  +++>  Redoing subinterval number 1.\n"), std::string::npos) << r.output;
}

TEST_F(ProgramExits, ResultsFailures)
{
    runCases({
        {.what = "a Solution file that cannot be written",
         .statements = kEuler2,
         .prepare = [](ProgramExits& t) { t.block("run.sl4"); },
         .shown = {"**UNABLE TO OPEN NEW FILE", "run.sl4'.", kCannotOpen}},
        {.what = "an updated data file that cannot be written",
         .statements = kEuler2,
         .prepare = [](ProgramExits& t) { t.block("upd.har"); },
         .shown = {kCannotOpen, "(E-Unable to open updated data file)"}},
        {.what = "an AVC file without a UDC file",
         .statements = std::string(kEuler2) + "AVC file = yes ;\n",
         .shown = {"%% Can only write AVC file if producing both SLC and UDC files.", "(E-AVC/SLC/UDC problem)"}},
        {.what = "an AVC file that cannot be written",
         .statements = std::string(kEuler2) + "UDC file = yes ;\nAVC file = yes ;\n",
         .prepare = [](ProgramExits& t) { t.block("run.avc"); },
         .shown = {kCannotOpen, "(E-Unable to open AVC file)"}},
        {.what = "a subtotal over no shocked component",
         .statements = std::string(kEuler2) + "subtotal p = prices ;\n",
         .shown = {"No exogenous components chosen to be summed over.", "(E-Nothing summed over)"}},
    });
}

}  // namespace

}  // namespace programexits_test
