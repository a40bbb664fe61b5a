// Runs the program that carries the test model (vask_economy) in a fresh folder: a copy of
// the program with the model's Auxiliary files beside it and its data file "base.har",
// on a Command file written there. The output is compared with the system's texts
// regardless of where the message engine broke the lines.
#pragma once

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "phases/program_fixture.h"
#include "support/economy.h"

class EconomyRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(VASK_ECONOMY_PROGRAM, program());
        auxfixture::writeAuxiliaryFiles(model, program());
        auxfixture::writeDataFile(model, dir.file("base.har"));
    }
    std::string program() const { return dir.file("economy"); }
    // Writes the statements naming the files, the closure and the labour shock, then
    // `statements`, as run.cmf and runs "-cmf run.cmf" with the further words.
    testing_support::RunResult run(const std::string& statements, std::vector<std::string> words = {})
    {
        return runWith(kClosure, statements, std::move(words));
    }
    // The same with a closure and shocks of the test's own.
    testing_support::RunResult runWith(const std::string& closure, const std::string& statements,
                                       std::vector<std::string> words = {})
    {
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + closure + statements);
        words.insert(words.begin(), {"-cmf", "run.cmf"});
        return testing_support::runProgram(words, dir.path().string(), "", program());
    }

public:
    static constexpr const char* kFiles =
        "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum.har ;\n"
        "updated file basedata = upd.har ;\nverbal description = labour supply up ten per cent ;\n";
    // The closure of the economy: factor supplies and the numeraire exogenous.
    static constexpr const char* kClosure = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\n";

protected:
    auxfixture::Model model = economy::economyModel();
    testing_support::TempDir dir;
};

// The lines of the output that match `pattern`, in order, each as matched.
inline std::vector<std::string> matches(const std::string& output, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::string flat = flattened(output);
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(flat.begin(), flat.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}
