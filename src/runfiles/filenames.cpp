// File suffixes, temporary names and the small operations on file names (zksuf, zktmpn,
// zktmn2, zklahtmn, zkcfe, zkfplc, zkdfln, nlfnam, zkomsf, zkomq). Temporary names are
// claimed by creating an empty file exclusively; the claims live in `zktmpClaims` until
// the first opening of the name as a new file. Reads run integer 49 (the start day).
#include "runfiles/filenames.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "foundation/units.h"

namespace {

struct SuffixRow {
    const char* codeword;
    const char* suffix;
};

// Every kind of file and its suffix; the codeword is matched exactly (case-sensitive).
constexpr SuffixRow kSuffixes[] = {
    {"sln", ".sl4"}, {"eq", ".eq4"},  {"env", ".en4"}, {"lu", ".lu4"},  {"rhs", ".rh4"}, {"lhs", ".lh4"},
    {"sbt", ".sbt"}, {"stp", ".st4"}, {"smd", ".d4t"}, {"tablix_print", ".pi5"},        {"for", ".cpp"},
    {"cdc", ".tbc"}, {"cds", ".tb7"}, {"csw", ".tb8"}, {"cmw", ".tbm"}, {"axs", ".axs"}, {"axt", ".axt"},
    {"zvs", ".zvs"}, {"zvt", ".zvt"}, {"exs", ".exs"}, {"log", ".log"}, {"tab", ".tab"}, {"inf", ".inf"},
    {"rec", ".tbr"}, {"inr", ".tb0"}, {"tbl", ".tbt"}, {"elt", ".tbe"}, {"cve", ".tb5"}, {"cnw", ".tb3"},
    {"bcv", ".bcv"}, {"cwk", ".cwk"}, {"swk", ".swk"}, {"pwk", ".pwk"}, {"ewk", ".ewk"}, {"uwk", ".uwk"},
    {"dwk", ".dwk"}, {"iwk", ".iwk"}, {"xac", ".xac"}, {"ud3", ".ud3"}, {"ud4", ".ud4"}, {"ud5", ".ud5"},
    {"ud6", ".ud6"}, {"ud7", ".ud7"}, {"ud8", ".ud8"}, {"ud9", ".ud9"}, {"inx", ".inx"},
};

constexpr int kLongestQuotedName = 1024;
constexpr int kTemporaryCandidates = 99;
constexpr int kLastTemporaryCounter = 99999;  // the last counter that fits the 5-character stem
constexpr int kTemporaryCopyCandidates = 999999;

// Creates `name` as an empty file, failing when a file of the name is there already.
// Returns the iostat of the exclusive open (0 when the name is now claimed).
int createExclusively(const std::string& name, Status& errmes)
{
    int32_t unit = 0;
    FText<6> desc("tmpnam");
    zkuni2("new", unit, desc, errmes);
    if (errmes.failed()) return unitio::kBadUnit;
    unitio::OpenOptions options;
    options.disposition = unitio::Disposition::NewExclusive;
    options.listed = true;  // a killed run's temporary files go with its claim
    int iostat = unitio::open(unit, name, options);
    if (iostat == unitio::kOk) {
        iostat = unitio::close(unit, true);
        if (iostat == unitio::kOk) zktmpClaims.names.push_back(name);
    }
    zkuni2("end", unit, desc, errmes);
    return errmes.failed() ? unitio::kBadUnit : iostat;
}

// Claims `candidate` into `name` unless a file of that name exists; the iostat of the
// claim (kExists for an existing file).
int claimCandidate(const std::string& candidate, TextRef name, Status& errmes)
{
    if (unitio::fileExists(candidate)) return unitio::kExists;
    const int iostat = createExclusively(candidate, errmes);
    if (iostat == unitio::kOk) name = TextView(candidate);
    return iostat;
}

// "zkxxx" with the counter's digits over its last characters ("zkxx1", "zkx42").
std::string temporaryStem(int counter)
{
    std::string stem = "zkxxx";
    const std::string digits = std::to_string(counter);
    stem.replace(stem.size() - digits.size(), digits.size(), digits);
    return stem;
}

// The k-th temporary stem: the counters 1 to 99, then "zkxxx", then the counters from 100.
std::string temporaryCandidate(int k)
{
    if (k <= kTemporaryCandidates) return temporaryStem(k);
    if (k == kTemporaryCandidates + 1) return "zkxxx";
    return temporaryStem(k - 1);
}

}  // namespace

void ZktmpRecord::reset()
{
    names.clear();
}

bool releaseTemporaryClaim(TextView name)
{
    const std::string wanted = name.trimmedStr();
    auto& names = zktmpClaims.names;
    const auto it = std::find(names.begin(), names.end(), wanted);
    if (it == names.end()) return false;
    names.erase(it);
    return true;
}

