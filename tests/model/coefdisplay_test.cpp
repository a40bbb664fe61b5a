// The display of a coefficient on a Display file: the settings refused before anything is
// written, the titles of a whole coefficient, a part and a scalar, an empty set on a page of
// its own, and the page position carried from one display to the next.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/executors/internal.h"
#include "model/readwrite_fixture.h"

namespace coefdisplay_test {

namespace {

class DisplayTest : public ExecutorTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the file and the set tables below rely on what the
        // base fixture provides.
        ExecutorTest::SetUp();
        unit = newFile("run.dis", unitio::Form::Formatted);
        label(1) = "A label line";
        tables.emplace(modelSetTables(modelTables.pass.layout));
    }
    // One display of `values` over set 17 (or none) with the request's settings.
    std::string show(DisplayRequest& r, DisplayPosition& at, int32_t& decimals)
    {
        Status s;
        yqdsp("yq", r, at, decimals, s);
        return s.trimmedStr();
    }
    DisplayRequest request(int32_t narg, const Dims7& sizes)
    {
        // The views point into the fixture's own data and none, so a request must not outlive the
        // test or see those vectors resized.
        DisplayRequest r{.unit = unit, .DATTP = "r", .reals = vecView(data.data(), 5), .integers = vecView(none.data(), 1),
                         .NAME = "X", .NARG = narg, .tables = *tables, .labels = label};
        r.realExtents = {5, 1, 1, 1, 1, 1, 1};
        // The extents and full sizes stay at the five values of data, while sizes is the part to
        // display. A test that wants an empty coefficient therefore has to change fullSizes as
        // well.
        r.sizes = sizes;
        r.fullSizes = {5, 1, 1, 1, 1, 1, 1};
        // A scalar has no arguments and so no sets, which is why its title reads 'X' without a set
        // name.
        if (narg > 0) r.coefficientSets[0] = r.displayedSets[0] = stores::kSet17;
        return r;
    }
    std::string file()
    {
        // The unit is closed before the text is read. A test that goes on displaying must open a
        // file again and put the new unit into its request.
        unitio::close(unit, true);
        return testing_support::readText(dir.file("run.dis"));
    }
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        std::size_t from = 0;
        // A line is added when its newline is found, so text after the last newline is dropped:
        // "a\nb" gives just "a".
        for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
            out.push_back(text.substr(from, at - from));
        return out;
    }

    int32_t unit = 0;
    std::vector<float> data{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    std::vector<int32_t> none{0};
    TextArray label{80, 1};
    std::optional<SetTableView> tables;  // once the set tables exist
};

TEST_F(DisplayTest, RefusesWidthOrPageLengthOutOfRangeBeforeWritingAnything)
{
    struct Case {
        int32_t width, length;
    };
    // Widths 69 and 201 are tried with the same length, and length 19 with another width, so both
    // settings are tested for refusal.
    for (const Case c : {Case{69, 58}, Case{201, 58}, Case{80, 19}}) {
        DisplayRequest r = request(1, {5, 1, 1, 1, 1, 1, 1});
        r.DSPWID = c.width;
        r.DSPLPG = c.length;
        DisplayPosition at;
        int32_t decimals = 6;
        EXPECT_EQ(show(r, at, decimals), "E-DSPWID or DSPLPG not as expected") << c.width << " " << c.length;
    }
    // One file serves the three refused requests, so its emptiness shows that none of them wrote
    // even a heading.
    EXPECT_EQ(file(), "");
}

