// Running counts of what the tracking facade's poll has read since going
// online, for the live diagnostics: datagrams read from the socket, frames
// decoded, and frames lost.
//
// Datagrams are every one read from the data socket, including those the poll
// drops because a newer one waits and those that cannot be decoded. A frame
// counts as lost when the server numbered it but it never reached the
// socket: a step of the frame counter from one decoded frame to the next,
// less the datagrams read in between that were not decoded (dropped as older
// or unreadable). Those are taken to be the frames just before the decoded
// one, so the lost ones are the first of the gap.
//
// A frame that arrives late, after a newer one, is no loss: when it is one of
// the last `lateWindow` frames before the newest and was counted lost, it is
// taken back. Any other counter that goes backwards or repeats itself is a
// server that restarted.
//
// A step over more than `maxGap` frames is no loss either but a new run: so
// many frames would take minutes, and a second without any frame starts a new
// run before that, so such a number is a restarted or garbled counter. One
// bogus frame number must not add billions of lost frames.
//
// Gaps count only within one run of frames; startRun() begins a new run
// (going online, resuming after a pause, after a silence) so that frames the
// poll did not ask for count as nothing.
#ifndef HXNVFRAMESTATISTICS_H
#define HXNVFRAMESTATISTICS_H

#include <cstdint>

class hxNVFrameStatistics
{
public:
    // How far behind the newest frame a late one is still recognised.
    static constexpr uint32_t lateWindow = 64;
    // The largest gap that counts as lost frames: over a minute and a half at
    // 1000 frames a second, almost half an hour at 60.
    static constexpr uint32_t maxGap = 100000;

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
    // The number of the newest decoded frame of the run, 0 before the first.
    uint32_t getLastFrame() const { return m_lastFrame; }

private:
    // Takes a late frame back from the lost ones; false when it was not
    // counted lost.
    bool takeBackLate(uint32_t frame);
    void countGap(uint32_t missing, uint64_t skipped);

    uint64_t m_datagrams = 0;
    uint64_t m_frames = 0;
    uint64_t m_lostFrames = 0;
    uint32_t m_lastFrame = 0;
    bool m_inRun = false;
    // Datagrams read since the last decoded frame and not decoded.
    uint64_t m_undecoded = 0;
    // Bit i: frame m_lastFrame - i was counted lost.
    uint64_t m_lostBehind = 0;
};

#endif // HXNVFRAMESTATISTICS_H
