// The pivot threshold of a run and the saving of the Environment and LU files: the
// threshold from the Command file (clamped with a warning) or an old LU file (taken as it
// is, in both write types), the saved closure read back by a reader written from the file
// format alone, the LU file left open after its heading, and the refusals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/pivotsave.h"
#include "command/cmdfile_fixture.h"
#include "runfiles/openfile.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "support/envreader.h"

namespace pivotsave_test {

namespace {

// The text with every run of blanks and line breaks made one blank.
std::string flat(const std::string& text)
{
    // Messages are wrapped over lines in the output; this lets a test search for them as one
    // sentence. Leading blanks vanish, while trailing ones leave a single blank: "a \n b " becomes
    // "a b ".
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// Runs the save stage on a small fixed closure: commands() reads the statements into the Command
// file state, then save() hands that state and closure() to sgesv. The result is seen in the
// returned status, in luOpen and in the files written.
class PivotAndSave : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        zkscmf(true);
        zksrec(false);
    }
    // Reads the text as the Command file of the run. A failed read is reported here, so a later
    // mismatch is not mistaken for a fault of the threshold or the save.
    Status commands(const std::string& text)
    {
        Status s = read(text);
        EXPECT_FALSE(s.failed()) << s.str();
        return s;
    }
    // A closure of three variables: v1 (3 components) exogenous, v2 (4) components 1 and 3
    // exogenous, v3 (1) endogenous.
    ClosureOnFile closure()
    {
        // The record returned holds views into the fixture's vectors, so these must outlive its
        // use; as members they do.
        names = TextArray(15, 3);
        names(1) = "v1";
        names(2) = "v2";
        names(3) = "v3";
        ClosureOnFile c;
        c.modelName = "VASK";
        c.version = 34000;
        c.identifier = "closure test";
        c.nvar = 3;
        c.names = names;
        c.components = vecView(components.data(), 3);
        // Each entry counts a variable's exogenous components. The list names components only
        // where some but not all are exogenous: v1 has 3 of 3 and needs no entries, v2 has 2 of 4
        // and owns the entries 1 and 3. The endogenous arrays follow the same rule with 2 and 4.
        c.exoPointers = vecView(exo.data(), 3);
        c.nexoList = 2;
        c.exoList = vecView(exoList.data(), 2);
        c.endoPointers = vecView(endo.data(), 3);
        c.nendoList = 2;
        c.endoList = vecView(endoList.data(), 2);
        return c;
    }
    // The defaults describe a plain simulation without an old LU file, which may save anything.
    // Each refusal changes one of them. A non-empty `modified` also sets the flag that an old
    // Environment file is being modified.
    Status save(bool useOldLU = false, bool simulation = true, bool transpose = false, const std::string& modified = "",
                int32_t* unitOut = nullptr)
    {
        Status s;
        const int32_t unit = newUnit();
        // Passed out before the call, so the test can ask about the unit whether or not the save
        // succeeds.
        if (unitOut) *unitOut = unit;
        // An earlier save in the same test may have left it true.
        luOpen = false;
        sgesv(useOldLU, simulation, unit, transpose, "VASK test", closure(), luOpen, modified, !modified.empty(), zkcm,
              s);
        return s;
    }
    TextArray names;
    std::vector<int32_t> components{3, 4, 1}, exo{3, 2, 0}, exoList{1, 3}, endo{0, 2, 1}, endoList{2, 4};
    bool luOpen = false;
};

struct ThresholdCase {
    std::string statements;
    float U;
    bool warned;
};

TEST_F(PivotAndSave, ThresholdFromTheCommandFileIsClampedToZeroOneWithAWarning)
{
    // The bounds 0 and 1 themselves are accepted without a warning. Without a pivot statement the
    // threshold is 0.1.
    for (const ThresholdCase& c : {ThresholdCase{"pivot parameter = 1.5 ;\n", 1.0f, true},
                                   ThresholdCase{"pivot parameter = -0.2 ;\n", 0.0f, true},
                                   ThresholdCase{"pivot parameter = 0 ;\n", 0.0f, false},
                                   ThresholdCase{"pivot parameter = 1 ;\n", 1.0f, false},
                                   ThresholdCase{"pivot parameter = 0.25 ;\n", 0.25f, false},
                                   ThresholdCase{"method = euler ;\n", 0.1f, false}}) {
        commands(c.statements);
        const std::size_t before = output().size();
        // A value outside the range that no case expects, so a threshold that was never set shows
        // up.
        float U = -5.0f;
        Status s;
        sgusp(false, 0, U, zkcm, s);
        const std::string said = output().substr(before);
        EXPECT_EQ(U, c.U) << c.statements;
        // The status is a warning: the run goes on with the clamped value.
        EXPECT_EQ(s.trimmedStr(), c.warned ? "W-U must be between zero and one" : "") << c.statements;
        EXPECT_EQ(said.find("value of U must be between zero and one.") != std::string::npos, c.warned) << said;
        EXPECT_NE(said.find("(Value of pivot parameter U to be used is  "), std::string::npos) << said;
    }
}

TEST_F(PivotAndSave, ThresholdOfAnOldLuFileIsTakenAsItIsInBothWriteTypes)
{
    // Differs from the values in the old files below, so a threshold taken from the Command file
    // by mistake would be noticed.
    commands("pivot parameter = 0.5 ;\n");
    // "ha": XXWT and the 1 x 1 real array UVAL; "4b": the record UVAL and the record of U.
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.disposition = unitio::Disposition::New;
        o.form = unitio::Form::Unformatted;
        ASSERT_EQ(unitio::open(unit, file("old.lu4"), o), unitio::kOk);
        Status s;
        FText<2> ha("ha");
        zkflwt("wr", unit, ha, s);
        // Above 1 on purpose: the Command file value would be clamped to 1, while this one must
        // come back unchanged.
        float u = 1.7f;
        putrv(unit, "UVAL", vecView(&u, 1), 1, 1, 1, 1, "Value of pivot U parameter", s);
        ASSERT_FALSE(s.failed()) << s.str();
        float U = 0.0f;
        // The unit still stands after the records just written, so sgusp has to go back to the
        // start of the file itself.
        sgusp(true, unit, U, zkcm, s);
        EXPECT_TRUE(s.ok()) << s.str();
        EXPECT_EQ(U, 1.7f);
        EXPECT_NE(output().find("Value of U from old LU file is"), std::string::npos);
        unitio::close(unit, true);
    }
    // The second round leaves the number out of the value record, so that only its four leading
    // blanks are there.
    for (const bool whole : {true, false}) {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.disposition = unitio::Disposition::New;
        o.form = unitio::Form::Unformatted;
        ASSERT_EQ(unitio::open(unit, file("old4b.lu4"), o), unitio::kOk);
        RecordWriter header;
        header.chars("UVAL");
        unitio::writeRecord(unit, header.data().data(), header.size());
        RecordWriter value;
        value.chars("    ");
        if (whole) value.real(-0.5f);
        unitio::writeRecord(unit, value.data().data(), value.size());
        // The failed read must leave this value alone, which is why it differs from the one on
        // file.
        float U = 3.0f;
        Status s;
        sgusp(true, unit, U, zkcm, s);
        if (whole) {
            EXPECT_TRUE(s.ok()) << s.str();
            EXPECT_EQ(U, -0.5f);
        } else {
            EXPECT_TRUE(s.failed());
            EXPECT_EQ(U, 3.0f);
        }
        unitio::close(unit, false);
    }
}

