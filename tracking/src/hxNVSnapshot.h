// What the tracking loop publishes after each datagram it read: the decoded
// frame (empty after an undecodable datagram or a silence), the counts so far
// and the state that the frame step left for the picture (a demo's object
// pose and colour). Published snapshots are never changed, so the GUI thread
// may read one while the loop decodes the next.
#ifndef HXNVSNAPSHOT_H
#define HXNVSNAPSHOT_H

#include "hxNVFrame.h"
#include "hxNVFrameStatistics.h"
#include "hxNVPlaybackState.h"

#include <QVariant>

#include <cstdint>

struct hxNVSnapshot
{
    hxNVFrame frame;
    hxNVFrameStatistics statistics;
    QVariant stepState;
    // Rises with every snapshot the loop publishes.
    uint64_t serial = 0;
    // Frames decoded by the loop so far: a snapshot with a higher count than
    // the one before brings a new frame.
    uint64_t decodedFrames = 0;
    // Where the recording being played stands; closed for live data.
    hxNVPlaybackState playback;
};

#endif // HXNVSNAPSHOT_H
