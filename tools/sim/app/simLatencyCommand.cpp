/*
 * Implements the latency subcommand, which drives a viewer with synthetic frames from simLatency
 * and times the tactile feedback commands that come back. Four loopback sockets are used:
 * controller receives the commands, tracker sends frames, and echoFrom and echoTo bounce a ping to
 * time a plain loopback round trip after each event. Each event drains stale commands, sends one
 * frame that alternately touches and lifts, and waits up to --timeout for a well-formed command.
 * With --load, the keepRate and awaitLoaded lambdas keep frames going every 10 ms during that
 * wait. Median and 99th percentile of both series are printed at the end, with a count of
 * unanswered events.
 */
#include "simCommandLine.h"
#include "simCommands.h"
#include "simProgress.h"
#include "simStopSignal.h"
#include "simUdpSocket.h"

#include <simLatency.h>
#include <simTactileCommand.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cstdio>

namespace {

using Clock = simStopSignal::Clock;

// Under load: a frame every 10 ms, an event on every fifth.
constexpr std::chrono::milliseconds loadPeriod(10);
// With 10 ms frames, one event in five frames means an event every 50 ms while replies keep up.
constexpr int loadFramesPerEvent = 5;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

sockaddr_in loopbackAddress(quint16 port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Waits for a well-formed tactile feedback command until `deadline`;
// anything else arriving is skipped. False on time-out, stop or error.
bool awaitCommand(simUdpSocket& socket, simStopSignal& stop, Clock::time_point deadline, QString* error)
{
    QByteArray datagram;
    QString sender;
    // Loops because a malformed datagram does not end the wait. The same deadline still bounds the
    // whole wait.
    while (stop.waitUntil(socket.descriptor(), deadline) == simStopSignal::Readable) {
        if (!socket.receive(&datagram, &sender, error))
            return false;
        simTactileCommand command;
        if (simTactileCommand::check(datagram, &command).isEmpty())
            return true;
    }
    return false;
}

// Drops whatever is waiting on `socket`.
void drain(simUdpSocket& socket, simStopSignal& stop, QString* error)
{
    QByteArray datagram;
    QString sender;
    // A deadline of now makes each wait a poll, so the loop ends once nothing more is queued. A
    // receive error also ends it and leaves error set.
    while (stop.waitUntil(socket.descriptor(), Clock::now()) == simStopSignal::Readable
           && socket.receive(&datagram, &sender, error)) {
    }
}

QString summary(const QString& what, const QVector<double>& times)
{
    return QStringLiteral("%1: median %2 ms, 99th percentile %3 ms (%4 samples)")
        .arg(what)
        .arg(simLatency::percentile(times, 50.0), 0, 'f', 3)
        .arg(simLatency::percentile(times, 99.0), 0, 'f', 3)
        .arg(times.size());
}

} // namespace

int simLatencyCommand(const QStringList& arguments, simStopSignal& stop)
{
    simCommandLine line(QStringLiteral("latency"),
                        QStringLiteral("Measures the time from a measurement datagram to the tactile feedback\n"
                                       "command it causes. Sends frames to a viewer on 127.0.0.1 that alternately\n"
                                       "put the index finger tip of hand 0 into the virtual object at the room\n"
                                       "origin and lift it out again, listens as the controller, and prints the\n"
                                       "median and 99th percentile beside the loopback round trip of this machine.\n"
                                       "The viewer must be online on --port with tactile feedback on to 127.0.0.1,\n"
                                       "Hand ID 1 (hand 0) selected and the virtual object demo started, the object\n"
                                       "not grabbed. With --load, frames go out at 100 Hz throughout, each with a\n"
                                       "second hand that moves, so that the viewer draws every frame while it\n"
                                       "answers; an event then falls on every fifth frame."));
    const QCommandLineOption port = simCommandLine::destinationPortOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("UDP port to receive the commands on (0: any free port)."),
                                    QStringLiteral("port"), QStringLiteral("50110"));
    const QCommandLineOption events(QStringLiteral("events"), QStringLiteral("Number of touches and lifts."),
                                    QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Seconds to wait for the command of one event."),
                                     QStringLiteral("s"), QStringLiteral("1"));
    const QCommandLineOption load(QStringLiteral("load"),
                                  QStringLiteral("Send frames at 100 Hz with a second, moving hand throughout."));
    line.addOptions({port, listen, events, timeout, load});
    const int parsed = line.parse(arguments, 0);
    if (parsed >= 0)
        return parsed;
    quint16 dataPort = 0;
    quint16 listenPort = 0;
    qint64 total = 0;
    double waitSeconds = 0.0;
    if (!line.port(port, false, &dataPort) || !line.port(listen, true, &listenPort) || !line.count(events, &total)
        || !line.positive(timeout, 60.0, &waitSeconds))
        return simCommandLine::UsageError;

    QString error;
    simUdpSocket controller;
    simUdpSocket tracker;
    simUdpSocket echoFrom;
    simUdpSocket echoTo;
    if (!controller.bind(INADDR_LOOPBACK, listenPort, &error) || !tracker.bind(INADDR_LOOPBACK, 0, &error)
        || !echoFrom.bind(INADDR_LOOPBACK, 0, &error) || !echoTo.bind(INADDR_LOOPBACK, 0, &error))
        return line.failure(error);
    line.note(QStringLiteral("listening as the controller on 127.0.0.1:%1, sending frames to 127.0.0.1:%2")
                  .arg(controller.localPort())
                  .arg(dataPort));

