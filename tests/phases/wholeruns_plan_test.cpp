// The plan of a run's files, tried role by role from outside: for every role the program's
// plan knows that writes a file, a run naming one file for that role and for any other role
// is refused before it makes any file but its temporary log, and every file in the folder
// stays byte for byte as it was. And the claims that keep two runs off one output: runs
// sharing an output (through a symlink, a hard link, a copy of the Command file, or only one
// name) never both write it.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fileio/runclaim.h"
#include "runfiles/runfileplan.h"
#include "phases/economy_fixture.h"
#include "phases/wholerun.h"

namespace wholeruns_plan_test {

namespace {

namespace fs = std::filesystem;

// How a test names the file of one role: the name must end with `ending`; "{name}" in the
// statements and words stands for the whole name, "{stem}" for the name less its ending;
// `cmf`, when given, names the Command file itself.
struct Naming {
    std::string ending;
    std::string statements;
    std::vector<std::string> words{};
    std::string cmf{};
};

// Each role of the program's plan, and how a Command file gives it a name; no naming for
// the roles whose names the program makes unique to the run.
const std::map<FileRole, std::optional<Naming>> kNamings = {
    {FileRole::CommandFile, Naming{"", "", {}, "{name}"}},
    // A Stored-input file is read for its answers before the Command file: its own tests
    // name it with the files of the run.
    {FileRole::StoredInput, std::nullopt},
    {FileRole::CommandLineLog, Naming{"", "", {"-log", "{name}"}}},
    {FileRole::TemporaryLog, std::nullopt},  // a name no file has
    {FileRole::ReadByRun, Naming{"economy.axt", ""}},
    // Chosen at the options menu, before the Command file is read: the Stored-input runs
    // below name them.
    {FileRole::OptionLog, std::nullopt},
    {FileRole::StoredInputs, std::nullopt},
    {FileRole::Report, std::nullopt},
    {FileRole::Log, Naming{"", "log file = {name} ;\n"}},
    {FileRole::Solution, Naming{".sl4", "solution file = {stem} ;\n"}},
    {FileRole::NewEquations, Naming{".eq4", "equations file = {stem} ;\n"}},
    {FileRole::NewBcv, Naming{".bcv", "BCV file = {stem} ;\n"}},
    {FileRole::SavedLu, Naming{".lu4", "save LU file {stem} ;\n"}},
    {FileRole::SavedEnvironment, Naming{".en4", "save environment file {stem} ;\n"}},
    {FileRole::Used, Naming{".eq4", "use equations file {stem} ;\n"}},
    {FileRole::ClosureSource, Naming{".en4", "take closure from environment file {stem} ;\n"}},
    {FileRole::Data, Naming{"", "file basedata = {name} ;\n"}},
    {FileRole::NewData, Naming{"", "xfile (new) xn ;\nfile xn = {name} ;\n"}},
    {FileRole::Updated, Naming{"", "updated file basedata = {name} ;\n"}},
    {FileRole::ExtraFile, Naming{"", "xfile xo = {name} ;\n"}},
    {FileRole::NewExtraFile, Naming{"", "xfile (new, text) xt \"{name}\" ;\n"}},
    {FileRole::Display, Naming{"", "display file = {name} ;\n"}},
    {FileRole::Svi, Naming{"", "SVI file = {name} ;\n"}},
    {FileRole::ClosureInformation, Naming{"", "closure information file = {name} ;\n"}},
    {FileRole::Shock, Naming{"", "shock xfs = file {name} ;\n"}},
    {FileRole::Slc, Naming{".slc", "solution file = {stem} ;\n"}},
    {FileRole::Udc, Naming{".udc", "solution file = {stem} ;\nudc file = yes ;\n"}},
    {FileRole::Avc, Naming{".avc", "solution file = {stem} ;\nudc file = yes ;\navc file = yes ;\n"}},
    {FileRole::Xac, Naming{".xac", "solution file = {stem} ;\nextrapolation accuracy file = yes ;\n"}},
    {FileRole::Cvl, Naming{".cvl", "CVL file = {stem} ;\n"}},
    {FileRole::AutomaticAccuracyLog, Naming{".aal", "solution file = {stem} ;\nautomatic accuracy = yes ;\n"}},
    {FileRole::AssertFail, Naming{"-assert-fail.har", "solution file = {stem} ;\n"}},
    {FileRole::WorkFile, std::nullopt},  // carries the process number
    {FileRole::Claim, Naming{".lock", "", {}, "{stem}"}},
};

// What refuses the run: the plan's clash, or, for a log named on the command line, the
// command line's own check of the log against the Command file.
std::vector<std::string> refusal(const Naming& a, const Naming& b)
{
    if ((!a.words.empty() && b.cmf == "{name}") || (!b.words.empty() && a.cmf == "{name}"))
        return {"(E-Log file would replace an input file)"};
    return {"is named for two uses in this run:", "(E-File name conflict)"};
}

std::string replaced(std::string text, const std::string& name, const std::string& stem)
{
    for (const auto& [mark, by] : {std::pair<std::string, std::string>{"{name}", name}, {"{stem}", stem}}) {
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
            text.replace(at, mark.size(), by);
    }
    return text;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The one name both namings can give, or none: "shared" with the longer ending when one
// ending ends the other.
std::optional<std::string> sharedName(const Naming& a, const Naming& b)
{
    const std::string& longer = a.ending.size() >= b.ending.size() ? a.ending : b.ending;
    const std::string& shorter = a.ending.size() >= b.ending.size() ? b.ending : a.ending;
    if (!endsWith(longer, shorter)) return std::nullopt;
    if (!a.cmf.empty() && !b.cmf.empty()) return std::nullopt;
    // A fixed name (the Auxiliary Table file) is an ending with no room before it.
    return longer.find('.') == 0 || longer.find('-') == 0 || longer.empty() ? "shared" + longer : longer;
}

class RunFilePlanRoles : public EconomyRun {
public:
    // Every file of the folder but the program, byte for byte: the program is large, and
    // the plan refuses any output named like it before anything else.
    wholerun::Snapshot files() const
    {
        wholerun::Snapshot all;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name != "economy") all[name] = testing_support::readBytes(entry.path().string());
        }
        return all;
    }

