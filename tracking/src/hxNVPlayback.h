// Plays a recording's datagrams in the tracking loop's thread at the times
// they were recorded, scaled by the speed: each one is due at the start of
// the run plus its recorded time over the speed, measured on the monotonic
// clock, so that late wake-ups never add up. A timer file descriptor watched
// by a socket notifier wakes the loop at each due time with microsecond
// precision, as the data socket would. Running, two datagrams are never
// played closer than minSpacingUs apart: datagrams recorded at one time
// play at a bounded rate instead of as fast as the loop turns. Looping, the
// first datagram follows the last after the recording's mean period, or
// after emptyLoopGapUs when the recording has no length in time (a single
// datagram, or all at one time).
//
// Threads: lives in the tracking loop's thread and is used there only.
#ifndef HXNVPLAYBACK_H
#define HXNVPLAYBACK_H

#include "hxNVPlaybackState.h"
#include "hxRecording.h"

#include <QObject>
#include <QVector>

#include <memory>

class QSocketNotifier;

class hxNVPlayback : public QObject
{
    Q_OBJECT

public:
    static constexpr double minSpeed = 0.25;
    static constexpr double maxSpeed = 4.0;
    static constexpr qint64 minSpacingUs = 1000;
    // A tracking server's usual period.
    static constexpr qint64 emptyLoopGapUs = 10000;

    explicit hxNVPlayback(QObject* parent = nullptr);
    ~hxNVPlayback() override;

    // Plays the datagrams from the first one on, at once.
    void open(std::shared_ptr<const QVector<hxRecordedDatagram> > datagrams);
    void close();
    bool isOpen() const;
    // Running at the end starts again from the first datagram.
    void setRunning(bool running);
    // Plays the datagram at `index` (bounded to the recording) at once and
    // goes on from there when running.
    void seek(int index);
    // Stops running and plays the next datagram; after the last one, the
    // first when looping.
    void step();
    // Bounded to minSpeed..maxSpeed.
    void setSpeed(double speed);
    void setLooping(bool looping);
    const hxNVPlaybackState& state() const { return m_state; }

signals:
    // Emitted in this thread for each datagram played, in order.
    void datagram(const QByteArray& data);
    // Playing jumps: the datagrams that follow are no continuation of the
    // ones before (a new recording, a seek, a loop back to the start).
    void jumped();
    // Running, speed or looping changed without a datagram being played.
    void changed();

private:
    void play(int index);
    // Due times count from the datagram played last, now.
    void anchor();
    void schedule();
    void timerFired();
    qint64 dueUs(int index) const;
    static qint64 nowUs();

    std::shared_ptr<const QVector<hxRecordedDatagram> > m_datagrams;
    hxNVPlaybackState m_state;
    qint64 m_anchorNowUs = 0;
    qint64 m_anchorTimeUs = 0;
    // When the last datagram was played, on the monotonic clock.
    qint64 m_playedNowUs = 0;
    int m_timerFd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

#endif // HXNVPLAYBACK_H
