// Exporting a recording as a CSV table, side by side with reading the same
// recording alone: a minute of the simulator's two-hand scene at 100 frames
// a second (two hands of five fingers, a body, four markers: 17 rows a
// datagram).
//
// - readRecording: hxRecording::read() of the file, nothing else;
// - convertDatagrams: the rows of the datagrams already in memory;
// - exportToFile: the whole export, reading, converting and writing a file.
//
// "rows/s" is the export's rows per second of each step (for reading: the
// rows the same datagrams give), "s/hour" the time the step takes for an
// hour's recording at 100 Hz.
//
//   build/bin/export_bench
#include "hxRecording.h"
#include "hxRecordingCsv.h"
#include "simScenario.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const int framesPerSecond = 100;
const int frames = 60 * framesPerSecond;
const double framesPerHour = 3600.0 * framesPerSecond;

// The recording, written once for every benchmark of the run.
class Recording
{
public:
    Recording()
    {
        const simScenario scene(simScenario::TwoHands);
        QByteArray content = hxRecording::header;
        for (int i = 0; i < frames; ++i) {
            const double seconds = double(i) / framesPerSecond;
            hxRecording::appendRecord(&content, qint64(i) * 1000000 / framesPerSecond,
                                      scene.datagram(quint32(i + 1), seconds));
        }
        path = folder.filePath(QStringLiteral("take.rec"));
        QFile file(path);
        valid = folder.isValid() && file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
        bytes = content.size();
        QString error;
        hxRecordingCsv::Summary summary;
        valid = valid && hxRecordingCsv::exportRecording(path, table(), &summary, &error) && summary.skipped == 0;
        rows = summary.rows;
    }

    QString table() const { return folder.filePath(QStringLiteral("take.csv")); }

    QTemporaryDir folder;
    QString path;
    bool valid = false;
    qint64 bytes = 0;
    qint64 rows = 0;
};

const Recording& recording()
{
    static const Recording made;
    return made;
}

void setCounters(benchmark::State& state)
{
    const Recording& r = recording();
    const double runs = double(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(runs * double(r.rows), benchmark::Counter::kIsRate);
    state.counters["s/hour"] =
        benchmark::Counter(runs * frames / framesPerHour, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rows"] = double(r.rows);
    state.SetBytesProcessed(int64_t(state.iterations()) * r.bytes);
}

void readRecording(benchmark::State& state)
{
    const Recording& r = recording();
    if (!r.valid) {
        state.SkipWithError("the recording could not be made");
        return;
    }
    QVector<hxRecordedDatagram> datagrams;
    QString error;
    for (auto _ : state) {
        if (!hxRecording::read(r.path, &datagrams, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(datagrams.data());
    }
    setCounters(state);
}
BENCHMARK(readRecording)->Unit(benchmark::kMillisecond);

void convertDatagrams(benchmark::State& state)
{
    const Recording& r = recording();
    QVector<hxRecordedDatagram> datagrams;
    QString error;
    if (!r.valid || !hxRecording::read(r.path, &datagrams, &error)) {
        state.SkipWithError("the recording could not be made");
        return;
    }
    hxRecordingCsv converter;
    QByteArray table;
    for (auto _ : state) {
        table.resize(0);
        for (const hxRecordedDatagram& datagram : qAsConst(datagrams))
            converter.appendRows(datagram.timeUs, datagram.data, &table);
        benchmark::DoNotOptimize(table.data());
    }
    setCounters(state);
}
BENCHMARK(convertDatagrams)->Unit(benchmark::kMillisecond);

void exportToFile(benchmark::State& state)
{
    const Recording& r = recording();
    if (!r.valid) {
        state.SkipWithError("the recording could not be made");
        return;
    }
    hxRecordingCsv::Summary summary;
    QString error;
    for (auto _ : state) {
        if (!hxRecordingCsv::exportRecording(r.path, r.table(), &summary, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    setCounters(state);
}
BENCHMARK(exportToFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
