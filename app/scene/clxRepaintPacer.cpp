#include "clxRepaintPacer.h"

#include <cmath>

clxRepaintPacer::clxRepaintPacer(double refreshHz)
  : refreshPeriod(0),
    nextSlot(0)
{
    setRefreshRate(refreshHz);
}

void clxRepaintPacer::setRefreshRate(double hz)
{
    refreshPeriod = qint64(std::llround(1e9 / hz));
}

qint64 clxRepaintPacer::delay(qint64 now) const
{
    return now < nextSlot ? nextSlot - now : 0;
}

void clxRepaintPacer::painted(qint64 now)
{
    // Up to half a period late still counts as the slot's own paint.
    const bool onGrid = now >= nextSlot && now - nextSlot <= refreshPeriod / 2;
    nextSlot = (onGrid ? nextSlot : now) + refreshPeriod;
}
