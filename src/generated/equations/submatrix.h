// The frame of the generated submatrix procedures and what an equation driver hands them.
//
// A submatrix procedure builds one term of one equation: for every row of the equation, in
// order (first index fastest), it computes the entries its term blocks give, keeps those
// that pass the keep test and the exogenous-column test, merges later blocks into the
// entries already in the row, and hands the row to the row store (yqanz2). Around this
// stand the arithmetic check before and after, the log line, the nonzero-count message,
// the report of a guarded operation's error code and the trace line.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/errtrace.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"
#include "generated/shared/kernels.h"

namespace generated::equations {

struct EquationPass;

// One simple-form term as a driver hands it over: its variable V, its equation E, the
// coefficient it multiplies (0: the placeholder yqext) and that coefficient's extents
// (the rest of the seven are 1).
struct SimpleFormTerm {
    int32_t V = 0;
    int32_t E = 0;
    int32_t coefficient = 0;
    std::array<int32_t, 3> extents{1, 1, 1};
};

// The executors the equation drivers and submatrix procedures call: the program's own in
// a run, recording ones in tests.
class EquationExecutors {
public:
    virtual ~EquationExecutors() = default;
    // Builds the next simple-form term from its record group (read whatever the flags).
    virtual void yqcsm2(const SimpleFormTerm& term, const EquationPass& pass, Status& errmes) = 0;
    // Places row `row` (local) of the term of variable V in equation E: the first n
    // entries of ent/icn. Advances the term's LHS and shock counts; sets n to 0.
    virtual void yqanz2(int32_t& n, int32_t row, VecView<float> ent, VecView<int32_t> icn, int32_t V, int32_t E,
                        int32_t& lhsCount, int32_t& shockCount, const EquationPass& pass, Status& errmes) = 0;
    // Writes one log line from `pattern` with %t replaced by `text`.
    virtual void zkto1(TextView pattern, TextView text, int32_t number, Status& errmes) = 0;
    // The nonzero-count message of a term: the LHS count (tbecnz), or with exogenous
    // columns split off the LHS and shock counts (yqenz2).
    virtual void nonzeroCount(bool split, int32_t lhsCount, int32_t shockCount, Status& errmes) = 0;
};

// One pass of the equations as the drivers see it. The main program fills it before the
// first equation driver: the flags of the pass, the model tables the terms read and the
// shared row buffers (all four of one extent).
struct EquationPass {
    EquationExecutors& run;
    FormulaTables tables;     // set sizes, subset maps; ECHO1 is the detail-log switch
    bool equations = true;    // the equations flag: false adds nothing (records still read)
    bool keepZeros = false;   // zvkzc
    bool zvotl3 = false;      // exogenous columns split off to the shock side
    TextListView smnd;        // one letter per variable: 'n' builds no term of it
    TextListView shenv;       // one letter per column of the first subtotal column
    VecView<int32_t> ncp;     // components of each variable
    VecView<int32_t> rowbf;   // LHS rows before each equation
    VecView<int32_t> colbf;   // LHS columns before each variable
    VecView<float> ent;
    VecView<int32_t> icn, adr, lrw;
};

// A submatrix procedure: builds its term unless `smnd` (the variable's letter) is 'n'.
using SubmatrixFunction = void(const EquationPass& pass, TextView smnd, const FormulaArgs& args, Status& errmes);
using SubmatrixProcedure = SubmatrixFunction*;

// The column of a component of a variable over the sets `Sets` (first index fastest).
template <int... Sets>
struct Var {
    const FormulaTables& t;
    int32_t operator()(Pos<Sets>... p) const
    {
        int32_t column = 0;
        int32_t stride = 1;
        ((column += (p.v - 1) * stride, stride *= t.size(Sets)), ...);
        return column + 1;
    }
};

// The row being built: the keep test, the exogenous-column test and the merging of
// later blocks into the entries already in the row.
class RowEntries {
public:
    RowEntries(const EquationPass& p, int32_t V, bool merging) : p_(p), colbf_(p.colbf(V)), merging_(merging) {}

    // Starts block `b` (1 for the first block of the row).
    void block(int b) { laterBlock_ = b > 1; }
    // Offers the stored value of one iteration, for component c.
    void put(float value, int32_t c) { count = offer(value, c, p_, count, row); }
    // Offers values[j x stride] for the components first + j, j = 0, 1, ..., n - 1, in that
    // order, as put offers each. The row's arrays, its count and its number are read once for
    // the run: each entry's stores to the arrays would otherwise make the compiler read them
    // back from memory.
    void putRun(const float* values, std::ptrdiff_t stride, int32_t n, int32_t first)
    {
        const RowArrays a{p_.ent, p_.icn, p_.adr, p_.lrw, p_.shenv};
        int32_t k = count;
        const int32_t thisRow = row;
        for (int32_t j = 0; j < n; ++j) k = offer(values[j * stride], first + j, a, k, thisRow);
        count = k;
    }

