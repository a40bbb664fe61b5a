// Loading the model tables from the Auxiliary Table file: the tables hold what the model
// description wrote, and damaged Table files give an "E-" status, never a crash.
#include <regex>
#include <string>
#include <vector>

#include "tables/tables_fixture.h"

namespace loadtables_test {

using auxfixture::Model;
using auxfixture::smallModel;
using SV = std::vector<std::string>;
using IV = std::vector<int32_t>;

// Argument lists of different lengths are packed end to end in one array, with a count and a
// first-entry pointer kept for each object. The expected values therefore hang together: giving
// one coefficient of smallModel() another argument moves the pointers of the coefficients after it
// and lengthens the packed list.
TEST_F(TablesTest, LoadsCountsCoefficientsAndGroupsOfTheDescription)
{
    loadAfresh(smallModel());

    EXPECT_EQ(modelTables.description.zvinc1.NUMCS, 6);
    EXPECT_EQ(NUCS, 5);
    EXPECT_EQ(entries(modelTables.description.zvinc1.csnam, 6), (SV{"V1BAS", "SALES", "TOTSALES", "SHR", "MAPIR", "AVE"}));
    // A pointer in csstnp is 1 plus the argument counts before it: the counts 3, 2, 0, 2, 1, 1
    // give 1, 4, 6, 6, 8, 9. TOTSALES has no arguments and so shares pointer 6 with SHR; only its
    // count of 0 tells that entry 6 is not its own. The counts add up to 9, the length read from
    // csstn.
    EXPECT_EQ(entries(modelTables.description.zvinc1.csnind, 6), (IV{3, 2, 0, 2, 1, 1}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.csstnp, 6), (IV{1, 4, 6, 6, 8, 9}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.csstn, 9), (IV{1, 3, 2, 1, 2, 1, 2, 3, 2}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.csow, 6), (IV{0, 0, 1, 0, 0, 0}));  // from the letters 'y'/'n'
    EXPECT_EQ(entries(modelTables.description.zvinc1.cstp, 6), (SV{"r", "r", "r", "r", "i", "r"}));  // read over the scratch
    EXPECT_EQ(entries(modelTables.description.zvinc1.cspostsim, 6), (SV{"n", "n", "n", "n", "n", "y"}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.csmpdm, 6), (IV{0, 0, 0, 0, 3, 0}));
    EXPECT_EQ(modelTables.description.zvinc1.TPCR, 6);

    EXPECT_EQ(modelTables.description.zvinc5.NUMIG, 12);
    EXPECT_EQ(entries(modelTables.description.zvinc5.igtp, 12), (SV{"rd", "rd", "st", "ss", "fm", "fm", "fm", "wr", "ds", "zd", "fm", "fm"}));
    EXPECT_EQ(entries(modelTables.description.zvinc5.ncsrig, 12), (IV{1, 2, 1, 0, 2, 2, 3, 1, 1, 1, 2, 2}));
    // The lengths in ncsrig add up to 18 and cut this list group by group: the first "rd" takes 1,
    // the second takes 5, -1, "st" takes 1, "ss" takes nothing, the first "fm" takes 2, 1, and so
    // on to the last "fm" with 6, 1. Negative entries are legal here, so a range check on
    // coefficient numbers must not refuse them.
    EXPECT_EQ(entries(modelTables.description.zvinc5.csrig, 18), (IV{1, 5, -1, 1, 2, 1, 3, 2, 4, 2, 3, 2, 4, 4, -100, 4, 6, 1}));
    // The coefficient of each READ is the first entry of its "rd" group.
    EXPECT_EQ(entries(modelTables.description.zvinc1.rdcsn, 2), (IV{1, 5}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.rdhd, 2), (SV{"1BAS", "MAPI"}));
    EXPECT_EQ(modelTables.description.zvinc1.rdarg(2, 7), 27);
    EXPECT_EQ(modelTables.description.zvinc1.rddrls(1), 0);
}

// Sets and files live in different parts of modelTables: the set sizes and element addresses are
// in pass.layout, the file names and flags in description, and the per-version file states in
// pass.files.
TEST_F(TablesTest, LoadsSetsSubsetsFilesAndStatements)
{
    loadAfresh(smallModel());

    EXPECT_EQ(modelTables.pass.layout.zvinc5.NUMST, 4);
    EXPECT_EQ(entries(modelTables.pass.layout.zvinc5.stnm, 4), (SV{"COM", "REG", "IND", "MARG"}));
    EXPECT_EQ(entries(modelTables.pass.layout.zvinc5.szub, 4), (IV{3, 2, 4, 2}));
    // elad is the position of a set's first element name, counted from 1. COM has 3 elements at 1
    // to 3, REG has 2 at 4 and 5, and MARG has 2 at 6 and 7. IND has size 4 but address 0, and it
    // takes no room between REG and MARG, so a size above zero does not mean that names are
    // stored.
    EXPECT_EQ(entries(modelTables.pass.layout.zvinc5.elad, 4), (IV{1, 4, 0, 6}));
    // The two arrays are read as a pair: subset 1 joins set 4 (MARG) to set 1 (COM), both as
    // positions in stnm.
    EXPECT_EQ(entries(modelTables.pass.layout.zvinc5.ssltsn, 1), (IV{4}));
    EXPECT_EQ(entries(modelTables.pass.layout.zvinc5.ssbgsn, 1), (IV{1}));
    // Subsets beyond those of the model keep the unset mark.
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(2), kUnsetSubsetMark);

