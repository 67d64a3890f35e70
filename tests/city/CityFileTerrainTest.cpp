// The city map file's terrain: every corner height lands at its corner of the city, for files
// and cities of many sizes (the copy goes in blocks of four or eight rows and columns, with the
// rest one by one), and the corners' land textures stay as they were; the narrow and the wide
// copy give the same bytes as a plain one. The one-read path of `read` takes header and body
// as the header and body readers do, however short the file.
#include "CityFixture.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityFile.h"
#include "city/CityFileArray.h"
#include "city/CityFileDecor.h"
#include "core/File.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class CityFileTerrainTest : public CityTest {
protected:
    std::filesystem::path here = std::filesystem::current_path();

    void SetUp() override {
        CityTest::SetUp();
        std::filesystem::current_path(tmp.dir);
        std::filesystem::create_directory(tmp.dir + "/CITY");
    }
    void TearDown() override {
        std::filesystem::current_path(here);
        CityTest::TearDown();
    }

    // A version 1 file of w x h cells whose float number i of the terrain is i + 1, without
    // roads; `keep` bytes of it when given.
    void save_terrain(int16_t w, int16_t h, size_t keep = SIZE_MAX) {
        std::vector<uint8_t> bytes;
        auto put = [&](auto v) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
            bytes.insert(bytes.end(), p, p + sizeof v);
        };
        for (int16_t word : {int16_t(1), int16_t(1), w, h})
            put(word);
        for (int i = 0; i < (w + 1) * (h + 1); ++i)
            put(float(i + 1));
        put(int16_t(0));
        bytes.resize(std::min(keep, bytes.size()));
        std::ofstream(tmp.dir + "/CITY/TERRAIN.MAP", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

} // namespace

TEST_F(CityFileTerrainTest, EveryCornerTakesItsHeightAndKeepsItsLandTextures) {
    struct Size {
        int16_t w, h;
    };
    // Files below, at and above multiples of four, square and not; cities of the file's size,
    // larger and smaller in either direction.
    const Size files[] = {{0, 0}, {1, 2}, {3, 3}, {4, 7}, {7, 4}, {8, 8}, {9, 13}, {16, 5}, {31, 33}};
    for (const Size f : files) {
        const Size cities[] = {f,
                               {int16_t(f.w + 3), int16_t(f.h + 2)},
                               {int16_t(f.w > 2 ? f.w - 2 : 0), int16_t(f.h > 5 ? f.h - 5 : 0)},
                               {int16_t(f.w + 1), int16_t(f.h > 1 ? f.h - 1 : 0)}};
        save_terrain(f.w, f.h);
        for (const Size c : cities) {
            City* city = city_array.get_city(city_array.create_blank_city(c.w, c.h));
            ASSERT_NE(city, nullptr);
            for (int y = 0; y <= c.h; ++y)
                for (int x = 0; x <= c.w; ++x) {
                    CityCorner* corner = city->get_corner(x, y);
                    corner->height = -1.0f;
                    const uint8_t tex[3] = {uint8_t(x), uint8_t(y), uint8_t(x ^ y)};
                    std::memcpy(corner->land_tex, tex, 3);
                }
            CityFileInfo info{};
            std::snprintf(info.path, sizeof info.path, "CITY\\TERRAIN.MAP");
            CityFile::read(info, city, CityFile::ALL_SECTIONS);

            int wrong_heights = 0, wrong_textures = 0;
            for (int y = 0; y <= c.h; ++y)
                for (int x = 0; x <= c.w; ++x) {
                    const CityCorner* corner = city->get_corner(x, y);
                    // Outside the file's grid a corner keeps its height.
                    const float expected = x <= f.w && y <= f.h ? float((f.w - x) * (f.h + 1) + (f.h - y) + 1)
                                                                : -1.0f;
                    float height;
                    std::memcpy(&height, &corner->height, sizeof height);
                    wrong_heights += height != expected;
                    const uint8_t tex[3] = {uint8_t(x), uint8_t(y), uint8_t(x ^ y)};
                    wrong_textures += std::memcmp(corner->land_tex, tex, 3) != 0;
                }
            EXPECT_EQ(wrong_heights, 0) << "file " << f.w << "x" << f.h << ", city " << c.w << "x" << c.h;
            EXPECT_EQ(wrong_textures, 0) << "file " << f.w << "x" << f.h << ", city " << c.w << "x" << c.h;
            city_array.del_city(city->city_id);
        }
    }
}

TEST_F(CityFileTerrainTest, AMaskWithoutTerrainLeavesTheHeights) {
    save_terrain(9, 6);
    City* city = city_array.get_city(city_array.create_blank_city(9, 6));
    ASSERT_NE(city, nullptr);
    CityFileInfo info{};
    std::snprintf(info.path, sizeof info.path, "CITY\\TERRAIN.MAP");
    CityFile::read(info, city, ~CityFile::SECTION_TERRAIN);
    for (int y = 0; y <= 6; ++y)
        for (int x = 0; x <= 9; ++x)
            EXPECT_EQ(float(city->get_corner(x, y)->height), 0.0f);
}

