// The SET executor `yqst` and its read-ahead `yqrsti`: one SET statement of the model or
// of an "xset" extra statement, read from its statement record. Works out the set's size,
// places the set in the element store `stel` (zvinc3) in set-number order, forms its names
// by complement, union, intersection, equality or condition (other forms in setnames.cpp
// and productrank.cpp) and checks the store's layout. Reads and writes the set tables
// of the layout (ModelLayout) and its element store, the subset-map pool (zvinc6) for sets
// defined by a condition and the count TPSTEL (yqtpei) of the pass's tables, and the count
// NSSMP (yqtpsi) of the run records; reads the model description.
#include <algorithm>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "model/executors/runrecords.h"
#include "foundation/textlen.h"
#include "model/executors/executors.h"
#include "model/executors/setforming.h"
#include "model/executors/stmtrecords.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/tablerecords.h"

namespace {

// Carries one SET statement from its record to a sized, placed and named set. yqst reads the
// record, checks its fields, decides whether the pass calls for the statement, and then goes
// through size, place, names and layout check in that order, because each step reads what the
// earlier ones left in `ssz` and `elad`. Places and sizes count from 1 in the shared element
// store, where sets lie end to end in set-number order. A failure is left in `errmes` and ends the
// statement at that step. Messages printed beside a failure use a Status of their own, so they do
// not disturb it.
constexpr TextView kYqst = "YQST";
constexpr TextView kYqrsti = "YQRSTI";

char letterField(RecordReader& r)
{
    FText<1> c;
    r.chars(c);
    return c[0];
}

// Reads the fields strictly in the order they lie in the record, so a field added or moved here
// must be added or moved in the same way wherever the record is written. The values are taken as
// they come. checkSetRecord has to pass before one of them is used as an index.
bool readSetRecord(int32_t unit, RecordReadReport report, TextView type, TextView routine, SetStatement& s,
                   Status& errmes)
{
    std::vector<unsigned char> record;
    if (!readStatementRecord(unit, report, routine, record, errmes)) return false;
    RecordReader r(record);
    s.unit = unit;
    FText<4> tag;
    r.chars(tag);
    s.number = r.int32();
    r.chars(s.name);
    s.SZUB0 = r.int32();
    s.TYPE = letterField(r);
    s.SZST = letterField(r);
    s.ELST = letterField(r);
    s.fileNumber = r.int32();
    r.chars(s.header);
    s.startInteger = r.int32();
    s.IEIN = r.int32();
    s.SZCN = r.int32();
    s.ISCN = r.int32();
    s.IECN = r.int32();
    r.chars(s.ISTEM);
    s.operation = letterField(r);
    s.first = r.int32();
    s.second = r.int32();
    s.SETCND = r.int32();
    s.postsim = letterField(r);
    return recordComplete(unit, r, type, routine, errmes);
}

bool has(TextView letters, char c)
{
    for (int k = 0; k < letters.len(); ++k) {
        if (letters[k] == c) return true;
    }
    return false;
}

// Every field the statement will use lies in its range before anything is indexed by it.
bool checkSetRecord(const ModelDescription& model, const Zvinc5Layout& sets, TextView type, const SetStatement& s,
                    Status& errmes)
{
    const Zvinc1Description& coefficients = model.zvinc1;
    const auto range = [&](int32_t v, int32_t lo, int32_t hi, TextView field) {
        return fieldInRange(s.unit, v, lo, hi, type, field, kYqst, errmes);
    };
    const auto letter = [&](char c, TextView list, TextView field) {
        return letterAmong(s.unit, c, list, type, field, kYqst, errmes);
    };
    // The chain stops at the first field out of range, so one bad record gives one message. The
    // set number must pass here because yqst indexes `ssz` and `szub` with it straight afterwards.
    if (!range(s.number, 1, sets.NUMST, "set number") || !range(s.SZUB0, 0, INT32_MAX, "SZUB0") ||
        !letter(s.TYPE, "ni", "TYPE") || !letter(s.SZST, "fceuiUICp?", "SZST") ||
        !letter(s.operation, "cuir=p ", "operation") || !letter(s.postsim, "ny", "post-simulation letter") ||
        !range(s.SETCND, 0, 1, "SETCND") || !range(s.SZCN, 0, coefficients.NUMCS, "SZCN"))
        return false;
    // ISCN and IECN name coefficients from 1 up; the extra statements record -1 for none
    // and the operation code (-100 to -210) of a set formed from other sets.
    if (s.ISCN >= 1 && !range(s.ISCN, 1, coefficients.NUMCS, "ISCN")) return false;
    if (s.IECN >= 1 && !range(s.IECN, 1, coefficients.NUMCS, "IECN")) return false;
    if (s.ELST == 'r' && s.TYPE == 'n' && !range(s.fileNumber, 1, model.zvinc5.NUMFL, "logical file number"))
        return false;
    if (s.usesFirst() && !range(s.first, 1, sets.NUMST, "first set")) return false;
    if (s.usesSecondSet() && !range(s.second, 1, sets.NUMST, "second set")) return false;
    // With a condition, `second` is not a set but the number of a subset run, so it is held
    // against NUMSS here and not against NUMST.
    if (s.usesConditionRun() && !range(s.second, 1, sets.NUMSS, "condition subset")) return false;
    // A ranked set reuses two fields: `startInteger` holds the set that is ranked, and the sign of
    // IEIN tells what ranks it. For example 5 is coefficient 5 and -5 is variable 5, while 0
    // passes without a range check.
    if (s.ranked()) {
        if (!range(s.startInteger, 1, sets.NUMST, "set ranked")) return false;
        if (s.IEIN > 0 && !range(s.IEIN, 1, coefficients.NUMCS, "ranking coefficient")) return false;
        if (s.IEIN < 0 && !range(-s.IEIN, 1, coefficients.NUMVC, "ranking variable")) return false;
    }
    return true;
}

// "yq": the values of the integer coefficients SZCN, ISCN, IECN into icmem(1..3).
void copySizeCoefficients(const SetContext& context, const SetStatement& s, Status& errmes)
{
    const RunRecords& records = context.records;
    // An ordinary statement needs the values when PRELIM is set, a post-simulation one only in its
    // pass 2. In other passes nothing is allocated or copied.
    const bool ordinaryDue = s.postsim == 'n' && records.yqprei.PRELIM != 0;
    const bool postsimDue = s.postsim == 'y' && records.yqpostsim1.POSTSIMPASS2 != 0;
    if (!ordinaryDue && !postsimDue) return;
    zvinc4::allicm(context.pass.coefficients.zvinc4, "?", 3, context.fill, errmes);
    if (failed(kYqst, errmes)) return;
    const Zvinc5Layout& sets = context.pass.layout.zvinc5;
    // The order fixes the word each value lands in, and statementSize asks for words 1, 2 and 3 in
    // the same order. With SZCN 0, ISCN 7 and IECN -1 only word 2 is filled, from coefficient 7.
    // Numbers below 1 mean no coefficient and are skipped.
    const int32_t numbers[3] = {s.SZCN, s.ISCN, s.IECN};
    for (int32_t k = 1; k <= 3; ++k) {
        if (numbers[k - 1] < 1) continue;
        vask_c3::ssctri(context.model.zvinc1, sets, sets.MMNST, sets.ssz, numbers[k - 1], 0, VecView<float>(), 1,
                        vecView(&context.pass.coefficients.zvinc4.icmem(k), 1), errmes);
        if (failed(kYqst, errmes)) return;
    }
}

// The value of integer coefficient c: word k of icmem ("yq"), or its place in coefficient
// memory ("zv").
bool integerCoefficient(const Zvinc1Description& coefficients, const CoefficientMemory& memory, TextView type,
                        int32_t c, int32_t k, TextView positionProblem, int32_t& value, Status& errmes)
{
    // For "yq" the value is in the small work area copySizeCoefficients filled, so `k` picks the
    // word and `c` is not looked at. Otherwise `c` gives the position and `k` is ignored.
    if (sameText(type, "yq")) {
        value = memory.zvinc4.icmem(k);
        return true;
    }
    const int32_t position = coefficients.cspos(c);
    // The coefficient's own letter, not the statement's, decides which of the two memories holds
    // it. The position must be tested against the length of that same memory before it is used.
    const bool ordinary = coefficients.cspostsim(c)[0] == 'n';
    const int32_t length = ordinary ? memory.zvinc4.DICMEM : memory.psimmod2.DICMEMPS;
    if (position < 1 || position > length) {
        fault::fail(kYqst, positionProblem, errmes, fault::internal);
        return false;
    }
    value = ordinary ? memory.zvinc4.icmem(position) : memory.psimmod2.icmemps(position);
    return true;
}

// On the first pass a nonzero `third` word holds back both kinds of statement. Otherwise an
// ordinary set is due on the first pass or while PRELIM is set, and a post-simulation set only
// while POSTSIMPASS2 is set, even when FSTPAS is true.
bool statementDue(const SetStatement& s, bool FSTPAS, const RunRecords& records)
{
    if (FSTPAS && records.yqprei.third != 0) return false;
    if (s.postsim == 'n') return FSTPAS || records.yqprei.PRELIM != 0;
    if (s.postsim == 'y') return records.yqpostsim1.POSTSIMPASS2 != 0;
    return true;
}

bool setPassKind(const RunRecords& records)
{
    return records.yqprei.PRELIM != 0 || records.yqpostsim1.POSTSIMPASS2 != 0;
}

// The condition count: the words 1 of the condition's run become the element numbers
// where the condition holds, the rest of the run 0.
bool conditionSize(const Zvinc5Layout& sets, Zvinc6Record& subsetMaps, TextView type, const SetStatement& s,
                   int32_t& size, RunRecords& records, Status& errmes)
{
    const int32_t n = sets.ssz(s.first);
    const int32_t m = sets.ssmpst(s.second);
    // The run has one word for each element of the first set, so its last word is m + n - 1. The
    // sum is taken in 64 bits so that a large `m` cannot wrap round and pass the test.
    if (m < 1 || static_cast<int64_t>(m) + n - 1 > subsetMaps.DSSMP) {
        refuseDamagedField(s.unit, type, "condition subset", s.second, kYqst, errmes);
        return false;
    }
    size = 0;
    // Packs the run in place. The write position never passes the word just read, because `size`
    // is at most k - 1 before the write, so no unread word is lost. Words 1 0 1 1 become 1 3 4 and
    // the size is 3. The run must hold fresh condition results, since a second packing would take
    // element numbers for flags.
    for (int32_t k = 1; k <= n; ++k) {
        if (subsetMaps.ssmp(m + k - 1) == 1) subsetMaps.ssmp(m + size++) = k;
    }
    // Clears what the packing left behind, so the example ends as 1 3 4 0. conditionNames takes
    // every word of 1 or more as an element number and would otherwise pick up stale flags.
    for (int32_t w = m + size; w <= m + n - 1; ++w) subsetMaps.ssmp(w) = 0;
    const bool measured = setPassKind(records) && records.yqtpsi.preliminary != 0;
    // Counts the true size when the pass measures it, and the declared maximum SZUB0 otherwise.
    records.yqtpsi.NSSMP += measured ? size : s.SZUB0;
    return true;
}

// Step 9 of the statement: the size by the first rule that applies; `known` false when the
// size follows later (names from a header, union, intersection, equality).
bool statementSize(const SetContext& context, TextView type, const SetStatement& s, int32_t& size, bool& known,
                   int32_t& start, Status& errmes)
{
    const Zvinc5Layout& sets = context.pass.layout.zvinc5;
    const auto coefficientValue = [&](int32_t c, int32_t k, TextView positionProblem, int32_t& value) {
        return integerCoefficient(context.model.zvinc1, context.pass.coefficients, type, c, k, positionProblem, value,
                                  errmes);
    };
    known = true;
    switch (s.operation) {
    // The size is a plain difference, 10 - 3 = 7, which is right only if the second set lies
    // wholly inside the first. Nothing tests that here; complementNames finds out when it counts
    // the names.
    case 'c': return operandKnown(s.unit, sets, type, s.first, "first set", kYqst, errmes) &&
                     operandKnown(s.unit, sets, type, s.second, "second set", kYqst, errmes) &&
                     (size = sets.ssz(s.first) - sets.ssz(s.second), true);
    case 'u':
    case 'i':
    case '=': known = false; return true;
    case 'r':
        return operandKnown(s.unit, sets, type, s.startInteger, "set ranked", kYqst, errmes) &&
               (size = sets.ssz(s.startInteger), true);
    case 'p': {
        if (!operandKnown(s.unit, sets, type, s.first, "first set", kYqst, errmes) ||
            !operandKnown(s.unit, sets, type, s.second, "second set", kYqst, errmes))
            return false;
        // Multiplied in 64 bits because two valid sizes can exceed an int32: 50000 times 50000 is
        // 2500000000, above 2147483647, and is refused.
        const int64_t product = static_cast<int64_t>(sets.ssz(s.first)) * sets.ssz(s.second);
        if (product > INT32_MAX) {
            refuseDamagedField(s.unit, type, "second set", s.second, kYqst, errmes);
            return false;
        }
        size = static_cast<int32_t>(product);
        return true;
    }
    default: break;
    }
    if (s.SETCND != 0)
        return operandKnown(s.unit, sets, type, s.first, "first set", kYqst, errmes) &&
               conditionSize(sets, context.pass.coefficients.zvinc6, type, s, size, context.records, errmes);
    if (s.TYPE == 'n' && s.SZST == 'f') return size = s.SZUB0, true;
    if (s.TYPE == 'n' && s.SZST == 'c') {
        if (s.SZCN < 1) {
            fault::fail(kYqst, "E-Unexpected SZCN", errmes, fault::internal);
            return false;
        }
        return coefficientValue(s.SZCN, 1, "E-Unexpected CSWKST(SZCN)", size);
    }
    if (s.TYPE == 'i' && s.ELST == 'f') return size = s.SZUB0, true;
    // Each end point is a fixed integer plus, where given, the value of a coefficient. With start
    // 1, ISCN worth 2 and end 10, the set runs from 3 to 10.
    if (s.TYPE == 'i' && s.ELST == 'i') {
        int32_t end = s.IEIN;
        start = s.startInteger;
        int32_t add = 0;
        if (s.ISCN >= 1) {
            if (!coefficientValue(s.ISCN, 2, "E-Unexpected CSWKST(ISCN)", add)) return false;
            start += add;
        }
        if (s.IECN >= 1) {
            if (!coefficientValue(s.IECN, 3, "E-Unexpected CSWKST(IECN)", add)) return false;
            end += add;
        }
        // Both ends count, so 3 to 10 gives 10 - 3 + 1 = 8. An end before the start gives an empty
        // set and not an error: 5 to 3 works out at -1 and is raised to 0.
        size = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(end) - start + 1, 0, INT32_MAX));
        // A fixed size was already recorded as SZUB0, so the end points must give exactly that
        // number.
        if (s.SZST == 'f' && size != s.SZUB0) {
            fault::fail(kYqst, "E-Size and Max size expected equal", errmes, fault::internal);
            return false;
        }
        return true;
    }
    if (s.TYPE == 'n' && s.SZST == 'e') {
        known = false;
        return true;
    }
    fault::fail(kYqst, "E-Unexpected TYPE, SZST and/or ELST", errmes, fault::internal);
    return false;
}

