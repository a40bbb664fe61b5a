// The independent Header Array reader of the tests (see hareader.h).
#include "support/hareader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>

namespace hareader {
namespace {

using Bytes = std::vector<unsigned char>;

// A cursor over one record's fields.
class Fields {
public:
    explicit Fields(const Bytes& r) : r_(r) {}
    bool has(std::size_t n) const { return pos_ + n <= r_.size(); }
    int32_t i32()
    {
        if (!has(4)) return bad();
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(r_[pos_ + k]) << (8 * k);
        pos_ += 4;
        return static_cast<int32_t>(u);
    }
    float f32()
    {
        const int32_t i = i32();
        float v;
        std::memcpy(&v, &i, 4);
        return v;
    }
    std::string text(std::size_t n)
    {
        if (!has(n)) return bad(), std::string();
        std::string s(r_.begin() + static_cast<long>(pos_), r_.begin() + static_cast<long>(pos_ + n));
        pos_ += n;
        return s;
    }
    bool overrun() const { return overrun_; }
    bool atEnd() const { return pos_ == r_.size(); }

private:
    // After the first read past the end the cursor stays at the end, so later reads give 0 or an
    // empty text. A caller can thus take a whole row of fields and test overrun() once, beside
    // atEnd(), which is true after an overrun too.
    int32_t bad()
    {
        overrun_ = true;
        pos_ = r_.size();
        return 0;
    }
    // Held by reference, so the record must outlive the cursor; callers pass a named buffer or an
    // element of a record list, not a temporary.
    const Bytes& r_;
    std::size_t pos_ = 0;
    bool overrun_ = false;
};

// Works in two stages over one File: frame() cuts the bytes into records_, then arrays() walks
// them through next_, which take() moves on. Failures go to f_.problems and not to a return value,
// so the methods look there after calling one another; the first array with a problem ends the
// walk.
class Parser {
public:
    explicit Parser(File& f) : f_(f) {}

    // Each step covers the count, n bytes and the count again: a 4-byte record at p = 0 fills
    // bytes 0 to 11, and the next starts at 12. Stops at the first fault, with the records before
    // it kept.
    void frame(const Bytes& bytes)
    {
        std::size_t p = 0;
        while (p < bytes.size()) {
            if (p + 4 > bytes.size()) return problem("a record's byte count is cut off");
            const Bytes head(bytes.begin() + static_cast<long>(p), bytes.begin() + static_cast<long>(p + 4));
            // Widened through uint32_t: a count of -4 becomes 4294967292 and fails the length
            // test, where sign extension to a 64-bit size would make p + 8 + n wrap round to p +
            // 4.
            const auto n = static_cast<std::size_t>(static_cast<uint32_t>(Fields(head).i32()));
            if (p + 8 + n > bytes.size()) return problem("a record runs past the end of the file");
            Bytes tail(bytes.begin() + static_cast<long>(p + 4 + n), bytes.begin() + static_cast<long>(p + 8 + n));
            if (Fields(tail).i32() != static_cast<int32_t>(n)) return problem("a record's two byte counts differ");
            records_.emplace_back(bytes.begin() + static_cast<long>(p + 4), bytes.begin() + static_cast<long>(p + 4 + n));
            p += 8 + n;
        }
    }

    const std::vector<Bytes>& records() const { return records_; }

    void arrays()
    {
        while (next_ < records_.size() && f_.problems.empty()) array();
    }

private:
    // current_ changes only when a four-character header record is taken, so a fault met before
    // that is reported under the preceding array, or under none at the start.
    void problem(const std::string& what)
    {
        std::string where = current_.empty() ? std::string() : " (array " + current_ + ")";
        f_.problems.push_back(what + where);
    }
    const Bytes* take()
    {
        if (next_ >= records_.size()) return problem("the file ends inside an array"), nullptr;
        return &records_[next_++];
    }
    // The lead of a record other than a header record: four blanks.
    bool lead(Fields& r)
    {
        if (r.text(4) == "    ") return true;
        problem("a record does not begin with four blanks");
        return false;
    }
    // Checks one record's count of records still to come against the run's countdown.
    bool countdown(int32_t krec, int32_t& expected, bool first)
    {
        // The first record sets the length of the run: a first krec of 3 asks for 3, 2, 1 and
        // leaves expected at 2, 1, 0, where 0 ends the caller's loop.
        if (first) expected = krec;
        if (krec < 1 || krec != expected) return problem("records-still-to-come count out of order"), false;
        --expected;
        return true;
    }

