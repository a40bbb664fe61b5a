// Set and element records (wrsts, wrssmp, wrstel, rdsts, rdste2, zkhmel): the model's sets
// (names, sizes, labelling, types), subsets and their mappings into the big sets, and the set
// element names with their addresses, as Equations and Solution files carry them in "ha" or
// "4b" form. When the post-simulation flags ask for it, the sets and subsets that exist only
// for the post-simulation job are left out and the rest renumbered. No shared records.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "harray/arrayrecords.h"
#include "harray/wtype.h"

namespace {

// Writers and readers here share one path. A writer checks the caller's counts, builds a Selection
// of the sets to go out, copies the selected entries into compact temporary arrays, and hands
// those to the mrec routines in the form the write type asks for. Readers work the other way: they
// find the write type, fill the caller's arrays, and check that the counts found agree. Element
// reading depends on set counts and sizes the caller already holds, and on the letters under ELST
// being read before addresses and names. Failures travel through errmes, and most helpers also
// return false so callers stop at once.
constexpr int32_t kNameLength = 12;
constexpr int32_t kLabelLength = 80;
constexpr int32_t kMostSets4b = 999;

using Indices = std::vector<int32_t>;

// The sets (or subsets) the records describe: all of them, or only those whose
// post-simulation letter is 'n' when both flags are set and some letter is 'y'.
struct Selection {
    // Stays false when the flags are on but every letter is 'n'. Callers then take the plain path,
    // which copies the caller's addresses and mappings as they stand.
    bool filtered = false;
    Indices kept;     // the numbers of the objects written, in order
    Indices rank;     // rank(i - 1): object i's number among those written, 0 when left out
};

// The identity selection: each object keeps its own number. For a count of 3, kept and rank are
// both 1, 2, 3; a count of 0 leaves both empty.
Selection selectAll(int32_t count)
{
    Selection s;
    for (int32_t i = 1; i <= count; ++i) {
        s.kept.push_back(i);
        s.rank.push_back(i);
    }
    return s;
}

// Checks the letters ('n' or 'y') of `count` objects and selects the ordinary ones.
bool selectOrdinary(bool filter, int32_t count, TextView letters, TextView prefix, Selection& s, TextView name,
                    Status& errmes)
{
    // Starting from the identity selection means the early returns below already leave a usable
    // result, and rank has its full length before single entries are overwritten. With filtering
    // off, the letters are not looked at, so they may be short or blank.
    s = selectAll(count);
    if (!filter) return true;
    if (letters.len() < count) return fault::refused(name, "E-DimSTPostsim error", errmes, fault::internal);
    bool anyPostsim = false;
    for (int32_t i = 1; i <= count; ++i) {
        const char letter = letters.at(i);
        if (letter != 'n' && letter != 'y') return fault::refused(name, prefix.str() + letter, errmes, fault::internal);
        // The loop runs to the end even after a 'y' turns up, so that a bad letter further on is
        // still refused.
        anyPostsim = anyPostsim || letter == 'y';
    }
    if (!anyPostsim) return true;
    s.filtered = true;
    s.kept.clear();
    for (int32_t i = 1; i <= count; ++i) {
        // Letters "nyn" give kept = 1, 3 and rank = 1, 0, 2: object 3 becomes number 2, and the 0
        // marks object 2 as left out. Both vectors must stay in step, since wrssmp translates set
        // numbers through rank while the arrays are written in kept order.
        s.rank[static_cast<std::size_t>(i - 1)] = 0;
        if (letters.at(i) != 'n') continue;
        s.kept.push_back(i);
        s.rank[static_cast<std::size_t>(i - 1)] = static_cast<int32_t>(s.kept.size());
    }
    return true;
}

bool selectSets(bool postsim1, bool postsim2, int32_t dimPostsim, int32_t numst, TextView setPostsim, Selection& s,
                TextView name, Status& errmes)
{
    const bool filter = postsim1 && postsim2;
    // The declared dimension is tested as well as the text length that selectOrdinary checks, and
    // just when both flags are set; otherwise dimPostsim may be smaller than numst.
    if (filter && dimPostsim < numst) return fault::refused(name, "E-DimSTPostsim error", errmes, fault::internal);
    return selectOrdinary(filter, numst, setPostsim, "E-Unexpected STPostsim value:", s, name, errmes);
}

int32_t countOf(const Indices& v) { return static_cast<int32_t>(v.size()); }

// Entries of `values` at the selected positions.
std::vector<int32_t> picked(VecView<int32_t> values, const Indices& at)
{
    std::vector<int32_t> out;
    for (int32_t i : at) out.push_back(values(i));
    // A single 0 pads an empty selection so that the vector has storage to point at. The padded
    // size is then 1, which is why callers pass the true count separately instead of taking it
    // from the vector.
    if (out.empty()) out.push_back(0);
    return out;
}
TextArray picked(TextListView texts, const Indices& at)
{
    // Room for at least one text, for the same reason as the padding of the integer version; the
    // text length is taken over from the source list. Targets are numbered from 1, so k is raised
    // before use.
    TextArray out(texts.len(), std::max(countOf(at), 1));
    int32_t k = 0;
    for (int32_t i : at) out(++k) = texts(i);
    return out;
}
std::string pickedLetters(TextView letters, const Indices& at)
{
    std::string out;
    for (int32_t i : at) out += letters.at(i);
    // One blank stands in for an empty selection; the caller's count of 0 still decides how many
    // letters are written.
    return out.empty() ? std::string(" ") : out;
}
// The view points into the vector's own storage, so the vector must outlive it and must not grow
// while it is in use.
VecView<int32_t> viewOf(std::vector<int32_t>& v) { return vecView(v.data(), countOf(v)); }

// The element names of the selected sets with known elements, back to back, and the
// addresses written for the selected sets.
struct Elements {
    TextArray names;
    std::vector<int32_t> firstOf;  // firstOf(k - 1): position in `names` of written set k's first name
    std::vector<int32_t> elad;     // the addresses written under ELAD
    int32_t count = 0;
};

// Works in two passes: the first adds up sizes and addresses and proves that the names fit, the
// second copies them. For a filtered run with known sets of sizes 2, 3 and 1 at addresses 1, 3 and
// 6, leaving out the second copies elements 1 to 2 and 6, and gives firstOf = 1, 3, elad = 1, 3
// and count = 3.
bool collectElements(const Selection& s, VecView<int32_t> sizes, TextView status, int32_t mmel,
                     TextListView elements, VecView<int32_t> elad, Elements& e, TextView name, Status& errmes)
{
    const int32_t room = std::min(mmel, elements.count());
    // Totals are kept in 64 bits and clamped just where a 32-bit value is needed, so that large
    // sizes cannot wrap round and slip past the room check.
    int64_t total = 0;
    int64_t written = 0;  // the address rule counts the sizes of every written set
    for (int32_t i : s.kept) {
        const int32_t size = sizes(i);
        e.elad.push_back(harec::clamped(1 + written));
        written += std::max(size, 0);
        if (status.at(i) != 'k') continue;
        // A negative size is refused in a filtered run, but otherwise counts as zero names.
        if (size < 0 && s.filtered) return fault::refused(name, "E-STSZ should not be negative here", errmes, fault::internal);
        total += std::max(size, 0);
    }
    // The names written come from the element list, so there cannot be more of them.
    if (!harec::holds({{harec::clamped(total), room, "E 1 200"}}, name, fault::internal, errmes)) return false;
    e.names.resize(kNameLength, std::max(static_cast<int32_t>(total), 1));
    for (int32_t i : s.kept) {
        const int32_t size = status.at(i) == 'k' ? std::max(sizes(i), 0) : 0;
        // Recorded before the size test, so that firstOf has one entry for each written set, also
        // for sets without names. Without that, the index k - 1 used by wrstel would slip after
        // the first such set.
        e.firstOf.push_back(e.count + 1);
        if (size == 0) continue;
        // Leaving sets out makes gaps in the element list, so a filtered run must find each set's
        // names through its old address. An unfiltered run takes the names one set after another
        // from the start of the list and does not consult elad here.
        const int32_t from = s.filtered ? elad(i) : e.count + 1;
        if (!harec::holds({{1, from, "E 1 210"}, {harec::clamped(int64_t{from} + size - 1), room, "E 1 220"}}, name, fault::internal, errmes)) {
            return false;
        }
        for (int32_t k = 0; k < size; ++k) e.names(e.count + 1 + k) = elements(from + k);
        e.count += size;
    }
    // When nothing is left out, the addresses computed above are dropped and the caller's own go
    // out unchanged.
    if (!s.filtered) e.elad = picked(elad, s.kept);
    return true;
}

// The header of set `set`'s element names in "4b" form: "E" and the number in three digits.
FText<4> setHeader(int32_t set)
{
    char header[16];
    std::snprintf(header, sizeof header, "E%03d", static_cast<int>(set));
    return TextView(header, 4);
}

// The "4b" records of one set's element names under "Eddd".
bool writeSetElements(int32_t unit, int32_t set, TextListView names, TextView name, Status& errmes)
{
    // Three digits cannot tell sets beyond 999 apart. The limit applies to the number as written,
    // so after renumbering it is the count of sets kept that matters.
    if (set > kMostSets4b) {
        zkto1("Unable to write header Eddd for set %i", " ", set, errmes);
        if (failed(name, errmes)) return false;
        return fault::refused(name, "E - too many sets ", errmes, fault::internal);
    }
    return mrec::writeHeaderRecord(unit, setHeader(set), name, errmes) &&
           mrec::put4bTexts(unit, names, names.count(), name, errmes);
}

// Reads `count` letters under `header` into letters(1..count): a "1C" array of 1-character
// strings in "ha" form, blocked records in "4b". found 0 when a "4b" file lacks the header.
bool readLetters(int32_t unit, bool fourB, TextView header, int32_t count, TextRef letters, int32_t& found,
                 TextView codeName, TextView name, Status& errmes)
{
    found = 0;
    // The letters are stored one by one further down, so the caller's text must have a place for
    // each before anything is read.
    if (!harec::holds({{count, letters.len(), "E 1 310"}}, name, fault::internal, errmes)) return false;
    TextArray list(1, std::max(count, 1));
    int32_t nread = 0;
    if (fourB) {
        // A missing header is not an error: the result is true with found 0, and callers must test
        // both. False is returned when the search itself failed.
        if (!mrec::seek(unit, header, found, name, errmes) || found == 0) return !errmes.failed();
        if (!mrec::get4bTexts(unit, count, "NUMST", list, nread, name, errmes)) return false;
    } else {
        int32_t length = 0;
        if (!mrec::getTexts(unit, header, list, count, nread, length, name, errmes)) return false;
        if (length != 1) return fault::refused(name, "E-NCRead problem", errmes, fault::internal);
    }
    if (nread != count) return fault::refused(name, codeName, errmes, fault::internal);
    // The letters arrive as one-character strings and are copied after the count has been checked,
    // so a file with the wrong number of letters leaves the caller's text unchanged.
    for (int32_t i = 1; i <= count; ++i) letters.at(i) = list(i)[0];
    found = 1;
    return true;
}

// NELT: the names of the sets with known elements and a size of at least 0.
int32_t knownElements(int32_t numst, VecView<int32_t> sizes, TextView status)
{
    int64_t total = 0;
    for (int32_t i = 1; i <= numst; ++i) {
        // Sizes 2, 3 and -1 with letters k, u, k give 2: the second set is not known and the
        // negative size counts as 0.
        if (status.at(i) == 'k') total += std::max(sizes(i), 0);
    }
    return harec::clamped(total);
}

// The counts that come with the caller's arrays must fit them.
bool setsFit(int32_t numst, int32_t mmst, VecView<int32_t> sizes, TextView name, Status& errmes)
{
    return harec::holds({{0, numst, "E 1 101"}, {numst, mmst, "E 1 102"}, {numst, harec::clamped(sizes.size()),
                                                                            "E 1 103"}},
                        name, fault::internal, errmes);
}

// The element names from STEL, after checking that they are all there and fit.
bool readStel(int32_t unit, int32_t count, int32_t nelt, int32_t mmel, TextArray& elements, int32_t& nread,
              TextView name, Status& errmes)
{
    // Fewer names on file than the set sizes call for is refused, while extra names are accepted:
    // expecting 10 and finding 12 passes, provided the array has room for all 12.
    if (nelt > count) {
        zkto2("NEltExpect=%i, NEltFound=%i", "\\x", " ", " ", nelt, count, errmes);
        if (failed(name, errmes)) return false;
        return fault::refused(name, "E-NEltExpect too large", errmes, fault::internal);
    }
    if (std::min(mmel, elements.count()) < count) {
        zkto2("MMEL=%i, NEltFound=%i", "\\x", " ", " ", mmel, count, errmes);
        if (failed(name, errmes)) return false;
        return fault::refused(name, "E-MMEL not large enough", errmes, fault::internal);
    }
    int32_t length = 0;
    if (!mrec::getTexts(unit, "STEL", elements, std::min(mmel, elements.count()), nread, length, name, errmes)) {
        return false;
    }
    // The length of the strings is known once the array has been read, so this test comes last. A
    // wrong length fails the read even though elements has been filled by then.
    if (length != kNameLength) return fault::refused(name, "E-NCRead/LLST problem", errmes, fault::internal);
    return true;
}

// The element names from the per-set "Eddd" records; found 0 when one is missing.
// Read: unit, numst, sizes, status, elad, mmel, name.
// Written: elements, found, errmes.
// Read and written: nread (grows by the names read).
bool readSetElements(int32_t unit, int32_t numst, VecView<int32_t> sizes, TextView status, VecView<int32_t> elad,
                     int32_t mmel, TextArray& elements, int32_t& found, int32_t& nread, TextView name, Status& errmes)
{
    found = 0;
    for (int32_t i = 1; i <= numst; ++i) {
        const int32_t size = sizes(i);
        // These are the sets for which wrstel writes no "Eddd" records in "4b" form, so no header
        // is looked for.
        if (status.at(i) != 'k' || size < 0) continue;
        int32_t present = 0;
        if (!mrec::seek(unit, setHeader(i), present, name, errmes)) return false;
        // Returns true with found still 0, so the caller sees an incomplete file and not a
        // failure. Names of earlier sets are already in elements, and nread counts them.
        if (present == 0) return true;
        // A known set of size 0 must still have its header on file, but has no names to fetch. Its
        // address is therefore not checked either.
        if (size == 0) continue;
        // Worked out in 64 bits before the limit is tested: a set of size 4 at address 6 ends at
        // 9, and elements must reach that far.
        const int64_t last = int64_t{elad(i)} + size - 1;
        if (!harec::holds({{1, elad(i), "E 2 410"}}, name, fault::internal, errmes)) return false;
        incpar(harec::clamped(last), std::min(mmel, elements.count()), "MMEL", errmes);
        if (failed(name, errmes)) return false;
        FText<4> buffer;
        int32_t total = 0;
        // The names go straight to their place in the full list, starting at elad(i), so the
        // addresses must have been read or rebuilt before this function is called.
        r1c1bd(unit, std::min(mmel, elements.count()), "MMEL", elements, elad(i), total, mrec::kTag, buffer, errmes);
        if (failed(name, errmes)) return false;
        if (!harec::agrees(total, size, "E 2 420", name, errmes)) return false;
        nread += total;
    }
    found = 1;
    return true;
}

}  // namespace

