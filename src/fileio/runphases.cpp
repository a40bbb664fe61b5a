// The test's signal at a named phase of the run (reachPhase): the variable is read once, and
// each phase counts how often the run has reached it.
#include "fileio/runphases.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "core/slots.h"

namespace {

// Set by a test program only: the shipped program reads no VASK_TEST_SIGNAL.
bool obeying = false;

constexpr std::size_t kPhases = std::size(kRunPhaseNames);

struct Stop {
    std::size_t phase = kPhases;  // none
    long count = 0;
    int signal = 0;
    bool hang = false;  // the run then writes nothing more, waiting for the end the signal brings
};

// "<phase>/<n>/<signal number>[/hang]"; a text of another form asks for no signal.
Stop stopAsked()
{
    const char* text = obeying ? std::getenv("VASK_TEST_SIGNAL") : nullptr;
    if (text == nullptr) return {};
    const std::string asked = text;
    const std::size_t first = asked.find('/');
    const std::size_t second = asked.find('/', first == std::string::npos ? first : first + 1);
    if (second == std::string::npos) return {};
    Stop stop;
    for (std::size_t p = 0; p < kPhases; ++p)
        if (kRunPhaseNames[p] == std::string_view(asked).substr(0, first)) stop.phase = p;
    stop.count = std::strtol(asked.c_str() + first + 1, nullptr, 10);
    char* end = nullptr;
    stop.signal = static_cast<int>(std::strtol(asked.c_str() + second + 1, &end, 10));
    stop.hang = std::string_view(end) == "/hang";
    return stop;
}

}  // namespace

void obeyTestSignal() { obeying = true; }

void reachPhase(RunPhase phase)
{
    // The log written out, where the program keeps one (the slot phaseReached).
    if (foundationSlots().phaseReached.filled()) foundationSlots().phaseReached();
    static const Stop stop = stopAsked();
    static long reached[kPhases] = {};
    const auto p = static_cast<std::size_t>(phase);
    if (p >= kPhases || ++reached[p] != stop.count || p != stop.phase) return;
    ::kill(::getpid(), stop.signal);
    while (stop.hang) ::pause();
}
