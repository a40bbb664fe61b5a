// The plan of a run's files made from the Command file's statements (`planRunFiles`) and
// the last guard of the files the run reads (`refuseToDestroyInput`).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "command/cmdreader.h"
#include "core/ftext.h"
#include "runfiles/runfileplan.h"
#include "core/status.h"

// Before the run creates any file: makes the plan of the run's files (runfiles/runfileplan.h):
// every file the command line and the Command file's statements name (as their openers will
// take the names), the names the run derives and its claims. Refuses the run, naming the
// file and both uses, when one file would serve two uses and one of them writes it, and when
// an output's name cannot be used.
void planRunFiles(const ZkcmRecord& cm, RunFilePlan& plan, Status& errmes);
// Refuses the first statement that begins with `keywords` (lower case) for its empty file
// name (""), naming it by its number and its words.
void refuseEmptyStatementName(const std::vector<std::string>& keywords, const ZkcmRecord& cm, Status& errmes);
// Once the model has said which of its logical files it writes (`written`, lower case): each
// data file a `file` statement names for one of them becomes an output of the plan, weighed as
// every output is (links, kinds, the other files of the plan) and given its claim. Returns the
// outputs whose claims the run has yet to take (those that were there as the plan was made).
std::vector<std::string> planModelOutputs(RunFilePlan& plan, const std::set<std::string>& written, Status& errmes);
// Refuses (with the internal-error notice) to let the file on `unit` be deleted or cut
// short when it is a file this run reads, unless it is a temporary converted copy; true
// when refused.
bool refuseToDestroyInput(int32_t unit, bool temporaryCopy, TextView routine, Status& errmes);
