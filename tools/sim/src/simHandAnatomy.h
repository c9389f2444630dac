// Size and joint layout of the simulated hand, and the forward kinematics that
// turn joint angles into the finger values a tracked hand reports.
//
// The hand frame is the one the viewer's hand model reads: x runs along the
// fingers, y across the hand from the index finger (finger 1) toward the
// little finger (finger 4), the knuckles of fingers 1 to 4 lie about 16.7 mm
// apart along +y, and the palm side is +z for a right hand and -z for a left
// hand. Finger 0 is the thumb; its base joint sits near the wrist.
//
// Every finger is a planar chain knuckle -> inner -> middle -> outer phalanx.
// Its tip frame has the outer phalanx along -x and bends about its y axis, so
// that the reported values satisfy
//     knuckle = tip + R_tip * (-Lo - Lm cos a1 - Li cos(a1 + a2), 0,
//                               Lm sin a1 + Li sin(a1 + a2))
// with a1 the outer-middle and a2 the middle-inner angle. A left hand is the
// mirror image of the right one through the palm plane.
//
// An opposed thumb is turned about its own long axis, which a planar chain
// cannot follow. The simulated thumb therefore bows out to the thumb side in
// a plane nearly parallel to the palm, and its pad (the tip frame's z axis)
// lies on the outside of that bow, where it faces the index finger: its
// joint angles come out negative.
#ifndef SIMHANDANATOMY_H
#define SIMHANDANATOMY_H

#include "simHandState.h"

// Joint angles of one finger, in degrees. Flexion is positive toward the
// palm side; spread turns the finger's bending plane about the palm normal
// (positive toward the little finger).
struct simFingerFlexion
{
    double spread = 0.0;
    double base = 0.0;        // knuckle (thumb: its joint at the wrist)
    double middleInner = 0.0; // between middle and inner phalanx
    double outerMiddle = 0.0; // between outer and middle phalanx
};

struct simHandPose
{
    simFingerFlexion fingers[5];
};

class simHandAnatomy
{
public:
    static constexpr int fingerCount = 5;
    static constexpr double knuckleSpacing = 50.0 / 3.0;

    // Half the size of the object the hand is shaped to hold: the viewer's
    // virtual object demo starts with a 50 mm box or a sphere of radius 25.
    static constexpr double objectHalfSize = 25.0;

    // An adult hand whose thumb opposes the index finger around the grasp
    // centre.
    simHandAnatomy();

    double tipRadius(int finger) const;
    double outerLength(int finger) const;
    double middleLength(int finger) const;
    double innerLength(int finger) const;

    // Base joint of a finger in the frame of a hand of the given side
    // (0 left, 1 right).
    hxVector knuckle(int finger, int side) const;

    // The finger as tracked for the given joint angles.
    simFingerState finger(int finger, const simFingerFlexion& flexion, int side) const;

    // Where the viewer's virtual object demo puts the object centre in this
    // hand: tip radius of finger 1 + 5 mm + half the object size along the
    // palm normal (hand frame of the given side).
    hxVector graspCentre(int side) const;

    // Joint angles of a precision grip on an object at the grasp centre: the
    // index finger curls over the object's far face (+x), the thumb presses
    // the near face on the line from the index tip through the centre, so
    // that the two pads face each other across the object, each a few
    // millimetres into it.
    // thumbPinching(shortBy) stops the thumb tip shortBy millimetres (up to 25)
    // short of its place in the grip, back toward its base joint.
    simFingerFlexion indexPinching() const { return m_indexPinch; }
    simFingerFlexion thumbPinching(double shortBy = 0.0) const;

private:
    struct Finger
    {
        double tipRadius;
        double outer;
        double middle;
        double inner;
        hxVector knuckle;    // right hand
        hxMatrix planeFrame; // right hand: x along the straight finger, z toward the palm side
    };

    Finger m_fingers[fingerCount];
    simFingerFlexion m_indexPinch;
    double m_thumbReach = 0.0; // from the thumb's base joint to its tip in the grip
};

#endif // SIMHANDANATOMY_H
