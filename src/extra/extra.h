// Extra statements on the Command file: "xfile", "xset", "xsubset", "xwrite", "xdisplay",
// "xtransfer" and "xpostsim" are parsed against the model tables, added to them and
// recorded on the EXS statement work file; plus the services other subsystems use: the
// subset test that follows the chain of declared subset relations and the names of the
// pairs of a product set.
#pragma once

#include <array>
#include <cstdint>

#include "command/cmdreader.h"
#include "extra/parserstate.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

// --- Subset test (subsetchain.cpp) ---------------------------------------------------------
// The subset relations searched: relations 1..n of `declared` (small sets `ssltsn`, big
// sets `ssbgsn`), the ones whose letter in `skipped` is 'y' left out.
struct SubsetRelations {
    TextListView skipped;
    int32_t declared;
    int32_t n;
    VecView<int32_t> ssltsn;
    VecView<int32_t> ssbgsn;
};
// The caller's chain: entries from chain(offset+1) on, at most `capacity` long (named
// `capacityName` when it is too small).
struct SubsetChain {
    int32_t capacity;
    TextView capacityName;
    int32_t offset;
    VecView<int32_t> chain;
};
// Whether set A equals set B or is a subset of it through the relations: the chain of
// relations that shows it in chain(offset+1..offset+length).
void tbsmis(int32_t A, int32_t B, const SubsetRelations& relations, bool& isSubset, int32_t& length,
            const SubsetChain& chain, Status& errmes);
// One step of the depth-first search of tbsmis: a relation added, or the last replaced or dropped.
void tbsmns(int32_t A, int32_t& depth, const SubsetRelations& relations, const SubsetChain& chain, bool& found,
            Status& errmes);
// The letters tbsmis skips by: the subset table's post-simulation letters when `skip`.
inline TextListView skippedRelations(bool skip, const ModelDescription& model)
{
    return skip ? TextListView(model.zvinc5.sspostsim) : TextListView();
}

// --- The token list of write and display statements (tokenreader.cpp) ---------------------
// The list: 4-character records 1..last, in memory; an internal error also goes to the INF
// file of `units1`.
struct TokenList {
    const Units1Record& units1;
    TextListView records;
    int32_t last = 0;
};
// One token read back: its code ("in", "el", "op", ...), integer, offset, the operator
// word of an "op", the text of a text token, and the record after it.
struct ListToken {
    FText<2> code;
    int32_t integer = 0;
    int32_t offset = 0;
    FText<6> word;
    FText<80> text;
    int32_t textLength = 0;
    int32_t next = 0;
};
// One item read back: a quantifier's index (negative for a starred one), its set and
// whether a condition follows; or the arguments of a coefficient, variable, index
// expression or $POS, with the mapping pointers before them.
struct TokenItem : ListToken {
    int32_t index = 0, indexSet = 0;
    bool conditionFollows = false;
    int32_t arguments = 0;
    std::array<char, 7> argKind{};
    std::array<int32_t, 7> argNumber{}, argOffset{}, argSet{}, argMappings{};
    std::array<int32_t, 50> pointerNumbers{}, pointerOffsets{};
    int32_t pointers = 0;
    int32_t positionSet = 0;  // the set after the argument of $POS
};
// The integer of the token at record n (one record, or two when its fourth character is '*').
void tbnxti(const TokenList& list, int32_t n, int32_t& value, int32_t& used, Status& errmes);
// The text of the token at record n with its continuation records ('*'); length a multiple of 3.
void tbnxtc(const TokenList& list, int32_t n, TextRef text, int32_t& length, int32_t& used, Status& errmes);
// The token at record n.
void tbnxpt(const TokenList& list, int32_t n, ListToken& token, Status& errmes);
// The item at record n.
void tbnxt2(const ModelDescription& model, const ModelLayout& layout, const TokenList& list, int32_t n, TokenItem& item,
            Status& errmes);

// --- Writing the token list (tokenwriter.cpp) ---------------------------------------------
// Token list capacity of write and display statements, named "MMREC" in its messages.
constexpr int32_t kTokenListCapacity = 50;
// Appends the token `code` (integer `value` or text `text`) at record `start` of the list
// (at most `capacity` records); `used` the records it takes. With `countOnly` only `used` is
// found. An internal error also goes to the INF file of `units1`.
// Read: units1, capacity, listName, start, code, value, text, countOnly. Written: used, errmes. Read and
//  written: list.
void tbttk0(const Units1Record& units1, int32_t capacity, TextView listName, TextArray& list, int32_t start,
            TextView code, int32_t value, TextView text, int32_t& used, bool countOnly, Status& errmes);
