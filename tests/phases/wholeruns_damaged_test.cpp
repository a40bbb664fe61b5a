// Whole runs on inputs a user may have spoilt: base data with one byte changed in a data
// record, a value that is not a number or is infinite, the Auxiliary files of two models
// side by side, fields of their records no model can have,
// step counts whose passes cannot be counted, a BCV file whose count claims more entries
// than it holds, and a READ without the header of its data on the updated data. Each run
// must end with exit status 1 and a plain message naming the file (and the header) at
// fault, never the internal-error notice, leave its inputs as they were and no output behind.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "phases/economy_fixture.h"
#include "phases/wholerun.h"
#include "support/habytes.h"
#include "support/hareader.h"

namespace wholeruns_damaged_test {

namespace {

namespace fs = std::filesystem;

using wholerun::Row;

constexpr const char* kInternal = "internal program error";
constexpr const char* kTerminated = "(The program terminated with an error.)";
const std::vector<std::string> kOutputs = {"run.sl4", "run.slc", "sum.har", "upd.har"};
constexpr const char* kSubtotalRun =
    "subtotal xfs = labour supply ;\nmethod = gragg ;\nsteps = 2 4 6 ;\n";

// The refusal names the largest step count; the solutions before it are never made, so
// no extrapolation can use them.
const std::vector<Row> kStepCounts = {
    {.name = "AGraggStepCountWhosePassesOverflowIsRefused",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 1 3 2147483647 ;\n",
     .status = 1,
     .shows = {"Too many steps: a 2147483647-step solution has too many passes.", "(E-Too many steps)", kTerminated},
     .hides = {kInternal, "Beginning pass number", "Final solution written"}},
    {.name = "ASingleGraggSolutionWhosePassesOverflowIsRefused",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 2147483647 ;\n",
     .status = 1,
     .shows = {"Too many steps: a 2147483647-step solution has too many passes.", "(E-Too many steps)"},
     .hides = {kInternal, "SHOC"}},
};
WHOLE_RUN_TABLE(DamagedStepCounts, kStepCounts);

// Runs the Command file `cmf` in `dir` with the copy of the program there; it must succeed.
void runIn(const fs::path& dir, const std::string& name, const std::string& cmf)
{
    testing_support::writeText((dir / name).string(), cmf);
    const auto r = testing_support::runProgram({"-cmf", name}, dir.string(), "", (dir / "economy").string());
    ASSERT_EQ(r.status, 0) << r.output;
}

// hadump lists the Solution file in "4b" form header by header, as the file's framing has
// them: the "ha" arrays on it as on any file, the results' sections by their records and
// the totals of their arrays of blocked records, which are those the tests' reader `b` found.
void listedByHadump(const fs::path& dir, const hareader::Results4b& b)
{
    const fs::path hadump = fs::path(VASK_ECONOMY_PROGRAM).parent_path() / "hadump";
    const auto r = testing_support::runProgram({"run.sl4"}, dir.string(), "", hadump.string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> headers;  // the records of four characters that are not blank
    for (const Bytes& record : unframed(testing_support::readBytes((dir / "run.sl4").string()))) {
        if (record.size() == 4 && record != Bytes(4, ' ')) headers.emplace_back(record.begin(), record.end());
    }
    std::vector<std::string> listed;  // the listing's lines, each led by its header
    for (const std::string& line : linesOf(r.output)) {
        if (!line.empty() && line[0] != ' ') listed.push_back(line);
    }
    ASSERT_EQ(listed.size(), headers.size()) << r.output;
    for (std::size_t k = 0; k < headers.size(); ++k) EXPECT_EQ(listed[k].substr(0, 5), headers[k] + " ") << listed[k];
    const auto line = [&](const std::string& header) {
        const auto at = std::find_if(listed.begin(), listed.end(), [&](const std::string& l) { return l.starts_with(header); });
        return at == listed.end() ? std::string() : *at;
    };
    const hareader::Column4b& column = b.subtotals.front();
    EXPECT_EQ(line("STLS"), "STLS 4b records=7 arrays=" + std::to_string(column.counts.size()) + "," +
                                std::to_string(column.list.size()) + "," + std::to_string(column.values.size()));
    EXPECT_EQ(line("CUMS"), "CUMS 4b records=3 arrays=" + std::to_string(b.cumulative.size()));
    EXPECT_TRUE(line("XXWT").starts_with("XXWT 1C 1x2 ")) << line("XXWT");
}

// The Solution file in "4b" form holds what the usual form holds for the same run: the
// count of retained components and their counts per variable, each subtotal's number, description, counts, component
// list and values, and the cumulative results, read by the tests' own reader of each form.
void holdsTheUsualResults(const fs::path& dir)
{
    runIn(dir, "ha.cmf",
          "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum2.har ;\n"
          "updated file basedata = upd2.har ;\nverbal description = labour supply up ten per cent ;\n" +
              std::string(EconomyRun::kClosure) + kSubtotalRun + "solution file = ha ;\n");
    const hareader::File ha = hareader::read((dir / "ha.sl4").string());
    ASSERT_TRUE(ha.ok());
    const hareader::Array* variables = ha.find("VARS");
    ASSERT_NE(variables, nullptr);
    const hareader::Results4b b =
        hareader::readResults4b((dir / "run.sl4").string(), static_cast<int32_t>(variables->strings.size()));
    ASSERT_TRUE(b.ok()) << b.problems.front();
    ASSERT_EQ(ha.find("STLS")->ints, (std::vector<int32_t>{b.columns, b.retained}));
    EXPECT_EQ(ha.find("CUMS")->reals, b.cumulative);
    EXPECT_EQ(ha.find("CMND")->ints, b.retainedCounts);
    ASSERT_EQ(b.subtotals.size(), 1u);
    const hareader::Column4b& subtotal = b.subtotals.front();
    EXPECT_EQ(subtotal.number, 1);
    EXPECT_EQ(subtotal.description, ha.find("STDS")->strings.at(0));
    EXPECT_EQ(subtotal.counts, ha.find("001C")->ints);
    EXPECT_EQ(subtotal.list, ha.find("001L")->ints);
    EXPECT_EQ(subtotal.values, ha.find("001S")->reals);
    // The subtotal of the only shock is the whole result.
    EXPECT_EQ(subtotal.values, b.cumulative);
    listedByHadump(dir, b);
}

const std::vector<Row> kSolutionForms = {
    {.name = "TheSolutionFileIn4bFormHoldsTheUsualResults",
     .cmf = std::string("{files}{closure}debug options = 184 ;\n") + kSubtotalRun,
     .kept = kOutputs,
     .inspect = holdsTheUsualResults},
};
WHOLE_RUN_TABLE(SolutionForms, kSolutionForms);

// The four bytes of a real as the file holds them (little-endian, as the system writes).
std::string bytesOf(float v)
{
    std::string b(sizeof v, '\0');
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

class DamagedInputs : public EconomyRun {
protected:
    // Where the first value of the factor payments FINP (40, 60, 60, 20) stands: first in
    // its values record, after the record's four blanks and its count of records to come.
    std::size_t firstPayment(const std::string& bytes)
    {
        const std::size_t at = bytes.find(bytesOf(40.0f) + bytesOf(60.0f) + bytesOf(60.0f) + bytesOf(20.0f));
        EXPECT_NE(at, std::string::npos);
        EXPECT_GE(at, 24u);
        EXPECT_EQ(bytes.substr(at - 8, 4), "    ") << "not the start of a values record";
        return at;
    }

    // Runs the economy's standard Command file on the data; the run must fail with status 1,
    // show `expected`, and leave the data as they were and no output.
    void expectRefused(const std::string& program, const std::vector<std::string>& expected)
    {
        const std::string data = testing_support::readText(dir.file("base.har"));
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = johansen ;\n");
        const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program);
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : expected) EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, kInternal)) << r.output;
        EXPECT_TRUE(shows(r.output, kTerminated)) << r.output;
        EXPECT_EQ(testing_support::readText(dir.file("base.har")), data);
        for (const std::string& name : kOutputs) EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    }
};

