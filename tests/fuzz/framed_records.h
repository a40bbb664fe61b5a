// Fuzz inputs read as unformatted records: the input is cut at every "#REC" and each piece
// becomes one record, framed by its byte counts, so that a mutation changes what the
// records hold, not their framing, and the readers' checks past the framing are reached.
// The seeds of such targets are their files' records joined by "#REC".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<unsigned char> framedRecords(const uint8_t* data, std::size_t size)
{
    static constexpr char kCut[] = "#REC";
    constexpr std::size_t kCutLength = sizeof kCut - 1;
    std::vector<unsigned char> file;
    const auto frame = [&file](const uint8_t* record, uint32_t length) {
        unsigned char count[4];
        for (int k = 0; k < 4; ++k) count[k] = static_cast<unsigned char>(length >> (8 * k));
        file.insert(file.end(), count, count + 4);
        file.insert(file.end(), record, record + length);
        file.insert(file.end(), count, count + 4);
    };
    std::size_t start = 0;
    for (std::size_t at = 0; at + kCutLength <= size; ++at) {
        if (std::memcmp(data + at, kCut, kCutLength) != 0) continue;
        frame(data + start, static_cast<uint32_t>(at - start));
        start = at + kCutLength;
        at = start - 1;
    }
    frame(data + start, static_cast<uint32_t>(size - start));
    return file;
}
