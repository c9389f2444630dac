/*
 * The main window builds the 3D view, the side panel, the two docks, the menus and the actions,
 * and wires them to the tracking facade. The constructor creates dialogs, actions and widgets,
 * makes every connection in one place, then reads the preferences and sets the offline state. The
 * tactile sender and the OSC stream live in the tracking loop's thread. The window reaches them
 * only through runInLoop, and the destructor has them deleted in that thread. Preferences are XML
 * elements. Each element is offered in turn to the canvas, the facade, the demo dialog, its
 * placement and the target menu before the window's own tags. They are written back on every
 * close.
 */
#include "clxWindow.h"

#include "clxAboutBox.h"
#include "clxCheckDialog.h"
#include "clxDemoDialog.h"
#include "clxDemoEngine.h"
#include "clxDialogPlacement.h"
#include "clxExportRecording.h"
#include "clxFeedbackPlot.h"
#include "clxFeedbackRelay.h"
#include "clxFullScreenEscape.h"
#include "clxGLCanvas.h"
#include "clxOscStream.h"
#include "clxPreferencesFile.h"
#include "clxRecordingControls.h"
#include "clxStatusDiagnostics.h"
#include "clxTactileMonitor.h"
#include "clxTargetMenu.h"
#include "clxTrackingTable.h"
#include "hxNVConnectionDialog.h"
#include "hxNorva.h"
#include "hxPreferenceFormat.h"
#include "hxQuaternion.h"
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
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cassert>

namespace {

// These are the resource paths of the visibility indicator's two pictures, loaded once into
// pixmaps by the constructor.
const char* const redBall = ":/images/icons/ball_red.png";
const char* const greenBall = ":/images/icons/ball_green.png";

// How long the status bar says where a saved file went.
const int savedMessageMs = 5000;

// Layout margin around the canvas and the side panel outside full screen.
const int windowMargin = 9;

// How far from the room's origin (mm) a stored mirror may stand: as far as
// the view reaches. The reflection multiplies the mirror's position in, so a
// position much farther out would only overflow the drawing.
const double mirrorReach = 10000.0;

// QDomElement gives the default only when the attribute is absent; an attribute present but empty
// yields an empty string.
QString attribute(const QDomElement& element, const char* name, const char* defaultValue)
{
    return element.attribute(QLatin1String(name), QLatin1String(defaultValue));
}

// An element lacking the attribute is parsed as if it said "yes".
bool flagAttribute(const QDomElement& element, const char* name)
{
    return hxPreferenceFormat::parseFlag(attribute(element, name, "yes"));
}

} // namespace

