// How the simulation is solved: the first half of the run set-up `yqondf` settles
// whether the equations are scaled, automatic accuracy and its targets, the range tests
// of updated and initial values, the solution method, the step numbers of the
// multi-step solutions, the Newton settings and the number of subintervals, each from a
// program option, a Command-file statement or its default. `yqcaa` refuses what
// automatic accuracy cannot serve. Writes the method records it is handed (`yqrcw1`,
// `yqrcw2`, `newtc`, `newti` below) and the option records it is handed: `yqpf1` (NMSTSL,
// NSUBIN) and `newtl`.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "command/cmdreader.h"
#include "command/statementtable.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "core/status.h"

// Automatic accuracy in force, then three pairs (limit, count) of range-test warnings for
// initial, updated and extrapolated values, kept by the range tests.
struct Yqrcw1Record {
    int32_t automatic = 0;
    std::array<int32_t, 6> rangeWarnings{};
    void reset() { *this = Yqrcw1Record(); }
    bool operator==(const Yqrcw1Record&) const = default;
};

// Range tests: of initial values ('y', 'n', 'w') and of updated and extrapolated values
// ('b', 'u', 'e', 'n', 'w'), starting as automatic accuracy has them.
struct Yqrcw2Record {
    char initial = keywordUsualLetter("range test initial values");
    char updated = keywordUsualLetter("range test updated values");
    void reset() { *this = Yqrcw2Record(); }
    bool operator==(const Yqrcw2Record&) const = default;
};

// Newton shock form: 'c' a Newton correction is added to the shocks of each Euler step,
// 'u' the usual shocks.
struct NewtcRecord {
    char form = 'c';
    void reset() { form = 'c'; }
    bool operator==(const NewtcRecord&) const = default;
};

// Newton steps per Euler step, and extra Newton steps after the last step.
struct NewtiRecord {
    int32_t perEuler = 2;
    int32_t extraAtEnd = 4;
    void reset() { *this = NewtiRecord(); }
    bool operator==(const NewtiRecord&) const = default;
};

// The method records, as a run starts: one object holds them all for the run.
struct MethodRecords {
    Yqrcw1Record yqrcw1;
    Yqrcw2Record yqrcw2;
    NewtcRecord newtc;
    NewtiRecord newti;
    bool operator==(const MethodRecords&) const = default;
};

inline constexpr int32_t kMostSolutions = 3;

// The main program's settings of the solution, with their values before any statement.
struct MethodSettings {
    int32_t scaleEquations = 0;
    int32_t accuracyFigures = 4;
    float accuracyPercent = 80.0f;
    char accuracyCriterion = keywordNamed("accuracy criterion").byDefault.front();  // 'd' data, 's' solution, 'b' both
    float minSubintervalLength = 1.0e-6f;
    char minSubintervalFails = keywordNamed("minimum subinterval fails").byDefault.front();  // 's' stop, 'c' continue
    FText<6> method;                     // "gragg", "euler", "midpt", "path"
    int32_t newtonMethod = 0;
    std::array<int32_t, kMostSolutions> steps{};  // steps of each multi-step solution
    int32_t extrapolate = 0;
    void reset() { *this = MethodSettings(); }
};

// The program options that override the statements of the solution: presence and value.
struct MethodOptions {
    int32_t aa = 0;
    int32_t af = 0;
    int32_t afValue = 0;
    int32_t ap = 0;
    float apValue = 0.0f;
    int32_t ac = 0;
    FText<10> acValue;
    int32_t meth = 0;
    FText<6> methValue;
    int32_t steps = 0;
    FText<40> stepsValue;
    int32_t msc = 0;
    FText<6> mscValue;
    int32_t si = 0;
    int32_t siValue = 0;
};

// The first half of `yqondf`: settles the solution from `options`, the statements of
// `cm` (or, without a Command file, the terminal) and the defaults, and confirms each
// setting, in `settings` and the method records `records`. `simulation` is 0 when no
// simulation is to be done: then only the range test of initial values is settled. A
// refusal writes its message and the trace line "YQONDF". Writes `newtl` and the NMSTSL
// and NSUBIN words of `yqpf1` in the option records `optionRecords`.
void settleSolutionMethod(MethodSettings& settings, MethodRecords& records, OptionRecords& optionRecords,
                          const MethodOptions& options, int32_t simulation, ZkcmRecord& cm, Status& errmes);

// Refuses automatic accuracy with Newton's method, a low-memory option (LMC, ECS, SCS,
// UCS), final updates switched off (`finalUpdates` 0) or SUP or SSL other than 'n'.
void yqcaa(int32_t newtonMethod, int32_t LMC, int32_t ECS, int32_t SCS, int32_t UCS, int32_t finalUpdates, char SUP,
           char SSL, Status& errmes);

// Whether the value of "-meth=" names a method (by its first letter); what it takes is said
// when it does not.
bool methodOptionNamesAMethod(TextView value);
inline constexpr std::string_view kMethodOptionTakes =
    "\\n the method is johansen, euler, midpoint, gragg, newton or path"
    "\\n (its first letter decides), as -meth=euler.";
