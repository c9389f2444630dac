// Recording the datagrams received and playing a recording through the
// tracking loop: what is recorded is what arrived, byte for byte; a
// recording plays every datagram in order through the frame step, with the
// playback bar's controls; files that are no recording are refused with the
// file's name and the problem.
#include "hxMessageBoxCatcher.h"
#include "hxNVFrame.h"
#include "hxNVFrameStep.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "hxRecorder.h"
#include "hxRecording.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <mutex>

namespace {

qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Notes the frame number of every frame the loop steps, and when, in the
// loop thread.
class FrameLog : public hxNVFrameStep
{
public:
    void step(const hxNVFrame& frame) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        frames.append(frame.getNbHand() > 0 ? int(frame.getFrameNumber()) : -1);
        timesUs.append(nowUs());
    }
    QVariant state() const override { return QVariant(); }
    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        frames.clear();
        timesUs.clear();
    }
    // A copy of its own: with a shared one the loop thread's next append,
    // which checks the sharing without ordering, may write in place what the
    // caller has just read.
    QVector<int> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return QVector<int>(frames.cbegin(), frames.cend());
    }
    QVector<qint64> takenTimesUs()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return timesUs;
    }

private:
    std::mutex mutex;
    QVector<int> frames;
    QVector<qint64> timesUs;
};

QByteArray frameDatagram(quint32 frame)
{
    hxNVTestServer::Hand hand;
    hand.fingers.resize(3);
    return hxNVTestServer::datagram(frame, {hand});
}

// Frames 1 to `count`, `intervalUs` apart (all at one time with 0).
QByteArray recordingOf(int count, qint64 intervalUs)
{
    QByteArray content = hxRecording::header;
    for (int i = 0; i < count; ++i)
        hxRecording::appendRecord(&content, i * intervalUs, frameDatagram(quint32(i + 1)));
    return content;
}

QVector<int> framesFromTo(int first, int last)
{
    QVector<int> frames;
    for (int frame = first; frame <= last; ++frame)
        frames.append(frame);
    return frames;
}

} // namespace

class tst_hxNorvaPlayback : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordsEveryDatagramAsReceived();
    void recordingNeedsLiveData();
    void playsEveryDatagramInOrder();
    void refusesWhatIsNoRecording_data();
    void refusesWhatIsNoRecording();
    void playsACutShortRecording();
    void playbackControls();
    void loopsBackToTheFirstDatagram();
    void goingOnlineEndsPlayback();
    void goingOfflineWhenAnnouncedEndsPlayback();
    void playsAtABoundedRate_data();
    void playsAtABoundedRate();
    void speedScalesPlayingTime_data();
    void speedScalesPlayingTime();
    void speedChangeMidPlayNeitherBurstsNorStalls_data();
    void speedChangeMidPlayNeitherBurstsNorStalls();

private:
    QString write(const QString& name, const QByteArray& content);
    bool play(const QByteArray& content);

    hxNorva* norva = nullptr;
    QTemporaryDir folder;
    FrameLog log;
};

void tst_hxNorvaPlayback::init()
{
    norva = hxNorva::getInstance();
    log.reset();
    norva->setFrameStep(&log);
}

void tst_hxNorvaPlayback::cleanup()
{
    norva->setPlaybackSpeed(1.0);
    norva->disconnect();
    norva->setFrameStep(nullptr);
    norva->setPlaybackLooping(false);
}

QString tst_hxNorvaPlayback::write(const QString& name, const QByteArray& content)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

bool tst_hxNorvaPlayback::play(const QByteArray& content)
{
    QString error;
    const bool started = norva->startPlayback(write(QStringLiteral("play.rec"), content), &error);
    if (!started)
        qWarning("%s", qPrintable(error));
    return started;
}

