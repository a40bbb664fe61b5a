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
#include "tables/modeltables.h"

namespace {

// Gives every array of a table its extent; `stat` becomes nonzero when memory runs out.
struct Allocate {
    int stat = 0;
    void text(TextArray& a, int width, int64_t n)
    {
        if (stat != 0) return;
        if (n < 0 || n > INT32_MAX) {
            stat = 1;
            return;
        }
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
    if (a.stat != 0) {
        zkaerr(a.stat, errmes);
        return peretm(trace, errmes);
    }
    isAllocated = true;
}

// Allocates a table under an action letter: 'p' allocates, 'd' frees and allocates afresh.
template <class Visit>
void allocateByAction(TextView action, TextView trace, int32_t& extentWord, int32_t extent, bool& isAllocated,
                      Visit visit, Status& errmes)
{
    const char letter = action.len() > 0 ? action[0] : ' ';
    if (letter != 'p' && letter != 'd') {
        errmes = "E-Unexpected ACTION";
        zkpger(0);
        return peretm(trace, errmes);
    }
    extentWord = extent;
    if (letter == 'd') {
        if (!isAllocated) {
            zkderr(1, errmes);  // there is nothing to free
            return peretm(trace, errmes);
        }
        Release r;
        visit(r);
        isAllocated = false;
    }
    allocateOnce(trace, isAllocated, visit, errmes);
}

}  // namespace

namespace zvinc1 {
namespace {
auto& allocated = modelTables.description.zvinc1.allocated;
}  // namespace

template <class S>
void coefficientArrays(S& s)
{
    const int64_t n = MMNCS;
    s.text(csnam, 12, n);
    s.vec(csnind, n);
    s.vec(csstnp, n);
    s.matrix(csdim, n, kMostArguments);
    for (TextArray* letters : {&cstp, &cspostsim, &cscalc, &csnud, &cssmch, &csas, &csiufm}) s.text(*letters, 1, n);
    s.text(cslb, 80, n);
    for (Vec<int32_t>* v : {&csow, &csmpdm, &csmpcd, &csdif, &csvrp, &cswkst, &dwkpos}) s.vec(*v, n);
    s.vec(ucwkst, n + 1);
}

template <class S>
void readArrays(S& s)
{
    const int64_t n = MMNRD;
    s.vec(rdfln, n);
    s.vec(rdcsn, n);
    s.text(rdhd, 4, n);
    s.matrix(rdarg, n, kMostArguments);
    s.text(rdinit, 1, n);
    s.text(rdlnm, 70, n);
    s.text(rdtxor, 1, n);
    s.vec(rddrls, n);
}

template <class S>
void variableArrays(S& s)
{
    const int64_t n = MMNVC;
    s.text(vcnam, 15, n);
    s.vec(vcnind, n + 1);
    s.vec(vcstnp, n);
    for (TextArray* letters : {&vcstat, &vctp, &vcpgch, &smnd}) s.text(*letters, 1, n);
    s.text(vclb, 80, n);
    s.vec(ncp, n);
    s.matrix(vcdim, n, kMostArguments);
    s.vec(vcwkst, n + 1);
    for (Vec<int32_t>* v : {&colbf, &ncsmvc, &vclev}) s.vec(*v, n);
    s.text(vclevc, 16, n);
}

template <class S>
void equationArrays(S& s)
{
    const int64_t n = MMNEQ;
    s.text(eqnam, 20, n);
    s.vec(eqnind, n);
    s.vec(eqstnp, n);
    s.text(eqstat, 1, n);
    s.text(eqpgch, 1, n);
    s.vec(neq, n);
    s.vec(rowbf, n);
    s.text(eqlb, 80, n);
}

template <class S>
void condensedArrays(S& s)
{
    const int64_t n = MMNCVC;
    s.text(cvcnam, 15, n);
    s.text(ovname, 15, n);
    s.text(cvctp, 1, n);
    s.text(cvclvn, 12, n);
    for (Vec<int32_t>* v : {&cvcnin, &cvcncp, &excmp, &endcmp, &shcomp, &oncomp, &colbfc}) s.vec(*v, n);
}

template <class S>
void backsolvedArrays(S& s)
{
    const int64_t n = MMNBVC;
    s.text(bvcnam, 15, n);
    s.text(bvctp, 1, n);
    s.text(bvclvn, 12, n);
    s.text(vclvc1, 1, n);
    for (Vec<int32_t>* v : {&bvcnin, &bvcncp, &sbcomp}) s.vec(*v, n);
}

void allcs(int32_t n, Status& errmes)
{
    MMNCS = n;
    allocateOnce("ALLCS", allocated.cs, [](auto& s) { coefficientArrays(s); }, errmes);
}

void allcss(int32_t n, Status& errmes)
{
    MMCSTN = n;
    allocateOnce("ALLCSS", allocated.css, [](auto& s) { s.vec(csstn, MMCSTN); }, errmes);
}

void alcsvr(int32_t n, Status& errmes)
{
    MMCSVR = n;
    allocateOnce("ALCSVR", allocated.csvr, [](auto& s) { s.text(csvrst, 1, MMCSVR); }, errmes);
}

void allcmv(int32_t n, Status& errmes)
{
    MMCSMV = n;
    allocateOnce("ALLCMV", allocated.cmv, [](auto& s) { s.vec(csmvc, MMCSMV); }, errmes);
}

void allrd(int32_t n, Status& errmes)
{
    MMNRD = n;
    allocateOnce("ALLRD", allocated.rd, [](auto& s) { readArrays(s); }, errmes);
    if (!errmes.failed()) std::fill(rddrls.begin(), rddrls.end(), 0);
}

void allvc(int32_t n, Status& errmes)
{
    MMNVC = n;
    allocateOnce("ALLVC", allocated.vc, [](auto& s) { variableArrays(s); }, errmes);
}

void allvcs(int32_t n, Status& errmes)
{
    MMVSTN = n;
    allocateOnce("ALLVCS", allocated.vcs, [](auto& s) { s.vec(vcstn, MMVSTN); }, errmes);
}

void alleq(int32_t n, Status& errmes)
{
    MMNEQ = n;
    allocateOnce("ALLEQ", allocated.eq, [](auto& s) { equationArrays(s); }, errmes);
}

void alleqs(int32_t n, Status& errmes)
{
    MMESTN = n;
    allocateOnce("ALLEQS", allocated.eqs, [](auto& s) { s.vec(eqstn, MMESTN); }, errmes);
}

void allcvc(int32_t n, Status& errmes)
{
    MMNCVC = n;
    allocateOnce("ALLCVC", allocated.cvc, [](auto& s) { condensedArrays(s); }, errmes);
}

void allbvc(int32_t n, Status& errmes)
{
    MMNBVC = n;
    allocateOnce("ALLBVC", allocated.bvc, [](auto& s) { backsolvedArrays(s); }, errmes);
}

void allcvs(int32_t n, Status& errmes)
{
    MMCVSTN = n;
    allocateOnce("ALLCVS", allocated.cvs, [](auto& s) { s.vec(cvcstn, MMCVSTN); }, errmes);
}

void allbvs(int32_t n, Status& errmes)
{
    MMBVSTN = n;
    allocateOnce("ALLBVS", allocated.bvs, [](auto& s) { s.vec(bvcstn, MMBVSTN); }, errmes);
}

}  // namespace zvinc1

namespace zvinc5 {
namespace {
auto& setsAllocated = modelTables.pass.layout.zvinc5.allocated;
auto& allocated = modelTables.description.zvinc5.allocated;
}  // namespace

template <class S>
void setArrays(S& s)
{
    const int64_t n = MMNST;
    s.text(stnm, 12, n);
    s.text(stlb, 80, n);
    for (Vec<int32_t>* v : {&ssz, &szub, &elad, &stist, &stiscn, &stiecn, &stisin, &stiein, &stelfn}) s.vec(*v, n);
    for (TextArray* letters : {&stelst, &sttp, &stpostsim}) s.text(*letters, 1, n);
    s.text(stistm, 6, n);
    s.text(stelhd, 4, n);
}

template <class S>
void subsetArrays(S& s)
{
    const int64_t n = MMNSS;
    for (Vec<int32_t>* v : {&ssltsn, &ssbgsn, &ssios, &ssenfn}) s.vec(*v, n);
    s.vec(ssmpst, n + 1);
    s.text(ssenhd, 4, n);
    s.text(sspostsim, 1, n);
}

template <class S>
void fileArrays(S& s)
{
    const int64_t n = MMNFL;
    s.text(afn, 512, n * kFileVersions);
    s.text(afs, 1, n * kFileVersions);
    for (TextArray* letters : {&flfm, &flstat, &flspsp, &fludst, &fltempcopy}) s.text(*letters, 1, n);
    s.text(fltyp, 3, n);
    s.text(fltoo, 3, n);
    s.text(fllnam, 20, n);
    s.text(flanam, 40, n);
    for (Vec<int32_t>* v : {&flsm, &flrls, &fludh1, &flntru}) s.vec(*v, n);
}

template <class S>
void writeArrays(S& s)
{
    s.vec(wrfln, MMNWR);
    s.text(wrhd, 4, MMNWR);
    s.text(wrvltp, 1, MMNWR);
}

template <class S>
void transferArrays(S& s)
{
    s.vec(trfln1, MMNTR);
    s.vec(trfln2, MMNTR);
    s.text(trhd, 4, MMNTR);
}

template <class S>
void groupArrays(S& s)
{
    s.vec(ncsrig, MMNIG);
    s.text(igtp, 2, MMNIG);
    s.text(doig, 1, MMNIG);
    s.text(igpostsim, 1, MMNIG);
}

void allst(TextView action, int32_t n, Status& errmes)
{
    allocateByAction(action, "ALLST", MMNST, std::max(n, 1), setsAllocated.st, [](auto& s) { setArrays(s); }, errmes);
    if (!errmes.failed()) setSizesUnknown();
}

void setSizesUnknown() { std::fill(ssz.begin(), ssz.end(), -1); }

void allss(TextView action, int32_t n, Status& errmes)
{
    allocateByAction(action, "ALLSS", MMNSS, n, setsAllocated.ss, [](auto& s) { subsetArrays(s); }, errmes);
    if (errmes.failed()) return;
    for (int32_t i = 1; i <= MMNSS; ++i) {
        ssios(i) = kUnsetSubsetMark;
        ssmpst(i) = kUnsetSubsetMark;
    }
}

void allfl(int32_t n, Status& errmes)
{
    MMNFL = n;
    allocateOnce("ALLFL", allocated.fl, [](auto& s) { fileArrays(s); }, errmes);
}

void allwr(int32_t n, Status& errmes)
{
    MMNWR = n;
    allocateOnce("ALLWR", allocated.wr, [](auto& s) { writeArrays(s); }, errmes);
}

void alltr(int32_t n, Status& errmes)
{
    MMNTR = n;
    allocateOnce("ALLTR", allocated.tr, [](auto& s) { transferArrays(s); }, errmes);
}

void allig(int32_t n, Status& errmes)
{
    MMNIG = n;
    allocateOnce("ALLIG", allocated.ig, [](auto& s) { groupArrays(s); }, errmes);
}

void allrig(int32_t n, Status& errmes)
{
    MMCSRI = n;
    allocateOnce("ALLRIG", allocated.rig, [](auto& s) { s.vec(csrig, MMCSRI); }, errmes);
}

}  // namespace zvinc5

namespace zvinc3 {
namespace {
auto& allocated = modelTables.pass.layout.zvinc3.allocated;
}  // namespace

void allel(TextView action, int32_t n, Status& errmes)
{
    allocateByAction(action, "ALLEL", MMEL, std::max(n, 1), allocated.el,
                     [](auto& s) { s.text(stel, 12, MMEL); }, errmes);
}

}  // namespace zvinc3

namespace zvcomp {
namespace {
auto& allocated = modelTables.description.zvcomp.allocated;
}  // namespace

template <class S>
void complementarityArrays(S& s)
{
    s.matrix(cpint, 11, MMNCP);
    s.matrix(cpreal, 2, MMNCP);
    s.text(cpchar, 63, MMNCP);
    s.vec(cpeactol, MMNCP);
    s.vec(cpbactol, MMNCP);
}

void yqalcp(TextView action, int32_t n, Status& errmes)
{
    allocateByAction(action, "YQALCP", MMNCP, n, allocated.cp, [](auto& s) { complementarityArrays(s); }, errmes);
}

}  // namespace zvcomp