void wrsts(int32_t unit, TextView writeType, int32_t mmst, int32_t numst, TextListView names, VecView<int32_t> sizes,
           TextListView labels, bool postsim1, bool postsim2, int32_t dimPostsim, TextView setPostsim,
           Status& errmes)
{
    constexpr TextView name("WRSTS");
    // The order of tests matters: setsFit proves numst sensible before selectSets loops over that
    // many letters. Nothing has been written yet if any of them fails.
    Selection s;
    if (!mrec::checkWriteType(writeType, name, errmes) || !setsFit(numst, mmst, sizes, name, errmes) ||
        !selectSets(postsim1, postsim2, dimPostsim, numst, setPostsim, s, name, errmes)) {
        return;
    }
    const bool fourB = mrec::is4b(writeType);
    const int32_t n = countOf(s.kept);
    const TextArray setNames = picked(names, s.kept);
    const TextArray setLabels = picked(labels, s.kept);
    if (!mrec::putTextGroup(unit, fourB, "STNM", setNames, n, "STNAM(NUMST) - names of the sets", name, errmes)) return;
    std::vector<int32_t> setSizes = picked(sizes, s.kept);
    // The sizes have a different header in each form, "STSZ" for "4b" and "SSZ " for "ha". rdsts
    // looks for the same pair, so a change here must be made there too.
    if (!mrec::putIntGroup(unit, fourB, fourB ? "STSZ" : "SSZ ", viewOf(setSizes), n, "SSZ(NUMST) - sizes of the sets",
                           name, errmes)) {
        return;
    }
    mrec::putTextGroup(unit, fourB, "STLB", setLabels, n, "STLB(NUMST) - labelling information for the sets", name,
                       errmes);
}

