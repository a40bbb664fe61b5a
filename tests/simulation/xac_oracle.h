// An independent reader of the Extrapolation Accuracy file, written from the file's layout
// alone, and an independent classification of three multi-step results written from the
// rules of the accuracy codes, so that the file can be checked line by line: each printed
// extrapolated value is recomputed from the printed results, each code, agreement and
// level agreement is worked out again, and each summary is recounted from the lines.
#pragma once

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace xacoracle {

struct Component {
    std::string text;
    double r[3] = {0, 0, 0};
    double extrapolated = 0;
    std::string label;
    int agreement = -1;  // -1: blank
    int level = -1;      // -1: no " L"
    int line = 0;
};
struct Variable {
    std::string name, label;
    std::vector<Component> components;
};
struct Summary {
    std::map<std::string, int> count, least;  // by label; least -1 when blank
    std::map<int, int> figures, levels;        // "n results are judged accurate to k figures."
    std::string covers;
    bool present = false;
};
struct Block {
    int subinterval = 0;  // 0: the run has one subinterval
    std::string column;   // "Cumulative results.", "SUBTOTAL number n." or "" (one subtotal)
    std::vector<Variable> variables;
    Summary summary;
};
struct File {
    std::vector<std::string> methodLines;
    std::vector<std::string> legend;  // the code lines of the legend
    std::vector<Block> blocks;
    Summary overall;
    std::vector<std::string> redone;  // " [Next subinterval was redone. ...]" lines
};

inline std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
inline std::string column(const std::string& line, int first, int last)  // 1-based, inclusive
{
    if (static_cast<int>(line.size()) < first) return "";
    return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}
inline double number(const std::string& field) { return std::strtod(field.c_str(), nullptr); }
inline bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// "  LBL  Meaning...", after the terminal's leading blank or not.
inline bool isCodeRow(const std::string& t)
{
    const std::size_t first = t.find_first_not_of(' ');
    return (first == 2 || first == 3) && t.size() > first + 5 && t.compare(first + 3, 2, "  ") == 0 &&
           std::isupper(static_cast<unsigned char>(t[first])) && t[first + 5] != ' ';
}

// Parses the file; the summary lines may carry the leading blank of the terminal or none.
inline File parse(const std::string& text, bool threeSolutions)
{
    File f;
    std::istringstream in(text);
    std::string line, pendingText;
    int lineNo = 0;
    Summary* summary = nullptr;
    bool inLevels = false;
    int legendLeft = 0;  // code lines of the legend still to come
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string t = trimRight(line);
        if (contains(t, "Method.")) {
            f.methodLines.push_back(t);
        } else if (contains(t, " CODE      MEANING")) {
            legendLeft = 16;
        } else if (legendLeft > 0 && t.size() > 6 && column(t, 4, 6) != "---") {
            f.legend.push_back(t);
            --legendLeft;
        } else if (contains(t, "---> EXTRAPOLATION RESULTS")) {
            Block b;
            const std::size_t at = t.find("SUBINTERVAL number ");
            if (at != std::string::npos) b.subinterval = std::atoi(t.c_str() + at + 19);
            f.blocks.push_back(b);
            summary = nullptr;
        } else if (contains(t, "Cumulative results.") || contains(t, "SUBTOTAL number ")) {
            f.blocks.back().column = t.substr(t.find_first_not_of(' '));
        } else if (contains(t, " -->  Variable ")) {
            Variable v;
            const std::string rest = t.substr(t.find("Variable ") + 9);
            v.name = rest.substr(0, rest.find(' '));
            v.label = rest.find(' ') == std::string::npos ? "" : rest.substr(rest.find(' ') + 1);
            f.blocks.back().variables.push_back(v);
        } else if (contains(t, "ACCURACY SUMMARY FOR OVERALL RESULTS") && !contains(t, "END OF")) {
            summary = &f.overall;
        } else if (contains(t, "SUMMARY OF CONVERGENCE RESULTS")) {
            if (!summary) summary = &f.blocks.back().summary;
            summary->present = true;
            inLevels = false;
        } else if (summary && contains(t, "Above is for linearised variables.")) {
            inLevels = true;
        } else if (summary && contains(t, " results are judged accurate to ")) {
            std::istringstream words(t);
            int n = 0, k = 0;
            std::string w;
            words >> n;
            while (words >> w && w != "to") {}
            words >> k;
            (inLevels ? summary->levels : summary->figures)[k] += n;
        } else if (summary && contains(t, "(The summary above covers ")) {
            const std::size_t at = t.find("covers ") + 7;
            summary->covers = t.substr(at, t.rfind(".)") - at);
        } else if (contains(t, "[Next subinterval was redone.")) {
            f.redone.push_back(t);
        } else if (summary && summary->present && t.size() >= 61 && isCodeRow(t)) {
            // A code row: two blanks, the label, two blanks, the meaning; the count ends in
            // column 61 (62 with the terminal's leading blank).
            const int shift = t[2] == ' ' ? 1 : 0;
            const std::string label = column(t, 3 + shift, 5 + shift);
            summary->count[label] = std::atoi(column(t, 55 + shift, 61 + shift).c_str());
            const std::string least = trimRight(column(t, 69 + shift, 71 + shift));
            summary->least[label] = least.empty() ? -1 : std::atoi(least.c_str());
        } else if (!f.blocks.empty() && threeSolutions && t.size() >= 96 && column(t, 91, 91) == " ") {
            Component c;
            c.line = lineNo;
            c.text = trimRight(column(t, 2, 26));
            if (c.text.empty()) c.text = pendingText;
            pendingText.clear();
            for (int m = 0; m < 3; ++m) c.r[m] = number(column(t, 27 + 16 * m, 42 + 16 * m));
            c.extrapolated = number(column(t, 75, 90));
            c.label = column(t, 92, 94);
            const std::string a = trimRight(column(t, 95, 96));
            c.agreement = a.empty() ? -1 : std::atoi(a.c_str());
            if (t.size() > 96 && column(t, 97, 98) == " L") c.level = std::atoi(t.c_str() + 98);
            f.blocks.back().variables.back().components.push_back(c);
        } else if (!f.blocks.empty() && !threeSolutions && t.size() == 48) {
            Component c;
            c.line = lineNo;
            c.r[0] = number(column(t, 2, 16));
            c.r[1] = number(column(t, 18, 32));
            c.extrapolated = number(column(t, 34, 48));
            f.blocks.back().variables.back().components.push_back(c);
        } else if (!f.blocks.empty() && !f.blocks.back().variables.empty() && t.size() > 26 && t[0] == ' ' &&
                   t[1] != ' ' && !summary) {
            pendingText = t.substr(1);
        }
    }
    return f;
}

