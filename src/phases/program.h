// The main program: one whole run of the model behind the seam, ended by the stop
// operation (exit status 0, or 1 after an error); it never returns.
#pragma once

#include <string>
#include <vector>

#include "model/modelseam.h"

// Runs the program carrying `model` on the words of its command line (the program's name
// not among them).
[[noreturn]] void runMainProgram(const ModelInterface& model, std::vector<std::string> commandLine);
// The program without a model half, named and bannered as `identity`: the run stops after
// its set-up.
[[noreturn]] void runSetUpOnly(const ModelIdentity& identity, std::vector<std::string> commandLine);
