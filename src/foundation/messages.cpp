// The message engine `zktog` with its wrappers `zkto`, `zkto1`, `zkto2`, and the checked
// line writer `zktow` beneath it. A template of up to
// three pieces is scanned once per stage (terminal, unit), its escapes (\n \b \f \t \x \\ \%)
// and substitutions (%i %s %t %r) turned into chunks that the line rule places on lines
// no wider than the stage allows.
// Reads the log state and log unit (run flag 19, run integer 3) and the unit table's widths.
#include "foundation/messages.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/slots.h"
#include "foundation/constants.h"
#include "foundation/fault.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "foundation/units.h"

namespace {

constexpr int kTerminalWidth = 80;
constexpr int kBufferLength = 1000;  // the engine's working line

char letterOf(TextView t) { return t.len() > 0 ? t[0] : ' '; }

bool toTerminal(char dest, int32_t unit) { return dest == 't' || dest == 'b' || (dest == 'u' && unit == 0); }
bool toUnit(char dest, int32_t unit) { return dest == 'f' || dest == 'b' || (dest == 'u' && unit != 0); }

std::string rightAligned(int32_t value, int width)
{
    char field[32];
    std::snprintf(field, sizeof field, "%*d", width, value);
    return field;
}

// --- zktow -------------------------------------------------------------------------

// The log or a unit must be wider than one column and the text must fit in it.
bool widthAllows(int32_t unit, char mode, int textLength, Status& errmes)
{
    int32_t width = 0;
    zkwide(unit, width, errmes);
    if (failed("ZKTOW", errmes)) return false;
    if (width <= 1) {
        return fault::refused("ZKTOW", "E - Output line length too short", errmes, fault::internal);
    }
    if (textLength > (mode == 'x' ? width - 1 : width)) {
        return fault::refused("ZKTOW", "E - Character string too long", errmes, fault::internal);
    }
    return true;
}

void reportTerminalWriteError(int iostat, Status& errmes)
{
    zktowe("t", 0, "x", "  **ERROR during write to unit *");
    zktowe("t", 0, "x", "     (IOSTAT value is " + rightAligned(iostat, 12) + ".)");
    zktios(iostat);
    fault::fail("ZKTOW", "E-WRITE ERROR in ZKTOW", errmes, fault::plain);
}

void reportUnitWriteError(int32_t unit, int iostat, Status& errmes)
{
    zktowe("f", unitio::kConsoleError, "a", "  ** ERROR during write to unit number " + rightAligned(unit, 12));
    zktowe("t", 0, "x", " ");
    zktowe("t", 0, "x", " ?? Is the disk full?");
    zktowe("f", unitio::kConsoleError, "a", "     (IOSTAT value is " + rightAligned(iostat, 12) + ".)");
    zktun(unit);
    zktios(iostat);
    fault::fail("ZKTOW", "E-WRITE ERROR in ZKTOW", errmes, fault::plain);
}

// --- The real field 1PG15.8E2 --------------------------------------------------------

FText<15> rightJustified(const std::string& text)
{
    FText<15> field;
    const int n = static_cast<int>(text.size());
    std::memcpy(field.data() + (15 - n), text.data(), static_cast<std::size_t>(n));
    return field;
}

// Fixed form for magnitudes that round (to 8 significant digits) into 0.1 .. below 10^8:
// F11.(8-k) with k digits before the point, then four blanks.
std::string fixedForm(bool negative, const char* digits, int exponent)
{
    const int before = exponent + 1;
    std::string s = negative ? "-" : "";
    if (before == 0) s += "0";
    s.append(digits, static_cast<std::size_t>(before));
    s += ".";
    s.append(digits + before, static_cast<std::size_t>(8 - before));
    return std::string(static_cast<std::size_t>(11 - static_cast<int>(s.size())), ' ') + s + "    ";
}

}  // namespace

FText<15> editG15(float value)
{
    const double v = value;
    const bool negative = std::signbit(v);
    if (std::isnan(v)) return rightJustified("NaN");
    if (std::isinf(v)) return rightJustified(negative ? "-Infinity" : "Infinity");
    if (v == 0.0) return rightJustified((negative ? "-0.0000000" : "0.0000000") + std::string(4, ' '));

    // Eight significant digits decide between the fixed and the exponent form.
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.7e", std::fabs(v));  // d.ddddddde+xx
    const int exponent = std::atoi(rounded + 10);
    if (exponent >= -1 && exponent <= 7) {
        const char digits[8] = {rounded[0], rounded[2], rounded[3], rounded[4],
                                rounded[5], rounded[6], rounded[7], rounded[8]};
        return rightJustified(fixedForm(negative, digits, exponent));
    }
    // Scale factor 1: one digit before the point and eight after, exponent of two digits.
    char mantissa[32];
    std::snprintf(mantissa, sizeof mantissa, "%.8e", std::fabs(v));  // d.dddddddde+xx
    const int e = std::atoi(mantissa + 11);
    char text[32];
    std::snprintf(text, sizeof text, "%s%.10sE%c%02d", negative ? "-" : "", mantissa, e < 0 ? '-' : '+', std::abs(e));
    return rightJustified(text);
}

