// A clean run with a logical-file table made in the test, a Command file read as the
// main program reads it, and small Header Array data files written by the system's own
// writers, for the tests of the naming, opening and closing of the data files.
#pragma once

#include <string>
#include <vector>

#include "command/cmdfile_fixture.h"
#include "command/datafiles.h"
#include "runfiles/cmdline.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "tables/modeltables.h"

// One logical file of the table.
struct LogicalFile {
    std::string name;
    std::string type;  // "old", "new" or "wuv"
    char form = 'h';
    char updated = 'n';
};

class DataFileRun : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        zkcmdl.reset();
        settings.identification = "<test program>";
    }
    // The table with room for two entries beyond the files, as the model tables allocate it.
    void useFiles(const std::vector<LogicalFile>& files)
    {
        Status s;
        zvinc5::allfl(modelTables, static_cast<int32_t>(files.size()) + 2, s);
        ASSERT_FALSE(s.failed()) << s.str();
        modelTables.description.zvinc5.NUMFL = static_cast<int32_t>(files.size());
        for (int32_t i = 1; i <= modelTables.description.zvinc5.MMNFL; ++i) {
            modelTables.description.zvinc5.fludst(i) = "n";
            for (int32_t v = 1; v <= zvinc5::kFileVersions; ++v) modelTables.pass.files.afsAt(i, v) = "n";
        }
        for (int32_t i = 1; i <= modelTables.description.zvinc5.NUMFL; ++i) {
            const LogicalFile& f = files[static_cast<std::size_t>(i - 1)];
            modelTables.description.zvinc5.fllnam(i) = TextView(f.name);
            modelTables.description.zvinc5.fltyp(i) = TextView(f.type);
            modelTables.description.zvinc5.flfm(i) = TextView(std::string(1, f.form));
            modelTables.description.zvinc5.fludst(i) = TextView(std::string(1, f.updated));
            modelTables.description.zvinc5.flstat(i) = "n";
            modelTables.description.zvinc5.flsm(i) = 1;
            modelTables.pass.files.flrls(i) = 0;
            modelTables.pass.files.fltempcopy(i) = "n";
        }
    }

    // Reads `statements` as the Command file run.cmf and names the data files.
    Status nameFiles(const std::string& statements)
    {
        Status s = read(statements);
        EXPECT_FALSE(s.failed()) << s.str();
        zkscmf(true);
        zkcmdl.cmfName = "run.cmf";
        // The Command file is an input of the run, as its opening at start-up records.
        const int32_t unit = newUnit();
        int32_t width = 0, ok = 0;
        opseq(unit, "run.cmf", "old", "formatted", 0, width, ok, s);
        unitio::close(unit, true);
        yqoadf(settings, units, zkcm, modelTables.description.zvinc5, modelTables.pass.files, reportedFiles,
               formulaInitialName, s);
        return s;
    }

    // A small Header Array file with creation information and one real array "DATA".
    void writeHeaderArray(const std::string& name)
    {
        zkinputs.reset();  // a file of an earlier case may be written anew
        const int32_t unit = newUnit();
        int32_t ok = 0;
        Status s;
        opflpn(unit, TextView(name), "new", "header", ok, s);
        ASSERT_EQ(ok, 1) << s.str();
        wrcref(unit, "<fixture>", "header", s);
        std::vector<float> values{1.5f, 2.5f};
        putrv(unit, "DATA", vecView(values.data(), 2), 2, 1, 2, 1, "fixture values", s);
        clnwhf(unit, "keep", s);
        ASSERT_FALSE(s.failed()) << s.str();
        int32_t u = unit;
        zkunit("end", u, s);
        zkinputs.reset();  // the fixture's own file is no file the run wrote
    }

    // Whether the terminal output after its first `before` characters shows `text`,
    // however the message engine broke the lines.
    bool shownSince(std::size_t before, const std::string& text)
    {
        return flat(output().substr(before)).find(flat(text)) != std::string::npos;
    }
    static std::string flat(const std::string& text)
    {
        std::string out;
        bool blank = false;
        for (char c : text) {
            if (c == ' ' || c == '\n') {
                blank = !out.empty();
                continue;
            }
            if (blank) out += ' ';
            blank = false;
            out += c;
        }
        return out;
    }

    std::string slot(int32_t i, int32_t v) { return modelTables.description.zvinc5.afnAt(i, v).trimmedStr(); }
    char state(int32_t i, int32_t v) { return modelTables.pass.files.afsAt(i, v)[0]; }

    ModelTables modelTables;
    DataFileSettings settings;
    DataUnits units;
    FText<512> formulaInitialName;
    int32_t reportedFiles = 0;  // the Report file's count of files listed
};
