// The option records: layout and defaults, the two files, the setters, `apply` and the
// video-card check.
#include "support/TestPaths.h"
#include "core/FileTestDir.h"
#include "platform/gfx/GfxCapabilities.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "render/ViewGlow.h"
#include "mesh/Plane.h"
#include "render/VertexFormat.h"
#include "scene/Sector.h"
#include "scene/Water.h"
#include "scene/WaterArray.h"
#include "scene/View3D.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/ProgramEntry.h"
#include "shell/ScreenOption.h"
#include "shell/Sys.h"
#include "screens/front/GameOpti.h"
#include "tables/GamePlayRes.h"
#include "view/CityView.h"
#include "support/CityViewReset.h"
#include "shell/SysTestReset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
// Unsigned, so that the largest case in these tests, 4095 * MIB = 4293918720, still fits 32 bits;
// 4096 * MIB would wrap round to 0.
constexpr uint32_t MIB = 1048576;

// The device fields the options read and write, as a device without capabilities has them.
void reset_device_fields() {
    sys3d.caps = {};
    device_capabilities = GfxCapabilities();
    // The two states start equal and at -1, which is neither off (0) nor on (1), so no test
    // inherits a detail-layer setting from the one before it.
    sys3d.current.detail_layer = sys3d.requested.detail_layer = -1;
    sys3d.dirty = 0;
    sys3d.detail_layer_enabled = sys3d.material_detail = 0;
    std::memset(sys3d.filter_table, 0, sizeof sys3d.filter_table);
}

// Options tests run in a scratch saved-game folder, which is also the current folder.
class Options : public ::testing::Test {
protected:
    FileTestDir dir;
    std::string old_cwd;
    char old_save_folder[sizeof save_folder] = {};
    uint32_t old_memory = 0;

    // The globals are copied before anything overwrites them, and GAMEPLAY.RES is copied before
    // the current folder changes, so a relative MV_GAME_DIR would still resolve. The folder change
    // has to come before the tests run because some of the code opens files relative to the
    // current folder, such as RESOURCE/GAMEPLAY.RES and a load's OPTION.DAT.
    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        std::memcpy(old_save_folder, save_folder, sizeof save_folder);
        old_memory = avail_phys_memory;
        std::filesystem::create_directories(dir.path("save"));
        // The default options read the music curve from the tuning resource.
        std::filesystem::create_directories(dir.path("RESOURCE"));
        std::filesystem::copy_file(std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES",
                                   dir.path("RESOURCE/GAMEPLAY.RES"));
        std::filesystem::current_path(dir.dir);
        // The trailing slash is part of the value: a name such as MINE.DAT ends up as
        // save/MINE.DAT under the scratch folder.
        std::snprintf(save_folder, sizeof save_folder, "%s/save/", dir.dir.c_str());
        // A fixed 1 GiB makes the memory-based fields predictable: memory tier 0 and texture
        // detail 2, whatever the machine running the tests has.
        avail_phys_memory = 1024 * MIB;
        reset_device_fields();
        reset_city_view();
        // TearDown does not put screen_option back, so it gets its defaults here; a test that
        // fills it with another display mode cannot pass that mode on to the next one.
        screen_option.set_defaults();
    }
    void TearDown() override {
        // The process leaves the scratch folder while the fixture's members still exist, so it is
        // not left standing in a folder that belongs to a finished test.
        std::filesystem::current_path(old_cwd);
        std::memcpy(save_folder, old_save_folder, sizeof save_folder);
        avail_phys_memory = old_memory;
        reset_device_fields();
        reset_city_view();
    }

    // Takes the first RECORD_SIZE bytes of the object, which is what goes into the file. Members
    // placed after the record, such as special_lights, are therefore not part of the image.
    static std::vector<uint8_t> image_of(const GameOption& o) {
        const auto* p = reinterpret_cast<const uint8_t*>(&o);
        return std::vector<uint8_t>(p, p + GameOption::RECORD_SIZE);
    }
    // Unsigned: every default is non-negative.
    static int64_t int_at(const std::vector<uint8_t>& b, int offset, int width) {
        int64_t v = 0;
        // Goes from the highest byte down, because the record is little-endian: the bytes 80 02 00
        // 00 at offset 0 give 0x280 = 640.
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | b[size_t(offset + i)];
        return v;
    }
    static float float_at(const std::vector<uint8_t>& b, int offset) {
        float f;
        // Copied rather than read through a float pointer, since the record is packed and floats
        // sit at odd offsets such as 185 and 189.
        std::memcpy(&f, &b[size_t(offset)], 4);
        return f;
    }
};

// The width is in bytes and must match the field: one that is too small would miss wrong high
// bytes, one that is too large would pull in the next field.
struct IntDefault {
    int offset, width;
    int64_t value;
};
struct FloatDefault {
    int offset;
    float value;
};
} // namespace

