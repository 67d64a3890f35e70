// The food-menu book's 3D page turns over the sample page models PAGERL and PAGELR: the turning
// page copied from the screen, the revealed page on the canvas, no input during the turn, the
// pages changed at the first update after the animation, the option off, a missing model and
// closing during a turn.
#include "MenuBookWorld.h"
#include "../SampleFigures.h"
#include "../../render/PostEffectFixture.h"
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/RenderTargetTexture.h"
#include "render/TargetSwitch.h"
#include "render/Texture.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <array>
#include <vector>

namespace {
// The readers of target textures.
struct TurnTargets : PostEffectFixture {
    using PostEffectFixture::read;
};

class PageTurn : public MenuBookWorld {
protected:
    SampleFigures figures;
    uint8_t saved_option = 0;

    void SetUp() override {
        MenuBookWorld::SetUp();
        figures.load(false);
        saved_option = game_option.page_turn;
        game_option.page_turn = 1;
        // The page actor's clock (the real one) follows the frame clock here.
        Misc::time_source = [] { return sys.frame_time_ms; };
        sys.frame_time_ms = 500000;
        // Eight dishes, three a page: three pages of dishes.
        add_dishes({BREAD, SALAD, SOUP, FISH, PIE, STEW, CAKE, TART});
        open_book();
        ASSERT_GE(food_menu_interface.page_count, 3);
        ASSERT_EQ(food_menu_interface.left_page, 1);
    }
    void TearDown() override {
        food_menu_interface.close();
        game_option.page_turn = saved_option;
        Misc::time_source = nullptr;
        sys.frame_time_ms = 0;
        figures.free();
        MenuBookWorld::TearDown();
    }
    static FdMenuIn& book() { return food_menu_interface; }
    // The turn's end: an update at that many ms after its start.
    static void update_at(float after_start) {
        sys.frame_time_ms = book().turn_start + uint32_t(after_start);
        book().update();
    }
    static Plane* page_mesh() { return book().turn_model && book().turn_model->model ? book().turn_model->model->mesh : nullptr; }
};
} // namespace

TEST_F(PageTurn, AForwardTurnTexturesThePageFromTheScreenAndEndsAfterItsAnimation) {
    draw_frame();
    const int32_t cx = book().centre_x(), y0 = book().origin_y();
    const Capture right_page = capture(cx, y0 - 5, cx + 272, y0 + 355);
    ASSERT_EQ(click(book().next_page_button), 1);
    ASSERT_EQ(book().turn_kind, 2);
    ASSERT_NE(book().turn_actor, nullptr) << "the page model PAGERL flips";
    EXPECT_EQ(book().left_page, 1) << "the pages change only when the page has turned";

    // The turning face: the right page copied into the 512 x 1024 target, stretched without
    // filtering, so a pixel of the page lands at its scaled place.
    ASSERT_NE(book().front_texture, nullptr);
    EXPECT_EQ(book().front_texture->width, 512);
    EXPECT_EQ(book().front_texture->height, 1024);
    const std::vector<uint32_t> front = TurnTargets::read(book().front_texture);
    ASSERT_EQ(front.size(), 512u * 1024u);
    int32_t same = 0, checked = 0;
    for (int32_t py = 20; py < 360; py += 37)
        for (int32_t px = 10; px < 273; px += 29) {
            const int32_t tx = px * 512 / 273 + 1, ty = py * 1024 / 361 + 1;
            same += (front[size_t(ty * 512 + tx)] & 0xFFFFFF) == right_page.at(cx + px, y0 - 5 + py);
            ++checked;
        }
    EXPECT_GT(same, checked * 9 / 10) << same << " of " << checked;
    // The revealed face (page 3) is on the canvas: not the black it was cleared to.
    const std::vector<uint32_t> canvas = TurnTargets::read(book().canvas_texture);
    ASSERT_FALSE(canvas.empty());
    EXPECT_NE(canvas[canvas.size() / 2] & 0xFFFFFF, 0u);

    // The mapping keeps the page's shape: its corners stay where the model put them.
    Plane* mesh = page_mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertex_format, 4);
    const float* v = static_cast<const float*>(mesh->own_vertices());
    std::vector<std::array<float, 3>> corners;
    for (int32_t i = 0; i < mesh->vertex_count; ++i)
        corners.push_back({v[6 * i], v[6 * i + 1], v[6 * i + 2]});
    const std::vector<std::array<float, 3>> model = {{0, 0, 0},    {272, 0, 0},    {272, 0, -361}, {0, 0, -361},
                                                     {272, 0, 0},  {0, 0, 0},      {0, 0, -361},   {272, 0, -361}};
    EXPECT_EQ(corners, model);


    // Half-way the page stands over the book: the 3D pass after the 2D book changes pixels.
    update_at(200);
    draw_frame();
    const Capture book_only = capture(0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1);
    render([](uint8_t layer) { food_menu_interface.disp(layer, 1); });
    book().render_turn();
    const Capture with_page = capture(0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1);
    int32_t changed = 0;
    for (int32_t y = 0; y < cur_display_mode.height; ++y)
        for (int32_t x = 0; x < cur_display_mode.width; ++x)
            changed += book_only.at(x, y) != with_page.at(x, y);
    EXPECT_GT(changed, 1000) << "the page actor's pixels";

    // No input while the page turns.
    EXPECT_EQ(click(book().prev_page_button), 0);
    const float length = book().turn_length(2);
    ASSERT_GT(length, 0.0f);
    update_at(length - 1);
    EXPECT_EQ(book().turn_kind, 2);
    update_at(length + 1);
    EXPECT_EQ(book().turn_kind, 0);
    EXPECT_EQ(book().left_page, 3);
    EXPECT_EQ(book().turn_actor, nullptr);
}

