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
#include "tables/optionrecords.h"
#include "foundation/scratch.h"
#include "simulation/simulationrecords.h"
#include "fileio/unitio.h"
#include "phases/runstate.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

class SmallModel : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        std::feclearexcept(FE_ALL_EXCEPT);  // no arithmetic problem left over from another test
        install();
    }
    ModelTables modelTables;
    YqdebgRecord debug;  // the debug switches the routines under test are handed
    // The run's extrapolation settings, low-accuracy verdict and last accuracy judged, as
    // the routines under test are handed them.
    ExtrapolationSettings yqexst;
    SimulationRecords simulation;
    YqlowaccRecord& yqlowacc = simulation.yqlowacc;
    YqacokRecord yqacokState;
    ZkaccsumRecord& zkaccsum = simulation.zkaccsum;  // the summary lines kept for the Solution file
    // The kept summary lines back to a run's start, for a test whose cases each start afresh.
    void resetRecords() { zkaccsum = ZkaccsumRecord(); }
    // The small model in fresh tables: a test whose cases each start from it installs it again.
    void install()
    {
        modelTables = ModelTables();
        Status s;
        zvinc1::allvc(modelTables, 5, s);
        zvinc1::allvcs(modelTables.description.zvinc1, 4, s);
        zvinc1::allcvc(modelTables, 3, s);
        zvinc1::allcvs(modelTables, 2, s);
        zvinc1::allbvc(modelTables, 4, s);
        zvinc1::allbvs(modelTables, 2, s);
        zvinc5::allst(modelTables, "p", 1, s);
        zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 2, s);
        ASSERT_TRUE(s.ok()) << s.str();
        modelTables.pass.layout.zvinc5.NUMST = 1;
        modelTables.pass.layout.zvinc5.stnm(1) = "COM";
        modelTables.pass.layout.zvinc5.ssz(1) = 2;
        modelTables.pass.layout.zvinc5.stelst(1) = "k";
        modelTables.pass.layout.zvinc5.elad(1) = 1;
        modelTables.pass.layout.zvinc3.stel(1) = "food";
        modelTables.pass.layout.zvinc3.stel(2) = "mfg";
        struct Var {
            const char *name, *status, *type, *label;
            int32_t args;
        };
        const Var vars[5] = {{"x", "c", "p", "shocked percent change", 1}, {"y", "c", "p", "y = x to the power a", 1},
                             {"s", "c", "c", "shocked change", 0}, {"V", "b", "c", "dV = V ds", 0},
                             {"q", "o", "c", "omitted", 0}};
        modelTables.description.zvinc1.NUMVC = 5;
        int32_t stn = 0;
        for (int32_t v = 1; v <= 5; ++v) {
            const Var& x = vars[v - 1];
            modelTables.description.zvinc1.vcnam(v) = TextView(std::string(x.name));
            modelTables.description.zvinc1.vcstat(v) = TextView(std::string(x.status));
            modelTables.description.zvinc1.vctp(v) = TextView(std::string(x.type));
            modelTables.description.zvinc1.vclb(v) = TextView(std::string(x.label));
            modelTables.description.zvinc1.vcnind(v) = x.args;
            modelTables.description.zvinc1.vcstnp(v) = stn + 1;
            if (x.args == 1) modelTables.description.zvinc1.vcstn(++stn) = 1;
            modelTables.pass.layout.zvinc1.ncp(v) = x.args == 1 ? 2 : 1;
        }
        modelTables.description.zvinc1.NUMCVC = 3;
        modelTables.description.zvinc1.NUMBVC = 4;
        modelTables.description.zvinc1.NCVSTN = modelTables.pass.layout.zvinc1.NBVSTN = 2;
        for (int32_t v = 1; v <= 4; ++v) {
            modelTables.pass.layout.zvinc1.bvcnam(v) = modelTables.description.zvinc1.vcnam(v);
            modelTables.description.zvinc1.bvctp(v) = modelTables.description.zvinc1.vctp(v);
            modelTables.pass.layout.zvinc1.bvcnin(v) = modelTables.description.zvinc1.vcnind(v);
            modelTables.pass.layout.zvinc1.bvcncp(v) = modelTables.pass.layout.zvinc1.ncp(v);
            if (v <= 3) {
                modelTables.pass.layout.zvinc1.cvcnam(v) = modelTables.description.zvinc1.vcnam(v);
                modelTables.description.zvinc1.cvctp(v) = modelTables.description.zvinc1.vctp(v);
                modelTables.pass.layout.zvinc1.cvcnin(v) = modelTables.description.zvinc1.vcnind(v);
                modelTables.pass.layout.zvinc1.cvcncp(v) = modelTables.pass.layout.zvinc1.ncp(v);
            }
        }
        modelTables.pass.layout.zvinc1.cvcstn(1) = modelTables.pass.layout.zvinc1.cvcstn(2) = modelTables.pass.layout.zvinc1.bvcstn(1) = modelTables.pass.layout.zvinc1.bvcstn(2) = 1;
        modelTables.pass.closure.excmp(1) = 2, modelTables.pass.closure.excmp(2) = 0, modelTables.pass.closure.excmp(3) = 1;
        modelTables.pass.closure.shcomp(1) = 2, modelTables.pass.closure.shcomp(2) = 0, modelTables.pass.closure.shcomp(3) = 1;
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
