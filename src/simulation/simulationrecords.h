// The shared records of the simulation: the extrapolation's run settings, the accuracy last
// judged, the low-accuracy verdict, the accuracy summaries' lines kept for the Solution file,
// whether the run's Equations file has been written, the Newton error terms' reports, and
// what the pass driver (yqsim) keeps from one call to the next. The run's context holds them in one object, so that a fresh run constructs them
// afresh.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ftext.h"
#include "foundation/scratch.h"

// The run settings the extrapolation reads: the method word and the required figures RQF,
// both set from the run's own settings when the method is settled (no method is assumed
// before), and the machine figures (set from "machf" by the accuracy summaries).
struct ExtrapolationSettings {
    FText<6> method;
    int32_t RQF = 0;
    int32_t machineFigures = 6;
    void reset() { *this = ExtrapolationSettings(); }
};

// The accuracy last worked out by yqacok (0 before the first judged subinterval).
struct YqacokRecord {
    float accuracy = 0.0f;
    void reset() { *this = YqacokRecord(); }
};

// Accuracy was too low on the last subinterval: the run completes its files, then fails.
struct YqlowaccRecord {
    bool low = false;
    void reset() { *this = YqlowaccRecord(); }
};

// The Newton error terms' reports of the run (yqrele): how many, and the last one's
// largest row, sum of absolute values and norm.
struct NewtonReports {
    int32_t count = 0;
    int32_t largestRow = 0;
    float sum = 0.0f, norm = 0.0f;
};

// What the pass driver keeps from one call to the next (passdriver.cpp); made at its first
// call of the run.
struct YqsimState;
struct YqsimStateRelease {
    void operator()(YqsimState* state) const;
};

// Every record of the simulation.
struct SimulationRecords {
    ExtrapolationSettings yqexst;
    YqacokRecord yqacokState;
    YqlowaccRecord yqlowacc;
    ZkaccsumRecord zkaccsum;
    bool equationsFileWritten = false;  // the run's Equations file has been written (yqoreq)
    NewtonReports newtonReports;
    std::unique_ptr<YqsimState, YqsimStateRelease> passDriver;
};