void wrssmp(int32_t unit, TextView writeType, int32_t mmss, int32_t numss, VecView<int32_t> smallSets,
            VecView<int32_t> bigSets, VecView<int32_t> offsets, VecView<int32_t> mapStarts, int32_t mmst,
            int32_t numst, TextView setTypes, VecView<int32_t> setSizes, int32_t mmssmp, int32_t nssmp,
            VecView<int32_t> ssmp, bool postsim1, bool postsim2, int32_t dimPostsim, TextView setPostsim,
            TextView subsetPostsim, Status& errmes)
{
    constexpr TextView name("WRSSMP");
    Selection sets;
    Selection subsets;
    if (!mrec::checkWriteType(writeType, name, errmes) || !setsFit(numst, mmst, setSizes, name, errmes) ||
        !harec::holds({{0, numss, "E 1 104"}, {numss, mmss, "E 1 105"}, {0, nssmp, "E 1 106"}, {nssmp, mmssmp,
                                                                                                 "E 1 107"}},
                      name, fault::internal, errmes) ||
        !selectSets(postsim1, postsim2, dimPostsim, numst, setPostsim, sets, name, errmes) ||
        !selectOrdinary(postsim1 && postsim2, numss, subsetPostsim, "E-Unexpected SSPostsim value:", subsets, name,
                        errmes)) {
        return;
    }
    // Either selection is enough to need rebuilding. With sets left out but all subsets kept, the
    // subsets still refer to set numbers that have changed.
    const bool filtered = sets.filtered || subsets.filtered;
    const bool fourB = mrec::is4b(writeType);
    const std::string types = pickedLetters(setTypes, sets.kept);
    if (!mrec::putTextGroup(unit, fourB, "STTP", mrec::lettersOf(types, countOf(sets.kept)), countOf(sets.kept),
                    "STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)", name, errmes)) {
        return;
    }
    std::vector<int32_t> small = picked(smallSets, subsets.kept);
    std::vector<int32_t> big = picked(bigSets, subsets.kept);
    std::vector<int32_t> starts = picked(mapStarts, subsets.kept);
    std::vector<int32_t> maps;
    if (filtered) {
        for (std::size_t k = 0; k < subsets.kept.size(); ++k) {
            const int32_t j = subsets.kept[k];
            const auto renumber = [&](int32_t set) {
                // A number outside 1..numst, or one belonging to a set left out, becomes 0 and so
                // points at no written set.
                return set >= 1 && set <= numst ? sets.rank[static_cast<std::size_t>(set - 1)] : 0;
            };
            small[k] = renumber(smallSets(j));
            big[k] = renumber(bigSets(j));
            // The mapping has one entry for each element of the small set, so its length is that
            // set's size. It is looked up by the old set number because setSizes has not been
            // renumbered.
            const int32_t length = smallSets(j) >= 1 && smallSets(j) <= numst ? setSizes(smallSets(j)) : 0;
            if (!harec::holds({{1, mapStarts(j), "E 2 110"}, {mapStarts(j) + length - 1, nssmp, "E 2 120"}}, name, fault::internal, errmes)) {
                return;
            }
            // Mappings of the kept subsets are packed together and their starts follow. With
            // lengths 2, 3 and 1 at starts 1, 3 and 6, leaving out the second gives starts 1 and 3
            // and three entries in all. The entries themselves are copied unchanged.
            starts[k] = countOf(maps) + 1;
            for (int32_t m = 0; m < length; ++m) maps.push_back(ssmp(mapStarts(j) + m));
        }
    } else {
        for (int32_t m = 1; m <= nssmp; ++m) maps.push_back(ssmp(m));
    }
    const int32_t n = countOf(subsets.kept);
    // Taken before the padding on the next line; otherwise an empty mapping would be written as
    // one entry of 0.
    const int32_t nmaps = countOf(maps);
    if (maps.empty()) maps.push_back(0);
    std::vector<int32_t> offs = picked(offsets, subsets.kept);
    if (fourB) {
        // In "4b" form the four subset arrays share this one header and can be told apart by their
        // order alone: small sets, big sets, offsets, starts. The "ha" form gives each its own
        // header.
        if (!mrec::writeHeaderRecord(unit, "SSI1", name, errmes)) return;
        for (std::vector<int32_t>* v : {&small, &big}) {
            if (!mrec::put4bInts(unit, viewOf(*v), n, name, errmes)) return;
        }
        if (!mrec::put4bInts(unit, viewOf(offs), n, name, errmes) ||
            !mrec::put4bInts(unit, viewOf(starts), n, name, errmes)) {
            return;
        }
        mrec::putIntGroup(unit, true, "SSMP", viewOf(maps), nmaps, "", name, errmes);
        return;
    }
    if (!mrec::putInts(unit, "SSLS", viewOf(small), n, "SSLTSN(NUMSS) - Subsets. Small set numbers", name, errmes) ||
        !mrec::putInts(unit, "SSBS", viewOf(big), n, "SSBGSN(NUMSS) - Subsets. Big set numbers", name, errmes) ||
        !mrec::putInts(unit, "SSIO", viewOf(offs), n, "SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal",
                       name, errmes) ||
        !mrec::putInts(unit, "SSMS", viewOf(starts), n, "SSMPST(NUMSS) - Start position in SSMP of subset mappings",
                       name, errmes)) {
        return;
    }
    mrec::putInts(unit, "SSMP", viewOf(maps), nmaps, "SSMP(NSSMP) - Values of subset mappings - starts at header SSMS",
                  name, errmes);
}

