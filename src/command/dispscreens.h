// The display-options screen and its help pages.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// The screen, "-->" against each option whose flag is set.
void yqdxo1(int32_t DWS, int32_t TWC, int32_t DPL, int32_t DPW, int32_t DDC, int32_t DPN, int32_t D1C, int32_t DOI,
            int32_t NEL, Status& errmes);
// Help for the text typed after "?"; `option` receives the code asked for.
void yqhxo1(TextView typed, int32_t codeLength, TextRef option, Status& errmes);
