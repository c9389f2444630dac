// The tracking facade against real datagrams on 127.0.0.1: going online and
// offline, the failure messages, Cancel during the first poll, the poll loop
// with pause and resume, and what every query family answers.
#include "hxMessageBoxCatcher.h"
#include "hxNVConnectionDialog.h"
#include "hxNVMessageDialog.h"
#include "hxNVTestServer.h"
#include "hxNVThread.h"
#include "hxNorva.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Lets QCOMPARE print a mismatching hxVector; QTest frees the string that QTest::toString returns.
char* toString(const hxVector& v)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3)").arg(v.x).arg(v.y).arg(v.z));
}

// Prints the matrix row by row as m(row, column), four rows of four values.
char* toString(const hxMatrix& m)
{
    QStringList rows;
    for (int row = 0; row < 4; ++row)
        rows << QStringLiteral("(%1 %2 %3 %4)").arg(m(row, 0)).arg(m(row, 1)).arg(m(row, 2)).arg(m(row, 3));
    return QTest::toString(rows.join(QLatin1Char(' ')));
}

using FingerQuery = void (*)(const hxNorva&);
// Registered as a metatype so a function pointer can be a test data column, as in
// fingerIndexAboveFourStopsProgram_data.
Q_DECLARE_METATYPE(FingerQuery)

namespace {

// The title every library failure message box is expected to carry.
const QString errorTitle = QStringLiteral("[Norvalib] Error");

hxMatrix identity()
{
    return hxMatrix::getIdentityMatrix();
}

// Sets the upper-left 2x2 block to [[0, -1], [1, 0]], a 90 degree turn about Z for column vectors.
// The query tests use it to check that rotations arrive column by column.
hxMatrix rotationZ90()
{
    hxMatrix m = identity();
    m(0, 0) = 0.0;
    m(0, 1) = -1.0;
    m(1, 0) = 1.0;
    m(1, 1) = 0.0;
    return m;
}

// Binding with DontShareAddress succeeds only while no other socket holds the port, so the tests
// use it to see that the facade released its data port. The probe socket closes on return.
bool portIsFree(quint16 port)
{
    QUdpSocket socket;
    return socket.bind(QHostAddress::AnyIPv4, port, QUdpSocket::DontShareAddress);
}

// The facade's worker thread, found among its children; tests check it is not running after failed
// or cancelled attempts.
hxNVThread* worker()
{
    return hxNorva::getInstance()->findChild<hxNVThread*>();
}

// One item of each kind but hands, with distinct values; rotations given
// column by column.
const QByteArray devicesFrame =
    "fr 42\n"
    "ts 12.5\n"
    "6dcal 3\n"
    "6d 2 [7 0.5][1 2 3 10 20 30][1 2 3 4 5 6 7 8 9] [8 -1][4 5 6 0 0 0][1 0 0 0 1 0 0 0 1]\n"
    "6df 2 [2 0.75 5][10 11 12 1 2 3][0 1 0 -1 0 0 0 0 1] [4 -1 0][0 0 0 0 0 0][1 0 0 0 1 0 0 0 1]\n"
    "6dmt 2 [5 0.25 3][7 8 9][1 0 0 0 0 1 0 -1 0] [6 -1 1][0 0 0][1 0 0 0 1 0 0 0 1]\n"
    "3d 2 [11 1][1.5 2.5 3.5] [12 0.25][4 5 6]\n";

// Each finger's fields are offset by its index and finger 2 alone is rotated. A query that reads
// the wrong finger or the wrong field therefore gives a different value. Side 0 is the left hand,
// as handQueries checks.
hxNVTestServer::Hand handWithDistinctFingers()
{
    hxNVTestServer::Hand hand;
    hand.id = 4;
    hand.quality = 0.5;
    hand.side = 0;
    hand.position = hxVector(100.0, 200.0, 300.0);
    hand.rotation = rotationZ90();
    for (int i = 0; i < 5; ++i) {
        hxNVTestServer::Finger finger;
        finger.tipPosition = hxVector(i, 10.0 + i, 20.0 + i);
        finger.tipRotation = i == 2 ? rotationZ90() : identity();
        finger.tipRadius = 5.0 + i;
        finger.outerLength = 20.0 + i;
        finger.middleLength = 30.0 + i;
        finger.innerLength = 40.0 + i;
        finger.outerMiddleAngle = 50.0 + i;
        finger.middleInnerAngle = 60.0 + i;
        hand.fingers.append(finger);
    }
    return hand;
}

// Hands with only their IDs set, every other field left at its Hand default.
QByteArray handsFrame(quint32 frame, std::initializer_list<unsigned long> ids)
{
    QVector<hxNVTestServer::Hand> hands;
    for (unsigned long id : ids) {
        hxNVTestServer::Hand hand;
        hand.id = id;
        hands.append(hand);
    }
    return hxNVTestServer::datagram(frame, hands);
}

} // namespace

// Each test gets a fresh test server from init(), and cleanup() requires the facade to be offline
// once that server is gone. The facade itself is one instance shared by every test.
class tst_hxNorva : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void isOneInstanceThatStartsOffline();
    void goesOnlineOnFirstDatagram();
    void emitsUpdatedOncePerReceivedFrame();
    void decodesOnlyTheNewestWaitingDatagram();
    void goesOffline();
    void goingOfflineWhenAnnouncedIsClean();
    void failedFirstPollShowsMessageAndStaysOffline_data();
    void failedFirstPollShowsMessageAndStaysOffline();
    void takenPortShowsInitErrorWithoutWorker();
    void cancelDuringFirstPollEndsOfflineQuietly_data();
    void cancelDuringFirstPollEndsOfflineQuietly();
    void goesOnlineRightAfterCancel();
    void goingOfflineWhileConnectingIsQuiet();
    void failedPollWhileOnlineClearsRecordsOnly();
    void pauseStopsUpdatesUntilResume();
    void commandsRunDuringAFlood();
    void silenceClearsRecordsAfterOneSecond();
    void closingConnectionDialogEmitsTactileSettings_data();
    void closingConnectionDialogEmitsTactileSettings();
    void countsDatagramsAndLostFrames_data();
    void countsDatagramsAndLostFrames();

    void bodyQueries();
    void skyrodQueries();
    void measurementToolQueries();
    void markerQueries();
    void handQueries();
    void fingerQueries();
    void identifiersAsSent_data();
    void identifiersAsSent();
    void recordsNotHeldGiveNeutralResults();
    void capacityLimitsHeldRecords_data();
    void capacityLimitsHeldRecords();
    void nonFiniteRecordsAreUntracked_data();
    void nonFiniteRecordsAreUntracked();
    void fingerIndexAboveFourStopsProgram_data();
    void fingerIndexAboveFourStopsProgram();

    void readsAndWritesServerSettings();

private:
    hxNorva* norva() const { return hxNorva::getInstance(); }

    // Recreated for every test; reset before the offline check in cleanup().
    std::unique_ptr<hxNVTestServer> m_server;
};

// A data port of 0 would mean the server found no port to use.
void tst_hxNorva::init()
{
    m_server = std::make_unique<hxNVTestServer>();
    QVERIFY(m_server->dataPort() != 0);
}

