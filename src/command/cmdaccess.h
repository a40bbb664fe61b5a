// Statement access: how every part of the system takes its statements from the Stored
// Command file (`ZkcmRecord`, command/cmdreader.h): find and take the next statement beginning
// with given keywords, read or insist on one of its words, read a value, a yes/no or a
// one-letter choice, show a faulty statement with a pointer, apply the debug options,
// and put the Command file's name into a file name.
//
// Each operation receives the store as one argument in the place of its pieces (MMCMCH,
// cmch, MMCM, cmst, cmen, ncmst). Statement numbers run from 1 to ncmst; an offset counts
// from 1 at a statement's first character; a position is an index into cmch. Keywords are
// given in their full template form ("method =", "CPU"), since statements are stored so;
// the overloads that take a row of the statement table (command/statementtable.h) take
// the words from the row.
#pragma once

#include <cstdint>

#include "command/cmdreader.h"
#include "command/statementtable.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// The first untaken statement whose first words are the words of `keyword` (letter case
// ignored, whole words): its number, and it is marked taken; 0 when there is none.
void cmgnck(TextView keyword, int32_t& statement, ZkcmRecord& cm, Status& errmes);
// The same for a statement of the statement table, by its lead (statementLead).
void cmgnck(const StatementRow& row, int32_t& statement, ZkcmRecord& cm, Status& errmes);
// The first statement, taken or not, whose first words are the words of `keyword`: its
// number, or 0 when there is none. Takes nothing: for a request checked at the start and
// taken later in the run.
int32_t firstStatement(TextView keyword, const ZkcmRecord& cm, Status& errmes);
// The word after `skip` words counted from `start` in the statement, and the offset just after it.
void cmgnwc(TextRef word, int32_t statement, int32_t start, int32_t& next, int32_t skip, const ZkcmRecord& cm,
            Status& errmes);
// As `cmgnwc`, failing with "E-Error in Command file statement" unless the word is `expected`.
void cmexwd(TextView expected, int32_t start, int32_t& next, int32_t skip, const ZkcmRecord& cm, int32_t statement,
            Status& errmes);
// Shows the statement with "?" under `position` and names the error: kind "sy" (Syntax)
// or "sm" (Semantic). Leaves `errmes` as it is on success; the caller sets its own error.
void cmsep(TextView kind, const ZkcmRecord& cm, int32_t statement, int32_t position, Status& errmes);
// Says that statement `repeat`, beginning with `keyword`, repeats statement `first`, where
// the statement may appear once.
void sayRepeated(TextView keyword, int32_t first, int32_t repeat, Status& errmes);
// Refuses a second statement of the row, taken or not, as `cmpsc` refuses one: for a
// statement read late in the run, checked before any data are read. Takes nothing.
void refuseSecondStatement(const StatementRow& row, const ZkcmRecord& cm, Status& errmes);
// Refuses, under `routine`, requests of the Command file that cannot go together, before
// any output is made: a "%%" line `clash` naming the statements, a line of `advice` in
// square brackets, then `status`.
void refuseStatementPair(TextView routine, TextView clash, TextView advice, TextView status, Status& errmes);
// Refuses the first statement that holds a typographic quote (“ ” ‘ ’, as word processors
// write them) outside plain double quotes, pointing at it; the verbal description may.
void refuseTypographicQuotes(const ZkcmRecord& cm, Status& errmes);
// Reads the one statement "keyword ... value ;": kind 'c' a word, 'i' an unsigned integer,
// 'r' a real, the value being word number `wordNumber`. Absent: found 0, text blank,
// integer -1, real -1.0. A second such statement is an error.
void cmpsc(TextView keyword, char kind, int32_t wordNumber, int32_t& found, TextRef text, int32_t& ivalue,
           float& rvalue, ZkcmRecord& cm, Status& errmes);
// The same for a statement of the statement table, by its lead, or for a keyword of a
// statement that offers several, by the keyword, each with the "=" its statement puts
// after it ("pivot parameter =", "display file =", "save LU file"): the value is the word
// that follows.
void cmpsc(const StatementRow& row, char kind, int32_t& found, TextRef text, int32_t& ivalue, float& rvalue,
           ZkcmRecord& cm, Status& errmes);
void cmpsc(const KeywordRow& row, char kind, int32_t& found, TextRef text, int32_t& ivalue, float& rvalue,
           ZkcmRecord& cm, Status& errmes);
// A one-letter choice: the first of `allowed` equal (either case) to the first letter of
// word `wordNumber`. Absent: found 0, letter unchanged.
void cmpsoc(TextView keyword, int32_t wordNumber, TextView allowed, int32_t& found, char& letter, ZkcmRecord& cm,
            Status& errmes);
// The same for a statement of the statement table, by its lead: the choice is the word
// after the "=" that follows.
void cmpsoc(const StatementRow& row, TextView allowed, int32_t& found, char& letter, ZkcmRecord& cm, Status& errmes);
// Echoes a setting a statement made as the line "(text.)".
void echoSetting(TextView text, Status& errmes);
// "keyword = yes|no ;": answer 1 or 0 (unchanged when absent), echoed as "(yes text.)",
// "(no text.)" or "(Not ...)" when the no text is blank.
void cmpyn(TextView keyword, int32_t& answer, TextView yesText, TextView noText, ZkcmRecord& cm, Status& errmes);
// The same for a yes/no statement or keyword of the statement table, with its keyword and echoes.
void cmpyn(const StatementRow& row, int32_t& answer, ZkcmRecord& cm, Status& errmes);
void cmpyn(const KeywordRow& row, int32_t& answer, ZkcmRecord& cm, Status& errmes);
// Applies "debug options = n1 n2 ... ;" to switches(1..nswitches).
void cmdbop(ZkcmRecord& cm, int32_t nswitches, VecView<int32_t> switches, Status& errmes);
// Replaces every "<name>" (here "<cmf>") of `filename` by `replacement` when `allowed`.
void zkreps(TextView name, int32_t allowed, TextView replacement, TextRef filename, Status& errmes);
