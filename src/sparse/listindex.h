// The tables of the SP50 analyse's long lists: ListIndex finds an entry of a long list of a
// working file by its index (the row of an entry of a column, the column of an entry of a
// row) without scanning the list, and TableArena holds the memory of the tables of the row
// and the column lists together. Internal to the analyse (sp50_analyse.cpp).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/farray.h"

// The memory of the tables: large zeroed blocks, whose pages (large ones where the system
// gives them) are far fewer to touch than those of thousands of separate allocations,
// carved into slot arrays; the arrays of dropped or outgrown tables are kept by size for
// the next tables of that size. The row and the column tables share one arena, so that
// together they touch the fewest fresh pages.
class TableArena {
public:
    // `words` 4-byte words (a power of two).
    void* take(uint32_t words)
    {
        const std::size_t c = static_cast<std::size_t>(std::countr_zero(words));
        if (c < spare_.size() && !spare_[c].empty()) {
            int32_t* slots = spare_[c].back();
            spare_[c].pop_back();
            return slots;
        }
        if (blocks_.empty() || blocks_.back().size() - used_ < words) {
            blocks_.emplace_back(std::max<std::size_t>(words, kBlock));
            used_ = 0;
        }
        int32_t* slots = blocks_.back().data() + used_;
        used_ += words;
        return slots;
    }
    void giveBack(void* slots, uint32_t words)
    {
        const std::size_t c = static_cast<std::size_t>(std::countr_zero(words));
        if (spare_.size() <= c) spare_.resize(c + 1);
        spare_[c].push_back(static_cast<int32_t*>(slots));
    }

private:
    static constexpr std::size_t kBlock = std::size_t(1) << 20;  // words
    std::vector<ZeroedBuffer<int32_t>> blocks_;
    std::size_t used_ = 0;  // words taken from the last block
    std::vector<std::vector<int32_t*>> spare_;
};

// A long list that is searched gets an open-addressing table of its entries' places in the
// list. The indices themselves are read from the file, so a table stays right however the
// list moves in the file while the order within the list is kept. An entry placed in front
// of a list shifts the other places by one, which the table's `base` absorbs. A list with
// no table is left to the caller's scan. A table is filled up to three quarters of its
// slots: fewer fresh pages to touch than at half, for slightly longer probes. A table of up
// to 32768 slots (a list of up to 24576 entries) holds its places in 2 bytes each, a larger
// one in 4: half the memory, in the common case, to take fresh from the system.
class ListIndex {
public:
    // Lists shorter than this are scanned: building and keeping a table would cost more.
    static constexpr int32_t kShortest = 64;

    bool has(int32_t list) const
    {
        return static_cast<std::size_t>(list) < tables_.size() && tables_.data()[list].slots != nullptr;
    }

    // Whether list `list` (numbered 1 to `lists`) was asked about before; from now on it
    // was. A table built for a list searched only once costs more than the scan it spares.
    bool searchedBefore(int32_t list, int32_t lists)
    {
        makeRecords(lists);
        Table& t = tables_.data()[list];
        const bool before = t.searched;
        t.searched = true;
        return before;
    }

    // A table for list `list` (numbered 1 to `lists`) with `len` entries from `keys` on,
    // its slots from `arena` (every call that takes or gives back slots names the arena).
    void build(TableArena& arena, int32_t list, int32_t lists, const int32_t* keys, int32_t len)
    {
        makeRecords(lists);
        uint32_t capacity = 16;
        while (3 * capacity < 4 * static_cast<uint32_t>(len)) capacity *= 2;
        fill(arena, tables_.data()[list], keys, len, capacity);
    }
    void drop(TableArena& arena, int32_t list)
    {
        if (!has(list)) return;
        Table& t = tables_.data()[list];
        arena.giveBack(t.slots, words(t.capacity));
        t = Table{};
    }

