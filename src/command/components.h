// Lists of variable components as users write them and as the system shows them:
// argument lists v(REG,"food",COM) and the component numbers they stand for
// (arglists.cpp), lists of component numbers "1 - 3, 5 7" (cmplists.cpp), and the compact
// printing of sorted number lists, a run of three or more as "M - N" (numprint.cpp).
// Chosen components of a run of variables are kept as a count per variable and one shared
// list in which each partly chosen variable's numbers follow the previous variable's; a
// variable chosen in full has no entries.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

// --- Argument lists and component numbers (arglists.cpp) ------------------------------------

// The result of parsing one argument list; the parser's own state lives in `ClasState`.
// setCodes(k): K the position of a set name, 0 an element, -K an element in the colon form
// "element":set; elementNames(k) (12 characters) blank for a set argument.
struct ArgumentList {
    int32_t count = 0;
    Vec<int32_t> setCodes;    // sized for the argument limit when a list starts
    TextArray elementNames;
    bool syntaxOk = true;
    bool namesOk = true;
    bool closed = false;
    int32_t closePosition = 0;
    // Where the parser stands between the texts of the list: 1 expecting "(", 2 an
    // argument, 3 "," or ")", 4 ":" after an element in the colon form.
    int32_t state = 1;
};
// Parses an argument list or a piece of it: action "s" starts a list that may go on, "c"
// continues it in a new text (where `args` left it), "w" takes the whole list. Refusals
// are shown and reported through the two flags; only internal faults set a status.
void clas(TextView action, TextView text, int32_t nsetsDeclared, int32_t nsearch, TextListView setNames,
          bool elementsAllowed, int32_t limit, ArgumentList& args, bool colonAllowed, Status& errmes);
// The position in the variable's argument set of position `position` of argument L's own
// set, through the chain of subset numbers chain(chainStarts(L)+1 .. next start or chainEnd).
// Read: position, L, ssmpst, sttp, nsubsets, ssios, nargs, kinds, elementPositions, poolSize, ssmp,
//  chainStarts, chainEnd, chain. Written: result, errmes.
void clcma1(int32_t position, int32_t L, VecView<int32_t> ssmpst, TextListView sttp, int32_t nsubsets,
            VecView<int32_t> ssios, int32_t nargs, VecView<int32_t> kinds, VecView<int32_t> elementPositions,
            int32_t poolSize, VecView<int32_t> ssmp, VecView<int32_t> chainStarts, int32_t chainEnd,
            VecView<int32_t> chain, int32_t& result, Status& errmes);
// The component number of indices(1..n) within sizes(1..n), the first index fastest.
int32_t zkparg(TextView order, int32_t limit, int32_t n, VecView<int32_t> sizes, VecView<int32_t> indices,
               Status& errmes);
// Marks marks(first..) per component: `mark` on every chosen component, all others set to
// `initial` first unless `initialised`.
// Read: initialised, mark, initial, chosen, list, components, total, nvar, markLength, first. Written: errmes.
//  Read and written: marks.
void ssltc2(bool initialised, char mark, char initial, VecView<int32_t> chosen, VecView<int32_t> list,
            VecView<int32_t> components, int32_t total, int32_t nvar, int32_t markLength, int32_t first,
            TextArray& marks, Status& errmes);
// Sets values(c) = value for every chosen component c of one variable, consuming its
// entries of the shared list from `listPosition`.
void vlset(int32_t components, int32_t chosen, int32_t value, VecView<int32_t> list, int32_t& listPosition,
           VecView<int32_t> values, Status& errmes);

// --- Component-number lists (cmplists.cpp) ----------------------------------------------------

