// The TRANSFER executor `yqtrhd`: copies arrays whole, header by header, from an input
// Header Array file to an output file or to the input's updated version: one header, the
// headers the model does not read ("unread") or those it does not write to the output
// ("unwritten"). Reads the READ, WRITE, TRANSFER, set and subset tables of the model's
// description and the sets as formed, and counts the arrays sent to each updated file
// (flntru of the file status).
#include <string>

#include "command/datafiles.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/textlen.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"
#include "model/executors/stmtrecords.h"

namespace {

// Carries out one transfer statement, from its record on a unit to a finished copy. The record
// names a from-file, a destination and a four-character header field that either names an array or
// holds one of two markers. The entry point reads and checks the record, passes the pass-control
// tests, opens source and destination, copies, and closes. A marker transfer lists the source's
// headers and drops those claimed by the model's tables. An output file shares its unit and
// open-file state with other writes through DataFileState, while an updated file gets a unit of
// its own for the length of the statement.
constexpr TextView kYqtrhd = "YQTRHD";
constexpr TextView kUnread = " % r";
constexpr TextView kUnwritten = " % w";

// FLN2 carries two cases: a positive value is an output file's number, and minus FLN1 stands for
// the updated version of the from-file. With FLN1 = 3, FLN2 = 5 writes to file 5 and FLN2 = -3
// updates file 3.
struct TransferStatement {
    FText<4> header;
    int32_t FLN1 = 0, FLN2 = 0;
    bool toUpdated() const { return FLN2 <= 0; }
    int32_t destination() const { return toUpdated() ? -FLN1 : FLN2; }
};

bool readTransferRecord(const Zvinc5Description& files, TextView callerType, int32_t unit, TransferStatement& t,
                        Status& errmes)
{
    // A "yq" caller has a "tr" record ahead of the statement record, which must be consumed first;
    // for other callers reading starts at the statement record itself.
    if (sameText(callerType, "yq") &&
        !readLeadingRecord(unit, RecordReadReport::Standard, "tr", "E-Expected TR", kYqtrhd, errmes))
        return false;
    std::vector<unsigned char> record;
    if (!readStatementRecord(unit, RecordReadReport::Standard, kYqtrhd, record, errmes)) return false;
    RecordReader r(record);
    FText<4> tag;
    r.chars(tag);
    r.chars(t.header);
    t.FLN1 = r.int32();
    t.FLN2 = r.int32();
    if (!recordComplete(unit, r, callerType, kYqtrhd, errmes)) return false;
    if (t.FLN1 < 1) return fault::refused(kYqtrhd, "E-FLN1 problem", errmes, fault::internal);
    // With FLN1 = 3, an FLN2 of -3 or of 1 and above passes, while 0 or -2 is refused.
    if (t.FLN2 < 1 && t.FLN2 != -t.FLN1) return fault::refused(kYqtrhd, "E-FLN2 problem", errmes, fault::internal);
    // These bounds must hold before checkFiles, which uses both numbers as indexes into the file
    // tables.
    return fieldInRange(unit, t.FLN1, 1, files.NUMFL, callerType, "from-file number", kYqtrhd, errmes) &&
           fieldInRange(unit, t.destination(), -files.NUMFL, files.NUMFL, callerType, "to-file number", kYqtrhd, errmes);
}

void checkFiles(const Zvinc5Description& files, const TransferStatement& t, Status& errmes)
{
    if (files.flfm(t.FLN1)[0] != 'h') return fault::fail(kYqtrhd, "E-FLFM(FLN1) problem", errmes, fault::internal);
    if (!t.toUpdated()) {
        if (files.flfm(t.FLN2)[0] != 'h') return fault::fail(kYqtrhd, "E-FLFM(FLN2) problem", errmes, fault::internal);
        if (!(files.fltyp(t.FLN2) == "new")) return fault::fail(kYqtrhd, "E-FLTYP(FLN2) problem", errmes, fault::internal);
    }
    if (!(files.fltyp(t.FLN1) == "old")) return fault::fail(kYqtrhd, "E-FLTYP(FLN1) problem", errmes, fault::internal);
    // A blank header names no array: refused before anything is opened or copied.
    if (isBlank(t.header)) fault::fail(kYqtrhd, "E-TRHEAD is blank", errmes, fault::internal);
}

void echoTransfer(const Zvinc5Description& files, const TransferStatement& t, Status& errmes)
{
    std::string line = "Transferring ";
    if (t.header == kUnread) line += "unread";
    else if (t.header == kUnwritten) line += "unwritten";
    else line += "\"%t\"";
    line += " from file '%t' to ";
    line += t.toUpdated() ? "updated file" : "file '%t'";
    // The message has a placeholder for the header only when one is named. The text arguments fill
    // the placeholders in order, so the two calls below must pass different lists.
    const bool named = !(t.header == kUnread) && !(t.header == kUnwritten);
    const TextView from = files.fllnam(t.FLN1);
    const TextView to = t.toUpdated() ? TextView(" ") : files.fllnam(t.FLN2);
    if (named) zktog("t", 0, line, "\\x", "\\x", t.header, from, to, 0, 0, 0.0f, 0.0f, errmes);
    else zktog("t", 0, line, "\\x", "\\x", from, to, " ", 0, 0, 0.0f, 0.0f, errmes);
    if (errmes.failed()) peret(kYqtrhd);
}

bool sameHeader(TextView a, TextView b) { return sameTextIgnoringCase(a, b); }

// The rules that keep header h of the from-file back from an "unread" or "unwritten" transfer.
bool keptBack(const ModelDescription& model, const Zvinc5Layout& sets, const TransferStatement& t, TextView h)
{
    const Zvinc1Description& reads = model.zvinc1;
    const Zvinc5Description& statements = model.zvinc5;
    // An "unwritten" transfer to an output file skips these tests, so an array that the model
    // reads can still be copied by it.
    if (t.header == kUnread || t.toUpdated()) {
        for (int32_t i = 1; i <= reads.NUMRD; ++i) {
            if (reads.rdfln(i) == t.FLN1 && sameHeader(reads.rdhd(i), h)) return true;
        }
        // Sets whose elements come from a header of the from-file count as reads too, and so do
        // subsets in the next loop. A blank header field in either table claims nothing.
        for (int32_t k = 1; k <= sets.NUMST; ++k) {
            if (!isBlank(statements.stelhd(k)) && statements.stelfn(k) == t.FLN1 && sameHeader(statements.stelhd(k), h))
                return true;
        }
        for (int32_t k = 1; k <= sets.NUMSS; ++k) {
            if (!isBlank(statements.ssenhd(k)) && statements.ssenfn(k) == t.FLN1 && sameHeader(statements.ssenhd(k), h))
                return true;
        }
    }
    // Both kinds of marker transfer leave out headers that a WRITE puts on the same output file.
    if (!t.toUpdated()) {
        for (int32_t i = 1; i <= statements.NUMWR; ++i) {
            if (statements.wrfln(i) == t.FLN2 && sameHeader(statements.wrhd(i), h)) return true;
        }
    }
    // The destination is compared but not the source. If another statement sends "ABCD" from file
    // 2 to file 5, an unread transfer from file 1 to file 5 leaves out its own "ABCD".
    for (int32_t i = 1; i <= statements.NUMTR; ++i) {
        if (statements.trfln2(i) == t.destination() && sameHeader(statements.trhd(i), h)) return true;
    }
    return false;
}

// Opens the output on `out`: WRUN for a file, a new unit on the updated file.
void openDestination(const Zvinc5Description& logicalFiles, DataFileStatus& status, const TransferStatement& t,
                     DataFileState& files,
                     int32_t& out, Status& errmes)
{
    if (!t.toUpdated()) {
        out = files.WRUN;
        // LFNOWR is the number of the file now open on the shared write unit, so a file already
        // open there is used as it stands.
        if (files.LFNOWR == t.FLN2) return;
        yqcfn(logicalFiles, t.FLN2, files.WRFSNO, errmes);
        if (!errmes.failed())
            yqcofl(status, logicalFiles.afnAt(t.FLN2, files.WRFSNO), files.WRUN, files.LFNOWR, files.LFFOWR, "w",
                   logicalFiles.flfm(t.FLN2)[0], t.FLN2, files.WRFSNO, 0, errmes);
        if (failed(kYqtrhd, errmes)) return;
        // Recorded after the failure test, so that the stored format letter belongs to a file that
        // did open.
        files.LFFOWR = logicalFiles.flfm(t.FLN2)[0];
        return;
    }
    zkunit("new", out, errmes);
    if (failed(kYqtrhd, errmes)) return;
    int32_t ok = 0;
    // An updated file has no number of its own; its name is looked up under the from-file's
    // number.
    opflpn(out, logicalFiles.afnAt(t.FLN1, 2), "WRO", "HEADER", ok, errmes);
    if (failed(kYqtrhd, errmes)) return;
    if (ok == 0) {
        return fault::fail(kYqtrhd, "E-New file not opened", errmes, fault::plain);
    }
    bool done = false;
    endseq(out, "header", done, errmes);
    if (!done || errmes.failed()) {
        fault::fail(kYqtrhd, "E-ENDSEQ failed", errmes, fault::plain);
    }
}

void copyHeader(DataFileStatus& status, const TransferStatement& t, TextView header, int32_t from, int32_t out,
                Status& errmes)
{
    zktrhd(header, from, out, errmes);
    if (failed(kYqtrhd, errmes)) return;
    // Reached after a successful copy, so a failed one is not counted. The count is kept under the
    // from-file's number.
    if (t.toUpdated()) ++status.flntru(t.FLN1);
}

// Every header of the from-file, in file order, that nothing else reads, writes or sends there.
void copyUnclaimed(const ModelDescription& model, const Zvinc5Layout& sets, DataFileStatus& status,
                   const TransferStatement& t, int32_t from, int32_t out, Status& errmes)
{
    // The first listing has no room for names and serves to get the count; the second fills an
    // array of that size, with at least one place even when the file has no headers.
    TextArray none(4, 1);
    int32_t count = 0;
    lsthd2(from, true, 0, "MMHEAD", none, count, errmes);
    if (failed(kYqtrhd, errmes)) return;
    TextArray headers(4, std::max(count, 1));
    lsthd2(from, false, std::max(count, 1), "MMHEAD", headers, count, errmes);
    if (failed(kYqtrhd, errmes)) return;
    for (int32_t k = 1; k <= count; ++k) {
        FText<4> capitals(headers(k));
        tbtrcs(capitals, "UPPER", errmes);
        // The test uses a capitalised copy, so "xxAB" is passed over just like "XXAB". The copy
        // below takes the header as the file spells it.
        if (capitals.sub(1, 2) == "XX" || keptBack(model, sets, t, capitals)) continue;
        copyHeader(status, t, headers(k), from, out, errmes);
        // Stops at the first failure; arrays copied before it are not taken back.
        if (errmes.failed()) return;
    }
}

// Closes the output, keeping it; an output file is opened again at its end for later writes.
void closeDestination(const Zvinc5Description& logicalFiles, DataFileStatus& status, const TransferStatement& t,
                      DataFileState& files,
                      int32_t out, Status& errmes)
{
    clnwhf(out, "keep", errmes);
    if (failed(kYqtrhd, errmes)) return;
    if (t.toUpdated()) {
        // Gives back the unit that openDestination obtained for the updated file.
        zkunit("end", out, errmes);
        if (errmes.failed()) peret(kYqtrhd);
        return;
    }
    // Zero matches no file number, so the file just closed is not taken for one still open.
    files.LFNOWR = 0;
    yqcofl(status, logicalFiles.afnAt(t.FLN2, files.WRFSNO), files.WRUN, files.LFNOWR, files.LFFOWR, "w",
           logicalFiles.flfm(t.FLN2)[0], t.FLN2, files.WRFSNO, 0, errmes);
    if (failed(kYqtrhd, errmes)) return;
    files.LFFOWR = logicalFiles.flfm(t.FLN2)[0];
}

}  // namespace

