/*
 * Connects the window's recording and playback commands to hxNorva. It creates the Record, Stop
 * recording, Open recording and Play/pause actions, a hidden playback bar and a permanent
 * recording indicator in the status bar, and it forwards the bar's requests straight to norva.
 * updateActions works out which commands apply from whether norva is connected, playing back or
 * recording. Opening a recording checks the file, reads it on its own thread behind a cancellable
 * progress dialog, and hands the datagrams to norva's startPlayback.
 */
#include "clxRecordingControls.h"

#include "clxPlaybackBar.h"
#include "clxRecordingStatus.h"
#include "hxNorva.h"
#include "hxRecorder.h"
#include "hxRecording.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// The reading of a recording: its progress bar's resolution, how long a
// reading lasts before the bar shows, and how often the bar moves.
const int progressSteps = 1000;
const int progressDelayMs = 300;
const int progressTickMs = 50;

// How long the status bar says where an ended recording went.
const int savedMessageMs = 5000;

} // namespace

clxRecordingControls::clxRecordingControls(hxNorva* norva, QMainWindow* window)
    : QObject(window)
    , norva(norva)
    , window(window)
    , playbackRunning(false)
{
    // createPlaybackBar must run before the connections to bar below and before updateActions,
    // which uses recordingStatus.
    createActions();
    createPlaybackBar();
    connect(recordAct, &QAction::triggered, this, &clxRecordingControls::recordAs);
    connect(stopRecordingAct, &QAction::triggered, norva, &hxNorva::stopRecording);
    connect(openRecordingAct, &QAction::triggered, this, &clxRecordingControls::openRecording);
    // The toggle reads norva's current playback state, not the state the bar last showed.
    connect(playPauseAct, &QAction::triggered, this,
            [norva] { norva->setPlaybackRunning(!norva->getPlaybackState().running); });
    connect(norva, &hxNorva::recordingChanged, this, &clxRecordingControls::updateActions);
    // Both handlers run on each recordingChanged: one refreshes the commands and the other reports
    // where a finished recording went.
    connect(norva, &hxNorva::recordingChanged, this, &clxRecordingControls::showRecordingEnd);
    connect(norva, &hxNorva::recordingFailed, this, &clxRecordingControls::showRecordingFailure);
    connect(bar, &clxPlaybackBar::runningRequested, norva, &hxNorva::setPlaybackRunning);
    connect(bar, &clxPlaybackBar::seekRequested, norva, &hxNorva::seekPlayback);
    connect(bar, &clxPlaybackBar::stepRequested, norva, &hxNorva::stepPlayback);
    connect(bar, &clxPlaybackBar::speedRequested, norva, &hxNorva::setPlaybackSpeed);
    connect(bar, &clxPlaybackBar::loopingRequested, norva, &hxNorva::setPlaybackLooping);
    updateActions();
}

