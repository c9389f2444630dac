// The chirolux-sim program as a user runs it: its commands on real UDP
// sockets on 127.0.0.1 (ports chosen by the system), their exit codes and
// messages.
#include "simDecodedFrame.h"

#include <hxRecording.h>
#include <simImpairment.h>
#include <simScenario.h>
#include <simTargets.h>

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// One received datagram with the kernel's receive time.
struct Arrival
{
    QByteArray data;
    // Nanoseconds of the kernel's real-time clock; stays 0 when no time stamp came with the
    // datagram.
    qint64 ns;
};

// A program run. Its standard error is read while it runs, so that the
// port it reports can be picked up.
class SimRun
{
public:
    explicit SimRun(const QStringList& arguments)
    {
        // The program's path comes from the build as a macro; arguments are passed without a
        // shell, so none need quoting.
        process.start(QStringLiteral(CHIROLUX_SIM_PATH), arguments);
    }
    // Kills a program a test left running, such as after a failed check, so no sender keeps
    // writing to the next test's ports.
    ~SimRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
        }
    }

    // The port named in the first message "...:<port>" or "... port <port> ...".
    quint16 reportedPort()
    {
        static const QRegularExpression pattern(QStringLiteral("(?:port |127\\.0\\.0\\.1:)(\\d+)"));
        QElapsedTimer timer;
        timer.start();
        // The already collected text is searched before each read, so text gathered by an earlier
        // call is found at once; gives up with port 0 after 5 s.
        while (timer.elapsed() < 5000) {
            const QRegularExpressionMatch match = pattern.match(QString::fromLocal8Bit(stderrText));
            if (match.hasMatch())
                return quint16(match.captured(1).toUInt());
            process.waitForReadyRead(50);
            stderrText += process.readAllStandardError();
        }
        return 0;
    }

    // SIGINT, as Ctrl-C in a terminal sends it, unlike QProcess::terminate, which sends SIGTERM.
    void interrupt() { ::kill(pid_t(process.processId()), SIGINT); }

    // Output is read after the wait so that text written just before exit is kept; false on a
    // timeout or when the program crashed or was ended by a signal it did not handle.
    bool finish(int timeoutMs = 10000)
    {
        const bool finished = process.waitForFinished(timeoutMs);
        stderrText += process.readAllStandardError();
        stdoutText += process.readAllStandardOutput();
        return finished && process.exitStatus() == QProcess::NormalExit;
    }

    QProcess process;
    QByteArray stderrText;
    QByteArray stdoutText;
};

// A UDP socket on 127.0.0.1 that notes when the kernel received each
// datagram, so that the timing measured is the sender's, not this test's
// scheduling.
class TimedReceiver
{
public:
    TimedReceiver()
    {
        m_descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        // Asks the kernel to attach each datagram's receive time in nanoseconds, read back in
        // receive().
        setsockopt(m_descriptor, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        socklen_t size = sizeof local;
        getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&local), &size);
        m_port = ntohs(local.sin_port);
    }
    ~TimedReceiver() { close(m_descriptor); }

    // The port the programs under test are told to send to.
    quint16 port() const { return m_port; }

    // Receives up to `count` datagrams, waiting at most `timeoutMs` in all.
    QVector<Arrival> receive(int count, int timeoutMs = 10000)
    {
        QVector<Arrival> arrivals;
        QElapsedTimer timer;
        timer.start();
        // Ends at `count` datagrams or when the total time is up, whichever comes first; callers
        // compare the size of the result.
        while (arrivals.size() < count && timer.elapsed() < timeoutMs) {
            pollfd fd = {m_descriptor, POLLIN, 0};
            // Polls in 50 ms steps so the overall timeout is checked regularly even when nothing
            // arrives.
            if (poll(&fd, 1, 50) <= 0)
                continue;
            // 65536 bytes is more than any UDP payload can hold, so no datagram is cut; the buffer
            // is shrunk to the received size below.
            QByteArray data(65536, '\0');
            iovec buffer = {data.data(), size_t(data.size())};
            // Room for exactly one control message carrying a timespec, the receive time stamp.
            char control[CMSG_SPACE(sizeof(timespec))];
            msghdr message = {};
            message.msg_iov = &buffer;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t received = recvmsg(m_descriptor, &message, 0);
            if (received < 0)
                continue;
            data.resize(int(received));
            qint64 ns = 0;
            // Walks all control messages and keeps the time stamp one; without it ns stays 0.
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec stamp;
                    std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
                    ns = qint64(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
                }
            arrivals.append({data, ns});
        }
        return arrivals;
    }

    // True when nothing arrives within `ms`; used after the expected count to show that no extra
    // datagram followed.
    bool idle(int ms)
    {
        pollfd fd = {m_descriptor, POLLIN, 0};
        return poll(&fd, 1, ms) == 0;
    }

private:
    int m_descriptor = -1;
    quint16 m_port = 0;
};

double ms(qint64 ns)
{
    return ns / 1e6;
}

// How far each arrival lies from its expected time (ms from the start),
// once the common delay (their median) is taken out.
QVector<double> timingErrors(const QVector<Arrival>& arrivals, const QVector<double>& expectedMs)
{
    QVector<double> offsets;
    for (int i = 0; i < arrivals.size(); ++i)
        offsets.append(ms(arrivals[i].ns - arrivals[0].ns) - expectedMs[i]);
    QVector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    // For an even count this takes the upper of the two middle values. Example: arrivals at 0,
    // 10.5 and 21 ms against 0, 10 and 20 give offsets 0, 0.5 and 1; the median 0.5 leaves errors
    // 0.5, 0 and 0.5.
    const double median = sorted[sorted.size() / 2];
    for (double& offset : offsets)
        offset = std::fabs(offset - median);
    return offsets;
}