// The tactile sender is built with controllerPort in createWidgets. The dock growth starts at
// zero, since no dock is shown yet.
clxWindow::clxWindow(QWidget* parent, quint16 controllerPort)
    : QMainWindow(parent)
    , settingsDirectory(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
    , controllerPort(controllerPort)
    , feedbackDockGrowth(0, 0)
    , tfbEnabled(false)
    , visiblePixmap(QString::fromLatin1(greenBall))
    , notVisiblePixmap(QString::fromLatin1(redBall))
{
    setWindowTitle(tr("Chirolux"));
    // Status tips of the actions need a status bar to show in; the size is
    // the one a first start opens with, before any saved size applies.
    statusBar();
    resize(1024, 600);
    // Dialogs and actions must exist first: createWidgets hands demoDialog to its placement, and
    // the menus take the actions.
    createDialogs();
    createActions();
    createWidgets();
    connectWidgets();
    // Settings are read after connectWidgets, so the check boxes set by readShowCS reach the
    // canvas through their toggled signals.
    loadXMLSettings();
    // Called directly, since the facade has announced nothing yet. It sets the offline enabling
    // and puts the hint in the empty view.
    norvaDisconnected();
}

clxWindow::~clxWindow()
{
    // The docks hide as the window's QWidget part closes them, after this
    // window is gone: they must not call back into it.
    disconnect(feedbackDock, nullptr, this, nullptr);
    // The facade goes offline before the sender and the stream are queued for deletion.
    if (norva->isConnected())
        norva->disconnect();
    // The sender lives in the tracking loop's thread and ends there.
    tactileFeedback* sender = tactile;
    // Captures copies of the pointers rather than this, because the lambda may run in the loop's
    // thread after this window is destroyed.
    norva->runInLoop([sender] {
        if (sender->getInit())
            sender->endTFBConnection();
        delete sender;
    });
    // The facade stops handing frames to the stream before the stream is deleted in the loop's
    // thread.
    norva->setFrameSink(nullptr);
    clxOscStream* stream = oscStream;
    norva->runInLoop([stream] { delete stream; });
}

void clxWindow::showEvent(QShowEvent* event)
{
    // The WINDOW element keeps only the size, so every show places the window in the middle of its
    // screen.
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
    // Takes a snapshot first, since closing widgets can change the list of top-level widgets while
    // it is walked.
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget* widget : topLevels) {
        if (widget != this && widget->isVisible())
            open.append(widget);
    }
    for (const QPointer<QWidget>& widget : qAsConst(open)) {
        // A QPointer turns null when closing an earlier widget deleted this one.
        if (!widget || !widget->isVisible())
            continue;
        widget->close();
        QDialog* dialog = qobject_cast<QDialog*>(widget.data());
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
    // Closing this window runs closeEvent, which goes offline and writes the preferences.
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
    // With an available area of 1920×1040 at the origin and a frame of 1024×630, the window moves
    // to (448, 205).
    move(available.left() + (available.width() - frame.width()) / 2,
         available.top() + (available.height() - frame.height()) / 2);
}

void clxWindow::toggleFullScreen()
{
    // XOR flips only the full-screen flag, so a maximised state survives the round trip.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    const bool fullScreen = isFullScreen();
    sidePanel->setVisible(!fullScreen);
    // Full screen hides the side panel and drops the margins, so the view fills the screen.
    const int margin = fullScreen ? 0 : windowMargin;
    mainWidget->layout()->setContentsMargins(margin, margin, margin, margin);
}

void clxWindow::set_tfb_enable(bool tfb)
{
    // The flag is read by enableConnectionWidgets, so the strength box follows it on the next
    // change of connection state.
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
    // Reached only after the modal box has been dismissed, so the sender hears of it once the user
    // has answered.
    tactile->failureAnswered();
}

void clxWindow::norvaConnected()
{
    // Disables the connection widgets and enables the online ones, before the playback case below
    // is adjusted.
    enableConnectionWidgets(false);
    // Going online ends a playback.
    goOnlineButton->setEnabled(norva->isPlayingBack());
    goOnlineAct->setEnabled(norva->isPlayingBack());
    // Hands the canvas the current hand ID at every connection.
    canvas->setHandID(selectedHandID());
    // Space plays and pauses at once.
    if (norva->isPlayingBack())
        canvas->setFocus(Qt::OtherFocusReason);
    canvas->setHint(QString());
    // With port 0 the system chose the port: the user needs it for the
    // server.
    if (!norva->isPlayingBack()) {
        // Kept so that norvaDisconnected clears this message only, not one shown after it.
        listeningMessage = tr("Listening on UDP port %1").arg(norva->getListeningPort());
        statusBar()->showMessage(listeningMessage);
    }
}

void clxWindow::norvaDisconnected()
{
    // The running demo stops before its dialog closes.
    demoDialog->stopDemo();
    demoDialog->close();
    enableConnectionWidgets(true);
    showHandVisible(false);
    // Only the listening message is removed. A later message, such as where an image was saved,
    // stays.
    if (statusBar()->currentMessage() == listeningMessage)
        statusBar()->clearMessage();
    // An empty view tells a first-time user where the pictures come from.
    canvas->setHint(tr("Go online with %1, or open a recording with %2")
                        .arg(goOnlineAct->shortcut().toString(QKeySequence::NativeText),
                             recordingControls->openRecordingAction()->shortcut().toString(QKeySequence::NativeText)));
}

void clxWindow::norvaUpdated()
{
    // Runs on every frame and redraws the indicator for the hand chosen in the box.
    showHandVisible(norva->isHandVisible(selectedHandID()));
}

void clxWindow::followPlayback(bool running)
{
    // The side panel's buttons, the actuators and the feedback history
    // follow.
    if (running) {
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
    // The box lists IDs from "1" on, so the first entry gives 0.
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
    // Seconds to milliseconds, truncated: 2.0 gives 2000 and 1.2345 gives 1234.
    return static_cast<int>(delaySpinBox->value() * 1000.0);
}

void clxWindow::setViewTop()
{
    // A precise timer keeps the wait close to the chosen delay. With the canvas as receiver, the
    // call is dropped if the canvas is gone.
    QTimer::singleShot(viewPresetDelay(), Qt::PreciseTimer, canvas, &clxGLCanvas::setViewTop);
}

void clxWindow::setViewThumb()
{
    QTimer::singleShot(viewPresetDelay(), Qt::PreciseTimer, canvas, &clxGLCanvas::setViewThumb);
}

void clxWindow::fitFeedbackDock(bool visible)
{
    // The window has grown, if at all, by the time the dock says it shows.
    if (visible) {
        // If the window measured 1024×600 without the dock and 1310×600 with it, the growth is
        // 286×0. Hiding the dock later shrinks the window by that amount again. A negative growth
        // is clamped to zero.
        feedbackDockGrowth = (size() - sizeWithoutFeedbackDock).expandedTo(QSize(0, 0));
    } else if (!feedbackDockGrowth.isNull()) {
        resize(size() - feedbackDockGrowth);
        feedbackDockGrowth = QSize(0, 0);
    }
}

void clxWindow::resizeEvent(QResizeEvent* event)
{
    // A dock about to show is no longer hidden while the window grows for
    // it, though not yet visible.
    if (feedbackDock->isHidden())
        sizeWithoutFeedbackDock = event->size();
    QMainWindow::resizeEvent(event);
}

void clxWindow::resetViewEditors()
{
    // The editors restart, so the next edit begins from the view just reached.
    viewPositionWidget->reset();
    viewOrientationWidget->reset();
}

void clxWindow::fitViewToHands()
{
    // When nothing is tracked, the view and the editors stay as they are, and the status bar says
    // so for five seconds.
    if (!canvas->fitViewToHands()) {
        statusBar()->showMessage(tr("Nothing tracked to fit the view to."), 5000);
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
    // Action i recalls slot i + 1 and is enabled only while the canvas holds a view in that slot.
    for (int i = 0; i < recallViewActions.size(); ++i)
        recallViewActions[i]->setEnabled(canvas->hasStoredView(i + 1));
}

void clxWindow::createViewMenuEntries()
{
    viewMenu->addSeparator();
    // Home fits the view to what is tracked, and Shift+Home returns to the view kept by
    // keepAsHomeView.
    QAction* fitAct = viewMenu->addAction(tr("Fit view to &hands and targets"), this, &clxWindow::fitViewToHands,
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
        // Slot 3 is recalled with F3 and, in the second loop, stored with Ctrl+F3. The canvas is
        // the lambdas' context, so they go with it.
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
    // The recall items are enabled again whenever the canvas's stored views change, and once now
    // for the initial state.
    connect(canvas, &clxGLCanvas::storedViewsChanged, this, &clxWindow::updateSavedViewActions);
    updateSavedViewActions();
}

void clxWindow::startDemo(int demoID)
{
    canvas->startDemo(static_cast<hxDemoID>(demoID));
    // ID 0 stops a demo and disables the stop item; any demo above 0 enables it.
    stopDemoAct->setEnabled(demoID > 0);
}

void clxWindow::startDemoOnceOnline(int demoID)
{
    // 1 is the mirror, 2 the virtual object, 3 the real object. A value outside this range is a
    // caller's error.
    assert(demoID >= 1 && demoID <= 3);
    QAction* const demoActs[] = {mirrorAct, virtualObjectAct, realObjectAct};
    QAction* act = demoActs[demoID - 1];
    // Only one demo waits at a time: a later request replaces an earlier one that is still
    // pending.
    disconnect(pendingDemo);
    if (norva->isConnected()) {
        // Triggering the menu item takes the same path as the user, starting the demo in the
        // dialog and showing it.
        act->trigger();
        return;
    }
    // Made after the window's own wiring, so the demo items are enabled when
    // it runs.
    pendingDemo = connect(norva, &hxNorva::connected, act, [this, act] {
        // A one-shot connection: it removes itself before triggering, so later connections do not
        // start the demo again.
        disconnect(pendingDemo);
        act->trigger();
    });
}

void clxWindow::recordOnceOnline(const QString& fileName)
{
    recordingControls->recordOnceOnline(fileName);
}

bool clxWindow::playRecording(const QString& fileName, bool looping)
{
    return recordingControls->playRecording(fileName, looping);
}

void clxWindow::saveImageAs()
{
    // A missing pictures folder would leave the dialog in whatever folder
    // it last showed.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    // The default name carries the time down to the second, so saves made in different seconds do
    // not overwrite each other.
    const QString name = QStringLiteral("chirolux-%1.png")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    QFileDialog dialog(this, tr("Save image"), QDir(folder).filePath(name), tr("PNG images (*.png)"));
    dialog.setObjectName(QStringLiteral("saveImageDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets ".png" added.
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() == QDialog::Accepted)
        saveImage(dialog.selectedFiles().constFirst());
}

bool clxWindow::saveImage(const QString& fileName)
{
    // The writer always encodes PNG, whatever extension the chosen name has.
    QImageWriter writer(fileName, "png");
    if (writer.write(canvas->grabFramebuffer())) {
        statusBar()->showMessage(tr("Image saved to %1")
                                     .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())),
                                 savedMessageMs);
        return true;
    }
    // A failed write leaves no file behind the status message and shows the writer's own error
    // text instead.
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
    // An empty shortcut leaves the action with none, and a null icon path leaves it without an
    // icon. Status tips show in the status bar made in the constructor.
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

    // Shortcuts pass through tr, so a translation can change them along with the texts.
    fullscreenAct = makeAction(tr("&Fullscreen"), tr("Alt+Return"), nullptr,
                               tr("Toggle fullscreen mode"), "fullscreenAct");
    saveImageAct = makeAction(tr("&Save image..."), tr("Ctrl+S"), nullptr,
                              tr("Save the 3D view as a PNG image"), "saveImageAct");
    quitAct = makeAction(tr("&Quit"), tr("Ctrl+Q"), ":/images/icons/quit.png",
                         tr("Exit the application"), "quitAct");
    stopDemoAct = makeAction(tr("&Stop current demo"), tr("Esc"), nullptr,
                             tr("Stop current demo"), "stopDemoAct");
    // Enabled by startDemo once a demo with a non-zero ID runs.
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
    aboutAct = makeAction(tr("&About"), QString(), nullptr,
                          tr("Show the application's About box"), "aboutAct");
}

void clxWindow::checkInstallation()
{
    // Made on first use: until then nothing listens.
    auto* dialog = findChild<clxCheckDialog*>();
    if (!dialog)
        dialog = new clxCheckDialog(norva, this);
    dialog->open();
}

void clxWindow::createWidgets()
{
    // The facade is a single shared instance. The sender and the stream below need its loop
    // thread.
    norva = hxNorva::getInstance();
    // Commands leave from the thread that decodes the frames.
    tactile = new tactileFeedback(controllerPort);
    // Made in this thread and moved, so that their queued slots and the runInLoop calls run in the
    // loop's thread.
    tactile->moveToThread(norva->loopThread());
    // So does the OSC stream, each frame after the demo's step.
    oscStream = new clxOscStream;
    oscStream->moveToThread(norva->loopThread());
    norva->setFrameSink(oscStream);
    // Only the parse result counts: the host and port parsed into are discarded.
    norva->getConnectionDialog()->setOscAddressCheck([](const QString& address) {
        QString host;
        quint16 port = 0;
        return clxOscStream::parseAddress(address, &host, &port);
    });

    mainWidget = new QWidget(this);
    setCentralWidget(mainWidget);
    QHBoxLayout* layout = new QHBoxLayout(mainWidget);
    layout->setContentsMargins(windowMargin, windowMargin, windowMargin, windowMargin);

    // The playback bar goes under the 3D view: it takes its room from the
    // view, where the side panel beside it leaves room to spare.
    createGLCanvas();
    QVBoxLayout* viewLayout = new QVBoxLayout;
    viewLayout->addWidget(canvas);
    layout->addLayout(viewLayout);

    sidePanel = new QWidget(mainWidget);
    sidePanel->setObjectName(QStringLiteral("sidePanel"));
    QVBoxLayout* sideLayout = new QVBoxLayout(sidePanel);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    // The side panel keeps its width. The view, with its Expanding policy, takes all the window's
    // spare width.
    sidePanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(sidePanel);

    createHandFrame();
    sideLayout->addWidget(controlFrame);
    createAppFrame();
    sideLayout->addWidget(appFrame);
    // The diagnostics read the facade, the sender and the stream, all of which exist by this
    // point.
    createDiagnostics();
    createFeedbackDock();
    // The recording controls exist before the menus, which take their actions, and before the
    // constructor's norvaDisconnected reads their open shortcut.
    recordingControls = new clxRecordingControls(norva, this);
    recordingControls->setObjectName(QStringLiteral("recordingControls"));
    viewLayout->addWidget(recordingControls->playbackBar());
    // Nor does the bar widen the window: the view is as wide as the bar.
    canvas->setMinimumWidth(recordingControls->playbackBar()->minimumSizeHint().width());
    // An action's shortcut works only once the action is added to a widget, so the view carries
    // play/pause.
    canvas->addAction(recordingControls->playPauseAction());
    createTrackingTableDock();

    createMenus();
    // Made last, after the demo dialog and the canvas it is placed against. readXMLSettings offers
    // it its own element.
    demoDialogPlacement = new clxDialogPlacement(demoDialog, canvas, QStringLiteral("DEMO_DIALOG"));
}

void clxWindow::createGLCanvas()
{
    canvas = new clxGLCanvas(mainWidget);
    canvas->setObjectName(QStringLiteral("canvas"));
    canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A click in the view gives it the keys, such as Space for a playback.
    canvas->setFocusPolicy(Qt::ClickFocus);
    // The view starts 400 mm back along z, and keepAsHomeView keeps this as the starting view that
    // recallHomeView returns to.
    canvas->setViewPosition(0.0, 0.0, -400.0);
    canvas->keepAsHomeView();
    canvas->setNorvaServer(norva);
}

void clxWindow::createHandFrame()
{
    controlFrame = new QFrame(sidePanel);
    controlFrame->setFrameShape(QFrame::Box);
    controlFrame->setFrameShadow(QFrame::Raised);
    QVBoxLayout* frameLayout = new QVBoxLayout(controlFrame);

    // The position editor spans ±999.99 in steps of 1; the orientation editor spans 0 to 360.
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
    // The entries read "1" to "20", and selectedHandID uses their index.
    for (int id = 1; id <= 20; ++id)
        handIDComboBox->addItem(QStringLiteral("%1").arg(id));
    visibleLabel = new QLabel(tr("Visible :"), handGroup);
    visibilityIndicator = new QLabel(handGroup);
    visibilityIndicator->setObjectName(QStringLiteral("visibilityIndicator"));
    delayLabel = new QLabel(tr("Delay :"), handGroup);
    delaySpinBox = new QDoubleSpinBox(handGroup);
    delaySpinBox->setObjectName(QStringLiteral("delaySpinBox"));
    // The delay is in seconds, within the spin box's default range of 0 to 99.99.
    delaySpinBox->setValue(2.0);
    tfbStrengthLabel = new QLabel(tr("TFB strength :"), handGroup);
    tfbStrengthSpinBox = new QDoubleSpinBox(handGroup);
    tfbStrengthSpinBox->setObjectName(QStringLiteral("tfbStrengthSpinBox"));
    tfbStrengthSpinBox->setDecimals(1);
    tfbStrengthSpinBox->setSingleStep(0.1);
    tfbStrengthSpinBox->setRange(0.0, 1.0);
    // Strength runs from 0 to 1 in tenths. This value is set before connectWidgets, so only later
    // changes are sent to the sender.
    tfbStrengthSpinBox->setValue(0.8);

    auto makeViewButton = [&makeButton](const char* icon, const QString& toolTip, QWidget* parent,
                                        const char* name) {
        QPushButton* button = makeButton(QString(), parent, name);
        button->setIcon(QIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(48, 48));
        button->setToolTip(toolTip);
        return button;
    };
    // Both view buttons are icon-only, 48 pixels, with the text as tooltip.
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
    // The monitor takes all the row's width left after the two view buttons.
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

    // The stretch pushes the groups to the top of the frame.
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
    // The diagnostics report through textChanged, which connectWidgets ties to the permanent
    // label.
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
    // Both docks start on the left and hidden; the View menu shows them through their toggle
    // actions.
    addDockWidget(Qt::LeftDockWidgetArea, feedbackDock);
    feedbackDock->hide();
    // Tracks the window growth the dock causes, so that hiding the dock gives the width back and
    // writeXMLSettings stores the size without it.
    connect(feedbackDock, &QDockWidget::visibilityChanged, this, &clxWindow::fitFeedbackDock);
    QAction* showAct = feedbackDock->toggleViewAction();
    showAct->setObjectName(QStringLiteral("feedbackHistoryAct"));
    showAct->setStatusTip(tr("Show or hide the finger strengths of the last 10 seconds"));
}

void clxWindow::createTrackingTableDock()
{
    trackingTableDock = new QDockWidget(tr("Tracking table"), this);
    trackingTableDock->setObjectName(QStringLiteral("trackingTableDock"));
    trackingTable = new clxTrackingTable(norva, trackingTableDock);
    trackingTable->setObjectName(QStringLiteral("trackingTable"));
    trackingTableDock->setWidget(trackingTable);
    trackingTableDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, trackingTableDock);
    // Stays hidden unless a TRACKING_TABLE element says otherwise when the preferences are read.
    trackingTableDock->hide();
    QAction* showAct = trackingTableDock->toggleViewAction();
    showAct->setObjectName(QStringLiteral("trackingTableAct"));
    showAct->setStatusTip(tr("Show or hide every target seen since going online"));
}

void clxWindow::createMenus()
{
    fileMenu = menuBar()->addMenu(tr("&File"));
    recordingControls->addActionsTo(fileMenu);
    // The exporter is parented to the window and serves as the receiver of the menu item.
    QAction* exportAct = fileMenu->addAction(tr("&Export recording as CSV..."), new clxExportRecording(this),
                                             &clxExportRecording::exportRecordingAs);
    exportAct->setObjectName(QStringLiteral("exportRecordingAct"));
    exportAct->setStatusTip(tr("Write a recording as a CSV table of the tracked items"));
    fileMenu->addSeparator();
    fileMenu->addAction(fullscreenAct);
    fileMenu->addAction(saveImageAct);
    fileMenu->addAction(quitAct);

    viewMenu = menuBar()->addMenu(tr("&View"));
    viewMenu->addAction(feedbackDock->toggleViewAction());
    viewMenu->addAction(trackingTableDock->toggleViewAction());
    // The target menu is built on the canvas and offered its own element when the preferences are
    // read.
    targetMenu = new clxTargetMenu(canvas, viewMenu);
    viewMenu->addMenu(targetMenu);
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
    QAction* checkAct = applicationMenu->addAction(tr("&Check installation..."), this, &clxWindow::checkInstallation);
    checkAct->setObjectName(QStringLiteral("checkInstallationAct"));
    checkAct->setStatusTip(tr("Judge the tracking data arriving: rate, intervals, losses, targets and their noise"));
    applicationMenu->addSeparator();
    applicationMenu->addAction(aboutAct);
}

void clxWindow::connectWidgets()
{
    // One place for every connection between components, in a fixed order:
    // where one signal feeds two slots, the earlier connection runs first.
    connect(norva, &hxNorva::connected, this, &clxWindow::norvaConnected);
    connect(norva, &hxNorva::connected, recordingControls, &clxRecordingControls::showConnected);
    connect(norva, &hxNorva::disconnected, this, &clxWindow::norvaDisconnected);
    connect(norva, &hxNorva::disconnected, recordingControls, &clxRecordingControls::showDisconnected);
    connect(norva, &hxNorva::updated, this, &clxWindow::norvaUpdated);
    connect(norva, &hxNorva::updated, recordingControls, &clxRecordingControls::showPlaybackState);
    connect(recordingControls, &clxRecordingControls::playbackRunningChanged, this, &clxWindow::followPlayback);
    // The button and the action only open the facade's connection dialog; norvaConnected runs once
    // the facade emits connected.
    connect(goOnlineButton, &QPushButton::clicked, norva, &hxNorva::showConnectionDialog);
    connect(goOnlineAct, &QAction::triggered, norva, &hxNorva::showConnectionDialog);
    connect(goOfflineButton, &QPushButton::clicked, norva, &hxNorva::disconnect);
    connect(goOfflineAct, &QAction::triggered, norva, &hxNorva::disconnect);
    // Pause both holds the facade's updates and swaps which of the two buttons is enabled; resume
    // does the reverse.
    connect(pauseButton, &QPushButton::clicked, norva, &hxNorva::pauseUpdate);
    connect(pauseButton, &QPushButton::clicked, this, &clxWindow::setPause);
    connect(resumeButton, &QPushButton::clicked, norva, &hxNorva::resumeUpdate);
    connect(resumeButton, &QPushButton::clicked, this, &clxWindow::setResume);
    // The box's index goes to the canvas as the hand ID: "1" gives 0.
    connect(handIDComboBox, qOverload<int>(&QComboBox::currentIndexChanged), canvas, &clxGLCanvas::setHandID);
    connect(centerTopButton, &QPushButton::clicked, this, &clxWindow::setViewTop);
    connect(centerThumbButton, &QPushButton::clicked, this, &clxWindow::setViewThumb);
    connect(viewOrientationWidget, &hxXYZWidget::valueChanged,
            canvas, qOverload<double, double, double>(&clxGLCanvas::rotateView));
    // The canvas validates the edited view before the editor resets, following the order of
    // connection.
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
    // The quit button and item close the window, and the window's closeEvent goes offline and
    // saves.
    connect(quitButton, &QPushButton::clicked, this, &clxWindow::close);
    connect(quitAct, &QAction::triggered, this, &clxWindow::close);
    connect(fullscreenAct, &QAction::triggered, this, &clxWindow::toggleFullScreen);
    // The escape helper is parented to the window and asks it to toggle full screen again.
    connect(new clxFullScreenEscape(this), &clxFullScreenEscape::leaveFullScreenRequested,
            this, &clxWindow::toggleFullScreen);
    connect(saveImageAct, &QAction::triggered, this, &clxWindow::saveImageAs);
    // The sender lives in the tracking loop's thread: the canvas's feedback
    // and the sender's end run there directly, the user's settings reach it
    // as commands between two frames.
    connect(canvas, &clxGLCanvas::feedback, tactile, &tactileFeedback::receiveFeedback);
    // Runs in the GUI thread, since the window is the context object, then hands the address on to
    // the loop's thread.
    connect(norva, &hxNorva::IpForTFB, this, [this](const QString& ip) {
        norva->runInLoop([this, ip] { tactile->getControllerIp(ip); });
    });
    connect(norva, &hxNorva::tfb_enable, this, &clxWindow::set_tfb_enable);
    // Going offline by button or menu also stops the tactile feedback, through one lambda shared
    // by both connections.
    const auto endTactileFeedback = [this] { norva->runInLoop([this] { tactile->endTFB(); }); };
    connect(goOfflineButton, &QPushButton::clicked, this, endTactileFeedback);
    connect(goOfflineAct, &QAction::triggered, this, endTactileFeedback);
    connect(tfbStrengthSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double strength) {
        norva->runInLoop([this, strength] { tactile->set_strength(strength); });
    });
    // The sender lives in another thread, so the box opens in the GUI thread by a queued call.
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
    // Direct connection: add runs in the loop's thread while the sender emits, and the relay
    // passes feedback on from the GUI's event loop.
    connect(tactile, &tactileFeedback::feedbackHandled, relay, &clxFeedbackRelay::add, Qt::DirectConnection);
    connect(relay, &clxFeedbackRelay::feedbackHandled, tactileMonitor, &clxTactileMonitor::showFeedback);
    connect(handIDComboBox, qOverload<int>(&QComboBox::currentIndexChanged),
            tactileMonitor, &clxTactileMonitor::setHandID);
    connect(norva, &hxNorva::disconnected, tactileMonitor, &clxTactileMonitor::reset);
    connect(relay, &clxFeedbackRelay::feedbackHandled, feedbackPlot, &clxFeedbackPlot::showFeedback);
    connect(handIDComboBox, qOverload<int>(&QComboBox::currentIndexChanged),
            feedbackPlot, &clxFeedbackPlot::setHandID);
    // The plot starts on going online and pauses on going offline, pausing and resuming with the
    // buttons.
    connect(norva, &hxNorva::connected, feedbackPlot, &clxFeedbackPlot::start);
    connect(norva, &hxNorva::disconnected, feedbackPlot, &clxFeedbackPlot::pause);
    connect(pauseButton, &QPushButton::clicked, feedbackPlot, &clxFeedbackPlot::pause);
    connect(resumeButton, &QPushButton::clicked, feedbackPlot, &clxFeedbackPlot::resume);
}

void clxWindow::enableConnectionWidgets(bool enable)
{
    // Offline (enable true) enables the go-online widgets; online (enable false) enables all the
    // others.
    const bool off = !enable;
    goOnlineButton->setEnabled(enable);
    goOnlineAct->setEnabled(enable);
    goOfflineButton->setEnabled(off);
    goOfflineAct->setEnabled(off);
    pauseButton->setEnabled(off);
    // Offline, resume is disabled along with pause. Online, resume keeps whatever state it had.
    if (!pauseButton->isEnabled())
        resumeButton->setEnabled(off);
    handIDComboBox->setEnabled(off);
    delaySpinBox->setEnabled(off);
    // Online, the strength box is enabled only while tactile feedback is enabled.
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
    // A refused file is set aside under the name returned in refusedFile.
    const clxPreferencesFile::ReadResult result = clxPreferencesFile::read(settingsDirectory, &document, &refusedFile);
    if (result == clxPreferencesFile::Refused) {
        // A file kept aside silently would look like lost settings; the
        // folder tells where to find it.
        const QFileInfo kept(refusedFile);
        // The message has no timeout, so it stays until another message replaces it.
        statusBar()->showMessage(tr("Preferences not read (too large or not in their format): default settings "
                                    "are used; the file is kept as %1 in %2.")
                                     .arg(kept.fileName(), QDir::toNativeSeparators(kept.absolutePath())));
    }
    // Any result but Read keeps the defaults set while building the window.
    if (result != clxPreferencesFile::Read)
        return;
    // Each child of the root element is offered in document order. Comments and text become null
    // elements, which readXMLSettings skips.
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling())
        readXMLSettings(node.toElement());
}

