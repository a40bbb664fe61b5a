// Services shared by the system-header and model-description records: write-type checks,
// the "4b" group header record with its blocked arrays, one-column "ha" arrays, header
// searches and the refusals with the internal-error notice. No shared records.
#include "harray/wtype.h"
#include <string>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "harray/arrayrecords.h"

namespace mrec {

// Only compares text and touches no file, so a writer can call it before its first record goes
// out. The refusal carries the text that was passed in.
bool checkWriteType(TextView writeType, TextView name, Status& errmes)
{
    if (sameText(writeType, "ha") || sameText(writeType, "4b")) return true;
    return fault::refused(name, "E-Unexpected WriteType:" + writeType.str(), errmes, fault::internal);
}

bool readType(int32_t unit, bool known, TextRef writeType, TextView name, Status& errmes)
{
    // A write type the caller already knows skips the file read but not the check below, so an
    // unsupported value supplied by the caller is also refused as a ReadType.
    if (!known) {
        zkflwt("rd", unit, writeType, errmes);
        if (failed(name, errmes)) return false;
    }
    if (sameText(writeType, "ha") || sameText(writeType, "4b")) return true;
    return fault::refused(name, "E-Unexpected ReadType:" + writeType.str(), errmes, fault::internal);
}

bool recordLimit(TextView key, int32_t& limit, TextView name, Status& errmes)
{
    zkbnf1(key, limit, errmes);
    return !failed(name, errmes);
}

bool writeHeaderRecord(int32_t unit, TextView header, TextView name, Status& errmes)
{
    RecordWriter record;
    // The record holds the header characters alone, with no count. The elements follow as separate
    // records from the put4b functions.
    record.chars(header);
    return harec::writeRecord(unit, record, name, errmes);
}

bool put4bInts(int32_t unit, VecView<int32_t> values, int32_t count, TextView name, Status& errmes)
{
    int32_t limit = 0;
    if (!recordLimit("mmrli", limit, name, errmes)) return false;
    // The count goes in twice, as the vector's length and as the last element to write, with 1 as
    // the first, so one call writes the whole vector. The limit has to be fetched beforehand
    // because the writer takes it as an argument.
    wr1i1b(unit, count, values, 1, count, limit, kTag, errmes);
    return !failed(name, errmes);
}

bool put4bReals(int32_t unit, VecView<float> values, int32_t count, TextView name, Status& errmes)
{
    int32_t limit = 0;
    if (!recordLimit("mmrlr", limit, name, errmes)) return false;
    wr1r1b(unit, count, values, 1, count, limit, kTag, errmes);
    return !failed(name, errmes);
}

bool put4bTexts(int32_t unit, TextListView texts, int32_t count, TextView name, Status& errmes)
{
    int32_t limit = 0;
    if (!recordLimit("mmrlch", limit, name, errmes)) return false;
    wr1c1b(unit, count, texts, 1, count, limit, kTag, errmes);
    return !failed(name, errmes);
}

bool putInts(int32_t unit, TextView header, VecView<int32_t> values, int32_t count, TextView longName, TextView name,
             Status& errmes)
{
    // The matrix is count rows by 1 column and the whole of it is written, so the vector's
    // elements are stored in their own order.
    putiv(unit, header, values, count, 1, count, 1, longName, errmes);
    return !failed(name, errmes);
}

bool putTexts(int32_t unit, TextView header, TextListView texts, int32_t count, TextView longName, TextView name,
              Status& errmes)
{
    // Sized by the list, not the count, so that an empty list writes an array of no strings.
    putcv(unit, header, texts, texts.count(), 1, count, texts.len(), longName, errmes);
    return !failed(name, errmes);
}

bool readNext(int32_t unit, std::vector<unsigned char>& record, TextView name, Status& errmes)
{
    // For callers that need another record: the end of the file is an error here, whereas
    // nextHeader takes it as a normal finish.
    const int iostat = unitio::readRecord(unit, record);
    if (iostat == unitio::kOk) return true;
    if (iostat == unitio::kEndOfFile) {
        zkeofe(unit, errmes);
    } else {
        zkrerr(unit, iostat, errmes);
    }
    peretm(name, errmes);
    return false;
}

bool shortRecord(int32_t unit, TextView name, Status& errmes)
{
    // The read itself succeeded and left no failing status to pass on, so kReadFailed stands in
    // for one.
    zkrerr(unit, unitio::kReadFailed, errmes);
    peretm(name, errmes);
    return false;
}

// Only the first four bytes of each record are read: the rest of a data record, often
// large, is passed over.
bool nextHeader(int32_t unit, FText<4>& header, TextView name, Status& errmes)
{
    std::vector<unsigned char> record;
    for (;;) {
        const int iostat = unitio::readRecordStart(unit, 4, record);
        // No error is set here, so a caller must look at errmes to tell the end of the file from a
        // read error. The header may by then hold blanks from the last data record passed over.
        if (iostat == unitio::kEndOfFile) return false;
        if (iostat != unitio::kOk) {
            zkrerr(unit, iostat, errmes);
            peretm(name, errmes);
            return false;
        }
        // This test must come before the view below, which takes four bytes whatever the record's
        // size; a 3-byte record would be read past its end.
        if (record.size() < 4) continue;  // too short to hold a header: a data record
        header = TextView(reinterpret_cast<const char*>(record.data()), 4);
        // Blocked data records start with kTag, four blanks, so a blank start means data and the
        // loop reads on.
        if (!isBlank(header)) return true;
    }
}

bool putIntGroup(int32_t unit, bool fourB, TextView header, VecView<int32_t> values, int32_t count,
                 TextView longName, TextView name, Status& errmes)
{
    if (!fourB) return putInts(unit, header, values, count, longName, name, errmes);
    // The header record must come first, since a reader finds the header and then reads the
    // blocked records after it. If it fails, no data are written. The long name is used only in
    // the "ha" form.
    return writeHeaderRecord(unit, header, name, errmes) && put4bInts(unit, values, count, name, errmes);
}

bool putRealGroup(int32_t unit, bool fourB, TextView header, VecView<float> values, int32_t count,
                  TextView longName, TextView name, Status& errmes)
{
    if (fourB) return writeHeaderRecord(unit, header, name, errmes) && put4bReals(unit, values, count, name, errmes);
    putrv(unit, header, values, count, 1, count, 1, longName, errmes);
    return !failed(name, errmes);
}

bool putTextGroup(int32_t unit, bool fourB, TextView header, TextListView texts, int32_t count, TextView longName,
                  TextView name, Status& errmes)
{
    if (!fourB) return putTexts(unit, header, texts, count, longName, name, errmes);
    return writeHeaderRecord(unit, header, name, errmes) && put4bTexts(unit, texts, count, name, errmes);
}

bool seek(int32_t unit, TextView header, int32_t& found, TextView name, Status& errmes)
{
    // An absent header is not a failure: the result is still true with found at 0, so callers must
    // test both.
    ps4bfs(unit, header, found, errmes);
    return !failed(name, errmes);
}

bool seekRequired(int32_t unit, TextView header, TextView name, Status& errmes)
{
    // Needed only as an argument of posfil; its contents are dropped.
    FText<4> buffer;
    posfil(unit, header, buffer, errmes);
    return !failed(name, errmes);
}

namespace {

// Reads a run of blocked records with `read` into the caller's array, or, when the caller
// offers no room at all, into one element of scratch, so that the reader never stores past
// the caller's array; any element then found is the size-parameter report.
template <class Read>
bool readRun(int32_t capacity, TextView sizeName, int32_t& total, TextView name, Status& errmes, const Read& read)
{
    FText<4> buffer;
    // A capacity of 0 gives scratch true and a size of 1, while a capacity of 5 gives false and 5.
    // The reader is thus never told of a size below 1.
    read(capacity < 1, std::max(capacity, 1), buffer);
    if (failed(name, errmes)) return false;
    // Runs only after a successful read, when total is known. The room is given as 0, not the
    // scratch size of 1, so even a single element counts as too many.
    if (capacity < 1) incpar(total, 0, sizeName, errmes);
    return !failed(name, errmes);
}

}  // namespace

bool get4bInts(int32_t unit, int32_t capacity, TextView sizeName, VecView<int32_t> values, int32_t& total,
               TextView name, Status& errmes)
{
    return readRun(capacity, sizeName, total, name, errmes, [&](bool scratch, int32_t n, TextRef buffer) {
        int32_t one = 0;
        r1i1bd(unit, n, sizeName, scratch ? vecView(&one, 1) : values, 1, total, kTag, buffer, errmes);
    });
}

bool get4bTexts(int32_t unit, int32_t capacity, TextView sizeName, TextArray& texts, int32_t& total, TextView name,
                Status& errmes)
{
    return readRun(capacity, sizeName, total, name, errmes, [&](bool scratch, int32_t n, TextRef buffer) {
        // Built with the caller's string length, so the reader works with the same length
        // whichever array it fills.
        TextArray one(texts.len(), 1);
        r1c1bd(unit, n, sizeName, scratch ? one : texts, 1, total, kTag, buffer, errmes);
    });
}

bool getInts(int32_t unit, TextView header, VecView<int32_t> values, int32_t capacity, int32_t& count, TextView name,
             Status& errmes)
{
    FText<70> longName;
    int32_t rows = 0;
    int32_t columns = 0;
    getivn(unit, header, values, capacity, 1, rows, columns, longName, errmes);
    if (failed(name, errmes)) return false;
    // The array may have several columns: 3 rows by 2 columns give a count of 6. After a failure
    // count keeps its earlier value.
    count = rows * columns;
    return true;
}

bool getTexts(int32_t unit, TextView header, TextArray& texts, int32_t capacity, int32_t& count, int32_t& length,
              TextView name, Status& errmes)
{
    FText<70> longName;
    getcvn(unit, header, texts, capacity, 1, count, length, longName, errmes);
    return !failed(name, errmes);
}

bool sizeOf(int32_t unit, TextView writeType, TextView header, int32_t& count, TextView name, Status& errmes)
{
    int32_t found = 0;
    // True does not mean that the header was found, because found is dropped here; callers
    // recognise an absent header by its count of -1.
    rhmdv2(unit, writeType, header, 0, found, count, errmes);
    return !failed(name, errmes);
}

bool plausible(int32_t unit, int64_t count, int32_t bytes, TextView name, Status& errmes)
{
    // The product is formed in 64 bits: 600000000 elements of 4 bytes make 2400000000, beyond the
    // 32-bit range. A count of 0 passes. This is only an upper bound, as the file size also
    // includes the other records, so a count that passes may still be wrong.
    if (count >= 0 && count * bytes <= unitio::fileSize(unit)) return true;
    return fault::refused(name, "E-Count on file too large for the file", errmes, fault::damaged);
}

}  // namespace mrec
