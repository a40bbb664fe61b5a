// Record-level services shared by the Header Array writers and readers: writing one
// record with the write-error report, the header and descriptor records of an array, runs
// of counted records, the echo line of a written or read array, reading one record with
// the reports the readers use, the internal checks and refusals the family writes, and
// what differs between integer and real matrices. Reads the header-echo setting (run
// flag 13). Not part of the folder's public header.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "core/farray.h"
#include "foundation/fault.h"
#include "core/ftext.h"
#include "core/recordbytes.h"
#include "core/status.h"

namespace harec {

// Every record of an array other than its header record begins with this lead.
inline constexpr TextView kLead("    ");

// Writes `record` on the unit; a failure is reported ("E-WRITE ERROR") with the
// trace line of `name`. Returns true when the record was written.
bool writeRecord(int32_t unit, const RecordWriter& record, TextView name, Status& errmes);

// The header record and the "ha" descriptor record of a "1C", "2I" or "2R" array.
bool writeHeaderAndDescriptor(int32_t unit, TextView header, TextView dataType, TextView longName70, int32_t dim1,
                              int32_t dim2, TextView name, Status& errmes);

// Appends elements from..from+k-1 of the array being written to a record.
using PutElements = std::function<void(RecordWriter& record, int32_t from, int32_t k)>;

// Writes elements first..first+count-1 as records of at most `capacity` elements, each
// record the tag (when given), the count of records still to come, `count`, the number
// of elements it holds, and the elements; no elements make one record holding none.
void writeRuns(int32_t unit, int32_t first, int32_t count, int32_t capacity, const TextView* tag,
               const PutElements& put, TextView name, Status& errmes);

// Headers that begin with "XX" (either case) belong to the system and are never echoed.
bool isSystemHeader(TextView header);

// When the header echo is "on" or "local", writes the two-piece echo template with the
// integers and the header; nothing for system headers.
void echoArray(TextView header, TextView t1, TextView t2, int32_t i1, int32_t i2, Status& errmes);

// How a failed read is reported: with the descriptor reader's own lines, or with the
// data-record readers' "**STOP" lines.
enum class ReadReport { Descriptor, Data };

// Reads the next record; an end of file or a read error is reported as `report` says.
bool readRecord(int32_t unit, std::vector<unsigned char>& record, ReadReport report, Status& errmes);
// A record too short for the fields it must hold is reported as a read error.
void reportShortRecord(int32_t unit, ReadReport report, Status& errmes);

// One message line: two template pieces ("\\x" stands for none), a text and two integers.
struct Line {
    TextView t1;
    TextView t2 = "\\x";
    TextView s1 = " ";
    int32_t i1 = 0;
    int32_t i2 = 0;
};
// Writes the lines, then sets `status` and the first trace line of `name`; when a line
// cannot be written, the engine's failure is passed on instead.
void refuse(std::initializer_list<Line> lines, TextView status, TextView name, Status& errmes);

// A record of the array at `header` cannot be read where a search passes it: the file and
// the header are named before the search's own lines, and a later refusal of the same
// array's data names them no more.
void sayDamagedData(int32_t unit, TextView header);
// The labelling or data records at `header` could not be read: the file is damaged. The
// file and the header are named (unless already named for these contents); the reader's
// status is kept, with the first trace line `trace`.
void refuseDamagedData(int32_t unit, TextView header, TextView trace, Status& errmes);

// The header is not on the file: "There is no header '...' on the file." and the file's
// name, then "E-HEADER NOT FOUND" and the first trace line of `name`.
void refuseAbsentHeader(int32_t unit, TextView header, TextView name, Status& errmes);

// Finds the array under the 4-character `header` and reads its descriptor (at most
// `maxDims` dimensions). False after an error, with the trace line of `name`.
bool findDescriptor(int32_t unit, TextView header, TextRef dataType, TextRef storage, int32_t maxDims, int32_t& ndim,
                    VecView<int32_t> dims, TextRef longName, TextView name, Status& errmes);

// One internal check, "low <= high", with its error code.
struct Bound {
    int32_t low;
    int32_t high;
    TextView code;
};
// Runs the checks in order; at the first that fails it reports a fault of `kind` under
// `name` (the internal-error notice for an internal one) and returns false.
bool holds(std::initializer_list<Bound> bounds, TextView name, fault::Kind kind, Status& errmes);
// One internal check "a == b"; false (after the trace line of `name`) when it fails.
bool agrees(int32_t a, int32_t b, TextView code, TextView name, Status& errmes);
// The same for two texts (a record's lead text and the one expected).
bool agrees(TextView a, TextView b, TextView code, TextView name, Status& errmes);
// The checks of a run first..first+count-1 of a list of `size` elements (codes 'E 1 110'
// to 'E 1 140'); the place of the first element is checked even for an empty run when
// `firstAlways` asks for it.
bool holdsRun(int32_t size, int32_t first, int32_t count, bool firstAlways, TextView name, Status& errmes);

// A count or position computed in 8 bytes, as a 4-byte integer for the checks and
// messages; beyond the range it stays beyond every bound it is compared with.
inline int32_t clamped(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : (v < -INT32_MAX ? -INT32_MAX : static_cast<int32_t>(v));
}

// What differs between integer ("2I") and real ("2R") matrices on a file.
template <class T>
struct MatrixType {
    static constexpr bool integer = std::is_same_v<T, int32_t>;
    static constexpr TextView type{integer ? TextView("2I") : TextView("2R")};
    static constexpr TextView limitKey{integer ? TextView("mmrli") : TextView("mmrlr")};
    static constexpr TextView echo{integer ? TextView("  (Integer matrix with %i rows and %i columns")
                                           : TextView("  (Real matrix with %i rows and %i columns")};
};

// Values of either element type into and out of records.
inline void putValues(RecordWriter& w, const int32_t* v, std::size_t n) { w.int32s(v, n); }
inline void putValues(RecordWriter& w, const float* v, std::size_t n) { w.reals(v, n); }
inline void takeValues(RecordReader& r, int32_t* v, std::size_t n) { r.int32s(v, n); }
inline void takeValues(RecordReader& r, float* v, std::size_t n) { r.reals(v, n); }

}  // namespace harec
