// The viewer under a flood of datagrams: embeds the main window, takes it
// online on a free data port, and sends the simulator's grasp scene to it
// on 127.0.0.1 from threads of its own as fast as the loopback takes it.
// Meanwhile the GUI thread gives the tracking loop a command every 20 ms
// (pause, then resume, as the side panel's Pause does) and times how long
// each one waits. At the end it prints the datagrams sent, the CPU the
// viewer used without the senders' threads, and the median and longest wait
// of a command. Run under an X server:
//
//     flood_bench [seconds] [sender threads]

#include "clxWindow.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "simScenario.h"
#include "viewerMeasure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Sends the datagrams in turn to 127.0.0.1:port until told to stop.
class Sender
{
public:
    // The flood ends by itself after `seconds`, even when the viewer's
    // loop holds the GUI thread up for all of it.
    Sender(quint16 port, const std::vector<QByteArray>& datagrams, int seconds)
        : m_end(std::chrono::steady_clock::now() + std::chrono::seconds(seconds))
        , m_thread([this, port, &datagrams] { run(port, datagrams); })
    {
    }

    void stop()
    {
        m_stop = true;
        m_thread.join();
    }

    std::atomic<long> tid{0};
    std::atomic<quint64> sent{0};

private:
    void run(quint16 port, const std::vector<QByteArray>& datagrams)
    {
        tid = long(syscall(SYS_gettid));
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        std::size_t next = 0;
        while (!m_stop && std::chrono::steady_clock::now() < m_end) {
            const QByteArray& data = datagrams[next++ % datagrams.size()];
            if (sendto(fd, data.constData(), std::size_t(data.size()), 0,
                       reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0)
                ++sent;
        }
        close(fd);
    }

    std::atomic<bool> m_stop{false};
    const std::chrono::steady_clock::time_point m_end;
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv)
{
    hxGLCanvas::setDefaultFormat();
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(images);
    QStandardPaths::setTestModeEnabled(true);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int senders = argc > 2 ? std::max(1, atoi(argv[2])) : 2;

    clxWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    const simScenario scenario;
    std::vector<QByteArray> datagrams;
    for (quint32 frame = 0; frame < 1000; ++frame)
        datagrams.push_back(scenario.datagram(frame, frame / 100.0));

    hxNVTestServer server;
    if (!server.goOnline(datagrams.front())) {
        std::fprintf(stderr, "did not go online\n");
        return 1;
    }
    hxNorva* norva = server.norva();
    const quint16 port = server.dataPort();
    runEventLoop(500);

    std::vector<std::unique_ptr<Sender> > flood;
    for (int i = 0; i < senders; ++i)
        flood.push_back(std::make_unique<Sender>(port, datagrams, seconds + 1));
    runEventLoop(200);

    const double cpuBefore = cpuSeconds();
    std::vector<double> senderCpuBefore;
    for (const auto& sender : flood)
        senderCpuBefore.push_back(cpuSecondsOf(QStringLiteral("/proc/self/task/%1/stat").arg(sender->tid)));
    std::vector<double> waitsMs;
    QElapsedTimer clock;
    clock.start();
    bool paused = false;
    while (clock.elapsed() < seconds * 1000) {
        runEventLoop(20);
        QElapsedTimer command;
        command.start();
        paused = !paused;
        if (paused)
            norva->pauseUpdate();
        else
            norva->resumeUpdate();
        waitsMs.push_back(command.nsecsElapsed() / 1e6);
    }
    const double elapsed = clock.elapsed() / 1000.0;
    double senderCpu = 0.0;
    for (std::size_t i = 0; i < flood.size(); ++i)
        senderCpu += cpuSecondsOf(QStringLiteral("/proc/self/task/%1/stat").arg(flood[i]->tid)) - senderCpuBefore[i];
    const double cpu = cpuSeconds() - cpuBefore - senderCpu;
    quint64 sent = 0;
    for (const auto& sender : flood) {
        sender->stop();
        sent += sender->sent;
    }
    if (paused)
        norva->resumeUpdate();

    std::sort(waitsMs.begin(), waitsMs.end());
    std::printf("flood of %d s from %d threads: %llu datagrams sent (%.0f/s), %llu read by the viewer\n"
                "viewer CPU without the senders %.1f %%; %zu commands, wait median %.3f ms, longest %.1f ms\n",
                seconds, senders, static_cast<unsigned long long>(sent), sent / elapsed,
                static_cast<unsigned long long>(norva->getFrameStatistics().getDatagrams()),
                100.0 * cpu / elapsed, waitsMs.size(), waitsMs[waitsMs.size() / 2], waitsMs.back());
    server.goOffline();
    return 0;
}