void tst_hxNorva::cleanup()
{
    m_server.reset();
    QVERIFY(!norva()->isConnected());
}

// getInstance returns the same object each time. Before any settings are loaded, the connection
// dialog already exists with the port "5000".
void tst_hxNorva::isOneInstanceThatStartsOffline()
{
    QCOMPARE(hxNorva::getInstance(), hxNorva::getInstance());
    QVERIFY(!norva()->isConnected());
    QVERIFY(norva()->getConnectionDialog());
    QCOMPARE(norva()->getConnectionDialog()->getDataPortString(), QStringLiteral("5000"));
}

// Checks the order of the first announcement: connected() comes before updated(), and hand 2 is
// already visible inside the updated() handler (arg prints it as 1). tfb_enable is emitted once
// with the dialog's setting, off here. The progress dialog is gone and no message box was shown.
void tst_hxNorva::goesOnlineOnFirstDatagram()
{
    QSignalSpy connectedSpy(norva(), &hxNorva::connected);
    QSignalSpy tfbSpy(norva(), &hxNorva::tfb_enable);
    hxMessageBoxCatcher catcher;
    // The first frame is announced like every later one, after connected().
    QStringList announced;
    QObject receiver;
    connect(norva(), &hxNorva::connected, &receiver, [&] { announced << QStringLiteral("connected"); });
    connect(norva(), &hxNorva::updated, &receiver, [&] {
        announced << QStringLiteral("updated %1").arg(norva()->isHandVisible(2));
    });

    QVERIFY(m_server->goOnline(handsFrame(1, {2})));
    QCOMPARE(announced, QStringList({QStringLiteral("connected"), QStringLiteral("updated 1")}));
    QCOMPARE(connectedSpy.count(), 1);
    QCOMPARE(tfbSpy.count(), 1);
    QCOMPARE(tfbSpy.at(0).at(0).toBool(), false);
    QVERIFY(!hxNVTestServer::visibleProgressDialog());
    QCOMPARE(catcher.count(), 0);

    // A later frame replaces the held records: two hands, and hand 6 is among them.
    QVERIFY(m_server->feed(handsFrame(2, {5, 6})));
    QCOMPARE(norva()->getNbHand(), 2);
    QVERIFY(norva()->isHandVisible(6));
}

// One updated() per frame sent, and each frame's hand is visible when its signal arrives.
void tst_hxNorva::emitsUpdatedOncePerReceivedFrame()
{
    QVERIFY(m_server->goOnline());
    QSignalSpy updatedSpy(norva(), &hxNorva::updated);
    for (unsigned long id = 1; id <= 3; ++id) {
        QVERIFY(m_server->send(handsFrame(id, {id})));
        QVERIFY(updatedSpy.wait(2000));
        QCOMPARE(updatedSpy.count(), int(id));
        QVERIFY(norva()->isHandVisible(id));
    }
}

// Three frames queue while paused. On resume only one updated() follows, and it holds frame 3's
// single hand, so the two older datagrams were dropped undecoded.
void tst_hxNorva::decodesOnlyTheNewestWaitingDatagram()
{
    QVERIFY(m_server->goOnline());
    norva()->pauseUpdate();
    QSignalSpy updatedSpy(norva(), &hxNorva::updated);
    for (unsigned long id = 1; id <= 3; ++id)
        QVERIFY(m_server->send(handsFrame(id, {id})));
    norva()->resumeUpdate();
    QVERIFY(updatedSpy.wait(2000));
    QCOMPARE(updatedSpy.count(), 1);
    QCOMPARE(norva()->getNbHand(), 1);
    QVERIFY(norva()->isHandVisible(3));
}

// disconnect() emits disconnected() once, releases the port and makes update() fail. A second
// disconnect() emits nothing.
void tst_hxNorva::goesOffline()
{
    QVERIFY(m_server->goOnline());
    QSignalSpy disconnectedSpy(norva(), &hxNorva::disconnected);
    QSignalSpy updatedSpy(norva(), &hxNorva::updated);
    hxMessageBoxCatcher catcher;

    // A frame the loop announced just before going offline is not shown
    // after it.
    QVERIFY(m_server->send(hxNVTestServer::datagram(5, {})));
    QThread::msleep(100);
    norva()->disconnect();
    QCOMPARE(disconnectedSpy.count(), 1);
    QVERIFY(!norva()->isConnected());
    QVERIFY(portIsFree(m_server->dataPort()));
    QVERIFY(!norva()->update());

    norva()->disconnect();
    QCOMPARE(disconnectedSpy.count(), 1);
    // Delivers anything queued from frame 5 before counting, so a late updated() or message box
    // would show up here.
    QCoreApplication::processEvents();
    QCOMPARE(catcher.count(), 0);
    QCOMPARE(updatedSpy.count(), 0);
}

// A handler of connected() may take the facade offline again at once (a
// message box whose event loop delivers a close): the loop was started
// before and is stopped cleanly.
void tst_hxNorva::goingOfflineWhenAnnouncedIsClean()
{
    QSignalSpy disconnectedSpy(norva(), &hxNorva::disconnected);
    QSignalSpy updatedSpy(norva(), &hxNorva::updated);
    hxMessageBoxCatcher catcher;
    QObject receiver;
    connect(norva(), &hxNorva::connected, &receiver, [this] { norva()->disconnect(); });

    m_server->acceptConnectionDialog();
    QVERIFY(m_server->send(handsFrame(1, {1})));
    // Waits up to three seconds for the single disconnected(); the 50 ms wait afterwards leaves
    // room for a stray updated().
    QTRY_COMPARE_WITH_TIMEOUT(disconnectedSpy.count(), 1, 3000);
    QVERIFY(!norva()->isConnected());
    QVERIFY(portIsFree(m_server->dataPort()));
    QTest::qWait(50);
    QCOMPARE(updatedSpy.count(), 0);
    QCOMPARE(catcher.count(), 0);
}

// An empty firstDatagram means nothing is sent and the first poll times out. 9999 bytes is too
// long for the library to receive. The third datagram ends inside a 6d record.
void tst_hxNorva::failedFirstPollShowsMessageAndStaysOffline_data()
{
    QTest::addColumn<QByteArray>("firstDatagram");
    QTest::addColumn<QString>("message");

    // <port> stands for the data port the facade listened on.
    QTest::newRow("time-out")
        << QByteArray()
        << QStringLiteral("Timeout while waiting for udp data.\nGoing offline...\n\nNothing arrived on UDP port <port>. "
                          "Check that the tracking server runs and sends its data to this computer's address and "
                          "port <port>, and that no firewall blocks UDP on that port.");
    QTest::newRow("datagram too long") << QByteArray(9999, 'x')
                                       << QStringLiteral("Error while sending / receiving udp data.\nGoing offline...");
    QTest::newRow("parse error") << QByteArray("fr 1\n6d 1 [7 1][1 2 3\n")
                                 << QStringLiteral("Error while parsing udp data.\nGoing offline...");
}

