// The driver of E_natxim to E_natrealw and its twenty submatrix procedures,
// with recording executors, checked against a second evaluation written from
// the equations' definitions.
#include <cmath>
#include <cstring>

#include "generated/eqprices_fixture.h"

namespace m00022_test {

namespace {

using eqprices::PriceModel;
using Entries = std::vector<std::pair<float, int32_t>>;

// The driver's terms as the model lists them, typed apart from the driver.
const char *const kM00022 =
    "EE_natxim G149:142 S188:142:0:1 "
    "EE_ximp0 G65:143 S195:143:0:1 "
    "EE_natximP0 G65:144 S194:144:0:1 "
    "EE_psflo G65:145 G151:145 "
    "EE_psexp G151:146 G152:146 "
    "EE_psimp G151:147 G153:147 "
    "EE_psfloj G65:148 G203:148 "
    "EE_psexpj G203:149 G204:149 "
    "EE_psimpj G203:150 G205:150 "
    "EE_pwsq S196:151:111:7 S203:151:108:7 "
    "EE_pw S196:152:111:7 S197:152:112:1 "
    "EE_wp_eff G196:153 G197:153 S198:153:0:1 "
    "EE_exp_eff S196:154:113:7 G199:154 S204:154:113:7 "
    "EE_imp_eff S196:155:114:7 S200:155:0:1 S205:155:114:7 "
    "EE_tot_st S198:156:0:1 S199:156:0:1 S200:156:0:1 S201:156:0:1 "
    "EE_nattot S185:157:0:1 S188:157:0:1 S202:157:0:1 "
    "EE_pwagei S193:159:0:1 S206:159:0:1 S208:159:0:1 S209:159:0:1 "
    "S210:159:0:1 "
    "EE_pwage S206:160:54:7 S211:160:58:33 "
    "EE_pwage_p S15:161:54:7 S212:161:58:33 "
    "EE_natrealw G208:162 G209:162 S210:162:54:7 S213:162:59:1 ";

double d(float x) { return static_cast<double>(x); }
float f(double x) { return static_cast<float>(x); }
// Rounds to float after every addition, so the result depends on the order of the elements and a
// sum taken in double could differ in the last bit. An empty list gives 0.0f.
float sum(const std::vector<float> &xs) {
  float s = 0.0f;
  for (float x : xs)
    s = f(d(s) + d(x));
  return s;
}

// The row buffer as the equations define it: block 1 appends, a later block
// adds into the entry of its column when the row holds one and appends
// otherwise.
class Row {
public:
  Row(bool keep, std::function<bool(int32_t)> exogenous)
      : keep_(keep), exogenous_(std::move(exogenous)) {}
  // Zero values and rejected columns are dropped before any merge is tried. A merge that cancels
  // to 0.0f keeps its entry, because the sum is not tested again.
  void put(float x, int32_t column, bool merge = false) {
    if ((x == 0.0f && !keep_) || exogenous_(column))
      return;
    // When block 1 dropped its zero at this column the search finds nothing, and the value is
    // appended below like a new entry.
    if (merge)
      for (auto &e : entries)
        if (e.second == column) {
          e.first = f(d(e.first) + d(x));
          return;
        }
    entries.emplace_back(x, column);
  }
  Entries entries;

private:
  bool keep_;
  std::function<bool(int32_t)> exogenous_;
};

// Keeps the coefficients in coef and computes every expected row from there. SetUp fills coef but
// does not store it, so a test must go through runDriver() or call store() itself before it calls
// the driver.
class M00022 : public PriceModel {
protected:
  void SetUp() override {
    PriceModel::SetUp();
    // Set before layOut() and fillCoefficients(), since both the columns and the coefficient
    // lengths depend on the set sizes.
    ssz(4) = 3;
    maps[10] = {3, 34, 1, 7, 12, 2};
    // Leads from set 15 to the region of set 13 that is the element's own: 1 goes to 2, 2 to 4,
    // and so on. Elements 4 and 5 share region 3, so the map cannot be inverted, and the reverse
    // direction uses map 14.
    maps[13] = {2, 4, 1, 3, 3, 2};
    placeMaps();
    for (auto [v, sets] :
         std::map<int32_t, std::vector<int32_t>>{{65, {4, 14}},
                                                 {149, {13}},
                                                 {151, {15, 13}},
                                                 {153, {13}},
                                                 {196, {4}},
                                                 {197, {}},
                                                 {199, {13}},
                                                 {203, {4, 15, 13}},
                                                 {204, {4, 15}},
                                                 {205, {4, 13}},
                                                 {208, {}},
                                                 {209, {13}}})
      varSets[v] = sets;
    layOut();
    fillCoefficients(5);
  }
  // The same seed with the same set sizes always gives the same values, as kSets is walked in key
  // order. A call therefore also undoes whatever a test planted, and after a change of ssz it
  // gives the vectors their new lengths.
  void fillCoefficients(uint32_t seed) {
    std::mt19937 gen(seed);
    // Both signs occur, so sums can partly cancel and a wrong sign in a term cannot go unnoticed.
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (const auto &[c, sets] : kSets) {
      std::size_t n = 1;
      for (int32_t s : sets)
        n *= static_cast<std::size_t>(ssz(s));
      coef[c].resize(n);
      for (float &x : coef[c])
        x = value(gen);
    }
  }
  void store() {
    for (const auto &[c, sets] : kSets)
      storeCoefficient(c, sets, coef[c]);
  }
  // The element of coefficient c at the 1-based indices `at` (first fastest).
  float C(int32_t c, std::vector<int32_t> at) const {
    // The offset for {2, 1} is (2 - 1) + (1 - 1) * ssz(sets[0]) = 1. An empty index list leaves it
    // at 0, the only element of a scalar.
    const std::vector<int32_t> &sets = kSets.at(c);
    std::size_t k = 0, stride = 1;
    for (std::size_t n = 0; n < at.size(); ++n) {
      k += static_cast<std::size_t>(at[n] - 1) * stride;
      stride *= static_cast<std::size_t>(ssz(sets[n]));
    }
    return coef.at(c)[k];
  }
  int32_t m(int32_t subset, int32_t e) {
    return maps[subset][static_cast<std::size_t>(e - 1)];
  }
  // One element per yqanz2 call for variable v in equation e, in call order; the row loops in
  // expected() have to follow that same order.
  std::vector<Entries> rows(int32_t v, int32_t e) const {
    std::vector<Entries> out;
    for (const eqfixture::Call &c : run.calls)
      if (c.kind == "yqanz2" && c.V == v && c.E == e)
        out.push_back(c.entries);
    return out;
  }
  Row row(int32_t v, bool keep, bool split) {
    return Row(keep, [=, this](int32_t column) {
      return split && exogenous(v, column);
    });
  }
  // Stores the current coefficients and clears the recording, so each run stands alone. The status
  // is returned unchecked because some cases expect the driver to fail.
  Status runDriver(bool keep = false, bool split = false) {
    store();
    run = eqfixture::RecordingEquations();
    Status s;
    generated::equations::m00022(pass(keep, split), s);
    return s;
  }