// Step 11: the sizes of union, intersection and equality.
bool operationSize(ModelLayout& layout, TextView type, const SetStatement& s, int32_t setNo, Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    // Equality needs only the size of the first set, not its names, so operandKnown is enough
    // here. Union and intersection compare names and therefore need both operands placed in the
    // store.
    if (s.operation == '=') {
        if (!operandKnown(s.unit, sets, type, s.first, "first set", kYqst, errmes)) return false;
        sets.ssz(setNo) = sets.ssz(s.first);
        const char to = sets.sttp(setNo)[0];
        const char from = sets.sttp(s.first)[0];
        if (to == from) return true;
        // The conversion notices go out on a separate Status, so trouble in printing them does not
        // fail the statement.
        Status own;
        if (to == 'i' && from == 'n') zkto("  [Converting non-intertemporal set to intertemporal]", own);
        else if (to == 'n' && from == 'i') zkto("  [Converting intertemporal set to non-intertemporal]", own);
        else {
            fault::fail(kYqst, "E-Unexpected STTP combination in Set Equality case", errmes, fault::internal);
            return false;
        }
        return true;
    }
    if (!operandNamed(s.unit, layout, type, s.first, "first set", kYqst, errmes) ||
        !operandNamed(s.unit, layout, type, s.second, "second set", kYqst, errmes))
        return false;
    const int32_t n2 = sets.ssz(s.second);
    int32_t common = 0;
    // Counts the elements of the second set that the first also holds. For a union recorded as
    // disjoint, through the code in ISCN, the first such element ends the statement.
    for (int32_t j = 1; j <= n2; ++j) {
        const FText<12> name(layout.zvinc3.stel(sets.elad(s.second) + j - 1));
        if (!isMember(layout, name, s.first)) continue;
        if (s.operation == 'u' && s.ISCN == kDisjointUnion) {
            Status own;
            zktog("t", 0, "\\n \\%\\% Union is not disjoint since element \"" + name.trimmedStr() + "\"",
                  "\\n   is in both of the sets whose union is %t.", "\\x", "being formed", " ", " ", 0, 0, 0.0f, 0.0f,
                  own);
            return fault::refused(kYqst, "E-Sets not disjoint", errmes, fault::plain);
        }
        ++common;
    }
    // Elements in both sets count once: 4 and 3 elements with 1 in common give 4 + 3 - 1 = 6.
    // unionNames applies the same membership test to the second set, so its count comes out equal.
    if (s.operation == 'u') sets.ssz(setNo) = sets.ssz(s.first) + n2 - common;
    else {
        // Counted by walking the first set, as intersectionNames does when it writes, so that the
        // size and the number of names written agree.
        int32_t inSecond = 0;
        for (int32_t i = 1; i <= sets.ssz(s.first); ++i)
            inSecond += isMember(layout, layout.zvinc3.stel(sets.elad(s.first) + i - 1), s.second) ? 1 : 0;
        sets.ssz(setNo) = inSecond;
    }
    return true;
}

