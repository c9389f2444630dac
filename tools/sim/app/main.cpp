// chirolux-sim: a stand-in for the tracking installation. It sends simulated
// measurement datagrams, records and replays real ones, and plays the
// finger-tracking controller to show the tactile feedback commands.
#include "simCommandLine.h"
#include "simCommands.h"
#include "simStopSignal.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Printed for --help, and on stderr after an unknown or missing command.
const char usage[] =
    "Usage: chirolux-sim <command> [options]\n"
    "\n"
    "A stand-in for the tracking installation, to try Chirolux without one.\n"
    "\n"
    "Commands:\n"
    "  send        send the measurement datagrams of a simulated scene\n"
    "  record      store the measurement datagrams arriving on a port\n"
    "  replay      send a recording again with its timing\n"
    "  controller  print the tactile feedback commands sent to the controller\n"
    "  latency     measure the time from a frame to its tactile feedback command\n"
    "  export      write a recording as a CSV table\n"
    "\n"
    "'chirolux-sim <command> --help' describes the options of a command,\n"
    "'chirolux-sim --help-all' those of every command.\n";

// Maps a command word to its entry function, which gets the arguments after that word and the
// shared stop signal, and returns the exit code.
struct Command
{
    const char* name;
    int (*run)(const QStringList& arguments, simStopSignal& stop);
};

// This is also the order in which --help-all prints each command's options.
const Command commands[] = {
    {"send", simSendCommand},
    {"record", simRecordCommand},
    {"replay", simReplayCommand},
    {"controller", simControllerCommand},
    {"latency", simLatencyCommand},
    {"export", simExportCommand},
};

} // namespace

int main(int argc, char* argv[])
{
    // First of all: no thread may exist yet that would catch Ctrl-C itself.
    simStopSignal stop;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("chirolux-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    // If the stop signal could not be set up, the program ends with Failure before any command
    // runs.
    if (!stop.isValid()) {
        std::fputs("chirolux-sim: cannot watch for Ctrl-C\n", stderr);
        return simCommandLine::Failure;
    }

    // Drops the program name; value(0) gives an empty string when no command is given, which is
    // reported below.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString command = arguments.value(0);
    const QStringList options = arguments.mid(1);
    // Command names are matched before the help and version words, and the matching command runs
    // with only the options that follow it.
    for (const Command& c : commands) {
        if (command == QLatin1String(c.name))
            return c.run(options, stop);
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        std::fputs(usage, stdout);
        return simCommandLine::Success;
    }
    // Everything in one text, from which the manual page is made.
    if (command == QLatin1String("--help-all")) {
        std::fputs(usage, stdout);
        for (const Command& c : commands) {
            std::fputs("\n", stdout);
            // Each command prints its own options when given --help-all; its exit code is ignored.
            c.run({QStringLiteral("--help-all")}, stop);
        }
        return simCommandLine::Success;
    }
    if (command == QLatin1String("--version")) {
        std::puts("chirolux-sim 1.0");
        return simCommandLine::Success;
    }
    if (command.isEmpty())
        std::fputs("chirolux-sim: no command given\n", stderr);
    else
        std::fprintf(stderr, "chirolux-sim: unknown command \"%s\"\n", command.toLocal8Bit().constData());
    std::fputs(usage, stderr);
    // Here the usage text goes to stderr, and the exit code tells a usage error apart from a
    // failure.
    return simCommandLine::UsageError;
}
