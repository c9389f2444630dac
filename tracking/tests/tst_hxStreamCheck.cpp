// The installation check's figures and verdicts for streams whose faults are
// known: the simulator's own datagrams with its own drops, send delays and
// tremble, arriving at the times it would send them, and hand-made frame
// sequences for the frame counter and for targets that come and go.

#include "hxStreamCheck.h"

#include <simDatagram.h>
#include <simImpairment.h>
#include <simScenario.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// A datagram of frame `frame` holding what `state` holds.
QByteArray datagramOf(quint32 frame, double seconds, const simFrame& state)
{
    return simDatagram::format(frame, seconds, state);
}

// `seconds` of the scenario at `rate` frames a second, impaired as given,
// each datagram arriving when the simulator would send it.
hxStreamCheck::Figures simulated(double rate, double seconds, const simImpairment& impairment)
{
    const simScenario scene(simScenario::Grasp);
    hxStreamCheck check;
    const qint64 periodUs = std::llround(1e6 / rate);
    qint64 previousUs = 0;
    for (quint32 frame = 1; frame <= quint32(rate * seconds); ++frame) {
        // The sender keeps the frames in order: a late one holds up the next.
        const qint64 arrivalUs = std::max(previousUs, qint64(frame - 1) * periodUs + impairment.delayUs(frame));
        previousUs = arrivalUs;
        if (!impairment.dropped(frame))
            check.add(arrivalUs, impairment.datagram(scene, frame, double(frame - 1) / rate));
    }
    return check.figures();
}

const hxStreamCheck::Target* findTarget(const hxStreamCheck::Figures& figures, const QString& kind, quint32 id)
{
    for (const hxStreamCheck::Target& target : figures.targets) {
        if (target.kind == kind && target.id == id)
            return &target;
    }
    return nullptr;
}

// The verdict of the first line whose label starts with `label`.
hxStreamCheck::Verdict verdictOf(const hxStreamCheck::Figures& figures, const QString& label)
{
    for (const hxStreamCheck::Line& line : figures.lines) {
        if (line.label.startsWith(label))
            return line.verdict;
    }
    return hxStreamCheck::Unknown;
}

} // namespace

class tst_hxStreamCheck : public QObject
{
    Q_OBJECT

private slots:
    void judgesAnImpairedStream_data();
    void judgesAnImpairedStream();
    void slowFingersAreNotNoise();
    void countsTheFrameCounter_data();
    void countsTheFrameCounter();
    void seenShareFollowsATargetThatComesAndGoes();
    void nothingArrivedIsNoData();
    void reportNamesEveryFigureWithItsThreshold();
};

void tst_hxStreamCheck::judgesAnImpairedStream_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("drop");
    QTest::addColumn<double>("jitterMs");
    QTest::addColumn<double>("stillNoiseMm");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("poorFigure");

    // The poor figure names the one that fails; a good stream has none.
    QTest::newRow("clean, moving") << 100.0 << 0.0 << 0.0 << -1.0 << "good" << QString();
    QTest::newRow("clean, held still with little noise") << 60.0 << 0.0 << 0.0 << 0.1 << "good" << QString();
    QTest::newRow("small send jitter") << 100.0 << 0.0 << 2.0 << 0.1 << "good" << QString();
    QTest::newRow("a tenth of the frames lost") << 100.0 << 0.1 << 0.0 << 0.1 << "poor" << "Lost frames";
    QTest::newRow("send jitter near a frame") << 100.0 << 0.0 << 8.0 << 0.1 << "poor" << "Transport jitter";
    QTest::newRow("noisy tracking held still") << 100.0 << 0.0 << 0.0 << 1.0 << "poor" << "body 0 static noise";
}

