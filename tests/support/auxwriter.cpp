// The Auxiliary files of a model described in code: the Statement file as framed records
// of header groups, the Table file as a Header Array file written with the system's array
// writers, every header in the order the loading reads it.
#include "support/auxwriter.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string_view>

#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "core/status.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/harray.h"

namespace auxfixture {

// Every cross-reference in the model is a 1-based position in one of its own lists, so inserting
// or reordering an entry means renumbering all that point past it. The sets are COM 1, REG 2, IND
// 3 and MARG 4, hence {1, 3, 2} on V1BAS reads as (COM, IND, REG).
Model smallModel()
{
    Model m;
    m.flags = {1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1};
    m.sets = {
        {"COM", 3, 'f', {"food", "manuf", "serv"}},
        {"REG", 2, 'f', {"north", "south"}},
        {"IND", 4, 'u', {}},  // elements come from the data
        {"MARG", 2, 'f', {"manuf", "serv"}},
    };
    // The smaller set comes first and the larger second, both as positions in m.sets: 4 is MARG
    // and 1 is COM.
    m.subsets = {{4, 1}};  // MARG is a subset of COM
    m.coefficients = {
        {.name = "V1BAS", .sets = {1, 3, 2}, .rangeTested = 'y'},
        {.name = "SALES", .sets = {1, 2}, .neededWhenSolving = 'y'},
        {.name = "TOTSALES", .sets = {}, .omitFromOutputs = 'y'},
        {.name = "SHR", .sets = {1, 2}},
        {.name = "MAPIR", .sets = {3}, .type = 'i', .placedOnPrelim = 'y', .mapDomain = 3, .mapCodomain = 2},
        {.name = "AVE", .sets = {2}, .postsim = 'y'},
    };
    // One less than the six coefficients listed, whose sixth is the post-simulation AVE. The Table
    // file carries both numbers: this one under NUCS and the full count under TPCR.
    m.ownCoefficients = 5;
    m.variables = {
        {.name = "p", .sets = {1, 2}, .neededCoefficients = {4}},
        {.name = "x", .sets = {1, 3, 2}, .neededCoefficients = {1}, .levelsCoefficient = 1},
        {.name = "xtot", .sets = {}, .status = 'b', .type = 'c', .neededCoefficients = {}},
        {.name = "f", .sets = {2}, .neededCoefficients = {3}},
        {.name = "xo", .sets = {2}, .status = 'o', .neededCoefficients = {}},
    };
    m.equations = {
        {"E_x", {1, 3, 2}},
        {"E_p", {1, 2}},
        {"E_xtot", {}, 'b'},
    };
    m.files = {
        {"BASEDATA", "old", 'h', 'y'},
        {"SUMMARY", "new", 't'},
    };
    m.reads = {{1, "1BAS"}, {1, "MAPI"}};
    m.writes = {{2, "SALE", 'c'}};
    // A group's place in this list is its number, and the statements below name it in their group
    // field: 1 and 2 are the READs, 3 the SET, 4 the SUBSET, 8 the WRITE and 9 the DISPLAY. A
    // group inserted in the middle shifts these numbers, and a statement whose number then lands
    // on another kind of group is not written.
    m.groups = {
        {"rd", {1}},        // READ V1BAS
        {"rd", {5, -1}},    // READ MAPIR, tied to the set IND
        {"st", {1}},        // SET from the values of V1BAS
        {"ss", {}},         // SUBSET MARG of COM
        {"fm", {2, 1}},     // SALES from V1BAS
        {"fm", {3, 2}},     // TOTSALES from SALES
        {"fm", {4, 2, 3}},  // SHR from SALES and TOTSALES
        {"wr", {2}},        // WRITE SALES
        {"ds", {4}},        // DISPLAY SHR
        {"zd", {4}},        // zero-divide default for SHR
        {"fm", {-100, 4}},  // ASSERTION on SHR
        {"fm", {6, 1}, 'y'},  // post-simulation AVE from V1BAS
    };
    // The sizes of the sets fixed at their maxima (names, where any, in the model), and the map of MARG.
    for (int32_t k = 1; k <= 4; ++k) {
        const Set& set = m.sets[static_cast<std::size_t>(k - 1)];
        // All four set statements share group 3, so the Statement file holds them one after
        // another in the place of that one "st" group.
        m.setStatements.push_back({.group = 3, .set = k, .name = set.name, .maxSize = set.size});
    }
    m.subsetStatements = {{.group = 4, .subset = 1, .small = 4, .big = 1, .subsetName = "MARG", .bigSetName = "COM"}};
    m.ioStatements = {
        {.kind = "rd", .group = 1, .object = 1, .sets = {1, 3, 2}, .file = 1, .header = "1BAS", .objectName = "V1BAS",
         .readNumber = 1, .label = "Basic flows"},
        {.kind = "rd", .group = 2, .object = 5, .sets = {3}, .file = 1, .header = "MAPI", .objectType = 'i',
         .objectName = "MAPIR", .readNumber = 2, .label = "Regions of the industries"},
        {.kind = "wr", .group = 8, .object = 2, .sets = {1, 2}, .file = 2, .fileType = 't', .header = "SALE",
         .longName = "Sales by commodity and region", .objectName = "SALES", .label = "Sales"},
        {.kind = "ds", .group = 9, .object = 4, .sets = {1, 2}, .objectName = "SHR", .label = "Shares"},
    };
    // Equations E_x, E_p, E_xtot; their variables in ascending number.
    m.simpleForms = {
        // E_x: V1BAS(c,i,r) * x(c,i,r)
        {.N1 = 3, .sets = {1, 3, 2}, .variable = 2, .variableName = "x", .variableMap = {1, 2, 3},
         .variableSets = {1, 3, 2}, .coefficientMap = {1, 2, 3}, .coefficientSets = {1, 3, 2}},
        // E_p: -1 * p(c,r)
        {.sign = '-', .form = "c ", .constant = "1", .N1 = 2, .sets = {1, 2}, .variable = 1, .variableName = "p",
         .variableMap = {1, 2}, .variableSets = {1, 2}},
        // E_p: SHR(c,"north") * f(r)
        {.N1 = 2, .sets = {1, 2}, .variable = 4, .variableName = "f", .variableMap = {2}, .variableSets = {2},
         .coefficientMap = {1, -1}, .coefficientSets = {1, 2}},
        // E_xtot: -SUM(c,COM, SUM(i,IND, SUM(r,REG, V1BAS(c,i,r) * x(c,i,r))))
        {.sign = '-', .N2 = 3, .sets = {1, 3, 2}, .variable = 2, .variableName = "x", .variableMap = {5, 6, 7},
         .variableSets = {1, 3, 2}, .coefficientMap = {5, 6, 7}, .coefficientSets = {1, 3, 2}},
        // E_xtot: 1 * xtot
        {.form = "c ", .constant = "1", .variable = 3, .variableName = "xtot"},
    };
    // The updated values of V1BAS to the updated version of BASEDATA.
    m.updateWrites = {{.kind = "wr", .group = 8, .object = 1, .sets = {1, 3, 2}, .file = 1, .header = "1BAS",
                       .longName = " ", .objectName = "V1BAS", .updateMode = true, .readNumber = 1,
                       .updated = 'y', .label = "Basic flows"}};
    return m;
}

// The model comes in by value, so the caller's copy stays as it was. New files, groups and
// statements only go at the end, which leaves the existing numbers valid.
Model withEveryOutputForm(Model m)
{
    m.files.push_back({"OUTDATA", "new", 'h'});
    // Taken after the push, so it is the 1-based number of OUTDATA: 3 when the model comes from
    // smallModel.
    const int32_t out = static_cast<int32_t>(m.files.size());
    // Adds a group and its one statement together. The group is pushed first so that the new size
    // of the list is its number: after smallModel's 12 groups the first statement added here gets
    // group 13. A "wr" group also gets an entry in m.writes, which keeps the write count and the
    // WRFN and WRHD lists in step with the groups.
    const auto add = [&m](const std::string& kind, IoStatement s) {
        m.groups.push_back({kind, {s.object}});
        s.group = static_cast<int32_t>(m.groups.size());
        m.ioStatements.push_back(s);
        if (kind == "wr") m.writes.push_back({s.file, s.header});
    };
    const IoStatement sales{.kind = "wr", .object = 2, .sets = {1, 2}, .file = out, .header = "SALE",
                            .objectName = "SALES", .label = "Sales"};
    add("wr", sales);  // whole, Header Array
    IoStatement element = sales;  // SALES("manuf", r)
    element.form = 'c';
    // One entry per argument: 2 fixes COM at its second element, "manuf", and 0 leaves REG running
    // over all its elements.
    element.elements = {2, 0};
    element.header = "SALM";
    add("wr", element);
    IoStatement subset = sales;  // SALES over MARG, to the text file
    subset.form = 'S';
    subset.file = 2;
    subset.fileType = 't';
    subset.elements = {0, 0};
    subset.subsets = {4, 2};
    // One count per argument, telling how many entries of maps belong to it. The first argument
    // takes one and the second none, so the counts add up to the single entry of maps.
    subset.mapCounts = {1, 0};
    subset.maps = {1};
    add("wr", subset);
    IoStatement names{.kind = "wm", .mapKind = 'c', .mapName = "MAPIR", .mapDomain = 3, .mapCodomain = 2,
                      .object = 5, .sets = {3}, .file = out, .header = "MAPN", .objectType = 'i',
                      .objectName = "MAPIR", .label = "Regions of the industries"};
    // The group is of kind "wr" although the statement's own kind is "wm": writeGroupStatements
    // picks statements by the kind of the group and has no case for "wm", while writeIoStatement
    // looks at the statement's kind to add the mapping record.
    add("wr", names);  // as element names
    IoStatement numbers = names;
    numbers.mapKind = 'i';
    numbers.file = 2;
    numbers.fileType = 't';
    add("wr", numbers);  // as numbers, to the text file
    // A set is written here, not a coefficient, so the object is -1. That same -1 also becomes the
    // only entry of the new group.
    add("wr", {.kind = "wr", .object = -1, .file = 2, .fileType = 't', .objectType = 's', .objectName = "COM"});
    add("wr", {.kind = "wr", .object = -1, .file = out, .header = "ALLS", .objectType = 'S', .objectName = "ALL"});
    IoStatement terminal = sales;
    terminal.file = -1;
    terminal.fileType = 't';
    add("wr", terminal);
    IoStatement gams = sales;
    gams.file = 2;
    gams.fileType = 'g';
    add("wr", gams);
    // The second entry fixes REG at element 1, giving SHR(c, "north"). Being a "ds" group, it adds
    // nothing to m.writes.
    add("ds", {.kind = "ds", .form = 'c', .object = 4, .sets = {1, 2}, .objectName = "SHR", .label = "Shares",
               .elements = {0, 1}});
    return m;
}

namespace {

template <class T, class F>
int32_t countIf(const std::vector<T>& items, F pred)
{
    int32_t n = 0;
    for (const T& item : items) n += pred(item) ? 1 : 0;
    return n;
}

// Must equal the length of the list argumentLists writes for the same objects, since the Statement
// file announces this total and the Table file holds the list. For smallModel it is 9 for the
// coefficients (3+2+0+2+1+1), 7 for the variables and 5 for the equations.
template <class T>
int32_t argumentTotal(const std::vector<T>& objects)
{
    int32_t n = 0;
    for (const T& o : objects) n += static_cast<int32_t>(o.sets.size());
    return n;
}

// The file formats and the 1-based loops work with 32-bit integers, so sizes are narrowed in this
// one place.
int32_t count(const auto& v) { return static_cast<int32_t>(v.size()); }

// Turns a failed Status into an exception, so a fixture that could not be written stops the test
// there instead of leaving it to read a partial file. `what` is the header or file concerned.
void check(const Status& errmes, const std::string& what)
{
    if (errmes.failed()) throw std::runtime_error(what + ": " + errmes.trimmedStr());
}

// A unit of the program's unit table with a new unformatted file on it.
class NewFile {
public:
    // Takes a unit number from the table first, as the open needs one, then creates the file on
    // it. Either step failing throws with the path in the message.
    explicit NewFile(const std::string& path)
    {
        Status errmes;
        zkunit("new", unit_, errmes);
        check(errmes, "unit for " + path);
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        options.disposition = unitio::Disposition::New;
        if (unitio::open(unit_, path, options) != unitio::kOk) throw std::runtime_error("cannot create " + path);
    }
    // The file is closed before its unit goes back to the table, so the number cannot be handed
    // out again while the file is still open on it. The status is not checked because an exception
    // leaving a destructor would end the program.
    ~NewFile()
    {
        unitio::close(unit_, true);
        Status errmes;
        zkunit("end", unit_, errmes);
    }
    int32_t unit() const { return unit_; }

private:
    int32_t unit_ = 0;
};

// --- Statement file ---

void record(int32_t unit, const RecordWriter& w)
{
    if (unitio::writeRecord(unit, w.data().data(), w.size()) != unitio::kOk)
        throw std::runtime_error("cannot write a Statement-file record");
}

void marker(int32_t unit, const std::string& tag) { writeMarker(unit, tag); }

// A record of the tag "    " and the fields `fill` puts in it.
template <class Fill>
void statementRecord(int32_t unit, Fill fill)
{
    RecordWriter w;
    w.chars("    ");
    fill(w);
    record(unit, w);
}

// Writes exactly n integers whatever the length of the list: missing ones become 0 and surplus
// ones are left out. A statement can thus leave a list empty: with n = 2 an empty list gives 0 0.
// Callers rely on this to keep the record's layout fixed by the argument count.
void int32List(RecordWriter& w, const std::vector<int32_t>& values, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) w.int32(i < values.size() ? values[i] : 0);
}

// The value -100 means "not given", and then the count derived from the lists is used. Anything
// else, 0 and other negative numbers included, goes to the file as it is, which lets a test write
// a count that disagrees with the data after it.
int32_t orGiven(int32_t damaged, int32_t derived) { return damaged != -100 ? damaged : derived; }

// An empty list still gives a record, holding only the blank tag.
void integers(int32_t unit, const std::vector<int32_t>& values)
{
    RecordWriter w;
    w.chars("    ");
    for (int32_t v : values) w.int32(v);
    record(unit, w);
}

// The field has N characters whatever the length of the value, so N must match the width that the
// reader expects for that record.
template <int N>
void text(int32_t unit, const std::string& value)
{
    RecordWriter w;
    w.chars("    ").chars(FText<N>(TextView(value)));
    record(unit, w);
}

// --- Table file ---

class TableWriter {
public:
    // Keeps a reference to the model, not a copy, so the model must outlive the writer.
    TableWriter(int32_t unit, const Model& m) : unit_(unit), m_(m) {}

