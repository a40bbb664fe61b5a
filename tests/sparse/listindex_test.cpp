// The tables of the analyse's long lists (ListIndex, TableArena), checked against a plain
// scan of the list: every look-up must give the place the scan finds, however the list is
// grown, shrunk, shifted by entries put in front and moved in its file, across the switch
// from 2-byte to 4-byte places and with tables that share an arena and reuse its slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sparse/listindex.h"

namespace listindex_test {

namespace {

// One list of distinct keys in a file with room on both sides, changed as the analyse
// changes its lists, its table kept alongside.
class IndexedList {
public:
    IndexedList(ListIndex& index, TableArena& arena, int32_t list, int32_t len, int32_t room)
        : index_(index), arena_(arena), list_(list), file_(static_cast<std::size_t>(2 * room + len)), start_(room)
    {
        for (int32_t k = 0; k < len; ++k) file_[static_cast<std::size_t>(start_ + k)] = newKey();
        len_ = len;
        index_.build(arena_, list_, kLists, keys(), len_);
    }
    void append()
    {
        file_.at(static_cast<std::size_t>(start_ + len_)) = newKey();
        ++len_;
        index_.insert(arena_, list_, keys(), len_ - 1, len_);
    }
    void prepend()
    {
        file_.at(static_cast<std::size_t>(--start_)) = newKey();
        ++len_;
        index_.shiftUp(list_);
        index_.insert(arena_, list_, keys(), 0, len_);
    }
    // Removes the entry at place `off`: the last entry takes its place.
    void removeAt(int32_t off)
    {
        int32_t* const k = keys();
        const int32_t key = k[off];
        removed_.push_back(key);
        index_.remove(list_, k, off, len_);
        k[off] = k[len_ - 1];
        --len_;
    }
    // The list moves to another part of its file, its order kept.
    void relocate(int32_t to)
    {
        std::vector<int32_t> copy(keys(), keys() + len_);
        std::copy(copy.begin(), copy.end(), file_.begin() + to);
        start_ = to;
    }
    int32_t length() const { return len_; }
    int32_t start() const { return start_; }

    // Every key of the list found at its place, and removed and unknown keys not found.
    void expectIndexed(const std::string& when)
    {
        SCOPED_TRACE(when);
        for (int32_t off = 0; off < len_; ++off) {
            ASSERT_EQ(index_.find(list_, keys(), keys()[off]), off) << "key " << keys()[off];
        }
        for (int32_t key : removed_) ASSERT_EQ(index_.find(list_, keys(), key), -1) << "removed key " << key;
        ASSERT_EQ(index_.find(list_, keys(), nextKey_ + 1), -1) << "unknown key";
    }

    static constexpr int32_t kLists = 10;

private:
    ListIndex& index_;
    TableArena& arena_;
    int32_t list_;
    std::vector<int32_t> file_;
    int32_t start_, len_ = 0;
    std::vector<int32_t> removed_;
    int32_t nextKey_ = 0;

    int32_t* keys() { return file_.data() + start_; }
    int32_t newKey()
    {
        // Keys spread over a wide range, as rows of a large matrix are, and all distinct.
        nextKey_ += 1 + static_cast<int32_t>(gen_() % 7);
        return nextKey_;
    }
    std::mt19937 gen_{17};
};

struct GrowthCase {
    const char* name;
    int32_t start, appends, prepends, removalsEach;  // removals after each append or prepend
};

// Appends and prepends, each followed by some removals at random places, in turn: the
// list grows past 24576 entries (the table passes to 4-byte places) or its base goes past
// what 2-byte places hold (the table is rebased), the places still found.
TEST(ListIndex, LookUpsMatchTheScanWhateverTheListGoesThrough)
{
    const GrowthCase cases[] = {
        {"small list, mixed changes", 100, 3000, 3000, 1},
        {"grows to 4-byte places", 1000, 40000, 0, 0},
        {"front insertions past the 2-byte base", 64, 0, 40000, 1},
        {"long list, front insertions past the 2-byte base", 24000, 0, 40000, 1},
        {"shrinks to a few entries", 5000, 0, 0, 0},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        TableArena arena;
        ListIndex index;
        const int32_t room = c.appends + c.prepends + 16;
        IndexedList list(index, arena, 3, c.start, room);
        std::mt19937 gen(29);
        int32_t changes = 0;
        auto removeSome = [&](int32_t count) {
            for (int32_t r = 0; r < count && list.length() > 1; ++r) {
                list.removeAt(static_cast<int32_t>(gen() % static_cast<uint32_t>(list.length())));
            }
        };
        for (int32_t k = 0; k < std::max(c.appends, c.prepends); ++k) {
            if (k < c.appends) list.append();
            removeSome(c.removalsEach);
            if (k < c.prepends) list.prepend();
            removeSome(c.removalsEach);
            if (++changes % 9973 == 0) list.expectIndexed("after " + std::to_string(changes) + " changes");
        }
        if (c.appends + c.prepends == 0) removeSome(c.start - 3);
        list.expectIndexed("at the end");
        list.relocate(1);
        list.expectIndexed("moved to the file's start");
    }
}

// A dropped table's slots go to the next table of that size; the lists of two indices
// built from one arena, changed in turn, keep their own places.
TEST(ListIndex, TablesSharingAnArenaKeepTheirOwnPlaces)
{
    TableArena arena;
    ListIndex rows, columns;
    IndexedList first(rows, arena, 1, 300, 400);
    IndexedList other(columns, arena, 2, 300, 400);
    rows.drop(arena, 1);
    EXPECT_FALSE(rows.has(1));
    IndexedList reuse(rows, arena, 4, 300, 400);
    std::mt19937 gen(3);
    for (int32_t k = 0; k < 200; ++k) {
        other.append();
        reuse.prepend();
        other.removeAt(static_cast<int32_t>(gen() % static_cast<uint32_t>(other.length())));
        reuse.removeAt(static_cast<int32_t>(gen() % static_cast<uint32_t>(reuse.length())));
    }
    other.expectIndexed("column list");
    reuse.expectIndexed("row list on reused slots");
}

}  // namespace

}  // namespace listindex_test
