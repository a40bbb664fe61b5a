// The Command-file reader and the Stored Command file (`ZkcmRecord`, the run's): the Command
// file is read twice against the statement templates, once to count its statements and
// characters and once to store every statement, word by word and normalised; every later
// consumer takes its statements from the store. Also the word tools the reader shares.
#pragma once

#include <cstdint>
#include <string>

#include "core/farray.h"
#include "command/commandrecords.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

// The character with byte value 1 that separates the later lines of the verbal description.
inline constexpr char kVerbalLineMarker = '\x01';

// (Re)allocates `zkcm` for n statements and m characters: action "p" allocates, "d"
// releases first. Negative sizes are refused.
void zkalcm(TextView action, int32_t n, int32_t m, ZkcmRecord& zkcm, Status& errmes);

// Reads the Command file open on `unit` against the `ntemplates` template rows. Counting
// pass (`countOnly`): leaves the statement count in cm.ncmst and the character count in
// cm.cmst(1), stores and writes nothing. Storing pass: echoes the file, fills `cm`, lists
// each faulty statement and closes the file. `ok` is 0 when any statement is faulty.
void cmrdf(int32_t unit, int32_t ntemplates, TextListView templates, bool countOnly, ZkcmRecord& cm, int32_t& ok,
           Status& errmes);

// The lines of the verbal description, ended by `marker`, each broken into pieces of at
// most 79 characters by further markers: at the last blank from the 50th character on,
// else after the 79th.
std::string breakVerbalLine(std::string text, char marker);
// `zkgnw2` without separator characters: words are separated by blanks and TABs only.
void zkgnwl(TextView text, int32_t start, bool& found, int32_t& first, int32_t& last, Status& errmes);
// The n-th (n >= 1) blank-separated word of `text`: its first and last positions.
void cmsubw(TextView text, int32_t n, bool& found, int32_t& first, int32_t& last, Status& errmes);
// Matches a typed word against one template word ("*", "...", or alternatives split by
// "|"); `stored` receives the word to store (the whole alternative) and `length` its length.
void cmmat(TextView typed, TextView templateWord, bool& matched, TextRef stored, int32_t& length, Status& errmes);
// Copies `text` into `array` from position offset + 1 on, checking the capacity `size`
// (reported under `sizeName` when too small).
void zkcsca(TextView text, int32_t size, TextView sizeName, VecView<char> array, int32_t offset, Status& errmes);
// Copies statement `statement` from `offset` (1 = its first character) to its end into
// `out`, cut or blank-padded.
void cmrfpc(int32_t statement, int32_t offset, TextRef out, const ZkcmRecord& cm, Status& errmes);
