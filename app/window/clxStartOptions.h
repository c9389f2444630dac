// The viewer's command line: what this run alone should do differently
// (another data port, going online at once, a demo to start, tactile
// feedback to a given controller, the live OSC stream to a given host and
// port, a recording to make or to play), or an installation check instead of
// the window. Parsing only reads the arguments, so it
// can be checked without starting the program; apply() hands the options to
// the window and the tracking facade, which keep them out of the preferences.
#ifndef CLXSTARTOPTIONS_H
#define CLXSTARTOPTIONS_H

#include <QString>
#include <QStringList>

class QCommandLineOption;
class QCommandLineParser;
class clxWindow;

class clxStartOptions
{
public:
    // parse() results: the program runs on, or ends with this exit code.
    enum { Run = -1, Success = 0, UsageError = 2 };

    // `arguments` as QCoreApplication::arguments() gives them, the program
    // first; Qt's own options among them are left to Qt. Help, version and
    // error texts are left in output() and errorOutput() for the caller to
    // print.
    int parse(const QStringList& arguments);

    const QString& output() const { return m_output; }
    const QString& errorOutput() const { return m_errorOutput; }

    // -1 when the stored port applies.
    int port() const { return m_port; }
    bool online() const { return m_online; }
    // 0 when no demo starts by itself.
    int demo() const { return m_demo; }
    // Empty when the stored tactile feedback setting applies.
    const QString& controller() const { return m_controller; }
    // "host:port" of the OSC stream; empty when the stored setting applies.
    const QString& osc() const { return m_osc; }
    // Empty when nothing is recorded or played.
    const QString& record() const { return m_record; }
    const QString& play() const { return m_play; }
    bool loop() const { return m_loop; }
    // Seconds to check the installation for without a window; 0 when the
    // window runs.
    double check() const { return m_check; }
    bool json() const { return m_json; }

    void apply(clxWindow& window) const;

private:
    int usageError(const QString& message);
    int parseCheck(const QCommandLineParser& parser, const QCommandLineOption& checkOption,
                   const QCommandLineOption& jsonOption);

    QString m_output;
    QString m_errorOutput;
    int m_port = -1;
    bool m_online = false;
    int m_demo = 0;
    QString m_controller;
    QString m_osc;
    QString m_record;
    QString m_play;
    bool m_loop = false;
    double m_check = 0.0;
    bool m_json = false;
};

#endif // CLXSTARTOPTIONS_H
