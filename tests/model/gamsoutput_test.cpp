// Sets and arrays written as GAMS statements, compared with the expected file text.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "support/support.h"
#include "support/terminal_capture.h"

namespace gamsoutput_test {

namespace {

// Sets 1 COM (2 elements), 2 REG (3), 3 EMPTY (0), 4 UNK (elements not known).
struct GamsFixture {
    // Files are written into this directory through the open unit. A test makes its yqwrig, yqwseg
    // or yqwse calls first and reads the result last with text(), which closes the unit.
    testing_support::TempDir dir;
    int32_t unit = 0;
    TextArray stnm{12, 4}, stelst{1, 4}, stel{12, 5};
    // ssz holds the set sizes and elad the place of each set's first name in stel: COM has names 1
    // and 2, REG 3 to 5. EMPTY points one past the five names because it has none.
    std::vector<int32_t> ssz{2, 3, 0, 2}, elad{1, 3, 6, 1};
    // One letter per set: 'n' while its SET statement is still to be written, 'w' once it is. It
    // carries over from one array() call to the next, which is how a set gets written once.
    FText<4> SETDN{"nnnn"};

    GamsFixture()
    {
        // The run flags are global, so settings left by an earlier test would otherwise carry over
        // into this one.
        zkrun.reset();
        zkruni.reset();
        const char* names[] = {"COM", "REG", "EMPTY", "UNK"};
        const char* elements[] = {"food", "mfg", "north", "south", "west"};
        for (int k = 1; k <= 4; ++k) {
            stnm(k) = std::string(names[k - 1]);
            // 'k' marks a set whose elements are known, 'u' one whose elements are not; the
            // writers refuse the latter.
            stelst(k) = std::string(k == 4 ? "u" : "k");
        }
        for (int k = 1; k <= 5; ++k) stel(k) = std::string(elements[k - 1]);
        Status s;
        zkunit("new", unit, s);
        unitio::OpenOptions o;
        o.disposition = unitio::Disposition::New;
        EXPECT_EQ(unitio::open(unit, dir.file("out.gms"), o), unitio::kOk);
    }
    // Closes the unit before reading, so nothing can be written through the fixture afterwards.
    std::string text()
    {
        unitio::close(unit, true);
        // An empty line is written as one blank.
        std::string text = testing_support::readText(dir.file("out.gms")), out;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = text.substr(start, end - start);
            out += (line == " " ? "" : line) + "\n";
        }
        // Whatever follows the last newline is kept as it is, so a missing final newline would
        // show in the comparison.
        return out + text.substr(start);
    }
    // Writes one array through yqwrig and returns its status. Type "r" takes the given values, "i"
    // the fixed integers 3, 0, -4, so a test of integers may pass no values. Both are padded to
    // 16, more than the 2 x 3 = 6 of the largest array here.
    Status array(const std::vector<float>& values, std::array<int32_t, 7> sets, int32_t narg, const char* name,
                 const char* label, bool setStatements = true, const char* type = "r")
    {
        std::vector<float> v = values;
        v.resize(16, 0.0f);
        std::vector<int32_t> ints{3, 0, -4, 0, 0, 0};
        ints.resize(16, 0);
        // A set number outside the table (one the routine must refuse) gets extent 1.
        std::array<int64_t, 7> ext{1, 1, 1, 1, 1, 1, 1};
        for (int k = 0; k < narg; ++k) {
            const int32_t set = sets[static_cast<std::size_t>(k)];
            if (set >= 1 && set <= static_cast<int32_t>(ssz.size())) ext[static_cast<std::size_t>(k)] = ssz[set - 1];
        }
        Status s;
        yqwrig(unit, std::string(type), narg, ArrayView<float, 7>(v.data(), ext), ArrayView<int32_t, 7>(ints.data(), ext),
               std::string(name), sets, {stnm, vecView(ssz.data(), 4), stelst, vecView(elad.data(), 4)}, stel, false,
               setStatements, SETDN.ref(), true, std::string(label), s);
        return s;
    }
};

// A new unformatted file "sets.har" on a fresh unit.
int32_t newHeaderArrayFile(const testing_support::TempDir& dir)
{
    Status s;
    int32_t unit = 0;
    zkunit("new", unit, s);
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    o.disposition = unitio::Disposition::New;
    EXPECT_EQ(unitio::open(unit, dir.file("sets.har"), o), unitio::kOk);
    return unit;
}

TEST(GamsOutput, ParametersCarryTheirSetsOnceAndOnlyNonzeroValues)
{
    GamsFixture f;
    // The first index runs fastest, so for COM by REG the 3rd value is food, south and the 6th
    // mfg, west. The name is cut to ten characters, TRADEFLOWS.
    EXPECT_FALSE(f.array({1.5f, 0.0f, -2.0e-5f, 0.0f, 0.0f, 123456.7f}, {1, 2, 0, 0, 0, 0, 0}, 2, "TRADEFLOWS12",
                         "Trade flows").failed());
    // With no nonzero value, the last element is still written with its zero, so the data list is
    // not empty. REG's statement is already out and is not repeated.
    EXPECT_FALSE(f.array({0.0f, 0.0f, 0.0f}, {2, 0, 0, 0, 0, 0, 0}, 1, "ZEROS", "").failed());
    // No arguments, so this becomes a SCALAR, whose value is written even though it is zero.
    EXPECT_FALSE(f.array({0.0f}, {}, 0, "SC", "A scalar").failed());
    // COM has two elements, so the integers 3 and 0 are used and the zero is dropped, leaving one
    // line for food.
    EXPECT_FALSE(f.array({}, {1, 0, 0, 0, 0, 0, 0}, 1, "INTS", "whole", false, "i").failed());
    EXPECT_EQ(f.SETDN.str(), "wwnn");
    // Twelve digits show the single-precision value itself: -2.0e-5f prints as
    // -0.199999994948E-04.
    EXPECT_EQ(f.text(),
              "\nSET COM /\nfood\nmfg\n\n/;\n"
              "\nSET REG /\nnorth\nsouth\nwest\n\n/;\n"
              "\nPARAMETER TRADEFLOWS( COM, REG) Trade flows /\n"
              "\"food\".\"north\"    0.150000000000E+01\n"
              "\"food\".\"south\"   -0.199999994948E-04\n"
              "\"mfg\".\"west\"    0.123456703125E+06\n"
              "\n/;\n"
              "\nPARAMETER ZEROS( REG)  /\n"
              "\"west\"    0.000000000000E+00\n"
              "\n/;\n"
              "\nSCALAR SC A scalar /\n"
              "   0.000000000000E+00\n"
              "\n/;\n"
              "\nPARAMETER INTS( COM) whole /\n"
              "\"food\"    0.300000000000E+01\n"
              "\n/;\n");
}

TEST(GamsOutput, AnEmptySetAndTheRefusals)
{
    GamsFixture f;
    Status s;
    // EMPTY is written directly by the set writer: a set of size 0 gives a statement with no names
    // and no error.
    yqwseg(f.unit, 3, {f.stnm, vecView(f.ssz.data(), 4), f.stelst, vecView(f.elad.data(), 4)}, f.stel, s);
    EXPECT_FALSE(s.failed());
    TerminalCapture terminal;
    // An unknown data type, set numbers 0 and 5 on either side of the table's 1 to 4, and UNK,
    // whose SET statement cannot be written.
    const struct {
        std::array<int32_t, 7> sets;
        const char* type;
        const char* status;
    } cases[] = {{{1, 0, 0, 0, 0, 0, 0}, "x", "E-Unexpected DATTP"},
                 {{0, 0, 0, 0, 0, 0, 0}, "r", "E-SETNO problem"},
                 {{5, 0, 0, 0, 0, 0, 0}, "r", "E-SETNO problem"},
                 {{4, 0, 0, 0, 0, 0, 0}, "r", "E-Unexpected STELST u"}};
    for (const auto& c : cases) EXPECT_EQ(f.array({1.0f}, c.sets, 1, "A", "", true, c.type).trimmedStr(), c.status);
    // Without SET statements UNK gets past the set writer, but its element names are still needed
    // to label the values, so the refusal is a different one.
    EXPECT_EQ(f.array({1.0f}, {4, 0, 0, 0, 0, 0, 0}, 1, "A", "", false).trimmedStr(),
              "E-The elements of one of the sets have not been specified");
    // 'q' in REG's place is neither 'n' nor 'w'.
    f.SETDN = "nqnn";
    EXPECT_EQ(f.array({1.0f}, {2, 0, 0, 0, 0, 0, 0}, 1, "A", "").trimmedStr(), "E-SETDN problem");
    // The expected text has 17 characters and up to 20 are compared, so anything written by the
    // refused calls would show here.
    EXPECT_EQ(f.text().substr(0, 20), "\nSET EMPTY /\n\n/;\n");
}

}  // namespace

