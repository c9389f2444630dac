// Running counts of what the tracking facade's poll has read since going
// online, for the live diagnostics: datagrams read from the socket, frames
// decoded, and frames lost.
//
// Datagrams are every one read from the data socket, including those the poll
// drops because a newer one waits and those that cannot be decoded. A frame
// counts as lost when the server numbered it but it never reached the
// socket: a step of the frame counter from one decoded frame to the next,
// less the datagrams read in between that were not decoded (dropped as older
// or unreadable). A counter that goes backwards or repeats itself is a server
// that restarted, not a loss. Gaps count only within one run of frames;
// startRun() begins a new run (going online, resuming after a pause, after a
// silence) so that frames the poll did not ask for count as nothing.
#ifndef HXNVFRAMESTATISTICS_H
#define HXNVFRAMESTATISTICS_H

#include <cstdint>

class hxNVFrameStatistics
{
public:
    // `datagramsRead` is how many datagrams the poll read for this result,
    // the decoded one included.
    void addFrame(uint32_t frame, uint64_t datagramsRead);
    // Datagrams read without any decoded frame.
    void addUndecoded(uint64_t datagramsRead);
    void startRun();
    void reset();

    uint64_t getDatagrams() const { return m_datagrams; }
    uint64_t getFrames() const { return m_frames; }
    uint64_t getLostFrames() const { return m_lostFrames; }
    // The number of the last decoded frame, 0 before the first.
    uint32_t getLastFrame() const { return m_lastFrame; }

private:
    uint64_t m_datagrams = 0;
    uint64_t m_frames = 0;
    uint64_t m_lostFrames = 0;
    uint32_t m_lastFrame = 0;
    bool m_inRun = false;
    // Datagrams read since the last decoded frame and not decoded.
    uint64_t m_undecoded = 0;
};

#endif // HXNVFRAMESTATISTICS_H
