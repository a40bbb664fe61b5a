// Little-endian encoding of unformatted record contents.
#include "core/recordbytes.h"

#include <bit>

namespace {

// Decodes n little-endian 4-byte values from `from` into `out`: on a little-endian machine
// the bytes are the values and are copied as a block.
template <class T, class Decode>
void decodeRun(T* out, const unsigned char* from, std::size_t n, Decode decode)
{
    static_assert(sizeof(T) == 4);
    if constexpr (std::endian::native == std::endian::little) {
        if (n > 0) std::memcpy(out, from, 4 * n);
    } else {
        for (std::size_t i = 0; i < n; ++i) out[i] = decode(from + 4 * i);
    }
}

}  // namespace

RecordWriter& RecordWriter::int32(int32_t v)
{
    unsigned char b[4];
    putInt32LE(b, v);
    buf_.insert(buf_.end(), b, b + 4);
    return *this;
}

RecordWriter& RecordWriter::real(float v)
{
    unsigned char b[4];
    putRealLE(b, v);
    buf_.insert(buf_.end(), b, b + 4);
    return *this;
}

RecordWriter& RecordWriter::chars(TextView t)
{
    return bytes(t.data(), static_cast<std::size_t>(t.len()));
}

RecordWriter& RecordWriter::bytes(const void* p, std::size_t n)
{
    const auto* c = static_cast<const unsigned char*>(p);
    buf_.insert(buf_.end(), c, c + n);
    return *this;
}

// The buffer grows by resizing, which keeps its geometric growth: a record built from many
// short runs of values would otherwise be reallocated and copied at every run.
unsigned char* RecordWriter::extend(std::size_t n)
{
    const std::size_t at = buf_.size();
    buf_.resize(at + n);
    return buf_.data() + at;
}

// n values of 4 bytes each, little-endian: on a little-endian machine the values' bytes are
// the record's and are appended as a block, with no zeroed room to write them over.
template <class T>
RecordWriter& RecordWriter::run(const T* v, std::size_t n, void (*encode)(unsigned char*, T))
{
    static_assert(sizeof(T) == 4);
    if constexpr (std::endian::native == std::endian::little) return bytes(v, 4 * n);
    unsigned char* p = extend(4 * n);
    for (std::size_t i = 0; i < n; ++i) encode(p + 4 * i, v[i]);
    return *this;
}

RecordWriter& RecordWriter::int32s(const int32_t* v, std::size_t n) { return run(v, n, putInt32LE); }

RecordWriter& RecordWriter::reals(const float* v, std::size_t n) { return run(v, n, putRealLE); }

bool RecordReader::take(std::size_t n)
{
    if (overrun_ || n > n_ - pos_) {
        overrun_ = true;
        return false;
    }
    return true;
}

int32_t RecordReader::int32()
{
    if (!take(4)) return 0;
    const int32_t v = getInt32LE(p_ + pos_);
    pos_ += 4;
    return v;
}

float RecordReader::real()
{
    if (!take(4)) return 0.0f;
    const float v = getRealLE(p_ + pos_);
    pos_ += 4;
    return v;
}

void RecordReader::chars(TextRef out)
{
    const auto n = static_cast<std::size_t>(out.len());
    if (!take(n)) {
        out.blank();
        return;
    }
    std::memcpy(out.data(), p_ + pos_, n);
    pos_ += n;
}

void RecordReader::bytes(void* out, std::size_t n)
{
    if (!take(n)) {
        std::memset(out, 0, n);
        return;
    }
    std::memcpy(out, p_ + pos_, n);
    pos_ += n;
}

void RecordReader::int32s(int32_t* out, std::size_t n)
{
    if (n > 0 && !take(4 * n)) {
        std::memset(out, 0, 4 * n);
        return;
    }
    // The whole run is checked once above, then decoded at once.
    decodeRun(out, p_ + pos_, n, getInt32LE);
    pos_ += 4 * n;
}

void RecordReader::reals(float* out, std::size_t n)
{
    if (n > 0 && !take(4 * n)) {
        std::memset(out, 0, 4 * n);
        return;
    }
    decodeRun(out, p_ + pos_, n, getRealLE);
    pos_ += 4 * n;
}