// tbttk0 writing the token.
void tbttk1(const Units1Record& units1, int32_t capacity, TextView listName, TextArray& list, int32_t start,
            TextView code, int32_t value, TextView text, int32_t& used, Status& errmes);
// tbttk0 writing the token to the list "MMREC" (no other list here).
void tbttk(const Units1Record& units1, int32_t capacity, TextView listName, TextArray& list, int32_t start,
           TextView code, int32_t value, TextView text, int32_t& used, Status& errmes);
// One index argument: "in" (or "i*" when `starred`), or with a nonzero offset "jn" (or
// "j*") followed by "os".
void tbtio(const Units1Record& units1, int32_t capacity, TextView listName, TextArray& list, int32_t start,
           bool starred, int32_t index, int32_t offset, int32_t& used, Status& errmes);

// --- Quantifiers (quantifier.cpp) ----------------------------------------------------------
// The token list of the statement being parsed: records 1..count used.
struct StatementTokens {
    TextArray records{4, kTokenListCapacity};
    int32_t count = 0;
};
// The indices of the statement's quantifiers, in order: name, number in `tbsix`, set (0
// before it is read, -1 when unknown). Emptied at the start of each statement.
constexpr int32_t kActiveIndexCapacity = 7;  // "MMINSK"
struct ActiveIndices {
    int32_t count = 0;
    std::array<FText<12>, kActiveIndexCapacity> names;
    std::array<int32_t, kActiveIndexCapacity> numbers{}, sets{};
};
// One quantifier (ALL, index, set) as read: names as written, their numbers (set 0 when
// unknown), and whether it ended with ":".
struct Quantifier {
    FText<80> index;
    int32_t indexLength = 0;
    int32_t indexNumber = 0;
    FText<80> set;
    int32_t setLength = 0;
    int32_t setNumber = 0;
    bool conditionFollows = false;
};
// Registers index `name` read at `position` as the next active index; `number` its number
// for the run.
void tbsmix(TextView name, int32_t position, int32_t& number, ActiveIndices& active, const Statement& st,
            Status& errmes);
// Parses one quantifier of a statement of `kind` ("wr", "ds", ...) and appends its tokens;
// a syntax error (reported) or the statement's end sets the flags.
void tbsgq(TextView kind, bool& endOfText, bool& syntaxError, Quantifier& q, ActiveIndices& active,
           StatementTokens& tokens, const Statement& st, Status& errmes);

// --- Element arguments (elementargument.cpp) ---------------------------------------------
// The element `element` of set `expected` (its position there), or for a set of run-time
// elements its one-element subset (position 1, made on first use); `foundSet` the set it
// is in (0 when refused, reported at `markPosition`).
void tbscen(TextView element, int32_t expected, int32_t& position, int32_t& foundSet, TextView postsim,
            int32_t markPosition, const Statement& st, Status& errmes);

// --- Argument lists (arguments.cpp) ---------------------------------------------------------
// What tbsga returns: the count of arguments read (even past 7), each one's kind ('i'
// index, 'e' element) and number (index number, or element position), the whole-or-part
// letter, and the flags (end of text, syntax error: the statement is abandoned).
struct CoefficientArguments {
    int32_t count = 0;
    std::array<char, 7> kinds{};
    std::array<int32_t, 7> numbers{};
    char wholeOrPart = 's';
    bool endOfText = false, syntaxError = false;
};
// Parses the argument list (if any) after coefficient ('c') or variable ('v') `object`
// (0 and ' ' when its name was not accepted) in a statement of `kind`; appends its tokens.
void tbsga(TextView kind, int32_t object, char which, CoefficientArguments& a, const ActiveIndices& active,
           StatementTokens& tokens, const Statement& st, Status& errmes);

// --- Tokenizer and error reports (tokenizer.cpp) -------------------------------------------
// One parser message to the terminal and log and to the INF file of `units1`.
void tbsmsg(TextView t1, TextView t2, TextView t3, TextView s1, TextView s2, TextView s3, int32_t i1, int32_t i2,
            const Units1Record& units1, Status& errmes);
