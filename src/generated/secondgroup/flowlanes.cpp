// The flat flow arrays (flowlanes.h).
#include "generated/secondgroup/flowlanes.h"

namespace secondgroup {

using namespace generated;

// Each stride is the one before times an extent, so the members' declaration order matters:
// extents 2, 3, 4, 5 give s14 = 2, s1 = 6, s13 = 24, s5 = 120.
FlowRuns::FlowRuns(const FormulaTables& t, const Flows& f, SubsetMap<10, 15, 14> P10)
    : n4(t.size(4)), n14(t.size(14)), n1(t.size(1)), n13(t.size(13)), n15(t.size(15)), xs(static_cast<std::size_t>(n15)), lanes(xs.size()),
      s14(n4),
      s1(s14 * n14), s13(s1 * n1), s5(s13 * n13), bas(f.bas.data()), tax(f.tax.data()), mar(f.mar.data()),
      pval(f.pval.data()), rec(f.rec.data()), ca(f.ca.data()), cb(f.cb.data()), dom(f.dom.data()),
      imp(f.imp.data()), cr(f.cr.data()), cs(f.cs.data())
{
    // Pos counts from 1 and xs from 0, hence the + 1 going in and the - 1 coming out.
    for (std::size_t q = 0; q < xs.size(); ++q) xs[q] = P10(Pos<15>{static_cast<int32_t>(q) + 1}).v - 1;
}

}  // namespace secondgroup
