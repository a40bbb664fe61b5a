// The "xtransfer" statement (tbstr, yqpetr) and its "tr" group on the EXS statement work
// file (tbcdtr), and the check that no header is written twice to one file (tbswtr), which
// the WRITE extra statements share. The statement copies one header, or all unread or all
// unwritten headers, of an old Header Array file to a new file or to the file's updated
// version. Reads the file, READ and WRITE tables; writes the transfer table (zvinc5).
#include "extra/exsrecords.h"
#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/utilities.h"

namespace {

// The two codes are stored in the header field trhd in place of a four-character header, so this
// test tells a transfer of many headers from one of a single header.
bool isCode(TextView header) { return sameText(header, kUnreadCode) || sameText(header, kUnwrittenCode); }

void semantic(int32_t position, const Statement& st, TextView t1, TextView t2, TextView s1, TextView s2,
              Status& errmes)
{
    tbsmark('m', position, st, t1, t2, "\\x", s1, s2, " ", 0, 0, errmes);
}

// States 1 to 5 take the header or code, "FROM FILE", the old file's name and "TO". State 6 then
// chooses "FILE" with a new file's name (7) or "UPDATED" and "FILE" (11); both ways meet at the
// ";" in state 20.
struct TransferParse {
    const Statement& st;
    // Working slot just past the counted transfers; codeClash reads the from-file out of it as
    // NUMTR + 1, so it must be filled before tbswtr is called.
    int32_t entry;          // NUMTR + 1
    int32_t state = 1;
    bool toUpdated = false;
    bool done = false;
};

// The from-file (state 4) or the to-file (state 7): a Header Array file of access "old"
// or "new"; its number, 0 when unknown.
int32_t logicalFile(const Token& token, TextView access, const Statement& st, Status& errmes)
{
    const Zvinc5Description& files = st.model.zvinc5;
    bool found = false;
    int32_t file = 0;
    gicfd(token.word(), files.MMNFL, files.fllnam, 1, files.NUMFL, found, file, errmes);
    if (errmes.failed()) return 0;
    if (!found) {
        semantic(token.position, st, " Unknown logical file.", "\\x", " ", " ", errmes);
        return 0;
    }
    if (files.flfm(file)[0] != 'h')
        semantic(token.position, st, " Transfer statements only apply to Header Array files.",
                 "\\n  Logical file \"%t\" is not a Header Array file.", files.fllnam(file), " ", errmes);
    if (!errmes.failed() && !sameText(files.fltyp(file), access))
        semantic(token.position, st, " %s file required here.", "\\x",
                 sameText(access, "old") ? TextView("Old") : TextView("New"), " ", errmes);
    return file;
}

// The header in double quotes, or UNREAD or UNWRITTEN.
bool headerOrCode(const Token& token, TransferParse& p, Status& errmes)
{
    Zvinc5Description& files = p.st.model.zvinc5;
    if (token.kind == 'q') {
        // The first four characters are stored before the length is tested, so "ABCDE" leaves
        // "ABCD" in the slot and is then reported for its length of 5. The blank test relies on
        // that stored value.
        files.trhd(p.entry) = token.text.sub(1, 4);
        if (token.length >= 5)
            semantic(token.position, p.st, " Headers are limited to 4 characters.", "\\x", " ", " ", errmes);
        // A blank header could name nothing on either file.
        else if (isBlank(files.trhd(p.entry)))
            semantic(token.position, p.st, " Headers must contain an nonblank character.", "\\x", " ", " ", errmes);
    } else if (token.isWord("UNREAD")) {
        files.trhd(p.entry) = kUnreadCode;
    } else if (token.isWord("UNWRITTEN")) {
        files.trhd(p.entry) = kUnwrittenCode;
    } else {
        return false;
    }
    return true;
}

// The end of the statement: the clash check, then the transfer counted.
void finish(TransferParse& p, int32_t& newTransfer, Status& errmes)
{
    Zvinc5Description& files = p.st.model.zvinc5;
    p.done = true;
    if (!p.st.parser.tbsdl.STMTOK) return;
    bool clash = false;
    // For the updated version the file being checked is the from-file itself, passed as a positive
    // number with kind 'u'; trfln2 is negative there and tbswtr would reject it.
    if (p.toUpdated) tbswtr(files.trfln1(p.entry), files.trhd(p.entry), 'u', clash, p.st, errmes);
    else tbswtr(files.trfln2(p.entry), files.trhd(p.entry), 'w', clash, p.st, errmes);
    if (errmes.failed() || !p.st.parser.tbsdl.STMTOK) return;
    newTransfer = ++files.NUMTR;
}

// One token; false when the state does not take it.
bool step(const Token& token, TransferParse& p, int32_t& newTransfer, Status& errmes)
{
    Zvinc5Description& files = p.st.model.zvinc5;
    static constexpr TextView kWords[] = {"", "", "FROM", "FILE", "", "TO", "", "", "", "", "", "FILE"};
    bool missing = false;
    switch (p.state) {
    case 1:
        if (!headerOrCode(token, p, errmes)) return false;
        p.state = 2;
        return true;
    case 2:
    case 3:
    case 5:
    case 11:
        tbsxw(token, kWords[p.state], missing, p.st, errmes);
        p.done = missing;
        // Next states: 2 to 3, 3 to 4, 5 to 6 and 11 to 20. A missing word also sets done, so the
        // parse stops before finish and nothing is counted.
        p.state = p.state == 3 ? 4 : p.state == 5 ? 6 : p.state == 11 ? 20 : p.state + 1;
        return true;
    case 4:
        if (!token.isName()) return false;
        files.trfln1(p.entry) = logicalFile(token, "old", p.st, errmes);
        p.state = 5;
        return true;
    case 6:
        if (token.isWord("FILE")) {
            p.state = 7;
        } else if (token.isWord("UPDATED")) {
            // The negated from-file number stands for the updated version of that file: from file
            // 3 it is -3. Positive numbers are separate new files, and tbswtr, yqpetr and the work
            // file record rely on this sign.
            files.trfln2(p.entry) = -files.trfln1(p.entry);
            p.toUpdated = true;
            if (sameText(files.trhd(p.entry), kUnwrittenCode))
                semantic(token.position, p.st, " \"Transfer Unwritten from File xx to Updated File\" %s.",
                         "\\n  Use \"Transfer Unread (etc)\" instead.", "is not allowed", " ", errmes);
            p.state = 11;
        } else {
            tbsxw(token, "FILE' or 'UPDATED", missing, p.st, errmes);
            p.done = true;
        }
        return true;
    case 7:
        if (!token.isName()) return false;
        files.trfln2(p.entry) = logicalFile(token, "new", p.st, errmes);
        p.state = 20;
        return true;
    case 20:
        if (!token.isOperator(";")) return false;
        finish(p, newTransfer, errmes);
        return true;
    default:
        tbsint("TBSTR", "E-Unexpected state", p.st.parser.units1, errmes);
        return true;
    }
}

TextView nothingFits(int32_t state)
{
    switch (state) {
    case 1: return " Expecting header or \"UNREAD\" or \"UNWRITTEN\".";
    case 4: return " Expecting logical name of file original data is on.";
    case 7: return " Expecting logical name of file data is to be %s.";
    default: return " Expecting '%s'.";
    }
}

// Reports a clash: `first` and `second` lines with the header and the file's name.
void clashAt(TextView first, TextView second, TextView header, int32_t file, bool& clash, const Statement& st,
             Status& errmes)
{
    clash = true;
    semantic(st.parser.tbsdi.RDCPOS, st, first, second, header, st.model.zvinc5.fllnam(file), errmes);
}

// Transfers of all unread or all unwritten headers to file f, against the earlier ones.
void codeClash(int32_t f, TextView code, char kind, bool& clash, const Statement& st, Status& errmes)
{
    // For kind 'u' the clash is a repeated UNREAD transfer from f to its own updated version. For
    // kind 'w' it is an earlier transfer by code between the same two files, whether by the same
    // code or the other one.
    const Zvinc5Description& files = st.model.zvinc5;
    const int32_t from = files.trfln1(files.NUMTR + 1);
    for (int32_t t = 1; t <= files.NUMTR; ++t) {
        if (kind == 'u') {
            if (!sameText(code, kUnreadCode) || !sameText(files.trhd(t), kUnreadCode) || files.trfln1(t) != f ||
                files.trfln2(t) != -f)
                continue;
            clash = true;
            return semantic(st.parser.tbsdi.RDCPOS, st, " A previous TRANSFER statement already does this.", "\\x", " ",
                            " ", errmes);
        }
        if (!isCode(files.trhd(t)) || files.trfln1(t) != from || files.trfln2(t) != f) continue;
        clash = true;
        if (sameText(files.trhd(t), code))
            return semantic(st.parser.tbsdi.RDCPOS, st, " A previous TRANSFER statement already does this.", "\\x", " ",
                            " ", errmes);
        const bool unread = sameText(code, kUnreadCode);
        // This message needs three lines and three texts, more than semantic passes on, so tbsme2
        // is given the position and tbsmsg the text.
        tbsme2(st.parser.tbsdi.RDCPOS, st, errmes);
        if (errmes.failed()) return;
        return tbsmsg(unread ? TextView(" This transfers all unread from file \"%t\" to file \"%t\".")
                             : TextView(" This transfers all unwritten from file \"%t\" to file \"%t\"."),
                      unread ? TextView("\\n A previous TRANSFER statement transfers all unwritten")
                             : TextView("\\n A previous TRANSFER statement transfers all unread"),
                      "\\n  between the same files. \\n Together these will %s.", files.fllnam(from), files.fllnam(f),
                      "produce duplicate headers on the new file", 0, 0, st.parser.units1, errmes);
    }
}

}  // namespace

