// Reading the records of the Auxiliary Statement file for the statement executors, and the
// report of a record field that is out of range.
#include "model/executors/statementrecords.h"

#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "fileio/unitio.h"

// Loads one statement record into bytes_ and leaves reader_ just past the 4-byte tag, so that the
// class's getters take the fields off in file order. The calls go read, then the getters, then
// complete, which reports a record that proved too short. Damaged values go to
// damagedStatementField, whose integer form turns the number into text and hands it to the text
// form.
bool StatementRecord::read(int32_t unit, TextView routine, Status& errmes)
{
    const int iostat = unitio::readRecord(unit, bytes_);
    if (iostat == unitio::kEndOfFile) {
        zkeofe(unit, errmes);
    } else if (iostat != unitio::kOk) {
        zkrerr(unit, iostat, errmes);
    } else if (bytes_.size() < 4) {
        // A record under 4 bytes cannot hold the tag, so it counts as a read failure before the
        // reader is set up.
        zkrerr(unit, unitio::kReadFailed, errmes);
    }
    if (errmes.failed()) {
        peretm(routine, errmes);
        return false;
    }
    reader_ = RecordReader(bytes_.data(), bytes_.size());
    FText<4> tag;
    reader_.chars(tag);
    return true;
}

bool StatementRecord::complete(int32_t unit, TextView routine, Status& errmes)
{
    if (reader_.complete()) return true;
    zkrerr(unit, unitio::kReadFailed, errmes);
    peretm(routine, errmes);
    return false;
}

void damagedStatementField(int32_t unit, TextView field, TextView value, TextView routine, Status& errmes,
                           TextView status)
{
    zkto1("\\n \\%\\% File '%t' is damaged:", TextView(unitio::connectedName(unit)), 0, errmes);
    if (!errmes.failed())
        zkto2("    the statement record's field %t has the value %t,", " which no statement can have.", field, value, 0,
              0, errmes);
    if (failed(routine, errmes)) return;
    fault::fail(routine, status, errmes, fault::plain);
}

void damagedStatementField(int32_t unit, TextView field, int32_t value, TextView routine, Status& errmes,
                           TextView status)
{
    // The temporary string lives until this call returns, so the text stays valid while the
    // message is written.
    damagedStatementField(unit, field, TextView(std::to_string(value)), routine, errmes, status);
}