// Half of the datagrams must arrive within 3 ms of their time and three in
// four within 10 ms. On a loaded machine the sender itself is not always
// scheduled in time, and that is no fault of its timing; a wrong rate or
// speed is off by far more.
bool onTime(QVector<double> errors)
{
    // Sorted so that the indices pick quantiles: with 30 errors, entries 15 and 22 must be under 3
    // ms and 10 ms.
    std::sort(errors.begin(), errors.end());
    if (errors[errors.size() / 2] < 3.0 && errors[errors.size() * 3 / 4] < 10.0)
        return true;
    QStringList text;
    for (const double e : errors)
        text << QString::number(e, 'f', 1);
    // On failure all errors are printed, so a wrong rate (a steady drift) can be told from
    // scattered delays.
    qWarning("timing errors (ms): %s", qPrintable(text.join(QLatin1Char(' '))));
    return false;
}

} // namespace

class tst_chiroluxSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sendDeliversDecodableFrames_data();
    void sendDeliversDecodableFrames();
    void sendStopsCleanlyOnCtrlC();
    void sendWithTargetsAddsTheDevices();
    void sendImpairsTheStreamAsAsked();
    void recordThenReplayReproducesDatagrams_data();
    void recordThenReplayReproducesDatagrams();
    void replayLoopsUntilStopped();
    void replayKeepsDatagramsOfOneTimeApart();
    void replayPlaysARecordingCutShort();
    void controllerPrintsAndChecksCommands();
    void latencyTimesTheCommandsOfAViewer();
    void exportWritesTheTable_data();
    void exportWritesTheTable();
    void exportStopsOnCtrlC();
    void helpDescribesEachCommand_data();
    void helpDescribesEachCommand();
    void helpAllHoldsAnEntryPerCommand_data();
    void helpAllHoldsAnEntryPerCommand();
    void badArgumentsAreReported_data();
    void badArgumentsAreReported();
    void portInUseIsReported_data();
    void portInUseIsReported();

private:
    // Recreated by init before every test function, so each test gets its own port and no datagram
    // left over from an earlier test.
    std::unique_ptr<TimedReceiver> m_receiver;
    // Lives as long as the test object, so every test shares one folder; each test uses its own
    // file names in it.
    QTemporaryDir m_dir;
};

void tst_chiroluxSim::init()
{
    m_receiver = std::make_unique<TimedReceiver>();
    QVERIFY(m_receiver->port() != 0);
    QVERIFY(m_dir.isValid());
}

// One row per scenario name, so every scenario the program knows is sent and checked.
void tst_chiroluxSim::sendDeliversDecodableFrames_data()
{
    QTest::addColumn<QString>("scenario");
    for (const QString& name : simScenario::names())
        QTest::newRow(qPrintable(name)) << name;
}

void tst_chiroluxSim::sendDeliversDecodableFrames()
{
    QFETCH(QString, scenario);
    const int rate = 100;
    SimRun run({QStringLiteral("send"), QStringLiteral("--frames"), QStringLiteral("30"), QStringLiteral("--rate"),
                QString::number(rate), QStringLiteral("--scenario"), scenario, QStringLiteral("--port"),
                QString::number(m_receiver->port())});
    // Received while the sender runs, since the sender does not wait for a reader; finish() is
    // called only after the datagrams are in.
    const QVector<Arrival> arrivals = m_receiver->receive(30);
    QVERIFY(run.finish());
    QCOMPARE(run.process.exitCode(), 0);
    QCOMPARE(arrivals.size(), 30);
    // No 31st datagram may follow the 30 asked for.
    QVERIFY(m_receiver->idle(50));

    simScenario::Kind kind = simScenario::Grasp;
    QVERIFY(simScenario::kindFromName(scenario, &kind));
    const simScenario scene(kind);
    for (int i = 0; i < arrivals.size(); ++i) {
        simDecodedFrame d;
        QCOMPARE(d.decode(arrivals[i].data), 1);
        // The frame counter starts at 1, while the time starts at 0.
        QCOMPARE(d.frame, uint32_t(i + 1));
        // The time stamp is compared after rounding to microseconds: frame 8 (i = 7) at 100 Hz
        // must read 0.07.
        QCOMPARE(d.timestamp, std::round(1e6 * i / rate) / 1e6);
        // Byte for byte what the scenario library produces for the same frame and time, so the
        // program adds or changes nothing.
        QCOMPARE(arrivals[i].data, scene.datagram(quint32(i + 1), double(i) / rate));
        for (int h = 0; h < d.nhand; ++h)
            for (int f = 0; f < 5; ++f) {
                // Rebuilding each finger's base joint from its decoded tip and angles must land on
                // the anatomy's knuckle within 0.001 mm, which checks that the angles and lengths
                // sent are consistent.
                const hxVector error = simDecodedFrame::baseJoint(d.hand[h].fingers[f])
                                     - scene.anatomy().knuckle(f, d.hand[h].side);
                QVERIFY(std::sqrt(hxVector::dotProduct(error, error)) < 1e-3);
            }
    }
    // A steady rate: one datagram every 10 ms.
    QVector<double> expected;
    for (int i = 0; i < arrivals.size(); ++i)
        expected.append(i * 1000.0 / rate);
    QVERIFY(onTime(timingErrors(arrivals, expected)));
    QVERIFY(run.stderrText.contains("sent 30 datagrams"));
}

