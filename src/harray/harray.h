// Header Array files: arrays stored under 4-character headers on unformatted sequential
// files. An array in "ha" form is its header record, its descriptor record (four blanks,
// the data type "1C", "2I", "2R", "RE" or "RL", the storage "FULL", a 70-character long
// name, the number of dimensions and the dimensions) and its data records, each of which
// carries the count of the array's records still to come. Arrays of "4b" files, and the
// working arrays saved on work files, are runs of one-dimensional blocked records.
// Every operation takes the status text last and follows the error-trace protocol.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

// The length of a header; a shorter one is written blank-padded.
inline constexpr int32_t kHeaderLength = 4;

// --- Writing strings and matrices in "ha" form ------------------------------------------

// Checks a header (4 characters, not all blank) and copies the long name into the
// 70-character field; a longer long name is cut with the warning "W-Long name truncated".
void ckhln(TextView header, TextView longName, TextRef field, Status& errmes);
// Strings FIRST..FIRST+COUNT-1 of a list of SIZE strings, each cut to L characters, as "1C".
void putcv(int32_t unit, TextView header, TextListView strings, int32_t size, int32_t first, int32_t count,
           int32_t length, TextView longName, Status& errmes);
// Elements START..START+M*N-1 of a vector of SIZE as an M x N integer ("2I") or real ("2R") matrix.
void putiv(int32_t unit, TextView header, VecView<int32_t> values, int32_t size, int32_t start, int32_t m,
           int32_t n, TextView longName, Status& errmes);
void putrv(int32_t unit, TextView header, VecView<float> values, int32_t size, int32_t start, int32_t m, int32_t n,
           TextView longName, Status& errmes);
// The M x N block from (firstRow, firstCol) of an M0 x N0 matrix as "2I" or "2R".
// Read: unit, header, matrix, m0, n0, firstRow, firstCol, m, n, longName.
// Written: errmes.
void putis(int32_t unit, TextView header, ArrayView<int32_t, 2> matrix, int32_t m0, int32_t n0, int32_t firstRow,
           int32_t firstCol, int32_t m, int32_t n, TextView longName, Status& errmes);
// Read: unit, header, matrix, m0, n0, firstRow, firstCol, m, n, longName.
// Written: errmes.
void putrs(int32_t unit, TextView header, ArrayView<float, 2> matrix, int32_t m0, int32_t n0, int32_t firstRow,
           int32_t firstCol, int32_t m, int32_t n, TextView longName, Status& errmes);
// The leading M x N block of an M0 x N0 matrix.
void putim(int32_t unit, TextView header, ArrayView<int32_t, 2> matrix, int32_t m0, int32_t n0, int32_t m, int32_t n,
           TextView longName, Status& errmes);
void putrm(int32_t unit, TextView header, ArrayView<float, 2> matrix, int32_t m0, int32_t n0, int32_t m, int32_t n,
           TextView longName, Status& errmes);
// A text cut into at most 10 pieces of P characters, written as "1C".
void putcsha(TextView text, int32_t unit, TextView header, TextView longName, int32_t pieceLength, Status& errmes);

// Data records only (the lead text goes before each record).
void xmpwcb(int32_t unit, int32_t size, TextListView strings, int32_t first, int32_t count, int32_t length,
            int32_t limit, TextView lead, Status& errmes);
void xw1i2b(int32_t unit, int32_t size, VecView<int32_t> values, int32_t start, int32_t m, int32_t n, int32_t limit,
            TextView lead, Status& errmes);
void xw1r2b(int32_t unit, int32_t size, VecView<float> values, int32_t start, int32_t m, int32_t n, int32_t limit,
            TextView lead, Status& errmes);
// Read: unit, m0, n0, matrix, firstRow, firstCol, m, n, limit, lead.
// Written: errmes.
void xw2i2b(int32_t unit, int32_t m0, int32_t n0, ArrayView<int32_t, 2> matrix, int32_t firstRow, int32_t firstCol,
            int32_t m, int32_t n, int32_t limit, TextView lead, Status& errmes);
// Read: unit, m0, n0, matrix, firstRow, firstCol, m, n, limit, lead.
// Written: errmes.
void xw2r2b(int32_t unit, int32_t m0, int32_t n0, ArrayView<float, 2> matrix, int32_t firstRow, int32_t firstCol,
            int32_t m, int32_t n, int32_t limit, TextView lead, Status& errmes);

