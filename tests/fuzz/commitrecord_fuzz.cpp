// Fuzz target of the settling of a commit left part-way: any bytes as a record of a commit,
// found beside the outputs it would name, must be settled or left without a crash, and
// without touching any file but the four a commit of process 7 leaves for its one output
// there (the output, its temporary file, its second name and the record itself). Each input
// gets a folder of its own (a folder is searched once a run) holding those four, a bystander
// beside them, and a folder beside it with a file and a temporary of its own form; the input
// may name them as "@<n>" (their names and identities), so that the fuzzer reaches the
// settling. The folder is first copied as a whole beside itself, names, contents and times
// kept (as a copy or a restore makes it), and settled there: every file of the copy is a
// bystander, its identities none the record names. A bystander changed, gone or replaced
// aborts the target.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "runfiles/outputcommit.h"
#include "phases/foundationslots.h"
#include "scratch_file.h"

namespace {

// Identity as a record writes it: device, inode, size and time of last change of content.
std::string identity(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "-";
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// The input with "@0" to "@9" replaced: the names of the output, its temporary file and its
// second name, their identities, the record's name, the folder beside, the names of its file
// and its temporary, and that temporary's identity.
std::string expanded(std::string text, const std::string& folder)
{
    const std::string values[10] = {"out.har", "out.har.7.part", "out.har.7.was", identity(folder + "out.har"),
                                    identity(folder + "out.har.7.part"), identity(folder + "out.har.7.was"),
                                    "out.har.7.commit", "../beside", "keep.har", identity(folder + "../beside/keep.har.7.part")};
    for (int k = 9; k >= 0; --k) {
        const std::string mark = "@" + std::to_string(k);
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[k].size()))
            text.replace(at, mark.size(), values[k]);
    }
    return text;
}

// Every file under `folder` with its identity and content.
std::map<std::string, std::string> filesUnder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        const std::string path = entry.path().string();
        if (entry.is_directory(ec)) continue;
        std::ifstream in(path, std::ios::binary);
        files[path] = identity(path) + "\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The files of the folder `from` copied into the new folder `to`, each with its time of last
// change of content.
void copiedWithTimes(const std::string& from, const std::string& to)
{
    std::filesystem::create_directory(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::filesystem::path copy = to / entry.path().filename();
        std::filesystem::copy_file(entry.path(), copy);
        std::filesystem::last_write_time(copy, std::filesystem::last_write_time(entry.path()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static long input = 0;
    const std::string top = scratchFolder() + "/" + std::to_string(++input) + "/";
    const std::string folder = top + "w/";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory(top + "beside");
    for (const char* name : {"out.har", "out.har.7.part", "notes.txt"}) std::ofstream(folder + name) << name;
    for (const char* name : {"beside/keep.har", "beside/keep.har.7.part"}) std::ofstream(top + name) << name;
    std::filesystem::create_hard_link(folder + "out.har", folder + "out.har.7.was");
    const std::string record = folder + "out.har.7.commit";
    std::ofstream(record, std::ios::binary) << expanded(std::string(reinterpret_cast<const char*>(data), size), folder);
    copiedWithTimes(folder, top + "copy/");
    std::map<std::string, std::string> bystanders = filesUnder(top);
    outputcommit::settleCommitsLeftIn(top + "copy/");
    for (const char* name : {"out.har", "out.har.7.part", "out.har.7.was", "out.har.7.commit"})
        bystanders.erase(folder + name);
    outputcommit::settleCommitsLeftIn(folder);
    const std::map<std::string, std::string> after = filesUnder(top);
    for (const auto& [path, was] : bystanders)
        if (!after.count(path) || after.at(path) != was) std::abort();
    std::error_code ignored;
    std::filesystem::remove_all(top, ignored);
    return 0;
}