// One change to the data records of FINP, at an offset from its first value.
struct Damage {
    const char* name;
    int offset;
    std::string bytes;
    std::vector<std::string> shows;
};

TEST_F(DamagedInputs, DamagedBaseDataIsRefusedNamingTheFileAndTheHeader)
{
    const std::vector<std::string> damaged = {"File 'base.har' is damaged:", "the data at header 'FINP' cannot be read."};
    const std::vector<std::string> notFinite = {"File 'base.har' holds a value that is not a number or is infinite",
                                                "in the array at header 'FINP'.", "(E-Value not finite in Header Array file)"};
    const std::vector<Damage> cases = {
        // The last index of the block's seventh dimension, 1 for an array of two sets.
        {"block's last index", -20, std::string(1, '\x09'), wholerun::plus(damaged, {"(E-Block outside the array)"})},
        // The count of records still to come, before the values.
        {"count of records to come", -4, std::string(1, '\x07'), wholerun::plus(damaged, {"(E-NREC not as expected)"})},
        {"value not a number", 4, bytesOf(std::numeric_limits<float>::quiet_NaN()), notFinite},
        {"infinite value", 8, bytesOf(-std::numeric_limits<float>::infinity()), notFinite},
    };
    const std::string plain = testing_support::readText(dir.file("base.har"));
    const std::size_t first = firstPayment(plain);
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        std::string bytes = plain;
        bytes.replace(first + d.offset, d.bytes.size(), d.bytes);
        testing_support::writeText(dir.file("base.har"), bytes);
        expectRefused(program(), d.shows);
    }
}