    // Reads the header record, the descriptor and then the data in the form its type asks for. A
    // fault in the first two leaves the array out of f_.arrays; a fault in the data does not, so
    // the arrays there count as fully read only while problems is empty.
    void array()
    {
        const Bytes* h = take();
        if (!h) return;
        if (h->size() != 4) return problem("a header record is not 4 characters");
        Array a;
        a.header.assign(h->begin(), h->end());
        current_ = a.header;
        if (a.header == "    ") return problem("a header is blank");
        const Bytes* d = take();
        if (!d) return;
        Fields r(*d);
        if (!lead(r)) return;
        a.type = r.text(2);
        a.storage = r.text(4);
        a.longName = r.text(70);
        const int32_t ndim = r.i32();
        const bool seven = a.type == "RE" || a.type == "RL";
        if (a.type != "1C" && a.type != "2I" && a.type != "2R" && !seven) return problem("unknown data type " + a.type);
        if (ndim != (seven ? 7 : 2)) return problem("wrong number of dimensions");
        for (int32_t k = 0; k < ndim; ++k) a.dims.push_back(r.i32());
        if (r.overrun() || !r.atEnd()) return problem("descriptor record of the wrong length");
        for (int32_t dim : a.dims)
            if (dim < 0) return problem("a negative dimension");
        if (!a.storedInFull()) passOver();
        else if (a.type == "1C") strings(a.dims[0], a.dims[1], a.strings);
        else if (seven) realArray(a);
        else matrix(a);
        f_.arrays.push_back(a);
    }

    // The records of an array stored other than in full, each led by four blanks as every
    // record of an array after its header record, up to the next header record: not read.
    void passOver()
    {
        while (next_ < records_.size() && records_[next_].size() >= 4 &&
               std::equal(records_[next_].begin(), records_[next_].begin() + 4, "    "))
            ++next_;
    }

    // The data records of one run: each its lead and its count of records still to come,
    // checked; `each` takes the fields after the count and returns false to stop.
    template <class Each>
    void run(Each each)
    {
        // countdown() sets this from the first record. The loop body runs before the test, so even
        // an array without elements needs a record.
        int32_t expected = 0;
        bool first = true;
        do {
            const Bytes* rec = take();
            if (!rec) return;
            Fields r(*rec);
            // Order matters: lead() and r.i32() move the cursor past 8 bytes before `each` sees
            // it, and a failure in one keeps the next from reporting again.
            if (!lead(r) || !countdown(r.i32(), expected, first) || !each(r)) return;
            first = false;
        } while (expected > 0);
    }
    bool fails(const std::string& what)
    {
        problem(what);
        return false;
    }

    // A run of "1C" records of n strings of length len.
    void strings(int32_t n, int32_t len, std::vector<std::string>& out)
    {
        // Five strings in two records come as count 2 with k = 3, then count 1 with k = 2. `out`
        // must be empty on entry, since its size is what is held against n.
        run([&](Fields& r) {
            const int32_t total = r.i32(), k = r.i32();
            if (total != n) return fails("string total differs from the descriptor");
            if (k < 0 || static_cast<int64_t>(out.size()) + k > n) return fails("too many strings");
            for (int32_t i = 0; i < k; ++i) out.push_back(r.text(static_cast<std::size_t>(len)));
            if (r.overrun() || !r.atEnd()) return fails("string record of the wrong length");
            return true;
        });
        if (f_.problems.empty() && static_cast<int32_t>(out.size()) != n) problem("fewer strings than the total");
    }

