// A run that stops part-way, crossed with every output of the crossing table: in a folder
// where a complete run has written that output and the run's other files under their names,
// the same Command file run again stops part-way, on a -100 per cent shock that Gragg's
// method cannot partition or on an accuracy that automatic accuracy cannot reach. Judged
// from outside: exit 1 on a "%%" line; every file that was in the folder before unchanged,
// byte for byte, with its mode and link count, unless the run says it kept a complete file
// under that name, and then that file complete and with the earlier file's mode; no new file
// left (no "part" or lock file) but a log.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crossings/crossings.h"
#include "support/hareader.h"
#include "support/support.h"
#include "support/textmatch.h"

namespace partway_test {

namespace {

namespace fs = std::filesystem;
using crossings::Factor;

// A way of stopping part-way: the shock that takes the place of the usual one, the
// statements added, and the status the stop ends on.
struct Stop {
    std::string name, shock, statements, status;
};
const std::vector<Stop> kStops = {
    // The shock takes labour to zero, where Gragg's last pass cannot go: the run stops on its
    // first pass.
    {"GraggAtMinus100", "shock xfs(\"lab\") = -100 ;\n", "method = gragg ;\n",
     "(E-Will not be able to partition shock)"},
    // Six figures of every result of a shock of 300 per cent, in one subinterval that may not
    // be halved: the run stops after its first subinterval.
    {"AccuracyTooLow", "shock xfs(\"lab\") = 300 ;\n",
     "automatic accuracy = yes ;\nsubintervals = 1 ;\naccuracy figures = 6 ;\naccuracy percent = 100 ;\n"
     "minimum subinterval length = 0.9 ;\n",
     "(E-Insufficient accuracy)"},
};
const std::string kUsualShock = "shock xfs(\"lab\") = 10 ;\n";

// An output of the table: the alternative that asks for it (empty: the Solution file and the
// updated data every simulation writes), and the choice that takes it.
struct Output {
    std::string label;
    std::vector<int> choice;
};

// The alternative with this label taken, with the first other alternative that the
// constraints then need (the AVC file comes with a UDC file).
std::vector<int> taking(const std::vector<Factor>& all, const std::string& label)
{
    std::vector<std::string> unknown;
    std::vector<std::string> labels;
    if (!label.empty()) labels.push_back(label);
    const crossings::Crossed run = crossings::namedRun(label, labels, unknown);
    if (crossings::allowed(all, run.choice)) return run.choice;
    for (size_t f = 0; f < all.size(); ++f)
        for (size_t k = 1; k < all[f].alternatives.size() && run.choice[f] == 0; ++k) {
            std::vector<int> more = run.choice;
            more[f] = static_cast<int>(k);
            if (!all[f].alternatives[k].refused && crossings::allowed(all, more)) return more;
        }
    return run.choice;
}

// Every output the table knows: each alternative that asks for a file, the files of every
// simulation, and those files with the unread arrays of the base data transferred to the
// updated data.
std::vector<Output> outputs()
{
    const std::vector<Factor>& all = crossings::tableFactors();
    std::vector<std::string> labels{"", "xtransfer unread to updated file"};
    for (const Factor& f : all)
        for (const crossings::Alternative& a : f.alternatives)
            if (!a.makes.empty() && !a.refused && std::find(labels.begin(), labels.end(), a.label) == labels.end())
                labels.push_back(a.label);
    std::vector<Output> made;
    for (const std::string& label : labels) made.push_back({label, taking(all, label)});
    return made;
}

struct Case {
    Output output;
    Stop stop;
};

void PrintTo(const Case& c, std::ostream* out) { *out << "\"" << c.output.label << "\", " << c.stop.name; }

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Output& o : outputs())
        for (const Stop& s : kStops) all.push_back({o, s});
    return all;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.output.label.empty() ? "SolutionAndUpdatedData" : info.param.output.label;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + info.param.stop.name;
}

// A file as the folder holds it.
struct Held {
    std::vector<unsigned char> bytes;
    fs::perms mode = fs::perms::none;
    uintmax_t links = 0;
    bool operator==(const Held&) const = default;
};
std::map<std::string, Held> held(const fs::path& dir)
{
    std::map<std::string, Held> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        Held& h = files[entry.path().filename().string()];
        if (entry.is_regular_file()) h.bytes = testing_support::readBytes(entry.path().string());
        h.mode = entry.symlink_status().permissions();
        h.links = entry.hard_link_count();
    }
    return files;
}

// Whether the output has a "%%" line that is no warning (nor the closing hint "search for
// '%%W' to see them", which names the warnings).
bool stopsOnAReason(const std::string& output)
{
    for (size_t at = output.find("%%"); at != std::string::npos; at = output.find("%%", at + 2))
        if (output.compare(at, 9, "%%WARNING") != 0 && output.compare(at, 4, "%%W'") != 0) return true;
    return false;
}

// The last line of a text that is not blank.
std::string lastLine(const std::vector<unsigned char>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    text.erase(text.find_last_not_of(" \n") + 1);
    return text.substr(text.rfind('\n') + 1);
}

