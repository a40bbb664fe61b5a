// Fuzzes the readers of shock and component-choice statements: the input is a Command file
// whose shock statements ("shock", "final_level", "change", "percent_change", "ashock",
// "tshock", with numbers, "uniform", "rate%", "select from" and shock files) and
// "XAC-retained" and "subtotal" statements are read against a model of four variables
// without arguments. A text and a Header Array shock file lie in the folder. Any input must
// end in shocks or a clear refusal, never a crash, a hang, a write outside the shock array
// or a huge allocation. Names holding "/" are left out, so that only the folder's files are read.
#include <array>
#include <cstdint>
#include <string>

#include "closure/closure.h"
#include "command/cmdreader.h"
#include "command/templates.h"
#include "fuzz_run.h"
#include "harray/harray.h"
#include "phases/foundationslots.h"
#include "shock_model.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

void shockFiles(FuzzRun& run)
{
    const std::string text = "4 real ;\n1 2 3 4\n";
    run.write("s.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const int32_t unit = FuzzRun::newUnit();
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    o.disposition = unitio::Disposition::New;
    if (unitio::open(unit, "s.har", o) != unitio::kOk) return;
    std::array<float, 4> values{1, 2, 3, 4};
    Status s;
    putrv(unit, "SHK", vecView(values.data(), 4), 4, 1, 4, 1, "shocks", s);
    unitio::close(unit, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fillFoundationSlots();
    static FuzzRun run;
    if (size > 2000 || std::string(reinterpret_cast<const char*>(data), size).find('/') != std::string::npos) return 0;
    run.reset();
    ModelTables modelTables;
    shockFiles(run);
    std::array<int32_t, 200> debug{};
    const VecView<int32_t> debugView = vecView(debug.data(), static_cast<int64_t>(debug.size()));
    Status errmes;
    if (!run.storeCommandFile(data, size, debugView)) return 0;
    shockfuzz::model(modelTables, errmes);
    if (errmes.failed()) return 0;
    shockfuzz::readShocks(run, modelTables, debugView, errmes);
    for (const char* phrase : {"XAC-retained", "subtotal"}) {
        errmes.clear();
        SetChoice c;
        c.restriction = "exogenous";
        c.phrase = std::string_view(phrase);
        c.defaultLetter = 'n';
        c.vars = condensedVariables(modelTables.description, modelTables.pass.layout);
        c.restrictPointers = modelTables.pass.closure.excmp;
        c.restrictList = modelTables.pass.closure.exlst;
        c.pointers = modelTables.pass.closure.shcomp;
        c.list = modelTables.pass.closure.shlst;
        c.capacity = 16;
        c.capacityName = "MMLIST";
        FText<77> description;
        int32_t length = 0;
        int32_t total = 0;
        cmchss(c, modelTables.description, modelTables.pass, run.zkcm, length, total, description, errmes);
    }
    return 0;
}
