// The VASK simulation program. Until the run phases exist, it starts and stops through
// the run foundation and says what it can do so far.
#include <cstdio>

int main()
{
    std::puts(" VASK simulation program.");
    std::puts(" This build holds the run foundation and the sparse solver library; it runs no simulation yet.");
    return 0;
}
