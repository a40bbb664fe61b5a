// The "!" comment block that heads an array written as text data (`yqhwct`): the array's
// name with its arguments and size, a line of dashes under the title, and the label.
#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "model/executors/executors.h"
#include "text/arraysizes.h"

namespace {

// Writes the comment block line by line, with the name, arguments and size worked out first. A
// line is skipped once errmes has failed, so yqhwct can issue its lines in a row and test for
// failure once at the end, with the first error kept.
void commentLine(int32_t unit, const std::string& text, Status& errmes)
{
    // Unit 0 is the terminal (and log).
    if (!errmes.failed()) zktow(unit == 0 ? "t" : "f", unit, "a", text, errmes);
}

}  // namespace

void yqhwct(int32_t unit, TextView NAME, int32_t NARG, const std::array<int32_t, 7>& sizes, TextView separator,
            TextView LABEL, const std::array<int32_t, 7>& argSets, const std::array<int32_t, 7>& selectors,
            const SetTableView& sets, Status& errmes)
{
    std::string title = " ! Values of " + NAME.trimmedStr();
    std::string sizeText;
    if (NARG >= 1) {
        FText<512> args, size;
        int32_t argsLength = 0, sizeLength = 0;
        zkses2(NARG, separator, argSets, selectors, sets, args.ref(), argsLength, errmes);
        if (!errmes.failed()) zkcxsz(NARG, sizes, size.ref(), sizeLength, errmes);
        if (failed("YQHWCT", errmes)) return;
        title += args.view().sub(1, argsLength).str();
        sizeText = size.view().sub(1, sizeLength).str();
    }
    // Taken before the size is added, so the dashes run only under the name and arguments.
    const std::size_t underlined = title.size();
    // The linking words take 20 characters. A 50-character title with an 8-character size makes 78
    // and fits; one more sends the size to its own line.
    const bool sizeFits = NARG >= 1 && title.size() + 20 + sizeText.size() <= 78;
    if (sizeFits) title += " - an array of size " + sizeText;
    if (NARG < 1) title += "  (a single number)";
    commentLine(unit, "", errmes);
    commentLine(unit, " !", errmes);
    commentLine(unit, title, errmes);
    // The " !" fills two columns, so a 30-character title gets 28 dashes.
    commentLine(unit, " !" + std::string(underlined > 2 ? underlined - 2 : 0, '-'), errmes);
    commentLine(unit, " !", errmes);
    if (NARG >= 1 && !sizeFits) commentLine(unit, " ! This array is of size " + sizeText, errmes);
    std::string label = LABEL.trimmedStr();
    // For an empty label find_first_not_of gives npos, which min cuts to the label's size.
    label.erase(0, std::min(label.size(), label.find_first_not_of(' ')));
    // Labels over 74 characters lose the brackets and are cut at 125.
    if (!label.empty())
        commentLine(unit, label.size() <= 74 ? " ! [" + label + "]" : " ! " + label.substr(0, 125), errmes);
    if (errmes.failed()) peret("YQHWCT");
}
