// Sound work on OpenAL's null device. One tick of it (the sound table's housekeeping and the
// city view's sound update with all 11 channels busy and 200 units in view) must take under
// 0.2 ms; the first play of a sound, which reads a 1 s 16-bit member from the wave archive,
// under 2 ms.
#include "BenchRatio.h"
#include "../tools/mvdata/Build.h"
#include "audio/AlBuffer.h"
#include "audio/AlSource.h"
#include "audio/Sound3d.h"
#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "city/City.h"
#include "core/GameSet.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "unit/Unit.h"
#include "view/CityView.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// A game folder with a table of 40 sounds and their waves, loaded once for every benchmark.
class SoundBenchWorld {
public:
    std::string dir;
    City city;
    View3D view;
    WorldObject unit_owner;
    Unit unit;
    std::vector<std::unique_ptr<Actor>> actors;

    SoundBenchWorld() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::string templ = (fs::temp_directory_path() / "mvsoundXXXXXX").string();
        dir = mkdtemp(templ.data());
        const fs::path scratch = fs::path(dir) / "scratch.dbf";
        std::string csv = "NAME:C:10,PATTERN:C:48,VARIANTS:N:2,GAIN:N:6:2,PITCHMIN:N:5:2,PITCHMAX:N:5:2,"
                          "REFDIST:N:8:1,MAXDIST:N:8:1,ROLLOFF:N:7:2,LOOP:C:1,HIGHSPEED:C:1,CATEGORY:C:1,"
                          "ANIMATION:C:20,FIRST:N:5,LAST:N:5\n"
                          "E_HIT,HIT.WAV,1,1.00,1.00,1.00,100.0,100000.0,1.00,Y,Y,,,0,0\n"
                          "E_BELL,BELL.WAV,1,1.00,1.00,1.00,100.0,100000.0,1.00,N,Y,,,0,0\n"
                          "AMB_CAR,HIT.WAV,1,1.00,1.00,1.00,100.0,100000.0,1.00,Y,Y,,,0,0\n";
        for (int i = 1; i <= 37; ++i) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "U_ACT%02d,HIT.WAV,1,1.00,1.00,1.00,100.0,100000.0,1.00,Y,N,U,Act%02d,0,500\n", i,
                          i);
            csv += line;
        }
        std::vector<mvdata::Member> set = {
            {"HEADER", mvdata::table_file("CODE:C:8,NAME:C:60\nSTD,Standard\n", "HEADER.csv", scratch)},
            {"SOUND", mvdata::table_file(csv, "SOUND.csv", scratch)}};
        write(dir + "/RESOURCE/STD.SET", mvdata::archive_image(set, false, "STD.SET"));
        std::vector<mvdata::Member> waves = {
            {"BELL.WAV", mvdata::wave_file("format 16 44100\ntone 600 1000 0.5\n", "BELL")},
            {"HIT.WAV", mvdata::wave_file("format 16 22050\ntone 1000 50 0.5\n", "HIT")}};
        write(dir + "/RESOURCE/WAVE.RES", mvdata::archive_image(waves, true, "WAVE.RES"));

        // The sound manager reads its distances and horn counts from the tuning resource,
        // which the game loads before it: the sample data's.
        const char* data = std::getenv("MORVANTA_DATA");
        std::error_code error;
        fs::current_path(data && *data ? data : MV_GAME_DIR, error);
        if (!error) game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
        fs::current_path(dir);
        sound3d.init();
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        sound_res.init();
        sound_man.init();
        sys.running = 1;
        sys.game_speed = 1;
        sys.game_time_ms = 250;
        object_type_enabled[SoundMan::CAR_OBJECT_TYPE] = 1;
        view.camera.init();
        city_view.view3d = &view;
        city_view.shown_city = &city;

        // Eleven looping effects near the listener keep every channel busy.
        for (int i = 1; i <= SoundMan::CHANNEL_COUNT; ++i)
            sound_man.try_play_sound("E_HIT", float(10 * i), 0, 0);
        // Two hundred units farther away, all within their sound's window, none with a channel.
        unit_owner.type = 10;
        for (int i = 0; i < 200; ++i) {
            auto a = std::make_unique<Actor>();
            a->owner = &unit_owner;
            a->owner_unit = &unit;
            a->has_anim_set = 1;
            std::snprintf(a->anim.name, sizeof a->anim.name, "Act%02d", 1 + i % 37);
            a->anim.end = 1000;
            a->anim.loops = 1;
            a->set_position({float(1000 + 10 * i), 0, 0});
            actors.push_back(std::move(a));
        }
    }

    // The city view forgets the view and the city before they go; the game folder goes too.
    ~SoundBenchWorld() {
        city_view.view3d = nullptr;
        city_view.shown_city = nullptr;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static void write(const std::string& path, const std::vector<uint8_t>& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

SoundBenchWorld& world() {
    static SoundBenchWorld w;
    return w;
}
} // namespace

static void SoundTickCityView11Channels200Units(benchmark::State& state) {
    SoundBenchWorld& w = world();
    for (auto _ : state) {
        sound_res.process();
        sound_man.update_sound_cityview();
        for (auto& a : w.actors)
            sound_man.update_unit_sound(a.get());
    }
}
BENCHMARK(SoundTickCityView11Channels200Units)->Unit(benchmark::kMicrosecond);

static void SoundFirstPlayLoadsA1sMember(benchmark::State& state) {
    world();
    SoundInfo* bell = sound_res.find("E_BELL");
    int16_t channel = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Its channel gives the buffer back first, so the buffer is read anew.
        sound_man.stop_channel(channel);
        bell->release_buffer(1, 0);
        state.ResumeTiming();
        channel = sound_man.try_play_sound("E_BELL", 5, 0, 0);
    }
    state.counters["bytes"] = double(bell->buffers[0] ? bell->buffers[0]->size : 0);
}
BENCHMARK(SoundFirstPlayLoadsA1sMember)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a sound tick of the city view", "SoundTickCityView11Channels200Units", 0.0002);
    bench_budget_row("the first play of a 1 s sound", "SoundFirstPlayLoadsA1sMember", 0.002);
    return 0;
}();
