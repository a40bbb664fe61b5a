// The runner of the tables of whole runs (see wholerun.h).
#include "phases/wholerun.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "support/fnv.h"

namespace fs = std::filesystem;

namespace wholerun {

// A value passes when its error is at most absolute + relative * |expected|: with 1e-3 and 1e-4,
// an expected 40 may be off by 0.0401.
Check exact(double relative, double absolute) { return {.kind = Check::Kind::exact, .relative = relative, .absolute = absolute}; }
// Judged by the same formula as exact. The difference is in WholeRun::check, which asks
// limitedAnswer for the linear answer when it sees this kind.
Check linear(double relative, double absolute) { return {.kind = Check::Kind::linear, .relative = relative, .absolute = absolute}; }
// Carries no tolerance of its own: judgeResults takes one for each component from the figures
// claimed on run.xac.
Check claimed() { return {.kind = Check::Kind::claimed}; }
// One run for each entry of steps, judged by how the worst error shrinks between them. The updated
// data are not compared, and the row's Command file must contain {steps}.
Check order(int order, std::vector<int> steps)
{
    return {.kind = Check::Kind::order, .data = false, .order = order, .steps = std::move(steps)};
}

namespace {

// The search goes on behind the inserted text, so a replacement that itself contains `from` is not
// replaced again. `from` must not be empty, as it would then match at every position without end.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The vector is made on the first call, so tables in other source files can register while their
// own statics are being initialised, in whatever order that happens.
std::vector<Row>& rows()
{
    static std::vector<Row> all;
    return all;
}

}  // namespace

// Each entry of the folder becomes one string, so a single comparison covers type, permissions,
// owner, group and content. A plain file holding "hello" might read "33188 1000:1000 hello".
// Subfolders are listed but not entered.
Listing listing(const fs::path& folder, bool linkCounts)
{
    Listing entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat st {};
        // lstat describes a link itself rather than its target, so a link is recorded as a link
        // even when it points nowhere.
        lstat(entry.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
        // Optional, because a hard link made elsewhere changes the count while the file itself
        // stays the same.
        if (linkCounts) what += " links " + std::to_string(st.st_nlink);
        if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(entry.path()).string();
        // Only regular files are read: a folder has no bytes to give, and opening a pipe could
        // wait for ever.
        if (S_ISREG(st.st_mode)) {
            const auto bytes = testing_support::readBytes(entry.path().string());
            what += " " + std::string(bytes.begin(), bytes.end());
        }
        entries[entry.path().filename().string()] = what;
    }
    return entries;
}

// Names in `made` are dropped from the later listing, so they may exist or not. A name that was
// there before must not be among them, since it would then be reported as changed.
void expectUnchanged(const fs::path& folder, const Listing& before, const std::vector<std::string>& made, bool linkCounts)
{
    Listing after = listing(folder, linkCounts);
    for (const std::string& name : made) after.erase(name);
    for (const auto& [name, what] : before)
        EXPECT_TRUE(after.count(name) && after.at(name) == what) << "changed: " << (folder / name).string();
    // The other direction: whatever is left that was not there before is a file nobody announced.
    for (const auto& [name, what] : after) EXPECT_TRUE(before.count(name)) << "made: " << (folder / name).string();
}

// Compares the factor payments on the updated data with the answer computed directly from the
// levels of the economy. The tolerance is one part in a thousand, so a payment of 40 may be off by
// 0.04.
void expectLabourAnswer(const std::string& updated, int labour)
{
    const auto answer = economylevels::exactAnswer(economylevels::baseEconomy(), economylevels::standardClosure(labour));
    // Stops here when no answer was found, because the comparison would then have nothing to judge
    // against.
    ASSERT_TRUE(answer.solved);
    const auto payments = dataArrays(updated).at("FINP");
    ASSERT_EQ(payments.size(), answer.payments.size());
    for (std::size_t i = 0; i < payments.size(); ++i)
        EXPECT_NEAR(payments[i], answer.payments[i], 1e-3 * std::abs(answer.payments[i])) << "FINP " << i + 1;
}

// Keeps the full bytes of the regular files, keyed by name. A link to a regular file counts as one
// and is read through to its target.
Snapshot snapshot(const fs::path& dir)
{
    Snapshot files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::error_code unreadable;  // a link in a loop, which a test may make, is no file
        // This form of the call reports trouble through the error code and returns false, where
        // the plain one would throw and end the test.
        if (entry.is_regular_file(unreadable))
            files[entry.path().filename().string()] = testing_support::readBytes(entry.path().string());
    }
    return files;
}

