#include "hxNorva.h"

#include "hxNVConnectionDialog.h"
#include "hxNVLoop.h"
#include "hxNVMessageDialog.h"
#include "hxNVPlayback.h"
#include "hxNVThread.h"
#include "hxRecorder.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int receiveBufferSize = 10000;
constexpr uint32_t receiveTimeoutUs = 1000000;

} // namespace

hxNorva* hxNorva::m_instance = nullptr;

hxNorva* hxNorva::getInstance()
{
    if (!m_instance)
        m_instance = new hxNorva;
    return m_instance;
}

hxNorva::hxNorva()
    : QObject(nullptr)
    , m_connected(false)
    , m_playingBack(false)
    , m_loopThreadNativeId(0)
    , m_handle(nullptr)
{
    m_connectionDialog = new hxNVConnectionDialog(nullptr, false, false);
    m_progressDialog = new hxNVMessageDialog(nullptr);
    m_thread = new hxNVThread(this);
    m_recorder = new hxRecorder(this);
    m_loopThread = new QThread(this);
    m_loopThread->setObjectName(QStringLiteral("tracking loop"));
    m_loop = new hxNVLoop;
    m_loop->moveToThread(m_loopThread);

    // connect() and disconnect() are slots of this class and hide QObject's.
    QObject::connect(m_loop, &hxNVLoop::published, this, &hxNorva::refresh, Qt::QueuedConnection);
    QObject::connect(m_connectionDialog, &QDialog::accepted, this, &hxNorva::dropChangedRunSettings);
    QObject::connect(m_connectionDialog, &QDialog::accepted, this, &hxNorva::connect);
    QObject::connect(m_progressDialog, &QDialog::rejected, m_thread, &hxNVThread::stop);
    QObject::connect(m_thread, &hxNVThread::connected, this, &hxNorva::setConnected);
    QObject::connect(m_thread, &QThread::finished, this, [this] {
        if (m_thread->isStopped())
            disconnect();
    });
    QObject::connect(m_thread, &hxNVThread::failed, this, &hxNorva::disconnect);
    QObject::connect(m_thread, &hxNVThread::connected, m_progressDialog, &QDialog::accept);
    QObject::connect(m_recorder, &hxRecorder::failed, this, [this](const QString& message) {
        emit recordingChanged(false);
        emit recordingFailed(message);
    });
    QObject::connect(m_thread, &hxNVThread::failed, m_progressDialog, &QDialog::accept);

    m_loopThread->start();
    m_loop->run([this] {
        m_loopThreadNativeId = qint64(syscall(SYS_gettid));
        m_loop->setRecorder(m_recorder);
    });
    // The loop thread must end before the application object goes, even
    // when nobody deletes the facade.
    qAddPostRoutine(&hxNorva::endLoopThread);
}

hxNorva::~hxNorva()
{
    stopWorker();
    m_loop->run([this] { m_loop->stop(); });
    norvalib_exit(m_handle);
    endLoopThread();
    delete m_loop;
    delete m_progressDialog;
    delete m_connectionDialog;
    m_instance = nullptr;
}

void hxNorva::endLoopThread()
{
    if (!m_instance)
        return;
    m_instance->m_loop->end();
}

bool hxNorva::isConnected() const
{
    return m_connected;
}

bool hxNorva::isPlayingBack() const
{
    return m_playingBack;
}

quint16 hxNorva::getListeningPort() const
{
    return norvalib_data_port(m_handle);
}

hxNVConnectionDialog* hxNorva::getConnectionDialog() const
{
    return m_connectionDialog;
}

const hxNVFrameStatistics& hxNorva::getFrameStatistics() const
{
    return m_view.statistics;
}

const hxNVFrame& hxNorva::getFrame() const
{
    return m_view.frame;
}

const QVariant& hxNorva::getStepState() const
{
    return m_view.stepState;
}

const hxNVPlaybackState& hxNorva::getPlaybackState() const
{
    return m_view.playback;
}

QThread* hxNorva::loopThread() const
{
    return m_loopThread;
}

qint64 hxNorva::loopThreadNativeId() const
{
    return m_loopThreadNativeId;
}

void hxNorva::setDatagramInbox(hxDatagramInbox* inbox)
{
    runInLoop([this, inbox] { m_loop->setInbox(inbox); });
}

