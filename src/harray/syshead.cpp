// System headers (wrcref, rcrepw, wrhist, zkflwt, zkflnb, zkwpri, wrtmdt, rdtmdt, wmodel,
// rmodel, rprwhs): the identification records of a written file, who wrote it and when,
// its history, its write type and leading blanks, the release integers, time stamps that
// tie files together and the model identifier, with their readers and the echo line of
// an array read or written. Reads the header-echo setting (run flag 13) and the run
// integers 14 and 15 (release and version).
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "harray/extents.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "harray/arrayrecords.h"
#include "harray/wtype.h"

namespace {

// Writes small marked records that identify a file and reads them back, so most layouts here exist
// twice, once in a writer and once in its reader, and must stay equal. The kind of file, or its
// "ha" or "4b" write type, picks the layout: string arrays under fixed headers, plain lines, or
// raw records. Readers give a default or a "not there" answer when a record is absent and set the
// status when it is damaged. rmodel depends on zkflwt when its caller does not know the write
// type. rprwhs stands apart and only prints a line about an array.
constexpr int32_t kIdLength = 70;
// Time stamps must have exactly this length, as they are viewed in place as a list of one
// 40-character string.
constexpr int32_t kStampLength = 40;
constexpr int32_t kModelTextLength = 60;
constexpr TextView kCreationLongName("CREATION INFORMATION");

enum class FileType { Header, Formatted, Unformatted, Print, Other };

// Letter case does not matter. An unknown word is not an error here; each caller decides which
// kinds it accepts, and wrtmdt and rdtmdt refuse "header" and "print" as well.
FileType classify(TextView fileType)
{
    const auto is = [&](TextView t) { return sameTextIgnoringCase(fileType, t); };
    if (is("header")) return FileType::Header;
    if (is("formatted")) return FileType::Formatted;
    if (is("unformatted")) return FileType::Unformatted;
    if (is("print")) return FileType::Print;
    return FileType::Other;
}

// The three texts of the creation information: identification, release, time and date.
struct Creation {
    FText<kIdLength> identification;
    FText<kIdLength> release;
    FText<kIdLength> when;
};

// On failure the status is already complete, with the routine named by the caller, so callers only
// need to stop.
bool writeLineOn(int32_t unit, TextView line, TextView name, Status& errmes)
{
    const int iostat = unitio::writeLine(unit, line.sv());
    if (iostat == unitio::kOk) return true;
    zkwerr(unit, iostat, errmes);
    peretm(name, errmes);
    return false;
}

// --- rcrepw ------------------------------------------------------------------------------

enum class Found { Yes, No, Failed };

// The lines of a creation record that cannot be read, and the status.
Found unreadable(TextView fileType, int iostat, Status& errmes)
{
    // The messages report into a status of their own. errmes may already hold the failure that led
    // here, and trouble while printing must not mix with it.
    Status own;
    zkto("\\n **ERROR reading Creation Information from this file.", own);
    zkto1("    (FILE TYPE IS '%t'.)", fileType, 0, own);
    zkto1(" (IOSTAT value is %i.)", " ", iostat, own);
    fault::fail("RCREPW", "E--ERROR READING CREATION INFORMATION", errmes, fault::plain);
    return Found::Failed;
}

// For a file whose first record turned out not to be the creation marker: that record has been
// consumed, so the unit goes back to the start for the caller to read it as data.
Found rewound(int32_t unit, Status& errmes)
{
    zkrew(unit, errmes);
    if (failed("RCREPW", errmes)) return Found::Failed;
    return Found::No;
}

// The texts are under two headers, identification and release in "XXCR" and the date in "XXCD". A
// file without the second still counts as having creation information, only without a date.
Found readHeaderCreation(int32_t unit, TextView fileType, Creation& c, Status& errmes)
{
    int32_t found = 0;
    if (!mrec::seek(unit, "XXCR", found, "RCREPW", errmes)) return Found::Failed;
    if (found == 0) return Found::No;
    TextArray texts(kIdLength, 2);
    FText<kIdLength> longName;
    // The search leaves the unit just past the header record, but getcvc is given the header
    // again, so the unit first goes back one record. The test of the status afterwards covers both
    // the step back and the read.
    zkbsp(unit, 1, errmes);
    if (!errmes.failed()) getcvc(unit, "XXCR", texts, 2, 1, 2, kIdLength, longName, errmes);
    if (errmes.failed()) return unreadable(fileType, unitio::kReadFailed, errmes);
    c.identification = texts(1);
    c.release = texts(2);
    if (!mrec::seek(unit, "XXCD", found, "RCREPW", errmes)) return Found::Failed;
    if (found == 0) return Found::Yes;
    zkbsp(unit, 1, errmes);
    TextArray when(kIdLength, 1);
    if (!errmes.failed()) getcvc(unit, "XXCD", when, 1, 1, 1, kIdLength, longName, errmes);
    if (errmes.failed()) return unreadable(fileType, unitio::kReadFailed, errmes);
    c.when = when(1);
    return Found::Yes;
}

// The first record decides. "CREI" means that the texts follow in the next record; "XXCR" means
// that this is really a Header Array file, which is read as one only if there is something to
// echo; anything else is taken as data and the unit is rewound. After a successful read of the
// "CREI" form the unit stands past both records.
Found readUnformattedCreation(int32_t unit, TextView fileType, Creation& c, bool echo, Status& errmes)
{
    std::vector<unsigned char> record;
    // A file whose first record cannot be read, an empty one for example, has no creation
    // information; that is not an error.
    if (unitio::readRecord(unit, record) != unitio::kOk) return Found::No;
    FText<4> marker;
    RecordReader(record).chars(marker);
    if (sameText(marker, "XXCR")) return echo ? readHeaderCreation(unit, "header", c, errmes) : rewound(unit, errmes);
    if (!sameText(marker, "CREI")) return rewound(unit, errmes);
    const int iostat = unitio::readRecord(unit, record);
    // A record of only the lead, identification and release is the older form, without a date.
    if (iostat != unitio::kOk || record.size() < 4 + 2 * kIdLength) return unreadable(fileType, iostat, errmes);
    RecordReader reader(record);
    FText<4> lead;
    reader.chars(lead);
    reader.chars(c.identification);
    reader.chars(c.release);
    // The lead and two texts take 4 + 2 * 70 = 144 bytes, which leaves nothing for a date. The 214
    // bytes written by wrcref leave 70, and the date is read.
    if (reader.remaining() >= kIdLength) reader.chars(c.when);
    // wrcref starts this record with four blanks; anything else means that the record is not the
    // one expected after the marker.
    tsteqc(lead, "    ", "E 1 110", errmes);
    if (errmes.failed()) {
        peretm("RCREPW", errmes);
        return Found::Failed;
    }
    return Found::Yes;
}

// Mirrors the three lines that wrcref writes to a formatted file: the marker, the identification
// and the release. No date is stored there, so c.when is not filled.
Found readFormattedCreation(int32_t unit, TextView fileType, Creation& c, Status& errmes)
{
    std::string line;
    if (unitio::readLine(unit, line) != unitio::kOk) return Found::No;
    // Only the first four characters are compared, so trailing text on the marker line does no
    // harm. Without the marker the line belongs to the data and the unit is rewound.
    if (!sameText(TextView(line).sub(1, 4), "CREI")) return rewound(unit, errmes);
    for (FText<kIdLength>* t : {&c.identification, &c.release}) {
        const int iostat = unitio::readLine(unit, line);
        if (iostat != unitio::kOk) return unreadable(fileType, iostat, errmes);
        *t = TextView(line);
    }
    return Found::Yes;
}

// Found::Failed does not get here, because rcrepw returns first; everything but Yes is printed as
// missing information.
void echoCreation(int32_t echoUnit, Found found, const Creation& c, Status& errmes)
{
    if (found == Found::Yes) {
        zktog("u", echoUnit, "\\n !  This file was created %t by the program\\n !    %t\\n",
              " !  which accesses some of the routines in the VORTANE software release\\n !    %t\\n", "\\x", c.when,
              c.identification, c.release, 0, 0, 0.0f, 0.0f, errmes);
    } else {
        zktog("u", echoUnit, "\\n !  (There is no CREATION information on this file.)\\n", "\\x", "\\x", " ", " ", " ",
              0, 0, 0.0f, 0.0f, errmes);
    }
}

// --- rprwhs ------------------------------------------------------------------------------

// The opening of the echo line; the lengths of ACT, TYPE and the header are checked first.
bool describeArray(TextView act, TextView type, bool headerGiven, TextView header, std::string& text,
                   Status& errmes)
{
    if (act.len() != 1 || type.len() != 1 || (headerGiven && header.len() != 4)) {
        return fault::refused("RPRWHS", "E-length error", errmes, fault::internal);
    }
    if (act[0] == 'r') {
        text = "(Read ";
    } else if (act[0] == 'w') {
        text = "(Written ";
    } else {
        return fault::refused("RPRWHS", "E-ACT or TYPE incorrect", errmes, fault::internal);
    }
    if (type[0] == 'r') {
        text += "real array, size ";
    } else if (type[0] == 'i') {
        text += "integer array, size ";
    } else {
        return fault::refused("RPRWHS", "E-ACT or TYPE incorrect", errmes, fault::internal);
    }
    return true;
}

}  // namespace

