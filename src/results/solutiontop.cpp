// The top of the Solution file (yqssim): the description of the model's variables, the
// closure, the shocks, the verbal description and the sets, written once per run, and the
// two selections of components that later writers use (cumulatively-retained and
// XAC-retained), kept in `slnsel` and on the CND Work file.
// Reads the model tables handed to it (variables, condensed and backsolved variables;
// closure lists, shocks, sets and subsets; element names; subset maps); writes the layout's
// bvcnin, bvcstn and NBVSTN, the marks' smnd and the record `slnsel`.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "model/executors/executors.h"
#include "results/results.h"
#include "results/taggedrecords.h"
#include "simulation/simulation.h"
#include "tables/tablerecords.h"

namespace {

// The work runs through yqssim, whose action picks one of three passes: everything, everything but
// the sets, or the sets alone. The full passes first derive per-variable counts from the closure,
// since both selections start from the endogenous counts found there. They then take the choices,
// write the headers in a fixed sequence through TopWriter, and finally mark variables and write
// the CND Work file. Counts run over condensed and backsolved variables in variable order, and
// component lists hold entries just for partly covered variables. Errors travel in one Status, and
// a failure stops the later steps.
constexpr TextView kName = "YQSSIM";

int32_t sum(VecView<int32_t> v, int32_t n)
{
    // Entries are read from 1 to n, so the view must hold at least n of them; with n zero the
    // total is 0.
    int32_t total = 0;
    for (int32_t i = 1; i <= n; ++i) total += v(i);
    return total;
}

// List entries of the partly listed variables.
int32_t listLength(VecView<int32_t> counts, VecView<int32_t> components, int32_t n)
{
    int32_t total = 0;
    // A variable with no components or with all of them has no list entries, because its count
    // already says which ones are meant. With counts 2, 3, 0 and components 5, 3, 4 the length is
    // 2: the second variable is full and the third is empty.
    for (int32_t i = 1; i <= n; ++i)
        if (counts(i) > 0 && counts(i) < components(i)) total += counts(i);
    return total;
}

// Steps 4 and 5: the argument lists and the closure counts of the condensed and
// backsolved variables, in variable order.
void describeVariables(const Zvinc1Description& variables, PassTables& pass, SolutionSelections& s, Status& errmes)
{
    // Two counters run side by side: b numbers condensed and backsolved variables, c just the
    // condensed ones, since the closure columns have a row for those alone. Statuses c, o, b, c
    // give b = 1, 2, 3 for the first, third and fourth variable, and c = 1 and 2 for the first and
    // fourth.
    Zvinc1Layout& layout = pass.layout.zvinc1;
    const ClosureColumns& closure = pass.closure;
    // At least one entry is allocated even when the model has no such variable, so the arrays are
    // never empty.
    for (Vec<int32_t>* v : {&s.bexcmp, &s.bndcmp, &s.bshcmp}) v->allocate({std::max(variables.NUMBVC, 1)});
    int32_t b = 0, c = 0;
    layout.NBVSTN = 0;
    for (int32_t v = 1; v <= variables.NUMVC; ++v) {
        const char status = variables.vcstat(v)[0];
        if (status != 'c' && status != 'b') continue;
        ++b;
        layout.bvcnin(b) = variables.vcnind(v);
        // The arguments of v lie together in vcstn from the 1-based position vcstnp(v): a pointer
        // of 4 with two arguments reads entries 4 and 5. They are packed one after another into
        // bvcstn, with NBVSTN as the running length.
        for (int32_t k = 0; k < variables.vcnind(v); ++k) {
            // The room is tested before NBVSTN is increased, so a full array ends in an internal
            // error and not in a write past its end.
            if (layout.NBVSTN + 1 > layout.bvcstn.size()) return fault::fail(kName, "E-DBVCSN error", errmes, fault::internal);
            layout.bvcstn(++layout.NBVSTN) = variables.vcstn(variables.vcstnp(v) + k);
        }
        if (status == 'c') {
            ++c;
            s.bexcmp(b) = closure.excmp(c);
            s.bndcmp(b) = closure.endcmp(c);
            s.bshcmp(b) = closure.shcomp(c);
        } else {
            // A backsolved variable counts as wholly endogenous and unshocked. Its endogenous
            // count equals its number of components, so it needs no entries in the closure's
            // endogenous list, and that list can be used unchanged for both kinds of variable.
            s.bexcmp(b) = 0;
            s.bndcmp(b) = layout.bvcncp(b);
            s.bshcmp(b) = 0;
        }
    }
}

// A selection made by the choosers: its counts, list and list length.
struct Selection {
    // There is one count per variable, while `list` has entries for partly chosen variables alone.
    // `length` is the number of list entries in use, which can be less than the size of `list`,
    // and `chosen` is the sum of the counts. For components 3 and 2 with counts 3 and 1, a list
    // holding 2 gives length 1 and chosen 4.
    std::vector<int32_t> counts, list;
    int32_t length = 0, chosen = 0;
};

// Copies counts and list into a Selection sized for the run's nb condensed and backsolved variables.
Selection selectionOf(int32_t nb, VecView<int32_t> counts, VecView<int32_t> list, int32_t length)
{
    // The caller supplies the list length, which must agree with the counts under the rule of
    // listLength. With nb zero the counts are empty, and choose pads them before use.
    Selection s;
    s.counts.assign(counts.data(), counts.data() + nb);
    s.list.assign(list.data(), list.data() + length);
    s.length = length;
    s.chosen = sum(counts, nb);
    return s;
}

// How the choices are taken, the tables they are sized by, and the endogenous components
// they start from.
struct ChoiceSetting {
    // The model and the pass tables are held by reference and must outlive the setting. The other
    // members have no useful value until choiceSetting has filled them.
    const ModelDescription& model;
    const PassTables& pass;
    bool commandFile = false, recovery = false;
    Selection endogenous{};
};

// Asks `choices` for a selection among the candidates and repeats the question while the answer is
// unusable. The result goes to `out`, whose counts have at least one entry and whose list has the
// full MMLIST capacity, so readers must go by out.length and not by the size of the list.
void choose(const SolutionChoices& choices, const ChoiceSetting& setting, TextView what, char defaultLetter,
            const Selection& candidates, const Selection& defaults, Selection& out, Status& errmes)
{
    const bool commandFile = setting.commandFile, recovery = setting.recovery;
    const int32_t n = std::max(setting.model.zvinc1.NUMBVC, 1);
    for (;;) {
        // Each round starts from zeroed output, so nothing of a rejected answer stays in the next
        // one.
        out.counts.assign(static_cast<std::size_t>(n), 0);
        out.list.assign(static_cast<std::size_t>(std::max<int32_t>(setting.pass.simulation.MMLIST, 1)), 0);
        // The chooser gets views of fresh copies. The same Selection may be passed as both
        // candidates and defaults, and the copies keep the two apart and the originals unchanged.
        // Resizing pads empty vectors with zeros, so that each view has at least one entry.
        std::vector<int32_t> cc = candidates.counts, cl = candidates.list, dc = defaults.counts, dl = defaults.list;
        cc.resize(static_cast<std::size_t>(n));
        cl.resize(std::max<std::size_t>(cl.size(), 1));
        dc.resize(static_cast<std::size_t>(n));
        dl.resize(std::max<std::size_t>(dl.size(), 1));
        ComponentChoice choice{what, defaultLetter, vecView(cc.data(), n), vecView(cl.data(), static_cast<int64_t>(cl.size())),
                               candidates.length, vecView(dc.data(), n), vecView(dl.data(), static_cast<int64_t>(dl.size())),
                               defaults.length};
        choices.choose(choice, vecView(out.counts.data(), n), vecView(out.list.data(), static_cast<int64_t>(out.list.size())),
                       out.length, out.chosen, errmes);
        if (failed(kName, errmes)) return;
        // A Command file may choose no components at all. Without one an empty choice is refused:
        // recovery mode asks again, and any other mode ends with an error, as there is no second
        // answer to wait for.
        if (commandFile || out.chosen > 0) return;
        zkto1("\\n At least one component must be %s", std::string(what.trimmed().sv()) + ".", 0, errmes);
        if (failed(kName, errmes)) return;
        if (!recovery) return fault::fail(kName, "E-Unexpected input in non-recovery mode", errmes, fault::plain);
        zkto(" Please respond again.", errmes);
        if (failed(kName, errmes)) return;
    }
}

// Keeps a selection of the n condensed and backsolved variables in the counts and list of `slnsel`.
void keep(int32_t n, const Selection& chosen, Vec<int32_t>& counts, Vec<int32_t>& list, int32_t& length,
          int32_t& total)
{
    // Both arrays get at least one entry, so later writers can pass the list's size as its
    // dimension even when nothing is listed. The vectors count from 0 and the Vec arrays from 1,
    // hence the shift by one in the copies.
    counts.allocate({std::max(n, 1)});
    list.allocate({std::max(chosen.length, 1)});
    for (int32_t v = 1; v <= n; ++v) counts(v) = chosen.counts[static_cast<std::size_t>(v - 1)];
    for (int32_t k = 1; k <= chosen.length; ++k) list(k) = chosen.list[static_cast<std::size_t>(k - 1)];
    length = chosen.length;
    total = chosen.chosen;
}

// Fills the input modes and the endogenous selection. describeVariables must have run first,
// because the selection is built from slnsel.bndcmp. False means that errmes holds a failure and
// the setting must not be used.
bool choiceSetting(ChoiceSetting& c, const SolutionSelections& slnsel, Status& errmes)
{
    zkcmdf(c.commandFile, errmes);
    if (!errmes.failed()) zkrec(c.recovery, errmes);
    if (failed(kName, errmes)) return false;
    const int32_t nb = c.model.zvinc1.NUMBVC;
    c.endogenous = selectionOf(nb, slnsel.bndcmp, c.pass.closure.endlst,
                               listLength(slnsel.bndcmp, c.pass.layout.zvinc1.bvcncp, nb));
    return true;
}

// Step 6: the cumulatively-retained endogenous components.
void chooseCumulative(const ModelDescription& model, const PassTables& pass, const SolutionChoices& choices,
                      SolutionSelections& slnsel, Status& errmes)
{
    ChoiceSetting c{model, pass};
    if (!choiceSetting(c, slnsel, errmes)) return;
    const bool commandFile = c.commandFile;
    const Selection& endogenous = c.endogenous;
    if (commandFile) {
        zkto1("\\n CUMULATIVELY-RETAINED ENDOGENOUS\\n%s\\n", " --------------------------------", 0, errmes);
        if (failed(kName, errmes)) return;
    }
    Selection cumulative;
    // The endogenous components serve as both the candidates and the default, so the choice starts
    // from the full set it is taken from.
    choose(choices, c, "cumulatively-retained endogenous", 'a', endogenous, endogenous, cumulative, errmes);
    if (errmes.failed()) return;
    keep(model.zvinc1.NUMBVC, cumulative, slnsel.cndcmp, slnsel.cndlst, slnsel.ncndls, slnsel.totalCumulative);
}

// The component numbers `s` holds of variable v (n components), its entries taken from `at`.
std::vector<int32_t> componentsOf(const Selection& s, std::size_t v, int32_t n, std::size_t& at)
{
    // A full count stands for components 1 to n and leaves `at` where it is; a partial count takes
    // its numbers from the list and moves `at` past them. Callers must therefore go through the
    // variables in order and call this for each one, or later variables would read the wrong
    // entries.
    const int32_t count = s.counts[v];
    std::vector<int32_t> held;
    for (int32_t c = 1; c <= count; ++c) held.push_back(count == n ? c : s.list[at++]);
    return held;
}

// Whether `a` holds every component `b` holds, of the nb variables of `components`.
bool holdsEvery(const Selection& a, const Selection& b, const Vec<int32_t>& components, int32_t nb)
{
    // Each selection has its own position, since a variable may be full in one and listed in the
    // other. For a variable of 4 components, if `a` lists 1 and 3, a `b` listing 3 is covered,
    // while a `b` holding all four is not, because 2 and 4 are missing.
    std::size_t atA = 0, atB = 0;
    bool every = true;
    for (int32_t v = 1; v <= nb; ++v) {
        const std::size_t k = static_cast<std::size_t>(v - 1);
        const std::vector<int32_t> inA = componentsOf(a, k, components(v), atA);
        for (int32_t c : componentsOf(b, k, components(v), atB))
            every = every && std::find(inA.begin(), inA.end(), c) != inA.end();
    }
    return every;
}

// Step 8: the XAC-retained components of an extrapolating run. A Command file chooses
// them with its "XAC-retained" statement whether two or three multi-step solutions are
// asked for; without a Command file three solutions choose them, and with two nothing is
// asked and the Extrapolation Accuracy file lists the endogenous components, the choice
// made by default.
void chooseXac(const ModelDescription& model, const PassTables& pass, const SolutionTopRun& run,
               const SolutionChoices& choices, SolutionSelections& slnsel, Status& errmes)
{
    // With fewer than two solutions the XAC fields of `slnsel` stay as they were. writeCndWorkFile
    // applies the same limit before it reads them.
    if (run.nsol < 2) return;
    ChoiceSetting setting{model, pass};
    if (!choiceSetting(setting, slnsel, errmes)) return;
    const bool commandFile = setting.commandFile;
    const Selection& endogenous = setting.endogenous;
    Selection xac;
    if (run.nsol == 2 && !commandFile) {
        xac = endogenous;
    } else if (!commandFile && !run.svx) {
        xac = endogenous;
        zkto2("\\n  Total number (of components) chosen to", "\\n   be XAC-retained is %i.\\n", " ", " ", xac.chosen, 0,
              errmes);
        if (failed(kName, errmes)) return;
    } else {
        const Vec<int32_t>& bvcncp = pass.layout.zvinc1.bvcncp;
        const int32_t NUMBVC = model.zvinc1.NUMBVC;
        // Here every component is a candidate, exogenous ones included. Each count equals the
        // variable's number of components, so the empty list and the length of 0 are already
        // complete.
        Selection all;
        all.counts.assign(bvcncp.data(), bvcncp.data() + NUMBVC);
        all.chosen = sum(bvcncp, NUMBVC);
        choose(choices, setting, "XAC-retained", commandFile ? 'd' : 'a', all, endogenous, xac, errmes);
        if (errmes.failed()) return;
    }
    // This is worked out from the components themselves, as equal totals would not show that the
    // same ones were chosen. It must come after whichever branch filled `xac`.
    slnsel.xacEveryEndogenous = holdsEvery(xac, endogenous, pass.layout.zvinc1.bvcncp, model.zvinc1.NUMBVC);
    keep(model.zvinc1.NUMBVC, xac, slnsel.slxcmp, slnsel.slxlst, slnsel.nslxls, slnsel.totalXac);
}

// Writes one header form or the other through small helpers bound to the file.
class TopWriter {
public:
    // The model, tables, run and Status are kept by reference and must outlive the writer. The
    // form is settled once here: "4b" selects the tagged form in the methods that tell the two
    // apart.
    TopWriter(const ModelDescription& model, const PassTables& pass, const SolutionTopRun& run, Status& errmes)
        : model_(model), pass_(pass), run_(run), errmes_(errmes), fourB_(sameText(run.writeType, "4b"))
    {
    }