// --- The classification, from the rules of the accuracy codes -------------------------

inline const char* labelOf(int code)
{
    static const char* labels[] = {"",    "EMA", "ERA", "XMA", "XRA", "C0 ", "FC0", "CX ", "FCX", "MVC",
                                   "MN0", "MC?", "MD?", "MD!", "OVC", "ON0", "OC?", "OD?", "OD!"};
    return code >= 1 && code <= 18 ? labels[code] : "???";
}

// Leading decimal figures (at most R) on which a and b agree.
inline int figures(float a, float b, int R)
{
    if (a == b) return R;
    const double base = b != 0 ? std::fabs(double(b)) : std::fabs(double(a));
    const double diff = std::fabs(double(b) - double(a));
    if (diff > base) return 0;
    if (diff / base <= 0.5 * std::pow(10.0, -R)) return R;
    double scaled = base;
    int shift = 0;
    const double tenthAsStored = static_cast<double>(0.1f);
    for (int k = 0; k < 1000 && scaled >= 10; ++k, --shift) scaled *= tenthAsStored;
    if (scaled >= 10) return 0;
    for (int k = 0; k < 1000 && !(scaled >= 1); ++k, ++shift) scaled *= 10;
    if (!(scaled >= 1)) return b == 0 ? R : (std::fabs(double(a)) > 0 ? 0 : R);
    const double d = diff * std::pow(10.0, shift);
    int best = 0;
    for (int k = 0; k <= R; ++k) {
        if (d < 5 * std::pow(10.0, -k)) best = k;
    }
    return best;
}