    // Runs a Command file that gives `name` to both roles; the run must be refused for the
    // clash and leave every file as it was.
    void expectRefused(const Naming& a, const Naming& b, const std::string& name)
    {
        const std::string stem = name.substr(0, name.size() - std::max(a.ending.size(), b.ending.size()));
        const std::string cmfName = replaced(a.cmf.empty() ? (b.cmf.empty() ? "run.cmf" : b.cmf) : a.cmf, name, stem);
        const std::string text = std::string(kFiles) + kClosure + "method = johansen ;\n" +
                                 replaced(a.statements, name, stem) + replaced(b.statements, name, stem);
        testing_support::writeText(dir.file(cmfName), text);
        if (cmfName != name && !fs::exists(dir.file(name))) testing_support::writeText(dir.file(name), "precious\n");
        std::vector<std::string> words{"-cmf", cmfName};
        for (const Naming* n : {&a, &b})
            for (const std::string& w : n->words) words.push_back(replaced(w, name, stem));
        wholerun::Snapshot expected = files();
        const auto r = testing_support::runProgram(words, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& line : refusal(a, b))
            EXPECT_TRUE(shows(r.output, line)) << "missing: " << line << "\n" << r.output;
        EXPECT_TRUE(shows(r.output, name)) << r.output;
        const wholerun::Snapshot after = files();
        EXPECT_TRUE(after.count("zkxx1.log")) << r.output;
        expected["zkxx1.log"] = after.count("zkxx1.log") ? after.at("zkxx1.log") : std::vector<unsigned char>{};
        EXPECT_TRUE(after == expected) << "a file was changed, made or deleted\n" << r.output;
        fs::remove(dir.file("zkxx1.log"));
        if (cmfName != "run.cmf" && cmfName != name) fs::remove(dir.file(cmfName));
        if (name != "economy.axt") fs::remove(dir.file(name));
    }
};

// Every role of the plan is named by this test, or is said to have a name the program alone makes.
TEST_F(RunFilePlanRoles, EveryRoleOfThePlanIsKnownToThisTest)
{
    for (const FileRoleInfo& info : fileRoles()) EXPECT_TRUE(kNamings.count(info.role)) << info.name;
}

// For each output role, a clash with each other role that can share its name: refused,
// with every file unchanged.
TEST_F(RunFilePlanRoles, AnOutputSharingItsFileWithAnyOtherRoleIsRefused)
{
    for (const FileRoleInfo& output : fileRoles()) {
        const auto& a = kNamings.at(output.role);
        if (output.use != FileUse::Writes || !a) continue;
        for (const FileRoleInfo& other : fileRoles()) {
            const auto& b = kNamings.at(other.role);
            if (other.role == output.role || !b) continue;
            // Two outputs are one pair, whichever comes first.
            if (other.use == FileUse::Writes && other.role < output.role) continue;
            const std::optional<std::string> name = sharedName(*a, *b);
            if (!name) continue;
            SCOPED_TRACE(std::string(output.name) + " and " + other.name + " as " + *name);
            expectRefused(*a, *b, *name);
        }
    }
}

// --- Runs sharing an output ------------------------------------------------------------------

constexpr const char* kInUse = "is an output of another run under way";

// The statements of a run whose outputs are all named: its summary, updated data, Solution
// file and log.
std::string namedOutputs(const std::string& summary, const std::string& updated, const std::string& solution,
                         const std::string& log)
{
    return "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = " + summary +
           " ;\nupdated file basedata = " + updated + " ;\nverbal description = shared outputs ;\n" +
           EconomyRun::kClosure + "method = gragg ;\nsteps = 2 ;\nstart with mmnz = 20 ;\nsolution file = " +
           solution + " ;\nlog file = " + log + " ;\n";
}

class RunsSharingAnOutput : public EconomyRun {
public:
    // Starts the program on `cmf` with its output to `out`.
    pid_t start(const std::string& cmf, const std::string& out)
    {
        const std::string folder = dir.path().string();
        const std::string exe = program();
        const std::string outPath = dir.file(out);
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            // The run stops itself once its files are set up, every claim taken.
            setenv("VASK_TEST_SIGNAL", ("run-set-up/1/" + std::to_string(SIGSTOP)).c_str(), 1);
            if (!freopen("/dev/null", "r", stdin) || !freopen(outPath.c_str(), "w", stdout)) _exit(127);
            dup2(fileno(stdout), fileno(stderr));
            execl(exe.c_str(), exe.c_str(), "-cmf", cmf.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // Waits until the run has stopped itself holding the claim file `claim`; false when it
    // ended before.
    static bool stopWhileHolding(pid_t pid, const fs::path& claim)
    {
        int status = 0;
        if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return false;
        return fs::exists(claim);
    }
    static int finish(pid_t pid)
    {
        kill(pid, SIGCONT);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs `first` and, while it holds the claim on `shared`, `second`: the second is refused
    // naming the shared file and leaves nothing but its temporary log; the first completes
    // with the data a run of it alone gives, and every other file stays as it was. `links`
    // lead to an output, and are read as files once it is made.
    void expectOneWholeRun(const std::string& first, const std::string& second, const std::string& shared,
                           const std::set<std::string>& outputs, const std::set<std::string>& links = {})
    {
        const auto alone = testing_support::runProgram({"-cmf", first}, dir.path().string(), "", program());
        ASSERT_EQ(alone.status, 0) << alone.output;
        const auto expected = wholerun::dataArrays(dir.file("upd.har"));
        for (const std::string& name : outputs) fs::remove(dir.file(name));
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        const fs::path claim = fs::path(claimName(dir.file(shared)));
        // The run stops itself once its claims are taken: one that is not caught holding
        // them has failed.
        const pid_t pid = start(first, "first.out");
        if (!stopWhileHolding(pid, claim)) {
            finish(pid);
            FAIL() << "the run was not caught holding its claims\n" << testing_support::readText(dir.file("first.out"));
        }
        const wholerun::Snapshot during = wholerun::snapshot(dir.path());
        const auto refused = testing_support::runProgram({"-cmf", second}, dir.path().string(), "", program());
        EXPECT_EQ(refused.status, 1) << refused.output;
        for (const std::string& line : {std::string(kInUse), std::string("(E-Output file in use by another run)")})
            EXPECT_TRUE(shows(refused.output, line)) << "missing: " << line << "\n" << refused.output;
        const auto logs = matches(refused.output, "log file 'zkxx[0-9]+\\.log'");
        ASSERT_EQ(logs.size(), 1u) << refused.output;
        const std::string temporaryLog = logs[0].substr(10, logs[0].size() - 11);
        wholerun::expectFolder(dir.path(), during, {temporaryLog});
        fs::remove(dir.file(temporaryLog));
        EXPECT_EQ(finish(pid), 0) << testing_support::readText(dir.file("first.out"));
        EXPECT_EQ(wholerun::dataArrays(dir.file("upd.har")), expected);
        std::set<std::string> made = outputs;
        made.insert("first.out");
        made.insert(links.begin(), links.end());
        wholerun::expectFolder(dir.path(), before, made);
    }
};

const std::set<std::string> kNamedOutputs{"sum.har", "upd.har", "sol.sl4", "sol.slc", "run.log"};

// The second run of each case, while the first (run.cmf, with its log `log`) holds its claim
// on `shared`: its Command file second.cmf, made beside run.cmf, reaches run.cmf or names
// outputs of its own but one. A log whose name is as long as the system allows has a claim
// whose name would pass the limit and is cut short: the second run is refused all the same.
struct SharingCase {
    std::string name;
    std::string log;
    std::string shared;
    std::function<void(const fs::path& first, const fs::path& second)> makeSecond;
};

// A Command file of its own for the second run, sharing the updated data `updated` or the
// log `log` with the first.
std::function<void(const fs::path&, const fs::path&)> ownCommandFile(const std::string& updated, const std::string& log)
{
    return [updated, log](const fs::path&, const fs::path& second) {
        testing_support::writeText(second.string(), namedOutputs("other-sum.har", updated, "other", log));
    };
}

const std::string kLongestLog = std::string(NAME_MAX - 4, 'g') + ".log";

const std::vector<SharingCase> kSharingCases = {
    {"TheSameCommandFileThroughASymlink", "run.log", "upd.har",
     [](const fs::path&, const fs::path& second) { fs::create_symlink("run.cmf", second); }},
    {"TheSameCommandFileThroughAHardLink", "run.log", "upd.har",
     [](const fs::path& first, const fs::path& second) { fs::create_hard_link(first, second); }},
    {"ACopyOfTheCommandFile", "run.log", "upd.har",
     [](const fs::path& first, const fs::path& second) { fs::copy_file(first, second); }},
    {"AnotherCommandFileSharingOnlyTheUpdatedData", "run.log", "upd.har", ownCommandFile("upd.har", "other.log")},
    {"AnotherCommandFileSharingOnlyTheLog", "run.log", "run.log", ownCommandFile("other-upd.har", "run.log")},
    {"AnotherCommandFileSharingALogOfTheLongestName", kLongestLog, kLongestLog,
     ownCommandFile("other-upd.har", kLongestLog)},
};

class SharedOutputs : public RunsSharingAnOutput, public ::testing::WithParamInterface<SharingCase> {};

TEST_P(SharedOutputs, TheSecondRunIsRefusedAndTheFirstCompletes)
{
    const SharingCase& c = GetParam();
    testing_support::writeText(dir.file("run.cmf"), namedOutputs("sum.har", "upd.har", "sol", c.log));
    c.makeSecond(dir.file("run.cmf"), dir.file("second.cmf"));
    expectOneWholeRun("run.cmf", "second.cmf", c.shared, {"sum.har", "upd.har", "sol.sl4", "sol.slc", c.log});
}

INSTANTIATE_TEST_SUITE_P(Runs, SharedOutputs, ::testing::ValuesIn(kSharingCases),
                         [](const ::testing::TestParamInfo<SharingCase>& info) { return info.param.name; });

// A file that takes the name of a run's claim while the run is under way (another run's output
// put in place there) stays as the run ends; the claims still its own go.
TEST_F(RunsSharingAnOutput, AFileThatTakesAClaimsNameStays)
{
    testing_support::writeText(dir.file("run.cmf"), namedOutputs("sum.har", "upd.har", "sol", "run.log"));
    const pid_t pid = start("run.cmf", "first.out");
    if (!stopWhileHolding(pid, dir.file("upd.har.lock"))) {
        finish(pid);
        GTEST_SKIP() << "the run could not be caught holding its claims";
    }
    testing_support::writeText(dir.file("other.har"), "another run's output\n");
    fs::rename(dir.file("other.har"), dir.file("upd.har.lock"));
    EXPECT_EQ(finish(pid), 0) << testing_support::readText(dir.file("first.out"));
    EXPECT_EQ(testing_support::readText(dir.file("upd.har.lock")), "another run's output\n");
    EXPECT_FALSE(fs::exists(dir.file("run.cmf.lock")));
    EXPECT_FALSE(fs::exists(dir.file("sum.har.lock")));
}

// A link to a file not made yet is that file: another run's updated data named through it
// share this run's, and the claim on the file the link leads to keeps the two apart.
TEST_F(RunsSharingAnOutput, AnOutputThroughALinkToAFileNotMadeYetIsRefused)
{
    testing_support::writeText(dir.file("run.cmf"), namedOutputs("sum.har", "upd.har", "sol", "run.log"));
    testing_support::writeText(dir.file("other.cmf"), namedOutputs("other-sum.har", "link.har", "other", "other.log"));
    fs::create_symlink("upd.har", dir.file("link.har"));
    expectOneWholeRun("run.cmf", "other.cmf", "upd.har", kNamedOutputs, {"link.har"});
}

// Two outputs of one run, one named through a link to the other's name, are one file even
// before either is made: refused at the start, the link left as it was.
TEST_F(RunsSharingAnOutput, TwoOutputsOfOneRunThroughALinkToAFileNotMadeYetAreRefused)
{
    for (const std::string target : {"upd.har", "./sub/../upd.har"}) {
        SCOPED_TRACE(target);
        fs::create_directory(dir.file("sub"));
        testing_support::writeText(dir.file("run.cmf"),
                                   namedOutputs("sum.har", "upd.har", "sol", "run.log") + "display file = shown.dis ;\n");
        fs::create_symlink(target, dir.file("shown.dis"));
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string line : {"The file 'upd.har' is named for two uses in this run:",
                                       "as the updated file of logical file 'basedata' and as the Display file.",
                                       "(E-File name conflict)"})
            EXPECT_TRUE(shows(r.output, line)) << "missing: " << line << "\n" << r.output;
        wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
        EXPECT_TRUE(fs::is_symlink(dir.file("shown.dis")));
        EXPECT_EQ(fs::read_symlink(dir.file("shown.dis")), fs::path(target));
        fs::remove(dir.file("shown.dis"));
        fs::remove(dir.file("zkxx1.log"));
    }
}

// An updated file of another name that is a hard link to this run's: one file, refused.
TEST_F(RunsSharingAnOutput, AnOutputThroughAHardLinkIsRefused)
{
    testing_support::writeText(dir.file("run.cmf"), namedOutputs("sum.har", "upd.har", "sol", "run.log"));
    testing_support::writeText(dir.file("other.cmf"), namedOutputs("other-sum.har", "link.har", "other", "other.log"));
    const auto earlier = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    ASSERT_EQ(earlier.status, 0) << earlier.output;
    for (const char* name : {"sum.har", "sol.sl4", "sol.slc", "run.log"}) fs::remove(dir.file(name));
    fs::create_hard_link(dir.file("upd.har"), dir.file("link.har"));
    const std::set<std::string> outputs{"sum.har", "sol.sl4", "sol.slc", "run.log"};
    // The earlier updated data stay: the claim is on the file itself, whatever its name.
    const pid_t pid = start("run.cmf", "first.out");
    if (!stopWhileHolding(pid, dir.file("upd.har.lock"))) {
        finish(pid);
        GTEST_SKIP() << "the run could not be caught holding its claims";
    }
    const auto refused = testing_support::runProgram({"-cmf", "other.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_TRUE(shows(refused.output, "The file 'link.har' " + std::string(kInUse) + " (under another name).")) << refused.output;
    EXPECT_EQ(finish(pid), 0) << testing_support::readText(dir.file("first.out"));
}

// A claim left by a run that no longer exists is removed, and the run says so; a file of a
// claim's name that no run made (a user's notes, an empty file) is left alone, and the run
// refused, whether it stands in the place of the claim on an output or on the Command file.
TEST_F(RunsSharingAnOutput, AStaleClaimIsRemovedAndAFileInItsPlaceIsLeftAlone)
{
    testing_support::writeText(dir.file("run.cmf"), namedOutputs("sum.har", "upd.har", "sol", "run.log"));
    testing_support::writeText(dir.file("upd.har.lock"), "claim of the run of process 999999999\n");
    auto before = wholerun::snapshot(dir.path());
    before.erase("upd.har.lock");
    const auto stale = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(stale.status, 0) << stale.output;
    EXPECT_TRUE(shows(stale.output, "(Removed the claim '" + dir.file("upd.har.lock") + "' of a run that no longer exists.)"))
        << stale.output;
    wholerun::expectFolder(dir.path(), before, kNamedOutputs);

    for (const std::string& name : kNamedOutputs) fs::remove(dir.file(name));
    for (const char* claim : {"upd.har.lock", "run.cmf.lock"}) {
        for (const char* content : {"a user's notes\n", ""}) {
            SCOPED_TRACE(std::string(claim) + " holding '" + content + "'");
            testing_support::writeText(dir.file(claim), content);
            before = wholerun::snapshot(dir.path());
            const auto foreign = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
            EXPECT_EQ(foreign.status, 1) << foreign.output;
            EXPECT_TRUE(shows(foreign.output, "(E-File in the place of a claim)")) << foreign.output;
            wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
            fs::remove(dir.file("zkxx1.log"));
            fs::remove(dir.file(claim));
        }
    }
}

// --- Folders other users may write -------------------------------------------------------

// Runs `words` in the test's folder as the user `nobody` (through setpriv), for the cases
// where the run's user is not the owner of the files it meets; nullopt where the tests cannot
// start a run of another user (not root, or no such user or tool).
std::optional<testing_support::RunResult> runAsNobody(const std::string& folder, const std::string& program,
                                                      const std::vector<std::string>& words)
{
    const struct passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr || !fs::exists("/usr/bin/setpriv")) return std::nullopt;
    std::vector<std::string> args{"--reuid=" + std::to_string(nobody->pw_uid), "--regid=" + std::to_string(nobody->pw_gid),
                                  "--clear-groups", program};
    args.insert(args.end(), words.begin(), words.end());
    return testing_support::runProgram(args, folder, "", "/usr/bin/setpriv");
}

uid_t nobodyUid()
{
    const struct passwd* nobody = getpwnam("nobody");
    return nobody != nullptr ? nobody->pw_uid : 0;
}

// The mode of the file `name` itself (no link followed), its permission bits.
mode_t modeOf(const std::string& name)
{
    struct stat st {};
    lstat(name.c_str(), &st);
    return st.st_mode & 07777;
}

// A link at a name the run writes is followed only where the kernel would follow it for this
// user: a loop of links is refused at the start, at every kind of output, and in a folder
// other users may write (sticky and writable by all) a link of another user is refused,
// naming its owner; the run's own link there is followed. A refused run leaves every file as
// it was, the file the link leads to included, and no file but its temporary log.
TEST_F(RunsSharingAnOutput, ALinkAtANameTheRunWritesIsFollowedOnlyWhereTheKernelWould)
{
    const std::string cmf = namedOutputs("sum.har", "upd.har", "sol", "run.log");
    testing_support::writeText(dir.file("run.cmf"), cmf);
    fs::create_directory(dir.file("private"));
    testing_support::writeText(dir.file("private/precious.txt"), "the user's own file\n");
    struct Case {
        std::string name;
        std::string link;       // the name the run writes
        std::string leadsTo;    // where the link leads
        bool foreign;           // the link is nobody's, in a folder all may write
        std::vector<std::string> words;
        std::vector<std::string> shown;
    };
    const std::string loop = "is a link that leads round in a loop of links, to no file";
    const std::vector<std::string> refused{"(E-Link a run does not follow)", "Remove the link, or name another file."};
    const std::vector<std::string> foreign{"is a link of user 'nobody' in the folder '" + dir.path().string() + "'",
                                           refused[0]};
    const std::vector<Case> cases = {
        {"a loop at the Solution file", "sol.sl4", "sol.sl4", false, {}, {"sol.sl4' is named", loop, refused[0], refused[1]}},
        {"a loop at the updated data", "upd.har", "upd.har", false, {}, {"upd.har' is named", loop, refused[0]}},
        {"a loop of two at the log", "run.log", "loop.log", false, {}, {"run.log' is named", loop, refused[0]}},
        // The file of option SIF is opened before the Command file is read: its opener refuses it.
        {"a loop at the file of option SIF", "run.sif", "run.sif", false, {"-sti", "run.sti"},
         {"UNABLE TO OPEN NEW FILE 'run.sif'.", "This file " + loop, "(E-Not a file an output may replace)"}},
        {"another user's link at the Solution file", "sol.sl4", "private/precious.txt", true, {},
         {"sol.sl4' is named", foreign[0], foreign[1]}},
        {"another user's link at the log", "run.log", "private/precious.txt", true, {},
         {"run.log' is named", foreign[0], foreign[1]}},
    };
    testing_support::writeText(dir.file("run.sti"), "sif\nrun.sif\ncmf\nrun.cmf\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.foreign && nobodyUid() == 0) {
            std::cout << "[  SKIPPED ] " << c.name << ": no user 'nobody' to own the link\n";
            continue;
        }
        fs::create_symlink(c.leadsTo, dir.file(c.link));
        if (c.link == "run.log" && c.leadsTo == "loop.log") fs::create_symlink("run.log", dir.file("loop.log"));
        if (c.foreign) {
            ASSERT_EQ(lchown(dir.file(c.link).c_str(), nobodyUid(), static_cast<gid_t>(-1)), 0);
            fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
        }
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        const wholerun::Snapshot privateBefore = wholerun::snapshot(dir.file("private"));
        std::vector<std::string> words = c.words.empty() ? std::vector<std::string>{"-cmf", "run.cmf"} : c.words;
        const auto r = testing_support::runProgram(words, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : c.shown)
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
        wholerun::expectFolder(dir.file("private"), privateBefore, {});
        EXPECT_TRUE(fs::is_symlink(dir.file(c.link)));
        fs::permissions(dir.path(), fs::perms::owner_all);
        for (const std::string& name : {c.link, std::string("loop.log"), std::string("zkxx1.log")}) fs::remove(dir.file(name));
    }
    // The run's own link in the folder all may write leads its output where it says.
    fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink("private/precious.txt", dir.file("sol.sl4"));
    const auto own = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(own.status, 0) << own.output;
    EXPECT_TRUE(fs::is_symlink(dir.file("sol.sl4")));
    EXPECT_TRUE(hareader::read(dir.file("private/precious.txt")).ok());
}

// Another user can read the run's outputs but never stand for a run under way: a lock a
// reader holds on an output (flock, or a read lock) lets the next run replace it, and the
// claims, which the run locks, are readable by their user alone.
TEST_F(RunsSharingAnOutput, AReadersLockOnAnOutputIsNoRunUnderWay)
{
    testing_support::writeText(dir.file("run.cmf"), namedOutputs("sum.har", "upd.har", "sol", "run.log"));
    ASSERT_EQ(testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program()).status, 0);
    const auto earlier = testing_support::readBytes(dir.file("upd.har"));
    const int flocked = open(dir.file("upd.har").c_str(), O_RDONLY);
    const int readLocked = open(dir.file("sum.har").c_str(), O_RDONLY);
    ASSERT_EQ(flock(flocked, LOCK_EX), 0);
    struct flock reading {};
    reading.l_type = F_RDLCK;
    reading.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(readLocked, F_OFD_SETLK, &reading), 0);
    testing_support::writeText(dir.file("run.cmf"),
                               namedOutputs("sum.har", "upd.har", "sol", "run.log") + "shock xfs(\"cap\") = 5 ;\n");
    const pid_t pid = start("run.cmf", "run.out");
    const bool held = stopWhileHolding(pid, dir.file("upd.har.lock"));
    if (held) {
        for (const char* claim : {"run.cmf.lock", "upd.har.lock", "sol.sl4.lock"})
            EXPECT_EQ(modeOf(dir.file(claim)), 0600u) << claim;
    }
    EXPECT_EQ(finish(pid), 0) << testing_support::readText(dir.file("run.out"));
    close(flocked);
    close(readLocked);
    EXPECT_NE(testing_support::readBytes(dir.file("upd.har")), earlier);
    EXPECT_TRUE(hareader::read(dir.file("sum.har")).ok());
    if (!held) GTEST_SKIP() << "the run could not be caught holding its claims to see their modes";
}

// A claim file of a run that has ended which this run can neither remove nor hold as its own
// (root's, in a folder all may write, the run nobody's) stops the run, naming the claim and
// its owner; no run goes on without its claim. Every file stays as it was.
TEST_F(RunsSharingAnOutput, AClaimTheRunCannotRemoveOrHoldStopsIt)
{
    testing_support::writeText(dir.file("run.cmf"), namedOutputs("sum.har", "upd.har", "sol", "run.log"));
    fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
    for (const char* claim : {"run.cmf.lock", "upd.har.lock"}) {
        for (const mode_t mode : {0644u, 0600u}) {
            SCOPED_TRACE(std::string(claim) + " of mode " + std::to_string(mode));
            testing_support::writeText(dir.file(claim), "claim of the run of process 999999999\n");
            chmod(dir.file(claim).c_str(), mode);
            const wholerun::Snapshot before = wholerun::snapshot(dir.path());
            const auto r = runAsNobody(dir.path().string(), program(), {"-cmf", "run.cmf"});
            if (!r) {
                fs::permissions(dir.path(), fs::perms::owner_all);
                GTEST_SKIP() << "the tests cannot run the program as another user (they run as root with 'nobody' and setpriv)";
            }
            EXPECT_EQ(r->status, 1) << r->output;
            for (const std::string& text : {"The claim '" + dir.file(claim) + "' is a file of user 'root'",
                                            std::string("(E-Claim this run cannot take)")})
                EXPECT_TRUE(shows(r->output, text)) << "missing: " << text << "\n" << r->output;
            wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
            fs::remove(dir.file("zkxx1.log"));
            fs::remove(dir.file(claim));
        }
    }
    fs::permissions(dir.path(), fs::perms::owner_all);
}

// One run's output named like another run's claim (run a's updated data "u.har.lock", run b's
// claim on its updated data "u.har"): whichever starts second while the other is under way is
// refused, and the first keeps its output whole.
TEST_F(RunsSharingAnOutput, AClaimNeverStandsWhereAnotherRunPutsItsOutput)
{
    testing_support::writeText(dir.file("a.cmf"), namedOutputs("a-sum.har", "u.har.lock", "a", "a.log"));
    testing_support::writeText(dir.file("b.cmf"), namedOutputs("b-sum.har", "u.har", "b", "b.log"));
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "a under way, b started" : "b under way, a started");
        const std::string first = aFirst ? "a.cmf" : "b.cmf", second = aFirst ? "b.cmf" : "a.cmf";
        const std::string updated = aFirst ? "u.har.lock" : "u.har";
        const auto alone = testing_support::runProgram({"-cmf", first}, dir.path().string(), "", program());
        ASSERT_EQ(alone.status, 0) << alone.output;
        const auto expected = wholerun::dataArrays(dir.file(updated));
        for (const auto& [name, bytes] : wholerun::snapshot(dir.path()))
            if (!name.ends_with(".cmf") && name != "base.har" && !name.starts_with("economy")) fs::remove(dir.file(name));
        const pid_t pid = start(first, "first.out");
        if (!stopWhileHolding(pid, claimName(dir.file(updated)))) {
            finish(pid);
            GTEST_SKIP() << "the run could not be caught holding its claims";
        }
        const auto refused = testing_support::runProgram({"-cmf", second}, dir.path().string(), "", program());
        EXPECT_EQ(refused.status, 1) << refused.output;
        // Refused at its claim: the first run's output is under way there, or the first run
        // has made the empty file that proves its output can be written.
        EXPECT_TRUE(shows(refused.output, "(E-Output file in use by another run)") ||
                    shows(refused.output, "(E-File in the place of a claim)"))
            << refused.output;
        EXPECT_EQ(finish(pid), 0) << testing_support::readText(dir.file("first.out"));
        EXPECT_EQ(wholerun::dataArrays(dir.file(updated)), expected);
        for (const auto& [name, bytes] : wholerun::snapshot(dir.path()))
            if (!name.ends_with(".cmf") && name != "base.har" && !name.starts_with("economy")) fs::remove(dir.file(name));
    }
}