    // The writing methods test this first and do nothing after a failure, so a caller can make
    // several calls in a row and check errmes once at the end.
    bool ok() const { return !errmes_.failed(); }

    void texts(TextView header, TextListView list, int32_t count, int32_t length, TextView longName)
    {
        if (ok()) putcv(run_.unit, header, list, std::max(count, 1), 1, count, length, longName, errmes_);
    }
    void ints(TextView header, VecView<int32_t> values, int32_t count, TextView longName)
    {
        if (!ok()) return;
        // The copy takes exactly `count` values and is then padded to at least one, so the array
        // handed to putiv has a positive dimension even when count is 0. The count itself is
        // passed on unpadded.
        std::vector<int32_t> v(values.data(), values.data() + count);
        v.resize(std::max<std::size_t>(v.size(), 1));
        putiv(run_.unit, header, vecView(v.data(), static_cast<int64_t>(v.size())), static_cast<int32_t>(v.size()), 1, count,
              1, longName, errmes_);
    }
    void reals(TextView header, VecView<float> values, int32_t count, TextView longName)
    {
        if (!ok()) return;
        std::vector<float> v(values.data(), values.data() + count);
        v.resize(std::max<std::size_t>(v.size(), 1));
        putrv(run_.unit, header, vecView(v.data(), static_cast<int64_t>(v.size())), static_cast<int32_t>(v.size()), 1,
              count, 1, longName, errmes_);
    }
    void list(TextView header, VecView<int32_t> counts, VecView<int32_t> entries, int32_t length, TextView longName)
    {
        if (!ok()) return;
        std::vector<int32_t> l(entries.data(), entries.data() + length);
        l.resize(std::max<std::size_t>(l.size(), 1));
        const int32_t nb = model_.zvinc1.NUMBVC;
        wrptr(run_.unit, header, run_.writeType, longName, nb, nb, counts, length,
              static_cast<int32_t>(l.size()), vecView(l.data(), static_cast<int64_t>(l.size())), errmes_);
    }

