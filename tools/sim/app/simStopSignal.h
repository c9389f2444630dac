// Turns Ctrl-C (SIGINT) and SIGTERM into a readable descriptor, so that every
// wait of the simulator (for the next frame, for a datagram) ends on them at
// once and the command can close its files and sockets and report.
//
// Create it first in main(), before anything may start a thread: the two
// signals are blocked in the creating thread and read from the descriptor.
#ifndef SIMSTOPSIGNAL_H
#define SIMSTOPSIGNAL_H

#include <chrono>

class simStopSignal
{
public:
    using Clock = std::chrono::steady_clock;

    enum Wake { Timeout, Readable, Stopped };

    simStopSignal();
    ~simStopSignal();
    simStopSignal(const simStopSignal&) = delete;
    simStopSignal& operator=(const simStopSignal&) = delete;

    bool isValid() const { return m_descriptor >= 0; }
    bool stopped() const { return m_stopped; }

    // Waits until `descriptor` (none when -1) is readable, `deadline` has
    // passed or a stop signal arrives; Stopped wins over the other two.
    Wake waitUntil(int descriptor, Clock::time_point deadline);
    Wake waitForever(int descriptor) { return waitUntil(descriptor, Clock::time_point::max()); }

private:
    int m_descriptor = -1;
    bool m_stopped = false;
};

#endif // SIMSTOPSIGNAL_H