    EXPECT_EQ(entries(modelTables.description.zvinc5.fllnam, 2), (SV{"BASEDATA", "SUMMARY"}));
    EXPECT_EQ(entries(modelTables.description.zvinc5.flsm, 2), (IV{1, 1}));
    EXPECT_EQ(entries(modelTables.description.zvinc5.flstat, 2), (SV{"n", "n"}));  // read over the scratch
    // There are three letters for two files, as this array has one entry more than the model has
    // files. That is why FLUS still holds one letter in a model with no files.
    EXPECT_EQ(entries(modelTables.description.zvinc5.fludst, 3), (SV{"y", "n", "n"}));
    EXPECT_EQ(entries(modelTables.description.zvinc5.wrfln, 1), (IV{2}));
    EXPECT_EQ(entries(modelTables.description.zvinc5.wrvltp, 1), (SV{"c"}));
    for (int32_t v = 1; v <= zvinc5::kFileVersions; ++v) EXPECT_EQ(modelTables.pass.files.afsAt(modelTables.description.zvinc5.MMNFL, v).str(), "n");
}

TEST_F(TablesTest, LoadsVariablesAndEquationsWithTheirArgumentLists)
{
    loadAfresh(smallModel());

    EXPECT_EQ(modelTables.description.zvinc1.NUMVC, 5);
    EXPECT_EQ(entries(modelTables.description.zvinc1.vcnam, 5), (SV{"p", "x", "xtot", "f", "xo"}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.vcstat, 5), (SV{"c", "c", "b", "c", "o"}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.vcnind, 5), (IV{2, 3, 0, 1, 1}));
    // The rule is the same as for coefficients: the counts 2, 3, 0, 1, 1 give the pointers 1, 3,
    // 6, 6, 7, and xtot without arguments shares pointer 6 with f.
    EXPECT_EQ(entries(modelTables.description.zvinc1.vcstnp, 5), (IV{1, 3, 6, 6, 7}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.vcstn, 7), (IV{1, 2, 1, 3, 2, 2, 2}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.ncsmvc, 5), (IV{1, 1, 0, 1, 0}));
    // The counts in ncsmvc cut this list: p takes coefficient 4, x takes 1 and f takes 3, while
    // xtot and xo take none. The entries are coefficient numbers, so they must lie within NUMCS.
    EXPECT_EQ(entries(modelTables.description.zvinc1.csmvc, 3), (IV{4, 1, 3}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.vclev, 5), (IV{0, 1, 0, 0, 0}));
    EXPECT_EQ(modelTables.description.zvinc1.NUMCVC, 3);
    // The status letters c, c, b, c, o give three condensed variables and one backsolved, so 3 + 1
    // = 4. The omitted variable xo is in neither count.
    EXPECT_EQ(modelTables.description.zvinc1.NUMBVC, 4);  // condensed plus backsolved
    EXPECT_EQ(entries(modelTables.description.zvinc1.cvctp, 3), (SV{"p", "p", "p"}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.bvctp, 4), (SV{"p", "p", "c", "p"}));

    EXPECT_EQ(entries(modelTables.description.zvinc1.eqnam, 3), (SV{"E_x", "E_p", "E_xtot"}));
    // E_xtot has no arguments, so its pointer 6 lies one past the end of the five-entry list. Code
    // that follows a pointer must look at the argument count first.
    EXPECT_EQ(entries(modelTables.description.zvinc1.eqstnp, 3), (IV{1, 4, 6}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.eqstn, 5), (IV{1, 3, 2, 1, 2}));
    EXPECT_EQ(entries(modelTables.description.zvinc1.eqstat, 3), (SV{"c", "c", "b"}));
    EXPECT_EQ(modelTables.description.zvcomp.NUMCP, 0);
}