// Each failure must show one information box with the error title and no parent, then close the
// progress dialog. The facade stays offline with the port released, and emits neither connected()
// nor disconnected().
void tst_hxNorva::failedFirstPollShowsMessageAndStaysOffline()
{
    QFETCH(QByteArray, firstDatagram);
    QFETCH(QString, message);
    QSignalSpy connectedSpy(norva(), &hxNorva::connected);
    QSignalSpy disconnectedSpy(norva(), &hxNorva::disconnected);
    hxMessageBoxCatcher catcher;

    m_server->acceptConnectionDialog();
    QVERIFY(hxNVTestServer::visibleProgressDialog());
    if (!firstDatagram.isEmpty())
        QVERIFY(m_server->send(firstDatagram));

    QVERIFY(catcher.wait(0, 3000));
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().title, errorTitle);
    // Fills the actual data port into the expected time-out text before comparing.
    QCOMPARE(catcher.last().text, message.replace("<port>", QString::number(m_server->dataPort())));
    QCOMPARE(catcher.last().icon, QMessageBox::Information);
    QCOMPARE(catcher.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!catcher.last().hasParent);

    QTRY_VERIFY(!hxNVTestServer::visibleProgressDialog());
    QVERIFY(!norva()->isConnected());
    QVERIFY(portIsFree(m_server->dataPort()));
    QCOMPARE(connectedSpy.count(), 0);
    QCOMPARE(disconnectedSpy.count(), 0);
}

// A socket bound to the data port first makes the library's start fail. The box is checked right
// after the dialog is accepted, without waiting, so it is shown before any progress dialog or
// worker. None of either appears.
void tst_hxNorva::takenPortShowsInitErrorWithoutWorker()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, m_server->dataPort(), QUdpSocket::DontShareAddress));
    hxMessageBoxCatcher catcher;

    m_server->acceptConnectionDialog();
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().title, errorTitle);
    QCOMPARE(catcher.last().text, QStringLiteral("Norvalib init error.\nCheck network preferences."));
    QCOMPARE(catcher.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!catcher.last().hasParent);
    QVERIFY(!hxNVTestServer::visibleProgressDialog());
    QVERIFY(!worker()->isRunning());
    QVERIFY(!norva()->isConnected());
}

// Cancel is followed either by a datagram or by nothing, so the worker's first poll ends either
// way.
void tst_hxNorva::cancelDuringFirstPollEndsOfflineQuietly_data()
{
    QTest::addColumn<bool>("datagramAfterCancel");
    QTest::newRow("datagram arrives after Cancel") << true;
    QTest::newRow("poll times out after Cancel") << false;
}

// Clicking Cancel hides the progress dialog at once; the worker's poll then ends on its own.
void tst_hxNorva::cancelDuringFirstPollEndsOfflineQuietly()
{
    QFETCH(bool, datagramAfterCancel);
    QSignalSpy connectedSpy(norva(), &hxNorva::connected);
    QSignalSpy updatedSpy(norva(), &hxNorva::updated);
    hxMessageBoxCatcher catcher;

    m_server->acceptConnectionDialog();
    hxNVMessageDialog* progress = hxNVTestServer::visibleProgressDialog();
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), QStringLiteral("Connecting to Norva..."));
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    QVERIFY(!progress->isVisible());
    if (datagramAfterCancel)
        QVERIFY(m_server->send(handsFrame(1, {1})));

    // The library is closed once the worker's poll has returned.
    QTRY_VERIFY_WITH_TIMEOUT(portIsFree(m_server->dataPort()), 3000);
    QVERIFY(!worker()->isRunning());
    // Delivers any queued connected() or updated() before the counts are checked.
    QCoreApplication::processEvents();
    QVERIFY(!norva()->isConnected());
    QCOMPARE(connectedSpy.count(), 0);
    QCOMPARE(updatedSpy.count(), 0);
    QCOMPARE(catcher.count(), 0);
    // Mutex free (a poll that finds it taken would report success) and no
    // handle left.
    QVERIFY(!norva()->update());
}

// Cancels by calling reject() directly and goes online again at once through the server helper.
// Both must work without any message box.
void tst_hxNorva::goesOnlineRightAfterCancel()
{
    hxMessageBoxCatcher catcher;
    m_server->acceptConnectionDialog();
    hxNVMessageDialog* progress = hxNVTestServer::visibleProgressDialog();
    QVERIFY(progress);
    progress->reject();

    // The cancelled attempt still holds the port until its poll returns.
    QVERIFY(m_server->goOnline(handsFrame(1, {9})));
    QCOMPARE(catcher.count(), 0);
}

// The facade goes offline while the first poll may still be running. The result must be quiet,
// with no connected() and no box, and leave the port free and no progress dialog.
void tst_hxNorva::goingOfflineWhileConnectingIsQuiet()
{
    QSignalSpy connectedSpy(norva(), &hxNorva::connected);
    hxMessageBoxCatcher catcher;
    m_server->acceptConnectionDialog();
    // The worker may or may not have reported this frame when the attempt ends.
    QVERIFY(m_server->send(handsFrame(1, {1})));

    m_server->goOffline();
    QTest::qWait(50);
    QVERIFY(!norva()->isConnected());
    QVERIFY(!hxNVTestServer::visibleProgressDialog());
    QVERIFY(portIsFree(m_server->dataPort()));
    QCOMPARE(connectedSpy.count(), 0);
    QCOMPARE(catcher.count(), 0);
}

// A hand record cut off inside its position makes one poll fail while online. update() reports
// false, but the facade stays connected and emits no disconnected().
void tst_hxNorva::failedPollWhileOnlineClearsRecordsOnly()
{
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(handsFrame(1, {1})));
    QVERIFY(norva()->isHandVisible(1));
    QSignalSpy updatedSpy(norva(), &hxNorva::updated);
    QSignalSpy disconnectedSpy(norva(), &hxNorva::disconnected);
    hxMessageBoxCatcher catcher;

    QVERIFY(m_server->send("fr 2\ngl 1 [1 1 1 0][1 2\n"));
    QVERIFY(!norva()->update());
    QVERIFY(norva()->isConnected());
    // The failed poll empties every family: no hands, and -1 for the body calibration count, as
    // when nothing is held.
    QCOMPARE(norva()->getNbHand(), 0);
    QVERIFY(!norva()->isHandVisible(1));
    QCOMPARE(norva()->getNbBodyCal(), -1);
    // The view must not go on showing the hand the queries no longer hold.
    QCOMPARE(updatedSpy.count(), 1);
    QCOMPARE(disconnectedSpy.count(), 0);
    // Posted events are delivered so a queued message box would be counted.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(catcher.count(), 0);

    // The next good frame is decoded as usual.
    QVERIFY(m_server->feed(handsFrame(3, {1})));
    QVERIFY(norva()->isHandVisible(1));
}

// While paused, a sent frame causes no updated() and the held records stay those of frame 1.
// Resume decodes it with a single updated().
void tst_hxNorva::pauseStopsUpdatesUntilResume()
{
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(handsFrame(1, {1})));
    norva()->pauseUpdate();
    QSignalSpy updatedSpy(norva(), &hxNorva::updated);

    QVERIFY(m_server->send(handsFrame(2, {2})));
    QTest::qWait(100);
    QCOMPARE(updatedSpy.count(), 0);
    QVERIFY(norva()->isHandVisible(1));
    QVERIFY(!norva()->isHandVisible(2));

    norva()->resumeUpdate();
    QVERIFY(updatedSpy.wait(2000));
    QCOMPARE(updatedSpy.count(), 1);
    QVERIFY(norva()->isHandVisible(2));
}

