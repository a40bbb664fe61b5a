// The lookup in the duplicate-name hash table (zkdup1): open addressing over list
// indices with linear probing, slots chosen by the ELF hash of the System V object-file
// format taken over a name's characters from the last non-blank one backwards.
// Reads zkdup1's constants; the table itself is passed in and never written here.
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/scratch.h"
#include "foundation/textlen.h"

#include <algorithm>
#include <string>

namespace zkdup1 {

void zkelfhsh(TextView text, int32_t m, int32_t& slot, Status& errmes)
{
    slot = 0;
    if (m < 1) {
        return fault::fail("ZKELFHSH", "E-Table size out of range", errmes, fault::internal);
    }
    uint32_t h = 0;
    for (int p = trimmedLength(text); p >= 1; --p) {
        h = (h << 4) + static_cast<unsigned char>(text.at(p));
        const uint32_t g = h & HashMask;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    slot = static_cast<int32_t>(h % static_cast<uint32_t>(m)) + 1;
}

namespace {
// `text` cut or padded to `key`'s length, in upper case when asked.
void makeKey(TextView text, bool upperCase, std::string& key, Status& errmes)
{
    const TextRef ref(key.data(), static_cast<int>(key.size()));
    ref = text;
    if (upperCase) tbtrcs(ref, "upper", errmes);
}
}  // namespace

void zkhashpr(TextView name, TextListView list, int32_t, int32_t entryLength, int32_t upperCase,
              VecView<int32_t> hashTable, int32_t m, int32_t& position, int32_t& found, int32_t& probes,
              Status& errmes)
{
    position = 0;
    found = 0;
    const std::size_t length = static_cast<std::size_t>(std::max(entryLength, 0));
    std::string key(length, ' ');
    std::string entry(length, ' ');
    makeKey(name, upperCase != 0, key, errmes);
    if (failed("ZKHASHPR", errmes)) return;
    int32_t start = 0;
    zkelfhsh(key, m, start, errmes);
    if (failed("ZKHASHPR", errmes)) return;

    const int64_t slots = std::min<int64_t>(m, hashTable.size());
    for (int32_t i = start;;) {
        if (i < 1 || i > slots) {
            errmes = "E-Inx out of range";
            break;
        }
        const int32_t e = hashTable(i);
        if (e == -1) {
            position = i;
            return;
        }
        // A slot holds an index into the list; anything else means a damaged table.
        if (e < 1 || e > m || e > list.count()) {
            errmes = "E-Q out of range";
            break;
        }
        makeKey(list(e), upperCase != 0, entry, errmes);
        if (failed("ZKHASHPR", errmes)) return;
        if (entry == key) {
            position = e;
            found = 1;
            return;
        }
        i = i == m ? 1 : i + 1;
        if (i == start) {
            errmes = "E-Hash table full";
            break;
        }
        ++probes;
    }
    zkpger(0);
    peretm("ZKHASHPR", errmes);
}

}  // namespace zkdup1
