// The product updates of the basic and margin flows whose second factor is a few variable
// values: BAS3 to BAS6 and MAR4 to MAR6. Each change is (F1 / 100 + F2 / 100) x X, the
// factors summed before their division, rounded once when stored.
#include "generated/updates/family.h"

namespace generated::updates {

namespace {

// BAS3, BAS5, BAS6 over (c, s, r): (p0a(c, s) / 100 + v(c, s, r) / 100) x X, with the
// arrays X; v and p0a in ascending variable number (v first for BAS3, p0a first else).
void sourcedFlow(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, int32_t p0aAt, int32_t vAt,
                 Status& errmes)
{
    runUpdate<4, 14, 13>(step, args, f, errmes, [&](Binder& b, const Coef<4, 14, 13>& X, const Coef<4, 14, 13>& U) {
        const Coef<4, 14> p0a = b.coef<4, 14>(p0aAt);
        const Coef<4, 14, 13> v = b.coef<4, 14, 13>(vAt);
        if (!b.ok()) return;
        forElements<4, 14, 13>(step.tables, [&](Pos<4> c, Pos<14> s, Pos<13> r) {
            U(c, s, r) = F((pct(D(p0a(c, s))) + pct(D(v(c, s, r)))) * D(X(c, s, r)));
        });
    });
}

// MAR5 and MAR6 over (c, s, r, m): (p0a(M3(m), at) / 100 + ((v(c, s, r) + own(s, r, m)) +
// amarg_i(s, r, m)) / 100) x X; `atSource` takes p0a at the source s, else at R(r).
void sourcedMargin(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, bool atSource,
                   Status& errmes)
{
    runUpdate<4, 14, 13, 5>(step, args, f, errmes,
                            [&](Binder& b, const Coef<4, 14, 13, 5>& X, const Coef<4, 14, 13, 5>& U) {
                                const Coef<4, 14> p0a = b.coef<4, 14>(2);
                                const Coef<14, 13, 5> own = b.coef<14, 13, 5>(3), amarg = b.coef<14, 13, 5>(4);
                                const Coef<4, 14, 13> v = b.coef<4, 14, 13>(5);
                                const Map3 m3 = b.map<3, 5, 4>();
                                const Map14 m14 = b.map<14, 13, 15>();
                                const Map10 m10 = b.map<10, 15, 14>();
                                if (!b.ok()) return;
                                forElements<4, 14, 13, 5>(step.tables, [&](Pos<4> c, Pos<14> s, Pos<13> r, Pos<5> m) {
                                    const Pos<14> at = atSource ? s : m10(m14(r));
                                    U(c, s, r, m) = F((pct(D(p0a(m3(m), at))) +
                                                       pct((D(v(c, s, r)) + D(own(s, r, m))) + D(amarg(s, r, m)))) *
                                                      D(X(c, s, r, m)));
                                });
                            });
}

}  // namespace

void s01361(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    sourcedFlow(step, args, {"S01361", "BAS3", 3, 4, 1}, 3, 2, errmes);
}

void s01362(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    runUpdate<4, 15>(step, args, {"S01362", "BAS4", 4, 4, 1}, errmes,
                     [&](Binder& b, const Coef<4, 15>& X, const Coef<4, 15>& U) {
                         const Coef<4, 14> p0a = b.coef<4, 14>(2);
                         const Coef<4, 15> x4r = b.coef<4, 15>(3);
                         const Map10 m10 = b.map<10, 15, 14>();
                         if (!b.ok()) return;
                         forElements<4, 15>(step.tables, [&](Pos<4> c, Pos<15> r) {
                             U(c, r) = F((pct(D(p0a(c, m10(r)))) + pct(D(x4r(c, r)))) * D(X(c, r)));
                         });
                     });
}

void s01363(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    sourcedFlow(step, args, {"S01363", "BAS5", 5, 4, 1}, 2, 3, errmes);
}

void s01364(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    sourcedFlow(step, args, {"S01364", "BAS6", 6, 4, 1}, 2, 3, errmes);
}

void s01368(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    runUpdate<4, 15, 5>(step, args, {"S01368", "MAR4", 10, 5, 1}, errmes,
                        [&](Binder& b, const Coef<4, 15, 5>& X, const Coef<4, 15, 5>& U) {
                            const Coef<4, 14> p0a = b.coef<4, 14>(2);
                            const Coef<15, 5> a4marg = b.coef<15, 5>(3);
                            const Coef<4, 15> x4r = b.coef<4, 15>(4);
                            const Map3 m3 = b.map<3, 5, 4>();
                            const Map10 m10 = b.map<10, 15, 14>();
                            if (!b.ok()) return;
                            forElements<4, 15, 5>(step.tables, [&](Pos<4> c, Pos<15> r, Pos<5> m) {
                                U(c, r, m) = F((pct(D(p0a(m3(m), m10(r)))) + pct(D(x4r(c, r)) + D(a4marg(r, m)))) *
                                               D(X(c, r, m)));
                            });
                        });
}

void s01369(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    sourcedMargin(step, args, {"S01369", "MAR5", 11, 6, 1}, false, errmes);
}

void s01370(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    sourcedMargin(step, args, {"S01370", "MAR6", 12, 6, 1}, true, errmes);
}

}  // namespace generated::updates