    // All text headers pass through here, so the two ways of damaging a Table file need no support
    // from the callers. A header in omittedHeaders is skipped altogether and wins over a
    // replacement in textsOnFile, which takes the place of the model's values. The values come by
    // value because they may be swapped this way.
    void texts(const char* header, int32_t width, std::vector<std::string> values)
    {
        if (m_.omittedHeaders.count(header) != 0) return;
        if (const auto damaged = m_.textsOnFile.find(header); damaged != m_.textsOnFile.end()) values = damaged->second;
        // The writer wants room for at least one string, also when it writes none.
        const int32_t n = count(values);
        TextArray list(width, std::max(n, 1));
        for (int32_t i = 1; i <= n; ++i) list(i) = TextView(values[static_cast<std::size_t>(i - 1)]);
        Status errmes;
        // The room in the list and the number of strings are passed separately: an empty list has
        // room for 1 but writes 0 strings.
        putcv(unit_, std::string_view(header), list, list.count(), 1, n, width, "auxiliary table", errmes);
        check(errmes, header);
    }
    // One text per object.
    template <class T, class F>
    void textsOf(const char* header, int32_t width, const std::vector<T>& objects, F textOf)
    {
        std::vector<std::string> values;
        for (const T& o : objects) values.emplace_back(textOf(o));
        texts(header, width, values);
    }
    // One letter per object.
    template <class T, class F>
    void letters(const char* header, const std::vector<T>& objects, F letterOf)
    {
        // The header gets one-character strings, one per object in list order, so it goes through
        // the same omission and replacement as any other text.
        textsOf(header, 1, objects, [&letterOf](const T& o) { return std::string(1, letterOf(o)); });
    }
    // The values are expected column after column, rows * columns of them. As in texts, an omitted
    // header wins over a replaced one.
    void matrix(const char* header, std::vector<int32_t> values, int32_t rows, int32_t columns)
    {
        if (m_.omittedHeaders.count(header) != 0) return;
        if (const auto damaged = m_.integersOnFile.find(header); damaged != m_.integersOnFile.end()) {
            values = damaged->second;
            // A replacement keeps the column count and gets its rows from its own length: 14
            // values in 7 columns make 2 rows. The division drops a remainder, so the length
            // should be a multiple of the columns.
            rows = count(values) / columns;
        }
        // An empty vector has no element to point at, so it gets one zero as room. The rows were
        // fixed before this and stay 0, so the padding does not count as data.
        values.resize(std::max<std::size_t>(values.size(), 1));
        Status errmes;
        putiv(unit_, std::string_view(header), vecView(values.data(), count(values)), count(values), 1, rows, columns, "auxiliary table",
              errmes);
        check(errmes, header);
    }
    void ints(const char* header, const std::vector<int32_t>& values) { matrix(header, values, count(values), 1); }
    template <class T, class F>
    void intsOf(const char* header, const std::vector<T>& objects, F valueOf)
    {
        std::vector<int32_t> values;
        for (const T& o : objects) values.push_back(valueOf(o));
        ints(header, values);
    }
    // The argument counts and the argument-set list of a kind of object.
    template <class T>
    void argumentLists(const char* countHeader, const char* listHeader, const std::vector<T>& objects)
    {
        intsOf(countHeader, objects, [](const T& o) { return count(o.sets); });
        std::vector<int32_t> list;
        for (const T& o : objects) list.insert(list.end(), o.sets.begin(), o.sets.end());
        ints(listHeader, list);
    }

private:
    int32_t unit_;
    const Model& m_;
};

// The calls stand in the order in which the headers go to the file, so moving a line changes the
// file and not just the code.
void writeGroupsAndCoefficients(TableWriter& t, const Model& m)
{
    t.textsOf("IGTP", 2, m.groups, [](const Group& g) { return g.kind; });
    t.intsOf("NCSR", m.groups, [](const Group& g) { return count(g.entries); });
    // The entries of all groups run on in one list, cut up by the counts of NCSR. In smallModel
    // the counts 1, 2, 1, 0, ... give 1 to the first READ, 5 and -1 to the second, 1 to the SET
    // and nothing to the SUBSET, 18 entries in all.
    std::vector<int32_t> entries;
    for (const Group& g : m.groups) entries.insert(entries.end(), g.entries.begin(), g.entries.end());
    t.ints("CSRI", entries);
    t.letters("IGPS", m.groups, [](const Group& g) { return g.postsim; });
    // The group headers above are written even for a model without coefficients; everything below
    // is then left out. CSRC is not among these headers, as writeTableFile adds it later.
    if (m.coefficients.empty()) return;
    const std::vector<Coefficient>& cs = m.coefficients;
    t.textsOf("CSNM", 12, cs, [](const Coefficient& c) { return c.name; });
    t.argumentLists("CNIN", "CSTN", cs);
    t.letters("CSOW", cs, [](const Coefficient& c) { return c.omitFromOutputs; });
    t.letters("CSSM", cs, [](const Coefficient& c) { return c.placedOnPrelim; });
    t.letters("CSTP", cs, [](const Coefficient& c) { return c.type; });
    t.letters("CSAS", cs, [](const Coefficient& c) { return c.assigned; });
    t.letters("CSNU", cs, [](const Coefficient& c) { return c.neededWhenSolving; });
    t.intsOf("CSMD", cs, [](const Coefficient& c) { return c.mapDomain; });
    t.intsOf("CSMC", cs, [](const Coefficient& c) { return c.mapCodomain; });
    t.letters("CSIU", cs, [](const Coefficient& c) { return c.updated; });
    t.intsOf("CSDI", cs, [](const Coefficient& c) { return c.levelsOf; });
    t.texts("CSLB", 80, std::vector<std::string>(cs.size(), "coefficient label"));
    // Each coefficient gets its own position, 1 to n, so the list is as long as the coefficient
    // list, and TPCR repeats that length.
    std::vector<int32_t> rangePositions(cs.size());
    std::iota(rangePositions.begin(), rangePositions.end(), 1);
    t.ints("CSRP", rangePositions);
    t.ints("TPCR", {count(cs)});
    t.letters("CSRT", cs, [](const Coefficient&) { return 'x'; });
    t.ints("NUCS", {m.ownCoefficients});
    t.letters("CSPI", cs, [](const Coefficient& c) { return c.postsim; });
}

void writeSetsAndSubsets(TableWriter& t, const Model& m)
{
    const std::vector<Set>& ss = m.sets;
    if (!ss.empty()) {
        t.textsOf("STNM", 12, ss, [](const Set& s) { return s.name; });
        t.intsOf("SZUB", ss, [](const Set& s) { return s.size; });
        // These are positions in the element list STEL, which writeTableFile puts at the end of
        // the file from the same sets.
        t.ints("ELAD", elementAddresses(m));
        t.texts("STLB", 80, std::vector<std::string>(ss.size(), "set label"));
        t.texts("STEH", 4, std::vector<std::string>(ss.size(), " "));
        t.intsOf("STEF", ss, [](const Set&) { return 0; });
        t.letters("ELST", ss, [](const Set& s) { return s.elementStatus; });
        t.letters("STTP", ss, [](const Set& s) { return s.type; });
        for (const char* header : {"STIS", "STIE", "STSI", "STEI"}) t.intsOf(header, ss, [](const Set&) { return 0; });
        t.texts("STTM", 6, std::vector<std::string>(ss.size(), " "));
        t.letters("STPS", ss, [](const Set& s) { return s.postsim; });
    }
    // Unlike the set headers, these are written without a test for an empty list: a model with no
    // subsets gets the headers with no entries.
    t.intsOf("SSLS", m.subsets, [](const Subset& s) { return s.small; });
    t.intsOf("SSBS", m.subsets, [](const Subset& s) { return s.big; });
    t.intsOf("SSEF", m.subsets, [](const Subset&) { return 0; });
    t.texts("SSEH", 4, std::vector<std::string>(m.subsets.size(), " "));
    t.letters("SSPS", m.subsets, [](const Subset& s) { return s.postsim; });
}

void writeFilesAndStatements(TableWriter& t, const Model& m)
{
    const std::vector<File>& fs = m.files;
    if (!fs.empty()) {
        t.letters("FLSM", fs, [](const File&) { return 'y'; });
        t.textsOf("FLTP", 3, fs, [](const File& f) { return f.type; });
        t.letters("FLST", fs, [](const File&) { return 'n'; });
        t.letters("FLFM", fs, [](const File& f) { return f.form; });
        t.textsOf("FLLN", 20, fs, [](const File& f) { return f.logicalName; });
        t.texts("FLAN", 40, std::vector<std::string>(fs.size(), " "));
        t.texts("FLTO", 3, std::vector<std::string>(fs.size(), " "));
        t.letters("FLSP", fs, [](const File&) { return 'n'; });
    }
    // Built outside the test on the files, so FLUS exists even when the model has none and then
    // holds just the closing "n". With smallModel's two files it has three entries.
    std::vector<std::string> updated;
    for (const File& f : fs) updated.emplace_back(1, f.hasUpdate);
    updated.emplace_back("n");  // one entry more than files
    t.texts("FLUS", 1, updated);
    if (!m.reads.empty()) {
        t.intsOf("RDFN", m.reads, [](const Read& r) { return r.file; });
        // The numbers are made up so that each cell shows where it belongs: read r and argument k
        // give 10 * r + k. Two reads give 11, 21, 12, 22 and so on up to 17, 27, with the read
        // index running fastest. A reader that mixed up rows and columns would find 12 where 21
        // belongs.
        std::vector<int32_t> arguments;  // reads x 7, column after column
        for (int32_t k = 1; k <= 7; ++k) {
            for (int32_t r = 1; r <= count(m.reads); ++r) arguments.push_back(10 * r + k);
        }
        t.matrix("RDAG", arguments, count(m.reads), 7);
        t.letters("RDIN", m.reads, [](const Read&) { return 'n'; });
        t.textsOf("RDHD", 4, m.reads, [](const Read& r) { return r.header; });
    }
    // These three headers are present but empty for every model.
    t.ints("TRF1", {});
    t.ints("TRF2", {});
    t.texts("TRHD", 4, {});
    if (!m.writes.empty()) {
        t.intsOf("WRFN", m.writes, [](const Write& w) { return w.file; });
        t.textsOf("WRHD", 4, m.writes, [](const Write& w) { return w.header; });
        t.letters("WRVL", m.writes, [](const Write& w) { return w.valueType; });
    }
}

void writeVariablesAndEquations(TableWriter& t, const Model& m)
{
    const std::vector<Variable>& vs = m.variables;
    if (!vs.empty()) {
        t.textsOf("VCNM", 15, vs, [](const Variable& v) { return v.name; });
        t.letters("VCST", vs, [](const Variable& v) { return v.status; });
        t.argumentLists("VNIN", "VSTN", vs);
        t.letters("VCPG", vs, [](const Variable&) { return 'y'; });
        t.texts("VCLB", 80, std::vector<std::string>(vs.size(), "variable label"));
        t.intsOf("NCSV", vs, [](const Variable& v) { return count(v.neededCoefficients); });
        // The same pairing of counts and flat list as for the groups: NCSV holds 1, 1, 0, 1, 0 for
        // smallModel and CSMV holds 4, 1, 3. The length of this list is the third number of the
        // counts record in the Statement file.
        std::vector<int32_t> needed;
        for (const Variable& v : vs) needed.insert(needed.end(), v.neededCoefficients.begin(), v.neededCoefficients.end());
        t.ints("CSMV", needed);
        t.intsOf("VCLV", vs, [](const Variable& v) { return v.levelsCoefficient; });
        t.texts("VCLC", 16, std::vector<std::string>(vs.size(), " "));
        t.letters("VCTP", vs, [](const Variable& v) { return v.type; });
        // The two lists overlap: a condensed variable goes into both, a backsolved one only into
        // the second. Their lengths therefore equal condensedCount and backsolvedCount, which the
        // Statement file announces. The backsolved xtot of smallModel adds its type 'c' to the
        // second list only.
        std::vector<std::string> condensedTypes;
        std::vector<std::string> backsolvedTypes;
        for (const Variable& v : vs) {
            if (v.status == 'c') condensedTypes.emplace_back(1, v.type);
            if (v.status == 'c' || v.status == 'b') backsolvedTypes.emplace_back(1, v.type);
        }
        t.texts("CVTP", 1, condensedTypes);
        t.texts("BVTP", 1, backsolvedTypes);
    }
    const std::vector<Equation>& es = m.equations;
    if (!es.empty()) {
        t.textsOf("EQNM", 20, es, [](const Equation& e) { return e.name; });
        t.texts("EQLB", 80, std::vector<std::string>(es.size(), "equation label"));
        t.letters("EQST", es, [](const Equation& e) { return e.status; });
        t.argumentLists("ENIN", "ESTN", es);
        // Only condensed and backsolved blocks are sized: the others have no rows.
        t.letters("EQPG", es, [](const Equation& e) { return e.status == 'c' || e.status == 'b' ? 'y' : 'n'; });
    }
    std::vector<int32_t> complementarityInts;
    std::vector<std::string> complementarityTexts;
    for (const Complementarity& c : m.complementarities) {
        complementarityInts.insert(complementarityInts.end(), c.fields.begin(), c.fields.end());
        complementarityTexts.push_back(c.text);
    }
    // One column of 11 integers per complementarity, which is why the fields can be appended one
    // statement after another. The matrix lies the other way round from RDAG, where each read is a
    // row.
    t.matrix("CPIN", complementarityInts, 11, count(m.complementarities));
    t.texts("CPCH", 63, complementarityTexts);
}

}  // namespace

