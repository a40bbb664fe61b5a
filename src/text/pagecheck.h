// The page check of the Display file, shared by the matrix printing: the state of one
// printed matrix as the check before each row sees it.
#pragma once

#include <cstdint>
#include <string>

#include "core/ftext.h"
#include "core/status.h"
#include "text/display.h"

struct PageCheck {
    int32_t unit = 0;
    DisplayPage* page = nullptr;
    DisplayHeadings* headings = nullptr;
    DisplayPause* pause = nullptr;
    int32_t available = 0;     // lines for rows and their headings on a page
    bool started = true;       // a page has been started
    int32_t pending = 0;       // 0 none, 1 a new page is due, 2 the page is to be finished
    std::string formFeed;      // the line of the form-feed character
    std::string heading1;      // the two column-heading lines of the current block
    std::string heading2;
    std::string labelLine;     // the column label line of the current block ("" none)
    int32_t shownFirstColumn = 1;  // %4 and %5: the block's first and last shown column
    int32_t shownLastColumn = 1;
};

// Before row `row` (of firstRow..lastRow, shown as `shownRow`): starts a new page when one
// is due or the rows to come do not fit, finishes the page when asked, and writes the
// matrix heading and column headings before the first row of a block. `broke` tells that
// a new page was started.
void chknpg(PageCheck& check, int32_t row, int32_t firstRow, int32_t lastRow, int32_t shownRow, bool& broke,
            Status& errmes);
// Writes one line to the Display unit, trailing blanks removed, and counts it.
void displayLine(PageCheck& check, const std::string& line, Status& errmes);