  // The purchase value -(SUM BAS2 + SUM BAS1 + BAS3 + BAS5) of i from source s
  // in region r.
  float purchase(int32_t i, int32_t s, int32_t r) const {
    // The two sums over set 1 are each accumulated in float, then joined with the other two values
    // in double and rounded once. With set 1 empty both sums are zero and only the coefficients 3
    // and 5 remain.
    std::vector<float> b1, b2;
    for (int32_t k = 1; k <= ssz(1); ++k) {
      b1.push_back(C(1, {i, s, k, r}));
      b2.push_back(C(2, {i, s, k, r}));
    }
    return f(
        -(d(sum(b2)) + d(sum(b1)) + d(C(3, {i, s, r})) + d(C(5, {i, s, r}))));
  }

  // The expected rows of every generated term, keyed by (variable, equation).
  std::map<std::pair<int32_t, int32_t>, std::vector<Entries>>
  expected(bool keep, bool split) {
    std::map<std::pair<int32_t, int32_t>, std::vector<Entries>> out;
    const int32_t n4 = ssz(4), n13 = ssz(13), n15 = ssz(15), n1 = ssz(1);
    // Added to every diagonal entry of the flow equations below, so it shifts each row sum by the
    // same amount.
    const float TINY = C(130, {});
    auto add = [&](int32_t v, int32_t e, Row &r) {
      out[{v, e}].push_back(r.entries);
    };
    // Minus one over x, rounded to float. A zero of either sign gives +1.0, so the entry becomes
    // the coefficient itself with its sign unchanged; NaN is not equal to zero and is divided by.
    const auto quotient = [](float x) {
      return x == 0.0f ? 1.0 : d(f(-1.0 / d(x)));
    };
    {
      Row r = row(149, keep, split);
      for (int32_t j = 1; j <= n13; ++j)
        r.put(f(d(C(85, {j})) * quotient(C(86, {}))), j);
      add(149, 142, r);
    }
    // One row per region. The two parts of the divisor are added and rounded to float before the
    // zero test, so parts that cancel count as a zero divisor. The columns belong to element 34 of
    // set 14: with three elements in set 4 they are 100 to 102.
    for (int32_t j = 1; j <= n13; ++j) {
      Row r = row(65, keep, split);
      for (int32_t i = 1; i <= n4; ++i)
        r.put(f(d(C(23, {i, j})) * quotient(f(d(C(85, {j})) + d(C(93, {j}))))),
              33 * n4 + i);
      add(65, 143, r);
    }
    {
      // The national counterpart is a single row over the same columns, with scalar divisor parts.
      Row r = row(65, keep, split);
      for (int32_t i = 1; i <= n4; ++i)
        r.put(f(d(C(83, {i})) * quotient(f(d(C(86, {})) + d(C(100, {}))))),
              33 * n4 + i);
      add(65, 144, r);
    }
    // Column of flow (j, r), j fastest: flo(2, 3) is 2 * n15 + 2.
    const auto flo = [&](int32_t j, int32_t r) { return (r - 1) * n15 + j; };
    // Column of flow (i, j, r), i fastest: with n4 = 3, floj(1, 2, 1) is (0 + 2 - 1) * 3 + 1 = 4.
    const auto floj = [&](int32_t i, int32_t j, int32_t r) {
      return ((r - 1) * n15 + j - 1) * n4 + i;
    };
    // r is the outer loop and j the inner one, giving one row per pair in equation 145. In
    // equation 148 each pair gives n4 rows with one entry each, i fastest.
    for (int32_t r = 1; r <= n13; ++r)
      for (int32_t j = 1; j <= n15; ++j) {
        Row a = row(65, keep, split), b = row(151, keep, split);
        for (int32_t i = 1; i <= n4; ++i)
          a.put(purchase(i, m(10, j), r), (m(10, j) - 1) * n4 + i);
        b.put(f(d(C(105, {j, r})) + d(TINY)), flo(j, r));
        add(65, 145, a);
        add(151, 145, b);
        for (int32_t i = 1; i <= n4; ++i) {
          Row p = row(65, keep, split), q = row(203, keep, split);
          // Same value and column as entry i of row a above; only the spread over rows differs.
          p.put(purchase(i, m(10, j), r), (m(10, j) - 1) * n4 + i);
          q.put(f(d(C(108, {i, j, r})) + d(TINY)), floj(i, j, r));
          out[{65, 148}].push_back(p.entries);
          out[{203, 148}].push_back(q.entries);
        }
      }
    for (int32_t j = 1; j <= n15; ++j) {
      Row a = row(151, keep, split), b = row(152, keep, split);
      for (int32_t r = 1; r <= n13; ++r)
        a.put(-C(105, {j, r}), flo(j, r));
      // Cancels the flow to the element's own region: for j = 1, map 13 gives region 2, so flo(1,
      // 2) receives -x and then +x. The merge leaves one entry of exactly 0.0f, where an append
      // would leave two entries at one column.
      a.put(C(105, {j, m(13, j)}), flo(j, m(13, j)), true);
      b.put(f(d(C(106, {j})) + d(TINY)), j);
      add(151, 146, a);
      add(152, 146, b);
    }
    // The same flows, summed the other way: a row now belongs to region r and the cancelled flow
    // is the one from map 14's element for r.
    for (int32_t r = 1; r <= n13; ++r) {
      Row a = row(151, keep, split), b = row(153, keep, split);
      for (int32_t j = 1; j <= n15; ++j)
        a.put(-C(105, {j, r}), flo(j, r));
      a.put(C(105, {m(14, r), r}), flo(m(14, r), r), true);
      b.put(f(d(C(107, {r})) + d(TINY)), r);
      add(151, 147, a);
      add(153, 147, b);
    }
    // As equation 146, but for each i separately, so there are n4 rows for each j and i runs
    // fastest.
    for (int32_t j = 1; j <= n15; ++j)
      for (int32_t i = 1; i <= n4; ++i) {
        Row a = row(203, keep, split), b = row(204, keep, split);
        for (int32_t r = 1; r <= n13; ++r)
          a.put(-C(108, {i, j, r}), floj(i, j, r));
        a.put(C(108, {i, j, m(13, j)}), floj(i, j, m(13, j)), true);
        b.put(f(d(TINY) + d(C(109, {i, j}))), (j - 1) * n4 + i);
        add(203, 149, a);
        add(204, 149, b);
      }
    // As equation 147, for each i separately. Here j is the region and l runs over the flows into
    // it.
    for (int32_t j = 1; j <= n13; ++j)
      for (int32_t i = 1; i <= n4; ++i) {
        Row a = row(203, keep, split), b = row(205, keep, split);
        for (int32_t l = 1; l <= n15; ++l)
          a.put(-C(108, {i, l, j}), floj(i, l, j));
        a.put(C(108, {i, m(14, j), j}), floj(i, m(14, j), j), true);
        b.put(f(d(TINY) + d(C(110, {i, j}))), (j - 1) * n4 + i);
        add(203, 150, a);
        add(205, 150, b);
      }
    // The entries of variable 196 are minus the share differences, and the one entry of variable
    // 197 is plus their sum, so a row adds up to zero apart from rounding.
    for (int32_t j = 1; j <= n13; ++j) {
      Row a = row(196, keep, split), b = row(197, keep, split);
      float s = 0.0f;
      for (int32_t i = 1; i <= n4; ++i) {
        // Kept in double: the difference is rounded when it is stored as an entry, and separately
        // when it enters the float running sum s.
        const double diff = d(C(113, {i, m(14, j)})) - d(C(114, {i, j}));
        a.put(f(-diff), i);
        // s collects the negated differences, which is why it is negated again when put into the
        // row.
        s = f(d(s) - diff);
      }
      b.put(-s, 1);
      add(196, 153, a);
      add(197, 153, b);
    }
    for (int32_t j = 1; j <= n15; ++j) {
      Row a = row(199, keep, split);
      // The entry is the constant 1.0f, so this term reads no coefficient and cannot be dropped as
      // a zero.
      a.put(1.0f, m(13, j));
      add(199, 154, a);
    }
    {
      // One row for each variable: b has an entry per region, a the total of all regions at column
      // 1.
      Row a = row(208, keep, split), b = row(209, keep, split);
      float total = 0.0f;
      for (int32_t j = 1; j <= n13; ++j) {
        std::vector<float> labour;
        for (int32_t i = 1; i <= n1; ++i)
          labour.push_back(C(54, {i, j}));
        // Each region is summed in float first and then added to a float total; summing all
        // elements in one run could round differently.
        total = f(d(total) + d(sum(labour)));
        b.put(-sum(labour), j);
      }
      a.put(-total, 1);
      add(208, 162, a);
      add(209, 162, b);
    }
    return out;
  }

