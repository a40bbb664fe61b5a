// Allocation of the model tables (zvinc1, zvinc5, zvinc3, zvcomp): each operation stores its
// extent word and allocates all the arrays of its table in one go, reporting a failed
// allocation as "E-Insufficient memory" and a failed release as "E-Deallocation error".
// Each table's arrays are listed once, in a visitor that both the allocation and the
// release walk, so the two can never disagree.
#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "tables/modeltables.h"

namespace {

// Gives every array of a table its extent; `stat` becomes nonzero when memory runs out.
struct Allocate {
    // Stays 0 while every request succeeds. Once it is nonzero, the later calls of text, vec and
    // matrix do nothing, so a visitor can run through its whole list unchecked and the first
    // failure is still the one reported.
    int stat = 0;
    void text(TextArray& a, int width, int64_t n)
    {
        if (stat != 0) return;
        // Extents arrive as 64-bit numbers because some visitors ask for n + 1 or a multiple of n.
        // The range is checked before the narrowing to int below; a negative or too large extent
        // counts as a failed allocation.
        if (n < 0 || n > INT32_MAX) {
            stat = 1;
            return;
        }
        // Exceptions from resize become a status here, so that text arrays fail in the same way as
        // the numeric arrays, whose allocate returns one.
        try {
            a.resize(width, static_cast<int>(n));
        } catch (const std::bad_alloc&) {
            stat = 1;
        } catch (const std::length_error&) {
            stat = 1;
        }
    }
    template <class T>
    void vec(Vec<T>& a, int64_t n)
    {
        if (stat == 0) stat = a.allocate({n});
    }
    template <class T>
    void matrix(Array<T, 2>& a, int64_t rows, int64_t columns)
    {
        if (stat == 0) stat = a.allocate({rows, columns});
    }
};

// Frees every array of a table.
struct Release {
    // The width and extent go unused; they are accepted so that one visitor compiles against both
    // Allocate and Release. Assigning an empty TextArray drops the old contents.
    void text(TextArray& a, int, int64_t) { a = TextArray(); }
    template <class T>
    void vec(Vec<T>& a, int64_t)
    {
        a.deallocate();
    }
    template <class T>
    void matrix(Array<T, 2>& a, int64_t, int64_t)
    {
        a.deallocate();
    }
};

// Allocates a table that is allocated once per run.
template <class Visit>
void allocateOnce(TextView trace, bool& isAllocated, Visit visit, Status& errmes)
{
    Allocate a;
    if (isAllocated) {
        a.stat = 1;  // the arrays are there already
    } else {
        visit(a);
    }
    // This covers both an allocation that failed inside the visitor and a table found already
    // allocated. In the second case the visitor has not run, so the existing arrays keep their
    // contents.
    if (a.stat != 0) {
        zkaerr(a.stat, errmes);
        return peretm(trace, errmes);
    }
    // Reached only when every array got its memory; code elsewhere that frees the arrays must
    // clear this flag as well, or the next allocation is refused.
    isAllocated = true;
}

// Allocates a table under an action letter: 'p' allocates, 'd' frees and allocates afresh.
template <class Visit>
void allocateByAction(TextView action, TextView trace, int32_t& extentWord, int32_t extent, bool& isAllocated,
                      Visit visit, Status& errmes)
{
    // Only the first character of the action counts. An empty action reads as a blank, which the
    // next test rejects, so action[0] is not touched when there is no character.
    const char letter = action.len() > 0 ? action[0] : ' ';
    // The letter is checked before anything is stored, so an unknown action leaves the extent
    // word, the flag and the arrays as they were.
    if (letter != 'p' && letter != 'd') {
        return fault::fail(trace, "E-Unexpected ACTION", errmes, fault::internal);
    }
    // The extent must be stored before any visit, because the visitors read it from this word and
    // not from a parameter. Storing it ahead of the release does no harm, since Release ignores
    // extents.
    extentWord = extent;
    if (letter == 'd') {
        if (!isAllocated) {
            zkderr(1, errmes);  // there is nothing to free
            return peretm(trace, errmes);
        }
        Release r;
        visit(r);
        // Without this, allocateOnce would take the table as still allocated and report a failure
        // instead of allocating it at the new extent.
        isAllocated = false;
    }
    allocateOnce(trace, isAllocated, visit, errmes);
}

}  // namespace

