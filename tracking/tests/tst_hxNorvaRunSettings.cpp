// Connection settings given for one run: the connection dialog shows and uses
// them, the preferences keep the stored values until the user accepts the
// dialog with another value, and going online without the dialog takes the
// dialog's own path with its checks and tactile feedback notices.

#include "hxMessageBoxCatcher.h"
#include "hxNVConnectionDialog.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The three values go in as strings with no check of their own, so an empty controller address
// reaches readXMLSettings as it is.
QDomElement serverElement(QDomDocument& document, const QString& port, const QString& tfb, const QString& ip)
{
    QDomElement server = document.createElement("SERVER");
    server.setAttribute("DATAPORT", port);
    server.setAttribute("TACTILE", tfb);
    server.setAttribute("CONTROLLERIP", ip);
    return server;
}

// DATAPORT, TACTILE and CONTROLLERIP as the facade would write them now.
QStringList written(hxNorva* norva)
{
    // A new document and root on each call, so the list holds only what writeXMLSettings puts in
    // the first SERVER child now; a missing attribute reads as an empty string.
    QDomDocument document;
    QDomElement root = document.createElement("CHIROLUX");
    norva->writeXMLSettings(document, root);
    const QDomElement server = root.firstChildElement("SERVER");
    return {server.attribute("DATAPORT"), server.attribute("TACTILE"), server.attribute("CONTROLLERIP")};
}

// Binding to port 0 lets the system pick a port; the number is read and the socket is released
// when probe goes out of scope. If the bind fails, the result is 0.
quint16 freePort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0) ? probe.localPort() : 0;
}

} // namespace

// Each test gets its own server and takes the facade and its connection dialog from it. The stored
// preferences are port 9000, tactile feedback off and 127.0.0.2.
class hxNorvaRunSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runSettingsStayOutOfThePreferences_data();
    void runSettingsStayOutOfThePreferences();
    void goOnlineUsesTheRunSettingsWithoutTheDialog();
    void goOnlineRefusesWhatTheDialogRefuses();
    void oscRunSettingIsAnnouncedButNotStored();
    void unusableOscAddressIsRefused();

private:
    // Stored preferences: port 9000, tactile feedback off, a spare address.
    void readPreferences(const QString& port = "9000", const QString& tfb = "false",
                         const QString& ip = "127.0.0.2");

    // Held by unique_ptr so init and cleanup can replace or drop it with reset().
    std::unique_ptr<hxNVTestServer> server;
    hxNorva* norva = nullptr;
    // Borrowed from the facade in init, not owned here.
    hxNVConnectionDialog* dialog = nullptr;
};

// QVERIFY inside this helper only returns from the helper: a refused read is still recorded as a
// failure, but the calling test goes on.
void hxNorvaRunSettingsTest::readPreferences(const QString& port, const QString& tfb, const QString& ip)
{
    QDomDocument document;
    QVERIFY(norva->readXMLSettings(serverElement(document, port, tfb, ip)));
}

// The server comes first because the facade is taken from it. The preferences are read last, so
// each test starts from the stored values.
void hxNorvaRunSettingsTest::init()
{
    server.reset(new hxNVTestServer);
    norva = server->norva();
    dialog = norva->getConnectionDialog();
    readPreferences();
}

void hxNorvaRunSettingsTest::cleanup()
{
    server.reset();
    // Ends any run settings left in the one facade.
    readPreferences();
}

// step is the action taken once the run settings are set. port is "stored" (9000), "changed" (the
// number typed into the dialog) or a literal. tfb and ip are the values writeXMLSettings is
// expected to give afterwards.
void hxNorvaRunSettingsTest::runSettingsStayOutOfThePreferences_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("port"); // "stored", "run", "changed" or a number
    QTest::addColumn<QString>("tfb");
    QTest::addColumn<QString>("ip");

    QTest::newRow("nothing done") << "" << "stored" << "false" << "127.0.0.2";
    QTest::newRow("dialog accepted unchanged") << "accept" << "stored" << "false" << "127.0.0.2";
    QTest::newRow("port changed in the dialog") << "change port" << "changed" << "false" << "127.0.0.2";
    // Switching tactile feedback off and pressing OK writes false and the shown run controller
    // 127.0.0.1. The port stays 9000, since it was not edited.
    QTest::newRow("tactile feedback switched off") << "tfb off" << "stored" << "false" << "127.0.0.1";
    QTest::newRow("controller changed") << "change ip" << "stored" << "true" << "localhost";
    // Reading the preferences again replaces the run settings too, so all three values come from
    // that read.
    QTest::newRow("preferences read again") << "read" << "9100" << "true" << "127.0.0.3";
}

