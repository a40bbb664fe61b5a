// Line input (zkinc2, zkcpmt) and integer input (zkini2), with the free-style
// number reader that the real reader shares. Reads the run flags of recovery (1),
// Stored-input (9), store-inputs (11) and log (19); on the end of an incomplete
// Stored-input file it switches the run to the terminal and to storing the answers on that
// file. Counts the lines of each input channel and remembers a Ctrl-Z through `zkstil`.
#include "text/lineinput.h"

#include <algorithm>
#include <string>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/inputchannels.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "text/linetools.h"

namespace {

constexpr int kReadLength = 512;
constexpr int kLongestAnswer = 500;        // non-comment characters of a typed answer
constexpr int kLongestDataLine = 500;      // usable characters of a line of numbers
constexpr int kNumberLineLength = kReadLength;  // the number readers' line buffer
constexpr int kMarkedLineColumns = 79;     // a refused line is shown whole up to this length
constexpr int kReadAttempts = 3;           // reads of one answer that may fail before the run stops

int32_t platformCode(TextView key, Status& errmes)
{
    int32_t value = 0;
    zkbnf1(key, value, errmes);
    return value;
}

// --- zkinc2: one line of the terminal or Stored-input file --------------------------------

enum class Read { Line, Again, Failed };

// A callee has failed: the trace names this reader.
Read tracedFailure()
{
    peret("ZKINC2");
    return Read::Failed;
}

// The Stored-input file has ended while answers are still wanted: the terminal answers
// from now on, and its answers are appended to that file.
void takeOverFromStoredInput(int32_t stiUnit, Status& errmes)
{
    zkssti('n', 0, errmes);
    if (failed("ZKINC2", errmes)) return;
    zkssif(true, stiUnit);
    char logState = 'n';
    int32_t logUnit = 0;
    zklog(logState, logUnit, errmes);
    if (failed("ZKINC2", errmes)) return;
    if (logState != 'n') {
        zkslog(true, logUnit, 'b', errmes);
        if (failed("ZKINC2", errmes)) return;
    }
    bool atEnd = false;
    endseq(stiUnit, "formatted", atEnd, errmes);
    if (errmes.failed() || !atEnd) return fault::fail("ZKINC2", "E-ENDSEQ failed", errmes, fault::plain);
    zkiefn(0, stiUnit, "Finished reading incomplete Stored-input file", errmes);
    if (failed("ZKINC2", errmes)) return;
    zkto2("\\n  Please respond to the previous prompt ", "and to all that follow.\\n%s",
          "  Your answers will be added to this Stored-input file.", " ", 0, 0, errmes);
    if (errmes.failed()) peret("ZKINC2");
}

// Reads one record from the terminal or the Stored-input file into `raw`; `failedReads`
// counts the reads of this answer that failed.
Read readAnswer(bool recovery, std::string& raw, int32_t& lineNumber, char& state, int& failedReads, Status& errmes)
{
    int32_t stiUnit = 0;
    zksti(state, stiUnit, errmes);
    if (errmes.failed()) return tracedFailure();
    char letter = ' ';
    int32_t unit1 = 0;
    int32_t unit2 = 0;
    zkstil("i", state, letter, unit1, unit2, lineNumber, errmes);
    if (errmes.failed()) return tracedFailure();

    const int iostat = state == 'n' ? unitio::readTerminal(raw) : unitio::readLine(stiUnit, raw);
    if (iostat == unitio::kOk) return Read::Line;
    if (iostat == unitio::kEndOfFile) {
        if (state == 'a') {
            takeOverFromStoredInput(stiUnit, errmes);
            return errmes.failed() ? Read::Failed : Read::Again;
        }
        if (state == 'n') {
            zkto1("\\n  **STOP since end of file reached during\\n%s", "    a read statement from default input unit *.",
                  0, errmes);
        } else {
            zkto2("\\n  ** END OF FILE reached during a read from", "\\n    the Stored-input file on unit number %i.", " ",
                  " ", stiUnit, 0, errmes);
        }
        fault::fail("ZKINC2", "E--END OF FILE DURING READ", errmes, fault::plain);
        return Read::Failed;
    }
    zkto("\\n Error reading your input.", errmes);
    if (errmes.failed()) return tracedFailure();
    if (!recovery) {
        fault::fail("ZKINC2", "E-Unexpected input in non-recovery mode", errmes, fault::plain);
        return Read::Failed;
    }
    // Asking again cures a slip, not a channel that fails every time: that would never end.
    if (++failedReads >= kReadAttempts) {
        fault::fail("ZKINC2", "E-Read error", errmes, fault::plain);
        return Read::Failed;
    }
    zkto("\\n Please input it again.", errmes);
    return errmes.failed() ? tracedFailure() : Read::Again;
}

// Refuses a control character of a typed line, after explaining where it stands.
void refuseControlCharacter(TextView source, TextView cleaned, char c, int32_t position, int32_t lineNumber,
                            bool remembered, Status& errmes)
{
    const char ctrlz = static_cast<char>(platformCode("ctrlz", errmes));
    if (remembered) {
        zktog("t", 0, "\\n \\%\\% Found a Control-Z character in the %t", "\\n   at character position %i in line %i.",
              "\\n   Please remove this character and try again.\\n", source, " ", " ", position, lineNumber, 0.0f,
              0.0f, errmes);
    } else if (c == ctrlz) {
        zktog("t", 0, "\\n \\%\\% Found a Control-Z character in the %t", "\\n   at character position %i in line %i \\n%t",
              "\\n   Please remove this character and try again.\\n", source, cleaned, " ", position, lineNumber, 0.0f,
              0.0f, errmes);
    } else {
        zktog("t", 0, "\\n \\%\\% Found a Control Character in the %t", "\\n   at character position %i in line %i\\n%t",
              "\\n   Please remove this character and try again.\\n", source, cleaned, " ", position, lineNumber, 0.0f,
              0.0f, errmes);
        zkto1("   [The offending character has ICHAR value %i.]\\n", " ", static_cast<unsigned char>(c), errmes);
    }
    if (remembered || c == ctrlz)
        zkto2("[Having such a character before the end of the file will", "  confuse some compilers and editors.]\\n",
              " ", " ", 0, 0, errmes);
    fault::fail("ZKINC2", "E-Control character in Stored-input file/terminal input", errmes, fault::plain);
}

// Blanks the control characters of a typed line. A Ctrl-Z is accepted only as the last
// non-blank character, and then nothing but blank lines may follow it on the channel.
void cleanTypedLine(FText<kReadLength>& buffer, int32_t& length, char state, int32_t lineNumber, Status& errmes)
{
    const TextView source = state == 'n' ? TextView("terminal data (or input file)") : TextView("Stored-input file");
    const char ctrlz = static_cast<char>(platformCode("ctrlz", errmes));
    const char tab = static_cast<char>(platformCode("tab", errmes));
    if (failed("ZKINC2", errmes)) return;

    char remembered = ' ';
    int32_t seenLine = 0;
    int32_t seenPosition = 0;
    int32_t count = 0;
    zkstil("?", state, remembered, seenLine, seenPosition, count, errmes);
    if (failed("ZKINC2", errmes)) return;
    if (remembered == ctrlz && !isBlank(buffer))
        return refuseControlCharacter(source, buffer.sub(1, length), ctrlz, seenPosition, seenLine, true, errmes);

    FText<kReadLength> cleaned;
    bool found = false;
    int32_t position = 0;
    zkrmcc(buffer, TextView(&tab, 1), "", cleaned, found, position, errmes);
    if (failed("ZKINC2", errmes)) return;
    if (found) {
        const char c = buffer[position - 1];
        if (c != ctrlz || position != length)
            return refuseControlCharacter(source, cleaned.sub(1, length), c, position, lineNumber, false, errmes);
        char remember = ctrlz;
        zkstil("s", state, remember, lineNumber, position, count, errmes);
        if (failed("ZKINC2", errmes)) return;
    }
    buffer = cleaned;
    tbsll(buffer, length, errmes);
}

// Echoes a typed line wherever messages go, and stores it when answers are being stored.
void echoTypedLine(TextView line, Status& errmes)
{
    zkto1("%t", line, 0, errmes);
    if (failed("ZKINC2", errmes)) return;
    bool storing = false;
    int32_t storeUnit = 0;
    zksif(storing, storeUnit, errmes);
    if (failed("ZKINC2", errmes)) return;
    if (storing) zktog("f", storeUnit, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    if (errmes.failed()) peret("ZKINC2");
}

// Reads one record of the text file on `unit`; false (after the note) when none came.
// `tooLong` when the line holds more than blanks and a comment beyond the columns read:
// cutting it would silently move values to the next line.
bool readFileLine(int32_t unit, bool recovery, FText<kReadLength>& buffer, bool& tooLong, Status& errmes)
{
    const int32_t readLength = std::min(platformCode("max read length", errmes), kReadLength);
    if (failed("ZKINC2", errmes)) return false;
    std::string raw;
    if (readDataLine(unit, readLength, raw, tooLong, errmes) == unitio::kOk && !errmes.failed()) {
        buffer = TextView(raw).sub(1, readLength);
        return true;
    }
    if (!errmes.failed()) zkto("\\n Error reading from file.", errmes);
    if (errmes.failed()) peret("ZKINC2");
    else if (!recovery) fault::fail("ZKINC2", "E-Unexpected input in non-recovery mode", errmes, fault::plain);
    return false;
}

}  // namespace

int readDataLine(int32_t unit, int32_t columns, std::string& line, bool& tooLong, Status& errmes)
{
    tooLong = false;
    const int iostat = unitio::readLine(unit, line);
    if (iostat != unitio::kOk || static_cast<int32_t>(line.size()) <= columns) return iostat;
    // Only the comment of the whole line tells whether the columns beyond matter.
    std::string whole = line;
    int32_t length = 0;
    tbsll(TextView(whole), length, errmes);
    if (!errmes.failed()) zkisex(TextRef(whole.data(), static_cast<int>(whole.size())), length, errmes);
    if (errmes.failed()) return iostat;
    tooLong = length > columns;
    return iostat;
}

void showDataPlace(int32_t unit)
{
    const bool atEnd = unitio::atEndOfFile(unit);
    Status errmes;  // an error path: the fault already reported stays the one that counts
    const std::string name = unitio::connectedName(unit);
    const int32_t line = static_cast<int32_t>(std::min<int64_t>(unitio::linesPassed(unit), INT32_MAX));
    const TextView where = atEnd ? TextView(" (Text data file '%t' ended after line %i.)")
                                 : TextView(" (Text data file '%t', line %i.)");
    zkto1(where, name, line, errmes);
}

void zkcpmt(Status& errmes)
{
    zkto("\\n ", errmes);
    if (errmes.failed()) peret("zkcpmt");
}

namespace {

// zkinc2 that leaves a file line too long to the caller, with `tooLong` set.
void nextLine(int32_t unit, TextRef line, bool& doneok, bool& tooLong, Status& errmes)
{
    doneok = false;
    tooLong = false;
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed("ZKINC2", errmes)) return;
    int failedReads = 0;
    for (;;) {
        FText<kReadLength> buffer;
        int32_t length = 0;
        if (unit == 0) {
            zkcpmt(errmes);
            if (failed("ZKINC2", errmes)) return;
            std::string raw;
            int32_t lineNumber = 0;
            char state = 'n';
            const Read read = readAnswer(recovery, raw, lineNumber, state, failedReads, errmes);
            if (read == Read::Failed) return;
            if (read == Read::Again) continue;
            buffer = TextView(raw);
            tbsll(buffer, length, errmes);
            cleanTypedLine(buffer, length, state, lineNumber, errmes);
            if (errmes.failed()) return;
            echoTypedLine(buffer.sub(1, length), errmes);
            if (errmes.failed()) return;
        } else {
            if (!readFileLine(unit, recovery, buffer, tooLong, errmes)) return;
            tbsll(buffer, length, errmes);
        }
        zkisex(buffer, length, errmes);
        if (failed("ZKINC2", errmes)) return;
        if (length == 0) continue;  // a comment from the first column
        if (unit == 0 && length > kLongestAnswer) {
            zkto("\\n \\%\\% Problem reading input from terminal (or STI file).", errmes);
            zkto2("\\n  Maximum number of characters accepted is %i but",
                  "\\n   input line has at least %i non-comment characters.\\n", " ", " ", kLongestAnswer, length, errmes);
            return fault::fail("ZKINC2", "E-Terminal input too long", errmes, fault::plain);
        }
        line.assign(buffer.view().sub(1, length));
        doneok = true;
        return;
    }
}

}  // namespace

