// The city map file's terrain: every corner height lands at its corner of the city, for files
// and cities of many sizes (the copy goes four rows and four columns at a time, with the rest
// one by one), and the corners' land textures stay as they were.
#include "CityFixture.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityFile.h"
#include "city/CityFileArray.h"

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
    // roads.
    void save_terrain(int16_t w, int16_t h) {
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
            EXPECT_EQ(city->get_corner(x, y)->height, 0.0f);
}
