// A clean run for the tests of text data files: files opened on units of their own and the
// terminal output searched for what a user would read.
#pragma once

#include <string>

#include "command/console_fixture.h"
#include "support/support.h"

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
