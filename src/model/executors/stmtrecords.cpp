// Reading statement records for the executors, with the read-failure reports, the refusal
// of damaged fields and the internal-error exit they share.
#include "foundation/fault.h"
#include "model/executors/stmtrecords.h"

#include <string>

#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/unitfile.h"
#include "fileio/unitio.h"
#include "command/datafiles.h"
#include "model/executors/executors.h"
#include "model/executors/statementrecords.h"
#include "tables/modeltables.h"

// Reads statement records and checks their fields, turning a failure into a message, a status in
// errmes and a trace line under the caller's routine. The checks return true when the value is
// good and otherwise go through refuseDamagedField, so a caller can chain them with && and stop at
// the first bad field. openForReading returns nothing, so its caller must look at errmes
// afterwards.
bool readStatementRecord(int32_t unit, RecordReadReport report, TextView routine, std::vector<unsigned char>& record,
                         Status& errmes)
{
    const int iostat = unitio::readRecord(unit, record);
    if (iostat == unitio::kOk) return true;
    if (report == RecordReadReport::Standard) {
        if (iostat == unitio::kEndOfFile) zkeofe(unit, errmes);
        else zkrerr(unit, iostat, errmes);
    } else {
        // The messages write to a status of their own, so trouble in printing them cannot replace
        // the end-of-file or read-error status set in errmes below.
        Status own;
        if (iostat == unitio::kEndOfFile) {
            zkto2("\\n  **STOP since end of file reached during", "\\n    a read statement from unit number %i.", " ",
                  " ", unit, 0, own);
            errmes = "E--END OF FILE DURING READ";
        } else {
            zkto2("\\n  **STOP since error during read from unit number %i.", "\\n     (IOSTAT value is %i.)", " ",
                  " ", unit, iostat, own);
            errmes = "E--READ ERROR";
        }
        nameUnitFile(unit);
    }
    peretm(routine, errmes);
    return false;
}

bool readLeadingRecord(int32_t unit, RecordReadReport report, TextView kind, TextView wrongKind, TextView routine,
                       Status& errmes)
{
    std::vector<unsigned char> record;
    if (!readStatementRecord(unit, report, routine, record, errmes)) return false;
    RecordReader r(record);
    FText<4> tag;
    FText<2> found;
    r.chars(tag);
    r.chars(found);
    // A record too short to hold the tag and the two-letter kind is refused in the same way as one
    // of another kind, so found is trusted only when the reader is complete.
    if (r.complete() && sameText(found, kind)) return true;
    // Another model's Auxiliary files, or damaged ones: records out of the order this
    // program's statements read them in.
    const std::string file = unitio::connectedName(unit);
    zkto2("\\n \\%\\% File '%t' is damaged or was not made for this program:",
          "\\n    a record of kind '%t' was expected here.", TextView(file), kind, 0, 0, errmes);
    if (failed(routine, errmes)) return false;
    return fault::refused(routine, wrongKind, errmes, fault::plain);
}

void refuseDamagedField(int32_t unit, TextView programType, TextView field, int32_t value, TextView routine,
                        Status& errmes)
{
    // Program type "zv" gets the EXS status; any other type falls to the default status of
    // damagedStatementField.
    if (!sameText(programType, "zv")) return damagedStatementField(unit, field, value, routine, errmes);
    damagedStatementField(unit, field, value, routine, errmes, "E-Damaged EXS file");
}

bool recordComplete(int32_t unit, const RecordReader& reader, TextView programType, TextView routine, Status& errmes)
{
    if (reader.complete()) return true;
    // The value reported for "record length" is the reader's position, not a field taken from the
    // record.
    refuseDamagedField(unit, programType, "record length", static_cast<int32_t>(reader.position()), routine, errmes);
    return false;
}

bool fieldInRange(int32_t unit, int32_t value, int32_t first, int32_t last, TextView programType, TextView field,
                  TextView routine, Status& errmes)
{
    // Both ends are allowed. When last is below first, as with 1..0 for an empty table, no value
    // passes.
    if (value >= first && value <= last) return true;
    refuseDamagedField(unit, programType, field, value, routine, errmes);
    return false;
}

bool letterAmong(int32_t unit, char letter, TextView letters, TextView programType, TextView field,
                 TextView routine, Status& errmes)
{
    for (int k = 0; k < letters.len(); ++k) {
        if (letters[k] == letter) return true;
    }
    // The letter is reported as its character code, so a stray 'x' appears as 120 in ASCII. The
    // cast keeps codes above 127 from turning negative.
    refuseDamagedField(unit, programType, field, static_cast<unsigned char>(letter), routine, errmes);
    return false;
}

void openForReading(const Zvinc5Description& logicalFiles, DataFileStatus& status, int32_t f, DataFileState& files,
                    TextView routine, Status& errmes)
{
    // LFNORD holds the number of the logical file now open on RDUN, so statements that read the
    // same file in a row skip the lookup and the opening.
    if (f == files.LFNORD) return;
    yqcfn(logicalFiles, f, files.RDFSNO, errmes);
    if (!errmes.failed())
        yqcofl(status, logicalFiles.afnAt(f, files.RDFSNO), files.RDUN, files.LFNORD, ' ', "r", 'h', f, files.RDFSNO, 0,
               errmes);
    if (errmes.failed()) peret(routine);
}