// A flood of datagrams faster than they are read holds the loop only for a
// bounded round: a command given meanwhile runs within a frame or two.
void tst_hxNorva::commandsRunDuringAFlood()
{
    QVERIFY(m_server->goOnline());
    const quint16 port = m_server->dataPort();
    std::atomic<bool> stop(false);
    // Bounded in time and count, to 127.0.0.1 only.
    // Batches of datagrams per system call outpace a reader that takes one
    // per call.
    std::thread flood([port, &stop] {
        // Plain POSIX sockets are used because sendmmsg sends all 64 datagrams of a batch in one
        // call. The flood stops after 100000 rounds, after 3 seconds, or when stop is set.
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        QByteArray datagram = handsFrame(7, {7});
        constexpr int batch = 64;
        iovec parts[batch];
        mmsghdr messages[batch] = {};
        for (int i = 0; i < batch; ++i) {
            parts[i] = {datagram.data(), std::size_t(datagram.size())};
            messages[i].msg_hdr.msg_name = &to;
            messages[i].msg_hdr.msg_namelen = sizeof to;
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < 100000 && clock.elapsed() < 3000 && !stop; ++round)
            sendmmsg(fd, messages, batch, 0);
        close(fd);
    });
    // The 200 ms head start lets the flood fill the socket before any command is timed.
    QThread::msleep(200);

    // Each round times one pauseUpdate and resumeUpdate pair, five rounds 50 ms apart; only the
    // longest round is checked.
    QVector<qint64> waits;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        norva()->pauseUpdate();
        norva()->resumeUpdate();
        waits.append(clock.elapsed());
        QThread::msleep(50);
    }
    stop = true;
    flood.join();
    // Lets the loop work through what the flood left before the next test.
    QTest::qWait(100);
    const qint64 longest = *std::max_element(waits.cbegin(), waits.cend());
    QVERIFY2(longest < 100, qPrintable(QStringLiteral("pause and resume took %1 ms").arg(longest)));
}

// The records stay while frames are due, go after a second without any, and
// updated() tells the readers so; the facade stays Online. Paused, the last
// frame stays however long the pause lasts.
void tst_hxNorva::silenceClearsRecordsAfterOneSecond()
{
    QVERIFY(m_server->goOnline());
    QSignalSpy updatedSpy(norva(), &hxNorva::updated);
    QElapsedTimer clock;
    QVERIFY(m_server->send(handsFrame(1, {1})));
    QVERIFY(updatedSpy.wait(2000));
    clock.start();
    updatedSpy.clear();

    QTRY_VERIFY_WITH_TIMEOUT(!norva()->isHandVisible(1), 2000);
    QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(updatedSpy.count(), 1);
    QCOMPARE(norva()->getNbHand(), 0);
    QVERIFY(norva()->isConnected());

    // A new frame is held again. Once paused, the records survive 1300 ms, longer than the silence
    // that cleared them above.
    QVERIFY(m_server->send(handsFrame(2, {2})));
    QVERIFY(updatedSpy.wait(2000));
    norva()->pauseUpdate();
    QTest::qWait(1300);
    QVERIFY(norva()->isHandVisible(2));
}

// Both settings of tactile feedback are run through the same dialog closing.
void tst_hxNorva::closingConnectionDialogEmitsTactileSettings_data()
{
    QTest::addColumn<bool>("tfb");
    QTest::newRow("tactile feedback off") << false;
    QTest::newRow("tactile feedback on") << true;
}

// The single-shot lambda runs from the event loop showConnectionDialog starts. It waits for the
// dialog to be exposed and rejects it, so the call returns.
void tst_hxNorva::closingConnectionDialogEmitsTactileSettings()
{
    QFETCH(bool, tfb);
    hxNVConnectionDialog* dialog = norva()->getConnectionDialog();
    dialog->setControllerIp(QStringLiteral("127.0.0.1"));
    dialog->setConnectionTfb(tfb);
    QSignalSpy tfbSpy(norva(), &hxNorva::tfb_enable);
    QSignalSpy ipSpy(norva(), &hxNorva::IpForTFB);

    QTimer::singleShot(0, dialog, [dialog] {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->reject();
    });
    norva()->showConnectionDialog();

    // Even on Cancel, tfb_enable carries the dialog's setting. IpForTFB comes only with feedback
    // on, carrying the address.
    QCOMPARE(tfbSpy.count(), 1);
    QCOMPARE(tfbSpy.at(0).at(0).toBool(), tfb);
    QCOMPARE(ipSpy.count(), tfb ? 1 : 0);
    if (tfb)
        QCOMPARE(ipSpy.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    // Cancel starts no connection: no progress dialog, no worker running, port free.
    QVERIFY(!hxNVTestServer::visibleProgressDialog());
    QVERIFY(!worker()->isRunning());
    QVERIFY(portIsFree(m_server->dataPort()));
}

// Steps after going online and decoding frame 1: "f7" sends frame 7 and polls,
// "s7" only sends it, "pause" and "resume" as the buttons do (resume waits for
// the poll of what queued up). Paused, sent frames queue up and the next poll
// drops them for the newest.
void tst_hxNorva::countsDatagramsAndLostFrames_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("datagrams");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("lastFrame");

    QTest::newRow("consecutive") << "f2 f3 f4" << 3 << 3 << 0 << 4;
    QTest::newRow("gap of three") << "f2 f6 f7" << 3 << 3 << 3 << 7;
    QTest::newRow("dropped as older") << "pause s2 s3 f4" << 3 << 1 << 0 << 4;
    QTest::newRow("dropped and lost") << "pause s2 s3 f8" << 3 << 1 << 4 << 8;
    // 1 after 3 is a restart, so there is no loss and the last frame is 2.
    QTest::newRow("restarted counter") << "f2 f3 f1 f2" << 4 << 4 << 0 << 2;
    // The pause starts a new run, so 50 after 2 and 51 after 50 count no loss.
    QTest::newRow("pause starts a new run") << "f2 pause s50 resume f51" << 3 << 3 << 0 << 51;
}

