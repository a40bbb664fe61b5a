// One record of the Auxiliary Statement file taken apart field by field. Every statement
// record begins with a 4-character tag that no reader examines; the executors read their
// statements' records in order from where the main program positioned the file.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ftext.h"
#include "core/recordbytes.h"
#include "core/status.h"

class StatementRecord {
public:
    // Reads the next record on `unit` and passes over its tag. End of file and read errors
    // are reported (zkeofe, zkrerr) with the first trace line `routine`; false then.
    bool read(int32_t unit, TextView routine, Status& errmes);
    int32_t int32() { return reader_.int32(); }
    // A logical word: true when its lowest byte is not zero.
    bool logical() { return (static_cast<uint32_t>(reader_.int32()) & 0xFFu) != 0; }
    void chars(TextRef out) { reader_.chars(out); }
    // After the fields: a record shorter than its fields is a read error on `unit`.
    bool complete(int32_t unit, TextView routine, Status& errmes);

private:
    std::vector<unsigned char> bytes_;
    RecordReader reader_{nullptr, 0};
};

// A field whose value a sound Statement file cannot hold, on the record just read from
// `unit`: the lines naming the file, the field and its value, "E-Damaged Auxiliary
// Statement file", and the first trace line `routine`.
// The status is `status` where another file holds the records.
void damagedStatementField(int32_t unit, TextView field, int32_t value, TextView routine, Status& errmes,
                           TextView status = "E-Damaged Auxiliary Statement file");
void damagedStatementField(int32_t unit, TextView field, TextView value, TextView routine, Status& errmes,
                           TextView status = "E-Damaged Auxiliary Statement file");