void clxRecordingControls::createActions()
{
    auto makeAction = [this](const QString& text, const QString& shortcut, const QString& statusTip,
                             const char* name) {
        QAction* action = new QAction(text, window);
        action->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
        action->setStatusTip(statusTip);
        return action;
    };
    recordAct = makeAction(tr("&Record..."), tr("Ctrl+R"), tr("Record the datagrams received into a file"),
                           "recordAct");
    stopRecordingAct = makeAction(tr("S&top recording"), QString(), tr("Stop recording and close the file"),
                                  "stopRecordingAct");
    openRecordingAct = makeAction(tr("&Open recording..."), tr("Ctrl+O"),
                                  tr("Play a recording as if it came from the server"), "openRecordingAct");
    playPauseAct = makeAction(tr("Play or pause"), QStringLiteral("Space"), tr("Play or pause the recording"),
                              "playPauseAct");
    // Space triggers the action only while focus is inside the widget the action is added to, so
    // Space typed elsewhere keeps its usual meaning.
    playPauseAct->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

void clxRecordingControls::createPlaybackBar()
{
    bar = new clxPlaybackBar(window);
    bar->setObjectName(QStringLiteral("playbackBar"));
    bar->hide();
    // The indicator watches norva's recorder and is updated from updateActions.
    recordingStatus = new clxRecordingStatus(norva->recorder(), window->statusBar());
    recordingStatus->setObjectName(QStringLiteral("recordingStatus"));
    window->statusBar()->addPermanentWidget(recordingStatus);
}

QWidget* clxRecordingControls::playbackBar() const
{
    return bar;
}

QAction* clxRecordingControls::playPauseAction() const
{
    return playPauseAct;
}

QAction* clxRecordingControls::openRecordingAction() const
{
    return openRecordingAct;
}

void clxRecordingControls::addActionsTo(QMenu* menu) const
{
    menu->addAction(recordAct);
    menu->addAction(stopRecordingAct);
    menu->addAction(openRecordingAct);
}

void clxRecordingControls::showConnected()
{
    // A playback starts running; the bar shows it with its first frame.
    playbackRunning = true;
    // The bar is shown only when the new connection is a playback.
    bar->setVisible(norva->isPlayingBack());
    updateActions();
}

void clxRecordingControls::showDisconnected()
{
    bar->hide();
    updateActions();
}

void clxRecordingControls::showPlaybackState()
{
    if (!norva->isPlayingBack())
        return;
    const hxNVPlaybackState& state = norva->getPlaybackState();
    // A state from a playback that is not open is not drawn.
    if (!state.open)
        return;
    bar->showState(state);
    // Emits only on a change; because showConnected assumes running, a playback that starts paused
    // emits false once.
    if (state.running == playbackRunning)
        return;
    playbackRunning = state.running;
    emit playbackRunningChanged(playbackRunning);
}

void clxRecordingControls::recordOnceOnline(const QString& fileName)
{
    // The file is the one the name means now, and the name it is told by
    // when the recording ends.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    // A newer request replaces a pending one, so only the last name given is recorded.
    disconnect(pendingRecording);
    if (norva->isConnected() && !norva->isPlayingBack()) {
        startRecording(path);
        return;
    }
    // Otherwise waits for the next connection; playback connections are passed over, and the slot
    // disconnects itself so it records only once.
    pendingRecording = connect(norva, &hxNorva::connected, this, [this, path] {
        if (norva->isPlayingBack())
            return;
        disconnect(pendingRecording);
        startRecording(path);
    });
}

bool clxRecordingControls::startRecording(const QString& fileName)
{
    QString error;
    if (norva->startRecording(fileName, &error))
        return true;
    QMessageBox::warning(window, tr("Record"), error);
    return false;
}

void clxRecordingControls::showRecordingFailure(const QString& message)
{
    QMessageBox::warning(window, tr("Recording stopped"), message);
}

void clxRecordingControls::showRecordingEnd(bool recording)
{
    // Also after a failure: what was written stays readable.
    if (recording)
        return;
    window->statusBar()->showMessage(
        tr("Recording saved to %1").arg(QDir::toNativeSeparators(norva->recorder()->fileName())), savedMessageMs);
}

void clxRecordingControls::updateActions()
{
    // Live means connected to the server rather than playing a recording.
    const bool live = norva->isConnected() && !norva->isPlayingBack();
    const bool recording = norva->recorder()->isRecording();
    recordAct->setEnabled(live && !recording);
    stopRecordingAct->setEnabled(recording);
    // Opening a recording is offered whenever not live, including while disconnected or while
    // another recording plays.
    openRecordingAct->setEnabled(!live);
    playPauseAct->setEnabled(norva->isPlayingBack());
    recordingStatus->setRecording(recording);
}

bool clxRecordingControls::playRecording(const QString& fileName, bool looping)
{
    QString error;
    QString note;
    QVector<hxRecordedDatagram> datagrams;
    // A FIFO or a device would block the reading for good, and a file
    // beyond the limits is refused before any of it is read.
    if (!hxRecording::checkFile(fileName, &error) || !readRecording(fileName, &datagrams, &error, &note)
        || !norva->startPlayback(fileName, std::move(datagrams), &error)) {
        // An empty error means the read was cancelled, and no box is shown for that.
        if (!error.isEmpty())
            QMessageBox::warning(window, tr("Open recording"), error);
        return false;
    }
    if (looping) {
        norva->setPlaybackLooping(true);
        // A recording of one datagram has ended with it before looping was
        // on: it plays round from the start.
        norva->setPlaybackRunning(true);
    }
    // The reader's note stays in the status bar with no timeout.
    if (!note.isEmpty())
        window->statusBar()->showMessage(note);
    return true;
}

bool clxRecordingControls::readRecording(const QString& fileName, QVector<hxRecordedDatagram>* datagrams,
                                         QString* error, QString* note)
{
    // The file is read in a thread of its own: a large file or a slow disk
    // leaves the window responsive, with the progress and a Cancel.
    QProgressDialog progress(tr("Reading %1...").arg(QFileInfo(fileName).fileName()), tr("Cancel"), 0,
                             progressSteps, window);
    progress.setObjectName(QStringLiteral("readingRecordingProgress"));
    progress.setWindowTitle(tr("Open recording"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    std::atomic<qint64> bytesRead{0};
    // Starts at 1 and is raised to at least 1 on each report, so a tick can never divide by zero.
    std::atomic<qint64> fileSize{1};
    std::atomic<bool> cancelled{false};
    bool read = false;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        read = hxRecording::read(fileName, datagrams, error, note, [&](qint64 done, qint64 size) {
            bytesRead = done;
            fileSize = qMax<qint64>(size, 1);
            return !cancelled;
        });
    }));
    QEventLoop loop;
    connect(reader.get(), &QThread::finished, &loop, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &progress, [&] {
        progress.setValue(int(bytesRead * progressSteps / fileSize));
    });
    ticker.start(progressTickMs);
    reader->start();
    loop.exec();
    // A Cancel, or the program ending, leaves the reader at its next step.
    if (!reader->isFinished())
        cancelled = true;
    // Joins the reader even after a cancel, so the captured references stay valid until the method
    // returns.
    reader->wait();
    if (cancelled) {
        // Partial datagrams and any error are discarded, so the caller neither plays nor warns.
        datagrams->clear();
        error->clear();
        return false;
    }
    return read;
}

QString clxRecordingControls::recordingFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString clxRecordingControls::recordingFilter()
{
    return tr("Recordings (*.rec);;All files (*)");
}

void clxRecordingControls::recordAs()
{
    // The suggested name carries the current date and time down to the second, so successive
    // recordings get distinct names.
    const QString name = QStringLiteral("chirolux-%1.rec")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    QFileDialog dialog(window, tr("Record"), QDir(recordingFolder()).filePath(name), recordingFilter());
    dialog.setObjectName(QStringLiteral("recordDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("rec"));
    // The connection is checked again because it may have dropped or turned into a playback while
    // the dialog was open.
    if (dialog.exec() == QDialog::Accepted && norva->isConnected() && !norva->isPlayingBack())
        startRecording(dialog.selectedFiles().constFirst());
}

void clxRecordingControls::openRecording()
{
    QFileDialog dialog(window, tr("Open recording"), recordingFolder(), recordingFilter());
    dialog.setObjectName(QStringLiteral("openRecordingDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted)
        playRecording(dialog.selectedFiles().constFirst());
}
