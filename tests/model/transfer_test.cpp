// The TRANSFER executor: the arrays on the output, taken apart record by record without
// the system's readers, equal those of the input less the headers read, written, sent
// elsewhere or of the system; the output is closed and open again for appending; the
// updated file counts its arrays; refusals and passes on which nothing happens.
#include <map>

#include "model/setexec_fixture.h"

namespace transfer_test {

namespace {

using Bytes = std::vector<unsigned char>;
using Arrays = std::map<std::string, std::vector<Bytes>>;

// The records of a file: each framed by its byte count (4 bytes, little-endian) before and after.
std::vector<Bytes> recordsOf(const Bytes& file)
{
    std::vector<Bytes> records;
    // Puts the count together byte by byte, lowest first, so the result does not depend on the
    // byte order of the machine: 08 01 00 00 gives 8 + 256 = 264. The at() calls throw if a
    // damaged count leads past the end of the file.
    const auto count = [&](std::size_t at) {
        uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) n |= static_cast<uint32_t>(file.at(at + k)) << (8 * k);
        return static_cast<std::size_t>(n);
    };
    // Even an empty record takes 8 bytes for its two counts, so fewer bytes than that end the
    // walk. A record of 4 bytes moves p on by 12.
    for (std::size_t p = 0; p + 8 <= file.size();) {
        const std::size_t n = count(p);
        EXPECT_EQ(count(p + 4 + n), n);
        records.emplace_back(file.begin() + static_cast<long>(p + 4), file.begin() + static_cast<long>(p + 4 + n));
        p += 8 + n;
    }
    return records;
}

// The records of each array of a Header Array file, found by its header record.
Arrays arraysOf(const std::string& path)
{
    Arrays arrays;
    std::string current;
    for (const Bytes& r : recordsOf(testing_support::readBytes(path))) {
        // A record of exactly four bytes starts a new array, so a data record of that length would
        // be mistaken for a header. The header record is stored with the array's other records,
        // and comparing two entries therefore compares the header as well.
        if (r.size() == 4) current.assign(r.begin(), r.end());
        arrays[current].push_back(r);
    }
    return arrays;
}

// The names come out in the key order of the map, not in file order: digits, then capitals, then
// small letters. Expected lists must be written in that order.
std::vector<std::string> headersOf(const Arrays& a)
{
    std::vector<std::string> headers;
    for (const auto& [h, records] : a) headers.push_back(h);
    return headers;
}

// Lets the table of refusals give a transfer as one short row; the fields not named here keep
// their defaults.
exsfixture::Transfer transfer(const std::string& header, int32_t from, int32_t to)
{
    exsfixture::Transfer t;
    t.header = header;
    t.from = from;
    t.to = to;
    return t;
}

// Sets up an input file whose arrays are each claimed in a different way, or not at all, so that
// the list of copied headers shows which rule left an array out. KEEP and MORE are claimed by
// nothing. The output and the updated file already hold PREV, which has to survive whatever is
// added.
class Transfer : public ExecutorRun {
protected:
    void SetUp() override
    {
        ExecutorRun::SetUp();
        const std::vector<std::string> inputHeaders{"1BAS", "MAPI", "SALE", "TRX1", "SSEN", "xxab", "KEEP", "MORE"};
        DataArrays in;
        int32_t k = 0;
        // The braces evaluate from left to right, so 10 * k sees the raised k: 1BAS holds 1 and
        // 10, MAPI holds 2 and 20. No two arrays have equal values, and a copy under the wrong
        // header would show.
        for (const std::string& h : inputHeaders) in.integers.emplace_back(h, 2, 1, std::vector<int32_t>{++k, 10 * k});
        writeDataFile("in.har", in);
        DataArrays previous;
        previous.integers = {{"PREV", 1, 1, {7}}};
        writeDataFile("out.har", previous);
        writeDataFile("in.har.upd", previous);
        useFiles({{"IN", "in.har"}, {"OUT", "out.har", "new"}});
        useSets({{"IND", 2, {"i1", "i2"}}});
        // File 1 also supplies set elements under MAPI and a subset under SSEN, so both count as
        // read although no read statement names them. The subset's header is given in small
        // letters while the file has capitals: the match must ignore case.
        modelTables.description.zvinc5.stelhd(1) = "MAPI";
        modelTables.description.zvinc5.stelfn(1) = 1;
        useSubsets(1, 4);
        modelTables.description.zvinc5.ssenhd(1) = "ssen";
        modelTables.description.zvinc5.ssenfn(1) = 1;
        Status s;
        zvinc1::allrd(modelTables, 1, s);
        zvinc5::allwr(modelTables.description.zvinc5, 1, s);
        zvinc5::alltr(modelTables.description.zvinc5, 3, s);
        ASSERT_FALSE(s.failed()) << s.str();
        modelTables.description.zvinc1.NUMRD = modelTables.description.zvinc5.NUMWR = modelTables.description.zvinc5.NUMTR = 1;
        modelTables.description.zvinc1.rdfln(1) = 1;
        modelTables.description.zvinc1.rdhd(1) = "1bas";
        modelTables.description.zvinc5.wrfln(1) = 2;
        modelTables.description.zvinc5.wrhd(1) = "SALE";
        // TRX1 has a transfer statement of its own from file 1 to file 2, which keeps it out of a
        // transfer of the rest to file 2.
        modelTables.description.zvinc5.trfln1(1) = 1;
        modelTables.description.zvinc5.trfln2(1) = 2;
        modelTables.description.zvinc5.trhd(1) = "TRX1";
    }
    // Writes one statement, a kind record followed by the transfer record, and lets yqtrhd carry
    // it out from there. The defaults describe a pass on which both the output and the updated
    // file may be written; a test turns off one flag to see the transfer skipped.
    Status run(const exsfixture::Transfer& t, bool FSTPAS = true, bool DOWR = true, bool DOUD = true, bool ECHO1 = false)
    {
        const int32_t unit = statements([&](int32_t u) {
            auxfixture::writeKindRecord(u, "tr");
            exsfixture::writeTransferRecord(u, t);
        });
        Status s;
        const ExtraActionPass pass{.records = runRecords, .FSTPAS = FSTPAS, .DOWR = DOWR, .DOUD = DOUD, .ECHO1 = ECHO1,
                                   .approximateRunBeforeAccurate = approximateRunBeforeAccurate};
        yqtrhd("yq", unit, modelTables.description, modelTables.pass.layout.zvinc5, modelTables.pass.files, pass, files, s);
        return s;
    }
    bool approximateRunBeforeAccurate = false;
    // The output's arrays once the unit holding it has let it go.
    Arrays output(const std::string& name)
    {
        unitio::close(files.WRUN, true);
        return arraysOf(file(name));
    }
};

TEST_F(Transfer, UnreadAndUnwrittenCopyEveryUnclaimedArrayWhole)
{
    struct Case {
        std::string header;
        std::vector<std::string> copied;
    };
    for (const Case& c : {Case{" % r", {"KEEP", "MORE"}}, Case{" % w", {"1BAS", "KEEP", "MAPI", "MORE", "SSEN"}}}) {
        // The round before left LFNOWR at 2 although output() closed the unit. Without the reset
        // the executor would take file 2 to be open still, and out.har could not be replaced by a
        // fresh file holding PREV alone.
        unitio::close(files.WRUN, true);
        files.LFNOWR = 0;
        DataArrays previous;
        previous.integers = {{"PREV", 1, 1, {7}}};
        writeDataFile("out.har", previous);
        ASSERT_FALSE(run({.header = c.header, .from = 1, .to = 2}, true, true, false, true).failed()) << ExecutorRun::output();
        // The output stays open for later writes, positioned at its end.
        EXPECT_EQ(files.LFNOWR, 2);
        EXPECT_TRUE(unitio::isConnected(files.WRUN));
        const Arrays in = arraysOf(file("in.har"));
        const Arrays out = output("out.har");
        // PREV was on the file before the run and must still be there, since the arrays are added
        // after it. The sort matches the key order in which headersOf answers.
        std::vector<std::string> expected = c.copied;
        expected.push_back("PREV");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(headersOf(out), expected);
        for (const std::string& h : c.copied) EXPECT_EQ(out.at(h), in.at(h)) << h;
    }
    EXPECT_NE(ExecutorRun::output().find("Transferring unread from file 'IN' to file 'OUT'"), std::string::npos);
    EXPECT_NE(ExecutorRun::output().find("Transferring unwritten from file 'IN' to file 'OUT'"), std::string::npos);
}

TEST_F(Transfer, UpdatedFileCountsEachArrayItReceives)
{
    modelTables.description.zvinc5.trfln2(1) = -1;  // TRX1 goes to the updated file by a statement of its own
    // A header named outright is copied even if it belongs to the system; the transfer of all
    // unread arrays below leaves such headers alone.
    ASSERT_FALSE(run({.header = "xxab", .from = 1, .to = -1}).failed()) << ExecutorRun::output();
    EXPECT_EQ(modelTables.pass.files.flntru(1), 1);
    ASSERT_FALSE(run({.header = " % r", .from = 1, .to = -1}).failed()) << ExecutorRun::output();
    // The count rises from 1 by three, for SALE, KEEP and MORE. SALE is among them because its
    // write goes to file 2, not to the updated file. PREV was there beforehand and is not counted.
    EXPECT_EQ(modelTables.pass.files.flntru(1), 4);
    const Arrays updated = arraysOf(file("in.har.upd"));
    EXPECT_EQ(headersOf(updated), (std::vector<std::string>{"KEEP", "MORE", "PREV", "SALE", "xxab"}));
    EXPECT_EQ(updated.at("xxab"), arraysOf(file("in.har")).at("xxab"));
}

TEST_F(Transfer, RefusalsAndPassesWithoutEffect)
{
    struct Case {
        exsfixture::Transfer t;
        std::string status;
    };
    // File numbers start at 1 and the only other target is -1, the updated file; 0 and -2 are
    // refused as targets and 0 as a source. Number 7 is beyond the two files in use, and file 1 is
    // an input that cannot be written as an output.
    const std::vector<Case> refused{
        {transfer("KEEP", 1, 0), "E-FLN2 problem"},
        {transfer("KEEP", 1, -2), "E-FLN2 problem"},
        {transfer("KEEP", 0, 2), "E-FLN1 problem"},
        {transfer("KEEP", 1, 7), "E-Damaged Auxiliary Statement file"},
        {transfer("    ", 1, -1), "E-TRHEAD is blank"},
        {transfer("KEEP", 2, 1), "E-FLTYP(FLN2) problem"},
    };
    for (const Case& c : refused) EXPECT_EQ(run(c.t).trimmedStr(), c.status);
    // The base class has to be named because output(name) of this fixture hides its output(). Echo
    // is on in the calls below, so a transfer carried out by mistake would add to this text.
    const std::string before = ExecutorRun::output();
    // One condition is off in each of these calls: not the first pass, no writing for a target
    // that is an output, no updating for the target -1, and lastly an approximate run ahead of the
    // accurate one. They succeed and do nothing.
    EXPECT_FALSE(run({.header = "KEEP", .from = 1, .to = 2}, false, true, true, true).failed());
    EXPECT_FALSE(run({.header = "KEEP", .from = 1, .to = 2}, true, false, true, true).failed());
    EXPECT_FALSE(run({.header = "KEEP", .from = 1, .to = -1}, true, true, false, true).failed());
    approximateRunBeforeAccurate = true;
    EXPECT_FALSE(run({.header = "KEEP", .from = 1, .to = 2}, true, true, true, true).failed());
    EXPECT_EQ(ExecutorRun::output(), before);
    EXPECT_EQ(headersOf(arraysOf(file("out.har"))), std::vector<std::string>{"PREV"});
    EXPECT_EQ(modelTables.pass.files.flntru(1), 0);
}

}  // namespace

}  // namespace transfer_test
