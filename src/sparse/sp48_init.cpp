// The SP48 interface: defaults of the controls (sp48i), the machine constants of single
// and double precision (fd05a, fd05ad) that the solve uses for its backward-error test,
// and what the analyse, factorize and solve share: the argument checks, the diagnostic
// lines and the stop when the column-order array cannot be had. Reads and writes no
// shared record.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "foundation/messages.h"
#include "runfiles/startstop.h"
#include "core/status.h"
#include "fileio/unitio.h"
#include "sparse/sp48.h"
#include "sparse/sp48_internal.h"

void sp48i(float* cntl, int32_t* icntl)
{
    static constexpr float kCntl[kSp48CntlSize] = {0.5f, 0.1f, 0.0f, 0.0f, 0.5f};
    static constexpr int32_t kIcntl[kSp48IcntlSize] = {0, 0, 0, 3, 32, 1, 1, 0, 10};
    for (int i = 0; i < kSp48CntlSize; ++i) cntl[i] = kCntl[i];
    for (int i = 0; i < kSp48IcntlSize; ++i) icntl[i] = kIcntl[i];
}

namespace {

// An unknown constant number is a programming fault that the published routine treats
// by ending the process after naming the number.
[[noreturn]] void constantOutOfRange(int32_t k, const char* routine)
{
    char number[16];
    std::snprintf(number, sizeof number, "%3d", static_cast<int>(k));
    zktowe("t", 0, "a", std::string(" INUM =") + number + " OUT OF RANGE IN " + routine + ".");
    zktowe("t", 0, "a", " EXECUTION TERMINATED.");
    unitio::closeAll();
    std::exit(1);
}

}  // namespace

float fd05a(int32_t k)
{
    switch (k) {
    case 1: return 1.19210E-07f;
    case 2: return 5.96047E-08f;
    case 3: return 1.40130E-45f;
    case 4: return 1.17550E-38f;
    case 5: return 3.40281E+38f;
    default: constantOutOfRange(k, "FD05A");
    }
}

double fd05ad(int32_t k)
{
    switch (k) {
    case 1: return 2.22044604925032E-16;
    case 2: return 1.11022302462517E-16;
    case 3: return std::numeric_limits<double>::denorm_min();
    case 4: return 2.22507385850721E-308;
    case 5: return 1.79769313486231E+308;
    default: constantOutOfRange(k, "FD05AD");
    }
}

void sp48Print(int32_t unit, int32_t printLevel, int32_t level, const std::string& line)
{
    if (unit > 0 && printLevel >= level) zktowe("f", unit, "a", line);
}

bool sp48ArgumentsFail(const char* routine, int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, int32_t needSlot,
                       const int32_t* icntl, int32_t* info)
{
    const std::string head = std::string(" Error return from ") + routine + " because";
    std::string line;
    if (m < 1 || n < 1) {
        info[0] = -1;
        line = head + " M =" + sp48Num(m) + " and N =" + sp48Num(n);
    } else if (ne < 1) {
        info[0] = -2;
        line = head + " NE =" + sp48Num(ne);
    } else if (la < 2 * int64_t{ne}) {
        info[0] = -3;
        info[needSlot - 1] = sp48ClampToInt(2 * int64_t{ne});
        line = head + " LA is" + sp48Num(la) + " and must be at least" + sp48Num(info[needSlot - 1]);
    } else if (job < 1 || job > 3) {
        info[0] = -6;
        line = head + " JOB = " + sp48Num(job);
    } else {
        return false;
    }
    sp48Print(icntl[0], icntl[2], 1, line);
    return true;
}

[[noreturn]] void sp48StopWithoutIqb()
{
    Status errmes;
    zkto1(" \\%\\% Problem allocating IQB in %t. Must stop", "SP48D", 0, errmes);
    errmes = "E-Insufficient memory";
    zkstop(errmes);
}

Vec<int32_t> sp48AllocateIqb(int32_t n)
{
    Vec<int32_t> iqb;
    if (iqb.allocate({std::max(n, 1)}) != 0) sp48StopWithoutIqb();
    iqb(1) = 0;
    return iqb;
}
