// The recording executors of the equation drivers' tests.
#include "support/recordingequations.h"

namespace eqfixture {

int32_t RecordingEquations::count(const std::string& kind) const
{
    int32_t n = 0;
    for (const Call& c : calls) n += c.kind == kind ? 1 : 0;
    return n;
}

std::vector<std::vector<std::pair<float, int32_t>>> RecordingEquations::rows() const
{
    std::vector<std::vector<std::pair<float, int32_t>>> out;
    for (const Call& c : calls)
        if (c.kind == "yqanz2") out.push_back(c.entries);
    return out;
}

void RecordingEquations::inject(const std::string& kind, int32_t k, const std::string& status)
{
    injectKind_ = kind;
    injectAt_ = k;
    injectStatus_ = status;
}

bool RecordingEquations::injected(const std::string& kind, Status& errmes)
{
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
    Call c{.kind = "yqanz2", .V = V, .E = E, .row = row};
    for (int32_t k = 1; k <= n; ++k) c.entries.emplace_back(ent(k), icn(k));
    calls.push_back(c);
    lhsCount += n;
    n = 0;
    injected("yqanz2", errmes);
}

void RecordingEquations::zkto1(TextView pattern, TextView text, int32_t, Status& errmes)
{
    std::string line(pattern.sv());
    const std::size_t at = line.find("%t");
    if (at != std::string::npos) line.replace(at, 2, text.sv());
    calls.push_back({.kind = "zkto1", .text = line});
    injected("zkto1", errmes);
}

void RecordingEquations::nonzeroCount(bool split, int32_t lhsCount, int32_t shockCount, Status& errmes)
{
    calls.push_back(
        {.kind = "count", .text = std::to_string(lhsCount) + (split ? "/" + std::to_string(shockCount) : "")});
    injected("count", errmes);
}

}  // namespace eqfixture
