// Writes a consistent pair of Auxiliary files (the Statement file "<base>.axs" and the
// Table file "<base>.axt") for a model described in code, holding exactly what the
// program reads from them, in the order and form it reads them. `smallModel()` is the one
// description of the small made-up model the tests load; tests change a copy of it (or
// the written files) to make damaged cases.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace auxfixture {

struct Set {
    std::string name;
    int32_t size;                       // upper bound of the size (szub)
    char elementStatus;                 // 'f' names in the model, 'k' formed by a SET statement, 'u' unknown
    std::vector<std::string> elements;  // the names when 'f'; otherwise those on the data file
    char type = 'n';                    // 'n' nonintertemporal, 'i' intertemporal
    char postsim = 'n';
};

struct Subset {
    int32_t small;  // set numbers
    int32_t big;
    char postsim = 'n';
};

struct Coefficient {
    std::string name;
    std::vector<int32_t> sets;  // argument sets, by number
    char type = 'r';            // 'r' real, 'i' integer
    char postsim = 'n';
    char omitFromOutputs = 'n';  // CSOW letter
    char placedOnPrelim = 'n';   // CSSM letter
    char neededWhenSolving = 'n';  // CSNU letter
    int32_t mapDomain = 0;       // set mapping: domain and codomain sets
    int32_t mapCodomain = 0;
    char rangeTested = 'n';      // CSRC letter
    int32_t levelsOf = 0;        // CSDI: the variable whose levels values it holds (0: none)
    char assigned = 'n';         // CSAS letter: 'n' no values assigned, 's' some, 'a' all
    char updated = 'n';          // CSIU letter: 'y' the coefficient has an update
};

struct Variable {
    std::string name;
    std::vector<int32_t> sets;
    char status = 'c';  // c condensed, b backsolved, o omitted, s substituted out
    char type = 'p';    // 'p' percentage change, 'c' change
    std::vector<int32_t> neededCoefficients;
    int32_t levelsCoefficient = 0;
};

// A complementarity as CPIN and CPCH hold it.
struct Complementarity {
    std::string text;                  // the bound kind, the bound letters, the name from position 4,
                                       // the bound texts from positions 24 and 44
    std::array<int32_t, 11> fields{};  // coefficients of X, E, the bounds; variables
};

struct Equation {
    std::string name;
    std::vector<int32_t> sets;
    char status = 'c';
};

struct File {
    std::string logicalName;
    std::string type;  // "old" or "new"
    char form;         // 'h' Header Array, 't' text
    char hasUpdate = 'n';
};

struct Read {
    int32_t file;
    std::string header;
};

struct Write {
    int32_t file;  // -1: the terminal
    std::string header;
    char valueType = 'c';  // 'c' or 'v'
};

// One READ, WRITE or DISPLAY statement as its records after the "BCBC" marker give it:
// group record, mapping record ("wm"), description record, long-name record (writes),
// element record ('c' form) and subset record ('S' form). The optional counts replace the
// ones derived from the lists, to write damaged records.
struct IoStatement {
    std::string kind = "rd";  // "rd", "wr", "wm", "ds"
    int32_t group = 0;        // IGNO
    char mapKind = 'c';       // mapping record of "wm"
    std::string mapName{};
    int32_t mapDomain = 0, mapCodomain = 0;
    char form = 's';          // ACTP: 's', 'c', 'S'
    int32_t object = 0;       // CSNO
    std::vector<int32_t> sets{};  // ARGSET
    int32_t file = 0;         // FLNO, -1 the terminal
    int32_t newFile = 0;      // NWFLNO
    char fileType = 'h';
    std::string header{};
    std::string updatedHeader{};
    std::string longName{};     // record 4 of a write
    char objectType = 'r';    // CSTP
    bool onWorkFile = false;  // CSOW
    std::string objectName{};
    bool updateMode = false;
    char preliminary = 'y';   // PRLET
    std::string layout = "row";  // TXOO
    char separator = ' ';
    int32_t readNumber = 0;
    char updated = 'n';       // UDLET
    std::string label{};
    bool isVariable = false;
    char headerOptional = 'n';  // HDROPT
    std::vector<int32_t> elements{};   // IEINT ('c' and 'S')
    std::vector<int32_t> subsets{};    // ARGSUB ('S')
    std::vector<int32_t> mapCounts{};  // NSSMAP ('S')
    std::vector<int32_t> maps{};       // MPSK ('S')
    // Damage
    int32_t argumentCount = -100;    // NARG when not -100
    int32_t longNameLength = -100;   // LNLEN when not -100
    int32_t mapTotal = -100;         // NMPSK when not -100
};

