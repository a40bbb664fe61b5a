/*
 * An empty program that includes the header without using its names.
 */
#include "core/records.h"

int main() { return 0; }