// --- The engine ----------------------------------------------------------------------

namespace {

// The substitution values of one message and how many of each kind were used.
struct Substitutions {
    TextView s[3];
    int32_t i[2];
    float r[2];
    int textsUsed = 0;
    int integersUsed = 0;
    int realsUsed = 0;
    void restart() { textsUsed = integersUsed = realsUsed = 0; }
};

enum class Event { None, Chunk, NewLine, FormFeed };

// One stage of a message: the lines for the terminal (and log) or for the unit.
class Stage {
public:
    Stage(char dest, int32_t unit, char mode, int usable) : unit_(unit), usable_(usable)
    {
        dest_[0] = dest;
        mode_[0] = mode;
    }

    // Each operation returns false after a failed write (errmes set, trace written).
    bool place(std::string_view chunk, Status& errmes);
    bool newLine(Status& errmes);
    bool formFeed(char formFeedChar, Status& errmes);
    void preferBreak() { breakAt_ = length_; }
    bool finish(bool escapesUsed, Status& errmes);
    // The partial line written on a failure, or an empty line right after a \n.
    void flushPartial() const;

private:
    bool writeLine(std::string_view text, char mode, Status& errmes);
    bool writeAndMark(std::string_view text, Status& errmes);  // takes the line's comment state
    bool emitLine(Status& errmes);          // the current line as it is, then an empty one
    bool writeCurrentLine(Status& errmes);  // the current line, if not empty
    void setLine(std::string_view prefix, std::string_view text);
    void append(std::string_view text);
    bool fits(int p) const { return length_ + p <= usable_; }
    bool cutLongChunk(std::string_view chunk, Status& errmes);
    static bool isCommentLine(std::string_view line)
    {
        return (!line.empty() && line[0] == '!') || (line.size() >= 2 && line[0] == ' ' && line[1] == '!');
    }

