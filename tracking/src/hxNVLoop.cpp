#include "hxNVLoop.h"

#include "hxDatagramInbox.h"
#include "hxNVFrameSink.h"
#include "hxNVFrameStep.h"
#include "hxNVPlayback.h"
#include "hxRecorder.h"
#include "norvalib_p.h"

#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

namespace {

// A server that has fallen silent for this long has its records dropped.
constexpr int silenceMs = 1000;

} // namespace

hxNVLoop::hxNVLoop()
    : m_ending(false)
    , m_newest(std::make_shared<hxNVSnapshot>())
    , m_noticePending(false)
    , m_handle(nullptr)
    , m_notifier(nullptr)
    , m_silenceTimer(nullptr)
    , m_playback(nullptr)
    , m_recorder(nullptr)
    , m_inbox(nullptr)
    , m_step(nullptr)
    , m_sink(nullptr)
    , m_datagramsCounted(0)
    , m_decodedFrames(0)
    , m_serial(0)
    , m_paused(false)
{
}

hxNVLoop::~hxNVLoop() = default;

bool hxNVLoop::run(const std::function<void()>& command)
{
    if (QThread::currentThread() == thread()) {
        command();
        return true;
    }
    Command queued{command, std::promise<bool>()};
    std::future<bool> done = queued.done.get_future();
    if (!enqueue(&queued))
        return false;
    return done.get();
}

bool hxNVLoop::enqueue(Command* command)
{
    bool idle;
    {
        std::lock_guard<std::mutex> lock(m_commandMutex);
        if (m_ending)
            return false;
        idle = m_commands.empty();
        m_commands.push_back(command);
    }
    // One wake-up per batch: runCommands() takes every command queued until
    // it runs.
    if (idle)
        QMetaObject::invokeMethod(this, "runCommands", Qt::QueuedConnection);
    return true;
}

void hxNVLoop::runCommands()
{
    std::deque<Command*> commands;
    {
        std::lock_guard<std::mutex> lock(m_commandMutex);
        commands.swap(m_commands);
    }
    for (Command* command : commands) {
        command->run();
        command->done.set_value(true);
    }
}

void hxNVLoop::end()
{
    {
        std::lock_guard<std::mutex> lock(m_commandMutex);
        m_ending = true;
    }
    // Posted after the wake-ups of every command queued so far: those run
    // before the event loop stops.
    QMetaObject::invokeMethod(this, [this] {
        runCommands();
        thread()->quit();
    }, Qt::QueuedConnection);
    thread()->wait();
    // A thread that had ended on its own ran none of them.
    refuseCommands();
}

void hxNVLoop::refuseCommands()
{
    std::deque<Command*> commands;
    {
        std::lock_guard<std::mutex> lock(m_commandMutex);
        commands.swap(m_commands);
    }
    for (Command* command : commands)
        command->done.set_value(false);
}

std::shared_ptr<const hxNVSnapshot> hxNVLoop::newest() const
{
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    return m_newest;
}

void hxNVLoop::acknowledge()
{
    m_noticePending = false;
}

void hxNVLoop::start(norvalib_handle* handle, const hxNVFrame& first)
{
    m_handle = handle;
    m_frame = first;
    m_paused = false;
    // The frame the first poll decoded opens the counts.
    m_datagramsCounted = norvalib_datagram_count(m_handle);
    m_statistics.reset();
    m_statistics.addFrame(m_frame.getFrameNumber(), m_datagramsCounted);
    ++m_decodedFrames;
    // From now on the loop waits for the socket, never a poll.
    norvalib_set_timeout(m_handle, 0);
    norvalib_set_tap(m_handle, &hxNVLoop::record, this);
    m_notifier = new QSocketNotifier(norvalib_socket(m_handle), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &hxNVLoop::readSocket);
    startSilenceTimer();
    stepAndPublish(true);
}

void hxNVLoop::startPlayback(std::shared_ptr<const QVector<hxRecordedDatagram> > datagrams)
{
    m_frame.clear();
    m_paused = false;
    m_statistics.reset();
    if (!m_playback) {
        // Created here so that its timer belongs to this thread.
        m_playback = new hxNVPlayback(this);
        connect(m_playback, &hxNVPlayback::datagram, this, &hxNVLoop::playDatagram);
        connect(m_playback, &hxNVPlayback::jumped, this, [this] { m_statistics.startRun(); });
        connect(m_playback, &hxNVPlayback::changed, this, [this] {
            if (!m_playback->state().running && m_silenceTimer)
                m_silenceTimer->stop();
            publish();
        });
    }
    startSilenceTimer();
    m_playback->open(std::move(datagrams));
}