void wrstel(int32_t unit, TextView writeType, int32_t mmst, int32_t numst, VecView<int32_t> setSizes,
            TextView elementStatus, int32_t mmel, TextListView elements, bool postsim1, bool postsim2,
            int32_t dimPostsim, TextView setPostsim, bool writeElad, VecView<int32_t> elad, Status& errmes)
{
    constexpr TextView name("WRSTEL");
    Selection s;
    if (!mrec::checkWriteType(writeType, name, errmes) || !setsFit(numst, mmst, setSizes, name, errmes)) return;
    // With mmel below 1 there is no element list to speak of, so its string length is not tested.
    if (mmel >= 1 && elements.len() != kNameLength) {
        return fault::fail(name, "E-Unexpected size of STEL(1)", errmes, fault::internal);
    }
    if (!harec::holds({{numst, elementStatus.len(), "E 1 108"}}, name, fault::internal, errmes) ||
        !selectSets(postsim1, postsim2, dimPostsim, numst, setPostsim, s, name, errmes)) {
        return;
    }
    Elements e;
    // Everything is collected and checked before the first record goes out, so a bad address or
    // size leaves the unit without any of these arrays.
    if (!collectElements(s, setSizes, elementStatus, mmel, elements, elad, e, name, errmes)) return;
    const bool fourB = mrec::is4b(writeType);
    const int32_t n = countOf(s.kept);
    const std::string status = pickedLetters(elementStatus, s.kept);
    if (!mrec::putTextGroup(unit, fourB, "ELST", mrec::lettersOf(status, n), n,
                    "STELST(NUMST) - whether sets have known elements (k means known)", name, errmes)) {
        return;
    }
    // Two numberings meet here: k is the written number, used for the header and firstOf, and set
    // is the old one, used for the status and size. With set 2 left out, old set 3 goes out under
    // "E002".
    for (int32_t k = 1; fourB && k <= n; ++k) {
        const int32_t set = s.kept[static_cast<std::size_t>(k - 1)];
        if (elementStatus.at(set) != 'k' || setSizes(set) < 0) continue;
        const TextListView names =
            TextListView(e.names).slice(e.firstOf[static_cast<std::size_t>(k - 1)], setSizes(set));
        if (!writeSetElements(unit, k, names, name, errmes)) return;
    }
    // The full list is written in both forms, so a "4b" file carries the names under "STEL" as
    // well as under the "Eddd" headers. ELAD follows when the caller asks for it.
    if (!mrec::putTexts(unit, "STEL", e.names, e.count, "STEL array", name, errmes) || !writeElad) return;
    mrec::putInts(unit, "ELAD", viewOf(e.elad), n, "ELAD array", name, errmes);
}

