// Speed of the city map file: a 256 x 256 version 33 file with 1,000 decor records read into
// a city (under 20 ms, at most 2 x a plain read of its bytes, measured side by side), and a
// 256 x 256 city written (under 20 ms).
//
// The read and its peer are timed in processor time of the process (kernel time of the file
// read included), on one core, over many interleaved repetitions, and compared by their
// medians: the time other programs take on a busy machine then moves neither figure.
#include "BenchFiles.h"
#include "BenchRatio.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFile.h"
#include "city/CityFileArray.h"
#include "core/File.h"
#include "tables/GamePlayRes.h"
#include "traffic/WalkerEmitterArray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sched.h>

namespace {

constexpr int SIDE = 256, DECORS = 1000;

template <class T> void put(std::vector<uint8_t>& out, T v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}
void text(std::vector<uint8_t>& out, const char* s, size_t field) {
    const size_t n = std::strlen(s);
    out.insert(out.end(), s, s + n);
    out.resize(out.size() + field - n, 0);
}

// Every section filled: heights, a land table, decor records of one model with an override,
// boxes, emitters and planes.
std::vector<uint8_t> big_file() {
    std::vector<uint8_t> out;
    for (int16_t v : {int16_t(1), int16_t(33), int16_t(SIDE), int16_t(SIDE)})
        put(out, v);
    const size_t corners = size_t(SIDE + 1) * (SIDE + 1);
    for (size_t i = 0; i < corners; ++i)
        put(out, float(i % 97));
    put(out, uint8_t(2));
    text(out, "GRASS", 41);
    text(out, "STONE", 41);
    out.resize(out.size() + corners * 3, 1);
    put(out, int16_t(0));
    put(out, int32_t(DECORS));
    for (int i = 0; i < DECORS; ++i) {
        text(out, "MODEL\\EXTERIOR\\DECOR\\PARK\\", 261);
        text(out, "FOUNTAIN01", 41);
        text(out, "plain", 9);
        for (float f : {100.f, 100.f, float(i), float(i), 0.f, 0.5f, 1.f})
            put(out, f);
        put(out, int16_t(1));
        text(out, "LAMPTEX", 33);
        text(out, "LAMPRED", 33);
    }
    put(out, int32_t(0));
    put(out, int32_t(0));
    put(out, int32_t(20));
    for (int i = 0; i < 20 * 6; ++i)
        put(out, float(i));
    put(out, int32_t(0));
    put(out, int32_t(0));
    put(out, int32_t(0));
    put(out, int16_t(50));
    for (int i = 0; i < 50; ++i) {
        put(out, float(i));
        put(out, float(i));
        put(out, int32_t(100));
        put(out, 'r');
    }
    put(out, int16_t(0));
    put(out, int16_t(4));
    for (int i = 0; i < 16; ++i)
        put(out, float(i));
    return out;
}

struct Folder {
    std::string path;
    Folder() {
        // The sample tuning: a city reads its rent index and mouse margin when made.
        // The decor records name a sample model, found from the game folder.
        std::filesystem::current_path(MV_GAME_DIR);
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
        path = bench_folder() + "/CITY";
        std::filesystem::create_directories(path);
        bench_write_file(path + "/BIG.MAP", big_file());
    }
};
const Folder& folder() {
    static Folder f;
    return f;
}

// Processor time used by the process so far, in seconds.
double process_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Keeps the process on the core it runs on, so that the two sides of a ratio see the same
// caches and clock.
void stay_on_this_core() {
    const int core = sched_getcpu();
    if (core < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);
}

void clear_cities() {
    walker_emitter_array.free_all();
    city_box_array.deinit();
    city_array.deinit();
}

} // namespace

static void ReadCityFile(benchmark::State& state) {
    folder();
    CityFileInfo info{};
    std::snprintf(info.path, sizeof info.path, "%s/BIG.MAP", folder().path.c_str());
    City* city = city_array.get_city(city_array.create_blank_city(SIDE, SIDE));
    for (auto _ : state) {
        const double start = process_seconds();
        CityFile::read(info, city, CityFile::ALL_SECTIONS);
        state.SetIterationTime(process_seconds() - start);
        walker_emitter_array.free_all();
        city_box_array.deinit();
        city->walker_emitter_ids.clear(1);
        city->city_box_ids.clear(1);
    }
    clear_cities();
}
BENCHMARK(ReadCityFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void ReadCityFileBytes(benchmark::State& state) {
    const std::string path = folder().path + "/BIG.MAP";
    for (auto _ : state) {
        const double start = process_seconds();
        File file;
        file.file_open(path.c_str(), 1, 0);
        std::vector<uint8_t> bytes(size_t(file.file_size()));
        file.file_read(bytes.data(), uint32_t(bytes.size()));
        file.file_close();
        benchmark::DoNotOptimize(bytes.data());
        state.SetIterationTime(process_seconds() - start);
    }
}
BENCHMARK(ReadCityFileBytes)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void WriteCityFile(benchmark::State& state) {
    folder();
    City* city = city_array.get_city(city_array.create_blank_city(SIDE, SIDE));
    for (int i = 0; i < 20; ++i)
        city_box_array.add(city->city_id, BoundBox{{0, 0, 0}, {float(i), 1, 1}});
    for (int i = 0; i < 50; ++i)
        walker_emitter_array.add(city->city_id, float(i), float(i));
    CityFileInfo info{};
    std::snprintf(info.path, sizeof info.path, "%s/OUT.MAP", folder().path.c_str());
    for (auto _ : state)
        CityFile::write(info, city);
    clear_cities();
}
BENCHMARK(WriteCityFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    stay_on_this_core();
    // Fifteen repetitions of each side unless the command line says otherwise: enough for the
    // median to stand still between runs.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=15";
    if (std::none_of(argv + 1, argv + argc,
                     [](const char* a) { return std::strncmp(a, "--benchmark_repetitions", 23) == 0; }))
        args.push_back(repetitions);
    bench_ratio_row("city file read / plain read of its bytes", "ReadCityFile/manual_time",
                    "ReadCityFileBytes/manual_time", 2.0);
    return bench_ratio_main(int(args.size()), args.data());
}
