// The contest score board: its slide-in, the frame with the rounds' columns, every team's line
// with its earlier scores and rank, the reveal of the round just cooked line by line with its
// sounds, and the button to the next round or the contest's end.
#include "contest/CCScore.h"

#include "audio/SoundMan.h"
#include "contest/CCCoNRes.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr uint32_t CCSC_WHITE = 0xFFFFFFFF;
// The value of an entry's row that marks the player's line; other lines use row as a 0-based index
// into the description's teams.
constexpr int32_t CCSC_PLAYER_ROW = -1;

// A null set draws nothing, which covers the time after deinit has cleared it.
void ccsc_piece(BmpRes* set, const char* name, int32_t x, int32_t y, int32_t x2 = -1) {
    if (set) view_2d.draw_bitmap(x, y, name, set, CCSC_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, -1, 0.0f);
}

// `colour` is 0xAARRGGBB, as the board's colour table gives it.
void ccsc_centre(Font2D& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
                 uint32_t colour) {
    f.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, screen_colour_from_argb(colour), 0, 0,
                 0, 0, 1.0f, 1.0f);
}

// Rounds count from 1 while the array starts at 0. A round with no stored score reads as 0, so the
// callers need no bounds test of their own.
int32_t ccsc_score(const ScoreBoardEntry& e, int32_t round) {
    return e.scores && round >= 1 && round <= e.score_count ? e.scores[round - 1] : 0;
}

// Centres the board on the current display mode: at a width of 1024 the left edge is (1024 - 640)
// / 2 = 192. It is worked out anew on each call.
int32_t ccsc_x0() {
    return (cur_display_mode.width - CCScore::WIDTH) / 2;
}
int32_t ccsc_y0() {
    return (cur_display_mode.height - CCScore::HEIGHT) / 2;
}

// The name on the player's line: the cooking chef's when a team has one chef, else the
// player's company's.
const char* ccsc_player_name(CookCont* c, const CookContDesc* d) {
    // Both pointers must be non-null here; disp checks them before it draws any line.
    if (d->max_team_size == 1) {
        const UnitChef* chef = c->get_team_chef(c->chef);
        const StaffInfo* info = chef ? staff_res.get_staff(chef->staff_id) : nullptr;
        return info ? info->full_name : "";
    }
    const Group* g = group_array.get(1);
    return g ? g->name : "";
}
} // namespace

// Looked up again at each use instead of being stored, and null when the view shows no place or
// the place has no contest. Callers have to test it.
CookCont* CCScore::current_contest() {
    Place* place = place_view.get_place();
    return place ? place->cook_contest : nullptr;
}

CookContDesc* CCScore::current_desc() {
    CookCont* c = current_contest();
    return c ? c->get_desc() : nullptr;
}

int32_t CCScore::init() {
    // The button's x is only a placeholder, as disp moves it on every drawing. Its y is final: one
    // pixel below the board's bottom edge.
    score_set = &cook_cont_score_res;
    texture.release_all();
    next_button.init(0, int16_t(ccsc_y0() + HEIGHT + 1), score_set, "nexrdU", "nexrdD", "nexrdH", nullptr, 1,
                     0, 0, 1, 1, 0, 0, 0);
    close_time = open_time = reveal_time = 0;
    revealing = 0;
    return 1;
}

int32_t CCScore::deinit() {
    score_set = nullptr;
    texture.release_all();
    next_button.deinit();
    return 1;
}

// Starts the clock that both the slide and the reveal delay are measured from. A release still
// pending from an earlier close does no harm, because update looks at it only while the board is
// hidden, and the next close sets it afresh.
void CCScore::open() {
    visible = 1;
    drawn = 0;
    open_time = Misc::get_time();
    revealing = 0;
}

void CCScore::close() {
    visible = 0;
    drawn = 0;
    // Zero stands for nothing pending, so a frame time of 0 is stored as 1; otherwise the texture
    // would not be released by update.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    texture.closed(close_time);
    open_time = reveal_time = 0;
    revealing = 0;
}

bool CCScore::reveal_due() const {
    // More than 999 ms means from 1000 ms on, which is when the slide reaches its end position, so
    // no line is revealed on a moving board.
    return Misc::get_time() - open_time > REVEAL_DELAY_MS;
}

void CCScore::update() {
    if (visible) {
        // The flag lets this happen once per opening. Without it reveal_time would restart on each
        // update and the first line would never finish fading in.
        if (reveal_due() && !revealing) {
            revealing = 1;
            reveal_time = Misc::get_time();
        }
    } else if (close_time && sys.frame_time_ms - close_time > TEXTURE_HOLD_MS) {
        // The texture is kept for 10 seconds after closing. Clearing the time afterwards makes the
        // release happen once.
        texture.release_all();
        close_time = 0;
    }
}

