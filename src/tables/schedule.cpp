// Statement-group scheduling: which statement groups each pass carries out (`doig`) and
// which coefficients it calculates (`cscalc`), worked backwards from what the pass needs
// (yqrftd); the last SET/SUBSET group and the last group the shocks wait for (yqlss,
// yqlssw); the column and row offsets of the condensed system (yqrcbf).
// Reads the model description (coefficients, variables, statement groups, WRITEs and
// files) and the "CSRC" header of the Auxiliary Table file; writes the pass marks doig and
// cscalc, and the offsets colbf and rowbf of the layout; keeps run flag 13 (header echo)
// off while it reads.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/utilities.h"
#include "harray/harray.h"
#include "tables/tablecheck.h"
#include "tables/tables.h"

namespace {

bool groupIsKind(const Zvinc5Description& groups, int32_t g, TextView kind) { return sameText(groups.igtp(g), kind); }

// The position in csrig of each group's first entry, and each group's ordinal among the
// WRITE groups (0 for other kinds).
struct GroupLayout {
    // Both vectors are indexed by the group number itself, so they hold NUMIG + 1 elements and
    // element 0 goes unused.
    std::vector<int32_t> first;
    std::vector<int32_t> writeOrdinal;
};

// Runs a position through the groups in order: with ncsrig of 2, 0 and 3 the first entries are 1,
// 3 and 3. An empty group shares its position with the next one, so a caller must test the entry
// count before it reads csrig there.
void layOutGroups(const Zvinc5Description& groups, GroupLayout& layout, TextView trace, Status& errmes)
{
    int32_t total = 0;
    inttot(groups.MMNIG, groups.NUMIG, groups.ncsrig, total, errmes);
    if (failed(trace, errmes)) return;
    // Checked before positions are handed out, since Scheduler::entry reads csrig without a range
    // test of its own.
    if (total > groups.MMCSRI) return fault::fail(trace, "E-Statement-group lists beyond CSRIG", errmes, fault::internal);
    layout.first.assign(static_cast<std::size_t>(groups.NUMIG) + 1, 1);
    layout.writeOrdinal.assign(static_cast<std::size_t>(groups.NUMIG) + 1, 0);
    int32_t position = 1;
    int32_t writes = 0;
    for (int32_t g = 1; g <= groups.NUMIG; ++g) {
        if (groups.ncsrig(g) < 0) return fault::fail(trace, "E-Negative NCSRIG", errmes, fault::internal);
        layout.first[static_cast<std::size_t>(g)] = position;
        position += groups.ncsrig(g);
        if (groupIsKind(groups, g, "wr")) {
            // Counted in group order, because the WRITE descriptions wrvltp and wrfln are indexed
            // by this ordinal and not by the group number.
            if (++writes > groups.NUMWR)
                return fault::fail(trace, "E-More WRITE groups than WRITE statements", errmes, fault::internal);
            layout.writeOrdinal[static_cast<std::size_t>(g)] = writes;
        }
    }
}

// Holds references, so the model, marks, pass, layout and status must outlive it. The public steps
// run in the order declared: the first seeds cscalc, the backward walk spreads those needs over
// the groups, and the last two adjust doig once the walk is complete. Both mark arrays must be
// reset beforehand.
class Scheduler {
public:
    Scheduler(const ModelDescription& model, PassMarks& marks, const GroupSchedulePass& pass, const GroupLayout& layout,
              Status& errmes)
        : model_(model), groups_(model.zvinc5), marks_(marks), p_(pass), layout_(layout), errmes_(errmes),
          fstpas_(pass.FSTPAS())
    {
    }