// Stricter than expectUnchanged about new files: `made` must be the exact set, so a file that was
// announced but not written fails as well.
void expectFolder(const fs::path& dir, const Snapshot& before, const std::set<std::string>& made)
{
    const Snapshot after = snapshot(dir);
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end()) {
            ADD_FAILURE() << "input deleted: " << name;
            // There are no bytes to compare for a deleted input, so the loop moves on and still
            // reports on the others.
            continue;
        }
        EXPECT_TRUE(it->second == bytes) << "input changed: " << name;
    }
    std::set<std::string> added;
    for (const auto& entry : after) {
        if (!before.count(entry.first)) added.insert(entry.first);
    }
    EXPECT_EQ(added, made);
}

// Only arrays with real values are kept, so a caller that asks with at() for an integer or
// character header gets an exception.
std::map<std::string, std::vector<float>> dataArrays(const std::string& file)
{
    const hareader::File read = hareader::read(file);
    EXPECT_TRUE(read.ok()) << file;
    std::map<std::string, std::vector<float>> arrays;
    for (const hareader::Array& a : read.arrays) {
        if (!a.reals.empty()) arrays[a.header] = a.reals;
    }
    // A file without a single real array fails here, so a caller cannot pass by looping over
    // nothing.
    EXPECT_FALSE(arrays.empty()) << file;
    return arrays;
}

// Makes the output of two runs comparable. Numbers after a hyphen in file names become N, so
// run-1234.sbt becomes run-N.sbt. The $1 puts back the dot or quote that ended the number.
std::string sameInEveryRun(const std::string& output)
{
    std::string masked = std::regex_replace(output, std::regex(R"(-[0-9]+(\.|'))"), "-N$1");
    masked = std::regex_replace(masked, std::regex(R"(\.[0-9]+\.part')"), ".N.part'");
    // Lines about time are removed whole, line break included, since their figures differ from run
    // to run.
    return std::regex_replace(masked, std::regex(R"(.*(CPU|seconds).*\n)"), "");
}

// Fills in the placeholders of a Command file. {steps} is left standing, because WholeRun::check
// replaces it with a different number for each run.
std::string expand(const std::string& cmf)
{
    // The mebibyte of blanks is built only for a text that asks for it, as expand runs for each
    // file of a row.
    const std::string blanks = cmf.find("{MiB of blanks}") == std::string::npos ? "" : std::string(std::size_t{1} << 20, ' ');
    return replaced(replaced(replaced(cmf, "{files}", EconomyRun::kFiles), "{closure}", EconomyRun::kClosure),
                    "{MiB of blanks}", blanks);
}

// The row's own Command file comes first, then those of its files that are also named in `before`.
// These follow the order of `files`, which need not be the order in which they run.
std::vector<std::string> commandFiles(const Row& row)
{
    std::vector<std::string> texts{expand(row.cmf)};
    for (const File& f : row.files)
        if (std::find(row.before.begin(), row.before.end(), f.name) != row.before.end()) texts.push_back(expand(f.content));
    return texts;
}

// Returns a value so that a table can register itself from the initialiser of a variable, before
// main starts.
bool registerRows(const std::vector<Row>& table)
{
    rows().insert(rows().end(), table.begin(), table.end());
    return true;
}

// Gives the live vector, not a copy. A later registerRows may move the rows, so do not hold on to
// references to them while tables are still registering.
const std::vector<Row>& registeredRows() { return rows(); }

// Prints each result with the expected value in brackets, as in "y: 1.000000 (1.020000)". A result
// without an expected value stands alone, so this also works when names or sizes disagree.
std::string describe(const economylevels::Results& got, const economylevels::Results& want)
{
    std::string text;
    for (const auto& [name, values] : got) {
        text += name + ":";
        for (size_t k = 0; k < values.size(); ++k) {
            text += " " + std::to_string(values[k]);
            const auto it = want.find(name);
            if (it != want.end() && k < it->second.size()) text += " (" + std::to_string(it->second[k]) + ")";
        }
        text += "\n";
    }
    return text;
}

// GoogleTest finds this by name and uses it to print a parameter; otherwise it would fall back on
// its own dump of the structure.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Becomes part of the test's name, so row names must be unique and made of letters, digits and
// underscores.
std::string rowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

