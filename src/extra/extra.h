// Extra statements on the Command file: the services other subsystems use: reading and
// writing one fixed-length text record by its record number on a direct-access file, and
// the subset test that follows the chain of declared subset relations.
#pragma once

#include <cstdint>

#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"

// Reads record `record` of the direct-access file on `unit` into `text` (its declared
// length is the record length read).
void tbgtrc(int32_t unit, int32_t record, TextRef text, Status& errmes);
// Writes `text` as record `record` of the direct-access file on `unit`.
void tbptrc(int32_t unit, int32_t record, TextView text, Status& errmes);

// Whether set A equals set B or is a subset of it through subset relations 1..n (small
// sets `ssltsn`, big sets `ssbgsn`; post-simulation relations left out when `skip`): the
// chain of relations that shows it in chain(offset+1..offset+length).
void tbsmis(int32_t A, int32_t B, bool skip, int32_t declared, int32_t n, VecView<int32_t> ssltsn,
            VecView<int32_t> ssbgsn, bool& isSubset, int32_t& length, int32_t capacity, TextView capacityName,
            int32_t offset, VecView<int32_t> chain, Status& errmes);
// One step of the depth-first search of tbsmis: a relation added, or the last replaced or dropped.
void tbsmns(int32_t A, int32_t& depth, bool skip, int32_t declared, int32_t n, VecView<int32_t> ssltsn,
            VecView<int32_t> ssbgsn, int32_t capacity, TextView capacityName, int32_t offset, VecView<int32_t> chain,
            bool& found, Status& errmes);
