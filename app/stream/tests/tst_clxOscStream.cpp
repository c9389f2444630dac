// The live OSC stream: the tracking facade goes online with the stream as its
// frame sink, a liblo server on 127.0.0.1 listens, and the bundles of known
// datagrams arrive with the frame, the palm and tips of each hand in room
// coordinates, each body's pose and the feedback strengths of the frame.

#include "clxOscStream.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "hxQuaternion.h"
#include "testFeedback.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QTest>
#include <QThread>

#include <lo/lo.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The messages of one bundle by path, each argument as a double.
using Messages = QMap<QByteArray, QVector<double> >;

int collect(const char* path, const char* types, lo_arg** argv, int argc, lo_message, void* data)
{
    // An argument lies where the message put it, 4-byte aligned: a double
    // may not sit where a double must, so each is copied out.
    const auto read = [argv](int i, auto value) {
        std::memcpy(&value, argv[i], sizeof value);
        return double(value);
    };
    QVector<double> values;
    for (int i = 0; i < argc; ++i) {
        switch (types[i]) {
        case LO_INT32: values.append(read(i, int32_t())); break;
        case LO_FLOAT: values.append(read(i, float())); break;
        case LO_DOUBLE: values.append(read(i, double())); break;
        default: values.append(std::nan(""));
        }
    }
    static_cast<Messages*>(data)->insert(QByteArray(path) + " " + types, values);
    return 0;
}

// Hand 3 at (100, 200, 300), turned 90 degrees about the room's z axis, with
// the tips of its three fingers at 10, 20 and 30 mm along the hand's x axis;
// body 7 at (1, 2, 3), turned 90 degrees about x.
QByteArray trackedFrame(quint32 frame)
{
    hxNVTestServer::Hand hand;
    hand.id = 3;
    hand.position = hxVector(100.0, 200.0, 300.0);
    hand.rotation = hxQuaternion(90.0, hxVector(0.0, 0.0, 1.0)).toMatrix();
    hand.fingers.resize(3);
    for (int i = 0; i < 3; ++i)
        hand.fingers[i].tipPosition = hxVector(10.0 * (i + 1), 0.0, 0.0);
    return hxNVTestServer::datagram(frame, {hand})
           + "6d 1 [7 1][1 2 3 90 0 0][1 0 0 0 0 1 0 -1 0]\n";
}

} // namespace

class clxOscStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frameArrivesAsOneBundle_data();
    void frameArrivesAsOneBundle();
    void feedbackGoesWithItsFrames();
    void noDestinationSendsNothing();

private:
    // Feeds the datagram and returns the bundle it caused; empty when none
    // arrived within the time.
    Messages bundleOf(const QByteArray& datagram, int timeoutMs = 2000);
    void setDestination(const QString& address);
    QString destination() const { return QStringLiteral("127.0.0.1:%1").arg(lo_server_get_port(listener)); }

    std::unique_ptr<hxNVTestServer> server;
    clxOscStream* stream = nullptr;
    lo_server listener = nullptr;
    Messages received;
};

void clxOscStreamTest::initTestCase()
{
    listener = lo_server_new(nullptr, nullptr);
    QVERIFY(listener);
    QVERIFY(lo_server_get_port(listener) > 0);
    lo_server_add_method(listener, nullptr, nullptr, collect, &received);
}

void clxOscStreamTest::init()
{
    server = std::make_unique<hxNVTestServer>();
    QVERIFY(server->goOnline());
    hxNorva* norva = server->norva();
    // Polled by the test alone, so that each frame is fed once.
    norva->pauseUpdate();
    stream = new clxOscStream;
    stream->moveToThread(norva->loopThread());
    norva->setFrameSink(stream);
    // A bundle of the first frame may still be on its way.
    while (lo_server_recv_noblock(listener, 0) > 0) {
    }
    received.clear();
}

void clxOscStreamTest::cleanup()
{
    hxNorva* norva = server->norva();
    norva->setFrameSink(nullptr);
    clxOscStream* ended = stream;
    norva->runInLoop([ended] { delete ended; });
    stream = nullptr;
    server.reset();
}

void clxOscStreamTest::setDestination(const QString& address)
{
    clxOscStream* target = stream;
    server->norva()->runInLoop([target, address] { target->setDestination(address); });
}

