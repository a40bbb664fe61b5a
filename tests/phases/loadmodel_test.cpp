// The model tables loaded at run set-up, through the real program: a run finds the
// Auxiliary files beside itself, loads the tables from them and goes on to its end;
// files that were not written for this program, or not together, or that are damaged,
// end the run with their message and exit status 1.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "phases/program_fixture.h"
#include "support/auxwriter.h"

namespace loadmodel_test {

namespace {

namespace fs = std::filesystem;
using auxfixture::Model;
using auxfixture::smallModel;
using testing_support::readBytes;
using testing_support::writeBytes;

constexpr const char* kSteps = "method = gragg ;\nsteps = 2 4 6 ;\n";
constexpr const char* kCompleted = "(The program has completed without error.)";
constexpr const char* kRefused = "(The program terminated with an error.)";
constexpr const char* kDifferentTableCreation = "at 10:20:31 on 01-JAN-2026";

class ModelLoad : public ProgramRun {
protected:
    // The full name of one of the program's Auxiliary files, as the program reports it.
    std::string auxiliaryFile(const std::string& suffix) const
    {
        return fs::canonical(dir.path()).string() + "/vask" + suffix;
    }
    std::string opened(const std::string& suffix) const
    {
        return "(Opened existing file '" + auxiliaryFile(suffix) + "'.)";
    }
};

// `model` with one change.
Model changed(const std::function<void(Model&)>& change)
{
    Model m = smallModel();
    change(m);
    return m;
}

// The first half of a file.
void cutShort(const std::string& file)
{
    std::vector<unsigned char> bytes = readBytes(file);
    bytes.resize(bytes.size() / 2);
    writeBytes(file, bytes);
}

TEST_F(ModelLoad, ARunLoadsTheTablesFromBesideTheProgramAndEnds)
{
    const auto r = runCommandFile(kSteps);
    EXPECT_RUN(r, 0, opened(".axs"), opened(".axt"), "it loads the model tables and runs no simulation yet.)",
               kCompleted);
    // The element file lives only while the element names are loaded.
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
        EXPECT_NE(e.path().extension(), ".el2") << e.path();
    }
}

TEST_F(ModelLoad, TheCommandFileMayNameOtherFilesBesideAKnownProgram)
{
    const std::string elsewhere = (dir.path() / "elsewhere").string();
    auxfixture::writeAuxiliaryFiles(smallModel(), elsewhere);
    fs::remove(auxiliaryFile(".axs"));
    fs::remove(auxiliaryFile(".axt"));
    const auto r = runCommandFile("auxiliary files = " + elsewhere + " ;\n" + kSteps);
    EXPECT_RUN(r, 0, "(Opened existing file '" + elsewhere + ".axs'.)", kCompleted);
}

TEST_F(ModelLoad, AnInteractiveRunLoadsTheTablesToo)
{
    // The options menu ends at an empty answer; the method asked for next is Johansen's.
    const std::string answers = std::string("\nj\n") + testing_support::kSmallModelFileAnswers;
    EXPECT_RUN(run({}, answers), 0, opened(".axt"), kCompleted);
    fs::remove(auxiliaryFile(".axt"));
    EXPECT_RUN(run({}, answers), 1, "(E-Unable to open an essential file)", kRefused);
}

TEST_F(ModelLoad, AModelWithoutASimulationPartLoadsWithoutItsVariables)
{
    // Its variable and equation tables get one entry each and are not read.
    auxfixture::writeAuxiliaryFiles(changed([](Model& m) { m.flags[1] = 0; }), program());
    EXPECT_RUN(runCommandFile(kSteps), 0, kCompleted);
}

TEST_F(ModelLoad, DebugOption26LeavesTheCreationTextsUnchecked)
{
    auxfixture::writeAuxiliaryFiles(changed([](Model& m) { m.tableCreationText = kDifferentTableCreation; }),
                                    program());
    EXPECT_RUN(runCommandFile(std::string("debug options = 26 ;\n") + kSteps), 0, kCompleted);
}

struct Refusal {
    std::string what;
    std::function<void(const std::string& base)> damage;  // base: the program's path
    std::vector<std::string> shown;
};

TEST_F(ModelLoad, AuxiliaryFilesThatDoNotFitEndTheRun)
{
    const auto write = [](const std::function<void(Model&)>& change) {
        return [change](const std::string& base) { auxfixture::writeAuxiliaryFiles(changed(change), base); };
    };
    const std::vector<std::string> incompatible = {
        "%% This AXS/ZVS file must have been written by a different version of FRIND.",
        "It is not compatible with the program you are running.",
        "You need to rerun the current version of FRIND first.", "(E-Incompatible Auxiliary files)",
        "(ERROR RETURN FROM ROUTINE: YQRAXS)"};
    const Refusal cases[] = {
        {"version 54", write([](Model& m) { m.version = 54; }), incompatible},
        {"no version marker",
         [](const std::string& base) { auxfixture::writeStatementFile(smallModel(), base + ".axs", false); },
         incompatible},
        {"creation texts differ", write([](Model& m) { m.tableCreationText = kDifferentTableCreation; }),
         {"%% Auxiliary files were created at different times.",
          "AXS file was created at 10:20:30 on 01-JAN-2026 while", "AXT was created at 10:20:31 on 01-JAN-2026.",
          "(E-AX date problem)", "(ERROR RETURN FROM ROUTINE: YQCAXD)"}},
        {"no Table file", [](const std::string& base) { fs::remove(base + ".axt"); },
         {"(E-Unable to open an essential file)", "(ERROR RETURN FROM ROUTINE: YQOAXF)"}},
        {"Statement file cut short",
         [](const std::string& base) {
             // The header records alone, so that the cut falls among them.
             Model m = smallModel();
             m.ioStatements.clear();
             m.setStatements.clear();
             m.subsetStatements.clear();
             m.simpleForms.clear();
             m.updateWrites.clear();
             auxfixture::writeStatementFile(m, base + ".axs");
             cutShort(base + ".axs");
         },
         {"(E-"}},
        {"Table file cut short", [](const std::string& base) { cutShort(base + ".axt"); }, {"(E-"}},
        {"value-range letters beyond all bounds", write([](Model& m) { m.integersOnFile["TPCR"] = {2000000000}; }),
         {"(E-Damaged Auxiliary Table file)"}},
        {"a model for low memory", write([](Model& m) { m.flags[6] = 1; }), {"(E-LOWMEM and RUNTSS incompatible)"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        auxfixture::writeAuxiliaryFiles(smallModel(), program());
        c.damage(program());
        const auto r = runCommandFile(kSteps);
        EXPECT_RUN(r, 1, "(ERROR RETURN FROM ROUTINE: YQPROG)", kRefused);
        for (const std::string& t : c.shown) EXPECT_TRUE(shows(r.output, t)) << t << "\n" << r.output;
    }
    // Without its Table file the run has opened the Statement file first.
    fs::remove(auxiliaryFile(".axt"));
    EXPECT_TRUE(shows(runCommandFile(kSteps).output, opened(".axs")));
}

TEST_F(ModelLoad, ASimulationModelTranslatedWithOtherSettingsIsRefused)
{
    // Flags 6, 9 and 13 must be off and flags 4 and 14 on in a model with a simulation part.
    for (const auto& [flag, value] : {std::pair{6, 1}, std::pair{9, 1}, std::pair{13, 1}, std::pair{4, 0},
                                      std::pair{14, 0}}) {
        SCOPED_TRACE(flag);
        auxfixture::writeAuxiliaryFiles(
            changed([flag = flag, value = value](Model& m) { m.flags[static_cast<std::size_t>(flag - 1)] = value; }),
            program());
        EXPECT_RUN(runCommandFile(kSteps), 1, "A fatal error has occurred while running this program.",
                   "(E-Program flag inconsistency)", "(ERROR RETURN FROM ROUTINE: YQPROG)", kRefused);
    }
}

}  // namespace

}  // namespace loadmodel_test