// Step 12: the set takes the place of the first later set that has one, moving those up.
void placeSet(ModelLayout& layout, YqtpeiRecord& yqtpei, int32_t setNo, Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    Zvinc3Record& names = layout.zvinc3;
    const int32_t n = sets.ssz(setNo);
    if (n < 0 || static_cast<int64_t>(yqtpei.TPSTEL) + n > INT32_MAX)
        return fault::fail(kYqst, "E-SSZ(SETNO) problem", errmes, fault::internal);
    // The set is first put at the end of the store, and it stays there if no later set has a
    // place. TPSTEL grows by the size in either case, since the store as a whole gets longer by
    // that much.
    sets.elad(setNo) = yqtpei.TPSTEL + 1;
    yqtpei.TPSTEL += n;
    growStore(names, yqtpei.TPSTEL, errmes);
    if (failed(kYqst, errmes)) return;
    int32_t j = setNo + 1;
    while (j <= sets.NUMST && sets.elad(j) < 1) ++j;
    if (j > sets.NUMST) return;
    // Example: set 1 has places 1 to 3, set 3 has 4 and 5, and set 2 arrives with 2 elements. Set
    // 2 gets place 4, the names of set 3 move to 6 and 7, and TPSTEL goes from 5 to 7.
    sets.elad(setNo) = sets.elad(j);
    // The sets are moved from the last one down so that each moves into room already vacated.
    // Going upwards would write over the names of the next set before they were moved.
    for (int32_t k = sets.NUMST; k >= j; --k) {
        if (sets.elad(k) < 1) continue;
        tstlei(sets.elad(k) + std::max(sets.szub(k), 0) - 1 + n, names.MMEL, "E 1 107", errmes);
        if (failed(kYqst, errmes)) return;
        // Runs backwards for the same reason within one set: three names at 4 to 6 moved up by 2
        // go to 6 to 8, and a forward copy would overwrite place 6 before reading it. The room
        // moved is `szub`, since a set not yet formed has no size to go by.
        for (int32_t e = sets.szub(k); e >= 1; --e)
            names.stel(sets.elad(k) + e - 1 + n) = names.stel(sets.elad(k) + e - 1);
        sets.elad(k) += n;
    }
}

