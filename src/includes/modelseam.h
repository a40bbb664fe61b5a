// The seam between the main program's phases and the model a program carries: the
// drivers of each block of a pass, the stores of the model's coefficients, updates and
// variables as the phases reach them, and the formulas computed on the first step only.
// The phases call nothing model-specific except through a `ModelInterface`, so that one
// library and one set of phases serve every program built from them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/status.h"

struct MainRunState;

// One generated driver: it carries out its statements for the pass the state describes
// (the pass settings, the open data files of `state.io`) and reports through the status.
using ModelDriver = std::function<void(MainRunState& state, Status& errmes)>;
// A store operation of the phases.
using StoreAction = std::function<void(Status& errmes)>;

struct ModelInterface {
    // Sets and subsets, the coefficients' allocation, reads and formula group 1, in order.
    std::vector<ModelDriver> readsAndFormulas;
    // Formula group 2, after the first place of the closure and the shocks.
    std::vector<ModelDriver> formulasGroup2;
    // The equations: each driver adds its equations' entries to the LHS nonzero store.
    std::vector<ModelDriver> equations;
    // The backsolve: the backsolved variables recomputed from the condensed ones of the
    // solution column in simres0::simres and put back there.
    ModelDriver backsolve;
    // The update drivers: each computes the next values of its coefficients into the update
    // store and carries out its update-mode WRITE statements of the Auxiliary Statement file.
    std::vector<ModelDriver> updates;
    // The coefficients whose formulas the drivers compute only on the first step of the
    // run (or the preliminary pass), by name.
    std::vector<std::string> firstStepOnlyFormulas;
    // The stores as the phases reach them; a model without the store leaves it empty.
    StoreAction releaseCoefficients;  // every coefficient array released
    StoreAction releaseUpdates;       // every update array released
    StoreAction allocateCoefficients; // every coefficient not only of the post-simulation job allocated again
    StoreAction allocateEveryCoefficient;  // every coefficient allocated, in number order
    StoreAction allocateVariables;    // every variable array allocated
    StoreAction allocateUpdates;      // every update array allocated
    StoreAction releaseVariables;     // every variable array released
    StoreAction variablesFromResults; // every variable array filled from the simulation results
};
