// Column-major arrays of up to seven dimensions with per-dimension lower bounds
// (1 unless given), indexed with 64-bit arithmetic; bounds are checked in debug builds
// and in the sanitizer build (foundation/bounds.h).
//   ArrayView<T, R>  a view of existing storage (an array argument).
//   Array<T, R>      owns its storage; allocate() reports a failed allocation as a
//                    nonzero status value instead of throwing, so that callers can turn
//                    it into the system's "E-Insufficient memory" report.
// Reals are 4-byte `float` and integers `int32_t` throughout the system.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <vector>

#include "foundation/bounds.h"

template <class T, int R>
class ArrayView {
    static_assert(R >= 1 && R <= 7, "arrays have one to seven dimensions");

public:
    ArrayView() { lower_.fill(1); extent_.fill(0); }
    // A view of `data` with the given extents, lower bounds 1.
    ArrayView(T* data, const std::array<int64_t, R>& extents) : data_(data), extent_(extents) { lower_.fill(1); }
    ArrayView(T* data, const std::array<int64_t, R>& lower, const std::array<int64_t, R>& extents)
        : data_(data), lower_(lower), extent_(extents) {}

    template <class... I>
    T& operator()(I... index) const
    {
        static_assert(sizeof...(I) == R, "one index per dimension");
        return data_[offset({static_cast<int64_t>(index)...})];
    }
    T* data() const { return data_; }
    int64_t size() const
    {
        int64_t n = 1;
        for (int d = 0; d < R; ++d) n *= extent_[d];
        return n;
    }
    int64_t extent(int dim) const { return extent_[dim - 1]; }  // dim is 1-based
    int64_t lbound(int dim) const { return lower_[dim - 1]; }
    int64_t ubound(int dim) const { return lower_[dim - 1] + extent_[dim - 1] - 1; }
    // Element by its 1-based position in column-major order (the array seen as a vector).
    T& flat(int64_t pos) const { VASK_BOUNDS(pos >= 1 && pos <= size()); return data_[pos - 1]; }
    T* begin() const { return data_; }
    T* end() const { return data_ + size(); }

protected:
    int64_t offset(const std::array<int64_t, R>& index) const
    {
        int64_t off = 0;
        int64_t stride = 1;
        for (int d = 0; d < R; ++d) {
            const int64_t i = index[d] - lower_[d];
            VASK_BOUNDS(i >= 0 && i < extent_[d]);
            off += i * stride;
            stride *= extent_[d];
        }
        return off;
    }

    T* data_ = nullptr;
    std::array<int64_t, R> lower_;
    std::array<int64_t, R> extent_;
};

template <class T, int R>
class Array : public ArrayView<T, R> {
public:
    Array() = default;
    Array(const Array& other) : ArrayView<T, R>(other), storage_(other.storage_) { this->data_ = storage_.data(); }
    Array& operator=(const Array& other)
    {
        if (this != &other) {
            storage_ = other.storage_;
            ArrayView<T, R>::operator=(other);
            this->data_ = storage_.data();
        }
        return *this;
    }
    Array(Array&& other) noexcept = default;
    Array& operator=(Array&& other) noexcept = default;

    // Allocates with lower bounds 1; returns 0, or 1 when memory could not be had.
    int allocate(const std::array<int64_t, R>& extents, T fill = T())
    {
        std::array<int64_t, R> lower;
        lower.fill(1);
        return allocate(lower, extents, fill);
    }
    int allocate(const std::array<int64_t, R>& lower, const std::array<int64_t, R>& extents, T fill = T())
    {
        int64_t n = 1;
        for (int d = 0; d < R; ++d) {
            if (extents[d] < 0) return 1;
            if (extents[d] != 0 && n > INT64_MAX / extents[d]) return 1;  // the element count overflows
            n *= extents[d];
        }
        if (static_cast<uint64_t>(n) > storage_.max_size()) return 1;
        try {
            storage_.assign(static_cast<std::size_t>(n), fill);
        } catch (const std::bad_alloc&) {
            return 1;
        } catch (const std::length_error&) {
            return 1;
        }
        this->data_ = storage_.data();
        this->lower_ = lower;
        this->extent_ = extents;
        allocated_ = true;
        return 0;
    }
    void deallocate()
    {
        std::vector<T>().swap(storage_);
        this->data_ = nullptr;
        this->extent_.fill(0);
        allocated_ = false;
    }
    bool allocated() const { return allocated_; }
    ArrayView<T, R> view() { return *this; }

private:
    std::vector<T> storage_;
    bool allocated_ = false;
};

template <class T>
using Vec = Array<T, 1>;
template <class T>
using VecView = ArrayView<T, 1>;

// A 1-based view of a contiguous run of `n` values (the "a(*)" array argument).
template <class T>
inline VecView<T> vecView(T* data, int64_t n)
{
    return VecView<T>(data, std::array<int64_t, 1>{n});
}
