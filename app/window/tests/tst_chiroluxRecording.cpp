// Recording and playing back through the main window: a grasp of the
// virtual object recorded live plays back with the same commands to the
// controller; the File menu, the status bar and the playback bar follow the
// recording and the playback, and a paused playback is paused as with the
// side panel's Pause; a file that is no recording is named in a warning, and
// nothing else happens.

#include "clxPreferencesFile.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxMessageBoxCatcher.h"
#include "hxNVConnectionDialog.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "hxRecorder.h"
#include "hxRecording.h"
#include "simScenario.h"
#include "testControllerWindow.h"
#include "testWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QComboBox>
#include <QDomDocument>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>

#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

class chiroluxRecordingTest : public QObject, protected testControllerWindow
{
    Q_OBJECT

public:
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playbackGivesTheCommandsOfTheLiveSession();
    void endedRecordingIsNamedWithItsFullPath();
    void playbackBarControlsThePlayback();
    void spacePlaysAndPausesUnlessAControlHasTheFocus_data();
    void spacePlaysAndPausesUnlessAControlHasTheFocus();
    void windowKeepsItsSizeForThePlaybackAndTheFeedbackHistory_data();
    void windowKeepsItsSizeForThePlaybackAndTheFeedbackHistory();
    void recordingThatCannotPlayIsNamed();
    void playbackThatStopsStopsTheDrivenFinger_data();
    void playbackThatStopsStopsTheDrivenFinger();
    void loopedRecordingOfOneDatagramPlaysRound();
    void fifoOpenedFromTheMenuIsRefusedAtOnce();
    void fileThatOnlyClaimsToBeALargeRecordingIsRefusedWithBoundedMemory();

private:
    template <typename T>
    T* child(const QString& name) const { return namedChild<T>(window.get(), name); }
    QVector<QByteArray> takeCommands();
    QString recordingOf(int count, qint64 intervalUs, bool touching = false);

    QTemporaryDir folder;
};

void chiroluxRecordingTest::initTestCase()
{
    Q_INIT_RESOURCE(images);
    QVERIFY(folder.isValid());
}

void chiroluxRecordingTest::init()
{
    QVERIFY(openWindow());
}

void chiroluxRecordingTest::cleanup()
{
    closeWindow();
}

QVector<QByteArray> chiroluxRecordingTest::takeCommands()
{
    QVector<QByteArray> commands;
    while (controller->hasPendingDatagrams())
        commands.append(controller->receiveDatagram().data());
    return commands;
}