// Going online decodes frame 0; feeding frame 1 then gives a baseline with no loss. Datagrams and
// frames are compared as differences from that baseline, lost and lastFrame as totals.
void tst_hxNorva::countsDatagramsAndLostFrames()
{
    QFETCH(QString, steps);
    QFETCH(int, datagrams);
    QFETCH(int, frames);
    QFETCH(int, lost);
    QFETCH(int, lastFrame);

    QVERIFY(m_server->goOnline(handsFrame(0, {})));
    const hxNVFrameStatistics& statistics = norva()->getFrameStatistics();
    // At least one datagram was read to go online, and it gave exactly one frame.
    QVERIFY(statistics.getDatagrams() >= 1);
    QCOMPARE(statistics.getFrames(), uint64_t(1));
    // Also drains what going online left waiting.
    QVERIFY(m_server->feed(handsFrame(1, {})));
    const hxNVFrameStatistics before = statistics;
    QCOMPARE(before.getLostFrames(), uint64_t(0));

    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("pause")) {
            norva()->pauseUpdate();
        } else if (step == QLatin1String("resume")) {
            QSignalSpy updatedSpy(norva(), &hxNorva::updated);
            norva()->resumeUpdate();
            QVERIFY(updatedSpy.wait(2000));
        } else {
            // The number after the step's letter is the frame number; "f" feeds and waits for the
            // poll, "s" only sends.
            const QByteArray frame = handsFrame(step.midRef(1).toUInt(), {});
            QVERIFY(step.startsWith(QLatin1Char('f')) ? m_server->feed(frame) : m_server->send(frame));
        }
    }
    QCOMPARE(statistics.getDatagrams() - before.getDatagrams(), uint64_t(datagrams));
    QCOMPARE(statistics.getFrames() - before.getFrames(), uint64_t(frames));
    QCOMPARE(statistics.getLostFrames(), uint64_t(lost));
    QCOMPARE(statistics.getLastFrame(), uint32_t(lastFrame));

    // Going online again starts from nothing.
    m_server->goOffline();
    QVERIFY(m_server->goOnline(handsFrame(9, {})));
    QCOMPARE(statistics.getFrames(), uint64_t(1));
    QCOMPARE(statistics.getLostFrames(), uint64_t(0));
    QCOMPARE(statistics.getLastFrame(), uint32_t(9));
}

// devicesFrame gives two bodies, 7 and 8, and a body calibration count of 3. Body 8 has quality -1
// yet is visible.
void tst_hxNorva::bodyQueries()
{
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(devicesFrame));
    const hxNorva& n = *norva();

    QCOMPARE(n.getNbBody(), 2);
    QCOMPARE(n.getNbBodyCal(), 3);
    QCOMPARE(n.getBodyIndexByID(8), 1);
    QCOMPARE(n.getBodyIDByIndex(0), 7ul);
    QVERIFY(n.isBodyVisible(7));
    QVERIFY(n.isBodyVisible(8)); // a body is visible whatever its quality
    QCOMPARE(n.getBodyQuality(7), 0.5);
    QCOMPARE(n.getBodyQuality(8), -1.0);
    hxVector v;
    n.getBodyPosition(7, v);
    QCOMPARE(v, hxVector(1, 2, 3));
    QCOMPARE(n.getBodyPosition(8), hxVector(4, 5, 6));
    n.getBodyAngles(7, v);
    QCOMPARE(v, hxVector(10, 20, 30));
    QCOMPARE(n.getBodyAngles(7), hxVector(10, 20, 30));

    // The nine reals are read column by column.
    hxMatrix expected = identity();
    expected.setRow(0, hxVector(1, 4, 7), 0);
    expected.setRow(1, hxVector(2, 5, 8), 0);
    expected.setRow(2, hxVector(3, 6, 9), 0);
    QCOMPARE(n.getBodyOrientation(7), expected);
    // Filled with 5.0 beforehand, so the comparison shows that every element is written.
    hxMatrix m(5.0);
    n.getBodyOrientation(7, m);
    QCOMPARE(m, expected);
}

// Skyrod 4 has quality -1 and, unlike a body, is not visible. Skyrod 2's third header value, 5, is
// its button mask.
void tst_hxNorva::skyrodQueries()
{
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(devicesFrame));
    const hxNorva& n = *norva();

    QCOMPARE(n.getNbSkyrod(), 2);
    QCOMPARE(n.getSkyrodIndexByID(4), 1);
    QCOMPARE(n.getSkyrodIDByIndex(0), 2ul);
    QVERIFY(n.isSkyrodVisible(2));
    QVERIFY(!n.isSkyrodVisible(4));
    QCOMPARE(n.getSkyrodQuality(2), 0.75);
    QCOMPARE(n.getSkyrodQuality(4), -1.0);
    QCOMPARE(n.getSkyrodBtMask(2), 5ul);
    hxVector v;
    n.getSkyrodPosition(2, v);
    QCOMPARE(v, hxVector(10, 11, 12));
    QCOMPARE(n.getSkyrodPosition(2), hxVector(10, 11, 12));
    n.getSkyrodAngles(2, v);
    QCOMPARE(v, hxVector(1, 2, 3));
    QCOMPARE(n.getSkyrodAngles(2), hxVector(1, 2, 3));
    // "0 1 0 -1 0 0 0 0 1" gives column 0 (0, 1, 0) and column 1 (-1, 0, 0), which is rotationZ90.
    hxMatrix m;
    n.getSkyrodOrientation(2, m);
    QCOMPARE(m, rotationZ90());
    QCOMPARE(n.getSkyrodOrientation(2), rotationZ90());
}

// Tool 6 has quality -1 and is not visible, but its button mask 1 is still read.
void tst_hxNorva::measurementToolQueries()
{
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(devicesFrame));
    const hxNorva& n = *norva();

    QCOMPARE(n.getNbMeaTool(), 2);
    QCOMPARE(n.getMeaToolIndexByID(6), 1);
    QCOMPARE(n.getMeaToolIDByIndex(0), 5ul);
    QVERIFY(n.isMeaToolVisible(5));
    QVERIFY(!n.isMeaToolVisible(6));
    QCOMPARE(n.getMeaToolQuality(5), 0.25);
    QCOMPARE(n.getMeaToolBtMask(5), 3ul);
    QCOMPARE(n.getMeaToolBtMask(6), 1ul);
    hxVector v;
    n.getMeaToolPosition(5, v);
    QCOMPARE(v, hxVector(7, 8, 9));
    QCOMPARE(n.getMeaToolPosition(5), hxVector(7, 8, 9));
    // Columns (1, 0, 0), (0, 0, 1) and (0, -1, 0) are compared with identity().rotationX(90.0).
    hxMatrix expected = identity();
    expected.rotationX(90.0);
    hxMatrix m;
    n.getMeaToolOrientation(5, m);
    QCOMPARE(m, expected);
    QCOMPARE(n.getMeaToolOrientation(5), expected);
}

// Marker 12 with quality 0.25 is visible; markers carry a position only.
void tst_hxNorva::markerQueries()
{
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(devicesFrame));
    const hxNorva& n = *norva();

    QCOMPARE(n.getNbMarker(), 2);
    QCOMPARE(n.getMarkerIndexByID(12), 1);
    QCOMPARE(n.getMarkerIDByIndex(0), 11ul);
    QVERIFY(n.isMarkerVisible(12));
    QCOMPARE(n.getMarkerQuality(12), 0.25);
    hxVector v;
    n.getMarkerPosition(11, v);
    QCOMPARE(v, hxVector(1.5, 2.5, 3.5));
    QCOMPARE(n.getMarkerPosition(12), hxVector(4, 5, 6));
}

