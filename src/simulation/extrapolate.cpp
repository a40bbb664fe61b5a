// Richardson extrapolation of the multi-step solutions: yqrex1 takes one value from its
// two or three multi-step results to an infinite number of steps (h = 1/f, f = N for
// Euler and N squared otherwise), yqtds judges three results and gives the accuracy code
// and the figures to which the pairwise extrapolations agree, and yqnfa counts the
// leading figures on which two values agree. Reads the method word, the required and
// machine figures of the run's extrapolation settings (`yqexst`) and debug switches 194 to
// 196. A result may be undefined (NaN): its comparisons are quiet ones, which raise no
// invalid-operation flag for the run's next arithmetic check to report against an
// innocent operation.
#include <algorithm>
#include <cmath>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "model/executors/runrecords.h"
#include "simulation/multistep.h"
#include "simulation/simulationinternal.h"

namespace {

struct StepFactors {
    double f1, f2, f3;
};

StepFactors stepFactors(const int32_t (&steps)[3], TextView method)
{
    StepFactors f{static_cast<double>(steps[0]), static_cast<double>(steps[1]), static_cast<double>(steps[2])};
    if (!isMethod(method, "euler")) {
        f.f1 *= f.f1;
        f.f2 *= f.f2;
        f.f3 *= f.f3;
    }
    return f;
}

// The straight line through (1/fa, sa) and (1/fb, sb) taken to h = 0, in 4 bytes.
float pairwise(double fa, double fb, double sa, double sb)
{
    const double d = fb - fa;
    return static_cast<float>((fb / d) * sb - (fa / d) * sa);
}

int32_t figuresAgreed(float a, float b, int32_t R, Status& errmes)
{
    int32_t figures = 0;
    yqnfa(a, b, R, figures, errmes);
    return figures;
}

// The least agreement of the three pairwise extrapolations.
int32_t leastAgreement(float e12, float e23, float e13, int32_t R, Status& errmes)
{
    const int32_t a = figuresAgreed(e12, e23, R, errmes);
    if (errmes.failed()) return 0;
    const int32_t b = figuresAgreed(e23, e13, R, errmes);
    if (errmes.failed()) return 0;
    const int32_t c = figuresAgreed(e13, e12, R, errmes);
    return std::min({a, b, c});
}

bool allAtMost(double bound, double s1, double s2, double s3)
{
    return std::islessequal(std::abs(s1), bound) && std::islessequal(std::abs(s2), bound) &&
           std::islessequal(std::abs(s3), bound);
}

// d2 lies between lo·d1 and hi·d1 (ordered by the sign of d1).
bool withinBand(double d1, double d2, double lo, double hi)
{
    if (std::isgreater(d1, 0.0)) return std::islessequal(lo * d1, d2) && std::islessequal(d2, hi * d1);
    if (std::isless(d1, 0.0)) return std::islessequal(hi * d1, d2) && std::islessequal(d2, lo * d1);
    return false;
}

// The ratio test: code 7, 8, or 0 when neither band holds.
int32_t ratioCode(const StepFactors& f, double d1, double d2)
{
    const double d21 = f.f2 - f.f1, d32 = f.f3 - f.f2;
    const double Q = static_cast<float>(f.f1 * d32 / (f.f3 * d21));
    const double third = 1.0f / 3.0f;
    const double fifth = 0.2f;
    if (withinBand(d1, d2, (Q + Q) * third, (4 * Q) * third)) return 7;
    if (withinBand(d1, d2, (Q + Q) * fifth, (8 * Q) * fifth)) return 8;
    return 0;
}

void overflowWarning(Status& errmes)
{
    if (!(errmes.sub(1, 24) == TextView("W-Implied floating point"))) {
        int32_t one = 1;
        zkwrn("in", one);
        zkto1("\\n \\%\\%Warning. %t", "Implied floating point overflow detected while extrapolating.", 0, errmes);
        if (failed("YQNFA", errmes)) return;
    }
    errmes = "W-Implied floating point overflow detected in routineYQNFA";
}

}  // namespace

void yqrex1(const YqdebgRecord& yqdebg, const ExtrapolationSettings& yqexst, int32_t count, const int32_t (&steps)[3],
            double s1, double s2, double s3, double& result, Status& errmes)
{
    const StepFactors f = stepFactors(steps, yqexst.method);
    if (count == 2) {
        const double d = f.f2 - f.f1;
        result = (f.f2 / d) * s2 - (f.f1 / d) * s1;
        return;
    }
    if (count != 3) return;
    const double c1 = f.f1 * f.f1 / ((f.f2 - f.f1) * (f.f3 - f.f1));
    const double c2 = f.f2 * f.f2 / ((f.f2 - f.f1) * (f.f3 - f.f2));
    const double c3 = f.f3 * f.f3 / ((f.f3 - f.f1) * (f.f3 - f.f2));
    result = (c3 * s3 + c1 * s1) - c2 * s2;
    int32_t code = -1, agreement = 0, levelAgreement = 0;
    yqtds(3, steps, static_cast<float>(s1), static_cast<float>(s2), static_cast<float>(s3), yqexst.method,
          yqexst.machineFigures, yqexst.RQF, code, agreement, ' ', levelAgreement, errmes);
    if (passedOn("YQREX1", errmes)) return;
    if (yqdebg(debugopt::kNoExtrapolationReplacement) != 0) return;
    switch (code) {
    case 9: case 10: case 14: case 15:
        result = ((s2 + s1) + s3) * (1.0 / 3.0);
        break;
    case 12: case 13: case 17: case 18:
        if (yqdebg(debugopt::kKeepDivergingExtrapolation) == 0) result = s3;
        break;
    case 11: case 16:
        if (yqdebg(debugopt::kKeepPoorExtrapolation) == 0) result = s3;
        break;
    default:
        break;
    }
}