    void markWhatThePassNeeds();
    void walkGroupsBackwards();
    void shareReadsOfOneHeader();
    void checkAssertionsAndWrites();

private:
    int32_t entry(int32_t g, int32_t k) const
    {
        return groups_.csrig(layout_.first[static_cast<std::size_t>(g)] + k - 1);
    }
    int32_t entryCount(int32_t g) const { return groups_.ncsrig(g); }
    // An empty group yields 0, which calculated, markCalculated and isSetMapping all treat as no
    // coefficient.
    int32_t firstEntry(int32_t g) const { return entryCount(g) >= 1 ? entry(g, 1) : 0; }
    char ps(int32_t g) const { return groups_.igpostsim(g)[0]; }
    bool isKind(int32_t g, TextView kind) const { return groupIsKind(groups_, g, kind); }
    bool calculated(int32_t c) const { return c >= 1 && c <= model_.zvinc1.NUMCS && marks_.cscalc(c)[0] == 'y'; }
    // Numbers outside 1 to NUMCS are ignored, so callers may pass 0 or the codes -1 and -100
    // untested. Marks are added here and not taken back.
    void markCalculated(int32_t c)
    {
        if (c >= 1 && c <= model_.zvinc1.NUMCS) marks_.cscalc(c) = "y";
    }
    bool isSetMapping(int32_t c) const
    {
        const Zvinc1Description& coefficients = model_.zvinc1;
        return c >= 1 && c <= coefficients.NUMCS && coefficients.csmpdm(c) >= 1 && coefficients.csmpcd(c) >= 1;
    }
    void setDoIt(int32_t g, bool doIt) { marks_.doig(g) = doIt ? "y" : "n"; }
    bool postSimulation() const { return p_.POSTSIMPASS1 || p_.POSTSIMPASS2 || p_.POSTSIMPASS3; }
    // Post-simulation passes 2 and 3 walk the groups marked 'y'; other passes, post-simulation
    // pass 1 included, walk those marked 'n'.
    bool ordinary(int32_t g) const { return ps(g) == ((p_.POSTSIMPASS2 || p_.POSTSIMPASS3) ? 'y' : 'n'); }
    // A set mapping is read or computed on the first pass of its kind of run.
    bool mappingDone(int32_t g) const
    {
        return (ps(g) == 'n' && (fstpas_ || p_.PRELIM)) || (ps(g) == 'y' && (p_.POSTSIMPASS2 || p_.POSTSIMPASS3));
    }
    // The display or write test: this run does them, on this pass, for this group.
    bool outputWanted(int32_t g, bool runDoes, bool atAllSteps, bool modelDoes) const
    {
        // Post-simulation pass 3 ignores the step, while elsewhere a group waits for the first
        // pass unless all steps are asked for. Groups numbered above NIGMOD do not need modelDoes:
        // with NIGMOD 10, group 12 passes without it but group 8 does not.
        const bool passWants = p_.POSTSIMPASS3 ? ps(g) == 'y' : ps(g) == 'n' && (atAllSteps || fstpas_);
        return runDoes && passWants && (g > p_.NIGMOD || modelDoes);
    }
    void display(int32_t g);
    void write(int32_t g);
    void zeroDivideDefault(int32_t g);
    void set(int32_t g);
    void read(int32_t g);
    void formula(int32_t g);

