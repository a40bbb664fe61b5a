// Component names and array block copies. A component is one element of an item (a
// variable, coefficient or equation) over its argument sets, numbered from 1 in
// column-major order (first argument fastest). Messages show it as the item's name with
// its arguments in parentheses: element names for sets whose elements are known
// (letter "k"), position numbers otherwise. The block copies move values between two
// arrays of the same extents, of up to seven dimensions.
#pragma once

#include <array>
#include <cstdint>


#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

// Seven extents, starts or counts of an array of up to seven dimensions (unused ones 1).
using Dims7 = std::array<int32_t, 7>;

// Argument positions(1..k) of component `cmpno` of an item over sets of sizes setSizes(1..k).
void zkcnta(int32_t cmpno, int32_t k, VecView<int32_t> setSizes, VecView<int32_t> positions, Status& errmes);
// The argument part of a component's text: "(" a1 sep a2 ... ")" for k >= 2, the single
// argument for k = 1, one blank for k = 0. setNumbers(1..k) index the set tables.
// Read: k, kmax, positions (k), setNumbers (k), setLetters, elementAddresses, elementNames,
// separator, quote.
// Written: text, length, errmes.
void zkatc2(int32_t k, int32_t kmax, VecView<int32_t> positions, VecView<int32_t> setNumbers, TextListView setLetters,
            VecView<int32_t> elementAddresses, TextListView elementNames, TextView separator, bool quote, TextRef text,
            int32_t& length, Status& errmes);
// The full text of component `cmpno` of item `item`: its name followed by its arguments.
// Items 1..numItems have names itemNames, argument counts argCounts and their argument
// sets back to back in argSets. A text of 130 characters holds any component whose
// separator is one character.
// Read: item, cmpno, numItems, itemNames, argCounts, argSets, setSizes, setLetters,
// elementAddresses, elementNames, separator, quote.
// Written: text, length, errmes.
void zkcta2(int32_t item, int32_t cmpno, int32_t numItems, TextListView itemNames, VecView<int32_t> argCounts,
            VecView<int32_t> argSets, VecView<int32_t> setSizes, TextListView setLetters,
            VecView<int32_t> elementAddresses, TextListView elementNames, TextView separator, bool quote, TextRef text,
            int32_t& length, Status& errmes);
// "(" the k element names elementNames(indexList(start..start+k-1)) joined by the one
// character separator ")"; length 0 when k <= 0.
void zkagst(int32_t k, TextListView elementNames, VecView<int32_t> indexList, int32_t start, TextView separator,
            TextRef text, int32_t& length, Status& errmes);

// Copies the block starts..starts+counts-1 from source to target, both of extents d,
// stored column-major from the given pointers.
void zkeqar(const Dims7& d, const float* source, float* target, const Dims7& starts, const Dims7& counts,
            Status& errmes);
void zkeqai(const Dims7& d, const int32_t* source, int32_t* target, const Dims7& starts, const Dims7& counts,
            Status& errmes);
// Copies a whole array of extents d.
void zkeqr7(const Dims7& d, const float* source, float* target, Status& errmes);
void zkeqi7(const Dims7& d, const int32_t* source, int32_t* target, Status& errmes);
// Copies source(1..n) to target(1..n).
void zkeqr1(int32_t n, const float* source, float* target, Status& errmes);
