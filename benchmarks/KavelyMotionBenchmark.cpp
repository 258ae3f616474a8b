// One frame of the figure's motion: the pose of the clip playing and of the one fading out,
// their blend, and every node's matrix of the rig. The scene view does this 60 times a second.
#include "BenchmarkRun.h"
#include "companion/model/KavelyMotionLibrary.h"
#include "companion/model/KavelyRig.h"

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

void BM_Frame(benchmark::State& state)
{
    KavelyRig rig;
    const KavelyClip playing{KavelyGesture::wave, 2};
    const KavelyClip fading{KavelyGesture::listenNod, 1};
    double time = 0;
    for (auto _ : state) {
        time += 1.0 / 60;
        if (time > 6)
            time = 0;
        const KavelyPose from = KavelyMotionLibrary::sample(fading, time + 3, true, 0.4);
        const KavelyPose to = KavelyMotionLibrary::sample(playing, time, true, 0.4);
        rig.apply(KavelyPose::blend(from, to, time / 6));
        benchmark::DoNotOptimize(rig.world(rig.nodes().size() - 1));
    }
    state.counters["nodes"] = double(rig.nodes().size());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kNanosecond);

// The pose alone, per gesture family.
void BM_Sample(benchmark::State& state)
{
    const std::vector<KavelyClip>& clips = KavelyMotionLibrary::clips();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KavelyMotionLibrary::sample(clips[i], 1.7, true, 0.5));
        i = (i + 7) % clips.size();
    }
}
BENCHMARK(BM_Sample)->Unit(benchmark::kNanosecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    return kavel::runBenchmarks(argc, argv);
}