// Frames 1 to `count` of hand 0 far from any demo object, or touching: at
// the room origin, where the virtual object demo puts its 50 mm box, with the
// tip of finger 1 in the box's centre and the other tips far from it.
QString chiroluxRecordingTest::recordingOf(int count, qint64 intervalUs, bool touching)
{
    QByteArray content = hxRecording::header;
    for (int i = 0; i < count; ++i) {
        hxNVTestServer::Hand hand;
        hand.id = 0;
        hand.fingers.resize(5);
        if (touching) {
            for (int f = 0; f < 5; ++f)
                hand.fingers[f].tipPosition = hxVector(100.0 * (f - 1), 200.0, 0.0);
            hand.fingers[1].tipPosition = hxVector(0.0, 0.0, 0.0);
        } else {
            hand.position = hxVector(500.0, 500.0, 500.0);
        }
        hxRecording::appendRecord(&content, i * intervalUs, hxNVTestServer::datagram(quint32(i + 1), {hand}));
    }
    const QString path = folder.filePath(QStringLiteral("made.rec"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void chiroluxRecordingTest::playbackGivesTheCommandsOfTheLiveSession()
{
    hxNorva* norva = hxNorva::getInstance();
    const QString path = folder.filePath(QStringLiteral("grasp.rec"));
    QAction* recordAct = child<QAction>("recordAct");
    QAction* stopRecordingAct = child<QAction>("stopRecordingAct");
    QAction* openRecordingAct = child<QAction>("openRecordingAct");
    QVERIFY(!recordAct->isEnabled());
    QVERIFY(openRecordingAct->isEnabled());

    // Live: the demo starts with the first frame and the recording with it.
    window->startDemoOnceOnline(2);
    window->recordOnceOnline(path);
    server->setTactileFeedback(true);
    const simScenario grasp(simScenario::Grasp);
    QVERIFY(server->goOnline(grasp.datagram(1, 0.0)));
    QVERIFY(norva->recorder()->isRecording());
    QVERIFY(!recordAct->isEnabled());
    QVERIFY(stopRecordingAct->isEnabled());
    QVERIFY(!openRecordingAct->isEnabled());
    QVERIFY(child<QLabel>("recordingStatus")->isVisible());

    // A whole grip, its scenario time sped up; the frames are spaced so that
    // the loop decodes each one, as the playback will.
    const int frames = 240;
    for (int i = 2; i <= frames; ++i) {
        QVERIFY(server->send(grasp.datagram(quint32(i), 0.1 * i)));
        QTest::qWait(15);
    }
    QTRY_COMPARE(norva->recorder()->count(), frames - 1);
    QTest::qWait(200);
    const QVector<QByteArray> live = takeCommands();
    QCOMPARE(norva->getFrameStatistics().getLostFrames(), uint64_t(0));
    QVERIFY2(live.size() > 10, qPrintable(QString::number(live.size())));
    stopRecordingAct->trigger();
    QVERIFY(!norva->recorder()->isRecording());
    QVERIFY(!child<QLabel>("recordingStatus")->isVisible());
    QVERIFY(recordAct->isEnabled());
    child<QAction>("goOfflineAct")->trigger();
    QTest::qWait(100);
    takeCommands();

    // Played back: the same commands, in the same order.
    window->startDemoOnceOnline(2);
    QVERIFY(window->playRecording(path));
    QVERIFY(norva->isPlayingBack());
    QVERIFY(child<QWidget>("playbackBar")->isVisible());
    QVERIFY(child<QAction>("goOnlineAct")->isEnabled());
    QVERIFY(!recordAct->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!norva->getPlaybackState().running, 10000);
    QTest::qWait(200);
    const QVector<QByteArray> played = takeCommands();
    QCOMPARE(played.mid(0, live.size()), live);
    // An end of playback that leaves a finger driven stops it.
    for (const QByteArray& extra : played.mid(live.size()))
        QVERIFY2(extra.contains(" 0 0.8]"), extra.constData());
}

// A name relative to the working folder, as --record may give it, is told in
// full when the recording ends.
void chiroluxRecordingTest::endedRecordingIsNamedWithItsFullPath()
{
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    window->recordOnceOnline("session.rec");
    const bool online = server->goOnline();
    QDir::setCurrent(working);
    QVERIFY(online);
    QVERIFY(hxNorva::getInstance()->recorder()->isRecording());
    child<QAction>("stopRecordingAct")->trigger();
    QCOMPARE(window->statusBar()->currentMessage(),
             QString("Recording saved to %1").arg(folder.filePath("session.rec")));
    QVERIFY(QFile::exists(folder.filePath("session.rec")));
}

void chiroluxRecordingTest::playbackBarControlsThePlayback()
{
    hxNorva* norva = hxNorva::getInstance();
    QVERIFY(!child<QWidget>("playbackBar")->isVisible());
    QVERIFY(window->playRecording(recordingOf(10, 100000)));
    QVERIFY(child<QWidget>("playbackBar")->isVisible());

    QToolButton* play = child<QToolButton>("playButton");
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!norva->getPlaybackState().running);
    // Paused from the bar is paused as with the side panel's button.
    QVERIFY(!child<QPushButton>("pauseButton")->isEnabled());
    QVERIFY(child<QPushButton>("resumeButton")->isEnabled());
    child<QSlider>("positionSlider")->setValue(4);
    QCOMPARE(norva->getPlaybackState().index, 4);
    QTest::mouseClick(child<QToolButton>("stepButton"), Qt::LeftButton);
    QCOMPARE(norva->getPlaybackState().index, 5);
    QCOMPARE(norva->getFrame().getFrameNumber(), 6u);
    QCOMPARE(child<QSlider>("positionSlider")->value(), 5);
    QCOMPARE(child<QLabel>("timeLabel")->text(), QStringLiteral("0:00.5 / 0:00.9"));

    QComboBox* speed = child<QComboBox>("speedComboBox");
    speed->setCurrentIndex(speed->findText(QStringLiteral("4x")));
    emit speed->activated(speed->currentIndex());
    QCOMPARE(norva->getPlaybackState().speed, 4.0);
    child<QCheckBox>("loopCheckBox")->setChecked(true);
    QVERIFY(norva->getPlaybackState().looping);
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(norva->getPlaybackState().running);
    QVERIFY(child<QPushButton>("pauseButton")->isEnabled());
    // Looping at 4x: the position comes round to the start.
    QTRY_VERIFY(norva->getPlaybackState().index < 5);

    // Going online ends the playback and hides the bar.
    QVERIFY(server->goOnline());
    QVERIFY(!norva->isPlayingBack());
    QVERIFY(!child<QWidget>("playbackBar")->isVisible());
    QVERIFY(!child<QAction>("openRecordingAct")->isEnabled());
}

void chiroluxRecordingTest::spacePlaysAndPausesUnlessAControlHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("plays");
    QTest::newRow("3D view") << "canvas" << true;
    QTest::newRow("check box") << "showWorldCSCheckBox" << false;
    QTest::newRow("spin box") << "delaySpinBox" << false;
    QTest::newRow("button") << "centerTopButton" << false;
}

// The 3D view takes the keys when a playback starts; a control that the
// user gave the focus keeps its Space.
void chiroluxRecordingTest::spacePlaysAndPausesUnlessAControlHasTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(bool, plays);
    hxNorva* norva = hxNorva::getInstance();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(window->playRecording(recordingOf(10, 100000), true));
    QTRY_VERIFY(norva->getPlaybackState().running);
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>("canvas"));
    QWidget* focused = child<QWidget>(focus);
    focused->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    QCheckBox* box = qobject_cast<QCheckBox*>(focused);
    const bool ticked = box && box->isChecked();

    QTest::keyClick(focused, Qt::Key_Space);
    QTRY_VERIFY(norva->getPlaybackState().running != plays);
    if (box)
        QCOMPARE(box->isChecked(), !ticked);
    QTest::keyClick(focused, Qt::Key_Space);
    QTRY_VERIFY(norva->getPlaybackState().running);
    if (!plays)
        QTest::qWait(100);
    QVERIFY(norva->getPlaybackState().running);
}