// Every field of the record at its offset with its default; the memory-based fields with 1 GiB
// free; no OPTION.DAT anywhere.
TEST_F(Options, DefaultsSitAtTheirOffsets) {
    GameOption o;
    o.set_defaults();
    const std::vector<uint8_t> b = image_of(o);
    ASSERT_EQ(b.size(), 216u);

    // Together with the float table and the name, these rows cover the record without a gap: each
    // row starts where the one before it ends, except that bytes 56 to 76 hold the name and the
    // float offsets are listed below. The last row, offset 212 with 4 bytes, ends at 216. A field
    // inserted, removed or resized shifts all rows after it and makes existing files unreadable or
    // wrong.
    const IntDefault ints[] = {
        {0, 4, 640},   {4, 4, 480},    {8, 4, 16},    {12, 4, 0},    {16, 1, 2},    {17, 1, 2},
        {18, 1, 3},    {19, 4, 10923}, {23, 1, 0},    {24, 1, 5},    {25, 1, 1},    {26, 1, 1},
        {27, 1, 1},    {28, 1, 0},     {29, 1, 1},    {30, 1, 15},   {31, 1, 1},    {32, 1, 1},
        {33, 4, 1},    {37, 1, 1},     {38, 1, 1},    {39, 2, 45},   {41, 1, 1},    {42, 1, 2},
        {43, 1, 1},    {44, 4, 0},     {48, 1, 0},    {49, 4, 20},   {53, 1, 0},    {54, 1, 0},
        {55, 1, 0},    {77, 1, 0},     {78, 1, 1},    {79, 1, 2},    {80, 1, 5},    {81, 2, 3},
        {83, 1, 2},    {84, 1, 0},     {85, 1, 1},    {86, 2, 100},  {88, 2, 100},  {90, 1, 1},
        {91, 2, 100},  {93, 1, 1},     {94, 1, 1},    {95, 1, 1},    {96, 1, 1},    {97, 1, 1},
        {98, 1, 1},    {99, 4, 20},    {103, 4, 0},   {107, 4, 100}, {111, 4, 100}, {115, 4, 2},
        {119, 4, 0},   {123, 4, 1},    {127, 2, 100}, {129, 2, 0},   {131, 1, 0},   {132, 1, 0},
        {133, 1, 0},   {134, 1, 0},    {135, 1, 0},   {152, 1, 0},   {153, 1, 0},   {154, 1, 0},
        {155, 1, 0},   {156, 4, 0},    {160, 4, 0},   {164, 4, 0},   {168, 1, 0},   {169, 1, 0},
        {182, 1, 1},   {183, 1, 0},    {184, 1, 0},   {193, 1, 0},   {194, 1, 0},   {195, 1, 0},
        {196, 1, 0},   {197, 1, 0},    {198, 1, 0},   {199, 1, 1},   {200, 1, 0},   {201, 1, 0},
        {202, 1, 0},   {203, 4, 0},    {207, 1, 255}, {208, 1, 255}, {209, 1, 255}, {210, 1, 255},
        {211, 1, 255}, {212, 4, 0},
    };
    for (const IntDefault& d : ints)
        EXPECT_EQ(int_at(b, d.offset, d.width), d.value) << "offset " << d.offset;

    const FloatDefault floats[] = {{136, 1.0f}, {140, 1.0f}, {144, 1.0f}, {148, 1.0f}, {170, 1.5f},
                                   {174, 0.5f}, {178, 0.4f}, {185, 1.0f}, {189, 0.0f}};
    for (const FloatDefault& d : floats)
        EXPECT_FLOAT_EQ(float_at(b, d.offset), d.value) << "offset " << d.offset;

    EXPECT_STREQ(reinterpret_cast<const char*>(&b[56]), "Player");
    // The names other code reads sit where the table puts them.
    EXPECT_EQ(offsetof(GameOption, mouse_speed), 79u);
    // With gamma at 185 and memory_tier at 203, neither 4-byte field is aligned, so the structure
    // has to stay packed.
    EXPECT_EQ(offsetof(GameOption, gamma), 185u);
    EXPECT_EQ(offsetof(GameOption, memory_tier), 203u);
}

TEST_F(Options, MemoryDecidesTextureDetailAndTier) {
    // Both limits belong to the lower side. Detail is 0 up to 300 MiB, 1 up to 512 and 2 above
    // that; the tier runs the other way, 2 up to 256 MiB, 1 up to 384 and 0 above. The two scales
    // have different steps, so 300 MiB gives detail 0 but already tier 1.
    struct Case {
        uint32_t mib;
        uint8_t detail;
        int32_t tier;
    } cases[] = {{0, 0, 2},   {256, 0, 2}, {257, 0, 1}, {300, 0, 1}, {301, 1, 1},
                 {384, 1, 1}, {385, 1, 0}, {512, 1, 0}, {513, 2, 0}, {4095, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameOption::texture_detail_for(c.mib * MIB), c.detail) << c.mib;
        EXPECT_EQ(GameOption::memory_tier_for(c.mib * MIB), c.tier) << c.mib;
    }
    // One byte more than the boundary already counts as more.
    EXPECT_EQ(GameOption::texture_detail_for(300 * MIB + 1), 1);
    EXPECT_EQ(GameOption::memory_tier_for(256 * MIB + 1), 1);
}

TEST_F(Options, OnlyAConfigOfExactly216BytesLoads) {
    GameOption written;
    written.set_defaults();
    // The distance and the name must survive the load. The five values after them must not: 7, 9,
    // 4.0, tier 2 and detail 0 are stored, and 0, 0, 1.0, tier 0 and detail 2 are expected back.
    written.draw_distance = 5000;
    std::strcpy(written.player_name, "Ada");
    written.field_53[1] = 7;
    written.field_135 = 9;
    written.field_136[2] = 4.0f;
    written.memory_tier = 2;
    written.texture_detail = 0;
    ASSERT_EQ(written.save_default(), 216);
    const std::vector<uint8_t> full = dir.read("save/CONFIG.DAT");
    ASSERT_EQ(full.size(), 216u);

    for (int size : {215, 216, 217}) {
        std::vector<uint8_t> bytes = full;
        // Cuts off the last byte or appends a zero. The other bytes stay valid, so a refusal can
        // come from the size alone.
        bytes.resize(size_t(size), 0);
        dir.write("save/CONFIG.DAT", bytes);
        GameOption o;
        o.set_defaults();
        // Set after the defaults, so that the clearing can be seen even for the two sizes from
        // which nothing is read.
        o.field_53[0] = 1;
        const int32_t got = o.load();
        if (size == 216) {
            EXPECT_EQ(got, 216);
            EXPECT_EQ(+o.draw_distance, 5000);
            EXPECT_STREQ(o.player_name, "Ada");
            EXPECT_EQ(+o.field_135, 0);
            EXPECT_FLOAT_EQ(+o.field_136[2], 1.0f);
        } else {
            EXPECT_EQ(got, 0) << size;
            EXPECT_EQ(+o.draw_distance, 10923) << size; // nothing read
        }
        // Every load clears 53-55 and measures the memory again.
        EXPECT_EQ(+o.field_53[0], 0) << size;
        EXPECT_EQ(+o.field_53[1], 0) << size;
        EXPECT_EQ(+o.memory_tier, 0) << size;
        EXPECT_EQ(+o.texture_detail, 2) << size;
    }

    std::filesystem::remove(dir.path("save/CONFIG.DAT"));
    // No defaults are set here. The width staying 0 instead of becoming 640 shows that a load
    // without a file does not fall back to the defaults.
    GameOption missing;
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(+missing.memory_tier, 0); // missing: nothing touched
    EXPECT_EQ(+missing.display_width, 0);
}

