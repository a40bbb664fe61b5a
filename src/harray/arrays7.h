// Real arrays of up to seven dimensions on Header Array files ("RE" with set and element
// labelling, "RL" without), their bare data records on sequential and direct-access work
// files, the labelling read back, and the readers of one-dimensional blocked records.
// Seven extents, starts or declared extents travel together as one Dims7 (dimension 1
// first); callers give 1 for the dimensions an array does not have. Flags read from or
// written to files are true or false. Every operation takes the status text last.
#pragma once

#include <array>
#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

using Dims7 = std::array<int32_t, 7>;

// --- Writing ------------------------------------------------------------------------------

// Writes the block start..start+extents-1 of `array` (declared extents `declared`) under
// `header`: "RE" with its labelling record and element-name blocks when `labelled`, else
// "RL"; then the data records through wr7rm with the record limit `limit`.
// Read: unit, header, array, declared, start, extents, labelled, trailingOnes, acdim, name,
// namesFlag, listCapacity (not used), setNames, statusLetters, positions, elad, storeSize,
// elementStore, longName, limit, echo.
// Written: errmes.
void put7re(int32_t unit, TextView header, ArrayView<float, 7> array, const Dims7& declared, const Dims7& start,
            const Dims7& extents, bool labelled, bool trailingOnes, int32_t acdim, TextView name, bool namesFlag,
            int32_t listCapacity, TextListView setNames, TextListView statusLetters, VecView<int32_t> positions,
            VecView<int32_t> elad, int32_t storeSize, TextListView elementStore, TextView longName, int32_t limit,
            bool echo, Status& errmes);
// put7re for an "RL" array.
void put7r(int32_t unit, TextView header, ArrayView<float, 7> array, const Dims7& declared, const Dims7& start,
           const Dims7& extents, TextView longName, int32_t limit, bool echo, Status& errmes);
// The data records only: the extents record, then the blocks; access "seq" (each record
// led by `lead`) or "dir" (fixed-length records from record number `firstRecord`).
void wr7rm(int32_t unit, TextView access, TextView lead, int32_t firstRecord, const Dims7& declared,
           ArrayView<float, 7> array, const Dims7& start, const Dims7& extents, int32_t limit, Status& errmes);

// --- Labelling of "RE" arrays on reading ---------------------------------------------------

// Room for the labelling results of one array, seven entries per list (DDSET 7).
struct Labels7 {
    static constexpr int32_t ddset = 7;
    bool trailingOnes = false;
    int32_t acdim = 0;
    FText<12> name;
    bool namesFlag = false;
    TextArray setNames{12, ddset};
    TextArray statusLetters{1, ddset};
    Vec<int32_t> setIndex, positions, elementStart;
    Labels7()
    {
        setIndex.allocate({ddset});
        positions.allocate({ddset});
        elementStart.allocate({ddset});
    }
};

// The one reader of the labelling record (modes 'T', 't') and the element-name blocks
// (modes 'B', 'b'); capital letters keep the results, small ones only pass over them.
// The per-dimension lists hold `ddset` entries (at least 7 for 'T' and 'B').
// Read: unit, extents, mode, ddset, mmel, sizeName.
// Read and written: acdim, nls, ne, elementList, namesFlag, setNames, statusLetters, nelements (the
// top pass writes them, the bottom pass reads them).
// Written: trailingOnes, name, setIndex, positions (top pass), elementStart, blockCount,
// blockSizes, elementStore (bottom pass), errmes.
void rdhse(int32_t unit, const Dims7& extents, TextView mode, bool& trailingOnes, int32_t& acdim, TextRef name,
           int32_t& nls, int32_t& ne, TextArray& elementList, bool& namesFlag, int32_t ddset, TextArray& setNames,
           VecView<int32_t> setIndex, TextArray& statusLetters, VecView<int32_t> positions,
           VecView<int32_t> elementStart, int32_t& blockCount, VecView<int32_t> blockSizes, int32_t mmel,
           TextView sizeName, TextArray& elementStore, int32_t& nelements, Status& errmes);
// The top pass: mode 'T' when `labels`, else 't'.
// Read: unit, extents, labels, ddset.
// Written: trailingOnes, acdim, name, nls, ne, elementList, namesFlag, setNames, setIndex,
// statusLetters, positions, nelements, errmes.
void rdhset(int32_t unit, const Dims7& extents, bool labels, bool& trailingOnes, int32_t& acdim, TextRef name,
            int32_t& nls, int32_t& ne, TextArray& elementList, bool& namesFlag, int32_t ddset, TextArray& setNames,
            VecView<int32_t> setIndex, TextArray& statusLetters, VecView<int32_t> positions, int32_t& nelements,
            Status& errmes);
