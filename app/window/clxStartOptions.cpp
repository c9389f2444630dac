/*
 * Turns the command line into this run's settings. Qt's own single-dash options are stripped
 * first, QCommandLineParser reads the rest, and each value and each combination is checked before
 * anything starts. parse() returns Run, Success or UsageError and leaves help, version or error
 * text in the members for the caller to print. apply() then passes port, controller and OSC
 * address to the tracking facade and sets the demo, the recording, going online and playback on
 * the window; going online and playback are deferred to the event loop.
 */
#include "clxStartOptions.h"

#include "clxOscStream.h"
#include "clxWindow.h"
#include "hxNorva.h"
#include "hxRecording.h"
#include "tactileFeedback.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

// The name used in the version line and in every usage error, whatever name the program was
// started under.
const char* const program = "chirolux";

// A whole number from `minimum` to `maximum` written in digits, or -1.
int numberIn(const QString& text, int minimum, int maximum)
{
    // Text that toUInt cannot read, such as "abc" or an empty string, gives -1; "70000" for a port
    // reads fine but is above 65535 and also gives -1. The bounds are compared as unsigned values,
    // which holds for the non-negative bounds parse() passes.
    bool ok = false;
    const uint number = text.toUInt(&ok);
    if (!ok || number < uint(minimum) || number > uint(maximum))
        return -1;
    return int(number);
}

// Qt's own single-dash options, which QApplication takes from the command
// line: those with a value take the next word, and a few also take it after
// '='.
struct QtOption
{
    const char* name;
    // The value may come as the following word, as in "-platform xcb".
    bool nextWordValue;
    // The value may come after '=' in the same word, as in "-style=fusion".
    bool equalsValue;
};

// Matched by exact name after the single dash; an entry with both flags accepts either form of its
// value.
const QtOption qtOptions[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"session", true, false},
    {"reverse", false, false},
    {"testability", false, false},
    {"qmljsdebugger", false, true},
    {"style", true, true},
    {"stylesheet", true, true},
    {"widgetcount", false, false},
    // The X11 platform's.
    {"display", true, false},
    {"geometry", true, false},
    {"title", true, false},
    {"icon", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"nograb", false, false},
    {"dograb", false, false},
};

// How many words the single-dash `word` takes when it is one of Qt's options
// (itself and maybe its value), 0 when it is none.
int qtOptionWords(const QString& word)
{
    // For "-style=fusion" the name is "style" and equals is true; for "-style" the name is also
    // "style" and the value is the next word.
    const QString name = word.mid(1).section(QLatin1Char('='), 0, 0);
    const bool equals = word.contains(QLatin1Char('='));
    for (const QtOption& option : qtOptions) {
        // A word with '=' matches only options that take an '=' value, so "-platform=xcb" is not
        // recognised and is reported as unknown. A match gives 2 when the value is the next word,
        // otherwise 1 (a flag, or a value after '=').
        if (name == QLatin1String(option.name) && (!equals || option.equalsValue))
            return option.nextWordValue && !equals ? 2 : 1;
    }
    return 0;
}

// `arguments` without Qt's own options and their values. `unknown` is set to
// the first single-dash word that is neither Qt's nor one of `options`.
QStringList withoutQtOptions(const QStringList& arguments, const QList<QCommandLineOption>& options,
                             QString* unknown)
{
    // Tells whether a word is written exactly as one of the viewer's options: a one-letter name
    // with one dash, a longer name with two. With withValue set, only options that take a value
    // match. A word such as "--port=5" matches nothing here, but it has two dashes and is kept for
    // the parser anyway.
    const auto isOwn = [&options](const QString& word, bool withValue) {
        return std::any_of(options.begin(), options.end(), [&](const QCommandLineOption& option) {
            if (withValue && option.valueName().isEmpty())
                return false;
            const QStringList names = option.names();
            return std::any_of(names.begin(), names.end(), [&](const QString& name) {
                return word == (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            });
        });
    };
    QStringList own;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        // Everything from "--" on is kept as it is, so the parser sees the end of options there
        // and treats later words as positional.
        if (word == QLatin1String("--")) {
            own += arguments.mid(i);
            break;
        }
        // A lone "-" and any double-dash word are not single-dash, so they reach the parser
        // untouched.
        const bool singleDash = word.size() > 1 && word.startsWith(QLatin1Char('-'))
                                && !word.startsWith(QLatin1String("--"));
        // Kept: the program name at index 0, every word that does not start with a single dash,
        // and the viewer's own short options such as -h and -v.
        if (i == 0 || !singleDash || isOwn(word, false)) {
            own.append(word);
            // The value of one of the viewer's options is never taken for an
            // option itself (--port -1).
            if (isOwn(word, true) && i + 1 < arguments.size())
                own.append(arguments.at(++i));
            continue;
        }
        // From here the word starts with one dash and is not the viewer's. For "-platform xcb"
        // words is 2 and both words are dropped; for "-reverse" it is 1.
        const int words = qtOptionWords(word);
        // The first unknown word ends the scan with an empty list, and parse() reports it before
        // the list is used.
        if (words == 0) {
            *unknown = word;
            return QStringList();
        }
        // If a next-word option is the last argument, i moves past the end and the loop stops.
        i += words - 1;
    }
    return own;
}

} // namespace

int clxStartOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Viewer and demonstrator for optical finger tracking.\n"
                       "The options apply to this run only; the preferences keep their values."));
    // Help and version are plain options, so parse() only records them and the text is left in
    // m_output instead of being printed at once.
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
    const QCommandLineOption oscOption(QStringLiteral("osc"),
                                       QStringLiteral("Streams every frame over OSC to this host and port."),
                                       QStringLiteral("host:port"));
    const QCommandLineOption recordOption(QStringLiteral("record"),
                                          QStringLiteral("Records the datagrams received into the file (with --online)."),
                                          QStringLiteral("file"));
    const QCommandLineOption playOption(QStringLiteral("play"),
                                        QStringLiteral("Plays the recording instead of going online."),
                                        QStringLiteral("file"));
    const QCommandLineOption loopOption(QStringLiteral("loop"),
                                        QStringLiteral("Plays the recording over and over (with --play)."));
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        QStringLiteral("Checks the installation without a window: listens on the data port for the seconds given "
                       "and reports rate, intervals, jitter, lost frames, targets seen and their static noise, "
                       "each against its threshold. Exit code 0 when all are within, 1 when not or when nothing "
                       "arrived."),
        QStringLiteral("seconds"));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("Prints the check's report as one JSON object (with --check)."));
    // The same list feeds both the parser and withoutQtOptions(), so an option added here also
    // survives the Qt filter.
    const QList<QCommandLineOption> options = {helpOption, versionOption, portOption,   onlineOption, demoOption,
                                               controllerOption, oscOption, recordOption, playOption, loopOption,
                                               checkOption, jsonOption};
    parser.addOptions(options);

    // Qt's own options are Qt's to take (the program passes them on as they
    // are); any other single-dash word is refused here, before the GUI
    // starts, rather than read letter by letter.
    QString unknown;
    const QStringList own = withoutQtOptions(arguments, options, &unknown);
    if (!unknown.isEmpty())
        return usageError(QStringLiteral("unknown option '%1'").arg(unknown));
    // parse() rather than process(), so a bad argument returns an error text instead of ending the
    // program.
    if (!parser.parse(own))
        return usageError(parser.errorText());
    // Help and version win over every check below, so "--help --port x" still shows the help.
    if (parser.isSet(helpOption)) {
        m_output = parser.helpText();
        return Success;
    }
    if (parser.isSet(versionOption)) {
        m_output = QStringLiteral("%1 %2\n").arg(QLatin1String(program), QStringLiteral(CHIROLUX_VERSION));
        return Success;
    }
    // optionNames() lists each occurrence, so "--port 1 --port 2" holds "port" twice and is
    // refused rather than one value being taken silently.
    const QStringList given = parser.optionNames();
    for (const QString& name : given) {
        if (given.count(name) > 1)
            return usageError(QStringLiteral("--%1 given twice").arg(name));
    }
    // The viewer takes no positional arguments, including any that follow "--".
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst()));

    if (parser.isSet(portOption)) {
        const QString text = parser.value(portOption);
        // Port 0 is accepted and leaves the choice of port to the system; m_port stays -1 when the
        // option is absent.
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
        // Surrounding spaces are dropped before the checks and are not kept in m_controller.
        m_controller = parser.value(controllerOption).trimmed();
        if (m_controller.isEmpty())
            return usageError(QStringLiteral("--controller wants the controller's address"));
        if (tactileFeedback::addressKind(m_controller) == tactileFeedback::NoAddress)
            return usageError(
                QStringLiteral("--controller wants a dotted IPv4 address or a host name, not \"%1\"").arg(m_controller));
    }
    if (parser.isSet(oscOption)) {
        m_osc = parser.value(oscOption).trimmed();
        QString host;
        quint16 port = 0;
        // Only the result of the check is used here: the parsed host and port are dropped, and
        // m_osc keeps the whole trimmed text.
        if (!clxOscStream::parseAddress(m_osc, &host, &port))
            return usageError(QStringLiteral("--osc wants host:port, the host a dotted IPv4 address or a host name "
                                             "and the port from 1 to 65535, not \"%1\"").arg(m_osc));
    }
    // Set before --record and --play are checked, since both checks read it.
    m_online = parser.isSet(onlineOption);
    if (parser.isSet(recordOption)) {
        if (!m_online)
            return usageError(QStringLiteral("--record needs --online"));
        m_record = parser.value(recordOption);
        const QFileInfo file(m_record);
        // The file need not exist yet, but its folder must: "out/run.rec" is refused when there is
        // no "out" folder relative to the working directory.
        if (m_record.isEmpty() || file.isDir() || !file.absoluteDir().exists())
            return usageError(QStringLiteral("--record wants a file in an existing folder, not \"%1\"").arg(m_record));
    }
    if (parser.isSet(playOption)) {
        // Checked after m_online is known, so the exclusion holds in whichever order the two
        // options are written.
        if (m_online)
            return usageError(QStringLiteral("--play and --online exclude each other"));
        m_play = parser.value(playOption);
        QString error;
        // The reason left in error is dropped; the message names only the file.
        if (!hxRecording::checkFile(m_play, &error))
            return usageError(QStringLiteral("--play wants a readable recording, not \"%1\"").arg(m_play));
    }
    m_loop = parser.isSet(loopOption);
    if (m_loop && m_play.isEmpty())
        return usageError(QStringLiteral("--loop needs --play"));
    return parseCheck(parser, checkOption, jsonOption);
}

