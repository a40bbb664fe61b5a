// What every generated driver and formula procedure is handed: the statement executors
// behind one interface (the program's own in a run, recording ones in tests), the pass
// flags and the log switch the main program sets for the pass, the zero-divide state,
// and the model tables a formula reads (set sizes and subset maps), gathered in one record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "model/modelseam.h"
#include "generated/stores/vaskstores.h"
#include "tables/tablerecords.h"

namespace generated {

// The driver's own words that yqscrs writes: the write flag (1 after a WRITE of type
// "wr", else 0) and that write's statement group. They live as long as the run.
struct WriteWords {
    int32_t flag = 0;
    int32_t group = 0;
};
// The words of each read-and-formula driver, m00001 to m00013 in order.
using DriverWords = std::array<WriteWords, 13>;
// The words of each update driver, m00034 to m00038 in order.
using UpdateWords = std::array<WriteWords, 5>;

// The zero-divide state: two switches and the values a zero (a nonzero) divided by zero
// takes. The main program resets it at the start of every pass; ZERODIVIDE statements
// change the defaults.
struct ZvzdiRecord {
    int32_t zeroByZeroSwitch = 1;
    int32_t nonzeroByZeroSwitch = 0;
    float zeroByZero = 0.0f;
    float nonzeroByZero = 0.0f;
    void reset() { *this = ZvzdiRecord(); }
};

// The executors and services a driver calls. Each call that takes a statement consumes
// that statement's records on the Auxiliary Statement file; each may leave an 'E' status.
class Executors {
public:
    virtual ~Executors() = default;
    // Allocates coefficient `csno` of the coefficient store at its fixed extents.
    virtual void ssal1c(int32_t csno, Status& errmes) = 0;
    // Carries out the next SET statement; SETNO receives the number of the set.
    virtual void yqst(int32_t& SETNO, Status& errmes) = 0;
    // Grows the subset-map pool to at least `request` words.
    virtual void yqincp(int32_t request, Status& errmes) = 0;
    // Carries out the next SUBSET statement, which must be that of subset `subset`.
    virtual void yqniss(int32_t subset, Status& errmes) = 0;
    // Carries out the next READ, WRITE or DISPLAY statement (record count 1).
    virtual void yqscrs(WriteWords& words, Status& errmes) = 0;
    // Carries out the next `records` statements of the update section (0: reads nothing);
    // their writes run only when `lastPass`.
    virtual void yqscrsUpdate(int32_t records, bool lastPass, WriteWords& words, Status& errmes) = 0;
    // Writes one log line from `pattern` with %t replaced by `text` (and %i by `number`).
    virtual void zkto1(TextView pattern, TextView text, int32_t number, Status& errmes) = 0;
    // Carries out a ZERODIVIDE statement: `value` becomes the zero/zero default of `zvzdi`.
    virtual void zerodivide(float value, ZvzdiRecord& zvzdi);
};

// Sums of rows that one formula forms and a later formula of the pass takes as they are,
// with the inputs they were formed from (secondgroup/rowtotals.cpp, which reads and
// writes them): they last from one formula call to another.
struct KeptRowSums {
    std::vector<int32_t> shape;  // the set sizes and lane positions they were formed at
    std::vector<float> inputs;   // the arrays they read, copied
    std::size_t width = 0;       // floats kept for one row at one element
    std::vector<float> sums;
    std::vector<bool> kept;      // which rows at which elements are kept
    int32_t rows = 0;
};

// The equation pass of a step. Its members are the model's own (generated/vaskmodel.cpp,
// which a build without the model leaves out), so it is declared here and defined there.
struct StepEquations;

// The records of the generated code: the model's records of a run (ModelRecords), which the
// run's context owns, made afresh for each run.
struct GeneratedRecords final : ModelRecords {
    // The zero-divide state lasts one pass.
    void startReads() override { zvzdi.reset(); }

    ZvzdiRecord zvzdi;
    DriverWords driverWords{};
    UpdateWords updateWords{};
    KeptRowSums keptRowSums;
    // The equation pass of the current step, which its first equation driver makes and the
    // others go on with (held shared, which needs no definition of the type to drop it).
    std::shared_ptr<StepEquations> stepEquations;
};

inline void Executors::zerodivide(float value, ZvzdiRecord& zvzdi) { zvzdi.zeroByZero = value; }

// One pass as a driver sees it. The main program fills it before the first driver of
// the pass; NSSMP (words of the subset-map pool given to subsets) is its own word. The
// drivers read the model's description and the statement groups' do-it letters, and
// place the subsets' maps in the layout of the pass tables.
struct DriverContext {
    Executors& run;
    ZvzdiRecord& zvzdi;         // the zero-divide state of the pass
    DriverWords& words;         // each driver's own words, kept from pass to pass
    KeptRowSums& keptRowSums;   // the sums the formulas share
    const ModelDescription& model;
    PassTables& tables;
    int32_t ECHO1 = 0;          // log switch: nonzero announces each formula carried out
    bool PRELIM = false;        // the preliminary pass
    bool POSTSIMPASS2 = false;  // pass 2 of the post-simulation job
    int32_t& NSSMP;
    bool FSTPAS = false;        // the first step: pass 1 of solution 1 of subinterval 1
    bool POSTSIMPASS3 = false;  // pass 3 of the post-simulation job
};

// The model tables a formula procedure reads: the log switch, the current set sizes
// (SSZ, by set number), the start of each subset's map (SSMPST, by subset number) and
// the subset-map pool (SSMP).
struct FormulaTables {
    int32_t ECHO1 = 0;
    VecView<int32_t> SSZ;
    VecView<int32_t> SSMPST;
    VecView<int32_t> SSMP;

    // The current size of set `set`: negative sizes, and sets beyond the table, count as 0.
    int32_t size(int32_t set) const
    {
        if (set < 1 || set > SSZ.size()) return 0;
        const int32_t n = SSZ(set);
        return n > 0 ? n : 0;
    }
};

// The tables as the pass tables hold them now (the sets and subsets of the layout, the
// subset-map pool of coefficient memory), with the log switch.
FormulaTables modelFormulaTables(const PassTables& tables, int32_t ECHO1);

// What a driver hands one formula procedure besides the tables and its do-it letter: the
// coefficient arrays in ascending coefficient number, for a procedure that divides the
// zero/zero and nonzero/zero defaults of the zero-divide state, and for one that shares
// sums with others (secondgroup/rowtotals.cpp) the run's kept sums. An integer
// coefficient (136, 137) is handed at its place in `integers`, its place in `arrays`
// being empty; `integers` is empty when the procedure takes none.
struct FormulaArgs {
    std::span<stores::StoreArray<float>* const> arrays;
    const float* zeroByZero = nullptr;
    const float* nonzeroByZero = nullptr;
    std::span<stores::StoreArray<int32_t>* const> integers{};
    KeptRowSums* keptRowSums = nullptr;
};

// A formula procedure: computes its coefficient unless `doit` is "n"; status last.
using FormulaFunction = void(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes);
using FormulaProcedure = FormulaFunction*;

}  // namespace generated
