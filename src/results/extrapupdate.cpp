// The extrapolated update (yqudex): after the last multi-step solution of a subinterval,
// every array of the updated data is read back from the two or three solutions' versions
// of its file (name slots 5 to 7), extrapolated element by element, range-tested, scored
// for accuracy (three solutions) and written, with the unchanged arrays, to the data of
// the next stage: version 8 or 9 between subintervals, the final updated file (slot 2)
// after the last, in Header Array or text form, with creation information and history.
//
// The statements come from the Auxiliary Statement file after the record "BUDX". Every
// record begins with a 4-character tag; a statement is a record of the tag and its
// 2-character type, then its own records:
//   "st", "dn"   none;
//   "sf"         one record: read-file number, write-file number (4-byte integers), form
//                ('h' or 't', 1 character);
//   "ef"         one record: the action ('d' delete or 'k' keep the solutions' versions);
//   "cv"         one record: the operator (2 characters) and the bound (20 characters);
//   "sn", "el"   one record: the set number; "sn" then the 4-character header;
//   "wm"         one record whose first field must be 'c', then as "wr";
//   "wr"         the description record (kind letter, an integer, N, the N set numbers,
//                the file number, two fields, header, a 4-character field, the long
//                name's length, data type, a logical, the coefficient name (15), a logical,
//                the read mark, the layout (3), a 1-character field, the READ number, the
//                updated mark, an 80-character field), the long-name record (70), and for
//                kinds 'c' and 'S' a record leading with the fixed elements (N integers, 0
//                for a whole set; for 'S' the subset maps follow in the same record).
// Reads the model tables handed to it (coefficients and READs, sets and files, element
// names), the run's extrapolation settings and the range-test settings of the method records it is handed (yqrcw1,
// yqrcw2), whose counters it updates; writes the file states `afs` of the data files'
// status.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/datafiles.h"
#include "command/method.h"
#include "foundation/arith.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "model/executors/runrecords.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "model/executors/executors.h"
#include "model/executors/statementrecords.h"
#include "results/results.h"
#include "simulation/accuracy.h"
#include "simulation/multistep.h"
#include "tables/modeltables.h"
#include "tables/tablerecords.h"
#include "text/textdata.h"

namespace {

// Merges the versions of each data file left by up to three solutions into one, driven by
// statements read from the Auxiliary Statement file. start sets up the tallies and finds the
// section, and loop dispatches statements until "dn". For each file startFile decides whether it
// is passed over, read only or written, and to which slot; the writes and copies follow that state
// until endFile closes the files. A real array passes through write, route, extrapolate and the
// range test to its output files. Range and arithmetic failures are remembered and raised in
// finish, after the closing work.
constexpr TextView kName = "YQUDEX";

// One write statement of the section.
struct Write {
    char kind = 's';
    int32_t narg = 0;
    std::array<int32_t, 7> sets{};
    // 0 stands for the whole set, and it is what kinds other than 'c' and 'S' keep, as they bring
    // no record of fixed elements.
    std::array<int32_t, 7> fixed{};
    int32_t file = 0;
    FText<4> header;
    char dataType = 'r';
    FText<15> name;
    char readMark = 'y';
    int32_t readNumber = 0;
    char updated = 'n';
    FText<70> longName;
    // Set by the caller from the statement type; readWrite leaves it alone.
    bool characters = false;
};

bool readWrite(const Zvinc5Layout& sets, int32_t unit, Write& w, Status& errmes)
{
    StatementRecord r;
    if (!r.read(unit, kName, errmes)) return false;
    FText<1> letter, second, type, read, sep, upd;
    FText<4> header, other;
    FText<3> layout;
    FText<80> field;
    r.chars(letter);
    w.kind = letter[0];
    // Fields are taken strictly in record order. A call whose result is dropped steps over a
    // field, and removing it would shift every field after it.
    r.int32();
    w.narg = r.int32();
    // Tested before the loop because sets and fixed have seven places.
    if (w.narg < 0 || w.narg > 7) return damagedStatementField(unit, "NIND", w.narg, kName, errmes), false;
    for (int32_t k = 0; k < w.narg; ++k) w.sets[static_cast<std::size_t>(k)] = r.int32();
    w.file = r.int32();
    r.int32();
    r.chars(second);
    r.chars(header);
    r.chars(other);
    r.int32();
    r.chars(type);
    r.logical();
    r.chars(w.name);
    r.logical();
    r.chars(read);
    r.chars(layout);
    r.chars(sep);
    w.readNumber = r.int32();
    r.chars(upd);
    r.chars(field);
    if (!r.complete(unit, kName, errmes)) return false;
    w.header = header;
    w.dataType = type[0];
    w.readMark = read[0];
    w.updated = upd[0];
    if (!r.read(unit, kName, errmes)) return false;
    r.chars(w.longName);
    if (!r.complete(unit, kName, errmes)) return false;
    // The set numbers must be known to lie in 1 to NUMST before they index ssz, both below and
    // later in extents.
    for (int32_t k = 0; k < w.narg; ++k)
        if (w.sets[static_cast<std::size_t>(k)] < 1 || w.sets[static_cast<std::size_t>(k)] > sets.NUMST)
            return damagedStatementField(unit, "ARGSET", w.sets[static_cast<std::size_t>(k)], kName, errmes), false;
    if (w.kind == 'c' || w.kind == 'S') {
        // The fixed elements lead the record; for 'S' the subset maps follow, not needed here.
        if (!r.read(unit, kName, errmes)) return false;
        for (int32_t k = 0; k < w.narg; ++k) w.fixed[static_cast<std::size_t>(k)] = r.int32();
        if (!r.complete(unit, kName, errmes)) return false;
        for (int32_t k = 0; k < w.narg; ++k) {
            // For a set of 4 elements, 0 to 4 pass and 5 is refused. Labels later turns the number
            // into an address in the element table, so it must stay inside the set.
            const int32_t e = w.fixed[static_cast<std::size_t>(k)];
            if (e < 0 || e > sets.ssz(w.sets[static_cast<std::size_t>(k)]))
                return damagedStatementField(unit, "IEINT", e, kName, errmes), false;
        }
    }
    return true;
}

// Where the run stands and what it keeps between statements.
class Update {
public:
    Update(const ModelDescription& model, PassTables& pass, const ExtrapolatedUpdateRun& run,
           const ExtrapolationSettings& yqexst, MethodRecords& method, ExtrapolatedUpdateResults& out)
        : debug_(YqdebgRecord::fromView(run.debug)), model_(model), pass_(pass), sets_(pass.layout.zvinc5),
          elements_(pass.layout.zvinc3), run_(run), yqexst_(yqexst), method_(method), out_(out)
    {
        last_ = run.subinterval == run.nsubin;
        // 0 marks a unit not yet reserved; openOn reserves it at first need and later files reuse
        // it.
        units_.fill(0);
    }

