// The tile game's turn flow: the per-tick state machine, swaps, tools and their charge, the
// level clock and the result of a won level.
#include "audio/SoundMan.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "contest/TileWinLos.h"
#include "core/Misc.h"
#include "item/PerformanceStage.h"
#include "item/UnitNameRes.h"
#include "people/UnitChef.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "tables/T_TGAME.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Advances the tile game by one state-machine step per call and holds the rules for swaps, tools,
// the clock and the result. A swap animates, is checked for matches and either travels back or
// enters a loop of clearing, dropping and scanning, which ends in a goal check and a search for a
// possible move. Remaining time is derived from start_time, so bonuses, pauses and resumes work by
// shifting that value. A pause freezes the state machine, and reshuffles rely on this: the state
// is set first, then the panel animates and resumes the game.
void TileGame::process() {
    // The displayed score climbs by one per tick, and it sits above the early returns so that it
    // keeps climbing while paused or after the level has ended.
    if (shown_score < score) ++shown_score;
    for (int32_t r = 0; r < MAX_SIDE; ++r)
        for (TileCell& c : cells[r])
            if (c.wiggling && ++c.wiggle_ticks >= 12 * wiggle_frame) {
                c.wiggling = 0;
                c.wiggle_ticks = 0;
            }
    if (state == WON || state == TIME_UP || paused) return;
    if (pending_bonus < 0) pending_bonus = 0;
    if (pending_bonus > 0) {
        // Paid one second per tick; the last payment is only what is left.
        const int32_t pay = std::min(pending_bonus, 1000);
        // Moving the start forward lengthens the remaining time. A bonus of 2500 is paid as 1000,
        // 1000 and 500, and the state machine stands still on those ticks.
        start_time += uint32_t(pay);
        pending_bonus -= pay;
        return;
    }
    // The sum is made in 64 bits because start_time plus the limit could wrap around in 32 bits
    // and end the level at once.
    if (started && time_limited && int64_t(sys.game_time_ms) >= int64_t(start_time) + time_limit) {
        time_up = 1;
        state = TIME_UP;
        result_lost();
        return;
    }
    switch (state) {
    case LOADED:
        if (level_valid) state = STARTING;
        break;
    case STARTING:
        fill_board();
        started = 1;
        // The clock starts after the board is filled, so loading does not use up playing time.
        start_time = sys.game_time_ms;
        state = CHECK_MOVES;
        break;
    case READY:
        combo = 0;
        break;
    case CHECK_SWAP:
        check_swap();
        break;
    case CLEARING:
        clear_matches();
        tile_game_panel.last_action_time = sys.game_time_ms;
        state = DROPPING;
        break;
    case DROPPING:
        switch (drop_pass()) {
        case FALLERS:
            quiet_passes = 0;
            state = FALLING;
            break;
        case ACTIVITY:
            quiet_passes = 0;
            break;
        default:
            // A pass without falls or activity does not yet prove that the board has settled. The
            // board is scanned and cleared again, and goals are checked after QUIET_PASSES quiet
            // passes in a row; any movement starts the count afresh.
            if (++quiet_passes < QUIET_PASSES) {
                state = SCANNING;
            } else {
                quiet_passes = 0;
                state = CHECK_GOALS;
            }
        }
        break;
    case SCANNING:
        scan_board();
        state = CLEARING;
        break;
    case CHECK_GOALS:
        if (check_goals()) {
            state = WON;
            win();
        } else {
            state = CHECK_MOVES;
        }
        break;
    case SWAPPING:
        swap_animation(false);
        break;
    case SWAPPING_BACK:
        swap_animation(true);
        break;
    case FALLING: {
        animate_fall();
        bool moving = false;
        for (int32_t r = 0; r < rows && !moving; ++r)
            for (int32_t c = 0; c < columns; ++c)
                if (cells[r][c].falling) moving = true;
        // Another drop pass follows once no cell is falling, since landed tiles may leave new gaps
        // to fill.
        if (!moving) state = DROPPING;
        break;
    }
    case CHECK_MOVES:
        if (find_move()) {
            state = READY;
            tile_game_panel.last_action_time = sys.game_time_ms;
        } else {
            state = RESHUFFLING;
            // The state is already RESHUFFLING when the pause begins, so the tiles are not mixed
            // until the panel has shrunk them away and calls resume().
            tile_game_panel.request_reshuffle(true);
            pause();
        }
        break;
    case RESHUFFLING:
        reshuffle();
        state = CHECK_MOVES;
        break;
    default:
        break;
    }
}

