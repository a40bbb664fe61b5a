// The two input channels of the line reader, the terminal (channel letter 'n') and the
// Stored-input file (any other letter): for each, a count of the lines read and one
// remembered character with two numbers (a Ctrl-Z with its line and position).
#pragma once

#include <array>
#include <cstdint>

#include "core/foundationrecords.h"
#include "core/ftext.h"
#include "core/globalnames.h"
#include "core/status.h"

GLOBAL_NAME inline ZkstilRecord& zkstilChannels = foundationRecords.zkstilChannels;

// Action "b" resets both channels; "s" stores letter, unit1 and unit2; "i" adds one to the
// channel's count and returns it; "?" returns letter, units and count; "L" the count.
void zkstil(TextView action, char channel, char& letter, int32_t& unit1, int32_t& unit2, int32_t& count,
            Status& errmes);
