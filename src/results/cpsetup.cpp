// Set-up of a run with complementarities: the tolerances from the Command file (yqcpbt),
// the size of the value work area (yqcpms), the closure lists of a redone approximate run
// (yqcpep) and the switch of the run settings between the approximate and the accurate
// run (yqcppr). Reads the complementarities and the model tables handed to it; writes
// cpeactol, cpbactol, the closure counts and lists.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <string>

#include "closure/closure.h"
#include "command/cmdaccess.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"
#include "results/complementarity.h"
#include "tables/tablerecords.h"

namespace {

// --- yqcpbt ---

constexpr TextView kBt("YQCPBT");

// The three kinds of tolerance statement, in the order they are taken; each sets characters
// of tolset (1 expression, 2 variable, 3 both).
struct ToleranceKind {
    TextView keyword;
    int slot;            // 0 expression, 1 variable, 2 general
    TextView allText;    // the conflict text for all complementarities
    TextView namedText;  // ... for a named one, followed by the name cut to `cut`
    // Chosen so that namedText and the cut name together fill the 50 characters of `what` in
    // takeTolerance: 30 + 20, 41 + 9 and 39 + 11. A longer namedText needs a smaller cut.
    int cut;
};
// The order matters: yqcpbt searches from the first entry again after each statement it takes, so
// general tolerances are taken before the expression and variable ones, wherever they stand in the
// Command file. A clash is therefore reported at the more specific statement.
constexpr std::array<ToleranceKind, 3> kKinds{{
    {"complementarity tolerance =", 2, "tolerance", "tolerance for complementarity ", 20},
    {"complementarity expression_tolerance =", 0, "expression_tolerance", "expression_tolerance for complementarity ",
     9},
    {"complementarity variable_tolerance =", 1, "variable_tolerance", "variable_tolerance for complementarity ", 11},
}};

using Tolset = std::vector<std::array<char, 3>>;

// A general tolerance covers both parts, so it clashes with any earlier one in the same set. An
// expression tolerance clashes only with an earlier expression or general one, so {'n','y','n'}
// still accepts slot 0 but refuses slots 1 and 2.
bool conflicts(const std::array<char, 3>& set, int slot)
{
    if (slot == 2) return set[0] == 'y' || set[1] == 'y' || set[2] == 'y';
    return set[static_cast<std::size_t>(slot)] == 'y' || set[2] == 'y';
}

// The position in the stored text of the word that ends just before offset `next`.
int32_t wordPosition(const ZkcmRecord& cm, int32_t statement, int32_t next, TextView word)
{
    // With a statement stored at 101, next = 33 and a five-letter word, the result is 101 + 33 - 5
    // - 1 = 128. The absolute value is taken so that a negative cmst entry gives the same position
    // as a positive one.
    return std::abs(cm.cmst(statement)) + next - trimmedLength(word) - 1;
}

// The error report of a statement: cmsep at `position`, one line, the status.
void refuseStatement(const ZkcmRecord& cm, int32_t statement, int32_t position, TextView line, TextView text,
                     TextView status, Status& errmes)
{
    cmsep("sy", cm, statement, position, errmes);
    if (failed(kBt, errmes)) return;
    zkto1(line, text, 0, errmes);
    if (failed(kBt, errmes)) return;
    fault::fail(kBt, status, errmes, fault::plain);
}

// Takes one statement of `kind`: its value, its complementarity (0 for all) and the conflict check.
void takeTolerance(ZvcompDescription& complementarities, const ToleranceKind& kind, int32_t statement, ZkcmRecord& cm,
                   Tolset& tolset, std::array<float, 3>& defaults, Status& errmes)
{
    // The checks run in the order value, name, conflict, and nothing is stored until they have
    // passed. A refused statement thus leaves tolset, defaults and the tolerance columns as they
    // were.
    const TextArray& cpchar = complementarities.cpchar;
    FText<80> word;
    int32_t next = 0;
    cmgnwc(word, statement, 1, next, 3, cm, errmes);  // the word after "="
    if (failed(kBt, errmes)) return;
    bool good = false;
    float value = 0.0f;
    zkchtr(word.trimmed(), good, value, errmes);
    if (failed(kBt, errmes)) return;
    if (!good) {
        return refuseStatement(cm, statement, wordPosition(cm, statement, next, word),
                               " Expected real value for complementarity tolerance", " ",
                               "E-real value complementarity tolerance not valid;", errmes);
    }
    cmgnwc(word, statement, next, next, 0, cm, errmes);
    if (failed(kBt, errmes)) return;
    int32_t index = 0;
    // A ";" straight after the value means that no name was given; index stays 0 and the statement
    // applies to all complementarities.
    if (!sameText(word.trimmed(), ";")) {
        // The name is compared with characters 4 to 23 of cpchar, since the first three hold the
        // kind and the two flags that yqcpms reads. The search stops at the first match.
        for (int32_t i = 1; i <= complementarities.NUMCP && index == 0; ++i) {
            bool equal = false;
            icceq2(word, cpchar(i).sub(4, 23), equal, errmes);
            if (failed(kBt, errmes)) return;
            if (equal) index = i;
        }
        if (index == 0) {
            return refuseStatement(cm, statement, wordPosition(cm, statement, next, word),
                                   " Complementarity name \"%t\" not in model", word.trimmed(),
                                   "E-Complementarity name not found", errmes);
        }
    }
    // Entry 0 belongs to the statements without a name and entry i to complementarity i. Conflicts
    // are looked for within one entry only, so a tolerance for all and another for a named
    // complementarity may stand together; the named one wins in yqcpbt.
    std::array<char, 3>& set = tolset[static_cast<std::size_t>(index)];
    if (conflicts(set, kind.slot)) {
        FText<50> what;
        what = index == 0 ? kind.allText
                          : TextView(kind.namedText.str() + cpchar(index).sub(4, 3 + kind.cut).trimmedStr());
        return refuseStatement(cm, statement, std::abs(cm.cmst(statement)), " Complementarity %t has already been set.",
                               what.trimmed(), "E-conflict in setting complementarity tolerance", errmes);
    }
    set[static_cast<std::size_t>(kind.slot)] = 'y';
    if (index == 0) {
        if (kind.slot == 2) defaults.fill(value);
        else defaults[static_cast<std::size_t>(kind.slot)] = value;
        return;
    }
    // A general tolerance (slot 2) passes both tests and sets both columns; slot 0 reaches only
    // cpeactol and slot 1 only cpbactol.
    if (kind.slot != 1) complementarities.cpeactol(index) = value;
    if (kind.slot != 0) complementarities.cpbactol(index) = value;
}

// --- yqcpms ---

// The number of values of coefficient c: the product of its argument sets' sizes.
int32_t coefficientSize(const Zvinc1Description& coefficients, const ModelLayout& layout, int32_t c)
{
    // Starting from 1 makes a coefficient without arguments count as one value; argument sets of
    // sizes 3 and 4 give 12.
    int32_t size = 1;
    for (int32_t a = 0; a < coefficients.csnind(c); ++a)
        size *= layout.zvinc5.ssz(coefficients.csstn(coefficients.csstnp(c) + a));
    return size;
}

// --- yqcpep ---

constexpr TextView kEp("YQCPEP");

// The count of `mark` over the components of every condensed variable into counts; any
// letter outside `allowed` is an internal error.
void countMarks(int32_t NUMCVC, const PassTables& pass, const TextArray& marks, char mark, TextView allowed,
                VecView<int32_t> counts, TextView unexpected, Status& errmes)
{
    const Vec<int32_t>& cvcncp = pass.layout.zvinc1.cvcncp;
    const Vec<int32_t>& colbfc = pass.closure.colbfc;
    for (int32_t v = 1; v <= NUMCVC; ++v) {
        // Reset here so that a variable with no components ends with 0 and a repeated call does
        // not add to old counts.
        counts(v) = 0;
        for (int32_t c = 1; c <= cvcncp(v); ++c) {
            // colbfc(v) is the offset just before the variable's first component: with colbfc(v) =
            // 10, component 1 is at 11.
            const char letter = marks(colbfc(v) + c)[0];
            if (allowed.sv().find(letter) == std::string_view::npos) {
                return fault::fail(kEp, TextView(unexpected.str() + letter), errmes, fault::internal);
            }
            if (letter == mark) ++counts(v);
        }
    }
}

// The list of `mark` from the marks, checked against counts.
void listMarks(int32_t NUMCVC, const PassTables& pass, const TextArray& marks, char mark, VecView<int32_t> counts,
               Vec<int32_t>& list, TextView name, Status& errmes)
{
    // The counts for the same mark must already be in place, as they are passed to ssctl together
    // with the marks and the limit MMLIST.
    int32_t written = 0;
    ssctl(mark, 1, marks, NUMCVC, pass.layout.zvinc1.cvcncp, 0, counts, pass.simulation.MMLIST, name, 0, list, written,
          errmes);
    failed(kEp, errmes);
}

// --- yqcppr ---

constexpr TextView kPr("YQCPPR");

void refuseFirstApproximate(const ComplementarityRunSettings& s, Status& errmes)
{
    constexpr TextView because("   when model contains complementarities");
    if (s.reused) {
        zkto1("\\n \\%\\% Cannot use existing Equations and BCV file\\n%t.", because, 0, errmes);
        if (failed(kPr, errmes)) return;
        return fault::fail(kPr, "E-Using old Eq/BCV not allowed with complementarities", errmes, fault::plain);
    }
    if (!s.dolevl) {
        zkto2("\\n \\%\\% You must calculate levels results \\n%s.",
              "\\n  Remove \"levels results = no ;\" statement from CMF file.", because, " ", 0, 0, errmes);
        if (failed(kPr, errmes)) return;
        return fault::fail(kPr, "E-Ignoring levels results not allowed with complementarities", errmes, fault::plain);
    }
}

void beginApproximate(int32_t steps, ComplementarityRunSettings& s, ApproximateRunKept& kept, Status& errmes)
{
    // The settings are saved on the first attempt only. By a later attempt s already holds the
    // approximate values, such as XSOLN = 0, and saving again would lose the ones to be restored.
    if (s.attempt == 1) {
        refuseFirstApproximate(s, errmes);
        if (errmes.failed()) return;
        kept.NSOLT = s.NSOLT;
        kept.XSOLN = s.XSOLN;
        kept.DOWR = s.DOWR;
        kept.DODS = s.DODS;
    }
    const bool accurateFollows = s.accurateRunFollows;
    s.method = "euler";
    s.NMSTSL = 1;
    // One solution is enough only when an accurate run comes after; otherwise the approximate run
    // is the final one and keeps the NSOLT, DOWR and DODS it was given.
    if (accurateFollows) s.NSOLT = 1;
    s.automaticAccuracy = 0;
    s.XSOLN = 0;
    if (accurateFollows) {
        if (s.keepWrite == 0) s.DOWR = 0;
        if (s.keepDisplay == 0) s.DODS = 0;
    }
    // The step count is used for this message only; it is not stored in the settings here.
    zkto2("\\n ===> Beginning approximate %t run (%i-step Euler).", "\\x", "complementarity", " ", steps, 0,
          errmes);
    failed(kPr, errmes);
}

void beginAccurate(ComplementarityRunSettings& s, const ApproximateRunKept& kept, Status& errmes)
{
    // method and NMSTSL are not among the values beginApproximate saves, so the caller must have
    // put them in kept beforehand. The other four come from the first approximate attempt.
    s.method = kept.method;
    s.NMSTSL = kept.NMSTSL;
    s.NSOLT = kept.NSOLT;
    s.XSOLN = kept.XSOLN;
    s.DOWR = kept.DOWR;
    s.DODS = kept.DODS;
    // Taken from the user's own setting in s, which beginApproximate leaves alone when it turns
    // automaticAccuracy off.
    s.automaticAccuracy = s.userAutomaticAccuracy;
    s.SIMNEQ = 0;
    zkto("\\n ===> Beginning accurate complementarity calculation.\\n", errmes);
    failed(kPr, errmes);
}

}  // namespace

