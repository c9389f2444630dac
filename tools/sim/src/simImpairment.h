// Faults of a tracking installation put on a simulated stream on purpose, so
// that the viewer's installation check has something to find: a share of
// frames lost on the way, send times that jitter, and a scene held still
// whose hands and bodies tremble with a given noise.
//
// Like a scenario, every decision is a pure function of the frame number
// (and the seed): the same frame is always dropped or kept, delayed by the
// same time and given the same noise, so a test can build the very stream
// the simulator sends without a clock or a socket.
#ifndef SIMIMPAIRMENT_H
#define SIMIMPAIRMENT_H

#include "simHandState.h"

#include <QByteArray>
#include <QtGlobal>

class simScenario;

class simImpairment
{
public:
    // Bounds of the settings: a delay of a tenth of a second and a tremble
    // of a centimetre are far beyond any installation worth checking.
    static constexpr double maxDropShare = 0.9;
    static constexpr double maxJitterMs = 100.0;
    static constexpr double maxStillNoiseMm = 10.0;

    // Share of frames never sent, 0 to maxDropShare.
    double dropShare = 0.0;
    // Each frame is sent up to this many milliseconds after its due time,
    // evenly spread; frames still leave in their order.
    double jitterMs = 0.0;
    // Negative: the scene moves as scripted. Otherwise it stands still at its
    // start, and every hand and body position trembles with this standard
    // deviation in millimetres along each axis.
    double stillNoiseMm = -1.0;
    quint32 seed = 1;

    bool dropped(quint32 frame) const;
    qint64 delayUs(quint32 frame) const;
    simFrame frameAt(const simScenario& scenario, quint32 frame, double seconds) const;
    // The datagram the impaired server would send for the frame.
    QByteArray datagram(const simScenario& scenario, quint32 frame, double seconds) const;

private:
    // A number in [0, 1) fixed by the seed, the frame and the stream.
    double uniform(quint32 frame, quint32 stream) const;
    // A normally distributed number of standard deviation 1.
    double gaussian(quint32 frame, quint32 stream) const;
    hxVector tremble(quint32 frame, quint32 stream) const;
};

#endif // SIMIMPAIRMENT_H
