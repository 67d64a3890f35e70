#pragma once
// A font the sample-data builder renders from DejaVu Sans into a test's folder (texture
// TESTFONT: 14 x 14 cells, 16 a row, characters 32 to 127), initialised into `font`; the
// rendered sheet is returned.
#include "../../tools/mvdata/Font.h"
#include "core/FileTestDir.h"
#include "render/TextureDir.h"
#include "ui/Font2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

inline ImageData make_test_font(FileTestDir& dir, Font2D& font) {
    mvdata::FontSheet sheet;
    sheet.ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    sheet.pixels = 11;
    sheet.cell_w = sheet.cell_h = 14;
    sheet.per_row = 16;
    sheet.first = 32;
    sheet.last = 127;
    const ImageData img = mvdata::font_image(sheet, "test");
    if (!std::filesystem::exists(dir.path("F/TESTFONT.TGA"))) {
        const std::vector<uint8_t> tga = mvdata::tga_file(img);
        std::filesystem::create_directories(dir.path("F"));
        std::ofstream(dir.path("F/TESTFONT.TGA"), std::ios::binary)
            .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
        texture_dir.add_folder(dir.path("F").c_str(), 1);
        texture_dir.scan(true);
    }
    EXPECT_EQ(font.init("TESTFONT", 14, 14, 16, 32, 127, 1, 1, 0, 0), 1);
    return img;
}
