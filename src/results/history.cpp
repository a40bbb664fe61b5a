// The history of an updated data file (yqwhs): four or five lines of 60 characters saying
// when and how the data were updated and by which program, written under the history
// header of a Header Array file or as "!" comment lines of a text data file. The lines are
// built by yqwhsl from a given time-and-date text. No shared records.
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "harray/modelrecords.h"
#include "results/results.h"

namespace {

constexpr TextView kName = "YQWHS";

// "  " followed by the step counts joined by "," and "-step simulation using " and the method.
bool methodLine(int32_t nsol, VecView<int32_t> steps, TextView method, std::string& line)
{
    std::string how;
    if (sameText(method, "euler")) how = "Euler's method.";
    else if (sameText(method, "midpt")) how = "the midpoint method.";
    else if (sameText(method, "gragg")) how = "Gragg's method.";
    else return false;
    line = "  ";
    for (int32_t s = 1; s <= nsol; ++s) {
        if (s > 1) line += ',';
        line += std::to_string(steps(s));
    }
    line += "-step simulation using " + how;
    return true;
}

}  // namespace

void yqwhsl(TextView tmdate, TextView identification, int32_t nsol, VecView<int32_t> steps, TextView method,
            TextArray& lines, int32_t& count, Status& errmes)
{
    lines.resize(60, 5);
    count = 0;
    // The date DD-MON-YYYY stands at positions 16 to 26 of "at hh:mm:ss on DD-MON-YYYY".
    if (tmdate.len() >= 26 && tmdate[17] == '-' && tmdate[21] == '-')
        lines(++count) = std::string(tmdate.data() + 15, 11);
    lines(++count) = " This file contains updated data obtained via a";
    std::string third = "  Johansen simulation.";
    if (!(nsol == 1 && steps(1) == 1) && !methodLine(nsol, steps, method, third))
        return fault::fail(kName, "E-Unexpected METHOD", errmes, fault::internal);
    lines(++count) = third.substr(0, 60);
    lines(++count) = " This file was written by the program";
    const int idLength = std::min(trimmedLength(identification), 58);
    std::string last = "  " + std::string(identification.data(), static_cast<std::size_t>(idLength));
    if (idLength < 58) last += '.';
    lines(++count) = last;
}

void yqwhs(int32_t unit, TextView kind, TextView identification, int32_t nsol, VecView<int32_t> steps,
           TextView method, Status& errmes)
{
    const bool header = sameText(kind, "header");
    if (!header && !sameText(kind, "text")) return fault::fail(kName, "E-Unexpected FTYPE", errmes, fault::internal);
    FText<40> tmdate;
    zktdc(tmdate, errmes);
    if (failed(kName, errmes)) return;
    TextArray lines;
    int32_t count = 0;
    yqwhsl(tmdate, identification, nsol, steps, method, lines, count, errmes);
    if (errmes.failed()) return;
    if (header) {
        wrhist(unit, 5, lines, count, errmes);
        failed(kName, errmes);
        return;
    }
    zktog("f", unit, " ", "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    for (int32_t i = 1; i <= count && !errmes.failed(); ++i)
        zktog("f", unit, " ! %t", "\\x", "\\x", lines(i), " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    if (!errmes.failed()) zktog("f", unit, " ", "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    failed(kName, errmes);
}
