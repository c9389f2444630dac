// The parts of the latency measurement: the two frames that move a finger tip
// into the virtual object of the viewer's virtual-object demo and out again,
// and the percentiles of the times measured.
//
// The object is the demo's box or sphere (50 mm) at the room origin, where the
// demo puts it when it starts. Inside, the whole tip of the index finger
// (finger 1) of the right hand (ID 0) lies at the object's centre, so its
// strength is 1; outside, the hand is 300 mm higher and no tip touches the
// object, so the finger's strength returns to 0. Each change makes the viewer
// send one "tfb" command.
//
// Under load a second hand (ID 1) turns on a circle beside the object, never
// touching it, so that every frame differs and must be drawn again.
#ifndef SIMLATENCY_H
#define SIMLATENCY_H

#include "simHandState.h"

#include <QByteArray>
#include <QVector>

class simLatency
{
public:
    // How far above the object the hand waits between the touches, in mm.
    static constexpr double liftHeight = 300.0;

    simLatency();

    // How far from the object the second hand circles, and the circle's
    // radius, in mm.
    static constexpr double loadDistance = 400.0;
    static constexpr double loadRadius = 100.0;

    simFrame frame(bool inside, bool load = false, double seconds = 0.0) const;
    QByteArray datagram(quint32 frameNumber, double seconds, bool inside, bool load = false) const;

    // The p-th percentile (0 to 100) of `values` by the nearest-rank rule;
    // 0 for no values.
    static double percentile(QVector<double> values, double p);

private:
    simFrame m_inside;
};

#endif // SIMLATENCY_H
