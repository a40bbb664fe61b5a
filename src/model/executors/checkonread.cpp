// Check-on-read: the labelling stored with a real array on a Header Array file ("RE") is
// compared with what the model expects: the number of arguments, the set at each argument,
// element arguments, the element names of each set and the coefficient name. The four
// check-on-read letters say which differences are fatal ('f'), warnings ('w') or not
// checked ('n'), and whether the comparison is exact ('y') or relaxed (set arguments of
// more than one element only). A value read that is not a number or is infinite is
// refused. Reads the sets as formed and their element names (the layout it is handed).
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "harray/finite.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"

namespace {

// Set, element and coefficient names all go through this one comparison, so a difference of case
// alone is never a disagreement.
bool sameName(TextView a, TextView b) { return sameTextIgnoringCase(a, b); }

// A set number outside 1..NUMST, or beyond the size table, gives 0. Callers rely on that: a size
// of 0 drops the argument from the relaxed lists and leaves no element names to compare.
int32_t setSize(const Zvinc5Layout& sets, int32_t set)
{
    return set >= 1 && set <= sets.NUMST && set <= sets.ssz.size() ? sets.ssz(set) : 0;
}

// Only a status starting with 'k' counts as known. The set number is checked first, so callers may
// pass one that is out of range and get false.
bool namesKnown(const Zvinc5Layout& sets, int32_t set)
{
    return set >= 1 && set <= sets.NUMST && set <= sets.stelst.count() && sets.stelst(set)[0] == 'k';
}

// Element j of a model set, or blanks when the tables do not hold it.
std::string modelElement(const ModelLayout& layout, int32_t set, int32_t j)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    if (!namesKnown(sets, set) || j < 1 || j > setSize(sets, set)) return "";
    // Names of all sets lie end to end in stel, and elad gives the place of a set's first one:
    // with elad 41, element 3 is at 43. The sum is made in 64 bits so that it cannot overflow
    // before the range check below.
    const int64_t place = static_cast<int64_t>(sets.elad(set)) + j - 1;
    if (place < 1 || place > layout.zvinc3.stel.count()) return "";
    return layout.zvinc3.stel(static_cast<int32_t>(place)).trimmedStr();
}

std::string modelSetName(const Zvinc5Layout& sets, int32_t set)
{
    return set >= 1 && set <= sets.NUMST ? sets.stnm(set).trimmedStr() : "";
}

// One argument the model expects. In the relaxed comparison only set arguments of more than one
// element get this far, so `element` is then 0 throughout.
struct ModelArgument {
    int32_t position;  // argument number
    int32_t set;
    int32_t element;   // 0 for a set argument
};

struct FileArgument {
    // The argument's number on the file, which finds its labels and extent. It can differ from the
    // place in the list, because the relaxed list leaves arguments out.
    int32_t position;
    std::string set;
    bool isElement;
    bool namesStored;   // 'k': the set's element names are on the file
};

// A disagreement: its kind and, written only when it is fatal, its message.
struct Disagreement {
    // The kind also goes into the closing line of a fatal error and into the warning. "Element"
    // serves two cases: a nonzero i2 marks the one found within a set's names, for which yqcse
    // adds a line naming the set in s3.
    std::string kind;
    std::string template1, template2;
    std::string s1, s2, s3;
    int32_t i1 = 0, i2 = 0;
};

// Holds references and views, no copies: the layout, the labels and both argument lists must
// outlive it, as the locals of yqcse do.
class Checker {
public:
    Checker(const ModelLayout& layout, TextView letters, const CheckedLabels& file, TextView expectedName,
            const std::vector<ModelArgument>& model, const std::vector<FileArgument>& onFile)
        : layout_(layout), letters_(letters), file_(file), expectedName_(expectedName), model_(model), onFile_(onFile) {}

