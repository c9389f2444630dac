// The recording file format and the check of tactile feedback commands.
#include <simRecording.h>
#include <simTactileCommand.h>

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(simTactileCommand::Group)

class tst_simFiles : public QObject
{
    Q_OBJECT

private slots:
    void recordingRoundTripsBytes();
    void recordingIsReadableText();
    void malformedRecordingIsRejected_data();
    void malformedRecordingIsRejected();
    void unreadableRecordingIsReported();
    void tactileCommandIsChecked_data();
    void tactileCommandIsChecked();
    void wellFormedCommandIsParsed();
};

void tst_simFiles::recordingRoundTripsBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("r.rec"));
    QByteArray binary(256, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i);
    // Any bytes, line feeds and zero bytes included, an empty datagram and
    // the largest UDP payload.
    const QVector<QByteArray> datagrams = {"fr 1\nts 0.0\n", binary, QByteArray(), "\n\n",
                                           QByteArray(simRecording::maxDatagramSize, 'x')};
    const QVector<qint64> arrivals = {5000000, 5016000, 5016000, 5040123, 6000000};
    simRecordingWriter writer;
    QString error;
    QVERIFY(writer.open(path, &error));
    for (int i = 0; i < datagrams.size(); ++i)
        QVERIFY(writer.append(arrivals[i], datagrams[i], &error));
    QCOMPARE(writer.count(), datagrams.size());
    writer.close();

    QVector<simRecordedDatagram> read;
    QVERIFY2(simRecording::read(path, &read, &error), qPrintable(error));
    QCOMPARE(read.size(), datagrams.size());
    for (int i = 0; i < datagrams.size(); ++i) {
        QCOMPARE(read[i].data, datagrams[i]);
        // Stored relative to the first arrival.
        QCOMPARE(read[i].timeUs, arrivals[i] - arrivals[0]);
    }
}

void tst_simFiles::recordingIsReadableText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.rec"));
    simRecordingWriter writer;
    QString error;
    QVERIFY(writer.open(path, &error));
    QVERIFY(writer.append(100, "fr 7\n", &error));
    QVERIFY(writer.append(16767, "fr 8\n", &error));
    writer.close();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("chirolux-sim recording 1\n0 5\nfr 7\n\n16667 5\nfr 8\n\n"));
}

void tst_simFiles::malformedRecordingIsRejected_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QByteArray head = simRecording::header;
    QTest::newRow("empty file") << QByteArray() << "not a chirolux-sim recording";
    QTest::newRow("other header") << QByteArray("chirolux-sim recording 2\n") << "not a chirolux-sim recording";
    QTest::newRow("text file") << QByteArray("fr 1\nts 0.5\n") << "not a chirolux-sim recording";
    QTest::newRow("header line without length") << head + "0\nfr 1\n" << "datagram 1: the header line";
    QTest::newRow("negative time") << head + "-5 2\nab\n" << "datagram 1: the header line";
    QTest::newRow("two blanks") << head + "0  2\nab\n" << "datagram 1: the header line";
    QTest::newRow("trailing blank") << head + "0 2 \nab\n" << "datagram 1: the header line";
    QTest::newRow("no line feed after header") << head + "0 2" << "datagram 1: the header line";
    QTest::newRow("time going back") << head + "10 1\na\n5 1\nb\n" << "datagram 2: its time lies before";
    QTest::newRow("too large") << head + "0 70000\n" << "datagram 1: 70000 bytes";
    QTest::newRow("cut short") << head + "0 1\na\n7 10\nabc" << "datagram 2: the file ends inside it";
    QTest::newRow("no line feed after data") << head + "0 2\nabc\n" << "datagram 1: a line feed must follow";
    QTest::newRow("huge number") << head + "0 99999999999999999999\n" << "datagram 1: the header line";
}

void tst_simFiles::malformedRecordingIsRejected()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QVector<simRecordedDatagram> datagrams;
    QString error;
    QVERIFY(!simRecording::parse(content, &datagrams, &error));
    QVERIFY2(error.startsWith(message), qPrintable(error));
}

