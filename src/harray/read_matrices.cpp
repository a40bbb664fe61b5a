// Header readers for strings, integer matrices and real matrices (getcvc, getcvn,
// getisc, getimc, getivn, getrsc, getrmc, getrvn): each finds the array by its header,
// reads and checks its descriptor, compares what the file holds with what the caller
// asked for and the room the caller offers, reads the data records, and echoes the array
// when the header echo asks for it. Reads the header-echo setting (run flag 13).
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

// Reads one array at a time from an unformatted file into memory the caller supplies. The public
// functions are thin fronts: the matrix ones go to one of two templates, chosen by whether the
// target is a matrix block or a vector, while the string readers do the same work in getcvc.
// Control runs through findArray, then size and room checks, then one call that transfers the
// data, then a comparison of the counts read with the descriptor. Errors travel in errmes, and a
// reader returns at the first one, so the data target is not handed to a transfer routine until
// the checks have passed.
constexpr int32_t kMostDimensions = 7;

using harec::Line;

// Closes the bracket that the first half of an echo text opens, as in the one getcvc passes to
// echoArray.
constexpr TextView kReadEcho2(" read. Header '%s')");
constexpr TextView kMatrixUnreadable("\\n  ** Unable to read matrix with header '%s'.");
constexpr TextView kStringsUnreadable("\\n  ** Unable to read character data with header '%s'.");
// The closing %s is filled with kParameterHint2, so one message entry prints both lines of the
// hint.
constexpr TextView kParameterHint1("   (You may be able to do this by increasing one or more\\n%s");
constexpr TextView kParameterHint2("    parameter values, as declared in the main program.)");

// What the file holds where a reader expected another type.
TextView typeMismatchLine(TextView wanted, TextView found)
{
    // Three codes count as real here, so a caller wanting strings or integers gets the same "found
    // real data" line for each of them.
    const bool real = sameText(found, "2R") || sameText(found, "RL") || sameText(found, "RE");
    if (sameText(wanted, "1C")) {
        if (real) return "\\n Expected character data, found real data";
        if (sameText(found, "2I")) return "\\n Expected character data, found integer data";
    } else if (sameText(wanted, "2I")) {
        if (real) return "\\n Expected integer data, found real data";
        if (sameText(found, "1C")) return "\\n Expected integer data, found character data";
    } else {
        if (sameText(found, "2I")) return "\\n Expected real data, found integer data";
        if (sameText(found, "1C")) return "\\n Expected real data, found character data";
    }
    // Reached for a code that none of the tests know, and also when both sides are real but stored
    // differently: wanted "2R" and found "RL" falls through to this line.
    return "\\n Unexpected data type and storage method";
}

// Finds the array under `header`, reads its descriptor into `dims` and the long name,
// and checks that it has the type `wanted`. False after an error.
bool findArray(int32_t unit, TextView header, TextView wanted, VecView<int32_t> dims, TextRef longName,
               TextView name, Status& errmes)
{
    FText<2> dataType;
    FText<4> storage;
    int32_t ndim = 0;
    // No message is added here on failure; the caller only sees false and returns, leaving errmes
    // as findDescriptor set it.
    if (!harec::findDescriptor(unit, header, dataType, storage, kMostDimensions, ndim, dims, longName, name, errmes))
        return false;
    // The callers start the data transfer straight after a true result, with no positioning of
    // their own, so nothing that moves the unit may come between this call and the transfer.
    if (sameText(dataType, wanted)) return true;
    harec::refuse({{.t1 = typeMismatchLine(wanted, dataType)}, {.t1 = "  at header '%s'.", .s1 = header}},
                  "E-Unexpected data type and storage method", name, errmes);
    return false;
}