// The labelling record of FINP (after its header and descriptor records: four blanks, the
// count of element-name blocks NLS, the trailing-ones flag, the count of labelled
// dimensions ACDIM, ...) with a count negative or beyond any array: a damaged file, refused
// naming the file and the header.
TEST_F(DamagedInputs, ALabellingRecordWithImpossibleCountsIsRefusedNamingTheFileAndTheHeader)
{
    struct LabelDamage {
        const char* what;
        std::size_t offset;
        int32_t value;
        const char* status;
    };
    const std::string plain = testing_support::readText(dir.file("base.har"));
    const std::vector<Bytes> records = unframed(Bytes(plain.begin(), plain.end()));
    const auto header = std::find(records.begin(), records.end(), Bytes{'F', 'I', 'N', 'P'});
    ASSERT_LT(header + 2, records.end());
    const std::size_t labelling = static_cast<std::size_t>(header + 2 - records.begin());
    ASSERT_EQ(intAt(records[labelling], 4), 2);   // NLS: the blocks of FAC and SECT
    ASSERT_EQ(intAt(records[labelling], 12), 2);  // ACDIM
    for (const LabelDamage& d : {LabelDamage{"negative NLS", 4, -1, "(E-NLS problem)"},
                                 LabelDamage{"huge NLS", 4, 1000000, "(E-NLS problem)"},
                                 LabelDamage{"negative ACDIM", 12, -3, "(E-ACDIM problem)"},
                                 LabelDamage{"huge ACDIM", 12, 1000000, "(E-ACDIM problem)"}}) {
        SCOPED_TRACE(d.what);
        std::vector<Bytes> damaged = records;
        std::memcpy(damaged[labelling].data() + d.offset, &d.value, sizeof d.value);
        const Bytes bytes = framed(damaged);
        testing_support::writeText(dir.file("base.har"), std::string(bytes.begin(), bytes.end()));
        expectRefused(program(), {"File 'base.har' is damaged:", "the data at header 'FINP' cannot be read.", d.status});
    }
}

