// Model tables, data modules and memory: the Auxiliary Statement and Auxiliary Table
// files that the translator wrote beside the program, the model tables loaded from them
// (modeltables.h), the set elements, and the choice of the statement groups each pass
// carries out. Opening and loading write the model description (and the set tables of the
// layout) they are handed; the schedule operations read and write the model tables of
// modeltables.h directly. Other inputs and outputs are arguments, the status text last.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/ftext.h"
#include "core/status.h"
#include "tables/modeltables.h"

// The version of the Auxiliary Statement file this program reads.
inline constexpr int32_t kAuxiliaryVersion = 55;

// The header records of the Auxiliary Statement file, field by field in record order,
// and the model's own values kept for comparison once extra statements are added.
// Logicals hold 1 or 0.
struct AuxStatementHeader {
    int32_t version = 0;  // "XSVN"
    // "BENF" record 1 and 2
    int32_t NUMCVC = 0, NCVSTN = 0, NUMBVC = 0, NBVSTN = 0;
    int32_t NUMIG = 0, NCSRIG = 0, NCSMVC = 0;
    // "ZVEN": the eight integers, stored as words 5, 6, 7, 1, 2, 3, 4, 8 of this record
    std::array<int32_t, 8> zven{};
    // "BPNF" record 1: flags 1..17 (flag(i) below)
    std::array<int32_t, 17> flags{};
    // "BPNF" record 2
    int32_t NUMCS = 0, NUMVC = 0, NUMEQ = 0, NUMFL = 0, NUMST = 0, NUMSS = 0, NUMRD = 0, NUMWR = 0, NUMDS = 0,
            NVCSTN = 0, NEQSTN = 0, NCSSTN = 0, NUMAS = 0, NUMTR = 0, NUMCP = 0;
    // "BPNF" record 3: the counts of the list of actions of the run
    int32_t eqsForEquationsFile = 0, displayCount = 0, writeCount = 0, eqsBeforeCondensation = 0, unusedWord = 0;
    FText<512> informationFile;  // "BPNF" record 4
    FText<40> creationText;      // "BPNF" record 5
    // Copies of the model's own values
    int32_t NDSMOD = 0, NWRMOD = 0, NASMOD = 0, NASMO2 = 0, NIGMOD = 0, NFLMOD = 0, NTRMOD = 0;
    int32_t DSMOD = 0, WRMOD = 0, ASMOD = 0;  // flags 1, 8 and 16

    int32_t flag(int i) const { return flags[static_cast<std::size_t>(i - 1)]; }
    // The switches the flags start
    int32_t DODS() const { return flag(1); }
    int32_t MODSIM() const { return flag(2); }
    int32_t UPDMOD() const { return flag(3); }
    int32_t EQSOLV() const { return flag(5); }
    int32_t LOWMEM() const { return flag(7); }
    int32_t DOWR() const { return flag(8); }
    int32_t DOAS() const { return flag(16); }
};

// --- Auxiliary files (auxfiles.cpp) --------------------------------------------------------

// Names and opens both Auxiliary files: the base name is the names given when `namesGiven`
// (the user named the files), else the "Auxiliary files =" statement, else the program's
// path less ".exe" (or as it is), else the names given. `statementBase` is the statement's
// base name when the Command file has one. The full names as opened go to `opened` (the
// description's yqaxnm), which names the files in the loaders' messages.
// Read: programKind, namesGiven, statementBase. Written: statementOpen, tableOpen, opened, errmes. Read and
//  written: statementName, tableName, statementUnit, tableUnit.
void yqoaxf(TextView programKind, TextRef statementName, TextRef tableName, int32_t& statementUnit,
            int32_t& tableUnit, int32_t& statementOpen, int32_t& tableOpen, bool namesGiven,
            std::optional<TextView> statementBase, YqaxnmRecord& opened, Status& errmes);
// Checks the counts of the Statement file that size the model tables against the entries
// of the Table file's arrays they count (or, for an array the loader does not read, against
// the Table file's size), before anything is allocated by them: "E-Damaged Auxiliary
// Statement file" when one disagrees (the files named by `names`).
void checkCountsAgainstTableFile(const AuxStatementHeader& header, int32_t tableUnit, const YqaxnmRecord& names,
                                 Status& errmes);
// Reads the header records of the Auxiliary Statement file, checks the version, stores the
// counts in the count words of `model` and of the sets and subsets of `layout`; clears
// CPLACT when there are no complementarities.
void yqraxs(int32_t statementUnit, int32_t expectedVersion, AuxStatementHeader& header, int32_t& CPLACT,
            ModelDescription& model, ModelLayout& layout, Status& errmes);