    void start(Status& errmes)
    {
        zkaprw("before calling subroutine YQUDEX", " ", errmes);
        if (failed(kName, errmes)) return;
        // Both start as true for this call, and a failed range test can turn them false.
        out_.subintervalAcceptable = true;
        out_.valuesAcceptable = true;
        total_.clear(R());
        file_.clear(R());
        postsim_.clear(R());
        if (run_.nsol > 1) {
            zkto("\\n (Beginning the update after the extrapolation.)", errmes);
            if (failed(kName, errmes)) return;
        }
        // Opened before any statement is read, because route sends arrays here whenever suiunUnit_
        // is not 0.
        if (postsimPass()) {
            FText<6> d("SUIUN");
            zkuni2("new", suiunUnit_, d, errmes);
            if (failed(kName, errmes)) return;
            int32_t ok = 0;
            opflpn(suiunUnit_, run_.postsimName, "new", "header", ok, errmes);
            if (failed(kName, errmes)) return;
            if (ok == 0) return fault::fail(kName, "E-suiun file not opened", errmes, fault::plain);
            wrcref(suiunUnit_, run_.identification, "header", errmes);
            if (!errmes.failed()) yqwhs(suiunUnit_, "header", run_.identification, run_.nsol, run_.steps, run_.method, errmes);
            if (failed(kName, errmes)) return;
        }
        FText<4> buffer;
        // Leaves the statement file just after BUDX. loop reads on from that place, so nothing may
        // read axsUnit in between.
        posfil(run_.axsUnit, "BUDX", buffer, errmes);
        failed(kName, errmes);
    }

    void loop(Status& errmes)
    {
        // A "cv" stores its operator and bound for the write that follows, and this flag tells
        // that write to use them. Any other statement after "cv", "dn" included, is refused.
        bool afterCv = false;
        for (;;) {
            // Each handler has to read all the records of its statement, even when the statement
            // is then skipped; otherwise a leftover record would be taken here as the next tag.
            StatementRecord r;
            if (!r.read(run_.axsUnit, kName, errmes)) return;
            FText<2> type;
            r.chars(type);
            if (!r.complete(run_.axsUnit, kName, errmes)) return;
            if (afterCv && !sameText(type, "wr") && !sameText(type, "wm"))
                return fault::fail(kName, "E-Expect write after cv", errmes, fault::internal);
            if (sameText(type, "dn")) return finish(errmes);
            if (sameText(type, "st")) startSection(errmes);
            else if (sameText(type, "sf")) startFile(errmes);
            else if (sameText(type, "ef")) endFile(errmes);
            else if (sameText(type, "cv")) rangeTest(errmes);
            else if (sameText(type, "wr") || sameText(type, "wm")) write(sameText(type, "wm"), afterCv, errmes);
            else if (sameText(type, "sn")) copySetVector(errmes);
            else if (sameText(type, "el")) copyElements(errmes);
            else return fault::fail(kName, FText<70>("E-Unexpected ACTP:" + type.str()), errmes, fault::internal);
            if (errmes.failed()) return;
            // Changed only after the dispatch, so that a write still sees whether the statement
            // before it was "cv".
            afterCv = sameText(type, "cv");
        }
    }

private:
    // yqudex has already turned away figures above MMFIG, so what the clamp changes in practice is
    // a negative number, to 0.
    int32_t R() const { return std::clamp(yqexst_.machineFigures, 0, MMFIG); }
    // The last subinterval of a run whose post-simulation pass follows.
    bool postsimPass() const { return last_ && run_.postsim; }
    // The entry for the extra data follows the NUMFL logical files: with 6 of them it is entry 7.
    int32_t extraEntry() const { return model_.zvinc5.NUMFL + 1; }
    // Alternates between the two slots, so subintervals 1, 2, 3 write to 8, 9, 8 and neighbouring
    // stages do not share a version.
    int32_t interimSlot() const { return run_.subinterval % 2 == 0 ? 9 : 8; }
    bool debug(int32_t option) const { return debugOn(run_.debug, option); }

    // Calls yqcfn for the entry and slot before afnAt reads the file name. A unit of 0 is reserved
    // and handed back through the reference, while any other is reused, so the caller can keep it
    // from file to file. If the file does not open, the caller's own text becomes the error and
    // the result is false.
    bool openOn(int32_t& unit, TextView description, int32_t entry, int32_t slot, TextView status, TextView kind,
                TextView failure, Status& errmes)
    {
        yqcfn(model_.zvinc5, entry, slot, errmes);
        if (failed(kName, errmes)) return false;
        if (unit == 0) {
            FText<6> d(description);
            zkuni2("new", unit, d, errmes);
            if (failed(kName, errmes)) return false;
        }
        int32_t ok = 0;
        opflpn(unit, model_.zvinc5.afnAt(entry, slot), status, kind, ok, errmes);
        if (failed(kName, errmes)) return false;
        if (ok == 0) return fault::refused(kName, failure, errmes, fault::plain);
        return true;
    }

    // A statement that needs the arrays of an "sf" statement when none is open.
    bool withoutFile(Status& errmes)
    {
        // Passing over a file counts as in order, because startFile then opened nothing on
        // purpose. A result of true means that the error is already set and the caller must stop.
        if (fileOpen_ || passing_) return false;
        damagedStatementField(run_.axsUnit, "SF", 0, kName, errmes);
        return true;
    }

