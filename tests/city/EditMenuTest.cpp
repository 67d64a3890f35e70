// The editors' menu on the offscreen device: the items' places and sizes, their fills, frame and
// caption in pixels, the layer rule, and a scripted release that selects an item.
#include "../screens/ScreenFixture.h"
#include "city/EditMenu.h"
#include "city/EditMenuItem.h"
#include "ui/Font2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// 0xRRGGBB of an 0xAARRGGBB colour drawn opaque.
constexpr uint32_t rgb(uint32_t argb) {
    return argb & 0xFFFFFF;
}

std::vector<EditMenuItem*> clicked;
void note_click(EditMenuItem* item) {
    clicked.push_back(item);
}

class EditMenuPixels : public ScreenFixture {
protected:
    EditMenu menu;
    EditMenuItem *terrain = nullptr, *raise = nullptr, *lower = nullptr, *city = nullptr;

    void SetUp() override {
        ScreenFixture::SetUp();
        clicked.clear();
        raise = new EditMenuItem("Raise", "Raise", "Raises the ground", 1, nullptr, note_click, nullptr);
        lower = new EditMenuItem("Lower", "Lower", "Lowers the ground", 2, nullptr, note_click, nullptr);
        terrain = new EditMenuItem("Terrain", "Terrain", "The terrain tools", 0, nullptr, note_click, raise, lower,
                                   nullptr);
        city = new EditMenuItem("City", "City", "The city's files", 0, nullptr, note_click, nullptr);
        menu.set_root(new EditMenuItem("", "", "", 0, nullptr, nullptr, terrain, city, nullptr));
    }
    void TearDown() override {
        menu.clear();
        input_device.mouse_x = input_device.mouse_y = -100;
        ScreenFixture::TearDown();
    }
    void draw() {
        render([&](uint8_t layer) { menu.disp(layer); }, 0xFF000000);
    }
    // One draw call with the layer flags given, on a black target.
    void draw_with(uint8_t flags) {
        render(
            [&](uint8_t layer) {
                if (layer == 1) menu.disp(flags);
            },
            0xFF000000);
    }
    static void release_at(int32_t x, int32_t y, uint32_t t) {
        scripted::mouse(EVENT_LEFT_PRESS, x, y, t);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y, t + 50);
    }
};
} // namespace

// The root stays hidden: its children stand at x = 20 from y = 30, 85 x 27 each, one under the
// other; an expanded item's children stand 85 to its right from its own y.
TEST_F(EditMenuPixels, ItemsStandInColumnsWithTheirFillsFrameAndCaption) {
    terrain->checked = 1;
    terrain->expand();
    input_device.mouse_x = 20 + 85 + 40, input_device.mouse_y = 30 + 27 + 10; // over "Lower"
    draw();
    EXPECT_EQ(menu.root->drawn, 0) << "the root's own button is hidden";
    EXPECT_EQ(terrain->x1, 20);
    EXPECT_EQ(terrain->y1, 30);
    EXPECT_EQ(terrain->x2 - terrain->x1 + 1, 85);
    EXPECT_EQ(terrain->y2 - terrain->y1 + 1, 27);
    EXPECT_EQ(city->y1, 57);
    EXPECT_EQ(raise->x1, 105);
    EXPECT_EQ(raise->y1, 30);
    EXPECT_EQ(lower->y1, 57);
    const Capture f = capture(0, 0, 300, 120);
    EXPECT_TRUE(near(f.at(22, 33), rgb(EditMenuItem::FILL_CHECKED))) << "checked";
    EXPECT_TRUE(near(f.at(107, 60), rgb(EditMenuItem::FILL_HOVER))) << "under the mouse";
    // The plain fill is see-through (alpha 0x88) over black.
    const uint32_t plain = f.at(107, 33);
    EXPECT_TRUE(near(plain, 0x008840, 12)) << std::hex << plain;
    EXPECT_EQ(f.at(20, 40), 0x000000u) << "the frame";
    EXPECT_EQ(f.at(104, 40), 0x000000u);
    EXPECT_EQ(f.at(5, 40), 0x000000u) << "nothing left of the column";
    int32_t caption = 0;
    for (int32_t y = 30; y < 57; ++y)
        for (int32_t x = 20; x < 105; ++x)
            caption += near(f.at(x, y), rgb(EditMenuItem::CAPTION_COLOUR), 40) ? 1 : 0;
    EXPECT_GT(caption, 10) << "the caption in its colour";
}

// The pass rule: with the shapes' layer alone combined with another (3) nothing is drawn; all
// three layers (7) or the first and text layers (5) draw.
TEST_F(EditMenuPixels, TheLayerFlagsDecideWhetherItemsDraw) {
    for (uint8_t flags : {uint8_t(3), uint8_t(7), uint8_t(5)}) {
        SCOPED_TRACE(int(flags));
        draw_with(flags);
        const Capture f = capture(0, 0, 200, 100);
        EXPECT_EQ(near(f.at(40, 40), 0x008840, 12), flags != 3);
    }
    EditMenu empty;
    render([&](uint8_t layer) { empty.disp(layer); });
    EXPECT_EQ(capture(20, 30, 40, 50).at(25, 35), 0x000000u) << "no root, nothing drawn";
    EXPECT_EQ(empty.detect(), 0);
}

// A release on an item selects it: its siblings close and lose their check, it opens and its
// command runs; holding or pressing on an item is handled too.
TEST_F(EditMenuPixels, AReleaseSelectsAnItemAndRunsItsCommand) {
    draw();
    city->checked = city->expanded = 1;
    release_at(40, 40, 100000);
    EXPECT_EQ(menu.detect(), 1);
    EXPECT_EQ(clicked, std::vector<EditMenuItem*>{terrain});
    EXPECT_EQ(terrain->checked, 1);
    EXPECT_EQ(terrain->expanded, 1);
    EXPECT_EQ(city->checked, 0);
    EXPECT_EQ(city->expanded, 0);
    draw();
    release_at(110, 60, 101000); // "Lower" in the opened column
    EXPECT_EQ(menu.detect(), 1);
    EXPECT_EQ(clicked.back(), lower);
    EXPECT_EQ(lower->value, 2);
    EXPECT_EQ(terrain->checked, 1) << "the parent stays selected";

    scripted::mouse(EVENT_LEFT_PRESS, 40, 60, 103000);
    EXPECT_EQ(menu.detect(), 1) << "a press on an item";
    EXPECT_EQ(clicked.size(), 2u);
    input_device.left_held = 1;
    scripted::move(40, 61);
    EXPECT_EQ(menu.detect(), 1) << "held over an item";
    input_device.left_held = 0;
    scripted::move(600, 400);
    EXPECT_EQ(menu.detect(), 0) << "elsewhere";
}

// Six children grow the child list twice; a leaf has none.
TEST(EditMenuItems, ChildListsGrowByFive) {
    EditMenuItem* kids[6];
    for (EditMenuItem*& k : kids)
        k = new EditMenuItem("k", "", "", 0, nullptr, nullptr, nullptr);
    EditMenuItem parent("p", "", "", 0, nullptr, nullptr, kids[0], kids[1], kids[2], kids[3], kids[4], kids[5],
                        nullptr);
    EXPECT_EQ(parent.child_count(), 6);
    EXPECT_EQ(parent.children.capacity(), 10u);
    for (EditMenuItem* k : kids)
        EXPECT_EQ(k->parent, &parent);
    EXPECT_EQ(kids[0]->child_count(), 0);
    EXPECT_EQ(kids[0]->head.visible, 1);
    EXPECT_EQ(kids[0]->caption_font, &font_verdana_12);
}
