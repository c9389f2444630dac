#include "hxNVPlayback.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include <sys/timerfd.h>
#include <unistd.h>

hxNVPlayback::hxNVPlayback(QObject* parent)
    : QObject(parent)
    , m_timerFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    // Without a timer the recording plays only by seeking and stepping.
    if (m_timerFd < 0)
        return;
    m_notifier = new QSocketNotifier(m_timerFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &hxNVPlayback::timerFired);
}

hxNVPlayback::~hxNVPlayback()
{
    delete m_notifier;
    if (m_timerFd >= 0)
        ::close(m_timerFd);
}

void hxNVPlayback::open(std::shared_ptr<const QVector<hxRecordedDatagram> > datagrams)
{
    close();
    if (!datagrams || datagrams->isEmpty()) {
        emit changed();
        return;
    }
    m_datagrams = std::move(datagrams);
    m_state.open = true;
    m_state.running = true;
    m_state.count = m_datagrams->size();
    m_state.durationUs = m_datagrams->constLast().timeUs;
    emit jumped();
    play(0);
    anchor();
    schedule();
}

void hxNVPlayback::close()
{
    // Speed and looping are the user's choice and stay for the next one.
    hxNVPlaybackState closed;
    closed.speed = m_state.speed;
    closed.looping = m_state.looping;
    m_state = closed;
    m_datagrams.reset();
    schedule();
}

bool hxNVPlayback::isOpen() const
{
    return m_state.open;
}

void hxNVPlayback::setRunning(bool running)
{
    if (!m_state.open || running == m_state.running)
        return;
    if (running && m_state.index == m_state.count - 1) {
        // Playing on from the end plays the recording again.
        m_state.running = true;
        emit jumped();
        play(0);
        anchor();
        schedule();
        return;
    }
    m_state.running = running;
    anchor();
    schedule();
    emit changed();
}

void hxNVPlayback::seek(int index)
{
    if (!m_state.open)
        return;
    emit jumped();
    play(std::clamp(index, 0, m_state.count - 1));
    anchor();
    schedule();
}

void hxNVPlayback::step()
{
    if (!m_state.open)
        return;
    m_state.running = false;
    schedule();
    int next = m_state.index + 1;
    if (next >= m_state.count) {
        if (!m_state.looping) {
            emit changed();
            return;
        }
        emit jumped();
        next = 0;
    }
    play(next);
}

void hxNVPlayback::setSpeed(double speed)
{
    anchor();
    m_state.speed = std::clamp(speed, minSpeed, maxSpeed);
    schedule();
    emit changed();
}

void hxNVPlayback::setLooping(bool looping)
{
    m_state.looping = looping;
    schedule();
    emit changed();
}

void hxNVPlayback::play(int index)
{
    m_state.index = index;
    m_state.timeUs = m_datagrams->at(index).timeUs;
    m_playedNowUs = nowUs();
    // The last datagram ends a run that does not loop: the state published
    // with it already says so.
    if (index == m_state.count - 1 && !m_state.looping)
        m_state.running = false;
    emit datagram(m_datagrams->at(index).data);
}

void hxNVPlayback::anchor()
{
    m_anchorNowUs = nowUs();
    m_anchorTimeUs = (m_state.open && m_state.index >= 0) ? m_state.timeUs : 0;
}

qint64 hxNVPlayback::dueUs(int index) const
{
    return m_anchorNowUs + qint64(double(m_datagrams->at(index).timeUs - m_anchorTimeUs) / m_state.speed);
}

void hxNVPlayback::schedule()
{
    if (m_timerFd < 0)
        return;
    itimerspec due{};
    if (m_state.open && m_state.running) {
        qint64 at;
        if (m_state.index + 1 < m_state.count) {
            at = dueUs(m_state.index + 1);
        } else {
            // Looping: the first datagram follows the last one after an
            // average gap between two datagrams; a recording without length
            // goes round at a server's pace, not a thousand times a second.
            const qint64 gapUs = m_state.count > 1 && m_state.durationUs > 0
                                     ? m_state.durationUs / (m_state.count - 1)
                                     : emptyLoopGapUs;
            at = dueUs(m_state.index) + qint64(double(gapUs) / m_state.speed);
        }
        // A time gone by fires at once, but never sooner than the spacing
        // after the datagram before (which also keeps the time above zero,
        // which would disarm the timer).
        at = std::max(at, m_playedNowUs + minSpacingUs);
        due.it_value.tv_sec = time_t(at / 1000000);
        due.it_value.tv_nsec = long(at % 1000000) * 1000;
    }
    timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &due, nullptr);
}

void hxNVPlayback::timerFired()
{
    uint64_t expirations;
    if (read(m_timerFd, &expirations, sizeof expirations) < 0 && errno == EAGAIN)
        return;
    if (!m_state.open || !m_state.running)
        return;
    if (m_state.index + 1 < m_state.count) {
        play(m_state.index + 1);
    } else if (!m_state.looping) {
        // Looping was switched off after the last datagram.
        m_state.running = false;
        emit changed();
        return;
    } else {
        emit jumped();
        play(0);
        anchor();
    }
    schedule();
}

qint64 hxNVPlayback::nowUs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
