// The one file a fuzz target that reads its input through a unit writes each input to:
// made once per target in /tmp, named after the target (`stem`).
#pragma once

#include <unistd.h>

#include <string>

inline const std::string& scratchFile(const char* stem)
{
    static const std::string name = [stem] {
        std::string pattern = std::string("/tmp/") + stem + "_XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) close(fd);
        return pattern;
    }();
    return name;
}