// The kind is checked and the three texts are collected before the first write, so a wrong file
// type or a failing clock leaves the file untouched. Each layout has its reader in rcrepw, except
// the print form, which is meant for people and is refused there.
void wrcref(int32_t unit, TextView identification, TextView fileType, Status& errmes)
{
    constexpr TextView name("WRCREF");
    const FileType kind = classify(fileType);
    if (kind == FileType::Other) return fault::fail(name, "E-UNEXPECTED FILE TYPE", errmes, fault::internal);
    Creation c;
    c.identification = identification;
    FText<35> release;
    relinf(release);
    // The release text has 35 characters and is widened to 70 here, so that all three texts have
    // the length that the readers count on.
    c.release = release;
    zktdc(c.when, errmes);
    if (failed(name, errmes)) return;
    switch (kind) {
    case FileType::Header: {
        TextArray texts(kIdLength, 2);
        texts(1) = c.identification;
        texts(2) = c.release;
        if (!mrec::putTexts(unit, "XXCR", texts, 2, kCreationLongName, name, errmes)) return;
        // The date has a header of its own, so "XXCR" keeps its two strings and readHeaderCreation
        // can treat the date as optional.
        mrec::putTexts(unit, "XXCD", TextListView(c.when.data(), kIdLength, 1), 1, kCreationLongName, name, errmes);
        return;
    }
    case FileType::Formatted:
        for (TextView line : {TextView("CREI"), c.identification.view(), c.release.view()}) {
            if (!writeLineOn(unit, line, name, errmes)) return;
        }
        return;
    case FileType::Unformatted: {
        RecordWriter marker;
        marker.chars("CREI");
        RecordWriter record;
        record.chars("    ").chars(c.identification).chars(c.release).chars(c.when);
        // The texts are written only if the marker went out, since the reader looks for them
        // directly after it.
        if (harec::writeRecord(unit, marker, name, errmes)) harec::writeRecord(unit, record, name, errmes);
        return;
    }
    default:
        zktog("f", unit, "\\n ! This file was created %t by the program\\n !  %t\\n",
              " ! which accesses some of the routines in the VORTANE software release\\n !  %t\\n", "\\x", c.when,
              c.identification, c.release, 0, 0, 0.0f, 0.0f, errmes);
        failed(name, errmes);
    }
}