    char dest_[1] = {' '};
    int32_t unit_;
    char mode_[1] = {' '};
    int usable_;
    char line_[kBufferLength + 2];
    int length_ = 0;
    int breakAt_ = 0;  // preferred break after this many characters; 0 none
    bool comment_ = false;
    Event last_ = Event::None;
};

bool Stage::writeLine(std::string_view text, char mode, Status& errmes)
{
    const char modeText[1] = {mode};
    zktow(TextView(dest_, 1), unit_, TextView(modeText, 1), text.empty() ? TextView(" ") : TextView(text), errmes);
    return !errmes.failed();
}

bool Stage::writeAndMark(std::string_view text, Status& errmes)
{
    if (!writeLine(text, mode_[0], errmes)) return false;
    comment_ = isCommentLine(text);
    return true;
}

bool Stage::emitLine(Status& errmes)
{
    if (!writeAndMark(std::string_view(line_, static_cast<std::size_t>(length_)), errmes)) return false;
    length_ = 0;
    breakAt_ = 0;
    return true;
}

bool Stage::writeCurrentLine(Status& errmes)
{
    if (length_ == 0) return true;
    if (length_ > usable_) {
        // A continuation mark put in front has pushed the line past the width: it is cut
        // as a long chunk (its first piece begins with the mark, the others with "!").
        const std::string text(line_, static_cast<std::size_t>(length_));
        length_ = 0;
        comment_ = false;
        if (!cutLongChunk(text, errmes)) return false;
    }
    return emitLine(errmes);
}

void Stage::setLine(std::string_view prefix, std::string_view text)
{
    length_ = 0;
    breakAt_ = 0;
    append(prefix);
    append(text);
}

void Stage::append(std::string_view text)
{
    // The line rule keeps a line within the usable width (at most 999), plus a two-character
    // continuation mark; the cut guards the buffer all the same.
    const int n = std::min(static_cast<int>(text.size()), kBufferLength + 2 - length_);
    std::memcpy(line_ + length_, text.data(), static_cast<std::size_t>(n));
    length_ += n;
}

bool Stage::place(std::string_view chunk, Status& errmes)
{
    last_ = Event::Chunk;
    const int p = static_cast<int>(chunk.size());
    if (fits(p)) {
        append(chunk);
        return true;
    }
    if (breakAt_ >= 1) {
        // Everything after the preferred break moves to the next line.
        char rest[kBufferLength + 2];
        const int restLength = length_ - breakAt_;
        std::memcpy(rest, line_ + breakAt_, static_cast<std::size_t>(restLength));
        if (!writeAndMark(std::string_view(line_, static_cast<std::size_t>(breakAt_)), errmes)) return false;
        const std::string_view restText(rest, static_cast<std::size_t>(restLength));
        setLine(comment_ && restLength > 0 ? " !" : "", restText);
        if (fits(p)) {
            append(chunk);
            return true;
        }
    }
    if (length_ > 0) {
        if (!writeCurrentLine(errmes)) return false;
    } else {
        comment_ = false;
    }
    if (comment_ && p + 1 <= usable_) {
        setLine("!", chunk);
        return true;
    }
    if (!comment_ && p <= usable_) {
        setLine("", chunk);
        return true;
    }
    return cutLongChunk(chunk, errmes);
}

// A chunk longer than a line is cut into lines, at the last blank in the second half of
// a line when there is one; on a comment line each piece begins with "!".
bool Stage::cutLongChunk(std::string_view chunk, Status& errmes)
{
    const int p = static_cast<int>(chunk.size());
    int s = 0;  // first character of the remainder (0-based)
    auto remainderFits = [&] { return comment_ ? (p - s) + 1 <= usable_ : (p - s) <= usable_; };
    while (!remainderFits()) {
        // The piece covers positions s .. end; the inserted "!" keeps its length, so with a
        // comment mark the piece holds one character of the chunk less, and at least one.
        int end = s + usable_ - 1;
        const int lowest = std::max(s + usable_ / 2 - 1, comment_ ? s + 1 : s);
        for (int q = s + usable_ - 1; q >= lowest; --q) {
            if (chunk[static_cast<std::size_t>(q)] == ' ') {
                end = q;
                break;
            }
        }
        end = std::max(end, comment_ ? s + 1 : s);
        char piece[kBufferLength + 2];
        int pieceLength = 0;
        if (comment_) {
            piece[pieceLength++] = '!';
            const int taken = std::min(end - s, kBufferLength);
            std::memcpy(piece + pieceLength, chunk.data() + s, static_cast<std::size_t>(taken));
            pieceLength += taken;
            s = end;
        } else {
            const int taken = std::min(end - s + 1, kBufferLength + 1);
            std::memcpy(piece, chunk.data() + s, static_cast<std::size_t>(taken));
            pieceLength = taken;
            s = end + 1;
        }
        if (!writeAndMark(std::string_view(piece, static_cast<std::size_t>(pieceLength)), errmes)) return false;
    }
    setLine(comment_ ? "!" : "", chunk.substr(static_cast<std::size_t>(s)));
    return true;
}

bool Stage::newLine(Status& errmes)
{
    last_ = Event::NewLine;
    return emitLine(errmes);
}

bool Stage::formFeed(char formFeedChar, Status& errmes)
{
    last_ = Event::FormFeed;
    if (!writeCurrentLine(errmes)) return false;
    const char ff[1] = {formFeedChar};
    if (!writeLine(std::string_view(ff, 1), 'a', errmes)) return false;
    comment_ = false;
    length_ = 0;
    breakAt_ = 0;
    return true;
}

bool Stage::finish(bool escapesUsed, Status& errmes)
{
    if (length_ > 0) {
        if (comment_ && !isCommentLine(std::string_view(line_, static_cast<std::size_t>(length_)))) {
            const std::string text(line_, static_cast<std::size_t>(length_));
            setLine(" !", text);
        }
        return writeCurrentLine(errmes);
    }
    if (last_ == Event::NewLine || !escapesUsed) return writeLine("", mode_[0], errmes);
    return true;
}

void Stage::flushPartial() const
{
    if (length_ > 0) {
        zktowe(TextView(dest_, 1), unit_, TextView(mode_, 1), TextView(line_, length_));
    } else if (last_ == Event::NewLine) {
        zktowe(TextView(dest_, 1), unit_, TextView(mode_, 1), " ");
    }
}

// Result of scanning one piece: go on, a template or argument fault, or a callee's fault.
enum class Scan { Ok, Fault, CalleeFault };

struct Scanner {
    Scanner(Stage& s, Substitutions& v) : stage(s), values(v) {}
    Stage& stage;
    Substitutions& values;
    bool escapesUsed = false;
    TextView fault;

