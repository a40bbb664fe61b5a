// Runs the real program in a fresh folder, on a Command file or a Stored-input file
// written there, and compares its output with the system's texts regardless of where
// the message engine broke the lines. The program is a copy in that folder of the main
// program without a model (vask_setup: the small model is not VASK, so the phases are run
// up to the end of the run set-up), with the small model's Auxiliary files beside it,
// where it looks for them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/auxwriter.h"
#include "support/support.h"
#include "support/textmatch.h"

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(VASK_SETUP_PROGRAM, program());
        auxfixture::writeAuxiliaryFiles(auxfixture::smallModel(), program());
        testing_support::writeSmallModelData(dir.path().string());
    }
    // The copy of the program; its Auxiliary files are this path with ".axs" and ".axt".
    std::string program() const { return dir.file("vask"); }
    testing_support::RunResult run(const std::vector<std::string>& args, const std::string& input = "")
    {
        return testing_support::runProgram(args, dir.path().string(), input, program());
    }
    // Writes `statements`, then the statements naming the small model's data files, as
    // run.cmf and runs "-cmf run.cmf" with the further words.
    testing_support::RunResult runCommandFile(const std::string& statements, std::vector<std::string> words = {})
    {
        testing_support::writeText(dir.file("run.cmf"), statements + testing_support::kSmallModelFileStatements);
        words.insert(words.begin(), {"-cmf", "run.cmf"});
        return run(words);
    }
    // Writes `answers` as run.sti and runs "-sti run.sti".
    testing_support::RunResult runStoredInput(const std::string& answers)
    {
        testing_support::writeText(dir.file("run.sti"), answers);
        return run({"-sti", "run.sti"});
    }
    testing_support::TempDir dir;
};

// Asserts the exit status and that the output shows every one of the texts.
#define EXPECT_RUN(result, expectedStatus, ...)                                              \
    do {                                                                                     \
        const testing_support::RunResult& r_ = (result);                                     \
        EXPECT_EQ(r_.status, expectedStatus) << r_.output;                                   \
        for (const std::string& t_ : std::vector<std::string>{__VA_ARGS__}) {                 \
            EXPECT_TRUE(shows(r_.output, t_)) << "missing: " << t_ << "\n" << r_.output;     \
        }                                                                                    \
    } while (0)
