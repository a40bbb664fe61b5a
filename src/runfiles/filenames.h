// File names: the suffix of each kind of file, temporary names, and the small operations
// that take a name apart (its length, enclosing quotes, a suffix at its end, its last
// suffix replaced). Temporary names are claimed by creating their file exclusively, so
// that two requests never receive the same name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundationrecords.h"
#include "core/ftext.h"
#include "core/globalnames.h"
#include "core/status.h"

// The 4-character suffix of the file kind named by `codeword` (".sl4" for "sln").
void zksuf(TextView codeword, TextRef suffix, int32_t& suflen, Status& errmes);
// A temporary name "zkxx1" ... "zkx99" followed by `suffix`, naming no existing file.
void zktmpn(TextView suffix, TextRef name, Status& errmes);
// The same, never equal (ignoring case) to `avoid`.
void zktmn2(TextView suffix, TextView avoid, TextRef name, Status& errmes);
// A new file name in the "TEMP" directory: "g", the start day in 3 digits, a counter, `suffix`.
void zklahtmn(TextView suffix, TextRef name, Status& errmes);
// `filename` with its last suffix (from its last '.') replaced by `newsuffix`.
void zkcfe(TextView filename, TextView newsuffix, TextRef newname, Status& errmes);
// The position of the last `c` in the whole declared length of `text`.
void zkfplc(TextView text, char c, bool& found, int32_t& pos, Status& errmes);
// `filename` with a short last suffix replaced by `newsuffix` (which begins with '.').
void zkdfln(TextView filename, TextView newsuffix, bool& changed, TextRef newname, Status& errmes);
// The Command file's name (from `zkcmdl`) less its ".cmf" (in any case); false, with
// `stem` empty, when the name does not end so.
bool commandFileStem(std::string& stem);
// The name of a work file of the run: the Command file's name (from `zkcmdl`) less its
// ".cmf" (in any case), the process number and `suffix` (`runWorkName`), or a temporary
// name with `suffix` when the Command file's name does not end so. A failure is traced
// under `caller`.
void zkcmwf(TextView suffix, TextView caller, std::string& name, Status& errmes);
// The name of a fixed work file made unique to this run, so that runs sharing a folder
// never meet on it: `stem`, the process number, `suffix` ("zkxxx" ".w5k" gives
// "zkxxx-4711.w5k"). The same for every request in one run.
std::string runWorkName(std::string_view stem, std::string_view suffix);
// The stem of the work files named after the Command file: its stem when the run may write
// its folder, else the same last part in the temporary folder ($TMPDIR, or /tmp), so that a
// Command file in a folder the run cannot write still runs. False without a stem.
bool commandFileWorkStem(std::string& stem);
// Whether `name` is a work file's name of this run (its last part holds "-<process number>"
// before its suffix or at its end), or a temporary name ("zkxx1.log", "zkxxx-assert-fail.har").
bool isRunWorkName(std::string_view name);
bool isTemporaryName(std::string_view name);
// Whether the system takes `name` as a file name: its last part no longer than the
// system's limit for one part (255 bytes), the whole no longer than a name of the run.
bool nameWithinLimits(std::string_view name);
// The longest name, its folders included, the program takes for a file.
inline constexpr int kLongestFileName = 512;
// Whether `name`, with the path of the current folder before it when it is relative, makes a
// name longer than the program's 512 characters (the longest name a run takes for a file).
bool longerThanTheProgramTakes(std::string_view name);
// The reason of a name too long, for a message: "The path makes a name longer than the
// program's 512 characters", or the system's own reason where a part passes the system's limit.
std::string whyTooLong(std::string_view name);
// The length of `filename` without trailing blanks (1 for a blank name).
int32_t nlfnam(TextView filename, Status& errmes);
// Removes `suffix` (ignoring case) from the end of `filename`, after removing enclosing quotes.
void zkomsf(TextRef filename, TextView suffix, Status& errmes);
// Removes the double quotes that enclose `filename`.
void zkomq(TextRef filename, Status& errmes);
// Whether `word` is a pair of double quotes around nothing but blanks: an empty file name.
bool isEmptyQuotedName(std::string_view word);

GLOBAL_NAME inline ZktmpRecord& zktmpClaims = foundationRecords.zktmpClaims;
// Whether `name` is a claimed temporary name; the claim ends here. The opening of a new
// file asks this before it replaces an existing file, and replaces a claim silently.
bool releaseTemporaryClaim(TextView name);
