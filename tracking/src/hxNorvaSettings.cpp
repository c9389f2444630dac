// The facade's connection settings: the preferences element and the values
// given for one run only.

#include "hxNorva.h"

#include "hxNVConnectionDialog.h"

#include <QDomDocument>
#include <QDomElement>

#include <cassert>

// Keeps the connection settings in the preferences' SERVER element while letting one run override
// the data port, the controller (with tactile feedback) and the OSC stream without those run
// values reaching the preferences. Each setRun call saves the dialog's current values the first
// time, marks the override with a non-empty m_run string and shows the run value in the dialog.
// writeXMLSettings writes the saved values for any group still overridden. dropChangedRunSettings,
// when called before writing, lets values the user has since edited count as theirs;
// readXMLSettings drops every override and returns false, changing nothing, for an element not
// named SERVER.
bool hxNorva::readXMLSettings(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("SERVER"))
        return false;
    // Clearing the run values first makes everything read here the user's own setting, so nothing
    // is swapped back on the next write.
    m_runDataPort.clear();
    m_runControllerIp.clear();
    m_runOsc.clear();
    m_connectionDialog->setDataPortString(element.attribute(QStringLiteral("DATAPORT"), QStringLiteral("9000")));
    m_connectionDialog->setConnectionTfbString(element.attribute(QStringLiteral("TACTILE"), QStringLiteral("false")));
    m_connectionDialog->setControllerIp(element.attribute(QStringLiteral("CONTROLLERIP"),
                                                          QString::fromLatin1(hxNVConnectionDialog::defaultControllerIp)));
    // Files from before the stream existed have it off.
    m_connectionDialog->setConnectionOscString(element.attribute(QStringLiteral("OSC"), QStringLiteral("false")));
    m_connectionDialog->setOscAddress(element.attribute(QStringLiteral("OSCADDRESS"),
                                                        QString::fromLatin1(hxNVConnectionDialog::defaultOscAddress)));
    return true;
}

void hxNorva::writeXMLSettings(QDomDocument& document, QDomElement& parent) const
{
    QDomElement server = document.createElement(QStringLiteral("SERVER"));
    // A non-empty run value marks a setting overridden for this run only; the stored value, taken
    // from the dialog before the first override, is written in its place.
    const bool runPort = !m_runDataPort.isEmpty();
    const bool runController = !m_runControllerIp.isEmpty();
    server.setAttribute(QStringLiteral("DATAPORT"),
                        runPort ? m_storedDataPort : m_connectionDialog->getDataPortString());
    // TACTILE follows the controller override because setRunController turns it on, and the user's
    // own choice must be written back.
    server.setAttribute(QStringLiteral("TACTILE"),
                        runController ? m_storedTfb : m_connectionDialog->getConnectionTfbString());
    server.setAttribute(QStringLiteral("CONTROLLERIP"),
                        runController ? m_storedControllerIp : m_connectionDialog->getControllerIpString());
    const bool runOsc = !m_runOsc.isEmpty();
    server.setAttribute(QStringLiteral("OSC"), runOsc ? m_storedOsc : m_connectionDialog->getConnectionOscString());
    server.setAttribute(QStringLiteral("OSCADDRESS"),
                        runOsc ? m_storedOscAddress : m_connectionDialog->getOscAddressString());
    parent.appendChild(server);
}

void hxNorva::setRunDataPort(int port)
{
    // Only the first override saves the dialog's value: with 9000 in the dialog, run ports 7000
    // then 7100 still leave 9000 stored and written.
    if (m_runDataPort.isEmpty())
        m_storedDataPort = m_connectionDialog->getDataPortString();
    m_runDataPort = QString::number(port);
    m_connectionDialog->setDataPortString(m_runDataPort);
}

void hxNorva::setRunController(const QString& ip)
{
    // An empty ip would read as no override at all, so the saved values would never be written
    // back.
    assert(!ip.isEmpty());
    if (m_runControllerIp.isEmpty()) {
        m_storedTfb = m_connectionDialog->getConnectionTfbString();
        m_storedControllerIp = m_connectionDialog->getControllerIpString();
    }
    m_runControllerIp = ip;
    m_connectionDialog->setConnectionTfb(true);
    m_connectionDialog->setControllerIp(ip);
}

void hxNorva::setRunOsc(const QString& address)
{
    assert(!address.isEmpty());
    if (m_runOsc.isEmpty()) {
        m_storedOsc = m_connectionDialog->getConnectionOscString();
        m_storedOscAddress = m_connectionDialog->getOscAddressString();
    }
    m_runOsc = address;
    m_connectionDialog->setConnectionOsc(true);
    m_connectionDialog->setOscAddress(address);
}

void hxNorva::dropChangedRunSettings()
{
    // A value the user changed in the dialog is the user's setting now, and
    // the preferences take it.
    if (m_connectionDialog->getDataPortString() != m_runDataPort)
        m_runDataPort.clear();
    // The controller override lasts only while tactile feedback stays on and the ip is still the
    // run's; turning feedback off hands both values back to the user.
    if (!m_connectionDialog->getConnectionTfb() || m_connectionDialog->getControllerIpString() != m_runControllerIp)
        m_runControllerIp.clear();
    if (!m_connectionDialog->getConnectionOsc() || m_connectionDialog->getOscAddressString() != m_runOsc)
        m_runOsc.clear();
}
