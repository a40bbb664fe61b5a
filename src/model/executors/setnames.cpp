// Set element names formed by the SET executor from a stem and a range of integers
// (intertemporal sets) or read from a header of a Header Array data file, with the rules
// that names read from a file obey: none blank, no two equal (letter case ignored) and, in
// the FRIND style, a letter first and then only letters, digits, "_" and "@". Writes the
// names into the layout's element store `stel` (zvinc3) from the set's ELAD on.
#include <algorithm>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "core/textlist.h"
#include "foundation/utilities.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "model/executors/setforming.h"
#include "model/executors/stmtrecords.h"
#include "tables/tablerecords.h"

namespace {

// Fills a set's run of the element store, the `ssz` places from `elad` on, in one of two ways.
// Names built from a stem are stored one at a time and then compared with each other. Names from a
// file take two calls: countHeaderNames opens the file and yields the count, and headerNames,
// given that count and the same open file, reads the names into the store and checks them there.
// Failures are recorded in `errmes`, which callers must test, since names already stored are not
// taken back.
constexpr TextView kYqst = "YQST";

// The result is 64-bit because intertemporalNames asks for up to 10^12, when the stem is empty. A
// `k` of zero or less gives 1.
int64_t powerOfTen(int k)
{
    int64_t p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    return p;
}

// Appends `piece` to `name`, cut to the room left in 12 characters.
void appendCut(std::string& name, std::string_view piece)
{
    // The subtraction is unsigned, so `name` must not already exceed 12 characters. It holds here
    // because a name starts as a stem of at most 6 and grows only through this function.
    name.append(piece.substr(0, std::min(piece.size(), 12 - name.size())));
}

TextListView setNames(const ModelLayout& layout, int32_t setNo, int32_t n)
{
    return TextListView(layout.zvinc3.stel).slice(layout.zvinc5.elad(setNo), n);
}

void refuseDuplicates(const ModelLayout& layout, int32_t setNo, int32_t n, Status& errmes)
{
    bool found = false;
    int32_t first = 0, second = 0;
    // `first` and `second` count from 1 within the set, not within the store, hence the "- 1"
    // below: with ELAD 41, element 3 is at place 43.
    zkcda("first", n, setNames(layout, setNo, n), true, found, first, second, errmes);
    if (failed(kYqst, errmes)) return;
    if (!found) return;
    // The message gets a status of its own, so that writing it leaves `errmes` to the failure
    // recorded next.
    Status own;
    zkto2("\\n  Element numbers %i and %i are the same '%t' %s.", "\\n  This is not allowed.",
          layout.zvinc3.stel(layout.zvinc5.elad(setNo) + first - 1), "(ignoring case)", first, second, own);
    fault::fail(kYqst, "E-Duplicate names", errmes, fault::plain);
}

// The FRIND rules for name i; false (and the first message written) when it breaks one.
bool followsFrindRules(int32_t i, TextView name, Status& errmes)
{
    bool letter = false;
    zkislt(name[0], letter);
    // Padding blanks are left out of the length, so a blank found within it lies inside the name.
    const int32_t m = trimmedLength(name);
    constexpr TextView kAllowed = "\\n  Normally characters must be letters, digits, \"_\" or \"@\".";
    Status own;
    if (!letter) {
        zktog("t", 0, "\\n Element number %i \"%t\" does not begin with a letter.", "\\n  This is normally not allowed.",
              "\\x", name, " ", " ", i, 0, 0.0f, 0.0f, own);
        return false;
    }
    if (TextView(name.data(), m).sv().find(' ') != std::string_view::npos) {
        zktog("t", 0, "\\n Element number %i \"%t\" has a space in its name.", kAllowed, "\\x", name, " ", " ", i, 0, 0.0f,
              0.0f, own);
        return false;
    }
    // Folding a copy lets kLegal list small letters only, while the message still shows the name
    // as it was read.
    FText<12> lower = name;
    tbtrcs(lower, "LOWER", errmes);
    constexpr std::string_view kLegal = "abcdefghijklmnopqrstuvwxyz0123456789_@";
    for (int k = 0; k < m; ++k) {
        if (kLegal.find(lower[k]) != std::string_view::npos) continue;
        zktog("t", 0, "\\n Element number %i \"%t\" contains character \"%s\".", kAllowed, "\\x", name,
              TextView(&lower[k], 1), " ", i, 0, 0.0f, 0.0f, own);
        return false;
    }
    return true;
}

void checkNames(const ModelLayout& layout, int32_t setNo, int32_t n, bool SERTAB, Status& errmes)
{
    for (int32_t i = 1; i <= n; ++i) {
        const TextView name = layout.zvinc3.stel(layout.zvinc5.elad(setNo) + i - 1);
        Status own;
        // Blank names are refused in either style, and before the letter test, so that they get
        // their own message.
        if (isBlank(name)) {
            zkto2("\\n  Element name number %i is all blanks.", "\\n  This is not allowed.", " ", " ", i, 0, own);
            return fault::fail(kYqst, "E-One name blank", errmes, fault::plain);
        }
        if (!SERTAB || followsFrindRules(i, name, errmes)) continue;
        zkto("\\n If you wish to use this element name, add the statement\\n   \"set elements read style = flexible ;\""
             "\\n to your Command file (see section 4.6.9 of ZKD-2).",
             own);
        return fault::fail(kYqst, "E-Illegal element name (FRIND style)", errmes, fault::plain);
    }
    // Reached only when every name has passed on its own; the first bad name ends the loop above.
    refuseDuplicates(layout, setNo, n, errmes);
}

void reportNameCount(TextView header, TextView expected, int32_t want, int32_t found)
{
    Status own;
    zkto2(expected, " names but found %i.", header, " ", want, found, own);
}

// Without a preliminary pass the declared maximum limits the number of names.
bool withinLimit(const YqtpeiRecord& yqtpei, const SetStatement& s, int32_t count, Status& errmes)
{
    // `count` equal to SZUB0 is still accepted. When allPreliminary is set, the declared maximum
    // is not applied at all.
    if (count <= s.SZUB0 || yqtpei.allPreliminary != 0) return true;
    reportNameCount(s.header, "\\n  At header '%s' expected at most %i", s.SZUB0, count);
    return fault::refused(kYqst, "E-Too many names", errmes, fault::plain);
}

}  // namespace