    const ModelDescription& model_;
    const Zvinc5Description& groups_;
    PassMarks& marks_;
    const GroupSchedulePass& p_;
    const GroupLayout& layout_;
    Status& errmes_;
    bool fstpas_;
};

// Seeds cscalc from separate sources that only add marks, so their order does not matter. The
// seeds are what the backward walk judges the last reads and formulas by.
void Scheduler::markWhatThePassNeeds()
{
    const Zvinc1Description& tables = model_.zvinc1;
    if (p_.VALWNT || p_.XTRUDC) {
        // Without ALLCSV only the first NUCS coefficients are candidates; the bound by NUMCS keeps
        // the index of csow in range.
        const int32_t last = std::min(p_.ALLCSV ? tables.NUMCS : p_.NUCS, tables.NUMCS);
        for (int32_t c = 1; c <= last; ++c) {
            if (tables.csow(c) == 0) markCalculated(c);
        }
    }
    const int32_t variables = std::min<int64_t>(tables.NUMVC, tables.vclev.extent(1));
    if (p_.dolevl && fstpas_) {
        for (int32_t v = 1; v <= variables; ++v) markCalculated(tables.vclev(v));
    }
    // EQSOLV is enough by itself, while MODSIM with EQSOL0 counts on the first pass alone and is
    // cancelled by REUSBC or BCVDEL.
    const bool solving = p_.EQSOLV || (p_.MODSIM && p_.EQSOL0 && fstpas_ && !p_.REUSBC && !p_.BCVDEL);
    if (solving && !p_.PRELIM && !postSimulation()) {
        for (int32_t c = 1; c <= tables.NUMCS; ++c) {
            if (tables.csnud(c)[0] == 'y') markCalculated(c);
        }
    }
    if (p_.MODSIM && !p_.PRELIM && !postSimulation()) {
        // The list csmvc is flat, with the entries of variable 1 first. With ncsmvc of 2 and 1,
        // variable 2 starts from position 2 and reads csmvc(3).
        int32_t position = 0;
        for (int32_t v = 1; v <= variables; ++v) {
            for (int32_t k = 1; k <= tables.ncsmvc(v) && position + k <= tables.NCSMVC; ++k) {
                if (marks_.smnd(v)[0] == 'y') markCalculated(tables.csmvc(position + k));
            }
            // The position moves on even for a variable whose smnd is not 'y'; otherwise the later
            // variables would read entries that belong to others.
            position += tables.ncsmvc(v);
        }
    }
}

void Scheduler::display(int32_t g)
{
    // Returning here keeps the 'n' that yqrftd set at the start, so displays are left out on these
    // passes.
    if (p_.PRELIM || p_.POSTSIMPASS1 || p_.POSTSIMPASS2) return;
    const bool wanted = outputWanted(g, p_.DODS, p_.DSALLS, p_.DSMOD);
    if (wanted) markCalculated(firstEntry(g));
    setDoIt(g, wanted);
}

void Scheduler::write(int32_t g)
{
    // On the preliminary pass and post-simulation pass 2 the decision is left to
    // checkAssertionsAndWrites, which runs when the walk has completed cscalc.
    if (p_.PRELIM || p_.POSTSIMPASS1 || p_.POSTSIMPASS2) return;
    const bool wanted = outputWanted(g, p_.DOWR, p_.WRALLS, p_.WRMOD);
    const int32_t c1 = firstEntry(g);
    if (wanted && c1 > 0) {
        // A 'c' write needs its coefficient marked so that the earlier groups that compute it are
        // carried out; a 'v' write adds no mark. The type is looked at only for a wanted write
        // with a positive first entry.
        const char kind = groups_.wrvltp(layout_.writeOrdinal[static_cast<std::size_t>(g)])[0];
        if (kind == 'c') {
            markCalculated(c1);
        } else if (kind != 'v') {
            return fault::fail("YQRFTD", "E-Expect WRVLTP to be c or v", errmes_, fault::internal);
        }
    }
    setDoIt(g, wanted);
}

// Marks the coefficient as needed but leaves doig alone. An empty group has nothing to mark, and
// more than one entry is an internal fault.
void Scheduler::zeroDivideDefault(int32_t g)
{
    if (entryCount(g) == 0) return;
    if (entryCount(g) != 1) return fault::fail("YQRFTD", "E-NCSIV/zd problem", errmes_, fault::internal);
    markCalculated(firstEntry(g));
}

// Adds needs only: the listed coefficients are marked so that earlier groups compute them, and
// doig of this group stays 'n'.
void Scheduler::set(int32_t g)
{
    if (!((p_.PRELIM && ps(g) == 'n') || (p_.POSTSIMPASS2 && ps(g) == 'y'))) return;
    for (int32_t k = 1; k <= entryCount(g); ++k) markCalculated(entry(g, k));
}

// The order of the tests matters: a set mapping follows mappingDone alone, even when DOALLI is on
// or the coefficient is already marked. The last case picks up, on the preliminary pass, reads
// whose second entry is -1.
void Scheduler::read(int32_t g)
{
    const int32_t c1 = firstEntry(g);
    bool done = false;
    if (isSetMapping(c1)) {
        done = mappingDone(g);
    } else if (p_.DOALLI || calculated(c1)) {
        done = true;
    } else if (p_.POSTSIMPASS1) {
        done = ps(g) == 'n';
    } else if (p_.POSTSIMPASS3) {
        done = ps(g) == 'y';
    } else {
        done = p_.PRELIM && entryCount(g) == 2 && entry(g, 2) == -1;
    }
    setDoIt(g, done);
    // The mark also reaches the groups before this one, so an earlier read or formula of the same
    // coefficient is carried out too, unless it is a set mapping.
    if (done) markCalculated(c1);
}

void Scheduler::formula(int32_t g)
{
    const int32_t c1 = firstEntry(g);
    bool done = false;
    // A first entry of -1 or -100 takes the place of a coefficient number. Assertions (-100) on
    // the preliminary pass and post-simulation pass 2 are settled later by
    // checkAssertionsAndWrites. An empty group gives 0 and ends in the fault below.
    if (c1 == -1) {
        done = (p_.PRELIM && ps(g) == 'n') || (p_.POSTSIMPASS2 && ps(g) == 'y');
    } else if (c1 == -100) {
        done = p_.DOAS && !p_.PRELIM && !p_.POSTSIMPASS2;
    } else if (c1 < 1) {
        return fault::fail("YQRFTD", "E-Unexpected CSNO here", errmes_, fault::internal);
    } else {
        done = isSetMapping(c1) ? mappingDone(g) : p_.DOALLI || calculated(c1);
    }
    // These two tests can only turn the decision on, so they come after the general rule and
    // override a 'no' from it.
    if (p_.POSTSIMPASS3 && c1 > 0 && ps(g) == 'y') done = true;
    if (p_.POSTSIMPASS1 && ps(g) == 'n' && c1 > 0 && c1 <= p_.NUCS) done = true;
    if (!done) return;
    marks_.doig(g) = "y";
    // Entry 1 is what the group computes, so its uses start at entry 2.
    for (int32_t k = 2; k <= entryCount(g); ++k) {
        const int32_t use = entry(g, k);
        if (use >= 1) {
            markCalculated(use);
        } else if (!p_.POSTSIMPASS2 && !p_.POSTSIMPASS3) {
            return fault::fail("YQRFTD", "E-Expect CSRIG positive except on PostSimPass3 or 2", errmes_, fault::internal);
        }
    }
    markCalculated(c1);
}

// Backwards, so that a group found needed marks its uses before the earlier groups that
// compute them are judged.
void Scheduler::walkGroupsBackwards()
{
    // If group 5 is needed and its formula uses coefficient 7, then 7 is marked before group 2,
    // which computes it, is reached, and group 2 is found needed as well. The loop ends at the
    // first error.
    for (int32_t g = groups_.NUMIG; g >= 1 && !errmes_.failed(); --g) {
        if (!ordinary(g)) continue;
        if (isKind(g, "ds") || isKind(g, "wr")) {
            tsteqi(entryCount(g), 1, "E 1 110", errmes_);
            if (errmes_.failed()) return peret("YQRFTD");
        }
        if (isKind(g, "ds")) {
            display(g);
        } else if (isKind(g, "wr")) {
            write(g);
        } else if (isKind(g, "zd")) {
            zeroDivideDefault(g);
        } else if (isKind(g, "st")) {
            set(g);
        } else if (isKind(g, "rd")) {
            read(g);
        } else if (isKind(g, "fm")) {
            formula(g);
        }
    }
}

// READ groups of two entries with the same second entry read one header: doing one does all.
void Scheduler::shareReadsOfOneHeader()
{
    if (!fstpas_ && !p_.PRELIM) return;
    const auto pairedRead = [this](int32_t g) { return isKind(g, "rd") && entryCount(g) == 2; };
    for (int32_t g = groups_.NUMIG; g >= 1; --g) {
        if (!pairedRead(g) || marks_.doig(g)[0] != 'y') continue;
        // The preliminary pass shares in both directions; otherwise a read brings in only the
        // groups before it. A group marked here with a lower number is itself visited later in the
        // loop.
        const int32_t last = p_.PRELIM ? groups_.NUMIG : g - 1;
        for (int32_t h = 1; h <= last; ++h) {
            if (pairedRead(h) && entry(h, 2) == entry(g, 2)) marks_.doig(h) = "y";
        }
    }
}

// On the preliminary pass and post-simulation pass 2 an assertion or a write is carried
// out only when everything it uses has been calculated.
void Scheduler::checkAssertionsAndWrites()
{
    if (!p_.PRELIM && !p_.POSTSIMPASS2) return;
    for (int32_t g = 1; g <= groups_.NUMIG; ++g) {
        const bool passFits = p_.PRELIM ? ps(g) != 'y' : ps(g) != 'n';
        const int32_t c1 = firstEntry(g);
        if (isKind(g, "fm") && c1 == -100) {
            // Starts from the pass test alone, discarding the walk's decision, and stops at the
            // first required coefficient that is not calculated.
            bool done = passFits;
            for (int32_t k = 2; k <= entryCount(g) && done; ++k) {
                const int32_t use = entry(g, k);
                if (use < 1) continue;
                // On post-simulation pass 2 only coefficients flagged in cspostsim must be
                // calculated; the others do not hold the assertion back.
                const bool needed = p_.PRELIM || model_.zvinc1.cspostsim(use)[0] == 'y';
                if (needed && !calculated(use)) done = false;
            }
            setDoIt(g, done);
        } else if (isKind(g, "wr")) {
            if (!passFits) {
                setDoIt(g, false);
            } else if (c1 > 0) {
                setDoIt(g, calculated(c1));
            }
        }
    }
}

// Debug option 176: the do-it letters of every group.
void listDoItLetters(int32_t groupCount, const TextArray& doig, Status& errmes)
{
    std::string letters;
    for (int32_t g = 1; g <= groupCount; ++g) letters += doig(g)[0];
    zkto("DOIG values at end of YQRFTD:", errmes);
    if (!errmes.failed()) zkto1("%t", letters, 0, errmes);
}

// Offsets of the condensed objects (status 'c') one after another; returns the total.
int32_t condensedOffsets(int32_t n, const Vec<int32_t>& sizes, const TextArray& status, Vec<int32_t>& offsets)
{
    // With sizes 4, 3 and 5 and only the second object not condensed, the offsets are 0, 4 and 4
    // and the total is 9. An object left out takes no room.
    const auto condensedSize = [&](int32_t i) { return status(i)[0] == 'c' ? sizes(i) : 0; };
    // Written without a test, so n must be at least 1; yqrcbf refuses smaller counts first.
    offsets(1) = 0;
    for (int32_t i = 2; i <= n; ++i) offsets(i) = offsets(i - 1) + condensedSize(i - 1);
    return offsets(n) + condensedSize(n);
}

}  // namespace