struct Judgement {
    int code, agreement, level;
};

inline Judgement classify(const double (&s)[3], const std::vector<int>& steps, bool euler, char type, int R = 6)
{
    double f[3];
    for (int m = 0; m < 3; ++m) f[m] = euler ? steps[m] : double(steps[m]) * steps[m];
    const float S[3] = {float(s[0]), float(s[1]), float(s[2])};
    const auto line = [&](int p, int q) {
        return float(f[q] / (f[q] - f[p]) * S[q] - f[p] / (f[q] - f[p]) * S[p]);
    };
    float e[3] = {line(0, 1), line(1, 2), line(0, 2)};
    const auto least = [&](const float (&x)[3]) {
        return std::min({figures(x[0], x[1], R), figures(x[1], x[2], R), figures(x[2], x[0], R)});
    };
    Judgement j{0, least(e), 0};
    const int m = j.agreement;
    j.level = m;
    if (type == 'p') {
        float lv[3];
        for (int k = 0; k < 3; ++k) lv[k] = float(0.5 * e[k] + 50.0);
        j.level = least(lv);
    }
    const auto allBelow = [&](double bound) {
        return std::fabs(S[0]) <= bound && std::fabs(S[1]) <= bound && std::fabs(S[2]) <= bound;
    };
    const double d1 = double(S[1]) - S[0], d2 = double(S[2]) - S[1];
    if (m >= R) {
        j.code = 3;
    } else if (allBelow(std::pow(10.0, -2 - R))) {
        j = {5, -1, R};
    } else if (allBelow(std::pow(10.0, 1 - R))) {
        j = {6, -1, R};
    } else {
        const double Q = float(f[0] * (f[2] - f[1]) / (f[2] * (f[1] - f[0])));
        const auto band = [&](double lo, double hi) {
            return (d1 > 0 && lo * d1 <= d2 && d2 <= hi * d1) || (d1 < 0 && hi * d1 <= d2 && d2 <= lo * d1);
        };
        const double third = 1.0f / 3.0f, fifth = 0.2f;
        if (band(2 * Q * third, 4 * Q * third)) {
            j.code = 7;
        } else if (band(2 * Q * fifth, 8 * Q * fifth)) {
            j.code = 8;
        } else {
            const int a = figures(S[1], S[2], R), b = figures(S[0], S[1], R);
            j.agreement = a;
            if (a >= R - 1 && b >= R - 1) {
                j.code = 9;
            } else if (allBelow(0.0001f)) {
                j.code = 10;
                j.level = std::max(j.level, 5);
            } else {
                j.code = std::fabs(d2) < std::fabs(d1) ? 11 : std::fabs(d2) <= 2 * std::fabs(d1) ? 12 : 13;
            }
            const bool oneSign = (d1 >= 0 && d2 >= 0) || (d1 <= 0 && d2 <= 0);
            if (!oneSign) j.code += 5;
        }
    }
    if ((j.code == 7 || j.code == 8) && m == 0) j.code = 11;
    return j;
}

// The value a component of that code takes: the three-point extrapolation, the mean of
// the results or the last result.
inline double expectedValue(int code, const double (&s)[3], const std::vector<int>& steps, bool euler)
{
    if (code == 9 || code == 10 || code == 14 || code == 15) return (s[0] + s[1] + s[2]) / 3;
    if ((code >= 11 && code <= 13) || code >= 16) return s[2];
    double f[3];
    for (int m = 0; m < 3; ++m) f[m] = euler ? steps[m] : double(steps[m]) * steps[m];
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        double w = 1;
        for (int k = 0; k < 3; ++k) {
            if (k != i) w *= (1 / f[k]) / (1 / f[k] - 1 / f[i]);
        }
        sum += w * s[i];
    }
    return sum;
}