bool TileGame::can_swap(int32_t row1, int32_t column1, int32_t row2, int32_t column2) const {
    const bool neighbours = (row1 == row2 && std::abs(column1 - column2) == 1) ||
                            (column1 == column2 && std::abs(row1 - row2) == 1);
    if (!neighbours) return false;
    // Both ends must pass the same test, and a missing cell fails it, so coordinates off the board
    // are refused here. A cell with more than one layer cannot take part in a swap.
    for (const TileCell* c : {get_cell(row1, column1), get_cell(row2, column2)})
        if (!c || !c->holds_tiles || c->gap || c->is_empty() || c->layers > 1 || !is_valid_type(c->type))
            return false;
    return true;
}

bool TileGame::start_swap(int32_t row1, int32_t column1, int32_t row2, int32_t column2) {
    if (!can_swap(row1, column1, row2, column2)) return false;
    swap_row1 = row1, swap_column1 = column1, swap_row2 = row2, swap_column2 = column2;
    swap_direction = row1 == row2 ? 1 : 0;
    TileCell& a = cells[row1][column1];
    TileCell& b = cells[row2][column2];
    a.swapping = b.swapping = 1;
    // The cells exchange only their drawing targets for now; the tiles themselves change places
    // when the animation ends.
    a.target = b.base;
    b.target = a.base;
    state = SWAPPING;
    return true;
}

void TileGame::swap_animation(bool back) {
    TileCell* a = get_cell(swap_row1, swap_column1);
    TileCell* b = get_cell(swap_row2, swap_column2);
    if (!a || !b) {
        clear_swap();
        state = CHECK_MOVES;
        return;
    }
    a->step_towards_target(tuning.swap_sp);
    b->step_towards_target(tuning.swap_sp);
    // Both cells must have arrived before anything is exchanged, so this returns on the ticks in
    // between.
    if (!a->is_at_rest() || !b->is_at_rest()) return;
    const bool allowed = can_swap(swap_row1, swap_column1, swap_row2, swap_column2);
    // The contents change cells at the same moment as both cells snap back to their own base, so
    // the tiles appear to stay where they arrived. On the way back this second exchange restores
    // the original board.
    if (allowed) a->exchange_tile(*b);
    for (TileCell* c : {a, b}) {
        c->swapping = 0;
        c->current = c->base;
        c->target.set_none();
    }
    if (allowed && !back) {
        state = CHECK_SWAP;
    } else {
        clear_swap();
        state = CHECK_MOVES;
    }
}

void TileGame::check_swap() {
    if (swap_direction == 1) {
        const int32_t row = swap_row1;
        const int32_t low = std::min(swap_column1, swap_column2), high = std::max(swap_column1, swap_column2);
        // A new match must contain a moved tile, so the scan reaches two cells past the pair. For
        // a swap in row 3 of columns 4 and 5 it covers row 3 from column 2 to 7, then columns 4
        // and 5 from row 5 down to 1.
        scan_row(row, low - 2, high + 2, true);
        scan_column(low, row + 2, row - 2, true);
        scan_column(high, row + 2, row - 2, true);
    } else {
        const int32_t column = swap_column1;
        const int32_t top = std::max(swap_row1, swap_row2), bottom = std::min(swap_row1, swap_row2);
        scan_row(top, column - 2, column + 2, true);
        scan_row(bottom, column - 2, column + 2, true);
        scan_column(column, top + 2, bottom - 2, true);
    }
    if (!matches.empty()) {
        state = CLEARING;
        return;
    }
    // The tiles, already exchanged, travel back.
    const int32_t r1 = swap_row1, c1 = swap_column1, r2 = swap_row2, c2 = swap_column2;
    // start_swap() sets SWAPPING, so the state must be overwritten afterwards; otherwise the
    // return trip would be checked as a new swap and repeat.
    if (start_swap(r1, c1, r2, c2))
        state = SWAPPING_BACK;
    else
        state = CHECK_MOVES;
}

