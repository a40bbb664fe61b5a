// Set tables from an existing BCV file: when a run reuses the Equations and BCV files of an
// earlier run, the sets, subsets and set elements that run formed are read from the BCV
// file in place of being formed again. `yqntb1` measures the file's tables, `yqrtb1` reads
// the set and subset tables, `yqszub` takes the file's set sizes as the upper bounds and
// `yqrtb2` reads the element names. Writes the set and subset tables and the element
// names `stel` of the layout (ModelLayout) and the subset-map pool `ssmp` of coefficient
// memory; `elad` holds the file's upper bounds between `yqrtb1` and `yqszub`. The tables
// stand on the file as "ha" arrays, the set elements (ELST and the element records) in the
// form the file's XXWT states, "4b" when it has none, as the BCV writer leaves them.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/unitfile.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr TextView kName = "YQRTB1";

constexpr std::string_view kCountProblem = "E-NMSTF/NUMSSF problem";

// The integer array under `header` into values(1..), which must hold exactly `expected`.
bool readInts(int32_t unit, TextView header, VecView<int32_t> values, int64_t capacity, int32_t expected,
              Status& errmes)
{
    if (expected > capacity || expected > values.size()) return fault::refused(kName, kCountProblem, errmes, fault::internal);
    int32_t rows = 0, columns = 0;
    FText<70> longName;
    getivn(unit, header, values, static_cast<int32_t>(capacity), 1, rows, columns, longName, errmes);
    if (failed(kName, errmes)) return false;
    if (static_cast<int64_t>(rows) * columns != expected) return fault::refused(kName, kCountProblem, errmes, fault::internal);
    return true;
}

// The `n` strings of `length` characters under `header` into texts(1..n).
bool readTexts(int32_t unit, TextView header, TextArray& texts, int32_t n, int32_t length, Status& errmes)
{
    if (n > texts.count()) return fault::refused(kName, kCountProblem, errmes, fault::internal);
    FText<70> longName;
    getcvc(unit, header, texts, texts.count(), 1, n, length, longName, errmes);
    return !failed(kName, errmes);
}

// After the lines that explain why the file is refused: `status` and the first trace line,
// unless writing the lines failed. Returns false.
bool refused(std::string_view status, Status& errmes, TextView routine = kName)
{
    if (failed(kName, errmes)) return false;
    return fault::refused(routine, status, errmes, fault::plain);
}

// The BCV file's version: 2 is the only one this program reads.
bool currentVersion(int32_t unit, Status& errmes)
{
    int32_t found = 0;
    int32_t version = 0;
    ps4bfs(unit, "VRNO", found, errmes);
    if (!errmes.failed() && found) {
        int32_t rows = 0, columns = 0;
        FText<70> longName;
        getivn(unit, "VRNO", vecView(&version, 1), 1, 1, rows, columns, longName, errmes);
    }
    if (!errmes.failed() && found && version == 2) return true;
    if (!errmes.failed()) {
        zktog("t", 0, "\\n \\%\\% This BCV file cannot be used. It must have been\\n%s", "\\x", "\\x",
              "  written by a different release of VORTANE.", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    }
    if (!errmes.failed()) zkto(" Rerun this program and create new Equations/BCV files.\\n", errmes);
    if (!errmes.failed()) nameUnitFile(unit);
    return refused("E-Not current BCV file", errmes);
}

// The element-status letters "ELST", one per set of the file, as a blocked text vector.
bool readElementStatus(TextArray& stelst, int32_t unit, int32_t NUMSTF, Status& errmes)
{
    constexpr std::string_view kCountDiffers = "E-N1/NUMSTF problem";
    int32_t count = 0;
    rhmd1h(unit, "ELST", count, errmes);
    if (failed(kName, errmes)) return false;
    if (count != NUMSTF) return fault::refused(kName, kCountDiffers, errmes, fault::internal);
    int32_t found = 0;
    ps4bfs(unit, "ELST", found, errmes);
    if (failed(kName, errmes)) return false;
    if (!found) return fault::refused(kName, "E-STELST info not available", errmes, fault::internal);
    FText<4> tag;
    r1c1bd(unit, stelst.count(), "MMNST", stelst, 1, count, "    ", tag, errmes);
    if (failed(kName, errmes)) return false;
    if (count != NUMSTF) return fault::refused(kName, kCountDiffers, errmes, fault::internal);
    return true;
}

// Entries 1..n of the table read from `header` lie in low..high (or are the mark of an
// unset subset start, when allowed); a value outside names the header and entry and gives
// "E-Damaged BCV file".
bool entriesInRange(VecView<int32_t> values, int32_t n, int32_t low, int32_t high, TextView header,
                    Status& errmes, bool unsetAllowed = false)
{
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t v = values(k);
        if ((v >= low && v <= high) || (unsetAllowed && v == kUnsetSubsetMark)) continue;
        const std::string range = std::to_string(low) + " to " + std::to_string(high);
        zktog("t", 0, "\\n \\%\\% Entry %i of header \"%t\" on the BCV file is %i,", "\\n   outside the range %t.", "\\x",
              header, range, " ", k, v, 0.0f, 0.0f, errmes);
        return refused("E-Damaged BCV file", errmes);
    }
    return true;
}

