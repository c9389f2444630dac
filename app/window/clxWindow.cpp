#include "clxWindow.h"

#include "clxAboutBox.h"
#include "clxDemoDialog.h"
#include "clxDemoEngine.h"
#include "clxFeedbackPlot.h"
#include "clxFeedbackRelay.h"
#include "clxGLCanvas.h"
#include "clxOscStream.h"
#include "clxPlaybackBar.h"
#include "clxPreferencesFile.h"
#include "clxRecordingStatus.h"
#include "clxStatusDiagnostics.h"
#include "clxTactileMonitor.h"
#include "hxNVConnectionDialog.h"
#include "hxNorva.h"
#include "hxPreferenceFormat.h"
#include "hxQuaternion.h"
#include "hxRecorder.h"
#include "hxRecording.h"
#include "hxXYZWidget.h"
#include "tactileFeedback.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QDomDocument>
#include <QDomElement>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <atomic>
#include <cassert>
#include <memory>

namespace {

const char* const redBall = ":/images/icons/ball_red.png";
const char* const greenBall = ":/images/icons/ball_green.png";

// The reading of a recording: its progress bar's resolution, how long a
// reading lasts before the bar shows, and how often the bar moves.
const int progressSteps = 1000;
const int progressDelayMs = 300;
const int progressTickMs = 50;

// Layout margin around the canvas and the side panel outside full screen.
const int windowMargin = 9;

// How far from the room's origin (mm) a stored mirror may stand: as far as
// the view reaches. The reflection multiplies the mirror's position in, so a
// position much farther out would only overflow the drawing.
const double mirrorReach = 10000.0;

QString attribute(const QDomElement& element, const char* name, const char* defaultValue)
{
    return element.attribute(QLatin1String(name), QLatin1String(defaultValue));
}

bool flagAttribute(const QDomElement& element, const char* name)
{
    return hxPreferenceFormat::parseFlag(attribute(element, name, "yes"));
}

} // namespace

