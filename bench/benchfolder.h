// Where a benchmark keeps its scratch files: a name of its own under the temporary folder,
// with the process number in it, so that two benchmarks running at once do not clobber
// each other's files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace benchfolder {

// The temporary folder's entry "<name>-<process number><suffix>".
inline std::filesystem::path scratch(const std::string& name, const std::string& suffix = "")
{
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + suffix);
}

}  // namespace benchfolder
