#include "hxRecorder.h"

#include <chrono>

hxRecorder::hxRecorder(QObject* parent)
    : QObject(parent)
{
}

hxRecorder::~hxRecorder()
{
    stop();
}

bool hxRecorder::start(const QString& path)
{
    stop();
    ++session;
    this->path = path;
    error.clear();
    fileSize = 0;
    fileDurationUs = 0;
    fileCount = 0;
    if (!writer.open(path, &error))
        return false;
    fileSize = writer.size();
    {
        std::lock_guard<std::mutex> lock(mutex);
        waiting.clear();
        waitingBytes = 0;
        overflowed = false;
        stopping = false;
        accepting = true;
    }
    recording = true;
    thread = std::thread([this] { run(); });
    return true;
}

void hxRecorder::stop()
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        accepting = false;
    }
    wake.notify_all();
    thread.join();
}

void hxRecorder::add(qint64 arrivalUs, const QByteArray& datagram)
{
    // The bookkeeping of a waiting datagram counts too, so that a flood of
    // empty ones is bounded as well.
    const qint64 bytes = datagram.size() + qint64(sizeof(hxRecordedDatagram));
    std::lock_guard<std::mutex> lock(mutex);
    if (!accepting)
        return;
    if (waitingBytes + bytes > maxWaitingBytes) {
        overflowed = true;
        accepting = false;
        return;
    }
    waiting.push_back({arrivalUs, datagram});
    waitingBytes += bytes;
}

bool hxRecorder::isRecording() const
{
    return recording;
}

QString hxRecorder::fileName() const
{
    return path;
}

QString hxRecorder::errorString() const
{
    return error;
}

qint64 hxRecorder::size() const
{
    return fileSize;
}

qint64 hxRecorder::durationUs() const
{
    return fileDurationUs;
}

int hxRecorder::count() const
{
    return fileCount;
}

void hxRecorder::run()
{
    // Swapped with the waiting datagrams each round: both keep their
    // capacity, so a steady recording allocates nothing for its queue.
    std::vector<hxRecordedDatagram> batch;
    QString message;
    for (bool last = false; !last;) {
        bool overflow = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait_for(lock, std::chrono::milliseconds(flushIntervalMs), [this] { return stopping; });
            batch.swap(waiting);
            waitingBytes = 0;
            overflow = overflowed;
            last = stopping;
        }
        if (!writeBatch(batch, &message))
            break;
        if (overflow) {
            message = QStringLiteral("cannot write %1: the disk does not keep up (more than %2 MB waiting)")
                          .arg(path)
                          .arg(maxWaitingBytes >> 20);
            break;
        }
    }
    writer.close();
    recording = false;
    if (message.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        accepting = false;
    }
    // Told in the owner's thread, where the thread can be joined; a recorder
    // destroyed before that takes the message with it.
    QMetaObject::invokeMethod(
        this, [this, message, failedSession = session] { reportFailure(failedSession, message); },
        Qt::QueuedConnection);
}

bool hxRecorder::writeBatch(std::vector<hxRecordedDatagram>& batch, QString* message)
{
    if (batch.empty())
        return true;
    for (const hxRecordedDatagram& datagram : batch) {
        if (!writer.appendUnflushed(datagram.timeUs, datagram.data, message))
            return false;
    }
    batch.clear();
    if (!writer.flush(message))
        return false;
    fileSize = writer.size();
    fileDurationUs = writer.durationUs();
    fileCount = writer.count();
    return true;
}

void hxRecorder::reportFailure(int failedSession, const QString& message)
{
    // A recording started since then is not the one that failed.
    if (failedSession != session)
        return;
    stop();
    error = message;
    emit failed(message);
}