// Sets every version's status letter of every logical file, and every temporary-copy letter, to 'n'.
void yqiafs(int32_t MMNFL, TextArray& afs, TextArray& fltempcopy, Status& errmes);
// Checks that the Table file was written with the Statement file and for this library.
void yqcaxd(TextView programKind, TextView statementCreation, TextRef tableCreation, int32_t tableUnit,
            Status& errmes);

// --- Loading the model tables (loadtables.cpp) ----------------------------------------------

// Statement groups, coefficients, sets, subsets, files, READ, TRANSFER and WRITE statements.
// They go to `model`, except the sets' names, size bounds, element addresses and kinds and
// the subsets' set numbers, which go to `layout` (its counts already stored by yqraxs).
void yqrxt1(int32_t tableUnit, TextRef creationText, int32_t& NUCS, ModelDescription& model, ModelLayout& layout,
            Status& errmes);
// Variables, equations, condensed and backsolved variables, complementarities.
// They go to `model`; `layout` gives the number of sets and the backsolved variables' list
// length.
void yqrxt2(int32_t tableUnit, int32_t MODSIM, int32_t EQSOLV, ModelDescription& model, const ModelLayout& layout,
            Status& errmes);

// --- Set elements and the EL2 element file (elements.cpp) -----------------------------------

// Reads the element addresses and the model's element names and writes the names to the
// EL2 element file, one record per element address; sets yqtpei.TPSTEL. The addresses go
// to the sets of `layout`; `names` names the Table file in a message.
void yqrfe(int32_t tableUnit, int32_t& el2Unit, ModelLayout& layout, YqtpeiRecord& yqtpei, const YqaxnmRecord& names,
           Status& errmes);
// Loads the element names from the EL2 file into stel and deletes the file.
// They are yqtpei.TPSTEL names; stel is the element store of `layout`, allocated here.
void yqtem(int32_t el2Unit, const YqtpeiRecord& yqtpei, ModelLayout& layout, Status& errmes);
// Every set's element status becomes known ('k') or stays unknown ('u').
// The sets are those of `layout`.
void yqmels(ModelLayout& layout, Status& errmes);

// --- Statement-group scheduling (schedule.cpp) ------------------------------------------------

// What decides the groups carried out and the coefficients calculated on a pass.
struct GroupSchedulePass {
    // Run position
    bool PRELIM = false;
    bool POSTSIMPASS1 = false, POSTSIMPASS2 = false, POSTSIMPASS3 = false;
    int32_t KSINT = 1, KMSTSL = 1, KPASS = 1;  // FSTPAS is subinterval 1, solution 1, pass 1
    bool DOALLI = false;                       // every read and formula on every pass
    char rangeTest = 'n';                      // 'n': no range tests
    bool DOWR = false, DODS = false, DOAS = false;
    bool WRALLS = false, DSALLS = false;  // writes, displays at every step
    bool EQSOLV = false, MODSIM = false, EQSOL0 = false;
    bool BCVDEL = false, REUSBC = false;
    int32_t NIGMOD = 0;
    bool DSMOD = false, WRMOD = false, ASMOD = false;
    bool VALWNT = false, XTRUDC = false;
    int32_t NUCS = 0;
    bool ALLCSV = false;
    bool dolevl = false;
    bool listDoig = false;  // debug option 176: list the do-it letters at the end

    bool FSTPAS() const { return KSINT == 1 && KMSTSL == 1 && KPASS == 1; }
};
// Sets doig and cscalc for the pass; reads "CSRC" from the Table file on the first pass.
void yqrftd(const ModelDescription& model, PassMarks& marks, const GroupSchedulePass& pass, int32_t tableUnit,
            Status& errmes);
// The last SET or SUBSET group ("st", "ss" or "1"), its ordinal among its kind, and whether
// none follows the model's own groups.
void yqlss(const Zvinc5Description& groups, int32_t NIGMOD, TextRef LSSKND, int32_t& LSSCNT, bool& CLOSE1,
           Status& errmes);
// The last group the shocks must wait for ("st", "ss", "wr", "dn" or "1").
void yqlssw(const Zvinc5Description& groups, int32_t NIGMOD, bool DOWR, bool rateShocks, TextRef LSWKND,
            int32_t& LSWCNT, bool& SHOCK1, Status& errmes);
// Column offsets colbf and row offsets rowbf of the condensed system, and its size.
void yqrcbf(const Zvinc1Description& model, ModelLayout& layout, int32_t& columns, int32_t& rows, Status& errmes);

// Sizes and storage positions, coefficient memory, simulation arrays, the LHS nonzero store,
// memory reports and set tables from an existing BCV file.
#include "tables/memory.h"
