// The recording file format: what the writer stores, what the reader takes
// back, and how it answers files that are not recordings or were cut short.
#include <hxRecording.h>

#include <QTemporaryDir>
#include <QtTest>

// QtTest case for the recording writer and reader; QtTest calls init before each private slot, so
// every test starts with its own empty temporary directory in dir.
class tst_hxRecording : public QObject
{
    Q_OBJECT

private slots:
    // Replacing dir destroys the previous QTemporaryDir, which deletes that directory together
    // with the files the last test left in it.
    void init();
    void roundTripsBytes();
    void isReadableText();
    void writerKeepsTimesInOrder();
    void writerRefusesOversizedDatagram();
    void badFileIsRejected_data();
    void badFileIsRejected();
    void cutShortLastDatagramIsLeftOut_data();
    void cutShortLastDatagramIsLeftOut();
    void unreadableFileIsReported();
    void unwritableFileIsReported();

private:
    // Writes content byte for byte to given.rec without going through the writer, so tests can
    // build files the writer would never produce; returns an empty string when the file cannot be
    // opened or the write comes up short.
    QString writeFile(const QByteArray& content);

    std::unique_ptr<QTemporaryDir> dir;
};

void tst_hxRecording::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

QString tst_hxRecording::writeFile(const QByteArray& content)
{
    const QString path = dir->filePath(QStringLiteral("given.rec"));
    QFile file(path);
    // A short write counts as failure, so callers check for an empty path instead of reading a
    // truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

// Sends five datagrams through the writer and reads them back, comparing bytes, stored times,
// count, duration, and the size the writer reports against the file on disk.
void tst_hxRecording::roundTripsBytes()
{
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    // binary holds each byte value from 0 to 255 once, in order.
    QByteArray binary(256, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i);
    // Any bytes, line feeds and zero bytes included, an empty datagram and
    // the largest UDP payload.
    const QVector<QByteArray> datagrams = {"fr 1\nts 0.0\n", binary, QByteArray(), "\n\n",
                                           QByteArray(hxRecording::maxDatagramSize, 'x')};
    // The two equal arrivals show that a time equal to the previous one is kept as it is; the
    // duration is last minus first, 6000000 - 5000000 = 1000000 µs.
    const QVector<qint64> arrivals = {5000000, 5016000, 5016000, 5040123, 6000000};
    hxRecordingWriter writer;
    QString error;
    QVERIFY(writer.open(path, &error));
    for (int i = 0; i < datagrams.size(); ++i)
        QVERIFY(writer.append(arrivals[i], datagrams[i], &error));
    QCOMPARE(writer.count(), datagrams.size());
    QCOMPARE(writer.durationUs(), qint64(1000000));
    writer.close();
    // After close, the writer's size must match the file on disk, so it has to count every byte it
    // wrote, the first line included.
    QCOMPARE(writer.size(), QFileInfo(path).size());

    QVector<hxRecordedDatagram> read;
    // Preset to a non-empty text: a read that leaves nothing out must clear the note.
    QString note = QStringLiteral("left from before");
    QVERIFY2(hxRecording::read(path, &read, &error, &note), qPrintable(error));
    QCOMPARE(note, QString());
    QCOMPARE(read.size(), datagrams.size());
    for (int i = 0; i < datagrams.size(); ++i) {
        QCOMPARE(read[i].data, datagrams[i]);
        // Stored relative to the first arrival.
        QCOMPARE(read[i].timeUs, arrivals[i] - arrivals[0]);
    }
}

// Pins the exact bytes on disk: a first line, then for each datagram a line "time length", the
// data itself, and one more line feed.
void tst_hxRecording::isReadableText()
{
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    hxRecordingWriter writer;
    QString error;
    QVERIFY(writer.open(path, &error));
    QVERIFY(writer.append(100, "fr 7\n", &error));
    QVERIFY(writer.append(16767, "fr 8\n", &error));
    writer.close();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Times are relative to the first arrival, so 100 gives 0 and 16767 gives 16667; each data "fr
    // 7\n" is followed by the record's own line feed, which produces the empty line.
    QCOMPARE(file.readAll(), QByteArray("chirolux-sim recording 1\n0 5\nfr 7\n\n16667 5\nfr 8\n\n"));
}

// Arrivals handed over by two threads may come out of order; a time going
// back would make the whole file unreadable.
void tst_hxRecording::writerKeepsTimesInOrder()
{
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    hxRecordingWriter writer;
    QString error;
    QVERIFY(writer.open(path, &error));
    // Arrivals 1000, 900, 500, 1700: any arrival earlier than the last time kept is stored at that
    // time instead.
    QVERIFY(writer.append(1000, "a", &error));
    QVERIFY(writer.append(900, "b", &error));
    QVERIFY(writer.append(500, "c", &error));
    QVERIFY(writer.append(1700, "d", &error));
    writer.close();

    QVector<hxRecordedDatagram> read;
    QVERIFY2(hxRecording::read(path, &read, &error), qPrintable(error));
    QCOMPARE(read.size(), 4);
    // 900 and 500 are raised to 1000, the first arrival, so both read as 0; 1700 reads as 1700 -
    // 1000 = 700.
    QCOMPARE(read[1].timeUs, qint64(0));
    QCOMPARE(read[2].timeUs, qint64(0));
    QCOMPARE(read[3].timeUs, qint64(700));
}

void tst_hxRecording::writerRefusesOversizedDatagram()
{
    const QString path = dir->filePath(QStringLiteral("r.rec"));
    hxRecordingWriter writer;
    QString error;
    QVERIFY(writer.open(path, &error));
    QVERIFY(writer.append(0, "a", &error));
    // One byte over the limit; the expected message shows that the limit is 65507 bytes and that
    // datagrams are numbered from 1, the refused one included.
    QVERIFY(!writer.append(1, QByteArray(hxRecording::maxDatagramSize + 1, 'x'), &error));
    QVERIFY2(error.contains(QStringLiteral("datagram 2 has 65508 bytes")), qPrintable(error));
    // A refused datagram also closes the writer, so no later append can follow it.
    QVERIFY(!writer.isOpen());

    QVector<hxRecordedDatagram> read;
    QVERIFY2(hxRecording::read(path, &read, &error), qPrintable(error));
    // The datagram written before the refusal still reads back, so the file remains a readable
    // recording.
    QCOMPARE(read.size(), 1);
}

void tst_hxRecording::badFileIsRejected_data()
{
    // Each row holds a file's content and the text its error must start with, right after the path
    // and ": ".
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // The writer's first line with its line feed, as the bytes checked in isReadableText show.
    const QByteArray head = hxRecording::header;
    QTest::newRow("empty file") << QByteArray() << "the file is empty";
    QTest::newRow("cut inside the first line") << QByteArray("chirolux-sim rec") << "the file ends inside its first line";
    QTest::newRow("first line without line feed") << QByteArray("chirolux-sim recording 1")
                                                  << "the file ends inside its first line";
    QTest::newRow("other version") << QByteArray("chirolux-sim recording 2\n") << "not a chirolux-sim recording";
    QTest::newRow("text file") << QByteArray("fr 1\nts 0.5\n") << "not a chirolux-sim recording";
    // With CRLF line ends, the first line ends in a carriage return and no longer matches the
    // header.
    QTest::newRow("line ends of another system") << QByteArray("chirolux-sim recording 1\r\n0 1\r\na\r\n")
                                                 << "not a chirolux-sim recording";
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01", 7) << "not a chirolux-sim recording";
    // A record's header line must be a non-negative time, exactly one blank, and a length, with
    // nothing else; each of these rows breaks one part of that rule.
    QTest::newRow("header line without length") << head + "0\nfr 1\n" << "datagram 1: the header line";
    QTest::newRow("negative time") << head + "-5 2\nab\n" << "datagram 1: the header line";
    QTest::newRow("two blanks") << head + "0  2\nab\n" << "datagram 1: the header line";
    QTest::newRow("trailing blank") << head + "0 2 \nab\n" << "datagram 1: the header line";
    QTest::newRow("zero byte in header line") << head + QByteArray("0\0 2\nab\n", 8) << "datagram 1: the header line";
    // Text after a complete datagram that cannot begin a header line is an error, unlike a prefix
    // of a valid header line, which counts as cut short.
    QTest::newRow("letters at the end") << head + "0 1\na\nxyz" << "datagram 2: the header line";
    QTest::newRow("time going back") << head + "10 1\na\n5 1\nb\n" << "datagram 2: its time lies before";
    // The length alone is refused, before any data is looked for.
    QTest::newRow("too large") << head + "0 70000\n" << "datagram 1: 70000 bytes";
    // After the 2 bytes "ab" comes 'c' instead of a line feed.
    QTest::newRow("no line feed after data") << head + "0 2\nabc\n" << "datagram 1: a line feed must follow";
    // A number too large for 64 bits is a header line error, even when the file ends right after
    // it, and is not treated as a cut-short datagram.
    QTest::newRow("huge number") << head + "0 99999999999999999999\n" << "datagram 1: the header line";
    QTest::newRow("huge number at the end") << head + "0 99999999999999999999" << "datagram 1: the header line";
}

// Each message names the file and what is wrong with it.
void tst_hxRecording::badFileIsRejected()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = writeFile(content);
    QVERIFY(!path.isEmpty());
    // Prefilled with a stale entry to show that a failed read leaves the output empty.
    QVector<hxRecordedDatagram> datagrams{{1, "stale"}};
    QString error;
    QVERIFY(!hxRecording::read(path, &datagrams, &error));
    QVERIFY2(error.startsWith(path + QStringLiteral(": ") + message), qPrintable(error));
    QVERIFY(datagrams.isEmpty());
}