void yqtrhd(TextView callerType, int32_t unit, const ModelDescription& model, const Zvinc5Layout& sets,
            DataFileStatus& status, const ExtraActionPass& pass, DataFileState& files, Status& errmes)
{
    TransferStatement t;
    // The record is read before the tests that may skip the statement, so a skipped transfer still
    // moves the unit past its own records.
    if (!readTransferRecord(model.zvinc5, callerType, unit, t, errmes)) return;
    const bool allowed = t.toUpdated() ? pass.DOUD : pass.DOWR;
    if (!pass.FSTPAS || !allowed || pass.approximateRunBeforeAccurate) return;
    // The output holds the arrays from the first attempt on, as when a redo skips the reads.
    if (pass.redoneAttempt) return;
    checkFiles(model.zvinc5, t, errmes);
    if (errmes.failed()) return;
    if (pass.ECHO1) {
        echoTransfer(model.zvinc5, t, errmes);
        if (errmes.failed()) return;
    }
    openForReading(model.zvinc5, status, t.FLN1, files, kYqtrhd, errmes);
    if (errmes.failed()) return;
    int32_t out = 0;
    openDestination(model.zvinc5, status, t, files, out, errmes);
    if (errmes.failed()) return;
    // A marker is not an array name, so it goes to the listing copy; a named header is copied
    // directly, without the keptBack tests.
    if (t.header == kUnread || (t.header == kUnwritten && !t.toUpdated()))
        copyUnclaimed(model, sets, status, t, files.RDUN, out, errmes);
    else copyHeader(status, t, t.header, files.RDUN, out, errmes);
    if (errmes.failed()) return;
    closeDestination(model.zvinc5, status, t, files, out, errmes);
}
