#include "simTargets.h"

#include "simDatagram.h"
#include "simScenario.h"

#include <cmath>

void simTargets::addTo(simFrame& frame, double seconds)
{
    const double phase = 2.0 * hxPi * seconds / buttonCycle;

    // To the right of the hands, held with its tip toward them; its handle
    // runs back along its -z axis, outward and down, and swings to and fro.
    simDeviceState skyrod;
    skyrod.buttons = std::fmod(seconds, buttonCycle) < 1.0 ? 1u : 0u;
    skyrod.pose = hxMatrix().translation(hxVector(100.0, 10.0, 30.0)) * hxMatrix().rotationZ(15.0 * std::sin(phase))
                * hxMatrix().rotationY(-50.0);
    frame.skyrods.append(skyrod);

    // To their left, the stylus leaning in from its tip, which circles 10 mm
    // about a point just above the floor.
    simDeviceState tool;
    tool.pose = hxMatrix().translation(hxVector(-160.0 + 10.0 * std::cos(phase), -10.0 + 10.0 * std::sin(phase), 5.0))
              * hxMatrix().rotationY(30.0);
    frame.tools.append(tool);

    const hxVector floor[] = {hxVector(-120.0, -100.0, 0.0), hxVector(120.0, 100.0, 0.0)};
    for (int i = 0; i < 2; ++i) {
        simMarkerState marker;
        marker.id = quint32(4 + i);
        marker.position = floor[i];
        frame.markers.append(marker);
    }
}

QByteArray simTargets::datagram(const simScenario& scenario, quint32 frame, double seconds)
{
    simFrame state = scenario.frameAt(seconds);
    addTo(state, seconds);
    return simDatagram::format(frame, seconds, state);
}
