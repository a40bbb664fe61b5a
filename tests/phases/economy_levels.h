// The test model's answer for any closure and shocks, worked out apart from the program in
// double precision from the levels equations its linear equations come from. In ratios of
// the new to the base levels (every share taken from the base data):
//   XF(f,j) = P(j) X(j) / PF(f)           P(j) = prod_f PF(f)^FSHR(f,j)
//   XH(j) = Y / P(j)      X(j) = XH(j)     XFS(f) = sum_j FDSHR(f,j) XF(f,j)
//   PNUM = prod_j P(j)^HSHR(j)             REALY = Y / PNUM
// The cost and budget shares stay at their base values along any path (Cobb-Douglas), the
// factor employment shares FDSHR do not: that is the one nonlinear equation, solved by
// Newton's method on the logarithms of the ratios. The linear (Johansen) answer solves the
// same equations linearised at the base. Results are percentage changes by variable, in
// the order of the model's components (the first set fastest).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/economy.h"

namespace economylevels {

// The base data: factor payments FACINP(f,j), factor fastest; households spend each
// sector's whole output.
struct Economy {
    int factors = 0, sectors = 0;
    std::vector<double> payments;
};
// The test model's own base data (economy::kFactorPayments).
Economy baseEconomy();

// A closure with its shocks. An exogenous entry names a variable and one of its
// components (1-based; 0 for every component); a shock gives a percentage change to one
// component (0: the same to every component). Exogenous components without a shock stay.
struct Exogenous {
    std::string variable;
    int component = 0;
};
struct Shock {
    std::string variable;
    int component = 0;
    double percent = 0.0;
};
struct Closure {
    std::vector<Exogenous> exogenous;
    std::vector<Shock> shocks;
    // Sectors (1-based) whose market equation X(j) = XH(j) is left out, as a modified
    // singular system leaves it: each needs one more exogenous component.
    std::vector<int> withoutMarket{};
};
// Factor supplies and the numeraire exogenous, labour supply raised by `labour` per cent.
Closure standardClosure(double labour = 10.0);

using Results = std::map<std::string, std::vector<double>>;

struct Answer {
    bool solved = false;
    std::string failure;          // why not, when not solved
    Results percent;              // every variable, endogenous and exogenous
    std::vector<double> payments;  // FACINP after the change, factor fastest
    std::vector<double> spending;  // HOUS after the change
    double income = 0.0;           // INCLEV after the change: the base income moved by Y
};

// The exact levels answer.
Answer exactAnswer(const Economy& economy, const Closure& closure);
// The first-order answer: the linearised equations solved once at the base, the shocks
// read as they are given. Its data are the base data moved by the same first-order
// changes (base times one plus the change).
Answer linearAnswer(const Economy& economy, const Closure& closure);

// The levels of a component of a limit on sales (economy::limitedEconomyModel) before [0]
// and after [1]:
// X is the sector's output Q held within the bounds, E = X - Q, and the state 1 (on the
// lower bound), 2 (between) or 3 (on the upper bound).
struct LimitLevels {
    char kind = 'U';
    int state[2]{};
    double X[2]{}, E[2]{}, L[2]{}, U[2]{};
};
// The exact answer of the economy with limits on its sales (or, `linear`, the first-order
// one, each limit held within its bounds at the end as Johansen's method holds it): the
// plain economy's for the closure without the bound variables xlb and xub (shocks to them
// move the bounds), with the results of each limit's variables xq, eq, xlb, xub and the
// difference variables dlb and dub (their names carry the limit's number from the second
// on) and the levels of each limit's components.
struct LimitedAnswer {
    Answer answer;
    std::vector<std::vector<LimitLevels>> limits;
};
LimitedAnswer limitedAnswer(const Economy& economy, const Closure& closure,
                            const std::vector<economy::SalesLimit>& limits, bool linear = false);

// The number of components of each variable of the test model, in model order.
std::vector<std::pair<std::string, int>> variables(const Economy& economy);

}  // namespace economylevels
