// Movies and music. `Video::update` of a 640 x 480 movie decodes one picture and copies it into
// the texture in under 3 ms; the music thread's decoder turns a second of stereo 44.1 kHz Ogg
// Vorbis into PCM in under 5 ms of processor time.
#include "BenchRatio.h"
#include "BenchDevice.h"
#include "../tools/mvdata/Movie.h"
#include "audio/Video.h"
#include "platform/PcmDecoder.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "render/Sys3D.h"
#include "render/TextureManager.h"
#include "shell/Sys.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Writes the bytes under the given name in one temporary directory and returns the path. The
// directory is made on the first call and kept in a static, so both benchmarks share it and need
// different file names.
std::string scratch_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    static std::string dir;
    if (dir.empty()) {
        // mkdtemp overwrites the six X's in place, so it needs this writable string.
        std::string templ = (fs::temp_directory_path() / "mvmediaXXXXXX").string();
        dir = mkdtemp(templ.data());
    }
    const std::string path = dir + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the whole file is written
    // before a decoder opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// A device that already exists is reused; opening one is tried only without it, and false makes
// the caller skip.
bool open_device() {
    return sys3d.device || open_bench_device(64, 64);
}

void BM_VideoUpdate640x480(benchmark::State& state) {
    if (!open_device()) {
        state.SkipWithError("no device");
        return;
    }
    mvdata::MovieSettings movie;
    movie.width = 640;
    movie.height = 480;
    movie.length_ms = 4000;
    movie.tone_hz = 0;
    const std::string path = scratch_file("BARS.OGV", mvdata::movie_image(movie));
    sys.movie_switch = 1;
    video_player.open(path.c_str(), nullptr);
    uint32_t t = 0;
    for (auto _ : state) {
        t += 40; // one picture of the 25 a second
        // At 40 ms a step the 4000 ms movie lasts about 100 updates. Reopening it is kept off the
        // clock, and t returns to 0 with it.
        if (video_player.update(t) >= VIDEO_STATE_ENDED) {
            state.PauseTiming();
            video_player.open(path.c_str(), nullptr);
            t = 0;
            state.ResumeTiming();
        }
    }
    video_player.close();
}
BENCHMARK(BM_VideoUpdate640x480)->Unit(benchmark::kMillisecond);

void BM_MusicDecodeSecondOfStereo(benchmark::State& state) {
    const int rate = 44100;
    // Three seconds of interleaved stereo, 44100 * 3 * 2 = 264600 floats, with 440 Hz in the even
    // slots and 660 Hz in the odd ones.
    std::vector<float> samples(size_t(rate) * 3 * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        samples[2 * i] = float(0.4 * std::sin(2 * M_PI * 440.0 * double(i) / rate));
        samples[2 * i + 1] = float(0.4 * std::sin(2 * M_PI * 660.0 * double(i) / rate));
    }
    const std::string path = scratch_file("MUSIC.OGG", mvdata::vorbis_image(samples, 2, rate));
    PcmDecoder decoder;
    if (!decoder.open(path)) {
        state.SkipWithError("no music");
        return;
    }
    std::vector<int16_t> pcm(size_t(rate) * 2);
    for (auto _ : state) {
        int32_t got = 0;
        // A read may give less than asked, so reads repeat until 44100 frames are in. The count is
        // in frames, not samples, and each read writes from the start of pcm, which holds a full
        // second.
        while (got < rate) {
            const int32_t n = decoder.read(pcm.data(), rate - got);
            if (n == 0) {
                state.PauseTiming();
                decoder.rewind();
                state.ResumeTiming();
                continue;
            }
            got += n;
        }
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_MusicDecodeSecondOfStereo)->Unit(benchmark::kMillisecond);
} // namespace

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a 640 x 480 movie picture into its texture", "BM_VideoUpdate640x480", 0.003);
    bench_budget_row("a second of stereo Ogg Vorbis decoded", "BM_MusicDecodeSecondOfStereo", 0.005);
    return 0;
}();