namespace {

// The position (1-based) of a component named by its elements, each given by name or by
// its position in its set; 0 when it names none.
int componentOf(const std::vector<std::string>& named, const std::vector<std::vector<std::string>>& sets)
{
    // The number of elements must match the number of sets. A variable without sets, named without
    // brackets, passes this, skips the loop and gets position 1.
    if (named.size() != sets.size()) return 0;
    // The first set varies fastest. For sets of 2 and 3 elements, the pair (2, 3) gives 1 * 1 + 2
    // * 2 = 5, hence position 6.
    int at = 0, stride = 1;
    for (size_t k = 0; k < sets.size(); ++k) {
        const auto it = std::find(sets[k].begin(), sets[k].end(), named[k]);
        int index = it == sets[k].end() ? 0 : static_cast<int>(it - sets[k].begin()) + 1;
        // A name is tried before a number, so an element that is itself called "2" is found by its
        // name. Only a text made wholly of digits reaches stoi, which would throw on a word.
        if (index == 0 && !named[k].empty() && std::all_of(named[k].begin(), named[k].end(), ::isdigit))
            index = std::stoi(named[k]);
        // Catches both an unknown name, still 0 here, and a number beyond the end of the set.
        if (index < 1 || index > static_cast<int>(sets[k].size())) return 0;
        at += (index - 1) * stride;
        stride *= static_cast<int>(sets[k].size());
    }
    return at + 1;
}

// Removes blanks only, not tabs. For an empty or all-blank text both searches find nothing, hence
// the test before the subtraction.
std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

// Reads the accuracy claims line by line into a map from variable to component to claim.
// `elements` turns the printed element names into the 1-based positions that judgeResults looks
// up.
Claims claimsOf(const std::string& xacText, const std::map<std::string, std::vector<std::vector<std::string>>>& elements)
{
    Claims claims;
    std::istringstream in(xacText);
    std::string line, longText;
    // Starts true, so component lines ahead of the first heading count as cumulative results.
    bool cumulative = true;
    // A component line: blank, the component's text in 25 columns, four results of 16
    // columns, blank, the code in 3 columns and the figures in 2, then " L" and the
    // figures of the level.
    const std::regex number(" +[-+]?[0-9.]+E[-+][0-9]+");
    while (std::getline(in, line)) {
        if (line.find("Cumulative results.") != std::string::npos) cumulative = true;
        if (line.find("SUBTOTAL number") != std::string::npos) cumulative = false;
        // 94 characters reach to the end of the code. The figures and the level may be missing:
        // substr at the very end gives an empty text, and the search for " L" finds nothing.
        if (!cumulative || line.size() < 94) {
            // A component's text may stand on a short line of its own, with the text column of the
            // results line left blank. The last such line is remembered for that case.
            if (line.size() > 1 && line.size() < 94 && line.find("-->") == std::string::npos) longText = trimmed(line);
            continue;
        }
        // The four columns start at 26, 42, 58 and 74. Each must hold a number in E notation, or
        // the long line is something else and is skipped.
        bool results = true;
        for (size_t k = 0; k < 4; ++k)
            results = results && std::regex_match(line.substr(26 + 16 * k, 16), number);
        if (!results) continue;
        std::string text = trimmed(line.substr(1, 25));
        if (text.empty()) text = longText;
        Claim c;
        c.code = trimmed(line.substr(91, 3));
        const std::string figures = trimmed(line.substr(94, 2));
        if (!figures.empty()) c.figures = std::stoi(figures);
        // The search starts behind the figures, so an " L" within the component's text is not
        // taken for the level.
        const size_t level = line.find(" L", 96);
        if (level != std::string::npos) c.levelFigures = std::stoi(line.substr(level + 2));
        // "xf(lab,agri)" is split into the name xf and the elements lab and agri. Without a
        // bracket the whole text is the name and the list stays empty.
        const size_t open = text.find('(');
        const std::string name = text.substr(0, open);
        std::vector<std::string> named;
        if (open != std::string::npos) {
            std::stringstream list(text.substr(open + 1, text.find(')') - open - 1));
            for (std::string e; std::getline(list, e, ',');) named.push_back(e);
        }
        const auto sets = elements.find(name);
        const int component = sets == elements.end() ? 0 : componentOf(named, sets->second);
        // An unknown variable or element is passed over in silence. Its missing claim shows up
        // later, when judgeResults allows that component almost no error.
        if (component == 0) continue;
        // emplace leaves an existing claim as it is and returns it, so the lines below merge the
        // new figures into the first ones.
        const auto [it, fresh] = claims[name].emplace(component, c);
        if (fresh) continue;
        // A later subinterval: the least of the figures.
        const auto least = [](int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); };
        // A negative number means nothing was claimed and gives way to the other: 3 and 4 give 3,
        // while -1 and 4 give 4.
        it->second.figures = least(it->second.figures, c.figures);
        it->second.levelFigures = least(it->second.levelFigures, c.levelFigures);
        // Differing codes are strung together with a slash. They appear only in failure messages
        // and decide nothing.
        if (c.code != it->second.code) it->second.code += "/" + c.code;
    }
    return claims;
}

}  // namespace wholerun

