// The 2D view's batch of quads and the widget's life cycle.
#include "core/CallLog.h"
#include "render/Texture.h"
#include "shell/DisplayMode.h"
#include "ui/View2D.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

TEST(View2DBatch, QuadsQueueUntilRenderedOrCleared) {
    select_display_mode(2);
    View2D view;
    ASSERT_EQ(view.init(), 1);
    EXPECT_EQ(view.camera.projection, 1);
    EXPECT_EQ(view.x2, 1023);
    EXPECT_EQ(view.y2, 767);
    ASSERT_NE(view.scene, nullptr);

    EXPECT_EQ(view.draw_quad(0, 700, 1023, 767, 0xA0000000, nullptr, 0, 0, 0, -1, -1, -1, -1, 5, 3, 0.0f), 1);
    EXPECT_EQ(view.quads[0].rotation, 1); // a quarter turn is all a rotation can be
    Texture loading;                      // no device texture yet: not ready
    EXPECT_EQ(view.draw_quad(0, 0, 9, 9, 0xFFFFFFFF, &loading, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f), 0);
    EXPECT_EQ(view.draw_texture(0, 0, &loading, 0xFFFFFFFF, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f), 0);
    EXPECT_EQ(view.draw_texture(0, 0, nullptr, 0xFFFFFFFF, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f), 0);
    EXPECT_EQ(view.quads.size(), 1u);

    EXPECT_EQ(view.clear(), 1);
    EXPECT_TRUE(view.quads.empty());

    // A full batch refuses the quad that would pass its face limit.
    for (int i = 0; i < View2D::MAX_FACES / 2; ++i)
        ASSERT_EQ(view.draw_quad(0, 0, 1, 1, 0, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f), 1);
    EXPECT_EQ(view.draw_quad(0, 0, 1, 1, 0, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f), 0);

    EXPECT_EQ(view.render(), 1);
    EXPECT_TRUE(view.quads.empty());
    EXPECT_EQ(view.dirty, 0); // the 3D render brought the view's matrices up to date

    EXPECT_EQ(view.deinit(), 1);
    EXPECT_EQ(view.scene, nullptr);
}

namespace {
class Panel : public Widget {
public:
    int32_t init_result = 1;
    int32_t deinit_result = 1;
    int32_t drawn = 0;
    int32_t init() override { return init_result; }
    int32_t deinit() override { return deinit_result; }
    void disp(int32_t layer) override { drawn += layer; }
};
} // namespace

TEST(WidgetLife, CreatedOnlyWhenInitSucceedsAndDrawnOnlyWhenVisible) {
    Panel p;
    EXPECT_EQ(p.x1, -1);
    p.init_result = 0;
    EXPECT_EQ(p.create(10, 20, 100, 50, 1, 1, 1), 0);
    EXPECT_EQ(p.created, 0);
    p.disp_if_visible(4);
    EXPECT_EQ(p.drawn, 0);

    p.init_result = 1;
    EXPECT_EQ(p.create(10, 20, 100, 50, 1, 1, 1), 1);
    EXPECT_EQ(p.x2, 109);
    EXPECT_EQ(p.y2, 69);
    p.disp_if_visible(4);
    EXPECT_EQ(p.drawn, 4);
    p.visible = 0;
    p.disp_if_visible(4);
    EXPECT_EQ(p.drawn, 4);

    p.deinit_result = 0;
    p.destroy();
    EXPECT_EQ(p.created, 1); // a failed deinit keeps it
    p.deinit_result = 1;
    p.destroy();
    EXPECT_EQ(p.created, 0);
}
