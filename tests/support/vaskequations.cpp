// The equations side of the synthetic VASK description (see vaskequations.h).
#include "support/vaskequations.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <deque>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <stdexcept>

#include "generated/eqprices/eqprices.h"
#include "generated/equations/equations.h"
#include "generated/lastequations/lastequations.h"
#include "generated/stores/vaskstores.h"
#include "model/stores/stores.h"
#include "support/recordingequations.h"
#include "support/vaskdrivers.h"

namespace vaskequations {

namespace {

using generated::equations::DriverEquation;
using generated::equations::EquationTerm;

struct VariableShape {
    int32_t V;
    const char* name;
    std::vector<int32_t> sets;
};

struct EquationShape {
    int32_t E;
    std::vector<int32_t> sets;  // in the equation's order
    int32_t own;                // its diagonal is a simple-form term
    int32_t generatedOwn;       // its term is generated, one entry in each row
};

// clang-format off
// The stored variables: number, name (blank: none of the model's own) and sets.
const std::vector<VariableShape>& shapes()
{
    static const std::vector<VariableShape> table = {
        {2, "x1c", {4, 1, 13}}, {11, "f1oct", {1, 13}}, {12, "z", {1, 13}}, {13, "", {13}}, {15, "p1lab", {1, 13}},
        {16, "a1lab", {1, 13}}, {17, "x1prim", {1, 13}}, {18, "xi_fac", {1, 13}}, {19, "curcap", {1, 13}},
        {20, "p1cap", {1, 13}}, {22, "n", {1, 13}}, {23, "p1land", {1, 13}}, {25, "", {}},
        {26, "x1laboi", {1, 13, 10}}, {28, "labind", {1, 13}}, {29, "", {1, 13}}, {31, "x2c", {4, 1, 13}},
        {37, "y", {1, 13}}, {38, "x3a", {4, 14, 13}}, {47, "luxexp", {13}}, {48, "qhous", {13}}, {49, "", {13}},
        {56, "deltax", {4}}, {65, "p0a", {4, 14}}, {69, "natphi", {}}, {70, "a1marg_ij", {14, 13, 5}},
        {71, "a2marg_ij", {14, 13, 5}}, {72, "a3marg_i", {14, 13, 5}}, {73, "a4marg_i", {15, 5}},
        {74, "a5marg_i", {14, 13, 5}}, {75, "a6marg_i", {14, 13, 5}}, {76, "amarg_i", {14, 13, 5}},
        {77, "taxrev1", {13}}, {78, "taxrev2", {13}}, {79, "taxrev3", {13}}, {80, "taxrev4", {15}},
        {81, "taxrev5", {13}}, {82, "taxrev6", {13}}, {83, "nattaxrev1", {}}, {84, "nattaxrev2", {}},
        {85, "nattaxrev3", {}}, {86, "nattaxrev4", {}}, {87, "nattaxrev5", {}}, {88, "nattaxrev6", {}},
        {89, "x4r", {4, 15}}, {90, "x5a", {4, 14, 13}}, {91, "x6a", {4, 14, 13}}, {92, "", {13}}, {93, "", {13}},
        {94, "", {13}}, {95, "aggnt_p4r", {15}}, {96, "", {}}, {97, "", {13}}, {98, "", {13}}, {99, "fep", {4}},
        {100, "feq", {4}}, {101, "natfep", {}}, {102, "", {10, 13}}, {103, "", {13}}, {104, "", {4, 14, 13}},
        {105, "", {}}, {106, "", {13}}, {107, "", {}}, {108, "", {4, 14, 13}}, {109, "", {}}, {110, "", {13}},
        {117, "x0imp", {4, 13}}, {118, "natx0imp", {4}}, {119, "a", {1, 13}}, {120, "pi", {1, 13}}, {121, "pm", {4}},
        {122, "", {1}}, {123, "caprev", {13}}, {124, "labrev", {13}}, {125, "lndrev", {13}}, {126, "octrev", {13}},
        {127, "taxrevm", {13}}, {128, "", {13}}, {129, "natlabind", {1}}, {130, "l", {13}}, {131, "kt", {13}},
        {132, "", {13}}, {133, "", {13}}, {134, "", {13}}, {135, "", {13}}, {136, "xi2", {13}}, {137, "", {13}},
        {138, "", {13}}, {139, "othreal5", {13}}, {140, "", {13}}, {141, "xi5", {13}}, {142, "", {13}},
        {143, "export", {13}}, {144, "", {13}}, {145, "xi4", {13}}, {146, "", {13}}, {147, "", {13}}, {148, "", {13}},
        {149, "xim", {13}}, {150, "", {13}}, {151, "psflo", {15, 13}}, {152, "psexp", {15}}, {153, "psimp", {13}},
        {154, "xsexp", {15}}, {155, "xsimp", {13}}, {156, "", {13}}, {157, "", {13}}, {158, "", {13}},
        {159, "xsflo", {15, 13}}, {160, "", {13}}, {161, "natcaprev", {}}, {162, "natlabrev", {}},
        {163, "natlndrev", {}}, {164, "natoctrev", {}}, {165, "nattaxrevm", {}}, {166, "nattaxind", {}},
        {167, "", {}}, {168, "", {}}, {169, "", {}}, {170, "", {}}, {171, "natz", {1}}, {172, "natc", {}},
        {173, "natin", {}}, {174, "", {}}, {175, "natxi2", {}}, {176, "naty", {1}}, {177, "natothnom5", {}},
        {178, "natothnom6", {}}, {179, "", {}}, {180, "", {}}, {181, "natxi5", {}}, {182, "natxi6", {}},
        {183, "natexport", {}}, {184, "", {}}, {185, "natxi4", {}}, {186, "natimp", {}}, {187, "", {}},
        {188, "natxim", {}}, {189, "natgdpexp", {}}, {190, "", {}}, {191, "", {}}, {192, "", {}}, {193, "natxi3", {}},
        {194, "", {}}, {195, "", {13}}, {196, "pwsq", {4}}, {197, "pw", {}}, {198, "", {13}}, {199, "exp_eff", {13}},
        {200, "", {13}}, {201, "", {13}}, {202, "", {}}, {203, "psfloj", {4, 15, 13}}, {204, "psexpj", {4, 15}},
        {205, "psimpj", {4, 13}}, {206, "pwagei", {1, 13}}, {207, "arpri", {1, 13}}, {208, "natfwage", {}},
        {209, "fwage", {13}}, {210, "", {1, 13}}, {211, "", {13}}, {212, "", {13}}, {213, "", {}}, {214, "", {13}},
        {215, "", {}}, {216, "", {}}, {217, "", {}}, {218, "", {}}, {219, "", {}}, {220, "", {}}, {221, "", {13}},
        {222, "", {13}}, {223, "", {13}}, {224, "", {13}}, {225, "", {13}}, {226, "", {13}}, {227, "", {13}},
        {228, "", {1, 13}}, {229, "", {1, 13}}, {230, "", {13}}, {231, "", {10, 13}}, {232, "", {}},
        {233, "", {1, 13}}, {234, "", {1, 13}}, {235, "delf_rate", {1, 13}}, {236, "delkfudge", {}},
        {237, "", {1, 13}}, {238, "curcap_t1", {1, 13}}, {239, "", {}}, {240, "", {13}}, {241, "", {13}},
        {242, "", {13}}, {243, "", {13}}, {244, "", {13}}, {245, "", {13}}, {246, "", {13}}, {247, "", {13}},
        {248, "", {13}}, {249, "", {13}}, {250, "", {}}, {251, "", {}}, {252, "", {}}, {253, "", {}}, {254, "", {}},
        {255, "", {13}}, {256, "", {13}}, {257, "", {13}}, {258, "", {13}}, {259, "", {13}}, {260, "", {13}},
        {261, "", {13}}, {262, "", {13}}, {263, "", {13}}, {264, "", {13}}, {265, "", {13}}, {266, "", {13}},
        {267, "", {13}}, {268, "", {13}}, {269, "", {13}}, {270, "", {13}}, {271, "", {13}}, {272, "", {13}},
        {273, "pop", {13}}, {274, "", {}}, {275, "", {}}, {276, "", {13}}, {277, "pbp_r", {12}}, {278, "", {}},
        {279, "", {13}}, {280, "", {13}}, {281, "g_r", {12}}, {282, "ig_r", {12}}, {283, "", {}}, {284, "", {12}},
        {285, "", {12}}, {286, "", {12}}, {287, "", {12}}, {288, "softq200", {12}}, {289, "softq300", {12}},
        {290, "", {12}}, {291, "", {12}}, {292, "", {12}}, {293, "", {12}}, {294, "", {12}}, {295, "", {12}},
        {296, "softy112", {12}}, {297, "", {12}}, {298, "", {12}}, {299, "softy122", {12}}, {300, "softy130", {12}},
        {301, "softy140", {12}}, {302, "softy200", {12}}, {303, "realdef", {12}}, {304, "", {13}}, {305, "", {}},
        {306, "", {}}, {307, "", {13}}, {308, "", {13}}, {309, "softf003", {12}}, {310, "", {12}},
        {311, "softf007", {12}}, {312, "", {}}, {313, "", {13}}, {314, "", {13}}, {315, "", {13}}, {316, "", {13}},
        {317, "", {13}}, {318, "", {13}}, {319, "", {13}}, {320, "", {13}}, {321, "", {13}}, {322, "", {13}},
        {323, "", {13}}, {324, "", {13}}, {325, "", {13}}, {326, "", {13}}, {327, "", {13}}, {328, "", {13}},
        {329, "", {13}}, {330, "", {13}}, {331, "", {13}}, {332, "", {13}}, {333, "", {13}}, {334, "", {13}},
        {335, "", {13}}, {336, "", {13}}, {337, "", {}}, {338, "", {}}, {339, "", {}}, {340, "", {}}, {341, "", {}},
        {342, "", {}}, {343, "", {}}, {344, "", {}}, {345, "", {}}, {346, "", {}}, {347, "", {}}, {348, "", {13}},
        {349, "gspexp", {13}}, {350, "", {13}}, {351, "", {13}}, {352, "", {}}, {353, "deldfudge", {}}, {354, "", {}},
        {355, "delbt", {}}, {356, "", {}}, {357, "deldebt", {}}, {358, "", {}}, {359, "", {}}, {360, "", {}},
        {361, "", {}}, {362, "", {}}, {363, "", {}}, {364, "", {}}, {365, "delpopfudget", {}}, {366, "", {}},
        {367, "", {}}, {368, "del_fgt", {13}}, {369, "", {13}}, {370, "", {13}}, {371, "", {13}}, {372, "", {13}},
        {373, "", {13}}, {374, "", {13}}, {375, "", {13}}, {376, "", {13}}, {377, "", {13}}, {378, "", {13}},
        {379, "", {13}}, {380, "", {13}}, {381, "", {13}}, {382, "", {13}}, {383, "", {13}}, {384, "", {13}},
        {385, "", {13}}, {386, "", {13}}, {387, "", {13}}, {388, "", {13}}, {389, "", {}}, {390, "", {}},
        {391, "", {}}, {392, "", {}}, {393, "", {}}, {394, "", {}}, {395, "", {}}, {396, "", {}}, {397, "", {}},
        {398, "", {}}, {399, "", {}}, {400, "", {}}, {401, "", {}}, {402, "", {}}, {403, "", {}}, {404, "", {13}},
    };
    return table;
}

// The equation blocks of the drivers: number, sets, own variable of a simple-form term and
// of a generated term (0: none).
const std::vector<EquationShape>& equationShapes()
{
    static const std::vector<EquationShape> table = {
        {9, {1, 13}, 17, 0}, {10, {1, 13}, 22, 0}, {11, {1, 13}, 0, 18}, {13, {1, 13}, 207, 0}, {14, {1, 13}, 0, 28},
        {15, {1, 13}, 29, 0}, {24, {13}, 49, 0}, {41, {13}, 77, 0}, {42, {}, 83, 0}, {43, {13}, 78, 0},
        {44, {}, 84, 0}, {45, {13}, 79, 0}, {46, {}, 85, 0}, {47, {13}, 80, 0}, {48, {}, 86, 0}, {49, {13}, 0, 81},
        {50, {}, 0, 87}, {51, {13}, 0, 82}, {52, {}, 0, 88}, {53, {7, 15}, 0, 89}, {54, {13}, 92, 0},
        {55, {8, 15}, 0, 89}, {56, {15}, 0, 95}, {57, {4, 14, 13}, 90, 0}, {58, {4, 14, 13}, 91, 0},
        {65, {13}, 0, 12}, {66, {6, 15}, 0, 12}, {67, {4, 13}, 0, 117}, {68, {4}, 0, 118}, {69, {1, 13}, 0, 0},
        {70, {1, 13}, 0, 119}, {71, {1, 13}, 0, 120}, {72, {4}, 65, 0}, {73, {13}, 123, 0}, {74, {13}, 124, 0},
        {75, {13}, 125, 0}, {76, {13}, 126, 0}, {77, {13}, 127, 0}, {78, {13}, 128, 0}, {79, {1}, 0, 129},
        {80, {13}, 130, 0}, {81, {13}, 131, 0}, {82, {13}, 132, 0}, {83, {13}, 47, 0}, {84, {13}, 103, 0},
        {85, {13}, 134, 0}, {86, {13}, 135, 0}, {87, {13}, 137, 0}, {88, {13}, 139, 0}, {89, {13}, 138, 0},
        {90, {13}, 140, 0}, {91, {13}, 143, 0}, {92, {13}, 144, 0}, {93, {13}, 146, 0}, {94, {13}, 147, 0},
        {95, {13}, 148, 0}, {96, {13}, 150, 0}, {97, {15, 13}, 0, 159}, {98, {15}, 0, 154}, {99, {13}, 0, 155},
        {100, {13}, 157, 0}, {101, {15}, 156, 0}, {102, {13}, 158, 0}, {103, {13}, 160, 0}, {104, {}, 161, 0},
        {105, {}, 162, 0}, {106, {}, 163, 0}, {107, {}, 164, 0}, {108, {}, 165, 0}, {109, {}, 166, 0},
        {110, {}, 167, 0}, {111, {}, 168, 0}, {112, {}, 169, 0}, {113, {}, 170, 0}, {114, {1}, 0, 171},
        {115, {}, 172, 0}, {116, {}, 107, 0}, {117, {}, 173, 0}, {118, {}, 174, 0}, {119, {}, 177, 0},
        {120, {}, 180, 0}, {121, {}, 179, 0}, {122, {}, 0, 0}, {123, {}, 183, 0}, {124, {}, 184, 0},
        {125, {}, 186, 0}, {126, {}, 187, 0}, {127, {}, 189, 0}, {128, {}, 190, 0}, {129, {}, 192, 0},
        {130, {13}, 13, 0}, {131, {}, 193, 0}, {132, {13}, 136, 0}, {133, {}, 175, 0}, {134, {13}, 145, 0},
        {135, {}, 185, 0}, {136, {13}, 141, 0}, {137, {}, 181, 0}, {138, {13}, 142, 0}, {139, {}, 182, 0},
        {140, {}, 191, 0}, {141, {13}, 149, 0}, {142, {}, 188, 0}, {143, {13}, 195, 0}, {144, {}, 194, 0},
        {145, {15, 13}, 0, 151}, {146, {15}, 0, 152}, {147, {13}, 0, 153}, {148, {4, 15, 13}, 0, 203},
        {149, {4, 15}, 0, 204}, {150, {4, 13}, 0, 205}, {151, {4}, 196, 0}, {152, {}, 197, 0}, {153, {13}, 198, 0},
        {154, {13}, 0, 199}, {155, {13}, 200, 0}, {156, {13}, 201, 0}, {157, {}, 202, 0}, {159, {}, 208, 0},
        {160, {13}, 211, 0}, {161, {1, 13}, 15, 0}, {162, {}, 213, 0}, {163, {13}, 214, 0}, {164, {}, 215, 0},
        {165, {}, 216, 0}, {166, {}, 217, 0}, {167, {}, 218, 0}, {168, {}, 219, 0}, {169, {}, 220, 0},
        {170, {13}, 221, 0}, {171, {13}, 224, 0}, {172, {13}, 212, 0}, {173, {15}, 225, 0}, {174, {13}, 226, 0},
        {175, {13}, 227, 0}, {176, {1, 13}, 229, 0}, {177, {13}, 230, 0}, {178, {13}, 231, 0}, {179, {}, 232, 0},
        {180, {1, 13}, 228, 0}, {181, {1, 13}, 237, 0}, {182, {1}, 0, 176}, {183, {1, 13}, 0, 238},
        {184, {1, 13}, 0, 37}, {185, {13}, 240, 0}, {186, {1, 13}, 206, 0}, {187, {13}, 242, 0}, {188, {}, 250, 0},
        {189, {1, 13}, 20, 0}, {190, {13}, 244, 0}, {191, {}, 251, 0}, {192, {13}, 245, 0}, {193, {1, 13}, 23, 0},
        {194, {13}, 246, 0}, {195, {13}, 247, 0}, {196, {13}, 248, 0}, {197, {}, 253, 0}, {198, {1, 13}, 11, 0},
        {199, {}, 254, 0}, {200, {13}, 241, 0}, {201, {13}, 256, 0}, {202, {13}, 257, 0}, {203, {13}, 258, 0},
        {204, {1, 13}, 234, 0}, {205, {1, 13}, 233, 0}, {206, {13}, 260, 0}, {207, {13}, 263, 0}, {208, {13}, 264, 0},
        {209, {13}, 262, 0}, {210, {13}, 279, 0}, {211, {13}, 266, 0}, {212, {13}, 268, 0}, {213, {13}, 269, 0},
        {214, {13}, 267, 0}, {215, {13}, 261, 0}, {216, {13}, 271, 0}, {217, {13}, 265, 0}, {218, {}, 278, 0},
        {219, {12}, 277, 0}, {220, {12}, 286, 0}, {221, {12}, 287, 0}, {222, {12}, 285, 0}, {223, {13}, 0, 288},
        {224, {}, 0, 0}, {225, {13}, 0, 311}, {226, {12}, 289, 0}, {227, {}, 0, 0}, {228, {12}, 291, 0},
        {229, {12}, 284, 0}, {230, {}, 306, 0}, {231, {13}, 307, 0}, {232, {12}, 296, 0}, {233, {12}, 295, 0},
        {234, {12}, 298, 0}, {235, {13}, 270, 0}, {236, {12}, 299, 0}, {237, {12}, 297, 0}, {238, {13}, 308, 0},
        {239, {13}, 0, 309}, {240, {12}, 301, 0}, {241, {12}, 294, 0}, {242, {12}, 293, 0}, {243, {13}, 0, 303},
        {244, {12}, 302, 0}, {245, {12}, 292, 0}, {246, {13}, 276, 0}, {247, {13}, 315, 0}, {248, {13}, 316, 0},
        {249, {13}, 317, 0}, {250, {13}, 318, 0}, {251, {13}, 319, 0}, {252, {13}, 314, 0}, {253, {15}, 321, 0},
        {254, {13}, 322, 0}, {255, {13}, 320, 0}, {256, {}, 0, 0}, {257, {13}, 325, 0}, {258, {13}, 324, 0},
        {259, {13}, 323, 0}, {260, {13}, 327, 0}, {261, {}, 274, 0}, {262, {13}, 328, 0}, {263, {13}, 255, 0},
        {264, {13}, 330, 0}, {265, {13}, 332, 0}, {266, {13}, 334, 0}, {267, {15}, 335, 0}, {268, {13}, 336, 0},
        {269, {13}, 333, 0}, {270, {13}, 326, 0}, {271, {13}, 304, 0}, {272, {}, 305, 0}, {273, {13}, 313, 0},
        {274, {}, 283, 0}, {275, {13}, 222, 0}, {276, {}, 343, 0}, {277, {13}, 350, 0}, {278, {}, 347, 0},
        {279, {}, 344, 0}, {280, {}, 337, 0}, {281, {13}, 329, 0}, {282, {13}, 348, 0}, {283, {13}, 249, 0},
        {284, {}, 345, 0}, {285, {}, 340, 0}, {286, {}, 346, 0}, {287, {}, 341, 0}, {288, {}, 342, 0},
        {289, {13}, 0, 281}, {290, {}, 178, 0}, {291, {}, 339, 0}, {292, {13}, 0, 282}, {293, {}, 0, 0},
        {294, {}, 338, 0}, {295, {13}, 133, 0}, {296, {}, 275, 0}, {297, {}, 0, 355}, {298, {}, 356, 0},
        {299, {}, 357, 0}, {300, {}, 358, 0}, {301, {}, 359, 0}, {302, {}, 360, 0}, {303, {}, 366, 0},
        {304, {}, 367, 0}, {305, {}, 361, 0}, {306, {13}, 381, 0}, {307, {13}, 380, 0}, {308, {13}, 272, 0},
        {309, {13}, 384, 0}, {310, {13}, 383, 0}, {311, {13}, 48, 0}, {312, {}, 362, 0}, {313, {}, 364, 0},
        {314, {13}, 370, 0}, {315, {13}, 371, 0}, {316, {13}, 373, 0}, {317, {}, 363, 0}, {318, {13}, 377, 0},
        {319, {13}, 388, 0}, {320, {}, 389, 0}, {321, {}, 390, 0}, {322, {}, 391, 0}, {323, {}, 392, 0},
        {324, {}, 393, 0}, {325, {}, 394, 0}, {326, {}, 395, 0}, {327, {}, 396, 0}, {328, {}, 397, 0},
        {329, {}, 398, 0}, {330, {}, 399, 0}, {331, {}, 400, 0}, {332, {}, 401, 0}, {333, {}, 402, 0},
        {334, {}, 403, 0}, {335, {13}, 404, 0},
    };
    return table;
}
// clang-format on

// The backsolved variables with the equations that define them, numbered 1 to 4.
struct Backsolve {
    int32_t E;
    int32_t V;
    const char* equation;
};
constexpr Backsolve kBacksolves[] = {{1, 26, "E_x1laboi"}, {2, 38, "E_x3a"}, {3, 31, "E_x2c"}, {4, 2, "E_x1c"}};

const VariableShape* shapeOf(int32_t V)
{
    static const std::map<int32_t, const VariableShape*> byNumber = [] {
        std::map<int32_t, const VariableShape*> m;
        for (const VariableShape& s : shapes()) m[s.V] = &s;
        return m;
    }();
    const auto at = byNumber.find(V);
    return at == byNumber.end() ? nullptr : at->second;
}

const EquationShape& equationShape(int32_t E)
{
    static const std::map<int32_t, const EquationShape*> byNumber = [] {
        std::map<int32_t, const EquationShape*> m;
        for (const EquationShape& s : equationShapes()) m[s.E] = &s;
        return m;
    }();
    return *byNumber.at(E);
}

bool backsolved(int32_t V)
{
    return std::any_of(std::begin(kBacksolves), std::end(kBacksolves), [V](const Backsolve& b) { return b.V == V; });
}

std::string numbered(const char* stem, int32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s%03d", stem, static_cast<int>(n));
    return text;
}

std::string variableName(int32_t V)
{
    const VariableShape* s = shapeOf(V);
    return s && *s->name ? std::string(s->name) : numbered("v", V);
}

const std::vector<int32_t>& variableSets(int32_t V)
{
    static const std::vector<int32_t> none;
    const VariableShape* s = shapeOf(V);
    return s ? s->sets : none;
}

// A set of the given size among those the drivers fix, for a coefficient argument held
// at a fixed element.
int32_t setOfSize(int32_t n)
{
    for (int32_t s : {1, 13, 12, 6, 16, 10})
        if (fixedSize(s) == n) return s;
    return 10;
}

// The constant of a term without a coefficient: one of a few values between 0.5 and 2 by
// statement, so that no two terms of an equation cancel by chance as equal constants do.
const char* spreadConstant(int32_t statement)
{
    static constexpr const char* kValues[] = {"1", "0.625", "1.375", "0.75", "1.875", "0.5", "1.25", "1.625", "0.875", "1.5", "2"};
    return kValues[static_cast<std::size_t>(statement) % std::size(kValues)];
}

// Variable arguments a simple-form term holds at one element: the import prices of
// E_p0ab are those of the foreign source (element 34 of set 14) alone; the national other
// final demand of E_g_rB is the national government spending (element 34 of set 12) alone.
struct FixedArgument {
    int32_t E, V, argument, element;
};
constexpr FixedArgument kFixedArguments[] = {{72, 65, 2, 34}, {290, 281, 1, 34}};

// The element argument `argument` of variable V is held at in equation E (0: none).
int32_t fixedElement(int32_t E, int32_t V, int32_t argument)
{
    for (const FixedArgument& a : kFixedArguments)
        if (a.E == E && a.V == V && a.argument == argument) return a.element;
    return 0;
}

// The terms of equation E in the drivers' order.
std::span<const EquationTerm> termsOf(int32_t E)
{
    static const std::map<int32_t, std::span<const EquationTerm>> byNumber = [] {
        std::map<int32_t, std::span<const EquationTerm>> m;
        for (const EquationDriver& d : equationDrivers())
            for (const DriverEquation& e : d.table()) m[e.E] = e.terms;
        return m;
    }();
    return byNumber.at(E);
}

// The named variables that move with the anchor: prices and price indices, values,
// revenues, incomes and expenditures. Ratios of them (the borrowing ratio pbp_r, the
// export price effect exp_eff) are real, and so is arpri, the gap between the industry
// wage p1lab and the wage index pwagei (p1lab moves with pwagei one for one). Prices and
// values in foreign currency do not move with the exchange rate: the world import prices
// pm (held exogenous), the exports export and natexport, the imports natimp and the
// export price aggnt_p4r.
bool nominalName(const std::string& name)
{
    static const std::set<std::string> names = {
        "natphi", "p0a", "p1lab", "p1cap", "p1land", "pi", "pw", "pwsq", "psflo", "psexp", "psimp", "psfloj",
        "psexpj", "psimpj", "pwagei", "xi_fac", "xi2", "xi4", "xi5", "xim",
        "natxi2", "natxi3", "natxi4", "natxi5", "natxi6", "natxim", "taxrev1", "taxrev2", "taxrev3", "taxrev4",
        "taxrev5", "taxrev6", "nattaxrev1", "nattaxrev2", "nattaxrev3", "nattaxrev4", "nattaxrev5", "nattaxrev6",
        "caprev", "labrev", "lndrev", "octrev", "taxrevm", "natcaprev", "natlabrev", "natlndrev", "natoctrev",
        "nattaxrevm", "nattaxind", "natothnom5", "natothnom6", "natgdpexp", "natc", "natin",
        "luxexp", "gspexp", "softy200", "g_r", "ig_r"};
    return names.count(name) != 0;
}

// The loops of a simple-form term from its driver entry: the row loops run over the
// equation's sets (listed last index first, so that rows count like the generated
// procedures'); a variable argument takes the first free row loop of its size, else a
// fixed element when its set has one element, else an inner loop over its set; a
// coefficient argument takes the first free loop of its extent in the equation's own set
// order, else a fixed element that varies with the statement. The term multiplies its
// coefficient ("cf"), its sign by statement.
auxfixture::SimpleFormTerm layout(const EquationTerm& t, int32_t E)
{
    const EquationShape& eq = equationShape(E);
    auxfixture::SimpleFormTerm f;
    f.variable = t.V;
    f.variableName = variableName(t.V);
    f.N1 = static_cast<int32_t>(eq.sets.size());
    f.sets.assign(eq.sets.rbegin(), eq.sets.rend());
    std::vector<bool> rowTaken(eq.sets.size(), false);
    const auto sizeOfLoop = [&f](std::size_t k) { return fixedSize(f.sets[k]); };
    for (int32_t set : variableSets(t.V)) {
        const int32_t n = fixedSize(set);
        int32_t map = -fixedElement(E, t.V, static_cast<int32_t>(f.variableMap.size()) + 1);
        for (std::size_t k = 0; k < rowTaken.size() && map == 0; ++k) {
            if (!rowTaken[k] && n > 1 && sizeOfLoop(k) == n) {
                rowTaken[k] = true;
                map = static_cast<int32_t>(k) + 1;
            }
        }
        if (map == 0 && n == 1) map = -1;
        if (map == 0) {
            f.sets.push_back(set);
            ++f.N2;
            map = 4 + f.N2;
        }
        f.variableMap.push_back(map);
        f.variableSets.push_back(set);
    }
    f.form = "cf";
    f.sign = t.statement % 2 == 0 ? '+' : '-';
    int32_t rank = 3;
    while (rank > 0 && t.simple.extents[static_cast<std::size_t>(rank - 1)] == 1) --rank;
    // A coefficient's arguments follow the equation's sets in their own order (the row
    // loops run last index first), then the inner loops: of two sets of one size, the
    // coefficient's first argument takes the equation's first.
    std::vector<std::size_t> loopOrder(f.sets.size());
    std::iota(loopOrder.begin(), loopOrder.end(), std::size_t{0});
    std::reverse(loopOrder.begin(), loopOrder.begin() + f.N1);
    std::vector<bool> loopTaken(f.sets.size(), false);
    for (int32_t d = 0; d < rank; ++d) {
        const int32_t extent = t.simple.extents[static_cast<std::size_t>(d)];
        int32_t map = 0, set = setOfSize(extent);
        for (std::size_t k : loopOrder) {
            if (map != 0 || extent == 1) break;
            if (!loopTaken[k] && sizeOfLoop(k) == extent) {
                loopTaken[k] = true;
                map = k < static_cast<std::size_t>(f.N1) ? static_cast<int32_t>(k) + 1
                                                         : 5 + static_cast<int32_t>(k) - f.N1;
                set = f.sets[k];
            }
        }
        if (map == 0) map = -(1 + t.statement % extent);
        f.coefficientMap.push_back(map);
        f.coefficientSets.push_back(set);
    }
    return f;
}

// The equations whose generated nominal terms have shares of the data for coefficients,
// summing to -1 in each row (price and value indices, national totals of regional values).
constexpr int32_t kShareEquations[] = {73,  75,  78,  91,  94,  104, 105, 106, 107, 108, 109, 110, 123, 125,
                                       127, 130, 132, 134, 135, 136, 137, 138, 140, 141, 142, 143, 144, 173, 253};
// Equations whose generated nominal terms sum to a constant in each row: the deflated
// softy200 of E_realdefr (-1); the regional g_r and ig_r of E_g_rA and E_ig_r_reg (1 each);
// E_delb_dom, whose export and import values are equal in the data (each region's trade with
// the other regions balances), so its export and import prices cancel (0); E_utility, whose
// price index weighs the prices by the marginal budget shares DELTA, which the data make
// sum to kBudgetShares in every region.
constexpr std::pair<int32_t, double> kConstantGenerated[] = {
    {24, vaskfixture::kBudgetShares}, {101, 0.0}, {243, -1.0}, {289, 1.0}, {292, 1.0}};
// E_ev_car to E_ev_nue take minus each member of their region group (sets 18 to 24).
constexpr int32_t kFirstGroupSpending = 328, kGroups = 7, kFirstGroupSet = 18;

// Whether `n` is in `list`.
bool listed(std::span<const int32_t> list, int32_t n) { return std::find(list.begin(), list.end(), n) != list.end(); }

// What the generated nominal terms of equation E sum to in each row, where the description
// knows it.
std::optional<double> generatedNominalSum(int32_t E)
{
    if (listed(kShareEquations, E)) return -1.0;
    for (const auto& [equation, sum] : kConstantGenerated)
        if (equation == E) return sum;
    if (E >= kFirstGroupSpending && E < kFirstGroupSpending + kGroups)
        return -static_cast<double>(vaskfixture::setSize(kFirstGroupSet + E - kFirstGroupSpending));
    return std::nullopt;
}

// The equations whose generated nominal terms carry values of the data that the
// simple-form nominal terms with a coefficient offset, by the sign of the generated
// values: the tax flows of E_taxrev1, E_taxrev2 and E_taxrev4 and the regional incomes
// of E_yr_car to E_yr_nue (negative, against the revenue or the group's income, the own
// variable, whose coefficient is their total), and the sales of E_p0a and the revenue of
// E_taxrev5 and E_taxrev6 and the factor costs of E_xi_fac (positive, against the costs
// or flows); the domestic prices of E_aggnt_p4r and the exchange rate of E_taxrevm
// (negative, against the exchange rate that turns the export price into foreign currency,
// and against the tariff revenue); the price terms of the household spending in E_c_a and
// of the other final demand in E_natxi6 (negative, against the spending and the demand's
// value). Where one variable's coefficient is the total of the
// others' (the data make it so), the simple-form others take the generated values' sign
// and the total the other sign: the regional product from the expenditure side
// (C_DOMPQ000 of v222) in E_xiy_r, the sum of the generated investment and interregional
// exports and the other final demands and trade; the regional tax revenue (C_DOMPY320 of
// v335) in E_dompy320, the sum of the generated export taxes and the other taxes. In
// E_gspexp, v249 weighs C_Z10_R against gspexp's generated C_DOMPQ000 - C_Z10_R, which the
// data make equal.
struct ValueEquation {
    int32_t E;
    int32_t sign;
    int32_t total = 0;  // the variable whose coefficient is the others' total (0: none)
};
constexpr ValueEquation kValueEquations[] = {
    {11, 1},   {41, -1},  {43, -1},  {45, -1},  {47, -1},  {49, 1},   {51, 1},   {56, -1},  {69, 1},        {77, -1},
    {83, -1},  {139, -1}, {267, -1, 335},       {275, -1, 222},       {283, 1},  {321, -1}, {322, -1},      {323, -1},
    {324, -1}, {325, -1}, {326, -1}, {327, -1}};
// The coefficient arrays of those terms that their formulas make negative (C00286 is the
// labour cost with each occupation's term subtracted) or that their total subtracts (the
// imports C_DOMPQ220 and C_DOMPQ320 of the regional product): their terms take the other sign.
constexpr int32_t kNegativeCoefficients[] = {224, 227, 286};

// Equations of the form of a sum (below) whose own coefficient the data do not make the
// sum of the nominal parts' coefficients: a price over industries against a regional value
// (E_pwage_p, E_z02_r, E_z04_r, E_z07_r), a region's value against the national one (E_z07),
// values against v013, whose coefficients the formulas do not make the values' totals
// (E_z08_r, E_z09_r, E_xisfb2), totals whose formulas add other parts (E_zg_r, E_gos_hh,
// E_bstar, E_ty), and E_dompq000, whose own coefficient is the foreign trade C_DOMPQ300,
// which the data make the sum of its exports and imports. Constants balance them.
constexpr int32_t kUnsummed[] = {161, 186, 189, 193, 194, 195, 196, 200, 202, 206, 259, 280, 281};

// Whether simple-form terms `a` and `b` of equation E take the same values of one
// coefficient over the same loops, so that the data weigh them alike in every row.
bool sameWeights(const EquationTerm& a, const EquationTerm& b, int32_t E)
{
    if (a.simple.coefficient == 0 || a.simple.coefficient != b.simple.coefficient) return false;
    const auxfixture::SimpleFormTerm x = layout(a, E), y = layout(b, E);
    return x.sets == y.sets && x.coefficientMap == y.coefficientMap;
}

// How equation E weighs its nominal terms by their values, given its nominal own term
// (null: none), the other simple-form nominal terms and whether a generated one is among
// them: as kValueEquations says, or, for a sum of values - a nominal own variable and
// nominal simple-form terms alone, each with a coefficient, and not kUnsummed - as the
// total of its parts: the own variable's coefficient, which the formulas (C_Z03_R of
// C_Z03_I_R, say) or the data (vaskfixture's sums: C_HHLDY100 of C_HHLDY110 and
// C_HHLDY120, say) make the sum of the others', against them.
std::optional<ValueEquation> valueEquation(int32_t E, const EquationTerm* ownTerm,
                                           const std::vector<const EquationTerm*>& others, bool generated)
{
    const auto listedEquation = std::find_if(std::begin(kValueEquations), std::end(kValueEquations),
                                             [E](const ValueEquation& v) { return v.E == E; });
    if (listedEquation != std::end(kValueEquations)) return *listedEquation;
    const auto weighed = [](const EquationTerm* t) { return t->simple.coefficient != 0; };
    const bool sum = ownTerm != nullptr && weighed(ownTerm) && !generated && !others.empty() &&
                     std::all_of(others.begin(), others.end(), weighed);
    if (!sum || listed(kUnsummed, E)) return std::nullopt;
    return ValueEquation{E, -1, ownTerm->V};
}

// A nominal term's weight in each row, and whether it keeps its coefficient (only the
// weight's sign counts) or is a constant.
struct Weight {
    double value = 0.0;
    bool data = false;
};

// The weight in each row of every nominal simple-form term of equation E, by statement,
// so that the row's nominal coefficients sum to 0 under the tags `tag`. In an equation
// that weighs its values (valueEquation), each nominal term with a coefficient keeps it
// with the sign that offsets the generated values or its parts. Otherwise, with a
// nominal own variable, the own variable is a weighted sum of the others: kDominant on its diagonal against the other nominal terms
// sharing -kDominant equally; where the generated nominal terms sum to a known g in each
// row (generatedNominalSum), its weight is what the simple-form others share (1) less g.
// With a real own variable (or none), the simple-form nominal terms share -g; where g is
// 0, two prices of one coefficient take its values with opposite signs, other prices
// the first weight w and the others -w shared (relative prices), and none is needed
// where the generated terms are the only nominal ones. None when constants cannot balance
// the row: other generated nominal terms, whose coefficients are values of the data, or a
// nominal term with no other to offset it.
std::optional<std::map<int32_t, Weight>> weightsUnder(int32_t E, const std::vector<Tag>& tag)
{
    const auto nominal = [&tag](int32_t V) { return tag[static_cast<std::size_t>(V)] == Tag::nominal; };
    const int32_t own = equationShape(E).own;
    const bool ownNominal = own != 0 && nominal(own);
    std::vector<const EquationTerm*> others;
    const EquationTerm* ownTerm = nullptr;
    bool generated = false;
    for (const EquationTerm& t : termsOf(E)) {
        if (!nominal(t.V)) continue;
        if (t.V == own) ownTerm = &t;
        else if (t.procedure) generated = true;
        else others.push_back(&t);
    }
    std::map<int32_t, Weight> weights;
    const std::optional<ValueEquation> values = valueEquation(E, ownTerm, others, generated);
    if (values) {
        if (ownTerm != nullptr) others.push_back(ownTerm);
        for (const EquationTerm* t : others) {
            if (t->simple.coefficient == 0) continue;
            const bool negative = listed(kNegativeCoefficients, t->simple.coefficient);
            const bool part = values->total != 0 && t->V != values->total;
            weights[t->statement] = {static_cast<double>(negative != part ? values->sign : -values->sign), true};
        }
        return weights;
    }
    const std::optional<double> sum = generated ? generatedNominalSum(E) : 0.0;
    if (!sum) return {};
    if (ownNominal) {
        if (ownTerm == nullptr || (others.empty() && *sum == 0.0)) return {};
        const double shared = generated ? (others.empty() ? 0.0 : 1.0) : std::stod(kDominant);
        weights[ownTerm->statement] = {shared - *sum};
        for (const EquationTerm* t : others) weights[t->statement] = {-shared / static_cast<double>(others.size())};
        return weights;
    }
    if (*sum != 0.0) {
        if (others.empty()) return {};
        for (const EquationTerm* t : others) weights[t->statement] = {-*sum / static_cast<double>(others.size())};
        return weights;
    }
    if (others.empty() && generated) return weights;  // the generated terms balance by themselves
    if (others.size() < 2) return {};
    if (others.size() == 2 && sameWeights(*others[0], *others[1], E)) {
        // A relative price weighed by the data: the two prices take one coefficient's values
        // with opposite signs.
        weights[others[0]->statement] = {1.0, true};
        weights[others[1]->statement] = {-1.0, true};
        return weights;
    }
    const double w = std::stod(spreadConstant(others.front()->statement));
    weights[others.front()->statement] = {w};
    for (std::size_t k = 1; k < others.size(); ++k) weights[others[k]->statement] = {-w / static_cast<double>(others.size() - 1)};
    return weights;
}

// Whether equation E's rows sum to 0 over the nominal columns under the tags `tag`, as
// far as the description decides it: no nominal term, or weights that balance them.
bool balances(int32_t E, const std::vector<Tag>& tag)
{
    const auto terms = termsOf(E);
    const bool anyNominal = std::any_of(terms.begin(), terms.end(),
                                        [&tag](const EquationTerm& t) { return tag[static_cast<std::size_t>(t.V)] == Tag::nominal; });
    return !anyNominal || weightsUnder(E, tag).has_value();
}

// Variables without a name of the model that are real whatever the search below finds:
// v049, the utility per household of E_utility (supernumerary spending deflated by the
// budget shares' price index); v198 and v231, whose equations' generated price terms
// (E_wp_eff, E_lambda) already sum to 0 in the data (relative prices); v356, the ratio of
// the debt to the GDP, both nominal; v103, real consumption, and v107, the common scale of
// E_x6a's demands (with both real, E_x5a and E_x6a balance).
constexpr int32_t kRealUnnamed[] = {49, 103, 107, 198, 231, 356};
// Variables without a name of the model that are nominal values: v252, held exogenous, the
// national total of the regional values v246 that E_z07 sums (the land rents, p1land
// times n, of E_z07_r); v335, the regional tax revenue of E_dompy320.
constexpr int32_t kNominalUnnamed[] = {252, 335};

// Turns each of the `free` variables that owns an equation with another nominal term
// nominal (its weighted sum), until no more turn.
void tagOwnSums(std::vector<Tag>& t, const std::vector<int32_t>& free)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (const EquationShape& e : equationShapes()) {
            const auto own = static_cast<std::size_t>(e.own);
            if (e.own == 0 || t[own] != Tag::real || std::find(free.begin(), free.end(), e.own) == free.end()) continue;
            const auto terms = termsOf(e.E);
            const auto nominalOther = [&](const EquationTerm& x) {
                return x.V != e.own && t[static_cast<std::size_t>(x.V)] == Tag::nominal;
            };
            if (std::none_of(terms.begin(), terms.end(), nominalOther)) continue;
            t[own] = Tag::nominal;
            changed = true;
        }
    }
}

