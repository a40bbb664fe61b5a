// A read-only view of `count` texts of one declared length stored back to back: a whole
// TextArray or a run of consecutive entries of one (for example the element names of one
// set inside the store of all element names). Positions are 1-based.
#pragma once

#include "core/ftext.h"

class TextListView {
public:
    TextListView() = default;
    TextListView(const char* data, int len, int count) : data_(data), len_(len), count_(count) {}
    TextListView(const TextArray& list) : data_(list.data()), len_(list.len()), count_(list.count()) {}

    int len() const { return len_; }      // declared length of every entry
    int count() const { return count_; }  // number of entries
    TextView operator()(int i) const
    {
        VASK_BOUNDS(i >= 1 && i <= count_);
        return {data_ + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(len_), len_};
    }
    // Entries first..first+n-1 as a list of their own (the caller keeps them in range).
    TextListView slice(int first, int n) const
    {
        VASK_BOUNDS(first >= 1 && n >= 0 && first - 1 + n <= count_);
        return {data_ + static_cast<std::size_t>(first - 1) * static_cast<std::size_t>(len_), len_, n};
    }

private:
    const char* data_ = "";
    int len_ = 0;
    int count_ = 0;
};