TEST_F(PivotAndSave, SavedEnvironmentFileHoldsTheClosureAndIsClosed)
{
    // The name is given with its suffix here; the other tests leave it out and expect .en4 to be
    // added.
    commands("save environment file saved.en4 ;\n");
    int32_t unit = 0;
    const Status s = save(false, true, false, "", &unit);
    ASSERT_TRUE(s.ok()) << s.str();
    EXPECT_FALSE(luOpen);
    // Nothing more follows in an Environment file, so the unit must be free again after the save.
    EXPECT_FALSE(unitio::isConnected(unit));
    EXPECT_NE(output().find("Saved Environment file"), std::string::npos);
    const testing_support::EnvironmentOnFile e = testing_support::readEnvironmentFile(file("saved.en4"));
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.writeType, "ha");
    EXPECT_EQ(e.version, 1);
    EXPECT_EQ(e.versionName, "Environment file Version number");
    EXPECT_EQ(e.names, (std::vector<std::string>{"v1", "v2", "v3"}));
    EXPECT_EQ(e.components, components);
    EXPECT_EQ(e.exoPointers, exo);
    EXPECT_EQ(e.exoList, exoList);
    EXPECT_EQ(e.endoPointers, endo);
    EXPECT_EQ(e.endoList, endoList);
}

TEST_F(PivotAndSave, WithBothStatementsTheLuFileIsHeadedAndLeftOpen)
{
    // Both statements give the same name; the suffixes .en4 and .lu4 keep the two files apart.
    commands("save LU file both ;\nsave environment file both ;\n");
    int32_t unit = 0;
    const Status s = save(false, true, false, "", &unit);
    ASSERT_TRUE(s.ok()) << s.str();
    EXPECT_TRUE(luOpen);
    // The unit stays connected because the caller is to write the LU data after the heading;
    // luOpen tells it so.
    EXPECT_TRUE(unitio::isConnected(unit));
    EXPECT_TRUE(testing_support::readEnvironmentFile(file("both.en4")).ok);
    // The test takes the caller's part and closes the file, keeping it, before it is read back.
    unitio::close(unit, true);
    const testing_support::EnvironmentOnFile lu = testing_support::readEnvironmentFile(file("both.lu4"));
    ASSERT_TRUE(lu.ok);
    // The heading has the layout of an Environment file, so the same reader takes it; the version
    // name tells them apart.
    EXPECT_EQ(lu.versionName, "LU file Version number");
    EXPECT_EQ(lu.exoList, exoList);
}

