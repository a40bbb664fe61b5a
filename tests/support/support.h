// Helpers shared by the tests: temporary folders, files of bytes, the shared real data,
// and running the program.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// A fresh empty folder, removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::vector<unsigned char> readBytes(const std::string& file);
void writeBytes(const std::string& file, const std::vector<unsigned char>& bytes);
std::string readText(const std::string& file);
void writeText(const std::string& file, const std::string& text);

// The folder of real data files shared with the project, or "" when absent.
std::string sharedData(const std::string& relative);

struct RunResult {
    int status = -1;
    std::string output;  // standard output and standard error together
};
// Runs a program with the given arguments in `workdir`: the main program without a model
// (vask_setup, which stops after the run set-up, for the tests of the phases up to there
// on the small model), unless `program` names another or a copy.
RunResult runProgram(const std::vector<std::string>& args, const std::string& workdir, const std::string& input = "",
                     const std::string& program = VASK_SETUP_PROGRAM);

// A guard of the code's shape, scripts/<script> --guard, run on a tree of its own in `dir`,
// with `sources` (path under src/, text) written there first.
RunResult runGuard(const std::string& script, const std::vector<std::pair<std::string, std::string>>& sources,
                   const TempDir& dir);

// While this lives, the programs runProgram starts have the environment variable `name`
// set to `value`; this process's own environment stays as it is.
class ChildVariable {
public:
    ChildVariable(std::string name, std::string value);
    ~ChildVariable();
    ChildVariable(const ChildVariable&) = delete;
    ChildVariable& operator=(const ChildVariable&) = delete;
};

// The data files of the small test model (auxfixture::smallModel): its original file
// BASEDATA as "base.har", a small Header Array file, in `dir`; and what names its files
// (BASEDATA, the new text file SUMMARY and the updated version of BASEDATA) in a
// Command file, or at the terminal after the method's question (a Johansen run: the run
// files, then the data files).
void writeSmallModelData(const std::string& dir);
inline constexpr const char* kSmallModelFileStatements =
    "file basedata = base.har ;\nfile summary = sum.txt ;\nupdated file basedata = upd.har ;\n";
inline constexpr const char* kSmallModelFileAnswers = "n\nvask\n1\nsmall model\nrun\nrun\nrun.dis\nbase.har\nsum.txt\nupd.har\n";

}  // namespace testing_support