// Rewinds the file and reads its creation information. With echo off this still moves an
// unformatted or formatted file past its creation records, ready for the data; a header file is
// then only rewound.
void rcrepw(int32_t unit, TextView fileType, bool echo, int32_t echoUnit, Status& errmes)
{
    constexpr TextView name("RCREPW");
    const FileType kind = classify(fileType);
    if (kind == FileType::Print) return fault::fail(name, "E-Print file creation read error", errmes, fault::internal);
    if (kind == FileType::Other) return fault::fail(name, "E-UNEXPECTED FILE TYPE", errmes, fault::internal);
    zkrew(unit, errmes);
    if (failed(name, errmes)) return;
    Creation c;
    Found found = Found::No;
    if (kind == FileType::Unformatted) {
        found = readUnformattedCreation(unit, fileType, c, echo, errmes);
    } else if (kind == FileType::Formatted) {
        found = readFormattedCreation(unit, fileType, c, errmes);
    } else if (echo) {
        found = readHeaderCreation(unit, fileType, c, errmes);
    }
    // After a failure the status is already set and the line saying that there is no information
    // must not be printed.
    if (found == Found::Failed || !echo) return;
    echoCreation(echoUnit, found, c, errmes);
    failed(name, errmes);
}

// The history lines go under "XXHS" as strings of 60 characters, and the length is checked first
// because it is fixed by the form of the record.
void wrhist(int32_t unit, int32_t declared, TextListView lines, int32_t count, Status& errmes)
{
    constexpr TextView name("WRHIST");
    if (lines.len() != 60) return fault::fail(name, "E-UNEXPECTED LENGTH OF HISTORY RECORDS", errmes, fault::internal);
    // Each triple asks that its first number not exceed its second. With count 5, declared 10 and
    // 4 lines at hand the third one fails, before the writer could run past the list.
    if (!harec::holds({{0, count, "E 1 110"}, {count, declared, "E 1 120"}, {count, lines.count(), "E 1 130"}}, name, fault::plain, errmes)) {
        return;
    }
    mrec::putTexts(unit, "XXHS", lines, count, "HISTORY OF THIS HEADER ARRAY FILE", name, errmes);
}

