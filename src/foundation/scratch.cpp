// Allocation and release of the module-owned arrays that other operations borrow: the
// scratch arrays (zkrwk, zkiwk, zkcwk), the accuracy-summary lines (zkaccsum, handed in), and
// the duplicate-name hash table and name list (zkdup1). Writes those records.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/scratch.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Status values of a failed allocation or release, shown in the "(IOSTAT value is %i.)" line.
constexpr int32_t kNoMemory = 1;
constexpr int32_t kAlreadyAllocated = 2;
constexpr int32_t kNotAllocated = 3;

// Allocates `array` with extent max(n, 0); an array that is allocated already fails.
template <class T>
int32_t allocateVector(Vec<T>& array, int32_t n)
{
    if (array.allocated()) return kAlreadyAllocated;
    return array.allocate({n > 0 ? n : 0}) == 0 ? 0 : kNoMemory;
}

template <class T>
int32_t releaseVector(Vec<T>& array)
{
    if (!array.allocated()) return kNotAllocated;
    array.deallocate();
    return 0;
}

// Allocates `lines` texts of `len` blanks; an allocated list fails.
int32_t allocateTexts(TextArray& list, bool& allocated, int len, int32_t lines)
{
    if (allocated) return kAlreadyAllocated;
    try {
        list.resize(len, lines > 0 ? lines : 0);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    } catch (const std::length_error&) {
        return kNoMemory;
    }
    allocated = true;
    return 0;
}

int32_t releaseTexts(TextArray& list, bool& allocated)
{
    if (!allocated) return kNotAllocated;
    list = TextArray();
    allocated = false;
    return 0;
}

// The reports of a failed allocation or release, with the operation's trace line;
// true when there was a failure to report.
bool reportAllocation(int32_t stat, TextView name, Status& errmes)
{
    if (stat == 0) return false;
    zkaerr(stat, errmes);
    peret(name);
    return true;
}

bool reportRelease(int32_t stat, TextView name, Status& errmes)
{
    if (stat == 0) return false;
    zkderr(stat, errmes);
    peret(name);
    return true;
}

// A scratch array: the size word takes the request, also when the allocation fails.
template <class T>
void allocateScratch(int32_t n, int32_t& size, Vec<T>& array, TextView name, Status& errmes)
{
    size = n;
    reportAllocation(allocateVector(array, n), name, errmes);
}

}  // namespace

namespace zkrwk {
void zkarw(int32_t n, Status& errmes) { allocateScratch(n, size, rwork, "ZKARW", errmes); }
void zkdrw(Status& errmes) { reportRelease(releaseVector(rwork), "ZKDRW", errmes); }
}  // namespace zkrwk

namespace zkiwk {
void zkaiw(int32_t n, Status& errmes) { allocateScratch(n, size, iwork, "ZKAIW", errmes); }
void zkdiw(Status& errmes) { reportRelease(releaseVector(iwork), "ZKDIW", errmes); }
}  // namespace zkiwk

namespace zkcwk {
void zkacw(int32_t n, Status& errmes)
{
    size = n;
    reportAllocation(allocateTexts(cwork, allocated, kLineLength, n), "ZKACW", errmes);
}
void zkdcw(Status& errmes) { reportRelease(releaseTexts(cwork, allocated), "ZKDCW", errmes); }
}  // namespace zkcwk

namespace zkaccsum {
void yqacsall(ZkaccsumRecord& summary, TextView sumType, int32_t n, Status& errmes)
{
    const bool variables = sameText(sumType, "v");
    if (!variables && !sameText(sumType, "d")) {
        return fault::fail("YQACSALL", "E-Unexpected SumType", errmes, fault::internal);
    }
    TextArray& lines = variables ? summary.VarAccSumStrings : summary.DataAccSumStrings;
    bool& allocated = variables ? summary.VarAccSumAllocated : summary.DataAccSumAllocated;
    if (allocated && reportRelease(releaseTexts(lines, allocated), "YQACSALL", errmes)) return;
    if (reportAllocation(allocateTexts(lines, allocated, kLineLength, n), "YQACSALL", errmes)) return;
    (variables ? summary.VarAccSumLines : summary.DataAccSumLines) = 0;
    (variables ? summary.VarAccSumType : summary.DataAccSumType) = ' ';
}
}  // namespace zkaccsum

namespace zkdup1 {
namespace {
// An action letter other than "d" or "p" is an internal fault.
bool unexpectedAction(TextView action, TextView name, Status& errmes)
{
    if (sameText(action, "d") || sameText(action, "p")) return false;
    fault::fail(name, "E-Unexpected ACTION", errmes, fault::internal);
    return true;
}
}  // namespace

void allhst(TextView action, int32_t n, Status& errmes)
{
    if (unexpectedAction(action, "ALLHST", errmes)) return;
    if (sameText(action, "d") && reportRelease(releaseVector(HashTable), "ALLHST", errmes)) return;
    HashTableSize = n < 1 ? 1 : n;
    if (reportAllocation(allocateVector(HashTable, HashTableSize), "ALLHST", errmes)) return;
    for (int32_t& slot : HashTable) slot = -1;
}

void dallhst(Status& errmes)
{
    if (HashTable.allocated()) reportRelease(releaseVector(HashTable), "DALLHST", errmes);
}

void alldup1(TextView action, int32_t n, Status& errmes)
{
    if (unexpectedAction(action, "ALLDUP1", errmes)) return;
    if (sameText(action, "d")) {
        if (!DupTestStringsAllocated) {
            reportRelease(kNotAllocated, "ALLDUP1", errmes);
            return;
        }
        // The entries already held are kept: the new list must not be shorter.
        tstlei(DupTestStrings.count(), n, "E 1 110", errmes);
        if (failed("ALLDUP1", errmes)) return;
        DupTestStrings2 = std::move(DupTestStrings);
        DupTestStrings = TextArray();
        DupTestStringsAllocated = false;
    }
    if (reportAllocation(allocateTexts(DupTestStrings, DupTestStringsAllocated, kNameLength, n), "ALLDUP1", errmes))
        return;
    for (int32_t i = 1; i <= DupTestStrings2.count(); ++i) DupTestStrings(i) = DupTestStrings2(i).view();
    DupTestStrings2 = TextArray();
    DupTestStringsSize = n;
}

void dalldup1(Status& errmes)
{
    if (DupTestStringsAllocated) reportRelease(releaseTexts(DupTestStrings, DupTestStringsAllocated), "DALLDUP1", errmes);
}

void zkedp1(Status& errmes)
{
    dallhst(errmes);
    if (failed("ZKEDP1", errmes)) return;
    dalldup1(errmes);
    if (failed("ZKEDP1", errmes)) return;
}

}  // namespace zkdup1
