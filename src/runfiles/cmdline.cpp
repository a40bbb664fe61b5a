// The command line (zkpcml, zkcml): fetches the platform's arguments as one text and sorts
// its words into the keys "-cmf", "-sti", "-log", "-lon", "-los", "-in=", "-out=" and the
// further words. Writes the shared record `zkcmdl`; sets the silent flag (run flag 8) and,
// with "-los", turns the log state (run flag 19) from 'b' to 'l'.
#include "runfiles/cmdline.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "fileio/pathwalk.h"
#include "foundation/runflags.h"
#include "core/slots.h"
#include "foundation/textlen.h"

void ZkcmdlRecord::clearWords()
{
    commandLine.blank();
    stiGiven = cmfGiven = logGiven = lonGiven = silent = false;
    stiName.blank();
    cmfName.blank();
    logName.blank();
    inCount = outCount = extraCount = 0;
    for (FText<512>& word : extraWords) word.blank();
}

namespace {

constexpr int kLongestName = 512;

// Writes a message of up to two template pieces and two texts, then sets `status`.
void refuse(TextView t1, TextView t2, TextView s1, TextView s2, TextView status, Status& errmes)
{
    zktog("t", 0, t1, t2, "\\x", s1, s2, " ", 0, 0, 0.0f, 0.0f, errmes);
    if (failed("ZKPCML", errmes)) return;
    fault::fail("ZKPCML", status, errmes, fault::plain);
}

// The words of the command line, taken one at a time.
class WordReader {
public:
    explicit WordReader(TextView line) : line_(line) {}

    // The next word, `found` false at the end of the line.
    void next(bool& found, std::string& word, Status& errmes)
    {
        int32_t first = 0;
        int32_t last = 0;
        foundationSlots().zkgnw3(line_, position_, false, " ", true, found, first, last, errmes);
        if (failed("ZKPCML", errmes)) return;
        if (!found) {
            // An opening quote with no closing one (reported by the word reader) would leave
            // the rest of the line unread.
            if (!isBlank(line_.from(position_))) {
                fault::fail("ZKPCML", "E-Did not find matching \" on the command line", errmes, fault::plain);
            }
            return;
        }
        word = line_.sub(first, last).str();
        position_ = last + 1;
    }

