// Component-number lists (clcmp2, clcmp, pone, prange, rdcmp): single numbers and ranges
// "M - N", separated by blanks or commas, possibly over several texts, ending by a fixed
// total, at the first word that is not a number or at ";". A list that goes on in the
// next text keeps where its reading stands in the caller's `NumberList`.
#include <algorithm>
#include <cstdint>
#include <string>

#include "command/components.h"
#include "command/wordmark.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "text/answers.h"
#include "text/linetools.h"

namespace {

constexpr int32_t kMarkLimit = 200;
// The longest line `rdcmp` reads. A greater line length asked for is cut to this, with a warning.
constexpr int32_t kLongestLine = 200;

// One list being read: what is needed to store and to refuse.
struct ListReading {
    // Only the text of the current call. Word positions handed to `refuse` count from its first
    // character, not from the start of a list spread over several texts.
    TextView text;
    bool check;
    TextView variable;
    int32_t ncomp;
    // The smaller of the caller's stated capacity and the real size of `list`, as `clcmp2` sets it
    // up.
    int32_t capacity;
    TextView capacityName;
    VecView<int32_t> list;
    int32_t offset;
    const ListEnd& rule;
    NumberList& result;
    Status& errmes;

    // Shows the refusal at `at` with the message and clears the ok flag.
    void refuse(int32_t at, TextView message, int32_t number = 0)
    {
        // The second text fills the `%s` of the one message that has it, that for M - N with M
        // larger than N.
        result.ok = false;
        showRefusedWord(text, at, kMarkLimit, message, "is less than or equal to N.", number, "CLCMP2", errmes);
    }
    // The capacity exceeded at list position `needed`: the error of the list.
    void overflow(int32_t needed)
    {
        // The variable's own size comes before the storage limit, so that a list too long for its
        // variable is reported as the user's error and not as a capacity to be raised.
        if (check && ncomp < needed) {
            zkto1("\\n You have specified at least %i components of", " ", needed, errmes);
            if (!errmes.failed())
                zkto2("\\n variable '%t' but this only has %i components.", "\\x", variable, " ", ncomp, 0, errmes);
            if (failed("CLCMP2", errmes)) return;
            return fault::fail("CLCMP2", "E-Too many components specified", errmes, fault::plain);
        }
        incpar(needed, capacity, capacityName, errmes);
        peret("CLCMP2");
    }
    // Checks the storing code; false when the list is refused or in error.
    bool stored(int32_t code, int32_t fault, int32_t at)
    {
        if (code == 3) {
            overflow(fault);
            return false;
        }
        // The number is already in the list and counted when code 1 arrives. With duplicates
        // allowed it simply stays, and reading goes on through the final `return true`.
        if (code == 1 && !rule.duplicatesAllowed) {
            refuse(at, " Number %i is duplicated.", fault);
            return false;
        }
        if (code == 2) {
            refuse(at, " Input of the form M - N is only accepted if M %s");
            return false;
        }
        return true;
    }
    // `at` is only the place to mark in a refusal. A single number is stored when the word after
    // it is read, so `at` is then the position of that later word, or just past the text when
    // `finish` stores it.
    bool storeOne(int32_t number, int32_t at)
    {
        int32_t code = 0;
        int32_t fault = 0;
        pone(capacity, capacityName, list, offset, number, result.count, result.ordered, code, fault, errmes);
        return !errmes.failed() && stored(code, fault, at);
    }
    bool storeRange(int32_t M, int32_t N, int32_t at)
    {
        int32_t code = 0;
        int32_t fault = 0;
        prange({capacity, capacityName, list, offset}, M, N, result.count, result.ordered, code, fault, errmes);
        return !errmes.failed() && stored(code, fault, at);
    }
};

// The refusal of a word in state 1 or 3.
TextView expectation(const ComponentListReading& s)
{
    return s.state == 1 && s.rangeDone ? TextView(" Expecting ',' or an integer.") : TextView(" Expecting an integer.");
}

// Takes one word; false when the list was refused, ended or is in error.
bool takeWord(ListReading& r, TextView word, int32_t first, int32_t last)
{
    // In "1 - 3, 5;" the word 1 becomes pending (state 2), "-" gives state 3, and 3 stores 1, 2, 3
    // and returns to state 1 with `rangeDone`. The comma clears that flag, 5 becomes pending, and
    // ";" ends the list with 5 still pending; `finish` stores it.
    ComponentListReading& s = r.result.reading;
    bool number = false;
    int32_t value = 0;
    // Only a word that begins with a digit is tried as a number, so "-" is never taken as a sign.
    if (word[0] >= '0' && word[0] <= '9') {
        zkctip(word, number, value, r.errmes);
        if (failed("CLCMP2", r.errmes)) return false;
    }
    if (word == ";" && r.rule.atSemicolon) {
        if (s.state == 3) {
            r.refuse(first, " Expecting an integer.");
            return false;
        }
        r.result.ended = true;
        r.result.after = last + 1;
        return false;
    }
    // A number waits one word, because a "-" may turn it into the start of a range. With another
    // word it is stored, and that word is then judged as in state 1, except a comma, which is used
    // up here.
    if (s.state == 2) {
        if (word == "-") {
            s.state = 3;
            return true;
        }
        if (!r.storeOne(s.pending, first)) return false;
        s.state = 1;
        if (word == ",") return true;
    }
    if (s.state == 3) {
        if (number) {
            s.state = 1;
            s.rangeDone = true;
            return r.storeRange(s.pending, value, first);
        }
        // Ending here leaves state 3 standing, so `finish` still refuses the unfinished range "M
        // -".
        if (r.rule.atNonInteger) {
            r.result.ended = true;
            r.result.after = first;
            return false;
        }
        r.refuse(first, expectation(s));
        return false;
    }
    if (word == "," && s.rangeDone) {
        s.rangeDone = false;
        return true;
    }
    if (number) {
        s.pending = value;
        s.state = 2;
        s.rangeDone = false;
        return true;
    }
    // A comma never ends the list under this rule. In "5,,7" the first comma is used up with the 5
    // and the second is refused. `after` points at the ending word itself, which is left for the
    // caller, whereas ";" is passed over.
    if (word != "," && r.rule.atNonInteger) {
        r.result.ended = true;
        r.result.after = first;
        return false;
    }
    r.refuse(first, expectation(s));
    return false;
}

// The end of the text or of the list: the pending number, an unfinished range, the total.
void finish(ListReading& r, bool lastText)
{
    ComponentListReading& s = r.result.reading;
    const int32_t total = r.rule.total;
    const int32_t pendingCount = s.state == 1 ? 0 : 1;
    // Overfull means more than `total` numbers stored, or exactly `total` with another one
    // pending. The pending number is not stored then, only counted, so that the message can say
    // for example "Expected 3 integers but found 4."
    const bool overfull = total > 0 && (r.result.count > total || (r.result.count == total && pendingCount > 0));
    if (overfull) {
        r.result.count += r.result.count == total ? 1 : 0;
        r.result.ended = true;
    }
    // The pending number completes the total, so the list ends here without waiting for a "-" in a
    // next text.
    if (total > 0 && s.state == 2 && r.result.count + 1 == total) r.result.ended = true;
    // In a text that is not the last, the pending number or open range stays in `reading`. A text
    // ending in "5" followed by one beginning "- 8" thus gives the range 5 - 8.
    if (!lastText && !r.result.ended) return;
    const int32_t at = trimmedLength(r.text) + 1;
    if (!overfull) {
        if (s.state == 2) {
            s.state = 1;
            if (!r.storeOne(s.pending, at)) return;
        } else if (s.state == 3) {
            r.refuse(at, " Expecting an integer.");
            return;
        }
    }
    if (total > 0 && r.result.count != total) {
        zkto2("\\n Expected %i integers but found %i.", "\\x", " ", " ", total, r.result.count, r.errmes);
        if (failed("CLCMP2", r.errmes)) return;
        r.result.ok = false;
    }
}

}  // namespace