namespace {

using wholerun::Check;
using wholerun::Row;
using Kind = Check::Kind;

// The digest of a file's bytes.
uint64_t hashOf(const std::string& path)
{
    Fnv1a h;
    const std::vector<unsigned char> bytes = testing_support::readBytes(path);
    h.add(bytes.data(), bytes.size());
    return h.value();
}

// Holds digests where wholerun::snapshot holds the bytes. That is enough for runOnce, which only
// needs to know whether an input changed.
std::map<std::string, uint64_t> snapshot(const fs::path& dir)
{
    std::map<std::string, uint64_t> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = hashOf(entry.path().string());
    return files;
}

// The tolerance of a value said to be accurate to `figures` figures: half a unit in the
// last of them.
double figuresTolerance(int figures, double value)
{
    // For 123.4 and three figures the magnitude is 100 and the tolerance 5 * 100 * 0.001 = 0.5.
    // Zero has no logarithm, so values next to it take a fixed magnitude of 1e-5.
    const double magnitude = std::abs(value) < 1e-30 ? 1e-5 : std::pow(10.0, std::floor(std::log10(std::abs(value))));
    return 5 * magnitude * std::pow(10.0, -figures);
}

// The element names of each argument set of each variable of the model.
std::map<std::string, std::vector<std::vector<std::string>>> elementsOf(const auxfixture::Model& m)
{
    std::map<std::string, std::vector<std::vector<std::string>>> out;
    for (const auxfixture::Variable& v : m.variables) {
        // The entry is made even for a variable without sets. Its empty list leads componentOf to
        // position 1, while a name without an entry would be skipped by claimsOf.
        auto& sets = out[v.name];
        // Set numbers in the model count from 1, hence the s - 1.
        for (int32_t s : v.sets) sets.push_back(m.sets[static_cast<size_t>(s - 1)].elements);
    }
    return out;
}

// A missing header is reported without stopping the test, and the empty vector handed back then
// fails the caller's size check instead of being read out of range.
std::vector<float> arrayOf(const std::string& path, const std::string& header)
{
    const hareader::File file = hareader::read(path);
    EXPECT_TRUE(file.ok()) << path << ": " << (file.problems.empty() ? "" : file.problems.front());
    const hareader::Array* a = file.find(header);
    EXPECT_TRUE(a) << path << " has no " << header;
    return a ? a->reals : std::vector<float>{};
}

void expectData(const std::vector<float>& got, const std::vector<double>& want, double relative, double absolute,
                const std::string& what)
{
    // The sizes must agree before the loop, which indexes both vectors by the same k. The
    // assertion leaves only this function, so the caller goes on to its next array.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_LE(std::abs(got[k] - want[k]), absolute + relative * std::abs(want[k]))
            << what << " element " << k + 1 << ": " << got[k] << " against " << want[k];
}

}  // namespace

// Runs the Command file `cmf` as run.cmf and checks the status, the lines, the inputs and
// the files left; returns the new files.
std::set<std::string> WholeRun::runOnce(const Row& row, const std::string& cmf)
{
    // Written before the snapshot, so run.cmf counts as an input that the run must leave
    // unchanged, like the results of any earlier runs.
    testing_support::writeText(dir.file("run.cmf"), cmf);
    const std::map<std::string, uint64_t> inputs = snapshot(dir.path());
    std::vector<std::string> words{"-cmf", "run.cmf"};
    words.insert(words.end(), row.words.begin(), row.words.end());
    const auto r = testing_support::runProgram(words, dir.path().string(), "", program());
    // Kept on the fixture because judgeLimits searches the same output again later.
    output_ = r.output;
    EXPECT_EQ(r.status, row.status) << r.output;
    for (const std::string& t : row.shows) EXPECT_TRUE(shows(r.output, t)) << "missing: " << t << "\n" << r.output;
    for (const std::string& t : row.hides) EXPECT_FALSE(shows(r.output, t)) << "shown: " << t << "\n" << r.output;
    const std::string internal = "This is probably the result of an internal program error.";
    // The internal-error message fails a row by default; a row that expects it lists the sentence
    // in `shows`.
    if (std::find(row.shows.begin(), row.shows.end(), internal) == row.shows.end()) {
        EXPECT_FALSE(shows(r.output, internal)) << r.output;
    }

    const std::map<std::string, uint64_t> after = snapshot(dir.path());
    std::set<std::string> made;
    for (const auto& [name, hash] : after)
        if (!inputs.count(name)) made.insert(name);
    for (const auto& [name, hash] : inputs) {
        const auto it = after.find(name);
        if (it == after.end()) ADD_FAILURE() << "the input " << name << " is gone";
        else EXPECT_EQ(it->second, hash) << "the input " << name << " changed";
    }
    // The sets must be equal, so a missing output and an extra one both fail.
    EXPECT_EQ(made, std::set<std::string>(row.kept.begin(), row.kept.end())) << "the new files";
    for (const std::string& name : made)
        EXPECT_GT(fs::file_size(dir.path() / name), 0u) << "the output " << name << " is empty";
    // `exists` also sees folders, which the snapshots leave out.
    for (const std::string& name : row.gone) EXPECT_FALSE(fs::exists(dir.path() / name)) << name << " is left";
    return made;
}

