// Where a fuzz target keeps its files: a folder of its own, made in the current folder
// when first asked for (scripts/test runs each target in a folder of the fuzz build) and
// removed with everything in it when the target ends, so that no run leaves files in the
// system's temporary folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    ScratchFolder()
    {
        char name[] = "vask_fuzz_XXXXXX";
        if (mkdtemp(name) == nullptr) std::abort();
        path_ = std::filesystem::absolute(name).string();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The target's folder (absolute), the same for the whole run.
inline const std::string& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path();
}

// The file `stem` of the target's folder, to which a target that reads its input through a
// unit writes each input.
inline std::string scratchFile(const char* stem) { return scratchFolder() + "/" + stem; }
