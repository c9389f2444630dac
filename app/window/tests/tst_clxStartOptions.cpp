// The viewer's start options: what each accepted command line asks for, the
// usage errors with their exit code, the real program refusing bad values
// before it opens any window, and Qt's own options left to Qt. Also how the
// real program ends when a signal asks it to.

#include "clxStartOptions.h"
#include "hxRecording.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>

namespace {

// In a sanitizer build the leak check would turn the program's exit codes
// into its own over what Qt's offscreen platform keeps until exit.
QProcessEnvironment withoutLeakCheck(QProcessEnvironment environment)
{
    // Keeps any sanitizer settings the test already runs with and adds detect_leaks=0 after a
    // colon, or alone when the variable is empty or unset. For example, "halt_on_error=1" becomes
    // "halt_on_error=1:detect_leaks=0".
    const QString asanOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asanOptions + (asanOptions.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    // The environment is taken and returned by value, so calls chain, as in
    // withoutLeakCheck(displaylessIn(home)), and the caller's copy is left as it was.
    return environment;
}

// No display of its own, and its preferences in home rather than the user's.
QProcessEnvironment displaylessIn(const QString& home)
{
    // Starts from the test's own environment, so PATH, library paths and sanitizer settings still
    // reach the program.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these three removed, Qt finds no display and no preset platform, so the program gets a
    // platform only from a -platform option on its own command line.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // All three bases point at the same temporary folder, so preferences the program writes end up
    // under home, where programEndedBySignalSavesItsSettings looks for them.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        environment.insert(QString::fromLatin1(name), home);
    return environment;
}

// Whether the process has a handler of its own for the signal.
bool catches(qint64 pid, int signalNumber)
{
    // Linux-only: the kernel's per-process status file has a SigCgt line, a hexadecimal mask of
    // the signals with installed handlers, where bit n-1 stands for signal n.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A process that has already ended, or a system without /proc, reads as not catching, so
    // QTRY_VERIFY just keeps polling until it times out.
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // mid(7) skips the seven characters of "SigCgt:", trimmed drops the whitespace, and the
        // rest is parsed as base 16, giving 0 if it does not parse. Worked example: for the mask
        // 4002, SIGINT (2) shifts by 1 and finds bit 1 set, and SIGTERM (15) shifts by 14 and
        // finds bit 14 set.
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    // No SigCgt line at all counts as not catching the signal.
    return false;
}

} // namespace

// Qt Test runs each private slot as one test. A slot with a _data partner runs once per row added
// there and reads that row's columns with QFETCH or QTEST.
class clxStartOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void acceptedLines_data();
    void acceptedLines();
    void checkLines_data();
    void checkLines();
    void usageErrors_data();
    void usageErrors();
    void recordingOptions();
    void oscAddressIsChecked_data();
    void oscAddressIsChecked();
    void helpAndVersion_data();
    void helpAndVersion();
    void answersNeedNoDisplay_data();
    void answersNeedNoDisplay();
    void programRefusesBadValues_data();
    void programRefusesBadValues();
    // Passes only if the real program is still running three seconds after it starts.
    void programHandsQtItsOwnOptions();
    void programEndedBySignalSavesItsSettings_data();
    void programEndedBySignalSavesItsSettings();
    void recordingOfAKilledProgramStillPlays();
};

