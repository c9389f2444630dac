/*
 * Checks that out-of-range indices and a matrix assigned to itself end the probe program through a
 * failed assertion, and that valid indices let it finish normally. Each data row names a probe
 * operation and an index, which become the probe's two command-line arguments. An assertion ends
 * the process through abort, which QProcess reports as a crash exit, and the row's message parts
 * are then searched for in the probe's standard error.
 */
#include <QProcess>
#include <QtTest>

// Programming errors (a bad index, a matrix assigned to itself) stop the
// program through an assertion that names the expression, the function and
// the source file. Each case runs in its own probe process.
class mathAssertionTest : public QObject
{
    Q_OBJECT

private slots:
    void programmingErrorsStopTheProgram_data();
    void programmingErrorsStopTheProgram();
    void validIndicesPass_data();
    void validIndicesPass();
};

void mathAssertionTest::programmingErrorsStopTheProgram_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("message");

    const QStringList vectorIndex = {"src/hxVector", "double& hxVector::operator[](int)", "Assertion `false' failed"};
    // The function name is added per row below, so each row checks that the assertion came from
    // the method it called.
    const QStringList rowOrColumn = {"src/hxMatrix", "Assertion `n>=0 && n<4' failed"};

    QTest::newRow("vector index 3") << "vector" << 3 << vectorIndex;
    QTest::newRow("vector index -1") << "vector" << -1 << vectorIndex;
    QTest::newRow("constant vector index 3") << "constVector" << 3 << vectorIndex;
    // The probe ignores the index for this operation; 0 only fills the column.
    QTest::newRow("matrix self-assignment")
        << "selfAssignment" << 0
        << QStringList{"src/hxMatrix", "hxMatrix& hxMatrix::operator=(const hxMatrix&)", "Assertion `&m != this' failed"};
    QTest::newRow("setRow 4") << "setRow" << 4 << (rowOrColumn + QStringList{"hxMatrix::setRow"});
    QTest::newRow("setColumn -1") << "setColumn" << -1 << (rowOrColumn + QStringList{"hxMatrix::setColumn"});
    QTest::newRow("getRow -1") << "getRow" << -1 << (rowOrColumn + QStringList{"hxMatrix::getRow"});
    QTest::newRow("getColumn 4") << "getColumn" << 4 << (rowOrColumn + QStringList{"hxMatrix::getColumn"});
}

void mathAssertionTest::programmingErrorsStopTheProgram()
{
    QFETCH(QString, operation);
    QFETCH(int, index);
    QFETCH(QStringList, message);

    QProcess probe;
    probe.start(QStringLiteral(MATH_ASSERTION_PROBE), {operation, QString::number(index)});
    // A probe that hangs fails the row after 10 seconds instead of blocking the whole run.
    QVERIFY(probe.waitForFinished(10000));
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
    const QString errors = QString::fromLocal8Bit(probe.readAllStandardError());
    // Each part is searched for on its own, so the order of the parts and any text around them do
    // not matter.
    for (const QString& part : message)
        QVERIFY2(errors.contains(part), qPrintable(QStringLiteral("\"%1\" not in: %2").arg(part, errors)));
}

void mathAssertionTest::validIndicesPass_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("index");

    // These sit on the edges of the valid ranges: vector indices 0 to 2, matrix rows and columns 0
    // to 3.
    QTest::newRow("vector index 2") << "vector" << 2;
    QTest::newRow("constant vector index 0") << "constVector" << 0;
    QTest::newRow("setRow 3") << "setRow" << 3;
    QTest::newRow("setColumn 0") << "setColumn" << 0;
    QTest::newRow("getRow 0") << "getRow" << 0;
    QTest::newRow("getColumn 3") << "getColumn" << 3;
}

void mathAssertionTest::validIndicesPass()
{
    QFETCH(QString, operation);
    QFETCH(int, index);

    QProcess probe;
    probe.start(QStringLiteral(MATH_ASSERTION_PROBE), {operation, QString::number(index)});
    QVERIFY(probe.waitForFinished(10000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // The probe returns 2 for an unknown operation, so exit code 0 also shows that the operation
    // name was recognised.
    QCOMPARE(probe.exitCode(), 0);
}

QTEST_GUILESS_MAIN(mathAssertionTest)

#include "mathAssertionTest.moc"
