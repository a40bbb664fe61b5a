// zkqsort: sorts reals in place by quick sort, short segments by interchange sort, and
// carries an index array along so that index(k) is the original position of value(k).
// No shared records.
#include "core/sortindex.h"

#include <utility>

namespace {

// Segments of at most this many values go to the interchange sort.
constexpr int32_t kShortSegment = 6;

struct IndexedValues {
    VecView<float> values;
    VecView<int32_t> index;

    void exchange(int32_t a, int32_t b) const
    {
        std::swap(values(a), values(b));
        std::swap(index(a), index(b));
    }

    void interchangeSort(int32_t left, int32_t right) const
    {
        for (int32_t i = left; i < right; ++i) {
            for (int32_t j = i + 1; j <= right; ++j) {
                if (values(i) > values(j)) exchange(i, j);
            }
        }
    }

    // Partitions left..right around the value in its middle; returns the two segments
    // left..j and i..right that remain to be sorted.
    std::pair<int32_t, int32_t> partition(int32_t left, int32_t right) const
    {
        const float pivot = values(left + (right - left) / 2);
        int32_t i = left - 1;
        int32_t j = right + 1;
        for (;;) {
            do ++i; while (values(i) < pivot);
            do --j; while (values(j) > pivot);
            if (i >= j) break;
            exchange(i, j);
        }
        if (i == j) ++i;
        return {j, i};
    }

    // Sorts left..right. The segments of a partition are disjoint, so the order in which
    // they are sorted does not change the result: the smaller one is sorted by recursion
    // and the larger one by the loop, which bounds the depth of recursion by log2(n).
    void quickSort1(int32_t left, int32_t right) const
    {
        while (right >= left + kShortSegment) {
            const auto [j, i] = partition(left, right);
            if (j - left < right - i) {
                if (left < j) quickSort1(left, j);
                left = i;
            } else {
                if (i < right) quickSort1(i, right);
                right = j;
            }
        }
        if (left < right) interchangeSort(left, right);
    }
};

}  // namespace

void zkqsort(int32_t n, bool descending, VecView<float> values, VecView<int32_t> index)
{
    for (int32_t k = 1; k <= n; ++k) index(k) = k;
    const IndexedValues sorter{values, index};
    if (n > 1) sorter.quickSort1(1, n);
    if (descending) {
        for (int32_t k = 1; k <= n / 2; ++k) sorter.exchange(k, n + 1 - k);
    }
}