// Turns the tag of each of the `free` variables between real and nominal wherever that
// lowers the count of the equations it is a term of that do not balance; each turn lowers
// the count, so the search ends.
void tagForBalance(std::vector<Tag>& t, const std::vector<int32_t>& free)
{
    std::vector<std::vector<int32_t>> equationsOf(kVariables + 1);
    for (const EquationShape& e : equationShapes())
        for (const EquationTerm& term : termsOf(e.E)) equationsOf[static_cast<std::size_t>(term.V)].push_back(e.E);
    const auto unbalanced = [&](int32_t V) {
        const std::vector<int32_t>& list = equationsOf[static_cast<std::size_t>(V)];
        return std::count_if(list.begin(), list.end(), [&t](int32_t E) { return !balances(E, t); });
    };
    const auto turn = [](Tag& tag) { tag = tag == Tag::real ? Tag::nominal : Tag::real; };
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t V : free) {
            Tag& tag = t[static_cast<std::size_t>(V)];
            const auto before = unbalanced(V);
            turn(tag);
            if (unbalanced(V) < before) changed = true;
            else turn(tag);
        }
    }
}

// The tags of variables 1..404 (index V). A named variable is nominal by its name, else a
// shift when held exogenous, else real. A variable without a name of the model is nominal
// when kNominalUnnamed says so, a shift when held exogenous, real when kRealUnnamed says
// so; otherwise it is nominal when it owns an equation with another nominal term (its
// weighted sum), and then its tag is turned wherever that lowers the count of its
// equations that do not balance (tagForBalance).
const std::vector<Tag>& tags()
{
    static const std::vector<Tag> table = [] {
        std::vector<Tag> t(kVariables + 1, Tag::real);
        std::vector<int32_t> free;
        for (int32_t V = 1; V <= kVariables; ++V) {
            const auto v = static_cast<std::size_t>(V);
            const bool named = shapeOf(V) != nullptr && *shapeOf(V)->name;
            if (named ? nominalName(shapeOf(V)->name) : listed(kNominalUnnamed, V)) t[v] = Tag::nominal;
            else if (heldExogenous(V)) t[v] = Tag::shift;
            else if (!named && !listed(kRealUnnamed, V)) free.push_back(V);
        }
        tagOwnSums(t, free);
        tagForBalance(t, free);
        return t;
    }();
    return table;
}

