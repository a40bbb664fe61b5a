// The end-point driver and its work files: the order and labels of the ENSUN and PNSUN
// entries, the refusal of an entry of another column or subinterval, the headings, and the
// faults of the XAC selection and of the counts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/recordbytes.h"
#include "simulation/harness.h"

namespace endpoints_test {

namespace {

// Adds to the harness a way to make unformatted work files and to read back only the headers of
// their entries, so a test can compare order and labels without decoding the values.
class Endpoints : public MultiStepHarness {
protected:
    int32_t workFile(const std::string& name) { return newFile(name, unitio::Form::Unformatted); }
    // The headers of a work file's entries: (subtotal, subinterval or -1).
    std::vector<std::pair<int32_t, int32_t>> headers(int32_t unit, bool withSubinterval)
    {
        // The unit is rewound first, so the list covers the whole file wherever the driver left
        // it, and reading stops at the first status other than kOk. The unit is then left past the
        // records read.
        std::vector<std::pair<int32_t, int32_t>> h;
        unitio::rewind(unit);
        std::vector<unsigned char> bytes;
        while (unitio::readRecord(unit, bytes) == unitio::kOk) {
            // A header is a 4-byte tag, a 4-byte subtotal and, in PNSUN only, a 4-byte
            // subinterval: 12 bytes with it, 8 without. The caller must pass the flag that suits
            // the unit.
            if (bytes.size() != (withSubinterval ? 12u : 8u)) continue;  // the values' records are longer
            RecordReader r(bytes);
            FText<4> tag;
            r.chars(tag);
            const int32_t subtotal = r.int32();
            h.emplace_back(subtotal, withSubinterval ? r.int32() : -1);
        }
        return h;
    }
};

TEST_F(Endpoints, WorkFilesCarryEveryColumnBetweenSubintervals)
{
    const int32_t ensun = workFile("run.en0"), pnsun = workFile("run.pn0");
    Vec<float> V;
    V.allocate({kRetained}, 9.0f);
    // With 1 as the last number, each of the two subtotals and then the cumulative column (0) gets
    // an entry labelled 0. V starts at 9, so the zero expected below can only come from this call.
    yqceps(kRetained, V, {ensun, pnsun, true, true}, kRetained, 2, false, false, 1, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(headers(pnsun, true), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 0}, {0, 0}}));
    EXPECT_EQ(V(1), 0.0f);
    // ENSUN as the driver leaves it after a subinterval: subtotals first, the cumulative last.
    unitio::rewind(ensun);
    // Column k holds the value k + 1, so the entries carry 2, 3 and 1. Finding 1 in V later shows
    // that it was filled from the cumulative entry and not from a subtotal.
    for (int32_t k : {1, 2, 0}) {
        RecordWriter w;
        w.chars(FText<4>()).int32(k);
        unitio::writeRecord(ensun, w.data().data(), w.size());
        Vec<float> values;
        values.allocate({kRetained}, static_cast<float>(k + 1));
        wr1r1b(ensun, kRetained, values, 1, kRetained, 8000, "    ", errmes);
    }
    struct Case {
        bool automatic, accepted;
        int32_t label;  // -1: PNSUN left as it was
    };
    // All the cases pass 3 as the subinterval number. A run that is not automatic labels its
    // entries 3 - 1 = 2, while an automatic run with an accepted subinterval labels them 3.
    for (const Case& c : {Case{false, false, 2}, Case{true, false, -1}, Case{true, true, 3}}) {
        yqceps(kRetained, V, {ensun, pnsun, true, true}, kRetained, 2, c.automatic, c.accepted, 3, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        const auto h = headers(pnsun, true);
        if (c.label < 0) continue;
        EXPECT_EQ(h, (std::vector<std::pair<int32_t, int32_t>>{{1, c.label}, {2, c.label}, {0, c.label}}));
        EXPECT_EQ(V(1), 1.0f);  // the cumulative column's values: the compounding base
    }
    // One false flag is enough for the refusal, although both units are still open here.
    yqceps(kRetained, V, {ensun, pnsun, false, true}, kRetained, 2, false, false, 2, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E - ENSUN,PNSUN not open");
}

TEST_F(Endpoints, AnEntryOfAnotherColumnOrSubintervalIsRefused)
{
    struct Case {
        int32_t subtotal, subinterval, values;
        std::string status;
    };
    // The call below expects subtotal 0, subinterval 0 and kRetained values. Each case departs
    // from that in one place only, so the status shows which check refused the entry. The texts
    // are compared letter for letter.
    for (const Case& c : {Case{1, 0, kRetained, "E-Unexepcted SubtNoRead (PNSUN)"},
                          Case{0, 1, kRetained, "E-Unexpected SubIntRead (PNSUN)"},
                          Case{0, 0, kRetained - 1, "E-N1/TBCOL problem"}}) {
        // The harness runs once per case inside one test, so its records are reset and installed
        // again before each run.
        resetRecords();
        install();
        HarnessConfig cfg;
        run(cfg);  // model, arrays and files in place
        const int32_t pnsun = workFile("bad.pn0");
        // An entry is a header record followed by its values, and it must be written in that order
        // because the driver reads it in sequence.
        RecordWriter w;
        w.chars(FText<4>()).int32(c.subtotal).int32(c.subinterval);
        unitio::writeRecord(pnsun, w.data().data(), w.size());
        Vec<float> values;
        values.allocate({kRetained});
        wr1r1b(pnsun, kRetained, values, 1, c.values, 8000, "    ", errmes);
        // Writing leaves the unit after the entry; without the rewind the driver would not meet
        // the header first.
        unitio::rewind(pnsun);
        EndpointRun er;
        er.summary.steps[0] = 2, er.summary.steps[1] = 4, er.summary.steps[2] = 6;
        er.pnsunUnit = pnsun;
        er.pnsunOpen = true;
        // Clears the status after the setup, so that the comparison sees the message of yqpext
        // alone.
        errmes.clear();
        yqpext(debug, true, er, kRetained, kRetained, 1, modelTables.pass.simulation.mstsol, yqexst,
               ListedVariables::fromModelTables(modelTables.description, modelTables.pass.layout),
               ListedVariableTable::fromModelTables(modelTables.description, modelTables.pass.closure), modelTables.pass.simulation.endsol,
               modelTables.pass.simulation.pndsol, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
}

TEST_F(Endpoints, TheSelectionAndTheCountsMustBeWhatTheRunSetUp)
{
    HarnessConfig cfg;
    run(cfg);
    const ListedVariables list = ListedVariables::fromModelTables(modelTables.description, modelTables.pass.layout);
    const ListedVariableTable table =
        ListedVariableTable::fromModelTables(modelTables.description, modelTables.pass.closure);
    struct Case {
        bool exists, onFile;
        std::string name;
        int32_t listLength;
        std::string status;
    };
    // Each case spoils one item of an otherwise matching selection: the existence flag, the
    // on-file flag, the file name or the list length, which is 2 in the last case instead of 1.
    for (const Case& c : {Case{false, true, "run.cdk", 1, "E-Expect ISCNDWKFIL to be true"},
                          Case{true, false, "run.cdk", 1, "E-Expect SLXONCNDWK to be true"},
                          Case{true, true, "none.cdk", 1, "E-Unable to open CND Work file"},
                          Case{true, true, "run.cdk", 2, "E-FoudnTSXLSTValue problem"}}) {
        // A new record for each case keeps one case's fault out of the next.
        EndpointRun er;
        er.summary.steps[0] = 2, er.summary.steps[1] = 4, er.summary.steps[2] = 6;
        er.cnd.exists = c.exists;
        er.cnd.selectionOnFile = c.onFile;
        er.cnd.name = TextView(file(c.name));
        er.cnd.listLength = c.listLength;
        errmes.clear();
        yqpext(debug, true, er, kRetained, kRetained, 1, modelTables.pass.simulation.mstsol, yqexst, list, table, modelTables.pass.simulation.endsol,
               modelTables.pass.simulation.pndsol, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
    Vec<float> extsol;
    extsol.allocate({kRetained});
    errmes.clear();
    // From here on this local hides the harness method of the same name, so the model must already
    // have been run above.
    SummaryRun run;
    // Four solutions are asked for while only three step counts are set; the refusal is expected
    // before any result is looked at.
    run.NMSTSL = 4;
    run.steps[0] = 2, run.steps[1] = 4, run.steps[2] = 6;
    yqrext(debug, run, kRetained, kRetained, modelTables.pass.simulation.mstsol, extsol, 1, yqexst, list, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-not implemented");
    errmes.clear();
    // Back to three solutions, so that the column count, one short of kRetained, is the only thing
    // wrong in the second call.
    run.NMSTSL = 3;
    yqrext(debug, run, kRetained, kRetained - 1, modelTables.pass.simulation.mstsol, extsol, 1, yqexst, list, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-TOTCOL,BVCNCP problem");
}

TEST_F(Endpoints, HeadingsNameTheColumnUnlessThereIsOneSubtotal)
{
    struct Case {
        int32_t subtotals;
        std::vector<std::string> headings;
    };
    // There is one heading per subtotal plus one for the cumulative column: 0 gives one, 1 gives
    // two and 2 gives three. With a single subtotal both headings are the same plain text.
    for (const Case& c : {Case{0, {"(Extrapolating - Cumulative results.)"}},
                          Case{1, {"(Extrapolating.)", "(Extrapolating.)"}},
                          Case{2, {"(Extrapolating - Subtotal 1.)", "(Extrapolating - Subtotal 2.)",
                                   "(Extrapolating - Cumulative results.)"}}}) {
        resetRecords();
        install();
        HarnessConfig cfg;
        cfg.subtotals = c.subtotals;
        const HarnessResult r = run(cfg);
        ASSERT_FALSE(r.status.failed()) << r.status.str();
        std::vector<std::string> shown;
        // Collects each heading from its opening bracket through the next closing one. For
        // "(Extrapolating.)" the closing bracket is 15 characters on, so 16 are taken. Searching
        // again from at + 1 keeps the same heading from being found twice.
        for (std::size_t at = r.terminal.find("(Extrapolating"); at != std::string::npos;
             at = r.terminal.find("(Extrapolating", at + 1)) {
            shown.push_back(r.terminal.substr(at, r.terminal.find(')', at) - at + 1));
        }
        // Comparing whole vectors checks the number and order of the headings as well as their
        // text.
        EXPECT_EQ(shown, c.headings);
    }
}

}  // namespace

}  // namespace endpoints_test
