// Tests of the tactile feedback sender: the commands it sends to a controller
// stand-in on 127.0.0.1 and the messages it shows when it cannot send.
#include <clxFeedbackRelay.h>
#include <tactileFeedback.h>

#include "testFeedback.h"

#include <QDir>
#include <QHostInfo>
#include <QSignalSpy>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

#include <limits>
#include <thread>

namespace {

int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

// A command too long for one UDP datagram: sending it fails on this machine.
FeedbackVector oversized()
{
    FeedbackVector result;
    for (int i = 0; i < 5000; ++i)
        result.append(qMakePair(qMakePair(0UL, 1), 0.37));
    return result;
}

// A sender whose host look-ups wait for the test to answer them: no name is
// ever looked up.
class answeredLookUps : public tactileFeedback
{
public:
    using tactileFeedback::tactileFeedback;

    void failLookUp()
    {
        QHostInfo info;
        info.setError(QHostInfo::HostNotFound);
        lookedUp(pending, info);
    }

protected:
    void lookUp(const QString&, quint64 number) override { pending = number; }

private:
    quint64 pending = 0;
};

} // namespace

Q_DECLARE_METATYPE(FeedbackVector)
Q_DECLARE_METATYPE(tactileFeedback::AddressKind)

class tst_tactileFeedback : public QObject
{
    Q_OBJECT

private slots:
    // The signals name the vector type in full.
    void initTestCase() { qRegisterMetaType<FeedbackVector>("QVector<QPair<QPair<ulong,int>,double> >"); }
    void init();
    void cleanup();

    void commandBytes_data();
    void commandBytes();
    void strengthChangeReachesEveryGroup();
    void sendsOnlyWhileOpen();
    void lastCommandsGoOutBeforeTheChannelEnds();
    void reopeningKeepsOneSocket();
    void addressKinds_data();
    void addressKinds();
    void hostNameIsLookedUpWhileCommandsWait();
    void newAddressReplacesALookUp_data();
    void newAddressReplacesALookUp();
    void unresolvableAddressKeepsChannelClosed();
    void heldZeroReachesTheControllerInUse_data();
    void heldZeroReachesTheControllerInUse();
    void failedSendsShowOneBoxAtATime();
    void failedSendNamesItsFingers();
    void announcesEveryVectorAndCountsWhatWasSent();
    void relayMergesCommandsUntilTheGuiTakesThem();

private:
    QByteArray nextDatagram(int timeoutMs = 2000);
    bool nothingArrives();

    QUdpSocket* m_controller = nullptr;
    tactileFeedback* m_sender = nullptr;
};

void tst_tactileFeedback::init()
{
    m_controller = new QUdpSocket(this);
    QVERIFY(m_controller->bind(QHostAddress(QHostAddress::LocalHost), 0));
    m_sender = new tactileFeedback(m_controller->localPort());
}

void tst_tactileFeedback::cleanup()
{
    delete m_sender;
    m_sender = nullptr;
    delete m_controller;
    m_controller = nullptr;
}

QByteArray tst_tactileFeedback::nextDatagram(int timeoutMs)
{
    if (!m_controller->hasPendingDatagrams() && !m_controller->waitForReadyRead(timeoutMs))
        return QByteArray();
    return m_controller->receiveDatagram().data();
}

bool tst_tactileFeedback::nothingArrives()
{
    return nextDatagram(200).isNull();
}

