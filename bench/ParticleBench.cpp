// Compiling a particle script on its first request, as an effect that appears for the first
// time does in the middle of a frame: a 200-line script must compile in under 1 ms.
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEmitterRes.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Ten sequences of twenty lines each (204 lines in all): every value form, comments and events.
std::string long_script() {
    std::string s = "// a busy effect\r\nPARTICLESYSTEM \" Busy \" 1.00\r\n{\r\n";
    int lines = 3;
    for (int k = 1; lines < 197; ++k) {
        char head[64];
        std::snprintf(head, sizeof head, "    EVENTSEQUENCE \" Part%d \"\r\n    {\r\n", k);
        s += head;
        s += "        LIFETIME = RANDOM(1, 2)\r\n"
             "        EMITRATE = RANDOM(10, 20)\r\n"
             "        NUMPARTICLES = 40\r\n"
             "        FOLLOWCAMERA = 1\r\n"
             "        SPAWNDIR = XYZ(RANDOM(-1, 1), RANDOM(-1, 1), RANDOM(2, 3))\r\n"
             "        EMITRADIUS = XYZ(RANDOM(-0.1, 0.1), RANDOM(-0.1, 0.1), 0)\r\n"
             "        GRAVITY = XYZ(0, 0, -9.8)\r\n"
             "        COLOROP = COLOR_MODULATE\r\n"
             "        ALPHAOP = ALPHA_MODULATE\r\n"
             "        INITIAL SIZE = RANDOM(0.2, 0.3)   // start small\r\n"
             "        INITIAL COLOR = RGBA(255, RANDOM(100, 200), 50, 255)\r\n"
             "        FADE SO AT RANDOM(0.5, 0.7) SIZE = 1\r\n"
             "        AT 0.8 VELOCITYZ = RANDOM(0.5, 1)\r\n"
             "        FADE SO FINAL COLOR = RGBA(80, 80, 80, 0)\r\n"
             "        FADE SO FINAL SIZE = 2\r\n"
             "        AT 1 EVENTTIMER = 0.9\r\n"
             "    }\r\n";
        lines += 20;
    }
    s += "}\r\n";
    return s;
}

// A one-member archive in a scratch game folder, made the current folder.
void write_archive(const std::string& member, const std::string& text) {
    std::vector<uint8_t> out;
    auto put32 = [&out](int32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    put32(1);
    char entry[34] = {};
    std::strncpy(entry, member.c_str(), 33);
    out.insert(out.end(), entry, entry + 34);
    put32(4 + 2 * 38);
    std::memset(entry, 0, sizeof entry);
    out.insert(out.end(), entry, entry + 34);
    put32(4 + 2 * 38 + int32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    std::filesystem::create_directories("RESOURCE");
    std::ofstream("RESOURCE/PSCRIPT.RES", std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}
} // namespace

static void ParticleScriptFirstRequest(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("mvbench-particle-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    write_archive("BUSY.TXT", long_script());

    ParticleEmitterRes res;
    res.init();
    for (auto _ : state) {
        if (!res.compile(1)) state.SkipWithError(particle_compile_message);
        state.PauseTiming(); // forget the template, so the next request compiles again
        delete res.entry(1)->emitter_template;
        res.entry(1)->emitter_template = nullptr;
        state.ResumeTiming();
    }
    res.free();
    std::filesystem::current_path(old_dir);
    std::filesystem::remove_all(dir);
}
BENCHMARK(ParticleScriptFirstRequest)->Unit(benchmark::kMicrosecond);
