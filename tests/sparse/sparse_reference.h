// Drivers shared by the sparse tests and the benchmark: the system's SP48 analyse,
// factorize and solve on a coordinate matrix, and SuiteSparse (BTF, KLU, UMFPACK in
// double precision) on the same matrix as an independent reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sparse/mmio.h"
#include "sparse/sparserecords.h"

// Column-compressed form with 0-based indices, duplicates summed, out-of-range entries
// dropped.
struct CscMatrix {
    int32_t rows = 0, cols = 0;
    std::vector<int> Ap, Ai;
    std::vector<double> Ax;
    int nonzeros() const { return Ap.empty() ? 0 : Ap.back(); }
};
CscMatrix toCsc(const CoordMatrix& a);

// The matrix with every value rounded to single precision: the system that the SP48
// routines actually solve, so that the double reference solves the same one.
CoordMatrix roundedToFloat(const CoordMatrix& a);

// A test matrix; a badly scaled one also keeps its row and column scale factors, so that
// its solution can be compared after the scaling is undone (empty: no scaling).
struct NamedMatrix {
    std::string name;
    CoordMatrix matrix;
    std::vector<double> rowScale, colScale;
};

// Rows and columns multiplied by powers of ten from 1e-6 to 1e6.
NamedMatrix badlyScaled(const std::string& name, CoordMatrix a, unsigned seed);

// The generated matrices of the sparse tests: random, block triangular, badly scaled.
std::vector<NamedMatrix> generatedMatrices();

// The Matrix Market files (".mtx") of a folder, sorted; none when it is not a folder.
std::vector<std::string> matrixFiles(const std::string& folder);

// A random square matrix: a diagonal entry and `perRow` others in every row.
CoordMatrix randomSparse(int32_t n, int perRow, unsigned seed);

// The matrix with `lines` random rows and as many random columns given `perLine` more
// entries each at random places (duplicates summed), like the few long rows and columns
// of an economic model's LHS.
CoordMatrix withLongLines(CoordMatrix a, int lines, int perLine, unsigned seed);

// A square matrix of order n in block triangular form with rows and columns shuffled:
// irreducible diagonal blocks of random order 1 to maxBlock (each a cycle through its
// nodes with a full diagonal) and offDiagonalPerRow random entries right of each block.
// The entries come row by row, or with diagonalsFirst every diagonal entry first.
CoordMatrix blockTriangular(int32_t n, int32_t maxBlock, int offDiagonalPerRow, unsigned seed,
                            bool diagonalsFirst = false);

// ||A||inf and ||b - A x||inf / (||A||inf ||x||inf + ||b||inf), computed in double.
double normInf(const CscMatrix& a);
double backwardError(const CscMatrix& a, const std::vector<double>& x, const std::vector<double>& b);
std::vector<double> multiply(const CscMatrix& a, const std::vector<double>& x);
// ||x - ref||inf / ||ref||inf.
double relativeError(const std::vector<double>& x, const std::vector<double>& ref);

// Structural rank and block sizes (in the library's block order) from SuiteSparse BTF.
struct BtfSummary {
    int structuralRank = 0;
    std::vector<int> blockSizes;
};
BtfSummary btfReference(const CscMatrix& a);

// UMFPACK in double precision. ok() is false when the matrix is singular or the library failed.
class UmfpackSolver {
public:
    explicit UmfpackSolver(const CscMatrix& a) : a_(a) {}
    ~UmfpackSolver();
    UmfpackSolver(const UmfpackSolver&) = delete;
    UmfpackSolver& operator=(const UmfpackSolver&) = delete;
    bool analyse();
    bool factorize();
    std::vector<double> solve(const std::vector<double>& b, bool transpose = false) const;
    double factorNonzeros() const;
    // Estimate of ||A^-1||inf by Hager's method, using solves with A and A'.
    double inverseNormInf() const;

private:
    const CscMatrix& a_;
    void* symbolic_ = nullptr;
    void* numeric_ = nullptr;
};