void tst_tactileFeedback::commandBytes_data()
{
    QTest::addColumn<FeedbackVector>("vector");
    QTest::addColumn<double>("strength");
    QTest::addColumn<QByteArray>("datagram");
    QTest::newRow("one finger") << vectorOf({{3, 0, 1.0}}) << 0.5
                                << QByteArray("tfb 1 [3 0 1 0.5]\0", 18);
    QTest::newRow("two fingers") << vectorOf({{0, 1, 0.37}, {0, 2, 0.0}}) << 0.8
                                 << QByteArray("tfb 2 [0 1 0.37 0.8] [0 2 0 0.8]\0", 33);
    QTest::newRow("small reals") << vectorOf({{12, 4, 0.05}}) << 0.00001
                                 << QByteArray("tfb 1 [12 4 0.05 1e-05]\0", 24);
    QTest::newRow("five fingers") << vectorOf({{1, 0, 0.01}, {1, 1, 0.1}, {1, 2, 0.5}, {1, 3, 0.99}, {1, 4, 1.0}}) << 0.0
                                  << QByteArray("tfb 5 [1 0 0.01 0] [1 1 0.1 0] [1 2 0.5 0] [1 3 0.99 0] [1 4 1 0]\0", 66);
    QTest::newRow("hand IDs of 2^31 and above") << vectorOf({{2147483648UL, 0, 1.0}, {4294967295UL, 1, 0.5}}) << 0.5
                                                << QByteArray("tfb 2 [2147483648 0 1 0.5] [4294967295 1 0.5 0.5]\0", 50);

    // Whatever the callers pass, the controller is told strengths from 0 to
    // 1 only: above 1 is 1, below 0 is 0, and what is no number stops the
    // actuator.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("finger strengths out of range")
        << vectorOf({{0, 0, nan}, {0, 1, inf}, {0, 2, -inf}, {0, 3, -0.25}, {0, 4, 1.5}}) << 0.8
        << QByteArray("tfb 5 [0 0 0 0.8] [0 1 0 0.8] [0 2 0 0.8] [0 3 0 0.8] [0 4 1 0.8]\0", 66);
    QTest::newRow("finger strengths just beyond the ends")
        << vectorOf({{0, 0, -0.0}, {0, 1, -1e-300}, {0, 2, 1.0000001}, {0, 3, 1e308}}) << 0.8
        << QByteArray("tfb 4 [0 0 0 0.8] [0 1 0 0.8] [0 2 1 0.8] [0 3 1 0.8]\0", 54);
    QTest::newRow("global strength not a number") << vectorOf({{0, 1, 0.5}}) << nan
                                                  << QByteArray("tfb 1 [0 1 0.5 0]\0", 18);
    QTest::newRow("global strength infinite") << vectorOf({{0, 1, 0.5}}) << inf
                                              << QByteArray("tfb 1 [0 1 0.5 0]\0", 18);
    QTest::newRow("global strength negative") << vectorOf({{0, 1, 0.5}}) << -0.3
                                              << QByteArray("tfb 1 [0 1 0.5 0]\0", 18);
    QTest::newRow("global strength above 1") << vectorOf({{0, 1, 0.5}}) << 1234567.0
                                             << QByteArray("tfb 1 [0 1 0.5 1]\0", 18);
}

void tst_tactileFeedback::commandBytes()
{
    QFETCH(FeedbackVector, vector);
    QFETCH(double, strength);
    QFETCH(QByteArray, datagram);
    m_sender->set_strength(strength);
    m_sender->getControllerIp(QStringLiteral("127.0.0.1"));
    QVERIFY(m_sender->getInit());
    m_sender->receiveFeedback(vector);
    QCOMPARE(nextDatagram(), datagram);
}

void tst_tactileFeedback::strengthChangeReachesEveryGroup()
{
    m_sender->getControllerIp(QStringLiteral("127.0.0.1"));
    const FeedbackVector vector = vectorOf({{0, 1, 0.2}, {0, 3, 0.4}});
    m_sender->receiveFeedback(vector);
    QCOMPARE(nextDatagram(), QByteArray("tfb 2 [0 1 0.2 0.8] [0 3 0.4 0.8]\0", 34));
    m_sender->set_strength(0.3);
    m_sender->receiveFeedback(vector);
    QCOMPARE(nextDatagram(), QByteArray("tfb 2 [0 1 0.2 0.3] [0 3 0.4 0.3]\0", 34));
}

void tst_tactileFeedback::sendsOnlyWhileOpen()
{
    const FeedbackVector vector = vectorOf({{0, 1, 0.5}});
    m_sender->endTFB(); // closed: nothing happens
    m_sender->receiveFeedback(vector);
    QVERIFY(!m_sender->getInit());
    QVERIFY(nothingArrives());

    m_sender->getControllerIp(QStringLiteral("127.0.0.1"));
    m_sender->receiveFeedback(FeedbackVector());
    QVERIFY(nothingArrives());
    m_sender->receiveFeedback(vector);
    QVERIFY(!nextDatagram().isNull());

    const int open = openDescriptors();
    m_sender->endTFB();
    QVERIFY(!m_sender->getInit());
    QCOMPARE(openDescriptors(), open - 1);
    m_sender->receiveFeedback(vector);
    QVERIFY(nothingArrives());
}

