// Check-on-read of labels: the outcomes of the four letters (fatal, warning, unchecked;
// exact or relaxed), the order in which disagreements are found, and arrays without labels.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/readwrite_fixture.h"

namespace checkonread_test {

namespace {

// One argument of the array on the file: a set with its element names, or one element.
struct FileArg {
    std::string set;
    std::vector<std::string> names;  // the set's names, or the one element's name
    bool element = false;
};

class CheckOnRead : public ExecutorTest {
protected:
    // The labels of an array named `name` over `args`.
    CheckedLabels labelsOf(const std::string& name, const std::vector<FileArg>& args)
    {
        CheckedLabels file;
        Labels7& l = file.labels;
        l.name = TextView(name);
        l.namesFlag = true;
        l.acdim = static_cast<int32_t>(args.size());
        // The next free place in file.elements, counted from 1 and running on over the arguments.
        // A set of three names followed by an element argument gives elementStart 1 and 4.
        int32_t next = 1;
        for (int32_t i = 1; i <= l.acdim; ++i) {
            const FileArg& a = args[static_cast<std::size_t>(i - 1)];
            l.setNames(i) = TextView(a.set);
            // An element argument is marked "e" with position 1 and extent 1; a set is marked "k"
            // with position 0 and the number of its names as extent. The three must agree, as must
            // the single entry in names for an element.
            l.statusLetters(i) = a.element ? "e" : "k";
            l.positions(i) = a.element ? 1 : 0;
            l.elementStart(i) = next;
            file.extents[static_cast<std::size_t>(i - 1)] = a.element ? 1 : static_cast<int32_t>(a.names.size());
            for (const std::string& n : a.names) file.elements(next++) = TextView(n);
        }
        return file;
    }
    // The set name and element names come from the model's own tables, so an unchanged argument
    // agrees with what the check expects, and a test alters just the part whose mismatch it wants.
    FileArg setArg(int32_t set) const
    {
        FileArg a{modelTables.pass.layout.zvinc5.stnm(set).trimmedStr(), {}, false};
        for (int32_t j = 1; j <= modelTables.pass.layout.zvinc5.ssz(set); ++j) a.names.push_back(elementName(set, j));
        return a;
    }
    // Checks the labels against coefficient "C437" over `sets` with elements `elements`;
    // returns the status, the output and whether they agreed.
    struct Outcome {
        std::string status, said;
        bool agree;
        int32_t warnings;
    };
    Outcome check(const std::string& letters, const CheckedLabels& file, std::vector<int32_t> sets,
                  std::vector<int32_t> elements)
    {
        // Both lists are filled up to the seven places that the views below cover. The argument
        // count passed on is the number of nonzero sets, so {4, 6} gives 2. An entry of 0 in
        // elements means the whole set; 3 means its third element.
        sets.resize(7, 0);
        elements.resize(7, 0);
        Status s;
        bool agree = true;
        int32_t before = 0;
        // The warning count runs on across calls, so it is read before and after, and the
        // difference is what this check added.
        zkwrn("hm", before);
        // The capture keeps the output of earlier checks in the same test; the search starts
        // behind it so that a text from a previous case cannot match.
        const std::size_t start = terminal.text().size();
        yqcse(modelTables.pass.layout, TextView(letters), "C437", "C437", static_cast<int32_t>(std::count_if(sets.begin(), sets.end(), [](int32_t v) { return v != 0; })),
              vecView(sets.data(), 7), vecView(elements.data(), 7), file, agree, s);
        int32_t after = 0;
        zkwrn("hm", after);
        std::string said;
        // Newlines become blanks and runs of blanks shrink to one, so an expected sentence is
        // found even where the output breaks it over lines.
        for (char c : terminal.text().substr(start)) {
            const char d = c == '\n' ? ' ' : c;
            if (!(d == ' ' && !said.empty() && said.back() == ' ')) said += d;
        }
        return {s.trimmedStr(), said, agree, after - before};
    }
};

TEST_F(CheckOnRead, GivesTheOutcomeTheLettersAskFor)
{
    // Three variants, each wrong in one respect: otherSet has the right elements under another set
    // name, renamed has the right set name with elements 3 and 5 changed, and lowerCase differs in
    // letter case alone.
    FileArg otherSet = setArg(6);
    otherSet.set = "OTHER";
    FileArg renamed = setArg(6);
    renamed.names[2] = "renamed";
    renamed.names[4] = "renamed2";
    FileArg lowerCase = setArg(4);
    lowerCase.set = "set4";
    lowerCase.names[0] = "S4E1";
    struct Case {
        const char* what;
        // The first three letters govern set information, element names and the coefficient name,
        // with f for fatal, w for warning and n for unchecked. The fourth asks for the exact
        // comparison with y and the relaxed one with n. The number of arguments falls under the
        // first letter.
        std::string letters;
        std::string name;
        std::vector<FileArg> args;
        std::string status;
        std::vector<std::string> said;  // texts the output holds
        std::string notSaid;
    };
    const std::string fatal = "E:Check-on-read fatal error";
    const std::string warning = "W-Check-on-read warning (see ZKD-3, section 4.4)";
    // In the wfny row the set name at argument 1 is worth a warning, but the check goes on and the
    // element difference at argument 2 makes the result fatal. With NOSUCH on the file, the
    // relaxed comparison stops at it under f, but under w passes over it without a warning and
    // matches the remaining arguments.
    const Case cases[] = {
        {"nothing checked", "nnnn", "X", {setArg(4), otherSet}, "", {}, "mismatch"},
        {"set warning", "wnny", "C437", {setArg(4), otherSet}, warning,
         {"(%%WARNING. Set info mismatch reading from header 'C437')"}, "Set at argument"},
        {"set fatal", "fnny", "C437", {setArg(4), otherSet}, fatal,
         {"%% Set at argument 2 on file is 'OTHER' but expected 'SET6'.", "(Set information mismatch reading from header 'C437')",
          "To turn off check-on-read, see ZKD-3 section 4.4."}, ""},
        {"a fatal difference found after a warning one", "wfny", "C437", {otherSet, renamed}, fatal,
         {"Element information mismatch"}, ""},
        {"only the first element difference", "nfnn", "C437", {setArg(4), renamed}, fatal,
         {"%% Element number 3 in set at argument 2 on file is 'renamed' but expected 's6e3'.", "(Set is 'SET6'.)"},
         "renamed2"},
        {"letter case ignored", "fffy", "c437", {lowerCase, setArg(6)}, "", {}, "mismatch"},
        {"coefficient name", "nnfn", "C999", {setArg(4), setArg(6)}, fatal,
         {"%% Coefficient name on file is 'C999' but expected 'C437'."}, ""},
        {"fewer arguments, exact", "fnny", "C437", {setArg(4)}, fatal, {"%% Number of arguments on file is 1, expected 2."}, ""},
        {"fewer arguments, relaxed", "wnnn", "C437", {setArg(4)}, warning, {"Number of arguments info mismatch"}, ""},
        {"fewer arguments, sets unchecked", "nfny", "C437", {setArg(4)}, "", {}, "mismatch"},
        {"unexpected set, fatal", "fnnn", "C437", {setArg(4), {"NOSUCH", {"a"}, false}, setArg(6)}, fatal,
         {"%% Unexpected set 'NOSUCH' on the file.", "(Set information mismatch"}, ""},
        {"unexpected set, warning: left out", "wnnn", "C437", {setArg(4), {"NOSUCH", {"a"}, false}, setArg(6)}, "", {},
         "mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = check(c.letters, labelsOf(c.name, c.args), {4, 6}, {0, 0});
        EXPECT_EQ(o.status, c.status) << o.said;
        // A warning counts as disagreement too: agree is false for it just as for a fatal error.
        EXPECT_EQ(o.agree, c.status.empty());
        // A fatal result adds nothing to the warning count, even in the row where a warning
        // difference comes first.
        EXPECT_EQ(o.warnings, c.status == warning ? 1 : 0);
        for (const std::string& text : c.said) EXPECT_NE(o.said.find(text), std::string::npos) << text << "\n" << o.said;
        if (!c.notSaid.empty()) {
            EXPECT_EQ(o.said.find(c.notSaid), std::string::npos) << o.said;
        }
    }
}

TEST_F(CheckOnRead, RelaxedComparisonLeavesOutSetsOfOneElementAndElementArguments)
{
    // C(i, j) over SET1 (one element) and SET5 agrees with a file array over SET5 alone.
    const CheckedLabels file = labelsOf("C437", {setArg(5)});
    // SET1 has one element, so the relaxed comparison drops it and compares SET5 with SET5. The
    // exact one keeps it and finds one argument against two.
    EXPECT_EQ(check("ffnn", file, {1, 5}, {0, 0}).status, "");
    const Outcome exact = check("ffny", file, {1, 5}, {0, 0});
    EXPECT_EQ(exact.status, "E:Check-on-read fatal error");
    EXPECT_NE(exact.said.find("Number of arguments on file is 1, expected 2."), std::string::npos);

    // An element argument of the model against a set on the file, and the other way round.
    const Outcome setForElement = check("ffny", labelsOf("C437", {setArg(4), setArg(6)}), {4, 6}, {0, 3});
    EXPECT_NE(setForElement.said.find("%% Found set 'SET6' at argument 2 on file but expected element 's6e3'."),
              std::string::npos)
        << setForElement.said;
    // The reverse case: the file argument is marked as an element and carries its single name, and
    // the model asks for the whole of set 6.
    const Outcome elementForSet = check("ffny", labelsOf("C437", {setArg(4), {"SET6", {"s6e3"}, true}}), {4, 6}, {0, 0});
    EXPECT_NE(elementForSet.said.find("%% Found element 's6e3' at argument 2 on file but expected set 'SET6'."),
              std::string::npos)
        << elementForSet.said;
    // Element arguments that agree, and one that does not.
    EXPECT_EQ(check("ffny", labelsOf("C437", {setArg(4), {"SET6", {"s6e3"}, true}}), {4, 6}, {0, 3}).status, "");
    const Outcome otherElement = check("ffny", labelsOf("C437", {setArg(4), {"SET6", {"s6e4"}, true}}), {4, 6}, {0, 3});
    EXPECT_NE(otherElement.said.find("%% Element at argument 2 on file is 's6e4' but expected 's6e3'."), std::string::npos)
        << otherElement.said;
}

TEST_F(CheckOnRead, ArraysWithoutLabelsAreNeverChecked)
{
    CheckedLabels unlabelled;
    // A default CheckedLabels has no labels filled in, so there is nothing to compare and even the
    // fatal letters give agreement.
    EXPECT_EQ(check("ffff", unlabelled, {4, 6}, {0, 0}).status, "");
    EXPECT_FALSE(checkedLabelsPresent(unlabelled));

    // An "RL" array read with every check fatal and another name expected.
    Status s;
    const int32_t unit = newFile("plain.har");
    const Dims7 extents{7, 34, 1, 1, 1, 1, 1};
    Array<float, 7> a;
    a.allocate({7, 34, 1, 1, 1, 1, 1}, 2.5f);
    // The array is written without passing any set or element names, so the reading call below has
    // no labels to hold against "OTHER".
    put7r(unit, "PLAI", a, extents, {1, 1, 1, 1, 1, 1, 1}, extents, "plain", 8000, false, s);
    Array<float, 7> back;
    back.allocate({7, 34, 1, 1, 1, 1, 1});
    FText<70> longName;
    std::vector<int32_t> sets = {4, 6, 0, 0, 0, 0, 0}, elements(7, 0);
    yqgr7c(modelTables.pass.layout, unit, "PLAI", back, extents, {1, 1, 1, 1, 1, 1, 1}, extents, false, longName, "ffff", "OTHER", 2,
           vecView(sets.data(), 7), vecView(elements.data(), 7), s);
    EXPECT_FALSE(s.failed()) << s.str();
    // The array has 7 x 34 = 238 values, so this is the last one; it shows that the read ran to
    // the end.
    EXPECT_EQ(back.flat(238), 2.5f);
}

}  // namespace

}  // namespace checkonread_test
