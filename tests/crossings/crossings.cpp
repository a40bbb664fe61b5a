// The crossing table (see crossings.h): the factors read from the program's lists, the
// covering array, and the oracle of a run.
#include "crossings/crossings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <unistd.h>

#include "command/statementtable.h"
#include "foundation/debugoptions.h"
#include "phases/progopts.h"
#include "runfiles/cmdline.h"
#include "support/economy.h"
#include "support/fnv.h"
#include "support/hareader.h"
#include "support/support.h"
#include "support/textmatch.h"

namespace crossings {

namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------- the known values

economylevels::Shock* shockOf(economylevels::Closure& c, const std::string& variable, int component)
{
    for (economylevels::Shock& s : c.shocks)
        if (s.variable == variable && (s.component == component || s.component == 0)) return &s;
    return nullptr;
}

// The output of agriculture exogenous in place of the capital supply, 5 per cent up.
void outputUp(economylevels::Closure& c)
{
    for (economylevels::Exogenous& e : c.exogenous)
        if (e.variable == "xfs") e.component = 1;
    c.exogenous.push_back({"x", 1});
    c.shocks.push_back({"x", 1, 5.0});
}
// Labour up 12 per cent in place of 10.
void labourTwelve(economylevels::Closure& c) { shockOf(c, "xfs", 1)->percent = 12.0; }
// The numeraire 2 per cent up.
void numeraireUp(economylevels::Closure& c) { c.shocks.push_back({"pnum", 0, 2.0}); }
// Income exogenous in place of the numeraire.
void incomeFixed(economylevels::Closure& c)
{
    for (economylevels::Exogenous& e : c.exogenous)
        if (e.variable == "pnum") e.variable = "y";
}

Alternative reuse(const std::string& label, const std::string& written, const std::string& text,
                  std::vector<std::string> reused, bool ownClosure = false)
{
    Alternative a{.label = label, .text = text, .written = written, .reused = std::move(reused)};
    if (ownClosure) a.label += " (own closure)";
    return a;
}

// A closure from a Solution file needs a model that backsolves no variable; the test model
// backsolves one.
Alternative refusedOnTheTestModel(Alternative a)
{
    a.refused = true;
    return a;
}

Alternative refusedAlternative(const std::string& label, const std::string& text)
{
    return {.label = label, .text = text, .refused = true};
}

// The statements every run needs, in their usual form.
const std::set<std::string_view> kNeeded = {"exogenous ... ;", "steps = ... ;", "rest exogenous|endogenous ;", "shock ... ;",
                                            "verbal description = ... ;", "file * = * ;",
                                            "updated file|terminal|formula ... ;", "Auxiliary files = * ;"};

// What the table does not hold of a statement: its valid values on the test model, keyed by
// the statement's syntax. A statement whose value is free-form, or whose alternatives need
// more than a word, has an entry; a statement with an empty entry is only ever absent, and
// the entry's comment says why.
const std::map<std::string_view, std::vector<Alternative>>& knownValues()
{
    static const std::map<std::string_view, std::vector<Alternative>> known = {
        {"equations file = * ;", {{.label = "equations file", .text = "equations file = eqout ;\n", .makes = {"eqout.eq4"}}}},
        {"solution file = * ;", {{.label = "solution file <cmf>", .text = "solution file = <cmf> ;\n"}}},
        {"exogenous ... ;", {{.label = "exogenous", .text = "exogenous xfs pnum ;\n"}}},
        {"endogenous ... ;", {{.label = "endogenous", .text = "endogenous y ;\n"}}},
        {"rest exogenous|endogenous ;", {{.label = "rest endogenous", .text = "rest endogenous ;\n"}}},
        {"use environment|lu|equations|bcv file * ;",
         {reuse("use environment file", "save environment file env ;\n", "use environment file env ;\n", {"env.en4"}, true),
          reuse("use equations file", "equations file = eqs ;\n", "use equations file eqs ;\n", {"eqs.eq4"}),
          reuse("use equations and BCV files", "equations file = eqs ;\nBCV file = eqs ;\n",
                "use equations file eqs ;\nuse BCV file eqs ;\n", {"eqs.eq4", "eqs.bcv"}),
          reuse("use equations and LU files", "equations file = eqs ;\nsave LU file lu ;\n",
                "use equations file eqs ;\nuse LU file lu ;\n", {"eqs.eq4", "lu.lu4"}, true),
          reuse("use equations, BCV and LU files", "equations file = eqs ;\nBCV file = eqs ;\nsave LU file lu ;\n",
                "use equations file eqs ;\nuse BCV file eqs ;\nuse LU file lu ;\n", {"eqs.eq4", "eqs.bcv", "lu.lu4"},
                true)}},
        {"take closure from environment|lu|solution file * ;",
         {reuse("take closure from environment file", "save environment file env ;\n",
                "take closure from environment file env ;\n", {"env.en4"}, true),
          reuse("take closure from LU file", "save LU file lu ;\n", "take closure from LU file lu ;\n", {"lu.lu4"}, true),
          refusedOnTheTestModel(reuse("take closure from solution file", "solution file = prev ;\n",
                                      "take closure from solution file prev ;\n", {"prev.sl4"}, true))}},
        {"modify closure from environment|lu|solution file * ;",
         {reuse("modify closure from environment file", "save environment file env ;\n",
                "modify closure from environment file env ;\n", {"env.en4"}, true),
          refusedOnTheTestModel(reuse("modify closure from solution file", "solution file = prev ;\n",
                                      "modify closure from solution file prev ;\n", {"prev.sl4"}, true))}},
        {"swap ... ;", {{.label = "swap", .text = "swap pnum = y ;\n", .closure = incomeFixed}}},
        {"cumulatively-retained endogenous ... ;",
         {{.label = "cumulatively-retained", .text = "cumulatively-retained endogenous p x xf ;\n"}}},
        {"shock ... ;", {{.label = "shock", .text = "shock xfs(\"lab\") = 10 ;\n"},
                         {.label = "shock by position", .text = "shock xfs 1 = 10 ;\n"}}},
        // The test model has no Newton variable.
        {"NWT = yes|NO ;", {refusedAlternative("NWT yes", "NWT = yes ;\n"), {.label = "NWT no", .text = "NWT = no ;\n"}}},
        // Saving the updated initial data needs a name for the file.
        {"SUI = yes|NO ;",
         {{.label = "SUI yes", .text = "SUI = yes ;\nupdated formula initial data = sui.har ;\n", .makes = {"sui.har"}},
          {.label = "SUI no", .text = "SUI = no ;\n"}}},
        {"pivot parameter = * ;", {{.label = "pivot parameter", .text = "pivot parameter = 0.5 ;\n"}}},
        {"save environment|LU file * ;",
         {{.label = "save environment file", .text = "save environment file senv ;\n", .makes = {"senv.en4"}},
          {.label = "save LU file", .text = "save LU file slu ;\n", .makes = {"slu.lu4"}}}},
        {"verbal description = ... ;",
         {{.label = "verbal description", .text = "verbal description = labour supply up ten per cent ;\n"}}},
        {"method = johansen|euler|midpoint|GRAGG|newton ;",
         {{.label = "method johansen", .text = "method = johansen ;\n"},
          {.label = "method euler", .text = "method = euler ;\n"},
          {.label = "method midpoint", .text = "method = midpoint ;\n"},
          {.label = "method gragg", .text = "method = gragg ;\n"},
          // The test model has no Newton variable.
          refusedAlternative("method newton", "method = newton ;\n")}},
        {"steps = ... ;", {{.label = "steps 2 4 6", .text = "steps = 2 4 6 ;\n"},
                           {.label = "steps 3 5", .text = "steps = 3 5 ;\n"},
                           {.label = "steps 1", .text = "steps = 1 ;\n"}}},
        {"display file|width|length|decimals = * ;",
         {{.label = "display file", .text = "display file = shown.dis ;\n"},
          {.label = "display width", .text = "display width = 100 ;\n"},
          {.label = "display length", .text = "display length = 40 ;\n"},
          {.label = "display decimals", .text = "display decimals = 3 ;\n"}}},
        {"extrapolation accuracy file = yes|NO ;",
         {{.label = "extrapolation accuracy file", .text = "extrapolation accuracy file = yes ;\n", .makes = {"run.xac"}},
          {.label = "no extrapolation accuracy file", .text = "extrapolation accuracy file = no ;\n"}}},
        {"file * = * ;", {{.label = "files", .text = "file basedata = base.har ;\nfile summary = sum.har ;\n"}}},
        {"updated file|terminal|formula ... ;",
         {{.label = "updated file", .text = "updated file basedata = upd.har ;\n"}}},
        // The test model reads and updates one data file and writes no intermediate one.
        {"intermediate file|extra * = * ;", {}},
        {"model = * ;", {}},  // the model's name is the Auxiliary files' own
        {"version = * ;", {{.label = "version", .text = "version = 1 ;\n"}}},
        {"identifier = ... ;", {}},  // the identifier is the Auxiliary files' own text
        {"XAC-retained ... ;", {{.label = "XAC-retained", .text = "XAC-retained xf ;\n"}}},
        {"log file|only = * ;", {{.label = "log file", .text = "log file = cmflog.log ;\n", .makes = {"cmflog.log"}},
                                 {.label = "log only", .text = "log only = cmflog.log ;\n", .makes = {"cmflog.log"}}}},
        {"RQF = * ;", {{.label = "RQF", .text = "RQF = 3 ;\n"}}},
        {"subintervals = * ;", {{.label = "subintervals", .text = "subintervals = 2 ;\n"}}},
        {"Auxiliary files = * ;", {{.label = "auxiliary files", .text = "auxiliary files = economy ;\n"}}},
        {"BCV file = * ;", {{.label = "BCV file", .text = "BCV file = bcvout ;\n", .makes = {"bcvout.bcv"}}}},
        {"xwrite ... ;", {{.label = "xwrite",
                           .text = "xfile (new) wout ;\nfile wout = wout.har ;\nxwrite HSHR to file wout header \"WHSH\" ;\n",
                           .makes = {"wout.har"}}}},
        {"xdisplay ... ;", {{.label = "xdisplay", .text = "xdisplay HSHR ;\n"}}},
        {"xfile ... ;", {{.label = "xfile", .text = "xfile (new) xout ;\nfile xout = xout.har ;\nxwrite FSHR to file xout header \"XFSH\" ;\n",
                          .makes = {"xout.har"}}}},
        {"xset ... ;", {{.label = "xset", .text = "xset XS (e1, e2) ;\n"}}},
        {"xsubset ... ;", {{.label = "xsubset", .text = "xset XS2 (lab) ;\nxsubset XS2 is subset of FAC ;\n"}}},
        {"accuracy figures|percent|criterion = * ;",
         {{.label = "accuracy figures", .text = "accuracy figures = 5 ;\n"},
          {.label = "accuracy percent", .text = "accuracy percent = 90 ;\n"},
          {.label = "accuracy criterion", .text = "accuracy criterion = both ;\n"}}},
        {"minimum subinterval length|fails = * ;",
         {{.label = "minimum subinterval length", .text = "minimum subinterval length = 0.000001 ;\n"},
          {.label = "minimum subinterval fails", .text = "minimum subinterval fails = continue ;\n"}}},
        {"range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",
         {{.label = "range test updated values", .text = "range test updated values = extrapolated ;\n"},
          {.label = "range test updated values warn", .text = "range test updated values = warn ;\n"},
          {.label = "range test initial values", .text = "range test initial values = no ;\n"}}},
        {"debug options = ... ;", {}},  // written from the debug options' own factors
        {"closure information file = * ;",
         {{.label = "closure information file", .text = "closure information file = cinfo ;\n", .makes = {"cinfo"}}}},
        {"SVI file = * ;", {{.label = "SVI file", .text = "SVI file = svi.txt ;\n", .makes = {"svi.txt"}}}},
        {"start with * = * ;", {{.label = "start with MMNZ", .text = "start with MMNZ = 100 ;\n"}}},
        {"check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",
         {{.label = "check-on-read all", .text = "check-on-read all = warn ;\n"},
          {.label = "check-on-read coefficients", .text = "check-on-read coefficients = no ;\n"},
          {.label = "check-on-read exact", .text = "check-on-read exact = yes ;\n"}}},
        {"ashock ... ;", {{.label = "ashock", .text = "ashock pnum = 2 ;\n", .closure = numeraireUp}}},
        {"subtotal ... ;", {{.label = "subtotals", .text = "subtotal xfs = supplies ;\nsubtotal pnum = numeraire ;\n"}}},
        {"slc file|system_coefficients = YES|no ;", {{.label = "no SLC file", .text = "slc file = no ;\n"}}},
        // The arrays of a second data file, carried unread by the base data too (see
        // prepareFolder), copied to the updated data and to a new file.
        {"xtransfer * from file * to updated|file * ;",
         {{.label = "xtransfer unread to updated file",
           .text = "xtransfer unread from file basedata to updated file ;\n"},
          {.label = "xtransfer from a second file",
           .text = "xfile second ;\nfile second = second.har ;\nxfile (new) xt ;\nfile xt = xt.har ;\n"
                   "xtransfer unread from file second to file xt ;\n",
           .makes = {"xt.har"}}}},
        {"tshock ... ;", {{.label = "tshock", .text = "tshock xfs 1 = 12 ;\n", .closure = labourTwelve}}},
        // The test model has no complementarity: the limited model's own factors cross the
        // statement's keywords.
        {"complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|"
         "redo_step_min_fraction|state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|"
         "expression_tolerance|variable_tolerance = ... ;",
         {}},
        {"CVL file|system_coefficients = * ;", {{.label = "CVL file", .text = "CVL file = yes ;\n", .makes = {"run.cvl"}}}},
        {"UDC file = * ;", {{.label = "UDC file", .text = "UDC file = yes ;\n", .makes = {"run.udc"}}}},
        {"AVC file = * ;", {{.label = "AVC file", .text = "AVC file = yes ;\n", .makes = {"run.avc"}}}},
        {"final_level|change|percent_change ... ;",
         {{.label = "percent_change", .text = "swap xfs 2 = x 1 ;\npercent_change x 1 = 5 ;\n", .closure = outputUp},
          {.label = "change", .text = "swap xfs 2 = x 1 ;\nchange x 1 = 5 ;\n", .closure = outputUp},
          {.label = "final_level", .text = "swap xfs 2 = x 1 ;\nfinal_level x 1 = 105 ;\n", .closure = outputUp}}},
        {"initialise|initialize coefficients = * ;",
         {{.label = "initialise coefficients", .text = "initialise coefficients = yes ;\n"}}},
        {"share_memory ... ;", {{.label = "share_memory", .text = "share_memory yes ;\n"}}},
        {"sp48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",
         {{.label = "sp48 compress", .text = "sp48 compress = few ;\n"},
          {.label = "sp48 increase_mmnz", .text = "sp48 increase_mmnz = slow ;\n"},
          {.label = "sp48 use_original", .text = "sp48 use_original = yes ;\n"}}},
        // The Newton shock needs the Newton method, which the test model lacks; the report of
        // Newton errors is taken and has nothing to report.
        {"Newton shock|steps-per-euler|extra-steps-at-end = * ;",
         {refusedAlternative("Newton shock", "Newton shock = yes ;\n")}},
        {"report Newton errors|min_error = * ;",
         {{.label = "report Newton errors", .text = "report Newton errors = initial ;\n"}}},
        {"xpostsim ... ;", {{.label = "xpostsim",
                             .text = "xpostsim (begin) ;\nxfile (new) pout ;\nfile pout = pout.har ;\n"
                                     "xwrite pf to file pout header \"PFOU\" ;\nxpostsim (end) ;\n",
                             .makes = {"pout.har"}}}},
    };
    return known;
}

std::string lowered(std::string_view text)
{
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A statement "KEY = a|b|c ;" of one keyword: each alternative, written out.
bool generic(const StatementRow& row, Factor& f)
{
    const std::string_view s = row.syntax;
    const size_t equals = s.find(" = ");
    if (equals == std::string_view::npos || !s.ends_with(" ;")) return false;
    const std::string_view head = s.substr(0, equals), values = s.substr(equals + 3, s.size() - equals - 5);
    if (head.find('|') != std::string_view::npos || values.find('|') == std::string_view::npos) return false;
    if (values.find_first_of("*.") != std::string_view::npos) return false;
    // A statement no longer available is refused whatever its value.
    const bool gone = row.help.find("no longer available") != std::string_view::npos;
    std::stringstream list{std::string(values)};
    for (std::string v; std::getline(list, v, '|');)
        f.alternatives.push_back({.label = std::string(head) + " " + lowered(v),
                                  .text = std::string(head) + " = " + lowered(v) + " ;\n",
                                  .refused = gone});
    return true;
}

}  // namespace

std::vector<Factor> factors(std::vector<std::string>& missing)
{
    std::vector<Factor> all;
    for (const StatementRow& row : kStatements) {
        Factor f{std::string(row.syntax), {}};
        const auto it = knownValues().find(row.syntax);
        if (!kNeeded.count(row.syntax)) f.alternatives.push_back({.label = ""});
        if (it != knownValues().end()) f.alternatives.insert(f.alternatives.end(), it->second.begin(), it->second.end());
        else if (!generic(row, f)) missing.push_back("statement \"" + std::string(row.syntax) + "\"");
        all.push_back(std::move(f));
    }
    // The command-line keys: "-cmf" names the Command file of every run; "-sti" cannot go with
    // it; the log keys each name a log file.
    const std::vector<std::string> keys = commandLineFileKeys();
    for (const std::string& key : keys) {
        Factor f{key, {{.label = ""}}};
        if (key == "-cmf") continue;
        if (key == "-sti") f.alternatives.push_back({.label = "-sti", .words = {"-sti", "run.sti"}, .refused = true});
        else f.alternatives.push_back({.label = key, .words = {key, "keylog.log"}, .makes = {"keylog.log"}});
        all.push_back(std::move(f));
    }
    // The program options, each with the example of its row; "-deb=" with a debug option.
    const std::vector<ProgramOptionExample> options = programOptionExamples();
    for (const auto& [name, example] : options) {
        Factor f{std::string(name), {{.label = ""}}};
        if (example.find(' ') != std::string_view::npos || !example.starts_with(name)) {
            missing.push_back("program option " + f.name + " (its example is not one word)");
            continue;
        }
        Alternative a{.label = std::string(example), .words = {std::string(example)}};
        if (name == "-udc") a.makes = {"run.udc"};
        f.alternatives.push_back(a);
        all.push_back(std::move(f));
    }
    // Every debug option the program's table lists; 101 (a transparent file of the LHS) is
    // refused at the start.
    for (const DebugOption& o : kDebugOptions)
        all.push_back({"debug option " + std::to_string(o.number),
                       {{.label = ""}, {.label = "debug " + std::to_string(o.number), .refused = o.number == 101}}});
    // Each key but "-cmf", each program option and each debug option is a factor of its own.
    if (all.size() != kStatements.size() + keys.size() - 1 + options.size() + kDebugOptions.size())
        missing.push_back("a factor for each command-line key, program option and debug option");
    return all;
}

namespace {

// The words a complementarity keyword is given: the number or word of a keyword that takes
// one, and the spelling of each letter a keyword takes by its first letter (a letter not
// spelled here is written alone, which the program reads as well).
const std::map<std::string, std::vector<std::string>, std::less<>> kComplementarityWords = {
    {"steps_approx_run", {"3", "20"}},
    {"redo_step_min_fraction", {"0.1"}},
    {"state/bound_error", {"fatal", "warn"}},
    {"subtotals", {"accurate", "approximate"}},
    {"approx_as_subtot", {"first", "last", "yes", "no"}},
    {"tolerance", {"0.0001 QUOTA"}},
    {"expression_tolerance", {"0.0001"}},
    {"variable_tolerance", {"0.0001"}},
};

// The values of a keyword of the complementarity statement, read from the program's table of
// its keywords where it lists them: both answers of a yes/no keyword, each letter of one
// that takes a letter, and the default of one with a number besides our own numbers.
std::vector<std::string> complementarityValues(std::string_view keyword)
{
    const auto words = kComplementarityWords.find(keyword);
    std::vector<std::string> values = words == kComplementarityWords.end() ? std::vector<std::string>{} : words->second;
    const auto row = std::find_if(kKeywords.begin(), kKeywords.end(), [&](const KeywordRow& k) {
        return k.keyword == "complementarity " + std::string(keyword);
    });
    if (row == kKeywords.end()) return values;
    if (row->letters.empty() && (row->byDefault == "yes" || row->byDefault == "no")) return {"yes", "no"};
    if (!row->letters.empty()) {
        std::vector<std::string> spelled;
        for (char letter : row->letters) {
            const auto word = std::find_if(values.begin(), values.end(), [&](const std::string& w) { return w[0] == letter; });
            spelled.push_back(word == values.end() ? std::string(1, letter) : *word);
        }
        return spelled;
    }
    if (!row->byDefault.empty() && std::find(values.begin(), values.end(), row->byDefault) == values.end())
        values.emplace_back(row->byDefault);
    return values;
}

// The limited model's own factors: the limit on the sales of `manu`, the last sector (80 at
// the start, about 84 after the labour shock): a quota, a floor or both, binding or not; and
// each keyword of the complementarity statement's row with its values.
std::vector<Factor> limitedFactors()
{
    const auto limit = [](const std::string& label, char kind, float lower, float upper) {
        return Alternative{.label = label, .limits = {{.kind = kind, .lower = lower, .upper = upper}}};
    };
    // A floor above the sales at the start binds there and lets go under the shock. The first
    // alternative, which the constraints do not see, binds under none of them.
    std::vector<Factor> own = {{"sales limit",
                                {limit("quota slack", 'U', 0.0f, 1000.0f), limit("quota binding", 'U', 0.0f, 82.0f),
                                 limit("floor binding", 'L', 82.0f, 0.0f), limit("floor slack", 'L', 10.0f, 0.0f),
                                 limit("bounds, quota binding", 'B', 10.0f, 82.0f),
                                 limit("bounds slack", 'B', 10.0f, 1000.0f)}}};
    constexpr std::string_view head = "complementarity ";
    const auto statement = std::find_if(std::begin(kStatements), std::end(kStatements),
                                        [&](const StatementRow& r) { return r.syntax.starts_with(head); });
    const std::string_view syntax = statement->syntax;
    std::stringstream keywords{std::string(syntax.substr(head.size(), syntax.find(" = ") - head.size()))};
    for (std::string keyword; std::getline(keywords, keyword, '|');) {
        Factor f{"complementarity " + keyword, {{.label = ""}}};
        for (const std::string& v : complementarityValues(keyword))
            f.alternatives.push_back({.label = "complementarity " + keyword + " " + v,
                                      .text = "complementarity " + keyword + " = " + v + " ;\n"});
        own.push_back(std::move(f));
    }
    return own;
}

}  // namespace

// ---------------------------------------------------------------- the covering array

namespace {

// A fixed generator: the same numbers on every platform.
class Draw {
public:
    explicit Draw(uint32_t seed) : engine_(seed) {}
    size_t below(size_t n) { return static_cast<size_t>(engine_() % n); }

private:
    std::mt19937 engine_;
};

// The combinations of levels of every set of `strength` factors (strength 2 or 3), one bit
// each: whether a row holds it yet.
class Tuples {
public:
    Tuples(const std::vector<int>& levels, int strength)
        : levels_(levels), strength_(strength), n_(levels.size()),
          offsets_(strength == 2 ? n_ * n_ : n_ * n_ * n_, 0)
    {
        std::vector<int> set(static_cast<size_t>(strength));
        walk(set, 0, 0);
        covered_.assign(total_, false);
    }
    int strength() const { return strength_; }
    size_t total() const { return total_; }
    const std::vector<int>& sets() const { return sets_; }  // `strength` factors each, ascending
    bool covered(size_t at) const { return covered_[at]; }
    void mark(size_t at) { covered_[at] = true; }
    // The bit of the factors (any order) at the values.
    size_t at(std::array<std::pair<int, int>, 3> fv) const
    {
        const size_t k = static_cast<size_t>(strength_);
        std::sort(fv.begin(), fv.begin() + static_cast<long>(k));
        size_t key = 0, index = 0;
        for (size_t i = 0; i < k; ++i) {
            key = key * n_ + static_cast<size_t>(fv[i].first);
            index = index * static_cast<size_t>(levels_[static_cast<size_t>(fv[i].first)]) + static_cast<size_t>(fv[i].second);
        }
        return offsets_[key] + index;
    }
    // The bit of the set starting at sets()[s] at the row's values.
    size_t atRow(size_t s, const std::vector<int>& row) const
    {
        std::array<std::pair<int, int>, 3> fv{};
        for (size_t i = 0; i < static_cast<size_t>(strength_); ++i) {
            const int f = sets_[s + i];
            fv[i] = {f, row[static_cast<size_t>(f)]};
        }
        return at(fv);
    }
    const std::vector<int>& levels() const { return levels_; }
    // A row holding the combination of bit `bit`, its set's factors in `fixed`.
    std::vector<int> rowOf(size_t bit, std::vector<int>& fixed) const
    {
        const size_t s = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), bit) - starts_.begin()) - 1;
        const size_t k = static_cast<size_t>(strength_);
        fixed.assign(sets_.begin() + static_cast<long>(s * k), sets_.begin() + static_cast<long>((s + 1) * k));
        std::vector<int> row(n_, -1);
        size_t rest = bit - starts_[s];
        for (size_t i = k; i-- > 0;) {
            const size_t l = static_cast<size_t>(levels_[static_cast<size_t>(fixed[i])]);
            row[static_cast<size_t>(fixed[i])] = static_cast<int>(rest % l);
            rest /= l;
        }
        return row;
    }