TEST_F(DisplayTest, TitlesTellTheWholeCoefficientAPartOrAScalar)
{
    struct Case {
        const char* what;
        int32_t narg;
        Dims7 starts, sizes;
        int32_t selector;
        std::string title, size;
    };
    // For one element the start is 3, the size 1 and the selector 3, and the title names it
    // "s17e3". That longer title runs over two lines, so its second half stands in the size
    // column.
    const Case cases[] = {
        {"whole", 1, {1, 1, 1, 1, 1, 1, 1}, {5, 1, 1, 1, 1, 1, 1}, 0, "Display of (all of) 'X(SET17)'.",
         " This coefficient is of size 5."},
        {"one element", 1, {3, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, 3, "Display of the X(\"s17e3\") part of",
         " 'X(SET17)'. This part is of size 1."},
        {"scalar", 0, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, 0, "Display of (all of) 'X'.",
         " This coefficient is of size 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new file: the old one is closed, removed and opened again, so that
        // titles of the previous case cannot satisfy the search.
        unitio::close(unit, true);
        std::remove(dir.file("run.dis").c_str());
        unit = newFile("run.dis", unitio::Form::Formatted);
        DisplayRequest r = request(c.narg, c.sizes);
        r.starts = c.starts;
        r.selectors[0] = c.selector;
        DisplayPosition at;
        int32_t decimals = 6;
        ASSERT_EQ(show(r, at, decimals), "") << terminal.text();
        const std::string text = file();
        // The three parts are searched as one text, which also checks their order and that no line
        // comes between them.
        EXPECT_NE(text.find(c.title + "\n" + c.size + "\nA label line\n"), std::string::npos) << text;
    }
}

TEST_F(DisplayTest, LabelLinesBeyondTheRoomOfTheHeadingsAreLeftOut)
{
    TextArray many(80, 5);
    for (int32_t k = 1; k <= 5; ++k) many(k) = TextView("label line " + std::to_string(k));
    for (const bool newPage : {true, false}) {
        SCOPED_TRACE(newPage);
        unitio::close(unit, true);
        std::remove(dir.file("run.dis").c_str());
        unit = newFile("run.dis", unitio::Form::Formatted);
        DisplayRequest r = request(1, {5, 1, 1, 1, 1, 1, 1});
        // request() hands in the fixture's single label line, so the request is built here with
        // the five lines and the other settings are copied over.
        DisplayRequest withLabels{.unit = r.unit, .reals = r.reals, .integers = r.integers, .NAME = r.NAME,
                                  .NARG = 1, .tables = *tables, .labels = many};
        withLabels.realExtents = r.realExtents;
        withLabels.sizes = withLabels.fullSizes = r.sizes;
        withLabels.coefficientSets = withLabels.displayedSets = r.coefficientSets;
        withLabels.newPage = newPage;
        DisplayPosition at;
        int32_t decimals = 6;
        ASSERT_EQ(show(withLabels, at, decimals), "") << terminal.text();
        const std::string text = file();
        EXPECT_NE(text.find("label line 2"), std::string::npos) << text;
        EXPECT_EQ(text.find("label line 3"), std::string::npos) << text;
    }
}

TEST_F(DisplayTest, AnEmptySetOnAPageOfItsOwnGivesOnePageWithTheNotice)
{
    DisplayRequest r = request(1, {0, 1, 1, 1, 1, 1, 1});
    // request() sets the full size to 5; both sizes must be 0 for the title to report a
    // coefficient of size 0.
    r.fullSizes[0] = 0;
    r.newPage = true;
    r.DSPLPG = 30;
    DisplayPosition at{7, 12};
    int32_t decimals = 6;
    ASSERT_EQ(show(r, at, decimals), "") << terminal.text();
    const std::vector<std::string> l = lines(file());
    const std::string dashes(76, '-');
    // Stops the test before the fixed indexes below could run past the end of a short file.
    ASSERT_GE(l.size(), 8u);
    EXPECT_EQ(l[0], "\f");
    EXPECT_EQ(l[1], "Page 1 of Display of (all of) 'X(SET17)'.");
    EXPECT_EQ(l[2], " This coefficient is of size 0.");
    EXPECT_EQ(l[3], "A label line");
    EXPECT_EQ(l[4], dashes);
    EXPECT_EQ(std::count(l.begin(), l.end(), "  (There is no data to show since one of the sets is empty.)"), 1);
    // The rest of the page is blank down to the footer: 30 - 3 lines before it.
    EXPECT_EQ(l[l.size() - 2], dashes);
    EXPECT_EQ(l.back(), "Page 1 of Display of (all of) 'X(SET17)'.");
    // The form feed line, 27 lines of heading, notice and blanks, and the two footer lines add up
    // to 30, the page length set above.
    EXPECT_EQ(l.size(), 1u + 27u + 2u);
    EXPECT_EQ(std::count(l.begin(), l.end(), "\f"), 1);
    EXPECT_EQ(at.page, 1);
}

TEST_F(DisplayTest, WithoutNewPagesADisplayGoesOnFromTheCallersPageAndLine)
{
    DisplayRequest r = request(1, {5, 1, 1, 1, 1, 1, 1});
    DisplayPosition at{3, 10};
    // The number of decimals is brought into 0 to 10 and handed back through the argument: 12
    // becomes 10, and -4 further down becomes 0.
    int32_t decimals = 12;
    ASSERT_EQ(show(r, at, decimals), "") << terminal.text();
    EXPECT_EQ(decimals, 10);
    const std::string text = file();
    EXPECT_EQ(text.find('\f'), std::string::npos);  // no new page: the display fits on page 3
    EXPECT_EQ(at.page, 3);
    // The line position moves on by exactly the number of lines written, which lets the next
    // display continue on the same page.
    EXPECT_EQ(at.lines, 10 + static_cast<int32_t>(lines(text).size()));
    // file() has closed the first unit, so the second display gets a new file and the request its
    // unit. The position is not reset and carries over from the first display.
    unit = newFile("next.dis", unitio::Form::Formatted);
    r.unit = unit;
    decimals = -4;
    ASSERT_EQ(show(r, at, decimals), "");
    EXPECT_EQ(decimals, 0);
}

}  // namespace

}  // namespace coefdisplay_test