    // The place of `key` in the list, or -1.
    int32_t find(int32_t list, const int32_t* keys, int32_t key) const
    {
        const Table& t = tables_.data()[list];
        return withSlots(t, [&](auto* s) { return findIn(s, t, keys, key); });
    }
    // Starts loading the slot where a look-up of `key` begins, so that several look-ups
    // wait for their slots together rather than one after the other.
    void prefetch(int32_t list, int32_t key) const
    {
        const Table& t = tables_.data()[list];
        withSlots(t, [&](auto* s) { __builtin_prefetch(s + home(key, t.capacity - 1)); });
    }
    // Starts loading the table's record of list `list`, the first thing a look-up reads.
    void prefetchRecord(int32_t list) const
    {
        if (static_cast<std::size_t>(list) < tables_.size()) __builtin_prefetch(tables_.data() + list);
    }
    // The place that the slot where a look-up of `key` begins names, or -1 when that slot
    // is free: most look-ups end there, so the caller can have that entry loaded early.
    int32_t likelyPlace(int32_t list, int32_t key) const
    {
        const Table& t = tables_.data()[list];
        return withSlots(t, [&](auto* s) {
            const int32_t v = s[home(key, t.capacity - 1)];
            return v == emptyOf(s) ? -1 : v - t.base;
        });
    }
    // The entry at place `off` of the list, now `len` long, enters the table; a table three
    // quarters full doubles. A narrow table whose base went below its range is rebased
    // first: its list, short of three quarters of its slots, has places that fit from base 0.
    void insert(TableArena& arena, int32_t list, const int32_t* keys, int32_t off, int32_t len)
    {
        Table& t = tables_.data()[list];
        if (4 * (t.used + 1) > 3 * static_cast<int64_t>(t.capacity)) {
            fill(arena, t, keys, len, 2 * t.capacity);
            return;
        }
        if (!wide(t) && t.base < kLowestNarrowBase) rebase(t);
        add(t, keys, off);
    }
    // Every place moves up by one: an entry went in front of the list, and goes into the
    // table next (insert at place 0).
    void shiftUp(int32_t list) { --tables_.data()[list].base; }
    // The entry at place `off` of the list, now `len` long, leaves the table and the last
    // entry is about to take its place; the list is still as the table knows it. Both
    // entries' slots are found by their places, known here, so that the probes need not
    // read the keys of the other entries they pass.
    void remove(int32_t list, const int32_t* keys, int32_t off, int32_t len)
    {
        Table& t = tables_.data()[list];
        withSlots(t, [&](auto* s) {
            eraseIn(s, t, keys, slotAt(s, t, keys[off], off));
            if (off != len - 1) s[slotAt(s, t, keys[len - 1], len - 1)] = static_cast<SlotOf<decltype(s)>>(off + t.base);
        });
    }

private:
    // A table of this many slots or fewer holds its places in 2 bytes: its list has at
    // most three quarters as many entries, so place + base lies within -32767 .. 24575
    // while the base stays at or above kLowestNarrowBase (the lowest value, -32768, marks a
    // free slot); a base that went one below is mended by insert before anything is stored
    // with it.
    static constexpr uint32_t kNarrowCapacity = uint32_t(1) << 15;
    static constexpr int32_t kLowestNarrowBase = -32767;

    struct Table {
        void* slots = nullptr;  // place + base as int16_t or int32_t (see wide), the type's lowest value where free
        uint32_t capacity = 0;  // a power of two
        int32_t used = 0;
        int32_t base = 0;
        bool searched = false;  // see searchedBefore
    };

    // One table record for every list, zero (no table) until built: the pages of the
    // records of lists never searched are not touched.
    ZeroedBuffer<Table> tables_;

