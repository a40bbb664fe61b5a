// Loading the model tables from the Auxiliary Table file: `yqrxt1` fills the statement
// groups, coefficients, sets, subsets, logical files, READ, TRANSFER and WRITE statements,
// `yqrxt2` the variables, equations, condensed and backsolved variables and
// complementarities. Every array is read whole under its header; the argument-set pointers
// are built from the argument counts. Every count, list length, set, coefficient and
// statement ordinal read is checked against its table before anything is indexed by it.
// Writes the model tables (zvinc1, zvinc5, zvcomp); keeps run flag 13 (header echo) off
// while reading and restores it afterwards.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/errtrace.h"
#include "harray/harray.h"
#include "tables/tablecheck.h"
#include "tables/tables.h"

namespace {

// Reads whole arrays of the Table file; each returns false once the status has failed.
class TableReader {
public:
    TableReader(int32_t unit, TextView trace, Status& errmes) : unit_(unit), trace_(trace), errmes_(errmes) {}

    // `n` strings of the array's own width under `header`.
    bool texts(TextView header, TextArray& array, int32_t n)
    {
        getcvc(unit_, header, array, array.count(), 1, n, array.len(), longName_, errmes_);
        return passed();
    }
    // An n x m integer matrix (a vector when m is 1).
    bool ints(TextView header, int32_t* data, int64_t rows, int64_t columns, int32_t n, int32_t m)
    {
        // An empty array is still read (its header must be there), into a place of its own,
        // since a table of no entries may have no room at all.
        std::vector<int32_t> nowhere;
        if (n == 0 || m == 0) {
            rows = std::max(n, 1);
            columns = std::max(m, 1);
            nowhere.resize(static_cast<std::size_t>(rows * columns));
            data = nowhere.data();
        }
        const ArrayView<int32_t, 2> matrix(data, {rows, columns});
        getimc(unit_, header, matrix, static_cast<int32_t>(rows), static_cast<int32_t>(columns), n, m, longName_,
               errmes_);
        return passed();
    }
    bool ints(TextView header, Vec<int32_t>& vector, int32_t n)
    {
        return ints(header, vector.data(), vector.extent(1), 1, n, 1);
    }
    bool ints(TextView header, Array<int32_t, 2>& matrix, int32_t n, int32_t m)
    {
        return ints(header, matrix.data(), matrix.extent(1), matrix.extent(2), n, m);
    }
    // One integer.
    bool integer(TextView header, int32_t& value)
    {
        Vec<int32_t> one;
        one.allocate({1});
        if (!ints(header, one, 1)) return false;
        value = one(1);
        return true;
    }

private:
    bool passed()
    {
        if (!errmes_.failed()) return true;
        peret(trace_);
        return false;
    }

    int32_t unit_;
    TextView trace_;
    Status& errmes_;
    FText<70> longName_;
};

// Builds the pointers of an argument-set list from the argument counts: pointer(1) = 1 and
// pointer(i+1) = pointer(i) + count(i). Each count lies in 0..7 and the counts add up to
// the list's length, so that every argument stands inside the list.
bool buildArgumentPointers(VecView<int32_t> counts, VecView<int32_t> pointers, int32_t n, int32_t listLength,
                           TextView countHeader, TextView trace, Status& errmes)
{
    if (!auxEntriesInRange(counts, n, 0, kMostArguments, countHeader, trace, errmes)) return false;
    int32_t next = 1;
    for (int32_t i = 1; i <= n; ++i) {
        pointers(i) = next;
        next += counts(i);
    }
    const std::string what = "The argument count total of header \"" + countHeader.trimmedStr() + "\"";
    return auxValueInRange(next - 1, listLength, listLength, what, "Table", trace, errmes);
}

// The counts of a list of runs (one run per object) add up to the list's length.
bool runLengthsFitList(VecView<int32_t> counts, int32_t n, int32_t listLength, TextView countHeader, TextView trace,
                       Status& errmes)
{
    if (!auxEntriesInRange(counts, n, 0, listLength, countHeader, trace, errmes)) return false;
    int64_t total = 0;
    for (int32_t i = 1; i <= n; ++i) total += counts(i);
    const std::string what = "The total of header \"" + countHeader.trimmedStr() + "\"";
    return auxValueInRange(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)), listLength, listLength, what,
                           "Table", trace, errmes);
}

// A set mapping names its domain and codomain sets; a value below 1 means none.
bool mappingSetsInRange(VecView<int32_t> sets, int32_t n, TextView header, Status& errmes)
{
    return auxEntriesInRange(sets, n, INT32_MIN, zvinc5::NUMST, header, "YQRXT1", errmes);
}

