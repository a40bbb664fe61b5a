// The actions of the extra statements recorded on the EXS file: `yqdeac` hands one action
// to the executor of its kind; `yqrssi` reads the small record that chooses a subset
// executor; `yqiss` places an intertemporal subset in its big set (the offsets SSIOS of the
// layout's subsets) and `yqssc` maps a complement subset into the subset-map pool (zvinc6).
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "model/executors/runrecords.h"
#include "foundation/utilities.h"
#include "model/executors/executors.h"
#include "model/executors/setforming.h"
#include "model/executors/stmtrecords.h"
#include "tables/tablerecords.h"

namespace {

constexpr TextView kYqdeac = "YQDEAC";
constexpr TextView kYqiss = "YQISS";
constexpr TextView kYqssc = "YQSSC";

// The leading record of the "yq" caller; false after a failure or for an unknown caller.
bool leadingSubsetRecord(TextView callerType, int32_t unit, TextView routine, Status& errmes)
{
    // A "zv" caller has already consumed the leading record, as subsetAction does through yqrssi,
    // so reading another here would swallow the statement record that follows.
    if (sameText(callerType, "zv")) return true;
    if (!sameText(callerType, "yq")) {
        fault::fail(routine, "E-Unexpected CALLER", errmes, fault::internal);
        return false;
    }
    return readLeadingRecord(unit, RecordReadReport::Stop, "ss", "E-Expected SS", routine, errmes);
}

// Called once a statement is known to be due and before the later checks on its sets, so the
// message of a failing check comes after the names of the two sets it concerns.
void announceSubset(TextView subsetName, TextView bigSetName, TextView routine, Status& errmes)
{
    zkto2("'%t' as a subset of '%t'", "\\x", subsetName, bigSetName, 0, 0, errmes);
    if (errmes.failed()) peret(routine);
}

// The leading record read here supplies the subset number, the kind, the set number and the map
// letter. The chosen executor then reads the statement record that follows on the same unit, which
// is why yqrssi is told not to step back.
void subsetAction(const ModelDescription& model, PassTables& passTables, int32_t unit, DataFileState& files,
                  const ExtraActionPass& pass, int32_t& LNUM, Status& errmes)
{
    const Zvinc5Layout& sets = passTables.layout.zvinc5;
    int32_t subset = 0, set = 0;
    FText<1> kind, mapLetter;
    yqrssi(unit, 0, subset, kind, set, mapLetter, errmes);
    if (errmes.failed()) return;
    // Handed back before the range check, so the caller has the number from the record even when
    // that check refuses it.
    LNUM = subset;
    if (!fieldInRange(unit, subset, 1, sets.NUMSS, "zv", "subset number", kYqdeac, errmes)) return;
    // The map letter is tested before the kind, so a 'C' goes to yqssc whatever the kind says.
    // Only this branch uses the set number, so only here is it range-checked.
    if (mapLetter[0] == 'C') {
        if (!fieldInRange(unit, set, 1, sets.NUMST, "zv", "set number of the subset", kYqdeac, errmes)) return;
        return yqssc(passTables.layout, passTables.coefficients.zvinc6, "zv", unit, pass.FSTPAS, subset, set,
                     pass.records, errmes);
    }
    if (kind[0] == 'n') return yqniss(model, passTables, "zv", unit, subset, files, pass.FSTPAS, pass.records, errmes);
    if (kind[0] == 'i') return yqiss(passTables.layout, "zv", unit, subset, pass.FSTPAS, pass.records, errmes);
    fault::fail(kYqdeac, "E-Unexpected SETTP", errmes, fault::internal);
}

// Where element x of a set lands in the big set through the chain of subset maps; false
// when a map's run does not hold position x.
bool followChain(const Zvinc5Layout& sets, const Zvinc6Record& subsetMaps, const std::vector<int32_t>& chain,
                 int32_t& x)
{
    // Each map turns a position in its subset into a position in the next set up. With a run
    // starting at word 21, x = 3 reads word 23, and the value there is the x for the next map. An
    // empty chain leaves x as it was.
    for (int32_t q : chain) {
        // The sum is made in 64 bits so that a large start cannot wrap before it is compared with
        // DSSMP. The checks come before the read because x may itself have come from an earlier
        // map.
        const int64_t word = static_cast<int64_t>(sets.ssmpst(q)) + x - 1;
        if (sets.ssmpst(q) < 1 || x < 1 || x > sets.ssz(sets.ssltsn(q)) || word > subsetMaps.DSSMP) return false;
        x = subsetMaps.ssmp(static_cast<int32_t>(word));
    }
    return true;
}

// The chain holds subset numbers in the order they are applied: it starts from a position in the
// other set and ends at a position in the big set. The two names serve only the announcement.
struct ComplementStatement {
    int32_t big = 0, other = 0;
    std::vector<int32_t> chain;
    FText<12> subsetName, bigSetName;
};

bool readComplementRecord(const Zvinc5Layout& sets, int32_t unit, TextView type, ComplementStatement& c,
                          Status& errmes)
{
    std::vector<unsigned char> record;
    if (!readStatementRecord(unit, RecordReadReport::Stop, kYqssc, record, errmes)) return false;
    RecordReader r(record);
    FText<4> tag;
    r.chars(tag);
    c.big = r.int32();
    c.other = r.int32();
    const int32_t n = r.int32();
    // The fixed fields must be known to be complete before n is used to size the chain. A second
    // check after the names covers the variable part.
    if (!recordComplete(unit, r, type, kYqssc, errmes)) return false;
    // Each chain entry takes four bytes, so n is held to what the record can still supply: with 16
    // bytes left, 4 is accepted and 5 is refused before any memory is reserved. Zero is allowed
    // and gives an empty chain.
    if (n < 0 || static_cast<std::size_t>(n) > r.remaining() / 4) {
        refuseDamagedField(unit, type, "chain length", n, kYqssc, errmes);
        return false;
    }
    c.chain.resize(static_cast<std::size_t>(n));
    for (int32_t& q : c.chain) q = r.int32();
    r.chars(c.subsetName);
    r.chars(c.bigSetName);
    if (!recordComplete(unit, r, type, kYqssc, errmes)) return false;
    // These numbers later index the subset tables in followChain, which does not check them
    // itself.
    for (int32_t q : c.chain) {
        if (!fieldInRange(unit, q, 1, sets.NUMSS, type, "chain subset", kYqssc, errmes)) return false;
    }
    return fieldInRange(unit, c.big, 1, sets.NUMST, type, "big set", kYqssc, errmes) &&
           fieldInRange(unit, c.other, 1, sets.NUMST, type, "other set", kYqssc, errmes);
}

// A READ, WRITE or DISPLAY statement through yqscrs, the open files shared both ways.
void readWriteOrDisplay(const ModelDescription& model, PassTables& pass, int32_t unit, DataFileState& files,
                        YqscrsArguments& io, Status& errmes)
{
    // yqscrs takes its unit from io, so the caller's value is set aside and put back afterwards.
    // Failures come back through errmes, so the restore and the copy of the file state happen then
    // too.
    const int32_t statementUnit = io.AXSUN;
    io.AXSUN = unit;
    io.files = files;
    yqscrs("zv", 1, model, pass, io, errmes);
    io.AXSUN = statementUnit;
    files = io.files;
}

}  // namespace