Messages clxOscStreamTest::bundleOf(const QByteArray& datagram, int timeoutMs)
{
    received.clear();
    if (!server->feed(datagram))
        return received;
    QDeadlineTimer deadline(timeoutMs);
    // A bundle is dispatched whole: the frame message comes with the rest.
    while (received.isEmpty() && !deadline.hasExpired())
        lo_server_recv_noblock(listener, 50);
    return received;
}

void clxOscStreamTest::frameArrivesAsOneBundle_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("dotted address") << QStringLiteral("127.0.0.1");
    QTest::newRow("host name looked up") << QStringLiteral("localhost");
}

void clxOscStreamTest::frameArrivesAsOneBundle()
{
    QFETCH(QString, host);
    setDestination(host + QStringLiteral(":%1").arg(lo_server_get_port(listener)));
    // A look-up answers in the loop thread between two frames.
    Messages bundle;
    QDeadlineTimer deadline(5000);
    quint32 frame = 40;
    while (bundle.isEmpty() && !deadline.hasExpired())
        bundle = bundleOf(trackedFrame(++frame), 200);
    QVERIFY(!bundle.isEmpty());

    const double palmOffset = 76.95 / 2.0;
    const QMap<QByteArray, QVector<double> > expected = {
        {"/chirolux/frame id", {double(frame), frame / 100.0}},
        {"/chirolux/hand/3/palm fff", {100.0 - palmOffset, 200.0, 300.0}},
        {"/chirolux/hand/3/tip/1 fff", {100.0, 210.0, 300.0}},
        {"/chirolux/hand/3/tip/2 fff", {100.0, 220.0, 300.0}},
        {"/chirolux/hand/3/tip/3 fff", {100.0, 230.0, 300.0}},
        {"/chirolux/body/7 fffffff", {1.0, 2.0, 3.0, std::sqrt(0.5), 0.0, 0.0, std::sqrt(0.5)}},
    };
    QCOMPARE(bundle.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVector<double>& values = bundle.value(it.key());
        QCOMPARE(values.size(), it.value().size());
        for (int i = 0; i < values.size(); ++i) {
            if (std::abs(values[i] - it.value()[i]) > 1e-3)
                QFAIL(qPrintable(QStringLiteral("%1 [%2]: %3, expected %4")
                                     .arg(QString::fromLatin1(it.key())).arg(i).arg(values[i]).arg(it.value()[i])));
        }
    }
    QCOMPARE(stream->getFailedCount(), quint64(0));
}

void clxOscStreamTest::feedbackGoesWithItsFrames()
{
    setDestination(destination());
    clxOscStream* target = stream;
    const auto give = [this, target](const FeedbackVector& vector) {
        server->norva()->runInLoop([target, vector] { target->receiveFeedback(vector); });
    };
    const auto strengths = [](const Messages& bundle) {
        QMap<QByteArray, double> result;
        for (auto it = bundle.begin(); it != bundle.end(); ++it) {
            if (it.key().startsWith("/chirolux/feedback/"))
                result.insert(it.key(), it.value().value(0));
        }
        return result;
    };

    give(vectorOf({{3, 0, 0.5}, {3, 2, 0.25}}));
    QCOMPARE(strengths(bundleOf(trackedFrame(1))),
             (QMap<QByteArray, double>{{"/chirolux/feedback/3/1 f", 0.5}, {"/chirolux/feedback/3/3 f", 0.25}}));
    // A finger driven keeps its strength in later frames until it is told 0,
    // which goes out once.
    give(vectorOf({{3, 0, 0.0}}));
    QCOMPARE(strengths(bundleOf(trackedFrame(2))),
             (QMap<QByteArray, double>{{"/chirolux/feedback/3/1 f", 0.0}, {"/chirolux/feedback/3/3 f", 0.25}}));
    QCOMPARE(strengths(bundleOf(trackedFrame(3))), (QMap<QByteArray, double>{{"/chirolux/feedback/3/3 f", 0.25}}));
}

void clxOscStreamTest::noDestinationSendsNothing()
{
    setDestination(destination());
    QVERIFY(!bundleOf(trackedFrame(1)).isEmpty());
    setDestination(QString());
    QVERIFY(bundleOf(trackedFrame(2), 300).isEmpty());
    QCOMPARE(stream->getSentCount(), quint64(1));
}

QTEST_MAIN(clxOscStreamTest)
#include "tst_clxOscStream.moc"
