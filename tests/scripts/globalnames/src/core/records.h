// Two marked names: a record and a name for one of its members (the latter's initialiser
// is no place of use).
#pragma once

#ifdef VASK_COUNT_GLOBAL_NAMES
#define GLOBAL_NAME [[deprecated("a global name of a shared record")]]
#else
#define GLOBAL_NAME
#endif

struct Records {
    int count = 0;
    int limit = 0;
};
GLOBAL_NAME inline Records records;
GLOBAL_NAME inline int& limit = records.limit;

// One place, reported by every source that includes this header.
inline int doubled() { return 2 * records.count; }
