// Loading the model tables from the Auxiliary Table file: `yqrxt1` fills the statement
// groups, coefficients, sets, subsets, logical files, READ, TRANSFER and WRITE statements,
// `yqrxt2` the variables, equations, condensed and backsolved variables and
// complementarities. Every array is read whole under its header; the argument-set pointers
// are built from the argument counts. Every count, list length, set, coefficient and
// statement ordinal read is checked against its table before anything is indexed by it.
// Writes the model description it is handed (zvinc1, zvinc5, zvcomp) and the sets' and
// subsets' tables of the layout; reads the description's yqaxnm to name the file in a
// message. Keeps run flag 13 (header echo) off while reading and restores it afterwards.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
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
        return !failed(trace_, errmes_);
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
        return !failed(trace_, errmes_);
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
    int32_t unit_;
    TextView trace_;
    Status& errmes_;
    FText<70> longName_;
};

// Builds the pointers of an argument-set list from the argument counts: pointer(1) = 1 and
// pointer(i+1) = pointer(i) + count(i). Each count lies in 0..7 and the counts add up to
// the list's length, so that every argument stands inside the list.
bool buildArgumentPointers(const YqaxnmRecord& names, VecView<int32_t> counts, VecView<int32_t> pointers, int32_t n,
                           int32_t listLength, TextView countHeader, TextView trace, Status& errmes)
{
    if (!auxEntriesInRange(names, counts, n, 0, kMostArguments, countHeader, trace, errmes)) return false;
    int32_t next = 1;
    for (int32_t i = 1; i <= n; ++i) {
        pointers(i) = next;
        next += counts(i);
    }
    const std::string what = "The argument count total of header \"" + countHeader.trimmedStr() + "\"";
    return auxValueInRange(names, next - 1, listLength, listLength, what, "Table", trace, errmes);
}

// The counts of a list of runs (one run per object) add up to the list's length.
bool runLengthsFitList(const YqaxnmRecord& names, VecView<int32_t> counts, int32_t n, int32_t listLength,
                       TextView countHeader, TextView trace, Status& errmes)
{
    if (!auxEntriesInRange(names, counts, n, 0, listLength, countHeader, trace, errmes)) return false;
    int64_t total = 0;
    for (int32_t i = 1; i <= n; ++i) total += counts(i);
    const std::string what = "The total of header \"" + countHeader.trimmedStr() + "\"";
    return auxValueInRange(names, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)), listLength, listLength,
                           what, "Table", trace, errmes);
}

// A set mapping names its domain and codomain sets (of `numberOfSets`); a value below 1
// means none.
bool mappingSetsInRange(const YqaxnmRecord& names, VecView<int32_t> sets, int32_t n, int32_t numberOfSets,
                        TextView header, Status& errmes)
{
    return auxEntriesInRange(names, sets, n, INT32_MIN, numberOfSets, header, "YQRXT1", errmes);
}

// csow from the letters 'y'/'n' that were read into the cstp scratch; any other letter is
// damage to the Table file.
bool takeCoefficientOutputLetters(const YqaxnmRecord& names, Zvinc1Description& coefficients, Status& errmes)
{
    if (!auxLettersInList(names, coefficients.cstp, coefficients.NUMCS, {"y", "n"}, "CSOW", "YQRXT1", errmes))
        return false;
    for (int32_t i = 1; i <= coefficients.NUMCS; ++i) coefficients.csow(i) = coefficients.cstp(i)[0] == 'y' ? 1 : 0;
    return true;
}

bool readStatementGroups(TableReader& read, ModelDescription& model, Status& errmes)
{
    Zvinc5Description& groups = model.zvinc5;
    const YqaxnmRecord& names = model.yqaxnm;
    return read.texts("IGTP", groups.igtp, groups.NUMIG) &&
           auxLettersInList(names, groups.igtp, groups.NUMIG, {"rd", "fm", "wr", "ds", "zd", "st", "ss"}, "IGTP",
                            "YQRXT1", errmes) &&
           read.ints("NCSR", groups.ncsrig, groups.NUMIG) &&
           runLengthsFitList(names, groups.ncsrig, groups.NUMIG, groups.NCSRIG, "NCSR", "YQRXT1", errmes) &&
           read.ints("CSRI", groups.csrig, groups.NCSRIG) &&
           auxEntriesInRange(names, groups.csrig, groups.NCSRIG, INT32_MIN, model.zvinc1.NUMCS, "CSRI", "YQRXT1",
                             errmes) &&
           read.texts("IGPS", groups.igpostsim, groups.NUMIG);
}