// --- Files a Stored-input file names ------------------------------------------------------

// A run from a Stored-input file whose answers choose basic options and then the Command
// file: the files of the options LOG, SIF and RPT, and a log the command line names, are
// opened before the Command file is read.
struct StoredInputCase {
    std::string name;
    std::string answers;  // before "cmf" and the Command file's name
    std::vector<std::string> words{};
    std::string file{};                // the file named for two uses, or none
    std::vector<std::string> uses{};   // each use the refusal names
};

const std::vector<StoredInputCase> kStoredInputCases = {
    {"ACommandLineLogNamedAsTheBaseData", "", {"-log", "base.har"}, "base.har",
     {"as the log file named on the command line", "the data file of logical file 'basedata'"}},
    {"ASilentLogNamedAsTheBaseData", "", {"-lon", "base.har"}, "base.har",
     {"as the log file named on the command line", "the data file of logical file 'basedata'"}},
    {"ACommandLineLogNamedAsTheCommandFile", "", {"-log", "run.cmf"}, "run.cmf",
     {"the Command file", "the log file named on the command line"}},
    {"ACommandLineLogNamedAsAnAuxiliaryFile", "", {"-log", "economy.axs"}, "economy.axs",
     {"the log file named on the command line", "a file this run reads"}},
    {"ACommandLineLogNamedAsTheEarlierSolutionFile", "", {"-los", "run.sl4"}, "run.sl4",
     {"the log file named on the command line", "the Solution file"}},
    {"TheLogOfOptionLogNamedAsTheEarlierSolutionFile", "log\nb\nrun.sl4\n", {}, "run.sl4",
     {"the log file of option LOG", "the Solution file"}},
    {"TheFileOfOptionSifNamedAsTheBaseData", "sif\nbase.har\n", {}, "base.har",
     {"the file of option SIF, which stores the inputs", "the data file of logical file 'basedata'"}},
    {"TheFileOfOptionSifNamedAsAnAuxiliaryFile", "sif\neconomy.axt\n", {}, "economy.axt",
     {"the file of option SIF, which stores the inputs", "a file this run reads"}},
    {"TheFileOfOptionSifNamedAsTheEarlierSolutionFile", "sif\nrun.sl4\n", {}, "run.sl4",
     {"the file of option SIF, which stores the inputs", "the Solution file"}},
    {"TheReportFileNamedAsTheBaseData", "rpt\nbase.har\n", {}, "base.har",
     {"the Report file of option RPT", "the data file of logical file 'basedata'"}},
    {"TheReportFileNamedAsTheFileOfOptionSif", "rpt\nrun.rpt\nsif\nrun.rpt\n", {}, "run.rpt",
     {"the file of option SIF, which stores the inputs", "the Report file of option RPT"}},
};