// Two loads show both sides of the rule: the first must succeed although the variable and equation
// headers are absent, and the second must fail because a complementarity header is absent.
TEST_F(TablesTest, WithoutSimulationReadsNoVariablesButStillTheComplementarities)
{
    Model m = smallModel();
    m.flags[1] = 0;  // no simulation part,
    m.flags[5] = 1;  // but the second load runs
    m.omittedHeaders = {"VCNM", "VSTN", "EQNM", "ESTN"};
    loadAfresh(m);
    // The dimension stays at 1 rather than 0 when no variables are read.
    EXPECT_EQ(modelTables.description.zvinc1.MMNVC, 1);

    resetRun();
    // This assignment replaces the earlier list, so the variable and equation headers are back on
    // the file and CPCH is the only one left out.
    m.omittedHeaders = {"CPCH"};
    writeModel(m);
    Status errmes;
    loadModel(errmes);
    EXPECT_TRUE(errmes.failed());
}

TEST_F(TablesTest, OnlyALowerCaseYMarksAFileFlag)
{
    Model m = smallModel();
    m.textsOnFile = {{"FLSM", {"Y", "y"}}};  // unlike CSOW, any other letter is simply false
    loadAfresh(m);
    EXPECT_EQ(entries(modelTables.description.zvinc5.flsm, 2), (IV{0, 1}));
}

TEST_F(TablesTest, AModelWithoutSetsOrFilesStillReadsSubsetTransferAndUpdateHeaders)
{
    Model m;  // two coefficients without arguments, no sets, no files, no simulation
    m.coefficients = {{.name = "A", .sets = {}}, {.name = "B", .sets = {}}};
    m.ownCoefficients = 2;
    m.groups = {{"fm", {1}}, {"fm", {2, 1}}};
    m.displays = 0;
    m.assertions = 0;
    loadAfresh(m);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.NUMST, 0);
    EXPECT_EQ(modelTables.description.zvinc5.NUMFL, 0);
    // With no arguments anywhere both pointers stay at 1, although the packed list is empty.
    EXPECT_EQ(entries(modelTables.description.zvinc1.csstnp, 2), (IV{1, 1}));

    // Those headers are read even when they hold nothing (FLUS holds one letter).
    for (const char* header : {"SSLS", "SSPS", "TRF1", "TRHD", "FLUS"}) {
        SCOPED_TRACE(header);
        resetRun();
        // Each round replaces the list, so exactly one header is missing at a time and a failure
        // can be put down to that header.
        m.omittedHeaders = {header};
        writeModel(m);
        Status errmes;
        loadModel(errmes);
        EXPECT_TRUE(errmes.failed());
    }
}

