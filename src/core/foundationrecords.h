// The records of the run foundation: the unit table (`zkuni2Table`), the input channels
// (`zkstilChannels`), the claimed temporary names (`zktmpClaims`), the temporary log
// (`zktlogFile`), the files nominated for deletion (`zkdfroNames`), the command line (`zkcmdl`),
// the basic values (`zkbas1`), the run flags and integers (`zkrun`, `zkruni`), the basic options of
// the dialogue (`zkbopState`), the first file found with duplicate headers (`zkdphsFile`) and the
// borrowed memory of scratch.h (`zkrwk`, `zkiwk`, `zkcwk`, `zkdup1`). They are the process's own
// state, not a run's: one process runs one run at a time, and the foundation is the layer beneath
// every run, so one process-level object, `foundationRecords`, holds them, and a process that runs
// again constructs it afresh (freshProcessRecords); each record's own name, declared in the header
// of its operations, refers to its member.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/bounds.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/globalnames.h"

inline constexpr int32_t kUnitTableSize = 240;
inline constexpr int32_t kFirstTableUnit = 51;  // entry i holds unit 50 + i

// The table, one record for the whole run (entries 1..240 stored at 0..239).
struct Zkuni2Record {
    std::array<int32_t, kUnitTableSize> UN{};
    std::array<int32_t, kUnitTableSize> inUse{};
    std::array<FText<6>, kUnitTableSize> UNDESC{};
    std::array<int32_t, kUnitTableSize> width{};
    std::array<char, kUnitTableSize> IsTempCopyOpen{};
    Zkuni2Record() { reset(); }
    void reset()
    {
        UN.fill(0);
        inUse.fill(0);
        for (FText<6>& d : UNDESC) d.blank();
        width.fill(0);
        IsTempCopyOpen.fill('?');
    }
};

struct ZkstilRecord {
    struct Channel {
        char letter = ' ';
        int32_t unit1 = 0;
        int32_t unit2 = 0;
        int32_t count = 0;
    };
    std::array<Channel, 2> channel{};
    void reset() { channel = {}; }
};

// A temporary name stands as an empty file from the moment it is handed out until its
// first opening as a new file replaces it: the names so claimed and not yet opened.
struct ZktmpRecord {
    std::vector<std::string> names;
    void reset();
};

// The temporary log that catches all output until the user's log file takes over.
struct ZktlogRecord {
    int32_t unit = 0;  // its unit while it is open, else 0
    void reset() { unit = 0; }
};

// The two files nominated for deletion when the run ends ok or with an error; their
// set letters and units live in the run flags and run integers.
struct ZkdfroRecord {
    FText<512> okName;
    FText<512> errorName;
    void reset()
    {
        okName.blank();
        errorName.blank();
    }
};

struct ZkcmdlRecord {
    static constexpr int kLongestLine = 1024;  // the command line the platform hands over
    static constexpr int kMostExtraWords = 15;

    FText<2048> commandLine;  // a copy of the whole command line
    bool stiGiven = false;    // "-sti" and the Stored-input file's name
    FText<512> stiName;
    bool cmfGiven = false;    // "-cmf" and the Command file's name
    FText<512> cmfName;
    bool logGiven = false;    // "-log": output to terminal and log
    bool lonGiven = false;    // "-lon" (or "-los"): output to the log only
    FText<512> logName;
    bool silent = false;      // "-los": nothing reaches the terminal
    int32_t inCount = 0;      // "-in=" words found, and the number allowed
    int32_t inLimit = 0;
    int32_t outCount = 0;     // "-out=" words found, and the number allowed
    int32_t outLimit = 0;
    int32_t extraCount = 0;   // further words found, and the number allowed
    int32_t extraLimit = kMostExtraWords;
    std::array<FText<512>, kMostExtraWords> extraWords;  // lower case, quotes removed

    // The arguments as the platform gave them to the program (its own name excluded);
    // the program's entry point records them before start-up.
    std::vector<std::string> platformArgs;

