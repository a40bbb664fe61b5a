// Recording an "xset" statement (yqpest, tbcdst): the statement is parsed; when it is
// accepted, coefficients it uses without all their values are reported, the new set's
// entry and the statement's groups are completed, and the statement goes on the EXS
// statement work file as one "st" group followed by one "ss" group for each subset
// relation of a union, intersection or complement. Writes the set, subset, group and
// group-coefficient tables (zvinc5) and reads the coefficient table (zvinc1).
#include "extra/exsrecords.h"
#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"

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
void checkAssigned(const Statement& st, int32_t coefficient, int32_t set, Status& errmes)
{
    const Zvinc1Description& objects = st.model.zvinc1;
    const char letter = objects.csas(coefficient)[0];
    if (letter == 'a') return;
    if (letter != 'n' && letter != 's') return tbsint("YQPEST", "E-Unexpected CSAS", st.parser.units1, errmes);
    tbsmsg("\\n Coefficient '%t' used in \"extra\" statement", " to define set '%t'.", "\\x",
           objects.csnam(coefficient), st.pass.layout.zvinc5.stnm(set), " ", 0, 0, st.parser.units1, errmes);
    if (failed("YQPEST", errmes)) return;
    if (letter == 's') {
        tbsmsg("\\%\\%WARNING Only some values have been %s", "\\x", "\\x", "assigned to this coefficient.", " ", " ",
               0, 0, st.parser.units1, errmes);
        if (failed("YQPEST", errmes)) return;
        int32_t one = 1;
        zkwrn("in", one);
        errmes = "W-Only some values assigned to coefficient in \"extra\" set statement";
        return;
    }
    tbsmsg("\\%\\% Semantic problem. No values have been %s", "\\x", "\\x", "assigned to this coefficient.", " ", " ",
           0, 0, st.parser.units1, errmes);
    if (failed("YQPEST", errmes)) return;
    st.parser.tbsdl.STMTOK = false;
    st.parser.pflgl.NOERRS = false;
}

// The coefficients of the "st" group: the size coefficient of a set, the bound
// coefficients of an intertemporal set.
void groupCoefficients(const Statement& st, int32_t group, int32_t set, const XsetParse& r, Status& errmes)
{
    Zvinc5Description& groups = st.model.zvinc5;
    for (int32_t g = group; g <= groups.NUMIG; ++g) groups.ncsrig(g) = 0;
    const char type = st.pass.layout.zvinc5.sttp(set)[0];
    if (type != 'n' && type != 'i') return tbsint("YQPEST", "E-Unexpected STTP", st.parser.units1, errmes);
    const int32_t first = type == 'n' ? r.sizeCoefficient : r.firstCode;
    const int32_t second = type == 'n' ? 0 : r.secondCode;
    for (int32_t coefficient : {first, second}) {
        if (coefficient <= 0) continue;
        incpar(groups.NCSRIG + 1, groups.MMCSRI, "DCSRIG", errmes);
        if (failed("YQPEST", errmes)) return;
        groups.csrig(++groups.NCSRIG) = coefficient;
        ++groups.ncsrig(group);
    }
}

}  // namespace

void tbcdst(int32_t exsUnit, int32_t set, const XsetParse& r, TextView postsim, const Statement& st, Status& errmes)
{
    const Zvinc5Description& declared = st.model.zvinc5;
    const Zvinc5Layout& sets = st.pass.layout.zvinc5;
    exsHeader(exsUnit, "st", "TBCDST", errmes);
    if (errmes.failed()) return;
    const int32_t first = declared.stiscn(set);
    const int32_t second = declared.stiecn(set);
    const bool operands = hasOperands(first, second);
    const char letters[3] = {r.sizeKind, operationOf(first, second), ' '};
    RecordWriter record;
    record.chars("    ").int32(set).chars(sets.stnm(set)).int32(sets.szub(set)).chars(sets.sttp(set));
    record.chars(TextView(letters, 1)).chars(sets.stelst(set)).int32(declared.stelfn(set)).chars(declared.stelhd(set));
    record.int32(declared.stisin(set)).int32(declared.stiein(set)).int32(r.sizeCoefficient).int32(first).int32(second);
    record.chars(declared.stistm(set)).chars(TextView(letters + 1, 1));
    record.int32(operands ? declared.stisin(set) : 0).int32(operands ? declared.stiein(set) : 0);
    record.int32(first == -200 && second == -200 ? 1 : 0).chars(postsim.sub(1, 1));
    exsWrite(exsUnit, record, "TBCDST", errmes);
}

void yqpest(int32_t exsUnit, bool& recorded, const Statement& st, Status& errmes)
{
    Zvinc5Description& declared = st.model.zvinc5;
    Zvinc5Layout& sets = st.pass.layout.zvinc5;
    const int32_t group = declared.NUMIG;
    XsetParse r;
    tbsst(r, st, errmes);
    if (failed("YQPEST", errmes)) return;
    if (r.endOfText) return tbsint("YQPEST", "E-EOF error", st.parser.units1, errmes);
    if (!st.parser.tbsdl.STMTOK) return;
    const int32_t set = r.newSet;
    for (int32_t coefficient : {r.sizeCoefficient, r.firstCode, r.secondCode}) {
        if (coefficient <= 0) continue;
        checkAssigned(st, coefficient, set, errmes);
        if (errmes.failed()) return;
    }
    if (!st.parser.tbsdl.STMTOK) return;
    declared.stiscn(set) = r.firstCode;
    declared.stiecn(set) = r.secondCode;
    declared.stisin(set) = r.firstInteger;
    declared.stiein(set) = r.secondInteger;
    declared.stistm(set) = r.stem;
    declared.stelhd(set) = r.elementHeader;
    declared.stelfn(set) = r.elementFile;
    groupCoefficients(st, group, set, r, errmes);
    if (errmes.failed()) return;
    for (int32_t g = group; g <= declared.NUMIG; ++g) declared.igpostsim(g) = st.parser.tbsdc2.POSTSIM;
    tbcdst(exsUnit, set, r, st.parser.tbsdc2.POSTSIM, st, errmes);
    if (failed("YQPEST", errmes)) return;
    recorded = true;
    // Every relation added gets its place in the subset-map pool.
    for (int32_t k = st.parser.nssbfi + 1; k <= sets.NUMSS; ++k)
        sets.ssmpst(k + 1) = sets.ssmpst(k) + sets.szub(sets.ssltsn(k));
    const bool complement = r.operation == 'c';
    if (!complement && r.operation != 'u' && r.operation != 'i') return;
    for (int32_t k = complement ? sets.NUMSS : sets.NUMSS - 1; k <= sets.NUMSS; ++k) {
        tbcdss(exsUnit, k, st.parser.tbsdc2.POSTSIM, r.subsetKind, 0, "    ", st, errmes);
        if (failed("YQPEST", errmes)) return;
    }
}
