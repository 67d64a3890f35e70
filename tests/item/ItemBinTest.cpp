// RESOURCE\ITEM.BIN: the copy reads back as the resource it was written from, is current only
// while newer than its three comparands and without REGENBIN.SYS, and a damaged copy is
// refused so the tables are read.
#include "ItemFixture.h"

#include "core/TableBin.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> sample_image() {
    return item_res.write_bin();
}
} // namespace

class ItemBin : public ItemTables {
protected:
    void build() {
        write({{"SEAT", "CHAIR", "C1", 1, 1, "N,,S,", 3}, {"TABLE", "DINTABLE", "T1", 2, 1}}, "C1,CAFE\n",
              {{"T1", "XO"}});
        recipe_res.recipes.resize(1);
        std::snprintf(recipe_res.recipes[0].code, sizeof recipe_res.recipes[0].code, "SOUP");
        tmp.write_text("GENBIN.SYS", "");
        item_res.init();
    }
    void age(const char* file, int seconds) {
        const fs::path p = fs::path(tmp.dir) / file;
        fs::last_write_time(p, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }
};

TEST_F(ItemBin, TheCopyReadsBackAsWritten) {
    build();
    ASSERT_TRUE(fs::exists(fs::path(tmp.dir) / "RESOURCE/ITEM.BIN"));
    item_res.get_item(1)->add_supplier(4);
    item_res.get_item(2)->load_layout();
    const std::vector<uint8_t> image = sample_image();
    ASSERT_TRUE(item_res.read_bin(image.data(), int32_t(image.size())));
    EXPECT_EQ(item_res.item_count, 5);
    EXPECT_EQ(item_res.dish_count, 3);
    EXPECT_EQ(item_res.get_dish_item(1, 2), 4);
    EXPECT_EQ(item_res.theme_decor_count[0], 1);
    const ItemInfo& c = *item_res.get_item(1);
    EXPECT_STREQ(c.name, "C1");
    EXPECT_EQ(c.use_spot_count, 2);
    EXPECT_EQ(c.use_spot_dir[2], 4);
    EXPECT_FLOAT_EQ(c.emitter_offset[2], 0.0f);
    EXPECT_EQ(c.themes, std::vector<int16_t>{0});
    EXPECT_TRUE(c.has_supplier(4));
    EXPECT_EQ(int16_t(item_res.get_item_type(8)->rooms[0]), room_res.find_room_kind("DINING"));
    EXPECT_FALSE(item_res.get_item(2)->get_layout_cell(0, 0, 0)); // the grid travelled along
    EXPECT_EQ(item_res.write_bin(), image);
}

TEST_F(ItemBin, CurrentOnlyWhenNewerThanTheDataSetAndBothArchives) {
    build();
    struct Case {
        const char* newer; // a comparand made newer than the copy, or none
        bool regen;
        bool current;
    } cases[] = {{nullptr, false, true},
                 {"RESOURCE/STD.SET", false, false},
                 {"RESOURCE/ITEMLAYOUT.RES", false, false},
                 {"RESOURCE/PSCRIPT.RES", false, false},
                 {nullptr, true, false}};
    for (const Case& c : cases) {
        for (const char* f : {"RESOURCE/STD.SET", "RESOURCE/ITEMLAYOUT.RES", "RESOURCE/PSCRIPT.RES"})
            age(f, -100);
        age("RESOURCE/ITEM.BIN", -10);
        if (c.newer) age(c.newer, 0);
        if (c.regen) tmp.write_text("REGENBIN.SYS", "");
        EXPECT_EQ(item_res.is_bin_current(), c.current) << (c.newer ? c.newer : "regen");
        fs::remove(fs::path(tmp.dir) / "REGENBIN.SYS");
    }
}

TEST_F(ItemBin, AMissingArchiveIsFatalNamingIt) {
    build();
    fs::remove(fs::path(tmp.dir) / "RESOURCE/PSCRIPT.RES");
    EXPECT_EXIT(item_res.is_bin_current(), testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)),
                "RESOURCE.PSCRIPT.RES");
}

TEST_F(ItemBin, ADamagedCopyIsRefusedAndTheTablesRead) {
    build();
    const std::vector<uint8_t> good = sample_image();
    std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(good.begin(), good.end() - 1), // cut short
        good,                                               // a byte too many
        good,                                               // another version
        good,                                               // a count that does not match
        {},
    };
    bad[1].push_back(0);
    bad[2][16] ^= 1;
    bad[3][0] += 1;
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(item_res.read_bin(bad[i].data(), int32_t(bad[i].size()))) << i;

    // Through init: a current but damaged copy leaves the tables to be read.
    fs::remove(fs::path(tmp.dir) / "GENBIN.SYS");
    tmp.write("RESOURCE/ITEM.BIN", bad[0]);
    item_res.init();
    EXPECT_EQ(item_res.item_count, 5);
    EXPECT_STREQ(item_res.get_item(2)->name, "T1");
}