int32_t condensedCount(const Model& m)
{
    return countIf(m.variables, [](const Variable& v) { return v.status == 'c'; });
}

// Counts the condensed variables too, so it is never smaller than condensedCount. The Statement
// file writes both numbers, and the difference is the number of variables with status 'b'.
int32_t backsolvedCount(const Model& m)
{
    return countIf(m.variables, [](const Variable& v) { return v.status == 'c' || v.status == 'b'; });
}

// Only sets with status 'f' count, as only their elements are stored in the Table file. It adds up
// the declared sizes, so it matches the length of STEL only if each such set lists as many
// elements as its size says.
int32_t modelElementCount(const Model& m)
{
    int32_t n = 0;
    for (const Set& s : m.sets) n += s.elementStatus == 'f' ? s.size : 0;
    return n;
}

// Gives the 1-based position in STEL of each set's first element, or 0 for a set whose elements
// are not stored there. Sets of 3, 2, 4 and 2 elements, the third not of status 'f', give 1, 4, 0,
// 6: the third takes no room, so the fourth follows the second directly. The sum uses the declared
// sizes while STEL is filled from the element lists, so the two must agree.
std::vector<int32_t> elementAddresses(const Model& m)
{
    std::vector<int32_t> addresses;
    int32_t next = 1;
    for (const Set& s : m.sets) {
        addresses.push_back(s.elementStatus == 'f' ? next : 0);
        if (s.elementStatus == 'f') next += s.size;
    }
    return addresses;
}