    // Extends a word "-key=\"..." whose quote is not closed within it to the next quote.
    bool extendQuoted(std::string& word)
    {
        const std::size_t open = word.find("=\"");
        if (word.empty() || word[0] != '-' || open == std::string::npos) return true;
        if (word.find('"', open + 2) != std::string::npos) return true;
        const std::string_view rest = line_.from(position_).sv();
        const std::size_t close = rest.find('"');
        if (close == std::string_view::npos) return false;
        word += rest.substr(0, close + 1);
        position_ += static_cast<int32_t>(close) + 1;
        return true;
    }

private:
    TextView line_;
    int32_t position_ = 1;
};

std::string lowerCase(const std::string& word)
{
    std::string lower = word;
    Status own;
    tbtrcs(TextRef(lower.data(), static_cast<int>(lower.size())), "lower", own);
    return lower;
}

// `word` without enclosing double quotes, into `name`; false when it is longer than a name.
bool unquotedName(const std::string& word, FText<kLongestName>& name, Status& errmes)
{
    FText<1024> text(TextView(word).sub(1, 1024));
    zkomq(text, errmes);
    if (failed("ZKPCML", errmes)) return false;
    if (trimmedLength(text) > kLongestName) {
        refuse("\\n \\%\\% Found %t on the Command line", "\\n    but a name or word may hold at most 512 characters.",
               TextView(word).sub(1, 60), " ", "E-Word too long on the command line", errmes);
        return false;
    }
    name = text.sub(1, kLongestName);
    return true;
}

bool sameFileIdentity(const std::string& a, const std::string& b)
{
    return pathwalk::sameFile(a, b);
}

// Whether the log file named on the command line is also one of the run's inputs there:
// the same name, or another name of the same file. Names that differ in letter case only
// are two files here.
bool logIsAnInput(TextView input)
{
    if (isBlank(input)) return false;
    return sameText(zkcmdl.logName.trimmed(), input.trimmed()) ||
           sameFileIdentity(zkcmdl.logName.trimmedStr(), input.trimmedStr());
}

// "-in=" or "-out=": counted, and refused beyond the number allowed (none in this program).
void takeInOutWord(const std::string& word, bool in, Status& errmes)
{
    int32_t& count = in ? zkcmdl.inCount : zkcmdl.outCount;
    const int32_t limit = in ? zkcmdl.inLimit : zkcmdl.outLimit;
    if (++count <= limit) return;
    const TextView status = limit > 0
                                ? (in ? TextView("E-Too many -in=<filename> on the Command line")
                                      : TextView("E-Too many -out=<filename> on the Command line"))
                                : (in ? TextView("E-No -in=<filename> allowed on the Command line here")
                                      : TextView("E-No -out=<filename> allowed on the Command line here"));
    refuse(" \\%\\% Found %t on the Command line", "\\x", word, " ", status, errmes);
}

void takeExtraWord(const std::string& word, Status& errmes)
{
    FText<kLongestName> text;
    if (!unquotedName(lowerCase(word), text, errmes)) return;
    if (++zkcmdl.extraCount <= zkcmdl.extraLimit) {
        zkcmdl.extraWords[static_cast<std::size_t>(zkcmdl.extraCount - 1)] = text;
        return;
    }
    if (zkcmdl.extraLimit > 0)
        refuse(" \\%\\% Found %t on the Command line", "\\x", word, " ", "E-Too many extra words on the Command line",
               errmes);
    else
        refuse(" \\%\\% Found unexpected word %t on the Command line.", "\\x", word, " ",
               "E-No extra words allowed on the Command line", errmes);
}

bool repeated(bool given, TextView key, Status& errmes)
{
    if (given) refuse("\\n \\%\\% \"-%t\" appears twice on the command line.", "\\x", key, " ",
                      "E-Repeated key on command line", errmes);
    return given;
}

// "-lon" and "-los" are one key: either given twice, or both given, is a repeat.
void sayOneLogKey()
{
    Status own;
    zkto(" \\%\\% \"-lon\" and \"-los\" each name the one log file: give one of them, once.", own);
}

// "%sti..." or "#sti..." (and the same with "cmf") in the log name: the log takes the name
// of the Stored-input or Command file with its ending changed.
void deriveLogName(Status& errmes)
{
    const std::string name = zkcmdl.logName.trimmedStr();
    const std::string head = lowerCase(name.substr(0, 4));
    if (head.size() < 4 || (head[0] != '%' && head[0] != '#')) return;
    const std::string_view which = std::string_view(head).substr(1);
    if (which != "sti" && which != "cmf") return;
    const bool sti = which == "sti";
    if (!(sti ? zkcmdl.stiGiven : zkcmdl.cmfGiven))
        return refuse("\\n \\%\\% \"-log %t\" can only appear after \"-%t\" part of ", "the command line.", name,
                      which, sti ? TextView("E-Need \"-sti\" first") : TextView("E-Need \"-cmf\" first"), errmes);
    const std::string ending = head[0] == '%' ? std::string(".log") : name.substr(4);
    const FText<kLongestName>& from = sti ? zkcmdl.stiName : zkcmdl.cmfName;
    FText<kLongestName> derived;
    zkcfe(from.trimmed(), ending, derived, errmes);
    if (failed("ZKPCML", errmes)) return;
    zkcmdl.logName = derived;
}

// "-sti", "-cmf", "-log", "-lon" (and "-los"): the key's checks, then its file name.
void takeFileKey(const std::string& key, const std::string& name, TextView kind, Status& errmes)
{
    const bool log = key == "log";
    const bool lon = key == "lon" || key == "los";
    if (key == "sti" || key == "cmf") {
        const bool sti = key == "sti";
        if (repeated(sti ? zkcmdl.stiGiven : zkcmdl.cmfGiven, key, errmes)) return;
        if (sti ? zkcmdl.cmfGiven : zkcmdl.stiGiven)
            return refuse("\\n \\%\\% Both \"-sti\" and \"-cmf\" appear on the command line.", "\\x", " ", " ",
                          "E-sti and cmf both on command line", errmes);
        if (!sti && !sameText(kind, "YQPROG") && !sameText(kind, "MOLTIX") && !sameText(kind, "PRASKET"))
            return refuse("\\n \\%\\% \"-cmf\" cannot appear on the command line %s.", "\\x", "with this program",
                          " ", "E-\"-cmf\" not allowed here on command line", errmes);
        FText<kLongestName>& stored = sti ? zkcmdl.stiName : zkcmdl.cmfName;
        if (!unquotedName(name, stored, errmes)) return;
        (sti ? zkcmdl.stiGiven : zkcmdl.cmfGiven) = true;
        return;
    }
    const bool given = log ? zkcmdl.logGiven : zkcmdl.lonGiven;
    if (given && lon) sayOneLogKey();
    if (repeated(given, log ? "log" : "lon", errmes)) return;
    if (log ? zkcmdl.lonGiven : zkcmdl.logGiven)
        return refuse("\\n \\%\\% Both \"-log\" and \"-lon\" appear on the command line.", "\\x", " ", " ",
                      "E-log and lon both on command line", errmes);
    if (!unquotedName(name, zkcmdl.logName, errmes)) return;
    (lon ? zkcmdl.lonGiven : zkcmdl.logGiven) = true;
    deriveLogName(errmes);
}

// The keys that name a file: each with an example and what it does (the user's guide
// lists them from here).
struct FileKey {
    std::string_view key;
    std::string_view example;
    std::string_view help;
};
constexpr std::array<FileKey, 5> kFileKeys = {{
    {"-cmf", "vask -cmf sim.cmf", "takes all input from the Command file named"},
    {"-sti", "vask -sti sim.sti", "takes the answers to the program's prompts from the Stored-input file named"},
    {"-log", "vask -cmf sim.cmf -log sim.log", "writes the output to this log file and to the terminal"},
    {"-lon", "vask -cmf sim.cmf -lon sim.log",
     "writes the output to this log file; the terminal shows only what comes before the log file opens (the "
     "options and the Command file) and the closing lines"},
    {"-los", "vask -cmf sim.cmf -los sim.log", "writes the output to this log file only, silently"},
}};

bool isFileKey(std::string_view lower)
{
    return std::any_of(kFileKeys.begin(), kFileKeys.end(), [&](const FileKey& k) { return k.key == lower; });
}

// One word of the command line and, for a file key, the word after it.
void takeWord(WordReader& words, std::string word, TextView kind, Status& errmes)
{
    if (!words.extendQuoted(word))
        return refuse("\\n \\%\\% Processing command line. Did %t \" after %t.", "\\x", "not find matching", word,
                      TextView("E-Did not find matching \" after " + word), errmes);
    const std::string lower = lowerCase(word);
    if (lower.rfind("-in=", 0) == 0 || lower.rfind("-out=", 0) == 0) return takeInOutWord(word, lower[1] == 'i', errmes);
    if (!isFileKey(lower)) return takeExtraWord(word, errmes);

    if (lower == "-los") zkcmdl.silent = true;
    bool found = false;
    std::string name;
    words.next(found, name, errmes);
    if (errmes.failed()) return;
    if (!found)
        return refuse("\\n \\%\\% Expected a file name to follow '%t' %s.", "\\x", word, "on the command line",
                      "E-File name missing on command line", errmes);
    // An empty argument ("" or a variable left unset) would name a file by nothing.
    if (isEmptyQuotedName(name))
        return refuse("\\n \\%\\% The file name after '%t' on the command line is empty.",
                      "\\n    Give the file a name.", word, " ", "E-Empty file name", errmes);
    takeFileKey(lower.substr(1), name, kind, errmes);
}

// A log named like an input of the run would destroy that input when it is opened new.
void refuseLogOverInput(Status& errmes)
{
    if (!logOnCommandLine()) return;
    if (!logIsAnInput(zkcmdl.cmfName) && !logIsAnInput(zkcmdl.stiName)) return;
    refuse("\\n \\%\\% The log file '%t' is an input of this run", "\\n    and may not be replaced by the log.",
           zkcmdl.logName, " ", "E-Log file would replace an input file", errmes);
}

// "-los": from here on the output goes to the (temporary) log only.
void makeSilent(Status& errmes)
{
    if (zkcmdl.silent) {
        char state = 'n';
        int32_t unit = 0;
        zklog(state, unit, errmes);
        if (failed("ZKPCML", errmes)) return;
        if (state != 'b') {
            return fault::fail("ZKPCML", "E-Unexpected TLOGCH", errmes, fault::internal);
        }
        zkslog(true, unit, 'l', errmes);
        if (failed("ZKPCML", errmes)) return;
    }
    zkssil(zkcmdl.silent);
}

// One argument as it is typed on a command line: an argument holding a blank is quoted,
// a "-key=name" one only after its '=', so that the word still begins with its key.
std::string typedArgument(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t") == std::string::npos) return arg;
    const std::size_t equals = arg.find('=');
    const bool keyed = !arg.empty() && arg[0] == '-' && equals != std::string::npos &&
                       arg.find_first_of(" \t") > equals && arg.find('"') == std::string::npos;
    if (keyed) return arg.substr(0, equals + 1) + '"' + arg.substr(equals + 1) + '"';
    return '"' + arg + '"';
}

}  // namespace

