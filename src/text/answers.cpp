// Answers to the system's questions (zkincs, ansck, zkinnt, zkinim, zkbet, zkinia, zkinra,
// zkinrl), read through the line input from the terminal or the Stored-input file; the
// real reader also reads text files. Reads the recovery flag (run flag 1) at every
// decision to ask again.
#include "text/answers.h"

#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"
#include "text/lineinput.h"

namespace {

// Whether a refused answer is to be asked again; false (and an error) in a batch run.
bool askAgain(TextView routine, TextView batchError, Status& errmes)
{
    // Three outcomes: zkrec itself failed (error passed on), a batch run (error raised here), or
    // recovery on, the one case that gives true. On false errmes already holds the error, so the
    // callers just return.
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed(routine, errmes)) return false;
    if (!recovery) fault::fail(routine, batchError, errmes, fault::plain);
    return recovery;
}

// Compares exactly, with no case folding; ansck covers the other case by a second call with the
// swapped letter.
bool isChoice(char c, TextView choices)
{
    return choices.sv().find(c) != std::string_view::npos;
}

}  // namespace

void zkincs(TextRef text, Status& errmes)
{
    // doneok starts false, so a read that comes back without an error yet leaves it false is still
    // caught as an internal fault below.
    bool doneok = false;
    zkinc2(0, text, doneok, errmes);
    if (failed("ZKINCS", errmes)) return;
    if (!doneok) fault::fail("ZKINCS", "E-DONEOK problem", errmes, fault::internal);
}

void ansck(TextRef answer, TextView choices, Status& errmes)
{
    // The answer must be one character long, since just answer[0] is tested and replaced below.
    tsteqi(answer.len(), 1, "E 1 130", errmes);
    if (errmes.failed()) return peretm("ANSCK", errmes);
    for (;;) {
        zkincs(answer, errmes);
        if (failed("ANSCK", errmes)) return;
        if (isChoice(answer[0], choices)) return;
        // An answer refused as typed is tried in its other case and, if that matches, stored in
        // the spelling of `choices`: with choices "YN" a typed y comes back as Y, so callers need
        // compare one form.
        char swapped = answer[0];
        chcs1(answer[0], swapped, errmes);
        if (isChoice(swapped, choices)) {
            answer[0] = swapped;
            return;
        }
        zkto1(" Your choice '%t' is not one of those expected.", answer, 0, errmes);
        // Up to 20 choices are spelled out, two blanks before each letter, so "YN" shows as "  Y
        // N" and the list stays within 60 characters.
        if (choices.len() <= 20) {
            std::string list;
            for (const char c : choices.sv()) (list += "  ") += c;
            zkto("Your choice must be one of the following: ", errmes);
            zkto1("%t", list, 0, errmes);
        }
        if (failed("ANSCK", errmes)) return;
        if (!askAgain("ANSCK", "E-Unexpected choice in batch", errmes)) return;
        zkto("Please enter your choice again.", errmes);
        if (failed("ANSCK", errmes)) return;
    }
}

void zkinia(int32_t size, ArrayView<int32_t, 1> values, int32_t first, int32_t count, int32_t stride,
            Status& errmes)
{
    bool done = false;
    zkini2(0, "zk", size, values, first, count, stride, done, errmes);
    if (failed("ZKINIA", errmes)) return;
    if (!done) fault::fail("ZKINIA", "E-DONEOK problem", errmes, fault::internal);
}

void zkinnt(int32_t& value, Status& errmes)
{
    // The single integer is viewed as an array of size 1, so first, count and stride are all 1.
    zkinia(1, vecView(&value, 1), 1, 1, 1, errmes);
    if (errmes.failed()) peret("ZKINNT");
}

void zkinim(int32_t& value, int32_t lower, Status& errmes)
{
    for (;;) {
        zkinnt(value, errmes);
        if (failed("ZKINIM", errmes)) return;
        // A refused number stays in `value` when the loop ends in an error; callers must test
        // errmes before using it.
        if (value >= lower) return;
        zkto1("\\n Your response must be greater than or equal to %i.", " ", lower, errmes);
        if (failed("ZKINIM", errmes)) return;
        if (!askAgain("ZKINIM", "E-Unexpected input in non-recovery mode", errmes)) return;
        zkto(" Please enter your response again.", errmes);
        if (failed("ZKINIM", errmes)) return;
    }
}

void zkbet(int32_t lower, int32_t upper, int32_t& value, Status& errmes)
{
    // An empty range is refused first: with lower above upper no integer could pass, and in
    // recovery mode the loop would ask for ever.
    tstlei(lower, upper, "E 1 110", errmes);
    if (errmes.failed()) return peretm("ZKBET", errmes);
    for (;;) {
        zkinnt(value, errmes);
        if (failed("ZKBET", errmes)) return;
        if (value < lower) {
            zkto1("\\n Your input %i is lower than expected.", " ", value, errmes);
            zkto1("\\n  It must be at least %i.", " ", lower, errmes);
        } else if (value > upper) {
            zkto1("\\n Your input %i is larger than expected.", " ", value, errmes);
            zkto1("\\n  It must not be more than %i.", " ", upper, errmes);
        } else {
            return;
        }
        if (failed("ZKBET", errmes)) return;
        if (!askAgain("ZKBET", "E-INVALID INPUT IN NON-RECOVERY MODE", errmes)) return;
        zkto("\\n Please input the integer again.", errmes);
        zkto2("\\n  (It must be between %i and %i.)", "\\x", " ", " ", lower, upper, errmes);
        if (failed("ZKBET", errmes)) return;
    }
}

void zkinra(int32_t unit, TextView style, int32_t size, ArrayView<float, 1> values, int32_t first, int32_t count,
            int32_t stride, bool& done, Status& errmes)
{
    done = false;
    if (!(sameText(style, "zk") && style.len() == 2)) return fault::fail("ZKINRA", "E-Unexpected STYLE", errmes, fault::internal);
    // The request is checked before reading, since the store step below indexes `values` without a
    // test of its own.
    checkArrayRequest(size, values.extent(1), first, count, stride, errmes);
    if (errmes.failed()) return peretm("ZKINRA", errmes);

    // Carries the last number read from the word step to the store step, which writes it once per
    // repeat.
    float pending = 0.0f;
    FreeStyleNumbers numbers{
        "ZKINRA", "real", "real numbers", "number", "numbers",
        [&](TextView word, int32_t& repeat, std::string& message, int32_t& position, Status& e) {
            bool good = false;
            FText<80> explanation;
            zkctmr(word, good, repeat, pending, explanation, position, e);
            if (!good) message = "Expecting one or more real numbers.";
            return good && !e.failed();
        },
        [&](int64_t from, int32_t copies) {
            // `from` counts values from 0: with first 3, stride 2, from 1 and copies 2 the number
            // goes to values(5) and values(7). The product is formed in 64 bits.
            for (int32_t j = 0; j < copies; ++j) values(first + static_cast<int64_t>(stride) * (from + j)) = pending;
        }};
    readFreeStyle(unit, count, numbers, done, errmes);
}

void zkinrl(float& value, Status& errmes)
{
    bool done = false;
    zkinra(0, "zk", 1, vecView(&value, 1), 1, 1, 1, done, errmes);
    if (failed("ZKINRL", errmes)) return;
    if (!done) fault::fail("ZKINRL", "E-DONEOK error", errmes, fault::internal);
}