private:
    void walk(std::vector<int>& set, int depth, int from)
    {
        if (depth == strength_) {
            size_t key = 0, count = 1;
            for (int f : set) {
                key = key * n_ + static_cast<size_t>(f);
                count *= static_cast<size_t>(levels_[static_cast<size_t>(f)]);
            }
            offsets_[key] = total_;
            starts_.push_back(total_);
            total_ += count;
            sets_.insert(sets_.end(), set.begin(), set.end());
            return;
        }
        for (int f = from; f < static_cast<int>(n_); ++f) {
            set[static_cast<size_t>(depth)] = f;
            walk(set, depth + 1, f + 1);
        }
    }
    const std::vector<int>& levels_;
    int strength_;
    size_t n_;
    std::vector<size_t> offsets_;
    std::vector<int> sets_;
    std::vector<size_t> starts_;  // the first bit of each set
    std::vector<bool> covered_;
    size_t total_ = 0;
};

// Calls `each` with every row that sets just the factors of one set, and that set's start.
template <typename Each>
void forEachCombination(const Tuples& t, Each each)
{
    const size_t k = static_cast<size_t>(t.strength());
    std::vector<int> row(t.levels().size(), -1);
    for (size_t s = 0; s < t.sets().size(); s += k) {
        for (size_t i = 0; i < k; ++i) row[static_cast<size_t>(t.sets()[s + i])] = 0;
        while (true) {
            each(row, s);
            size_t i = k;
            while (i > 0) {
                const size_t f = static_cast<size_t>(t.sets()[s + i - 1]);
                if (++row[f] < t.levels()[f]) break;
                row[f] = 0;
                --i;
            }
            if (i == 0) break;
        }
        for (size_t i = 0; i < k; ++i) row[static_cast<size_t>(t.sets()[s + i])] = -1;
    }
}

// Marks covered every combination `allowed` rules out, as a partial row of its own.
void ruleOut(Tuples& t, const Allowed& allowed)
{
    forEachCombination(t, [&](const std::vector<int>& row, size_t s) {
        if (!allowed(row)) t.mark(t.atRow(s, row));
    });
}