    // The first disagreement that counts in the pass (1: fatal letters only, 2: any letter but 'n').
    bool find(int pass, Disagreement& d) const
    {
        // The letters stand in the order sets, elements, coefficient name, exactness.
        const bool exact = letters_[3] == 'y';
        const auto counts = [pass](char letter) { return pass == 1 ? letter == 'f' : letter != 'n'; };
        const char sets = letters_[0], elements = letters_[1], name = letters_[2];
        // The lists may still differ in length here, when the number of arguments is not a
        // difference that counts, so the pairwise checks stop at the shorter one.
        const std::size_t common = std::min(model_.size(), onFile_.size());
        // Exact comparison wants equal numbers, the relaxed one only refuses too few on the file:
        // with 3 on file and 2 expected, exact disagrees and relaxed goes on. Without namesFlag
        // only the coefficient name is compared.
        if (file_.labels.namesFlag && counts(sets) && (exact ? onFile_.size() != model_.size() : onFile_.size() < model_.size())) {
            d = {"Number of arguments", "\\n\\%\\% Number of arguments on file is %i, expected %i.", "\\x", "", "", "",
                 static_cast<int32_t>(onFile_.size()), static_cast<int32_t>(model_.size())};
            return true;
        }
        // All arguments are checked for set and kind before any element names, so a wrong set at
        // argument 3 is reported ahead of a wrong element name in argument 1.
        if (file_.labels.namesFlag && (sets != 'n' || elements != 'n')) {
            for (std::size_t k = 0; k < common; ++k) {
                if (argumentDisagrees(pass, exact, k, d)) return true;
            }
        }
        if (file_.labels.namesFlag && elements != 'n' && counts(elements)) {
            for (std::size_t k = 0; k < common; ++k) {
                if (elementNameDisagrees(k, d)) return true;
            }
        }
        if (counts(name) && !sameName(file_.labels.name, expectedName_)) {
            d = {"Coefficient", "\\n\\%\\% Coefficient name on file is '%t' but", " expected '%t'.",
                 file_.labels.name.trimmedStr(), TextView(expectedName_).trimmedStr(), "", 0, 0};
            return true;
        }
        return false;
    }

private:
    // Compares one pair of arguments in the order set name, kind (set or element), then the
    // element itself. Each step takes for granted that the earlier ones agreed.
    bool argumentDisagrees(int pass, bool exact, std::size_t k, Disagreement& d) const
    {
        const char sets = letters_[0], elements = letters_[1];
        const auto counts = [pass](char letter) { return pass == 1 ? letter == 'f' : letter != 'n'; };
        const ModelArgument& m = model_[k];
        const FileArgument& f = onFile_[k];
        const int32_t position = static_cast<int32_t>(k + 1);
        if (!sameName(f.set, modelSetName(layout_.zvinc5, m.set))) {
            // A different set ends the comparison of this pair even when the sets letter does not
            // count, since elements of two different sets have nothing to be compared by.
            if (!counts(sets)) return false;
            d = {"Set", "\\n\\%\\% Set at argument %i on file is '%t' but", " expected '%t'.", f.set,
                 modelSetName(layout_.zvinc5, m.set), "", position, 0};
            return true;
        }
        // A set in place of an element concerns both letters, so either one makes it fatal. In
        // pass 2 it counts without a test, because find calls this only when at least one of the
        // two is not 'n'.
        const bool kindCounts = pass == 1 ? (sets == 'f' || elements == 'f') : true;
        const bool modelElementArg = m.element >= 1;
        // The two kind checks need the exact comparison, as element arguments never enter the
        // relaxed lists. They also need known names, without which the expected element could not
        // be named.
        if (exact && modelElementArg && !f.isElement && namesKnown(layout_.zvinc5, m.set)) {
            if (!kindCounts) return false;
            d = {"Set/Element", "\\n\\%\\% Found set '%t' at argument %i on file but", "\\n  expected element '%t'.", f.set,
                 modelElement(layout_, m.set, m.element), "", position, 0};
            return true;
        }
        if (exact && !modelElementArg && f.isElement && namesKnown(layout_.zvinc5, m.set)) {
            if (!kindCounts) return false;
            d = {"Set/Element", "\\n\\%\\% Found element '%t' at argument %i on file but", "\\n  expected set '%t'.",
                 fileElement(f.position), modelSetName(layout_.zvinc5, m.set), "", position, 0};
            return true;
        }
        if (modelElementArg && f.isElement && namesKnown(layout_.zvinc5, m.set) && counts(elements) &&
            !sameName(fileElement(f.position), modelElement(layout_, m.set, m.element))) {
            d = {"Element", "\\n\\%\\% Element at argument %i on file is '%t' but", "\\n  expected '%t'.",
                 fileElement(f.position), modelElement(layout_, m.set, m.element), "", position, 0};
            return true;
        }
        return false;
    }