// With PRELIM set, each set with a listed element letter is placed. In post-simulation pass 2
// alone, only a set whose size was still -1 before this statement is placed, which keeps one
// already sized from being inserted again.
bool placementDue(const YqtpeiRecord& yqtpei, const SetStatement& s, int32_t sizeBefore, const RunRecords& records)
{
    const bool prelim = records.yqprei.PRELIM != 0;
    const bool pass2 = records.yqpostsim1.POSTSIMPASS2 != 0;
    return (prelim || pass2) && yqtpei.preliminary != 0 && (prelim || (pass2 && sizeBefore == -1)) &&
           has("riCUIpF=R", s.ELST);
}

// Writes the names one by one into the set's own run, never beyond it or the store.
class NameWriter {
public:
    NameWriter(ModelLayout& layout, int32_t setNo, TextView boundCode)
        : sets_(layout.zvinc5), names_(layout.zvinc3), setNo_(setNo), boundCode_(boundCode)
    {
    }
    bool put(TextView name, Status& errmes)
    {
        // The limit is the smaller of the store's end and the last place of the set's run. With
        // `elad` 4 and size 2, places 4 and 5 are allowed and a third name fails. Nothing is
        // written on failure, and the count stays as it was. The set's size and place must
        // therefore be final before a writer is used.
        tstlei(sets_.elad(setNo_) + written_, std::min(names_.MMEL, sets_.elad(setNo_) + sets_.ssz(setNo_) - 1),
               boundCode_, errmes);
        if (errmes.failed()) return false;
        names_.stel(sets_.elad(setNo_) + written_++) = name;
        return true;
    }
    // Changes the code reported for a name out of bounds, so that unionNames can tell its two
    // halves apart.
    void bound(TextView code) { boundCode_ = code; }
    int32_t written() const { return written_; }

private:
    const Zvinc5Layout& sets_;
    Zvinc3Record& names_;
    int32_t setNo_;
    TextView boundCode_;
    int32_t written_ = 0;
};