// The values that size or index other tables: set sizes, the sets of each subset and the
// start of each subset's map in the pool (0 or unset for a subset whose map is not formed).
bool tablesInRange(const Zvinc5Layout& sets, int32_t NUMSTF, int32_t NSSMP, Status& errmes)
{
    return entriesInRange(sets.elad, NUMSTF, 0, INT32_MAX, "SZUB", errmes) &&
           entriesInRange(sets.ssz, NUMSTF, 0, INT32_MAX, "SSZ", errmes) &&
           entriesInRange(sets.ssltsn, sets.NUMSS, 1, NUMSTF, "SSLS", errmes) &&
           entriesInRange(sets.ssbgsn, sets.NUMSS, 1, NUMSTF, "SSBS", errmes) &&
           entriesInRange(sets.ssmpst, sets.NUMSS + 1, 0, NSSMP + 1, "SSMS", errmes, true);
}

// A header holding `count` integers needs 4 bytes for each on the file: a count beyond what
// the file can hold is damage, refused before it sizes any table.
bool countFitsFile(int32_t unit, int32_t count, TextView header, Status& errmes)
{
    const int64_t bytes = unitio::fileState(unit).size;
    if (count >= 0 && (bytes < 0 || static_cast<int64_t>(count) * 4 <= bytes)) return true;
    zktog("t", 0, "\\n \\%\\% Header \"%t\" on the BCV file claims %i entries,", "\\n   more than the file holds.",
          "\\x", header, " ", " ", count, 0, 0.0f, 0.0f, errmes);
    return refused("E-Damaged BCV file", errmes, "YQNTB1");
}

void echoAfter(bool ECHO1, Status& errmes) { zkseha(ECHO1 ? TextView("on") : TextView("off"), errmes); }

}  // namespace

void yqntb1(int32_t unit, int32_t NUMST, int32_t NUMSS, int32_t& NUMSTF, int32_t& NUMSSF, int32_t& mapWords,
            Status& errmes)
{
    hahmd1(unit, "SSZ ", NUMSTF, errmes);
    if (!errmes.failed()) hahmd1(unit, "SSMP", mapWords, errmes);
    if (!errmes.failed()) hahmd1(unit, "SSIO", NUMSSF, errmes);
    if (failed("YQNTB1", errmes)) return;
    if (!countFitsFile(unit, NUMSTF, "SSZ ", errmes) || !countFitsFile(unit, mapWords, "SSMP", errmes) ||
        !countFitsFile(unit, NUMSSF, "SSIO", errmes))
        return;
    if (NUMSTF >= NUMST && NUMSSF >= NUMSS) return;
    zkto1("\\n The BCV file you are reading is not compatible %s.", "the model Auxiliary files", 0, errmes);
    if (!errmes.failed() && NUMSTF < NUMST)
        zkto2(" The BCV file has %i sets but the model has %i.", "\\x", " ", " ", NUMSTF, NUMST, errmes);
    if (!errmes.failed() && NUMSSF < NUMSS)
        zkto2(" The BCV file has %i subsets but the model has %i.", "\\x", " ", " ", NUMSSF, NUMSS, errmes);
    if (!errmes.failed()) zkto1("\\n Rerun this, creating the Equations and BCV %s.\\n", "files from scratch", 0, errmes);
    if (failed("YQNTB1", errmes)) return;
    fault::fail("YQNTB1", "E-Incompatible BCV file", errmes, fault::plain);
}