void tst_hxRecording::cutShortLastDatagramIsLeftOut_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("complete");
    const QByteArray head = hxRecording::header;
    // Two complete datagrams, "a" at 0 and "bc" at 7; each row below appends part of a third
    // record.
    const QByteArray two = head + "0 1\na\n7 2\nbc\n";
    QTest::newRow("inside the time") << two + "1" << 2;
    QTest::newRow("after the time") << two + "12 " << 2;
    QTest::newRow("inside the length") << two + "12 1" << 2;
    QTest::newRow("after the header line") << two + "12 10\n" << 2;
    QTest::newRow("inside the data") << two + "12 10\nabc" << 2;
    // All three data bytes are there but not the final line feed, so the datagram still counts as
    // incomplete.
    QTest::newRow("before the last line feed") << two + "12 3\nabc" << 2;
    // Cut inside the first datagram: nothing is returned, yet the read still succeeds.
    QTest::newRow("in the first datagram") << head + "0 100\nfr 1" << 0;
}

// A recorder killed while writing leaves its last datagram incomplete: the
// ones before it still play.
void tst_hxRecording::cutShortLastDatagramIsLeftOut()
{
    QFETCH(QByteArray, content);
    QFETCH(int, complete);
    const QString path = writeFile(content);
    QVector<hxRecordedDatagram> datagrams;
    QString error;
    QString note;
    // A cut-short file reads successfully; the loss is reported only through note.
    QVERIFY2(hxRecording::read(path, &datagrams, &error, &note), qPrintable(error));
    QCOMPARE(datagrams.size(), complete);
    if (complete == 2) {
        QCOMPARE(datagrams[1].data, QByteArray("bc"));
        QCOMPARE(datagrams[1].timeUs, qint64(7));
    }
    // Datagrams count from 1, so the one left out is number complete + 1.
    QCOMPARE(note, QStringLiteral("%1: the file ends inside datagram %2, which is left out (the recording was cut short)")
                       .arg(path)
                       .arg(complete + 1));
}

