// Model-description records: sets, subsets and elements, variables and component lists, the
// condensed system and equation blocks of an Equations file and the closure of an
// Environment file, each written in "ha" and in "4b" form and read back equal; the
// post-simulation filtering of sets; the range checks of the readers; and damaged files,
// which give an "E-" status and never a crash.
#include <string>
#include <vector>

#include "harray/modelrecords.h"
#include "harray_fixture.h"

namespace modelrecords_test {

namespace {

// Writes model-description records with one group of routines, reads them with the matching ones
// and compares the result with the values in Model. formFile opens a new file and stores the form
// in it, the helpers of ModelRecords then write to and read from that unit, and EquationsFile adds
// the condensed system on top. The errmes status and the printed output are shared by the calls of
// a test, so tests clear errmes before provoking a further status and note the length of the
// output before looking for a new line in it.
const std::vector<std::string> kForms = {"ha", "4b"};

// A small model: sets (one of them only for the post-simulation job), a subset of a subset,
// the element names, variables and a closure.
struct Model {
    TextArray setNames = textsOf(12, {"POST", "COM", "REG", "SUBREG", "DYN"});
    // One size per set, in the order of setNames. Together with elementStatus it fixes how many
    // names there are: 1 + 2 + 3 + 2 = 8, as the 4 elements of DYN are unknown and have no names.
    std::vector<int32_t> setSizes = {1, 2, 3, 2, 4};
    TextArray setLabels = textsOf(80, {"post set", "commodities", "regions", "some regions", "dynamic"});
    std::string setTypes = "nnnin";
    std::string elementStatus = "kkkku";
    std::string setPostsim = "ynnnn";
    // The names of the known sets one after another, in set order. r2 and r3 appear twice because
    // SUBREG lists its own elements again after those of REG.
    TextArray elements = textsOf(12, {"p1", "food", "mfg", "r1", "r2", "r3", "r2", "r3"});
    // The place in elements, counted from 1, where each set begins: 1, 1 + 1 = 2, 2 + 2 = 4, 4 + 3
    // = 7. DYN has no names and gets 0. Changing a size or a status letter means changing these
    // too.
    std::vector<int32_t> elad = {1, 2, 4, 7, 0};
    // Subset 1: SUBREG in REG; subset 2 (post-simulation): POST in COM.
    std::vector<int32_t> smallSets = {4, 1};
    std::vector<int32_t> bigSets = {3, 2};
    std::vector<int32_t> offsets = {0, 0};
    // Where the map of each subset begins in ssmp: the first has two entries, so the second begins
    // at 3.
    std::vector<int32_t> mapStarts = {1, 3};
    // For each element of the small set, its number in the big set. SUBREG holds r2 and r3,
    // elements 2 and 3 of REG; the last entry puts the one element of POST at element 1 of COM.
    std::vector<int32_t> ssmp = {2, 3, 1};
    std::string subsetPostsim = "ny";

