// Choosing variable components at the terminal: the line commands a, s, m, w, c and ? of
// the dialogue (choicecommands.cpp) and the menu answers n, m, 1, f and s
// (choiceanswers.cpp). Every operation works on the caller's `ChoiceDialogue`: the
// variables, their candidates (the components that may be chosen, as a count per variable,
// a shared list and a mark vector) and the choice made so far (marks and counts). A refusal
// of what the user typed is reported and, outside recovery mode, ends the run.
#pragma once

#include <cstdint>

#include "closure/closure.h"
#include "command/components.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"

struct ChoiceDialogue {
    VariableTable vars;
    VecView<int32_t> blockOffsets;     // components of all earlier variables
    VecView<int32_t> candidates;       // candidate count per variable
    VecView<int32_t> candidateList;    // the candidates of the partly eligible variables
    TextArray* candidateMarks = nullptr;  // "y" on the candidates
    TextArray* marks = nullptr;        // the choice letter on the chosen components
    char mark = 'y';
    VecView<int32_t> chosen;           // chosen count per variable
    TextView candidateWord;            // what the components are now ("exogenous")
    TextView choiceWord;               // what they are to become ("shocked")
    int32_t width = 70;
    bool keepOrder = false;            // the variables chosen, in the order first chosen
    VecView<int32_t> order;
    int32_t* ordered = nullptr;
    VecView<int32_t> work;             // component numbers of one item
    const ModelDescription* model = nullptr;  // the tables that name sets and components
    const ModelLayout* layout = nullptr;
    const Zvinc6Record* subsetMaps = nullptr;
};

// --- Line commands (choicecommands.cpp) --------------------------------------------------------

// a or s: all or some components of each item of `line` after `position` (names, v(args)
// and, for a, (set,...) forms).
void chasl(TextView line, int32_t position, char letter, const ChoiceDialogue& d, Status& errmes);
// All candidate components of every variable whose argument sets are exactly sets(1..nsets)
// (none: the macro variables); `count` the variables chosen.
void chsvs(const ChoiceDialogue& d, int32_t nsets, VecView<int32_t> sets, int32_t& count, Status& errmes);
// w: the candidate components of each variable, to `unit` (0: the terminal and log).
void whichc(int32_t unit, const ChoiceDialogue& d, Status& errmes);
// c: the components chosen so far.
void chwch(int32_t unit, const ChoiceDialogue& d, Status& errmes);
// ?: the summary of the commands, or detailed help for the letters after `position`.
void chhlp(TextView line, int32_t position, TextView candidateWord, TextView choiceWord, TextView letters,
           Status& errmes);
// Asks how many and which components of `name` (of `ncomp`) are meant: list(offset + 1..).
void chgcn(TextView name, int32_t ncomp, TextView choiceWord, const NumberRoom& room, int32_t lineLength,
           int32_t& count, bool& ok, Status& errmes);
// Applies one item (a variable, all or `count` listed components in d.work) through the
// component marker: the variable, the components already chosen and whether it was done.
void chai1v(const ChoiceDialogue& d, TextView name, char letter, int32_t count, int32_t& v, int32_t& already,
            bool& ok, Status& errmes);

// --- Menu answers (choiceanswers.cpp) ------------------------------------------------------------

// n: nothing chosen.
void zroptr(int32_t nvar, VecView<int32_t> choice, int32_t& count);
// m: every variable of one component that is a candidate.
void mcptr(int32_t nvar, VecView<int32_t> components, VecView<int32_t> candidates, VecView<int32_t> choice,
           int32_t& second, int32_t& count);
// 1 and f: all components of one (`preset` 1) or of a few variables named in turn.
void chfew(const ChoiceDialogue& d, int32_t preset, bool& ok, Status& errmes);
// s: all, some or none of the components of each candidate variable in turn.
void chsome(const ChoiceDialogue& d, bool& ok, Status& errmes);
// The which answer for variable `v`: its candidate components.
void avlc(TextView candidateWord, int32_t v, const ChoiceDialogue& d, Status& errmes);
