// Array writers for strings, integer matrices and real matrices in "ha" form (ckhln,
// putcv, putiv, putrv, putis, putrs, putim, putrm, putcsha): each checks the header and
// long name, writes the header record and the descriptor record, hands the data to a
// record writer with the record limit, and echoes the array when the header echo asks
// for it. Reads the header-echo setting (run flag 13) and counts a warning for a long
// name that is cut.
#include <functional>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "foundation/textlen.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"

namespace {

constexpr int32_t kLongNameLength = 70;

constexpr TextView kWrittenEcho2(" written. Header '%s')");

// The two lines that begin every complaint about a header or long name of the wrong length.
void reportWrongLength(TextView what, int32_t required, TextView detail, TextView s1, TextView s2, int32_t length,
                       Status& errmes)
{
    std::string first = "\\n ";
    first += what.str();
    first += " on Header Array files must have exactly %i%s";
    zkto1(first, " characters,", required, errmes);
    if (errmes.failed()) return;
    zkto2("  but, in one call to subroutine '%t', the", detail, s1, s2, length, 0, errmes);
}

void warnLongNameCut(TextView longName, TextView field, Status& errmes)
{
    zkto("\\n  \\%\\%WARNING **", errmes);
    if (errmes.failed()) return;
    reportWrongLength("Long names", kLongNameLength, "\\n   long name has %i characters.", "CKHLN", " ",
                      longName.len(), errmes);
    if (errmes.failed()) return;
    zkto1(" It has been truncated to:\\n   '%t'.", field, 0, errmes);
    if (errmes.failed()) return;
    zkto("  ** END OF WARNING **", errmes);
    if (errmes.failed()) return;
    int32_t one = 1;
    zkwrn("in", one);
    errmes = "W-Long name truncated";
}

// The steps every matrix and string writer begins with: the record limit, the header
// and long name, then the header and descriptor records. False after an error.
bool beginArray(int32_t unit, TextView header, TextView longName, TextView limitKey, TextView dataType,
                int32_t dim1, int32_t dim2, int32_t& limit, TextView name, Status& errmes)
{
    zkbnf1(limitKey, limit, errmes);
    if (!errmes.failed()) {
        FText<kLongNameLength> field;
        ckhln(header, longName, field, errmes);
        if (!errmes.failed()) {
            return harec::writeHeaderAndDescriptor(unit, header, dataType, field, dim1, dim2, name, errmes);
        }
    }
    peret(name);
    return false;
}

// Writes an M x N integer or real matrix: header and descriptor, the data records by
// `writeData` (given the record limit), then the echo.
template <class T>
void putMatrix(int32_t unit, TextView header, int32_t m, int32_t n, TextView longName,
               const std::function<void(int32_t limit)>& writeData, TextView name, Status& errmes)
{
    using Kind = harec::MatrixType<T>;
    int32_t limit = 0;
    if (!beginArray(unit, header, longName, Kind::limitKey, Kind::type, m, n, limit, name, errmes)) return;
    writeData(limit);
    if (failed(name, errmes)) return;
    harec::echoArray(header, Kind::echo, kWrittenEcho2, m, n, errmes);
    if (failed(name, errmes)) return;
}

}  // namespace

void ckhln(TextView header, TextView longName, TextRef field, Status& errmes)
{
    constexpr TextView name("CKHLN");
    if (header.len() != kHeaderLength) {
        reportWrongLength("Headers", kHeaderLength, "\\n   header '%t' has %i characters.", name, header,
                          header.len(), errmes);
        if (failed(name, errmes)) return;
        return fault::fail(name, "E-UNEXPECTED HEADER LENGTH", errmes, fault::plain);
    }
    if (isBlank(header)) {
        zkto1("  ** ERROR in subroutine '%t'.", name, 0, errmes);
        if (failed(name, errmes)) return;
        zkto1("   When called in that subroutine, the variable HEADER%s\\n", "    contained only blank characters.", 0,
              errmes);
        if (failed(name, errmes)) return;
        zkto("   This is not a valid header.", errmes);
        if (failed(name, errmes)) return;
        return fault::fail(name, "E-INVALID HEADER", errmes, fault::plain);
    }
    if (field.len() != kLongNameLength) {
        reportWrongLength("Long names", kLongNameLength, "\\n   long name NDNAME has %i characters.", name, " ",
                          field.len(), errmes);
        if (failed(name, errmes)) return;
        return fault::fail(name, "E-UNEXPECTED LONG NAME LENGTH", errmes, fault::plain);
    }
    field = longName;
    // The declared length decides, so a long name whose excess is blank is reported too.
    if (longName.len() > kLongNameLength) {
        warnLongNameCut(longName, field, errmes);
        if (failed(name, errmes)) return;
    }
}

