// The run from start-up to the run set-up, through the real program: what start-up
// reports, the Command file read or refused, the program options with their checks and
// overrides, and a run whose answers are stored on a file and replayed from it.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "phases/program_fixture.h"

namespace runstate_test {

namespace {

namespace fs = std::filesystem;
using testing_support::readText;
using testing_support::writeText;

// The solution numbers in "-msc=" are positions in this list, so the expected texts of the option
// tests hang on its values and their order: "-msc=13" takes the first and third and gives 2 and 6
// steps.
constexpr const char* kSteps = "method = gragg ;\nsteps = 2 4 6 ;\n";
// The closing line of a run that ends in error; the tests that look for it also expect exit status
// 1.
constexpr const char* kRefused = "(The program terminated with an error.)";

TEST_F(ProgramRun, StartUpReportsTheProgramsFullPathAndTheCurrentDirectory)
{
    const auto r = runCommandFile(kSteps);
    // Both paths are expected in canonical form, with symbolic links resolved, so a temporary
    // folder reached through a link still matches. canonical throws if the path does not exist.
    EXPECT_RUN(r, 0, "Full path name of running EXE is: " + fs::canonical(program()).string(),
               "Current directory is: " + fs::canonical(dir.path()).string(), "(The program has completed without error.)");
}

TEST_F(ProgramRun, AMissingCommandFileEndsTheRun)
{
    // Nothing here creates missing.cmf, so the run fails when it opens the Command file, before
    // any statement is read.
    const auto r = run({"-cmf", "missing.cmf"});
    EXPECT_RUN(r, 1, "**UNABLE TO OPEN FILE 'missing.cmf'.", "(E-Unable to open Command file)",
               "(ERROR RETURN FROM ROUTINE: YQPROG)", kRefused);
}

TEST_F(ProgramRun, AFaultyStatementIsListedAndEndsTheRun)
{
    // Only the second statement is at fault: its keyword is misspelt, while its values are the
    // usual ones.
    const auto r = runCommandFile("method = gragg ;\nstepz = 2 4 6 ;\n");
    EXPECT_RUN(r, 1, "(E-Error in command file input)", kRefused);
    // The list of faulty statements stands in the log, which the run keeps.
    std::string logs;
    // The test relies on no name for the log: the text of each .log file in the run's folder is
    // joined. Without a log the string stays empty and the check below fails.
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
        if (e.path().extension() == ".log") logs += readText(e.path().string());
    }
    EXPECT_TRUE(shows(logs, "stepz = 2 4 6 ;")) << logs;
}

TEST_F(ProgramRun, AnOptionStatementOutOfRangeEndsTheRun)
{
    // 300 is above the upper limit of 200. The std::string is needed because two character arrays
    // cannot be joined with +.
    const auto r = runCommandFile(std::string("display width = 300 ;\n") + kSteps);
    EXPECT_RUN(r, 1, "%% Display width must be between 70 and 200.", "(ERROR RETURN FROM ROUTINE: YQOPCF)", kRefused);
}

// One row of the two option tables below: the words added to the command line and the texts the
// output must then show. The loops take front() or back() of the words, so a row needs at least
// one.
struct OptionCase {
    std::vector<std::string> words;
    std::vector<std::string> shown;
};

TEST_F(ProgramRun, ProgramOptionsOverrideTheCommandFile)
{
    // Each row runs on the three Gragg solutions of kSteps, so a text with another method or other
    // step counts shows that the command line won. "-msc=2" selects the second solution alone,
    // hence a single 4-step one. "-si" and "-SI" are both accepted. Where a row has more words
    // than texts, as with "-udc" or the "-aafl" words, the remaining words are only shown not to
    // stop the run.
    const OptionCase cases[] = {
        {{"-steps=3,5", "-meth=euler", "-si=3"},
         {"[Steps set as 3,5 (from command line).]", "[Method is \"euler\" (command line)]", "(Method is euler.)",
          "(Extrapolating from 3 and 5-step solutions.)", "[Using 3 subintervals (command line)]",
          "(Number of subintervals is 3.)"}},
        {{"-SI=2"}, {"[Using 2 subintervals (command line)]"}},
        {{"-msc=13"}, {"[Doing 2 and 6-step solutions (from command line).]", "(Extrapolating from 2 and 6-step solutions.)"}},
        {{"-msc=2"}, {"[Doing a single 4-step solution (from command line).]", "(Doing a single 4-step gragg solution.)"}},
        // "-steps=" wins over "-msc=", which is then not looked at.
        {{"-steps=2,4", "-msc=23"},
         {"[Steps set as 2,4 (from command line).]", "(Extrapolating from 2 and 4-step solutions.)"}},
        {{"-meth=johansen"}, {"(Using Johansen's method.)"}},
        {{"-aa"}, {"[Doing automatic accuracy (command line)]", "(Setting 2 subintervals initially, by default.)"}},
        {{"-aa", "-af=6", "-ap=50", "-ac=both"},
         {"[Automatic accuracy figures set to 6 (command line).]", "(Accuracy figures set at 6.)",
          "[Automatic accuracy percent set to 50.000000 (command line).]",
          "[Automatic accuracy criterion set to both (command line).]",
          "(Accuracy criterion is both DATA and the SOLUTION.)"}},
        {{"-deb=200"}, {"[DEBG(200) set (from command line)]"}},
        {{"-tr", "-shm"}, {"[Will LU decompose transpose (command line)]", "[Will share memory (command line)]"}},
        {{"-nps", "-udc"}, {"[Postsim processing suppressed (from command line)]"}},
        {{"-csiflud=2,3", "-csifludexsi=4", "-aaflsi=1", "-aaflsia=2", "-aafllast"},
         {"[CSIFLUD set to KSINT=2, KMSTSL=3 (command line)]", "[CSIFLUDEXSI set to 4 (command line)]"}},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.words.front());
        const auto r = runCommandFile(kSteps, c.words);
        EXPECT_EQ(r.status, 0) << r.output;
        for (const std::string& t : c.shown) {
            EXPECT_TRUE(shows(r.output, t)) << t << "\n" << r.output;
        }
    }
}