void clxWindow::readXMLSettings(const QDomElement& element)
{
    if (element.isNull())
        return;
    // The canvas is offered first. An element it claims goes no further.
    if (canvas->readXMLSettings(element)) {
        // The canvas sets its flag itself; the box must agree with it.
        if (element.tagName() == QLatin1String("ORIGIN"))
            showWorldCSCheckBox->setChecked(canvas->getShowOriginCSFlag());
        return;
    }
    // Short-circuits, so the first component that claims an element takes it alone.
    if (norva->readXMLSettings(element) || demoDialog->readXMLSettings(element)
        || demoDialogPlacement->readXMLSettings(element) || targetMenu->readXMLSettings(element))
        return;

    const QString tag = element.tagName();
    // A tag that nothing claims is ignored.
    if (tag == QLatin1String("WINDOW"))
        readWindowSize(element);
    else if (tag == QLatin1String("SHOW_CS"))
        readShowCS(element);
    else if (tag == QLatin1String("GLOVE"))
        readGlove(element);
    else if (tag == QLatin1String("DEMO1"))
        readMirror(element);
    else if (tag == QLatin1String("TRACKING_TABLE"))
        readTrackingTable(element);
}

// A size from another screen, or no number at all, would open the window
// beyond this screen or shrunk to nothing: it is kept within the screen.
void clxWindow::readWindowSize(const QDomElement& element)
{
    const QSize stored(attribute(element, "WIDTH", "1024").toInt(), attribute(element, "HEIGHT", "600").toInt());
    // A value that is not a number reads as 0, and the stored size is then dropped.
    if (stored.width() <= 0 || stored.height() <= 0)
        return;
    QScreen* screen = window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QSize size = stored.expandedTo(minimumSizeHint());
    if (screen)
        size = size.boundedTo(screen->geometry().size());
    // A stored 3840×2160 on a 1920×1080 screen opens at 1920×1080; a size below the minimum size
    // hint grows to it.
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
    // An unreadable delay leaves the box as it was, and a readable one is clamped into its range.
    if (hxPreferenceFormat::parseReal(attribute(element, "SETVIEW_DELAY", "2.0"), &delay))
        delaySpinBox->setValue(qBound(delaySpinBox->minimum(), delay, delaySpinBox->maximum()));
}