    void variables()
    {
        const Zvinc1Description& variables = model_.zvinc1;
        const TextArray& vcstat = variables.vcstat;
        const int32_t n = variables.NUMVC;
        std::string status;
        // One letter is gathered per variable, so the string can be viewed as n texts of length 1.
        // A capital B is written as s, which keeps it distinct from the small b of backsolved
        // variables.
        for (int32_t v = 1; v <= n; ++v) status += vcstat(v)[0] == 'B' ? 's' : vcstat(v)[0];
        std::string types;
        for (int32_t v = 1; v <= n; ++v) types += variables.vctp(v)[0];
        texts("VCNM", variables.vcnam, n, 15, "VCNAM(NUMVC) - names of all the variables");
        ints("VCNI", variables.vcnind, n, "VCNIND(NUMVC) - how many arguments each variable has");
        ints("VCSP", variables.vcstnp, n, "VCSTNP(NUMVC) - pointers into VCSTN array for each variable");
        ints("VCSN", variables.vcstn, variables.NVCSTN, "VCSTN(NVCSTN) - set numbers arguments range over var1,var2 etc");
        texts("VCS0", TextListView(status.data(), 1, n), n, 1, "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out");
        texts("VCT0", TextListView(types.data(), 1, n), n, 1, "VCTP(NUMVC) p=%-change, c=change");
        texts("VCL0", variables.vclb, n, 80, "VCLB(NUMVC) - Labelling information for variables");
    }

