// Copies of stored text and of whole arrays between files (zkdt4b, zktrhd): the model's
// source text, the Command file and the translator's Stored-input file travel line by line
// between text files, direct-access files of fixed-length records, Header Array files and
// files in "4b" form; one array of any type is copied from one Header Array file to another
// under its own header. No shared records.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/directtext.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "harray/arrayrecords.h"
#include "harray/wtype.h"

namespace {

// Moves lines of text and whole arrays from one open unit to another. zkdt4b looks its action up
// in a table that gives the kind of both ends and which unit is the source, then takes one of
// three paths by source kind: lines gathered in memory first, a 4b sequence passed on record by
// record, or a string array read whole. zktrhd reads the array's descriptor, picks a copier by
// type, and the copier reads the array in full and compares its sizes with the descriptor before
// writing. Errors travel in the status argument, which is tested between steps.
constexpr int32_t kLongestLine = 256;
constexpr int32_t kLongestString = 1024;
constexpr TextView kZkdt4b("ZKDT4B");
constexpr TextView kZktrhd("ZKTRHD");

enum class End { Text, Direct, Ha, FourB };

struct Copy {
    TextView action;
    End from;
    End to;
    bool sourceIsFirst;  // the source is on the first unit
};

// The action spells source, "to", destination. In the mixed pairs the text or direct file is on
// the first unit whichever way the copy runs, so "ttoha" reads the first unit and "hatot" writes
// it. A new action needs a row here and a path in zkdt4b that handles its source kind.
constexpr std::array<Copy, 9> kCopies{{{"tto4b", End::Text, End::FourB, true},
                                       {"ttoha", End::Text, End::Ha, true},
                                       {"dto4b", End::Direct, End::FourB, true},
                                       {"dtoha", End::Direct, End::Ha, true},
                                       {"4bto4b", End::FourB, End::FourB, true},
                                       {"4btot", End::FourB, End::Text, false},
                                       {"4btod", End::FourB, End::Direct, false},
                                       {"hatot", End::Ha, End::Text, false},
                                       {"hatod", End::Ha, End::Direct, false}}};

// Used only when the destination is a Header Array file; the 4b form written here has no place for
// a long name. An unlisted header still gets a text, so the result is not empty.
TextView longNameOf(TextView header)
{
    if (sameText(header, "TBFL")) return "Lines of the FRIND Input file";
    if (sameText(header, "CMDF")) return "Lines of the Command file";
    if (sameText(header, "STFL")) return "Lines of the STI file used to run FRIND";
    return "[Written by ZKDT4B]";
}

// The lines of a text file (to its end) or of records 1..nlines of a direct-access file,
// each cut to 256 characters.
bool readSourceLines(const Copy& c, int32_t unit, int32_t mmline, int32_t& nlines, std::vector<std::string>& lines,
                     Status& errmes)
{
    // For a direct source nlines is an input and says how many records to fetch; for a text source
    // it is an output, counted from the lines read. The bounds are tested before mmline sizes the
    // buffer; nlines of 0 passes and gives no lines.
    if (c.from == End::Direct) {
        if (!harec::holds({{0, nlines, "E 1 210"}, {1, mmline, "E 1 220"}}, kZkdt4b, fault::internal, errmes)) return false;
        std::string record(static_cast<std::size_t>(mmline), ' ');
        for (int32_t k = 1; k <= nlines; ++k) {
            tbgtrc(unit, k, TextRef(record.data(), mmline), errmes);
            if (failed(kZkdt4b, errmes)) return false;
            // With mmline 300 the last 44 characters of the record are dropped; with mmline 80 the
            // whole record is kept, blanks included.
            lines.push_back(record.substr(0, kLongestLine));
        }
        return true;
    }
    zkrew(unit, errmes);
    if (failed(kZkdt4b, errmes)) return false;
    std::string line;
    // End of file is the normal way out of the loop; any other status than success is reported and
    // ends the copy before anything has been written.
    for (int iostat; (iostat = unitio::readLine(unit, line)) != unitio::kEndOfFile;) {
        if (iostat != unitio::kOk) {
            zkrerr(unit, iostat, errmes);
            return fault::refused(kZkdt4b, errmes, errmes, fault::plain);
        }
        line.resize(std::min<std::size_t>(line.size(), kLongestLine));
        lines.push_back(line);
    }
    nlines = static_cast<int32_t>(lines.size());
    // The source is left at its start again, as it was before the lines were read.
    zkrew(unit, errmes);
    return !failed(kZkdt4b, errmes);
}

// Text or direct lines into a "4b" or "ha" file, every line at the longest line's length.
void copyIn(const Copy& c, int32_t source, int32_t destination, int32_t mmline, TextView header, int32_t& nlines,
            Status& errmes)
{
    std::vector<std::string> lines;
    if (!readSourceLines(c, source, mmline, nlines, lines, errmes)) return;
    // Starting from 1 keeps the record length valid when there are no lines or only blank ones.
    // Lines with trimmed lengths 5, 0 and 12 give 12, and the table then holds each of them at 12
    // characters.
    int32_t maxl = 1;
    for (const std::string& l : lines) maxl = std::max(maxl, trimmedLength(l));
    TextArray table(maxl, std::max(nlines, 1));
    for (int32_t k = 1; k <= nlines; ++k) table(k) = TextView(lines[static_cast<std::size_t>(k - 1)]);
    if (c.to == End::Ha) {
        // The table has room for one line even when the source has none.
        putcv(destination, header, table, table.count(), 1, nlines, maxl, longNameOf(header), errmes);
        failed(kZkdt4b, errmes);
        return;
    }
    // The 4b layout is the header record, one record with the line count and the line length, then
    // one record per line. copyOutOf4b reads the same order and takes the tag back as four
    // characters, so the two must change together.
    RecordWriter counts;
    counts.chars(mrec::kTag).int32(nlines).int32(maxl);
    if (!mrec::writeHeaderRecord(destination, header, kZkdt4b, errmes) ||
        !harec::writeRecord(destination, counts, kZkdt4b, errmes)) {
        return;
    }
    for (int32_t k = 1; k <= nlines; ++k) {
        RecordWriter record;
        record.chars(mrec::kTag).chars(table(k));
        if (!harec::writeRecord(destination, record, kZkdt4b, errmes)) return;
    }
}

// One line to a text file (without trailing blanks) or as record k of a direct-access file.
bool putLine(End to, int32_t unit, int32_t k, TextView line, Status& errmes)
{
    // k matters only here, as the record number. A text file takes its lines in the order of the
    // calls, so callers must count k upwards from 1 without gaps to get the same result in both.
    if (to == End::Direct) {
        tbptrc(unit, k, line, errmes);
        return !failed(kZkdt4b, errmes);
    }
    const int iostat = unitio::writeLine(unit, line.trimmed().sv());
    if (iostat == unitio::kOk) return true;
    zkwerr(unit, iostat, errmes);
    return fault::refused(kZkdt4b, errmes, errmes, fault::plain);
}

// Streams a 4b sequence: the counts record tells how many line records follow and how long each
// is, and one buffer serves for them all. Nothing is written until the counts have been checked. A
// failure later in the loop leaves the lines already copied in the destination.
void copyOutOf4b(const Copy& c, int32_t source, int32_t destination, int32_t mmline, TextView header,
                 int32_t& found, int32_t& nlines, Status& errmes)
{
    // Only the copy between two 4b files rewinds its source here; the other actions leave the
    // positioning to the search for the header.
    if (c.to == End::FourB) {
        zkrew(source, errmes);
        if (failed(kZkdt4b, errmes)) return;
    }
    std::vector<unsigned char> record;
    // The tests run in order and stop at the first that applies. A header that is not there ends
    // the copy with found at 0, no error raised here and nlines untouched, unlike copyOutOfHa,
    // which refuses it.
    if (!mrec::seek(source, header, found, kZkdt4b, errmes) || found == 0 ||
        !mrec::readNext(source, record, kZkdt4b, errmes)) {
        return;
    }
    RecordReader counts(record);
    FText<4> lead;
    counts.chars(lead);
    nlines = counts.int32();
    const int32_t maxl = counts.int32();
    // One test covers the lead and both counts, so neither count may be used before it.
    if (counts.overrun()) return (void)mrec::shortRecord(source, kZkdt4b, errmes);
    // A direct file has records of fixed length, so its lines must fit in mmline: maxl 100 with
    // mmline 80 is refused for "4btod" but passes for "4btot", where only the limit of 256
    // applies.
    if (c.to == End::Direct && maxl > mmline) return fault::fail(kZkdt4b, "E-LLDAF,MAXL problem", errmes, fault::internal);
    if (maxl > kLongestLine) return fault::fail(kZkdt4b, "E-MMLINE is too small", errmes, fault::internal);
    // maxl must be at least 1 before it sizes the line buffer below; a negative value would turn
    // into a huge size. No lines at all is allowed.
    if (!harec::holds({{0, nlines, "E 3 310"}, {1, maxl, "E 3 320"}}, kZkdt4b, fault::internal, errmes)) return;
    // The header record goes out first, and the counts record is built and written only if that
    // succeeded.
    if (c.to == End::FourB && (!mrec::writeHeaderRecord(destination, header, kZkdt4b, errmes) ||
                               !harec::writeRecord(destination, [&] {
                                   RecordWriter w;
                                   w.chars(mrec::kTag).int32(nlines).int32(maxl);
                                   return w;
                               }(),
                                                   kZkdt4b, errmes))) {
        return;
    }
    std::string line(static_cast<std::size_t>(maxl), ' ');
    for (int32_t k = 1; k <= nlines; ++k) {
        if (!mrec::readNext(source, record, kZkdt4b, errmes)) return;
        RecordReader reader(record);
        reader.chars(lead);
        // Exactly maxl characters are read each time, so the buffer keeps nothing of the line
        // before.
        reader.chars(TextRef(line.data(), maxl));
        if (reader.overrun()) return (void)mrec::shortRecord(source, kZkdt4b, errmes);
        if (c.to != End::FourB) {
            if (!putLine(c.to, destination, k, line, errmes)) return;
            continue;
        }
        RecordWriter copy;
        copy.chars(mrec::kTag).chars(line);
        if (!harec::writeRecord(destination, copy, kZkdt4b, errmes)) return;
    }
}

// Reads the whole string array into a table and then puts its strings out one by one. The
// descriptor found first gives the type, number and length, which decide whether the array is
// accepted and how large the table must be.
void copyOutOfHa(const Copy& c, int32_t source, int32_t destination, int32_t mmline, TextView header,
                 int32_t& found, int32_t& nlines, Status& errmes)
{
    FText<2> dataType;
    FText<70> longName;
    int32_t nstr = 0;
    int32_t length = 0;
    fndarr(source, header, dataType, nstr, length, longName, found, errmes);
    if (failed(kZkdt4b, errmes)) return;
    if (found == 0) {
        return harec::refuseAbsentHeader(source, header, kZkdt4b, errmes);
    }
    if (!sameText(dataType, "1C")) return fault::fail(kZkdt4b, "E-HEADER NOT FOUND", errmes, fault::plain);
    if (c.to == End::Direct && length > mmline) {
        return fault::fail(kZkdt4b, "E-ChLRead is too large", errmes, fault::internal);
    }
    // The size from the file is tested before the table is allocated. The product is formed in 64
    // bits, so large counts cannot wrap round and pass as small ones.
    if (!mrec::plausible(source, int64_t{nstr} * length, 1, kZkdt4b, errmes)) return;
    TextArray table(std::max(length, 1), std::max(nstr, 1));
    int32_t nread = 0;
    getcvn(source, header, table, std::max(nstr, 1), 1, nread, length, longName, errmes);
    if (failed(kZkdt4b, errmes)) return;
    // The number of strings read must match the descriptor, because the loop below runs to nstr
    // and would otherwise put out rows that were not filled.
    if (nread != nstr) return fault::fail(kZkdt4b, "E-NSRead problem", errmes, fault::internal);
    nlines = nstr;
    for (int32_t k = 1; k <= nstr; ++k) {
        // Strings longer than 256 characters are cut here, the same limit as for lines coming in.
        if (!putLine(c.to, destination, k, table(k).view().sub(1, kLongestLine), errmes)) return;
    }
}

// What an array copied by zktrhd needs: its descriptor.
struct Described {
    FText<2> type;
    FText<70> longName;
    int32_t ndim = 0;
    // Ones are neutral for the element product, which copyArray7 takes over all seven entries.
    Dims7 dims{1, 1, 1, 1, 1, 1, 1};
};

bool describe(int32_t unit, TextView header, Described& d, Status& errmes)
{
    FText<4> storage;
    if (!harec::findDescriptor(unit, header, d.type, storage, 7, d.ndim, vecView(d.dims.data(), 7), d.longName,
                               kZktrhd, errmes)) {
        return false;
    }
    // The search has moved the unit past the start of the array; it goes back two records so that
    // the copier's own read can begin at the header again.
    zkbsp(unit, 2, errmes);
    return !failed(kZktrhd, errmes);
}

// Copies a two-dimensional array of integers or reals. The element type selects the matching
// reader and writer at compile time; the checks around them are the same for both.
template <class T>
void copyMatrix(int32_t from, int32_t to, TextView header, const Described& d, Status& errmes)
{
    // Widened before multiplying: 50000 by 50000 is 2,500,000,000, which does not fit in 32 bits.
    // The extra element in the scratch space keeps it from being empty when a dimension is 0; a 3
    // by 4 array gets room for 13.
    const int64_t count = int64_t{d.dims[0]} * d.dims[1];
    Vec<T> values;
    if (!mrec::plausible(from, count, 4, kZktrhd, errmes) || !mrec::scratch(values, count + 1, kZktrhd, errmes)) return;
    FText<70> longName;
    int32_t rows = 0;
    int32_t columns = 0;
    const int32_t room = static_cast<int32_t>(count + 1);
    if constexpr (std::is_same_v<T, int32_t>) {
        getivn(from, header, values, room, 1, rows, columns, longName, errmes);
        // The sizes just read must agree with the descriptor before the writer is called, so a
        // mismatch puts nothing into the destination.
        if (!failed(kZktrhd, errmes) && harec::agrees(rows, d.dims[0], "E 3 410", kZktrhd, errmes) &&
            harec::agrees(columns, d.dims[1], "E 3 420", kZktrhd, errmes)) {
            putiv(to, header, values, room, 1, rows, columns, d.longName, errmes);
        }
    } else {
        getrvn(from, header, values, room, 1, rows, columns, longName, errmes);
        if (!failed(kZktrhd, errmes) && harec::agrees(rows, d.dims[0], "E 3 410", kZktrhd, errmes) &&
            harec::agrees(columns, d.dims[1], "E 3 420", kZktrhd, errmes)) {
            putrv(to, header, values, room, 1, rows, columns, d.longName, errmes);
        }
    }
    failed(kZktrhd, errmes);
}

// For this type the first dimension is the number of strings and the second their length. One
// spare row keeps the table from being empty when there are no strings, and nstr + 1 is therefore
// passed as its capacity to both calls.
void copyStrings(int32_t from, int32_t to, TextView header, const Described& d, Status& errmes)
{
    const int32_t nstr = d.dims[0];
    const int32_t length = d.dims[1];
    if (length > kLongestString) {
        zkto1("\\n \\%\\% This routine cannot handle strings of length %i.", " ", length, errmes);
        if (failed(kZktrhd, errmes)) return;
        return fault::fail(kZktrhd, "E-Cannot handle strings of length " + std::to_string(length), errmes, fault::internal);
    }
    if (!mrec::plausible(from, int64_t{nstr} * length, 1, kZktrhd, errmes)) return;
    TextArray strings(std::max(length, 1), nstr + 1);
    FText<70> longName;
    int32_t nread = 0;
    int32_t lread = 0;
    getcvn(from, header, strings, nstr + 1, 1, nread, lread, longName, errmes);
    if (!failed(kZktrhd, errmes) && harec::agrees(nread, nstr, "E 3 430", kZktrhd, errmes)) {
        putcv(to, header, strings, nstr + 1, 1, nstr, length, d.longName, errmes);
        failed(kZktrhd, errmes);
    }
}

// Copies a real array of up to seven dimensions; only type "RE" carries set and element labels
// along. The labels are read into l and elementStore and handed unchanged to the writer, so both
// must live until put7re returns.
void copyArray7(int32_t from, int32_t to, TextView header, const Described& d, Status& errmes)
{
    const bool labelled = sameText(d.type, "RE");
    int64_t count = 1;
    int64_t labels = 1;
    // Element names are stored one dimension after another, so their room is a sum while the
    // values need a product. Sizes 3, 4 and five ones give count 12 and labels 1 + 3 + 4 + 5 = 13.
    // A size of 0 makes count 0 but still adds one label.
    for (int32_t e : d.dims) {
        count *= std::max(e, 0);
        labels += std::max(e, 1);
    }
    Vec<float> values;
    if (!mrec::plausible(from, count, 4, kZktrhd, errmes) || !mrec::scratch(values, count + 1, kZktrhd, errmes)) return;
    Labels7 l;
    TextArray elementStore(12, static_cast<int32_t>(labels));
    FText<70> longName;
    Dims7 extents{};
    grvade(from, header, values, static_cast<int32_t>(count + 1), "MMRW", 1, extents, 7, longName, labelled, l,
           static_cast<int32_t>(labels), "MMEL", elementStore, false, errmes);
    if (failed(kZktrhd, errmes)) return;
    for (std::size_t k = 0; k < extents.size(); ++k) {
        if (!harec::agrees(extents[k], d.dims[k], "E 3 440", kZktrhd, errmes)) return;
    }
    int32_t limit = 0;
    if (!mrec::recordLimit("mmrlr", limit, kZktrhd, errmes)) return;
    Dims7 declared;
    // The view needs a size of at least 1 in every dimension, while extents keeps the true sizes,
    // zeros included, for the writer.
    for (std::size_t k = 0; k < extents.size(); ++k) declared[k] = std::max(extents[k], 1);
    const Dims7 start{1, 1, 1, 1, 1, 1, 1};
    std::array<int64_t, 7> shape;
    for (std::size_t k = 0; k < shape.size(); ++k) shape[k] = declared[k];
    const ArrayView<float, 7> array(values.data(), shape);
    put7re(to, header, array, declared, start, extents, labelled, l.trailingOnes, l.acdim, l.name, l.namesFlag, l.ddset,
           l.setNames, l.statusLetters, l.positions, l.elementStart, static_cast<int32_t>(labels), elementStore,
           d.longName, limit, false, errmes);
    failed(kZktrhd, errmes);
}

}  // namespace

