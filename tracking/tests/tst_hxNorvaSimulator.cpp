// Going online against the tracking simulator program: the facade reaches
// Online on its first frame and announces every later frame once. Its
// recordings and the viewer's are one format: each replays the other's.
#include "hxMessageBoxCatcher.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "hxNVPlaybackState.h"
#include "hxRecorder.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

// CHIROLUX_SIM, a macro from outside this file, names the simulator program each test starts.
// Recordings are kept in m_folder, which QTemporaryDir removes when the test object goes.
class tst_hxNorvaSimulator : public QObject
{
    Q_OBJECT

private slots:
    void updatesOncePerReceivedFrame();
    void viewerRecordingReplaysThroughSimulator();
    void simulatorRecordingPlaysInViewer();

private:
    static QByteArray frameDatagram(quint32 frame);
    QTemporaryDir m_folder;
};

// One hand with two fingers at (frame, 2·frame, 0.5), so frame 20 puts the hand at (20, 40, 0.5),
// as the last test checks.
QByteArray tst_hxNorvaSimulator::frameDatagram(quint32 frame)
{
    hxNVTestServer::Hand hand;
    hand.fingers.resize(2);
    hand.position = hxVector(frame, 2.0 * frame, 0.5);
    return hxNVTestServer::datagram(frame, {hand});
}

void tst_hxNorvaSimulator::updatesOncePerReceivedFrame()
{
    const int frames = 10;
    hxNorva* norva = hxNorva::getInstance();
    hxNVTestServer server;
    hxMessageBoxCatcher catcher;
    QSignalSpy connectedSpy(norva, &hxNorva::connected);
    QSignalSpy updatedSpy(norva, &hxNorva::updated);
    int framesWithTwoHands = 0;
    // Counts for this test only: the facade outlives it.
    QObject counting;
    // &counting is the context object, so this connection ends with the test while the facade
    // lives on.
    connect(norva, &hxNorva::updated, &counting, [&] {
        if (norva->getNbHand() == 2)
            ++framesWithTwoHands;
    });

    // The worker's first poll waits up to 1 s for the simulator's first frame.
    server.acceptConnectionDialog();
    // The simulator's error output goes straight to the test's own.
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Ten frames at 20 a second take about half a second. The "two-hands" scenario must give two
    // hands in every frame for framesWithTwoHands to reach 10.
    simulator.start(QStringLiteral(CHIROLUX_SIM),
                    {QStringLiteral("send"), QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"), QString::number(server.dataPort()),
                     QStringLiteral("--rate"), QStringLiteral("20"),
                     QStringLiteral("--frames"), QString::number(frames),
                     QStringLiteral("--scenario"), QStringLiteral("two-hands")});
    QVERIFY(simulator.waitForStarted());

    QVERIFY(connectedSpy.wait(3000));
    // The simulator has to exit with 0 before the update count is checked.
    QTRY_VERIFY_WITH_TIMEOUT(simulator.state() == QProcess::NotRunning, 5000);
    QCOMPARE(simulator.exitCode(), 0);
    // The first frame, which took the facade online, is one update like
    // each later one.
    QTRY_COMPARE_WITH_TIMEOUT(updatedSpy.count(), frames, 3000);
    QCOMPARE(framesWithTwoHands, frames);
    QCOMPARE(catcher.count(), 0);
    server.goOffline();
}

void tst_hxNorvaSimulator::viewerRecordingReplaysThroughSimulator()
{
    hxNorva* norva = hxNorva::getInstance();
    hxNVTestServer server;
    QVERIFY(server.goOnline());
    const QString path = m_folder.filePath(QStringLiteral("viewer.rec"));
    QString error;
    QVERIFY2(norva->startRecording(path, &error), qPrintable(error));
    QVector<QByteArray> sent;
    for (quint32 frame = 1; frame <= 20; ++frame) {
        sent.append(frameDatagram(frame));
        QVERIFY(server.send(sent.last()));
        // Spacing the sends 2 ms apart gives each datagram its own receive time in the recording.
        QTest::qWait(2);
    }
    QTRY_COMPARE(norva->recorder()->count(), sent.size());
    server.goOffline();

    // Bound to port 0 on localhost, so the simulator is told the port the system picked.
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QProcess simulator;
    simulator.start(QStringLiteral(CHIROLUX_SIM),
                    {QStringLiteral("replay"), path, QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"), QString::number(receiver.localPort())});
    // The simulator has finished sending before anything is read, so every replayed datagram is
    // already waiting in the socket. The comparison then checks bytes and order.
    QVERIFY(simulator.waitForFinished(10000));
    QVERIFY2(simulator.exitCode() == 0, simulator.readAllStandardError().constData());
    QVector<QByteArray> replayed;
    while (receiver.hasPendingDatagrams())
        replayed.append(receiver.receiveDatagram().data());
    QCOMPARE(replayed, sent);
}

void tst_hxNorvaSimulator::simulatorRecordingPlaysInViewer()
{
    const QString path = m_folder.filePath(QStringLiteral("simulator.rec"));
    QProcess recorder;
    recorder.start(QStringLiteral(CHIROLUX_SIM), {QStringLiteral("record"), QStringLiteral("--port"),
                                                  QStringLiteral("0"), QStringLiteral("--out"), path,
                                                  QStringLiteral("--frames"), QStringLiteral("20")});
    QVERIFY(recorder.waitForStarted());
    // The recorder names the port the system gave it.
    static const QRegularExpression portNote(QStringLiteral("port (\\d+)"));
    QByteArray notes;
    QRegularExpressionMatch match;
    // Each QTRY poll adds the newly arrived error output and matches it again, since the note may
    // come in pieces. The loop ends once it matches.
    QTRY_VERIFY((notes += recorder.readAllStandardError(), match = portNote.match(QString::fromLocal8Bit(notes)),
                 match.hasMatch()));
    const quint16 port = quint16(match.captured(1).toUInt());
    QUdpSocket sender;
    for (quint32 frame = 1; frame <= 20; ++frame) {
        QVERIFY(sender.writeDatagram(frameDatagram(frame), QHostAddress(QHostAddress::LocalHost), port) > 0);
        QTest::qWait(2);
    }
    // The simulator stops after the 20 datagrams it was told to record.
    QVERIFY(recorder.waitForFinished(10000));
    QCOMPARE(recorder.exitCode(), 0);

    hxNorva* norva = hxNorva::getInstance();
    QString error;
    QVERIFY2(norva->startPlayback(path, &error), qPrintable(error));
    // The playback ends by itself after the last datagram. All 20 must be counted as frames with
    // none lost, and the last hand position must come from frameDatagram(20).
    QTRY_VERIFY(!norva->getPlaybackState().running);
    QCOMPARE(norva->getPlaybackState().count, 20);
    QCOMPARE(norva->getFrameStatistics().getFrames(), uint64_t(20));
    QCOMPARE(norva->getFrameStatistics().getLostFrames(), uint64_t(0));
    QCOMPARE(norva->getFrame().getFrameNumber(), 20u);
    QCOMPARE(norva->getHandPosition(1), hxVector(20.0, 40.0, 0.5));
    // Ends the playback, so the shared facade is offline again.
    norva->disconnect();
}

QTEST_MAIN(tst_hxNorvaSimulator)
#include "tst_hxNorvaSimulator.moc"
