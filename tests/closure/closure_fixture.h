// Runs the closure step as the main program will, through the test tool vask_closure,
// on the closure model written beside a copy of the tool: the small model with every set's
// elements named, and condensed variables p(COM,REG), s(MARG) and f(REG) (T = 10
// components: p 1-6, s 7-8, f 9-10) against the condensed equations E_p(COM,REG) and the
// scalar E_s (R = 7). MARG (manuf, serv) is a subset of COM; p's levels values are SALES.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "includes/program_fixture.h"
#include "support/auxwriter.h"
#include "support/envreader.h"
#include "support/support.h"

inline auxfixture::Model closureModel()
{
    auxfixture::Model m = auxfixture::smallModel();
    m.variables = {
        {.name = "p", .sets = {1, 2}, .neededCoefficients = {4}, .levelsCoefficient = 2},
        {.name = "s", .sets = {4}, .neededCoefficients = {}},
        {.name = "xtot", .sets = {}, .status = 'b', .type = 'c', .neededCoefficients = {}},
        {.name = "f", .sets = {2}, .neededCoefficients = {3}},
        {.name = "xo", .sets = {2}, .status = 'o', .neededCoefficients = {}},
    };
    m.equations = {
        {"E_p", {1, 2}},
        {"E_s", {}},
        {"E_xtot", {}, 'b'},
    };
    return m;
}

class ClosureStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(VASK_CLOSURE_PROGRAM, program());
        auxfixture::writeAuxiliaryFiles(model, program());
    }
    std::string program() const { return dir.file("vask"); }
    // Runs the statements as a Command file (after the method statements every run needs).
    testing_support::RunResult run(const std::string& statements, const std::vector<std::string>& before = {})
    {
        testing_support::writeText(dir.file("run.cmf"), "method = euler ;\nsteps = 1 ;\n" + statements);
        std::vector<std::string> args = before;
        args.insert(args.end(), {"-cmf", "run.cmf"});
        return testing_support::runProgram(args, dir.path().string(), "", program());
    }
    testing_support::EnvironmentOnFile saved(const std::string& name) const
    {
        return testing_support::readEnvironmentFile(dir.file(name));
    }
    auxfixture::Model model = closureModel();
    testing_support::TempDir dir;
};

constexpr const char* kCompleted = "(Completed specifying a closure.)";
constexpr const char* kEnded = "(The program terminated with an error.)";
