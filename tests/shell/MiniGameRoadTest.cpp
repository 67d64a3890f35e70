// A contest mini-game on the whole program over the sample data: from the title menu through
// campaign one's intro into Baytown, the contest announced at noon of the first day, into
// Harbour Hall, whose contest starts (the registration
// that leads there is tested on its own road); the organization game opens as the cooking
// screen's mini-game button opens it, on its help panel, and is played with the mouse: OK, then
// the six tiles in order. The win shows its result panel and raises the cooking screen's bonus;
// OK closes the game and counts the attempt.
#include "HarbourContest.h"
#include "contest/CCMGame3.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "shell/GameOption.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <cstdlib>

namespace {
class MiniGameRoad : public HarbourContestRoad {
protected:
    // The hall shown, with a chef of the player's in its team.
    static CookCont* enter_hall() {
        EXPECT_GT(place_view.enter_place_by_name("Harbour Hall"), 0);
        sys.set_mode(VIEW_MODE_PLACE, 1);
        for (int32_t i = 0; i < 4; ++i)
            frame();
        Place* hall = place_view.get_place();
        if (!hall || !hall->is_contest_active()) return nullptr;
        CookCont* c = hall->cook_contest;
        for (int32_t n = 1; n <= unit_array.size() && c->team.count == 0; ++n)
            if (Unit* u = unit_array.get_unit(n); u && u->as_chef() && u->floor_recno != hall->recno) {
                int16_t id = int16_t(n);
                c->team.add(&id);
            }
        return c->team.count ? c : nullptr;
    }
    static bool near_colour(uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > 16) return false;
        return true;
    }
};
} // namespace

TEST_F(MiniGameRoad, TheOrganizationGameIsPlayedWithTheMouseInTheHall) {
    start_program();
    into_the_announced_contest();
    if (HasFatalFailure()) return;
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    CookCont* c = enter_hall();
    ASSERT_NE(c, nullptr) << "Harbour Hall holds the chapter's contest and the player has a chef";
    cc_mini_game3_panel.attempt_count = 4;
    c->start_contest();
    EXPECT_EQ(cc_mini_game3_panel.attempt_count, 0) << "the contest starts the attempts again";
    CCMGame3& g = cc_mini_game3_panel;
    cook_cont_cs_panel.mini_game_bonus = 0;
    game_option.mini_game_help = 0x0F; // the options' defaults: every game opens on its help
    g.open();
    frame();
    ASSERT_EQ(g.visible, 1);
    ASSERT_EQ(g.state, CCMGame::HELP);
    // The help panel and the game under it, where the layout puts them.
    std::vector<uint32_t> px = screen_pixels({g.left() + 20, g.top() + 12, g.left() + 21, g.top() + 13});
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(near_colour(px[0], 0xE8D8B0)) << std::hex << px[0] << " the game's panel";
    px = screen_pixels({g.left() + 20, g.top() + 200, g.left() + 21, g.top() + 201});
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(near_colour(px[0], 0xF0E6D0)) << std::hex << px[0] << " the help panel over it";
    click(g.ok_button);
    ASSERT_EQ(g.state, CCMGame::PLAYING);
    for (uint32_t n = 1; n <= 6; ++n)
        for (const Button& tile : g.tiles)
            if (tile.user_word_1 == n) {
                click(tile);
                break;
            }
    frame();
    ASSERT_EQ(g.state, CCMGame::WON) << "next number " << int(g.next_number);
    EXPECT_GT(g.points, 0);
    EXPECT_EQ(cook_cont_cs_panel.mini_game_bonus, g.points);
    // The bonus raises the dish's score that the cooking screen shows and the round scores.
    const int32_t recipe = c->recipe ? c->recipe : 1;
    UnitChef* chef = c->get_team_chef(1);
    const int32_t without = c->dish_score(recipe, chef, 0);
    const int32_t with = c->dish_score(recipe, chef, cook_cont_cs_panel.mini_game_bonus);
    EXPECT_GT(with, without);
    EXPECT_LE(with, without + g.points);
    // The result panel over everything: the win picture and OK.
    frame();
    const int32_t px1 = (1024 - 300) / 2, py1 = (768 - 200) / 2;
    px = screen_pixels({px1 + 36, py1 + 41, px1 + 37, py1 + 42});
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(near_colour(px[0], 0xE0B020)) << std::hex << px[0] << " the win picture";
    click(g.ok_button);
    EXPECT_EQ(g.visible, 0);
    EXPECT_EQ(g.attempt_count, 1);
}
