// The phases of a run, in the order a run reaches them, by name: the places where a test
// stops a run with a signal, to see what each way of stopping leaves. A test program that
// obeys the tests' signal (obeyTestSignal) and is given the environment variable
// VASK_TEST_SIGNAL = "<phase>/<n>/<signal number>" sends itself the signal the n-th time it
// reaches the phase, and with "/hang" added then waits, writing nothing, as in a long
// factorisation. The shipped program never obeys it: a user's environment cannot stop it.
#pragma once

#include <string_view>

enum class RunPhase {
    started,            // start-up done, the command line read
    commandFileRead,    // the Command file read, the run's files named
    settling,           // a commit an ended run left part-way is about to be settled, its records locked
    modelLoaded,        // the model tables loaded
    runSetUp,           // the closure, shocks and data files set up
    subintervalBegins,  // the head of each subinterval
    passBegins,         // the head of each pass, the preliminary pass and the post-simulation job's included
    simulationEnded,    // the final solution written
    postsimJobBegins,   // the post-simulation job started
    reports,            // the end-of-run reports begin
    stop,               // the stop begins: signals are held from here on
    commit,             // the outputs are about to reach their names
    renaming,           // the commit is about to rename the next output into place
};

inline constexpr std::string_view kRunPhaseNames[] = {
    "started",     "command-file-read",  "settling", "model-loaded", "run-set-up", "subinterval-begins", "pass-begins",
    "simulation-ended", "postsim-job-begins", "reports",   "stop",       "commit",
    "renaming",
};

void reachPhase(RunPhase phase);
// Called by a test program's main before the run: reachPhase obeys VASK_TEST_SIGNAL.
void obeyTestSignal();