  // Bitwise comparison of every generated term's rows with the expectation.
  void expectRows(bool keep, bool split) {
    // Walks the expectation, so the terms checked are those that expected() builds. A failed
    // ASSERT ends only this helper, and the calling test continues with its next combination.
    for (const auto &[key, want] : expected(keep, split)) {
      const std::vector<Entries> got = rows(key.first, key.second);
      ASSERT_EQ(got.size(), want.size()) << key.first << " in " << key.second;
      for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size())
            << key.first << " in " << key.second << " row " << r + 1;
        for (std::size_t k = 0; k < want[r].size(); ++k) {
          EXPECT_EQ(got[r][k].second, want[r][k].second)
              << key.first << " in " << key.second;
          // The byte comparison also distinguishes -0.0f from 0.0f, which matters when zeros are
          // kept in the rows.
          EXPECT_EQ(
              std::memcmp(&got[r][k].first, &want[r][k].first, sizeof(float)),
              0)
              << key.first << " in " << key.second << " row " << r + 1 << ": "
              << got[r][k].first << " vs " << want[r][k].first;
        }
      }
    }
  }

public:
  // Coefficient number to its dimension sets, first fastest; an empty list means a scalar. Sizes
  // are not stored here but read through ssz.
  const std::map<int32_t, std::vector<int32_t>> kSets = {
      {1, {4, 14, 1, 13}}, {2, {4, 14, 1, 13}}, {3, {4, 14, 13}},
      {5, {4, 14, 13}},    {23, {4, 13}},       {54, {1, 13}},
      {83, {4}},           {85, {13}},          {86, {}},
      {93, {13}},          {100, {}},           {105, {15, 13}},
      {106, {15}},         {107, {13}},         {108, {4, 15, 13}},
      {109, {4, 15}},      {110, {4, 13}},      {113, {4, 15}},
      {114, {4, 13}},      {130, {}},
  };
  // Public because the cases in GuardedImportShares edit it through a M00022 reference; a test
  // class derived from the fixture could not reach a protected member that way.
  std::map<int32_t, std::vector<float>> coef;
};

