/*
 * Runs the mouse cursor over small resource files built in memory, so that each expected pixel can
 * be worked out from its position. The builders write a cursor table, a shape file and a palette
 * into a test directory, which the fixture makes the working directory before a test calls init.
 * Shapes are then chosen and moved through the cursor, and the outcome is read from its fields and
 * from the shared hardware cursor state. Counters in that state are compared with an earlier
 * reading, not with fixed numbers. The last test swaps in the sample data in place of the made-up
 * shapes.
 */
#include "shell/MouseCursor.h"

#include "../core/DamagedFixture.h"
#include "../core/FileTestDir.h"
#include "SysTestReset.h"
#include "platform/HardwareCursor.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// The palette index whose pixels are expected as 0, fully transparent, in the finished image.
constexpr uint8_t CLEAR = 255;

// Appends the low byte first, so 16 becomes 10 00 00 00 in hex. The cast to unsigned keeps the
// shift well defined for negative values.
void put32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

void cursor_put16(std::vector<uint8_t>& b, int16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(uint16_t(v) >> 8));
}

// Builds a shape as the shape file holds it: width and height in two bytes each, then one palette
// index per pixel, row by row. A 4 x 3 shape therefore takes 4 + 12 = 16 bytes. The callback is a
// plain function pointer, so a lambda passed here cannot capture anything.
std::vector<uint8_t> bitmap(int16_t w, int16_t h, uint8_t (*pixel)(int x, int y)) {
    std::vector<uint8_t> b;
    cursor_put16(b, w);
    cursor_put16(b, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.push_back(pixel(x, y));
    return b;
}

struct Shape {
    int hot_x, hot_y;
    std::vector<uint8_t> bits; // empty: a record with a blank offset
    int32_t claimed_extra = 0; // added to the piece's size word
};

// A dBASE table of cursor records (name, hot x, hot y, binary offset) and the shape file.
void write_cursor_files(const FileTestDir& dir, const std::vector<Shape>& shapes, int record_size = 18) {
    std::vector<uint8_t> pieces;
    std::vector<uint8_t> records;
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::vector<uint8_t> rec(size_t(record_size), ' ');
        char text[32];
        std::snprintf(text, sizeof text, "SHAPE%-3zu%3d%3d", i + 1, shapes[i].hot_x, shapes[i].hot_y);
        // Copies the 14 characters of name and hot spot without the closing null, so the offset
        // bytes after them stay blank until they are filled in.
        std::memcpy(rec.data(), text, std::min<size_t>(14, rec.size()));
        if (!shapes[i].bits.empty() && record_size >= 18) {
            std::vector<uint8_t> off;
            // The offset points at the piece's size word, not at its pixels. With the sample
            // shapes the first piece is at 0 and the second at 20, after 4 bytes of size and 16 of
            // bitmap.
            put32(off, int32_t(pieces.size()));
            std::memcpy(rec.data() + 14, off.data(), 4);
            put32(pieces, int32_t(shapes[i].bits.size()) + shapes[i].claimed_extra);
            pieces.insert(pieces.end(), shapes[i].bits.begin(), shapes[i].bits.end());
        }
        // Each dBASE record starts with a deletion flag; a space marks the record as live.
        records.push_back(' ');
        records.insert(records.end(), rec.begin(), rec.end());
    }
    // With an extra of 6 on the 8-byte last shape, the size word says 14 but only 8 + 2 bytes
    // follow, so a reader runs out 4 bytes early.
    if (shapes.back().claimed_extra > 0)
        pieces.resize(pieces.size() + 2, 0); // the file ends before the claim

    struct Field {
        const char* name;
        char type;
        int width;
    };
    std::vector<Field> fields = {{"NAME", 'C', 8}, {"HOTX", 'N', 3}, {"HOTY", 'N', 3}};
    if (record_size >= 18) fields.push_back({"OFFSET", 'C', record_size - 14});
    std::vector<uint8_t> table = {3, 124, 1, 1};
    put32(table, int32_t(shapes.size()));
    // Header length: 32 fixed bytes, 32 for each field and one terminator, so four fields give
    // 161. The record length after it counts the deletion flag, giving 19 for 18 bytes of data.
    cursor_put16(table, int16_t(32 + 32 * fields.size() + 1));
    cursor_put16(table, int16_t(1 + record_size));
    table.resize(32, 0);
    // Field positions start at 1 because byte 0 of a record is the deletion flag; the four fields
    // land at 1, 9, 12 and 15.
    int pos = 1;
    for (const Field& f : fields) {
        std::vector<uint8_t> d(32, 0);
        std::strncpy(reinterpret_cast<char*>(d.data()), f.name, 10);
        d[11] = uint8_t(f.type);
        d[12] = uint8_t(pos);
        d[16] = uint8_t(f.width);
        pos += f.width;
        table.insert(table.end(), d.begin(), d.end());
    }
    // The terminator closes the field list, and its byte is the one added to the header length
    // above. The 0x1A after the records marks the end of the table.
    table.push_back(0x0D);
    table.insert(table.end(), records.begin(), records.end());
    table.push_back(0x1A);

    dir.write("RESOURCE/CURSOR.RES", table);
    dir.write("RESOURCE/I_CURSOR.RES", pieces);
}