// Writes the sections in a fixed order, each behind its marker: version, counts, flags and object
// counts, group statements, simple forms, updates. The counts are derived from the model as it is
// written, so a changed list needs no number adjusted by hand. The file is closed when `file` goes
// out of scope, also after an exception.
void writeStatementFile(const Model& m, const std::string& path, bool withMarker)
{
    NewFile file(path);
    const int32_t u = file.unit();
    text<8>(u, "FRIND axs file");  // a leading record, so that the search must read past it
    // Without the marker the version record still follows, so only the tag that announces it is
    // lacking.
    if (withMarker) marker(u, "XSVN");
    integers(u, {m.version});
    marker(u, "BENF");
    // Adds up the arguments of the variables with either of two statuses. Passing the same letter
    // twice selects one status, as in the condensed total; 'c' with 'b' matches what
    // backsolvedCount counts.
    const auto variableLists = [&](char a, char b) {
        int32_t n = 0;
        for (const Variable& v : m.variables) n += (v.status == a || v.status == b) ? count(v.sets) : 0;
        return n;
    };
    integers(u, {condensedCount(m), variableLists('c', 'c'), backsolvedCount(m), variableLists('c', 'b')});
    int32_t groupEntries = 0;
    for (const Group& g : m.groups) groupEntries += count(g.entries);
    int32_t needed = 0;
    for (const Variable& v : m.variables) needed += count(v.neededCoefficients);
    // For smallModel these are 12 groups, 18 group entries and 3 needed coefficients: the lengths
    // of the Table file's IGTP, CSRI and CSMV lists.
    integers(u, {count(m.groups), groupEntries, needed});
    marker(u, "ZVEN");
    integers(u, {1, 2, 3, 4, 5, 6, 7, 8});
    marker(u, "BPNF");
    integers(u, std::vector<int32_t>(m.flags.begin(), m.flags.end()));
    // The position of each number is its meaning, so nothing may be inserted or reordered here.
    // For smallModel the first eight are 6, 5, 3, 2, 4, 1, 2, 1, and the argument totals after the
    // displays are 7, 5 and 9, for variables, equations and coefficients in that order.
    integers(u, {count(m.coefficients), count(m.variables), count(m.equations), count(m.files), count(m.sets),
                 count(m.subsets), count(m.reads), count(m.writes), m.displays, argumentTotal(m.variables),
                 argumentTotal(m.equations), argumentTotal(m.coefficients), m.assertions, 0, count(m.complementarities)});
    integers(u, {count(m.equations), m.displays, count(m.writes), count(m.equations), 0});
    text<512>(u, "small.inf");
    text<40>(u, m.creationText);
    marker(u, "BCBC");
    writeGroupStatements(u, m);
    marker(u, "BEQS");
    for (const SimpleFormTerm& t : m.simpleForms) writeSimpleForm(u, t);
    marker(u, "BUPD");
    for (const IoStatement& s : m.updateWrites) writeIoStatement(u, s);
    // The section with its marker is left out altogether when there is nothing to extrapolate, so
    // such a file ends with the ordinary updates.
    if (!m.extrapolatedUpdate.empty()) writeExtrapolatedUpdate(u, m.extrapolatedUpdate);
}

