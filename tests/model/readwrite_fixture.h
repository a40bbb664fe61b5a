// A run for the statement executors over the coefficient store of this program: the model
// tables of the whole model (store_fixture.h) with element names for every set, the
// coefficients' type letters, statement groups, READ tables, a subset of set 17, one
// Header Array data file (logical file 1), one text file (2, no name) and a Header Array
// output file (4, written afresh by each run); and the
// Statement file of the test's READ, WRITE and DISPLAY statements between "BCBC" and
// "BEQS", opened on AXSUN and positioned after "BCBC". The same statements, as a model
// description with the sets of the model tables, give the data file its arrays.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "core/recordbytes.h"
#include "model/executors/runrecords.h"
#include "foundation/scratch.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "model/store_fixture.h"
#include "support/auxwriter.h"
#include "support/support.h"
#include "tables/memory.h"

// A WRITE ("wr", "wm") or DISPLAY ("ds") statement of object csno over `sets` in group
// `group`, to `file` of type `fileType` under `header`, the object named "W<group>".
inline auxfixture::IoStatement outputStatement(const std::string& kind, int32_t csno, std::vector<int32_t> sets,
                                               int32_t file, char fileType, const std::string& header, int32_t group)
{
    auxfixture::IoStatement s;
    s.kind = kind;
    s.group = group;
    s.object = csno;
    s.sets = std::move(sets);
    s.file = file;
    s.fileType = fileType;
    s.header = header;
    s.objectName = "W" + std::to_string(group);
    return s;
}

// The statement over set 17 taken over its subset, set 19 (elements 2 and 4 of set 17).
inline auxfixture::IoStatement overSubset(auxfixture::IoStatement s)
{
    s.form = 'S';
    s.elements = {0};
    s.subsets = {19};
    s.mapCounts = {1};
    s.maps = {1};
    return s;
}

class ExecutorTest : public StoreTest {
protected:
    static constexpr int32_t kGroups = 30;
    static constexpr int32_t kReads = 10;
    // Set 19 is a subset of set 17 of two elements, elements 2 and 4 of set 17.
    static constexpr int32_t kSubsetSet = 19;
    static constexpr int32_t kSize17 = 5;

    void SetUp() override
    {
        StoreTest::SetUp();
        unitio::closeAll();
        zkuni2Table.reset();
        foundationRecords.zkrwk = {};
        foundationRecords.zkiwk = {};
        describeModel(kSize17);
        ssz[kSubsetSet - 1] = 2;
        modelTables.pass.layout.zvinc5.ssz(kSubsetSet) = 2;
        describeElementsGroupsAndFiles();
        Status s;
        vask_c0::ssalac(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, modelTables.description.zvinc1.NUMCS, modelTables.description.zvinc1.cspostsim, MMNST(), SSZ(), coefficientFill, s);
        vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
        ASSERT_FALSE(s.failed()) << s.str();
    }
    void TearDown() override
    {
        unitio::closeAll();
        foundationRecords.zkrwk = {};
        foundationRecords.zkiwk = {};
        StoreTest::TearDown();
    }

    // The model description of the tables' sets, for the data file.
    auxfixture::Model modelOf(const std::vector<auxfixture::IoStatement>& statements) const
    {
        auxfixture::Model m;
        for (int32_t k = 1; k <= kSets; ++k) {
            auxfixture::Set set{modelTables.pass.layout.zvinc5.stnm(k).trimmedStr(), modelTables.pass.layout.zvinc5.ssz(k), 'f', {}};
            for (int32_t j = 1; j <= modelTables.pass.layout.zvinc5.ssz(k); ++j) set.elements.push_back(elementName(k, j));
            m.sets.push_back(set);
        }
        m.files = {{"BASEDATA", "old", 'h'}, {"SUMMARY", "new", 't'}};
        m.ioStatements = statements;
        return m;
    }
    static std::string elementName(int32_t set, int32_t j) { return "s" + std::to_string(set) + "e" + std::to_string(j); }

