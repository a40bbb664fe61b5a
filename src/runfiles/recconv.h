// Record conventions of unformatted sequential files. The system's own convention is
// Tamblen (a 4-byte little-endian count, the bytes, the count again). An existing file in
// the Kirro convention (start byte 0xFD, each record between a 1- to 4-byte leading marker
// and a reversed trailing marker) is recognised on opening and copied into a Tamblen file
// under a temporary name, which the system reads and deletes when it is closed.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// The name to open for an existing unformatted file: the given one, or that of a Tamblen
// copy when the file is in the Kirro convention and the run allows conversion.
void zkcvbf(TextView filename, bool& converted, TextRef nameToOpen, Status& errmes);
// Tests one file and, when it is a Kirro file, converts it (reporting it when `report`).
void zklahcvb(TextView filename, bool report, bool& converted, TextRef nameToOpen, Status& errmes);
// Sets `reason` to 22 when the file is a Kirro file and the run tests old binary files.
void zklahtbf(TextView filename, int32_t& reason, Status& errmes);
// Tests (reading types "laq", "fuq") or copies (reading "lah" or "fuj", writing "lah",
// "fuj" or " ") a file between conventions; `good` says whether it was of the reading one.
void zktclf(TextView rdtype, TextView inname, TextView wrtype, TextView outname, bool quiet, bool& finished,
            bool& good, Status& errmes);
// Reads one Kirro leading marker from the byte-stream unit.
void get_rl(int32_t unit, int32_t unused, int32_t& length, int32_t& nfurther, bool& eof, Status& errmes);
// Writes the Kirro marker of `value`: in order ("s", leading) or reversed ("e", trailing).
void wr_lse(int32_t unit, TextView order, int32_t value, int32_t& nfurther, Status& errmes);

// The Kirro start byte and the size of the marker that encodes `value` (1 to 4 bytes).
inline constexpr unsigned char kKirroStartByte = 0xFD;
int32_t kirroMarkerSize(int32_t value);
