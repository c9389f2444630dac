/*
 * Sends each decoded tracking frame as one OSC bundle through liblo to a "host:port" destination.
 * setDestination checks the text with parseAddress, then opens a liblo address at once for a
 * dotted address, or starts a non-blocking host look-up whose answer, matched by its sequence
 * number, opens the first IPv4 result. frameStepped builds the bundle from the frame number and
 * timestamp, each hand's palm and tips (read through the one shared clxHand), each body's pose and
 * the feedback map filled by receiveFeedback, and counts the send as sent or failed. The liblo
 * address is freed before each new destination and on destruction.
 */
#include "clxOscStream.h"

#include "clxHand.h"
#include "hxNVFrame.h"
#include "hxQuaternion.h"
#include "tactileFeedback.h"

#include <QHostAddress>
#include <QHostInfo>

#include <lo/lo.h>

#include <algorithm>

namespace {

// The message now belongs to the bundle; lo_bundle_free_recursive at the end of frameStepped frees
// both.
void addMessage(lo_bundle bundle, const QByteArray& path, lo_message message)
{
    // The bundle keeps its own copy of the path.
    lo_bundle_add_message(bundle, path.constData(), message);
}

void addPoint(lo_message message, const hxVector& point)
{
    // Each point goes out as three single-precision floats, so a point message has the type tag
    // "fff".
    lo_message_add_float(message, float(point.x));
    lo_message_add_float(message, float(point.y));
    lo_message_add_float(message, float(point.z));
}

} // namespace

bool clxOscStream::parseAddress(const QString& text, QString* host, quint16* port)
{
    // Only the text after the last colon is the port: "localhost:9000" gives the name "localhost"
    // and the port text "9000".
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString name = text.left(colon);
    const QString portText = text.mid(colon + 1);
    bool ok = false;
    const uint number = portText.toUInt(&ok, 10);
    // Digits only: toUInt() would also take a sign or spaces.
    const bool digits = std::all_of(portText.begin(), portText.end(), [](QChar c) { return c.isDigit(); });
    // An empty port text fails toUInt(); "host:0" and "host:70000" parse as numbers but fall
    // outside 1 to 65535.
    if (!ok || !digits || number < 1 || number > 65535)
        return false;
    // host and port are written only on success, so a failed parse leaves the caller's values as
    // they were.
    if (tactileFeedback::addressKind(name) == tactileFeedback::NoAddress)
        return false;
    *host = name;
    *port = quint16(number);
    return true;
}

clxOscStream::clxOscStream()
    : hand(new clxHand(this, nullptr))
{
}

clxOscStream::~clxOscStream()
{
    closeAddress();
}

quint64 clxOscStream::getSentCount() const
{
    return sentCount;
}

quint64 clxOscStream::getFailedCount() const
{
    return failedCount;
}

void clxOscStream::setDestination(const QString& text)
{
    // Freeing the old address and clearing lookingUp first means a late answer for the previous
    // destination is dropped in lookedUp.
    closeAddress();
    lookingUp = false;
    destination = text;
    // An unparseable text is still stored as the destination, so frameStepped counts each frame as
    // failed instead of treating the stream as off.
    if (text.isEmpty())
        return;
    QString host;
    if (!parseAddress(text, &host, &port))
        return;
    // Dotted addresses need no look-up; only host names go through QHostInfo.
    if (tactileFeedback::addressKind(host) == tactileFeedback::DottedAddress) {
        openTo(host);
        return;
    }
    lookingUp = true;
    // The captured number lets lookedUp tell this look-up's answer from that of any earlier one
    // still under way.
    const quint64 number = ++lookupNumber;
    QHostInfo::lookupHost(host, this, [this, number](const QHostInfo& info) { lookedUp(number, info); });
}

void clxOscStream::lookedUp(quint64 number, const QHostInfo& info)
{
    // A newer setDestination has either cleared lookingUp or raised lookupNumber, so this answer
    // is stale.
    if (!lookingUp || number != lookupNumber)
        return;
    lookingUp = false;
    // With no IPv4 address in the answer, or a failed look-up, address stays null and each later
    // frame counts as failed.
    const QList<QHostAddress> addresses = info.addresses();
    for (const QHostAddress& found : addresses) {
        if (found.protocol() == QAbstractSocket::IPv4Protocol) {
            openTo(found.toString());
            return;
        }
    }
}

void clxOscStream::openTo(const QString& numericHost)
{
    // liblo gets the port as decimal text, e.g. 9000 becomes "9000".
    address = lo_address_new(numericHost.toLatin1().constData(), QByteArray::number(port).constData());
}