void rdsts(int32_t unit, bool writeTypeKnown, TextRef writeType, int32_t mmst, int32_t& found, int32_t& numst,
           TextArray& names, VecView<int32_t> sizes, TextArray& labels, Status& errmes)
{
    constexpr TextView name("RDSTS");
    found = 0;
    numst = 0;
    if (!mrec::readType(unit, writeTypeKnown, writeType, name, errmes)) return;
    // One limit for all three arrays: the smallest capacity among them, so that no read can run
    // past the shortest.
    const int32_t room = std::min({mmst, names.count(), labels.count(), harec::clamped(sizes.size())});
    int32_t nsizes = 0;
    int32_t nlabels = 0;
    if (mrec::is4b(writeType)) {
        if (!mrec::seek(unit, "STNM", found, name, errmes) || found == 0) return;
        // The search used found for its own answer. It is cleared again so that the caller sees 1
        // after all three arrays are read and their counts agree, and 0 if a later step fails.
        found = 0;
        if (!mrec::get4bTexts(unit, room, "MMST", names, numst, name, errmes) ||
            !mrec::seekRequired(unit, "STSZ", name, errmes) ||
            !mrec::get4bInts(unit, room, "MMST", sizes, nsizes, name, errmes) ||
            !mrec::seekRequired(unit, "STLB", name, errmes) ||
            !mrec::get4bTexts(unit, room, "MMST", labels, nlabels, name, errmes)) {
            return;
        }
    } else {
        int32_t length = 0;
        if (!mrec::getTexts(unit, "STNM", names, room, numst, length, name, errmes)) return;
        if (length != kNameLength) return fault::fail(name, "E-NCRead/LLST problem", errmes, fault::internal);
        if (!mrec::getInts(unit, "SSZ ", sizes, room, nsizes, name, errmes) ||
            !mrec::getTexts(unit, "STLB", labels, room, nlabels, length, name, errmes)) {
            return;
        }
        if (length != kLabelLength) return fault::fail(name, "E-NCRead/LLABEL problem", errmes, fault::internal);
    }
    // Names set the count; sizes and labels must match it, since entry i of each array describes
    // the same set.
    if (!harec::agrees(nsizes, numst, "E 3 110", name, errmes) ||
        !harec::agrees(nlabels, numst, "E 3 120", name, errmes)) {
        return;
    }
    found = 1;
}

