// The display of one coefficient, or of the part a DISPLAY statement selects, on the
// Display file (`yqdsp`): the title, size and label lines that frame it, whether it starts
// a page of its own, and the page position carried from display to display. The labelled
// matrices are laid out by the display writer (wr7dmt); an empty set gets a short notice.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"
#include "text/display.h"

namespace {

constexpr TextView kName = "YQDSP";
constexpr int32_t kLineLength = 200;
constexpr int32_t kHeadingRoom = 5, kFooterRoom = 4, kTitleRoom = 8;

// The argument text "(A,B)" of the sets and selectors, "" without arguments.
std::string argumentText(int32_t NARG, const std::array<int32_t, 7>& sets, const std::array<int32_t, 7>& selectors,
                         const SetTableView& tables, Status& errmes)
{
    if (NARG <= 0) return "";
    FText<512> text;
    int32_t length = 0;
    zkses2(NARG, ",", sets, selectors, tables, text.ref(), length, errmes);
    return text.view().sub(1, length).str();
}

// The lines of one area, in order.
void fill(TextArray& area, int32_t& count, const std::vector<std::string>& lines)
{
    count = 0;
    for (const std::string& line : lines) area(++count) = TextView(line.substr(0, kLineLength));
}

bool anyEmpty(const Dims7& sizes, int32_t NARG)
{
    for (int32_t k = 0; k < std::min(NARG, 7); ++k)
        if (sizes[static_cast<std::size_t>(k)] == 0) return true;
    return false;
}

// The title, size and label lines in display order. The areas hold two non-blank label
// lines (beside the display writer's own lines of each matrix); further ones are not shown.
std::vector<std::string> headingLines(const DisplayRequest& r, Status& errmes)
{
    const std::array<int32_t, 7> whole{};
    bool all = true;
    for (std::size_t k = 0; k < 7; ++k) {
        all = all && r.starts[k] <= 1 && r.sizes[k] >= r.fullSizes[k] && r.selectors[k] == 0 &&
              r.displayedSets[k] == r.coefficientSets[k];
    }
    const std::string name = r.NAME.trimmedStr();
    const std::string own = argumentText(r.NARG, r.coefficientSets, whole, r.tables, errmes);
    std::string shown;
    if (!errmes.failed() && !all) shown = argumentText(r.NARG, r.displayedSets, r.selectors, r.tables, errmes);
    std::string sizeText = "1";
    if (!errmes.failed() && r.NARG > 0) {
        FText<512> text;
        int32_t length = 0;
        zkcxsz(std::min(r.NARG, 7), r.sizes, text.ref(), length, errmes);
        sizeText = text.view().sub(1, length).str();
    }
    if (errmes.failed()) return {};
    std::vector<std::string> lines;
    if (all || r.NARG == 0) {
        lines.push_back("Display of (all of) '" + name + own + "'.");
        lines.push_back(" This coefficient is of size " + sizeText + ".");
    } else {
        lines.push_back("Display of the " + name + shown + " part of");
        lines.push_back(" '" + name + own + "'." + " This part is of size " + sizeText + ".");
    }
    const std::size_t most = lines.size() + 2;
    for (int32_t k = 1; k <= r.labels.count() && lines.size() < most; ++k)
        if (!isBlank(r.labels(k))) lines.push_back(r.labels(k).str());
    return lines;
}

// An empty set: the headings or title, the notice, and for a page of its own the rest
// of the page and the footer.
void showNoData(const DisplayRequest& r, const DisplayHeadings& h, DisplayPosition& at, Status& errmes)
{
    const std::vector<std::string> page{std::to_string(at.page)};
    if (r.newPage) {
        int32_t formFeed = 12;
        zkbnf1("ff", formFeed, errmes);
        if (!errmes.failed()) zktow("f", r.unit, "a", std::string(1, static_cast<char>(formFeed)), errmes);
        at.lines = 0;
        at.page = 1;
        if (!errmes.failed()) wrparl(r.unit, h.page, 1, h.pageCount, {"1"}, r.DSPWID, errmes);
        at.lines += h.pageCount;
    } else {
        zktog("u", r.unit, "\\n\\n\\n ", "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        if (!errmes.failed()) wrparl(r.unit, h.matrix, 1, h.matrixCount, page, r.DSPWID, errmes);
        at.lines += h.matrixCount + 3;
    }
    if (!errmes.failed())
        zktog("u", r.unit, "\\n\\n  (There is no data to show since one of the %s.)\\n\\n", "\\x", "\\x",
              "sets is empty", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    at.lines += 5;
    if (errmes.failed() || !r.newPage) return;
    for (int32_t k = 0; r.unit != 0 && k < r.DSPLPG - 3 - at.lines && !errmes.failed(); ++k)
        zktow("f", r.unit, "a", "", errmes);
    if (!errmes.failed()) wrparl(r.unit, h.footer, 1, h.footerCount, {std::to_string(at.page)}, r.DSPWID, errmes);
}

}  // namespace

void yqdsp(TextView caller, const DisplayRequest& r, DisplayPosition& at, int32_t& DSPDEC, Status& errmes)
{
    if (r.DSPWID < 70 || r.DSPWID > 200 || r.DSPLPG < 20)
        return fault::fail(kName, "E-DSPWID or DSPLPG not as expected", errmes, fault::internal);
    if (!r.newPage && !sameText(caller, "yq")) return fault::fail(kName, "E-Unexpected CALLER", errmes, fault::internal);
    DSPDEC = std::clamp(DSPDEC, 0, 10);
    std::vector<std::string> lines = headingLines(r, errmes);
    if (failed(kName, errmes)) return;
    const std::string dashes(static_cast<std::size_t>(r.DSPWID - 4), '-');
    DisplayHeadings h;
    h.page.resize(kLineLength, kHeadingRoom);
    h.footer.resize(kLineLength, kFooterRoom);
    h.matrix.resize(kLineLength, kTitleRoom);
    if (r.newPage) {
        lines[0] = "Page %1 of " + lines[0];
        lines.push_back(dashes);
        fill(h.page, h.pageCount, lines);
        fill(h.footer, h.footerCount, {dashes, lines[0]});
    } else {
        std::vector<std::string> title{std::string(kLineLength, '+')};
        title.insert(title.end(), lines.begin(), lines.end());
        title.push_back("");
        fill(h.matrix, h.matrixCount, title);
        fill(h.page, h.pageCount, {"Page %1 of this Display file", dashes});
    }
    h.once = r.newPage ? 0 : h.matrixCount;
    h.firstTime = true;
    if (anyEmpty(r.sizes, r.NARG)) {
        showNoData(r, h, at, errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    DisplayPage page;
    page.length = r.DSPLPG;
    page.width = r.DSPWID;
    page.number = r.newPage ? 0 : at.page;
    page.mode = r.newPage ? 3 : 0;
    page.used = r.newPage ? 0 : at.lines;
    page.keep = 9;
    DisplayTotals totals;
    DisplayFormat format;
    format.valueWidth = 9;
    format.decimals = DSPDEC;
    format.setting1 = 1;
    format.identical = r.identicalRows ? 0 : 1;
    format.setting2 = 1;
    DisplayPause pause;
    DisplayArgs args;
    args.name = r.NAME;
    args.sets = r.displayedSets;
    args.selectors = r.selectors;
    args.tables = &r.tables;
    args.labels = true;
    args.oneDimensionAsRow = r.oneDimensionAsRow;
    FText<70> reply;
    wr7dmt(r.DATTP, r.reals, r.integers, r.realExtents, r.integerExtents, r.sizes, r.starts, r.NARG, true,
           std::max(1, static_cast<int32_t>(r.reals.size())), "DWA", std::max(1, static_cast<int32_t>(r.integers.size())),
           "DIWA", page, totals, format, h, kTitleRoom, r.unit, reply.ref(), pause, args, errmes);
    if (!isBlank(reply)) {
        errmes = reply.view();
        errmes.ref().at(1) = 'E';
        return peretm(kName, errmes);
    }
    if (failed(kName, errmes)) return;
    if (r.newPage) return;
    at.page = page.number;
    at.lines = page.used;
}
