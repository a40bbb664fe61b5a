// Set and element labelling of "RE" arrays on reading (rdhse, rdhset, rdhseb, rdhase,
// zkclog): a top pass over the labelling record (which set each labelled dimension runs
// over and whether its elements are known) and a bottom pass over the element-name blocks,
// each either keeping what it reads or only moving the file past it. Every count the
// record holds is checked before it sizes a list. No shared records.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/textlen.h"
#include "harray/arrays7.h"
#include "harray/blocks7.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

// Reads the labelling of an array in two passes that share one routine, rdhse, whose mode letter
// picks the pass and whether labels are kept (upper case) or passed over (lower case). The top
// pass must come first: it yields the block count, the status letters, the single-element names
// and the name total that the bottom pass takes back as input. Both keeping passes walk the
// labelled dimensions through the same loop, the top one only counting names and the bottom one
// storing them, so the two totals can be compared at the end. rdhase runs both passes in order for
// callers that need nothing in between.
constexpr TextView kName("RDHSE");
using blocks7::kDims;
constexpr int32_t kNameLength = 12;

// On false the failure is already in errmes and traced under kName, so callers just return.
bool readLabellingRecord(int32_t unit, std::vector<unsigned char>& record, Status& errmes)
{
    if (harec::readRecord(unit, record, harec::ReadReport::Data, errmes)) return true;
    peretm(kName, errmes);
    return false;
}

// The result is false on every path, which lets a caller report an overrun and leave in one return
// statement.
bool shortRecord(int32_t unit, Status& errmes)
{
    harec::reportShortRecord(unit, harec::ReadReport::Data, errmes);
    peretm(kName, errmes);
    return false;
}

// The lead and NLS, which every top pass reads. An array has at most seven labelled
// dimensions and so at most seven element-name blocks.
bool takeBlockCount(int32_t unit, RecordReader& reader, int32_t& nls, Status& errmes)
{
    FText<4> lead;
    reader.chars(lead);
    nls = reader.int32();
    // The overrun test comes before the range test, so a count is judged only when the record
    // really held it.
    if (reader.overrun()) return shortRecord(unit, errmes);
    if (nls >= 0 && nls <= kDims) return true;
    return fault::refused(kName, "E-NLS problem", errmes, fault::damaged);
}

// Works on its own copy of the integer, so the caller's value is not normalised, only interpreted.
bool truth(int32_t logical)
{
    zkclog(logical);
    return logical != 0;
}

// Mode 'T': every field of the labelling record, the per-dimension lists filled to ddset.
// Read: unit, ddset.
// Read and written: reader (its place in the record).
// Written: trailingOnes, acdim, name, ne, elementList, namesFlag, setNames, statusLetters,
// positions, errmes.
bool readTop(int32_t unit, RecordReader& reader, bool& trailingOnes, int32_t& acdim, TextRef name, int32_t& ne,
             TextArray& elementList, bool& namesFlag, int32_t ddset, TextArray& setNames,
             TextArray& statusLetters, VecView<int32_t> positions, Status& errmes)
{
    trailingOnes = truth(reader.int32());
    acdim = reader.int32();
    reader.chars(name);
    namesFlag = truth(reader.int32());
    if (reader.overrun()) return shortRecord(unit, errmes);
    // rdhse has already refused a ddset below kDims, so through that path the limit is kDims.
    const int32_t most = std::min(ddset, kDims);
    if (acdim < 0 || acdim > most) {
        return fault::refused(kName, "E-ACDIM problem", errmes, fault::damaged);
    }
    // All ddset entries are blanked, not just the first acdim, so nothing from an earlier array
    // stays behind the labelled dimensions.
    for (int32_t i = 1; i <= ddset; ++i) setNames(i).blank();
    for (int32_t i = 1; i <= ddset; ++i) statusLetters(i).blank();
    // Names pass through a buffer of the record's name width, so the place in the record does not
    // depend on how wide the caller's entries are.
    FText<kNameLength> setName;
    for (int32_t i = 1; i <= acdim; ++i) {
        reader.chars(setName);
        setNames(i) = setName;
    }
    // One letter is taken per dimension, whatever the width of the caller's entries.
    for (int32_t i = 1; i <= acdim; ++i) reader.chars(statusLetters(i).sub(1, 1));
    for (int32_t i = 1; i <= acdim; ++i) positions(i) = reader.int32();
    ne = reader.int32();
    // Everything since the last test is covered here, and it must precede the use of ne as a loop
    // bound.
    if (reader.overrun()) return shortRecord(unit, errmes);
    if (ne < 0 || ne > most) {
        return fault::refused(kName, "E-NELTRD problem", errmes, fault::damaged);
    }
    for (int32_t i = 1; i <= ddset; ++i) elementList(i).blank();
    FText<kNameLength> element;
    for (int32_t i = 1; i <= ne; ++i) {
        reader.chars(element);
        elementList(i) = element;
    }
    if (reader.overrun()) return shortRecord(unit, errmes);
    // Positions past acdim are cleared only when the array carries names; otherwise they keep the
    // caller's values.
    if (namesFlag) {
        for (int32_t i = acdim + 1; i <= ddset; ++i) positions(i) = 0;
    }
    return true;
}