    void description(const TextArray& lines, int32_t count)
    {
        if (!ok()) return;
        if (!fourB_) return texts("VDSC", lines, count, 79, "Verbal description of this simulation");
        if (tagged::writeWord(run_.unit, "VDSC", kName, errmes_))
            wr1c1b(run_.unit, std::max(count, 1), lines, 1, count, run_.MMRLCH, "    ", errmes_);
    }

    void pivotThreshold(float U)
    {
        if (!ok()) return;
        if (!fourB_) return reals("UVAL", vecView(&U, 1), 1, "Value of pivot U parameter");
        if (tagged::writeWord(run_.unit, "UVAL", kName, errmes_)) tagged::writeReal(run_.unit, U, kName, errmes_);
    }

    void shocks(VecView<float> shock, int32_t nshk, const SolutionSelections& slnsel)
    {
        if (!ok()) return;
        if (fourB_) {
            std::vector<float> v(shock.data(), shock.data() + nshk);
            v.resize(std::max<std::size_t>(v.size(), 1));
            wr1r1b(run_.unit, static_cast<int32_t>(v.size()), vecView(v.data(), static_cast<int64_t>(v.size())), 1, nshk,
                   run_.MMRLR, "    ", errmes_);
            return;
        }
        std::vector<int32_t> pshk;
        // Start positions count from 1, and a variable without shocks gets 0. Shock counts 2, 0, 3
        // give 1, 0, 3: the first variable takes shocks 1 and 2, the third takes 3 to 5.
        int32_t position = 1;
        const int32_t nb = model_.zvinc1.NUMBVC;
        for (int32_t b = 1; b <= nb; ++b) {
            const int32_t n = slnsel.bshcmp(b);
            pshk.push_back(n > 0 ? position : 0);
            position += n;
        }
        pshk.resize(std::max<std::size_t>(pshk.size(), 1));
        ints("PSHK", vecView(pshk.data(), static_cast<int64_t>(pshk.size())), model_.zvinc1.NUMBVC,
             "Start pos of shocks for vars [header VARS] in shocks [header SHOC]");
        reals("SHOC", shock, nshk, "Shock values (nonzero ones only)");
    }

