// Column-major arrays of up to seven dimensions with per-dimension lower bounds
// (1 unless given), indexed with 64-bit arithmetic; bounds are asserted in debug builds.
//   ArrayView<T, R>  a view of existing storage (an array argument).
//   Array<T, R>      owns its storage; allocate() reports a failed allocation as a
//                    nonzero status value instead of throwing, so that callers can turn
//                    it into the system's "E-Insufficient memory" report.
// Reals are 4-byte `float` and integers `int32_t` throughout the system.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// Storage for numbers that comes zeroed from the allocation itself (calloc), and whose
// elements are left as they are when made: a large array is then zero without being
// written, and its pages are only touched where the program stores values.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

// Whether an allocation of the given bytes could be had now, without touching the memory.
inline bool memoryAvailable(std::size_t bytes)
{
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    std::free(p);
    return p != nullptr;
}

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
    T& flat(int64_t pos) const { assert(pos >= 1 && pos <= size()); return data_[pos - 1]; }
    T* begin() const { return data_; }
    T* end() const { return data_ + size(); }

protected:
    int64_t offset(const std::array<int64_t, R>& index) const
    {
        int64_t off = 0;
        int64_t stride = 1;
        for (int d = 0; d < R; ++d) {
            const int64_t i = index[d] - lower_[d];
            assert(i >= 0 && i < extent_[d]);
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
    // Numbers come zeroed from their allocation (ZeroedAllocator).
    static constexpr bool kZeroed = std::is_arithmetic_v<T>;
    using Storage = std::conditional_t<kZeroed, std::vector<T, ZeroedAllocator<T>>, std::vector<T>>;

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
            if constexpr (kZeroed) {
                // Zero comes with the allocation; another fill value is written.
                Storage fresh(static_cast<std::size_t>(n));
                if (!isZero(fill)) std::fill(fresh.begin(), fresh.end(), fill);
                storage_.swap(fresh);
            } else {
                storage_.assign(static_cast<std::size_t>(n), fill);
            }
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
        Storage().swap(storage_);
        this->data_ = nullptr;
        this->extent_.fill(0);
        allocated_ = false;
    }
    bool allocated() const { return allocated_; }
    ArrayView<T, R> view() { return *this; }

    // A one-dimensional array given `n` elements keeping its first min(n, size) values,
    // the new ones zero; returns 0, or 1 (the array unchanged) when memory could not be had.
    int resize(int64_t n)
        requires(R == 1 && kZeroed)
    {
        if (n < 0 || static_cast<uint64_t>(n) > storage_.max_size()) return 1;
        try {
            Storage fresh(static_cast<std::size_t>(n));
            std::copy_n(storage_.data(), std::min<int64_t>(n, static_cast<int64_t>(storage_.size())), fresh.data());
            storage_.swap(fresh);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        this->data_ = storage_.data();
        this->extent_[0] = n;
        allocated_ = true;
        return 0;
    }

private:
    static bool isZero(const T& v)
    {
        const T zero{};
        return std::memcmp(&v, &zero, sizeof(T)) == 0;
    }

    Storage storage_;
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
