// What the writers and readers of system headers and model-description records share:
// the check of a write type, the write type of a file being read, the header record of a
// "4b" group and its blocked arrays, the "ha" arrays of one column, and the refusals that
// carry the internal-error notice. Not part of the folder's public header.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "foundation/errtrace.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

namespace mrec {

// The tag of every "4b" blocked record.
inline constexpr TextView kTag("    ");

// "ha" or "4b"; anything else is "E-Unexpected WriteType:" with the notice.
bool checkWriteType(TextView writeType, TextView name, Status& errmes);
// The write type of a file being read: read from the file (zkflwt) unless the caller knows
// it; anything but "ha" or "4b" is "E-Unexpected ReadType:" with the notice.
bool readType(int32_t unit, bool known, TextRef writeType, TextView name, Status& errmes);
inline bool is4b(TextView writeType) { return sameText(writeType, "4b"); }

// A record limit of the platform ("mmrli", "mmrlr", "mmrlch").
bool recordLimit(TextView key, int32_t& limit, TextView name, Status& errmes);
// A record holding only a header (the start of a "4b" group).
bool writeHeaderRecord(int32_t unit, TextView header, TextView name, Status& errmes);
// Elements 1..count as "4b" blocked records.
bool put4bInts(int32_t unit, VecView<int32_t> values, int32_t count, TextView name, Status& errmes);
bool put4bReals(int32_t unit, VecView<float> values, int32_t count, TextView name, Status& errmes);
bool put4bTexts(int32_t unit, TextListView texts, int32_t count, TextView name, Status& errmes);
// Elements 1..count as a "2I" array of count rows and 1 column, or a "1C" array.
bool putInts(int32_t unit, TextView header, VecView<int32_t> values, int32_t count, TextView longName, TextView name,
             Status& errmes);
bool putTexts(int32_t unit, TextView header, TextListView texts, int32_t count, TextView longName, TextView name,
              Status& errmes);
// A group in the form of the file: in "ha" form an array (a "2I" or "2R" column, or "1C"
// strings) under `header`; in "4b" form the header record followed by the blocked records.
bool putIntGroup(int32_t unit, bool fourB, TextView header, VecView<int32_t> values, int32_t count,
                 TextView longName, TextView name, Status& errmes);
bool putRealGroup(int32_t unit, bool fourB, TextView header, VecView<float> values, int32_t count,
                  TextView longName, TextView name, Status& errmes);
bool putTextGroup(int32_t unit, bool fourB, TextView header, TextListView texts, int32_t count, TextView longName,
                  TextView name, Status& errmes);
// A letter list (one letter per character of `letters`) as a list of 1-character texts.
inline TextListView lettersOf(TextView letters, int32_t count) { return {letters.data(), 1, count}; }

// Reads the next record; an end of file is reported through zkeofe, a read error through zkrerr.
bool readNext(int32_t unit, std::vector<unsigned char>& record, TextView name, Status& errmes);
// A record too short for its fields is reported as a read error.
bool shortRecord(int32_t unit, TextView name, Status& errmes);
// Reads on to the next header record (one of at least four characters whose first four are
// not blank; a shorter record is a data record) and puts those characters in `header`.
// False at the end of the file, and after a read error, which is reported.
bool nextHeader(int32_t unit, FText<4>& header, TextView name, Status& errmes);

// Positions the file after the header record of `header`; found 0 when absent.
bool seek(int32_t unit, TextView header, int32_t& found, TextView name, Status& errmes);
// The same, an absent header being the search's error.
bool seekRequired(int32_t unit, TextView header, TextView name, Status& errmes);
// A run of "4b" blocked records at the current position into 1..capacity; `total` is
// the vector's length; with a capacity of 0 any element found is the size-parameter report.
bool get4bInts(int32_t unit, int32_t capacity, TextView sizeName, VecView<int32_t> values, int32_t& total,
               TextView name, Status& errmes);
bool get4bTexts(int32_t unit, int32_t capacity, TextView sizeName, TextArray& texts, int32_t& total, TextView name,
                Status& errmes);
// A "2I" array of any shape under `header` into values(1..capacity); `count` its elements.
bool getInts(int32_t unit, TextView header, VecView<int32_t> values, int32_t capacity, int32_t& count, TextView name,
             Status& errmes);
// A "1C" array under `header` into texts(1..capacity); its number and length of strings.
bool getTexts(int32_t unit, TextView header, TextArray& texts, int32_t capacity, int32_t& count, int32_t& length,
              TextView name, Status& errmes);
// Number of elements under `header` ("ha" descriptor or "4b" first blocked record); -1 when absent.
bool sizeOf(int32_t unit, TextView writeType, TextView header, int32_t& count, TextView name, Status& errmes);

// A count read from a file sizes scratch arrays only when the file could hold that many
// elements of at least `bytes` bytes each; otherwise "E-Count on file too large for the file".
bool plausible(int32_t unit, int64_t count, int32_t bytes, TextView name, Status& errmes);
// Allocates a scratch array of max(n, 1) elements, reporting a failure through zkaerr.
template <class T>
bool scratch(Vec<T>& v, int64_t n, TextView name, Status& errmes)
{
    const int stat = v.allocate({n < 1 ? 1 : n});
    if (stat == 0) return true;
    zkaerr(stat, errmes);
    peretm(name, errmes);
    return false;
}

}  // namespace mrec