// csow from the letters 'y'/'n' that were read into the cstp scratch.
bool takeCoefficientOutputLetters(Status& errmes)
{
    using namespace zvinc1;
    for (int32_t i = 1; i <= NUMCS; ++i) {
        const char letter = cstp(i)[0];
        if (letter != 'y' && letter != 'n') {
            errmes = "E-Unexpected CSOW";
            zkpger(0);
            peretm("YQRXT1", errmes);
            return false;
        }
        csow(i) = letter == 'y' ? 1 : 0;
    }
    return true;
}

bool readStatementGroups(TableReader& read, Status& errmes)
{
    using namespace zvinc5;
    return read.texts("IGTP", igtp, NUMIG) &&
           auxLettersInList(igtp, NUMIG, {"rd", "fm", "wr", "ds", "zd", "st", "ss"}, "IGTP", "YQRXT1", errmes) &&
           read.ints("NCSR", ncsrig, NUMIG) &&
           runLengthsFitList(ncsrig, NUMIG, NCSRIG, "NCSR", "YQRXT1", errmes) && read.ints("CSRI", csrig, NCSRIG) &&
           auxEntriesInRange(csrig, NCSRIG, INT32_MIN, zvinc1::NUMCS, "CSRI", "YQRXT1", errmes) &&
           read.texts("IGPS", igpostsim, NUMIG);
}

bool readCoefficients(TableReader& read, int32_t& NUCS, Status& errmes)
{
    using namespace zvinc1;
    if (NUMCS <= 0) return true;
    const bool ok =
        read.texts("CSNM", csnam, NUMCS) && read.ints("CNIN", csnind, NUMCS) && read.ints("CSTN", csstn, NCSSTN) &&
        buildArgumentPointers(csnind, csstnp, NUMCS, NCSSTN, "CNIN", "YQRXT1", errmes) &&
        auxEntriesInRange(csstn, NCSSTN, 1, zvinc5::NUMST, "CSTN", "YQRXT1", errmes) &&
        read.texts("CSOW", cstp, NUMCS) && takeCoefficientOutputLetters(errmes) && read.texts("CSSM", cssmch, NUMCS) &&
        read.texts("CSTP", cstp, NUMCS) && auxLettersInList(cstp, NUMCS, {"r", "i"}, "CSTP", "YQRXT1", errmes) &&
        read.texts("CSAS", csas, NUMCS) && read.texts("CSNU", csnud, NUMCS) &&
        read.ints("CSMD", csmpdm, NUMCS) && mappingSetsInRange(csmpdm, NUMCS, "CSMD", errmes) &&
        read.ints("CSMC", csmpcd, NUMCS) && mappingSetsInRange(csmpcd, NUMCS, "CSMC", errmes) &&
        read.texts("CSIU", csiufm, NUMCS) && auxLettersInList(csiufm, NUMCS, {"y", "n"}, "CSIU", "YQRXT1", errmes) &&
        read.ints("CSDI", csdif, NUMCS) && read.texts("CSLB", cslb, NUMCS) && read.ints("CSRP", csvrp, NUMCS) &&
        read.integer("TPCR", TPCR) &&
        auxValueInRange(TPCR, 0, MMCSVR, "The number of value-range letters (TPCR)", "Table", "YQRXT1", errmes) &&
        auxEntriesInRange(csvrp, NUMCS, 0, TPCR, "CSRP", "YQRXT1", errmes) &&
        read.texts("CSRT", csvrst, TPCR) && read.integer("NUCS", NUCS) &&
        auxValueInRange(NUCS, 0, NUMCS, "The number of the model's own coefficients (NUCS)", "Table", "YQRXT1",
                        errmes) &&
        read.texts("CSPI", cspostsim, NUMCS);
    return ok;
}

bool readSets(TableReader& read, Status& errmes)
{
    using namespace zvinc5;
    if (NUMST <= 0) return true;
    return read.texts("STNM", stnm, NUMST) && read.ints("SZUB", szub, NUMST) &&
           auxEntriesInRange(szub, NUMST, 0, INT32_MAX, "SZUB", "YQRXT1", errmes) && read.ints("ELAD", elad, NUMST) &&
           read.texts("STLB", stlb, NUMST) && read.texts("STEH", stelhd, NUMST) && read.ints("STEF", stelfn, NUMST) &&
           read.texts("ELST", stelst, NUMST) && read.texts("STTP", sttp, NUMST) && read.ints("STIS", stiscn, NUMST) &&
           read.ints("STIE", stiecn, NUMST) && read.ints("STSI", stisin, NUMST) && read.ints("STEI", stiein, NUMST) &&
           read.texts("STTM", stistm, NUMST) && read.texts("STPS", stpostsim, NUMST);
}

