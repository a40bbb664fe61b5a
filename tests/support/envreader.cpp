// The independent reader of saved closures. A file is a run of records, each framed by its
// byte count before and after. "ha" arrays: a header record of 4 characters, a descriptor
// record (4 blanks, the type, "FULL", a 70-character long name, the number of dimensions
// and the dimensions), then data records that each begin with 4 blanks and the count of
// records still to come: "1C" records hold the total and own string counts before the
// strings, "2I" records the matrix shape and the row and column ranges before the values.
// "4b" arrays: the header record, then blocked records of 4 blanks, the count still to come,
// the total, the own count and the values.
#include "support/envreader.h"

#include <cstring>
#include <optional>

#include "support/support.h"

namespace testing_support {
namespace {

using Record = std::vector<unsigned char>;

std::vector<Record> recordsOf(const std::vector<unsigned char>& file, bool& ok)
{
    std::vector<Record> records;
    std::size_t p = 0;
    auto count = [&](std::size_t at) {
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(file[at + static_cast<std::size_t>(k)]) << (8 * k);
        return static_cast<std::size_t>(u);
    };
    ok = true;
    while (p + 4 <= file.size()) {
        const std::size_t n = count(p);
        if (p + 8 + n > file.size() || count(p + 4 + n) != n) {
            ok = false;
            break;
        }
        records.emplace_back(file.begin() + static_cast<long>(p + 4), file.begin() + static_cast<long>(p + 4 + n));
        p += 8 + n;
    }
    if (p != file.size()) ok = false;
    return records;
}

int32_t intAt(const Record& r, std::size_t at)
{
    if (at + 4 > r.size()) return INT32_MIN;
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(r[at + static_cast<std::size_t>(k)]) << (8 * k);
    return static_cast<int32_t>(u);
}

std::string textAt(const Record& r, std::size_t at, std::size_t n)
{
    if (at + n > r.size()) return {};
    return std::string(r.begin() + static_cast<long>(at), r.begin() + static_cast<long>(at + n));
}

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class Reader {
public:
    explicit Reader(std::vector<Record> records) : records_(std::move(records)) {}

    // Position just after the header record `header`; false when there is none.
    bool find(const std::string& header)
    {
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (records_[i].size() == 4 && textAt(records_[i], 0, 4) == header) {
                next_ = i + 1;
                return true;
            }
        }
        return false;
    }
    const Record* take() { return next_ < records_.size() ? &records_[next_++] : nullptr; }

