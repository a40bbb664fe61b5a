// A clean run state for the tests of messages and the error trace: run flags and run
// integers at their start-up values, the unit table begun, the terminal captured; with
// helpers to open text files on units and read lines back.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/runflags.h"
#include "core/status.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "support/terminal_capture.h"
#include "support/support.h"

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zkrun.reset();
        zkruni.reset();
        zkuni2Table.reset();
        int32_t unused = 0;
        FText<6> blank;
        Status s;
        zkuni2("begin", unused, blank, s);
    }
    void TearDown() override { unitio::closeAll(); }

    static std::vector<std::string> splitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> terminalLines() const { return splitLines(terminal.text()); }
    // What the terminal received after `mark` characters (a mark taken from terminal.text().size()).
    std::string terminalSince(std::size_t mark) const { return terminal.text().substr(mark); }

    // A new formatted file on a unit from the table, with the given description.
    int32_t openTextFile(const std::string& name, TextView description = "      ")
    {
        return openNewFile(name, unitio::Form::Formatted, description);
    }
    // A new unformatted file on a unit from the table (work files, Header Array files).
    int32_t openUnformattedFile(const std::string& name, TextView description = "      ")
    {
        return openNewFile(name, unitio::Form::Unformatted, description);
    }
    int32_t openNewFile(const std::string& name, unitio::Form form, TextView description)
    {
        int32_t unit = 0;
        FText<6> desc(description);
        Status s;
        zkuni2("new", unit, desc, s);
        EXPECT_TRUE(s.ok()) << s.str();
        unitio::OpenOptions options;
        options.form = form;
        options.disposition = unitio::Disposition::New;
        EXPECT_EQ(unitio::open(unit, name, options), unitio::kOk);
        return unit;
    }
    // The lines of a file, after closing its unit.
    std::vector<std::string> fileLines(int32_t unit, const std::string& name)
    {
        unitio::close(unit, true);
        return splitLines(testing_support::readText(name));
    }

    TerminalCapture terminal;
    testing_support::TempDir dir;
    Status errmes;
};
