/*
 * Raises the shared count, then returns twice the new value.
 */
#include "../core/records.h"

int second()
{
    ++records.count;
    return doubled();
}