TEST_F(M00022, MakesItsCallsInTheOrderOfItsTerms) {
  store();
  Status s;
  generated::equations::m00022(pass(false, false, true, 1), s);
  ASSERT_FALSE(s.failed()) << s.str();
  EXPECT_EQ(eqprices::shape(run.calls), kM00022);
  EXPECT_EQ(run.count("yqcsm2"), 31);

  // With the equations flag off every simple-form term still reads its records,
  // and no row is added.
  run = eqfixture::RecordingEquations();
  // The coefficients are still stored from the first run, so only the recording had to be cleared.
  generated::equations::m00022(pass(false, false, false, 1), s);
  ASSERT_FALSE(s.failed()) << s.str();
  EXPECT_EQ(run.count("yqcsm2"), 31);
  EXPECT_EQ(run.count("yqanz2"), 0);
}

// Every generated term matches the second evaluation bit for bit, with zero
// entries kept or dropped and exogenous columns in place or split off;
// coefficients with zeros placed where they cancel or vanish.
TEST_F(M00022, TermsMatchASecondEvaluation) {
  coef[105][static_cast<std::size_t>((1 - 1) * ssz(15) + 2 - 1)] =
      0.0f;                    // a zero self flow (j=2, r=1)
  coef[113][0] = coef[114][0]; // a vanishing share difference
  for (uint32_t seed : {5u, 6u}) {
    // Seed 5 is already in place from SetUp and carries the zeros planted above, so it is not
    // filled again. Seed 6 overwrites them, giving a round with random values alone.
    if (seed == 6u)
      fillCoefficients(seed);
    for (bool keep : {false, true})
      for (bool split : {false, true}) {
        SCOPED_TRACE(std::string(keep ? "keep" : "drop") +
                     (split ? " split" : "") + " seed " + std::to_string(seed));
        const Status s = runDriver(keep, split);
        ASSERT_FALSE(s.failed()) << s.str();
        expectRows(keep, split);
      }
  }
}