// What differs between the integer and the real matrix readers.
// The reading messages that differ between integer and real matrices.
template <class T>
struct MatrixReading {
    // Selects the integer wording; any other element type gets the real wording, so a third type
    // would need its own texts.
    static constexpr bool integer = std::is_same_v<T, int32_t>;
    static constexpr TextView onFile{integer ? TextView("  The integer matrix on the file has")
                                             : TextView("  The real matrix on the file has")};
    // Fills the %s of the "Insufficient memory" line, which is why it ends with "because" and the
    // numbered reasons follow.
    static constexpr TextView because{integer ? TextView("  integer matrix, because")
                                              : TextView("  real matrix, because")};
    // "an real" is the system's own wording.
    static constexpr TextView intoMatrix{integer
                                             ? TextView("   (ii) you are attempting to read into an integer matrix in")
                                             : TextView("   (ii) you are attempting to read into an real matrix in")};
    static constexpr TextView intoVector{integer
                                             ? TextView("   (ii) you are attempting to read into an integer vector in")
                                             : TextView("   (ii) you are attempting to read into a real vector in")};
};

// The rows and columns read must be those of the descriptor; then the echo line.
template <class T>
void finishMatrix(TextView header, int32_t fileRows, int32_t fileColumns, int32_t rows, int32_t columns,
                  TextView name, Status& errmes)
{
    // The descriptor's counts and those the transfer reports must agree before anything is echoed,
    // so an echo line stands only for an array whose size was confirmed.
    if (!harec::agrees(rows, fileRows, "E 3 510", name, errmes)) return;
    if (!harec::agrees(columns, fileColumns, "E 3 520", name, errmes)) return;
    harec::echoArray(header, harec::MatrixType<T>::echo, kReadEcho2, rows, columns, errmes);
    if (errmes.failed()) peret(name);
}

// Read: unit, header, dimrow, dimcol, startRow, startCol, nrows, ncols, name.
// Written: matrix (the block), longName, errmes.
template <class T>
void readMatrix(int32_t unit, TextView header, ArrayView<T, 2> matrix, int32_t dimrow, int32_t dimcol,
                int32_t startRow, int32_t startCol, int32_t nrows, int32_t ncols, TextRef longName, TextView name,
                Status& errmes)
{
    using Kind = MatrixReading<T>;
    // Tested before the unit is touched, so a bad size leaves the file position alone. Zero is
    // accepted for both counts.
    if (!harec::holds({{0, nrows, "E 1 110"}, {0, ncols, "E 1 120"}}, name, fault::plain, errmes)) return;
    Vec<int32_t> dims;
    dims.allocate({kMostDimensions});
    if (!findArray(unit, header, harec::MatrixType<T>::type, dims, longName, name, errmes)) return;
    const int32_t fileRows = dims(1);
    const int32_t fileColumns = dims(2);
    // The match must be exact: a smaller request does not read part of the matrix. Since nrows and
    // ncols were checked to be at least 0, equality also rules out negative counts from the file,
    // and the sums below rely on that.
    if (fileRows != nrows || fileColumns != ncols) {
        return harec::refuse({{.t1 = kMatrixUnreadable, .s1 = header},
                              {.t1 = Kind::onFile, .t2 = "\\n    %i rows and %i columns.", .i1 = fileRows,
                               .i2 = fileColumns},
                              {.t1 = "  This does not match the specified size of",
                               .t2 = "\\n    %i rows and %i columns.", .i1 = nrows, .i2 = ncols}},
                             "E-SIZES DO NOT MATCH", name, errmes);
    }
    // The last row to be filled, worked out in 64 bits so that a large start cannot overflow. With
    // startRow 3 and 5 rows on the file it is 7, so a dimrow of 6 is refused and the message asks
    // for at least 7 rows. With no rows it is startRow - 1.
    const int64_t lastRow = int64_t{startRow} + fileRows - 1;
    const int64_t lastColumn = int64_t{startCol} + fileColumns - 1;
    if (lastRow > dimrow || lastColumn > dimcol) {
        return harec::refuse(
            {{.t1 = kMatrixUnreadable, .s1 = header},
             {.t1 = "\\n Insufficient memory has been allocated to read this\\n%s", .s1 = Kind::because},
             {.t1 = "    (i) the matrix on the file has %i rows", .t2 = "\\n        and %i columns, but",
              .i1 = fileRows, .i2 = fileColumns},
             {.t1 = Kind::intoMatrix, .t2 = "\\n        memory with %i rows and %i %s", .s1 = "columns altogether,",
              .i1 = dimrow, .i2 = dimcol},
             {.t1 = "        starting in row %i and column %i.", .i1 = startRow, .i2 = startCol},
             {.t1 = " This can only be remedied by increasing the size of the"},
             {.t1 = "  matrix in (ii) to at least %i rows and %i columns.", .i1 = harec::clamped(lastRow),
              .i2 = harec::clamped(lastColumn)},
             {.t1 = kParameterHint1, .s1 = kParameterHint2}},
            "E-INSUFFICIENT MEMORY TO READ DATA", name, errmes);
    }
    FText<4> buffer;
    int32_t rows = 0;
    int32_t columns = 0;
    // The choice is made at compile time because the matrix view has elements of type T, and each
    // routine is only given the view of its own type.
    if constexpr (std::is_same_v<T, int32_t>) {
        xr2i2b(unit, dimrow, dimcol, matrix, startRow, startCol, rows, columns, harec::kLead, buffer, errmes);
    } else {
        xr2r2b(unit, dimrow, dimcol, matrix, startRow, startCol, rows, columns, harec::kLead, buffer, errmes);
    }
    // Must come before finishMatrix: after a failed transfer the counts mean nothing, and
    // comparing them would report a size error in place of damaged data.
    if (errmes.failed()) return harec::refuseDamagedData(unit, header, name, errmes);
    finishMatrix<T>(header, fileRows, fileColumns, rows, columns, name, errmes);
}

