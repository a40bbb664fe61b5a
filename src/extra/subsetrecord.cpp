// The "ss" group of one subset relation on the EXS statement work file (tbcdss), and the
// record writers every group shares: the header, the relation's record, then the record
// of a complement (with the chain of relations that shows the removed set inside the big
// set), of two non-intertemporal sets, or of two intertemporal sets. Reads the set and
// subset tables and the parser's `nssbfi`.
#include <array>

#include "extra/exsrecords.h"
#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "fileio/unitio.h"

namespace {

// Writes the records that describe how one set lies inside another. Every record begins with the
// same blank tag and passes through exsWrite, which turns a failed write into an error. tbcdss
// writes the header and the relation first, then fills one detail record according to the kind of
// relation and the types of the two sets. For a complement it also calls tbsmis to obtain the
// chain of relations.
constexpr TextView kTag = "    ";
// The longest chain that can be recorded; tbsmis reports an error when a search needs more
// entries.
constexpr int32_t kChainCapacity = 50;
constexpr int32_t kComplementCode = -100;

}  // namespace

// A failure is reported with its unit and status, and `name` is added to the trace, so callers
// need only test `errmes`.
void exsWrite(int32_t unit, const RecordWriter& record, TextView name, Status& errmes)
{
    const int iostat = unitio::writeRecord(unit, record.data().data(), record.size());
    if (iostat == unitio::kOk) return;
    zkwerr(unit, iostat, errmes);
    peretm(name, errmes);
}

void exsHeader(int32_t unit, TextView kind, TextView name, Status& errmes)
{
    RecordWriter header;
    header.chars(kTag).chars(kind);
    exsWrite(unit, header, name, errmes);
}

// The order header, relation, detail is the layout of the group and must be kept. `subset` has to
// be a valid relation number, since it indexes the tables unchecked.
void tbcdss(int32_t exsUnit, int32_t subset, TextView postsim, char subsetKind, int32_t elementFile,
            TextView elementHeader, const Statement& st, Status& errmes)
{
    const Zvinc5Description& declared = st.model.zvinc5;
    const Zvinc5Layout& sets = st.pass.layout.zvinc5;
    const int32_t small = sets.ssltsn(subset);
    const int32_t big = sets.ssbgsn(subset);
    const char kind[1] = {subsetKind};
    exsHeader(exsUnit, "ss", "TBCDSS", errmes);
    if (errmes.failed()) return;
    RecordWriter relation;
    relation.chars(kTag).int32(subset).chars(sets.sttp(small)).int32(small).chars(TextView(kind, 1));
    exsWrite(exsUnit, relation, "TBCDSS", errmes);
    if (errmes.failed()) return;

    RecordWriter detail;
    detail.chars(kTag);
    if (subsetKind == 'C') {
        // Both codes must confirm that the small set really is a complement before stisin and
        // stiein are read as the big set and the removed set.
        if (declared.stiscn(small) != kComplementCode || declared.stiecn(small) != kComplementCode)
            return tbsint("TBCDSS", "E-Unexpected STISECN values", st.parser.units1, errmes);
        tsteqi(declared.stisin(small), big, "E 1 765", errmes);
        if (failed("TBCDSS", errmes)) return;
        const int32_t removed = declared.stiein(small);
        std::array<int32_t, kChainCapacity> chain{};
        bool isSubset = false;
        int32_t length = 0;
        // A complement makes sense only if the removed set lies in the big one. The chain is
        // filled from its first entry because the offset is 0. If both are the same set, the
        // length is 0 and no relation numbers are written.
        tbsmis(removed, big,
               {skippedRelations(postsim[0] == 'n', st.model), st.parser.nssbfi, st.parser.nssbfi,
                sets.ssltsn, sets.ssbgsn},
               isSubset, length,
               {kChainCapacity, "DSSDEC declared locally in TBCDSS", 0, vecView(chain.data(), kChainCapacity)}, errmes);
        if (failed("TBCDSS", errmes)) return;
        if (!isSubset) return tbsint("TBCDSS", "E-Not subset", st.parser.units1, errmes);
        detail.int32(big).int32(removed).int32(length).int32s(chain.data(), static_cast<std::size_t>(length));
    } else if (sets.sttp(small)[0] == 'n' && sets.sttp(big)[0] == 'n') {
        // Only kind 'n' has an element file. The others write 0 and four blanks, so the record has
        // the same layout in each case.
        const FText<4> header(subsetKind == 'n' ? elementHeader : TextView("    "));
        detail.int32(subset).int32(small).int32(big).chars(TextView(kind, 1));
        detail.int32(subsetKind == 'n' ? elementFile : 0).chars(header);
    } else if (sets.sttp(small)[0] == 'i' && sets.sttp(big)[0] == 'i') {
        // Two intertemporal sets must agree in the first letter of stelst, as the record carries
        // the value of the small set only.
        if (sets.stelst(small)[0] != sets.stelst(big)[0])
            return tbsint("TBCDSS", "E-Expected ELST equal", st.parser.units1, errmes);
        detail.int32(subset).int32(small).int32(big).chars(sets.stelst(small));
    } else {
        // For a mixed pair of types the group ends after its first two records.
        return;
    }
    // These fields close each form of the detail record, whatever came before them.
    detail.chars(sets.stnm(small)).chars(sets.stnm(big)).chars(postsim.sub(1, 1));
    exsWrite(exsUnit, detail, "TBCDSS", errmes);
}