struct Refusal {
    std::string statements;
    bool useOldLU, simulation, transpose;
    std::string modified;
    std::string status, message;
};

TEST_F(PivotAndSave, RefusedSavesStopTheRunAndWriteNoFile)
{
    const std::string lu = "save LU file new ;\nsave environment file new ;\n";
    // The first three cases use the same statements and differ in one flag each. In the last the
    // two names differ only in case, so the comparison has to ignore case.
    for (const Refusal& c : {
             Refusal{lu, true, true, false, "", "E-Cannot save LU file if using one",
                     "Cannot save an LU file when are using one."},
             Refusal{lu, false, false, false, "", "E-Cannot save LU file when no sim",
                     "Cannot save an LU file when are not doing a simulation."},
             Refusal{lu, false, true, true, "", "E-Cannot save LU file when LU decompose transpose",
                     "Cannot save an LU file when are LU decomposing transpose of LHS Matrix."},
             Refusal{"save environment file OLD.EN4 ;\n", false, true, false, "old.en4",
                     "E-Modify/Save Environment file must not have same name",
                     "Cannot save a new Environment file with same name as the old Environment file being modified."},
         }) {
        commands(c.statements);
        const Status s = save(c.useOldLU, c.simulation, c.transpose, c.modified);
        EXPECT_EQ(s.trimmedStr(), c.status);
        EXPECT_NE(flat(output()).find(c.message), std::string::npos) << output();
        // One forbidden LU file stops the Environment file as well, although that statement alone
        // would be allowed.
        EXPECT_FALSE(std::filesystem::exists(file("new.en4")));
        EXPECT_FALSE(std::filesystem::exists(file("new.lu4")));
    }
}

TEST_F(PivotAndSave, AnEnvironmentFileNamedLikeAnInputOfTheRunIsRefused)
{
    testing_support::writeText(file("input.en4"), "kept");
    const int32_t in = newUnit();
    int32_t ok = 0;
    Status s;
    // Opened through opflpn so that the run knows the file as one of its inputs. Closing the unit
    // afterwards must not make the run forget it.
    opflpn(in, file("input.en4"), "old", "unformatted", ok, s);
    ASSERT_EQ(ok, 1) << s.str();
    unitio::close(in, true);
    commands("save environment file input ;\n");
    s = save();
    EXPECT_TRUE(s.failed());
    // The refusal has to come before the file is opened for writing, or the old contents would be
    // lost.
    EXPECT_EQ(testing_support::readText(file("input.en4")), "kept");
}

TEST_F(PivotAndSave, InteractiveRunsAreAskedWhatToSave)
{
    // Undoes the setting of SetUp(), so the choices come from the typed answers instead of
    // statements.
    zkscmf(false);
    zksfpr(true);
    // A run that uses an old LU file is offered only the Environment file.
    type("l\n");
    // The answer "l" asks for the LU file, which is not on offer here, so it is refused rather
    // than taken as no.
    Status s = save(true);
    EXPECT_TRUE(s.failed());
    EXPECT_NE(output().find("Do you wish to save an Environment file  [e] or not [N]?"), std::string::npos);
    // An empty answer takes the default, which is to save nothing, and that is a success.
    type("\n");
    EXPECT_TRUE(save(true).ok());
    // Otherwise both, named at the prompts.
    type("b\nasked\nasked\n");
    int32_t unit = 0;
    s = save(false, true, false, "", &unit);
    ASSERT_TRUE(s.ok()) << s.str() << output();
    EXPECT_TRUE(luOpen);
    // The LU file is still open after its heading and has to be closed before the reader can open
    // it.
    unitio::close(unit, true);
    EXPECT_NE(output().find("or neither of these?        [N] (the default)"), std::string::npos);
    EXPECT_NE(output().find("NAME OF LU FILE TO BE SAVED"), std::string::npos);
    EXPECT_TRUE(testing_support::readEnvironmentFile(file("asked.en4")).ok);
    EXPECT_TRUE(testing_support::readEnvironmentFile(file("asked.lu4")).ok);
}

TEST_F(PivotAndSave, NoSaveStatementSavesNothing)
{
    commands("method = euler ;\n");
    int32_t unit = 0;
    // Saving nothing is a success, and the unit handed in must stay unconnected.
    EXPECT_TRUE(save(false, true, false, "", &unit).ok());
    EXPECT_FALSE(unitio::isConnected(unit));
    EXPECT_FALSE(luOpen);
}

}  // namespace

}  // namespace pivotsave_test