    // Writes the Statement file and the data file and opens the Statement file after "BCBC".
    void writeRun(const std::vector<auxfixture::IoStatement>& statements)
    {
        writeRunFiles(statements, modelOf(statements));
    }
    void writeRunFiles(const std::vector<auxfixture::IoStatement>& statements, const auxfixture::Model& data)
    {
        auxfixture::writeIoStatementFile(dir.file("run.axs"), statements);
        // The data file is new: nothing of the one before stays open on the data units.
        if (args.files.RDUN != 0) unitio::close(args.files.RDUN, true);
        args.files.LFNORD = 0;
        // So is the output file (logical file 4), written afresh by the run's writes.
        if (args.files.WRUN != 0) unitio::close(args.files.WRUN, true);
        args.files.LFNOWR = 0;
        testing_support::writeText(dir.file("out.har"), "");
        modelTables.description.zvinc5.afnAt(4, 1) = TextView(dir.file("out.har"));
        auxfixture::writeDataFile(data, dir.file("data.har"));
        modelTables.description.zvinc5.afnAt(1, 1) = TextView(dir.file("data.har"));
        openStatementFile();
    }
    void openStatementFile()
    {
        Status s;
        if (args.AXSUN == 0) zkunit("new", args.AXSUN, s);
        if (args.files.RDUN == 0) zkunit("new", args.files.RDUN, s);
        if (args.files.WRUN == 0) zkunit("new", args.files.WRUN, s);
        unitio::close(args.AXSUN, true);
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        ASSERT_EQ(unitio::open(args.AXSUN, dir.file("run.axs"), o), unitio::kOk);
        FText<4> buffer;
        posfil(args.AXSUN, "BCBC", buffer, s);
        ASSERT_FALSE(s.failed()) << s.str();
    }
    // Whether the next record of the Statement file is the "BEQS" marker.
    bool atEndMarker()
    {
        std::vector<unsigned char> bytes;
        if (unitio::readRecord(args.AXSUN, bytes) != unitio::kOk || bytes.size() < 4) return false;
        return std::string(bytes.begin(), bytes.begin() + 4) == "BEQS";
    }
    // A unit of the unit table with a new file of the folder on it (direct access: records
    // of 8000 reals).
    int32_t newFile(const std::string& name, unitio::Form form = unitio::Form::Unformatted)
    {
        Status s;
        int32_t unit = 0;
        zkunit("new", unit, s);
        unitio::OpenOptions o;
        o.form = form;
        o.disposition = unitio::Disposition::New;
        if (form == unitio::Form::Direct) o.recordLength = 4 * 8000;
        EXPECT_EQ(unitio::open(unit, dir.file(name), o), unitio::kOk);
        return unit;
    }
    // Calls yqscrs once per statement; the status of the first failure, else "".
    std::string run(int32_t statements)
    {
        for (int32_t n = 1; n <= statements; ++n) {
            Status s;
            yqscrs("yq", 1, modelTables.description, modelTables.pass, args, s);
            if (s.failed()) return s.trimmedStr();
        }
        return "";
    }

    // The first pass of the simulation, subinterval 1, solution 1.
    void firstPass()
    {
        args.LFIRST = true;
        args.KPASS = 1;
        args.KSINT = 1;
        args.KSITRY = 1;
    }