void tst_hxRecording::unreadableFileIsReported()
{
    QVector<hxRecordedDatagram> datagrams;
    QString error;
    const QString missing = dir->filePath(QStringLiteral("missing.rec"));
    QVERIFY(!hxRecording::read(missing, &datagrams, &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot read ") + missing), qPrintable(error));
    // A directory cannot be read as a recording either.
    QVERIFY(!hxRecording::read(dir->path(), &datagrams, &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot read ") + dir->path()), qPrintable(error));

    // Refused before it is read into memory: the file has no blocks.
    const QString huge = dir->filePath(QStringLiteral("huge.rec"));
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(hxRecording::header) > 0);
    // Resizes the file to one byte over maxFileSize; the expected error shows that limit is
    // 1073741824 bytes.
    QVERIFY(file.resize(hxRecording::maxFileSize + 1));
    file.close();
    QVERIFY(!hxRecording::read(huge, &datagrams, &error));
    // This message carries the path and both sizes, without the "cannot read" prefix of the cases
    // above.
    QCOMPARE(error, QStringLiteral("%1: 1073741825 bytes is more than a recording may hold (1073741824)").arg(huge));
}

void tst_hxRecording::unwritableFileIsReported()
{
    hxRecordingWriter writer;
    QString error;
    // These folders do not exist, and open is expected not to create them.
    const QString path = dir->filePath(QStringLiteral("no/such/folder/r.rec"));
    QVERIFY(!writer.open(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot write ") + path + QStringLiteral(": ")), qPrintable(error));
    // A full disk.
    QVERIFY(!writer.open(QStringLiteral("/dev/full"), &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot write /dev/full: ")), qPrintable(error));
}

// QtTest's main without an application object; it runs every private slot of the class.
QTEST_APPLESS_MAIN(tst_hxRecording)
#include "tst_hxRecording.moc"
