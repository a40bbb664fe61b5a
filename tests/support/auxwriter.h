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
#include <vector>

namespace auxfixture {

struct Set {
    std::string name;
    int32_t size;                       // upper bound of the size (szub)
    char elementStatus;                 // 'f' names in the model, 'u' unknown
    std::vector<std::string> elements;  // the names when 'f'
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
    char assigned = 'n';         // CSAS letter: 'n' no values assigned, 's' some, 'a' all
};

struct Variable {
    std::string name;
    std::vector<int32_t> sets;
    char status = 'c';  // c condensed, b backsolved, o omitted, s substituted out
    char type = 'p';    // 'p' percentage change, 'c' change
    std::vector<int32_t> neededCoefficients;
    int32_t levelsCoefficient = 0;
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

struct Group {
    std::string kind;  // rd fm wr ds zd st ss
    std::vector<int32_t> entries;
    char postsim = 'n';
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
    int32_t ownCoefficients = 0;  // NUCS
    int32_t displays = 1;
    int32_t assertions = 1;
    int32_t complementarities = 0;

    // Damage for the refusal tests: the Table file gets these values under these headers
    // in place of the ones the description gives, and leaves out the omitted headers.
    std::map<std::string, std::vector<int32_t>> integersOnFile;
    std::map<std::string, std::vector<std::string>> textsOnFile;
    std::set<std::string> omittedHeaders;
};

// The small model of the tests.
Model smallModel();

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

}  // namespace auxfixture
