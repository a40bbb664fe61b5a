// A clean run that reads Command files as the main program does: the store allocated with
// one statement and one character, the counting reading, the store allocated at the
// counted size, the storing reading. The statements stored can then be looked at.
#pragma once

#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "command/cmdreader.h"
#include "command/console_fixture.h"
#include "command/templates.h"
#include "fileio/unitio.h"
#include "support/support.h"
#include "support/textmatch.h"

class CommandFileRun : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        debug_.fill(0);
    }

    // Reads `text` as a Command file; the status of the storing reading (or of the
    // counting one when that fails). `countOutput` receives what the counting reading wrote.
    Status read(const std::string& text, std::string* countOutput = nullptr)
    {
        testing_support::writeText(file("run.cmf"), text);
        return readFile(file("run.cmf"), countOutput);
    }
    Status readFile(const std::string& name, std::string* countOutput = nullptr)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions options;
        EXPECT_EQ(unitio::open(unit, name, options), unitio::kOk);
        Status s;
        zkalcm(zkcm.cmst.allocated() ? "d" : "p", 1, 1, zkcm, s);
        EXPECT_FALSE(s.failed());
        const std::size_t before = output().size();
        yqrcmf(unit, zkcm, true, 200, debugView(), s);
        if (countOutput) *countOutput = output().substr(before);
        if (s.failed()) return s;
        counted = zkcm.ncmst;
        countedCharacters = zkcm.cmst(1);
        zkalcm("d", counted, countedCharacters, zkcm, s);
        EXPECT_FALSE(s.failed());
        yqrcmf(unit, zkcm, false, 200, debugView(), s);
        return s;
    }
    // Statement i as stored.
    std::string statement(int32_t i) const
    {
        const int32_t first = std::abs(zkcm.cmst(i));
        return std::string(&zkcm.cmch(first), static_cast<std::size_t>(zkcm.cmen(i) - first + 1));
    }
    // Whether the terminal output so far holds `part`.
    bool shows(const std::string& part) { return ::shows(output(), part); }
    VecView<int32_t> debugView() { return vecView(debug_.data(), static_cast<int64_t>(debug_.size())); }

    ZkcmRecord zkcm;  // the Stored Command file the readings fill
    int32_t counted = -1;
    int32_t countedCharacters = -1;
    std::array<int32_t, 200> debug_{};
};