// An internal error of the parser: `status`, the internal-error notice (also on the INF
// file of `units1`) and the first trace line.
void tbsint(TextView name, TextView status, const Units1Record& units1, Status& errmes);
// The next character of the statement; `end` at its end (RDCPOS stays).
void tbsgnc(char& c, bool& end, const Statement& st, Status& errmes);
// The next token of the statement; errors in the text are reported and give kind 'e'.
void tbsnt2(Token& token, const Statement& st, Status& errmes);
// Syntax and semantic error reports at `position`: the statement with a "?" under it;
// both clear STMTOK and NOERRS. The caller writes the explanation.
void tbsse2(int32_t position, const Statement& st, Status& errmes);
void tbsme2(int32_t position, const Statement& st, Status& errmes);
// A syntax ('y') or semantic ('m') error mark at `position`, then its explanation.
// Read: type, position, st, t1, t2, t3, s1, s2, s3, i1, i2. Written: errmes.
void tbsmark(char type, int32_t position, const Statement& st, TextView t1, TextView t2, TextView t3, TextView s1,
             TextView s2, TextView s3, int32_t i1, int32_t i2, Status& errmes);
// Saves the statement's reading position; restores it ("E-values not stored" without a save).
void tbssrp(const Statement& st);
void tbsrrp(const Statement& st, Status& errmes);

// --- Location clauses (location.cpp) --------------------------------------------------------
// A location clause of type 'r' (FROM FILE ... HEADER "..."), 'w' (TO FILE|TERMINAL ...
// [HEADER "..." [LONGNAME "..."]]) or 'S' (TO FILE name), fed one token at a time.
struct LocationClause {
    char type = 'r';
    int32_t state = 1;      // what the next token must be; 1 at the clause's start
    int32_t file = 0;       // file number, -1 the terminal, 0 unknown
    FText<4> header;
    FText<70> longName;     // " % Blank long name %" for a blank one given to a 'w' clause
    bool complete = false;  // the clause is finished
    bool failed = false;    // an expected token was missing (reported); the statement ends
    bool consumed = false;  // the token belonged to the clause
};
void tbsloc(const Token& token, bool headerArrayRequired, LocationClause& clause, const Statement& st,
            Status& errmes);
// `missing` false when the token is the name `keyword` (any case); else reported.
void tbsxw(const Token& token, TextView keyword, bool& missing, const Statement& st, Status& errmes);
// Whether the next tokens are "(" [ALL [","]] (1 to 3 of them); reads them.
void tbsiq(int32_t tokensToMatch, bool& error, bool& found, const Statement& st, Status& errmes);

// --- The xfile statement (xfile.cpp) --------------------------------------------------------
// Parses one "xfile" statement and adds its logical file to the file table when it is
// free of errors; `newFile` its number (0 when not added).
void tbsfl(bool& endOfText, int32_t& newFile, const Statement& st, Status& errmes);
// The driver's step for one "xfile" statement: tbsfl, then the added file's flsm and fludst.
void yqpefl(const Statement& st, Status& errmes);

// --- Element store (elementstore.cpp) -------------------------------------------------------
// Element name at position `pos` of the element store: record `pos` of the element-name
// file when ELTUN of `units1` is open, else entry `pos` of `stel` in `elements` (capacity MMEL).
void tbsgel(const Zvinc3Record& elements, int32_t pos, TextRef name, const Units1Record& units1, Status& errmes);
void tbspel(Zvinc3Record& elements, int32_t pos, TextView name, const Units1Record& units1, Status& errmes);
// Position of element `name` (its first 12 characters, any case) among the element
// names of `set`; 0 when absent.
int32_t tbsepos(const ModelLayout& layout, int32_t set, TextView name, const Units1Record& units1, Status& errmes);
// Refuses ("E-Parameter value problem", "MMEL") an element store that would need more than
// `last` positions.
void tbsroom(const Zvinc3Record& elements, int32_t last, const Units1Record& units1, Status& errmes);

