// The integer constants of the platform, by key: the message engine's control characters
// among them.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// Integer platform constant by key ("mmrli", "page width", "dirsep", ...).
void zkbnf1(TextView key, int32_t& value, Status& errmes);
