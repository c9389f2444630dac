// Runs one programming error of the geometry library, named on the command
// line, so that mathAssertionTest can watch the assertion stop the program.

#include "hxMatrix.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    const int n = std::atoi(argv[2]);
    const char* what = argv[1];
    hxVector v(1, 2, 3);
    hxMatrix m;
    if (!std::strcmp(what, "vector"))
        std::printf("%g\n", v[n]);
    else if (!std::strcmp(what, "constVector"))
        std::printf("%g\n", static_cast<const hxVector&>(v)[n]);
    else if (!std::strcmp(what, "selfAssignment")) {
        hxMatrix& alias = m;
        m = alias;
    } else if (!std::strcmp(what, "setRow"))
        m.setRow(n, v, 0);
    else if (!std::strcmp(what, "setColumn"))
        m.setColumn(n, v, 0);
    else if (!std::strcmp(what, "getRow"))
        std::printf("%g\n", m.getRow(n).x);
    else if (!std::strcmp(what, "getColumn"))
        std::printf("%g\n", m.getColumn(n).x);
    else
        return 2;
    return 0;
}
