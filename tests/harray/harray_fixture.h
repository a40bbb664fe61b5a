// The Header Array tests' clean run and byte-level helpers (support/habytes.h), and the
// hadump tool run on a file.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/habytes.h"

// Runs the hadump tool on a file: its exit status and everything it printed.
inline testing_support::RunResult runHadump(const std::string& file)
{
    testing_support::RunResult r;
    const std::string command = std::string("'") + HADUMP_PROGRAM + "' '" + file + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

