// The window's start options and its saved image: a command line taking the
// program online into a demo with tactile feedback on, going online at start
// with no server, and the 3D view written as a PNG.

#include "clxStartOptions.h"
#include "clxWindow.h"
#include "hxGLCanvas.h"
#include "hxMessageBoxCatcher.h"
#include "hxNVConnectionDialog.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "testHands.h"
#include "testWindow.h"

#include <QAction>
#include <QDateTime>
#include <QDomDocument>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QUdpSocket>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Each test gets a fresh test server and main window from init(). cleanup() drops both and then
// resets the shared facade's settings, so no test inherits another's connection, window or
// options.
class clxWindowOptionsTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain() before it builds the application, so the canvas's default
    // surface format is in place before any GL widget is created.
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startOptionsGoOnlineIntoTheDemo();
    void onlineAtStartWithoutServerTellsTheTimeout();
    void portChosenBySystemShowsOnceOnline();
    void savedImageShowsTheHand();
    void savedImageIsNamedWithItsFullPath();
    void unwritableImageFileWarns();
    void saveImageProposesATimestampedPicture();

private:
    // Looks up an object of type T by name under the current window, so it is usable only between
    // init() and cleanup(), while the window exists.
    template <typename T>
    T* child(const QString& name) const { return namedChild<T>(window.get(), name); }

    std::unique_ptr<hxNVTestServer> server;
    std::unique_ptr<clxWindow> window;
};