// The targets of a turn are kept for the next one, and the next turn fills them anew: the
// backward turn after a forward one carries the left page now shown, not the page of the first.
TEST_F(PageTurn, ALaterTurnRefillsTheKeptTargetsWithItsOwnPage) {
    ASSERT_EQ(click(book().next_page_button), 1);
    const RenderTargetTexture* kept = book().front_texture;
    ASSERT_NE(kept, nullptr);
    update_at(book().turn_length(2) + 1);
    ASSERT_EQ(book().left_page, 3);

    draw_frame();
    const int32_t cx = book().centre_x(), y0 = book().origin_y();
    const Capture left_page = capture(cx - 273, y0 - 5, cx, y0 + 355);
    TargetSwitch::clear_fresh(book().front_texture, 0xFF00FF00); // what the first turn left there
    ASSERT_EQ(click(book().prev_page_button), 1);
    ASSERT_EQ(book().turn_kind, 1);
    EXPECT_EQ(book().front_texture, kept) << "the captured page's target is kept";
    const std::vector<uint32_t> front = TurnTargets::read(book().front_texture);
    ASSERT_EQ(front.size(), 512u * 1024u);
    int32_t same = 0, green = 0, checked = 0;
    for (int32_t py = 20; py < 360; py += 37)
        for (int32_t px = 10; px < 273; px += 29) {
            const uint32_t texel = front[size_t((py * 1024 / 361 + 1) * 512 + px * 512 / 273 + 1)] & 0xFFFFFF;
            same += texel == left_page.at(cx - 273 + px, y0 - 5 + py);
            green += texel == 0x00FF00;
            ++checked;
        }
    EXPECT_GT(same, checked * 9 / 10) << same << " of " << checked;
    EXPECT_EQ(green, 0);
    // The revealed page (page 1) was drawn again on the canvas through the kept scaled target.
    const std::vector<uint32_t> canvas = TurnTargets::read(book().canvas_texture);
    ASSERT_FALSE(canvas.empty());
    EXPECT_NE(canvas[canvas.size() / 2] & 0xFFFFFF, 0u);
}

// The turning page shows its faces' textures: with both faces plain colours, the page drawn
// alone over a grey screen is those colours (white vertex colours, full ambient light), never
// black.
TEST_F(PageTurn, TheTurningPageShowsItsFacesTextures) {
    ASSERT_EQ(click(book().next_page_button), 1);
    ASSERT_NE(book().turn_actor, nullptr);
    constexpr uint32_t FRONT = 0xFFD04020, BACK = 0xFF2060C0, GREY = 0xFF808080;
    TargetSwitch::clear_fresh(book().front_texture, FRONT);
    TargetSwitch::clear_fresh(book().canvas_texture, BACK);
    for (float at : {100.0f, 400.0f, 700.0f}) {
        SCOPED_TRACE(testing::Message() << "at " << at << " ms");
        update_at(at);
        ASSERT_EQ(book().turn_kind, 2);
        render([](uint8_t) {}, GREY);
        book().render_turn();
        const Capture frame = capture(0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1);
        int32_t textured = 0, black = 0;
        for (uint32_t c : frame.rgb) {
            textured += c == (FRONT & 0xFFFFFF) || c == (BACK & 0xFFFFFF);
            black += c == 0;
        }
        EXPECT_GT(textured, 2000);
        EXPECT_EQ(black, 0);
    }
}

TEST_F(PageTurn, EachKindEndsAtItsPage) {
    struct Case {
        int16_t from;
        bool next;
        int32_t kind;
        int16_t to;
    };
    for (const Case c : {Case{1, false, 3, 0}, Case{0, true, 4, 1}, Case{3, false, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        book().left_page = c.from;
        click(c.next ? book().next_page_button : book().prev_page_button);
        ASSERT_EQ(book().turn_kind, c.kind);
        ASSERT_NE(book().turn_actor, nullptr);
        update_at(book().turn_length(c.kind) + 1);
        EXPECT_EQ(book().left_page, c.to);
        EXPECT_EQ(book().turn_kind, 0);
    }
}

TEST_F(PageTurn, WithTheOptionOffOrWithoutTheModelThePagesChangeAtOnce) {
    game_option.page_turn = 0;
    click(book().next_page_button);
    EXPECT_EQ(book().left_page, 3);
    EXPECT_EQ(book().turn_kind, 0);
    EXPECT_EQ(page_mesh(), nullptr) << "no model is loaded";

    // Without the page models' animations the turn is given up: the pages change at once and
    // the book answers the next click.
    game_option.page_turn = 1;
    animation_res.deinit();
    click(book().prev_page_button);
    EXPECT_EQ(book().left_page, 1);
    EXPECT_EQ(book().turn_kind, 0);
    EXPECT_EQ(book().turn_actor, nullptr);
    EXPECT_EQ(click(book().next_page_button), 1);
    EXPECT_EQ(book().left_page, 3);
}

TEST_F(PageTurn, ClosingDuringATurnRemovesThePage) {
    click(book().next_page_button);
    ASSERT_NE(book().turn_actor, nullptr);
    book().close();
    EXPECT_EQ(book().turn_actor, nullptr);
    EXPECT_EQ(page_mesh(), nullptr);
}
