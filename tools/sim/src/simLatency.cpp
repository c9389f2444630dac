/*
 * Builds the inside frame once and derives each other frame from a copy of it: lifted for outside,
 * with a turning second hand under load.
 */
#include "simLatency.h"

#include "simDatagram.h"
#include "simScenario.h"

#include <algorithm>
#include <cmath>

simLatency::simLatency()
{
    // The open hand of the static scene, alone: no body or marker to decode.
    const simFrame scene = simScenario(simScenario::Static).frameAt(0.0);
    simHandState hand = scene.hands.constFirst();
    const hxVector tipInRoom = hand.pose * hand.fingers[1].tipPosition;
    // Moves the hand so the index tip's room position, R*tip + t, becomes the origin: the new
    // translation is t - (R*tip + t).
    hand.pose.setColumn(3, hand.pose.getColumn(3) - tipInRoom, 1.0);
    m_inside.hands.append(hand);
}

simFrame simLatency::frame(bool inside, bool load, double seconds) const
{
    simFrame result = m_inside;
    const simHandState touching = result.hands.constFirst();
    if (!inside) {
        hxMatrix& pose = result.hands.first().pose;
        pose.setColumn(3, pose.getColumn(3) + hxVector(0.0, 0.0, liftHeight), 1.0);
    }
    if (load) {
        // One turn a second, the hand turning with it.
        const double degrees = 360.0 * (seconds - std::floor(seconds));
        const double radians = degrees * M_PI / 180.0;
        simHandState other = touching;
        other.id = touching.id + 1;
        hxMatrix pose = hxMatrix().rotationZ(degrees) * touching.pose;
        // The circle is centred 400 mm along x; e.g. at 1.25 s the angle is 90 degrees and the
        // second hand stands at (400, 100, 0).
        pose.setColumn(3, hxVector(loadDistance + loadRadius * std::cos(radians), loadRadius * std::sin(radians),
                                   0.0), 1.0);
        other.pose = pose;
        result.hands.append(other);
    }
    return result;
}

QByteArray simLatency::datagram(quint32 frameNumber, double seconds, bool inside, bool load) const
{
    return simDatagram::format(frameNumber, seconds, frame(inside, load, seconds));
}

double simLatency::percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank: 10 values at p 90 give rank 9, the ninth smallest; p 0 gives rank 0, which is
    // clamped to the smallest.
    const int rank = int(std::ceil(p / 100.0 * values.size()));
    return values.at(std::clamp(rank, 1, values.size()) - 1);
}
