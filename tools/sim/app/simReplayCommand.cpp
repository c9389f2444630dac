/*
 * Runs the "replay" command. It reads the whole recording into memory and opens a sending socket
 * to the given host and port. Each datagram goes out once its recorded time, divided by the speed
 * factor, has passed since the start. With --loop the passes repeat, each shifted by loopUs, until
 * a stop signal. Every wait goes through simStopSignal, so Ctrl-C ends a long gap at once.
 */
#include "simCommandLine.h"
#include "simCommands.h"
#include "simProgress.h"
#include "simStopSignal.h"
#include "simUdpSocket.h"

#include <hxRecording.h>

#include <algorithm>

int simReplayCommand(const QStringList& arguments, simStopSignal& stop)
{
    simCommandLine line(QStringLiteral("replay"),
                        QStringLiteral("Sends the datagrams of a recording again, with the recorded timing."));
    QCommandLineParser& parser = line.parser();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Recording made by \"record\"."));
    const QCommandLineOption host = simCommandLine::hostOption();
    const QCommandLineOption port = simCommandLine::destinationPortOption();
    const QCommandLineOption loop(QStringLiteral("loop"), QStringLiteral("Start again after the last datagram, until Ctrl-C."));
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   QStringLiteral("Playback speed: 2 sends twice as fast, 0.5 half as fast."),
                                   QStringLiteral("x"), QStringLiteral("1"));
    line.addOptions({host, port, loop, speed});
    const int parsed = line.parse(arguments, 1);
    if (parsed >= 0)
        return parsed;
    quint16 portNumber = 0;
    double factor = 1.0;
    if (!line.port(port, false, &portNumber) || !line.positive(speed, 1000.0, &factor))
        return simCommandLine::UsageError;

    QString error;
    QString cutShort;
    QVector<hxRecordedDatagram> datagrams;
    const QString path = parser.positionalArguments().first();
    if (!hxRecording::read(path, &datagrams, &error, &cutShort))
        return line.failure(error);
    // A recording cut short still plays: the note reports it, and the datagrams read so far are
    // sent.
    if (!cutShort.isEmpty())
        line.note(cutShort);
    // This check also guards datagrams.last() below, which needs at least one element.
    if (datagrams.isEmpty())
        return line.failure(QStringLiteral("%1 holds no datagrams").arg(path));
    sockaddr_in destination;
    simUdpSocket socket;
    if (!socket.openTo(parser.value(host), portNumber, &destination, &error))
        return line.failure(error);
    line.note(QStringLiteral("replaying %1 datagrams of %2 to %3:%4")
                  .arg(datagrams.size())
                  .arg(path, parser.value(host))
                  .arg(portNumber));

    // A loop starts again one mean datagram interval after the last one, so
    // the rate stays steady across the seam.
    const qint64 lastUs = datagrams.last().timeUs;
    // Example: 61 datagrams with the last at 1,000,000 µs give 1,000,000 / 60 = 16,666 µs, so each
    // pass begins 1,016,666 µs after the previous one. A lone datagram falls back to 1000000 / 60
    // = 16,666 µs.
    const qint64 loopUs = lastUs + (datagrams.size() > 1 ? lastUs / (datagrams.size() - 1) : 1000000 / 60);
    // Datagrams recorded at one time (or sped up beyond reason) still go out
    // at least this far apart, so that a loop cannot flood the receiver.
    const auto minimumInterval = std::chrono::duration_cast<simStopSignal::Clock::duration>(
        std::chrono::microseconds(minimumReplayIntervalUs));
    const simStopSignal::Clock::time_point start = simStopSignal::Clock::now();
    // Starting one interval in the past lets the first datagram go out with no extra delay.
    simStopSignal::Clock::time_point lastSent = start - minimumInterval;
    simProgress progress(QStringLiteral("replayed"));
    qint64 sent = 0;
    for (qint64 loopStartUs = 0; !stop.stopped(); loopStartUs += loopUs) {
        for (const hxRecordedDatagram& datagram : datagrams) {
            // Example: at --speed 2, a datagram at 500,000 µs in the second pass (loopStartUs
            // 1,016,666) is due 1,516,666 / 2 = 758,333 µs after start.
            const auto recordedDue = start + std::chrono::duration_cast<simStopSignal::Clock::duration>(
                                                 std::chrono::duration<double, std::micro>(
                                                     double(loopStartUs + datagram.timeUs) / factor));
            // A stop only leaves the inner loop; the outer loop's stopped() check then ends the
            // replay.
            if (stop.waitUntil(-1, std::max(recordedDue, lastSent + minimumInterval)) == simStopSignal::Stopped)
                break;
            // Taken after the wait, so the minimum spacing counts from the actual send time, not
            // from the due time.
            lastSent = simStopSignal::Clock::now();
            if (!socket.sendTo(destination, datagram.data, &error)) {
                progress.finish();
                return line.failure(error);
            }
            progress.count(++sent);
        }
        // Without --loop one pass is all. With it, only a stop signal ends the replay.
        if (!parser.isSet(loop))
            break;
    }
    progress.finish();
    return simCommandLine::Success;
}