    Scan faultWith(TextView text)
    {
        fault = text;
        return Scan::Fault;
    }
    Scan placeChunk(std::string_view chunk, Status& errmes)
    {
        return stage.place(chunk, errmes) ? Scan::Ok : Scan::CalleeFault;
    }
    Scan controlCharacter(TextView key, Status& errmes, char& c)
    {
        int32_t code = 0;
        zkbnf1(key, code, errmes);
        if (errmes.failed()) return Scan::CalleeFault;
        c = static_cast<char>(code);
        return Scan::Ok;
    }
    Scan escape(char c, Status& errmes);
    Scan substitution(char c, Status& errmes);
    Scan piece(TextView t, Status& errmes);
};

Scan Scanner::escape(char c, Status& errmes)
{
    if (c == 'x') return Scan::Ok;
    if (c == 'b') {
        stage.preferBreak();
        return Scan::Ok;
    }
    escapesUsed = true;
    if (c == 'n') return stage.newLine(errmes) ? Scan::Ok : Scan::CalleeFault;
    if (c == 'f' || c == 't') {
        char code = ' ';
        const Scan got = controlCharacter(c == 'f' ? TextView("ff") : TextView("tab"), errmes, code);
        if (got != Scan::Ok) return got;
        if (c == 'f') return stage.formFeed(code, errmes) ? Scan::Ok : Scan::CalleeFault;
        return placeChunk(std::string_view(&code, 1), errmes);
    }
    if (c == '\\') return placeChunk("\\", errmes);
    if (c == '%') return placeChunk("%", errmes);
    return faultWith("E Error in escape character");
}

Scan Scanner::substitution(char c, Status& errmes)
{
    if (c == 'i') {
        if (values.integersUsed == 2) return faultWith("E - Too many integer strings");
        FText<20> digits;
        int32_t length = 0;
        zkaitc(values.i[values.integersUsed++], digits, length, errmes);
        if (errmes.failed()) return Scan::CalleeFault;
        return placeChunk(digits.view().sub(1, length).sv(), errmes);
    }
    if (c == 's' || c == 't') {
        if (values.textsUsed == 3) return faultWith("E -Too many character strings");
        const TextView text = values.s[values.textsUsed++];
        return placeChunk(c == 's' ? text.sv() : text.trimmed().sv(), errmes);
    }
    if (c == 'r') {
        if (values.realsUsed == 2) return faultWith("E - Too many real strings");
        const FText<15> field = editG15(values.r[values.realsUsed++]);
        if (isBlank(field)) return faultWith("E - Real string all blank");
        const std::string_view text = field.trimmed().sv();
        return placeChunk(text.substr(text.find_first_not_of(' ')), errmes);
    }
    return faultWith("E - Error in percent character");
}

Scan Scanner::piece(TextView t, Status& errmes)
{
    if (t.len() == 0) return faultWith("E - Error in format message");
    const std::string_view text = t.sv();
    std::size_t k = 0;
    while (k < text.size()) {
        const char c = text[k];
        if (c != '\\' && c != '%') {
            const std::size_t next = text.find_first_of("\\%", k);
            const std::size_t end = next == std::string_view::npos ? text.size() : next;
            if (placeChunk(text.substr(k, end - k), errmes) != Scan::Ok) return Scan::CalleeFault;
            k = end;
            continue;
        }
        if (k + 1 == text.size()) {
            return faultWith(c == '\\' ? TextView("E Missing escape character") : TextView("E Missing percent character"));
        }
        const Scan result = c == '\\' ? escape(text[k + 1], errmes) : substitution(text[k + 1], errmes);
        if (result != Scan::Ok) return result;
        k += 2;
    }
    return Scan::Ok;
}

// A call of the engine with a fatal status already set ends the run (the slot zkstop, which
// never returns).
void refuseEntry(const Status& errmes)
{
    zktowe("t", 0, "x", " ");
    zktowe("t", 0, "x", "(Stopping because ZKTOG called in a fatal error situation.)");
    zktowe("t", 0, "x", errmes);
    Status stop = "E-Fatal error at start of ZKTOG";
    foundationSlots().zkstop(stop);
}

// Processes the whole template for one stage; false after a fault (trace written).
bool runStage(Stage& stage, const TextView (&pieces)[3], Substitutions& values, Status& errmes)
{
    values.restart();
    Scanner scanner(stage, values);
    for (const TextView& t : pieces) {
        const Scan result = scanner.piece(t, errmes);
        if (result == Scan::Ok) continue;
        stage.flushPartial();
        if (result == Scan::Fault) {
            fault::fail("ZKTOG", scanner.fault, errmes, fault::internal);
        } else {
            peret("ZKTOG");
        }
        return false;
    }
    if (!stage.finish(scanner.escapesUsed, errmes)) {
        stage.flushPartial();
        peret("ZKTOG");
        return false;
    }
    return true;
}

}  // namespace