std::string_view fileKeyJoinedToName(std::string_view word)
{
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string key = lowerCase(std::string(word.substr(0, equals)));
    for (const FileKey& k : kFileKeys) {
        if (k.key == key) return k.key;
    }
    return {};
}

void zkcml(TextRef line, Status& errmes)
{
    std::string joined;
    for (const std::string& arg : zkcmdl.platformArgs) {
        if (!joined.empty()) joined += ' ';
        joined += typedArgument(arg);
    }
    if (joined.size() > static_cast<std::size_t>(std::min(line.len(), ZkcmdlRecord::kLongestLine))) {
        zkto1("\\n \\%\\% The command line is longer than %i characters.", " ", ZkcmdlRecord::kLongestLine, errmes);
        if (failed("ZKCML", errmes)) return;
        return fault::fail("ZKCML", "E-Command line too long", errmes, fault::plain);
    }
    line = TextView(joined);
}

std::vector<std::string> commandLineFileKeys()
{
    std::vector<std::string> keys;
    for (const FileKey& k : kFileKeys) keys.emplace_back(k.key);
    return keys;
}

bool logOnCommandLine() { return zkcmdl.logGiven || zkcmdl.lonGiven; }

void zkpcml(TextView kind, Status& errmes)
{
    zkcmdl.clearWords();
    zkssil(false);
    FText<ZkcmdlRecord::kLongestLine> line;
    zkcml(line, errmes);
    if (failed("ZKPCML", errmes)) return;
    zkcmdl.commandLine = line;
    if (isBlank(line)) return;

    WordReader words(line);
    for (;;) {
        bool found = false;
        std::string word;
        words.next(found, word, errmes);
        if (errmes.failed() || !found) break;
        takeWord(words, word, kind, errmes);
        if (errmes.failed()) return;
    }
    if (errmes.failed()) return;
    refuseLogOverInput(errmes);
    if (errmes.failed()) return;
    makeSilent(errmes);
}

void zkhop(TextView option, TextRef reply, Status& errmes)
{
    int32_t known = 0;
    int32_t all = 0;
    foundationSlots().zkibop(option, reply.len(), reply, known, all, errmes);
    if (failed("ZKHOP", errmes)) return;
    if (known == 0 && all == 0)
        zkto1(" Either '%t' is not an option or no help is available yet.", option, 0, errmes);
    else
        foundationSlots().zkbhop(reply, all, errmes);
    if (errmes.failed()) peret("ZKHOP");
}
