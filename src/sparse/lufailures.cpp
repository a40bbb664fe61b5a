// The failure codes of the sparse routines in words (sgiflg) and the modification of a
// structurally singular LHS matrix (yqsing). Writes yqsin1.
#include "foundation/fault.h"
#include "sparse/lufailures.h"

#include <algorithm>
#include <string>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "harray/harray.h"

namespace {

// The message calls of one explanation; after the first failed call nothing more is
// written and failed() tells the caller to unwind.
class Explanation {
public:
    // Keeps a reference to the caller's status, so an instance must not outlive it, and a failure
    // already present there silences every call.
    explicit Explanation(Status& errmes) : errmes_(errmes) {}
    bool failed() const { return errmes_.failed(); }
    void line(TextView t)
    {
        if (!failed()) zkto(t, errmes_);
    }
    // One call serves texts with a %s and texts with a %i; where only the number is wanted,
    // callers pass a blank for s.
    void line(TextView t, TextView s, int32_t i = 0)
    {
        if (!failed()) zkto1(t, s, i, errmes_);
    }
    void lines(TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1, int32_t i2)
    {
        if (!failed()) zktog("t", 0, t1, t2, "\\x", s1, s2, " ", i1, i2, 0.0f, 0.0f, errmes_);
    }
    void notEnoughMemory()
    {
        lines("\\n  \\%\\% Not enough memory has been allocated to carry out",
              "\\n    the LU decomposition of the left-hand-side matrix.", " ", " ", 0, 0);
    }
    void oneParameter(TextView name, int32_t value, int32_t needed)
    {
        lines("\\n  The parameter %t must be increased", "\\n   from its present value of %i to %i.", name, " ", value,
              needed);
    }
    // Both parameters are given the same target value, and name2 is printed before name1.
    void twoParameters(TextView name2, TextView name1, int32_t needed)
    {
        lines("\\n  The parameters %t and %t", "\\n   must be increased from their present value to %i.", name2, name1,
              needed, 0);
    }
    void mayNotBeEnough(int32_t needed)
    {
        lines("  However the value %i may not be large enough to %s", "\\x", "ensure completion of", " ", needed, 0);
        line("   the LU decomposition, so we suggest using a larger %s", "value if possible.");
    }

private:
    Status& errmes_;
};

// The text is trimmed before the comparison, so padding does not matter; letter case does.
bool oneOf(TextView t, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return t.trimmed().sv() == std::string_view(w); });
}

// "E-Must increase " with the first name and, for the analysis, " and/or " and the second
// name, as much as fits in 70 characters (the first name at most 54).
std::string mustIncrease(TextView name1, const TextView* name2)
{
    // The prefix takes 16 characters, so a first name of 54 fills the 70 exactly and leaves no
    // room for the second. Two names of 10 characters give 16 + 10 + 8 + 10 = 44.
    std::string s = "E-Must increase " + name1.trimmedStr().substr(0, 54);
    if (name2 != nullptr) s += " and/or " + name2->trimmedStr();
    return s.substr(0, 70);
}

}  // namespace