// The expected columns also hold the values parse leaves for options that are absent: port -1,
// offline, demo 0 and an empty controller, as the "none" row shows.
void clxStartOptionsTest::acceptedLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("demo");
    QTest::addColumn<QString>("controller");

    QTest::newRow("none") << QStringList() << -1 << false << 0 << QString();
    QTest::newRow("everything") << QStringList{"--port", "7000", "--online", "--demo", "2", "--controller", "127.0.0.1"}
                                << 7000 << true << 2 << "127.0.0.1";
    // A value may follow "=" in the same word; 65535 is the highest port accepted.
    QTest::newRow("value after =") << QStringList{"--port=65535", "--demo=3"} << 65535 << false << 3 << QString();
    // Port 0 is kept as 0, which is distinct from -1, meaning no port was given.
    QTest::newRow("port 0: the system chooses") << QStringList{"--port", "0"} << 0 << false << 0 << QString();
    QTest::newRow("demo 1") << QStringList{"--demo", "1"} << -1 << false << 1 << QString();
    QTest::newRow("controller host name") << QStringList{"--controller", "localhost"} << -1 << false << 0
                                          << "localhost";
    // Qt's single-dash options, with the values they take, are left alone. That way "640x480+0+0"
    // and ":0" are not counted as stray arguments, and the --port between them still parses.
    QTest::newRow("Qt's own options") << QStringList{"-platform", "offscreen", "-style", "fusion", "-reverse", "--port",
                                                     "7000", "-geometry", "640x480+0+0", "-display", ":0"}
                                      << 7000 << false << 0 << QString();
    // Some of Qt's options may carry their value after "="; -platform may not, as the usage errors
    // show.
    QTest::newRow("Qt's own options with =") << QStringList{"-style=fusion", "--online", "-stylesheet=dark.qss"} << -1
                                             << true << 0 << QString();
    // "display" after --controller is a value, not Qt's -display option. "demo" is taken as
    // -title's value, so demo stays 0.
    QTest::newRow("Qt's option names as values") << QStringList{"--controller", "display", "-title", "demo"} << -1
                                                 << false << 0 << "display";
}

void clxStartOptionsTest::acceptedLines()
{
    QFETCH(QStringList, arguments);
    arguments.prepend("chirolux");
    clxStartOptions options;
    // parse returns an int, so the enum is cast to int for QCOMPARE to compare like with like.
    QCOMPARE(options.parse(arguments), int(clxStartOptions::Run));
    // An accepted line writes nothing to either output.
    QCOMPARE(options.errorOutput(), QString());
    QCOMPARE(options.output(), QString());
    QTEST(options.port(), "port");
    QTEST(options.online(), "online");
    QTEST(options.demo(), "demo");
    QTEST(options.controller(), "controller");
}

// When --check is absent, seconds stay 0.0 and json stays false, as the "window" row shows.
void clxStartOptionsTest::checkLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("port");

    QTest::newRow("window") << QStringList() << 0.0 << false << -1;
    QTest::newRow("check") << QStringList{"--check", "10"} << 10.0 << false << -1;
    // --check takes fractional seconds, and --json and --port may go with it, unlike the window
    // options named in the windowless message below.
    QTest::newRow("check a moment, as JSON, on a port")
        << QStringList{"--check=0.5", "--json", "--port", "7000"} << 0.5 << true << 7000;
}

void clxStartOptionsTest::checkLines()
{
    QFETCH(QStringList, arguments);
    arguments.prepend("chirolux");
    clxStartOptions options;
    QCOMPARE(options.parse(arguments), int(clxStartOptions::Run));
    QCOMPARE(options.errorOutput(), QString());
    QTEST(options.check(), "seconds");
    QTEST(options.json(), "json");
    QTEST(options.port(), "port");
}

