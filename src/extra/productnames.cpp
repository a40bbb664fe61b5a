// The names of the pairs of a product set (yqelpr): shortened parts of the two element
// names joined by "_", in the element store `stel` or as records of the EL2 element file.
// Writes the element store of the layout it is handed.
#include <algorithm>
#include <string>

#include "extra/extra.h"
#include "foundation/directtext.h"
#include "foundation/errtrace.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"
#include "tables/tablerecords.h"

namespace {

// Composes a product's element names in two steps: first the longest name on each side is
// measured, which decides the room each part gets and whether it is shortened, then the names are
// built with the first set running fastest. Names come and go through getName and putName, so the
// same loop serves memory and file. Each new name is compared with the product names written
// before it. The element ranges are read again while product names are being written, so the
// product's range must not overlap them.
constexpr TextView kYqelpr = "YQELPR";

// Name `address` of the store (unit 0) or of the EL2 file on `unit`.
bool getName(const Zvinc3Record& names, int32_t unit, int32_t address, FText<12>& name, Status& errmes)
{
    if (unit == 0) {
        name = names.stel(address);
        return true;
    }
    tbgtrc(unit, address, name, errmes);
    return !errmes.failed();
}

bool putName(Zvinc3Record& names, int32_t unit, int32_t address, TextView name, Status& errmes)
{
    if (unit == 0) {
        names.stel(address) = name;
        return true;
    }
    tbptrc(unit, address, name, errmes);
    return !errmes.failed();
}

bool longestName(const Zvinc3Record& names, int32_t unit, int32_t address, int32_t n, int32_t& longest,
                 Status& errmes)
{
    // Stays 0 for an empty set, which leaves the other set the full room.
    longest = 0;
    for (int32_t i = 1; i <= n; ++i) {
        FText<12> name;
        int32_t length = 0;
        if (!getName(names, unit, address + i - 1, name, errmes)) return false;
        tbsll(name, length, errmes);
        longest = std::max(longest, length);
    }
    return true;
}

// One part of a product name: the element's name, or, when shortened, the set's initial
// in capitals and the element's number followed by the rest of the name.
std::string productPart(TextView element, TextView setName, int32_t number, int32_t room, bool shortened,
                        Status& errmes)
{
    std::string part = element.str();
    // Example: set "region", number 3 gives the code "R3". Element "north" becomes "R3north",
    // while "R3north" already starts with the code and is not given it twice.
    if (shortened) {
        FText<1> initial = setName.sub(1, 1);
        tbtrcs(initial, "UPPER", errmes);
        FText<12> digits;
        int32_t d = 0;
        zkpitc(number, digits, d, errmes);
        const std::string code = initial.str() + digits.str().substr(0, static_cast<std::size_t>(d));
        bool equal = false;
        iccheq(element.sub(1, d + 1), TextView(code), equal);
        part = equal ? code + element.from(d + 2).str() : code + element.str();
        // Brings the text to exactly 12 characters, cutting a longer one, so that tbsll measures a
        // field as wide as an element name. The blanks added here go again in the final substr.
        part.resize(12, ' ');
    }
    int32_t length = 0;
    tbsll(part, length, errmes);
    return part.substr(0, static_cast<std::size_t>(std::min(length, room)));
}

}  // namespace

// Checks that the n names from `address` on lie within 1..MMEL. n has 64 bits so that a product of
// two set sizes reaches this test without overflowing.
bool elementStoreHolds(const Zvinc3Record& names, int32_t address, int64_t n, Status& errmes)
{
    // An empty range needs no room, so its address is not looked at.
    if (n == 0) return true;
    tstlei(1, address, "E 1 501", errmes);
    // The last address is capped at INT32_MAX before it is narrowed; a huge sum would otherwise
    // wrap and could pass the test.
    if (!errmes.failed())
        tstlei(static_cast<int32_t>(std::min<int64_t>(address + n - 1, INT32_MAX)), names.MMEL, "E 1 502", errmes);
    return !errmes.failed();
}

void yqelpr(Zvinc3Record& names, int32_t unit, TextView firstSetName, TextView secondSetName,
            TextView /*productSetName*/, int32_t a1, int32_t a2, int32_t ap, int32_t s1, int32_t s2, bool& ok,
            TextRef firstElement, TextRef secondElement, int32_t& i, int32_t& j, Status& errmes)
{
    ok = true;
    // Only the store in memory is checked here; on a file the addresses go to the record routines
    // unchecked. The cast makes s1 * s2 a 64-bit product.
    if (unit == 0 && (!elementStoreHolds(names, a1, s1, errmes) || !elementStoreHolds(names, a2, s2, errmes) ||
                      !elementStoreHolds(names, ap, static_cast<int64_t>(s1) * s2, errmes)))
        return peret(kYqelpr);
    int32_t m1 = 0, m2 = 0;
    if (!longestName(names, unit, a1, s1, m1, errmes) || !longestName(names, unit, a2, s2, m2, errmes))
        return peret(kYqelpr);
    int32_t l1 = m1, l2 = m2;
    bool short1 = false, short2 = false;
    if (m1 + m2 > 11) {
        // Twelve characters less the "_" leave 11. Longest names of 4 and 10 keep the first part
        // whole and give the second 7; 9 and 3 give the first 8; 9 and 9 give 6 and 5.
        if (m1 <= 5) l2 = 11 - m1, short2 = true;
        else if (m2 <= 5) l1 = 11 - m2, short1 = true;
        else l1 = 6, l2 = 5, short1 = short2 = true;
    }
    for (int32_t jj = 1; jj <= s2; ++jj) {
        FText<12> second;
        if (!getName(names, unit, a2 + jj - 1, second, errmes)) return peret(kYqelpr);
        const std::string part2 = productPart(second, secondSetName, jj, l2, short2, errmes);
        for (int32_t ii = 1; ii <= s1; ++ii) {
            FText<12> first;
            if (!getName(names, unit, a1 + ii - 1, first, errmes)) return peret(kYqelpr);
            const FText<12> name(TextView(productPart(first, firstSetName, ii, l1, short1, errmes) + "_" + part2));
            // With s1 = 3, the pair ii = 2, jj = 2 gets k = 5 and lands at address ap + 4.
            const int32_t k = (jj - 1) * s1 + ii;
            // The search ends for good at the first clash, so i, j and the two element names
            // describe the first duplicate pair.
            for (int32_t q = 1; ok && q < k; ++q) {
                FText<12> earlier;
                if (!getName(names, unit, ap + q - 1, earlier, errmes)) return peret(kYqelpr);
                bool equal = false;
                iccheq(name, earlier, equal);
                if (!equal) continue;
                ok = false;
                firstElement = first;
                secondElement = second;
                i = ii;
                j = jj;
            }
            // A duplicate is written too, so the product range is filled completely even when ok
            // is false.
            if (!putName(names, unit, ap + k - 1, name, errmes)) return peret(kYqelpr);
        }
    }
}
