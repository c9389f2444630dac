// Recording and playback as the viewer runs them, through the tracking
// facade and its loop thread:
//
// - notRecording / recording: the viewer's CPU time while measurement
//   datagrams (frames of the simulator's two-hand scene) arrive on loopback
//   at 1000 per second and are decoded, without and with recording them, side
//   by side. "cpu %" is the share of one core that the viewer's threads take
//   (every thread but the sender's, the recorder's writing thread included).
// - playbackTiming: a recording of 100 frames a second, its intervals
//   jittered by up to 3 ms, played back; "median us" and "p99 us" are how far
//   each frame's step lies from its recorded time.
//
//   xvfb-run -a build/bin/recorder_bench
#include "hxNVFrameStep.h"
#include "hxNVPlaybackState.h"
#include "hxNVTestServer.h"
#include "hxNorva.h"
#include "hxRecorder.h"
#include "hxRecording.h"
#include "simScenario.h"
#include "viewerMeasure.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const int datagramsPerSecond = 1000;
const int secondsPerRun = 3;

double clockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Sends the scene's frames to the port at a steady rate from a thread of its
// own until stopped, and keeps its own CPU time apart.
class Sender
{
public:
    explicit Sender(quint16 port)
    {
        const simScenario scene(simScenario::TwoHands);
        for (int i = 0; i < datagramsPerSecond; ++i)
            datagrams.push_back(scene.datagram(quint32(i + 1), double(i) / datagramsPerSecond));
        socketFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        thread = std::thread([this] { run(); });
    }
    ~Sender()
    {
        stopping = true;
        thread.join();
        close(socketFd);
    }
    double cpu() const { return cpuUsed; }

private:
    void run()
    {
        const auto interval = std::chrono::microseconds(1000000 / datagramsPerSecond);
        Clock::time_point due = Clock::now();
        for (std::size_t next = 0; !stopping; ++next) {
            due += interval;
            std::this_thread::sleep_until(due);
            const QByteArray& datagram = datagrams[next % datagrams.size()];
            sendto(socketFd, datagram.constData(), std::size_t(datagram.size()), 0,
                   reinterpret_cast<const sockaddr*>(&to), sizeof to);
            cpuUsed = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
        }
    }

    std::vector<QByteArray> datagrams;
    int socketFd = -1;
    sockaddr_in to{};
    std::atomic<bool> stopping{false};
    std::atomic<double> cpuUsed{0.0};
    std::thread thread;
};

void receiveDatagrams(benchmark::State& state, bool recording)
{
    hxNorva* norva = hxNorva::getInstance();
    hxNVTestServer server;
    if (!server.goOnline()) {
        state.SkipWithError("the facade did not go online");
        return;
    }
    QTemporaryDir folder;
    QString error;
    if (recording && !norva->startRecording(folder.filePath(QStringLiteral("bench.rec")), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        Sender sender(server.dataPort());
        const double cpuStart = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const Clock::time_point start = Clock::now();
        runEventLoop(1000 * secondsPerRun);
        const double real = std::chrono::duration<double>(Clock::now() - start).count();
        const double viewerCpu = clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart - sender.cpu();
        state.SetIterationTime(real);
        state.counters["cpu %"] = 100.0 * viewerCpu / real;
    }
    const int recorded = norva->recorder()->count();
    norva->stopRecording();
    state.counters["decoded/s"] = double(norva->getFrameStatistics().getFrames()) / (secondsPerRun * state.iterations());
    if (recording)
        state.counters["recorded/s"] = double(recorded) / (secondsPerRun * state.iterations());
    server.goOffline();
}

void notRecording(benchmark::State& state)
{
    receiveDatagrams(state, false);
}

void recording(benchmark::State& state)
{
    receiveDatagrams(state, true);
}

// Notes when the loop steps each frame.
class StepClock : public hxNVFrameStep
{
public:
    void step(const hxNVFrame&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        stamps.push_back(Clock::now());
    }
    QVariant state() const override { return QVariant(); }
    std::vector<Clock::time_point> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return stamps;
    }

private:
    std::mutex mutex;
    std::vector<Clock::time_point> stamps;
};

void playbackTiming(benchmark::State& state)
{
    const int frames = 300;
    const simScenario scene(simScenario::Grasp);
    QByteArray content = hxRecording::header;
    std::vector<qint64> times;
    qint64 timeUs = 0;
    for (int i = 0; i < frames; ++i) {
        times.push_back(timeUs);
        hxRecording::appendRecord(&content, timeUs, scene.datagram(quint32(i + 1), timeUs / 1e6));
        // A fixed pseudo-random jitter, the same in every run.
        timeUs += 10000 + (i * 7919 % 3001) - 1500;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("timing.rec"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    file.close();

    hxNorva* norva = hxNorva::getInstance();
    std::vector<double> errors;
    for (auto _ : state) {
        StepClock clock;
        norva->setFrameStep(&clock);
        QString error;
        if (!norva->startPlayback(path, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        while (norva->getPlaybackState().running || norva->getPlaybackState().index < frames - 1)
            runEventLoop(50);
        norva->disconnect();
        norva->setFrameStep(nullptr);
        const std::vector<Clock::time_point> stamps = clock.taken();
        if (int(stamps.size()) != frames) {
            state.SkipWithError("frames were not played");
            break;
        }
        for (int i = 1; i < frames; ++i) {
            const double playedUs = std::chrono::duration<double, std::micro>(stamps[i] - stamps[0]).count();
            errors.push_back(std::abs(playedUs - double(times[i])));
        }
    }
    if (errors.empty())
        return;
    std::sort(errors.begin(), errors.end());
    state.counters["median us"] = errors[errors.size() / 2];
    state.counters["p99 us"] = errors[errors.size() * 99 / 100];
}

} // namespace

// Five runs of each; --benchmark_enable_random_interleaving=true mixes them,
// so that a change in the machine's load falls on both.
BENCHMARK(notRecording)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond);
BENCHMARK(recording)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond);
BENCHMARK(playbackTiming)->Iterations(3)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
