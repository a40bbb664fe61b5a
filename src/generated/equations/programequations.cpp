// The run's executors of the equation drivers.
#include "generated/equations/programequations.h"

#include <algorithm>

#include "foundation/messages.h"
#include "model/executors/executors.h"
#include "model/stores/storearrays.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace generated::equations {

namespace {

// The placeholder a term without a coefficient is handed: one value nothing reads.
float yqext = 0.0f;

// The first subtotal column of the column letters.
TextListView firstColumnLetters()
{
    const TextListView all(zvinc5::shenv);
    return all.slice(1, std::min(zvinc5::MMNCOL, all.count()));
}

}  // namespace

EquationPass modelEquationPass(EquationExecutors& run, bool equations, bool keepZeros, bool zvotl3, int32_t LOGDET)
{
    FormulaTables t = modelFormulaTables(LOGDET);
    return EquationPass{run,
                        t,
                        equations,
                        keepZeros,
                        zvotl3,
                        zvinc1::smnd,
                        firstColumnLetters(),
                        zvinc1::ncp,
                        zvinc1::rowbf,
                        zvinc1::colbf,
                        zvinc5b::ent,
                        zvinc5b::icn,
                        zvinc5b::adr,
                        zvinc5b::lrw};
}

void ProgramEquations::yqcsm2(const SimpleFormTerm& term, const EquationPass& pass, Status& errmes)
{
    Dims7 extents{1, 1, 1, 1, 1, 1, 1};
    for (std::size_t d = 0; d < term.extents.size(); ++d) extents[d] = term.extents[d];
    VecView<float> coefficient = vecView(&yqext, 1);
    if (term.coefficient != 0) {
        stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(term.coefficient)];
        const int64_t needed = static_cast<int64_t>(extents[0]) * extents[1] * extents[2];
        if (!a.allocated() || a.size() < needed) {
            errmes = "E-Coefficient array smaller than the term's extents";
            return;
        }
        coefficient = vecView(a.data(), a.size());
    }
    ::yqcsm2("yq", pass.equations, run_.AXSUN, pass.tables.SSZ, run_.step, pass.smnd(term.V)[0], pass.tables.ECHO1,
             run_.timing, pass.rowbf(term.E), pass.colbf(term.V), run_.EWKUN, yqmnz::MINNZ, yqmnz::eqcoef, yqmnz::eqrow,
             yqmnz::eqcol, run_.TOTNZ, extents, coefficient, pass.keepZeros, !pass.zvotl3, zvinc5::cumcol,
             zvinc5::mstsol, run_.NMSTSL, zvinc5::MMNCOL, zvinc5::shenv, zvinc5::lhsmap, zvinc5::xshock,
             zvinc5::xshoc2, zvinc5::xshoc3, run_.STRHS, run_.shockEntries, zvinc5::MSUBTO, errmes);
}

void ProgramEquations::yqanz2(int32_t& n, int32_t row, VecView<float> ent, VecView<int32_t> icn, int32_t V,
                              int32_t E, int32_t& lhsCount, int32_t& shockCount, const EquationPass& pass,
                              Status& errmes)
{
    ::yqanz2(n, row, ent, icn, yqmnz::MINNZ, yqmnz::eqcoef, yqmnz::eqrow, yqmnz::eqcol, pass.rowbf(E), pass.colbf(V),
             run_.TOTNZ, lhsCount, pass.zvotl3, zvinc5::MMNCOL, zvinc5::xshock, zvinc5::xshoc2, zvinc5::xshoc3,
             zvinc5::lhsmap, zvinc5::shenv, zvinc5::cumcol, zvinc5::mstsol, run_.pass, run_.NMSTSL, shockCount,
             pass.keepZeros, run_.EWKUN, run_.STRHS, run_.shockEntries, run_.NMSTSL, zvinc5::MSUBTO, errmes);
}

void ProgramEquations::zkto1(TextView pattern, TextView text, int32_t number, Status& errmes)
{
    ::zkto1(pattern, text, number, errmes);
}

void ProgramEquations::nonzeroCount(bool split, int32_t lhsCount, int32_t shockCount, Status& errmes)
{
    if (split) {
        yqenz2(lhsCount, shockCount, errmes);
    } else {
        tbecnz(lhsCount, errmes);
    }
}

}  // namespace generated::equations
