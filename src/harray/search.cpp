// Searches of unformatted sequential files for a record that begins with a header or key
// (ps4bfs, ps4bfsbs, posfil, psfils, psfil2). A search looks only at the first characters of
// each record: first from the current position to the end of the file, then, after one
// rewind, the whole file from its start; so an array after the one just read costs one
// short read per record passed.
// Searches for 4-character headers keep, per unit, an index of the records any search has
// read (where each begins and ends, and its first 4 characters), so that a search walks the
// known records in memory and reads only the unknown ones. The index is dropped whenever
// the unit is opened or written through, or its file changes size or time behind it, and a
// jump to an indexed record reads that record and checks it: on any mismatch the index is
// dropped and the record-by-record search is done instead. The position, the buffer and
// the messages are those of the record-by-record search.
// Shared state: the indexes of this file.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "foundation/unitfile.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

constexpr int32_t kLongestKey = 256;

// Tests the first characters of a record (already in the buffer).
using Matcher = std::function<bool(TextView start)>;

enum class Outcome { Found, Absent, Failed };

// A record that a search has read: where the next one begins and its first characters.
struct Known {
    int64_t end;
    char header[kHeaderLength];
};

// The known records of the file connected to a unit, by where they begin; they hold while
// the unit's content stamp and the file's size and time stay those they were taken with.
struct HeaderIndex {
    uint64_t stamp = 0;
    unitio::FileState state;
    std::map<int64_t, Known> records;
};

std::map<int32_t, HeaderIndex>& indexes()
{
    static std::map<int32_t, HeaderIndex> byUnit;
    return byUnit;
}

// The unit's index, emptied when the unit was opened or written since it was taken, or its
// file changed behind it.
HeaderIndex& indexOf(int32_t unit)
{
    HeaderIndex& index = indexes()[unit];
    const uint64_t stamp = unitio::contentStamp(unit);
    const unitio::FileState state = unitio::fileState(unit);
    if (index.stamp != stamp || !(index.state == state)) index = HeaderIndex{stamp, state, {}};
    return index;
}

// A record is framed by its length before and after it.
constexpr int64_t kFraming = 8;

// Whether the record read from `start` to `end` is a header record: the header's four
// characters alone, not blank.
bool isHeaderRecord(int64_t start, int64_t end, const std::vector<unsigned char>& record)
{
    if (start < 0 || end - start != kHeaderLength + kFraming || record.size() < kHeaderLength) return false;
    return !std::all_of(record.begin(), record.begin() + kHeaderLength, [](unsigned char c) { return c == ' '; });
}

// The header of the array the record at `position` belongs to, from the header records
// the index knows before it; empty when none is known.
std::string headerBefore(const HeaderIndex& index, int64_t position)
{
    for (auto it = index.records.lower_bound(position); it != index.records.begin();) {
        --it;
        const Known& entry = it->second;
        const std::string header(entry.header, kHeaderLength);
        if (entry.end - it->first == kHeaderLength + kFraming && header != std::string(kHeaderLength, ' ')) return header;
    }
    return {};
}

// Reads records until one matches or the file ends; a record shorter than the buffer
// cannot be read into it and is a read error. `keyNote` (when not empty) is written as
// the line "Header is: <key>" before a read error is reported. Only the first characters
// of each record are read; a record read is added to `index` (when given) and the search
// stops, with Outcome::Absent, at the first record the index already knows (`*known` is
// then its start; -1 at the end of the file).
Outcome searchToEnd(int32_t unit, TextRef buffer, const Matcher& matches, TextView keyNote, Status& errmes,
                    HeaderIndex* index = nullptr, int64_t* known = nullptr)
{
    const std::size_t wanted = static_cast<std::size_t>(buffer.len());
    std::vector<unsigned char> record;
    if (known != nullptr) *known = -1;
    std::string header = index != nullptr ? headerBefore(*index, unitio::tell(unit)) : std::string();
    for (;;) {
        const int64_t start = unitio::tell(unit);
        if (index != nullptr && start >= 0 && index->records.contains(start)) {
            *known = start;
            return Outcome::Absent;
        }
        int iostat = unitio::readRecordStart(unit, wanted, record);
        if (iostat == unitio::kEndOfFile) return Outcome::Absent;
        if (iostat == unitio::kOk && record.size() < wanted) iostat = unitio::kReadFailed;
        if (iostat != unitio::kOk) {
            if (!header.empty()) harec::sayDamagedData(unit, TextView(header));
            if (keyNote.len() > 0) zktowe("t", 0, "x", "Header is: " + keyNote.sub(1, 69).str());
            zkrerr(unit, iostat, errmes);
            return Outcome::Failed;
        }
        if (isHeaderRecord(start, unitio::tell(unit), record)) header.assign(record.begin(), record.begin() + kHeaderLength);
        RecordReader reader(record);
        reader.chars(buffer);
        if (index != nullptr && start >= 0) {
            Known entry{unitio::tell(unit), {}};
            std::copy(record.begin(), record.begin() + kHeaderLength, entry.header);
            if (entry.end > start) index->records.emplace(start, entry);
        }
        if (matches(buffer)) return Outcome::Found;
    }
}

