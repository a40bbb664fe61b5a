// The files of a run that are not data files: their units (`yqun1`), the Command-file
// root that default names take, the naming and opening of the Equations, BCV, Solution,
// coefficient-value, Display, Extrapolation Accuracy and work files (`yqondf`) and their
// closing at the end of the run (`yqcmf`). The open flags are `yqlg1` of
// command/optionrecords.h.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "foundation/ftext.h"
#include "foundation/status.h"

// The unit of each file of the run, word by word (0 or -1 while no file uses it).
struct Yqun1Record {
    static constexpr int count = 32;
    std::array<int32_t, count> word{};
    int32_t& operator()(int i) { assert(i >= 1 && i <= count); return word[static_cast<std::size_t>(i - 1)]; }
    void reset() { word.fill(0); }
};
inline Yqun1Record yqun1;

// Words of `yqun1` by file.
namespace unitword {
inline constexpr int EQSUN = 1, DSPUN = 3, BCVUN = 5, RDUN = 6, WRUN = 7, AXSUN = 8, AXTUN = 9, CWKUN = 10,
                     SWKUN = 11, SLNUN = 12, EWKUN = 13, ENVUN = 14, SHUN = 15, UWUN = 16, DWKUN = 17, SLXUN = 18,
                     UXUN1 = 19, IWKUN = 23, LUUN = 24, PWKUN = 25, EXSUN = 26, SBTUN = 27, PNSUN = 28, ENSUN = 29;
}  // namespace unitword

// The Command file's name less ".cmf" (letter case ignored) when the run takes its input
// from a Command file whose name is longer than 4 characters and ends so; otherwise
// blank, and `exists` false.
void commandFileRoot(TextRef root, bool& exists, Status& errmes);
