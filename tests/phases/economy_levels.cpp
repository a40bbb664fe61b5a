// The test model's levels answer for any closure (see economy_levels.h).
#include "phases/economy_levels.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "support/economy.h"

namespace economylevels {
namespace {

// The unknowns are the logarithms of the ratios of every component of every variable, laid
// out variable after variable in model order.
class Layout {
public:
    // Each variable takes a run of consecutive indices, so an offset is the sum of the counts
    // before it. With two factors and two sectors p starts at 0, x at 2, xh at 4, xf at 6, pf at
    // 10, xfs at 12, y at 14, pnum at 15 and realy at 16, which gives 17 unknowns.
    explicit Layout(const Economy& e) : F(e.factors), J(e.sectors)
    {
        int at = 0;
        for (const auto& [name, count] : variables(e)) {
            start_[name] = at;
            count_[name] = count;
            at += count;
        }
        size_ = at;
    }
    int size() const { return size_; }
    bool has(const std::string& v) const { return start_.count(v) != 0; }
    // An unknown name throws here and in at(), so names that come from a closure go through has()
    // first.
    int count(const std::string& v) const { return count_.at(v); }
    // Component k (1-based) of variable v.
    int at(const std::string& v, int k = 1) const { return start_.at(v) + k - 1; }
    // Factor and sector are both 1-based and the factor runs fastest: with two factors, xf(1, 2)
    // is component 3.
    int xf(int f, int j) const { return at("xf", f + F * (j - 1)); }
    const int F, J;

private:
    std::map<std::string, int> start_, count_;
    int size_ = 0;
};

using Matrix = std::vector<std::vector<double>>;

// Solves A x = b by Gaussian elimination with partial pivoting; false when A is singular.
bool solveDense(Matrix a, std::vector<double> b, std::vector<double>& x)
{
    // The matrix and the right-hand side are the function's own copies, so the elimination may
    // overwrite them.
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        // The pivot is the largest entry left in the column, so a tiny one means that no remaining
        // row can determine this unknown. The threshold is absolute, which suits rows built from
        // ones, shares and exponentials near one.
        if (std::abs(a[pivot][c]) < 1e-12) return false;
        std::swap(a[pivot], a[c]);
        std::swap(b[pivot], b[c]);
        for (size_t r = c + 1; r < n; ++r) {
            const double m = a[r][c] / a[c][c];
            if (m == 0.0) continue;
            for (size_t k = c; k < n; ++k) a[r][k] -= m * a[c][k];
            b[r] -= m * b[c];
        }
    }
    x.assign(n, 0.0);
    // Back substitution runs from the last unknown to the first. The decrement sits inside the
    // test because the index is unsigned and could not go below zero to end the loop.
    for (size_t c = n; c-- > 0;) {
        double s = b[c];
        for (size_t k = c + 1; k < n; ++k) s -= a[c][k] * x[k];
        x[c] = s / a[c][c];
    }
    return true;
}

// The base shares of the data.
struct Shares {
    // For a given sector fshr adds up to one over the factors; for a given factor fdshr adds up to
    // one over the sectors.
    std::vector<double> fshr, fdshr, hshr;  // (f,j) factor fastest; (f,j); (j)
    // Each sector's base output as a money value, not a share; the data after the change are
    // scaled from it.
    std::vector<double> spending;
};

// The totals by sector and by factor must be complete before any share can be formed, hence the
// two passes over the payments. Each sector and each factor needs a nonzero total, since both are
// divisors.
Shares sharesOf(const Economy& e)
{
    const int F = e.factors, J = e.sectors;
    Shares s;
    std::vector<double> output(static_cast<size_t>(J), 0.0), factor(static_cast<size_t>(F), 0.0);
    double income = 0.0;
    for (int j = 0; j < J; ++j)
        for (int f = 0; f < F; ++f) {
            const double v = e.payments[static_cast<size_t>(f + F * j)];
            output[static_cast<size_t>(j)] += v;
            factor[static_cast<size_t>(f)] += v;
            income += v;
        }
    for (int j = 0; j < J; ++j)
        for (int f = 0; f < F; ++f) {
            const double v = e.payments[static_cast<size_t>(f + F * j)];
            s.fshr.push_back(v / output[static_cast<size_t>(j)]);
            s.fdshr.push_back(v / factor[static_cast<size_t>(f)]);
        }
    for (int j = 0; j < J; ++j) s.hshr.push_back(output[static_cast<size_t>(j)] / income);
    s.spending = output;
    return s;
}

// The equations at the logarithms u: residuals and their Jacobian. `linear` takes the
// factor market's equation at the base (the first-order system), which makes every
// equation linear. The exogenous components are held at `targets`.
struct System {
    // One row per equation and one column per unknown. The number of rows depends on the closure,
    // so the matrix is square only when the closure fits.
    Matrix jacobian;
    std::vector<double> residual;
};

// The rows are counted by the caller to judge the closure. With two factors and two sectors there
// are 4 for xf, 2 each for p, xh, the sector markets and the factor markets, and 1 each for pnum
// and realy: 14 for 17 unknowns, which leaves 3 to the exogenous targets.
System equations(const Layout& L, const Shares& s, const Closure& c, const std::vector<std::pair<int, double>>& targets,
                 const std::vector<double>& u, bool linear)
{
    const int n = L.size();
    System sys;
    // The reference returned points into the matrix and may dangle once another row is appended,
    // so a row must be filled before the next one is begun.
    const auto row = [&]() -> std::vector<double>& {
        sys.jacobian.emplace_back(static_cast<size_t>(n), 0.0);
        sys.residual.push_back(0.0);
        return sys.jacobian.back();
    };
    // A row of the linear equations: coefficients by unknown; the residual follows.
    const auto linearRow = [&](const std::vector<std::pair<int, double>>& terms) {
        std::vector<double>& r = row();
        double value = 0.0;
        for (const auto& [k, c] : terms) {
            // Coefficients are added rather than assigned, so a term named twice counts twice, as
            // it does in the residual.
            r[static_cast<size_t>(k)] += c;
            value += c * u[static_cast<size_t>(k)];
        }
        sys.residual.back() = value;
    };
    const int F = L.F, J = L.J;
    const auto fshr = [&](int f, int j) { return s.fshr[static_cast<size_t>(f - 1 + F * (j - 1))]; };
    const auto fdshr = [&](int f, int j) { return s.fdshr[static_cast<size_t>(f - 1 + F * (j - 1))]; };
    for (int j = 1; j <= J; ++j)
        for (int f = 1; f <= F; ++f)
            linearRow({{L.xf(f, j), 1}, {L.at("x", j), -1}, {L.at("p", j), -1}, {L.at("pf", f), 1}});
    for (int j = 1; j <= J; ++j) {
        std::vector<std::pair<int, double>> t{{L.at("p", j), 1}};
        for (int f = 1; f <= F; ++f) t.push_back({L.at("pf", f), -fshr(f, j)});
        linearRow(t);
    }
    for (int j = 1; j <= J; ++j) linearRow({{L.at("xh", j), 1}, {L.at("y"), -1}, {L.at("p", j), 1}});
    // A sector listed in withoutMarket contributes no row here, and the closure has to make up for
    // it with one more target.
    for (int j = 1; j <= J; ++j)
        if (std::find(c.withoutMarket.begin(), c.withoutMarket.end(), j) == c.withoutMarket.end())
            linearRow({{L.at("x", j), 1}, {L.at("xh", j), -1}});
    for (int f = 1; f <= F; ++f) {
        // At the base the logarithms are zero and the exponentials one, so the derivatives of the
        // nonlinear equation reduce to 1 and -FDSHR. These are the constant coefficients used
        // here.
        if (linear) {
            std::vector<std::pair<int, double>> t{{L.at("xfs", f), 1}};
            for (int j = 1; j <= J; ++j) t.push_back({L.xf(f, j), -fdshr(f, j)});
            linearRow(t);
            continue;
        }
        // exp(xfs) = sum_j FDSHR exp(xf): the factor's employment adds up.
        std::vector<double>& r = row();
        // The exponential is its own derivative, so the same value serves the residual and the
        // Jacobian entry; likewise for each demand term below.
        const double supply = std::exp(u[static_cast<size_t>(L.at("xfs", f))]);
        double demand = 0.0;
        r[static_cast<size_t>(L.at("xfs", f))] = supply;
        for (int j = 1; j <= J; ++j) {
            const double d = fdshr(f, j) * std::exp(u[static_cast<size_t>(L.xf(f, j))]);
            r[static_cast<size_t>(L.xf(f, j))] = -d;
            demand += d;
        }
        sys.residual.back() = supply - demand;
    }
    std::vector<std::pair<int, double>> num{{L.at("pnum"), 1}};
    for (int j = 1; j <= J; ++j) num.push_back({L.at("p", j), -s.hshr[static_cast<size_t>(j - 1)]});
    linearRow(num);
    linearRow({{L.at("realy"), 1}, {L.at("y"), -1}, {L.at("pnum"), 1}});
    for (const auto& [k, target] : targets) {
        linearRow({{k, 1}});
        // linearRow has left the unknown's current value as the residual; taking off the target
        // makes it zero exactly when the component sits at its shock.
        sys.residual.back() -= target;
    }
    return sys;
}

// The exogenous unknowns with their shocks, each as `toLog` makes it; "" when the closure is
// faulty (an unknown variable or component, a shock to an endogenous component).
std::string targetsOf(const Layout& L, const Closure& c, double (*toLog)(double),
                      std::vector<std::pair<int, double>>& targets)
{
    // Keyed by the index of the unknown, which exposes a component named twice even when one entry
    // names it alone and another through component 0.
    std::map<int, double> exo;
    const auto each = [&](const std::string& v, int k, const auto& act) -> std::string {
        if (!L.has(v)) return "no variable " + v;
        if (k < 0 || k > L.count(v)) return "no component " + std::to_string(k) + " of " + v;
        // Component 0 covers the whole variable, and any other number just itself: for xfs with
        // two factors 0 visits 1 and 2, while 2 visits 2 alone. The first reason that act returns
        // ends the walk.
        for (int i = (k == 0 ? 1 : k); i <= (k == 0 ? L.count(v) : k); ++i) {
            const std::string why = act(L.at(v, i));
            if (!why.empty()) return why;
        }
        return "";
    };
    for (const Exogenous& x : c.exogenous) {
        const std::string why = each(x.variable, x.component, [&](int at) {
            // The target starts at zero, a ratio of one, so a component without a shock keeps its
            // base level.
            return exo.emplace(at, 0.0).second ? std::string() : "exogenous twice: " + x.variable;
        });
        if (!why.empty()) return why;
    }
    // Shocks come after the whole exogenous list has been read, because each must find its
    // component there. A second shock to the same component replaces the first.
    for (const Shock& s : c.shocks) {
        const std::string why = each(s.variable, s.component, [&](int at) {
            if (!exo.count(at)) return "shock to an endogenous component of " + s.variable;
            exo[at] = toLog(s.percent);
            return std::string();
        });
        if (!why.empty()) return why;
    }
    targets.assign(exo.begin(), exo.end());
    return "";
}

// The closure is turned into targets, the count of equations is checked, the logarithms are solved
// for, and percentages and data are derived from them. Each early return carries a reason in
// failure and leaves solved false.
Answer solve(const Economy& e, const Closure& c, bool linear)
{
    Answer a;
    const Layout L(e);
    const Shares s = sharesOf(e);
    std::vector<std::pair<int, double>> targets;
    // The unary plus turns each lambda into a plain function pointer, giving both branches one
    // type. A 10 per cent shock becomes 0.1 in the linear case and ln 1.1, about 0.0953, in the
    // exact one, where a shock must stay above -100 per cent.
    const auto toLog = linear ? +[](double p) { return p / 100; } : +[](double p) { return std::log1p(p / 100); };
    a.failure = targetsOf(L, c, toLog, targets);
    if (!a.failure.empty()) return a;
    std::vector<double> u(static_cast<size_t>(L.size()), 0.0);
    // solveDense takes its size from the residual and indexes that many columns, so a system that
    // is not square must be turned away first. The row count does not depend on u, so one check at
    // the start is enough.
    if (equations(L, s, c, targets, u, linear).residual.size() != u.size()) {
        a.failure = "the closure has " + std::to_string(targets.size()) + " exogenous components";
        return a;
    }
    // Newton's method; one iteration solves the linear system.
    for (int iteration = 0; iteration < 50; ++iteration) {
        const System sys = equations(L, s, c, targets, u, linear);
        std::vector<double> step;
        if (!solveDense(sys.jacobian, sys.residual, step)) {
            a.failure = "the closure leaves the equations singular";
            return a;
        }
        double largest = 0.0;
        for (size_t k = 0; k < u.size(); ++k) {
            // The step solves Jacobian times step = residual, so it is subtracted.
            u[k] -= step[k];
            largest = std::max(largest, std::abs(step[k]));
        }
        // The linear system is exact after one step from zero and leaves at once. The exact one
        // goes on until no logarithm moves by 1e-15, with the last step already applied.
        if (linear || largest < 1e-15) break;
        if (iteration == 49) {
            a.failure = "Newton's method did not converge";
            return a;
        }
    }
    const auto percent = [linear](double v) { return linear ? 100 * v : 100 * std::expm1(v); };
    for (const auto& [name, count] : variables(e))
        for (int k = 1; k <= count; ++k) a.percent[name].push_back(percent(u[static_cast<size_t>(L.at(name, k))]));
    // The data move by the percentage changes of their price and quantity: FACINP by PF XF,
    // HOUS by P XH.
    const auto ratio = [&](int p, int q) {
        const double lp = u[static_cast<size_t>(p)], lq = u[static_cast<size_t>(q)];
        // The first-order ratio drops the product of the two changes: with 0.1 and 0.05 it is
        // 1.15, where the exact one is exp(0.15), about 1.162.
        return linear ? 1 + lp + lq : std::exp(lp + lq);
    };
    for (int j = 1; j <= L.J; ++j)
        for (int f = 1; f <= L.F; ++f)
            a.payments.push_back(e.payments[static_cast<size_t>(f - 1 + L.F * (j - 1))] * ratio(L.at("pf", f), L.xf(f, j)));
    for (int j = 1; j <= L.J; ++j)
        a.spending.push_back(s.spending[static_cast<size_t>(j - 1)] * ratio(L.at("p", j), L.at("xh", j)));
    // The income level moves by Y alone.
    const double y = u[static_cast<size_t>(L.at("y", 1))];
    a.income = std::accumulate(e.payments.begin(), e.payments.end(), 0.0) * (linear ? 1 + y : std::exp(y));
    a.solved = true;
    return a;
}

}  // namespace

