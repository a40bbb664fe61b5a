// Building and taking apart the contents of unformatted records. Numbers are encoded
// little-endian explicitly (4-byte integers and IEEE reals), never by copying structs,
// so files are the same on every machine.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/ftext.h"

class RecordWriter {
public:
    RecordWriter& int32(int32_t v);
    RecordWriter& real(float v);
    RecordWriter& chars(TextView t);      // the text at its full declared length
    RecordWriter& bytes(const void* p, std::size_t n);
    RecordWriter& int32s(const int32_t* v, std::size_t n);
    RecordWriter& reals(const float* v, std::size_t n);
    const std::vector<unsigned char>& data() const { return buf_; }
    std::size_t size() const { return buf_.size(); }
    void clear() { buf_.clear(); }

private:
    unsigned char* extend(std::size_t n);   // n more bytes at the end, to be filled
    template <class T>
    RecordWriter& run(const T* v, std::size_t n, void (*encode)(unsigned char*, T));
    std::vector<unsigned char> buf_;
};

// Reads fields in order; a read past the end of the record sets `overrun` and yields
// zeros or blanks, so a caller checks `complete()` once after taking what it expects.
class RecordReader {
public:
    explicit RecordReader(const std::vector<unsigned char>& record) : p_(record.data()), n_(record.size()) {}
    RecordReader(const unsigned char* p, std::size_t n) : p_(p), n_(n) {}
    int32_t int32();
    float real();
    void chars(TextRef out);               // fills the text's declared length
    void bytes(void* out, std::size_t n);
    void int32s(int32_t* out, std::size_t n);
    void reals(float* out, std::size_t n);
    std::size_t remaining() const { return n_ - pos_; }
    std::size_t position() const { return pos_; }
    bool overrun() const { return overrun_; }
    bool complete() const { return !overrun_; }

private:
    bool take(std::size_t n);
    const unsigned char* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
    bool overrun_ = false;
};

// Little-endian helpers for code that lays out bytes itself.
inline void putInt32LE(unsigned char* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}
inline int32_t getInt32LE(const unsigned char* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline void putRealLE(unsigned char* p, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    putInt32LE(p, static_cast<int32_t>(u));
}
inline float getRealLE(const unsigned char* p)
{
    const uint32_t u = static_cast<uint32_t>(getInt32LE(p));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}