// The bottom pass: mode 'B' when `labels`, else 'b'.
// Read: unit, extents, labels, acdim, nls, ne, elementList, namesFlag, ddset, setNames,
// statusLetters, positions (its size only), mmel, sizeName, nelements.
// Written: setIndex, elementStart, blockCount, blockSizes, elementStore, errmes.
void rdhseb(int32_t unit, const Dims7& extents, bool labels, int32_t acdim, int32_t nls, int32_t ne,
            TextArray& elementList, bool namesFlag, int32_t ddset, TextArray& setNames, VecView<int32_t> setIndex,
            TextArray& statusLetters, VecView<int32_t> positions, VecView<int32_t> elementStart, int32_t& blockCount,
            VecView<int32_t> blockSizes, int32_t mmel, TextView sizeName, TextArray& elementStore,
            int32_t& nelements, Status& errmes);
// Both passes.
// Read: unit, extents, labels, ddset, mmel, sizeName.
// Written: trailingOnes, acdim, name, namesFlag, setNames, setIndex, statusLetters, positions,
// elementStart, blockCount, blockSizes, elementStore, nelements, errmes.
void rdhase(int32_t unit, const Dims7& extents, bool labels, bool& trailingOnes, int32_t& acdim, TextRef name,
            bool& namesFlag, int32_t ddset, TextArray& setNames, VecView<int32_t> setIndex, TextArray& statusLetters,
            VecView<int32_t> positions, VecView<int32_t> elementStart, int32_t& blockCount,
            VecView<int32_t> blockSizes, int32_t mmel, TextView sizeName, TextArray& elementStore,
            int32_t& nelements, Status& errmes);
// A logical as read from a file becomes 1 when its lowest byte is not zero, else 0.
void zkclog(int32_t& logical);

// --- Reading real arrays of up to seven dimensions ------------------------------------------

// Reads the "2R", "RL" or "RE" array under `header` into the block of `target` (declared
// extents `declared`) from `start` with the expected extents `expected`; a file array
// that differs only by extents of 1 goes through work(p..) (capacity w). With `labels`
// the labelling of an "RE" array is returned.
// Read: unit, header, declared, start, expected, echo, labels, mmel, sizeName, w, p.
// Written: target (the block), longName, l (with labels), elementStore, errmes.
// Work space: work (w, from p).
void fgr7ce(int32_t unit, TextView header, ArrayView<float, 7> target, const Dims7& declared, const Dims7& start,
            const Dims7& expected, bool echo, TextRef longName, bool labels, Labels7& l, int32_t mmel,
            TextView sizeName, TextArray& elementStore, int32_t w, VecView<float> work, int32_t p, Status& errmes);
// fgr7ce staging such a file array in a zeroed array of its own, allocated only when the
// array is not read in place.
// Read: unit, header, declared, start, expected, echo, labels, mmel, sizeName.
// Written: target (the block), longName, l (with labels), elementStore, errmes.
void fgr7ce(int32_t unit, TextView header, ArrayView<float, 7> target, const Dims7& declared, const Dims7& start,
            const Dims7& expected, bool echo, TextRef longName, bool labels, Labels7& l, int32_t mmel,
            TextView sizeName, TextArray& elementStore, Status& errmes);
// fgr7ce without the labelling.
// Read: unit, header, declared, start, expected, echo, w, p.
// Written: target (the block), longName, errmes.
// Work space: work (w, from p).
void fgtr7c(int32_t unit, TextView header, ArrayView<float, 7> target, const Dims7& declared, const Dims7& start,
            const Dims7& expected, bool echo, TextRef longName, int32_t w, VecView<float> work, int32_t p,
            Status& errmes);
// Reads the "2R", "RL" or "RE" array under `header` into vector(p..) (capacity n, whose
// size parameter is `sizeName`), returning its seven extents: grvdet, then grvdeb.
// Read: unit, header, n, sizeName, p, ndims, labels, mmel, elementSizeName, echo.
// Written: vector (from p), extents, longName, l (with labels), elementStore, errmes.
void grvade(int32_t unit, TextView header, VecView<float> vector, int32_t n, TextView sizeName, int32_t p,
            Dims7& extents, int32_t ndims, TextRef longName, bool labels, Labels7& l, int32_t mmel,
            TextView elementSizeName, TextArray& elementStore, bool echo, Status& errmes);
