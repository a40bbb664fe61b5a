// Shared by the statement executors: reading the records of a statement from the
// Auxiliary Statement file ("yq") or the EXS file ("zv"), refusing a damaged record field,
// and the internal-error exit. Internal to the executors.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ftext.h"
#include "core/recordbytes.h"
#include "core/status.h"
#include "tables/tablerecords.h"

// How a failed read is reported: Standard with the unit's file named ("E-Read error"),
// Stop with the "**STOP" lines alone ("E--READ ERROR"); both end "E--END OF FILE DURING READ".
enum class RecordReadReport { Standard, Stop };

// Reads the next record of the statement file into `record`; the failure is reported and
// traced under `routine`.
bool readStatementRecord(int32_t unit, RecordReadReport report, TextView routine, std::vector<unsigned char>& record,
                         Status& errmes);
// Reads the leading record (tag, statement kind); a kind other than `kind` is the internal
// error `wrongKind`.
bool readLeadingRecord(int32_t unit, RecordReadReport report, TextView kind, TextView wrongKind, TextView routine,
                       Status& errmes);
// A record field outside its range on the file of `unit`: names the file, the field and its
// value and fails with "E-Damaged Auxiliary Statement file" ("yq") or "E-Damaged EXS file"
// ("zv"). The checks below refuse their fields so, `unit` the file the record came from.
void refuseDamagedField(int32_t unit, TextView programType, TextView field, int32_t value, TextView routine,
                        Status& errmes);
// A record too short for its fields is refused as damaged; true when it is complete.
bool recordComplete(int32_t unit, const RecordReader& reader, TextView programType, TextView routine, Status& errmes);
// Checks `value` in first..last; otherwise refuses the field as damaged.
bool fieldInRange(int32_t unit, int32_t value, int32_t first, int32_t last, TextView programType, TextView field,
                  TextView routine, Status& errmes);
// Checks that a letter is one of `letters`; otherwise refuses the field as damaged.
bool letterAmong(int32_t unit, char letter, TextView letters, TextView programType, TextView field,
                 TextView routine, Status& errmes);

struct DataFileState;
// Opens logical file f of `logicalFiles` for reading on RDUN unless it is open there
// already; the status letters of the files are kept in `status`.
void openForReading(const Zvinc5Description& logicalFiles, DataFileStatus& status, int32_t f, DataFileState& files,
                    TextView routine, Status& errmes);