TEST_F(Options, SaveAndLoadRoundTripUnderAnyName) {
    GameOption a;
    a.set_defaults();
    a.set_avatar(5);
    a.gamma = 1.7f;
    // A negative value checks that the sign survives the trip through the file; the defaults have
    // none.
    a.mouse_speed = -3;
    a.completed_campaigns = 4;
    a.detection_count = 12;
    ASSERT_EQ(a.save("MINE.DAT"), 216);
    GameOption b;
    ASSERT_EQ(b.load("MINE.DAT"), 216);
    // Whole records can be compared although a load rewrites some fields: a already holds the
    // values that the load puts there, the available memory has not changed between the two, and
    // no OPTION.DAT lies in the current folder to replace the display mode.
    EXPECT_EQ(std::memcmp(&a, &b, 216), 0);

    // A saved-game folder that cannot take the file gives 0 and no box.
    std::snprintf(save_folder, sizeof save_folder, "%s/missing/", dir.dir.c_str());
    EXPECT_EQ(a.save_default(), 0);
}

// The special-lights flag lies beyond the record: 0 by default, neither saved nor loaded.
TEST_F(Options, SpecialLightsFlagIsNotInTheFile) {
    GameOption a;
    EXPECT_EQ(a.special_lights, 0);
    a.set_defaults();
    a.special_lights = 1;
    ASSERT_EQ(a.save("MINE.DAT"), 216);
    EXPECT_EQ(std::filesystem::file_size(dir.path("save/MINE.DAT")), 216u);
    // The file was written while the flag was 1, so a fresh object that still has 0 after loading
    // shows the flag was not stored. The second load, with the flag at 1, shows the reverse: the
    // load does not reset it either.
    GameOption b;
    ASSERT_EQ(b.load("MINE.DAT"), 216);
    EXPECT_EQ(b.special_lights, 0);
    b.special_lights = 1;
    ASSERT_EQ(b.load("MINE.DAT"), 216);
    EXPECT_EQ(b.special_lights, 1) << "a load keeps what the program set";
}

TEST_F(Options, OptionDatOverridesTheDisplayFromItsOwnFolder) {
    // The file holds 18 zero bytes, yet the tests below expect 1280 by 1024. The file's presence
    // is what switches the override on, while the values come from the global screen_option in
    // memory.
    dir.write("save/OPTION.DAT", std::vector<uint8_t>(18, 0));
    screen_option.width = 1280;
    screen_option.height = 1024;
    screen_option.bits = 32;
    screen_option.refresh = 75;

    // The defaults look for it in the saved-game folder ...
    GameOption d;
    d.set_defaults();
    EXPECT_EQ(+d.display_width, 1280);
    EXPECT_EQ(+d.display_refresh, 75);

    // ... a load only beside the game.
    GameOption file;
    file.set_defaults();
    // The defaults have just taken 1280 from screen_option, so the record is given a width of its
    // own. 800 after the load then means the record's value stood, and 1280 means it was replaced.
    file.display_width = 800;
    ASSERT_EQ(file.save_default(), 216);
    GameOption l;
    ASSERT_EQ(l.load(), 216);
    EXPECT_EQ(+l.display_width, 800);
    // Written to the scratch folder itself, which SetUp made the current folder. The same
    // CONFIG.DAT is then loaded again, so the changed display mode can come only from this file.
    dir.write("OPTION.DAT", std::vector<uint8_t>(18, 0));
    ASSERT_EQ(l.load(), 216);
    EXPECT_EQ(+l.display_width, 1280);
    EXPECT_EQ(+l.display_height, 1024);
    EXPECT_EQ(+l.display_bits, 32);
    EXPECT_EQ(+l.display_refresh, 75);
}