// The READ of the factor payments FACINP gives no header for its data on the updated data.
// A run that would read the data again from there (a second subinterval, automatic
// accuracy, a post-simulation job) is refused on the preliminary pass, before any step,
// naming the coefficient and its READ, and leaves its inputs as they were and no output;
// a run of one subinterval never reads them again and completes.
TEST_F(DamagedInputs, AReadWithoutAnUpdatedHeaderIsRefusedWhereTheRunWouldReadItAgain)
{
    auxfixture::Model blank = model;
    for (auxfixture::IoStatement& s : blank.ioStatements)
        if (s.objectName == "FACINP") s.updatedHeader.clear();
    auxfixture::writeAuxiliaryFiles(blank, program());
    const std::string gragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
    const struct {
        const char* name;
        std::string statements;
        int status;
        std::set<std::string> leaves;  // none: the Display file, which shows nothing yet, goes too
    } cases[] = {
        {"two subintervals", gragg + "subintervals = 2 ;\n", 1, {}},
        {"automatic accuracy", gragg + "automatic accuracy = yes ;\n", 1, {}},
        {"post-simulation job", "method = johansen ;\nxpostsim (begin) ;\nxdisplay xf ;\nxpostsim (end) ;\n", 1, {}},
        {"one subinterval", gragg, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + c.statements);
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_FALSE(shows(r.output, kInternal)) << r.output;
        if (c.status == 0) {
            for (const std::string& name : kOutputs) fs::remove(dir.file(name));
            continue;
        }
        for (const char* text : {"The READ of coefficient 'FACINP' (READ statement 1) gives no header for its data",
                                 "on the updated data, which a later subinterval or the post-simulation job reads.",
                                 "(E-READ without an updated header)", kTerminated})
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, "Beginning pass number 1")) << r.output;
        wholerun::expectFolder(dir.path(), before, c.leaves);
        for (const std::string& name : c.leaves) fs::remove(dir.file(name));
    }
}

// One damaged version of an Auxiliary file and what the failure must show besides its name.
struct AuxDamage {
    std::string what;
    std::string file;  // economy.axs or economy.axt
    std::string bytes;
    std::vector<std::string> shows;
};

// The file's first `kept` records, framed as the file frames them.
std::string firstRecords(const std::string& bytes, std::size_t kept)
{
    std::vector<Bytes> records = unframed(Bytes(bytes.begin(), bytes.end()));
    records.resize(std::min(kept, records.size()));
    const Bytes framedBytes = framed(records);
    return std::string(framedBytes.begin(), framedBytes.end());
}