void hxNorva::runInLoop(const std::function<void()>& command)
{
    m_loop->run(command);
}

void hxNorva::runStepCommand(const std::function<void()>& command)
{
    runInLoop([this, &command] {
        command();
        m_loop->publish();
    });
    refresh();
}

void hxNorva::setFrameStep(hxNVFrameStep* step)
{
    runInLoop([this, step] { m_loop->setStep(step); });
}

void hxNorva::setFrameSink(hxNVFrameSink* sink)
{
    runInLoop([this, sink] { m_loop->setSink(sink); });
}

void hxNorva::showConnectionDialog()
{
    m_connectionDialog->exec();
    announceOutputs();
}

void hxNorva::goOnline()
{
    // The dialog's OK checks the values and, when they pass, accepts it
    // without showing it, which goes on as a user's OK does.
    m_connectionDialog->setResult(QDialog::Rejected);
    m_connectionDialog->clickOk();
    if (m_connectionDialog->result() == QDialog::Accepted)
        announceOutputs();
}

void hxNorva::announceOutputs()
{
    const bool tfb = m_connectionDialog->getConnectionTfb();
    emit tfb_enable(tfb);
    if (tfb)
        emit IpForTFB(m_connectionDialog->getControllerIpString());
    emit oscDestination(m_connectionDialog->getConnectionOsc() ? m_connectionDialog->getOscAddressString() : QString());
}

void hxNorva::connect()
{
    if (m_playingBack)
        disconnect();
    if (m_connected || (m_handle && !m_thread->isStopped()))
        return;
    // A cancelled attempt may still be waiting for its poll to return: end it
    // first, the data port is still bound to its handle.
    if (m_handle)
        disconnect();

    m_progressDialog->show();
    m_handle = norvalib_init(quint16(m_connectionDialog->getDataPort()), nullptr, 0,
                             receiveBufferSize, receiveTimeoutUs);
    if (!m_handle) {
        m_progressDialog->hide();
        QMessageBox::information(nullptr, tr("[Norvalib] Error"),
                                 tr("Norvalib init error.\nCheck network preferences."), QMessageBox::Ok);
        return;
    }
    m_thread->startFirstPoll(m_handle);
}

void hxNorva::disconnect()
{
    if (m_connected) {
        stopRecording();
        // No datagram is decoded once the library closes.
        m_loop->run([this] { m_loop->stop(); });
        norvalib_exit(m_handle);
        m_handle = nullptr;
        m_playingBack = false;
        m_connected = false;
        emit disconnected();
        return;
    }
    if (!m_handle)
        return;

    // The first poll failed or was cancelled. The library is closed only once
    // the worker has ended, so that it is never in use while it goes away; a
    // cancelled attempt ends without a message.
    const bool cancelled = m_thread->isStopped();
    stopWorker();
    QString message;
    if (!cancelled) {
        if (norvalib_timeout(m_handle))
            message = tr("Timeout while waiting for udp data.\nGoing offline...") + QStringLiteral("\n\n")
                      + tr("Nothing arrived on UDP port %1. Check that the tracking server runs and sends "
                           "its data to this computer's address and port %1, and that no firewall blocks UDP "
                           "on that port.")
                            .arg(norvalib_data_port(m_handle));
        else if (norvalib_udperror(m_handle))
            message = tr("Error while sending / receiving udp data.\nGoing offline...");
        else if (norvalib_parseerror(m_handle))
            message = tr("Error while parsing udp data.\nGoing offline...");
    }
    norvalib_exit(m_handle);
    m_handle = nullptr;
    if (!message.isEmpty())
        QMessageBox::information(nullptr, tr("[Norvalib] Error"), message, QMessageBox::Ok);
}

void hxNorva::setConnected()
{
    // The attempt may have been cancelled or abandoned while this notice was
    // under way.
    if (!m_handle || m_thread->isStopped())
        return;
    // The worker is done with the handle once it has told its result.
    m_thread->wait();
    const hxNVFrame first = m_thread->takeFrame();
    // The loop runs before anyone hears of it: a handler of connected() may
    // go offline again, which stops the loop and closes the handle.
    m_loop->run([this, &first] { m_loop->start(m_handle, first); });
    takeSnapshot();
    m_connected = true;
    emit connected();
    // The first frame is announced like every later one.
    if (m_connected)
        emit updated();
}

