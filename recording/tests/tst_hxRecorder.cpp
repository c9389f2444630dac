// The recorder that writes in a thread of its own: its files read back as
// recorded, datagrams come from any thread, the file is readable while the
// recording runs and after it was cut short, and write failures stop it with
// a message.
#include <hxRecorder.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <thread>
#include <sys/resource.h>

// Each test gets a fresh temporary folder from init(), and every test records into it.
class tst_hxRecorder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsBackAsRecorded();
    void takesDatagramsFromAnyThread();
    void fileIsReadableWhileRecording();
    void fileCutShortStillReads_data();
    void fileCutShortStillReads();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void fullDiskStopsTheRecording();
    void slowDiskStopsTheRecording();

private:
    QVector<hxRecordedDatagram> readBack(const QString& path, QString* note = nullptr);

    std::unique_ptr<QTemporaryDir> dir;
};

void tst_hxRecorder::init()
{
    // init() runs before each test function. Replacing the pointer deletes the previous test's
    // folder.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

QVector<hxRecordedDatagram> tst_hxRecorder::readBack(const QString& path, QString* note)
{
    QVector<hxRecordedDatagram> datagrams;
    QString error;
    if (!hxRecording::read(path, &datagrams, &error, note))
        qWarning("%s", qPrintable(error));
    return datagrams;
}

void tst_hxRecorder::readsBackAsRecorded()
{
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    hxRecorder recorder;
    // A datagram added before start() must not reach the file: the read-back count below equals
    // only what was sent after start.
    recorder.add(1, "before the start");
    QVERIFY(!recorder.isRecording());
    QVERIFY2(recorder.start(path), qPrintable(recorder.errorString()));
    QVERIFY(recorder.isRecording());
    QCOMPARE(recorder.fileName(), path);

    QVector<hxRecordedDatagram> sent;
    for (int i = 0; i < 300; ++i) {
        // Sizes run from 0 to 49, so empty datagrams are recorded too. The bytes vary with i and
        // b, so any mix-up shows.
        QByteArray data(i % 50, '\0');
        for (int b = 0; b < data.size(); ++b)
            data[b] = char(i * 7 + b);
        sent.append({qint64(i) * 997, data});
        // The 5 s offset shows that the file stores times relative to the first datagram: the
        // expected times are i * 997 from 0.
        recorder.add(5000000 + sent.last().timeUs, data);
    }
    recorder.stop();
    QVERIFY(!recorder.isRecording());
    recorder.add(9000000, "after the stop");

    const QVector<hxRecordedDatagram> read = readBack(path);
    QCOMPARE(read.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(read[i].data, sent[i].data);
        QCOMPARE(read[i].timeUs, sent[i].timeUs);
    }
    QCOMPARE(recorder.count(), sent.size());
    // size() includes the header, so it equals the file's length.
    QCOMPARE(recorder.size(), QFileInfo(path).size());
    // The last datagram is number 299, so the duration is 299 * 997 = 298103 us.
    QCOMPARE(recorder.durationUs(), sent.last().timeUs);
    QCOMPARE(recorder.errorString(), QString());
}

void tst_hxRecorder::takesDatagramsFromAnyThread()
{
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    hxRecorder recorder;
    QVERIFY(recorder.start(path));
    const int perThread = 2000;
    QElapsedTimer clock;
    clock.start();
    auto feed = [&recorder, &clock](char tag) {
        for (int i = 0; i < perThread; ++i)
            recorder.add(clock.nsecsElapsed() / 1000, QByteArray(1, tag) + QByteArray::number(i));
    };
    std::thread a(feed, 'a');
    std::thread b(feed, 'b');
    feed('c');
    a.join();
    b.join();
    recorder.stop();

    const QVector<hxRecordedDatagram> read = readBack(path);
    QCOMPARE(read.size(), 3 * perThread);
    QMap<char, int> next;
    // Only each thread's own order is checked. next[tag] starts at 0, so the indices of each tag
    // must run 0, 1, 2 and so on.
    for (const hxRecordedDatagram& datagram : read) {
        const char tag = datagram.data.at(0);
        QCOMPARE(datagram.data.mid(1).toInt(), next[tag]++);
    }
}

// A program killed while recording loses at most the last moments.
void tst_hxRecorder::fileIsReadableWhileRecording()
{
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    hxRecorder recorder;
    QVERIFY(recorder.start(path));
    for (int i = 0; i < 3; ++i)
        recorder.add(i * 1000, "fr " + QByteArray::number(i));
    // The timeout allows two of the recorder's flush intervals and a second more. Reading the file
    // while the recording still runs proves the datagrams reached it without stop().
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(), 3, 2 * hxRecorder::flushIntervalMs + 1000);
    QString note;
    const QVector<hxRecordedDatagram> read = readBack(path, &note);
    QCOMPARE(read.size(), 3);
    QCOMPARE(read.last().data, QByteArray("fr 2"));
    // An empty note means the file ends at a datagram's end.
    QCOMPARE(note, QString());
    QVERIFY(recorder.isRecording());
}

