// A clean run in a fresh folder that writes the Auxiliary files of a model description
// and takes them through the program's set-up in the order the main program does: open,
// read the Statement file's header, allocate the tables, check the files, load the
// tables and the set elements.
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "command/cmdreader.h"
#include "command/console_fixture.h"
#include "core/basicvalues.h"
#include "runfiles/cmdline.h"
#include "harray/harray.h"
#include "support/auxwriter.h"
#include "tables/tables.h"

class TablesTest : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        zkbas1.reset();
        zkcmdl.reset();
    }

    // Writes the model's files as "<folder>/small.axs" and ".axt", the program's path
    // being "<folder>/small".
    void writeModel(const auxfixture::Model& m)
    {
        auxfixture::writeAuxiliaryFiles(m, file("small"));
        zkbas1.exePath = TextView(file("small"));
        zkbas1.exePathFound = true;
    }

    // Back to no tables, no open files and a fresh unit table, for the next case of a test.
    void resetRun()
    {
        modelTables = ModelTables();
        unitio::closeAll();
        zkuni2Table.reset();
    }

    // Writes the model and loads it afresh; the load must succeed.
    void loadAfresh(const auxfixture::Model& m)
    {
        resetRun();
        writeModel(m);
        Status errmes;
        loadModel(errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    }

    // Opens both files and reads the Statement file's header.
    void openAndReadHeader(Status& errmes)
    {
        FText<512> statementName("VASK");
        FText<512> tableName("VASK");
        yqoaxf("yq", statementName, tableName, axsUnit, axtUnit, axsOpen, axtOpen, false, std::nullopt,
               modelTables.description.yqaxnm, errmes);
        if (!errmes.failed())
            yqraxs(axsUnit, kAuxiliaryVersion, header, CPLACT, modelTables.description, modelTables.pass.layout,
                   errmes);
        if (!errmes.failed()) checkCountsAgainstTableFile(header, axtUnit, modelTables.description.yqaxnm, errmes);
    }

    // The tables at the sizes the main program gives them (no extra statements).
    void allocateTables(Status& errmes)
    {
        const AuxStatementHeader& h = header;
        const bool simulation = h.MODSIM() != 0;
        const bool solved = h.EQSOLV() != 0;
        const auto orOne = [](bool wanted, int32_t n) { return wanted ? n : 1; };
        zvinc1::allcmv(modelTables.description.zvinc1, std::max(h.NCSMVC, 1), errmes);
        if (!errmes.failed()) zvinc5::allig(modelTables, h.NUMIG + 100, errmes);
        if (!errmes.failed()) zvinc5::allrig(modelTables.description.zvinc5, h.NCSRIG, errmes);
        if (!errmes.failed()) zvinc5::allst(modelTables, "p", h.NUMST + 50, errmes);
        if (!errmes.failed()) zvinc5::allss(modelTables, "p", h.NUMSS + 50, errmes);
        if (!errmes.failed()) zvinc1::allcs(modelTables, h.NUMCS, errmes);
        if (!errmes.failed()) zvinc1::allcss(modelTables.description.zvinc1, h.NCSSTN, errmes);
        if (!errmes.failed()) zvinc5::allwr(modelTables.description.zvinc5, h.NUMWR, errmes);
        if (!errmes.failed()) zvinc5::alltr(modelTables.description.zvinc5, h.NUMTR, errmes);
        if (!errmes.failed()) zvinc1::allrd(modelTables, h.NUMRD, errmes);
        if (!errmes.failed()) zvinc5::allfl(modelTables, h.NUMFL + 3, errmes);
        if (!errmes.failed()) zvinc1::allvc(modelTables, orOne(simulation, h.NUMVC), errmes);
        if (!errmes.failed()) zvinc1::allvcs(modelTables.description.zvinc1, orOne(simulation, h.NVCSTN), errmes);
        if (!errmes.failed()) zvinc1::alleq(modelTables, orOne(simulation, h.NUMEQ), errmes);
        if (!errmes.failed()) zvinc1::alleqs(modelTables.description.zvinc1, orOne(simulation, h.NEQSTN), errmes);
        if (!errmes.failed()) zvinc1::allcvc(modelTables, orOne(simulation, h.NUMCVC), errmes);
        if (!errmes.failed()) zvinc1::allbvc(modelTables, orOne(simulation, h.NUMBVC), errmes);
        if (!errmes.failed()) zvinc1::allcvs(modelTables, orOne(solved, h.NCVSTN), errmes);
        if (!errmes.failed()) zvinc1::allbvs(modelTables, orOne(solved, h.NBVSTN), errmes);
        if (!errmes.failed()) zvcomp::yqalcp(modelTables.description.zvcomp, "p", h.NUMCP, errmes);
    }

    // The whole set-up; stops at the first failure.
    void loadModel(Status& errmes)
    {
        openAndReadHeader(errmes);
        if (!errmes.failed()) allocateTables(errmes);
        if (!errmes.failed()) yqiafs(modelTables.description.zvinc5.MMNFL, modelTables.pass.files.afs, modelTables.pass.files.fltempcopy, errmes);
        FText<40> tableCreation;
        if (!errmes.failed()) yqcaxd("yq", header.creationText, tableCreation, axtUnit, errmes);
        if (!errmes.failed()) readValueRangeCount(errmes);
        if (!errmes.failed())
            yqrxt1(axtUnit, tableCreation, NUCS, modelTables.description, modelTables.pass.layout, errmes);
        if (!errmes.failed() && (header.MODSIM() != 0 || header.flag(6) != 0))
            yqrxt2(axtUnit, header.MODSIM(), header.EQSOLV(), modelTables.description, modelTables.pass.layout,
                   errmes);
        if (!errmes.failed())
            yqrfe(axtUnit, el2Unit, modelTables.pass.layout, modelTables.pass.yqtpei, modelTables.description.yqaxnm,
                  errmes);
        if (!errmes.failed()) yqtem(el2Unit, modelTables.pass.yqtpei, modelTables.pass.layout, errmes);
        if (!errmes.failed()) yqmels(modelTables.pass.layout, errmes);
    }

    // "TPCR" sizes the value-range letters before the tables are loaded.
    void readValueRangeCount(Status& errmes)
    {
        Array<int32_t, 2> tpcr;
        tpcr.allocate({1, 1});
        FText<70> longName;
        getimc(axtUnit, "TPCR", tpcr, 1, 1, 1, 1, longName, errmes);
        if (!errmes.failed()) zvinc1::alcsvr(modelTables.description.zvinc1, std::max(tpcr(1, 1), 1), errmes);
    }

    ModelTables modelTables;
    ZkcmRecord zkcm;  // no Command file: the store stays empty
    AuxStatementHeader header;
    int32_t CPLACT = 1;
    int32_t axsUnit = 0, axtUnit = 0, axsOpen = 0, axtOpen = 0, el2Unit = 0;
    int32_t NUCS = 0;
};

// The texts of a table's entries 1..n, trailing blanks removed.
inline std::vector<std::string> entries(const TextArray& list, int32_t n)
{
    std::vector<std::string> out;
    for (int32_t i = 1; i <= n; ++i) out.push_back(list(i).trimmedStr());
    return out;
}
inline std::vector<int32_t> entries(const Vec<int32_t>& list, int32_t n)
{
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= n; ++i) out.push_back(list(i));
    return out;
}

// One letter per entry 1..n of a table of one-letter switches.
inline std::string letters(const TextArray& list, int32_t n)
{
    std::string out;
    for (int32_t i = 1; i <= n; ++i) out += list(i)[0];
    return out;
}
