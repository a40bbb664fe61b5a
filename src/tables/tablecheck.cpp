// Checks of values read from the Auxiliary files and the quiet header echo while the
// model tables are read. Reads the Auxiliary files' names it is handed (yqaxnm); reads and
// writes run flag 13 (header echo).
#include "tables/tablecheck.h"

#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"

namespace {

// "Statement file 'NAME'" or "Table file 'NAME'": the Auxiliary file by kind and by the
// name it was opened under.
std::string auxFileNamed(const YqaxnmRecord& names, TextView file)
{
    // Any text other than "Table" is taken to mean the Statement file, so a further kind of file
    // would need its own case here.
    const TextView name = sameText(file, "Table") ? names.tableFile.view() : names.statementFile.view();
    return file.trimmedStr() + " file '" + name.trimmedStr() + "'";
}

void refuseDamaged(TextView file, TextView trace, Status& errmes)
{
    // A failure already in errmes, such as a message that could not be written, is kept; the
    // damaged-file fault is raised only when there is none.
    if (failed(trace, errmes)) return;
    fault::fail(trace, TextView("E-Damaged Auxiliary " + file.trimmedStr() + " file"), errmes, fault::plain);
}

}  // namespace

// Both limits count as in range, and a good value leaves errmes untouched.
bool auxValueInRange(const YqaxnmRecord& names, int32_t value, int32_t low, int32_t high, TextView what,
                     TextView file, TextView trace, Status& errmes)
{
    if (value >= low && value <= high) return true;
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    // The texts are passed first, in the order of the %t slots, and the number for %i follows
    // them, so `range` comes before `value` although it is printed after it.
    zktog("t", 0, "\\n \\%\\% %t on the Auxiliary %t is %i,", "\\n   outside the range %t.", "\\x", what,
          auxFileNamed(names, file), range, value, 0, 0.0f, 0.0f, errmes);
    refuseDamaged(file, trace, errmes);
    return false;
}

// The result is always false, so a caller can report the missing header and leave in one return
// statement.
bool refuseMissingTableHeader(const YqaxnmRecord& names, TextView header, TextView trace, Status& errmes)
{
    zkto2("\\n \\%\\% Header \"%t\" is missing from the Auxiliary %t.", "\\x", header, auxFileNamed(names, "Table"),
          0, 0, errmes);
    refuseDamaged("Table", trace, errmes);
    return false;
}

bool auxEntriesInRange(const YqaxnmRecord& names, VecView<int32_t> list, int32_t n, int32_t low, int32_t high,
                       TextView header, TextView trace, Status& errmes)
{
    // Stops at the first bad entry and leaves the message and the fault to auxValueInRange. With
    // `n` 0 no entry is read and the list passes.
    for (int32_t k = 1; k <= n; ++k) {
        if (list(k) < low || list(k) > high) {
            const std::string what = "Entry " + std::to_string(k) + " of header \"" + header.trimmedStr() + "\"";
            return auxValueInRange(names, list(k), low, high, what, "Table", trace, errmes);
        }
    }
    return true;
}

bool auxLettersInList(const YqaxnmRecord& names, const TextArray& list, int32_t n,
                      std::initializer_list<TextView> allowed, TextView header, TextView trace, Status& errmes)
{
    for (int32_t k = 1; k <= n; ++k) {
        const TextView entry = list(k);
        if (std::any_of(allowed.begin(), allowed.end(), [&](TextView a) { return sameText(entry, a); })) continue;
        std::string letters;
        // Puts one blank between the allowed texts, so "c" and "b" appear as "c b" in the message.
        for (TextView a : allowed) letters += (letters.empty() ? "" : " ") + a.str();
        const std::string what = "Entry " + std::to_string(k) + " of header \"" + header.trimmedStr() + "\"";
        const std::string where = what + " on the Auxiliary " + auxFileNamed(names, "Table");
        zktog("t", 0, "\\n \\%\\% %t is \"%t\",", "\\n   not one of %t.", "\\x", where, entry.trimmed(), letters, 0, 0,
              0.0f, 0.0f, errmes);
        refuseDamaged("Table", trace, errmes);
        return false;
    }
    return true;
}

// `saved` receives the current setting before the echo is switched off; when reading it fails, the
// switch is left alone. The caller keeps `saved` and hands it to restoreHeaderEcho afterwards.
void silenceHeaderEcho(FText<5>& saved, Status& errmes)
{
    zkeha(saved, errmes);
    if (!errmes.failed()) zkseha("off", errmes);
}

void restoreHeaderEcho(const FText<5>& saved, Status& errmes)
{
    zkseha(saved.trimmed(), errmes);
}