    void startSection(Status& errmes)
    {
        // The interim extra-data file is made only if intermediateExtra asks for it, and then
        // either between the subintervals of an extrapolated run or ahead of a post-simulation
        // pass.
        const bool extrapolates = run_.nsol > 1;
        if (!((extrapolates && !last_) || postsimPass()) || !run_.intermediateExtra) return;
        const int32_t e = extraEntry(), slot = interimSlot();
        if (last_) {
            // Stays open for the data the post-simulation pass reads.
            if (!openOn(unpsimUnit_, "UNPSIM", e, slot, "new", "header", "E-EX89 file on UnitForPostsim not opened", errmes))
                return;
        } else {
            // The file is created and closed at once, so that it exists when openTextOutput
            // reopens it to add arrays at its end. Its unit is local and is given back straight
            // away.
            int32_t unit = 0;
            if (!openOn(unit, "EX89UN", e, slot, "new", "header", "E-EX89 file not opened", errmes)) return;
            clnwhf(unit, "keep", errmes);
            Status releasing;
            FText<6> d("EX89UN");
            zkuni2("end", unit, d, releasing);
            if (failed(kName, errmes)) return;
        }
        // Marks the version for deletion unless the debug option asks to keep it.
        pass_.files.afsAt(e, slot) = debug(debugopt::kKeepSubintervalFiles) ? "k" : "d";
    }

    void startFile(Status& errmes)
    {
        StatementRecord r;
        if (!r.read(run_.axsUnit, kName, errmes)) return;
        read_ = r.int32();
        write_ = r.int32();
        FText<1> form;
        r.chars(form);
        if (!r.complete(run_.axsUnit, kName, errmes)) return;
        form_ = form[0];
        // The extra entry lies one past the logical files, so the file tables need room for it as
        // well.
        if (extraEntry() > model_.zvinc5.MMNFL) return fault::fail(kName, "E 1 430", errmes, fault::internal);
        if (read_ < 1 || read_ > extraEntry()) return damagedStatementField(run_.axsUnit, "RDFLNO", read_, kName, errmes);
        if (write_ < 1 || write_ > extraEntry()) return damagedStatementField(run_.axsUnit, "WRFLNO", write_, kName, errmes);
        // This state belongs to one file and is reset even for a file about to be passed over, so
        // that nothing carries over from the one before.
        file_.clear(R());
        fileCounted_ = false;
        passing_ = false;
        postsimOnly_ = false;
        if (debug(debugopt::kUpdateSummary) && run_.nsol == 3) {
            summary(total_, errmes);
            if (errmes.failed()) return;
        }
        const bool extra = write_ == extraEntry();
        // One solution leaves nothing to extrapolate, so files not in text form are passed over.
        // Extra data in text form also need finalExtra or postsim to be worth writing.
        if (run_.nsol == 1 && (form_ != 't' || (extra && !run_.finalExtra && !run_.postsim))) {
            passing_ = true;
            return;
        }
        // In the last subinterval a logical file is written only if its fludst mark is 'y', and
        // the extra data only if finalExtra is set. Anything else is passed over, unless the test
        // below finds that it must still be read.
        if (last_ && ((!extra && model_.zvinc5.fludst(write_)[0] != 'y') || (extra && !run_.finalExtra))) {
            // Read only for the post-simulation pass, which needs the extra data.
            postsimOnly_ = postsimPass() && read_ == extraEntry();
            passing_ = !postsimOnly_;
            if (passing_) return;
        }
        // Solution s has its version in slot 4 + s, so three solutions open slots 5, 6 and 7 on
        // units_[0] to units_[2].
        for (int32_t s = 1; s <= run_.nsol; ++s) {
            int32_t& unit = units_[static_cast<std::size_t>(s - 1)];
            if (!openOn(unit, "SOLNUN", read_, 4 + s, "old", "header", "E-Old file not opened", errmes)) return;
            pass_.files.afsAt(read_, 4 + s) = "r";
        }
        // Slot 2 is the final version. openHeaderOutput, route and endFile all go by this value,
        // so it must be set before an output is opened.
        slot_ = run_.nsol == 1 || last_ ? 2 : interimSlot();
        if (postsimOnly_) {
            fileOpen_ = true;
            return;
        }
        if (form_ == 'h') openHeaderOutput(errmes);
        else if (form_ == 't') openTextOutput(errmes);
        else fault::fail(kName, FText<70>(std::string("E-Unexpected WRFLTP") + form_), errmes, fault::internal);
        fileOpen_ = !errmes.failed();
    }

    void positionAtEnd(TextView failure, Status& errmes)
    {
        // Tested apart from errmes, because arrays must be added after the file's present contents
        // and not from wherever the unit happens to stand.
        bool done = false;
        endseq(outUnit_, "header", done, errmes);
        if (failed(kName, errmes)) return;
        if (!done) fault::fail(kName, failure, errmes, fault::plain);
    }

    void openHeaderOutput(Status& errmes)
    {
        // The final version of a logical file is opened as one that exists, and new arrays go
        // after its contents. Interim versions and the extra data start as new files.
        const bool existing = slot_ == 2 && write_ <= model_.zvinc5.NUMFL;
        if (!openOn(outUnit_, "WRUN", write_, slot_, existing ? "WRO" : "new", "header",
                    existing ? "E-WRO header file not opened" : "E-New header file not opened", errmes))
            return;
        if (existing) positionAtEnd("E-ENDSEQ failed", errmes);
        if (errmes.failed()) return;
        outText_ = false;
        pass_.files.afsAt(write_, slot_) = "w";
        // Only a final version gets creation information and history here, and it gets them before
        // its first array.
        if (slot_ == 2) creationAndHistory("header", "header", errmes);
    }

    void openTextOutput(Status& errmes)
    {
        if (!last_) {
            // Between subintervals the text file's data go in Header Array form to the
            // extra-data entry's version of this subinterval.
            const int32_t e = extraEntry();
            if (!openOn(outUnit_, "WRUN", e, interimSlot(), "WRO", "header", "E-EX89 file not reopened", errmes)) return;
            positionAtEnd("E-ENDSEQ problem", errmes);
            // With this false, headerUnits includes outUnit_ and the arrays take the Header Array
            // route although form_ is still 't'. endFile closes the file accordingly.
            outText_ = false;
            return;
        }
        if (!openOn(outUnit_, "WRUN", write_, 2, "new", "formatted", "E-New text file not opened", errmes)) return;
        outText_ = true;
        pass_.files.afsAt(write_, 2) = "w";
        creationAndHistory("print", "text", errmes);
    }