bool sameSet(TextView a, TextView b)
{
    bool equal = false;
    iccheq(a, b, equal);
    return equal;
}

// The lists a caller hands in must hold what the mode writes into them.
bool listsHold(int32_t ddset, bool bottom, TextArray& elementList, TextArray& setNames, VecView<int32_t> setIndex,
               TextArray& statusLetters, VecView<int32_t> positions, VecView<int32_t> elementStart,
               VecView<int32_t> blockSizes)
{
    // The top pass is given empty elementStart and blockSizes lists by rdhset, so those two are
    // tested for the bottom pass only. blockSizes needs just kDims entries because each labelled
    // dimension adds at most one block.
    const bool top = elementList.count() >= ddset && setNames.count() >= ddset && setIndex.size() >= ddset &&
                     statusLetters.count() >= ddset && positions.size() >= ddset;
    return top && (!bottom || (elementStart.size() >= ddset && blockSizes.size() >= kDims));
}

}  // namespace

// Only the low byte decides, and the value is rewritten in place as 0 or 1: 256 (0x100) becomes 0,
// while 257 and -1 become 1.
void zkclog(int32_t& logical) { logical = (static_cast<uint32_t>(logical) & 0xFFu) != 0 ? 1 : 0; }

void rdhse(int32_t unit, const Dims7& extents, TextView mode, bool& trailingOnes, int32_t& acdim, TextRef name,
           int32_t& nls, int32_t& ne, TextArray& elementList, bool& namesFlag, int32_t ddset, TextArray& setNames,
           VecView<int32_t> setIndex, TextArray& statusLetters, VecView<int32_t> positions,
           VecView<int32_t> elementStart, int32_t& blockCount, VecView<int32_t> blockSizes, int32_t mmel,
           TextView sizeName, TextArray& elementStore, int32_t& nelements, Status& errmes)
{
    const char letter = mode.len() > 0 ? mode[0] : ' ';
    std::vector<unsigned char> record;
    // Even when labels are passed over, nls is returned, because mode 'b' needs it to know how
    // many blocks to move past. The other outputs are left untouched.
    if (letter == 't') {
        if (!readLabellingRecord(unit, record, errmes)) return;
        RecordReader reader(record);
        takeBlockCount(unit, reader, nls, errmes);
        return;
    }
    if (letter == 'b') {
        // With no blocks after the labelling record the file is already in place.
        if (nls <= 0) return;
        FText<4> buffer;
        skarb(unit, nls, harec::kLead, buffer, errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    if (letter != 'T' && letter != 'B') return fault::fail(kName, "E-Unexpected HMTORD", errmes, fault::internal);
    // Later loops run to acdim, at most kDims, over lists held to ddset entries, so this test
    // keeps them in bounds.
    if (ddset < kDims) return fault::fail(kName, "E-DDSET problem", errmes, fault::internal);
    const bool top = letter == 'T';
    if (!listsHold(ddset, !top, elementList, setNames, setIndex, statusLetters, positions, elementStart, blockSizes)) {
        return fault::fail(kName, "E-DDSET problem", errmes, fault::internal);
    }
    if (top) {
        // Cleared before the read so that an early return, including the one for an array without
        // names, leaves a count of 0.
        nelements = 0;
        if (!readLabellingRecord(unit, record, errmes)) return;
        RecordReader reader(record);
        if (!takeBlockCount(unit, reader, nls, errmes)) return;
        if (!readTop(unit, reader, trailingOnes, acdim, name, ne, elementList, namesFlag, ddset, setNames,
                     statusLetters, positions, errmes)) {
            return;
        }
    } else {
        blockCount = 0;
        // acdim comes from the caller in this pass, so its range is tested again before it bounds
        // the loop.
        if (acdim < 0 || acdim > kDims) return fault::fail(kName, "E-ACDIM problem", errmes, fault::damaged);
    }
    // Without names the top pass is done, and setIndex stays as the caller left it. The bottom
    // pass still requires both nls and ne to be 0.
    if (!namesFlag) {
        if (top) return;
        tsteqi(nls, 0, "E 1 160", errmes);
        if (errmes.failed()) return fault::fail(kName, errmes, errmes, fault::plain);
        tsteqi(ne, 0, "E 1 170", errmes);
        if (errmes.failed()) fault::fail(kName, errmes, errmes, fault::plain);
        return;
    }

    // Names in the store; only the part of it that the caller's list holds is used.
    const int32_t room = std::min(mmel, elementStore.count());
    // Kept in 64 bits so that adding an extent cannot wrap before the comparison with INT32_MAX.
    int64_t count = 0;
    int32_t elementDims = 0;
    // Example: statuses k, k, e, u with the first two dimensions over the same set of size 3. The
    // first adds 3 names, the second shares them, 'e' adds one and 'u' none, so count is 4. The
    // bottom pass then gives elementStart 1, 1, 4, 0 and setIndex 1, 1, 3, 4, with one block read.
    for (int32_t i = 1; i <= acdim; ++i) {
        setIndex(i) = i;
        const char status = statusLetters(i)[0];
        const int32_t extent = extents[i - 1];
        if (status == 'k') {
            // Looks for the earliest 'k' dimension over the same set; j ending equal to i means
            // there is none. Dimensions with other letters are skipped because they have no full
            // list of names to share.
            int32_t j = 1;
            while (j < i && !(statusLetters(j)[0] == 'k' && sameSet(setNames(j), setNames(i)))) ++j;
            if (j < i) {
                // The top pass leaves setIndex(i) at i even for a repeated set; only the bottom
                // pass points it at the first occurrence.
                if (!top) {
                    elementStart(i) = elementStart(j);
                    setIndex(i) = j;
                }
                if (extents[j - 1] != extent) return fault::fail(kName, "E-Size problem", errmes, fault::damaged);
                continue;
            }
            int32_t size = extent;
            if (!top) {
                // Starts are 1-based, so the next free place is one past the names counted so far.
                elementStart(i) = static_cast<int32_t>(count + 1);
                FText<4> buffer;
                xmrcbd(unit, room, sizeName, elementStore, elementStart(i), elementStore.len(), size, harec::kLead,
                       buffer, errmes);
                if (failed(kName, errmes)) return;
                blockSizes(++blockCount) = size;
            }
            count += size;
            // In the top pass size is simply the extent; in the bottom pass this compares what the
            // block read returned with the array's extent.
            if (size != extent || size < 0 || count > INT32_MAX) return fault::fail(kName, "E-Size problem", errmes, fault::damaged);
        } else if (status == 'e') {
            ++elementDims;
            ++count;
            if (count > INT32_MAX) return fault::fail(kName, "E-Size problem", errmes, fault::damaged);
            if (!top) {
                // The room must be tested before the name is written at position count.
                incpar(static_cast<int32_t>(count), room, sizeName, errmes);
                if (failed(kName, errmes)) return;
                // Single-element names lie in elementList in the order of the 'e' dimensions, so
                // elementDims, not i, selects the entry.
                elementStore(static_cast<int32_t>(count)) = elementList(elementDims);
                elementStart(i) = static_cast<int32_t>(count);
            }
        } else if (status == 'u') {
            // A start of 0 marks a dimension with no names in the store.
            if (!top) elementStart(i) = 0;
        } else {
            std::string text = "E-Unexpected RDELST ";
            text += status;
            return fault::fail(kName, text, errmes, fault::damaged);
        }
    }
    for (int32_t i = acdim + 1; i <= ddset; ++i) setIndex(i) = 0;
    if (top) {
        nelements = static_cast<int32_t>(count);
        return;
    }
    // The recount must match the total from the top pass, so extents, status letters and set names
    // have to reach this pass unchanged.
    if (count != nelements) return fault::fail(kName, "E-TPSTEL problem", errmes, fault::internal);
    // One block is read per distinct 'k' set, so the blocks read must equal nls, just as the 'e'
    // dimensions must equal ne.
    tsteqi(blockCount, nls, "E 1 160", errmes);
    if (errmes.failed()) return fault::fail(kName, errmes, errmes, fault::plain);
    tsteqi(elementDims, ne, "E 1 170", errmes);
    if (errmes.failed()) fault::fail(kName, errmes, errmes, fault::plain);
}

void rdhset(int32_t unit, const Dims7& extents, bool labels, bool& trailingOnes, int32_t& acdim, TextRef name,
            int32_t& nls, int32_t& ne, TextArray& elementList, bool& namesFlag, int32_t ddset, TextArray& setNames,
            VecView<int32_t> setIndex, TextArray& statusLetters, VecView<int32_t> positions, int32_t& nelements,
            Status& errmes)
{
    // Placeholders for the arguments that only the bottom pass fills; the top pass stores no
    // element names.
    int32_t blockCount = 0;
    TextArray noStore;
    rdhse(unit, extents, labels ? "T" : "t", trailingOnes, acdim, name, nls, ne, elementList, namesFlag, ddset,
          setNames, setIndex, statusLetters, positions, VecView<int32_t>(), blockCount, VecView<int32_t>(), 0, " ",
          noStore, nelements, errmes);
    if (errmes.failed()) peret("RDHSET");
}

void rdhseb(int32_t unit, const Dims7& extents, bool labels, int32_t acdim, int32_t nls, int32_t ne,
            TextArray& elementList, bool namesFlag, int32_t ddset, TextArray& setNames, VecView<int32_t> setIndex,
            TextArray& statusLetters, VecView<int32_t> positions, VecView<int32_t> elementStart, int32_t& blockCount,
            VecView<int32_t> blockSizes, int32_t mmel, TextView sizeName, TextArray& elementStore,
            int32_t& nelements, Status& errmes)
{
    // The bottom pass does not set trailingOnes or name, so these locals only complete the
    // argument list.
    bool trailingOnes = false;
    FText<kNameLength> name;
    rdhse(unit, extents, labels ? "B" : "b", trailingOnes, acdim, name, nls, ne, elementList, namesFlag, ddset,
          setNames, setIndex, statusLetters, positions, elementStart, blockCount, blockSizes, mmel, sizeName,
          elementStore, nelements, errmes);
    if (errmes.failed()) peret("RDHSEB");
}

void rdhase(int32_t unit, const Dims7& extents, bool labels, bool& trailingOnes, int32_t& acdim, TextRef name,
            bool& namesFlag, int32_t ddset, TextArray& setNames, VecView<int32_t> setIndex, TextArray& statusLetters,
            VecView<int32_t> positions, VecView<int32_t> elementStart, int32_t& blockCount,
            VecView<int32_t> blockSizes, int32_t mmel, TextView sizeName, TextArray& elementStore,
            int32_t& nelements, Status& errmes)
{
    constexpr TextView trace("RDHASE");
    int32_t nls = 0;
    int32_t ne = 0;
    // Carries the single-element names from the top pass to the bottom one; the length is at least
    // 1 even when ddset is 0 or less.
    TextArray elementList(kNameLength, std::max(ddset, 1));
    rdhset(unit, extents, labels, trailingOnes, acdim, name, nls, ne, elementList, namesFlag, ddset, setNames,
           setIndex, statusLetters, positions, nelements, errmes);
    // A failed top pass must end here, since the bottom pass relies on the nls and ne it returns.
    if (failed(trace, errmes)) return;
    rdhseb(unit, extents, labels, acdim, nls, ne, elementList, namesFlag, ddset, setNames, setIndex, statusLetters,
           positions, elementStart, blockCount, blockSizes, mmel, sizeName, elementStore, nelements, errmes);
    if (failed(trace, errmes)) return;
}
