// The kind of a file that a run reads back (fileKindOf, expectFileKind, versionLongName).
// Every file the system writes for a later run carries a 1 x 1 version array among its
// first arrays whose long name says what the file is: "XXVN" on Environment, LU, Equations
// and Solution files, "VRNO" on BCV and SLC files. The probe reads only the first records,
// and reads them quietly: a file of another kind, a text file or an empty file is an answer
// here, for the caller to refuse in words that name the file. No shared records.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "fileio/unitio.h"
#include "harray/harray.h"

namespace {

struct KindRow {
    FileKind kind;
    std::string_view header;    // of the version array
    std::string_view longName;  // of the version array, as the kind's writer writes it
    std::string_view named;     // the kind with its article, as messages name it
};

constexpr KindRow kKinds[] = {
    {FileKind::Environment, "XXVN", "Environment file Version number", "an Environment file"},
    {FileKind::LU, "XXVN", "LU file Version number", "an LU file"},
    {FileKind::Equations, "XXVN", "Equations file Version number", "an Equations file"},
    {FileKind::Solution, "XXVN", "Solution file Version number", "a Solution file"},
    {FileKind::BCV, "VRNO", "BCV version number", "a BCV file"},
    {FileKind::SLC, "VRNO", "SLC version number", "an SLC file"},
};

// The version array stands among the first arrays of every such file: after the creation
// information and the few system arrays its writer puts first.
constexpr int kHeadersLooked = 12;
// A descriptor record: four blanks, the type (2), the storage (4) and the long name (70).
constexpr std::size_t kLongNameAt = 10;
constexpr std::size_t kLongNameLength = 70;

const KindRow* rowOf(FileKind kind)
{
    for (const KindRow& row : kKinds) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

// The kind whose version array has `header` and the long name of `descriptor`.
FileKind kindOfVersionArray(const std::string& header, const std::vector<unsigned char>& descriptor)
{
    if (descriptor.size() < kLongNameAt + kLongNameLength) return FileKind::OtherHeaderArray;
    const std::string longName(descriptor.begin() + kLongNameAt, descriptor.begin() + kLongNameAt + kLongNameLength);
    for (const KindRow& row : kKinds) {
        if (header == row.header && TextView(longName).trimmed().sv() == row.longName) return row.kind;
    }
    return FileKind::OtherHeaderArray;
}

FileKind probe(int32_t unit)
{
    if (unitio::rewind(unit) != unitio::kOk) return FileKind::NotHeaderArray;
    std::vector<unsigned char> record;
    bool anyRecord = false;
    for (int headers = 0; headers < kHeadersLooked;) {
        const int iostat = unitio::readRecordStart(unit, kLongNameAt + kLongNameLength, record);
        if (iostat == unitio::kEndOfFile) return anyRecord ? FileKind::OtherHeaderArray : FileKind::Empty;
        if (iostat != unitio::kOk) return FileKind::NotHeaderArray;
        anyRecord = true;
        // A header record holds the header's four characters alone; other records begin
        // with four blanks.
        if (record.size() != 4 || record == std::vector<unsigned char>(4, ' ')) continue;
        ++headers;
        const std::string header(record.begin(), record.end());
        if (header != "XXVN" && header != "VRNO") continue;
        if (unitio::readRecordStart(unit, kLongNameAt + kLongNameLength, record) != unitio::kOk)
            return FileKind::NotHeaderArray;
        return kindOfVersionArray(header, record);
    }
    return FileKind::OtherHeaderArray;
}

// What the file is, as the refusal says it after "it is".
TextView whatItIs(FileKind kind)
{
    if (const KindRow* row = rowOf(kind)) return row->named;
    if (kind == FileKind::Empty) return "empty";
    if (kind == FileKind::NotHeaderArray) return "not a Header Array file, or it is damaged";
    return "a Header Array file of another kind (data, perhaps)";
}

}  // namespace

TextView versionLongName(FileKind kind)
{
    const KindRow* row = rowOf(kind);
    return row != nullptr ? TextView(row->longName) : TextView();
}

FileKind fileKindOf(int32_t unit)
{
    const FileKind kind = probe(unit);
    unitio::rewind(unit);
    return kind;
}

void expectFileKind(int32_t unit, FileKind expected, TextView routine, Status& errmes)
{
    const FileKind kind = fileKindOf(unit);
    if (kind == expected) return;
    const std::string file = unitio::connectedName(unit);
    zkto2("\\n \\%\\% File '%t' is not %t:", "\\x", TextView(file), whatItIs(expected), 0, 0, errmes);
    if (!errmes.failed()) zkto1("    it is %t.", whatItIs(kind), 0, errmes);
    if (failed(routine, errmes)) return;
    fault::fail(routine, "E-File of the wrong kind", errmes, fault::plain);
}