    void cumulativeAnswer(char first)
    {
        if (!ok()) return;
        // The answer is two letters, the one passed in followed by a fixed n, so 'y' is written as
        // "yn" and 'b' as "bn".
        const std::string letters = std::string(1, first) + "n";
        if (!fourB_)
            return texts("CINA", TextListView(letters.data(), 2, 1), 1, 2,
                         "Cumulative answer (b=cum+subtotals, y=cum only) and Indiv col answer");
        if (tagged::writeWord(run_.unit, "CINA", kName, errmes_)) tagged::writeText(run_.unit, letters, kName, errmes_);
    }

    void sets()
    {
        if (!ok()) return;
        const Zvinc5Description& described = model_.zvinc5;
        const Zvinc5Layout& sets = pass_.layout.zvinc5;
        const Zvinc3Record& elements = pass_.layout.zvinc3;
        const Zvinc6Record& maps = pass_.coefficients.zvinc6;
        const int32_t NUMST = sets.NUMST, MMNST = sets.MMNST;
        FText<5> echo;
        // The present setting is fetched before it is switched off, so it can be put back at the
        // end. If fetching fails, the method returns with nothing changed.
        zkeha(echo, errmes_);
        if (!ok()) return;
        zkseha("off", errmes_);
        // These strings carry one letter per set and per subset, and a negative count is treated
        // as zero so that it can't turn into a huge length.
        const std::string setPost(described.stpostsim.data(), static_cast<std::size_t>(std::max(NUMST, 0)));
        const std::string subsetPost(described.sspostsim.data(), static_cast<std::size_t>(std::max(sets.NUMSS, 0)));
        if (ok())
            wrsts(run_.unit, run_.writeType, MMNST, NUMST, sets.stnm, sets.ssz, described.stlb, false, false, NUMST,
                  setPost, errmes_);
        ints("SIST", sets.stist, NUMST, "STIST - intertemporal set start positions");
        texts("STIM", described.stistm, NUMST, 6, "STISTM - intertemporal set element stems");
        if (ok())
            wrstel(run_.unit, run_.writeType, MMNST, NUMST, sets.ssz, TextView(sets.stelst.data(), NUMST),
                   elements.MMEL, elements.stel, false, false, NUMST, setPost, false, sets.elad, errmes_);
        if (ok())
            wrssmp(run_.unit, run_.writeType, sets.MMNSS, sets.NUMSS, sets.ssltsn, sets.ssbgsn, sets.ssios, sets.ssmpst,
                   MMNST, NUMST, TextView(sets.sttp.data(), NUMST), sets.ssz, maps.DSSMP, run_.NSSMP, maps.ssmp, false,
                   false, NUMST, setPost, subsetPost, errmes_);
        // A Status of its own lets the setting be restored after a failed write too, and leaves
        // the first error in errmes untouched. A return added between the switch-off and this
        // point would leave the setting off for the rest of the run.
        Status restoring;
        zkseha(echo, restoring);
    }

private:
    const ModelDescription& model_;
    const PassTables& pass_;
    const SolutionTopRun& run_;
    Status& errmes_;
    bool fourB_;
};

// Step 17: the CND Work file with "CMND" and, when the run extrapolates, "SLXR".
void writeCndWorkFile(int32_t n, const SolutionTopRun& run, SolutionSelections& slnsel, Status& errmes)
{
    int32_t unit = 0;
    FText<6> description("CNDWKU");
    zkuni2("new", unit, description, errmes);
    if (failed(kName, errmes)) return;
    int32_t ok = 0;
    opflpn(unit, run.cndWorkFile, "new", "unformatted", ok, errmes);
    if (failed(kName, errmes)) return;
    if (ok == 0) return fault::fail(kName, "E-Unable to open CND Work file", errmes, fault::plain);
    wrptr(unit, "CMND", "ha", " ", n, n, slnsel.cndcmp, slnsel.ncndls, static_cast<int32_t>(slnsel.cndlst.size()),
          slnsel.cndlst, errmes);
    // SLXR depends on the lists that chooseXac keeps, and those are filled under this same limit
    // of two solutions.
    const bool extrapolates = run.nsol >= 2;
    if (!errmes.failed() && extrapolates)
        wrptr(unit, "SLXR", "ha", " ", n, n, slnsel.slxcmp, slnsel.nslxls, static_cast<int32_t>(slnsel.slxlst.size()),
              slnsel.slxlst, errmes);
    // Closing uses a separate Status, so the unit is closed and given up even when a write has
    // failed, and errmes still reports that write. The flags in `slnsel` are set after the check,
    // so they never announce a file whose writing failed.
    Status closing;
    clseq(unit, "keep", closing);
    zkuni2("end", unit, description, closing);
    if (failed(kName, errmes)) return;
    slnsel.cndWorkFile = true;
    slnsel.cndHoldsSlxr = extrapolates;
}

// Marks with y each condensed variable that has an endogenous or a shocked component, and the rest
// with n. The counter c must advance for every condensed variable, marked or not, because it is
// the row in the closure columns. A condensed variable that is wholly exogenous and unshocked gets
// n.
void setSmnd(const Zvinc1Description& variables, PassTables& pass)
{
    const ClosureColumns& closure = pass.closure;
    TextArray& smnd = pass.marks.smnd;
    int32_t c = 0;
    for (int32_t v = 1; v <= variables.NUMVC; ++v) {
        bool needed = false;
        if (variables.vcstat(v)[0] == 'c') {
            ++c;
            needed = closure.endcmp(c) > 0 || closure.shcomp(c) > 0;
        }
        smnd(v) = needed ? "y" : "n";
    }
}

}  // namespace