void chiroluxRecordingTest::windowKeepsItsSizeForThePlaybackAndTheFeedbackHistory_data()
{
    QTest::addColumn<bool>("playback");
    QTest::addColumn<bool>("feedbackHistory");
    QTest::addColumn<bool>("smallest");
    QTest::newRow("playback bar") << true << false << false;
    QTest::newRow("feedback history") << false << true << false;
    QTest::newRow("both") << true << true << false;
    QTest::newRow("playback bar, smallest window") << true << false << true;
    QTest::newRow("feedback history, smallest window") << false << true << true;
}

// The 3D view gives up the room, on screen and in the stored size: a window
// that grew with them would open larger at every start.
void chiroluxRecordingTest::windowKeepsItsSizeForThePlaybackAndTheFeedbackHistory()
{
    QFETCH(bool, playback);
    QFETCH(bool, feedbackHistory);
    QFETCH(bool, smallest);
    if (smallest) {
        const QSize minimum = window->minimumSizeHint();
        window->resize(minimum);
        QTRY_COMPARE(window->size(), minimum);
    }
    const QSize before = window->size();
    const int canvasHeight = child<QWidget>("canvas")->height();
    if (playback)
        QVERIFY(window->playRecording(recordingOf(10, 100000)));
    if (feedbackHistory)
        child<QAction>("feedbackHistoryAct")->trigger();
    QTRY_VERIFY(child<QWidget>("playbackBar")->isVisible() == playback);
    QTRY_VERIFY(child<QWidget>("feedbackDock")->isVisible() == feedbackHistory);
    QTest::qWait(100);
    // The smallest window has no room to give to the feedback history: it
    // grows, but not in the stored size.
    if (!(smallest && feedbackHistory))
        QCOMPARE(window->size(), before);
    if (playback)
        QVERIFY(child<QWidget>("canvas")->height() < canvasHeight);

    window->close();
    QDomDocument saved;
    QString refused;
    QCOMPARE(clxPreferencesFile::read(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), &saved,
                                      &refused),
             clxPreferencesFile::Read);
    const QDomElement stored = saved.documentElement().firstChildElement("WINDOW");
    QCOMPARE(QSize(stored.attribute("WIDTH").toInt(), stored.attribute("HEIGHT").toInt()), before);
}

void chiroluxRecordingTest::recordingThatCannotPlayIsNamed()
{
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("shopping list\n");
    file.close();
    hxMessageBoxCatcher catcher;
    QVERIFY(!window->playRecording(path));
    QTRY_COMPARE(catcher.count(), 1);
    QVERIFY2(catcher.last().text.contains(path), qPrintable(catcher.last().text));
    QVERIFY(catcher.last().text.contains(QStringLiteral("not a chirolux-sim recording")));
    QVERIFY(!hxNorva::getInstance()->isConnected());
    QVERIFY(!child<QWidget>("playbackBar")->isVisible());
}