void hxNVLoop::startSilenceTimer()
{
    m_silenceTimer = new QTimer(this);
    m_silenceTimer->setSingleShot(true);
    m_silenceTimer->setInterval(silenceMs);
    connect(m_silenceTimer, &QTimer::timeout, this, &hxNVLoop::clearSilentFrame);
    m_silenceTimer->start();
}

void hxNVLoop::stop()
{
    if (m_playback)
        m_playback->close();
    // The socket closes next: the notifier must not watch it any more.
    delete m_notifier;
    m_notifier = nullptr;
    delete m_silenceTimer;
    m_silenceTimer = nullptr;
    m_handle = nullptr;
}

void hxNVLoop::setPaused(bool paused)
{
    if (m_playback && m_playback->isOpen()) {
        m_playback->setRunning(!paused);
        return;
    }
    if (!m_handle || paused == m_paused)
        return;
    m_paused = paused;
    m_notifier->setEnabled(!paused);
    if (paused) {
        m_silenceTimer->stop();
        return;
    }
    m_silenceTimer->start();
    // What queued up or was dropped during the pause is no loss.
    m_statistics.startRun();
}

void hxNVLoop::setRecorder(hxRecorder* recorder)
{
    m_recorder = recorder;
}

void hxNVLoop::setInbox(hxDatagramInbox* inbox)
{
    m_inbox = inbox;
}

void hxNVLoop::record(void* loop, const char* data, std::size_t length)
{
    const hxNVLoop* self = static_cast<hxNVLoop*>(loop);
    hxRecorder* recorder = self->m_recorder;
    const bool recording = recorder && recorder->isRecording();
    if (!recording && !self->m_inbox)
        return;
    const qint64 arrivalUs = hxDatagramInbox::now();
    if (self->m_inbox)
        self->m_inbox->put(arrivalUs, data, length);
    if (recording)
        recorder->add(arrivalUs, QByteArray(data, int(length)));
}

void hxNVLoop::setStep(hxNVFrameStep* step)
{
    m_step = step;
}

void hxNVLoop::setSink(hxNVFrameSink* sink)
{
    m_sink = sink;
}

void hxNVLoop::readSocket()
{
    // Commands given before this datagram arrived come first; one of them
    // may have paused the loop, and a paused loop reads nothing.
    runCommands();
    if (!m_paused)
        receive();
}

void hxNVLoop::receive()
{
    if (!m_handle)
        return;
    const bool decoded = m_frame.receive(m_handle);
    // Finding nothing waiting is no failure: the silence timer decides when
    // the frame is stale.
    if (!decoded && norvalib_timeout(m_handle))
        return;
    if (!decoded)
        m_frame.clear();

    const uint64_t total = norvalib_datagram_count(m_handle);
    const uint64_t read = total - m_datagramsCounted;
    m_datagramsCounted = total;
    if (decoded) {
        m_statistics.addFrame(m_frame.getFrameNumber(), read);
        ++m_decodedFrames;
        if (!m_paused)
            m_silenceTimer->start();
    } else {
        m_statistics.addUndecoded(read);
    }
    stepAndPublish(decoded);
}

void hxNVLoop::playDatagram(const QByteArray& data)
{
    // A recorded datagram goes the way of a received one.
    const bool decoded = m_frame.decode(data.constData(), std::size_t(data.size()));
    if (decoded) {
        m_statistics.addFrame(m_frame.getFrameNumber(), 1);
        ++m_decodedFrames;
    } else {
        m_frame.clear();
        m_statistics.addUndecoded(1);
    }
    if (m_playback->state().running)
        m_silenceTimer->start();
    else
        m_silenceTimer->stop();
    stepAndPublish(decoded);
}

void hxNVLoop::clearSilentFrame()
{
    m_frame.clear();
    m_statistics.startRun();
    stepAndPublish(false);
}

void hxNVLoop::stepAndPublish(bool decoded)
{
    if (m_step)
        m_step->step(m_frame);
    // The picture does not wait for the sink either.
    publish();
    if (decoded && m_sink)
        m_sink->frameStepped(m_frame);
}

void hxNVLoop::publish()
{
    auto snapshot = std::make_shared<hxNVSnapshot>();
    snapshot->frame = m_frame;
    snapshot->statistics = m_statistics;
    if (m_step)
        snapshot->stepState = m_step->state();
    snapshot->serial = ++m_serial;
    snapshot->decodedFrames = m_decodedFrames;
    if (m_playback)
        snapshot->playback = m_playback->state();
    {
        std::lock_guard<std::mutex> lock(m_snapshotMutex);
        m_newest = std::move(snapshot);
    }
    if (!m_noticePending.exchange(true))
        emit published();
}