// Whoever closes the channel, those who drive actuators get the word while
// it is still open, and their last commands reach the controller.
void tst_tactileFeedback::lastCommandsGoOutBeforeTheChannelEnds()
{
    int announced = 0;
    connect(m_sender, &tactileFeedback::aboutToEnd, this, [this, &announced] {
        ++announced;
        m_sender->receiveFeedback(vectorOf({{0, 1, 0.0}}));
    });
    m_sender->endTFB();
    QCOMPARE(announced, 0);

    m_sender->getControllerIp(QStringLiteral("127.0.0.1"));
    m_sender->endTFB();
    QCOMPARE(announced, 1);
    QVERIFY(!m_sender->getInit());
    QCOMPARE(nextDatagram(), QByteArray("tfb 1 [0 1 0 0.8]\0", 18));
    QVERIFY(nothingArrives());
}

void tst_tactileFeedback::reopeningKeepsOneSocket()
{
    m_sender->getControllerIp(QStringLiteral("localhost"));
    QTRY_VERIFY(m_sender->getInit());
    // Counted from here: the look-up's worker thread has a descriptor of its own.
    const int open = openDescriptors();
    m_sender->getControllerIp(QStringLiteral("127.0.0.1"));
    QVERIFY(m_sender->getInit());
    QCOMPARE(openDescriptors(), open);
    m_sender->receiveFeedback(vectorOf({{0, 0, 1.0}}));
    QCOMPARE(nextDatagram(), QByteArray("tfb 1 [0 0 1 0.8]\0", 18));
    m_sender->endTFB();
    QCOMPARE(openDescriptors(), open - 1);
}

// Sorting text only: no row is opened, looked up or sent to.
void tst_tactileFeedback::addressKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<tactileFeedback::AddressKind>("kind");
    QTest::newRow("loopback") << "127.0.0.1" << tactileFeedback::DottedAddress;
    QTest::newRow("private network") << "192.168.10.20" << tactileFeedback::DottedAddress;
    QTest::newRow("localhost") << "localhost" << tactileFeedback::HostName;
    QTest::newRow("with domain, hyphen, digits") << "finger-ctl2.lab.example" << tactileFeedback::HostName;
    QTest::newRow("dot at the end") << "localhost." << tactileFeedback::HostName;
    QTest::newRow("label of 63") << QString(63, 'a') + ".lab" << tactileFeedback::HostName;
    QTest::newRow("IPv6 loopback") << "::1" << tactileFeedback::NoAddress;
    QTest::newRow("IPv4 in IPv6") << "::ffff:127.0.0.1" << tactileFeedback::NoAddress;
    QTest::newRow("shorthand") << "127.1" << tactileFeedback::NoAddress;
    QTest::newRow("one number") << "2130706433" << tactileFeedback::NoAddress;
    QTest::newRow("component over 255") << "300.1.1.1" << tactileFeedback::NoAddress;
    QTest::newRow("five numbers") << "1.2.3.4.5" << tactileFeedback::NoAddress;
    QTest::newRow("leading zero") << "127.000.0.1" << tactileFeedback::NoAddress;
    QTest::newRow("spaces and punctuation") << "no such host!" << tactileFeedback::NoAddress;
    QTest::newRow("blank around") << " 127.0.0.1" << tactileFeedback::NoAddress;
    QTest::newRow("hyphen first") << "-ctl.lab" << tactileFeedback::NoAddress;
    QTest::newRow("hyphen last") << "ctl-.lab" << tactileFeedback::NoAddress;
    QTest::newRow("empty label") << "ctl..lab" << tactileFeedback::NoAddress;
    QTest::newRow("label of 64") << QString(64, 'a') + ".lab" << tactileFeedback::NoAddress;
    QTest::newRow("over 253 in all") << (QString(63, 'a') + '.').repeated(4) + "ab" << tactileFeedback::NoAddress;
    QTest::newRow("underscore") << "ctl_1.lab" << tactileFeedback::NoAddress;
    QTest::newRow("not ASCII") << QString::fromUtf8("st\u00e4rke.lab") << tactileFeedback::NoAddress;
    QTest::newRow("empty") << "" << tactileFeedback::NoAddress;
    QTest::newRow("only a dot") << "." << tactileFeedback::NoAddress;
}