void tbstr(bool& endOfText, int32_t& newTransfer, const Statement& st, Status& errmes)
{
    Zvinc5Description& files = st.model.zvinc5;
    endOfText = false;
    newTransfer = 0;
    TransferParse p{st, files.NUMTR + 1};
    // The slot may hold values of an earlier refused statement, so it is cleared before the first
    // token.
    files.trhd(p.entry).blank();
    files.trfln1(p.entry) = 0;
    files.trfln2(p.entry) = 0;
    while (!p.done) {
        Token token;
        tbsnt2(token, st, errmes);
        if (failed("TBSTR", errmes)) return;
        if (token.kind == 'f') endOfText = true;
        // An error token has been reported by the tokenizer; the statement ends there.
        if (token.kind == 'e') return;
        const bool fits = step(token, p, newTransfer, errmes);
        if (failed("TBSTR", errmes)) return;
        if (fits) continue;
        tbsmark('y', token.position, st, nothingFits(p.state), "\\x", "\\x",
                p.state == 7 ? TextView("transferred to") : TextView(";"), " ", " ", 0, 0, errmes);
        if (errmes.failed()) peret("TBSTR");
        return;
    }
}

// Checks one planned write of a header to file f, where kind 'w' means a new file and 'u' the
// updated version of an old one. A clash is both reported here and returned in clash; finish goes
// by STMTOK, not by clash.
void tbswtr(int32_t f, TextView header, char kind, bool& clash, const Statement& st, Status& errmes)
{
    const Zvinc5Description& files = st.model.zvinc5;
    clash = false;
    // The file number must be positive for both kinds; a negative trfln2 or a blank header counts
    // as a program error, not a user's fault.
    if (f <= 0 || isBlank(header)) return tbsint("TBSWTR", "E-Unexpected WRFLNO/WRHEAD", st.parser.units1, errmes);
    if (kind != 'w' && kind != 'u') return tbsint("TBSWTR", "E-Unexpected WRFLTP", st.parser.units1, errmes);
    if (isCode(header)) {
        codeClash(f, header, kind, clash, st, errmes);
        if (errmes.failed()) peret("TBSWTR");
        return;
    }
    const TextView onFile = kind == 'u' ? TextView("\\n  same header \"%s\" on updated file '%t'.")
                                        : TextView("\\n  same header \"%s\" on this file '%t'.");
    // On an updated file a header read earlier already counts as written, as the message says, so
    // READ statements are searched, ignoring case. On a new file the earlier WRITE statements are
    // searched, with exact comparison.
    if (kind == 'u') {
        for (int32_t r = 1; r <= st.model.zvinc1.NUMRD; ++r) {
            if (st.model.zvinc1.rdfln(r) != f || !sameTextIgnoringCase(st.model.zvinc1.rdhd(r), header)) continue;
            clashAt(" A previous READ statement means is a write to the", onFile, header, f, clash, st, errmes);
            break;
        }
    } else {
        for (int32_t w = 1; w <= files.NUMWR; ++w) {
            if (files.wrfln(w) != f || !sameText(files.wrhd(w), header)) continue;
            clashAt(" A previous WRITE statement writes to the", onFile, header, f, clash, st, errmes);
            break;
        }
    }
    // Turns f into the form stored in trfln2: for f = 3, -3 finds transfers to its updated version
    // and 3 those to a new file.
    const int32_t target = kind == 'u' ? -f : f;
    // This search runs even after a READ or WRITE clash, so one header can draw two messages; it
    // stops at the first matching transfer.
    for (int32_t t = 1; t <= files.NUMTR && !errmes.failed(); ++t) {
        if (files.trfln2(t) != target || !sameText(files.trhd(t), header)) continue;
        clashAt(" A previous TRANSFER statement writes to the", onFile, header, f, clash, st, errmes);
        break;
    }
    if (errmes.failed()) peret("TBSWTR");
}

