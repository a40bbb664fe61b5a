// `commandFileRoot`: the root that default file names take from the Command file's name.
// Reads the Command file's name from the command-line record `zkcmdl` and run flag 7.
#include "command/runfiles.h"

#include "foundation/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/runflags.h"

void commandFileRoot(TextRef root, bool& exists, Status& errmes)
{
    root.blank();
    exists = false;
    bool commandFile = false;
    zkcmdf(commandFile, errmes);
    if (errmes.failed()) return peret("CMROOT");
    const TextView name = zkcmdl.cmfName.trimmed();
    if (!commandFile || name.len() <= 4 || !sameTextIgnoringCase(name.from(name.len() - 3), ".cmf")) return;
    if (name.len() - 4 > root.len()) {
        errmes = "E-CMROOT not long enough";
        zkpger(0);
        return peretm("CMROOT", errmes);
    }
    root = name.sub(1, name.len() - 4);
    exists = true;
}