// Hand 9 has side 1 and three fingers, and hand 4 has side 0 and five, so getHandLR returns the
// side and getNbFinger follows the finger count sent.
void tst_hxNorva::handQueries()
{
    hxNVTestServer::Hand right;
    right.id = 9;
    right.side = 1;
    right.fingers.resize(3);
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(hxNVTestServer::datagram(1, {handWithDistinctFingers(), right})));
    const hxNorva& n = *norva();

    QCOMPARE(n.getNbHand(), 2);
    QVERIFY(n.isHandVisible(4));
    QCOMPARE(n.getHandQuality(4), 0.5);
    QCOMPARE(n.getHandLR(4), 0);
    QVERIFY(n.isHandLeft(4));
    QVERIFY(!n.isHandRight(4));
    QCOMPARE(n.getHandLR(9), 1);
    QVERIFY(n.isHandRight(9));
    QVERIFY(!n.isHandLeft(9));
    QCOMPARE(n.getNbFinger(4), 5);
    QCOMPARE(n.getNbFinger(9), 3);
    hxVector v;
    n.getHandPosition(4, v);
    QCOMPARE(v, hxVector(100, 200, 300));
    QCOMPARE(n.getHandPosition(4), hxVector(100, 200, 300));
    hxMatrix m;
    n.getHandOrientation(4, m);
    QCOMPARE(m, rotationZ90());
    QCOMPARE(n.getHandOrientation(4), rotationZ90());
}

// Every field of each of the five fingers is read back with its own offset. Only finger 2's
// orientation differs from identity.
void tst_hxNorva::fingerQueries()
{
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(hxNVTestServer::datagram(1, {handWithDistinctFingers()})));
    const hxNorva& n = *norva();

    for (unsigned int i = 0; i < 5; ++i) {
        hxVector v;
        n.getFingerTipPosition(4, i, v);
        QCOMPARE(v, hxVector(i, 10.0 + i, 20.0 + i));
        QCOMPARE(n.getFingerTipPosition(4, i), hxVector(i, 10.0 + i, 20.0 + i));
        const hxMatrix rotation = i == 2 ? rotationZ90() : identity();
        hxMatrix m;
        n.getFingerTipOrientation(4, i, m);
        QCOMPARE(m, rotation);
        QCOMPARE(n.getFingerTipOrientation(4, i), rotation);
        QCOMPARE(n.getFingerTipRadius(4, i), 5.0 + i);
        QCOMPARE(n.getOPhalanxLength(4, i), 20.0 + i);
        QCOMPARE(n.getMPhalanxLength(4, i), 30.0 + i);
        QCOMPARE(n.getIPhalanxLength(4, i), 40.0 + i);
        QCOMPARE(n.getOMPhalanxAngle(4, i), 50.0 + i);
        QCOMPARE(n.getMIPhalanxAngle(4, i), 60.0 + i);
    }
}

// Each row gives two hand IDs as text and the values they must read as.
void tst_hxNorva::identifiersAsSent_data()
{
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<unsigned long>("first");
    QTest::addColumn<unsigned long>("second");

    QTest::newRow("datagram order, not sorted") << QByteArray("3 1") << 3ul << 1ul;
    // The prefix sets the base: "0x1f" reads as 31 and "017" as 15.
    QTest::newRow("hexadecimal and octal") << QByteArray("0x1f 017") << 31ul << 15ul;
    QTest::newRow("largest identifier") << QByteArray("4294967295 0") << 4294967295ul << 0ul;
}

// Builds one hand datagram without a frame line; the first hand has side 1 and the second side 0.
// Index order follows the datagram, and an ID not sent has index -1.
void tst_hxNorva::identifiersAsSent()
{
    QFETCH(QByteArray, ids);
    QFETCH(unsigned long, first);
    QFETCH(unsigned long, second);
    const QList<QByteArray> id = ids.split(' ');
    const QByteArray datagram = "gl 2 [" + id[0] + " 1 1 0][0 0 0][1 0 0 0 1 0 0 0 1] ["
                                + id[1] + " 1 0 0][0 0 0][1 0 0 0 1 0 0 0 1]\n";
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(datagram));
    const hxNorva& n = *norva();

    QCOMPARE(n.getHandIDByIndex(0), first);
    QCOMPARE(n.getHandIDByIndex(1), second);
    QCOMPARE(n.getHandIndexByID(first), 0);
    QCOMPARE(n.getHandIndexByID(second), 1);
    QCOMPARE(n.getHandIndexByID(7), -1);
    QVERIFY(n.isHandRight(first));
    QVERIFY(n.isHandLeft(second));
}

// A frame with no records: counts are 0, except -1 for body calibration. Index lookups give -1,
// qualities 0, button masks 0, and hand side -1.
void tst_hxNorva::recordsNotHeldGiveNeutralResults()
{
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed("fr 1\n"));
    const hxNorva& n = *norva();
    const hxVector untouched(1, 2, 3);
    const hxVector zero(0, 0, 0);

    QCOMPARE(n.getNbBody(), 0);
    QCOMPARE(n.getNbSkyrod(), 0);
    QCOMPARE(n.getNbMeaTool(), 0);
    QCOMPARE(n.getNbMarker(), 0);
    QCOMPARE(n.getNbHand(), 0);
    QCOMPARE(n.getNbBodyCal(), -1);

    QCOMPARE(n.getBodyIndexByID(9), -1);
    QCOMPARE(n.getSkyrodIndexByID(9), -1);
    QCOMPARE(n.getMeaToolIndexByID(9), -1);
    QCOMPARE(n.getMarkerIndexByID(9), -1);
    QCOMPARE(n.getHandIndexByID(9), -1);
    QVERIFY(!n.isBodyVisible(9));
    QVERIFY(!n.isSkyrodVisible(9));
    QVERIFY(!n.isMeaToolVisible(9));
    QVERIFY(!n.isMarkerVisible(9));
    QVERIFY(!n.isHandVisible(9));
    QCOMPARE(n.getBodyQuality(9), 0.0);
    QCOMPARE(n.getSkyrodQuality(9), 0.0);
    QCOMPARE(n.getMeaToolQuality(9), 0.0);
    QCOMPARE(n.getMarkerQuality(9), 0.0);
    QCOMPARE(n.getHandQuality(9), 0.0);
    QCOMPARE(n.getSkyrodBtMask(9), 0ul);
    QCOMPARE(n.getMeaToolBtMask(9), 0ul);
    QCOMPARE(n.getHandLR(9), -1);
    QVERIFY(!n.isHandLeft(9));
    QVERIFY(!n.isHandRight(9));
    QCOMPARE(n.getNbFinger(9), 0);

    using VectorOut = void (hxNorva::*)(unsigned long, hxVector&) const;
    for (VectorOut query : {VectorOut(&hxNorva::getBodyPosition), VectorOut(&hxNorva::getBodyAngles),
                            VectorOut(&hxNorva::getSkyrodPosition), VectorOut(&hxNorva::getSkyrodAngles),
                            VectorOut(&hxNorva::getMeaToolPosition), VectorOut(&hxNorva::getMarkerPosition),
                            VectorOut(&hxNorva::getHandPosition)}) {
        hxVector v = untouched;
        (n.*query)(9, v);
        QCOMPARE(v, untouched);
    }
    using VectorValue = const hxVector (hxNorva::*)(unsigned long) const;
    for (VectorValue query : {VectorValue(&hxNorva::getBodyPosition), VectorValue(&hxNorva::getBodyAngles),
                              VectorValue(&hxNorva::getSkyrodPosition), VectorValue(&hxNorva::getSkyrodAngles),
                              VectorValue(&hxNorva::getMeaToolPosition), VectorValue(&hxNorva::getMarkerPosition),
                              VectorValue(&hxNorva::getHandPosition)})
        QCOMPARE((n.*query)(9), zero);
    using MatrixOut = void (hxNorva::*)(unsigned long, hxMatrix&) const;
    // The forms that fill an hxMatrix overwrite the 5.0 with identity, and the value forms return
    // identity too.
    for (MatrixOut query : {MatrixOut(&hxNorva::getBodyOrientation), MatrixOut(&hxNorva::getSkyrodOrientation),
                            MatrixOut(&hxNorva::getMeaToolOrientation), MatrixOut(&hxNorva::getHandOrientation)}) {
        hxMatrix m(5.0);
        (n.*query)(9, m);
        QCOMPARE(m, identity());
    }
    using MatrixValue = const hxMatrix (hxNorva::*)(unsigned long) const;
    for (MatrixValue query : {MatrixValue(&hxNorva::getBodyOrientation), MatrixValue(&hxNorva::getSkyrodOrientation),
                              MatrixValue(&hxNorva::getMeaToolOrientation), MatrixValue(&hxNorva::getHandOrientation)})
        QCOMPARE((n.*query)(9), identity());

    // Finger queries of an unknown hand with indices from 0 to 4 follow the same rules, and their
    // scalar queries return 0.
    hxVector v = untouched;
    n.getFingerTipPosition(9, 0, v);
    QCOMPARE(v, untouched);
    QCOMPARE(n.getFingerTipPosition(9, 4), zero);
    hxMatrix m(5.0);
    n.getFingerTipOrientation(9, 1, m);
    QCOMPARE(m, identity());
    QCOMPARE(n.getFingerTipOrientation(9, 1), identity());
    using FingerScalar = double (hxNorva::*)(unsigned long, unsigned int) const;
    for (FingerScalar query : {&hxNorva::getFingerTipRadius, &hxNorva::getOPhalanxLength, &hxNorva::getMPhalanxLength,
                               &hxNorva::getIPhalanxLength, &hxNorva::getOMPhalanxAngle, &hxNorva::getMIPhalanxAngle})
        QCOMPARE((n.*query)(9, 2), 0.0);
}

