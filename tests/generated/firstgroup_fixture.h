// The drivers after m00003 on the VASK fixture: a preliminary pass of m00001 to m00003
// over their records, then m00004 to m00008 over theirs, with the recording executors
// loading the fixture's data; and formula procedures called alone with the arrays of the
// store, real and integer ones at their places, as a driver hands them.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "generated/firstgroup/firstgroup.h"
#include "generated/generated_fixture.h"
#include "support/lanepathruns.h"

class FirstGroupTest : public GeneratedTest {
protected:
    using Driver = void (*)(generated::DriverContext&, Status&);
    static constexpr std::array<Driver, 5> kFirstGroup = {firstgroup::m00004, firstgroup::m00005, firstgroup::m00006,
                                                          firstgroup::m00007, firstgroup::m00008};

    // The preliminary pass of m00001 to m00003, then new executors over the records of the
    // later drivers reading data of the same kind.
    void openingPass(vaskfixture::Data kind, uint32_t seed = 1, float scale = 1.0f)
    {
        run.scale = scale;
        preliminaryPass(kind, seed);
        laterRecords(kind, seed, scale);
    }
    void laterRecords(vaskfixture::Data kind, uint32_t seed = 1, float scale = 1.0f)
    {
        freshRun(vaskfixture::firstGroupRecords());
        run.data = kind;
        run.seed = seed;
        run.scale = scale;
    }
    // m00004 to m00008 in order; the first failure ends the pass.
    Status laterDrivers()
    {
        Status s;
        for (Driver d : kFirstGroup) {
            d(ctx, s);
            if (s.failed()) break;
        }
        return s;
    }
    // The whole first formula group on the preliminary pass, data of `kind`.
    void fullPreliminaryPass(vaskfixture::Data kind, uint32_t seed = 1, float scale = 1.0f)
    {
        openingPass(kind, seed, scale);
        ctx.PRELIM = true;
        const Status s = laterDrivers();
        ASSERT_FALSE(s.failed()) << s.str() << output();
        ASSERT_EQ(run.consumed(), run.records());
    }

    // Calls `procedure` with the store's arrays of `coefficients` (ascending), as a driver
    // would; `divides` hands it the zero-divide defaults too.
    Status callFormula(generated::FormulaProcedure procedure, const std::vector<int32_t>& coefficients,
                       bool divides = false, TextView doit = "y", int32_t ECHO1 = 0) const
    {
        std::vector<stores::StoreArray<float>*> reals;
        std::vector<stores::StoreArray<int32_t>*> integers;
        for (int32_t c : coefficients) {
            const bool integer = vask_c1::kCoefficientTable[c].type == stores::Element::integer;
            reals.push_back(integer ? nullptr : &vask_c1::reals[static_cast<std::size_t>(c)]);
            integers.push_back(integer ? &vask_c1::integers[static_cast<std::size_t>(c)] : nullptr);
        }
        generated::FormulaArgs args{reals};
        args.integers = integers;
        args.keptRowSums = &keptRowSums;
        if (divides) {
            args.zeroByZero = &zvzdi.zeroByZero;
            args.nonzeroByZero = &zvzdi.nonzeroByZero;
        }
        Status s;
        procedure(generated::modelFormulaTables(modelTables.pass, ECHO1), doit, args, s);
        return s;
    }

    static float& at(int32_t c, int64_t place = 0) { return vask_c1::reals[static_cast<std::size_t>(c)].data()[place]; }
    static int32_t& integerAt(int32_t c) { return vask_c1::integers[static_cast<std::size_t>(c)].data()[0]; }
    static void fill(int32_t c, float v)
    {
        stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(c)];
        std::fill(a.begin(), a.end(), v);
    }
    // The drivers run again on each lane path the processor runs, the real coefficients
    // `first` to `last` (their results) made NaN before each run: each path must give the
    // baseline's bits.
    void expectEveryLanePathGivesTheBaselinesResults(std::initializer_list<Driver> drivers, int32_t first, int32_t last)
    {
        const auto results = [&] {
            std::vector<float> values;
            for (int32_t c = first; c <= last; ++c)
                for (const float x : vask_c1::reals[static_cast<std::size_t>(c)]) values.push_back(x);
            return testing_support::bitsOf(values);
        };
        testing_support::expectEveryLanePathGivesTheBaselinesBits(
            [&] {
                for (int32_t c = first; c <= last; ++c) fill(c, std::numeric_limits<float>::quiet_NaN());
                Status s;
                for (Driver d : drivers)
                    if (!s.failed()) d(ctx, s);
                EXPECT_FALSE(s.failed()) << s.str() << output();
            },
            results);
    }
    // Position q (1-based) of subset `subset`'s map.
    int32_t mapped(int32_t subset, int32_t q) const { return modelTables.pass.coefficients.zvinc6.ssmp(modelTables.pass.layout.zvinc5.ssmpst(subset) + q - 1); }

    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        for (const vaskfixture::Call& c : run.calls) {
            if (c.kind == "zkto1") lines.push_back(c.text);
        }
        return lines;
    }
};
