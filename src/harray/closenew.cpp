// Closing a newly written Header Array file and the duplicate-header policy (clnwhf,
// lsthd2, duphd, zkdphs): every new Header Array file is closed through clnwhf, which lists
// its headers and, unless the policy is to ignore them, reports headers that occur more than
// once and deletes or keeps the file as the policy says. Reads and writes run flags 16 (the
// policy) and 18 (duplicates seen) and the first file found with duplicates (`zkdphsFile`).
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "harray/modelrecords.h"
#include "harray/arrayrecords.h"
#include "harray/wtype.h"

namespace {

constexpr int kPolicyFlag = 16;
constexpr int kSeenFlag = 18;
constexpr TextView kPolicies("dkwi");

bool isOneOf(char letter, TextView letters) { return letters.sv().find(letter) != std::string_view::npos; }

// An error of zkdphs, set only when the status holds none yet.
void zkdphsError(TextView status, fault::Kind kind, Status& errmes)
{
    if (errmes.failed()) return;
    fault::refused("ZKDPHS", status, errmes, kind);
}

void setPolicy(char dupfat, char dupocc, Status& errmes)
{
    zkdphsFile.reset();
    if (isOneOf(dupfat, kPolicies)) {
        zkrun.flag(kPolicyFlag) = dupfat;
    } else {
        zkrun.flag(kPolicyFlag) = 'd';
        zkdphsError("E-Unexpected DUPFAT value to set", fault::internal, errmes);
    }
    if (dupocc == 'y' || dupocc == 'n') {
        zkrun.flag(kSeenFlag) = dupocc;
    } else if (dupocc != ' ') {
        zkrun.flag(kSeenFlag) = 'n';
        zkdphsError("E-Unexpected DUPOCC value to set", fault::internal, errmes);
    }
}

void noteOccurrence(char& dupfat, char dupocc, int32_t unit, Status& errmes)
{
    zkrun.flag(kSeenFlag) = dupocc;
    if (isBlank(zkdphsFile.firstFile)) {
        const std::string name = unitio::connectedName(unit);
        if (!isBlank(name)) zkdphsFile.firstFile = TextView(name);
    }
    dupfat = zkrun.flag(kPolicyFlag);
    if (dupfat == 'd' || dupfat == 'k') zkdphsError("E-Duplicate headers", fault::plain, errmes);
}

void query(char& dupfat, char& dupocc, Status& errmes)
{
    if (!isOneOf(zkrun.flag(kPolicyFlag), kPolicies)) {
        zkrun.flag(kPolicyFlag) = 'd';
        zkdphsError("E-Unexpected value in ZKRCON(16:16)", fault::internal, errmes);
    }
    if (zkrun.flag(kSeenFlag) != 'y' && zkrun.flag(kSeenFlag) != 'n') {
        zkrun.flag(kSeenFlag) = 'n';
        zkdphsError("E-Unexpected value in ZKRCON(18:18)", fault::internal, errmes);
    }
    dupfat = zkrun.flag(kPolicyFlag);
    dupocc = zkrun.flag(kSeenFlag);
}

void summarise(Status& errmes)
{
    if (zkrun.flag(kSeenFlag) != 'y' || zkrun.flag(kPolicyFlag) != 'w') return;
    const auto line = [](TextView text) { zktowe("t", 0, "x", text.trimmed()); };
    line("");
    line("%%WARNING. There have been duplicate headers on at least one file.");
    if (!isBlank(zkdphsFile.firstFile)) {
        line("First such file is");
        line(zkdphsFile.firstFile);
    }
    line("See the LOG file (if is one) for details.");
    line("");
    int32_t one = 1;
    zkwrn("in", one);
    if (isBlank(errmes)) errmes = "W-Have been duplicate headers";
}

// The warning that opens the report of a file's duplicate headers.
void warnDuplicates(Status& errmes)
{
    zkto2("\\n \\%\\%WARNING.   This Header Array file contains two or more",
          "\\n  different arrays with headers which are identical (apart", " ", " ", 0, 0, errmes);
    if (!errmes.failed()) {
        zkto2("   from possible differences between upper and lower case", "\\n    letters).", " ", " ", 0, 0,
              errmes);
    }
    if (!errmes.failed()) {
        zkto2("\\n NOTE that a Header Array file should not contain two such",
              "\\n  headers because results of reading data from such a file", " ", " ", 0, 0, errmes);
    }
    if (!errmes.failed()) {
        zkto2("   are unpredictable.", "\\n\\n Details of such duplicate headers are displayed below.", " ", " ", 0, 0,
              errmes);
    }
}

// Whether two of the headers are the same, letter case aside, found in one pass through a
// set of their capitals: a new file can hold thousands of headers, whose pairs duphd then
// compares for its report only when some are.
bool anyHeaderTwice(int32_t nheaders, TextListView headers)
{
    std::unordered_set<std::string> capitals;
    capitals.reserve(static_cast<std::size_t>(std::max(nheaders, 0)));
    for (int32_t e = 1; e <= nheaders; ++e) {
        std::string key = headers(e).str();
        Status never;  // "UPPER" is a valid translation
        tbtrcs(TextRef(key.data(), static_cast<int>(key.size())), "UPPER", never);
        if (!capitals.insert(std::move(key)).second) return true;
    }
    return false;
}

bool sameHeader(TextView a, TextView b)
{
    bool equal = false;
    iccheq(a, b, equal);
    return equal;
}

// Closes the file with `status` and hands back the first error met.
void closeAs(int32_t unit, TextView status, Status& errmes)
{
    clfile(unit, status, errmes);
    if (errmes.failed()) peret("CLNWHF");
}

// The headers of the file in file order, as lsthd2 stores them, but read in one pass where
// lsthd2 takes a first pass to count them: the file just written may be large. Rewinds
// before and after.
void listHeaders(int32_t unit, TextArray& headers, int32_t& count, Status& errmes)
{
    constexpr TextView name("LSTHD2");
    count = 0;
    zkrew(unit, errmes);
    if (failed(name, errmes)) return;
    std::vector<FText<4>> found;
    for (FText<4> start; mrec::nextHeader(unit, start, name, errmes);) found.push_back(start);
    if (errmes.failed()) return;
    zkrew(unit, errmes);
    if (failed(name, errmes)) return;
    count = static_cast<int32_t>(found.size());
    headers.resize(4, std::max(count, 1));
    for (int32_t k = 1; k <= count; ++k) headers(k) = found[static_cast<std::size_t>(k - 1)];
}

// Lists and checks the headers of the file; false after an error (the file still open).
bool checkHeaders(int32_t unit, int32_t& noDuplicates, Status& errmes)
{
    constexpr TextView name("CLNWHF");
    noDuplicates = 1;
    TextArray headers;
    int32_t count = 0;
    listHeaders(unit, headers, count, errmes);
    if (failed(name, errmes)) return false;
    char policy = ' ';
    char seen = ' ';
    zkdphs("?", policy, seen, unit, errmes);
    if (failed(name, errmes) || policy == 'i') return true;
    duphd(count, headers, noDuplicates, errmes);
    return !failed(name, errmes);
}

}  // namespace