    // "2I" / "2R": every element covered by exactly one record.
    void matrix(Array& a)
    {
        const int64_t m = a.dims[0], n = a.dims[1];
        // Counts the writes to each element, so that both a gap (0) and an overlap (2 or more)
        // show at the end.
        std::vector<int> covered(static_cast<std::size_t>(m * n), 0);
        const bool integer = a.type == "2I";
        if (integer) a.ints.assign(covered.size(), 0);
        else a.reals.assign(covered.size(), 0.0f);
        run([&](Fields& r) {
            const int32_t rm = r.i32(), rn = r.i32();
            const int32_t r1 = r.i32(), r2 = r.i32(), c1 = r.i32(), c2 = r.i32();
            if (rm != m || rn != n) return fails("matrix size differs from the descriptor");
            // An empty matrix still has its record, with bounds that name no element: for 3 by 0
            // they are 1, 3, 1, 0 and nothing follows.
            if (m == 0 || n == 0) {
                if (r1 != 1 || r2 != m || c1 != 1 || c2 != n || !r.atEnd()) return fails("empty matrix record wrong");
                return true;
            }
            if (r1 < 1 || r2 > m || r1 > r2 || c1 < 1 || c2 > n || c1 > c2) return fails("block outside the matrix");
            for (int64_t c = c1; c <= c2; ++c)
                for (int64_t i = r1; i <= r2; ++i) {
                    // Column by column, rows fastest: with m = 3, row 2 of column 2 lands at (2 -
                    // 1) * 3 + 1 = 4.
                    const auto at = static_cast<std::size_t>((c - 1) * m + (i - 1));
                    ++covered[at];
                    if (integer) a.ints[at] = r.i32();
                    else a.reals[at] = r.f32();
                }
            if (r.overrun() || !r.atEnd()) return fails("matrix record of the wrong length");
            return true;
        });
        if (!f_.problems.empty()) return;
        for (int c : covered)
            if (c != 1) return problem("the records do not tile the matrix");
    }

    // Reads the labelling record of an "RE" array and then the runs of element names it announces
    // in nls. Sets a.labelName, a.setNames and a.elementBlocks; fields that serve no check are
    // read just to move the cursor to the next one.
    void labelling(Array& a)
    {
        const Bytes* rec = take();
        if (!rec) return;
        Fields r(*rec);
        if (!lead(r)) return;
        const int32_t nls = r.i32();
        r.i32();
        const int32_t acdim = r.i32();
        a.labelName = r.text(12);
        // Only the lowest byte decides: 1 is true, 256 is false.
        const bool names = (r.i32() & 0xff) != 0;
        // Bounds the loops below, and keeps k inside a.dims, which has 7 entries for this type.
        if (acdim < 0 || acdim > 7) return problem("labelled dimensions out of range");
        for (int32_t k = 0; k < acdim; ++k) a.setNames.push_back(r.text(12));
        std::vector<char> status;
        for (int32_t k = 0; k < acdim; ++k) status.push_back(r.text(1)[0]);
        for (int32_t k = 0; k < acdim; ++k) r.i32();
        const int32_t ne = r.i32();
        if (ne < 0 || ne > 7) return problem("element count out of range");
        for (int32_t k = 0; k < ne; ++k) r.text(12);
        if (r.overrun() || !r.atEnd()) return problem("labelling record of the wrong length");
        if (!names && (nls != 0 || ne != 0)) return problem("names flag false with names");
        if (nls < 0 || nls > acdim) return problem("element-name blocks out of range");
        int32_t found = 0;
        // A set used for several dimensions has one block, at its first 'k' dimension: for sets A,
        // B, A, all marked 'k', with nls 2, blocks are read for k = 0 and k = 1, and the loop
        // ends.
        for (int32_t k = 0; k < acdim && found < nls; ++k) {
            if (status[static_cast<std::size_t>(k)] != 'k') continue;
            bool earlier = false;
            for (int32_t j = 0; j < k; ++j) earlier = earlier || (status[static_cast<std::size_t>(j)] == 'k' && a.setNames[static_cast<std::size_t>(j)] == a.setNames[static_cast<std::size_t>(k)]);
            if (earlier) continue;
            a.elementBlocks.emplace_back();
            strings(a.dims[static_cast<std::size_t>(k)], 12, a.elementBlocks.back());
            ++found;
        }
        if (found != nls) problem("fewer element-name blocks than announced");
    }

