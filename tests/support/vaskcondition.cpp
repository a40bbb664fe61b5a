// The conditioning of a description's first-step LHS (see vaskcondition.h): reading the
// Equations file and the saved closure, the scaling (Ruiz, then columns to unit 1-norm), KLU's factors, condition estimate and
// inverse iteration, the homogeneity residuals, and the run of the program that writes them.
#include "support/vaskcondition.h"

#include <klu.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/envreader.h"
#include "support/hareader.h"
#include "support/support.h"
#include "support/vaskequations.h"

namespace vaskcondition {

namespace {

const hareader::Array& required(const hareader::File& f, const char* header, const std::string& path)
{
    const hareader::Array* a = f.find(header);
    if (!a) throw std::runtime_error(path + ": no array " + header + " (not an Equations file)");
    return *a;
}

// Column `c` (0-based) of the file's compressed columns, rows 0-based, sorted, duplicates
// summed.
std::vector<std::pair<int, double>> fileColumn(const hareader::Array& values, const hareader::Array& rows,
                                               const hareader::Array& pointers, int32_t nrow, std::size_t c,
                                               const std::string& path)
{
    const auto entries = static_cast<int64_t>(rows.ints.size());
    const int64_t first = pointers.ints[c];
    const int64_t next = c + 1 < pointers.ints.size() ? pointers.ints[c + 1] : entries + 1;
    if (first < 1 || next < first || next > entries + 1)
        throw std::runtime_error(path + ": column pointers out of order at column " + std::to_string(c + 1));
    std::vector<std::pair<int, double>> column;
    for (int64_t k = first; k < next; ++k) {
        const int32_t r = rows.ints[static_cast<std::size_t>(k - 1)];
        if (r < 1 || r > nrow)
            throw std::runtime_error(path + ": row " + std::to_string(r) + " outside 1.." + std::to_string(nrow));
        column.emplace_back(r - 1, values.reals[static_cast<std::size_t>(k - 1)]);
    }
    std::sort(column.begin(), column.end());
    std::vector<std::pair<int, double>> merged;
    for (const auto& e : column) {
        if (!merged.empty() && merged.back().first == e.first) merged.back().second += e.second;
        else merged.push_back(e);
    }
    return merged;
}

template <class Object>
std::vector<Block> condensed(const std::vector<Object>& objects, const std::vector<int32_t>& setSize)
{
    std::vector<Block> blocks;
    for (const Object& o : objects) {
        if (o.status != 'c') continue;
        Block b{o.name, {}};
        for (int32_t set : o.sets) b.dims.push_back(setSize.at(static_cast<std::size_t>(set)));
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// KLU's analysis and factors of a square matrix, kept going past a zero pivot.
class KluFactors {
public:
    explicit KluFactors(CscMatrix& a) : a_(a)
    {
        klu_defaults(&common_);
        common_.halt_if_singular = 0;
        symbolic_ = klu_analyze(a.cols, a.Ap.data(), a.Ai.data(), &common_);
        if (symbolic_) numeric_ = klu_factor(a.Ap.data(), a.Ai.data(), a.Ax.data(), symbolic_, &common_);
        if (!numeric_) throw std::runtime_error("KLU cannot factorise the matrix (status " + std::to_string(common_.status) + ")");
    }
    ~KluFactors()
    {
        if (numeric_) klu_free_numeric(&numeric_, &common_);
        if (symbolic_) klu_free_symbolic(&symbolic_, &common_);
    }
    KluFactors(const KluFactors&) = delete;
    KluFactors& operator=(const KluFactors&) = delete;

    double condest()
    {
        klu_condest(a_.Ap.data(), a_.Ax.data(), symbolic_, numeric_, &common_);
        return common_.condest;
    }
    int32_t order() const { return a_.cols; }
    double pivot(int32_t k) const { return static_cast<const double*>(numeric_->Udiag)[k]; }
    int32_t pivotRow(int32_t k) const { return numeric_->Pnum[k]; }
    int32_t pivotColumn(int32_t k) const { return symbolic_->Q[k]; }
    // x := inverse(A) x, or inverse(A') x.
    void solve(std::vector<double>& x, bool transpose)
    {
        if (transpose) klu_tsolve(symbolic_, numeric_, order(), 1, x.data(), &common_);
        else klu_solve(symbolic_, numeric_, order(), 1, x.data(), &common_);
    }

private:
    CscMatrix& a_;
    klu_common common_;
    klu_symbolic* symbolic_ = nullptr;
    klu_numeric* numeric_ = nullptr;
};

// A few steps of inverse iteration from a fixed start of mixed entries (so that it has a
// part along any null vector): the vector the smallest singular values amplify, with an
// infinity norm of 1. Empty when a solve gives a value that is not finite.
std::vector<double> nearNullVector(KluFactors& lu, bool transpose)
{
    std::vector<double> x(static_cast<std::size_t>(lu.order()));
    uint32_t state = 12345;
    for (double& v : x) {
        state = state * 1664525u + 1013904223u;
        v = 0.5 + static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }
    for (int step = 0; step < 4; ++step) {
        lu.solve(x, transpose);
        double norm = 0.0;
        for (double v : x) norm = std::max(norm, std::abs(v));
        if (!std::isfinite(norm) || norm == 0.0) return {};
        for (double& v : x) v /= norm;
    }
    return x;
}

// The `kept` largest components of `x` by magnitude, renumbered by `numbers` (1-based).
std::vector<Component> largestComponents(const std::vector<double>& x, const std::vector<int32_t>& numbers, int32_t kept)
{
    std::vector<std::size_t> order(x.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const std::size_t count = std::min(order.size(), static_cast<std::size_t>(std::max(kept, 0)));
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                      [&x](std::size_t a, std::size_t b) { return std::abs(x[a]) > std::abs(x[b]); });
    std::vector<Component> out;
    for (std::size_t k = 0; k < count; ++k) out.push_back({numbers[order[k]], x[order[k]]});
    return out;
}

void writeCommandFile(const std::vector<std::string>& lines, const std::vector<std::string>& method, const std::string& path)
{
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << '\n';
    for (const std::string& line : method) out << line << '\n';
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// The last lines of a program's output, for a message.
std::string lastLines(const std::string& output, int lines)
{
    std::size_t at = output.size();
    for (int k = 0; k <= lines && at != std::string::npos && at > 0; ++k) at = output.rfind('\n', at - 1);
    return output.substr(at == std::string::npos ? 0 : at + 1);
}

std::string scientific(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1e", v);
    return text;
}

}  // namespace

std::pair<CscMatrix, std::vector<int32_t>> endogenousColumns(const CscMatrix& whole, const std::vector<int32_t>& exogenous)
{
    std::vector<bool> isExogenous(static_cast<std::size_t>(whole.cols), false);
    for (int32_t c : exogenous) {
        if (c < 1 || c > whole.cols)
            throw std::runtime_error("exogenous column " + std::to_string(c) + " outside 1.." + std::to_string(whole.cols));
        isExogenous[static_cast<std::size_t>(c - 1)] = true;
    }
    CscMatrix a;
    a.rows = whole.rows;
    a.Ap.push_back(0);
    std::vector<int32_t> numbers;
    for (int32_t c = 0; c < whole.cols; ++c) {
        if (isExogenous[static_cast<std::size_t>(c)]) continue;
        for (int k = whole.Ap[static_cast<std::size_t>(c)]; k < whole.Ap[static_cast<std::size_t>(c) + 1]; ++k) {
            a.Ai.push_back(whole.Ai[static_cast<std::size_t>(k)]);
            a.Ax.push_back(whole.Ax[static_cast<std::size_t>(k)]);
        }
        a.Ap.push_back(static_cast<int>(a.Ai.size()));
        numbers.push_back(c + 1);
    }
    a.cols = static_cast<int32_t>(numbers.size());
    if (a.cols != a.rows)
        throw std::runtime_error("the closure leaves " + std::to_string(a.cols) + " endogenous columns for " +
                                 std::to_string(a.rows) + " rows");
    return {std::move(a), std::move(numbers)};
}

CscMatrix readEquationsFile(const std::string& path)
{
    const hareader::File f = hareader::read(path);
    if (!f.ok()) throw std::runtime_error(path + ": " + f.problems.front());
    const hareader::Array& nrow = required(f, "NROW", path);
    const hareader::Array& values = required(f, "NONZ", path);
    const hareader::Array& rows = required(f, "RPOS", path);
    const hareader::Array& pointers = required(f, "CPTR", path);
    if (nrow.ints.size() != 1 || nrow.ints[0] < 0 || values.reals.size() != rows.ints.size())
        throw std::runtime_error(path + ": NROW, NONZ and RPOS do not fit together");
    CscMatrix a;
    a.rows = nrow.ints[0];
    a.cols = static_cast<int32_t>(pointers.ints.size());
    a.Ap.push_back(0);
    for (std::size_t c = 0; c < pointers.ints.size(); ++c) {
        for (const auto& [row, value] : fileColumn(values, rows, pointers, a.rows, c, path)) {
            a.Ai.push_back(row);
            a.Ax.push_back(value);
        }
        a.Ap.push_back(static_cast<int>(a.Ai.size()));
    }
    return a;
}

int32_t Block::components() const { return std::accumulate(dims.begin(), dims.end(), int32_t{1}, std::multiplies<>()); }

std::string componentName(const std::vector<Block>& blocks, int32_t index)
{
    int32_t k = index - 1;
    for (const Block& b : blocks) {
        const int32_t n = b.components();
        if (k >= n) {
            k -= n;
            continue;
        }
        if (n == 1 && b.dims.empty()) return b.name;
        std::string name = b.name + "(";
        for (std::size_t d = 0; d < b.dims.size(); ++d) {
            name += (d ? "," : "") + std::to_string(k % b.dims[d] + 1);
            k /= b.dims[d];
        }
        return name + ")";
    }
    return "#" + std::to_string(index);
}

std::vector<Block> condensedBlocks(const std::vector<auxfixture::Equation>& equations, const std::vector<int32_t>& setSize)
{
    return condensed(equations, setSize);
}

std::vector<Block> condensedBlocks(const std::vector<auxfixture::Variable>& variables, const std::vector<int32_t>& setSize)
{
    return condensed(variables, setSize);
}

Scaling ruizScaling(const CscMatrix& a)
{
    Scaling s{std::vector<double>(static_cast<std::size_t>(a.rows), 1.0), std::vector<double>(static_cast<std::size_t>(a.cols), 1.0)};
    // Each sweep takes the square root of every row's and column's largest entry out of it;
    // the departures from 1 halve, so a hundred sweeps reach any matrix's scaling.
    for (int sweep = 0; sweep < 100; ++sweep) {
        std::vector<double> rowMax(s.row.size(), 0.0), columnMax(s.column.size(), 0.0);
        for (std::size_t c = 0; c < s.column.size(); ++c) {
            for (int k = a.Ap[c]; k < a.Ap[c + 1]; ++k) {
                const auto r = static_cast<std::size_t>(a.Ai[static_cast<std::size_t>(k)]);
                const double v = std::abs(a.Ax[static_cast<std::size_t>(k)]) * s.row[r] * s.column[c];
                rowMax[r] = std::max(rowMax[r], v);
                columnMax[c] = std::max(columnMax[c], v);
            }
        }
        double departure = 0.0;
        for (double m : rowMax) departure = std::max(departure, m > 0.0 ? std::abs(1.0 - m) : 0.0);
        for (double m : columnMax) departure = std::max(departure, m > 0.0 ? std::abs(1.0 - m) : 0.0);
        if (departure <= 1e-3) break;
        for (std::size_t r = 0; r < s.row.size(); ++r)
            if (rowMax[r] > 0.0) s.row[r] /= std::sqrt(rowMax[r]);
        for (std::size_t c = 0; c < s.column.size(); ++c)
            if (columnMax[c] > 0.0) s.column[c] /= std::sqrt(columnMax[c]);
    }
    return s;
}

Scaling conditionScaling(const CscMatrix& a)
{
    Scaling s = ruizScaling(a);
    for (std::size_t c = 0; c < s.column.size(); ++c) {
        double sum = 0.0;
        for (int k = a.Ap[c]; k < a.Ap[c + 1]; ++k) {
            const auto at = static_cast<std::size_t>(k);
            sum += std::abs(a.Ax[at]) * s.row[static_cast<std::size_t>(a.Ai[at])] * s.column[c];
        }
        if (sum > 0.0) s.column[c] /= sum;
    }
    return s;
}

CscMatrix scaled(const CscMatrix& a, const Scaling& s)
{
    CscMatrix b = a;
    for (std::size_t c = 0; c < s.column.size(); ++c) {
        for (int k = b.Ap[c]; k < b.Ap[c + 1]; ++k) {
            const auto at = static_cast<std::size_t>(k);
            b.Ax[at] *= s.row[static_cast<std::size_t>(b.Ai[at])] * s.column[c];
        }
    }
    return b;
}

Conditioning conditioning(const CscMatrix& whole, const std::vector<int32_t>& exogenous, int32_t kept)
{
    auto [endogenous, numbers] = endogenousColumns(whole, exogenous);
    CscMatrix a = scaled(endogenous, conditionScaling(endogenous));
    Conditioning out;
    out.order = a.cols;
    if (a.cols == 0) return out;
    KluFactors lu(a);
    out.estimate = lu.condest();

    std::vector<double> pivots(static_cast<std::size_t>(lu.order()));
    for (int32_t k = 0; k < lu.order(); ++k) pivots[static_cast<std::size_t>(k)] = std::abs(lu.pivot(k));
    out.smallPivots = static_cast<int32_t>(
        std::count_if(pivots.begin(), pivots.end(), [](double p) { return p < kSmallPivot; }));
    std::vector<int32_t> order(pivots.size());
    std::iota(order.begin(), order.end(), 0);
    const auto listed = std::min(order.size(), static_cast<std::size_t>(std::max(kept, 1)));
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(listed), order.end(),
                      [&pivots](int32_t a, int32_t b) { return pivots[static_cast<std::size_t>(a)] < pivots[static_cast<std::size_t>(b)]; });
    for (std::size_t k = 0; k < listed; ++k) {
        const int32_t at = order[k];
        out.pivots.push_back({pivots[static_cast<std::size_t>(at)], lu.pivotRow(at) + 1,
                              numbers[static_cast<std::size_t>(lu.pivotColumn(at))]});
    }

    // With a zero pivot the factors cannot be solved with; the pivot names the place.
    if (out.pivots.front().magnitude == 0.0) return out;
    std::vector<int32_t> rowNumbers(static_cast<std::size_t>(a.rows));
    std::iota(rowNumbers.begin(), rowNumbers.end(), 1);
    out.columns = largestComponents(nearNullVector(lu, false), numbers, kept);
    out.rows = largestComponents(nearNullVector(lu, true), rowNumbers, kept);
    return out;
}

std::vector<double> homogeneityResiduals(const CscMatrix& whole, const std::vector<bool>& nominal)
{
    std::vector<double> sum(static_cast<std::size_t>(whole.rows), 0.0), biggest(sum.size(), 0.0);
    for (std::size_t c = 0; c < static_cast<std::size_t>(whole.cols); ++c) {
        const bool counted = c < nominal.size() && nominal[c];
        for (int k = whole.Ap[c]; k < whole.Ap[c + 1]; ++k) {
            const auto r = static_cast<std::size_t>(whole.Ai[static_cast<std::size_t>(k)]);
            const double v = whole.Ax[static_cast<std::size_t>(k)];
            if (counted) sum[r] += v;
            biggest[r] = std::max(biggest[r], std::abs(v));
        }
    }
    for (std::size_t r = 0; r < sum.size(); ++r) sum[r] = biggest[r] > 0.0 ? std::abs(sum[r]) / biggest[r] : 0.0;
    return sum;
}

std::vector<BlockResidual> homogeneityOffenders(const std::vector<double>& residuals, const std::vector<Block>& rows,
                                                double tolerance)
{
    std::vector<BlockResidual> out;
    std::size_t first = 0;
    for (const Block& b : rows) {
        BlockResidual worst{b.name, 0, 0.0, 0};
        const std::size_t end = std::min(residuals.size(), first + static_cast<std::size_t>(b.components()));
        for (std::size_t r = first; r < end; ++r) {
            if (residuals[r] <= tolerance) continue;
            ++worst.offending;
            if (residuals[r] > worst.worst) {
                worst.worst = residuals[r];
                worst.worstRow = static_cast<int32_t>(r) + 1;
            }
        }
        if (worst.offending > 0) out.push_back(worst);
        first = end;
    }
    std::stable_sort(out.begin(), out.end(), [](const BlockResidual& a, const BlockResidual& b) { return a.worst > b.worst; });
    return out;
}

std::vector<std::pair<int32_t, double>> rowEntries(const CscMatrix& a, int32_t row)
{
    std::vector<std::pair<int32_t, double>> out;
    for (std::size_t c = 0; c < static_cast<std::size_t>(a.cols); ++c)
        for (int k = a.Ap[c]; k < a.Ap[c + 1]; ++k)
            if (a.Ai[static_cast<std::size_t>(k)] == row - 1) out.emplace_back(static_cast<int32_t>(c) + 1, a.Ax[static_cast<std::size_t>(k)]);
    return out;
}

namespace {

// The description's Command-file lines with `shocks` in place of its shock and a verbal
// description that names them.
std::vector<std::string> shockCommand(const vaskfixture::Description& d, const std::vector<std::string>& shocks,
                                      const std::string& named)
{
    std::vector<std::string> lines;
    for (const std::string& line : d.command) {
        if (line.starts_with("shock ")) lines.insert(lines.end(), shocks.begin(), shocks.end());
        else if (line.starts_with("verbal description ="))
            lines.push_back("verbal description = The synthetic VASK model: " + named + " ;");
        else lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> nominalShockCommand(const vaskfixture::Description& d)
{
    return shockCommand(d, d.nominalShocks, "every exogenous nominal component shocked by 1");
}

}  // namespace

namespace {

// The method lines of the description's multi-step runs. They keep zero coefficients on
// the steps after the first ("KZ2 = yes"), so that every later step has the same pattern and
// reuses the pivots of the one before: E_wp_eff's coefficient on pw, the sum over commodities
// of the export less the import shares, is 0 but for rounding (each set of shares sums to 1),
// so that without KZ2 its entries come and go with the updated data from step to step and a
// step reuses the pivots only where the last analysis happened to have all of them. They
// start the LHS store with room for the largest analysis of any of them (about 2.14 million
// entries, in labour.cmf), as the run's advice asks: started at its default, the store grows
// part-way through the first step, which costs a pass through a work file.
const std::vector<std::string> kGraggLines = {"method = gragg ;", "steps = 2 4 6 ;", "KZ2 = yes ;",
                                              "start with MMNZ = 2200000 ;", "extrapolation accuracy file = yes ;"};

}  // namespace

void writeDescription(const vaskfixture::Description& d, const std::string& dir)
{
    auxfixture::writeAuxiliaryFiles(d.model, dir + "/vask");
    auxfixture::writeDataFile(d.model, dir + "/basedata.har");
    writeCommandFile(d.command, {"method = johansen ;"}, dir + "/johansen.cmf");
    writeCommandFile(d.command, kGraggLines, dir + "/gragg.cmf");
    writeCommandFile(nominalShockCommand(d), {"method = johansen ;"}, dir + "/homogeneity.cmf");
    for (const vaskequations::StandardClosure& c : vaskequations::kStandardClosures)
        writeCommandFile(shockCommand(d, {c.swap, c.shock}, c.meaning), kGraggLines,
                         dir + "/" + c.name + ".cmf");
}

FirstStep firstStep(const vaskfixture::Description& d)
{
    const testing_support::TempDir scratch;
    const std::string at = scratch.path().string();
    writeDescription(d, at);
    std::filesystem::copy_file(VASK_PROGRAM, at + "/vask");
    writeCommandFile(d.command, {"method = johansen ;", "equations file = eq ;", "save environment file closure ;"},
                     at + "/lhs.cmf");
    const testing_support::RunResult r = testing_support::runProgram({"-cmf", "lhs.cmf"}, at, "", at + "/vask");
    for (const char* file : {"/eq.eq4", "/closure.en4"}) {
        if (!std::filesystem::exists(at + file))
            throw std::runtime_error(std::string("the program wrote no ") + (file + 1) + " (exit status " +
                                     std::to_string(r.status) + "):\n" + lastLines(r.output, 8));
    }
    return {readEquationsFile(at + "/eq.eq4"), closureColumns(at + "/closure.en4", variableBlocks(d))};
}

std::vector<Block> equationBlocks(const vaskfixture::Description& d)
{
    return condensedBlocks(d.model.equations, vaskequations::descriptionSets().size);
}

std::vector<Block> variableBlocks(const vaskfixture::Description& d)
{
    return condensedBlocks(d.model.variables, vaskequations::descriptionSets().size);
}

std::vector<int32_t> closureColumns(const std::string& path, const std::vector<Block>& variables)
{
    const testing_support::EnvironmentOnFile e = testing_support::readEnvironmentFile(path);
    if (!e.ok || e.exoPointers.size() != e.names.size() || e.components.size() != e.names.size())
        throw std::runtime_error(path + ": not a readable Environment file");
    std::map<std::string, std::pair<int32_t, int32_t>> columns;  // name: first column - 1, components
    int32_t first = 0;
    for (const Block& b : variables) {
        columns[b.name] = {first, b.components()};
        first += b.components();
    }
    std::vector<int32_t> exogenous;
    std::size_t listed = 0;
    for (std::size_t v = 0; v < e.names.size(); ++v) {
        const int32_t count = e.exoPointers[v], size = e.components[v];
        // A count short of the whole variable is followed by its component numbers in the list.
        std::vector<int32_t> components;
        for (int32_t k = 1; k <= count; ++k)
            components.push_back(count < size && listed < e.exoList.size() ? e.exoList[listed++] : k);
        const auto at = columns.find(e.names[v]);
        if (at == columns.end()) continue;
        if (at->second.second != size)
            throw std::runtime_error(path + ": " + e.names[v] + " has " + std::to_string(size) + " components, not " +
                                     std::to_string(at->second.second));
        for (int32_t k : components) exogenous.push_back(at->second.first + k);
    }
    std::sort(exogenous.begin(), exogenous.end());
    return exogenous;
}

std::string conditionFault(const Conditioning& c, const std::vector<Block>& equations, const std::vector<Block>& variables)
{
    if (c.estimate <= kConditionLimit) return {};
    std::string fault = "well conditioned: the first step's LHS has a condition estimate of " + scientific(c.estimate) +
                        " after row and column scaling (at most " + scientific(kConditionLimit) + ")";
    if (!c.rows.empty() && !c.columns.empty())
        fault += "; its near-null direction lies in equation " + componentName(equations, c.rows.front().index) +
                 " and variable " + componentName(variables, c.columns.front().index);
    const Conditioning::Pivot& p = c.pivots.front();
    return fault + "; the smallest pivot (" + scientific(p.magnitude) + ") is in equation " +
           componentName(equations, p.row) + " at variable " + componentName(variables, p.column);
}

namespace {

// A shock of the sensitivity rule: its description, the variable it shocks (empty: several)
// and its shock statements, each by 1.
struct GateShock {
    std::string text;
    std::string variable;
    std::vector<std::string> statements;
};

// The words of the description's "exogenous" statement, the keyword and the closing ";" left out.
std::vector<std::string> closureWords(const std::vector<std::string>& command)
{
    std::vector<std::string> words;
    bool inStatement = false;
    for (const std::string& line : command) {
        inStatement = inStatement || line.starts_with("exogenous ");
        if (!inStatement) continue;
        std::istringstream in(line.substr(0, line.find(';')));
        for (std::string word; in >> word;) words.push_back(word);
        if (line.find(';') != std::string::npos) break;
    }
    if (!words.empty()) words.erase(words.begin());
    return words;
}

// The description's own shock statement and the variable it shocks.
std::pair<std::string, std::string> exampleShock(const vaskfixture::Description& d)
{
    for (const std::string& line : d.command)
        if (line.starts_with("shock ")) return {line, line.substr(6, line.find(' ', 6) - 6)};
    return {};
}

bool componentList(const std::string& word) { return std::isdigit(static_cast<unsigned char>(word.front())) != 0; }

// The shocks of the rule: the description's own shock, a shock of 1 to every percentage-change
// variable its closure holds exogenous in every component (a name that no list of components
// follows), in the closure's order, and a shock of 1 to every exogenous nominal component.
std::vector<GateShock> gateShocks(const vaskfixture::Description& d)
{
    const auto [example, shocked] = exampleShock(d);
    std::vector<GateShock> shocks = {{"the example shock (1 to " + shocked + ")", shocked, {example}}};
    const std::vector<std::string> words = closureWords(d.command);
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (componentList(words[k]) || (k + 1 < words.size() && componentList(words[k + 1]))) continue;
        const auto variable = std::find_if(d.model.variables.begin(), d.model.variables.end(),
                                           [&](const auxfixture::Variable& v) { return v.name == words[k]; });
        if (variable == d.model.variables.end() || variable->type != 'p') continue;
        const std::string statement = "shock " + words[k] + " = uniform 1 ;";
        if (statement != example)
            shocks.push_back({"a shock of 1 to " + words[k], words[k], {statement}});
    }
    shocks.push_back({"a shock of 1 to every exogenous nominal component", "", d.nominalShocks});
    return shocks;
}

// Whether the rule lets `shock` move variable `result` by any amount (kExpectedResponses).
bool expected(const std::string& shock, const std::string& result)
{
    return std::any_of(std::begin(kExpectedResponses), std::end(kExpectedResponses),
                       [&](const ExpectedResponse& e) { return shock == e.shock && result == e.result; });
}

// The result of the Solution file `path` that moves most, every variable's every component
// read (backsolved and exogenous ones too) but those of the variables that the shock of
// `shocked` may move by any amount, and its component's name.
std::pair<std::string, double> largestResult(const std::string& path, const vaskfixture::Description& d,
                                             const std::string& shocked)
{
    const hareader::File solution = hareader::read(path);
    if (!solution.ok()) throw std::runtime_error(path + ": " + solution.problems.front());
    const std::vector<int32_t>& setSize = vaskequations::descriptionSets().size;
    std::pair<std::string, double> most;
    for (const auto& [name, values] : hareader::cumulativeResults(solution)) {
        const auto variable = std::find_if(d.model.variables.begin(), d.model.variables.end(),
                                           [&wanted = name](const auxfixture::Variable& v) { return v.name == wanted; });
        if (variable == d.model.variables.end()) throw std::runtime_error(path + ": no variable " + name + " in the description");
        if (expected(shocked, name)) continue;
        Block block{name, {}};
        for (const int32_t set : variable->sets) block.dims.push_back(setSize.at(static_cast<std::size_t>(set)));
        for (std::size_t k = 0; k < values.size(); ++k)
            if (!(std::abs(values[k]) <= std::abs(most.second)))
                most = {componentName({block}, static_cast<int32_t>(k) + 1), values[k]};
    }
    return most;
}

// Runs the program (`at`/vask) on each Command file `at`/run<k>/run.cmf, k = 1..`runs`,
// kGateRunsAtOnce at a time, each in its own folder (the runs there name their outputs
// alike); the results in that order.
std::vector<testing_support::RunResult> runSideBySide(const std::string& at, std::size_t runs)
{
    std::vector<testing_support::RunResult> results(runs);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < runs; k = next++)
            results[k] = testing_support::runProgram({"-cmf", "run.cmf"}, at + "/run" + std::to_string(k + 1), "",
                                                     at + "/vask");
    };
    std::vector<std::thread> workers;
    for (int32_t w = 0; w < kGateRunsAtOnce; ++w) workers.emplace_back(work);
    for (std::thread& w : workers) w.join();
    return results;
}

}  // namespace

std::vector<std::string> sensitivityFaults(const vaskfixture::Description& d, double limit)
{
    const testing_support::TempDir scratch;
    const std::string at = scratch.path().string();
    writeDescription(d, at);
    std::filesystem::copy_file(VASK_PROGRAM, at + "/vask");
    const std::vector<GateShock> shocks = gateShocks(d);
    for (std::size_t k = 0; k < shocks.size(); ++k) {
        const std::string folder = at + "/run" + std::to_string(k + 1);
        std::filesystem::create_directory(folder);
        for (const char* file : {"vask.axs", "vask.axt", "basedata.har"})
            std::filesystem::create_hard_link(at + "/" + file, folder + "/" + file);
        writeCommandFile(shockCommand(d, shocks[k].statements, shocks[k].text), {"method = johansen ;"},
                         folder + "/run.cmf");
    }
    const std::vector<testing_support::RunResult> runs = runSideBySide(at, shocks.size());
    std::vector<std::string> faults;
    for (std::size_t k = 0; k < shocks.size(); ++k) {
        const std::string solution = at + "/run" + std::to_string(k + 1) + "/run.sl4";
        if (runs[k].status != 0 || !std::filesystem::exists(solution))
            throw std::runtime_error("the program's run of " + shocks[k].text + " failed (exit status " +
                                     std::to_string(runs[k].status) + "):\n" + lastLines(runs[k].output, 8));
        const auto [component, moved] = largestResult(solution, d, shocks[k].variable);
        if (std::abs(moved) <= limit) continue;
        char value[32], most[32];
        std::snprintf(value, sizeof value, "%.4g", moved);
        std::snprintf(most, sizeof most, "%g", limit);
        faults.push_back("no hypersensitive component: " + shocks[k].text + " moves " + component + " by " + value +
                         " in the first step (at most " + most + " times the shock)");
    }
    return faults;
}

std::vector<std::string> conditionFaults(const vaskfixture::Description& d)
{
    const FirstStep step = firstStep(d);
    const std::string fault = conditionFault(conditioning(step.lhs, step.exogenous, 1), equationBlocks(d), variableBlocks(d));
    if (!fault.empty()) return {fault};
    return sensitivityFaults(d);
}

}  // namespace vaskcondition
