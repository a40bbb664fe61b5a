// Text lengths, case and integer texts: the smallest text operations on fixed-width,
// blank-padded texts (declared length is part of every argument), on which the message
// engine and almost every other operation rely. No shared records.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// Length without trailing blanks; an all-blank text gives 1, a text of length 0 gives 0.
// The status text is not used.
void tbsll(TextView text, int32_t& length, Status& errmes);
// Same declared length and equal character by character ignoring letter case.
void iccheq(TextView a, TextView b, bool& equal);
// Equal ignoring case once trailing blanks are dropped.
void icceq2(TextView a, TextView b, bool& equal, Status& errmes);
// Every letter of `in` changed to the other case, into `out`.
void chcs(TextView in, TextRef out, Status& errmes);
// One character in the other case when it is a letter, else unchanged.
void chcs1(char in, char& out, Status& errmes);
// Translates `text` to upper case (type "upper"/"UPPER") or lower case ("lower"/"LOWER").
void tbtrcs(TextRef text, TextView type, Status& errmes);
// True for the digits 0 to 9.
void zkisdg(char c, bool& flag);
// True for the letters a to z and A to Z.
void zkislt(char c, bool& flag);
// Sets every character of `text` to the one character `ch`.
void initch(TextRef text, TextView ch, Status& errmes);

// Digits of a non-negative integer, left-justified, and their count.
void zkpitc(int32_t n, TextRef text, int32_t& length, Status& errmes);
// As zkpitc, with a leading "-" for a negative integer.
void zkaitc(int32_t n, TextRef text, int32_t& length, Status& errmes);
// An unsigned integer from a text of digits only; a value beyond 4 bytes is an error.
void zkchti(TextView text, int32_t& value, Status& errmes);
// Whether the text up to its last non-blank character is an unsigned integer, and its value.
void zkctip(TextView text, bool& isInteger, int32_t& value, Status& errmes);
// Converts a text to a signed integer; `ok` is false when it holds none.
void zkctai(TextView text, bool& ok, int32_t& value, Status& errmes);
// A comma-separated list of unsigned integers (no blanks, at most 128 characters) into
// values(1..largest); count items reached, good true when the whole list was read.
void zkpli(TextView text, int32_t largest, int32_t& count, VecView<int32_t> values, bool& good,
          Status& errmes);
