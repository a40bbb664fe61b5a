// All the values of one coefficient or of one condensed or backsolved variable written to
// one destination (`yqwcvv`): a Header Array file as a labelled "RE" array (or an integer
// "2I" matrix), a text file or the terminal as text data, or the Display file. Reads the
// model tables (zvinc1, zvinc5, zvinc3), the coefficient store through coefficient memory
// (zvinc4, psimmod2), the simulation results (simres0); a display takes the Display settings
// it is handed.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "harray/harray.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/tablerecords.h"
#include "text/textdata.h"

namespace {

// One call carries one coefficient or variable from its number to the destination. yqwcvv checks
// its words and number, fills an Object (names, extents, start position) and a Destination, then
// hands both, with a Source, to writeIntegers or writeReals. Those two fetch the values, in place
// where a Header Array allows it and otherwise as a copy, and pass them to the writer of the
// destination. Failures travel in errmes, so each step tests it before the next one runs. The
// order matters: describe indexes the model tables by a number already checked, and the writers
// rely on the extents it has bounded.
constexpr TextView kName = "YQWCVV";

// The object as the call sees it: its name, arguments, extents and where its values are.
struct Object {
    bool variable = false;
    int32_t number = 0;
    FText<15> name15;
    FText<12> name12;
    // Number of arguments, 0 to 7. Entries of sets beyond it stay 0 and entries of extents stay 1,
    // so a scalar has SIZE 1 and a vector can be handled as a one-column matrix.
    int32_t NDIM = 0;
    std::array<int32_t, 7> sets{};
    Dims7 extents{1, 1, 1, 1, 1, 1, 1};
    // Product of the extents; 0 when an argument set is empty, which is why the buffers below are
    // made with max(1, SIZE) elements.
    int32_t SIZE = 1;
    // One-based place of the first value in the store it is read from. It is looked up for
    // variables and for "zv" coefficients; for a "yq" coefficient it stays 1 and the values are
    // found through the model's stores.
    int32_t position = 1;
};

// The final line of a call that fails after one of its explanatory lines.
void unableToWrite(const Object& o, Status& errmes)
{
    // The status of the explanatory line is dropped, so that the fault raised below is what the
    // caller finds in errmes.
    Status ignored;
    if (o.variable) zkto1(" Unable to write variable \"%t\". CSVCNO=%i in YQWCVV", o.name15, o.number, ignored);
    else zkto1(" Unable to write coefficient \"%t\". CSNO=%i in YQWCVV", o.name12, o.number, ignored);
    fault::fail(kName, "E-Unable to write in YQWCVV", errmes, fault::internal);
}

// Both ends belong to the range.
bool inRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Argument sets, extents and size from the model tables; every entry checked before use.
bool describe(Object& o, const Zvinc1Description& model, const Zvinc5Layout& sets, Status& errmes)
{
    const int32_t n = o.number;
    const int32_t count = o.variable ? model.vcnind(n) : model.csnind(n);
    const int32_t first = o.variable ? model.vcstnp(n) : model.csstnp(n);
    const Vec<int32_t>& list = o.variable ? model.vcstn : model.csstn;
    // The list is one-based: first 5 with count 3 uses entries 5 to 7, and 5 - 1 + 3 = 7 must not
    // pass the list's size. An object without arguments skips the test, so its start entry may
    // hold anything.
    if (!inRange(count, 0, 7) || (count > 0 && (first < 1 || first - 1 + count > list.size()))) {
        fault::fail(kName, "E-Unexpected argument list", errmes, fault::internal);
        return false;
    }
    o.NDIM = count;
    // Kept in 64 bits: before each multiplication both factors fit in 32 bits, so the product
    // cannot overflow before it is compared with INT32_MAX.
    int64_t size = 1;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t set = list(first + k);
        if (!inRange(set, 1, sets.NUMST) || sets.ssz(set) < 0) {
            fault::fail(kName, "E-Unexpected argument set", errmes, fault::internal);
            return false;
        }
        o.sets[static_cast<std::size_t>(k)] = set;
        o.extents[static_cast<std::size_t>(k)] = sets.ssz(set);
        size *= sets.ssz(set);
        // Tested after each factor, so set sizes 50000, 50000 and 0 are refused at the second one
        // (2500000000), although the full product would be 0.
        if (size > INT32_MAX) {
            fault::fail(kName, "E-Unexpected argument set", errmes, fault::internal);
            return false;
        }
    }
    o.SIZE = static_cast<int32_t>(size);
    return true;
}