void yqrftd(const ModelDescription& model, PassMarks& marks, const GroupSchedulePass& pass, int32_t tableUnit,
            Status& errmes)
{
    FText<5> echo;
    silenceHeaderEcho(echo, errmes);
    if (failed("YQRFTD", errmes)) return;
    if (pass.PRELIM && pass.DOALLI) return fault::fail("YQRFTD", "E-PRELIM/DOALLI problem", errmes, fault::internal);
    const int32_t groupCount = model.zvinc5.NUMIG;
    const int32_t coefficientCount = model.zvinc1.NUMCS;
    // The reset is needed because several kinds of group return without touching their mark and
    // rely on finding 'n' there.
    for (int32_t g = 1; g <= groupCount; ++g) marks.doig(g) = "n";
    for (int32_t c = 1; c <= coefficientCount; ++c) marks.cscalc(c) = "n";
    if (pass.FSTPAS() && pass.rangeTest != 'n') {
        FText<70> longName;
        // Read after the reset and before the scheduler runs, so that the coefficients recorded in
        // the header count as calculated from the start.
        getcvc(tableUnit, "CSRC", marks.cscalc, marks.cscalc.count(), 1, coefficientCount, 1, longName, errmes);
        if (failed("YQRFTD", errmes)) return;
    }
    GroupLayout layout;
    layOutGroups(model.zvinc5, layout, "YQRFTD", errmes);
    if (errmes.failed()) return;
    Scheduler scheduler(model, marks, pass, layout, errmes);
    scheduler.markWhatThePassNeeds();
    scheduler.walkGroupsBackwards();
    if (errmes.failed()) return;
    // Both steps need the finished walk: sharing starts from the final doig marks, and the checks
    // need the complete cscalc.
    scheduler.shareReadsOfOneHeader();
    scheduler.checkAssertionsAndWrites();
    if (pass.listDoig) listDoItLetters(model.zvinc5.NUMIG, marks.doig, errmes);
    if (!errmes.failed()) restoreHeaderEcho(echo, errmes);
    if (errmes.failed()) peret("YQRFTD");
}

