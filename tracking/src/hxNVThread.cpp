#include "hxNVThread.h"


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

void hxNVThread::run()
{
    hxNVFrame frame;
    const bool received = frame.receive(m_handle);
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