void tst_hxNorvaPlayback::recordsEveryDatagramAsReceived()
{
    hxNVTestServer server;
    QVERIFY(server.goOnline());
    const QString path = folder.filePath(QStringLiteral("live.rec"));
    QSignalSpy changed(norva, &hxNorva::recordingChanged);
    QString error;
    QVERIFY2(norva->startRecording(path, &error), qPrintable(error));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);

    // Undecodable datagrams and ones sent faster than they are decoded are
    // recorded as well: the file holds what arrived.
    QVector<QByteArray> sent;
    for (quint32 frame = 1; frame <= 50; ++frame)
        sent.append(frameDatagram(frame));
    sent.insert(10, QByteArray("not a measurement \x01\x02", 21));
    sent.insert(20, QByteArray(1, '\n'));
    for (const QByteArray& datagram : sent)
        QVERIFY(server.send(datagram));
    QTRY_COMPARE(norva->recorder()->count(), sent.size());

    // Going offline ends the recording.
    server.goOffline();
    QVERIFY(!norva->recorder()->isRecording());
    QCOMPARE(changed.count(), 2);
    QVector<hxRecordedDatagram> recorded;
    QVERIFY2(hxRecording::read(path, &recorded, &error), qPrintable(error));
    QCOMPARE(recorded.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(recorded.at(i).data, sent.at(i));
        if (i > 0)
            QVERIFY(recorded.at(i).timeUs >= recorded.at(i - 1).timeUs);
    }
}

void tst_hxNorvaPlayback::recordingNeedsLiveData()
{
    QString error;
    const QString path = folder.filePath(QStringLiteral("offline.rec"));
    QVERIFY(!norva->startRecording(path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(!QFile::exists(path));

    QVERIFY(play(recordingOf(3, 1000)));
    QVERIFY(!norva->startRecording(path, &error));
    QVERIFY(!QFile::exists(path));

    // An unwritable file is refused with its name and the reason.
    norva->disconnect();
    hxNVTestServer server;
    QVERIFY(server.goOnline());
    const QString unwritable = folder.filePath(QStringLiteral("no/such/folder.rec"));
    QVERIFY(!norva->startRecording(unwritable, &error));
    QVERIFY2(error.contains(unwritable), qPrintable(error));
    QVERIFY(!norva->recorder()->isRecording());
}

void tst_hxNorvaPlayback::playsEveryDatagramInOrder()
{
    QSignalSpy connected(norva, &hxNorva::connected);
    QVERIFY(play(recordingOf(40, 2000)));
    QCOMPARE(connected.count(), 1);
    QVERIFY(norva->isConnected());
    QVERIFY(norva->isPlayingBack());
    QTRY_COMPARE(log.taken().size(), 40);
    QCOMPARE(log.taken(), framesFromTo(1, 40));

    // The last datagram ends a playback that does not loop; its frame stays.
    norva->refresh();
    const hxNVPlaybackState& state = norva->getPlaybackState();
    QVERIFY(state.open);
    QVERIFY(!state.running);
    QCOMPARE(state.index, 39);
    QCOMPARE(state.count, 40);
    QCOMPARE(state.durationUs, qint64(39 * 2000));
    QCOMPARE(norva->getFrame().getFrameNumber(), 40u);
    QCOMPARE(norva->getFrameStatistics().getLostFrames(), uint64_t(0));
    QTest::qWait(1200);
    norva->refresh();
    QCOMPARE(norva->getNbHand(), 1);
}

void tst_hxNorvaPlayback::refusesWhatIsNoRecording_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");

    QTest::newRow("empty file") << QByteArray() << "the file is empty";
    QTest::newRow("not a recording") << QByteArray("fr 1\nts 0.01\n") << "not a chirolux-sim recording";
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) << "not a chirolux-sim recording";
    QTest::newRow("header alone") << hxRecording::header << "holds no datagram";
    QTest::newRow("length beyond any datagram") << hxRecording::header + "0 99999999\nx\n"
                                                << "more than a datagram can hold";
    QTest::newRow("time going back") << hxRecording::header + "5 1\na\n4 1\nb\n"
                                     << "before the previous one";
}

void tst_hxNorvaPlayback::refusesWhatIsNoRecording()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    const QString path = write(QStringLiteral("hostile.rec"), content);
    QSignalSpy connected(norva, &hxNorva::connected);
    QString error;
    QVERIFY(!norva->startPlayback(path, &error));
    QVERIFY2(error.contains(path) && error.contains(problem), qPrintable(error));
    QVERIFY(!norva->isConnected());
    QCOMPARE(connected.count(), 0);
}

void tst_hxNorvaPlayback::playsACutShortRecording()
{
    // A recorder killed while writing leaves the last datagram cut short.
    QByteArray content = recordingOf(10, 1000);
    content.chop(7);
    QString error;
    QString note;
    QVERIFY2(norva->startPlayback(write(QStringLiteral("cut.rec"), content), &error, &note), qPrintable(error));
    QVERIFY2(note.contains(QStringLiteral("datagram 10")), qPrintable(note));
    QTRY_COMPARE(log.taken(), framesFromTo(1, 9));
}

