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
#include "core/recordbytes.h"
#include "model/executors/runrecords.h"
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
        Status s;
        zkseha("off", s);
        files.RDUN = newUnit();
        files.WRUN = newUnit();
    }

    // The set tables, every set known ('k'); sets of known size get their names in the store.
    void useSets(const std::vector<TableSet>& sets)
    {
        Zvinc5Layout& layout = modelTables.pass.layout.zvinc5;
        Zvinc3Record& names = modelTables.pass.layout.zvinc3;
        int32_t& placed = modelTables.pass.yqtpei.TPSTEL;  // names in the store so far
        Status s;
        const auto n = static_cast<int32_t>(sets.size());
        zvinc5::allst(modelTables, layout.stnm.count() > 0 ? "d" : "p", n, s);
        zvinc3::allel(names, names.stel.count() > 0 ? "d" : "p", 1, s);
        ASSERT_FALSE(s.failed()) << s.str();
        layout.NUMST = n;
        placed = 0;
        for (int32_t k = 1; k <= n; ++k) {
            const TableSet& t = sets[static_cast<std::size_t>(k - 1)];
            layout.stnm(k) = TextView(t.name);
            layout.ssz(k) = t.size;
            layout.szub(k) = t.maxSize > 0 ? t.maxSize : std::max(t.size, 0);
            layout.stelst(k) = "k";
            layout.sttp(k) = TextView(std::string(1, t.type));
            modelTables.description.zvinc5.stelhd(k) = " ";
            layout.elad(k) = 0;
            if (t.size < 0) continue;
            layout.elad(k) = placed + 1;
            yqincp(modelTables.pass, placed + std::max(t.size, 1), names.MMEL, "MMEL", YqincfRecord(), s);
            for (int32_t i = 1; i <= t.size; ++i) names.stel(placed + i) = TextView(t.elements[static_cast<std::size_t>(i - 1)]);
            placed += t.size;
        }
    }

    // Subset tables with empty runs in a pool of `poolWords` words.
    void useSubsets(int32_t n, int32_t poolWords)
    {
        Status s;
        zvinc5::allss(modelTables, modelTables.pass.layout.zvinc5.ssmpst.size() > 0 ? "d" : "p", n, s);
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, modelTables.pass.coefficients.zvinc6.ssmp.size() > 0 ? "d" : "p", poolWords, s);
        ASSERT_FALSE(s.failed()) << s.str();
        modelTables.pass.layout.zvinc5.NUMSS = n;
        for (int32_t k = 1; k <= n; ++k) modelTables.description.zvinc5.ssenhd(k) = " ";
    }

    void useFiles(const std::vector<TableFile>& tableFiles)
    {
        Status s;
        if (modelTables.description.zvinc5.MMNFL == 0) zvinc5::allfl(modelTables, static_cast<int32_t>(tableFiles.size()) + 2, s);
        ASSERT_FALSE(s.failed()) << s.str();
        modelTables.description.zvinc5.NUMFL = static_cast<int32_t>(tableFiles.size());
        for (int32_t i = 1; i <= modelTables.description.zvinc5.MMNFL; ++i) {
            for (int32_t v = 1; v <= zvinc5::kFileVersions; ++v) modelTables.pass.files.afsAt(i, v) = "n";
            modelTables.description.zvinc5.flfm(i) = "h";
            modelTables.pass.files.flntru(i) = 0;
        }
        for (int32_t i = 1; i <= modelTables.description.zvinc5.NUMFL; ++i) {
            const TableFile& f = tableFiles[static_cast<std::size_t>(i - 1)];
            modelTables.description.zvinc5.fllnam(i) = TextView(f.logicalName);
            modelTables.description.zvinc5.fltyp(i) = TextView(f.type);
            modelTables.description.zvinc5.afnAt(i, 1) = TextView(file(f.actualName));
            modelTables.description.zvinc5.afnAt(i, 2) = TextView(file(f.actualName + ".upd"));
        }
    }

    // The preliminary pass of a run that does one; `limits` false: sizes above the
    // declared maxima are accepted (the measured sizes are applied afterwards).
    void preliminaryPass(bool limits = false)
    {
        runRecords.yqprei.doPreliminary = runRecords.yqprei.PRELIM = 1;
        modelTables.pass.yqtpei.preliminary = runRecords.yqtpsi.preliminary = 1;
        modelTables.pass.yqtpei.allPreliminary = limits ? 0 : 1;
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
    std::vector<std::string> namesOf(int32_t k) const
    {
        std::vector<std::string> names;
        for (int32_t i = 1; i <= modelTables.pass.layout.zvinc5.ssz(k); ++i) names.push_back(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(k) + i - 1).trimmedStr());
        return names;
    }
    std::vector<int32_t> poolRun(int32_t start, int32_t n) const
    {
        std::vector<int32_t> run;
        for (int32_t i = 0; i < n; ++i) run.push_back(modelTables.pass.coefficients.zvinc6.ssmp(start + i));
        return run;
    }

    ModelTables modelTables;
    DataFileState files;
    RunRecords runRecords;  // the run records the executors are handed

private:
    int files_ = 0;
};