// Runs as the last step of parse(), so every other member is already filled when the combination
// check below reads it.
int clxStartOptions::parseCheck(const QCommandLineParser& parser, const QCommandLineOption& checkOption,
                                const QCommandLineOption& jsonOption)
{
    m_json = parser.isSet(jsonOption);
    if (!parser.isSet(checkOption)) {
        if (m_json)
            return usageError(QStringLiteral("--json needs --check"));
        return Run;
    }
    // A day is far more than a check needs, and keeps the wait countable.
    constexpr double maxCheckSeconds = 86400.0;
    const QString text = parser.value(checkOption);
    bool ok = false;
    // "2.5" reads as 2.5 seconds. The test is written as !(m_check > 0.0), so a value for which
    // every comparison is false is refused as well, along with zero, negatives and anything above
    // a day.
    m_check = text.toDouble(&ok);
    if (!ok || !(m_check > 0.0) || m_check > maxCheckSeconds)
        return usageError(
            QStringLiteral("--check wants seconds above 0 and at most %1, not \"%2\"").arg(maxCheckSeconds).arg(text));
    // --record and --loop appear in the message without a test of their own: --record needs
    // --online and --loop needs --play, and both of those are refused here.
    if (m_online || m_demo > 0 || !m_controller.isEmpty() || !m_osc.isEmpty() || !m_play.isEmpty())
        return usageError(QStringLiteral("--check runs without the window: it excludes --online, --demo, "
                                         "--controller, --osc, --record, --play and --loop"));
    return Run;
}

int clxStartOptions::usageError(const QString& message)
{
    // For the message "--demo wants 1, 2 or 3, not \"4\"" this gives "chirolux: --demo wants 1, 2
    // or 3, not "4"" followed by a line with "Try 'chirolux --help'.".
    m_errorOutput = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(QLatin1String(program), message);
    return UsageError;
}

void clxStartOptions::apply(clxWindow& window) const
{
    // Each setter is called only for an option that was given, so the stored setting applies to
    // every option left out.
    hxNorva* norva = hxNorva::getInstance();
    if (m_port >= 0)
        norva->setRunDataPort(m_port);
    if (!m_controller.isEmpty())
        norva->setRunController(m_controller);
    if (!m_osc.isEmpty())
        norva->setRunOsc(m_osc);
    if (m_demo > 0)
        window.startDemoOnceOnline(m_demo);
    // Once the event loop runs, so that the window is on screen behind the
    // progress box and any message.
    if (!m_record.isEmpty())
        window.recordOnceOnline(m_record);
    // Going online waits for the event loop, while the demo and the recording above are registered
    // at once to wait for the connection, so both are in place before it can come up.
    if (m_online)
        QTimer::singleShot(0, norva, &hxNorva::goOnline);
    // The file name and the loop flag are copied into the lambda, so the deferred call does not
    // read this object when it runs later.
    if (!m_play.isEmpty()) {
        clxWindow* shown = &window;
        const QString play = m_play;
        const bool loop = m_loop;
        // The window is the context object, so the call is dropped if the window is destroyed
        // before the event loop reaches it.
        QTimer::singleShot(0, shown, [shown, play, loop] { shown->playRecording(play, loop); });
    }
}
