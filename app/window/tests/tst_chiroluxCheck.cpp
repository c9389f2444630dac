// The installation check of the real program, run without a display: a
// simulator stream with known faults judged end to end, nothing arriving,
// and the data port taken from the preferences.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <cmath>

namespace {

// No display, preferences in `home`, and no leak check turning exit codes
// into its own in a sanitizer build.
QProcessEnvironment displaylessIn(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Dropping all three runs the check as it would run on a machine with no display at all.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Pointing the home folder and both XDG folders at the temporary folder keeps the user's own
    // preferences out of reach and lets a test place its own preferences there.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        environment.insert(QString::fromLatin1(name), home);
    const QString asanOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // The option is appended with a colon so that other sanitizer settings stay in force:
    // "halt_on_error=1" becomes "halt_on_error=1:detect_leaks=0", and an empty value becomes just
    // "detect_leaks=0".
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asanOptions + (asanOptions.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    return environment;
}

// A port that was free a moment ago.
quint16 freePort()
{
    QUdpSocket socket;
    // Port 0 lets the system choose a free loopback port; a failed bind gives 0, which every
    // caller rejects.
    if (!socket.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return 0;
    // The socket closes on return, so the port is only likely to be free when the check binds it.
    return socket.localPort();
}

} // namespace

class tst_chiroluxCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void judgesASimulatorStream();
    void reportsNothingArriving();
    void listensOnThePortOfThePreferences();

private:
    // Starts the check and returns once it listens.
    bool startCheck(QProcess& check, const QStringList& arguments);

    // Created once for the test object and shared by every test function, so a preferences file
    // written in one test stays for the tests that run after it.
    QTemporaryDir home;
};

void tst_chiroluxCheck::init()
{
    QVERIFY(home.isValid());
}

bool tst_chiroluxCheck::startCheck(QProcess& check, const QStringList& arguments)
{
    check.setProcessEnvironment(displaylessIn(home.path()));
    check.start(CHIROLUX_PROGRAM, arguments);
    if (!check.waitForStarted(20000))
        return false;
    // The listening line arrives on stderr; reads accumulate, so a line split across two reads
    // still matches, and the sender starts only once the check is bound.
    check.setReadChannel(QProcess::StandardError);
    QByteArray said;
    while (!said.contains("checking the datagrams on port")) {
        if (!check.waitForReadyRead(20000))
            return false;
        said += check.readAllStandardError();
    }
    check.setReadChannel(QProcess::StandardOutput);
    return true;
}

void tst_chiroluxCheck::judgesASimulatorStream()
{
    const quint16 port = freePort();
    QVERIFY(port != 0);
    QProcess check;
    QVERIFY(startCheck(check, {"--check", "1.5", "--port", QString::number(port), "--json"}));
    QProcess sim;
    // The sender runs for twice the check's 1.5 s, so it is still sending when the check ends and
    // is killed afterwards; the hand's noise_mm is later compared with its --still value.
    sim.start(CHIROLUX_SIM, {"send", "--port", QString::number(port), "--rate", "100", "--duration", "3", "--drop",
                             "0.2", "--still", "0.3"});
    QVERIFY(check.waitForFinished(20000));
    sim.kill();
    sim.waitForFinished(20000);

    // A fifth of the frames lost: poor, exit code 1.
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    QCOMPARE(check.exitCode(), 1);
    const QByteArray output = check.readAllStandardOutput();
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(output, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, output.constData());
    QCOMPARE(report.value("verdict").toString(), QStringLiteral("poor"));
    // About 1.5 s of a 100 Hz stream less a fifth; the figures that come
    // from the server's time stamps hold however busy the machine is.
    const int datagrams = report.value("datagrams").toInt();
    // 1.5 s at 100 Hz less a fifth gives about 120 datagrams; the range leaves room for start-up
    // delay and a busy machine.
    QVERIFY2(datagrams > 60 && datagrams < 160, output.constData());
    QVERIFY2(std::fabs(report.value("server_rate_hz").toDouble() - 100.0) < 2.0, output.constData());
    QVERIFY2(std::fabs(report.value("loss_percent").toDouble() - 20.0) < 10.0, output.constData());
    QVERIFY(report.value("lost_frames").toInt() > 0);
    QVERIFY(report.value("interval_ms").toObject().value("p99").toDouble() > 0.0);
    bool handSeen = false;
    for (const QJsonValue& value : report.value("targets").toArray()) {
        const QJsonObject target = value.toObject();
        if (target.value("kind") != QStringLiteral("hand"))
            continue;
        handSeen = true;
        QCOMPARE(target.value("seen").toDouble(), 1.0);
        QVERIFY2(std::fabs(target.value("noise_mm").toDouble() - 0.3) < 0.1, output.constData());
    }
    // Without this flag, a report that had no hand target would pass the loop unchecked.
    QVERIFY2(handSeen, output.constData());
}

void tst_chiroluxCheck::reportsNothingArriving()
{
    const quint16 port = freePort();
    QVERIFY(port != 0);
    QProcess check;
    // No sender is started, so nothing arrives during the 0.3 s.
    QVERIFY(startCheck(check, {"--check", "0.3", "--port", QString::number(port)}));
    QVERIFY(check.waitForFinished(20000));
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    QCOMPARE(check.exitCode(), 1);
    // Nothing is printed to stdout in this case; the only output is the one line on stderr, which
    // carries the duration exactly as it was given.
    QCOMPARE(check.readAllStandardOutput(), QByteArray());
    QCOMPARE(check.readAllStandardError(), QStringLiteral("chirolux: no datagram on port %1 in 0.3 s\n").arg(port).toUtf8());
}

void tst_chiroluxCheck::listensOnThePortOfThePreferences()
{
    const quint16 port = freePort();
    QVERIFY(port != 0);
    // The folder follows the organization and application names that main sets before the check
    // runs, under the home folder given to every data location.
    const QString config = home.path() + QStringLiteral("/Velmar/Chirolux/config");
    QVERIFY(QDir().mkpath(config));
    QFile preferences(config + QStringLiteral("/current-preferences.xml"));
    QVERIFY(preferences.open(QIODevice::WriteOnly));
    preferences.write(QStringLiteral("<CHIROLUX>\n    <SERVER DATAPORT=\"%1\" TACTILE=\"false\" CONTROLLERIP=\"127.0.0.1\"/>\n"
                                     "</CHIROLUX>\n")
                          .arg(port)
                          .toUtf8());
    preferences.close();
    QProcess check;
    // No --port is given, so the port can only come from the preferences file written above.
    QVERIFY(startCheck(check, {"--check", "0.3"}));
    QVERIFY(check.waitForFinished(20000));
    QCOMPARE(check.exitCode(), 1);
    // Only the port is matched here; the exact wording is already covered by the test before this
    // one.
    QVERIFY(check.readAllStandardError().contains(QStringLiteral("no datagram on port %1 in").arg(port).toUtf8()));
}

// The test itself needs no GUI, like the check that it runs.
QTEST_GUILESS_MAIN(tst_chiroluxCheck)
#include "tst_chiroluxCheck.moc"
