// The files of a run that are not data files: their units (`yqun1`), the Command-file
// root that default names take, the naming and opening of the Equations, BCV, Solution,
// coefficient-value, Display, Extrapolation Accuracy and work files (`yqondf`) and their
// closing at the end of the run (`yqcmf`). The open flags are `yqlg1` of the option
// records (tables/optionrecords.h) the set-up and the closing are handed.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command/cmdreader.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "tables/optionrecords.h"
#include "runfiles/outputcommit.h"
#include "runfiles/runfileplan.h"
#include "core/status.h"
#include "core/textlist.h"
#include "harray/modelrecords.h"
#include "tables/memory.h"

struct YqmemwfGroupsRecord;

// The unit of each file of the run, word by word (0 or -1 while no file uses it).
struct Yqun1Record {
    static constexpr int count = 32;
    std::array<int32_t, count> word{};
    int32_t& operator()(int i) { assert(i >= 1 && i <= count); return word[static_cast<std::size_t>(i - 1)]; }
    int32_t operator()(int i) const { assert(i >= 1 && i <= count); return word[static_cast<std::size_t>(i - 1)]; }
    void reset() { word.fill(0); }
    bool operator==(const Yqun1Record&) const = default;
};

// Words of `yqun1` by file.
namespace unitword {
inline constexpr int EQSUN = 1, DSPUN = 3, BCVUN = 5, RDUN = 6, WRUN = 7, AXSUN = 8, AXTUN = 9, CWKUN = 10,
                     SWKUN = 11, SLNUN = 12, EWKUN = 13, ENVUN = 14, SHUN = 15, UWUN = 16, DWKUN = 17, SLXUN = 18,
                     UXUN1 = 19, IWKUN = 23, LUUN = 24, PWKUN = 25, EXSUN = 26, SBTUN = 27, PNSUN = 28, ENSUN = 29;
}  // namespace unitword

// The RDT file (the data read): unit and open flag.
struct RdtiRecord {
    int32_t unit = 0;
    int32_t open = 0;
    void reset() { *this = RdtiRecord(); }
    bool operator==(const RdtiRecord&) const = default;
};