void tst_hxStreamCheck::judgesAnImpairedStream()
{
    QFETCH(double, rate);
    QFETCH(double, drop);
    QFETCH(double, jitterMs);
    QFETCH(double, stillNoiseMm);
    QFETCH(QString, poorFigure);
    simImpairment impairment;
    impairment.dropShare = drop;
    impairment.jitterMs = jitterMs;
    impairment.stillNoiseMm = stillNoiseMm;
    const hxStreamCheck::Figures figures = simulated(rate, 2.0, impairment);

    QTEST(hxStreamCheck::verdictName(figures.verdict), "verdict");
    if (!poorFigure.isEmpty())
        QCOMPARE(verdictOf(figures, poorFigure), hxStreamCheck::Poor);
    // The server's rate comes from its time stamps, whatever the way did.
    QVERIFY2(std::fabs(figures.serverRateHz - rate) < 0.01 * rate, qPrintable(QString::number(figures.serverRateHz)));
    // Arrivals keep the server's rate less what was lost (within 3 % of it,
    // for the random drops of two seconds).
    QVERIFY2(std::fabs(figures.rateHz - rate * (1.0 - drop)) < 0.03 * rate, qPrintable(QString::number(figures.rateHz)));
    QVERIFY2(std::fabs(figures.lossPercent - 100.0 * drop) < 4.0, qPrintable(QString::number(figures.lossPercent)));
    QCOMPARE(figures.repeatedFrames, 0);
    QCOMPARE(figures.outOfOrderFrames, 0);
    QVERIFY(std::fabs(figures.intervalMs.mean - 1000.0 / (rate * (1.0 - drop))) < 0.05 * 1000.0 / rate);
    // Send delays spread evenly up to J differ by up to J: their 99th
    // percentile lies near 0.9 J.
    QVERIFY2(std::fabs(figures.jitterP99Ms - 0.9 * jitterMs) < 0.1 * jitterMs + 0.01,
             qPrintable(QString::number(figures.jitterP99Ms)));

    const hxStreamCheck::Target* body = findTarget(figures, QStringLiteral("body"), 0);
    const hxStreamCheck::Target* hand = findTarget(figures, QStringLiteral("hand"), 0);
    QVERIFY(body && hand);
    QCOMPARE(body->seenShare, 1.0);
    QCOMPARE(hand->seenShare, 1.0);
    QCOMPARE(hand->tipNoiseMm.size(), 5);
    if (stillNoiseMm > 0.0) {
        // The tremble given per axis, within 15 %, for the body and for
        // every finger tip of the hand it moves.
        QVERIFY2(std::fabs(body->noiseMm - stillNoiseMm) < 0.15 * stillNoiseMm, qPrintable(QString::number(body->noiseMm)));
        for (double tip : hand->tipNoiseMm)
            QVERIFY2(std::fabs(tip - stillNoiseMm) < 0.15 * stillNoiseMm, qPrintable(QString::number(tip)));
    } else {
        // The box moves all the time: never held still.
        QCOMPARE(body->noiseMm, -1.0);
    }
}

// The simulated hand grasps and lets go: a finger that moves only a few
// millimetres in half a second is drifting, not trembling, and a clean
// stream of a moving hand stays good for as long as it is watched.
void tst_hxStreamCheck::slowFingersAreNotNoise()
{
    const hxStreamCheck::Figures figures = simulated(100.0, 12.0, simImpairment());
    const hxStreamCheck::Target* hand = findTarget(figures, QStringLiteral("hand"), 0);
    QVERIFY(hand);
    for (double tip : hand->tipNoiseMm)
        QVERIFY2(tip < hxStreamCheck::maxNoiseMm, qPrintable(QString::number(tip)));
    QCOMPARE(hxStreamCheck::verdictName(figures.verdict), QStringLiteral("good"));
}

void tst_hxStreamCheck::countsTheFrameCounter_data()
{
    QTest::addColumn<QVector<quint32> >("frames");
    QTest::addColumn<qint64>("lost");
    QTest::addColumn<qint64>("repeated");
    QTest::addColumn<qint64>("outOfOrder");

    QTest::newRow("in order") << QVector<quint32>{1, 2, 3, 4} << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("two missing") << QVector<quint32>{1, 2, 5, 6} << qint64(2) << qint64(0) << qint64(0);
    QTest::newRow("late, not lost") << QVector<quint32>{1, 3, 2, 4} << qint64(0) << qint64(0) << qint64(1);
    QTest::newRow("repeated, newest and older") << QVector<quint32>{1, 2, 2, 3, 1} << qint64(0) << qint64(2)
                                                << qint64(0);
    QTest::newRow("older than the first") << QVector<quint32>{5, 6, 4} << qint64(0) << qint64(0) << qint64(1);
    // A server that starts again counts nothing lost for the jump.
    QTest::newRow("restarted server") << QVector<quint32>{90000, 90001, 1, 2} << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("counter jumps far ahead") << QVector<quint32>{1, 2, 4000000, 4000001} << qint64(0) << qint64(0)
                                             << qint64(0);
}

