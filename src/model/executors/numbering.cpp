// Numbering items without the post-simulation ones: each item whose post-simulation letter
// is 'n' gets the next of 1, 2, 3, ... in item order, each item with letter 'y' gets 0, so
// that the writers of the model-description headers can leave the post-simulation sets out
// and renumber the others.
#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "model/executors/executors.h"

void yqords(int32_t, int32_t n, TextListView letters, VecView<int32_t> numbers, Status& errmes)
{
    const int64_t room = std::min<int64_t>(letters.count(), numbers.size());
    if (n > room) {
        incpar(n, static_cast<int32_t>(room), "N", errmes);
        return peret("YQORDS");
    }
    int32_t count = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (sameText(letters(i), "y")) {
            numbers(i) = 0;
        } else if (sameText(letters(i), "n")) {
            numbers(i) = ++count;
        } else {
            return fault::fail("YQORDS", "E-Unexpected STPOSTSIM: " + letters(i).str(), errmes, fault::internal);
        }
    }
}