// A kind record precedes each part: "st" opens the list, "sf" starts a file, each "sn" brings one
// set with its header, "ef" ends the file with its action and "dn" ends the list. The writes of a
// file come between its sets and its "ef". No count is written, so the closing records are what
// mark the end. "st" and "sf" also occur as kinds in other sections.
void writeExtrapolatedUpdate(int32_t unit, const std::vector<ExtrapolatedFile>& files)
{
    marker(unit, "BUDX");
    writeKindRecord(unit, "st");
    for (const ExtrapolatedFile& f : files) {
        writeKindRecord(unit, "sf");
        statementRecord(unit, [&](RecordWriter& w) {
            w.int32(f.readFile).int32(f.writeFile).chars(FText<1>(std::string(1, f.form)));
        });
        for (const auto& entry : f.sets) {
            writeKindRecord(unit, "sn");
            statementRecord(unit, [&](RecordWriter& w) { w.int32(entry.first).chars(FText<4>(TextView(entry.second))); });
        }
        for (const IoStatement& s : f.writes) writeIoStatement(unit, s);
        writeKindRecord(unit, "ef");
        statementRecord(unit, [&](RecordWriter& w) { w.chars(FText<1>(std::string(1, f.endAction))); });
    }
    writeKindRecord(unit, "dn");
}

