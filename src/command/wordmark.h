// The refusal display shared by the readers of argument lists and number lists: the text,
// a line with "?" under the refused word (the text's TABs before it repeated, blanks
// elsewhere) and the message. Not part of the folder's public header.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// `at` must lie within the first `limit` characters (internal check "E 1 410"); the
// message is the template `message` with `value` and `number` in place of %t and %i.
void showRefusedWord(TextView text, int32_t at, int32_t limit, TextView message, TextView value, int32_t number,
                     TextView routine, Status& errmes);
