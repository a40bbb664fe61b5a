// The basic-options screen and the help tools that every options screen shares: the
// top and bottom of the basic-options menu, the heading and the pause of a help screen,
// the basic options' help pages and the choice of debug switches at the terminal.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

// The "top" (heading and the six basic options) or "bot" (how to choose) of the menu.
void zkdbop(TextView title, TextView part, int32_t batch, int32_t briefPrompts, char stiState, int32_t storeInputs,
            int32_t logFlag, Status& errmes);
// The three heading lines of a help page of `width` columns into lines(1..3).
void zkbhm(TextView code, TextView title, int32_t width, TextArray& lines, Status& errmes);
// The pause between help pages: `stop` is 1 unless the answer is blank.
void zkbbm(int32_t& stop, Status& errmes);
// The help page of one basic option (`code`, lower case), or of all of them.
void zkbhop(TextView code, int32_t all, Status& errmes);
// Debug switches 1..nswitches chosen at the terminal.
void zkdbsl(int32_t nswitches, VecView<int32_t> switches, Status& errmes);

// A help page of 79-column lines: the heading of `code` and `title`, then the body lines,
// each after 11 blanks (a line that continues a sentence begins with one blank more),
// then blank lines up to `lines` in all. `codes` lists the lower-case codes that show it.
struct HelpPage {
    std::string_view codes;
    std::string_view code;
    std::string_view title;
    int32_t lines;
    std::vector<std::string_view> body;
};
// Writes the pages that `code` asks for, or all of them: one page and return, or every
// page with a pause after each (`pauseAfterLast` false: not after the last). `stopped`
// is 1 when the user stopped at a pause. `name` is the caller's trace name.
void showHelpPages(const std::vector<HelpPage>& pages, TextView code, bool all, bool pauseAfterLast,
                   int32_t& stopped, TextView name, Status& errmes);
// Whether `code` is one of the blank-separated words of `codes`.
bool helpPageShows(const HelpPage& page, TextView code);
