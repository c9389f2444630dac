// Records measurement datagrams into a recording file (hxRecording) in a
// thread of its own, so that whoever receives them is never held up by the
// disk. Handing over a datagram takes a short lock and shares the datagram's
// bytes; the writing thread takes what has gathered every 50 ms and writes
// it to the file in one go, so a program killed while recording leaves a
// readable file that lacks at most its last 50 ms. When writing fails (a
// full disk, a file that cannot grow, a disk too slow to keep up) the
// recording stops and `failed` says why; what was written stays readable.
//
// Threads: add(), isRecording(), size(), durationUs() and count() may be
// called from any thread; start(), stop(), fileName(), errorString() and the
// destructor belong to the thread that owns the recorder, where `failed` is
// emitted.
#ifndef HXRECORDER_H
#define HXRECORDER_H

#include "hxRecording.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class hxRecorder : public QObject
{
    Q_OBJECT

public:
    // How long a datagram waits at most before it is in the file.
    static constexpr int flushIntervalMs = 50;
    // Datagrams that wait for a disk that does not keep up take no more
    // memory than this; beyond it the recording fails.
    static constexpr qint64 maxWaitingBytes = qint64(64) << 20;

    explicit hxRecorder(QObject* parent = nullptr);
    // Stops the recording, writing what waits.
    ~hxRecorder() override;

    // Creates or truncates the file and records into it from now on; a
    // recording under way is stopped first. Returns false, with
    // errorString() saying why, when the file cannot be written.
    bool start(const QString& path);
    // Writes what waits and closes the file. Nothing to do when no
    // recording is under way.
    void stop();

    // Hands over one datagram and the time it arrived at (microseconds of any
    // monotonic clock). Ignored when no recording is under way.
    void add(qint64 arrivalUs, const QByteArray& datagram);

    bool isRecording() const;
    QString fileName() const;
    QString errorString() const;
    // What the file holds so far: its size in bytes, the time from the first
    // datagram to the last, and the number of datagrams.
    qint64 size() const;
    qint64 durationUs() const;
    int count() const;

signals:
    // Writing failed and the recording has stopped; the message names the
    // file and the problem.
    void failed(const QString& message);

private:
    void run();
    bool writeBatch(std::vector<hxRecordedDatagram>& batch, QString* error);
    void reportFailure(int failedSession, const QString& message);

    hxRecordingWriter writer;
    std::thread thread;
    QString path;
    QString error;
    // Counts the recordings started; changed only while no writing thread
    // runs, so that thread may read it.
    int session = 0;

    // Shared between the callers of add() and the writing thread.
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<hxRecordedDatagram> waiting;
    qint64 waitingBytes = 0;
    bool accepting = false;
    bool overflowed = false;
    bool stopping = false;

    // Written by the writing thread, read by anyone.
    std::atomic<bool> recording{false};
    std::atomic<qint64> fileSize{0};
    std::atomic<qint64> fileDurationUs{0};
    std::atomic<int> fileCount{0};
};

#endif // HXRECORDER_H
