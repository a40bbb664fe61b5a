// `commandFileRoot`: the root that default file names take from the Command file's name.
// Reads the Command file's name from the command-line record `zkcmdl` and run flag 7.
#include "command/runfiles.h"
#include "foundation/fault.h"

#include "foundation/errtrace.h"
#include "runfiles/filenames.h"
#include "foundation/runflags.h"

void commandFileRoot(TextRef root, bool& exists, Status& errmes)
{
    root.blank();
    exists = false;
    bool commandFile = false;
    zkcmdf(commandFile, errmes);
    if (failed("CMROOT", errmes)) return;
    std::string stem;
    if (!commandFile || !commandFileStem(stem)) return;
    if (static_cast<int64_t>(stem.size()) > root.len()) {
        return fault::fail("CMROOT", "E-CMROOT not long enough", errmes, fault::internal);
    }
    root = TextView(stem);
    exists = true;
}
