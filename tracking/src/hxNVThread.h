// Performs the first poll after going online, so that the user interface stays
// responsive while the first datagram is awaited. A stop request takes effect
// when that poll returns, at most one poll time-out later: a stopped worker
// reports nothing.
//
// Threads: startFirstPoll(), isStopped(), stop(), takeFrame() and wait() are
// for the GUI thread (isStopped() and stop() for any); the handle is the
// worker's alone from startFirstPoll() until the thread has finished.
#ifndef HXNVTHREAD_H
#define HXNVTHREAD_H

#include "hxNVFrame.h"

#include <QThread>

#include <atomic>
#include <mutex>

class hxNVThread : public QThread
{
    Q_OBJECT

public:
    explicit hxNVThread(QObject* parent);

    // Starts one attempt on the handle with the priority of the calling
    // thread; clears an earlier stop request.
    void startFirstPoll(norvalib_handle* handle);
    // The frame the last successful attempt decoded.
    hxNVFrame takeFrame();
    // True from stop() until the next startFirstPoll(), also after run() ended.
    bool isStopped() const;
    // QThread::wait(), after which the handle is the caller's again.
    bool wait();

public slots:
    void stop();

signals:
    void connected();
    void failed();

protected:
    void run() override;

private:
    void poll();

    norvalib_handle* m_handle;
    std::atomic<bool> m_stopped;
    std::mutex m_frameMutex;
    hxNVFrame m_frame;
};

#endif // HXNVTHREAD_H