bool readSubsets(TableReader& read, Status& errmes)
{
    using namespace zvinc5;
    return read.ints("SSLS", ssltsn, NUMSS) && auxEntriesInRange(ssltsn, NUMSS, 1, NUMST, "SSLS", "YQRXT1", errmes) &&
           read.ints("SSBS", ssbgsn, NUMSS) && auxEntriesInRange(ssbgsn, NUMSS, 1, NUMST, "SSBS", "YQRXT1", errmes) &&
           read.ints("SSEF", ssenfn, NUMSS) && read.texts("SSEH", ssenhd, NUMSS) &&
           read.texts("SSPS", sspostsim, NUMSS);
}

// flsm from the letters read into the flstat scratch: true for 'y' only.
bool takeFileFlags()
{
    using namespace zvinc5;
    for (int32_t i = 1; i <= NUMFL; ++i) flsm(i) = flstat(i)[0] == 'y' ? 1 : 0;
    return true;
}

bool readFiles(TableReader& read)
{
    using namespace zvinc5;
    const bool ok = NUMFL <= 0 ||
                    (read.texts("FLSM", flstat, NUMFL) && takeFileFlags() && read.texts("FLTP", fltyp, NUMFL) &&
                     read.texts("FLST", flstat, NUMFL) && read.texts("FLFM", flfm, NUMFL) &&
                     read.texts("FLLN", fllnam, NUMFL) && read.texts("FLAN", flanam, NUMFL) &&
                     read.texts("FLTO", fltoo, NUMFL) && read.texts("FLSP", flspsp, NUMFL));
    return ok && read.texts("FLUS", fludst, NUMFL + 1);
}

// The coefficient of each READ statement: the first entry of the j-th "rd" group; every
// READ statement has its group.
bool findReadCoefficients(Status& errmes)
{
    using namespace zvinc5;
    int32_t position = 1;
    int32_t reads = 0;
    for (int32_t g = 1; g <= NUMIG; ++g) {
        if (sameText(igtp(g), "rd")) {
            ++reads;
            if (!auxValueInRange(reads, 1, zvinc1::NUMRD, "The number of READ groups", "Table", "YQRXT1", errmes) ||
                !auxValueInRange(ncsrig(g), 1, NCSRIG, "The list length of a READ group", "Table", "YQRXT1",
                                 errmes))
                return false;
            zvinc1::rdcsn(reads) = csrig(position);
        }
        position += ncsrig(g);
    }
    return auxValueInRange(reads, zvinc1::NUMRD, zvinc1::NUMRD, "The number of READ groups", "Table", "YQRXT1",
                           errmes);
}

bool readReads(TableReader& read, Status& errmes)
{
    using namespace zvinc1;
    if (NUMRD <= 0) return true;
    return read.ints("RDFN", rdfln, NUMRD) &&
           auxEntriesInRange(rdfln, NUMRD, 1, zvinc5::NUMFL, "RDFN", "YQRXT1", errmes) &&
           read.ints("RDAG", rdarg, NUMRD, kMostArguments) &&
           read.texts("RDIN", rdinit, NUMRD) && read.texts("RDHD", rdhd, NUMRD) && findReadCoefficients(errmes);
}

// Each "wr" group is one WRITE statement, found by its ordinal among the "wr" groups.
bool writeGroupsFitWrites(Status& errmes)
{
    using namespace zvinc5;
    int32_t writes = 0;
    for (int32_t g = 1; g <= NUMIG; ++g) writes += sameText(igtp(g), "wr") ? 1 : 0;
    return auxValueInRange(writes, 0, NUMWR, "The number of WRITE groups", "Table", "YQRXT1", errmes);
}

// A WRITE goes to a logical file of the model or, as file -1, to the terminal.
bool writeFilesInRange(Status& errmes)
{
    using namespace zvinc5;
    for (int32_t w = 1; w <= NUMWR; ++w) {
        if (wrfln(w) == -1) continue;
        const std::string what = "Entry " + std::to_string(w) + " of header \"WRFN\"";
        if (!auxValueInRange(wrfln(w), 1, NUMFL, what, "Table", "YQRXT1", errmes)) return false;
    }
    return true;
}

