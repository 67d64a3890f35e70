// Speed of the per-draw paths of the render layer: a pixel-shader cache hit among 40 loaded
// shaders must take under 0.5 us; switching a directional light on and off under 2 us.
#include "BenchRatio.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "render/HdrEffect.h"
#include "render/Light.h"
#include "render/PixelShader.h"
#include "render/PixelShaderManager.h"
#include "render/Sys3D.h"
#include "shell/GameOption.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

static void PixelShaderCacheHit(benchmark::State& state) {
    sys3d.caps.pixel_shader_version = 0xFFFF0200;
    game_option.shader_effects = 1;
    PixelShaderManager m;
    // 40 loaded shaders: the shadow receivers of forty stage modes, the one asked for last.
    m.capacity = 40;
    // The cache is filled by hand, so this function owns the array and its shaders and frees both
    // at the end.
    m.shaders = new PixelShader*[40];
    for (int i = 0; i < 40; i++) {
        m.shaders[i] = new PixelShader;
        m.shaders[i]->kind = 7;
        // The first 39 get 0x10000 to 0x10026 and the last gets 20, the mode requested below. All
        // share kind 7, so the kind alone cannot pick out the right one.
        m.shaders[i]->stage_mode = uint32_t(i < 39 ? 0x10000 + i : 20);
        m.shaders[i]->index = i;
    }
    m.count = 40;
    PixelShader* found = nullptr;
    for (auto _ : state) {
        found = m.get_shader(1, 2, 20, 0x4000);
        benchmark::DoNotOptimize(found);
    }
    // Comparing pointers proves the stored shader came back rather than another one. It has to
    // happen before the shaders are deleted.
    if (found != m.shaders[39]) state.SkipWithError("the cache missed");
    for (int i = 0; i < 40; i++)
        delete m.shaders[i];
    delete[] m.shaders;
    // Emptied by hand so that the manager holds no pointer to freed memory when it goes out of
    // scope.
    m.shaders = nullptr;
    m.count = m.capacity = 0;
    game_option.shader_effects = 0;
}
BENCHMARK(PixelShaderCacheHit)->Unit(benchmark::kNanosecond);

static void DirectionalLightOnOff(benchmark::State& state) {
    // Must precede the SDL start to have effect; the final 0 keeps a driver already set in the
    // environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    GfxSystem* system = GfxSystem::create();
    GfxPresentParams params = {};
    params.back_buffer_width = params.back_buffer_height = 64;
    params.back_buffer_format = GFX_FMT_X8R8G8B8;
    params.back_buffer_count = 1;
    params.swap_effect = GFX_SWAPEFFECT_DISCARD;
    params.device_window = window;
    params.windowed = 1;
    GfxDevice* device = nullptr;
    // The tests stop at the first failure, so create_device is never called without a window and a
    // system. Either way control reaches the shared cleanup below.
    if (!window || !system ||
        system->create_device(0, 1, window, GFX_CREATE_HARDWARE_VP, &params, &device) != GFX_OK) {
        state.SkipWithError("no device");
    } else {
        sys3d.device = device;
        Light sun;
        sun.init(Light::DIRECTIONAL);
        for (auto _ : state) {
            sun.turn_on();
            sun.turn_off();
        }
        // The loop leaves the light off, so it is lit once more, untimed, to see that turning on
        // really works; otherwise a light that failed at once would pass as a fast one.
        sun.turn_on();
        if (!sun.on) state.SkipWithError("the light found no device index");
        sun.turn_off();
        // The global is cleared before the release so that it never points at a released device.
        sys3d.device = nullptr;
        device->release();
    }
    // Released in reverse order of creation, each only if it was made.
    if (system) system->release();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(DirectionalLightOnOff)->Unit(benchmark::kNanosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    // The names must match the registered benchmarks; limits are in seconds, so 5e-07 is 0.5 us.
    bench_budget_row("a pixel-shader cache hit among 40", "PixelShaderCacheHit", 5e-07);
    bench_budget_row("a directional light on and off", "DirectionalLightOnOff", 2e-06);
    return 0;
}();