class StoredInputNames : public EconomyRun, public ::testing::WithParamInterface<StoredInputCase> {
public:
    // Runs "-sti run.sti" with the case's answers and words, after an earlier complete run of
    // the Command file, whose outputs are among the files the case may name.
    testing_support::RunResult runAfterAnEarlierRun(const StoredInputCase& c)
    {
        testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = johansen ;\n");
        const auto earlier = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
        EXPECT_EQ(earlier.status, 0) << earlier.output;
        testing_support::writeText(dir.file("run.sti"), c.answers + "cmf\nrun.cmf\n");
        std::vector<std::string> words{"-sti", "run.sti"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        before = wholerun::snapshot(dir.path());
        return testing_support::runProgram(words, dir.path().string(), "", program());
    }
    wholerun::Snapshot before;
};

// The name meets another use of its file in the plan: the run is refused naming the file and
// both uses, before it writes anything under any name but its temporary log, which keeps
// what it showed.
TEST_P(StoredInputNames, AFileOpenedBeforeTheCommandFileIsPlannedWithTheOthers)
{
    const StoredInputCase& c = GetParam();
    const auto r = runAfterAnEarlierRun(c);
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string log = testing_support::readText(dir.file("zkxx1.log"));
    for (const std::string& text : {c.file + "' is named for two uses in this run:", c.uses[0], c.uses[1],
                                    std::string("(E-File name conflict)")})
        EXPECT_TRUE(shows(log, text)) << "missing: " << text << "\n" << log;
    const bool silent = !c.words.empty() && c.words[0] == "-los";
    if (!silent) {
        EXPECT_TRUE(shows(r.output, "(Output has also been written to log file 'zkxx1.log'.)")) << r.output;
    }
    wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
}

INSTANTIATE_TEST_SUITE_P(Runs, StoredInputNames, ::testing::ValuesIn(kStoredInputCases),
                         [](const ::testing::TestParamInfo<StoredInputCase>& info) { return info.param.name; });

// Names the plan clears: the log, the stored inputs and the Report file reach their names
// once the plan has weighed them, and the run completes. A log named by a link, there or
// not yet, is written where the link leads, and the link stays, whether an option, the
// command line or the Command file names it.
class LinkedLog : public EconomyRun {
public:
    // Runs `words` with linked.log a link to `target`: the log is written there.
    void expectLogThroughTheLink(const std::vector<std::string>& words, const std::string& target)
    {
        SCOPED_TRACE(target);
        fs::create_directories(dir.file("logs"));
        if (target == "logs/there.log") testing_support::writeText(dir.file(target), "an earlier log\n");
        fs::create_symlink(target, dir.file("linked.log"));
        const auto r = testing_support::runProgram(words, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(fs::is_symlink(dir.file("linked.log")));
        const std::string log = testing_support::readText(dir.file(target));
        EXPECT_TRUE(shows(log, "(The program has completed without error.)")) << log;
        EXPECT_FALSE(shows(log, "an earlier log")) << log;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
        fs::remove(dir.file("linked.log"));
        fs::remove(dir.file(target));
    }
};

TEST_F(LinkedLog, TheFilesOfTheOptionsReachTheirNamesOnceThePlanHasWeighedThem)
{
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = johansen ;\n");
    testing_support::writeText(dir.file("run.sti"), "rpt\nrun.rpt\nsif\nstored.sti\nlog\nb\nlinked.log\ncmf\nrun.cmf\n");
    testing_support::writeText(dir.file("run.rpt"), "an earlier report\n");
    for (const std::string target : {"logs/missing.log", "logs/there.log"}) {
        expectLogThroughTheLink({"-sti", "run.sti"}, target);
        const std::string report = testing_support::readText(dir.file("run.rpt"));
        EXPECT_EQ(report.substr(0, 9), "[Result]\n") << report;
        EXPECT_EQ(report.substr(report.size() - 12), "Status = ok\n") << report;
        EXPECT_EQ(testing_support::readText(dir.file("stored.sti")).substr(0, 4), "bat ");
    }
}

TEST_F(LinkedLog, ALogOfTheCommandLineOrTheCommandFileIsWrittenWhereItsLinkLeads)
{
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + "method = johansen ;\n");
    testing_support::writeText(dir.file("log.cmf"),
                               std::string(kFiles) + kClosure + "method = johansen ;\nlog file = linked.log ;\n");
    testing_support::writeText(dir.file("run.sti"), "cmf\nrun.cmf\n");
    for (const std::string target : {"logs/missing.log", "logs/there.log"}) {
        expectLogThroughTheLink({"-cmf", "run.cmf", "-log", "linked.log"}, target);
        expectLogThroughTheLink({"-sti", "run.sti", "-log", "linked.log"}, target);
        expectLogThroughTheLink({"-cmf", "log.cmf"}, target);
    }
}

}  // namespace

}  // namespace wholeruns_plan_test
