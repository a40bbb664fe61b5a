// A clean run for the extra-statement tests: a small model put straight into the model
// tables (sets with fixed, unknown and intertemporal elements, a subset relation,
// coefficients for sizes, bounds and ranking, a variable, files 1 BASEDATA (old Header
// Array), 2 SUMMARY (new text), 3 OUTHA (new Header Array) and 4 OLDTEXT (old text)), a Command file read into the store as the main program reads it, and
// the driver run on it with the element names kept in memory. The EXS file is then
// decoded by the independent reader of exs_decoder.h.
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "command/cmdfile_fixture.h"
#include "extra/exs_decoder.h"
#include "extra/extra.h"
#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "tables/modeltables.h"

struct FixtureSet {
    const char* name;
    char type;    // 'n' or 'i'
    char status;  // element status
    int32_t size;
    std::vector<std::string> elements;
    char postsim = 'n';
};

struct FixtureCoefficient {
    const char* name;
    char type;
    std::vector<int32_t> sets;
    char assigned = 'a';
    int32_t notParameter = 0;
    int32_t notInMemory = 0;
    char postsim = 'n';
    int32_t domain = 0, codomain = 0;  // a set mapping's sets
};

class ExtraParse : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        buildModel();
    }
    // The model tables and parser records at their start, with the small model in them (a
    // test calls it again to start over from the small model).
    void buildModel()
    {
        unitio::closeAll();
        zkuni2Table.reset();
        modelTables = ModelTables();
        parserRecords = ParserRecords();
        zkcmdl.cmfName = "run.cmf";
        Status s;
        zvinc5::allst(modelTables, "p", 40, s);
        zvinc5::allss(modelTables, "p", 40, s);
        zvinc5::allfl(modelTables, 10, s);
        zvinc5::allig(modelTables, 60, s);
        zvinc5::allrig(modelTables.description.zvinc5, 20, s);
        zvinc1::allcs(modelTables, 16, s);
        zvinc1::allcss(modelTables.description.zvinc1, 20, s);
        zvinc1::allvc(modelTables, 4, s);
        zvinc1::allvcs(modelTables.description.zvinc1, 4, s);
        zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 400, s);
        zvinc5::allwr(modelTables.description.zvinc5, 10, s);
        zvinc5::alltr(modelTables.description.zvinc5, 10, s);
        zvinc1::allrd(modelTables, 10, s);
        ASSERT_FALSE(s.failed());
        modelTables.pass.yqtpei.TPSTEL = 0;
        for (const FixtureSet& set : sets()) addSet(set);
        addSubset(4, 1);  // MARG is a subset of COM
        int32_t argument = 0;
        for (const FixtureCoefficient& c : coefficients()) addCoefficient(c, argument);
        modelTables.description.zvinc1.NUMVC = 1;
        modelTables.description.zvinc1.vcnam(1) = "xcom";
        modelTables.description.zvinc1.vcnind(1) = 1;
        modelTables.description.zvinc1.vcstnp(1) = 1;
        modelTables.description.zvinc1.vcstn(1) = 1;
        modelTables.description.zvinc1.NVCSTN = 1;
        addFile("BASEDATA", "old", "h");
        addFile("SUMMARY", "new", "t");
        addFile("OUTHA", "new", "h");
        addFile("OLDTEXT", "old", "t");
        modelSets = modelTables.pass.layout.zvinc5.NUMST;
        modelElements = modelTables.pass.yqtpei.TPSTEL;
    }
    // The sets of the model: 1 COM, 2 REG, 3 IND, 4 MARG, 5 TIME, 6 LATE, 7 PSET.
    static std::vector<FixtureSet> sets()
    {
        return {
            {"COM", 'n', 'f', 3, {"food", "manuf", "serv"}},
            {"REG", 'n', 'f', 2, {"north", "south"}},
            {"IND", 'n', 'u', 4, {}},
            {"MARG", 'n', 'f', 2, {"manuf", "serv"}},
            {"TIME", 'i', 'i', 5, {}},
            {"LATE", 'n', 'r', 3, {}},
            {"PSET", 'n', 'f', 1, {"only"}, 'y'},
        };
    }
    // The coefficients: 1 NREG, 2 NT, 3 PRICE, 4 SOME, 5 NONE, 6 VAL2, 7 RVAL, 8 DYN,
    // 9 OUTMEM, 10 PSC, 11 IARG, 12 MAPC (a mapping from COM to REG), 13 BIG3, 14 TIMEV,
    // 15 LATEC, 16 INDC.
    static std::vector<FixtureCoefficient> coefficients()
    {
        return {
            {"NREG", 'i', {}},
            {"NT", 'i', {}},
            {"PRICE", 'r', {1}},
            {"SOME", 'i', {}, 's'},
            {"NONE", 'i', {}, 'n'},
            {"VAL2", 'r', {1, 2}},
            {"RVAL", 'r', {2}},
            {"DYN", 'i', {}, 'a', 1},
            {"OUTMEM", 'i', {}, 'a', 0, 1},
            {"PSC", 'i', {}, 'a', 0, 0, 'y'},
            {"IARG", 'i', {2}},
            {"MAPC", 'i', {1}, 'a', 0, 0, 'n', 1, 2},
            {"BIG3", 'i', {1, 2, 1}},
            {"TIMEV", 'r', {5}},
            {"LATEC", 'r', {6}},
            {"INDC", 'r', {3}},
        };
    }

    void addSet(const FixtureSet& f)
    {
        Zvinc5Layout& layout = modelTables.pass.layout.zvinc5;
        const int32_t n = ++layout.NUMST;
        layout.stnm(n) = std::string_view(f.name);
        layout.sttp(n) = TextView(&f.type, 1);
        layout.stelst(n) = TextView(&f.status, 1);
        layout.szub(n) = f.size;
        modelTables.description.zvinc5.stpostsim(n) = TextView(&f.postsim, 1);
        layout.elad(n) = 0;
        if (f.elements.empty()) return;
        layout.elad(n) = modelTables.pass.yqtpei.TPSTEL + 1;
        for (const std::string& e : f.elements) modelTables.pass.layout.zvinc3.stel(++modelTables.pass.yqtpei.TPSTEL) = e;
    }
    void addSubset(int32_t small, int32_t big, char postsim = 'n')
    {
        Zvinc5Layout& layout = modelTables.pass.layout.zvinc5;
        ++layout.NUMSS;
        layout.ssltsn(layout.NUMSS) = small;
        layout.ssbgsn(layout.NUMSS) = big;
        modelTables.description.zvinc5.sspostsim(layout.NUMSS) = TextView(&postsim, 1);
    }
    void addCoefficient(const FixtureCoefficient& c, int32_t& argument)
    {
        Zvinc1Description& objects = modelTables.description.zvinc1;
        const int32_t n = ++objects.NUMCS;
        objects.csnam(n) = std::string_view(c.name);
        objects.cstp(n) = TextView(&c.type, 1);
        objects.csas(n) = TextView(&c.assigned, 1);
        objects.cspostsim(n) = TextView(&c.postsim, 1);
        objects.csdif(n) = c.notParameter;
        objects.csow(n) = c.notInMemory;
        objects.csmpdm(n) = c.domain;
        objects.csmpcd(n) = c.codomain;
        objects.csnind(n) = static_cast<int32_t>(c.sets.size());
        objects.csstnp(n) = argument + 1;
        for (int32_t s : c.sets) objects.csstn(++argument) = s;
        objects.NCSSTN = argument;
    }
    void addFile(const char* name, const char* type, const char* form)
    {
        Zvinc5Description& files = modelTables.description.zvinc5;
        ++files.NUMFL;
        files.fllnam(files.NUMFL) = std::string_view(name);
        files.fltyp(files.NUMFL) = std::string_view(type);
        files.flfm(files.NUMFL) = std::string_view(form);
    }

    // Reads `text` as the Command file and runs the driver on it.
    Status parse(const std::string& text, bool allowed = true)
    {
        Status s = read(text);
        EXPECT_FALSE(s.failed()) << output();
        run = ExtraRun();
        yqpeac(run, allowed, zkcm, 0, modelTables.description, modelTables.pass, parserRecords, s);
        return s;
    }
    // The EXS work file of a parse for the Command file "run.cmf": its stem and this
    // process's number.
    std::string exsFile() const { return file("run-" + std::to_string(getpid()) + ".exs"); }
    // The groups on the EXS file after a parse.
    // Read where the file is while the run still writes it.
    std::vector<exs::Group> groups() const { return exs::groups(unitio::diskName(exsFile())); }
    // The element names of set `set`.
    std::vector<std::string> elementsOf(int32_t set) const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < modelTables.pass.layout.zvinc5.szub(set); ++i) names.push_back(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(set) + i).trimmedStr());
        return names;
    }
    // The number of the set named `name`; 0 when none.
    int32_t setNumber(const std::string& name) const
    {
        for (int32_t i = 1; i <= modelTables.pass.layout.zvinc5.NUMST; ++i)
            if (modelTables.pass.layout.zvinc5.stnm(i).trimmedStr() == name) return i;
        return 0;
    }

    ModelTables modelTables;
    ParserRecords parserRecords;
    ExtraRun run;
    int32_t modelSets = 0;
    int32_t modelElements = 0;
};
