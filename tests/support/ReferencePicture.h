#pragma once
// The back buffer compared with a reference picture in tests/fixtures/screens/ made from the
// sample data, with a small tolerance: rasterisers may differ by a step at glyph and stretch
// edges, but a text or a control drawn otherwise (a line of text is a thousand pixels or more)
// is far beyond it. MORVANTA_WRITE_REFERENCE=1 writes the picture anew; a picture written so is
// approved only once it is looked at and found to show what the screen should, which the test
// that compares against it says in its comment. The including file compiles the image decoder
// and encoder (stb_image with PNG, stb_image_write) before including this.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

template <class Pixel> void expect_matches_reference(const char* file_name, int w, int h, Pixel pixel) {
    std::vector<uint8_t> shot(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixel(x, y);
            uint8_t* o = &shot[(size_t(y) * size_t(w) + size_t(x)) * 3];
            o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p);
        }
    const std::string reference = std::string(MV_TEST_FIXTURES) + "/screens/" + file_name;
    if (std::getenv("MORVANTA_WRITE_REFERENCE")) {
        ASSERT_NE(stbi_write_png(reference.c_str(), w, h, 3, shot.data(), w * 3), 0);
    }
    int rw = 0, rh = 0, channels = 0;
    stbi_uc* ref = stbi_load(reference.c_str(), &rw, &rh, &channels, 3);
    ASSERT_NE(ref, nullptr) << reference;
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    int64_t off = 0, total = 0;
    for (size_t i = 0; i < shot.size(); ++i) {
        const int d = std::abs(int(shot[i]) - int(ref[i]));
        total += d;
        off += d > 32;
    }
    stbi_image_free(ref);
    EXPECT_LT(off, int64_t(shot.size() / 5000)) << file_name << ": channels far off";
    EXPECT_LT(double(total) / double(shot.size()), 0.25) << file_name << ": mean difference";
}
