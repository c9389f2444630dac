#include "hxNVFrameStatistics.h"

void hxNVFrameStatistics::addFrame(uint32_t frame, uint64_t datagramsRead)
{
    m_datagrams += datagramsRead;
    const uint64_t skipped = m_undecoded + (datagramsRead > 0 ? datagramsRead - 1 : 0);
    if (m_inRun && frame > m_lastFrame) {
        const uint64_t missing = uint64_t(frame - m_lastFrame) - 1;
        if (missing > skipped)
            m_lostFrames += missing - skipped;
    }
    ++m_frames;
    m_lastFrame = frame;
    m_inRun = true;
    m_undecoded = 0;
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