// Sets integer `field` (0 for the first after the record's 4-character lead) of the
// `record`-th record after the marker record `marker` of the Statement file `path`.
void patchStatementFile(const std::string& path, const std::string& marker, int record, int field, int32_t value)
{
    std::vector<unsigned char> bytes = testing_support::readBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    std::size_t at = text.find(marker);
    // A fatal assertion returns from the function it stands in, which is why this helper returns
    // void. It also guards the arithmetic below, as npos would give a meaningless offset.
    ASSERT_NE(at, std::string::npos);
    at -= 4;  // the marker record's leading length
    // Each record has its length in 4 bytes before and after its data, so a step is 8 plus the
    // length: a record of 20 data bytes is passed by moving 28. Only the two low bytes of the
    // length are read, which is enough for records up to 65535 bytes. With record 0 the loop does
    // not run and the marker record itself is patched.
    for (int r = 0; r < record; ++r) at += 8 + static_cast<std::size_t>(bytes.at(at)) + 256 * bytes.at(at + 1);
    // The offset passes the 4-byte length and the 4-character lead, then 4 bytes for each earlier
    // integer: field 0 is at + 8 and field 3 is at + 20.
    const std::size_t place = at + 4 + 4 + 4 * static_cast<std::size_t>(field);
    // The integer is stored lowest byte first: 10,000,000 is hex 989680 and becomes 80, 96, 98,
    // 00. The cast to unsigned keeps the shift well defined for negative values too.
    for (int k = 0; k < 4; ++k) bytes.at(place + k) = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * k));
    testing_support::writeBytes(path, bytes);
}

// The Statement file states the counts and list lengths of the condensed and backsolved
// variables, which the Table file's status letters and argument counts also give.
TEST_F(TablesTest, CondensedCountsOfTheStatementFileMustAgreeWithTheTableFile)
{
    // NUMCVC, NCVSTN, NUMBVC and NBVSTN, each one less than the model has.
    for (const auto& [field, value] : {std::pair{0, 2}, {1, 5}, {2, 3}, {3, 5}}) {
        SCOPED_TRACE(field);
        resetRun();
        writeModel(smallModel());
        // The model has 3 condensed variables with 2 + 3 + 1 = 6 arguments. Backsolved xtot adds
        // one variable and no arguments, giving 4 and again 6. The file is written anew each
        // round, so only one of the four numbers is wrong at a time.
        patchStatementFile(file("small.axs"), "BENF", 1, field, value);
        Status errmes;
        loadModel(errmes);
        EXPECT_EQ(errmes.trimmedStr(), "E-Damaged Auxiliary Statement file") << output();
    }
}

// A small Statement file whose counts claim millions of objects is refused before any
// table is allocated for them.
TEST_F(TablesTest, HugeCountsAreRefusedBeforeTheTablesAreAllocated)
{
    struct CountPlace {
        const char* name;
        const char* marker;
        int record;
        int field;
    };
    for (const CountPlace& c : {CountPlace{"NUMIG", "BENF", 2, 0}, CountPlace{"NCSMVC", "BENF", 2, 2},
                                CountPlace{"NUMCS", "BPNF", 2, 0}, CountPlace{"NUMVC", "BPNF", 2, 1},
                                CountPlace{"NVCSTN", "BPNF", 2, 9}, CountPlace{"NUMCP", "BPNF", 2, 14},
                                CountPlace{"NCVSTN", "BENF", 1, 1}}) {
        SCOPED_TRACE(c.name);
        resetRun();
        writeModel(smallModel());
        patchStatementFile(file("small.axs"), c.marker, c.record, c.field, 10'000'000);
        Status errmes;
        // Only the opening step is called here, not loadModel, so the refusal has to come from the
        // header checks and not from a later table reader.
        openAndReadHeader(errmes);
        EXPECT_EQ(errmes.trimmedStr(), "E-Damaged Auxiliary Statement file") << output();
        // Several counts share one status text, so the printed name is what shows that the
        // intended count was refused.
        EXPECT_NE(output().find(c.name), std::string::npos) << output();
    }
}

