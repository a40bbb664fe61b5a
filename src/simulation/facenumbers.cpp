// The run's verdict on accuracy: yqface condenses a table of components by figures of
// accuracy into a "face" number out of 10 and judges whether accuracy is too low (`yqlowacc`
// marks a run that completes its files and then fails), yqwoas writes the accuracy summary
// of the overall results from the accuracy records, and zkwiacs keeps the summary lines
// (`zkaccsum`) for the Solution file.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "foundation/scratch.h"
#include "foundation/textlen.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "simulation/accuracy.h"
#include "simulation/simulationinternal.h"

namespace {

// Turns counts of components by figures of agreement into a face, and decides from it whether a
// run goes on, stops or is marked to fail later. yqwoas decodes one record per selected component
// into a tally, prints the summary and hands the level counts to yqface, which gets the face from
// faceNumber and acts on 3 or less. On the last subinterval a low face only sets yqlowacc.low; the
// fatal error comes from a separate "veryend" call, which does not read that flag. zkwiacs resets,
// writes or copies the summary lines held in the shared ZkaccsumRecord.
constexpr int32_t kFaceFigures = 6;

// The face of a score t = 10 x the average figures, rounded.
int32_t faceOfScore(int32_t t)
{
    // Each entry is the highest score that still earns its index as face, so the bounds are
    // inclusive and must stay ascending. A score of 33 passes 32 at index 3 and stops at 39,
    // giving face 4.
    constexpr int32_t upper[] = {8, 16, 24, 32, 39, 45, 50, 54, 57, 59, 60};
    for (int32_t face = 0; face <= 10; ++face) {
        if (t <= upper[face]) return face;
    }
    // Reached only above 60. With counts that are not negative the average cannot exceed 6
    // figures, so faceNumber treats 11 as an internal fault.
    return 11;
}

bool sayFaces(int32_t variableFace, int32_t dataFace, Status& errmes)
{
    // A negative face means there is none to report, and its line is left out; with both negative
    // nothing is printed.
    if (variableFace >= 0 && dataFace >= 0) {
        zkto2("\\n Variable accuracy \"face\" number is %i (out of 10).",
              "\\n Data accuracy \"face\" number is %i (out of 10).\\n", " ", " ", variableFace, dataFace, errmes);
    } else if (variableFace >= 0) {
        zkto1("\\n Variable accuracy \"face\" number is %i (out of 10).\\n", " ", variableFace, errmes);
    } else if (dataFace >= 0) {
        zkto1("\\n Data accuracy \"face\" number is %i (out of 10).\\n", " ", dataFace, errmes);
    }
    return !passedOn("YQFACE", errmes);
}

// One line of a summary through the message engine to dest ('t' or 'b' with the unit).
bool overallLine(TextView dest, int32_t unit, TextView t1, TextView t2, TextView s1, Status& errmes)
{
    zktog(dest, unit, t1, t2, "\\x", s1, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    return !passedOn("YQWOAS", errmes);
}

// A character of an accuracy record as its number, checked against its range.
bool recordNumber(TextView record, int pos, int32_t low, int32_t high, int32_t& n)
{
    // One character holds the whole number, so values above 9 use the characters that follow '9'
    // in the character set: ':' is 10 and 'B' is 18 in ASCII. The range check rejects anything
    // else, which matters because the callers use n as an array index.
    n = record.at(pos) - '0';
    return n >= low && n <= high;
}

void writeSummaryArray(int32_t unit, TextView header, const TextArray& lines, int32_t count, char type,
                       TextView single, TextView overall, TextView typeFault, Status& errmes)
{
    // An empty summary returns before the type is checked, so a record just reset, whose type is a
    // blank, writes nothing and raises no fault.
    if (count <= 0) return;
    if (type != '1' && type != 'o') {
        return fault::fail("ZKWIACS", TextView(typeFault.trimmedStr() + std::string(1, type)), errmes, fault::internal);
    }
    // The width is that of the longest trimmed line, but at least 1 even if all lines are blank.
    int32_t width = 1;
    for (int32_t k = 1; k <= count; ++k) width = std::max(width, trimmedLength(lines(k)));
    putcv(unit, header, lines, lines.count(), 1, count, width, type == '1' ? single : overall, errmes);
    passedOn("ZKWIACS", errmes);
}

}  // namespace

// Takes the average number of figures weighted by component counts, times 10, and looks up its
// face. Two components at 3 figures and two at 4 give S = 14 and T = 4, so a score of 35 and face
// 4. An empty table gives -1, which callers must read as "no face" and not as a low one.
int32_t faceNumber(const FigureTable& table, Status& errmes)
{
    double T = 0, S = 0;
    for (int32_t k = 0; k <= kFaceFigures; ++k) {
        T += table[static_cast<std::size_t>(k)];
        S += static_cast<double>(k) * table[static_cast<std::size_t>(k)];
    }
    if (T == 0) return -1;
    const float a = static_cast<float>(S / T * 10.0);
    const int32_t face = faceOfScore(static_cast<int32_t>(std::lround(a)));
    if (face > 10) fault::fail("YQFACE", "E-ScoreDeterminingFaceNo too large", errmes, fault::internal);
    return face;
}

// Depends on the moment: "veryend" ignores the tables and ends in a fault, while "endint" and
// "end" compute and judge the faces. `what` is 'v' for the variables alone or 'b' to judge the
// data table as well.
void yqface(TextView moment, char what, int32_t NMSTSL, bool automatic, int32_t KSINT, int32_t NSUBIN,
            const FigureTable& data, const FigureTable& variables, YqlowaccRecord& yqlowacc, Status& errmes)
{
    if (NMSTSL != 3) return;
    const std::string when = moment.trimmedStr();
    if (when == "veryend") {
        zkto2("\\n \\%\\% Stopping with a fatal error since accuracy", "\\n  was too low at the end of %t subinterval.",
              "the final", " ", 0, 0, errmes);
        if (!errmes.failed()) {
            zkto2(" Check the \"face\" numbers and the accuracy summaries", "\\n  at the end of %t subinterval.",
                  "the final", " ", 0, 0, errmes);
        }
        if (passedOn("YQFACE", errmes)) return;
        return fault::fail("YQFACE", "E-Accuracy too low", errmes, fault::plain);
    }
    if (what != 'b' && what != 'v') {
        return fault::fail("YQFACE", TextView("E-Unexpected CASE:" + std::string(1, what)), errmes, fault::internal);
    }
    bool last = false;
    if (when == "endint") {
        // With automatic subintervals, "endint" never counts as the last, so a low face there is
        // reported but has no further effect; the later "end" call makes the judgement.
        last = !automatic && KSINT == NSUBIN;
    } else if (when == "end") {
        last = true;
    } else {
        return fault::fail("YQFACE", TextView("E-Unexpected WhenCalled:" + when), errmes, fault::internal);
    }
    int32_t R = 0;
    zkbnf1("machf", R, errmes);
    if (passedOn("YQFACE", errmes)) return;
    // R is needed only for this check against the table bound; the faces do not depend on it.
    if (R > MMFIG) return fault::fail("YQFACE", "E-MMFIG to small", errmes, fault::internal);
    const int32_t variableFace = faceNumber(variables, errmes);
    if (errmes.failed()) return;
    const int32_t dataFace = what == 'b' ? faceNumber(data, errmes) : -1;
    if (errmes.failed()) return;
    if (!sayFaces(variableFace, dataFace, errmes)) return;
    const auto low = [](int32_t face) { return face >= 0 && face <= 3; };
    // Without a variable face nothing is judged too low, even if the data face is low. Face 3
    // reaches up to a score of 32, so an average of 3.2 figures is too low and 3.3 is not.
    const bool tooLow = variableFace >= 0 && (low(variableFace) || low(dataFace));
    if (!tooLow || (!last && automatic)) return;
    if (last) {
        zkto2("\\n \\%\\%WARNING. Accuracy is too low - see the", "\\n    latest \"face\" number(s) and the\\n%t.",
              "  accuracy summaries just above", " ", 0, 0, errmes);
        if (!errmes.failed()) {
            zkto2("Since this is the last subinterval, will continue to the end",
                  "\\n  to complete all files, but will then end with %t.\\n", "a fatal error", " ", 0, 0, errmes);
        }
        if (passedOn("YQFACE", errmes)) return;
        // Set only once the warnings have gone out. No fault is raised here, so the caller can go
        // on to complete its files; nothing in this function clears the flag.
        yqlowacc.low = true;
        return;
    }
    zkto2("\\n \\%\\% Stopping because accuracy is too low.", "\\n  Check the latest \"face\" number(s) and the\\n%t.\\n",
          "  accuracy summaries just above", " ", 0, 0, errmes);
    if (passedOn("YQFACE", errmes)) return;
    fault::fail("YQFACE", "E-Accuracy too low", errmes, fault::plain);
}

// Walks the variables in list order, keeping `offset` as the number of components before the
// current one and `used` as the position in the selection list. Both must advance exactly as the
// records were laid out, or components would be matched to the wrong records.
void yqwoas(int32_t xacUnit, bool xacOpen, int32_t NMSTSL, bool automatic, int32_t NSUBIN, const ListedVariables& list,
            const TextArray& vnfga, const CndWorkFile& cnd, SimulationRecords& simulation, Status& errmes)
{
    YqlowaccRecord& yqlowacc = simulation.yqlowacc;
    ZkaccsumRecord& zkaccsum = simulation.zkaccsum;
    if (NMSTSL != 3) return;
    const TextView dest = xacOpen ? TextView("b") : TextView("t");
    const int32_t unit = xacOpen ? xacUnit : 0;
    AccuracyTally tally;
    tally.clear(kFaceFigures);
    XacSelection selection;
    readXacSelection(cnd, list, selection, "YQWOAS", errmes);
    if (errmes.failed()) return;
    int32_t offset = 0, used = 0;
    for (int32_t v = 1; v <= list.count; ++v) {
        const int32_t n = list.components(v);
        const int32_t count = selection.perVariable(v);
        for (int32_t taken = 1; taken <= count; ++taken) {
            int32_t c = taken;
            // When every component is selected the list has no entries for the variable and c
            // simply counts up. Otherwise the next `count` entries give the component numbers
            // within the variable: after a first variable of 4 components, entry 3 of the second
            // leads to record 7.
            if (count != n) {
                if (used >= selection.listLength) return fault::fail("YQWOAS", "E-LISTUS problem", errmes, fault::internal);
                c = selection.list(++used);
            }
            const int32_t i = offset + c;
            int32_t linear = 0, levels = 0, code = 0;
            // The index test comes first so that no record beyond the end of vnfga is read, and
            // the three numbers are checked before any of them indexes the tally.
            if (i > vnfga.count() || !recordNumber(vnfga(i), 2, 0, kFaceFigures, linear) ||
                !recordNumber(vnfga(i), 4, 0, kFaceFigures, levels) || !recordNumber(vnfga(i), 6, 1, MMRES, code)) {
                return fault::fail("YQWOAS", "E-Unexpected accuracy record", errmes, fault::internal);
            }
            ++tally.figures[static_cast<std::size_t>(linear)];
            ++tally.levels[static_cast<std::size_t>(levels)];
            ++tally.count[static_cast<std::size_t>(code)];
            tally.least[static_cast<std::size_t>(code)] = std::min(tally.least[static_cast<std::size_t>(code)], linear);
        }
        offset += n;
    }
    // Entries left over mean that the list and the counts per variable disagree, so the tally
    // cannot be relied on.
    if (used != selection.listLength) return fault::fail("YQWOAS", "E-LISTUS problem", errmes, fault::internal);
    if (!overallLine(dest, unit, "\\n-----------------------------------------------------",
                     "\\n ACCURACY SUMMARY FOR OVERALL RESULTS", " ", errmes)) {
        return;
    }
    TextArray labels(3, MMRES);
    yqwexs({dest, unit}, kFaceFigures, false, true, tally, labels, true, &zkaccsum, "ov", errmes);
    if (passedOn("YQWOAS", errmes)) return;
    if (!overallLine(dest, unit, "\\n (The summary above covers %s.)\\n", "\\x",
                     summaryCovers(xacOpen || automatic, cnd.everyEndogenous),
                     errmes)) {
        return;
    }
    // The face rests on the level figures, not the linear ones. With 'v' the data table is not
    // read, so the same table is passed twice, and "end" makes KSINT irrelevant. As "end" is
    // always the last moment, low accuracy sets the flag and the closing lines below still get
    // written.
    yqface("end", 'v', NMSTSL, automatic, 0, NSUBIN, tally.levels, tally.levels, yqlowacc, errmes);
    if (passedOn("YQWOAS", errmes)) return;
    overallLine(dest, unit, " END OF ACCURACY SUMMARY FOR OVERALL RESULTS",
                "\\n------------------------------------------------------", " ", errmes);
}

// Runs with echoing switched off and puts back the earlier setting at the end, so code added
// between the two must not return early.
void zkwiacs(TextView action, int32_t outUnit, int32_t inUnit, ZkaccsumRecord& zkaccsum, Status& errmes)
{
    const std::string a = action.trimmedStr();
    if (a != "i" && a != "w" && a != "rw") {
        return fault::fail("ZKWIACS", TextView("E-Unexpected ACTION:" + a), errmes, fault::internal);
    }
    FText<5> echo;
    zkeha(echo, errmes);
    if (!errmes.failed()) zkseha("off", errmes);
    if (passedOn("ZKWIACS", errmes)) return;
    if (a == "i") {
        // The stored strings are left as they are; a line count of zero is enough to keep "w" from
        // writing them.
        zkaccsum.VarAccSumLines = zkaccsum.DataAccSumLines = 0;
        zkaccsum.VarAccSumType = zkaccsum.DataAccSumType = ' ';
    } else if (a == "w") {
        writeSummaryArray(outUnit, "ACSV", zkaccsum.VarAccSumStrings, zkaccsum.VarAccSumLines,
                          zkaccsum.VarAccSumType, "Variable Accuracy Summary", "Overall Variable Accuracy Summary",
                          "E-Unexpected VarAccSumType:", errmes);
        if (!errmes.failed()) {
            writeSummaryArray(outUnit, "ACSD", zkaccsum.DataAccSumStrings, zkaccsum.DataAccSumLines,
                              zkaccsum.DataAccSumType, "Updated Data Accuracy Summary",
                              "Overall Updated Data Accuracy Summary", "E-Unexpected DataAccSumType:", errmes);
        }
    } else {
        for (TextView header : {TextView("ACSV"), TextView("ACSD")}) {
            FText<4> buffer;
            int32_t found = 0;
            // A header that is not in the input file is skipped without a fault, so either summary
            // may be absent.
            psfils(inUnit, header, buffer, found, errmes);
            if (!errmes.failed() && found != 0) zktrhd(header, inUnit, outUnit, errmes);
            // Leaves the loop and not the function, so that the echo setting is still restored.
            if (passedOn("ZKWIACS", errmes)) break;
        }
    }
    // A separate status keeps the first error in errmes intact and lets the restoring call start
    // from a clean one; a failure of that call is dropped.
    Status own;
    zkseha(echo, own);
}
