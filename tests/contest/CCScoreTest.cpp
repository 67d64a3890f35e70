// The contest score board over the offscreen device at 1024 x 768 with a controlled clock: the
// slide-in, the reveal's timing and sounds, the ranks, the button, the reveal step kept across
// openings and the board in pixels.
#include "contest/CCScore.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "screens/ScreenFixture.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr uint32_t SCB_HALL = 0x203040;
uint32_t scb_now = 0;
uint32_t scb_clock() {
    return scb_now;
}

class ScoreBoardScreen : public ScreenFixture {
protected:
    CCScore& s = cook_cont_score_broad;
    Place* place = nullptr;
    CookCont* c = nullptr;
    CookContDesc* d = nullptr;
    const int32_t x0 = (1024 - 640) / 2, y0 = (768 - 224) / 2;

    void SetUp() override {
        ScreenFixture::SetUp();
        cook_cont_score_res.load("CCSCORE");
        place = new Place;
        floor_array.add(place);
        place->set_contest_name("FLOW.TXT");
        c = place->cook_contest;
        c->desc = d = new CookContDesc; // as if read from the pack
        d->rounds.resize(2);
        d->teams.resize(2);
        place_view.set_place(int16_t(c->place));
        c->score_board.create(d);
        c->round = 1;
        c->phase = CookCont::PHASE_SCORED;
        Misc::time_source = scb_clock;
        scb_now = 100000;
        ASSERT_EQ(s.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        s.close();
        s.destroy();
        Misc::time_source = nullptr;
        CCScore::last_revealed = -1;
        place_view.set_place(0);
        floor_array.free_all();
        cook_cont_score_res.free();
        ScreenFixture::TearDown();
    }
    // Round r's scores of the board's lines, in board order.
    void scores(int32_t r, std::vector<int32_t> v) {
        for (size_t q = 0; q < v.size(); ++q)
            c->score_board.entries[q].scores[r - 1] = v[q];
    }
    void frame() {
        render([&](uint8_t layer) { s.disp(layer); }, 0xFF000000 | SCB_HALL);
    }
};
} // namespace

// The title slides in from the left, the board from the top and the label from the right over
// one second, then stand.
TEST_F(ScoreBoardScreen, TheSlideIn) {
    struct Case {
        uint32_t e;
        float title_x, board_y, label_x;
    };
    const Case cases[] = {{0, 0, 0, 1024},
                          {500, x0 / 2.0f, y0 / 2.0f, 1024 - 0.5f * (1024 - (x0 + 512))},
                          {1000, float(x0), float(y0), float(x0 + 512)},
                          {5000, float(x0), float(y0), float(x0 + 512)}};
    for (const Case& k : cases) {
        const CCScore::Slide sl = CCScore::slide_at(k.e);
        EXPECT_FLOAT_EQ(sl.title_x, k.title_x) << k.e;
        EXPECT_FLOAT_EQ(sl.board_y, k.board_y) << k.e;
        EXPECT_FLOAT_EQ(sl.label_x, k.label_x) << k.e;
    }
}

// The reveal begins on the tick once more than 999 ms have passed since the opening; each line
// then sounds once, the round's best (ties included) with "SWS09".
TEST_F(ScoreBoardScreen, TheRevealsTimingAndSounds) {
    s.open();
    scb_now += 999;
    s.update();
    EXPECT_EQ(s.revealing, 0);
    scb_now += 1;
    s.update();
    EXPECT_EQ(s.revealing, 1);
    EXPECT_EQ(s.reveal_time, scb_now);
    scores(1, {70, 90, 90});
    EXPECT_STREQ(CCScore::reveal_sound(c->score_board, 0, 1, 0), "SWS10");
    EXPECT_STREQ(CCScore::reveal_sound(c->score_board, 0, 1, 1), "SWS02");
    EXPECT_STREQ(CCScore::reveal_sound(c->score_board, 1, 1, 0), "SWS09");
    EXPECT_STREQ(CCScore::reveal_sound(c->score_board, 2, 1, 1), "SWS09");
    // The reveal steps: 1.5 s per line; the step is remembered once a line has sounded, also
    // across a close and a new opening.
    for (uint32_t ms : {0u, 1499u, 1500u, 3100u}) {
        scb_now = s.reveal_time + ms;
        frame();
        EXPECT_EQ(CCScore::last_revealed, int16_t(ms / 1500)) << ms;
    }
    s.close();
    s.open();
    EXPECT_EQ(CCScore::last_revealed, 2);
}

// Ranks: equal totals share a rank (1, 1, 3); in a final the board's order decides (1, 2, 3).
// The colour table's green falls by 51 per row.
TEST_F(ScoreBoardScreen, RanksAndColours) {
    scores(1, {50, 50, 40});
    EXPECT_EQ(CCScore::rank_of(c->score_board, 0, false), 1);
    EXPECT_EQ(CCScore::rank_of(c->score_board, 1, false), 1);
    EXPECT_EQ(CCScore::rank_of(c->score_board, 2, false), 3);
    for (int32_t q = 0; q < 3; ++q)
        EXPECT_EQ(CCScore::rank_of(c->score_board, q, true), q + 1);
    EXPECT_EQ(CCScore::colour(0), 0xFF00FFFFu);
    EXPECT_EQ(CCScore::colour(4, 128), 0x800033FFu);
}

// The button: the next round while rounds are left, else the presentation's step 22; the board
// closes and the click is passed on.
TEST_F(ScoreBoardScreen, TheButtonGoesOnToTheNextRoundOrTheEnd) {
    for (int8_t round : {int8_t(1), int8_t(2)}) {
        SCOPED_TRACE(int(round));
        c->round = round;
        c->step = 21;
        s.open();
        scb_now += 2000;
        frame();
        const Button& b = s.next_button;
        EXPECT_EQ(b.x1, x0 + 512 + 97);
        scripted::mouse(EVENT_LEFT_PRESS, b.x1 + 5, b.y1 + 5);
        EXPECT_EQ(s.detect(0), 0);
        scripted::mouse(EVENT_LEFT_RELEASE, b.x1 + 5, b.y1 + 5);
        EXPECT_EQ(s.detect(0), 0);
        EXPECT_EQ(s.visible, 0);
        if (round == 1) {
            EXPECT_EQ(c->round, 2) << "the next round";
            EXPECT_EQ(c->phase, CookCont::PHASE_ROUND);
        } else {
            EXPECT_EQ(c->step, CCScore::FINAL_STEP);
        }
    }
}

// Drawn: the board's edge where it has slid in; the round column's number appears only once the
// reveal has reached its line.
TEST_F(ScoreBoardScreen, TheBoardInPixels) {
    scores(1, {88, 70, 60});
    s.open();
    const auto lit_in_column = [&] {
        frame();
        const Capture f = capture(x0 + 192, y0 + 40, x0 + 254, y0 + 70);
        int32_t lit = 0;
        for (uint32_t v : f.rgb)
            lit += near(v, 0xFFFFFF, 60) || near(v, 0x00FFFF, 60);
        return lit;
    };
    scb_now += 1000;
    EXPECT_EQ(lit_in_column(), 0) << "no reveal yet";
    scb_now += 1;
    s.update();
    scb_now += 1500 * 4;
    EXPECT_GT(lit_in_column(), 10) << "the first line's round score";
    const Capture f = capture(0, 0, 1023, 767);
    EXPECT_TRUE(near(f.at(x0 + 3, y0 + 100), 0x1C2E4A, 10)) << std::hex << f.at(x0 + 3, y0 + 100);
    EXPECT_EQ(f.at(x0 - 3, y0 + 100), SCB_HALL);
}
