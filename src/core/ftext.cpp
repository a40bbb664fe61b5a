// Fixed-width text views and their comparisons (blank padding, case-blind equality).
#include "core/ftext.h"

#include <cctype>

TextView TextView::sub(int first, int last) const
{
    first = std::max(first, 1);
    last = std::min(last, len_);
    // An empty range still points inside the text or just past its end: sub(8, 9) on 5 characters
    // cuts last to 5 and gives offset min(7, 5) = 5, length 0.
    if (last < first) return {p_ + std::min(std::max(first - 1, 0), len_), 0};
    return {p_ + first - 1, last - first + 1};
}

TextView TextView::trimmed() const
{
    return {p_, trimmedLength(*this)};
}

TextRef TextRef::sub(int first, int last) const
{
    first = std::max(first, 1);
    last = std::min(last, len_);
    if (last < first) return {p_ + std::min(std::max(first - 1, 0), len_), 0};
    return {p_ + first - 1, last - first + 1};
}

void TextRef::assign(TextView t) const
{
    const int n = std::min(t.len(), len_);
    // memmove: the source may overlap the destination (a text assigned from part of itself).
    std::memmove(p_, t.data(), static_cast<std::size_t>(n));
    // The tail is blanked only after the move, so an overlapping source is read before its
    // characters are overwritten.
    if (n < len_) std::memset(p_ + n, ' ', static_cast<std::size_t>(len_ - n));
}

void TextArray::resize(int len, int count)
{
    assert(len >= 0 && count >= 0);
    len_ = len;
    count_ = count;
    // Every text becomes blank, earlier contents included, and views taken before may dangle.
    buf_.assign(static_cast<std::size_t>(len) * static_cast<std::size_t>(count), ' ');
}

int trimmedLength(TextView t)
{
    int n = t.len();
    while (n > 0 && t[n - 1] == ' ') --n;
    return n;
}

bool isBlank(TextView t)
{
    return trimmedLength(t) == 0;
}

namespace {
template <class Eq>
bool comparePadded(TextView a, TextView b, Eq eq)
{
    // Running to the longer length lets the shorter text read as padded: "ab" equals "ab  " but
    // not "ab c".
    const int n = std::max(a.len(), b.len());
    for (int i = 0; i < n; ++i) {
        const char ca = i < a.len() ? a[i] : ' ';
        const char cb = i < b.len() ? b[i] : ' ';
        if (!eq(ca, cb)) return false;
    }
    return true;
}
}  // namespace

bool sameText(TextView a, TextView b)
{
    return comparePadded(a, b, [](char x, char y) { return x == y; });
}

bool sameTextIgnoringCase(TextView a, TextView b)
{
    return comparePadded(a, b, [](char x, char y) {
        // toupper is undefined for negative values other than EOF, hence the casts.
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

bool endsWithIgnoringCase(TextView text, TextView suffix)
{
    const int n = trimmedLength(text);
    // A text that is only the suffix fails the strict test; "run.cmf  " gives n = 7, so a
    // 4-character suffix is compared with positions 4 to 7.
    return n > suffix.len() && sameTextIgnoringCase(text.sub(n - suffix.len() + 1, n), suffix);
}
