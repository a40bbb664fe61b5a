// A 64-bit FNV-1a digest of bytes given one piece after another: the tests' fingerprint of
// a file or of the arrays read from one, to tell whether it changed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Fnv1a {
public:
    void add(const void* data, std::size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    // The values with their count first, so that where one run of values ends shows.
    template <class T>
    void addAll(const std::vector<T>& values)
    {
        const uint64_t count = values.size();
        add(&count, sizeof count);
        if (!values.empty()) add(values.data(), values.size() * sizeof(T));
    }
    uint64_t value() const { return hash_; }
    std::string hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    uint64_t hash_ = 14695981039346656037ull;
};
