// System headers: the identification records of a new file in their order, the write type
// and leading blanks read back (with their defaults when absent), creation information in
// every file form, time stamps, the model identifier in both forms, the copies of stored
// text, the copy of one array between files, and corrupt files refused with an "E-" status.
#include <functional>
#include <string>
#include <vector>

#include "foundation/directtext.h"
#include "harray/arrays7.h"
#include "harray/modelrecords.h"
#include "harray_fixture.h"

namespace syshead_test {

namespace {

// These cases write records through the library's own routines, or build them by hand, and then
// check both what the matching reader returns and the raw records on the file. The fixture
// supplies units opened as text, direct-access or Header Array files, and helpers that reduce a
// file to its headers, model record or write type. Status comes back through the shared errmes,
// which keeps an earlier failure until it is cleared, so cases with several expected failures
// clear it in between. Console text accumulates in output(), so several cases note its length
// first and search only what came afterwards.
class SystemHeaders : public HarrayTest {
protected:
    // The headers (records not led by blanks) of the file, in order.
    std::vector<std::string> headersOf(int32_t unit, const std::string& name = "t.har")
    {
        // An array takes several records but adds a single entry here, because its descriptor and
        // data records begin with four blanks.
        std::vector<std::string> headers;
        for (const Bytes& r : recordsOf(unit, name)) {
            // The minimum keeps the read inside records shorter than four characters: a record
            // holding "XX" gives "XX", which still counts as a header.
            const std::string start = textAt(r, 0, std::min<std::size_t>(4, r.size()));
            if (start != "    ") headers.push_back(start);
        }
        return headers;
    }
    int32_t textFile(const std::string& name, const std::string& text, unitio::Disposition d)
    {
        // An Old file must exist before it is opened, so its text is put on disk first. With New
        // the text argument is ignored.
        if (d == unitio::Disposition::Old) testing_support::writeText(file(name), text);
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.disposition = d;
        EXPECT_EQ(unitio::open(unit, file(name), o), unitio::kOk);
        return unit;
    }
    int32_t directFile(const std::string& name, int32_t length)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.form = unitio::Form::Direct;
        o.disposition = unitio::Disposition::New;
        // Direct-access records share one fixed length, so it has to be known when the unit is
        // opened.
        o.recordLength = length;
        o.textRecords = true;
        EXPECT_EQ(unitio::open(unit, file(name), o), unitio::kOk);
        return unit;
    }
    // What rmodel hands back. The type is input as well as output: it goes in blank when the file
    // is to decide, and comes back as the form that was used.
    struct ModelId {
        FText<2> type;
        FText<8> model;
        FText<60> identifier;
        int32_t version = 0;
    };
    // MODL as rmodel reads it, the write type taken from the file unless `type` is given.
    ModelId readModel(int32_t unit, const std::string& type = "")
    {
        ModelId m;
        m.type = type;
        // The second argument tells rmodel whether the type passed in counts. With an empty type
        // it is false, and the write type on the file decides how MODL is read.
        rmodel(unit, !type.empty(), m.type, m.model, m.version, m.identifier, errmes);
        return m;
    }
    std::string writeTypeOf(int32_t unit)
    {
        // The type starts blank, so what is returned was put there by zkflwt. A failure stays in
        // errmes for the caller to examine, and the type is returned in that case too.
        FText<2> type;
        zkflwt("rd", unit, type, errmes);
        return type.str();
    }
    // A string array of `n` strings as "ha" records written by hand.
    static std::vector<Bytes> stringArray(const std::string& header, const std::vector<std::string>& strings,
                                          int32_t length)
    {
        // The data record is four blanks, the integers 1, n and n, then the strings end to end.
        // For {"ha"} with length 2 that makes 4 + 12 + 2 = 18 bytes.
        Fields data;
        data.text("    ").i32(1).i32(static_cast<int32_t>(strings.size())).i32(static_cast<int32_t>(strings.size()));
        for (std::string s : strings) {
            // The loop variable is a copy, so it can be padded with blanks, or cut, to the fixed
            // length without touching the caller's strings.
            s.resize(static_cast<std::size_t>(length), ' ');
            data.text(s);
        }
        // Header, descriptor and data come back as three separate records, so a test can damage
        // one of them before framing.
        return {Fields().text(header).bytes(), descriptor("1C", "x", {static_cast<int32_t>(strings.size()), length}),
                data.bytes()};
    }
};

TEST_F(SystemHeaders, NewFileCarriesCreationWriteTypeAndBlanksInOrderAndReadsThemBack)
{
    const int32_t unit = newFile();
    FText<2> type("ha");
    int32_t blanks = 4;
    wrcref(unit, "VASK model program", "header", errmes);
    zkflwt("wr", unit, type, errmes);
    zkflnb("wr", unit, blanks, errmes);
    zkwpri(unit, errmes);
    wmodel(unit, "ha", "vask", 3, "first version", errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // A single wrcref call accounts for two of these headers, XXCR and XXCD. The remaining four
    // follow the order of the calls above.
    EXPECT_EQ(headersOf(unit), (std::vector<std::string>{"XXCR", "XXCD", "XXWT", "XXNB", "XXPR", "MODL"}));

    EXPECT_EQ(writeTypeOf(unit), "ha");
    // Clearing the variable makes sure that the 4 checked below was set by the read and is not
    // left over from the write.
    blanks = 0;
    zkflnb("rd", unit, blanks, errmes);
    EXPECT_EQ(blanks, 4);
    // No type is passed, so rmodel has to take "ha" from the XXWT array written earlier.
    const ModelId m = readModel(unit);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(m.model.trimmedStr(), "vask");
    EXPECT_EQ(m.version, 3);
    EXPECT_EQ(m.identifier.trimmedStr(), "first version");

    const std::vector<Bytes> records = recordsOf(unit);
    EXPECT_EQ(textAt(records[1], 10, 20), "CREATION INFORMATION");
    // The text starts at 16, after four blanks and three integers. The release line is looked for
    // at 86, which is 16 + 70, because the strings of this array are 70 characters long.
    EXPECT_EQ(textAt(records[2], 16, 18), "VASK model program");
    EXPECT_EQ(textAt(records[2], 86, 9), "<VORTANE ");
    // With three records to an array, XXPR as the fifth array occupies records 12 to 14, so 14 is
    // its data. The offset skips the four blanks and seven integers, 4 + 28 = 32.
    EXPECT_EQ(intsAt(records[14], 4 + 7 * 4, 2), (std::vector<int32_t>{1, 90000}));  // XXPR: version unset, release
}

TEST_F(SystemHeaders, WriteTypeIsFourBWithoutXxwtOrWhenItStandsSeventh)
{
    const int32_t unit = newFile();
    std::vector<int32_t> one = {1};
    // Three ordinary arrays come first, to show the default write type on a file that has headers
    // but no XXWT.
    for (TextView h : {TextView("AAAA"), TextView("BBBB"), TextView("CCCC")}) {
        putiv(unit, h, vecView(one.data(), 1), 1, 1, 1, 1, "x", errmes);
    }
    EXPECT_EQ(writeTypeOf(unit), "4b");
    // Three more arrays make six, so an XXWT written now becomes the seventh header and lies
    // beyond the part of the file that is searched.
    for (TextView h : {TextView("DDDD"), TextView("EEEE"), TextView("FFFF")}) {
        putiv(unit, h, vecView(one.data(), 1), 1, 1, 1, 1, "x", errmes);
    }
    FText<2> type("ha");
    // Writing XXWT this late is accepted without an error. It just has no effect on the type read
    // back.
    zkflwt("wr", unit, type, errmes);
    EXPECT_EQ(writeTypeOf(unit), "4b");  // XXWT is the seventh header
    EXPECT_TRUE(errmes.ok());

    int32_t blanks = 0;
    // The variable goes in as 0, so the 4 is the default supplied by the routine and not a value
    // the test left there.
    zkflnb("rd", unit, blanks, errmes);
    EXPECT_EQ(blanks, 4);  // no XXNB
}

TEST_F(SystemHeaders, WriteTypeReadingNeverReadsPastAShortRecord)
{
    // A record of two characters among the headers, then XXWT holding "ha".
    std::vector<Bytes> records = {Fields().text("XX").bytes()};
    for (const Bytes& r : stringArray("XXWT", {"ha"}, 2)) records.push_back(r);
    const int32_t unit = fileOf(framed(records));
    // Getting "ha" shows that the two-character record is passed over and the search goes on to
    // the real XXWT behind it.
    EXPECT_EQ(writeTypeOf(unit), "ha");
    EXPECT_TRUE(errmes.ok());
}

TEST_F(SystemHeaders, BadWriteTypesAndActionsAreRefused)
{
    const int32_t unit = fileOf(framed(stringArray("XXWT", {"zz"}, 2)));
    // The stored type is handed back even though it is refused. A caller therefore has to look at
    // errmes and not judge by the returned text.
    EXPECT_EQ(writeTypeOf(unit), "zz");
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected WriteType:zz");

    const int32_t out = newFile();
    struct Case { std::string action, type, status; };
    // The first case has a valid action with a bad type, the second a bad action with a valid
    // type, so each check is reached on its own.
    for (const Case& c : {Case{"wr", "xy", "E-Unexpected WriteType:xy"}, Case{"up", "ha", "E-Unexpected ACTION:up"}}) {
        // On the first round errmes still holds the "zz" failure from the read above, and on the
        // second the failure of the first case.
        errmes.clear();
        FText<2> type(c.type);
        zkflwt(c.action, out, type, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
    // Both requests must be turned down before the first record goes out. Otherwise a lone header
    // would be left on the file.
    EXPECT_TRUE(recordsOf(out).empty());
}

TEST_F(SystemHeaders, CorruptWriteTypeArrayIsAnError)
{
    // XXWT's descriptor claims a string but its data record is cut short.
    std::vector<Bytes> records = stringArray("XXWT", {"ha"}, 2);
    // The whole record is 18 bytes. Ten bytes keep the blanks and the first integer (bytes 0 to 7)
    // and end in the middle of the second, so the count itself cannot be read.
    records[2].resize(10);
    const int32_t unit = fileOf(framed(records));
    writeTypeOf(unit);
    EXPECT_TRUE(errmes.failed());
    // Positions in sub start at 1. Just the "E-" prefix is checked, which leaves the wording of
    // the message free to change.
    EXPECT_EQ(errmes.sub(1, 2).str(), "E-");
}

TEST_F(SystemHeaders, CreationInformationInEachFileFormIsReadAndEchoed)
{
    struct Case { std::string type; bool echoDate; };
    // Two of the three cases share the name c.bin, and the text case has a file of its own. A
    // Header Array file and an unformatted file differ in the records wrcref puts there, not in
    // how the unit is opened.
    for (const Case& c : {Case{"header", true}, Case{"unformatted", true}, Case{"formatted", false}}) {
        const bool text = c.type == "formatted";
        const int32_t unit = text ? textFile("c.txt", "", unitio::Disposition::New) : newFile("c.bin");
        wrcref(unit, "THE WRITER", c.type, errmes);
        ASSERT_TRUE(errmes.ok()) << c.type << errmes.str();
        // The output grows over the rounds. Without this mark a later round could find the echo of
        // an earlier one, and the check that the text form has no date would fail.
        const std::size_t before = output().size();
        // The test does not rewind the unit between writing and reading, so the library routines
        // must see to the position themselves.
        rcrepw(unit, c.type, true, 0, errmes);
        EXPECT_TRUE(errmes.ok()) << c.type << errmes.str();
        const std::string echo = output().substr(before);
        // Text files carry no date.
        EXPECT_EQ(echo.find("!  This file was created at ") != std::string::npos, c.echoDate) << c.type << echo;
        EXPECT_NE(echo.find("!    THE WRITER"), std::string::npos) << c.type << echo;
        EXPECT_NE(echo.find("!    <VORTANE  Release"), std::string::npos) << c.type << echo;
        // The next round may open the same name again, so this unit has to be released first.
        unitio::close(unit, false);
    }
}

TEST_F(SystemHeaders, CreationReadingHandlesOldRecordsXxcrFilesAndAbsence)
{
    // An unformatted file whose creation record has no date echoes a blank date.
    std::string id(70, ' ');
    id.replace(0, 3, "OLD");
    const int32_t old =
        fileOf(framed({Fields().text("CREI").bytes(), Fields().text("    " + id + id).bytes()}), "o.bin");
    rcrepw(old, "unformatted", true, 0, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // Two blanks stand between "created" and "by" because the date that would go there is empty.
    EXPECT_NE(output().find("!  This file was created  by the program"), std::string::npos) << output();

    // An unformatted file that begins with XXCR is read as a Header Array file.
    const int32_t ha = newFile("x.har");
    wrcref(ha, "HA WRITER", "header", errmes);
    // The caller says "unformatted" while the file is a Header Array file. The XXCR at its start
    // decides, so the writer's name is still found.
    rcrepw(ha, "unformatted", true, 0, errmes);
    EXPECT_NE(output().find("!    HA WRITER"), std::string::npos);

    // A text file without "CREI" is left rewound.
    const int32_t text = textFile("plain.txt", "first line\nsecond\n", unitio::Disposition::Old);
    rcrepw(text, "formatted", true, 0, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_NE(output().find("(There is no CREATION information on this file.)"), std::string::npos);
    std::string line;
    // Looking for the marker uses up a line. Reading "first line" here proves that the routine
    // went back to the start afterwards, so a caller can go on to read the file's own contents.
    unitio::readLine(text, line);
    EXPECT_EQ(line, "first line");

    // A creation record cut short after the marker is an error.
    const int32_t cut = fileOf(framed({Fields().text("CREI").bytes(), Fields().text("    OLD").bytes()}), "cut.bin");
    const std::size_t before = output().size();
    // The type is given in capitals here and in small letters above, and both spellings are
    // accepted.
    rcrepw(cut, "UNFORMATTED", false, 0, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E--ERROR READING CREATION INFORMATION");
    EXPECT_NE(output().find("    (FILE TYPE IS 'UNFORMATTED'.)", before), std::string::npos) << output();
}

TEST_F(SystemHeaders, PrintFilesGetCommentLinesAndOtherTypesAreRefused)
{
    const int32_t listing = textFile("list.txt", "", unitio::Disposition::New);
    wrcref(listing, "LISTER", "PRINT", errmes);
    // The listing is read back from disk by name, so the unit has to be closed before that.
    unitio::close(listing, true);
    const std::vector<std::string> lines = linesOf(testing_support::readText(file("list.txt")));
    // This must stop the test on failure, because the lines below are taken by index.
    ASSERT_GE(lines.size(), 5u);
    // The comparison ends after 27 characters, just behind "at", because the time that follows
    // changes from run to run.
    EXPECT_EQ(lines[1].substr(0, 27), " ! This file was created at");
    EXPECT_EQ(lines[2], " !  LISTER");
    EXPECT_EQ(lines[3], " ! which accesses some of the routines in the VORTANE software release");

    const int32_t unit = newFile();
    wrcref(unit, "X", "spreadsheet", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-UNEXPECTED FILE TYPE");
    errmes.clear();
    // "print" is a type that wrcref accepts but rcrepw does not: creation lines in a listing are
    // written for people and cannot be read back.
    rcrepw(unit, "print", false, 0, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Print file creation read error");
}

TEST_F(SystemHeaders, HistoryIsWrittenFromLinesOfSixtyCharacters)
{
    const int32_t unit = newFile();
    // The array has room for three lines but the count says 2, so "unused" must not reach the
    // file.
    wrhist(unit, 3, textsOf(60, {"updated by step 1", "updated by step 2", "unused"}), 2, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // There is space for three strings, so a third one on the file would show up in n instead of
    // being lost for lack of room.
    TextArray back(60, 3);
    int32_t n = 0;
    int32_t length = 0;
    FText<70> longName;
    getcvn(unit, "XXHS", back, 3, 1, n, length, longName, errmes);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(length, 60);
    EXPECT_EQ(back(2).trimmedStr(), "updated by step 2");
    EXPECT_EQ(longName.trimmedStr(), "HISTORY OF THIS HEADER ARRAY FILE");
    // The text would fit easily. It is the declared length of 59 in place of 60 that is refused.
    wrhist(unit, 1, textsOf(59, {"short"}), 1, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-UNEXPECTED LENGTH OF HISTORY RECORDS");
}

TEST_F(SystemHeaders, TimeStampsRoundTripInBothForms)
{
    FText<40> stamp("at 10:00:00 on 12-DEC-2026");
    const int32_t bin = newFile();
    wrtmdt(bin, "unformatted", stamp, "XXTD", "when SL4 and SLC files created", errmes);
    const int32_t text = textFile("s.txt", "", unitio::Disposition::New);
    wrtmdt(text, "formatted", stamp, "XXTD", " ", errmes);
    ASSERT_TRUE(errmes.ok());
    // Both files are read by the same steps, and the unit number tells which type name has to go
    // with it.
    for (int32_t unit : {bin, text}) {
        int32_t found = 0;
        FText<40> back;
        FText<70> longName;
        const TextView type = unit == bin ? TextView("unformatted") : TextView("formatted");
        rdtmdt(unit, type, "XXTD", found, back, longName, errmes);
        EXPECT_EQ(found, 1);
        // The full 40 characters are compared, trailing blanks included, so a stamp that comes
        // back shortened or shifted is noticed.
        EXPECT_EQ(back.str(), stamp.str());
        // The text file was given a blank long name, so there is a name to compare on the
        // unformatted file only.
        if (unit == bin) {
            EXPECT_EQ(longName.trimmedStr(), "when SL4 and SLC files created");
        }
        rdtmdt(unit, type, "XXTT", found, back, longName, errmes);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(back.trimmedStr(), "??");
    }
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // One character short of the 40 that a stamp must have. The blank contents play no part in the
    // refusal.
    FText<39> shortStamp;
    wrtmdt(bin, "unformatted", shortStamp, "XXTD", "x", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected TMDATE length");
}

TEST_F(SystemHeaders, ModelIdentifierRoundTripsInFourBForm)
{
    const int32_t unit = newFile();
    FText<2> type("4b");
    zkflwt("wr", unit, type, errmes);  // XXWT itself is always an "ha" array
    wmodel(unit, "4b", FText<8>("vask"), 12, FText<60>("ident"), errmes);
    const ModelId m = readModel(unit);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    // The type went in blank, so "4b" here is what rmodel found to be the file's write type.
    EXPECT_EQ(m.type.str(), "4b");
    EXPECT_EQ(m.model.trimmedStr(), "vask");
    EXPECT_EQ(m.version, 12);
    EXPECT_EQ(m.identifier.trimmedStr(), "ident");
}

TEST_F(SystemHeaders, ModelRecordsThatCannotBeReadAreErrors)
{
    // "ha": a version that is not a number.
    const int32_t unit = fileOf(framed(stringArray("MODL", {"vask", "v2", "id"}, 60)));
    // Passing the type spares these files an XXWT array, so reading starts directly with the form
    // under test.
    readModel(unit, "ha");
    EXPECT_EQ(errmes.trimmedStr(), "E-Problem getting model version number");

    // "4b": the record after MODL is cut short.
    errmes.clear();
    // Four blanks and four letters make 8 bytes. The model name alone has eight characters, so the
    // record ends before even the first item is complete.
    const int32_t cut = fileOf(framed({Fields().text("MODL").bytes(), Fields().text("    vask").bytes()}), "c.har");
    readModel(cut, "4b");
    EXPECT_TRUE(errmes.failed());
}

TEST_F(SystemHeaders, CommandFileCopiedIntoCmdfKeepsEveryLineCutAt256)
{
    const std::string longLine(300, 'x');
    // The lines cover an empty line, leading blanks and a line of 300 characters. The first two
    // must survive unchanged, and the last is cut to 256.
    const std::string text = "first line\n\n   indented\n" + longLine + "\nlast\n";
    const std::vector<std::string> expected = {"first line", "", "   indented", std::string(256, 'x'), "last"};
    for (const char* form : {"ha", "4b"}) {
        const int32_t source = textFile("run.cmf", text, unitio::Disposition::Old);
        const int32_t ha = newFile();
        int32_t found = 0;
        int32_t nlines = 0;
        // The action is put together as source, "to", target, giving "ttoha" or "tto4b". The text
        // unit comes before the Header Array unit whichever way the copy goes, which is why the
        // call below passes back first although it is the target.
        zkdt4b(std::string("tto") + form, source, ha, 0, "CMDF", found, nlines, errmes);
        ASSERT_TRUE(errmes.ok()) << form << errmes.str();
        EXPECT_EQ(nlines, 5);
        const std::vector<Bytes> records = recordsOf(ha);
        if (std::string(form) == "ha") {
            EXPECT_EQ(textAt(records[1], 10, 25), "Lines of the Command file");
            EXPECT_EQ(intsAt(records[1], 84, 2), (std::vector<int32_t>{5, 256}));  // strings of the longest line
        } else {
            // The "4b" form has no descriptor. The number of lines and their length stand right
            // behind the four blanks of the record after the header.
            EXPECT_EQ(intsAt(records[1], 4, 2), (std::vector<int32_t>{5, 256}));
        }
        const int32_t back = textFile("back.txt", "", unitio::Disposition::New);
        zkdt4b(std::string(form) + "tot", back, ha, 0, "CMDF", found, nlines, errmes);
        EXPECT_TRUE(errmes.ok()) << form << errmes.str();
        EXPECT_EQ(found, 1);
        // Both units are closed before the result is read from disk, which also frees the two
        // names for the second round.
        unitio::close(back, true);
        unitio::close(source, true);
        EXPECT_EQ(linesOf(testing_support::readText(file("back.txt"))), expected) << form;
    }
}

TEST_F(SystemHeaders, EmptyStoredTextIsCopiedInBothForms)
{
    for (const char* form : {"ha", "4b"}) {
        errmes.clear();
        const int32_t source = textFile("empty.cmf", "", unitio::Disposition::Old);
        // A name for each form keeps the second round away from the stored array of the first.
        const int32_t stored = newFile(std::string("empty.") + form);
        int32_t found = 0;
        // Starting from 7 shows that the 0 is set by the copy. The same is done before the way
        // back.
        int32_t nlines = 7;
        zkdt4b(std::string("tto") + form, source, stored, 0, "CMDF", found, nlines, errmes);
        EXPECT_TRUE(errmes.ok()) << form << errmes.str() << output();
        EXPECT_EQ(nlines, 0) << form;
        const int32_t back = textFile("empty.txt", "", unitio::Disposition::New);
        nlines = 7;
        zkdt4b(std::string(form) + "tot", back, stored, 0, "CMDF", found, nlines, errmes);
        EXPECT_TRUE(errmes.ok()) << form << errmes.str() << output();
        // An array of no lines is still present, so found is 1. That separates an empty text from
        // a missing header.
        EXPECT_EQ(found, 1) << form;
        EXPECT_EQ(nlines, 0) << form;
        unitio::close(back, true);
        unitio::close(source, true);
        EXPECT_TRUE(testing_support::readText(file("empty.txt")).empty()) << form;
    }
}

TEST_F(SystemHeaders, StoredTextTravelsThroughDirectAccessFiles)
{
    const int32_t direct = directFile("lines.dir", 80);
    const std::vector<std::string> lines = {"alpha", "beta gamma", "delta"};
    for (int32_t k = 1; k <= 3; ++k) {
        std::string line = lines[static_cast<std::size_t>(k - 1)];
        // The line is filled with blanks to the record length of 80, so a whole record is defined.
        line.resize(80, ' ');
        tbptrc(direct, k, line, errmes);
    }
    const int32_t fourB = newFile();
    int32_t found = 0;
    // For this direct-access source the number of records goes in with the call. The copies from
    // text files start with 0 or 7 and get the count back.
    int32_t nlines = 3;
    zkdt4b("dto4b", direct, fourB, 80, "TBFL", found, nlines, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const int32_t copy = directFile("copy.dir", 80);
    zkdt4b("4btod", copy, fourB, 80, "TBFL", found, nlines, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(nlines, 3);
    for (int32_t k = 1; k <= 3; ++k) {
        FText<80> line;
        tbgtrc(copy, k, line, errmes);
        EXPECT_EQ(line.trimmedStr(), lines[static_cast<std::size_t>(k - 1)]);
    }
    FText<80> beyond;
    // The copy has three records, so number 9 does not exist. The status is short, and the record
    // number is found in the output only.
    tbgtrc(copy, 9, beyond, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Read error");
    EXPECT_NE(output().find("[Attempting to read record number 9 of direct access file.]"), std::string::npos);
}

TEST_F(SystemHeaders, StoredTextCopiesRefuseBadRequestsAndCorruptCounts)
{
    const int32_t unit = newFile();
    int32_t found = 0;
    int32_t nlines = 0;
    struct Case { std::string action; int32_t mmline; std::string header, status; };
    // Each case has one thing wrong: an unknown action, a line length of 300 where lines end at
    // 256, and a header of three letters instead of four. The same status is used for a length
    // that is too large.
    for (const Case& c : {Case{"ttox", 80, "CMDF", "E-Unexpected ACTION: ttox"},
                          Case{"dto4b", 300, "CMDF", "E-MMLINE is too small"},
                          Case{"ttoha", 80, "CMD", "E-HEADER problem"}}) {
        errmes.clear();
        // One unit can stand for both files because the requests are refused before anything is
        // copied.
        zkdt4b(c.action, unit, unit, c.mmline, c.header, found, nlines, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
    // A "4b" copy whose line length is beyond any line, and one cut short.
    const std::vector<std::pair<Bytes, std::string>> corrupt = {
        {framed({Fields().text("CMDF").bytes(), Fields().text("    ").i32(1).i32(5000).bytes()}),
         "E-MMLINE is too small"},
        {framed({Fields().text("CMDF").bytes(), Fields().text("    ").i32(2).i32(4).bytes(),
                 Fields().text("    abcd").bytes()}),
         "E--END OF FILE DURING READ"}};
    for (const auto& [bytes, status] : corrupt) {
        errmes.clear();
        const int32_t source = fileOf(bytes);
        const int32_t text = textFile("out.txt", "", unitio::Disposition::New);
        zkdt4b("4btot", text, source, 0, "CMDF", found, nlines, errmes);
        EXPECT_EQ(errmes.trimmedStr(), status);
        closeFile(source);
    }
}

TEST_F(SystemHeaders, ArraysOfEveryTypeAreCopiedBetweenFiles)
{
    const int32_t from = newFile("from.har");
    std::vector<int32_t> ints = {1, 2, 3, 4, 5, 6};
    std::vector<float> reals = {1.5f, 2.5f, 3.5f, 4.5f};
    TextArray names = textsOf(12, {"one", "two"});
    putiv(from, "INTS", vecView(ints.data(), 6), 6, 1, 2, 3, "integers", errmes);
    putrv(from, "REAL", vecView(reals.data(), 4), 4, 1, 4, 1, "reals", errmes);
    putcv(from, "NAME", names, 2, 1, 2, 12, "names", errmes);
    Dims7 extents{2, 2, 1, 1, 1, 1, 1};
    // The view needs its shape in 64-bit integers while the extents passed along are 32-bit, so
    // the same numbers are given twice.
    std::array<int64_t, 7> shape{2, 2, 1, 1, 1, 1, 1};
    put7r(from, "ARR7", ArrayView<float, 7>(reals.data(), shape), extents, {1, 1, 1, 1, 1, 1, 1}, extents, "seven",
          8000, false, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const int32_t to = openOn(file("to.har"), unitio::Disposition::New);
    // The headers are copied in the order they were written. The comparison of the whole files
    // below depends on it.
    for (TextView h : {TextView("INTS"), TextView("REAL"), TextView("NAME"), TextView("ARR7")}) {
        zktrhd(h, from, to, errmes);
        ASSERT_TRUE(errmes.ok()) << h.str() << errmes.str() << output();
    }
    // The copy holds the same records as the original.
    EXPECT_EQ(recordsOf(to, "to.har"), recordsOf(from, "from.har"));
    zktrhd("NONE", from, to, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-HEADER NOT FOUND");
    EXPECT_NE(output().find("There is no header 'NONE' on the file."), std::string::npos) << output();

    // A stored-text copy out of a Header Array file reports an absent header the same way.
    errmes.clear();
    const std::size_t before = output().size();
    const int32_t text = textFile("lines.txt", "", unitio::Disposition::New);
    // Starting from 1 makes the check below meaningful, since the copy has to reset it to 0 when
    // the header is absent.
    int32_t found = 1;
    int32_t nlines = 0;
    zkdt4b("hatot", text, from, 0, "CMDF", found, nlines, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-HEADER NOT FOUND");
    EXPECT_EQ(found, 0);
    EXPECT_NE(output().find("There is no header 'CMDF' on the file.", before), std::string::npos) << output();
}

TEST_F(SystemHeaders, ArrayCopyRefusesCountsTheFileCannotHold)
{
    // A descriptor claiming 100000 x 100000 integers in a file of a few bytes.
    const int32_t from = fileOf(framed({Fields().text("HUGE").bytes(), descriptor("2I", "x", {100000, 100000}),
                                        Fields().text("    ").i32(1).bytes()}));
    const int32_t to = newFile();
    zktrhd("HUGE", from, to, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Count on file too large for the file");
}

TEST_F(SystemHeaders, EchoLineOfAnArrayReadOrWritten)
{
    echo("on");
    std::vector<int32_t> dims = {3, 4};
    // The flag before the header name decides whether it is shown: true gives "header 'ABCD'", and
    // false in the next call leaves that part out.
    rprwhs("r", "r", 2, vecView(dims.data(), 2), true, "ABCD", 78, errmes);
    rprwhs("w", "i", 2, vecView(dims.data(), 2), false, "    ", 78, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_NE(output().find("(Read real array, size 3x4, header 'ABCD'.)"), std::string::npos) << output();
    EXPECT_NE(output().find("(Written integer array, size 3x4.)"), std::string::npos) << output();
    rprwhs("x", "r", 2, vecView(dims.data(), 2), false, "    ", 78, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-ACT or TYPE incorrect");
}


// Mistakes of the calling code (a file type, a line length, an echo request that no caller
// can mean) are internal errors: each carries the internal-error notice.
TEST_F(SystemHeaders, CallerMistakesCarryTheInternalErrorNotice)
{
    const int32_t unit = newFile();
    std::vector<int32_t> dims = {3};
    echo("on");
    // The calls are stored as functions so that they run inside the loop, after errmes is cleared.
    // They capture by reference, so the locals above must outlive the table.
    struct Case {
        std::string status;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"E-UNEXPECTED FILE TYPE", [&] { wrcref(unit, "X", "spreadsheet", errmes); }},
        {"E-UNEXPECTED FILE TYPE", [&] { rcrepw(unit, "spreadsheet", false, 0, errmes); }},
        {"E-UNEXPECTED LENGTH OF HISTORY RECORDS", [&] { wrhist(unit, 1, textsOf(59, {"short"}), 1, errmes); }},
        // Every length is checked before the letters.
        {"E-length error", [&] { rprwhs("x", "r", 1, vecView(dims.data(), 1), true, "ABC", 78, errmes); }},
    };
    for (const Case& c : cases) {
        errmes.clear();
        // The notice has the same words in each case, so it is searched for behind this mark.
        // Otherwise the first case's notice would satisfy the later ones.
        const std::size_t before = output().size();
        c.call();
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        EXPECT_NE(output().find("A fatal error has occurred", before), std::string::npos) << c.status;
    }
}
}  // namespace

namespace {

// Every array of the real data files, copied header by header into a new file that is then
// closed as every new file is: the copy holds the same records, and no header is doubled.
TEST_F(SystemHeaders, EveryArrayOfRealFilesIsCopiedRecordForRecord)
{
    for (const char* name : {"external/sets.har", "external/extradata.har", "external/default.prm",
                             "external/basedata.har"}) {
        const std::string path = testing_support::sharedData(name);
        if (path.empty()) GTEST_SKIP() << "the shared data folder is absent";
        const int32_t from = openOn(path, unitio::Disposition::Old);
        TextArray headers(4, 200);
        int32_t count = 0;
        // The list of headers is gathered first, with room for 200, and the copy then goes through
        // it by number.
        lsthd2(from, false, 200, "MMHEAD", headers, count, errmes);
        const int32_t to = openOn(file("copy.har"), unitio::Disposition::New);
        // The loop ends at the first failure, so the message below belongs to the header that
        // caused it.
        for (int32_t i = 1; i <= count && errmes.ok(); ++i) zktrhd(headers(i), from, to, errmes);
        ASSERT_TRUE(errmes.ok()) << name << errmes.str() << output();
        // The new file has to be closed before its bytes are read from disk, and the name is used
        // again on the next round.
        clnwhf(to, "keep", errmes);
        EXPECT_TRUE(errmes.ok()) << name << errmes.str();
        // The framing is taken off on both sides, so the files are compared by the contents and
        // order of their records.
        EXPECT_EQ(unframed(testing_support::readBytes(file("copy.har"))),
                  unframed(testing_support::readBytes(path)))
            << name;
        closeFile(from);
    }
}

}  // namespace

}  // namespace syshead_test
