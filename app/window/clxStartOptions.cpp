#include "clxStartOptions.h"

#include "clxWindow.h"
#include "hxNorva.h"

#include <QCommandLineParser>
#include <QTimer>

namespace {

const char* const program = "chirolux";

// A whole number from `minimum` to `maximum` written in digits, or -1.
int numberIn(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    const uint number = text.toUInt(&ok);
    if (!ok || number < uint(minimum) || number > uint(maximum))
        return -1;
    return int(number);
}

} // namespace

int clxStartOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Viewer and demonstrator for optical finger tracking.\n"
                       "The options apply to this run only; the preferences keep their values."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Shows this help."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Shows the version."));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("UDP port for the tracking data (0 lets the system choose)."),
                                        QStringLiteral("port"));
    const QCommandLineOption onlineOption(QStringLiteral("online"), QStringLiteral("Goes online at start."));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Starts demo 1 (mirror), 2 (virtual object) or 3 (real object) once online."),
                                        QStringLiteral("number"));
    const QCommandLineOption controllerOption(QStringLiteral("controller"),
                                              QStringLiteral("Sends tactile feedback to the controller at this address."),
                                              QStringLiteral("address"));
    parser.addOptions({helpOption, versionOption, portOption, onlineOption, demoOption, controllerOption});

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        m_output = parser.helpText();
        return Success;
    }
    if (parser.isSet(versionOption)) {
        m_output = QStringLiteral("%1 %2\n").arg(QLatin1String(program), QStringLiteral(CHIROLUX_VERSION));
        return Success;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst()));

    if (parser.isSet(portOption)) {
        const QString text = parser.value(portOption);
        m_port = numberIn(text, 0, 65535);
        if (m_port < 0)
            return usageError(QStringLiteral("--port wants a port number from 0 to 65535, not \"%1\"").arg(text));
    }
    if (parser.isSet(demoOption)) {
        const QString text = parser.value(demoOption);
        m_demo = numberIn(text, 1, 3);
        if (m_demo < 0)
            return usageError(QStringLiteral("--demo wants 1, 2 or 3, not \"%1\"").arg(text));
    }
    if (parser.isSet(controllerOption)) {
        m_controller = parser.value(controllerOption).trimmed();
        if (m_controller.isEmpty())
            return usageError(QStringLiteral("--controller wants the controller's address"));
    }
    m_online = parser.isSet(onlineOption);
    return Run;
}

int clxStartOptions::usageError(const QString& message)
{
    m_errorOutput = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(QLatin1String(program), message);
    return UsageError;
}

void clxStartOptions::apply(clxWindow& window) const
{
    hxNorva* norva = hxNorva::getInstance();
    if (m_port >= 0)
        norva->setRunDataPort(m_port);
    if (!m_controller.isEmpty())
        norva->setRunController(m_controller);
    if (m_demo > 0)
        window.startDemoOnceOnline(m_demo);
    // Once the event loop runs, so that the window is on screen behind the
    // progress box and any message.
    if (m_online)
        QTimer::singleShot(0, norva, &hxNorva::goOnline);
}