std::map<int32_t, Weight> nominalWeights(int32_t E) { return weightsUnder(E, tags()).value_or(std::map<int32_t, Weight>{}); }

// The constant text of a weight spread over `entries` entries of a row.
std::string constantText(double weight, int32_t entries)
{
    char text[24];
    std::snprintf(text, sizeof text, "%.9g", std::abs(weight) / entries);
    return text;
}

// The terms that weigh as much as their equation's own variable (kDominant), with the same
// sign where they are the other part of a value and the other where they shift it: in
// E_z04_r each industry's capital rental value, the rental p1cap times the capital stock
// curcap, moves with the region's capital rent v243, so that with the rent held a higher
// rental lowers the stock one for one (the long-run capital closure swaps them); in
// E_realwage_p the regional producer wage v212 is the regional price index v222 times the
// real producer wage v223 (the labour-market closure swaps v223 with employment); in
// E_curcap each industry's primary factors x1prim move with its capital stock one for one,
// the relative price of capital (p1cap against xi_fac, with their data) turning them a
// little (with x1prim's own coefficient, a third of the prices' in the data, the primary
// factors moved three times the relative price: a rise of the margins raised the prices
// and the wages, capital's rental held, and the backsolved labour by occupation x1laboi
// fell about 38 times a rise of a1marg_ij and 76 times one of a3marg_i).
struct DiagonalPartner {
    int32_t E, V;
    char sign;
};
constexpr DiagonalPartner kDiagonalPartners[] = {{189, 19, '+'}, {172, 223, '-'}, {9, 19, '-'}};