bool readCoefficients(TableReader& read, ModelDescription& model, const ModelLayout& layout, int32_t& NUCS,
                      Status& errmes)
{
    Zvinc1Description& cs = model.zvinc1;
    const YqaxnmRecord& names = model.yqaxnm;
    const int32_t NUMST = layout.zvinc5.NUMST;
    if (cs.NUMCS <= 0) return true;
    const bool ok =
        read.texts("CSNM", cs.csnam, cs.NUMCS) && read.ints("CNIN", cs.csnind, cs.NUMCS) &&
        read.ints("CSTN", cs.csstn, cs.NCSSTN) &&
        buildArgumentPointers(names, cs.csnind, cs.csstnp, cs.NUMCS, cs.NCSSTN, "CNIN", "YQRXT1", errmes) &&
        auxEntriesInRange(names, cs.csstn, cs.NCSSTN, 1, NUMST, "CSTN", "YQRXT1", errmes) &&
        read.texts("CSOW", cs.cstp, cs.NUMCS) && takeCoefficientOutputLetters(names, cs, errmes) &&
        read.texts("CSSM", cs.cssmch, cs.NUMCS) && read.texts("CSTP", cs.cstp, cs.NUMCS) &&
        auxLettersInList(names, cs.cstp, cs.NUMCS, {"r", "i"}, "CSTP", "YQRXT1", errmes) &&
        read.texts("CSAS", cs.csas, cs.NUMCS) && read.texts("CSNU", cs.csnud, cs.NUMCS) &&
        read.ints("CSMD", cs.csmpdm, cs.NUMCS) &&
        mappingSetsInRange(names, cs.csmpdm, cs.NUMCS, NUMST, "CSMD", errmes) &&
        read.ints("CSMC", cs.csmpcd, cs.NUMCS) &&
        mappingSetsInRange(names, cs.csmpcd, cs.NUMCS, NUMST, "CSMC", errmes) &&
        read.texts("CSIU", cs.csiufm, cs.NUMCS) &&
        auxLettersInList(names, cs.csiufm, cs.NUMCS, {"y", "n"}, "CSIU", "YQRXT1", errmes) &&
        read.ints("CSDI", cs.csdif, cs.NUMCS) && read.texts("CSLB", cs.cslb, cs.NUMCS) &&
        read.ints("CSRP", cs.csvrp, cs.NUMCS) && read.integer("TPCR", cs.TPCR) &&
        auxValueInRange(names, cs.TPCR, 0, cs.MMCSVR, "The number of value-range letters (TPCR)", "Table", "YQRXT1",
                        errmes) &&
        auxEntriesInRange(names, cs.csvrp, cs.NUMCS, 0, cs.TPCR, "CSRP", "YQRXT1", errmes) &&
        read.texts("CSRT", cs.csvrst, cs.TPCR) && read.integer("NUCS", NUCS) &&
        auxValueInRange(names, NUCS, 0, cs.NUMCS, "The number of the model's own coefficients (NUCS)", "Table",
                        "YQRXT1", errmes) &&
        read.texts("CSPI", cs.cspostsim, cs.NUMCS);
    return ok;
}

bool readSets(TableReader& read, ModelDescription& model, ModelLayout& layout, Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    Zvinc5Description& described = model.zvinc5;
    const int32_t NUMST = sets.NUMST;
    if (NUMST <= 0) return true;
    return read.texts("STNM", sets.stnm, NUMST) && read.ints("SZUB", sets.szub, NUMST) &&
           auxEntriesInRange(model.yqaxnm, sets.szub, NUMST, 0, INT32_MAX, "SZUB", "YQRXT1", errmes) &&
           read.ints("ELAD", sets.elad, NUMST) && read.texts("STLB", described.stlb, NUMST) &&
           read.texts("STEH", described.stelhd, NUMST) && read.ints("STEF", described.stelfn, NUMST) &&
           read.texts("ELST", sets.stelst, NUMST) && read.texts("STTP", sets.sttp, NUMST) &&
           read.ints("STIS", described.stiscn, NUMST) && read.ints("STIE", described.stiecn, NUMST) &&
           read.ints("STSI", described.stisin, NUMST) && read.ints("STEI", described.stiein, NUMST) &&
           read.texts("STTM", described.stistm, NUMST) && read.texts("STPS", described.stpostsim, NUMST);
}