void clxOscStream::closeAddress()
{
    if (address)
        lo_address_free(address);
    address = nullptr;
}

void clxOscStream::receiveFeedback(QVector<QPair<QPair<unsigned long, int>, double> > vector)
{
    // insert() replaces a finger already in the map, so only its newest strength waits for the
    // next frame.
    for (const auto& element : qAsConst(vector))
        feedback.insert(element.first, element.second);
}

void clxOscStream::frameStepped(const hxNVFrame& frame)
{
    // A stream started later therefore carries only strengths given after it started.
    if (destination.isEmpty()) {
        // Off, the strengths are news only to the next stream.
        feedback.clear();
        return;
    }
    // Frames during a look-up are dropped without being counted.
    if (lookingUp)
        return;
    // A null address here means the text did not parse or the look-up found no IPv4 address.
    if (!address) {
        ++failedCount;
        return;
    }

    lo_bundle bundle = lo_bundle_new(LO_TT_IMMEDIATE);
    lo_message message = lo_message_new();
    // The frame message has the type tag "id": the frame number as int32, then the timestamp as
    // double.
    lo_message_add_int32(message, int32_t(frame.getFrameNumber()));
    lo_message_add_double(message, frame.getTimestamp());
    addMessage(bundle, QByteArrayLiteral("/chirolux/frame"), message);

    // The shared hand reads from this frame only for the loop; it is reset afterwards so it keeps
    // no pointer to a frame that may be gone after return.
    hand->setFrame(&frame);
    for (int index = 0; index < frame.getNbHand(); ++index) {
        const unsigned long id = frame.getHandIDByIndex(index);
        hand->setID(id);
        // Hand ID 3 gives "/chirolux/hand/3/palm" and "/chirolux/hand/3/tip/1" onwards.
        const QByteArray prefix = "/chirolux/hand/" + QByteArray::number(qulonglong(id));
        message = lo_message_new();
        addPoint(message, hand->getPalmCenter());
        addMessage(bundle, prefix + "/palm", message);
        hxMatrix pose;
        // Tips are in hand coordinates; multiplying by the pose puts them in room coordinates. A
        // hand at (100, 200, 300) turned 90 degrees about z moves a tip at (10, 0, 0) to (100,
        // 210, 300).
        hand->getTransformation(pose);
        const int fingers = std::min(hand->getNbFinger(), int(hxNVFrame::maxFinger));
        for (int finger = 0; finger < fingers; ++finger) {
            hxVector tip;
            hand->getTipPosition(unsigned(finger), tip);
            message = lo_message_new();
            addPoint(message, pose * tip);
            addMessage(bundle, prefix + "/tip/" + QByteArray::number(finger + 1), message);
        }
    }
    hand->setFrame(nullptr);

    for (int index = 0; index < frame.getNbBody(); ++index) {
        const unsigned long id = frame.getBodyIDByIndex(index);
        hxQuaternion rotation;
        // A body message is position x, y, z and then the quaternion x, y, z, w: type "fffffff". A
        // turn of 90 degrees about x gives (0.7071, 0, 0, 0.7071).
        rotation.fromMatrix(frame.getBodyOrientation(id));
        message = lo_message_new();
        addPoint(message, frame.getBodyPosition(id));
        lo_message_add_float(message, float(rotation.x));
        lo_message_add_float(message, float(rotation.y));
        lo_message_add_float(message, float(rotation.z));
        lo_message_add_float(message, float(rotation.w));
        addMessage(bundle, "/chirolux/body/" + QByteArray::number(qulonglong(id)), message);
    }

    // Fingers are numbered from 1, as the tips are.
    for (auto it = feedback.begin(); it != feedback.end();) {
        message = lo_message_new();
        lo_message_add_float(message, float(it.value()));
        // The key (3, 0) gives the path "/chirolux/feedback/3/1".
        addMessage(bundle,
                   "/chirolux/feedback/" + QByteArray::number(qulonglong(it.key().first)) + '/'
                       + QByteArray::number(it.key().second + 1),
                   message);
        // A 0 strength goes out in one bundle and then leaves the map; any other strength repeats
        // in each bundle until it is replaced.
        it = it.value() == 0.0 ? feedback.erase(it) : it + 1;
    }

    // lo_send_bundle returns a negative value when the send fails.
    if (lo_send_bundle(address, bundle) < 0)
        ++failedCount;
    else
        ++sentCount;
    lo_bundle_free_recursive(bundle);
}
