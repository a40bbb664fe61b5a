// Line writing shared by the text data writers (writeTextLine): the lines go to the file
// as they stand, however long, and a failed write is reported without an error status.
// No shared records.
#include "text/textlayout.h"

#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "fileio/unitio.h"

bool writeTextLine(int32_t unit, const std::string& line, Status& errmes)
{
    if (unit == 0) {
        zktog("t", 0, "%s", "\\x", "\\x", line, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        return !errmes.failed();
    }
    const int iostat = unitio::writeLine(unit, line);
    if (iostat == unitio::kOk) return true;
    zkto1("\\n  ** ERROR during write to unit number %i.", " ", unit, errmes);
    zkto1("\\n     (IOSTAT value is %i.) \\n%s\\n", " ", iostat, errmes);
    zktun(unit);
    zktios(iostat);
    return false;
}
