#include "tactileFeedback.h"

#include <sk_udptcp.h>

#include <QMessageBox>

namespace {

// How long a command may wait for the socket, in microseconds.
const uint32_t sendTimeout = 100000;

} // namespace

tactileFeedback::tactileFeedback(quint16 port)
    : controllerPort(port)
    , socketFlags(SK_UDP_ANY_PORT)
{
}

tactileFeedback::~tactileFeedback()
{
    if (init)
        sk_udp_exit(socketNode);
}

bool tactileFeedback::getInit() const
{
    return init;
}

quint64 tactileFeedback::getSentCount() const
{
    return sentCount;
}

void tactileFeedback::initTFBConnection()
{
    // Resolved here once, not per command: a host-name look-up may take long
    // and the commands are sent from the canvas's update tick.
    const uint32_t address = sk_ip_name2ip(controllerIp.toLatin1().constData());
    if (address == 0) {
        // Never send to address 0, nor on to the address given before.
        if (init)
            endTFBConnection();
        QMessageBox::information(nullptr, QStringLiteral("UDP Error"), QStringLiteral("cannot initialize "),
                                 QMessageBox::Ok);
        return;
    }
    // An open channel keeps its socket and only takes the new address.
    if (!init) {
        sk_socket* node = nullptr;
        if (sk_udp_init(&node, controllerPort, socketFlags) != SK_OK) {
            QMessageBox::information(nullptr, QStringLiteral("UDP Error"), QStringLiteral("cannot initialize "),
                                     QMessageBox::Ok);
            return;
        }
        socketNode = node;
        init = true;
    }
    controllerAddress = address;
}

void tactileFeedback::endTFBConnection()
{
    // The node is released even when closing fails, so it cannot be used again.
    const int result = sk_udp_exit(socketNode);
    socketNode = nullptr;
    init = false;
    if (result != SK_OK)
        QMessageBox::information(nullptr, QStringLiteral("UDP Error"), QStringLiteral("cannot end "), QMessageBox::Ok);
}

void tactileFeedback::getControllerIp(QString controllerIp)
{
    this->controllerIp = controllerIp;
    initTFBConnection();
}

void tactileFeedback::receiveFeedback(QVector<QPair<QPair<unsigned long, int>, double> > fbVector)
{
    if (fbVector.isEmpty())
        return;
    if (!init) {
        emit feedbackHandled(fbVector, strength, false);
        return;
    }
    const QByteArray bytes = command(fbVector);
    // size() + 1: the terminating zero byte goes out with the text.
    const bool sent = sk_udp_send(socketNode, bytes.constData(), bytes.size() + 1, controllerAddress,
                                  controllerPort, sendTimeout)
                      == SK_OK;
    if (sent)
        ++sentCount;
    // Announced before a failure's box, which blocks until it is answered.
    emit feedbackHandled(fbVector, strength, sent);
    if (sent)
        return;
    // The box is modal and the canvas keeps ticking behind it: one box at a
    // time, not one per failed command.
    if (sendErrorShown)
        return;
    sendErrorShown = true;
    QMessageBox::critical(nullptr, QStringLiteral("UDP send Error"), QStringLiteral("cannot send "), QMessageBox::Ok);
    sendErrorShown = false;
}

void tactileFeedback::endTFB()
{
    if (init)
        endTFBConnection();
}

void tactileFeedback::set_strength(double strength)
{
    this->strength = strength;
}

QByteArray tactileFeedback::command(const QVector<QPair<QPair<unsigned long, int>, double> >& fbVector) const
{
    QString text = QStringLiteral("tfb %1").arg(fbVector.size());
    for (const auto& element : fbVector)
        text += QStringLiteral(" [%1 %2 %3 %4]")
                    .arg(element.first.first)
                    .arg(element.first.second)
                    .arg(element.second)
                    .arg(strength);
    return text.toLatin1();
}