// The orientation is stored with six significant digits, so it is
// normalised again to give a rotation; without a usable orientation the
// mirror keeps no rotation at all rather than collapsing to a point.
void clxWindow::readMirror(const QDomElement& element)
{
    hxQuaternion orientation;
    // Reads four numbers in x, y, z, w order, the order writeXMLSettings writes them in.
    const QVector<double> q = hxPreferenceFormat::parseNumbers(attribute(element, "MIRROR_ORIENTATION", "0 0 0 1"), 4);
    if (q.size() == 4) {
        orientation.setValues(q[0], q[1], q[2], q[3]);
        orientation.normalize();
    }
    hxMatrix mirror = orientation.toMatrix();
    const QVector<double> p = hxPreferenceFormat::parseNumbers(attribute(element, "MIRROR_POSITION", "0 0 0"), 3);
    // Each coordinate is clamped on its own: 25000 becomes 10000. Without three numbers the
    // translation is whatever toMatrix gave.
    if (p.size() == 3)
        mirror.setColumn(3, hxVector(qBound(-mirrorReach, p[0], mirrorReach), qBound(-mirrorReach, p[1], mirrorReach),
                                     qBound(-mirrorReach, p[2], mirrorReach)),
                         1.0);
    canvas->setMirrorMatrix(mirror);
}