TEST_F(Options, ReadRecordWithKeepLeavesTheKeepList) {
    GameOption on_file;
    // Fills the whole object with a byte that none of the checked defaults contain, so each byte
    // of the result tells whether it came from the file or was kept. The cast makes it a plain
    // byte fill of a class object.
    std::memset(reinterpret_cast<uint8_t*>(&on_file), 0x5A, sizeof on_file);
    ASSERT_EQ(on_file.save("IMG.DAT"), 216);

    GameOption o;
    o.set_defaults();
    const std::vector<uint8_t> before = image_of(o);
    std::FILE* f = std::fopen(dir.path("save/IMG.DAT").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The result is the full record size even though part of the record is kept, so it counts the
    // bytes read and not the bytes taken over. The stream stays open and remains the caller's to
    // close.
    EXPECT_EQ(o.read_record(f, 1), 216);
    std::fclose(f);
    const std::vector<uint8_t> after = image_of(o);
    // The kept fields do not form one block. Bytes 84 and 93 come from the file although their
    // neighbours 83, 85, 92 and 94 are kept, and fields of several bytes are probed at their ends,
    // such as 19 and 22 or 115 and 118. A new field needs a deliberate choice of list.
    const int kept[] = {0,  15, 16, 18, 19,  22,  23,  32,  83,  85,  86, 88,
                        90, 91, 92, 94, 115, 118, 119, 123, 127, 129, 130};
    const int taken[] = {33, 56, 79, 84, 93, 95, 114, 131, 152, 185, 215};
    for (int i : kept)
        EXPECT_EQ(after[size_t(i)], before[size_t(i)]) << i;
    for (int i : taken)
        EXPECT_EQ(after[size_t(i)], 0x5A) << i;
    // These two are put back by read_record itself, also when it keeps fields; otherwise they
    // would hold 0x5A bytes here.
    EXPECT_EQ(+o.field_135, 0);
    EXPECT_FLOAT_EQ(+o.field_136[0], 1.0f);
}

TEST_F(Options, ScreenOptionLoadsOnlyEighteenBytes) {
    // Four little-endian 32-bit values and two single bytes: 0x0400 = 1024, 0x0300 = 768, 32 and
    // 60, then 1 and 2, which makes 4 * 4 + 2 = 18 bytes.
    std::vector<uint8_t> bytes = {0x00, 0x04, 0, 0, 0x00, 0x03, 0, 0, 32, 0, 0, 0, 60, 0, 0, 0, 1, 2};
    dir.write("save/OPTION.DAT", bytes);
    ScreenOption s;
    s.set_defaults();
    EXPECT_EQ(s.load(), 1);
    EXPECT_EQ(+s.width, 1024);
    EXPECT_EQ(+s.height, 768);
    EXPECT_EQ(+s.bits, 32);
    EXPECT_EQ(+s.refresh, 60);

    // The first 16 bytes remain a valid 1024 by 768 mode in both rounds, so a width of 640
    // afterwards shows that a file of the wrong size leaves the defaults in place.
    for (size_t size : {size_t(17), size_t(19)}) {
        bytes.resize(size, 0);
        dir.write("save/OPTION.DAT", bytes);
        ScreenOption t;
        t.set_defaults();
        EXPECT_EQ(t.load(), 0) << size;
        EXPECT_EQ(+t.width, 640) << size;
    }
    ScreenOption u;
    EXPECT_EQ(u.load("NONE.DAT"), 0);
}

TEST_F(Options, AvatarsAndShadowDetail) {
    GameOption o;
    o.set_defaults();
    // Slots and models are different numbers: models 2 and 5 have no slot, so slot 2 is model 3
    // and slot 4 is model 6. The flag is 1 for slots 1 to 3, which are the models up to 4.
    const int32_t models[] = {1, 3, 4, 6, 7, 8, 9, 10};
    for (int slot = 1; slot <= 8; ++slot) {
        o.set_avatar(slot);
        EXPECT_EQ(+o.avatar_slot, slot);
        EXPECT_EQ(+o.avatar_model, models[slot - 1]);
        EXPECT_EQ(+o.avatar_flag, slot <= 3 ? 1 : 0);
    }

    // A maximum of 255 sets no limit on these levels. A lower one caps the level in force but not
    // the thresholds, which follow the level asked for: with maximum 2 and level 4 the level
    // becomes 2, while the thresholds are 30 and 30, not the 20 and 10 of level 2.
    struct Case {
        uint8_t max;
        int32_t level, in_force, a, b;
    } cases[] = {{255, 0, 0, 0, 0},   {255, 1, 1, 10, 10}, {255, 2, 2, 20, 10}, {255, 3, 3, 30, 20},
                 {255, 4, 4, 30, 30}, {2, 4, 2, 30, 30},   {2, 1, 1, 10, 10},   {1, 3, 1, 30, 20}};
    for (const Case& c : cases) {
        o.max_shadow_detail = c.max;
        o.set_shadow_detail(c.level);
        EXPECT_EQ(+o.shadow_detail, c.in_force) << int(c.max) << " " << c.level;
        EXPECT_EQ(+o.shadow_threshold_a, c.a);
        EXPECT_EQ(+o.shadow_threshold_b, c.b);
    }
}

TEST_F(Options, TextureFilterRowsOnEveryStage) {
    GameOption o;
    o.set_defaults();
    device_capabilities.max_anisotropy = 8;
    // The first two values of a row become 3 only when filter 2 is chosen and the matching
    // capability is present: magnification for the first, minification for the second. Without it
    // they stay 2. The fourth value is the anisotropy, with 0 turned into 1. The order of the
    // cases matters, since the last one expects the row written by the case before it.
    struct Case {
        uint8_t filter, anisotropy;
        uint32_t caps;
        uint32_t row[4];
    } cases[] = {
        {0, 0, 0, {2, 2, 1, 1}},
        {1, 0, 0, {2, 2, 2, 1}},
        {2, 0, GFX_PTFILTERCAPS_MAGFANISOTROPIC | GFX_PTFILTERCAPS_MINFANISOTROPIC, {3, 3, 2, 1}},
        {2, 6, GFX_PTFILTERCAPS_MINFANISOTROPIC, {2, 3, 2, 6}},
        {2, 6, 0, {2, 2, 2, 6}},
        {7, 6, 0, {2, 2, 2, 6}}, // an unknown filter keeps the row
    };
    for (const Case& c : cases) {
        o.texture_filter = c.filter;
        o.anisotropy = c.anisotropy;
        sys3d.caps.texture_filter_caps = device_capabilities.texture_filter_caps =
            c.caps; // the device's table checks its own
        o.apply_texture_filter();
        for (int stage = 0; stage < 8; ++stage) {
            const uint32_t* r = sys3d.get_filter_table_entry(stage, 0);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(r[i], c.row[i]) << int(c.filter) << " stage " << stage << " value " << i;
        }
    }

    o.set_texture_filter(2, 16, 1); // held to the device's maximum, applied at once
    EXPECT_EQ(+o.texture_filter, 2);
    EXPECT_EQ(+o.anisotropy, 8);
    EXPECT_EQ(sys3d.get_filter_table_entry(7, 0)[3], 8u);
    o.set_texture_filter(1, -1, 0); // -1 keeps the anisotropy; no apply
    EXPECT_EQ(+o.anisotropy, 8);
    EXPECT_EQ(sys3d.get_filter_table_entry(7, 0)[3], 8u);
}

TEST_F(Options, ApplyGivesTheDeviceGammaAndTheHdrExposure) {
    // Classes 0 and 1 get a fixed brightness and contrast correction and 0.2 added to the gamma;
    // classes 2 and 3 get neither. The result is then held between 0.5 and 2.0: for class 1, 0.1 +
    // 0.2 = 0.3 becomes 0.5, and for class 0, 3.0 + 0.2 becomes 2.0.
    struct Case {
        uint8_t hardware_class;
        float gamma, brightness, contrast, device_gamma;
    } cases[] = {
        {0, 1.0f, -0.2f, 1.3f, 1.2f}, {1, 1.5f, -0.2f, 1.3f, 1.7f}, {0, 3.0f, -0.2f, 1.3f, 2.0f},
        {1, 0.1f, -0.2f, 1.3f, 0.5f}, {2, 1.0f, 0.0f, 1.0f, 1.0f},  {3, 3.0f, 0.0f, 1.0f, 2.0f},
        {3, 0.2f, 0.0f, 1.0f, 0.5f},
    };
    GameOption o;
    o.set_defaults();
    for (const Case& c : cases) {
        o.hardware_class = c.hardware_class;
        o.gamma = c.gamma;
        o.apply();
        EXPECT_FLOAT_EQ(sys3d.brightness, c.brightness) << int(c.hardware_class) << " " << c.gamma;
        EXPECT_FLOAT_EQ(sys3d.contrast, c.contrast);
        EXPECT_FLOAT_EQ(sys3d.gamma, c.device_gamma);
    }

    // HDR draws without multisampling.
    video_config.multisample_type = 1;
    video_config.antialias_level = 2;
    // Applied first with HDR off, which leaves the multisample type alone, so the zeros further
    // down can be put down to HDR. Note that apply changes the global video_config here, not just
    // the option record.
    o.hdr_enabled = 0;
    o.apply();
    EXPECT_EQ(video_config.multisample_type, 1);
    o.hdr_enabled = 1;
    o.apply();
    EXPECT_EQ(video_config.multisample_type, 0);
    EXPECT_EQ(video_config.antialias_level, 0);

    // The exposure is the brightness plus 0.36, held between 0.01 and 7.2. So -1.0 gives -0.64 and
    // ends at 0.01, while 6.84 reaches 7.2 exactly.
    const float exposures[][2] = {{0.0f, 0.36f}, {1.0f, 1.36f}, {-1.0f, 0.01f}, {10.0f, 7.2f}, {6.84f, 7.2f}};
    for (const auto& e : exposures) {
        o.hdr_brightness = e[0];
        o.apply();
        EXPECT_FLOAT_EQ(+o.hdr_exposure, e[1]) << e[0];
    }
}

TEST_F(Options, ApplySetsTheShaderSwitchesAndTheDetailLayer) {
    // Level 1 turns on the effects and the extra ones, level 2 and above also the high ones. The
    // detail layer follows the shader level or the glow level, which is why the last case has it
    // on with shader level 0.
    struct Case {
        uint8_t shader_level, glow_level;
        uint8_t effects, high, extra, detail;
    } cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 1, 1}, {2, 0, 1, 1, 1, 1}, {9, 0, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 1}};
    GameOption o;
    o.set_defaults();
    sys3d.material_detail = 1;
    for (const Case& c : cases) {
        o.shader_level = c.shader_level;
        o.glow_level = c.glow_level;
        // The layer counts as off and nothing is marked before each round. A request of 1 then
        // differs from the current state and sets the mark, a request of 0 does not, and a mark
        // from the previous case cannot pass for a new one.
        sys3d.current.detail_layer = 0;
        sys3d.dirty = 0;
        o.apply();
        EXPECT_EQ(+o.shader_effects, c.effects) << int(c.shader_level);
        EXPECT_EQ(+o.shader_effects_high, c.high);
        EXPECT_EQ(+o.shader_effects_extra, c.extra);
        EXPECT_EQ(sys3d.detail_layer_enabled, c.detail);
        EXPECT_EQ(sys3d.requested.detail_layer, c.detail);
        EXPECT_EQ(sys3d.dirty, c.detail); // the layer changed from off
    }
}