// How far the value of that code may move when each printed result moves by half a unit
// of its last printed figure (the extrapolation weights magnify it), plus the value's own.
inline double printedTolerance(int code, const double (&s)[3], const std::vector<int>& steps, bool euler)
{
    double spread = 0;
    for (int i = 0; i < 3; ++i) {
        double moved[3] = {s[0], s[1], s[2]};
        moved[i] += 5e-7 * std::fabs(s[i]);
        spread += std::fabs(expectedValue(code, moved, steps, euler) - expectedValue(code, s, steps, euler));
    }
    return spread + 1e-6 * std::fabs(expectedValue(code, s, steps, euler)) + 1e-7;
}

// Whether some rounding of the printed results (within half a unit of their last printed
// figure) gives the judgement printed: the printed values may straddle a band edge.
inline bool printedJudgementPossible(const Component& c, const std::vector<int>& steps, bool euler, char type,
                                     int code, int agreement, int level)
{
    for (int a = -1; a <= 1; ++a) {
        for (int b = -1; b <= 1; ++b) {
            for (int d = -1; d <= 1; ++d) {
                double s[3] = {c.r[0], c.r[1], c.r[2]};
                const int shift[3] = {a, b, d};
                for (int k = 0; k < 3; ++k) {
                    const double unit = s[k] == 0 ? 0 : 5e-7 * std::pow(10.0, std::floor(std::log10(std::fabs(s[k]))));
                    s[k] += shift[k] * unit;
                }
                const Judgement j = classify(s, steps, euler, type);
                if (j.code == code && j.agreement == agreement && (type != 'p' || j.level == level)) return true;
            }
        }
    }
    return false;
}

// The combined code of two subintervals' codes, from the combination rules.
inline int combined(int p, int c)
{
    const auto is = [&](int a, int b) { return (p == a && c == b) || (p == b && c == a); };
    const auto firstEight = [](int k) { return k >= 1 && k <= 8; };
    const auto closeOrZero = [](int k) { return k == 9 || k == 14 || k == 15; };
    if (is(3, 5) || is(4, 5)) return 7;
    if (is(3, 6) || is(4, 6)) return 8;
    if ((firstEight(p) && closeOrZero(c)) || (firstEight(c) && closeOrZero(p))) return 8;
    if (is(9, 10)) return 9;
    if (is(10, 14) || is(9, 15) || is(14, 15)) return 14;
    return std::max(p, c);
}

// The overall summary of components judged in each subinterval (by component, in order):
// codes combined, the least agreement and the least level agreement of each.
inline Summary overallOf(const std::map<std::string, std::vector<Judgement>>& history, int R = 6)
{
    Summary s;
    s.present = true;
    for (const auto& [text, js] : history) {
        int code = js[0].code, a = js[0].agreement < 0 ? R : js[0].agreement, l = js[0].level;
        for (std::size_t k = 1; k < js.size(); ++k) {
            code = combined(code, js[k].code);
            if (js[k].agreement >= 0) a = std::min(a, js[k].agreement);
            l = std::min(l, js[k].level);
        }
        const std::string label = labelOf(code);
        ++s.count[label];
        s.least[label] = s.least.count(label) ? std::min(s.least[label], a) : a;
        ++s.figures[a];
        ++s.levels[l];
    }
    return s;
}

// The face number of a table of components by figures.
inline int face(const std::map<int, int>& byFigures)
{
    double total = 0, weighted = 0;
    for (const auto& [k, n] : byFigures) total += n, weighted += double(k) * n;
    if (total == 0) return -1;
    const long t = std::lround(float(weighted / total * 10.0));
    const long upper[] = {8, 16, 24, 32, 39, 45, 50, 54, 57, 59, 60};
    for (int k = 0; k <= 10; ++k) {
        if (t <= upper[k]) return k;
    }
    return 11;
}

}  // namespace xacoracle
