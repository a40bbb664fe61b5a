// The recorder and the statement executors agree on the EXS file: the fixture writer of
// the executors' tests gives the same bytes for the same statements, and the recorded
// groups, carried out by the extra actions, form the sets and subset maps the statements
// declared and transfer the headers they name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extra/extra_fixture.h"
#include "harray/harray.h"
#include "phases/runstate.h"
#include "model/executors/executors.h"
#include "support/exswriter.h"
#include "tables/memory.h"

namespace replay_test {

namespace {

class Replay : public ExtraParse {};

TEST_F(Replay, TheExecutorsFixtureWriterGivesTheSameBytes)
{
    ASSERT_FALSE(parse("xset S1 (c1 - c3) ;\nxset U1 = COM UNION REG ;\n").failed()) << output();
    const int32_t s1 = modelSets + 1;
    const int32_t u1 = modelSets + 2;
    exsfixture::writeExsFile(file("expected.exs"), [&](int32_t unit) {
        exsfixture::writeSetAction(unit, {.set = s1, .name = "S1", .maxSize = 3, .type = 'n', .sizeStatus = 'f',
                                          .elementStatus = 'f', .startCoefficient = -1, .endCoefficient = -1});
        exsfixture::writeSetAction(unit, {.set = u1, .name = "U1", .maxSize = 5, .type = 'n', .sizeStatus = 'U',
                                          .elementStatus = 'f', .start = 1, .end = 2, .startCoefficient = -110,
                                          .endCoefficient = -110, .operation = 'u', .first = 1, .second = 2});
        for (int32_t small : {1, 2}) {
            const int32_t subset = small + 1;
            exsfixture::writeSubsetAction(unit, {.subset = subset, .kind = 'n', .set = small, .mapLetter = 'e'},
                                          {.subset = subset, .small = small, .big = u1, .kind = 'e',
                                           .subsetName = small == 1 ? "COM" : "REG", .bigSetName = "U1"});
        }
    });
    EXPECT_EQ(testing_support::readBytes(unitio::diskName(exsFile())),
              testing_support::readBytes(file("expected.exs")));
}

}  // namespace

namespace {

class ReplayRun : public ExtraParse {
protected:
    // The state the executors find on the preliminary pass: every set with names known,
    // the model's sets at their sizes, one subset-map run per relation in a pool.
    void prepareRun()
    {
        Zvinc5Layout& layout = modelTables.pass.layout.zvinc5;
        for (int32_t k = 1; k <= layout.NUMST; ++k) {
            if (layout.stelst(k)[0] != 'u') layout.stelst(k) = "k";
            layout.ssz(k) = k <= modelSets && layout.elad(k) > 0 ? layout.szub(k) : -1;
            layout.stist(k) = 0;
            modelTables.description.zvinc5.stelhd(k) = " ";
        }
        int32_t next = 1;
        for (int32_t k = 1; k <= layout.NUMSS; ++k) {
            layout.ssmpst(k) = next;
            next += layout.szub(layout.ssltsn(k));
        }
        layout.ssmpst(layout.NUMSS + 1) = next;
        Status s;
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", next, s);
        ASSERT_FALSE(s.failed());
        for (int32_t k = 1; k < next; ++k) modelTables.pass.coefficients.zvinc6.ssmp(k) = -7;
        runRecords.yqprei.doPreliminary = runRecords.yqprei.PRELIM = 1;
        modelTables.pass.yqtpei.preliminary = runRecords.yqtpsi.preliminary = modelTables.pass.yqtpei.allPreliminary = 1;
        files.RDUN = newUnit();
        files.WRUN = newUnit();
    }
    // Each group of the recorded file carried out in turn up to "dn"; the kinds done.
    std::vector<std::string> walk(Status& s) { return walk(s, {.records = runRecords}); }
    std::vector<std::string> walk(Status& s, const ExtraActionPass& pass)
    {
        std::vector<std::string> done;
        YqscrsArguments io;
        for (;;) {
            std::vector<unsigned char> record;
            if (unitio::readRecord(run.EXSUN, record) != unitio::kOk) break;
            const std::string kind(record.begin() + 4, record.begin() + 6);
            done.push_back(kind);
            if (kind == "dn") break;
            FText<2> last;
            int32_t number = 0;
            yqdeac(modelTables.description, modelTables.pass, run.EXSUN, TextView(kind), false, files, pass, io, last,
                   number, s);
            if (s.failed()) break;
        }
        return done;
    }
    // A new Header Array file of the folder holding integer vectors under their headers.
    void writeIntegers(const std::string& name, const std::vector<std::pair<std::string, std::vector<int32_t>>>& arrays)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        options.disposition = unitio::Disposition::New;
        ASSERT_EQ(unitio::open(unit, file(name), options), unitio::kOk);
        Status s;
        for (auto [header, values] : arrays) {
            const auto n = static_cast<int32_t>(values.size());
            putiv(unit, TextView(header), vecView(values.data(), n), n, 1, n, 1, "numbers", s);
        }
        ASSERT_FALSE(s.failed()) << s.str();
        unitio::close(unit, true);
    }
    // Logical file `f` is the file of the folder named `name`.
    void nameFile(int32_t f, const std::string& name)
    {
        for (int32_t v = 1; v <= zvinc5::kFileVersions; ++v) modelTables.pass.files.afsAt(f, v) = "n";
        modelTables.description.zvinc5.afnAt(f, 1) = TextView(file(name));
    }
    // The headers of a Header Array file in order.
    std::vector<std::string> headersOf(const std::string& name) const
    {
        std::vector<std::string> headers;
        for (const exs::Bytes& r : exs::records(file(name)))
            if (r.size() == 4) headers.emplace_back(r.begin(), r.end());
        return headers;
    }
    // The positions recorded in the map of subset k.
    std::vector<int32_t> map(int32_t k) const
    {
        const Zvinc5Layout& layout = modelTables.pass.layout.zvinc5;
        std::vector<int32_t> m;
        for (int32_t i = 0; i < layout.szub(layout.ssltsn(k)); ++i) m.push_back(modelTables.pass.coefficients.zvinc6.ssmp(layout.ssmpst(k) + i));
        return m;
    }
    DataFileState files;
    RunRecords runRecords;  // the run records the executors are handed
};

TEST_F(ReplayRun, RecordedGroupsFormTheDeclaredSetsAndMaps)
{
    ASSERT_FALSE(parse("xset S1 (c1 - c3) ;\nxset U1 = COM UNION REG ;\nxset I1 = COM INTERSECT MARG ;\n"
                       "xset C1 = COM - MARG ;\nxset (intertemporal) T2 (q[0] - q[4]) ;\nxset E1 = REG ;\n")
                     .failed())
        << output();
    prepareRun();
    Status s;
    const std::vector<std::string> done = walk(s);
    ASSERT_FALSE(s.failed()) << output();
    EXPECT_EQ(done, (std::vector<std::string>{"st", "st", "ss", "ss", "st", "ss", "ss", "st", "ss", "st", "st", "dn"}));
    const int32_t s1 = setNumber("S1"), u1 = setNumber("U1"), i1 = setNumber("I1"), c1 = setNumber("C1");
    const int32_t t2 = setNumber("T2"), e1 = setNumber("E1");
    const Vec<int32_t>& ssz = modelTables.pass.layout.zvinc5.ssz;
    EXPECT_EQ(std::vector<int32_t>({ssz(s1), ssz(u1), ssz(i1), ssz(c1), ssz(t2), ssz(e1)}),
              std::vector<int32_t>({3, 5, 2, 1, 5, 2}));
    EXPECT_EQ(elementsOf(t2), (std::vector<std::string>{"q[0]", "q[1]", "q[2]", "q[3]", "q[4]"}));
    EXPECT_EQ(elementsOf(e1), (std::vector<std::string>{"north", "south"}));
    EXPECT_EQ(elementsOf(u1), (std::vector<std::string>{"food", "manuf", "serv", "north", "south"}));
    // COM and REG inside U1; I1 inside COM and MARG; C1 inside COM.
    EXPECT_EQ(map(2), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(map(3), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(map(4), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(map(5), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(map(6), (std::vector<int32_t>{1}));
}

}  // namespace

namespace {

TEST_F(ReplayRun, RecordedSubsetsMapByElementsAndByNumbersAsDeclared)
{
    writeIntegers("nums.har", {{"NUMS", {2, 3}}});
    nameFile(1, "nums.har");
    ASSERT_FALSE(parse("xset A1 (serv, food, manuf) ;\nxsubset MARG is subset of A1 ;\nxset B1 SIZE 2 ;\n"
                       "xsubset (by_numbers) B1 is subset of COM read element numbers from file basedata header "
                       "\"NUMS\" ;\n")
                     .failed())
        << output();
    prepareRun();
    Status s;
    EXPECT_EQ(walk(s), (std::vector<std::string>{"st", "ss", "st", "ss", "dn"}));
    ASSERT_FALSE(s.failed()) << output();
    // manuf and serv of MARG stand 3rd and 1st in A1; B1 takes the numbers read.
    EXPECT_EQ(map(2), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(map(3), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(setNumber("B1")), 2);
}

TEST_F(ReplayRun, TransferOfUnreadHeadersCopiesExactlyThoseNotReadOrWritten)
{
    writeIntegers("in.har", {{"1BAS", {1}}, {"KEEP", {2}}, {"SALE", {3}}, {"MORE", {4}}});
    testing_support::writeText(file("out.har"), "");
    nameFile(1, "in.har");
    nameFile(3, "out.har");
    modelTables.description.zvinc1.NUMRD = 1;
    modelTables.description.zvinc1.rdfln(1) = 1;
    modelTables.description.zvinc1.rdhd(1) = "1BAS";
    modelTables.description.zvinc5.NUMWR = 1;
    modelTables.description.zvinc5.wrfln(1) = 3;
    modelTables.description.zvinc5.wrhd(1) = "SALE";
    ASSERT_FALSE(parse("xtransfer unread from file basedata to file outha ;\n").failed()) << output();
    prepareRun();
    Status s;
    ExtraActionPass pass{.records = runRecords};
    pass.FSTPAS = pass.DOWR = true;
    EXPECT_EQ(walk(s, pass), (std::vector<std::string>{"tr", "dn"}));
    ASSERT_FALSE(s.failed()) << output();
    unitio::close(files.WRUN, true);
    EXPECT_EQ(headersOf("out.har"), (std::vector<std::string>{"KEEP", "MORE"}));
}

}  // namespace

}  // namespace replay_test
