// Scratch arrays, the accuracy-summary lines and the duplicate-name hash table: memory
// that other operations borrow. Each module keeps its arrays (unallocated at start) and
// a size word holding the extent last requested, which callers read as the extent.
//   zkrwk, zkiwk, zkcwk  real, integer and 1024-character scratch arrays, allocated by a
//                        caller on entry and freed before it returns;
//   zkaccsum             the 132-character lines of the variable and data accuracy summaries;
//   zkdup1               the open-addressing hash table of list indices used to find
//                        duplicate names, and a list of 12-character names.
#pragma once

#include <cstdint>


#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "foundation/textlist.h"

namespace zkrwk {
inline int32_t size = 0;
inline Vec<float> rwork;
void zkarw(int32_t n, Status& errmes);  // allocates rwork(n)
void zkdrw(Status& errmes);             // frees rwork
void reset();
}  // namespace zkrwk

namespace zkiwk {
inline int32_t size = 0;
inline Vec<int32_t> iwork;
void zkaiw(int32_t n, Status& errmes);  // allocates iwork(n)
void zkdiw(Status& errmes);             // frees iwork
void reset();
}  // namespace zkiwk

namespace zkcwk {
inline constexpr int kLineLength = 1024;
inline int32_t size = 0;
inline TextArray cwork;
inline bool allocated = false;
void zkacw(int32_t n, Status& errmes);  // allocates cwork(n), 1024 characters each
void zkdcw(Status& errmes);             // frees cwork
void reset();
}  // namespace zkcwk

namespace zkaccsum {
inline constexpr int kLineLength = 132;
inline int32_t VarAccSumLines = 0;  // variable-summary lines in use
inline int32_t DataAccSumLines = 0;  // data-summary lines in use
inline TextArray VarAccSumStrings;
inline TextArray DataAccSumStrings;
inline bool VarAccSumAllocated = false;
inline bool DataAccSumAllocated = false;
inline char VarAccSumType = ' ';
inline char DataAccSumType = ' ';
// Creates n blank lines of the variable ("v") or data ("d") summary, replacing any before.
void yqacsall(TextView sumType, int32_t n, Status& errmes);
void reset();
}  // namespace zkaccsum

namespace zkdup1 {
inline constexpr uint32_t HashMask = 0xF0000000u;
inline constexpr int kNameLength = 12;  // entries of DupTestStrings
inline Vec<int32_t> HashTable;  // -1 for an empty slot, else an index into the caller's list
inline int32_t HashTableSize = 0;
inline TextArray DupTestStrings;
inline TextArray DupTestStrings2;
inline int32_t DupTestStringsSize = 0;
inline bool DupTestStringsAllocated = false;
// When set, the duplicate-name finder reports how many further slots its lookups probed.
inline bool reportProbes = false;

// Creates HashTable with max(n, 1) empty slots; action "p" allocates, "d" frees first.
void allhst(TextView action, int32_t n, Status& errmes);
// Frees HashTable when it is allocated.
void dallhst(Status& errmes);
// Looks `name` up in the table (names compared at `entryLength` characters, in upper case
// when `upperCase` is not 0). Found: found 1 and position = the list index already held.
// Not found: found 0 and position = the free slot where the caller stores the new index.
// `probes` grows by one for every further slot probed.
void zkhashpr(TextView name, TextListView list, int32_t n, int32_t entryLength, int32_t upperCase,
              VecView<int32_t> hashTable, int32_t m, int32_t& position, int32_t& found, int32_t& probes,
              Status& errmes);
// The ELF hash of `text` without its trailing blanks, last character first, as slot 1..m.
void zkelfhsh(TextView text, int32_t m, int32_t& slot, Status& errmes);
// Creates DupTestStrings(n) of 12 characters; "d" keeps the entries already held.
void alldup1(TextView action, int32_t n, Status& errmes);
// Frees DupTestStrings when it is allocated.
void dalldup1(Status& errmes);
// Frees the hash table and the name list.
void zkedp1(Status& errmes);
void reset();
}  // namespace zkdup1