    // "RE" / "RL": the extents record, then ranges and values records tiling the array.
    void realArray(Array& a)
    {
        if (a.type == "RE") labelling(a);
        if (!f_.problems.empty()) return;
        int64_t size = 1;
        for (int32_t e : a.dims) size *= e;
        a.reals.assign(static_cast<std::size_t>(size), 0.0f);
        std::vector<int> covered(static_cast<std::size_t>(size), 0);
        const Bytes* rec = take();
        if (!rec) return;
        Fields x(*rec);
        if (!lead(x)) return;
        int32_t expected = x.i32();
        if (x.i32() != 7) return problem("extents record without 7");
        for (int k = 0; k < 7; ++k)
            if (x.i32() != a.dims[static_cast<std::size_t>(k)]) return problem("extents differ from the descriptor");
        // The count covers this record and two for each block, so it is odd: two blocks give 5,
        // then 4, 3, 2, 1. A count of 1 means no blocks, which fits only an array without
        // elements.
        if (x.overrun() || !x.atEnd() || expected < 1 || (expected - 1) % 2 != 0) return problem("extents record wrong");
        --expected;
        while (expected > 0) {
            const Bytes* rr = take();
            if (!rr) return;
            Fields r(*rr);
            if (!lead(r)) return;
            if (!countdown(r.i32(), expected, false)) return;
            int32_t lo[7], hi[7];
            for (int k = 0; k < 7; ++k) {
                lo[k] = r.i32();
                hi[k] = r.i32();
                // With a zero extent no lo and hi pass this test, so an empty array can have no
                // blocks.
                if (lo[k] < 1 || hi[k] > a.dims[static_cast<std::size_t>(k)] || lo[k] > hi[k]) return problem("block outside the array");
            }
            const Bytes* vr = take();
            if (!vr) return;
            Fields v(*vr);
            if (!lead(v)) return;
            if (!countdown(v.i32(), expected, false)) return;
            int32_t idx[7];
            for (int k = 0; k < 7; ++k) idx[k] = lo[k];
            for (bool more = true; more;) {
                int64_t at = 0, stride = 1;
                for (int k = 0; k < 7; ++k) {
                    // First dimension fastest: for extents 2, 3, 1, ... the element (2, 3, 1, ...)
                    // is at 1 * 1 + 2 * 2 = 5, the last of six.
                    at += (idx[k] - 1) * stride;
                    stride *= a.dims[static_cast<std::size_t>(k)];
                }
                ++covered[static_cast<std::size_t>(at)];
                a.reals[static_cast<std::size_t>(at)] = v.f32();
                more = false;
                // Steps the index like an odometer: the first dimension below its hi goes up by
                // one and those before it return to lo. For lo 1, 1 and hi 2, 2 the order is
                // (1,1), (2,1), (1,2), (2,2). When none can go up, more stays false and the block
                // is done.
                for (int k = 0; k < 7 && !more; ++k) {
                    if (idx[k] < hi[k]) ++idx[k], more = true;
                    else idx[k] = lo[k];
                }
            }
            if (v.overrun() || !v.atEnd()) return problem("values record of the wrong length");
        }
        if (size == 0) return;
        for (int c : covered)
            if (c != 1) return problem("the blocks do not tile the array");
    }

