// Fuzzes the reader of a claim file's list (fileio/runclaim.h), which a run reads from the
// claim of a run that has ended before it deletes what the list names: the input is the whole
// claim file. Any bytes give a list of files or none, never a crash, a hang or a huge
// allocation, and every file read comes back the same from the line that lists it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fileio/runclaim.h"
#include "phases/foundationslots.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    const std::string name = scratchFile("run.cmf.lock");
    const int out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::write(out, data, size) != static_cast<ssize_t>(size) || ::close(out) != 0) std::abort();
    const int in = ::open(name.c_str(), O_RDONLY);
    if (in < 0) std::abort();
    readClaimList(in, [](const ListedFile& file) {
        std::string line = listedLine(file);
        line.pop_back();
        ListedFile again;
        if (file.path.empty() || file.path.front() != '/' || !parseListedLine(line, again) || !(again == file))
            std::abort();
    });
    ::close(in);
    ::unlink(name.c_str());
    return 0;
}
