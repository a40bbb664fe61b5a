// `zkptcs`: places a text left-justified, centred or right-justified in a field of fixed
// width; a text longer than the field keeps its first characters and ends with "..".
// No shared records.
#include "text/text.h"

#include <algorithm>

#include "foundation/errtrace.h"
#include "foundation/fault.h"

namespace {

}  // namespace

void zkptcs(TextView where, TextView text, TextRef field, Status& errmes)
{
    const int width = field.len();
    if (width <= 2) return fault::fail("ZKPTCS", "E-WIDTH too small", errmes, fault::internal);
    // The text without trailing blanks, at least one character.
    const int length = std::max(trimmedLength(text), 1);
    const TextView placed = text.len() >= length ? text.sub(1, length) : TextView(" ");
    if (length > width) {
        field.assign(placed.sub(1, width - 2));
        field.sub(width - 1, width).assign("..");
        return;
    }
    int offset = 0;
    if (sameText(where, "l")) {
        offset = 0;
    } else if (sameText(where, "c")) {
        offset = (width - length) / 2;
    } else if (sameText(where, "r")) {
        offset = width - length;
    } else {
        return fault::fail("ZKPTCS", "E-Unexpected POSCH", errmes, fault::internal);
    }
    field.blank();
    field.sub(offset + 1, offset + length).assign(placed);
}