    void creationAndHistory(TextView creationKind, TextView historyKind, Status& errmes)
    {
        wrcref(outUnit_, run_.identification, creationKind, errmes);
        if (!errmes.failed())
            yqwhs(outUnit_, historyKind, run_.identification, run_.nsol, run_.steps, run_.method, errmes);
        failed(kName, errmes);
    }

    void endFile(Status& errmes)
    {
        StatementRecord r;
        if (!r.read(run_.axsUnit, kName, errmes)) return;
        FText<1> action;
        r.chars(action);
        if (!r.complete(run_.axsUnit, kName, errmes)) return;
        if (action[0] != 'd' && action[0] != 'k') return fault::fail(kName, "E-Unexpected EFACT", errmes, fault::internal);
        if (withoutFile(errmes) || passing_) return;
        fileOpen_ = false;
        // A solution's version is kept if perSolutionFiles is 'a', if it is the last one and the
        // setting is 'l', or if the statement says 'k'. With three solutions, setting 'l' and
        // action 'd', slots 5 and 6 are marked 'd' and slot 7 is marked 'k'.
        for (int32_t s = 1; s <= run_.nsol; ++s) {
            const bool keep = run_.perSolutionFiles == 'a' || (s == run_.nsol && run_.perSolutionFiles == 'l') ||
                              action[0] == 'k';
            // Debug option 173 keeps the work version for a look while the run goes on; it
            // stays marked for deletion, so the run's end removes it as the work file it is.
            const bool stays = keep || debug(debugopt::kKeepUpdateWork);
            clseq(units_[static_cast<std::size_t>(s - 1)], stays ? TextView("keep") : TextView("delete"), errmes);
            if (failed(kName, errmes)) return;
            pass_.files.afsAt(read_, 4 + s) = keep ? "k" : "d";
        }
        // startFile opened no output in this case, so there is none to close or mark.
        if (postsimOnly_) return;
        if (outText_) clseq(outUnit_, "keep", errmes);
        else clnwhf(outUnit_, "keep", errmes);
        if (failed(kName, errmes)) return;
        // Text-form data between subintervals went to the extra entry, so the mark belongs to that
        // entry and not to write_.
        const bool interim = form_ == 't' && !last_;
        pass_.files.afsAt(interim ? extraEntry() : write_, interim ? interimSlot() : slot_) = "k";
        // Accuracy is scored only from three solutions, and a file whose arrays were merely copied
        // has nothing to report.
        if (run_.nsol == 3 && fileCounted_) fileSummary(errmes);
    }

    void fileSummary(Status& errmes)
    {
        if (read_ <= model_.zvinc5.NUMFL) {
            zkto1("\\n NEXT SUMMARY IS FOR UPDATED DATA FROM LOGICAL FILE %t\\n", model_.zvinc5.fllnam(read_), 0,
                  errmes);
        } else {
            zkto1("\\n NEXT SUMMARY IS FOR UPDATED DATA READ FROM TERMINAL %s", "and/or", 0, errmes);
            if (!errmes.failed()) zkto1("\\n  INITIALISED VIA FORMULA(INITIAL)s (not %s)", "written elsewhere", 0, errmes);
        }
        if (!errmes.failed()) summary(file_, errmes);
        // finish needs this number to decide whether an overall summary is due.
        ++summaries_;
    }

    void summary(const AccuracyTally& t, Status& errmes)
    {
        TextArray labels(3, MMRES);  // the code labels, filled by the summary writer
        yqwexs({"t", 0}, R(), false, true, t, labels, false, nullptr, "d", errmes);
        failed(kName, errmes);
    }

    void rangeTest(Status& errmes)
    {
        StatementRecord r;
        if (!r.read(run_.axsUnit, kName, errmes)) return;
        r.chars(op_);
        r.chars(bound_);
        r.complete(run_.axsUnit, kName, errmes);
    }

    // The extents of the write's indices and their number of values.
    int64_t extents(const Write& w, Dims7& N) const
    {
        // An unused dimension counts as 1, and so does an index fixed at one element. Sets of
        // sizes 10 and 4 with the second index fixed at element 3 give extents 10, 1, 1 and so on,
        // and 10 values.
        N.fill(1);
        int64_t n = 1;
        for (int32_t k = 0; k < w.narg; ++k) {
            const auto K = static_cast<std::size_t>(k);
            N[K] = w.fixed[K] > 0 ? 1 : sets_.ssz(w.sets[K]);
            n *= N[K];
        }
        return n;
    }

    void write(bool characterMark, bool afterCv, Status& errmes)
    {
        // The record of a "wm" mark stands ahead of the write's own records, so it has to be used
        // up first.
        if (characterMark) {
            StatementRecord r;
            if (!r.read(run_.axsUnit, kName, errmes)) return;
            FText<1> c;
            r.chars(c);
            if (!r.complete(run_.axsUnit, kName, errmes)) return;
            if (c[0] != 'c') return damagedStatementField(run_.axsUnit, "MAPKND", static_cast<unsigned char>(c[0]), kName, errmes);
        }
        Write w;
        w.characters = characterMark;
        if (!readWrite(sets_, run_.axsUnit, w, errmes)) return;
        // Arrays with read mark 'n' are left out of the last subinterval unless a post-simulation
        // pass is to follow. The tests come after readWrite, so the statement file already stands
        // at the next statement.
        if ((passing_ && w.readMark != 'n') || (w.readMark == 'n' && !run_.postsim && last_)) return;
        if (passing_ || withoutFile(errmes)) return;
        // Only the upper end is tested. A number below 1 is allowed and makes the later lookups
        // fall back to the long name on the file and to row order.
        if (w.readNumber > model_.zvinc1.NUMRD) return fault::fail(kName, "E-READNO out of range", errmes, fault::internal);
        // The search compares the first 12 characters of the statement's 15-character name. The
        // number it finds identifies the coefficient to the range test and in arithmetic messages.
        int32_t csno = 0;
        for (int32_t c = 1; c <= model_.zvinc1.NUMCS && csno == 0; ++c)
            if (sameText(model_.zvinc1.csnam(c), w.name.sub(1, 12))) csno = c;
        if (csno == 0)
            return fault::fail(kName, FText<70>("E-Unknown coefficient " + w.name.trimmedStr()), errmes, fault::internal);
        // Has to come before the writers below, since headerUnits and count go by the targets it
        // sets.
        if (!route(w, errmes)) return;
        // Character data are recognised by the "wm" mark alone, so this test comes before dataType
        // is looked at.
        if (w.characters) return copyStrings(w, errmes);
        if (w.dataType == 'i') return copyIntegers(w, errmes);
        writeReals(w, csno, afterCv, errmes);
    }