TEST_F(CityFileTerrainTest, EveryCutOfAFileReadsAsTheHeaderAndBodyReadersReadIt) {
    const int16_t w = 4, h = 3;
    const size_t whole = 8 + size_t(w + 1) * (h + 1) * 4 + 2;
    for (size_t keep = 0; keep <= whole; ++keep) {
        save_terrain(w, h, keep);
        CityFileInfo info{};
        std::snprintf(info.path, sizeof info.path, "CITY\\TERRAIN.MAP");
        info.version = 1; // as listed: a file too short for its header reads by the listing
        City* one_read = city_array.get_city(city_array.create_blank_city(w, h));
        City* two_reads = city_array.get_city(city_array.create_blank_city(w, h));
        ASSERT_TRUE(one_read && two_reads);

        platform_message_box_reset_log();
        CityFile::read(info, one_read, CityFile::ALL_SECTIONS);
        const int one_read_messages = platform_message_box_shown_count();
        platform_message_box_reset_log();
        {
            File file;
            file.file_open(info.path, 1, 0);
            CityFileInfo header = info;
            CityFile::read_header(&file, header);
            CityFile::read_body(header, &file, two_reads, CityFile::ALL_SECTIONS);
        }
        EXPECT_EQ(one_read_messages, platform_message_box_shown_count()) << keep << " bytes";
        // Under four bytes the listing's version 1 and size 0 x 0 read a corner that is not
        // there; four to seven bytes list as kind 0 and read nothing; a cut terrain is damaged.
        const bool clean = (keep >= 4 && keep < 8) || keep == whole;
        EXPECT_EQ(one_read_messages, clean ? 0 : 1) << keep << " bytes";
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                EXPECT_EQ(float(one_read->get_corner(x, y)->height), float(two_reads->get_corner(x, y)->height))
                    << keep << " bytes, corner " << x << "," << y;
        city_array.del_city(one_read->city_id);
        city_array.del_city(two_reads->city_id);
    }
}

TEST(CityFileHeights, BothCopiesMatchAPlainCopyAndWriteNothingElse) {
    struct Size {
        int32_t w, h;
    };
    // Around the strips' and blocks' multiples of four and eight, with files wider than a
    // block and shorter than a strip and the other way round.
    const Size files[] = {{0, 0},  {1, 2},  {7, 7},   {8, 8},   {9, 13},
                          {16, 5}, {3, 24}, {17, 23}, {31, 33}, {40, 9}};
    for (const Size f : files) {
        std::vector<float> heights(size_t(f.w + 1) * size_t(f.h + 1));
        for (size_t i = 0; i < heights.size(); ++i)
            heights[i] = float(i) + 0.25f;
        const uint8_t* file = reinterpret_cast<const uint8_t*>(heights.data());
        // Grids of the file's size, larger, and smaller in either direction or both.
        const Size grids[] = {f,
                              {f.w + 9, f.h + 2},
                              {std::max(f.w - 9, 0), f.h},
                              {f.w, std::max(f.h - 8, 0)},
                              {std::max(f.w - 1, 0), std::max(f.h - 1, 0)}};
        for (const Size g : grids) {
            const int32_t cw = std::min(f.w, g.w), ch = std::min(f.h, g.h);
            const size_t row = size_t(g.w + 1) * sizeof(CityCorner), guard = 64;
            std::vector<uint8_t> before(size_t(g.h + 1) * row + guard);
            for (size_t i = 0; i < before.size(); ++i)
                before[i] = uint8_t(i * 7 + 3);
            std::vector<uint8_t> expected = before;
            for (int32_t y = 0; y <= ch; ++y)
                for (int32_t x = 0; x <= cw; ++x)
                    std::memcpy(&expected[size_t(y) * row + size_t(x) * sizeof(CityCorner)],
                                &heights[size_t(f.w - x) * size_t(f.h + 1) + size_t(f.h - y)], 4);
            for (const bool wide : {false, true}) {
                std::vector<uint8_t> grid = before;
                city_file::copy_heights(file, f.w, f.h, cw, ch, grid.data(), row, wide);
                EXPECT_EQ(grid, expected) << (wide ? "wide" : "narrow") << ", file " << f.w << "x" << f.h
                                          << ", grid " << g.w << "x" << g.h;
            }
        }
    }
    // A city without corners takes nothing.
    const float one = 1.0f;
    uint8_t untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const bool wide : {false, true}) {
        city_file::copy_heights(reinterpret_cast<const uint8_t*>(&one), 0, 0, -1, -1, untouched, 7, wide);
        EXPECT_EQ(untouched[0], 1);
    }
    if (!city_file::wide_heights_available())
        std::printf("(this processor has no wide copy: both runs were narrow)\n");
}
