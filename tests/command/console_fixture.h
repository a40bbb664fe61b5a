// A clean run for the tests of file opening and input: every shared record at its
// start-up state, the current folder a fresh temporary one, and a terminal whose typed
// lines come from a string and whose output is kept for inspection.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "runfiles/filenames.h"
#include "foundation/inputchannels.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "support/support.h"
#include "support/terminal_capture.h"

// Whether the terminal output shows `line` (its last showing) with a "?" on the next line
// under the line's character `column` (1-based): the marker line repeats the line's TABs
// so that the "?" stands under the character as the terminal shows it.
inline bool showsMarkUnder(const std::string& output, const std::string& line, int column)
{
    const std::size_t at = output.rfind(line + "\n");
    if (at == std::string::npos) return false;
    const std::size_t start = output.rfind('\n', at) + 1;
    std::string expected(at - start, ' ');
    for (int i = 0; i < column - 1; ++i) expected += line[static_cast<std::size_t>(i)] == '\t' ? '\t' : ' ';
    expected += '?';
    const std::size_t next = at + line.size() + 1;
    return output.substr(next, output.find('\n', next) - next) == expected;
}

class CleanRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        unitio::closeAll();
        zkrun.reset();
        zkruni.reset();
        zkruni(runint::kStartDayNumber) = 45;  // as start-up records the day of the run
        zkuni2Table.reset();
        zkstilChannels.reset();
        zktmpClaims.reset();
        openerRecords = OpenerRecords();
        terminal_.emplace();
        type("");
    }
    void TearDown() override
    {
        unitio::closeAll();
        terminal_.reset();
        unitio::setTerminalInput(nullptr);
        if (in_) std::fclose(in_);
        std::filesystem::current_path(previous_);
    }
    // The lines the terminal will read next.
    void type(const std::string& lines)
    {
        if (in_) std::fclose(in_);
        in_ = std::tmpfile();
        std::fputs(lines.c_str(), in_);
        std::rewind(in_);
        unitio::setTerminalInput(in_);
    }
    // Everything written to the terminal so far.
    std::string output() { return terminal_->text(); }
    // A unit handed out by the unit table.
    int32_t newUnit()
    {
        int32_t unit = 0;
        FText<6> desc("test");
        Status s;
        zkuni2("new", unit, desc, s);
        EXPECT_FALSE(s.failed());
        return unit;
    }
    std::string file(const std::string& name) const { return dir_.file(name); }

    testing_support::TempDir dir_;

private:
    std::filesystem::path previous_;
    std::FILE* in_ = nullptr;
    std::optional<TerminalCapture> terminal_;
};
