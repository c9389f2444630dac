/*
 * Builds the text of one measurement datagram in a QByteArray. format writes the header lines,
 * then one line per kind of object, each starting with its count and followed by bracketed blocks.
 * appendHeader opens an object's "[id quality" block and leaves it open, so the caller can add
 * type-specific fields before the ']'. appendBlock writes space-separated numbers in brackets, and
 * appendReal drops the minus sign of values that round to zero.
 */
#include "simDatagram.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

void appendReal(QByteArray& out, double value, int decimals)
{
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // A tiny negative value would print as "-0.0000": the sign is noise.
    bool allZero = text.startsWith('-');
    // Every character after the sign must be '0' or '.': -0.00004 at four decimals loses its sign,
    // while -0.0001 keeps it because of its last digit.
    for (int i = 1; allZero && i < text.size(); ++i)
        allZero = text.at(i) == '0' || text.at(i) == '.';
    if (allZero)
        text.remove(0, 1);
    out += text;
}

// "[a b c]" with the given number of decimals.
void appendBlock(QByteArray& out, const double* values, int count, int decimals)
{
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ' ';
        appendReal(out, values[i], decimals);
    }
    out += ']';
}

void appendPosition(QByteArray& out, const hxVector& v)
{
    appendBlock(out, v, 3, 4);
}

void appendRotation(QByteArray& out, const hxMatrix& m)
{
    double values[9];
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            values[3 * column + row] = m(row, column);
    appendBlock(out, values, 9, 6);
}

void appendHeader(QByteArray& out, quint32 id, double quality)
{
    out += '[';
    out += QByteArray::number(id);
    out += ' ';
    appendReal(out, quality, 3);
}

} // namespace

hxVector simDatagram::eulerAngles(const hxMatrix& r)
{
    // For R = Rx(a0)·Ry(a1)·Rz(a2), r(0,2) is sin a1. Clamping keeps rounding just past ±1 from
    // turning asin into NaN.
    const double a1 = std::asin(std::max(-1.0, std::min(1.0, r(0, 2))));
    // Here -r(1,2) = sin a0 cos a1 and r(2,2) = cos a0 cos a1, so atan2 recovers a0 away from a1 =
    // ±90°. a2 follows the same way from r(0,1) and r(0,0).
    const double a0 = std::atan2(-r(1, 2), r(2, 2));
    const double a2 = std::atan2(-r(0, 1), r(0, 0));
    return hxVector(a0, a1, a2) * hxRadToDeg;
}

QByteArray simDatagram::format(quint32 frame, double timestamp, const simFrame& state)
{
    QByteArray out;
    // Only a capacity guess; the array still grows if the text runs longer.
    out.reserve(1024 + 1800 * state.hands.size());
    out += "fr " + QByteArray::number(frame) + '\n';
    out += "ts ";
    appendReal(out, timestamp, 6);
    out += '\n';
    out += "6dcal " + QByteArray::number(state.calibratedBodies) + '\n';

    // Written even with no bodies, as "6d 0", unlike the Skyrod and tool lines.
    out += "6d " + QByteArray::number(state.bodies.size());
    for (const simBodyState& body : state.bodies) {
        out += ' ';
        appendHeader(out, body.id, body.quality);
        out += ']';
        // Example: a body with id 3 and quality 1 adds " [3 1.000]", then a six-value block of
        // position and Euler angles, then the nine-value rotation.
        const hxVector position = body.pose.getColumn(3);
        const hxVector angles = eulerAngles(body.pose);
        const double block[6] = {position.x, position.y, position.z, angles.x, angles.y, angles.z};
        appendBlock(out, block, 6, 4);
        appendRotation(out, body.pose);
    }
    out += '\n';

    // A scene without Skyrods or tools leaves their lines out, as a server
    // does that tracks none.
    if (!state.skyrods.isEmpty()) {
        out += "6df " + QByteArray::number(state.skyrods.size());
        for (const simDeviceState& skyrod : state.skyrods) {
            out += ' ';
            appendHeader(out, skyrod.id, skyrod.quality);
            // Skyrods and tools put their button value inside the header brackets, after the
            // quality.
            out += ' ' + QByteArray::number(skyrod.buttons) + ']';
            const hxVector position = skyrod.pose.getColumn(3);
            const hxVector angles = eulerAngles(skyrod.pose);
            const double block[6] = {position.x, position.y, position.z, angles.x, angles.y, angles.z};
            appendBlock(out, block, 6, 4);
            appendRotation(out, skyrod.pose);
        }
        out += '\n';
    }
    if (!state.tools.isEmpty()) {
        out += "6dmt " + QByteArray::number(state.tools.size());
        for (const simDeviceState& tool : state.tools) {
            out += ' ';
            appendHeader(out, tool.id, tool.quality);
            out += ' ' + QByteArray::number(tool.buttons) + ']';
            // Tools carry position and rotation but, unlike bodies and Skyrods, no Euler angles.
            appendPosition(out, tool.pose.getColumn(3));
            appendRotation(out, tool.pose);
        }
        out += '\n';
    }

    out += "3d " + QByteArray::number(state.markers.size());
    for (const simMarkerState& marker : state.markers) {
        out += ' ';
        appendHeader(out, marker.id, marker.quality);
        out += ']';
        appendPosition(out, marker.position);
    }
    out += '\n';

    out += "gl " + QByteArray::number(state.hands.size());
    for (const simHandState& hand : state.hands) {
        // The bound keeps the finger loop below within hand.fingers.
        assert(hand.fingerCount >= 0 && hand.fingerCount <= 5);
        out += ' ';
        appendHeader(out, hand.id, hand.quality);
        // The hand's side and finger count go inside the header brackets, after the quality.
        out += ' ' + QByteArray::number(hand.side) + ' ' + QByteArray::number(hand.fingerCount) + ']';
        appendPosition(out, hand.pose.getColumn(3));
        appendRotation(out, hand.pose);
        for (int f = 0; f < hand.fingerCount; ++f) {
            const simFingerState& finger = hand.fingers[f];
            out += ' ';
            appendPosition(out, finger.tipPosition);
            appendRotation(out, finger.tipOrientation);
            // The datagram's order: radius, outer length, outer-middle angle,
            // middle length, middle-inner angle, inner length.
            const double block[6] = {finger.tipRadius, finger.outerLength, finger.outerMiddleAngle,
                                     finger.middleLength, finger.middleInnerAngle, finger.innerLength};
            appendBlock(out, block, 6, 4);
        }
    }
    out += '\n';
    return out;
}