// --- Set lookups and relations (setlookup.cpp) ----------------------------------------------
// The set named `name` (0 and " Unknown set." reported when none); a post-simulation set
// is refused while `currentPostsim` is "n".
void tbsmst(TextView name, int32_t position, const Statement& st, TextView currentPostsim, int32_t& set,
            Status& errmes);
// A coefficient ('c') or else a variable ('v') named `name`; its post-simulation letter.
void tbsmcv(const Zvinc1Description& objects, TextView name, bool& found, char& kind, int32_t& number, char& postsim,
            Status& errmes);

// --- The xset statement (xset.cpp) ----------------------------------------------------------
// What one "xset" statement leaves for its recorder.
struct XsetParse {
    int32_t newSet = 0;           // the set added; 0 when the statement is not accepted
    bool endOfText = false;       // the statement ended where a token was needed
    char sizeKind = 'u';          // u f c e i ? U I C p
    int32_t elementFile = 0;      // READ ELEMENTS: logical file and header
    FText<4> elementHeader;
    int32_t sizeCoefficient = 0;  // SIZE coef
    int32_t firstCode = -1;       // intertemporal bound coefficients, or the operation code
    int32_t secondCode = -1;
    int32_t firstInteger = 0;     // intertemporal bound integers, or the operand sets
    int32_t secondInteger = 0;
    FText<6> stem;
    char operation = ' ';         // = u i c p r for a set defined from other sets
    char subsetKind = ' ';        // 'e' or 'C' for the relations it adds
    int32_t lastSubset = 0;
    bool condition = false;
};
void tbsst(XsetParse& result, const Statement& st, Status& errmes);

// --- Recording on the EXS file (xsetrecord.cpp, subsetrecord.cpp) -----------------------------
// Parses one "xset" statement and, when it is accepted, records its "st" group and the
// "ss" groups of the subset relations it adds; `recorded` set when it wrote a group.
void yqpest(int32_t exsUnit, bool& recorded, const Statement& st, Status& errmes);
// The "st" group of set `set` with the post-simulation letter `postsim`.
void tbcdst(int32_t exsUnit, int32_t set, const XsetParse& r, TextView postsim, const Statement& st, Status& errmes);
// The "ss" group of subset relation `subset`.
void tbcdss(int32_t exsUnit, int32_t subset, TextView postsim, char subsetKind, int32_t elementFile,
            TextView elementHeader, const Statement& st, Status& errmes);

// --- The xsubset statement (xsubset.cpp) ----------------------------------------------------
// What one "xsubset" statement leaves for its recorder.
struct XsubsetParse {
    int32_t newSubset = 0;   // the relation added; 0 when the statement is not accepted
    bool endOfText = false;  // the statement ended where a token was needed
    char qualifier = 'e';    // 'e' BY_ELEMENTS, 'n' BY_NUMBERS
    int32_t elementFile = 0; // BY_NUMBERS: logical file and header of the element numbers
    FText<4> elementHeader;
};
// Parses one "xsubset" statement against the set and subset tables; an accepted one
// becomes the next subset relation.
void tbsss(XsubsetParse& result, const Statement& st, Status& errmes);
// Parses one "xsubset" statement and records the accepted relation's "ss" group.
void yqpess(int32_t exsUnit, bool& recorded, const Statement& st, Status& errmes);

// --- The xtransfer statement and the write-clash checks (xtransfer.cpp) ----------------------
// The header codes of the transfers of all unread and of all unwritten headers.
constexpr TextView kUnreadCode = " % r";
constexpr TextView kUnwrittenCode = " % w";
// Parses one "xtransfer" statement into transfer-table entry NUMTR + 1; an accepted one is
// counted and `newTransfer` is its number (0 otherwise).
void tbstr(bool& endOfText, int32_t& newTransfer, const Statement& st, Status& errmes);
// Whether writing `header` (or a transfer code) to file `file`, kind 'w' a new file or 'u'
// the updated version of that file, clashes with an earlier READ, WRITE or TRANSFER; each
// clash is reported as a semantic error. Transfer entry NUMTR + 1 is the one under test.
void tbswtr(int32_t file, TextView header, char kind, bool& clash, const Statement& st, Status& errmes);
// The "tr" group of transfer `transfer`.
void tbcdtr(int32_t exsUnit, int32_t transfer, const Statement& st, Status& errmes);
// Parses one "xtransfer" statement and records it when it is accepted.
void yqpetr(int32_t exsUnit, bool& recorded, const Statement& st, Status& errmes);