void clxWindowOptionsTest::initTestCase()
{
    Q_INIT_RESOURCE(images);
    // The test answers Qt's own file dialog, whatever the desktop offers.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void clxWindowOptionsTest::init()
{
    // A failed QVERIFY in init() skips the test function, so no test runs on the user's own
    // settings.
    QVERIFY(useFreshTestSettings());
    server.reset(new hxNVTestServer);
    window.reset(new clxWindow);
    window->show();
    // Waits until the window is mapped, so visibility checks and the saved image see a shown
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void clxWindowOptionsTest::cleanup()
{
    server.reset();
    window.reset();
    // Ends the run settings a test left in the one facade.
    QDomDocument document;
    hxNorva::getInstance()->readXMLSettings(document.createElement("SERVER"));
}

void clxWindowOptionsTest::startOptionsGoOnlineIntoTheDemo()
{
    hxNorva* norva = server->norva();
    // The spies are attached before the options are applied, so no signal emitted during apply()
    // is missed.
    QSignalSpy connected(norva, &hxNorva::connected);
    QSignalSpy tfbEnable(norva, &hxNorva::tfb_enable);
    QSignalSpy controller(norva, &hxNorva::IpForTFB);
    auto* demoDialog = child<QDialog>("demoDialog");
    // The dialog is known here only as a QDialog, so its own signal is named by its signature
    // string.
    QSignalSpy demoStarted(demoDialog, SIGNAL(startDemoRequested(int)));

    clxStartOptions options;
    QCOMPARE(options.parse({"chirolux", "--port", QString::number(server->dataPort()), "--online", "--demo", "2",
                            "--controller", "127.0.0.1"}),
             int(clxStartOptions::Run));
    options.apply(*window);
    QVERIFY(!norva->getConnectionDialog()->isVisible());
    // Sends an empty frame every 100 ms until the facade reports a connection, for at most 50
    // tries (about 5 s). The socket may not be listening yet when the first datagram goes out.
    for (int attempt = 0; attempt < 50 && connected.isEmpty(); ++attempt) {
        server->send(hxNVTestServer::datagram(0, {}));
        connected.wait(100);
    }
    QVERIFY(norva->isConnected());
    // The start options go online without asking, so the connection dialog must stay hidden before
    // and after connecting.
    QVERIFY(!norva->getConnectionDialog()->isVisible());

    // As after the Demo menu's "Handling of a virtual object".
    QCOMPARE(demoStarted.count(), 1);
    QCOMPARE(demoStarted.first().first().toInt(), 2);
    QVERIFY(demoDialog->isVisible());
    QVERIFY(child<QAction>("stopDemoAct")->isEnabled());
    // The tactile channel opens on these notices.
    QCOMPARE(tfbEnable.count(), 1);
    QCOMPARE(tfbEnable.first().first().toBool(), true);
    QCOMPARE(controller.count(), 1);
    QCOMPARE(controller.first().first().toString(), QString("127.0.0.1"));

    // The demo starts once only: going offline stops it, and going online
    // again later starts none.
    server->goOffline();
    // The spy is cleared only after going offline, so only a start caused by coming online again
    // would be counted.
    demoStarted.clear();
    QVERIFY(server->goOnline());
    QVERIFY(demoStarted.isEmpty());
    QVERIFY(!child<QAction>("stopDemoAct")->isEnabled());
}

void clxWindowOptionsTest::onlineAtStartWithoutServerTellsTheTimeout()
{
    hxMessageBoxCatcher catcher;
    clxStartOptions options;
    QCOMPARE(options.parse({"chirolux", "--port", QString::number(server->dataPort()), "--online"}),
             int(clxStartOptions::Run));
    options.apply(*window);
    QVERIFY(catcher.wait(0, 5000));
    QCOMPARE(catcher.last().title, QString("[Norvalib] Error"));
    // The box names the port and what to check, after the first sentence.
    const QString port = QString::number(server->dataPort());
    QCOMPARE(catcher.last().text,
             QString("Timeout while waiting for udp data.\nGoing offline...\n\nNothing arrived on UDP port %1. "
                     "Check that the tracking server runs and sends its data to this computer's address and port "
                     "%1, and that no firewall blocks UDP on that port.")
                 .arg(port));
    // After the timeout the facade is offline, and the Go online action is enabled again so the
    // user can retry.
    QVERIFY(!server->norva()->isConnected());
    QVERIFY(child<QAction>("goOnlineAct")->isEnabled());
}

// With --port 0 nobody knows the port before the system has chosen it: the
// status bar tells it once data arrive there, until the program goes
// offline.
void clxWindowOptionsTest::portChosenBySystemShowsOnceOnline()
{
    hxNorva* norva = server->norva();
    QSignalSpy connected(norva, &hxNorva::connected);
    clxStartOptions options;
    QCOMPARE(options.parse({"chirolux", "--port", "0", "--online"}), int(clxStartOptions::Run));
    options.apply(*window);
    // QTRY_VERIFY polls for up to 5 s until the system has bound a port, because with port 0 the
    // number is unknown until then.
    QTRY_VERIFY(norva->getListeningPort() != 0);
    const quint16 port = norva->getListeningPort();

    QUdpSocket sender;
    for (int attempt = 0; attempt < 50 && connected.isEmpty(); ++attempt) {
        sender.writeDatagram(hxNVTestServer::datagram(0, {}), QHostAddress::LocalHost, port);
        connected.wait(100);
    }
    QVERIFY(norva->isConnected());
    // The port the system chose stays the same once data have arrived on it.
    QCOMPARE(norva->getListeningPort(), port);
    QStatusBar* statusBar = window->statusBar();
    QCOMPARE(statusBar->currentMessage(), QString("Listening on UDP port %1").arg(port));

    server->goOffline();
    // Going offline clears the port message from the status bar.
    QVERIFY(statusBar->currentMessage().isEmpty());
}

void clxWindowOptionsTest::savedImageShowsTheHand()
{
    QVERIFY(server->goOnline());
    // The fed frame must stay for the drawing.
    server->norva()->pauseUpdate();
    const hxNVTestServer::Hand hand = flatHand();
    QVERIFY(server->feed(hxNVTestServer::datagram(1, {hand})));
    auto* canvas = child<hxGLCanvas>("canvas");
    canvas->setViewOrientation(hxMatrix().setIdentity());
    canvas->setViewCenter(hand.position + hxVector(10.0, 20.0, 0.0));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fileName = folder.filePath("view.png");
    QVERIFY(window->saveImage(fileName));

    const QImage image(fileName);
    QVERIFY(!image.isNull());
    // The image is in device pixels. For example, a canvas of 800 by 600 at a pixel ratio of 2
    // gives a 1600 by 1200 image.
    QCOMPARE(image.size(), canvas->size() * canvas->devicePixelRatio());
    int pixels[5] = {0, 0, 0, 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // fingerOfPixel gives a finger index from 0 to 4 for a finger colour, or a negative
            // value for any other pixel, which is not counted.
            const int finger = fingerOfPixel(image.pixel(x, y));
            if (finger >= 0)
                ++pixels[finger];
        }
    }
    // Every finger must cover more than 20 pixels. The message reports the finger and its count
    // when one falls short.
    for (int f = 0; f < 5; ++f)
        QVERIFY2(pixels[f] > 20, qPrintable(QString("finger %1: %2 pixels").arg(f).arg(pixels[f])));
}

// A name relative to the working folder is told in full.
void clxWindowOptionsTest::savedImageIsNamedWithItsFullPath()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    const bool saved = window->saveImage("view.png");
    // The working folder is restored before any check, so a failing QVERIFY cannot leave later
    // tests in a folder that is deleted when the test returns.
    QDir::setCurrent(working);
    QVERIFY(saved);
    QCOMPARE(window->statusBar()->currentMessage(),
             QString("Image saved to %1").arg(QDir(folder.path()).absoluteFilePath("view.png")));
}

