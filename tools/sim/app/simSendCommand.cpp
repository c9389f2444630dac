/*
 * Runs the "send" command. It turns the options into a frame rate, a scenario, a frame total and
 * an impairment, opens a sending socket, and produces frames on a fixed time grid. For each frame
 * number the impairment adds a delay and decides whether the frame is dropped. A frame that is
 * kept is built by the impairment from the scene at its grid time, given extra targets when asked,
 * formatted by simDatagram and sent. The progress line counts only datagrams actually sent.
 */
#include "simCommandLine.h"
#include "simCommands.h"
#include "simImpairmentOptions.h"
#include "simProgress.h"
#include "simStopSignal.h"
#include "simUdpSocket.h"

#include <simDatagram.h>
#include <simImpairment.h>
#include <simScenario.h>
#include <simTargets.h>

#include <algorithm>
#include <cmath>

int simSendCommand(const QStringList& arguments, simStopSignal& stop)
{
    simCommandLine line(QStringLiteral("send"),
                        QStringLiteral("Sends one measurement datagram per frame of a simulated tracking scene,\n"
                                       "at a steady rate, until the frame count or duration is reached or\n"
                                       "Ctrl-C is pressed."));
    QCommandLineParser& parser = line.parser();
    const QCommandLineOption host = simCommandLine::hostOption();
    const QCommandLineOption port = simCommandLine::destinationPortOption();
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Frames per second."),
                                  QStringLiteral("hz"), QStringLiteral("60"));
    const QCommandLineOption scenario(QStringLiteral("scenario"),
                                      QStringLiteral("Scene: %1.").arg(simScenario::names().join(QStringLiteral(", "))),
                                      QStringLiteral("name"), QStringLiteral("grasp"));
    const QCommandLineOption frames(QStringLiteral("frames"), QStringLiteral("Number of frames to send."),
                                    QStringLiteral("n"));
    const QCommandLineOption duration(QStringLiteral("duration"), QStringLiteral("Seconds to send for."),
                                      QStringLiteral("s"));
    const QCommandLineOption targets(QStringLiteral("targets"),
                                     QStringLiteral("Adds a Skyrod, a measurement tool and two more markers beside "
                                                    "the hands."));
    const simImpairmentOptions impairmentOptions;
    line.addOptions(QList<QCommandLineOption>{host, port, rate, scenario, frames, duration, targets}
                    + impairmentOptions.options());
    const int parsed = line.parse(arguments, 0);
    if (parsed >= 0)
        return parsed;

    quint16 portNumber = 0;
    double frameRate = 0.0;
    if (!line.port(port, false, &portNumber) || !line.positive(rate, 10000.0, &frameRate))
        return simCommandLine::UsageError;
    simScenario::Kind kind = simScenario::Grasp;
    if (!simScenario::kindFromName(parser.value(scenario), &kind))
        return line.usageError(QStringLiteral("unknown scenario \"%1\" (known: %2)")
                                   .arg(parser.value(scenario), simScenario::names().join(QStringLiteral(", "))));
    // Both options set the frame total, so only one may be given.
    if (parser.isSet(frames) && parser.isSet(duration))
        return line.usageError(QStringLiteral("give --frames or --duration, not both"));
    qint64 total = -1; // until stopped
    if (parser.isSet(frames) && !line.count(frames, &total))
        return simCommandLine::UsageError;
    if (parser.isSet(duration)) {
        double seconds = 0.0;
        if (!line.positive(duration, 1e7, &seconds))
            return simCommandLine::UsageError;
        // Example: --duration 2.5 at 60 Hz gives llround(150.0) = 150 frames. 0.001 s gives
        // llround(0.06) = 0, which is raised to 1, so any duration sends at least one frame.
        total = std::max<qint64>(1, std::llround(seconds * frameRate));
    }
    simImpairment impairment;
    if (!impairmentOptions.read(line, &impairment))
        return simCommandLine::UsageError;

    QString error;
    sockaddr_in destination;
    simUdpSocket socket;
    if (!socket.openTo(parser.value(host), portNumber, &destination, &error))
        return line.failure(error);

    const simScenario scene(kind);
    line.note(QStringLiteral("sending scenario %1 to %2:%3 at %4 frames per second%5")
                  .arg(scene.name(), parser.value(host))
                  .arg(portNumber)
                  .arg(frameRate)
                  .arg(total < 0 ? QStringLiteral(" (Ctrl-C stops)") : QString()));

    // Frames are due on a fixed grid, so small delays do not add up. After
    // a long stall (a suspended process) the grid moves on rather than
    // bursting out every missed frame.
    const auto period = std::chrono::duration_cast<simStopSignal::Clock::duration>(
        std::chrono::duration<double>(1.0 / frameRate));
    // Not const: a stall moves the grid's start below.
    simStopSignal::Clock::time_point start = simStopSignal::Clock::now();
    qint64 gridOffset = 0;
    simProgress progress(QStringLiteral("sent"));
    qint64 framesDone = 0;
    qint64 delivered = 0;
    while (total < 0 || framesDone < total) {
        // Frame numbers start at 1 and advance for dropped frames too.
        const quint32 frame = quint32(framesDone + 1);
        // Example at 60 Hz with no reset: frame 10 (framesDone 9) is due 9 / 60 s = 150 ms after
        // start. The impairment's delay for that frame is added only to it and does not shift the
        // frames after it.
        const simStopSignal::Clock::time_point due =
            start + (framesDone - gridOffset) * period + std::chrono::microseconds(impairment.delayUs(frame));
        if (stop.waitUntil(-1, due) == simStopSignal::Stopped)
            break;
        // More than 100 ms late counts as a stall. The grid restarts at now, and gridOffset =
        // framesDone makes the next frame due one period later, so missed frames are not sent in a
        // burst.
        if (simStopSignal::Clock::now() - due > std::chrono::milliseconds(100)) {
            start = simStopSignal::Clock::now();
            gridOffset = framesDone;
        }
        // A dropped frame keeps its number: the viewer sees the gap.
        if (!impairment.dropped(frame)) {
            // Scene time comes from the frame count, not the clock, so it stays on the 1/frameRate
            // grid through delays and grid resets. At 60 Hz, frame 1 is at 0 s and frame 61 at 1
            // s.
            const double seconds = double(framesDone) / frameRate;
            simFrame state = impairment.frameAt(scene, frame, seconds);
            if (parser.isSet(targets))
                simTargets::addTo(state, seconds);
            if (!socket.sendTo(destination, simDatagram::format(frame, seconds, state), &error)) {
                progress.finish();
                return line.failure(error);
            }
            // Only frames actually sent are counted, so with drops the progress line falls behind
            // framesDone.
            progress.count(++delivered);
        }
        // Counted for dropped frames too, so --frames and --duration limit frame numbers, not
        // datagrams.
        ++framesDone;
    }
    progress.finish();
    return simCommandLine::Success;
}
