// Scratch arrays and the duplicate-name hash table: memory that other operations borrow,
// and the allocation of the accuracy-summary lines. Each module keeps its arrays
// (unallocated at start) and a size word holding the extent last requested, which callers
// read as the extent.
//   zkrwk, zkiwk, zkcwk  real, integer and 1024-character scratch arrays, allocated by a
//                        caller on entry and freed before it returns;
//   zkaccsum             the 132-character lines of the variable and data accuracy summaries,
//                        a run's record that its simulation records hold;
//   zkdup1               the open-addressing hash table of list indices used to find
//                        duplicate names, and a list of 12-character names.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/foundationrecords.h"
#include "core/ftext.h"
#include "core/globalnames.h"
#include "core/status.h"
#include "core/textlist.h"

namespace zkrwk {
GLOBAL_NAME inline int32_t& size = foundationRecords.zkrwk.size;
GLOBAL_NAME inline Vec<float>& rwork = foundationRecords.zkrwk.rwork;
void zkarw(int32_t n, Status& errmes);  // allocates rwork(n)
void zkdrw(Status& errmes);             // frees rwork
}  // namespace zkrwk

namespace zkiwk {
GLOBAL_NAME inline int32_t& size = foundationRecords.zkiwk.size;
GLOBAL_NAME inline Vec<int32_t>& iwork = foundationRecords.zkiwk.iwork;
void zkaiw(int32_t n, Status& errmes);  // allocates iwork(n)
void zkdiw(Status& errmes);             // frees iwork
}  // namespace zkiwk

namespace zkcwk {
inline constexpr int kLineLength = 1024;
GLOBAL_NAME inline int32_t& size = foundationRecords.zkcwk.size;
GLOBAL_NAME inline TextArray& cwork = foundationRecords.zkcwk.cwork;
GLOBAL_NAME inline bool& allocated = foundationRecords.zkcwk.allocated;
void zkacw(int32_t n, Status& errmes);  // allocates cwork(n), 1024 characters each
void zkdcw(Status& errmes);             // frees cwork
}  // namespace zkcwk

// The kept lines of the variable and data accuracy summaries, for the Solution file, and
// their summary types ('1' one subinterval, 'o' overall, blank none).
struct ZkaccsumRecord {
    int32_t VarAccSumLines = 0;  // variable-summary lines in use
    int32_t DataAccSumLines = 0;  // data-summary lines in use
    TextArray VarAccSumStrings;
    TextArray DataAccSumStrings;
    bool VarAccSumAllocated = false;
    bool DataAccSumAllocated = false;
    char VarAccSumType = ' ';
    char DataAccSumType = ' ';
};

namespace zkaccsum {
inline constexpr int kLineLength = 132;
// Creates n blank lines of the variable ("v") or data ("d") summary, replacing any before;
// the lines are those of `summary`.
void yqacsall(ZkaccsumRecord& summary, TextView sumType, int32_t n, Status& errmes);
}  // namespace zkaccsum

namespace zkdup1 {
inline constexpr uint32_t HashMask = 0xF0000000u;
inline constexpr int kNameLength = 12;  // entries of DupTestStrings
GLOBAL_NAME inline Vec<int32_t>& HashTable = foundationRecords.zkdup1.HashTable;
GLOBAL_NAME inline int32_t& HashTableSize = foundationRecords.zkdup1.HashTableSize;
GLOBAL_NAME inline TextArray& DupTestStrings = foundationRecords.zkdup1.DupTestStrings;
GLOBAL_NAME inline TextArray& DupTestStrings2 = foundationRecords.zkdup1.DupTestStrings2;
GLOBAL_NAME inline int32_t& DupTestStringsSize = foundationRecords.zkdup1.DupTestStringsSize;
GLOBAL_NAME inline bool& DupTestStringsAllocated = foundationRecords.zkdup1.DupTestStringsAllocated;
GLOBAL_NAME inline bool& reportProbes = foundationRecords.zkdup1.reportProbes;

// Creates HashTable with max(n, 1) empty slots; action "p" allocates, "d" frees first.
void allhst(TextView action, int32_t n, Status& errmes);
// Frees HashTable when it is allocated.
void dallhst(Status& errmes);
// Looks `name` up in the table (names compared at `entryLength` characters, in upper case
// when `upperCase` is not 0). Found: found 1 and position = the list index already held.
// Not found: found 0 and position = the free slot where the caller stores the new index.
// `probes` grows by one for every further slot probed.
// Read: name, list, n (not used), entryLength, upperCase, hashTable (m), m.
// Written: position, found, errmes.
// Read and written: probes.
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
}  // namespace zkdup1
