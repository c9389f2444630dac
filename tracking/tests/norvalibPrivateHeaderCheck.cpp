// Compiled against the public library alone, this must fail: the decoder's
// internal header is reachable only through norvalib_private.
#include "norvalib_p.h"
