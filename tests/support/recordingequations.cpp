// The recording executors of the equation drivers' tests.
#include "support/recordingequations.h"

#include <map>

namespace eqfixture {

// Keeps a log of what a driver asks for, so that a test can look at it after the run. The
// statement lookup gives the test the procedure to drive; the four overridden calls each append a
// Call to `calls` and then ask `injected` whether to set a status. That order matters, because the
// injection compares its position with the calls of that kind already in the log. A statement
// number missing from the table makes `at` throw std::out_of_range.
generated::equations::SubmatrixProcedure procedure(int32_t statement)
{
    using namespace generated::equations;
    static const std::map<int32_t, SubmatrixProcedure> table = {
        {398, s00398}, {401, s00401}, {409, s00409}, {419, s00419}, {424, s00424}, {425, s00425}, {426, s00426},
        {432, s00432}, {433, s00433}, {434, s00434}, {440, s00440}, {441, s00441}, {442, s00442}, {443, s00443},
        {448, s00448}, {455, s00455}, {458, s00458}, {461, s00461}, {464, s00464}, {465, s00465}, {466, s00466},
        {467, s00467}, {468, s00468}, {469, s00469}, {470, s00470}, {471, s00471}, {472, s00472}, {478, s00478},
        {483, s00483}, {484, s00484}, {487, s00487}, {499, s00499}, {500, s00500}, {501, s00501}, {502, s00502},
        {503, s00503}, {504, s00504}, {505, s00505}, {506, s00506}, {507, s00507}, {509, s00509}, {510, s00510},
        {511, s00511}, {512, s00512}, {513, s00513}, {514, s00514}, {515, s00515}, {516, s00516}, {517, s00517},
        {518, s00518}, {519, s00519}, {520, s00520}, {521, s00521}, {522, s00522}, {523, s00523}, {524, s00524},
        {525, s00525}, {526, s00526}, {527, s00527}, {528, s00528}, {529, s00529}, {530, s00530},
    };
    return table.at(statement);
}

int32_t RecordingEquations::count(const std::string& kind) const
{
    int32_t n = 0;
    for (const Call& c : calls) n += c.kind == kind ? 1 : 0;
    return n;
}

// Yields one list per "yqanz2" call, so a row handed over with n = 0 still appears, as an empty
// list.
std::vector<std::vector<std::pair<float, int32_t>>> RecordingEquations::rows() const
{
    std::vector<std::vector<std::pair<float, int32_t>>> out;
    for (const Call& c : calls)
        if (c.kind == "yqanz2") out.push_back(c.entries);
    return out;
}

// Holds a single injection: a second call replaces the first.
void RecordingEquations::inject(const std::string& kind, int32_t k, const std::string& status)
{
    injectKind_ = kind;
    injectAt_ = k;
    injectStatus_ = status;
}

bool RecordingEquations::injected(const std::string& kind, Status& errmes)
{
    // The current call is already logged, so k = 1 matches when the count is 1. With k = 3, the
    // first two calls of the kind leave `errmes` alone, the third sets it and the fourth no longer
    // matches.
    if (kind != injectKind_ || count(kind) != injectAt_) return false;
    errmes = injectStatus_;
    return true;
}

void RecordingEquations::yqcsm2(const generated::equations::SimpleFormTerm& term,
                                const generated::equations::EquationPass& pass, Status& errmes)
{
    Call c{.kind = "yqcsm2", .V = term.V, .E = term.E, .coefficient = term.coefficient, .extents = term.extents};
    c.smnd = pass.smnd(term.V)[0];
    c.equations = pass.equations;
    calls.push_back(c);
    injected("yqcsm2", errmes);
}

void RecordingEquations::yqanz2(int32_t& n, int32_t row, VecView<float> ent, VecView<int32_t> icn, int32_t V,
                                int32_t E, int32_t& lhsCount, int32_t&, const generated::equations::EquationPass&,
                                Status& errmes)
{
    // The buffers are 1-based, and the entries are copied before `n` is cleared below.
    Call c{.kind = "yqanz2", .V = V, .E = E, .row = row};
    for (int32_t k = 1; k <= n; ++k) c.entries.emplace_back(ent(k), icn(k));
    calls.push_back(c);
    // With n = 3 and a count of 10, the driver gets back 13 and an empty buffer. This happens even
    // when a status is injected afterwards.
    lhsCount += n;
    n = 0;
    injected("yqanz2", errmes);
}

void RecordingEquations::zkto1(TextView pattern, TextView text, int32_t, Status& errmes)
{
    std::string line(pattern.sv());
    const std::size_t at = line.find("%t");
    // Only the first "%t" is replaced; a pattern without one is logged unchanged.
    if (at != std::string::npos) line.replace(at, 2, text.sv());
    calls.push_back({.kind = "zkto1", .text = line});
    injected("zkto1", errmes);
}

void RecordingEquations::nonzeroCount(bool split, int32_t lhsCount, int32_t shockCount, Status& errmes)
{
    // Counts 12 and 3 are logged as "12/3" when split, otherwise as "12".
    calls.push_back(
        {.kind = "count", .text = std::to_string(lhsCount) + (split ? "/" + std::to_string(shockCount) : "")});
    injected("count", errmes);
}

}  // namespace eqfixture
