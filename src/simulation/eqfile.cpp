// The Equations file's records of this subsystem: the variable descriptions (yqwcva, also
// for the Solution file), the equation blocks (yqwcei), the condensed system (yqoreq) with its
// check of empty rows and columns; and the listing of the variables that are neither
// condensed nor backsolved (vncsvi). Reads the model description, the layout and the LHS
// nonzero store it is handed; sets the Equations file's flags in the open-file record.
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "harray/modelrecords.h"
#include "model/executors/executors.h"
#include "simulation/simulation.h"
#include "simulation/simulationrecords.h"
#include "sparse/rowcolumns.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// The selected items' argument counts and argument sets (as ordinals among the sets that
// are not post-simulation sets when asked), labels and letters.
struct Selection {
    // Counts the selected items. It is passed to the writers on its own because the arrays built
    // from an empty list still hold one filler element.
    int32_t count = 0;
    // `args` is one flat list in item order, and `nargs` says how many entries belong to each
    // item. Items with 2, 0 and 1 arguments give `nargs` {2, 0, 1} and three entries in `args`.
    // `sizes` is filled for equation blocks only.
    std::vector<int32_t> nargs, args, sizes;
    std::vector<std::string> names, labels;
    // One status letter per selected variable, in the same order as `nargs`; equation blocks leave
    // it empty.
    std::string letters;
};

// Rewrites the set numbers in `args` in place through a table that `yqords` fills from the
// post-simulation marks. On failure it returns false with `args` untouched.
bool ordinals(const ModelDescription& model, const ModelLayout& layout, std::vector<int32_t>& args, Status& errmes)
{
    const int32_t numst = layout.zvinc5.NUMST;
    // Keeps one element even when there are no sets, so that the view has storage behind it.
    std::vector<int32_t> ordinal(static_cast<size_t>(std::max(numst, 1)));
    yqords(numst, numst, model.zvinc5.stpostsim, vecView(ordinal.data(), static_cast<int64_t>(ordinal.size())), errmes);
    if (errmes.failed()) return false;
    // A number outside 1 to `numst` becomes 0 instead of indexing past the table: with three sets,
    // {3, 0, 4} becomes {ordinal[2], 0, 0}.
    for (int32_t& s : args) s = s >= 1 && s <= numst ? ordinal[static_cast<size_t>(s - 1)] : 0;
    return true;
}

// Copies the strings into a 1-based array of fixed-width texts. An empty list still gives an array
// of one line, so callers take the true number from their own count.
TextArray texts(const std::vector<std::string>& v, int len)
{
    TextArray t(len, std::max<int>(1, static_cast<int>(v.size())));
    for (size_t i = 0; i < v.size(); ++i) t(static_cast<int>(i + 1)) = TextView(v[i]);
    return t;
}

template <class T>
VecView<T> view(std::vector<T>& v)
{
    // An empty vector gains one default element here, so its size no longer tells the number of
    // items. The view points into the vector's own storage, so the vector must stay alive and must
    // not grow while the view is used.
    if (v.empty()) v.push_back(T());
    return vecView(v.data(), static_cast<int64_t>(v.size()));
}

}  // namespace

void yqwcva(const ModelDescription& model, const ModelLayout& layout, TextView selection, int32_t unit,
            TextView writeType, bool ordinal, Status& errmes)
{
    const Zvinc1Description& variables = model.zvinc1;
    const char which = selection[0];
    if (which != 'c' && which != 'b') return fault::fail("YQWCVA", "E-Unexpected ACTION", errmes, fault::internal);
    Selection s;
    for (int32_t v = 1; v <= variables.NUMVC; ++v) {
        const char status = variables.vcstat(v)[0];
        // Condensed variables are taken under either selection, backsolved ones only under 'b'.
        // Other status letters are skipped.
        if (!(status == 'c' || (which == 'b' && status == 'b'))) continue;
        ++s.count;
        s.nargs.push_back(variables.vcnind(v));
        // The sets of a variable lie consecutively from `vcstnp(v)`: a start of 5 with two
        // arguments reads entries 5 and 6.
        for (int32_t k = 0; k < variables.vcnind(v); ++k) s.args.push_back(variables.vcstn(variables.vcstnp(v) + k));
        s.labels.push_back(variables.vclb(v).str());
        s.letters += status;
    }
    if (s.count == 0) return fault::fail("YQWCVA", "E-Unexpected TempNUMVC", errmes, fault::internal);
    if (ordinal && !ordinals(model, layout, s.args, errmes)) return peret("YQWCVA");
    const int32_t dimArgs = std::max<int32_t>(1, static_cast<int32_t>(s.args.size()));
    const TextArray labels = texts(s.labels, 80);
    wrvcal(unit, writeType, which, s.count, view(s.nargs), dimArgs, view(s.args), labels, errmes);
    // The letters are written only for selection 'b', where both statuses can occur; under 'c'
    // every letter would be the same.
    if (!errmes.failed() && which == 'b') wrvcst(unit, writeType, s.count, TextView(s.letters), errmes);
    if (errmes.failed()) peret("YQWCVA");
}