// Unlike readMatrix, this accepts whatever size the file holds and tells the caller through rows
// and columns. Those two are set by the transfer routine, not from the descriptor, so after an
// earlier refusal they hold nothing the caller may use. The capacity counts single elements, not
// rows.
template <class T>
void readMatrixIntoVector(int32_t unit, TextView header, VecView<T> vector, int32_t capacity, int32_t start,
                          int32_t& rows, int32_t& columns, TextRef longName, TextView name, Status& errmes)
{
    using Kind = MatrixReading<T>;
    Vec<int32_t> dims;
    dims.allocate({kMostDimensions});
    if (!findArray(unit, header, harec::MatrixType<T>::type, dims, longName, name, errmes)) return;
    const int32_t fileRows = dims(1);
    const int32_t fileColumns = dims(2);
    // The sign test has to precede the product below: counts of -2 and -3 would multiply to a
    // plausible 6. readMatrix needs no such test because it compares with sizes already checked.
    if (!harec::holds({{0, fileRows, "E 3 340"}, {0, fileColumns, "E 3 350"}}, name, fault::plain, errmes)) return;
    // The last position to be filled. A 4 by 5 matrix starting at position 11 ends at 11 + 20 - 1
    // = 30, so a capacity of 29 is refused. The cast on fileRows matters by itself, as the product
    // is formed first: 50000 by 50000 is 2,500,000,000, beyond a 32-bit integer.
    const int64_t last = int64_t{start} + int64_t{fileRows} * fileColumns - 1;
    if (last > capacity) {
        return harec::refuse(
            {{.t1 = kMatrixUnreadable, .s1 = header},
             {.t1 = "\\n Insufficient memory has been allocated to read this\\n%s", .s1 = Kind::because},
             {.t1 = "    (i) the matrix on the file has %i rows", .t2 = "\\n        and %i columns, but",
              .i1 = fileRows, .i2 = fileColumns},
             {.t1 = Kind::intoVector, .t2 = "\\n        memory of total size %i,", .i1 = capacity},
             {.t1 = "        starting in position %i.", .i1 = start},
             {.t1 = " This can only be remedied by increasing the size of the"},
             {.t1 = "  vector in (ii) to at least %i.", .i1 = harec::clamped(last)},
             {.t1 = kParameterHint1, .s1 = kParameterHint2}},
            "E-INSUFFICIENT MEMORY TO READ DATA", name, errmes);
    }
    FText<4> buffer;
    if constexpr (std::is_same_v<T, int32_t>) {
        xr2i1b(unit, capacity, vector, start, rows, columns, harec::kLead, buffer, errmes);
    } else {
        xr2r1b(unit, capacity, vector, start, rows, columns, harec::kLead, buffer, errmes);
    }
    // From here rows and columns are compared with the descriptor only if the transfer succeeded.
    if (errmes.failed()) return harec::refuseDamagedData(unit, header, name, errmes);
    finishMatrix<T>(header, fileRows, fileColumns, rows, columns, name, errmes);
}

}  // namespace