namespace zvinc1 {

// S is Allocate or Release. The arrays belong to several records (description, layout and marks)
// but share the one extent MMNCS, so a new per-coefficient array should be added here, whichever
// record holds it.
template <class S>
void coefficientArrays(S& s, ModelTables& tables)
{
    Zvinc1Description& d = tables.description.zvinc1;
    Zvinc1Layout& layout = tables.pass.layout.zvinc1;
    // Kept in 64 bits so that n + 1 below cannot overflow: an extent of 2147483647 gives
    // 2147483648 and not a negative number.
    const int64_t n = d.MMNCS;
    s.text(d.csnam, 12, n);
    s.vec(d.csnind, n);
    s.vec(d.csstnp, n);
    // One row per coefficient and one column per argument: 100 coefficients make a 100 by 7
    // matrix.
    s.matrix(layout.csdim, n, kMostArguments);
    for (TextArray* letters : {&d.cstp, &d.cspostsim, &tables.pass.marks.cscalc, &d.csnud, &d.cssmch, &d.csas, &d.csiufm})
        s.text(*letters, 1, n);
    s.text(d.cslb, 80, n);
    for (Vec<int32_t>* v : {&d.csow, &d.csmpdm, &d.csmpcd, &d.csdif, &d.csvrp, &layout.cswkst, &layout.dwkpos}) s.vec(*v, n);
    // One entry longer than the other arrays of the table: 50 coefficients give 51 entries.
    s.vec(d.ucwkst, n + 1);
}

template <class S>
void readArrays(S& s, ModelTables& tables)
{
    Zvinc1Description& d = tables.description.zvinc1;
    const int64_t n = d.MMNRD;
    s.vec(d.rdfln, n);
    s.vec(d.rdcsn, n);
    s.text(d.rdhd, 4, n);
    s.matrix(d.rdarg, n, kMostArguments);
    s.text(d.rdinit, 1, n);
    s.text(tables.pass.marks.rdlnm, 70, n);
    s.text(tables.pass.marks.rdtxor, 1, n);
    s.vec(d.rddrls, n);
}

template <class S>
void variableArrays(S& s, ModelTables& tables)
{
    Zvinc1Description& d = tables.description.zvinc1;
    Zvinc1Layout& layout = tables.pass.layout.zvinc1;
    const int64_t n = d.MMNVC;
    s.text(d.vcnam, 15, n);
    // This array and vcwkst below have n + 1 entries while the rest have n, so a loop over their
    // full length runs one past the last variable.
    s.vec(d.vcnind, n + 1);
    s.vec(d.vcstnp, n);
    for (TextArray* letters : {&d.vcstat, &d.vctp, &d.vcpgch, &tables.pass.marks.smnd}) s.text(*letters, 1, n);
    s.text(d.vclb, 80, n);
    s.vec(layout.ncp, n);
    s.matrix(layout.vcdim, n, kMostArguments);
    s.vec(layout.vcwkst, n + 1);
    for (Vec<int32_t>* v : {&layout.colbf, &d.ncsmvc, &d.vclev}) s.vec(*v, n);
    s.text(d.vclevc, 16, n);
}

template <class S>
void equationArrays(S& s, ModelTables& tables)
{
    Zvinc1Description& d = tables.description.zvinc1;
    Zvinc1Layout& layout = tables.pass.layout.zvinc1;
    const int64_t n = d.MMNEQ;
    s.text(d.eqnam, 20, n);
    s.vec(d.eqnind, n);
    s.vec(d.eqstnp, n);
    s.text(d.eqstat, 1, n);
    s.text(d.eqpgch, 1, n);
    s.vec(layout.neq, n);
    s.vec(layout.rowbf, n);
    s.text(d.eqlb, 80, n);
}

template <class S>
void condensedArrays(S& s, ModelTables& tables)
{
    Zvinc1Layout& layout = tables.pass.layout.zvinc1;
    ClosureColumns& closure = tables.pass.closure;
    const int64_t n = tables.description.zvinc1.MMNCVC;
    s.text(layout.cvcnam, 15, n);
    s.text(closure.ovname, 15, n);
    s.text(tables.description.zvinc1.cvctp, 1, n);
    s.text(layout.cvclvn, 12, n);
    for (Vec<int32_t>* v : {&layout.cvcnin, &layout.cvcncp, &closure.excmp, &closure.endcmp, &closure.shcomp,
                            &closure.oncomp, &closure.colbfc})
        s.vec(*v, n);
}

template <class S>
void backsolvedArrays(S& s, ModelTables& tables)
{
    Zvinc1Layout& layout = tables.pass.layout.zvinc1;
    const int64_t n = tables.description.zvinc1.MMNBVC;
    s.text(layout.bvcnam, 15, n);
    s.text(tables.description.zvinc1.bvctp, 1, n);
    s.text(layout.bvclvn, 12, n);
    s.text(layout.vclvc1, 1, n);
    for (Vec<int32_t>* v : {&layout.bvcnin, &layout.bvcncp, &tables.pass.closure.sbcomp}) s.vec(*v, n);
}

void allcs(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc1Description& d = tables.description.zvinc1;
    // The extent is set first because coefficientArrays takes its length from MMNCS when the
    // visitor runs; the other operations of this kind follow the same order.
    d.MMNCS = n;
    allocateOnce("ALLCS", d.allocated.cs, [&](auto& s) { coefficientArrays(s, tables); }, errmes);
}

void allcss(Zvinc1Description& d, int32_t n, Status& errmes)
{
    d.MMCSTN = n;
    allocateOnce("ALLCSS", d.allocated.css, [&](auto& s) { s.vec(d.csstn, d.MMCSTN); }, errmes);
}

void alcsvr(Zvinc1Description& d, int32_t n, Status& errmes)
{
    d.MMCSVR = n;
    allocateOnce("ALCSVR", d.allocated.csvr, [&](auto& s) { s.text(d.csvrst, 1, d.MMCSVR); }, errmes);
}

void allcmv(Zvinc1Description& d, int32_t n, Status& errmes)
{
    d.MMCSMV = n;
    allocateOnce("ALLCMV", d.allocated.cmv, [&](auto& s) { s.vec(d.csmvc, d.MMCSMV); }, errmes);
}

void allrd(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc1Description& d = tables.description.zvinc1;
    d.MMNRD = n;
    allocateOnce("ALLRD", d.allocated.rd, [&](auto& s) { readArrays(s, tables); }, errmes);
    // The fill waits for success, since after a failure rddrls may have no memory. It clears the
    // whole extent, not just the READ statements in use.
    if (!errmes.failed()) std::fill(d.rddrls.begin(), d.rddrls.end(), 0);
}

void allvc(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc1Description& d = tables.description.zvinc1;
    d.MMNVC = n;
    allocateOnce("ALLVC", d.allocated.vc, [&](auto& s) { variableArrays(s, tables); }, errmes);
}

void allvcs(Zvinc1Description& d, int32_t n, Status& errmes)
{
    d.MMVSTN = n;
    allocateOnce("ALLVCS", d.allocated.vcs, [&](auto& s) { s.vec(d.vcstn, d.MMVSTN); }, errmes);
}

void alleq(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc1Description& d = tables.description.zvinc1;
    d.MMNEQ = n;
    allocateOnce("ALLEQ", d.allocated.eq, [&](auto& s) { equationArrays(s, tables); }, errmes);
}

void alleqs(Zvinc1Description& d, int32_t n, Status& errmes)
{
    d.MMESTN = n;
    allocateOnce("ALLEQS", d.allocated.eqs, [&](auto& s) { s.vec(d.eqstn, d.MMESTN); }, errmes);
}

void allcvc(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc1Description& d = tables.description.zvinc1;
    d.MMNCVC = n;
    allocateOnce("ALLCVC", d.allocated.cvc, [&](auto& s) { condensedArrays(s, tables); }, errmes);
}

void allbvc(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc1Description& d = tables.description.zvinc1;
    d.MMNBVC = n;
    allocateOnce("ALLBVC", d.allocated.bvc, [&](auto& s) { backsolvedArrays(s, tables); }, errmes);
}

void allcvs(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc1Description& d = tables.description.zvinc1;
    // The array lives in the layout record, while its extent and its allocated flag are in the
    // description, so the two records have to be handled together.
    Vec<int32_t>& cvcstn = tables.pass.layout.zvinc1.cvcstn;
    d.MMCVSTN = n;
    allocateOnce("ALLCVS", d.allocated.cvs, [&](auto& s) { s.vec(cvcstn, d.MMCVSTN); }, errmes);
}

void allbvs(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc1Description& d = tables.description.zvinc1;
    Vec<int32_t>& bvcstn = tables.pass.layout.zvinc1.bvcstn;
    d.MMBVSTN = n;
    allocateOnce("ALLBVS", d.allocated.bvs, [&](auto& s) { s.vec(bvcstn, d.MMBVSTN); }, errmes);
}

}  // namespace zvinc1

