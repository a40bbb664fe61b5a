/*
 * Reads the shared record directly, by reference and through doubled.
 */
#include "core/records.h"

int first() { return records.count + limit; }

int again() { return doubled(); }
