// Where a playback stands, as the tracking loop publishes it with each
// snapshot: for the playback bar and the status figures.
#ifndef HXNVPLAYBACKSTATE_H
#define HXNVPLAYBACKSTATE_H

#include <QtGlobal>

struct hxNVPlaybackState
{
    // False while no recording is open (live data or offline).
    bool open = false;
    bool running = false;
    bool looping = false;
    double speed = 1.0;
    // The datagram played last, -1 before the first; of `count`.
    int index = -1;
    int count = 0;
    // Recorded times of that datagram and of the last one, in microseconds
    // after the first.
    qint64 timeUs = 0;
    qint64 durationUs = 0;
};

#endif // HXNVPLAYBACKSTATE_H