// The cancel pairs leave the self flow exactly 0.0 in the row buffer (the row
// store keeps it only with zeros kept), and with every export (import) total
// equal to the sum of its other flows each row of E_psexp (E_psimp) sums to
// TINY within rounding.
TEST_F(M00022, CancelPairsAndFlowTotals) {
  const int32_t n13 = ssz(13), n15 = ssz(15);
  // Leaves out the element's own region because its flow cancels in the row. The row then holds
  // minus this sum, and its diagonal entry the sum plus TINY, so TINY is what remains.
  for (int32_t j = 1; j <= n15; ++j) {
    double s = 0.0;
    for (int32_t r = 1; r <= n13; ++r)
      if (r != m(13, j))
        s += d(C(105, {j, r}));
    coef[106][static_cast<std::size_t>(j - 1)] = f(s);
  }
  for (int32_t r = 1; r <= n13; ++r) {
    double s = 0.0;
    for (int32_t j = 1; j <= n15; ++j)
      if (j != m(14, r))
        s += d(C(105, {j, r}));
    coef[107][static_cast<std::size_t>(r - 1)] = f(s);
  }
  // A fixed value in place of the random one, since the expected row sums below are this number;
  // the tolerance of 1e-5 is a hundredth of it.
  coef[130] = {1e-3f};
  for (bool keep : {false, true}) {
    ASSERT_FALSE(runDriver(keep).failed());
    const auto psexp = rows(151, 146), psexpDiag = rows(152, 146);
    for (int32_t j = 1; j <= n15; ++j) {
      // The self flow's column, the same formula as flo in expected(): for j = 1 it is (2 - 1) *
      // n15 + 1.
      const int32_t self = (m(13, j) - 1) * n15 + j;
      double total = 0.0;
      int32_t selfEntries = 0;
      for (auto [x, c] : psexp[static_cast<std::size_t>(j - 1)]) {
        total += d(x);
        if (c == self) {
          ++selfEntries;
          EXPECT_EQ(x, 0.0f);
        }
      }
      // Holds in both rounds: dropping applies to values as they arrive, and the two halves of the
      // pair are nonzero, so the cancelled entry remains.
      EXPECT_EQ(selfEntries, 1);
      for (auto [x, c] : psexpDiag[static_cast<std::size_t>(j - 1)])
        total += d(x);
      EXPECT_NEAR(total, 1e-3, 1e-5) << j;
    }
    const auto psimp = rows(151, 147), psimpDiag = rows(153, 147);
    for (int32_t r = 1; r <= n13; ++r) {
      double total = 0.0;
      for (auto [x, c] : psimp[static_cast<std::size_t>(r - 1)])
        total += d(x);
      for (auto [x, c] : psimpDiag[static_cast<std::size_t>(r - 1)])
        total += d(x);
      EXPECT_NEAR(total, 1e-3, 1e-5) << r;
    }
  }
}

