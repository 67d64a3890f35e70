// The tile game as the player meets it in the second campaign, on the whole program over the
// sample data: the campaign book's second campaign opens Northbay, the first lesson is skipped
// from the options menu, the campaign's script takes the player into the Bay Pantry, whose own
// script plays the harbour's first tile level with its tutorial first. The tutorial's pointed
// pair is swapped with the mouse and its pages are read to their end, the harbour level's board
// is drawn in its ingredients' colours, the player plays it to its goals by swaps read off the
// board, and the won level's result window sends the player back to the city with the score in
// the slot.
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

    // A swap of two neighbouring tiles, and how many tiles of the goals still wanted it lines up.
    struct Move {
        int32_t row1 = -1, column1 = -1, row2 = -1, column2 = -1;
        int32_t wanted = -1, lined = 0;
    };
    // How many tiles the runs of three or more through (row, column) hold, along both axes, on a
    // board of types; `type_of` takes the cell's type.
    static int32_t line_through(const std::vector<std::vector<int32_t>>& t, int32_t row, int32_t column,
                                int32_t& type_of) {
        const int32_t type = t[size_t(row)][size_t(column)];
        if (type == 0) return 0;
        const int32_t rows = int32_t(t.size()), columns = int32_t(t[0].size());
        auto same = [&](int32_t r, int32_t c) {
            return r >= 0 && r < rows && c >= 0 && c < columns && t[size_t(r)][size_t(c)] == type;
        };
        int32_t lined = 0;
        for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
            int32_t n = 1;
            for (int32_t k = 1; same(row + dr * k, column + dc * k); ++k)
                ++n;
            for (int32_t k = 1; same(row - dr * k, column - dc * k); ++k)
                ++n;
            if (n >= 3) lined += n;
        }
        type_of = type;
        return lined;
    }
    // The move a player picks from the board: the most tiles of a goal still wanted, else any line.
    static Move best_move() {
        std::vector<std::vector<int32_t>> t(size_t(tile_game.rows), std::vector<int32_t>(size_t(tile_game.columns)));
        for (int32_t r = 0; r < tile_game.rows; ++r)
            for (int32_t c = 0; c < tile_game.columns; ++c) {
                const TileCell* cell = tile_game.get_cell(r, c);
                // A frozen tile cannot be moved (can_swap says so) but lines up with its type.
                t[size_t(r)][size_t(c)] = cell && cell->is_matchable() ? cell->type : 0;
            }
        auto still_wanted = [](int32_t type) {
            return tile_game.get_goal(type) > 0 && tile_game.get_collected(type) < tile_game.get_goal(type);
        };
        Move best;
        for (int32_t r = 0; r < tile_game.rows; ++r)
            for (int32_t c = 0; c < tile_game.columns; ++c)
                for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    const int32_t r2 = r + dr, c2 = c + dc;
                    if (r2 >= tile_game.rows || c2 >= tile_game.columns) continue;
                    if (!tile_game.can_swap(r, c, r2, c2) || t[size_t(r)][size_t(c)] == t[size_t(r2)][size_t(c2)]) continue;
                    std::swap(t[size_t(r)][size_t(c)], t[size_t(r2)][size_t(c2)]);
                    Move m{r, c, r2, c2, 0, 0};
                    for (const auto& [mr, mc] : {std::pair{r, c}, std::pair{r2, c2}}) {
                        int32_t type = 0;
                        const int32_t n = line_through(t, mr, mc, type);
                        m.lined += n;
                        if (n && still_wanted(type)) m.wanted += n;
                    }
                    std::swap(t[size_t(r)][size_t(c)], t[size_t(r2)][size_t(c2)]);
                    if (m.lined && (m.wanted > best.wanted || (m.wanted == best.wanted && m.lined > best.lined)))
                        best = m;
                }
        return best;
    }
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
    // The skip sets the clock going, as the lesson's Done does.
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
    // the tools; the last page starts the harbour level without its tutorial. The seed set before
    // each page makes a run deal the board it dealt last time (tests run before it can still
    // shift the deal: the play below reads whatever board it gets).
    for (int32_t i = 0; i < 4 && tile_game.tutorial; ++i) {
        misc.set_random_seed(2024);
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

    // The level is played to its end as a player plays it: the board read off, the swap that
    // lines up the most of the goals' ingredients still wanted (or any line when none does)
    // clicked, the cascade awaited, and a board with no move left dealt anew by a click. Seven
    // to a dozen moves meet both goals with most of the level's 90 seconds left.
    const int32_t cleared = tile_game.tiles_cleared;
    int32_t moves = 0;
    int32_t reshuffles = 0;
    for (; moves < 80 && !tile_game_win_lose_panel.visible; ++moves) {
        frames_until([] {
            return tile_game.state == TileGame::READY || tile_game_win_lose_panel.visible != 0 ||
                   tile_game_panel.no_moves_message != 0;
        });
        // A board with no move left says so; a click on it deals the tiles anew.
        if (tile_game_panel.no_moves_message) {
            ++reshuffles;
            click_at((tile_game.bound_x1 + tile_game.bound_x2) / 2, (tile_game.bound_y1 + tile_game.bound_y2) / 2);
            frames_until([] { return tile_game.state == TileGame::READY || tile_game_win_lose_panel.visible != 0; });
        }
        if (tile_game_win_lose_panel.visible) break;
        // A board still being dealt or cleared shows no move yet: look again once it is ready.
        const Move m = best_move();
        if (m.row1 < 0 && tile_game.state != TileGame::READY) continue;
        ASSERT_GE(m.row1, 0) << "the board offers a move";
        click_cell(*tile_game.get_cell(m.row1, m.column1));
        click_cell(*tile_game.get_cell(m.row2, m.column2));
        frames_until([] { return tile_game.state != TileGame::READY; }, 20);
    }
    frames_until([] { return tile_game_win_lose_panel.visible != 0; });
    EXPECT_GT(tile_game.tiles_cleared, cleared) << "the player's swaps cleared tiles";
    ASSERT_EQ(tile_game_win_lose_panel.visible, 1) << "won in " << moves << " moves";
    EXPECT_GT(tile_game.compute_time_left(), 0) << reshuffles << " boards dealt anew";
    ASSERT_EQ(tile_game_win_lose_panel.kind, TileWinLos::WON);
    for (int32_t t = 1; t <= tile_game.type_count; ++t)
        EXPECT_GE(tile_game.get_collected(t), tile_game.get_goal(t)) << "the goal of type " << t << " met by play";
    input_frame();
    const TileWinLos& w = tile_game_win_lose_panel;
    EXPECT_EQ(w.box_y2 - w.box_y1, TileWinLos::WON_HEIGHT);
    EXPECT_TRUE(near(screen_pixel(w.box_x1 + 10, w.box_y1 + 10), 0x1E3A5A, 8)) << "the window's frame";

    // Next: the shown score goes to the slot, the pantry's script returns to the city.
    // The score has counted up when the shown score has caught it and stays there.
    for (int32_t settled = 0, i = 0; settled < 10 && i < 500; ++i) {
        frames_until([] { return tile_game.shown_score == tile_game.score; });
        const int32_t before = tile_game.score;
        input_frame();
        settled = tile_game.score == before && tile_game.shown_score == before ? settled + 1 : 0;
    }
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

// A player who cannot win the harbour level is not held in the pantry: the level's time runs
// out, the lost board offers Give up beside the two tries, and Give up leaves the level unwon
// (no score in the slot) and the pantry's script takes the player back to the city.
TEST_F(PantryTilePlay, AFailedHarbourLevelIsGivenUpAndThePlayerIsBackInTheCity) {
    use_steady_clock();
    start_campaign_from_title(2);
    skip_lesson_from_options();
    frames_until([] { return tile_game_panel.visible && tile_game.state == TileGame::READY; });
    ASSERT_EQ(tile_game.tutorial, 1);
    // The tile tutorial skipped from the options menu, which Escape opens in the place.
    key(KEY_ESCAPE);
    ASSERT_TRUE(option_menu.is_open);
    OpMenu::Row shown[OpMenu::MAX_ROWS];
    const int32_t n = option_menu.rows(shown);
    for (int32_t k = 0; k < n; ++k)
        if (shown[k] == OpMenu::ROW_SAVE) click_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
    ASSERT_TRUE(option_menu.skip_window.state & PopUpWin::OPEN);
    click(option_menu.skip_window.ok_button);
    frames_until([] { return !tile_game.tutorial && tile_game.state == TileGame::READY; });
    ASSERT_EQ(tile_game.tutorial, 0);
    EXPECT_STREQ(cur_game.tile_games[0].level, "HARBOUR1.TXT");
    ASSERT_EQ(tile_game.time_limited, 1);

    // No move is made: the level's clock is run to its end (its time limit spent at once
    // rather than played through) and the lost board opens.
    tile_game.start_time = sys.game_time_ms - uint32_t(tile_game.time_limit);
    frames_until([] { return tile_game_win_lose_panel.visible != 0; });
    const TileWinLos& w = tile_game_win_lose_panel;
    ASSERT_EQ(w.visible, 1);
    ASSERT_EQ(w.kind, TileWinLos::LOST);
    input_frame();
    EXPECT_NE(screen_pixel(w.give_up_button.x1 + 18, w.give_up_button.y1 + 18),
              screen_pixel(w.box_x1 + 200, w.box_y1 + 170))
        << "Give up is drawn on the board";

    click(w.give_up_button);
    EXPECT_EQ(tile_game_panel.visible, 0);
    EXPECT_TRUE(cur_game.is_tile_game_done(0));
    EXPECT_EQ(cur_game.tile_games[0].result, 0) << "a level given up scores nothing";
    frames_until([] { return sys.view_mode == VIEW_MODE_CITY; }, 50);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_NE(sys.game_speed, 0) << "the city's clock runs again";
    EXPECT_EQ(platform_message_box_last_text(), "");
}
