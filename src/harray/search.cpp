// Searches of unformatted sequential files for a record that begins with a header or key
// (ps4bfs, ps4bfsbs, posfil, psfils, psfil2). A search looks only at the first characters of
// each record: first from the current position to the end of the file, then, after one
// rewind, the whole file from its start; so an array after the one just read costs one
// short read per record passed. No shared records.
#include <functional>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "foundation/unitio.h"
#include "harray/harray.h"
#include "harray/records.h"

namespace {

constexpr int32_t kHeaderLength = 4;
constexpr int32_t kLongestKey = 256;

// Tests the first characters of a record (already in the buffer).
using Matcher = std::function<bool(TextView start)>;

enum class Outcome { Found, Absent, Failed };

// Reads records until one matches or the file ends; a record shorter than the buffer
// cannot be read into it and is a read error. `keyNote` (when not empty) is written as
// the line "Header is: <key>" before a read error is reported. Only the first characters
// of each record are read.
Outcome searchToEnd(int32_t unit, TextRef buffer, const Matcher& matches, TextView keyNote, Status& errmes)
{
    const std::size_t wanted = static_cast<std::size_t>(buffer.len());
    std::vector<unsigned char> record;
    for (;;) {
        int iostat = unitio::readRecordStart(unit, wanted, record);
        if (iostat == unitio::kEndOfFile) return Outcome::Absent;
        if (iostat == unitio::kOk && record.size() < wanted) iostat = unitio::kReadFailed;
        if (iostat != unitio::kOk) {
            if (keyNote.len() > 0) zktowe("t", 0, "x", "Header is: " + keyNote.sub(1, 69).str());
            zkrerr(unit, iostat, errmes);
            return Outcome::Failed;
        }
        RecordReader reader(record);
        reader.chars(buffer);
        if (matches(buffer)) return Outcome::Found;
    }
}

// Pass 1 from the current position, then pass 2 from the start of the file to its end.
// Absent leaves the file at its end.
Outcome searchTwoPasses(int32_t unit, TextRef buffer, const Matcher& matches, TextView keyNote, TextView name,
                        Status& errmes)
{
    Outcome outcome = searchToEnd(unit, buffer, matches, keyNote, errmes);
    if (outcome != Outcome::Absent) {
        if (outcome == Outcome::Failed) peretm(name, errmes);
        return outcome;
    }
    zkrew(unit, errmes);
    if (errmes.failed()) {
        peret(name);
        return Outcome::Failed;
    }
    outcome = searchToEnd(unit, buffer, matches, keyNote, errmes);
    if (outcome == Outcome::Failed) peretm(name, errmes);
    return outcome;
}

// An absent key leaves the file rewound for the searches that treat absence as an answer.
bool rewindAfterAbsence(int32_t unit, TextView name, Status& errmes)
{
    zkrew(unit, errmes);
    if (errmes.failed()) {
        peret(name);
        return false;
    }
    return true;
}

Matcher exactly(TextView key)
{
    return [key](TextView start) { return start.sv() == key.sv(); };
}

}  // namespace

void ps4bfs(int32_t unit, TextView header, int32_t& found, Status& errmes)
{
    constexpr TextView name("PS4BFS");
    found = 0;
    if (header.len() != kHeaderLength) {
        errmes = "E-HEADER HAS WRONG LENGTH";
        return peretm(name, errmes);
    }
    if (isBlank(header)) {
        errmes = "E-INVALID HEADER: ALL BLANKS";
        return peretm(name, errmes);
    }
    FText<kHeaderLength> buffer;
    const Matcher sameHeader = [header](TextView start) {
        bool equal = false;
        iccheq(start, header, equal);
        return equal;
    };
    const Outcome outcome = searchTwoPasses(unit, buffer, sameHeader, "", name, errmes);
    if (outcome == Outcome::Found) found = 1;
    if (outcome == Outcome::Absent) rewindAfterAbsence(unit, name, errmes);
}

void ps4bfsbs(int32_t unit, TextView header, int32_t& found, Status& errmes)
{
    constexpr TextView name("PS4BFSBS");
    ps4bfs(unit, header, found, errmes);
    if (errmes.failed()) return peret(name);
    if (found == 0) return;
    zkbsp(unit, 1, errmes);
    if (errmes.failed()) return peret(name);
}

void posfil(int32_t unit, TextView key, TextRef buffer, Status& errmes)
{
    constexpr TextView name("POSFIL");
    if (!harec::agrees(key.len(), buffer.len(), "E 1 110", name, errmes)) return;
    const Outcome outcome = searchTwoPasses(unit, buffer, exactly(key), key, name, errmes);
    if (outcome != Outcome::Absent) return;
    zkto2(" ?? while searching unit number %i,", "\\n  unable to find header '%s'.", key, " ", unit, 0, errmes);
    if (errmes.failed()) return peret(name);
    zktun(unit);
    errmes = "E--TYPE: 5";
    peretm(name, errmes);
}

void psfils(int32_t unit, TextView key, TextRef buffer, int32_t& found, Status& errmes)
{
    constexpr TextView name("PSFILS");
    found = 0;
    if (!harec::agrees(key.len(), buffer.len(), "E 1 110", name, errmes)) return;
    const Outcome outcome = searchTwoPasses(unit, buffer, exactly(key), key, name, errmes);
    if (outcome == Outcome::Found) found = 1;
    if (outcome == Outcome::Absent) rewindAfterAbsence(unit, name, errmes);
}

void psfil2(int32_t unit, TextView key, TextRef buffer, int32_t ignoreCase, int32_t report, int32_t& found,
            TextRef foundText, Status& errmes)
{
    constexpr TextView name("PSFIL2");
    found = 0;
    foundText.blank();
    if (key.len() != buffer.len() || key.len() > kLongestKey) {
        if (key.len() != buffer.len()) {
            errmes = "E-LENCH problem";
        } else {
            errmes = "E-LENCH too large";
        }
        zkpger(0);
        return peretm(name, errmes);
    }
    Matcher matches = exactly(key);
    FText<kLongestKey> upperKey;
    if (ignoreCase != 0) {
        upperKey = key;
        tbtrcs(upperKey, "UPPER", errmes);
        if (errmes.failed()) return peret(name);
        matches = [&upperKey](TextView start) {
            FText<kLongestKey> upperStart(start);
            Status own;
            tbtrcs(upperStart, "UPPER", own);
            return sameText(upperStart, upperKey);
        };
    }
    const Outcome outcome = searchTwoPasses(unit, buffer, matches, "", name, errmes);
    if (outcome == Outcome::Failed) return;
    if (outcome == Outcome::Found) {
        found = 1;
        foundText = buffer;
        return;
    }
    if (!rewindAfterAbsence(unit, name, errmes) || report == 0) return;
    zkto2("\\n \\%\\% while searching unit number %i,", " unable to find header \"%s\".\\n", key, " ", unit, 0,
          errmes);
    if (errmes.failed()) return peret(name);
    std::string status = "E-header \"";
    status += key.str();
    status += "\" not found";
    errmes = status;
    peretm(name, errmes);
}