void tbcdtr(int32_t exsUnit, int32_t transfer, const Statement& st, Status& errmes)
{
    const Zvinc5Description& files = st.model.zvinc5;
    exsHeader(exsUnit, "tr", "TBCDTR", errmes);
    if (errmes.failed()) return;
    RecordWriter record;
    // The second file number is written with its sign, so a reader of the group can tell an
    // updated version from a new file.
    record.chars("    ").chars(files.trhd(transfer)).int32(files.trfln1(transfer)).int32(files.trfln2(transfer));
    exsWrite(exsUnit, record, "TBCDTR", errmes);
}

void yqpetr(int32_t exsUnit, bool& recorded, const Statement& st, Status& errmes)
{
    const Zvinc5Description& files = st.model.zvinc5;
    bool endOfText = false;
    int32_t transfer = 0;
    tbstr(endOfText, transfer, st, errmes);
    if (failed("YQPETR", errmes)) return;
    if (endOfText) return tbsint("YQPETR", "E-EOF error", st.parser.units1, errmes);
    if (transfer == 0) return;
    const int32_t from = files.trfln1(transfer);
    // The parse does not look at fludst, so a transfer to an updated version that passed tbstr can
    // still be refused here, when nothing on its from-file is being updated.
    if (files.trfln2(transfer) < 0 && files.fludst(from)[0] != 'y') {
        tbsmsg("\\%\\% Semantic problem. Nothing on file '%t' is being",
               "\\n   updated, so updated version of this file is %s.",
               "\\n  Hence transferring to updated version is not allowed.", files.fllnam(from), " ", " ", 0, 0,
               st.parser.units1, errmes);
        // The message went out through tbsmsg, which is given no statement, so the flags that
        // reject the statement are cleared by hand.
        st.parser.tbsdl.STMTOK = false;
        st.parser.pflgl.NOERRS = false;
        if (errmes.failed()) peret("YQPETR");
        return;
    }
    tbcdtr(exsUnit, transfer, st, errmes);
    if (failed("YQPETR", errmes)) return;
    // Set last, so the caller sees it raised only when the group was written.
    recorded = true;
}