// The sizes come from the name lists, so the payments must hold factors times sectors values in
// the same order.
Economy baseEconomy()
{
    Economy e{static_cast<int>(economy::kFactors.size()), static_cast<int>(economy::kSectors.size()), {}};
    e.payments.assign(economy::kFactorPayments.begin(), economy::kFactorPayments.end());
    return e;
}

Closure standardClosure(double labour) { return {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 1, labour}}}; }

// The order here fixes the index of each unknown in Layout, and the counts decide which components
// a closure may name.
std::vector<std::pair<std::string, int>> variables(const Economy& e)
{
    const int F = e.factors, J = e.sectors;
    return {{"p", J}, {"x", J}, {"xh", J}, {"xf", F * J}, {"pf", F}, {"xfs", F}, {"y", 1}, {"pnum", 1}, {"realy", 1}};
}

Answer exactAnswer(const Economy& economy, const Closure& closure) { return solve(economy, closure, false); }

// The limits do not feed back into the economy: it is solved without them, and each limit is then
// applied to the resulting sector values. When that solve fails, the failure is returned with no
// limits.
LimitedAnswer limitedAnswer(const Economy& economy, const Closure& closure, const std::vector<economy::SalesLimit>& limits,
                            bool linear)
{
    // A prefix test, so the numbered names such as xlb2 are caught too. The plain model has no
    // such variables, and targetsOf would reject them.
    const auto boundVariable = [](const std::string& v) { return v.rfind("xlb", 0) == 0 || v.rfind("xub", 0) == 0; };
    Closure plain{.exogenous = {}, .shocks = {}, .withoutMarket = closure.withoutMarket};
    for (const Exogenous& x : closure.exogenous)
        if (!boundVariable(x.variable)) plain.exogenous.push_back(x);
    for (const Shock& s : closure.shocks)
        if (!boundVariable(s.variable)) plain.shocks.push_back(s);
    LimitedAnswer out{solve(economy, plain, linear), {}};
    if (!out.answer.solved) return out;
    const Shares base = sharesOf(economy);
    const int n = static_cast<int>(limits.size());
    for (int k = 1; k <= n; ++k) {
        const economy::SalesLimit& limit = limits[static_cast<size_t>(k - 1)];
        const std::string suffix = k == 1 ? "" : std::to_string(k);
        // The bound's shock, when the bound is a variable.
        const auto moved = [&](const std::string& v, double level) {
            // The shock scales the level as a percentage in the linear case as well: a bound of 50
            // shocked by 10 becomes 55.
            for (const Shock& s : closure.shocks)
                if (s.variable == v + suffix) level *= 1 + s.percent / 100;
            return level;
        };
        // Limit k of n is on sector J - n + k, or on every sector.
        const int first = limit.overSectors ? 1 : economy.sectors - n + k;
        const int last = limit.overSectors ? economy.sectors : first;
        std::vector<LimitLevels> components;
        for (int j = first; j <= last; ++j) {
            const size_t sector = static_cast<size_t>(j - 1);
            LimitLevels l;
            l.kind = limit.kind;
            const double Q[2] = {base.spending[sector], out.answer.spending[sector]};
            for (int t = 0; t < 2; ++t) {
                // The base level [0] uses the bound as given; a shock moves the level after the
                // change, and just for a bound that is a variable.
                l.L[t] = t == 0 || !limit.byVariable ? limit.lower : moved("xlb", limit.lower);
                l.U[t] = t == 0 || !limit.byVariable ? limit.upper : moved("xub", limit.upper);
                l.X[t] = Q[t];
                l.state[t] = 2;
                // A limit of kind U has no lower bound to test, and one of kind L no upper. The
                // comparisons are strict, so a value exactly on a bound counts as between, state
                // 2.
                if (limit.kind != 'U' && Q[t] < l.L[t]) {
                    l.X[t] = l.L[t];
                    l.state[t] = 1;
                }
                if (limit.kind != 'L' && Q[t] > l.U[t]) {
                    l.X[t] = l.U[t];
                    l.state[t] = 3;
                }
                // Zero between the bounds, positive when X is held up at the lower bound and
                // negative when it is held down at the upper.
                l.E[t] = l.X[t] - Q[t];
            }
            components.push_back(l);
        }
        Results& r = out.answer.percent;
        for (const LimitLevels& l : components) {
            r["xq" + suffix].push_back(100 * (l.X[1] / l.X[0] - 1));
            // An ordinary change, not a percentage, because E is zero at the base whenever no
            // bound holds there.
            r["eq" + suffix].push_back(l.E[1] - l.E[0]);
            if (limit.byVariable && limit.kind != 'U') {
                r["xlb" + suffix].push_back(100 * (l.L[1] / l.L[0] - 1));
                // The change in the distance of X from its bound, zero when X sits on the bound
                // both before and after.
                r["dlb" + suffix].push_back((l.X[1] - l.L[1]) - (l.X[0] - l.L[0]));
            }
            if (limit.byVariable && limit.kind != 'L') {
                r["xub" + suffix].push_back(100 * (l.U[1] / l.U[0] - 1));
                r["dub" + suffix].push_back((l.X[1] - l.U[1]) - (l.X[0] - l.U[0]));
            }
        }
        out.limits.push_back(components);
    }
    return out;
}
Answer linearAnswer(const Economy& economy, const Closure& closure) { return solve(economy, closure, true); }

}  // namespace economylevels
