// `txtbgf`: the standard comment block that begins a new text data file, so that readers
// in the comment style take "!" to the end of a line as a comment. No shared records.
#include "foundation/fault.h"
#include "text/text.h"

#include "foundation/errtrace.h"
#include "fileio/unitio.h"

void txtbgf(TextView action, int32_t unit, Status& errmes)
{
    if (!sameText(action, "top")) {
        return fault::fail("TXTBGF", "E-Unexpected ACTION", errmes, fault::internal);
    }
    for (const char* line : {"*", "* In what follows, any part of a line beginning with !", "* is treated as a comment.",
                             "* [This is the VORTANE comment style.]", "*", " ", "$offeolcom", "$eolcom !", " "}) {
        const int iostat = unitio::writeLine(unit, line);
        if (iostat != unitio::kOk) {
            zkwerr(unit, iostat, errmes);
            return peret("TXTBGF");
        }
    }
}
