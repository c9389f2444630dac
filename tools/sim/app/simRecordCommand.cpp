/*
 * Runs the "record" command. It binds a UDP socket on every interface and opens a recording
 * writer. It then waits on the socket through simStopSignal and appends each received datagram
 * with an arrival stamp. simProgress gets the writer's count after each append and prints its
 * summary however the loop ends. A receive or append failure leaves its message in `error`, which
 * decides the exit code.
 */
#include "simCommandLine.h"
#include "simCommands.h"
#include "simProgress.h"
#include "simStopSignal.h"
#include "simUdpSocket.h"

#include <hxRecording.h>

int simRecordCommand(const QStringList& arguments, simStopSignal& stop)
{
    simCommandLine line(QStringLiteral("record"),
                        QStringLiteral("Receives measurement datagrams on a UDP port and stores each with its\n"
                                       "arrival time, until the frame count is reached or Ctrl-C is pressed."));
    QCommandLineParser& parser = line.parser();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("UDP port to listen on, on every interface (0: any free port)."),
                                  QStringLiteral("port"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Recording file to write."),
                                 QStringLiteral("file"));
    const QCommandLineOption frames(QStringLiteral("frames"), QStringLiteral("Number of datagrams to record."),
                                    QStringLiteral("n"));
    line.addOptions({port, out, frames});
    // A non-negative result is an exit code to return at once; only a negative one lets the
    // command go on.
    const int parsed = line.parse(arguments, 0);
    if (parsed >= 0)
        return parsed;
    if (!parser.isSet(port))
        return line.usageError(QStringLiteral("--port is required"));
    if (!parser.isSet(out))
        return line.usageError(QStringLiteral("--out is required"));
    quint16 portNumber = 0;
    if (!line.port(port, true, &portNumber))
        return simCommandLine::UsageError;
    // -1 means no limit: the loop then runs until a stop signal or a failure.
    qint64 total = -1;
    if (parser.isSet(frames) && !line.count(frames, &total))
        return simCommandLine::UsageError;

    QString error;
    simUdpSocket socket;
    if (!socket.bind(INADDR_ANY, portNumber, &error))
        return line.failure(error);
    hxRecordingWriter writer;
    if (!writer.open(parser.value(out), &error))
        return line.failure(error);
    // localPort() reports the port actually bound, which differs from --port when 0 let the system
    // pick.
    line.note(QStringLiteral("recording datagrams arriving on UDP port %1 into %2")
                  .arg(socket.localPort())
                  .arg(parser.value(out)));

    simProgress progress(QStringLiteral("recorded"));
    QByteArray datagram;
    QString sender;
    // The count is checked before waiting, so reaching --frames ends the loop without waiting for
    // one more datagram.
    while ((total < 0 || writer.count() < total) && stop.waitForever(socket.descriptor()) != simStopSignal::Stopped) {
        if (!socket.receive(&datagram, &sender, &error))
            break;
        // The stamp is steady-clock time in microseconds, not wall-clock time.
        const qint64 arrivalUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                     simStopSignal::Clock::now().time_since_epoch())
                                     .count();
        if (!writer.append(arrivalUs, datagram, &error))
            break;
        progress.count(writer.count());
    }
    // Every way out of the loop passes here, so the writer is closed and the summary printed
    // before any error is reported.
    writer.close();
    progress.finish();
    return error.isEmpty() ? simCommandLine::Success : line.failure(error);
}