    // A "2I" array after its header: the descriptor, then its data records.
    std::optional<std::vector<int32_t>> haInts(std::string* longName = nullptr)
    {
        const Record* d = take();
        if (!d || textAt(*d, 0, 4) != "    " || textAt(*d, 4, 2) != "2I") return std::nullopt;
        if (longName) *longName = trimmed(textAt(*d, 10, 70));
        std::vector<int32_t> values;
        for (int32_t still = 2; still > 1;) {
            const Record* r = take();
            if (!r || r->size() < 32 || textAt(*r, 0, 4) != "    ") return std::nullopt;
            still = intAt(*r, 4);
            for (std::size_t at = 32; at + 4 <= r->size(); at += 4) values.push_back(intAt(*r, at));
        }
        return values;
    }
    // A "1C" array after its header.
    std::optional<std::vector<std::string>> haTexts()
    {
        const Record* d = take();
        if (!d || textAt(*d, 4, 2) != "1C" || d->size() < 92) return std::nullopt;
        const int32_t length = intAt(*d, 88);
        return strings(length);
    }
    // One run of "4b" blocked records of integers, or of strings of `length` characters.
    std::optional<std::vector<int32_t>> blockedInts()
    {
        std::vector<int32_t> values;
        for (int32_t still = 2; still > 1;) {
            const Record* r = take();
            if (!r || r->size() < 16 || textAt(*r, 0, 4) != "    ") return std::nullopt;
            still = intAt(*r, 4);
            const int32_t count = intAt(*r, 12);
            if (count < 0 || r->size() != 16 + 4 * static_cast<std::size_t>(count)) return std::nullopt;
            for (int32_t k = 0; k < count; ++k) values.push_back(intAt(*r, 16 + 4 * static_cast<std::size_t>(k)));
        }
        return values;
    }
    // One run of blocked records of reals.
    std::optional<std::vector<float>> blockedReals()
    {
        std::vector<float> values;
        for (int32_t still = 2; still > 1;) {
            const Record* r = take();
            if (!r || r->size() < 16 || textAt(*r, 0, 4) != "    ") return std::nullopt;
            still = intAt(*r, 4);
            const int32_t count = intAt(*r, 12);
            if (count < 0 || r->size() != 16 + 4 * static_cast<std::size_t>(count)) return std::nullopt;
            for (int32_t k = 0; k < count; ++k) {
                const int32_t bits = intAt(*r, 16 + 4 * static_cast<std::size_t>(k));
                float f = 0.0f;
                std::memcpy(&f, &bits, 4);
                values.push_back(f);
            }
        }
        return values;
    }
    // The next record is the 4-character `key`.
    bool next(const std::string& key)
    {
        const Record* r = take();
        return r && r->size() == 4 && textAt(*r, 0, 4) == key;
    }
    bool atEnd() const { return next_ == records_.size(); }
    std::optional<std::vector<std::string>> strings(int32_t length)
    {
        if (length < 1) return std::nullopt;
        std::vector<std::string> values;
        for (int32_t still = 2; still > 1;) {
            const Record* r = take();
            if (!r || r->size() < 16 || textAt(*r, 0, 4) != "    ") return std::nullopt;
            still = intAt(*r, 4);
            const int32_t count = intAt(*r, 12);
            if (count < 0 || r->size() != 16 + static_cast<std::size_t>(length) * static_cast<std::size_t>(count))
                return std::nullopt;
            for (int32_t k = 0; k < count; ++k)
                values.push_back(trimmed(textAt(*r, 16 + static_cast<std::size_t>(length * k),
                                                static_cast<std::size_t>(length))));
        }
        return values;
    }

private:
    std::vector<Record> records_;
    std::size_t next_ = 0;
};

bool readHa(Reader& r, EnvironmentOnFile& e)
{
    std::optional<std::vector<int32_t>> v;
    if (r.find("XXVN") && (v = r.haInts(&e.versionName)) && v->size() == 1) e.version = (*v)[0];
    std::optional<std::vector<std::string>> names;
    if (!r.find("VARS") || !(names = r.haTexts())) return false;
    e.names = *names;
    std::vector<int32_t>* targets[] = {&e.components, &e.exoPointers, &e.exoList, &e.endoPointers, &e.endoList};
    const char* headers[] = {"VNCP", "OREX", "OREL", "ORND", "ORNL"};
    for (int k = 0; k < 5; ++k) {
        if (!r.find(headers[k]) || !(v = r.haInts())) return false;
        *targets[k] = *v;
    }
    return true;
}

bool read4b(Reader& r, EnvironmentOnFile& e)
{
    std::optional<std::vector<std::string>> names;
    std::optional<std::vector<int32_t>> v;
    if (!r.find("VARS") || !(names = r.strings(15)) || !(v = r.blockedInts())) return false;
    e.names = *names;
    e.components = *v;
    for (const auto& [header, pointers, list] : {std::tuple{"OREX", &e.exoPointers, &e.exoList},
                                                 std::tuple{"ORND", &e.endoPointers, &e.endoList}}) {
        if (!r.find(header) || !(v = r.blockedInts())) return false;
        *pointers = *v;
        if (!(v = r.blockedInts())) return false;
        *list = *v;
    }
    return true;
}

}  // namespace

ShockWorkOnFile readShockWorkFile(const std::string& file)
{
    ShockWorkOnFile w;
    bool framed = false;
    Reader r(recordsOf(readBytes(file), framed));
    if (!framed) return w;
    std::optional<std::vector<float>> reals;
    if (!r.next("SHOC") || !(reals = r.blockedReals())) return w;
    w.shocks = *reals;
    std::vector<int32_t>* targets[] = {&w.exoPointers,   &w.exoList,       &w.endoPointers,
                                       &w.endoList,      &w.shockPointers, &w.shockList};
    const char* headers[] = {"OREX", "OREL", "ORND", "ORNL", "SHCK", "SHCL"};
    for (int k = 0; k < 6; ++k) {
        std::optional<std::vector<int32_t>> v;
        std::string longName;
        if (!r.next(headers[k]) || !(v = r.haInts(&longName))) return w;
        *targets[k] = *v;
        w.longNames.push_back(longName);
    }
    if (!r.next("SHCI") || !(reals = r.blockedReals())) return w;
    w.shocksAgain = *reals;
    w.ok = r.atEnd();
    return w;
}

EnvironmentOnFile readEnvironmentFile(const std::string& file)
{
    EnvironmentOnFile e;
    bool framed = false;
    Reader r(recordsOf(readBytes(file), framed));
    if (!framed) return e;
    e.writeType = "4b";
    if (r.find("XXWT")) {
        const std::optional<std::vector<std::string>> wt = r.haTexts();
        if (!wt || wt->size() != 1) return e;
        e.writeType = (*wt)[0];
    }
    e.ok = e.writeType == "ha" ? readHa(r, e) : read4b(r, e);
    return e;
}

}  // namespace testing_support