namespace zvinc5 {

template <class S>
void setArrays(S& s, Zvinc5Layout& sets, Zvinc5Description& d)
{
    const int64_t n = sets.MMNST;
    s.text(sets.stnm, 12, n);
    s.text(d.stlb, 80, n);
    for (Vec<int32_t>* v : {&sets.ssz, &sets.szub, &sets.elad, &sets.stist, &d.stiscn, &d.stiecn, &d.stisin,
                            &d.stiein, &d.stelfn})
        s.vec(*v, n);
    for (TextArray* letters : {&sets.stelst, &sets.sttp, &d.stpostsim}) s.text(*letters, 1, n);
    s.text(d.stistm, 6, n);
    s.text(d.stelhd, 4, n);
}

template <class S>
void subsetArrays(S& s, Zvinc5Layout& sets, Zvinc5Description& d)
{
    const int64_t n = sets.MMNSS;
    for (Vec<int32_t>* v : {&sets.ssltsn, &sets.ssbgsn, &sets.ssios, &d.ssenfn}) s.vec(*v, n);
    // Has one entry more than there are subsets: with MMNSS = 3, ssmpst runs from 1 to 4 and the
    // other subset arrays from 1 to 3.
    s.vec(sets.ssmpst, n + 1);
    s.text(d.ssenhd, 4, n);
    s.text(d.sspostsim, 1, n);
}

template <class S>
void fileArrays(S& s, ModelTables& tables)
{
    Zvinc5Description& d = tables.description.zvinc5;
    DataFileStatus& status = tables.pass.files;
    const int64_t n = d.MMNFL;
    // The versions of all files share one flat array, as do their status letters in afs. The
    // product is formed in 64 bits, because n is, and text refuses it if it exceeds the int range.
    s.text(d.afn, 512, n * kFileVersions);
    s.text(status.afs, 1, n * kFileVersions);
    for (TextArray* letters : {&d.flfm, &d.flstat, &d.flspsp, &d.fludst, &status.fltempcopy}) s.text(*letters, 1, n);
    s.text(d.fltyp, 3, n);
    s.text(d.fltoo, 3, n);
    s.text(d.fllnam, 20, n);
    s.text(d.flanam, 40, n);
    for (Vec<int32_t>* v : {&d.flsm, &status.flrls, &d.fludh1, &status.flntru}) s.vec(*v, n);
}

template <class S>
void writeArrays(S& s, Zvinc5Description& d)
{
    s.vec(d.wrfln, d.MMNWR);
    s.text(d.wrhd, 4, d.MMNWR);
    s.text(d.wrvltp, 1, d.MMNWR);
}

template <class S>
void transferArrays(S& s, Zvinc5Description& d)
{
    s.vec(d.trfln1, d.MMNTR);
    s.vec(d.trfln2, d.MMNTR);
    s.text(d.trhd, 4, d.MMNTR);
}

template <class S>
void groupArrays(S& s, ModelTables& tables)
{
    Zvinc5Description& d = tables.description.zvinc5;
    s.vec(d.ncsrig, d.MMNIG);
    s.text(d.igtp, 2, d.MMNIG);
    s.text(tables.pass.marks.doig, 1, d.MMNIG);
    s.text(d.igpostsim, 1, d.MMNIG);
}

void allst(ModelTables& tables, TextView action, int32_t n, Status& errmes)
{
    Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    // At least one entry is allocated: n = 0 gives MMNST = 1, and n = 12 gives 12. The lambda
    // holds sets by reference, so setArrays sees the new MMNST that allocateByAction has just
    // stored.
    allocateByAction(action, "ALLST", sets.MMNST, std::max(n, 1), sets.allocated.st,
                     [&](auto& s) { setArrays(s, sets, tables.description.zvinc5); }, errmes);
    // Runs after both 'p' and 'd', so reallocating the table also forgets all set sizes. It is
    // skipped on failure, when ssz may not be there to fill.
    if (!errmes.failed()) setSizesUnknown(sets);
}

void setSizesUnknown(Zvinc5Layout& sets) { std::fill(sets.ssz.begin(), sets.ssz.end(), -1); }

void allss(ModelTables& tables, TextView action, int32_t n, Status& errmes)
{
    Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    // Unlike allst, the extent is taken as given, with no minimum of 1; with n = 0 the marking
    // loop below does not run.
    allocateByAction(action, "ALLSS", sets.MMNSS, n, sets.allocated.ss,
                     [&](auto& s) { subsetArrays(s, sets, tables.description.zvinc5); }, errmes);
    if (errmes.failed()) return;
    // The arrays are 1-based, and the loop stops at MMNSS, so the extra last entry of ssmpst is
    // not marked here.
    for (int32_t i = 1; i <= sets.MMNSS; ++i) {
        sets.ssios(i) = kUnsetSubsetMark;
        sets.ssmpst(i) = kUnsetSubsetMark;
    }
}

void allfl(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc5Description& d = tables.description.zvinc5;
    d.MMNFL = n;
    allocateOnce("ALLFL", d.allocated.fl, [&](auto& s) { fileArrays(s, tables); }, errmes);
}

void allwr(Zvinc5Description& d, int32_t n, Status& errmes)
{
    d.MMNWR = n;
    allocateOnce("ALLWR", d.allocated.wr, [&](auto& s) { writeArrays(s, d); }, errmes);
}

void alltr(Zvinc5Description& d, int32_t n, Status& errmes)
{
    d.MMNTR = n;
    allocateOnce("ALLTR", d.allocated.tr, [&](auto& s) { transferArrays(s, d); }, errmes);
}

void allig(ModelTables& tables, int32_t n, Status& errmes)
{
    Zvinc5Description& d = tables.description.zvinc5;
    d.MMNIG = n;
    allocateOnce("ALLIG", d.allocated.ig, [&](auto& s) { groupArrays(s, tables); }, errmes);
}

void allrig(Zvinc5Description& d, int32_t n, Status& errmes)
{
    d.MMCSRI = n;
    allocateOnce("ALLRIG", d.allocated.rig, [&](auto& s) { s.vec(d.csrig, d.MMCSRI); }, errmes);
}

}  // namespace zvinc5

