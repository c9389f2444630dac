/*
 * Keeps frame-loss counts across decoded frames: addFrame takes back a late frame, counts a gap
 * within the run, or starts a new run. m_undecoded carries datagrams from addUndecoded into the
 * next gap, and m_lostBehind records which recent frames were counted lost.
 */
#include "hxNVFrameStatistics.h"

static_assert(hxNVFrameStatistics::lateWindow <= 64, "the late window is one 64-bit mask");

void hxNVFrameStatistics::addFrame(uint32_t frame, uint64_t datagramsRead)
{
    m_datagrams += datagramsRead;
    ++m_frames;
    const uint64_t skipped = m_undecoded + (datagramsRead > 0 ? datagramsRead - 1 : 0);
    m_undecoded = 0;
    if (m_inRun && takeBackLate(frame))
        return;
    if (m_inRun && frame > m_lastFrame && frame - m_lastFrame - 1 <= maxGap) {
        countGap(frame - m_lastFrame - 1, skipped);
    } else {
        m_inRun = true;
        m_lostBehind = 0;
    }
    m_lastFrame = frame;
}

bool hxNVFrameStatistics::takeBackLate(uint32_t frame)
{
    if (frame >= m_lastFrame || m_lastFrame - frame >= lateWindow)
        return false;
    const uint64_t bit = uint64_t(1) << (m_lastFrame - frame);
    if (!(m_lostBehind & bit))
        return false;
    m_lostBehind &= ~bit;
    --m_lostFrames;
    return true;
}

void hxNVFrameStatistics::countGap(uint32_t missing, uint64_t skipped)
{
    // Example: last frame 10, new frame 14, one undecoded datagram in between: missing 3, skipped
    // 1, lost 2. The mask shifts by 4, and bits 2 and 3 mark frames 12 and 11.
    const uint64_t lost = missing > skipped ? missing - skipped : 0;
    m_lostFrames += lost;
    const uint64_t step = uint64_t(missing) + 1;
    m_lostBehind = step < lateWindow ? m_lostBehind << step : 0;
    // The first frames of the gap, counted from the new frame backwards.
    for (uint64_t behind = step - lost; behind < step && behind < lateWindow; ++behind)
        m_lostBehind |= uint64_t(1) << behind;
}

void hxNVFrameStatistics::addUndecoded(uint64_t datagramsRead)
{
    m_datagrams += datagramsRead;
    m_undecoded += datagramsRead;
}

void hxNVFrameStatistics::startRun()
{
    m_inRun = false;
    m_undecoded = 0;
}

void hxNVFrameStatistics::reset()
{
    *this = hxNVFrameStatistics();
}