void zkdphs(TextView action, char& dupfat, char& dupocc, int32_t unit, Status& errmes)
{
    const char letter = action.len() > 0 ? action[0] : ' ';
    if (action.len() != 1 || !isOneOf(letter, "so?m")) {
        return zkdphsError(TextView("E-Unexpected ACTION=" + action.str()), fault::internal, errmes);
    }
    switch (letter) {
    case 's': return setPolicy(dupfat, dupocc, errmes);
    case 'o': return noteOccurrence(dupfat, dupocc, unit, errmes);
    case '?': return query(dupfat, dupocc, errmes);
    default: return summarise(errmes);
    }
}

void lsthd2(int32_t unit, bool countOnly, int32_t mmhead, TextView sizeName, TextArray& headers, int32_t& nheaders,
            Status& errmes)
{
    constexpr TextView name("LSTHD2");
    nheaders = 0;
    if (headers.len() != 4) return fault::fail(name, "E-UNEXPECTED HEADER LENGTH", errmes, fault::internal);
    zkrew(unit, errmes);
    if (failed(name, errmes)) return;
    FText<4> start;
    while (mrec::nextHeader(unit, start, name, errmes)) {
        ++nheaders;
        if (countOnly) continue;
        incpar(nheaders, std::min(mmhead, headers.count()), sizeName, errmes);
        if (failed(name, errmes)) return;
        headers(nheaders) = start;
    }
    if (errmes.failed()) return;
    zkrew(unit, errmes);
    failed(name, errmes);
}

void duphd(int32_t nheaders, TextListView headers, int32_t& noDuplicates, Status& errmes)
{
    constexpr TextView name("DUPHD");
    noDuplicates = 1;
    if (!harec::holds({{nheaders, headers.count(), "E 1 110"}}, name, fault::plain, errmes)) return;
    if (!anyHeaderTwice(nheaders, headers)) return;
    for (int32_t e = 1; e < nheaders; ++e) {
        bool reported = false;
        for (int32_t earlier = 1; earlier < e && !reported; ++earlier) {
            reported = sameHeader(headers(earlier), headers(e));
        }
        if (reported) continue;
        bool groupOpen = false;
        for (int32_t f = e + 1; f <= nheaders; ++f) {
            if (!sameHeader(headers(e), headers(f))) continue;
            if (noDuplicates == 1) {
                warnDuplicates(errmes);
                if (failed(name, errmes)) return;
                int32_t one = 1;
                zkwrn("in", one);
                errmes = "W-Duplicate headers";
                noDuplicates = 0;
            }
            if (!groupOpen) {
                zkto1("\\n\\n **** Below are details %s", "of two (or more) identical headers. ***", 0, errmes);
                if (!errmes.failed()) zkto("\\n   POSITION ON FILE        HEADER\\n", errmes);
                if (!errmes.failed()) zkto1("       %i                  %s", headers(e), e, errmes);
                if (failed(name, errmes)) return;
                groupOpen = true;
            }
            zkto1("       %i                  %s", headers(f), f, errmes);
            if (failed(name, errmes)) return;
        }
    }
    if (noDuplicates == 0) {
        zkto("**** END OF WARNING about duplicate headers.  ********\\n", errmes);
        failed(name, errmes);
    }
}

void clnwhf(int32_t unit, TextView status, Status& errmes)
{
    constexpr TextView name("CLNWHF");
    if (sameTextIgnoringCase(status, "delete")) return closeAs(unit, "delete", errmes);
    int32_t noDuplicates = 1;
    if (!checkHeaders(unit, noDuplicates, errmes)) return;
    if (noDuplicates == 0) {
        zkiefn(0, unit, "Headers above are on file", errmes);
        if (failed(name, errmes)) return;
        char policy = ' ';
        char seen = 'y';
        Status verdict;
        zkdphs("o", policy, seen, unit, verdict);
        if (sameText(verdict, "E-Duplicate headers")) {
            errmes = verdict;
            const bool keep = policy == 'k';
            Status own;
            zkto(keep ? TextView("This new Header Array file kept despite the above errors.")
                      : TextView("This new Header Array file deleted because of the above errors."),
                 own);
            clfile(unit, keep ? TextView("keep") : TextView("delete"), own);
            return peret(name);
        }
        if (verdict.failed() && !errmes.failed()) errmes = verdict;
    }
    closeAs(unit, status, errmes);
}
