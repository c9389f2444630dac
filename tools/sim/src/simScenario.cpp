#include "simScenario.h"

#include "simDatagram.h"

#include <cmath>

namespace {

constexpr double openUntil = 1.0;    // s into the grasp cycle
constexpr double closedFrom = 2.2;
constexpr double closedUntil = 4.8;
constexpr double waveCycle = 1.6;

// 0 before `from`, 1 after `to`, an eased ramp in between (no jump in speed).
double ramp(double t, double from, double to)
{
    if (t <= from)
        return 0.0;
    if (t >= to)
        return 1.0;
    const double x = (t - from) / (to - from);
    return x * x * (3.0 - 2.0 * x);
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

simFingerFlexion lerp(const simFingerFlexion& a, const simFingerFlexion& b, double t)
{
    simFingerFlexion f;
    f.spread = lerp(a.spread, b.spread, t);
    f.base = lerp(a.base, b.base, t);
    f.middleInner = lerp(a.middleInner, b.middleInner, t);
    f.outerMiddle = lerp(a.outerMiddle, b.outerMiddle, t);
    return f;
}

double cycleTime(double seconds, double cycle)
{
    return seconds - std::floor(seconds / cycle) * cycle;
}

// Progress along the hand's path, in grasp cycles: it advances only while the
// grip is closed, so an object let go is still in place when the grip closes
// again.
double pathProgress(double seconds)
{
    const double t = cycleTime(seconds, simScenario::graspCycle);
    return std::floor(seconds / simScenario::graspCycle) + ramp(t, closedFrom, closedUntil);
}

// The two hands of two-hands lie side by side across the starting view (the
// viewer looks down on the room origin from 400 mm above it) and move along
// half the single hand's path without its sideways part, so that both stay
// whole in that view and clear of each other; they also float lower, where
// the view is wider.
const hxVector twoHandsOffset(-10.0, -62.0, -30.0);
const hxVector twoHandsReach(0.5, 0.0, 0.5);

const hxVector floorMarkers[] = {
    hxVector(300.0, 0.0, 0.0),
    hxVector(-150.0, 260.0, 0.0),
    hxVector(-150.0, -260.0, 0.0),
};

} // namespace

simScenario::simScenario(Kind kind)
    : m_kind(kind)
{
    // Open: fingers nearly straight and fanned out, thumb swung out to the
    // side. Closed: the thumb and index finger pinch the object at the grasp
    // centre between their pads, the other fingers curl loosely beside it
    // without touching it. On the way the fingers close straight on, while
    // the thumb swings in behind the object's near face and comes onto it
    // from there instead of sweeping across the corner.
    const simFingerFlexion thumbClosed = m_anatomy.thumbPinching();
    simFingerFlexion thumbOpen = thumbClosed;
    thumbOpen.base += 30.0;
    thumbOpen.middleInner = -25.0;
    thumbOpen.outerMiddle = -15.0;

    m_graspOpen.fingers[0] = thumbOpen;
    m_graspOpen.fingers[1] = {-6.0, 4.0, 10.0, 5.0};
    m_graspOpen.fingers[2] = {0.0, 4.0, 10.0, 5.0};
    m_graspOpen.fingers[3] = {5.0, 5.0, 12.0, 6.0};
    m_graspOpen.fingers[4] = {11.0, 6.0, 12.0, 6.0};

    m_graspClosed.fingers[0] = thumbClosed;
    m_graspClosed.fingers[1] = m_anatomy.indexPinching();
    m_graspClosed.fingers[2] = {0.0, 20.0, 60.0, 40.0};
    m_graspClosed.fingers[3] = {4.0, 22.0, 62.0, 40.0};
    m_graspClosed.fingers[4] = {9.0, 25.0, 65.0, 42.0};

    for (int f = 1; f < simHandAnatomy::fingerCount; ++f)
        m_graspVia.fingers[f] = lerp(m_graspOpen.fingers[f], m_graspClosed.fingers[f], 0.5);
    m_graspVia.fingers[0] = m_anatomy.thumbPinching(25.0);
}

QStringList simScenario::names()
{
    return {QStringLiteral("grasp"), QStringLiteral("wave"), QStringLiteral("two-hands"),
            QStringLiteral("static")};
}

bool simScenario::kindFromName(const QString& name, Kind* kind)
{
    const int index = names().indexOf(name);
    if (index < 0)
        return false;
    *kind = static_cast<Kind>(index);
    return true;
}

QString simScenario::name() const
{
    return names().at(m_kind);
}

double simScenario::graspClosure(double seconds)
{
    const double t = cycleTime(seconds, graspCycle);
    if (t < closedFrom)
        return ramp(t, openUntil, closedFrom);
    return 1.0 - ramp(t, closedUntil, graspCycle);
}

simFrame simScenario::frameAt(double seconds) const
{
    simFrame frame;
    frame.calibratedBodies = 1;
    switch (m_kind) {
    case Grasp:
        frame.hands.append(graspHand(seconds, hxVector(), hxVector(1.0, 1.0, 1.0)));
        frame.bodies.append(boxPassingThrough(frame.hands.first(), seconds));
        break;
    case TwoHands: {
        frame.hands.append(graspHand(seconds, twoHandsOffset, twoHandsReach));
        frame.bodies.append(boxPassingThrough(frame.hands.first(), seconds));
        // The mirror image through the room's x-z plane of the right hand
        // half a cycle later. Mirroring the room (M) and the hand through its
        // palm plane (S) keeps both frames right-handed: pose' = M * pose * S.
        const double later = seconds + 0.5 * graspCycle;
        const hxMatrix pose = hxMatrix().scaling(1.0, -1.0, 1.0) * graspPose(later, twoHandsOffset, twoHandsReach)
                            * hxMatrix().scaling(1.0, 1.0, -1.0);
        frame.hands.append(handInPose(1, 0, pose, graspFingers(later)));
        break;
    }
    case Wave: {
        frame.hands.append(waveHand(seconds));
        simBodyState box;
        box.pose = hxMatrix().translation(hxVector(250.0, 0.0, 25.0)) * hxMatrix().rotationZ(20.0 * seconds);
        frame.bodies.append(box);
        break;
    }
    case Static:
        frame.hands.append(graspHand(0.0, hxVector(), hxVector(1.0, 1.0, 1.0)));
        frame.bodies.append(boxPassingThrough(frame.hands.first(), 0.5 * (closedFrom + closedUntil)));
        break;
    }

    for (int i = 0; i < 3; ++i) {
        simMarkerState marker;
        marker.id = quint32(i);
        marker.position = floorMarkers[i];
        frame.markers.append(marker);
    }
    simMarkerState onBox;
    onBox.id = 3;
    onBox.position = frame.bodies.first().pose * hxVector(15.0, 15.0, -25.0);
    frame.markers.append(onBox);
    return frame;
}

QByteArray simScenario::datagram(quint32 frame, double seconds) const
{
    return simDatagram::format(frame, seconds, frameAt(seconds));
}

simHandState simScenario::handInPose(quint32 id, int side, const hxMatrix& pose,
                                     const simHandPose& fingers) const
{
    simHandState hand;
    hand.id = id;
    hand.side = side;
    hand.pose = pose;
    hand.fingerCount = simHandAnatomy::fingerCount;
    for (int f = 0; f < simHandAnatomy::fingerCount; ++f)
        hand.fingers[f] = m_anatomy.finger(f, fingers.fingers[f], side);
    return hand;
}

hxMatrix simScenario::graspPose(double seconds, const hxVector& offset, const hxVector& reach)
{
    const double u = pathProgress(seconds);
    const double a = 0.5 * hxPi * u; // one figure of eight every four cycles
    const hxVector position = offset + hxVector(0.0, 0.0, 70.0)
                            + hxVector(60.0 * std::sin(a), 40.0 * std::sin(2.0 * a), 15.0 * std::sin(a + 0.7)) * reach;
    const double yaw = 20.0 * std::sin(a);
    const double roll = 10.0 * std::sin(2.0 * a);
    // Palm down: the right hand's palm side (+z) faces the floor.
    return hxMatrix().translation(position) * hxMatrix().rotationZ(yaw) * hxMatrix().rotationX(180.0 + roll);
}

simHandPose simScenario::graspFingers(double seconds) const
{
    const double closure = graspClosure(seconds);
    simHandPose fingers;
    for (int f = 0; f < simHandAnatomy::fingerCount; ++f) {
        // A quadratic curve: it leaves the open pose toward the via pose and
        // arrives at the closed one coming from it.
        const simFingerFlexion& via = m_graspVia.fingers[f];
        fingers.fingers[f] = lerp(lerp(m_graspOpen.fingers[f], via, closure),
                                  lerp(via, m_graspClosed.fingers[f], closure), closure);
    }
    return fingers;
}

simHandState simScenario::graspHand(double seconds, const hxVector& offset, const hxVector& reach) const
{
    return handInPose(0, 1, graspPose(seconds, offset, reach), graspFingers(seconds));
}

simHandState simScenario::waveHand(double seconds) const
{
    // Raised hand: fingers up (+z of the room), palm toward +x of the room,
    // turning about the palm normal through the wrist.
    hxMatrix raised;
    raised.setIdentity();
    raised.setColumn(0, hxVector(0.0, 0.0, 1.0), 0.0);
    raised.setColumn(1, hxVector(0.0, -1.0, 0.0), 0.0);
    raised.setColumn(2, hxVector(1.0, 0.0, 0.0), 0.0);
    const hxVector wrist(-85.0, 38.0, 0.0);
    raised.setColumn(3, -(raised * wrist), 1.0);

    const double phase = 2.0 * hxPi * seconds / waveCycle;
    const hxMatrix pose = hxMatrix().translation(hxVector(0.0, 0.0, 40.0))
                        * hxMatrix().rotationX(25.0 * std::sin(phase)) * raised;

    simHandPose fingers;
    const double spreads[] = {-25.0, -10.0, 0.0, 8.0, 16.0};
    for (int f = 0; f < simHandAnatomy::fingerCount; ++f) {
        // Each finger flexes a little, trailing its neighbour.
        const double curl = 0.5 + 0.5 * std::sin(phase - 0.6 * f);
        fingers.fingers[f] = {spreads[f], 4.0 + 8.0 * curl, 6.0 + 14.0 * curl, 3.0 + 8.0 * curl};
    }
    fingers.fingers[0] = m_graspOpen.fingers[0];
    return handInPose(0, 1, pose, fingers);
}

simBodyState simScenario::boxPassingThrough(const simHandState& hand, double seconds) const
{
    // Along a circle of radius 120 mm that touches the grasp centre in the
    // middle of every hold. The time warp w - sin(2 pi w) / (2 pi) slows the
    // box to a crawl there, so it stays between the thumb and index finger
    // for about a second.
    double w = (seconds - 0.5 * (closedFrom + closedUntil)) / graspCycle;
    w -= std::floor(w + 0.5);
    const double phi = 2.0 * hxPi * w - std::sin(2.0 * hxPi * w);
    const hxVector offset(120.0 * std::sin(phi), 120.0 * (1.0 - std::cos(phi)), 0.0);

    simBodyState box;
    box.pose = hxMatrix().translation(offset) * hand.pose
             * hxMatrix().translation(m_anatomy.graspCentre(hand.side)) * hxMatrix().rotationZ(35.0 * std::sin(phi));
    return box;
}
