// An independent reader of Header Array files in "ha" form, written from the file format
// alone (framing, header and descriptor records, data records with their counts of
// records still to come, labelling record and element-name blocks) without the system's
// readers, so that the tests can check every record the system writes. Every departure
// from the format is collected as a problem; the arrays found are listed in file order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hareader {

struct Array {
    std::string header;
    std::string type;      // "1C", "2I", "2R", "RE", "RL"
    std::string storage;   // "FULL"; an array stored otherwise (sparse, "SPSE") is passed over
                           // unread: its dimensions are known, it holds no values
    std::string longName;  // 70 characters, blanks kept
    std::vector<int32_t> dims;
    std::vector<std::string> strings;  // "1C"
    std::vector<int32_t> ints;         // "2I", column by column
    std::vector<float> reals;          // "2R", "RE", "RL", column-major
    std::string labelName;             // "RE": the labelled object's name
    std::vector<std::string> setNames;  // "RE": per labelled dimension
    std::vector<std::vector<std::string>> elementBlocks;  // "RE": the element names of each block
    // The array's type and dimensions as "2I 3x1", "1C 4x60", "RE 2x3x1x1x1x1x1".
    std::string form() const;
    std::string trimmedLongName() const;
    bool storedInFull() const { return storage == "FULL"; }
};

struct File {
    std::vector<Array> arrays;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
    // The headers in file order.
    std::vector<std::string> headers() const;
    // The first array under `header`, or nullptr.
    const Array* find(const std::string& header) const;
};

// Reads the file; an unreadable file is one problem.
File read(const std::string& path);
File parse(const std::vector<unsigned char>& bytes);

// Where the Header Array file `b` departs from `a`, bit for bit: "other headers:" and those
// it has more (+) and less (-) when its headers are not those of `a` in the same order (less
// those in `absent`), else the headers
// of the arrays whose form, long name, labels or values differ. The arrays that tell the run
// rather than its answer (when and where it was written, the program's path and command line,
// its Command file and that file's name, the verbal description) count by their header alone.
// Empty when there is no departure.
std::string bitDepartures(const std::string& a, const std::string& b, const std::vector<std::string>& absent);

// The results of a Solution file by variable name, every component in component order:
// endogenous components from the cumulative results, shocked ones from the shocks, the other
// exogenous ones 0. A variable with an endogenous component not retained on the file is left out.
std::map<std::string, std::vector<double>> cumulativeResults(const File& solution);

// The results part of a Solution file in "4b" form, read from its layout: the record
// "STLS" with the number of subtotal-like columns and of cumulatively-retained components
// (absent without such columns), each column (its number, its 77-character description,
// its counts per condensed-or-backsolved variable, its component list and its values),
// then the record "CUMS" with the count, a record of 0 and 0, and the cumulative values;
// and, from the list "CMND" before them, the cumulatively-retained components' counts per
// condensed-or-backsolved variable, which place each variable's values in a column.
struct Column4b {
    int32_t number = 0;
    std::string description;
    std::vector<int32_t> counts, list;
    std::vector<float> values;
};
struct Results4b {
    int32_t columns = 0, retained = -1;
    std::vector<Column4b> subtotals;
    std::vector<float> cumulative;
    std::vector<int32_t> retainedCounts;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};
// `variables` is the number of condensed and backsolved variables, the length of each
// column's counts.
Results4b parseResults4b(const std::vector<unsigned char>& bytes, int32_t variables);
Results4b readResults4b(const std::string& path, int32_t variables);

}  // namespace hareader
