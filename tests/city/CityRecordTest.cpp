// The city's saved record: its 99-byte block, the layers, the corners, the id lists and the
// food statistics round-trip bit for bit; damaged records are refused with nothing taken.
#include "CityFixture.h"

#include "city/City.h"
#include "traffic/RoadArray.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {
class CityRecord : public CityTest {
protected:
    // A 3 x 2 city with something in every part of its record.
    void fill(City& city) {
        city_kit::set_records({"PORT"});
        city_res.get(1)->population = 90000;
        city_res.get(1)->percentages[CityInfo::EATING_OUT] = 10;
        city_res.get(1)->general_share = 20;
        recipe_res.recipes.resize(2);
        city.init(3, 2, 1);
        city.city_id = 1;
        city.land_cost_factor = 1.5f;
        *city.get_cell(2, 1) = 7;
        *city.get_road_cell(0, 0) = 3;
        city.get_corner(3, 2)->height = -12.25f;
        city.get_corner(1, 1)->land_tex[2] = 9;
        for (int16_t id : {4, 2})
            city.firm_ids.add(&id);
        for (int32_t id : {100000, 7})
            city.decor_ids.add(&id);
        const int16_t box = 5;
        city.city_box_ids.add(&box);
        city.rate_food(2, 80, 4.0f);
    }
    static std::vector<uint8_t> record(const City& city) {
        std::vector<uint8_t> out;
        city.write_record(out);
        return out;
    }
};
} // namespace

TEST_F(CityRecord, TheRecordRoundTripsBitForBit) {
    City city;
    fill(city);
    const std::vector<uint8_t> bytes = record(city);
    ASSERT_GT(bytes.size(), 99u);
    // The block: pointer slots hold 1 or 0, the unaligned float stands at 45.
    CityBlock block;
    std::memcpy(&block, bytes.data(), sizeof block);
    for (size_t at : {4u, 8u, 12u, 24u, 59u}) {
        uint32_t slot;
        std::memcpy(&slot, bytes.data() + at, 4);
        EXPECT_EQ(slot, 1u) << at;
    }
    for (size_t at : {20u, 28u, 34u}) {
        uint32_t slot;
        std::memcpy(&slot, bytes.data() + at, 4);
        EXPECT_EQ(slot, 0u) << at;
    }
    float factor;
    std::memcpy(&factor, bytes.data() + 45, 4);
    EXPECT_EQ(factor, 1.5f);
    int32_t pool0;
    std::memcpy(&pool0, bytes.data() + 63, 4);
    EXPECT_EQ(pool0, 1800); // 90000 x 10 % x 20 %
    // The layers and corners follow the block: 6 cells twice, then 12 corners of 7 bytes.
    int16_t cell;
    std::memcpy(&cell, bytes.data() + 99 + 2 * 5, 2);
    EXPECT_EQ(cell, 7);
    CityCorner corner;
    std::memcpy(&corner, bytes.data() + 99 + 24 + 7 * 11, 7);
    EXPECT_EQ(corner.height, -12.25f);

    call_log.start();
    City copy;
    size_t used = 0;
    ASSERT_EQ(copy.read_record(bytes.data(), bytes.size(), used), 1);
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(record(copy), bytes);
    EXPECT_EQ(copy.get_food_stat(copy.find_food_stat(2))->best_rating, 80);
    EXPECT_EQ(copy.get_corner(1, 1)->land_tex[2], 9);
    // What belongs to the running game is made again: a road array for the city.
    ASSERT_NE(copy.road_array, nullptr);
    EXPECT_EQ(copy.road_array->city_id, 1);
    EXPECT_NE(copy.get_scene(), nullptr);

    // The records the fuzz harness starts from.
    if (const char* dir = std::getenv("MV_WRITE_CITY_CORPUS")) {
        std::ofstream(std::string(dir) + "/city_3x2.rec", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        City blank;
        const std::vector<uint8_t> empty = record(blank);
        std::ofstream(std::string(dir) + "/blank.rec", std::ios::binary)
            .write(reinterpret_cast<const char*>(empty.data()), std::streamsize(empty.size()));
    }
}

TEST_F(CityRecord, DamagedRecordsAreRefusedWithNothingTaken) {
    City city;
    fill(city);
    const std::vector<uint8_t> good = record(city);
    auto refused = [](const std::vector<uint8_t>& bytes) {
        City c;
        size_t used = 0;
        const int ok = c.read_record(bytes.data(), bytes.size(), used);
        return ok == 0 && c.cells == nullptr && c.width == 0 && c.get_food_stat_count() == 0 &&
               c.firm_ids.count == 0 && c.road_array == nullptr;
    };
    // Every cut short of the whole record.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_TRUE(refused(std::vector<uint8_t>(good.begin(), good.begin() + long(n)))) << n;

    struct Patch {
        size_t at;
        std::vector<uint8_t> bytes;
        const char* what;
    };
    const size_t lists = 99 + 2 * 12 + 7 * 12;
    const Patch patches[] = {
        {4, {2, 0, 0, 0}, "a pointer slot that is neither 1 nor 0"},
        {59, {0, 0, 0, 0x80}, "a pointer slot holding an address"},
        {16, {0xff, 0x7f}, "a width beyond the bytes"},
        {18, {0xff, 0xff}, "a negative height"},
        {lists + 12, {0xff, 0xff, 0, 0}, "a list count beyond the bytes"},
        {lists + 12, {0xff, 0xff, 0xff, 0xff}, "a negative list count"},
        {lists + 16, {4, 0, 0, 0}, "a list of the wrong element width"},
        {good.size() - 17 * 2 - 2, {0xff, 0x7f}, "a food count beyond the bytes"},
    };
    for (const Patch& p : patches) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + p.at, p.bytes.data(), p.bytes.size());
        EXPECT_TRUE(refused(bad)) << p.what;
    }

    // A refused read leaves a city already read as it was.
    City kept;
    size_t used = 0;
    ASSERT_EQ(kept.read_record(good.data(), good.size(), used), 1);
    std::vector<uint8_t> bad = good;
    bad[4] = 2;
    EXPECT_EQ(kept.read_record(bad.data(), bad.size(), used), 0);
    EXPECT_EQ(record(kept), good);
}
