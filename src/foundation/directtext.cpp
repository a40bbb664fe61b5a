// One text record of a direct-access file by its record number (tbgtrc, tbptrc): the whole
// text is one transfer, and a failure names the record before the read or write report.
// No shared records.
#include "foundation/directtext.h"

#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "fileio/unitio.h"

namespace {

// One transfer; on failure the line that names the record, then the read or write report.
template <class Transfer, class Report>
void transfer(const Transfer& move, const Report& report, TextView what, int32_t unit, int32_t record,
              TextView name, Status& errmes)
{
    const int iostat = move();
    if (iostat == unitio::kOk) return;
    Status own;
    zktog("t", 0, what, "\\x", "\\x", "access file", " ", " ", record, 0, 0.0f, 0.0f, own);
    report(unit, iostat, errmes);
    peretm(name, errmes);
}

}  // namespace

void tbgtrc(int32_t unit, int32_t record, TextRef text, Status& errmes)
{
    transfer([&] { return unitio::readDirect(unit, record, text.data(), static_cast<std::size_t>(text.len())); },
             zkrerr, "\\n [Attempting to read record number %i of direct %t.]", unit, record, "TBGTRC", errmes);
}

void tbptrc(int32_t unit, int32_t record, TextView text, Status& errmes)
{
    transfer([&] { return unitio::writeDirect(unit, record, text.data(), static_cast<std::size_t>(text.len())); },
             zkwerr, "\\n [Attempting to write record number %i of direct %t.]", unit, record, "TBPTRC", errmes);
}
