// Records of four blanks and one value (see taggedrecords.h). No shared records.
#include "results/taggedrecords.h"

#include <vector>

#include "foundation/errtrace.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "harray/arrayrecords.h"

namespace tagged {
namespace {

// Last step of the writers below: it adds no trace line itself but hands `name` on to
// harec::writeRecord, while the readers call peret themselves.
bool written(int32_t unit, const RecordWriter& record, TextView name, Status& errmes)
{
    return harec::writeRecord(unit, record, name, errmes);
}

// The next record, its four leading blanks passed over.
bool readRecord(int32_t unit, std::vector<unsigned char>& bytes, TextView name, Status& errmes)
{
    if (harec::readRecord(unit, bytes, harec::ReadReport::Data, errmes)) return true;
    peret(name);
    return false;
}

// Returns false in every case, so a reader can end with `r.complete() || shortRecord(...)` and
// report only an incomplete read.
bool shortRecord(int32_t unit, TextView name, Status& errmes)
{
    harec::reportShortRecord(unit, harec::ReadReport::Data, errmes);
    peret(name);
    return false;
}

}  // namespace

// All the values share one record behind a single lead; an empty list would write the lead alone.
bool writeInts(int32_t unit, std::initializer_list<int32_t> values, TextView name, Status& errmes)
{
    RecordWriter r;
    r.chars(harec::kLead);
    for (int32_t v : values) r.int32(v);
    return written(unit, r, name, errmes);
}

bool writeText(int32_t unit, TextView text, TextView name, Status& errmes)
{
    RecordWriter r;
    r.chars(harec::kLead).chars(text);
    return written(unit, r, name, errmes);
}

bool writeReal(int32_t unit, float value, TextView name, Status& errmes)
{
    RecordWriter r;
    r.chars(harec::kLead).real(value);
    return written(unit, r, name, errmes);
}

// With no lead, readText must not be used on this record: it would take "CUMS" as the four blanks.
bool writeWord(int32_t unit, TextView word, TextView name, Status& errmes)
{
    RecordWriter r;
    r.chars(word);
    return written(unit, r, name, errmes);
}

bool readInt(int32_t unit, int32_t& value, TextView name, Status& errmes)
{
    std::vector<unsigned char> bytes;
    if (!readRecord(unit, bytes, name, errmes)) return false;
    RecordReader r(bytes);
    FText<4> lead;
    // Read only to move past the lead; its content is not checked.
    r.chars(lead);
    // Set before the completeness check, so the caller must not use `value` after a false return.
    value = r.int32();
    return r.complete() || shortRecord(unit, name, errmes);
}

bool readText(int32_t unit, TextRef text, TextView name, Status& errmes)
{
    std::vector<unsigned char> bytes;
    if (!readRecord(unit, bytes, name, errmes)) return false;
    RecordReader r(bytes);
    FText<4> lead;
    r.chars(lead);
    // The length of `text` sets how much is read: 77 characters need a record of 4 + 77 = 81.
    r.chars(text);
    return r.complete() || shortRecord(unit, name, errmes);
}

}  // namespace tagged