void yqwcei(const ModelDescription& model, const ModelLayout& layout, int32_t unit, TextView writeType, bool ordinal,
            Status& errmes)
{
    const Zvinc1Description& equations = model.zvinc1;
    Selection s;
    for (int32_t b = 1; b <= equations.NUMEQ; ++b) {
        const char status = equations.eqstat(b)[0];
        // Only condensed blocks are written. A backsolved block is passed over whatever its size,
        // but a block of any other status must have no equations, or the run stops with an
        // internal fault.
        if (status != 'c') {
            if (status != 'b' && layout.zvinc1.neq(b) != 0)
                return fault::fail("YQWCEI", "E-Expected EQSZ = 0", errmes, fault::internal);
            continue;
        }
        if (layout.zvinc1.neq(b) < 0) return fault::fail("YQWCEI", "E-Expected EQSZ > 0", errmes, fault::internal);
        ++s.count;
        s.names.push_back(equations.eqnam(b).str());
        s.sizes.push_back(layout.zvinc1.neq(b));
        s.nargs.push_back(equations.eqnind(b));
        for (int32_t k = 0; k < equations.eqnind(b); ++k) s.args.push_back(equations.eqstn(equations.eqstnp(b) + k));
        s.labels.push_back(equations.eqlb(b).str());
    }
    if (s.count == 0) return fault::fail("YQWCEI", "E-Unexpected TempNUMEQ2", errmes, fault::internal);
    if (ordinal && !ordinals(model, layout, s.args, errmes)) return peret("YQWCEI");
    const TextArray names = texts(s.names, 20), labels = texts(s.labels, 80);
    // The arguments may be evaluated in any order, and `view(s.args)` may add a filler to an empty
    // list. The dimension comes out as 1 either way, because of the lower bound.
    wreqi(unit, writeType, s.count, names, view(s.sizes), view(s.nargs),
          std::max<int32_t>(1, static_cast<int32_t>(s.args.size())), view(s.args), labels, errmes);
    if (errmes.failed()) peret("YQWCEI");
}

void yqoreq(const ModelDescription& model, const ModelLayout& layout, const YqmnzRecord& store, const EquationsBlock& b,
            VecView<int32_t> rowptr, Yqlg1Record& openFiles, bool& equationsFileWritten, Status& errmes)
{
    const int32_t unit = b.equationsUnit, NROW = b.NROW, NCOL = b.NCOL, TOTNZ = b.TOTNZ;
    const TextView writeType = b.writeType;
    const VecView<int32_t> colptr = b.colptr;
    const RunFileNames& names = b.names;
    // The flag belongs to the caller and is set before anything is written, so a second call is
    // refused even when the first one failed.
    if (equationsFileWritten) return fault::fail("YQOREQ", "E-Equations file written twice", errmes, fault::internal);
    equationsFileWritten = true;
    EmptyLines found;
    zkto(" (Writing the Equations file.)", errmes);
    if (!errmes.failed())
        zkto2("\\nIn the coefficient matrix for all the equations", "\\n total number of rows is %i,", " ", " ", NROW, 0,
              errmes);
    if (!errmes.failed())
        zkto2(" total number of columns is %i, and", "\\n total number of nonzero entries is %i.", " ", " ", NCOL,
              TOTNZ, errmes);
    // `organise` calls either `sc20a` or the path that leads here, not both, so it has not sorted
    // the nonzeros into column order beforehand. This call gets the store and `colptr` first, and
    // `wreq4` below uses the same arrays, so the two must keep this order.
    if (!errmes.failed()) {
        LineNaming naming;
        naming.equations = &model.zvinc1;
        naming.layout = &layout;
        eqrcz2(NROW, NCOL, "eqs", TOTNZ, vecView(store.eqcoef.data(), store.MMNZ1),
               vecView(store.eqrow.data(), store.MMNZ), vecView(store.eqcol.data(), store.MMNZ2), naming, rowptr,
               colptr, found, errmes);
    }
    if (!errmes.failed()) {
        wreq4(unit, writeType, names.modelName, names.version, names.identifier, model.zvinc1.NUMCVC,
              model.zvinc1.NUMCVC, layout.zvinc1.cvcnam, layout.zvinc1.cvcncp, NROW, store.MMNZ, TOTNZ,
              vecView(store.eqcoef.data(), store.MMNZ1), vecView(store.eqrow.data(), store.MMNZ),
              static_cast<int32_t>(colptr.size()), NCOL, colptr, errmes);
    }
    if (!errmes.failed()) zkiefn(0, unit, "Equations file is", errmes);
    // A failure in any step above, a message included, ends here: the partial file is deleted and
    // its entry 7 cleared. The close gets a status of its own, so the first error stays in
    // `errmes` for the caller.
    if (errmes.failed()) {
        Status own;
        clseq(unit, "delete", own);
        openFiles(7) = 0;
        zktowe("t", 0, "x", " (Equations file deleted.)");
        return peret("YQOREQ");
    }
    openFiles(20) = 1;
    // Only an empty row stops the run here; an empty column does not. The file has been written by
    // now and is kept, as the messages tell the user.
    if (!found.emptyRow) return;
    zkto2("\\n \\%\\% Because all entries in one or more rows of %s", "   are zero (see the earlier message to check which rows),",
          "the Equations file", " ", 0, 0, errmes);
    if (!errmes.failed())
        zkto2("   this file cannot be used for simulations.\\n  However",
              " the Equations file will be kept to assist you in\\n%s", "   remedying this problem.", " ", 0, 0, errmes);
    if (failed("YQOREQ", errmes)) return;
    // Failing this late leaves the file in place but makes `writeEquationsFile` skip `wrvctp` and
    // `organise` end the pass before the simulation.
    fault::fail("YQOREQ", "E-One row is zero", errmes, fault::plain);
}

