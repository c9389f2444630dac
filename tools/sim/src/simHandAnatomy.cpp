#include "simHandAnatomy.h"

#include <cassert>
#include <cmath>

namespace {

hxVector normalized(hxVector v)
{
    v.normalize();
    return v;
}

// Direction at `degrees` in the x-z plane of a finger's bending plane,
// turning from +x toward +z (the palm side).
hxVector inPlane(double degrees)
{
    const double a = degrees * hxDegToRad;
    return hxVector(std::cos(a), 0.0, std::sin(a));
}

// End of a chain whose first link lies along +x, in its bending plane.
hxVector chainEnd(double inner, double middle, double outer, double middleInner, double outerMiddle)
{
    return hxVector(inner, 0.0, 0.0) + inPlane(middleInner) * middle
         + inPlane(middleInner + outerMiddle) * outer;
}

double length(const hxVector& v)
{
    return std::sqrt(hxVector::dotProduct(v, v));
}

// Joint angles of a chain that bends toward -z of its plane, the outer joint
// `outerRatio` times as far as the middle one, so that its end lies on the
// plane's +x axis at `distance` from its base.
simFingerFlexion bowReaching(double inner, double middle, double outer, double distance, double outerRatio)
{
    // The chain shortens monotonically as it bends over this range, so
    // bisection finds the bend that spans the distance.
    double low = 0.0;
    double high = 100.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (low + high);
        if (length(chainEnd(inner, middle, outer, -mid, -outerRatio * mid)) > distance)
            low = mid;
        else
            high = mid;
    }
    // A distance the chain cannot span is a programming error.
    assert(high < 100.0 && low > 0.0);
    simFingerFlexion flexion;
    flexion.middleInner = -0.5 * (low + high);
    flexion.outerMiddle = outerRatio * flexion.middleInner;
    // Turn the whole chain so that its end lies on the x axis.
    const hxVector end = chainEnd(inner, middle, outer, flexion.middleInner, flexion.outerMiddle);
    flexion.base = -std::atan2(end.z, end.x) * hxRadToDeg;
    return flexion;
}

} // namespace

simHandAnatomy::simHandAnatomy()
{
    const double s = knuckleSpacing;
    hxMatrix identity;
    identity.setIdentity();
    // Tip radius, outer, middle and inner phalanx (for the thumb: distal and
    // proximal phalanx and metacarpal), knuckle. The knuckle row follows the
    // slight arc of a real hand; the thumb's base joint lies near the wrist
    // on the index side, a little toward the palm.
    m_fingers[0] = {9.5, 26.0, 32.0, 45.0, hxVector(-90.0, -12.0, 14.0), identity};
    m_fingers[1] = {8.0, 20.0, 25.0, 42.0, hxVector(0.0, s, 0.0), identity};
    m_fingers[2] = {8.5, 22.0, 29.0, 46.0, hxVector(2.0, 2.0 * s, 0.0), identity};
    m_fingers[3] = {8.0, 21.0, 28.0, 43.0, hxVector(-1.0, 3.0 * s, 0.0), identity};
    m_fingers[4] = {7.0, 20.0, 21.0, 36.0, hxVector(-8.0, 4.0 * s, 0.0), identity};

    // Precision grip: the index finger hooks over the object's far face,
    // turned a little toward the thumb, and the thumb presses the near face
    // 3 mm deep on the line from the index tip through the grasp centre.
    m_indexPinch = {-15.0, 0.0, 85.0, 51.0};
    const hxVector centre = graspCentre(1);
    const hxVector indexTip = finger(1, m_indexPinch, 1).tipPosition;
    const hxVector thumbTip = centre + normalized(centre - indexTip) * (objectHalfSize + tipRadius(0) - 3.0);

    // The thumb's plane holds its base joint, its tip and the horizontal
    // direction across that line; z points out of the hand (-y), the side
    // the thumb bows to and its pad faces from.
    Finger& thumb = m_fingers[0];
    const hxVector x = normalized(thumbTip - thumb.knuckle);
    const hxVector z = normalized(x ^ hxVector(0.0, 0.0, 1.0));
    thumb.planeFrame.setColumn(0, x, 0.0);
    thumb.planeFrame.setColumn(1, z ^ x, 0.0);
    thumb.planeFrame.setColumn(2, z, 0.0);
    m_thumbReach = length(thumbTip - thumb.knuckle);
}

double simHandAnatomy::tipRadius(int finger) const
{
    assert(finger >= 0 && finger < fingerCount);
    return m_fingers[finger].tipRadius;
}

double simHandAnatomy::outerLength(int finger) const
{
    assert(finger >= 0 && finger < fingerCount);
    return m_fingers[finger].outer;
}

double simHandAnatomy::middleLength(int finger) const
{
    assert(finger >= 0 && finger < fingerCount);
    return m_fingers[finger].middle;
}

double simHandAnatomy::innerLength(int finger) const
{
    assert(finger >= 0 && finger < fingerCount);
    return m_fingers[finger].inner;
}

hxVector simHandAnatomy::knuckle(int finger, int side) const
{
    assert(finger >= 0 && finger < fingerCount);
    const hxVector k = m_fingers[finger].knuckle;
    return side == 0 ? hxVector(k.x, k.y, -k.z) : k;
}

simFingerState simHandAnatomy::finger(int finger, const simFingerFlexion& flexion, int side) const
{
    assert(finger >= 0 && finger < fingerCount);
    const Finger& f = m_fingers[finger];
    const hxMatrix plane = hxMatrix().rotationZ(flexion.spread) * f.planeFrame;
    const double inner = flexion.base;
    const double middle = inner + flexion.middleInner;
    const double outer = middle + flexion.outerMiddle;

    simFingerState state;
    state.tipRadius = f.tipRadius;
    state.outerLength = f.outer;
    state.middleLength = f.middle;
    state.innerLength = f.inner;
    state.outerMiddleAngle = flexion.outerMiddle;
    state.middleInnerAngle = flexion.middleInner;
    state.baseJoint = f.knuckle;
    state.tipPosition = f.knuckle
        + plane * (inPlane(inner) * f.inner + inPlane(middle) * f.middle + inPlane(outer) * f.outer);
    // rotationY(-a) turns +x toward +z by a.
    state.tipOrientation = plane * hxMatrix().rotationY(-outer);

    if (side == 0) {
        // Mirror through the palm plane. The mirrored tip frame keeps x along
        // the finger and z on the palm side (now -z of the hand); its y axis
        // flips so that the frame stays right-handed and the finger still
        // bends toward +z of the tip frame.
        const hxMatrix mirror = hxMatrix().scaling(1.0, 1.0, -1.0);
        state.tipPosition = mirror * state.tipPosition;
        state.baseJoint = mirror * state.baseJoint;
        state.tipOrientation = mirror * state.tipOrientation * hxMatrix().scaling(1.0, -1.0, 1.0);
    }
    return state;
}

hxVector simHandAnatomy::graspCentre(int side) const
{
    const double depth = tipRadius(1) + 5.0 + objectHalfSize;
    return hxVector(0.0, 0.0, side == 0 ? -depth : depth);
}

simFingerFlexion simHandAnatomy::thumbPinching(double shortBy) const
{
    const Finger& thumb = m_fingers[0];
    return bowReaching(thumb.inner, thumb.middle, thumb.outer, m_thumbReach - shortBy, 0.8);
}