// Writes one term of an equation as a kind record and one long record. The lists have no fixed
// length, so each follows the number that tells its size; a changed order would make every later
// field unreadable.
void writeSimpleForm(int32_t unit, const SimpleFormTerm& t)
{
    writeKindRecord(unit, "sf");
    statementRecord(unit, [&](RecordWriter& w) {
        w.chars(FText<1>(std::string(1, t.sign))).chars(FText<2>(TextView(t.form)));
        w.int32(static_cast<int32_t>(t.constant.size())).chars(FText<20>(TextView(t.constant))).chars(FText<20>(" "));
        // The third number is the sum of the first two and announces how many sets follow. All of
        // t.sets is written, so it must hold N1 + N2 entries: E_x gives 3 0 3 and then 1 3 2,
        // E_xtot's first term 0 3 3 and the same sets.
        w.int32(t.N1).int32(t.N2).int32(t.N1 + t.N2);
        int32List(w, t.sets, t.sets.size());
        w.int32(t.variable).chars(FText<15>(TextView(t.variableName)));
        w.int32(count(t.variableMap));
        int32List(w, t.variableMap, t.variableMap.size());
        // The length is that of the map, not of the set list, because only the map's count is on
        // the record. A shorter set list is filled with zeros. With an empty map, as for the
        // coefficient of a term that is a constant, only the count 0 appears.
        int32List(w, t.variableSets, t.variableMap.size());
        w.int32(count(t.coefficientMap));
        int32List(w, t.coefficientMap, t.coefficientMap.size());
        int32List(w, t.coefficientSets, t.coefficientMap.size());
    });
}

// The tag stands in the same first four characters that are blank in a statement record, which is
// how the two can be told apart. It should have four characters.
void writeMarker(int32_t unit, const std::string& tag)
{
    RecordWriter w;
    w.chars(TextView(tag)).chars("  group marker");
    record(unit, w);
}

// Writes two to four records: kind and group, for "wm" the mapping, the main record, for "wr" and
// "wm" the long name, and for form 'c' or 'S' the argument details. Which of them exist follows
// from the kind and the form alone, so a reader has to make the same choices to stay in step.
void writeIoStatement(int32_t unit, const IoStatement& s)
{
    const std::size_t narg = s.sets.size();
    statementRecord(unit, [&](RecordWriter& w) { w.chars(FText<2>(TextView(s.kind))).int32(s.group); });
    if (s.kind == "wm") {
        statementRecord(unit, [&](RecordWriter& w) {
            w.chars(FText<1>(std::string(1, s.mapKind))).int32(s.object).chars(FText<12>(TextView(s.mapName)));
            w.int32(s.mapDomain).int32(s.mapCodomain);
        });
    }
    const auto letter = [](char c) { return FText<1>(std::string(1, c)); };
    statementRecord(unit, [&](RecordWriter& w) {
        // A given argumentCount replaces only the number on the record; the lists keep their narg
        // entries. A test can thus announce more or fewer arguments than follow.
        w.chars(letter(s.form)).int32(s.object).int32(orGiven(s.argumentCount, static_cast<int32_t>(narg)));
        int32List(w, s.sets, narg);
        w.int32(s.file).int32(s.newFile).chars(letter(s.fileType)).chars(FText<4>(TextView(s.header)));
        w.chars(FText<4>(TextView(s.updatedHeader)));
        // The length goes here and the text itself into a record of its own further down, in a
        // field of 70 characters. "rd" and "ds" statements have the length but no such record.
        w.int32(orGiven(s.longNameLength, static_cast<int32_t>(s.longName.size())));
        w.chars(letter(s.objectType)).int32(s.onWorkFile ? 1 : 0).chars(FText<15>(TextView(s.objectName)));
        w.int32(s.updateMode ? 1 : 0).chars(letter(s.preliminary)).chars(FText<3>(TextView(s.layout)));
        w.chars(letter(s.separator)).int32(s.readNumber).chars(letter(s.updated)).chars(FText<80>(TextView(s.label)));
        w.chars(" ").int32(s.isVariable ? 1 : 0).chars(letter(s.headerOptional));
    });
    if (s.kind == "wr" || s.kind == "wm") {
        statementRecord(unit, [&](RecordWriter& w) { w.chars(FText<70>(TextView(s.longName))); });
    }
    // Form 'c' has one entry per argument, an element number or 0 for a running one, and a closing
    // 0. SALES("manuf", r) gives 2 0 0.
    if (s.form == 'c') {
        statementRecord(unit, [&](RecordWriter& w) {
            int32List(w, s.elements, narg);
            w.int32(0);
        });
    } else if (s.form == 'S') {
        statementRecord(unit, [&](RecordWriter& w) {
            int32List(w, s.elements, narg);
            int32List(w, s.subsets, narg);
            int32List(w, s.mapCounts, narg);
            w.int32(orGiven(s.mapTotal, static_cast<int32_t>(s.maps.size())));
            int32List(w, s.maps, s.maps.size());
            w.int32(0);
        });
    }
}