// Takes one layer off a cell and collects its tile when no layer remains: two layers become one
// and the tile stays, one becomes zero and it goes. Null is accepted, so callers can pass cells
// beyond the edge.
void TileGame::clear_by_tool(TileCell* c) {
    if (!c || !c->is_matchable()) return;
    const int32_t type = c->type;
    c->set_layers(c->layers - 1);
    if (c->layers >= 1) return;
    cell_effect("Clearline.txt", *c, 2000);
    // Types count from 1 while the collected array counts from 0. The type was saved earlier
    // because the cell is about to be emptied.
    ++collected[size_t(type - 1)];
    c->clear_tile();
}

bool TileGame::use_tool(int32_t tool, int32_t row, int32_t column) {
    // Tools work only on a settled board and at full charge; a refusal leaves the charge
    // untouched, so the caller can try again.
    if (state != READY || tool < 0 || tool >= TOOLS || tool_charge[tool] < 100) return false;
    switch (tool) {
    case SPOON:
    case SCOPE:
    case KNIFE:
        if (tool == KNIFE) {
            if (!get_cell(row, column)) return false;
            // Clears the three by three block around the chosen cell. The centre must exist, but
            // neighbours beyond the edge are skipped by clear_by_tool().
            for (int32_t r = row - 1; r <= row + 1; ++r)
                for (int32_t c = column - 1; c <= column + 1; ++c)
                    clear_by_tool(get_cell(r, c));
        } else if (tool == SPOON) {
            for (int32_t c = 0; c < columns; ++c)
                clear_by_tool(get_cell(row, c));
        } else {
            for (int32_t r = 0; r < rows; ++r)
                clear_by_tool(get_cell(r, column));
        }
        state = DROPPING;
        sound_man.try_play_sound("TG_SPEC", 0, 0, 0);
        break;
    case CLOCK: {
        // The bonus cannot exceed the time already used, so the clock does not pass its limit.
        // With a limit of 120000, 100000 left and sp_time at 30000, it is 20000. process() then
        // pays it out.
        pending_bonus = time_limited ? std::min(tuning.sp_time, time_limit - compute_time_left()) : 0;
        int32_t x = 0, y = 0;
        tile_game_panel.get_tool_button_centre(CLOCK, x, y);
        performance_stage.add_effect("", "Addtime.txt", x, y, 0, 2000, -1, -1, 0, false, nullptr, nullptr, 0, 0);
        sound_man.try_play_sound("TG_CLOCK", 0, 0, 0);
        break;
    }
    default:
        state = RESHUFFLING;
        tile_game_panel.request_reshuffle(false);
        sound_man.try_play_sound("TG_RESH", 0, 0, 0);
        pause();
        break;
    }
    tool_charge[tool] = 0;
    return true;
}

// Picks a tool by weighted chance and charges it according to the size of the match.
void TileGame::charge_tool(int32_t type, int32_t cell_count) {
    if (!is_valid_type(type)) return;
    int32_t chosen = -1;
    for (int32_t draw = 0; draw < 5 && chosen < 0; ++draw) {
        const float u = misc.random_unit();
        float sum = 0;
        for (int32_t t = 0; t < TOOLS; ++t) {
            // The weights form adjoining intervals. With weights of 0.2 each, a draw of 0.5 falls
            // between 0.4 and 0.6 and picks tool 2. A full tool wastes the draw, and after five
            // failed draws nothing is charged.
            if (u > sum && u <= sum + tool_weight[t]) {
                if (tool_charge[t] < 100) chosen = t;
                break;
            }
            sum += tool_weight[t];
        }
    }
    if (chosen < 0) return;
    // Cells beyond the second count: four cells with sp_perc at 10 add 20, and the sum stops at
    // 100.
    tool_charge[chosen] = std::min(100, tool_charge[chosen] + (cell_count - 2) * tuning.sp_perc);
    int32_t x = 0, y = 0;
    tile_game_panel.get_tool_button_centre(chosen, x, y);
    performance_stage.add_effect("", "Clear4.txt", x, y, 0, 2000, -1, -1, 0, false, nullptr, nullptr, 0, 0);
}

void TileGame::fill_tool(int32_t tool) {
    if (tool >= 0 && tool < TOOLS) tool_charge[tool] = 100;
}