const DiagonalPartner* diagonalPartner(int32_t E, int32_t V)
{
    const auto at = std::find_if(std::begin(kDiagonalPartners), std::end(kDiagonalPartners),
                                 [E, V](const DiagonalPartner& p) { return p.E == E && p.V == V; });
    return at == std::end(kDiagonalPartners) ? nullptr : at;
}

// The equations whose own variable is a real total, the sum of their generated real terms
// weighted by shares of the data that sum to 1 in each row: the employment of each region
// l (E_l, over its industries' labind), the national employment (E_natl, over the
// regions' l) and each region's export volume export (E_export, over the exports x4r, its
// prices p0a against natphi beside them). The own variable weighs 1, the shares' total, so
// that a total moves as its parts do (with kDominant it moved a hundredth as much: employment
// held fixed made the industries' employment move a hundred times over, and the national
// export balance E_dompq310, which holds the regions' export volumes to the foreign trade
// value, made the exports x4r - and the export price shifter natfep that moves them - swing
// seventy times a 2 per cent margin shock).
constexpr int32_t kRealShareSums[] = {80, 91, 112};

// The equations whose own variable keeps the constant kDominant on its diagonal though
// the driver gives it a coefficient: with their data the first step's condition estimate
// rises past the limit - E_z10_r's swapped shifter f1oct (to about 1e4), and E_pbpA and
// E_pbpB together, whose diagonals are the one national ratio C_PBP (to about 9e3). E_natcr's
// v107 keeps its data, the total of the regions' weights: with the constant it weighed about
// a thousandth of its parts v103, and the first step's condition estimate rose to 1.4e4.
constexpr int32_t kConstantDiagonals[] = {198, 218, 219};