// Dropped frames are never sent but keep their numbers; the scene stands
// still, trembling frame by frame exactly as the impairment computes it.
void tst_chiroluxSim::sendImpairsTheStreamAsAsked()
{
    // Built with the same settings as the command line below; the test relies on the program
    // dropping exactly the frames for which this object's dropped() is true.
    simImpairment impairment;
    impairment.dropShare = 0.25;
    impairment.jitterMs = 3.0;
    impairment.stillNoiseMm = 0.5;
    const int frames = 40;
    const int rate = 100;
    const simScenario scene(simScenario::Grasp);
    QVector<quint32> kept;
    for (quint32 frame = 1; frame <= quint32(frames); ++frame) {
        if (!impairment.dropped(frame))
            kept.append(frame);
    }
    // Guards the expectation itself: with a quarter dropped, 40 frames must lose some but not
    // half.
    QVERIFY(kept.size() > frames / 2 && kept.size() < frames);
    SimRun run({QStringLiteral("send"), QStringLiteral("--frames"), QString::number(frames), QStringLiteral("--rate"),
                QString::number(rate), QStringLiteral("--drop"), QStringLiteral("0.25"), QStringLiteral("--jitter"),
                QStringLiteral("3"), QStringLiteral("--still"), QStringLiteral("0.5"), QStringLiteral("--port"),
                QString::number(m_receiver->port())});
    // Only the kept frames are waited for; a dropped frame must neither arrive nor leave a gap in
    // the timing of the others.
    const QVector<Arrival> arrivals = m_receiver->receive(kept.size());
    QVERIFY(run.finish());
    QCOMPARE(run.process.exitCode(), 0);
    QCOMPARE(arrivals.size(), kept.size());
    QVERIFY(m_receiver->idle(50));
    for (int i = 0; i < kept.size(); ++i)
        QCOMPARE(arrivals[i].data, impairment.datagram(scene, kept[i], double(kept[i] - 1) / rate));
    QVERIFY(run.stderrText.contains(QStringLiteral("sent %1 datagrams").arg(kept.size()).toUtf8()));
}

void tst_chiroluxSim::sendStopsCleanlyOnCtrlC()
{
    // Without --frames or --duration the sender keeps going until interrupted.
    SimRun run({QStringLiteral("send"), QStringLiteral("--rate"), QStringLiteral("500"), QStringLiteral("--port"),
                QString::number(m_receiver->port())});
    // Waiting for 10 datagrams shows the sender is running before the signal is sent.
    QCOMPARE(m_receiver->receive(10).size(), 10);
    run.interrupt();
    QVERIFY(run.finish(5000));
    QCOMPARE(run.process.exitCode(), 0);
    QVERIFY2(run.stderrText.contains("(Ctrl-C stops)"), run.stderrText.constData());
    // The count varies with timing, so only the summary's form is checked.
    QVERIFY2(QRegularExpression(QStringLiteral("sent \\d+ datagrams in")).match(QString::fromLocal8Bit(run.stderrText)).hasMatch(),
             run.stderrText.constData());
}

// --targets puts a Skyrod, a measurement tool and two more markers beside
// the scenario's hands; the rest of the frames stays as without.
void tst_chiroluxSim::sendWithTargetsAddsTheDevices()
{
    const int rate = 100;
    // two-hands with --targets, so both hands and all added devices are present in every frame.
    SimRun run({QStringLiteral("send"), QStringLiteral("--frames"), QStringLiteral("5"), QStringLiteral("--rate"),
                QString::number(rate), QStringLiteral("--scenario"), QStringLiteral("two-hands"),
                QStringLiteral("--targets"), QStringLiteral("--port"), QString::number(m_receiver->port())});
    const QVector<Arrival> arrivals = m_receiver->receive(5);
    QVERIFY(run.finish());
    QCOMPARE(run.process.exitCode(), 0);
    QCOMPARE(arrivals.size(), 5);
    const simScenario scene(simScenario::TwoHands);
    for (int i = 0; i < arrivals.size(); ++i) {
        QCOMPARE(arrivals[i].data, simTargets::datagram(scene, quint32(i + 1), double(i) / rate));
        simDecodedFrame d;
        QCOMPARE(d.decode(arrivals[i].data), 1);
        QCOMPARE(d.nbody, 1);
        QCOMPARE(d.nskyrod, 1);
        QCOMPARE(d.ntool, 1);
        // Six markers: the scenario's four plus the two added ones.
        QCOMPARE(d.nmarker, 6);
        QCOMPARE(d.nhand, 2);
    }
}

void tst_chiroluxSim::recordThenReplayReproducesDatagrams_data()
{
    QTest::addColumn<double>("speed");
    QTest::newRow("recorded speed") << 1.0;
    QTest::newRow("twice as fast") << 2.0;
}

