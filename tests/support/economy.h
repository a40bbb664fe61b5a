// The test model: a two-sector economy with a known answer, described once. Each sector
// produces from labour and capital with Cobb-Douglas technology; households spend their
// factor income on the two goods with Cobb-Douglas shares; capital is fixed, labour
// supply is shocked, and a consumer price index is the numeraire; real income is a
// backsolved variable, and the factor payments and household spending are updated by the
// results of each step (their answer: economy_answer.h of the tests). The sectors are read
// from the data file, the factors are named in the model, the mobile factors are a
// subset of them. Its Auxiliary files, its data file and its store and drivers
// (economymodel.h) all come from `economyModel()`, so they cannot drift apart.
#pragma once

#include <string>
#include <vector>

#include "support/auxwriter.h"

namespace economy {

// Set numbers: the sets named in the model first, as the element store lays them out.
inline constexpr int32_t kFac = 1, kMob = 2, kSect = 3;
// Coefficient numbers, in model order.
enum Coefficient : int32_t {
    FACINP = 1,  // factor payments (FAC, SECT), read
    HOUS,        // household spending (SECT), read
    OUTPUT,      // output value (SECT) = SUM(f, FACINP)
    FACTOT,      // factor income (FAC) = SUM(j, FACINP)
    FSHR,        // cost shares (FAC, SECT) = FACINP / OUTPUT
    INCOME0,     // income on the first step, computed only then
    FDSHR,       // factor employment shares (FAC, SECT) = FACINP / FACTOT
    INCOME,      // household income = SUM(f, FACTOT)
    HSHR,        // budget shares (SECT) = HOUS / INCOME
    FACCONT,     // factor content of spending (FAC, SECT, SECT) = FSHR(f,j) * HSHR(k)
    MOBSHR,      // cost shares of the mobile factors (MOB, SECT) = FSHR over the subset
    kCoefficients = MOBSHR,
    // The quota economy's own: the levels of the quota's variable and expression, read.
    XQUOTA,      // sales of the last sector under the quota = min(OUTPUT, quota)
    EQUOTA,      // its expression XQUOTA - OUTPUT, zero while the quota does not bind
    kQuotaCoefficients = EQUOTA,
};

// The balanced base data: sector names and factor payments; households spend each
// sector's whole output.
inline const std::vector<std::string> kSectors{"agri", "manu"};
inline const std::vector<std::string> kFactors{"lab", "cap"};
// FACINP(f, j), factor fastest: lab.agri, cap.agri, lab.manu, cap.manu.
inline const std::vector<float> kFactorPayments{40.0f, 60.0f, 60.0f, 20.0f};

// The first group of the second driver (formula group 2 onwards).
inline constexpr int32_t kFirstGroupOfSecondDriver = 9;

// The description: sets, coefficients, variables, equations, files, statement groups and
// their statements, and the data.
auxfixture::Model economyModel();
// The same economy over other factors (the first must be "lab", the mobile one) and
// sectors, with the factor payments FACINP(f, j), factor fastest.
auxfixture::Model economyModel(const std::vector<std::string>& factors, const std::vector<std::string>& sectors,
                               const std::vector<float>& payments);

// The same economy with a quota on the sales of its last sector: the levels variable
// XQUOTA = min(OUTPUT(last), quota) held at or below the quota while the expression
// EQUOTA = XQUOTA - OUTPUT(last) takes up the slack (a complementarity with an upper
// bound). Its variables: "$del_Comp" first, which every model with complementarities
// carries (the system sets it exogenous and shocks it by 1; no equation of this economy
// uses it), then the plain economy's, then xq (percentage change of XQUOTA), eq (change
// of EQUOTA) and the dummy dq; its equations E_cpe (the expression) and E_cps (the
// state's equation: eq = dq below the quota, xq = dq on it) after the plain economy's.
auxfixture::Model quotaEconomyModel(float quota);
// The first statement group of the second driver in the quota economy.
inline constexpr int32_t kFirstGroupOfSecondDriverWithQuota = kFirstGroupOfSecondDriver + 2;
// The numbers of the quota economy's own variables.
inline constexpr int32_t kXq = 11, kEq = 12, kDq = 13;

}  // namespace economy
