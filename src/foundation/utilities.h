// Text and number utilities: conversions between reals and texts, searches of integer
// and name lists, a sum, a position map, a ranking and a duplicate-name finder.
// Text lengths, case operations and integer texts are in textlen.h.
#pragma once

#include <cstdint>


#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

// --- Reals and texts ---------------------------------------------------------------
// A real from a text: optional sign, digits, at most one decimal point, an optional
// exponent introduced by E, e, D or d. A malformed number, or one beyond the range of a
// 4-byte real, gives good false (no error).
void zkchtr(TextView text, bool& good, float& value, Status& errmes);
// Whether the text is a well-formed number that zkchtr refuses for its size alone (as
// "1e40"), so that a caller can say it is too large for a 4-byte real.
bool beyondRealRange(TextView text);
// A real with an optional repeat count "k*v". A malformed word gives good false, the
// explanation in `message` and the position in the word where the fault lies.
void zkctmr(TextView text, bool& good, int32_t& repeat, float& value, TextRef message, int32_t& position,
            Status& errmes);
// A real written into a text of width w = text.len() with `decimals` decimals, fixed-point
// or exponent form, the last column "*" for an exact zero and blank otherwise.
void rtoch(float value, int32_t decimals, TextRef text, Status& errmes);

// --- Searches, sums and maps ---------------------------------------------------------
// target + v x w, the product exact (in double precision) and the sum rounded once to a
// 4-byte real. The right-hand sides of a pass are summed so, whether they take the shocked
// entries the equations left or the shocked columns of the full matrix, each row's entries
// in the order of their columns: both paths give the same bits.
inline void addExactProduct(float& target, float v, float w)
{
    target = static_cast<float>(static_cast<double>(target) + static_cast<double>(v) * static_cast<double>(w));
}
// First position p in start..start+count-1 with array(p) == value; found false, 0 if none.
void iarfd(int32_t value, int32_t declaredSize, VecView<int32_t> array, int32_t start, int32_t count, bool& found,
           int32_t& position, Status& errmes);
// First entry in start..start+count-1 of `list` equal to `name` without regard to case
// and trailing blanks; found false and position 0 if none.
void gicfd(TextView name, int32_t declaredSize, TextListView list, int32_t start, int32_t count, bool& found,
           int32_t& position, Status& errmes);
// The sum of array(1..n); n must lie in 0..the array's extent. The declared size is
// not used (callers pass what they have).
void inttot(int32_t declaredSize, int32_t n, VecView<int32_t> array, int32_t& total, Status& errmes);
// Position map of n components from the m list entries after `listPointer`: the identity
// when m == n, else map(list(listPointer + b)) = b for b = 1..m (others 0) and the
// pointer moves on by m; m > n changes nothing. The two unused arguments keep the order.
void cntpos(int32_t n, int32_t m, int32_t unused1, int32_t unused2, VecView<int32_t> list, int32_t& listPointer,
            VecView<int32_t> map);
// Sorted copy of source(1..n), ascending or descending, and order(k) = the original
// position of the k-th sorted value. The source is left as it is.
void zkrank(int32_t n, bool descending, VecView<float> source, VecView<float> sorted, VecView<int32_t> order,
            Status& errmes);

// --- Duplicate names -----------------------------------------------------------------
// Finds two equal names among names(1..n) (letter case ignored when `ignoreCase`).
// action "first": the first duplicate; "allfirst" then repeated "allcontinue": every
// duplicate in turn. found true with first < second the positions of the pair.
void zkcda(TextView action, int32_t n, TextListView names, bool ignoreCase, bool& found, int32_t& first,
           int32_t& second, Status& errmes);