void tst_chiroluxSim::recordThenReplayReproducesDatagrams()
{
    QFETCH(double, speed);
    const QString file = m_dir.filePath(QStringLiteral("grasp.rec"));
    // Port 0 makes the recorder pick a free port, which it reports on standard error; it stops by
    // itself after 20 datagrams.
    SimRun recorder({QStringLiteral("record"), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--out"),
                     file, QStringLiteral("--frames"), QStringLiteral("20")});
    const quint16 port = recorder.reportedPort();
    QVERIFY2(port != 0, recorder.stderrText.constData());
    SimRun sender({QStringLiteral("send"), QStringLiteral("--frames"), QStringLiteral("20"), QStringLiteral("--rate"),
                   QStringLiteral("100"), QStringLiteral("--port"), QString::number(port)});
    // The sender is awaited first; once its 20 datagrams are out, the recorder can finish.
    QVERIFY(sender.finish());
    QVERIFY(recorder.finish());
    QCOMPARE(recorder.process.exitCode(), 0);
    QVERIFY(recorder.stderrText.contains("recorded 20 datagrams"));

    QVector<hxRecordedDatagram> recorded;
    QString error;
    QVERIFY2(hxRecording::read(file, &recorded, &error), qPrintable(error));
    QCOMPARE(recorded.size(), 20);
    const simScenario scene;
    for (int i = 0; i < recorded.size(); ++i)
        QCOMPARE(recorded[i].data, scene.datagram(quint32(i + 1), i / 100.0));
    // Recorded times start at 0 with the first datagram.
    QCOMPARE(recorded.first().timeUs, 0);
    // 20 datagrams at 100 Hz span 19 intervals, so the last should be near 190 ms; 15 ms allows
    // for scheduling delays on the receiving side.
    QVERIFY2(std::fabs(recorded.last().timeUs / 1000.0 - 190.0) < 15.0, qPrintable(QString::number(recorded.last().timeUs)));

    SimRun replay({QStringLiteral("replay"), file, QStringLiteral("--speed"), QString::number(speed),
                   QStringLiteral("--port"), QString::number(m_receiver->port())});
    const QVector<Arrival> arrivals = m_receiver->receive(20);
    QVERIFY(replay.finish());
    QCOMPARE(replay.process.exitCode(), 0);
    QCOMPARE(arrivals.size(), 20);
    QVector<double> expected;
    for (int i = 0; i < arrivals.size(); ++i) {
        QCOMPARE(arrivals[i].data, recorded[i].data);
        // Replay divides the recorded times by the speed: at speed 2 the last datagram is expected
        // near 95 ms.
        expected.append(recorded[i].timeUs / 1000.0 / speed);
    }
    QVERIFY(onTime(timingErrors(arrivals, expected)));
}

void tst_chiroluxSim::replayLoopsUntilStopped()
{
    const QString file = m_dir.filePath(QStringLiteral("three.rec"));
    hxRecordingWriter writer;
    QString error;
    QVERIFY(writer.open(file, &error));
    // Times are in microseconds, so the three datagrams lie 10 ms apart.
    QVERIFY(writer.append(0, "a", &error));
    QVERIFY(writer.append(10000, "b", &error));
    QVERIFY(writer.append(20000, "c", &error));
    writer.close();

    SimRun replay({QStringLiteral("replay"), QStringLiteral("--loop"), QStringLiteral("--port"),
                   QString::number(m_receiver->port()), file});
    // Seven datagrams cover two full loops and the start of a third.
    const QVector<Arrival> arrivals = m_receiver->receive(7);
    replay.interrupt();
    QVERIFY(replay.finish(5000));
    QCOMPARE(replay.process.exitCode(), 0);
    QCOMPARE(arrivals.size(), 7);
    QByteArray order;
    for (const Arrival& a : arrivals)
        order += a.data;
    // Datagrams are concatenated in arrival order, so both content and order are checked at once.
    QCOMPARE(order, QByteArray("abcabca"));
    // The next loop starts one mean interval (10 ms) after the last datagram.
    QVERIFY(onTime(timingErrors(arrivals, {0.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0})));
}

// A recording whose datagrams share one time stamp must not make a loop
// send as fast as the machine allows: at least 1 ms lies between datagrams.
void tst_chiroluxSim::replayKeepsDatagramsOfOneTimeApart()
{
    // All three datagrams share time 0, which would give a loop of zero length.
    const QString file = m_dir.filePath(QStringLiteral("burst.rec"));
    hxRecordingWriter writer;
    QString error;
    QVERIFY(writer.open(file, &error));
    for (const char* data : {"a", "b", "c"})
        QVERIFY(writer.append(0, data, &error));
    writer.close();

    SimRun replay({QStringLiteral("replay"), QStringLiteral("--loop"), QStringLiteral("--port"),
                   QString::number(m_receiver->port()), file});
    // Counting starts with the first datagram, however long the program
    // takes to start.
    QVector<Arrival> arrivals = m_receiver->receive(1);
    // Collects whatever arrives in the next 400 ms; the huge count only keeps the count limit from
    // ending the wait.
    arrivals += m_receiver->receive(100000, 400);
    replay.interrupt();
    QVERIFY(replay.finish(5000));
    QCOMPARE(replay.process.exitCode(), 0);
    QVERIFY(!arrivals.isEmpty());
    // In the first 100 ms after the first datagram, at least 1 ms apart allows about 100; 101 is
    // the limit, and at least 10 shows the loop keeps sending.
    const qint64 windowNs = 100 * 1000000LL;
    const auto inWindow = std::count_if(arrivals.begin(), arrivals.end(), [&](const Arrival& a) {
        return a.ns - arrivals.first().ns < windowNs;
    });
    QVERIFY2(inWindow <= 101, qPrintable(QString::number(inWindow)));
    QVERIFY2(inWindow >= 10, qPrintable(QString::number(inWindow)));
}