TEST_F(ProgramRun, NoSimulationFromTheCommandLineSettlesNoMethod)
{
    // The Command file still names a method and steps; the check on "(Method is" shows that they
    // are not acted on once the simulation is off.
    const auto r = runCommandFile(kSteps, {"-nosim"});
    EXPECT_RUN(r, 0, "[Not doing a simulation (command line)]", "(Range test of initial values will produce warnings.)");
    EXPECT_FALSE(shows(r.output, "(Method is")) << r.output;
}

TEST_F(ProgramRun, FaultyProgramOptionsEndTheRun)
{
    // Several rows sit just past a limit: "-deb=201" fails where the table above accepts 200,
    // "-steps=" takes at most three counts, and "-csiflud=" wants exactly two. "-msc=4" asks for a
    // fourth solution where kSteps sets three.
    const OptionCase cases[] = {
        {{"-si=3x"}, {"(E-si string not a positive integer)"}},
        {{"-si=0"}, {"(E-si string not a positive integer)"}},
        {{"-si="}, {"(E-si string not a positive integer)"}},
        {{"-af=x"}, {"(E-af string not a positive integer)"}},
        {{"-ap=much"}, {"(E-ap string not a positive integer)"}},
        {{"-deb=201"}, {"(E-\"-deb=\" value out of range)"}},
        {{"-deb=0"}, {"(E-\"-deb=\" value out of range)"}},
        {{"-aaflsib=2"}, {"(E-Unexpected AAFLSI word:aaflsib)"}},
        {{"-aaflsi=x"}, {"(E-aaflsi string not a positive integer)"}},
        {{"-csifludexsi=x"}, {"(E-csifludexsi string not a positive integer)"}},
        {{"-csiflud=2"}, {"(E-Expect two integers after \"-csiflud=\")"}},
        {{"-csiflud=2,3,4"}, {"(E-Expect two integers after \"-csiflud=\")"}},
        {{"-bogus=1"}, {"(E-Unexpected option on command line: bogus)"}},
        {{"-si=2", "stray"}, {"(E-Found unknown options on command line)"}},
        {{"-steps=2,x"}, {"(E-Expect up to 3 integers after \"-steps=\" on command line)"}},
        {{"-steps=1,2,3,4"}, {"(E-Expect up to 3 integers after \"-steps=\" on command line)"}},
        {{"-msc="}, {"(E-No values after -msc= on command line)"}},
        {{"-msc=4"}, {"(E-Unexpected value after \"msc=\" on command line:4)"}},
        {{"-meth=foo"}, {"(E-Unexpected value after \"meth=\" on command line:foo)"}},
        {{"-meth="}, {"(E-Unexpected value after \"meth=\" on command line:)"}},
        {{"-tr", "-m28"}, {"%% Sorry. You cannot LU decompose the tranpose of the LHS Matrix",
                           "(E-Cannot LU decomp tranpose if using SP28)"}},
    };
    for (const OptionCase& c : cases) {
        // The last word labels the case, since in rows of two words the first is acceptable by
        // itself: "-si=2" passes and "stray" is what ends the run.
        SCOPED_TRACE(c.words.back());
        const auto r = runCommandFile(kSteps, c.words);
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& t : c.shown) {
            EXPECT_TRUE(shows(r.output, t)) << t << "\n" << r.output;
        }
        // Whichever option is at fault, the error must travel back to the main program, which adds
        // its own trace line.
        EXPECT_TRUE(shows(r.output, "(ERROR RETURN FROM ROUTINE: YQPROG)")) << r.output;
    }
}

