/*
 * Implements the export subcommand, which takes exactly one recording path and an optional
 * --output file. Both go to hxRecordingCsv::exportRecording, either by file name or with standard
 * output wrapped in a QFile. A callback lets the exporter poll the stop signal without blocking,
 * so Ctrl-C can end a long export. The outcome is then sorted into stopped, failed or done. When
 * done, it notes any cut-short message, the row and datagram counts, and how many datagrams did
 * not decode.
 */
#include "simCommandLine.h"
#include "simCommands.h"
#include "simStopSignal.h"

#include <hxRecordingCsv.h>

#include <QFile>

#include <cstdio>

int simExportCommand(const QStringList& arguments, simStopSignal& stop)
{
    simCommandLine line(QStringLiteral("export"),
                        QStringLiteral("Writes a recording as a CSV table: one row per tracked item per datagram,\n"
                                       "positions in room coordinates in millimetres."));
    QCommandLineParser& parser = line.parser();
    parser.addPositionalArgument(QStringLiteral("recording"), QStringLiteral("Recording made by \"record\"."));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("CSV file to write (default: standard output)."),
                                    QStringLiteral("file"));
    line.addOptions({output});
    const int parsed = line.parse(arguments, 1);
    if (parsed >= 0)
        return parsed;

    const QString recording = parser.positionalArguments().constFirst();
    hxRecordingCsv::Summary summary;
    QString error;
    QString cutShort;
    // Ctrl-C ends a long export between two pieces of the table.
    const auto running = [&stop](qint64, qint64) {
        // A descriptor of -1 and a zero time point make this a check for a pending stop that does
        // not wait. The two qint64 arguments are ignored.
        return stop.waitUntil(-1, simStopSignal::Clock::time_point()) != simStopSignal::Stopped;
    };
    bool exported = false;
    const bool toFile = parser.isSet(output);
    const QString target = toFile ? parser.value(output) : QStringLiteral("standard output");
    if (toFile) {
        exported = hxRecordingCsv::exportRecording(recording, target, &summary, &error, &cutShort, running);
    } else {
        QFile standardOutput;
        // Standard output is opened through QFile so that the exporter's QIODevice overload can
        // write to it.
        if (!standardOutput.open(stdout, QIODevice::WriteOnly))
            return line.failure(QStringLiteral("cannot write %1: %2").arg(target, standardOutput.errorString()));
        exported = hxRecordingCsv::exportRecording(recording, &standardOutput, target, &summary, &error, &cutShort,
                                                   running);
    }
    // A false result with an empty error is taken as a stop and reported apart from a real
    // failure. The wording depends on whether a file or standard output was the target.
    if (!exported && error.isEmpty()) {
        return line.failure(toFile ? QStringLiteral("stopped before the end: %1 was not written").arg(target)
                                   : QStringLiteral("stopped before the end: the table is incomplete"));
    }
    if (!exported)
        return line.failure(error);
    // A non-empty cutShort is noted ahead of the totals while the export still counts as a
    // success.
    if (!cutShort.isEmpty())
        line.note(cutShort);
    line.note(QStringLiteral("wrote %1 rows of %2 datagrams to %3").arg(summary.rows).arg(summary.datagrams).arg(target));
    if (summary.skipped > 0)
        line.note(QStringLiteral("skipped %1 datagrams that do not decode").arg(summary.skipped));
    return simCommandLine::Success;
}