    // Clears the flags, names and counts; keeps the limits and the platform's arguments.
    void clearWords();
    // Everything back to its state before a run, the platform's arguments included.
    void reset() { *this = ZkcmdlRecord(); }
};

struct ZkbasRecord {
    FText<512> exePath;         // full path of the running program; blank when not found
    bool exePathFound = false;
    FText<512> currentDir;      // current directory; blank when not found
    bool currentDirFound = false;
    bool arithFatal = true;     // arithmetic problems are fatal (false: warnings)
    int32_t arithCount = 0;     // arithmetic problems found so far

    void reset() { *this = ZkbasRecord(); }
};

struct ZkrunRecord {
    FText<128> ZKRCON;
    ZkrunRecord() { reset(); }

    // Where the terminal's lines go: 'n' the terminal, 'l' the log, 'b' both.
    static constexpr int kLogState = 19;
    // The letter at 1-based position `pos`.
    char& flag(int pos) { VASK_BOUNDS(pos >= 1 && pos <= 128); return ZKRCON[pos - 1]; }
    // Start-up state: every position '?', then the defaults of the used positions
    // (the silent flag and the program kind name stay '?' until start-up sets them).
    void reset();
};

struct ZkruniRecord {
    static constexpr int count = 52;
    std::array<int32_t, count> value{};
    ZkruniRecord() { reset(); }

    // The log's unit, while the lines go to a log.
    static constexpr int kLogUnit = 3;
    // The run integer at 1-based index `i`.
    int32_t& operator()(int i) { VASK_BOUNDS(i >= 1 && i <= count); return value[static_cast<std::size_t>(i - 1)]; }
    // Start-up state: integers 1 to 50 are -1, the warning count 0, the nominated-file
    // units "not set" (-1000); 51 and 52 are 0.
    void reset();
};

// The basic options as the dialogue leaves them, part of the terminal and log session.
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

// The name of the first file found with duplicate headers, for the end-of-run summary; the
// duplicate-header policy and whether duplicates were seen are run flags 16 and 18.
struct ZkdphsRecord {
    FText<512> firstFile;
    void reset() { firstFile.blank(); }
};

// --- Borrowed memory (scratch.h) ---

struct ZkrwkRecord {
    int32_t size = 0;
    Vec<float> rwork;
};

struct ZkiwkRecord {
    int32_t size = 0;
    Vec<int32_t> iwork;
};

struct ZkcwkRecord {
    int32_t size = 0;
    TextArray cwork;
    bool allocated = false;
};

// The duplicate-name finder's actions (zkcda), and where an "all" search over the table
// stands: the action of the call before, the probes made so far and the list position of
// the last duplicate found.
enum class DuplicateSearch { None, First, AllFirst, AllContinue };
struct DuplicateSearchState {
    DuplicateSearch previous = DuplicateSearch::None;
    int32_t probes = 0;
    int32_t lastSecond = 0;
};

struct Zkdup1Record {
    Vec<int32_t> HashTable;  // -1 for an empty slot, else an index into the caller's list
    int32_t HashTableSize = 0;
    TextArray DupTestStrings;
    TextArray DupTestStrings2;
    int32_t DupTestStringsSize = 0;
    bool DupTestStringsAllocated = false;
    // When set, the duplicate-name finder reports how many further slots its lookups probed.
    bool reportProbes = false;
    DuplicateSearchState search;  // the search under way on the table
};

// Every record of the run foundation.
struct FoundationRecords {
    Zkuni2Record zkuni2Table;
    ZkstilRecord zkstilChannels;
    ZktmpRecord zktmpClaims;
    ZktlogRecord zktlogFile;
    ZkdfroRecord zkdfroNames;
    ZkcmdlRecord zkcmdl;
    ZkbasRecord zkbas1;
    ZkrunRecord zkrun;
    ZkruniRecord zkruni;
    ZkbopRecord zkbopState;
    ZkdphsRecord zkdphsFile;
    ZkrwkRecord zkrwk;
    ZkiwkRecord zkiwk;
    ZkcwkRecord zkcwk;
    Zkdup1Record zkdup1;
};
GLOBAL_NAME inline FoundationRecords foundationRecords;