// Marks the combinations a full row covers; returns how many were new.
size_t cover(Tuples& t, const std::vector<int>& row)
{
    size_t fresh = 0;
    const size_t k = static_cast<size_t>(t.strength());
    for (size_t s = 0; s < t.sets().size(); s += k) {
        const size_t at = t.atRow(s, row);
        if (t.covered(at)) continue;
        t.mark(at);
        ++fresh;
    }
    return fresh;
}

// The new combinations factor `f` at `value` would cover with the factors `fixed` of `row`.
size_t gain(const Tuples& t, const std::vector<int>& row, const std::vector<int>& fixed, int f, int value)
{
    size_t fresh = 0;
    for (size_t a = 0; a < fixed.size(); ++a) {
        const std::pair<int, int> one{fixed[a], row[static_cast<size_t>(fixed[a])]};
        if (t.strength() == 2) {
            fresh += t.covered(t.at({{{f, value}, one, {}}})) ? 0 : 1;
            continue;
        }
        for (size_t b = a + 1; b < fixed.size(); ++b)
            fresh += t.covered(t.at({{{f, value}, one, {fixed[b], row[static_cast<size_t>(fixed[b])]}}})) ? 0 : 1;
    }
    return fresh;
}

// Sets the unset factors of `row` in a seeded order, each at the level that holds most that
// is new (the first, the absence, among equals) as the constraints allow; `fixed` gets them.
void fillRow(const Tuples& t, const std::vector<int>& levels, const Allowed& allowed, Draw& draw, std::vector<int>& row,
             std::vector<int>& fixed)
{
    std::vector<int> order;
    for (size_t f = 0; f < levels.size(); ++f)
        if (row[f] < 0) order.push_back(static_cast<int>(f));
    for (size_t k = order.size(); k > 1; --k) std::swap(order[k - 1], order[draw.below(k)]);
    for (int f : order) {
        int best = -1;
        size_t most = 0;
        for (int value = 0; value < levels[static_cast<size_t>(f)]; ++value) {
            row[static_cast<size_t>(f)] = value;
            if (!allowed(row)) continue;
            const size_t g = gain(t, row, fixed, f, value);
            if (best < 0 || g > most) {
                best = value;
                most = g;
            }
        }
        row[static_cast<size_t>(f)] = std::max(best, 0);
        fixed.push_back(f);
    }
}

// The orders tried for a row before its combination counts as one no row holds.
constexpr int kAttempts = 8;

}  // namespace

