// The test model: a two-sector economy with a known answer, described once. Each sector
// produces from labour and capital with Cobb-Douglas technology; households spend their
// factor income on the two goods with Cobb-Douglas shares; capital is fixed, labour
// supply is shocked, and a consumer price index is the numeraire; real income is a
// backsolved variable, and the factor payments and household spending are updated by the
// results of each step (their answer: economy_answer.h of the tests), and so is the income
// level, which a formula gives on the first step only. The sectors are read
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
    INCLEV,      // income level: SUM(f, FACTOT) on the first step only, then carried by its update
    kCoefficients = INCLEV,
    // The limited economy's own: the levels of each limit's variable and expression, read,
    // two coefficients a limit (see limitedEconomyModel).
    XQUOTA,      // sales of the first limited sector = its output held within the limit
    EQUOTA,      // its expression XQUOTA - OUTPUT, zero while no bound binds
    // Then, for bound variables, the levels of the bounds (LBOUND, UBOUND), and the same for
    // each further limit.
    kMostCoefficients = kCoefficients + 4 * 2,
};

// The balanced base data: sector names and factor payments; households spend each
// sector's whole output.
inline const std::vector<std::string> kSectors{"agri", "manu"};
inline const std::vector<std::string> kFactors{"lab", "cap"};
// FACINP(f, j), factor fastest: lab.agri, cap.agri, lab.manu, cap.manu.
inline const std::vector<float> kFactorPayments{40.0f, 60.0f, 60.0f, 20.0f};

// The first group of the second driver (formula group 2 onwards).
inline constexpr int32_t kFirstGroupOfSecondDriver = 11;

// The description: sets, coefficients, variables, equations, files, statement groups and
// their statements, and the data.
auxfixture::Model economyModel();
// The same economy over other factors (the first must be "lab", the mobile one) and
// sectors, with the factor payments FACINP(f, j), factor fastest.
auxfixture::Model economyModel(const std::vector<std::string>& factors, const std::vector<std::string>& sectors,
                               const std::vector<float>& payments);

// A limit on the sales of a sector: a floor ('L'), a quota ('U') or both ('B'). The
// bounds are constants, or for `byVariable` the levels of the bound variables xlb and xub
// (their base values are `lower` and `upper`; the closure holds them exogenous, and a
// shock to them moves the bound).
struct SalesLimit {
    char kind = 'U';
    float lower = 0.0f, upper = 0.0f;
    bool byVariable = false;
    // One limit over the sales of every sector, the same constant bounds for each.
    bool overSectors = false;
};

// The same economy with limits on the sales of its last sectors, limit k of n on sector
// J - n + k unless it is over every sector (its variables and equations then range over
// SECT): the levels variable X = its output Q held within the bounds, the expression
// E = X - Q taking up the difference (a complementarity on X with the expression E).
// Its variables: "$del_Comp" first, which every model with complementarities carries (the
// system sets it exogenous and shocks it by 1; no equation of this economy uses it), then
// the plain economy's, then for each limit xq (percentage change of X), eq (change of E)
// and the dummy dq, named with the limit's number from the second on ("xq2"); with bound
// variables also xlb and xub (percentage changes of the bounds) and their difference
// variables dlb and dub. Its equations after the plain economy's, for each limit: E_cpe
// (the expression) and E_cps (the state's equation: eq = dq between the bounds, xq = dq
// on a constant bound, the difference variable = dq on a bound variable), and with bound
// variables E_dlb and E_dub, the changes of X - L and X - U.
auxfixture::Model limitedEconomyModel(const std::vector<SalesLimit>& limits);
// One upper bound on the sales of the last sector: a quota.
auxfixture::Model quotaEconomyModel(float quota);
// The numbers of the first limit's own variables.
inline constexpr int32_t kXq = 11, kEq = 12, kDq = 13;

}  // namespace economy
