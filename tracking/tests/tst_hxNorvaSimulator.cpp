// Going online against the tracking simulator program: the facade reaches
// Online on its first frame and announces every later frame once.
#include "hxMessageBoxCatcher.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

class tst_hxNorvaSimulator : public QObject
{
    Q_OBJECT

private slots:
    void updatesOncePerReceivedFrame();
};

void tst_hxNorvaSimulator::updatesOncePerReceivedFrame()
{
    const int frames = 10;
    hxNorva* norva = hxNorva::getInstance();
    hxNVTestServer server;
    hxMessageBoxCatcher catcher;
    QSignalSpy connectedSpy(norva, &hxNorva::connected);
    QSignalSpy updatedSpy(norva, &hxNorva::updated);
    int framesWithTwoHands = 0;
    connect(norva, &hxNorva::updated, this, [&] {
        if (norva->getNbHand() == 2)
            ++framesWithTwoHands;
    });

    // The worker's first poll waits up to 1 s for the simulator's first frame.
    server.acceptConnectionDialog();
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start(QStringLiteral(CHIROLUX_SIM),
                    {QStringLiteral("send"), QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"), QString::number(server.dataPort()),
                     QStringLiteral("--rate"), QStringLiteral("20"),
                     QStringLiteral("--frames"), QString::number(frames),
                     QStringLiteral("--scenario"), QStringLiteral("two-hands")});
    QVERIFY(simulator.waitForStarted());

    QVERIFY(connectedSpy.wait(3000));
    QTRY_VERIFY_WITH_TIMEOUT(simulator.state() == QProcess::NotRunning, 5000);
    QCOMPARE(simulator.exitCode(), 0);
    // The first frame took the facade online; each later one is one update.
    QTRY_COMPARE_WITH_TIMEOUT(updatedSpy.count(), frames - 1, 3000);
    QCOMPARE(framesWithTwoHands, frames - 1);
    QCOMPARE(catcher.count(), 0);
    server.goOffline();
}

QTEST_MAIN(tst_hxNorvaSimulator)
#include "tst_hxNorvaSimulator.moc"