void putcv(int32_t unit, TextView header, TextListView strings, int32_t size, int32_t first, int32_t count,
           int32_t length, TextView longName, Status& errmes)
{
    constexpr TextView name("PUTCV");
    if (!harec::holds({{1, length, "E 1 110"}, {length, strings.len(), "E 1 120"}}, name, fault::plain, errmes)) return;
    int32_t limit = 0;
    if (!beginArray(unit, header, longName, "mmrlch", "1C", count, length, limit, name, errmes)) return;
    xmpwcb(unit, size, strings, first, count, length, limit, harec::kLead, errmes);
    if (failed(name, errmes)) return;
    harec::echoArray(header, "  (%i character strings, each of length %i", kWrittenEcho2, count, length, errmes);
    if (failed(name, errmes)) return;
}

void putiv(int32_t unit, TextView header, VecView<int32_t> values, int32_t size, int32_t start, int32_t m,
           int32_t n, TextView longName, Status& errmes)
{
    const auto data = [&](int32_t limit) { xw1i2b(unit, size, values, start, m, n, limit, harec::kLead, errmes); };
    putMatrix<int32_t>(unit, header, m, n, longName, data, "PUTIV", errmes);
}

void putrv(int32_t unit, TextView header, VecView<float> values, int32_t size, int32_t start, int32_t m, int32_t n,
           TextView longName, Status& errmes)
{
    const auto data = [&](int32_t limit) { xw1r2b(unit, size, values, start, m, n, limit, harec::kLead, errmes); };
    putMatrix<float>(unit, header, m, n, longName, data, "PUTRV", errmes);
}

void putis(int32_t unit, TextView header, ArrayView<int32_t, 2> matrix, int32_t m0, int32_t n0, int32_t firstRow,
           int32_t firstCol, int32_t m, int32_t n, TextView longName, Status& errmes)
{
    const auto data = [&](int32_t limit) {
        xw2i2b(unit, m0, n0, matrix, firstRow, firstCol, m, n, limit, harec::kLead, errmes);
    };
    putMatrix<int32_t>(unit, header, m, n, longName, data, "PUTIS", errmes);
}

void putrs(int32_t unit, TextView header, ArrayView<float, 2> matrix, int32_t m0, int32_t n0, int32_t firstRow,
           int32_t firstCol, int32_t m, int32_t n, TextView longName, Status& errmes)
{
    const auto data = [&](int32_t limit) {
        xw2r2b(unit, m0, n0, matrix, firstRow, firstCol, m, n, limit, harec::kLead, errmes);
    };
    putMatrix<float>(unit, header, m, n, longName, data, "PUTRS", errmes);
}

void putim(int32_t unit, TextView header, ArrayView<int32_t, 2> matrix, int32_t m0, int32_t n0, int32_t m, int32_t n,
           TextView longName, Status& errmes)
{
    putis(unit, header, matrix, m0, n0, 1, 1, m, n, longName, errmes);
    if (errmes.failed()) peret("PUTIM");
}

void putrm(int32_t unit, TextView header, ArrayView<float, 2> matrix, int32_t m0, int32_t n0, int32_t m, int32_t n,
           TextView longName, Status& errmes)
{
    putrs(unit, header, matrix, m0, n0, 1, 1, m, n, longName, errmes);
    if (errmes.failed()) peret("PUTRM");
}

void putcsha(TextView text, int32_t unit, TextView header, TextView longName, int32_t pieceLength, Status& errmes)
{
    constexpr TextView name("PUTCSHA");
    constexpr int32_t kMostPieces = 10;
    constexpr int32_t kPieceRoom = 1024;
    // A piece length below 1 would divide by zero below; the callers always give one.
    if (!harec::holds({{1, pieceLength, "E 1 100"}}, name, fault::internal, errmes)) return;
    int32_t textLength = 0;
    tbsll(text, textLength, errmes);
    const int32_t pieces = (textLength - 1) / pieceLength + 1;
    if (pieces > kMostPieces || (pieceLength > kPieceRoom && textLength > kPieceRoom)) {
        if (pieces > kMostPieces) {
            errmes = "E-LocalMaxNumStrings is too small";
        } else {
            errmes = "E-LocalMaxLen is too small";
        }
        zkpger(0);
        return peretm(name, errmes);
    }
    TextArray list(kPieceRoom, kMostPieces);
    for (int32_t i = 1; i <= pieces; ++i) list(i) = text.sub((i - 1) * pieceLength + 1, i * pieceLength);
    putcv(unit, header, list, kMostPieces, 1, pieces, pieceLength, longName, errmes);
    if (failed(name, errmes)) return;
}
