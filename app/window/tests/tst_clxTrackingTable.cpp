// The tracking table against frames decoded off loopback: it lists every
// target seen since going online with the share of frames it was tracked
// in, marks one that left the frame as not visible, starts afresh when going
// online again, and redraws only a few times a second however many frames
// arrive.

#include "clxTrackingTable.h"
#include "clxTrackingTableModel.h"
#include "hxGLCanvas.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "testTargets.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

TestTarget target(clxTargetKind kind, unsigned long id, const hxVector& position, double quality = 1.0)
{
    TestTarget t;
    t.kind = kind;
    t.id = id;
    t.position = position;
    t.quality = quality;
    return t;
}

hxNVTestServer::Hand hand(unsigned long id, const hxVector& position)
{
    hxNVTestServer::Hand h;
    h.id = id;
    h.position = position;
    h.fingers.resize(5);
    return h;
}

// The table as its rows read, one line per row, cells joined by " | ".
QStringList tableText(const QAbstractItemModel* model)
{
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        lines << cells.join(QStringLiteral(" | "));
    }
    return lines;
}

QString share(uint64_t seen, uint64_t frames)
{
    return QStringLiteral("%1 %").arg(100.0 * double(seen) / double(frames), 0, 'f', 1);
}

} // namespace

class clxTrackingTableTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { hxGLCanvas::setDefaultFormat(); }

private slots:
    void init();
    void cleanup();

    void listsEveryTargetWithItsShareOfFrames();
    void goingOnlineAgainStartsAfresh();
    void rowsChangeOnlyAFewTimesASecond();

private:
    // Goes online with the first frame and holds the data: what the table
    // counts from here on are the frames fed. The first frame may have been
    // read more than once while going online; the table tells how often.
    uint64_t goOnline(const QByteArray& firstFrame);
    void feed(const QByteArray& datagram);

    std::unique_ptr<hxNVTestServer> server;
    std::unique_ptr<clxTrackingTable> table;
    clxTrackingTableModel* model = nullptr;
    quint32 frame = 0;
};

void clxTrackingTableTest::init()
{
    server.reset(new hxNVTestServer);
    table.reset(new clxTrackingTable(server->norva()));
    model = table->trackingModel();
    table->resize(700, 300);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
}

void clxTrackingTableTest::cleanup()
{
    table.reset();
    server.reset();
}

uint64_t clxTrackingTableTest::goOnline(const QByteArray& firstFrame)
{
    if (!server->goOnline(firstFrame))
        return 0;
    server->norva()->pauseUpdate();
    QTest::qWait(2 * clxTrackingTable::refreshInterval);
    return model->countedFrames();
}

void clxTrackingTableTest::feed(const QByteArray& datagram)
{
    QVERIFY(server->feed(datagram));
}

void clxTrackingTableTest::listsEveryTargetWithItsShareOfFrames()
{
    const TestTarget body = target(clxTargetKind::Body, 3, hxVector(10.0, -20.5, 300.0), 0.9);
    const TestTarget marker = target(clxTargetKind::Marker, 7, hxVector(-1.24, 2.0, 3.0), 0.5);
    const TestTarget untracked = target(clxTargetKind::Skyrod, 2, hxVector(), -1.0);
    const hxNVTestServer::Hand left = hand(1, hxVector(100.0, 0.0, 50.0));

    const uint64_t first = goOnline(targetDatagram(++frame, {body}, {left}));
    QVERIFY(first >= 1);
    feed(targetDatagram(++frame, {body, marker}, {left}));
    feed(targetDatagram(++frame, {body, untracked}));
    feed(targetDatagram(++frame, {body, untracked}));
    const uint64_t frames = first + 3;

    // Kind by kind, by ID; the Skyrod never tracked is not listed.
    const QStringList expected = {
        "Body | 3 | yes | 100.0 % | 0.90 | 10.0, -20.5, 300.0",
        "Marker | 7 | no | " + share(1, frames) + " | 0.50 | -1.2, 2.0, 3.0",
        "Hand | 1 | no | " + share(first + 1, frames) + " | 1.00 | 100.0, 0.0, 50.0",
    };
    QTRY_COMPARE(tableText(model), expected);

    // Offline nothing is tracked; what was seen stays listed.
    server->goOffline();
    QTRY_COMPARE(model->index(0, clxTrackingTableModel::VisibleColumn).data().toString(), QStringLiteral("no"));
    QCOMPARE(model->rowCount(), 3);
}

void clxTrackingTableTest::goingOnlineAgainStartsAfresh()
{
    goOnline(targetDatagram(++frame, {target(clxTargetKind::Body, 4, hxVector())}));
    QTRY_COMPARE(model->rowCount(), 1);
    server->goOffline();

    goOnline(targetDatagram(++frame, {target(clxTargetKind::MeasurementTool, 9, hxVector(1.0, 2.0, 3.0))}));
    QTRY_COMPARE(tableText(model),
                 QStringList({"Measurement tool | 9 | yes | 100.0 % | 1.00 | 1.0, 2.0, 3.0"}));
}

// A frame every few milliseconds for a second: the rows follow at the
// table's own pace, not the frames'.
void clxTrackingTableTest::rowsChangeOnlyAFewTimesASecond()
{
    goOnline(targetDatagram(++frame, {}));
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    QElapsedTimer clock;
    clock.start();
    int fed = 0;
    while (clock.elapsed() < 1000) {
        feed(targetDatagram(++frame, {target(clxTargetKind::Marker, frame % 5, hxVector(frame, 0.0, 0.0))}));
        ++fed;
        QTest::qWait(4);
    }
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(fed > 50, qPrintable(QString::number(fed)));
    QVERIFY2(changes.count() >= 2 && changes.count() <= elapsed / clxTrackingTable::refreshInterval + 1,
             qPrintable(QStringLiteral("%1 changes in %2 ms").arg(changes.count()).arg(elapsed)));
    QTRY_COMPARE(model->rowCount(), 5);

    // Hidden, it does not redraw at all.
    table->hide();
    changes.clear();
    for (int i = 0; i < 20; ++i) {
        feed(targetDatagram(++frame, {target(clxTargetKind::Marker, 1, hxVector())}));
        QTest::qWait(20);
    }
    QCOMPARE(changes.count(), 0);
}

QTEST_MAIN(clxTrackingTableTest)
#include "tst_clxTrackingTable.moc"