    static bool wide(const Table& t) { return t.capacity > kNarrowCapacity; }
    static uint32_t words(uint32_t capacity)
    {
        return capacity > kNarrowCapacity ? capacity : capacity / 2;
    }
    // Calls f with the table's slots as the type they hold.
    template <class F>
    static auto withSlots(const Table& t, F&& f) -> std::invoke_result_t<F&, int32_t*>
    {
        return wide(t) ? f(static_cast<int32_t*>(t.slots)) : f(static_cast<int16_t*>(t.slots));
    }
    template <class P>
    using SlotOf = std::remove_const_t<std::remove_pointer_t<P>>;
    // The value of a free slot: the lowest of the slots' type.
    template <class S>
    static constexpr int32_t emptyOf(const S*)
    {
        return std::numeric_limits<S>::min();
    }

    void makeRecords(int32_t lists)
    {
        if (tables_.size() == 0) tables_ = ZeroedBuffer<Table>(static_cast<std::size_t>(lists) + 1);
    }
    static uint32_t home(int32_t key, uint32_t mask)
    {
        uint32_t h = static_cast<uint32_t>(key) * 2654435761u;
        return (h ^ (h >> 15)) & mask;
    }
    static void fill(TableArena& arena, Table& t, const int32_t* keys, int32_t len, uint32_t capacity)
    {
        if (t.slots != nullptr) arena.giveBack(t.slots, words(t.capacity));
        t.slots = arena.take(words(capacity));
        t.capacity = capacity;
        t.base = 0;
        t.used = 0;
        withSlots(t, [&](auto* s) { std::fill(s, s + capacity, static_cast<SlotOf<decltype(s)>>(emptyOf(s))); });
        for (int32_t off = 0; off < len; ++off) add(t, keys, off);
    }
    static void add(Table& t, const int32_t* keys, int32_t off)
    {
        withSlots(t, [&](auto* s) {
            const uint32_t mask = t.capacity - 1;
            uint32_t h = home(keys[off], mask);
            while (s[h] != emptyOf(s)) h = (h + 1) & mask;
            s[h] = static_cast<SlotOf<decltype(s)>>(off + t.base);
        });
        ++t.used;
    }
    template <class S>
    static int32_t findIn(const S* s, const Table& t, const int32_t* keys, int32_t key)
    {
        const uint32_t mask = t.capacity - 1;
        for (uint32_t h = home(key, mask);; h = (h + 1) & mask) {
            const int32_t v = s[h];
            if (v == emptyOf(s)) return -1;
            if (keys[v - t.base] == key) return v - t.base;
        }
    }
    // Empties slot `gap`.
    template <class S>
    static void eraseIn(S* s, Table& t, const int32_t* keys, uint32_t gap)
    {
        const uint32_t mask = t.capacity - 1;
        // Backward shift: later members of the probe run move into the gap when their home
        // does not lie between the gap and them.
        for (uint32_t h = (gap + 1) & mask; s[h] != emptyOf(s); h = (h + 1) & mask) {
            const uint32_t want = home(keys[s[h] - t.base], mask);
            if (((h - want) & mask) >= ((h - gap) & mask)) {
                s[gap] = s[h];
                gap = h;
            }
        }
        s[gap] = static_cast<S>(emptyOf(s));
        --t.used;
    }
    // The slot of the entry of `key`, at place `off`.
    template <class S>
    static uint32_t slotAt(const S* s, const Table& t, int32_t key, int32_t off)
    {
        const uint32_t mask = t.capacity - 1;
        const int32_t v = off + t.base;
        uint32_t h = home(key, mask);
        while (s[h] != v) h = (h + 1) & mask;
        return h;
    }
    // The base of a narrow table back to 0, every place kept: its places stay within range
    // however many entries go in front of its list.
    static void rebase(Table& t)
    {
        int16_t* const s = static_cast<int16_t*>(t.slots);
        for (uint32_t h = 0; h < t.capacity; ++h) {
            if (s[h] != emptyOf(s)) s[h] = static_cast<int16_t>(s[h] - t.base);
        }
        t.base = 0;
    }
};