// The statements of real terms that keep their coefficient but take the other sign, so that
// a demand falls as its cost rises: the real wage cost arpri in E_labind (statement 411).
// With the driver's sign the industries' labour demand labind rose with the wage where the
// data weigh arpri above the constant price terms, so that with each region's employment
// held (labour.cmf) the wages and the industries' employment swung thirty times the shock
// and Gragg's extrapolation judged few results accurate.
constexpr int32_t kFallingWithCost[] = {411};

// The equations whose own variable is the change of a region's balance of values, weighed
// by about the size of the values (the interregional trade of E_delb_dom, 1.3e4 to 1.4e4
// in each row of the data), so that the balance moves by a percentage of the trade (with
// kDominant the balance v156 moved by the values' changes times 140, about 68 times a rise
// of the household margins a3marg_i).
constexpr int32_t kBalanceChanges[] = {101};
constexpr const char* kTradeScale = "10000";

// The equations whose real own variable is the quantity of a value that their nominal terms
// give as value and price (weights w and -w): the national other final demand v180 of
// E_natothnom6 (its value natothnom6, its price natxi6). The own variable weighs -w, so that
// the value is its price times its quantity (with kDominant the quantity moved a hundredth
// as much as the value, and the value, held by the government spending, a hundred times).
constexpr int32_t kValueQuantities[] = {120};

// The weight of the value in an equation of kValueQuantities: its nominal term's positive weight.
double valueWeight(const std::map<int32_t, Weight>& weights)
{
    double w = 0.0;
    for (const auto& [statement, weight] : weights) w = std::max(w, weight.value);
    return w;
}

// Whether equation E's own variable keeps a constant on its diagonal: one of
// kConstantDiagonals, a real share sum, a value's quantity, or an equation with a diagonal
// partner, whose constant the partner matches.
bool keepsConstantDiagonal(int32_t E)
{
    const auto partnered = [E](const DiagonalPartner& p) { return p.E == E; };
    return listed(kConstantDiagonals, E) || listed(kRealShareSums, E) || listed(kValueQuantities, E) ||
           std::any_of(std::begin(kDiagonalPartners), std::end(kDiagonalPartners), partnered);
}

// The constant of equation E's own variable: 1 in a real share sum, kTradeScale in a
// balance's change, else kDominant.
const char* ownConstant(int32_t E)
{
    if (listed(kRealShareSums, E)) return "1";
    return listed(kBalanceChanges, E) ? kTradeScale : kDominant;
}

// One simple-form term designed from its driver entry, on its layout: a nominal term
// with a weight (nominalWeights) keeps its coefficient with the weight's sign where the
// weight says so, else is a constant, its weight spread over the entries it gives each
// row; the own variable's term otherwise keeps its coefficient, positive, on the diagonal
// (the constant kDominant where it has none, or in kConstantDiagonals, or where a diagonal
// partner weighs as much as it; ownConstant's for a real share sum or a balance's change; a
// diagonal partner's kDominant with its sign), a term without a coefficient is a constant
// spread between 0.5 and 2, and any other term keeps its coefficient.
auxfixture::SimpleFormTerm design(const EquationTerm& t, int32_t E)
{
    auxfixture::SimpleFormTerm f = layout(t, E);
    const std::map<int32_t, Weight> weights = nominalWeights(E);
    const DiagonalPartner* partner = diagonalPartner(E, t.V);
    const bool own = equationShape(E).own == t.V || partner != nullptr;
    if (const auto w = weights.find(t.statement); w != weights.end()) {
        f.sign = w->second.value > 0 ? '+' : '-';
        if (w->second.data) return f;
        int32_t entries = 1;
        for (std::size_t k = static_cast<std::size_t>(f.N1); k < f.sets.size(); ++k) entries *= vaskfixture::setSize(f.sets[k]);
        f.constant = constantText(w->second.value, entries);
    } else if ((own && keepsConstantDiagonal(E)) || t.simple.coefficient == 0) {
        f.constant = own ? ownConstant(E) : spreadConstant(t.statement);
        f.sign = partner != nullptr ? partner->sign : own || t.statement % 2 == 0 ? '+' : '-';
        if (own && partner == nullptr && listed(kValueQuantities, E)) {
            f.constant = constantText(valueWeight(weights), 1);
            f.sign = '-';
        }
    } else {
        if (own) f.sign = '+';
        if (listed(kFallingWithCost, t.statement)) f.sign = f.sign == '+' ? '-' : '+';
        return f;
    }
    f.form = "c ";
    f.coefficientMap.clear();
    f.coefficientSets.clear();
    return f;
}

int32_t product(const std::vector<int32_t>& sets, const SetTables& tables)
{
    int32_t n = 1;
    for (int32_t s : sets) n *= tables.size.at(static_cast<std::size_t>(s));
    return n;
}

template <class Visit>
void forEachTerm(std::size_t driver, Visit visit)
{
    for (const DriverEquation& e : equationDrivers()[driver].table())
        for (const EquationTerm& t : e.terms) visit(e, t);
}

}  // namespace

int32_t fixedSize(int32_t set)
{
    switch (set) {
    case 1: case 4: return 7;
    case 5: case 10: return 1;
    case 6: return 6;
    case 12: case 14: return 34;
    case 13: case 15: return 33;
    case 16: return 2;
    default: return -1;
    }
}

std::vector<auxfixture::Variable> variables()
{
    std::vector<auxfixture::Variable> list;
    for (int32_t V = 1; V <= kVariables; ++V) {
        auxfixture::Variable v;
        v.name = variableName(V);
        v.sets = variableSets(V);
        v.status = shapeOf(V) == nullptr ? 's' : backsolved(V) ? 'b' : 'c';
        v.type = v.name.rfind("del", 0) == 0 ? 'c' : 'p';
        list.push_back(v);
    }
    return list;
}

std::vector<auxfixture::Equation> equations()
{
    std::vector<auxfixture::Equation> list(kEquations);
    for (int32_t E = 1; E <= kEquations; ++E) list[static_cast<std::size_t>(E - 1)] = {numbered("E_s", E), {}, 's'};
    for (const Backsolve& b : kBacksolves) list[static_cast<std::size_t>(b.E - 1)] = {b.equation, variableSets(b.V), 'b'};
    for (const EquationDriver& d : equationDrivers())
        for (const DriverEquation& e : d.table())
            list[static_cast<std::size_t>(e.E - 1)] = {std::string(e.name), equationShape(e.E).sets, 'c'};
    return list;
}

int32_t ownVariable(int32_t E) { return equationShape(E).own; }

Tag tag(int32_t V) { return tags().at(static_cast<std::size_t>(V)); }

namespace {

// Whether V is a simple-form term of one equation only, none's own variable: it shifts
// that equation and nothing else determines it. (A generated term's coefficients come from
// the data; a variable of one is left to the matching.)
bool shiftsOneEquation(int32_t V)
{
    static const std::vector<bool> one = [] {
        std::vector<int32_t> equationsOf(kVariables + 1, 0);
        std::vector<bool> owned(kVariables + 1, false);
        for (const EquationDriver& d : equationDrivers())
            for (const DriverEquation& e : d.table()) {
                owned[static_cast<std::size_t>(ownVariable(e.E))] = true;
                for (const EquationTerm& t : e.terms)
                    equationsOf[static_cast<std::size_t>(t.V)] += t.procedure ? 2 : 1;
            }
        std::vector<bool> list(kVariables + 1, false);
        for (std::size_t V = 1; V < list.size(); ++V) list[V] = equationsOf[V] == 1 && !owned[V];
        return list;
    }();
    return one[static_cast<std::size_t>(V)];
}

}  // namespace

// The national twist v025 of the labour demands, the labour by occupation and the capital
// demands: a shift of the technology, held exogenous (left to the matching, it took the
// place of a national row's partner, and every industry's employment moved with it).
constexpr int32_t kTwist = 25;

