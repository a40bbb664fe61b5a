// `refuseToDestroyInput`: the last guard of the files a run reads. Before a file is closed
// with "delete" or cut short, its identity is looked up among the inputs the openers
// recorded (`zkinputs`); a temporary converted copy, which the run made itself, may go.
#include <sys/stat.h>

#include <string>

#include "command/openfile.h"
#include "command/runfiles.h"
#include "foundation/errtrace.h"
#include "foundation/unitio.h"

namespace {

bool identity(const std::string& name, uint64_t& device, uint64_t& inode)
{
    struct stat st;
    if (name.empty() || stat(name.c_str(), &st) != 0) return false;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

}  // namespace

bool refuseToDestroyInput(int32_t unit, bool temporaryCopy, TextView routine, Status& errmes)
{
    if (temporaryCopy) return false;
    uint64_t device = 0;
    uint64_t inode = 0;
    if (!identity(unitio::connectedName(unit), device, inode)) return false;
    for (const FileIdentity& input : zkinputs.inputs) {
        uint64_t d = 0;
        uint64_t i = 0;
        // An input whose name no longer leads to it has gone; its identity may be reused.
        if (input.device != device || input.inode != inode || !identity(input.name, d, i) || d != device ||
            i != inode)
            continue;
        errmes = "E-Would delete or truncate an input file";
        zkpger(0);
        peretm(routine, errmes);
        return true;
    }
    return false;
}