    // Where the array goes: the write file (unless only the post-simulation pass reads
    // the data), also the post-simulation version of the extra data (UNPSIM) when the
    // extra data are read, and the post-simulation extra-data file (SUIUN) in place of the
    // final file for extra data no file supplied.
    bool route(const Write& w, Status& errmes)
    {
        // Chosen afresh for each array, because the read mark can send two arrays of the same file
        // to different places.
        to_ = Targets{};
        to_.normal = !postsimOnly_;
        if (postsimPass() && read_ == extraEntry()) {
            to_.unpsim = unpsimUnit_ != 0;
            if (write_ == extraEntry()) {
                if (w.readMark == 'y') {
                    if (w.file != -1) return fault::refused(kName, "E-expect FLNO=-1 here", errmes, fault::internal);
                    // Without finalExtra the array can still reach the post-simulation version,
                    // but not the final file.
                    to_.normal = to_.normal && run_.finalExtra;
                } else if (w.readMark != 'n') {
                    return fault::refused(kName, "E-Expect INREAD=\"n\" here", errmes, fault::internal);
                }
            } else {
                if (w.file != write_) return fault::refused(kName, "E-Expect WRFN=FLNO here", errmes, fault::internal);
                if (w.readMark != 'y' && w.readMark != 'f')
                    return fault::refused(kName, "E-Expect INREAD=\"y\" or \"f\" here", errmes, fault::internal);
                to_.normal = to_.normal && model_.zvinc5.fludst(write_)[0] == 'y';
            }
        }
        // This target replaces the final file instead of adding to it, and it makes count use the
        // post-simulation tally in place of the file's.
        if (write_ == extraEntry() && w.readMark == 'n' && slot_ == 2 && suiunUnit_ != 0) {
            to_.suiun = true;
            to_.normal = false;
        }
        return true;
    }

    // The Header Array files the array goes to (the text write file is handled apart).
    std::vector<int32_t> headerUnits() const
    {
        std::vector<int32_t> units;
        if (to_.normal && !outText_) units.push_back(outUnit_);
        if (to_.unpsim) units.push_back(unpsimUnit_);
        if (to_.suiun) units.push_back(suiunUnit_);
        return units;
    }

    // The labels of the array: set names, element-status letters, 'e' and the element
    // number for a fixed index.
    struct Labels {
        TextArray setNames{12, 7}, letters{1, 7};
        Vec<int32_t> positions, addresses;
        Labels(const Zvinc5Layout& sets, const Write& w)
        {
            positions.allocate({7});
            addresses.allocate({7});
            for (int32_t k = 1; k <= w.narg; ++k) {
                const int32_t s = w.sets[static_cast<std::size_t>(k - 1)], e = w.fixed[static_cast<std::size_t>(k - 1)];
                setNames(k) = sets.stnm(s);
                letters(k) = e > 0 ? TextView("e") : sets.stelst(s);
                positions(k) = e;
                // For element 3 of a set whose names start at 101 the address is 101 + 3 - 1 =
                // 103; for a whole set it is the start, 101.
                addresses(k) = e > 0 ? sets.elad(s) + e - 1 : sets.elad(s);
            }
        }
    };

    void writeReals(const Write& w, int32_t csno, bool afterCv, Status& errmes)
    {
        Dims7 N;
        const int64_t n = extents(w, N);
        // An array that is not marked as updated is read from the first solution only and goes out
        // as it was read.
        const int32_t S = w.updated == 'y' && run_.nsol > 1 ? run_.nsol : 1;
        Vec<float> values;
        // Holds one block of n values per solution, end to end, and one block more. With n = 10
        // and three solutions the size is 40 and the blocks start at 1, 11 and 21. An empty array
        // still gets some storage.
        if (values.allocate({std::max<int64_t>(n, 1) * (S + 1)}) != 0) return zkaerr(1, errmes), peret(kName);
        FText<70> longName;
        FText<5> echo;
        zkeha(echo, errmes);
        if (failed(kName, errmes)) return;
        for (int32_t s = 1; s <= S; ++s) {
            Dims7 found{};
            gtrvad(units_[static_cast<std::size_t>(s - 1)], w.header, values, static_cast<int32_t>(values.size()),
                   "DWA declared locally in YQUDEX", static_cast<int32_t>(1 + (s - 1) * n), found, 7, longName,
                   sameText(echo, "on"), errmes);
            if (failed(kName, errmes)) return;
            // The shape on file has to be the one the statement implies; otherwise values of
            // different components would be paired across the solutions.
            if (found != N) return fault::fail(kName, "E-RDSZ() and N() differ", errmes, fault::internal);
        }
        // After this step the first n elements are the result: extrapolated, or as read when S is
        // 1. The extents N keep the later blocks out of what is written.
        if (S > 1) extrapolate(w, csno, values, n, S, errmes);
        if (errmes.failed()) return;
        if (S > 1) {
            bool reported = false;
            zkapw2(" The problem occurred while extrapolating",
                   "\\n  to find updated values of coefficient \"" + w.name.trimmedStr() + "\".", false, reported, errmes);
            if (failed(kName, errmes)) return;
            // Once set this stays set, and finish turns it into an error, so the remaining arrays
            // are still worked through first.
            arithmetic_ = arithmetic_ || reported;
        }
        const char setting = method_.yqrcw2.updated;
        // The test sees the float values that are about to be written, after any extrapolation. It
        // needs both a "cv" just before this write and one of the three settings.
        if (afterCv && (setting == 'e' || setting == 'b' || setting == 'w')) {
            bool subintervalOk = true;
            Status test;
            yqcuv(model_.zvinc1, pass_.layout, op_, bound_, w.name.sub(1, 12), csno, 'e',
                  ArrayView<float, 7>(values.data(), {N[0], N[1], N[2], N[3], N[4], N[5], N[6]}), N, run_.debug, run_.lengths, method_, out_.valuesAcceptable, subintervalOk, test);
            if (test.failed()) {
                errmes = test;
                return peret(kName);
            }
            // With automatic set, a bad value marks the subinterval as unacceptable and leaves the
            // decision to the caller. Without it, finish raises an error if valuesAcceptable is
            // false.
            if (method_.yqrcw1.automatic != 0 && !subintervalOk) out_.subintervalAcceptable = false;
        }
        const TextArray& rdlnm = pass_.marks.rdlnm;
        // Prefers the long name given with the READ. A READ number below 1 or past the end of
        // rdlnm counts as a blank name, and then the long name found on the file is used.
        const FText<70> name =
            isBlank(rdlnm.count() >= w.readNumber && w.readNumber > 0 ? rdlnm(w.readNumber) : TextView(" "))
                ? longName
                : FText<70>(rdlnm(w.readNumber));
        if (to_.normal && outText_) writeRealText(w, values, N, name, errmes);
        if (errmes.failed()) return;
        const Labels l(sets_, w);
        // An echo setting of "off" is obeyed only in the subintervals between the first and the
        // last; those two pass true whatever the setting.
        const bool echoOn = !(sameText(echo, "off") && run_.subinterval != 1 && !last_);
        for (int32_t unit : headerUnits()) {
            put7re(unit, w.header, ArrayView<float, 7>(values.data(), {N[0], N[1], N[2], N[3], N[4], N[5], N[6]}), N,
                   {1, 1, 1, 1, 1, 1, 1}, N, true, true, w.narg, w.name.sub(1, 12), true, 7, l.setNames, l.letters,
                   l.positions, l.addresses, elements_.MMEL, elements_.stel, name, 8000, echoOn, errmes);
            if (failed(kName, errmes)) return;
        }
    }