    // The values under `header` of a Header Array file, parsed from the bytes of the file by
    // its layout alone: records framed by their lengths; after the header record, the
    // extents record (after an 8-byte lead and count: 7 and the seven extents), the record of
    // the block's index ranges, then the record of the values, column-major.
    std::vector<float> parsedValues(const std::string& name, const std::string& header) const
    {
        const std::vector<std::vector<unsigned char>> records = parsedRecords(name);
        const auto int32At = [](const std::vector<unsigned char>& r, std::size_t at) {
            int32_t v = 0;
            if (at + 4 <= r.size()) std::memcpy(&v, &r[at], 4);
            return v;
        };
        std::size_t i = 0;
        while (i < records.size() && std::string(records[i].begin(), records[i].end()) != header) ++i;
        while (++i < records.size() && !(records[i].size() == 8 + 32 && int32At(records[i], 8) == 7)) {
        }
        std::vector<float> values;
        if (i + 2 >= records.size()) return values;
        const std::vector<unsigned char>& data = records[i + 2];
        for (std::size_t at = 8; at + 4 <= data.size(); at += 4) {
            float v = 0;
            std::memcpy(&v, &data[at], 4);
            values.push_back(v);
        }
        return values;
    }
    // The long name of the array under `header`, parsed from the bytes of the file by its
    // layout alone: the record after the header record is the descriptor, four blanks, the
    // type (2), the storage (4), then the 70-character long name.
    std::string parsedLongName(const std::string& name, const std::string& header) const
    {
        const std::vector<std::vector<unsigned char>> records = parsedRecords(name);
        for (std::size_t i = 0; i + 1 < records.size(); ++i) {
            if (std::string(records[i].begin(), records[i].end()) != header || records[i + 1].size() < 80) continue;
            std::string text(records[i + 1].begin() + 10, records[i + 1].begin() + 80);
            return text.erase(text.find_last_not_of(' ') + 1);
        }
        return "(no header " + header + ")";
    }
    // The records of an unformatted sequential file, each framed by its length before and after.
    std::vector<std::vector<unsigned char>> parsedRecords(const std::string& name) const
    {
        const std::vector<unsigned char> bytes = testing_support::readBytes(dir.file(name));
        std::vector<std::vector<unsigned char>> records;
        for (std::size_t p = 0; p + 8 <= bytes.size();) {
            uint32_t n = 0;
            std::memcpy(&n, &bytes[p], 4);
            if (p + 8 + n > bytes.size()) break;
            records.emplace_back(bytes.begin() + static_cast<long>(p + 4), bytes.begin() + static_cast<long>(p + 4 + n));
            p += 8 + n;
        }
        return records;
    }
    // Values of a real coefficient of the store, in storage order.
    static std::vector<float> values(int32_t csno)
    {
        const auto& a = vask_c1::reals[static_cast<std::size_t>(csno)];
        return std::vector<float>(a.begin(), a.end());
    }
    static void fill(int32_t csno, float v)
    {
        for (float& x : vask_c1::reals[static_cast<std::size_t>(csno)]) x = v;
    }

    YqscrsArguments args;
    RunRecords runRecords;  // the run records the executors are handed
    testing_support::TempDir dir;

private:
    void describeElementsGroupsAndFiles()
    {
        Zvinc5Layout& sets = modelTables.pass.layout.zvinc5;
        Zvinc5Description& groupsAndFiles = modelTables.description.zvinc5;
        Zvinc1Description& items = modelTables.description.zvinc1;
        Status s;
        int32_t elements = 0;
        for (int32_t k = 1; k <= kSets; ++k) elements += std::max(sets.ssz(k), 0);
        zvinc3::allel(modelTables.pass.layout.zvinc3, "p", elements, s);
        int32_t next = 1;
        for (int32_t k = 1; k <= kSets; ++k) {
            sets.stelst(k) = "k";
            sets.elad(k) = next;
            for (int32_t j = 1; j <= sets.ssz(k); ++j) modelTables.pass.layout.zvinc3.stel(next++) = TextView(elementName(k, j));
        }
        for (int32_t c = 1; c <= items.NUMCS; ++c) {
            const bool integer = vask_c1::kCoefficientTable[c].type == stores::Element::integer;
            items.cstp(c) = integer ? "i" : "r";
            items.cspostsim(c) = "n";
            items.csnam(c) = "C" + std::to_string(c);
        }
        zvinc5::allig(modelTables, kGroups, s);
        groupsAndFiles.NUMIG = kGroups;
        for (int32_t g = 1; g <= kGroups; ++g) modelTables.pass.marks.doig(g) = "y";
        zvinc1::allrd(modelTables, kReads, s);
        items.NUMRD = kReads;
        zvinc5::allfl(modelTables, 5, s);
        groupsAndFiles.NUMFL = 4;
        groupsAndFiles.fllnam(1) = "BASEDATA";
        groupsAndFiles.flfm(1) = "h";
        groupsAndFiles.fllnam(2) = "SUMMARY";
        groupsAndFiles.flfm(2) = "t";
        groupsAndFiles.fllnam(4) = "OUTDATA";
        groupsAndFiles.flfm(4) = "h";
        zvinc5::allss(modelTables, "p", 2, s);
        sets.NUMSS = 1;
        sets.ssltsn(1) = kSubsetSet;
        sets.ssbgsn(1) = stores::kSet17;
        sets.ssmpst(1) = 1;
        sets.ssmpst(2) = 3;
        sets.ssios(1) = 0;
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", 2, s);
        modelTables.pass.coefficients.zvinc6.ssmp(1) = 2;
        modelTables.pass.coefficients.zvinc6.ssmp(2) = 4;
        ASSERT_FALSE(s.failed()) << s.str();
    }
};
