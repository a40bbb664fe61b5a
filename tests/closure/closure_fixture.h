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

#include "command/console_fixture.h"
#include "phases/program_fixture.h"
#include "support/auxwriter.h"
#include "support/envreader.h"
#include "support/support.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"

inline auxfixture::Model closureModel()
{
    auxfixture::Model m = auxfixture::smallModel();
    m.coefficients[1].levelsOf = 1;  // SALES holds the levels values of p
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

// A clean run in-process (for files the tests write with the system's writers), and the
// program run in the same folder.
class ClosureStep : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        std::filesystem::copy_file(VASK_CLOSURE_PROGRAM, program());
        auxfixture::writeAuxiliaryFiles(model, program());
        testing_support::writeSmallModelData(dir_.path().string());
    }
    std::string program() const { return file("vask"); }
    // Runs the statements as a Command file, with the method and the data files every run needs.
    testing_support::RunResult run(const std::string& statements, const std::vector<std::string>& before = {})
    {
        testing_support::writeText(file("run.cmf"), "method = euler ;\nsteps = 1 ;\n" + statements +
                                                         testing_support::kSmallModelFileStatements);
        std::vector<std::string> args = before;
        args.insert(args.end(), {"-cmf", "run.cmf"});
        return testing_support::runProgram(args, dir_.path().string(), "", program());
    }
    testing_support::EnvironmentOnFile saved(const std::string& name) const
    {
        return testing_support::readEnvironmentFile(file(name));
    }
    // Opens a new unformatted file in the run's folder on a unit of the table.
    int32_t newFile(const std::string& name)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.disposition = unitio::Disposition::New;
        o.form = unitio::Form::Unformatted;
        EXPECT_EQ(unitio::open(unit, file(name), o), unitio::kOk);
        return unit;
    }
    // An Environment file in the write type given, written by the system's writer; with a
    // threshold `U` (not negative), the head of an LU file.
    void writeEnvironment(const std::string& name, const std::string& writeType, const std::vector<std::string>& names,
                          std::vector<int32_t> components, std::vector<int32_t> exo, std::vector<int32_t> exoList,
                          std::vector<int32_t> endo, std::vector<int32_t> endoList, float U = -1.0f)
    {
        const int32_t unit = newFile(name);
        const int32_t n = static_cast<int32_t>(names.size());
        TextArray texts(15, n);
        for (int32_t i = 1; i <= n; ++i) texts(i) = TextView(names[static_cast<std::size_t>(i - 1)]);
        Status s;
        FText<2> type{TextView(writeType)};
        zkflwt("wr", unit, type, s);
        // The version array that makes the file an Environment file, or an LU file.
        int32_t version = 1;
        putiv(unit, "XXVN", vecView(&version, 1), 1, 1, 1, 1,
              versionLongName(U >= 0.0f ? FileKind::LU : FileKind::Environment), s);
        exoList.push_back(0);  // room for lists of no entries
        endoList.push_back(0);
        wren4(unit, FText<8>("OLD"), 3, FText<60>("an earlier model"), n, texts, vecView(components.data(), n),
              vecView(exo.data(), n), static_cast<int32_t>(exoList.size()) - 1, vecView(exoList.data(), exoList.size()),
              vecView(endo.data(), n), static_cast<int32_t>(endoList.size()) - 1,
              vecView(endoList.data(), endoList.size()), s);
        // An LU file's pivot threshold follows the closure.
        if (U >= 0.0f) putrv(unit, "UVAL", vecView(&U, 1), 1, 1, 1, 1, "Value of pivot U parameter", s);
        EXPECT_FALSE(s.failed()) << s.str();
        unitio::close(unit, true);
    }
    // A Header Array file holding `values` as a real matrix of one column under `header`.
    void writeValues(const std::string& name, const std::string& header, std::vector<float> values)
    {
        const int32_t unit = newFile(name);
        const int32_t n = static_cast<int32_t>(values.size());
        Status s;
        putrv(unit, header, vecView(values.data(), n), n, 1, n, 1, "closure values", s);
        EXPECT_FALSE(s.failed()) << s.str();
        unitio::close(unit, true);
    }
    auxfixture::Model model = closureModel();
};

constexpr const char* kCompleted = "(Completed specifying a closure.)";
constexpr const char* kEnded = "(The program terminated with an error.)";