// Where the reading of a component list stands between its texts: 1 expecting a number,
// 2 after a number `pending` still to be stored, 3 after "M -" expecting N; `rangeDone` a
// range was just stored (a comma may follow it).
struct ComponentListReading {
    int32_t state = 1;
    int32_t pending = 0;
    bool rangeDone = false;
};
// What a list read so far gives its caller.
struct NumberList {
    int32_t count = 0;     // numbers read
    bool ok = true;        // no refusal
    bool ordered = true;   // every number larger than the one before
    bool ended = false;    // the list is complete
    int32_t after = 0;     // position in the text just after the list
    ComponentListReading reading;  // where a list that goes on in the next text stands
};
// The one end rule of a list: a fixed total (`total` > 0), the first word that is not an
// integer, or ";".
struct ListEnd {
    int32_t total = 0;
    bool atNonInteger = false;
    bool atSemicolon = false;
    bool duplicatesAllowed = false;
};
// The caller's number list: entries from list(offset+1) on, at most `capacity` of them (the
// name `capacityName` given when it is too small).
struct NumberRoom {
    int32_t capacity;
    TextView capacityName;
    VecView<int32_t> list;
    int32_t offset;
};
// Reads component numbers "M", "M - N" separated by blanks or commas into list(offset+1..):
// action "s" starts, "c" continues, "e" continues and ends, "w" is the whole list. With
// `check`, numbers past the variable's `ncomp` components are "E-Too many components specified".
void clcmp2(TextView action, TextView text, bool check, TextView variable, int32_t ncomp, const NumberRoom& room,
            const ListEnd& rule, NumberList& result, Status& errmes);
// clcmp2 without a variable.
void clcmp(TextView action, TextView text, int32_t capacity, TextView capacityName, VecView<int32_t> list,
           int32_t offset, const ListEnd& rule, NumberList& result, Status& errmes);
// Storing steps: code 0 stored, 1 duplicate (`fault` the number), 2 M > N, 3 capacity
// exceeded (`fault` the position needed).
void pone(int32_t capacity, TextView capacityName, VecView<int32_t> list, int32_t offset, int32_t number,
          int32_t& count, bool& ordered, int32_t& code, int32_t& fault, Status& errmes);
void prange(const NumberRoom& room, int32_t M, int32_t N, int32_t& count, bool& ordered, int32_t& code, int32_t& fault,
            Status& errmes);
// Reads `total` numbers from lines typed (or stored) of `lineLength` characters (at most
// 200): answer "ok", or "no" after a refusal.
void rdcmp(int32_t capacity, TextView capacityName, VecView<int32_t> list, int32_t total, int32_t offset,
           int32_t lineLength, TextRef answer, Status& errmes);

// --- Compact printing of number lists (numprint.cpp) -------------------------------------------

// Fills `line` (its first `lineLength` characters) with list(start+1..start+count) as far as
// it goes: `used` characters, `written` numbers.
void prcmpc(int32_t declared, VecView<int32_t> list, int32_t count, int32_t start, int32_t lineLength, TextRef line,
            int32_t& used, int32_t& written, Status& errmes);
// One run list(i1..i2) of consecutive numbers.
void prseqc(VecView<int32_t> list, int32_t i1, int32_t i2, int32_t lineLength, int32_t& room, TextRef line,
            int32_t& written, bool& fitted, Status& errmes);
// "M - N".
void prdshc(int32_t first, int32_t last, int32_t lineLength, int32_t& room, TextRef line, bool& fitted,
            Status& errmes);
// One number, after ", " when `separator` is 1 and the line is not empty.
void prnumc(int32_t number, int32_t separator, int32_t lineLength, int32_t& room, TextRef line, bool& fitted,
            Status& errmes);
// The state of one streamed list: a run open from `first` to `last`, `nchar` characters in the line.
struct StreamedRun {
    bool open = false;
    int32_t first = 0;
    int32_t last = 0;
    int32_t nchar = 0;
};
// Takes the next number of an increasing list (`more`), or ends the list, writing full
// lines "1-3, 5, 7-8" to `unit` (0: the terminal and log).
void zklstc(int32_t unit, int32_t width, TextRef line, bool more, int32_t number, StreamedRun& run, Status& errmes);
// Adds the item first or first-last to the line, writing the line when it is full or `flush`.
void zklspr(int32_t unit, TextRef line, int32_t usable, int32_t& nchar, int32_t first, int32_t last, bool flush,
            Status& errmes);