// The three guarded import shares: a zero divisor of either sign gives the
// coefficient itself and ends the pass with "E-Division by zero" after the
// term's last row; a NaN divisor divides; with totals equal to their parts
// E_natxim's entries sum to -1.
TEST_F(M00022, GuardedImportShares) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // rows is the number of rows that must arrive even when the case fails. It is 4 for equation
  // 143, one per region, although the divisor of region 2 is already zero.
  struct Case {
    const char *name;
    std::function<void(M00022 &)> set;
    int32_t V, E;
    std::size_t rows;
    bool failed;
  };
  const Case cases[] = {
      {"NATAGGIMP +0", [](M00022 &t) { t.coef[86] = {0.0f}; }, 149, 142, 1,
       true},
      {"NATAGGIMP -0", [](M00022 &t) { t.coef[86] = {-0.0f}; }, 149, 142, 1,
       true},
      {"AGGIMP + AGGTAXM = 0 in region 2",
       [](M00022 &t) { t.coef[93][1] = -t.coef[85][1]; }, 65, 143, 4, true},
      {"NATAGGIMP + NATAGGTAXM = 0",
       [](M00022 &t) { t.coef[100] = {-t.coef[86][0]}; }, 65, 144, 1, true},
      {"NaN divisors",
       [nan](M00022 &t) {
         // Both NaNs must pass through as divisors: the first feeds equations 142 and 144, the
         // second region 1 of equation 143.
         t.coef[86] = {nan};
         t.coef[93][0] = nan;
       },
       149, 142, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case planted, so that each case differs from the seed 5 values in
    // its own coefficients only.
    fillCoefficients(5);
    c.set(*this);
    const Status s = runDriver();
    EXPECT_EQ(s.failed(), c.failed) << s.str();
    if (c.failed) {
      EXPECT_EQ(s.trimmedStr(), "E-Division by zero");
      EXPECT_NE(output().find("(ERROR RETURN FROM ROUTINE: M00022)"),
                std::string::npos);
      EXPECT_EQ(run.calls.back().kind,
                "yqanz2"); // reported after the last row, nothing later
      EXPECT_EQ(run.calls.back().E, c.E);
    }
    const auto got = rows(c.V, c.E);
    ASSERT_EQ(got.size(), c.rows);
    // Computed after the case has changed coef, so quotient meets the same zero or NaN as the
    // driver. The flags match the defaults of runDriver().
    const auto want = expected(false, false)[{c.V, c.E}];
    for (std::size_t r = 0; r < got.size(); ++r) {
      ASSERT_EQ(got[r].size(), want[r].size());
      for (std::size_t k = 0; k < got[r].size(); ++k) {
        EXPECT_EQ(got[r][k].second, want[r][k].second);
        const float a = got[r][k].first, b = want[r][k].first;
        // The second half admits any NaN for a NaN, whose bits are not fixed by the expectation;
        // other values must match exactly.
        EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0 ||
                    (std::isnan(a) && std::isnan(b)))
            << a << " " << b;
      }
    }
  }

  fillCoefficients(5);
  double total = 0.0;
  for (float x : coef[85])
    total += d(x);
  // The shares are -A(j) / total, so they sum to -1 once the national value equals the sum of the
  // regional ones.
  coef[86] = {f(total)};
  ASSERT_FALSE(runDriver().failed());
  double shares = 0.0;
  // A named copy, because looping directly over rows(149, 142)[0] would use a row of a temporary
  // already destroyed before C++23.
  const auto natxim = rows(149, 142);
  for (auto [x, c] : natxim[0])
    shares += d(x);
  EXPECT_NEAR(shares, -1.0, 1e-6);
}

