// Occupiers of city sites: the casts of the five kinds, placement on the cell grid, land values
// from the city's bitmap (and bitmaps that do not fit), and what a vacant site costs.
#include "support/TestPaths.h"
#include "../city/CityKit.h"
#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "city/PlaceBuilding.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "interior/EmptySpace.h"
#include "interior/LandValue.h"
#include "interior/RoadOccupier.h"
#include "platform/MessageBox.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// A 24-bit bottom-up bitmap of w x h pixels; `colour(x, y)` gives the red, green and blue of
// the picture's pixel x, y counted from the top left.
template <class Colour> std::vector<uint8_t> bitmap(int32_t w, int32_t h, Colour colour) {
    // Bitmap rows are padded to a multiple of four bytes: 8 pixels need 24 bytes and no padding,
    // while 6 would need 18 and take 20.
    const int32_t row = (w * 3 + 3) / 4 * 4;
    // The pixels follow a 14-byte file header and a 40-byte info header, so an 8 x 8 picture takes
    // 54 + 8 * 24 = 246 bytes.
    std::vector<uint8_t> b(size_t(54 + row * h), 0);
    // Writes the low n bytes of v, lowest first, as the format stores its numbers.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    // A positive height means that the bottom row is stored first. The compression field at byte
    // 30 stays 0, for plain pixels.
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const std::array<uint8_t, 3> rgb = colour(x, y);
            // Picture row 0 goes to the last stored row, and each pixel is stored as blue, green,
            // red.
            uint8_t* p = &b[size_t(54 + (h - 1 - y) * row + x * 3)];
            p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0];
        }
    return b;
}

using Rgb = std::array<uint8_t, 3>;
constexpr Rgb PALE = {204, 255, 204}, MID = {102, 153, 102}, DEEP = {51, 102, 51}, DARK = {0, 51, 0};
constexpr Rgb GREY = {128, 128, 128};

// The land value bitmap is looked up by a path relative to the working directory, so each test
// runs inside a temporary one. The directory is process-wide state: TearDown has to put it back,
// and does so before tmp is destroyed.
class Sites : public ::testing::Test {
protected:
    fs::path here = fs::current_path();
    FileTestDir tmp;
    City town;

    void SetUp() override {
        fs::current_path(tmp.dir);
        // The record's name makes the file name, here CITY/TESTVILLE_LV.BMP, and the town refers
        // to it as record 1.
        city_kit::set_records({"TESTVILLE"});
        town.city_res_id = 1;
        town.width = 8, town.height = 8;
        city_kit::place({&town});
        platform_message_box_reset_log();
    }
    void TearDown() override {
        city_kit::clear();
        fs::current_path(here);
    }
    // A vacant site of w x h cells whose lowest cell is (x, y).
    static float site_value(int32_t x, int32_t y, int32_t w, int32_t h) {
        EmptySpace site;
        site.space_width = int8_t(w), site.space_height = int8_t(h);
        // place takes the centre, so half the size is added to the corner: for (2, 2, 4, 2) that
        // is 512 + 512 = 1024 and 512 + 256 = 768. The edges then lie on cell lines and the site
        // covers exactly w x h cells.
        site.place(1, float(x * 256 + w * 128), float(y * 256 + h * 128), 0, 0);
        return site.calc_land_value();
    }
};
} // namespace

TEST(Occupiers, EachKindAnswersOnlyItsOwnCasts) {
    PlaceBuilding place;
    Building building;
    Firm firm;
    RoadOccupier road;
    EmptySpace space;
    struct Case {
        const char* kind;
        Occupier* o;
        bool model, place, building, firm, space;
    } cases[] = {
        {"place building", &place, true, true, false, false, false},
        {"building", &building, true, false, true, false, false},
        {"firm", &firm, true, false, true, true, false},
        {"road occupier", &road, true, false, false, false, false},
        {"empty space", &space, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.o->as_model_occupier() != nullptr, c.model);
        EXPECT_EQ(c.o->as_place_building() != nullptr, c.place);
        EXPECT_EQ(c.o->as_building() != nullptr, c.building);
        EXPECT_EQ(c.o->as_firm() != nullptr, c.firm);
        EXPECT_EQ(c.o->as_empty_space() != nullptr, c.space);
    }
    EXPECT_EQ(firm.as_firm(), &firm);
    // The cast through the base class must give the same address as the compiler's own conversion
    // from Firm to Building.
    EXPECT_EQ(static_cast<Occupier&>(firm).as_building(), static_cast<Building*>(&firm));
    EXPECT_EQ(road.get_width(), 4);
    EXPECT_EQ(road.get_height(), 4);
}

