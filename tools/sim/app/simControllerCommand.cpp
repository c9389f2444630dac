/*
 * Implements the controller subcommand. After checking --port, where 0 is allowed, it binds a UDP
 * socket on the loopback address and loops, waiting on the stop signal and the socket together.
 * Each datagram is checked by simTactileCommand::check and printed on one line with the local time
 * and the sender: well-formed ones as their text, others flagged with the problem and their raw
 * bytes escaped. The loop ends on a stop or a receive error; then the received and malformed
 * counts are noted, and a pending error makes the exit code Failure.
 */
#include "simCommandLine.h"
#include "simCommands.h"
#include "simStopSignal.h"
#include "simUdpSocket.h"

#include <simTactileCommand.h>

#include <QTime>

#include <arpa/inet.h>
#include <cstdio>

namespace {

// The datagram as readable text: printable Latin-1 as it is, anything else
// (a zero byte included) as \xNN.
QByteArray escaped(const QByteArray& bytes)
{
    QByteArray text;
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        // A backslash is escaped too, so every backslash in the output starts an escape. For
        // example, the bytes 'a' and 0 print as "a\x00".
        if (u >= 0x20 && u < 0x7f && c != '\\')
            text += c;
        else
            text += QByteArrayLiteral("\\x") + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return text;
}

} // namespace

int simControllerCommand(const QStringList& arguments, simStopSignal& stop)
{
    simCommandLine line(QStringLiteral("controller"),
                        QStringLiteral("Stands in for the finger-tracking controller: listens on 127.0.0.1 and\n"
                                       "prints every tactile feedback command it receives with a time stamp,\n"
                                       "flagging those that are not well-formed, until Ctrl-C is pressed."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("UDP port to listen on (0: any free port)."),
                                  QStringLiteral("port"), QStringLiteral("50110"));
    line.addOptions({port});
    const int parsed = line.parse(arguments, 0);
    if (parsed >= 0)
        return parsed;
    quint16 portNumber = 0;
    if (!line.port(port, true, &portNumber))
        return simCommandLine::UsageError;

    QString error;
    simUdpSocket socket;
    if (!socket.bind(INADDR_LOOPBACK, portNumber, &error))
        return line.failure(error);
    // localPort gives the actual port, which matters when 0 let the system choose it.
    line.note(QStringLiteral("listening for tactile feedback commands on 127.0.0.1:%1").arg(socket.localPort()));

    int received = 0;
    int malformed = 0;
    QByteArray datagram;
    QString sender;
    while (stop.waitForever(socket.descriptor()) != simStopSignal::Stopped) {
        // A receive error leaves error set, which turns the final exit code into Failure after the
        // summary is noted.
        if (!socket.receive(&datagram, &sender, &error))
            break;
        ++received;
        simTactileCommand command;
        const QString problem = simTactileCommand::check(datagram, &command);
        QByteArray text = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1() + "  from "
                        + sender.toLatin1() + "  ";
        if (problem.isEmpty()) {
            text += command.text.toLatin1();
        } else {
            ++malformed;
            text += "MALFORMED (" + problem.toLatin1() + "): " + escaped(datagram);
        }
        std::printf("%s\n", text.constData());
        std::fflush(stdout);
    }
    line.note(QStringLiteral("received %1 commands, %2 malformed").arg(received).arg(malformed));
    return error.isEmpty() ? simCommandLine::Success : line.failure(error);
}
