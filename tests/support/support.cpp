// Test helpers: temporary folders, byte files, shared data and program runs.
#include "support/support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace testing_support {

// mkdtemp overwrites the six X's in the string's own buffer and creates the folder under that
// name, so path_ is taken from the pattern only afterwards.
TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "vask-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> readBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& file, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string readText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::string& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string sharedData(const std::string& relative)
{
    const fs::path p = fs::path(VASK_SHARED_DATA) / relative;
    return fs::exists(p) ? p.string() : std::string();
}

namespace {
// Nothing is special to the shell inside single quotes except the quote itself, so each one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// The variables of ChildVariable, in the order set.
std::vector<std::pair<std::string, std::string>>& childVariables()
{
    // Created at the first call and then shared by every ChildVariable and runProgram.
    static std::vector<std::pair<std::string, std::string>> variables;
    return variables;
}
}  // namespace

ChildVariable::ChildVariable(std::string name, std::string value)
{
    childVariables().emplace_back(std::move(name), std::move(value));
}

// Drops the newest entry, whichever object it came from, so the objects must go in the reverse
// order of their making, as locals of a scope do.
ChildVariable::~ChildVariable() { childVariables().pop_back(); }

RunResult runProgram(const std::vector<std::string>& args, const std::string& workdir, const std::string& input,
                     const std::string& program)
{
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string cmd = "cd ";
    cmd += shellQuote(workdir);
    cmd += " && ";
    // Assignments before the command reach that command alone. They run left to right, so of two
    // with the same name the later one holds.
    for (const auto& [name, value] : childVariables()) cmd += name + "=" + shellQuote(value) + " ";
    cmd += shellQuote(program);
    for (const std::string& a : args) cmd += " " + shellQuote(a);
    // The input goes through a file of fixed name in the working folder, so runs at the same time
    // need a folder each. Empty input gives the program an immediate end of file.
    const std::string inputFile = workdir + "/.stdin";
    writeText(inputFile, input);
    cmd += " < " + shellQuote(inputFile) + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The output has been read to its end by now, so the program cannot be stuck on a full pipe
    // while pclose waits for it.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::remove(inputFile.c_str());
    return r;
}

RunResult runGuard(const std::string& script, const std::vector<std::pair<std::string, std::string>>& sources,
                   const TempDir& dir)
{
    for (const auto& [path, text] : sources) {
        const fs::path file = dir.path() / "src" / path;
        // writeText creates no folders, so those in the source's path must exist first.
        fs::create_directories(file.parent_path());
        writeText(file.string(), text);
    }
    const std::string command = "python3 " + std::string(VASK_SOURCE_DIR) + "/scripts/" + script + " --guard --root " +
                                dir.path().string() + " > " + dir.file("guard.out") + " 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(dir.file("guard.out"))};
}

void writeSmallModelData(const std::string& dir)
{
    // One "1C" array of one string of 4 characters: header record, descriptor, data record.
    std::vector<unsigned char> bytes;
    // Puts the body's length as four bytes, low byte first, both before and after it: "NAME"
    // becomes 4 0 0 0 N A M E 4 0 0 0.
    const auto record = [&bytes](const std::string& body) {
        const auto count = [&bytes](std::size_t n) {
            for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<unsigned char>(n >> (8 * k)));
        };
        count(body.size());
        bytes.insert(bytes.end(), body.begin(), body.end());
        count(body.size());
    };
    const auto i32 = [](int32_t v) {
        std::string s(4, '\0');
        for (int k = 0; k < 4; ++k) s[static_cast<std::size_t>(k)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff);
        return s;
    };
    std::string longName = "Names";
    // The name field has a fixed width, which makes the descriptor 10 + 70 + 12 = 92 bytes long.
    longName.resize(70, ' ');
    record("NAME");
    record("    1CFULL" + longName + i32(2) + i32(1) + i32(4));
    record("    " + i32(1) + i32(1) + i32(1) + "COMS");
    writeBytes((std::filesystem::path(dir) / "base.har").string(), bytes);
}

}  // namespace testing_support