void chiroluxRecordingTest::playbackThatStopsStopsTheDrivenFinger_data()
{
    QTest::addColumn<bool>("pausedFromTheBar");
    QTest::newRow("playback ends") << false;
    QTest::newRow("paused from the playback bar") << true;
}

// A playback whose finger sits in the virtual object drives the controller;
// when it ends, or is paused from its bar, the finger is told 0.
void chiroluxRecordingTest::playbackThatStopsStopsTheDrivenFinger()
{
    QFETCH(bool, pausedFromTheBar);
    hxNorva* norva = hxNorva::getInstance();
    // The address first: commands must never go to the factory default.
    norva->getConnectionDialog()->setControllerIp(QStringLiteral("127.0.0.1"));
    norva->getConnectionDialog()->setConnectionTfb(true);
    const QByteArray driven("tfb 1 [0 1 1 0.8]\0", 18);
    const QByteArray stopped("tfb 1 [0 1 0 0.8]\0", 18);

    window->startDemoOnceOnline(2);
    QVERIFY(window->playRecording(recordingOf(30, 20000, true)));
    // Paused before its end: a playback that goes round and round. The
    // looping setting outlives a playback.
    norva->setPlaybackLooping(pausedFromTheBar);
    QVector<QByteArray> commands;
    QTRY_VERIFY(!(commands += takeCommands()).isEmpty());
    QCOMPARE(commands, QVector<QByteArray>{driven});
    if (pausedFromTheBar) {
        QToolButton* play = child<QToolButton>("playButton");
        QTRY_COMPARE(play->toolTip(), QStringLiteral("Pause"));
        QTest::mouseClick(play, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!norva->getPlaybackState().running, 10000);
    QTRY_COMPARE(commands += takeCommands(), (QVector<QByteArray>{driven, stopped}));
    QTest::qWait(200);
    QVERIFY(takeCommands().isEmpty());
}

// --loop on a recording of a single datagram: it plays round and round, no
// faster than the playback's bound.
void chiroluxRecordingTest::loopedRecordingOfOneDatagramPlaysRound()
{
    hxNorva* norva = hxNorva::getInstance();
    QVERIFY(window->playRecording(recordingOf(1, 0), true));
    QTRY_VERIFY(norva->getPlaybackState().running);
    const quint64 before = norva->getFrameStatistics().getDatagrams();
    QTest::qWait(300);
    const quint64 played = norva->getFrameStatistics().getDatagrams() - before;
    QVERIFY2(played >= 10 && played <= 400, qPrintable(QString::number(played)));
    QVERIFY(norva->getPlaybackState().looping);
}

// Opening a FIFO would wait for a writer for good: the menu refuses it as
// --play does, before opening it.
void chiroluxRecordingTest::fifoOpenedFromTheMenuIsRefusedAtOnce()
{
    const QString path = folder.filePath(QStringLiteral("live.rec"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QTimer::singleShot(0, this, [&] {
        auto* dialog = window->findChild<QFileDialog*>("openRecordingDialog");
        if (!dialog)
            return;
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    hxMessageBoxCatcher catcher;
    QElapsedTimer clock;
    clock.start();
    child<QAction>("openRecordingAct")->trigger();
    QTRY_COMPARE(catcher.count(), 1);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(catcher.last().text.contains(path), qPrintable(catcher.last().text));
    QVERIFY(!hxNorva::getInstance()->isConnected());
}

// A file of 1 GiB whose first datagram is followed by nothing but zeros:
// refused at its second datagram, without holding the rest of the file.
void chiroluxRecordingTest::fileThatOnlyClaimsToBeALargeRecordingIsRefusedWithBoundedMemory()
{
    const QString path = folder.filePath(QStringLiteral("claims.rec"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(hxRecording::header + hxRecording::record(0, "frame"));
    QVERIFY(file.resize(hxRecording::maxFileSize));
    file.close();

    rusage before = {};
    getrusage(RUSAGE_SELF, &before);
    hxMessageBoxCatcher catcher;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!window->playRecording(path));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    rusage after = {};
    getrusage(RUSAGE_SELF, &after);
    const long grownKiB = after.ru_maxrss - before.ru_maxrss;
    QVERIFY2(grownKiB < 64 * 1024, qPrintable(QString::number(grownKiB)));
    QTRY_COMPARE(catcher.count(), 1);
    QVERIFY2(catcher.last().text.contains(QStringLiteral("datagram 2")), qPrintable(catcher.last().text));
    QVERIFY(!hxNorva::getInstance()->isConnected());
}

QTEST_MAIN(chiroluxRecordingTest)
#include "tst_chiroluxRecording.moc"
