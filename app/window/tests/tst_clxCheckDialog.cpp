// The installation check in the window: offline it opens the data port
// itself and frees it when closed; online it listens along through the
// tracking facade, which keeps receiving. Its histogram holds every arrival
// interval, and the report saved is the one shown.

#include "clxCheckDialog.h"
#include "hxNVConnectionDialog.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>

namespace {

// A port that was free a moment ago.
quint16 freePort()
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return 0;
    return socket.localPort();
}

// The datagrams the histogram counts.
double histogramTotal(const clxCheckDialog& dialog)
{
    const QwtPlotItemList items = dialog.findChild<QwtPlot*>()->itemList(QwtPlotItem::Rtti_PlotHistogram);
    if (items.size() != 1)
        return -1.0;
    const auto* histogram = static_cast<const QwtPlotHistogram*>(items.first());
    double total = 0.0;
    for (size_t i = 0; i < histogram->dataSize(); ++i)
        total += histogram->sample(int(i)).value;
    return total;
}

} // namespace

class clxCheckDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void listensOnItsOwnWhileOffline();
    void listensAlongWhileOnline();
};

void clxCheckDialogTest::listensOnItsOwnWhileOffline()
{
    hxNorva* norva = hxNorva::getInstance();
    const quint16 port = freePort();
    QVERIFY(port != 0);
    norva->setRunDataPort(port);
    clxCheckDialog dialog(norva);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.listensThroughViewer());

    QUdpSocket server;
    const int sent = 30;
    for (quint32 frame = 1; frame <= quint32(sent); ++frame) {
        QCOMPARE(server.writeDatagram(hxNVTestServer::datagram(frame, {}), QHostAddress(QHostAddress::LocalHost), port),
                 qint64(hxNVTestServer::datagram(frame, {}).size()));
        QTest::qWait(10);
    }
    QTRY_COMPARE(dialog.figures().datagrams, qint64(sent));
    QCOMPARE(dialog.figures().lostFrames, 0);
    QCOMPARE(histogramTotal(dialog), double(sent - 1));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.txt"));
    QString error;
    QVERIFY2(dialog.saveReport(path, &error), qPrintable(error));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    QCOMPARE(text, dialog.reportText());
    QVERIFY2(text.startsWith(QStringLiteral("Listening on data port %1.\n").arg(port)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Datagrams received:")) && text.contains(QStringLiteral("Overall: ")),
             qPrintable(text));

    // Closed, the dialog holds the port no longer: the viewer can go online.
    dialog.reject();
    QUdpSocket viewer;
    QVERIFY(viewer.bind(QHostAddress(QHostAddress::Any), port));
}

void clxCheckDialogTest::listensAlongWhileOnline()
{
    hxNorva* norva = hxNorva::getInstance();
    hxNVTestServer server;
    hxNVTestServer::Hand hand;
    hand.id = 2;
    hand.fingers.resize(5);
    QVERIFY(server.goOnline(hxNVTestServer::datagram(1, {hand})));
    clxCheckDialog dialog(norva);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.listensThroughViewer());

    for (quint32 frame = 2; frame <= 21; ++frame) {
        QVERIFY(server.send(hxNVTestServer::datagram(frame, {hand})));
        QTest::qWait(10);
    }
    QTRY_COMPARE(dialog.figures().datagrams, qint64(20));
    QVERIFY2(dialog.reportText().contains(QStringLiteral("hand 2 seen:")), qPrintable(dialog.reportText()));
    // The viewer received them all the same.
    QTRY_COMPARE(norva->getFrameStatistics().getLastFrame(), 21u);

    // Closed, it takes nothing more from the viewer.
    dialog.reject();
    QVERIFY(server.feed(hxNVTestServer::datagram(22, {hand})));
    dialog.refresh();
    QCOMPARE(dialog.figures().datagrams, qint64(20));
    server.goOffline();
}

QTEST_MAIN(clxCheckDialogTest)
#include "tst_clxCheckDialog.moc"