void rdste2(int32_t unit, bool writeTypeKnown, TextRef writeType, int32_t mmst, int32_t numst,
            VecView<int32_t> setSizes, TextRef elementStatus, VecView<int32_t> elad, int32_t mmel,
            TextArray& elements, int32_t& found, int32_t& eladOnFile, int32_t& nread, Status& errmes)
{
    constexpr TextView name("RDSTE2");
    found = 0;
    eladOnFile = 0;
    nread = 0;
    // The caller supplies numst and setSizes, for instance from rdsts. Both elad and the sizes
    // must hold numst entries, because the address loop below touches each one.
    if (!mrec::readType(unit, writeTypeKnown, writeType, name, errmes) ||
        !setsFit(numst, mmst, setSizes, name, errmes) ||
        !harec::holds({{numst, harec::clamped(elad.size()), "E 1 109"}}, name, fault::internal, errmes)) {
        return;
    }
    int32_t letters = 0;
    if (!readLetters(unit, mrec::is4b(writeType), "ELST", numst, elementStatus, letters, "E-NUMST problem", name,
                     errmes) ||
        letters == 0) {
        return;
    }
    int32_t count = 0;
    if (!mrec::sizeOf(unit, "ha", "ELAD", count, name, errmes)) return;
    // A count of 0 or more means the array is on file, even if empty; a negative one means it is
    // absent. The same test is used for STEL below.
    if (count >= 0) {
        int32_t nelad = 0;
        if (!mrec::getInts(unit, "ELAD", elad, numst, nelad, name, errmes) ||
            !harec::agrees(nelad, numst, "E 3 130", name, errmes)) {
            return;
        }
        eladOnFile = 1;
    } else {
        int32_t next = 1;
        for (int32_t i = 1; i <= numst; ++i) {
            const char letter = elementStatus.at(i);
            if (setSizes(i) < 0) return fault::fail(name, "E-Expect STSZ at least zero", errmes, fault::internal);
            if (letter != 'k' && letter != 'u') {
                return fault::fail(name, std::string("E-Unexpected STELST:") + letter, errmes, fault::internal);
            }
            // Without ELAD the addresses are rebuilt by laying the known sets end to end. Sizes 2,
            // 3 and 4 with letters k, u, k give 1, 0 and 3: an unknown set gets 0 and takes up no
            // room.
            elad(i) = letter == 'k' ? next : 0;
            if (letter == 'k') next = harec::clamped(int64_t{next} + setSizes(i));
        }
    }
    if (!mrec::sizeOf(unit, "ha", "STEL", count, name, errmes)) return;
    if (count >= 0) {
        const int32_t nelt = knownElements(numst, setSizes, elementStatus);
        // STEL is preferred when present because it holds all the names in one array; the "Eddd"
        // records are the fallback. This branch returns either way, so a bad STEL is not retried
        // through them.
        if (readStel(unit, count, nelt, mmel, elements, nread, name, errmes)) found = 1;
        return;
    }
    // The result needs no test because nothing follows: found, nread and errmes carry the outcome
    // to the caller.
    readSetElements(unit, numst, setSizes, elementStatus, elad, mmel, elements, found, nread, name, errmes);
}