// Each row holds only the message; usageErrors adds the "chirolux: " prefix and the help hint
// before comparing.
void clxStartOptionsTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // 65536 is one past the highest port, and the refused value is quoted back as given.
    QTest::newRow("port too high") << QStringList{"--port", "65536"}
                                   << "--port wants a port number from 0 to 65535, not \"65536\"";
    QTest::newRow("port negative") << QStringList{"--port=-1"}
                                   << "--port wants a port number from 0 to 65535, not \"-1\"";
    QTest::newRow("port not a number") << QStringList{"--port", "data"}
                                       << "--port wants a port number from 0 to 65535, not \"data\"";
    // Two message styles are expected exactly. A missing value or an unknown double-dash option
    // gets a capitalised sentence with a full stop; the program's own checks use lowercase without
    // one.
    QTest::newRow("port missing") << QStringList{"--port"} << "Missing value after '--port'.";
    QTest::newRow("demo 0") << QStringList{"--demo", "0"} << "--demo wants 1, 2 or 3, not \"0\"";
    QTest::newRow("demo 4") << QStringList{"--demo", "4"} << "--demo wants 1, 2 or 3, not \"4\"";
    QTest::newRow("demo by name") << QStringList{"--demo", "mirror"} << "--demo wants 1, 2 or 3, not \"mirror\"";
    // Empty and whitespace-only controllers get the same message, and the value is not quoted.
    QTest::newRow("empty controller") << QStringList{"--controller", ""}
                                      << "--controller wants the controller's address";
    QTest::newRow("blank controller") << QStringList{"--controller", "  "}
                                      << "--controller wants the controller's address";
    // "-1" as a separate word is still taken as --port's value, not as an option, so the range
    // check is what reports it.
    QTest::newRow("port from the next word") << QStringList{"--port", "-1"}
                                             << "--port wants a port number from 0 to 65535, not \"-1\"";
    // Only dotted IPv4 addresses and host names are accepted, so the IPv6 form "::1" is refused.
    QTest::newRow("IPv6 controller") << QStringList{"--controller", "::1"}
                                     << "--controller wants a dotted IPv4 address or a host name, not \"::1\"";
    QTest::newRow("controller not a name") << QStringList{"--controller=no such host!"}
                                           << "--controller wants a dotted IPv4 address or a host name, not \"no such host!\"";
    // The shortened dotted form "127.1" is refused even though it is made of digits and dots.
    QTest::newRow("controller shorthand") << QStringList{"--controller", "127.1"}
                                          << "--controller wants a dotted IPv4 address or a host name, not \"127.1\"";
    // A repeated option is an error, including when one use has "=" and the other does not, and
    // also for flags that take no value.
    QTest::newRow("port given twice") << QStringList{"--port", "5000", "--port", "6000"} << "--port given twice";
    QTest::newRow("demo given twice, once after =") << QStringList{"--demo=1", "--online", "--demo", "1"}
                                                    << "--demo given twice";
    QTest::newRow("online given twice") << QStringList{"--online", "--online"} << "--online given twice";
    // The unknown-option message drops the dashes, so --offline is reported as 'offline'.
    QTest::newRow("unknown option") << QStringList{"--offline"} << "Unknown option 'offline'.";
    // A single-dash word that is not one of Qt's options is refused and quoted with its dash.
    QTest::newRow("single-dash word") << QStringList{"-port", "5000"} << "unknown option '-port'";
    QTest::newRow("single-dash word after Qt's") << QStringList{"-platform", "offscreen", "-online"}
                                                 << "unknown option '-online'";
    QTest::newRow("Qt's option with = it does not take") << QStringList{"-platform=offscreen"}
                                                        << "unknown option '-platform=offscreen'";
    // Short options are not bundled, so "-hv" is not read as -h and -v.
    QTest::newRow("two short options in one") << QStringList{"-hv"} << "unknown option '-hv'";
    // A flag takes no value, so the "2" after --online is left over as a stray argument.
    QTest::newRow("stray argument") << QStringList{"--online", "2"} << "unexpected argument \"2\"";
    // --record is allowed only with --online; the file check applies once both are given.
    QTest::newRow("record offline") << QStringList{"--record", "session.rec"} << "--record needs --online";
    QTest::newRow("record into a missing folder")
        << QStringList{"--online", "--record", "/no/such/folder/session.rec"}
        << "--record wants a file in an existing folder, not \"/no/such/folder/session.rec\"";
    // "/" exists but is a folder, so it cannot be the recording file.
    QTest::newRow("record into a folder") << QStringList{"--online", "--record", "/"}
                                          << "--record wants a file in an existing folder, not \"/\"";
    // --play and --online exclude each other. The file given to --play must exist and be readable,
    // and a folder is refused.
    QTest::newRow("play while online") << QStringList{"--online", "--play", "session.rec"}
                                       << "--play and --online exclude each other";
    QTest::newRow("play a missing file") << QStringList{"--play", "/no/such/session.rec"}
                                         << "--play wants a readable recording, not \"/no/such/session.rec\"";
    QTest::newRow("play a folder") << QStringList{"--play", "/"} << "--play wants a readable recording, not \"/\"";
    QTest::newRow("loop alone") << QStringList{"--loop"} << "--loop needs --play";
    // --check accepts seconds above 0 and up to 86400; 0, words and 86401 are all refused with the
    // same message.
    QTest::newRow("check for no time") << QStringList{"--check", "0"}
                                       << "--check wants seconds above 0 and at most 86400, not \"0\"";
    QTest::newRow("check for a word") << QStringList{"--check", "long"}
                                      << "--check wants seconds above 0 and at most 86400, not \"long\"";
    QTest::newRow("check beyond a day") << QStringList{"--check=86401"}
                                        << "--check wants seconds above 0 and at most 86400, not \"86401\"";
    QTest::newRow("json alone") << QStringList{"--json"} << "--json needs --check";
    // One message covers every window option, whichever of them appears alongside --check.
    const QString windowless = QStringLiteral("--check runs without the window: it excludes --online, --demo, "
                                              "--controller, --osc, --record, --play and --loop");
    QTest::newRow("check online") << QStringList{"--check", "2", "--online"} << windowless;
    QTest::newRow("check with a demo") << QStringList{"--check", "2", "--demo", "1"} << windowless;
    QTest::newRow("check with a stream") << QStringList{"--check", "2", "--osc", "127.0.0.1:9000"} << windowless;
}

void clxStartOptionsTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    arguments.prepend("chirolux");
    clxStartOptions options;
    QCOMPARE(options.parse(arguments), int(clxStartOptions::UsageError));
    // Worked example, the "port missing" row: the expected text is "chirolux: Missing value after
    // '--port'.\nTry 'chirolux --help'.\n".
    QCOMPARE(options.errorOutput(), "chirolux: " + message + "\nTry 'chirolux --help'.\n");
    // Usage errors leave standard output empty.
    QCOMPARE(options.output(), QString());
}

void clxStartOptionsTest::recordingOptions()
{
    // The temporary folder is removed, with its files, when the test ends.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString recording = folder.filePath("session.rec");
    // Creates an empty file, so --play has an existing, readable file to accept.
    QFile file(recording);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    clxStartOptions recordOptions;
    // Only the folder of a --record file must exist; new.rec is not created beforehand.
    QCOMPARE(recordOptions.parse({"chirolux", "--online", "--record", folder.filePath("new.rec")}),
             int(clxStartOptions::Run));
    QCOMPARE(recordOptions.record(), folder.filePath("new.rec"));
    QCOMPARE(recordOptions.play(), QString());

    clxStartOptions playOptions;
    // --play can be combined with --loop and a demo, and online stays false.
    QCOMPARE(playOptions.parse({"chirolux", "--play", recording, "--loop", "--demo", "2"}), int(clxStartOptions::Run));
    QCOMPARE(playOptions.play(), recording);
    QVERIFY(playOptions.loop());
    QVERIFY(!playOptions.online());
}

void clxStartOptionsTest::oscAddressIsChecked_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");

    // An accepted address is a dotted IPv4 address or a host name, a colon, then a port from 1 to
    // 65535. Unlike --port, port 0 is refused here.
    QTest::newRow("dotted address") << "127.0.0.1:9001" << true;
    QTest::newRow("host name") << "localhost:65535" << true;
    QTest::newRow("no colon") << "127.0.0.1" << false;
    QTest::newRow("port 0") << "127.0.0.1:0" << false;
    QTest::newRow("port too high") << "127.0.0.1:65536" << false;
    QTest::newRow("port missing") << "localhost:" << false;
    QTest::newRow("port not a number") << "localhost:osc" << false;
    // A leading plus sign is refused even though the digits after it are in range.
    QTest::newRow("port with a sign") << "localhost:+9001" << false;
    QTest::newRow("host missing") << ":9001" << false;
    QTest::newRow("host not a name") << "no such host!:9001" << false;
    // Hosts in IPv6 form are refused, like "::1" for --controller.
    QTest::newRow("IPv6 host") << "::1:9001" << false;
    QTest::newRow("dotted shorthand") << "127.1:9001" << false;
    QTest::newRow("empty") << "" << false;
}