TEST_F(Options, ApplyWithoutACityViewTouchesOnlyTheOptions) {
    GameOption o;
    o.set_defaults();
    o.water_level = 3;
    o.water_reflection_level = 2;
    o.water_quality = 1;
    o.shadow_detail_city = 3;
    o.shadow_detail_firm = 1;
    // Both entries are switched off beforehand, so finding them at 1 afterwards proves that apply
    // wrote them even without a view.
    object_type_enabled[40] = object_type_enabled[41] = 0;
    o.apply();
    EXPECT_EQ(+o.water_quality, 1); // no view: the water settings stay
    EXPECT_EQ(+o.water_effects, 0);
    // With no firm selected, the level comes from shadow_detail_city (3) and not from
    // shadow_detail_firm (1).
    EXPECT_EQ(+o.shadow_detail, 3);
    EXPECT_EQ(object_type_enabled[40], 1);
    EXPECT_EQ(object_type_enabled[41], 1);
}

TEST_F(Options, ApplyGivesTheCityViewWaterShadowAndGlow) {
    View3D view;
    city_view.view3d = &view;
    GameOption o;
    o.set_defaults();

    // Water level then reflection level; the water quality ends as the last rule leaves it.
    struct WaterRow {
        // The effects follow a water level other than 0, and the first view flag a level of 2 or
        // more. Any reflection level tried here sets the quality to 2 whatever the water level
        // says: level 3 alone gives quality 3, but 3 with reflection 3 gives 2. The second view
        // flag is a switch, so reflection level 3 is passed on as 1.
        uint8_t level, reflection;
        uint8_t effects, quality;
        int32_t flag, reflect;
    } water[] = {{0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {2, 0, 1, 2, 1, 0},
                 {3, 0, 1, 3, 1, 0}, {0, 1, 0, 2, 0, 1}, {3, 3, 1, 2, 1, 1}};
    for (const WaterRow& w : water) {
        o.water_level = w.level;
        o.water_reflection_level = w.reflection;
        o.apply();
        EXPECT_EQ(+o.water_effects, w.effects) << int(w.level) << "/" << int(w.reflection);
        EXPECT_EQ(+o.water_quality, w.quality) << int(w.level) << "/" << int(w.reflection);
        EXPECT_EQ(view.reflection_levels[0], w.flag);
        EXPECT_EQ(view.reflection_levels[1], w.reflect);
        EXPECT_EQ(view.get_reflections(), w.reflection ? 1u : 0u) << "the reflection pre-pass";
    }

    // The shadow level follows the selected firm; the map size follows the level in force.
    const int32_t sizes[] = {512, 512, 1024, 1024, 2048};
    // The default maximum does not cap any of these levels, so the level in force equals the one
    // set. Levels 0 and 1 share a map size, as do 2 and 3.
    for (int32_t level = 0; level <= 4; ++level) {
        o.shadow_detail_city = uint8_t(level);
        o.apply();
        EXPECT_EQ(+o.shadow_detail, level);
        EXPECT_EQ(view.shadow_map_size, sizes[level]);
    }
    int firm_stand_in = 0;
    // The address serves merely as a selection that is not null. There is no Firm behind it, so
    // this works as long as apply tests the pointer without reading through it.
    city_view.selected_firm = reinterpret_cast<Firm*>(&firm_stand_in);
    city_view.selected_occupier = 0;
    // The city level is still 4 from the loop above, so a level of 1 in force can come only from
    // the firm's setting.
    o.shadow_detail_firm = 1;
    o.show_types_40_41 = 0;
    o.apply();
    EXPECT_EQ(+o.shadow_detail, 1);
    EXPECT_EQ(object_type_enabled[40], 0);
    EXPECT_EQ(object_type_enabled[41], 0);
    // A setting of 2 arrives in the table as 1: the table holds on or off, not the setting itself.
    o.show_types_40_41 = 2;
    o.apply();
    EXPECT_EQ(object_type_enabled[40], 1);

    const int32_t intervals[][2] = {{0, 2}, {1, 2}, {2, 1}};
    for (const auto& g : intervals) {
        o.glow_level = uint8_t(g[0]);
        o.apply();
        // The view has a glow object even at level 0; turning glow off changes its mode and does
        // not remove it. Modes other than 0 also depend on has_ps20_4tex.
        ASSERT_NE(view.glow, nullptr);
        EXPECT_EQ(view.glow->mode, g[0] != 0 && sys3d.has_ps20_4tex ? 1 : 0);
        EXPECT_EQ(glow_update_interval, g[1]);
    }
}

TEST_F(Options, HdrSwitchesNeedADeviceWithHdr) {
    GameOption o;
    o.set_defaults();
    device_capabilities.hdr = 0;
    o.set_hdr_enabled(1);
    o.set_hdr_mode(1);
    EXPECT_EQ(+o.hdr_enabled, 0);
    EXPECT_EQ(+o.hdr_mode, 0);
    EXPECT_EQ(sys3d.post_effect_on, 0);
    device_capabilities.hdr = 1;
    o.set_hdr_enabled(1);
    o.set_hdr_mode(1);
    EXPECT_EQ(+o.hdr_enabled, 1);
    EXPECT_EQ(+o.hdr_mode, 1);
    EXPECT_EQ(sys3d.post_effect_on, 1); // the device draws through the HDR effect
    // The capability is taken away while both switches are on. Turning them off has to work
    // without it, or the options and the device could stay in HDR; only turning on is refused.
    device_capabilities.hdr = 0;
    o.set_hdr_enabled(0);
    o.set_hdr_mode(0);
    EXPECT_EQ(+o.hdr_enabled, 0);
    EXPECT_EQ(+o.hdr_mode, 0);
    EXPECT_EQ(sys3d.post_effect_on, 0);
}

// A switch of view mode applies the options again; staying in the mode does not.
TEST_F(Options, AViewModeSwitchAppliesTheOptions) {
    game_option.set_defaults();
    // Assigned directly and not through set_mode, so the starting mode is in place without an
    // apply having run. Entry 40 then serves as the probe: it stays 0 until the global game_option
    // is applied.
    sys.view_mode = VIEW_MODE_FRONT;
    object_type_enabled[40] = 0;
    sys.set_mode(VIEW_MODE_FRONT, 0);
    EXPECT_EQ(object_type_enabled[40], 0);
    load_sample_tuning(); // the city view's activation starts the economy index from it
    sys.set_mode(VIEW_MODE_CITY, 0);
    EXPECT_EQ(object_type_enabled[40], 1);
    EXPECT_EQ(sys.prev_view_mode, VIEW_MODE_FRONT);
    // These globals outlive the test and the fixture does not reset them all, so the view is
    // deactivated, the tuning resource released and both modes put back by hand.
    city_view.deactivate(1, 0);
    game_play_res.free();
    sys.view_mode = sys.prev_view_mode = 0;
}

TEST_F(Options, WaterReflectionLevelSetter) {
    GameOption o;
    o.set_defaults();
    o.water_quality = 0;
    o.set_water_reflection_level(0, 1); // unchanged level: nothing
    EXPECT_EQ(+o.water_quality, 0);
    // Going to a level other than 0 sets the quality to 2 straight away, although the second
    // argument is 0. Going back to 0 does not undo this: the quality of 3 set below stays as it
    // is.
    o.set_water_reflection_level(2, 0);
    EXPECT_EQ(+o.water_reflection_level, 2);
    EXPECT_EQ(+o.water_quality, 2);
    o.water_quality = 3;
    o.set_water_reflection_level(0, 0);
    EXPECT_EQ(+o.water_quality, 3);
}

TEST_F(Options, CopiesOfAvatarAndSoundFields) {
    GameOption a, b;
    a.set_defaults();
    b.set_defaults();
    a.set_avatar(6);
    // Both elements are set on the source because only the first travels with the avatar; the
    // second must still be 0 in the copy.
    a.field_44[0] = 9;
    a.field_44[1] = 9;
    a.mouse_speed = -1;
    a.music_volume = 33;
    a.field_127 = 7;
    a.completed_campaigns = 3;
    // Set to tell the copied fields from the rest: the sound and controls copy also carries
    // field_127 and the completed campaigns, but this switch must stay 0 in the target.
    a.shader_effects = 1;
    b.copy_avatar_from(a);
    EXPECT_EQ(+b.avatar_model, 8);
    EXPECT_EQ(+b.avatar_slot, 6);
    EXPECT_EQ(+b.field_44[0], 9);
    EXPECT_EQ(+b.field_44[1], 0);
    b.copy_sound_and_controls_from(a);
    EXPECT_EQ(+b.mouse_speed, -1);
    EXPECT_EQ(+b.music_volume, 33);
    EXPECT_EQ(+b.field_127, 7);
    EXPECT_EQ(+b.completed_campaigns, 3);
    EXPECT_EQ(+b.shader_effects, 0);

    for (int i = 0; i < 50; ++i) {
        // Only the model and its flag change, so after this call the slot may name a different
        // model from the one in use. The flag still follows the rule of set_avatar, 1 for models
        // 1, 3 and 4.
        b.random_avatar();
        EXPECT_EQ(+b.avatar_slot, 6); // the slot stays
        EXPECT_TRUE(b.avatar_model == 1 || b.avatar_model == 3 || b.avatar_model == 4 ||
                    (b.avatar_model >= 6 && b.avatar_model <= 10));
        EXPECT_EQ(+b.avatar_flag, b.avatar_model <= 4 ? 1 : 0);
    }
}

TEST_F(Options, VideoCardScores) {
    // Each part is scored by itself, and names match in either case. Memory scores 10 below 64,
    // then 20, 30, 40 and 50 from 64, 128, 256 and 512 on, and the shadow limit rises with it from
    // 1 to 4, reached at 256. The name score depends on the number after the family name, and a
    // text of neither family scores 1.
    struct Case {
        const char* description;
        int32_t memory, ps, vs;
        int32_t ps_score, vs_score, memory_score, name_score, max_shadow;
    } cases[] = {
        {"ATI RADEON X800", 256, 20, 20, 10, 10, 40, 30, 4},
        {"NVIDIA GeForce FX 5700", 128, 20, 20, 10, 10, 30, 10, 3},
        {"NVIDIA GeForce4 MX 440", 64, 0, 11, 1, 1, 20, 5, 2},
        {"geforce fx5900", 63, 13, 12, 5, 10, 10, 15, 1},
        {"GeForce 6800 GT", 512, 30, 30, 20, 20, 50, 20, 4},
        {"GeForce 6000", 512, 31, 31, 30, 30, 50, 15, 4},
        {"geforce 5201", 0, 12, 21, 5, 20, 10, 10, 1},
        {"geforce rtx 4090", 0, 14, 0, 10, 1, 10, 5, 1}, // no digits after "geforce"
        {"radeon 9800 pro", 511, 21, 30, 20, 20, 40, 30, 4},
        {"radeon 9500", 0, 0, 0, 1, 1, 10, 20, 1},
        {"radeon 8500", 0, 0, 0, 1, 1, 10, 10, 1},
        {"Radeon 7500", 0, 0, 0, 1, 1, 10, 5, 1},
        {"radeon", 0, 0, 0, 1, 1, 10, 5, 1},
        {"Mesa llvmpipe (LLVM 15.0.6, 256 bits)", 0, 0, 0, 1, 1, 10, 1, 1},
        {"", 0, 0, 0, 1, 1, 10, 1, 1},
    };
    for (const Case& c : cases) {
        const VideoCardScore s = score_video_card(c.description, c.memory, c.ps, c.vs);
        EXPECT_EQ(+s.pixel_shader, c.ps_score) << c.description;
        EXPECT_EQ(+s.vertex_shader, c.vs_score) << c.description;
        EXPECT_EQ(+s.memory, c.memory_score) << c.description;
        EXPECT_EQ(+s.card_name, c.name_score) << c.description;
        EXPECT_EQ(+s.max_shadow_detail, c.max_shadow) << c.description;
    }
    // The limits 30, 60 and 90 still belong to the lower class. The first card above adds up to 10
    // + 10 + 40 + 30 = 90 and so just stays in class 2.
    const int32_t classes[][2] = {{4, 0}, {30, 0}, {31, 1}, {60, 1}, {61, 2}, {90, 2}, {91, 3}, {130, 3}};
    for (const auto& c : classes)
        EXPECT_EQ(hardware_class_for(c[0]), c[1]) << c[0];
}

TEST_F(Options, DetectionFillsTheHardwareFields) {
    GameOption o;
    o.set_defaults();
    device_capabilities.pixel_shader = 20;
    device_capabilities.vertex_shader = 30;
    device_capabilities.max_anisotropy = 16;
    // A value wider than one byte: the record keeps the low byte, so 0x104 is expected back as 4.
    device_capabilities.multisample_levels = 0x104;
    struct Case {
        // One or two textures count as one stage, three as two, and four or more as three, so 8
        // gives the same as 4.
        uint32_t textures;
        uint8_t stages;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 3}, {8, 3}};
    int32_t count = 0;
    for (const Case& c : cases) {
        device_capabilities.max_simultaneous_textures = c.textures;
        EXPECT_EQ(o.detect_video_card(), ++count);
        EXPECT_EQ(+o.detection_count, count);
        EXPECT_EQ(+o.hw_texture_stages, c.stages) << c.textures;
    }
    // No adapter text and no memory answer nor system memory: 10 + 20 + 10 + 1 = 41.
    EXPECT_EQ(+o.hardware_class, 1);
    EXPECT_EQ(+o.max_shadow_detail, 1);
    EXPECT_EQ(+o.max_anisotropy, 16);
    EXPECT_EQ(+o.multisample_levels, 4);
    EXPECT_EQ(+o.hw_shader_class, 2);
    device_capabilities.pixel_shader = 13;
    o.detect_video_card();
    EXPECT_EQ(+o.hw_shader_class, 0);
    // A count read from a damaged CONFIG.DAT stops at the largest value.
    o.detection_count = INT32_MAX;
    EXPECT_EQ(o.detect_video_card(), INT32_MAX);
}