// Fields are read in record order: tag, i1, t1, i2, t2. The outputs are assigned before the
// completeness check, so they mean something only when errmes has not failed. Any nonzero stepBack
// moves back exactly one record, leaving the same record to be read again; zero leaves the unit
// after it.
void yqrssi(int32_t unit, int32_t stepBack, int32_t& i1, TextRef t1, int32_t& i2, TextRef t2, Status& errmes)
{
    constexpr TextView kYqrssi = "YQRSSI";
    std::vector<unsigned char> record;
    if (!readStatementRecord(unit, RecordReadReport::Stop, kYqrssi, record, errmes)) return;
    RecordReader r(record);
    FText<4> tag;
    r.chars(tag);
    i1 = r.int32();
    r.chars(t1);
    i2 = r.int32();
    r.chars(t2);
    if (!recordComplete(unit, r, "zv", kYqrssi, errmes) || stepBack == 0) return;
    zkbsp(unit, 1, errmes);
    if (errmes.failed()) peret(kYqrssi);
}

void yqdeac(const ModelDescription& model, PassTables& passTables, int32_t unit, TextView ACTP, bool LOWMEM,
            DataFileState& files, const ExtraActionPass& pass, YqscrsArguments& io, TextRef LACTP, int32_t& LNUM,
            Status& errmes)
{
    if (LOWMEM) return fault::fail(kYqdeac, "E-Cannot work when LOWMEM is true", errmes, fault::internal);
    LACTP = ACTP;
    if (sameText(ACTP, "3t")) {
        readWriteOrDisplay(model, passTables, unit, files, io, errmes);
        LACTP = io.ISWR ? TextView("wr") : TextView("??");
        if (io.ISWR) LNUM = io.IGWR;
    } else if (sameText(ACTP, "st")) {
        int32_t setNo = 0;
        yqst(model, passTables, "zv", unit, setNo, files, pass.FSTPAS, pass.SERTAB, pass.records, io.coefficientFill,
             errmes);
        LNUM = setNo;
    } else if (sameText(ACTP, "ss")) {
        subsetAction(model, passTables, unit, files, pass, LNUM, errmes);
    } else if (sameText(ACTP, "tr")) {
        yqtrhd("zv", unit, model, passTables.layout.zvinc5, passTables.files, pass, files, errmes);
    } else {
        return fault::fail(kYqdeac, "E-Unexpected ACTP", errmes, fault::internal);
    }
    if (errmes.failed()) peret(kYqdeac);
}

