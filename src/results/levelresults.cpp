// Levels values of the condensed and backsolved variables: the pre-simulation values from
// the model's levels information (yqorlv) and the post-simulation values from them and the
// cumulative results (yqfnlv). The variable tables come as arguments (ncp, vcstat, vclev,
// vclevc, bvctp of zvinc1); the results go to `levres` (laid out like the cumulative
// solution, 1.0E10 marking a variable without levels value) and to packed lists holding
// the levels variables only (prelev/pstlev or prelvi/pstlvi of zvinc5).
#include "foundation/arith.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/utilities.h"
#include "results/results.h"

namespace {

constexpr TextView kOrlv = "YQORLV";
constexpr TextView kFnlv = "YQFNLV";

bool inSolution(TextView status) { return status[0] == 'c' || status[0] == 'b'; }

}  // namespace

void yqorlv(char action, int32_t p, bool levelsOnly, const LevelsTables& t, int32_t ncum, VecView<float> levres,
            VecView<float> pre, LevelsMemory values, float marker, Status& errmes)
{
    const VecView<int32_t> starts = values.starts;
    const VecView<float> memory = values.memory;
    if (action != 'a' && action != '1') {
        FText<70> text;
        text = std::string("E-Unexpected ACTION:") + action;
        return fault::fail(kOrlv, text, errmes, fault::internal);
    }
    if (!levelsOnly && levres.size() < ncum) return fault::fail(kOrlv, "E-DLEVRES problem", errmes, fault::internal);
    int64_t s = 0, l = 0;
    for (int32_t i = 1; i <= t.nvar; ++i) {
        if (!inSolution(t.vcstat(i))) continue;
        const int32_t n = t.ncp(i), v = t.vclev(i);
        if (action == '1' && i > p) return;
        if (action == '1' && i < p) {
            if (!levelsOnly) s += n;
            if (v != 0) l += n;
            continue;
        }
        float constant = 0.0f;
        if (v < 0) {
            bool good = false;
            zkchtr(t.vclevc(i), good, constant, errmes);
            if (failed(kOrlv, errmes)) return;
            if (!good) return fault::fail(kOrlv, "E-VCLEVC conversion error", errmes, fault::internal);
        }
        const int64_t start = v > 0 ? (action == 'a' ? starts(v) : 1) : 0;
        for (int32_t k = 1; k <= n; ++k) {
            if (v == 0) {
                if (!levelsOnly) levres(s + k) = marker;
                continue;
            }
            const float value = v < 0 ? constant : memory(start - 1 + k);
            pre(l + k) = value;
            if (!levelsOnly) levres(s + k) = value;
        }
        if (!levelsOnly) s += n;
        if (v != 0) l += n;
    }
}

void yqfnlv(bool levelsOnly, TextView which, const LevelsTables& t, TextListView bvctp, VecView<float> endsol,
            VecView<float> pre, VecView<float> post, Status& errmes)
{
    if (!sameText(which, "post") && !sameText(which, "change"))
        return fault::fail(kFnlv, "E-Unexpected WHICH", errmes, fault::internal);
    if (!sameText(which, "post") || !levelsOnly) return fault::fail(kFnlv, "E-Unexpected call to YQFNLV", errmes, fault::internal);
    zkaprw("before working out final levels values in routine YQFNLV", " ", errmes);
    if (failed(kFnlv, errmes)) return;
    int64_t s = 0, l = 0;
    int32_t j = 0;
    for (int32_t i = 1; i <= t.nvar; ++i) {
        if (!inSolution(t.vcstat(i))) continue;
        ++j;
        const int32_t n = t.ncp(i);
        if (t.vclev(i) != 0) {
            const char type = bvctp(j)[0];
            if (type != 'p' && type != 'c') return fault::fail(kFnlv, "E-Unexpected TYPE,VCLEV", errmes, fault::internal);
            for (int32_t k = 1; k <= n; ++k) {
                const double x = endsol(s + k), a = pre(l + k);
                // The factor is formed wider than single; the result is rounded once.
                post(l + k) = static_cast<float>(type == 'p' ? (1.0 + 0.01 * x) * a : x + a);
            }
            l += n;
        }
        s += n;
    }
    zkaprw("while working out final levels values in routine YQFNLV", " ", errmes);
    failed(kFnlv, errmes);
}