// KLU with its default ordering (BTF, then AMD on each block).
class KluSolver {
public:
    explicit KluSolver(const CscMatrix& a);
    ~KluSolver();
    KluSolver(const KluSolver&) = delete;
    KluSolver& operator=(const KluSolver&) = delete;
    bool analyse();
    bool factorize();
    std::vector<double> solve(const std::vector<double>& b) const;
    double factorNonzeros() const;

private:
    const CscMatrix& a_;
    struct State;
    State* state_;
};

// The system's SP48 routines with the default controls of sp48i. The entry arrays are
// grown and the analyse repeated when a call reports that they are too short.
class Sp48Solver {
public:
    explicit Sp48Solver(const CoordMatrix& a);
    // Analyse with JOB 1; returns INFO(1).
    int32_t analyse();
    // Factorize with JOB 1 (after analyse); returns INFO(1).
    int32_t factorize();
    // Solve A x = b with the given JOB (3: iterative refinement); returns INFO(1) in info1.
    std::vector<double> solve(const std::vector<double>& b, int32_t job, int32_t& info1) const;
    int32_t info(int k) const { return info_[k - 1]; }
    int32_t keep(int64_t k) const { return keep_[k - 1]; }
    int32_t order() const { return n_; }
    // Entries kept for the solve: the permuted matrix and the factors of its nontriangular blocks.
    int64_t factorNonzeros() const;

private:
    int32_t runAnalyse();
    SparseRecords records_;
    int32_t n_, ne_;
    int32_t la_ = 0;
    std::vector<float> values_;
    std::vector<int32_t> rows_, cols_;
    std::vector<float> a_, cntl_;
    std::vector<int32_t> irn_, jcn_, keep_, icntl_, info_;
    float rinfo_ = 0;
    int64_t factorEntries_ = 0;
};

// The system's SP28 routines with the defaults of bdsp28, bdsp30, bdsc19 and bdsc23. The
// arrays are grown to the minimum lengths reported and the analyse repeated when they are
// too short. Each solver keeps its own copy of IDISP and restores it before every call.
class Sp28Solver {
public:
    // The arrays start at licn and lirn entries, or at four and two times the entries.
    explicit Sp28Solver(const CoordMatrix& a, float u = 0.1f, int32_t licn = 0, int32_t lirn = 0);
    // sp28ax; returns IFLAG.
    int32_t analyse();
    // sp28bx with the given values (in the order of the entries); returns IFLAG.
    int32_t refactorize(const std::vector<float>& values);
    // sp28c for one right-hand side; mtype 1 solves A x = b, another value A' x = b.
    std::vector<double> solve(const std::vector<double>& b, int32_t mtype = 1) const;
    // Refinement steps done here: residual in double, correction by sp28c.
    std::vector<double> refinedSolve(const CscMatrix& a, const std::vector<double>& b, int steps) const;
    int32_t order() const { return n_; }
    int32_t licn() const { return licn_; }
    int32_t lirn() const { return lirn_; }
    const std::vector<float>& a() const { return a_; }
    const std::vector<int32_t>& icn() const { return icn_; }
    const std::vector<int32_t>& ikeep() const { return ikeep_; }
    int32_t idisp(int k) const { return idisp_[k - 1]; }
    // Entries kept for the solve: off-diagonal entries and factors.
    int64_t factorNonzeros() const { return idisp_[1]; }
    // The solver's own records: its controls and the statistics of its last call.
    const SparseRecords& records() const { return records_; }

private:
    mutable SparseRecords records_;
    int32_t n_, nz_;
    float u_;
    int32_t licn_ = 0, lirn_ = 0;
    std::vector<float> values_, a_;
    std::vector<int32_t> rows_, cols_, icn_, irn_, ikeep_;
    int32_t idisp_[2] = {0, 0};
};

