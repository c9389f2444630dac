// What recording costs the viewer: the CPU time of the whole process (every
// thread, the recorder's writing thread included) per measurement datagram
// arriving at 1000 per second, without and with recording, side by side.
// Each datagram, a frame of the simulator's two-hand scene, is decoded as the
// viewer decodes it; while recording it is also handed to the recorder, which
// writes it into the temporary folder. The pace is held by sleeping until the
// next millisecond, as a receiver waits for its socket; the "cpu %" counter is
// the share of one core that this takes.
//
//   build/bin/recorder_bench
#include "hxRecorder.h"
#include "decodedRecords.h"
#include "simScenario.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace {

const int datagramsPerSecond = 1000;
// Three seconds per side: 150 flushes of the recorder.
const int datagramCount = 3 * datagramsPerSecond;


double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One second of the scene, sent over and over.
std::vector<QByteArray> sceneDatagrams()
{
    const simScenario scene(simScenario::TwoHands);
    std::vector<QByteArray> datagrams;
    for (int i = 0; i < datagramsPerSecond; ++i)
        datagrams.push_back(scene.datagram(quint32(i + 1), double(i) / datagramsPerSecond));
    return datagrams;
}

void receiveDatagrams(benchmark::State& state, bool recording)
{
    const std::vector<QByteArray> datagrams = sceneDatagrams();
    QTemporaryDir folder;
    hxRecorder recorder;
    if (recording && !recorder.start(folder.filePath(QStringLiteral("bench.rec")))) {
        state.SkipWithError(qPrintable(recorder.errorString()));
        return;
    }
    decodedRecords records;
    const norvalib_outputs out = records.outputs();
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::microseconds(1000000 / datagramsPerSecond);
    const Clock::time_point start = Clock::now();
    Clock::time_point due = start;
    std::size_t next = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        due += interval;
        std::this_thread::sleep_until(due);
        const QByteArray& datagram = datagrams[next++ % datagrams.size()];
        if (recording)
            recorder.add(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count(), datagram);
        norvalib_reset_outputs(out);
        benchmark::DoNotOptimize(norvalib_decode(datagram.constData(), std::size_t(datagram.size()), out));
    }
    // The last flush and the end of the writing thread count too.
    recorder.stop();
    const double cpu = processCpuSeconds() - cpuStart;
    const double real = std::chrono::duration<double>(Clock::now() - start).count();
    if (recording && recorder.count() != int(state.iterations()))
        state.SkipWithError("the recorder lost datagrams");
    state.counters["bytes"] = double(datagrams.front().size());
    state.counters["cpu %"] = 100.0 * cpu / real;
}

void notRecording(benchmark::State& state)
{
    receiveDatagrams(state, false);
}

void recording(benchmark::State& state)
{
    receiveDatagrams(state, true);
}

} // namespace

// A shared machine wakes a sleeping thread late now and then: the median of
// a few runs is steadier than one.
BENCHMARK(notRecording)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(datagramCount)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(recording)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(datagramCount)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
