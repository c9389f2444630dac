// Formats a simulated frame as the text of one measurement datagram, the way
// the tracking server writes it: one line each for the frame counter ("fr "),
// the time stamp in seconds ("ts "), the number of calibrated bodies
// ("6dcal "), the 6DOF bodies ("6d "), the Skyrods ("6df ") and measurement
// tools ("6dmt ") when there are any, the single markers ("3d ") and the
// hands ("gl "), every line ending in a line feed.
//
// Rotations are written column by column. Positions, lengths, radii and
// angles carry four decimals and rotation elements six, so that values
// decoded in single precision reproduce the geometry to well below 1e-3 mm.
#ifndef SIMDATAGRAM_H
#define SIMDATAGRAM_H

#include "simHandState.h"

#include <QByteArray>

class simDatagram
{
public:
    static QByteArray format(quint32 frame, double timestamp, const simFrame& state);

    // The three orientation angles sent with a body, in degrees: the
    // rotation is rotationX(a0) * rotationY(a1) * rotationZ(a2).
    static hxVector eulerAngles(const hxMatrix& rotation);
};

#endif // SIMDATAGRAM_H