// Writes the "XXWT" record or reads it back. The reader looks only near the start of the file, so
// the record must be written among the first six headers; further on it is not seen and the file
// is taken as "4b".
void zkflwt(TextView action, int32_t unit, TextRef writeType, Status& errmes)
{
    constexpr TextView name("ZKFLWT");
    constexpr int32_t kHeadersLooked = 6;
    if (sameText(action, "wr")) {
        if (!mrec::checkWriteType(writeType, name, errmes)) return;
        mrec::putTexts(unit, "XXWT", TextListView(writeType.data(), 2, 1), 1, "How this file is written - ha or 4b",
                       name, errmes);
        return;
    }
    if (!sameText(action, "rd")) return fault::fail(name, "E-Unexpected ACTION:" + action.str(), errmes, fault::internal);
    zkrew(unit, errmes);
    if (failed(name, errmes)) return;
    // The default stands unless the record is found, so a file without one counts as "4b".
    writeType = "4b";
    FText<4> start;
    // The count is tested before nextHeader is called, so no seventh header is read. The loop also
    // ends when nextHeader returns false, whether for want of headers or for an error; the status
    // test after the loop tells these apart.
    for (int32_t headers = 0; headers < kHeadersLooked && mrec::nextHeader(unit, start, name, errmes);) {
        ++headers;
        bool equal = false;
        iccheq(start, "XXWT", equal);
        if (!equal) continue;
        TextArray value(2, 1);
        FText<70> longName;
        zkbsp(unit, 1, errmes);
        if (!errmes.failed()) getcvc(unit, "XXWT", value, 1, 1, 1, 2, longName, errmes);
        if (failed(name, errmes)) return;
        writeType = value(1);
        break;
    }
    if (errmes.failed()) return;
    // What was read from the file passes the same check as a value to be written, so callers get
    // no unexpected write type without an error.
    mrec::checkWriteType(writeType, name, errmes);
}

// nblanks is the input for "wr" and the output for "rd".
void zkflnb(TextView action, int32_t unit, int32_t& nblanks, Status& errmes)
{
    constexpr TextView name("ZKFLNB");
    if (sameText(action, "wr")) {
        mrec::putInts(unit, "XXNB", vecView(&nblanks, 1), 1,
                      "How many blanks before each non-header record on this file", name, errmes);
        return;
    }
    if (!sameText(action, "rd")) return fault::fail(name, "E-Unexpected ACTION:" + action.str(), errmes, fault::internal);
    int32_t found = 0;
    if (!mrec::seek(unit, "XXNB", found, name, errmes)) return;
    // Four blanks is the answer for a file without the record. It is set after the search, so if
    // the search itself fails nblanks keeps the caller's value.
    nblanks = 4;
    if (found == 0) return;
    zkbsp(unit, 1, errmes);
    int32_t count = 0;
    // Read into a local first, so a failed read leaves the default of 4 in nblanks and not a
    // partial result.
    int32_t value = 0;
    if (failed(name, errmes) || !mrec::getInts(unit, "XXNB", vecView(&value, 1), 1, count, name, errmes)) {
        return;
    }
    nblanks = value;
}

