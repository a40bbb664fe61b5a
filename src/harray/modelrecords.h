// System headers and model-description records of Header Array files: the identification
// records every written file carries (creation information, write type, leading blanks,
// release integers, time stamps, stored texts, model identifier), the closing of a newly
// written file with its duplicate-header policy, and the records that describe the model's
// sets, variables and equations on Equations, Solution and Environment files, each in "ha"
// and in "4b" form. Letter lists (set types, status letters, ...) are texts holding one
// letter per entry, entry i at position i. Every operation takes the status text last.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

// --- System headers --------------------------------------------------------------------------

// Creation information in the form of `fileType`: "header" (XXCR, XXCD), "unformatted",
// "formatted" or "print".
void wrcref(int32_t unit, TextView identification, TextView fileType, Status& errmes);
// Reads the creation information of an existing file and echoes it to `echoUnit` when asked.
void rcrepw(int32_t unit, TextView fileType, bool echo, int32_t echoUnit, Status& errmes);
// History lines 1..count (60 characters each) under XXHS.
void wrhist(int32_t unit, int32_t declared, TextListView lines, int32_t count, Status& errmes);
// "wr" writes XXWT holding `writeType`; "rd" returns the file's write type ("4b" without XXWT).
void zkflwt(TextView action, int32_t unit, TextRef writeType, Status& errmes);
// "wr" writes XXNB holding `nblanks`; "rd" returns it, 4 when the file has no XXNB.
void zkflnb(TextView action, int32_t unit, int32_t& nblanks, Status& errmes);
// The program's version and the library's release integers under XXPR.
void zkwpri(int32_t unit, Status& errmes);
// A 40-character time and date under `header` ("unformatted") or as two lines ("formatted").
void wrtmdt(int32_t unit, TextView filtyp, TextView tmdate, TextView header, TextView longName, Status& errmes);
// Reads what wrtmdt wrote; "??" and a blank long name when the header is absent.
void rdtmdt(int32_t unit, TextView filtyp, TextView header, int32_t& found, TextRef tmdate, TextRef longName,
            Status& errmes);
// Copies stored text between text ("t"), direct-access ("d"), "ha" and "4b" files.
void zkdt4b(TextView action, int32_t firstUnit, int32_t secondUnit, int32_t mmline, TextView header, int32_t& found,
            int32_t& nlines, Status& errmes);
// Copies the array under `header` from one Header Array file to another.
void zktrhd(TextView header, int32_t fromUnit, int32_t toUnit, Status& errmes);
// The model name, version number and identifier under MODL.
void wmodel(int32_t unit, TextView writeType, TextView modelName, int32_t version, TextView identifier,
            Status& errmes);
void rmodel(int32_t unit, bool writeTypeKnown, TextRef writeType, TextRef modelName, int32_t& version,
            TextRef identifier, Status& errmes);
// The echo line of an array read ('r') or written ('w'), real ('r') or integer ('i').
void rprwhs(TextView act, TextView type, int32_t ndim, VecView<int32_t> dims, bool headerGiven, TextView header,
            int32_t longest, Status& errmes);

// --- Closing a new Header Array file -------------------------------------------------------------

// Closes a newly written file ("keep" or "delete"), applying the duplicate-header policy.
void clnwhf(int32_t unit, TextView status, Status& errmes);
// Counts the headers of the file (and stores them unless `countOnly`); rewinds before and after.
void lsthd2(int32_t unit, bool countOnly, int32_t mmhead, TextView sizeName, TextArray& headers, int32_t& nheaders,
            Status& errmes);
// Reports headers that occur more than once (letter case ignored); noDuplicates 1 when none.
void duphd(int32_t nheaders, TextListView headers, int32_t& noDuplicates, Status& errmes);
// The duplicate-header policy and the duplicates-seen flag: action 's', 'o', '?' or 'm'.
void zkdphs(TextView action, char& dupfat, char& dupocc, int32_t unit, Status& errmes);

// --- Set and element records ---------------------------------------------------------------------

