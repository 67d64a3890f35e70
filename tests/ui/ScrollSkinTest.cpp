// The scroll-bar skins of the staff, customer, chef assignment and recipe screens and of the
// dialogue chef selector: where each piece of the track and of the thumb lands for a long and a
// short thumb in each state, and which layer passes draw.
#include "core/Mem.h"
#include "render/DeviceFixture.h"
#include "render/TextureManager.h"
#include "shell/InputDevice.h"
#include "ui/BmpRes.h"
#include "ui/HScrollBar.h"
#include "ui/ScriptedInput.h"
#include "ui/ScrollBarPainter.h"
#include "ui/VScrollBar.h"
#include "ui/View2D.h"
#include "ui/View2DBatch.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// Every piece of the recipe book's and the selector's skins on its own texel row of the
// sample's DEMO texture (ends 9 x 5, middles 9 x 2), so that each quad tells its piece.
class ScrollSkin : public DeviceFixture {
protected:
    BmpRes set;
    Texture* texture = nullptr;
    std::vector<std::string> names;

    void SetUp() override {
        DeviceFixture::SetUp();
        scripted::reset();
        for (const char* base : {"vback_tp", "vback_ct", "vback_bt", "back_lf", "back_ct", "back_rt"})
            names.push_back(base);
        for (const char* prefix : {"vb_tp_", "vb_ct_", "vb_bt_", "b_lf_", "b_ct_", "b_rt_"})
            for (const char* suffix : {"dn", "hl", "up"})
                names.push_back(std::string(prefix) + suffix);
        texture = texture_manager.get("DEMO");
        texture_manager.flush_loads();
        set.count = int32_t(names.size());
        set.entries = static_cast<BmpEntry*>(mem_alloc_zero(sizeof(BmpEntry) * names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            BmpEntry& e = set.entries[i];
            std::strcpy(e.name, names[i].c_str());
            std::strcpy(e.texture, "DEMO");
            e.src_x1 = 0, e.src_y1 = int16_t(i), e.src_x2 = 8, e.src_y2 = int16_t(i);
            e.width = 9, e.height = 1;
        }
        set.loaded = 1;
        view_2d.clear();
    }
    void TearDown() override {
        view_2d.clear();
        set.free();
        texture_manager.release(texture);
        scripted::reset();
        DeviceFixture::TearDown();
    }
    // Each quad as "name x1,y1-x2,y2".
    std::vector<std::string> painted() {
        std::vector<std::string> out;
        for (const BatchQuad& q : batch_quads(view_2d))
            out.push_back(names[size_t(q.src_y1)] + " " + std::to_string(q.x1) + "," + std::to_string(q.y1) +
                          "-" + std::to_string(q.x2) + "," + std::to_string(q.y2));
        view_2d.clear();
        return out;
    }
    static std::string at(const std::string& name, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return name + " " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
               std::to_string(y2);
    }
};
} // namespace

