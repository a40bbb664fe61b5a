// Writes the EXS statement work file of recorded extra statements: action groups, each an
// action record (tag, action code) followed by the records the action's executor reads,
// and the closing action "dn". The recorder of the extra statements writes the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/auxwriter.h"

namespace exsfixture {

// The record choosing a subset executor: subset kind 'n' or 'i', map letter 'C' for a complement.
struct SubsetAction {
    int32_t subset = 0;
    char kind = 'n';
    int32_t set = 0;
    char mapLetter = ' ';
};

struct IntertemporalSubset {
    int32_t subset = 0;
    int32_t small = 0, big = 0;
    char elementStatus = 'i';  // 'i', 'f' or '='
    std::string subsetName{}, bigSetName{};
    char postsim = 'n';
};

struct ComplementSubset {
    int32_t big = 0, other = 0;
    std::vector<int32_t> chain{};  // subset maps from the other set up to the big set
    std::string subsetName{}, bigSetName{};
    int32_t chainLength = -100;    // written in place of the chain's length when not -100
};

struct Transfer {
    std::string header{};  // " % r" unread, " % w" unwritten, or one header
    int32_t from = 0;
    int32_t to = 0;      // minus `from`: the updated version of the from-file
};

// Action groups, each written in full.
void writeSetAction(int32_t unit, const auxfixture::SetStatement& s);
void writeSubsetAction(int32_t unit, const SubsetAction& a, const auxfixture::SubsetStatement& s);
void writeIntertemporalAction(int32_t unit, const SubsetAction& a, const IntertemporalSubset& s);
void writeComplementAction(int32_t unit, const SubsetAction& a, const ComplementSubset& s);
void writeTransferAction(int32_t unit, const Transfer& t);
void writeReadWriteAction(int32_t unit, const auxfixture::IoStatement& s);
// The records alone (for executors called with the "yq" leading records of their own).
void writeIntertemporalRecord(int32_t unit, const IntertemporalSubset& s);
void writeComplementRecord(int32_t unit, const ComplementSubset& s);
void writeTransferRecord(int32_t unit, const Transfer& t);

// Creates the file at `path`, lets `actions` write the groups on its unit, then closes the
// walk with "dn".
void writeExsFile(const std::string& path, const std::function<void(int32_t unit)>& actions);

}  // namespace exsfixture