void tst_tactileFeedback::addressKinds()
{
    QFETCH(QString, text);
    QTEST(tactileFeedback::addressKind(text), "kind");
}

void tst_tactileFeedback::hostNameIsLookedUpWhileCommandsWait()
{
    m_sender->getControllerIp(QStringLiteral("localhost"));
    // The answer comes through the event loop: until then the channel is not
    // open, and what the canvas sends goes nowhere yet.
    QVERIFY(!m_sender->getInit());
    m_sender->receiveFeedback(vectorOf({{0, 1, 0.3}}));
    m_sender->receiveFeedback(vectorOf({{0, 1, 0.4}, {0, 2, 0.5}}));
    QVERIFY(nothingArrives());
    // Then each finger's newest strength goes out in one command.
    QTRY_VERIFY(m_sender->getInit());
    QCOMPARE(nextDatagram(), QByteArray("tfb 2 [0 1 0.4 0.8] [0 2 0.5 0.8]\0", 34));
    QVERIFY(nothingArrives());
    m_sender->receiveFeedback(vectorOf({{0, 2, 0.0}}));
    QCOMPARE(nextDatagram(), QByteArray("tfb 1 [0 2 0 0.8]\0", 18));
}

// A look-up that another address or closing replaced: what waited for it goes
// to the new address or nowhere, and its answer, when it comes, changes
// nothing.
void tst_tactileFeedback::newAddressReplacesALookUp_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("boxes");
    QTest::newRow("dotted address") << "127.0.0.1" << true << 0;
    QTest::newRow("text that names nothing") << "no such host!" << false << 1;
    QTest::newRow("closing") << QString() << false << 0;
}

void tst_tactileFeedback::newAddressReplacesALookUp()
{
    QFETCH(QString, replacement);
    QFETCH(bool, open);
    QSignalSpy failures(m_sender, &tactileFeedback::failure);
    m_sender->getControllerIp(QStringLiteral("localhost"));
    m_sender->receiveFeedback(vectorOf({{0, 3, 0.6}}));
    if (replacement.isNull())
        m_sender->endTFB();
    else
        m_sender->getControllerIp(replacement);
    QCOMPARE(m_sender->getInit(), open);
    if (open)
        QCOMPARE(nextDatagram(), QByteArray("tfb 1 [0 3 0.6 0.8]\0", 20));
    QTest::qWait(1000);
    QCOMPARE(m_sender->getInit(), open);
    QVERIFY(nothingArrives());
    QTEST(int(failures.count()), "boxes");
}

void tst_tactileFeedback::unresolvableAddressKeepsChannelClosed()
{
    QSignalSpy failures(m_sender, &tactileFeedback::failure);
    m_sender->getControllerIp(QStringLiteral("no such host!"));
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.last().at(0).toString(), QStringLiteral("UDP Error"));
    QCOMPARE(failures.last().at(1).toString(), QStringLiteral("cannot initialize "));
    QCOMPARE(failures.last().at(2).toBool(), false);
    QVERIFY(!m_sender->getInit());
    m_sender->failureAnswered();

    // An open channel given an unresolvable address closes rather than
    // sending on to the old one.
    const int before = openDescriptors();
    m_sender->getControllerIp(QStringLiteral("127.0.0.1"));
    QVERIFY(m_sender->getInit());
    m_sender->getControllerIp(QStringLiteral("no such host!"));
    QCOMPARE(failures.count(), 2);
    QVERIFY(!m_sender->getInit());
    QCOMPARE(openDescriptors(), before);
    m_sender->receiveFeedback(vectorOf({{0, 1, 0.5}}));
    QVERIFY(nothingArrives());
}

