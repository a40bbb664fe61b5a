// Writing real arrays of up to seven dimensions (put7re, put7r, wr7rm): the header record,
// the descriptor, for "RE" arrays the labelling record and the element-name blocks, and the
// data records: an extents record, then the array cut into blocks that each fit into one
// record, taken in column-major order. Reads the record limit for strings (MMRLCH).
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "harray/blocks7.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

using blocks7::kDims;

constexpr int32_t kNameLength = 12;
// Overheads subtracted from the record limit: the lead and KREC of a values record, and
// KREC with the seven index pairs (and room for the lead) of a direct-access block record.
constexpr int32_t kSequentialOverhead = 4;
constexpr int32_t kDirectOverhead = 20;

// The values of block first..last of the caller's array, in column-major order.
void putBlockValues(RecordWriter& record, ArrayView<float, 7> array, const Dims7& declared, const Dims7& start,
                    const Dims7& first, const Dims7& last)
{
    blocks7::forEachRun(declared, start, first, last, [&](int64_t offset, int64_t n) {
        record.reals(array.data() + offset, static_cast<std::size_t>(n));
    });
}

// Writes the data records one by one, sequentially or at consecutive record numbers.
class DataRecordWriter {
public:
    DataRecordWriter(int32_t unit, bool direct, TextView lead, int32_t record)
        : unit_(unit), direct_(direct), lead_(lead), record_(record)
    {
    }
    // A new record led by the lead (sequential) and KREC.
    RecordWriter& begin(int32_t krec)
    {
        current_.clear();
        if (!direct_) current_.chars(lead_);
        current_.int32(krec);
        return current_;
    }
    bool write(Status& errmes)
    {
        if (!direct_) return harec::writeRecord(unit_, current_, "WR7RM", errmes);
        const int iostat = unitio::writeDirect(unit_, record_, current_.data().data(), current_.size());
        if (iostat == unitio::kOk) {
            ++record_;
            return true;
        }
        Status own;
        zkto1(" Writing to record number %i.", " ", record_, own);
        zkwerr(unit_, iostat, errmes);
        peretm("WR7RM", errmes);
        return false;
    }

private:
    int32_t unit_;
    bool direct_;
    TextView lead_;
    int32_t record_;
    RecordWriter current_;
};

// The number of leading dimensions that fit whole into a record of `capacity` values.
// An array with an extent 0 anywhere holds no values and is one block whatever the
// other extents (cut, it would be no blocks at all, which no reader takes).
int32_t wholeDimensions(const Dims7& extents, int32_t capacity)
{
    if (std::find(extents.begin(), extents.end(), 0) != extents.end()) return kDims;
    int64_t product = 1;
    for (int32_t k = 1; k <= kDims; ++k) {
        product *= extents[k - 1];
        if (product > capacity) return k - 1;
    }
    return kDims;
}

// Calls `block` for every block when dimension d is cut into runs of q indices, with
// dimension 7 outermost; stops at the first false.
using BlockVisit = std::function<bool(const Dims7& first, const Dims7& last)>;
bool forEachBlock(const Dims7& extents, int32_t d, int32_t q, const BlockVisit& block)
{
    Dims7 first{};
    Dims7 last{};
    for (int32_t k = 1; k <= kDims; ++k) {
        first[k - 1] = 1;
        last[k - 1] = k < d ? extents[k - 1] : 1;
    }
    for (;;) {
        for (int32_t f = 1; f <= extents[d - 1]; f += q) {
            first[d - 1] = f;
            last[d - 1] = std::min(extents[d - 1], f + q - 1);
            if (!block(first, last)) return false;
        }
        int32_t k = d + 1;
        while (k <= kDims && first[k - 1] == extents[k - 1]) {
            first[k - 1] = last[k - 1] = 1;
            ++k;
        }
        if (k > kDims) return true;
        last[k - 1] = ++first[k - 1];
    }
}

// The element-name blocks of a labelled array: which labelled dimensions get one (a 'k'
// dimension whose set did not occur at an earlier 'k' dimension), and the names of the
// 'e' dimensions.
struct Labels {
    std::vector<int32_t> blockDimensions;
    std::vector<FText<kNameLength>> elements;
};

bool sameSet(TextView a, TextView b)
{
    bool equal = false;
    iccheq(FText<kNameLength>(a), FText<kNameLength>(b), equal);
    return equal;
}