void yqcpbt(ZvcompDescription& complementarities, bool commandFile, ZkcmRecord& cm, Status& errmes)
{
    const int32_t NUMCP = complementarities.NUMCP;
    Vec<float>& cpeactol = complementarities.cpeactol;
    Vec<float>& cpbactol = complementarities.cpbactol;
    if (!commandFile) {
        for (int32_t i = 1; i <= NUMCP; ++i) cpeactol(i) = cpbactol(i) = kDefaultComplementarityTolerance;
        return;
    }
    // One entry more than NUMCP, because index 0 stands for the statements without a name.
    Tolset tolset(static_cast<std::size_t>(NUMCP) + 1, {'n', 'n', 'n'});
    std::array<float, 3> defaults{};  // expression, variable, general
    // Ends when a full search over the three keywords finds no further statement.
    for (;;) {
        int32_t statement = 0;
        const ToleranceKind* kind = nullptr;
        for (const ToleranceKind& k : kKinds) {
            cmgnck(k.keyword, statement, cm, errmes);
            if (failed(kBt, errmes)) return;
            if (statement != 0) {
                kind = &k;
                break;
            }
        }
        if (kind == nullptr) break;
        takeTolerance(complementarities, *kind, statement, cm, tolset, defaults, errmes);
        if (errmes.failed()) return;
    }
    const std::array<char, 3>& all = tolset[0];
    // The general default must be settled first, since the next two lines fall back on it. If the
    // only statement is an expression tolerance of 0.01 for all, defaults[0] stays 0.01 while
    // defaults[2], and through it defaults[1], become the built-in value.
    if (all[2] == 'n') defaults[2] = kDefaultComplementarityTolerance;
    if (all[0] == 'n') defaults[0] = defaults[2];
    if (all[1] == 'n') defaults[1] = defaults[2];
    for (int32_t i = 1; i <= NUMCP; ++i) {
        const std::array<char, 3>& own = tolset[static_cast<std::size_t>(i)];
        // Fills only what no named statement has set. A complementarity with its own expression
        // tolerance keeps that value in cpeactol and still receives the default in cpbactol.
        if (own[0] == 'n' && own[2] == 'n') cpeactol(i) = defaults[0];
        if (own[1] == 'n' && own[2] == 'n') cpbactol(i) = defaults[1];
    }
}