bool readTransfersAndWrites(TableReader& read, Status& errmes)
{
    using namespace zvinc5;
    const bool ok = read.ints("TRF1", trfln1, NUMTR) && read.ints("TRF2", trfln2, NUMTR) &&
                    read.texts("TRHD", trhd, NUMTR);
    return ok && writeGroupsFitWrites(errmes) &&
           (NUMWR <= 0 || (read.ints("WRFN", wrfln, NUMWR) && writeFilesInRange(errmes) &&
                           read.texts("WRHD", wrhd, NUMWR) && read.texts("WRVL", wrvltp, NUMWR) &&
                           auxLettersInList(wrvltp, NUMWR, {"c", "v", "s", "S"}, "WRVL", "YQRXT1", errmes)));
}

// The Statement file's counts and list lengths of the condensed ('c') and of the listed
// ('c' or 'b') variables agree with the variables' status letters and argument counts.
bool condensedCountsAgree(Status& errmes)
{
    using namespace zvinc1;
    int32_t condensed = 0, condensedArguments = 0, listed = 0, listedArguments = 0;
    for (int32_t i = 1; i <= NUMVC; ++i) {
        const char status = vcstat(i)[0];
        if (status == 'c') {
            ++condensed;
            condensedArguments += vcnind(i);
        }
        if (status == 'c' || status == 'b') {
            ++listed;
            listedArguments += vcnind(i);
        }
    }
    const auto agrees = [&](int32_t count, int32_t fromTable, std::string_view what) {
        return auxValueInRange(count, fromTable, fromTable, TextView(what), "Statement", "YQRXT2", errmes);
    };
    return agrees(NUMCVC, condensed, "The number of condensed variables (NUMCVC)") &&
           agrees(NCVSTN, condensedArguments, "The length of their argument-set list (NCVSTN)") &&
           agrees(NUMBVC, listed, "The number of backsolved variables (NUMBVC)") &&
           agrees(NBVSTN, listedArguments, "The length of their argument-set list (NBVSTN)");
}

bool readVariables(TableReader& read, int32_t EQSOLV, Status& errmes)
{
    using namespace zvinc1;
    if (NUMVC <= 0) return true;
    const bool ok =
        read.texts("VCNM", vcnam, NUMVC) && read.texts("VCST", vcstat, NUMVC) && read.ints("VNIN", vcnind, NUMVC) &&
        buildArgumentPointers(vcnind, vcstnp, NUMVC, NVCSTN, "VNIN", "YQRXT2", errmes) &&
        read.ints("VSTN", vcstn, NVCSTN) &&
        auxEntriesInRange(vcstn, NVCSTN, 1, zvinc5::NUMST, "VSTN", "YQRXT2", errmes) &&
        read.texts("VCPG", vcpgch, NUMVC) && read.texts("VCLB", vclb, NUMVC) && read.ints("NCSV", ncsmvc, NUMVC) &&
        runLengthsFitList(ncsmvc, NUMVC, NCSMVC, "NCSV", "YQRXT2", errmes) && read.ints("CSMV", csmvc, NCSMVC) &&
        auxEntriesInRange(csmvc, NCSMVC, 1, NUMCS, "CSMV", "YQRXT2", errmes) && read.ints("VCLV", vclev, NUMVC) &&
        auxEntriesInRange(vclev, NUMVC, 0, NUMCS, "VCLV", "YQRXT2", errmes) && read.texts("VCLC", vclevc, NUMVC) &&
        read.texts("VCTP", vctp, NUMVC);
    return ok && (EQSOLV == 0 || (condensedCountsAgree(errmes) && read.texts("CVTP", cvctp, NUMCVC) &&
                                  read.texts("BVTP", bvctp, NUMBVC)));
}

bool readEquations(TableReader& read, Status& errmes)
{
    using namespace zvinc1;
    if (NUMEQ <= 0) return true;
    return read.texts("EQNM", eqnam, NUMEQ) && read.texts("EQLB", eqlb, NUMEQ) && read.texts("EQST", eqstat, NUMEQ) &&
           read.ints("ENIN", eqnind, NUMEQ) &&
           buildArgumentPointers(eqnind, eqstnp, NUMEQ, NEQSTN, "ENIN", "YQRXT2", errmes) &&
           read.ints("ESTN", eqstn, NEQSTN) &&
           auxEntriesInRange(eqstn, NEQSTN, 1, zvinc5::NUMST, "ESTN", "YQRXT2", errmes) &&
           read.texts("EQPG", eqpgch, NUMEQ);
}

