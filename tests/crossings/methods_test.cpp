// A few generated runs of the crossing table on the synthetic description, each crossed with
// the multi-step methods: Euler, Gragg, and Gragg under automatic accuracy. Each run completes
// or stops cleanly, as crossings::judgeOnDescription judges it (exit status, lines shown,
// files before and after, inputs unchanged); and the runs of one row that complete agree on
// their results, within what the methods' accuracy allows.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crossings/crossings.h"
#include "phases/program_fixture.h"
#include "support/support.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace crossings_methods_test {

namespace {

namespace fs = std::filesystem;

struct Method {
    const char* name;
    const char* statements;
};
const Method kEuler{"euler", "method = euler ;\nsteps = 2 4 6 ;\n"};
const Method kGragg{"gragg", "method = gragg ;\nsteps = 2 4 6 ;\n"};
const Method kAutomatic{"automatic", "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n"};

// A generated run (the how-manieth that simulates) with two methods, the second the more
// accurate.
struct Crossing {
    size_t run;
    Method method, reference;
};
const Crossing kCrossings[] = {{0, kEuler, kGragg}, {1, kGragg, kAutomatic}};

// The largest difference of a result of `got` from the same result of `want`, relative to
// the result's size; `where` names it. A variable missing from either counts as far off.
double farthest(const economylevels::Results& got, const economylevels::Results& want, std::string& where)
{
    double most = 0.0;
    for (const auto& [name, values] : want) {
        const auto it = got.find(name);
        if (it == got.end() || it->second.size() != values.size()) {
            where = name + " (missing)";
            return INFINITY;
        }
        for (size_t k = 0; k < values.size(); ++k) {
            const double off = std::abs(it->second[k] - values[k]) / (1.0 + std::abs(values[k]));
            if (off > most) {
                most = off;
                where = name + "(" + std::to_string(k + 1) + ")";
            }
        }
    }
    return most;
}

// The generated runs that simulate, after the first (which takes every first alternative).
std::vector<crossings::Crossed> simulatingRuns()
{
    std::vector<crossings::Crossed> runs;
    for (const crossings::Crossed& r : crossings::generatedRuns())
        if (r.name != "Crossed1" && crossings::simulates(crossings::tableFactors(), r.choice)) runs.push_back(r);
    return runs;
}

class OnTheDescription : public ::testing::TestWithParam<Crossing> {};

TEST_P(OnTheDescription, BothMethodsCompleteOrStopCleanlyAndTheirResultsAgree)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    const std::vector<crossings::Factor>& all = crossings::tableFactors();
    const crossings::Crossed row = simulatingRuns().at(GetParam().run);
    const std::vector<int> choice = crossings::withoutMethod(all, row.choice);
    const testing_support::TempDir dir;
    const fs::path at = dir.path();
    vaskcondition::writeDescription(vaskfixture::describe(kParts), at.string());
    fs::copy_file(VASK_PROGRAM, at / "vask");
    // The description's own Command file without its method.
    std::string base = testing_support::readText((at / "johansen.cmf").string());
    base.erase(base.find("method = johansen ;\n"), std::string("method = johansen ;\n").size());
    std::vector<economylevels::Results> results;
    for (const Method& m : {GetParam().method, GetParam().reference}) {
        SCOPED_TRACE(row.name + " " + m.name);
        const fs::path folder = at / m.name;
        fs::create_directory(folder);
        for (const auto& entry : fs::directory_iterator(at))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
        testing_support::writeText((folder / "method.cmf").string(), base + m.statements);
        results.emplace_back();
        EXPECT_EQ(crossings::judgeOnDescription(all, choice, folder, "method.cmf", &results.back()), "");
    }
    // Runs that both completed agree as closely as the extrapolation from 2, 4 and 6 steps
    // allows on the description.
    if (results[0].empty() || results[1].empty()) return;
    std::string where;
    EXPECT_LE(farthest(results[0], results[1], where), 1e-4) << where;
}

INSTANTIATE_TEST_SUITE_P(Generated, OnTheDescription, ::testing::ValuesIn(kCrossings),
                         [](const ::testing::TestParamInfo<Crossing>& info) {
                             return "Run" + std::to_string(info.param.run) + info.param.method.name + "Against" +
                                    info.param.reference.name;
                         });

}  // namespace

}  // namespace crossings_methods_test