void yqiss(ModelLayout& layout, TextView callerType, int32_t unit, int32_t s, bool FSTPAS, const RunRecords& records,
           Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    if (!leadingSubsetRecord(callerType, unit, kYqiss, errmes)) return;
    std::vector<unsigned char> record;
    // The record is read and checked even on a pass where the statement is not due, so the unit
    // always moves past it and the next action starts at the right place.
    if (!readStatementRecord(unit, RecordReadReport::Stop, kYqiss, record, errmes)) return;
    RecordReader r(record);
    FText<4> tag;
    FText<1> elst, postsim;
    FText<12> subsetName, bigSetName;
    r.chars(tag);
    const int32_t number = r.int32();
    const int32_t a = r.int32();
    const int32_t b = r.int32();
    r.chars(elst);
    r.chars(subsetName);
    r.chars(bigSetName);
    r.chars(postsim);
    if (!recordComplete(unit, r, callerType, kYqiss, errmes) ||
        !fieldInRange(unit, a, 1, sets.NUMST, callerType, "set number of the subset", kYqiss, errmes) ||
        !fieldInRange(unit, b, 1, sets.NUMST, callerType, "set number of the big set", kYqiss, errmes) ||
        !letterAmong(unit, postsim[0], "ny", callerType, "post-simulation letter", kYqiss, errmes))
        return;
    // The post-simulation letter picks the rule: 'n' follows the ordinary pass test, 'y' runs only
    // when POSTSIMPASS2 is set.
    const bool due = postsim[0] == 'n' ? ordinarySubsetDue(FSTPAS, records) : records.yqpostsim1.POSTSIMPASS2 != 0;
    if (!due) return;
    announceSubset(subsetName, bigSetName, kYqiss, errmes);
    if (errmes.failed()) return;
    // The statement record repeats the subset number, which must agree with the one the caller
    // passed; a mismatch means the two do not belong together.
    if (number != s) return fault::fail(kYqiss, "E-N1 unexpected value", errmes, fault::internal);
    if (!fieldInRange(unit, s, 1, sets.NUMSS, callerType, "subset number", kYqiss, errmes) ||
        !operandKnown(unit, sets, callerType, a, "set number of the subset", kYqiss, errmes) ||
        !operandKnown(unit, sets, callerType, b, "set number of the big set", kYqiss, errmes))
        return;
    const char letter = elst[0];
    if (letter == 'i') {
        // The offset is zero-based: element k of the subset is element k + offset of the big set.
        // Starts of 3 and 1 give offset 2; a subset of 4 then ends at 6, which fits a big set of
        // 10. The fit is tested on the 64-bit value, not on the clamped one that is stored.
        const int64_t offset = static_cast<int64_t>(sets.stist(a)) - sets.stist(b);
        sets.ssios(s) = static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
        const bool firstOutside = offset < 0;
        if (!firstOutside && offset + sets.ssz(a) <= sets.ssz(b)) return;
        // A separate status keeps a failure to write this explanation from taking the place of the
        // "Not a subset" fault.
        Status own;
        zkto2(firstOutside ? TextView("\\n The first element of '%t' is not in '%t'.")
                           : TextView("\\n The last element of '%t' is not in '%t'."),
              "\\x", subsetName, bigSetName, 0, 0, own);
        return fault::fail(kYqiss, "E-Not a subset", errmes, fault::plain);
    }
    if (letter != 'f' && letter != '=') return fault::fail(kYqiss, "E-Unexpected ELST:" + elst.str(), errmes, fault::internal);
    // An empty subset has no first element to look up, so its offset is simply 0.
    if (sets.ssz(a) == 0) {
        sets.ssios(s) = 0;
        return;
    }
    if (!operandNamed(unit, layout, callerType, a, "set number of the subset", kYqiss, errmes) ||
        !operandNamed(unit, layout, callerType, b, "set number of the big set", kYqiss, errmes))
        return;
    bool found = false;
    int32_t p = 0;
    const Zvinc3Record& names = layout.zvinc3;
    // Only the subset's first element is searched for, within the big set's stretch of the name
    // list, so the offset relies on the remaining elements following in the same order. A match at
    // 104 in a set whose names start at 101 gives offset 3.
    gicfd(names.stel(sets.elad(a)), names.MMEL, names.stel, sets.elad(b), sets.ssz(b), found, p, errmes);
    if (failed(kYqiss, errmes)) return;
    if (!found) return fault::fail(kYqiss, "E-Element not found", errmes, fault::internal);
    sets.ssios(s) = p - sets.elad(b);
}

