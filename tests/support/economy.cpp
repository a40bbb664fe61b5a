// The description of the test model's economy: what its Auxiliary files, its data file
// and its drivers are made from.
#include "support/economy.h"

#include <algorithm>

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

// A READ of a coefficient with an update from BASEDATA.
IoStatement readOf(int32_t group, int32_t object, std::vector<int32_t> sets, const std::string& name,
                   const std::string& header, int32_t readNumber, const std::string& label)
{
    return {.kind = "rd", .group = group, .object = object, .sets = std::move(sets), .file = 1, .header = header,
            .updatedHeader = header, .objectName = name, .readNumber = readNumber, .updated = 'y', .label = label};
}

// A bound as the text of the complementarity table: 20 columns.
std::string boundText(float bound)
{
    std::string text = std::to_string(bound);
    text.resize(20, ' ');
    return text;
}

}  // namespace

auxfixture::Model limitedEconomyModel(const std::vector<SalesLimit>& limits)
{
    auxfixture::Model m = economyModel();
    const int32_t n = static_cast<int32_t>(limits.size());
    const int32_t J = static_cast<int32_t>(kSectors.size());
    // The limits' READ groups come after the plain economy's reads (groups 3 and 4).
    constexpr int32_t kFirstRead = 5;
    std::vector<IoStatement> reads;
    // "$del_Comp" comes first, so the plain economy's variables are one place further on.
    int32_t variable = static_cast<int32_t>(m.variables.size()) + 1;
    int32_t coefficient = kCoefficients;
    for (int32_t k = 1; k <= n; ++k) {
        const SalesLimit& limit = limits[static_cast<std::size_t>(k - 1)];
        const std::string suffix = k == 1 ? "" : std::to_string(k);
        const bool lower = limit.kind != 'U', upper = limit.kind != 'L';
        const std::vector<int32_t> sets = limit.overSectors ? std::vector<int32_t>{kSect} : std::vector<int32_t>{};
        // At the start the sales are the output held within the bounds.
        std::vector<float> sales, slack;
        for (int32_t j = limit.overSectors ? 1 : J - n + k; j <= (limit.overSectors ? J : J - n + k); ++j) {
            const float output = m.dataValues["HOUS"][static_cast<std::size_t>(j - 1)];
            float x = output;
            if (lower) x = std::max(x, limit.lower);
            if (upper) x = std::min(x, limit.upper);
            sales.push_back(x);
            slack.push_back(x - output);
        }
        std::array<int32_t, 11> fields{};
        // A levels coefficient of the limit, read and updated, with its variable.
        const auto levels = [&](const std::string& name, const std::string& variableName, const std::string& header,
                                std::vector<float> values, char type, const std::string& label) {
            ++coefficient;
            m.coefficients.push_back({.name = name + suffix, .sets = sets, .neededWhenSolving = 'y',
                                      .levelsOf = ++variable, .assigned = 'a', .updated = 'y'});
            m.variables.push_back({.name = variableName + suffix, .sets = sets, .type = type, .neededCoefficients = {},
                                   .levelsCoefficient = coefficient});
            const std::string h = k == 1 ? header : header.substr(0, 3) + suffix;
            reads.push_back(readOf(kFirstRead + static_cast<int32_t>(reads.size()), coefficient, sets, name + suffix, h,
                                   static_cast<int32_t>(m.reads.size()) + 1, label));
            m.reads.push_back({1, h});
            m.dataValues[h] = std::move(values);
            return coefficient;
        };
        fields[0] = levels("XQUOTA", "xq", "XQUO", sales, 'p', "Limited sales");
        fields[2] = variable;
        fields[1] = levels("EQUOTA", "eq", "EQUO", slack, 'c', "Limit slack");
        fields[3] = variable;
        m.variables.push_back({.name = "dq" + suffix, .sets = sets, .type = 'c', .neededCoefficients = {}});
        fields[6] = ++variable;
        m.equations.push_back({"E_cpe" + suffix, sets});
        m.equations.push_back({"E_cps" + suffix, sets});
        // A bound variable with its difference variable, the change of X - bound.
        const auto boundVariable = [&](const std::string& name, const std::string& variableName, const std::string& header,
                                       float value, const std::string& difference, int32_t field) {
            fields[static_cast<std::size_t>(field == 9 ? 4 : 5)] = levels(name, variableName, header, {value}, 'p', name);
            m.variables.push_back({.name = difference + suffix, .sets = {}, .type = 'c', .neededCoefficients = {}});
            fields[static_cast<std::size_t>(field - 1)] = ++variable;
            m.equations.push_back({"E_" + difference + suffix, {}});
        };
        if (limit.byVariable && lower) boundVariable("LBOUND", "xlb", "LBDQ", limit.lower, "dlb", 9);
        if (limit.byVariable && upper) boundVariable("UBOUND", "xub", "UBDQ", limit.upper, "dub", 11);
        std::string text{limit.kind, limit.byVariable ? 'a' : 's', limit.byVariable ? 'a' : 's'};
        text += "QUOTA" + suffix;
        text.resize(23, ' ');
        text += lower && !limit.byVariable ? boundText(limit.lower) : std::string(20, ' ');
        text += upper && !limit.byVariable ? boundText(limit.upper) : std::string(20, ' ');
        m.complementarities.push_back({text, fields});
    }
    const int32_t added = static_cast<int32_t>(reads.size());
    shiftGroups(m.ioStatements, kFirstRead, added);
    shiftGroups(m.updateWrites, kFirstRead, added);
    shiftGroups(m.extrapolatedUpdate[0].writes, kFirstRead, added);
    for (const IoStatement& r : reads)
        m.groups.insert(m.groups.begin() + r.group - 1, Group{"rd", {r.object}});
    m.ownCoefficients = coefficient;
    // The limits' equations read the output values.
    m.coefficients[OUTPUT - 1].neededWhenSolving = 'y';
    // The variable every model with complementarities carries first: the system sets it
    // exogenous and shocks it by 1 as the first shock.
    m.variables.insert(m.variables.begin(), {.name = "$del_Comp", .sets = {}, .type = 'c', .neededCoefficients = {}});
    m.coefficients[OUTPUT - 1].levelsOf += 1;  // x, one place further on
    m.ioStatements.insert(m.ioStatements.begin() + 2, reads.begin(), reads.end());
    for (IoStatement w : reads) {
        w.kind = "wr";
        w.longName = " ";
        w.updateMode = true;
        m.updateWrites.push_back(w);
        w.updateMode = false;
        m.extrapolatedUpdate[0].writes.push_back(w);
    }
    return m;
}