TEST_F(Options, VideoMemoryIsTheFirstDriverAnswer) {
    struct Case {
        // The first two answers are in KiB and the rest in MiB, so 262144 from ATI counts as 256.
        // A value of -1 means no answer. The system memory is filled in for the early rows too, to
        // show that it is left out of account once a driver has answered.
        int64_t nvx_kib, ati_kib, mesa_mib;
        int32_t unified;
        int64_t system_mib;
        int32_t counted_mib;
    } cases[] = {
        {1048576, 262144, 64, 0, 8192, 1024}, // NVX first
        {-1, 262144, 64, 0, 8192, 256},       // then ATI
        {-1, -1, 96, 0, 8192, 96},            // then Mesa's renderer query
        {-1, -1, 2048, 1, 8192, 1024},        // a unified-memory renderer counts half
        {-1, -1, -1, -1, 8192, 4096},         // no answer: half the system memory
        {-1, -1, -1, -1, 100, 50},
        {0, 0, 0, 0, 0, 0}, // answers of nothing count as none
    };
    for (const Case& c : cases) {
        GfxMemoryAnswers a;
        a.nvx_dedicated_kib = c.nvx_kib;
        a.ati_free_kib = c.ati_kib;
        a.mesa_video_mib = c.mesa_mib;
        a.mesa_unified = c.unified;
        a.system_mib = c.system_mib;
        EXPECT_EQ(gfx_video_memory_mib(a), c.counted_mib)
            << c.nvx_kib << " " << c.ati_kib << " " << c.mesa_mib;
    }
}

