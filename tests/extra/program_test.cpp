// Extra statements through the real program: a Command file with good statements runs
// to its end with the counts reported on debug option 81 and no work file left behind;
// faulty statements are each reported and the run stops with exit status 1; a model
// whose code allows no extra statements refuses them.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "phases/program_fixture.h"

namespace program_test {

namespace {

namespace fs = std::filesystem;

// Each Command file below ends with these two statements. On their own they make a run that
// completes, as the last check of the refusal test shows, so whatever a test puts in front of them
// is the part being tried.
constexpr const char* kSteps = "method = gragg ;\nsteps = 2 4 6 ;\n";
// This closing line goes with exit status 0 and the next one with exit status 1. Checking both the
// text and the status shows that the program ended by its own decision.
constexpr const char* kCompleted = "(The program has completed without error.)";
constexpr const char* kRefused = "(The program terminated with an error.)";

// Adds to the program runs a look into the run's folder, so that a test can tell whether work
// files were cleaned up, after a good run as well as after a refused one.
class ExtraProgram : public ProgramRun {
protected:
    // Whether the run left a file with this suffix in its folder.
    bool leftFile(const std::string& suffix) const
    {
        // The suffix is compared whole, with its dot and in the same case, and subfolders are not
        // entered. Going by suffix spares the tests from knowing the full name, which for the EXS
        // file carries the number of the process that ran.
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
            if (e.path().extension() == suffix) return true;
        return false;
    }
};

// The counts follow from the text alone. The file gives 1; S1 gives a set and one relation for its
// " - "; U gives a set and two relations; P again a set and one relation. That makes 1 file, 3
// sets and 4 relations, and NEXIG is their sum, 8. The two xpostsim statements add nothing.
TEST_F(ExtraProgram, GoodStatementsAreCountedParsedAndTheirWorkFilesRemoved)
{
    const auto r = runCommandFile(std::string("debug options = 81 ;\n"
                                              "xfile (new, text) OUTT \"outt.txt\" ;\n"
                                              "xset S1 (a1 - a3) ;\n"
                                              "xset U = COM UNION REG ;\n"
                                              "xpostsim (begin) ;\n"
                                              "xset P (p1 - p2) ;\n"
                                              "xpostsim (end) ;\n") +
                                  kSteps);
    // A range of element names counts as a relation too: room unused is harmless.
    EXPECT_RUN(r, 0, " NEXFL=1, NEXIG=8", " NEXST=3, NEXSS=4", " NEXWR=0, NEXDS=0", " NEXTR=0", kCompleted);
    EXPECT_FALSE(leftFile(".exs"));
    EXPECT_FALSE(leftFile(".inx"));
    EXPECT_FALSE(leftFile(".el2"));
}

// Statement 2 is correct and stands between faulty ones, so the numbers 1, 3 and 4 show that good
// statements are counted too and that parsing goes on after a fault. The character numbers are
// counted from 1 and point at the offending word: the 0 is character 14, 9f starts at 7 and REG at
// 17.
TEST_F(ExtraProgram, EveryFaultyStatementIsReportedBeforeTheRunStops)
{
    const auto r = runCommandFile(std::string("xset S1 SIZE 0 ;\n"
                                              "xset S2 (a1 - a3) ;\n"
                                              "xfile 9f ;\n"
                                              "xset S3 = COM - REG ;\n") +
                                  kSteps);
    EXPECT_RUN(r, 1, "xset S1 SIZE 0 ; ? %% Semantic error in Command file statement number 1 near character number 14.",
               " At present, size zero is not allowed.",
               "xfile 9f ; ? %% Semantic error in Command file statement number 3 near character number 7.",
               " Logical file names must begin with a letter.",
               "%% Semantic error in Command file statement number 4 near character number 17.",
               " Set 'REG' is not a subset of set 'COM'.",
               "%% Stopping because errors have been found in the \"extra\" FRIND-like statements on the Command file.",
               "(E-Errors found in \"extra\" statements on Command file)", kRefused);
    EXPECT_FALSE(leftFile(".exs"));
    EXPECT_FALSE(leftFile(".inx"));
}

TEST_F(ExtraProgram, AModelWrittenWithoutExtraStatementsRefusesThem)
{
    // The flag is cleared in the model and the auxiliary files are written again before the run,
    // because the program learns from those files whether extra statements are allowed.
    auxfixture::Model m = auxfixture::smallModel();
    m.flags[16] = 0;
    auxfixture::writeAuxiliaryFiles(m, program());
    const auto r = runCommandFile(std::string("xset S1 (a, b) ;\n") + kSteps);
    EXPECT_RUN(r, 1, "Cannot have \"extra\" statements here.",
               "(These can only be allowed if you rerun FRIND without selecting option NXS at the Code stage.)",
               "(E-Extra statements not allowed)", kRefused);
    // Without extra statements the same model runs.
    EXPECT_RUN(runCommandFile(kSteps), 0, kCompleted);
}

}  // namespace

namespace {

TEST_F(ExtraProgram, ASizeCoefficientWithSomeValuesOnlyIsAWarning)
{
    // The type 'i' lets the coefficient serve as a size, and 's' marks it as having only some of
    // its values. That is reported but does not stop the run, so exit status 0 and the completion
    // line are expected beside the warning.
    auxfixture::Model m = auxfixture::smallModel();
    m.coefficients.push_back({.name = "NSOME", .sets = {}, .type = 'i', .assigned = 's'});
    auxfixture::writeAuxiliaryFiles(m, program());
    const auto r = runCommandFile(std::string("xset S1 SIZE NSOME ;\n") + kSteps);
    EXPECT_RUN(r, 0, "Coefficient 'NSOME' used in \"extra\" statement to define set 'S1'.",
               "%%WARNING Only some values have been assigned to this coefficient.", kCompleted);
}

}  // namespace

namespace {

// Later statements lean on earlier ones: the subset statement needs set A, and the writes need the
// file OUTHA, which they name in small letters. NEXIG is again the sum of the other counts: 1
// file, 1 set, 1 relation, 2 writes, 1 display and 1 transfer make 7.
TEST_F(ExtraProgram, WritesDisplaysSubsetsAndTransfersAreParsedAndCounted)
{
    // SALES and SHR get values from formulas.
    auxfixture::Model m = auxfixture::smallModel();
    m.coefficients[1].assigned = 'a';
    m.coefficients[3].assigned = 'a';
    auxfixture::writeAuxiliaryFiles(m, program());
    const auto r = runCommandFile(std::string("debug options = 81 ;\n"
                                              "xfile (new, header) OUTHA \"outha.har\" ;\n"
                                              "xset A (food, serv) ;\n"
                                              "xsubset A is subset of COM ;\n"
                                              "xwrite (all,c,MARG) SALES(c,\"north\") to file outha header \"SALN\" ;\n"
                                              "xwrite (set) COM to file outha header \"SCOM\" ;\n"
                                              "xdisplay SHR ;\n"
                                              "xtransfer unread from file basedata to file outha ;\n") +
                                  kSteps);
    EXPECT_RUN(r, 0, " NEXFL=1, NEXIG=7", " NEXST=1, NEXSS=1", " NEXWR=2, NEXDS=1", " NEXTR=1", kCompleted);
    EXPECT_FALSE(leftFile(".exs"));
}

// The first fault is placed at character 31, the closing semicolon, since a repeated relation can
// be recognised only once both set names are read. The others point at the start of the wrong
// item: the empty header at 11, NOSUCH at 8 and the quoted element at 24.
TEST_F(ExtraProgram, FaultyWritesSubsetsAndTransfersAreAllReportedAsTheUsersErrors)
{
    const auto r = runCommandFile(std::string("xsubset MARG is subset of COM ;\n"
                                              "xtransfer \"\" from file basedata to file summary ;\n"
                                              "xwrite NOSUCH to terminal ;\n"
                                              "xdisplay (postsim) SHR(\"x\") ;\n") +
                                  kSteps);
    EXPECT_RUN(r, 1, "%% Semantic error in Command file statement number 1 near character number 31.",
               " This subset declaration has been made before.",
               "%% Semantic error in Command file statement number 2 near character number 11.",
               " Headers must contain an nonblank character.",
               "%% Semantic error in Command file statement number 3 near character number 8.",
               " Unknown coefficient.",
               "%% Semantic error in Command file statement number 4 near character number 24.",
               " Expected an element of the set 'COM'.",
               "(E-Errors found in \"extra\" statements on Command file)", kRefused);
    // A wrong statement must be blamed on the Command file and must not end in the message kept
    // for faults of the program itself.
    EXPECT_FALSE(shows(r.output, "internal program error"));
    EXPECT_FALSE(leftFile(".exs"));
}

}  // namespace

}  // namespace program_test