bool hxNorva::startRecording(const QString& path, QString* error)
{
    if (!m_connected || m_playingBack) {
        *error = tr("Cannot record %1: recording needs live data, go online first.").arg(path);
        return false;
    }
    if (!m_recorder->start(path)) {
        *error = m_recorder->errorString();
        return false;
    }
    emit recordingChanged(true);
    return true;
}

void hxNorva::stopRecording()
{
    if (!m_recorder->isRecording())
        return;
    m_recorder->stop();
    emit recordingChanged(false);
}

const hxRecorder* hxNorva::recorder() const
{
    return m_recorder;
}

bool hxNorva::playbackRefused(const QString& path, QString* error) const
{
    if (m_connected && !m_playingBack) {
        *error = tr("Cannot play %1: go offline first.").arg(path);
        return true;
    }
    if (m_handle) {
        *error = tr("Cannot play %1 while going online.").arg(path);
        return true;
    }
    return false;
}

bool hxNorva::startPlayback(const QString& path, QString* error, QString* note)
{
    if (playbackRefused(path, error))
        return false;
    QVector<hxRecordedDatagram> datagrams;
    if (!hxRecording::read(path, &datagrams, error, note))
        return false;
    return startPlayback(path, std::move(datagrams), error);
}

bool hxNorva::startPlayback(const QString& path, QVector<hxRecordedDatagram> datagrams, QString* error)
{
    if (playbackRefused(path, error))
        return false;
    if (datagrams.isEmpty()) {
        *error = tr("%1 holds no datagram to play.").arg(path);
        return false;
    }
    auto played = std::make_shared<const QVector<hxRecordedDatagram> >(std::move(datagrams));
    // Another recording playing ends as a server going offline would.
    disconnect();
    announceOutputs();
    m_loop->run([this, &played] { m_loop->startPlayback(std::move(played)); });
    m_playingBack = true;
    m_connected = true;
    // As when going online, a handler may end the playback again.
    emit connected();
    refresh();
    return true;
}

void hxNorva::setPlaybackRunning(bool running)
{
    inPlayback([running](hxNVPlayback& playback) { playback.setRunning(running); });
}

void hxNorva::seekPlayback(int index)
{
    inPlayback([index](hxNVPlayback& playback) { playback.seek(index); });
}

void hxNorva::stepPlayback()
{
    inPlayback([](hxNVPlayback& playback) { playback.step(); });
}

void hxNorva::setPlaybackSpeed(double speed)
{
    inPlayback([speed](hxNVPlayback& playback) { playback.setSpeed(speed); });
}

void hxNorva::setPlaybackLooping(bool looping)
{
    inPlayback([looping](hxNVPlayback& playback) { playback.setLooping(looping); });
}

void hxNorva::inPlayback(const std::function<void(hxNVPlayback&)>& command)
{
    if (!m_playingBack)
        return;
    runInLoop([this, &command] {
        if (m_loop->playback())
            command(*m_loop->playback());
    });
    // The bar follows at once, also while no datagram is played.
    refresh();
}

bool hxNorva::update()
{
    if (!m_connected)
        return false;
    const uint64_t decodedBefore = m_view.decodedFrames;
    runInLoop([this] { m_loop->receive(); });
    refresh();
    return m_view.decodedFrames > decodedBefore;
}

bool hxNorva::refresh()
{
    // A notice from the loop may still be on its way when the facade goes
    // offline: the frame it brings is over.
    if (!m_connected || !takeSnapshot())
        return false;
    emit updated();
    return true;
}

bool hxNorva::takeSnapshot()
{
    m_loop->acknowledge();
    const std::shared_ptr<const hxNVSnapshot> newest = m_loop->newest();
    if (newest->serial == m_view.serial)
        return false;
    m_view = *newest;
    return true;
}

void hxNorva::pauseUpdate()
{
    runInLoop([this] { m_loop->setPaused(true); });
}

void hxNorva::resumeUpdate()
{
    runInLoop([this] { m_loop->setPaused(false); });
}

void hxNorva::stopWorker()
{
    m_thread->stop();
    m_thread->wait();
    if (m_progressDialog->isVisible())
        m_progressDialog->hide();
}

