// The shared state of the extra-statement parser: the statement being parsed, one token,
// and the records through which the driver and every statement parser cooperate (reading
// position and error counts `tbsdi`, statement and save flags `tbsdl`, parse flags
// `pflgl`, units `units1`, post-simulation letters `tbsdc2`, `tbsdl3` and `nssbfi`).
// The run's context owns the records (`RunContext::parser`); the driver hands them to every
// statement through `Statement`. Each starts zero or blank as a run starts.
#pragma once

#include <cstdint>

#include "command/cmdreader.h"
#include "core/ftext.h"
#include "tables/tablerecords.h"

// One token of an extra statement. Kinds: 'n' name, 'd' integer, 'r' real, 'o' operator,
// '$' the word $POS, 'q' text in double quotes, 'i' text between '#', 'f' end of the
// statement, 'e' an error already reported.
struct Token {
    char kind = ' ';
    FText<80> text;
    int32_t length = 1;    // meaningful characters of `text` (1 for 'f' and 'e')
    int32_t position = 0;  // where the token begins in `cmch`
    TextView word() const { return text.sub(1, length); }
    bool isOperator(TextView op) const { return kind == 'o' && sameText(word(), op); }
    bool isName() const { return kind == 'n' || kind == 'd'; }
    // A name token equal to `keyword` without regard to letter case.
    bool isWord(TextView keyword) const { return kind == 'n' && sameTextIgnoringCase(word(), keyword); }
};

// `a` when `condition` holds, else `b` (choosing between texts of different lengths).
inline TextView either(bool condition, TextView a, TextView b) { return condition ? a : b; }

// The reader's integers.
struct TbsdiRecord {
    int32_t RDCPOS = 0;  // position of the last character read
    int32_t SVCPOS = 0;  // saved copy of RDCPOS
    int32_t NSEMER = 0;  // semantic errors reported in the run
    int32_t NSYNER = 0;  // syntax errors reported in the run
    void reset() { *this = TbsdiRecord(); }
};

struct TbsdlRecord {
    bool RPSAVD = false;  // a reading position is saved and not yet restored
    bool STMTOK = false;  // the current statement has shown no error
    void reset() { *this = TbsdlRecord(); }
};

struct PflglRecord {
    bool SEMCHK = false;  // semantic checking is on
    bool NOERRS = false;  // no error in any extra statement so far
    void reset() { *this = PflglRecord(); }
};

struct Units1Record {
    int32_t INFUN = 0;      // the INF file, which receives a copy of every parser message
    int32_t ELTUN = 0;      // the direct-access element-name file; 0: the in-memory store
    void reset() { *this = Units1Record(); }
};

struct Tbsdc2Record {
    FText<1> POSTSIM;   // 'y' inside an "xpostsim (begin)" ... "xpostsim (end)" bracket
    FText<1> POSTSIM2;  // working copy of the write and display parser
    void reset() { *this = Tbsdc2Record(); }
};

// The names of the indices met in the extra statements of the run; an index keeps its
// position here as its number ("MMNIN declared locally in YQPEAC", 100 names).
struct TbsixRecord {
    TextArray names{12, 100};
    int32_t count = 0;
    void reset() { count = 0; }
};

// Every record of the parser, one object for the run, so that a fresh run constructs them afresh.
struct ParserRecords {
    TbsdiRecord tbsdi;
    TbsdlRecord tbsdl;
    PflglRecord pflgl;
    Units1Record units1;
    Tbsdc2Record tbsdc2;
    TbsixRecord tbsix;
    bool tbsdl3 = false;
    int32_t nssbfi = 0;  // subsets in the model tables before the current statement
};

// The statement being parsed: the Stored Command file, the model tables it is parsed against
// and adds to (files, sets, subsets, groups, the element store), the parser's records, the
// statement's number and END, the position of its last character in `cmch`.
struct Statement {
    const ZkcmRecord& cm;
    ModelDescription& model;
    PassTables& pass;
    ParserRecords& parser;
    int32_t number = 0;
    int32_t END = 0;
};