int32_t CCScore::detect(uint8_t taken) {
    // The button is asked only when the click is still free and the board is showing.
    if (taken || !visible || !next_button.detect()) return 0;
    CookCont* c = current_contest();
    CookContDesc* d = current_desc();
    if (c && d) {
        // Compares the current 1-based round with the number of rounds: in round 2 of 3 the
        // contest moves to the next round, in round 3 it jumps to its final step. disp picks the
        // button's label by the same test.
        if (c->round < d->round_count())
            c->next_round();
        else
            c->step = FINAL_STEP;
    }
    close();
    return 0; // the click reaches the interior view as well
}

// Linear from the screen's edges: title and board start at 0, the label at the right edge. At 1024
// by 768 after 500 ms the title is at 96 of 192, the board's top at 136 of 272 and the label at
// 864 on its way to 704.
CCScore::Slide CCScore::slide_at(uint32_t e) {
    const float x0 = float(ccsc_x0()), y0 = float(ccsc_y0()), W = float(cur_display_mode.width);
    if (e > SLIDE_MS) return {x0, y0, x0 + 512.0f};
    const float f = float(e) / float(SLIDE_MS);
    return {f * x0, f * y0, W - f * (W - (x0 + 512.0f))};
}

// Equal totals share a rank and the next one is skipped: 30, 30, 20 rank 1, 1, 3. In a final the
// order of the entries is itself the standing, and totals are not consulted.
int32_t CCScore::rank_of(const ScoreBoard& board, int32_t q, bool final_contest) {
    if (final_contest) return q + 1;
    const int32_t total = CookCont::team_total(board.entries[q]);
    int32_t higher = 0;
    for (int32_t i = 0; i < board.count; ++i)
        higher += CookCont::team_total(board.entries[i]) > total;
    return 1 + higher;
}

uint32_t CCScore::colour(int32_t i, uint8_t alpha) {
    // Clamped at both ends, as an index of 5 would fall to green 0 and larger ones would go
    // negative and spill into other channels. Index 0 gives 0xFF00FFFF and index 4 gives
    // 0xFF0033FF at full alpha.
    if (i < 0) i = 0;
    if (i >= COLOURS) i = COLOURS - 1; // the board has room for five teams
    return uint32_t(alpha) << 24 | uint32_t(255 - 51 * i) << 8 | 0xFFu;
}

// The maximum starts from the first entry instead of from 0, so it holds for negative scores too.
// Teams tied at the top all count as best.
bool CCScore::is_round_best(const ScoreBoard& board, int32_t s, int32_t k) {
    int32_t best = 0;
    for (int32_t i = 0; i < board.count; ++i)
        best = i == 0 ? ccsc_score(board.entries[i], k) : std::max(best, ccsc_score(board.entries[i], k));
    return ccsc_score(board.entries[s], k) == best;
}

const char* CCScore::reveal_sound(const ScoreBoard& board, int32_t s, int32_t k, int32_t draw) {
    // The best score ignores the draw, so its sound is fixed.
    if (is_round_best(board, s, k)) return "SWS09";
    return draw == 0 ? "SWS10" : "SWS02";
}

void CCScore::take_texture() {
    texture.take(0, "CCSCORE");
}

