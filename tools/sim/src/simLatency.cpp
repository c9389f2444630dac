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
    hand.pose.setColumn(3, hand.pose.getColumn(3) - tipInRoom, 1.0);
    m_inside.hands.append(hand);
}

simFrame simLatency::frame(bool inside) const
{
    simFrame result = m_inside;
    if (!inside) {
        hxMatrix& pose = result.hands.first().pose;
        pose.setColumn(3, pose.getColumn(3) + hxVector(0.0, 0.0, liftHeight), 1.0);
    }
    return result;
}

QByteArray simLatency::datagram(quint32 frameNumber, double seconds, bool inside) const
{
    return simDatagram::format(frameNumber, seconds, frame(inside));
}

double simLatency::percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const int rank = int(std::ceil(p / 100.0 * values.size()));
    return values.at(std::clamp(rank, 1, values.size()) - 1);
}
