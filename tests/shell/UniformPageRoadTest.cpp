// The management tab's uniform page on the whole program over the sample data: a free game begun
// from the title's sandbox row; F2 opens the report centre, the management tab's uniform page
// shows the four staff figures of the player's restaurant, and an arrow changes the uniform the
// restaurant gives its servers. Every input goes through the frame loop.
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "screens/report/RepoMana.h"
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

    // The first figure's pixels differ from the frame's backdrop inside its rectangle.
    const int32_t x = ReportIn::origin_x() + 102, y = ReportIn::origin_y() + 122;
    const std::vector<uint32_t> pixels = screen_pixels({x, y, x + 96, y + 196});
    const uint32_t backdrop = pixels.front() & 0xFFFFFF;
    int32_t figure = 0;
    for (uint32_t v : pixels)
        figure += (v & 0xFFFFFF) != backdrop ? 1 : 0;
    EXPECT_GT(figure, 96 * 196 / 20) << "the receptionist's figure";

    // The servers' next arrow writes another uniform into the restaurant.
    Firm* firm = group_array.get(1)->get_firm(report_panel.select_firm);
    ASSERT_NE(firm, nullptr);
    const int32_t before = firm->get_uniform(7);
    ASSERT_NE(before, 0);
    click(m.uniform_next[2]);
    EXPECT_NE(firm->get_uniform(7), before);
    key(KEY_F1 + 1);
    EXPECT_FALSE(report_panel.visible);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