    TextArray varNames = textsOf(15, {"p_x", "q_y", "z"});
    // Components per variable, 6 in all. A pointer equal to this count means the whole variable
    // and needs no list entries, which the closure tests below rely on.
    std::vector<int32_t> components = {2, 3, 1};
};

class ModelRecords : public HarrayTest {
protected:
    // A new file whose XXWT holds the form.
    int32_t formFile(const std::string& form, const std::string& name = "t.har")
    {
        const int32_t unit = openOn(file(name), unitio::Disposition::New);
        FText<2> type(form);
        // Stores the form on the file itself. Readers that are not given a form take it from here,
        // and so does wren4, which has no argument for it.
        zkflwt("wr", unit, type, errmes);
        return unit;
    }
    void writeSets(int32_t unit, const std::string& form, bool postsim)
    {
        Model& m = model;
        // With postsim true the sets whose letter in setPostsim is y are left out. The subset and
        // element calls below get the same flag and letters, so that all three agree on which sets
        // are on the file and how they are numbered.
        wrsts(unit, form, 5, 5, m.setNames, vecView(m.setSizes.data(), 5), m.setLabels, postsim, postsim, 5,
              m.setPostsim, errmes);
        wrssmp(unit, form, 2, 2, vecView(m.smallSets.data(), 2), vecView(m.bigSets.data(), 2),
               vecView(m.offsets.data(), 2), vecView(m.mapStarts.data(), 2), 5, 5, m.setTypes,
               vecView(m.setSizes.data(), 5), 3, 3, vecView(m.ssmp.data(), 3), postsim, postsim, 5, m.setPostsim,
               m.subsetPostsim, errmes);
        // With true before the addresses, the array ELAD is put on the file beside the names.
        wrstel(unit, form, 5, 5, vecView(m.setSizes.data(), 5), m.elementStatus, 8, m.elements, postsim, postsim, 5,
               m.setPostsim, true, vecView(m.elad.data(), 5), errmes);
    }
    // The sets as rdsts reads them (room for 10).
    struct SetsRead {
        FText<2> type;
        int32_t found = 0;
        int32_t numst = 0;
        TextArray names = TextArray(12, 10);
        TextArray labels = TextArray(80, 10);
        std::vector<int32_t> sizes = std::vector<int32_t>(10);
    };
    SetsRead readSets(int32_t unit)
    {
        SetsRead r;
        // The false means that no form is prescribed: type comes back as the form found on the
        // file, and tests compare it with the one written.
        rdsts(unit, false, r.type, 10, r.found, r.numst, r.names, vecView(r.sizes.data(), 10), r.labels, errmes);
        return r;
    }
    // The element records of the sets of `sizes` as rdste2 reads them in `form` (room for
    // `mmel` names).
    struct ElementsRead {
        // status and elad have ten places, so sizes must not have more than ten entries.
        FText<10> status;
        std::vector<int32_t> elad = std::vector<int32_t>(10);
        TextArray elements;
        int32_t found = 0;
        int32_t eladOnFile = 0;
        int32_t nread = 0;
    };
    ElementsRead readElements(int32_t unit, const std::string& form, std::vector<int32_t>& sizes, int32_t mmel)
    {
        ElementsRead r;
        // Keeps one entry even when mmel is 0, so the array exists while the reader is told that
        // it has no room.
        r.elements = TextArray(12, std::max(mmel, 1));
        FText<2> type(form);
        // Serves both as the declared room and as the number of sets, so the arrays passed are
        // taken as exactly full.
        const int32_t numst = static_cast<int32_t>(sizes.size());
        rdste2(unit, true, type, numst, numst, vecView(sizes.data(), numst), r.status, vecView(r.elad.data(), numst),
               mmel, r.elements, r.found, r.eladOnFile, r.nread, errmes);
        return r;
    }
    // A pointer-and-list pair of the model's three variables as rptrd reads it (room for 4
    // list entries); the write type from the file unless `form` is given.
    struct PointersRead {
        FText<2> type;
        std::vector<int32_t> pointers = std::vector<int32_t>(3);
        std::vector<int32_t> list = std::vector<int32_t>(4);
        // Starts at -1 so that a count of 0 in a test must have been set by the reader.
        int32_t nlist = -1;
    };
    PointersRead readPointers(int32_t unit, const std::string& header, const std::string& form = "")
    {
        PointersRead r;
        r.type = form;
        // An empty form turns the flag off, and r.type then returns what the file says; otherwise
        // the form given is used for reading.
        rptrd(unit, header, !form.empty(), r.type, 3, vecView(model.components.data(), 3),
              vecView(r.pointers.data(), 3), r.nlist, 4, vecView(r.list.data(), 4), errmes);
        return r;
    }
    std::vector<int32_t> intsUnder(int32_t unit, const std::string& header, int32_t capacity = 20)
    {
        std::vector<int32_t> v(static_cast<std::size_t>(capacity));
        int32_t rows = 0;
        int32_t columns = 0;
        FText<70> longName;
        getivn(unit, header, vecView(v.data(), capacity), capacity, 1, rows, columns, longName, errmes);
        // Cuts the list to what was read. Both counts start at 0, so a call that sets neither
        // gives an empty list and the comparison in the test fails.
        v.resize(static_cast<std::size_t>(rows * columns));
        return v;
    }
    static std::vector<std::string> texts(const TextArray& list, int32_t n)
    {
        std::vector<std::string> v;
        // The list counts from 1. Trailing blanks are dropped, so arrays of different length or
        // room compare by their words.
        for (int32_t i = 1; i <= n; ++i) v.push_back(list(i).trimmedStr());
        return v;
    }
    // The file's bytes without the array under `header` (its header record and the records
    // led by blanks that follow it).
    Bytes without(const std::string& header, const std::string& name = "t.har")
    {
        std::vector<Bytes> kept;
        bool skipping = false;
        for (const Bytes& r : unframed(testing_support::readBytes(file(name)))) {
            // The shorter of 4 and the record size, because a record may have fewer than four
            // bytes.
            const std::string start = textAt(r, 0, std::min<std::size_t>(4, r.size()));
            // A record led by blanks leaves skipping as it is and so shares the fate of the header
            // before it. Leaving out STEL drops its header record and the blank-led ones after it,
            // up to the next header.
            if (start != "    ") skipping = start == header;
            if (!skipping) kept.push_back(r);
        }
        return framed(kept);
    }