bool heldExogenous(int32_t V)
{
    if (shiftsOneEquation(V)) return true;
    const std::string name = variableName(V);
    const auto starts = [&name](const char* stem) { return name.rfind(stem, 0) == 0; };
    const bool technical = name == "a1lab" || name.find("marg") != std::string::npos;
    const bool shifter = starts("f") && name != kSwappedShifter;
    const bool slack = name.find("fudge") != std::string::npos || name == "del_fgt" || name == "delf_rate";
    return technical || shifter || slack || name == "deltax" || name == "pop" || name == "pm" || name == kAnchor ||
           name == "curcap" || V == kTwist;
}

const std::vector<EquationDriver>& equationDrivers()
{
    using namespace generated::equations;
    static const std::vector<EquationDriver> drivers = {
        {"m00014", m00014, m00014Equations}, {"m00015", m00015, m00015Equations}, {"m00016", m00016, m00016Equations},
        {"m00017", m00017, m00017Equations}, {"m00018", m00018, m00018Equations}, {"m00019", m00019, m00019Equations},
        {"m00020", m00020, m00020Equations}, {"m00021", m00021, m00021Equations}, {"m00022", m00022, m00022Equations},
        {"m00023", m00023, m00023Equations}, {"m00024", m00024, m00024Equations}, {"m00025", m00025, m00025Equations},
        {"m00026", m00026, m00026Equations}, {"m00027", m00027, m00027Equations}, {"m00028", m00028, m00028Equations},
        {"m00029", m00029, m00029Equations}, {"m00030", m00030, m00030Equations}, {"m00031", m00031, m00031Equations},
        {"m00032", m00032, m00032Equations},
    };
    return drivers;
}

std::vector<auxfixture::SimpleFormTerm> simpleForms(std::size_t driver)
{
    std::vector<auxfixture::SimpleFormTerm> list;
    forEachTerm(driver, [&](const DriverEquation& e, const EquationTerm& t) {
        if (!t.procedure) list.push_back(design(t, e.E));
    });
    return list;
}

std::vector<auxfixture::SimpleFormTerm> simpleForms()
{
    std::vector<auxfixture::SimpleFormTerm> list;
    for (std::size_t d = 0; d < equationDrivers().size(); ++d) {
        const std::vector<auxfixture::SimpleFormTerm> part = simpleForms(d);
        list.insert(list.end(), part.begin(), part.end());
    }
    return list;
}

Offsets offsets(const SetTables& sets)
{
    Offsets o;
    o.rowbf.assign(kEquations + 1, 0);
    o.neq.assign(kEquations + 1, 0);
    o.colbf.assign(kVariables + 1, 0);
    o.ncp.assign(kVariables + 1, 0);
    const std::vector<auxfixture::Equation> eqs = equations();
    for (int32_t E = 1; E <= kEquations; ++E) {
        const auxfixture::Equation& e = eqs[static_cast<std::size_t>(E - 1)];
        o.neq[static_cast<std::size_t>(E)] = product(e.sets, sets);
        o.rowbf[static_cast<std::size_t>(E)] = o.rows;
        if (e.status == 'c') o.rows += o.neq[static_cast<std::size_t>(E)];
    }
    const std::vector<auxfixture::Variable> vars = variables();
    for (int32_t V = 1; V <= kVariables; ++V) {
        const auxfixture::Variable& v = vars[static_cast<std::size_t>(V - 1)];
        o.ncp[static_cast<std::size_t>(V)] = product(v.sets, sets);
        o.colbf[static_cast<std::size_t>(V)] = o.columns;
        if (v.status == 'c') o.columns += o.ncp[static_cast<std::size_t>(V)];
    }
    return o;
}

std::vector<std::pair<int32_t, int32_t>> simpleFormEntries(const auxfixture::SimpleFormTerm& t, const SetTables& sets,
                                                           int32_t rowbf, int32_t colbf)
{
    std::array<int32_t, 9> extent{};
    extent.fill(1);
    for (int32_t k = 0; k < t.N1 + t.N2; ++k) {
        const int32_t loop = k < t.N1 ? k + 1 : 5 + k - t.N1;
        extent[static_cast<std::size_t>(loop)] = sets.size.at(static_cast<std::size_t>(t.sets[static_cast<std::size_t>(k)]));
    }
    std::vector<std::pair<int32_t, int32_t>> out;
    std::array<int32_t, 9> i{};
    int32_t r = 0;
    for (i[1] = 1; i[1] <= extent[1]; ++i[1])
    for (i[2] = 1; i[2] <= extent[2]; ++i[2])
    for (i[3] = 1; i[3] <= extent[3]; ++i[3])
    for (i[4] = 1; i[4] <= extent[4]; ++i[4]) {
        ++r;
        for (i[5] = 1; i[5] <= extent[5]; ++i[5])
        for (i[6] = 1; i[6] <= extent[6]; ++i[6])
        for (i[7] = 1; i[7] <= extent[7]; ++i[7])
        for (i[8] = 1; i[8] <= extent[8]; ++i[8]) {
            // Column-major position over the variable's sets, the first argument fastest.
            int32_t position = 1, stride = 1;
            for (std::size_t k = 0; k < t.variableMap.size(); ++k) {
                const int32_t m = t.variableMap[k];
                const int32_t at = m > 0 ? i[static_cast<std::size_t>(m)] : -m;
                position += (at - 1) * stride;
                stride *= sets.size.at(static_cast<std::size_t>(t.variableSets[k]));
            }
            out.emplace_back(rowbf + r, colbf + position);
        }
    }
    return out;
}