// Finds the last SET or SUBSET group and gives its ordinal among groups of its own kind: for kinds
// st, ss, st, fm the result is "st" and 2. With no such group the result stays "1" and 0.
void yqlss(const Zvinc5Description& groups, int32_t NIGMOD, TextRef LSSKND, int32_t& LSSCNT, bool& CLOSE1, Status&)
{
    const auto setOrSubset = [&groups](int32_t g) {
        return groupIsKind(groups, g, "st") || groupIsKind(groups, g, "ss");
    };
    LSSKND = "1";
    LSSCNT = 0;
    for (int32_t g = groups.NUMIG; g >= 1; --g) {
        if (!setOrSubset(g)) continue;
        LSSKND = groups.igtp(g);
        for (int32_t h = 1; h <= g; ++h) LSSCNT += sameText(groups.igtp(h), groups.igtp(g)) ? 1 : 0;
        break;
    }
    CLOSE1 = true;
    // Group NIGMOD itself is included in this scan, and the lower bound of 1 keeps the index valid
    // when NIGMOD is 0.
    for (int32_t g = std::max(NIGMOD, 1); g <= groups.NUMIG; ++g) {
        if (setOrSubset(g)) CLOSE1 = false;
    }
}

// The meaning of LSWCNT depends on LSWKND: an ordinal within the kind for "st" and "ss", the group
// number for "wr", and NUMIG + 1 for "dn".
void yqlssw(const Zvinc5Description& groups, int32_t NIGMOD, bool, bool rateShocks, TextRef LSWKND,
            int32_t& LSWCNT, bool& SHOCK1, Status& errmes)
{
    GroupLayout layout;
    layOutGroups(groups, layout, "YQLSSW", errmes);
    if (errmes.failed()) return;
    // A WRITE to the terminal or to a new text file must come before the shocks.
    const auto visibleWrite = [&groups, &layout](int32_t g) {
        const int32_t file = groups.wrfln(layout.writeOrdinal[static_cast<std::size_t>(g)]);
        if (file == -1) return true;
        // The range test comes first because wrfln may hold a number that is no index into the
        // file tables.
        return file >= 1 && file <= groups.NUMFL && sameText(groups.fltyp(file), "new") && groups.flfm(file)[0] == 't';
    };
    LSWKND = "1";
    LSWCNT = 0;
    SHOCK1 = true;
    for (int32_t g = groups.NUMIG; g >= 1; --g) {
        if (groupIsKind(groups, g, "st") || groupIsKind(groups, g, "ss")) {
            LSWKND = groups.igtp(g);
            for (int32_t h = 1; h <= g; ++h) LSWCNT += sameText(groups.igtp(h), groups.igtp(g)) ? 1 : 0;
        } else if (groupIsKind(groups, g, "wr") && visibleWrite(g)) {
            LSWKND = "wr";
            LSWCNT = g;
        } else {
            continue;
        }
        SHOCK1 = g <= NIGMOD;
        break;
    }
    // Rate shocks replace the kind and count found above, but SHOCK1 keeps the value from the
    // search.
    if (rateShocks) {
        LSWKND = "dn";
        LSWCNT = groups.NUMIG + 1;
    }
}

void yqrcbf(const Zvinc1Description& model, ModelLayout& layout, int32_t& columns, int32_t& rows, Status& errmes)
{
    Zvinc1Layout& offsets = layout.zvinc1;
    // Condensed status is tested only for a lone variable; with two or more, the count alone is
    // enough to go on.
    if (model.NUMVC < 1 || (model.NUMVC == 1 && model.vcstat(1)[0] != 'c'))
        return fault::fail("YQRCBF", "E-No vectors in condensed system", errmes, fault::internal);
    // The sizes in ncp must be filled in already, as the offsets in colbf are running sums of
    // them.
    columns = condensedOffsets(model.NUMVC, offsets.ncp, model.vcstat, offsets.colbf);
    if (model.NUMEQ < 1 || (model.NUMEQ == 1 && model.eqstat(1)[0] != 'c'))
        return fault::fail("YQRCBF", "E-No equations in condensed system", errmes, fault::internal);
    rows = condensedOffsets(model.NUMEQ, offsets.neq, model.eqstat, offsets.rowbf);
}