void clxStartOptionsTest::oscAddressIsChecked()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    clxStartOptions options;
    const int result = options.parse({"chirolux", "--osc", address});
    if (accepted) {
        QCOMPARE(result, int(clxStartOptions::Run));
        QCOMPARE(options.osc(), address);
        return;
    }
    QCOMPARE(result, int(clxStartOptions::UsageError));
    // arg puts the row's own address into the expected message, so each row checks its own text.
    QCOMPARE(options.errorOutput(),
             QStringLiteral("chirolux: --osc wants host:port, the host a dotted IPv4 address or a host name and the "
                            "port from 1 to 65535, not \"%1\"\nTry 'chirolux --help'.\n").arg(address));
}

void clxStartOptionsTest::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("expected");

    // --version prints the program name and its version on one line.
    QTest::newRow("--version") << "--version" << QStringList{"chirolux 1.2.2\n"};
    // Each entry only has to appear somewhere in the help text, so the options can be in any order
    // and the wording around them can change.
    QTest::newRow("--help") << "--help"
                            << QStringList{"--port <port>", "--online", "--demo <number>", "--controller <address>",
                                           "--osc <host:port>", "--record <file>", "--play <file>", "--loop",
                                           "--check <seconds>", "--json", "--version", "this run only"};
    // -h prints the same help, and this row checks just one line of it.
    QTest::newRow("-h") << "-h" << QStringList{"--port <port>"};
}

void clxStartOptionsTest::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QStringList, expected);
    clxStartOptions options;
    // Help and version win over the values beside them, even bad ones.
    QCOMPARE(options.parse({"chirolux", "--port", "x", option}), int(clxStartOptions::Success));
    // Help goes to standard output with nothing on standard error, even though "x" is a bad port.
    QCOMPARE(options.errorOutput(), QString());
    // When an entry is missing, QVERIFY2 prints the whole output.
    for (const QString& text : expected)
        QVERIFY2(options.output().contains(text), qPrintable(options.output()));
}

// Checks the built program itself: its exit code, 2 for usage errors and 0 for --version, and the
// exact bytes on each stream.
void clxStartOptionsTest::programRefusesBadValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("standardOutput");
    QTest::addColumn<QByteArray>("standardError");

    QTest::newRow("bad port") << QStringList{"--port", "70000", "--online"} << 2 << QByteArray()
                              << QByteArray("chirolux: --port wants a port number from 0 to 65535, not \"70000\"\n"
                                            "Try 'chirolux --help'.\n");
    QTest::newRow("bad demo") << QStringList{"--demo", "9"} << 2 << QByteArray()
                              << QByteArray("chirolux: --demo wants 1, 2 or 3, not \"9\"\nTry 'chirolux --help'.\n");
    QTest::newRow("unknown option") << QStringList{"--fast"} << 2 << QByteArray()
                                    << QByteArray("chirolux: Unknown option 'fast'.\nTry 'chirolux --help'.\n");
    QTest::newRow("single-dash word") << QStringList{"-port", "5000"} << 2 << QByteArray()
                                      << QByteArray("chirolux: unknown option '-port'\nTry 'chirolux --help'.\n");
    QTest::newRow("option given twice") << QStringList{"--port", "5000", "--port", "6000"} << 2 << QByteArray()
                                        << QByteArray("chirolux: --port given twice\nTry 'chirolux --help'.\n");
    QTest::newRow("IPv6 controller") << QStringList{"--controller", "::1", "--online"} << 2 << QByteArray()
                                     << QByteArray("chirolux: --controller wants a dotted IPv4 address or a host "
                                                   "name, not \"::1\"\nTry 'chirolux --help'.\n");
    QTest::newRow("OSC address without port") << QStringList{"--osc", "127.0.0.1", "--online"} << 2 << QByteArray()
                                              << QByteArray("chirolux: --osc wants host:port, the host a dotted IPv4 "
                                                            "address or a host name and the port from 1 to 65535, "
                                                            "not \"127.0.0.1\"\nTry 'chirolux --help'.\n");
    // Qt's options and their values before the bad --demo are passed over; only the demo error is
    // reported.
    QTest::newRow("Qt's own options are no error") << QStringList{"-style", "fusion", "-geometry", "640x480",
                                                                  "-display", ":0", "-reverse", "--demo", "9"}
                                                   << 2 << QByteArray()
                                                   << QByteArray("chirolux: --demo wants 1, 2 or 3, not \"9\"\n"
                                                                 "Try 'chirolux --help'.\n");
    // --version writes only to standard output, and the program exits with code 0.
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("chirolux 1.2.2\n") << QByteArray();
}

