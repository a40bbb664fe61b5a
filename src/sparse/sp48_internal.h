// Helpers shared by the SP48 analyse, factorize and solve: a 1-based view of a caller's
// array, the SP50 controls derived from the SP48 controls, the shared argument checks, the
// diagnostic lines the routines write to their message units and the column-order array.
#pragma once

#include <cstdint>
#include <stdexcept>  // farray.h needs it
#include <string>
#include <type_traits>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "sparse/sparserecords.h"
#include "tables/tablerecords.h"

// Element i (1-based) of an array passed as a pointer to its first element.
template <class T>
struct Ix1 {
    T* p;
    T& operator[](int64_t i) const { return p[i - 1]; }
    T* at(int64_t i) const { return p + (i - 1); }  // the array from element i on
    operator Ix1<const T>() const requires(!std::is_const_v<T>) { return Ix1<const T>{p}; }
};
template <class T>
Ix1<T> ix1(T* p)
{
    return Ix1<T>{p};
}

inline constexpr int kSp50CntlSize = 4;
inline constexpr int kSp50IcntlSize = 7;
inline constexpr int kSp50InfoSize = 7;

// The SP50 controls as the SP48 analyse and factorize pass them: the first four CNTL
// copied, the message units copied, the SP50 routines silent, the search limit and block
// size copied, no reserved columns and free pivoting.
inline void buildSp50Controls(const float* cntl, const int32_t* icntl, float* cntl50, int32_t* icntl50)
{
    for (int i = 0; i < kSp50CntlSize; ++i) cntl50[i] = cntl[i];
    icntl50[0] = icntl[0];
    icntl50[1] = icntl[1];
    icntl50[2] = 0;
    icntl50[3] = icntl[3];
    icntl50[4] = icntl[4];
    icntl50[5] = 0;
    icntl50[6] = 0;
}

// The zero tolerance TOL: CNTL(4) when positive, else 0.
inline float sp48ZeroTolerance(const float* cntl) { return cntl[3] > 0.0f ? cntl[3] : 0.0f; }

// A count as the diagnostic lines write it: right-justified in at least six characters.
inline std::string sp48Num(int64_t v)
{
    const std::string digits = std::to_string(v);
    return digits.size() < 6 ? std::string(6 - digits.size(), ' ') + digits : digits;
}

// A length that may exceed the integer range, cut to the largest integer.
inline int32_t sp48ClampToInt(int64_t v) { return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v); }

// The argument checks that the analyse and the factorize share, in this order: M or N
// below 1 (-1), NE below 1 (-2), LA below 2 NE (-3, with 2 NE in INFO(needSlot)), JOB
// outside 1 to 3 (-6). Sets INFO(1) and writes the error line of `routine` ("SP48A/AD",
// "SP48B/BD"); returns true on a failure.
bool sp48ArgumentsFail(const char* routine, int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, int32_t needSlot,
                       const int32_t* icntl, int32_t* info);

// Writes one diagnostic line to `unit` when the unit is set (above 0) and the print level
// reaches `level`. A failed write is ignored: the lines are a debugging aid.
void sp48Print(int32_t unit, int32_t printLevel, int32_t level, const std::string& line);

// Writes " %% Problem allocating IQB in SP48D. Must stop" and ends the run: the SP48
// factorize and solve cannot go on without their work arrays.
[[noreturn]] void sp48StopWithoutIqb();

// The column-order array IQB of n integers with IQB(1) = 0, which tells the SP50 routines
// that the columns of a block are in pivot order already; ends the run when it cannot be had.
Vec<int32_t> sp48AllocateIqb(int32_t n);

// The LHS nonzero store as the SP48 variants use it: the store, the debug switches they
// read, the routine's name for its messages and trace, and the enlargements made in one
// call with their CPU seconds.
struct Sp48StoreGrowth {
    LhsStore& lhs;          // its arrays, taken afresh after every enlargement
    SparseRecords& sparse;  // the enlargements are counted in its nwnz2
    const int32_t* debg;  // DEBG(1..200)
    TextView routine;     // "SP48AG" or "SP48BG"
    bool reportEnlargements;
    int32_t count = 0;
    float seconds = 0.0f;

    Sp48StoreGrowth(LhsStore& lhs, SparseRecords& sparse, const int32_t* debg, TextView routine);
    bool switchOn(int k) const { return debg[k - 1] != 0; }
};

// The length LA of the store: the smaller of the value and row arrays, and of the column
// array too when `withColumns`.
int32_t sp48StoreLength(const YqmnzRecord& store, bool withColumns);

// One message of the variants on the terminal through the message engine.
void sp48Say(TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1, int32_t i2, float r1, Status& errmes);

// Writes `exitLine` with "from LA to at least NEEDED", grows the store ("3" all three
// arrays, "fr" the value and row arrays) to at least `needed` (growing by the run's rate
// unless debug switch 128 asks for exactly that), counts the enlargement in `nwnz2` and
// times it. Returns false with the status set when it fails.
bool sp48EnlargeStore(Sp48StoreGrowth& g, TextView exitLine, TextView which, int32_t la, int64_t needed,
                      Status& errmes);

// Adds the enlargement time to the run's total and, with debug switch 178, reports the
// enlargements made.
void sp48ReportEnlargements(Sp48StoreGrowth& g, Status& errmes);