auxfixture::Model quotaEconomyModel(float quota) { return limitedEconomyModel({{.kind = 'U', .upper = quota}}); }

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
        // Its update reads it on every step.
        {.name = "INCLEV", .sets = {}, .neededWhenSolving = 'y', .updated = 'y'},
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
    m.reads = {{1, "FINP"}, {1, "HOUS"}, {1, "INCL"}};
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
        {"fm", {INCLEV, FACTOT}},         // 9 first step only
        {"rd", {INCLEV}},                 // 10 its updated values on the later steps
        {"fm", {FDSHR, FACINP, FACTOT}},  // 11 formula group 2
        {"fm", {INCOME, FACTOT}},         // 12
        {"fm", {HSHR, HOUS, INCOME}},     // 13
        {"fm", {FACCONT, FSHR, HSHR}},    // 14
        {"fm", {MOBSHR, FSHR}},           // 15
        {"wr", {FSHR}},                   // 16
        {"wr", {INCOME0}},                // 17
        {"wr", {HSHR}},                   // 18
        {"wr", {FACCONT}},                // 19
        {"wr", {MOBSHR}},                 // 20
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
        // Not on the first step, whose formula gives the values, nor on the preliminary pass:
        // from the update store on the later steps of a subinterval, from the updated data
        // at the start of a later one.
        {.kind = "rd", .group = 10, .object = INCLEV, .sets = {}, .file = 1, .header = "INCL", .updatedHeader = "INCL",
         .objectName = "INCLEV", .preliminary = 'f', .readNumber = 3, .updated = 'y', .label = "Income level"},
        writeOf(16, FSHR, {kFac, kSect}, "FSHR", "FSHR"),
        writeOf(17, INCOME0, {}, "INC0", "INCOME0"),
        writeOf(18, HSHR, {kSect}, "HSHR", "HSHR"),
        writeOf(19, FACCONT, {kFac, kSect, kSect}, "FCON", "FACCONT"),
        writeOf(20, MOBSHR, {kMob, kSect}, "MOBS", "MOBSHR"),
    };
    // The updates write the new values of the data to the updated version of BASEDATA:
    // FACINP by pf + xf, HOUS by p + xh, INCLEV by y (product updates).
    m.updateWrites = {
        {.kind = "wr", .group = 3, .object = FACINP, .sets = {kFac, kSect}, .file = 1, .header = "FINP",
         .longName = " ", .objectName = "FACINP", .updateMode = true, .readNumber = 1, .updated = 'y',
         .label = "Factor payments"},
        {.kind = "wr", .group = 4, .object = HOUS, .sets = {kSect}, .file = 1, .header = "HOUS", .longName = " ",
         .objectName = "HOUS", .updateMode = true, .readNumber = 2, .updated = 'y', .label = "Household spending"},
        {.kind = "wr", .group = 10, .object = INCLEV, .sets = {}, .file = 1, .header = "INCL", .longName = " ",
         .objectName = "INCLEV", .updateMode = true, .preliminary = 'f', .readNumber = 3, .updated = 'y',
         .label = "Income level"},
    };
    // After the extrapolation: the extrapolated FACINP, HOUS and INCLEV to the updated BASEDATA.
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