// Keeps the order of the first set. If the second set is not inside the first, the names do not
// fit the size: a, b, c without b, d has size 3 - 2 = 1 but leaves a and c, and the second name is
// refused.
void complementNames(ModelLayout& layout, const SetStatement& s, int32_t setNo, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    if (s.operation != 'c') return fault::fail(kYqst, "E-Expect ISCOMP true", errmes, fault::internal);
    NameWriter w(layout, setNo, "E 1 101");
    for (int32_t i = 1; i <= sets.ssz(s.first); ++i) {
        const FText<12> name(layout.zvinc3.stel(sets.elad(s.first) + i - 1));
        if (!isMember(layout, name, s.second) && !w.put(name, errmes)) return peret(kYqst);
    }
    // Catches the opposite case, in which fewer names were written than the size promised and the
    // run would keep unfilled places.
    tsteqi(w.written(), sets.ssz(setNo), "E 1 240", errmes);
    if (errmes.failed()) peret(kYqst);
}

// Writes the whole first set and then those of the second that it lacks, so a, b with b, c gives
// a, b, c. This order decides the element numbers of the new set.
void unionNames(ModelLayout& layout, const SetStatement& s, int32_t setNo, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    NameWriter w(layout, setNo, "E 1 102");
    for (int32_t i = 1; i <= sets.ssz(s.first); ++i) {
        if (!w.put(FText<12>(layout.zvinc3.stel(sets.elad(s.first) + i - 1)), errmes)) return peret(kYqst);
    }
    w.bound("E 1 103");
    for (int32_t j = 1; j <= sets.ssz(s.second); ++j) {
        const FText<12> name(layout.zvinc3.stel(sets.elad(s.second) + j - 1));
        if (!isMember(layout, name, s.first) && !w.put(name, errmes)) return peret(kYqst);
    }
    tsteqi(w.written(), sets.ssz(setNo), "E 1 340", errmes);
    if (errmes.failed()) peret(kYqst);
}

