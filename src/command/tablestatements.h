// The statements that say where the model tables are found and how large the LHS store
// starts; the tables take the values, never the Stored Command file.
#pragma once

#include <cstdint>

#include "command/commandrecords.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"

// The base name of the "Auxiliary files =" statement, with "<cmf>" standing for the
// Command file's name less ".cmf"; `found` false when there is no such statement.
// `baseName` needs room for a file name (512 characters).
void auxiliaryBaseName(ZkcmRecord& cm, TextRef baseName, bool& found, Status& errmes);
// Start lengths of the store from the Command file (program kind "yq", "zv" or "sg"); the
// original SP48 routines and memory sharing change what the messages say and which start wins.
void yqsnz(TextView kind, bool sp48, const SwitchRecord& originalSp48, const YqmemwfRecord& memorySharing,
           int32_t& mmnzStart, int32_t& mmnz1Start, int32_t& mmnz2Start, ZkcmRecord& cm, Status& errmes);
