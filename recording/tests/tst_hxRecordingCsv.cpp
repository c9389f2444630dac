// Recordings as CSV tables: the rows that known datagrams give, whatever the
// locale, datagrams that do not decode, and an export that is cancelled.
#include <hxRecordingCsv.h>

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <string>

namespace {

// One record for writeRecording: the arrival time in microseconds and the datagram's bytes.
struct Arrival
{
    qint64 timeUs;
    QByteArray datagram;
};

// A right hand turned a quarter turn about the room's z axis at
// (100, 200, 300), its tips i = 1 to `fingers` at (10 i, 1, -i) in the hand
// frame, each turned a quarter turn about the hand's x axis.
QByteArray handLine(int fingers)
{
    // The hand block carries id 3 and quality 0.9, which the rows show in the id and quality
    // columns, along with the finger count; the palm's position and rotation matrix follow.
    QByteArray line = "gl 1 [3 0.9 1 " + QByteArray::number(fingers) + "][100 200 300][0 1 0 -1 0 0 0 0 1]";
    // Each finger gets a position, a rotation matrix, and a block of six numbers that no CSV
    // column shows.
    for (int i = 1; i <= fingers; ++i)
        line += QStringLiteral(" [%1 1 %2][1 0 0 0 0 1 0 -1 0][8 40 10 25 20 30]").arg(10 * i).arg(-i).toLatin1();
    return line + '\n';
}

// In the room the tips lie at (99, 200 + 10 i, 300 - i), turned by the
// quarter turn about z after the one about x.
QStringList handRows(int fingers)
{
    // Rows begin with time_s 0, frame 7 and server time 1.5 from frameStart; 0.70710677 is sin 45°
    // as printed, giving the quarter turn about z, and each tip's 0.5,0.5,0.5,0.5 is both quarter
    // turns combined.
    QStringList rows{QStringLiteral("0,7,1.5,hand,3,palm,100,200,300,0,0,0.70710677,0.70710677,0.9")};
    for (int i = 1; i <= fingers; ++i)
        rows << QStringLiteral("0,7,1.5,hand,3,tip%1,99,%2,%3,0.5,0.5,0.5,0.5,0.9").arg(i).arg(200 + 10 * i).arg(300 - i);
    return rows;
}

// The datagram lines end in CRLF, yet the rows still read frame 7 and server time 1.5, so the
// decoder accepts carriage returns.
const QByteArray frameStart = "fr 7\r\nts 1.5\r\n";
// The identity rotation matrix, which the rows give as the quaternion 0,0,0,1.
const QByteArray identity = "[1 0 0 0 1 0 0 0 1]";

// Sets the process's locales to German ones, with a decimal comma, and back.
class CommaLocale
{
public:
    // Saves the name of the current C numeric locale first; copying it into a std::string is
    // needed because the text setlocale returns may be overwritten by its next call.
    CommaLocale()
        : m_numeric(std::setlocale(LC_NUMERIC, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Only where the system has a German locale; Qt's default is
        // German in any case.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name))
                break;
        }
    }
    // Restores both locales, so later rows format and read numbers with a decimal point again.
    ~CommaLocale()
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_NUMERIC, m_numeric.c_str());
    }

private:
    std::string m_numeric;
};

} // namespace

// Lets QVector<Arrival> serve as a QTest data column.
Q_DECLARE_METATYPE(QVector<Arrival>)

class tst_hxRecordingCsv : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void datagramsGiveRows_data();
    void datagramsGiveRows();
    void cancelledExportLeavesTheFileAsItWas();

private:
    QString writeRecording(const QVector<Arrival>& arrivals);

    std::unique_ptr<QTemporaryDir> dir;
};