// --- One-dimensional blocked records --------------------------------------------------------

// Elements FIRST..FIRST+COUNT-1 of a vector of SIZE as blocked records, each led by `tag`.
void wr1r1b(int32_t unit, int32_t size, VecView<float> values, int32_t first, int32_t count, int32_t limit,
            TextView tag, Status& errmes);
void wr1i1b(int32_t unit, int32_t size, VecView<int32_t> values, int32_t first, int32_t count, int32_t limit,
            TextView tag, Status& errmes);
void wr1c1b(int32_t unit, int32_t size, TextListView strings, int32_t first, int32_t count, int32_t limit,
            TextView tag, Status& errmes);
// The same without a tag (working arrays saved on work files).
void wr1r1(int32_t unit, int32_t size, VecView<float> values, int32_t first, int32_t count, int32_t limit,
           Status& errmes);
void wr1i1(int32_t unit, int32_t size, VecView<int32_t> values, int32_t first, int32_t count, int32_t limit,
           Status& errmes);
void wr1c1(int32_t unit, int32_t size, TextListView strings, int32_t first, int32_t count, int32_t limit,
           Status& errmes);

// --- Finding arrays and reading descriptors ------------------------------------------------

// Searches from the current position, then from the start, for the header record of
// `header` (letter case ignored); found 1 leaves the file after it, 0 rewinds it.
void ps4bfs(int32_t unit, TextView header, int32_t& found, Status& errmes);
// As ps4bfs, but a found header record is read next.
void ps4bfsbs(int32_t unit, TextView header, int32_t& found, Status& errmes);
// Positions after the first record that begins with `key` (exact case); absence is an error.
void posfil(int32_t unit, TextView key, TextRef buffer, Status& errmes);
// As posfil, but absence sets found 0 and rewinds.
void psfils(int32_t unit, TextView key, TextRef buffer, int32_t& found, Status& errmes);
// Key search with a choice of letter case; the record's own characters go to foundText.
void psfil2(int32_t unit, TextView key, TextRef buffer, int32_t ignoreCase, int32_t report, int32_t& found,
            TextRef foundText, Status& errmes);
// Reads and checks the descriptor record that is read next; dims(1..min(ndim, maxdim)).
void rdr2ha(int32_t unit, TextRef dataType, TextRef storage, int32_t maxdim, int32_t& ndim, VecView<int32_t> dims,
            TextRef longName, Status& errmes);
// Number of elements of the array whose descriptor is read next; the header is read next after it.
void hahmd0(int32_t unit, int32_t& count, Status& errmes);
// Number of elements of the array under `header`, which must exist.
void hahmd1(int32_t unit, TextView header, int32_t& count, Status& errmes);
// Type, rows, columns and long name of a "1C", "2I" or "2R" array; found 0 when absent.
void fndarr(int32_t unit, TextView header, TextRef dataType, int32_t& rows, int32_t& columns, TextRef longName,
            int32_t& found, Status& errmes);
// Number of elements under `header` on a file of write type "ha" or "4b"; -1 when absent.
void rhmdv2(int32_t unit, TextView writeType, TextView header, int32_t report, int32_t& found, int32_t& count,
            Status& errmes);
// rhmdv2 on a file whose write type is read from the file itself; the header must exist.
void rhmd1h(int32_t unit, TextView header, int32_t& count, Status& errmes);
// Total of the blocked array at the current position; the file is left after it.
void rhmd1(int32_t unit, int32_t leadingText, int32_t& count, Status& errmes);
// Skips `narrays` arrays of blocked records led by `expected`, or by nothing (skar).
void skarb(int32_t unit, int32_t narrays, TextView expected, TextRef buffer, Status& errmes);
void skar(int32_t unit, int32_t narrays, Status& errmes);

// --- Reading strings and matrices -----------------------------------------------------------

// NSTR strings of LENSTR characters under `header` into strings(start..), capacity N.
void getcvc(int32_t unit, TextView header, TextArray& strings, int32_t capacity, int32_t start, int32_t nstr,
            int32_t lenstr, TextRef longName, Status& errmes);
// As getcvc, with the number and length of the strings taken from the file.
void getcvn(int32_t unit, TextView header, TextArray& strings, int32_t capacity, int32_t start, int32_t& nstr,
            int32_t& lenstr, TextRef longName, Status& errmes);