// One letter of every complementarity's CPCH text (position `at`); `absent` stands for a
// complementarity to which the letter does not apply.
TextArray lettersAt(int at, const std::function<bool(int32_t)>& applies, TextView absent)
{
    using namespace zvcomp;
    TextArray letters(1, std::max(NUMCP, 1));
    for (int32_t i = 1; i <= NUMCP; ++i) letters(i) = applies(i) ? cpchar(i).sub(at, at).view() : absent;
    return letters;
}

// The bound kinds and bound letters of CPCH, and the coefficient and variable numbers of
// CPIN that the complementarity processing uses, each within its table.
bool complementaritiesFit(Status& errmes)
{
    using namespace zvcomp;
    using zvinc1::NUMCS;
    using zvinc1::NUMVC;
    const auto kindIs = [](int32_t i, char a, char b) { return cpchar(i)[0] == a || cpchar(i)[0] == b; };
    const auto lower = [&](int32_t i) { return kindIs(i, 'L', 'B'); };
    const auto upper = [&](int32_t i) { return kindIs(i, 'U', 'B'); };
    if (!auxLettersInList(lettersAt(1, [](int32_t) { return true; }, "L"), NUMCP, {"L", "U", "B"}, "CPCH (kind)",
                          "YQRXT2", errmes) ||
        !auxLettersInList(lettersAt(2, lower, "s"), NUMCP, {"s", "a"}, "CPCH (lower bound)", "YQRXT2", errmes) ||
        !auxLettersInList(lettersAt(3, upper, "s"), NUMCP, {"s", "a"}, "CPCH (upper bound)", "YQRXT2", errmes)) {
        return false;
    }
    for (int32_t i = 1; i <= NUMCP; ++i) {
        const auto field = [&](int32_t f, int32_t low, int32_t high) {
            const std::string what = "Field " + std::to_string(f) + " of complementarity " + std::to_string(i) +
                                     " (header \"CPIN\")";
            return auxValueInRange(cpint(f, i), low, high, TextView(what), "Table", "YQRXT2", errmes);
        };
        const bool lowerArray = lower(i) && cpchar(i)[1] == 'a';
        const bool upperArray = upper(i) && cpchar(i)[2] == 'a';
        if (!(field(1, 1, NUMCS) && field(2, 1, NUMCS) && field(3, 1, NUMVC) && field(4, 1, NUMVC) &&
              field(7, 1, NUMVC) && field(9, 0, NUMVC) && field(11, 0, NUMVC) &&
              (!lowerArray || field(5, 1, NUMCS)) && (!upperArray || field(6, 1, NUMCS)))) {
            return false;
        }
    }
    return true;
}

bool readComplementarities(TableReader& read, Status& errmes)
{
    using namespace zvcomp;
    return read.ints("CPIN", cpint, 11, NUMCP) && read.texts("CPCH", cpchar, NUMCP) && complementaritiesFit(errmes);
}

}  // namespace

void yqrxt1(int32_t tableUnit, TextView, TextRef creationText, int32_t, int32_t, int32_t& NUCS, Status& errmes)
{
    FText<5> echo;
    silenceHeaderEcho(echo, errmes);
    if (errmes.failed()) return peret("YQRXT1");
    TableReader read(tableUnit, "YQRXT1", errmes);
    TextArray creation(40, 1);
    const bool ok = read.texts("DTXT", creation, 1) && readStatementGroups(read, errmes) &&
                    readCoefficients(read, NUCS, errmes) && readSets(read, errmes) && readSubsets(read, errmes) &&
                    readFiles(read) && readReads(read, errmes) && readTransfersAndWrites(read, errmes);
    if (!ok) return;
    creationText = creation(1);
    restoreHeaderEcho(echo, errmes);
    if (errmes.failed()) peret("YQRXT1");
}

void yqrxt2(int32_t tableUnit, TextView, int32_t MODSIM, int32_t EQSOLV, Status& errmes)
{
    FText<5> echo;
    silenceHeaderEcho(echo, errmes);
    if (errmes.failed()) return peret("YQRXT2");
    TableReader read(tableUnit, "YQRXT2", errmes);
    const bool ok = MODSIM == 0 || (readVariables(read, EQSOLV, errmes) && readEquations(read, errmes));
    if (!ok || !readComplementarities(read, errmes)) return;
    restoreHeaderEcho(echo, errmes);
    if (errmes.failed()) peret("YQRXT2");
}
