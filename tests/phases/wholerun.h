// Whole runs of the test model's program from Command files, described as rows of a table
// and checked from outside: the exit status and the lines shown, the files the run leaves
// (exactly those named, none of them empty), every input byte for byte unchanged, and the
// results of the Solution file and the updated data, read with the tests' own Header Array
// reader, against the model's levels answer worked out apart from the program
// (economy_levels.h).
//
// A table file holds its rows in a vector and hands them to WHOLE_RUN_TABLE, which makes
// one test per row and lists the rows for the check that every Command-file statement
// template appears in some whole run:
//
//   const std::vector<wholerun::Row> kRows = {
//       {.name = "JohansenGivesTheLinearAnswer",
//        .cmf = "{files}{closure}method = johansen ;\n",
//        .kept = wholerun::kOutputs,
//        .check = wholerun::linear(1e-5)},
//   };
//   WHOLE_RUN_TABLE(Methods, kRows);
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "phases/economy_fixture.h"
#include "phases/economy_levels.h"
#include "support/hareader.h"

namespace wholerun {

// How the results are judged against the answer.
struct Check {
    enum class Kind {
        none,
        exact,    // the levels answer, within the tolerance
        linear,   // the first-order answer, within the tolerance
        claimed,  // the levels answer, each result to the figures the Extrapolation Accuracy file claims
        order,    // the levels answer; the error falls as 1/n^order over the runs with n steps
    };
    Kind kind = Kind::none;
    // A result passes when |result - answer| <= absolute + relative |answer|.
    double relative = 0.0, absolute = 0.0;
    bool data = true;  // the updated data are judged too
    int order = 0;
    std::vector<int> steps{};  // for `order`: each replaces "{steps}" in the Command file
};
Check exact(double relative, double absolute = 0.0);
Check linear(double relative, double absolute = 0.0);
Check claimed();
Check order(int order, std::vector<int> steps);

struct File {
    std::string name{};
    std::string content{};
};

struct Row {
    // A name for the test: letters and digits only.
    std::string name{};
    // The Command file run.cmf; "{files}" stands for the statements naming the Auxiliary
    // files, the data base.har, the summary sum.har and the updated data upd.har (with a
    // verbal description), "{closure}" for the standard closure with labour up 10 per cent,
    // "{MiB of blanks}" for 1 MiB of blanks (put in when the row runs: every process of the
    // test program holds its rows, and copies them as it registers them).
    std::string cmf{};
    // Further files written before the run (shock files, text data, earlier Command files).
    std::vector<File> files{};
    // Command files among `files` run first, in order, in the same folder; each must end
    // with status 0. What they leave counts as input to the row's run.
    std::vector<std::string> before{};
    std::vector<std::string> words{};  // further command-line words after "-cmf run.cmf"
    int status = 0;
    std::vector<std::string> shows{};  // texts the output must show, however the lines break
    std::vector<std::string> hides{};  // texts it must not show
    // The run leaves exactly these new files, none of them empty; `gone` must not exist.
    std::vector<std::string> kept{};
    std::vector<std::string> gone{};
    Check check{};
    // The closure and shocks of the answer (the standard ones unless given).
    economylevels::Closure closure = economylevels::standardClosure();
    // The economy with these limits on sales in place of the plain one. Each run of it is
    // also checked by its complementarity report: the state changes shown and the summary
    // over the whole simulation, the CPINFO arrays of the SLC file, and that each limit's
    // final levels agree with its final state.
    std::vector<economy::SalesLimit> limits{};
    std::string solution = "run.sl4";
    std::string updated = "upd.har";
    // When given, exactly the variables whose results the Solution file must hold (the
    // retained endogenous ones and those without an endogenous component).
    std::vector<std::string> retained{};
    // Further checks of the files the run left, in its folder.
    std::function<void(const std::filesystem::path&)> inspect{};
};

// The list plus further names.
inline std::vector<std::string> plus(std::vector<std::string> list, const std::vector<std::string>& more)
{
    list.insert(list.end(), more.begin(), more.end());
    return list;
}
// The new files of a plain successful run, and the same with an Extrapolation Accuracy file.
// Inline, so that they are made before the tables of any file that includes this header.
inline const std::vector<std::string> kOutputs{"run.sl4", "run.slc", "sum.har", "upd.har"};
inline const std::vector<std::string> kOutputsWithXac = plus(kOutputs, {"run.xac"});

// Every regular file of a folder by name, byte for byte.
using Snapshot = std::map<std::string, std::vector<unsigned char>>;
Snapshot snapshot(const std::filesystem::path& dir);
// Every file of `before` unchanged in `dir`, and besides them exactly `made`.
void expectFolder(const std::filesystem::path& dir, const Snapshot& before, const std::set<std::string>& made);

// Every entry of a folder as it stands, by name: its mode and owner, with `linkCounts` its
// number of names too, and its bytes or where it leads (a link).
using Listing = std::map<std::string, std::string>;
Listing listing(const std::filesystem::path& folder, bool linkCounts = false);
// The entries of `before` all as they were in `folder`, and only `made` besides them; with
// `linkCounts` for a listing that has them.
void expectUnchanged(const std::filesystem::path& folder, const Listing& before, const std::vector<std::string>& made = {},
                     bool linkCounts = false);

// The updated data `updated` of the economy hold the exact answer to labour up `labour` per
// cent from the base economy, closed as the fixture's Command files close it.
void expectLabourAnswer(const std::string& updated, int labour);

// The real arrays of a Header Array file by header, read by the tests' own reader.
std::map<std::string, std::vector<float>> dataArrays(const std::string& file);

// The terminal output of a run as two runs in the same folder show it alike: the process
// number in the names of temporary and work files, and the CPU times, masked.
std::string sameInEveryRun(const std::string& output);

// The Command file with its placeholders replaced.
std::string expand(const std::string& cmf);
// The Command-file texts a row runs: its own and those of its earlier runs, expanded.
std::vector<std::string> commandFiles(const Row& row);

// Prints a row as its name in the test's messages.
void PrintTo(const Row& row, std::ostream* out);

// Registers a table's rows for the template check; returns true.
bool registerRows(const std::vector<Row>& rows);
const std::vector<Row>& registeredRows();
std::string rowName(const ::testing::TestParamInfo<Row>& info);

// The results, each followed by its answer in parentheses, a variable on a line.
std::string describe(const economylevels::Results& got, const economylevels::Results& want);

// One component line of an Extrapolation Accuracy file: the result's accuracy code and
// the figures it is judged accurate to (-1 where the file gives none).
struct Claim {
    std::string code;
    int figures = -1;
    int levelFigures = -1;
};
// The claims of the cumulative results of every subinterval of an Extrapolation Accuracy
// file, by variable and component (1-based), the least over the subintervals; a component
// is named by its elements (`elements` gives those of each variable's sets) or by their
// positions.
using Claims = std::map<std::string, std::map<int, Claim>>;
Claims claimsOf(const std::string& xacText, const std::map<std::string, std::vector<std::vector<std::string>>>& elements);

}  // namespace wholerun

// Runs one row in a fresh folder and checks it.
class WholeRun : public EconomyRun, public ::testing::WithParamInterface<wholerun::Row> {
protected:
    void check(const wholerun::Row& row);

private:
    std::set<std::string> runOnce(const wholerun::Row& row, const std::string& cmf);
    // Judges the results and the data; returns the largest error of a result.
    double judgeResults(const wholerun::Row& row, const economylevels::LimitedAnswer& answer);
    // Judges the complementarity report of a run with limits, the levels within the
    // tolerance of the data.
    void judgeLimits(const wholerun::Row& row, const economylevels::LimitedAnswer& answer, double relative,
                     double absolute);
    std::string output_;  // of the last run
};

#define WHOLE_RUN_TABLE(prefix, rows)                                  \
    [[maybe_unused]] static const bool prefix##Registered = wholerun::registerRows(rows); \
    INSTANTIATE_TEST_SUITE_P(prefix, WholeRun, ::testing::ValuesIn(rows), wholerun::rowName)