bool readSubsets(TableReader& read, ModelDescription& model, ModelLayout& layout, Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    Zvinc5Description& described = model.zvinc5;
    const YqaxnmRecord& names = model.yqaxnm;
    const int32_t NUMSS = sets.NUMSS;
    return read.ints("SSLS", sets.ssltsn, NUMSS) &&
           auxEntriesInRange(names, sets.ssltsn, NUMSS, 1, sets.NUMST, "SSLS", "YQRXT1", errmes) &&
           read.ints("SSBS", sets.ssbgsn, NUMSS) &&
           auxEntriesInRange(names, sets.ssbgsn, NUMSS, 1, sets.NUMST, "SSBS", "YQRXT1", errmes) &&
           read.ints("SSEF", described.ssenfn, NUMSS) && read.texts("SSEH", described.ssenhd, NUMSS) &&
           read.texts("SSPS", described.sspostsim, NUMSS);
}

// flsm from the letters read into the flstat scratch: true for 'y' only.
bool takeFileFlags(Zvinc5Description& files)
{
    for (int32_t i = 1; i <= files.NUMFL; ++i) files.flsm(i) = files.flstat(i)[0] == 'y' ? 1 : 0;
    return true;
}

bool readFiles(TableReader& read, Zvinc5Description& files)
{
    const int32_t NUMFL = files.NUMFL;
    const bool ok = NUMFL <= 0 ||
                    (read.texts("FLSM", files.flstat, NUMFL) && takeFileFlags(files) &&
                     read.texts("FLTP", files.fltyp, NUMFL) && read.texts("FLST", files.flstat, NUMFL) &&
                     read.texts("FLFM", files.flfm, NUMFL) && read.texts("FLLN", files.fllnam, NUMFL) &&
                     read.texts("FLAN", files.flanam, NUMFL) && read.texts("FLTO", files.fltoo, NUMFL) &&
                     read.texts("FLSP", files.flspsp, NUMFL));
    return ok && read.texts("FLUS", files.fludst, NUMFL + 1);
}

// The coefficient of each READ statement: the first entry of the j-th "rd" group; every
// READ statement has its group.
bool findReadCoefficients(ModelDescription& model, Status& errmes)
{
    const Zvinc5Description& groups = model.zvinc5;
    Zvinc1Description& readStatements = model.zvinc1;
    const YqaxnmRecord& names = model.yqaxnm;
    const int32_t NUMRD = readStatements.NUMRD;
    int32_t position = 1;
    int32_t reads = 0;
    for (int32_t g = 1; g <= groups.NUMIG; ++g) {
        if (sameText(groups.igtp(g), "rd")) {
            ++reads;
            if (!auxValueInRange(names, reads, 1, NUMRD, "The number of READ groups", "Table", "YQRXT1", errmes) ||
                !auxValueInRange(names, groups.ncsrig(g), 1, groups.NCSRIG, "The list length of a READ group", "Table",
                                 "YQRXT1", errmes))
                return false;
            readStatements.rdcsn(reads) = groups.csrig(position);
        }
        position += groups.ncsrig(g);
    }
    return auxValueInRange(names, reads, NUMRD, NUMRD, "The number of READ groups", "Table", "YQRXT1", errmes);
}