// STNM, SSZ ("ha") or STSZ ("4b"), STLB; sets marked 'y' are left out when both
// post-simulation flags are set.
// Read: unit, writeType, mmst, numst, names, sizes, labels, postsim1, postsim2, dimPostsim,
// setPostsim.
// Written: errmes.
void wrsts(int32_t unit, TextView writeType, int32_t mmst, int32_t numst, TextListView names, VecView<int32_t> sizes,
           TextListView labels, bool postsim1, bool postsim2, int32_t dimPostsim, TextView setPostsim,
           Status& errmes);
// STTP and the subset records (SSLS, SSBS, SSIO, SSMS, SSMP; SSI1 and SSMP in "4b").
// Read: unit, writeType, mmss, numss, smallSets, bigSets, offsets, mapStarts, mmst, numst,
// setTypes, setSizes, mmssmp, nssmp, ssmp, postsim1, postsim2, dimPostsim, setPostsim,
// subsetPostsim.
// Written: errmes.
void wrssmp(int32_t unit, TextView writeType, int32_t mmss, int32_t numss, VecView<int32_t> smallSets,
            VecView<int32_t> bigSets, VecView<int32_t> offsets, VecView<int32_t> mapStarts, int32_t mmst,
            int32_t numst, TextView setTypes, VecView<int32_t> setSizes, int32_t mmssmp, int32_t nssmp,
            VecView<int32_t> ssmp, bool postsim1, bool postsim2, int32_t dimPostsim, TextView setPostsim,
            TextView subsetPostsim, Status& errmes);
// ELST, the per-set "Eddd" records ("4b"), STEL and, when asked, ELAD.
// Read: unit, writeType, mmst, numst, setSizes, elementStatus, mmel, elements, postsim1, postsim2,
// dimPostsim, setPostsim, writeElad, elad.
// Written: errmes.
void wrstel(int32_t unit, TextView writeType, int32_t mmst, int32_t numst, VecView<int32_t> setSizes,
            TextView elementStatus, int32_t mmel, TextListView elements, bool postsim1, bool postsim2,
            int32_t dimPostsim, TextView setPostsim, bool writeElad, VecView<int32_t> elad, Status& errmes);
// Reads the set names, sizes and labelling information; found 0 when a "4b" file has none.
void rdsts(int32_t unit, bool writeTypeKnown, TextRef writeType, int32_t mmst, int32_t& found, int32_t& numst,
           TextArray& names, VecView<int32_t> sizes, TextArray& labels, Status& errmes);
// Reads the element-status letters, element addresses and element names.
// Read: unit, writeTypeKnown, mmst, numst, setSizes, mmel.
// Read and written: writeType (read from the file when not known).
// Written: elementStatus, elad, elements, found, eladOnFile, nread, errmes.
void rdste2(int32_t unit, bool writeTypeKnown, TextRef writeType, int32_t mmst, int32_t numst,
            VecView<int32_t> setSizes, TextRef elementStatus, VecView<int32_t> elad, int32_t mmel,
            TextArray& elements, int32_t& found, int32_t& eladOnFile, int32_t& nread, Status& errmes);
// The number of element names the file holds.
void zkhmel(int32_t unit, int32_t mmst, int32_t numst, VecView<int32_t> setSizes, int32_t& found,
            TextRef elementStatus, int32_t& nelements, Status& errmes);

// --- Variable records and component lists ---------------------------------------------------------

// VARS and VNCP; `whichVar` 'c', 'b' or '?' chooses the long-name suffix.
void wrvars(int32_t unit, TextView writeType, char whichVar, int32_t dim, int32_t nvar, TextListView names,
            VecView<int32_t> components, Status& errmes);