void clxStartOptionsTest::programRefusesBadValues()
{
    QFETCH(QStringList, arguments);
    QProcess program;
    program.setProcessEnvironment(withoutLeakCheck(QProcessEnvironment::systemEnvironment()));
    // Qt's own options pass through to Qt; without a display of its own the
    // program cannot open a window even by mistake.
    program.start(CHIROLUX_PROGRAM, QStringList{"-platform", "offscreen"} + arguments);
    // A program that opened a window instead of refusing would still be running, and would fail
    // this wait.
    QVERIFY(program.waitForFinished(20000));
    // NormalExit rules out a crash that happened to leave a matching exit code.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "exitCode");
    // Standard output must match exactly; for every usage error it is empty.
    QTEST(program.readAllStandardOutput(), "standardOutput");
    // Qt may warn about the session ahead of the program's own message.
    QFETCH(QByteArray, standardError);
    // Only the end must match: text before the program's message is allowed, but nothing may come
    // after it.
    const QByteArray written = program.readAllStandardError();
    QVERIFY2(written.endsWith(standardError), written.constData());
}

void clxStartOptionsTest::answersNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("--version") << "--version" << 0 << QByteArray("chirolux 1.2.2\n");
    // Only one part of the help text is checked.
    QTest::newRow("--help") << "--help" << 0 << QByteArray("--controller");
    QTest::newRow("bad port") << "--port=abc" << 2 << QByteArray("--port wants a port number");
    QTest::newRow("single-dash word") << "-port" << 2 << QByteArray("unknown option '-port'");
    QTest::newRow("IPv6 controller") << "--controller=::1" << 2 << QByteArray("--controller wants");
    QTest::newRow("check for no time") << "--check=0" << 2 << QByteArray("--check wants seconds");
}

// Asked in a terminal without X, the program still answers and refuses.
void clxStartOptionsTest::answersNeedNoDisplay()
{
    QFETCH(QString, option);
    // Unlike displaylessIn, this keeps HOME and sets no platform, so the program has to answer
    // these options without any usable display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    // Passes just the option, with no -platform, so Qt has nothing to start with.
    program.start(CHIROLUX_PROGRAM, QStringList{option});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "exitCode");
    QFETCH(QByteArray, answer);
    // The two streams are joined because help and version go to standard output while errors go to
    // standard error.
    QVERIFY((program.readAllStandardOutput() + program.readAllStandardError()).contains(answer));
}

// Without a display of its own, the program starts only when -platform reaches
// Qt; the other options of Qt's must not stop it either.
void clxStartOptionsTest::programHandsQtItsOwnOptions()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess program;
    // Each run gets a fresh temporary home, so preferences it writes stay out of the user's.
    program.setProcessEnvironment(displaylessIn(home.path()));
    // --port 0 lets the system choose the port, so no fixed port can clash with another process.
    program.start(CHIROLUX_PROGRAM, {"-platform", "offscreen", "-style", "fusion", "-reverse", "--port", "0"});
    QVERIFY(program.waitForStarted(20000));
    // Still running after three seconds counts as started. Ending sooner means the options or the
    // missing platform stopped it.
    const bool ended = program.waitForFinished(3000);
    if (!ended) {
        // Killed and waited for, so the QProcess is not destroyed while its child is still
        // running.
        program.kill();
        program.waitForFinished(20000);
    }
    // On failure, the program's output is printed to show why it ended.
    QVERIFY2(!ended, (program.readAllStandardOutput() + program.readAllStandardError()).constData());
}

void clxStartOptionsTest::programEndedBySignalSavesItsSettings_data()
{
    QTest::addColumn<int>("signalNumber");

    QTest::newRow("Ctrl-C in the terminal") << int(SIGINT);
    QTest::newRow("terminated") << int(SIGTERM);
    QTest::newRow("session ended") << int(SIGHUP);
}