void tst_tactileFeedback::heldZeroReachesTheControllerInUse_data()
{
    QTest::addColumn<bool>("controllerBefore");
    QTest::addColumn<bool>("lookUpFails");
    QTest::newRow("look-up fails") << true << true;
    QTest::newRow("closed during the look-up") << true << false;
    QTest::newRow("look-up fails, no controller before") << false << true;
}

// A zero told while a new controller's name is looked up stops an actuator
// that the controller in use drives: when no new controller takes over, that
// one gets it, and only it. Without one, the zero is announced as not sent.
void tst_tactileFeedback::heldZeroReachesTheControllerInUse()
{
    QFETCH(bool, controllerBefore);
    QFETCH(bool, lookUpFails);
    answeredLookUps sender(m_controller->localPort());
    QSignalSpy handled(&sender, &tactileFeedback::feedbackHandled);
    if (controllerBefore) {
        sender.getControllerIp(QStringLiteral("127.0.0.1"));
        sender.receiveFeedback(vectorOf({{0, 1, 0.5}, {0, 2, 0.5}}));
        QCOMPARE(nextDatagram(), QByteArray("tfb 2 [0 1 0.5 0.8] [0 2 0.5 0.8]\0", 34));
    }
    handled.clear();

    sender.getControllerIp(QStringLiteral("ctl.lab"));
    sender.receiveFeedback(vectorOf({{0, 1, 0.0}, {0, 2, 0.7}}));
    QVERIFY(nothingArrives());
    if (lookUpFails)
        sender.failLookUp();
    else
        sender.endTFB();
    QVERIFY(!sender.getInit());
    if (controllerBefore)
        QCOMPARE(nextDatagram(), QByteArray("tfb 1 [0 1 0 0.8]\0", 18));
    QVERIFY(nothingArrives());

    // The monitor learns which strengths went out.
    QMap<QPair<unsigned long, int>, bool> sent;
    for (const QList<QVariant>& signal : handled) {
        for (const auto& element : signal.at(0).value<FeedbackVector>())
            sent.insert(element.first, signal.at(2).toBool());
    }
    QCOMPARE(sent.value(qMakePair(0UL, 1), !controllerBefore), controllerBefore);
    QCOMPARE(sent.value(qMakePair(0UL, 2), true), false);
}

void tst_tactileFeedback::failedSendsShowOneBoxAtATime()
{
    m_sender->getControllerIp(QStringLiteral("127.0.0.1"));
    const FeedbackVector tooLong = oversized();
    QSignalSpy failures(m_sender, &tactileFeedback::failure);

    // Commands go on failing while the first failure's box is up: it is
    // announced once, until the box has been answered.
    for (int i = 0; i < 10; ++i)
        m_sender->receiveFeedback(tooLong);
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.last().at(0).toString(), QStringLiteral("UDP send Error"));
    QCOMPARE(failures.last().at(1).toString(), QStringLiteral("cannot send "));
    QCOMPARE(failures.last().at(2).toBool(), true);

    // The channel stays open and later commands go out.
    QVERIFY(m_sender->getInit());
    m_sender->receiveFeedback(vectorOf({{0, 1, 0.5}}));
    QCOMPARE(nextDatagram(), QByteArray("tfb 1 [0 1 0.5 0.8]\0", 20));
    // A failure after the box was answered is told again.
    m_sender->failureAnswered();
    m_sender->receiveFeedback(tooLong);
    QCOMPARE(failures.count(), 2);
}

// Whoever keeps what the controller was told learns which fingers a failed
// send left untold; a sent command names none. Nothing listens on port 0, and
// no datagram can be sent to it.
void tst_tactileFeedback::failedSendNamesItsFingers()
{
    const FeedbackVector vector = vectorOf({{0, 1, 0.0}, {0, 4, 0.0}});
    tactileFeedback nowhere(0);
    nowhere.getControllerIp(QStringLiteral("127.0.0.1"));
    QVERIFY(nowhere.getInit());
    QSignalSpy failed(&nowhere, &tactileFeedback::sendFailed);
    nowhere.receiveFeedback(vector);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).value<FeedbackVector>(), vector);
    QCOMPARE(nowhere.getSentCount(), quint64(0));

    QSignalSpy notFailed(m_sender, &tactileFeedback::sendFailed);
    m_sender->getControllerIp(QStringLiteral("127.0.0.1"));
    m_sender->receiveFeedback(vector);
    QVERIFY(!nextDatagram().isNull());
    QCOMPARE(notFailed.count(), 0);
}

