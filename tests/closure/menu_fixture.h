// The closure step of an interactive run in-process: three condensed variables of 6, 2
// and 2 components, answers replayed.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/closure.h"
#include "command/cmdfile_fixture.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

// Three condensed variables of 6, 2 and 2 components, R given by the test.
class ClosureMenu : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        // The closure is to come from typed answers. A test that wants the Command file's closure
        // has to switch this back on after SetUp.
        zkscmf(false);
        zksfpr(true);
        zvinc1::allcvc(modelTables, 3, errmes);
        // The 10 is the number of components, 6 + 2 + 2, and has to grow with the counts below.
        zvinc5::allmli(modelTables.pass.closure, modelTables.pass.simulation, 10, errmes);
        zvinc5::allmnc(modelTables.pass.closure, modelTables.pass.simulation, 10, errmes);
        modelTables.description.zvinc1.NUMCVC = 3;
        const int32_t counts[3] = {6, 2, 2};
        for (int32_t v = 1; v <= 3; ++v) {
            modelTables.pass.layout.zvinc1.cvcnam(v) = TextView("v" + std::to_string(v));
            modelTables.pass.layout.zvinc1.cvcncp(v) = counts[v - 1];
        }
        ASSERT_TRUE(errmes.ok()) << errmes.str();
    }
    // Runs the closure step once and returns only the text it wrote. The closure tables, clstat
    // and errmes carry over from one call to the next, so a test that expects a failure clears
    // errmes before the following call.
    std::string settle(const std::string& answers, int32_t required, bool recovery, const char* caller = "yq")
    {
        zksrec(recovery);
        type(answers);
        ClosureRun run;
        // This is the number of components that must be endogenous: with 7 of the 10, exactly 3
        // have to be exogenous.
        run.required = required;
        run.modelName = "TEST";
        run.identifier = "the closure menu tests";
        run.programName = "menu tests";
        std::vector<int32_t> w1(10), w2(20);
        // Taken just before enini, so output from earlier calls is left out of the returned text.
        const std::size_t before = output().size();
        enini(modelTables.description, modelTables.pass, std::string_view(caller), run, false, clstat,
              zkcm, vecView(w1.data(), 10), vecView(w2.data(), 20), errmes);
        return output().substr(before);
    }
    ModelTables modelTables;
    ClosureRecord clstat;
    Status errmes;
};