// The default long name of a variable: "name #label#", the closing "#" after the last
// non-blank character, or in column 70 when the text reaches column 69.
std::string variableLongName(const Object& o, const Zvinc1Description& model)
{
    // The name has at most 15 characters, so the opening "#" survives the cut to 70 and the search
    // for the last non-blank finds at least that. Name "X" with a blank label gives "X ##".
    std::string text = (o.name15.trimmedStr() + " #" + model.vclb(o.number).str()).substr(0, 70);
    text.erase(text.find_last_not_of(' ') + 1);
    // Leaves room for the closing "#": a text of 70 characters loses its last one, a text of 69 is
    // kept, and the result is 70 long in both cases.
    if (text.size() >= 69) text.resize(69);
    return text + "#";
}

// Holds references to the caller's layout and display position, so it must not outlive the call.
// Being handed on as const does not freeze the position: a display can still move it on for the
// caller.
struct Destination {
    const ModelLayout& layout;  // the sets that label a text or Display block
    DisplayPosition& position;  // the page a display starts on, carried on
    char kind = 'h';  // 'h' Header Array, 't' text (file or terminal), 'd' Display
    int32_t unit = 0;
    bool report = false;  // the pass reports each array written to a Header Array file
    DisplaySettings display{};  // of the Display file
};

void writeRealText(const Object& o, const Destination& d, bool heading, std::vector<float>& values, Status& errmes)
{
    const SetTableView tables = modelSetTables(d.layout);
    // The heading is written to the unit ahead of the values, so a failure here must return before
    // any data follows it.
    if (heading) {
        yqhwct(d.unit, o.name15, o.NDIM, o.extents, ",", " ", o.sets, {}, tables, errmes);
        if (failed(kName, errmes)) return;
    }
    int32_t mxrecl = 32000;
    zkbnf1("mxrecl", mxrecl, errmes);
    if (failed(kName, errmes)) return;
    ArrayLabels labels;
    labels.coefficient = o.name12;
    labels.sets = o.sets;
    // The labels keep a pointer to the local tables, which therefore have to live until the write
    // has returned.
    labels.tables = &tables;
    // Has at least one element, so an empty array still gives the writer a real buffer and a
    // nonzero length.
    std::vector<float> scratch(static_cast<std::size_t>(std::max(1, o.SIZE)));
    std::array<int32_t, 7> sizes = o.extents;
    FText<3> layout("row");
    FText<4> header;
    FText<70> longName;
    bool success = false;
    bool headerGiven = false;
    rwr7tx("w", d.unit, "a", true, false, o.NDIM, o.extents, vecView(values.data(), static_cast<int64_t>(values.size())),
           {1, 1, 1, 1, 1, 1, 1}, static_cast<int32_t>(scratch.size()), "DWA",
           vecView(scratch.data(), static_cast<int64_t>(scratch.size())), 1, sizes, layout, ',', false, mxrecl, false,
           true, labels, success, headerGiven, header, longName, errmes);
    if (failed(kName, errmes)) return;
    // The writer reports in two ways, through the status and through this flag. A false flag with
    // a clean status is turned into a failure here, since the caller looks at errmes alone.
    if (!success) {
        fault::fail(kName, "E-Stop because of RWR7TX error", errmes, fault::plain);
    }
}