void tst_tactileFeedback::announcesEveryVectorAndCountsWhatWasSent()
{
    // The signal names the type in full.
    qRegisterMetaType<FeedbackVector>("QVector<QPair<QPair<ulong,int>,double> >");
    QSignalSpy handled(m_sender, &tactileFeedback::feedbackHandled);
    const FeedbackVector vector = vectorOf({{2, 0, 0.25}, {2, 3, 1.0}});

    // Closed: told, but not sent.
    m_sender->receiveFeedback(vector);
    QCOMPARE(handled.count(), 1);
    QCOMPARE(handled.at(0).at(0).value<FeedbackVector>(), vector);
    QCOMPARE(handled.at(0).at(1).toDouble(), 0.8);
    QCOMPARE(handled.at(0).at(2).toBool(), false);
    QCOMPARE(m_sender->getSentCount(), quint64(0));

    m_sender->getControllerIp(QStringLiteral("127.0.0.1"));
    m_sender->set_strength(0.4);
    m_sender->receiveFeedback(FeedbackVector());
    QCOMPARE(handled.count(), 1);
    m_sender->receiveFeedback(vector);
    m_sender->receiveFeedback(vector);
    QCOMPARE(handled.count(), 3);
    QCOMPARE(handled.at(2).at(1).toDouble(), 0.4);
    QCOMPARE(handled.at(2).at(2).toBool(), true);
    QCOMPARE(m_sender->getSentCount(), quint64(2));
    QVERIFY(!nextDatagram().isNull());
    QVERIFY(!nextDatagram().isNull());

    // A failed send is told as not sent and not counted.
    QSignalSpy failures(m_sender, &tactileFeedback::failure);
    m_sender->receiveFeedback(oversized());
    QCOMPARE(failures.count(), 1);
    QCOMPARE(handled.count(), 4);
    QCOMPARE(handled.at(3).at(2).toBool(), false);
    QCOMPARE(m_sender->getSentCount(), quint64(2));
}

// Commands handled in the sending thread reach the GUI thread's watchers
// merged: each finger's newest strength, once per pass of the event loop,
// apart for commands that went out and those that did not.
void tst_tactileFeedback::relayMergesCommandsUntilTheGuiTakesThem()
{
    clxFeedbackRelay relay;
    QSignalSpy delivered(&relay, &clxFeedbackRelay::feedbackHandled);
    std::thread sender([&relay] {
        relay.add(vectorOf({{0, 1, 0.2}, {0, 3, 0.5}}), 0.8, true);
        relay.add(vectorOf({{0, 1, 0.4}}), 0.6, true);
        relay.add(vectorOf({{7, 0, 1.0}}), 0.6, false);
    });
    sender.join();
    QCOMPARE(delivered.count(), 0);

    QVERIFY(delivered.wait(1000));
    QCOMPARE(delivered.count(), 2);
    QCOMPARE(delivered.at(0).at(0).value<FeedbackVector>(), vectorOf({{0, 1, 0.4}, {0, 3, 0.5}}));
    QCOMPARE(delivered.at(0).at(1).toDouble(), 0.6);
    QCOMPARE(delivered.at(0).at(2).toBool(), true);
    QCOMPARE(delivered.at(1).at(0).value<FeedbackVector>(), vectorOf({{7, 0, 1.0}}));
    QCOMPARE(delivered.at(1).at(2).toBool(), false);

    relay.add(vectorOf({{0, 1, 0.0}}), 0.6, true);
    QVERIFY(delivered.wait(1000));
    QCOMPARE(delivered.count(), 3);
    QTest::qWait(20);
    QCOMPARE(delivered.count(), 3);
}

QTEST_MAIN(tst_tactileFeedback)
#include "tst_tactileFeedback.moc"
