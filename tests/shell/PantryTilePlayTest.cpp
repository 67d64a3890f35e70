// The tile game as the player meets it in the second campaign, on the whole program over the
// sample data: the campaign book's second campaign opens Northbay, the first lesson is skipped
// from the options menu, the campaign's script takes the player into the Bay Pantry, whose own
// script plays the harbour's first tile level with its tutorial first. The tutorial's pointed
// pair is swapped with the mouse and its pages are read to their end, the harbour level's board
// is drawn in its ingredients' colours, the player swaps a pair, and the won level's result
// window sends the player back to the city with the score in the slot.
#include "PlayerInput.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "contest/TileWinLos.h"
#include "food/IngreRes.h"
#include "game/Tutorial.h"
#include "interior/Place.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SelCmp.h"
#include "tables/PlaceNameRes.h"
#include "ui/PopUpWin.h"
#include "view/PlaceView.h"

#include <map>
#include <string>

namespace {
class PantryTilePlay : public PlayerInput {
protected:
    // Input frames until the condition holds (or a bound is reached).
    template <class Cond> void frames_until(Cond cond, int32_t most = 400) {
        for (int32_t i = 0; i < most && !cond(); ++i)
            input_frame();
    }
    void click_cell(const TileCell& c) { click_at(c.base.x1 + 22, c.base.y1 + 22); }
    static bool near(uint32_t a, uint32_t b, int32_t tolerance) { return pixel_gap(a, b) <= tolerance; }
};
} // namespace

TEST_F(PantryTilePlay, TheTutorialLevelLeadsIntoTheHarbourLevelAndBackToTheCity) {
    use_steady_clock();
    start_campaign_from_title(2);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    ASSERT_EQ(tutorial_state.tutorial_number, 12) << "the campaign's first lesson holds the clock";
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "no place before the lesson is over";

    skip_lesson_from_options();
    ASSERT_EQ(tutorial_state.tutorial_number, 0);
    // The clock stays stopped as the lesson left it: the player starts it.
    if (sys.game_speed == 0) click(bot_menu_bar.bar_buttons[BotBar::PLAY]);
    ASSERT_NE(sys.game_speed, 0);

    // The campaign's script enters the pantry, the pantry's script opens the tutorial level.
    frames_until([] { return tile_game_panel.visible && tile_game.state == TileGame::READY; });
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    ASSERT_NE(place_view.get_place(), nullptr);
    EXPECT_EQ(place_view.get_place()->name_id, place_name_res.find("Bay Pantry"));
    ASSERT_EQ(tile_game_panel.visible, 1);
    ASSERT_EQ(tile_game.tutorial, 1);
    EXPECT_STREQ(cur_game.tile_games[0].next_level, "HARBOUR1.TXT");
    TileTutorialBox& box = tile_game_panel.tutorial_box;

    // Page 1 points at a pair; the player swaps it with two clicks.
    frames_until([&] { return box.page == 1 && box.has_pointed_cells(); });
    ASSERT_EQ(box.page, 1);
    const TileCell a = *tile_game.get_cell(box.pointed_row[0], box.pointed_column[0]);
    const TileCell b = *tile_game.get_cell(box.pointed_row[1], box.pointed_column[1]);
    click_cell(a);
    EXPECT_EQ(tile_game_panel.select_row, a.row);
    click_cell(b);
    frames_until([&] { return box.page >= 3; });
    ASSERT_EQ(box.page, 3) << "the swap of the pointed pair turned the page";
    EXPECT_GT(tile_game.tiles_cleared, 0);
    // The next button through the goals, the extra ingredient (when the board holds one) and
    // the tools; the last page starts the harbour level without its tutorial.
    for (int32_t i = 0; i < 4 && tile_game.tutorial; ++i) {
        click(box.next_button);
        frames_until([&] { return !tile_game.tutorial || box.page == 5 || box.page == 7; }, 20);
    }
    ASSERT_EQ(tile_game.tutorial, 0);
    EXPECT_EQ(box.page, 0);
    EXPECT_STREQ(cur_game.tile_games[0].level, "HARBOUR1.TXT");
    EXPECT_EQ(cur_game.tile_games[0].started, 1);
    frames_until([] { return tile_game.state == TileGame::READY; });
    ASSERT_EQ(tile_game.rows, 8);
    ASSERT_EQ(tile_game.columns, 8);

    // The board's tiles in their ingredients' sample colours at their cells.
    const std::map<int32_t, uint32_t> colours = {{ingred_res.find_code("TOMATO"), 0xC04030},
                                                 {ingred_res.find_code("CHEESE"), 0xD08030},
                                                 {ingred_res.find_code("FLOUR"), 0xC0B030},
                                                 {ingred_res.find_code("BEEF"), 0x60A040}};
    hover(5, 5);
    int32_t probed = 0, matching = 0;
    for (int32_t r = 0; r < tile_game.rows; ++r)
        for (int32_t c = 0; c < tile_game.columns; ++c) {
            const TileCell& cell = *tile_game.get_cell(r, c);
            const auto it = colours.find(cell.type);
            if (it == colours.end() || cell.optional) continue;
            ++probed;
            matching += near(screen_pixel(cell.base.x1 + 5, cell.base.y1 + 5), it->second, 12);
        }
    EXPECT_GE(probed, 40);
    EXPECT_EQ(matching, probed);

    // A swap of the pair the move search found, clicked as the player clicks it.
    ASSERT_NE(tile_game.get_hint_cell(0), nullptr);
    const int32_t cleared = tile_game.tiles_cleared;
    click_cell(*tile_game.get_hint_cell(0));
    click_cell(*tile_game.get_hint_cell(1));
    // The rest of the level is not this run's matter: its goals are met as the cascade settles.
    for (int32_t t = 1; t <= tile_game.type_count; ++t)
        if (tile_game.get_goal(t) > 0) tile_game.collected[size_t(t - 1)] = tile_game.get_goal(t);
    frames_until([] { return tile_game_win_lose_panel.visible != 0; });
    EXPECT_GT(tile_game.tiles_cleared, cleared) << "the player's swap cleared tiles";
    ASSERT_EQ(tile_game_win_lose_panel.visible, 1);
    ASSERT_EQ(tile_game_win_lose_panel.kind, TileWinLos::WON);
    input_frame();
    const TileWinLos& w = tile_game_win_lose_panel;
    EXPECT_EQ(w.box_y2 - w.box_y1, TileWinLos::WON_HEIGHT);
    EXPECT_TRUE(near(screen_pixel(w.box_x1 + 10, w.box_y1 + 10), 0x1E3A5A, 8)) << "the window's frame";

    // Next: the shown score goes to the slot, the pantry's script returns to the city.
    frames_until([] { return tile_game.shown_score == tile_game.score; });
    const int32_t score = tile_game.shown_score;
    EXPECT_GT(score, 0);
    click(w.next_button);
    EXPECT_EQ(tile_game_panel.visible, 0);
    EXPECT_TRUE(cur_game.is_tile_game_done(0));
    EXPECT_EQ(int32_t(cur_game.tile_games[0].result), score);
    frames_until([] { return sys.view_mode == VIEW_MODE_CITY; }, 50);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    for (int32_t i = 0; i < 10; ++i)
        input_frame();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "the pantry is visited once";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