void yqrtb1(ModelLayout& layout, Zvinc6Record& subsetMaps, int32_t unit, int32_t NUMSTF, int32_t NSSMP, bool ECHO1,
            int32_t& knownElements, Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    zkseha("off", errmes);
    if (failed(kName, errmes)) return;
    if (!currentVersion(unit, errmes)) return;
    int32_t fileSets = 0, fileSubsets = 0;
    hahmd1(unit, "SSZ ", fileSets, errmes);
    if (!errmes.failed()) hahmd1(unit, "SSIO", fileSubsets, errmes);
    if (failed(kName, errmes)) return;
    if (fileSets != NUMSTF || fileSubsets != sets.NUMSS || NUMSTF > sets.MMNST || sets.NUMSS + 1 > sets.ssmpst.size())
        return fault::fail(kName, kCountProblem, errmes, fault::internal);

    if (NUMSTF > 0) {
        if (!readInts(unit, "SZUB", sets.elad, sets.MMNST, NUMSTF, errmes) ||
            !readInts(unit, "SSZ ", sets.ssz, sets.MMNST, NUMSTF, errmes) ||
            !readInts(unit, "SIST", sets.stist, sets.MMNST, NUMSTF, errmes) ||
            !readTexts(unit, "STNM", sets.stnm, NUMSTF, 12, errmes) ||
            !readTexts(unit, "STTP", sets.sttp, NUMSTF, 1, errmes))
            return;
    }
    if (!readInts(unit, "SSMP", subsetMaps.ssmp, subsetMaps.DSSMP, NSSMP, errmes) ||
        !readInts(unit, "SSIO", sets.ssios, sets.MMNSS, sets.NUMSS, errmes) ||
        !readInts(unit, "SSMS", sets.ssmpst, static_cast<int64_t>(sets.MMNSS) + 1, sets.NUMSS + 1, errmes) ||
        !readInts(unit, "SSLS", sets.ssltsn, sets.MMNSS, sets.NUMSS, errmes) ||
        !readInts(unit, "SSBS", sets.ssbgsn, sets.MMNSS, sets.NUMSS, errmes) ||
        !tablesInRange(sets, NUMSTF, NSSMP, errmes) || !readElementStatus(sets.stelst, unit, NUMSTF, errmes))
        return;

    int64_t known = 0;
    for (int32_t i = 1; i <= NUMSTF; ++i) {
        if (sets.stelst(i)[0] == 'k') known += sets.ssz(i);
    }
    if (known > INT32_MAX || known < 0) return fault::fail(kName, kCountProblem, errmes, fault::internal);
    knownElements = static_cast<int32_t>(known);
    echoAfter(ECHO1, errmes);
    if (errmes.failed()) peret(kName);
}

void yqszub(ModelLayout& layout, TextView action, int32_t& NUMST, int32_t NUMSTF, Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    if (NUMSTF < NUMST || NUMSTF > sets.MMNST) return fault::fail("YQSZUB", "E-NUMST,NUMSTF problem", errmes, fault::internal);
    for (int32_t i = 1; i <= NUMSTF; ++i) {
        if (sets.elad(i) < sets.ssz(i)) return fault::fail("YQSZUB", "E-SZUBF/SSZ problem", errmes, fault::internal);
    }
    const char letter = action.len() > 0 ? action[0] : ' ';
    if (letter != 'e' && letter != 'o')
        return fault::fail("YQSZUB", "E-Unexpected ACTION " + std::string(1, letter), errmes, fault::internal);
    for (int32_t i = letter == 'e' ? 1 : NUMST + 1; i <= NUMSTF; ++i) sets.szub(i) = sets.ssz(i);
    NUMST = NUMSTF;
}

void yqrtb2(ModelLayout& layout, int32_t unit, bool ECHO1, Status& errmes)
{
    Zvinc5Layout& sets = layout.zvinc5;
    if (sets.NUMST > sets.MMNST) return fault::fail("YQRTB2", "E-NUMST,NUMSTF problem", errmes, fault::internal);
    zkseha("off", errmes);
    if (failed("YQRTB2", errmes)) return;
    FText<2> writeType;  // the form of the element records, from the file
    int32_t found = 0, eladOnFile = 0, nread = 0;
    rdste2(unit, false, writeType, sets.MMNST, sets.NUMST, sets.ssz, TextRef(sets.stelst.data(), sets.NUMST),
           sets.elad, layout.zvinc3.MMEL, layout.zvinc3.stel, found, eladOnFile, nread, errmes);
    if (failed("YQRTB2", errmes)) return;
    if (!found) {
        return fault::fail("YQRTB2", "E-RDSTE2:Elements not on BCV file", errmes, fault::plain);
    }
    echoAfter(ECHO1, errmes);
    if (errmes.failed()) peret("YQRTB2");
}