    void extrapolate(const Write& w, int32_t csno, Vec<float>& values, int64_t n, int32_t S, Status& errmes)
    {
        // With two solutions the third step count and the third value are 0, and it is S that
        // tells yqrex1 how many there are.
        const int32_t steps[3] = {run_.steps(1), run_.steps(2), S == 3 ? run_.steps(3) : 0};
        bool problem = false;
        for (int64_t i = 1; i <= n; ++i) {
            const double a = values(i), b = values(i + n), c = S == 3 ? values(i + 2 * n) : 0.0;
            double result = 0.0;
            yqrex1(debug_, yqexst_, S, steps, a, b, c, result, errmes);
            if (failed(kName, errmes)) return;
            if (S == 3) {
                int32_t code = 0, figures = 0, levels = 0;
                // Scoring needs the solutions' own values, so it has to happen before the result
                // is stored over values(i) below.
                yqtds(3, steps, values(i), values(i + n), values(i + 2 * n), run_.method, R(), run_.RQF, code,
                      figures, ' ', levels, errmes);
                if (failed(kName, errmes)) return;
                count(code, figures);
                if (debug(debugopt::kUpdateSummary)) {
                    if (i == 1) zkto1(" Coefficient \"%t\"", w.name.trimmed(), 0, errmes);
                    if (!errmes.failed())
                        zkto2(" Component number %i: %i figures agree, code %t.", "\\x", std::to_string(code), " ",
                              static_cast<int32_t>(i), figures, errmes);
                    if (failed(kName, errmes)) return;
                }
            }
            // The result is narrowed from double to float and takes the place of the first
            // solution's value. The other blocks stay unchanged, so values(i + n) is still the
            // second solution's value for component i.
            values(i) = static_cast<float>(result);
            bool reported = false;
            const Zvinc1Description& coefficients = model_.zvinc1;
            // Called for each element with the coefficient's number and the element's position, so
            // that a problem can be tied to one component. A reported problem does not stop the
            // loop; it is remembered and raised in finish.
            zkapsc(false, csno, static_cast<int32_t>(i), coefficients.NUMCS, coefficients.csnam, coefficients.csnind,
                   coefficients.csstn, sets_.ssz, sets_.stelst, sets_.elad, elements_.stel,
                   "while extrapolating to find updated values", "Coefficient", reported, errmes);
            if (failed(kName, errmes)) return;
            problem = problem || reported;
        }
        if (problem) arithmetic_ = true;
    }

    void count(int32_t code, int32_t figures)
    {
        // A code outside 1 to MMRES has no place in the tables, so the value is left out of all
        // the tallies.
        if (code < 1 || code > MMRES) return;
        // Each value goes into two tallies: the overall one, and either the file's or the
        // post-simulation one.
        for (AccuracyTally* t : {&total_, to_.suiun ? &postsim_ : &file_}) {
            ++t->count[static_cast<std::size_t>(code)];
            t->least[static_cast<std::size_t>(code)] = std::min(t->least[static_cast<std::size_t>(code)], figures);
            // Figures outside 0 to MMFIG still count under their code but have no place in the
            // histogram.
            if (figures >= 0 && figures <= MMFIG) ++t->figures[static_cast<std::size_t>(figures)];
        }
        // Values in the post-simulation tally are reported by finish, so they must not bring about
        // a summary at the end of this file.
        if (!to_.suiun) fileCounted_ = true;
    }

    void writeRealText(const Write& w, Vec<float>& values, const Dims7& N, TextView longName, Status& errmes)
    {
        const SetTableView tables{sets_.stnm, TextView(sets_.stelst.data(), sets_.NUMST), sets_.elad, elements_.stel};
        ArrayLabels labels;
        labels.coefficient = w.name.sub(1, 12);
        for (int32_t k = 0; k < w.narg; ++k) labels.sets[static_cast<std::size_t>(k)] = w.sets[static_cast<std::size_t>(k)];
        labels.tables = &tables;
        FText<3> layout = layoutOf(w.readNumber);
        std::array<int32_t, 7> sizes = N;
        std::array<int32_t, 7> selectors{};
        yqhwct(outUnit_, w.name.sub(1, 12), w.narg, N, " ", longName, w.sets, selectors, tables, errmes);
        if (failed(kName, errmes)) return;
        bool success = false, headerGiven = true;
        FText<4> header = w.header;
        FText<70> name(longName);
        Vec<float> work;
        work.allocate({std::max<int64_t>(values.size(), 1)});
        rwr7tx("w", outUnit_, "a", true, false, w.narg, N, values, {1, 1, 1, 1, 1, 1, 1}, static_cast<int32_t>(work.size()),
               "DWA", work, 1, sizes, layout, ' ', false, pass_.files.flrls(write_), false, false, labels, success,
               headerGiven, header, name, errmes);
        if (failed(kName, errmes)) return;
        // rwr7tx also reports through this flag, so it is tested even when errmes shows no error.
        if (!success) {
            fault::fail(kName, "E-Stop because of RWR7TX error", errmes, fault::plain);
        }
    }