// The memory answers decide the shadow level offered and lift the hardware class.
TEST_F(Options, DetectionScoresTheVideoMemory) {
    GameOption o;
    o.set_defaults();
    device_capabilities.pixel_shader = 20;
    device_capabilities.vertex_shader = 30;
    struct Case {
        int64_t nvx_kib;
        int64_t system_mib;
        uint8_t max_shadow, hardware_class;
    } cases[] = {
        {-1, 0, 1, 1},         // nothing known: 10 + 20 + 10 + 1
        {512 * 1024, 0, 4, 2}, // 10 + 20 + 50 + 1
        {100 * 1024, 0, 2, 1}, // 10 + 20 + 20 + 1
        {-1, 16384, 4, 2},     // an integrated GPU with 8 GB of its 16
        {-1, 200, 2, 1},       // 100 MB of 200
    };
    for (const Case& c : cases) {
        // Starts each case from empty answers, so that only the two values set below can decide
        // the score.
        device_capabilities.memory = GfxMemoryAnswers();
        device_capabilities.memory.nvx_dedicated_kib = c.nvx_kib;
        device_capabilities.memory.system_mib = c.system_mib;
        o.detect_video_card();
        EXPECT_EQ(+o.max_shadow_detail, c.max_shadow) << c.nvx_kib << " " << c.system_mib;
        EXPECT_EQ(+o.hardware_class, c.hardware_class) << c.nvx_kib << " " << c.system_mib;
    }
    device_capabilities.adapter = "Radeon 9800 Pro";
    // The system memory is still 200 MiB from the last case, but the NVX answer comes first: 256 *
    // 1024 KiB is 256 MiB and scores 40. The sum of 100 is above 90, hence class 3.
    device_capabilities.memory.nvx_dedicated_kib = 256 * 1024;
    o.detect_video_card();
    EXPECT_EQ(+o.hardware_class, 3); // 10 + 20 + 40 + 30
}

