// The check of tactile feedback commands.
#include <simTactileCommand.h>

#include <QtTest>

// Registers the command's group type with Qt's metatype system, so that values of it can be held
// in a QVariant or used as a test-data column.
Q_DECLARE_METATYPE(simTactileCommand::Group)

class tst_simFiles : public QObject
{
    Q_OBJECT

private slots:
    void tactileCommandIsChecked_data();
    void tactileCommandIsChecked();
    void wellFormedCommandIsParsed();
};

// Each row pairs a datagram with the start of the problem that check is expected to report. An
// empty problem means the datagram must be accepted.
void tst_simFiles::tactileCommandIsChecked_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("problem");
    // Appends the terminating zero byte that every accepted datagram needs. The rows built without
    // z test what happens when that terminator is missing or misplaced.
    const auto z = [](const char* text) { return QByteArray(text) + '\0'; };
    QTest::newRow("one finger") << z("tfb 1 [3 0 1 0.5]") << QString();
    QTest::newRow("two fingers") << z("tfb 2 [0 1 0.37 0.8] [0 2 0 0.8]") << QString();
    QTest::newRow("exponent notation") << z("tfb 1 [0 4 1e-02 1]") << QString();
    // Hand IDs from 2147483648 up to 4294967295 lie above the signed 32-bit range and must still
    // be accepted.
    QTest::newRow("hand IDs of 2^31 and above") << z("tfb 2 [2147483648 0 1 0.5] [4294967295 1 0.5 0.5]") << QString();
    QTest::newRow("five fingers") << z("tfb 5 [1 0 0.01 0] [1 1 0.2 0] [1 2 0.33 0] [1 3 0.99 0] [1 4 1 0]") << QString();
    QTest::newRow("empty") << QByteArray() << "empty datagram";
    QTest::newRow("no zero byte") << QByteArray("tfb 1 [3 0 1 0.5]") << "no terminating zero byte";
    QTest::newRow("bytes after zero") << z("tfb 1 [3 0 1 0.5]") + "x" << "bytes after the terminating zero byte";
    // The explicit length of 18 keeps the embedded zero after "0". The rest of the text and the
    // final zero then follow an early terminator, and this is reported the same way as trailing
    // bytes.
    QTest::newRow("zero inside") << QByteArray("tfb 1 [3 0\0 1 0.5]", 18) + '\0' << "bytes after the terminating zero byte";
    QTest::newRow("other keyword") << z("TFB 1 [3 0 1 0.5]") << "does not start with \"tfb <count>\"";
    QTest::newRow("count zero") << z("tfb 0") << "the count must be 1 or more";
    QTest::newRow("fewer groups") << z("tfb 2 [3 0 1 0.5]") << "announces 2 groups but holds 1";
    QTest::newRow("more groups") << z("tfb 1 [3 0 1 0.5] [3 1 1 0.5]") << "announces 1 groups but holds 2";
    QTest::newRow("three numbers") << z("tfb 1 [3 0 1]") << "group 1 is not";
    QTest::newRow("comma decimal") << z("tfb 1 [3 0 0,5 0.5]") << "group 1 is not";
    // The blank after the last group is expected to be read as the start of a second group, so
    // group 2 is reported instead of a count mismatch.
    QTest::newRow("trailing blank") << z("tfb 1 [3 0 1 0.5] ") << "group 2 is not";
    QTest::newRow("negative hand") << z("tfb 1 [-1 0 1 0.5]") << "group 1: negative hand ID";
    QTest::newRow("finger 5") << z("tfb 1 [0 5 1 0.5]") << "group 1: finger 5 is not 0 to 4";
    QTest::newRow("fingers out of order") << z("tfb 2 [0 2 1 0.5] [0 1 1 0.5]") << "group 2: fingers not in increasing order";
    QTest::newRow("finger twice") << z("tfb 2 [0 2 1 0.5] [0 2 1 0.5]") << "group 2: fingers not in increasing order";
    QTest::newRow("strength above 1") << z("tfb 1 [0 1 1.01 0.5]") << "group 1: strength 1.01 is not 0 to 1";
    // 0.375 falls between steps of 0.01 and is rejected, while 0.37 in the "two fingers" row and
    // 1e-02 in the "exponent notation" row pass.
    QTest::newRow("strength between steps") << z("tfb 1 [0 1 0.375 0.5]") << "group 1: strength 0.375 is not a step of 0.01";
    QTest::newRow("global strength negative") << z("tfb 1 [0 1 0.5 -0.1]") << "group 1: global strength -0.1 is not 0 to 1";
}

void tst_simFiles::tactileCommandIsChecked()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, problem);
    simTactileCommand command;
    const QString found = simTactileCommand::check(datagram, &command);
    // Problems are matched by prefix, so a message may add detail after the expected text.
    // Whatever check returned is printed when the row fails.
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.startsWith(problem), qPrintable(found));
}

void tst_simFiles::wellFormedCommandIsParsed()
{
    simTactileCommand command;
    // On success check returns an empty string and fills command from the datagram.
    QCOMPARE(simTactileCommand::check(QByteArray("tfb 2 [0 1 0.37 0.8] [4294967295 3 0 0.8]") + '\0', &command),
             QString());
    // text holds the command without its terminating zero byte.
    QCOMPARE(command.text, QStringLiteral("tfb 2 [0 1 0.37 0.8] [4294967295 3 0 0.8]"));
    QCOMPARE(command.groups.size(), 2);
    QCOMPARE(command.groups[0].hand, qint64(0));
    QCOMPARE(command.groups[0].finger, 1);
    QCOMPARE(command.groups[0].strength, 0.37);
    QCOMPARE(command.groups[0].globalStrength, 0.8);
    // The hand ID is compared as qint64 because 4294967295 does not fit a signed 32-bit int.
    QCOMPARE(command.groups[1].hand, qint64(4294967295));
    QCOMPARE(command.groups[1].finger, 3);
    QCOMPARE(command.groups[1].strength, 0.0);
}

QTEST_APPLESS_MAIN(tst_simFiles)
#include "tst_simFiles.moc"