// Palette colour i is (i, 255 - i, 7).
void write_palette(const FileTestDir& dir) {
    // Eight leading bytes come before the colours, which makes the file 8 + 768 = 776 bytes long.
    std::vector<uint8_t> pal(8, 0);
    for (int i = 0; i < 256; ++i) {
        pal.push_back(uint8_t(i));
        pal.push_back(uint8_t(255 - i));
        pal.push_back(7);
    }
    dir.write("RESOURCE/PAL_STD.RES", pal);
}

// The same colour as write_palette stores, packed as opaque alpha, red, green, blue: index 1 gives
// 0xFF01FE07. The two must change together.
uint32_t colour(int i) {
    return 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | 7u;
}

// Shape 1: 4 x 3, a diagonal of index 1 on clear; shape 2: 40 x 36, index = (x + y) % 200;
// shape 3: no bitmap; shape 4: 2 x 2 of index 9 with its hot spot at (16, 16).
std::vector<Shape> sample_shapes() {
    return {
        {0, 0, bitmap(4, 3, [](int x, int y) -> uint8_t { return x == y ? 1 : CLEAR; })},
        {5, 6, bitmap(40, 36, [](int x, int y) -> uint8_t { return uint8_t((x + y) % 200); })},
        {1, 1, {}},
        {16, 16, bitmap(2, 2, [](int, int) -> uint8_t { return 9; })},
    };
}

// Gives each test its own directory of good files and a cursor not yet initialised, so a test can
// damage or replace files before it calls init.
class MouseCursorTest : public testing::Test {
protected:
    void SetUp() override {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        // The working directory belongs to the whole process, so it is saved before the change and
        // put back in TearDown; otherwise later tests would start inside this test's directory.
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.dir);
        select_display_mode(1);
        write_palette(dir);
        write_cursor_files(dir, sample_shapes());
    }
    void TearDown() override {
        // Also runs after tests that called deinit themselves or never called init in this
        // process, so deinit has to bear being called twice or without an init.
        cursor.deinit();
        std::filesystem::current_path(old_cwd);
    }

    // The image is 32 x 32 in row order, so pixel (x, y) is at y * 32 + x whatever the size of the
    // shape.
    const uint32_t* image() const { return hardware_cursor_state().pixels; }

    FileTestDir dir;
    std::filesystem::path old_cwd;
    MouseCursor cursor;
};
} // namespace

TEST_F(MouseCursorTest, ShapesComeFromTheTableAndTheShapeFile) {
    cursor.init(2);
    EXPECT_EQ(cursor.initialised, 1);
    EXPECT_EQ(cursor.page_count, 2);
    ASSERT_EQ(cursor.cursor_count, 4);
    EXPECT_EQ(cursor.cursor_table[1].hot_x, 5);
    EXPECT_EQ(cursor.cursor_table[1].hot_y, 6);
    // Table entries count from 0 and shape numbers from 1, so this is shape 3. Its blank offset
    // leaves it without a bitmap, yet it still counts among the four.
    EXPECT_EQ(cursor.cursor_table[2].bitmap, nullptr);
    EXPECT_EQ(cursor.current_shape, 0);

    cursor.set_cursor(1);
    EXPECT_EQ(cursor.current_shape, 1);
    EXPECT_EQ(cursor.width, 4);
    EXPECT_EQ(cursor.height, 3);
    const HardwareCursorState& hw = hardware_cursor_state();
    EXPECT_TRUE(hw.has_image);
    EXPECT_EQ(hw.hot_x, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The shape is only 3 rows high, so its diagonal ends at (2, 2); everything past the 4
            // x 3 shape must be transparent.
            const uint32_t want = (x == y && x < 3) ? colour(1) : 0;
            ASSERT_EQ(image()[y * 32 + x], want) << x << "," << y;
        }
    EXPECT_TRUE(hardware_cursor_visible());
}