void intertemporalNames(ModelLayout& layout, const YqtpeiRecord& yqtpei, const SetStatement& s, int32_t setNo,
                        int32_t start, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    Zvinc3Record& names = layout.zvinc3;
    int32_t stemLength = 0;
    tbsll(s.ISTEM, stemLength, errmes);
    const int32_t n = sets.ssz(setNo);
    // Brackets take two of the 12 characters. A 4-character stem leaves 6 for digits, so up to
    // 999999 elements get names like "YEAR[2001]"; a 6-character stem has brackets up to 9999
    // elements and goes without them from 10000 to 999999. The test looks at the number of
    // elements, not at the integers themselves.
    const bool brackets = n <= powerOfTen(10 - stemLength) - 1;
    if (!brackets && n > powerOfTen(12 - stemLength) - 1) return fault::fail(kYqst, "E-ISTEM too long", errmes, fault::internal);
    // The last place needed is ELAD + n - 1 (41 and 20 give 60), summed in 64 bits so that it
    // cannot overflow before growStore sees it.
    growStore(names, static_cast<int64_t>(sets.elad(setNo)) + n - 1, errmes);
    if (failed(kYqst, errmes)) return;
    // Without allPreliminary, no more than SZUB0 names are formed, even if the set's size is
    // larger.
    const int32_t count = yqtpei.allPreliminary != 0 ? n : std::min(n, s.SZUB0);
    const std::string stem = s.ISTEM.str().substr(0, static_cast<std::size_t>(stemLength));
    for (int32_t i = 0; i < count; ++i) {
        FText<12> digits;
        int32_t length = 0;
        zkaitc(static_cast<int32_t>(static_cast<int64_t>(start) + i), digits, length, errmes);
        if (failed(kYqst, errmes)) return;
        std::string name = stem;
        if (brackets) appendCut(name, "[");
        appendCut(name, digits.view().sv().substr(0, static_cast<std::size_t>(length)));
        if (brackets) appendCut(name, "]");
        tstlei(sets.elad(setNo) + i, names.MMEL, "E 1 101", errmes);
        if (failed(kYqst, errmes)) return;
        names.stel(sets.elad(setNo) + i) = TextView(name);
    }
    // Names can coincide although the integers differ, because appendCut drops what does not fit:
    // after a 6-character stem and "[", both 123456 and 123457 are cut to 12345.
    refuseDuplicates(layout, setNo, count, errmes);
}

void countHeaderNames(const ModelDescription& model, PassTables& pass, const SetStatement& s, int32_t setNo,
                      DataFileState& files, int32_t& count, Status& errmes)
{
    openForReading(model.zvinc5, pass.files, s.fileNumber, files, kYqst, errmes);
    if (errmes.failed()) return;
    hahmd1(files.RDUN, s.header, count, errmes);
    if (failed(kYqst, errmes)) return;
    // Only for SZST 'e' does the file decide the size; otherwise `ssz` stays as it was and
    // headerNames compares the count with it. A count over the limit also leaves the size
    // unchanged.
    if (s.SZST == 'e' && withinLimit(pass.yqtpei, s, count, errmes)) pass.layout.zvinc5.ssz(setNo) = count;
}

void headerNames(ModelLayout& layout, const YqtpeiRecord& yqtpei, const SetStatement& s, int32_t setNo,
                 int32_t count, DataFileState& files, bool SERTAB, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    Zvinc3Record& names = layout.zvinc3;
    // The count is checked against the set's room before the names are read, so that no
    // name lands in the run of another set.
    if (!withinLimit(yqtpei, s, count, errmes)) return;
    // For SZST 'e' the size was itself taken from the count, so there is nothing to compare.
    if (s.SZST != 'e' && count != sets.ssz(setNo)) {
        reportNameCount(s.header, "\\n  At header '%s' expected %i", sets.ssz(setNo), count);
        return fault::fail(kYqst, "E-Unexpected number of names", errmes, fault::plain);
    }
    // An empty set is valid: it has no names to read, and the store need not grow.
    if (count == 0) return;
    growStore(names, static_cast<int64_t>(sets.elad(setNo)) + count - 1, errmes);
    if (failed(kYqst, errmes)) return;
    int32_t read = 0, length = 0;
    FText<70> longName;
    getcvn(files.RDUN, s.header, names.stel, names.MMEL, sets.elad(setNo), read, length, longName, errmes);
    if (failed(kYqst, errmes)) return;
    // The loops below run over the set's full size, so fewer names than counted would leave them
    // checking places that were not filled.
    tsteqi(read, count, "E 1 642", errmes);
    if (failed(kYqst, errmes)) return;
    // Blanks the tail of names shorter than 12, so that old characters in the store do not become
    // part of them: length 8 clears positions 9 to 12. Length 0 clears the whole name, which
    // checkNames then refuses as blank.
    for (int32_t i = 1; i <= sets.ssz(setNo) && length < 12; ++i) {
        names.stel(sets.elad(setNo) + i - 1).sub(std::max(length, 0) + 1, 12).blank();
    }
    checkNames(layout, setNo, sets.ssz(setNo), SERTAB, errmes);
}
