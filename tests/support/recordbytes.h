// Bytes of unformatted records as the program's files hold them: 4-byte little-endian
// integers, blank-padded texts, and each record framed by its length before and after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

inline void putInt(std::vector<unsigned char>& b, int32_t v)
{
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xff));
}
inline void putText(std::vector<unsigned char>& b, const std::string& t, std::size_t width)
{
    for (std::size_t k = 0; k < width; ++k) b.push_back(static_cast<unsigned char>(k < t.size() ? t[k] : ' '));
}
inline void frame(std::vector<unsigned char>& file, const std::vector<unsigned char>& record)
{
    putInt(file, static_cast<int32_t>(record.size()));
    file.insert(file.end(), record.begin(), record.end());
    putInt(file, static_cast<int32_t>(record.size()));
}

// One simple-form group of the Auxiliary Statement file: no loops, the variable's first
// component, and either element 1 of the coefficient (`dims` subscripts, each fixed at 1)
// or the constant "2.5", with the sign '-'.
inline void simpleFormGroup(std::vector<unsigned char>& file, int32_t dims, bool coefficient)
{
    std::vector<unsigned char> kind, r;
    putText(kind, "sfsf", 4);
    putText(kind, "sf", 2);
    frame(file, kind);
    putText(r, "desc", 4);
    putText(r, "-", 1);
    putText(r, coefficient ? "cf" : "ct", 2);
    putInt(r, 3);
    putText(r, "2.5", 20);
    putText(r, "", 20);
    putInt(r, 0);  // N1
    putInt(r, 0);  // N2
    putInt(r, 0);  // NALL
    putInt(r, 0);  // L of the variable's name
    putText(r, "", 15);
    putInt(r, 0);  // VCNIND
    putInt(r, coefficient ? dims : 0);
    for (int32_t k = 0; k < (coefficient ? dims : 0); ++k) putInt(r, -1);
    for (int32_t k = 0; k < (coefficient ? dims : 0); ++k) putInt(r, 1);
    frame(file, r);
}

}  // namespace testing_support
