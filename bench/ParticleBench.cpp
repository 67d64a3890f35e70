// Compiling a particle script on its first request, as an effect that appears for the first
// time does in the middle of a frame: a 200-line script must compile in under 1 ms. And one
// world tick of the effect manager with 50 effects of 10,000 live particles in all, their
// quads written for one view: under 2 ms.
#include "render/VgaBuf.h"
#include "mesh/Plane.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "shell/Sys.h"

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

static void ParticleManagerTick(benchmark::State& state) {
    // Every effect keeps 200 particles alive: they live far longer than the run, and a dead
    // one is replaced in its own slot at once.
    ParticleEmitter smoke;
    const bool ok = smoke.compile("PARTICLESYSTEM \" Busy \" 1.00 { SOURCEBLENDING = 5 DESTBLENDING = 6 "
                                  "EVENTSEQUENCE \" Puffs \" { LIFETIME = RANDOM(500, 600) EMITRATE = 4000 "
                                  "NUMPARTICLES = 200 FOLLOWCAMERA = 1 "
                                  "SPAWNDIR = XYZ(RANDOM(-0.1, 0.1), RANDOM(-0.1, 0.1), RANDOM(0.6, 0.9)) "
                                  "EMITRADIUS = XYZ(RANDOM(-0.05, 0.05), RANDOM(-0.05, 0.05), 0) "
                                  "GRAVITY = XYZ(0, 0, RANDOM(0.05, 0.1)) INITIAL SIZE = RANDOM(0.2, 0.3) "
                                  "INITIAL COLOR = RGBA(160, 160, 160, 160) FADE SO FINAL SIZE = 1 "
                                  "FADE SO FINAL COLOR = RGBA(200, 200, 200, 0) } }");
    if (!ok) {
        state.SkipWithError(particle_compile_message);
        return;
    }
    smoke.script_id = 1;
    Scene scene;
    scene.init();
    Sector* sector = scene.add_sector();
    sector->reset({{-1000, -1000, -100}, {1000, 1000, 100}});
    View3D view;
    VgaBuf target;
    target.width = 1024;
    target.height = 768;
    view.init();
    view.set_viewport(&target, &target, 0, 0, 1023, 767);
    view.set_scene(&scene);
    sys.game_time_ms = 1000;
    sys.game_step_ms = 33;
    ParticleEmitterManager manager;
    for (int i = 0; i < 50; ++i)
        manager.create(sector, &smoke, {0, 0, 0}, {float(i % 10) * 20, float(i / 10) * 20, 0}, 1, 0, 0, 0,
                       nullptr);
    for (int i = 0; i < 3; ++i) {
        sys.game_time_ms += 33;
        manager.process(&view);
    }
    int64_t live = 0;
    for (int32_t id = 1; id <= manager.count(); ++id)
        live += manager.get(id)->emitter.count_particles();
    if (live != 10000) state.SkipWithError("the effects do not hold 10,000 live particles");
    for (auto _ : state) {
        sys.game_time_ms += 33;
        manager.process(&view);
    }
    int64_t quads = 0;
    for (int32_t id = 1; id <= manager.count(); ++id)
        quads += manager.get(id)->emitter.plane->vertex_count / 4;
    state.counters["particles"] = double(live);
    state.counters["quads"] = double(quads);
    manager.delete_all();
    scene.reset(nullptr);
}
BENCHMARK(ParticleManagerTick)->Unit(benchmark::kMillisecond);