// Compares each result with the computed answer and returns the largest absolute error.
// WholeRun::check uses that value only for the order kind; the other kinds are settled by the
// expectations made here.
double WholeRun::judgeResults(const Row& row, const economylevels::LimitedAnswer& limited)
{
    const economylevels::Answer& answer = limited.answer;
    const hareader::File sl4 = hareader::read(dir.file(row.solution));
    EXPECT_TRUE(sl4.ok()) << row.solution << ": " << (sl4.problems.empty() ? "" : sl4.problems.front());
    const economylevels::Results got = hareader::cumulativeResults(sl4);
    EXPECT_FALSE(got.empty()) << "no results on " << row.solution;
    // An empty `retained` means the row makes no statement about which variables have results.
    if (!row.retained.empty()) {
        std::set<std::string> names;
        for (const auto& [name, values] : got) names.insert(name);
        EXPECT_EQ(names, std::set<std::string>(row.retained.begin(), row.retained.end())) << "the variables with results";
    }
    const Check& c = row.check;
    wholerun::Claims claims;
    if (c.kind == Kind::claimed)
        claims = wholerun::claimsOf(testing_support::readText(dir.file("run.xac")), elementsOf(model));
    // Higher than a real claim, so the first one replaces it. If no level is claimed, the data
    // tolerance below shrinks to its 1e-7 part.
    int leastLevelFigures = 99;
    double worst = 0.0;
    for (const auto& [name, values] : got) {
        const auto want = answer.percent.find(name);
        if (want == answer.percent.end()) {
            // The limits' dummy variables and "$del_Comp" only serve the closure.
            EXPECT_TRUE(!row.limits.empty() && (name == "$del_Comp" || name.rfind("dq", 0) == 0))
                << "no answer for the result " << name;
            continue;
        }
        // A wrong number of components is reported and the variable skipped, as the loop below
        // indexes both lists together.
        if (values.size() != want->second.size()) {
            ADD_FAILURE() << name << " has " << values.size() << " components";
            continue;
        }
        for (size_t k = 0; k < values.size(); ++k) {
            const double error = std::abs(values[k] - want->second[k]);
            const std::string what = name + " component " + std::to_string(k + 1) + ": " +
                                     std::to_string(values[k]) + " against " + std::to_string(want->second[k]);
            // Taken before the kinds part ways, since the order kind passes no judgement in this
            // loop and needs only this maximum.
            worst = std::max(worst, error);
            if (c.kind == Kind::exact || c.kind == Kind::linear) {
                EXPECT_LE(error, c.absolute + c.relative * std::abs(want->second[k])) << what;
                continue;
            }
            if (c.kind != Kind::claimed) continue;
            // Claims are keyed from 1, so component k is looked up as k + 1. The brackets create
            // an empty entry for a variable without claims, which makes find safe to call.
            const auto claim = claims[name].find(static_cast<int>(k) + 1);
            if (claim == claims[name].end()) {
                // An exogenous component has no claim: it is its shock, exactly.
                EXPECT_LE(error, 1e-6 * std::max(1.0, std::abs(want->second[k]))) << "no accuracy claimed for " << what;
                continue;
            }
            const wholerun::Claim& a = claim->second;
            if (a.figures >= 0) {
                EXPECT_LE(error, figuresTolerance(a.figures, want->second[k]))
                    << what << " claimed " << a.figures << " figures (" << a.code << ")";
            }
            // The figures of a percentage change read as a level: half the level, 50 + p/2.
            if (a.levelFigures >= 0) {
                // A change of p percent is a level of 100 + p, of which half is 50 + p/2, so the
                // error is halved too. With p = 10 and four figures the half level is 55 and the
                // tolerance 0.005, so p may be off by 0.01.
                EXPECT_LE(error / 2, figuresTolerance(a.levelFigures, 50 + want->second[k] / 2))
                    << what << " claimed " << a.levelFigures << " figures as a level (" << a.code << ")";
                // The weakest claim of the whole run sets the tolerance for the data, because a
                // data value depends on several results.
                leastLevelFigures = std::min(leastLevelFigures, a.levelFigures);
            }
        }
    }
    // The order kind compares errors between runs, so only its worst error matters and the data
    // are left out.
    if (!c.data || c.kind == Kind::order) return worst;
    // The data: a level claimed to k figures is within about 10^-k of itself, and the data
    // move by the product of two levels.
    const double relative = c.kind == Kind::claimed ? 2 * std::pow(10.0, -leastLevelFigures) + 1e-7 : c.relative;
    // Claimed data are judged by relative error alone. If the least claim is four figures, that is
    // 2 * 1e-4 + 1e-7 = 2.001e-4.
    const double absolute = c.kind == Kind::claimed ? 0.0 : c.absolute;
    expectData(arrayOf(dir.file(row.updated), "FINP"), answer.payments, relative, absolute, "FINP");
    expectData(arrayOf(dir.file(row.updated), "HOUS"), answer.spending, relative, absolute, "HOUS");
    expectData(arrayOf(dir.file(row.updated), "INCL"), {answer.income}, relative, absolute, "INCL");
    if (!row.limits.empty()) judgeLimits(row, limited, relative, absolute);
    // After a failure in the test so far, the full table of results is printed once, so that the
    // single messages can be read in context.
    if (HasFailure()) ADD_FAILURE() << wholerun::describe(got, answer.percent);
    return worst;
}

