// The state of the complementarity runs, the approximate run and the accurate one after it:
// which run is in progress (`cplog1`), the approximate run's redo and progress switches
// (`cplog2`, `cplog3`), the user's automatic accuracy kept while the approximate run holds it
// off (`cplog4`), the state changes of the current step (`cplog9`) and the step fractions
// (`cpdbl`). The run sets them as it goes; the complementarity settings the option statements
// make (`cplog5` to `cplog8`) are in the options (tables/optionrecords.h). The run's
// state is the run context's `complementarity`, beside its `options`.
#pragma once

#include <cstdint>

#include "tables/optionrecords.h"

// Word 1 the accurate run is in progress, word 2 the approximate run is.
struct Cplog1Record {
    int32_t accurate = 0;
    int32_t approximate = 0;
    void reset() { *this = Cplog1Record(); }
    bool operator==(const Cplog1Record&) const = default;
};
// The approximate run's step: word 1 redo it, word 2 the run's progress is measured.
struct Cplog2Record {
    int32_t redo = 0;
    int32_t measured = 0;
    void reset() { *this = Cplog2Record(); }
    bool operator==(const Cplog2Record&) const = default;
};
// A state changed during the current step of the approximate run, and its copy.
struct Cplog9Record {
    int32_t changed = 0;
    int32_t copy = 0;
    void reset() { *this = Cplog9Record(); }
    bool operator==(const Cplog9Record&) const = default;
};
// The step fractions of the approximate run: cpdbl1 the fraction of the step at the first
// state change (after a redo, new length over old); cpdbl2 the step's length, the fraction
// done before it and at its end; cpdbl3 the length of the last accepted step.
struct CpdblRecord {
    double cpdbl1 = 1.0;
    double length = 0.0, before = 0.0, after = 0.0;
    double cpdbl3 = 0.0;
    void reset() { *this = CpdblRecord(); }
    bool operator==(const CpdblRecord&) const = default;
};

// The complementarity run's state, as a run starts.
struct ComplementarityState {
    Cplog1Record cplog1;
    Cplog2Record cplog2;
    SwitchRecord cplog3{0, 0};  // the step being redone was redone once without a state change
    SwitchRecord cplog4{0, 0};  // the user's automatic accuracy, kept during the approximate run
    Cplog9Record cplog9;
    CpdblRecord cpdbl;
    bool operator==(const ComplementarityState&) const = default;
};
