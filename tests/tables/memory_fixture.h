// A clean run with a small model description in the model tables, for the tests of sizes,
// storage positions and memory:
//   sets        1 COM (3 elements), 2 REG (2), 3 NONE (0);
//   coefficients 1 V real (COM, REG), placed on the preliminary pass;
//               2 N integer (REG), placed on the preliminary pass;
//               3 S real, no arguments; 4 P real (COM), a post-simulation coefficient;
//   variables   1 x condensed (COM), levels wanted; 2 y backsolved (COM, REG);
//               3 z omitted (REG); 4 w condensed, no arguments, levels wanted;
//   equations   1 E1 condensed (COM); 2 E2 condensed (REG).
// The argument lists are packed from entry 1, each object's pointer naming its first
// argument; reading one entry further on gives other sizes for V, y and N.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "command/console_fixture.h"
#include "core/basicvalues.h"
#include "tables/optionrecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

class MemoryTest : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        zkbas1.reset();
    }

    void buildSmallModel()
    {
        Status s;
        zvinc5::allst(modelTables, "p", 3, s);
        zvinc5::allss(modelTables, "p", 1, s);
        zvinc1::allcs(modelTables, 4, s);
        zvinc1::allcss(modelTables.description.zvinc1, 5, s);
        zvinc1::allvc(modelTables, 4, s);
        zvinc1::allvcs(modelTables.description.zvinc1, 5, s);
        zvinc1::alleq(modelTables, 2, s);
        zvinc1::alleqs(modelTables.description.zvinc1, 3, s);
        zvinc1::allbvc(modelTables, 3, s);
        ASSERT_FALSE(s.failed()) << s.str();
        Zvinc5Layout& sets = modelTables.pass.layout.zvinc5;
        sets.NUMST = 3;
        sets.NUMSS = 1;
        setInts(sets.ssz, {3, 2, 0});

        Zvinc1Description& objects = modelTables.description.zvinc1;
        objects.NUMCS = 4;
        objects.NCSSTN = 4;
        setInts(objects.csstn, {1, 2, 2, 1});  // V: 1..2 (COM, REG); N: 3; P: 4
        setInts(objects.csnind, {2, 1, 0, 1});
        setInts(objects.csstnp, {1, 3, 4, 4});
        setLetters(objects.cstp, "rirr");
        setLetters(objects.cspostsim, "nnny");
        setLetters(objects.cssmch, "yynn");

        objects.NUMVC = 4;
        objects.NUMBVC = 3;
        objects.NVCSTN = 4;
        setInts(objects.vcstn, {1, 1, 2, 2});  // x: 1; y: 2..3; z: 4
        setInts(objects.vcnind, {1, 2, 1, 0});
        setInts(objects.vcstnp, {1, 2, 4, 5});
        setLetters(objects.vcstat, "cboc");
        setLetters(objects.vcpgch, "yyny");
        setInts(objects.vclev, {7, 0, 0, 9});
        for (int i = 1; i <= 4; ++i) objects.vcnam(i) = TextView(std::string("xyzw").substr(static_cast<std::size_t>(i - 1), 1));

        objects.NUMEQ = 2;
        objects.NEQSTN = 2;
        setInts(objects.eqstn, {1, 2});  // E1: 1; E2: 2
        setInts(objects.eqnind, {1, 1});
        setInts(objects.eqstnp, {1, 2});
        setLetters(objects.eqstat, "cc");
        setLetters(objects.eqpgch, "yy");
    }

    static void setInts(Vec<int32_t>& a, std::initializer_list<int32_t> values)
    {
        int32_t i = 1;
        for (int32_t v : values) a(i++) = v;
    }
    static void setLetters(TextArray& a, const std::string& letters)
    {
        for (std::size_t i = 0; i < letters.size(); ++i) a(static_cast<int>(i + 1)) = TextView(letters.substr(i, 1));
    }
    bool shows(const std::string& part) { return output().find(part) != std::string::npos; }

    ModelTables modelTables;
};
