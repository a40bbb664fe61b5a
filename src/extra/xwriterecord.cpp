// The "3t" group of an accepted WRITE or DISPLAY extra statement (tbcd3t): the statement's
// token list is read back, the way the statement addresses its coefficient, variable or
// set is worked out (whole; part through quantifiers and element arguments; or through
// chains of subset maps), and the records are written in the layout that the READ, WRITE
// and DISPLAY executor reads for the model's own statements. Reads the coefficient,
// variable, set, subset and file tables and the parser's `nssbfi`.
#include <algorithm>
#include <array>
#include <string>

#include "extra/exsrecords.h"
#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"

namespace {

// Sizes the per-argument arrays in Addressing and also the list of active quantifiers, so every
// store into either is bounded by it.
constexpr int32_t kMostArguments = 7;
// Shared by all the arguments of one object: buildMaps packs their chains one after another into a
// single array of this size.
constexpr int32_t kMostMaps = 60;         // "MXSSDN"
constexpr int32_t kChainScratch = 100;    // "MSSDE2"
constexpr int32_t kUnsetNewFile = -2456;  // NWFLNO when the statement names no file

// What the token list says about the statement.
struct Addressing {
    // The constructor binds this reference, so the Statement must outlive the Addressing built on
    // it.
    const Statement& st;  // the statement's tables
    bool write = false;
    // 's' addresses the whole object, 'c' a part of it, and 'S' a part reached through subset
    // maps. The tokens choose between the first two, and buildMaps turns 'c' into 'S'.
    char ACTP = 's';
    // Positive for a coefficient or variable once the tokens are read. A set write carries the
    // negative of the set number, which is why argumentCount gives 0 for it and objectFields
    // negates it to find the name.
    int32_t CSNO = 0;
    bool writtenVariable = false, displayedVariable = false;
    bool typeRead = false, mappingRead = false;
    char WRMAPC = 'i';
    int32_t DIM = 0;
    // Per argument, 'i' for an index and 'e' for a fixed element. INDX then holds the index number
    // or the element number, and ELSET the set that the element was named in.
    std::array<char, kMostArguments> INEL{};
    // SETARG and MAPCNT are filled by buildMaps only, and are written only when ACTP is 'S'.
    std::array<int32_t, kMostArguments> INDX{}, ELSET{}, SETARG{}, MAPCNT{};
    // Number of entries in use in quantifierIndex and quantifierSet. It grows with each ALL token
    // and again in elementsAsIndices.
    int32_t TPINSK = 0;
    std::array<int32_t, kMostArguments> quantifierIndex{}, quantifierSet{};
    // Quantifiers opened by ALL whose closing token has not been consumed yet.
    int32_t pending = 0;
    std::array<int32_t, kMostMaps> maps{};
    int32_t NMAPS = 0;
    int32_t file = 0, NWFLNO = kUnsetNewFile;
    char form = '?';
    FText<4> header;
    FText<70> longName;
    // Stays 1 for a blank long name; tbsll works it out when the statement supplies one.
    int32_t LNLEN = 1;
    explicit Addressing(const Statement& statement) : st(statement) {}
    bool variable() const { return writtenVariable || displayedVariable; }
};

// The type or mapping-mode "op" token of a write; false when the token is neither.
bool writeOperator(const TokenItem& t, Addressing& a, Status& errmes)
{
    // Works by order: the first "op" token seen must be the type and the second the mapping mode.
    // A leading "in" is therefore reported as a bad type, and once both flags are set a further
    // "op" returns false.
    if (!a.write || !sameText(t.code, "op")) return false;
    const std::string word = t.word.trimmedStr();
    if (!a.typeRead) {
        a.writtenVariable = word == "vv";
        if (word != "vv" && word != "rv" && word != "st" && word != "as")
            tbsint("TBCD3T", TextView("E-Unexpected TKOP for type of write: " + word), a.st.parser.units1, errmes);
        // Set even after a bad word has been reported. The caller must look at errmes, because the
        // true result only says that the token was taken.
        a.typeRead = true;
        return true;
    }
    if (!a.mappingRead) {
        if (word == "el") a.WRMAPC = 'c';
        else if (word != "in") tbsint("TBCD3T", TextView("E-Unexpected TKOP for WRMAPC: " + word), a.st.parser.units1, errmes);
        a.mappingRead = true;
        return true;
    }
    return false;
}

bool isAll(const TokenItem& t) { return sameText(t.code, "op") && sameText(t.word, "ALL"); }

// The declared set of argument i (1-based) of the object.
int32_t declaredSet(const Addressing& a, int32_t i)
{
    const Zvinc1Description& objects = a.st.model.zvinc1;
    // The pointer table gives the position of the object's first set in one shared list. With a
    // pointer of 41, argument 3 is read at 41 + 3 - 1 = 43. CSNO must be positive, which callers
    // ensure by looping up to a DIM that is 0 otherwise.
    return a.variable() ? objects.vcstn(objects.vcstnp(a.CSNO) + i - 1) : objects.csstn(objects.csstnp(a.CSNO) + i - 1);
}

int32_t argumentCount(const Addressing& a)
{
    const Zvinc1Description& objects = a.st.model.zvinc1;
    // A set number is negative here, and indexing the coefficient tables with it would be out of
    // range.
    if (a.CSNO <= 0) return 0;
    return a.variable() ? objects.vcnind(a.CSNO) : objects.csnind(a.CSNO);
}

// The object of a statement with quantifiers or arguments, with its argument entries.
void partObject(const TokenItem& t, Addressing& a, Status& errmes)
{
    // A write knows from its type operator whether the object is a variable, but a display learns
    // it here from the token code. That choice must be settled before declaredSet or argumentCount
    // is used, since it selects the table they read.
    a.CSNO = t.integer;
    if (!a.write && sameText(t.code, "vv")) a.displayedVariable = true;
    if (a.write && (!a.typeRead || !a.mappingRead))
        return tbsint("TBCD3T", "E-Expect WRTYPEREC and WRMPACREC true for complicated write", a.st.parser.units1, errmes);
    if (a.CSNO <= 0) return tbsint("TBCD3T", "E-Expect CSNO > 0", a.st.parser.units1, errmes);
    for (int32_t i = 0; i < t.arguments && i < kMostArguments; ++i) {
        const auto k = static_cast<std::size_t>(i);
        a.INEL[k] = t.argKind[k];
        a.INDX[k] = t.argNumber[k];
        a.ELSET[k] = t.argSet[k];
    }
}

// The location's end: the header and long name left blank.
void noHeader(Addressing& a, char form)
{
    a.header.blank();
    a.LNLEN = 1;
    a.longName.blank();
    a.form = form;
}

// One token in `state`; `again` when the same token is to be read in the new state.
void step(const TokenItem& t, int32_t& state, bool& again, bool& ended, Addressing& a, Status& errmes)
{
    // The states run: 0 begin operator, 1 choice of form, 2 whole object, 3 quantifiers and
    // object, 4 closing of quantifiers, 5 file, 6 header, 7 long name, 8 end operator. A display
    // has no file part, so it goes from the object, or from state 4, straight to 8.
    const Zvinc5Description& declared = a.st.model.zvinc5;
    again = false;
    switch (state) {
    case 0:
        if (!sameText(t.code, "op") || !sameText(t.word, a.write ? "BWRIT" : "BDISP"))
            return tbsint("TBCD3T", "E-Expected begin operator", a.st.parser.units1, errmes);
        state = 1;
        return;
    case 1:
        if (sameText(t.code, "ar")) {
            a.ACTP = 's';
            state = 2;
            // State 1 only recognises the token, and state 2 has to see it again to take the
            // object number from it. The same handover is made to state 3 for ALL, "rv" and "vv".
            again = true;
        } else if (isAll(t) || sameText(t.code, "rv") || sameText(t.code, "vv")) {
            if (a.write && sameText(t.code, "vv") && !a.typeRead)
                return tbsint("TBCD3T", "E-Unexpected XIGTP/WRTYPEREC", a.st.parser.units1, errmes);
            a.ACTP = 'c';
            a.pending = 0;
            state = 3;
            again = true;
        } else if (!writeOperator(t, a, errmes) && !errmes.failed()) {
            tbsmsg("TKTP=\"%t\"", "\\x", "\\x", t.code, " ", " ", 0, 0, a.st.parser.units1, errmes);
            fault::fail("TBCD3T", "E-Expected AR, CS or ALL", errmes, fault::plain);
        }
        return;
    case 2:
        if (!sameText(t.code, "ar")) return fault::fail("TBCD3T", "E-Expecting an array name", errmes, fault::plain);
        a.CSNO = t.integer;
        // In a display a negative number marks a variable. It is made positive for the table
        // lookups, and writeStatementRecord puts the sign back.
        if (a.CSNO < 0 && !a.write) {
            a.CSNO = -a.CSNO;
            a.displayedVariable = true;
        }
        // A whole object runs over full declared sets, so each argument is an index with number 0.
        // That number is not looked up among the quantifiers, because analyse returns early when
        // ACTP is 's'.
        for (int32_t i = 0; i < argumentCount(a) && i < kMostArguments; ++i) {
            a.INEL[static_cast<std::size_t>(i)] = 'i';
            a.INDX[static_cast<std::size_t>(i)] = 0;
        }
        state = a.write ? 5 : 8;
        return;
    case 3:
        if (isAll(t)) {
            ++a.pending;
            // Arguments find their set by index number alone, so two active quantifiers with the
            // same number would make indexSet ambiguous.
            for (int32_t q = 0; q < a.TPINSK; ++q)
                if (a.quantifierIndex[static_cast<std::size_t>(q)] == t.index)
                    return fault::fail("TBCD3T", "E-Index is already active", errmes, fault::plain);
            // Tested before the stores below: with seven quantifiers active, an eighth would be
            // written past the end of both arrays.
            if (a.TPINSK + 1 > kMostArguments) return tbsint("TBCD3T", "E-TPINSK too large", a.st.parser.units1, errmes);
            a.quantifierIndex[static_cast<std::size_t>(a.TPINSK)] = t.index;
            a.quantifierSet[static_cast<std::size_t>(a.TPINSK++)] = t.indexSet;
        } else if (sameText(t.code, "rv") || (sameText(t.code, "vv") && (a.writtenVariable || !a.write))) {
            partObject(t, a, errmes);
            // With no ALL before the object there is nothing to close, so state 4 is skipped;
            // entering it with pending at 0 is an error.
            state = a.pending > 0 ? 4 : a.write ? 5 : 8;
        } else {
            writeOperator(t, a, errmes);
        }
        return;
    case 4:
        if (a.pending == 0) return fault::fail("TBCD3T", "E-No operators on the stack", errmes, fault::plain);
        // One token is consumed per open quantifier. After two ALL tokens, the first token here
        // takes pending from 2 to 1 and stays, and the second takes it to 0 and moves on.
        if (--a.pending > 0) return;
        state = a.write ? 5 : 8;
        // Only a display with quantifiers passes here, so it is recorded with a blank form and
        // file number 0. One without them keeps the initial '?' and kUnsetNewFile.
        if (!a.write) {
            noHeader(a, ' ');
            a.NWFLNO = 0;
        }
        return;
    case 5:
        if (!sameText(t.code, "ln")) return tbsint("TBCD3T", "E-Expecting a logical file name", a.st.parser.units1, errmes);
        a.file = a.NWFLNO = t.integer;
        // The bound comes first because file numbers below 1 have no entry in the file table;
        // those take form 't' below. Only form 'h' is followed by header and long name tokens.
        if (a.file >= 1 && declared.flfm(a.file)[0] == 'h') {
            a.form = 'h';
            state = 6;
        } else {
            noHeader(a, a.file >= 1 ? declared.flfm(a.file)[0] : 't');
            state = 8;
        }
        return;
    case 6:
        if (!sameText(t.code, "hd")) return tbsint("TBCD3T", "E-Expecting a header", a.st.parser.units1, errmes);
        a.header = t.text.sub(1, 4);
        state = 7;
        return;
    case 7:
        if (!sameText(t.code, "lg")) return tbsint("TBCD3T", "E-Expecting long name", a.st.parser.units1, errmes);
        a.longName = t.text.sub(1, 70);
        tbsll(a.longName, a.LNLEN, errmes);
        state = 8;
        return;
    case 8:
        if (!sameText(t.code, "op") || !sameText(t.word, a.write ? "EWRIT" : "EDISP"))
            return tbsint("TBCD3T", "E-Expected end operator", a.st.parser.units1, errmes);
        ended = true;
        return;
    default:
        tbsint("TBCD3T", "E-UNEXPECTED STATE", a.st.parser.units1, errmes);
    }
}

// Whether `small` lies inside `big` through the relations handed out so far; the chain
// of relations from offset + 1 on, its length in `length`.
bool subsetChain(const Statement& st, int32_t small, int32_t big, bool skip, int32_t offset, VecView<int32_t> chain,
                 int32_t capacity, TextView capacityName, int32_t& length, Status& errmes)
{
    const Zvinc5Layout& sets = st.pass.layout.zvinc5;
    bool isSubset = false;
    // `length` is cleared first, and the result means nothing if errmes reports a failure, so
    // callers test errmes before using either.
    length = 0;
    tbsmis(small, big, {skippedRelations(skip, st.model), st.parser.nssbfi, st.parser.nssbfi, sets.ssltsn, sets.ssbgsn},
           isSubset, length, {capacity, capacityName, offset, chain}, errmes);
    return isSubset;
}

// Element arguments of one-element sets become indices over those sets.
void elementsAsIndices(Addressing& a, bool skip, Status& errmes)
{
    const Zvinc5Layout& sets = a.st.pass.layout.zvinc5;
    // Suppose quantifiers 1 and 2 are active and an argument is the element of a one-element set
    // S. S is added as quantifier 3 and the argument becomes index 3, so that mapsNeeded and
    // buildMaps can treat it like any other index. An element named in the declared set itself
    // stays 'e', as it needs no map.
    for (int32_t i = 1; i <= a.DIM; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const int32_t s = a.ELSET[k];
        if (a.INEL[k] != 'e' || s == declaredSet(a, i)) continue;
        // The range test on s must precede the table reads. The element has to be number 1 of a
        // set of size 1, since only then does running over the set select the same single element.
        if (s < 1 || s > sets.NUMST || sets.stelst(s)[0] != 'f' || sets.szub(s) != 1 || a.INDX[k] != 1)
            return tbsint("TBCD3T", "E - TBSCEN check failed", a.st.parser.units1, errmes);
        // Only the yes or no answer matters here, so the chain goes to a scratch array; buildMaps
        // finds it again and keeps it.
        std::array<int32_t, kChainScratch> scratch{};
        int32_t length = 0;
        const bool inside = subsetChain(a.st, s, declaredSet(a, i), skip, 0, vecView(scratch.data(), kChainScratch),
                                        kChainScratch, "MSSDE2 decared locally in TBCD3T", length, errmes);
        if (failed("TBCD3T", errmes)) return;
        if (!inside) return tbsint("TBCD3T", "E - TBSCEN check - not a subset", a.st.parser.units1, errmes);
        // One more than the highest active number cannot clash with any of them. With no
        // quantifier active the new index is 1.
        int32_t newIndex = 0;
        for (int32_t q = 0; q < a.TPINSK; ++q) newIndex = std::max(newIndex, a.quantifierIndex[static_cast<std::size_t>(q)]);
        if (a.TPINSK + 1 > kMostArguments) return tbsint("TBCD3T", "E-TPINSK too large", a.st.parser.units1, errmes);
        a.quantifierIndex[static_cast<std::size_t>(a.TPINSK)] = newIndex + 1;
        a.quantifierSet[static_cast<std::size_t>(a.TPINSK++)] = s;
        a.INEL[k] = 'i';
        a.INDX[k] = newIndex + 1;
    }
}

// The set of active index `index`; 0 (reported) when it is not active.
int32_t indexSet(const Addressing& a, int32_t index, Status& errmes)
{
    for (int32_t q = 0; q < a.TPINSK; ++q)
        if (a.quantifierIndex[static_cast<std::size_t>(q)] == index) return a.quantifierSet[static_cast<std::size_t>(q)];
    // Index numbers are compared by value and not used as positions, so quantifiers may be
    // numbered in any order.
    tbsint("TBCD3T", "E-Index not active", a.st.parser.units1, errmes);
    return 0;
}

// Whether any index runs over a set other than its argument's declared set.
bool mapsNeeded(const Addressing& a, Status& errmes)
{
    bool needed = false;
    // The loop goes on after a difference is found, so that an inactive index in a later argument
    // is still reported.
    for (int32_t i = 1; i <= a.DIM && !errmes.failed(); ++i) {
        const char kind = a.INEL[static_cast<std::size_t>(i - 1)];
        if (kind == 'e') continue;
        if (kind != 'i') {
            tbsint("TBCD3T", "E-Unexpected value of INEL(I)", a.st.parser.units1, errmes);
            break;
        }
        const int32_t s = indexSet(a, a.INDX[static_cast<std::size_t>(i - 1)], errmes);
        needed = needed || (!errmes.failed() && s != declaredSet(a, i));
    }
    return needed;
}

// The chains of subset maps from each index's set up to its argument's declared set.
void buildMaps(Addressing& a, bool skip, Status& errmes)
{
    const Zvinc5Layout& sets = a.st.pass.layout.zvinc5;
    // This letter makes writeArgumentRecord add the sets, counts and maps to its record, so it is
    // set only on the path that fills them.
    a.ACTP = 'S';
    a.NMAPS = 0;
    // Chains are packed in argument order, with NMAPS as the offset of the next one. Lengths 2, 0
    // and 1 put the first chain in slots 1 and 2 and the third in slot 3, leaving NMAPS at 3. A
    // reader can split them again by the sizes of the counts in MAPCNT.
    for (int32_t i = 1; i <= a.DIM; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (a.INEL[k] == 'e') {
            a.MAPCNT[k] = 0;
            a.SETARG[k] = declaredSet(a, i);
            continue;
        }
        const int32_t s = indexSet(a, a.INDX[k], errmes);
        if (errmes.failed()) return;
        int32_t length = 0;
        const bool inside = subsetChain(a.st, s, declaredSet(a, i), skip, a.NMAPS, vecView(a.maps.data(), kMostMaps),
                                        kMostMaps, "MXSSDN", length, errmes);
        if (failed("TBCD3T", errmes)) return;
        if (!inside) return tbsint("TBCD3T", "E-Expect subset", a.st.parser.units1, errmes);
        const char type = sets.sttp(s)[0];
        if (type != 'n' && type != 'i') return tbsint("TBCD3T", "E-Unexpected STTP", a.st.parser.units1, errmes);
        a.SETARG[k] = s;
        // The sign carries the type of the index's set: a chain of 2 is stored as 2 for type 'n'
        // and as -2 for type 'i'.
        a.MAPCNT[k] = type == 'n' ? length : -length;
        a.NMAPS += length;
    }
}

// The analysis after the end operator.
void analyse(Addressing& a, bool skip, Status& errmes)
{
    const Zvinc1Description& objects = a.st.model.zvinc1;
    a.DIM = argumentCount(a);
    if (a.DIM > kMostArguments) return tbsint("TBCD3T", "E-Cannot handle more than 7 arguments", a.st.parser.units1, errmes);
    // Whole objects and objects without arguments need no index analysis, and keep the letter that
    // the tokens gave them.
    if (a.ACTP != 'c' || a.DIM == 0) return;
    // Must run before mapsNeeded, which passes over 'e' arguments and would miss an element named
    // in a smaller set.
    elementsAsIndices(a, skip, errmes);
    if (errmes.failed()) return;
    const bool needed = mapsNeeded(a, errmes);
    if (!errmes.failed() && needed) buildMaps(a, skip, errmes);
    if (errmes.failed()) return;
    // Reached only for part writes, because whole ones have returned above. An integer coefficient
    // with three or more arguments is refused here whether or not maps were needed.
    if (a.write && !a.variable() && objects.cstp(a.CSNO)[0] == 'i' && a.DIM > 2)
        tbsint("TBCD3T", "E-Only simple write of int coeff of dim 3 plus allowed", a.st.parser.units1, errmes);
}

// The object's type letter, in-memory flag and name for the statement record.
struct ObjectFields {
    char type = 'r';
    bool onWorkFile = false;
    FText<15> name;
};

ObjectFields objectFields(const Addressing& a, const WriteDisplayParse& r)
{
    const Zvinc1Description& objects = a.st.model.zvinc1;
    const Zvinc5Layout& sets = a.st.pass.layout.zvinc5;
    // A variable keeps the defaults 'r' and false, as only coefficients take their type and flag
    // from the tables. For type 'S' the name is left unset too.
    ObjectFields o;
    if (r.type == 's' || r.type == 'S') {
        o.type = r.type;
        if (r.type == 's') o.name = sets.stnm(-a.CSNO);
    } else if (a.variable()) {
        o.name = objects.vcnam(a.CSNO);
    } else {
        o.type = objects.cstp(a.CSNO)[0];
        o.onWorkFile = objects.csow(a.CSNO) != 0;
        o.name = objects.csnam(a.CSNO);
    }
    return o;
}

void writeStatementRecord(int32_t exsUnit, const Addressing& a, const WriteDisplayParse& r, Status& errmes)
{
    const Zvinc5Description& declared = a.st.model.zvinc5;
    const bool set = r.type == 's' || r.type == 'S';
    const ObjectFields o = objectFields(a, r);
    const bool fileKnown = a.file >= 1 && !set;
    // A display names its variable by the negative of its number.
    const int32_t csno = !a.write && a.displayedVariable ? -a.CSNO : a.CSNO;
    RecordWriter w;
    // The items carry no names or tags, so the executor can tell them apart only by order and
    // width. Any change here has to be matched in the code that reads the record.
    w.chars("    ").chars(TextView(&a.ACTP, 1)).int32(csno).int32(a.DIM);
    for (int32_t i = 1; i <= a.DIM; ++i) w.int32(declaredSet(a, i));
    w.int32(a.file).int32(a.NWFLNO).chars(TextView(&a.form, 1)).chars(a.header).chars(a.header).int32(a.LNLEN);
    w.chars(TextView(&o.type, 1)).int32(o.onWorkFile ? 1 : 0).chars(o.name).int32(0).chars("y");
    w.chars(fileKnown ? declared.fltoo(a.file) : TextView("???"));
    w.chars(fileKnown ? declared.flspsp(a.file) : TextView(" "));
    w.int32(0).chars(set ? TextView("n") : TextView(" "));
    const FText<80> label(set ? TextView(" ") : a.write ? r.writeLabel.view() : r.displayLabel.view());
    w.chars(label).chars(r.postsim.sub(1, 1)).int32(a.write && a.writtenVariable ? 1 : 0).chars(" ");
    exsWrite(exsUnit, w, "TBCD3T", errmes);
}

void writeArgumentRecord(int32_t exsUnit, Addressing& a, Status& errmes)
{
    RecordWriter w;
    w.chars("    ");
    for (int32_t i = 0; i < a.DIM; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Index numbers mean nothing outside the statement, so each index is written as 0 and only
        // element numbers survive: index 3 and element 5 become 0 and 5. This overwrites INDX, so
        // it must come after all lookups through indexSet.
        if (a.INEL[k] == 'i') a.INDX[k] = 0;
        w.int32(a.INDX[k]);
    }
    if (a.ACTP == 'S') {
        w.int32s(a.SETARG.data(), static_cast<std::size_t>(a.DIM));
        w.int32s(a.MAPCNT.data(), static_cast<std::size_t>(a.DIM));
        w.int32(a.NMAPS).int32s(a.maps.data(), static_cast<std::size_t>(a.NMAPS));
    }
    w.int32(0);
    exsWrite(exsUnit, w, "TBCD3T", errmes);
}

void writeRecords(int32_t group, int32_t exsUnit, Addressing& a, const WriteDisplayParse& r, Status& errmes)
{
    const Zvinc1Description& objects = a.st.model.zvinc1;
    // A "wm" record is for a coefficient that is a mapping, seen from a csmpdm of at least 1. CSNO
    // is tested before that lookup because a set's negative number would be a bad index.
    const bool mapping = a.write && !a.variable() && a.CSNO > 0 && r.type == 'c' && objects.csmpdm(a.CSNO) >= 1;
    // Both refusals come before exsHeader, so a rejected statement leaves no partial group on the
    // unit.
    if (a.write && r.type != 'S' && (!a.typeRead || !a.mappingRead))
        return tbsint("TBCD3T", "E-Expect WRTYPEREC,WRMAPCREC for write", a.st.parser.units1, errmes);
    if (a.WRMAPC == 'c' && !mapping) return tbsint("TBCD3T", "E-WRMAP problem", a.st.parser.units1, errmes);
    exsHeader(exsUnit, "3t", "TBCD3T", errmes);
    if (errmes.failed()) return;
    RecordWriter kind;
    kind.chars("    ").chars(mapping ? TextView("wm") : a.write ? TextView("wr") : TextView("ds")).int32(group);
    exsWrite(exsUnit, kind, "TBCD3T", errmes);
    if (errmes.failed()) return;
    // Has to precede writeStatementRecord, which both writes this number and uses it to look up
    // the file's properties.
    if (!a.write) a.file = 0;
    if (mapping) {
        RecordWriter m;
        m.chars("    ").chars(TextView(&a.WRMAPC, 1)).int32(a.CSNO).chars(objects.csnam(a.CSNO));
        m.int32(objects.csmpdm(a.CSNO)).int32(objects.csmpcd(a.CSNO)).int32(a.LNLEN);
        exsWrite(exsUnit, m, "TBCD3T", errmes);
        if (errmes.failed()) return;
    }
    writeStatementRecord(exsUnit, a, r, errmes);
    if (errmes.failed()) return;
    if (a.write) {
        // The long name in its whole field, as the executor reads it; past LNLEN all blank.
        RecordWriter l;
        l.chars("    ").chars(a.longName);
        exsWrite(exsUnit, l, "TBCD3T", errmes);
        if (errmes.failed()) return;
    }
    // Only a part has argument entries worth recording; for 's' the group ends with the record
    // before.
    if (a.ACTP == 'c' || a.ACTP == 'S') writeArgumentRecord(exsUnit, a, errmes);
}

}  // namespace