TEST(Occupiers, AFootprintOffTheCellsTakesTheSmallestRectangleAroundIt) {
    struct Case {
        float x, y, heading;
        int16_t cell_x, cell_y, width, height;
    } cases[] = {
        {1000, 600, 0, 2, 1, 4, 3},       // 616..1384 x 344..856
        {1152, 512, 0, 3, 1, 3, 2},       // on the cell lines
        {1000, 600, 1.5708f, 2, 1, 4, 3}, // the heading turns the model, not the rectangle
    };
    // In the first case, 616 to 1384 touches columns 2 to 5 and 344 to 856 touches rows 1 to 3. In
    // the second, 768 to 1536 ends on a line, and the cell beginning there is not taken, which
    // leaves columns 3 to 5.
    for (const Case& c : cases) {
        EmptySpace site;
        site.space_width = 3, site.space_height = 2;
        site.place(5, c.x, c.y, 0, c.heading);
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(site.city_recno, 5);
        EXPECT_EQ(site.cell_x, c.cell_x);
        EXPECT_EQ(site.cell_y, c.cell_y);
        EXPECT_EQ(site.cell_width, c.width);
        EXPECT_EQ(site.cell_height, c.height);
        EXPECT_FLOAT_EQ(site.x, c.x);
        EXPECT_FLOAT_EQ(site.h_dir, c.heading);
    }
    // The model's origin is the footprint's lower corner, turned with the occupier.
    EmptySpace flat, turned;
    flat.space_width = turned.space_width = 3;
    flat.space_height = turned.space_height = 2;
    flat.place(1, 1000, 600, 10, 0);
    // Half of three cells is 384 and half of two is 256, taken off the centre.
    EXPECT_FLOAT_EQ(flat.model_matrix._41, 1000 - 384);
    EXPECT_FLOAT_EQ(flat.model_matrix._42, 600 - 256);
    EXPECT_FLOAT_EQ(flat.model_matrix._43, 10);
    // The turn takes an offset (x, y) to (-y, x), so the corner at (-384, -256) from the centre
    // moves to (256, -384).
    turned.place(1, 1000, 600, 0, 1.5707963f); // a quarter turn: x becomes y
    EXPECT_NEAR(turned.model_matrix._41, 1000 + 256, 0.01);
    EXPECT_NEAR(turned.model_matrix._42, 600 - 384, 0.01);
    // The first matrix row holds the direction of the model's x axis, which now points along y.
    EXPECT_NEAR(turned.model_matrix._12, 1, 1e-6);
}

TEST(Occupiers, TransformedBoundsTurnAndMoveTheBox) {
    EmptySpace site;
    site.x = 100, site.y = 50, site.z = 5;
    site.h_dir = 1.5707963f;
    D3DVECTOR low, high;
    // The site was never placed, so the result has to come from x, y, z and h_dir rather than from
    // model_matrix. The quarter turn takes the box to x -10..0 and y 0..20, and the position then
    // shifts it to 90..100 and 50..70.
    site.get_transformed_bounds({0, 0, 0}, {20, 10, 2}, low, high);
    EXPECT_NEAR(low.x, 90, 1e-3);
    EXPECT_NEAR(high.x, 100, 1e-3);
    EXPECT_NEAR(low.y, 50, 1e-3);
    EXPECT_NEAR(high.y, 70, 1e-3);
    EXPECT_NEAR(low.z, 5, 1e-3);
    EXPECT_NEAR(high.z, 7, 1e-3);
}