void writeKindRecord(int32_t unit, const std::string& kind)
{
    statementRecord(unit, [&](RecordWriter& w) { w.chars(FText<2>(TextView(kind))); });
}

// Only the data record, without the kind record before it, so that it can also be written on its
// own; writeSetStatement puts the two together.
void writeSetRecord(int32_t unit, const SetStatement& s)
{
    const auto letter = [](char c) { return FText<1>(std::string(1, c)); };
    statementRecord(unit, [&](RecordWriter& w) {
        w.int32(s.set).chars(FText<12>(TextView(s.name))).int32(s.maxSize);
        w.chars(letter(s.type)).chars(letter(s.sizeStatus)).chars(letter(s.elementStatus));
        w.int32(s.file).chars(FText<4>(TextView(s.header))).int32(s.start).int32(s.end);
        w.int32(s.sizeCoefficient).int32(s.startCoefficient).int32(s.endCoefficient);
        w.chars(FText<6>(TextView(s.stem))).chars(letter(s.operation)).int32(s.first).int32(s.second);
        w.int32(s.condition).chars(letter(s.postsim));
    });
}

void writeSetStatement(int32_t unit, const SetStatement& s)
{
    writeKindRecord(unit, "st");
    writeSetRecord(unit, s);
}

void writeSubsetRecord(int32_t unit, const SubsetStatement& s)
{
    statementRecord(unit, [&](RecordWriter& w) {
        w.int32(s.subset).int32(s.small).int32(s.big).chars(FText<1>(std::string(1, s.kind))).int32(s.file);
        w.chars(FText<4>(TextView(s.header))).chars(FText<12>(TextView(s.subsetName)));
        w.chars(FText<12>(TextView(s.bigSetName))).chars(FText<1>(std::string(1, s.postsim)));
    });
}

void writeSubsetStatement(int32_t unit, const SubsetStatement& s)
{
    writeKindRecord(unit, "ss");
    writeSubsetRecord(unit, s);
}

// Goes by the group numbers and not by the order of the statement lists: for each group the
// matching list is searched from start to end. Statements may therefore be appended in any order,
// and those sharing a group keep their list order. Groups of other kinds, such as "fm" or "zd",
// write nothing, and neither does a statement whose group is of a kind that does not fit it.
void writeGroupStatements(int32_t unit, const Model& m)
{
    for (int32_t g = 1; g <= count(m.groups); ++g) {
        const std::string& kind = m.groups[static_cast<std::size_t>(g - 1)].kind;
        if (kind == "rd" || kind == "wr" || kind == "ds") {
            for (const IoStatement& s : m.ioStatements) {
                if (s.group == g) writeIoStatement(unit, s);
            }
        }
        if (kind == "st") {
            for (const SetStatement& s : m.setStatements) {
                if (s.group == g) writeSetStatement(unit, s);
            }
        }
        if (kind == "ss") {
            for (const SubsetStatement& s : m.subsetStatements) {
                if (s.group == g) writeSubsetStatement(unit, s);
            }
        }
    }
}

// A file with just the section of group statements, enclosed by its own marker and that of the
// next section. The statements come in the order given, whatever their group numbers.
void writeIoStatementFile(const std::string& path, const std::vector<IoStatement>& statements)
{
    NewFile file(path);
    writeMarker(file.unit(), "BCBC");
    for (const IoStatement& s : statements) writeIoStatement(file.unit(), s);
    writeMarker(file.unit(), "BEQS");
}

// Makes a value that shows which read and which place it came from: read 1 at place 3 gives
// 100.75. Steps of a quarter are exact in single precision at this size, so tests can compare for
// equality. Values of different reads stay apart up to place 400; at 401 read 1 would reach
// 200.25, the first value of read 2.
float dataValue(int32_t readNumber, int32_t k) { return static_cast<float>(readNumber) * 100.0f + 0.25f * static_cast<float>(k); }

// Names listed in the model are used if there are some. Otherwise a set not of status 'f' gets
// made-up ones from its name and a number: IND with size 4 gives IND1 to IND4. An 'f' set returns
// its list even when that is empty.
std::vector<std::string> dataElements(const Model& m, int32_t set)
{
    const Set& s = m.sets[static_cast<std::size_t>(set - 1)];
    if (s.elementStatus == 'f' || !s.elements.empty()) return s.elements;
    std::vector<std::string> names;
    for (int32_t k = 1; k <= s.size; ++k) names.push_back(s.name + std::to_string(k));
    return names;
}