// A "2I" / "2R" matrix of NROWS x NCOLS into the submatrix from (startRow, startCol).
// Read: unit, header, dimrow, dimcol, startRow, startCol, nrows, ncols.
// Written: matrix (the block), longName, errmes.
void getisc(int32_t unit, TextView header, ArrayView<int32_t, 2> matrix, int32_t dimrow, int32_t dimcol,
            int32_t startRow, int32_t startCol, int32_t nrows, int32_t ncols, TextRef longName, Status& errmes);
// Read: unit, header, dimrow, dimcol, startRow, startCol, nrows, ncols.
// Written: matrix (the block), longName, errmes.
void getrsc(int32_t unit, TextView header, ArrayView<float, 2> matrix, int32_t dimrow, int32_t dimcol,
            int32_t startRow, int32_t startCol, int32_t nrows, int32_t ncols, TextRef longName, Status& errmes);
// getisc / getrsc from row 1 and column 1.
void getimc(int32_t unit, TextView header, ArrayView<int32_t, 2> matrix, int32_t dimrow, int32_t dimcol, int32_t nrows,
            int32_t ncols, TextRef longName, Status& errmes);
void getrmc(int32_t unit, TextView header, ArrayView<float, 2> matrix, int32_t dimrow, int32_t dimcol, int32_t nrows,
            int32_t ncols, TextRef longName, Status& errmes);
// A "2I" / "2R" matrix of whatever size the file holds, column by column into vector(start..).
void getivn(int32_t unit, TextView header, VecView<int32_t> vector, int32_t capacity, int32_t start, int32_t& rows,
            int32_t& columns, TextRef longName, Status& errmes);
void getrvn(int32_t unit, TextView header, VecView<float> vector, int32_t capacity, int32_t start, int32_t& rows,
            int32_t& columns, TextRef longName, Status& errmes);

// Data records only, after the descriptor has been read; `lead` is the text expected
// before each record and `buffer` (of its length) receives what stands there.
void xmrcbd(int32_t unit, int32_t capacity, TextView sizeName, TextArray& strings, int32_t start, int32_t length,
            int32_t& nread, TextView lead, TextRef buffer, Status& errmes);
void xr2i1b(int32_t unit, int32_t capacity, VecView<int32_t> vector, int32_t start, int32_t& rows, int32_t& columns,
            TextView lead, TextRef buffer, Status& errmes);
void xr2r1b(int32_t unit, int32_t capacity, VecView<float> vector, int32_t start, int32_t& rows, int32_t& columns,
            TextView lead, TextRef buffer, Status& errmes);
// Read: unit, dimrow, dimcol, startRow, startCol, lead.
// Written: matrix (the block), rows, columns, errmes.
// Work space: buffer.
void xr2i2b(int32_t unit, int32_t dimrow, int32_t dimcol, ArrayView<int32_t, 2> matrix, int32_t startRow,
            int32_t startCol, int32_t& rows, int32_t& columns, TextView lead, TextRef buffer, Status& errmes);
// Read: unit, dimrow, dimcol, startRow, startCol, lead.
// Written: matrix (the block), rows, columns, errmes.
// Work space: buffer.
void xr2r2b(int32_t unit, int32_t dimrow, int32_t dimcol, ArrayView<float, 2> matrix, int32_t startRow,
            int32_t startCol, int32_t& rows, int32_t& columns, TextView lead, TextRef buffer, Status& errmes);

// --- The kind of a file read back -------------------------------------------------------------

// The kinds of file a later run reads back, each known by the long name of its version
// array ("XXVN", or "VRNO" on BCV and SLC files), and what else a file may be.
enum class FileKind { Environment, LU, Equations, Solution, BCV, SLC, OtherHeaderArray, NotHeaderArray, Empty };
// The long name of a kind's version array, as its writer writes it.
TextView versionLongName(FileKind kind);
// The kind of the file on `unit`, read quietly from its first arrays; the file is left rewound.
FileKind fileKindOf(int32_t unit);
// Unless the file on `unit` is of kind `expected`: "%% File '...' is not <kind>:" with what
// it is, "E-File of the wrong kind" and the first trace line `routine`.
void expectFileKind(int32_t unit, FileKind expected, TextView routine, Status& errmes);

// Arrays of up to seven dimensions, blocked records and labelling.
#include "harray/arrays7.h"
// System headers, closing new files, and the model-description records.
#include "harray/modelrecords.h"