TEST_F(Options, VideoConfigurationFileIsTwentyNineBytes) {
    VideoConfig a;
    a.set_defaults();
    a.adapter = 1;
    a.width = 800;
    a.height = 600;
    a.refresh = 75;
    a.multisample_type = 1;
    a.antialias_level = 3;
    a.windowed = 1;
    ASSERT_EQ(a.save_default(), 1);
    const std::vector<uint8_t> bytes = dir.read("save/VCONFIG.DAT");
    ASSERT_EQ(bytes.size(), 29u);
    // The fields are packed: the last 32-bit value starts at 24 and the windowed flag takes the
    // single byte at 28, which gives the size of 29.
    EXPECT_EQ(int_at(bytes, 4, 4), 800);
    EXPECT_EQ(int_at(bytes, 8, 4), 600);
    EXPECT_EQ(int_at(bytes, 20, 4), 1);
    EXPECT_EQ(int_at(bytes, 24, 4), 3);
    EXPECT_EQ(bytes[28], 1);

    VideoConfig b;
    ASSERT_EQ(b.load("VCONFIG.DAT"), 1);
    EXPECT_EQ(+b.adapter, 1);
    EXPECT_EQ(+b.refresh, 75);
    EXPECT_EQ(+b.windowed, 1);
    for (size_t size : {size_t(28), size_t(30)}) {
        std::vector<uint8_t> other = bytes;
        // One byte short and one too many, with the remaining content still valid. The width of
        // 1024 is the default, not the 800 in the file, so a refused file leaves the object as it
        // was.
        other.resize(size, 0);
        dir.write("save/VCONFIG.DAT", other);
        VideoConfig c;
        c.set_defaults();
        EXPECT_EQ(c.load("VCONFIG.DAT"), 0) << size;
        EXPECT_EQ(c.width, 1024) << size;
    }
}

// The music volume default is the top of the sample's tuning curve; the tuning resource is
// loaded only for that read when nobody had it loaded, and left as it was when it was.
TEST_F(Options, MusicVolumeDefaultReadsTheTuningCurve) {
    GameOption o;
    // Both the resource and the flag for the music table are cleared, so that earlier tests cannot
    // have left the curve in memory and set_defaults has to fetch it.
    game_play_res.free();
    game_option_menu.music_table_read = 0;
    o.set_defaults();
    EXPECT_EQ(o.music_volume, 100);
    EXPECT_EQ(game_play_res.section_count, 0);
    // The slider's curve of the sample data (musVol05, musVol00, musVol09).
    EXPECT_EQ(game_option_menu.music_volume_for(55), 40);
    EXPECT_EQ(game_option_menu.music_volume_for(0), 0);
    EXPECT_EQ(game_option_menu.music_volume_for(99), 85);

    // The path is relative and finds the copy that SetUp placed in the scratch folder. From here
    // on the test is the owner of the loaded resource, so it frees it at the end.
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    const uint16_t sound_keys = game_play_res.get_section("SOUND")->key_count;
    o.set_defaults();
    EXPECT_EQ(game_play_res.get_section("SOUND")->key_count, sound_keys); // not read a second time
    game_play_res.free();
}

// Every water of the city takes its material and colours again from the new detail.
TEST_F(Options, ApplyRefreshesEveryWater) {
    View3D view;
    city_view.view3d = &view;
    GameOption o;
    o.set_defaults();
    Sector sector;
    o.water_level = 0;
    o.water_reflection_level = 0;
    o.apply();
    // The water takes its detail from the global game_option, not from o, so the quality must be
    // there before the water is added. With both levels at 0 it is 0, the plain colour.
    game_option.water_quality = o.water_quality;
    const int32_t slot =
        water_array.add({0, 0, 0}, {1000, 1000, 0}, 0, &sector, 0, 0, 0, 0, 0, "", "x", 0, 0, 0);
    Water* w = water_array.get(slot);
    int32_t stride = 0;
    // Asks for the vertices anew at each call, because a refresh may have rewritten them, and
    // looks at the first one. The cast holds only for a water whose vertices have the
    // VertexFiveSet layout.
    auto colour = [&] { return static_cast<VertexFiveSet*>(w->plane()->get_vertices(&stride))[0].diffuse; };
    EXPECT_EQ(colour(), Water::PLAIN_COLOUR);
    const GameOption saved = game_option;
    o.water_level = 3;
    game_option = o; // the water reads the options in force
    game_option.apply();
    EXPECT_EQ(+game_option.water_quality, 3);
    EXPECT_EQ(colour(), Water::FULL_COLOUR);
    // The water was added with the address of a local sector, so the global array is emptied while
    // that sector still exists.
    water_array.delete_all();
    sector.set_plane(nullptr, BoundSphere{});
    game_option = saved;
}
