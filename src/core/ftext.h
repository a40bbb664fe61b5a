// Fixed-width texts: the system's texts have a declared length that is observable
// (blank padding, comparisons of texts of different lengths, all-blank texts).
//   FText<N>   owns N characters, blank-padded; used for record fields and shared records.
//   TextView   a read-only view of a text of any declared length (the parameter type).
//   TextRef    a writable view of a text of any declared length (a text argument that is written).
//   TextArray  `count` texts of one declared length in one contiguous buffer, so that a
//              string list can be written to a record straight from memory.
// Positions in `sub` are 1-based and inclusive, as in the system's own texts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/bounds.h"

template <int N>
class FText;

class TextView {
public:
    constexpr TextView() = default;
    constexpr TextView(const char* p, int len) : p_(p), len_(len) {}
    template <std::size_t M>
    constexpr TextView(const char (&literal)[M]) : p_(literal), len_(static_cast<int>(M - 1)) {}
    TextView(std::string_view s) : p_(s.data()), len_(static_cast<int>(s.size())) {}
    TextView(const std::string& s) : p_(s.data()), len_(static_cast<int>(s.size())) {}

    constexpr const char* data() const { return p_; }
    constexpr int len() const { return len_; }               // declared length
    constexpr char operator[](int i) const { return p_[i]; }  // 0-based character access
    char at(int pos) const { VASK_BOUNDS(pos >= 1 && pos <= len_); return p_[pos - 1]; }  // 1-based

    // Characters `first`..`last` (1-based, inclusive), cut to the text.
    TextView sub(int first, int last) const;
    TextView from(int first) const { return sub(first, len_); }
    // The text without its trailing blanks (possibly empty).
    TextView trimmed() const;
    std::string_view sv() const { return {p_, static_cast<std::size_t>(len_)}; }
    std::string str() const { return std::string(sv()); }             // whole declared length
    std::string trimmedStr() const { return std::string(trimmed().sv()); }

private:
    const char* p_ = "";
    int len_ = 0;
};

class TextRef {
public:
    TextRef(char* p, int len) : p_(p), len_(len) {}
    char* data() const { return p_; }
    int len() const { return len_; }
    char& operator[](int i) const { return p_[i]; }
    char& at(int pos) const { VASK_BOUNDS(pos >= 1 && pos <= len_); return p_[pos - 1]; }
    TextRef sub(int first, int last) const;
    TextView view() const { return {p_, len_}; }
    operator TextView() const { return view(); }
    std::string str() const { return view().str(); }
    std::string trimmedStr() const { return view().trimmedStr(); }

    // Copies `t` in, cut to the declared length or padded with blanks (text assignment).
    void assign(TextView t) const;
    // Assignment copies characters, as a text assignment does; it never re-points the view.
    const TextRef& operator=(TextView t) const { assign(t); return *this; }
    const TextRef& operator=(const TextRef& t) const { assign(t.view()); return *this; }
    template <int M>
    const TextRef& operator=(const FText<M>& t) const { assign(t.view()); return *this; }
    TextRef(const TextRef&) = default;
    void blank() const { std::memset(p_, ' ', static_cast<std::size_t>(len_)); }

private:
    char* p_;
    int len_;
};

template <int N>
class FText {
    static_assert(N >= 1, "a text has at least one character");

public:
    FText() { std::memset(c_, ' ', N); }
    FText(TextView t) { ref().assign(t); }
    template <std::size_t M>
    FText(const char (&literal)[M]) { ref().assign(TextView(literal)); }
    FText& operator=(TextView t) { ref().assign(t); return *this; }
    template <std::size_t M>
    FText& operator=(const char (&literal)[M]) { ref().assign(TextView(literal)); return *this; }

    static constexpr int size = N;
    int len() const { return N; }
    char* data() { return c_; }
    const char* data() const { return c_; }
    char& operator[](int i) { return c_[i]; }
    char operator[](int i) const { return c_[i]; }
    char& at(int pos) { VASK_BOUNDS(pos >= 1 && pos <= N); return c_[pos - 1]; }  // 1-based
    char at(int pos) const { VASK_BOUNDS(pos >= 1 && pos <= N); return c_[pos - 1]; }
    TextView view() const { return {c_, N}; }
    TextRef ref() { return {c_, N}; }
    operator TextView() const { return view(); }
    operator TextRef() { return ref(); }
    TextView sub(int first, int last) const { return view().sub(first, last); }
    TextRef sub(int first, int last) { return ref().sub(first, last); }
    TextView trimmed() const { return view().trimmed(); }
    std::string str() const { return view().str(); }
    std::string trimmedStr() const { return view().trimmedStr(); }
    void blank() { std::memset(c_, ' ', N); }

private:
    char c_[N];
};

class TextArray {
public:
    TextArray() = default;
    TextArray(int len, int count) { resize(len, count); }
    void resize(int len, int count);
    int len() const { return len_; }
    int count() const { return count_; }
    TextRef operator()(int i) { VASK_BOUNDS(i >= 1 && i <= count_); return {&buf_[offset(i)], len_}; }
    TextView operator()(int i) const { VASK_BOUNDS(i >= 1 && i <= count_); return {&buf_[offset(i)], len_}; }
    char* data() { return buf_.data(); }
    const char* data() const { return buf_.data(); }

private:
    std::size_t offset(int i) const { return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(len_); }
    int len_ = 0;
    int count_ = 0;
    std::vector<char> buf_;
};

// Length without trailing blanks; 0 for an all-blank or empty text.
int trimmedLength(TextView t);
bool isBlank(TextView t);
// Equality as the system compares texts: the shorter one is padded with blanks.
bool sameText(TextView a, TextView b);
// The same, without regard to letter case.
bool sameTextIgnoringCase(TextView a, TextView b);
// True when `text` (without trailing blanks) is longer than its suffix and ends in it,
// letter case ignored.
bool endsWithIgnoringCase(TextView text, TextView suffix);
inline bool operator==(TextView a, TextView b) { return sameText(a, b); }
