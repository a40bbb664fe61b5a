// Reads the closure of a saved Environment file (or the head of an LU file) byte by byte,
// from the file format alone and independently of the system's readers: the write type,
// the version record, the component counts and the exogenous and endogenous pointer
// arrays with their lists, in "ha" or "4b" form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct EnvironmentOnFile {
    bool ok = false;          // every record below was found and well formed
    std::string writeType;    // "ha" or "4b" (no XXWT)
    int32_t version = -1;     // XXVN, -1 when absent
    std::string versionName;  // its long name ("ha" only)
    std::vector<std::string> names;  // VARS, trailing blanks dropped
    std::vector<int32_t> components;  // VNCP
    std::vector<int32_t> exoPointers, exoList, endoPointers, endoList;
};

EnvironmentOnFile readEnvironmentFile(const std::string& file);

// The shock work file, walked record by record in its fixed order: "SHOC", the shocks as
// blocked reals, the "ha" pairs OREX/OREL, ORND/ORNL, SHCK/SHCL, "SHCI", the shocks again.
struct ShockWorkOnFile {
    bool ok = false;          // every record in order and well formed, nothing after the last
    std::vector<float> shocks, shocksAgain;
    std::vector<int32_t> exoPointers, exoList, endoPointers, endoList, shockPointers, shockList;
    std::vector<std::string> longNames;  // of the six arrays, in order
};
ShockWorkOnFile readShockWorkFile(const std::string& file);

}  // namespace testing_support