struct DamagedTable {
    const char* what;
    std::map<std::string, IV> integers;
    std::map<std::string, SV> texts;
    std::set<std::string> omitted;
    // The expected status is compared after trimming, except for a missing header, where any
    // failure is accepted.
    const char* status;
};

TEST_F(TablesTest, DamagedTableFilesGiveAnErrorStatus)
{
    // Several cases keep the totals right so that a sum check alone cannot catch them. CNIN 8, 2,
    // 0, 2, 1, -4 still adds up to 9, and NCSR starting 0, 3 instead of 1, 2 still adds up to 18.
    // Others miss a limit by one: ELAD 7 for MARG would need names 7 and 8, and CSRI 7 exceeds the
    // six coefficients. Keep this property when smallModel() changes, or a case may fail for
    // another reason than its title says.
    const DamagedTable cases[] = {
        {"a set number beyond the sets", {{"CSTN", {1, 3, 2, 1, 2, 1, 9, 3, 2}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"a set number below 1", {{"VSTN", {1, 2, 1, 0, 2, 2, 2}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"argument counts longer than the list", {{"CNIN", {3, 2, 1, 2, 1, 1}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"a list longer than its counts", {{"ENIN", {3, 1, 0}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"more than seven arguments", {{"CNIN", {8, 2, 0, 2, 1, -4}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"group lists longer than CSRI", {{"NCSR", {1, 2, 1, 0, 2, 2, 3, 1, 1, 1, 2, 3}}}, {}, {},
         "E-Damaged Auxiliary Table file"},
        {"a negative group list length", {{"NCSR", {1, 2, 1, 0, 2, 2, 3, 1, 1, 1, 4, -1}}}, {}, {},
         "E-Damaged Auxiliary Table file"},
        {"a coefficient number beyond the coefficients",
         {{"CSRI", {1, 5, -1, 1, 2, 1, 3, 2, 4, 2, 3, 2, 4, 4, -100, 4, 7, 1}}}, {}, {},
         "E-Damaged Auxiliary Table file"},
        {"a needed coefficient beyond the coefficients", {{"CSMV", {4, 7, 3}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"a levels coefficient beyond the coefficients", {{"VCLV", {0, 9, 0, 0, 0}}}, {}, {},
         "E-Damaged Auxiliary Table file"},
        {"a subset of a set that does not exist", {{"SSBS", {5}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"a mapping onto a set that does not exist", {{"CSMC", {0, 0, 0, 0, 5, 0}}}, {}, {},
         "E-Damaged Auxiliary Table file"},
        {"needed-coefficient counts beyond their list", {{"NCSV", {1, 1, 0, 1, 1}}}, {}, {},
         "E-Damaged Auxiliary Table file"},
        {"NUCS beyond the coefficients", {{"NUCS", {7}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"element addresses beyond the element names", {{"ELAD", {1, 4, 0, 7}}}, {}, {},
         "E-Damaged Auxiliary Table file"},
        {"fewer element names than the sets give", {}, {{"STEL", {"food", "manuf"}}}, {},
         "E-Damaged Auxiliary Table file"},
        {"more WRITE groups than WRITE statements", {}, {{"IGTP", {"rd", "rd", "st", "ss", "fm", "fm", "fm", "wr", "wr",
                                                                     "zd", "fm", "fm"}}},
         {}, "E-Damaged Auxiliary Table file"},
        {"a READ from a file beyond the files", {{"RDFN", {1, 3}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"a WRITE to file 0", {{"WRFN", {0}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"a value-range position beyond TPCR", {{"CSRP", {1, 2, 3, 4, 5, 7}}}, {}, {}, "E-Damaged Auxiliary Table file"},
        {"a group of no known kind", {}, {{"IGTP", {"rd", "rd", "st", "ss", "fm", "fm", "fm", "wr", "xx", "zd", "fm",
                                                   "fm"}}},
         {}, "E-Damaged Auxiliary Table file"},
        {"a READ statement without its group", {}, {{"IGTP", {"rd", "fm", "st", "ss", "fm", "fm", "fm", "wr", "ds",
                                                              "zd", "fm", "fm"}}},
         {}, "E-Damaged Auxiliary Table file"},
        {"an update letter outside y and n", {}, {{"CSIU", {"n", "e", "n", "n", "n", "n"}}}, {},
         "E-Damaged Auxiliary Table file"},
        {"a type letter outside r and i", {}, {{"CSTP", {"r", "r", "r", "x", "i", "r"}}}, {},
         "E-Damaged Auxiliary Table file"},
        {"a WRITE value letter outside its list", {}, {{"WRVL", {"q"}}}, {}, "E-Damaged Auxiliary Table file"},
        {"more condensed variables than the Statement file counts", {}, {{"VCST", {"c", "c", "c", "c", "o"}}}, {},
         "E-Damaged Auxiliary Statement file"},
        {"a READ group without a coefficient", {{"NCSR", {0, 3, 1, 0, 2, 2, 3, 1, 1, 1, 2, 2}}}, {}, {},
         "E-Damaged Auxiliary Table file"},
        // Arrays whose entries a count of the Statement file gives are compared with it
        // before the tables are allocated; the readers refuse the others.
        {"a list shorter than its count", {{"CSRI", {1, 5, -1, 1, 2, 1, 3, 2, 4, 2, 3, 2, 4, 4, -100, 4, 6}}}, {}, {},
         "E-Damaged Auxiliary Statement file"},
        {"fewer names than coefficients", {}, {{"CSNM", {"V1BAS", "SALES", "TOTSALES", "SHR", "MAPIR"}}}, {},
         "E-Damaged Auxiliary Statement file"},
        {"fewer domain sets than coefficients", {{"CSMD", {0, 0, 0, 0, 3}}}, {}, {}, "E-SIZES DO NOT MATCH"},
        {"an output letter in capitals", {}, {{"CSOW", {"n", "n", "Y", "n", "n", "n"}}}, {},
         "E-Damaged Auxiliary Table file"},
        {"fewer labels than coefficients", {}, {{"CSLB", {"a", "b", "c", "d", "e"}}}, {},
         "E-UNEXPECTED NUMBER OF STRINGS"},
        {"a header missing", {}, {}, {"CSNU"}, "E-HEADER NOT FOUND"},
    };
    for (const DamagedTable& c : cases) {
        SCOPED_TRACE(c.what);
        resetRun();
        Model m = smallModel();
        m.integersOnFile = c.integers;
        m.textsOnFile = c.texts;
        m.omittedHeaders = c.omitted;
        writeModel(m);
        // The mark is taken after the model is written, so the search below sees only what
        // loadModel prints.
        const std::size_t before = output().size();
        Status errmes;
        loadModel(errmes);
        EXPECT_TRUE(errmes.failed());
        // The copy into a string makes the comparisons below go by content; comparing two char
        // pointers would compare addresses.
        const std::string status = c.status;
        if (status != "E-HEADER NOT FOUND") {
            EXPECT_EQ(errmes.trimmedStr(), status);
        }
        // The damaged file is named by the full name it was opened under (the message may
        // break its lines anywhere between words).
        if (status.rfind("E-Damaged Auxiliary ", 0) == 0) {
            const bool table = status == "E-Damaged Auxiliary Table file";
            const std::string named =
                std::string(table ? "Table file '" : "Statement file '") + file("small") + (table ? ".axt'" : ".axs'");
            // Each run of white space becomes one space, so a file name introduced across a line
            // break, such as "Table file" and its quoted path, still matches.
            const std::string message = std::regex_replace(output().substr(before), std::regex("\\s+"), " ");
            EXPECT_NE(message.find(named), std::string::npos) << message;
        }
    }
}

}  // namespace loadtables_test