    // The set's element names are compared as far as both the model and the file hold them.
    bool elementNameDisagrees(std::size_t k, Disagreement& d) const
    {
        const ModelArgument& m = model_[k];
        const FileArgument& f = onFile_[k];
        // Element arguments were dealt with by argumentDisagrees; here both sides must be whole
        // sets with their names held.
        if (m.element >= 1 || f.isElement || !f.namesStored || !namesKnown(layout_.zvinc5, m.set)) return false;
        // Sets of different names are passed over, because find comes here even when the set
        // disagreement did not count in this pass.
        if (!sameName(f.set, modelSetName(layout_.zvinc5, m.set))) return false;
        const int32_t start = file_.labels.elementStart(f.position);
        // The extent may promise more names than the label store holds. With start 11, extent 5
        // and 13 names stored, 3 are left; a model set of 4 elements is then compared on its first
        // 3. A count of zero or less skips the loop.
        const int32_t stored = std::min<int32_t>(file_.extents[static_cast<std::size_t>(f.position - 1)],
                                                 file_.elements.count() - start + 1);
        const int32_t n = std::min(setSize(layout_.zvinc5, m.set), stored);
        for (int32_t j = 1; j <= n; ++j) {
            const std::string onFile = file_.elements(start + j - 1).trimmedStr();
            const std::string expected = modelElement(layout_, m.set, j);
            if (sameName(onFile, expected)) continue;
            d = {"Element", "\\n\\%\\% Element number %i in set at argument %i on file", "\\n  is '%t' but expected '%t'.",
                 onFile, expected, modelSetName(layout_.zvinc5, m.set), j, static_cast<int32_t>(k + 1)};
            return true;
        }
        return false;
    }

    // Gives the first name stored for the argument, which for an element argument is the element
    // itself; blank when the place lies outside the store.
    std::string fileElement(int32_t position) const
    {
        const int32_t place = file_.labels.elementStart(position);
        return place >= 1 && place <= file_.elements.count() ? file_.elements(place).trimmedStr() : "";
    }

    const ModelLayout& layout_;
    TextView letters_;
    const CheckedLabels& file_;
    TextView expectedName_;
    const std::vector<ModelArgument>& model_;
    const std::vector<FileArgument>& onFile_;
};

// The file's arguments in order; false after a fatal unexpected set of the relaxed list.
bool fileArguments(const Zvinc5Layout& sets, TextView letters, const CheckedLabels& file, bool exact,
                   std::vector<FileArgument>& list, Status& errmes)
{
    const Labels7& l = file.labels;
    for (int32_t i = 1; i <= l.acdim; ++i) {
        const char status = l.statusLetters(i)[0];
        // Either sign makes it an element argument: the status letter 'e' or a stored position of
        // 1 or more.
        FileArgument f{i, l.setNames(i).trimmedStr(), status == 'e' || l.positions(i) >= 1, status == 'k'};
        if (!exact) {
            if (f.isElement) continue;
            int32_t place = 0;
            // Looks the file's set up by name among the model's sets; the first match wins and 0
            // means none.
            for (int32_t s = 1; s <= sets.NUMST && place == 0; ++s) {
                if (sameName(sets.stnm(s), l.setNames(i))) place = s;
            }
            if (place == 0) {
                // With a fatal sets letter the message is written here and yqcse adds the closing
                // lines. With any other letter the argument is left out, which can still show up
                // as too few arguments on the file.
                if (letters[0] == 'f') {
                    zkto1("\\n \\%\\% Unexpected set '%t' on the file.", l.setNames(i), 0, errmes);
                    return false;
                }
                continue;
            }
            // Measured by the model's size of the set, not the file's extent, so that this list is
            // thinned by the same rule as the model's list in yqcse.
            if (setSize(sets, place) <= 1) continue;
        }
        list.push_back(f);
    }
    return true;
}

// Writes the closing lines and only then sets the fatal status. If a write fails, the status of
// that failure stands instead.
void fatal(TextView kind, TextView header, Status& errmes)
{
    zkto2("(%t information mismatch reading", " from header '%t')", kind, header, 0, 0, errmes);
    if (!errmes.failed()) zkto(" To turn off check-on-read, see ZKD-3 section 4.4.", errmes);
    if (failed("YQCSE", errmes)) return;
    fault::fail("YQCSE", "E:Check-on-read fatal error", errmes, fault::plain);
}

}  // namespace

bool checkedLabelsPresent(const CheckedLabels& file)
{
    return file.labels.acdim > 0 || file.labels.namesFlag || !isBlank(file.labels.name);
}

