// What the parts of the run-file set-up share while they name and open the files: the
// settings, the names being filled, the option records they write (the file-open flags
// among them), the run files' records (units and open flags), the stored Command file,
// whether input comes from a Command file, the recovery mode and the Command file's root.
#pragma once

#include "command/cmdreader.h"
#include "command/runfiles.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"

struct RunFileContext {
    RunFileContext(const RunFileSettings& settings, RunFileNames& names, OptionRecords& records, ZkcmRecord& c,
                   RunFileRecords& files)
        : s(settings), f(names), options(records), cm(c), runFiles(files)
    {
    }
    const RunFileSettings& s;
    RunFileNames& f;
    OptionRecords& options;
    ZkcmRecord& cm;
    RunFileRecords& runFiles;
    bool commandFile = false;
    bool recovery = false;
    FText<512> cmroot;
    bool cmrootExists = false;

    // Reads where input comes from, the recovery mode and the Command file's root.
    void start(Status& errmes)
    {
        zkcmdf(commandFile, errmes);
        if (!errmes.failed()) zkrec(recovery, errmes);
        if (!errmes.failed()) commandFileRoot(cmroot, cmrootExists, errmes);
    }
};