// item holds %1 for the ID. announced records are sent; capacity is how many the facade keeps: 20
// hands of 25, 20 of 21 for bodies, Skyrods and tools, and 100 markers of 101.
void tst_hxNorva::capacityLimitsHeldRecords_data()
{
    QTest::addColumn<QByteArray>("keyword");
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("capacity");

    const QByteArray rotation = "[1 0 0 0 1 0 0 0 1]";
    QTest::newRow("hands") << QByteArray("gl") << "[%1 1 1 0][0 0 0]" + rotation << 25 << 20;
    QTest::newRow("bodies") << QByteArray("6d") << "[%1 1][0 0 0 0 0 0]" + rotation << 21 << 20;
    QTest::newRow("Skyrods") << QByteArray("6df") << "[%1 1 0][0 0 0 0 0 0]" + rotation << 21 << 20;
    QTest::newRow("measurement tools") << QByteArray("6dmt") << "[%1 1 0][0 0 0]" + rotation << 21 << 20;
    QTest::newRow("markers") << QByteArray("3d") << QByteArray("[%1 1][0 0 0]") << 101 << 100;
}

// IDs run from 1 to announced, so the one at capacity sits at index capacity - 1. IDs from
// capacity + 1 up to announced are not held.
void tst_hxNorva::capacityLimitsHeldRecords()
{
    QFETCH(QByteArray, keyword);
    QFETCH(QByteArray, item);
    QFETCH(int, announced);
    QFETCH(int, capacity);
    QByteArray datagram = keyword + ' ' + QByteArray::number(announced);
    for (int id = 1; id <= announced; ++id)
        datagram += ' ' + QString::fromLatin1(item).arg(id).toLatin1();
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(datagram + '\n'));
    const hxNorva& n = *norva();

    using Count = int (hxNorva::*)() const;
    using IndexByID = int (hxNorva::*)(unsigned long) const;
    const QMap<QByteArray, QPair<Count, IndexByID>> queries = {
        {"gl", {&hxNorva::getNbHand, &hxNorva::getHandIndexByID}},
        {"6d", {&hxNorva::getNbBody, &hxNorva::getBodyIndexByID}},
        {"6df", {&hxNorva::getNbSkyrod, &hxNorva::getSkyrodIndexByID}},
        {"6dmt", {&hxNorva::getNbMeaTool, &hxNorva::getMeaToolIndexByID}},
        {"3d", {&hxNorva::getNbMarker, &hxNorva::getMarkerIndexByID}},
    };
    const auto query = queries.value(keyword);
    QCOMPARE((n.*query.first)(), capacity);
    QCOMPARE((n.*query.second)(capacity), capacity - 1);
    QCOMPARE((n.*query.second)(capacity + 1), -1);
    QCOMPARE((n.*query.second)(announced), -1);
}

// Each row gives a good record with ID 1 and a broken one with ID 2 of the same family. 1e39 is
// beyond the largest float, about 3.4e38.
void tst_hxNorva::nonFiniteRecordsAreUntracked_data()
{
    QTest::addColumn<QByteArray>("keyword");
    QTest::addColumn<QByteArray>("tracked");
    QTest::addColumn<QByteArray>("broken");

    const QByteArray rotation = "[1 0 0 0 1 0 0 0 1]";
    QTest::newRow("hand position NaN") << QByteArray("gl") << "[1 1 1 0][0 0 0]" + rotation
                                       << "[2 1 1 0][nan 0 0]" + rotation;
    QTest::newRow("hand position beyond a float") << QByteArray("gl") << "[1 1 1 0][0 0 0]" + rotation
                                                  << "[2 1 1 0][0 1e39 0]" + rotation;
    QTest::newRow("hand rotation infinite") << QByteArray("gl") << "[1 1 1 0][0 0 0]" + rotation
                                            << QByteArray("[2 1 1 0][0 0 0][1 0 0 0 inf 0 0 0 1]");
    QTest::newRow("body position NaN") << QByteArray("6d") << "[1 1][0 0 0 0 0 0]" + rotation
                                       << "[2 1][0 nan 0 0 0 0]" + rotation;
    QTest::newRow("body angle infinite") << QByteArray("6d") << "[1 1][0 0 0 0 0 0]" + rotation
                                         << "[2 1][0 0 0 0 0 -inf]" + rotation;
    QTest::newRow("Skyrod rotation NaN") << QByteArray("6df") << "[1 1 0][0 0 0 0 0 0]" + rotation
                                         << QByteArray("[2 1 0][0 0 0 0 0 0][1 0 0 0 1 0 0 0 nan]");
    QTest::newRow("measurement tool position infinite") << QByteArray("6dmt") << "[1 1 0][0 0 0]" + rotation
                                                        << "[2 1 0][inf 0 0]" + rotation;
    QTest::newRow("marker position NaN") << QByteArray("3d") << QByteArray("[1 1][0 0 0]")
                                         << QByteArray("[2 1][0 0 nan]");
}

