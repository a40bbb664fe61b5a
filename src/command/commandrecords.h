// The shared records of the command subsystem: the reason of the last refused open
// (`oseq`), the file last opened by `opsfpn` (`zkcvnm`), the files this run created and reads
// (`zkinputs`), the Stored Command file (`zkcm`) and the basic options (`zkbopState`). One
// object, `commandRecords`, holds them for the run, so that a fresh run constructs them
// afresh; each record's own name, declared in the header of its operations, refers to its
// member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/globalnames.h"

// Reason of the last refused open: 0 none in particular, 1 existing file unusable,
// 2 existing file of a new file's name not deletable, 3 new file not writable,
// 22 a Kirro file not converted.
struct OseqRecord {
    int32_t reason = 0;
    void reset() { reason = 0; }
};

// The file last opened by `opsfpn`: 'y' when it is a converted temporary copy.
struct ZkcvnmRecord {
    char converted = 'n';
    FText<512> openedName;
    FText<512> givenName;
    void reset() { *this = ZkcvnmRecord{}; }
};

// The files a run reads must outlive it. The files this run created and the existing
// files it opened to read that it did not create, each by its name and its identity
// (device and inode), so that another spelling of a name is recognised; an entry whose name
// no longer leads to that identity (the file was deleted) counts no more.
// A new file never replaces one of the inputs.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string name;
};
struct ZkinputsRecord {
    std::vector<FileIdentity> created;
    std::vector<FileIdentity> inputs;
    void reset()
    {
        created.clear();
        inputs.clear();
    }
};

// The Stored Command file. Statement i occupies cmch(|cmst(i)|) .. cmch(cmen(i)), its
// words separated by single blanks and ending with ";"; cmst(i) is made negative once a
// consumer has taken the statement.
struct ZkcmRecord {
    int32_t MMCMCH = 0;  // capacity of cmch in characters
    int32_t MMCM = 0;    // capacity of cmst and cmen in statements
    int32_t ncmst = 0;   // statements stored
    Vec<int32_t> cmst;
    Vec<int32_t> cmen;
    Vec<char> cmch;
    void reset() { *this = ZkcmRecord{}; }
};

// The basic options as the dialogue leaves them.
struct ZkbopRecord {
    int32_t batch = 0;         // BAT: stop at the first invalid input
    int32_t briefPrompts = 0;  // BPR
    char stiState = 'n';       // 'n' none, 'u' STI in use, 'a' ASI in use
    int32_t storeInputs = 0;   // SIF
    int32_t logFlag = 0;       // LOG
    int32_t tempLog = 1;       // the temporary log still holds the output so far
    int32_t report = 0;        // RPT
    int32_t keepTempLog = 0;   // KLG
    void reset() { *this = ZkbopRecord(); }
};

// Every record of the command subsystem.
struct CommandRecords {
    OseqRecord oseq;
    ZkcvnmRecord zkcvnm;
    ZkinputsRecord zkinputs;
    ZkcmRecord zkcm;
    ZkbopRecord zkbopState;
};
GLOBAL_NAME inline CommandRecords commandRecords;
