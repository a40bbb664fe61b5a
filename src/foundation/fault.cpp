// The error trace (`peretm`, `peret`), the internal-error notice and the error-tolerant
// line writer `zktowe` beneath them, whose steps the checked writer of the message engine
// shares. Reads the log state (run flag 19) and the log's unit (run integer 3).
#include "foundation/fault.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/foundationrecords.h"
#include "fileio/unitio.h"

void readLogState(char& state, int32_t& unit)
{
    FoundationRecords& records = foundationRecords;
    state = records.zkrun.flag(ZkrunRecord::kLogState);
    if (state != 'n') unit = records.zkruni(ZkruniRecord::kLogUnit);
}

std::string outputLine(char mode, TextView text)
{
    std::string line = mode == 'x' ? " " : "";
    const int n = trimmedLength(text);
    line += n > 0 ? text.sub(1, n).sv() : std::string_view(" ");
    return line;
}

int writeTerminalAndLog(char logState, int32_t logUnit, const std::string& line)
{
    int iostat = unitio::kOk;
    if (logState == 'n' || logState == 'b') iostat = unitio::writeTerminal(line);
    if (logState == 'l' || logState == 'b') {
        const int logIostat = unitio::writeLine(logUnit, line);
        if (iostat == unitio::kOk) iostat = logIostat;
    }
    return iostat;
}

void zktowe(TextView dest, int32_t unit, TextView mode, TextView text)
{
    const char d = dest.len() > 0 ? dest[0] : ' ';
    const char m = mode.len() > 0 ? mode[0] : ' ';
    if (m != 'a' && m != 'x') return;
    const std::string line = outputLine(m, text);
    if (d == 't' || (d == 'u' && unit == 0)) {
        // Unchecked: the checked getter of the log state reports its faults through these
        // very lines. A letter it would refuse sends the line to the terminal.
        char logState = 'n';
        int32_t logUnit = 0;
        readLogState(logState, logUnit);
        const bool toLog = logState == 'l' || logState == 'b';
        writeTerminalAndLog(toLog ? logState : 'n', logUnit, line);
    } else if (d == 'f' || d == 'u') {
        unitio::writeLine(unit, line);
    }
}

namespace {

constexpr int kTraceLineLength = 79;

// Writes a trace line composed in the 79-character buffer, or, when it does not fit, the
// writer's own notice in its place; false then, since the writer stops there.
bool writeTraceLine(const std::string& line, TextView overflowNotice)
{
    const bool fits = static_cast<int>(line.size()) <= kTraceLineLength;
    zktowe("t", 0, "x", fits ? TextView(line) : overflowNotice);
    return fits;
}

std::string returnLine(TextView name) { return "  (ERROR RETURN FROM ROUTINE: " + name.str() + ")"; }

// The status text up to its last non-blank character, at least its first character.
std::string statusLine(const Status& errmes)
{
    const int n = std::max(trimmedLength(errmes), 1);
    return "  (" + errmes.sub(1, n).str() + ")";
}

}  // namespace

void peretm(TextView name, const Status& errmes)
{
    constexpr TextView overflow(" **ERROR during internal write in PERETM.");
    zktowe("t", 0, "x", " ");
    if (!writeTraceLine(returnLine(name), overflow)) return;
    writeTraceLine(statusLine(errmes), overflow);
}

void peret(TextView name)
{
    writeTraceLine(returnLine(name), " **ERROR during internal write in PERET.");
}

void zkpger(int32_t unit)
{
    const std::string row = "  " + std::string(56, '%');
    const std::string notice[] = {
        " ",
        row,
        "  A fatal error has occurred while running this program.",
        " This is probably the result of an internal program error.",
        " Please tell the suppliers of this program about the error:",
        "  write to the VASK support team at the address given in",
        "  the documentation that came with the program.",
        " Please keep a copy of all relevant files EXACTLY as they",
        "  are now in case they are needed to reproduce the error.",
        "  (Ideally ZIP them into a single ZIP file now.)",
        row,
        " ",
    };
    for (const std::string& line : notice) zktowe("u", unit, "x", line);
}
