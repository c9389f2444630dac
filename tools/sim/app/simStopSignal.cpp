/*
 * Blocks SIGINT and SIGTERM in the constructing thread and receives them through a signalfd, so
 * one ppoll can wait for them and for a caller's descriptor together. Once a wait sees a stop it
 * sets m_stopped, and every later wait returns Stopped at once.
 */
#include "simStopSignal.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

simStopSignal::simStopSignal()
{
    const sigset_t set = stopSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0)
        m_descriptor = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

simStopSignal::~simStopSignal()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

simStopSignal::Wake simStopSignal::waitUntil(int descriptor, Clock::time_point deadline)
{
    for (;;) {
        if (m_stopped)
            return Stopped;
        pollfd fds[2] = {{m_descriptor, POLLIN, 0}, {descriptor, POLLIN, 0}};
        timespec timeout = {0, 0};
        timespec* timeoutPointer = nullptr;
        if (deadline != Clock::time_point::max()) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
            // A deadline already past leaves a zero timeout, so ppoll returns at once. A deadline
            // of max leaves the pointer null and waits without limit.
            if (left.count() > 0) {
                timeout.tv_sec = time_t(left.count() / 1000000000);
                timeout.tv_nsec = long(left.count() % 1000000000);
            }
            timeoutPointer = &timeout;
        }
        const int ready = ppoll(fds, descriptor >= 0 ? 2 : 1, timeoutPointer, nullptr);
        if (ready < 0) {
            // Retried with the timeout worked out afresh from the deadline.
            if (errno == EINTR)
                continue;
            // A wait that cannot work must not spin or hang: treat it as a
            // request to stop.
            m_stopped = true;
            return Stopped;
        }
        // Checked first, so a stop wins over a readable descriptor or a passed deadline.
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info;
            // The descriptor is non-blocking, so this drains every queued signal and ends on the
            // first failed read.
            while (read(m_descriptor, &info, sizeof info) == ssize_t(sizeof info)) {
            }
            m_stopped = true;
            return Stopped;
        }
        // POLLERR counts as readable, so the caller's own read reports the error.
        if (descriptor >= 0 && (fds[1].revents & (POLLIN | POLLERR)))
            return Readable;
        if (ready == 0 || (deadline != Clock::time_point::max() && Clock::now() >= deadline))
            return Timeout;
    }
}