bool collectLabels(int32_t acdim, TextListView setNames, TextListView statusLetters, VecView<int32_t> elad,
                   int32_t storeSize, TextListView elementStore, Labels& labels, Status& errmes)
{
    constexpr TextView name("PUT7RE");
    std::vector<int32_t> known;
    for (int32_t i = 1; i <= acdim; ++i) {
        const char letter = statusLetters(i)[0];
        if (letter == 'k') {
            const bool repeated = std::any_of(known.begin(), known.end(),
                                              [&](int32_t j) { return sameSet(setNames(j), setNames(i)); });
            known.push_back(i);
            if (!repeated) labels.blockDimensions.push_back(i);
        } else if (letter == 'e') {
            if (elad(i) < 1 || elad(i) > storeSize) {
                fault::fail(name, "E-Unexpected ELAD", errmes, fault::internal);
                return false;
            }
            labels.elements.emplace_back(elementStore(elad(i)));
        } else if (letter != 'u') {
            std::string status = "E-Unexpected STELST ";
            status += letter;
            fault::fail(name, status, errmes, fault::internal);
            return false;
        }
    }
    return true;
}

void putName(RecordWriter& record, TextView text) { record.chars(FText<kNameLength>(text)); }

// Writes the labelling record and the element-name blocks of an "RE" array.
// Read: unit, extents, trailingOnes, acdim, labelName, namesFlag, setNames, statusLetters,
// positions, elad, storeSize, elementStore.
// Written: errmes.
void writeLabelling(int32_t unit, const Dims7& extents, bool trailingOnes, int32_t acdim, TextView labelName,
                    bool namesFlag, TextListView setNames, TextListView statusLetters, VecView<int32_t> positions,
                    VecView<int32_t> elad, int32_t storeSize, TextListView elementStore, Status& errmes)
{
    constexpr TextView name("PUT7RE");
    const bool listsHoldAcdim = acdim <= setNames.count() && acdim <= statusLetters.count() &&
                                acdim <= positions.size() && acdim <= elad.size();
    if (acdim < 0 || acdim > kDims || !listsHoldAcdim) return fault::fail(name, "E-Unexpected ACDIM", errmes, fault::internal);
    if (trailingOnes) {
        for (int32_t k = acdim + 1; k <= kDims; ++k) {
            if (extents[k - 1] > 1) return fault::fail(name, "E-ACDIM,ARDIM problem", errmes, fault::internal);
        }
    }
    // The names are taken only from the part of the store that the caller's list holds.
    const int32_t usableStore = std::min(storeSize, elementStore.count());
    Labels labels;
    if (namesFlag && !collectLabels(acdim, setNames, statusLetters, elad, usableStore, elementStore, labels, errmes)) {
        return;
    }
    RecordWriter record;
    record.chars(harec::kLead).int32(static_cast<int32_t>(labels.blockDimensions.size()));
    record.int32(trailingOnes ? 1 : 0).int32(acdim);
    putName(record, labelName);
    record.int32(namesFlag ? 1 : 0);
    for (int32_t i = 1; i <= acdim; ++i) putName(record, setNames(i));
    for (int32_t i = 1; i <= acdim; ++i) record.chars(statusLetters(i).sub(1, 1));
    for (int32_t i = 1; i <= acdim; ++i) record.int32(positions(i));
    record.int32(static_cast<int32_t>(labels.elements.size()));
    for (const FText<kNameLength>& element : labels.elements) record.chars(element);
    if (!harec::writeRecord(unit, record, name, errmes)) return;

    int32_t limit = 0;
    zkbnf1("mmrlch", limit, errmes);
    if (failed(name, errmes)) return;
    int32_t blocksWritten = 0;
    for (int32_t i : labels.blockDimensions) {
        xmpwcb(unit, usableStore, elementStore, elad(i), extents[i - 1], kNameLength, limit, harec::kLead, errmes);
        if (failed(name, errmes)) return;
        ++blocksWritten;
    }
    tsteqi(blocksWritten, static_cast<int32_t>(labels.blockDimensions.size()), "E 1 160", errmes);
    if (errmes.failed()) fault::fail(name, errmes, errmes, fault::plain);
}

}  // namespace