namespace {

// The summary of a complementarity's states from the states before and after of its
// components, as the complementarity report words it.
std::string stateSummary(char kind, const std::vector<std::pair<int, int>>& states)
{
    // Indexed by the state before and the state after. States run from 1 to 3, so row and column 0
    // stay unused.
    int count[4][4] = {};
    int total[4] = {};
    bool changed = false;
    for (const auto& [pre, post] : states) {
        ++count[pre][post];
        ++total[post];
        changed = changed || pre != post;
    }
    const auto n = [](int v) { return std::to_string(v); };
    const auto changes = [&](int a, int b, int c) {
        return "[Are " + n(count[a][b]) + " changing from state " + n(a) + " to state " + n(b) + ", and " +
               n(count[a][c]) + " changing from state " + n(a) + " to state " + n(c) + ".] ";
    };
    // The text must match the program's report word for word, since judgeLimits looks for it in
    // the output. Without a change the totals before and after are the same, and a shorter wording
    // covers both.
    if (kind == 'B') {
        const std::string totals = n(total[1]) + ", " + n(total[2]) + " and " + n(total[3]) + " respectively.]";
        if (!changed) return "[Are no state changes.] [Total numbers in pre- and post-sim states 1,2 and 3 are " + totals;
        return changes(1, 2, 3) + changes(2, 1, 3) + changes(3, 1, 2) + "[Numbers remaining unchanged in states 1,2 and 3 are " +
               n(count[1][1]) + ", " + n(count[2][2]) + " and " + n(count[3][3]) +
               " respectively.] [Total numbers in post-sim states 1,2 and 3 are " + totals;
    }
    // With one bound only two states exist: 1 and 2 for a lower bound, 2 and 3 for an upper one.
    // For 'L' and the states 1-2, 1-1 and 2-2, one component changes from 1 to 2, none changes
    // back, and the totals are 1 and 2.
    const int a = kind == 'L' ? 1 : 2, b = a + 1;
    const std::string totals = n(a) + " and " + n(b) + " are " + n(total[a]) + " and " + n(total[b]) + " respectively.]";
    if (!changed) return "[Are no state changes.] [Total numbers in pre- and post-sim states " + totals;
    return "[Are " + n(count[a][b]) + " changing from state " + n(a) + " to state " + n(b) + ", and " + n(count[b][a]) +
           " changing from state " + n(b) + " to state " + n(a) + ".] [Are " + n(count[a][a]) +
           " remaining unchanged in state " + n(a) + ", and " + n(count[b][b]) + " remaining unchanged in state " + n(b) +
           ".] [Total numbers in post-sim states " + totals;
}

}  // namespace

