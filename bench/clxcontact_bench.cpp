// Speed of the column-wise intersection volume of a finger tip and the demo
// box beside the cell-by-cell visit of the grid it replaces, over the same
// five finger tips, with the heap allocations per call (which must be none).
// After the runs, the ratio of the two for each scene.
//
//   build/bin/clxcontact_bench
#include "clxCellByCellVolume.h"
#include "clxContact.h"
#include "heapAllocations.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The demo's 50 mm cube.
const hxVector boxMin(-25.0);
const hxVector boxMax(25.0);

struct Tip
{
    hxVector centre;
    double radius;
};

// Hands of five finger tips. At the object: tips of radius 7 to 10 near a
// face of the cube, from 10 mm inside to 12 mm outside, as a hand that holds
// it. Engulfing: tips of radius 20 to 40 around the centre, the case where
// the most grid columns are partly covered.
std::vector<Tip> hands(int scene)
{
    std::mt19937 random(7);
    const auto uniform = [&](double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); };
    std::vector<Tip> tips;
    for (int finger = 0; finger < 5 * 64; ++finger) {
        if (scene == 0) {
            hxVector centre(uniform(-20, 20), uniform(-20, 20), uniform(-20, 20));
            const int axis = finger % 3;
            centre[axis] = (finger % 2 ? 25.0 : -25.0) + (finger % 2 ? 1 : -1) * uniform(-10, 12);
            tips.push_back(Tip{centre, uniform(7, 10)});
        } else {
            tips.push_back(Tip{hxVector(uniform(-8, 8), uniform(-8, 8), uniform(-8, 8)), uniform(20, 40)});
        }
    }
    return tips;
}

const char* sceneName(int scene)
{
    return scene == 0 ? "at the object" : "engulfing";
}

template <double (*volume)(const hxVector&, const hxVector&, const hxVector&, double)>
void fiveFingers(benchmark::State& state)
{
    const std::vector<Tip> tips = hands(int(state.range(0)));
    std::size_t next = 0;
    long allocations = 0;
    double sum = 0.0;
    for (auto _ : state) {
        const long before = heapAllocations();
        for (int finger = 0; finger < 5; ++finger, ++next) {
            const Tip& tip = tips[next % tips.size()];
            sum += volume(boxMin, boxMax, tip.centre, tip.radius);
        }
        allocations += heapAllocations() - before;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs/call"] = state.iterations() ? double(allocations) / double(5 * state.iterations()) : 0.0;
    state.SetItemsProcessed(int64_t(5 * state.iterations()));
    state.SetLabel(std::string("per hand of five, ") + sceneName(int(state.range(0))));
}

void columnWise(benchmark::State& state)
{
    fiveFingers<clxContact::getIntersectionVolume>(state);
}
BENCHMARK(columnWise)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void cellByCell(benchmark::State& state)
{
    fiveFingers<cellByCellVolume>(state);
}
BENCHMARK(cellByCell)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Keeps the time of every run so that the two ways can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        for (int scene = 0; scene < 2; ++scene) {
            const std::string arg = "/" + std::to_string(scene);
            const auto fast = times.find("columnWise" + arg);
            const auto slow = times.find("cellByCell" + arg);
            if (fast != times.end() && slow != times.end() && fast->second > 0.0)
                std::printf("%s: column-wise is %.0f times faster than cell by cell\n", sceneName(scene),
                            slow->second / fast->second);
        }
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatios();
    return 0;
}