    FText<3> layoutOf(int32_t readNumber) const
    {
        // A READ number below 1 gives row order, as does any letter other than 'c' or 's'.
        const char order = readNumber >= 1 ? pass_.marks.rdtxor(readNumber)[0] : 'r';
        return order == 'c' ? FText<3>("col") : (order == 's' ? FText<3>("sso") : FText<3>("row"));
    }

    void copyIntegers(const Write& w, Status& errmes)
    {
        // getivn and putiv work in rows and columns, so an integer array can have two indices at
        // most.
        if (w.narg > 2) return fault::fail(kName, "E-Unexpected NIND for integer", errmes, fault::internal);
        if (w.updated == 'y') return fault::fail(kName, "E-Cannot update integers", errmes, fault::internal);
        Dims7 N;
        const int64_t n = extents(w, N);
        Vec<int32_t> values;
        values.allocate({std::max<int64_t>(n, 1)});
        int32_t rows = 0, cols = 0;
        FText<70> longName;
        // Integers are not extrapolated, so the first solution's copy is the one passed on.
        getivn(units_[0], w.header, values, static_cast<int32_t>(values.size()), 1, rows, cols, longName, errmes);
        if (failed(kName, errmes)) return;
        // Widened to 64 bits before the multiplication, so that two large extents cannot overflow.
        // Only the product is compared, and the array goes out in the shape it had on the file.
        if (static_cast<int64_t>(rows) * cols != n) return fault::fail(kName, "E-RDSZ() and N() differ", errmes, fault::internal);
        for (int32_t unit : headerUnits()) {
            putiv(unit, w.header, values, static_cast<int32_t>(values.size()), 1, rows, cols, longName, errmes);
            if (failed(kName, errmes)) return;
        }
        if (!to_.normal || !outText_) return;
        const SetTableView tables{sets_.stnm, TextView(sets_.stelst.data(), sets_.NUMST), sets_.elad, elements_.stel};
        ArrayLabels labels;
        labels.coefficient = w.name.sub(1, 12);
        labels.sets[0] = w.narg >= 1 ? w.sets[0] : 0;
        labels.sets[1] = w.narg >= 2 ? w.sets[1] : 0;
        labels.tables = &tables;
        FText<3> layout = layoutOf(w.readNumber);
        bool success = false, headerGiven = true;
        FText<4> header = w.header;
        rwi2tx("w", outUnit_, layout, w.narg, values, ' ', pass_.files.flrls(write_), rows, cols, 1, 1, rows, cols,
               false, false, labels, false, success, headerGiven, header, longName, errmes);
        if (failed(kName, errmes)) return;
        if (!success) {
            fault::fail(kName, "E-Stop because of RWI2TX error", errmes, fault::plain);
        }
    }

    void copyStrings(const Write& w, Status& errmes)
    {
        TextArray strings(12, 1);
        int32_t nstr = 0, lenstr = 0;
        FText<70> longName;
        Dims7 N;
        const int64_t expected = extents(w, N);
        // The space is sized from the statement before the read, with at least one string; the
        // number read must then match the expected one exactly.
        strings.resize(12, static_cast<int>(std::max<int64_t>(expected, 1)));
        getcvn(units_[0], w.header, strings, strings.count(), 1, nstr, lenstr, longName, errmes);
        if (failed(kName, errmes)) return;
        if (nstr != expected) return fault::fail(kName, "E-Unexpected number of strings read", errmes, fault::internal);
        for (int32_t unit : headerUnits()) {
            putcv(unit, w.header, strings, strings.count(), 1, nstr, 12, longName, errmes);
            if (failed(kName, errmes)) return;
        }
        if (!to_.normal || !outText_) return;
        // A heading goes ahead of the strings; for 3 of them it reads "3 strings length 12 ;".
        zktog("f", outUnit_, "%i strings length %i ;", "\\x", "\\x", " ", " ", " ", nstr, 12, 0.0f, 0.0f, errmes);
        for (int32_t i = 1; i <= nstr && !errmes.failed(); ++i) zktow("f", outUnit_, "a", strings(i), errmes);
        failed(kName, errmes);
    }

    void copySetVector(Status& errmes)
    {
        StatementRecord r;
        if (!r.read(run_.axsUnit, kName, errmes)) return;
        const int32_t set = r.int32();
        FText<4> header;
        r.chars(header);
        if (!r.complete(run_.axsUnit, kName, errmes)) return;
        // Set vectors and element names are copied only when there is more than one solution. The
        // statement's record has been read by then, so skipping it leaves the next statement in
        // place.
        if (run_.nsol <= 1 || passing_ || withoutFile(errmes)) return;
        if (set < 1 || set > sets_.NUMST) return damagedStatementField(run_.axsUnit, "SETNO", set, kName, errmes);
        const int32_t size = sets_.ssz(set);
        Vec<int32_t> values;
        values.allocate({std::max(size, 1)});
        int32_t rows = 0, cols = 0;
        FText<70> longName;
        getivn(units_[0], header, values, static_cast<int32_t>(values.size()), 1, rows, cols, longName, errmes);
        if (failed(kName, errmes)) return;
        // A vector stored as one column or as one row is accepted, and it is written back the same
        // way round.
        if (!((rows == size && cols == 1) || (rows == 1 && cols == size)))
            return fault::fail(kName, "E-Sizes not as expected", errmes, fault::plain);
        putiv(outUnit_, header, values, static_cast<int32_t>(values.size()), 1, rows, cols, longName, errmes);
        failed(kName, errmes);
    }