bool readReads(TableReader& read, ModelDescription& model, Status& errmes)
{
    Zvinc1Description& readStatements = model.zvinc1;
    const int32_t NUMRD = readStatements.NUMRD;
    if (NUMRD <= 0) return true;
    return read.ints("RDFN", readStatements.rdfln, NUMRD) &&
           auxEntriesInRange(model.yqaxnm, readStatements.rdfln, NUMRD, 1, model.zvinc5.NUMFL, "RDFN", "YQRXT1",
                             errmes) &&
           read.ints("RDAG", readStatements.rdarg, NUMRD, kMostArguments) &&
           read.texts("RDIN", readStatements.rdinit, NUMRD) && read.texts("RDHD", readStatements.rdhd, NUMRD) &&
           findReadCoefficients(model, errmes);
}

// Each "wr" group is one WRITE statement, found by its ordinal among the "wr" groups.
bool writeGroupsFitWrites(const ModelDescription& model, Status& errmes)
{
    const Zvinc5Description& statements = model.zvinc5;
    int32_t writes = 0;
    for (int32_t g = 1; g <= statements.NUMIG; ++g) writes += sameText(statements.igtp(g), "wr") ? 1 : 0;
    return auxValueInRange(model.yqaxnm, writes, 0, statements.NUMWR, "The number of WRITE groups", "Table", "YQRXT1",
                           errmes);
}

// A WRITE goes to a logical file of the model or, as file -1, to the terminal.
bool writeFilesInRange(const ModelDescription& model, Status& errmes)
{
    const Zvinc5Description& statements = model.zvinc5;
    for (int32_t w = 1; w <= statements.NUMWR; ++w) {
        if (statements.wrfln(w) == -1) continue;
        const std::string what = "Entry " + std::to_string(w) + " of header \"WRFN\"";
        if (!auxValueInRange(model.yqaxnm, statements.wrfln(w), 1, statements.NUMFL, what, "Table", "YQRXT1", errmes))
            return false;
    }
    return true;
}

bool readTransfersAndWrites(TableReader& read, ModelDescription& model, Status& errmes)
{
    Zvinc5Description& statements = model.zvinc5;
    const bool ok = read.ints("TRF1", statements.trfln1, statements.NUMTR) &&
                    read.ints("TRF2", statements.trfln2, statements.NUMTR) &&
                    read.texts("TRHD", statements.trhd, statements.NUMTR);
    const int32_t NUMWR = statements.NUMWR;
    return ok && writeGroupsFitWrites(model, errmes) &&
           (NUMWR <= 0 ||
            (read.ints("WRFN", statements.wrfln, NUMWR) && writeFilesInRange(model, errmes) &&
             read.texts("WRHD", statements.wrhd, NUMWR) && read.texts("WRVL", statements.wrvltp, NUMWR) &&
             auxLettersInList(model.yqaxnm, statements.wrvltp, NUMWR, {"c", "v", "s", "S"}, "WRVL", "YQRXT1",
                              errmes)));
}

// The Statement file's counts and list lengths of the condensed ('c') and of the listed
// ('c' or 'b') variables agree with the variables' status letters and argument counts.
bool condensedCountsAgree(const ModelDescription& model, const ModelLayout& layout, Status& errmes)
{
    const Zvinc1Description& variables = model.zvinc1;
    int32_t condensed = 0, condensedArguments = 0, listed = 0, listedArguments = 0;
    for (int32_t i = 1; i <= variables.NUMVC; ++i) {
        const char status = variables.vcstat(i)[0];
        if (status == 'c') {
            ++condensed;
            condensedArguments += variables.vcnind(i);
        }
        if (status == 'c' || status == 'b') {
            ++listed;
            listedArguments += variables.vcnind(i);
        }
    }
    const auto agrees = [&](int32_t count, int32_t fromTable, std::string_view what) {
        return auxValueInRange(model.yqaxnm, count, fromTable, fromTable, TextView(what), "Statement", "YQRXT2",
                               errmes);
    };
    return agrees(variables.NUMCVC, condensed, "The number of condensed variables (NUMCVC)") &&
           agrees(variables.NCVSTN, condensedArguments, "The length of their argument-set list (NCVSTN)") &&
           agrees(variables.NUMBVC, listed, "The number of backsolved variables (NUMBVC)") &&
           agrees(layout.zvinc1.NBVSTN, listedArguments, "The length of their argument-set list (NBVSTN)");
}