// --- WRITE and DISPLAY extra statements (xwrite.cpp, xwriterecord.cpp) ----------------------
// What the write and display parser hands to its recorder.
struct WriteDisplayParse {
    bool endOfText = false;
    int32_t object = 0;        // write: coefficient or variable, -set, 0 all sets; display: coefficient, -variable
    int32_t file = 0;          // write: logical file, -1 the terminal
    FText<4> header;           // "xXaS" for all sets
    FText<70> longName;
    char type = 'c';           // 'c' coefficient, 'v' variable, 's' one set, 'S' all sets
    FText<1> postsim;          // 'y' or blank
    FText<80> writeLabel, displayLabel;
    int32_t firstToken = 0, lastToken = 0;
    int32_t quantifiers = 0;
};
// Parses the rest of an "xwrite" ("wr") or "xdisplay" ("ds") statement against the model
// tables, reporting every fault, and writes its token list while no extra statement has
// shown an error.
void tbsrwd(TextView kind, WriteDisplayParse& r, StatementTokens& tokens, const Statement& st, Status& errmes);
// The driver's step for one write or display statement of group NUMIG: the parse, the
// write table and groups completed, the one-element sets and relations the arguments
// added recorded, then the statement's "3t" group. `displays` counts accepted displays.
void yqpe3t(TextView caller, TextView kind, int32_t exsUnit, int32_t& displays, bool& recorded, const Statement& st,
            Status& errmes);
// The "3t" group of an accepted write or display statement of group `group`, read back
// from its token list.
void tbcd3t(int32_t group, int32_t exsUnit, TextView kind, const WriteDisplayParse& r, const StatementTokens& tokens,
            const Statement& st, Status& errmes);

// --- The driver (driver.cpp) ----------------------------------------------------------------
// Objects that extra statements on the Command file add to the model: files, sets,
// subset relations, WRITEs, DISPLAYs, TRANSFERs, and NEXIG, their sum, the statement groups.
struct ExtraStatementCounts {
    int32_t NEXFL = 0, NEXST = 0, NEXSS = 0, NEXWR = 0, NEXDS = 0, NEXTR = 0;
    int32_t NEXIG = 0;
};
// Counts the extra statements of the stored Command file by kind (all 0 without one).
void yqcexs(bool commandFile, const ZkcmRecord& cm, ExtraStatementCounts& counts, int32_t debug81,
            Status& errmes);
// The state the driver hands back to the main program.
struct ExtraRun {
    int32_t EXSUN = 0;      // the EXS statement work file
    bool exsOpen = false;
    bool XTRAST = false;    // an action was recorded
    int32_t displays = 0;   // xdisplay statements accepted
};
// Parses, adds and records every extra statement of the stored Command file.
// Their files, sets, subset relations and groups go into `model` and `pass`; the parse
// starts the run's parser records `parser` and works with them.
void yqpeac(ExtraRun& run, bool allowed, const ZkcmRecord& cm, int32_t elementUnit, ModelDescription& model,
            PassTables& pass, ParserRecords& parser, Status& errmes);
// The rest of an "xpostsim" statement: ( BEGIN|END ) ;
void tbsps(bool& endOfText, const Statement& st, Status& errmes);

// --- Names of product sets (productnames.cpp) -------------------------------------------------

// Whether the element store holds the n names from `address` on (the internal errors "E 1
// 501" and "E 1 502" otherwise).
bool elementStoreHolds(const Zvinc3Record& names, int32_t address, int64_t n, Status& errmes);
// The s1 x s2 names of a product set from address ap on, in the element store `names`
// (unit 0) or the EL2 file on `unit`; ok false when a name repeats an earlier one, the pair
// that did named.
// Read: unit, firstSetName, secondSetName, productSetName, a1, a2, ap, s1, s2. Written: ok, firstElement,
//  secondElement, i, j, errmes. Read and written: names.
void yqelpr(Zvinc3Record& names, int32_t unit, TextView firstSetName, TextView secondSetName,
            TextView productSetName, int32_t a1, int32_t a2, int32_t ap, int32_t s1, int32_t s2, bool& ok,
            TextRef firstElement, TextRef secondElement, int32_t& i, int32_t& j, Status& errmes);
