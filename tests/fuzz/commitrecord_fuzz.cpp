// Fuzz target of the settling of a commit left part-way: any bytes as a record of a commit,
// found beside the outputs it would name, must be settled or passed over without a crash and
// without touching any file but those of the folder whose identities the record holds. Each
// input gets a folder of its own (a folder is searched once a run) holding an output, its
// temporary file and an earlier file; the input may name them as "@<n>", replaced by their
// paths and identities (and the record's own path), so that the fuzzer reaches the settling.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/outputcommit.h"
#include "includes/foundationslots.h"
#include "scratch_file.h"

namespace {

std::string identity(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "-";
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

// The input with "@0" to "@6" replaced: the paths of the output, its temporary file and its
// earlier file, their identities, and the record's path.
std::string expanded(std::string text, const std::string names[3], const std::string& record)
{
    const std::string values[7] = {names[0], names[1], names[2], identity(names[0]), identity(names[1]),
                                   identity(names[2]), record};
    for (int k = 6; k >= 0; --k) {
        const std::string mark = "@" + std::to_string(k);
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[k].size()))
            text.replace(at, mark.size(), values[k]);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static long input = 0;
    const std::string folder = scratchFolder() + "/" + std::to_string(++input) + "/";
    std::filesystem::create_directory(folder);
    const std::string names[3] = {folder + "out.har", folder + "out.har.7.part", folder + "out.har.7.was"};
    for (const std::string& name : {names[0], names[1]}) std::ofstream(name) << name;
    std::filesystem::create_hard_link(names[0], names[2]);
    const std::string record = folder + "out.har.7.commit";
    std::ofstream(record, std::ios::binary)
        << expanded(std::string(reinterpret_cast<const char*>(data), size), names, record);
    outputcommit::settleCommitsLeftIn(folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
