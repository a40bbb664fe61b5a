// Column-major arrays of up to seven dimensions with per-dimension lower bounds
// (1 unless given), indexed with 64-bit arithmetic; bounds are checked in debug builds
// and in the sanitizer build (core/bounds.h).
//   ArrayView<T, R>  a view of existing storage (an array argument).
//   Array<T, R>      owns its storage; allocate() reports a failed allocation as a
//                    nonzero status value instead of throwing, so that callers can turn
//                    it into the system's "E-Insufficient memory" report.
// Reals are 4-byte `float` and integers `int32_t` throughout the system.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "core/bounds.h"

// Storage for numbers that comes zeroed from the allocation itself: a large array is then
// zero without being written, and its pages (large pages where the system gives them) are
// only touched where the program stores values. A large buffer is a mapping of its own,
// which grows or shrinks by remapping its pages: a growth neither copies nor zeroes the
// values (new pages come zero), nor holds the old and the new block at once. A shrink zeroes
// what is left of its last page beyond the new end: every byte past a mapping's end stays zero.
template <class T>
class ZeroedBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "the buffer moves its values as bytes");
    static constexpr std::size_t kMappedBytes = std::size_t(1) << 20;  // from this size on, a mapping
    static constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;

public:
    ZeroedBuffer() = default;
    // `n` zero values; throws std::bad_alloc when memory cannot be had.
    explicit ZeroedBuffer(std::size_t n) : size_(n), mapped_(bytes(n) >= kMappedBytes)
    {
        void* p = mapped_ ? mapAtLargePage(pageBytes(n)) : std::calloc(n == 0 ? 1 : n, sizeof(T));
        if (p == nullptr || p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        if (mapped_) preferLargePages();
    }
    ZeroedBuffer(const ZeroedBuffer& other) : ZeroedBuffer(other.size_)
    {
        if (size_ > 0) std::memcpy(data_, other.data_, bytes(size_));
    }
    ZeroedBuffer& operator=(const ZeroedBuffer& other)
    {
        if (this != &other) ZeroedBuffer(other).swap(*this);
        return *this;
    }
    ZeroedBuffer(ZeroedBuffer&& other) noexcept { swap(other); }
    ZeroedBuffer& operator=(ZeroedBuffer&& other) noexcept
    {
        ZeroedBuffer(std::move(other)).swap(*this);
        return *this;
    }
    ~ZeroedBuffer()
    {
        if (mapped_) munmap(data_, pageBytes(size_));
        else std::free(data_);
    }

    void swap(ZeroedBuffer& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(mapped_, other.mapped_);
    }
    // Gives the buffer `n` values keeping the first min(n, size), the new ones zero;
    // returns false (the buffer unchanged) when memory could not be had.
    bool resize(std::size_t n)
    {
        if (mapped_ && bytes(n) >= kMappedBytes) return remap(n);
        try {
            ZeroedBuffer fresh(n);
            if (std::min(n, size_) > 0) std::memcpy(fresh.data_, data_, bytes(std::min(n, size_)));
            swap(fresh);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    T* data() const { return data_; }
    std::size_t size() const { return size_; }
    static constexpr std::size_t max_size() { return (SIZE_MAX >> 1) / sizeof(T); }
    T* begin() const { return data_; }
    T* end() const { return data_ + size_; }

private:
    static std::size_t bytes(std::size_t n) { return n * sizeof(T); }
    // The length of the storage of n values, in whole pages. A mapping's is a whole number
    // of large pages where that adds at most a quarter to it: its last large page then
    // backs its end too, in place of hundreds of small pages each touched at the system's
    // cost (a large page's first touch costs about as much as a hundred small ones').
    std::size_t pageBytes(std::size_t n) const
    {
        static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t used = std::max<std::size_t>(bytes(n), 1);
        const std::size_t large = (used + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
        if (mapped_ && large - used <= used / 4) return large;
        return (used + page - 1) / page * page;
    }
    // A mapping of `length` bytes (whole pages) that starts on a large-page boundary, so
    // that every large page within its length can back it (a mapping placed anywhere has
    // small pages on both sides, each touched at the system's cost); MAP_FAILED when memory
    // cannot be had. One large page more is mapped and what lies outside is given back.
    static void* mapAtLargePage(std::size_t length)
    {
        void* p = mmap(nullptr, length + kLargePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return p;
        const auto first = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t start = (first + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
        const std::uintptr_t end = start + length, last = first + length + kLargePageBytes;
        if (start > first) munmap(p, start - first);
        if (last > end) munmap(reinterpret_cast<void*>(end), last - end);
        return reinterpret_cast<void*>(start);
    }
    // Asks the system to back the mapping with large pages where it can: a page touched
    // for the first time costs the system about as much whatever its size, and the large
    // arrays are filled from end to end. Advice only: when it is not taken, nothing changes.
    void preferLargePages() const
    {
#ifdef MADV_HUGEPAGE
        madvise(static_cast<void*>(data_), pageBytes(size_), MADV_HUGEPAGE);
#endif
    }
    bool remap(std::size_t n)
    {
        void* p = mremap(data_, pageBytes(size_), pageBytes(n), MREMAP_MAYMOVE);
        if (p == MAP_FAILED) return false;
        data_ = static_cast<T*>(p);
        preferLargePages();
        // Past the old end every byte is zero already.
        if (n < size_) std::memset(static_cast<void*>(data_ + n), 0, std::min(pageBytes(n), bytes(size_)) - bytes(n));
        size_ = n;
        return true;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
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
    // constexpr so that a static array (the model's stores) is laid out by the compiler
    // rather than written by an initializer at start-up.
    constexpr ArrayView() { lower_.fill(1); extent_.fill(0); }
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
    // Numbers come zeroed from their allocation (ZeroedBuffer).
    static constexpr bool kZeroed = std::is_arithmetic_v<T>;
    using Storage = std::conditional_t<kZeroed, ZeroedBuffer<T>, std::vector<T>>;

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
        if (!storage_.resize(static_cast<std::size_t>(n))) return 1;
        this->data_ = storage_.data();
        this->extent_[0] = n;
        allocated_ = true;
        return 0;
    }
    // A one-dimensional array whose storage becomes `buffer` (left empty), its values the
    // array's own: values already written take no copy and no fresh pages.
    void adopt(ZeroedBuffer<T>&& buffer)
        requires(R == 1 && kZeroed)
    {
        storage_ = std::move(buffer);
        this->data_ = storage_.data();
        this->lower_.fill(1);
        this->extent_[0] = static_cast<int64_t>(storage_.size());
        allocated_ = true;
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