TEST_F(MouseCursorTest, TheHotSpotStaysOnItsScreenPointWhenTheShapeChanges) {
    cursor.init(2);
    cursor.set_cursor(1);
    cursor.draw_at(100, 100);
    EXPECT_EQ(cursor.cursor_left, 100);
    cursor.set_cursor(4);
    // The hot spot moves from (0, 0) to (16, 16) while the pointer stays at 100, so the left edge
    // becomes 100 - 16 = 84. The right edge is inclusive: 84 + 2 - 1 = 85.
    EXPECT_EQ(cursor.cursor_left, 84);
    EXPECT_EQ(cursor.cursor_top, 84);
    EXPECT_EQ(cursor.cursor_right, 85);
    EXPECT_EQ(cursor.cursor_left + cursor.hot_x, 100);
    EXPECT_EQ(hardware_cursor_state().hot_x, 16);
    EXPECT_EQ(image()[0], colour(9));

    cursor.select_shape(4); // already the shape: nothing to do
    // Unlike set_cursor(0), which is ignored, select_shape(0) takes the shape away. The last
    // position stays in the fields.
    cursor.select_shape(0);
    EXPECT_EQ(cursor.current_shape, 0);
    const int32_t moves = hardware_cursor_state().position_moves;
    cursor.draw_at(5, 5); // no shape: moves do nothing
    EXPECT_EQ(cursor.cursor_left, 84);
    EXPECT_EQ(hardware_cursor_state().position_moves, moves);
}

TEST_F(MouseCursorTest, ALargeShapeIsCutToTheImage) {
    cursor.init(2);
    cursor.set_cursor(2);
    // The cursor keeps the shape's full size; only the image is limited to its top left 32 x 32
    // pixels.
    EXPECT_EQ(cursor.width, 40);
    EXPECT_EQ(cursor.height, 36);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(image()[y * 32 + x], colour((x + y) % 200)) << x << "," << y;
}

TEST_F(MouseCursorTest, ShapesThatDoNotExistAreIgnored) {
    cursor.init(2);
    cursor.set_cursor(1);
    cursor.draw_at(50, 50);
    const int32_t changes = hardware_cursor_state().image_changes;
    // 0 is no shape, 3 has no bitmap, 5 and 99 lie past the four records, -2 is no shape number,
    // and -1 is the custom shape before one is given.
    for (int n : {0, 3, 5, 99, -2, -1}) {
        SCOPED_TRACE(n);
        cursor.set_cursor(n);
        EXPECT_EQ(cursor.current_shape, 1);
        EXPECT_EQ(cursor.cursor_left, 50);
    }
    EXPECT_EQ(hardware_cursor_state().image_changes, changes);

    // The custom shape exists once given.
    static const uint8_t custom[] = {1, 0, 1, 0, 200};
    cursor.set_custom_shape(custom, 0, 0);
    cursor.set_cursor(-1);
    EXPECT_EQ(cursor.current_shape, -1);
    EXPECT_EQ(image()[0], colour(200));
}

TEST_F(MouseCursorTest, HiddenMeansTheImageChangesButIsNotShown) {
    cursor.init(2);
    cursor.set_cursor(1);
    cursor.hidden = 1;
    cursor.draw_at(10, 10);
    EXPECT_FALSE(hardware_cursor_visible());
    cursor.set_cursor(4);
    EXPECT_EQ(image()[0], colour(9));
    EXPECT_FALSE(hardware_cursor_visible());
    cursor.hidden = 0;
    // Clearing the flag shows nothing by itself in this test; visibility is checked after the next
    // draw_at.
    cursor.draw_at(10, 10);
    EXPECT_TRUE(hardware_cursor_visible());
}

TEST_F(MouseCursorTest, OnlyFullScreenPlacesThePointer) {
    cursor.init(2);
    cursor.set_cursor(1);
    const int32_t moves = hardware_cursor_state().position_moves;
    cursor.draw_at(30, 40); // no window: the system places it
    EXPECT_EQ(hardware_cursor_state().position_moves, moves);

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Window* w = SDL_CreateWindow("cursor", 0, 0, 400, 300, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr);
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN);
    // The input device is shared by the whole program, so its window is put back before this one
    // is destroyed and no pointer to a dead window remains.
    SDL_Window* saved = input_device.window;
    input_device.window = w;
    cursor.draw_at(200, 100);
    EXPECT_EQ(hardware_cursor_state().position_moves, moves + 1);
    // 200 * 400 / 800 = 100 across, and 100 * 300 / 600 = 50 down.
    EXPECT_EQ(hardware_cursor_state().x, 100); // the 800 x 600 mode on a 400 x 300 window
    EXPECT_EQ(hardware_cursor_state().y, 50);
    input_device.window = saved;
    cursor.deinit();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(MouseCursorTest, BandModeClampsAndSpansFromTheAnchor) {
    cursor.init(2);
    cursor.set_cursor(1);
    cursor.set_band_clip(10, 10, 100, 100);
    cursor.set_band_mode(1);
    cursor.draw_at(50, 60);
    // The point is clamped to (10, 100) by the clip. The band then runs from the first point (50,
    // 60) to the clamped one, with its corners sorted so that x1 and y1 are the smaller.
    cursor.draw_at(5, 200);
    EXPECT_EQ(cursor.cursor_left, 10);
    EXPECT_EQ(cursor.cursor_top, 100);
    EXPECT_EQ(cursor.band_x1, 10);
    EXPECT_EQ(cursor.band_y1, 60);
    EXPECT_EQ(cursor.band_x2, 50);
    EXPECT_EQ(cursor.band_y2, 100);
    cursor.set_band_mode(0);
    cursor.draw_at(5, 200);
    EXPECT_EQ(cursor.cursor_left, 5);
}

