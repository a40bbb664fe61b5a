// A clean run for the generated drivers: model tables for the VASK fixture's 25 sets, 24
// subsets and 1969 statement groups (every do-it letter 'y', every subset of the
// simulation, no map placed), an empty coefficient store and subset-map pool, and the
// recording executors over the fixture's statement records. The fixture owns the tables, the
// zero-divide state and the drivers' words, fresh for each test.
// (The pool starts with one word.)
#pragma once

#include <cfenv>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "core/basicvalues.h"
#include "generated/opening/opening.h"
#include "generated/reference.h"
#include "generated/stores/vaskstores.h"
#include "model/stores/stores.h"
#include "support/recordingexecutors.h"
#include "support/vaskmodel.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

inline std::vector<vaskfixture::Record> allRecords()
{
    std::vector<vaskfixture::Record> r = vaskfixture::setupRecords();
    for (const vaskfixture::Record& x : vaskfixture::readAndFormulaRecords()) r.push_back(x);
    return r;
}

class GeneratedTest : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        prepareTables();
        run.context = &ctx;
    }
    void prepareTables()
    {
        releaseStores();
        Status s;
        zvinc5::allst(modelTables, "p", vaskfixture::kSets, s);
        zvinc5::allss(modelTables, "p", vaskfixture::kSubsets, s);
        zvinc5::allig(modelTables, vaskfixture::kGroups, s);
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", 1, s);  // the pool as the main program creates it, before the first pass
        ASSERT_FALSE(s.failed()) << s.str();
        for (int32_t k = 1; k <= vaskfixture::kSets; ++k) modelTables.pass.layout.zvinc5.ssz(k) = 0;
        for (int32_t k = 1; k <= vaskfixture::kSubsets; ++k) modelTables.description.zvinc5.sspostsim(k) = "n";
        setLetters('y');
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    // A fresh start within one test: tables, store and executors as SetUp leaves them.
    void restart()
    {
        modelTables = ModelTables();
        zvzdi.reset();
        driverWords = {};
        keptRowSums = {};
        prepareTables();
        freshRun(allRecords());
        NSSMP = 0;
    }
    void TearDown() override
    {
        releaseStores();
        CleanRun::TearDown();
    }
    static void releaseStores()
    {
        Status s;
        vask_c6::ssdaac(s);
        zkbas1.reset();
    }
    void setLetters(char letter)
    {
        for (int32_t g = 1; g <= modelTables.pass.marks.doig.count(); ++g) modelTables.pass.marks.doig(g) = TextView(&letter, 1);
    }

    // The preliminary pass of the three drivers with the fixture's data of `kind`.
    void preliminaryPass(vaskfixture::Data kind, uint32_t seed = 1)
    {
        run.data = kind;
        run.seed = seed;
        ctx.PRELIM = true;
        Status s;
        opening::m00001(ctx, s);
        ASSERT_FALSE(s.failed()) << s.str() << output();
        opening::m00002(ctx, s);
        ASSERT_FALSE(s.failed()) << s.str() << output();
        opening::m00003(ctx, s);
        ASSERT_FALSE(s.failed()) << s.str() << output();
        ASSERT_EQ(run.consumed(), run.records());
    }

    // New recording executors over `records`, recording this test's pass flags.
    void freshRun(std::vector<vaskfixture::Record> records)
    {
        run = vaskfixture::RecordingExecutors(modelTables, std::move(records));
        run.context = &ctx;
    }

    // Coefficient c of the store as a vector.
    static std::vector<float> stored(int32_t c)
    {
        const stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(c)];
        return std::vector<float>(a.data(), a.data() + a.size());
    }
    // The store's data coefficients, as the reference reads them.
    static reference::Store dataOfStore()
    {
        reference::Store s;
        for (int32_t c : vaskfixture::readCoefficients()) {
            if (c <= 24) s[c] = stored(c);
        }
        return s;
    }

    ModelTables modelTables;
    generated::ZvzdiRecord zvzdi;
    generated::DriverWords driverWords{};
    // The sums formulas share, which a formula called directly (even from a const helper) keeps.
    mutable generated::KeptRowSums keptRowSums;
    vaskfixture::RecordingExecutors run{modelTables, allRecords()};
    int32_t NSSMP = 0;
    generated::DriverContext ctx{run, zvzdi, driverWords, keptRowSums, modelTables.description, modelTables.pass, 0, false, false, NSSMP};
};

// Whether two vectors hold the same bits.
inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