clxWindow::clxWindow(QWidget* parent, quint16 controllerPort)
    : QMainWindow(parent)
    , settingsDirectory(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
    , controllerPort(controllerPort)
    , playbackRunning(false)
    , tfbEnabled(false)
    , visiblePixmap(QString::fromLatin1(greenBall))
    , notVisiblePixmap(QString::fromLatin1(redBall))
{
    setWindowTitle(tr("Chirolux"));
    // Status tips of the actions need a status bar to show in; the size is
    // the one a first start opens with, before any saved size applies.
    statusBar();
    resize(1024, 600);
    createDialogs();
    createActions();
    createWidgets();
    connectWidgets();
    loadXMLSettings();
    norvaDisconnected();
}

clxWindow::~clxWindow()
{
    if (norva->isConnected())
        norva->disconnect();
    // The sender lives in the tracking loop's thread and ends there.
    tactileFeedback* sender = tactile;
    norva->runInLoop([sender] {
        if (sender->getInit())
            sender->endTFBConnection();
        delete sender;
    });
    norva->setFrameSink(nullptr);
    clxOscStream* stream = oscStream;
    norva->runInLoop([stream] { delete stream; });
}

void clxWindow::showEvent(QShowEvent* event)
{
    center();
    event->accept();
}

void clxWindow::closeEvent(QCloseEvent* event)
{
    if (norva->isConnected())
        norva->disconnect();
    writeXMLSettings();
    event->accept();
}

void clxWindow::quit()
{
    // A box runs an event loop of its own inside the call that opened it: a
    // window closed under it would leave the box, and the program, running.
    // A box that refuses to close (a message box without Cancel) is
    // rejected all the same.
    QList<QPointer<QWidget> > open;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget* widget : topLevels) {
        if (widget != this && widget->isVisible())
            open.append(widget);
    }
    for (const QPointer<QWidget>& widget : qAsConst(open)) {
        if (!widget || !widget->isVisible())
            continue;
        widget->close();
        QDialog* dialog = qobject_cast<QDialog*>(widget.data());
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
    close();
    // Ends the boxes' loops as well as the program's.
    QCoreApplication::quit();
}

void clxWindow::center()
{
    QScreen* screen = window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    move(available.left() + (available.width() - frame.width()) / 2,
         available.top() + (available.height() - frame.height()) / 2);
}

void clxWindow::toggleFullScreen()
{
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    const bool fullScreen = isFullScreen();
    sidePanel->setVisible(!fullScreen);
    const int margin = fullScreen ? 0 : windowMargin;
    mainWidget->layout()->setContentsMargins(margin, margin, margin, margin);
}

void clxWindow::set_tfb_enable(bool tfb)
{
    tfbEnabled = tfb;
    // A user who switched tactile feedback off expects no further commands,
    // even while the tracking connection stays up.
    if (!tfb)
        norva->runInLoop([this] { tactile->endTFB(); });
}

void clxWindow::showTactileFailure(const QString& title, const QString& text, bool critical)
{
    if (critical)
        QMessageBox::critical(this, title, text, QMessageBox::Ok);
    else
        QMessageBox::information(this, title, text, QMessageBox::Ok);
    tactile->failureAnswered();
}

void clxWindow::norvaConnected()
{
    enableConnectionWidgets(false);
    // Going online ends a playback.
    goOnlineButton->setEnabled(norva->isPlayingBack());
    goOnlineAct->setEnabled(norva->isPlayingBack());
    canvas->setHandID(selectedHandID());
    // A playback starts running; the bar shows it with its first frame.
    playbackRunning = true;
    playbackToolBar->setVisible(norva->isPlayingBack());
    updateRecordingActions();
}

void clxWindow::norvaDisconnected()
{
    demoDialog->stopDemo();
    demoDialog->close();
    enableConnectionWidgets(true);
    showHandVisible(false);
    playbackToolBar->hide();
    updateRecordingActions();
}

void clxWindow::norvaUpdated()
{
    showHandVisible(norva->isHandVisible(selectedHandID()));
    if (norva->isPlayingBack())
        showPlaybackState();
}

void clxWindow::showPlaybackState()
{
    const hxNVPlaybackState& state = norva->getPlaybackState();
    if (!state.open)
        return;
    playbackBar->showState(state);
    if (state.running == playbackRunning)
        return;
    // A playback that pauses or ends freezes the frame as Pause does: the
    // side panel's buttons, the actuators and the feedback history follow.
    playbackRunning = state.running;
    if (playbackRunning) {
        setResume();
        canvas->resumeFeedback();
        feedbackPlot->resume();
    } else {
        setPause();
        canvas->pauseFeedback();
        feedbackPlot->pause();
    }
}

unsigned long clxWindow::selectedHandID() const
{
    return static_cast<unsigned long>(handIDComboBox->currentIndex());
}

void clxWindow::showHandVisible(bool visible)
{
    visibilityIndicator->setPixmap(visible ? visiblePixmap : notVisiblePixmap);
}

void clxWindow::setPause()
{
    pauseButton->setEnabled(false);
    resumeButton->setEnabled(true);
}

void clxWindow::setResume()
{
    pauseButton->setEnabled(true);
    resumeButton->setEnabled(false);
}

int clxWindow::viewPresetDelay() const
{
    return static_cast<int>(delaySpinBox->value() * 1000.0);
}

void clxWindow::setViewTop()
{
    QTimer::singleShot(viewPresetDelay(), Qt::PreciseTimer, canvas, &clxGLCanvas::setViewTop);
}

void clxWindow::setViewThumb()
{
    QTimer::singleShot(viewPresetDelay(), Qt::PreciseTimer, canvas, &clxGLCanvas::setViewThumb);
}

void clxWindow::resetViewEditors()
{
    viewPositionWidget->reset();
    viewOrientationWidget->reset();
}

void clxWindow::fitViewToHands()
{
    if (!canvas->fitViewToHands()) {
        statusBar()->showMessage(tr("No tracked hand to fit the view to."), 5000);
        return;
    }
    resetViewEditors();
}

void clxWindow::recallHomeView()
{
    canvas->recallHomeView();
    resetViewEditors();
}

void clxWindow::updateSavedViewActions()
{
    for (int i = 0; i < recallViewActions.size(); ++i)
        recallViewActions[i]->setEnabled(canvas->hasStoredView(i + 1));
}

void clxWindow::createViewMenuEntries()
{
    viewMenu->addSeparator();
    QAction* fitAct = viewMenu->addAction(tr("Fit view to &hands"), this, &clxWindow::fitViewToHands,
                                          QKeySequence(Qt::Key_Home));
    fitAct->setObjectName(QStringLiteral("fitViewAct"));
    fitAct->setStatusTip(tr("Move the view back until every tracked hand fits in it"));
    QAction* homeAct = viewMenu->addAction(tr("&Starting view"), this, &clxWindow::recallHomeView,
                                           QKeySequence(Qt::SHIFT + Qt::Key_Home));
    homeAct->setObjectName(QStringLiteral("homeViewAct"));
    homeAct->setStatusTip(tr("Return to the view the program starts with"));

    QMenu* savedMenu = viewMenu->addMenu(tr("Sa&ved views"));
    savedMenu->setObjectName(QStringLiteral("savedViewsMenu"));
    for (int slot = 1; slot <= clxGLCanvas::storedViewCount; ++slot) {
        const Qt::Key key = Qt::Key(Qt::Key_F1 + slot - 1);
        QAction* recall = savedMenu->addAction(tr("Recall view %1").arg(slot), canvas, [this, slot] {
            canvas->recallView(slot);
            resetViewEditors();
        }, QKeySequence(key));
        recall->setObjectName(QStringLiteral("recallViewAct%1").arg(slot));
        recall->setStatusTip(tr("Return to the view saved as view %1").arg(slot));
        recallViewActions << recall;
    }
    savedMenu->addSeparator();
    for (int slot = 1; slot <= clxGLCanvas::storedViewCount; ++slot) {
        const Qt::Key key = Qt::Key(Qt::Key_F1 + slot - 1);
        QAction* store = savedMenu->addAction(tr("Save view as %1").arg(slot), canvas,
                                              [this, slot] { canvas->storeView(slot); },
                                              QKeySequence(Qt::CTRL + key));
        store->setObjectName(QStringLiteral("storeViewAct%1").arg(slot));
        store->setStatusTip(tr("Keep the current view as view %1").arg(slot));
    }
    connect(canvas, &clxGLCanvas::storedViewsChanged, this, &clxWindow::updateSavedViewActions);
    updateSavedViewActions();
}

void clxWindow::startDemo(int demoID)
{
    canvas->startDemo(static_cast<hxDemoID>(demoID));
    stopDemoAct->setEnabled(demoID > 0);
}

void clxWindow::startDemoOnceOnline(int demoID)
{
    assert(demoID >= 1 && demoID <= 3);
    QAction* const demoActs[] = {mirrorAct, virtualObjectAct, realObjectAct};
    QAction* act = demoActs[demoID - 1];
    disconnect(pendingDemo);
    if (norva->isConnected()) {
        act->trigger();
        return;
    }
    // Made after the window's own wiring, so the demo items are enabled when
    // it runs.
    pendingDemo = connect(norva, &hxNorva::connected, act, [this, act] {
        disconnect(pendingDemo);
        act->trigger();
    });
}

void clxWindow::recordOnceOnline(const QString& fileName)
{
    disconnect(pendingRecording);
    if (norva->isConnected() && !norva->isPlayingBack()) {
        startRecording(fileName);
        return;
    }
    pendingRecording = connect(norva, &hxNorva::connected, this, [this, fileName] {
        if (norva->isPlayingBack())
            return;
        disconnect(pendingRecording);
        startRecording(fileName);
    });
}

bool clxWindow::startRecording(const QString& fileName)
{
    QString error;
    if (norva->startRecording(fileName, &error))
        return true;
    QMessageBox::warning(this, tr("Record"), error);
    return false;
}

void clxWindow::showRecordingFailure(const QString& message)
{
    QMessageBox::warning(this, tr("Recording stopped"), message);
}

void clxWindow::updateRecordingActions()
{
    const bool live = norva->isConnected() && !norva->isPlayingBack();
    const bool recording = norva->recorder()->isRecording();
    recordAct->setEnabled(live && !recording);
    stopRecordingAct->setEnabled(recording);
    openRecordingAct->setEnabled(!live);
    recordingStatus->setRecording(recording);
}

bool clxWindow::playRecording(const QString& fileName, bool looping)
{
    QString error;
    QString note;
    QVector<hxRecordedDatagram> datagrams;
    // A FIFO or a device would block the reading for good, and a file
    // beyond the limits is refused before any of it is read.
    if (!hxRecording::checkFile(fileName, &error) || !readRecording(fileName, &datagrams, &error, &note)
        || !norva->startPlayback(fileName, std::move(datagrams), &error)) {
        if (!error.isEmpty())
            QMessageBox::warning(this, tr("Open recording"), error);
        return false;
    }
    if (looping) {
        norva->setPlaybackLooping(true);
        // A recording of one datagram has ended with it before looping was
        // on: it plays round from the start.
        norva->setPlaybackRunning(true);
    }
    if (!note.isEmpty())
        statusBar()->showMessage(note);
    return true;
}

bool clxWindow::readRecording(const QString& fileName, QVector<hxRecordedDatagram>* datagrams, QString* error,
                              QString* note)
{
    // The file is read in a thread of its own: a large file or a slow disk
    // leaves the window responsive, with the progress and a Cancel.
    QProgressDialog progress(tr("Reading %1...").arg(QFileInfo(fileName).fileName()), tr("Cancel"), 0,
                             progressSteps, this);
    progress.setObjectName(QStringLiteral("readingRecordingProgress"));
    progress.setWindowTitle(tr("Open recording"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs);
    std::atomic<qint64> bytesRead{0};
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
    reader->wait();
    if (cancelled) {
        datagrams->clear();
        error->clear();
        return false;
    }
    return read;
}

QString clxWindow::recordingFolder() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

void clxWindow::recordAs()
{
    const QString name = QStringLiteral("chirolux-%1.rec")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    QFileDialog dialog(this, tr("Record"), QDir(recordingFolder()).filePath(name), recordingFilter());
    dialog.setObjectName(QStringLiteral("recordDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("rec"));
    if (dialog.exec() == QDialog::Accepted && norva->isConnected() && !norva->isPlayingBack())
        startRecording(dialog.selectedFiles().constFirst());
}

void clxWindow::openRecording()
{
    QFileDialog dialog(this, tr("Open recording"), recordingFolder(), recordingFilter());
    dialog.setObjectName(QStringLiteral("openRecordingDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted)
        playRecording(dialog.selectedFiles().constFirst());
}

QString clxWindow::recordingFilter()
{
    return tr("Recordings (*.rec);;All files (*)");
}

void clxWindow::saveImageAs()
{
    // A missing pictures folder would leave the dialog in whatever folder
    // it last showed.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    const QString name = QStringLiteral("chirolux-%1.png")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    QFileDialog dialog(this, tr("Save image"), QDir(folder).filePath(name), tr("PNG images (*.png)"));
    dialog.setObjectName(QStringLiteral("saveImageDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() == QDialog::Accepted)
        saveImage(dialog.selectedFiles().constFirst());
}

bool clxWindow::saveImage(const QString& fileName)
{
    QImageWriter writer(fileName, "png");
    if (writer.write(canvas->grabFramebuffer()))
        return true;
    QMessageBox::warning(this, tr("Error"),
                         tr("Could not save the image as %1:\n%2")
                             .arg(QDir::toNativeSeparators(fileName), writer.errorString()));
    return false;
}

void clxWindow::createDialogs()
{
    aboutBox = new clxAboutBox(this);
    aboutBox->setObjectName(QStringLiteral("aboutBox"));
    demoDialog = new clxDemoDialog(this);
    demoDialog->setObjectName(QStringLiteral("demoDialog"));
}

void clxWindow::createActions()
{
    auto makeAction = [this](const QString& text, const QString& shortcut, const char* icon,
                             const QString& statusTip, const char* name) {
        QAction* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
        if (icon)
            action->setIcon(QIcon(QString::fromLatin1(icon)));
        action->setStatusTip(statusTip);
        return action;
    };

    fullscreenAct = makeAction(tr("&Fullscreen"), tr("Alt+Return"), nullptr,
                               tr("Toggle fullscreen mode"), "fullscreenAct");
    saveImageAct = makeAction(tr("&Save image..."), tr("Ctrl+S"), nullptr,
                              tr("Save the 3D view as a PNG image"), "saveImageAct");
    quitAct = makeAction(tr("&Quit"), tr("Ctrl+Q"), ":/images/icons/quit.png",
                         tr("Exit the application"), "quitAct");
    stopDemoAct = makeAction(tr("&Stop current demo"), tr("Esc"), nullptr,
                             tr("Stop current demo"), "stopDemoAct");
    stopDemoAct->setEnabled(false);
    mirrorAct = makeAction(tr("&Mirror"), tr("1"), nullptr,
                           tr("Start \"Mirror\" demo"), "mirrorAct");
    virtualObjectAct = makeAction(tr("Handling of a &virtual object"), tr("2"), nullptr,
                                  tr("Start \"Handling of a virtual object\" demo"), "virtualObjectAct");
    realObjectAct = makeAction(tr("Handling of a &real object"), tr("3"), nullptr,
                               tr("Start \"Handling of a real object\" demo"), "realObjectAct");
    goOnlineAct = makeAction(tr("Go &online"), tr("O"), ":/images/icons/online.png",
                             tr("Connect to Norva server"), "goOnlineAct");
    goOfflineAct = makeAction(tr("Go o&ffline"), tr("F"), ":/images/icons/offline.png",
                              tr("Disconnect from Norva server"), "goOfflineAct");
    recordAct = makeAction(tr("&Record..."), tr("Ctrl+R"), nullptr,
                           tr("Record the datagrams received into a file"), "recordAct");
    stopRecordingAct = makeAction(tr("S&top recording"), QString(), nullptr,
                                  tr("Stop recording and close the file"), "stopRecordingAct");
    openRecordingAct = makeAction(tr("&Open recording..."), tr("Ctrl+O"), nullptr,
                                  tr("Play a recording as if it came from the server"), "openRecordingAct");
    aboutAct = makeAction(tr("&About"), QString(), nullptr,
                          tr("Show the application's About box"), "aboutAct");
}

void clxWindow::createWidgets()
{
    norva = hxNorva::getInstance();
    // Commands leave from the thread that decodes the frames.
    tactile = new tactileFeedback(controllerPort);
    tactile->moveToThread(norva->loopThread());
    // So does the OSC stream, each frame after the demo's step.
    oscStream = new clxOscStream;
    oscStream->moveToThread(norva->loopThread());
    norva->setFrameSink(oscStream);
    norva->getConnectionDialog()->setOscAddressCheck([](const QString& address) {
        QString host;
        quint16 port = 0;
        return clxOscStream::parseAddress(address, &host, &port);
    });

    mainWidget = new QWidget(this);
    setCentralWidget(mainWidget);
    QHBoxLayout* layout = new QHBoxLayout(mainWidget);
    layout->setContentsMargins(windowMargin, windowMargin, windowMargin, windowMargin);

    createGLCanvas();

    sidePanel = new QWidget(mainWidget);
    sidePanel->setObjectName(QStringLiteral("sidePanel"));
    QVBoxLayout* sideLayout = new QVBoxLayout(sidePanel);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sidePanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(sidePanel);

    createHandFrame();
    sideLayout->addWidget(controlFrame);
    createAppFrame();
    sideLayout->addWidget(appFrame);
    createDiagnostics();
    createFeedbackDock();
    createPlaybackBar();

    createMenus();
}

void clxWindow::createGLCanvas()
{
    canvas = new clxGLCanvas(mainWidget);
    canvas->setObjectName(QStringLiteral("canvas"));
    canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvas->setViewPosition(0.0, 0.0, -400.0);
    canvas->keepAsHomeView();
    canvas->setNorvaServer(norva);
    mainWidget->layout()->addWidget(canvas);
}

void clxWindow::createHandFrame()
{
    controlFrame = new QFrame(sidePanel);
    controlFrame->setFrameShape(QFrame::Box);
    controlFrame->setFrameShadow(QFrame::Raised);
    QVBoxLayout* frameLayout = new QVBoxLayout(controlFrame);

    viewPositionWidget = new hxXYZWidget(tr("View position"), controlFrame, HX_WHEEL_ONLY, -999.99, 999.99, false);
    viewPositionWidget->setObjectName(QStringLiteral("viewPositionWidget"));
    viewPositionWidget->setStep(1.0);
    frameLayout->addWidget(viewPositionWidget);

    viewOrientationWidget = new hxXYZWidget(tr("View orientation"), controlFrame, HX_WHEEL_ONLY, 0.0, 360.0, true);
    viewOrientationWidget->setObjectName(QStringLiteral("viewOrientationWidget"));
    frameLayout->addWidget(viewOrientationWidget);

    auto makeButton = [](const QString& text, QWidget* parent, const char* name) {
        QPushButton* button = new QPushButton(text, parent);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };

    serverGroup = new QGroupBox(tr("Norva server"), controlFrame);
    QGridLayout* serverLayout = new QGridLayout(serverGroup);
    goOnlineButton = makeButton(tr("Go Online"), serverGroup, "goOnlineButton");
    goOfflineButton = makeButton(tr("Go Offline"), serverGroup, "goOfflineButton");
    pauseButton = makeButton(tr("Pause"), serverGroup, "pauseButton");
    resumeButton = makeButton(tr("Resume"), serverGroup, "resumeButton");
    serverLayout->addWidget(goOnlineButton, 0, 0);
    serverLayout->addWidget(goOfflineButton, 0, 1);
    serverLayout->addWidget(pauseButton, 1, 0);
    serverLayout->addWidget(resumeButton, 1, 1);
    frameLayout->addWidget(serverGroup);

    handGroup = new QGroupBox(tr("Hand"), controlFrame);
    QGridLayout* handLayout = new QGridLayout(handGroup);
    handIDLabel = new QLabel(tr("Hand ID :"), handGroup);
    handIDComboBox = new QComboBox(handGroup);
    handIDComboBox->setObjectName(QStringLiteral("handIDComboBox"));
    for (int id = 1; id <= 20; ++id)
        handIDComboBox->addItem(QStringLiteral("%1").arg(id));
    visibleLabel = new QLabel(tr("Visible :"), handGroup);
    visibilityIndicator = new QLabel(handGroup);
    visibilityIndicator->setObjectName(QStringLiteral("visibilityIndicator"));
    delayLabel = new QLabel(tr("Delay :"), handGroup);
    delaySpinBox = new QDoubleSpinBox(handGroup);
    delaySpinBox->setObjectName(QStringLiteral("delaySpinBox"));
    delaySpinBox->setValue(2.0);
    tfbStrengthLabel = new QLabel(tr("TFB strength :"), handGroup);
    tfbStrengthSpinBox = new QDoubleSpinBox(handGroup);
    tfbStrengthSpinBox->setObjectName(QStringLiteral("tfbStrengthSpinBox"));
    tfbStrengthSpinBox->setDecimals(1);
    tfbStrengthSpinBox->setSingleStep(0.1);
    tfbStrengthSpinBox->setRange(0.0, 1.0);
    tfbStrengthSpinBox->setValue(0.8);

    auto makeViewButton = [&makeButton](const char* icon, const QString& toolTip, QWidget* parent,
                                        const char* name) {
        QPushButton* button = makeButton(QString(), parent, name);
        button->setIcon(QIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(48, 48));
        button->setToolTip(toolTip);
        return button;
    };
    centerTopButton = makeViewButton(":/images/icons/hand_top.png", tr("Center on top"), handGroup,
                                     "centerTopButton");
    centerThumbButton = makeViewButton(":/images/icons/hand_thumb.png", tr("Center on thumb"), handGroup,
                                       "centerThumbButton");
    tactileMonitor = new clxTactileMonitor(handGroup);
    tactileMonitor->setObjectName(QStringLiteral("tactileMonitor"));
    tactileMonitor->setToolTip(tr("Tactile feedback last told to the controller for this hand"));

    handLayout->addWidget(handIDLabel, 0, 0);
    handLayout->addWidget(handIDComboBox, 0, 1);
    handLayout->addWidget(visibleLabel, 0, 2);
    handLayout->addWidget(visibilityIndicator, 0, 3);
    handLayout->addWidget(delayLabel, 1, 0);
    handLayout->addWidget(delaySpinBox, 1, 1);
    handLayout->addWidget(tfbStrengthLabel, 1, 2);
    handLayout->addWidget(tfbStrengthSpinBox, 1, 3);
    // The hand's tactile feedback shares the row of the view buttons: a
    // box of its own would make the window too tall for a laptop screen.
    QHBoxLayout* viewLayout = new QHBoxLayout;
    viewLayout->addWidget(centerTopButton);
    viewLayout->addWidget(centerThumbButton);
    viewLayout->addWidget(tactileMonitor, 1);
    handLayout->addLayout(viewLayout, 2, 0, 1, 4);
    frameLayout->addWidget(handGroup);

    csGroup = new QGroupBox(tr("Coordinate systems"), controlFrame);
    QGridLayout* csLayout = new QGridLayout(csGroup);
    auto makeCheckBox = [this](const char* text, const char* name) {
        QCheckBox* box = new QCheckBox(QString::fromLatin1(text), csGroup);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    showWorldCSCheckBox = makeCheckBox("Show world CS", "showWorldCSCheckBox");
    showDemoCSCheckBox = makeCheckBox("Show demo CS", "showDemoCSCheckBox");
    showHandCSCheckBox = makeCheckBox("Show hand CS", "showHandCSCheckBox");
    showFingersCSCheckBox = makeCheckBox("Show fingers CS", "showFingersCSCheckBox");
    csLayout->addWidget(showWorldCSCheckBox, 0, 0);
    csLayout->addWidget(showDemoCSCheckBox, 0, 1);
    csLayout->addWidget(showHandCSCheckBox, 1, 0);
    csLayout->addWidget(showFingersCSCheckBox, 1, 1);
    frameLayout->addWidget(csGroup);

    frameLayout->addStretch(0);
}

void clxWindow::createAppFrame()
{
    appFrame = new QFrame(sidePanel);
    appFrame->setFrameShape(QFrame::Box);
    appFrame->setFrameShadow(QFrame::Raised);
    // One row: the panel must fit a laptop screen.
    QHBoxLayout* frameLayout = new QHBoxLayout(appFrame);
    demosButton = new QPushButton(tr("Demos"), appFrame);
    demosButton->setObjectName(QStringLiteral("demosButton"));
    aboutButton = new QPushButton(tr("About"), appFrame);
    aboutButton->setObjectName(QStringLiteral("aboutButton"));
    quitButton = new QPushButton(tr("Quit"), appFrame);
    quitButton->setObjectName(QStringLiteral("quitButton"));
    frameLayout->addWidget(demosButton);
    frameLayout->addWidget(aboutButton);
    frameLayout->addWidget(quitButton);
}

void clxWindow::createDiagnostics()
{
    // A permanent widget: the actions' status tips do not cover it.
    diagnosticsLabel = new QLabel(statusBar());
    diagnosticsLabel->setObjectName(QStringLiteral("diagnosticsLabel"));
    statusBar()->addPermanentWidget(diagnosticsLabel);
    diagnostics = new clxStatusDiagnostics(norva, tactile, this);
    diagnostics->setOscStream(oscStream);
    diagnostics->setObjectName(QStringLiteral("statusDiagnostics"));
}

void clxWindow::createFeedbackDock()
{
    feedbackDock = new QDockWidget(tr("Feedback history"), this);
    feedbackDock->setObjectName(QStringLiteral("feedbackDock"));
    feedbackPlot = new clxFeedbackPlot(feedbackDock);
    feedbackPlot->setObjectName(QStringLiteral("feedbackPlot"));
    feedbackPlot->setToolTip(tr("Tactile feedback strengths of this hand's fingers over the last 10 seconds"));
    feedbackDock->setWidget(feedbackPlot);
    // Beside the 3D view: under it, the side panel would no longer fit a
    // laptop screen's height.
    feedbackDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, feedbackDock);
    feedbackDock->hide();
    QAction* showAct = feedbackDock->toggleViewAction();
    showAct->setObjectName(QStringLiteral("feedbackHistoryAct"));
    showAct->setStatusTip(tr("Show or hide the finger strengths of the last 10 seconds"));
}

void clxWindow::createPlaybackBar()
{
    playbackToolBar = new QToolBar(tr("Playback"), this);
    playbackToolBar->setObjectName(QStringLiteral("playbackToolBar"));
    playbackToolBar->setMovable(false);
    playbackBar = new clxPlaybackBar(playbackToolBar);
    playbackBar->setObjectName(QStringLiteral("playbackBar"));
    playbackToolBar->addWidget(playbackBar);
    addToolBar(Qt::BottomToolBarArea, playbackToolBar);
    playbackToolBar->hide();
    recordingStatus = new clxRecordingStatus(norva->recorder(), this);
    recordingStatus->setObjectName(QStringLiteral("recordingStatus"));
    statusBar()->addPermanentWidget(recordingStatus);
}

void clxWindow::createMenus()
{
    fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(recordAct);
    fileMenu->addAction(stopRecordingAct);
    fileMenu->addAction(openRecordingAct);
    fileMenu->addSeparator();
    fileMenu->addAction(fullscreenAct);
    fileMenu->addAction(saveImageAct);
    fileMenu->addAction(quitAct);

    viewMenu = menuBar()->addMenu(tr("&View"));
    viewMenu->addAction(feedbackDock->toggleViewAction());
    createViewMenuEntries();

    demoMenu = menuBar()->addMenu(tr("&Demo"));
    demoMenu->addAction(stopDemoAct);
    demoMenu->addSeparator();
    demoMenu->addAction(mirrorAct);
    demoMenu->addAction(virtualObjectAct);
    demoMenu->addAction(realObjectAct);

    applicationMenu = menuBar()->addMenu(tr("&Application"));
    applicationMenu->addAction(goOnlineAct);
    applicationMenu->addAction(goOfflineAct);
    applicationMenu->addSeparator();
    applicationMenu->addAction(aboutAct);
}

void clxWindow::connectWidgets()
{
    // One place for every connection between components, in a fixed order:
    // where one signal feeds two slots, the earlier connection runs first.
    connect(norva, &hxNorva::connected, this, &clxWindow::norvaConnected);
    connect(norva, &hxNorva::disconnected, this, &clxWindow::norvaDisconnected);
    connect(norva, &hxNorva::updated, this, &clxWindow::norvaUpdated);
    connect(goOnlineButton, &QPushButton::clicked, norva, &hxNorva::showConnectionDialog);
    connect(goOnlineAct, &QAction::triggered, norva, &hxNorva::showConnectionDialog);
    connect(goOfflineButton, &QPushButton::clicked, norva, &hxNorva::disconnect);
    connect(goOfflineAct, &QAction::triggered, norva, &hxNorva::disconnect);
    connect(pauseButton, &QPushButton::clicked, norva, &hxNorva::pauseUpdate);
    connect(pauseButton, &QPushButton::clicked, this, &clxWindow::setPause);
    connect(resumeButton, &QPushButton::clicked, norva, &hxNorva::resumeUpdate);
    connect(resumeButton, &QPushButton::clicked, this, &clxWindow::setResume);
    connect(handIDComboBox, qOverload<int>(&QComboBox::currentIndexChanged), canvas, &clxGLCanvas::setHandID);
    connect(centerTopButton, &QPushButton::clicked, this, &clxWindow::setViewTop);
    connect(centerThumbButton, &QPushButton::clicked, this, &clxWindow::setViewThumb);
    connect(viewOrientationWidget, &hxXYZWidget::valueChanged,
            canvas, qOverload<double, double, double>(&clxGLCanvas::rotateView));
    connect(viewOrientationWidget, &hxXYZWidget::xyzEditingFinished, canvas, &clxGLCanvas::validateView);
    connect(viewOrientationWidget, &hxXYZWidget::xyzEditingFinished, viewOrientationWidget, &hxXYZWidget::reset);
    connect(viewPositionWidget, &hxXYZWidget::valueChanged,
            canvas, qOverload<double, double, double>(&clxGLCanvas::translateView));
    connect(viewPositionWidget, &hxXYZWidget::xyzEditingFinished, canvas, &clxGLCanvas::validateView);
    connect(viewPositionWidget, &hxXYZWidget::xyzEditingFinished, viewPositionWidget, &hxXYZWidget::reset);
    connect(showWorldCSCheckBox, &QCheckBox::toggled, canvas, &clxGLCanvas::setShowOriginCSFlag);
    connect(showDemoCSCheckBox, &QCheckBox::toggled, canvas, &clxGLCanvas::setShowDemoCSFlag);
    connect(showHandCSCheckBox, &QCheckBox::toggled, canvas, &clxGLCanvas::setShowHandCSFlag);
    connect(showFingersCSCheckBox, &QCheckBox::toggled, canvas, &clxGLCanvas::setShowFingersCSFlag);
    connect(demosButton, &QPushButton::clicked, demoDialog, &clxDemoDialog::show);
    connect(stopDemoAct, &QAction::triggered, demoDialog, &clxDemoDialog::stopDemo);
    connect(mirrorAct, &QAction::triggered, demoDialog, &clxDemoDialog::startDemo1);
    connect(mirrorAct, &QAction::triggered, demoDialog, &clxDemoDialog::show);
    connect(virtualObjectAct, &QAction::triggered, demoDialog, &clxDemoDialog::startDemo2);
    connect(virtualObjectAct, &QAction::triggered, demoDialog, &clxDemoDialog::show);
    connect(realObjectAct, &QAction::triggered, demoDialog, &clxDemoDialog::startDemo3);
    connect(realObjectAct, &QAction::triggered, demoDialog, &clxDemoDialog::show);
    connect(demoDialog, &clxDemoDialog::startDemoRequested, this, &clxWindow::startDemo);
    connect(demoDialog, &clxDemoDialog::demo1SetPlaneClicked, canvas, &clxGLCanvas::setDemo1MirrorPlane);
    connect(demoDialog, &clxDemoDialog::demo2ShapeChanged, canvas, &clxGLCanvas::setDemo2ObjectShape);
    connect(demoDialog, &clxDemoDialog::demo2BoxSizeChanged, canvas, &clxGLCanvas::setDemo2BoxSize);
    connect(demoDialog, &clxDemoDialog::demo2SphereRadiusChanged, canvas, &clxGLCanvas::setDemo2SphereRadius);
    connect(demoDialog, &clxDemoDialog::demo2GrabObjectClicked, canvas, &clxGLCanvas::placeDemo2Object);
    connect(demoDialog, &clxDemoDialog::demo3ShapeChanged, canvas, &clxGLCanvas::setDemo3ObjectShape);
    connect(demoDialog, &clxDemoDialog::demo3BoxSizeChanged, canvas, &clxGLCanvas::setDemo3BoxSize);
    connect(demoDialog, &clxDemoDialog::demo3SphereRadiusChanged, canvas, &clxGLCanvas::setDemo3SphereRadius);
    connect(demoDialog, &clxDemoDialog::demo3BoxIDChanged, canvas, &clxGLCanvas::setDemo3BoxID);
    connect(demoDialog, &clxDemoDialog::demo3SphereIDChanged, canvas, &clxGLCanvas::setDemo3SphereID);
    connect(aboutButton, &QPushButton::clicked, aboutBox, &clxAboutBox::exec);
    connect(aboutAct, &QAction::triggered, aboutBox, &clxAboutBox::exec);
    connect(quitButton, &QPushButton::clicked, this, &clxWindow::close);
    connect(quitAct, &QAction::triggered, this, &clxWindow::close);
    connect(fullscreenAct, &QAction::triggered, this, &clxWindow::toggleFullScreen);
    connect(saveImageAct, &QAction::triggered, this, &clxWindow::saveImageAs);
    connect(recordAct, &QAction::triggered, this, &clxWindow::recordAs);
    connect(stopRecordingAct, &QAction::triggered, norva, &hxNorva::stopRecording);
    connect(openRecordingAct, &QAction::triggered, this, &clxWindow::openRecording);
    connect(norva, &hxNorva::recordingChanged, this, &clxWindow::updateRecordingActions);
    connect(norva, &hxNorva::recordingFailed, this, &clxWindow::showRecordingFailure);
    connect(playbackBar, &clxPlaybackBar::runningRequested, norva, &hxNorva::setPlaybackRunning);
    connect(playbackBar, &clxPlaybackBar::seekRequested, norva, &hxNorva::seekPlayback);
    connect(playbackBar, &clxPlaybackBar::stepRequested, norva, &hxNorva::stepPlayback);
    connect(playbackBar, &clxPlaybackBar::speedRequested, norva, &hxNorva::setPlaybackSpeed);
    connect(playbackBar, &clxPlaybackBar::loopingRequested, norva, &hxNorva::setPlaybackLooping);
    // The sender lives in the tracking loop's thread: the canvas's feedback
    // and the sender's end run there directly, the user's settings reach it
    // as commands between two frames.
    connect(canvas, &clxGLCanvas::feedback, tactile, &tactileFeedback::receiveFeedback);
    connect(norva, &hxNorva::IpForTFB, this, [this](const QString& ip) {
        norva->runInLoop([this, ip] { tactile->getControllerIp(ip); });
    });
    connect(norva, &hxNorva::tfb_enable, this, &clxWindow::set_tfb_enable);
    const auto endTactileFeedback = [this] { norva->runInLoop([this] { tactile->endTFB(); }); };
    connect(goOfflineButton, &QPushButton::clicked, this, endTactileFeedback);
    connect(goOfflineAct, &QAction::triggered, this, endTactileFeedback);
    connect(tfbStrengthSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double strength) {
        norva->runInLoop([this, strength] { tactile->set_strength(strength); });
    });
    connect(tactile, &tactileFeedback::failure, this, &clxWindow::showTactileFailure);
    connect(canvas, &clxGLCanvas::feedback, oscStream, &clxOscStream::receiveFeedback);
    connect(norva, &hxNorva::oscDestination, this, [this](const QString& address) {
        norva->runInLoop([this, address] { oscStream->setDestination(address); });
    });

    // No actuator keeps running on a frozen frame or a closing channel, nor
    // for want of a command that failed to go out; the demo's own ends and
    // going offline stop them in the canvas.
    connect(pauseButton, &QPushButton::clicked, canvas, &clxGLCanvas::pauseFeedback);
    connect(resumeButton, &QPushButton::clicked, canvas, &clxGLCanvas::resumeFeedback);
    connect(tactile, &tactileFeedback::aboutToEnd, canvas->getDemoEngine(), &clxDemoEngine::stopFeedback);
    connect(tactile, &tactileFeedback::sendFailed, canvas->getDemoEngine(), &clxDemoEngine::feedbackNotSent);

    // Live diagnostics, the tactile monitor and the feedback history: they
    // only watch.
    connect(norva, &hxNorva::connected, diagnostics, &clxStatusDiagnostics::start);
    connect(norva, &hxNorva::disconnected, diagnostics, &clxStatusDiagnostics::stop);
    connect(diagnostics, &clxStatusDiagnostics::textChanged, diagnosticsLabel, &QLabel::setText);
    // The sender handles commands in the tracking loop's thread: the monitor
    // and the feedback history take them merged, once per pass of the GUI's
    // event loop.
    clxFeedbackRelay* relay = new clxFeedbackRelay(this);
    connect(tactile, &tactileFeedback::feedbackHandled, relay, &clxFeedbackRelay::add, Qt::DirectConnection);
    connect(relay, &clxFeedbackRelay::feedbackHandled, tactileMonitor, &clxTactileMonitor::showFeedback);
    connect(handIDComboBox, qOverload<int>(&QComboBox::currentIndexChanged),
            tactileMonitor, &clxTactileMonitor::setHandID);
    connect(norva, &hxNorva::disconnected, tactileMonitor, &clxTactileMonitor::reset);
    connect(relay, &clxFeedbackRelay::feedbackHandled, feedbackPlot, &clxFeedbackPlot::showFeedback);
    connect(handIDComboBox, qOverload<int>(&QComboBox::currentIndexChanged),
            feedbackPlot, &clxFeedbackPlot::setHandID);
    connect(norva, &hxNorva::connected, feedbackPlot, &clxFeedbackPlot::start);
    connect(norva, &hxNorva::disconnected, feedbackPlot, &clxFeedbackPlot::pause);
    connect(pauseButton, &QPushButton::clicked, feedbackPlot, &clxFeedbackPlot::pause);
    connect(resumeButton, &QPushButton::clicked, feedbackPlot, &clxFeedbackPlot::resume);
}

void clxWindow::enableConnectionWidgets(bool enable)
{
    const bool off = !enable;
    goOnlineButton->setEnabled(enable);
    goOnlineAct->setEnabled(enable);
    goOfflineButton->setEnabled(off);
    goOfflineAct->setEnabled(off);
    pauseButton->setEnabled(off);
    if (!pauseButton->isEnabled())
        resumeButton->setEnabled(off);
    handIDComboBox->setEnabled(off);
    delaySpinBox->setEnabled(off);
    tfbStrengthSpinBox->setEnabled(tfbEnabled && !enable);
    centerTopButton->setEnabled(off);
    centerThumbButton->setEnabled(off);
    demosButton->setEnabled(off);
    mirrorAct->setEnabled(off);
    virtualObjectAct->setEnabled(off);
    realObjectAct->setEnabled(off);
}

void clxWindow::loadXMLSettings()
{
    QDomDocument document;
    QString refusedFile;
    const clxPreferencesFile::ReadResult result = clxPreferencesFile::read(settingsDirectory, &document, &refusedFile);
    if (result == clxPreferencesFile::Refused) {
        // A file kept aside silently would look like lost settings; the
        // folder tells where to find it.
        const QFileInfo kept(refusedFile);
        statusBar()->showMessage(tr("Preferences not read (too large or not in their format): default settings "
                                    "are used; the file is kept as %1 in %2.")
                                     .arg(kept.fileName(), QDir::toNativeSeparators(kept.absolutePath())));
    }
    if (result != clxPreferencesFile::Read)
        return;
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling())
        readXMLSettings(node.toElement());
}

void clxWindow::readXMLSettings(const QDomElement& element)
{
    if (element.isNull())
        return;
    if (canvas->readXMLSettings(element)) {
        // The canvas sets its flag itself; the box must agree with it.
        if (element.tagName() == QLatin1String("ORIGIN"))
            showWorldCSCheckBox->setChecked(canvas->getShowOriginCSFlag());
        return;
    }
    if (norva->readXMLSettings(element) || demoDialog->readXMLSettings(element))
        return;

    const QString tag = element.tagName();
    if (tag == QLatin1String("WINDOW"))
        readWindowSize(element);
    else if (tag == QLatin1String("SHOW_CS"))
        readShowCS(element);
    else if (tag == QLatin1String("GLOVE"))
        readGlove(element);
    else if (tag == QLatin1String("DEMO1"))
        readMirror(element);
}

// A size from another screen, or no number at all, would open the window
// beyond this screen or shrunk to nothing: it is kept within the screen.
void clxWindow::readWindowSize(const QDomElement& element)
{
    const QSize stored(attribute(element, "WIDTH", "1024").toInt(), attribute(element, "HEIGHT", "600").toInt());
    if (stored.width() <= 0 || stored.height() <= 0)
        return;
    QScreen* screen = window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QSize size = stored.expandedTo(minimumSizeHint());
    if (screen)
        size = size.boundedTo(screen->geometry().size());
    resize(size);
}

void clxWindow::readShowCS(const QDomElement& element)
{
    showDemoCSCheckBox->setChecked(flagAttribute(element, "DEMO"));
    showHandCSCheckBox->setChecked(flagAttribute(element, "HAND"));
    showFingersCSCheckBox->setChecked(flagAttribute(element, "FINGERS"));
}

void clxWindow::readGlove(const QDomElement& element)
{
    const int index = hxPreferenceFormat::parseIndex(attribute(element, "ID", "1"), handIDComboBox->count());
    if (index >= 0)
        handIDComboBox->setCurrentIndex(index);
    double delay = 0.0;
    if (hxPreferenceFormat::parseReal(attribute(element, "SETVIEW_DELAY", "2.0"), &delay))
        delaySpinBox->setValue(qBound(delaySpinBox->minimum(), delay, delaySpinBox->maximum()));
}

// The orientation is stored with six significant digits, so it is
// normalised again to give a rotation; without a usable orientation the
// mirror keeps no rotation at all rather than collapsing to a point.
void clxWindow::readMirror(const QDomElement& element)
{
    hxQuaternion orientation;
    const QVector<double> q = hxPreferenceFormat::parseNumbers(attribute(element, "MIRROR_ORIENTATION", "0 0 0 1"), 4);
    if (q.size() == 4) {
        orientation.setValues(q[0], q[1], q[2], q[3]);
        orientation.normalize();
    }
    hxMatrix mirror = orientation.toMatrix();
    const QVector<double> p = hxPreferenceFormat::parseNumbers(attribute(element, "MIRROR_POSITION", "0 0 0"), 3);
    if (p.size() == 3)
        mirror.setColumn(3, hxVector(qBound(-mirrorReach, p[0], mirrorReach), qBound(-mirrorReach, p[1], mirrorReach),
                                     qBound(-mirrorReach, p[2], mirrorReach)),
                         1.0);
    canvas->setMirrorMatrix(mirror);
}

void clxWindow::writeXMLSettings()
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("CHIROLUX"));
    document.appendChild(root);

    norva->writeXMLSettings(document, root);
    canvas->writeXMLSettings(document, root);

    QDomElement windowSize = document.createElement(QStringLiteral("WINDOW"));
    windowSize.setAttribute(QStringLiteral("WIDTH"), QString::number(width()));
    windowSize.setAttribute(QStringLiteral("HEIGHT"), QString::number(height()));
    root.appendChild(windowSize);

    QDomElement showCS = document.createElement(QStringLiteral("SHOW_CS"));
    showCS.setAttribute(QStringLiteral("DEMO"), hxPreferenceFormat::formatFlag(showDemoCSCheckBox->isChecked()));
    showCS.setAttribute(QStringLiteral("HAND"), hxPreferenceFormat::formatFlag(showHandCSCheckBox->isChecked()));
    showCS.setAttribute(QStringLiteral("FINGERS"), hxPreferenceFormat::formatFlag(showFingersCSCheckBox->isChecked()));
    root.appendChild(showCS);

    QDomElement glove = document.createElement(QStringLiteral("GLOVE"));
    glove.setAttribute(QStringLiteral("ID"), handIDComboBox->currentText());
    glove.setAttribute(QStringLiteral("SETVIEW_DELAY"), hxPreferenceFormat::formatReal(delaySpinBox->value()));
    root.appendChild(glove);

    const hxMatrix& mirror = canvas->getMirrorMatrix();
    hxQuaternion orientation;
    orientation.fromMatrix(mirror);
    const hxVector position = mirror.getColumn(3);
    QDomElement demo1 = document.createElement(QStringLiteral("DEMO1"));
    demo1.setAttribute(QStringLiteral("MIRROR_ORIENTATION"),
                       hxPreferenceFormat::formatNumbers({orientation.x, orientation.y, orientation.z, orientation.w}));
    demo1.setAttribute(QStringLiteral("MIRROR_POSITION"),
                       hxPreferenceFormat::formatNumbers({position.x, position.y, position.z}));
    root.appendChild(demo1);

    demoDialog->writeXMLSettings(document, root);

    clxPreferencesFile::write(document, settingsDirectory);
}
