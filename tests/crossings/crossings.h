// The crossing table: whole runs of the test model (and, by a table of its own, of the test
// model with a limit on its sales, a complementarity) generated from the program's own lists
// (the Command-file statements of the statement table, the command-line keys and program
// options of their tables, and the debug options the program's code reads), each given its
// alternatives, crossed by a covering array so that every pair of alternatives of any two of
// them (every triple, at strength 3) meets in some run. Each run is judged by one oracle:
// either it completes and every output it writes agrees with the model's levels answer and
// with the other outputs, or it stops with a "%%" line before making any output; never a
// crash, the internal-error notice or a low-level read or open error. A failing run is
// shrunk to the fewest alternatives that still fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "phases/economy_levels.h"

namespace crossings {

// One alternative of a statement or option: the statements it adds to the Command file,
// the words it adds to the command line, and the files it asks the run to write.
struct Alternative {
    std::string label;
    std::string text{};
    std::vector<std::string> words{};
    std::vector<std::string> makes{};
    // A file written and then reused: the statements of the first run, which writes what
    // `text` reuses; the files it writes stay inputs of the second.
    std::string written{};
    std::vector<std::string> reused{};
    // How the alternative moves the closure or shocks of the answer.
    std::function<void(economylevels::Closure&)> closure{};
    // The program refuses it on the test model whatever goes with it: it is not crossed but
    // runs once, beside the other alternatives of a generated run.
    bool refused = false;
    // The limits on sales of the model the run solves: none for the plain test model.
    std::vector<economy::SalesLimit> limits{};
};

// A statement or option with its alternatives; the first is its absence (or, for a
// statement every run needs, its usual form).
struct Factor {
    std::string name;
    std::vector<Alternative> alternatives;
};

// The factors of every statement, key, program option and debug option. `missing` gets the
// statements and options the program lists but neither a generic rule nor the table of
// known values covers.
std::vector<Factor> factors(std::vector<std::string>& missing);

// A covering array of the given strength over factors with these numbers of levels: every
// combination of levels of any `strength` factors that `allowed` admits appears in some
// row. `allowed` judges a partial row (unset factors -1). Seeded; the same rows on every
// platform.
using Allowed = std::function<bool(const std::vector<int>&)>;
std::vector<std::vector<int>> coveringArray(const std::vector<int>& levels, int strength, uint32_t seed,
                                            const Allowed& allowed);
// The combinations of the given strength that `rows` leaves out, each as text.
std::vector<std::string> uncovered(const std::vector<std::vector<int>>& rows, const std::vector<int>& levels,
                                   int strength, const Allowed& allowed);

// The constraints the program states between factors, over a partial row of `all`.
bool allowed(const std::vector<Factor>& all, const std::vector<int>& row);

// The models the table crosses: the test model, and the test model with a limit on its
// sales (its kinds, bounds and the complementarity statements are factors of its table).
enum class Model { plain, limited };

// A generated run: the alternative taken of each factor (of the model's table).
struct Crossed {
    std::string name;
    std::vector<int> choice;
    Model model = Model::plain;
};
void PrintTo(const Crossed& c, std::ostream* out);
// The runs of the table: the covering array of the crossed alternatives, then each
// refused alternative once. Strength and seed from VASK_CROSSINGS_STRENGTH and
// VASK_CROSSINGS_SEED when set, else 2 and the fixed seed.
// Worked out once in a process; VASK_CROSSINGS_ROWS names a file that shares them among
// processes (the first writes them, the rest read them; the limited model's rows go to the
// file named with "-limited" after it). The limited model's rows are named "Limited..."
const std::vector<Crossed>& generatedRuns(Model model = Model::plain);
// The plain table's factors; the limited model's are those and its own after them.
const std::vector<Factor>& tableFactors(Model model = Model::plain);
// Whether a row is a generated one (crossed or refused, of either model) and a crossed one.
bool generatedRow(const std::string& name);
bool crossedRow(const std::string& name);
// A run of the table's alternatives with these labels, the other factors at their first;
// `unknown` gets the labels no alternative has.
Crossed namedRun(const std::string& name, const std::vector<std::string>& labels, std::vector<std::string>& unknown,
                 Model model = Model::plain);

// Puts the program and the test model's files in the folder `dir`: its Auxiliary files and
// its base data, base.har, which also carries, unread by the model, the arrays of a second
// data file, second.har, written beside it; with `limits`, the model with those limits on
// its sales.
void prepareFolder(const std::filesystem::path& dir, const std::vector<economy::SalesLimit>& limits = {});
// The Command file and command-line words of the run of `choice` (its second run, with a
// file reused).
struct Command {
    std::string cmf;
    std::vector<std::string> words;
};
Command commandOf(const std::vector<Factor>& all, const std::vector<int>& choice);

// Runs `choice` of `all` in the fresh folder `dir` (the program and the model's files are
// put there) and judges it; empty when the run meets the oracle, else what went wrong.
// `ending`, when given, gets "completed" when the run (both runs, with a file reused)
// completed, else the first "%%" line of the run that stopped.
std::string judge(const std::vector<Factor>& all, const std::vector<int>& choice, const std::filesystem::path& dir,
                  std::string* ending = nullptr);
// Runs `ran` in the fresh folder `dir` as judge does, but holds its results to what the
// run of `claimed` claims: the oracle must fail an answer less accurate than that.
std::string judgeAs(const std::vector<Factor>& all, const std::vector<int>& claimed, const std::vector<int>& ran,
                    const std::filesystem::path& dir);
// The starts of the "%%" lines that may refuse the refused alternative `choice` takes; none
// when it takes none.
std::vector<std::string> refusals(const std::vector<Factor>& all, const std::vector<int>& choice);

// A row's ending as the table of recorded endings holds it: "completed", or the first
// words of its "%%" line.
std::string recordedForm(const std::string& ending);
// The checked-in table of the recorded endings of the CI table's rows, one for each model.
std::filesystem::path recordedEndingsFile(Model model = Model::plain);
// The endings of a table of lines "<row>: <ending>" ('#' starts a comment).
std::map<std::string, std::string> readEndings(const std::filesystem::path& path);
// How much of the table its completed rows hold: of the crossed rows, those that complete;
// of the pairs of crossed alternatives the constraints allow, those met in a completed row.
struct Shares {
    int rows = 0, completed = 0;
    long pairs = 0, pairsCompleted = 0;
};
Shares shares(const std::vector<Factor>& all, const std::vector<Crossed>& runs,
              const std::map<std::string, std::string>& endings);
// The line scripts read: "crossing table: N rows, C completed, R refused at the start, P of
// Q allowed pairs in completed rows".
std::string summaryLine(const Shares& s);

// The Command file and command-line words of `choice`, for messages.
std::string describe(const std::vector<Factor>& all, const std::vector<int>& choice);
// The statements and options of `choice` that hold for any model, added to the Command file
// `cmf` of the synthetic description written in `dir` (with the main program "vask"), run
// and judged as any run is: it completes with results on its Solution file, or stops
// cleanly. Empty when it does. `results`, when given, gets the cumulative results of a run
// that completed a simulation (else none).
std::string judgeOnDescription(const std::vector<Factor>& all, const std::vector<int>& choice,
                               const std::filesystem::path& dir, const std::string& cmf,
                               economylevels::Results* results = nullptr);
// Whether the run of `choice` simulates (it says neither "simulation = no", "-nosim" nor
// "NEQ = yes").
bool simulates(const std::vector<Factor>& all, const std::vector<int>& choice);
// `choice` without the alternatives that choose the method, its steps, subintervals or
// automatic accuracy (statements and command-line options), for a run that states its own.
std::vector<int> withoutMethod(const std::vector<Factor>& all, std::vector<int> choice);
// The choice with as few alternatives as possible that still fails as `choice` does:
// taken back to each factor's first by halves, quarters, ... and one at a time, while the
// run still fails in the same way.
std::vector<int> shrink(const std::vector<Factor>& all, std::vector<int> choice, const std::filesystem::path& scratch);

}  // namespace crossings