void tst_hxNorvaPlayback::playbackControls()
{
    // 100 ms apart: nothing plays on by itself between two controls.
    QVERIFY(play(recordingOf(10, 100000)));
    norva->setPlaybackRunning(false);
    QVERIFY(!norva->getPlaybackState().running);

    norva->seekPlayback(5);
    QCOMPARE(norva->getPlaybackState().index, 5);
    QCOMPARE(norva->getPlaybackState().timeUs, qint64(500000));
    QCOMPARE(norva->getFrame().getFrameNumber(), 6u);
    norva->stepPlayback();
    QCOMPARE(norva->getPlaybackState().index, 6);
    QCOMPARE(norva->getFrame().getFrameNumber(), 7u);
    QVERIFY(!norva->getPlaybackState().running);

    norva->seekPlayback(100);
    QCOMPARE(norva->getPlaybackState().index, 9);
    norva->stepPlayback();
    QCOMPARE(norva->getPlaybackState().index, 9);

    norva->setPlaybackSpeed(10.0);
    QCOMPARE(norva->getPlaybackState().speed, 4.0);
    norva->setPlaybackSpeed(0.1);
    QCOMPARE(norva->getPlaybackState().speed, 0.25);
    norva->setPlaybackSpeed(4.0);

    // Play at the end starts again from the first datagram; seeking back
    // starts a new run, so no frame counts as lost.
    norva->setPlaybackRunning(true);
    QCOMPARE(norva->getPlaybackState().index, 0);
    QVERIFY(norva->getPlaybackState().running);
    QTRY_VERIFY(!norva->getPlaybackState().running);
    QCOMPARE(norva->getPlaybackState().index, 9);
    QCOMPARE(norva->getFrameStatistics().getLostFrames(), uint64_t(0));
    norva->setPlaybackSpeed(1.0);
}

void tst_hxNorvaPlayback::loopsBackToTheFirstDatagram()
{
    norva->setPlaybackLooping(false);
    QVERIFY(play(recordingOf(5, 2000)));
    norva->setPlaybackLooping(true);
    QTRY_VERIFY(log.taken().size() >= 12);
    const QVector<int> frames = log.taken().mid(0, 12);
    QCOMPARE(frames, framesFromTo(1, 5) + framesFromTo(1, 5) + framesFromTo(1, 2));
    norva->refresh();
    QVERIFY(norva->getPlaybackState().running);
    QVERIFY(norva->getPlaybackState().looping);
}

void tst_hxNorvaPlayback::goingOnlineEndsPlayback()
{
    QVERIFY(play(recordingOf(5, 100000)));
    hxNVTestServer server;
    QSignalSpy disconnected(norva, &hxNorva::disconnected);
    QVERIFY(server.goOnline());
    QCOMPARE(disconnected.count(), 1);
    QVERIFY(norva->isConnected());
    QVERIFY(!norva->isPlayingBack());
    QVERIFY(!norva->getPlaybackState().open);
    QVERIFY(server.feed(frameDatagram(77)));
    QCOMPARE(norva->getFrame().getFrameNumber(), 77u);

    // Online, a recording does not play.
    QString error;
    QVERIFY(!norva->startPlayback(write(QStringLiteral("later.rec"), recordingOf(3, 1000)), &error));
    QVERIFY2(error.contains(QStringLiteral("go offline")), qPrintable(error));
    QVERIFY(!norva->isPlayingBack());
}

// A handler of connected() that goes offline at once ends the playback: no
// datagram plays after it.
void tst_hxNorvaPlayback::goingOfflineWhenAnnouncedEndsPlayback()
{
    QSignalSpy disconnected(norva, &hxNorva::disconnected);
    QObject receiver;
    connect(norva, &hxNorva::connected, &receiver, [this] { norva->disconnect(); });
    QVERIFY(play(recordingOf(50, 2000)));
    QCOMPARE(disconnected.count(), 1);
    QVERIFY(!norva->isConnected());
    QVERIFY(!norva->isPlayingBack());
    const int played = log.taken().size();
    QTest::qWait(150);
    QCOMPARE(log.taken().size(), played);
}

