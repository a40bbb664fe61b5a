// Fuzzes the content of shock files: the input is written as the text shock file s.txt and
// as the Header Array shock file s.har, and each shock statement below reads it against the
// model of the shock target (shock_model.h), whole or by "select from", as numbers of a
// percentage-change and of a change variable. Any content must end in shocks or a clear
// refusal, never a crash, a hang, a read or write outside the shock array or a huge
// allocation.
#include <array>
#include <cstdint>
#include <string_view>

#include "fuzz_run.h"
#include "phases/foundationslots.h"
#include "shock_model.h"

namespace {

constexpr std::string_view kReadingStatements[] = {
    "shock x = select from file s.txt ;\n",
    "shock y = file s.txt ;\n",
    "final_level y = file s.txt ;\n",
    "shock x = select from file s.har header \"SHK\" ;\n",
    "change y = file s.har header \"SHK\" ;\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    if (size > 4000) return 0;
    std::array<int32_t, 200> debug{};
    const VecView<int32_t> debugView = vecView(debug.data(), static_cast<int64_t>(debug.size()));
    for (const std::string_view statement : kReadingStatements) {
        run.reset();
        run.write("s.txt", data, size);
        run.write("s.har", data, size);
        if (!run.storeCommandFile(reinterpret_cast<const uint8_t*>(statement.data()), statement.size(), debugView))
            return 0;
        ModelTables modelTables;
        Status errmes;
        shockfuzz::model(modelTables, errmes);
        if (errmes.failed()) return 0;
        shockfuzz::readShocks(run, modelTables, debugView, errmes);
    }
    return 0;
}
