// The convergence check across subintervals: yqsmv keeps, after each pass, each retained
// component's largest and average movement per unit of simulation length in the
// subinterval; yqcrmv reports at the end of a subinterval the components marked 'b' by the
// accuracy summaries that moved more than 20 times as fast as their earlier average, and
// folds the subinterval into that average; yqwmve lists them at the end of the run.
#include <cmath>
#include <string>

#include "foundation/fault.h"
#include "foundation/messages.h"
#include "simulation/accuracy.h"
#include "simulation/simulationinternal.h"
#include "tables/memory.h"

namespace {

// Variable v and its component k of retained position i; false when beyond the list.
bool locate(const ListedVariables& list, int32_t i, int32_t& v, int32_t& k)
{
    int32_t before = 0;
    for (v = 1; v <= list.count; ++v) {
        if (before + list.components(v) >= i) {
            k = i - before;
            return true;
        }
        before += list.components(v);
    }
    return false;
}

bool componentText(const ListedVariables& list, int32_t i, TextView routine, std::string& text, Status& errmes)
{
    int32_t v = 0, k = 0;
    if (!locate(list, i, v, k)) {
        fault::fail(routine, "E-I,BVC problem", errmes, fault::internal);
        return false;
    }
    FText<128> name;
    int32_t length = 0;
    yqcvac(*list.model, *list.layout, "vb", v, 1, k, {}, ",", false, name, length, errmes);
    if (passedOn(routine, errmes)) return false;
    text = name.sub(1, length).str();
    return true;
}

}  // namespace

MovementArrays MovementArrays::fromSimulationArrays(Zvinc5SimulationRecord& simulation)
{
    MovementArrays mv;
    mv.mvmaxc = simulation.mvmaxc;
    mv.mvmeac = simulation.mvmeac;
    mv.mvmeap = simulation.mvmeap;
    mv.mvsint = simulation.mvsint;
    mv.mvxtpc = &simulation.mvxtpc;
    return mv;
}

void yqsmv(int32_t N, VecView<float> fulsol, MovementArrays& mv, double length, int32_t steps, int32_t pass,
           int32_t KMSTSL, int32_t KSINT)
{
    const bool firstPass = pass == 1 && KMSTSL == 1;
    const float l = static_cast<float>(length / steps);
    const float w = static_cast<float>((static_cast<double>(pass - 1) / steps + (KMSTSL - 1)) * length);
    for (int32_t i = 1; i <= N; ++i) {
        if (firstPass && KSINT == 1) mv.mvsint(i) = 0;
        const float m = std::abs(fulsol(i) * (1.0f / l));
        if (firstPass) {
            mv.mvmaxc(i) = m;
            mv.mvmeac(i) = m;
            (*mv.mvxtpc)(i) = " ";
            continue;
        }
        if (std::isgreater(m, mv.mvmaxc(i))) mv.mvmaxc(i) = m;  // quiet: a result may be undefined
        mv.mvmeac(i) = static_cast<float>((static_cast<double>(mv.mvmeac(i)) * w + static_cast<double>(m) * l) /
                                          (static_cast<double>(l) + w));
    }
}

void yqcrmv(bool automatic, bool verdict, bool stop, int32_t KSINT, double completed, double length,
            const ListedVariables& list, int32_t N, MovementArrays& mv, Status& errmes)
{
    if (KSINT == 1) {
        for (int32_t i = 1; i <= N; ++i) mv.mvmeap(i) = mv.mvmeac(i);
    } else {
        if (automatic && !verdict && !stop) return;  // the subinterval is redone; nothing is folded in
        for (int32_t i = 1; i <= N; ++i) {
            const float c = mv.mvmaxc(i), p = mv.mvmeap(i);
            if ((*mv.mvxtpc)(i)[0] == 'b' && std::isgreater(c, 20.0f * p)) {
                std::string text;
                if (!componentText(list, i, "YQCRMV", text, errmes)) return;
                zkto1(" \\%\\%Convergence problem with %t.", TextView(text), 0, errmes);
                if (!errmes.failed()) {
                    zktog("t", 0, "  [This subinterval moved by %r. Previous average is %r.]", "\\x", "\\x", " ", " ",
                          " ", 0, 0, c, p, errmes);
                }
                if (passedOn("YQCRMV", errmes)) return;
                mv.mvsint(i) = KSINT;
            }
            mv.mvmeap(i) = static_cast<float>((p * completed + mv.mvmeac(i) * length) / (length + completed));
        }
    }
    if (automatic && stop) fault::fail("YQCRMV", "E-Insufficient accuracy", errmes, fault::plain);
}

void yqwmve(const ListedVariables& list, int32_t N, VecView<int32_t> mvsint, Status& errmes)
{
    bool listed = false;
    for (int32_t i = 1; i <= N; ++i) {
        if (mvsint(i) < 1) continue;
        std::string text;
        if (!componentText(list, i, "YQWMVE", text, errmes)) return;
        if (!listed) {
            zkto2("\\%\\%WARNING. One or more convergence problems have %s;",
                  "\\n search for '\\%\\%Convergence problem' in your log %s.", "been reported", "file to see them", 0, 0,
                  errmes);
            if (passedOn("YQWMVE", errmes)) return;
            listed = true;
        }
        zkto2(" \\%\\% %t in subinterval number %i.", "\\x", TextView(text), " ", mvsint(i), 0, errmes);
        if (passedOn("YQWMVE", errmes)) return;
    }
    if (listed) errmes = "W-Convergence problems";
}