// A recorder killed while writing leaves its last datagram incomplete.
void tst_chiroluxSim::replayPlaysARecordingCutShort()
{
    const QString file = m_dir.filePath(QStringLiteral("cut.rec"));
    QFile cut(file);
    // Each record is a time in microseconds and a byte count on one line, then the data; the third
    // announces 5 bytes but the file ends after "c".
    const QByteArray content = hxRecording::header + "0 1\na\n10000 1\nb\n20000 5\nc";
    QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(content) == content.size());
    cut.close();

    SimRun replay({QStringLiteral("replay"), QStringLiteral("--port"), QString::number(m_receiver->port()), file});
    // Three are asked for with a 1 s limit, but only the two complete datagrams may arrive.
    const QVector<Arrival> arrivals = m_receiver->receive(3, 1000);
    QVERIFY(replay.finish());
    // Exit code 0: a cut-off last datagram is reported but is no failure.
    QCOMPARE(replay.process.exitCode(), 0);
    QCOMPARE(arrivals.size(), 2);
    QCOMPARE(arrivals[1].data, QByteArray("b"));
    QVERIFY2(replay.stderrText.contains(
                 (file + QStringLiteral(": the file ends inside datagram 3, which is left out")).toLocal8Bit()),
             replay.stderrText.constData());
}

void tst_chiroluxSim::controllerPrintsAndChecksCommands()
{
    // Port 0 makes the controller pick a free port and report it on standard error.
    SimRun controller({QStringLiteral("controller"), QStringLiteral("--port"), QStringLiteral("0")});
    const quint16 port = controller.reportedPort();
    QVERIFY2(port != 0, controller.stderrText.constData());
    QUdpSocket viewer;
    // The good command includes its zero byte; the second lacks one and must be reported as
    // malformed, not dropped.
    const QByteArray good = QByteArray("tfb 2 [0 1 0.37 0.8] [0 2 0 0.8]") + '\0';
    const QByteArray unterminated("tfb 1 [3 0 1 0.5]");
    for (const QByteArray& datagram : {good, unterminated})
        QCOMPARE(viewer.writeDatagram(datagram, QHostAddress::LocalHost, port), qint64(datagram.size()));

    // Standard output is where the controller prints each command, one line per datagram.
    controller.process.setReadChannel(QProcess::StandardOutput);
    QElapsedTimer timer;
    timer.start();
    // Waits until both datagrams have produced a line, at most 5 s.
    while (controller.stdoutText.count('\n') < 2 && timer.elapsed() < 5000) {
        controller.process.waitForReadyRead(50);
        controller.stdoutText += controller.process.readAllStandardOutput();
    }
    // Ended with SIGTERM, after which a normal exit with code 0 is still required.
    controller.process.terminate();
    QVERIFY(controller.finish(5000));
    QCOMPARE(controller.process.exitCode(), 0);

    const QList<QByteArray> lines = controller.stdoutText.split('\n');
    // Two lines end in a newline, so splitting gives the two lines and an empty part after the
    // last one.
    QCOMPARE(lines.size(), 3);
    // Each line starts with a clock time to the millisecond and the sender's address, here the
    // local socket's port.
    const QString stamp = QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  from 127\\.0\\.0\\.1:%1  ").arg(viewer.localPort());
    QVERIFY2(QRegularExpression(stamp + QStringLiteral("tfb 2 \\[0 1 0\\.37 0\\.8\\] \\[0 2 0 0\\.8\\]$"))
                 .match(QString::fromLatin1(lines[0]))
                 .hasMatch(),
             lines[0].constData());
    // A malformed command shows the first fault that check() found, then the text it holds.
    QVERIFY2(QRegularExpression(stamp + QStringLiteral("MALFORMED \\(no terminating zero byte\\): tfb 1 \\[3 0 1 0\\.5\\]$"))
                 .match(QString::fromLatin1(lines[1]))
                 .hasMatch(),
             lines[1].constData());
    // The summary counts every datagram and, separately, the malformed ones.
    QVERIFY2(controller.stderrText.contains("received 2 commands, 1 malformed"), controller.stderrText.constData());
}

void tst_chiroluxSim::latencyTimesTheCommandsOfAViewer()
{
    // A stand-in for the viewer: answers every frame that holds a hand with
    // a command, as the viewer's demo does for a touch or a lift.
    QUdpSocket viewer;
    // The program sends frames to this socket's port and listens for the commands on a port of its
    // own choice.
    QVERIFY(viewer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    SimRun latency({QStringLiteral("latency"), QStringLiteral("--port"), QString::number(viewer.localPort()),
                    QStringLiteral("--listen"), QStringLiteral("0"), QStringLiteral("--events"), QStringLiteral("40")});
    const quint16 controllerPort = latency.reportedPort();
    QVERIFY2(controllerPort != 0, latency.stderrText.constData());
    // One well-formed command with its zero byte, sent back for every frame received.
    const QByteArray command = QByteArray("tfb 1 [0 1 1 0.8]") + '\0';
    // The settling frame, 40 events and the closing lift.
    const int expectedFrames = 42;
    int frames = 0;
    QElapsedTimer timer;
    timer.start();
    // At most 20 s in all; the loop ends early once all expected frames have been answered.
    while (frames < expectedFrames && timer.elapsed() < 20000) {
        if (!viewer.waitForReadyRead(50))
            continue;
        while (viewer.hasPendingDatagrams()) {
            const QByteArray frame = viewer.receiveDatagram().data();
            // Every frame received is expected to hold a line beginning "gl "; the check runs
            // before the reply is sent.
            QVERIFY(frame.contains("\ngl "));
            ++frames;
            viewer.writeDatagram(command, QHostAddress::LocalHost, controllerPort);
        }
    }
    QVERIFY(latency.finish(5000));
    QCOMPARE(latency.process.exitCode(), 0);
    QCOMPARE(frames, expectedFrames);
    const QString output = QString::fromLocal8Bit(latency.stdoutText);
    // Both figures have three decimals and count the 40 event samples; the settling frame and the
    // closing lift do not count.
    const QString figures = QStringLiteral("median \\d+\\.\\d{3} ms, 99th percentile \\d+\\.\\d{3} ms \\(40 samples\\)\n");
    QVERIFY2(QRegularExpression(QStringLiteral("^frame to tfb command: ") + figures + QStringLiteral("loopback round trip: ")
                                + figures + QLatin1Char('$'))
                 .match(output)
                 .hasMatch(),
             latency.stdoutText.constData());
}

void tst_chiroluxSim::exportWritesTheTable_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::newRow("standard output") << false;
    QTest::newRow("--output") << true;
}