// Bit 1 of layer draws the bitmaps and bit 4 the texts, so one frame may call this more than once.
// It returns 0 when there is nothing to show.
int32_t CCScore::disp(uint8_t layer) {
    CookCont* c = current_contest();
    CookContDesc* d = current_desc();
    if (!visible || !c || !d) return 0;
    take_texture();
    const int32_t x0 = ccsc_x0(), y0 = ccsc_y0();
    const Slide sl = slide_at(Misc::get_time() - open_time);
    const int32_t by = int32_t(sl.board_y);
    const int32_t rounds = d->round_count();
    const bool final_contest = d->is_final_contest();
    if (layer & 1) {
        ccsc_piece(score_set, "title", int32_t(sl.title_x), y0 - 32);
        ccsc_piece(score_set, "boardLt", x0, by);
        ccsc_piece(score_set, "board1p", x0 + 8, by, x0 + 631);
        ccsc_piece(score_set, "boardR", x0 + 632, by);
        for (int32_t i = 1; i <= rounds; ++i) {
            // Columns are 68 apart starting at 192, so a fifth round begins at 464 and ends before
            // the total column at 532. Scores and the reveal use the same formula and must change
            // with it.
            const int32_t xi = x0 + 192 + 68 * (i - 1);
            char name[16];
            std::snprintf(name, sizeof name, "Round%d", int(i));
            ccsc_piece(score_set, name, xi + 20, by + 12);
            ccsc_piece(score_set, "round", xi, by + 5);
        }
        ccsc_piece(score_set, "total", x0 + 545, by + 10);
        ccsc_piece(score_set, "rank", x0 + 600, by + 10);
    }
    Font2D& numbers = font_futura_xblk_20;
    // At most five lines: the last starts at 40 + 36 * 4 = 184 below the board's top, within its
    // height of 224.
    for (int32_t q = 0; q < c->score_board.count && q < COLOURS; ++q) {
        const ScoreBoardEntry& e = c->score_board.entries[q];
        const int32_t cy = by + 40 + 36 * q;
        const bool player = e.row == CCSC_PLAYER_ROW;
        if (layer & 1) {
            ccsc_piece(score_set, player ? "longboxD" : "longboxL", x0 + 8, cy);
            for (int32_t i = 1; i <= rounds; ++i)
                ccsc_piece(score_set, player ? "boxDrk" : "boxLigt", x0 + 192 + 68 * (i - 1), cy);
            ccsc_piece(score_set, player ? "boxDrk" : "boxLigt", x0 + 532, cy);
            ccsc_piece(score_set, player ? "shboxD" : "shboxL", x0 + 600, cy);
        }
        if (!(layer & 4)) continue;
        if (player) {
            ccsc_centre(font_verdana12_bold_outline, x0 + 13, cy + 3, x0 + 178, cy + 27,
                        ccsc_player_name(c, d), CCSC_WHITE);
        } else if (e.row >= 0 && e.row < d->team_count()) {
            // The row has been checked against the team count before this indexing; a team without
            // a name record gets a blank name.
            const CookContCompInfo* name = cook_cont_comp_name_res.get(d->teams[size_t(e.row)].team_name);
            ccsc_centre(font_verdana_12_bold, x0 + 13, cy + 3, x0 + 178, cy + 27, name ? name->name : "",
                        CCSC_WHITE);
        }
        // Stops short of the current round, whose scores disp_reveal fades in. In round 3 only
        // columns 1 and 2 are filled here.
        for (int32_t i = 1; i < c->round && i <= rounds; ++i) {
            const int32_t xi = x0 + 192 + 68 * (i - 1);
            ccsc_centre(numbers, xi, cy, xi + 62, cy + 30, misc.format_number(ccsc_score(e, i), 1),
                        CCSC_WHITE);
        }
        const int32_t rank = rank_of(c->score_board, q, final_contest);
        // Colour indices start at 0 and ranks at 1, hence the subtraction; in a final the line's
        // own index serves.
        ccsc_centre(numbers, x0 + 600, cy, x0 + 632, cy + 32, misc.format_number(rank, 1),
                    colour(final_contest ? q : rank - 1));
    }
    if (revealing) disp_reveal(layer);
    const int32_t lx = int32_t(sl.label_x);
    if (layer & 1) ccsc_piece(score_set, c->round < rounds ? "nextrd" : "ok", lx, y0 + HEIGHT);
    // The button follows the sliding label, 97 pixels to its right, so its clickable area stays
    // with what is drawn. The y values set by init are kept.
    next_button.move(int16_t(lx + 97), next_button.y1, int16_t(lx + 127), next_button.y2, 0);
    next_button.disp(layer);
    return 1;
}

void CCScore::disp_reveal(uint8_t layer) {
    CookCont* c = current_contest();
    CookContDesc* d = current_desc();
    if (!(layer & 4) || !c || !d) return;
    const int32_t x0 = ccsc_x0();
    const int32_t by = int32_t(slide_at(Misc::get_time() - open_time).board_y);
    const int32_t k = c->round;
    const int32_t xk = x0 + 192 + 68 * (k - 1);
    const uint32_t since = Misc::get_time() - reveal_time;
    const int16_t s = int16_t(since / LINE_MS);
    const float f = float(since % LINE_MS) / float(LINE_MS);
    const bool final_contest = d->is_final_contest();
    const ScoreBoard& board = c->score_board;
    for (int32_t q = 0; q < board.count && q < COLOURS; ++q) {
        const ScoreBoardEntry& e = board.entries[q];
        const int32_t cy = by + 40 + 36 * q;
        const uint8_t alpha = q > s ? 0 : q == s ? uint8_t(std::trunc(f * 255.0f)) : 255;
        int32_t a = q, b = q;
        if (!final_contest) {
            // Counts the entries strictly ahead, by this round's score for a and by total for b,
            // giving 0-based colour indices. Round scores 9, 7, 7 give 0, 1, 1.
            a = b = 0;
            for (int32_t i = 0; i < board.count; ++i) {
                a += ccsc_score(board.entries[i], k) > ccsc_score(e, k);
                b += CookCont::team_total(board.entries[i]) > CookCont::team_total(e);
            }
        }
        ccsc_centre(font_futura_xblk_20, xk, cy, xk + 62, cy + 30, misc.format_number(ccsc_score(e, k), 1),
                    colour(a, alpha));
        ccsc_centre(font_futura_xblk_20, x0 + 532, cy, x0 + 594, cy + 30,
                    misc.format_number(CookCont::team_total(e), 1), colour(b, alpha));
    }
    // Drawing repeats many times within one step, so the sound is tied to the step changing. Steps
    // past the last line are recorded as well but stay silent.
    if (s != last_revealed) {
        if (s >= 0 && s < board.count) {
            // The random draw is made only when the line is not the round's best, where its result
            // matters.
            const int32_t draw = is_round_best(board, s, k) ? 0 : misc.random_range(0, 1);
            sound_man.try_play_sound(reveal_sound(board, s, k, draw), 0, 0, 0);
        }
        last_revealed = s;
    }
}