// VCTP, the change type of each variable ('p' or 'c').
void wrvctp(int32_t unit, TextView writeType, char whichVar, int32_t numvc, TextView changeTypes, Status& errmes);
// VCST, condensed ('c') or backsolved ('b').
void wrvcst(int32_t unit, TextView writeType, int32_t numbvc, TextView statusLetters, Status& errmes);
// VCNA, VCAR and VCLB: the argument sets and labelling of each variable.
void wrvcal(int32_t unit, TextView writeType, char whichVar, int32_t numvc, VecView<int32_t> nargs, int32_t dimArgs,
            VecView<int32_t> args, TextListView labels, Status& errmes);
// A pointer-and-list pair under `header` (the list under the header ending "L").
// Read: unit, header, writeType, longName, n, dimPointers, pointers, nlist, dimList, list.
// Written: errmes.
void wrptr(int32_t unit, TextView header, TextView writeType, TextView longName, int32_t n, int32_t dimPointers,
           VecView<int32_t> pointers, int32_t nlist, int32_t dimList, VecView<int32_t> list, Status& errmes);
// Reads and checks a pointer-and-list pair against the component counts.
// Read: unit, header, writeTypeKnown, n, components, dimList.
// Read and written: writeType (read from the file when not known).
// Written: pointers, nlist, list, errmes.
void rptrd(int32_t unit, TextView header, bool writeTypeKnown, TextRef writeType, int32_t n,
           VecView<int32_t> components, VecView<int32_t> pointers, int32_t& nlist, int32_t dimList,
           VecView<int32_t> list, Status& errmes);
// Reads VARS and VNCP.
void rdvars(int32_t unit, bool writeTypeKnown, TextRef writeType, int32_t dim, int32_t& maxComponents, int32_t& nvar,
            TextArray& names, VecView<int32_t> components, Status& errmes);
// Copies a pointer-and-list pair.
void eqptr(int32_t n, VecView<int32_t> pointers, int32_t nlist, VecView<int32_t> list, VecView<int32_t> pointersCopy,
           int32_t& nlistCopy, VecView<int32_t> listCopy);
// Flags, for every component of the first set, whether it is in the second set.
// Read: nvar, components, pointers1, list1, pointers2, list2, dimFlags, maxComponents.
// Written: flags, nmarked, nflagged, errmes.
// Work space: work (maxComponents).
void sbset(int32_t nvar, VecView<int32_t> components, VecView<int32_t> pointers1, VecView<int32_t> list1,
           VecView<int32_t> pointers2, VecView<int32_t> list2, int32_t dimFlags, int32_t maxComponents,
           VecView<int32_t> flags, int32_t& nmarked, int32_t& nflagged, VecView<int32_t> work, Status& errmes);

// --- Equation and Environment records -------------------------------------------------------------

// MODL, VARS and VNCP of the condensed variables, then the condensed system NROW, NONZ,
// RPOS, CPTR.
// Read: unit, writeType, modelName, version, identifier, dimVars, nvar, names, components, nrow,
// dimNonzeros, nnz, values, rows, dimColumns, ncol, columnPointers.
// Written: errmes.
void wreq4(int32_t unit, TextView writeType, TextView modelName, int32_t version, TextView identifier,
           int32_t dimVars, int32_t nvar, TextListView names, VecView<int32_t> components, int32_t nrow,
           int32_t dimNonzeros, int32_t nnz, VecView<float> values, VecView<int32_t> rows, int32_t dimColumns,
           int32_t ncol, VecView<int32_t> columnPointers, Status& errmes);
// EQNM, EQSZ, EQNA, EQAR, EQLB: the equation blocks.
void wreqi(int32_t unit, TextView writeType, int32_t neqb, TextListView names, VecView<int32_t> sizes,
           VecView<int32_t> nquantifiers, int32_t dimSets, VecView<int32_t> sets, TextListView labels,
           Status& errmes);
// MODL, VARS and VNCP, the exogenous (OREX) and endogenous (ORND) components, in the file's write type.
// Read: unit, modelName, version, identifier, nvar, names, components, exoPointers, nexoList,
// exoList, endoPointers, nendoList, endoList.
// Written: errmes.
void wren4(int32_t unit, TextView modelName, int32_t version, TextView identifier, int32_t nvar, TextListView names,
           VecView<int32_t> components, VecView<int32_t> exoPointers, int32_t nexoList, VecView<int32_t> exoList,
           VecView<int32_t> endoPointers, int32_t nendoList, VecView<int32_t> endoList, Status& errmes);