// Needs the output kept by runOnce and a row whose limits stand in the same order as those of the
// answer, because both are indexed by k.
void WholeRun::judgeLimits(const Row& row, const economylevels::LimitedAnswer& answer, double relative, double absolute)
{
    // The relative part never counts less than 1 as the size of the value, so an expected 0, usual
    // for E between the bounds, still has some room.
    const auto near = [&](double got, double want, const std::string& what) {
        EXPECT_LE(std::abs(got - want), absolute + relative * std::max(1.0, std::abs(want)))
            << what << ": " << got << " against " << want;
    };
    const hareader::File slc = hareader::read(dir.file("run.slc"));
    ASSERT_TRUE(slc.ok()) << (slc.problems.empty() ? "" : slc.problems.front());
    // The search is confined to the text from this heading on, so a similar summary printed for a
    // single step cannot satisfy it.
    const size_t tail = output_.find("Summary of state changes over whole simulation:");
    ASSERT_NE(tail, std::string::npos) << output_;
    for (size_t k = 0; k < answer.limits.size(); ++k) {
        const std::vector<economylevels::LimitLevels>& components = answer.limits[k];
        // The first limit has no number and later ones count from 2: QUOTA with XQUO, then QUOTA2
        // with XQU2.
        const std::string suffix = k == 0 ? "" : std::to_string(k + 1);
        const char kind = row.limits[k].kind;
        SCOPED_TRACE("limit " + std::to_string(k + 1));
        // The summary over the whole simulation.
        std::vector<std::pair<int, int>> states;
        for (const economylevels::LimitLevels& l : components) states.emplace_back(l.state[0], l.state[1]);
        EXPECT_TRUE(shows(output_.substr(tail), "[Processing complementarity QUOTA" + suffix + ".] " + stateSummary(kind, states)))
            << stateSummary(kind, states) << "\n" << output_.substr(tail);
        // CPINFO: the states, X, E and the bounds present, before and after, each
        // element of it for every component.
        const hareader::Array* info = slc.find("C00" + std::to_string(k + 1));
        ASSERT_TRUE(info) << "no CPINFO";
        // Two values, before and after, for each of state, X and E, and two more for each bound: 8
        // with one bound, 10 with both.
        const size_t N = components.size(), elements = kind == 'B' ? 10 : 8;
        ASSERT_EQ(info->reals.size(), elements * N);
        const std::vector<float> X = arrayOf(dir.file(row.updated), k == 0 ? "XQUO" : "XQU" + suffix);
        const std::vector<float> E = arrayOf(dir.file(row.updated), k == 0 ? "EQUO" : "EQU" + suffix);
        ASSERT_EQ(X.size(), N);
        ASSERT_EQ(E.size(), N);
        for (size_t c = 0; c < N; ++c) {
            SCOPED_TRACE("component " + std::to_string(c + 1));
            const economylevels::LimitLevels& l = components[c];
            // The array holds one element for the N components, then the next element. With N = 2,
            // element 3 of the second component is at 3 * 2 + 1 = 7. Both e and c count from 0.
            const auto element = [&](size_t e) { return static_cast<double>(info->reals[e * N + c]); };
            // Each state change along the way is shown.
            for (int s = l.state[0]; s != l.state[1]; s += l.state[1] > s ? 1 : -1) {
                // The walk goes one state at a time, so a component that ends in 3 after starting
                // in 1 must show both 1 to 2 and 2 to 3.
                const int next = s + (l.state[1] > s ? 1 : -1);
                EXPECT_TRUE(shows(output_, "State change from " + std::to_string(s) + " to " + std::to_string(next) +
                                               " during this step."))
                    << s << " to " << next << "\n" << output_;
            }
            std::vector<double> want{double(l.state[0]), double(l.state[1]), l.X[0], l.X[1], l.E[0], l.E[1]};
            // The bounds follow in the order lower, upper. With an upper bound alone, its values
            // move up into the places where a lower bound would stand.
            if (kind != 'U') want.insert(want.end(), {l.L[0], l.L[1]});
            if (kind != 'L') want.insert(want.end(), {l.U[0], l.U[1]});
            for (size_t e = 0; e < want.size(); ++e) near(element(e), want[e], "CPINFO element " + std::to_string(e + 1));
            // The final levels agree with the final state: on a bound X is the bound and E
            // pushes away from it; between them E is 0.
            const double state = element(1), x = element(3), e = element(5);
            // The last element is the final upper bound, at index 9 with both bounds and 7 with
            // one. A missing bound becomes an unreachable 1e30, so one set of checks serves the
            // three kinds.
            const double L = kind == 'U' ? -1e30 : element(7), U = kind == 'L' ? 1e30 : element(elements - 1);
            if (state == 1) {
                near(x, L, "X on the lower bound");
                EXPECT_GE(e, -absolute) << "E on the lower bound";
            } else if (state == 3) {
                near(x, U, "X on the upper bound");
                EXPECT_LE(e, absolute) << "E on the upper bound";
            } else {
                // The state is a small whole number stored as a real, so it can be compared
                // exactly. A state outside 1 to 3 fails here.
                EXPECT_EQ(state, 2.0);
                near(e, 0.0, "E between the bounds");
                EXPECT_GE(x, L * (1 - relative) - absolute) << "X between the bounds";
                EXPECT_LE(x, U * (1 + relative) + absolute) << "X between the bounds";
            }
            // The updated data hold the same levels.
            near(X[c], x, "updated X");
            near(E[c], e, "updated E");
            // Only a bound that is a variable has an array of its own in the updated data, and its
            // single value is compared with the final level.
            if (row.limits[k].byVariable && kind != 'U')
                near(arrayOf(dir.file(row.updated), k == 0 ? "LBDQ" : "LBD" + suffix).at(0), l.L[1], "updated L");
            if (row.limits[k].byVariable && kind != 'L')
                near(arrayOf(dir.file(row.updated), k == 0 ? "UBDQ" : "UBD" + suffix).at(0), l.U[1], "updated U");
        }
    }
}