std::vector<std::vector<int>> coveringArray(const std::vector<int>& levels, int strength, uint32_t seed,
                                            const Allowed& allowed)
{
    Tuples t(levels, strength);
    ruleOut(t, allowed);
    Draw draw(seed);
    std::vector<std::vector<int>> rows;
    for (size_t next = 0;; ) {
        while (next < t.total() && t.covered(next)) ++next;
        if (next == t.total()) break;
        // The row starts from the first combination not yet held.
        std::vector<int> fixed;
        std::vector<int> row = t.rowOf(next, fixed);
        // The other factors in a seeded order, each at the level that holds most that is new
        // (the first, the absence, among equals), as the constraints allow. An order that
        // ends in a row the constraints refuse is tried again in another, a few times.
        const std::vector<int> start = row, held = fixed;
        for (int attempt = 0; attempt < kAttempts && (attempt == 0 || !allowed(row)); ++attempt) {
            row = start;
            fixed = held;
            fillRow(t, levels, allowed, draw, row, fixed);
        }
        if (!allowed(row) || cover(t, row) == 0) t.mark(next);  // no row the constraints allow holds it
        else rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> uncovered(const std::vector<std::vector<int>>& rows, const std::vector<int>& levels,
                                   int strength, const Allowed& allowed)
{
    Tuples t(levels, strength);
    ruleOut(t, allowed);
    for (const auto& row : rows) cover(t, row);
    std::vector<std::string> left;
    forEachCombination(t, [&](const std::vector<int>& row, size_t s) {
        if (t.covered(t.atRow(s, row))) return;
        std::string text;
        for (size_t f = 0; f < row.size(); ++f)
            if (row[f] >= 0) text += " " + std::to_string(f) + "=" + std::to_string(row[f]);
        left.push_back(text);
    });
    return left;
}

}  // namespace crossings

namespace crossings {

namespace {

// ---------------------------------------------------------------- a run's plan

constexpr const char* kCompleted = "(The program has completed without error.)";
constexpr const char* kInternal = "This is probably the result of an internal program error.";
// The lines of a low-level read, open or consistency error, which an ordinary Command file
// must never reach.
const std::vector<std::string> kLowLevel = {
    "(E-Read error)", "No file is connected to the unit", "E-Unexpected SPACE", "should never be set now",
    "E-AFN problem", "probably indicates a bug", "E-INSUFFICIENT MEMORY", "not in the plan of the run's files",
    "not calculated)", "UNABLE TO OPEN", "already connected", "munmap", "Segmentation", "There is no header"};

std::string labelOf(const std::vector<Factor>& all, size_t f, int choice)
{
    return all[f].alternatives[static_cast<size_t>(choice)].label;
}

bool chosen(const std::vector<Factor>& all, const std::vector<int>& choice, const std::string& label)
{
    for (size_t f = 0; f < all.size(); ++f)
        if (choice[f] > 0 && labelOf(all, f, choice[f]) == label) return true;
    return false;
}

bool chosenStarting(const std::vector<Factor>& all, const std::vector<int>& choice, const std::string& head)
{
    for (size_t f = 0; f < all.size(); ++f)
        if (choice[f] >= 0 && labelOf(all, f, choice[f]).rfind(head, 0) == 0) return true;
    return false;
}

}  // namespace

bool simulates(const std::vector<Factor>& all, const std::vector<int>& choice)
{
    return !chosen(all, choice, "simulation no") && !chosen(all, choice, "-nosim") && !chosen(all, choice, "NEQ yes");
}

namespace {

struct Plan {
    std::string first, second;  // the Command files; `first` empty without a file reused
    std::vector<std::string> words;
    std::set<std::string> asked, possible, reused;
    economylevels::Closure closure = economylevels::standardClosure();
    bool johansen = false, simulation = true;
    int subtotals = 0;  // the number of subtotals that together sum over every shock
    // Debug option 124 keeps the run's work files, debug option 6 its intermediate update files.
    bool keepsWorkFiles = false, keepsIntermediateUpdates = false;
    bool solution4b = false;  // debug option 184 writes the Solution file in its "4b" form
    // What the run claims of its results: its method, the step numbers of the solutions it
    // extrapolates from, its subintervals, automatic accuracy with the figures and the
    // percentage of results it asks to be accurate, and whether it writes levels results.
    std::string method = "gragg";
    std::vector<int> steps{2, 4, 6};
    int subintervals = 1, figures = 4, percent = 80;
    bool automatic = false, levels = true;
    // What the run's accuracy summary of its results claims: so many results accurate to so
    // many figures; of xf's results alone when "XAC-retained xf ;" chooses them.
    std::vector<std::pair<int, int>> claims{};
    bool claimsOfXfAlone = false;
    // The limits on sales of the model; with them the run solves each subinterval by an
    // approximate run (an Euler solution of so many steps) and then, unless told not to, an
    // accurate one with the user's method. The subtotals come from the approximate run unless
    // the accurate one is asked for them, and the approximate run's solution is a subtotal
    // column of its own: first ('f'), last ('l') or none (' ').
    std::vector<economy::SalesLimit> limits{};
    bool accurateRun = true, approximateSubtotals = false, redo = true;
    int approximateSteps = 0;
    double redoMinFraction = 0.005;  // a redone step is cut to no less than this fraction of a step
    char approximateColumn = ' ';
    // The tolerances to which the run checks the limits' sales against their bounds, and their
    // slack against zero.
    double variableTolerance = 2e-5, expressionTolerance = 2e-5;
    // The run says a limit's state is not very accurate: its sales are further from their
    // bound, or its slack from zero, than the tolerance (judgeResults).
    bool statesNotAccurate = false;
    // The model's variables of changes, not percentage changes: their levels move by their result.
    std::set<std::string> changeVariables{};
};

// The numbers of the label's end ("steps 3 5", "-steps=2,4,6", "-si=4").
std::vector<int> numbersOf(const std::string& label)
{
    std::vector<int> numbers;
    std::string digits;
    for (char c : label + " ") {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (!digits.empty()) {
            numbers.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return numbers;
}

// The label of the alternative chosen that starts with `head`, or empty.
std::string chosenLabel(const std::vector<Factor>& all, const std::vector<int>& choice, const std::string& head)
{
    for (size_t f = 0; f < all.size(); ++f)
        if (choice[f] > 0 && labelOf(all, f, choice[f]).rfind(head, 0) == 0) return labelOf(all, f, choice[f]);
    return "";
}

// The method, steps, subintervals and automatic accuracy the run's statements and options
// give it (an option overrides its statement).
void claimOf(const std::vector<Factor>& all, const std::vector<int>& choice, Plan& p)
{
    const std::string option = chosenLabel(all, choice, "-meth="), statement = chosenLabel(all, choice, "method ");
    if (!option.empty()) p.method = option.substr(6);
    else if (!statement.empty()) p.method = statement.substr(7);
    const std::string steps = chosenLabel(all, choice, "-steps=");
    if (!steps.empty()) p.steps = numbersOf(steps);
    else if (const std::string given = chosenLabel(all, choice, "steps "); !given.empty()) p.steps = numbersOf(given);
    // "-msc=13" keeps the first and third solutions.
    if (!chosenLabel(all, choice, "-msc=").empty() && p.steps.size() == 3) p.steps = {p.steps[0], p.steps[2]};
    if (const std::string si = chosenLabel(all, choice, "-si="); !si.empty()) p.subintervals = numbersOf(si).front();
    else if (chosen(all, choice, "subintervals")) p.subintervals = 2;
    p.automatic = chosen(all, choice, "automatic accuracy yes") || chosen(all, choice, "-aa");
    p.claimsOfXfAlone = chosen(all, choice, "XAC-retained");
    if (chosen(all, choice, "accuracy figures") || chosen(all, choice, "-af=5")) p.figures = 5;
    if (chosen(all, choice, "accuracy percent") || chosen(all, choice, "-ap=90")) p.percent = 90;
    // A reused BCV file works out no levels values.
    p.levels = !chosen(all, choice, "levels results no") && !chosenStarting(all, choice, "use equations and BCV") &&
               !chosenStarting(all, choice, "use equations, BCV");
    for (size_t f = 0; f < all.size(); ++f) {
        const Alternative& a = all[f].alternatives[static_cast<size_t>(choice[f])];
        p.limits.insert(p.limits.end(), a.limits.begin(), a.limits.end());
    }
    if (p.limits.empty()) return;
    // The approximate run takes the steps asked for it, else as many as the user's solutions together.
    const std::string approximate = chosenLabel(all, choice, "complementarity steps_approx_run ");
    for (int n : p.steps) p.approximateSteps += n;
    if (p.method == "johansen") p.approximateSteps = 1;  // Johansen's one solution is of one step
    // A step is redone to end just past where a state changes unless told not to, or unless
    // the run is not measured as a fraction of the whole (debug option 182); without the margin
    // past the change (debug option 183) or taking a redone step without a change (187) a
    // step may end anywhere up to a step past it.
    p.redo = !chosen(all, choice, "complementarity redo_steps no");
    for (const char* debug : {"debug 182", "debug 183", "debug 187"}) p.redo = p.redo && !chosen(all, choice, debug);
    if (!approximate.empty()) p.approximateSteps = numbersOf(approximate).front();
    if (const std::string fraction = chosenLabel(all, choice, "complementarity redo_step_min_fraction ");
        !fraction.empty())
        p.redoMinFraction = std::stod(fraction.substr(fraction.rfind(' ') + 1));
    p.accurateRun = !chosen(all, choice, "complementarity do_acc_run no");
    // Without the accurate run the approximate run's solution is the result (approximateClaim).
    if (!p.accurateRun) p.steps = {1};
    // The subtotals follow the approximate run, when there is one, unless told otherwise.
    p.approximateSubtotals = !chosen(all, choice, "complementarity do_approx_run no") &&
                             !chosen(all, choice, "complementarity subtotals accurate");
    // A tolerance stated (for every complementarity or for the model's one) replaces the default.
    const auto stated = [&](const std::string& keyword, double& tolerance) {
        const std::string head = "complementarity " + keyword + " ", label = chosenLabel(all, choice, head);
        if (!label.empty()) tolerance = std::stod(label.substr(head.size()));
    };
    for (const char* keyword : {"tolerance", "variable_tolerance"}) stated(keyword, p.variableTolerance);
    for (const char* keyword : {"tolerance", "expression_tolerance"}) stated(keyword, p.expressionTolerance);
    for (const auxfixture::Variable& v : economy::limitedEconomyModel(p.limits).variables)
        if (v.type == 'c') p.changeVariables.insert(v.name);
}

// The column of the approximate run's solution among the subtotals: as its statement says,
// else first when there are subtotals of the user's; none in a run without a simulation,
// which has no approximate run.
char approximateColumnOf(const std::vector<Factor>& all, const std::vector<int>& choice, const Plan& p)
{
    if (p.limits.empty() || !p.simulation || !p.approximateSubtotals ||
        chosen(all, choice, "complementarity approx_as_subtot no"))
        return ' ';
    if (chosen(all, choice, "complementarity approx_as_subtot last")) return 'l';
    // Stated first, it is a column even without subtotals of the user's.
    const bool stated = chosen(all, choice, "complementarity approx_as_subtot first") ||
                        chosen(all, choice, "complementarity approx_as_subtot yes");
    return stated || p.subtotals > 0 ? 'f' : ' ';
}

Plan planOf(const std::vector<Factor>& all, const std::vector<int>& choice)
{
    Plan p;
    bool ownClosure = false, reuse = false;
    std::string debug;
    for (size_t f = 0; f < all.size(); ++f) {
        const Alternative& a = all[f].alternatives[static_cast<size_t>(choice[f])];
        ownClosure = ownClosure || a.label.ends_with("(own closure)");
        reuse = reuse || !a.written.empty();
        if (a.label.rfind("debug ", 0) == 0) debug += " " + a.label.substr(6);
    }
    for (size_t f = 0; f < all.size(); ++f) {
        const Alternative& a = all[f].alternatives[static_cast<size_t>(choice[f])];
        const bool closureStatement = all[f].name == "exogenous ... ;" || all[f].name == "rest exogenous|endogenous ;";
        if (!(ownClosure && closureStatement)) p.second += a.text;
        if (reuse && a.makes.empty()) p.first += a.written.empty() ? a.text : a.written;
        p.words.insert(p.words.end(), a.words.begin(), a.words.end());
        p.possible.insert(a.makes.begin(), a.makes.end());
        p.reused.insert(a.reused.begin(), a.reused.end());
        if (a.closure) a.closure(p.closure);
    }
    if (!debug.empty()) {
        p.second += "debug options =" + debug + " ;\n";
        if (reuse) p.first += "debug options =" + debug + " ;\n";
    }
    claimOf(all, choice, p);
    p.johansen = p.method == "johansen";
    p.simulation = simulates(all, choice);
    if (chosen(all, choice, "subtotals")) {
        p.subtotals = 2;
        // A levels shock to a variable outside both subtotals takes one of its own, so that
        // the subtotals still split the shocks.
        for (size_t f = 0; f < all.size(); ++f)
            if (all[f].name == "final_level|change|percent_change ... ;" && choice[f] > 0) {
                const std::string own = "subtotal x = output ;\n";
                p.second += own;
                if (!p.first.empty()) p.first += own;
                p.subtotals = 3;
            }
    }
    p.approximateColumn = approximateColumnOf(all, choice, p);
    const bool post = !chosen(all, choice, "-nps") && !chosen(all, choice, "postsim no");
    // The files the run must write, or say why not.
    std::set<std::string> asked = p.possible;
    if (p.simulation) asked.insert({"run.sl4", "upd.har"});
    p.possible.insert({"run.sl4", "upd.har", "sum.har", "run.slc", "run.dis", "shown.dis", "run.aal"});
    // Debug option 161 keeps the updated coefficients of each solution beside the UDC file.
    if (p.possible.count("run.udc") && (debug + " ").find(" 161 ") != std::string::npos)
        p.possible.insert({"run.uc5", "run.uc6", "run.uc7"});
    p.keepsWorkFiles = (debug + " ").find(" 124 ") != std::string::npos;
    p.keepsIntermediateUpdates = (debug + " ").find(" 6 ") != std::string::npos;
    p.solution4b = (debug + " ").find(" 184 ") != std::string::npos;
    // A first run that names its Solution file "prev" writes its other outputs under that stem.
    for (const std::string& name : std::set<std::string>(p.possible))
        if (name.rfind("run.", 0) == 0) p.possible.insert("prev" + name.substr(3));
    if (!p.simulation || chosen(all, choice, "NUD yes")) asked.erase("upd.har");
    if (!post) asked.erase("pout.har");
    if (!post) p.possible.erase("pout.har");
    if (chosen(all, choice, "NWR yes")) {
        asked.erase("wout.har");
        asked.erase("xout.har");
        asked.erase("xt.har");
    }
    if (!p.simulation) {
        for (const char* during :
             {"run.xac", "run.udc", "run.avc", "run.cvl", "wout.har", "xout.har", "xt.har", "pout.har", "slu.lu4"})
            asked.erase(during);
    }
    // An Extrapolation Accuracy file comes only from two or three multi-step solutions, or
    // from one under debug option 1, which lists each step's solution on it.
    const bool listsSteps = (debug + " ").find(" 1 ") != std::string::npos;
    if ((!listsSteps && (p.johansen || p.steps.size() == 1)) || chosenStarting(all, choice, "-msc="))
        asked.erase("run.xac");
    p.asked = asked;
    return p;
}

// ---------------------------------------------------------------- the oracle

// A second data file: the data of another economy (three factors, three sectors) under
// headers of its own, which the test model never reads.
auxfixture::Model secondData()
{
    auxfixture::Model m = economy::economyModel({"lab", "cap", "land"}, {"agri", "manu", "serv"},
                                                {40.0f, 60.0f, 10.0f, 60.0f, 20.0f, 5.0f, 30.0f, 30.0f, 15.0f});
    const auto own = [](std::string header) { return header.empty() ? header : "X" + header.substr(1); };
    for (auxfixture::SetStatement& s : m.setStatements) s.header = own(s.header);
    for (auxfixture::IoStatement& s : m.ioStatements) s.header = own(s.header);
    std::map<std::string, std::vector<float>> values;
    for (const auto& [header, v] : m.dataValues) values[own(header)] = v;
    m.dataValues = values;
    return m;
}

// Whether `target` holds every array of the second data file with its values, bit for bit.
std::string holdsTheSecondData(const fs::path& dir, const std::string& target)
{
    const hareader::File from = hareader::read((dir / "second.har").string());
    const hareader::File to = hareader::read((dir / target).string());
    if (!from.ok() || from.arrays.empty() || !to.ok()) return target + " or second.har unreadable\n";
    std::string wrong;
    for (const hareader::Array& a : from.arrays) {
        const hareader::Array* copied = to.find(a.header);
        if (!copied || copied->form() != a.form() || copied->reals != a.reals || copied->ints != a.ints ||
            copied->strings != a.strings)
            wrong += target + " does not hold " + a.header + " as second.har does\n";
    }
    return wrong;
}

}  // namespace

void prepareFolder(const fs::path& dir, const std::vector<economy::SalesLimit>& limits)
{
    fs::create_directories(dir);
    fs::copy_file(VASK_ECONOMY_PROGRAM, dir / "economy", fs::copy_options::overwrite_existing);
    const auxfixture::Model model = limits.empty() ? economy::economyModel() : economy::limitedEconomyModel(limits);
    auxfixture::writeAuxiliaryFiles(model, (dir / "economy").string());
    auxfixture::writeDataFile(model, (dir / "base.har").string());
    auxfixture::writeDataFile(secondData(), (dir / "second.har").string());
    // The base data carries the second data file's arrays after its own: a Header Array
    // file is its records one after another.
    std::vector<unsigned char> base = testing_support::readBytes((dir / "base.har").string());
    const std::vector<unsigned char> second = testing_support::readBytes((dir / "second.har").string());
    base.insert(base.end(), second.begin(), second.end());
    testing_support::writeBytes((dir / "base.har").string(), base);
}

namespace {

std::map<std::string, std::vector<unsigned char>> files(const fs::path& dir)
{
    std::map<std::string, std::vector<unsigned char>> all;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) all[entry.path().filename().string()] = testing_support::readBytes(entry.path().string());
    return all;
}

// The earlier outputs a run finds: a Display file and the file of a post-simulation
// xfile, which a run that does not write them leaves alone.
const std::map<std::string, std::string> kEarlier = {{"run.dis", "an earlier Display file\n"},
                                                     {"pout.har", "an earlier post-simulation file\n"}};

// A difference of `relative` of the value's size, with values below one counted as one.
double relativeTo(double relative, double want) { return relative * std::max(1.0, std::abs(want)); }
// The rounding two float sums of the same values may differ by.
double tolerance(double want) { return relativeTo(1e-5, want); }

// The first `count` subtotal columns of a Solution file, read from its layout: they come in
// groups of NS1A columns, group g under the header "gggS" (three digits), each column the
// CUMS length. Empty when a column is missing or has another shape.
std::vector<std::vector<float>> subtotalColumns(const hareader::File& sl4, int count)
{
    const hareader::Array *size = sl4.find("NS1A"), *cums = sl4.find("CUMS");
    if (!size || size->ints.size() != 1 || size->ints[0] < 1 || !cums) return {};
    const int perGroup = size->ints[0];
    const size_t length = cums->reals.size();
    std::vector<std::vector<float>> columns;
    for (int k = 0; k < count; ++k) {
        const std::string number = std::to_string(k / perGroup + 1);
        const hareader::Array* group = sl4.find(std::string(3 - std::min<size_t>(3, number.size()), '0') + number + "S");
        const size_t first = static_cast<size_t>(k % perGroup) * length;
        if (!group || group->dims.empty() || static_cast<size_t>(group->dims[0]) != length ||
            group->reals.size() < first + length)
            return {};
        columns.emplace_back(group->reals.begin() + static_cast<std::ptrdiff_t>(first),
                             group->reals.begin() + static_cast<std::ptrdiff_t>(first + length));
    }
    return columns;
}

// The subtotals split the shocks: their sum is the cumulative result.
std::string subtotalsSplit(const std::vector<std::vector<float>>& parts, const std::vector<float>& cumulative, int count)
{
    if (cumulative.empty() || parts.size() != static_cast<size_t>(count)) return "the subtotals are missing\n";
    std::string wrong;
    for (size_t k = 0; k < cumulative.size(); ++k) {
        double sum = 0.0;
        std::string terms;
        for (const std::vector<float>& part : parts) {
            if (part.size() != cumulative.size()) return "the subtotals are missing\n";
            sum += part[k];
            terms += (terms.empty() ? "" : " + ") + std::to_string(part[k]);
        }
        if (std::abs(sum - cumulative[k]) > tolerance(cumulative[k]))
            wrong += "subtotals " + terms + " against the cumulative " + std::to_string(cumulative[k]) + "\n";
    }
    return wrong;
}

using Within = std::function<void(double value, double answer, double first, const std::string& what)>;

double allowedError(const Plan& p, double want, double first);

// A run holds a limit's sales on a bound to the variable tolerance it checks them to, and
// their slack between the bounds to the expression tolerance (an approximate run passes the
// bound by a little more than the share of the step that crosses it, which the check allows);
// the other of the two moves with it. A state that changes within a step of the approximate
// run that is not redone leaves that step's part of the change to the state it started in.
// By result or updated header, how much further off than its method's bound each may be.
std::map<std::string, double> boundSlackOf(const Plan& p, const economylevels::LimitedAnswer& answer,
                                           const economylevels::LimitedAnswer& linear, bool approximate)
{
    if (p.limits.empty() || answer.limits.empty() || linear.limits.empty()) return {};
    const economylevels::LimitLevels& l = answer.limits.front().front();
    double off = l.state[1] == 2 ? p.expressionTolerance : p.variableTolerance * std::abs(l.state[1] == 1 ? l.L[1] : l.U[1]);
    // A redone step ends up to 3e-4 of a step past the change of state (1e-4, and 2e-4 more
    // under debug option 192), of the sales' change a step as its first-order answer has it;
    // cut to no less than the smallest fraction of a step, it passes the change by up to that.
    const economylevels::LimitLevels& first = linear.limits.front().front();
    const double step = std::abs((first.X[1] - first.E[1]) - (first.X[0] - first.E[0])) / p.approximateSteps;
    if (approximate) off += p.redo ? (3e-4 + p.redoMinFraction) * step : step;
    return {{"xq", 100.0 * off / l.X[0]}, {"eq", off}, {"upd.har XQUO", off}, {"upd.har EQUO", off}};
}

// What the approximate run's Euler solution claims: its steps are of uneven length where a
// state changes, and a few Euler steps may be further off than their share of one step's
// error (the second-order term): it is no further off than one step, the linear answer.
Plan approximateClaim(const Plan& p)
{
    Plan euler = p;
    euler.method = "euler";
    euler.steps = {1};
    euler.subintervals = 1;
    euler.automatic = euler.johansen = false;
    return euler;
}

// The dummy variables of a model with complementarities hold no levels value: their results
// are the run's bookkeeping of the switched closure, with no answer to meet.
bool dummy(const std::string& name) { return name == "$del_Comp" || name.starts_with("dq"); }

// The sums of the subtotal columns by variable, read through the Solution file's own layout
// as its cumulative results are.
economylevels::Results summedByVariable(hareader::File sl4, const std::vector<std::vector<float>>& parts)
{
    for (hareader::Array& cums : sl4.arrays) {
        if (cums.header != "CUMS") continue;
        for (size_t k = 0; k < cums.reals.size(); ++k) {
            double sum = 0.0;
            for (const std::vector<float>& part : parts) sum += k < part.size() ? part[k] : NAN;
            cums.reals[k] = static_cast<float>(sum);
        }
        break;
    }
    return hareader::cumulativeResults(sl4);
}

// The subtotals of the approximate run of a model with limits sum to that run's solution, of
// the Euler method in its number of steps: they are within that method's error bound of the
// answer (their sums read through the Solution file's own layout, as its results are).
std::string approximateSplit(const Plan& p, hareader::File sl4, const std::vector<std::vector<float>>& parts,
                             const economylevels::LimitedAnswer& exactLimited, const economylevels::LimitedAnswer& linearLimited)
{
    const economylevels::Answer& linear = linearLimited.answer;
    const economylevels::Answer& exact = exactLimited.answer;
    const std::map<std::string, double> slack = boundSlackOf(p, exactLimited, linearLimited, true);
    if (parts.empty() || !sl4.find("CUMS")) return "the subtotals are missing\n";
    const Plan euler = approximateClaim(p);
    std::string wrong;
    for (const auto& [name, values] : summedByVariable(std::move(sl4), parts)) {
        const auto w = exact.percent.find(name);
        if (dummy(name)) continue;
        if (w == exact.percent.end() || w->second.size() != values.size()) return "no answer for " + name + "\n";
        for (size_t k = 0; k < values.size(); ++k)
            if (!(std::abs(values[k] - w->second[k]) <=
                  allowedError(euler, w->second[k], linear.percent.at(name)[k]) + (slack.count(name) ? slack.at(name) : 0.0)))
                wrong += "the approximate run's subtotals of " + name + "(" + std::to_string(k + 1) + ") sum to " +
                         std::to_string(values[k]) + " against " + std::to_string(w->second[k]) + "\n";
    }
    return wrong;
}

// The values of a column that belong to the plain economy's variables, those numbered before
// the limits' own, placed by the counts of each variable's values in the column. Empty
// when the counts do not place every value.
std::vector<float> plainEconomyValues(const std::vector<float>& column, const std::vector<int32_t>& counts)
{
    std::vector<float> plain;
    size_t at = 0;
    for (size_t v = 0; v < counts.size(); ++v) {
        if (counts[v] < 0 || at + static_cast<size_t>(counts[v]) > column.size()) return {};
        if (static_cast<int32_t>(v) + 1 < economy::kXq)
            plain.insert(plain.end(), column.begin() + static_cast<std::ptrdiff_t>(at),
                         column.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(counts[v])));
        at += static_cast<size_t>(counts[v]);
    }
    return at == column.size() ? plain : std::vector<float>{};
}

// A Solution file in "4b" form (debug option 184), read from its layout: its records give
// the cumulative results without their variables, so each must be one of the answer's
// results, within what the run claims; the subtotals split them. The approximate run's
// subtotals are of its Euler solution, whatever the user's method: of the exact answer.
std::string judgeSolution4b(const Plan& p, const fs::path& dir, const economylevels::Answer& want,
                            const economylevels::LimitedAnswer& exactLimited,
                            const economylevels::LimitedAnswer& linearLimited, const std::map<std::string, double>& slack)
{
    const economylevels::Answer& linear = linearLimited.answer;
    // The model's variables: the answer's and, with limits, "$del_Comp" and a dummy a limit.
    const size_t dummies = p.limits.empty() ? 0 : 1 + p.limits.size();
    const hareader::Results4b b =
        hareader::readResults4b((dir / "run.sl4").string(), static_cast<int32_t>(want.percent.size() + dummies));
    if (!b.ok()) return "run.sl4 unreadable in its 4b form: " + b.problems.front() + "\n";
    if (b.cumulative.empty()) return "run.sl4 holds no results\n";
    // The results of the dummies (one component each) have no answer: so many may match none.
    size_t unmatched = 0;
    std::string wrong;
    const auto oneOfTheAnswers = [&](const std::vector<float>& values, const Plan& claim, const economylevels::Answer& of,
                                     const std::map<std::string, double>& off, const std::string& what) {
        for (const float value : values) {
            bool found = false;
            for (const auto& [name, answers] : of.percent)
                for (size_t k = 0; k < answers.size() && !found; ++k)
                    found = std::abs(value - answers[k]) <= allowedError(claim, answers[k], linear.percent.at(name)[k]) +
                                                                (off.count(name) ? off.at(name) : 0.0);
            if (!found && ++unmatched > dummies) wrong += what + std::to_string(value) + ", none of the answer's\n";
        }
        unmatched = 0;
    };
    oneOfTheAnswers(b.cumulative, p, want, slack, "run.sl4 (4b) holds the result ");
    const int count = p.subtotals + (p.approximateColumn == ' ' ? 0 : 1);
    if (count == 0) return wrong;
    std::vector<std::vector<float>> parts;
    for (const hareader::Column4b& column : b.subtotals)
        if (static_cast<int>(parts.size()) < count) parts.push_back(column.values);
    if (parts.size() != static_cast<size_t>(count)) return wrong + "the subtotals are missing\n";
    std::vector<float> approximate;
    if (p.approximateColumn != ' ') {
        const auto at = p.approximateColumn == 'f' ? parts.begin() : parts.end() - 1;
        approximate = *at;
        parts.erase(at);
    }
    if (!approximate.empty() && !p.accurateRun) wrong += subtotalsSplit({approximate}, b.cumulative, 1);
    if (p.subtotals == 0) return wrong;
    if (!p.accurateRun || (!p.approximateSubtotals && p.limits.empty()))
        return wrong + subtotalsSplit(parts, b.cumulative, p.subtotals);
    if (!p.approximateSubtotals) {
        // As in the usual form: the limits' own variables are outside any subtotal.
        for (std::vector<float>& part : parts) part = plainEconomyValues(part, b.retainedCounts);
        return wrong + subtotalsSplit(parts, plainEconomyValues(b.cumulative, b.retainedCounts), p.subtotals);
    }
    if (!approximate.empty()) return wrong + subtotalsSplit(parts, approximate, p.subtotals);
    // The approximate run's subtotals sum to its Euler solution: each sum one of the answer's
    // results within that method's bound.
    const Plan euler = approximateClaim(p);
    std::vector<float> sums(parts.front().size(), 0.0f);
    for (const std::vector<float>& part : parts)
        for (size_t k = 0; k < sums.size() && k < part.size(); ++k) sums[k] += part[k];
    oneOfTheAnswers(sums, euler, exactLimited.answer, boundSlackOf(p, exactLimited, linearLimited, true),
                    "the approximate run's subtotals (4b) sum to ");
    return wrong;
}

// The subtotal columns: the user's sum to the cumulative results, or, taken from the
// approximate run of a model with limits that an accurate run follows, to that run's
// solution; that solution, when a column of its own, is the cumulative result without an
// accurate run, else within the Euler method's bound of the answer.
std::string judgeSubtotals(const Plan& p, const hareader::File& sl4, const economylevels::LimitedAnswer& exact,
                           const economylevels::LimitedAnswer& linear)
{
    const int count = p.subtotals + (p.approximateColumn == ' ' ? 0 : 1);
    if (count == 0) return "";
    std::vector<std::vector<float>> columns = subtotalColumns(sl4, count);
    if (columns.size() != static_cast<size_t>(count)) return "the subtotals are missing\n";
    const hareader::Array* cums = sl4.find("CUMS");
    const std::vector<float> cumulative = cums ? cums->reals : std::vector<float>{};
    std::vector<std::vector<float>> approximate;
    if (p.approximateColumn != ' ') {
        const auto at = p.approximateColumn == 'f' ? columns.begin() : columns.end() - 1;
        approximate.push_back(*at);
        columns.erase(at);
    }
    std::string wrong;
    // Over several subintervals the approximate column sums each one's approximate run, which
    // starts from the accurate solution before it: no one solution's bound holds it.
    if (!approximate.empty() && !p.accurateRun) wrong += subtotalsSplit(approximate, cumulative, 1);
    else if (!approximate.empty() && p.subintervals == 1) wrong += approximateSplit(p, sl4, approximate, exact, linear);
    if (p.subtotals == 0) return wrong;
    if (!p.accurateRun || (!p.approximateSubtotals && p.limits.empty()))
        return wrong + subtotalsSplit(columns, cumulative, p.subtotals);
    if (!p.approximateSubtotals) {
        // The accurate run's switched shocks move the limits' own variables outside any
        // subtotal: the others' subtotals sum to their results.
        const economylevels::Results got = hareader::cumulativeResults(sl4);
        for (const auto& [name, sums] : summedByVariable(sl4, columns)) {
            if (dummy(name) || name.starts_with("xq") || name.starts_with("eq") || !got.count(name)) continue;
            for (size_t k = 0; k < sums.size() && k < got.at(name).size(); ++k)
                if (!(std::abs(sums[k] - got.at(name)[k]) <= tolerance(got.at(name)[k])))
                    wrong += "the subtotals of " + name + "(" + std::to_string(k + 1) + ") sum to " +
                             std::to_string(sums[k]) + " against the cumulative " + std::to_string(got.at(name)[k]) + "\n";
        }
        return wrong;
    }
    if (approximate.empty()) return wrong + approximateSplit(p, sl4, columns, exact, linear);
    return wrong + subtotalsSplit(columns, approximate.front(), p.subtotals);
}

// A Solution file in its usual form: each result against the answer, the subtotals against
// the cumulative results, and the levels after against the levels before moved by them.
std::string judgeSolutionHa(const Plan& p, const fs::path& dir, const economylevels::Answer& want,
                            const economylevels::LimitedAnswer& exact, const economylevels::LimitedAnswer& linearLimited,
                            const Within& within)
{
    const economylevels::Answer& linear = linearLimited.answer;
    const hareader::File sl4 = hareader::read((dir / "run.sl4").string());
    if (!sl4.ok()) return "run.sl4 unreadable: " + (sl4.problems.empty() ? "" : sl4.problems.front()) + "\n";
    const economylevels::Results got = hareader::cumulativeResults(sl4);
    if (got.empty()) return "run.sl4 holds no results\n";
    std::string wrong;
    for (const auto& [name, values] : got) {
        const auto w = want.percent.find(name);
        if (dummy(name)) continue;
        if (w == want.percent.end() || w->second.size() != values.size()) {
            wrong += "no answer for " + name + "\n";
            continue;
        }
        for (size_t k = 0; k < values.size(); ++k)
            within(values[k], w->second[k], linear.percent.at(name)[k], name + "(" + std::to_string(k + 1) + ")");
    }
    wrong += judgeSubtotals(p, sl4, exact, linearLimited);
    // The levels after are the levels before moved by the results.
    const hareader::Array *names = sl4.find("VARS"), *kept = sl4.find("LVOK"), *before = sl4.find("LEVB"),
                          *after = sl4.find("LEVA");
    if (!p.levels) return wrong;
    const hareader::Array* counts = sl4.find("VNCP");
    if (!names || !kept || !before || !after || !counts) return wrong + "run.sl4 lacks a header of its levels results\n";
    // Each result, and whether it is a change; every variable with levels has its places, and
    // those of one whose results are not on the file (not retained) hold no result (NaN).
    std::vector<std::pair<double, bool>> moved;
    for (size_t v = 0; v < names->strings.size() && v < kept->strings.size() && v < counts->ints.size(); ++v) {
        std::string name = names->strings[v];
        name.erase(name.find_last_not_of(' ') + 1);
        if (kept->strings[v] != "y") continue;
        const bool change = p.changeVariables.count(name) > 0;
        if (!got.count(name)) moved.insert(moved.end(), static_cast<size_t>(std::max(counts->ints[v], 0)), {NAN, change});
        else for (double result : got.at(name)) moved.push_back({result, change});
    }
    if (moved.size() != before->reals.size() || moved.size() != after->reals.size())
        return wrong + "run.sl4 holds levels of " + std::to_string(before->reals.size()) + " and " +
               std::to_string(after->reals.size()) + " components for " + std::to_string(moved.size()) + " results\n";
    for (size_t k = 0; k < moved.size(); ++k) {
        const auto [result, change] = moved[k];
        if (std::isnan(result)) continue;
        const double level = change ? before->reals[k] + result : before->reals[k] * (1.0 + result / 100.0);
        if (std::abs(after->reals[k] - level) > tolerance(level))
            wrong += "LEVA " + std::to_string(after->reals[k]) + " against LEVB moved " + std::to_string(level) + "\n";
    }
    return wrong;
}

// The updated data against the answer.
void judgeUpdatedData(const Plan& p, const fs::path& dir, const economylevels::LimitedAnswer& want,
                      const economylevels::LimitedAnswer& linear, const Within& within, std::string& wrong)
{
    if (!p.asked.count("upd.har") || !fs::exists(dir / "upd.har")) return;
    const hareader::File upd = hareader::read((dir / "upd.har").string());
    if (!upd.ok()) {
        wrong += "upd.har unreadable\n";
        return;
    }
    const auto data = [&](const std::string& header, const std::vector<double>& answer, const std::vector<double>& first) {
        const hareader::Array* a = upd.find(header);
        if (!a || a->reals.size() != answer.size()) {
            wrong += "upd.har has no " + header + "\n";
            return;
        }
        for (size_t k = 0; k < answer.size(); ++k)
            within(a->reals[k], answer[k], first[k], "upd.har " + header + "(" + std::to_string(k + 1) + ")");
    };
    data("FINP", want.answer.payments, linear.answer.payments);
    data("HOUS", want.answer.spending, linear.answer.spending);
    data("INCL", {want.answer.income}, {linear.answer.income});
    // The levels of each limit's sales and slack.
    for (size_t k = 0; k < want.limits.size() && k < linear.limits.size(); ++k) {
        std::vector<double> sales, slack, firstSales, firstSlack;
        for (const economylevels::LimitLevels& l : want.limits[k]) sales.push_back(l.X[1]), slack.push_back(l.E[1]);
        for (const economylevels::LimitLevels& l : linear.limits[k]) firstSales.push_back(l.X[1]), firstSlack.push_back(l.E[1]);
        const std::string suffix = k == 0 ? "O" : std::to_string(k + 1);
        data("XQU" + suffix, sales, firstSales);
        data("EQU" + suffix, slack, firstSlack);
    }
}

// What is left of Euler's error, as a share of one step's, after the extrapolation from
// solutions of `steps` steps (over `subintervals`): the extrapolation is the value at h = 0 of
// the polynomial in h = 1/n through the solutions, which cancels the terms of the error up to
// h^(k-1) for k solutions; the term in h^k remains, times the weights' sum of h^k. Its
// coefficient is taken as one step's error, as the bound of a single solution takes it.
double eulerExtrapolationShare(const std::vector<int>& steps, int subintervals)
{
    std::vector<double> h;
    for (int n : steps) h.push_back(1.0 / (static_cast<double>(n) * subintervals));
    double left = 0.0;
    for (size_t i = 0; i < h.size(); ++i) {
        double weight = 1.0;
        for (size_t j = 0; j < h.size(); ++j)
            if (j != i) weight *= h[j] / (h[j] - h[i]);
        left += weight * std::pow(h[i], static_cast<double>(h.size()));
    }
    return std::abs(left);
}

// How far a result of the run may be from the exact answer `want`, given the linear answer
// `first`: what the run claims. Johansen's answer is the linear one, within float rounding;
// an extrapolation from three solutions (automatic accuracy extrapolates from three) holds
// the fewest figures its accuracy summary claims, less the last one (which carries the
// rounding of every step), and by the midpoint or Gragg method never fewer than five (the
// Euler method's summary may claim fewer, as its error is larger); a result no summary
// claims (not XAC-retained) holds five figures by the midpoint or Gragg method, and by
// Euler's what is left of its error after the extrapolation (eulerExtrapolationShare), far
// less than its finest solution's; one of n steps, or an extrapolation from two whose finer
// solution has n, is within its method's error bound for n: Euler's first-order error shrinks
// as 1/n, the midpoint and Gragg methods' as 1/n^2 (the error of one Euler step is the
// linear answer's).
double allowedError(const Plan& p, double want, double first)
{
    if (p.johansen) return tolerance(first);
    const double floor = relativeTo(2e-5, want);
    if (p.automatic || p.steps.size() >= 3) {
        if (p.claims.empty() && p.method == "euler" && p.steps.size() >= 3)
            return std::abs(first - want) * eulerExtrapolationShare(p.steps, p.subintervals) + floor;
        if (p.claims.empty()) return floor;
        int fewest = p.claims.front().first;
        for (const auto& [figures, count] : p.claims) fewest = std::min(fewest, figures);
        const double claimed = relativeTo(std::pow(10.0, 1 - fewest), want);
        return p.method == "euler" ? claimed : std::min(claimed, floor);
    }
    const double n = static_cast<double>(*std::max_element(p.steps.begin(), p.steps.end()) * p.subintervals);
    return std::abs(first - want) / (p.method == "euler" ? n : n * n) + floor;
}

// The results and updated data against the answer, within what the run claims; under
// automatic accuracy, at least its percentage of them to its figures as well.
std::string judgeResults(const Plan& p, const fs::path& dir)
{
    const economylevels::Economy economy = economylevels::baseEconomy();
    const economylevels::LimitedAnswer exactLimited = economylevels::limitedAnswer(economy, p.closure, p.limits);
    const economylevels::LimitedAnswer linearLimited = economylevels::limitedAnswer(economy, p.closure, p.limits, true);
    const economylevels::Answer &exact = exactLimited.answer, &linear = linearLimited.answer;
    if (!exact.solved || !linear.solved) return "the levels answer is not solved: " + exact.failure + linear.failure + "\n";
    const economylevels::Answer& want = p.johansen ? linear : exact;
    std::string wrong;
    int results = 0, accurate = 0;
    std::vector<std::pair<double, double>> judged;  // each result the summary covers: its distance from its answer, and the answer
    Plan unclaimed = p;
    unclaimed.claims.clear();
    const std::map<std::string, double> boundSlack = boundSlackOf(p, exactLimited, linearLimited, !p.accurateRun);
    const auto within = [&](double value, double answer, double first, const std::string& what) {
        const bool covered = !p.claimsOfXfAlone || what.starts_with("xf(");
        const auto slack = boundSlack.find(what.substr(0, what.find('(')));
        if (std::abs(value - answer) >
            allowedError(covered ? p : unclaimed, answer, first) + (slack == boundSlack.end() ? 0.0 : slack->second))
            wrong += what + " " + std::to_string(value) + " against " + std::to_string(answer) + "\n";
        // Automatic accuracy claims its percentage of what each subinterval's extrapolation
        // moves. A limit's own levels are moved besides by the switched shocks that take its
        // sales to the bound from where the updated data of the subinterval before put them,
        // rounding and all; a run that says a state is not very accurate claims them only to
        // the bound check it passes (the slack above), so they are left out of its percentage.
        if (covered) judged.emplace_back(std::abs(value - answer), answer);
        if (p.statesNotAccurate && slack != boundSlack.end()) return;
        ++results;
        accurate += std::abs(value - answer) <= relativeTo(std::pow(10.0, -p.figures), answer) ? 1 : 0;
    };
    if (p.solution4b) wrong += judgeSolution4b(p, dir, want, exactLimited, linearLimited, boundSlack);
    else wrong += judgeSolutionHa(p, dir, want, exactLimited, linearLimited, within);
    // Of the results the summary judges accurate to F figures or more, none is further off
    // than the figure before the last.
    int claimed = 0;
    for (const auto& [figures, count] : p.claims) claimed += count;
    for (const auto& [figures, count] : p.claims) {
        int atLeast = 0, off = 0;
        for (const auto& [f, n] : p.claims) atLeast += f >= figures ? n : 0;
        for (const auto& [distance, answer] : judged) off += distance > relativeTo(std::pow(10.0, 1 - figures), answer) ? 1 : 0;
        if (off > claimed - atLeast)
            wrong += std::to_string(off) + " results are off by more than 1e" + std::to_string(1 - figures) +
                     " of their size, where the summary claims " + std::to_string(atLeast) + " of " +
                     std::to_string(claimed) + " accurate to " + std::to_string(figures) + " figures\n";
    }
    judgeUpdatedData(p, dir, p.johansen ? linearLimited : exactLimited, linearLimited, within, wrong);
    if (p.automatic && accurate * 100 < results * p.percent)
        wrong += std::to_string(accurate) + " of " + std::to_string(results) + " results accurate to " +
                 std::to_string(p.figures) + " figures, below the " + std::to_string(p.percent) + " per cent asked\n";
    return wrong;
}

std::string lastLines(const std::string& text, size_t count)
{
    size_t at = text.size();
    for (size_t k = 0; k <= count; ++k) {
        if (at == 0) return text;
        at = text.rfind('\n', at - 1);
        if (at == std::string::npos) return text;
    }
    return text.substr(at + 1);
}

// The first "%%" line of an output that is no warning (nor the closing hint to search for
// them, "'%%W'"), and the two after it, or "stopped".
std::string stopLine(const std::string& output)
{
    size_t at = output.find("%%");
    while (at != std::string::npos && output.compare(at, 3, "%%W") == 0) at = output.find("%%", at + 3);
    if (at == std::string::npos) return "stopped";
    size_t end = at;
    for (int k = 0; k < 3 && end != std::string::npos; ++k) end = output.find('\n', end + 1);
    return flattened(output.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

// A run of the program and the files it made and changed in its folder.
struct Outcome {
    testing_support::RunResult r;
    std::map<std::string, std::vector<unsigned char>> after;
    std::set<std::string> made, changed, gone;
    std::string tail;  // the end of the output, for messages
};

Outcome runIn(const fs::path& dir, const std::string& program, const std::vector<std::string>& words)
{
    Outcome o;
    const auto inputs = files(dir);
    // A debug option that pauses for the user's Enter gets it, at every pass of a long run.
    o.r = testing_support::runProgram(words, dir.string(), std::string(4096, '\n'), (dir / program).string());
    // What went to a log file counts as shown.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".log") o.r.output += "\n" + fileText(entry.path());
    o.tail = "\n--- output (its end) ---\n" + lastLines(o.r.output, 40);
    o.after = files(dir);
    for (const auto& [name, bytes] : o.after) {
        const auto it = inputs.find(name);
        if (it == inputs.end()) o.made.insert(name);
        else if (it->second != bytes) o.changed.insert(name);
    }
    for (const auto& [name, bytes] : inputs)
        if (!o.after.count(name)) o.gone.insert(name);
    return o;
}

// Whether the run says it kept `name` complete, by its name alone or by its whole path in
// the run's folder.
bool keptShown(const std::string& output, const std::string& name)
{
    const std::string kept = "(Kept the complete file '";
    return shows(output, kept + name + "'.)") || (shows(output, kept) && shows(output, "/" + name + "'.)"));
}

// What every run must meet however it ends: no crash, no internal-error notice and no
// low-level error, no earlier file gone; one that stops says why on a "%%" line and leaves
// no new file but those it says it keeps complete (and a log), and changes none; one that
// ends well says it completed.
std::string judgeEnding(const Outcome& o)
{
    const std::string& output = o.r.output;
    if (o.r.status != 0 && o.r.status != 1) return "ends with status " + std::to_string(o.r.status) + o.tail;
    if (shows(output, kInternal)) return "shows the internal-error notice" + o.tail;
    for (const std::string& line : kLowLevel)
        if (shows(output, line)) return "shows the low-level error \"" + line + "\"" + o.tail;
    if (!o.gone.empty()) return "the earlier file " + *o.gone.begin() + " is gone" + o.tail;
    if (o.r.status == 0) return shows(output, kCompleted) ? "" : "ends with status 0 but does not say it completed" + o.tail;
    if (stopLine(output) == "stopped") return "stops without a \"%%\" line" + o.tail;
    for (const std::string& name : o.made)
        if (!name.ends_with(".log") && !keptShown(output, name))
            return "stops but leaves the new file " + name + o.tail;
    for (const std::string& name : o.changed)
        if (!name.ends_with(".log")) return "stops but changed " + name + o.tail;
    return "";
}

// Whether `name` is a file of the run named after one of `stems` and its process, with one
// of `suffixes` (any suffix when none is given): "run-1234.cdk".
bool runFileNamed(const std::string& name, const std::vector<std::string>& stems, const std::vector<std::string>& suffixes)
{
    for (const std::string& stem : stems) {
        if (name.rfind(stem + "-", 0) != 0) continue;
        const size_t dot = name.find_first_not_of("0123456789", stem.size() + 1);
        if (dot == stem.size() + 1 || dot == std::string::npos || name[dot] != '.') return false;
        return suffixes.empty() || std::find(suffixes.begin(), suffixes.end(), name.substr(dot)) != suffixes.end();
    }
    return false;
}

// A file a debug option keeps: the work files named after the Solution file, and the
// intermediate update files named after the updated data file.
bool keptByDebugOption(const Plan& p, const std::string& name)
{
    return (p.keepsWorkFiles && runFileNamed(name, {"run", "prev"}, {})) ||
           (p.keepsIntermediateUpdates &&
            (runFileNamed(name, {"upd"}, {".ud3", ".ud4", ".ud5", ".ud6", ".ud7", ".ud8", ".ud9"}) ||
             (name.rfind("ZKXX", 0) == 0 && (name.ends_with(".ud8") || name.ends_with(".ud9")))));
}

// The claims of the accuracy summary of the run's results (the overall one with several
// subintervals): its lines "N results are judged accurate to F figures." for the variables,
// each as (F, N).
std::vector<std::pair<int, int>> accuracyClaims(const std::string& output)
{
    const std::string text = flattened(output);
    size_t from = text.rfind("ACCURACY SUMMARY FOR OVERALL RESULTS");
    if (from == std::string::npos) from = text.rfind("(Extrapolating - Cumulative results.)");
    if (from == std::string::npos) return {};
    const size_t end = text.find("Above is for linearised variables", from);
    std::istringstream words(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    std::vector<std::pair<int, int>> claims;
    for (size_t k = 0; k + 7 < w.size(); ++k) {
        const bool line = w[k + 1] == "results" && w[k + 2] == "are" && w[k + 3] == "judged" && w[k + 5] == "to" &&
                          w[k + 7].rfind("figure", 0) == 0;
        if (line && std::isdigit(static_cast<unsigned char>(w[k][0])) &&
            std::isdigit(static_cast<unsigned char>(w[k + 6][0])))
            claims.emplace_back(std::atoi(w[k + 6].c_str()), std::atoi(w[k].c_str()));
    }
    return claims;
}

// Whether the run says it ignores the request for the output `name`: an "Ignoring request"
// line that names its kind of file.
bool ignored(const std::string& output, const std::string& name)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> kinds = {
        {".eq4", {"write Equations file", "keep the Equations file"}},
        {".bcv", {"write BCV file"}},
        {".xac", {"write Extrapolation Accuracy file"}},
        {".cvl", {"write CVL file"}},
        {"sui.har", {"write updated formula initial data file"}}};
    for (const auto& [end, requests] : kinds)
        if (name.ends_with(end))
            for (const std::string& request : requests)
                if (shows(output, "Ignoring request to " + request)) return true;
    return false;
}

// One run of `cmf` in `dir`, judged; `p` says what it was asked. Sets `completed`.
std::string judgeRun(const Plan& p, const std::string& cmf, const fs::path& dir, bool second, std::string& ending)
{
    testing_support::writeText((dir / "run.cmf").string(), cmf);
    std::vector<std::string> words{"-cmf", "run.cmf"};
    words.insert(words.end(), p.words.begin(), p.words.end());
    const Outcome o = runIn(dir, "economy", words);
    const std::string& tail = o.tail;
    const auto& r = o.r;
    const auto& after = o.after;
    const auto& made = o.made;
    const auto& changed = o.changed;
    // The run's folder is another on each run: the ending names its files without it.
    ending = stopLine(r.output);
    for (size_t at; (at = ending.find(dir.string() + "/")) != std::string::npos;) ending.erase(at, dir.string().size() + 1);
    const std::string failure = judgeEnding(o);
    if (!failure.empty() || r.status == 1) return failure;
    for (const std::string& name : changed) {
        if (second && p.reused.count(name)) return "the reused file " + name + " changed" + tail;
        if (!p.asked.count(name) && !p.possible.count(name)) return "an earlier " + name + " it does not write changed" + tail;
    }
    for (const std::string& name : made)
        if (!p.possible.count(name) && !p.asked.count(name) && name != "run.cmf" &&
            !keptByDebugOption(p, name))
            return "leaves the file " + name + " it was not asked for" + tail;
    for (const std::string& name : p.asked) {
        if (!fs::exists(dir / name) && second && !ignored(r.output, name)) return "does not write " + name + " and says not why" + tail;
        if (fs::exists(dir / name) && fs::file_size(dir / name) == 0) return "writes an empty " + name + tail;
    }
    for (const auto& [name, text] : kEarlier)
        if (changed.count(name) && after.at(name).size() < 64) return "replaces the earlier " + name + " by a stub" + tail;
    ending = "completed";
    if (!second || !p.simulation || !fs::exists(dir / "run.sl4")) return "";
    Plan claimed = p;
    claimed.claims = accuracyClaims(r.output);
    claimed.statesNotAccurate = r.output.find(" is not very accurate.") != std::string::npos;
    const std::string wrong = judgeResults(claimed, dir);
    return wrong.empty() ? "" : "wrong results:\n" + wrong + tail;
}

}  // namespace

void PrintTo(const Crossed& c, std::ostream* out) { *out << c.name; }

Command commandOf(const std::vector<Factor>& all, const std::vector<int>& choice)
{
    const Plan p = planOf(all, choice);
    return {p.second, p.words};
}

std::string describe(const std::vector<Factor>& all, const std::vector<int>& choice)
{
    const Plan p = planOf(all, choice);
    std::string text;
    if (!p.first.empty()) text += "--- first run.cmf ---\n" + p.first;
    text += "--- run.cmf ---\n" + p.second + "--- words:";
    for (const std::string& w : p.words) text += " " + w;
    return text + "\n";
}

std::string judge(const std::vector<Factor>& all, const std::vector<int>& choice, const fs::path& dir, std::string* ending)
{
    std::string ended;
    std::string& done = ending ? *ending : ended;
    Plan p = planOf(all, choice);
    prepareFolder(dir, p.limits);
    for (const auto& [name, text] : kEarlier) testing_support::writeText((dir / name).string(), text);
    if (!p.first.empty()) {
        Plan first = p;
        first.asked.clear();
        first.possible.insert(p.reused.begin(), p.reused.end());
        const std::string failure = judgeRun(first, p.first, dir, false, done);
        if (!failure.empty()) return "the first run (which writes the files reused) " + failure;
        if (done != "completed") return "";
    }
    const std::string failure = judgeRun(p, p.second, dir, true, done);
    if (!failure.empty() || done != "completed") return failure;
    // The arrays transferred, in the files the run was to write.
    std::string moved;
    if (chosen(all, choice, "xtransfer unread to updated file") && p.asked.count("upd.har"))
        moved += holdsTheSecondData(dir, "upd.har");
    if (chosen(all, choice, "xtransfer from a second file") && p.asked.count("xt.har"))
        moved += holdsTheSecondData(dir, "xt.har");
    return moved.empty() ? "" : "wrong transfers:\n" + moved + describe(all, choice);
}

std::string judgeAs(const std::vector<Factor>& all, const std::vector<int>& claimed, const std::vector<int>& ran,
                    const fs::path& dir)
{
    Plan p = planOf(all, claimed);
    const Plan run = planOf(all, ran);
    p.words = run.words;
    prepareFolder(dir, p.limits);
    std::string ending;
    return judgeRun(p, run.second, dir, true, ending);
}

std::vector<int> shrink(const std::vector<Factor>& all, std::vector<int> choice, const fs::path& scratch)
{
    // The kind of a failure: its first line up to a colon, without the numbers (a process
    // number in a file's name).
    const auto kind = [](const std::string& failure) {
        std::string k = failure.substr(0, failure.find_first_of(":\n"));
        k.erase(std::remove_if(k.begin(), k.end(), [](unsigned char c) { return std::isdigit(c); }), k.end());
        return k;
    };
    int attempt = 0;
    const auto fails = [&](const std::vector<int>& c) {
        const fs::path dir = scratch / std::to_string(++attempt);
        return judge(all, c, dir);
    };
    const std::string first = kind(fails(choice));
    if (first.empty()) return choice;
    // Halves of the alternatives taken, then quarters, ... then one at a time.
    std::vector<size_t> taken;
    for (size_t f = 0; f < all.size(); ++f)
        if (choice[f] != 0) taken.push_back(f);
    for (size_t chunk = std::max<size_t>(taken.size() / 2, 1);; chunk /= 2) {
        for (size_t at = 0; at < taken.size(); at += chunk) {
            std::vector<int> fewer = choice;
            for (size_t k = at; k < std::min(at + chunk, taken.size()); ++k) fewer[taken[k]] = 0;
            if (fewer != choice && allowed(all, fewer) && kind(fails(fewer)) == first) choice = fewer;
        }
        if (chunk == 1) break;
    }
    return choice;
}

namespace {

// Alternatives the program refuses together, whatever goes with them: any of the first set
// with any of the second (each a label or the start of one).
struct Conflict {
    std::set<std::string> one, other;
};
const std::vector<Conflict> kConflicts = {
    // A log file named on the command line and in the Command file.
    {{"-log", "-lon", "-los"}, {"log file", "log only"}},
    // Automatic accuracy without a multi-step method or three step numbers (two of three
    // kept under "-msc="), with kept solutions or without updates.
    {{"automatic accuracy yes", "-aa"},
     {"method johansen", "SSL all", "SSL last", "SUP all", "SUP last", "NUD yes", "steps 3 5", "steps 1", "-msc="}},
    {{"method newton"}, {"-steps=", "-meth=", "subtotals"}},
    // Newton's method and its shock are refused, and debug option 177 stops the run, in a
    // simulation only.
    {{"method newton", "NWT yes", "Newton shock", "debug 177"}, {"simulation no", "-nosim", "NEQ yes"}},
    // The solutions "-msc=13" keeps: the first and third of three.
    {{"-msc="}, {"steps 3 5", "steps 1", "method johansen"}},
    // More than one subinterval needs two or three multi-step solutions.
    {{"subintervals", "-si="}, {"steps 1"}},
    // An Equations file saved while sharing memory.
    {{"share_memory", "-shm"},
     {"equations file", "use equations"}},
    // The SP28 routines do not decompose the transpose.
    {{"LU decompose transpose yes", "-tr"}, {"M28 yes", "-m28"}},
    // A variable swapped out is not shocked, nor summed over in a subtotal.
    {{"swap"}, {"ashock", "subtotals"}},
    // No LU file reused without a simulation or with the transpose (the run itself would refuse
    // these late, in words of their own).
    {{"use equations and LU", "use equations, BCV and LU", "take closure from LU"},
     {"LU decompose transpose yes", "-tr", "simulation no", "-nosim", "NEQ yes"}},
    // No LU file saved without a simulation, with the transpose, or while one is reused.
    {{"save LU file"},
     {"LU decompose transpose yes", "-tr", "simulation no", "-nosim", "NEQ yes", "use equations and LU",
      "use equations, BCV and LU"}},
    // A reused Equations file serves a simulation only, with no extra statements beside its
    // BCV file, no subtotals (worked out from the run's own equations) and no levels shock (a
    // reused BCV file works out no levels values); debug option 9 deletes it once written.
    {{"use equations"},
     {"equations file", "BCV file", "subtotals", "debug 9", "simulation no", "-nosim", "NEQ yes", "xwrite", "xdisplay",
      "xfile", "xset", "xsubset", "xpostsim", "xtransfer", "percent_change", "change", "final_level"}},
    // No SVI file from the Equations file of an earlier run.
    {{"SVI file"}, {"use equations"}},
    // A closure taken from the Solution file of an earlier run names that file itself.
    {{"take closure from solution file", "modify closure from solution file"}, {"solution file <cmf>"}},
    // Kept solutions with more than one subinterval.
    {{"SSL all", "SSL last", "SUP all", "SUP last"}, {"subintervals", "-si="}},
    // The UDC file holds coefficients of the updated data, and the AVC file comes with the
    // SLC and UDC files; post-simulation statements read the updated data.
    {{"UDC file", "-udc", "AVC file", "xpostsim"}, {"NUD yes"}},
    // A run that reuses a BCV file keeps no SLC file, so it writes no AVC file either.
    {{"AVC file"}, {"no SLC file", "use equations and BCV", "use equations, BCV"}},
};

// The same on the limited model only, whose table alone has these factors (or whose rows
// alone are refused them).
const std::vector<Conflict> kLimitedConflicts = {
    // Without the accurate run, the approximate run's one Euler solution in one subinterval
    // without automatic accuracy is the result; there is no run at all without both. The run
    // refuses it at the start without a simulation too.
    {{"complementarity do_acc_run no"},
     {"-steps=", "-msc=", "subintervals", "-si=", "automatic accuracy yes", "-aa", "complementarity do_approx_run no",
      "simulation no", "-nosim", "NEQ yes"}},
    // The Newton variable is asked for before the subtotals are refused with Newton's method
    // only on the plain model.
    {{"NWT yes"}, {"subtotals", "-steps=", "-meth="}},
    // Without the approximate run no state may change: only a limit that does not bind.
    {{"complementarity do_approx_run no"}, {"quota binding", "floor binding", "bounds, quota binding"}},
    // The accurate run's subtotals without one are refused at the start
    // (LimitedAccurateSubtotalsWithoutAnAccurateRun). Debug options 131 and 132 check that the
    // approximate solution is the first subtotal: the run refuses them beside it as the last
    // or as none (LimitedApproximateSubtotalLastUnderDebugOption131, ...132).
    {{"debug 131", "debug 132"}, {"complementarity approx_as_subtot last", "complementarity approx_as_subtot no"}},
    {{"complementarity do_acc_run no"}, {"complementarity subtotals accurate"}},
    // The approximate run alone not measured as a fraction (debug option 182) ends a step past a
    // binding limit's bound and stops there on the bound ("%% Complementarity ... larger than
    // specified upper bound"; LimitedUnmeasuredApproximateRunAlone): a row of it would stop a
    // refused alternative placed in it on that line.
    {{"debug 182"}, {"complementarity do_acc_run no"}},
};

// Alternatives that need another: when one of `when` is taken (with one of `also`, when
// given), so is one of `needs`. A row that leaves a factor unset may still take one.
struct Requirement {
    std::set<std::string> when, also, needs;
};
const std::vector<Requirement> kRequirements = {
    {{"AVC file"}, {}, {"UDC file", "-udc"}},
    // A BCV file without a simulation is written with the Equations file.
    {{"BCV file"}, {"simulation no", "-nosim"}, {"equations file"}},
    // Newton's method takes one step number.
    {{"method newton"}, {}, {"steps 1"}},
    // The Newton statements are read, and refused, only where a multi-step method is settled.
    {{"Newton shock"}, {}, {"method euler", "method midpoint", "method gragg"}},
    // The approximate run alone is one Euler solution.
    {{"complementarity do_acc_run no"}, {}, {"method euler", "-meth=euler"}},
    {{"complementarity do_acc_run no"}, {}, {"steps 1"}},
};

// The alternatives the program refuses whatever goes with them, by their label (or the
// start of one), each with the starts of the "%%" lines that refuse it. A row of the table
// that takes one passes only on such a refusal.
const std::vector<std::pair<std::string, std::vector<std::string>>> kRefusals = {
    {"take closure from solution file", {"%% Cannot take closure from solution file"}},
    {"modify closure from solution file", {"%% Cannot modify closure from solution file"}},
    {"NWT yes", {"%% The Newton variable"}},
    {"method newton", {"%% The Newton variable"}},
    {"Newton shock", {"%% For Command file statement \"newton shock"}},
    {"NSC ", {"%% The statements \"NSC = yes|no ;\" and \"NSE = yes|no ;\" are no longer available."}},
    {"NSE ", {"%% The statements \"NSC = yes|no ;\" and \"NSE = yes|no ;\" are no longer available."}},
    {"-sti", {"%% Both \"-sti\" and \"-cmf\" appear on the command line."}},
    {"debug 101", {"%% Debug option 101 is not available in this program."}},
    // An Equations file reused needs the BCV file written with it.
    {"use equations file", {"%% Cannot use Equations file without the BCV file"}},
    {"use equations and LU files", {"%% Cannot use Equations and LU files without the BCV file"}},
    // Debug option 177 stops after the decompositions it times, or before them when the store
    // is too small for them.
    {"debug 177",
     {"%% Debug option 177 times the LU decompositions and then stops the run",
      "%% The LHS store is too small for the LU decompositions timed under debug option 177"}},
};

// What the program refuses on a model with complementarities only: in a simulation, and the
// second list as its approximate run begins (a run without one is not refused them).
const std::vector<std::pair<std::string, std::vector<std::string>>> kLimitedRefusals = {
    {"NUD yes", {"%% You must do final updates for models containing Complementarity"}},
};
const std::vector<std::pair<std::string, std::vector<std::string>>> kApproximateRunRefusals = {
    {"levels results no", {"%% You must calculate levels results when model contains complementarities."}},
    {"use equations and BCV files", {"%% Cannot use existing Equations and BCV file when model"}},
    {"use equations, BCV and LU files", {"%% Cannot use existing Equations and BCV file when model"}},
};

// The refusals of an alternative among those of `lists`.
const std::vector<std::string>* refusalsOfLabel(
    const std::string& label,
    std::initializer_list<const std::vector<std::pair<std::string, std::vector<std::string>>>*> lists)
{
    for (const auto* list : lists)
        for (const auto& [start, refusals] : *list)
            if (label.rfind(start, 0) == 0 && (start.back() == ' ' || label.size() == start.size() ||
                                               label.compare(start.size(), std::string::npos, " (own closure)") == 0))
                return &refusals;
    return nullptr;
}

// The refusals of an alternative, on the limited model when `limited`.
const std::vector<std::string>* refusalsOfLabel(const std::string& label, bool limited)
{
    if (!limited) return refusalsOfLabel(label, {&kRefusals});
    return refusalsOfLabel(label, {&kRefusals, &kLimitedRefusals, &kApproximateRunRefusals});
}

}  // namespace

bool allowed(const std::vector<Factor>& all, const std::vector<int>& row)
{
    int words = 0, keys = 0, reuses = 0, swaps = 0;
    bool ownClosure = false;
    std::set<std::string> labels;
    for (size_t f = 0; f < all.size(); ++f) {
        if (row[f] <= 0) continue;
        const Alternative& a = all[f].alternatives[static_cast<size_t>(row[f])];
        labels.insert(a.label);
        if (!a.words.empty() && all[f].name.rfind("-", 0) == 0) (a.words.size() == 1 ? words : keys) += 1;
        reuses += a.written.empty() ? 0 : 1;
        const bool own = a.label.ends_with("(own closure)");
        ownClosure = ownClosure || own;
        swaps += !own && (a.text.find("swap ") != std::string::npos || a.text.rfind("endogenous ", 0) == 0) ? 1 : 0;
    }
    const auto any = [&](const std::set<std::string>& set) {
        return std::any_of(set.begin(), set.end(), [&](const std::string& start) {
            const auto it = labels.lower_bound(start);
            return it != labels.end() && it->rfind(start, 0) == 0;
        });
    };
    for (const Conflict& c : kConflicts)
        if (any(c.one) && any(c.other)) return false;
    // The limited model's table: its factors follow the plain table's, the sales limit first.
    const size_t plain = tableFactors().size();
    if (all.size() > plain && all[plain].name == "sales limit") {
        for (const Conflict& c : kLimitedConflicts)
            if (any(c.one) && any(c.other)) return false;
    }
    const auto starts = [](const std::set<std::string>& set, const std::string& label) {
        return std::any_of(set.begin(), set.end(), [&](const std::string& s) { return label.rfind(s, 0) == 0; });
    };
    for (const Requirement& r : kRequirements) {
        if (!any(r.when) || (!r.also.empty() && !any(r.also)) || any(r.needs)) continue;
        bool open = false;
        for (size_t f = 0; f < all.size() && !open; ++f)
            if (row[f] < 0)
                for (const Alternative& a : all[f].alternatives) open = open || starts(r.needs, a.label);
        if (!open) return false;
    }
    // At most 15 further words on the command line; one log key; one file reused; a
    // closure taken from a file is not changed by swaps or endogenous statements.
    return words <= 15 && keys <= 1 && reuses <= 1 && !(ownClosure && swaps > 0);
}

const std::vector<Factor>& tableFactors(Model model)
{
    const auto made = [](Model m) {
        std::vector<std::string> missing;
        std::vector<Factor> read = factors(missing);
        if (m == Model::limited) {
            std::vector<Factor> own = limitedFactors();
            read.insert(read.end(), own.begin(), own.end());
        }
        for (Factor& f : read)
            for (Alternative& a : f.alternatives) a.refused = a.refused || refusalsOfLabel(a.label, m == Model::limited);
        return read;
    };
    static const std::vector<Factor> plain = made(Model::plain), limited = made(Model::limited);
    return model == Model::plain ? plain : limited;
}

bool generatedRow(const std::string& name)
{
    const std::string_view row = name.starts_with("Limited") ? std::string_view(name).substr(7) : std::string_view(name);
    return row.starts_with("Crossed") || row.starts_with("Refused");
}

bool crossedRow(const std::string& name) { return name.starts_with("Crossed") || name.starts_with("LimitedCrossed"); }

std::vector<std::string> refusals(const std::vector<Factor>& all, const std::vector<int>& choice)
{
    bool limited = false;
    for (size_t f = 0; f < all.size(); ++f) limited = limited || !all[f].alternatives[static_cast<size_t>(choice[f])].limits.empty();
    for (size_t f = 0; f < all.size(); ++f) {
        const Alternative& a = all[f].alternatives[static_cast<size_t>(choice[f])];
        if (!a.refused) continue;
        const std::vector<std::string>* texts = refusalsOfLabel(a.label, limited);
        return texts ? *texts : std::vector<std::string>{"(no refusal recorded for \"" + a.label + "\")"};
    }
    return {};
}

Crossed namedRun(const std::string& name, const std::vector<std::string>& labels, std::vector<std::string>& unknown,
                 Model model)
{
    const std::vector<Factor>& all = tableFactors(model);
    Crossed run{name, std::vector<int>(all.size(), 0), model};
    for (const std::string& label : labels) {
        bool found = false;
        for (size_t f = 0; f < all.size() && !found; ++f)
            for (size_t k = 0; k < all[f].alternatives.size() && !found; ++k)
                if (all[f].alternatives[k].label == label) {
                    run.choice[f] = static_cast<int>(k);
                    found = true;
                }
        if (!found) unknown.push_back(label);
    }
    return run;
}

namespace {

// The rows worked out anew: the covering array of the crossed alternatives, then each
// refused alternative once, in place of its factor's choice in the first crossed run after
// its turn that the constraints allow with it.
std::vector<Crossed> workedOut(const std::vector<Factor>& all, int strength, uint32_t seed, Model model)
{
    const std::string prefix = model == Model::limited ? "Limited" : "";
    // The crossed alternatives of each factor: all but the refused ones.
    std::vector<std::vector<int>> crossed(all.size());
    std::vector<int> levels;
    for (size_t f = 0; f < all.size(); ++f) {
        for (size_t k = 0; k < all[f].alternatives.size(); ++k)
            if (!all[f].alternatives[k].refused) crossed[f].push_back(static_cast<int>(k));
        levels.push_back(static_cast<int>(crossed[f].size()));
    }
    const auto toChoice = [&](const std::vector<int>& row) {
        std::vector<int> choice(row.size(), -1);
        for (size_t f = 0; f < row.size(); ++f)
            if (row[f] >= 0) choice[f] = crossed[f][static_cast<size_t>(row[f])];
        return choice;
    };
    const Allowed rule = [&](const std::vector<int>& row) { return allowed(all, toChoice(row)); };
    std::vector<Crossed> runs;
    for (const std::vector<int>& row : coveringArray(levels, strength, seed, rule))
        runs.push_back({prefix + "Crossed" + std::to_string(runs.size() + 1), toChoice(row), model});
    const size_t crossedRuns = runs.size();
    for (size_t f = 0; f < all.size() && crossedRuns > 0; ++f)
        for (size_t k = 0; k < all[f].alternatives.size(); ++k) {
            if (!all[f].alternatives[k].refused) continue;
            for (size_t turn = 0; turn < crossedRuns; ++turn) {
                Crossed r = runs[(runs.size() + turn) % crossedRuns];
                r.choice[f] = static_cast<int>(k);
                // The limited model's own refusals come in a simulation, some as its approximate
                // run begins.
                const bool approximate = refusalsOfLabel(all[f].alternatives[k].label, {&kApproximateRunRefusals});
                const bool comes = simulates(all, r.choice) &&
                                   !(approximate && chosen(all, r.choice, "complementarity do_approx_run no"));
                if (!allowed(all, r.choice) || (model == Model::limited && !comes)) continue;
                r.name = prefix + "Refused" + std::to_string(runs.size() + 1);
                runs.push_back(r);
                break;
            }
        }
    return runs;
}

// The rows file shared by the shards of one table: a line "rows <strength> <seed>
// <factors>", then a row a line, its name and its choice of each factor.
std::string rowsHead(int strength, uint32_t seed, size_t factors)
{
    return "rows " + std::to_string(strength) + " " + std::to_string(seed) + " " + std::to_string(factors);
}

// The rows of the file, empty unless it holds rows of this table.
std::vector<Crossed> readRows(const fs::path& path, const std::vector<Factor>& all, const std::string& head, Model model)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != head) return {};
    std::vector<Crossed> runs;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Crossed r{.name = "", .choice = {}, .model = model};
        words >> r.name;
        for (int k; words >> k;) {
            const size_t f = r.choice.size();
            if (f >= all.size() || k < 0 || static_cast<size_t>(k) >= all[f].alternatives.size()) return {};
            r.choice.push_back(k);
        }
        if (r.choice.size() != all.size()) return {};
        runs.push_back(std::move(r));
    }
    return runs;
}

void writeRows(const fs::path& path, const std::vector<Crossed>& runs, const std::string& head)
{
    // A name of this process's own: processes that find the file missing at once each write
    // the same rows, and the last rename stands.
    const fs::path part = path.string() + "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream out(part);
        out << head << "\n";
        for (const Crossed& r : runs) {
            out << r.name;
            for (int k : r.choice) out << " " << k;
            out << "\n";
        }
    }
    fs::rename(part, path);
}

}  // namespace

