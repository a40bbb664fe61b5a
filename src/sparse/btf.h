// Block triangular form of a square sparse pattern: a maximum transversal (sc21a)
// and the strongly connected components of the directed graph (sc13d/sc13e).
// Both work on the structure alone, write no message and cannot fail; a structurally
// singular matrix shows as a diagonal count below the order.
//
// Arrays are passed as pointers to their first element and indexed 1-based as the
// routines describe them: element k of `icn` is icn[k-1]. Indices stored in the arrays
// (column indices, row starts, permutations) are 1-based.
//   icn    column index of every entry; row i occupies positions ip(i) .. ip(i)+lenr(i)-1
//   licn   declared length of icn
//   ip     n row starts
//   lenr   n row lengths
#pragma once

#include <cstdint>

// Row permutation iperm (row iperm(j) becomes row j) putting as many entries as possible
// on the diagonal; numnz receives that number, the structural rank. iw holds 4n integers.
void sc21a(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* lenr,
           int32_t* iperm, int32_t& numnz, int32_t* iw);

// Symmetric permutation ior (position k holds node ior(k)) to block lower triangular form,
// with num blocks starting at positions ib(1..num). iw holds 3n integers.
void sc13d(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* lenr,
           int32_t* ior, int32_t* ib, int32_t& num, int32_t* iw);

// Worker of sc13d with its work split into low links (lowl), stack/final positions (numb)
// and the node each node was reached from (prev), each of n integers.
// Read: n, icn, licn, ip, lenr.
// Written: ior, ib, num.
// Work space: lowl, numb, prev (n each).
void sc13e(int32_t n, const int32_t* icn, int32_t licn, const int32_t* ip, const int32_t* lenr,
           int32_t* ior, int32_t* ib, int32_t& num, int32_t* lowl, int32_t* numb, int32_t* prev);
