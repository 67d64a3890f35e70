// Music, sounds and movies: a file opened as the sound player opens one (Ogg Vorbis or PCM
// WAV) and decoded to the end, rewound and read again; or opened as the movie player opens
// one and every sample read, the pictures converted.
#include "FuzzSupport.h"
#include "platform/OggTheoraDecoder.h"
#include "platform/PcmDecoder.h"

#include <cstdio>
#include <filesystem>

namespace {
// Enough for the seeds to be read through; a long stream is cut here, not refused.
constexpr int32_t MAX_READS = 4000;

void decode_sound(const char* path) {
    PcmDecoder pcm;
    if (!pcm.open(path)) return;
    int16_t out[4096];
    const int32_t frames = pcm.channels > 0 ? int32_t(sizeof out / sizeof out[0]) / pcm.channels : 0;
    for (int32_t pass = 0; pass < 2 && frames > 0; pass++) {
        for (int32_t n = 0; n < MAX_READS && pcm.read(out, frames) > 0; n++) {
        }
        if (!pcm.rewind()) break;
    }
}

void decode_movie(const char* path) {
    OggTheoraDecoder movie;
    if (!movie.open(path)) return;
    MovieDecoder::Sample sample;
    for (int32_t n = 0; n < MAX_READS; n++)
        if (movie.read_sample(sample, true) == MovieDecoder::END) break;
    if (movie.set_range(500))
        for (int32_t n = 0; n < MAX_READS; n++)
            if (movie.read_sample(sample, n % 2 == 0) == MovieDecoder::END) break;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const int mode = in.selector % 3;
    const char* name = mode == 0 ? "FUZZ.OGG" : mode == 1 ? "FUZZ.WAV" : "FUZZ.OGV";
    fuzz_write(name, in.data, in.size);
    fuzz_guard([&] {
        if (mode < 2)
            decode_sound(name);
        else
            decode_movie(name);
    });
    std::error_code ec;
    std::filesystem::remove(name, ec);
    return 0;
}