void clcmp2(TextView action, TextView text, bool check, TextView variable, int32_t ncomp, const NumberRoom& room,
            const ListEnd& rule, NumberList& result, Status& errmes)
{
    const auto [capacity, capacityName, list, offset] = room;
    constexpr TextView name("CLCMP2");
    const char a = action.len() > 0 ? action[0] : ' ';
    if (a != 's' && a != 'c' && a != 'e' && a != 'w') return fault::fail(name, "E-Unexpected ACTION", errmes, fault::internal);
    // Exactly one end rule must be set; none or two is an internal error.
    if ((rule.total > 0 ? 1 : 0) + (rule.atNonInteger ? 1 : 0) + (rule.atSemicolon ? 1 : 0) != 1)
        return fault::fail(name, "E-NTOT,ENDNI,ENDSCO problem", errmes, fault::internal);
    // Actions "c" and "e" skip this reset and go on from `result`, so the caller must pass the
    // same `NumberList`, list and offset for each text of one list.
    if (a == 's' || a == 'w') {
        result.count = 0;
        result.ordered = true;
        result.reading = ComponentListReading();
        tstlei(0, offset, "E 1 110", errmes);
        if (!errmes.failed()) tstlei(offset, capacity, "E 1 120", errmes);
        if (errmes.failed()) return fault::fail(name, errmes, errmes, fault::internal);
        // Room for a fixed total is tested before a number is read: offset 10 and total 5 need 15
        // entries.
        if (rule.total > 0) incpar(offset + rule.total, std::min<int32_t>(capacity, list.size()), capacityName, errmes);
        if (failed(name, errmes)) return;
    }
    result.ok = true;
    result.ended = false;
    result.after = 0;
    ListReading r{text, check, variable, ncomp, std::min<int32_t>(capacity, list.size()), capacityName, list, offset,
                  rule, result, errmes};
    bool going = true;
    for (int32_t start = 1; going;) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        zkgnw2(text, start, true, "-,;", found, first, last, errmes);
        if (failed(name, errmes)) return;
        if (!found) break;
        start = last + 1;
        going = takeWord(r, text.sub(first, last), first, last);
    }
    // A refused list is not finished, so its pending number is not stored and no second message
    // about the total follows.
    if (errmes.failed() || !result.ok) return;
    finish(r, a == 'e' || a == 'w' || result.ended);
}