TEST(LandValues, EachPaintHasItsValueAndOthersCountOne) {
    struct Case {
        Rgb colour;
        float value;
    } cases[] = {{PALE, 0.8f}, {MID, 1.25f}, {DEEP, 1.5f}, {DARK, 2.0f}, {GREY, 1.0f}, {{0, 51, 1}, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(land_value_of_colour(c.colour[0], c.colour[1], c.colour[2]), c.value)
            << int(c.colour[0]) << "/" << int(c.colour[1]) << "/" << int(c.colour[2]);
}

TEST_F(Sites, ASiteAveragesItsCellsReadMirroredAndBottomUp) {
    // Picture columns 0-3 pale and 4-7 mid: the grid's cells 0-3 (mirrored) are mid.
    tmp.write("CITY/TESTVILLE_LV.BMP", bitmap(8, 8, [](int32_t x, int32_t y) {
                  return y == 0 ? DARK : x < 4 ? PALE : MID;
              }));
    // Grid column x reads picture column 7 - x. Columns 2 and 3 read 5 and 4, which are mid, and
    // columns 4 and 5 read 3 and 2, which are pale: (1.25 + 0.8) / 2 = 1.025.
    EXPECT_FLOAT_EQ(site_value(2, 2, 4, 2), 1.025f); // half pale, half mid
    EXPECT_FLOAT_EQ(site_value(5, 3, 2, 2), 0.8f);
    EXPECT_FLOAT_EQ(site_value(0, 1, 2, 1), 1.25f);
    EXPECT_FLOAT_EQ(site_value(0, 0, 8, 1), 2.0f); // the picture's top row is grid row 0
    // Only cell (7, 7) is on the grid. The other three still count in the average, giving 3.8 / 4
    // = 0.95.
    EXPECT_FLOAT_EQ(site_value(7, 7, 2, 2), (0.8f + 3) / 4) << "cells off the grid count 1";
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

TEST_F(Sites, AMissingOrUnfittingBitmapGivesOneWithOneMessage) {
    // A city without a bitmap is a normal case: its land counts 1 and no message appears.
    EXPECT_FLOAT_EQ(site_value(0, 0, 2, 2), 1.0f) << "no file";
    EXPECT_EQ(platform_message_box_shown_count(), 0);

    const auto dark = [](int32_t, int32_t) { return DARK; };
    std::vector<uint8_t> cut = bitmap(8, 8, dark);
    cut.resize(cut.size() - 10);
    std::vector<uint8_t> compressed = bitmap(8, 8, dark);
    // Byte 30 begins the compression field, and anything but 0 there means that the pixels are not
    // plain.
    compressed[30] = 1;
    std::vector<uint8_t> far_offset = bitmap(8, 8, dark);
    // Bytes 10 to 13 hold the offset of the pixels, lowest byte first. It becomes 0x7F0000F0, far
    // beyond the 246 bytes of the file yet still positive as a signed number.
    far_offset[10] = 0xF0, far_offset[13] = 0x7F;
    const struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"smaller than the city", bitmap(8, 6, dark)},
                 {"pixel data cut short", cut},
                 {"compressed", compressed},
                 {"pixels past the end", far_offset},
                 {"a header only", std::vector<uint8_t>(cut.begin(), cut.begin() + 54)},
                 {"not a bitmap", std::vector<uint8_t>(100, 'x')}};
    // Serves both as the number in the next file name and as the messages expected so far, since
    // each case adds exactly one.
    int shown = 0;
    for (const Case& c : cases) {
        tmp.write("CITY/TESTVILLE_LV.BMP", c.bytes);
        // Told once per file name, however many sites ask: a second name is told again.
        const std::string name = std::string("T") + std::to_string(++shown);
        city_kit::set_records({name});
        tmp.write("CITY/" + name + "_LV.BMP", c.bytes);
        EXPECT_FLOAT_EQ(site_value(0, 0, 2, 2), 1.0f) << c.what;
        // A second site of the same city gets the same value but must not bring up another
        // message.
        EXPECT_FLOAT_EQ(site_value(2, 2, 2, 2), 1.0f) << c.what;
        EXPECT_EQ(platform_message_box_shown_count(), shown) << c.what;
    }
    // A bitmap larger than the city fits.
    city_kit::set_records({"BIG"});
    // The whole picture is dark, so this shows that the size is accepted, not which part of it is
    // read.
    tmp.write("CITY/BIG_LV.BMP", bitmap(16, 12, dark));
    EXPECT_FLOAT_EQ(site_value(0, 0, 2, 2), 2.0f);
}

TEST(SiteCosts, PriceBuildingCostAndMaintenanceFollowTheTuning) {
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    // Sample: perUnit 1000, VIEWMULT 100, perUnit1 5000, perUnit2 3000, MAINCON1 20.
    EmptySpace site;
    site.cell_width = 3, site.cell_height = 2;
    site.land_value = 1.5f;
    site.view_rating = 40;
    // Six cells at 1.5 * 1000 make 9000, and the view adds 40 * 100 = 4000, so the price is 13000.
    EXPECT_FLOAT_EQ(site.get_land_price(), 3 * 1.5f * 2 * 1000 + 40 * 100);
    struct Case {
        int32_t floors;
        // The first floor costs 5000 a cell and each further one 3000, so two floors come to 8000
        // * 6. No floors cost as much as one. The 4000 is the site's own view rating of 40 times
        // 100, used when the last argument is -1.
        float cost;
    } cases[] = {{0, 5000 * 6 + 4000}, {1, 5000 * 6 + 4000}, {2, 8000 * 6 + 4000}, {3, 11000 * 6 + 4000}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(site.get_building_cost(c.floors, 3, 2, -1), c.cost) << c.floors;
    // Maintenance is cells times floors times 20, here 240, with no part for the view.
    EXPECT_FLOAT_EQ(site.get_maintenance(2, 3, 2, -1), 3 * 2 * 2 * 20.0f);
    game_play_res.free();
}