// Prepares the folder, makes the earlier runs, computes the answer, then runs the row once, or
// once for each number of steps when the order is judged.
void WholeRun::check(const Row& row)
{
    SCOPED_TRACE(row.name);
    // A row with limits needs a different model, so the fixture's model, auxiliary files and base
    // data are replaced before anything runs.
    if (!row.limits.empty()) {
        model = economy::limitedEconomyModel(row.limits);
        auxfixture::writeAuxiliaryFiles(model, program());
        auxfixture::writeDataFile(model, dir.file("base.har"));
    }
    for (const wholerun::File& f : row.files) testing_support::writeText(dir.file(f.name), wholerun::expand(f.content));
    for (const std::string& earlier : row.before) {
        const auto r = testing_support::runProgram({"-cmf", earlier}, dir.path().string(), "", program());
        // The row builds on what these runs leave behind, so a failed one ends the test at once
        // instead of causing confusing errors later.
        ASSERT_EQ(r.status, 0) << "the earlier run " << earlier << " failed:\n" << r.output;
    }
    const Check& c = row.check;
    const economylevels::Economy economy = economylevels::baseEconomy();
    const economylevels::LimitedAnswer answer =
        economylevels::limitedAnswer(economy, row.closure, row.limits, c.kind == Kind::linear);
    // The answer is computed for each row, but it need not exist when the row judges no numbers.
    if (c.kind != Kind::none) {
        ASSERT_TRUE(answer.answer.solved) << "no answer: " << answer.answer.failure;
    }
    if (c.kind != Kind::order) {
        runOnce(row, wholerun::expand(row.cmf));
        // Results are judged only after a clean run, as the files they are read from may otherwise
        // be missing or wrong.
        if (c.kind != Kind::none && !HasFailure()) judgeResults(row, answer);
        if (row.inspect && !HasFailure()) row.inspect(dir.path());
        return;
    }
    // The same run with each number of steps; the error shrinks with the order.
    std::vector<double> errors;
    for (int steps : c.steps) {
        SCOPED_TRACE(std::to_string(steps) + " steps");
        const std::string cmf = wholerun::expand(row.cmf);
        const size_t at = cmf.find("{steps}");
        ASSERT_NE(at, std::string::npos) << "no {steps} in the Command file";
        // The 7 is the length of "{steps}". Every new file but the solution is deleted, and the
        // solution follows once it is judged, so the next run starts from the same folder.
        for (const std::string& made : runOnce(row, std::string(cmf).replace(at, 7, std::to_string(steps))))
            if (made != row.solution) fs::remove(dir.path() / made);
        // An error from a failed run would make the ratios below meaningless.
        if (HasFailure()) return;
        errors.push_back(judgeResults(row, answer));
        fs::remove(dir.path() / row.solution);
    }
    for (size_t k = 0; k + 1 < errors.size(); ++k) {
        // For order 2, going from 2 to 4 steps predicts an error (4 / 2)^2 = 4 times smaller, and
        // the measured ratio must lie between 3 and 5.2.
        const double predicted = std::pow(static_cast<double>(c.steps[k + 1]) / c.steps[k], c.order);
        const double ratio = errors[k] / errors[k + 1];
        EXPECT_GT(ratio, 0.75 * predicted) << "errors " << errors[k] << " then " << errors[k + 1];
        EXPECT_LT(ratio, 1.3 * predicted) << "errors " << errors[k] << " then " << errors[k + 1];
    }
}

TEST_P(WholeRun, EndsAsDescribed) { check(GetParam()); }