namespace {

using Entry = std::pair<int32_t, int32_t>;

// The set tables as the drivers read them.
struct PassTables {
    Vec<int32_t> ssz, ssmpst, ssmp;
    explicit PassTables(const SetTables& sets)
    {
        const int32_t nsets = static_cast<int32_t>(sets.size.size()) - 1;
        ssz.allocate({nsets});
        for (int32_t s = 1; s <= nsets; ++s) ssz(s) = sets.size[static_cast<std::size_t>(s)];
        int32_t nsubsets = 0;
        for (const auto& [subset, map] : sets.maps) nsubsets = std::max(nsubsets, subset);
        ssmpst.allocate({std::max(nsubsets, 1)}, 1);
        std::vector<int32_t> pool;
        for (const auto& [subset, map] : sets.maps) {
            ssmpst(subset) = static_cast<int32_t>(pool.size()) + 1;
            pool.insert(pool.end(), map.begin(), map.end());
        }
        ssmp.allocate({static_cast<int64_t>(pool.size()) + 1}, 1);
        std::copy(pool.begin(), pool.end(), ssmp.data());
    }
};

// The generated terms' entries of one pass of the 19 drivers, with zero entries kept.
std::vector<Entry> generatedEntries(const Offsets& o, PassTables& tables)
{
    Vec<int32_t> ncp, colbf, rowbf, icn, adr, lrw;
    Vec<float> ent;
    TextArray smnd, shenv;
    ncp.allocate({kVariables});
    colbf.allocate({kVariables});
    rowbf.allocate({kEquations});
    smnd.resize(1, kVariables);
    int32_t widest = 1;
    for (int32_t V = 1; V <= kVariables; ++V) {
        ncp(V) = o.ncp[static_cast<std::size_t>(V)];
        colbf(V) = o.colbf[static_cast<std::size_t>(V)];
        smnd(V) = "y";
        widest = std::max(widest, ncp(V));
    }
    for (int32_t E = 1; E <= kEquations; ++E) rowbf(E) = o.rowbf[static_cast<std::size_t>(E)];
    shenv.resize(1, o.columns + 1);
    for (int32_t c = 1; c <= o.columns + 1; ++c) shenv(c) = "n";
    ent.allocate({widest});
    icn.allocate({widest});
    adr.allocate({widest});
    lrw.allocate({widest});
    eqfixture::RecordingEquations run;
    generated::FormulaTables t;
    t.SSZ = tables.ssz;
    t.SSMPST = tables.ssmpst;
    t.SSMP = tables.ssmp;
    const generated::equations::EquationPass pass{run,  t,     true, false, false, smnd, shenv, ncp,
                                                  rowbf, colbf, ent,  icn,  adr,   lrw};
    std::vector<Entry> out;
    for (const EquationDriver& d : equationDrivers()) {
        Status s;
        d.run(pass, s);
        if (s.failed()) throw std::runtime_error(std::string(d.name) + ": " + s.str());
        std::map<std::pair<int32_t, int32_t>, int32_t> rows;  // by (equation, variable)
        for (const eqfixture::Call& c : run.calls) {
            if (c.kind != "yqanz2") continue;
            rows[{c.E, c.V}] = std::max(rows[{c.E, c.V}], c.row);
            for (const auto& [value, component] : c.entries) {
                if (component < 1 || component > ncp(c.V))
                    throw std::runtime_error("variable " + std::to_string(c.V) + " has no component " +
                                             std::to_string(component));
                if (value != 0.0f) out.emplace_back(rowbf(c.E) + c.row, colbf(c.V) + component);  // the store drops 0
            }
        }
        for (const auto& [term, n] : rows)
            if (n != o.neq[static_cast<std::size_t>(term.first)])
                throw std::runtime_error("equation " + std::to_string(term.first) + " has " +
                                         std::to_string(o.neq[static_cast<std::size_t>(term.first)]) +
                                         " rows, its term of variable " + std::to_string(term.second) + " " +
                                         std::to_string(n));
        run.calls.clear();
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Every coefficient allocated at the sets' sizes, reals random between 0.5 and 1.5 (no
// sum or difference of them is exactly 0) and integers `integer(c)`.
template <class Integer>
void fillCoefficients(PassTables& tables, Integer integer)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> value(0.5f, 1.5f);
    // Allocated at the sizes of `tables` alone: no loaded description checks their sets.
    const ModelTables undescribed;
    for (int32_t c = 1; c <= vask_c1::kCoefficients; ++c) {
        stores::StoreArray<float>& r = vask_c1::reals[static_cast<std::size_t>(c)];
        stores::StoreArray<int32_t>& i = vask_c1::integers[static_cast<std::size_t>(c)];
        if (!r.allocated() && !i.allocated()) {
            Status s;
            vask_c5::ssal1c(undescribed.description.zvinc1, undescribed.pass.layout.zvinc5, c, tables.ssz.size(),
                            tables.ssz, YqincfRecord(), s);
            if (s.failed()) throw std::runtime_error("coefficient " + std::to_string(c) + ": " + s.str());
        }
        if (r.allocated()) std::generate(r.data(), r.data() + r.size(), [&] { return value(gen); });
        if (i.allocated()) std::fill(i.data(), i.data() + i.size(), integer(c));
    }
}

// Hopcroft and Karp's maximum matching of rows to columns, from the given start.
class Matching {
public:
    Matching(const Structure& lhs, std::vector<int32_t> rowMate)
        : rows_(lhs.rows), start_(static_cast<std::size_t>(lhs.rows) + 2, 0), rowMate_(std::move(rowMate)),
          columnMate_(static_cast<std::size_t>(lhs.columns) + 1, 0)
    {
        for (const Entry& e : lhs.entries) ++start_[static_cast<std::size_t>(e.first) + 1];
        for (std::size_t r = 1; r < start_.size(); ++r) start_[r] += start_[r - 1];
        column_.resize(lhs.entries.size());
        std::vector<int32_t> next(start_.begin(), start_.end() - 1);
        for (const Entry& e : lhs.entries) column_[static_cast<std::size_t>(next[static_cast<std::size_t>(e.first)]++)] = e.second;
        for (int32_t r = 1; r <= rows_; ++r)
            if (rowMate_[static_cast<std::size_t>(r)] != 0) columnMate_[static_cast<std::size_t>(rowMate_[static_cast<std::size_t>(r)])] = r;
        while (layers()) {
            for (int32_t r = 1; r <= rows_; ++r)
                if (rowMate_[static_cast<std::size_t>(r)] == 0) augment(r);
        }
    }
    const std::vector<int32_t>& rowMate() const { return rowMate_; }
    const std::vector<int32_t>& columnMate() const { return columnMate_; }

private:
    static constexpr int32_t kFar = INT32_MAX;
    // Breadth-first layers from the free rows; whether a free column is reachable.
    bool layers()
    {
        depth_.assign(static_cast<std::size_t>(rows_) + 1, kFar);
        std::deque<int32_t> queue;
        for (int32_t r = 1; r <= rows_; ++r)
            if (rowMate_[static_cast<std::size_t>(r)] == 0) {
                depth_[static_cast<std::size_t>(r)] = 0;
                queue.push_back(r);
            }
        bool found = false;
        while (!queue.empty()) {
            const int32_t r = queue.front();
            queue.pop_front();
            for (int32_t k = start_[static_cast<std::size_t>(r)]; k < start_[static_cast<std::size_t>(r) + 1]; ++k) {
                const int32_t mate = columnMate_[static_cast<std::size_t>(column_[static_cast<std::size_t>(k)])];
                if (mate == 0) {
                    found = true;
                } else if (depth_[static_cast<std::size_t>(mate)] == kFar) {
                    depth_[static_cast<std::size_t>(mate)] = depth_[static_cast<std::size_t>(r)] + 1;
                    queue.push_back(mate);
                }
            }
        }
        return found;
    }
    // An augmenting path from free row `root` along the layers, without recursion.
    void augment(int32_t root)
    {
        std::vector<std::pair<int32_t, int32_t>> path{{root, start_[static_cast<std::size_t>(root)]}};
        while (!path.empty()) {
            auto& [r, k] = path.back();
            if (k == start_[static_cast<std::size_t>(r) + 1]) {
                depth_[static_cast<std::size_t>(r)] = kFar;  // a dead end for this phase
                path.pop_back();
                continue;
            }
            const int32_t c = column_[static_cast<std::size_t>(k++)];
            const int32_t mate = columnMate_[static_cast<std::size_t>(c)];
            if (mate == 0) {
                // Flip the path: each row takes the column it tried last.
                int32_t take = c;
                for (auto it = path.rbegin(); it != path.rend(); ++it) {
                    const int32_t row = it->first;
                    const int32_t previous = rowMate_[static_cast<std::size_t>(row)];
                    rowMate_[static_cast<std::size_t>(row)] = take;
                    columnMate_[static_cast<std::size_t>(take)] = row;
                    take = previous;
                }
                return;
            }
            if (depth_[static_cast<std::size_t>(mate)] == depth_[static_cast<std::size_t>(r)] + 1)
                path.emplace_back(mate, start_[static_cast<std::size_t>(mate)]);
        }
    }

    int32_t rows_;
    std::vector<int32_t> start_, column_, depth_;
    std::vector<int32_t> rowMate_, columnMate_;
};

}  // namespace

Structure lhsStructure(const SetTables& sets)
{
    const Offsets o = offsets(sets);
    PassTables tables(sets);
    fillCoefficients(tables, [](int32_t) { return 1; });
    std::vector<Entry> on = generatedEntries(o, tables);
    fillCoefficients(tables, [](int32_t c) { return c; });
    const std::vector<Entry> off = generatedEntries(o, tables);
    Status released;
    vask_c6::ssdaac(released);
    Structure lhs{o.rows, o.columns, {}};
    std::set_intersection(on.begin(), on.end(), off.begin(), off.end(), std::back_inserter(lhs.entries));
    for (std::size_t d = 0; d < equationDrivers().size(); ++d) {
        forEachTerm(d, [&](const DriverEquation& e, const EquationTerm& t) {
            if (t.procedure) return;
            const std::vector<Entry> part = simpleFormEntries(design(t, e.E), sets, o.rowbf[static_cast<std::size_t>(e.E)],
                                                              o.colbf[static_cast<std::size_t>(t.V)]);
            lhs.entries.insert(lhs.entries.end(), part.begin(), part.end());
        });
    }
    std::sort(lhs.entries.begin(), lhs.entries.end());
    lhs.entries.erase(std::unique(lhs.entries.begin(), lhs.entries.end()), lhs.entries.end());
    return lhs;
}

// The regional capital rent v243 and the regional wage term v210 are exogenous in every
// region: the matching would otherwise hand one region's component to the national equations
// without a partner of their own (E_softq400, E_dompq310, E_softq200A, E_ig, E_natothreal6),
// pinning that region's capital rentals through its zero-profit rows alone, and the national
// wage equation E_pwagei, which sums v210 over every industry and region, would own one
// component of it (it owns the national wage shifter natfwage instead). Left out of the
// matching, they give way to national columns.
constexpr int32_t kExogenousInEveryRegion[] = {210, 243};
// The variables exogenous wherever their own rows (generated own terms) leave them: x4r.
constexpr int32_t kExogenousBeyondOwnRows[] = {89};

std::vector<int32_t> exogenousColumns(const Structure& lhs, const SetTables& sets)
{
    // The shifts, the anchor and the variables exogenous in every region are held exogenous:
    // their columns are taken from the start and left out of the matching.
    const Offsets o = offsets(sets);
    std::vector<int32_t> start(static_cast<std::size_t>(lhs.rows) + 1, 0);
    std::vector<bool> taken(static_cast<std::size_t>(lhs.columns) + 1, false);
    for (int32_t V = 1; V <= kVariables; ++V) {
        if (!heldExogenous(V) && !listed(kExogenousInEveryRegion, V)) continue;
        const auto v = static_cast<std::size_t>(V);
        for (int32_t k = 1; k <= o.ncp[v] && o.colbf[v] + k <= lhs.columns; ++k) taken[static_cast<std::size_t>(o.colbf[v] + k)] = true;
    }
    Structure free{lhs.rows, lhs.columns, {}};
    std::copy_if(lhs.entries.begin(), lhs.entries.end(), std::back_inserter(free.entries),
                 [&](const Entry& x) { return !taken[static_cast<std::size_t>(x.second)]; });
    // The own variables' diagonals first.
    for (std::size_t d = 0; d < equationDrivers().size(); ++d) {
        forEachTerm(d, [&](const DriverEquation& e, const EquationTerm& t) {
            if (t.procedure || t.V != ownVariable(e.E)) return;
            for (const Entry& x : simpleFormEntries(design(t, e.E), sets, o.rowbf[static_cast<std::size_t>(e.E)],
                                                    o.colbf[static_cast<std::size_t>(t.V)])) {
                if (start[static_cast<std::size_t>(x.first)] != 0 || taken[static_cast<std::size_t>(x.second)]) continue;
                start[static_cast<std::size_t>(x.first)] = x.second;
                taken[static_cast<std::size_t>(x.second)] = true;
            }
        });
    }
    // Then the own variables of generated terms: each row the first free column of the
    // variable that the row holds.
    std::vector<int64_t> rowStart(static_cast<std::size_t>(lhs.rows) + 2, 0);
    for (const Entry& x : lhs.entries) ++rowStart[static_cast<std::size_t>(x.first) + 1];
    for (std::size_t r = 1; r < rowStart.size(); ++r) rowStart[r] += rowStart[r - 1];
    for (const EquationShape& e : equationShapes()) {
        if (e.generatedOwn == 0) continue;
        const int32_t first = o.colbf[static_cast<std::size_t>(e.generatedOwn)];
        const int32_t last = first + o.ncp[static_cast<std::size_t>(e.generatedOwn)];
        for (int32_t r = o.rowbf[static_cast<std::size_t>(e.E)] + 1; r <= o.rowbf[static_cast<std::size_t>(e.E)] + o.neq[static_cast<std::size_t>(e.E)]; ++r) {
            for (int64_t k = rowStart[static_cast<std::size_t>(r)]; k < rowStart[static_cast<std::size_t>(r) + 1]; ++k) {
                const int32_t c = lhs.entries[static_cast<std::size_t>(k)].second;
                if (c <= first || c > last || start[static_cast<std::size_t>(r)] != 0 || taken[static_cast<std::size_t>(c)]) continue;
                start[static_cast<std::size_t>(r)] = c;
                taken[static_cast<std::size_t>(c)] = true;
            }
        }
    }
    // The regional exports x4r are exogenous wherever their own rows leave them: otherwise the
    // matching hands one region's export to a row left over by the national balance E_dompq310
    // (it has no national term of its own), and that region's exports alone move with it. The
    // national export price shifter natfep, endogenous, takes that place.
    std::vector<bool> held(static_cast<std::size_t>(lhs.columns) + 1, false);
    for (const int32_t V : kExogenousBeyondOwnRows) {
        const auto v = static_cast<std::size_t>(V);
        for (int32_t k = 1; k <= o.ncp[v]; ++k) held[static_cast<std::size_t>(o.colbf[v] + k)] = !taken[static_cast<std::size_t>(o.colbf[v] + k)];
    }
    std::erase_if(free.entries, [&](const Entry& x) { return held[static_cast<std::size_t>(x.second)]; });
    const Matching m(free, start);
    std::map<std::string, int32_t> unmatched;  // by equation
    const std::vector<auxfixture::Equation> eqs = equations();
    for (int32_t E = 1; E <= kEquations; ++E) {
        const auto e = static_cast<std::size_t>(E);
        if (eqs[e - 1].status != 'c') continue;
        for (int32_t r = o.rowbf[e] + 1; r <= o.rowbf[e] + o.neq[e]; ++r)
            if (m.rowMate()[static_cast<std::size_t>(r)] == 0) ++unmatched[eqs[e - 1].name];
    }
    if (!unmatched.empty()) {
        std::string text;
        for (const auto& [name, n] : unmatched) text += " " + name + " (" + std::to_string(n) + ")";
        throw std::runtime_error("rows without an endogenous column of their own, the shifts held exogenous:" + text);
    }
    std::vector<int32_t> exogenous;
    for (int32_t c = 1; c <= lhs.columns; ++c)
        if (m.columnMate()[static_cast<std::size_t>(c)] == 0) exogenous.push_back(c);
    return exogenous;
}

namespace {

// Each variable with exogenous columns among `exogenous`, in variable order, with its
// exogenous components as Command-file words: none when every component is exogenous,
// else component numbers and ranges ("2-231").
std::vector<std::pair<int32_t, std::vector<std::string>>> exogenousComponents(const std::vector<int32_t>& exogenous,
                                                                            const SetTables& sets)
{
    const Offsets o = offsets(sets);
    const std::vector<auxfixture::Variable> vars = variables();
    std::vector<bool> isExogenous(static_cast<std::size_t>(o.columns) + 1, false);
    for (int32_t c : exogenous) isExogenous.at(static_cast<std::size_t>(c)) = true;
    std::vector<std::pair<int32_t, std::vector<std::string>>> list;
    for (int32_t V = 1; V <= kVariables; ++V) {
        if (vars[static_cast<std::size_t>(V - 1)].status != 'c') continue;
        const int32_t first = o.colbf[static_cast<std::size_t>(V)], n = o.ncp[static_cast<std::size_t>(V)];
        std::vector<std::string> ranges;
        for (int32_t k = 1; k <= n; ++k) {
            if (!isExogenous[static_cast<std::size_t>(first + k)]) continue;
            int32_t last = k;
            while (last < n && isExogenous[static_cast<std::size_t>(first + last + 1)]) ++last;
            ranges.push_back(last == k ? std::to_string(k) : std::to_string(k) + "-" + std::to_string(last));
            k = last;
        }
        if (ranges.empty()) continue;
        if (ranges.size() == 1 && ranges[0] == (n == 1 ? "1" : "1-" + std::to_string(n))) ranges.clear();
        list.emplace_back(V, std::move(ranges));
    }
    return list;
}

}  // namespace

std::vector<std::string> closureLines(const std::vector<int32_t>& exogenous, const SetTables& sets)
{
    const std::vector<auxfixture::Variable> vars = variables();
    std::vector<std::string> words{"exogenous"};
    for (const auto& [V, components] : exogenousComponents(exogenous, sets)) {
        words.push_back(vars[static_cast<std::size_t>(V - 1)].name);
        words.insert(words.end(), components.begin(), components.end());
    }
    words.push_back(";");
    std::vector<std::string> lines{""};
    for (const std::string& w : words) {
        if (!lines.back().empty() && lines.back().size() + 1 + w.size() > 78) lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + w;
    }
    lines.push_back("rest endogenous ;");
    return lines;
}

std::vector<std::string> nominalShocks(const std::vector<int32_t>& exogenous, const SetTables& sets)
{
    const std::vector<auxfixture::Variable> vars = variables();
    std::vector<std::string> lines;
    for (const auto& [V, components] : exogenousComponents(exogenous, sets)) {
        if (tag(V) != Tag::nominal) continue;
        std::string line = "shock " + vars[static_cast<std::size_t>(V - 1)].name;
        for (const std::string& c : components) line += " " + c;
        lines.push_back(line + " = uniform 1 ;");
    }
    return lines;
}

std::vector<int32_t> updateRecordSlots()
{
    // Per driver, in slot order: the updated coefficient, 0 an executor-only slot with a
    // record (the slots that read no record are left out).
    static const std::vector<std::vector<int32_t>> drivers = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 27, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 115, 116, 0, 0, 0, 134, 0, 0, 140, 0,
         142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 178},
        {179, 180, 181, 182, 183, 184, 185, 186, 189, 191, 192, 193, 194,
         195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206},
        {207, 208, 209, 210, 211, 214, 215, 216, 217, 218, 219, 220, 221,
         222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233},
        {234, 235, 236, 237, 249, 248, 0, 253, 0, 259, 0, 0, 0, 0, 261, 263, 268, 270, 272, 0, 0, 0},
    };
    std::vector<int32_t> all;
    for (const std::vector<int32_t>& d : drivers) all.insert(all.end(), d.begin(), d.end());
    return all;
}