void hxNorvaRunSettingsTest::runSettingsStayOutOfThePreferences()
{
    QFETCH(QString, step);
    QFETCH(QString, port);
    const QString runPort = QString::number(server->dataPort());
    norva->setRunDataPort(server->dataPort());
    norva->setRunController("127.0.0.1");
    // The dialog shows the run values. Setting a run controller is enough for it to show tactile
    // feedback on.
    QCOMPARE(dialog->getDataPortString(), runPort);
    QVERIFY(dialog->getConnectionTfb());
    QCOMPARE(dialog->getControllerIpString(), QString("127.0.0.1"));

    // Computed on every row, but only "change port" types it in, and only the "changed" rows
    // expect it.
    const QString changedPort = QString::number(freePort());
    if (step == "change port")
        dialog->setDataPortString(changedPort);
    else if (step == "tfb off")
        dialog->setConnectionTfb(false);
    else if (step == "change ip")
        dialog->setControllerIp("localhost");
    // "read" presses no OK. Every other non-empty step presses OK after its edit, and "accept"
    // presses OK with nothing edited.
    if (step == "read") {
        readPreferences("9100", "true", "127.0.0.3");
    } else if (!step.isEmpty()) {
        // The user's OK; the attempt it starts is cancelled at once.
        dialog->clickOk();
        server->goOffline();
    }

    // Turns the placeholders into the port expected in the written settings.
    if (port == "stored")
        port = "9000";
    else if (port == "changed")
        port = changedPort;
    QFETCH(QString, tfb);
    QFETCH(QString, ip);
    QCOMPARE(written(norva), (QStringList{port, tfb, ip}));
}

void hxNorvaRunSettingsTest::goOnlineUsesTheRunSettingsWithoutTheDialog()
{
    norva->setRunDataPort(server->dataPort());
    norva->setRunController("127.0.0.1");
    QSignalSpy connected(norva, &hxNorva::connected);
    QSignalSpy tfbEnable(norva, &hxNorva::tfb_enable);
    QSignalSpy controller(norva, &hxNorva::IpForTFB);

    // Going online without the dialog announces tactile feedback on and the run controller exactly
    // once. The dialog stays hidden.
    norva->goOnline();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(tfbEnable.count(), 1);
    QCOMPARE(tfbEnable.first().first().toBool(), true);
    QCOMPARE(controller.count(), 1);
    QCOMPARE(controller.first().first().toString(), QString("127.0.0.1"));

    // connected() needs a received datagram, so an empty frame 0 is sent up to 50 times, waiting
    // up to 100 ms after each, for about 5 s at most. The loop stops at the first connected().
    for (int attempt = 0; attempt < 50 && connected.isEmpty(); ++attempt) {
        server->send(hxNVTestServer::datagram(0, {}));
        connected.wait(100);
    }
    QVERIFY(norva->isConnected());
    // Going online this way changed no setting of the user's.
    QCOMPARE(written(norva), (QStringList{"9000", "false", "127.0.0.2"}));
}

void hxNorvaRunSettingsTest::goOnlineRefusesWhatTheDialogRefuses()
{
    // Tactile feedback on with an empty controller address is what the dialog refuses. Going
    // online must show that one warning, with no progress dialog and no tfb_enable.
    readPreferences(QString::number(server->dataPort()), "true", "");
    QSignalSpy tfbEnable(norva, &hxNorva::tfb_enable);
    hxMessageBoxCatcher catcher;

    norva->goOnline();
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().title, QString("Online setting"));
    QCOMPARE(catcher.last().text, QString("Please set the ip of the controller\n"));
    QVERIFY(!hxNVTestServer::visibleProgressDialog());
    QVERIFY(!norva->isConnected());
    QCOMPARE(tfbEnable.count(), 0);
}

void hxNorvaRunSettingsTest::oscRunSettingIsAnnouncedButNotStored()
{
    norva->setRunDataPort(server->dataPort());
    norva->setRunOsc("127.0.0.1:9100");
    QSignalSpy destination(norva, &hxNorva::oscDestination);

    norva->goOnline();
    QCOMPARE(destination.count(), 1);
    QCOMPARE(destination.first().first().toString(), QString("127.0.0.1:9100"));
    server->goOffline();
    QDomDocument document;
    QDomElement root = document.createElement("CHIROLUX");
    norva->writeXMLSettings(document, root);
    const QDomElement stored = root.firstChildElement("SERVER");
    QCOMPARE(stored.attribute("OSC"), QString("false"));
    QCOMPARE(stored.attribute("OSCADDRESS"), QString("127.0.0.1:9001"));

    // Switched off in the dialog, the stream stops with its OK.
    dialog->setConnectionOsc(false);
    // With OSC off in the dialog, going online announces an empty destination, which is the second
    // oscDestination signal.
    norva->goOnline();
    QCOMPARE(destination.count(), 2);
    QCOMPARE(destination.last().first().toString(), QString());
}

void hxNorvaRunSettingsTest::unusableOscAddressIsRefused()
{
    readPreferences(QString::number(server->dataPort()));
    dialog->setConnectionOsc(true);
    dialog->setOscAddress("127.0.0.1");
    dialog->setOscAddressCheck([](const QString& address) { return address.contains(':'); });
    QSignalSpy destination(norva, &hxNorva::oscDestination);
    hxMessageBoxCatcher catcher;

    norva->goOnline();
    dialog->setOscAddressCheck(nullptr);
    QCOMPARE(catcher.count(), 1);
    QCOMPARE(catcher.last().text, QString("Please set the OSC stream's destination as host:port\n"));
    QVERIFY(!norva->isConnected());
    QCOMPARE(destination.count(), 0);
}

QTEST_MAIN(hxNorvaRunSettingsTest)
#include "tst_hxNorvaRunSettings.moc"
