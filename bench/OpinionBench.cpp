// The opinion rules: compiling the sample rule source, and evaluating all 53 sample opinions
// for one customer (variables measured from a fixed table, so the time is the evaluator's).
// Targets: compiling under 10 ms, the 53 opinions under 20 microseconds.
#include "food/OpinEval.h"
#include "food/OpinRes.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

std::string sample_source() {
    std::ifstream in(std::string(MV_GAME_DIR) + "/RESOURCE/OPINION.TXT", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FixedMeasure : public OpinionMeasure {
public:
    float measure(int32_t number) override { return float(number % 37); }
};

void BM_OpinionCompileSample(benchmark::State& state) {
    const std::string source = sample_source();
    OpinRes res;
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (res.compile_text(source, "OPINION.TXT", bytes))
            state.SkipWithError("the sample does not compile");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_OpinionCompileSample)->Unit(benchmark::kMillisecond);

void BM_OpinionEvaluateAll(benchmark::State& state) {
    OpinRes res;
    std::vector<uint8_t> bytes;
    if (res.compile_text(sample_source(), "OPINION.TXT", bytes) ||
        !res.read_bytes(bytes.data(), bytes.size())) {
        state.SkipWithError("the sample does not compile");
        return;
    }
    FixedMeasure measure;
    for (auto _ : state) {
        int32_t sum = 0;
        for (int32_t id = 1; id <= res.opinion_count(); ++id)
            sum += opin_get_level(*res.get(id), measure);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OpinionEvaluateAll)->Unit(benchmark::kMicrosecond);

} // namespace