// A marker in two datagrams with one between them that does not decode: the
// table holds the marker's two rows, and standard error counts the other.
void tst_chiroluxSim::exportWritesTheTable()
{
    QFETCH(bool, toFile);
    const QString recording = m_dir.filePath(QStringLiteral("take.rec"));
    QFile file(recording);
    // The second record is cut off inside a marker line, so it does not decode; the third has no
    // "ts" line, which leaves its server_time_s column empty.
    const QByteArray content = hxRecording::header + hxRecording::record(0, "fr 1\nts 2.5\n3d 1 [5 1][1.5 -2 3]\n")
                             + hxRecording::record(10000, "fr 2\n3d 1 [5 1][1.5")
                             + hxRecording::record(20000, "fr 3\n3d 1 [5 0.5][1 2 3]\n");
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    const QString table = m_dir.filePath(QStringLiteral("take.csv"));
    QStringList arguments{QStringLiteral("export"), recording};
    if (toFile)
        arguments << QStringLiteral("--output") << table;

    SimRun run(arguments);
    QVERIFY(run.finish());
    QCOMPARE(run.process.exitCode(), 0);
    QByteArray written = run.stdoutText;
    if (toFile) {
        // With --output, nothing may go to standard output; the table is read from the file
        // instead.
        QCOMPARE(written, QByteArray());
        QFile csv(table);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        written = csv.readAll();
    }
    // time_s comes from the recording's time (20000 µs gives 0.02); the second number in each
    // marker's first brackets fills the quality column (1 and 0.5).
    QCOMPARE(written, QByteArray("time_s,frame,server_time_s,kind,id,part,x_mm,y_mm,z_mm,qx,qy,qz,qw,quality\n"
                                 "0,1,2.5,marker,5,marker,1.5,-2,3,,,,,1\n"
                                 "0.02,3,,marker,5,marker,1,2,3,,,,,0.5\n"));
    QVERIFY2(run.stderrText.contains("chirolux-sim export: skipped 1 datagrams that do not decode\n"),
             run.stderrText.constData());
}

// A table of many pieces on standard output, which is read only after
// Ctrl-C: the export waits inside its first pieces, sees the signal before
// the next one and ends with a failure.
void tst_chiroluxSim::exportStopsOnCtrlC()
{
    // Ten markers per datagram, so 20000 datagrams give 200000 rows, far more than the pipe can
    // hold before it is read.
    QByteArray datagram = "fr 1\n3d 10";
    for (int i = 0; i < 10; ++i)
        datagram += " [" + QByteArray::number(i) + " 1][1.5 2.5 3.5]";
    QByteArray content = hxRecording::header;
    const int datagrams = 20000;
    for (int i = 0; i < datagrams; ++i)
        hxRecording::appendRecord(&content, i * 10000LL, datagram);
    const QString recording = m_dir.filePath(QStringLiteral("long.rec"));
    QFile file(recording);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();

    SimRun run({QStringLiteral("export"), recording});
    // The first output shows the export is running before the signal is sent.
    QVERIFY(run.process.waitForReadyRead(10000));
    run.interrupt();
    QVERIFY(run.finish());
    // Unlike send and replay, an interrupted export exits with 1, since the table it leaves is
    // incomplete.
    QCOMPARE(run.process.exitCode(), 1);
    QVERIFY2(run.stderrText.startsWith("chirolux-sim export: stopped before the end: the table is incomplete\n"),
             run.stderrText.constData());
    // One line is the header; fewer rows than the full 200000 shows it stopped early.
    const int rows = int(run.stdoutText.count('\n')) - 1;
    QVERIFY2(rows > 0 && rows < 10 * datagrams, qPrintable(QString::number(rows)));
}

void tst_chiroluxSim::helpDescribesEachCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::newRow("program") << QStringList{QStringLiteral("--help")} << "Usage: chirolux-sim <command> [options]\n";
    QTest::newRow("send") << QStringList{QStringLiteral("send"), QStringLiteral("--help")}
                          << "Usage: chirolux-sim send [options]\n";
    // record is asked with -h, so the short form is checked too.
    QTest::newRow("record") << QStringList{QStringLiteral("record"), QStringLiteral("-h")}
                            << "Usage: chirolux-sim record [options]\n";
    QTest::newRow("replay") << QStringList{QStringLiteral("replay"), QStringLiteral("--help")}
                            << "Usage: chirolux-sim replay [options] file\n";
    QTest::newRow("controller") << QStringList{QStringLiteral("controller"), QStringLiteral("--help")}
                                << "Usage: chirolux-sim controller [options]\n";
    QTest::newRow("export") << QStringList{QStringLiteral("export"), QStringLiteral("--help")}
                            << "Usage: chirolux-sim export [options] recording\n";
}