void zksuf(TextView codeword, TextRef suffix, int32_t& suflen, Status& errmes)
{
    suflen = 4;
    for (const SuffixRow& row : kSuffixes) {
        if (codeword.trimmed().sv() == std::string_view(row.codeword)) {
            suffix = TextView(row.suffix, 4);
            return;
        }
    }
    fault::fail("ZKSUF", "E-Unknown codeword", errmes, fault::plain);
}

void zktmpn(TextView suffix, TextRef name, Status& errmes)
{
    zktmn2(suffix, " ", name, errmes);
    if (failed("ZKTMPN", errmes)) return;
}

// Unlike a plain search for an unused name, each candidate is created exclusively, so a
// name is never handed out twice. Killed runs leave their temporary files behind: after
// the 99 counters comes "zkxxx", then the counters from 100 on (the digits over the stem).
// A folder that refuses every new file leaves "zkxxx", for the caller's open to refuse.
void zktmn2(TextView suffix, TextView avoid, TextRef name, Status& errmes)
{
    const std::string tail = suffix.trimmedStr();
    name = TextView("zkxxx" + tail);
    for (int k = 1; k <= kLastTemporaryCounter + 1; ++k) {
        const std::string candidate = temporaryCandidate(k) + tail;
        if (sameTextIgnoringCase(TextView(candidate), avoid.trimmed())) continue;
        const int iostat = claimCandidate(candidate, name, errmes);
        if (failed("ZKTMN2", errmes)) return;
        if (iostat != unitio::kExists) return;  // claimed, or refused as every other would be
    }
}

void zklahtmn(TextView suffix, TextRef name, Status& errmes)
{
    const char* temp = std::getenv("TEMP");
    std::string dir = temp == nullptr ? std::string() : TextView(std::string_view(temp)).trimmedStr();
    if (dir.empty()) dir.push_back('.');
    if (dir.size() > static_cast<std::size_t>(kLongestFileName)) dir.resize(kLongestFileName);

    const int32_t day = zkruni(runint::kStartDayNumber);
    if (day < 1 || day > 366) return fault::fail("ZKLAHTMN", "E-Unexpected DAYNO", errmes, fault::internal);

    char dayDigits[4];
    std::snprintf(dayDigits, sizeof dayDigits, "%03d", static_cast<int>(day));
    for (int n = 1; n <= kTemporaryCopyCandidates; ++n) {
        char counter[16];
        std::snprintf(counter, sizeof counter, "%04d", n);
        std::string candidate = dir + "/g" + dayDigits + counter + suffix.trimmedStr();
        if (candidate.size() > static_cast<std::size_t>(kLongestFileName)) candidate.resize(kLongestFileName);
        const int iostat = claimCandidate(candidate, name, errmes);
        if (failed("ZKLAHTMN", errmes)) return;
        if (iostat == unitio::kOk) return;
        // A directory that refuses a new file refuses every candidate: stop at once.
        if (iostat != unitio::kExists) break;
    }
    fault::fail("ZKLAHTMN", "E-Cannot find new temporary file name", errmes, fault::internal);
}

void zkfplc(TextView text, char c, bool& found, int32_t& pos, Status& /*errmes*/)
{
    pos = 0;
    for (int i = 1; i <= text.len(); ++i) {
        if (text.at(i) == c) pos = i;
    }
    found = pos > 0;
}

void zkcfe(TextView filename, TextView newsuffix, TextRef newname, Status& errmes)
{
    bool found = false;
    int32_t dot = 0;
    zkfplc(filename, '.', found, dot, errmes);
    if (!found) dot = filename.len() + 1;
    if (newname.len() < dot + newsuffix.len() - 1) return fault::fail("ZKCFE", "E-NEWFN not long enough", errmes, fault::internal);
    newname = TextView(filename.sub(1, dot - 1).str() + newsuffix.str());
}

void zkdfln(TextView filename, TextView newsuffix, bool& changed, TextRef newname, Status& errmes)
{
    changed = false;
    const int32_t length = trimmedLength(filename);
    int32_t dot = 0;
    for (int i = 1; i <= length; ++i) {
        if (filename.at(i) == '.') dot = i;
    }
    if (dot == 0) return;
    if (newsuffix.len() < 1 || newsuffix.at(1) != '.')
        return fault::fail("ZKDFLN", "E-Expect . at start of NWSUFF", errmes, fault::internal);
    const int32_t newLength = trimmedLength(newsuffix);
    if (newLength <= 1) return;
    const int32_t oldLength = length - dot + 1;
    if (newLength <= std::max(oldLength, 4)) {
        changed = true;
        newname = TextView(filename.sub(1, dot).str() + newsuffix.sub(2, newLength).str());
    }
}