// The result follows the order of the first set, so exchanging the operands can change element
// numbers though not the members.
void intersectionNames(ModelLayout& layout, const SetStatement& s, int32_t setNo, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    NameWriter w(layout, setNo, "E 1 104");
    for (int32_t i = 1; i <= sets.ssz(s.first); ++i) {
        const FText<12> name(layout.zvinc3.stel(sets.elad(s.first) + i - 1));
        if (isMember(layout, name, s.second) && !w.put(name, errmes)) return peret(kYqst);
    }
    tsteqi(w.written(), sets.ssz(setNo), "E 1 440", errmes);
    if (errmes.failed()) peret(kYqst);
}

// An intertemporal name t[0] becomes t0 when the new set is not intertemporal.
void equalityNames(ModelLayout& layout, const SetStatement& s, int32_t setNo, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    const TextArray& stel = layout.zvinc3.stel;
    // Only the first name is examined for a bracket, and the answer holds for the whole set. The
    // size test comes first because an empty set may have no place to read from.
    const bool dropBrackets = sets.sttp(setNo)[0] == 'n' && sets.sttp(s.first)[0] == 'i' && sets.ssz(s.first) >= 1 &&
                              stel(sets.elad(s.first)).sv().find('[') != std::string_view::npos;
    NameWriter w(layout, setNo, "E 1 106");
    for (int32_t i = 1; i <= sets.ssz(setNo); ++i) {
        std::string name = stel(sets.elad(s.first) + i - 1).str();
        if (dropBrackets) {
            for (char bracket : {'[', ']'}) {
                if (const auto at = name.find(bracket); at != std::string::npos) name.erase(at, 1);
            }
        }
        if (!w.put(name, errmes)) return peret(kYqst);
    }
}

// Follows the element numbers that conditionSize packed into the run, so that function must have
// run first for this statement. Words 1 3 4 0 copy elements 1, 3 and 4 of the first set, in that
// order, and the 0 is passed over.
void conditionNames(ModelLayout& layout, const Zvinc6Record& subsetMaps, const SetStatement& s, int32_t setNo,
                    Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    Zvinc3Record& names = layout.zvinc3;
    if (s.SETCND == 0) return fault::fail(kYqst, "E-Expect SETCND", errmes, fault::internal);
    const int32_t m = sets.ssmpst(s.second);
    int32_t written = 0;
    for (int32_t k = 1; k <= sets.ssz(s.first); ++k) {
        const int32_t p = subsetMaps.ssmp(m + k - 1);
        if (p < 1) continue;
        // The store is grown before either place is looked up, one name at a time, and the name is
        // copied out before it is assigned to its new place.
        growStore(names, sets.elad(setNo) + written, errmes);
        if (failed(kYqst, errmes)) return;
        names.stel(sets.elad(setNo) + written++) = FText<12>(names.stel(sets.elad(s.first) + p - 1));
    }
}

// Step 15 for the names formed from other sets in this file.
void operationNames(ModelLayout& layout, const Zvinc6Record& subsetMaps, TextView type, const SetStatement& s,
                    int32_t setNo, Status& errmes)
{
    if (!operandNamed(s.unit, layout, type, s.first, "first set", kYqst, errmes)) return;
    // Equality has no second set, and for a condition `second` is a subset number, so testing it
    // as a set would look at an unrelated one.
    if (s.ELST != '=' && s.ELST != 'F' && !operandNamed(s.unit, layout, type, s.second, "second set", kYqst, errmes)) return;
    // Makes room for the whole run at once, before a NameWriter tests its places against MMEL.
    growStore(layout.zvinc3, layout.zvinc5.elad(setNo) + layout.zvinc5.ssz(setNo) - 1, errmes);
    if (failed(kYqst, errmes)) return;
    switch (s.ELST) {
    case 'C': return complementNames(layout, s, setNo, errmes);
    case 'U': return unionNames(layout, s, setNo, errmes);
    case 'I': return intersectionNames(layout, s, setNo, errmes);
    case '=': return equalityNames(layout, s, setNo, errmes);
    default: return conditionNames(layout, subsetMaps, s, setNo, errmes);
    }
}