TEST_F(MouseCursorTest, DeinitPutsTheSystemCountBack) {
    const int32_t before = hardware_cursor_state().display_count;
    hardware_cursor_show_system(false); // someone hid the pointer twice: init shows it twice
    hardware_cursor_show_system(false);
    cursor.init(2);
    EXPECT_EQ(cursor.show_balance, 2);
    EXPECT_EQ(hardware_cursor_state().display_count, before);
    cursor.deinit();
    // deinit takes back exactly the two shows that init added, returning to the doubly hidden
    // count found at init. The two calls below undo the test's own hides, as the count is shared
    // with other tests.
    EXPECT_EQ(hardware_cursor_state().display_count, before - 2);
    EXPECT_EQ(cursor.initialised, 0);
    EXPECT_EQ(cursor.cursor_table, nullptr);
    hardware_cursor_show_system(true);
    hardware_cursor_show_system(true);

    cursor.set_cursor(1); // before init: nothing
    EXPECT_EQ(cursor.current_shape, 0);
}

TEST_F(MouseCursorTest, DamagedFilesStopWithTheirName) {
    std::vector<Shape> bad = sample_shapes();
    bad.back().claimed_extra = 6; // the piece claims bytes the file does not have
    write_cursor_files(dir, bad);
    // An exit test runs init in a child process, so the exit does not end this run and the cursor
    // here stays uninitialised for the next case.
    EXPECT_EXIT(cursor.init(2), ::testing::ExitedWithCode(254), "I_CURSOR.RES");

    std::vector<Shape> lying = sample_shapes();
    // Changes only the low byte of the width, from 4 to 60. The size word still agrees with the
    // file, so it is the pixel count, 180 against the 12 present, that is wrong.
    lying[0].bits[0] = 60; // 60 x 3 pixels in a piece of 16 bytes
    write_cursor_files(dir, lying);
    EXPECT_EXIT(cursor.init(2), ::testing::ExitedWithCode(254), "I_CURSOR.RES: the shape of cursor 1");

    // Records of 14 bytes hold the name and hot spot but have no offset field.
    write_cursor_files(dir, sample_shapes(), 14);
    EXPECT_EXIT(cursor.init(2), ::testing::ExitedWithCode(254), "CURSOR.RES: records of 14 bytes");

    std::filesystem::remove(dir.path("RESOURCE/CURSOR.RES"));
    EXPECT_EXIT(cursor.init(2), ::testing::ExitedWithCode(254), "CURSOR.RES");

    // A cut-off palette: the retry question, then no cursor from colours never read.
    write_cursor_files(dir, sample_shapes());
    dir.write("RESOURCE/PAL_STD.RES", damaged_fixture("palette/truncated-100-bytes.res"));
    EXPECT_EXIT(cursor.init(2), ::testing::ExitedWithCode(254),
                "Error reading file RESOURCE.PAL_STD.RES, Retry.*Error reading file RESOURCE.PAL_STD.RES");
}

// Every shape the game asks for by number is in the sample data: 1 the pointer, 2-7 the
// tools, 8 the wait pointer.
TEST_F(MouseCursorTest, TheSampleDataHasEveryShapeTheGameNames) {
    // Has to come before init, which reads the files.
    copy_cursor_files(dir.dir);
    cursor.init(2);
    ASSERT_GE(cursor.cursor_count, 8);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        cursor.set_cursor(n);
        ASSERT_EQ(cursor.current_shape, n);
        // Within 32 x 32 no part of a shape is cut off, and the hot spot lookup below stays inside
        // the image.
        EXPECT_LE(cursor.width, 32);
        EXPECT_LE(cursor.height, 32);
        int opaque = 0;
        for (int i = 0; i < 32 * 32; ++i)
            opaque += (image()[i] >> 24) == 0xFF;
        EXPECT_GT(opaque, 10);
        EXPECT_EQ(image()[cursor.hot_y * 32 + cursor.hot_x] >> 24, 0xFFu); // the hot spot is on the shape
    }
    EXPECT_EQ(cursor.cursor_table[0].hot_x, 0); // the pointer's tip
}