void zkwpri(int32_t unit, Status& errmes)
{
    FText<35> release;
    relinf(release);
    // The order within "XXPR" is the program's integer, filled in by zkpvi, and then the release
    // integer; a reader has to take them by position.
    int32_t values[2] = {0, zkruni(runint::kRelease)};
    zkpvi(values[0]);
    mrec::putInts(unit, "XXPR", vecView(values, 2), 2, "Program and VORTANE Release version integers", "ZKWPRI",
                  errmes);
}

// An unformatted file gets the stamp as a one-string array under the header with its long name. A
// formatted one gets two lines, the header and the stamp, and the long name is not stored.
void wrtmdt(int32_t unit, TextView filtyp, TextView tmdate, TextView header, TextView longName, Status& errmes)
{
    constexpr TextView name("WRTMDT");
    if (tmdate.len() != kStampLength) return fault::fail(name, "E-Unexpected TMDATE length", errmes, fault::internal);
    const FileType kind = classify(filtyp);
    if (kind == FileType::Unformatted) {
        mrec::putTexts(unit, header, TextListView(tmdate.data(), kStampLength, 1), 1, longName, name, errmes);
    } else if (kind == FileType::Formatted) {
        if (writeLineOn(unit, header, name, errmes)) writeLineOn(unit, tmdate, name, errmes);
    } else {
        fault::refused(name, "E-Unexpected FILTYP", errmes, fault::internal);
    }
}

void rdtmdt(int32_t unit, TextView filtyp, TextView header, int32_t& found, TextRef tmdate, TextRef longName,
            Status& errmes)
{
    constexpr TextView name("RDTMDT");
    found = 0;
    tmdate = "??";
    longName.blank();
    if (tmdate.len() != kStampLength) return fault::fail(name, "E-Unexpected TMDATE length", errmes, fault::internal);
    const FileType kind = classify(filtyp);
    if (kind == FileType::Unformatted) {
        if (!mrec::seek(unit, header, found, name, errmes) || found == 0) return;
        TextArray value(kStampLength, 1);
        zkbsp(unit, 1, errmes);
        if (!errmes.failed()) getcvc(unit, header, value, 1, 1, 1, kStampLength, longName, errmes);
        if (!failed(name, errmes)) tmdate = value(1);
        return;
    }
    if (kind != FileType::Formatted) return fault::fail(name, "E-Unexpected FILTYP", errmes, fault::internal);
    // The search below compares the first 80 characters of each line with the header, so the
    // header must be shorter than that.
    if (header.len() >= 80) return fault::fail(name, "E-TEMPLN too short", errmes, fault::internal);
    zkrew(unit, errmes);
    if (failed(name, errmes)) return;
    std::string line;
    for (;;) {
        const int iostat = unitio::readLine(unit, line);
        // Reaching the end while still searching means only that the file has no such stamp: found
        // stays 0 and the status is left alone.
        if (iostat == unitio::kEndOfFile) return;
        if (iostat != unitio::kOk) {
            zkrerr(unit, iostat, errmes);
            return peretm(name, errmes);
        }
        if (sameText(TextView(line).sub(1, 80), header)) break;
    }
    // Here the header has been seen, so the stamp must follow on the next line. An end of file at
    // this point is an error, unlike in the search above.
    const int iostat = unitio::readLine(unit, line);
    if (iostat != unitio::kOk) {
        if (iostat == unitio::kEndOfFile) {
            zkeofe(unit, errmes);
        } else {
            zkrerr(unit, iostat, errmes);
        }
        return peretm(name, errmes);
    }
    found = 1;
    tmdate = TextView(line);
}

