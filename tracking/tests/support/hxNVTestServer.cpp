#include "hxNVTestServer.h"

#include "hxNVConnectionDialog.h"
#include "hxNVMessageDialog.h"
#include "hxNorva.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Enough digits for a float to come back unchanged.
QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 9);
}

QByteArray joined(std::initializer_list<double> values)
{
    QByteArray text;
    for (double value : values) {
        if (!text.isEmpty())
            text += ' ';
        text += number(value);
    }
    return text;
}

} // namespace

hxNVTestServer::hxNVTestServer(QObject* parent)
    : QObject(parent)
    , m_dataPort(0)
    , m_tactileFeedback(false)
{
    // Let the system choose a port nobody uses, then free it for the facade.
    QUdpSocket probe;
    if (probe.bind(QHostAddress(QHostAddress::AnyIPv4)))
        m_dataPort = probe.localPort();
    m_socket.bind(QHostAddress(QHostAddress::LocalHost));
}

hxNVTestServer::~hxNVTestServer()
{
    goOffline();
}

hxNVMessageDialog* hxNVTestServer::visibleProgressDialog()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        auto* progress = qobject_cast<hxNVMessageDialog*>(window);
        if (progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

quint16 hxNVTestServer::dataPort() const
{
    return m_dataPort;
}

hxNorva* hxNVTestServer::norva() const
{
    return hxNorva::getInstance();
}

void hxNVTestServer::setTactileFeedback(bool on)
{
    m_tactileFeedback = on;
}

void hxNVTestServer::acceptConnectionDialog()
{
    hxNorva* facade = norva();
    hxNVConnectionDialog* dialog = facade->getConnectionDialog();
    dialog->setDataPort(m_dataPort);
    // The address first: commands must never go to the factory default.
    if (m_tactileFeedback)
        dialog->setControllerIp(QStringLiteral("127.0.0.1"));
    dialog->setConnectionTfb(m_tactileFeedback);
    // Pressing OK before the dialog is on screen would leave the window
    // system to focus a window that is gone.
    QTimer::singleShot(0, dialog, [dialog] {
        if (QTest::qWaitForWindowExposed(dialog))
            dialog->clickOk();
        else
            dialog->reject();
    });
    facade->showConnectionDialog();
}

bool hxNVTestServer::goOnline(const QByteArray& firstFrame, int timeoutMs)
{
    hxNorva* facade = norva();
    if (facade->isConnected() && !facade->isPlayingBack())
        return true;
    QSignalSpy connectedSpy(facade, &hxNorva::connected);
    acceptConnectionDialog();

    // The first poll of the worker waits up to 1 s; resend in case it ended
    // before the first datagram was on its way.
    const QDeadlineTimer deadline(timeoutMs);
    while (connectedSpy.isEmpty() && !deadline.hasExpired()) {
        send(firstFrame);
        connectedSpy.wait(100);
    }
    // The worker's notice to the progress dialog travels apart from its
    // notice to the facade and may arrive a moment later; a visible modal
    // dialog would block input to every other window.
    while (facade->isConnected() && visibleProgressDialog() && !deadline.hasExpired())
        QTest::qWait(5);
    return facade->isConnected();
}

void hxNVTestServer::goOffline()
{
    // While Connecting, end the attempt the way the user does, with Cancel:
    // quietly, without a message box that would wait for an answer.
    if (hxNVMessageDialog* progress = visibleProgressDialog())
        progress->reject();
    norva()->disconnect();
}

bool hxNVTestServer::send(const QByteArray& datagram)
{
    return m_socket.writeDatagram(datagram, QHostAddress::LocalHost, m_dataPort) == datagram.size();
}

bool hxNVTestServer::feed(const QByteArray& datagram)
{
    hxNorva* facade = norva();
    if (!facade->isConnected() || !send(datagram))
        return false;
    QSignalSpy updatedSpy(facade, &hxNorva::updated);
    return facade->update() && updatedSpy.count() == 1;
}

QByteArray hxNVTestServer::handLine(const QVector<Hand>& hands)
{
    QByteArray line = "gl " + QByteArray::number(hands.size());
    for (const Hand& hand : hands) {
        line += " [" + QByteArray::number(qulonglong(hand.id)) + ' ' + number(hand.quality) + ' '
                + QByteArray::number(hand.side) + ' ' + QByteArray::number(hand.fingers.size()) + ']';
        line += vectorBlock(hand.position) + rotationBlock(hand.rotation);
        for (const Finger& finger : hand.fingers) {
            line += vectorBlock(finger.tipPosition) + rotationBlock(finger.tipRotation);
            // The server sends the lengths and angles interleaved.
            line += '[' + joined({finger.tipRadius, finger.outerLength, finger.outerMiddleAngle,
                                  finger.middleLength, finger.middleInnerAngle, finger.innerLength}) + ']';
        }
    }
    return line;
}

QByteArray hxNVTestServer::datagram(quint32 frame, const QVector<Hand>& hands)
{
    return "fr " + QByteArray::number(frame) + "\nts " + number(frame / 100.0) + '\n' + handLine(hands) + '\n';
}

QByteArray hxNVTestServer::rotationBlock(const hxMatrix& rotation)
{
    QByteArray block = "[";
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            if (block.size() > 1)
                block += ' ';
            block += number(rotation.data(row, column));
        }
    }
    return block + ']';
}

QByteArray hxNVTestServer::vectorBlock(const hxVector& vector)
{
    return '[' + joined({vector.x, vector.y, vector.z}) + ']';
}
