/*
 * Draws every impairment from a hash of seed, frame and stream, keeping no state between calls:
 * uniform gives the raw numbers, gaussian and tremble shape them, and frameAt either passes the
 * scripted frame through or freezes it at 0 s with each hand and body shaken.
 */
#include "simImpairment.h"

#include "simDatagram.h"
#include "simScenario.h"

#include <cmath>

namespace {

// Independent random streams per frame.
enum Stream : quint32 { DropStream = 1, DelayStream = 2, NoiseStreams = 16 };

quint64 mix(quint64 x)
{
    // SplitMix64's finaliser: neighbouring inputs give unrelated outputs.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

double simImpairment::uniform(quint32 frame, quint32 stream) const
{
    const quint64 bits = mix((quint64(seed) << 40) ^ (quint64(stream) << 32) ^ quint64(frame));
    // The top 53 of the 64 hashed bits, divided by 2^53, give a double in [0, 1) that never
    // reaches 1.
    return double(bits >> 11) * (1.0 / 9007199254740992.0);
}

double simImpairment::gaussian(quint32 frame, quint32 stream) const
{
    // Box-Muller over two uniforms of their own streams.
    const double u = 1.0 - uniform(frame, 2 * stream);
    const double v = uniform(frame, 2 * stream + 1);
    // 1 - uniform lies in (0, 1], which keeps the log finite; gaussian stream s draws on uniform
    // streams 2s and 2s+1, so noise streams from 16 up stay clear of the drop and delay streams.
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
}

hxVector simImpairment::tremble(quint32 frame, quint32 stream) const
{
    return hxVector(gaussian(frame, stream), gaussian(frame, stream + 1), gaussian(frame, stream + 2)) * stillNoiseMm;
}

bool simImpairment::dropped(quint32 frame) const
{
    return dropShare > 0.0 && uniform(frame, DropStream) < dropShare;
}

qint64 simImpairment::delayUs(quint32 frame) const
{
    // E.g. jitterMs 20 and a draw of 0.5 give 10000 us.
    return qint64(std::llround(uniform(frame, DelayStream) * jitterMs * 1000.0));
}

simFrame simImpairment::frameAt(const simScenario& scenario, quint32 frame, double seconds) const
{
    if (stillNoiseMm < 0.0)
        return scenario.frameAt(seconds);
    simFrame state = scenario.frameAt(0.0);
    quint32 stream = NoiseStreams;
    for (simHandState& hand : state.hands) {
        // The offset is applied on the left, in room coordinates; tremble takes streams s to s+2,
        // one per axis, hence the step of three.
        hand.pose = hxMatrix().translation(tremble(frame, stream)) * hand.pose;
        stream += 3;
    }
    for (simBodyState& body : state.bodies) {
        body.pose = hxMatrix().translation(tremble(frame, stream)) * body.pose;
        stream += 3;
    }
    return state;
}

QByteArray simImpairment::datagram(const simScenario& scenario, quint32 frame, double seconds) const
{
    return simDatagram::format(frame, seconds, frameAt(scenario, frame, seconds));
}