void zktog(TextView dest, int32_t unit, TextView t1, TextView t2, TextView t3, TextView s1, TextView s2,
           TextView s3, int32_t i1, int32_t i2, float r1, float r2, Status& errmes)
{
    if (errmes.failed()) return refuseEntry(errmes);
    const char d = letterOf(dest);
    int32_t unitWidth = 0;
    if (toUnit(d, unit)) {
        zkwide(unit, unitWidth, errmes);
        if (failed("ZKTOG", errmes)) return;
        if (unitWidth < 1) return fault::fail("ZKTOG", "E Output width not positive integer", errmes, fault::internal);
    }
    const TextView pieces[3] = {t1, t2, t3};
    Substitutions values{{s1, s2, s3}, {i1, i2}, {r1, r2}};
    const int stages = d == 'b' ? 2 : 1;
    for (int k = 1; k <= stages; ++k) {
        // 'b' writes the terminal stage first, then the unit stage; a dest that is not
        // known is laid out for the terminal and refused by the line writer.
        const bool unitStage = d == 'b' ? k == 2 : toUnit(d, unit);
        const char stageDest = d == 'b' ? (unitStage ? 'f' : 't') : d;
        Stage stage(stageDest, unit, unitStage ? 'a' : 'x', unitStage ? unitWidth : kTerminalWidth - 1);
        if (!runStage(stage, pieces, values, errmes)) return;
    }
}

void zkto(TextView t, Status& errmes)
{
    zktog("t", 0, t, "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    if (errmes.failed()) peret("ZKTO");
}

void zkto1(TextView t, TextView s1, int32_t i1, Status& errmes)
{
    zktog("t", 0, t, "\\x", "\\x", s1, " ", " ", i1, 0, 0.0f, 0.0f, errmes);
    if (errmes.failed()) peret("ZKTO1");
}

void zkto2(TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1, int32_t i2, Status& errmes)
{
    zktog("t", 0, t1, t2, "\\x", s1, s2, " ", i1, i2, 0.0f, 0.0f, errmes);
    if (errmes.failed()) peret("ZKTO2");
}

void zktow(TextView dest, int32_t unit, TextView mode, TextView text, Status& errmes)
{
    const char d = letterOf(dest);
    const char m = letterOf(mode);
    if (d != 't' && d != 'f' && d != 'b' && d != 'u') return fault::fail("ZKTOW", "E-Unexpected ACT", errmes, fault::internal);
    if (m != 'a' && m != 'x') return fault::fail("ZKTOW", "E-Unexpected SPACE", errmes, fault::internal);
    const int textLength = trimmedLength(text);

    // The unit's connection is checked before any width.
    if (toUnit(d, unit)) {
        bool connected = false;
        zkflatun(unit, true, "internal", connected, errmes);
        if (failed("ZKTOW", errmes)) return;
        if (!connected) return;  // the run is stopping: the missing file has been noted
    }
    char logState = 'n';
    int32_t logUnit = 0;
    if (toTerminal(d, unit)) {
        zklog(logState, logUnit, errmes);
        if (failed("ZKTOW", errmes)) return;
        if ((logState == 'l' || logState == 'b') && !widthAllows(logUnit, m, textLength, errmes)) return;
    }
    if (toUnit(d, unit) && !widthAllows(unit, m, textLength, errmes)) return;

    const std::string line = outputLine(m, text);
    if (toTerminal(d, unit)) {
        const int iostat = writeTerminalAndLog(logState, logUnit, line);
        if (iostat != unitio::kOk) return reportTerminalWriteError(iostat, errmes);
    }
    if (toUnit(d, unit)) {
        const int iostat = unitio::writeLine(unit, line);
        if (iostat != unitio::kOk) return reportUnitWriteError(unit, iostat, errmes);
    }
}

void flushTerminalLines(Status& errmes)
{
    const int iostat = unitio::flushTerminal();
    if (iostat != unitio::kOk && !errmes.failed()) reportTerminalWriteError(iostat, errmes);
}

void zkwide(int32_t unit, int32_t& width, Status& errmes)
{
    width = unit;
    zkunit("width", width, errmes);
    if (errmes.failed()) peret("ZKWIDE");
}