// One SET statement: its group and the fields of its set record, in record order.
struct SetStatement {
    int32_t group = 0;
    int32_t set = 0;
    std::string name{};
    int32_t maxSize = 0;        // SZUB0
    char type = 'n';            // TYPE
    char sizeStatus = 'f';      // SZST
    char elementStatus = ' ';   // ELST
    int32_t file = 0;
    std::string header{};
    int32_t start = 0;          // start integer; the set ranked
    int32_t end = 0;            // IEIN; the ranking coefficient, or minus the variable
    int32_t sizeCoefficient = 0, startCoefficient = 0, endCoefficient = 0;  // SZCN, ISCN, IECN
    std::string stem{};         // ISTEM; "u" or "d" for a ranked set
    char operation = ' ';
    int32_t first = 0, second = 0;
    int32_t condition = 0;      // SETCND
    char postsim = 'n';
};

// One SUBSET statement: its group and the fields of its subset record.
struct SubsetStatement {
    int32_t group = 0;
    int32_t subset = 0;
    int32_t small = 0, big = 0;
    char kind = 'e';  // 'e' by elements, 'n' by numbers, 'f' no map
    int32_t file = 0;
    std::string header{};
    std::string subsetName{}, bigSetName{};
    char postsim = 'n';
};

// One submatrix of simple form as its description record after "BEQS" gives it: every
// entry is `sign` times one element of coefficient `coefficient` ("cf") or the constant
// ("c "), in the rows of the N1 row sets and summed over the N2 inner sets; the maps give
// each argument its loop (1..N1 rows, 5..4+N2 inner) or a fixed element -e.
struct SimpleFormTerm {
    char sign = '+';
    std::string form = "cf";
    std::string constant{};
    int32_t N1 = 0, N2 = 0;
    std::vector<int32_t> sets{};  // N1 row sets, then N2 inner sets
    int32_t variable = 0;
    std::string variableName{};
    std::vector<int32_t> variableMap{}, variableSets{};
    std::vector<int32_t> coefficientMap{}, coefficientSets{};
};

struct Group {
    std::string kind;  // rd fm wr ds zd st ss
    std::vector<int32_t> entries;
    char postsim = 'n';
};

// One file of the extrapolated-update section (after "BUDX"): the logical file read and
// written, the form, the sets whose elements it carries (set number, header), the WRITE
// statements of its arrays and the action on the solutions' versions ('d' or 'k').
struct ExtrapolatedFile {
    int32_t readFile = 1, writeFile = 1;
    char form = 'h';
    std::vector<std::pair<int32_t, std::string>> sets{};
    std::vector<IoStatement> writes{};
    char endAction = 'd';
};

struct Model {
    int32_t version = 55;
    std::string creationText = "at 10:20:30 on 01-JAN-2026";
    std::string tableCreationText;  // blank: the same as creationText
    char buildLetter = 'y';         // the "90CD" letter
    std::array<int32_t, 17> flags{};
    std::vector<Set> sets;
    std::vector<Subset> subsets;
    std::vector<Coefficient> coefficients;
    std::vector<Variable> variables;
    std::vector<Equation> equations;
    std::vector<File> files;
    std::vector<Read> reads;  // in the order of the "rd" groups
    std::vector<Write> writes;  // in the order of the "wr" groups
    std::vector<Group> groups;
    // The statement records of the groups, written after "BCBC" in group order.
    std::vector<IoStatement> ioStatements;
    std::vector<SetStatement> setStatements;
    std::vector<SubsetStatement> subsetStatements;
    // The simple-form submatrices of the equations in driver order (after "BEQS"), and the
    // update-mode WRITE statements of the updates (after "BUPD").
    std::vector<SimpleFormTerm> simpleForms;
    std::vector<IoStatement> updateWrites;
    // The extrapolated-update section, written only when it has a file.
    std::vector<ExtrapolatedFile> extrapolatedUpdate;
    int32_t ownCoefficients = 0;  // NUCS
    int32_t displays = 1;
    int32_t assertions = 1;
    std::vector<Complementarity> complementarities;
    // The values of a READ's array on the data file, by header, column-major; a READ whose
    // header is not here gets dataValue().
    std::map<std::string, std::vector<float>> dataValues;
    // The values of an integer READ's array on the data file, by header; a READ whose
    // header is not here gets k + 10 * read number.
    std::map<std::string, std::vector<int32_t>> dataIntegers;

