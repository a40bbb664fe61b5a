// Character arrays (txwcar) and set mappings (wrmptx) as text data: a "how much data" line
// of the strings or integer form, then one string or element number a line, a mapping's
// lines each with a comment on which element maps to which. Reads the set tables handed
// to it; no shared records.
#include "foundation/fault.h"
#include "text/textdata.h"

#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/messages.h"

namespace {

// Writes lists of strings and set mappings as text, each as a header with the number of entries
// followed by one line per entry. Both writers check their arguments before the first line goes
// out and stop at the first write that fails, leaving earlier lines in place. txwcar hands its
// strings straight to the message layer, while wrmptx builds each line with placeAt and sends it
// through writeLine, which limits its length.
constexpr int32_t kLongestString = 2048;
constexpr std::size_t kLineColumns = 128;
constexpr std::size_t kLongNameLength = 70;

void writeLine(int32_t unit, std::string line, Status& errmes)
{
    // An overlong line is cut, not wrapped, as a second line would count as another entry. The
    // value stands at the front, so it is the trailing comment that gets lost.
    if (line.size() > kLineColumns) line.resize(kLineColumns);
    zktog("u", unit, "%t", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
}

// Puts `text` at `column` (1-based) of `line`, padding with blanks.
void placeAt(std::string& line, std::size_t column, const std::string& text)
{
    // Pads only a line that is too short; on a longer one the text simply follows. Placing at
    // column 11 after "42" adds 8 blanks. column must be at least 1.
    if (line.size() < column - 1) line.resize(column - 1, ' ');
    line += text;
}

}  // namespace

// Writes count strings from number first on, each cut to chars characters. With count 0 only the
// header is written.
void txwcar(int32_t unit, const TextArray& strings, int32_t declared, int32_t first, int32_t count, int32_t chars,
            bool headerGiven, TextView header, TextView longName, Status& errmes)
{
    constexpr TextView name("TXWCAR");
    // Each check runs only while the earlier ones passed, so errmes reports the first bad
    // argument.
    tstlei(1, chars, "E 1 110", errmes);
    if (!errmes.failed()) tstlei(chars, strings.len(), "E 1 120", errmes);
    if (!errmes.failed()) tstlei(chars, kLongestString, "E 1 130", errmes);
    if (!errmes.failed()) tstlei(1, first, "E 1 140", errmes);
    if (!errmes.failed()) tstlei(0, count, "E 1 150", errmes);
    // The last string needed, formed in 64 bits so that the sum cannot overflow: first 5 and count
    // 3 need string 7. It must lie within both the declared number and the strings really held.
    if (!errmes.failed())
        tstlei(static_cast<int32_t>(std::min<int64_t>(int64_t{first} + count - 1, INT32_MAX)),
               std::min(declared, strings.count()), "E 1 160", errmes);
    if (errmes.failed()) return peretm(name, errmes);

    // The long name is written only together with a header, of which at most four characters are
    // used.
    if (headerGiven) {
        zktog("u", unit, " %i strings length %i header \"%s\"  longname", "\\x", "\\x", header.sub(1, 4), " ", " ", count,
              chars, 0.0f, 0.0f, errmes);
        if (!errmes.failed()) zktog("u", unit, "  \"%t\" ;", "\\x", "\\x", longName, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    } else {
        zktog("u", unit, " %i strings length %i ;", "\\x", "\\x", " ", " ", " ", count, chars, 0.0f, 0.0f, errmes);
    }
    if (failed(name, errmes)) return;
    for (int32_t k = first; k < first + count; ++k) {
        zktog("u", unit, "%s", "\\x", "\\x", strings(k).sub(1, chars), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (failed(name, errmes)) return;
    }
}

// Writes the n1 values that take set from into set to, as numbers (form "i") or as the target's
// element names (form "c"). Sizes, names and addresses are looked up by set number, so those
// numbers are checked first.
void wrmptx(TextView form, int32_t unit, TextView mappingName, ArrayView<int32_t, 1> mapping, int32_t offset,
            int32_t from, int32_t to, ArrayView<int32_t, 1> setSizes, const SetTableView& tables, Status& errmes)
{
    constexpr TextView name("WRMPTX");
    const int32_t sets = static_cast<int32_t>(std::min<int64_t>(setSizes.extent(1), tables.names.count()));
    if (from < 1 || to < 1 || from > sets || to > sets || from > tables.address.extent(1) ||
        to > tables.address.extent(1))
        return fault::fail(name, "E-Unexpected set number", errmes, fault::internal);
    const int32_t n1 = setSizes(from);
    const int32_t n2 = setSizes(to);
    // The values lie at offset + 1 to offset + n1: offset 10 with 3 elements needs a mapping of at
    // least 13 entries.
    if (n1 < 0 || int64_t{offset} + n1 > mapping.size() || offset < 0)
        return fault::fail(name, "E-Mapping array too small", errmes, fault::internal);
    const std::string s1 = tables.names(from).trimmedStr();
    const std::string s2 = tables.names(to).trimmedStr();
    // An address of 0 or less means the set has no element names, and the comments then use
    // element numbers.
    const bool names1 = tables.address(from) > 0;
    const bool names2 = tables.address(to) > 0;

    // The long name, each piece cut to what is left of its 70 characters.
    std::string longName;
    // "Mapping " takes 8 characters and the name up to 62, so a name of full length uses all 70
    // and the later pieces become empty.
    for (const std::string& piece :
         {std::string("Mapping "), mappingName.trimmedStr().substr(0, 62), std::string(" from "), s1, std::string("("),
          std::to_string(n1), std::string(") to "), s2, std::string("("), std::to_string(n2), std::string(")")})
        longName += piece.substr(0, kLongNameLength - longName.size());

    const bool numbers = sameText(form, "i");
    if (!numbers && !sameText(form, "c")) return fault::fail(name, "E-Unexpected WRTP", errmes, fault::internal);
    // The character form writes the target's names as the data itself, so a target without names
    // cannot be written that way.
    if (!numbers && !names2) return fault::fail(name, "E-Unexpected CODESK for WRTP c", errmes, fault::internal);

    // The element names of a set, checked against the store.
    const auto elementName = [&](int32_t set, int32_t element, std::string& text) {
        const int64_t at = int64_t{tables.address(set)} + element - 1;
        if (at < 1 || at > tables.elements.count()) return false;
        text = tables.elements(static_cast<int>(at)).str();
        return true;
    };
    writeLine(unit, " " + std::to_string(n1) + (numbers ? " integer longname" : " strings length 12 longname"), errmes);
    if (!errmes.failed()) writeLine(unit, " \"" + longName + "\" ;", errmes);
    if (failed(name, errmes)) return;

    for (int32_t j = 1; j <= n1; ++j) {
        const int32_t v = mapping(int64_t{offset} + j);
        const bool inRange = v >= 1 && v <= n2;
        std::string nameJ;
        std::string nameV;
        // A value outside the target set is not looked up, as its place could belong to another
        // set's names. A name missing from the store is found only here, when the header and
        // earlier lines may already be out.
        if ((names1 && !elementName(from, j, nameJ)) || (names2 && inRange && !elementName(to, v, nameV)))
            return fault::fail(name, "E-Element name beyond the element store", errmes, fault::internal);
        // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // result is empty.
        const std::string trimmedJ = nameJ.substr(0, nameJ.find_last_not_of(' ') + 1);
        const std::string trimmedV = nameV.substr(0, nameV.find_last_not_of(' ') + 1);
        std::string line;
        if (numbers) {
            line = std::to_string(v);
            // A value of 10 characters or more keeps one blank before its comment.
            placeAt(line, std::max<std::size_t>(11, line.size() + 2), "");
        } else {
            // The name starts in column 1 and the comment in column 16. For a value out of range
            // the name is empty, which leaves 15 blanks.
            placeAt(line, 1, nameV);
            placeAt(line, 16, "");
        }
        if (!inRange) {
            // A name written for a value outside the target set would be a wrong name.
            line += "! %% Value not in the required range 1 to ";
            placeAt(line, line.size() + 1, std::to_string(n2));
        } else if (names1) {
            // When the target has no names, the source name keeps its trailing blanks, so the text
            // after names of equal stored length lines up.
            line += "! " + (numbers && !names2 ? nameJ : trimmedJ);
            line += names2 ? " maps to " + trimmedV : " maps to element number " + std::to_string(v) + " of set " + s2;
        } else {
            line += "! Element number " + std::to_string(j) + " of set " + s1;
            line += names2 ? " maps to " + trimmedV : " maps to element number " + std::to_string(v) + " of set " + s2;
        }
        writeLine(unit, line, errmes);
        if (failed(name, errmes)) return;
    }
}
