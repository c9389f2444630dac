// Argument parsing shared by the subcommands: --help, the command's entry in
// the program's whole help (--help-all), usage errors with a pointer to the
// help, and numbers checked against their allowed range.
// Messages go to standard error as "chirolux-sim <command>: <message>".
#ifndef SIMCOMMANDLINE_H
#define SIMCOMMANDLINE_H

#include <QCommandLineParser>
#include <QString>

class simCommandLine
{
public:
    // Exit codes of the program.
    enum { Success = 0, Failure = 1, UsageError = 2 };

    simCommandLine(const QString& command, const QString& description);

    QCommandLineParser& parser() { return m_parser; }
    // Adds the options with their default values named in the help.
    void addOptions(QList<QCommandLineOption> options);

    // `arguments` follow the command name. Returns -1 when the command
    // should run, otherwise the exit code: Success after printing the help,
    // UsageError after reporting bad arguments.
    int parse(const QStringList& arguments, int positionalCount);

    // The value of an option, checked; on failure reports a usage error and
    // returns false.
    bool port(const QCommandLineOption& option, bool zeroAllowed, quint16* value) const;
    bool count(const QCommandLineOption& option, qint64* value) const;
    bool positive(const QCommandLineOption& option, double maximum, double* value) const;

    // --host and --port of the commands that send: by default they meet a
    // freshly started viewer on this machine.
    static QCommandLineOption hostOption();
    static QCommandLineOption destinationPortOption();

    int usageError(const QString& message) const;
    int failure(const QString& message) const;
    void note(const QString& message) const;

private:
    QString helpText() const;
    // The help in the layout of one entry of the whole help: the usage line
    // as a heading ending in a colon, the description and the options
    // indented beneath it, as help2man makes a subsection of.
    QString helpEntry() const;

    QString m_command;
    QCommandLineParser m_parser;
};

#endif // SIMCOMMANDLINE_H