void clcmp(TextView action, TextView text, int32_t capacity, TextView capacityName, VecView<int32_t> list,
           int32_t offset, const ListEnd& rule, NumberList& result, Status& errmes)
{
    clcmp2(action, text, false, " ", 0, {capacity, capacityName, list, offset}, rule, result, errmes);
    if (errmes.failed()) peret("CLCMP");
}

void pone(int32_t capacity, TextView capacityName, VecView<int32_t> list, int32_t offset, int32_t number,
          int32_t& count, bool& ordered, int32_t& code, int32_t& fault, Status& errmes)
{
    (void)capacityName;
    (void)errmes;
    code = 0;
    const int32_t at = offset + count + 1;
    if (at > capacity || at > list.size()) {
        code = 3;
        fault = at;
        return;
    }
    // The number is stored before the search for duplicates, so a caller that gets code 1 finds it
    // in the list and in `count`.
    ++count;
    list(at) = number;
    // While the list is increasing, a number above the last one cannot be a duplicate and needs no
    // search. After 2, 5 a 3 clears `ordered`, and from then on each number is compared with all
    // earlier ones.
    if (count == 1 || (ordered && number > list(at - 1))) return;
    ordered = false;
    for (int32_t i = offset + 1; i < at; ++i) {
        if (list(i) == number) {
            code = 1;
            fault = number;
            return;
        }
    }
}

void prange(const NumberRoom& room, int32_t M, int32_t N, int32_t& count, bool& ordered, int32_t& code, int32_t& fault,
            Status& errmes)
{
    const auto [capacity, capacityName, list, offset] = room;
    (void)capacityName;
    (void)errmes;
    code = 0;
    if (N < M) {
        code = 2;
        return;
    }
    // The sum is taken in 64 bits, since a typed range such as 1 - 2147483647 plus the offset
    // would overflow 32 bits. Nothing is stored when the range does not fit.
    const int64_t needed = static_cast<int64_t>(offset) + count + (static_cast<int64_t>(N) - M + 1);
    if (needed > capacity || needed > list.size()) {
        code = 3;
        fault = static_cast<int32_t>(std::min<int64_t>(needed, INT32_MAX));
        return;
    }
    const int32_t before = count;
    for (int32_t v = M; v <= N; ++v) list(offset + ++count) = v;
    if (before == 0 || (ordered && list(offset + before) < M)) return;
    ordered = false;
    // Only entries from before the range are searched, as the range cannot repeat itself. With 4,
    // 9 stored, 3 - 5 finds 4 and returns code 1 with `fault` 4.
    for (int32_t i = offset + 1; i <= offset + before; ++i) {
        if (list(i) >= M && list(i) <= N) {
            code = 1;
            fault = list(i);
            return;
        }
    }
}

void rdcmp(int32_t capacity, TextView capacityName, VecView<int32_t> list, int32_t total, int32_t offset,
           int32_t lineLength, TextRef answer, Status& errmes)
{
    constexpr TextView name("RDCMP");
    tstlei(1, lineLength, "E 1 105", errmes);
    if (errmes.failed()) return peretm(name, errmes);
    bool shortened = false;
    if (lineLength > kLongestLine) {
        zkto1("\\n \\%\\%WARNING from routine '%t'.", name, 0, errmes);
        if (!errmes.failed()) zkto1("\\n Only the first %i characters per line will be read.", " ", kLongestLine, errmes);
        if (failed(name, errmes)) return;
        int32_t one = 1;
        zkwrn("in", one);
        lineLength = kLongestLine;
        shortened = true;
    }
    ListEnd rule;
    rule.total = total;
    NumberList result;
    std::string line(static_cast<std::size_t>(lineLength), ' ');
    // The first line starts the list and later ones continue it, until the count is reached or a
    // line is refused. `total` must be above 0, since it is the only end rule set here.
    for (bool firstLine = true;; firstLine = false) {
        TextRef text(line.data(), lineLength);
        zkincs(text, errmes);
        if (!errmes.failed())
            clcmp(firstLine ? "s" : "c", text.view().trimmed(), capacity, capacityName, list, offset, rule, result, errmes);
        if (failed(name, errmes)) return;
        if (!result.ok) {
            answer = "no";
            break;
        }
        // The count is tested and not `ended`, because a range that fills the total exactly leaves
        // `ended` false.
        if (result.count == total) {
            answer = "ok";
            break;
        }
    }
    if (shortened) errmes = "W-INPUT LINE SHORTENED IN RDCMP";
}