// The recipe book's skin and the chef assignment window's: the track's ends stretched to the
// bar's right column, the thumb by state, long or (recipe book only) two pieces round its middle.
TEST_F(ScrollSkin, VerticalSkinsPlaceTheirThumbByForm) {
    VScrollBar bar;
    bar.init(100, 50, 109, 249, 1, nullptr, 0, 1, 1);
    struct Case {
        const char* what;
        const VScrollSkin* skin;
        int32_t maximum, position;
        uint8_t dragging;
        int32_t mouse_x, mouse_y;
        const char* suffix;
    };
    const Case cases[] = {
        {"recipe, long thumb", &RECIPE_VSCROLL_SKIN, 1, 0, 0, 0, 0, "up"},
        {"recipe, short at the top", &RECIPE_VSCROLL_SKIN, 1000, 0, 0, 0, 0, "up"},
        {"recipe, short at the bottom", &RECIPE_VSCROLL_SKIN, 1000, 1000, 0, 0, 0, "up"},
        {"recipe, mouse over", &RECIPE_VSCROLL_SKIN, 1000, 500, 0, 109, 249, "hl"},
        {"recipe, dragged away from the bar", &RECIPE_VSCROLL_SKIN, 1000, 500, 1, 0, 0, "dn"},
        {"chef assignment, long thumb", &CHEF_ASSIGN_VSCROLL_SKIN, 1, 0, 0, 0, 0, "up"},
        {"chef assignment, a short thumb drawn long", &CHEF_ASSIGN_VSCROLL_SKIN, 1000, 500, 0, 0, 0, "up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar.set_range(0, c.maximum, c.position);
        bar.dragging = c.dragging;
        scripted::move(c.mouse_x, c.mouse_y);
        ASSERT_EQ(paint_vscroll_skin(&bar, &set, *c.skin, 1), 1);
        const std::string s = c.suffix;
        const int32_t t = bar.thumb_top(), b = bar.thumb_bottom();
        std::vector<std::string> want = {at("vback_tp", 100, 50, 109, 50), at("vback_ct", 100, 55, 109, 244),
                                         at("vback_bt", 100, 245, 109, 245)};
        const bool recipe = c.skin == &RECIPE_VSCROLL_SKIN;
        if (recipe && b - t < 18) {
            int32_t m = (t + b) / 2;
            m = m - 9 < 50 ? 59 : m + 9 > 249 ? 240 : m;
            want.push_back(at("vb_tp_" + s, 99, m - 9, 107, m - 9));
            want.push_back(at("vb_bt_" + s, 99, m, 107, m));
            if (c.position == 0) EXPECT_EQ(m, 59);
            if (c.position == 1000) EXPECT_EQ(m, 240);
        } else if (recipe) {
            want.push_back(at("vb_tp_" + s, 99, t, 107, t));
            want.push_back(at("vb_ct_" + s, 99, t + 9, 107, b - 7));
            want.push_back(at("vb_bt_" + s, 99, b - 7, 107, b - 7));
        } else {
            want.push_back(at("vb_tp_" + s, 99, t - 1, 107, t - 1));
            want.push_back(at("vb_ct_" + s, 99, t + 8, 107, b - 6));
            want.push_back(at("vb_bt_" + s, 99, b - 5, 107, b - 5));
        }
        EXPECT_EQ(painted(), want);
    }
    // Only the bitmap pass draws them; the panel skin draws in every pass.
    for (const VScrollSkin* skin : {&RECIPE_VSCROLL_SKIN, &CHEF_ASSIGN_VSCROLL_SKIN})
        for (uint8_t layer : {uint8_t(2), uint8_t(4)})
            EXPECT_EQ(paint_vscroll_skin(&bar, &set, *skin, layer), 0);
    EXPECT_TRUE(painted().empty());
    EXPECT_EQ(paint_vscroll_skin(&bar, &set, PANEL_VSCROLL_SKIN, 4), 1) << "even with every piece missing";
    EXPECT_TRUE(painted().empty());
    bar.deinit();
}

// The selector's horizontal skin: the same scheme on its side, of whose middle piece only the
// first two texel columns are stretched.
TEST_F(ScrollSkin, TheHorizontalSkinPlacesItsThumbByForm) {
    HScrollBar bar;
    bar.init(40, 300, 239, 309, 1, nullptr, 0, 1, 1);
    struct Case {
        const char* what;
        int32_t maximum, position;
        uint8_t dragging;
        const char* suffix;
    };
    const Case cases[] = {
        {"long thumb", 1, 0, 0, "up"},
        {"short at the left", 1000, 0, 0, "up"},
        {"short at the right", 1000, 1000, 1, "dn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar.set_range(0, c.maximum, c.position);
        bar.dragging = c.dragging;
        ASSERT_EQ(paint_hscroll_skin(&bar, &set, 1), 1);
        const std::string s = c.suffix;
        const int32_t l = bar.thumb_left(), r = bar.thumb_right();
        std::vector<std::string> want = {at("back_lf", 40, 300, 48, 300), at("back_ct", 45, 300, 234, 300),
                                         at("back_rt", 235, 300, 243, 300)};
        if (r - l < 18) {
            int32_t m = (l + r) / 2;
            m = m - 9 < 40 ? 49 : m + 9 > 239 ? 230 : m;
            want.push_back(at("b_lf_" + s, m - 9, 299, m - 1, 299));
            want.push_back(at("b_rt_" + s, m, 299, m + 8, 299));
        } else {
            want.push_back(at("b_lf_" + s, l, 299, l + 8, 299));
            want.push_back(at("b_ct_" + s, l + 9, 299, r - 7, 299));
            want.push_back(at("b_rt_" + s, r - 7, 299, r + 1, 299));
        }
        EXPECT_EQ(painted(), want);
    }
    // The middle piece takes the first two columns of its bitmap.
    bar.set_range(0, 1, 0);
    bar.dragging = 0;
    paint_hscroll_skin(&bar, &set, 1);
    const std::vector<BatchQuad> quads = batch_quads(view_2d);
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_EQ(quads[4].src_x2 - quads[4].src_x1, 1);
    view_2d.clear();
    EXPECT_EQ(paint_hscroll_skin(&bar, &set, 2), 0);
    bar.deinit();
}

// The load and save panel's skin: the track's ends keep their width, and a thumb of 18 rows
// (17 between its ends) is still drawn long, where the recipe book would draw it short.
TEST_F(ScrollSkin, TheLoadAndSavePanelSkinDrawsAThumbOf18RowsLong) {
    VScrollBar bar;
    bar.init(100, 50, 109, 249, 1, nullptr, 0, 1, 1);
    bool boundary_seen = false;
    for (int32_t maximum : {1, 9, 10, 11, 12, 1000}) {
        SCOPED_TRACE(maximum);
        bar.set_range(0, maximum, 0);
        ASSERT_EQ(paint_vscroll_skin(&bar, &set, LOAD_SAVE_VSCROLL_SKIN, 1), 1);
        const int32_t t = bar.thumb_top(), b = bar.thumb_bottom();
        boundary_seen = boundary_seen || b - t == 17;
        std::vector<std::string> want = {at("vback_tp", 100, 50, 108, 50), at("vback_ct", 100, 55, 109, 244),
                                         at("vback_bt", 100, 245, 108, 245)};
        if (b - t < 17) {
            int32_t m = (t + b) / 2;
            m = m - 9 < 50 ? 59 : m;
            want.push_back(at("vb_tp_up", 99, m - 9, 107, m - 9));
            want.push_back(at("vb_bt_up", 99, m, 107, m));
        } else {
            want.push_back(at("vb_tp_up", 99, t, 107, t));
            want.push_back(at("vb_ct_up", 99, t + 9, 107, b - 7));
            want.push_back(at("vb_bt_up", 99, b - 7, 107, b - 7));
        }
        EXPECT_EQ(painted(), want);
    }
    EXPECT_TRUE(boundary_seen) << "no range gave a thumb of 18 rows";
    EXPECT_EQ(paint_vscroll_skin(&bar, &set, LOAD_SAVE_VSCROLL_SKIN, 4), 0);
    bar.deinit();
}