    // Damage for the refusal tests: the Table file gets these values under these headers
    // in place of the ones the description gives, and leaves out the omitted headers.
    std::map<std::string, std::vector<int32_t>> integersOnFile;
    std::map<std::string, std::vector<std::string>> textsOnFile;
    std::set<std::string> omittedHeaders;
};

// The small model of the tests.
Model smallModel();
// The small model with, in statement groups after its own, WRITE and DISPLAY statements in
// every form: whole ('s'), fixed element ('c'), subset ('S'), mappings as names and as
// numbers, one set, all sets, to the terminal, a text file, a GAMS file and a Header Array
// file (a new file OUTDATA), and a DISPLAY of part of a coefficient.
Model withEveryOutputForm(Model m);

// Derived counts, as the files state them.
int32_t condensedCount(const Model& m);   // variables 'c'
int32_t backsolvedCount(const Model& m);  // variables 'c' or 'b'
int32_t modelElementCount(const Model& m);  // element names of the 'f' sets
// The element address of each set (0 for a set without names in the model).
std::vector<int32_t> elementAddresses(const Model& m);

// Writes "<base>.axs" and "<base>.axt". Throws std::runtime_error when a write fails.
void writeAuxiliaryFiles(const Model& m, const std::string& base);
// The Statement file alone (for damaged cases); `withMarker` false leaves out "XSVN".
void writeStatementFile(const Model& m, const std::string& path, bool withMarker = true);
void writeTableFile(const Model& m, const std::string& path);

// The statement records of the model's groups in group order, each group's statements by
// kind (READ, WRITE and DISPLAY statements of "rd", "wr" and "ds" groups), on `unit`.
void writeGroupStatements(int32_t unit, const Model& m);
// The records of one READ, WRITE or DISPLAY statement.
void writeIoStatement(int32_t unit, const IoStatement& s);
// The set record of a SET statement (75 bytes), and the statement: "st" leading record first.
void writeSetRecord(int32_t unit, const SetStatement& s);
void writeSetStatement(int32_t unit, const SetStatement& s);
// The subset record of a SUBSET statement (50 bytes), and the statement: "ss" leading record first.
void writeSubsetRecord(int32_t unit, const SubsetStatement& s);
void writeSubsetStatement(int32_t unit, const SubsetStatement& s);
// The "sf" kind record and the description record of one simple-form submatrix.
void writeSimpleForm(int32_t unit, const SimpleFormTerm& t);
// A leading record of a statement, or an action record of the EXS file: tag and kind.
void writeKindRecord(int32_t unit, const std::string& kind);
// The extrapolated-update section: "BUDX", "st", each file's statements, "dn".
void writeExtrapolatedUpdate(int32_t unit, const std::vector<ExtrapolatedFile>& files);
// A marker record: the tag, then text the readers pass over.
void writeMarker(int32_t unit, const std::string& tag);
// A Statement file holding "BCBC", the given statements, then "BEQS" (executor tests).
void writeIoStatementFile(const std::string& path, const std::vector<IoStatement>& statements);

// The model's data file: a Header Array file with, for every READ of a Header Array file
// by the model's statements, the array under its header: real coefficients as labelled
// "RE" arrays over the model's sets (elements of sets without names in the model are
// theirs on the data file, else "<set><k>"), integer ones as "2I" matrices. Value k of a
// real array is dataValues[header] when given, else dataValue(read number, k), of an
// integer one dataIntegers[header] when given, else k + 10 * read number. A set whose SET
// statement reads its elements from the data file has them under its header.
void writeDataFile(const Model& m, const std::string& path);
float dataValue(int32_t readNumber, int32_t k);
// The element names of set `set` (1-based) as the data file labels them.
std::vector<std::string> dataElements(const Model& m, int32_t set);

}  // namespace auxfixture