// The model's Auxiliary files cut short after some of their records or inside one, and a
// Statement file whose count of logical files (NUMFL, the fourth count after the BPNF
// marker and the flags) the Table file does not bear out. Once both files are open, the
// failure names the damaged one and not the other; the run ends with status 1 without the internal-error
// notice and leaves the file as it was (a Statement file cut among its statement records
// fails in the simulation, after the summary and SLC files are complete).
TEST_F(DamagedInputs, DamagedAuxiliaryFilesAreNamedInTheFailure)
{
    std::vector<AuxDamage> cases;
    for (const std::string file : {"economy.axs", "economy.axt"}) {
        const std::string plain = testing_support::readText(dir.file(file));
        const std::size_t records = unframed(Bytes(plain.begin(), plain.end())).size();
        for (const double part : {0.05, 0.25, 0.5, 0.75, 0.99}) {
            const auto kept = static_cast<std::size_t>(part * static_cast<double>(records));
            cases.push_back({file + " cut after " + std::to_string(kept) + " records", file,
                             firstRecords(plain, std::max<std::size_t>(kept, 1)), {}});
        }
        cases.push_back({file + " cut inside a record", file, plain.substr(0, plain.size() / 2),
                         {"Read error: the record is damaged or incomplete", "(E-Read error)"}});
    }
    const std::string statements = testing_support::readText(dir.file("economy.axs"));
    std::vector<Bytes> records = unframed(Bytes(statements.begin(), statements.end()));
    const auto marker = std::find_if(records.begin(), records.end(),
                                     [](const Bytes& r) { return r.size() >= 4 && std::string(r.begin(), r.begin() + 4) == "BPNF"; });
    ASSERT_LT(marker + 2, records.end());
    Bytes& counts = *(marker + 2);
    ASSERT_EQ(intAt(counts, 4 + 3 * 4), 2);  // the economy's two logical files
    const int32_t files = 5;
    std::memcpy(counts.data() + 4 + 3 * 4, &files, sizeof files);
    const Bytes recounted = framed(records);
    cases.push_back({"a count of the Statement file", "economy.axs", std::string(recounted.begin(), recounted.end()),
                     {"The count NUMFL (the entries of header \"FLUS\" on the Table file)", "is 5,",
                      "(E-Damaged Auxiliary Statement file)"}});

    // Fields the model's own records hold, given values no record can have: the kind of a
    // READ's statement record (IGTYPE), a coefficient's output letter (CSOW) on the Table
    // file, and the ranges of the first data record of the Table file's matrix NCSR.
    auxfixture::Model unknownKind = model;
    unknownKind.ioStatements.front().kind = "xx";
    auxfixture::writeStatementFile(unknownKind, dir.file("damaged.axs"));
    cases.push_back({"a statement record of no kind", "economy.axs", testing_support::readText(dir.file("damaged.axs")),
                     {"is damaged:", "the statement record's field IGTYPE has the value \"xx\",",
                      "which no statement can have.", "(E-Damaged Auxiliary Statement file)"}});
    auxfixture::Model capitalLetter = model;
    capitalLetter.coefficients.front().omitFromOutputs = 'Y';
    auxfixture::writeTableFile(capitalLetter, dir.file("damaged.axt"));
    cases.push_back({"an output letter in capitals", "economy.axt", testing_support::readText(dir.file("damaged.axt")),
                     {"Entry 1 of header \"CSOW\" on the Auxiliary Table file", "is \"Y\",", "not one of y n.",
                      "(E-Damaged Auxiliary Table file)"}});
    fs::remove(dir.file("damaged.axs"));
    fs::remove(dir.file("damaged.axt"));
    const std::string table = testing_support::readText(dir.file("economy.axt"));
    const std::vector<Bytes> tableRecords = unframed(Bytes(table.begin(), table.end()));
    const auto ncsr = std::find(tableRecords.begin(), tableRecords.end(), Bytes{'N', 'C', 'S', 'R'});
    ASSERT_LT(ncsr + 2, tableRecords.end());
    const std::size_t data = static_cast<std::size_t>(ncsr + 2 - tableRecords.begin());
    // The data record: four blanks, the records to come, the rows and columns, then the
    // first and last row and column it holds.
    const int32_t rows = intAt(tableRecords[data], 8);
    for (const auto& [what, offset, value] : {std::tuple{"a matrix record from row 0", 16, 0},
                                              std::tuple{"a matrix record beyond its rows", 20, rows + 1}}) {
        std::vector<Bytes> damaged = tableRecords;
        std::memcpy(damaged[data].data() + offset, &value, sizeof value);
        const Bytes bytes = framed(damaged);
        cases.push_back({what, "economy.axt", std::string(bytes.begin(), bytes.end()),
                         {"is damaged:", "the data at header 'NCSR' cannot be read."}});
    }

    const std::string opened = "(Opened existing file 'economy.axt'.)";
    for (const AuxDamage& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string plain = testing_support::readText(dir.file(c.file));
        testing_support::writeText(dir.file(c.file), c.bytes);
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = johansen ;\n");
        const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : wholerun::plus(c.shows, {kTerminated}))
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, kInternal)) << r.output;
        const std::size_t at = r.output.find(opened);
        ASSERT_NE(at, std::string::npos) << r.output;
        // The damaged file is named, never the other one.
        const std::string failure = r.output.substr(at + opened.size());
        EXPECT_TRUE(shows(failure, c.file)) << r.output;
        EXPECT_FALSE(shows(failure, c.file == "economy.axs" ? "economy.axt" : "economy.axs")) << r.output;
        EXPECT_EQ(testing_support::readText(dir.file(c.file)), c.bytes);
        for (const std::string& name : kOutputs) fs::remove(dir.file(name));
        testing_support::writeText(dir.file(c.file), plain);
    }
}

