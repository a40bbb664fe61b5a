// The description of the test model's economy: what its Auxiliary files, its data file
// and its drivers are made from.
#include "support/economy.h"

namespace economy {

namespace {

using auxfixture::Group;
using auxfixture::IoStatement;

// A WRITE of a computed coefficient to the Header Array file SUMMARY.
IoStatement writeOf(int32_t group, int32_t object, std::vector<int32_t> sets, const std::string& header,
                    const std::string& name)
{
    return {.kind = "wr", .group = group, .object = object, .sets = std::move(sets), .file = 2, .header = header,
            .longName = name + " as computed", .objectName = name, .label = name};
}

// Renumbers the statement groups from `first` on by `shift`.
void shiftGroups(std::vector<IoStatement>& statements, int32_t first, int32_t shift)
{
    for (IoStatement& st : statements)
        if (st.group >= first) st.group += shift;
}

// A READ of a scalar coefficient with an update from BASEDATA.
IoStatement readOf(int32_t group, int32_t object, const std::string& name, const std::string& header,
                   int32_t readNumber, const std::string& label)
{
    return {.kind = "rd", .group = group, .object = object, .sets = {}, .file = 1, .header = header,
            .updatedHeader = header, .objectName = name, .readNumber = readNumber, .updated = 'y', .label = label};
}

}  // namespace

auxfixture::Model quotaEconomyModel(float quota)
{
    auxfixture::Model m = economyModel();
    // Two READ groups after the plain economy's reads (groups 3 and 4).
    constexpr int32_t kFirstRead = 5, kShift = 2;
    shiftGroups(m.ioStatements, kFirstRead, kShift);
    m.groups.insert(m.groups.begin() + kFirstRead - 1, {{"rd", {XQUOTA}}, {"rd", {EQUOTA}}});
    m.reads.push_back({1, "XQUO"});
    m.reads.push_back({1, "EQUO"});
    // The quota's equations read its levels and the output values.
    m.coefficients.push_back(
        {.name = "XQUOTA", .sets = {}, .neededWhenSolving = 'y', .levelsOf = kXq, .assigned = 'a', .updated = 'y'});
    m.coefficients.push_back(
        {.name = "EQUOTA", .sets = {}, .neededWhenSolving = 'y', .levelsOf = kEq, .assigned = 'a', .updated = 'y'});
    m.coefficients[OUTPUT - 1].neededWhenSolving = 'y';
    m.ownCoefficients = kQuotaCoefficients;
    m.variables.push_back({.name = "xq", .sets = {}, .neededCoefficients = {}, .levelsCoefficient = XQUOTA});
    m.variables.push_back({.name = "eq", .sets = {}, .type = 'c', .neededCoefficients = {}, .levelsCoefficient = EQUOTA});
    m.variables.push_back({.name = "dq", .sets = {}, .type = 'c', .neededCoefficients = {}});
    // The variable every model with complementarities carries first: the system sets it
    // exogenous and shocks it by 1 as the first shock.
    m.variables.insert(m.variables.begin(), {.name = "$del_Comp", .sets = {}, .type = 'c', .neededCoefficients = {}});
    m.coefficients[OUTPUT - 1].levelsOf += 1;  // x, one place further on
    m.equations.push_back({"E_cpe", {}});
    m.equations.push_back({"E_cps", {}});
    const std::vector<IoStatement> reads{readOf(kFirstRead, XQUOTA, "XQUOTA", "XQUO", 3, "Sales under the quota"),
                                         readOf(kFirstRead + 1, EQUOTA, "EQUOTA", "EQUO", 4, "Quota slack")};
    m.ioStatements.insert(m.ioStatements.begin() + 2, reads.begin(), reads.end());
    for (IoStatement w : reads) {
        w.kind = "wr";
        w.longName = " ";
        w.updateMode = true;
        m.updateWrites.push_back(w);
        w.updateMode = false;
        m.extrapolatedUpdate[0].writes.push_back(w);
    }
    // Below the quota at the start: the sales are the whole output of the last sector.
    m.dataValues["XQUO"] = {m.dataValues["HOUS"].back()};
    m.dataValues["EQUO"] = {0.0f};
    std::string text = "UssQUOTA";
    text.resize(43, ' ');
    text += std::to_string(quota);
    text.resize(63, ' ');
    m.complementarities = {{text, {XQUOTA, EQUOTA, kXq, kEq, 0, 0, kDq, 0, 0, 0, 0}}};
    return m;
}

auxfixture::Model economyModel() { return economyModel(kFactors, kSectors, kFactorPayments); }

auxfixture::Model economyModel(const std::vector<std::string>& factors, const std::vector<std::string>& sectors,
                               const std::vector<float>& payments)
{
    const int32_t F = static_cast<int32_t>(factors.size()), J = static_cast<int32_t>(sectors.size());
    auxfixture::Model m;
    // Writes and updates, equations solved, a simulation; no displays or assertions.
    m.flags = {0, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1};
    m.creationText = "at 08:00:00 on 02-FEB-2026";
    m.displays = 0;
    m.assertions = 0;
    m.sets = {
        {"FAC", F, 'f', factors},
        {"MOB", 1, 'f', {"lab"}},
        {"SECT", J, 'k', sectors},  // the sectors are read from the data, known once read
    };
    m.subsets = {{kMob, kFac}};
    m.coefficients = {
        {.name = "FACINP", .sets = {kFac, kSect}, .updated = 'y'},  // updated by the step's results
        {.name = "HOUS", .sets = {kSect}, .updated = 'y'},
        {.name = "OUTPUT", .sets = {kSect}, .levelsOf = 2},
        {.name = "FACTOT", .sets = {kFac}},
        {.name = "FSHR", .sets = {kFac, kSect}, .neededWhenSolving = 'y'},  // the equations' coefficients
        {.name = "INCOME0", .sets = {}},
        {.name = "FDSHR", .sets = {kFac, kSect}, .neededWhenSolving = 'y'},
        {.name = "INCOME", .sets = {}},
        {.name = "HSHR", .sets = {kSect}, .neededWhenSolving = 'y', .rangeTested = 'y'},  // at least 0
        {.name = "FACCONT", .sets = {kFac, kSect, kSect}},
        {.name = "MOBSHR", .sets = {kMob, kSect}},
    };
    // Every coefficient is read or given by a formula over all its elements.
    for (auxfixture::Coefficient& c : m.coefficients) c.assigned = 'a';
    m.ownCoefficients = kCoefficients;
    m.variables = {
        {.name = "p", .sets = {kSect}, .neededCoefficients = {}},
        {.name = "x", .sets = {kSect}, .neededCoefficients = {}, .levelsCoefficient = OUTPUT},
        {.name = "xh", .sets = {kSect}, .neededCoefficients = {}},
        {.name = "xf", .sets = {kFac, kSect}, .neededCoefficients = {}},
        {.name = "pf", .sets = {kFac}, .neededCoefficients = {}},
        {.name = "xfs", .sets = {kFac}, .neededCoefficients = {}},
        {.name = "y", .sets = {}, .neededCoefficients = {}},
        {.name = "pnum", .sets = {}, .neededCoefficients = {}},
        {.name = "realy", .sets = {}, .status = 'b', .neededCoefficients = {}},
    };
    m.equations = {
        {"E_xf", {kFac, kSect}},  // xf = x + p - pf
        {"E_p", {kSect}},         // p = SUM(f, FSHR * pf)
        {"E_xh", {kSect}},        // xh = y - p
        {"E_mkt", {kSect}},       // x = xh
        {"E_fac", {kFac}},        // xfs = SUM(j, FDSHR * xf)
        {"E_num", {}},            // pnum = SUM(j, HSHR * p)
        {"E_realy", {}, 'b'},     // realy = y - pnum
    };
    m.files = {
        {"BASEDATA", "old", 'h', 'y'},
        {"SUMMARY", "new", 'h'},
    };
    m.reads = {{1, "FINP"}, {1, "HOUS"}};
    m.writes = {{2, "FSHR"}, {2, "INC0"}, {2, "HSHR"}, {2, "FCON"}, {2, "MOBS"}};
    m.groups = {
        {"st", {}},                       // 1 FAC and MOB named, SECT from the data
        {"ss", {}},                       // 2 MOB of FAC
        {"rd", {FACINP}},                 // 3
        {"rd", {HOUS}},                   // 4
        {"fm", {OUTPUT, FACINP}},         // 5
        {"fm", {FACTOT, FACINP}},         // 6
        {"fm", {FSHR, FACINP, OUTPUT}},   // 7
        {"fm", {INCOME0, FACTOT}},        // 8 first step only
        {"fm", {FDSHR, FACINP, FACTOT}},  // 9 formula group 2
        {"fm", {INCOME, FACTOT}},         // 10
        {"fm", {HSHR, HOUS, INCOME}},     // 11
        {"fm", {FACCONT, FSHR, HSHR}},    // 12
        {"fm", {MOBSHR, FSHR}},           // 13
        {"wr", {FSHR}},                   // 14
        {"wr", {INCOME0}},                // 15
        {"wr", {HSHR}},                   // 16
        {"wr", {FACCONT}},                // 17
        {"wr", {MOBSHR}},                 // 18
    };
    m.setStatements = {
        {.group = 1, .set = kFac, .name = "FAC", .maxSize = F},
        {.group = 1, .set = kMob, .name = "MOB", .maxSize = 1},
        {.group = 1, .set = kSect, .name = "SECT", .maxSize = J, .sizeStatus = 'e', .elementStatus = 'r', .file = 1,
         .header = "SECT"},
    };
    m.subsetStatements = {{.group = 2, .subset = 1, .small = kMob, .big = kFac, .subsetName = "MOB", .bigSetName = "FAC"}};
    m.ioStatements = {
        {.kind = "rd", .group = 3, .object = FACINP, .sets = {kFac, kSect}, .file = 1, .header = "FINP",
         .updatedHeader = "FINP", .objectName = "FACINP", .readNumber = 1, .updated = 'y', .label = "Factor payments"},
        {.kind = "rd", .group = 4, .object = HOUS, .sets = {kSect}, .file = 1, .header = "HOUS", .updatedHeader = "HOUS",
         .objectName = "HOUS", .readNumber = 2, .updated = 'y', .label = "Household spending"},
        writeOf(14, FSHR, {kFac, kSect}, "FSHR", "FSHR"),
        writeOf(15, INCOME0, {}, "INC0", "INCOME0"),
        writeOf(16, HSHR, {kSect}, "HSHR", "HSHR"),
        writeOf(17, FACCONT, {kFac, kSect, kSect}, "FCON", "FACCONT"),
        writeOf(18, MOBSHR, {kMob, kSect}, "MOBS", "MOBSHR"),
    };
    // The updates write the new values of the data to the updated version of BASEDATA:
    // FACINP by pf + xf, HOUS by p + xh (product updates).
    m.updateWrites = {
        {.kind = "wr", .group = 3, .object = FACINP, .sets = {kFac, kSect}, .file = 1, .header = "FINP",
         .longName = " ", .objectName = "FACINP", .updateMode = true, .readNumber = 1, .updated = 'y',
         .label = "Factor payments"},
        {.kind = "wr", .group = 4, .object = HOUS, .sets = {kSect}, .file = 1, .header = "HOUS", .longName = " ",
         .objectName = "HOUS", .updateMode = true, .readNumber = 2, .updated = 'y', .label = "Household spending"},
    };
    // After the extrapolation: the extrapolated FACINP and HOUS to the updated BASEDATA.
    auxfixture::ExtrapolatedFile updated;
    for (auxfixture::IoStatement w : m.updateWrites) {
        w.updateMode = false;
        updated.writes.push_back(w);
    }
    m.extrapolatedUpdate = {updated};
    // Households spend each sector's whole output.
    std::vector<float> spending;
    for (int32_t j = 0; j < J; ++j) {
        float output = 0.0f;
        for (int32_t f = 0; f < F; ++f) output += payments[static_cast<std::size_t>(F * j + f)];
        spending.push_back(output);
    }
    m.dataValues = {{"FINP", payments}, {"HOUS", spending}};
    return m;
}

}  // namespace economy