void tst_chiroluxSim::helpDescribesEachCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    SimRun run(arguments);
    QVERIFY(run.finish());
    QCOMPARE(run.process.exitCode(), 0);
    QVERIFY2(run.stdoutText.startsWith(usage.toLatin1()), run.stdoutText.constData());
    // Help goes only to standard output.
    QVERIFY(run.stderrText.isEmpty());
}

void tst_chiroluxSim::helpAllHoldsAnEntryPerCommand_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("option");
    // The option columns are regular expressions: dots are escaped and " +" allows any padding the
    // alignment needs.
    QTest::newRow("send") << "chirolux-sim send [options]:\n  Sends one measurement datagram"
                          << "\n  --rate <hz> +Frames per second\\. Default: 60\\.\n";
    QTest::newRow("record") << "chirolux-sim record [options]:\n  Receives measurement datagrams"
                            << "\n  --out <file> +Recording file to write\\.\n";
    QTest::newRow("replay") << "chirolux-sim replay [options] file:\n  Sends the datagrams"
                            << "\n\n  file +Recording made by \"record\"\\.\n";
    QTest::newRow("controller") << "chirolux-sim controller [options]:\n  Stands in for"
                                << "\n  --port <port> +UDP port to listen on \\(0: any free port\\)\\. Default: 50110\\.\n";
    // latency's default falls on a continuation line of its own, indented under the description.
    QTest::newRow("latency") << "chirolux-sim latency [options]:\n  Measures the time"
                             << "\n  --listen <port> +UDP port to receive the commands on \\(0: any free port\\)\\.\n +Default: 50110\\.\n";
    QTest::newRow("export") << "chirolux-sim export [options] recording:\n  Writes a recording as a CSV table"
                            << "\n  --output <file> +CSV file to write \\(default: standard output\\)\\.\n";
}

// The whole help is what the manual page is made of: each command's entry
// is its usage line as a heading with everything else indented beneath it
// (no "Usage:" or "Options:" line that would start another section), and
// names the options' default values.
void tst_chiroluxSim::helpAllHoldsAnEntryPerCommand()
{
    QFETCH(QString, heading);
    QFETCH(QString, option);
    SimRun run({QStringLiteral("--help-all")});
    QVERIFY(run.finish());
    QCOMPARE(run.process.exitCode(), 0);
    QVERIFY(run.stderrText.isEmpty());
    const QString text = QString::fromLocal8Bit(run.stdoutText);
    QVERIFY2(text.startsWith(QStringLiteral("Usage: chirolux-sim <command> [options]\n")), run.stdoutText.constData());

    // Each entry is found by its heading at the start of a paragraph, after a blank line.
    const int start = text.indexOf(QLatin1String("\n\n") + heading);
    QVERIFY2(start > 0, run.stdoutText.constData());
    // The next blank line followed by a non-space character starts the next entry; for the last
    // entry none is found and the rest of the text is taken.
    const int end = text.indexOf(QRegularExpression(QStringLiteral("\n\n\\S")), start + 2);
    // Starts after the two newlines and keeps the separator's first newline, so the last element
    // of the split is empty, which the loop below allows.
    const QString entry = text.mid(start + 2, end < 0 ? -1 : end - start - 1);
    // The heading line is skipped; every other nonempty line must be indented by at least two
    // spaces.
    for (const QString& line : entry.split(QLatin1Char('\n')).mid(1))
        QVERIFY2(line.isEmpty() || line.startsWith(QLatin1String("  ")), qPrintable(entry));
    QVERIFY2(entry.contains(QRegularExpression(option)), qPrintable(entry));
    QVERIFY2(entry.contains(QLatin1String("\n  -h, --help ")), qPrintable(entry));
}