// Checks the request before either unit is touched, then settles which unit is the source. nlines
// is an input for the actions that read a direct file and an output for the others.
void zkdt4b(TextView action, int32_t firstUnit, int32_t secondUnit, int32_t mmline, TextView header, int32_t& found,
            int32_t& nlines, Status& errmes)
{
    found = 0;
    const Copy* copy = nullptr;
    for (const Copy& c : kCopies) {
        if (sameText(action, c.action)) copy = &c;
    }
    if (copy == nullptr) return fault::fail(kZkdt4b, "E-Unexpected ACTION: " + action.str(), errmes, fault::internal);
    // The limit applies only between direct files and the 4b form. A direct file with longer
    // records may still go to a Header Array file, with its lines cut to 256.
    const bool directFourB = (copy->from == End::Direct && copy->to == End::FourB) ||
                             (copy->from == End::FourB && copy->to == End::Direct);
    if (directFourB && mmline > kLongestLine) return fault::fail(kZkdt4b, "E-MMLINE is too small", errmes, fault::internal);
    if (header.len() != 4) return fault::fail(kZkdt4b, "E-HEADER problem", errmes, fault::internal);
    // For "4btot" with units 11 and 12 the source is 12 and the destination 11; for "tto4b" it is
    // the other way round.
    const int32_t source = copy->sourceIsFirst ? firstUnit : secondUnit;
    const int32_t destination = copy->sourceIsFirst ? secondUnit : firstUnit;
    if (copy->from == End::Text || copy->from == End::Direct) {
        copyIn(*copy, source, destination, mmline, header, nlines, errmes);
        // Nothing is searched for on this path, so found simply tells that the copy succeeded. The
        // other two paths set it from their search for the header.
        if (!errmes.failed()) found = 1;
    } else if (copy->from == End::FourB) {
        copyOutOf4b(*copy, source, destination, mmline, header, found, nlines, errmes);
    } else {
        copyOutOfHa(*copy, source, destination, mmline, header, found, nlines, errmes);
    }
}

// The destination is first touched inside the chosen copier, so an array that cannot be described
// or has an unsupported type leaves it unchanged.
void zktrhd(TextView header, int32_t fromUnit, int32_t toUnit, Status& errmes)
{
    Described d;
    if (!describe(fromUnit, header, d, errmes)) return;
    if (sameText(d.type, "2I")) return copyMatrix<int32_t>(fromUnit, toUnit, header, d, errmes);
    if (sameText(d.type, "2R")) return copyMatrix<float>(fromUnit, toUnit, header, d, errmes);
    if (sameText(d.type, "1C")) return copyStrings(fromUnit, toUnit, header, d, errmes);
    if (sameText(d.type, "RL") || sameText(d.type, "RE")) return copyArray7(fromUnit, toUnit, header, d, errmes);
    fault::refused(kZktrhd, "E-unexpectedDTYPE", errmes, fault::internal);
}
