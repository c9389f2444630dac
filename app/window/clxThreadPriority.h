#ifndef CLXTHREADPRIORITY_H
#define CLXTHREADPRIORITY_H

#include <QtGlobal>

// Keeps the drawing from crowding out the tracking loop. A software renderer
// spreads each frame over threads of its own, as many as there are cores; a
// woken tracking loop would wait behind them. Any user may lower the priority
// of the process's own threads (raising the nice value needs no privilege),
// so every thread but the loop's is lowered; threads started later by the
// GUI thread inherit its lowered priority.
class clxThreadPriority
{
public:
    // The nice value the other threads are given.
    static constexpr int niceIncrement = 10;

    // Lowers every thread of this process except the one with the given
    // kernel thread ID; a thread already lowered stays as it is. Nothing
    // happens where the system does not list a process's threads.
    static void favour(qint64 threadId);
};

#endif // CLXTHREADPRIORITY_H