void tst_hxRecorder::fileCutShortStillReads_data()
{
    QTest::addColumn<int>("cut");
    // The last datagram is "fr 9" at 9000 us: "9000 4\nfr 9\n".
    QTest::newRow("its last line feed") << 1;
    QTest::newRow("inside its bytes") << 3;
    QTest::newRow("its bytes") << 5;
    // The record is 12 bytes. Cutting 9 leaves "900", a header line without its line feed, which
    // must also be dropped.
    QTest::newRow("into its header line") << 9;
}

void tst_hxRecorder::fileCutShortStillReads()
{
    QFETCH(int, cut);
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    hxRecorder recorder;
    QVERIFY(recorder.start(path));
    for (int i = 0; i < 10; ++i)
        recorder.add(i * 1000, "fr " + QByteArray::number(i));
    recorder.stop();
    QFile file(path);
    // Truncates by path, without opening the file.
    QVERIFY(file.resize(file.size() - cut));

    QString note;
    const QVector<hxRecordedDatagram> read = readBack(path, &note);
    QCOMPARE(read.size(), 9);
    QCOMPARE(read.last().data, QByteArray("fr 8"));
    // Datagrams are numbered from 1, so the cut one is 10.
    QVERIFY2(note.startsWith(path + QStringLiteral(": the file ends inside datagram 10")), qPrintable(note));
}

void tst_hxRecorder::unwritableFileIsReported_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/r.rec");
    QTest::newRow("a folder") << QString();
    QTest::newRow("full device") << QStringLiteral("/dev/full");
}

void tst_hxRecorder::unwritableFileIsReported()
{
    QFETCH(QString, path);
    // Absolute paths such as /dev/full are kept. The others are placed in the temporary folder.
    if (!path.startsWith(QLatin1Char('/')))
        path = dir->filePath(path);
    hxRecorder recorder;
    QVERIFY(!recorder.start(path));
    QVERIFY(!recorder.isRecording());
    QVERIFY2(recorder.errorString().startsWith(QStringLiteral("cannot write ") + path + QStringLiteral(": ")),
             qPrintable(recorder.errorString()));
    // add() and stop() after a failed start() must do nothing harmful.
    recorder.add(0, "ignored");
    recorder.stop();
}

// The file may grow by a few kilobytes only, as on a disk that fills up
// while recording.
void tst_hxRecorder::fullDiskStopsTheRecording()
{
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit before = limit;
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    hxRecorder recorder;
    QSignalSpy failed(&recorder, &hxRecorder::failed);
    QVERIFY(recorder.start(path));
    // The limit is lowered only after start(), so the header is written. It holds the 25-byte
    // header and four records (1008 + 3 * 1011), 4066 bytes in all, but not a fifth.
    limit.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (int i = 0; i < 20; ++i)
        recorder.add(i * 1000, QByteArray(1000, char('a' + i)));
    const bool told = failed.wait(5000);
    // The limit and handler are restored before any QVERIFY, which would return early and leave
    // the whole process limited.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(told);
    // A failure is reported once, not once per datagram that follows.
    QCOMPARE(failed.count(), 1);
    const QString message = failed.first().first().toString();
    QVERIFY2(message.startsWith(QStringLiteral("cannot write ") + path + QStringLiteral(": ")), qPrintable(message));
    QCOMPARE(recorder.errorString(), message);
    QVERIFY(!recorder.isRecording());
    recorder.add(30000, "ignored");
    recorder.stop();
    // What reached the disk still plays.
    const QVector<hxRecordedDatagram> read = readBack(path);
    QVERIFY(read.size() >= 3 && read.size() < 5);
    QCOMPARE(read.first().data, QByteArray(1000, 'a'));
}

// Datagrams handed over faster than any disk writes them: what waits is
// bounded, and the recording fails rather than the program.
void tst_hxRecorder::slowDiskStopsTheRecording()
{
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    hxRecorder recorder;
    QSignalSpy failed(&recorder, &hxRecorder::failed);
    QVERIFY(recorder.start(path));
    // The bytes are shared, so the test itself holds little.
    const QByteArray largest(hxRecording::maxDatagramSize, 'x');
    int added = 0;
    QElapsedTimer clock;
    clock.start();
    // Each processEvents() lets the failed signal arrive. The loop stops at the failure or after
    // 10 s.
    while (failed.isEmpty() && clock.elapsed() < 10000) {
        for (int i = 0; i < 100; ++i)
            recorder.add(added++, largest);
        QCoreApplication::processEvents();
    }
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(),
             QStringLiteral("cannot write %1: the disk does not keep up (more than 64 MB waiting)").arg(path));
    QVERIFY(!recorder.isRecording());
    const QVector<hxRecordedDatagram> read = readBack(path);
    // Datagrams handed over after the failure are neither counted nor written, so count() matches
    // the file.
    QCOMPARE(read.size(), recorder.count());
    QVERIFY(read.size() < added);
}

QTEST_GUILESS_MAIN(tst_hxRecorder)
#include "tst_hxRecorder.moc"