// The economy's Statement file beside the Table file of another model written at the same
// time: the run says the two do not belong together, naming both, and changes neither.
TEST_F(DamagedInputs, AuxiliaryFilesOfTwoModelsAreRefusedAsNotBelongingTogether)
{
    auxfixture::writeTableFile(auxfixture::smallModel(), dir.file("economy.axt"));
    const std::string statements = testing_support::readText(dir.file("economy.axs"));
    const std::string table = testing_support::readText(dir.file("economy.axt"));
    expectRefused(program(), {"%% The Auxiliary Statement file 'economy.axs' and Table file 'economy.axt'",
                              "do not belong together:", "of their counts differ, among them NUMIG:",
                              "on the Statement file,", "(E-Auxiliary files do not belong together)"});
    EXPECT_EQ(testing_support::readText(dir.file("economy.axs")), statements);
    EXPECT_EQ(testing_support::readText(dir.file("economy.axt")), table);
}

// Where the dimensions of the array at `header` start on a Header Array file: after the
// header's own record (four characters framed by their length 4) comes the array's
// description record, framed by its length, holding four blanks, the type (2), the storage
// (4), the long name (70) and the number of dimensions before them.
std::size_t dimensionsOf(const std::string& bytes, const std::string& header)
{
    const std::string four("\x04\0\0\0", 4);
    const std::size_t at = bytes.find(four + header + four);
    EXPECT_NE(at, std::string::npos) << header;
    return at == std::string::npos ? 0 : at + 12 + 4 + 4 + 2 + 4 + 70 + 4;
}

// Base data whose array at FINP is of larger sets than the model's (1000x2000x300x33 where
// 2x2 is expected) are refused with both sizes, whatever their length.
TEST_F(DamagedInputs, DataOfLargerSetsAreRefusedWithBothSizes)
{
    std::string bytes = testing_support::readText(dir.file("base.har"));
    const std::size_t dims = dimensionsOf(bytes, "FINP");
    ASSERT_GT(dims, 0u);
    const int32_t larger[] = {1000, 2000, 300, 33};
    std::memcpy(bytes.data() + dims, larger, sizeof larger);
    testing_support::writeText(dir.file("base.har"), bytes);
    expectRefused(program(), {"Expecting data of size 2x2 but found data of size 1000x2000x300x33x1x1x1 on the file.",
                              "Amount of data at header 'FINP' is not as expected.", "(E-Unexpected amount of data)",
                              "(Could not read 'FACINP' from header 'FINP' of file BASEDATA (base.har).)"});
}

// An earlier run leaves its Equations and BCV files; the BCV file then has its count of
// sets raised far beyond what the file holds. A run that uses them refuses the file as
// damaged before the count sizes anything, and leaves every file as it was.
TEST_F(DamagedInputs, ABcvFileWhoseCountClaimsMoreThanItHoldsIsRefused)
{
    const std::string earlier = "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                                "updated file basedata = upd0.har ;\nverbal description = an earlier run ;\n";
    testing_support::writeText(dir.file("first.cmf"), earlier + kClosure +
                                                          "method = johansen ;\nequations file = first ;\nBCV file = first ;\n");
    const auto first = testing_support::runProgram({"-cmf", "first.cmf"}, dir.path().string(), "", program());
    ASSERT_EQ(first.status, 0) << first.output;
    std::string bcv = testing_support::readText(dir.file("first.bcv"));
    const std::size_t sets = dimensionsOf(bcv, "SSZ ");
    ASSERT_GT(sets, 0u);
    int32_t count = 0;
    std::memcpy(&count, bcv.data() + sets, sizeof count);
    ASSERT_GT(count, 0);  // the count of sets as written
    ASSERT_LT(count, 100);
    const int32_t claimed = 50000000;
    std::memcpy(bcv.data() + sets, &claimed, sizeof claimed);
    testing_support::writeText(dir.file("first.bcv"), bcv);

    const std::string uses = "method = johansen ;\nuse equations file first ;\nuse bcv file first ;\n";
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + uses);
    const wholerun::Snapshot before = wholerun::snapshot(dir.path());
    const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    for (const char* text : {"Header \"SSZ \" on the BCV file claims 50000000 entries,", "more than the file holds.",
                             "(E-Damaged BCV file)", kTerminated})
        EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
    EXPECT_FALSE(shows(r.output, kInternal)) << r.output;
    wholerun::expectFolder(dir.path(), before, {});
}

}  // namespace

}  // namespace wholeruns_damaged_test