void tst_hxNorvaPlayback::playsAtABoundedRate_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("looping");
    QTest::addColumn<double>("maxPerSecond");
    QTest::addColumn<int>("minPlayed");
    QTest::newRow("one datagram") << 1 << false << 1100.0 << 1;
    // Round and round at a server's 100 Hz.
    QTest::newRow("one datagram, looping") << 1 << true << 130.0 << 10;
    QTest::newRow("many at one time") << 1000 << false << 1100.0 << 50;
    QTest::newRow("many at one time, looping") << 1000 << true << 1100.0 << 50;
}

// Datagrams recorded at one time play no faster than one a millisecond, and
// a recording without length loops at a server's pace.
void tst_hxNorvaPlayback::playsAtABoundedRate()
{
    QFETCH(int, count);
    QFETCH(bool, looping);
    QFETCH(double, maxPerSecond);
    QFETCH(int, minPlayed);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(play(recordingOf(count, 0)));
    norva->setPlaybackLooping(looping);
    norva->setPlaybackRunning(true);
    QTest::qWait(300);
    const int played = log.taken().size();
    const qint64 elapsedMs = clock.elapsed();
    const double perSecond = played * 1000.0 / double(elapsedMs);
    const QString figures = QStringLiteral("%1 frames in %2 ms").arg(played).arg(elapsedMs);
    QVERIFY2(perSecond <= maxPerSecond, qPrintable(figures));
    QVERIFY2(played >= minPlayed, qPrintable(figures));
}

void tst_hxNorvaPlayback::speedScalesPlayingTime_data()
{
    QTest::addColumn<double>("speed");
    QTest::newRow("double speed") << 2.0;
    QTest::newRow("half speed") << 0.5;
}

// A stretch of 300 ms recorded plays in that time over the speed.
void tst_hxNorvaPlayback::speedScalesPlayingTime()
{
    QFETCH(double, speed);
    const int count = 31;
    const qint64 intervalUs = 10000;
    QVERIFY(play(recordingOf(count, intervalUs)));
    norva->setPlaybackRunning(false);
    norva->seekPlayback(0);
    norva->setPlaybackSpeed(speed);
    log.reset();
    norva->setPlaybackRunning(true);
    QTRY_COMPARE_WITH_TIMEOUT(log.taken().size(), count - 1, 3000);
    const QVector<qint64> times = log.takenTimesUs();
    // From the second datagram to the last.
    const double expectedUs = double((count - 2) * intervalUs) / speed;
    const double playedUs = double(times.last() - times.first());
    QVERIFY2(playedUs >= 0.9 * expectedUs && playedUs <= 1.15 * expectedUs + 20000.0,
             qPrintable(QStringLiteral("played in %1 us, expected %2 us").arg(playedUs).arg(expectedUs)));
}

void tst_hxNorvaPlayback::speedChangeMidPlayNeitherBurstsNorStalls_data()
{
    QTest::addColumn<double>("speed");
    QTest::newRow("to four times") << 4.0;
    QTest::newRow("to a quarter") << 0.25;
}

// Changing the speed while playing goes on from where the playback stands,
// at the new pace: the datagrams due at the old speed do not all come at
// once, nor does the next one wait as if it had played at the new speed
// from the start.
void tst_hxNorvaPlayback::speedChangeMidPlayNeitherBurstsNorStalls()
{
    QFETCH(double, speed);
    const qint64 intervalUs = 10000;
    QVERIFY(play(recordingOf(100, intervalUs)));
    QTRY_VERIFY_WITH_TIMEOUT(log.taken().size() >= 20, 3000);
    const qint64 changedUs = nowUs();
    norva->setPlaybackSpeed(speed);
    QTest::qWait(250);
    const QVector<qint64> times = log.takenTimesUs();

    const double gapUs = double(intervalUs) / speed;
    QVector<qint64> after;
    for (qint64 time : times) {
        if (time > changedUs)
            after.append(time - changedUs);
    }
    QVERIFY2(!after.isEmpty() && double(after.first()) <= gapUs + 40000.0,
             qPrintable(QStringLiteral("next frame %1 us after the change").arg(after.value(0, -1))));
    const qint64 windowUs = 50000;
    const auto inWindow = std::count_if(after.cbegin(), after.cend(), [](qint64 time) { return time <= windowUs; });
    QVERIFY2(double(inWindow) <= double(windowUs) / gapUs + 5.0,
             qPrintable(QStringLiteral("%1 frames in the first %2 us").arg(inWindow).arg(windowUs)));
}

QTEST_MAIN(tst_hxNorvaPlayback)
#include "tst_hxNorvaPlayback.moc"
