// The terminal dialogue that names a new Equations file and takes the model's name,
// version number and identifier when no Command file supplies them.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// Asks for the new Equations file (opened new and unformatted on `unit`, `suffix`
// appended), then for the model name, version and identifier.
void tbopeq(int32_t unit, TextView suffix, TextRef name, TextRef modelName, int32_t& version, TextRef identifier,
            Status& errmes);
