// ZeroedBuffer: storage that comes zeroed, kept through growths and shrinks, with every
// value past the end zero again when the buffer grows back over it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/farray.h"

namespace farray_test {

namespace {

// Sizes in 4-byte values: small buffers are allocated, from 1 MiB on a buffer is a mapping;
// the mapped sizes fall on and between the 2 MiB large pages.
constexpr std::size_t kSmall = 1000;
constexpr std::size_t kOneMapped = 300'000;      // 1.2 MB
constexpr std::size_t kLargePageValues = 524'288;  // exactly 2 MiB
constexpr std::size_t kSeveralMapped = 850'000;  // 3.4 MB

// Writes value k + 1 at every k below n.
void fillCounting(ZeroedBuffer<int32_t>& b, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) b.data()[k] = static_cast<int32_t>(k + 1);
}

// The first place from `from` to `to` whose value is not what a counting fill up to
// `counted` and zeros after it give; `to` when all are.
std::size_t firstWrong(const ZeroedBuffer<int32_t>& b, std::size_t from, std::size_t to, std::size_t counted)
{
    for (std::size_t k = from; k < to; ++k) {
        const int32_t expected = k < counted ? static_cast<int32_t>(k + 1) : 0;
        if (b.data()[k] != expected) return k;
    }
    return to;
}

struct ResizeCase {
    std::size_t first, shrunk, regrown;
};

TEST(ZeroedBuffer, KeepsItsValuesAndGivesZerosPastAShrinkWhenItGrowsAgain)
{
    for (const ResizeCase& c : {ResizeCase{kSmall, 10, kSmall}, ResizeCase{kSeveralMapped, kOneMapped, kSeveralMapped},
                                ResizeCase{kSeveralMapped, kLargePageValues, kSeveralMapped},
                                ResizeCase{kSeveralMapped, kLargePageValues - 1, 2 * kSeveralMapped},
                                ResizeCase{kOneMapped, kSmall, kSeveralMapped}}) {
        SCOPED_TRACE(testing::Message() << c.first << " -> " << c.shrunk << " -> " << c.regrown);
        ZeroedBuffer<int32_t> b(c.first);
        EXPECT_EQ(firstWrong(b, 0, c.first, 0), c.first);
        fillCounting(b, c.first);
        ASSERT_TRUE(b.resize(c.shrunk));
        EXPECT_EQ(firstWrong(b, 0, c.shrunk, c.shrunk), c.shrunk);
        ASSERT_TRUE(b.resize(c.regrown));
        ASSERT_EQ(b.size(), c.regrown);
        EXPECT_EQ(firstWrong(b, 0, c.regrown, c.shrunk), c.regrown);
    }
}

TEST(ZeroedBuffer, ACopyHoldsTheSameValues)
{
    for (std::size_t n : {kSmall, kSeveralMapped}) {
        ZeroedBuffer<int32_t> b(n);
        fillCounting(b, n);
        const ZeroedBuffer<int32_t> copy(b);
        ASSERT_EQ(copy.size(), n);
        EXPECT_EQ(firstWrong(copy, 0, n, n), n);
    }
}

// An array that takes a buffer over holds its values where they are, without a copy, and
// grows or shrinks from it as from its own storage.
TEST(Array, TakesABufferOverAndGrowsFromIt)
{
    // first: the buffer's length, shrunk: the values written, regrown: the array's new length
    for (const ResizeCase& c : {ResizeCase{kSmall, kSmall, kSeveralMapped},
                                ResizeCase{kSeveralMapped, kSeveralMapped, 2 * kSeveralMapped},
                                ResizeCase{kSeveralMapped, kOneMapped, kSmall}}) {
        SCOPED_TRACE(testing::Message() << c.first << " -> " << c.regrown);
        ZeroedBuffer<int32_t> b(c.first);
        fillCounting(b, c.shrunk);
        const int32_t* values = b.data();
        Vec<int32_t> a;
        a.adopt(std::move(b));
        EXPECT_EQ(b.size(), 0u);
        ASSERT_TRUE(a.allocated());
        ASSERT_EQ(a.data(), values);
        ASSERT_EQ(a.size(), static_cast<int64_t>(c.first));
        EXPECT_EQ(a(1), 1);
        ASSERT_EQ(a.resize(static_cast<int64_t>(c.regrown)), 0);
        ASSERT_EQ(a.size(), static_cast<int64_t>(c.regrown));
        for (std::size_t k = 0; k < c.regrown; ++k) {
            const int32_t expected = k < c.shrunk ? static_cast<int32_t>(k + 1) : 0;
            ASSERT_EQ(a.data()[k], expected) << k;
        }
    }
}

}  // namespace

}  // namespace farray_test
