// A clean run for the tests of the SET, SUBSET and TRANSFER executors and the extra
// actions: set, subset and file tables made in the test, statement files written with the
// fixture writers and opened for reading, the pass flags of the run, and small Header
// Array data files written with the system's own writers.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "foundation/records.h"
#include "foundation/runrecords.h"
#include "foundation/runflags.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "support/auxwriter.h"
#include "support/exswriter.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

// A set of the tables: size -1 when not yet known; names placed in the store in set order.
struct TableSet {
    std::string name;
    int32_t size = -1;
    std::vector<std::string> elements{};
    char type = 'n';
    int32_t maxSize = 0;  // 0: the size
};

// A logical data file of the tables.
struct TableFile {
    std::string logicalName;
    std::string actualName;
    std::string type = "old";
};

inline std::string lowered(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

class ExecutorRun : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        modelTables = ModelTables();
        Status s;
        zkseha("off", s);
        files.RDUN = newUnit();
        files.WRUN = newUnit();
    }
    void TearDown() override
    {
        modelTables = ModelTables();
        CleanRun::TearDown();
    }

    // The set tables, every set known ('k'); sets of known size get their names in the store.
    void useSets(const std::vector<TableSet>& sets)
    {
        Status s;
        const auto n = static_cast<int32_t>(sets.size());
        zvinc5::allst(modelTables, zvinc5::stnm.count() > 0 ? "d" : "p", n, s);
        zvinc3::allel(modelTables.pass.layout.zvinc3, zvinc3::stel.count() > 0 ? "d" : "p", 1, s);
        ASSERT_FALSE(s.failed()) << s.str();
        zvinc5::NUMST = n;
        yqtpei.TPSTEL = 0;
        for (int32_t k = 1; k <= n; ++k) {
            const TableSet& t = sets[static_cast<std::size_t>(k - 1)];
            zvinc5::stnm(k) = TextView(t.name);
            zvinc5::ssz(k) = t.size;
            zvinc5::szub(k) = t.maxSize > 0 ? t.maxSize : std::max(t.size, 0);
            zvinc5::stelst(k) = "k";
            zvinc5::sttp(k) = TextView(std::string(1, t.type));
            zvinc5::stelhd(k) = " ";
            zvinc5::elad(k) = 0;
            if (t.size < 0) continue;
            zvinc5::elad(k) = yqtpei.TPSTEL + 1;
            yqincp(modelTables.pass, yqtpei.TPSTEL + std::max(t.size, 1), zvinc3::MMEL, "MMEL", YqincfRecord(), s);
            for (int32_t i = 1; i <= t.size; ++i) zvinc3::stel(yqtpei.TPSTEL + i) = TextView(t.elements[static_cast<std::size_t>(i - 1)]);
            yqtpei.TPSTEL += t.size;
        }
    }

    // Subset tables with empty runs in a pool of `poolWords` words.
    void useSubsets(int32_t n, int32_t poolWords)
    {
        Status s;
        zvinc5::allss(modelTables, zvinc5::ssmpst.size() > 0 ? "d" : "p", n, s);
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, zvinc6::ssmp.size() > 0 ? "d" : "p", poolWords, s);
        ASSERT_FALSE(s.failed()) << s.str();
        zvinc5::NUMSS = n;
        for (int32_t k = 1; k <= n; ++k) zvinc5::ssenhd(k) = " ";
    }

    void useFiles(const std::vector<TableFile>& tableFiles)
    {
        Status s;
        if (zvinc5::MMNFL == 0) zvinc5::allfl(modelTables, static_cast<int32_t>(tableFiles.size()) + 2, s);
        ASSERT_FALSE(s.failed()) << s.str();
        zvinc5::NUMFL = static_cast<int32_t>(tableFiles.size());
        for (int32_t i = 1; i <= zvinc5::MMNFL; ++i) {
            for (int32_t v = 1; v <= zvinc5::kFileVersions; ++v) zvinc5::afsAt(i, v) = "n";
            zvinc5::flfm(i) = "h";
            zvinc5::flntru(i) = 0;
        }
        for (int32_t i = 1; i <= zvinc5::NUMFL; ++i) {
            const TableFile& f = tableFiles[static_cast<std::size_t>(i - 1)];
            zvinc5::fllnam(i) = TextView(f.logicalName);
            zvinc5::fltyp(i) = TextView(f.type);
            zvinc5::afnAt(i, 1) = TextView(file(f.actualName));
            zvinc5::afnAt(i, 2) = TextView(file(f.actualName + ".upd"));
        }
    }

    // The preliminary pass of a run that does one; `limits` false: sizes above the
    // declared maxima are accepted (the measured sizes are applied afterwards).
    void preliminaryPass(bool limits = false)
    {
        runRecords.yqprei.doPreliminary = runRecords.yqprei.PRELIM = 1;
        yqtpei.preliminary = runRecords.yqtpsi.preliminary = 1;
        yqtpei.allPreliminary = limits ? 0 : 1;
    }

    // A statement file written by `write`, open for reading on a unit of its own.
    int32_t statements(const std::function<void(int32_t unit)>& write)
    {
        const std::string path = file("statements" + std::to_string(++files_) + ".bin");
        const int32_t out = newUnit();
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        options.disposition = unitio::Disposition::New;
        EXPECT_EQ(unitio::open(out, path, options), unitio::kOk);
        write(out);
        unitio::close(out, true);
        options.disposition = unitio::Disposition::Old;
        EXPECT_EQ(unitio::open(out, path, options), unitio::kOk);
        return out;
    }
    int32_t exsFile(const std::function<void(int32_t unit)>& actions)
    {
        const std::string path = file("extra" + std::to_string(++files_) + ".exs");
        exsfixture::writeExsFile(path, actions);
        const int32_t unit = newUnit();
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        EXPECT_EQ(unitio::open(unit, path, options), unitio::kOk);
        return unit;
    }

    // A Header Array data file with string and integer arrays under their headers.
    struct DataArrays {
        std::vector<std::pair<std::string, std::vector<std::string>>> strings{};
        int32_t stringLength = 12;
        std::vector<std::tuple<std::string, int32_t, int32_t, std::vector<int32_t>>> integers{};
    };
    void writeDataFile(const std::string& name, const DataArrays& d)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        options.disposition = unitio::Disposition::New;
        ASSERT_EQ(unitio::open(unit, file(name), options), unitio::kOk);
        Status s;
        for (const auto& [header, values] : d.strings) {
            const auto n = static_cast<int32_t>(values.size());
            TextArray list(d.stringLength, std::max(n, 1));
            for (int32_t i = 1; i <= n; ++i) list(i) = TextView(values[static_cast<std::size_t>(i - 1)]);
            putcv(unit, TextView(header), list, list.count(), 1, n, d.stringLength, "names", s);
        }
        for (const auto& [header, rows, columns, values] : d.integers) {
            std::vector<int32_t> v = values;
            v.resize(std::max<std::size_t>(v.size(), 1));
            putiv(unit, TextView(header), vecView(v.data(), static_cast<int64_t>(v.size())), static_cast<int32_t>(v.size()),
                  1, rows, columns, "numbers", s);
        }
        ASSERT_FALSE(s.failed()) << s.str();
        unitio::close(unit, true);
    }

    // The names of set k as the store holds them, without trailing blanks.
    static std::vector<std::string> namesOf(int32_t k)
    {
        std::vector<std::string> names;
        for (int32_t i = 1; i <= zvinc5::ssz(k); ++i) names.push_back(zvinc3::stel(zvinc5::elad(k) + i - 1).trimmedStr());
        return names;
    }
    static std::vector<int32_t> poolRun(int32_t start, int32_t n)
    {
        std::vector<int32_t> run;
        for (int32_t i = 0; i < n; ++i) run.push_back(zvinc6::ssmp(start + i));
        return run;
    }

    DataFileState files;
    RunRecords runRecords;  // the run records the executors are handed

private:
    int files_ = 0;
};
