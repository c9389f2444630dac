#ifndef TESTHANDS_H
#define TESTHANDS_H

#include <hxNVTestServer.h>

#include <QColor>

#include <algorithm>
#include <cmath>

// A right hand lying flat in its hand frame with straight fingers along +x:
// knuckles on the y axis 18 mm apart, the thumb's base joint at the heel of
// the palm and the thumb spread away from the fingers. Finger f has the tip
// radius 7 + f.
inline hxNVTestServer::Hand flatHand(int nbFinger = 5)
{
    hxNVTestServer::Hand hand;
    hand.position = hxVector(100.0, -50.0, 20.0);
    for (int f = 0; f < nbFinger; ++f) {
        hxNVTestServer::Finger finger;
        finger.tipRadius = 7.0 + f;
        const double length = finger.outerLength + finger.middleLength + finger.innerLength;
        if (f == 0) {
            finger.tipRotation = hxMatrix().rotationZ(-60.0);
            finger.tipPosition = hxVector(-60.0, 10.0, 0.0) + finger.tipRotation * hxVector(length, 0.0, 0.0);
        } else {
            finger.tipPosition = hxVector(length, 18.0 * f, 0.0);
        }
        hand.fingers << finger;
    }
    return hand;
}

// The colours of the drawn hand, thumb first; the palm shares the thumb's.
inline const QColor fingerColors[5] = {QColor(128, 128, 255), QColor(255, 76, 76), QColor(0, 204, 51),
                                       QColor(204, 204, 51), QColor(204, 204, 204)};
constexpr int palm = 0;
constexpr int background = -1;
constexpr int other = -2;

// Which finger colour a lit pixel shows: lighting scales a colour (and clips
// it at full intensity), so colours are compared by their proportions.
inline int fingerOfPixel(QRgb pixel)
{
    const double peak = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    if (peak < 8.0)
        return background;
    for (int f = 0; f < 5; ++f) {
        const QColor& c = fingerColors[f];
        const double cPeak = std::max({c.red(), c.green(), c.blue()});
        const double d = std::fabs(qRed(pixel) / peak - c.red() / cPeak)
            + std::fabs(qGreen(pixel) / peak - c.green() / cPeak) + std::fabs(qBlue(pixel) / peak - c.blue() / cPeak);
        if (d < 0.3)
            return f;
    }
    return other;
}

#endif // TESTHANDS_H