void tst_simFiles::unreadableRecordingIsReported()
{
    QTemporaryDir dir;
    QVector<simRecordedDatagram> datagrams;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("missing.rec"));
    QVERIFY(!simRecording::read(missing, &datagrams, &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot read ") + missing), qPrintable(error));
    QVERIFY(!simRecording::read(dir.path(), &datagrams, &error));

    simRecordingWriter writer;
    QVERIFY(!writer.open(dir.filePath(QStringLiteral("no/such/folder/r.rec")), &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot write ")), qPrintable(error));
}

void tst_simFiles::tactileCommandIsChecked_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("problem");
    const auto z = [](const char* text) { return QByteArray(text) + '\0'; };
    QTest::newRow("one finger") << z("tfb 1 [3 0 1 0.5]") << QString();
    QTest::newRow("two fingers") << z("tfb 2 [0 1 0.37 0.8] [0 2 0 0.8]") << QString();
    QTest::newRow("exponent notation") << z("tfb 1 [0 4 1e-02 1]") << QString();
    QTest::newRow("hand IDs of 2^31 and above") << z("tfb 2 [2147483648 0 1 0.5] [4294967295 1 0.5 0.5]") << QString();
    QTest::newRow("five fingers") << z("tfb 5 [1 0 0.01 0] [1 1 0.2 0] [1 2 0.33 0] [1 3 0.99 0] [1 4 1 0]") << QString();
    QTest::newRow("empty") << QByteArray() << "empty datagram";
    QTest::newRow("no zero byte") << QByteArray("tfb 1 [3 0 1 0.5]") << "no terminating zero byte";
    QTest::newRow("bytes after zero") << z("tfb 1 [3 0 1 0.5]") + "x" << "bytes after the terminating zero byte";
    QTest::newRow("zero inside") << QByteArray("tfb 1 [3 0\0 1 0.5]", 18) + '\0' << "bytes after the terminating zero byte";
    QTest::newRow("other keyword") << z("TFB 1 [3 0 1 0.5]") << "does not start with \"tfb <count>\"";
    QTest::newRow("count zero") << z("tfb 0") << "the count must be 1 or more";
    QTest::newRow("fewer groups") << z("tfb 2 [3 0 1 0.5]") << "announces 2 groups but holds 1";
    QTest::newRow("more groups") << z("tfb 1 [3 0 1 0.5] [3 1 1 0.5]") << "announces 1 groups but holds 2";
    QTest::newRow("three numbers") << z("tfb 1 [3 0 1]") << "group 1 is not";
    QTest::newRow("comma decimal") << z("tfb 1 [3 0 0,5 0.5]") << "group 1 is not";
    QTest::newRow("trailing blank") << z("tfb 1 [3 0 1 0.5] ") << "group 2 is not";
    QTest::newRow("negative hand") << z("tfb 1 [-1 0 1 0.5]") << "group 1: negative hand ID";
    QTest::newRow("finger 5") << z("tfb 1 [0 5 1 0.5]") << "group 1: finger 5 is not 0 to 4";
    QTest::newRow("fingers out of order") << z("tfb 2 [0 2 1 0.5] [0 1 1 0.5]") << "group 2: fingers not in increasing order";
    QTest::newRow("finger twice") << z("tfb 2 [0 2 1 0.5] [0 2 1 0.5]") << "group 2: fingers not in increasing order";
    QTest::newRow("strength above 1") << z("tfb 1 [0 1 1.01 0.5]") << "group 1: strength 1.01 is not 0 to 1";
    QTest::newRow("strength between steps") << z("tfb 1 [0 1 0.375 0.5]") << "group 1: strength 0.375 is not a step of 0.01";
    QTest::newRow("global strength negative") << z("tfb 1 [0 1 0.5 -0.1]") << "group 1: global strength -0.1 is not 0 to 1";
}

void tst_simFiles::tactileCommandIsChecked()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, problem);
    simTactileCommand command;
    const QString found = simTactileCommand::check(datagram, &command);
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.startsWith(problem), qPrintable(found));
}

void tst_simFiles::wellFormedCommandIsParsed()
{
    simTactileCommand command;
    QCOMPARE(simTactileCommand::check(QByteArray("tfb 2 [0 1 0.37 0.8] [4294967295 3 0 0.8]") + '\0', &command),
             QString());
    QCOMPARE(command.text, QStringLiteral("tfb 2 [0 1 0.37 0.8] [4294967295 3 0 0.8]"));
    QCOMPARE(command.groups.size(), 2);
    QCOMPARE(command.groups[0].hand, qint64(0));
    QCOMPARE(command.groups[0].finger, 1);
    QCOMPARE(command.groups[0].strength, 0.37);
    QCOMPARE(command.groups[0].globalStrength, 0.8);
    QCOMPARE(command.groups[1].hand, qint64(4294967295));
    QCOMPARE(command.groups[1].finger, 3);
    QCOMPARE(command.groups[1].strength, 0.0);
}

QTEST_APPLESS_MAIN(tst_simFiles)
#include "tst_simFiles.moc"
