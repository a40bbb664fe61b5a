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

}  // namespace testing_support
