/*
 * Runs the installation check without a window. run() takes the port from preferredPort() when
 * given -1, opens a listener and blocks the thread for the given time while datagrams arrive, then
 * closes the listener and moves what arrived into a stream check. The check's figures become the
 * report and the exit code. Progress and failures go to standard error, results to standard
 * output.
 */
#include "clxCheckCommand.h"

#include "clxPreferencesFile.h"
#include "hxStreamCheck.h"
#include "hxStreamListener.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <cstdio>

namespace {

// The connection dialog's port when no preferences name one.
constexpr int fallbackPort = 5000;

// Flushes at once so the progress line shows before run() starts its long sleep.
void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int clxCheckCommand::preferredPort()
{
    QDomDocument document;
    QString refused;
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A missing or refused preferences file gives port 5000.
    if (clxPreferencesFile::read(settings, &document, &refused) != clxPreferencesFile::Read)
        return fallbackPort;
    const QDomElement server = document.documentElement().firstChildElement(QStringLiteral("SERVER"));
    bool ok = false;
    const int port = server.attribute(QStringLiteral("DATAPORT")).toInt(&ok, 10);
    // A value that is not decimal or lies outside 0..65535 also gives 5000; for example, "70000"
    // yields 5000.
    return ok && port >= 0 && port <= 65535 ? port : fallbackPort;
}

int clxCheckCommand::run(int port, double seconds, bool json)
{
    if (port < 0)
        port = preferredPort();
    hxStreamListener listener;
    QString error;
    if (!listener.open(port, &error)) {
        print(stderr, QStringLiteral("chirolux: %1\n").arg(error));
        return Poor;
    }
    port = listener.port();
    const QString duration = QString::number(seconds);
    print(stderr, QStringLiteral("chirolux: checking the datagrams on port %1 for %2 s\n").arg(port).arg(duration));
    // Rounds to whole milliseconds; for example, 2.5 s sleeps 2500 ms.
    QThread::msleep(static_cast<unsigned long>(std::llround(seconds * 1000.0)));
    listener.close();

    hxStreamCheck check;
    listener.inbox().takeInto(check);
    const hxStreamCheck::Figures figures = check.figures();
    // The JSON object is printed even when no datagram arrived, while the text report is printed
    // only when some did.
    if (json)
        std::fputs(hxStreamCheck::toJson(figures).constData(), stdout);
    if (figures.datagrams == 0) {
        print(stderr, QStringLiteral("chirolux: no datagram on port %1 in %2 s\n").arg(port).arg(duration));
        return Poor;
    }
    if (!json)
        print(stdout, hxStreamCheck::toText(figures));
    return figures.verdict == hxStreamCheck::Good ? Good : Poor;
}