    int32_t row = 0;    // local number of the current row
    int32_t count = 0;  // entries of the current row
    int32_t IER = 0;    // code of the last guarded operation that failed

private:
    // The arrays of the row store and the columns' letters, as EquationPass holds them.
    struct RowArrays {
        VecView<float> ent;
        VecView<int32_t> icn, adr, lrw;
        TextListView shenv;
    };

    // Offers `value` for component c to row thisRow, whose entries so far are k, through
    // the arrays of `a`; gives the entries after it. The new entry's place is kept in a
    // local: the stores to the integer arrays would otherwise make the compiler read count
    // and row back from memory after each.
    template <class Arrays>
    int32_t offer(float value, int32_t c, const Arrays& a, int32_t k, int32_t thisRow) const
    {
        const int32_t colbf = colbf_;
        if (value == 0.0f && !p_.keepZeros) return k;
        if (p_.zvotl3 && a.shenv(colbf + c)[0] == 'x') return k;
        if (laterBlock_ && a.lrw(c) >= thisRow) {
            const int32_t at = a.adr(c);
            a.ent(at) = static_cast<float>(static_cast<double>(a.ent(at)) + static_cast<double>(value));
            return k;
        }
        ++k;
        a.ent(k) = value;
        a.icn(k) = c;
        if (merging_) {
            a.lrw(c) = thisRow;
            a.adr(c) = k;
        }
        return k;
    }

    const EquationPass& p_;
    int32_t colbf_;
    bool merging_;
    bool laterBlock_ = false;
};

// What is fixed in one submatrix procedure.
struct SubmatrixFacts {
    TextView procedure;  // its name in upper case, for the trace: "S00398"
    int32_t V;           // its variable
    int32_t E;           // its equation
    TextView variable;   // the variable's name
    TextView equation;   // the equation's name
    int32_t arrays;      // the number of coefficient arrays it takes
    bool merging;        // more than one term block
};

// The frame's steps before the rows: the check before, the letter, the equations flag and
// the log line. False when the procedure has nothing more to do (trace written on 'E').
bool beforeRows(const EquationPass& p, TextView smnd, const SubmatrixFacts& f, Status& errmes);
// Clears the merge marks of the variable's components.
void clearMarks(const EquationPass& p, const SubmatrixFacts& f);
// Hands the row over; false (trace written) on an 'E' status.
bool handRow(const EquationPass& p, const SubmatrixFacts& f, RowEntries& row, int32_t& lhsCount,
             int32_t& shockCount, Status& errmes);
// The frame's steps after the rows: the count message, the error code's report or the
// check after, and the trace line on a failure.
void afterRows(const EquationPass& p, const SubmatrixFacts& f, int32_t IER, int32_t lhsCount, int32_t shockCount,
               Status& errmes);

// Runs `f(p...)` once per element of the product of the sets, first index fastest; a set
// list that is empty gives the single row.
template <int... Sets, class F>
void eachRow(const FormulaTables& t, F f)
{
    if constexpr (sizeof...(Sets) == 0) {
        f();
    } else {
        Nest<Sets...>::run(t, f);
    }
}

// One submatrix procedure whose rows run over the sets `RowSets`: bind(binder) binds the
// arguments and returns the row function row(entries, p...), called once per row. The
// row function, its loops and the entries' tests are inlined whole (flatten), as in
// runFormula.
template <int... RowSets, class Bind>
[[gnu::flatten]] void runSubmatrix(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                  Status& errmes, Bind bind)
{
    if (!beforeRows(p, smnd, f, errmes)) return;
    Binder binder(p.tables, args, f.arrays, errmes);
    auto row = bind(binder);
    if (!binder.ok()) return peretm(f.procedure, errmes);
    if (f.merging) clearMarks(p, f);
    RowEntries entries(p, f.V, f.merging);
    int32_t lhsCount = 0;
    int32_t shockCount = 0;
    bool stopped = false;
    eachRow<RowSets...>(p.tables, [&](auto... r) {
        if (stopped) return;
        ++entries.row;
        row(entries, r...);
        stopped = !handRow(p, f, entries, lhsCount, shockCount, errmes);
    });
    if (stopped) return;
    afterRows(p, f, entries.IER, lhsCount, shockCount, errmes);
}

}  // namespace generated::equations
