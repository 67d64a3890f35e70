// Compiling a particle script on its first request, as an effect that appears for the first
// time does in the middle of a frame: a 200-line script must compile in under 1 ms. One world
// tick of the effect manager with 50 effects of 10,000 live particles in all, their quads
// written for one view: under 2 ms. The first frame of an effect whose script asks for two
// billion particles at six million a second (the script is refused): under 5 ms of processor
// time. And 40,000 particles spawned in one frame of one effect, against the same particles
// spawned into a std::vector reserved for them.
#include "BenchClock.h"
#include "BenchRatio.h"
#include "core/ByteAngle.h"
#include "core/Misc.h"
#include "mesh/Plane.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "scene/particle/ParticleList.h"
#include "scene/particle/ParticleSequence.h"
#include "shell/Sys.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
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

// The seconds of `what`, by the clock of the row: the wall clock, or this thread's processor time.
template <typename F> double seconds_of(F&& what, bool processor = false) {
    if (processor) {
        const double start = thread_seconds();
        what();
        return thread_seconds() - start;
    }
    const auto start = std::chrono::steady_clock::now();
    what();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A scratch game folder made the current folder for as long as it lives.
struct ScratchFolder {
    std::filesystem::path dir, old_dir = std::filesystem::current_path();
    explicit ScratchFolder(const char* name)
        : dir(std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~ScratchFolder() {
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }
};

// A view onto a target of the given size, as the game's views draw.
struct SizedView : View3D {
    VgaBuf target;
    SizedView(int32_t width, int32_t height) {
        target.width = width;
        target.height = height;
        init();
        set_viewport(&target, &target, 0, 0, width - 1, height - 1);
    }
};

// A budget as a row's peer: every iteration takes exactly that long.
void budget(benchmark::State& state, double seconds) {
    for (auto _ : state)
        state.SetIterationTime(seconds);
}

// The damaged script that once froze the game (tests/fixtures/damaged/particle/
// numparticles-2e9-rate-6e6.txt): two billion particles at six million a second.
const char* const FROZEN_SCRIPT = "PARTICLESYSTEM \" T \" 1.00 { EVENTSEQUENCE \" S \" { NUMPARTICLES = "
                                  "2000000000 EMITRATE = 6000000 LIFETIME = 100 } }";

constexpr int32_t SPAWNED = 40000;
// One frame of a second at 40,000 a second spawns them all.
const char* const BURST_SCRIPT = "PARTICLESYSTEM \" Burst \" 1.00 { EVENTSEQUENCE \" B \" { LIFETIME = "
                                 "RANDOM(50, 100) EMITRATE = 40000 NUMPARTICLES = 40000 "
                                 "SPAWNDIR = XYZ(RANDOM(-1, 1), RANDOM(-1, 1), RANDOM(2, 3)) "
                                 "EMITRADIUS = XYZ(RANDOM(-0.1, 0.1), RANDOM(-0.1, 0.1), 0) "
                                 "ROTATION_SPEED = RANDOM(0.1, 0.2) SELFROTSPEED = RANDOM(0.5, 1) } }";

// What spawning one particle draws and sets, as the sequence does: the peer's share.
void place_like_a_sequence(Particle& p, const ParticleSequence& s, float heading, float elapsed) {
    p.lifetime = misc.random_float(s.lifetime.min, s.lifetime.max);
    const D3DVECTOR r = {misc.random_float(s.emit_radius.min.x, s.emit_radius.max.x),
                         misc.random_float(s.emit_radius.min.y, s.emit_radius.max.y),
                         misc.random_float(s.emit_radius.min.z, s.emit_radius.max.z)};
    ByteAngle a;
    a.set_radian(heading);
    const float c = a.cos(), n = a.sin();
    p.offset = {c * r.x - n * r.y + s.offset.x, n * r.x + c * r.y + s.offset.y, r.z + s.offset.z};
    p.position = p.offset;
    p.velocity = {misc.random_float(s.spawn_direction.min.x, s.spawn_direction.max.x),
                  misc.random_float(s.spawn_direction.min.y, s.spawn_direction.max.y),
                  misc.random_float(s.spawn_direction.min.z, s.spawn_direction.max.z)};
    p.spin_speed = misc.random_float(s.rotation_speed.min, s.rotation_speed.max);
    p.self_speed = misc.random_float(s.self_rotation_speed.min, s.self_rotation_speed.max);
    if (p.lifetime != 0) p.age_bonus = std::fmod(misc.random_float(0, elapsed), p.lifetime);
    p.event_time = 0;
    p.age = 0;
    p.next_event = 1;
}
} // namespace

static void ParticleScriptFirstRequest(benchmark::State& state) {
    ScratchFolder folder("mvbench-particle-");
    write_archive("BUSY.TXT", long_script());
    ParticleEmitterRes res;
    res.init();
    for (auto _ : state) {
        int32_t ok = 0;
        state.SetIterationTime(seconds_of([&] { ok = res.compile(1); }));
        if (!ok) state.SkipWithError(particle_compile_message);
        delete res.entry(1)->emitter_template; // forget it, so the next request compiles again
        res.entry(1)->emitter_template = nullptr;
    }
    res.free();
}
BENCHMARK(ParticleScriptFirstRequest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(budget, OneMillisecond, 1e-3)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
    SizedView view(1024, 768);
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
        state.SetIterationTime(seconds_of([&] { manager.process(&view); }));
    }
    int64_t quads = 0;
    for (int32_t id = 1; id <= manager.count(); ++id)
        quads += manager.get(id)->emitter.plane->vertex_count / 4;
    state.counters["particles"] = double(live);
    state.counters["quads"] = double(quads);
    manager.delete_all();
    scene.reset(nullptr);
}
BENCHMARK(ParticleManagerTick)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(budget, TwoMilliseconds, 2e-3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame in which an effect of the frozen script first appears: its script is requested
// (and refused), the effect is made and stepped once with its quads written for a view.
static void FrozenScriptFirstFrame(benchmark::State& state) {
    ScratchFolder folder("mvbench-frozen-");
    write_archive("FROZEN.TXT", FROZEN_SCRIPT);
    SizedView view(640, 480);
    sys.game_time_ms = 1000;
    sys.game_step_ms = 33;
    int32_t compiled = 0, refusals = 0;
    // Each iteration's refusal prints its line: the first one shows, the rest would only fill
    // the log, so they go nowhere until the loop ends.
    std::fflush(stderr);
    const int kept_stderr = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    for (auto _ : state) {
        if (refusals++ == 1 && kept_stderr >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        ParticleEmitterRes res;
        res.init();
        ParticleEmitterManager manager;
        state.SetIterationTime(seconds_of(
            [&] {
                const int32_t member = res.find("FROZEN.TXT", 1);
                compiled = res.compile(member);
                manager.create(nullptr, res.entry(member)->emitter_template, {0, 0, 0}, {0, 0, 0}, 1, 0, 0, 0,
                               nullptr);
                sys.game_time_ms += 33;
                manager.process(&view);
            },
            true));
        manager.delete_all();
        res.free();
    }
    if (kept_stderr >= 0) {
        std::fflush(stderr);
        dup2(kept_stderr, STDERR_FILENO);
        close(kept_stderr);
    }
    if (nowhere >= 0) close(nowhere);
    if (refusals > 1) std::fprintf(stderr, "(the same refusal %d times more, not shown)\n", refusals - 1);
    state.counters["compiled"] = compiled;
}
BENCHMARK(FrozenScriptFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(budget, FiveMilliseconds, 5e-3)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 40,000 particles in one frame of one effect: the pool grows as they come.
static void SpawnInOneFrame(benchmark::State& state) {
    ParticleEmitter burst;
    if (!burst.compile(BURST_SCRIPT)) {
        state.SkipWithError(particle_compile_message);
        return;
    }
    sys.game_time_ms = 1000;
    int32_t live = 0;
    for (auto _ : state) {
        ParticleEmitter effect;
        effect.init();
        effect.share_script(&burst);
        effect.start(nullptr);
        sys.game_time_ms += 1000;
        state.SetIterationTime(seconds_of([&] { effect.update(1.0f, nullptr); }));
        live = effect.count_particles();
    }
    if (live != SPAWNED) state.SkipWithError("the frame did not spawn 40,000 particles");
}
BENCHMARK(SpawnInOneFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peer: the same particles, reset and placed with the same draws, into a vector reserved
// for all of them beforehand.
static void SpawnIntoReservedVector(benchmark::State& state) {
    ParticleEmitter burst;
    if (!burst.compile(BURST_SCRIPT)) {
        state.SkipWithError(particle_compile_message);
        return;
    }
    const ParticleSequence& s = *burst.sequence(1);
    for (auto _ : state) {
        std::vector<Particle> particles;
        particles.reserve(SPAWNED);
        state.SetIterationTime(seconds_of([&] {
            for (int32_t k = 0; k < SPAWNED; ++k) {
                Particle& p = particles.emplace_back();
                std::memset(static_cast<void*>(&p), 0, sizeof p);
                p.active = 1;
                p.reset();
                place_like_a_sequence(p, s, 0, 1.0f);
            }
        }));
        benchmark::DoNotOptimize(particles.data());
    }
}
BENCHMARK(SpawnIntoReservedVector)->UseManualTime()->Unit(benchmark::kMillisecond);

static const int rows = [] {
    bench_ratio_row("200-line particle script compiled / 1 ms", "ParticleScriptFirstRequest/manual_time",
                    "budget/OneMillisecond/manual_time", 1.0);
    bench_ratio_row("manager tick, 50 effects of 10,000 particles / 2 ms", "ParticleManagerTick/manual_time",
                    "budget/TwoMilliseconds/manual_time", 1.0);
    bench_ratio_row("the frozen script's first frame (CPU) / 5 ms", "FrozenScriptFirstFrame/manual_time",
                    "budget/FiveMilliseconds/manual_time", 1.0);
    bench_ratio_row("40,000 particles spawned in one frame / reserved vector", "SpawnInOneFrame/manual_time",
                    "SpawnIntoReservedVector/manual_time", 1.25);
    return 0;
}();

BENCH_RATIO_MAIN()
