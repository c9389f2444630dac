// The tracked devices that a scene may show beside its hands, so that a
// viewer has one of each kind to draw: a Skyrod (ID 0) swinging slowly to
// the right of the hands whose first button is held for one second in every
// three, a measurement tool (ID 0) leaning in on their left, its tip drawing
// a small circle, and two more markers (IDs 4 and 5) on the floor beside
// them. Like a scenario, a pure function of time; everything
// stays within the view the viewer starts with.
#ifndef SIMTARGETS_H
#define SIMTARGETS_H

#include "simHandState.h"

#include <QByteArray>

class simScenario;

class simTargets
{
public:
    // Seconds of one press and release of the Skyrod's button.
    static constexpr double buttonCycle = 3.0;

    // Adds the Skyrod, the tool and the markers at `seconds` to the frame.
    static void addTo(simFrame& frame, double seconds);
    // The scenario's datagram at `seconds` with them added.
    static QByteArray datagram(const simScenario& scenario, quint32 frame, double seconds);
};

#endif // SIMTARGETS_H