// Step 16: the size against its limit, the report and the store's layout.
void finalChecks(ModelLayout& layout, const YqtpeiRecord& yqtpei, const SetStatement& s, int32_t setNo,
                 Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    const int32_t size = sets.ssz(setNo);
    // The limit is not enforced while `allPreliminary` is set.
    if ((size > s.SZUB0 || size < 0) && yqtpei.allPreliminary == 0) {
        Status own;
        zkto1("\\n Error in specifying size of set '%t'.", s.name, 0, own);
        if (size > s.SZUB0) zkto2(" Specified size %i exceeds maximum size %i.", "\\x", " ", " ", size, s.SZUB0, own);
        else zkto(" Specified set size is negative.", own);
        return fault::fail(kYqst, "E-Unexpected set size", errmes, fault::plain);
    }
    if (sets.elad(setNo) >= 1) {
        growStore(layout.zvinc3, sets.elad(setNo), errmes);
        if (failed(kYqst, errmes)) return;
    }
    zkto1("  [Set has size %i.]", " ", size, errmes);
    if (failed(kYqst, errmes)) return;
    // Walks the sets marked 'k' in number order and expects each to start right after the one
    // before: sizes 3 and 2 put the sets at 1 and 4 and the next at 6. A set with neither size nor
    // place is passed over, and one with a place but no size counts for its maximum.
    int64_t total = 0;
    for (int32_t k = 1; k <= sets.NUMST; ++k) {
        if (sets.stelst(k)[0] != 'k' || (sets.ssz(k) < 0 && sets.elad(k) < 1)) continue;
        if (sets.elad(k) != total + 1) {
            Status own;
            zktog("t", 0, "\\n \\%\\% For set number %i, ELAD is %i but it should be %r.", "\\x", "\\x", " ", " ", " ", k,
                  sets.elad(k), static_cast<float>(total + 1), 0.0f, own);
            fault::fail(kYqst, "E-ELAD,SSZ,STELST not consistent", errmes, fault::internal);
            return;
        }
        total += sets.ssz(k) >= 0 ? sets.ssz(k) : sets.szub(k);
    }
    // From here on `szub` is the actual size and no longer the maximum, so a later placeSet moves
    // just the names that exist. yqst compares `szub` with the recorded SZUB0 at its start, so
    // this has to come last.
    sets.szub(setNo) = size;
}

// Steps 13 and 15: the names, by the element letter.
void formNames(const SetContext& context, TextView type, const SetStatement& s, int32_t setNo, int32_t start,
               int32_t headerCount, DataFileState& files, bool SERTAB, Status& errmes)
{
    PassTables& pass = context.pass;
    ModelLayout& layout = pass.layout;
    const bool intertemporal = s.TYPE == 'i' && s.ELST == 'i';
    const bool fromHeader = s.TYPE == 'n' && s.ELST == 'r';
    // With other element letters no names are formed here, and the store is left as it is.
    if (!intertemporal && !fromHeader && !has("CUI=FpR", s.ELST)) return;
    // A set with elements needs a place before names are written, while an empty one may go on
    // without.
    if (layout.zvinc5.elad(setNo) < 1 && layout.zvinc5.ssz(setNo) > 0)
        return fault::fail(kYqst, "E-SSZ(SETNO) problem", errmes, fault::internal);
    if (intertemporal) return intertemporalNames(layout, pass.yqtpei, s, setNo, start, errmes);
    if (fromHeader) return headerNames(layout, pass.yqtpei, s, setNo, headerCount, files, SERTAB, errmes);
    if (s.ELST == 'p') return productSetNames(layout, type, s, setNo, errmes);
    if (s.ELST == 'R') return rankedSetNames(context, type, s, setNo, errmes);
    operationNames(layout, pass.coefficients.zvinc6, type, s, setNo, errmes);
}

}  // namespace

// A negative size means the set has not been worked out yet; 0 is a known size and passes.
bool operandKnown(int32_t unit, const Zvinc5Layout& sets, TextView type, int32_t set, TextView field,
                  TextView routine, Status& errmes)
{
    if (sets.ssz(set) >= 0) return true;
    refuseDamagedField(unit, type, field, set, routine, errmes);
    return false;
}

// Adds to operandKnown that the names lie within the store. An empty set passes without a place,
// because no loop over its elements will read one.
bool operandNamed(int32_t unit, const ModelLayout& layout, TextView type, int32_t set, TextView field,
                  TextView routine, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    if (!operandKnown(unit, sets, type, set, field, routine, errmes)) return false;
    if (sets.ssz(set) == 0 ||
        (sets.elad(set) >= 1 && static_cast<int64_t>(sets.elad(set)) + sets.ssz(set) - 1 <= layout.zvinc3.MMEL))
        return true;
    refuseDamagedField(unit, type, field, set, routine, errmes);
    return false;
}

// Compares one by one, so forming a union or intersection takes up to the product of the two sizes
// in comparisons. A set of unknown, negative size has no members here; callers that need certainty
// test the operand with operandNamed first.
bool isMember(const ModelLayout& layout, TextView name, int32_t set)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    for (int32_t k = 1; k <= sets.ssz(set); ++k) {
        bool equal = false;
        iccheq(name, layout.zvinc3.stel(sets.elad(set) + k - 1), equal);
        if (equal) return true;
    }
    return false;
}

// Takes 64 bits so that callers may pass a sum of place and size, and caps it at the int32 limit
// before handing it on.
void growStore(Zvinc3Record& names, int64_t places, Status& errmes)
{
    growElementStore(names, static_cast<int32_t>(std::min<int64_t>(places, INT32_MAX)), errmes);
}