void yqcpms(const ModelDescription& model, const ModelLayout& layout, int32_t& result, Status&)
{
    const ZvcompDescription& complementarities = model.zvcomp;
    const TextArray& cpchar = complementarities.cpchar;
    const auto sizeOfField = [&](int32_t field, int32_t i) {
        return coefficientSize(model.zvinc1, layout, complementarities.cpint(field, i));
    };
    // The result is the largest need of any one complementarity, not the sum over them, and is at
    // least 1 even when there are none.
    result = 1;
    for (int32_t i = 1; i <= complementarities.NUMCP; ++i) {
        const char kind = cpchar(i)[0];
        int32_t total = sizeOfField(1, i) + sizeOfField(2, i);
        // Fields 5 and 6 count only if the kind and the matching flag both call for them. With
        // four fields of 10 values, kind 'B' needs 40 when both flags are 'a', 30 when one is and
        // 20 when neither is.
        if ((kind == 'L' || kind == 'B') && cpchar(i)[1] == 'a') total += sizeOfField(5, i);
        if ((kind == 'U' || kind == 'B') && cpchar(i)[2] == 'a') total += sizeOfField(6, i);
        result = std::max(result, total);
    }
}

void yqcpep(const Zvinc1Description& variables, PassTables& pass, Status& errmes)
{
    const int32_t NUMCVC = variables.NUMCVC;
    ClosureColumns& closure = pass.closure;
    countMarks(NUMCVC, pass, closure.cpxnap, 'x', "xn", closure.excmp, "E-Unexpected CPXNAP character ", errmes);
    if (errmes.failed()) return;
    // countMarks has refused letters other than 'x' and 'n', so the remainder is exactly the
    // number of 'n' marks: 7 components with 3 'x' leave 4. It must be known before the 'n' list
    // is made.
    for (int32_t v = 1; v <= NUMCVC; ++v) closure.endcmp(v) = pass.layout.zvinc1.cvcncp(v) - closure.excmp(v);
    listMarks(NUMCVC, pass, closure.cpxnap, 'x', closure.excmp, closure.exlst, "MMLIST", errmes);
    if (!errmes.failed())
        listMarks(NUMCVC, pass, closure.cpxnap, 'n', closure.endcmp, closure.endlst, "MMLIST", errmes);
    // The shock marks follow the same pattern, count first and list second, but only the 'y'
    // components are listed. Once a step fails the later ones are skipped.
    if (!errmes.failed())
        countMarks(NUMCVC, pass, closure.cpshap, 'y', "yn", closure.shcomp, "E-Unexpected CPSHAP character ", errmes);
    if (!errmes.failed()) listMarks(NUMCVC, pass, closure.cpshap, 'y', closure.shcomp, closure.shlst, "MMLIST", errmes);
}

int32_t approximateRunSteps(int32_t given, std::span<const int32_t> userSteps, int32_t solutions)
{
    if (given >= 1) return given;
    // Limits the sum to the entries that exist and treats a negative number of solutions as 0.
    // With given = 0 and user steps {1, 3, 5}, 2 solutions give 4, 8 solutions give 9 and 0
    // solutions give 0.
    const auto counted = std::min<std::size_t>(static_cast<std::size_t>(std::max(solutions, 0)), userSteps.size());
    return std::accumulate(userSteps.begin(), userSteps.begin() + static_cast<std::ptrdiff_t>(counted), 0);
}

void yqcppr(TextView which, int32_t approximateSteps, ComplementarityRunSettings& s, ApproximateRunKept& kept,
            Status& errmes)
{
    // "approx" has to come before "accurate" in a run, because the accurate branch restores what
    // the first approximate attempt saved in kept. Any other word is an internal error and changes
    // no setting.
    if (sameText(which, "approx")) return beginApproximate(approximateSteps, s, kept, errmes);
    if (sameText(which, "accurate")) return beginAccurate(s, kept, errmes);
    fault::fail(kPr, "E-Unexpected WHICH", errmes, fault::internal);
}