// A pose at a NaN or an infinity tells where nothing is: the record counts as
// untracked, and the records after it keep their places in the count.
void tst_hxNorva::nonFiniteRecordsAreUntracked()
{
    QFETCH(QByteArray, keyword);
    QFETCH(QByteArray, tracked);
    QFETCH(QByteArray, broken);
    QVERIFY(m_server->goOnline());
    // The broken record comes first, so the good one after it must still be found, at index 0 of a
    // count of 1.
    QVERIFY(m_server->feed(keyword + " 2 " + broken + ' ' + tracked + '\n'));
    const hxNorva& n = *norva();

    using Count = int (hxNorva::*)() const;
    using Visible = bool (hxNorva::*)(unsigned long) const;
    using IndexByID = int (hxNorva::*)(unsigned long) const;
    struct Queries
    {
        Count count;
        Visible visible;
        IndexByID index;
    };
    const QMap<QByteArray, Queries> queries = {
        {"gl", {&hxNorva::getNbHand, &hxNorva::isHandVisible, &hxNorva::getHandIndexByID}},
        {"6d", {&hxNorva::getNbBody, &hxNorva::isBodyVisible, &hxNorva::getBodyIndexByID}},
        {"6df", {&hxNorva::getNbSkyrod, &hxNorva::isSkyrodVisible, &hxNorva::getSkyrodIndexByID}},
        {"6dmt", {&hxNorva::getNbMeaTool, &hxNorva::isMeaToolVisible, &hxNorva::getMeaToolIndexByID}},
        {"3d", {&hxNorva::getNbMarker, &hxNorva::isMarkerVisible, &hxNorva::getMarkerIndexByID}},
    };
    const Queries query = queries.value(keyword);
    QCOMPARE((n.*query.count)(), 1);
    QVERIFY(!(n.*query.visible)(2));
    QCOMPARE((n.*query.index)(2), -1);
    QVERIFY((n.*query.visible)(1));
    QCOMPARE((n.*query.index)(1), 0);
}

// Every query gets a finger index above 4: 5, 6 or 100.
void tst_hxNorva::fingerIndexAboveFourStopsProgram_data()
{
    QTest::addColumn<FingerQuery>("query");
    QTest::newRow("tip position into vector") << FingerQuery([](const hxNorva& n) {
        hxVector v;
        n.getFingerTipPosition(1, 5, v);
    });
    QTest::newRow("tip position") << FingerQuery([](const hxNorva& n) { n.getFingerTipPosition(1, 5); });
    QTest::newRow("tip orientation into matrix") << FingerQuery([](const hxNorva& n) {
        hxMatrix m;
        n.getFingerTipOrientation(1, 6, m);
    });
    QTest::newRow("tip orientation") << FingerQuery([](const hxNorva& n) { n.getFingerTipOrientation(1, 5); });
    QTest::newRow("tip radius") << FingerQuery([](const hxNorva& n) { n.getFingerTipRadius(1, 5); });
    QTest::newRow("outer length") << FingerQuery([](const hxNorva& n) { n.getOPhalanxLength(1, 5); });
    QTest::newRow("middle length") << FingerQuery([](const hxNorva& n) { n.getMPhalanxLength(1, 5); });
    QTest::newRow("inner length") << FingerQuery([](const hxNorva& n) { n.getIPhalanxLength(1, 5); });
    QTest::newRow("outer-middle angle") << FingerQuery([](const hxNorva& n) { n.getOMPhalanxAngle(1, 5); });
    QTest::newRow("middle-inner angle") << FingerQuery([](const hxNorva& n) { n.getMIPhalanxAngle(1, 100); });
}

// The query runs in a forked child with its stderr fed into a pipe. The child must die of SIGABRT
// with a message that names "fingerID < 5" and a path under "src/hxNVFrame".
void tst_hxNorva::fingerIndexAboveFourStopsProgram()
{
    QFETCH(FingerQuery, query);
    QVERIFY(m_server->goOnline());
    QVERIFY(m_server->feed(hxNVTestServer::datagram(1, {handWithDistinctFingers()})));
    // Paused first, so no new frame replaces the fed hand around the fork.
    norva()->pauseUpdate();

    int errPipe[2];
    QCOMPARE(pipe(errPipe), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // In the child, stderr goes to the pipe; _exit(0) is reached only if the query returns.
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        query(*norva());
        _exit(0);
    }
    // The parent closes its write end, so read sees end of file once the child is gone.
    close(errPipe[1]);
    QByteArray stderrText;
    char buffer[512];
    ssize_t n;
    while ((n = read(errPipe[0], buffer, sizeof buffer)) > 0)
        stderrText.append(buffer, int(n));
    close(errPipe[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);

    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGABRT);
    QVERIFY2(stderrText.contains("fingerID < 5"), stderrText.constData());
    QVERIFY2(stderrText.contains("src/hxNVFrame"), stderrText.constData());
}

// An element other than SERVER is refused. SERVER's DATAPORT, TACTILE and CONTROLLERIP attributes
// fill the dialog, and writeXMLSettings writes them back under a new SERVER child of root.
void tst_hxNorva::readsAndWritesServerSettings()
{
    hxNVConnectionDialog* dialog = norva()->getConnectionDialog();
    QSignalSpy tfbSpy(norva(), &hxNorva::tfb_enable);
    QSignalSpy ipSpy(norva(), &hxNorva::IpForTFB);
    QDomDocument document;

    QDomElement other = document.createElement(QStringLiteral("WINDOW"));
    QVERIFY(!norva()->readXMLSettings(other));

    QDomElement server = document.createElement(QStringLiteral("SERVER"));
    server.setAttribute(QStringLiteral("DATAPORT"), QStringLiteral("7001"));
    server.setAttribute(QStringLiteral("TACTILE"), QStringLiteral("true"));
    server.setAttribute(QStringLiteral("CONTROLLERIP"), QStringLiteral("127.0.0.1"));
    QVERIFY(norva()->readXMLSettings(server));
    QCOMPARE(dialog->getDataPortString(), QStringLiteral("7001"));
    QVERIFY(dialog->getConnectionTfb());
    QCOMPARE(dialog->getControllerIpString(), QStringLiteral("127.0.0.1"));

    QDomElement root = document.createElement(QStringLiteral("CHIROLUX"));
    norva()->writeXMLSettings(document, root);
    const QDomElement written = root.firstChildElement();
    QCOMPARE(written.tagName(), QStringLiteral("SERVER"));
    QCOMPARE(written.attribute(QStringLiteral("DATAPORT")), QStringLiteral("7001"));
    QCOMPARE(written.attribute(QStringLiteral("TACTILE")), QStringLiteral("true"));
    QCOMPARE(written.attribute(QStringLiteral("CONTROLLERIP")), QStringLiteral("127.0.0.1"));

    // Missing attributes take their defaults.
    QVERIFY(norva()->readXMLSettings(document.createElement(QStringLiteral("SERVER"))));
    QCOMPARE(dialog->getDataPortString(), QStringLiteral("9000"));
    QVERIFY(!dialog->getConnectionTfb());
    QCOMPARE(dialog->getControllerIpString(), QString::fromLatin1(hxNVConnectionDialog::defaultControllerIp));

    // Loading only fills the dialog; the tactile signals follow its next showing.
    QCOMPARE(tfbSpy.count(), 0);
    QCOMPARE(ipSpy.count(), 0);
}

QTEST_MAIN(tst_hxNorva)
#include "tst_hxNorva.moc"
