#include "hxNVThread.h"

#include "hxNorva.h"

hxNVThread::hxNVThread(hxNorva* norva)
    : QThread(norva)
    , m_norva(norva)
    , m_stopped(false)
{
}

void hxNVThread::startFirstPoll()
{
    m_stopped = false;
    start(QThread::InheritPriority);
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
    if (m_norva->isConnected())
        return;
    const bool received = m_norva->update();
    if (m_stopped)
        return;
    if (received)
        emit connected();
    else
        emit failed();
}