namespace {

// The set over which argument d of a READ's array on the file runs: a subset of an 'S'
// statement, else the argument's set; 0 for a fixed element.
int32_t fileSet(const IoStatement& s, std::size_t d)
{
    // A fixed element is tested first, so it wins over a subset given for the same argument. Both
    // lists may be shorter than the arguments: those beyond the end count as running over their
    // own set.
    if (d < s.elements.size() && s.elements[d] >= 1) return 0;
    if (s.form == 'S' && d < s.subsets.size()) return s.subsets[d];
    return s.sets[d];
}

// One READ's array on the data file, labelled over the model's sets and elements.
void writeReadArray(int32_t unit, const Model& m, const IoStatement& s)
{
    // Unused dimensions stay 1, so the product of all seven is the number of values. V1BAS over
    // (COM, IND, REG) has extents 3, 4, 2, 1, 1, 1, 1 and 24 values. A fixed element also takes
    // extent 1.
    Dims7 extents{1, 1, 1, 1, 1, 1, 1};
    for (std::size_t d = 0; d < s.sets.size(); ++d) {
        const int32_t set = fileSet(s, d);
        extents[d] = set == 0 ? 1 : m.sets[static_cast<std::size_t>(set - 1)].size;
    }
    int64_t n = 1;
    for (int32_t e : extents) n *= e;
    Status errmes;
    if (s.objectType == 'i') {
        Array<int32_t, 2> values;
        // Only the first two extents are used, while n is the product of all seven, so an integer
        // array may have two arguments at most.
        values.allocate({extents[0], extents[1]});
        const auto given = m.dataIntegers.find(s.header);
        for (int64_t k = 1; k <= n; ++k) {
            // Values given for the header are used as far as they go and the rest is made up, so a
            // test can set just the first few. The made ones start at 10 times the read number
            // plus 1: read 2 gives 21, 22, 23, 24 for four places.
            const bool known = given != m.dataIntegers.end() && static_cast<std::size_t>(k) <= given->second.size();
            const int32_t made = static_cast<int32_t>(k) + 10 * s.readNumber;
            values.flat(k) = known ? given->second[static_cast<std::size_t>(k - 1)] : made;
        }
        putim(unit, TextView(s.header), values, extents[0], extents[1], extents[0], extents[1], TextView(s.label), errmes);
        return check(errmes, s.header);
    }
    Array<float, 7> values;
    values.allocate({extents[0], extents[1], extents[2], extents[3], extents[4], extents[5], extents[6]});
    const auto given = m.dataValues.find(s.header);
    for (int64_t k = 1; k <= n; ++k) {
        const bool known = given != m.dataValues.end() && static_cast<std::size_t>(k) <= given->second.size();
        values.flat(k) = known ? given->second[static_cast<std::size_t>(k - 1)] : dataValue(s.readNumber, static_cast<int32_t>(k));
    }
    const int32_t acdim = static_cast<int32_t>(s.sets.size());
    // Room for the element names of every set the array is labelled over.
    int32_t room = 1;
    // The sum of the extents is enough because a running argument stores as many names as its
    // extent and a fixed one stores one. For V1BAS the room is 1 + 3 + 4 + 2 = 10, of which 9 are
    // used; the extra 1 keeps the list from being empty for a scalar.
    for (std::size_t d = 0; d < s.sets.size(); ++d) room += extents[d];
    TextArray setNames(12, 7), letters(1, 7), store(12, room);
    std::vector<int32_t> positions(7, 0), elad(7, 0);
    int32_t used = 0;
    for (int32_t i = 1; i <= acdim; ++i) {
        const auto d = static_cast<std::size_t>(i - 1);
        // fileSet gives 0 for a fixed element, which names no set, so the argument's own set
        // supplies the label and the element's name.
        const int32_t set = fileSet(s, d) == 0 ? s.sets[d] : fileSet(s, d);
        setNames(i) = TextView(m.sets[static_cast<std::size_t>(set - 1)].name);
        const std::vector<std::string> names = dataElements(m, set);
        // Taken before the names are stored, so it points at the first of them. For V1BAS the
        // three starts are 1, 4 and 8.
        elad[d] = used + 1;
        // A fixed argument stores a single name, marked "e" with its position in the set, whereas
        // a running one is marked "k" and stores all the names of its set.
        if (fileSet(s, d) == 0) {
            letters(i) = "e";
            positions[d] = s.elements[d];
            store(++used) = TextView(names[static_cast<std::size_t>(s.elements[d] - 1)]);
            continue;
        }
        letters(i) = "k";
        for (const std::string& e : names) store(++used) = TextView(e);
    }
    put7re(unit, TextView(s.header), values, extents, {1, 1, 1, 1, 1, 1, 1}, extents, true, true, acdim,
           TextView(s.objectName), true, 7, setNames, letters, vecView(positions.data(), 7), vecView(elad.data(), 7),
           used, store, TextView(s.label), 8000, false, errmes);
    check(errmes, s.header);
}

}  // namespace

// Puts everything the model reads into one file: first the elements of sets read from a file, then
// the arrays of the READ statements. The file number of a statement only decides whether it takes
// part, so the data of several Header Array files would all end up here.
void writeDataFile(const Model& m, const std::string& path)
{
    NewFile file(path);
    Status errmes;
    zkseha("off", errmes);
    for (const SetStatement& st : m.setStatements) {
        // Only a set whose elements are read, status 'r', from an actual file needs a header; the
        // others have their names elsewhere or nowhere.
        if (st.elementStatus != 'r' || st.file < 1) continue;
        const std::vector<std::string> names = dataElements(m, st.set);
        // Room for one name at least, even for a set with none, while the count passed on is the
        // true one.
        TextArray list(12, std::max<int32_t>(count(names), 1));
        for (int32_t k = 1; k <= count(names); ++k) list(k) = TextView(names[static_cast<std::size_t>(k - 1)]);
        putcv(file.unit(), TextView(st.header), list, count(names), 1, count(names), 12, "Set elements", errmes);
        check(errmes, st.header);
    }
    for (const IoStatement& s : m.ioStatements) {
        // A write may name a file the model does not list (the run names it).
        const bool headerArrayFile =
            s.file >= 1 && s.file <= count(m.files) && m.files[static_cast<std::size_t>(s.file - 1)].form == 'h';
        // A READ of a coefficient that a formula gives on the first step (PRLET 'f') finds
        // its values in the updated data, never in the base data.
        if (s.kind == "rd" && s.preliminary != 'f' && headerArrayFile && s.fileType == 'h') writeReadArray(file.unit(), m, s);
    }
}

// Calls the section writers in the order in which the headers belong on the file. CSRC and STEL
// come after all the sections, apart from the coefficient and set headers they go with.
void writeTableFile(const Model& m, const std::string& path)
{
    NewFile file(path);
    Status errmes;
    zkseha("off", errmes);  // the fixture's own writing is not part of what the tests read
    TableWriter t(file.unit(), m);
    // Uses the text of the Statement file unless the model gives the table one of its own. The two
    // files can thus be made to disagree about their creation while both remain readable.
    t.texts("DTXT", 40, {m.tableCreationText.empty() ? m.creationText : m.tableCreationText});
    t.texts("90CD", 1, {std::string(1, m.buildLetter)});
    writeGroupsAndCoefficients(t, m);
    writeSetsAndSubsets(t, m);
    writeFilesAndStatements(t, m);
    writeVariablesAndEquations(t, m);
    t.letters("CSRC", m.coefficients, [](const Coefficient& c) { return c.rangeTested; });
    // Joins the elements of the 'f' sets in set order, the same order and the same condition as in
    // elementAddresses. A change to one without the other would make the ELAD positions point at
    // the wrong names.
    std::vector<std::string> elements;
    for (const Set& s : m.sets) {
        if (s.elementStatus == 'f') elements.insert(elements.end(), s.elements.begin(), s.elements.end());
    }
    t.texts("STEL", 12, elements);
}

// Both files come from the same model and differ only in the extension, so their counts and lists
// belong together. An exception from the first leaves the second unwritten.
void writeAuxiliaryFiles(const Model& m, const std::string& base)
{
    writeStatementFile(m, base + ".axs");
    writeTableFile(m, base + ".axt");
}

}  // namespace auxfixture
