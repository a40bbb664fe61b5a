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
#include "includes/foundationslots.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// x (p, 4 components, 2 and 4 exogenous, levels LX = 1, 2, 0, 4), y (c, 3, exogenous,
// levels constant 5), z (p, 1, exogenous, no levels), q (c, 2, endogenous).
void model(ModelTables& tables, Status& errmes)
{
    zvinc1::allcvc(tables, 4, errmes);
    zvinc1::allvc(tables, 4, errmes);
    zvinc1::allcs(tables, 1, errmes);
    zvinc5::allmli(tables.pass.closure, tables.pass.simulation, 16, errmes);
    tables.pass.simulation.MMSHK = 40;
    zvinc5::allsh(tables.pass.closure, tables.pass.simulation, 40, errmes);
    Zvinc1Description& items = tables.description.zvinc1;
    items.NUMCVC = items.NUMVC = 4;
    items.NUMCS = 1;
    items.csnam(1) = "LX";
    tables.pass.marks.cscalc(1) = "y";
    const char* names[] = {"x", "y", "z", "q"};
    const char* types[] = {"p", "c", "p", "c"};
    const int32_t counts[] = {4, 3, 1, 2};
    const int32_t exo[] = {2, 3, 1, 0};
    const int32_t levels[] = {1, -1, 0, 0};
    for (int32_t v = 1; v <= 4; ++v) {
        tables.pass.layout.zvinc1.cvcnam(v) = items.vcnam(v) = TextView(std::string_view(names[v - 1]));
        items.cvctp(v) = TextView(std::string_view(types[v - 1]));
        tables.pass.layout.zvinc1.cvcncp(v) = counts[v - 1];
        tables.pass.closure.excmp(v) = exo[v - 1];
        items.vcstat(v) = "c";
        items.vclev(v) = levels[v - 1];
        items.vclevc(v) = "5";
        tables.pass.layout.zvinc1.cvclvn(v) = levels[v - 1] == 1 ? TextView("LX") : TextView(" ");
    }
    tables.pass.closure.exlst(1) = 2;
    tables.pass.closure.exlst(2) = 4;
}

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
    model(modelTables, errmes);
    if (errmes.failed()) return 0;
    zkscmf(true);
    ShockInput input;
    input.fileUnit = FuzzRun::newUnit();
    input.debug = debugView;
    input.levelsCopy = [&modelTables](int32_t, Status&) {
        const float lx[] = {1, 2, 0, 4};
        for (int32_t k = 1; k <= 4; ++k) modelTables.pass.coefficients.zvinc4.rcmem(k) = lx[k - 1];
    };
    int32_t nshk = 0;
    ShockRecord shkstat;
    cmchsh(modelTables.description, modelTables.pass, input, run.zkcm, nshk, shkstat, errmes);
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