// Reads the known record that begins at `start` and checks that it still begins with the
// same characters and ends where it did; the unit is then after it.
bool stillThere(int32_t unit, int64_t start, const Known& entry)
{
    std::vector<unsigned char> record;
    return unitio::seek(unit, start) == unitio::kOk &&
           unitio::readRecordStart(unit, kHeaderLength, record) == unitio::kOk && record.size() == kHeaderLength &&
           std::equal(record.begin(), record.end(), entry.header) && unitio::tell(unit) == entry.end;
}

// One indexed pass from the current position to the end of the file: known records are
// passed in memory and unknown ones read (and learnt). Returns false, with the index
// dropped and the unit back where the pass began, when a known record is no longer there.
bool indexedPass(int32_t unit, TextRef buffer, const Matcher& matches, TextView keyNote, HeaderIndex& index,
                 Status& errmes, Outcome& outcome)
{
    const int64_t from = unitio::tell(unit);
    int64_t position = from;
    for (;;) {
        // Known records from `position` on, up to a match or to the first unknown record.
        auto passed = index.records.end();
        bool hit = false;
        for (auto it = index.records.find(position); it != index.records.end() && !hit;
             it = index.records.find(position)) {
            passed = it;
            buffer.assign(TextView(it->second.header, kHeaderLength));
            hit = matches(buffer);
            position = it->second.end;
        }
        if (passed != index.records.end()) {
            if (!stillThere(unit, passed->first, passed->second)) {
                index.records.clear();
                if (unitio::seek(unit, from) != unitio::kOk) {
                    zkrerr(unit, unitio::kPositionFailed, errmes);
                    outcome = Outcome::Failed;
                    return true;
                }
                return false;
            }
            if (hit) {
                outcome = Outcome::Found;
                return true;
            }
        }
        int64_t known = -1;
        outcome = searchToEnd(unit, buffer, matches, keyNote, errmes, &index, &known);
        if (outcome != Outcome::Absent || known < 0) return true;
        position = known;
    }
}

// One pass from the current position to the end of the file, through the index when the
// search is for a header.
Outcome searchPass(int32_t unit, TextRef buffer, const Matcher& matches, TextView keyNote, Status& errmes)
{
    if (buffer.len() == kHeaderLength && unitio::tell(unit) >= 0) {
        Outcome outcome = Outcome::Absent;
        if (indexedPass(unit, buffer, matches, keyNote, indexOf(unit), errmes, outcome)) return outcome;
    }
    return searchToEnd(unit, buffer, matches, keyNote, errmes);
}

// Pass 1 from the current position, then pass 2 from the start of the file to its end.
// Absent leaves the file at its end.
Outcome searchTwoPasses(int32_t unit, TextRef buffer, const Matcher& matches, TextView keyNote, TextView name,
                        Status& errmes)
{
    Outcome outcome = searchPass(unit, buffer, matches, keyNote, errmes);
    if (outcome != Outcome::Absent) {
        if (outcome == Outcome::Failed) peretm(name, errmes);
        return outcome;
    }
    zkrew(unit, errmes);
    if (failed(name, errmes)) return Outcome::Failed;
    outcome = searchPass(unit, buffer, matches, keyNote, errmes);
    if (outcome == Outcome::Failed) peretm(name, errmes);
    return outcome;
}

// An absent key leaves the file rewound for the searches that treat absence as an answer.
bool rewindAfterAbsence(int32_t unit, TextView name, Status& errmes)
{
    zkrew(unit, errmes);
    if (failed(name, errmes)) return false;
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
        return fault::fail(name, "E-HEADER HAS WRONG LENGTH", errmes, fault::plain);
    }
    if (isBlank(header)) {
        return fault::fail(name, "E-INVALID HEADER: ALL BLANKS", errmes, fault::plain);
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
    if (failed(name, errmes)) return;
    if (found == 0) return;
    zkbsp(unit, 1, errmes);
    if (failed(name, errmes)) return;
}

void posfil(int32_t unit, TextView key, TextRef buffer, Status& errmes)
{
    constexpr TextView name("POSFIL");
    if (!harec::agrees(key.len(), buffer.len(), "E 1 110", name, errmes)) return;
    const Outcome outcome = searchTwoPasses(unit, buffer, exactly(key), key, name, errmes);
    if (outcome != Outcome::Absent) return;
    zkto2(" ?? while searching unit number %i,", "\\n  unable to find header '%s'.", key, " ", unit, 0, errmes);
    if (failed(name, errmes)) return;
    zktun(unit);
    nameUnitFile(unit);
    fault::fail(name, "E--TYPE: 5", errmes, fault::plain);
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
        if (failed(name, errmes)) return;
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
    if (failed(name, errmes)) return;
    nameUnitFile(unit);
    std::string status = "E-header \"";
    status += key.str();
    status += "\" not found";
    fault::fail(name, status, errmes, fault::plain);
}
