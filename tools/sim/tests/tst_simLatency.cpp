// Tests of the latency measurement's frames and statistics.
#include <simLatency.h>

#include <QtTest>

class tst_simLatency : public QObject
{
    Q_OBJECT

private slots:
    void indexTipGoesIntoTheObjectAndOut();
    void percentile_data();
    void percentile();
};

// frame(true) puts the tip of finger 1 exactly on the object's origin, within 1e-9 on each axis.
// frame(false) lifts the hand clear of the object.
void tst_simLatency::indexTipGoesIntoTheObjectAndOut()
{
    const simLatency latency;
    const simFrame inside = latency.frame(true);
    const simFrame outside = latency.frame(false);
    QCOMPARE(inside.hands.size(), 1);
    QCOMPARE(outside.hands.size(), 1);
    const simHandState& in = inside.hands.first();
    QCOMPARE(in.id, quint32(0));
    const hxVector tip = in.pose * in.fingers[1].tipPosition;
    QVERIFY(std::abs(tip.x) < 1e-9 && std::abs(tip.y) < 1e-9 && std::abs(tip.z) < 1e-9);
    // Lifted, every tip is well clear of the 50 mm object.
    const simHandState& out = outside.hands.first();
    for (int f = 0; f < out.fingerCount; ++f) {
        const hxVector p = out.pose * out.fingers[f].tipPosition;
        // The largest coordinate, minus the cube's 25 mm half size and the tip radius, gives the
        // gap beyond the cube's face. For example, a tip at (0, 0, 60) with radius 8 gives 60 - 25
        // - 8 = 27, which passes.
        const double clearance = std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}) - 25.0 - out.fingers[f].tipRadius;
        QVERIFY2(clearance > 20.0, qPrintable(QStringLiteral("finger %1").arg(f)));
    }
    // The two states must give different datagrams, each starting with its frame number.
    QVERIFY(latency.datagram(7, 0.5, true) != latency.datagram(7, 0.5, false));
    QVERIFY(latency.datagram(7, 0.5, true).startsWith("fr 7\n"));
}

// The expected results show that the value is picked from the sorted values without interpolation.
// An even-count median takes the lower middle value, and an empty list yields 0.
void tst_simLatency::percentile_data()
{
    QTest::addColumn<QVector<double> >("values");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("result");
    QTest::newRow("none") << QVector<double>() << 50.0 << 0.0;
    QTest::newRow("one") << QVector<double>{4.0} << 99.0 << 4.0;
    QTest::newRow("median of odd count, unsorted") << QVector<double>{5.0, 1.0, 3.0} << 50.0 << 3.0;
    QTest::newRow("median of even count: lower") << QVector<double>{4.0, 1.0, 3.0, 2.0} << 50.0 << 2.0;
    QVector<double> hundred;
    for (int i = 100; i >= 1; --i)
        hundred.append(i);
    // The list is filled in descending order, so these rows also check the sorting: the 99th
    // percentile gives 99, the 100th gives 100 and the 0th gives 1.
    QTest::newRow("99th of 1..100") << hundred << 99.0 << 99.0;
    QTest::newRow("100th of 1..100") << hundred << 100.0 << 100.0;
    QTest::newRow("0th: smallest") << hundred << 0.0 << 1.0;
}

void tst_simLatency::percentile()
{
    QFETCH(QVector<double>, values);
    QFETCH(double, p);
    QFETCH(double, result);
    QCOMPARE(simLatency::percentile(values, p), result);
}

QTEST_GUILESS_MAIN(tst_simLatency)
#include "tst_simLatency.moc"