int32_t TileGame::compute_time_left() {
    if (!time_limited) return time_left = 0;
    // While paused or after the end the stored value is returned, because start_time is not
    // corrected until resume() and a fresh calculation would run on.
    if (!paused && !goals_met && !time_up) {
        const int64_t left = int64_t(time_limit) + int64_t(start_time) - int64_t(sys.game_time_ms);
        time_left = int32_t(std::clamp<int64_t>(left, 0, time_limit));
    }
    return time_left;
}

void TileGame::get_time_text(char* text, size_t size) {
    if (!time_limited) {
        std::snprintf(text, size, "%s", t_tgame.tgame_1());
        return;
    }
    const int32_t s = compute_time_left() / 1000;
    // 125 seconds become "2:05", and 45 seconds are shown as plain "45".
    const int32_t m = s / 60, sec = s - 60 * m;
    if (m <= 0)
        std::snprintf(text, size, "%d", sec);
    else if (sec >= 10)
        std::snprintf(text, size, "%d:%d", m, sec);
    else
        std::snprintf(text, size, "%d:0%d", m, sec);
}

void TileGame::pause() {
    if (state == WON || state == TIME_UP) return;
    paused = 1;
    elapsed_at_pause = sys.game_time_ms - start_time;
}

void TileGame::resume() {
    // Only a pause has an elapsed time to restore.
    if (!paused) return;
    paused = 0;
    // Shifts the start by the length of the pause. Started at 1000 and paused at 5000, the elapsed
    // time is 4000; resuming at 9000 sets the start to 5000.
    start_time = sys.game_time_ms - elapsed_at_pause;
}

// Adds half of the current limit per step: 60000 becomes 90000 for 1 and 120000 for 2. The result
// is stored, so a second call builds on the already extended limit.
int32_t TileGame::extend_time(int32_t n) {
    if (time_limited && n > 0)
        time_limit = int32_t(std::trunc(double(time_limit) + double(time_limit) * 0.5 * double(n)));
    return time_limit;
}

bool TileGame::check_goals() {
    if (!started) return false;
    bool met = true;
    // Types without a positive goal are ignored, so a level with no such goal counts as met at its
    // first check.
    for (int32_t t = 1; t <= type_count; ++t)
        if (get_goal(t) > 0 && get_collected(t) < get_goal(t)) met = false;
    goals_met = met ? 1 : 0;
    return met;
}

void TileGame::win() {
    const int32_t elapsed = int32_t(sys.game_time_ms - start_time);
    // The time bonus is the unused share of the limit: with full_time at 1000, a limit of 120000
    // and 30000 elapsed, it is 750. Untimed levels get none.
    const float bonus = time_limited && time_limit != 0
                            ? float(tuning.full_time) * float(time_limit - elapsed) / float(time_limit)
                            : 0.0f;
    const int32_t total = int32_t(std::trunc(float(score) + bonus));
    int32_t gain = 0, rating = 0;
    const int32_t first = unit_name_res.find("Corvin"), last = unit_name_res.find("Dufrene");
    const int32_t staff = first && last ? staff_res.find_by_name_ids(first, last) : 0;
    UnitChef* chef = nullptr;
    // Unit numbers start at 1 and the search runs from the end. An unknown name gives staff 0,
    // which skips the loop and leaves gain and rating at zero.
    for (int32_t n = unit_array.size(); staff && n >= 1 && !chef; --n) {
        Unit* u = unit_array.get_unit(n);
        UnitChef* c = u ? u->as_chef() : nullptr;
        if (c && c->staff_id == staff) chef = c;
    }
    if (chef) {
        // One point of fame per 100 points of total, from 0 to 10: a total of 750 gives 7, and
        // 1000 or more gives 10.
        gain = std::clamp(int32_t(std::trunc(double(total) * 10.0 / 1000.0)), 0, 10);
        chef->change_fame(gain, -1);
        rating = chef->fame;
    }
    tile_game_win_lose_panel.set_results(tiles_cleared, goal_tiles_cleared, int32_t(collected_optional.size()),
                                         elapsed, int32_t(bonus), total, gain, rating);
    tile_game_win_lose_panel.open(TileWinLos::WON);
}

void TileGame::result_lost() {
    tile_game_win_lose_panel.open(TileWinLos::LOST);
}
