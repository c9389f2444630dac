/*
 * Runs one blocking receive on the handle in a worker thread; a decoded frame is kept under a
 * mutex for takeFrame(), and connected() or failed() follows unless stop() came first.
 */
#include "hxNVThread.h"

#include "hxThreadSanitizer.h"

hxNVThread::hxNVThread(QObject* parent)
    : QThread(parent)
    , m_handle(nullptr)
    , m_stopped(false)
{
}

void hxNVThread::startFirstPoll(norvalib_handle* handle)
{
    m_handle = handle;
    m_stopped = false;
    start(QThread::InheritPriority);
}

hxNVFrame hxNVThread::takeFrame()
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_frame;
}

bool hxNVThread::isStopped() const
{
    return m_stopped;
}

void hxNVThread::stop()
{
    m_stopped = true;
}

bool hxNVThread::wait()
{
    const bool ended = QThread::wait();
    // Pairs with the release at the end of run().
    hxTsanAcquire(this);
    return ended;
}

void hxNVThread::run()
{
    poll();
    // Qt tells the end of the thread to wait() under a lock the sanitizer
    // cannot see.
    hxTsanRelease(this);
}

void hxNVThread::poll()
{
    hxNVFrame frame;
    const bool received = frame.receive(m_handle);
    // Checked after the blocking receive returns: a stop during it discards the result and emits
    // nothing.
    if (m_stopped)
        return;
    if (!received) {
        emit failed();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_frame = frame;
    }
    emit connected();
}
