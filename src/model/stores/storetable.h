// The shape tables of the model's stores, built at compile time. Each store's table is
// written once as a short list of groups, as the model description gives them: an element
// type, the extents of the index positions, and the numbers that share them ("57, 59,
// 94-101"). The groups are expanded into one entry per number, and the totals of a table
// are computed here so that each table can check them with static_assert: a mistyped
// number or extent fails the build. The generator of the array names
// (scripts/gen_store_names.py) reads the same groups.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace stores {

// Seven extents of an array, the missing index positions given as 1.
using Extents7 = std::array<int32_t, 7>;

enum class Element : uint8_t { absent, real, integer };

// The extent of the one index position of an array sized by set 17 when it is allocated.
inline constexpr int32_t kSizeOfSet17 = -17;
inline constexpr int32_t kSet17 = 17;

// Status values the allocation of a store array reports.
inline constexpr int32_t kNoMemory = 1;
inline constexpr int32_t kAlreadyAllocated = 2;

struct Shape {
    int32_t rank = 0;
    Extents7 extents{1, 1, 1, 1, 1, 1, 1};

    // Number of values, or -1 when an extent is sized at allocation.
    constexpr int64_t values() const
    {
        int64_t n = 1;
        for (int32_t e : extents) {
            if (e < 0) return -1;
            n *= e;
        }
        return n;
    }
    constexpr bool operator==(const Shape&) const = default;
};

// The shape with the given extents, first index first.
template <class... E>
constexpr Shape shape(E... e)
{
    static_assert(sizeof...(E) >= 1 && sizeof...(E) <= 7, "one to seven index positions");
    Shape s;
    s.rank = static_cast<int32_t>(sizeof...(E));
    int32_t i = 0;
    ((s.extents[static_cast<std::size_t>(i++)] = static_cast<int32_t>(e)), ...);
    return s;
}

struct Group {
    Element type;
    Shape shape;
    std::string_view numbers;  // "n" and "first-last" items separated by commas
};

struct Entry {
    Element type = Element::absent;
    Shape shape;
};

// Calls visit(first, last) for each item of a number list; false when the list is malformed.
template <class Visit>
constexpr bool forEachRange(std::string_view list, Visit visit)
{
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < list.size() && list[i] == ' ') ++i;
    };
    auto number = [&](int32_t& value) {
        skipBlanks();
        if (i >= list.size() || list[i] < '0' || list[i] > '9') return false;
        value = 0;
        while (i < list.size() && list[i] >= '0' && list[i] <= '9') value = value * 10 + (list[i++] - '0');
        skipBlanks();
        return true;
    };
    for (;;) {
        int32_t first = 0;
        if (!number(first)) return false;
        int32_t last = first;
        if (i < list.size() && list[i] == '-') {
            ++i;
            if (!number(last) || last < first) return false;
        }
        visit(first, last);
        if (i == list.size()) return true;
        if (list[i++] != ',') return false;
    }
}

// The entries 0..N of a table (entry 0 stays absent) and whether the groups were sound:
// every list well formed, every number within 1..N and in one group only.
template <int32_t N>
struct Table {
    std::array<Entry, N + 1> entry{};
    bool sound = true;

    constexpr const Entry& operator[](int32_t number) const { return entry[static_cast<std::size_t>(number)]; }
    static constexpr bool inRange(int32_t number) { return number >= 1 && number <= N; }
    // Whether `number` has an array in the table.
    constexpr bool has(int32_t number) const { return inRange(number) && (*this)[number].type != Element::absent; }
};

template <int32_t N, std::size_t G>
constexpr Table<N> expand(const std::array<Group, G>& groups)
{
    Table<N> table;
    for (const Group& g : groups) {
        const bool wellFormed = forEachRange(g.numbers, [&](int32_t first, int32_t last) {
            for (int32_t k = first; k <= last; ++k) {
                if (!Table<N>::inRange(k) || table[k].type != Element::absent) {
                    table.sound = false;
                    continue;
                }
                table.entry[static_cast<std::size_t>(k)] = Entry{g.type, g.shape};
            }
        });
        if (!wellFormed || g.type == Element::absent) table.sound = false;
    }
    return table;
}

// --- Totals for the checks of each table ------------------------------------------------

template <int32_t N>
constexpr int32_t countArrays(const Table<N>& t)
{
    int32_t n = 0;
    for (int32_t k = 1; k <= N; ++k) n += t.has(k);
    return n;
}

template <int32_t N>
constexpr int32_t countOfRank(const Table<N>& t, int32_t rank)
{
    int32_t n = 0;
    for (int32_t k = 1; k <= N; ++k) n += t.has(k) && t[k].shape.rank == rank;
    return n;
}

template <int32_t N>
constexpr int32_t countOfType(const Table<N>& t, Element type)
{
    int32_t n = 0;
    for (int32_t k = 1; k <= N; ++k) n += t[k].type == type;
    return n;
}

template <int32_t N>
constexpr int32_t countHolding(const Table<N>& t, int64_t values)
{
    int32_t n = 0;
    for (int32_t k = 1; k <= N; ++k) n += t.has(k) && t[k].shape.values() == values;
    return n;
}

// The values of all arrays of fixed shape together.
template <int32_t N>
constexpr int64_t fixedValues(const Table<N>& t)
{
    int64_t n = 0;
    for (int32_t k = 1; k <= N; ++k) {
        if (t.has(k) && t[k].shape.values() > 0) n += t[k].shape.values();
    }
    return n;
}

template <int32_t N>
constexpr int64_t largestValues(const Table<N>& t)
{
    int64_t n = 0;
    for (int32_t k = 1; k <= N; ++k) n = t[k].shape.values() > n ? t[k].shape.values() : n;
    return n;
}

}  // namespace stores
