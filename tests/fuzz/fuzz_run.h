// The run a fuzz target works in: its own folder (scratch_file.h) as the current folder, a
// terminal that shows nothing and answers nothing, and, before every input, every shared
// record of a run back at its start (run settings, unit table, input channels,
// temporary-name claims, the Stored Command file) and the folder emptied, so that no input
// sees what an earlier one left (each target makes model tables of its own for every
// input). The folder goes when the fuzzing ends; corpus folders and the artifact prefix
// given to a target must therefore be absolute.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command/cmdreader.h"
#include "command/templates.h"
#include "core/basicvalues.h"
#include "runfiles/filenames.h"
#include "foundation/inputchannels.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "tables/tables.h"

#include "scratch_file.h"

class FuzzRun {
public:
    FuzzRun() : folder_(scratchFolder())
    {
        std::filesystem::current_path(folder_);
        silent_ = std::fopen("/dev/null", "w");
        unitio::setTerminalOutput(silent_);
    }
    ~FuzzRun() { unitio::closeAll(); }
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;

    // Back to the start of a run, with an empty folder.
    void reset()
    {
        unitio::closeAll();
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(entry);
        if (noInput_ != nullptr) std::fclose(noInput_);
        noInput_ = std::tmpfile();
        unitio::setTerminalInput(noInput_);
        zkrun.reset();
        zkruni.reset();
        zkruni(runint::kStartDayNumber) = 45;
        zksrec(false);  // a batch run: a refused answer is an error, never a question
        zkuni2Table.reset();
        int32_t unit = 0;
        FText<6> description("fuzz");
        Status own;
        zkuni2("begin", unit, description, own);
        zkstilChannels.reset();
        zktmpClaims.reset();
        openerRecords = OpenerRecords();
        zkbas1.reset();
        zkcm.reset();
    }
    // Writes the bytes as the file `name` of the folder; its full name.
    std::string write(const std::string& name, const uint8_t* data, std::size_t size) const
    {
        const std::string path = folder_ + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
        std::fclose(f);
        return path;
    }
    const std::string& folder() const { return folder_; }
    // Writes the bytes as the unformatted file `name` and opens it for reading on a new
    // unit; 0 when it cannot be opened.
    int32_t openWrittenUnformatted(const std::string& name, const uint8_t* data, std::size_t size) const
    {
        write(name, data, size);
        const int32_t unit = newUnit();
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        options.readOnly = true;
        return unitio::open(unit, name, options) == unitio::kOk ? unit : 0;
    }
    // Stores the bytes as the run's Command file "run.cmf", counted and then stored as a run
    // reads it; false when the reader refused it.
    bool storeCommandFile(const uint8_t* data, std::size_t size, VecView<int32_t> debug)
    {
        write("run.cmf", data, size);
        const int32_t unit = newUnit();
        if (unitio::open(unit, "run.cmf", unitio::OpenOptions{}) != unitio::kOk) return false;
        Status errmes;
        zkalcm("p", 1, 1, zkcm, errmes);
        if (!errmes.failed()) yqrcmf(unit, zkcm, true, 200, debug, errmes);
        if (errmes.failed()) return false;
        zkalcm("d", zkcm.ncmst, zkcm.cmst(1), zkcm, errmes);
        if (!errmes.failed()) yqrcmf(unit, zkcm, false, 200, debug, errmes);
        return !errmes.failed();
    }
    // A unit taken from the unit table.
    static int32_t newUnit()
    {
        int32_t unit = 0;
        FText<6> description("fuzz");
        Status own;
        zkuni2("new", unit, description, own);
        return unit;
    }

    ZkcmRecord zkcm;  // the run's Stored Command file

private:
    std::string folder_;
    std::FILE* silent_ = nullptr;
    std::FILE* noInput_ = nullptr;
};