// Whether `kept`, a file the run says it kept complete, is as complete as `earlier`, the
// file a complete run wrote under its name: a Header Array file read by the tests' own
// reader without a fault, with every array of the earlier file under its header and in its
// form; a text file ending on the earlier file's last line.
std::string completeness(const std::string& name, const std::vector<unsigned char>& kept,
                         const std::vector<unsigned char>& earlier)
{
    const hareader::File before = hareader::parse(earlier), now = hareader::parse(kept);
    if (!before.ok() || before.arrays.empty())
        return lastLine(kept) == lastLine(earlier) ? "" : name + " kept complete ends otherwise than a complete one\n";
    if (!now.ok()) return name + " kept complete is unreadable: " + now.problems.front() + "\n";
    std::string wrong;
    for (const hareader::Array& a : before.arrays) {
        const hareader::Array* same = now.find(a.header);
        if (!same || same->form() != a.form())
            wrong += name + " kept complete lacks " + a.header + " as " + a.form() + "\n";
    }
    return wrong;
}

// The names of the files the run says it kept complete, without their folders (a run names
// a file as its Command file does, or by its whole path, which a line may break anywhere).
std::set<std::string> keptComplete(const std::string& output)
{
    const std::string text = compacted(output), kept = "(Keptthecompletefile'";
    std::set<std::string> names;
    for (size_t at = text.find(kept); at != std::string::npos; at = text.find(kept, at + 1)) {
        const size_t from = at + kept.size(), end = text.find("'.)", from);
        if (end == std::string::npos) break;
        const std::string path = text.substr(from, end - from);
        names.insert(path.substr(path.rfind('/') + 1));
    }
    return names;
}

// What a run that stops left in the folder, against what was there before it.
std::string judgeStop(const std::map<std::string, Held>& before, const std::map<std::string, Held>& after,
                      const std::string& output)
{
    std::string wrong;
    const std::set<std::string> kept = keptComplete(output);
    for (const auto& [name, was] : before) {
        const auto now = after.find(name);
        // The log is written as the run goes, where its user follows it.
        if (name.ends_with(".log") || (now != after.end() && now->second == was)) continue;
        if (now == after.end())
            wrong += "the earlier " + name + " is gone\n";
        else if (!kept.count(name))
            wrong += "the earlier " + name + " changed, and the run does not say it kept it complete\n";
        else if (now->second.mode != was.mode || now->second.links != was.links)
            wrong += name + " kept complete with another mode or link count\n";
        else
            wrong += completeness(name, now->second.bytes, was.bytes);
    }
    for (const auto& [name, now] : after)
        if (!before.count(name) && !name.ends_with(".log")) wrong += "left the new file " + name + "\n";
    return wrong;
}

class StopPartway : public ::testing::TestWithParam<Case> {};

TEST_P(StopPartway, LeavesNoEarlierFileChangedAndNoIncompleteFile)
{
    const std::vector<Factor>& all = crossings::tableFactors();
    const Case& c = GetParam();
    const crossings::Command command = crossings::commandOf(all, c.output.choice);
    const testing_support::TempDir dir;
    crossings::prepareFolder(dir.path());
    std::vector<std::string> words{"-cmf", "run.cmf"};
    words.insert(words.end(), command.words.begin(), command.words.end());
    const std::string program = (dir.path() / "economy").string();

    testing_support::writeText(dir.file("run.cmf"), command.cmf);
    const auto inputs = held(dir.path());
    const auto complete = testing_support::runProgram(words, dir.path().string(), "", program);
    ASSERT_EQ(complete.status, 0) << command.cmf << complete.output;
    // The earlier outputs are the user's own, with a mode of their own that a file kept in
    // place of one takes.
    for (const auto& [name, file] : held(dir.path()))
        if (!inputs.count(name)) fs::permissions(dir.path() / name, fs::perms::owner_read | fs::perms::owner_write);

    const size_t shock = command.cmf.find(kUsualShock);
    ASSERT_NE(shock, std::string::npos) << command.cmf;
    std::string stopping = command.cmf;
    stopping.replace(shock, kUsualShock.size(), c.stop.shock);
    testing_support::writeText(dir.file("run.cmf"), stopping + c.stop.statements);
    const auto before = held(dir.path());
    auto r = testing_support::runProgram(words, dir.path().string(), "", program);
    // What went to a log file counts as shown.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().extension() == ".log") r.output += "\n" + testing_support::readText(entry.path().string());
    const std::string said = "--- run.cmf ---\n" + stopping + c.stop.statements + "--- output ---\n" + r.output;
    EXPECT_EQ(r.status, 1) << said;
    EXPECT_TRUE(stopsOnAReason(r.output)) << said;
    EXPECT_TRUE(shows(r.output, c.stop.status)) << said;
    EXPECT_EQ(judgeStop(before, held(dir.path()), r.output), "") << said;
}

INSTANTIATE_TEST_SUITE_P(Outputs, StopPartway, ::testing::ValuesIn(cases()), caseName);

}  // namespace

}  // namespace partway_test