void clxWindow::readTrackingTable(const QDomElement& element)
{
    // An element lacking SHOW leaves the table hidden.
    trackingTableDock->setVisible(hxPreferenceFormat::parseFlag(attribute(element, "SHOW", "no")));
}

void clxWindow::writeXMLSettings()
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("CHIROLUX"));
    document.appendChild(root);

    // The facade and the canvas add their own elements first.
    norva->writeXMLSettings(document, root);
    canvas->writeXMLSettings(document, root);

    QDomElement windowSize = document.createElement(QStringLiteral("WINDOW"));
    // The dock growth is subtracted, so the stored size is the window without the feedback dock.
    const QSize ownSize = size() - feedbackDockGrowth;
    windowSize.setAttribute(QStringLiteral("WIDTH"), QString::number(ownSize.width()));
    windowSize.setAttribute(QStringLiteral("HEIGHT"), QString::number(ownSize.height()));
    root.appendChild(windowSize);

    QDomElement showCS = document.createElement(QStringLiteral("SHOW_CS"));
    showCS.setAttribute(QStringLiteral("DEMO"), hxPreferenceFormat::formatFlag(showDemoCSCheckBox->isChecked()));
    showCS.setAttribute(QStringLiteral("HAND"), hxPreferenceFormat::formatFlag(showHandCSCheckBox->isChecked()));
    showCS.setAttribute(QStringLiteral("FINGERS"), hxPreferenceFormat::formatFlag(showFingersCSCheckBox->isChecked()));
    root.appendChild(showCS);
    targetMenu->writeXMLSettings(document, root);
    QDomElement table = document.createElement(QStringLiteral("TRACKING_TABLE"));
    // isHidden reflects the dock's own state, independent of whether the window itself is still
    // showing.
    table.setAttribute(QStringLiteral("SHOW"), hxPreferenceFormat::formatFlag(!trackingTableDock->isHidden()));
    root.appendChild(table);

    QDomElement glove = document.createElement(QStringLiteral("GLOVE"));
    // Stores the shown ID, "1" to "20"; readGlove turns it back into an index.
    glove.setAttribute(QStringLiteral("ID"), handIDComboBox->currentText());
    glove.setAttribute(QStringLiteral("SETVIEW_DELAY"), hxPreferenceFormat::formatReal(delaySpinBox->value()));
    root.appendChild(glove);

    const hxMatrix& mirror = canvas->getMirrorMatrix();
    hxQuaternion orientation;
    // The mirror matrix is written as a quaternion plus the translation column.
    orientation.fromMatrix(mirror);
    const hxVector position = mirror.getColumn(3);
    QDomElement demo1 = document.createElement(QStringLiteral("DEMO1"));
    demo1.setAttribute(QStringLiteral("MIRROR_ORIENTATION"),
                       hxPreferenceFormat::formatNumbers({orientation.x, orientation.y, orientation.z, orientation.w}));
    demo1.setAttribute(QStringLiteral("MIRROR_POSITION"),
                       hxPreferenceFormat::formatNumbers({position.x, position.y, position.z}));
    root.appendChild(demo1);

    demoDialog->writeXMLSettings(document, root);
    demoDialogPlacement->writeXMLSettings(document, root);

    // Written on every close, whether or not anything changed.
    clxPreferencesFile::write(document, settingsDirectory);
}
