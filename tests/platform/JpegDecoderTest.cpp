// JPEG files decoded by our own decoder: the same pixels as the general image decoder gives on
// valid files of every kind the loader takes, and a clear refusal of damaged ones.
#include "support/TestPaths.h"
#include "core/DamagedFixture.h"

#include "platform/ImageLoad.h"
#include "platform/JpegDecoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include "platform/StbImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>

namespace {
std::vector<uint8_t> jpeg_fixture(const std::string& name) {
    std::ifstream in(std::string(MV_TEST_FIXTURES) + "/jpeg/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string refusal(const std::vector<uint8_t>& file) {
    ImageData img;
    std::string error;
    EXPECT_FALSE(image_decode(file.data(), file.size(), 1, false, &img, &error));
    return error;
}

// Where marker `m` (FF m) first appears at or after `from`.
size_t marker(const std::vector<uint8_t>& f, uint8_t m, size_t from = 2) {
    for (size_t p = from; p + 1 < f.size(); p++)
        if (f[p] == 0xFF && f[p + 1] == m) return p;
    ADD_FAILURE() << "no marker " << int(m);
    return 0;
}
} // namespace

// Our decoder's floating-point inverse transform and its colour conversion round differently
// from the general decoder's integer ones; the upsampling filters are the same. Every channel of
// every texel is within 2 of the general decoder's and the mean difference is below 0.1.
TEST(JpegDecoder, ValidFilesGiveTheGeneralDecodersPixels) {
    const char* const files[] = {"baseline-420-restart.jpg",
                                 "baseline-444.jpg",
                                 "baseline-422.jpg",
                                 "baseline-440.jpg",
                                 "baseline-411.jpg",
                                 "baseline-grey.jpg",
                                 "sequential-separate-scans.jpg",
                                 "extended-16bit-tables.jpg",
                                 "rgb.jpg",
                                 "cmyk.jpg",
                                 "ycck.jpg",
                                 "progressive-420.jpg",
                                 "progressive-444-restart.jpg",
                                 "progressive-grey.jpg"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = jpeg_fixture(name);
        ASSERT_FALSE(file.empty());
        int w = 0, h = 0, comp = 0;
        stbi_uc* want = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &comp, 0);
        ASSERT_NE(want, nullptr) << stbi_failure_reason();
        ImageData img;
        std::string error;
        ASSERT_TRUE(image_decode(file.data(), file.size(), 1, false, &img, &error)) << error;
        ASSERT_EQ(img.width, uint32_t(w));
        ASSERT_EQ(img.height, uint32_t(h));
        ASSERT_EQ(img.format, uint32_t(comp == 1 ? GFX_FMT_L8 : GFX_FMT_X8R8G8B8));
        int worst = 0;
        double sum = 0;
        size_t n = 0;
        for (size_t i = 0; i < size_t(w) * h; i++) {
            for (int c = 0; c < comp; c++) {
                // Ours is blue, green, red, 255; the general decoder's red, green, blue.
                const int ours = comp == 1 ? img.pixels[i] : img.pixels[i * 4 + 2 - c];
                const int d = std::abs(ours - int(want[i * comp + c]));
                worst = std::max(worst, d);
                sum += d;
                n++;
            }
            if (comp == 3) {
                EXPECT_EQ(img.pixels[i * 4 + 3], 255);
            }
        }
        stbi_image_free(want);
        EXPECT_LE(worst, 2);
        EXPECT_LT(sum / double(n), 0.1);
    }
}