    File& f_;
    std::vector<Bytes> records_;
    std::size_t next_ = 0;
    std::string current_;
};

}  // namespace

std::string Array::form() const
{
    std::string s = type + " ";
    for (std::size_t k = 0; k < dims.size(); ++k) s += (k ? "x" : "") + std::to_string(dims[k]);
    return s;
}

std::string Array::trimmedLongName() const
{
    const std::size_t end = longName.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : longName.substr(0, end + 1);
}

std::vector<std::string> File::headers() const
{
    std::vector<std::string> h;
    for (const Array& a : arrays) h.push_back(a.header);
    return h;
}

// Gives the first array of that header, or null. The pointer is into `arrays`, so it lasts no
// longer than this File, and adding an array may end it.
const Array* File::find(const std::string& header) const
{
    for (const Array& a : arrays)
        if (a.header == header) return &a;
    return nullptr;
}

File parse(const std::vector<unsigned char>& bytes)
{
    File f;
    Parser p(f);
    p.frame(bytes);
    if (f.problems.empty()) p.arrays();
    return f;
}

File read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        File f;
        f.problems.push_back("cannot open " + path);
        return f;
    }
    return parse(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

namespace {

// One variable's components named by a pointer-and-list pair (`counts` under the header,
// the component numbers under the header ending "L"): none, all, or those listed.
class ComponentLists {
public:
    // The list's header keeps the first three characters: "ORND" goes with "ORNL". Either array
    // may be missing; the pointers are into `solution`, which must outlive this object.
    ComponentLists(const File& solution, const std::string& header)
        : counts_(solution.find(header)), list_(solution.find(header.substr(0, 3) + "L"))
    {
    }
    bool present() const { return counts_ != nullptr; }
    // The 0-based components of variable `v` (of `n`), in list order; false when the
    // lists do not fit the file.
    bool of(std::size_t v, int32_t n, std::vector<int32_t>& components)
    {
        components.clear();
        if (!counts_ || v >= counts_->ints.size()) return false;
        const int32_t p = counts_->ints[v];
        if (p < 0 || p > n) return false;
        // A count equal to n means all, and takes nothing from the list. This also covers n = 0,
        // which gives no components.
        if (p == n) {
            for (int32_t k = 0; k < n; ++k) components.push_back(k);
            return true;
        }
        for (int32_t j = 0; j < p; ++j) {
            if (!list_ || used_ >= list_->ints.size()) return false;
            const int32_t c = list_->ints[used_++];
            if (c < 1 || c > n) return false;
            components.push_back(c - 1);
        }
        return true;
    }

private:
    const Array* counts_;
    const Array* list_;
    // Place in the list, shared by successive calls, so of() must be called once for v = 0, 1, 2
    // and so on. With counts 2, 3, 1 and sizes 4, 3, 5, variable 0 takes list entries 0 and 1,
    // variable 1 none, and variable 2 entry 2.
    std::size_t used_ = 0;
};

// Places `values[start - 1 + j]` at `components[j]` of `into`; false when out of range.
bool place(const std::vector<int32_t>& components, const Array* starts, std::size_t v, const Array* values,
           std::vector<double>& into)
{
    if (components.empty()) return true;
    if (!starts || !values || v >= starts->ints.size() || starts->ints[v] < 1) return false;
    // Starts are 1-based: a start of 4 with two components takes values 3 and 4, counting from 0.
    const auto first = static_cast<std::size_t>(starts->ints[v] - 1);
    if (first + components.size() > values->reals.size()) return false;
    for (std::size_t j = 0; j < components.size(); ++j)
        into[static_cast<std::size_t>(components[j])] = values->reals[first + j];
    return true;
}

}  // namespace

// Builds each variable's full vector from the pieces on the file: components start at 0, the
// retained results are placed, then the shocks. Keyed by the name without trailing blanks. An
// empty map means that a needed array is missing or that no variable could be filled.
std::map<std::string, std::vector<double>> cumulativeResults(const File& solution)
{
    std::map<std::string, std::vector<double>> r;
    const Array* names = solution.find("VARS");
    const Array* counts = solution.find("VNCP");
    ComponentLists endogenous(solution, "ORND"), retained(solution, "CMND"), shocked(solution, "SHCK");
    if (!names || !counts || !endogenous.present() || !retained.present()) return r;
    std::vector<int32_t> endo, kept, shocks;
    for (size_t v = 0; v < names->strings.size() && v < counts->ints.size(); ++v) {
        const int32_t n = counts->ints[v];
        // The lists must move on together, so this stands before any `continue`. After a failure
        // their places are no longer known, which would spoil the later variables; hence `break`,
        // keeping what is done.
        if (!endogenous.of(v, n, endo) || !retained.of(v, n, kept) || (shocked.present() && !shocked.of(v, n, shocks)))
            break;
        if (n <= 0 || kept.size() != endo.size()) continue;  // endogenous components not on the file
        std::vector<double> values(static_cast<std::size_t>(n), 0.0);
        // `shocks` is still empty when the file has no shock counts, and place() then accepts it
        // without looking for starts or values.
        if (!place(kept, solution.find("PCUM"), v, solution.find("CUMS"), values) ||
            !place(shocks, solution.find("PSHK"), v, solution.find("SHOC"), values))
            continue;
        std::string name = names->strings[v];
        // For a name of blanks alone, npos + 1 wraps to 0 and the whole name goes.
        name.erase(name.find_last_not_of(' ') + 1);
        r[name] = std::move(values);
    }
    return r;
}

// --- The results part of a Solution file in "4b" form -----------------------------------

namespace {

// Walks the records of the results part: small records of four blanks and numbers or a
// text, and arrays as runs of blocked records (tag of four blanks, records still to come
// counting down to 1, the array's length, the number in this record, the values).
class Results4bParser {
public:
    Results4bParser(const std::vector<Bytes>& records, std::size_t next, std::vector<std::string>& problems)
        : records_(records), next_(next), problems_(problems)
    {
    }

    // A record of four blanks and `n` integers (zeros where it fails).
    std::vector<int32_t> integers(std::size_t n)
    {
        // Sized before anything can fail, so that callers may index the result without a test.
        std::vector<int32_t> values(n, 0);
        Fields f(take());
        if (f.text(4) != "    ") return problem("a record without its four blanks"), values;
        for (int32_t& v : values) v = f.i32();
        if (f.overrun() || !f.atEnd()) problem("a record of the wrong length");
        return values;
    }
    std::string text(std::size_t n)
    {
        Fields f(take());
        if (f.text(4) != "    ") return problem("a record without its four blanks"), std::string();
        std::string t = f.text(n);
        if (f.overrun() || !f.atEnd()) problem("a record of the wrong length");
        return t;
    }
    std::vector<int32_t> blockedIntegers()
    {
        std::vector<int32_t> v;
        blocked([&](Fields& f) { v.push_back(f.i32()); }, [&] { return v.size(); });
        return v;
    }
    std::vector<float> blockedReals()
    {
        std::vector<float> v;
        blocked([&](Fields& f) { v.push_back(f.f32()); }, [&] { return v.size(); });
        return v;
    }
    // Looks at the shared list, so a problem added by the caller or by another parser counts as
    // well.
    bool failed() const { return !problems_.empty(); }

private:
    const Bytes& take()
    {
        static const Bytes none;
        if (next_ >= records_.size()) return problem("the file ends inside the results"), none;
        return records_[next_++];
    }
    void problem(const std::string& what) { problems_.push_back(what); }

    template <class Value, class Size>
    void blocked(Value value, Size size)
    {
        // -1 marks the first record, which sets both. Ten values in blocks of four come as counts
        // 3, 2, 1 with k = 4, 4, 2 and length 10 in each.
        int32_t expected = -1, total = -1;
        do {
            Fields f(take());
            if (f.text(4) != "    ") return problem("a blocked record without its tag");
            const int32_t krec = f.i32(), length = f.i32(), k = f.i32();
            if (expected == -1) expected = krec, total = length;
            if (krec != expected || krec < 1 || length != total || k < 0 || k > total)
                return problem("blocked records that do not count down");
            for (int32_t i = 0; i < k; ++i) value(f);
            if (f.overrun() || !f.atEnd()) return problem("a blocked record of the wrong length");
            --expected;
        } while (expected > 0 && !failed());
        if (!failed() && size() != static_cast<std::size_t>(total)) problem("blocked records short of their length");
    }

    const std::vector<Bytes>& records_;
    std::size_t next_;
    std::vector<std::string>& problems_;
};

// The index of the first record that holds `name` alone, or the number of records.
std::size_t recordNamed(const std::vector<Bytes>& records, const std::string& name)
{
    for (std::size_t k = 0; k < records.size(); ++k)
        if (records[k].size() == name.size() && std::equal(name.begin(), name.end(), records[k].begin())) return k;
    return records.size();
}

}  // namespace

// Finds the parts by their name records and reads each with its own Results4bParser, all adding to
// r.problems. Then the counts are held against one another: CMND's counts, the STLS columns and
// the CUMS values must agree on the retained total.
Results4b parseResults4b(const std::vector<unsigned char>& bytes, int32_t variables)
{
    Results4b r;
    File framing;
    Parser frames(framing);
    frames.frame(bytes);
    r.problems = framing.problems;
    const std::vector<Bytes>& records = frames.records();
    const std::size_t stls = recordNamed(records, "STLS"), cums = recordNamed(records, "CUMS");
    const std::size_t cmnd = recordNamed(records, "CMND");
    if (cums == records.size()) r.problems.push_back("no record CUMS");
    // A missing name has the index records.size(). Once CUMS is known to be there, this one test
    // therefore covers CMND missing as well as CMND too late.
    if (cmnd > stls || cmnd > cums) r.problems.push_back("no list CMND before the results");
    if (!r.problems.empty()) return r;
    Results4bParser list(records, cmnd + 1, r.problems);
    r.retainedCounts = list.blockedIntegers();
    if (static_cast<int32_t>(r.retainedCounts.size()) != variables) r.problems.push_back("CMND's counts");
    // False too when STLS is missing, since its index is then the record count; the columns are
    // passed over without a problem.
    if (stls < cums) {
        Results4bParser p(records, stls + 1, r.problems);
        r.columns = p.integers(1)[0];
        r.retained = p.integers(1)[0];
        for (int32_t c = 0; c < r.columns && !p.failed(); ++c) {
            Column4b column;
            const std::vector<int32_t> number = p.integers(2);
            if (number[0] != 0) r.problems.push_back("a column record without its 0");
            column.number = number[1];
            column.description = p.text(77);
            column.counts = p.blockedIntegers();
            column.list = p.blockedIntegers();
            column.values = p.blockedReals();
            if (static_cast<int32_t>(column.counts.size()) != variables) r.problems.push_back("a column's counts");
            r.subtotals.push_back(column);
        }
    }
    Results4bParser p(records, cums + 1, r.problems);
    const int32_t retained = p.integers(1)[0];
    if (r.retained >= 0 && retained != r.retained) r.problems.push_back("CUMS and STLS differ on the count");
    r.retained = retained;
    if (p.integers(2) != std::vector<int32_t>{0, 0}) r.problems.push_back("CUMS without its 0 0 record");
    r.cumulative = p.blockedReals();
    if (static_cast<int32_t>(r.cumulative.size()) != r.retained) r.problems.push_back("CUMS of the wrong length");
    for (const Column4b& column : r.subtotals)
        if (static_cast<int32_t>(column.values.size()) != r.retained) r.problems.push_back("a column of the wrong length");
    const auto retainedValues = std::accumulate(r.retainedCounts.begin(), r.retainedCounts.end(), int64_t{0});
    if (retainedValues != r.retained) r.problems.push_back("CMND's counts and CUMS differ on the count");
    return r;
}

Results4b readResults4b(const std::string& path, int32_t variables)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Results4b r;
        r.problems.push_back("cannot open " + path);
        return r;
    }
    return parseResults4b(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), variables);
}

