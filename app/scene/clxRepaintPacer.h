#ifndef CLXREPAINTPACER_H
#define CLXREPAINTPACER_H

#include <QtGlobal>

// When the scene may be painted next: at most once per refresh period of
// the screen, on a grid of slots one period apart. A paint that comes a
// little after its slot (a timer fires late, the event loop was busy) moves
// the grid not at all, so that the next slot comes that much sooner and
// frames arriving at the screen's rate are each painted; a paint long after
// its slot, or before it, starts the grid anew. Times are nanoseconds of
// one monotonic clock that starts at 0 or later.
class clxRepaintPacer
{
public:
    explicit clxRepaintPacer(double refreshHz = 60.0);

    void setRefreshRate(double hz);
    qint64 period() const { return refreshPeriod; }

    // Nanoseconds to wait from `now` until a paint is due; 0 when it is.
    qint64 delay(qint64 now) const;
    // A paint started at `now`.
    void painted(qint64 now);

private:
    qint64 refreshPeriod;
    qint64 nextSlot;
};

#endif // CLXREPAINTPACER_H