    const simLatency scene;
    const sockaddr_in viewer = loopbackAddress(dataPort);
    const sockaddr_in echoToAddress = loopbackAddress(echoTo.localPort());
    const sockaddr_in echoFromAddress = loopbackAddress(echoFrom.localPort());
    // The seconds convert to clock ticks, so 0.25 s becomes 250 ms.
    const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitSeconds));
    const Clock::time_point start = Clock::now();
    const bool loaded = line.parser().isSet(load);
    quint32 frame = 0;
    bool inside = false;
    auto sendFrame = [&](bool touching) {
        inside = touching;
        // frame is pre-incremented, so the first frame sent is number 1, and the time argument is
        // seconds since start. inside is stored so that keepRate repeats the current pose.
        return tracker.sendTo(viewer, scene.datagram(++frame, millisecondsSince(start) / 1000.0, inside, loaded),
                              &error);
    };
    // Under load the frames keep their rate while a command is awaited.
    Clock::time_point nextFrame = Clock::now();
    auto keepRate = [&](Clock::time_point until) {
        // Sends every frame due up to until, catching up if several periods have passed, and
        // returns at the first frame still in the future. Without --load it sends nothing.
        while (loaded && nextFrame <= until && !stop.stopped()) {
            if (nextFrame > Clock::now())
                return true;
            if (!sendFrame(inside))
                return false;
            nextFrame += loadPeriod;
        }
        return true;
    };
    auto awaitLoaded = [&](Clock::time_point deadline) {
        for (;;) {
            // Under load the wait is cut at the next frame time so keepRate can send that frame,
            // and then the wait resumes toward the same deadline.
            const Clock::time_point until = loaded ? std::min(deadline, nextFrame) : deadline;
            if (awaitCommand(controller, stop, until, &error))
                return true;
            // A false from awaitCommand is treated as a time-out only when error is empty and no
            // stop is pending. Reaching the deadline ends the wait.
            if (!error.isEmpty() || stop.stopped() || Clock::now() >= deadline)
                return false;
            if (!keepRate(Clock::now()))
                return false;
        }
    };

    // Start lifted, and let a command the viewer still owes arrive and go.
    if (!sendFrame(false))
        return line.failure(error);
    // With descriptor -1 this only sleeps for 200 ms, returning early on a stop.
    stop.waitUntil(-1, Clock::now() + std::chrono::milliseconds(200));
    drain(controller, stop, &error);

    QVector<double> latencies;
    QVector<double> roundTrips;
    qint64 lost = 0;
    simProgress progress(QStringLiteral("sent"));
    QByteArray echo;
    QString sender;
    for (qint64 event = 0; event < total && !stop.stopped(); ++event) {
        // Under load, the frames between two events keep the viewer drawing.
        for (int frames = 1; loaded && frames < loadFramesPerEvent && !stop.stopped(); ++frames) {
            stop.waitUntil(-1, nextFrame);
            if (!keepRate(Clock::now()))
                return line.failure(error);
        }
        // Anything already waiting is dropped so that it cannot be taken as the answer to the
        // frame about to be sent.
        drain(controller, stop, &error);
        if (loaded)
            stop.waitUntil(-1, nextFrame);
        const Clock::time_point sent = Clock::now();
        // Even events touch and odd events lift, so every event changes the contact state.
        if (!sendFrame(event % 2 == 0))
            return line.failure(error);
        // The event frame takes the place of the load frame due now, so the next one is scheduled
        // a period after it.
        nextFrame = sent + loadPeriod;
        // A miss counts as lost only when neither an error nor a stop caused it. A stop just lets
        // the loop end.
        if (awaitLoaded(sent + wait))
            latencies.append(millisecondsSince(sent));
        else if (error.isEmpty() && !stop.stopped())
            ++lost;
        else if (!error.isEmpty())
            return line.failure(error);

        const Clock::time_point pinged = Clock::now();
        // The ping travels from echoFrom to echoTo and back within this process: two sends, two
        // waits and two receives, all bounded by the same timeout.
        if (!echoFrom.sendTo(echoToAddress, QByteArrayLiteral("ping"), &error)
            || stop.waitUntil(echoTo.descriptor(), pinged + wait) != simStopSignal::Readable
            || !echoTo.receive(&echo, &sender, &error) || !echoTo.sendTo(echoFromAddress, echo, &error)
            || stop.waitUntil(echoFrom.descriptor(), pinged + wait) != simStopSignal::Readable
            || !echoFrom.receive(&echo, &sender, &error)) {
            // A stop during the ping ends the run with the samples taken so far instead of
            // failing.
            if (stop.stopped())
                break;
            return line.failure(error.isEmpty() ? QStringLiteral("loopback round trip timed out") : error);
        }
        roundTrips.append(millisecondsSince(pinged));
        progress.count(event + 1);
    }
    progress.finish();
    // End lifted, so that the controller is told 0 again.
    sendFrame(false);

    std::printf("%s\n%s\n", summary(QStringLiteral("frame to tfb command"), latencies).toLocal8Bit().constData(),
                summary(QStringLiteral("loopback round trip"), roundTrips).toLocal8Bit().constData());
    if (lost > 0)
        std::printf("no command within %g s for %lld of %lld events\n", waitSeconds, lost,
                    qint64(latencies.size()) + lost);
    std::fflush(stdout);
    // Lost events alone do not fail the run; it fails only when no command came back at all.
    return latencies.isEmpty() ? line.failure(QStringLiteral("no tactile feedback command arrived")) : simCommandLine::Success;
}
