// Statement executors and run-time support of the generated code.
#pragma once

#include <cstdint>

#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "foundation/textlist.h"

// --- Formula functions (formulafuncs.cpp) -------------------------------------------------------

float id01(float x);           // x, or 1 when x is zero
float id0v(float x, float v);  // x, or v when x is zero
float yqfnor(float x);         // standard normal density
float yqfcmn(float x);         // standard normal cumulative distribution

// --- Numbering without post-simulation items (numbering.cpp) -----------------------------------

// numbers(i) = 0 for letter 'y', the next of 1, 2, 3, ... for letter 'n', i = 1..n.
void yqords(int32_t outputSize, int32_t n, TextListView letters, VecView<int32_t> numbers, Status& errmes);

// --- Open data files shared by the statement executors -----------------------------------------

// The logical files open on the reading unit RDUN (LFNORD, 0 for none) and the writing unit
// WRUN (LFNOWR, with its form letter LFFOWR), and the name slots used to read and to write.
// A file already open on the right unit is not opened again.
struct DataFileState {
    int32_t RDUN = 0, WRUN = 0;
    int32_t LFNORD = 0, LFNOWR = 0;
    char LFFOWR = ' ';
    int32_t RDFSNO = 1, WRFSNO = 1;
};

// --- SET statements (setexec.cpp, setnames.cpp, productrank.cpp) -------------------------------
// Program type "yq": the Auxiliary Statement file, each statement led by a record of its
// kind; "zv": the EXS file, positioned at the statement's own record.

// Reads the next SET statement's set number and SZCN, ISCN, IECN, leaving the file where it was.
void yqrsti(TextView programType, int32_t unit, int32_t& setNumber, int32_t& SZCN, int32_t& ISCN, int32_t& IECN,
            Status& errmes);
// Carries out the next SET statement when due on the pass: size, place in the element
// store and names of set SETNO ("zv": SETNO is set from the record). SERTAB: names read
// from files follow the FRIND rules.
void yqst(TextView programType, int32_t unit, int32_t& SETNO, DataFileState& files, bool FSTPAS, bool SERTAB,
          Status& errmes);
// The s1 x s2 names of a product set from address ap on, in the store (unit 0) or the EL2
// file on `unit`; ok false when a name repeats an earlier one, the pair that did named.
void yqelpr(int32_t unit, TextView firstSetName, TextView secondSetName, TextView productSetName, int32_t a1,
            int32_t a2, int32_t ap, int32_t s1, int32_t s2, bool& ok, TextRef firstElement, TextRef secondElement,
            int32_t& i, int32_t& j, Status& errmes);
// The n names from address rankedFrom on, ordered by values(1..n) (descending when 1), to rankedTo on.
void yqstrnk(int32_t n, int32_t descending, int32_t rankedFrom, int32_t rankedTo, VecView<float> values,
             Status& errmes);

// --- SUBSET statements (subsetexec.cpp) -------------------------------------------------------

// Carries out the next SUBSET statement of subset s when due: its map into its big set in
// the subset-map pool, by element names or by numbers read from a data file.
void yqniss(TextView callerType, int32_t unit, int32_t s, DataFileState& files, bool FSTPAS, Status& errmes);
// map(1..SSZ(t)): the positions in big set b of the elements of set t, found by name.
void yqssel(int32_t t, int32_t b, int32_t capacity, VecView<int32_t> map, Status& errmes);
// map(1..n): n distinct positions in 1..m read as an integer vector at `header` of file f.
void yqssen(int32_t f, DataFileState& files, TextView header, int32_t n, int32_t m, int32_t capacity,
            VecView<int32_t> map, Status& errmes);

// --- Extra-statement actions (extraactions.cpp) ------------------------------------------------

// What the pass allows the actions: first pass of the simulation, FRIND-style names,
// transfers to output and to updated files, a line per transfer.
struct ExtraActionPass {
    bool FSTPAS = false;
    bool SERTAB = true;
    bool DOWR = false, DOUD = false;
    bool ECHO1 = false;
};
// Carries out the action ACTP ("st", "ss", "tr", "3t") whose records follow on the EXS
// file; LACTP and LNUM tell the kind and number of the statement carried out.
void yqdeac(int32_t unit, TextView ACTP, bool LOWMEM, DataFileState& files, const ExtraActionPass& pass,
            TextRef LACTP, int32_t& LNUM, Status& errmes);
// Reads a record of a tag, integer 1, text 1, integer 2 and text 2; stepBack nonzero
// leaves the file on that record again.
void yqrssi(int32_t unit, int32_t stepBack, int32_t& i1, TextRef t1, int32_t& i2, TextRef t2, Status& errmes);
// Carries out an intertemporal SUBSET statement: the offset SSIOS(s) of the subset in its big set.
void yqiss(TextView callerType, int32_t unit, int32_t s, bool FSTPAS, Status& errmes);
// Carries out a complement SUBSET statement: subset s of set c maps the elements of the big
// set that the other set, through its chain of subset maps, does not reach.
void yqssc(TextView callerType, int32_t unit, bool FSTPAS, int32_t s, int32_t c, Status& errmes);

// --- TRANSFER statements (transfer.cpp) --------------------------------------------------------

// Copies one header, the unread or the unwritten headers of an input file to an output
// file or to the input's updated version, on the first pass when allowed.
void yqtrhd(TextView callerType, int32_t unit, bool DOWR, bool DOUD, bool FSTPAS, bool ECHO1, DataFileState& files,
            Status& errmes);
