// Reads and checks one tactile feedback command datagram as the viewer sends
// it to the finger-tracking controller: the text
//     tfb <n> [<hand> <finger> <strength> <global strength>] ... (n groups)
// followed by one terminating zero byte. Hand IDs and finger indices are
// decimal integers; the strengths are reals from 0 to 1, the finger strength
// in steps of 0.01; the fingers of one command appear in increasing order.
#ifndef SIMTACTILECOMMAND_H
#define SIMTACTILECOMMAND_H

#include <QByteArray>
#include <QString>
#include <QVector>

struct simTactileCommand
{
    struct Group
    {
        // Wide enough for every unsigned hand ID of the tracking server,
        // and signed, so that a negative one can be told.
        qint64 hand = 0;
        int finger = 0;
        double strength = 0.0;
        double globalStrength = 0.0;
    };

    QString text; // without the terminating zero byte
    QVector<Group> groups;

    // Parses `datagram`. Returns an empty string when it is a well-formed
    // command, otherwise a short description of the first fault found; the
    // command then holds whatever could be read.
    static QString check(const QByteArray& datagram, simTactileCommand* command);
};

#endif // SIMTACTILECOMMAND_H
