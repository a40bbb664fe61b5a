// Classification of closure and shock statements (yqclos): whether the stored Command file
// holds closure statements, shock statements, and a shock that needs the levels values
// before the simulation ("final_level", "change", "percent_change" statements, or "rate%"
// in a "shock" statement). Every statement it looks at is left untaken for the readers
// that run later. A file without closure statements is not searched for shocks.
#include <cstdlib>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "command/cmdaccess.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"

namespace {

// The first untaken statement beginning with `keyword`, left untaken; 0 when none.
int32_t firstUntaken(TextView keyword, ZkcmRecord& cm, Status& errmes)
{
    int32_t statement = 0;
    cmgnck(keyword, statement, cm, errmes);
    if (statement > 0) cm.cmst(statement) = std::abs(cm.cmst(statement));
    return statement;
}

// Whether the statement holds "rate%" (letter case ignored) from its fifth character on.
bool holdsRate(const ZkcmRecord& cm, int32_t statement)
{
    const int32_t first = std::abs(cm.cmst(statement));
    for (int32_t i = first + 4; i <= cm.cmen(statement); ++i) {
        if (cm.cmch(i) != '%' || i - 4 < first) continue;
        if (isWord(TextView(&cm.cmch(i - 4), 4), "rate")) return true;
    }
    return false;
}

}  // namespace

void yqclos(int32_t& closurePresent, int32_t& shocksPresent, int32_t& levelsNeeded, ZkcmRecord& cm, Status& errmes)
{
    constexpr TextView name("YQCLOS");
    levelsNeeded = 0;
    closurePresent = 0;
    shocksPresent = 0;
    for (TextView keyword : {TextView("exogenous"), TextView("endogenous"), TextView("modify"), TextView("rest"),
                             TextView("swap"), TextView("use"), TextView("take")}) {
        closurePresent = firstUntaken(keyword, cm, errmes) > 0 ? 1 : 0;
        if (failed(name, errmes)) return;
        if (closurePresent) break;
    }
    if (!closurePresent) return;
    for (TextView keyword : {TextView("final_level"), TextView("change"), TextView("percent_change")}) {
        const int32_t found = firstUntaken(keyword, cm, errmes);
        if (failed(name, errmes)) return;
        if (found > 0) {
            levelsNeeded = 1;
            shocksPresent = 1;
            return;
        }
    }
    // "shock" statements are taken one by one while scanned, then all given back.
    for (int32_t statement = 1; levelsNeeded == 0;) {
        cmgnck(statementNamed("shock"), statement, cm, errmes);
        if (failed(name, errmes)) return;
        if (statement == 0) break;
        if (holdsRate(cm, statement)) levelsNeeded = 1;
    }
    for (int32_t i = 1; i <= cm.ncmst; ++i) {
        if (cm.cmst(i) >= 0) continue;
        FText<12> word;
        int32_t next = 0;
        cmgnwc(word, i, 1, next, 0, cm, errmes);
        if (failed(name, errmes)) return;
        if (isWord(word, "shock")) cm.cmst(i) = std::abs(cm.cmst(i));
    }
    for (TextView keyword : {TextView("shock"), TextView("ashock")}) {
        if (firstUntaken(keyword, cm, errmes) > 0) shocksPresent = 1;
        if (failed(name, errmes)) return;
        if (shocksPresent) return;
    }
}