const std::vector<Crossed>& generatedRuns(Model model)
{
    const auto made = [](Model m) {
        const std::vector<Factor>& all = tableFactors(m);
        const char* strengthText = std::getenv("VASK_CROSSINGS_STRENGTH");
        const char* seedText = std::getenv("VASK_CROSSINGS_SEED");
        const int strength = strengthText ? std::atoi(strengthText) : 2;
        const uint32_t seed = seedText ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : 107u;
        // VASK_CROSSINGS_ROWS names a file of the rows, worked out by the first process and
        // read by the rest (the shards of scripts/crossings).
        const char* rowsFile = std::getenv("VASK_CROSSINGS_ROWS");
        const std::string path = rowsFile ? std::string(rowsFile) + (m == Model::limited ? "-limited" : "") : "";
        const std::string head = rowsHead(strength, seed, all.size());
        if (rowsFile) {
            std::vector<Crossed> read = readRows(path, all, head, m);
            if (!read.empty()) return read;
        }
        std::vector<Crossed> worked = workedOut(all, strength, seed, m);
        if (rowsFile) writeRows(path, worked, head);
        return worked;
    };
    if (model == Model::plain) {
        static const std::vector<Crossed> plain = made(Model::plain);
        return plain;
    }
    static const std::vector<Crossed> limited = made(Model::limited);
    return limited;
}

}  // namespace crossings

