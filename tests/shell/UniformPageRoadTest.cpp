// The management tab's uniform page on the whole program over the sample data: a free game begun
// from the title's sandbox row; F2 opens the report centre, the management tab's uniform page
// shows the four staff figures of the player's restaurant, each in the uniform the restaurant
// gives its kind, and an arrow changes the uniform the restaurant gives its servers and the
// uniform the servers' figure wears. Every input goes through the frame loop.
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoManaUniform.h"
#include "tables/UniformRes.h"
#include "screens/report/ReportIn.h"

namespace {
class UniformPageRoad : public PlayerInput {};
} // namespace

TEST_F(UniformPageRoad, F2ShowsTheStaffFiguresAndAnArrowChangesTheUniform) {
    play_sandbox_from_title();
    ASSERT_TRUE(cur_game.in_game);
    key(KEY_F1 + 1);
    ASSERT_TRUE(report_panel.visible);
    if (report_panel.current_tab != ReportIn::TAB_MANAGE)
        click(report_panel.tab_buttons[ReportIn::TAB_MANAGE]);
    ASSERT_EQ(report_panel.current_tab, ReportIn::TAB_MANAGE);
    RepoMana& m = report_management_panel;
    click(m.page_buttons[RepoMana::PAGE_UNIFORM]);
    ASSERT_EQ(m.page, RepoMana::PAGE_UNIFORM);
    // The page offers no "all restaurants": the chooser's next button picks the player's one.
    if (report_panel.select_mode != ReportIn::SELECT_FIRM) click(report_panel.next_button);
    ASSERT_EQ(report_panel.select_mode, ReportIn::SELECT_FIRM);
    input_frame();
    input_frame();

    Firm* firm = group_array.get(1)->get_firm(report_panel.select_firm);
    ASSERT_NE(firm, nullptr);
    // Each of the four figures (receptionist, waiter, server, porter) wears the uniform the
    // restaurant gives its kind, in that uniform's model for the figure's sex, and stands out
    // from the frame's backdrop inside its rectangle.
    const int32_t y = ReportIn::origin_y() + 122;
    auto figure_box = [y](int32_t k) {
        const int32_t x = ReportIn::origin_x() + 102 + 125 * k;
        return screen_pixels({x, y, x + 96, y + 196});
    };
    auto figure_pixels = [](const std::vector<uint32_t>& pixels) {
        const uint32_t backdrop = pixels.front() & 0xFFFFFF;
        int32_t figure = 0;
        for (uint32_t v : pixels)
            figure += (v & 0xFFFFFF) != backdrop ? 1 : 0;
        return figure;
    };
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "figure " << k + 1);
        const UniformPreview* p = m.previews[k];
        ASSERT_NE(p, nullptr);
        const int32_t uniform = firm->get_uniform(RepoMana::UNIFORM_KINDS[k]);
        ASSERT_NE(uniform, 0);
        EXPECT_EQ(p->uniform, uniform);
        const UniformInfo* info = uniform_res.get(uniform);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->unit_kind, RepoMana::UNIFORM_KINDS[k]);
        EXPECT_EQ(p->body_model, info->get_model_by_sex(p->sex));
        EXPECT_NE(p->body(), nullptr);
        EXPECT_NE(p->head(), nullptr);
        EXPECT_GT(figure_pixels(figure_box(k)), 96 * 196 / 20);
    }

    // The servers' next arrow writes another uniform into the restaurant, and their figure
    // wears it: the new uniform's model for its sex (the sample uniforms of one kind share
    // their models, so the figure looks as it did), drawn in its rectangle.
    const int32_t before = firm->get_uniform(7);
    click(m.uniform_next[2]);
    const int32_t after = firm->get_uniform(7);
    EXPECT_NE(after, before);
    const UniformPreview* server = m.previews[2];
    EXPECT_EQ(server->uniform, after);
    ASSERT_NE(uniform_res.get(after), nullptr);
    EXPECT_EQ(server->body_model, uniform_res.get(after)->get_model_by_sex(server->sex));
    input_frame();
    EXPECT_GT(figure_pixels(figure_box(2)), 96 * 196 / 20);
    key(KEY_F1 + 1);
    EXPECT_FALSE(report_panel.visible);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