// The inputs that made the general decoder read outside its tables and overflow its DC
// prediction: damaged scan data in valid segments.
TEST(JpegDecoder, DamagedScansAreRefused) {
    for (const char* name :
         {"imageload/jpeg-scan-1.jpg", "imageload/jpeg-scan-2.jpg", "imageload/jpeg-scan-3.jpg"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = damaged_fixture(name);
        ASSERT_FALSE(file.empty());
        const std::string why = refusal(file);
        EXPECT_TRUE(why == "image file is damaged" || why == "image file is truncated") << why;
    }
}

// Each case changes one thing in a valid file.
TEST(JpegDecoder, MalformedFilesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> base = jpeg_fixture("baseline-420-restart.jpg");
    const std::vector<uint8_t> prog = jpeg_fixture("progressive-420.jpg");
    ASSERT_FALSE(base.empty());
    ASSERT_FALSE(prog.empty());
    const size_t sof = marker(base, 0xC0), sos = marker(base, 0xDA), dht = marker(base, 0xC4);
    const size_t rst = marker(base, 0xD0, sos), eoi = marker(base, 0xD9, sos);
    const size_t psos = marker(prog, 0xDA), pac = marker(prog, 0xDA, psos + 2); // the second scan: AC
    struct Case {
        const char* what;
        const std::vector<uint8_t>* file;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* reason;
    } cases[] = {
        {"12-bit samples", &base, [&](auto& f) { f[sof + 4] = 12; }, "unsupported JPEG precision"},
        {"lossless coding", &base, [&](auto& f) { f[sof + 1] = 0xC3; }, "unsupported JPEG coding"},
        {"arithmetic coding", &base, [&](auto& f) { f[sof + 1] = 0xC9; }, "unsupported JPEG coding"},
        {"zero height", &base, [&](auto& f) { f[sof + 5] = f[sof + 6] = 0; }, "bad image size"},
        {"two components", &base, [&](auto& f) { f[sof + 9] = 2; }, "image file is damaged"},
        {"sampling factor 0", &base, [&](auto& f) { f[sof + 11] = 0x02; }, "image file is damaged"},
        {"sampling factor 5", &base, [&](auto& f) { f[sof + 11] = 0x52; }, "image file is damaged"},
        {"ratio not whole (3 against 2)", &base, [&](auto& f) { f[sof + 14] = 0x31; },
         "image file is damaged"},
        {"quantisation table 4", &base, [&](auto& f) { f[sof + 12] = 4; }, "image file is damaged"},
        {"quantisation table never defined", &base, [&](auto& f) { f[sof + 12] = 3; },
         "image file is damaged"},
        {"scan names no component of the frame", &base, [&](auto& f) { f[sos + 5] = 9; },
         "image file is damaged"},
        {"scan names a component twice", &base, [&](auto& f) { f[sos + 7] = f[sos + 5]; },
         "image file is damaged"},
        {"scan uses a code table never defined", &base, [&](auto& f) { f[sos + 6] = 0x33; },
         "image file is damaged"},
        {"scan of five components", &base, [&](auto& f) { f[sos + 4] = 5; }, "image file is damaged"},
        // The standard luminance DC table counts 0, 1 and 5 codes of 1, 2 and 3 bits.
        {"more codes than their length holds (3 of 1 bit)", &base,
         [&](auto& f) { f[dht + 5] = 3, f[dht + 7] = 2; }, "image file is damaged"},
        {"restart marker missing", &base, [&](auto& f) { f[rst + 1] = 0x00; }, "image file is damaged"},
        {"scan data cut off", &base,
         [&](auto& f) { f.erase(f.begin() + long(sos + 14 + (eoi - sos - 14) / 2), f.end()); },
         "image file is truncated"},
        {"scan data all one bits", &base,
         [&](auto& f) {
             for (size_t p = sos + 14; p + 1 < rst; p += 2)
                 f[p] = 0xFF, f[p + 1] = 0x00;
         },
         "image file is damaged"},
        {"scan before the frame", &base, [&](auto& f) { f[sof + 1] = 0xFE; }, "image file is damaged"},
        {"restart interval segment of 3 bytes", &base, [&](auto& f) { f[marker(f, 0xDD) + 3] = 5; },
         "image file is damaged"},
        {"no scan", &base, [&](auto& f) { f.resize(sos); }, "image file is damaged"},
        {"spectral selection backwards", &prog, [&](auto& f) { f[pac + 7] = 9, f[pac + 8] = 3; },
         "image file is damaged"},
        {"spectral selection past 63", &prog, [&](auto& f) { f[pac + 8] = 64; }, "image file is damaged"},
        {"DC scan with AC coefficients", &prog, [&](auto& f) { f[psos + 12] = 5; }, "image file is damaged"},
        {"approximation of 14 bits", &prog, [&](auto& f) { f[pac + 9] = 0x0E; }, "image file is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> f = *c.file;
        c.change(f);
        EXPECT_EQ(refusal(f), c.reason);
    }
}

// Damage anywhere in the scan data gives a refusal or a picture, never a read outside the
// file or a table (the sanitizer build runs this too).
TEST(JpegDecoder, EveryByteOfTheScansFlippedDecodesOrRefuses) {
    for (const char* name :
         {"baseline-420-restart.jpg", "progressive-420.jpg", "progressive-444-restart.jpg"}) {
        const std::vector<uint8_t> file = jpeg_fixture(name);
        const size_t sos = marker(file, 0xDA);
        for (size_t p = sos; p < file.size(); p++) {
            std::vector<uint8_t> f = file;
            f[p] ^= 0x5A;
            ImageData img;
            std::string error;
            if (!image_decode(f.data(), f.size(), 1, false, &img, &error)) {
                EXPECT_FALSE(error.empty());
            }
        }
    }
}