// An unknown action is refused before anything is written. "notstss" leaves out the sets and
// "juststss" writes them alone to the same unit, without touching `slnsel`, so the two can be used
// as separate calls in place of "all".
void yqssim(TextView action, bool shocksFromWorkFile, const ModelDescription& model, PassTables& pass,
            const SolutionTopRun& run, const SolutionChoices& choices, SolutionSelections& slnsel, Status& errmes)
{
    const bool all = sameText(action, "all"), notstss = sameText(action, "notstss");
    if (!all && !notstss && !sameText(action, "juststss"))
        return fault::fail(kName, FText<70>("E-Unexpected ACTION:" + action.trimmedStr()), errmes, fault::internal);
    TopWriter w(model, pass, run, errmes);
    if (!all && !notstss) {
        w.sets();
        failed(kName, errmes);
        return;
    }
    // An accurate run ends here without an error: nothing is written and the selections keep their
    // earlier values.
    if (run.accurateRun) return;
    if (run.approximateRun && run.redo) return fault::fail(kName, "E-Expect CPRDOS false here", errmes, fault::internal);
    if (run.scshm) return fault::fail(kName, "E-Expect SCSHM false", errmes, fault::internal);
    // The order of the next steps matters: the counts made here feed both selections, and the
    // calls to `choices` come as cumulative components, verbal description, then XAC components.
    describeVariables(model.zvinc1, pass, slnsel, errmes);
    if (errmes.failed()) return;
    chooseCumulative(model, pass, choices, slnsel, errmes);
    if (errmes.failed()) return;
    TextArray lines(79, 1);
    int32_t nlines = 0;
    choices.describe(lines, nlines, errmes);
    if (failed(kName, errmes)) return;
    chooseXac(model, pass, run, choices, slnsel, errmes);
    if (errmes.failed()) return;
    if (slnsel.topWritten) return fault::fail(kName, "E-Top of Solution file written twice", errmes, fault::internal);
    // The flag is set before the first write, so a top that fails halfway still counts as written
    // and a second attempt is refused.
    slnsel.topWritten = true;

    const Zvinc1Description& variables = model.zvinc1;
    const Vec<int32_t>& bvcncp = pass.layout.zvinc1.bvcncp;
    const ClosureColumns& closure = pass.closure;
    const int32_t nb = variables.NUMBVC;
    w.variables();
    if (w.ok()) wmodel(run.unit, run.writeType, run.modelName, run.version, run.identifier, errmes);
    w.description(lines, nlines);
    // Names are packed in the same order as the b index of describeVariables, so that names(b) and
    // bvcncp(b) belong to the same variable.
    TextArray names(15, std::max(nb, 1));
    int32_t b = 0;
    for (int32_t v = 1; v <= variables.NUMVC; ++v)
        if (variables.vcstat(v)[0] == 'c' || variables.vcstat(v)[0] == 'b') names(++b) = variables.vcnam(v);
    if (w.ok()) wrvars(run.unit, run.writeType, 'b', std::max(nb, 1), nb, names, bvcncp, errmes);
    w.list("OREX", slnsel.bexcmp, closure.exlst, listLength(slnsel.bexcmp, bvcncp, nb), "Exogenous components (condensed+backsolved)");
    w.list("ORND", slnsel.bndcmp, closure.endlst, listLength(slnsel.bndcmp, bvcncp, nb), "Endogenous components (condensed+backsolved)");
    w.pivotThreshold(run.U);
    w.list("SHCK", slnsel.bshcmp, closure.shlst, listLength(slnsel.bshcmp, bvcncp, nb), "Shocked components (condensed+backsolved)");
    if (failed(kName, errmes)) return;
    // There is one shock value per shocked component, so the sum of the counts is the number of
    // values to write.
    const int32_t nshk = sum(slnsel.bshcmp, nb);
    // Shocks kept on a work file are read into the closure's shock array, replacing what it held.
    // This has to happen before w.shocks, which writes from that array. The rewind makes the
    // search for "SHOC" start at the beginning of the file.
    if (shocksFromWorkFile) {
        FText<4> buffer;
        int32_t total = 0;
        zkrew(run.shockUnit, errmes);
        if (!errmes.failed()) posfil(run.shockUnit, "SHOC", buffer, errmes);
        if (!errmes.failed())
            r1r1bd(run.shockUnit, static_cast<int32_t>(pass.closure.shock.size()), "MMSHK", pass.closure.shock, 1, total,
                   "    ", buffer, errmes);
        if (failed(kName, errmes)) return;
    }
    w.shocks(closure.shock, nshk, slnsel);
    // The letter is y when `ssl` is n and there are no subtotals; either condition failing gives
    // b.
    w.cumulativeAnswer(run.ssl == 'n' && run.nsubto == 0 ? 'y' : 'b');
    w.list("CMND", slnsel.cndcmp, slnsel.cndlst, slnsel.ncndls,
           "Cumulatively-retained endogenous components (condensed+backsolved)");
    if (all) w.sets();
    if (w.ok())
        yqwcva(model, pass.layout, "b", run.unit, run.writeType, false, errmes);
    if (failed(kName, errmes)) return;
    setSmnd(variables, pass);
    writeCndWorkFile(nb, run, slnsel, errmes);
    if (errmes.failed()) return;
    // This total is set last, so it is updated just when all the steps before it have succeeded.
    slnsel.totalEndogenous = sum(slnsel.bndcmp, nb);
}