bool readVariables(TableReader& read, ModelDescription& model, const ModelLayout& layout, int32_t EQSOLV,
                   Status& errmes)
{
    Zvinc1Description& vc = model.zvinc1;
    const YqaxnmRecord& names = model.yqaxnm;
    const int32_t NUMVC = vc.NUMVC;
    if (NUMVC <= 0) return true;
    const bool ok =
        read.texts("VCNM", vc.vcnam, NUMVC) && read.texts("VCST", vc.vcstat, NUMVC) &&
        read.ints("VNIN", vc.vcnind, NUMVC) &&
        buildArgumentPointers(names, vc.vcnind, vc.vcstnp, NUMVC, vc.NVCSTN, "VNIN", "YQRXT2", errmes) &&
        read.ints("VSTN", vc.vcstn, vc.NVCSTN) &&
        auxEntriesInRange(names, vc.vcstn, vc.NVCSTN, 1, layout.zvinc5.NUMST, "VSTN", "YQRXT2", errmes) &&
        read.texts("VCPG", vc.vcpgch, NUMVC) && read.texts("VCLB", vc.vclb, NUMVC) &&
        read.ints("NCSV", vc.ncsmvc, NUMVC) &&
        runLengthsFitList(names, vc.ncsmvc, NUMVC, vc.NCSMVC, "NCSV", "YQRXT2", errmes) &&
        read.ints("CSMV", vc.csmvc, vc.NCSMVC) &&
        auxEntriesInRange(names, vc.csmvc, vc.NCSMVC, 1, vc.NUMCS, "CSMV", "YQRXT2", errmes) &&
        read.ints("VCLV", vc.vclev, NUMVC) &&
        auxEntriesInRange(names, vc.vclev, NUMVC, 0, vc.NUMCS, "VCLV", "YQRXT2", errmes) &&
        read.texts("VCLC", vc.vclevc, NUMVC) && read.texts("VCTP", vc.vctp, NUMVC);
    return ok && (EQSOLV == 0 || (condensedCountsAgree(model, layout, errmes) &&
                                  read.texts("CVTP", vc.cvctp, vc.NUMCVC) && read.texts("BVTP", vc.bvctp, vc.NUMBVC)));
}

bool readEquations(TableReader& read, ModelDescription& model, const ModelLayout& layout, Status& errmes)
{
    Zvinc1Description& eq = model.zvinc1;
    const YqaxnmRecord& names = model.yqaxnm;
    const int32_t NUMEQ = eq.NUMEQ;
    if (NUMEQ <= 0) return true;
    return read.texts("EQNM", eq.eqnam, NUMEQ) && read.texts("EQLB", eq.eqlb, NUMEQ) &&
           read.texts("EQST", eq.eqstat, NUMEQ) && read.ints("ENIN", eq.eqnind, NUMEQ) &&
           buildArgumentPointers(names, eq.eqnind, eq.eqstnp, NUMEQ, eq.NEQSTN, "ENIN", "YQRXT2", errmes) &&
           read.ints("ESTN", eq.eqstn, eq.NEQSTN) &&
           auxEntriesInRange(names, eq.eqstn, eq.NEQSTN, 1, layout.zvinc5.NUMST, "ESTN", "YQRXT2", errmes) &&
           read.texts("EQPG", eq.eqpgch, NUMEQ);
}

// One letter of every complementarity's CPCH text (position `at`); `absent` stands for a
// complementarity to which the letter does not apply.
TextArray lettersAt(const ZvcompDescription& cp, int at, const std::function<bool(int32_t)>& applies,
                    TextView absent)
{
    TextArray letters(1, std::max(cp.NUMCP, 1));
    for (int32_t i = 1; i <= cp.NUMCP; ++i) letters(i) = applies(i) ? cp.cpchar(i).sub(at, at) : absent;
    return letters;
}