void tbcd3t(int32_t group, int32_t exsUnit, TextView kind, const WriteDisplayParse& r, const StatementTokens& tokens,
            const Statement& st, Status& errmes)
{
    Addressing a(st);
    a.write = sameText(kind, "wr");
    if (!a.write && !sameText(kind, "ds")) return tbsint("TBCD3T", "E-Unexpected type", a.st.parser.units1, errmes);
    const TokenList list{st.parser.units1, tokens.records, tokens.count};
    int32_t state = 0;
    bool ended = false;
    // The position moves to t.next only when the token was used up. A token marked `again` is read
    // a second time in the new state, and since states 2 and 3 do not ask for it again, the loop
    // still advances.
    for (int32_t at = r.firstToken; !ended;) {
        // Catches a list that runs out before EWRIT or EDISP, as well as a first token position
        // outside the list.
        if (at < 1 || at > tokens.count) return tbsint("TBCD3T", "E-Expected end operator", a.st.parser.units1, errmes);
        TokenItem t;
        tbnxt2(st.model, st.pass.layout, list, at, t, errmes);
        if (failed("TBCD3T", errmes)) return;
        bool again = false;
        step(t, state, again, ended, a, errmes);
        if (errmes.failed()) return;
        if (!again) at = t.next;
    }
    // Any postsim letter other than 'y' turns skipping on, which changes the relations that
    // subsetChain hands to the search. The analysis waits for the end operator because it needs
    // the object and all its quantifiers.
    analyse(a, r.postsim[0] != 'y', errmes);
    if (!errmes.failed()) writeRecords(group, exsUnit, a, r, errmes);
}
