/*
 * Checks the search for repeated names, from the hash of one name up to the complete search.
 * zkelfhsh turns a name into a slot, zkhashpr looks the name up in a table whose slots hold list
 * indexes, and zkcda runs the search over a list. An "allfirst" search keeps its table and place
 * between calls for "allcontinue", so the order of calls matters and state can reach from one test
 * into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/runflags.h"
#include "foundation/scratch.h"
#include "foundation/utilities.h"
#include "support/freshstate.h"

namespace duplicates_test {

namespace {

TextArray names(int len, const std::vector<std::string>& items)
{
    TextArray list(len, static_cast<int>(items.size()));
    for (int i = 1; i <= list.count(); ++i) list(i) = items[static_cast<std::size_t>(i - 1)];
    return list;
}

TEST(ElfHash, LastCharacterEntersFirst)
{
    // The slot is the hash modulo the table size, plus 1. For "AB" the B enters first: 66 * 16 +
    // 65 = 1121, which gives 121 + 1 = 122; "BA" gives 65 * 16 + 66 = 1106 and slot 107. Trailing
    // blanks do not enter, so a blank name hashes to 0 and gets slot 1.
    for (const auto& [text, slot] : {std::pair{"A", 66}, std::pair{"AB", 122}, std::pair{"BA", 107},
                                     std::pair{"    ", 1}, std::pair{"AB   ", 122}}) {
        Status errmes;
        int32_t got = 0;
        zkdup1::zkelfhsh(std::string(text), 1000, got, errmes);
        EXPECT_FALSE(errmes.failed());
        EXPECT_EQ(got, slot) << text;
    }
    // High bits folded back: every slot stays in range for long names.
    Status errmes;
    int32_t got = 0;
    zkdup1::zkelfhsh(std::string(300, '~'), 7, got, errmes);
    EXPECT_GE(got, 1);
    EXPECT_LE(got, 7);
    // A table without slots must be refused before the modulo, which would divide by zero.
    zkdup1::zkelfhsh("A", 0, got, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Table size out of range");
}

struct Lookup {
    // The meaning depends on found: the free slot where the name can be stored when it is 0, the
    // index of the equal name in the list when it is 1.
    int32_t position = 0;
    // Starts at -1, neither of the two answers, so a call that leaves it unset cannot pass for
    // one.
    int32_t found = -1;
    int32_t probes = 0;
    Status errmes;
};

Lookup lookUp(const std::string& name, const TextArray& list, int32_t upper, std::vector<int32_t>& table,
              int32_t entryLength)
{
    Lookup r;
    zkdup1::zkhashpr(name, list, list.count(), entryLength, upper, vecView(table.data(), static_cast<int64_t>(table.size())),
                     static_cast<int32_t>(table.size()), r.position, r.found, r.probes, r.errmes);
    return r;
}

TEST(HashLookup, FindsStoredNamesByListIndex)
{
    const TextArray list = names(6, {"xyz", "ABC"});
    // An empty slot holds -1.
    std::vector<int32_t> table(10, -1);
    Lookup free = lookUp("ABC", list, 0, table, 6);
    ASSERT_EQ(free.found, 0);
    // Slots count from 1. The entry stored is 2, the list index of "ABC", not the name itself.
    table[static_cast<std::size_t>(free.position - 1)] = 2;

    EXPECT_EQ(lookUp("ABC  ", list, 0, table, 6).found, 1);  // trailing blanks do not count
    const Lookup upper = lookUp("abc", list, 1, table, 6);
    EXPECT_EQ(upper.found, 1);
    EXPECT_EQ(upper.position, 2);
    EXPECT_EQ(lookUp("abc", list, 0, table, 6).found, 0);
    // Names cut to the entry length compare equal past it.
    EXPECT_EQ(lookUp("ABCDEF", list, 0, table, 3).found, 1);
}

TEST(HashLookup, FullOrDamagedTableIsAnError)
{
    const TextArray list = names(4, {"one", "two"});
    // The only slot is taken by "one", so the search for "two" finds neither its name nor a free
    // slot and has to stop with an error instead of circling.
    std::vector<int32_t> full = {1};
    const Lookup r = lookUp("two", list, 0, full, 4);
    EXPECT_EQ(r.errmes.trimmedStr(), "E-Hash table full");
    EXPECT_EQ(r.probes, 0);

    // A slot naming an entry beyond the list is never followed.
    std::vector<int32_t> damaged(3, 3);
    // Each slot holds 3 while the list has two names, so the fault shows wherever "one" hashes to.
    EXPECT_EQ(lookUp("one", list, 0, damaged, 4).errmes.trimmedStr(), "E-Q out of range");
}

struct Pair {
    bool found;
    int32_t first, second;
};

// For calls that must succeed; tests of refused actions call zkcda directly to see the status.
Pair duplicate(TextView action, const TextArray& list, bool ignoreCase)
{
    Pair p{};
    Status errmes;
    zkcda(action, list.count(), list, ignoreCase, p.found, p.first, p.second, errmes);
    EXPECT_FALSE(errmes.failed()) << errmes.trimmedStr();
    return p;
}

TEST(DuplicateNames, AllSearchReportsEveryDuplicateInTurn)
{
    const TextArray list = names(12, {"A", "B", "A", "B", "A"});
    Pair p = duplicate("allfirst", list, true);
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.second, 3);
    p = duplicate("allcontinue", list, true);
    EXPECT_EQ(p.first, 2);
    EXPECT_EQ(p.second, 4);
    p = duplicate("allcontinue", list, true);
    // The fifth name is paired with the first "A", not with the nearer one at 3: a repeated name
    // is reported against its first occurrence.
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.second, 5);
    EXPECT_FALSE(zkdup1::HashTable.allocated());  // the duplicate was the last name
    // Asking once more after the table is released is still in order and answers that nothing is
    // left.
    p = duplicate("allcontinue", list, true);
    EXPECT_FALSE(p.found);
}

TEST(DuplicateNames, FirstSearchHonoursTheCaseFlagAndReleasesTheTable)
{
    const TextArray list = names(12, {"COM1", "com2", "Com1"});
    Pair p = duplicate("first", list, true);
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.second, 3);
    EXPECT_FALSE(zkdup1::HashTable.allocated());
    EXPECT_FALSE(duplicate("first", list, false).found);
}

TEST(DuplicateNames, AbandonedAllSearchDoesNotBlockTheNext)
{
    const TextArray list = names(12, {"X", "X", "Y"});
    EXPECT_TRUE(duplicate("allfirst", list, false).found);  // table kept for a continuation
    // The new search has to start over despite the table left behind, and finds the pair at 1 and
    // 2 again.
    const Pair p = duplicate("first", list, false);
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.second, 2);
}

TEST(DuplicateNames, ProbeCountIsReportedWhenAsked)
{
    zkrun.reset();
    zkruni.reset();
    const TextArray list = names(12, {"P", "Q", "P"});
    // A global switch, so it is turned off again below to keep the report out of later tests.
    zkdup1::reportProbes = true;
    testing::internal::CaptureStdout();
    duplicate("first", list, false);
    const std::string out = testing::internal::GetCapturedStdout();
    zkdup1::reportProbes = false;
    EXPECT_NE(out.find("[ZKCDA. SKIPS=0]"), std::string::npos) << out;
}

TEST(DuplicateNames, ActionsOutOfOrderAreInternalFaults)
{
    const TextArray list = names(12, {"X"});
    bool found = true;
    int32_t first = 0, second = 0;
    Status errmes;
    // Actions are matched whole: "firsts" is not taken for "first".
    zkcda("firsts", 1, list, true, found, first, second, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected Action: firsts");
    duplicate("first", list, true);
    Status order;
    // A "first" search leaves nothing to continue, so this is refused, unlike "allcontinue" after
    // an exhausted "allfirst" search.
    zkcda("allcontinue", 1, list, true, found, first, second, order);
    EXPECT_EQ(order.trimmedStr(), "E-PreviousAction problem");
}

// A search left unfinished by one run is not taken up by the next: its "allcontinue" comes
// out of order there.
TEST(DuplicateNames, AFreshRunHasNoSearchToContinue)
{
    const TextArray list = names(12, {"A", "B", "A", "B"});
    ASSERT_TRUE(duplicate("allfirst", list, true).found);
    testing_support::startFresh();
    // Starts as true to show that the refused call clears it.
    bool found = true;
    int32_t first = 0, second = 0;
    Status errmes;
    zkcda("allcontinue", list.count(), list, true, found, first, second, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-PreviousAction problem");
    EXPECT_FALSE(found);
}

}  // namespace

}  // namespace duplicates_test