void put7re(int32_t unit, TextView header, ArrayView<float, 7> array, const Dims7& declared, const Dims7& start,
            const Dims7& extents, bool labelled, bool trailingOnes, int32_t acdim, TextView name, bool namesFlag,
            int32_t /*listCapacity*/, TextListView setNames, TextListView statusLetters, VecView<int32_t> positions,
            VecView<int32_t> elad, int32_t storeSize, TextListView elementStore, TextView longName, int32_t limit,
            bool echo, Status& errmes)
{
    constexpr TextView trace("PUT7RE");
    FText<70> field;
    ckhln(header, longName, field, errmes);
    if (failed(trace, errmes)) return;
    const Status keptWarning = errmes;
    RecordWriter headerRecord;
    headerRecord.chars(header);
    if (!harec::writeRecord(unit, headerRecord, trace, errmes)) return;
    RecordWriter descriptor;
    descriptor.chars(harec::kLead).chars(labelled ? "RE" : "RL").chars("FULL").chars(field).int32(kDims);
    for (int32_t e : extents) descriptor.int32(e);
    if (!harec::writeRecord(unit, descriptor, trace, errmes)) return;
    if (labelled) {
        writeLabelling(unit, extents, trailingOnes, acdim, name, namesFlag, setNames, statusLetters, positions, elad,
                       storeSize, elementStore, errmes);
        if (errmes.failed()) return;
    }
    wr7rm(unit, "seq", harec::kLead, 0, declared, array, start, extents, limit, errmes);
    if (failed(trace, errmes)) return;
    if (echo) {
        blocks7::echo("w", extents, kDims, header, errmes);
        if (failed(trace, errmes)) return;
    }
    if (keptWarning.warned()) errmes = keptWarning;
}

void put7r(int32_t unit, TextView header, ArrayView<float, 7> array, const Dims7& declared, const Dims7& start,
           const Dims7& extents, TextView longName, int32_t limit, bool echo, Status& errmes)
{
    const FText<kNameLength> blankName;
    put7re(unit, header, array, declared, start, extents, false, false, 0, blankName, false, 0, TextListView(),
           TextListView(), VecView<int32_t>(), VecView<int32_t>(), 0, TextListView(), longName, limit, echo, errmes);
    if (errmes.failed()) peret("PUT7R");
}

void wr7rm(int32_t unit, TextView access, TextView lead, int32_t firstRecord, const Dims7& declared,
           ArrayView<float, 7> array, const Dims7& start, const Dims7& extents, int32_t limit, Status& errmes)
{
    constexpr TextView name("WR7RM");
    const bool direct = sameText(access, "dir");
    if (!direct && !sameText(access, "seq")) return fault::fail(name, "E-Unexpected access type", errmes, fault::plain);
    const int32_t capacity = limit - (direct ? kDirectOverhead : kSequentialOverhead);
    if (capacity < 1) return fault::fail(name, "E-MMRECL too small", errmes, fault::internal);
    // The block must lie inside the caller's array: no value is taken from beyond it.
    if (!blocks7::fitsInside(declared, start, extents, array.size())) {
        return fault::fail(name, "E-Array section outside the array", errmes, fault::internal);
    }

    const int32_t whole = wholeDimensions(extents, capacity);
    const int32_t d = whole + 1;
    int64_t product = 1;
    for (int32_t k = 1; k <= whole; ++k) product *= extents[k - 1];
    const int32_t q = whole == kDims ? 1 : static_cast<int32_t>(capacity / product);
    int64_t blocks = 1;
    if (whole < kDims) {
        blocks = (extents[d - 1] - 1) / q + 1;
        for (int32_t k = d + 1; k <= kDims; ++k) blocks *= extents[k - 1];
    }
    const int64_t total = direct ? 1 + blocks : 1 + 2 * blocks;
    if (total > INT32_MAX) return fault::fail(name, "E-Unexpected KREC", errmes, fault::internal);

    DataRecordWriter out(unit, direct, lead, firstRecord);
    int32_t krec = static_cast<int32_t>(total);
    RecordWriter& extentsRecord = out.begin(krec--).int32(kDims);
    for (int32_t e : extents) extentsRecord.int32(e);
    if (!out.write(errmes)) return;

    const auto writeBlock = [&](const Dims7& first, const Dims7& last) {
        RecordWriter* record = &out.begin(krec--);
        for (int k = 0; k < kDims; ++k) record->int32(first[k]).int32(last[k]);
        if (!direct) {
            if (!out.write(errmes)) return false;
            record = &out.begin(krec--);
        }
        putBlockValues(*record, array, declared, start, first, last);
        return out.write(errmes);
    };
    Dims7 ones{};
    ones.fill(1);
    // An array that fits into one record (or has an extent 0) is one block.
    const bool written = whole == kDims ? writeBlock(ones, extents) : forEachBlock(extents, d, q, writeBlock);
    if (!written) return;
    if (krec != 0) return fault::fail(name, "E-Unexpected KREC", errmes, fault::internal);
}
