// The 99 Command-file statement templates and `yqrcmf`, which reads the Command file
// against them (one call to count, one to store) and stops the run on faulty statements.
#pragma once

#include <cstdint>

#include "command/cmdreader.h"
#include "command/statementtable.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

inline constexpr int32_t kTemplateLength = 256;

// The template rows in their fixed order, each blank-padded to 256 characters; row 15
// offers the method "path" when `pathMethod` (debug switch 130) is set.
TextArray commandTemplates(bool pathMethod);

// Reads the Command file open on `unit` into `cm`: the counting pass when `countOnly`,
// else the storing pass, which fails with "E-Error in command file input" when any
// statement is faulty. Only switch 130 of debug(1..ndebug) is read.
void yqrcmf(int32_t unit, ZkcmRecord& cm, bool countOnly, int32_t ndebug, VecView<int32_t> debug, Status& errmes);