void yqtds(int32_t count, const int32_t (&steps)[3], float s1, float s2, float s3, TextView method, int32_t R,
           int32_t RQF, int32_t& code, int32_t& agreement, char changeType, int32_t& levelAgreement,
           Status& errmes)
{
    code = -1;
    if (count != 3) return fault::fail("YQTDS", "E-Not implemented", errmes, fault::internal);
    const StepFactors f = stepFactors(steps, method);
    const double S1 = s1, S2 = s2, S3 = s3;
    float e12 = pairwise(f.f1, f.f2, S1, S2);
    float e23 = pairwise(f.f2, f.f3, S2, S3);
    float e13 = pairwise(f.f1, f.f3, S1, S3);
    const int32_t m = leastAgreement(e12, e23, e13, R, errmes);
    if (passedOn("YQTDS", errmes)) return;
    agreement = m;
    levelAgreement = m;
    if (changeType == 'p') {
        const auto asLevel = [](float e) { return static_cast<float>(0.5 * e + 50.0); };
        levelAgreement = leastAgreement(asLevel(e12), asLevel(e23), asLevel(e13), R, errmes);
        if (passedOn("YQTDS", errmes)) return;
    }
    const double d1 = S2 - S1, d2 = S3 - S2;
    if (m >= R) {
        code = 3;
    } else if (RQF > 0 && m >= RQF) {
        code = 4;
    } else if (allAtMost(std::pow(10.0, -2 - R), S1, S2, S3) || allAtMost(std::pow(10.0, 1 - R), S1, S2, S3)) {
        code = allAtMost(std::pow(10.0, -2 - R), S1, S2, S3) ? 5 : 6;
        agreement = -1;
        levelAgreement = R;
    } else if ((code = ratioCode(f, d1, d2)) == 0) {
        const bool oneSign = (std::isgreaterequal(d1, 0.0) && std::isgreaterequal(d2, 0.0)) ||
                             (std::islessequal(d1, 0.0) && std::islessequal(d2, 0.0));
        const int32_t figA = figuresAgreed(s2, s3, R, errmes);
        const int32_t figB = errmes.failed() ? 0 : figuresAgreed(s1, s2, R, errmes);
        if (passedOn("YQTDS", errmes)) return;
        agreement = figA;
        const double a1 = std::abs(d1), a2 = std::abs(d2);
        if (figA >= R - 1 && figB >= R - 1) {
            code = 9;
        } else if (allAtMost(0.0001f, S1, S2, S3)) {
            code = 10;
            levelAgreement = std::max(levelAgreement, 5);
        } else if (std::isless(a2, a1)) {
            code = 11;
        } else if (std::islessequal(a2, 2 * a1)) {
            code = 12;
        } else {
            code = 13;
        }
        if (!oneSign) code += 5;
    }
    if ((code == 7 || code == 8) && m == 0) code = 11;
}

void yqnfa(float a, float b, int32_t R, int32_t& figures, Status& errmes)
{
    figures = R;
    if (a == b) return;
    // Values that are not numbers agree on no figure.
    figures = 0;
    if (std::isunordered(a, b)) return;
    const double A = a, Bv = b;
    const double B = Bv != 0 ? std::abs(Bv) : std::abs(A);
    const double D = std::abs(Bv - A);
    if (D > B) return;
    figures = R;
    if (D / B <= 0.5 * std::pow(10.0, -R)) return;
    int32_t e = 0;
    if (B >= 10) {
        double copy = B;
        const double tenth = 0.1f;
        while (copy >= 10 && e > -1000) {
            copy *= tenth;
            --e;
        }
        if (copy >= 10) {
            figures = 0;
            return overflowWarning(errmes);
        }
    } else if (!(B >= 1)) {
        double copy = B;
        while (!(copy >= 1) && e < 1000) {
            copy *= 10;
            ++e;
        }
        if (!(copy >= 1)) {
            figures = R;
            if (Bv == 0) return;
            double other = std::abs(A);
            for (int k = 0; k < 1000; ++k) {
                other *= 10;
                if (other >= 1) {
                    figures = 0;
                    return;
                }
            }
            return;
        }
    }
    const double Ds = D * std::pow(10.0, e);
    for (int32_t k = R; k >= 0; --k) {
        if (Ds < 5 * std::pow(10.0, -k)) {
            figures = k;
            return;
        }
    }
    figures = 0;
}
