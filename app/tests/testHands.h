#ifndef TESTHANDS_H
#define TESTHANDS_H

#include <hxNVTestServer.h>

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

#endif // TESTHANDS_H
