// The values part of a shock statement (everything after "="): a list of numbers,
// "uniform" x, "rate%" x, or the values of a shock file ("file" F with an optional
// "header" and "slice"), all or picked by component number after "select from"; and the
// conversion of final_level, change, percent_change and rate% values into shocks with the
// variable's pre-simulation levels values (a levels coefficient copied from the coefficient
// store, or the constant of the variable's declaration). The conversions are worked in
// double precision and stored as 4-byte reals.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "closure/closureinternal.h"
#include "closure/shockinternal.h"
#include "command/cmdaccess.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/utilities.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "text/arraysizes.h"
#include "text/textdata.h"

namespace {

constexpr TextView kName("CMCHSH");
constexpr int32_t kMostEchoed = 200;

// One message through the engine, unless an earlier write failed.
// Read: t1, t2, s1, s2, i1, i2, r1, r2, t3, s3. Written: errmes.
void say(Status& errmes, TextView t1, TextView t2 = "\\x", TextView s1 = " ", TextView s2 = " ", int32_t i1 = 0,
         int32_t i2 = 0, float r1 = 0.0f, float r2 = 0.0f, TextView t3 = "\\x", TextView s3 = " ")
{
    if (!errmes.failed()) zktog("t", 0, t1, t2, t3, s1, s2, s3, i1, i2, r1, r2, errmes);
}

// The statement's error: `status` unless a message write failed first.
bool refused(TextView status, Status& errmes)
{
    if (!failed(kName, errmes)) fault::fail(kName, status, errmes, fault::plain);
    return false;
}

bool traced(Status&)
{
    peret(kName);
    return false;
}

// A shock value too large for a 4-byte real is said to be so, before the statement's own line.
void sayIfTooLarge(const std::string& value, Status& errmes)
{
    if (!beyondRealRange(TextView(value))) return;
    say(errmes, "\\n \\%\\% The shock value '%t' is too large for a 4-byte real,",
        "\\n   whose largest size is about 3.4E+38: give a smaller shock.", TextView(value));
}

int32_t wanted(const ShockStatement& s)
{
    return s.select ? s.layout.zvinc1.cvcncp(s.v) : static_cast<int32_t>(s.chosen.size());
}

// The values echoed: the all-equal line (when allowed and there are at least 3), the values
// (at most 200 unless debug switch 168 is set), or the not-echoed line.
void echo(const std::vector<float>& values, bool allEqualLine, const ShockInput& input, Status& errmes)
{
    const int32_t n = static_cast<int32_t>(values.size());
    if (allEqualLine && n >= 3 && std::all_of(values.begin(), values.end(), [&](float x) { return x == values[0]; })) {
        return say(errmes, "  All %i are equal to %r.", "\\x", " ", " ", n, 0, values[0]);
    }
    const bool all = debugOn(input.debug, debugopt::kEchoEveryShock);
    if (n > kMostEchoed && !all) return say(errmes, "  [Values not echoed - more than %i of them]", "\\x", " ", " ", kMostEchoed);
    std::vector<float> copy = values;
    if (!errmes.failed() && n > 0) zktoar("t", 0, n, vecView(copy.data(), n), 1, n, 1, errmes);
}

// "uniform" x or "rate%" x: every staged value is x; ";" must follow.
bool uniformValue(ShockStatement& s, int32_t& next, bool rate, Status& errmes)
{
    if (rate && s.kind != 's') {
        say(errmes, "\\n \\%\\% The word \"rate\\%\" is only allowed in statements\\n%t.", "\\x",
            "  beginning \"shock\", not in ashock,final_level etc statements");
        return refused("E-Rate% only allowed in shock statements;", errmes);
    }
    FText<512> word;
    cmgnwc(word, s.statement, next, next, 0, s.cm, errmes);
    if (errmes.failed()) return traced(errmes);
    bool good = false;
    float x = 0.0f;
    zkchtr(word, good, x, errmes);
    if (errmes.failed()) return traced(errmes);
    if (!good) {
        sayIfTooLarge(word.trimmedStr(), errmes);
        say(errmes, "\\n \\%\\% Expected a real number but found '%t'.", "\\x", word);
        return refused("E-problem converting character to real in shock command", errmes);
    }
    cmexwd(";", next, next, 0, s.cm, s.statement, errmes);
    if (errmes.failed()) return traced(errmes);
    s.rate = rate;
    s.values.assign(s.chosen.size(), x);
    return true;
}

// Numbers up to ";" (several in one word separated by commas, each possibly "k*v").
bool listedValues(ShockStatement& s, int32_t next, std::vector<float>& read, Status& errmes)
{
    const int32_t m = wanted(s);
    TextView name = s.layout.zvinc1.cvcnam(s.v);
    for (FText<512> word;;) {
        cmgnwc(word, s.statement, next, next, 0, s.cm, errmes);
        if (errmes.failed()) return traced(errmes);
        if (isWord(word, ";")) break;
        const std::string text = word.trimmedStr();
        for (std::size_t from = 0; from <= text.size();) {
            const std::size_t comma = std::min(text.find(',', from), text.size());
            const std::string piece = text.substr(from, comma - from);
            from = comma + 1;
            if (piece.empty()) continue;
            bool good = false;
            int32_t repeat = 1;
            float x = 0.0f;
            FText<80> message;
            int32_t position = 0;
            zkctmr(TextView(piece), good, repeat, x, message, position, errmes);
            if (errmes.failed()) return traced(errmes);
            if (!good) {
                sayIfTooLarge(piece.substr(piece.find('*') + 1), errmes);
                say(errmes, "\\n Shock value input '%t' not as expected.", "\\x", word);
                return refused("E-problem converting character to real in shock command", errmes);
            }
            // A repeat count is checked before it sizes anything.
            const int64_t found = static_cast<int64_t>(read.size()) + repeat;
            if (found <= m) {
                read.insert(read.end(), static_cast<std::size_t>(repeat), x);
                continue;
            }
            markShockWord(s, next, word, errmes);
            say(errmes, "\\n Expected to find %i shock values for '%t', ", "but found at least %i.", name, " ", m,
                static_cast<int32_t>(std::min<int64_t>(found, INT32_MAX)));
            return refused("E-Too many shock values", errmes);
        }
    }
    const int32_t found = static_cast<int32_t>(read.size());
    if (found == m) return true;
    markShockWord(s, next, ";", errmes);
    say(errmes, "\\n Expected to find %i shock values for '%t', ", " but found only %i.", name, " ", m, found);
    if (found == 1) {
        say(errmes, " [If you want the specified %i components of \"%t\" to have the",
            "\\n  same shock, use the word \"uniform\" as in\\n%t .", name, "   \"shock x = uniform 5 ;\"", m, 0, 0.0f,
            0.0f, "\\n    (See sections 5.5 and 5.5.1 of ZKD-3.)]");
    }
    return refused("E-Too few shock values", errmes);
}

// A word "X" of 1 to `most` characters between double quotes: X, or empty.
std::string quoted(TextView word, std::size_t most)
{
    const std::string w = word.trimmedStr();
    if (w.size() < 3 || w.size() > most + 2 || w.front() != '"' || w.back() != '"') return {};
    const std::string inner = w.substr(1, w.size() - 2);
    return inner.find('"') == std::string::npos ? inner : std::string();
}

// The file's name as the statement gives it, ending just before `next`: a refusal of the
// file points at it.
struct FileWord {
    const ShockStatement& s;
    int32_t next;
    TextView word;
    void mark(Status& errmes) const { markShockWord(s, next, word, errmes); }
};

// The dimensions of an array that covers the whole variable must be those of its argument
// sets (trailing extents of 1 apart) when at least two of them exceed 1.
bool shapeAgrees(const FileWord& at, const std::array<int32_t, 7>& extents, Status& errmes)
{
    const ShockStatement& s = at.s;
    if (!s.select && static_cast<int32_t>(s.chosen.size()) != s.layout.zvinc1.cvcncp(s.v)) return true;
    if (std::count_if(extents.begin(), extents.end(), [](int32_t e) { return e > 1; }) < 2) return true;
    std::array<int32_t, 7> expected{1, 1, 1, 1, 1, 1, 1};
    int32_t first = 1;
    for (int32_t u = 1; u < s.v; ++u) first += s.layout.zvinc1.cvcnin(u);
    for (int32_t k = 0; k < s.layout.zvinc1.cvcnin(s.v) && k < 7; ++k)
        expected[static_cast<std::size_t>(k)] = s.layout.zvinc5.ssz(s.layout.zvinc1.cvcstn(first + k));
    bool compatible = false;
    bool exact = false;
    zkchmd(expected, 7, extents, compatible, exact, errmes);
    if (errmes.failed()) return traced(errmes);
    if (compatible) return true;
    at.mark(errmes);
    say(errmes, " [See section 5.8 of ZKD-3.]\\n");
    return refused("E-Error reading shocks", errmes);
}

// The sets of more than one element of the variable's arguments, in order.
std::vector<std::string> variableSets(const ShockStatement& s)
{
    std::vector<std::string> sets;
    int32_t first = 1;
    for (int32_t u = 1; u < s.v; ++u) first += s.layout.zvinc1.cvcnin(u);
    for (int32_t k = 0; k < s.layout.zvinc1.cvcnin(s.v); ++k) {
        const int32_t set = s.layout.zvinc1.cvcstn(first + k);
        if (s.layout.zvinc5.ssz(set) > 1) sets.push_back(s.layout.zvinc5.stnm(set).trimmedStr());
    }
    return sets;
}

// The sets of more than one element over which the array on the file is labelled, in order.
std::vector<std::string> arraySets(const Labels7& labels, const std::array<int32_t, 7>& extents)
{
    std::vector<std::string> sets;
    for (int32_t i = 1; i <= std::min(labels.acdim, 7); ++i) {
        const bool element = labels.statusLetters(i)[0] == 'e' || labels.positions(i) >= 1;
        if (!element && extents[static_cast<std::size_t>(i - 1)] > 1) sets.push_back(labels.setNames(i).trimmedStr());
    }
    return sets;
}

std::string listed(const std::vector<std::string>& sets)
{
    std::string text;
    for (const std::string& set : sets) text += (text.empty() ? "" : ", ") + set;
    return text.empty() ? std::string("no set") : text;
}

// An array that covers the whole variable and carries its sets is over the variable's own
// sets, as data read are checked: other sets, even of the same sizes, are named and
// counted as a warning (the sizes were checked before).
void warnOtherSets(const FileWord& at, const std::string& header, const Labels7& labels,
                   const std::array<int32_t, 7>& extents, Status& errmes)
{
    const ShockStatement& s = at.s;
    if (!labels.namesFlag || (!s.select && static_cast<int32_t>(s.chosen.size()) != s.layout.zvinc1.cvcncp(s.v)))
        return;
    const std::vector<std::string> expected = variableSets(s);
    const std::vector<std::string> found = arraySets(labels, extents);
    const bool same = expected.size() == found.size() &&
                      std::equal(expected.begin(), expected.end(), found.begin(), [](const std::string& a, const std::string& b) {
                          return sameTextIgnoringCase(TextView(a), TextView(b));
                      });
    if (same) return;
    say(errmes, "\\n \\%\\%WARNING. The array at header '%t' of the shock file is over %t,", "\\x", TextView(header),
        TextView(listed(found)));
    say(errmes, "   but variable '%t' is over %t.", "\\x", s.layout.zvinc1.cvcnam(s.v), TextView(listed(expected)));
    say(errmes, "   Its values are taken in order as the shocks; check that the header is the one meant.");
    int32_t one = 1;
    if (!errmes.failed()) zkwrn("in", one);
}

bool wrongCount(const FileWord& at, int32_t m, int32_t found, Status& errmes)
{
    at.mark(errmes);
    say(errmes, "\\n Expected %i values but found %i.", "\\x", " ", " ", m, found);
    return refused("E-Error reading shocks", errmes);
}

// A text shock file whose first line does not say how much data follows: the reader has
// said what it found; the refusal points at the statement and says what the line holds.
bool refuseHowMuchData(const FileWord& at, Status& errmes)
{
    errmes.clear();
    at.mark(errmes);
    say(errmes, " \\%\\% A text shock file begins with a line saying how much data follow,",
        "\\n as \"2 real ;\" before two values.");
    return refused("E-Error reading shocks", errmes);
}

// Whether the first line of the text file on `unit` holds a NUL byte, as a Header Array
// (binary) file's does and no text file's; the file is left rewound.
bool firstLineIsBinary(int32_t unit, Status& errmes)
{
    std::string line;
    const bool binary = unitio::readLine(unit, line) == unitio::kOk && line.find('\0') != std::string::npos;
    zkrew(unit, errmes);
    return binary;
}

// The values of a text shock file (its first real array) or of a Header Array shock file
// at `header` (its slice at `slice` when given) into `read`, with their dimensions.
bool readShockFile(const FileWord& at, const std::string& name, const std::string& header, const std::string& slice,
                   int32_t m, const ShockInput& input, ShockFile& file, std::vector<float>& read,
                   std::array<int32_t, 7>& extents, Status& errmes)
{
    const bool ha = !header.empty();
    const int32_t unit = input.fileUnit;
    if (!ha || !file.open || !isWord(file.name, TextView(name))) {
        if (file.open) {
            Status closing;
            clseq(unit, "keep", closing);
            file.open = false;
        }
        bool echoing = false;
        zkeci(echoing, errmes);
        if (errmes.failed()) return traced(errmes);
        int32_t ok = 0;
        zkseci(false);
        opflpn(unit, TextView(name), "old", ha ? TextView("header") : TextView("formatted"), ok, errmes);
        zkseci(echoing);
        if (errmes.failed() || ok != 1) {
            closeUnopenedFile(unit);
            errmes.clear();
            at.mark(errmes);
            return refused("E-Shock file not opened", errmes);
        }
        file.open = ha;
        file.name = TextView(name);
    }
    // A text shock file is closed (kept) on every way out.
    struct TextFileClosed {
        int32_t unit;
        bool text;
        ~TextFileClosed()
        {
            Status closing;
            if (text) clseq(unit, "keep", closing);
        }
    } closed{unit, !ha};
    int32_t n = 0;
    extents.fill(1);
    if (!ha && firstLineIsBinary(unit, errmes)) {
        at.mark(errmes);
        say(errmes, " The shock file looks like a Header Array (binary) file, not a text file:", "\\n  \"%s\"",
            TextView(name));
        say(errmes, " Name the array's header after the file's name, as in", "\\n   file shocks.har header \"XFS\" ;");
        return refused("E-Error reading shocks", errmes);
    }
    if (ha) {
        int32_t found = 0;
        ps4bfs(unit, TextView(header), found, errmes);
        if (errmes.failed()) return traced(errmes);
        if (found == 0) {
            at.mark(errmes);
            say(errmes, " Header \"%s\" not found on shock file", "\\n\"%t\"", TextView(header), TextView(name));
            return refused("E - Header not found on shock file", errmes);
        }
        hahmd1(unit, TextView(header), n, errmes);
    } else {
        FText<1> type("r");
        int32_t ndim = 0;
        txhmd2(unit, true, type, ndim, extents, errmes);
        if (errmes.failed()) return refuseHowMuchData(at, errmes);
        zkrew(unit, errmes);
        int64_t product = 1;
        for (int32_t e : extents) product *= e;
        n = static_cast<int32_t>(std::min<int64_t>(product, INT32_MAX));
    }
    if (errmes.failed()) return traced(errmes);
    // The count on the file is checked before it sizes anything; a slice is at most the whole array.
    if (slice.empty() && n != m) return wrongCount(at, m, n, errmes);
    const int32_t capacity = std::max(std::min(n, std::max(m, 1)), 1);
    read.assign(static_cast<std::size_t>(capacity), 0.0f);
    VecView<float> values = vecView(read.data(), capacity);
    FText<70> longName;
    if (ha && !slice.empty()) {
        int32_t dimension = 0;
        int32_t found = 0;
        FText<80> message;
        gtrslc(unit, TextView(header), TextView(slice), dimension, false, values, capacity, "NTEMP", 1, extents, 0,
               longName, 0, found, message, errmes);
        if (errmes.failed()) return traced(errmes);
        if (found == 0) {
            at.mark(errmes);
            say(errmes, " %t", "\\x", message);
            return refused("E - error reading slice of header array", errmes);
        }
    } else if (ha) {
        // Element names of at most seven sets whose sizes multiply to n: at most n + 6.
        Labels7 labels;
        TextArray elementNames(12, n + 7);
        grvade(unit, TextView(header), values, capacity, "NTEMP", 1, extents, 7, longName, true, labels, n + 7,
               "NTEMP", elementNames, false, errmes);
        if (errmes.failed()) return traced(errmes);
        warnOtherSets(at, header, labels, extents, errmes);
        if (errmes.failed()) return traced(errmes);
    } else {
        FText<3> order;
        FText<4> headerOnFile;
        bool headerGiven = false;
        bool success = false;
        rwr7tx("r", unit, "v", false, false, 0, extents, ArrayView<float, 1>(), {1, 1, 1, 1, 1, 1, 1}, capacity,
               "NTEMP", values, 1, extents, order, ',', false, 0, false, false, {}, success, headerGiven,
               headerOnFile, longName, errmes);
        if (errmes.failed() || !success) {
            errmes.clear();
            at.mark(errmes);
            return refused("E-Error reading shocks", errmes);
        }
    }
    int64_t product = 1;
    for (int32_t e : extents) product *= e;
    read.resize(static_cast<std::size_t>(std::min<int64_t>(product, capacity)));
    return true;
}

// "file" F ["header" "H" ["slice" "E"]] ";".
bool fileValues(ShockStatement& s, int32_t next, const ShockInput& input, ShockFile& file, std::vector<float>& read,
                Status& errmes)
{
    FText<512> name;
    FText<512> word;
    cmgnwc(name, s.statement, next, next, 0, s.cm, errmes);
    const FText<512> given = name;
    const FileWord at{s, next, given};
    if (!errmes.failed()) zkomq(name, errmes);
    if (errmes.failed()) return traced(errmes);
    std::string header;
    std::string slice;
    int32_t after = 0;
    cmgnwc(word, s.statement, next, after, 0, s.cm, errmes);
    if (errmes.failed()) return traced(errmes);
    if (isWord(word, "header")) {
        cmgnwc(word, s.statement, after, next, 0, s.cm, errmes);
        if (errmes.failed()) return traced(errmes);
        header = quoted(word, kHeaderLength);
        if (header.empty()) {
            markShockWord(s, next, word, errmes);
            say(errmes, " Incorrect syntax for header name [%t]", "\\x", word);
            return refused("E - Syntax error reading CMF shock statement", errmes);
        }
        cmgnwc(word, s.statement, next, after, 0, s.cm, errmes);
        if (errmes.failed()) return traced(errmes);
        if (isWord(word, "slice")) {
            cmgnwc(word, s.statement, after, next, 0, s.cm, errmes);
            if (errmes.failed()) return traced(errmes);
            slice = quoted(word, 12);
            if (slice.empty()) {
                markShockWord(s, next, word, errmes);
                say(errmes, " Incorrect syntax for slice element name [%t]", "\\x", word);
                return refused("E - Syntax error reading CMF shock statement", errmes);
            }
        }
    }
    // A header of fewer than four characters is on the file blank-padded, as every writer
    // pads it.
    if (!header.empty()) header.resize(kHeaderLength, ' ');
    std::array<int32_t, 7> extents{};
    const int32_t m = wanted(s);
    if (!readShockFile(at, name.trimmedStr(), header, slice, m, input, file, read, extents, errmes)) return false;
    const int32_t found = static_cast<int32_t>(read.size());
    if (found != m) return wrongCount(at, m, found, errmes);
    if (!shapeAgrees(at, extents, errmes)) return false;
    cmexwd(";", next, next, 0, s.cm, s.statement, errmes);
    if (errmes.failed()) return traced(errmes);
    return true;
}

// Non-uniform values need the listed components in increasing order (not for the whole
// variable, nor for an argument list in select mode).
bool orderAccepted(const ShockStatement& s, int32_t next, TextView word, Status& errmes)
{
    if (!s.numbersGiven || (s.select && s.argumentList)) return true;
    if (std::adjacent_find(s.chosen.begin(), s.chosen.end(), std::greater_equal<int32_t>()) == s.chosen.end())
        return true;
    markShockWord(s, next, word, errmes);
    say(errmes, "\\n \\%\\% When specifying non-uniform shocks of only %s,", "\\x", "some components");
    say(errmes, "\\n   the component numbers must be given in \\n%s", "\\x",
        "   INCREASING order. [See section 5.5.3 of ZKD-3.]");
    say(errmes, " The components of '%t' are not in increasing order.", "\\x", s.layout.zvinc1.cvcnam(s.v));
    return refused("E-Component numbers not in increasing order", errmes);
}

// The word that begins the statement of `s`, substituted as it stands: no escape in these words.
TextView statementWordOf(const ShockStatement& s)
{
    const TextView kinds[] = {"final_level", "change", "percent_change", "rate%"};
    return s.rate ? kinds[3] : s.kind == 'l' ? kinds[0] : s.kind == 'c' ? kinds[1] : kinds[2];
}

// A levels statement in a run that reuses a BCV file, which works out no levels values.
bool refuseWithReusedBcv(const ShockStatement& s, Status& errmes)
{
    say(errmes, "\\n \\%\\% Cannot use \"%t\" statement when using existing Equations/BCV files.", "\\x",
        statementWordOf(s));
    const std::string variable = TextView(s.layout.zvinc1.cvcnam(s.v)).trimmedStr();
    say(errmes, "   [Its levels values are not worked out then: shock \"%t\" with a \"shock\" statement.]", "\\x",
        TextView(variable));
    return refused("E-Levels shock with existing BCV file", errmes);
}

// The pre-simulation levels values L(1..components) of the variable; with `values` false only
// that it has them. False after an error.
bool levelsValues(const ShockStatement& s, const ShockInput& input, bool values, std::vector<double>& L,
                  Status& errmes)
{
    const TextView statementWord = statementWordOf(s);
    bool found = false;
    int32_t i = 0;
    gicfd(s.layout.zvinc1.cvcnam(s.v), s.model.zvinc1.NUMVC, s.model.zvinc1.vcnam, 1, s.model.zvinc1.NUMVC, found, i,
          errmes);
    if (errmes.failed()) return traced(errmes);
    if (!found) return fault::refused(kName, "E-Error finding non-condensed number", errmes, fault::internal);
    const int32_t n = s.layout.zvinc1.cvcncp(s.v);
    const int32_t coefficient = s.model.zvinc1.vclev(i);
    const bool levelsNamed = !isBlank(s.layout.zvinc1.cvclvn(s.v));
    if (coefficient == 0) {
        if (levelsNamed) {
            say(errmes, "\\n \\%\\% The values of the coefficient \"%t\" giving the levels",
                "   values assocated with linear variable \"%t\" %s.", s.layout.zvinc1.cvclvn(s.v),
                s.layout.zvinc1.cvcnam(s.v), 0, 0, 0.0f, 0.0f, "\\x", "are not available");
        } else {
            say(errmes, "\\n \\%\\% No levels values %t for variable \"%t\".", "\\x", "have been specified",
                s.layout.zvinc1.cvcnam(s.v));
            say(errmes, "\\n  This linear variable is not associated with a");
            say(errmes, "\\n    levels variable, and there is no ORIG_LEVEL\\n%t.", "\\x",
                "     qualifier in its declaration");
        }
        say(errmes, "  Hence the corresponding \"%t\" statement %t.", "\\x", statementWord, "is not allowed");
        return refused("E-Values of coeff not available", errmes);
    }
    if (!values) return true;
    if (coefficient == -1) {
        if (levelsNamed) return fault::refused(kName, "E-VCLEV/CVCLVN problem", errmes, fault::internal);
        bool good = false;
        float value = 0.0f;
        zkchtr(s.model.zvinc1.vclevc(i), good, value, errmes);
        if (errmes.failed()) return traced(errmes);
        if (!good) return fault::refused(kName, "E-VCLEVC conversion error", errmes, fault::internal);
        L.assign(static_cast<std::size_t>(n), value);
        return true;
    }
    if (coefficient < 1 || coefficient > s.model.zvinc1.NUMCS)
        return fault::refused(kName, "E-Error finding non-condensed number", errmes, fault::internal);
    if (s.pass.marks.cscalc(coefficient)[0] != 'y') {
        if (input.reusedBcv) return refuseWithReusedBcv(s, errmes);
        return fault::refused(kName, TextView("E-Values of coeff " + s.model.zvinc1.csnam(coefficient).trimmedStr() + " not calculated"), errmes, fault::internal);
    }
    zvinc4::allrcm(s.pass.coefficients.zvinc4, "?", std::max(n, 1), input.coefficientFill, errmes);
    if (!errmes.failed()) zvinc4::allicm(s.pass.coefficients.zvinc4, "?", 1, input.coefficientFill, errmes);
    if (!errmes.failed() && input.levelsCopy) input.levelsCopy(coefficient, errmes);
    if (errmes.failed()) return traced(errmes);
    if (!input.levelsCopy || s.pass.coefficients.zvinc4.rcmem.size() < n)
        return fault::refused(kName, "E-Values of coeff not available", errmes, fault::internal);
    L.resize(static_cast<std::size_t>(n));
    for (int32_t k = 1; k <= n; ++k) L[static_cast<std::size_t>(k - 1)] = s.pass.coefficients.zvinc4.rcmem(k);
    return true;
}

// Refuses a final_level or change value V on a percentage-change component whose levels value is 0.
bool zeroLevelRefused(const ShockStatement& s, int32_t cmp, float V, Status& errmes)
{
    bool found = false;
    int32_t i = 0;
    gicfd(s.layout.zvinc1.cvcnam(s.v), s.model.zvinc1.NUMVC, s.model.zvinc1.vcnam, 1, s.model.zvinc1.NUMVC, found, i,
          errmes);
    std::string component = componentText(s.model, s.layout, s.v, cmp, errmes);
    if (errmes.failed()) return traced(errmes);
    const bool coefficient = found && s.model.zvinc1.vclev(i) >= 1 && s.model.zvinc1.vclev(i) <= s.model.zvinc1.NUMCS;
    if (coefficient) {
        const std::size_t open = component.find('(');
        component = s.model.zvinc1.csnam(s.model.zvinc1.vclev(i)).trimmedStr() +
                    (open == std::string::npos ? "" : component.substr(open));
        say(errmes, "\\n \\%\\% Coefficient \"%t\" corresponding to linear variable \"%t\".", "\\x",
            s.model.zvinc1.csnam(s.model.zvinc1.vclev(i)), s.layout.zvinc1.cvcnam(s.v));
    } else {
        say(errmes, "\\n \\%\\% The levels value of linear variable \"%t\" comes from its declaration.", "\\x",
            s.layout.zvinc1.cvcnam(s.v));
    }
    say(errmes, "\\n  Original levels value of %t is zero.", "\\x", TextView(component));
    const bool level = s.kind == 'l';
    say(errmes, "  Cannot %t %r via a %t.", "\\x", level ? TextView("move to levels value") : TextView("change value by"),
        "percentage-change shock", 0, 0, V);
    return refused(level ? TextView("E-LEVEL not possible via %-change shock")
                         : TextView("E-CHANGE not possible via %-change shock"),
                   errmes);
}

// The rate% rule: L the power of an ad valorem rate, V the percentage change of the rate.
bool rateShock(double L, double V, float& S, Status& errmes)
{
    if (L <= 0) {
        say(errmes, "\\n \\%\\% %t value in this Rate\\% shock is zero or negative.", "\\x", "A pre-simulation");
        say(errmes, "\\n  This is not allowed. [Pre-sim value is %r.]", "\\x", " ", " ", 0, 0, static_cast<float>(L));
        return refused("E-Pre-sim value must be positive for Rate%", errmes);
    }
    const double R0 = (L - 1) * 100;
    const double R1 = (V / 100 + 1) * R0;
    if (!(R1 > -100)) {
        say(errmes, "\\n \\%\\% %t rate in this Rate\\% shock is negative", "\\x", "A post-simulation");
        say(errmes, "\\n  and larger than 100. This is not allowed.");
        say(errmes, "\\n  [Pre-sim power is %r, Post-sim ad valorem rate %t %r.]", "\\x", "would be", " ", 0, 0,
            static_cast<float>(L), static_cast<float>(R1));
        return refused("E-Post-sim rate out of range in Rate% case", errmes);
    }
    const double P1 = R1 / 100 + 1;
    S = static_cast<float>((P1 - L) * 100 / L);
    return true;
}

// final_level, change, percent_change and rate% values turned into shocks.
bool levelsShocks(ShockStatement& s, const ShockInput& input, Status& errmes)
{
    const char type = s.model.zvinc1.cvctp(s.v)[0];
    if (s.rate && type == 'c') {
        say(errmes, "\\n \\%\\% Change variables such as \"%t\" are not allowed in", "\\x",
            s.layout.zvinc1.cvcnam(s.v));
        say(errmes, "\\n    Rate\\% shock statements.");
        return refused("E-Change variables not allowed with Rate%", errmes);
    }
    if (type != 'c' && type != 'p')
        return fault::refused(kName, TextView("E-Unexpected CVCTP: " + std::string(1, type)), errmes, fault::internal);
    std::vector<double> L;
    // The percentage change of a percentage-change variable is its shock: no level is read.
    const bool values = s.rate || type == 'c' || s.kind != 'p';
    if (!levelsValues(s, input, values, L, errmes)) return false;
    for (std::size_t k = 0; k < s.chosen.size(); ++k) {
        const int32_t cmp = s.chosen[k];
        const double level = values ? L[static_cast<std::size_t>(cmp - 1)] : 0.0;
        const double V = s.values[k];
        float& S = s.values[k];
        if (s.rate) {
            if (!rateShock(level, V, S, errmes)) return false;
        } else if (type == 'c') {
            S = static_cast<float>(s.kind == 'l' ? V - level : s.kind == 'c' ? V : V * level / 100);
        } else if (s.kind == 'p') {
            S = static_cast<float>(V);
        } else if (level == 0) {
            if (V != 0) return zeroLevelRefused(s, cmp, static_cast<float>(V), errmes);
            S = 0.0f;
        } else {
            S = static_cast<float>(s.kind == 'l' ? (V - level) * 100 / level : 100 * V / level);
        }
    }
    say(errmes, type == 'c' ? TextView("Shock values (changes):") : TextView("Shock values (percent changes):"));
    echo(s.values, false, input, errmes);
    if (errmes.failed()) return traced(errmes);
    return true;
}

}  // namespace