namespace {

// bitDepartures() leaves the contents of these arrays out of account, though their presence must
// still match.
bool describesTheRun(const std::string& header)
{
    for (const char* h : {"XXCD", "XXTD", "PGNM", "WDIR", "CMDL", "CMDF", "CMFN", "VDSC"})
        if (header == h) return true;
    return false;
}

// Compares bits and not values: 0.0 and -0.0 differ, and a NaN equals one of the same pattern,
// both unlike ==.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

// Compares two files array by array and returns an empty text when nothing departs, otherwise a
// message or the headers that differ, each followed by a blank. Headers in `absent` are accepted
// in the first file and refused in the second.
std::string bitDepartures(const std::string& a, const std::string& b, const std::vector<std::string>& absent)
{
    const File first = read(a), second = read(b);
    if (!first.ok() || !second.ok()) return "unreadable: " + (first.ok() ? b : a);
    std::vector<std::string> headers;
    for (const std::string& h : first.headers())
        if (std::find(absent.begin(), absent.end(), h) == absent.end()) headers.push_back(h);
    // Order counts: the same headers in another order give "other headers:" with nothing after it.
    if (headers != second.headers()) {
        std::string listed = "other headers:";
        for (const std::string& h : second.headers())
            if (std::find(headers.begin(), headers.end(), h) == headers.end()) listed += " +" + h;
        for (const std::string& h : headers)
            if (!second.find(h)) listed += " -" + h;
        return listed;
    }
    std::string departures;
    for (const Array& x : first.arrays) {
        const Array* y = second.find(x.header);
        // y is null for the headers in `absent`, which the second file does not have.
        if (y == nullptr || describesTheRun(x.header)) continue;
        const bool same = x.form() == y->form() && x.storage == y->storage && x.longName == y->longName &&
                          x.strings == y->strings && x.ints == y->ints && sameBits(x.reals, y->reals) &&
                          x.labelName == y->labelName && x.setNames == y->setNames &&
                          x.elementBlocks == y->elementBlocks;
        if (!same) departures += x.header + " ";
    }
    return departures;
}

}  // namespace hareader