void vncsvi(const ModelDescription& model, const ModelLayout& layout, TextView action, int32_t unit, Status& errmes)
{
    const Zvinc1Description& variables = model.zvinc1;
    if (!(action == TextView("svi"))) return fault::fail("VNCSVI", "E-Unexpected ACTION", errmes, fault::internal);
    // The test is case-sensitive, so a variable with status 'B' counts as outside and is listed.
    auto outside = [&variables](int32_t v) {
        const char s = variables.vcstat(v)[0];
        return s != 'b' && s != 'c';
    };
    // Counted in a pass of its own because the number is written ahead of the list; both passes
    // use the same test, so they agree.
    int32_t count = 0;
    for (int32_t v = 1; v <= variables.NUMVC; ++v) count += outside(v) ? 1 : 0;
    char buffer[256];
    zktow("f", unit, "a", "#NCVARIABLES", errmes);
    std::snprintf(buffer, sizeof buffer, "%5d", count);
    if (!errmes.failed()) zktow("f", unit, "a", std::string(buffer), errmes);
    for (int32_t v = 1; v <= variables.NUMVC && !errmes.failed(); ++v) {
        if (!outside(v)) continue;
        // The product of the sizes of the argument sets: sizes 3 and 4 give 12 components. A
        // variable without arguments keeps 1, and an empty set makes it 0.
        int32_t components = 1;
        for (int32_t k = 0; k < variables.vcnind(v); ++k)
            components *= layout.zvinc5.ssz(variables.vcstn(variables.vcstnp(v) + k));
        const char letter = variables.vcstat(v)[0] == 'B' ? 's' : variables.vcstat(v)[0];
        // The fixed columns take 40 characters while the numbers fit their widths, so the cut at
        // 200 below leaves up to 160 for the label.
        std::snprintf(buffer, sizeof buffer, "%5d %-15.15s %10d %5d %c%s", v, variables.vcnam(v).str().c_str(),
                      components, variables.vcnind(v), letter, variables.vclb(v).trimmedStr().c_str());
        zktow("f", unit, "a", std::string(buffer).substr(0, 200), errmes);
        // A variable without arguments has no line of sets, so a reader must use the argument
        // count to know whether one follows.
        if (variables.vcnind(v) == 0 || errmes.failed()) continue;
        // Five blanks, then five columns per set: sets 2 and 11 end in columns 10 and 15. The
        // numbers are written as stored, without the conversion done by `ordinals`.
        std::string sets = "     ";
        for (int32_t k = 0; k < variables.vcnind(v); ++k) {
            std::snprintf(buffer, sizeof buffer, "%5d", variables.vcstn(variables.vcstnp(v) + k));
            sets += buffer;
        }
        zktow("f", unit, "a", sets, errmes);
    }
    if (errmes.failed()) peret("VNCSVI");
}
