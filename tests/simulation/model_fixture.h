// A small model in the model tables for the multi-step and accuracy tests: five variables,
// of which x(COM) and y(COM) (percent changes) and s (a change) are condensed, V (a change)
// is backsolved and q is omitted. COM has the elements food and mfg. x and s are
// exogenous and shocked; the listed (retained) components are x(food), x(mfg), y(food),
// y(mfg), s, V at positions 1 to 6.
#pragma once

#include <cfenv>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "command/runfiles.h"
#include "foundation/optionrecords.h"
#include "foundation/scratch.h"
#include "foundation/unitio.h"
#include "includes/runstate.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "support/freshstate.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

class SmallModel : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        std::feclearexcept(FE_ALL_EXCEPT);  // no arithmetic problem left over from another test
        resetRecords();
        install();
    }
    void TearDown() override
    {
        resetRecords();
        CleanRun::TearDown();
    }
    YqdebgRecord debug;  // the debug switches the routines under test are handed
    static void resetRecords()
    {
        testing_support::clearObjectTables();
        modelTables.pass.simulation = {};
        modelTables.pass.closure = {};
        foundationRecords.zkaccsum = {};
        yqexst.reset();
        yqlowacc.reset();
        yqacokState.reset();
        yqaal.reset();
    }
    void install()
    {
        using namespace zvinc1;
        Status s;
        allvc(modelTables, 5, s);
        allvcs(modelTables.description.zvinc1, 4, s);
        allcvc(modelTables, 3, s);
        allcvs(modelTables, 2, s);
        allbvc(modelTables, 4, s);
        allbvs(modelTables, 2, s);
        zvinc5::allst(modelTables, "p", 1, s);
        zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 2, s);
        ASSERT_TRUE(s.ok()) << s.str();
        zvinc5::NUMST = 1;
        zvinc5::stnm(1) = "COM";
        zvinc5::ssz(1) = 2;
        zvinc5::stelst(1) = "k";
        zvinc5::elad(1) = 1;
        zvinc3::stel(1) = "food";
        zvinc3::stel(2) = "mfg";
        struct Var {
            const char *name, *status, *type, *label;
            int32_t args;
        };
        const Var vars[5] = {{"x", "c", "p", "shocked percent change", 1}, {"y", "c", "p", "y = x to the power a", 1},
                             {"s", "c", "c", "shocked change", 0}, {"V", "b", "c", "dV = V ds", 0},
                             {"q", "o", "c", "omitted", 0}};
        NUMVC = 5;
        int32_t stn = 0;
        for (int32_t v = 1; v <= 5; ++v) {
            const Var& x = vars[v - 1];
            vcnam(v) = TextView(std::string(x.name));
            vcstat(v) = TextView(std::string(x.status));
            vctp(v) = TextView(std::string(x.type));
            vclb(v) = TextView(std::string(x.label));
            vcnind(v) = x.args;
            vcstnp(v) = stn + 1;
            if (x.args == 1) vcstn(++stn) = 1;
            ncp(v) = x.args == 1 ? 2 : 1;
        }
        NUMCVC = 3;
        NUMBVC = 4;
        NCVSTN = NBVSTN = 2;
        for (int32_t v = 1; v <= 4; ++v) {
            bvcnam(v) = vcnam(v);
            bvctp(v) = vctp(v);
            bvcnin(v) = vcnind(v);
            bvcncp(v) = ncp(v);
            if (v <= 3) {
                cvcnam(v) = vcnam(v);
                cvctp(v) = vctp(v);
                cvcnin(v) = vcnind(v);
                cvcncp(v) = ncp(v);
            }
        }
        cvcstn(1) = cvcstn(2) = bvcstn(1) = bvcstn(2) = 1;
        excmp(1) = 2, excmp(2) = 0, excmp(3) = 1;
        shcomp(1) = 2, shcomp(2) = 0, shcomp(3) = 1;
        yqexst.method = "gragg";
    }
    // A new file on a unit from the unit table.
    int32_t newFile(const std::string& name, unitio::Form form)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.form = form;
        o.disposition = unitio::Disposition::New;
        EXPECT_EQ(unitio::open(unit, file(name), o), unitio::kOk);
        return unit;
    }
    static constexpr int32_t kRetained = 6;
    Status errmes;
};
