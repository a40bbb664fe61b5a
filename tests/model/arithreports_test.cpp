// Reports of arithmetic errors and zero-divide defaults of the generated procedures.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "model/executors/executors.h"
#include "support/terminal_capture.h"

namespace arithreports_test {

namespace {

// The terminal text without the blank each line starts with and without trailing blanks.
std::string lines(const std::string& text)
{
    std::string out, line;
    for (char ch : text) {
        if (ch != '\n') {
            line += ch;
            continue;
        }
        // On an empty line this erases nothing, since position 0 equals the size, so blank lines
        // pass through. The first character goes whatever it is: two leading blanks leave one,
        // which is why the expected messages below still start with a blank.
        line.erase(0, 1);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
        line.clear();
    }
    // Text after the last newline is returned as it came, with its leading blank, so an unfinished
    // last line shows up in a comparison.
    return out + line;
}

struct Report {
    std::string terminal;
    std::string status;
};

Report runYqier(const char* kind, int32_t code)
{
    // Both run flag stores are reset before the call so that no case depends on what an earlier
    // one left in them.
    zkrun.reset();
    zkruni.reset();
    TerminalCapture terminal;
    Status s;
    yqier(std::string_view(kind), code, s);
    // The status keeps its trailing blanks here; the tests compare it with padded70 and so check
    // the full length too.
    return {lines(terminal.text()), std::string(s.view().sv())};
}

// The text must not be longer than 70 characters: the subtraction is unsigned and would wrap to a
// huge count.
std::string padded70(const std::string& text) { return text + std::string(70 - text.size(), ' '); }

TEST(ArithmeticErrorReport, GivesEachCodeItsMessageOccurredLineAndStatus)
{
    // Codes 11 to 13 and 21 to 23 share their messages and statuses, but 14 and 24 differ. The
    // kind chooses the words of the "occurred" line: fm a formula, eq a submatrix, ud an update,
    // bs a backsolve. Code 1 has no such line although its kind is ud, and neither has the blank
    // kind.
    const struct {
        const char* kind;
        int32_t code;
        const char* message;
        const char* occurred;  // null: no "occurred" line
        const char* status;
    } cases[] = {
        {"fm", 2, " %% Division by zero (when this is not allowed).", "a formula", "E-Division by zero"},
        {"ud", 1, " %% Error writing to disk.  Is the disk full?", nullptr, "E=Write error"},
        {"eq", 3, " %% Division of zero by zero when this is not allowed.", "a submatrix",
         "E-Unexpected division of zero by zero"},
        {"bs", 4, " %% Division of a nonzero by zero when this is not allowed.", "a backsolve",
         "E-Unexpected division of nonzero by zero"},
        {"fm", 11, " %% Zero raised to the power zero.", "a formula", "E-Zero raised to power zero"},
        {"eq", 12, " %% Zero raised to a negative power.", "a submatrix", "E-Zero raised to negative power"},
        {"ud", 13, " %% Negative number raised to the power zero.", "an update",
         "E-Negative number raised to power zero"},
        {"fm", 21, " %% Zero raised to the power zero.", "a formula", "E-Zero raised to power zero"},
        {"fm", 22, " %% Zero raised to a negative power.", "a formula", "E-Zero raised to negative power"},
        {"fm", 23, " %% Negative number raised to the power zero.", "a formula",
         "E-Negative number raised to power zero"},
        {"eq", 14, " %% Negative number raised to non-integer power.", "a submatrix",
         "E-Negative raised to non-integer power"},
        {"fm", 24, " %% Integer raised to negative power in an integer expression.", "a formula",
         "E-integer raised to negative power in int expression"},
        {"ud", 31, " %% Attempt to take square root of a negative number.", "an update",
         "E-square root of a negative number"},
        {"  ", 32, " %% Attempt to take log of zero or of a negative number.", nullptr,
         "E-log of zero or of a negative number"},
    };
    for (const auto& c : cases) {
        const Report r = runYqier(c.kind, c.code);
        // The message stands between newlines, and the blank line after it comes from code 1 or
        // from the "occurred" line. Code 2 with fm gives an empty line, the message, the indented
        // "a formula" line and one more empty line; code 32 with the blank kind ends right after
        // the message.
        std::string expected = "\n" + std::string(c.message) + "\n";
        if (c.code == 1) expected += "\n";
        if (c.occurred) expected += "   (This occurred while doing " + std::string(c.occurred) + ".)\n\n";
        EXPECT_EQ(r.terminal, expected) << c.code << " " << c.kind;
        EXPECT_EQ(r.status, padded70(c.status)) << c.code;
    }
}

TEST(ArithmeticErrorReport, RefusesAnUnknownKindBeforeTheCodeAndAnUnknownCode)
{
    // Code 2 is valid, so the missing "Division" text shows that the kind is tested before the
    // code's message is written.
    const Report kind = runYqier("xx", 2);
    EXPECT_EQ(kind.status, padded70("E-Unexpected IGTYPE"));
    EXPECT_EQ(kind.terminal.find("Division"), std::string::npos);
    EXPECT_NE(kind.terminal.find("internal program error"), std::string::npos);
    EXPECT_NE(kind.terminal.find("(ERROR RETURN FROM ROUTINE: YQIER)"), std::string::npos);

    // These codes lie just outside the accepted groups 1 to 4, 11 to 14, 21 to 24 and 31 to 32.
    // The kind eq is a known one, so the refusal comes from the code.
    for (int32_t code : {0, 5, 15, 25, 33}) {
        const Report r = runYqier("eq", code);
        EXPECT_EQ(r.status, padded70("E-Unexpected IER")) << code;
        EXPECT_NE(r.terminal.find("internal program error"), std::string::npos);
        EXPECT_EQ(r.terminal.find("This occurred while"), std::string::npos);
    }
}

TEST(ZeroDivideReport, WritesOnlyTheCountsAboveZeroInTheFormulaOrWarningForm)
{
    // A count of 0 or below writes nothing, as the -1 row shows. Defaults appear with eight
    // significant figures, so 0.5 reads 0.50000000 and 7 reads 7.0000000. In the eq row the
    // nonzero default of 7 is not printed; the line about 0.00001 stands in its place.
    const struct {
        int32_t zeroByZero, nonzeroByZero;
        const char* kind;
        const char* expected;
    } cases[] = {
        {0, 0, "fm", ""},
        {-1, 0, "eq", ""},
        {3, 0, "fm", " (Number of ZERO DIVIDED BY ZERO operations was 3.)\n   ( Default value used was 0.50000000. )\n"},
        {0, 2, "fm", "  < Number of NONZERO DIVIDED BY ZERO operations was 2. >\n   < Default value used was 7.0000000. >\n"},
        {1, 4, "eq",
         "%%WARNING. Number of ZERO DIVIDED BY ZERO operations was 1.\n   ( Default value used was 0.50000000. )\n"
         "%%WARNING. Number of NONZERO DIVIDED BY ZERO operations was 4.\n   < Zero value replaced by 0.00001 >\n"},
    };
    for (const auto& c : cases) {
        zkrun.reset();
        zkruni.reset();
        TerminalCapture terminal;
        Status s;
        tbedz(c.zeroByZero, 0.5f, c.nonzeroByZero, 7.0f, std::string_view(c.kind), s);
        EXPECT_TRUE(s.ok());
        EXPECT_EQ(lines(terminal.text()), c.expected) << c.zeroByZero << " " << c.nonzeroByZero << " " << c.kind;
    }
}

}  // namespace

}  // namespace arithreports_test