void display(const Object& o, const Destination& d, TextView type, std::vector<float>& reals,
             std::vector<int32_t>& integers, Status& errmes)
{
    const TextArray label(80, 1);
    const SetTableView tables = modelSetTables(d.layout);
    // Both arrays go into the request, but just one carries the values; the other is the caller's
    // one-element placeholder. The first letter of the type decides which of the two gets the
    // extents.
    DisplayRequest r{.unit = d.unit,
                     .DATTP = type,
                     .reals = vecView(reals.data(), static_cast<int64_t>(reals.size())),
                     .integers = vecView(integers.data(), static_cast<int64_t>(integers.size())),
                     .NAME = o.name15,
                     .NARG = o.NDIM,
                     .tables = tables,
                     .labels = label};
    (type[0] == 'r' ? r.realExtents : r.integerExtents) = o.extents;
    // Displayed sizes, full sizes and extents are the same, and so are the two lists of sets,
    // because the whole object is shown with no argument fixed.
    r.sizes = o.extents;
    r.fullSizes = o.extents;
    r.coefficientSets = o.sets;
    r.displayedSets = o.sets;
    requestDisplaySettings(d.display, r);
    // The settings are const here, so the call works with a local copy of the number of decimals.
    int32_t decimals = d.display.page.decimals;
    yqdsp("yq", r, d.position, decimals, errmes);
    if (errmes.failed()) peret(kName);
}

// Where the values come from: the model tables, coefficient memory and the simulation
// results, as the caller's program (PRGTYP "yq" or "zv") reaches them; coefficient memory
// made afresh takes `fill`.
struct Source {
    const ModelDescription& model;
    PassTables& pass;
    // Decides how coefficients are reached: with "zv" they are read at Object::position in
    // coefficient memory, with "yq" they come through the model's stores. Variables are read from
    // the simulation results in either case.
    TextView PRGTYP;
    const YqincfRecord& fill;
};

// Where the values of a real coefficient or a variable stand (for the model's pass, the
// coefficient in the store when it holds them as ssctri would copy them, else a copy
// brought into rcmem); nullptr with errmes set when they cannot be had. Not for an integer
// coefficient.
float* realsInPlace(const Object& o, const Source& from, Status& errmes)
{
    const int32_t n = o.number;
    // One-based index of the last value, and also the zero-based end: position 11 with SIZE 5
    // gives 15, for offsets 10 to 14. The sum is made in 64 bits so that a large position cannot
    // overflow before the range test.
    const int64_t last = int64_t{o.position} - 1 + o.SIZE;
    CoefficientMemory& coefficients = from.pass.coefficients;
    Zvinc4Record& memory = coefficients.zvinc4;
    if (o.variable) {
        Vec<float>& simres = coefficients.simres0.simres;
        if (last > simres.size()) return fault::fail(kName, "E-VCWKST out of range", errmes, fault::internal), nullptr;
        return simres.data() + (o.position - 1);
    }
    if (sameText(from.PRGTYP, "zv")) {
        // A coefficient marked 'y' in cspostsim has its values in the separate post-simulation
        // memory; the position counts within whichever array is chosen here.
        Vec<float>& reals = from.model.zvinc1.cspostsim(n)[0] == 'y' ? coefficients.psimmod2.rcmemps : memory.rcmem;
        if (last > reals.size()) return fault::fail(kName, "E-CSWKST out of range", errmes, fault::internal), nullptr;
        return reals.data() + (o.position - 1);
    }
    const Zvinc5Layout& sets = from.pass.layout.zvinc5;
    // A view with elements means that the store already holds the values in usable form, and the
    // copy into rcmem can be skipped. An empty view leads to ssctri below.
    const VecView<float> own = stores::realCoefficientStorage(from.model.zvinc1, sets.MMNST, sets.ssz, n, o.SIZE);
    // rcmem needs room for the whole coefficient just when ssctri is to fill it; with values in
    // the store one element is asked for. This must precede ssctri, which writes into the array.
    zvinc4::allrcm(memory, "?", own.size() > 0 ? 1 : std::max(1, o.SIZE), from.fill, errmes);
    if (!errmes.failed()) zvinc4::allicm(memory, "?", 1, from.fill, errmes);
    // The pointer returned here or below is borrowed, from the store or from the shared rcmem. It
    // has to be used before another coefficient is brought into that memory.
    if (!errmes.failed() && own.size() > 0) return own.data();
    if (!errmes.failed())
        vask_c3::ssctri(from.model.zvinc1, sets, sets.MMNST, sets.ssz, n, memory.DRCMEM, memory.rcmem, memory.DICMEM, memory.icmem, errmes);
    // One test covers both allocations and the copy, as each step above is skipped once errmes has
    // failed.
    if (failed(kName, errmes)) return nullptr;
    return memory.rcmem.data();
}

