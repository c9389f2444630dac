// The facade's running counts on sequences of poll results: gaps in the frame
// counter, datagrams dropped for newer ones, unreadable datagrams, late
// datagrams, restarted or bogus counters and new runs.
#include "hxNVFrameStatistics.h"

#include <QStringList>
#include <QtTest>

// One test replays a table of event rows and another checks reset(). No QApplication is needed, as
// QTEST_APPLESS_MAIN shows.
class tst_hxNVFrameStatistics : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void resetForgetsEverything();
};

// Events, separated by spaces: "7" a decoded frame 7 read alone, "7/3" frame 7
// decoded after reading 3 datagrams (2 dropped as older), "u" one datagram
// that could not be decoded, "run" a new run.
void tst_hxNVFrameStatistics::counts_data()
{
    // datagrams, frames and lost are the running counts after all the events; lastFrame is the
    // frame number the statistics report at the end.
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("datagrams");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("lastFrame");

    QTest::newRow("nothing yet") << "" << 0 << 0 << 0 << 0;
    QTest::newRow("consecutive") << "1 2 3 4" << 4 << 4 << 0 << 4;
    QTest::newRow("first frame is no gap") << "1000" << 1 << 1 << 0 << 1000;
    // 15 after 11 skips 12, 13 and 14, so three frames are lost.
    QTest::newRow("gap of three") << "10 11 15 16" << 4 << 4 << 3 << 16;
    QTest::newRow("two gaps add up") << "1 3 10" << 3 << 3 << 7 << 10;
    QTest::newRow("dropped as older are no loss") << "1 4/3" << 4 << 2 << 0 << 4;
    // From 1 to 6, frames 2 to 5 are missing, four in all. Two of the three datagrams read were
    // dropped as older, so 4 - 2 = 2 frames are lost.
    QTest::newRow("dropped and lost") << "1 6/3" << 4 << 2 << 2 << 6;
    // Dropped datagrams beyond the size of the gap bring the loss down to 0, never below it.
    QTest::newRow("more dropped than the gap") << "1 2/3" << 4 << 2 << 0 << 2;
    QTest::newRow("unreadable datagram is no loss") << "1 u 3" << 3 << 2 << 0 << 3;
    // The gap of three (2, 3, 4) less the one unreadable datagram leaves 2 lost.
    QTest::newRow("unreadable and lost") << "1 u 5" << 3 << 2 << 2 << 5;
    QTest::newRow("counter goes backwards") << "100 101 5 6" << 4 << 4 << 0 << 6;
    // 0 after 100 is a restart, not a gap; 3 after 1 then loses frame 2.
    QTest::newRow("counter restarts at zero") << "100 0 1 3" << 4 << 4 << 1 << 3;
    QTest::newRow("repeated frame") << "7 7 8" << 3 << 3 << 0 << 8;
    QTest::newRow("new run forgets the last frame") << "1 2 run 50 51" << 4 << 4 << 0 << 51;
    // The new run forgets the unreadable datagram, so 3 starts afresh. 8 after it then loses all
    // four frames from 4 to 7.
    QTest::newRow("new run forgets unreadable ones") << "1 u run 3 8" << 4 << 3 << 4 << 8;
    QTest::newRow("gap after a new run counts") << "1 run 10 13" << 3 << 3 << 2 << 13;
    // The -1 converts to the uint32_t 4294967295, the largest counter value.
    QTest::newRow("largest counter") << "4294967294 4294967295" << 2 << 2 << 0 << -1;
    QTest::newRow("wrap of the counter") << "4294967295 0 1" << 3 << 3 << 0 << 1;
    QTest::newRow("late datagram is no loss") << "10 12 11 13" << 4 << 4 << 0 << 13;
    // 14 after 10 counts 11, 12 and 13 as lost; 12 arriving late takes one off, leaving 2.
    QTest::newRow("late one of a longer gap") << "10 14 12 15" << 4 << 4 << 2 << 15;
    QTest::newRow("late ones in any order") << "1 5 3 2 4 6" << 6 << 6 << 0 << 6;
    QTest::newRow("late one that was counted lost") << "1 6/3 2 7" << 6 << 4 << 1 << 7;
    // 70 after 1 counts 68 frames as lost. 7 is 63 frames back, so it is taken off the loss,
    // leaving 67.
    QTest::newRow("late ones are known 63 frames back") << "1 70 7" << 3 << 3 << 67 << 70;
    // 6 is 64 frames back, which counts as a restart. The 68 lost frames stay counted, and 7
    // follows 6 with no gap.
    QTest::newRow("further back is a restart") << "1 70 6 7" << 4 << 4 << 68 << 7;
    // 4000000000 changes neither the loss nor the sequence: 101 and 102 continue from 100.
    QTest::newRow("bogus frame number") << "100 4000000000 101 102" << 4 << 4 << 0 << 102;
    // A gap of 100000 frames (2 to 100001) still counts as loss. One frame more, in the next row,
    // starts a new run instead, where 100005 after 100003 loses one frame.
    QTest::newRow("largest gap counted") << "1 100002" << 2 << 2 << 100000 << 100002;
    QTest::newRow("larger gap is a new run") << "1 100003 100005" << 3 << 3 << 1 << 100005;
}

// Replays the events in order. "u" and "run" act as named; any other event is a frame number with
// an optional count of datagrams read, which is 1 when absent.
void tst_hxNVFrameStatistics::counts()
{
    QFETCH(QString, events);
    QFETCH(int, datagrams);
    QFETCH(int, frames);
    QFETCH(int, lost);
    QFETCH(int, lastFrame);

    hxNVFrameStatistics statistics;
    for (const QString& event : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (event == QLatin1String("u")) {
            statistics.addUndecoded(1);
        } else if (event == QLatin1String("run")) {
            statistics.startRun();
        } else {
            const QStringList parts = event.split(QLatin1Char('/'));
            const uint32_t frame = parts.at(0).toUInt();
            const uint64_t read = parts.size() > 1 ? parts.at(1).toULongLong() : 1;
            statistics.addFrame(frame, read);
        }
    }
    QCOMPARE(statistics.getDatagrams(), uint64_t(datagrams));
    QCOMPARE(statistics.getFrames(), uint64_t(frames));
    QCOMPARE(statistics.getLostFrames(), uint64_t(lost));
    QCOMPARE(statistics.getLastFrame(), uint32_t(lastFrame));
}

// Everything counted before reset() is gone, including the frames lost between 1 and 9.
void tst_hxNVFrameStatistics::resetForgetsEverything()
{
    hxNVFrameStatistics statistics;
    statistics.addFrame(1, 1);
    statistics.addFrame(9, 2);
    statistics.addUndecoded(1);
    statistics.reset();
    // No previous frame: a high number is no gap.
    statistics.addFrame(20, 1);
    QCOMPARE(statistics.getDatagrams(), uint64_t(1));
    QCOMPARE(statistics.getFrames(), uint64_t(1));
    QCOMPARE(statistics.getLostFrames(), uint64_t(0));
    QCOMPARE(statistics.getLastFrame(), uint32_t(20));
}

QTEST_APPLESS_MAIN(tst_hxNVFrameStatistics)
#include "tst_hxNVFrameStatistics.moc"
