// The vertical scroll bar painted from a screen's set: the track's three pieces over the bar's
// height, the thumb's three pieces over its span, named by the screen's state letters.
#include "core/Mem.h"
#include "render/DeviceFixture.h"
#include "render/TextureManager.h"
#include "ui/BmpRes.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "ui/View2DBatch.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// A set of the nine pieces (8 x 4 ends, 8 x 2 middles) on the sample's DEMO texture, each on its
// own row of texels so the quads tell which piece they show.
class ScrollBar : public DeviceFixture {
protected:
    BmpRes set;
    Texture* texture = nullptr;
    std::vector<std::string> names = {"sbvtop",   "sbvcen",   "sbvbot",   "sbvtop_d", "sbvcen_d",
                                      "sbvbot_d", "sbvtop_o", "sbvcen_o", "sbvbot_o", "sbvtop_u",
                                      "sbvcen_u", "sbvbot_u", "sbvtop_x", "sbvcen_x", "sbvbot_x"};

    void SetUp() override {
        DeviceFixture::SetUp();
        texture = texture_manager.get("DEMO");
        texture_manager.flush_loads();
        set.count = int32_t(names.size());
        set.entries = static_cast<BmpEntry*>(mem_alloc_zero(sizeof(BmpEntry) * names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            BmpEntry& e = set.entries[i];
            std::strcpy(e.name, names[i].c_str());
            std::strcpy(e.texture, "DEMO");
            const bool middle = names[i].rfind("sbvcen", 0) == 0;
            e.src_x1 = 0, e.src_y1 = int16_t(i), e.src_x2 = 7, e.src_y2 = int16_t(i);
            e.width = 8, e.height = middle ? 2 : 4;
        }
        set.loaded = 1;
        view_2d.clear();
    }
    void TearDown() override {
        view_2d.clear();
        set.free();
        texture_manager.release(texture);
        DeviceFixture::TearDown();
    }
    // Each quad as its piece's name and its rows on the screen.
    std::vector<std::string> painted() {
        std::vector<std::string> out;
        for (const BatchQuad& q : batch_quads(view_2d))
            out.push_back(names[size_t(q.src_y1)] + " " + std::to_string(q.y1) + "-" + std::to_string(q.y2));
        view_2d.clear();
        return out;
    }
};
} // namespace

TEST_F(ScrollBar, TrackAndThumbByState) {
    struct Case {
        bool dragged, over;
        ScrollBarLetters letters;
        const char* thumb;
    };
    const Case cases[] = {{true, true, {}, "d"},
                          {false, true, {}, "o"},
                          {false, false, {}, "u"},
                          {true, false, {'x', 'o', 'u'}, "x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thumb);
        paint_vscroll_bar(&set, 20, 100, 199, 130, 149, c.dragged, c.over, c.letters);
        const std::string t = c.thumb;
        EXPECT_EQ(painted(), (std::vector<std::string>{"sbvtop 100-103", "sbvcen 104-195", "sbvbot 196-199",
                                                       "sbvtop_" + t + " 130-133", "sbvcen_" + t + " 134-145",
                                                       "sbvbot_" + t + " 146-149"}));
    }
    // A thumb no taller than its two ends has no middle.
    paint_vscroll_bar(&set, 20, 100, 199, 130, 137, false, false);
    const std::vector<std::string> short_thumb = painted();
    EXPECT_EQ(short_thumb.size(), 5u);
    EXPECT_EQ(short_thumb.back(), "sbvbot_u 134-137");
}
