/*
 * Computes the sparse rows of 29 numbered procedures straight from a Model's flat vectors.
 * members() supplies the table of procedures, built once on first use, and evaluate() picks the
 * formula by statement number. Inside it a Rows object opens a row with next() and filters values
 * through offer(), so next() has to come first. Arithmetic is widened to double and rounded to
 * float before the zero test, and a guarded division or power leaves its error code in the Outcome
 * beside the rows.
 */
#include "support/lastequationsref.h"

#include <cmath>
#include <stdexcept>

namespace lastref {

namespace {

const char* const kGroups[7] = {"car", "occ", "nor", "sur", "pac", "bog", "nue"};

std::vector<Member> buildMembers()
{
    std::vector<Member> m = {
        {1168, 80, 267, {90}, "taxrev4", "E_dompy320", 15},
        {1191, 136, 275, {218, 221}, "xi2", "E_xiy_r", 13},
        {1196, 152, 275, {223}, "psexp", "E_xiy_r", 15},
        {1220, 349, 283, {161, 215}, "gspexp", "E_gspexp", 13},
        {1235, 281, 289, {}, "g_r", "E_g_rA", 12},
        {1241, 282, 292, {}, "ig_r", "E_ig_r_reg", 12},
        {1257, 355, 297, {259}, "delbt", "E_delbt", 0},
        {1258, 188, 298, {253}, "natxim", "E_deldebt_ratio", 0},
        {1259, 189, 298, {253}, "natgdpexp", "E_deldebt_ratio", 0},
        {1261, 357, 298, {252, 253}, "deldebt", "E_deldebt_ratio", 0},
        {1262, 353, 299, {137, 250, 254, 257, 260}, "deldfudge", "E_deldebt", 0},
        {1305, 273, 314, {268}, "pop", "E_popt", 13},
        {1306, 365, 314, {262, 264, 271}, "delpopfudget", "E_popt", 0},
        {1311, 273, 315, {137, 268}, "pop", "E_pop1t", 13},
        {1315, 368, 316, {268}, "del_fgt", "E_GT", 13},
    };
    for (int k = 0; k < 7; ++k)
        m.push_back({1325 + 2 * k, 350, 321 + k, {215}, "yr_r", std::string("E_yr_") + kGroups[k], 13});
    for (int k = 0; k < 7; ++k)
        m.push_back({1339 + 2 * k, 388, 328 + k, {}, "ev", std::string("E_ev_") + kGroups[k], 13});
    return m;
}

// Builds the rows: each row starts empty; offer() applies the keep and letter tests.
struct Rows {
    const subref::Settings& s;
    std::vector<subref::Row> rows;
    void next() { rows.emplace_back(); }
    void offer(float value, int32_t column)
    {
        // The test sees the value already rounded to float, so a double too small for a float
        // counts as zero here. A dropped value leaves no placeholder in the row.
        if (value == 0.0f && !s.keepZeros) return;
        if (s.split && s.letters.at(static_cast<std::size_t>(column - 1)) == 'x') return;
        rows.back().push_back({value, column});
    }
};

float at(const Model& m, int32_t c, int32_t i) { return m.coef.at(c).at(static_cast<std::size_t>(i - 1)); }
int32_t mapped(const Model& m, int32_t subset, int32_t i) { return m.maps.at(subset).at(static_cast<std::size_t>(i - 1)); }

// x ** y by the cases of the power guard; y comes from a 4-byte integer.
float power(float x, float y, int32_t& code)
{
    if (std::isgreater(x, 0.0f)) return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
    // A zero base gives 0 without a code for a positive exponent, and 1 with code 11 for exponent
    // 0 or code 12 for a negative one. Where no guard is taken code is left alone, so the caller
    // starts it at 0.
    if (x == 0.0f) {
        if (y > 0.0f) return 0.0f;
        code = y == 0.0f ? 11 : 12;
        return 1.0f;
    }
    if (y == 0.0f) {
        code = 13;
        return 1.0f;
    }
    // Repeated multiplication keeps the sign of a negative base: x = -2 and y = -3 multiply to -8,
    // and the reciprocal gives -0.125. An integer that rounds to 2147483648 as a float, such as
    // 2147483647, fails the size test and ends at code 14.
    if (std::fabs(y) < 2147483648.0 && std::trunc(y) == y) {
        double r = 1.0;
        const double n = std::fabs(static_cast<double>(y));
        for (double k = 0; k < n; ++k) r *= static_cast<double>(x);
        return static_cast<float>(y < 0 ? 1.0 / r : r);
    }
    code = 14;
    return 1.0f;
}

}  // namespace

const std::vector<Member>& members()
{
    static const std::vector<Member> all = buildMembers();
    return all;
}

const Member& member(int32_t statement)
{
    for (const Member& m : members())
        if (m.statement == statement) return m;
    throw std::out_of_range("no such member");
}

int32_t coefficientSet(int32_t c)
{
    switch (c) {
        case 90: return 15;
        case 161: case 215: case 218: case 221: case 223: case 262: case 264: case 268: case 271: return 13;
        default: return 0;
    }
}

Outcome evaluate(int32_t statement, const Model& m, const subref::Settings& s)
{
    Rows r{s, {}};
    Outcome out;
    const int32_t n13 = m.size[13];
    // The row is opened before its entry is worked out, so an element whose value offer() drops
    // still has an empty row and the rows stay aligned with set 13.
    const auto overSet13 = [&](auto entry) {
        for (int32_t i = 1; i <= n13; ++i) {
            r.next();
            entry(i);
        }
    };
    switch (statement) {
        case 1168:
            // Coefficient 90 is over set 15, so it is read at the mapped element k. Statement 1196
            // reads its set 13 coefficient at i and maps only the column.
            overSet13([&](int32_t i) { const int32_t k = mapped(m, 14, i); r.offer(-at(m, 90, k), k); });
            break;
        case 1191:
            overSet13([&](int32_t i) {
                const double sum = static_cast<double>(at(m, 218, i)) + static_cast<double>(at(m, 221, i));
                r.offer(static_cast<float>(-sum), i);
            });
            break;
        case 1196:
            overSet13([&](int32_t i) { r.offer(-at(m, 223, i), mapped(m, 14, i)); });
            break;
        case 1220:
            overSet13([&](int32_t i) {
                r.offer(static_cast<float>(static_cast<double>(at(m, 215, i)) - static_cast<double>(at(m, 161, i))), i);
            });
            break;
        case 1235:
        case 1241:
            overSet13([&](int32_t i) { r.offer(1.0f, mapped(m, 9, i)); });
            break;
        case 1257:
            r.next();
            r.offer(static_cast<float>(static_cast<double>(at(m, 259, 1)) * 100.0), 1);
            break;
        case 1258:
            r.next();
            r.offer(static_cast<float>(-(static_cast<double>(at(m, 253, 1)) / 100.0)), 1);
            break;
        case 1259:
            r.next();
            r.offer(static_cast<float>(static_cast<double>(at(m, 253, 1)) / 100.0), 1);
            break;
        case 1261: {
            r.next();
            const float numerator = -at(m, 253, 1);
            const float debt = at(m, 252, 1);
            float value = 1.0f;
            if (debt == 0.0f) {
                out.code = 2;
            } else {
                value = static_cast<float>(static_cast<double>(numerator) / static_cast<double>(debt));
            }
            r.offer(value, 1);
            break;
        }
        case 1262: {
            r.next();
            const float y = static_cast<float>(m.c137);
            // power() has already rounded to float, and rr only widens that result. With base 2
            // and exponent 3, rr is 8; coefficients 254 at 10, 250 at 0.5 and 257 at 4 then give
            // 70 + 2 and the entry -72.
            const double rr = power(at(m, 260, 1), y, out.code);
            const double first = (rr - 1.0) * static_cast<double>(at(m, 254, 1));
            const double second = static_cast<double>(at(m, 250, 1)) * static_cast<double>(at(m, 257, 1));
            r.offer(static_cast<float>(-(first + second)), 1);
            break;
        }
        case 1305:
            overSet13([&](int32_t i) { r.offer(static_cast<float>(static_cast<double>(at(m, 268, i)) / 100.0), i); });
            break;
        case 1306:
            // The variable is a scalar, so the rows of all set 13 elements share column 1.
            overSet13([&](int32_t i) {
                const double g = static_cast<double>(at(m, 264, i));
                const double fm = static_cast<double>(at(m, 262, i));
                const double rm = static_cast<double>(at(m, 271, i));
                r.offer(static_cast<float>(-((g + fm) + rm)), 1);
            });
            break;
        case 1311:
            overSet13([&](int32_t i) {
                const float n = static_cast<float>(m.c137);
                // q is rounded to float before the subtraction. A coefficient of 100 with n = 4
                // gives q = 25 and the entry 75; with n = 0, q stays 1, code 2 is left and the
                // entry is 99.
                float q = 1.0f;
                if (n == 0.0f) {
                    out.code = 2;
                } else {
                    q = static_cast<float>(static_cast<double>(at(m, 268, i)) / static_cast<double>(n));
                }
                r.offer(static_cast<float>(static_cast<double>(at(m, 268, i)) - static_cast<double>(q)), i);
            });
            break;
        case 1315:
            overSet13([&](int32_t i) { r.offer(static_cast<float>(-(static_cast<double>(at(m, 268, i)) * 100.0)), i); });
            break;
        default: {
            const bool income = statement < 1339;
            // Both runs step by two, so 1345 gives k = 3: set 21 counts the members and subset map
            // 20, numbered one below the set, places them in the variable's set. The statement
            // must come from members(), since a number without a case lands here too.
            const int k = (statement - (income ? 1325 : 1339)) / 2;
            r.next();
            for (int32_t c = 1; c <= m.size[static_cast<std::size_t>(18 + k)]; ++c) {
                const int32_t q = mapped(m, 17 + k, c);
                r.offer(income ? -at(m, 215, q) : -1.0f, q);
            }
        }
    }
    out.rows = std::move(r.rows);
    return out;
}

}  // namespace lastref