TEST_F(ProgramRun, ASolutionThatNoStatementSetCannotBeSelected)
{
    // With two step counts set, position 3 does not exist, although the same digit is valid on the
    // three solutions of kSteps.
    const auto r = runCommandFile("method = gragg ;\nsteps = 2 4 ;\n", {"-msc=3"});
    EXPECT_RUN(r, 1, "\"-msc=3\" names a solution that was not set: there are only 2.",
               "(E-Unexpected value after \"msc=\" on command line:3)");
    // One valid digit is not enough: solution 1 exists here but solution 2 does not, so the whole
    // value is refused.
    EXPECT_RUN(runCommandFile("method = gragg ;\nsteps = 4 ;\n", {"-msc=12"}), 1,
               "(E-Unexpected value after \"msc=\" on command line:12)");
}

TEST_F(ProgramRun, ProgramOptionsNeedACommandFile)
{
    // The stored-input file really exists, so the first case fails for its option and not for a
    // file that cannot be opened.
    writeText(dir.file("run.sti"), "\nj\n");
    // The vector type is spelt out because the element type of a loop over nested braces cannot be
    // deduced.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"-sti", "run.sti", "-si=2"}, std::vector<std::string>{"-si=2"}}) {
        const auto r = run(words);
        EXPECT_RUN(r, 1, "(E-Options on command line allowed only if also have \"-cmf\")");
    }
}

TEST_F(ProgramRun, AnswersStoredInAnInteractiveRunReplayTheRun)
{
    // Menu: store the inputs on answers.sti, then finish; then Euler, one solution of 4 steps;
    // the files named, the intermediate files of the steps taking the updated file's root.
    const auto typed =
        run({}, std::string("sif\nanswers.sti\n\ne\ns\n4\n") + testing_support::kSmallModelFileAnswers + "\n");
    EXPECT_RUN(typed, 0, "Storing inputs on a file", "(Inputs are stored on file 'answers.sti'.)");
    const std::string stored = readText(dir.file("answers.sti"));
    // Only the first stored line is compared. It puts the replay in batch mode, which the second
    // run must then report.
    EXPECT_EQ(stored.substr(0, stored.find('\n')), "bat  !  This runs the program in \"batch\" mode");

    // The replay gets no typed input and depends on the run above having written answers.sti in
    // the same folder.
    const auto replayed = run({"-sti", "answers.sti"});
    // The stored answer appears behind its prompt, so "How many steps ? 4" shows that the 4 typed
    // in the first run was read back.
    EXPECT_RUN(replayed, 0, "(Opening Stored-input file 'answers.sti')", "Running in batch",
               "Which method? Johansen [j], Euler [e], midpoint [m],", "How many steps ? 4",
               "(The program has completed without error.)");
}

TEST_F(ProgramRun, AReplayedAnswerThatFailsItsCheckEndsTheRun)
{
    // Gragg, an extrapolation from steps of mixed parity: no one can answer again.
    const auto r = runStoredInput("\ng\ne\n2\n2 3\n");
    // The step counts 2 and 3 mix even and odd. The same answers at the terminal bring a new
    // question, as the next test shows; from a stored file they end the run.
    EXPECT_RUN(r, 1, "For this method, all must be even or all must be odd.",
               "(E-Unexpected input in non-recovery mode)", "(ERROR RETURN FROM ROUTINE: YQONDF)");
}

TEST_F(ProgramRun, AtTheTerminalAFailedCheckAsksAgain)
{
    // Then the run files, no Extrapolation Accuracy file, the data files and the root of
    // the intermediate files.
    const auto r = run({}, "\ng\ne\n2\n2 3\ne\n2\n2 4\nn\nvask\n1\nsmall\nrun\nrun\nn\nrun.dis\nbase.har\nsum.txt\nupd.har\n\n");
    // After the refused "2 3" the input gives "e", "2" and "2 4": the questions start again at the
    // choice of extrapolation, not at the step counts alone. Leaving out the repeated answers
    // would shift every later one to the wrong prompt.
    EXPECT_RUN(r, 0, "For this method, all must be even or all must be odd.", "Please enter the information again.",
               "(The program has completed without error.)");
}

}  // namespace

}  // namespace runstate_test
