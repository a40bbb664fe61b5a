// The state of the "xset" parser while it reads one statement, shared by its two files:
// xset.cpp (names, sizes, element lists, intertemporal elements, the finish) and
// derivedsets.cpp (sets defined from other sets). Internal to the extra statements.
// Post-simulation objects are accepted by the letter of the statement itself (POSTSIM),
// so that a set inside an "xpostsim" bracket may be formed from post-simulation sets and
// coefficients.
#pragma once

#include <cstdint>

#include "extra/extra.h"

namespace xset {

enum class State {
    Name, Qualifier, Close, AfterName, Size, SizeCoefficient, Element, AfterElement, End, Elements, Location,
    Semicolon, Stem, Bracket, Index, AfterIndex, BoundEnd,
    FirstOperand, Operator, SecondOperand, Direction, By, Ranking,
    Finished  // the statement has ended (accepted, refused or abandoned)
};

// One intertemporal bound being read.
struct Bound {
    bool coefficientGiven = false, minusTaken = false, integerGiven = false;
    int32_t sign = 1;
};

struct Parser {
    const Statement& st;
    XsetParse& r;
    Zvinc5Layout& sets;           // the sets and subset relations as formed
    Zvinc5Description& declared;  // what the model says of each set and relation, and the groups
    int32_t set = 0;  // the entry being written, NUMST + 1
    State state = State::Name;
    bool qualifierRead = false;      // "( ... )" after the keyword
    bool explicitQualifier = false;  // INTERTEMPORAL or NON_INTERTEMPORAL
    bool maximum = false;
    bool labelGiven = false;
    // Fixed element list
    int32_t elements = 0;
    bool comma = false;
    bool rangePending = false;
    int32_t rangePosition = 0;
    FText<80> previous;
    int32_t previousLength = 0;
    // Intertemporal elements
    int32_t boundNumber = 1;
    Bound bound;
    bool secondBoundGiven = false;
    // Sets defined from other sets
    int32_t s2 = 0, s3 = 0;
    char operation = ' ';
    int32_t code = 0;
    LocationClause location;

    Parser(const Statement& s, XsetParse& result)
        : st(s), r(result), sets(s.pass.layout.zvinc5), declared(s.model.zvinc5) {}
    bool ok() const { return st.parser.tbsdl.STMTOK; }
};

// Reports at `position`: a syntax ('y') or semantic ('m') error, then the message.
// Read: type, position, p, t1, t2, t3, s1, s2, s3, i1, i2. Written: errmes.
void report(char type, int32_t position, const Parser& p, TextView t1, TextView t2, TextView t3, TextView s1,
            TextView s2, TextView s3, int32_t i1, int32_t i2, Status& errmes);
// The same at the token, with at most one text and one integer.
void semantic(const Token& token, const Parser& p, TextView t1, TextView t2, Status& errmes, TextView s1 = " ",
              int32_t i1 = 0);
// Checks a coefficient named as a set size or intertemporal bound.
void checkSizeCoefficient(const Token& token, Parser& p, int32_t coefficient, Status& errmes);
// The finish of an accepted statement (";" in End or Semicolon, or after a set equality).
void finish(const Token& token, Parser& p, Status& errmes);

// derivedsets.cpp: the states after "=" (First-operand to Ranking); false when nothing fits.
bool derivedStep(const Token& token, Parser& p, Status& errmes);
// "=" after the set name: a condition is refused, anything else starts a derived set.
void startDerived(const Token& token, Parser& p, Status& errmes);
// The message of a derived-set state when nothing fits.
TextView derivedMessage(const Parser& p);

}  // namespace xset