// Reads the condensed system into values(firstNonzero..), rows(firstNonzero..) and
// columnPointers(firstColumn..), the variables into names and components.
// Read: unit, firstNonzero, firstColumn, dimNonzeros, dimRows, dimColumns, dimVars.
// Written: modelName, version, identifier, nvar, names, components, nrow, nnz, values, rows,
// columnPointers, errmes.
void rdeq4(int32_t unit, int32_t firstNonzero, int32_t firstColumn, int32_t dimNonzeros, int32_t dimRows,
           int32_t dimColumns, int32_t dimVars, TextRef modelName, int32_t& version, TextRef identifier,
           int32_t& nvar, TextArray& names, VecView<int32_t> components, int32_t& nrow, int32_t& nnz,
           VecView<float> values, VecView<int32_t> rows, VecView<int32_t> columnPointers, Status& errmes);

// The sizes of an Equations file, measured before it is read.
struct EquationsFileSizes {
    int32_t nvar = 0;           // variables (VARS)
    int32_t maxComponents = 0;  // the largest component count
    int32_t nsets = 0;          // sets, when STNM and ELST are on the file
    int32_t nelements = 0;      // element names
    int32_t nvcar = 0;          // argument set numbers (VCAR), 0 when absent
    int32_t vclb = 0;           // VCLB present
    int32_t nsubsets = 0;       // subsets
    int32_t nssmp = 0;          // subset mapping values
    int32_t nrow = 0;           // rows of the condensed system
    int32_t nnz = 0;            // nonzeros
    int32_t ncptr = 0;          // column pointers
    int32_t neqb = 0;           // equation blocks, 0 when absent
    int32_t neqar = 0;          // quantifier set numbers
    int32_t eqlb = 0;           // EQLB present
};
// Set and variable sizes (rdneqsl), then the condensed system and equation blocks (rdneq).
void rdneqsl(int32_t unit, bool writeTypeKnown, TextRef writeType, EquationsFileSizes& sizes, Status& errmes);
void rdneq(int32_t unit, bool writeTypeKnown, TextRef writeType, EquationsFileSizes& sizes, Status& errmes);

// --- Levels results on the Solution file -----------------------------------------------------------

// The CND Work file: the pointer-and-list pair "CMND" of the condensed components of the
// Solution file's variables, written while the Solution file is set up; its name is given
// by the run-file set-up.
struct CndwkRecord {
    FText<512> name;
    void reset() { name.blank(); }
};

// The model files' records of a run: the CND Work file's. The run's context owns them.
struct ModelFileRecords {
    CndwkRecord cndwk;
};

// The levels results on the Solution file in its write type ("ha" or "4b"): `which` 'A'
// everything, 'v' LVOK, 'L' LINS ("4b" only), 'b' LEVB, 'a' LEVA. VCLVC1 holds 'y' for
// each of the NUMBVC variables with levels results; `pre` and `post` their NL levels
// values, `components` the NC values of all components; `condensed` the length of the
// condensed-component list of the CND Work file `cndwk`, which the "4b" form reads.
// Read: unit, writeType, which, NUMBVC, VCLVC1, componentSize, NC, components, levelsSize, NL, pre,
// post, perVariable, condensed, flagListSize, cndwk.
// Written: errmes.
void wrlsl4(int32_t unit, TextView writeType, char which, int32_t NUMBVC, TextView VCLVC1, int32_t componentSize,
            int32_t NC, VecView<float> components, int32_t levelsSize, int32_t NL, VecView<float> pre,
            VecView<float> post, VecView<int32_t> perVariable, int32_t condensed, int32_t flagListSize,
            const CndwkRecord& cndwk, Status& errmes);
