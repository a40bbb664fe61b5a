// Extra READ, WRITE and DISPLAY statements: their "3t" actions on an EXS file run through
// yqdeac and the READ, WRITE and DISPLAY executor, in order, up to "dn"; a write is
// reported back by its number, any other statement as "??".
#include <gtest/gtest.h>

#include "model/readwrite_fixture.h"
#include "support/exswriter.h"

namespace extraio_test {

namespace {

using auxfixture::IoStatement;

TEST_F(ExecutorTest, ExtraReadWriteAndDisplayActionsRunInOrderUpToTheEnd)
{
    const IoStatement read{.kind = "rd", .group = 1, .object = 437, .sets = {4, 6}, .file = 1, .header = "C437",
                           .objectName = "C437", .readNumber = 1, .label = "extra read"};
    const IoStatement write{.kind = "wr", .group = 11, .object = 437, .sets = {4, 6}, .file = -1, .fileType = 't',
                            .longName = "extra write", .objectName = "W11"};
    const IoStatement display{.kind = "ds", .group = 12, .object = 437, .sets = {4, 6}, .objectName = "D12"};
    writeRunFiles({read}, modelOf({read}));
    exsfixture::writeExsFile(dir.file("run.exs"), [&](int32_t u) {
        for (const IoStatement& s : {read, write, display}) exsfixture::writeReadWriteAction(u, s);
    });
    Status s;
    int32_t unit = 0;
    zkunit("new", unit, s);
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    ASSERT_EQ(unitio::open(unit, dir.file("run.exs"), o), unitio::kOk);
    firstPass();
    const int32_t statementUnit = args.AXSUN;
    DataFileState files;
    files.RDUN = args.files.RDUN;
    files.WRUN = args.files.WRUN;
    ExtraActionPass pass{.records = runRecords};
    pass.FSTPAS = true;

    std::vector<std::pair<std::string, int32_t>> done;
    for (std::vector<unsigned char> action; unitio::readRecord(unit, action) == unitio::kOk;) {
        const std::string code(action.begin() + 4, action.begin() + 6);
        if (code == "dn") break;
        FText<2> last("??");
        int32_t number = -4;
        yqdeac(modelTables.description, modelTables.pass, unit, TextView(code), false, files, pass, args, last, number,
               s);
        ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
        done.emplace_back(last.str(), number);
    }
    EXPECT_EQ(done, (std::vector<std::pair<std::string, int32_t>>{{"??", -4}, {"wr", 11}, {"??", -4}}));
    EXPECT_EQ(args.AXSUN, statementUnit);
    EXPECT_EQ(files.LFNORD, 1);  // the data file stays open on the reading unit
    const std::vector<float> c437 = values(437);
    ASSERT_EQ(c437.size(), 7u * 34u);
    for (std::size_t k = 0; k < c437.size(); ++k) ASSERT_EQ(c437[k], auxfixture::dataValue(1, static_cast<int32_t>(k + 1)));
}

}  // namespace

}  // namespace extraio_test
