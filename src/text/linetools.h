// Line and word tools shared by the readers of typed answers, text data and the Command
// file: the control-character cleaner, the "!" comment stripper and the word finders.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// Copies `line` into `out`, blanking the characters of `toBlank` and every other control
// character (codes 0 to 31 and 127) not in `allowed`; `found`/`pos` give the first of those.
void zkrmcc(TextView line, TextView toBlank, TextView allowed, TextRef out, bool& found, int32_t& pos,
            Status& errmes);
// Removes the "!" comment of `line` in place ("!!" stands for one "!"); `length` is the
// number of significant characters, in and out.
void zkisex(TextRef line, int32_t& length, Status& errmes);
// The next word at or after `start`: blanks and TABs separate words, each character of
// `separators` (when `useSeparators`) is a word of its own, and with `honourQuotes` a word
// in double quotes runs to the closing quote.
void zkgnw3(TextView text, int32_t start, bool useSeparators, TextView separators, bool honourQuotes, bool& found,
            int32_t& first, int32_t& last, Status& errmes);
// `zkgnw3` without quotes.
void zkgnw2(TextView text, int32_t start, bool useSeparators, TextView separators, bool& found, int32_t& first,
            int32_t& last, Status& errmes);