void tst_hxRecordingCsv::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// Appends records with appendRecord right after the header instead of using the writer, so times
// are stored exactly as given and are not made relative to the first; the comma-locale row relies
// on its 1500 staying 1500.
QString tst_hxRecordingCsv::writeRecording(const QVector<Arrival>& arrivals)
{
    QByteArray content = hxRecording::header;
    for (const Arrival& arrival : arrivals)
        hxRecording::appendRecord(&content, arrival.timeUs, arrival.datagram);
    const QString path = dir->filePath(QStringLiteral("take.rec"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void tst_hxRecordingCsv::datagramsGiveRows_data()
{
    // rows are the expected CSV lines without the header line, skipped is the number of datagrams
    // that do not decode, and commaLocale runs the export under CommaLocale.
    QTest::addColumn<QVector<Arrival>>("arrivals");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<bool>("commaLocale");

    for (int fingers = 1; fingers <= 5; ++fingers) {
        QTest::addRow("hand with %d fingers", fingers)
            << QVector<Arrival>{{0, frameStart + handLine(fingers)}} << handRows(fingers) << 0 << false;
    }
    QTest::newRow("hand without fingers") << QVector<Arrival>{{0, frameStart + handLine(0)}} << handRows(0) << 0
                                          << false;
    // The 6dcal line adds no row.
    QTest::newRow("body") << QVector<Arrival>{{0, frameStart + "6dcal 1\n6d 1 [2 1][1 2 3 10 20 30]" + identity}}
                          << QStringList{"0,7,1.5,body,2,pose,1,2,3,0,0,0,1,1"} << 0 << false;
    // 6df lines give skyrod rows and 6dmt lines give tool rows; the quarter-turn matrix gives
    // 0,0,0.70710677,0.70710677.
    QTest::newRow("skyrod and tool")
        << QVector<Arrival>{{0, frameStart + "6df 1 [4 0.75 3][-1.25 2 3 0 0 0][0 1 0 -1 0 0 0 0 1]\n"
                                             "6dmt 1 [6 0.5 0][4 5 6]" + identity}}
        << QStringList{"0,7,1.5,skyrod,4,pose,-1.25,2,3,0,0,0.70710677,0.70710677,0.75",
                       "0,7,1.5,tool,6,pose,4,5,6,0,0,0,1,0.5"}
        << 0 << false;
    // A quality of -1 leaves the object out of the table.
    QTest::newRow("skyrod and tool not tracked")
        << QVector<Arrival>{{0, frameStart + "6df 1 [4 -1 0][0 0 0 0 0 0]" + identity + "\n6dmt 1 [6 -1 0][0 0 0]"
                                    + identity}}
        << QStringList() << 0 << false;
    // 1e3 is written as 1000 and -0 as 0; marker rows leave the four quaternion columns empty.
    QTest::newRow("markers") << QVector<Arrival>{{0, frameStart + "3d 2 [5 1][1.5 -2 1e3] [6 0.25][0.1 0 -0]"}}
                             << QStringList{"0,7,1.5,marker,5,marker,1.5,-2,1000,,,,,1",
                                            "0,7,1.5,marker,6,marker,0.1,0,0,,,,,0.25"}
                             << 0 << false;
    // A coordinate or matrix entry that is not finite drops that row, yet no datagram counts as
    // skipped.
    QTest::newRow("pose not finite") << QVector<Arrival>{{0, frameStart + "3d 2 [5 1][nan 0 0] [6 1][0 inf 0]\n"
                                                                           "6d 1 [2 1][1 2 3 0 0 0][1 0 0 0 nan 0 0 0 1]"}}
                                     << QStringList() << 0 << false;
    // Whatever order the lines come in, the rows follow the order hand, body, skyrod, tool,
    // marker.
    QTest::newRow("every kind in order")
        << QVector<Arrival>{{0, frameStart + "3d 1 [5 1][1 2 3]\n6dmt 1 [6 1 0][4 5 6]" + identity + "\n6df 1 [4 1 0][7 8 9 0 0 0]"
                                + identity + "\n6d 1 [2 1][1 1 1 0 0 0]" + identity + '\n' + handLine(1)}}
        << QStringList{handRows(1) + QStringList{"0,7,1.5,body,2,pose,1,1,1,0,0,0,1,1",
                                                 "0,7,1.5,skyrod,4,pose,7,8,9,0,0,0,1,1",
                                                 "0,7,1.5,tool,6,pose,4,5,6,0,0,0,1,1",
                                                 "0,7,1.5,marker,5,marker,1,2,3,,,,,1"}}
        << 0 << false;
    // time_s is the arrival in microseconds divided by 10^6, so 20000 gives 0.02 and 3601234567
    // gives 3601.234567; without a ts line the server time column stays empty; the frame number
    // 4294967295 is the largest unsigned 32-bit value.
    QTest::newRow("arrival and server times")
        << QVector<Arrival>{{0, "fr 1\nts 39596.024831\n3d 1 [5 1][1 2 3]"},
                            {20000, "fr 2\n3d 1 [5 1][1 2 3]"},
                            {3601234567, "fr 4294967295\nts 0.001\n3d 1 [5 1][1 2 3]"}}
        << QStringList{"0,1,39596.024831,marker,5,marker,1,2,3,,,,,1", "0.02,2,,marker,5,marker,1,2,3,,,,,1",
                       "3601.234567,4294967295,0.001,marker,5,marker,1,2,3,,,,,1"}
        << 0 << false;
    // The cut-off datagram and the empty one give no rows and count as skipped, 2 of 4, while
    // summary.datagrams still counts all 4.
    QTest::newRow("datagrams that do not decode")
        << QVector<Arrival>{{0, "fr 1\n3d 1 [5 1][1 2 3]"},
                            {10000, "fr 2\n3d 1 [5 1][1 2"},
                            {20000, ""},
                            {30000, "fr 4\n3d 1 [5 1][4 5 6]"}}
        << QStringList{"0,1,,marker,5,marker,1,2,3,,,,,1", "0.03,4,,marker,5,marker,4,5,6,,,,,1"} << 2 << false;
    // Under a decimal comma the CSV still uses points; 1500 µs gives 0.0015.
    QTest::newRow("comma-decimal locale")
        << QVector<Arrival>{{1500, frameStart + "3d 1 [5 0.25][1.5 -2.75 1e3]\n" + handLine(5)}}
        << QStringList{handRows(5).replaceInStrings(QStringLiteral("0,7,1.5,"), QStringLiteral("0.0015,7,1.5,"))
                       + QStringList{"0.0015,7,1.5,marker,5,marker,1.5,-2.75,1000,,,,,0.25"}}
        << 0 << true;
}

void tst_hxRecordingCsv::datagramsGiveRows()
{
    QFETCH(QVector<Arrival>, arrivals);
    QFETCH(QStringList, rows);
    QFETCH(int, skipped);
    QFETCH(bool, commaLocale);
    const QString recording = writeRecording(arrivals);
    QVERIFY(!recording.isEmpty());
    const QString table = dir->filePath(QStringLiteral("take.csv"));

    // The locale is changed only around the export, so QFETCH and the comparisons run under the
    // usual locale.
    std::unique_ptr<CommaLocale> locale(commaLocale ? new CommaLocale : nullptr);
    hxRecordingCsv::Summary summary;
    QString error;
    QVERIFY2(hxRecordingCsv::exportRecording(recording, table, &summary, &error), qPrintable(error));
    // Restored before the file is read and compared.
    locale.reset();

    QFile file(table);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The table ends with a line feed, so splitting leaves an empty last element, which is checked
    // below.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("time_s,frame,server_time_s,kind,id,part,x_mm,y_mm,z_mm,qx,qy,qz,qw,quality"));
    QCOMPARE(lines.last(), QString());
    // The data rows lie between the header line and that empty element.
    QCOMPARE(lines.mid(1, lines.size() - 2), rows);
    QCOMPARE(summary.rows, qint64(rows.size()));
    QCOMPARE(summary.datagrams, qint64(arrivals.size()));
    QCOMPARE(summary.skipped, qint64(skipped));
}

void tst_hxRecordingCsv::cancelledExportLeavesTheFileAsItWas()
{
    const QString recording = writeRecording({{0, frameStart + handLine(5)}});
    const QString table = dir->filePath(QStringLiteral("take.csv"));
    QFile earlier(table);
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier\n") == 8);
    earlier.close();

    hxRecordingCsv::Summary summary;
    QString error;
    int reports = 0;
    // The progress callback returns false on its first call, which cancels the export.
    QVERIFY(!hxRecordingCsv::exportRecording(recording, table, &summary, &error, nullptr, [&](qint64, qint64) {
        ++reports;
        return false;
    }));
    QCOMPARE(reports, 1);
    // Cancelling is not an error: error stays empty even though the export returns false.
    QCOMPARE(error, QString());
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier\n"));
    // No temporary file is left next to the table, and the earlier take.csv is kept.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList({"take.csv", "take.rec"}));
}

QTEST_APPLESS_MAIN(tst_hxRecordingCsv)
#include "tst_hxRecordingCsv.moc"
