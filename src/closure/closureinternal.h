// What the closure operations share and no other folder needs: the internal fault, the place
// of a word of a stored statement for the error marker, and the text of a component of a
// condensed variable. Not part of the folder's public header.
#pragma once

#include <cstdint>
#include <string>

#include "closure/pivotsave.h"
#include "command/cmdreader.h"
#include "core/ftext.h"
#include "core/status.h"
#include "tables/tablerecords.h"

struct ClosureRecord;
struct ClosureRun;

// The position in the store of the word of statement `statement` that ends just before
// offset `next` (as cmgnwc leaves it).
int32_t wordPosition(const ZkcmRecord& cm, int32_t statement, int32_t next, TextView word);
// Component `cmpno` of condensed variable `v` as v(e1,e2,...).
std::string componentText(const ModelDescription& model, const ModelLayout& layout, int32_t v, int32_t cmpno,
                          Status& errmes);
// The line naming the variable whose closure on an old file is not consistent, and the
// status "E-Inconsistent closure on old file" (oldfile.cpp).
void inconsistentClosure(TextView fileName, TextView variable, Status& errmes);
// Whether `text` is `word` without regard to case and trailing blanks.
bool isWord(TextView text, TextView word);
// The current closure as the Environment-file writer takes it, with the run's model identification.
ClosureOnFile closureOnFile(const ClosureRun& run, const ModelDescription& model, const ModelLayout& layout,
                            const ClosureColumns& closure, const ClosureRecord& clstat);

// The error exits and messages of one routine: `fail` sets a status of its own (unless a
// message write failed first), `traced` passes a callee's error on; each returns false.
struct Reporter {
    TextView routine;
    Status& errmes;
    bool fail(TextView status);
    bool traced();
    void say(TextView t1, TextView t2 = "\\x", TextView s1 = " ", TextView s2 = " ", int32_t i1 = 0, float r1 = 0.0f);
};
