// Recording an "xset" statement (yqpest, tbcdst): the statement is parsed; when it is
// accepted, coefficients it uses without all their values are reported, the new set's
// entry and the statement's groups are completed, and the statement goes on the EXS
// statement work file as one "st" group followed by one "ss" group for each subset
// relation of a union, intersection or complement. Writes the set, subset, group and
// group-coefficient tables (zvinc5) and reads the coefficient table (zvinc1).
#include "extra/exsrecords.h"
#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "tables/modeltables.h"

namespace {

// Both bound codes of a derived set hold its operation code.
char operationOf(int32_t first, int32_t second)
{
    if (first != second) return ' ';
    switch (first) {
    case -100: return 'c';
    case -110:
    case -112: return 'u';
    case -120: return 'i';
    case -130: return '=';
    case -140: return 'p';
    case -210: return 'r';
    default: return ' ';
    }
}

// The operand fields hold the bound integers for the codes of sets formed from other sets.
bool hasOperands(int32_t first, int32_t second)
{
    if (first != second) return false;
    for (int32_t code : {-100, -110, -112, -120, -130, -140, -200})
        if (first == code) return true;
    return false;
}

// Reports a coefficient used to define the set without all its values; one with no values
// assigned refuses the statement.
void checkAssigned(int32_t coefficient, int32_t set, Status& errmes)
{
    using namespace zvinc1;
    const char letter = csas(coefficient)[0];
    if (letter == 'a') return;
    if (letter != 'n' && letter != 's') return tbsint("YQPEST", "E-Unexpected CSAS", errmes);
    tbsmsg("\\n Coefficient '%t' used in \"extra\" statement", " to define set '%t'.", "\\x", csnam(coefficient),
           zvinc5::stnm(set), " ", 0, 0, errmes);
    if (errmes.failed()) return peret("YQPEST");
    if (letter == 's') {
        tbsmsg("\\%\\%WARNING Only some values have been %s", "\\x", "\\x", "assigned to this coefficient.", " ", " ",
               0, 0, errmes);
        if (errmes.failed()) return peret("YQPEST");
        int32_t one = 1;
        zkwrn("in", one);
        errmes = "W-Only some values assigned to coefficient in \"extra\" set statement";
        return;
    }
    tbsmsg("\\%\\% Semantic problem. No values have been %s", "\\x", "\\x", "assigned to this coefficient.", " ", " ",
           0, 0, errmes);
    if (errmes.failed()) return peret("YQPEST");
    tbsdl.STMTOK = false;
    pflgl.NOERRS = false;
}

// The coefficients of the "st" group: the size coefficient of a set, the bound
// coefficients of an intertemporal set.
void groupCoefficients(int32_t group, int32_t set, const XsetParse& r, Status& errmes)
{
    using namespace zvinc5;
    for (int32_t g = group; g <= NUMIG; ++g) ncsrig(g) = 0;
    const char type = sttp(set)[0];
    if (type != 'n' && type != 'i') return tbsint("YQPEST", "E-Unexpected STTP", errmes);
    const int32_t first = type == 'n' ? r.sizeCoefficient : r.firstCode;
    const int32_t second = type == 'n' ? 0 : r.secondCode;
    for (int32_t coefficient : {first, second}) {
        if (coefficient <= 0) continue;
        incpar(NCSRIG + 1, MMCSRI, "DCSRIG", errmes);
        if (errmes.failed()) return peret("YQPEST");
        csrig(++NCSRIG) = coefficient;
        ++ncsrig(group);
    }
}

}  // namespace

void tbcdst(int32_t exsUnit, int32_t set, const XsetParse& r, TextView postsim, Status& errmes)
{
    using namespace zvinc5;
    exsHeader(exsUnit, "st", "TBCDST", errmes);
    if (errmes.failed()) return;
    const int32_t first = stiscn(set);
    const int32_t second = stiecn(set);
    const bool operands = hasOperands(first, second);
    const char letters[3] = {r.sizeKind, operationOf(first, second), ' '};
    RecordWriter record;
    record.chars("    ").int32(set).chars(stnm(set)).int32(szub(set)).chars(sttp(set)).chars(TextView(letters, 1));
    record.chars(stelst(set)).int32(stelfn(set)).chars(stelhd(set)).int32(stisin(set)).int32(stiein(set));
    record.int32(r.sizeCoefficient).int32(first).int32(second).chars(stistm(set)).chars(TextView(letters + 1, 1));
    record.int32(operands ? stisin(set) : 0).int32(operands ? stiein(set) : 0);
    record.int32(first == -200 && second == -200 ? 1 : 0).chars(postsim.sub(1, 1));
    exsWrite(exsUnit, record, "TBCDST", errmes);
}

void yqpest(int32_t exsUnit, bool& recorded, const Statement& st, Status& errmes)
{
    using namespace zvinc5;
    const int32_t group = NUMIG;
    XsetParse r;
    tbsst(r, st, errmes);
    if (errmes.failed()) return peret("YQPEST");
    if (r.endOfText) return tbsint("YQPEST", "E-EOF error", errmes);
    if (!tbsdl.STMTOK) return;
    const int32_t set = r.newSet;
    for (int32_t coefficient : {r.sizeCoefficient, r.firstCode, r.secondCode}) {
        if (coefficient <= 0) continue;
        checkAssigned(coefficient, set, errmes);
        if (errmes.failed()) return;
    }
    if (!tbsdl.STMTOK) return;
    stiscn(set) = r.firstCode;
    stiecn(set) = r.secondCode;
    stisin(set) = r.firstInteger;
    stiein(set) = r.secondInteger;
    stistm(set) = r.stem;
    stelhd(set) = r.elementHeader;
    stelfn(set) = r.elementFile;
    groupCoefficients(group, set, r, errmes);
    if (errmes.failed()) return;
    for (int32_t g = group; g <= NUMIG; ++g) igpostsim(g) = tbsdc2.POSTSIM;
    tbcdst(exsUnit, set, r, tbsdc2.POSTSIM, errmes);
    if (errmes.failed()) return peret("YQPEST");
    recorded = true;
    // Every relation added gets its place in the subset-map pool.
    for (int32_t k = nssbfi + 1; k <= NUMSS; ++k) ssmpst(k + 1) = ssmpst(k) + szub(ssltsn(k));
    const bool complement = r.operation == 'c';
    if (!complement && r.operation != 'u' && r.operation != 'i') return;
    for (int32_t k = complement ? NUMSS : NUMSS - 1; k <= NUMSS; ++k) {
        tbcdss(exsUnit, k, tbsdc2.POSTSIM, r.subsetKind, 0, "    ", errmes);
        if (errmes.failed()) return peret("YQPEST");
    }
}