// grvade without the labelling.
// Read: unit, header, n, sizeName, p, ndims, echo.
// Written: vector (from p), extents, longName, errmes.
void gtrvad(int32_t unit, TextView header, VecView<float> vector, int32_t n, TextView sizeName, int32_t p,
            Dims7& extents, int32_t ndims, TextRef longName, bool echo, Status& errmes);
// What the first half of grvade finds for the second: the array's type and storage, and
// from its labelling record the count of element-name blocks (nls), the element count (ne),
// the elements named in the record and the names the blocks hold.
struct ArrayHead {
    FText<2> dataType;
    FText<4> storage;
    int32_t nls = 0;
    int32_t ne = 0;
    TextArray elementList{12, Labels7::ddset};
    int32_t nelements = 0;
};
// The first half of grvade: search, descriptor, extents and labelling record.
void grvdet(int32_t unit, TextView header, Dims7& extents, TextRef longName, bool labels, Labels7& l,
            ArrayHead& head, Status& errmes);
// The second half: element-name blocks and data.
// Read: unit, header, n, sizeName, p, extents, ndims, labels, mmel, elementSizeName, echo.
// Read and written: l, head (what grvdet found in, the element blocks out).
// Written: vector (from p), elementStore, errmes.
void grvdeb(int32_t unit, TextView header, VecView<float> vector, int32_t n, TextView sizeName, int32_t p,
            const Dims7& extents, int32_t ndims, bool labels, Labels7& l, int32_t mmel, TextView elementSizeName,
            TextArray& elementStore, bool echo, ArrayHead& head, Status& errmes);
// The slice of a labelled "RE" array at the element `sliceElement` into destination(start..)
// (capacity `capacity`); found 1 with its dimension, else found 0 and the reason in `message`.
// Read: unit, header, sliceElement, fixedDimension, capacity, sizeName, start, unused1 (not used),
// unused2 (not used).
// Read and written: dimension (the one searched when fixed, else the one found).
// Written: destination (from start), extents, longName, found, message, errmes.
void gtrslc(int32_t unit, TextView header, TextView sliceElement, int32_t& dimension, bool fixedDimension,
            VecView<float> destination, int32_t capacity, TextView sizeName, int32_t start, Dims7& extents,
            int32_t unused1, TextRef longName, int32_t unused2, int32_t& found, TextRef message, Status& errmes);
// The data records of an "RE" or "RL" array ("seq" after `lead`, or "dir" from record
// `firstRecord`) into the block of `target` from `start`; the extents read are returned.
void rd7rm(int32_t unit, TextView access, TextView lead, int32_t firstRecord, const Dims7& declared,
           ArrayView<float, 7> target, const Dims7& start, Dims7& extentsRead, Status& errmes);
// The sequential data records into vector(p..) (capacity n), in the file's own order.
void rd7rb1(int32_t unit, TextView lead, int32_t n, VecView<float> vector, int32_t p, Dims7& extentsRead,
            Status& errmes);

// --- Reading one-dimensional blocked records -----------------------------------------------

// A run of tagged blocked records into array(p..) (capacity n, size parameter `sizeName`);
// `total` is the vector's length.
void r1r1bd(int32_t unit, int32_t n, TextView sizeName, VecView<float> array, int32_t p, int32_t& total, TextView tag,
            TextRef buffer, Status& errmes);
void r1i1bd(int32_t unit, int32_t n, TextView sizeName, VecView<int32_t> array, int32_t p, int32_t& total,
            TextView tag, TextRef buffer, Status& errmes);
void r1c1bd(int32_t unit, int32_t n, TextView sizeName, TextArray& array, int32_t p, int32_t& total, TextView tag,
            TextRef buffer, Status& errmes);
// The same with an internal check of the room in place of the size-parameter report.
void rd1i1b(int32_t unit, int32_t n, VecView<int32_t> array, int32_t p, int32_t& total, TextView tag, TextRef buffer,
            Status& errmes);
// Untagged runs (working arrays saved on work files).
void rd1i1(int32_t unit, int32_t n, VecView<int32_t> array, int32_t p, int32_t& total, Status& errmes);
void rd1r1(int32_t unit, int32_t n, VecView<float> array, int32_t p, int32_t& total, Status& errmes);
void rd1c1(int32_t unit, int32_t n, TextArray& array, int32_t p, int32_t& total, Status& errmes);
