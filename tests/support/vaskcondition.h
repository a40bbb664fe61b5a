// How well the first step's LHS of a description determines its endogenous variables: the
// whole LHS as an Equations file holds it (every condensed column, exogenous ones too), the
// square matrix of the endogenous columns, its rows and columns scaled (Ruiz's iterative
// scaling, then every column to a 1-norm of 1: the column scaling under which the 1-norm
// condition number is least for those rows, so that a column dense in thousands of rows
// weighs no more than a sparse one) and factorised by KLU in double precision; a 1-norm
// condition estimate of the scaled matrix, where its near-null direction lives (inverse iteration with the factors
// for the right and left vectors), and the smallest pivots. Beside it, a homogeneity check:
// the LHS times a vector of ones on every nominal column, row by row relative to the row's
// largest entry. Rows and columns are named by their equation and variable blocks. The
// synthetic VASK description is measured by writing it with a copy of the program in a
// scratch folder and reading the Equations and Environment files of a Johansen run there.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sparse/sparse_reference.h"
#include "support/vaskmodel.h"

namespace vaskcondition {

// The largest condition estimate, after row and column scaling (conditionScaling), a
// description may have.
inline constexpr double kConditionLimit = 1e4;
// A pivot of the scaled matrix below this counts as small.
inline constexpr double kSmallPivot = 1e-8;

// The whole LHS of the Equations file `path` (headers NROW, NONZ, RPOS, CPTR), in
// compressed columns with 0-based indices, the rows and columns in the file's numbering
// (1-based in the names below). Throws std::runtime_error when the file cannot be read or
// its arrays do not fit together.
CscMatrix readEquationsFile(const std::string& path);

// One equation or variable block: its name and the sizes of its sets (the first varies
// fastest over its components). Blocks lie one after the other in the numbering.
struct Block {
    std::string name;
    std::vector<int32_t> dims;
    int32_t components() const;
};
// The name of component `index` (1-based over all blocks) as "name(i,j)", or "name" for a
// block of one component; "#index" beyond the last block.
std::string componentName(const std::vector<Block>& blocks, int32_t index);
// The condensed blocks of equations or variables (status 'c') over sets of size
// setSize[set], in number order.
std::vector<Block> condensedBlocks(const std::vector<auxfixture::Equation>& equations, const std::vector<int32_t>& setSize);
std::vector<Block> condensedBlocks(const std::vector<auxfixture::Variable>& variables, const std::vector<int32_t>& setSize);

// The row and column scale factors of Ruiz's iteration on `a`: every row and column of
// diag(row) a diag(column) has its largest |entry| within 1e-3 of 1 (empty rows and columns
// keep the factor 1).
struct Scaling {
    std::vector<double> row, column;
};
Scaling ruizScaling(const CscMatrix& a);
// The scaling the estimate is taken under: Ruiz's, then every nonempty column of the scaled
// matrix divided by its 1-norm. Among the column scalings of a matrix, those giving its
// columns equal 1-norms give the least 1-norm condition number (van der Sluis), the number
// the estimate measures; a 1-norm equilibration of rows and columns together need not
// converge where the matrix is reducible, as LHS matrices are.
Scaling conditionScaling(const CscMatrix& a);
CscMatrix scaled(const CscMatrix& a, const Scaling& s);

// A component of a vector: its 1-based number in the whole LHS's numbering and its value
// (a near-null vector's scaled to an infinity norm of 1).
struct Component {
    int32_t index = 0;
    double value = 0.0;
};
// What the scaled endogenous matrix says about the closure.
struct Conditioning {
    int32_t order = 0;
    double estimate = 0.0;  // KLU's 1-norm condition estimate; infinity with a zero pivot
    // The near-null direction: the largest components of the right vector (columns) and of
    // the left vector (rows), largest first.
    std::vector<Component> columns, rows;
    // The smallest pivots, smallest first, each with its row and column: magnitudes in the
    // scaled matrix, whose entries are at most 1 and reach 1 in every row and column.
    struct Pivot {
        double magnitude = 0.0;
        int32_t row = 0, column = 0;
    };
    std::vector<Pivot> pivots;
    // How many pivots are below kSmallPivot: each a direction nearly lost.
    int32_t smallPivots = 0;
};
// The conditioning of the columns of `whole` other than `exogenous` (1-based column
// numbers), `kept` components of each vector and `kept` pivots listed. Throws
// std::runtime_error when the endogenous columns are not as many as the rows, or KLU fails.
Conditioning conditioning(const CscMatrix& whole, const std::vector<int32_t>& exogenous, int32_t kept = 8);

// The homogeneity residual of every row: |(A x)_i| / max_j |a_ij| with x = 1 on the
// columns where nominal[column - 1] holds and 0 elsewhere (0 for an empty row).
std::vector<double> homogeneityResiduals(const CscMatrix& whole, const std::vector<bool>& nominal);
// The equation blocks whose rows' residuals exceed `tolerance`, the worst first: each with
// its worst row, that residual and how many of its rows exceed the tolerance.
struct BlockResidual {
    std::string block;
    int32_t worstRow = 0;
    double worst = 0.0;
    int32_t offending = 0;
};
std::vector<BlockResidual> homogeneityOffenders(const std::vector<double>& residuals, const std::vector<Block>& rows,
                                                double tolerance);

// The entries of row `row` of `a` (1-based) as (1-based column, value), by column.
std::vector<std::pair<int32_t, double>> rowEntries(const CscMatrix& a, int32_t row);

// The exogenous columns (1-based, in the Equations file's numbering) of the closure saved on
// the Environment file `path`, its variables found by name among the condensed `variables`
// (a backsolved variable has no column). Throws std::runtime_error when the file cannot be
// read or a variable's size there is not its block's.
std::vector<int32_t> closureColumns(const std::string& path, const std::vector<Block>& variables);

// The endogenous columns of `whole` (all but the 1-based `exogenous` ones) as a square
// matrix of their own, and the whole numbering (1-based) of each. Throws
// std::runtime_error when a column is outside the matrix or the matrix left is not square.
std::pair<CscMatrix, std::vector<int32_t>> endogenousColumns(const CscMatrix& whole, const std::vector<int32_t>& exogenous);

// Writes `d` into `dir` as vask_writemodel writes it: the Auxiliary files vask.axs and
// vask.axt, the base data basedata.har, and the Command files johansen.cmf and gragg.cmf
// (the description's shock) and homogeneity.cmf (Johansen, the nominal shocks), and for each
// standard closure (vaskequations::kStandardClosures) its Command file of Gragg's 2-4-6.
void writeDescription(const vaskfixture::Description& d, const std::string& dir);
// The first step of `d` as the program sees it: the description written with a copy of the
// program (VASK_PROGRAM) in a scratch folder, its Johansen run there writing the whole LHS
// on an Equations file and saving the closure (its own Command file's, swaps included) on
// an Environment file. Throws std::runtime_error with the end of the program's output when
// the files do not come.
struct FirstStep {
    CscMatrix lhs;
    std::vector<int32_t> exogenous;
};
FirstStep firstStep(const vaskfixture::Description& d);
// The condensed equation and variable blocks of `d` at the description's set sizes.
std::vector<Block> equationBlocks(const vaskfixture::Description& d);
std::vector<Block> variableBlocks(const vaskfixture::Description& d);

// The fault of the rule "well conditioned" for a measured LHS: empty when the estimate is
// at most kConditionLimit, otherwise the estimate, the equation and variable of the near-null
// direction's largest components and those of the smallest pivot.
std::string conditionFault(const Conditioning& c, const std::vector<Block>& equations, const std::vector<Block>& variables);
// The most a result may move in the first step, in multiples of the shock.
inline constexpr double kSensitivityLimit = 50;
// The responses that the economics makes large, which the rule lets a shock give: a shock
// to the variable `shock` may move the variable `result` by any amount. The import duty
// revenue taxrevm of a region is about 1.8 per cent of its duty-paid imports, on which the
// power of the duty v122 acts: a rise of 1 per cent in the power raises the revenue by the
// imports over the revenue, about 55 per cent (41 to 55 over the regions); v334, the same
// revenue in the regional income accounts (E_dompy310), moves with it.
struct ExpectedResponse {
    const char* shock;
    const char* result;
};
inline constexpr ExpectedResponse kExpectedResponses[] = {{"v122", "taxrevm"}, {"v122", "v334"}};
// How many of the rule's runs of the program go at once.
inline constexpr int32_t kGateRunsAtOnce = 4;
// The rule "no hypersensitive component" for `d`: Johansen's runs of the program on the
// description in a scratch folder, on the example shock, on a shock of 1 to every
// percentage-change variable the description's closure holds exogenous in every component,
// and on a shock of 1 to every exogenous nominal component, move no result (backsolved and
// exogenous components included, as the Solution file gives them; kExpectedResponses
// aside) by more than `limit` times the shock; a fault for each shock that breaks it,
// naming the component. Throws std::runtime_error with the end of the program's output
// when a run fails.
std::vector<std::string> sensitivityFaults(const vaskfixture::Description& d, double limit = kSensitivityLimit);
// The rules for `d`, measured on its firstStep: "well conditioned" (one fault or none), and
// when it holds, "no hypersensitive component".
std::vector<std::string> conditionFaults(const vaskfixture::Description& d);

}  // namespace vaskcondition