// The bound kinds and bound letters of CPCH, and the coefficient and variable numbers of
// CPIN that the complementarity processing uses, each within its table.
bool complementaritiesFit(const ModelDescription& model, Status& errmes)
{
    const ZvcompDescription& cp = model.zvcomp;
    const YqaxnmRecord& names = model.yqaxnm;
    const int32_t NUMCP = cp.NUMCP;
    const int32_t NUMCS = model.zvinc1.NUMCS;
    const int32_t NUMVC = model.zvinc1.NUMVC;
    const auto kindIs = [&cp](int32_t i, char a, char b) { return cp.cpchar(i)[0] == a || cp.cpchar(i)[0] == b; };
    const auto lower = [&](int32_t i) { return kindIs(i, 'L', 'B'); };
    const auto upper = [&](int32_t i) { return kindIs(i, 'U', 'B'); };
    if (!auxLettersInList(names, lettersAt(cp, 1, [](int32_t) { return true; }, "L"), NUMCP, {"L", "U", "B"},
                          "CPCH (kind)", "YQRXT2", errmes) ||
        !auxLettersInList(names, lettersAt(cp, 2, lower, "s"), NUMCP, {"s", "a"}, "CPCH (lower bound)", "YQRXT2",
                          errmes) ||
        !auxLettersInList(names, lettersAt(cp, 3, upper, "s"), NUMCP, {"s", "a"}, "CPCH (upper bound)", "YQRXT2",
                          errmes)) {
        return false;
    }
    for (int32_t i = 1; i <= NUMCP; ++i) {
        const auto field = [&](int32_t f, int32_t low, int32_t high) {
            const std::string what = "Field " + std::to_string(f) + " of complementarity " + std::to_string(i) +
                                     " (header \"CPIN\")";
            return auxValueInRange(names, cp.cpint(f, i), low, high, TextView(what), "Table", "YQRXT2", errmes);
        };
        const bool lowerArray = lower(i) && cp.cpchar(i)[1] == 'a';
        const bool upperArray = upper(i) && cp.cpchar(i)[2] == 'a';
        if (!(field(1, 1, NUMCS) && field(2, 1, NUMCS) && field(3, 1, NUMVC) && field(4, 1, NUMVC) &&
              field(7, 1, NUMVC) && field(9, 0, NUMVC) && field(11, 0, NUMVC) &&
              (!lowerArray || field(5, 1, NUMCS)) && (!upperArray || field(6, 1, NUMCS)))) {
            return false;
        }
    }
    return true;
}

bool readComplementarities(TableReader& read, ModelDescription& model, Status& errmes)
{
    ZvcompDescription& cp = model.zvcomp;
    return read.ints("CPIN", cp.cpint, 11, cp.NUMCP) && read.texts("CPCH", cp.cpchar, cp.NUMCP) &&
           complementaritiesFit(model, errmes);
}

}  // namespace

void yqrxt1(int32_t tableUnit, TextRef creationText, int32_t& NUCS, ModelDescription& model, ModelLayout& layout,
            Status& errmes)
{
    FText<5> echo;
    silenceHeaderEcho(echo, errmes);
    if (failed("YQRXT1", errmes)) return;
    TableReader read(tableUnit, "YQRXT1", errmes);
    TextArray creation(40, 1);
    const bool ok = read.texts("DTXT", creation, 1) && readStatementGroups(read, model, errmes) &&
                    readCoefficients(read, model, layout, NUCS, errmes) && readSets(read, model, layout, errmes) &&
                    readSubsets(read, model, layout, errmes) && readFiles(read, model.zvinc5) &&
                    readReads(read, model, errmes) && readTransfersAndWrites(read, model, errmes);
    if (!ok) return;
    creationText = creation(1);
    restoreHeaderEcho(echo, errmes);
    if (errmes.failed()) peret("YQRXT1");
}

void yqrxt2(int32_t tableUnit, int32_t MODSIM, int32_t EQSOLV, ModelDescription& model, const ModelLayout& layout,
            Status& errmes)
{
    FText<5> echo;
    silenceHeaderEcho(echo, errmes);
    if (failed("YQRXT2", errmes)) return;
    TableReader read(tableUnit, "YQRXT2", errmes);
    const bool ok = MODSIM == 0 ||
                    (readVariables(read, model, layout, EQSOLV, errmes) && readEquations(read, model, layout, errmes));
    if (!ok || !readComplementarities(read, model, errmes)) return;
    restoreHeaderEcho(echo, errmes);
    if (errmes.failed()) peret("YQRXT2");
}
