// Scripted tracking scenes for the simulator and for tests: what the tracking
// server would report at any moment of a scenario, as records (frameAt) or as
// the measurement datagram text (datagram).
//
// A scenario is a pure function of time: the same scenario and time always
// give the same frame, so a test can ask for "grasp at 3.5 s" without running
// a clock or opening a socket:
//
//     const simScenario scenario(simScenario::Grasp);
//     const QByteArray text = scenario.datagram(42, 3.5);   // frame 42 at 3.5 s
//     const simFrame frame = scenario.frameAt(3.5);         // the same, as records
//
// The scenarios, all in millimetres with the room's z axis up:
// - grasp: a right hand (ID 0), palm down about 70 mm above the room origin,
//   repeats a 6 s cycle: open for 1 s, closes the thumb and index finger in
//   1.2 s around the point where the viewer's virtual object demo places an
//   object in the hand, holds for 2.6 s while moving slowly along a figure of
//   eight (so a grasped virtual object is carried), opens in 1.2 s. It stays
//   still while open, so the next grip closes on the object it let go. A
//   6DOF body (ID 0) carries a 50 mm box along a circle of 240 mm that passes
//   between the thumb and index finger, aligned with the hand, during the
//   middle of every hold. Three markers stand on the floor and one rides on
//   the box.
// - two-hands: the grasp scene with the right hand 62 mm toward -y and 30 mm
//   lower, moving
//   along half the path without its sideways part, and its mirror image, a
//   left hand (ID 1) 62 mm toward +y, half a cycle later.
// - wave: the right hand raised with open, spread fingers, waving about the
//   wrist once every 1.6 s; the box turns slowly on the floor.
// - static: the grasp scene frozen at its start: open hand, box between the
//   thumb and index finger.
#ifndef SIMSCENARIO_H
#define SIMSCENARIO_H

#include "simHandAnatomy.h"
#include "simHandState.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class simScenario
{
public:
    enum Kind { Grasp, Wave, TwoHands, Static };

    // Seconds of one open-close-open cycle of the grasp scenarios.
    static constexpr double graspCycle = 6.0;

    explicit simScenario(Kind kind = Grasp);

    // "grasp", "wave", "two-hands", "static", in the order of Kind.
    static QStringList names();
    // False when the name is not one of names().
    static bool kindFromName(const QString& name, Kind* kind);

    Kind kind() const { return m_kind; }
    QString name() const;
    const simHandAnatomy& anatomy() const { return m_anatomy; }

    // The tracked state at `seconds` since the scenario started.
    simFrame frameAt(double seconds) const;

    // The measurement datagram with frame counter `frame` and time stamp
    // `seconds`, describing frameAt(seconds).
    QByteArray datagram(quint32 frame, double seconds) const;

    // How far the grip of the grasp scenarios is closed at `seconds`: 0 open,
    // 1 closed around the object (grasp, two-hands' right hand and static).
    static double graspClosure(double seconds);

private:
    // The right hand of the grasp cycle at `seconds`, moved by `offset` and
    // along its path scaled per axis by `reach`.
    static hxMatrix graspPose(double seconds, const hxVector& offset, const hxVector& reach);
    simHandPose graspFingers(double seconds) const;
    simHandState graspHand(double seconds, const hxVector& offset, const hxVector& reach) const;
    simHandState waveHand(double seconds) const;
    simHandState handInPose(quint32 id, int side, const hxMatrix& pose, const simHandPose& fingers) const;
    simBodyState boxPassingThrough(const simHandState& hand, double seconds) const;

    Kind m_kind;
    simHandAnatomy m_anatomy;
    simHandPose m_graspOpen;
    simHandPose m_graspVia;
    simHandPose m_graspClosed;
};

#endif // SIMSCENARIO_H