void markShockWord(const ShockStatement& s, int32_t next, TextView word, Status& errmes)
{
    if (!errmes.failed()) cmsep("sm", s.cm, s.statement, wordPosition(s.cm, s.statement, next, word), errmes);
}

bool shockValues(ShockStatement& s, int32_t next, const ShockInput& input, ShockFile& file, Status& errmes)
{
    FText<512> word;
    int32_t after = 0;
    cmgnwc(word, s.statement, next, after, 0, s.cm, errmes);
    if (errmes.failed()) return traced(errmes);
    const bool uniform = !s.select && isWord(word, "uniform");
    const bool rate = !s.select && isWord(word, "rate%");
    if (uniform || rate) {
        if (!uniformValue(s, after, rate, errmes)) return false;
    } else {
        if (!orderAccepted(s, after, word, errmes)) return false;
        std::vector<float> read;
        const bool fromFile = isWord(word, "file");
        if (!(fromFile ? fileValues(s, after, input, file, read, errmes) : listedValues(s, next, read, errmes)))
            return false;
        if (s.select) {
            s.values.clear();
            for (int32_t cmp : s.chosen) s.values.push_back(read[static_cast<std::size_t>(cmp - 1)]);
        } else {
            s.values = read;
        }
    }
    const bool levels = s.rate || s.kind == 'l' || s.kind == 'c' || s.kind == 'p';
    if (s.rate) {
        say(errmes, "Rate\\% values:");
    } else if (levels) {
        say(errmes, s.kind == 'l' ? TextView("Final Level values:")
                    : s.kind == 'c' ? TextView("Change values:")
                                    : TextView("Percent_change values:"));
    }
    echo(s.values, true, input, errmes);
    if (errmes.failed()) return traced(errmes);
    return !levels || levelsShocks(s, input, errmes);
}
