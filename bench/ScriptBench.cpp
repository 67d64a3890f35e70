// The event-script engine against its targets: compiling a 2,000-line script under 20 ms,
// and one tick of 200 scripts held in WAIT blocks under 200 microseconds.
#include "BenchRatio.h"
#include "script/ScriptBuiltinFamily.h"
#include "script/ScriptFuncNode.h"
#include "script/ScriptStatementCompile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Statements of every common kind, one to a line.
std::string long_script(int lines) {
    std::string text = "\"Bench\" {\n INT a\n FLOAT f\n STRING s\n";
    for (int i = 4; i < lines - 1; ++i) {
        switch (i % 5) {
        case 0:
            text += " a = ( a + " + std::to_string(i) + " * 2 )\n";
            break;
        case 1:
            text += " IF ( a > 3 && f < 2.5 ) { f = ( f + 0.5 ) }\n";
            break;
        case 2:
            text += " FUNC(\"call\", a, \"text\", XYZ(1, 2, 3))\n";
            break;
        case 3:
            text += " ID " + std::to_string(i) + " { s = \"x\" }\n";
            break;
        default:
            text += " WAIT { FUNC(\"wait\") }\n";
            break;
        }
    }
    return text + "}\n";
}

void CompileTwoThousandLines(benchmark::State& state) {
    const std::string text = long_script(2000);
    for (auto _ : state) {
        ScriptStatementCompile root;
        benchmark::DoNotOptimize(root.compile(text.c_str()));
    }
}
BENCHMARK(CompileTwoThousandLines)->Unit(benchmark::kMillisecond);

// Built-ins that never finish, so every script stays held in its WAIT.
class Busy : public ScriptBuiltinFamily {
public:
    void execute(ScriptFuncNode&, uint8_t, void*) override {}
    bool poll(ScriptFuncNode&, void*) override { return false; }
};

void TickOfTwoHundredWaitingScripts(benchmark::State& state) {
    Busy busy;
    ScriptBuiltinFamily* game_family = ScriptFuncNode::families[0];
    ScriptFuncNode::families[0] = &busy;
    std::vector<std::unique_ptr<ScriptStatementCompile>> roots;
    for (int i = 0; i < 200; ++i) {
        auto root = std::make_unique<ScriptStatementCompile>();
        root->compile("\"W\" { INT n  WAIT { FUNC(\"walk\", n) }  n = ( n + 1 )  IF ( n > 100 ) { n = 0 } }");
        roots.push_back(std::move(root));
    }
    for (auto _ : state) {
        for (auto& root : roots)
            benchmark::DoNotOptimize(root->run(4, nullptr));
    }
    ScriptFuncNode::families[0] = game_family;
}
BENCHMARK(TickOfTwoHundredWaitingScripts)->Unit(benchmark::kMicrosecond);
} // namespace

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("compiling a 2,000-line script", "CompileTwoThousandLines", 0.02);
    bench_budget_row("a tick of 200 waiting scripts", "TickOfTwoHundredWaitingScripts", 0.0002);
    return 0;
}();