// A signal closes the window as the user would: the preferences are written
// (and the actuators told 0, which the window's closing does) and the
// program exits normally.
void clxStartOptionsTest::programEndedBySignalSavesItsSettings()
{
    QFETCH(int, signalNumber);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess program;
    // The leak check is off, so the exit code compared below is the program's own.
    program.setProcessEnvironment(withoutLeakCheck(displaylessIn(home.path())));
    program.start(CHIROLUX_PROGRAM, {"-platform", "offscreen"});
    QVERIFY(program.waitForStarted(20000));
    // Waits until the program has installed its handler for this signal. Sent earlier, the
    // signal's default action would end the process before it could save anything.
    QTRY_VERIFY_WITH_TIMEOUT(catches(program.processId(), signalNumber), 20000);
    // ::kill returns 0 once the signal has been sent to the process.
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    const bool ended = program.waitForFinished(20000);
    // If the program did not end, it is killed so no child outlives the test.
    if (!ended)
        program.kill();
    QVERIFY2(ended, "the program did not end");
    // Because the signal is handled, the program exits normally with code 0 instead of being ended
    // by the signal.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The preferences file under the temporary home shows that the settings were written on the
    // way out.
    QVERIFY(QFile::exists(QDir(home.path()).filePath("Velmar/Chirolux/config/current-preferences.xml")));
}

// The program records what it receives until it is killed: the file still
// reads as a recording, at most its last datagram cut short.
void clxStartOptionsTest::recordingOfAKilledProgramStillPlays()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Sends the datagrams from a loopback port the system chooses.
    QUdpSocket server;
    QVERIFY(server.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Binds only to learn a free loopback port, then closes so the program can bind that port
    // itself.
    QUdpSocket probe;
    QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 dataPort = probe.localPort();
    probe.close();

    const QString path = home.filePath(QStringLiteral("killed.rec"));
    QProcess program;
    program.setProcessEnvironment(withoutLeakCheck(displaylessIn(home.path())));
    // The program listens on the probed port and writes the recording into the temporary folder.
    program.start(CHIROLUX_PROGRAM, {"-platform", "offscreen", "--online", "--port", QString::number(dataPort),
                                     "--record", path});
    QVERIFY(program.waitForStarted(20000));
    // A frame without items: the program goes online on it.
    const QByteArray frame = "fr 1\nts 0.01\n";
    // The whole sending loop gets 20 seconds.
    const QDeadlineTimer deadline(20000);
    // Sent on until many of them are in the file.
    while (QFileInfo(path).size() < 50 * frame.size() && !deadline.hasExpired()) {
        // Each datagram must go out whole; a short write fails the test.
        QCOMPARE(server.writeDatagram(frame, QHostAddress(QHostAddress::LocalHost), dataPort), qint64(frame.size()));
        // Runs the event loop between datagrams, so each pass waits at least 5 ms.
        QTest::qWait(5);
    }
    // If the file never grew large enough, the program's error output is shown to explain why.
    QVERIFY2(!deadline.hasExpired(), program.readAllStandardError().constData());
    // SIGKILL cannot be caught, so the program gets no chance to finish or close the recording.
    QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
    QVERIFY(program.waitForFinished(20000));

    QVector<hxRecordedDatagram> datagrams;
    QString error;
    // read returns false and fills error when the file does not parse as a recording.
    QVERIFY2(hxRecording::read(path, &datagrams, &error), qPrintable(error));
    // The loop stopped on the file's size in bytes, not on a count of datagrams, so the lower
    // bound is 20 rather than 50.
    QVERIFY(datagrams.size() >= 20);
    // Every datagram read back must be byte for byte the frame that was sent.
    for (const hxRecordedDatagram& datagram : datagrams)
        QCOMPARE(datagram.data, frame);
}

// GUI-less main: these tests only parse argument lists and start processes, so they need no
// widgets.
QTEST_GUILESS_MAIN(clxStartOptionsTest)
#include "tst_clxStartOptions.moc"