// s00814 and s00820 give the same values, one spread over a row, one a row
// each; with set 1 empty they are -(BAS3 + BAS5) and the wage sums of
// E_natrealw are zeros.
TEST_F(M00022, PurchaseValueTwinsAndEmptySet1) {
  for (int32_t n1 : {2, 0}) {
    // The size has to change before layOut() and the refill. At 0 the coefficients over set 1 end
    // up with no elements.
    ssz(1) = n1;
    layOut();
    fillCoefficients(7);
    // Zeros are kept so that each row holds all ssz(4) entries, which the index arithmetic below
    // relies on.
    ASSERT_FALSE(runDriver(true).failed());
    const auto spread = rows(65, 145), single = rows(65, 148);
    ASSERT_EQ(single.size(), spread.size() * static_cast<std::size_t>(ssz(4)));
    // Entry i of spread row r corresponds to single row r * ssz(4) + i: with three elements in set
    // 4, row 1 entry 2 is row 5, counting from zero.
    for (std::size_t r = 0; r < spread.size(); ++r)
      for (std::size_t i = 0; i < spread[r].size(); ++i)
        EXPECT_EQ(single[r * spread[r].size() + i][0], spread[r][i]);
    if (n1 == 0) {
      EXPECT_EQ(spread[0][0].first,
                f(-(d(C(3, {1, m(10, 1), 1})) + d(C(5, {1, m(10, 1), 1})))));
      // The total of no wages is 0.0f and is negated when put into the row; the entry is present
      // only because zeros are kept.
      EXPECT_EQ(rows(208, 162)[0], (Entries{{-0.0f, 1}}));
    }
  }
}

// Every coefficient the fixture stores, in turn all NaN: each generated term reads only the
// coefficients its procedure lists.
TEST_F(M00022, GeneratedTermsReadOnlyTheCoefficientsTheyList) {
  // Needed here because the driver is passed on directly instead of going through runDriver().
  store();
  expectUnlistedCoefficientsUnread(
      generated::equations::m00022,
      {
          {{149, 142}, {85, 86}},     {{65, 143}, {23, 85, 93}},
          {{65, 144}, {83, 86, 100}}, {{65, 145}, {1, 2, 3, 5}},
          {{151, 145}, {105, 130}},   {{151, 146}, {105}},
          {{152, 146}, {106, 130}},   {{151, 147}, {105}},
          {{153, 147}, {107, 130}},   {{65, 148}, {1, 2, 3, 5}},
          {{203, 148}, {108, 130}},   {{203, 149}, {108}},
          {{204, 149}, {109, 130}},   {{203, 150}, {108}},
          {{205, 150}, {110, 130}},   {{196, 153}, {113, 114}},
          {{197, 153}, {113, 114}},   {{199, 154}, {}},
          {{208, 162}, {54}},         {{209, 162}, {54}},
      });
}

} // namespace

}  // namespace m00022_test