void zkhmel(int32_t unit, int32_t mmst, int32_t numst, VecView<int32_t> setSizes, int32_t& found,
            TextRef elementStatus, int32_t& nelements, Status& errmes)
{
    constexpr TextView name("ZKHMEL");
    found = 0;
    nelements = 0;
    if (!setsFit(numst, mmst, setSizes, name, errmes)) return;
    int32_t count = 0;
    if (!mrec::sizeOf(unit, "ha", "STEL", count, name, errmes)) return;
    if (count >= 0) {
        // The array's own size answers the question without reading any names. On this path
        // elementStatus is left as the caller passed it, so it must not be relied on merely
        // because found is 1.
        found = 1;
        nelements = count;
        return;
    }
    int32_t present = 0;
    if (!mrec::seek(unit, "ELST", present, name, errmes) || present == 0) return;
    FText<2> writeType;
    if (!mrec::readType(unit, false, writeType, name, errmes) ||
        !readLetters(unit, mrec::is4b(writeType), "ELST", numst, elementStatus, found, "E-NUMST problem", name,
                     errmes)) {
        return;
    }
    // Without STEL the number is worked out from the letters just read and the caller's sizes, so
    // those sizes must belong to the same file. The "Eddd" records themselves are not looked at.
    nelements = knownElements(numst, setSizes, elementStatus);
}
