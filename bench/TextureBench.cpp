// A 1024 x 1024 32-bit TGA texture file loaded with its full chain of mip levels: our loader
// (the file read whole, decoded, levels built) against stb_image's file loader plus a mip
// chain of the same 2 x 2 averages. And a 1024 x 1024 JPEG (YCbCr 4:2:0, quality 90) decoded
// from memory: our checked decoder against stb_image's.
#include "BenchFiles.h"
#include "BenchRatio.h"
#include "core/FileMem.h"
#include "platform/ImageLoad.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#include "platform/StbImage.h"

#include "platform/StbImageWrite.h"

#include <vector>

namespace {
constexpr int EDGE = 1024;

const std::string& texture_path() {
    static std::string path;
    if (!path.empty()) return path;
    path = bench_folder() + "/WALL.TGA";
    std::vector<uint8_t> file(18, 0);
    file[2] = 2;
    file[12] = EDGE & 0xFF, file[13] = EDGE >> 8, file[14] = EDGE & 0xFF, file[15] = EDGE >> 8;
    file[16] = 32;
    file[17] = 8; // 8 alpha bits, bottom row first
    const std::vector<uint8_t> noise = bench_random_bytes(size_t(EDGE) * EDGE);
    for (int y = 0; y < EDGE; ++y)
        for (int x = 0; x < EDGE; ++x) {
            const uint8_t n = noise[size_t(y) * EDGE + x] & 31;
            file.insert(file.end(),
                        {uint8_t(x / 4 + n), uint8_t(y / 4 + n), uint8_t((x ^ y) / 8), uint8_t(255 - n)});
        }
    bench_write_file(path, file);
    return path;
}

// The file read whole and decoded: with `levels` 0 every mip level is built too, with 1 the
// picture alone is decoded, as stb_image's loader does it.
void ours_load(benchmark::State& state, uint32_t levels) {
    const std::string& path = texture_path();
    for (auto _ : state) {
        FileMem file;
        file.file_open(path.c_str());
        ImageData image;
        if (!image_decode(file.buffer, size_t(file.file_size()), levels, false, &image, nullptr))
            state.SkipWithError("image_decode failed");
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

void OursLoad(benchmark::State& state) {
    ours_load(state, 0);
}

void OursDecode(benchmark::State& state) {
    ours_load(state, 1);
}


// The chain as a user of the decoder would build it: every level from the one above.
std::vector<std::vector<uint8_t>> mip_chain(const uint8_t* top, int w, int h) {
    std::vector<std::vector<uint8_t>> levels;
    levels.emplace_back(top, top + size_t(w) * h * 4);
    while (w > 1 || h > 1) {
        const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
        const std::vector<uint8_t>& s = levels.back();
        std::vector<uint8_t> d(size_t(nw) * nh * 4);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                const int x1 = 2 * x + 1 < w ? 2 * x + 1 : 2 * x, y1 = 2 * y + 1 < h ? 2 * y + 1 : 2 * y;
                for (int c = 0; c < 4; ++c) {
                    const int sum = s[(size_t(2 * y) * w + 2 * x) * 4 + c] +
                                    s[(size_t(2 * y) * w + x1) * 4 + c] +
                                    s[(size_t(y1) * w + 2 * x) * 4 + c] + s[(size_t(y1) * w + x1) * 4 + c];
                    d[(size_t(y) * nw + x) * 4 + c] = uint8_t((sum + 2) / 4);
                }
            }
        levels.push_back(std::move(d));
        w = nw;
        h = nh;
    }
    return levels;
}

// stb_image's file loader, then `after` on its texels (w x h, 4 bytes each).
template <class After> void peer_load(benchmark::State& state, After after) {
    const std::string& path = texture_path();
    for (auto _ : state) {
        int w = 0, h = 0, comp = 0;
        stbi_uc* texels = stbi_load(path.c_str(), &w, &h, &comp, 4);
        if (!texels) {
            state.SkipWithError("stbi_load failed");
            break;
        }
        after(texels, w, h);
        stbi_image_free(texels);
    }
}

void PeerLoad(benchmark::State& state) {
    peer_load(state, [](const stbi_uc* texels, int w, int h) {
        auto levels = mip_chain(texels, w, h);
        benchmark::DoNotOptimize(levels.back().data());
    });
}

// stb_image's file loader alone: the same work as our decode of the picture's one level.
void PeerDecode(benchmark::State& state) {
    peer_load(state, [](const stbi_uc* texels, int, int) { benchmark::DoNotOptimize(texels); });
}

// The same picture as the TGA's, as a JPEG in memory.
const std::vector<uint8_t>& jpeg_file() {
    static std::vector<uint8_t> file;
    if (!file.empty()) return file;
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(EDGE) * EDGE * 3);
    const std::vector<uint8_t> noise = bench_random_bytes(size_t(EDGE) * EDGE);
    for (int y = 0; y < EDGE; ++y)
        for (int x = 0; x < EDGE; ++x) {
            const uint8_t n = noise[size_t(y) * EDGE + x] & 31;
            rgb.insert(rgb.end(), {uint8_t((x ^ y) / 8), uint8_t(y / 4 + n), uint8_t(x / 4 + n)});
        }
    stbi_write_jpg_to_func(
        [](void* c, void* d, int n) {
            const uint8_t* p = static_cast<const uint8_t*>(d);
            static_cast<std::vector<uint8_t>*>(c)->insert(static_cast<std::vector<uint8_t>*>(c)->end(), p,
                                                          p + n);
        },
        &file, EDGE, EDGE, 3, rgb.data(), 90);
    return file;
}

void OursJpeg(benchmark::State& state) {
    const std::vector<uint8_t>& file = jpeg_file();
    for (auto _ : state) {
        ImageData image;
        if (!image_decode(file.data(), file.size(), 1, false, &image, nullptr))
            state.SkipWithError("image_decode failed");
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

void PeerJpeg(benchmark::State& state) {
    const std::vector<uint8_t>& file = jpeg_file();
    for (auto _ : state) {
        int w = 0, h = 0, comp = 0;
        stbi_uc* texels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &comp, 0);
        if (!texels) {
            state.SkipWithError("stbi_load_from_memory failed");
            break;
        }
        benchmark::DoNotOptimize(texels);
        stbi_image_free(texels);
    }
}
} // namespace

BENCHMARK(OursJpeg)->Name("JpegDecode/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerJpeg)->Name("JpegDecode/stb_image")->Unit(benchmark::kMillisecond);
BENCHMARK(OursLoad)->Name("TgaLoad/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerLoad)->Name("TgaLoad/stb_image")->Unit(benchmark::kMillisecond);
BENCHMARK(OursDecode)->Name("TgaDecode/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerDecode)->Name("TgaDecode/stb_image")->Unit(benchmark::kMillisecond);

static const int rows = [] {
    bench_ratio_row("TGA 1024 x 1024 load with mips vs stb_image", "TgaLoad/ours", "TgaLoad/stb_image", 1.3);
    bench_ratio_row("TGA 1024 x 1024 load, one level, vs stb_image's", "TgaDecode/ours", "TgaDecode/stb_image",
                    1.0);
    bench_ratio_row("JPEG 1024 x 1024 decode vs stb_image", "JpegDecode/ours", "JpegDecode/stb_image", 1.3);
    return 0;
}();

BENCH_RATIO_MAIN()