void clxWindowOptionsTest::unwritableImageFileWarns()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The subfolder "missing" is never created, so writing the file must fail.
    const QString fileName = folder.filePath("missing/view.png");
    hxMessageBoxCatcher catcher;
    QVERIFY(!window->saveImage(fileName));
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().title, QString("Error"));
    QCOMPARE(catcher.last().icon, QMessageBox::Warning);
    QVERIFY2(catcher.last().text.contains(fileName), qPrintable(catcher.last().text));
    // A failed save leaves no file behind.
    QVERIFY(!QFile::exists(fileName));
}

void clxWindowOptionsTest::saveImageProposesATimestampedPicture()
{
    // In the File menu, before Quit.
    QMenu* fileMenu = window->menuBar()->actions().first()->menu();
    QVERIFY(fileMenu);
    const QList<QAction*> items = fileMenu->actions();
    QAction* saveImageAct = child<QAction>("saveImageAct");
    // Save Image must sit directly before Quit: its index plus one must equal Quit's index.
    QCOMPARE(items.indexOf(saveImageAct) + 1, items.indexOf(child<QAction>("quitAct")));
    QCOMPARE(saveImageAct->shortcut(), QKeySequence("Ctrl+S"));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fileName = folder.filePath("chosen.png");
    QString proposed;
    // trigger() blocks in the file dialog's modal loop. This zero-delay timer fires inside that
    // loop, records the name the dialog proposes, replaces it with the temporary path and accepts.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = window->findChild<QFileDialog*>("saveImageDialog");
        if (!dialog)
            return;
        proposed = dialog->selectedFiles().value(0);
        dialog->selectFile(fileName);
        static_cast<QDialog*>(dialog)->accept();
    });
    const QDateTime before = QDateTime::currentDateTime();
    saveImageAct->trigger();
    // The two readings bracket the moment the dialog proposed its name.
    const QDateTime after = QDateTime::currentDateTime();

    // The pictures folder, or the home folder on a desktop without one.
    QDir pictures(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    if (!pictures.exists())
        pictures = QDir::home();
    const QFileInfo info(proposed);
    QCOMPARE(info.absolutePath(), pictures.absolutePath());
    const QDateTime stamp = QDateTime::fromString(info.fileName(), "'chirolux-'yyyy-MM-dd-HHmmss'.png'");
    QVERIFY2(stamp.isValid(), qPrintable(info.fileName()));
    // The stamp keeps only whole seconds, so it can fall before `before`. For example, `before` =
    // 12:00:00.700 and a name made at 12:00:00.800 give a stamp of 12:00:00. Allowing one second
    // earlier covers this.
    QVERIFY(stamp >= before.addSecs(-1) && stamp <= after);
    // Checks that the image was written to the file chosen in the dialog, not to the proposed one.
    QVERIFY(!QImage(fileName).isNull());
}

QTEST_MAIN(clxWindowOptionsTest)
#include "tst_clxWindowOptions.moc"
