// The shared records of the sparse LU solution: the controls and statistics of SP28 and
// SP30 (`sp28e` .. `sp28h`, `sp30e` .. `sp30i`), SC23 (`sc23b`) and SC19 (`sc19b`), the
// block statistics of SP28 (`yqsp28a`) and SP48 (`yqsp48a1`, `yqsp48a2`, `yqsp48b1`), the
// driver's counts (`sgwens` equations failing the residual test, `yqnzbg` largest store
// lengths, `yqsin1` a singular LHS met) and the LU-storage counters of the simulation
// (`nwnz2` extra enlargements of the LHS nonzero store made inside the SP48 variants and by
// the pass driver, `nwnz` the sizes the driver asks for when it grows the store, its
// allocation number and whether the pass is redone, `sgnz2` the largest lengths found
// necessary), and the SP48 variants' settings from the options and the CPU time they spent
// (`sp48Run`). One object holds them all for the run (the run's context owns it), so that a
// fresh run constructs them afresh. The sparse routines, the pass driver (yqsim) and the main
// program's phases that read them take a `SparseRecords` (the run's, or a test's own), or
// the one record they need, from their caller.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/ftext.h"
#include "tables/optionrecords.h"

struct Sp28eRecord {
    int32_t LP = 0, MP = 0, LBLOCK = 0, GROW = 0;
    bool operator==(const Sp28eRecord&) const = default;
};
struct Sp28fRecord {
    float EPS = 0, RMIN = 0, RESID = 0;
    int32_t IRNCP = 0, ICNCP = 0, MINIRN = 0, MINICN = 0, IRANK = 0, ABORT1 = 0, ABORT2 = 0;
    bool operator==(const Sp28fRecord&) const = default;
};
struct Sp28gRecord {
    int32_t IDISP[2] = {0, 0};
    bool operator==(const Sp28gRecord&) const = default;
};
struct Sp28hRecord {
    float TOL = 0, THEMAX = 0, BIG = 0, DXMAX = 0, ERRMAX = 0, DRES = 0, CGCE = 0;
    int32_t NDROP = 0, MAXIT = 0, NOITER = 0, NSRCH = 0, ISTART = 0, LBIG = 0;
    bool operator==(const Sp28hRecord&) const = default;
};
struct Sp30eRecord {
    int32_t LP = 0, ABORT1 = 0, ABORT2 = 0, ABORT3 = 0;
    bool operator==(const Sp30eRecord&) const = default;
};
struct Sp30fRecord {
    int32_t IRNCP = 0, ICNCP = 0, IRANK = 0, MINIRN = 0, MINICN = 0;
    bool operator==(const Sp30fRecord&) const = default;
};
struct Sp30gRecord {
    float EPS = 0, RMIN = 0;
    bool operator==(const Sp30gRecord&) const = default;
};
struct Sp30hRecord {
    float RESID = 0;
    bool operator==(const Sp30hRecord&) const = default;
};
struct Sp30iRecord {
    float TOL = 0, BIG = 0;
    int32_t NDROP = 0, NSRCH = 0, LBIG = 0;
    bool operator==(const Sp30iRecord&) const = default;
};
struct Sc23bRecord {
    int32_t LP = 0, NUMNZ = 0, NUM = 0, LARGE = 0, ABORT = 0;
    bool operator==(const Sc23bRecord&) const = default;
};
// Diagonal-block statistics for the driver's block report: order, entry count and number
// of the largest block, and the entries of all diagonal blocks.
struct Yqsp28aRecord {
    int32_t LBORDR = 0, LBNZ = -1, TOTNZDIAG = 0, LBNUM = -1;
    bool operator==(const Yqsp28aRecord&) const = default;
};

// The SC19 scaling record: LP, the message unit of the published interface (not read),
// and IFAIL, the result code of sc19ax.
struct Sc19bRecord {
    int32_t LP = 0;
    int32_t IFAIL = 0;
    void reset() { *this = Sc19bRecord(); }
    bool operator==(const Sc19bRecord&) const = default;
};

