// A clean run for the tests of text data files: files opened on units of their own and the
// terminal output searched for what a user would read.
#pragma once

#include <string>
#include <vector>

#include "command/console_fixture.h"
#include "support/support.h"
#include "text/arraysizes.h"

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TextDataRun : public CleanRun {
protected:
    // The file `name` opened "old" (existing) or "new" on a unit handed out by the unit table.
    int32_t open(const std::string& name, const char* status)
    {
        const int32_t unit = newUnit();
        int32_t ok = 0;
        Status s;
        opflpn(unit, name, std::string(status), "formatted", ok, s);
        EXPECT_EQ(ok, 1);
        return unit;
    }
    // `text` written to `name` and opened for reading.
    int32_t openWith(const std::string& name, const std::string& text)
    {
        testing_support::writeText(name, text);
        return open(name, "old");
    }
};

// Two sets with known element names: REG (north, south) and COM (food, manufactures).
struct TwoSets {
    TextArray names{12, 2};
    TextArray elements{12, 4};
    std::vector<int32_t> address{1, 3};
    TwoSets()
    {
        names(1) = "REG";
        names(2) = "COM";
        elements(1) = "north";
        elements(2) = "south";
        elements(3) = "food";
        elements(4) = "manufactures";
    }
    SetTableView tables() { return {names, "kk", vecView(address.data(), 2), elements}; }
};