// Leaves the unit where it found it, so the caller can read the statement again in full. If a read
// fails, the four results keep their old values and the unit is not moved back.
void yqrsti(TextView programType, int32_t unit, int32_t& setNumber, int32_t& SZCN, int32_t& ISCN, int32_t& IECN,
            Status& errmes)
{
    const bool yq = sameText(programType, "yq");
    if (yq && !readLeadingRecord(unit, RecordReadReport::Stop, "st", "E-Expected ST", kYqrsti, errmes)) return;
    SetStatement s;
    if (!readSetRecord(unit, RecordReadReport::Stop, programType, kYqrsti, s, errmes)) return;
    setNumber = s.number;
    SZCN = s.SZCN;
    ISCN = s.ISCN;
    IECN = s.IECN;
    // Steps back over as many records as were read: the leading "st" record and the statement for
    // "yq", the statement alone otherwise.
    zkbsp(unit, yq ? 2 : 1, errmes);
    if (errmes.failed()) peret(kYqrsti);
}

void yqst(const ModelDescription& model, PassTables& pass, TextView programType, int32_t unit, int32_t& SETNO,
          DataFileState& files, bool FSTPAS, bool SERTAB, RunRecords& records, const YqincfRecord& fill,
          Status& errmes)
{
    const SetContext context{model, pass, records, fill};
    ModelLayout& layout = pass.layout;
    Zvinc5Layout& sets = layout.zvinc5;
    const bool yq = sameText(programType, "yq");
    if (yq) {
        int32_t SZCN = 0, ISCN = 0, IECN = 0;
        yqrsti(programType, unit, SETNO, SZCN, ISCN, IECN, errmes);
        if (failed(kYqst, errmes)) return;
        if (!readLeadingRecord(unit, RecordReadReport::Standard, "st", "E-Expected ST", kYqst, errmes)) return;
    }
    SetStatement s;
    if (!readSetRecord(unit, RecordReadReport::Standard, programType, kYqst, s, errmes)) return;
    if (!checkSetRecord(model, sets, programType, s, errmes)) return;
    // An intertemporal set can come from another set only by equality. Other operations, or a
    // condition without equality, are refused.
    if (s.TYPE != 'n' && (s.operation != ' ' || s.SETCND != 0) && s.operation != '=')
        return fault::fail(kYqst, "E-Unexpected ISCOMP/SETCND,TYPE", errmes, fault::internal);
    // For "yq" SETNO came from the read-ahead, so a difference means the unit did not return to
    // the same statement. For other program types SETNO is only a result.
    if (yq && SETNO != s.number) return fault::fail(kYqst, "E-Unexpected N1", errmes, fault::internal);
    SETNO = s.number;
    if (yq) {
        // Must come before statementSize, which for "yq" reads the coefficient values from the
        // words filled here.
        copySizeCoefficients(context, s, errmes);
        if (errmes.failed()) return;
    }
    // Kept now because the size is overwritten below, and placementDue needs to know whether the
    // set had one before.
    const int32_t sizeBefore = sets.ssz(SETNO);
    // The record has been read and SETNO set by this point, so a statement that is not due is
    // passed over with the unit ready for the next one and the set's size, place and names
    // untouched.
    if (!statementDue(s, FSTPAS, records)) return;
    if (sets.szub(SETNO) != s.SZUB0) {
        Status own;
        zkto2("SZUB0=%i, SZUB(SETNO)=%i", "\\x", " ", " ", s.SZUB0, sets.szub(SETNO), own);
        return fault::fail(kYqst, "E-SZUB0 problem", errmes, fault::internal);
    }
    zkto1("Set '%t'", s.name, 0, errmes);
    if (failed(kYqst, errmes)) return;
    int32_t size = 0;
    int32_t start = 0;
    bool known = false;
    if (!statementSize(context, programType, s, size, known, start, errmes)) return;
    if (known) sets.ssz(SETNO) = size;
    int32_t headerCount = 0;
    if (s.TYPE == 'n' && s.ELST == 'r') {
        countHeaderNames(model, pass, s, SETNO, files, headerCount, errmes);
        if (errmes.failed()) return;
    }
    // Fills in the size that statementSize left open. It has to precede placeSet, which moves the
    // later sets up by exactly `ssz`.
    if (has("ui=", s.operation) && !operationSize(layout, programType, s, SETNO, errmes)) return;
    if (placementDue(pass.yqtpei, s, sizeBefore, records)) {
        placeSet(layout, pass.yqtpei, SETNO, errmes);
        if (errmes.failed()) return;
    }
    // Only a set given by its end points records a start integer; for the rest it is 0, also for
    // an intertemporal set formed by equality.
    sets.stist(SETNO) = (s.TYPE == 'i' && s.ELST == 'i') ? start : 0;
    formNames(context, programType, s, SETNO, start, headerCount, files, SERTAB, errmes);
    if (errmes.failed()) return;
    finalChecks(layout, pass.yqtpei, s, SETNO, errmes);
}