void zkinc2(int32_t unit, TextRef line, bool& doneok, Status& errmes)
{
    bool tooLong = false;
    nextLine(unit, line, doneok, tooLong, errmes);
    if (!tooLong) return;
    doneok = false;
    zkto1(" \\%\\% Line is too long. Line length should not exceed %i.", " ", kLongestDataLine, errmes);
    zkto1(" Positions 1 to 70 in this line are \\n '%s'", line.view().sub(1, std::min(70, line.len())), 0, errmes);
    if (failed("ZKINC2", errmes)) return;
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed("ZKINC2", errmes)) return;
    if (!recovery) fault::fail("ZKINC2", "E-Unexpected input in non-recovery mode", errmes, fault::plain);
}

// --- The free style of the number readers -------------------------------------------------

namespace {

struct FreeStyleLine {
    FText<kNumberLineLength> text;
    int32_t markFirst = 0;  // the word shown when the whole line is not
    int32_t markLast = 0;
    int32_t mark = 0;       // the offending position in the line
    std::string message;
};

// Shows the refused line (or, for a long line of a file, the refused word) with "?"
// under the offending position, then the explanation.
void showRefusal(int32_t unit, const FreeStyleLine& line, Status& errmes)
{
    const int32_t length = trimmedLength(line.text);
    if (unit == 0 || (line.mark <= kMarkedLineColumns - 1 && length <= kMarkedLineColumns)) {
        std::string marker;
        for (int i = 1; i < line.mark; ++i) marker += line.text[i - 1] == '\t' ? '\t' : ' ';
        marker += '?';
        zktog("t", 0, "\\n%t", "\\x", "\\x", line.text.sub(1, length), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        zktog("t", 0, "%t", "\\x", "\\x", marker, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    } else {
        const TextView word = line.text.sub(line.markFirst, line.markLast);
        std::string marker(static_cast<std::size_t>(std::max(word.len() - 1, 0)), ' ');
        marker += '?';
        zktog("t", 0, "%t", "\\x", "\\x", word, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        zktog("t", 0, "%t", "\\x", "\\x", marker, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    }
    zktog("t", 0, "%t", "\\x", "\\x", line.message, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
}

void showLineTooLong(int32_t unit, const FreeStyleNumbers& numbers, const FreeStyleLine& line, Status& errmes)
{
    if (unit != 0)
        zkto1("\\n (Reading %t data from a text file.)", numbers.kind, 0, errmes);
    zkto1(" \\%\\% Line is too long. Line length should not exceed %i.", " ", kLongestDataLine, errmes);
    zkto1(" Positions 1 to 70 in this line are \\n '%s'", line.text.sub(1, 70), 0, errmes);
    zkto2(" Positions %i to %i in this line are \\n '%s'", "\\x", line.text.sub(460, kNumberLineLength), " ", 460,
          kNumberLineLength, errmes);
}

enum class LineOutcome { Taken, Refused, Failed };

// Takes the numbers of one line; `nread` counts them, repeat counts included.
LineOutcome takeNumbers(const FreeStyleNumbers& numbers, FreeStyleLine& line, int32_t count, int64_t& nread,
                        Status& errmes)
{
    const TextView text = line.text.sub(1, kLongestDataLine);
    bool afterNumber = false;
    int32_t start = 1;
    for (;;) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnw2(text, start, true, ",", found, first, last, errmes);
        if (errmes.failed()) return LineOutcome::Failed;
        if (!found) return LineOutcome::Taken;
        start = last + 1;
        const TextView word = text.sub(first, last);
        // One comma after a number separates; any other comma stands for a number.
        if (afterNumber && sameText(word, ",")) {
            afterNumber = false;
            continue;
        }
        int32_t repeat = 0;
        int32_t position = 0;
        if (!numbers.convert(word, repeat, line.message, position, errmes)) {
            if (errmes.failed()) return LineOutcome::Failed;
            line.markFirst = first;
            line.markLast = last;
            line.mark = first + std::max(position, 1) - 1;
            return LineOutcome::Refused;
        }
        const int64_t missing = std::max<int64_t>(count - nread, 0);
        numbers.store(nread, static_cast<int32_t>(std::min<int64_t>(repeat, missing)));
        nread += repeat;
        line.markFirst = first;
        line.markLast = last;
        line.mark = last;
        afterNumber = true;
    }
}

// A text file that ends before it holds all the numbers asked for: how many came.
void sayFileEnded(int32_t count, int64_t nread, TextView plural)
{
    Status own;
    zkto1(" \\%\\% %t", TextView("Expecting " + std::to_string(count) + " " + plural.str() + " but the file ends after " +
                                std::to_string(nread) + "."),
          0, own);
}

}  // namespace

void checkArrayRequest(int32_t size, int64_t extent, int32_t first, int32_t count, int32_t stride, Status& errmes)
{
    tstlei(1, first, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(0, count, "E 1 120", errmes);
    if (errmes.failed() || count == 0) return;
    // Every place written must lie in the array, whatever the stride.
    const int64_t lastPlace = static_cast<int64_t>(first) + static_cast<int64_t>(stride) * (count - 1);
    const int64_t lowest = std::min<int64_t>(first, lastPlace);
    const int64_t highest = std::max<int64_t>(first, lastPlace);
    const int64_t room = std::min<int64_t>(size, extent);
    const int32_t beyond = highest > room || lowest < 1 ? room + 1 : static_cast<int32_t>(highest);
    tstlei(beyond, static_cast<int32_t>(room), "E 1 130", errmes);
}

void readFreeStyle(int32_t unit, int32_t count, const FreeStyleNumbers& numbers, bool& done, Status& errmes)
{
    done = false;
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed(numbers.routine, errmes)) return;
    for (;;) {  // one round per request: recovery at the terminal asks for all numbers again
        int64_t nread = 0;
        FreeStyleLine line;
        LineOutcome outcome = LineOutcome::Taken;
        for (;;) {
            if (nread == count) {
                done = true;
                return;
            }
            if (nread > count) {
                line.message = "Expecting " + std::to_string(count) + " " + numbers.plural.str() +
                               " but found (at least) " + std::to_string(nread) + ".";
                showRefusal(unit, line, errmes);
                outcome = LineOutcome::Refused;
                break;
            }
            bool doneok = false;
            bool tooLong = false;
            nextLine(unit, line.text, doneok, tooLong, errmes);
            if (!doneok && unit != 0) sayFileEnded(count, nread, numbers.plural);
            if (failed(numbers.routine, errmes)) return;
            if (!doneok) return;  // a text file has ended
            if (tooLong || !isBlank(line.text.sub(kLongestDataLine + 1, kNumberLineLength))) {
                showLineTooLong(unit, numbers, line, errmes);
                outcome = LineOutcome::Refused;
                break;
            }
            outcome = takeNumbers(numbers, line, count, nread, errmes);
            if (outcome == LineOutcome::Failed) return peret(numbers.routine);
            if (outcome == LineOutcome::Refused) {
                showRefusal(unit, line, errmes);
                break;
            }
        }
        if (failed(numbers.routine, errmes)) return;
        if (!recovery) return fault::fail(numbers.routine, "E-Unexpected input in non-recovery mode", errmes, fault::plain);
        if (unit != 0) return;  // the caller gives up on the file
        if (count == 1) {
            zkto1("\\n Please input the %t again.", numbers.againOne, 0, errmes);
        } else {
            zktog("t", 0, "\\n Please input the %i %t again.", "\\x", "\\x", numbers.againMany, " ", " ", count, 0, 0.0f,
                  0.0f, errmes);
        }
        if (failed(numbers.routine, errmes)) return;
    }
}

// --- zkini2 --------------------------------------------------------------------------------

namespace {

// One word of integers: "v" or "k*v" with k an unsigned repeat count.
bool convertIntegerWord(TextView word, int32_t& repeat, int32_t& value, std::string& message, int32_t& position,
                        Status& errmes)
{
    static const std::string kNotCount = "Expecting a (positive) integer.";
    static const std::string kNotInteger = "Expecting an integer.";
    const std::size_t star = word.sv().find('*');
    TextView number = word;
    repeat = 1;
    if (star != std::string_view::npos) {
        const int32_t at = static_cast<int32_t>(star) + 1;
        if (at == 1) {
            message = kNotCount;
            position = 1;
            return false;
        }
        if (at == word.len()) {
            message = kNotInteger;
            position = at;
            return false;
        }
        bool isCount = false;
        zkctip(word.sub(1, at - 1), isCount, repeat, errmes);
        if (errmes.failed()) return false;
        if (!isCount) {
            message = kNotCount;
            position = 1;
            return false;
        }
        number = word.from(at + 1);
        position = at + 1;
    } else {
        position = 1;
    }
    bool ok = false;
    zkctai(number, ok, value, errmes);
    if (errmes.failed() || ok) return ok;
    message = kNotInteger;
    return false;
}

// The platform's list read: `count` values separated by blanks, TABs or commas over as many
// lines as they need, each "v" or "k*v".
void readIntegerList(int32_t unit, int32_t count, const std::function<void(int64_t, int32_t, int32_t)>& store,
                     bool& done, Status& errmes)
{
    int64_t nread = 0;
    while (nread < count) {
        std::string raw;
        const int iostat = unitio::readLine(unit, raw);
        if (iostat != unitio::kOk) {
            const TextView what = iostat == unitio::kEndOfFile ? TextView("\\n  End of file reached unexpectedly while reading %s")
                                                                : TextView("\\n  There was an error reading %s");
            zkto1(what, "data from a text file.", 0, errmes);
            return;
        }
        for (char& c : raw) {
            if (c == ',' || c == '\t') c = ' ';
        }
        const TextView text(raw);
        bool found = true;
        int32_t start = 1;
        while (nread < count) {
            int32_t first = 0;
            int32_t last = 0;
            zkgnw2(text, start, false, " ", found, first, last, errmes);
            if (errmes.failed()) return;
            if (!found) break;
            start = last + 1;
            int32_t repeat = 0;
            int32_t value = 0;
            std::string message;
            int32_t position = 0;
            if (!convertIntegerWord(text.sub(first, last), repeat, value, message, position, errmes)) {
                if (!errmes.failed()) zkto1("\\n  There was an error reading %s", "data from a text file.", 0, errmes);
                return;
            }
            const int32_t copies = static_cast<int32_t>(std::min<int64_t>(repeat, count - nread));
            store(nread, copies, value);
            nread += copies;
        }
    }
    done = true;
}

}  // namespace

void zkini2(int32_t unit, TextView style, int32_t size, ArrayView<int32_t, 1> values, int32_t first, int32_t count,
            int32_t stride, bool& done, Status& errmes)
{
    const bool freeStyle = sameText(style, "zk") && style.len() == 2;
    if (!freeStyle && !(sameText(style, "ft") && style.len() == 2)) {
        return fault::fail("ZKINI2", "E-Unexpected STYLE", errmes, fault::internal);
    }
    if (unit == 0 && !freeStyle) {
        return fault::fail("ZKINI2", "E-Bad terminal STYLE", errmes, fault::internal);
    }
    checkArrayRequest(size, values.extent(1), first, count, stride, errmes);
    if (failed("ZKINI2", errmes)) return;

    auto put = [&](int64_t from, int32_t copies, int32_t value) {
        for (int32_t j = 0; j < copies; ++j) values(first + static_cast<int64_t>(stride) * (from + j)) = value;
    };
    if (!freeStyle) {
        readIntegerList(unit, count, put, done, errmes);
        if (errmes.failed()) peret("ZKINI2");
        return;
    }
    int32_t pending = 0;
    FreeStyleNumbers numbers{"ZKINI2", "integer", "integers", "integer", "integers",
                             [&](TextView word, int32_t& repeat, std::string& message, int32_t& position, Status& e) {
                                 return convertIntegerWord(word, repeat, pending, message, position, e);
                             },
                             [&](int64_t from, int32_t copies) { put(from, copies, pending); }};
    readFreeStyle(unit, count, numbers, done, errmes);
}