    void copyElements(Status& errmes)
    {
        StatementRecord r;
        if (!r.read(run_.axsUnit, kName, errmes)) return;
        const int32_t set = r.int32();
        if (!r.complete(run_.axsUnit, kName, errmes)) return;
        if (run_.nsol <= 1 || passing_ || withoutFile(errmes)) return;
        if (set < 1 || set > sets_.NUMST) return damagedStatementField(run_.axsUnit, "SETNO", set, kName, errmes);
        const int32_t size = sets_.ssz(set), at = sets_.elad(set);
        // The set's names must lie wholly inside the element table: a start of 101 and a size of 5
        // need places up to 105.
        if (at < 1 || at + size - 1 > elements_.MMEL) return damagedStatementField(run_.axsUnit, "ELAD", at, kName, errmes);
        FText<70> longName;
        // The names pass through the model's own element table at the set's own place, so what is
        // read from the file replaces what stood there, and putcv then writes that same stretch.
        getcvc(units_[0], model_.zvinc5.stelhd(set), elements_.stel, elements_.MMEL, at, size, 12, longName, errmes);
        if (!errmes.failed())
            putcv(outUnit_, model_.zvinc5.stelhd(set), elements_.stel, elements_.MMEL, at, size, 12, longName, errmes);
        failed(kName, errmes);
    }

    void finish(Status& errmes)
    {
        // The file is closed before its summary, while its unit is released further down with the
        // others.
        if (suiunUnit_ != 0) {
            clnwhf(suiunUnit_, "keep", errmes);
            if (failed(kName, errmes)) return;
            if (run_.nsol == 3) {
                zkto1("\\n NEXT SUMMARY IS FOR %s\\n", "UPDATED FORMULA INITIAL DATA FILE", 0, errmes);
                if (!errmes.failed()) summary(postsim_, errmes);
                if (errmes.failed()) return;
                ++summaries_;
            }
        }
        // After a single summary the overall figures would only repeat it, so two or more are
        // needed.
        if (run_.nsol == 3 && summaries_ > 1) {
            zkto("\\n NEXT SUMMARY IS FOR ALL UPDATED DATA\\n", errmes);
            if (!errmes.failed()) summary(total_, errmes);
            if (errmes.failed()) return;
        }
        // Handed out before the error tests at the end, so the caller has the counts even if one
        // of those fails.
        out_.counts = total_.count;
        out_.histogram = total_.figures;
        // endFile closes the files but leaves the units reserved for the next file, so they are
        // released here. Problems in releasing go to a status of their own and are not passed on.
        for (int32_t& unit : units_) {
            if (unit == 0) continue;
            Status releasing;
            FText<6> d("SOLNUN");
            zkuni2("end", unit, d, releasing);
        }
        if (outUnit_ != 0) {
            Status releasing;
            FText<6> d("WRUN");
            zkuni2("end", outUnit_, d, releasing);
        }
        if (unpsimUnit_ != 0) {
            // This file has been open since startSection. Its unit is released before the outcome
            // of the closing is looked at.
            clnwhf(unpsimUnit_, "keep", errmes);
            Status releasing;
            FText<6> d("UNPSIM");
            zkuni2("end", unpsimUnit_, d, releasing);
            if (failed(kName, errmes)) return;
        }
        if (suiunUnit_ != 0) {
            Status releasing;
            FText<6> d("SUIUN");
            zkuni2("end", suiunUnit_, d, releasing);
        }
        // Raised only now, when the statements have all been handled and the units released, so
        // one run reports the bad values of all the tested coefficients.
        if (method_.yqrcw1.automatic == 0 && !out_.valuesAcceptable) {
            zkto1("\\n Extrapolated values of at least one coefficient are \\n%s.", "  not in the required range", 0, errmes);
            if (!errmes.failed())
                zkto1("\\n (See the earlier message(s) referring to %s.)", "\"test that extrapolated value\"", 0, errmes);
            if (failed(kName, errmes)) return;
            return fault::fail(kName, "E-Extrap value out of range", errmes, fault::plain);
        }
        // Comes after the range error, so when both apply the range error is the one returned.
        if (arithmetic_) return fault::fail(kName, "E-Arithmetic problem encountered during routine YQUDEX", errmes, fault::plain);
        zkaprw("while updating coefficients in subroutine YQUDEX", " ", errmes);
        failed(kName, errmes);
    }

    const YqdebgRecord debug_;  // the run's debug switches, as the extrapolation takes them
    const ModelDescription& model_;
    PassTables& pass_;
    const Zvinc5Layout& sets_;
    Zvinc3Record& elements_;    // the element names, which the copied element headers pass through
    const ExtrapolatedUpdateRun& run_;
    const ExtrapolationSettings& yqexst_;  // the run's method and figures, as the extrapolation takes them
    MethodRecords& method_;
    ExtrapolatedUpdateResults& out_;
    bool last_ = false;
    std::array<int32_t, 3> units_{};
    int32_t outUnit_ = 0;
    bool outText_ = false;
    // The first two are file entries counted from 1, in which NUMFL + 1 stands for the extra data;
    // the third is the name slot being written.
    int32_t read_ = 0, write_ = 0, slot_ = 2;
    char form_ = 'h';
    bool passing_ = false;
    bool postsimOnly_ = false;  // the file is read only for the post-simulation pass
    // Set by route for one array at a time, and read by headerUnits, count and the text branches.
    struct Targets {
        bool normal = true, unpsim = false, suiun = false;
    } to_;
    int32_t unpsimUnit_ = 0, suiunUnit_ = 0;
    bool fileOpen_ = false;  // between an "sf" whose files are open and its "ef"
    FText<2> op_;
    FText<20> bound_;
    AccuracyTally total_, file_, postsim_;
    bool fileCounted_ = false;
    int32_t summaries_ = 0;
    bool arithmetic_ = false;
};

}  // namespace

void yqudex(const ModelDescription& model, PassTables& pass, const ExtrapolatedUpdateRun& run,
            const ExtrapolationSettings& yqexst, MethodRecords& method, ExtrapolatedUpdateResults& out,
            Status& errmes)
{
    // Tested before the Update exists, because its tallies are cleared with this number and their
    // histogram goes no further than MMFIG.
    if (yqexst.machineFigures > MMFIG) return fault::fail(kName, "E 1 861", errmes, fault::internal);
    // Built anew for each call, so its units, tallies and flags do not last into the next
    // subinterval. What has to last goes through pass, method and out.
    Update u(model, pass, run, yqexst, method, out);
    u.start(errmes);
    if (!errmes.failed()) u.loop(errmes);
}
