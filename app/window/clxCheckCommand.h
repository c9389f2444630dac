// The installation check without a window: listens on the data port for a
// given time, then prints the check's figures and verdicts as text or as one
// JSON object. The port defaults to the one in the preferences, as going
// online would take it.
#ifndef CLXCHECKCOMMAND_H
#define CLXCHECKCOMMAND_H

#include <QString>

class clxCheckCommand
{
public:
    // Exit codes: every figure within its threshold, or not (or nothing
    // arrived, or the port could not be opened).
    enum { Good = 0, Poor = 1 };

    // The data port the preferences give (that of the default preferences
    // until the user has saved any); needs the application's names set.
    static int preferredPort();

    // `port` -1 takes preferredPort(). Prints to standard output and error.
    static int run(int port, double seconds, bool json);
};

#endif // CLXCHECKCOMMAND_H
