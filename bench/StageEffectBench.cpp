// The performance stage's effect layer in one frame's tick: 200 live effects (timed ones,
// straight flights and arcs in equal parts) stepped by `PerformanceStage::process`, against an
// eighth of the 4 ms frame budget. Effects that arrive are replaced, so 200 stay live.
#include "BenchRatio.h"
#include "item/PerformanceStage.h"
#include "scene/Scene.h"
#include "shell/Sys.h"

namespace {
constexpr int32_t LIVE_EFFECTS = 200;

void add_one(int32_t k) {
    const int32_t x = 20 + (k * 37) % 600, y = 20 + (k * 53) % 400;
    switch (k % 3) {
    case 0:
        performance_stage.add_effect(nullptr, nullptr, x, y, 0, 60000, -1, -1, 0, false, nullptr, nullptr, 0, 0);
        break;
    case 1:
        performance_stage.add_effect(nullptr, nullptr, x, y, 0, 0, 620 - x, 420 - y, 0, false, nullptr, nullptr, 0,
                                     0);
        break;
    default:
        performance_stage.add_effect(nullptr, nullptr, x, y, 0, 0, 620 - x, 420 - y, 0, true, nullptr, nullptr, 0,
                                     0);
        break;
    }
}

void StageEffectTick(benchmark::State& state) {
    performance_stage.scene = new Scene;
    performance_stage.scene->init();
    performance_stage.sector = performance_stage.scene->add_sector();
    sys.elapsed_ms = 16;
    sys.game_time_ms = 0;
    int32_t next = 0;
    for (auto _ : state) {
        while (int32_t(performance_stage.effects.size()) < LIVE_EFFECTS)
            add_one(next++);
        sys.game_time_ms += 16;
        performance_stage.process();
    }
    performance_stage.deinit();
}
} // namespace

BENCHMARK(StageEffectTick)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bench_budget_row("stage effects, 200 live, per frame", "StageEffectTick", 0.0005);
    return bench_ratio_main(argc, argv);
}
