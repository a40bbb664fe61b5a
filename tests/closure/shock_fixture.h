// A model of six condensed variables without arguments, its closure and its levels values,
// for the in-process tests of the shock statements, the shock stage and the interactive
// choices.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/closure.h"
#include "command/cmdfile_fixture.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

// Condensed variables (all variables condensed, in the same order):
//   x  type p, 5 components, 2, 4 and 5 exogenous; levels coefficient LX = 100, 100, 100, 100, 0
//   y  type c, 3 components, all exogenous; levels constant 50
//   z  type p, 1 component, exogenous; levels coefficient LZ = 1.2 (a power)
//   w  type p, 2 components, exogenous; no levels values
//   q  type c, 2 components, endogenous
//   k  type n, 1 component, exogenous
struct ShockVar {
    const char* name;
    char type;
    int32_t components;
    std::vector<int32_t> exogenous;  // empty: none; all listed: all
    int32_t levels;                  // vclev
    const char* constant;
};
inline const std::vector<ShockVar> kVars = {
    {"x", 'p', 5, {2, 4, 5}, 1, ""}, {"y", 'c', 3, {1, 2, 3}, -1, "50"}, {"z", 'p', 1, {1}, 2, ""},
    {"w", 'p', 2, {1, 2}, 0, ""},    {"q", 'c', 2, {}, 0, ""},            {"k", 'n', 1, {1}, 0, ""},
};

class ShockStatements : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        zkscmf(true);
        zksrec(false);
        const int32_t n = static_cast<int32_t>(kVars.size());
        zvinc1::allcvc(modelTables, n, errmes);
        zvinc1::allvc(modelTables, n, errmes);
        zvinc1::allcs(modelTables, 2, errmes);
        zvinc5::allmli(modelTables.pass.closure, modelTables.pass.simulation, 20, errmes);
        modelTables.pass.simulation.MMSHK = 40;
        zvinc5::allsh(modelTables.pass.closure, modelTables.pass.simulation, 40, errmes);
        modelTables.description.zvinc1.NUMCVC = modelTables.description.zvinc1.NUMVC = n;
        modelTables.description.zvinc1.NUMCS = 2;
        modelTables.description.zvinc1.csnam(1) = TextView("LX");
        modelTables.description.zvinc1.csnam(2) = TextView("LZ");
        modelTables.pass.marks.cscalc(1) = modelTables.pass.marks.cscalc(2) = TextView("y");
        int32_t list = 0;
        for (int32_t v = 1; v <= n; ++v) {
            const ShockVar& d = kVars[static_cast<std::size_t>(v - 1)];
            modelTables.pass.layout.zvinc1.cvcnam(v) = modelTables.description.zvinc1.vcnam(v) = TextView(std::string_view(d.name));
            modelTables.description.zvinc1.cvctp(v) = TextView(std::string(1, d.type));
            modelTables.pass.layout.zvinc1.cvcncp(v) = d.components;
            modelTables.pass.layout.zvinc1.cvcnin(v) = 0;
            modelTables.pass.layout.zvinc1.cvclvn(v) = d.levels >= 1 ? modelTables.description.zvinc1.csnam(d.levels) : TextView(" ");
            modelTables.description.zvinc1.vcstat(v) = TextView("c");
            modelTables.description.zvinc1.vclev(v) = d.levels;
            modelTables.description.zvinc1.vclevc(v) = TextView(std::string_view(d.constant));
            modelTables.pass.closure.excmp(v) = static_cast<int32_t>(d.exogenous.size());
            if (modelTables.pass.closure.excmp(v) < d.components) {
                for (int32_t c : d.exogenous) modelTables.pass.closure.exlst(++list) = c;
            }
        }
        closureRecords.clstat.nexo = list;
        input.fileUnit = newUnit();
        input.debug = debugView();
        input.levelsCopy = [this](int32_t csno, Status& s) {
            const std::vector<float> lx{100.0f, 100.0f, 100.0f, 100.0f, 0.0f};
            zvinc4::allrcm(modelTables.pass.coefficients.zvinc4, "?", 5, YqincfRecord(), s);  // the program's levels copy has the coefficient memory it fills
            if (s.failed()) return;
            for (int32_t k = 1; k <= 5; ++k) modelTables.pass.coefficients.zvinc4.rcmem(k) = csno == 1 ? lx[static_cast<std::size_t>(k - 1)] : 1.2f;
        };
        ASSERT_TRUE(errmes.ok()) << errmes.str();
    }
    void TearDown() override
    {
        unitio::closeAll();
        CommandFileRun::TearDown();
    }
    // Reads `statements` as the Command file and takes its shock statements.
    void take(const std::string& statements)
    {
        ASSERT_TRUE(read(statements).ok());
        before_ = output().size();
        errmes.clear();
        nshk = 0;
        cmchsh(modelTables.description, modelTables.pass, input, zkcm, nshk, closureRecords.shkstat, errmes);
    }
    std::string said() { return output().substr(before_); }
    std::vector<int32_t> shcomp() const
    {
        std::vector<int32_t> v;
        for (int32_t i = 1; i <= modelTables.description.zvinc1.NUMCVC; ++i) v.push_back(modelTables.pass.closure.shcomp(i));
        return v;
    }
    std::vector<float> shocks() const
    {
        std::vector<float> v;
        for (int32_t i = 1; i <= nshk; ++i) v.push_back(modelTables.pass.closure.shock(i));
        return v;
    }
    std::vector<int32_t> shlst() const
    {
        std::vector<int32_t> v;
        for (int32_t i = 1; i <= closureRecords.shkstat.nshlst; ++i) v.push_back(modelTables.pass.closure.shlst(i));
        return v;
    }
    ModelTables modelTables;
    ClosureRecords closureRecords;
    ShockInput input;
    Status errmes;
    int32_t nshk = 0;
    std::size_t before_ = 0;
};

