// Fuzz target of the statement executors: any bytes as the statement records of SET,
// SUBSET and TRANSFER statements (the Auxiliary Statement file) or as the actions of the
// EXS file must end in a clear refusal or a carried-out statement, never a crash, a hang,
// a write outside the element store or the subset-map pool, or a huge allocation. The
// first byte chooses the reader; the tables are made afresh for every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "phases/foundationslots.h"
#include "phases/runstate.h"
#include "model/executors/executors.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

#include "scratch_file.h"

namespace {

// The statement file stays open on its own unit while a statement may read a data file on kRead
// and write one on kWrite, so the three numbers must differ.
constexpr int kStatementsUnit = 51;
constexpr int kRead = 52;
constexpr int kWrite = 53;

const std::string& statementFile()
{
    static const std::string name = scratchFile("statements_fuzz");
    return name;
}

// A data file with names under NAMS and integers under NUMS.
const std::string& dataFile()
{
    // The lambda runs once, on the first call, so the first input builds the file and later inputs
    // reuse it. It borrows kRead and closes it before returning, because the same unit is handed
    // to the executors as files.RDUN.
    static const std::string name = [] {
        std::string path = scratchFile("statements_fuzz_data");
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        options.disposition = unitio::Disposition::New;
        unitio::open(kRead, path, options);
        Status s;
        zkseha("off", s);
        TextArray names(12, 3);
        names(1) = "a1";
        names(2) = "b2";
        names(3) = "c3";
        putcv(kRead, "NAMS", names, 3, 1, 3, 12, "names", s);
        std::vector<int32_t> numbers{2, 1};
        putiv(kRead, "NUMS", vecView(numbers.data(), 2), 2, 1, 2, 1, "numbers", s);
        unitio::close(kRead, true);
        return path;
    }();
    return name;
}

// The file transfers write to, emptied for every input.
const std::string& outputFile()
{
    static const std::string name = scratchFile("statements_fuzz_out");
    return name;
}

// Six sets (three with names), two subsets with runs in a pool of 16 words, two files, and
// the run records of a preliminary pass.
void makeTables(ModelTables& tables, RunRecords& runRecords)
{
    Status s;
    zvinc5::allst(tables, "p", 6, s);
    zvinc3::allel(tables.pass.layout.zvinc3, "p", 8, s);
    zvinc5::allss(tables, "p", 2, s);
    zvinc6::allssm(tables.pass.coefficients.zvinc6, "p", 16, s);
    zvinc5::allfl(tables, 3, s);
    Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    Zvinc5Description& files = tables.description.zvinc5;
    sets.NUMST = 6;
    sets.NUMSS = 2;
    files.NUMFL = 2;
    const std::string names[] = {"food", "manuf", "serv", "north", "south", "x1", "x2", "x3"};
    // Sizes and start addresses go together: set 1 takes names 1 to 3, set 2 names 4 and 5, set 3
    // names 6 to 8, which uses up the eight places allocated above. The last three sets have size
    // -1 and address 0, and get 6 as szub instead of their size.
    for (int32_t k = 1; k <= 8; ++k) tables.pass.layout.zvinc3.stel(k) = TextView(names[k - 1]);
    const int32_t sizes[] = {3, 2, 3, -1, -1, -1};
    const int32_t addresses[] = {1, 4, 6, 0, 0, 0};
    for (int32_t k = 1; k <= 6; ++k) {
        sets.stnm(k) = "S";
        sets.ssz(k) = sizes[k - 1];
        sets.szub(k) = sizes[k - 1] < 0 ? 6 : sizes[k - 1];
        sets.elad(k) = addresses[k - 1];
        sets.stelst(k) = "k";
        sets.sttp(k) = k == 3 ? TextView("i") : TextView("n");
        files.stelhd(k) = " ";
    }
    sets.ssltsn(1) = 2;
    sets.ssbgsn(1) = 1;
    // The subsets start at words 1 and 9, which splits the 16 words into two stretches of eight.
    // The fill below repeats 1, 2, 0, so the pool holds zeros too; word 9 is one of them.
    sets.ssmpst(1) = 1;
    sets.ssmpst(2) = 9;
    for (int32_t k = 1; k <= 16; ++k) tables.pass.coefficients.zvinc6.ssmp(k) = k % 3;
    // All three allocated slots are filled although NUMFL counts two. File 1 has the prepared data
    // file as its first name and the output file as its second; the other slots have the output
    // file under both.
    for (int32_t i = 1; i <= 3; ++i) {
        for (int32_t v = 1; v <= zvinc5::kFileVersions; ++v) tables.pass.files.afsAt(i, v) = "n";
        files.flfm(i) = "h";
        files.fltyp(i) = i == 1 ? TextView("old") : TextView("new");
        files.fllnam(i) = "F";
        files.afnAt(i, 1) = TextView(i == 1 ? dataFile() : outputFile());
        files.afnAt(i, 2) = TextView(outputFile());
    }
    // Must agree with the names stored above: set 3 starts at 6 and has 3 elements, so the last
    // place used is 8.
    tables.pass.yqtpei.TPSTEL = 8;
    runRecords.yqprei.doPreliminary = runRecords.yqprei.PRELIM = 1;
    tables.pass.yqtpei.preliminary = runRecords.yqtpsi.preliminary = 1;
    tables.pass.yqtpei.allPreliminary = 1;
}

bool openStatements(const uint8_t* data, size_t size)
{
    // Mode "wb" empties the file first, so a short input is not followed by the tail of a longer
    // earlier one. Closing it before the unit opens it flushes the buffered bytes.
    std::FILE* f = std::fopen(statementFile().c_str(), "wb");
    if (!f) return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    unitio::OpenOptions options;
    options.form = unitio::Form::Unformatted;
    options.readOnly = true;
    return unitio::open(kStatementsUnit, statementFile(), options) == unitio::kOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    unitio::setTerminalOutput(quiet);
    if (size == 0) return 0;
    // No path below closes the units, so those of the previous input can still be open here. They
    // are closed before the output file is emptied and the statement file rewritten.
    unitio::closeAll();
    if (std::FILE* out = std::fopen(outputFile().c_str(), "wb")) std::fclose(out);
    zkrun.reset();
    zkruni.reset();
    RunRecords runRecords;
    ModelTables modelTables;
    makeTables(modelTables, runRecords);
    if (!openStatements(data + 1, size - 1)) return 0;
    DataFileState files;
    files.RDUN = kRead;
    files.WRUN = kWrite;
    ExtraActionPass pass{.records = runRecords};
    pass.FSTPAS = true;
    // The same byte also feeds single arguments below, so some values share a reader but differ in
    // a flag. Bytes 1 and 11 both give choice 1, but only 11 has bit 3 set; bytes 2 and 132 both
    // give choice 2, passing 1 and 2 to yqniss.
    const int choice = data[0] % 5;
    Status s;
    // Tables and file state live outside the loop, so a later statement meets what the earlier
    // ones left. Sixteen calls bound the work for one input.
    for (int call = 0; call < 16 && !s.failed(); ++call) {
        if (choice == 0) {
            std::vector<unsigned char> action;
            // The code is taken from bytes 4 and 5, counted from 0, so a record needs at least 6
            // bytes. A shorter one, or a failed read, ends the loop without an error.
            if (unitio::readRecord(kStatementsUnit, action) != unitio::kOk || action.size() < 6) break;
            const std::string code(action.begin() + 4, action.begin() + 6);
            if (code == "dn") break;
            YqscrsArguments io;
            FText<2> last;
            int32_t number = 0;
            yqdeac(modelTables.description, modelTables.pass, kStatementsUnit, TextView(code), false, files, pass, io,
                   last, number, s);
        } else if (choice == 1) {
            int32_t setNo = 0;
            yqst(modelTables.description, modelTables.pass, "yq", kStatementsUnit, setNo, files, true,
                 (data[0] & 8) != 0, runRecords, YqincfRecord(), s);
        } else if (choice == 2) {
            yqniss(modelTables.description, modelTables.pass, "yq", kStatementsUnit, 1 + (data[0] >> 7), files, true,
                   runRecords, s);
        } else if (choice == 3) {
            yqssc(modelTables.pass.layout, modelTables.pass.coefficients.zvinc6, "yq", kStatementsUnit, true, 2, 5,
                  runRecords, s);
        } else {
            const ExtraActionPass everyTransfer{.records = runRecords, .FSTPAS = true, .DOWR = true, .DOUD = true,
                                                .ECHO1 = true};
            yqtrhd("yq", kStatementsUnit, modelTables.description, modelTables.pass.layout.zvinc5, modelTables.pass.files, everyTransfer, files, s);
        }
    }
    return 0;
}
