// The start-up's check of the model's seam (checkModelSeam): the VASK model and the test model
// fill every member a run needs and pass, as a program without a model does; a model with
// members missing is refused as a fault of the program, each missing member named on a line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generated/vaskmodel.h"
#include "model/modelseam.h"
#include "support/economymodel.h"
#include "support/terminal_capture.h"

namespace modelseam_test {

namespace {

TEST(ModelSeam, EveryModelTheProgramsCarryIsWholeAndOneWithMembersMissingIsRefusedNamingThem)
{
    for (const ModelInterface* whole : {&generated::vaskModel(), &economy::economyInterface(),
                                        static_cast<const ModelInterface*>(nullptr)}) {
        Status s;
        checkModelSeam(whole, s);
        EXPECT_FALSE(s.failed()) << s.str();
    }
    ModelInterface partial = economy::economyInterface();
    partial.identity.banner.clear();
    partial.stores.toMemory = nullptr;
    partial.makeRecords = nullptr;
    TerminalCapture terminal;
    Status s;
    checkModelSeam(&partial, s);
    EXPECT_EQ(s.trimmedStr(), "E-Model seam not filled");
    const std::string shown = terminal.text();
    for (const char* missing : {"identity.banner", "makeRecords", "stores.toMemory"})
        EXPECT_NE(shown.find(std::string("The model's seam has no '") + missing + "'."), std::string::npos) << shown;
    for (const char* filled : {"identity.name", "backsolve", "stores.fromMemory"})
        EXPECT_EQ(shown.find(std::string("'") + filled + "'"), std::string::npos) << shown;
}

}  // namespace

}  // namespace modelseam_test