namespace zvinc3 {

void allel(Zvinc3Record& elements, TextView action, int32_t n, Status& errmes)
{
    // Uses the same minimum of one entry as allst. The visitor reads MMEL through the reference to
    // elements, after the new extent has been stored.
    allocateByAction(action, "ALLEL", elements.MMEL, std::max(n, 1), elements.allocated.el,
                     [&](auto& s) { s.text(elements.stel, 12, elements.MMEL); }, errmes);
}

}  // namespace zvinc3

namespace zvcomp {

template <class S>
void complementarityArrays(S& s, ZvcompDescription& d)
{
    // Here the complementarity is the second index, the reverse of csdim and vcdim: with MMNCP =
    // 4, cpint is 11 by 4 and cpreal is 2 by 4. Swapped subscripts would address the wrong entry.
    s.matrix(d.cpint, 11, d.MMNCP);
    s.matrix(d.cpreal, 2, d.MMNCP);
    s.text(d.cpchar, 63, d.MMNCP);
    s.vec(d.cpeactol, d.MMNCP);
    s.vec(d.cpbactol, d.MMNCP);
}

void yqalcp(ZvcompDescription& d, TextView action, int32_t n, Status& errmes)
{
    // The extent is passed on without the minimum of 1 that allst and allel apply, so callers
    // cannot count on a first entry when n is 0.
    allocateByAction(action, "YQALCP", d.MMNCP, n, d.allocated.cp, [&](auto& s) { complementarityArrays(s, d); },
                     errmes);
}

}  // namespace zvcomp
