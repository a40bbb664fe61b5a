// A library the tests preload into the program to stand for a file system that refuses locks:
// every flock fails as it does on such a file system (a network file system without its lock
// service).
#include <cerrno>

extern "C" int flock(int, int)
{
    errno = ENOLCK;
    return -1;
}