// Statistics of the last analyse: the largest nontriangular diagonal block by entry count
// (0, -1, -1 when every block is triangular).
struct Yqsp48a1Record {
    int32_t blockEntries = 0;
    int32_t blockNumber = -1;
    int32_t blockOrder = -1;
    void reset() { *this = Yqsp48a1Record(); }
    bool operator==(const Yqsp48a1Record&) const = default;
};

// Statistics of the last analyse: entries in the triangular diagonal blocks and entries
// outside the diagonal blocks.
struct Yqsp48a2Record {
    int32_t triangularEntries = 0;
    int32_t offDiagonalEntries = 0;
    void reset() { *this = Yqsp48a2Record(); }
    bool operator==(const Yqsp48a2Record&) const = default;
};

// Statistics of the last factorize: factor entries of all nontriangular blocks, the largest
// such count for one block, that block's number and its entry count before factorization.
struct Yqsp48b1Record {
    int32_t factorEntries = 0;
    int32_t largestFactorEntries = 0;
    int32_t largestBlockNumber = -1;
    int32_t largestBlockEntries = 0;
    void reset() { *this = Yqsp48b1Record(); }
    bool operator==(const Yqsp48b1Record&) const = default;
};

// Equations of the run not satisfied very accurately (the residual test).
struct SgwensRecord {
    int32_t count = 0;
    void reset() { *this = SgwensRecord(); }
    bool operator==(const SgwensRecord&) const = default;
};

// The largest store lengths of the run (MMNZ, MMNZ1, MMNZ2) and the largest LHS entry count.
struct YqnzbgRecord {
    int32_t MMNZ = 0, MMNZ1 = 0, MMNZ2 = 0, NE = 0;
    void raise(int32_t mmnz, int32_t mmnz1, int32_t mmnz2)
    {
        MMNZ = std::max(MMNZ, mmnz);
        MMNZ1 = std::max(MMNZ1, mmnz1);
        MMNZ2 = std::max(MMNZ2, mmnz2);
    }
    void reset() { *this = YqnzbgRecord(); }
    bool operator==(const YqnzbgRecord&) const = default;
};

// Set once a structurally or numerically singular LHS matrix has been met.
struct Yqsin1Record {
    int32_t singular = 0;
    void reset() { *this = Yqsin1Record(); }
    bool operator==(const Yqsin1Record&) const = default;
};

struct Nwnz2Record {
    int32_t count = 0;
    void reset() { *this = Nwnz2Record(); }
    bool operator==(const Nwnz2Record&) const = default;
};

struct NwnzRecord {
    int32_t NWMNZ = 0, NWMNZ1 = 0;
    int32_t allocation = 1;
    bool redo = false;
    void reset() { *this = NwnzRecord(); }
    bool operator==(const NwnzRecord&) const = default;
};

struct Sgnz2Record {
    int32_t MMNZ = 0, MMNZ1 = 0, MMNZ2 = 0;
    void raise(int32_t mmnz, int32_t mmnz1, int32_t mmnz2)
    {
        MMNZ = std::max(MMNZ, mmnz);
        MMNZ1 = std::max(MMNZ1, mmnz1);
        MMNZ2 = std::max(MMNZ2, mmnz2);
    }
    void reset() { *this = Sgnz2Record(); }
    bool operator==(const Sgnz2Record&) const = default;
};

// Every record of the sparse LU solution, as a run starts.
struct SparseRecords {
    Sp28eRecord sp28e;
    Sp28fRecord sp28f;
    Sp28gRecord sp28g;
    Sp28hRecord sp28h;
    Sp30eRecord sp30e;
    Sp30fRecord sp30f;
    Sp30gRecord sp30g;
    Sp30hRecord sp30h;
    Sp30iRecord sp30i;
    Sc23bRecord sc23b;
    Yqsp28aRecord yqsp28a;
    Sc19bRecord sc19b;
    Yqsp48a1Record yqsp48a1;
    Yqsp48a2Record yqsp48a2;
    Yqsp48b1Record yqsp48b1;
    SgwensRecord sgwens;
    YqnzbgRecord yqnzbg;
    Yqsin1Record yqsin1;
    Nwnz2Record nwnz2;
    NwnzRecord nwnz;
    Sgnz2Record sgnz2;
    Sp48RunRecord sp48Run;
    bool operator==(const SparseRecords&) const = default;
};
