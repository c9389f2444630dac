// Tracked state of one simulated frame, in the units and frames the tracking
// server reports: millimetres and degrees, hand and body poses in room
// coordinates, finger values in the hand frame. simDatagram turns a simFrame
// into the measurement datagram text.
#ifndef SIMHANDSTATE_H
#define SIMHANDSTATE_H

#include <hxMatrix.h>
#include <hxVector.h>

#include <QVector>
#include <QtGlobal>

// One finger as the tracking server reports it, plus the knuckle the
// simulated anatomy put it on (not sent; it is what the base-joint formula
// must give back from the reported values).
struct simFingerState
{
    hxVector tipPosition;    // hand frame
    hxMatrix tipOrientation; // hand frame, rotation only: outer phalanx along -x, bends about y
    double tipRadius = 0.0;
    double outerLength = 0.0;
    double middleLength = 0.0;
    double innerLength = 0.0;
    double outerMiddleAngle = 0.0; // degrees
    double middleInnerAngle = 0.0; // degrees
    hxVector baseJoint;            // hand frame
};

struct simHandState
{
    quint32 id = 0;
    int side = 1; // 0 left, 1 right, as sent
    double quality = 1.0;
    hxMatrix pose; // maps hand coordinates to room coordinates (rotation + translation)
    int fingerCount = 5;
    simFingerState fingers[5];
};

struct simBodyState
{
    quint32 id = 0;
    double quality = 1.0;
    hxMatrix pose; // maps body coordinates to room coordinates
};

struct simMarkerState
{
    quint32 id = 0;
    double quality = 1.0;
    hxVector position; // room coordinates
};

// A Skyrod or a measurement tool: a 6DOF device with buttons.
struct simDeviceState
{
    quint32 id = 0;
    double quality = 1.0;
    quint32 buttons = 0; // bit mask of the buttons held
    hxMatrix pose;       // maps device coordinates to room coordinates
};

struct simFrame
{
    int calibratedBodies = 0;
    QVector<simBodyState> bodies;
    QVector<simDeviceState> skyrods;
    QVector<simDeviceState> tools;
    QVector<simMarkerState> markers;
    QVector<simHandState> hands;
};

#endif // SIMHANDSTATE_H
