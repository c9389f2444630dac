// The tracking loop itself, in a thread of its own on a real socket on
// 127.0.0.1: the order of commands and datagrams, and commands around the
// loop's end.
//
// The loop thread runs the plain poll event dispatcher here: it hands out a
// socket's readiness before commands posted meanwhile, so the loop has to
// keep that order itself.
#include "hxNVFrame.h"
#include "hxNVLoop.h"
#include "norvalib.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <thread>

class tst_hxNVLoop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandGivenBeforeADatagramRunsFirst();
    void answersEveryCommandAroundItsEnd();

private:
    uint64_t decodedFrames() const { return m_loop->newest()->decodedFrames; }

    QThread m_thread;
    hxNVLoop* m_loop = nullptr;
    norvalib_handle* m_handle = nullptr;
    quint16 m_port = 0;
};

void tst_hxNVLoop::init()
{
    for (int attempt = 0; attempt < 5 && !m_handle; ++attempt) {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(QHostAddress::AnyIPv4), quint16(0)));
        m_port = probe.localPort();
        probe.close();
        m_handle = norvalib_init(m_port, nullptr, 0, 10000, 0);
    }
    QVERIFY(m_handle);
    m_loop = new hxNVLoop;
    m_loop->moveToThread(&m_thread);
    m_thread.start();
    QVERIFY(m_loop->run([this] { m_loop->start(m_handle, hxNVFrame()); }));
}

void tst_hxNVLoop::cleanup()
{
    m_loop->run([this] { m_loop->stop(); });
    norvalib_exit(m_handle);
    m_handle = nullptr;
    m_loop->end();
    delete m_loop;
    m_loop = nullptr;
}

// A pause given while the loop is busy, before a datagram reaches the
// socket, is applied before the loop reads that datagram, although the
// socket's readiness reaches the loop first.
void tst_hxNVLoop::commandGivenBeforeADatagramRunsFirst()
{
    QUdpSocket server;
    for (quint32 frame = 1; frame <= 3; ++frame) {
        const uint64_t before = decodedFrames();
        std::atomic<bool> busy(false);
        std::atomic<bool> pausing(false);
        std::thread holder([&] {
            m_loop->run([&] {
                busy = true;
                QThread::msleep(80);
            });
        });
        while (!busy)
            QThread::msleep(1);
        std::thread pauser([&] {
            pausing = true;
            m_loop->run([this] { m_loop->setPaused(true); });
        });
        while (!pausing)
            QThread::msleep(1);
        QThread::msleep(10);
        const QByteArray datagram = "fr " + QByteArray::number(frame) + "\n";
        QCOMPARE(server.writeDatagram(datagram, QHostAddress::LocalHost, m_port), qint64(datagram.size()));
        holder.join();
        pauser.join();
        QThread::msleep(30);
        uint64_t read = 0;
        QVERIFY(m_loop->run([&] { read = norvalib_datagram_count(m_handle); }));
        QCOMPARE(read, uint64_t(frame - 1));
        QCOMPARE(decodedFrames(), before);

        QVERIFY(m_loop->run([this] { m_loop->setPaused(false); }));
        QTRY_COMPARE_WITH_TIMEOUT(decodedFrames(), before + 1, 2000);
        QCOMPARE(m_loop->newest()->frame.getFrameNumber(), frame);
    }
}

// Commands queued just before the loop ends run there or are refused; none
// waits for ever, and none runs after the end, on the caller's thread or
// anywhere.
void tst_hxNVLoop::answersEveryCommandAroundItsEnd()
{
    constexpr int callers = 8;
    std::atomic<int> ranInLoop(0);
    std::atomic<int> ranElsewhere(0);
    std::atomic<int> refused(0);
    std::atomic<int> answered(0);
    auto command = [&] {
        if (QThread::currentThread() == &m_thread)
            ++ranInLoop;
        else
            ++ranElsewhere;
    };
    // Nothing of the loop's may outlive its thread.
    QVERIFY(m_loop->run([this] { m_loop->stop(); }));
    // The first command holds the loop so that the others queue up behind it.
    QVector<QThread*> threads;
    for (int i = 0; i < callers; ++i) {
        threads.append(QThread::create([&, i] {
            const bool ran = m_loop->run([&, i] {
                if (i == 0)
                    QThread::msleep(50);
                command();
            });
            if (!ran)
                ++refused;
            ++answered;
        }));
        threads.last()->start();
        if (i == 0)
            QThread::msleep(10);
    }
    QThread::msleep(10);
    m_loop->end();
    QVERIFY(!m_thread.isRunning());
    for (QThread* caller : threads) {
        // A caller left waiting fails the test; its thread is left behind.
        QVERIFY2(caller->wait(2000), "a command was never answered");
        delete caller;
    }
    QCOMPARE(answered.load(), callers);
    QCOMPARE(ranInLoop.load() + refused.load(), callers);
    QCOMPARE(ranElsewhere.load(), 0);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(!m_loop->run(command));
    QVERIFY(clock.elapsed() < 100);
    QCOMPARE(ranElsewhere.load(), 0);
}

int main(int argc, char* argv[])
{
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    tst_hxNVLoop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hxNVLoop.moc"