// LHS entries in the order placed, in three columns each of one block of memory that grows
// by remapping its pages (core/farray.h): a growth copies none of the many entries
// already held. The first block is large enough for the entries of a large LHS: only the
// pages written are taken, and those of one large block can be large pages. Past the
// entries every value is zero, so that the columns can become the store as they are.
class WaitingEntries {
public:
    // Throws std::bad_alloc when memory cannot be had.
    void push_back(float value, int32_t row, int32_t column)
    {
        if (count_ == capacity_) grow();
        columns_.values.data()[count_] = value;
        columns_.rows.data()[count_] = row;
        columns_.columns.data()[count_] = column;
        ++count_;
    }
    const EntryColumns& columns() const { return columns_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Hands the columns over (their first size() values the entries), none left waiting.
    EntryColumns release()
    {
        count_ = capacity_ = 0;
        return std::exchange(columns_, EntryColumns());
    }

private:
    static constexpr std::size_t kFirstBlock = std::size_t(1) << 20;
    void grow()
    {
        const std::size_t n = std::max(2 * count_, kFirstBlock);
        if (!columns_.values.resize(n) || !columns_.rows.resize(n) || !columns_.columns.resize(n))
            throw std::bad_alloc();
        capacity_ = n;
    }

    EntryColumns columns_;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;  // of all three columns
};

// The shocked entries of a pass's equations, waiting to be added to its right-hand sides
// once all are in, each row's in the order of their columns: a right-hand side formed from
// the full matrix adds them in that order, and a sum of reals depends on its order.
struct ShockedEntries {
    struct Entry {
        int32_t row = 0, column = 0;  // the LHS row and the full column
        float value = 0.0f;
    };
    std::vector<Entry> entries;  // emptied, not freed: later passes reuse the room
    // Where they go, as the equations of the pass named it: plane k (0 the cumulative column,
    // k the k-th subtotal, whose columns shenv marks) of cumcol and, on the first pass, of
    // solutions 2 and 3 in mstsol.
    int32_t columns = 0;  // first extent of shenv
    TextListView shenv;
    VecView<float> xshock, xshoc2, xshoc3;
    ArrayView<float, 2> cumcol;
    ArrayView<float, 3> mstsol;
    bool firstPass = false;
    int32_t solutions = 0, S = 0;
};

// The E2K work file: unit, use and open flags. The entries of a pass beyond the LHS store
// wait in `waiting`, in the order placed; once memory runs short (`spilled`) the rest go to
// the work file, after them. The shocked entries of the pass wait in `shocked`.
struct E2wkRecord {
    int32_t unit = 0;
    int32_t use = 0;
    int32_t open = 0;
    WaitingEntries waiting;
    bool spilled = false;
    ShockedEntries shocked;
    // Forgets the waiting entries and gives back their memory.
    void dropWaiting()
    {
        waiting = WaitingEntries();
        spilled = false;
    }
    void reset() { *this = E2wkRecord(); }
};

// The SLC or CVL file (only one of them is written in a run): unit, open flag, and the
// flag its writer sets once the file is complete.
struct Yqslc1Record {
    int32_t unit = 0;
    int32_t open = 0;
    int32_t complete = 0;
    void reset() { *this = Yqslc1Record(); }
    bool operator==(const Yqslc1Record&) const = default;
};

// The automatic-accuracy log file: its name (`yqaal1`) and whether it is in use (`yqaal2`).
struct YqaalRecord {
    FText<512> name;
    int32_t inUse = 0;
    void reset() { *this = YqaalRecord(); }
    bool operator==(const YqaalRecord&) const = default;
};

// The run files' records, as a run starts: the run's context holds them (runFiles).
struct RunFileRecords {
    Yqun1Record yqun1;
    RdtiRecord rdti;
    E2wkRecord e2wk;
    Yqslc1Record yqslc1;
    YqaalRecord yqaal;
    RunFilePlan plan;
    // The files listed on the Report file so far: the Display file, then the data files.
    int32_t reportedFiles = 0;
};

// What the main program tells the run-file set-up.
struct RunFileSettings {
    bool formsEquations = false;   // the run forms the equations
    bool canSimulate = false;      // the model has update statements
    bool simulation = false;       // a simulation is to be done
    bool updatedData = false;      // the simulation writes the updated data
    bool hasDisplays = false;      // the model's DISPLAY statements are carried out
    bool hasAssertions = false;
    bool hasComplementarities = false;
    int32_t subtotals = 0;
    bool sviRequested = false;
    bool lowMemorySCS = false;
    FText<70> identification;      // the program's identification text
    FText<2> equationsWriteType{"ha"};
    FText<2> solutionWriteType{"ha"};
    bool udcOption = false;        // "-udc" on the command line
    // The solution method (command/method.h), settled before the files are named.
    FText<6> method{"euler"};
    int32_t solutions = 1;
    std::array<int32_t, 3> steps{1, 1, 1};
    bool extrapolate = false;
    bool automaticAccuracy = false;
    bool newtonErrorsEachSubinterval = false;
    int32_t subintervals = 1;
    bool debugPartialResults = false;  // debug switch 1
    bool debugKeepEquationsWork = false;  // debug switch 74
    bool debugDeletesEquations = false;   // debug switch 9
};

// The names and choices the set-up leaves for the rest of the run. Names are 512
// characters; a blank name is a file not named.
struct RunFileNames {
    FText<512> equations, bcv, solution, display, shockWork, dataWork, equationsWork, updateWork;
    FText<512> slc, cvl, udc, avc, xac, rdt, assertFail, cdk, css;
    int32_t solutionLength = 1;
    int32_t solutionRootLength = 0;
    bool writeEquations = false;   // a new Equations file is written
    bool bcvByDefault = false;     // the BCV file was not named by a statement
    bool reuseBcv = false;         // the Equations and BCV files of an earlier run are reused
    bool writeSlc = false, writeUdc = false, writeAvc = false, writeCvl = false;
    bool systemCoefficients = false;
    int32_t udcUnit = 0, avcUnit = 0;
    int32_t udcOpen = 0, avcOpen = 0;
    int32_t assertFailUnit = 0, assertFailOpen = 0, assertFailKeep = 0;
    int32_t cssUnit = 0, cssOpen = 0;
    int32_t directRecordLength = 0;  // reals per record of the Data Work file
    int32_t subintervals = 1;        // as the set-up leaves them
    FText<8> modelName;
    int32_t version = 1;
    FText<60> identifier;
    FText<40> stamp;               // the creation stamp of the Solution file and its companions
    FText<2> equationsWriteType{"ha"};
    FText<2> solutionWriteType{"ha"};
    void reset() { *this = RunFileNames(); }
};

// Names and opens every file of the run that is not a data file: units and suffixes,
// the Equations and BCV files, the Solution and coefficient-value files, the Display and
// Extrapolation Accuracy files and the work files. `startRunFiles` goes before the method
// is settled, `yqondf` after it. Both write the option records `options` they are handed:
// the record limits, the file-open flags, the display width read, the memory sharing;
// and the run files' records `runFiles`: the units, the open flags of the files beside.
// `yqondf` opens the work files of the memory-sharing groups `sharing` switches on. The
// CND Work file's name `cndwk` is cleared by the first and given by the second.
void startRunFiles(RunFileNames& files, OptionRecords& options, RunFileRecords& runFiles, CndwkRecord& cndwk,
                   Status& errmes);
void yqondf(const RunFileSettings& settings, RunFileNames& files, OptionRecords& options, ZkcmRecord& cm,
            YqmemwfGroupsRecord& sharing, RunFileRecords& runFiles, CndwkRecord& cndwk, Status& errmes);
// The Solution file's name less its suffix, the root of its companions' names.
std::string solutionRoot(const RunFileNames& files);
// The Assert Fail file's name for a root ("<root>-assert-fail.har").
std::string assertFailName(const std::string& root);
// The three parts of `yqondf`.
void openEquationsAndBcv(const RunFileSettings& settings, RunFileNames& files, OptionRecords& options, ZkcmRecord& cm,
                         const Yqun1Record& yqun1, Status& errmes);
void openSolutionFiles(const RunFileSettings& settings, RunFileNames& files, OptionRecords& options, ZkcmRecord& cm,
                       RunFileRecords& runFiles, CndwkRecord& cndwk, Status& errmes);
void openWorkFiles(const RunFileSettings& settings, RunFileNames& files, OptionRecords& options, ZkcmRecord& cm,
                   YqmemwfGroupsRecord& sharing, RunFileRecords& runFiles, Status& errmes);

// What the closing at the end of the run reads besides the open flags.
struct RunEndSettings {
    bool finalUpdates = false;
    bool simulation = false;
    bool levelsResults = false;
    int32_t subtotals = 0;
    int32_t subintervals = 1;
    int32_t solutions = 1;
    std::array<int32_t, 3> steps{1, 1, 1};
    FText<6> method{"euler"};
    bool automaticAccuracy = false;
    int32_t complementarities = 0;
    int32_t debugEquations = 0;    // debug switch 9
    bool keepWorkFiles = false;    // debug switch 124
    // The run stops before the stages that complete the Equations, Solution and
    // Extrapolation Accuracy files: those files are deleted as incomplete, which is no fault.
    bool beforeCompletingStages = false;
    // The passes that display are all done: the Display file is complete.
    bool displaysComplete = false;
};
// Closes every file of the run that is not a data file, keeping what is complete and
// deleting work files and incomplete new files, and clearing their open flags in the
// option records `options`, of the memory-sharing groups `sharing` and of the run files'
// records `runFiles`; the status is the last one set.
void yqcmf(const RunEndSettings& settings, RunFileNames& files, OptionRecords& options, YqmemwfGroupsRecord& sharing,
           RunFileRecords& runFiles, Status& errmes);

// The Command file's name less ".cmf" (letter case ignored) when the run takes its input
// from a Command file whose name is longer than 4 characters and ends so; otherwise
// blank, and `exists` false.
void commandFileRoot(TextRef root, bool& exists, Status& errmes);
// Before the run creates any file: claims the Command file and each output of the plan for
// this run, and each file it reads (every data file there included, which the model may yet
// write) as an input, refusing the run, naming the file, while another run holds one of them.
// A claim left by a run that no longer exists is removed, and the removal shown.
void claimRunOutputs(const RunFilePlan& plan, Status& errmes);
// Once the model has said which of its logical files it writes (`written`, lower case): the
// data files of those become outputs of the plan (planModelOutputs) and are claimed, before
// any is opened, as every output is, in place of their claims as inputs (refused while another
// run under way reads one); a commit record that waited for their use is settled.
void claimModelOutputs(RunFilePlan& plan, const std::set<std::string>& written, Status& errmes);
// What the run does with the file `name`, by the plan the openers hold.
// It reads it, writes it as an output, or neither (the settling of a commit left part-way asks).
outputcommit::RunUse runUseOf(const std::string& name);
// Refuses, under `routine`, a name the user gave (`given`, shown by `heading`) because a name
// the run derives from it (`derived`) is too long for the system, with the status `failure`.
void refuseNameTooLong(TextView routine, TextView heading, const std::string& given, const std::string& derived,
                       TextView failure, Status& errmes);