std::vector<int32_t> updateDriverRecords() { return {26, 33, 25, 25, 22}; }

namespace {

auxfixture::IoStatement arrayWrite(const WrittenArray& a, int32_t dataFile, bool updated)
{
    auxfixture::IoStatement s;
    s.kind = "wr";
    s.group = a.group;
    s.object = a.coefficient;
    s.sets = a.sets;
    s.file = dataFile;
    s.header = a.header;
    s.longName = " ";
    s.objectType = a.type;
    s.objectName = a.name;
    s.updateMode = true;
    s.preliminary = a.readNumber != 0 ? 'y' : 'f';
    s.readNumber = a.readNumber;
    s.updated = updated ? 'y' : 'n';
    s.label = a.name;
    return s;
}

}  // namespace

namespace {

// A formula's array as an update-mode write puts it on the updated data: its values as
// the formula leaves them, under a header of its own ("F" and the coefficient number).
WrittenArray formulaArray(const auxfixture::Model& m, int32_t coefficient, int32_t group)
{
    const auxfixture::Coefficient& c = m.coefficients.at(static_cast<std::size_t>(coefficient - 1));
    return {coefficient, c.name, c.sets, c.type, 0, group, vaskfixture::formulaHeader(coefficient)};
}

// (group, coefficient) pairs in statement-group order.
std::vector<std::pair<int32_t, int32_t>> groupOrder(const std::map<int32_t, int32_t>& groupOf)
{
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const auto& [c, g] : groupOf) order.emplace_back(g, c);
    std::sort(order.begin(), order.end());
    return order;
}

}  // namespace

std::vector<WrittenArray> writtenArrays(const auxfixture::Model& m)
{
    std::map<int32_t, WrittenArray> reads;
    for (const auxfixture::IoStatement& s : m.ioStatements) {
        // A carried READ brings back what a formula gave: its coefficient is written as one.
        if (s.kind != "rd" || s.preliminary == 'f' || reads.count(s.object)) continue;
        reads[s.object] = {s.object, s.objectName, s.sets, s.objectType, s.readNumber, s.group, s.header};
    }
    const std::vector<int32_t> slots = updateRecordSlots();
    // The arrays without an update: the read ones first, then the real arrays of the
    // formulas done on the first step only, in statement-group order, each once. An
    // update-mode write of a coefficient without an update writes its values as they stand,
    // which only values that stay through the simulation make the updated data's.
    std::vector<WrittenArray> unchanged;
    for (const auto& [c, read] : reads)
        if (std::find(slots.begin(), slots.end(), c) == slots.end()) unchanged.push_back(read);
    // The statement group of each coefficient's first formula.
    std::map<int32_t, int32_t> computed;
    for (std::size_t g = 0; g < m.groups.size(); ++g) {
        const auxfixture::Group& group = m.groups[g];
        if (group.kind != "fm" || group.entries.empty() || reads.count(group.entries[0])) continue;
        const int32_t c = group.entries[0];
        if (c < 1 || static_cast<std::size_t>(c) > m.coefficients.size()) continue;
        computed.emplace(c, static_cast<int32_t>(g) + 1);
    }
    std::set<int32_t> firstStepOnly;
    for (const vaskfixture::DriverStep& step : vaskfixture::driverSteps())
        if (step.kind == vaskfixture::Step::formula && step.firstStepOnly) firstStepOnly.insert(vaskfixture::computedBy(step));
    for (const auto& [group, c] : groupOrder(computed)) {
        if (m.coefficients[static_cast<std::size_t>(c - 1)].type != 'r' || !firstStepOnly.count(c)) continue;
        if (std::find(slots.begin(), slots.end(), c) == slots.end()) unchanged.push_back(formulaArray(m, c, group));
    }
    const auto executorOnly = static_cast<std::size_t>(std::count(slots.begin(), slots.end(), 0));
    if (unchanged.size() < executorOnly)
        throw std::runtime_error("the update section writes " + std::to_string(executorOnly) +
                                 " arrays without an update; the description reads or computes only " +
                                 std::to_string(unchanged.size()));
    std::vector<WrittenArray> arrays;
    std::size_t next = 0;
    for (int32_t c : slots) {
        if (c == 0) {
            arrays.push_back(unchanged[next++]);
            continue;
        }
        // An updated coefficient is read, or computed on the first step by its formula.
        if (const auto at = reads.find(c); at != reads.end()) {
            arrays.push_back(at->second);
        } else if (const auto f = computed.find(c); f != computed.end()) {
            arrays.push_back(formulaArray(m, c, f->second));
        } else {
            throw std::runtime_error("updated coefficient " + std::to_string(c) + " is neither read nor computed");
        }
    }
    return arrays;
}

std::vector<auxfixture::IoStatement> updateStatements(const std::vector<WrittenArray>& arrays, int32_t dataFile)
{
    const std::vector<int32_t> slots = updateRecordSlots();
    if (arrays.size() != slots.size())
        throw std::runtime_error("the update section needs " + std::to_string(slots.size()) + " arrays, not " +
                                 std::to_string(arrays.size()));
    std::vector<auxfixture::IoStatement> list;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (slots[k] != 0 && arrays[k].coefficient != slots[k])
            throw std::runtime_error("update record " + std::to_string(k + 1) + " writes coefficient " +
                                     std::to_string(slots[k]) + ", not " + std::to_string(arrays[k].coefficient));
        list.push_back(arrayWrite(arrays[k], dataFile, slots[k] != 0));
    }
    return list;
}

std::vector<auxfixture::ExtrapolatedFile> extrapolatedUpdate(const std::vector<WrittenArray>& arrays, int32_t dataFile)
{
    auxfixture::ExtrapolatedFile file;
    file.readFile = dataFile;
    file.writeFile = dataFile;
    file.writes = updateStatements(arrays, dataFile);
    file.endAction = 'd';
    return {file};
}

void appendUpdates(auxfixture::Model& m, int32_t dataFile)
{
    const std::vector<WrittenArray> arrays = writtenArrays(m);
    // The coefficients with an update: their Data Work positions for the multi-step methods.
    for (int32_t c : updateRecordSlots())
        if (c != 0) m.coefficients.at(static_cast<std::size_t>(c - 1)).updated = 'y';
    m.updateWrites = updateStatements(arrays, dataFile);
    m.extrapolatedUpdate = extrapolatedUpdate(arrays, dataFile);
}

void appendEquationsSide(auxfixture::Model& m)
{
    m.variables = variables();
    m.equations = equations();
    m.simpleForms = simpleForms();
}

SetTables descriptionSets()
{
    SetTables t;
    t.size.assign(vaskfixture::kSets + 1, 0);
    for (int32_t s = 1; s <= vaskfixture::kSets; ++s) t.size[static_cast<std::size_t>(s)] = vaskfixture::setSize(s);
    for (int32_t s = 1; s <= vaskfixture::kSubsets; ++s) t.maps[s] = vaskfixture::subsetMap(s);
    return t;
}

namespace {

// The variable of the first exogenous column: its exogenous components get the shock.
std::string shockedVariable(const std::vector<int32_t>& exogenous, const SetTables& sets)
{
    const Offsets o = offsets(sets);
    const std::vector<auxfixture::Variable> vars = variables();
    const int32_t first = *std::min_element(exogenous.begin(), exogenous.end());
    for (int32_t V = 1; V <= kVariables; ++V) {
        const auto v = static_cast<std::size_t>(V);
        if (vars[v - 1].status == 'c' && first <= o.colbf[v] + o.ncp[v]) return vars[v - 1].name;
    }
    throw std::runtime_error("exogenous column " + std::to_string(first) + " has no variable");
}

}  // namespace

void equationSide(vaskfixture::Description& d)
{
    appendEquationsSide(d.model);
    appendUpdates(d.model, 1);
    const SetTables sets = descriptionSets();
    const std::vector<int32_t> exogenous = exogenousColumns(lhsStructure(sets), sets);
    const std::vector<std::string> closure = closureLines(exogenous, sets);
    d.command.push_back("verbal description = The synthetic VASK model: a uniform shock of 1 ;");
    d.command.insert(d.command.end(), closure.begin(), closure.end());
    d.command.push_back("shock " + shockedVariable(exogenous, sets) + " = uniform 1 ;");
    d.nominalShocks = nominalShocks(exogenous, sets);
}

}  // namespace vaskequations