namespace crossings {

std::string judgeOnDescription(const std::vector<Factor>& all, const std::vector<int>& choice, const fs::path& dir,
                               const std::string& cmf, economylevels::Results* results)
{
    std::string statements;
    std::vector<std::string> words{"-cmf", "crossed.cmf"};
    for (size_t f = 0; f < all.size(); ++f) {
        const Alternative& a = all[f].alternatives[static_cast<size_t>(choice[f])];
        const bool anyModel = f < kStatements.size() && !knownValues().count(kStatements[f].syntax);
        if (anyModel) statements += a.text;
        if (all[f].name.rfind("-", 0) == 0 && a.words.size() == 1) words.push_back(a.words.front());
    }
    testing_support::writeText((dir / "crossed.cmf").string(), testing_support::readText((dir / cmf).string()) + statements);
    const Outcome o = runIn(dir, "vask", words);
    std::string failure = judgeEnding(o);
    // The description's files and the Command files are inputs of every run.
    for (const std::string& name : o.changed)
        if (failure.empty() && !name.ends_with(".log")) failure = "changed its input " + name + o.tail;
    if (failure.empty() && o.r.status == 0 && simulates(all, choice)) {
        const hareader::File sl4 = hareader::read((dir / "crossed.sl4").string());
        const economylevels::Results got = sl4.ok() ? hareader::cumulativeResults(sl4) : economylevels::Results{};
        if (got.empty()) failure = "no results on crossed.sl4" + o.tail;
        if (results) *results = got;
    }
    if (failure.empty()) return "";
    std::string given;
    for (const std::string& w : words) given += " " + w;
    return failure + "\n--- statements added to " + cmf + " ---\n" + statements + "--- words:" + given + "\n";
}

namespace {

// The command-line options of the method: its steps, subintervals and automatic accuracy
// with the testing options that force its redos.
const std::set<std::string> kMethodOptions = {"-meth=",    "-steps=",   "-msc=",     "-aa",        "-si=",
                                              "-aaflsi=", "-aaflsia=", "-aafllast", "-csiflud=", "-csifludexsi="};

}  // namespace

std::vector<int> withoutMethod(const std::vector<Factor>& all, std::vector<int> choice)
{
    for (size_t f = 0; f < all.size(); ++f) {
        const std::string& name = all[f].name;
        if (name.rfind("automatic accuracy", 0) == 0 || kMethodOptions.count(name)) choice[f] = 0;
    }
    return choice;
}

}  // namespace crossings

