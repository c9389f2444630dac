// Speed of the measurement datagram decoder on a realistic frame (two hands
// with five fingers each, four bodies, a Skyrod and ten markers), beside the
// cost of one strtod() per number of the same frame, and the heap
// allocations per decode, which must be none.
//
//   build/bin/norvalib_bench
#include "heapAllocations.h"
#include "decodedRecords.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A frame as the tracking server writes it: three decimals for positions and
// angles, six for rotations.
class FrameText
{
public:
    FrameText()
    {
        line("fr 21753");
        line("ts 39596.024831");
        line("6dcal 5");
        text += "6d 4";
        for (int i = 0; i < 4; ++i) {
            item("[%d 1.000]", i);
            reals(6, 3, i);
            reals(9, 6, i);
        }
        line("");
        text += "6df 1";
        item("[1 1.000 0x%x]", 20);
        reals(6, 3, 7);
        reals(9, 6, 7);
        line("");
        text += "3d 10";
        for (int i = 0; i < 10; ++i) {
            item("[%d 1.000]", 40 + i);
            reals(3, 3, i);
        }
        line("");
        text += "gl 2";
        for (int h = 0; h < 2; ++h) {
            item("[%d 1.000 ", h);
            item("%d 5]", h);
            reals(3, 3, h);
            reals(9, 6, h);
            for (int f = 0; f < 5; ++f) {
                reals(3, 3, f);
                reals(9, 6, f);
                reals(6, 3, f);
            }
        }
        line("");
    }

    // Where each number of the text starts.
    std::vector<const char*> numbers() const
    {
        std::vector<const char*> starts;
        for (const char* p = text.c_str(); *p; ++p) {
            if ((*p == '-' || (*p >= '0' && *p <= '9')) && p != text.c_str() && (p[-1] == ' ' || p[-1] == '['))
                starts.push_back(p);
        }
        return starts;
    }

    std::string text;

private:
    void line(const char* content)
    {
        text += content;
        text += "\r\n";
    }

    void item(const char* format, int value)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, format, value);
        text += ' ';
        text += buffer;
    }

    void reals(int count, int decimals, int seed)
    {
        text += '[';
        for (int i = 0; i < count; ++i) {
            const double value = (decimals == 6 ? 1.0 : 873.0) * std::sin(1.7 * seed + 0.9 * i + 0.3);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, i ? " %.*f" : "%.*f", decimals, value);
            text += buffer;
        }
        text += ']';
    }
};

void decodeFrame(benchmark::State& state)
{
    const FrameText frame;
    const double numbers = double(frame.numbers().size());
    static decodedRecords records;
    const norvalib_outputs out = records.outputs();

    long allocations = 0;
    for (auto _ : state) {
        const long before = heapAllocations();
        norvalib_reset_outputs(out);
        const int decoded = norvalib_decode(frame.text.c_str(), frame.text.size(), out);
        allocations += heapAllocations() - before;
        benchmark::DoNotOptimize(decoded);
        benchmark::ClobberMemory();
        if (!decoded || records.nhand != 2 || records.hand[1].fingerCount != 5 || records.nmarker != 10) {
            state.SkipWithError("the frame did not decode");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["bytes"] = double(frame.text.size());
    state.counters["numbers"] = numbers;
    state.counters["allocs/decode"] = state.iterations() ? double(allocations) / double(state.iterations()) : 0.0;
    state.counters["ns/number"] = benchmark::Counter(double(state.iterations()) * numbers,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("per datagram");
}
BENCHMARK(decodeFrame)->Unit(benchmark::kMicrosecond);

// The floor set by the C library: one strtod() per number of the same frame,
// with nothing else done.
void strtodPerNumber(benchmark::State& state)
{
    const FrameText frame;
    const std::vector<const char*> numbers = frame.numbers();

    for (auto _ : state) {
        double sum = 0.0;
        for (const char* number : numbers)
            sum += std::strtod(number, nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["numbers"] = double(numbers.size());
    state.counters["ns/number"] = benchmark::Counter(double(state.iterations()) * double(numbers.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("per datagram");
}
BENCHMARK(strtodPerNumber)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