bool integerCoefficient(const Object& o, const Zvinc1Description& model)
{
    // Variables are real, so the type table, which is indexed by coefficient number, is not
    // consulted for them.
    return !o.variable && model.cstp(o.number)[0] == 'i';
}

// The values as reals: a real coefficient, an integer one converted, or a variable.
bool realValues(const Object& o, const Source& from, std::vector<float>& values, Status& errmes)
{
    // Sized and zeroed before anything is fetched, with one element for an empty object, so that
    // data() gives the caller a usable pointer.
    values.assign(static_cast<std::size_t>(std::max(1, o.SIZE)), 0.0f);
    if (!integerCoefficient(o, from.model.zvinc1)) {
        const float* const reals = realsInPlace(o, from, errmes);
        if (reals == nullptr) return false;
        std::copy_n(reals, o.SIZE, values.begin());
        return true;
    }
    const int32_t n = o.number;
    CoefficientMemory& coefficients = from.pass.coefficients;
    Zvinc4Record& memory = coefficients.zvinc4;
    if (sameText(from.PRGTYP, "zv")) {
        const int64_t last = int64_t{o.position} - 1 + o.SIZE;
        const Vec<int32_t>& integers =
            from.model.zvinc1.cspostsim(n)[0] == 'y' ? coefficients.psimmod2.icmemps : memory.icmem;
        if (last > integers.size()) return fault::refused(kName, "E-CSWKST out of range", errmes, fault::internal);
        // A float holds integers exactly up to 16777216; beyond that the conversion rounds, so
        // 16777217 is written as 16777216.
        std::transform(integers.data() + (o.position - 1), integers.data() + last, values.begin(),
                       [](int32_t v) { return static_cast<float>(v); });
        return true;
    }
    // The mirror of the real case: icmem gets the full size and rcmem a single element, because
    // ssctri is handed both arrays but the values of an integer coefficient are read from icmem.
    zvinc4::allrcm(memory, "?", 1, from.fill, errmes);
    if (!errmes.failed()) zvinc4::allicm(memory, "?", std::max(1, o.SIZE), from.fill, errmes);
    const Zvinc5Layout& sets = from.pass.layout.zvinc5;
    if (!errmes.failed())
        vask_c3::ssctri(from.model.zvinc1, sets, sets.MMNST, sets.ssz, n, memory.DRCMEM, memory.rcmem, memory.DICMEM, memory.icmem, errmes);
    if (failed(kName, errmes)) return false;
    std::transform(memory.icmem.data(), memory.icmem.data() + o.SIZE, values.begin(),
                   [](int32_t v) { return static_cast<float>(v); });
    return true;
}