namespace crossings {

std::string recordedForm(const std::string& ending)
{
    std::istringstream words(flattened(ending));
    std::string form;
    int count = 0;
    for (std::string w; count < 10 && words >> w; ++count) form += (form.empty() ? "" : " ") + w;
    return form;
}

fs::path recordedEndingsFile(Model model)
{
    return fs::path(VASK_SOURCE_DIR) / "tests" / "crossings" / (model == Model::plain ? "endings.txt" : "limited-endings.txt");
}

std::map<std::string, std::string> readEndings(const fs::path& path)
{
    std::map<std::string, std::string> endings;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(": ");
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        endings[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return endings;
}

Shares shares(const std::vector<Factor>& all, const std::vector<Crossed>& runs,
              const std::map<std::string, std::string>& endings)
{
    Shares s;
    std::vector<const Crossed*> completed;
    for (const Crossed& r : runs) {
        if (!crossedRow(r.name)) continue;
        ++s.rows;
        const auto it = endings.find(r.name);
        if (it != endings.end() && it->second == "completed") completed.push_back(&r);
    }
    s.completed = static_cast<int>(completed.size());
    std::vector<int> pair(all.size(), -1);
    for (size_t f = 0; f < all.size(); ++f)
        for (size_t g = f + 1; g < all.size(); ++g) {
            const size_t width = all[g].alternatives.size();
            std::vector<bool> met(all[f].alternatives.size() * width, false);
            for (const Crossed* r : completed) met[static_cast<size_t>(r->choice[f]) * width + static_cast<size_t>(r->choice[g])] = true;
            for (size_t a = 0; a < all[f].alternatives.size(); ++a)
                for (size_t b = 0; b < width; ++b) {
                    if (all[f].alternatives[a].refused || all[g].alternatives[b].refused) continue;
                    pair[f] = static_cast<int>(a);
                    pair[g] = static_cast<int>(b);
                    if (allowed(all, pair)) {
                        ++s.pairs;
                        s.pairsCompleted += met[a * width + b] ? 1 : 0;
                    }
                    pair[f] = pair[g] = -1;
                }
        }
    return s;
}

std::string summaryLine(const Shares& s)
{
    return "crossing table: " + std::to_string(s.rows) + " rows, " + std::to_string(s.completed) + " completed, " +
           std::to_string(s.rows - s.completed) + " refused at the start, " + std::to_string(s.pairsCompleted) + " of " +
           std::to_string(s.pairs) + " allowed pairs in completed rows";
}

}  // namespace crossings