// Sorts the code into one of a few classes, writes the explanation for that class and ends with a
// matching status. Code 0 returns with nothing changed. Any other code ends in a failure, except
// -8 from sp48c, which gives a warning.
void sgiflg(Yqsin1Record& singular, TextView caller, TextView routine, int32_t iflag, const int32_t* info, TextView kind,
            int32_t value1, TextView name1, int32_t value2, TextView name2, int32_t needed1, int32_t needed2, Status& errmes)
{
    if (!oneOf(routine, {"sp28a", "sp48a", "sp48b", "sp48c"})) return fault::fail("SGIFLG", "E-Unexpected WHICHR", errmes, fault::internal);
    const bool sp28 = routine == TextView("sp28a");
    // kind and caller matter only to the storage explanations, which sp48c never reaches, so they
    // are not checked for it.
    if (!(routine == TextView("sp48c"))) {
        if (!oneOf(kind, {"1", "m"})) return fault::fail("SGIFLG", "E-Unexpected CALCTP", errmes, fault::internal);
        if (!oneOf(caller, {"yq", "zv", "sg"})) return fault::fail("SGIFLG", "E-Unexpected CALLER", errmes, fault::internal);
    }
    // sp28a delivers its code in iflag, the others in the first element of info; the argument not
    // used for the code is ignored here.
    const int32_t code = sp28 ? iflag : info[0];
    if (code == 0) return;
    Explanation say(errmes);
    std::string status;
    // The same number means different things by routine, so each test pairs the two: -4 is
    // structural singularity from sp48a but a storage shortage from sp28a, and -3 is an analysis
    // shortage from sp28a and sp48a but a factor shortage from sp48b.
    const bool structural = (sp28 && code == -1) || (routine == TextView("sp48a") && code == -4);
    const bool numerical = (sp28 && code == -2) || (oneOf(routine, {"sp48a", "sp48b"}) && code == 2);
    const bool factorStorage = (sp28 && code == -5) || (routine == TextView("sp48b") && code == -3);
    const bool analyseStorage =
        (sp28 && (code == -3 || code == -4 || code == -6)) || (routine == TextView("sp48a") && code == -3);
    if (structural) {
        say.line("\\n  \\%\\% Left-hand-side matrix is STRUCTURALLY singular.");
        say.line("   This indicates that either the exogenous/endogenous %s", "split is not");
        say.line("    appropriate or else there is an error in %s", "the model implementation.");
        if (!sp28) say.line("   (Structural rank is %i.)", " ", info[9]);
        // Set even if a message call above failed, since say merely falls silent; it is not
        // cleared here for other codes.
        singular.singular = 1;
        status = "E-LHS structurally singular";
    } else if (numerical) {
        say.line("\\n  \\%\\% Left-hand-side matrix is NUMERICALLY singular.");
        if (!sp28) say.line("  (Numerical rank seems to be %i.)", " ", info[4]);
        singular.singular = 1;
        status = "E-LHS numerically singular";
    } else if (factorStorage) {
        say.notEnoughMemory();
        if (sp28) {
            say.line("    (IFLAG returned from SP28A has the value %i.)", " ", code);
            say.oneParameter(name1, value1, needed1);
        } else {
            say.line("    (INFO(1) returned from SP48B has the value %i.)", " ", code);
            say.twoParameters(name2, name1, info[3]);
        }
        // For a multi-step calculation the figure covers the current step only, hence the extra
        // caution.
        if (kind == TextView("m")) {
            say.line("  (Increasing to this value will ensure completion of %s", "the LU decomposition");
            say.lines("   for the current step of your multi-step ", "calculation, but it may need to \\n%s",
                      "   be more for subsequent steps.)", " ", 0, 0);
        }
        status = mustIncrease(name1, nullptr);
    } else if (analyseStorage) {
        say.notEnoughMemory();
        // The size to ask for comes from the caller for sp28a and from the third element of info
        // for sp48a.
        const int32_t needed = sp28 ? needed1 : info[2];
        if (sp28) {
            say.line("   (IFLAG returned from SP28A has the value %i.)", " ", code);
            say.oneParameter(name1, value1, needed1);
        } else {
            say.line("   (INFO(1) returned from SP48A has the value %i.)", " ", code);
            say.twoParameters(name2, name1, needed);
        }
        say.mayNotBeEnough(needed);
        // sp28a may be short of both arrays at once. With value2 1000 and needed2 1500 a second
        // explanation follows; with needed2 at 1000 or below it is left out, though the status
        // still names both parameters.
        if (sp28 && value2 < needed2) {
            say.notEnoughMemory();
            say.line("\\n   (IFLAG returned from SP28A has the value %i.)", " ", code);
            say.oneParameter(name2, value2, needed2);
            say.mayNotBeEnough(needed2);
        }
        status = mustIncrease(name1, &name2);
    } else if (sp28) {
        say.line("\\n  After call to SP28A, IFLAG = %i.", " ", code);
        status = "E--Problem detected in SP28A";
    } else if (routine == TextView("sp48c")) {
        // Non-convergence is not fatal: this branch returns before the fault::fail at the end.
        // Failure is tested before errmes is assigned, as the warning would otherwise replace the
        // status of a failed message call.
        if (code == -8) {
            say.line("\\n \\%\\%WARNING. Iterative refinement in SP48C %s", "has not converged.");
            say.line("\\n   The LHS matrix may be very ill-conditioned.");
            if (say.failed()) return peret("SGIFLG");
            int32_t one = 1;
            zkwrn("in", one);
            errmes = "W-Iterative refinement in SP48C did not converge";
            return;
        }
        say.line("\\n  After call to SP48C, INFO(1) = %i.", " ", code);
        status = "E--Problem detected in SP48C";
    } else {
        // Takes the codes of sp48a and sp48b that fit no class above, positive ones included.
        const std::string name = routine == TextView("sp48a") ? "SP48A" : "SP48B";
        say.lines("\\n  After call to %t, INFO(1) = %i.", "\\x", name, " ", code, 0);
        status = "E--Problem detected in SP48A/SP48B";
    }
    // A failed message call keeps its own status; the one chosen above is then not raised.
    if (say.failed()) return peret("SGIFLG");
    if ((factorStorage || analyseStorage) && caller == TextView("yq")) {
        say.line("\\n  You should edit this FRIND-generated program to %s", "make this change or");
        say.line("\\n   rerun FRIND and choose Code option CDM to set %s", "the desired values.");
        say.line("  In either case you must then recompile and relink\\n%s", "   the program before running it again.");
        if (say.failed()) return peret("SGIFLG");
    }
    fault::fail("SGIFLG", status, errmes, fault::plain);
}