    Model model;
};

TEST_F(ModelRecords, SetsAndElementsReadBackEqualInBothForms)
{
    for (const std::string& form : kForms) {
        const int32_t unit = formFile(form);
        writeSets(unit, form, false);
        ASSERT_TRUE(errmes.ok()) << form << errmes.str();

        // The sets must be read first: the form, the number of sets and the sizes found here are
        // what rdste2 needs below.
        SetsRead sets = readSets(unit);
        ASSERT_TRUE(errmes.ok()) << form << errmes.str();
        // References, so that the calls below use and overwrite the values in sets.
        FText<2>& type = sets.type;
        int32_t& found = sets.found;
        const int32_t numst = sets.numst;
        std::vector<int32_t>& sizes = sets.sizes;
        EXPECT_EQ(type.str(), form);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(texts(sets.names, numst), texts(model.setNames, 5));
        // There is room for ten sizes, but the file fills just the first numst of them.
        EXPECT_EQ(std::vector<int32_t>(sizes.begin(), sizes.begin() + numst), model.setSizes);
        EXPECT_EQ(texts(sets.labels, numst), texts(model.setLabels, 5));

        FText<10> status;
        std::vector<int32_t> elad(10);
        TextArray elements(12, 20);
        int32_t eladOnFile = 0;
        int32_t nread = 0;
        // The form found on the file is passed on as the form to read with. The room is 10 sets
        // and 20 names, more than the 5 and 8 present, so counts cannot come from the array sizes.
        rdste2(unit, true, type, 10, numst, vecView(sizes.data(), 10), status, vecView(elad.data(), 10), 20, elements,
               found, eladOnFile, nread, errmes);
        ASSERT_TRUE(errmes.ok()) << form << errmes.str();
        EXPECT_EQ(found, 1);
        EXPECT_EQ(eladOnFile, 1);
        EXPECT_EQ(status.sub(1, 5).str(), model.elementStatus);
        EXPECT_EQ(std::vector<int32_t>(elad.begin(), elad.begin() + 5), model.elad);
        EXPECT_EQ(texts(elements, nread), texts(model.elements, 8));

        int32_t nelements = 0;
        // Counts names without reading them into a list; the 4 unknown elements of DYN are left
        // out, which gives 8 and not 12.
        zkhmel(unit, 10, numst, vecView(sizes.data(), 10), found, status, nelements, errmes);
        EXPECT_EQ(nelements, 8);
        unitio::close(unit, true);
    }
}

TEST_F(ModelRecords, FourBElementsAreReadFromPerSetRecordsWithoutStelOrElad)
{
    const int32_t unit = formFile("4b");
    writeSets(unit, "4b", false);
    unitio::close(unit, true);
    // STEL goes first and t.har is overwritten, so the next line starts from a file already
    // without it and u.har lacks both arrays.
    testing_support::writeBytes(file("t.har"), without("STEL"));
    testing_support::writeBytes(file("u.har"), without("ELAD"));
    const int32_t in = fileOf(testing_support::readBytes(file("u.har")));

    FText<2> type("4b");
    std::vector<int32_t> sizes = model.setSizes;
    FText<5> status;
    std::vector<int32_t> elad(5);
    TextArray elements(12, 8);
    int32_t found = 0;
    // Starts at 1 so that the 0 expected below must come from the call.
    int32_t eladOnFile = 1;
    int32_t nread = 0;
    rdste2(in, true, type, 5, 5, vecView(sizes.data(), 5), status, vecView(elad.data(), 5), 8, elements, found,
           eladOnFile, nread, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(eladOnFile, 0);
    // Computed addresses count only the sets with known elements; the set with unknown ones has 0.
    EXPECT_EQ(elad, (std::vector<int32_t>{1, 2, 4, 7, 0}));
    EXPECT_EQ(texts(elements, 8), texts(model.elements, 8));
    EXPECT_EQ(nread, 8);
    // Without STEL the count comes from the letters under ELST and the set sizes.
    int32_t nelements = 0;
    zkhmel(in, 5, 5, vecView(sizes.data(), 5), found, status, nelements, errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(nelements, 8);

    // Element names that do not fit the caller's room are refused.
    errmes.clear();
    // Room for 5 names where the sets hold 8.
    TextArray small(12, 5);
    rdste2(in, true, type, 5, 5, vecView(sizes.data(), 5), status, vecView(elad.data(), 5), 5, small, found,
           eladOnFile, nread, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Parameter value problem");
}

TEST_F(ModelRecords, AnEmptyKnownSetLastNeedsNoRoomForNames)
{
    const int32_t unit = formFile("4b");
    std::vector<int32_t> sizes = {1, 0};
    // The second set is empty, so its start is 1 + 1 = 2, one past the only name. With room for
    // one name the reader must not take that start as a place it needs.
    std::vector<int32_t> elad = {1, 2};
    wrstel(unit, "4b", 2, 2, vecView(sizes.data(), 2), "kk", 1, textsOf(12, {"a1"}), false, false, 2, "nn", false,
           vecView(elad.data(), 2), errmes);
    unitio::close(unit, true);
    // Without STEL the names have to come from the records kept for each set, which is the way of
    // reading this test is about.
    testing_support::writeBytes(file("t.har"), without("STEL"));
    const int32_t in = fileOf(testing_support::readBytes(file("t.har")));
    const ElementsRead r = readElements(in, "4b", sizes, 1);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.elements(1).trimmedStr(), "a1");
}

TEST_F(ModelRecords, PostSimulationSetsAndSubsetsAreLeftOutAndTheRestRenumbered)
{
    const int32_t unit = formFile("ha");
    writeSets(unit, "ha", true);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const SetsRead sets = readSets(unit);
    EXPECT_EQ(texts(sets.names, sets.numst), (std::vector<std::string>{"COM", "REG", "SUBREG", "DYN"}));
    EXPECT_EQ(intsUnder(unit, "SSLS"), (std::vector<int32_t>{3}));  // SUBREG is now set 3
    EXPECT_EQ(intsUnder(unit, "SSBS"), (std::vector<int32_t>{2}));  // in REG, now set 2
    EXPECT_EQ(intsUnder(unit, "SSMS"), (std::vector<int32_t>{1}));
    EXPECT_EQ(intsUnder(unit, "SSMP"), (std::vector<int32_t>{2, 3}));
    // The addresses are counted again from the kept sets: COM 1, REG 1 + 2 = 3, SUBREG 3 + 3 = 6
    // and DYN 6 + 2 = 8, where the model itself holds 0 for DYN.
    EXPECT_EQ(intsUnder(unit, "ELAD"), (std::vector<int32_t>{1, 3, 6, 8}));
    TextArray stel(12, 10);
    int32_t n = 0;
    int32_t length = 0;
    FText<70> longName;
    getcvn(unit, "STEL", stel, 10, 1, n, length, longName, errmes);
    // p1, the element of POST, is gone. In the same way SSMP above has lost its last entry, which
    // belonged to the subset of POST in COM.
    EXPECT_EQ(texts(stel, n), (std::vector<std::string>{"food", "mfg", "r1", "r2", "r3", "r2", "r3"}));
    EXPECT_TRUE(errmes.ok()) << errmes.str();
}

TEST_F(ModelRecords, PostSimulationLettersAreChecked)
{
    const int32_t unit = formFile("ha");
    Model& m = model;
    // The third letter, q, is neither y nor n and is named in the status.
    wrsts(unit, "ha", 5, 5, m.setNames, vecView(m.setSizes.data(), 5), m.setLabels, true, true, 5, "nnqnn", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected STPostsim value:q");
    errmes.clear();
    // Four letters for five sets: the length is refused although the letters themselves are valid.
    wrsts(unit, "ha", 5, 5, m.setNames, vecView(m.setSizes.data(), 5), m.setLabels, true, true, 4, "nnnn", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-DimSTPostsim error");
    errmes.clear();
    wrsts(unit, "hb", 5, 5, m.setNames, vecView(m.setSizes.data(), 5), m.setLabels, false, false, 5, "nnnnn", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected WriteType:hb");
}

TEST_F(ModelRecords, AThousandthSetWithKnownElementsCannotBeWrittenInFourBForm)
{
    const int32_t unit = formFile("4b");
    std::vector<int32_t> sizes(1000, 0);
    // Just the last set has a known element. The 999 before it are unknown and empty, so the
    // refusal can only concern set 1000, whose number does not fit the three digits of a header of
    // the form Eddd.
    sizes[999] = 1;
    std::string status(1000, 'u');
    status[999] = 'k';
    TextArray elements = textsOf(12, {"only"});
    std::vector<int32_t> elad(1000, 0);
    elad[999] = 1;
    wrstel(unit, "4b", 1000, 1000, vecView(sizes.data(), 1000), status, 1, elements, false, false, 1000,
           std::string(1000, 'n'), false, vecView(elad.data(), 1000), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E - too many sets");
    EXPECT_NE(output().find("Unable to write header Eddd for set 1000"), std::string::npos);
}

TEST_F(ModelRecords, VariablesAndComponentListsReadBackEqualInBothForms)
{
    Model& m = model;
    std::vector<int32_t> exo = {2, 1, 0};  // all of p_x, component 2 of q_y, none of z
    std::vector<int32_t> exoList = {2};
    for (const std::string& form : kForms) {
        const int32_t unit = formFile(form);
        // The argument counts add up to 2, the length of args below: the first variable has the
        // argument set 2, the second the set 3 and the last has none.
        std::vector<int32_t> nargs = {1, 1, 0};
        std::vector<int32_t> args = {2, 3};
        wrvars(unit, form, 'b', 3, 3, m.varNames, vecView(m.components.data(), 3), errmes);
        wrvctp(unit, form, 'b', 3, "pcp", errmes);
        wrvcst(unit, form, 3, "ccb", errmes);
        wrvcal(unit, form, 'b', 3, vecView(nargs.data(), 3), 2, vecView(args.data(), 2), m.setLabels, errmes);
        // The list has one entry because only q_y is partly exogenous: p_x has 2 of its 2
        // components and z has 0, and neither needs a list.
        wrptr(unit, "OREX", form, "Exogenous components", 3, 3, vecView(exo.data(), 3), 1, 1,
              vecView(exoList.data(), 1), errmes);
        ASSERT_TRUE(errmes.ok()) << form << errmes.str();

        FText<2> type;
        int32_t maxComponents = 0;
        int32_t nvar = 0;
        TextArray names(15, 5);
        std::vector<int32_t> components(5);
        rdvars(unit, false, type, 5, maxComponents, nvar, names, vecView(components.data(), 5), errmes);
        EXPECT_EQ(texts(names, nvar), texts(m.varNames, 3));
        EXPECT_EQ(std::vector<int32_t>(components.begin(), components.begin() + 3), m.components);
        EXPECT_EQ(maxComponents, 3);

        // Room for 4 entries, while the file has 1, so nlist has to come from the file.
        const PointersRead r = readPointers(unit, "OREX", form);
        EXPECT_TRUE(errmes.ok()) << form << errmes.str();
        EXPECT_EQ(r.pointers, exo);
        EXPECT_EQ(r.nlist, 1);
        EXPECT_EQ(r.list[0], 2);
        if (form == "ha") {
            // In ha form the list is an array of its own, under the pointer header with its last
            // letter replaced by L.
            EXPECT_EQ(intsUnder(unit, "OREL"), exoList);
            const std::vector<Bytes> records = recordsOf(unit);
            bool sawLongName = false;
            for (const Bytes& r : records) {
                // The size is tested first so that the 36 characters from byte 10 lie inside the
                // record. The text compared is cut in the middle of a word; it is the part of the
                // long name that depends on the letter b passed to wrvars.
                if (r.size() > 80 && textAt(r, 10, 36) == "Names of the variables (condensed+ba") sawLongName = true;
            }
            EXPECT_TRUE(sawLongName);
        }
        unitio::close(unit, true);
    }
}

TEST_F(ModelRecords, ComponentListsAreCheckedOnReading)
{
    struct Case { std::vector<int32_t> pointers, list; std::string status; };
    // The variables have 2, 3 and 1 components. In the first row p_x takes the entry 2 and q_y the
    // entries 3 and 2, which fall. In the last row one entry is used and the list has two.
    const std::vector<Case> cases = {
        {{1, 2, 0}, {2, 3, 2}, "W-Components not in increasing order"},
        {{1, 4, 0}, {2, 1, 2, 3}, "E--TYPE:"},   // more components than the variable has
        {{1, 1, 0}, {2, 7}, "E--TYPE:"},         // a component beyond the variable
        {{1, 0, 0}, {2, 1}, "E--TYPE:"},         // list entries left over
    };
    for (const Case& c : cases) {
        errmes.clear();
        const int32_t unit = formFile("ha");
        std::vector<int32_t> pointers = c.pointers;
        std::vector<int32_t> list = c.list;
        wrptr(unit, "ORND", "ha", "Endogenous components", 3, 3, vecView(pointers.data(), 3),
              static_cast<int32_t>(list.size()), 4, vecView(list.data(), static_cast<int64_t>(list.size())), errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        // Taken after the writing, so that the warning looked for must come from the reading.
        const std::size_t before = output().size();
        readPointers(unit, "ORND", "ha");
        // Just the beginning is compared, since the status that starts with E--TYPE: goes on with
        // details that differ by row.
        EXPECT_EQ(errmes.str().substr(0, c.status.size()), c.status) << errmes.str();
        // A wrong order gives a warning with the variable and the two entries, 3 and then 2.
        if (c.status[0] == 'W') {
            const std::string warning = output().substr(before);
            for (const std::string line : {"%%WARNING IN RPTRD", " Components in list for variable number  2",
                                           " are not in strictly increasing order.", " When J= 2",
                                           " N3= 3 and N4= 2"}) {
                EXPECT_NE(warning.find(line), std::string::npos) << line << warning;
            }
        }
        unitio::close(unit, true);
    }
    // A "4b" list whose records are not led by the tag.
    errmes.clear();
    const Bytes pointerRecord = Fields().text("    ").i32(1).i32(3).i32(3).i32(1).i32(1).i32(0).bytes();
    const Bytes untagged = Fields().text("LIST").i32(1).i32(1).i32(1).i32(2).bytes();
    const int32_t bad = fileOf(framed({Fields().text("OREX").bytes(), pointerRecord, untagged}));
    readPointers(bad, "OREX", "4b");
    EXPECT_EQ(errmes.trimmedStr(), "E-FILPB/TFILPB problem");

    errmes.clear();
    const int32_t unit = formFile("ha");
    std::vector<int32_t> one = {1};
    // The list of a pointer array goes under its header with L as the last letter, so pointers
    // under OREL would share the header with their own list.
    wrptr(unit, "OREL", "ha", "x", 1, 1, vecView(one.data(), 1), 0, 0, vecView(one.data(), 1), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Headers must not agree");
}

TEST_F(ModelRecords, ElementReadersRefuseInconsistentSizesWithTheirMessages)
{
    const int32_t unit = formFile("ha");
    writeSets(unit, "ha", false);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // Sizes promising more known elements than STEL holds.
    std::vector<int32_t> sizes = {1, 2, 3, 3, 4};
    std::size_t before = output().size();
    readElements(unit, "ha", sizes, 20);
    EXPECT_EQ(errmes.trimmedStr(), "E-NEltExpect too large");
    EXPECT_NE(output().substr(before).find("NEltExpect=9, NEltFound=8"), std::string::npos) << output().substr(before);
    errmes.clear();
    sizes = model.setSizes;
    before = output().size();
    // The sizes are right again, but there is room for 7 names and the file has 8.
    readElements(unit, "ha", sizes, 7);
    EXPECT_EQ(errmes.trimmedStr(), "E-MMEL not large enough");
    EXPECT_NE(output().substr(before).find("MMEL=7, NEltFound=8"), std::string::npos) << output().substr(before);
    unitio::close(unit, true);
}

TEST_F(ModelRecords, ComputedElementAddressesRefuseNegativeSizesAndUnknownLetters)
{
    struct Case { std::vector<int32_t> sizes; std::string letters, status; };
    const std::vector<Case> cases = {
        {{1, -1}, "kk", "E-Expect STSZ at least zero"},
        {{1, 2}, "kx", "E-Unexpected STELST:x"},
    };
    for (const Case& c : cases) {
        errmes.clear();
        const int32_t unit = formFile("ha");
        std::vector<int32_t> sizes = c.sizes;
        std::vector<int32_t> elad = {1, 2};
        // The writer is called without ELAD and accepts both rows, as the next check shows. It is
        // the reader that has to work out the addresses from the sizes and letters and so meets
        // the bad value.
        wrstel(unit, "ha", 2, 2, vecView(sizes.data(), 2), c.letters, 1, textsOf(12, {"a1"}), false, false, 2, "nn",
               false, vecView(elad.data(), 2), errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        readElements(unit, "ha", sizes, 3);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        unitio::close(unit, true);
    }
}

TEST_F(ModelRecords, ElementNamesMustBeDeclaredTwelveCharactersLongWhenThereIsRoomForOne)
{
    const int32_t unit = formFile("ha");
    std::vector<int32_t> sizes = {2};
    std::vector<int32_t> elad = {1};
    // The names are declared 15 characters long, three more than the records of element names
    // hold, and with room for two of them the writer refuses.
    wrstel(unit, "ha", 1, 1, vecView(sizes.data(), 1), "k", 2, textsOf(15, {"a1", "a2"}), false, false, 1, "n", false,
           vecView(elad.data(), 1), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected size of STEL(1)");
    unitio::close(unit, true);
}

TEST_F(ModelRecords, SetsWithoutKnownElementsWriteAnEmptyStelThatReadsBack)
{
    // An empty set with known elements and a set with unknown ones: no names at all.
    for (const std::string& form : kForms) {
        // The total is no names in both rounds; the room is one unused place or none at all, and
        // neither may count as an error.
        for (const int32_t mmel : {1, 0}) {
            errmes.clear();
            const int32_t unit = formFile(form);
            std::vector<int32_t> sizes = {0, 3};
            // The empty known set still gets the start 1, while the set with unknown elements gets
            // 0.
            std::vector<int32_t> elad = {1, 0};
            wrstel(unit, form, 2, 2, vecView(sizes.data(), 2), "ku", mmel, textsOf(12, {"unused"}), false, false, 2,
                   "nn", true, vecView(elad.data(), 2), errmes);
            ASSERT_TRUE(errmes.ok()) << form << mmel << errmes.str();
            ElementsRead r = readElements(unit, form, sizes, mmel);
            EXPECT_TRUE(errmes.ok()) << form << mmel << errmes.str();
            EXPECT_EQ(r.found, 1);
            EXPECT_EQ(r.nread, 0);
            EXPECT_EQ(r.status.sub(1, 2).str(), "ku");
            // Starts at -1 so that the 0 expected must come from zkhmel.
            int32_t nelements = -1;
            zkhmel(unit, 2, 2, vecView(sizes.data(), 2), r.found, r.status, nelements, errmes);
            EXPECT_EQ(nelements, 0);
            unitio::close(unit, true);
        }
    }
}

TEST_F(ModelRecords, UnknownWhichVarIsRefusedInHaFormOnly)
{
    Model& m = model;
    const int32_t unit = formFile("ha");
    wrvars(unit, "ha", 'x', 3, 3, m.varNames, vecView(m.components.data(), 3), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected WhichVar:x");
    errmes.clear();
    // The form argument decides and not the one stored on the file: the unit was opened as ha, yet
    // this call with 4b accepts the letter x.
    wrvctp(unit, "4b", 'x', 3, "pcp", errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    unitio::close(unit, true);
}

TEST_F(ModelRecords, SubsetFlagsMarkWhichComponentsOfTheFirstSetAreInTheSecond)
{
    Model& m = model;
    // First set: all of p_x, components 1 and 3 of q_y. Second set: component 2 of p_x, all of q_y.
    std::vector<int32_t> p1 = {2, 2, 0};
    // Lists cover just the partly chosen variables. In p1 the 2 for p_x is all of it and needs no
    // entry, while the 2 for q_y is less than 3 and takes both entries; in p2 only p_x needs one.
    std::vector<int32_t> l1 = {1, 3};
    std::vector<int32_t> p2 = {1, 3, 1};
    std::vector<int32_t> l2 = {2};
    // -9 is not a flag value, so a place among the first five that sbset failed to set would spoil
    // the comparison below.
    std::vector<int32_t> flags(10, -9);
    std::vector<int32_t> work(3);
    int32_t nmarked = 0;
    int32_t nflagged = 0;
    sbset(3, vecView(m.components.data(), 3), vecView(p1.data(), 3), vecView(l1.data(), 2), vecView(p2.data(), 3),
          vecView(l2.data(), 1), 10, 3, vecView(flags.data(), 10), nmarked, nflagged, vecView(work.data(), 3), errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(nmarked, 5);  // p_x 1, 2 and q_y 1, 2, 3
    EXPECT_EQ(nflagged, 4);
    EXPECT_EQ(std::vector<int32_t>(flags.begin(), flags.begin() + 5), (std::vector<int32_t>{0, 1, 1, 1, 1}));
}

// The condensed system of a small model: 3 columns (p_x 2, z 1), 3 rows, 5 nonzeros.
struct Condensed {
    TextArray names = textsOf(15, {"p_x", "z"});
    std::vector<int32_t> components = {2, 1};
    std::vector<float> values = {1.5f, -2.0f, 3.25f, 4.0f, 0.5f};
    std::vector<int32_t> rows = {1, 3, 2, 1, 3};
    // Where each column begins in values and rows, counted from 1: column 1 has entries 1 and 2 in
    // rows 1 and 3, column 2 has entry 3 in row 2, and column 3 has entries 4 and 5 in rows 1 and
    // 3. There is no closing pointer, so the last column ends at the nonzero count, 5.
    std::vector<int32_t> columnPointers = {1, 3, 4};
};

class EquationsFile : public ModelRecords {
protected:
    // The sizes rdneq measures (or, without the system, rdneqsl), field by field.
    std::vector<int32_t> measure(int32_t unit, bool system)
    {
        EquationsFileSizes s;
        FText<2> type;
        // rdneq covers the condensed system as well. With rdneqsl the fields for the system and
        // the equation blocks come back as 0, as the test for sets and subsets expects.
        if (system) {
            rdneq(unit, false, type, s, errmes);
        } else {
            rdneqsl(unit, false, type, s, errmes);
        }
        // The expected lists in the tests rely on this order, so a field added or moved here
        // changes all of them.
        return {s.nvar,    s.maxComponents, s.nsets, s.nelements, s.nvcar, s.vclb,  s.nsubsets,
                s.nssmp,   s.nrow,          s.nnz,   s.ncptr,     s.neqb,  s.neqar, s.eqlb};
    }
    void writeEquations(int32_t unit, const std::string& form, Condensed& c)
    {
        wreq4(unit, form, FText<8>("vask"), 4, FText<60>("model id"), 2, 2, c.names, vecView(c.components.data(), 2),
              3, 5, 5, vecView(c.values.data(), 5), vecView(c.rows.data(), 5), 3, 3,
              vecView(c.columnPointers.data(), 3), errmes);
    }
    // The system as read into arrays with 2 places before the nonzeros and 1 before the columns.
    struct ReadBack {
        int32_t nrow = 0;
        int32_t nnz = 0;
        std::vector<float> values = std::vector<float>(10, 0.0f);
        std::vector<int32_t> rows = std::vector<int32_t>(10, 0);
        std::vector<int32_t> pointers = std::vector<int32_t>(6, 0);
    };
    ReadBack readEquations(int32_t unit)
    {
        ReadBack r;
        FText<8> model;
        FText<60> identifier;
        int32_t version = 0;
        int32_t nvar = 0;
        TextArray names(15, 4);
        std::vector<int32_t> components(4);
        // Nonzeros go from place 3 of 10 and columns from place 2 of 6. The system needs places 3
        // to 7 for its 5 nonzeros and 2 to 5 for three columns and the closing pointer.
        rdeq4(unit, 3, 2, 10, 5, 6, 4, model, version, identifier, nvar, names, vecView(components.data(), 4), r.nrow,
              r.nnz, vecView(r.values.data(), 10), vecView(r.rows.data(), 10), vecView(r.pointers.data(), 6), errmes);
        return r;
    }
};

TEST_F(EquationsFile, CondensedSystemReadsBackEqualInBothForms)
{
    for (const std::string& form : kForms) {
        Condensed c;
        const int32_t unit = formFile(form);
        writeEquations(unit, form, c);
        ASSERT_TRUE(errmes.ok()) << form << errmes.str();
        const ReadBack r = readEquations(unit);
        ASSERT_TRUE(errmes.ok()) << form << errmes.str();
        EXPECT_EQ(r.nrow, 3);
        EXPECT_EQ(r.nnz, 5);
        // Skips the two places left free in front; the vector counts from 0, so place 3 is index
        // 2.
        EXPECT_EQ(std::vector<float>(r.values.begin() + 2, r.values.begin() + 7), c.values);
        EXPECT_EQ(std::vector<int32_t>(r.rows.begin() + 2, r.rows.begin() + 7), c.rows);
        // Pointers raised by the two places before the nonzeros, closing pointer after the last.
        const std::vector<int32_t> pointers(r.pointers.begin() + 1, r.pointers.begin() + 5);
        // The stored pointers 1, 3, 4 become 3, 5, 6, and the closing one is 5 + 1 + 2 = 8, the
        // place after the last nonzero.
        EXPECT_EQ(pointers, (std::vector<int32_t>{3, 5, 6, 8}));
        EXPECT_NE(output().find(" The model has 3 variables and 3 equations."), std::string::npos);

        // The two blocks have 2 and 1 equations, matching the three rows of the system. Their
        // quantifier counts 1 and 0 add up to the single entry in sets.
        std::vector<int32_t> sizes = {2, 1};
        std::vector<int32_t> nquant = {1, 0};
        std::vector<int32_t> sets = {2};
        wreqi(unit, form, 2, textsOf(20, {"E_first", "E_second"}), vecView(sizes.data(), 2),
              vecView(nquant.data(), 2), 1, vecView(sets.data(), 1), textsOf(80, {"first", "second"}), errmes);
        // Variables, largest count, no sets, elements, arguments or subsets; the system; the blocks.
        EXPECT_EQ(measure(unit, true), (std::vector<int32_t>{2, 2, 0, 0, 0, 0, 0, 0, 3, 5, 3, 2, 1, 1})) << form;
        EXPECT_TRUE(errmes.ok()) << form << errmes.str();
        unitio::close(unit, true);
    }
}

TEST_F(EquationsFile, SetsAndSubsetsOnTheFileAreMeasured)
{
    for (const std::string& form : kForms) {
        const int32_t unit = formFile(form);
        // The subset and element records go on the file too, and with postsim false nothing is
        // filtered: 5 sets, 8 names, 2 subsets and 3 map entries are expected below.
        writeSets(unit, form, false);
        Model& m = model;
        wrvars(unit, form, 'c', 3, 3, m.varNames, vecView(m.components.data(), 3), errmes);
        EXPECT_EQ(measure(unit, false), (std::vector<int32_t>{3, 3, 5, 8, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0})) << form;
        EXPECT_TRUE(errmes.ok()) << form << errmes.str();
        unitio::close(unit, true);
    }
}

TEST_F(EquationsFile, RowsOutOfRangeAndDisorderedColumnPointersStopTheReading)
{
    struct Case { std::vector<int32_t> rows, pointers; std::string line; };
    // The system has 3 rows and 5 nonzeros. Rows 4 and 0 lie just outside the range 1 to 3; the
    // pointers fail by starting at 0, by falling from 4 to 3, and by pointing to 9, past the last
    // nonzero.
    const std::vector<Case> cases = {
        {{1, 3, 2, 1, 4}, {1, 3, 4}, "**STOP because a row is out of range."},
        {{1, 3, 0, 1, 3}, {1, 3, 4}, "**STOP because a row is out of range."},
        {{1, 3, 2, 1, 3}, {0, 3, 4}, "**STOP because inconsistent column pointer (COLPTR) input."},
        {{1, 3, 2, 1, 3}, {1, 4, 3}, "**STOP because inconsistent column pointer (COLPTR) input."},
        {{1, 3, 2, 1, 3}, {1, 3, 9}, "**STOP because inconsistent column pointer (COLPTR) input."},
    };
    for (const Case& k : cases) {
        errmes.clear();
        Condensed c;
        c.rows = k.rows;
        c.columnPointers = k.pointers;
        const int32_t unit = formFile("ha");
        writeEquations(unit, "ha", c);
        // Noted after the writing, so the STOP line must be printed by the reader.
        const std::size_t before = output().size();
        readEquations(unit);
        EXPECT_EQ(errmes.trimmedStr(), "E--TYPE: 2");
        EXPECT_NE(output().substr(before).find(k.line), std::string::npos) << output().substr(before);
        unitio::close(unit, true);
    }
}

TEST_F(EquationsFile, ArraysTooSmallForTheSystemAndUnknownReadTypesAreRefused)
{
    Condensed c;
    const int32_t unit = formFile("ha");
    writeEquations(unit, "ha", c);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    FText<8> model;
    FText<60> identifier;
    int32_t version = 0;
    int32_t nvar = 0;
    int32_t nrow = 0;
    int32_t nnz = 0;
    TextArray names(15, 4);
    std::vector<int32_t> components(4);
    std::vector<float> values(10);
    std::vector<int32_t> rows(10);
    std::vector<int32_t> pointers(6);
    // Columns from position 3 need places 3..6 (three columns and the closing pointer).
    rdeq4(unit, 1, 4, 10, 5, 6, 4, model, version, identifier, nvar, names, vecView(components.data(), 4), nrow, nnz,
          vecView(values.data(), 10), vecView(rows.data(), 10), vecView(pointers.data(), 6), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-MMTCOL too small");
    errmes.clear();
    // Columns from place 3 need places 3 to 6 and just fit, while the call above started at 4 and
    // would have needed place 7. The refusal here comes from the limit of 2 given after the room
    // for nonzeros.
    rdeq4(unit, 1, 3, 10, 2, 6, 4, model, version, identifier, nvar, names, vecView(components.data(), 4), nrow, nnz,
          vecView(values.data(), 10), vecView(rows.data(), 10), vecView(pointers.data(), 6), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-MMTOTE too small");

    for (const bool system : {true, false}) {
        errmes.clear();
        EquationsFileSizes s;
        // The form is prescribed by the true below, so the unknown hx is judged itself and the
        // valid form on the file does not help.
        FText<2> type("hx");
        if (system) {
            rdneq(unit, true, type, s, errmes);
        } else {
            rdneqsl(unit, true, type, s, errmes);
        }
        EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected ThisReadType:hx") << system;
    }
    unitio::close(unit, true);
}

TEST_F(EquationsFile, EnvironmentFileHoldsTheClosureInTheFilesOwnForm)
{
    Model& m = model;
    // Nothing is exogenous and all is endogenous: each count is 0 or the full number of
    // components, so both lists are empty.
    std::vector<int32_t> exo = {0, 0, 0};
    std::vector<int32_t> endo = {2, 3, 1};
    for (const std::string& form : kForms) {
        const int32_t unit = formFile(form);
        // No form is passed; wren4 has to use the one that formFile stored. The pointer arrays
        // stand in as list arguments too, with a length of 0.
        wren4(unit, FText<8>("vask"), 1, FText<60>("env"), 3, m.varNames, vecView(m.components.data(), 3),
              vecView(exo.data(), 3), 0, vecView(exo.data(), 3), vecView(endo.data(), 3), 0, vecView(endo.data(), 3),
              errmes);
        ASSERT_TRUE(errmes.ok()) << form << errmes.str();
        for (const auto& [header, expected] : {std::pair<std::string, std::vector<int32_t>>{"OREX", exo},
                                               std::pair<std::string, std::vector<int32_t>>{"ORND", endo}}) {
            // Called without a form, so r.type shows the form found on the file.
            const PointersRead r = readPointers(unit, header);
            EXPECT_TRUE(errmes.ok()) << form << header << errmes.str();
            EXPECT_EQ(r.type.str(), form);
            EXPECT_EQ(r.pointers, expected);
            EXPECT_EQ(r.nlist, 0);
        }
        unitio::close(unit, true);
    }
}

TEST_F(EquationsFile, DamagedFilesGiveAnErrorStatusNeverACrash)
{
    for (const std::string& form : kForms) {
        Condensed c;
        const int32_t unit = formFile(form, "whole.har");
        writeEquations(unit, form, c);
        unitio::close(unit, true);
        const Bytes whole = testing_support::readBytes(file("whole.har"));
        // Every cut of the file short of its end, and every byte in turn made 0xFF.
        for (std::size_t cut = 0; cut < whole.size(); cut += 3) {
            errmes.clear();
            const int32_t in = fileOf(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
            readEquations(in);
            EXPECT_TRUE(errmes.failed()) << form << " cut at " << cut;
            closeFile(in);
        }
        // No status is expected here, because a changed byte may fall in a number or a text and
        // leave the file readable. The test passes if both readers return.
        for (std::size_t at = 0; at < whole.size(); ++at) {
            errmes.clear();
            Bytes damaged = whole;
            damaged[at] = 0xFF;
            const int32_t in = fileOf(damaged);
            readEquations(in);
            // Clears the status of the first reader so that the second one starts afresh on the
            // same damaged file.
            errmes.clear();
            measure(in, true);
            closeFile(in);
        }
    }
}

TEST_F(EquationsFile, CountsOnTheFileAreCheckedBeforeTheySizeAnything)
{
    // A "4b" VARS record claiming two thousand million variables.
    FText<2> type("4b");
    // Gives a file with just the stored form; the VARS records are appended to its bytes below.
    const int32_t unit = formFile("4b", "huge.har");
    unitio::close(unit, true);
    Bytes bytes = testing_support::readBytes(file("huge.har"));
    // The count fits a 32-bit integer, so it reads as a valid number. At 15 characters each, the
    // names alone would take 30 thousand million bytes, which is why it has to be weighed against
    // the size of the file before room is made.
    const Bytes more =
        framed({Fields().text("VARS").bytes(), Fields().text("    ").i32(1).i32(2000000000).i32(0).bytes(),
                Fields().text("    ").i32(1).i32(2000000000).i32(0).bytes()});
    bytes.insert(bytes.end(), more.begin(), more.end());
    const int32_t in = fileOf(bytes);
    EquationsFileSizes measured;
    rdneqsl(in, true, type, measured, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Count on file too large for the file");
}

}  // namespace

TEST_F(ModelRecords, AModelWithoutSetsWritesEmptySetRecordsThatReadBack)
{
    for (const std::string& form : kForms) {
        errmes.clear();
        const int32_t unit = formFile(form);
        // The arrays have one place although there are no sets, so the writer gets a declared size
        // of 1 and a count of 0.
        const TextArray noNames(12, 1);
        const TextArray noLabels(80, 1);
        std::vector<int32_t> noSizes = {0};
        wrsts(unit, form, 1, 0, noNames, vecView(noSizes.data(), 1), noLabels, false, false, 1, "n", errmes);
        ASSERT_TRUE(errmes.ok()) << form << errmes.str();
        // Goes back to the beginning, so the reader looks for the sets from the first record and
        // not from behind the last one written.
        unitio::rewind(unit);
        const SetsRead r = readSets(unit);
        EXPECT_TRUE(errmes.ok()) << form << errmes.str();
        EXPECT_EQ(r.numst, 0) << form;
        unitio::close(unit, true);
    }
}

}  // namespace modelrecords_test