// Number and length of the strings must both be known beforehand and equal those on the file;
// getcvn is the entry for callers who do not know them. The strings go into consecutive elements
// from position start.
void getcvc(int32_t unit, TextView header, TextArray& strings, int32_t capacity, int32_t start, int32_t nstr,
            int32_t lenstr, TextRef longName, Status& errmes)
{
    constexpr TextView name("GETCVC");
    if (!harec::holds({{0, nstr, "E 1 110"}, {1, lenstr, "E 1 120"}}, name, fault::plain, errmes)) return;
    const int32_t elementLength = strings.len();
    // Settled before the file is searched, since it depends on the caller's values alone. Strings
    // of length 8 do not fit elements of length 4, but with nstr 0 nothing is stored and the
    // length does not matter.
    if (nstr > 0 && lenstr > elementLength) {
        return harec::refuse(
            {{.t1 = kStringsUnreadable, .s1 = header},
             {.t1 = "  The length of the strings to be read is specified as %i%s", .s1 = " but", .i1 = lenstr},
             {.t1 = "   you are attempting to read them into memory as"},
             {.t1 = "    substrings of an array of strings of length %i.", .i1 = elementLength}},
            "E-LENGTH ERROR IN SUBROUTINE GETCVC", name, errmes);
    }
    Vec<int32_t> dims;
    dims.allocate({kMostDimensions});
    if (!findArray(unit, header, "1C", dims, longName, name, errmes)) return;
    const int32_t fileStrings = dims(1);
    const int32_t fileLength = dims(2);
    // An array may hold no strings, but a string length below 1 is refused, in line with the
    // limits put on nstr and lenstr above.
    if (!harec::holds({{0, fileStrings, "E 3 340"}, {1, fileLength, "E 3 350"}}, name, fault::plain, errmes)) return;
    if (nstr != fileStrings) {
        return harec::refuse({{.t1 = kStringsUnreadable, .s1 = header},
                              {.t1 = "\\n  ** Unexpected number of strings."},
                              {.t1 = "  Array on file contains %i strings but",
                               .t2 = "\\n   number of strings specified is %i.", .i1 = fileStrings, .i2 = nstr}},
                             "E-UNEXPECTED NUMBER OF STRINGS", name, errmes);
    }
    // Shorter strings are refused as well as longer ones. Equality here also carries the earlier
    // element-length test over to fileLength, which is what the transfer uses.
    if (lenstr != fileLength) {
        return harec::refuse({{.t1 = kStringsUnreadable, .s1 = header},
                              {.t1 = "  The strings on the file have length %i but",
                               .t2 = "\\n   the length of the strings was specified as %i.", .i1 = fileLength,
                               .i2 = lenstr}},
                             "E-UNEXPECTED LENGTH OF STRINGS", name, errmes);
    }
    // Ten strings from position 5 end at position 14, so a capacity of 13 is refused. The sum is
    // 64-bit, and clamped brings it back to the integer field of the message.
    const int64_t last = int64_t{start} + nstr - 1;
    if (last > capacity) {
        return harec::refuse(
            {{.t1 = kStringsUnreadable, .s1 = header},
             {.t1 = "\\n Insufficient memory has been allocated to read these\\n%s",
              .s1 = "  character strings, because"},
             {.t1 = "    (i) there are %i strings on the file but\\n%s",
              .s1 = "   (ii) you are attempting to read them into a character", .i1 = fileStrings},
             {.t1 = "        vector of total size %i,", .t2 = "\\n        starting in position %i.", .i1 = capacity,
              .i2 = start},
             {.t1 = "\\n This can only be remedied by increasing the size of the"},
             {.t1 = "  vector in (ii) to at least %i.", .i1 = harec::clamped(last)},
             {.t1 = kParameterHint1, .s1 = kParameterHint2}},
            "E-INSUFFICIENT MEMORY TO READ DATA", name, errmes);
    }
    FText<4> buffer;
    int32_t nread = 0;
    xmrcbd(unit, capacity, " DIMARR in call to subroutine GETCVC", strings, start, fileLength, nread, harec::kLead,
           buffer, errmes);
    if (errmes.failed()) return harec::refuseDamagedData(unit, header, name, errmes);
    // The transfer reports only how many strings it read, so the count is the one thing compared
    // afterwards.
    if (!harec::agrees(nread, fileStrings, "E 3 510", name, errmes)) return;
    harec::echoArray(header, "  (%i character strings, each of length %i", kReadEcho2, nread, lenstr, errmes);
    if (errmes.failed()) peret(name);
}