void writeReals(const Object& o, const Source& from, const Destination& d, TextView header, TextView longName,
                bool heading, Status& errmes)
{
    if (d.kind == 'h') {
        // Written from where the values stand: a copy of the largest coefficient would be
        // one more array of its size alive at once.
        std::vector<float> values;
        // Points either into a store or into the vector above, which is declared outside the
        // branches so that it lives until putLabelled has returned. Null means that the fetch
        // failed.
        float* reals = nullptr;
        // An empty object takes the second way even when it is real, so that the writer gets the
        // address of the vector's one element and not a pointer into a store with nothing to point
        // at.
        if (o.SIZE >= 1 && !integerCoefficient(o, from.model.zvinc1)) reals = realsInPlace(o, from, errmes);
        else if (realValues(o, from, values, errmes)) reals = values.data();
        if (reals == nullptr) return;
        int32_t mmrlr = 8000;
        zkbnf1("mmrlr", mmrlr, errmes);
        if (!errmes.failed())
            putLabelled(from.pass.layout, d.unit, header, array7(reals, o.extents), o.extents, {1, 1, 1, 1, 1, 1, 1},
                        o.extents, o.NDIM, o.name12, o.sets, {}, longName, mmrlr, d.report, errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    std::vector<float> values;
    // Text and display output work from a copy, and an integer coefficient that reaches this point
    // has been converted to reals.
    if (!realValues(o, from, values, errmes)) return;
    if (d.kind == 't') return writeRealText(o, d, heading, values, errmes);
    std::vector<int32_t> none(1);
    display(o, d, "r", values, none, errmes);
}

void writeIntegers(const Object& o, const Source& from, const Destination& d, TextView header, TextView longName,
                   Status& errmes)
{
    const Zvinc1Description& model = from.model.zvinc1;
    const int32_t n = o.number;
    // The matrix writers for Header Array and text take two dimensions. A display takes the
    // extents as they are, so it is exempt and may have up to seven.
    if (o.NDIM > 2 && d.kind != 'd') {
        zkto1(" Can only write integer coefficients upto 2 dimensions - this coefficient has %i.", " ", o.NDIM, errmes);
        if (failed(kName, errmes)) return;
        return unableToWrite(o, errmes);
    }
    // Tested before any memory is allocated or read: a coefficient whose csow entry is not 0 is
    // refused for every destination.
    if (model.csow(n) != 0) return fault::fail(kName, "E-Integers should be in memory", errmes, fault::internal);
    std::vector<int32_t> values(static_cast<std::size_t>(std::max(1, o.SIZE)));
    CoefficientMemory& coefficients = from.pass.coefficients;
    Zvinc4Record& memory = coefficients.zvinc4;
    if (sameText(from.PRGTYP, "zv")) {
        const Vec<int32_t>& integers = model.cspostsim(n)[0] == 'y' ? coefficients.psimmod2.icmemps : memory.icmem;
        // The same bound as for reals: the one-based index of the last value may equal the array's
        // size but not pass it.
        if (int64_t{o.position} - 1 + o.SIZE > integers.size())
            return fault::fail(kName, "E-CSWKST out of range", errmes, fault::internal);
        std::copy_n(integers.data() + (o.position - 1), o.SIZE, values.begin());
    } else {
        // The full size is asked for in integer memory, where the values are read from after the
        // copy; real memory gets one element because ssctri takes both.
        zvinc4::allicm(memory, "?", std::max(1, o.SIZE), from.fill, errmes);
        if (!errmes.failed()) zvinc4::allrcm(memory, "?", 1, from.fill, errmes);
        const Zvinc5Layout& sets = from.pass.layout.zvinc5;
        if (!errmes.failed())
            vask_c3::ssctri(from.model.zvinc1, sets, sets.MMNST, sets.ssz, n, memory.DRCMEM, memory.rcmem, memory.DICMEM, memory.icmem, errmes);
        if (failed(kName, errmes)) return;
        std::copy_n(memory.icmem.data(), o.SIZE, values.begin());
    }
    // A vector of 5 becomes 5 rows by 1 column and a scalar 1 by 1, since unused extents are 1.
    // The matrix is used by the Header Array branch; a display with more dimensions takes the flat
    // values instead.
    const int32_t rows = o.extents[0], columns = o.extents[1];
    const ArrayView<int32_t, 2> matrix(values.data(), {std::max(rows, 1), std::max(columns, 1)});
    if (d.kind == 'h') {
        // Declared dimensions are raised to at least 1 while the true rows and columns follow
        // them, so an empty set is still passed on as 0.
        putim(d.unit, header, matrix, std::max(rows, 1), std::max(columns, 1), rows, columns, longName, errmes);
        if (errmes.failed()) peret(kName);
        return;
    }
    if (d.kind == 't') {
        int32_t mxrecl = 32000;
        zkbnf1("mxrecl", mxrecl, errmes);
        if (failed(kName, errmes)) return;
        ArrayLabels labels;
        labels.coefficient = o.name12;
        // At most two arguments get this far, so the other places are set to 0, meaning no set.
        labels.sets = {o.sets[0], o.sets[1], 0, 0, 0, 0, 0};
        const SetTableView tables = modelSetTables(d.layout);
        labels.tables = &tables;
        FText<3> layout("row");
        FText<4> noHeader;
        FText<70> noLongName;
        bool success = false;
        bool headerGiven = false;
        rwi2tx("w", d.unit, layout, o.NDIM, vecView(values.data(), static_cast<int64_t>(values.size())), ',', mxrecl,
               std::max(rows, 1), std::max(columns, 1), 1, 1, rows, columns, false, true, labels, false, success,
               headerGiven, noHeader, noLongName, errmes);
        if (failed(kName, errmes)) return;
        if (!success) {
            fault::fail(kName, "E-Stop because of RWI2TX error", errmes, fault::plain);
        }
        return;
    }
    std::vector<float> none(1);
    display(o, d, "i", none, values, errmes);
}

}  // namespace

// Also callable from outside this file, for a part of an array: an entry of fixed that is 1 or
// more gives the element at which that argument is held, and 0 leaves it free. The first NARG
// entries of sets must be valid set numbers, because they index the set tables unchecked.
void putLabelled(const ModelLayout& layout, int32_t unit, TextView header, ArrayView<float, 7> array,
                 const Dims7& declared, const Dims7& start, const Dims7& extents, int32_t NARG, TextView name,
                 const std::array<int32_t, 7>& sets, const std::array<int32_t, 7>& fixed, TextView longName,
                 int32_t limit, bool echo, Status& errmes)
{
    const Zvinc5Layout& setTables = layout.zvinc5;
    const TextArray& elements = layout.zvinc3.stel;
    TextArray setNames(12, 7), letters(1, 7);
    std::array<int32_t, 7> positions{}, first{};
    // Keeps the loop within the seven places of the arrays whatever count is handed in.
    const int32_t n = std::clamp(NARG, 0, 7);
    for (int32_t k = 0; k < n; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const int32_t set = sets[i];
        setNames(k + 1) = setTables.stnm(set);
        // The letter "e" marks an argument held at one element; a free argument takes the letter
        // of its set.
        letters(k + 1) = fixed[i] >= 1 ? TextView("e") : setTables.stelst(set);
        positions[i] = std::max(fixed[i], 0);
        // Index into the element names where this argument's labels start. With elad 101, a free
        // argument starts at 101 and one fixed at element 4 at 101 + 3 = 104.
        first[i] = setTables.elad(set) + std::max(fixed[i] - 1, 0);
    }
    put7re(unit, header, array, declared, start, extents, true, true, n, name, true, 7, setNames, letters,
           vecView(positions.data(), 7), vecView(first.data(), 7), elements.count(), elements, longName, limit, echo,
           errmes);
}

void yqwcvv(const ModelDescription& model, PassTables& pass, TextView PRGTYP, TextView CSVCTP, int32_t number,
            TextView WriteTo, int32_t unit, TextView header, TextView longName, bool textHeading, int32_t integerFlag,
            bool report, bool laterPostsimPass, const DisplaySettings& display, DisplayPosition& displayPosition,
            const YqincfRecord& fill, Status& errmes)
{
    const Zvinc1Description& objects = model.zvinc1;
    Object o;
    o.number = number;
    if (sameText(CSVCTP, "cs")) {
        // The number indexes the model tables from here on, so it is checked before the first
        // lookup.
        if (!inRange(number, 1, objects.NUMCS)) return fault::fail(kName, "E - csno out of range", errmes, fault::internal);
        o.name12 = objects.csnam(number);
        o.name15 = o.name12.view();
    } else if (sameText(CSVCTP, "vc")) {
        if (!inRange(number, 1, objects.NUMVC)) return fault::fail(kName, "E - vcno out of range", errmes, fault::internal);
        o.variable = true;
        o.name15 = objects.vcnam(number);
        // Labels and the Header Array's coefficient name take 12 characters, so a variable's name
        // is cut for them; name15 keeps the full one for messages and the long name.
        o.name12 = o.name15.sub(1, 12);
        const char status = objects.vcstat(number)[0];
        // Only variables with status 'c' or 'b' are accepted; the others are refused before their
        // start in the results is looked up.
        if (status != 'c' && status != 'b') {
            zkto2(" Variable %t number %i is not in condensed model", "\\x", o.name15, " ", number, 0, errmes);
            if (failed(kName, errmes)) return;
            return unableToWrite(o, errmes);
        }
        if (!laterPostsimPass) {
            zkto("Can only write variables in Postsim pass2 or 3", errmes);
            if (failed(kName, errmes)) return;
            return unableToWrite(o, errmes);
        }
    } else {
        return fault::fail(kName, "E - bad csvctp (cs/vc)", errmes, fault::internal);
    }
    // Checked once here, because the code that fetches values tests for "zv" alone and treats
    // anything else as "yq".
    if (!sameText(PRGTYP, "yq") && !sameText(PRGTYP, "zv"))
        return fault::fail(kName, "E - caller should be yq or zv", errmes, fault::internal);
    Destination d{.layout = pass.layout, .position = displayPosition};
    d.report = report;
    d.unit = unit;
    d.display = display;
    if (sameText(WriteTo, "har")) {
        d.kind = 'h';
    } else if (sameText(WriteTo, "ter")) {
        d.kind = 't';
        // The terminal is written as text on unit 0, whatever unit the caller passed.
        d.unit = 0;
    } else if (sameText(WriteTo, "txt")) {
        d.kind = 't';
    } else if (sameText(WriteTo, "dsp")) {
        d.kind = 'd';
    } else {
        // The message is cut to 70 characters; its fixed part takes 24, which leaves 46 for the
        // value.
        return fault::fail(kName, ("E-Invalid WriteTo value:" + WriteTo.str()).substr(0, 70), errmes, fault::plain);
    }
    if (!describe(o, objects, pass.layout.zvinc5, errmes)) return;
    if (!o.variable && sameText(PRGTYP, "zv")) {
        // Starts are read from the pass's own layout, not from the model description. They count
        // from 1, so a value below 1 means that no place has been given and nothing may be read.
        o.position = pass.layout.zvinc1.cswkst(number);
        if (o.position < 1) {
            zkto(" CSWKST not set up", errmes);
            if (failed(kName, errmes)) return;
            return unableToWrite(o, errmes);
        }
    } else if (o.variable) {
        // The variable's values follow its start in the simulation results.
        o.position = pass.layout.zvinc1.vcwkst(number);
        if (o.position < 1) {
            zkto(" VCWKST not set up", errmes);
            if (failed(kName, errmes)) return;
            return unableToWrite(o, errmes);
        }
    }
    std::string name;
    // A blank long name asks for the default one, while "%none%" leaves the name empty, and a
    // single blank is then passed on below.
    if (isBlank(longName)) name = o.variable ? variableLongName(o, objects) : o.name12.str();
    else if (!sameText(longName, "%none%")) name = longName.str();
    // An integer coefficient stays integer when integerFlag is 0. With another value it goes
    // through writeReals, which converts it and so is not held to two dimensions.
    const bool integers = !o.variable && objects.cstp(number)[0] == 'i' && integerFlag == 0;
    const Source from{model, pass, PRGTYP, fill};
    // The string made inside the call lives until the call returns, so the view of it stays valid
    // while the values are written.
    if (integers) writeIntegers(o, from, d, header, TextView(name.empty() ? std::string(" ") : name), errmes);
    else writeReals(o, from, d, header, TextView(name.empty() ? std::string(" ") : name), textHeading, errmes);
}
