// The drivers' steps and the coefficient names of the test model (vaskdrivers.h).
#include "support/vaskdrivers.h"

#include <map>
#include <stdexcept>

#include "generated/firstgroup/firstgroup.h"
#include "generated/groupend/groupend.h"
#include "generated/opening/opening.h"
#include "generated/secondgroup/secondgroup.h"

namespace vaskfixture {

namespace {

// The step rows are spliced in from the include at compile time, so the order of the rows there is
// the order in which driverSteps and stepsOf give them out. The array lasts for the whole program,
// which lets driverSteps hand out a view of it.
const DriverStep kSteps[] = {
#include "support/vaskformulas.inc"
};

// The named coefficients: those a formula computes, and the data the update statements name.
const std::map<int32_t, std::string>& namedCoefficients()
{
    // Built once, on the first call, and shared by the lookups in both directions. A number may be
    // left out: 28 to 41 and 246, for example, have no entry, and coefficientName then makes up a
    // name from the number.
    static const std::map<int32_t, std::string> names = [] {
        // clang-format off
        const std::pair<const char*, int32_t> table[] = {
            {"BAS1", 1}, {"BAS2", 2}, {"BAS3", 3}, {"BAS4", 4}, {"BAS5", 5}, {"BAS6", 6}, {"MAR1", 7}, {"MAR2", 8},
            {"MAR3", 9}, {"MAR4", 10}, {"MAR5", 11}, {"MAR6", 12}, {"TAX1", 13}, {"TAX2", 14}, {"TAX3", 15},
            {"TAX4", 16}, {"TAX5", 17}, {"TAX6", 18}, {"LAB_OCC_IND", 19}, {"CAPITAL", 20}, {"LAND", 21},
            {"OTHCOST", 22}, {"IMPORTS", 23}, {"TARIFF", 24}, {"NATIMPCOST", 25}, {"NATTARIFF", 26}, {"QCOEF", 27},
            {"PVAL1A", 42}, {"PVAL1T", 43}, {"PVAL1O", 44}, {"PVAL2A", 45}, {"PVAL2T", 46}, {"PVAL2O", 47},
            {"PVAL3A", 48}, {"PVAL3T", 49}, {"PVAL3O", 50}, {"PVAL4R", 51}, {"PVAL5A", 52}, {"PVAL6A", 53},
            {"LABOR", 54}, {"NATLABOR", 55}, {"LAB_OCC", 56}, {"NATLAB_OCC", 57}, {"AGGLAB", 58}, {"NATAGGLAB", 59},
            {"AGGCAP", 60}, {"NATAGGCAP", 61}, {"AGGLND", 62}, {"NATAGGLND", 63}, {"TOTFAC", 64}, {"NATTOTFAC", 65},
            {"AGGOCT", 66}, {"NATAGGOCT", 67}, {"TOTFACIND", 68}, {"NATTOTFACIND", 69}, {"INVEST", 70},
            {"NATINVEST", 71}, {"AGGINV", 72}, {"NATAGGINV", 73}, {"AGGCON", 74}, {"NATAGGCON", 75}, {"AGGEXP", 76},
            {"AGGEXPNT", 77}, {"NATAGGEXP", 78}, {"AGGOTH5", 79}, {"NATAGGOTH5", 80}, {"AGGOTH6", 81},
            {"NATAGGOTH6", 82}, {"NATIMPORTS", 83}, {"IMPCOST", 84}, {"AGGIMP", 85}, {"NATAGGIMP", 86}, {"AGGTAX1", 87},
            {"AGGTAX2", 88}, {"AGGTAX3", 89}, {"AGGTAX4", 90}, {"AGGTAX5", 91}, {"AGGTAX6", 92}, {"AGGTAXM", 93},
            {"NATAGGTAX1", 94}, {"NATAGGTAX2", 95}, {"NATAGGTAX3", 96}, {"NATAGGTAX4", 97}, {"NATAGGTAX5", 98},
            {"NATAGGTAX6", 99}, {"NATAGGTAXM", 100}, {"NATAGGTAX", 101}, {"AGGTAX", 102}, {"NATGDPEX", 103},
            {"NATGDPIN", 104}, {"C_XSFLO", 105}, {"C_XSEXP", 106}, {"C_XSIMP", 107}, {"C_XSFLOJ", 108},
            {"C_XSEXPJ", 109}, {"C_XSIMPJ", 110}, {"C_XSFLOJSQ", 111}, {"C_XSFLOJSQI", 112}, {"SX", 113}, {"SM", 114},
            {"FRISCH", 115}, {"DELTA", 116}, {"S3COM", 117}, {"ALPHA", 118}, {"EPS", 119}, {"ALPHA_I", 120},
            {"DIRSALES", 121}, {"MARSALES", 122}, {"SALES", 123}, {"COSTS", 124}, {"LOSTGOODS", 125},
            {"LOSTGOODS1", 126}, {"LOSTGOODS2", 127}, {"IS_DOM", 128}, {"IS_IMP", 129}, {"TINY", 130}, {"VALKT", 134},
            {"K_TERM", 138}, {"VALK_0", 139}, {"VALK_T1", 140}, {"INVEST_0", 141}, {"C_Z01_I_R", 142},
            {"C_Z02_I_R", 143}, {"C_Z03_I_R", 144}, {"C_Z04_I_R", 145}, {"C_Z05_I_R", 146}, {"C_Z06_I_R", 147},
            {"C_Z07_I_R", 148}, {"C_Z08_I_R", 149}, {"C_Z09_I_R", 150}, {"C_Z10_I_R", 151}, {"C_Z01_R", 152},
            {"C_Z02_R", 153}, {"C_Z03_R", 154}, {"C_Z04_R", 155}, {"C_Z05_R", 156}, {"C_Z06_R", 157}, {"C_Z07_R", 158},
            {"C_Z08_R", 159}, {"C_Z09_R", 160}, {"C_Z10_R", 161}, {"C_ZG_R", 162}, {"C_CAP_HH", 163}, {"C_GOS_HH", 164},
            {"C_ZT_R", 165}, {"C_Z01", 166}, {"C_Z02", 167}, {"C_Z03", 168}, {"C_Z04", 169}, {"C_Z05", 170},
            {"C_Z06", 171}, {"C_Z07", 172}, {"C_Z08", 173}, {"C_Z09", 174}, {"C_Z10", 175}, {"C_ZG", 176},
            {"C_ZT", 177}, {"C_HHLDY000", 178}, {"C_HHLDY100", 179}, {"C_HHLDY110", 180}, {"C_HHLDY120", 181},
            {"C_HHLDY200", 182}, {"C_HHLDY300", 183}, {"C_HHLDY400", 184}, {"C_HHLDY410", 185}, {"C_HHLDY420", 186},
            {"C_HHLDD001", 187}, {"C_HHLDD002", 188}, {"C_PBP_R", 189}, {"C_PBP", 190}, {"C_LABSUP", 191},
            {"C_EMPLOY", 192}, {"C_SOFTQ000", 193}, {"C_SOFTQ100", 194}, {"C_SOFTQ110", 195}, {"C_SOFTQ120", 196},
            {"C_SOFTQ200", 197}, {"C_SOFTQ300", 198}, {"C_SOFTQ400", 199}, {"C_SOFTQ500", 200}, {"C_SOFTY000", 201},
            {"C_SOFTY100", 202}, {"C_SOFTY110", 203}, {"C_SOFTY111", 204}, {"C_SOFTY112", 205}, {"C_SOFTY120", 206},
            {"C_SOFTY121", 207}, {"C_SOFTY122", 208}, {"C_SOFTY130", 209}, {"C_SOFTY140", 210}, {"C_SOFTY200", 211},
            {"C_TI", 212}, {"C_SUBSIDIES", 213}, {"C_DOMPY320", 214}, {"C_DOMPQ000", 215}, {"C_DOMPQ100", 216},
            {"C_DOMPQ110", 217}, {"C_DOMPQ120", 218}, {"C_DOMPQ130", 219}, {"C_DOMPQ140", 220}, {"C_DOMPQ150", 221},
            {"C_DOMPQ200", 222}, {"C_DOMPQ210", 223}, {"C_DOMPQ220", 224}, {"C_DOMPQ300", 225}, {"C_DOMPQ310", 226},
            {"C_DOMPQ320", 227}, {"C_DOMPY000", 228}, {"C_DOMPY100", 229}, {"C_DOMPY110", 230}, {"C_DOMPY120", 231},
            {"C_DOMPY200", 232}, {"C_DOMPY210", 233}, {"C_DOMPY220", 234}, {"C_DOMPY300", 235}, {"C_DOMPY310", 236},
            {"C_DOMPY330", 237}, {"C_IG", 238}, {"C_IP", 239}, {"C_TY", 240}, {"C_YF", 241}, {"C_YN", 242},
            {"C_YL", 243}, {"C_YLSTAR", 244}, {"NATBT", 245}, {"C_DEBTG", 247}, {"C_IG_R", 248}, {"C_IP_R", 249},
            {"B0", 250}, {"BT", 251}, {"DEBT", 252}, {"DEBT_RATIO", 253}, {"DEBT0", 254}, {"DEBT_RATIO_0", 255},
            {"M_DEBT", 256}, {"N_DEBT", 257}, {"P_GLOBAL", 259}, {"C_FM", 261}, {"C_FM_0", 262}, {"C_G", 263},
            {"C_G_0", 264}, {"C_NATLABSUP", 265}, {"C_NATEMPLOY", 266}, {"C_PA2", 267}, {"C_POP", 268}, {"C_PR1", 269},
            {"C_RM", 270}, {"C_RM_0", 271}, {"C_WPOP", 272}, {"C_YN_CAR", 273}, {"C_YN_OCC", 274}, {"C_YN_NOR", 275},
            {"C_YN_SUR", 276}, {"C_YN_PAC", 277}, {"C_YN_BOG", 278}, {"C_YN_NUE", 279}, {"TOTFAC_SEC", 280},
        };
        // clang-format on
        std::map<int32_t, std::string> m;
        // emplace keeps the first entry for a number and silently drops a later one, so a number
        // repeated in the table would leave its second name unknown to both lookups.
        for (const auto& [name, number] : table) m.emplace(number, name);
        return m;
    }();
    // The reference stays good after the call because the map is static; callers may therefore
    // compare an iterator from one call with end() from another.
    return names;
}

}  // namespace

// A view of the static table, not a copy: it holds the steps of every driver together, in table
// order.
std::span<const DriverStep> driverSteps() { return kSteps; }

// Scans the whole table, so a driver's rows need not be adjacent. The steps are copies in table
// order, and a driver without rows gives an empty vector.
std::vector<DriverStep> stepsOf(int32_t driver)
{
    std::vector<DriverStep> steps;
    for (const DriverStep& s : kSteps) {
        if (s.driver == driver) steps.push_back(s);
    }
    return steps;
}

// The step's coefficient numbers widened to int32_t, in the order listed and with repeats kept.
std::vector<int32_t> arraysOf(const DriverStep& step)
{
    std::vector<int32_t> arrays;
    for (int16_t c : step.coefficients) {
        // Zero marks an unused place. It is skipped rather than taken as the end, so numbers after
        // a zero still count.
        if (c != 0) arrays.push_back(c);
    }
    return arrays;
}

// Turns the name in the step's computes field into its number through coefficientNumber, so either
// spelling accepted there will do.
int32_t computedBy(const DriverStep& step)
{
    const int32_t c = coefficientNumber(step.computes);
    // Zero is coefficientNumber's answer for an unknown name. Throwing here keeps a misspelt table
    // row from passing on as coefficient 0, which arraysOf treats as an empty place.
    if (c == 0) throw std::logic_error(std::string("no coefficient is named ") + step.computes);
    return c;
}

// The table's name if there is one, otherwise C and the number padded to five digits: 28 gives
// "C00028".
std::string coefficientName(int32_t c)
{
    const auto named = namedCoefficients().find(c);
    if (named != namedCoefficients().end()) return named->second;
    const std::string digits = std::to_string(c);
    // The number must have at most five characters, since the subtraction is unsigned and would
    // wrap for a longer one. For 28 it is 5 - 2 = 3 zeros. No range is checked here, whereas
    // coefficientNumber takes such names back only for 1 to 502.
    return "C" + std::string(5 - digits.size(), '0') + digits;
}

// The inverse of coefficientName for numbers from 1 to 502; any other name gives 0, which is no
// coefficient's number.
int32_t coefficientNumber(const std::string& name)
{
    // The map is keyed by number, so finding a name means walking it. The walk goes upwards, so a
    // name entered twice would give its lowest number.
    for (const auto& [c, named] : namedCoefficients()) {
        if (named == name) return c;
    }
    // The length test comes first, which keeps name[0] valid for an empty name. The digit test
    // turns away six-letter names such as "C_RM_9", and with exactly five digits stoi can neither
    // fail nor overflow.
    if (name.size() == 6 && name[0] == 'C' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
        // stoi reads base 10 by default, so the leading zeros do not make the number octal:
        // "C00028" gives 28.
        const int32_t c = std::stoi(name.substr(1));
        // A coefficient with a name in the table answers to that name alone: "C00001" gives 0
        // because number 1 is BAS1. Each number thus has a single accepted spelling, the one
        // coefficientName returns.
        if (c >= 1 && c <= 502 && namedCoefficients().count(c) == 0) return c;
    }
    return 0;
}

}  // namespace vaskfixture
