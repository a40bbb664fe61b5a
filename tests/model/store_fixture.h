// A clean start for the tests of the model's stores: the VASK model plugged in (its stores
// behind the copies of the general half), every store released, the fill setting at its
// default, model tables of the test's own, the terminal captured.
// describeModel() writes into the model tables the model this program was generated for:
// the sets of the sizes that occur (set 17 of a size of the test's choice), every
// coefficient and variable with argument sets that give the shapes of the store tables,
// the stored variables of status 'c' (the four backsolved ones 'b') and the others 'o'.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "generated/stores/vaskstores.h"
#include "model/stores/stores.h"
#include "generated/vaskmodel.h"
#include "support/terminal_capture.h"
#include "tables/modeltables.h"

class StoreTest : public ::testing::Test {
protected:
    // Sets: an extent's set number, and set 17 sized by the run.
    static constexpr int32_t kSets = 20;
    static inline const std::map<int32_t, int32_t> kSetOfExtent = {{1, 1}, {2, 2}, {6, 3}, {7, 4}, {33, 5}, {34, 6}};

    void SetUp() override { clean(); }
    void TearDown() override { clean(); }

    void clean()
    {
        plugModel(&generated::vaskModel());
        zkrun.reset();
        zkruni.reset();
        Status ignored;
        vask_c6::ssdaac(ignored);
        vask_u4::ssdauc(ignored);
        vask_v4::ssdavc(ignored);
        coefficientFill = YqincfRecord();
    }

    // The "initialise coefficients" setting the coefficients are allocated with.
    YqincfRecord coefficientFill;

    // SSZ as the stores receive it: 20 sets, set 17 of `size17`.
    void sizeSets(int32_t size17)
    {
        ssz.assign(kSets, 1);
        for (const auto& [extent, set] : kSetOfExtent) ssz[static_cast<std::size_t>(set - 1)] = extent;
        ssz[16] = size17;
    }
    VecView<int32_t> SSZ() { return vecView(ssz.data(), static_cast<int64_t>(ssz.size())); }
    int32_t MMNST() const { return static_cast<int32_t>(ssz.size()); }

    // The model tables of the whole model, with the set sizes of sizeSets(size17).
    void describeModel(int32_t size17)
    {
        sizeSets(size17);
        Zvinc5Layout& sets = modelTables.pass.layout.zvinc5;
        Zvinc1Description& items = modelTables.description.zvinc1;
        Status s;
        zvinc5::allst(modelTables, "p", kSets, s);
        sets.NUMST = kSets;
        for (int32_t k = 1; k <= kSets; ++k) {
            sets.ssz(k) = ssz[static_cast<std::size_t>(k - 1)];
            sets.stnm(k) = "SET" + std::to_string(k);
        }
        describeItems(vask_c1::kCoefficientTable, zvinc1::allcs, zvinc1::allcss, items.NUMCS, items.csnind, items.csstnp,
                      items.csstn, s);
        describeItems(vask_v1::kVariableTable, zvinc1::allvc, zvinc1::allvcs, items.NUMVC, items.vcnind, items.vcstnp,
                      items.vcstn, s);
        for (int32_t v = 1; v <= vask_v1::kVariables; ++v) {
            const bool storedVariable = vask_v1::kVariableTable.has(v);
            const bool backsolvedVariable = vask_v1::kBacksolved.has(v);
            items.vcstat(v) = backsolvedVariable ? "b" : storedVariable ? "c" : "o";
            items.vcnam(v) = "v" + std::to_string(v);
        }
        ASSERT_FALSE(s.failed()) << s.str();
    }

    // The argument sets of one item in the model tables.
    void setArguments(int32_t item, const std::vector<int32_t>& sets, Vec<int32_t>& nind, Vec<int32_t>& stnp,
                      Vec<int32_t>& stn)
    {
        nind(item) = static_cast<int32_t>(sets.size());
        for (std::size_t i = 0; i < sets.size(); ++i) stn(stnp(item) + static_cast<int64_t>(i)) = sets[i];
    }

    // The status letters of the model tables' variables as a list.
    TextListView statuses() const { return TextListView(modelTables.description.zvinc1.vcstat); }

    ModelTables modelTables;
    std::vector<int32_t> ssz;
    TerminalCapture terminal;

private:
    // Items of the table get the argument sets of their extents (a shape of 1 none) in
    // lists of seven places each, the other items none.
    template <int32_t N>
    void describeItems(const stores::Table<N>& table, void (*allocateItems)(ModelTables&, int32_t, Status&),
                       void (*allocateList)(Zvinc1Description&, int32_t, Status&), int32_t& count, Vec<int32_t>& nind,
                       Vec<int32_t>& stnp, Vec<int32_t>& stn, Status& s)
    {
        allocateItems(modelTables, N, s);
        allocateList(modelTables.description.zvinc1, 7 * N, s);
        count = N;
        for (int32_t k = 1; k <= N; ++k) {
            const stores::Shape& shape = table[k].shape;
            stnp(k) = 7 * (k - 1) + 1;
            std::vector<int32_t> sets;
            const bool scalar = shape.rank == 1 && shape.extents[0] == 1;
            for (int32_t d = 0; table.has(k) && !scalar && d < shape.rank; ++d) {
                const int32_t e = shape.extents[static_cast<std::size_t>(d)];
                sets.push_back(e == stores::kSizeOfSet17 ? 17 : kSetOfExtent.at(e));
            }
            setArguments(k, sets, nind, stnp, stn);
        }
    }
};

// The 4-byte pattern of a value, for comparisons bit for bit.
template <class T>
uint32_t bitsOf(T value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatOfBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