// Stores the model's name, version and identifier in the form given by the write type; any other
// write type writes nothing and sets no error. In the "4b" form the two texts are written at the
// lengths they are passed with and those lengths are not recorded, so the reader has to know them.
void wmodel(int32_t unit, TextView writeType, TextView modelName, int32_t version, TextView identifier,
            Status& errmes)
{
    constexpr TextView name("WMODEL");
    if (sameText(writeType, "ha")) {
        TextArray texts(kModelTextLength, 3);
        int32_t length = 0;
        texts(1) = modelName;
        // The "ha" form is an array of strings, so the version travels as text there and rmodel
        // turns it back into a number; the "4b" record holds it as an integer.
        zkpitc(version, texts(2), length, errmes);
        if (failed(name, errmes)) return;
        texts(3) = identifier;
        mrec::putTexts(unit, "MODL", texts, 3, "Model name, version number and model identifier", name, errmes);
    } else if (sameText(writeType, "4b")) {
        RecordWriter record;
        record.chars("    ").chars(modelName).int32(version).chars(identifier);
        if (mrec::writeHeaderRecord(unit, "MODL", name, errmes)) harec::writeRecord(unit, record, name, errmes);
    }
}

// The counterpart of wmodel. If the write type is not known it is read from the file first and
// handed back to the caller through writeType.
void rmodel(int32_t unit, bool writeTypeKnown, TextRef writeType, TextRef modelName, int32_t& version,
            TextRef identifier, Status& errmes)
{
    constexpr TextView name("RMODEL");
    if (!writeTypeKnown) {
        zkflwt("rd", unit, writeType, errmes);
        if (failed(name, errmes)) return;
    }
    if (sameText(writeType, "4b")) {
        std::vector<unsigned char> record;
        if (!mrec::seekRequired(unit, "MODL", name, errmes) || !mrec::readNext(unit, record, name, errmes)) return;
        RecordReader reader(record);
        FText<4> lead;
        reader.chars(lead);
        // The lengths of modelName and identifier decide how many bytes are taken, so they must
        // equal those used in writing. A 12-character name read into 20 characters would swallow
        // the four bytes of the version and four of the identifier.
        reader.chars(modelName);
        version = reader.int32();
        reader.chars(identifier);
        // Checked once after the last read. On a short record the outputs have already been
        // assigned, so the caller must test the status before using them.
        if (reader.overrun()) mrec::shortRecord(unit, name, errmes);
    } else if (sameText(writeType, "ha")) {
        TextArray texts(kModelTextLength, 3);
        FText<70> longName;
        getcvc(unit, "MODL", texts, 3, 1, 3, kModelTextLength, longName, errmes);
        if (failed(name, errmes)) return;
        modelName = texts(1);
        identifier = texts(3);
        bool ok = false;
        zkctai(texts(2).view().trimmed(), ok, version, errmes);
        if (failed(name, errmes)) return;
        // The conversion can report through ok that the text is no number without setting the
        // status, so that case is turned into an error here.
        if (!ok) fault::refused(name, "E-Problem getting model version number", errmes, fault::internal);
    }
}

// Builds one line such as "(Read real array, size", followed by the sizes and, if given, the
// header. With the echo setting "off" it returns before its arguments are checked, so wrong
// arguments show up only while echoing is on.
void rprwhs(TextView act, TextView type, int32_t ndim, VecView<int32_t> dims, bool headerGiven, TextView header,
            int32_t longest, Status& errmes)
{
    constexpr TextView name("RPRWHS");
    FText<5> echo;
    zkeha(echo, errmes);
    if (failed(name, errmes) || sameText(echo, "off")) return;
    std::string text;
    if (!describeArray(act, type, headerGiven, header, text, errmes)) return;
    // Must come before the loop, which fills an array of seven entries. Entries past ndim stay 1.
    if (!harec::holds({{ndim, 7, "E 1 110"}}, name, fault::plain, errmes)) return;
    std::array<int32_t, 7> extents;
    extents.fill(1);
    for (int32_t d = 1; d <= ndim; ++d) extents[static_cast<std::size_t>(d - 1)] = dims(d);
    FText<kSizeTextMost> size;
    int32_t length = 0;
    int32_t n = ndim;
    zkcxsz2(n, extents, size, length, errmes);
    if (failed(name, errmes)) return;
    // The size text has a fixed width, and only its first length characters are meaningful; the
    // rest would leave a gap in the printed line.
    text += size.sub(1, length).str();
    if (headerGiven) {
        const int32_t room = static_cast<int32_t>(text.size()) + 16;
        if (!harec::holds({{room, longest, "E 1 120"}}, name, fault::plain, errmes)) return;
        text += ", header '" + header.str() + "'";
    }
    text += ".)";
    zkto1("%t", text, 0, errmes);
    failed(name, errmes);
}