void yqssc(const ModelLayout& layout, Zvinc6Record& subsetMaps, TextView callerType, int32_t unit, bool FSTPAS,
           int32_t s, int32_t c, const RunRecords& records, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    if (!leadingSubsetRecord(callerType, unit, kYqssc, errmes)) return;
    ComplementStatement st;
    if (!readComplementRecord(sets, unit, callerType, st, errmes)) return;
    // Tested only after the whole statement has been read, so a pass that skips the work still
    // leaves the unit at the next record.
    if (!ordinarySubsetDue(FSTPAS, records)) return;
    announceSubset(st.subsetName, st.bigSetName, kYqssc, errmes);
    if (errmes.failed()) return;
    // A run is written only where one has been reserved, and only as far as it reaches.
    if (sets.ssmpst(s) < 1) return fault::fail(kYqssc, "E-Expect SSMPST(SSNO) > 0", errmes, fault::internal);
    if (!operandKnown(unit, sets, callerType, c, "set number of the subset", kYqssc, errmes) ||
        !operandKnown(unit, sets, callerType, st.big, "big set", kYqssc, errmes) ||
        !operandKnown(unit, sets, callerType, st.other, "other set", kYqssc, errmes))
        return;
    // The last word needed is the run's start plus the subset's size less one: start 41 and size 5
    // need word 45. The sum is made in 64 bits and capped so that the narrowing cast cannot turn
    // it negative.
    incpar(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(sets.ssmpst(s)) + sets.ssz(c) - 1, INT32_MAX)),
           subsetMaps.DSSMP, "DSSMP", errmes);
    if (failed(kYqssc, errmes)) return;
    std::vector<int32_t> notReached;
    // Collects, in ascending order, the big-set positions that no element of the other set maps
    // to. If the big set has 5 elements and the other set lands on 2 and 4, the result is 1, 3, 5.
    // An empty other set leaves the whole big set.
    for (int32_t i = 1; i <= sets.ssz(st.big); ++i) {
        bool reached = false;
        for (int32_t j = 1; j <= sets.ssz(st.other) && !reached; ++j) {
            int32_t x = j;
            if (!followChain(sets, subsetMaps, st.chain, x))
                return refuseDamagedField(unit, callerType, "chain subset", s, kYqssc, errmes);
            reached = x == i;
        }
        if (!reached) notReached.push_back(i);
    }
    // The count must match the size already recorded for the subset before anything is written, so
    // a mismatch leaves the map pool untouched and the run cannot spill past its own words.
    tsteqi(static_cast<int32_t>(notReached.size()), sets.ssz(c), "E 1 100", errmes);
    if (failed(kYqssc, errmes)) return;
    // The run stores one big-set position for each subset element: with start 41, the positions 1,
    // 3, 5 go to words 41, 42 and 43, the form followChain reads when this subset appears in a
    // later chain.
    for (std::size_t k = 0; k < notReached.size(); ++k)
        subsetMaps.ssmp(sets.ssmpst(s) + static_cast<int32_t>(k)) = notReached[k];
}
