// Fuzz target of the readers of component lists typed by users: any text as an argument
// list (whole, or started and continued over two texts, with and without the colon form)
// and as a list of component numbers under each end rule must end in a refusal or a list,
// never a crash, a hang or a write outside the list. The first byte chooses the split point.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "command/components.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "phases/foundationslots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fillFoundationSlots();
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    unitio::setTerminalOutput(quiet);
    if (size == 0 || size > 600) return 0;
    zkrun.reset();
    zkruni.reset();
    zksrec(false);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = text.empty() ? 0 : data[0] % (text.size() + 1);
    const std::string first = text.substr(0, split);
    const std::string second = text.substr(split);

    TextArray sets(12, 3);
    sets(1) = "REG";
    sets(2) = "COM";
    sets(3) = "IND";
    for (const bool colon : {false, true}) {
        ArgumentList args;
        Status s;
        clas("w", text, 3, 3, sets, true, 7, args, colon, s);
        s.clear();
        clas("s", first, 3, 3, sets, true, 2, args, colon, s);
        if (!s.failed() && args.syntaxOk && !args.closed) clas("c", second, 3, 3, sets, true, 2, args, colon, s);
    }
    ListEnd rules[3];
    rules[0].total = 5;
    rules[1].atNonInteger = true;
    rules[2].atSemicolon = true;
    rules[2].duplicatesAllowed = true;
    for (const ListEnd& rule : rules) {
        std::vector<int32_t> list(16, 0);
        NumberList result;
        Status s;
        clcmp2("w", text, true, "v", 12, {16, "MMLIST", vecView(list.data(), 16), 2}, rule, result, s);
        s.clear();
        clcmp("s", first, 16, "MMLIST", vecView(list.data(), 16), 0, rule, result, s);
        if (!s.failed() && result.ok && !result.ended) clcmp("e", second, 16, "MMLIST", vecView(list.data(), 16), 0, rule, result, s);
    }
    return 0;
}