// Learns the size from the file first, then hands it to getcvc as if the caller had known it. The
// header is therefore looked up twice, and getcvc's size comparisons check that both lookups gave
// the same array dimensions.
void getcvn(int32_t unit, TextView header, TextArray& strings, int32_t capacity, int32_t start, int32_t& nstr,
            int32_t& lenstr, TextRef longName, Status& errmes)
{
    constexpr TextView name("GETCVN");
    // Received but not tested here: findArray, called from getcvc, refuses an array that is not
    // character data, so that error is raised under the name GETCVC.
    FText<2> dataType;
    int32_t found = 0;
    fndarr(unit, header, dataType, nstr, lenstr, longName, found, errmes);
    if (failed(name, errmes)) return;
    // An absent header is not an error to fndarr, which reports it through found, so it has to be
    // turned into one here.
    if (found == 0) {
        return harec::refuseAbsentHeader(unit, header, name, errmes);
    }
    getcvc(unit, header, strings, capacity, start, nstr, lenstr, longName, errmes);
    if (errmes.failed()) peret(name);
}

// Places the matrix with its first element at startRow, startCol of a larger block; dimrow and
// dimcol are the size of the whole block, not of the part to be filled.
void getisc(int32_t unit, TextView header, ArrayView<int32_t, 2> matrix, int32_t dimrow, int32_t dimcol,
            int32_t startRow, int32_t startCol, int32_t nrows, int32_t ncols, TextRef longName, Status& errmes)
{
    readMatrix<int32_t>(unit, header, matrix, dimrow, dimcol, startRow, startCol, nrows, ncols, longName, "GETISC",
                        errmes);
}

void getrsc(int32_t unit, TextView header, ArrayView<float, 2> matrix, int32_t dimrow, int32_t dimcol,
            int32_t startRow, int32_t startCol, int32_t nrows, int32_t ncols, TextRef longName, Status& errmes)
{
    readMatrix<float>(unit, header, matrix, dimrow, dimcol, startRow, startCol, nrows, ncols, longName, "GETRSC",
                      errmes);
}

// The case of getisc that starts at row 1, column 1, so dimrow and dimcol need only be as large as
// nrows and ncols. A failure is raised as GETISC first, and GETIMC is added by peret.
void getimc(int32_t unit, TextView header, ArrayView<int32_t, 2> matrix, int32_t dimrow, int32_t dimcol, int32_t nrows,
            int32_t ncols, TextRef longName, Status& errmes)
{
    getisc(unit, header, matrix, dimrow, dimcol, 1, 1, nrows, ncols, longName, errmes);
    if (errmes.failed()) peret("GETIMC");
}

// The real counterpart of getimc, going through getrsc with the same fixed start.
void getrmc(int32_t unit, TextView header, ArrayView<float, 2> matrix, int32_t dimrow, int32_t dimcol, int32_t nrows,
            int32_t ncols, TextRef longName, Status& errmes)
{
    getrsc(unit, header, matrix, dimrow, dimcol, 1, 1, nrows, ncols, longName, errmes);
    if (errmes.failed()) peret("GETRMC");
}

// The caller gives only the room and the start; rows and columns come back from the file and are
// needed to interpret the vector as a matrix.
void getivn(int32_t unit, TextView header, VecView<int32_t> vector, int32_t capacity, int32_t start, int32_t& rows,
            int32_t& columns, TextRef longName, Status& errmes)
{
    readMatrixIntoVector<int32_t>(unit, header, vector, capacity, start, rows, columns, longName, "GETIVN", errmes);
}

void getrvn(int32_t unit, TextView header, VecView<float> vector, int32_t capacity, int32_t start, int32_t& rows,
            int32_t& columns, TextRef longName, Status& errmes)
{
    readMatrixIntoVector<float>(unit, header, vector, capacity, start, rows, columns, longName, "GETRVN", errmes);
}