namespace {

TEST(SetOutput, EachFileTypeGetsTheSetsElements)
{
    GamsFixture f;
    Status s;
    // The text and GAMS forms go to the same file one after the other, so the text is searched for
    // each part rather than compared whole.
    yqwse("t", f.unit, 2, {f.stnm, vecView(f.ssz.data(), 4), f.stelst, vecView(f.elad.data(), 4)}, f.stel, " ", " ", s);
    EXPECT_FALSE(s.failed()) << s.str();
    yqwse("g", f.unit, 1, {f.stnm, vecView(f.ssz.data(), 4), f.stelst, vecView(f.elad.data(), 4)}, f.stel, " ", " ", s);
    EXPECT_FALSE(s.failed()) << s.str();
    TerminalCapture terminal;
    yqwse("x", f.unit, 1, {f.stnm, vecView(f.ssz.data(), 4), f.stelst, vecView(f.elad.data(), 4)}, f.stel, " ", " ", s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected FLFORM");
    // The status is reused, so the refusal of "x" must be cleared before the next one is checked.
    s.clear();
    yqwse("g", f.unit, 4, {f.stnm, vecView(f.ssz.data(), 4), f.stelst, vecView(f.elad.data(), 4)}, f.stel, " ", " ", s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected STELST u");
    const std::string text = f.text();
    EXPECT_NE(text.find("north\nsouth\nwest\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSET COM /\nfood\nmfg\n\n/;\n"), std::string::npos) << text;

    // Header Array form, read back from the file.
    testing_support::TempDir dir;
    const int32_t unit = newHeaderArrayFile(dir);
    Status h;
    yqwse("h", unit, 2, {f.stnm, vecView(f.ssz.data(), 4), f.stelst, vecView(f.elad.data(), 4)}, f.stel, "REGS",
          "Regions", h);
    ASSERT_FALSE(h.failed()) << h.str();
    // The unit stands after what was just written, so it goes back to the start before the header
    // is looked up.
    unitio::rewind(unit);
    TextArray back(12, 5);
    FText<70> longName;
    int32_t n = 0, length = 0;
    getcvn(unit, "REGS", back, 5, 1, n, length, longName.ref(), h);
    ASSERT_FALSE(h.failed()) << h.str();
    EXPECT_EQ(n, 3);
    EXPECT_EQ(back(1).trimmedStr() + back(2).trimmedStr() + back(3).trimmedStr(), "northsouthwest");
    EXPECT_EQ(longName.trimmedStr(), "Regions");
    unitio::close(unit, true);
}

}  // namespace

namespace {

TEST(SetOutput, AllSetsGetHeadersThatNoElementHeaderClaims)
{
    zkrun.reset();
    zkruni.reset();
    // Sets 1 and 2 share an element header; set 3 has none, but set 4 claims "0003".
    TextArray stnm(12, 4), stelst(1, 4), stlb(80, 4), stelhd(4, 4), stpostsim(1, 4), stel(12, 4);
    const char* names[] = {"COM", "REG", "FAC", "LATE"};
    const char* headers[] = {"ABCD", "abcd", "    ", "0003"};
    for (int k = 1; k <= 4; ++k) {
        stnm(k) = std::string(names[k - 1]);
        stelst(k) = std::string("k");
        // The long name is "Set ", the name in 12 columns, a blank and the label, cut at 70. That
        // leaves 70 - 17 = 53 of COM's 60 x's.
        stlb(k) = std::string(k == 1 ? std::string(60, 'x') : "Label " + std::to_string(k));
        stelhd(k) = std::string(headers[k - 1]);
        // LATE is marked 'y' in stpostsim, so the first pass leaves it out; its element header
        // still counts as taken.
        stpostsim(k) = std::string(k == 4 ? "y" : "n");
        stel(k) = "e" + std::to_string(k);
    }
    std::vector<int32_t> ssz{1, 1, 1, 1}, elad{1, 2, 3, 4};
    testing_support::TempDir dir;
    Status s;
    const int32_t unit = newHeaderArrayFile(dir);
    TerminalCapture terminal;
    yqwase("h", unit, true, false, 4, {stnm, vecView(ssz.data(), 4), stelst, vecView(elad.data(), 4)}, stlb, stelhd,
           stpostsim, stel, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // A set's header is normally its number in four digits. FAC cannot have "0003", which LATE
    // claims, and gets "0007", equal to its number 3 plus the 4 sets.
    const struct {
        const char* header;
        const char* element;
        std::string longName;
    } expected[] = {{"0001", "e1", "Set COM          " + std::string(53, 'x')},
                    {"0002", "e2", "Set REG          Label 2"},
                    {"0007", "e3", "Set FAC          Label 3"}};
    for (const auto& e : expected) {
        // Going back to the start makes each lookup independent of where the one before it
        // stopped.
        unitio::rewind(unit);
        TextArray back(12, 2);
        FText<70> longName;
        int32_t n = 0, length = 0;
        getcvn(unit, std::string(e.header), back, 2, 1, n, length, longName.ref(), s);
        ASSERT_FALSE(s.failed()) << e.header;
        EXPECT_EQ(back(1).trimmedStr(), e.element);
        EXPECT_EQ(longName.trimmedStr(), e.longName);
    }
    unitio::close(unit, true);
    EXPECT_NE(terminal.text().find("(Writing all sets with known elements.)"), std::string::npos);
    EXPECT_NE(terminal.text().find("(Set 'FAC')"), std::string::npos);
    EXPECT_EQ(terminal.text().find("LATE"), std::string::npos);
    // With both pass flags false there is no way to tell which sets belong in the file, so the
    // call is refused. The unit is already closed by now, yet the status is about the flags.
    yqwase("h", unit, false, false, 4, {stnm, vecView(ssz.data(), 4), stelst, vecView(elad.data(), 4)}, stlb, stelhd,
           stpostsim, stel, s);
    EXPECT_EQ(s.trimmedStr(), "E-Expect FSTPAS or PostsimPass3 to be true here");
}

}  // namespace

}  // namespace gamsoutput_test