void tst_chiroluxSim::badArgumentsAreReported_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString missing = m_dir.filePath(QStringLiteral("missing.rec"));
    // The program binary itself: a file that exists and is readable but is no recording.
    const QString notRecording = QStringLiteral(CHIROLUX_SIM_PATH);
    // Exit code 2 marks mistakes in the command line; 1 marks failures while running, such as
    // unreadable files or ports in use.
    QTest::newRow("no command") << QStringList() << 2 << "chirolux-sim: no command given";
    QTest::newRow("unknown command") << QStringList{QStringLiteral("sned")} << 2 << "chirolux-sim: unknown command \"sned\"";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("send"), QStringLiteral("--fast")} << 2
                                    << "chirolux-sim send: Unknown option 'fast'.\nTry 'chirolux-sim send --help'.";
    QTest::newRow("rate zero") << QStringList{QStringLiteral("send"), QStringLiteral("--rate"), QStringLiteral("0")} << 2
                               << "chirolux-sim send: --rate wants a number above 0";
    QTest::newRow("port too large") << QStringList{QStringLiteral("send"), QStringLiteral("--port"), QStringLiteral("70000")}
                                    << 2 << "chirolux-sim send: --port wants a port number from 1 to 65535";
    QTest::newRow("no frames") << QStringList{QStringLiteral("send"), QStringLiteral("--frames"), QStringLiteral("0")} << 2
                               << "chirolux-sim send: --frames wants a whole number of at least 1";
    QTest::newRow("frames and duration")
        << QStringList{QStringLiteral("send"), QStringLiteral("--frames"), QStringLiteral("3"), QStringLiteral("--duration"),
                       QStringLiteral("1")}
        << 2 << "chirolux-sim send: give --frames or --duration, not both";
    QTest::newRow("drop all") << QStringList{QStringLiteral("send"), QStringLiteral("--drop"), QStringLiteral("1")} << 2
                              << "chirolux-sim send: --drop wants a number from 0 to 0.9, not \"1\"";
    // Given as --jitter=-2, since a value starting with "-" after a space would not be read as the
    // option's value.
    QTest::newRow("jitter negative") << QStringList{QStringLiteral("send"), QStringLiteral("--jitter=-2")} << 2
                                     << "chirolux-sim send: --jitter wants a number from 0 to 100";
    QTest::newRow("still too noisy") << QStringList{QStringLiteral("send"), QStringLiteral("--still"), QStringLiteral("11")}
                                     << 2 << "chirolux-sim send: --still wants a number from 0 to 10";
    QTest::newRow("still without noise") << QStringList{QStringLiteral("send"), QStringLiteral("--still")} << 2
                                         << "chirolux-sim send: Missing value after '--still'.";
    QTest::newRow("unknown scenario") << QStringList{QStringLiteral("send"), QStringLiteral("--scenario"), QStringLiteral("run")}
                                      << 2 << "chirolux-sim send: unknown scenario \"run\"";
    QTest::newRow("record without file") << QStringList{QStringLiteral("record"), QStringLiteral("--port"), QStringLiteral("0")}
                                         << 2 << "chirolux-sim record: --out is required";
    // The folder does not exist, so opening the output fails only after the arguments have been
    // accepted, hence exit code 1.
    QTest::newRow("record unwritable")
        << QStringList{QStringLiteral("record"), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--out"),
                       m_dir.filePath(QStringLiteral("no/folder/r.rec"))}
        << 1 << "chirolux-sim record: cannot write";
    QTest::newRow("replay without file") << QStringList{QStringLiteral("replay")} << 2 << "chirolux-sim replay: missing argument";
    QTest::newRow("replay two files") << QStringList{QStringLiteral("replay"), missing, missing} << 2
                                      << "chirolux-sim replay: unexpected argument";
    QTest::newRow("replay missing file") << QStringList{QStringLiteral("replay"), missing} << 1
                                         << "chirolux-sim replay: cannot read " + missing;
    QTest::newRow("replay other file") << QStringList{QStringLiteral("replay"), notRecording} << 1
                                       << "chirolux-sim replay: " + notRecording + ": not a chirolux-sim recording";
    const QString empty = m_dir.filePath(QStringLiteral("empty.rec"));
    QFile emptyFile(empty);
    // Only the header is written: a valid recording that holds no datagrams.
    QVERIFY(emptyFile.open(QIODevice::WriteOnly) && emptyFile.write(hxRecording::header) == hxRecording::header.size());
    emptyFile.close();
    QTest::newRow("replay empty recording") << QStringList{QStringLiteral("replay"), empty} << 1
                                            << "chirolux-sim replay: " + empty + " holds no datagrams";
    // The file is missing too, but the bad speed is reported first, with exit code 2, so options
    // are checked before the file is read.
    QTest::newRow("replay speed") << QStringList{QStringLiteral("replay"), missing, QStringLiteral("--speed"), QStringLiteral("-1")}
                                  << 2 << "chirolux-sim replay: --speed wants a number above 0";
    QTest::newRow("export without recording") << QStringList{QStringLiteral("export")} << 2
                                              << "chirolux-sim export: missing argument";
    QTest::newRow("export missing recording")
        << QStringList{QStringLiteral("export"), missing, QStringLiteral("--output"), m_dir.filePath(QStringLiteral("m.csv"))}
        << 1 << "chirolux-sim export: cannot read " + missing + ": it is no readable file\n";
    QTest::newRow("export other file") << QStringList{QStringLiteral("export"), notRecording} << 1
                                       << "chirolux-sim export: " + notRecording + ": not a chirolux-sim recording";
    // controller's range starts at 0 (any free port), unlike send's, which starts at 1.
    QTest::newRow("controller port") << QStringList{QStringLiteral("controller"), QStringLiteral("--port"), QStringLiteral("x")}
                                     << 2 << "chirolux-sim controller: --port wants a port number from 0 to 65535";
}

void tst_chiroluxSim::badArgumentsAreReported()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    SimRun run(arguments);
    QVERIFY(run.finish());
    QCOMPARE(run.process.exitCode(), exitCode);
    // Only the start is compared, so messages may add details after it.
    QVERIFY2(run.stderrText.startsWith(message.toLocal8Bit()), run.stderrText.constData());
    // Errors must not print anything to standard output.
    QVERIFY(run.stdoutText.isEmpty());
}

void tst_chiroluxSim::portInUseIsReported_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("extra");
    // record needs --out to get past its argument checks to the point where it binds the port.
    QTest::newRow("record") << "record" << "--out=" + m_dir.filePath(QStringLiteral("r.rec"));
    QTest::newRow("controller") << "controller" << QString();
}

void tst_chiroluxSim::portInUseIsReported()
{
    QFETCH(QString, command);
    QFETCH(QString, extra);
    // The receiver created by init holds this port, so the program cannot bind it.
    QStringList arguments{command, QStringLiteral("--port"), QString::number(m_receiver->port())};
    if (!extra.isEmpty())
        arguments << extra;
    SimRun run(arguments);
    QVERIFY(run.finish());
    QCOMPARE(run.process.exitCode(), 1);
    const QString expected = QStringLiteral("chirolux-sim %1: UDP port %2 is already in use").arg(command).arg(m_receiver->port());
    QVERIFY2(run.stderrText.startsWith(expected.toLocal8Bit()), run.stderrText.constData());
}

// Runs with a QCoreApplication without a GUI, which QProcess and QUdpSocket need for their waits.
QTEST_GUILESS_MAIN(tst_chiroluxSim)
#include "tst_chiroluxSim.moc"
