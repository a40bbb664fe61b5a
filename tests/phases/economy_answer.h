// The test model's answer worked out apart from the program, in double precision, from
// its levels equations: with Cobb-Douglas technology and spending every share is fixed,
// so the levels solve in closed form. For factor supplies raised by the ratios XFS and
// the numeraire held (a geometric price index with the budget shares as weights):
//   income  Y = prod_f XFS(f)^theta(f), theta(f) the factor's share of income;
//   PF(f) = Y / XFS(f);  P(j) = prod_f PF(f)^FSHR(f,j);  X(j) = XH(j) = Y / P(j);
//   XF(f,j) = Y / PF(f);  real income Y / PNUM.
// Results are percentage changes, in the order of the model's variables and components.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/economy.h"

namespace economyanswer {

// The base data's shares: FSHR(f,j), HSHR(j) and the factors' income shares theta(f).
struct Shares {
    double fshr[2][2];  // [factor][sector]
    double hshr[2];
    double theta[2];
};

inline Shares baseShares()
{
    const std::vector<float>& v = economy::kFactorPayments;  // factor fastest
    Shares s{};
    double income = 0.0;
    for (double x : v) income += x;
    for (int j = 0; j < 2; ++j) {
        const double output = v[static_cast<size_t>(2 * j)] + v[static_cast<size_t>(2 * j + 1)];
        s.hshr[j] = output / income;
        for (int f = 0; f < 2; ++f) s.fshr[f][j] = v[static_cast<size_t>(2 * j + f)] / output;
    }
    for (int f = 0; f < 2; ++f) s.theta[f] = (v[static_cast<size_t>(f)] + v[static_cast<size_t>(2 + f)]) / income;
    return s;
}

// Percentage changes by variable name, for factor supplies changed by `xfs` per cent and
// the numeraire by `pnum` per cent. `linear` gives the first-order (Johansen) answer of
// the same equations: the log changes read as percentage changes.
inline std::map<std::string, std::vector<double>> answer(const double (&xfs)[2], double pnum, bool linear = false)
{
    const Shares s = baseShares();
    // The first-order answer is linear in the percentage changes themselves.
    const auto ln = [linear](double percent) { return linear ? percent / 100 : std::log1p(percent / 100); };
    const double lnXfs[2] = {ln(xfs[0]), ln(xfs[1])};
    const double lnPnum = ln(pnum);
    // ln PNUM = ln Y - sum_f theta(f) ln XFS(f), with every price proportional to Y.
    const double lnY = lnPnum + s.theta[0] * lnXfs[0] + s.theta[1] * lnXfs[1];
    double lnPf[2], lnP[2];
    for (int f = 0; f < 2; ++f) lnPf[f] = lnY - lnXfs[f];
    for (int j = 0; j < 2; ++j) lnP[j] = s.fshr[0][j] * lnPf[0] + s.fshr[1][j] * lnPf[1];
    const auto pct = [linear](double ln) { return linear ? 100 * ln : 100 * std::expm1(ln); };
    std::map<std::string, std::vector<double>> r;
    for (int j = 0; j < 2; ++j) {
        r["p"].push_back(pct(lnP[j]));
        r["x"].push_back(pct(lnY - lnP[j]));
        r["xh"].push_back(pct(lnY - lnP[j]));
        for (int f = 0; f < 2; ++f) r["xf"].push_back(pct(lnY - lnPf[f]));
    }
    for (int f = 0; f < 2; ++f) {
        r["pf"].push_back(pct(lnPf[f]));
        r["xfs"].push_back(pct(lnXfs[f]));
    }
    r["y"] = {pct(lnY)};
    r["pnum"] = {pct(lnPnum)};
    r["realy"] = {pct(lnY - lnPnum)};
    return r;
}

// The levels of the updated data after the change: FACINP(f,j) = FSHR(f,j) HSHR(j) Y and
// HOUS(j) = HSHR(j) Y, Y the base income times the income ratio; factor fastest.
inline std::vector<double> updatedFactorPayments(double incomePercent)
{
    const Shares s = baseShares();
    double income = 0.0;
    for (float x : economy::kFactorPayments) income += x;
    income *= 1 + incomePercent / 100;
    std::vector<double> v;
    for (int j = 0; j < 2; ++j)
        for (int f = 0; f < 2; ++f) v.push_back(s.fshr[f][j] * s.hshr[j] * income);
    return v;
}
inline std::vector<double> updatedSpending(double incomePercent)
{
    const Shares s = baseShares();
    double income = 0.0;
    for (float x : economy::kFactorPayments) income += x;
    income *= 1 + incomePercent / 100;
    return {s.hshr[0] * income, s.hshr[1] * income};
}

}  // namespace economyanswer
