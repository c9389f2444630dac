/*
 * Installs handlers for SIGINT, SIGTERM and SIGHUP that write the signal number as one byte into a
 * nonblocking socket pair. A QSocketNotifier on the other end wakes the event loop, and readSignal
 * drains the pending bytes and emits quitRequested once. The socket pair is file-static because a
 * handler can reach only global state. If socketpair fails, no handler is installed and the
 * destructor does nothing.
 */
#include "clxQuitSignals.h"

#include <QSocketNotifier>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int quitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler can reach nothing but this: the writing end for the handler,
// the reading end for the notifier.
int signalSocket[2] = {-1, -1};

void writeSignal(int signalNumber)
{
    // errno is restored because the interrupted code may be reading it when the handler returns.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // A full socket already holds a request to quit.
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

clxQuitSignals::clxQuitSignals(QObject* parent)
    : QObject(parent)
    , notifier(nullptr)
{
    assert(signalSocket[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSocket) != 0)
        return;
    notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &clxQuitSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signalNumber : quitSignals)
        sigaction(signalNumber, &action, nullptr);
}

clxQuitSignals::~clxQuitSignals()
{
    if (!notifier)
        return;
    for (int signalNumber : quitSignals)
        std::signal(signalNumber, SIG_DFL);
    delete notifier;
    ::close(signalSocket[0]);
    ::close(signalSocket[1]);
    signalSocket[0] = signalSocket[1] = -1;
}

void clxQuitSignals::readSignal()
{
    char bytes[16];
    while (::read(signalSocket[1], bytes, sizeof bytes) > 0) {
    }
    emit quitRequested();
}
