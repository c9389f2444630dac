#include "tactileFeedback.h"

#include <sk_udptcp.h>

#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

// How long a command may wait for the socket, in microseconds.
const uint32_t sendTimeout = 100000;

// The controller takes strengths from 0 to 1; whatever a caller passes, an
// actuator is never told anything else, and a value that is no number at
// all stops it.
double deliverable(double strength)
{
    return std::isfinite(strength) ? qBound(0.0, strength, 1.0) : 0.0;
}

// Letters, digits and hyphens in dot-separated labels of 1 to 63 characters
// that neither start nor end with a hyphen, 253 characters in all, an
// optional dot at the end.
bool isHostName(QString text)
{
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.isEmpty() || text.size() > 253)
        return false;
    static const QRegularExpression label(QStringLiteral("\\A[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\z"));
    const QStringList labels = text.split(QLatin1Char('.'));
    for (const QString& part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    // Text such as 127.1 or 2130706433 is a number to a resolver, not a name.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    return !digits.match(labels.constLast()).hasMatch();
}

} // namespace

tactileFeedback::AddressKind tactileFeedback::addressKind(const QString& text)
{
    // Only the four-number form is dotted: shorthand such as 127.1 is refused
    // rather than read one way or another.
    const QHostAddress address(text);
    if (address.protocol() == QAbstractSocket::IPv4Protocol && address.toString() == text)
        return DottedAddress;
    return isHostName(text) ? HostName : NoAddress;
}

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
    // A new address replaces one still being looked up; what waited for that
    // one goes to the new address.
    lookingUp = false;
    switch (addressKind(controllerIp)) {
    case DottedAddress:
        openTo(sk_ip_name2ip(controllerIp.toLatin1().constData()));
        break;
    case HostName: {
        // A resolver may take seconds to answer: the look-up runs outside the
        // GUI thread, and the channel opens with its answer.
        lookingUp = true;
        lookUp(controllerIp, ++lookupNumber);
        break;
    }
    case NoAddress:
        failToOpen();
        break;
    }
}

void tactileFeedback::lookUp(const QString& name, quint64 number)
{
    QHostInfo::lookupHost(name, this, [this, number](const QHostInfo& info) { lookedUp(number, info); });
}

void tactileFeedback::lookedUp(quint64 number, const QHostInfo& info)
{
    if (lookingUp && number == lookupNumber)
        addressLookedUp(info);
}

void tactileFeedback::addressLookedUp(const QHostInfo& info)
{
    lookingUp = false;
    const QList<QHostAddress> addresses = info.addresses();
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            openTo(address.toIPv4Address());
            return;
        }
    }
    failToOpen();
}

void tactileFeedback::openTo(uint32_t address)
{
    // An open channel keeps its socket and only takes the new address.
    if (!init) {
        sk_socket* node = nullptr;
        if (sk_udp_init(&node, controllerPort, socketFlags) != SK_OK) {
            releaseHeld(false);
            announceFailure(QStringLiteral("UDP Error"), QStringLiteral("cannot initialize "), false);
            return;
        }
        socketNode = node;
        init = true;
    }
    controllerAddress = address;
    releaseHeld(true);
}

void tactileFeedback::failToOpen()
{
    // Never send to address 0, nor go on sending to the address given
    // before: that controller gets only the zeros that waited for the
    // look-up and those of the channel's end.
    if (init)
        endTFBConnection();
    else
        cancelLookup();
    announceFailure(QStringLiteral("UDP Error"), QStringLiteral("cannot initialize "), false);
}

void tactileFeedback::cancelLookup()
{
    lookingUp = false;
    if (init)
        sendHeldZeros();
    releaseHeld(false);
}

void tactileFeedback::sendHeldZeros()
{
    QVector<QPair<QPair<unsigned long, int>, double> > zeros;
    for (auto finger = held.begin(); finger != held.end();) {
        if (finger.value() == 0.0) {
            zeros.append(qMakePair(finger.key(), 0.0));
            finger = held.erase(finger);
        } else {
            ++finger;
        }
    }
    receiveFeedback(zeros);
}

void tactileFeedback::releaseHeld(bool send)
{
    if (held.isEmpty())
        return;
    QVector<QPair<QPair<unsigned long, int>, double> > fbVector;
    for (auto finger = held.cbegin(); finger != held.cend(); ++finger)
        fbVector.append(qMakePair(finger.key(), finger.value()));
    held.clear();
    if (send)
        receiveFeedback(fbVector);
    else
        emit feedbackHandled(fbVector, strength, false);
}

void tactileFeedback::endTFBConnection()
{
    cancelLookup();
    if (init)
        emit aboutToEnd();
    // The node is released even when closing fails, so it cannot be used again.
    const int result = sk_udp_exit(socketNode);
    socketNode = nullptr;
    init = false;
    if (result != SK_OK)
        announceFailure(QStringLiteral("UDP Error"), QStringLiteral("cannot end "), false);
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
    for (auto& element : fbVector)
        element.second = deliverable(element.second);
    // Neither address 0 nor the one given before: the commands wait for the
    // answer, and the controller gets each finger's newest strength then.
    if (lookingUp) {
        for (const auto& element : fbVector)
            held.insert(element.first, element.second);
        return;
    }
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
    emit feedbackHandled(fbVector, strength, sent);
    if (sent)
        return;
    emit sendFailed(fbVector);
    announceFailure(QStringLiteral("UDP send Error"), QStringLiteral("cannot send "), true);
}

void tactileFeedback::announceFailure(const QString& title, const QString& text, bool critical)
{
    // Commands go on failing while a box is up: one notice at a time, not
    // one per command.
    if (!failureUnanswered.exchange(true))
        emit failure(title, text, critical);
}

void tactileFeedback::failureAnswered()
{
    failureUnanswered = false;
}

void tactileFeedback::endTFB()
{
    cancelLookup();
    if (init)
        endTFBConnection();
}

void tactileFeedback::set_strength(double strength)
{
    this->strength = deliverable(strength);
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
