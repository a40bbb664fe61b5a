// hadump FILE: lists the arrays of a Header Array file in file order, one line each:
//   HEAD TYPE dims "long name" sum=<sum of the values>   for "2I" and "2R" arrays
//   HEAD TYPE dims "long name" strings=<count>           for "1C" arrays
//   HEAD TYPE dims "long name" sum=<sum>                 for "RL" arrays (all seven extents)
//   HEAD TYPE dims "long name" sum=<sum> sets=<A,B,...>  for "RE" arrays, with the set names
//                                                        of the labelled dimensions
//   HEAD 4b records=<n> arrays=<total,...>                for a header of a file in "4b"
//       form (no descriptor after it): its records, and the total of each array of
//       blocked records among them (a "4b" array carries no type or dimensions)
//   HEAD TYPE dims "long name" not read: stored as 'SPSE'; ...
//                                                        for an array stored other than in
//                                                        full, which the system does not read
// reading every "ha" array with the system's readers. A Kirro file is read through a converted
// copy, deleted at the end. On a fault it prints the status text and ends with exit
// status 1; a file with arrays not read is listed whole, and ends with status 1 too.
#include <cstdio>

#include "halist.h"
#include "phases/foundationslots.h"

int main(int argc, char** argv)
{
    fillFoundationSlots();
    if (argc != 2) {
        std::fprintf(stderr, "usage: hadump FILE\n");
        return 2;
    }
    return listHeaderArrayFile(argv[1], stdout);
}
