// The bracketed terms U and V of BaseTerms for many result elements side by side (lanes,
// shared/lanes.h): at one (c, r), lane l weighs w(l) at its position x(l) of set 14. The
// products of U and V that do not change along their sums over y are formed once per
// lane, left to right as U and V form them, so that every lane's term, and each step of
// its sum, has the value BaseTerms gives it; the sums over y go a block of lanes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generated/groupend/baseterms.h"
#include "generated/shared/lanes.h"

namespace groupend {

class TermLanes {
public:
    explicit TermLanes(std::size_t count) : lanes_(count)
    {
        for (auto* lead : {&uDom_, &uImp_, &vDom33_, &vDom37_}) lead->resize(lanes_.size());
    }
    // The place of lane l when the lanes are the elements of set 15: M10(l + 1).
    static auto mappedPlaces(const BaseTerms& k)
    {
        return [&k](std::size_t l) { return k.m10(generated::Pos<15>{static_cast<int32_t>(l) + 1}); };
    }
    // The lanes, padded: the length of every accumulator handed to a sum.
    std::size_t size() const { return lanes_.size(); }

    // The lanes at (c, r): lane l weighs w(l) at x(l).
    template <class Weight, class Place>
    void place(generated::Pos<4> c, generated::Pos<13> r, Weight w, Place x)
    {
        c_ = c;
        r_ = r;
        weights_.resize(lanes_.count());
        places_.resize(lanes_.count());
        for (std::size_t l = 0; l < lanes_.count(); ++l) {
            weights_[l] = w(l);
            places_[l] = x(l);
        }
    }

    // BaseTerms::sumU of every lane into acc: over set 14, acc - U(y) C00386(c,y,r) last(y).
    template <class Last>
    void sumU(const generated::FormulaTables& t, const BaseTerms& k, Last last, std::vector<float>& acc)
    {
        clear(acc);
        if (t.size(14) > 0) formU(k);
        generated::forEach<14>(t, [&](generated::Pos<14> y) {
            subtractU(acc.data(), k.PVAL3A(c_, y, r_), k.C00386(c_, y, r_), last(y));
        });
    }
    // BaseTerms::sumV of every lane into acc: over set 15 (y = M10(q)), acc - V(y) C00386(c,y,r) last(y).
    template <class Last>
    void sumV(const generated::FormulaTables& t, const BaseTerms& k, Last last, std::vector<float>& acc)
    {
        clear(acc);
        if (t.size(15) > 0) formV(k);
        generated::forEach<15>(t, [&](generated::Pos<15> q) {
            const generated::Pos<14> y = k.m10(q);
            subtractV(acc.data(), k.PVAL3A(c_, y, r_), k.C00386(c_, y, r_), last(y));
        });
    }
    // Over set 15 (y = M10(q)), last(y) x -(V(y) C00386(c,y,r)) + acc: the sum B of C00422.
    template <class Last>
    void sumNegatedV(const generated::FormulaTables& t, const BaseTerms& k, Last last, std::vector<float>& acc)
    {
        clear(acc);
        if (t.size(15) > 0) formV(k);
        generated::forEach<15>(t, [&](generated::Pos<15> q) {
            const generated::Pos<14> y = k.m10(q);
            addLastTimesNegatedV(acc.data(), k.PVAL3A(c_, y, r_), k.C00386(c_, y, r_), last(y));
        });
    }