// Compares the labels in two passes and reports at most one disagreement. `agree` turns false for
// a warning as well as for a fatal error; what tells them apart is `errmes`. A file without any
// labels, or the letters "nnnn", leaves `agree` true.
void yqcse(const ModelLayout& layout, TextView letters, TextView header, TextView expectedName, int32_t NARG,
           VecView<int32_t> argSets, VecView<int32_t> argElements, const CheckedLabels& file, bool& agree,
           Status& errmes)
{
    agree = true;
    if (!checkedLabelsPresent(file) || sameText(letters, "nnnn")) return;
    const bool exact = letters[3] == 'y';
    std::vector<ModelArgument> model;
    // Arrays have at most seven arguments, so a larger NARG is cut off at 7.
    for (int32_t k = 1; k <= std::min(NARG, 7); ++k) {
        const ModelArgument m{k, argSets(k), argElements(k)};
        if (exact || (m.element == 0 && setSize(layout.zvinc5, m.set) > 1)) model.push_back(m);
    }
    std::vector<FileArgument> onFile;
    if (!fileArguments(layout.zvinc5, letters, file, exact, onFile, errmes)) {
        agree = false;
        if (failed("YQCSE", errmes)) return;
        return fatal("Set", header, errmes);
    }
    const Checker checker(layout, letters, file, expectedName, model, onFile);
    Disagreement d;
    // The fatal pass runs over everything first, so a fatal difference in the coefficient name is
    // not hidden by a mere warning about the first argument.
    if (checker.find(1, d)) {
        agree = false;
        zktog("t", 0, TextView(d.template1), TextView(d.template2), "\\x", TextView(d.s1), TextView(d.s2),
              TextView(d.s3), d.i1, d.i2, 0.0f, 0.0f, errmes);
        if (!errmes.failed() && d.kind == "Element" && d.i2 != 0 && !d.s3.empty())
            zkto1("(Set is '%t'.)", TextView(d.s3), 0, errmes);
        if (failed("YQCSE", errmes)) return;
        return fatal(TextView(d.kind), header, errmes);
    }
    if (checker.find(2, d)) {
        agree = false;
        // A warning names only the kind of disagreement; the detailed texts in `d` are written for
        // fatal ones alone.
        zkto2("(\\%\\%WARNING. %t info mismatch reading", " from header '%t')", TextView(d.kind), header, 0, 0, errmes);
        if (failed("YQCSE", errmes)) return;
        errmes = "W-Check-on-read warning (see ZKD-3, section 4.4)";
        int32_t one = 1;
        zkwrn("in", one);
    }
}

void yqgr7c(const ModelLayout& layout, int32_t unit, TextView header, ArrayView<float, 7> target,
            const Dims7& declared, const Dims7& start, const Dims7& expected, bool echo, TextRef longName,
            TextView letters, TextView expectedName, int32_t NARG, VecView<int32_t> argSets,
            VecView<int32_t> argElements, Status& errmes)
{
    const bool check = !sameText(letters, "nnnn");
    CheckedLabels file;
    // The block's sizes are fixed by the caller here, so they are known before the read; they
    // later bound the element names compared for each set.
    file.extents = expected;
    fgr7ce(unit, header, target, declared, start, expected, echo, longName, check, file.labels, kMMRDEL,
           "MMRDEL declared in YQSCRS", file.elements, errmes);
    if (failed("YQGR7C", errmes)) return;
    // Comes before the return for unchecked reads, so values that are not finite are refused even
    // with the letters "nnnn".
    if (!blockFinite(target, declared, start, expected)) return refuseNonFinite(unit, header, "YQGR7C", errmes);
    if (!check) return;
    bool agree = true;
    yqcse(layout, letters, header, expectedName, NARG, argSets, argElements, file, agree, errmes);
    if (errmes.failed()) peret("YQGR7C");
}

void yqgtrv(const ModelLayout& layout, int32_t unit, TextView header, VecView<float> vector, int32_t n,
            TextView sizeName, int32_t p, Dims7& extents, TextRef longName, TextView letters, TextView expectedName,
            int32_t NARG, VecView<int32_t> argSets, VecView<int32_t> argElements, Status& errmes)
{
    const bool check = !sameText(letters, "nnnn");
    CheckedLabels file;
    grvade(unit, header, vector, n, sizeName, p, extents, 7, longName, check, file.labels, kMMRDEL,
           "MMRDEL declared in YQSCRS", file.elements, false, errmes);
    if (failed("YQGTRV", errmes)) return;
    // The array starts at element p of the vector, counted from 1: p = 101 skips 100 values. It
    // fills its own extents, so the block tested is the whole array, starting at 1 in each
    // dimension.
    if (!blockFinite(array7(vector.data() + (p - 1), extents), extents, {1, 1, 1, 1, 1, 1, 1}, extents))
        return refuseNonFinite(unit, header, "YQGTRV", errmes);
    if (!check) return;
    // Set after the read, unlike in yqgr7c, because the sizes come from what grvade returned.
    file.extents = extents;
    bool agree = true;
    yqcse(layout, letters, header, expectedName, NARG, argSets, argElements, file, agree, errmes);
    // `agree` is not passed on: the caller learns the outcome from `errmes` alone, and a failure
    // gets this routine's name added to its trace.
    if (errmes.failed()) peret("YQGTRV");
}