int32_t nlfnam(TextView filename, Status& errmes)
{
    int32_t length = 0;
    tbsll(filename, length, errmes);
    if (errmes.failed()) peret("NLFNAM");
    return length;
}

void zkomq(TextRef filename, Status& errmes)
{
    const TextView name = filename.view();
    if (name.len() > kLongestQuotedName) return fault::fail("ZKOMQ", "E-NEWSTR not long enough", errmes, fault::internal);
    if (name.len() < 3 || name[0] != '"') return;
    const std::string_view text = name.sv();
    const std::size_t close = text.find('"', 1);
    if (close == std::string_view::npos || close == 1) return;
    if (!isBlank(name.from(static_cast<int>(close) + 2))) return;
    filename = TextView(std::string(text.substr(1, close - 1)));
}

bool isEmptyQuotedName(std::string_view word)
{
    return word.size() >= 2 && word.front() == '"' && word.back() == '"' &&
           word.find_first_not_of(' ', 1) == word.size() - 1;
}

void zkomsf(TextRef filename, TextView suffix, Status& errmes)
{
    zkomq(filename, errmes);
    if (failed("ZKOMSF", errmes)) return;
    const int32_t nameLength = trimmedLength(filename);
    const int32_t suffixLength = trimmedLength(suffix);
    if (nameLength > kLongestQuotedName) return fault::fail("ZKOMSF", "E-STR2 too short", errmes, fault::internal);
    if (suffixLength >= nameLength) return;
    const int32_t cut = nameLength - suffixLength;
    if (sameTextIgnoringCase(filename.view().sub(cut + 1, nameLength), suffix.trimmed()))
        filename = TextView(filename.view().sub(1, cut).str());
}

bool commandFileStem(std::string& stem)
{
    stem.clear();
    const TextView cmf = foundationRecords.zkcmdl.cmfName.view();
    const int32_t n = trimmedLength(cmf);
    if (n < 5 || !sameTextIgnoringCase(cmf.sub(n - 3, n), ".cmf")) return false;
    stem = cmf.sub(1, n - 4).str();
    return true;
}

bool commandFileWorkStem(std::string& stem)
{
    if (!commandFileStem(stem)) return false;
    const std::size_t slash = stem.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : stem.substr(0, std::max<std::size_t>(slash, 1));
    if (::access(folder.c_str(), W_OK) == 0) return true;
    const char* temporary = std::getenv("TMPDIR");
    const std::string base = slash == std::string::npos ? stem : stem.substr(slash + 1);
    stem = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/" + base;
    return true;
}

namespace {

std::string_view lastPart(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool isRunWorkName(std::string_view name)
{
    const std::string mark = "-" + std::to_string(static_cast<long>(getpid()));
    const std::string_view part = lastPart(name);
    for (std::size_t at = part.find(mark); at != std::string_view::npos; at = part.find(mark, at + 1)) {
        const std::size_t end = at + mark.size();
        if (end == part.size() || part[end] == '.') return true;
    }
    return false;
}

bool isTemporaryName(std::string_view name)
{
    const std::string_view part = lastPart(name);
    if (part.size() < 5 || part.substr(0, 2) != "zk") return false;
    std::size_t end = 2;
    while (end < part.size() && (part[end] == 'x' || (part[end] >= '0' && part[end] <= '9'))) ++end;
    return end >= 5 && (end == part.size() || part[end] == '.' || part[end] == '-');
}

void zkcmwf(TextView suffix, TextView caller, std::string& name, Status& errmes)
{
    std::string stem;
    if (commandFileWorkStem(stem)) {
        name = runWorkName(stem, suffix.trimmedStr());
        return;
    }
    FText<512> temporary;
    zktmpn(suffix, temporary, errmes);
    if (failed(caller, errmes)) return;
    name = temporary.trimmedStr();
}

std::string runWorkName(std::string_view stem, std::string_view suffix)
{
    return std::string(stem) + "-" + std::to_string(static_cast<long>(getpid())) + std::string(suffix);
}

bool longerThanTheProgramTakes(std::string_view name)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(name), ec);
    const std::size_t length = ec ? name.size() : absolute.lexically_normal().string().size();
    return length > static_cast<std::size_t>(kLongestFileName);
}

std::string whyTooLong(std::string_view name)
{
    if (longerThanTheProgramTakes(name))
        return "The path makes a name longer than the program's " + std::to_string(kLongestFileName) + " characters";
    return "The system's reason: " + std::string(std::strerror(ENAMETOOLONG));
}

bool nameWithinLimits(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t last = slash == std::string_view::npos ? name.size() : name.size() - slash - 1;
    return last <= static_cast<std::size_t>(NAME_MAX) && name.size() <= static_cast<std::size_t>(kLongestFileName);
}