    // The leading products of U, w IS_DOM(x) C00033 C00315 and w IS_IMP(x) C00033 C00315, and
    // those of V, w IS_DOM(x) C00033 C00316 and w IS_DOM(x) C00037 C00316, at the lanes'
    // places: formed only where a sum takes them, as U and V form them only for a term.
    void formU(const BaseTerms& k)
    {
        for (std::size_t l = 0; l < lanes_.count(); ++l) {
            uDom_[l] = weights_[l] * k.IS_DOM(places_[l]) * k.C00033(c_) * k.C00315(c_, r_);
            uImp_[l] = weights_[l] * k.IS_IMP(places_[l]) * k.C00033(c_) * k.C00315(c_, r_);
        }
        lanes_.repeatLast(uDom_);
        lanes_.repeatLast(uImp_);
    }
    void formV(const BaseTerms& k)
    {
        for (std::size_t l = 0; l < lanes_.count(); ++l) {
            vDom33_[l] = weights_[l] * k.IS_DOM(places_[l]) * k.C00033(c_) * k.C00316(c_, r_);
            vDom37_[l] = weights_[l] * k.IS_DOM(places_[l]) * k.C00037(c_) * k.C00316(c_, r_);
        }
        lanes_.repeatLast(vDom33_);
        lanes_.repeatLast(vDom37_);
    }
    // The steps of the sums at one y for every lane, pv = PVAL3A(c,y,r), rc = C00386(c,y,r):
    // acc - U rc last, U = uDom pv + uImp pv
    void subtractU(float* acc, double pv, double rc, double last) const
    {
        const double *dom = uDom_.data(), *imp = uImp_.data();
        for (std::size_t b = 0; b < lanes_.size(); b += generated::kLaneBlock) {
            for (std::size_t l = b; l < b + generated::kLaneBlock; ++l) {
                acc[l] = held(dbl(acc[l]) - (dom[l] * pv + imp[l] * pv) * rc * last);
            }
        }
    }
    // acc - V rc last, V = -(vDom33 pv) + vDom37 pv
    void subtractV(float* acc, double pv, double rc, double last) const
    {
        const double *d33 = vDom33_.data(), *d37 = vDom37_.data();
        for (std::size_t b = 0; b < lanes_.size(); b += generated::kLaneBlock) {
            for (std::size_t l = b; l < b + generated::kLaneBlock; ++l) {
                acc[l] = held(dbl(acc[l]) - (-(d33[l] * pv) + d37[l] * pv) * rc * last);
            }
        }
    }
    // last x -(V rc) + acc
    void addLastTimesNegatedV(float* acc, double pv, double rc, double last) const
    {
        const double *d33 = vDom33_.data(), *d37 = vDom37_.data();
        for (std::size_t b = 0; b < lanes_.size(); b += generated::kLaneBlock) {
            for (std::size_t l = b; l < b + generated::kLaneBlock; ++l) {
                acc[l] = held(last * -((-(d33[l] * pv) + d37[l] * pv) * rc) + dbl(acc[l]));
            }
        }
    }
    // last x -((vDom37 pv + -(vDom33 pv)) rc) + acc: V with its two terms the other way round
    void addLastTimesNegatedSwappedV(float* acc, double pv, double rc, double last) const
    {
        const double *d33 = vDom33_.data(), *d37 = vDom37_.data();
        for (std::size_t b = 0; b < lanes_.size(); b += generated::kLaneBlock) {
            for (std::size_t l = b; l < b + generated::kLaneBlock; ++l) {
                acc[l] = held(last * -((d37[l] * pv + -(d33[l] * pv)) * rc) + dbl(acc[l]));
            }
        }
    }
    // last x T1 + acc, T1 = -(U rc) held in single precision
    void addLastTimesHeldNegatedU(float* acc, double pv, double rc, double last) const
    {
        const double *dom = uDom_.data(), *imp = uImp_.data();
        for (std::size_t b = 0; b < lanes_.size(); b += generated::kLaneBlock) {
            for (std::size_t l = b; l < b + generated::kLaneBlock; ++l) {
                const float T1 = held(-((dom[l] * pv + imp[l] * pv) * rc));
                acc[l] = held(last * T1 + dbl(acc[l]));
            }
        }
    }
    // rc x T2 x last + acc, T2 = -V held in single precision
    void addHeldNegatedV(float* acc, double pv, double rc, double last) const
    {
        const double *d33 = vDom33_.data(), *d37 = vDom37_.data();
        for (std::size_t b = 0; b < lanes_.size(); b += generated::kLaneBlock) {
            for (std::size_t l = b; l < b + generated::kLaneBlock; ++l) {
                const float T2 = held(-(-(d33[l] * pv) + d37[l] * pv));
                acc[l] = held(rc * T2 * last + dbl(acc[l]));
            }
        }
    }

private:
    void clear(std::vector<float>& acc) const { acc.assign(lanes_.size(), 0.0f); }

    generated::Lanes lanes_;
    generated::Pos<4> c_{1};
    generated::Pos<13> r_{1};
    std::vector<double> weights_;
    std::vector<generated::Pos<14>> places_;
    std::vector<double> uDom_, uImp_, vDom33_, vDom37_;
};

}  // namespace groupend