// Replaces each altered equation by the trivial one "variable = 0": its entries are removed, a
// single 1 is put in the column assigned to it and its right-hand side is cleared. The new entries
// go at the end and colptr stays as it was, so afterwards the columns must be taken from jcn, not
// from colptr.
void yqsing(int32_t mmnz, VecView<float> a, VecView<int32_t> irn, VecView<int32_t> jcn, int32_t& lhsnz,
            VecView<const int32_t> colptr, int32_t n, VecView<float> rhs, int32_t nalt, VecView<const int32_t> rows,
            VecView<const int32_t> columnOf, TextListView equationNames, TextListView variableNames, int32_t unit,
            const int32_t* debg, Status& errmes)
{
    constexpr int32_t kNameLength = 128;
    putcv(unit, "STSE", equationNames, nalt, 1, nalt, kNameLength, "Altered equations", errmes);
    if (!errmes.failed()) putcv(unit, "STSV", variableNames, nalt, 1, nalt, kNameLength, "Altered variables", errmes);
    if (failed("YQSING", errmes)) return;
    // The column indices are rebuilt from the pointers before anything moves, while colptr still
    // matches the layout; the second bound keeps the loop within the entries in use.
    for (int32_t c = 1; c <= n; ++c)
        for (int32_t k = colptr(c); k < colptr(c + 1) && k <= lhsnz; ++k) jcn(k) = c;
    // debg is a plain pointer here, so the 1-based option number is lowered by one.
    const bool show = debg[debugopt::kAlteredEquations - 1] > 0;
    auto list = [&](TextView title) {
        zkto(title, errmes);
        if (!errmes.failed()) zktoar("t", 0, mmnz, a, 1, lhsnz, 1, errmes);
        if (!errmes.failed()) zktoai("t", 0, mmnz, irn, 1, lhsnz, 1, errmes);
        if (!errmes.failed()) zktoai("t", 0, mmnz, jcn, 1, lhsnz, 1, errmes);
    };
    if (show) list("Original LHS:");
    if (failed("YQSING", errmes)) return;
    // Delete the entries of the altered rows, keeping the order of the others.
    std::vector<char> altered(static_cast<size_t>(n) + 1, 0);
    // Rows must lie in 1..n and be distinct: a repeated row would receive two entries of 1 in the
    // same place.
    for (int32_t k = 1; k <= nalt; ++k) altered[rows(k)] = 1;
    int32_t kept = 0;
    // kept never passes k, so no entry is overwritten before it is read. With entries in rows 1,
    // 2, 3, 2, 1 and row 2 altered, three remain and the added 1 brings lhsnz to 4.
    for (int32_t k = 1; k <= lhsnz; ++k) {
        if (altered[irn(k)]) continue;
        ++kept;
        a(kept) = a(k);
        irn(kept) = irn(k);
        jcn(kept) = jcn(k);
    }
    lhsnz = kept;
    // Tested after the deletion, so freed places count: in that example mmnz must be 4, not 6. On
    // failure the altered rows are already gone and lhsnz is already lowered.
    if (mmnz < lhsnz + nalt) {
        return fault::fail("YQSING", "E-MMNZ not large enough to modify equations", errmes, fault::plain);
    }
    for (int32_t k = 1; k <= nalt; ++k) {
        ++lhsnz;
        a(lhsnz) = 1.0f;
        irn(lhsnz) = rows(k);
        // columnOf is indexed by the row number, not by the position k in the list of altered
        // rows.
        jcn(lhsnz) = columnOf(rows(k));
        rhs(rows(k)) = 0.0f;
    }
    if (show) list("Modified LHS:");
    if (failed("YQSING", errmes)) return;
}