void tst_hxStreamCheck::countsTheFrameCounter()
{
    QFETCH(QVector<quint32>, frames);
    const simFrame state = simScenario(simScenario::Static).frameAt(0.0);
    hxStreamCheck check;
    qint64 arrivalUs = 0;
    for (quint32 frame : frames) {
        check.add(arrivalUs, datagramOf(frame, double(frame) / 100.0, state));
        arrivalUs += 10000;
    }
    const hxStreamCheck::Figures figures = check.figures();
    QCOMPARE(figures.datagrams, qint64(frames.size()));
    QTEST(figures.lostFrames, "lost");
    QTEST(figures.repeatedFrames, "repeated");
    QTEST(figures.outOfOrderFrames, "outOfOrder");
}

void tst_hxStreamCheck::seenShareFollowsATargetThatComesAndGoes()
{
    // Two hundred frames at 100 Hz; the body shows in frames 51 to 150 only.
    const simFrame full = simScenario(simScenario::Static).frameAt(0.0);
    simFrame withoutBody = full;
    withoutBody.bodies.clear();
    hxStreamCheck check;
    for (quint32 frame = 1; frame <= 200; ++frame) {
        const bool shown = frame > 50 && frame <= 150;
        check.add(qint64(frame) * 10000, datagramOf(frame, frame / 100.0, shown ? full : withoutBody));
    }
    const hxStreamCheck::Figures figures = check.figures();
    const hxStreamCheck::Target* body = findTarget(figures, QStringLiteral("body"), 0);
    const hxStreamCheck::Target* hand = findTarget(figures, QStringLiteral("hand"), 0);
    QVERIFY(body && hand);
    QCOMPARE(body->seenShare, 0.5);
    QCOMPARE(hand->seenShare, 1.0);
    QCOMPARE(verdictOf(figures, QStringLiteral("body 0 seen")), hxStreamCheck::Poor);
    QCOMPARE(verdictOf(figures, QStringLiteral("hand 0 seen")), hxStreamCheck::Good);
    QCOMPARE(figures.verdict, hxStreamCheck::Poor);
    // Held still while it was there.
    QCOMPARE(body->noiseMm, 0.0);
}

void tst_hxStreamCheck::nothingArrivedIsNoData()
{
    const hxStreamCheck::Figures figures = hxStreamCheck().figures();
    QCOMPARE(figures.verdict, hxStreamCheck::Unknown);
    const QJsonObject json = QJsonDocument::fromJson(hxStreamCheck::toJson(figures)).object();
    QCOMPARE(json.value("verdict").toString(), QStringLiteral("no data"));
    QCOMPARE(json.value("datagrams").toInt(-1), 0);
}

void tst_hxStreamCheck::reportNamesEveryFigureWithItsThreshold()
{
    simImpairment impairment;
    impairment.dropShare = 0.1;
    const hxStreamCheck::Figures figures = simulated(100.0, 1.0, impairment);
    const QString text = hxStreamCheck::toText(figures);
    for (const char* expected : {"Arrival rate:", "within 5 % of the server's frame rate", "Lost frames:", "[poor] 0 %",
                                 "Arrival interval p99:", "< 2x the server's frame period (20.00 ms)", "Longest gap:",
                                 "Transport jitter:", "hand 0 finger 4 tip static noise:", "typical optical tracking",
                                 "Overall: poor"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(expected + QStringLiteral("\n") + text));

    const QJsonObject json = QJsonDocument::fromJson(hxStreamCheck::toJson(figures)).object();
    QCOMPARE(json.value("verdict").toString(), QStringLiteral("poor"));
    QCOMPARE(json.value("datagrams").toInt(), int(figures.datagrams));
    QCOMPARE(json.value("lost_frames").toInt(), int(figures.lostFrames));
    QCOMPARE(json.value("rate_hz").toDouble(), figures.rateHz);
    QCOMPARE(json.value("server_rate_hz").toDouble(), figures.serverRateHz);
    const QJsonObject interval = json.value("interval_ms").toObject();
    for (const char* key : {"mean", "sd", "p99", "max"})
        QVERIFY2(interval.value(key).isDouble(), key);
    const QJsonArray targets = json.value("targets").toArray();
    QCOMPARE(targets.size(), figures.targets.size());
    const QJsonObject hand = std::find_if(targets.begin(), targets.end(), [](const QJsonValue& target) {
                                 return target.toObject().value("kind") == QStringLiteral("hand");
                             })->toObject();
    QCOMPARE(hand.value("id").toInt(-1), 0);
    QCOMPARE(hand.value("seen").toDouble(), 1.0);
    QCOMPARE(hand.value("tips_noise_mm").toArray().size(), 5);
}

QTEST_GUILESS_MAIN(tst_hxStreamCheck)
#include "tst_hxStreamCheck.moc"
