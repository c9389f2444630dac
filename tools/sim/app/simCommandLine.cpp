/*
 * Wraps a QCommandLineParser for one subcommand. The constructor registers -h/--help and a hidden
 * --help-all, addOptions appends each default to its option's description, and parse runs the
 * parser with the application name put in front of the arguments. Once parse returns -1, the port,
 * count and positive readers turn option text into range-checked numbers, and each reports a bad
 * value through usageError. helpText rewrites the parser's usage line to name the subcommand, and
 * helpEntry reshapes that text into one indented block for --help-all. Every message goes to
 * standard error, prefixed with the application name and the command.
 */
#include "simCommandLine.h"

#include <QCoreApplication>

#include <cstdio>

simCommandLine::simCommandLine(const QString& command, const QString& description)
    : m_command(command)
{
    m_parser.setApplicationDescription(description);
    // Registered as a plain option: parse checks it itself and prints helpText, which names the
    // subcommand rather than just the program.
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                          QStringLiteral("Shows this help.")));
    QCommandLineOption entry(QStringLiteral("help-all"), QStringLiteral("Shows this help as part of the whole help."));
    // Kept out of the listed options; asking for it prints helpEntry instead of the full help.
    entry.setFlags(QCommandLineOption::HiddenFromHelp);
    m_parser.addOption(entry);
}

void simCommandLine::addOptions(QList<QCommandLineOption> options)
{
    for (QCommandLineOption& option : options) {
        if (!option.defaultValues().isEmpty())
            option.setDescription(QStringLiteral("%1 Default: %2.")
                                      .arg(option.description(), option.defaultValues().join(QStringLiteral(", "))));
    }
    m_parser.addOptions(options);
}

int simCommandLine::parse(const QStringList& arguments, int positionalCount)
{
    QStringList withProgram = arguments;
    // QCommandLineParser::parse treats the first element as the program name, so without this the
    // first real argument would be swallowed.
    withProgram.prepend(QCoreApplication::applicationName());
    if (!m_parser.parse(withProgram))
        return usageError(m_parser.errorText());
    const bool help = m_parser.isSet(QStringLiteral("help"));
    // --help wins when both are given; --help-all alone prints the compact entry.
    if (help || m_parser.isSet(QStringLiteral("help-all"))) {
        std::fputs((help ? helpText() : helpEntry()).toLocal8Bit().constData(), stdout);
        return Success;
    }
    const QStringList positional = m_parser.positionalArguments();
    // With positionalCount 1 and arguments "a b", the error names "b", the first argument beyond
    // the count.
    if (positional.size() > positionalCount)
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(positional.at(positionalCount)));
    if (positional.size() < positionalCount)
        return usageError(QStringLiteral("missing argument"));
    // -1 can never be an exit code, so callers go on to run the command whenever the result is
    // negative.
    return -1;
}

QString simCommandLine::helpText() const
{
    // The parser knows nothing of subcommands, and names the program as it
    // was started: write the usage line with the command in it.
    QString help = m_parser.helpText();
    // Only the first occurrence of the program as invoked is replaced. If it is not found, the
    // help is returned unchanged.
    const QString program = QCoreApplication::arguments().constFirst();
    const int at = help.indexOf(program);
    if (at >= 0)
        help.replace(at, program.size(), QCoreApplication::applicationName() + QLatin1Char(' ') + m_command);
    return help;
}

QString simCommandLine::helpEntry() const
{
    const QString usagePrefix = QStringLiteral("Usage: ");
    QStringList lines = helpText().split(QLatin1Char('\n'));
    // The usage line loses its "Usage: " prefix and gains a colon to become the heading, so
    // "Usage: prog send [options]" turns into "prog send [options]:".
    QString entry = lines.takeFirst().mid(usagePrefix.size()) + QStringLiteral(":\n");
    bool gap = false;
    for (const QString& line : qAsConst(lines)) {
        // Headings and blank lines only separate the description from the
        // option list; a heading of its own would end the entry.
        if (line.isEmpty() || line == QLatin1String("Options:") || line == QLatin1String("Arguments:")) {
            gap = true;
            continue;
        }
        // A run of blank lines and headings collapses into one blank line before the next text
        // line, so the entry has only single gaps and none at its end.
        if (gap)
            entry += QLatin1Char('\n');
        gap = false;
        // Unindented lines, such as the description, get two spaces so that they sit under the
        // heading with the option lines.
        if (!line.startsWith(QLatin1Char(' ')))
            entry += QStringLiteral("  ");
        entry += line + QLatin1Char('\n');
    }
    return entry;
}

QCommandLineOption simCommandLine::hostOption()
{
    return QCommandLineOption(QStringLiteral("host"), QStringLiteral("Destination address."),
                              QStringLiteral("address"), QStringLiteral("127.0.0.1"));
}

QCommandLineOption simCommandLine::destinationPortOption()
{
    return QCommandLineOption(QStringLiteral("port"), QStringLiteral("Destination UDP port."),
                              QStringLiteral("port"), QStringLiteral("5000"));
}

bool simCommandLine::port(const QCommandLineOption& option, bool zeroAllowed, quint16* value) const
{
    bool ok = false;
    const QString text = m_parser.value(option);
    const uint number = text.toUInt(&ok);
    // A negative or non-numeric text fails toUInt, and 70000 fails the range. 0 passes only when
    // zeroAllowed is set.
    if (!ok || number > 65535 || (number == 0 && !zeroAllowed)) {
        usageError(QStringLiteral("--%1 wants a port number from %2 to 65535, not \"%3\"")
                       .arg(option.names().last())
                       .arg(zeroAllowed ? 0 : 1)
                       .arg(text));
        return false;
    }
    *value = quint16(number);
    return true;
}

bool simCommandLine::count(const QCommandLineOption& option, qint64* value) const
{
    bool ok = false;
    const QString text = m_parser.value(option);
    *value = text.toLongLong(&ok);
    if (!ok || *value < 1) {
        usageError(QStringLiteral("--%1 wants a whole number of at least 1, not \"%2\"")
                       .arg(option.names().last(), text));
        return false;
    }
    return true;
}

bool simCommandLine::positive(const QCommandLineOption& option, double maximum, double* value) const
{
    bool ok = false;
    const QString text = m_parser.value(option);
    *value = text.toDouble(&ok);
    // Written as a negated comparison so that a NaN value fails as well, since every comparison
    // with NaN is false.
    if (!ok || !(*value > 0.0) || *value > maximum) {
        usageError(QStringLiteral("--%1 wants a number above 0 and at most %2, not \"%3\"")
                       .arg(option.names().last())
                       .arg(maximum)
                       .arg(text));
        return false;
    }
    return true;
}

int simCommandLine::usageError(const QString& message) const
{
    // %1 and %2 appear twice, giving for instance "prog send: missing argument" followed by "Try
    // 'prog send --help'.".
    const QString text = QStringLiteral("%1 %2: %3\nTry '%1 %2 --help'.\n")
                             .arg(QCoreApplication::applicationName(), m_command, message);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    return UsageError;
}

int simCommandLine::failure(const QString& message) const
{
    note(message);
    return Failure;
}

void simCommandLine::note(const QString& message) const
{
    const QString text = QStringLiteral("%1 %2: %3\n").arg(QCoreApplication::applicationName(), m_command, message);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    // Flushed at once so the note is seen before any long wait that may follow, such as listening
    // for datagrams.
    std::fflush(stderr);
}
