// Run flags and run integers: the settings the whole run shares.
//   zkrun       the run-control text ZKRCON, one letter per setting ('?' while unset);
//   zkruni      the 52 run integers (units of the Stored-input, store-inputs, log and
//               Report files, the warning count, nominated-file units, release, version,
//               start date);
//   zkdphsFile  the first file found with duplicate headers.
// Every flag position is read and written through its own getter and setter below;
// the getters check the letter and report a letter their setting does not allow.
// Positions 16, 18 (duplicate headers) and 20, 22 (nominated files) belong to the
// operations that keep them (zkdphs, zkdfro), which use `flag()` directly.
#pragma once

#include <array>
#include <cstdint>

#include "core/bounds.h"
#include "core/foundationrecords.h"
#include "core/ftext.h"
#include "core/globalnames.h"
#include "core/status.h"

GLOBAL_NAME inline ZkrunRecord& zkrun = foundationRecords.zkrun;

GLOBAL_NAME inline ZkruniRecord& zkruni = foundationRecords.zkruni;

// The first file found with duplicate headers, kept with positions 16 and 18 by zkdphs.
GLOBAL_NAME inline ZkdphsRecord& zkdphsFile = foundationRecords.zkdphsFile;

// Indexes of the run integers that other operations use.
namespace runint {
inline constexpr int kStoredInputUnit = 1;
inline constexpr int kStoreInputsUnit = 2;
inline constexpr int kLogUnit = ZkruniRecord::kLogUnit;
inline constexpr int kWarningCount = 4;
inline constexpr int kReportUnit = 5;
inline constexpr int kDeleteAtOkUnit = 6;
inline constexpr int kDeleteAtErrorUnit = 7;
inline constexpr int kRelease = 14;
inline constexpr int kVersion = 15;
inline constexpr int kStartDayNumber = 49;
inline constexpr int kStartYear = 50;
inline constexpr int32_t kUnitNotSet = -1000;  // nominated-file unit when none is set
}  // namespace runint

// Position 1: recovery after a bad answer ('r' ask again, 'n' stop).
void zksrec(bool flag);
void zkrec(bool& flag, Status& errmes);
// Position 2: program-kind letter.
void zksapn(char letter);
void zkapn(char& letter);
// Position 5: prompts in full ('f') or brief ('b').
void zksfpr(bool flag);
void zkfprt(bool& flag, Status& errmes);
// Position 7: input comes from a Command file.
void zkscmf(bool flag);
void zkcmdf(bool& flag, Status& errmes);
// Position 8: silent, output to the log only.
void zkssil(bool flag);
void zksil(bool& flag, Status& errmes);
// Position 9: Stored-input state ('u', 'a', 'n'), unit in integer 1.
void zkssti(char letter, int32_t unit, Status& errmes);
void zksti(char& letter, int32_t& unit, Status& errmes);
// Position 10: test old unformatted files for the Kirro record convention.
void zkstlf(bool flag);
void zktlf(bool& flag, Status& errmes);
// Position 11: answers are stored on a store-inputs file, unit in integer 2.
void zkssif(bool flag, int32_t unit);
void zksif(bool& flag, int32_t& unit, Status& errmes);
// Position 12: conversion of Kirro files ('Y' with report, 'y' without, 'n' none).
void zksclf(bool allowed, bool report);
void zkclf(bool& allowed, bool& report, Status& errmes);
// Position 13: header echo, action "on", "off" or "local" (a 5-character text).
void zkseha(TextView action, Status& errmes);
void zkeha(TextRef action, Status& errmes);
// Position 15: report each file that is opened.
void zksefo(bool flag);
void zkefo(bool& flag, Status& errmes);
// Position 17: echo a file's creation information when it is opened.
void zkseci(bool flag);
void zkeci(bool& flag, Status& errmes);
// Position 19: log state ('n', 'l' log only, 'b' terminal and log), unit in integer 3.
void zkslog(bool flag, int32_t unit, char letter, Status& errmes);
void zklog(char& letter, int32_t& unit, Status& errmes);
// Position 21: the run is stopping.
void zksstp(bool flag);
void zkistp(bool& flag);
// Position 23: a Report file is open, unit in integer 5.
void zksrpt(bool flag, int32_t unit);
void zkrpt(bool& flag, int32_t& unit, Status& errmes);
// Position 25: an output error has occurred.
void zkswer(bool flag);
// Positions 27-28: the record-convention family of this build, and its tag text.
void zkscmp();
void zkccmp(TextRef tag);
// Positions 31-38: the program's kind name, upper case.
void zksprn(TextView name, Status& errmes);
void zkprn(TextRef name);
// Run integer 15: the program's version integer (1 while unset).
void zkspvi(int32_t n);
void zkpvi(int32_t& n);
