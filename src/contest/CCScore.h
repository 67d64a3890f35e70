#pragma once
// The contest score board, global `cook_cont_score_broad`: after each scored round it slides in
// over the hall with every team's round scores, totals and ranks, reveals the round just cooked
// line by line with a sound for each, and offers one button that starts the next round or,
// after the last, lets the contest go on to its end and the result window.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>

class BmpRes;
class CookCont;
class CookContDesc;
class ScoreBoard;

class CCScore : public Widget {
public:
    static constexpr int32_t WIDTH = 640, HEIGHT = 224;
    static constexpr uint32_t SLIDE_MS = 1000;
    static constexpr uint32_t REVEAL_DELAY_MS = 999; // the reveal begins once more has passed
    static constexpr uint32_t LINE_MS = 1500;        // each line fades in over this
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;
    static constexpr int32_t FINAL_STEP = 22; // the presentation's step after the last round
    static constexpr int32_t COLOURS = 5;

    ScreenTextureHold texture; // "CCSCORE"
    BmpRes* score_set = nullptr;
    Button next_button;
    uint32_t close_time = 0;  // interface time of the last close, 0 nothing pending
    uint32_t open_time = 0;   // `Misc::get_time` at the opening, 0 while closed
    uint32_t reveal_time = 0; // `Misc::get_time` when the reveal began, 0 while closed
    uint8_t revealing = 0;
    // The reveal step whose line last sounded, kept across openings; -1 at the start.
    static inline int16_t last_revealed = -1;

    CCScore() = default;
    ~CCScore() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t taken) override;
    int32_t disp(uint8_t layer) override;
    void open();
    void close();
    void update();
    void disp_reveal(uint8_t layer);
    bool reveal_due() const;

    static CookCont* current_contest();
    static CookContDesc* current_desc();

    // Where the sliding parts stand e ms after the opening: the title's x, the board's top and
    // the button label's x.
    struct Slide {
        float title_x, board_y, label_x;
    };
    static Slide slide_at(uint32_t e);
    // The rank of entry q: 1 + the entries with a strictly higher total (q + 1 in a final).
    static int32_t rank_of(const ScoreBoard& board, int32_t q, bool final_contest);
    // The colour (0xAARRGGBB) of row index i of the colour table, with that alpha.
    static uint32_t colour(int32_t i, uint8_t alpha = 255);
    // The sound of line s of round k (1-based) revealed: "SWS09" for the round's best score,
    // else "SWS10" or "SWS02" by the draw 0 or 1.
    static const char* reveal_sound(const ScoreBoard& board, int32_t s, int32_t k, int32_t draw);
    static bool is_round_best(const ScoreBoard& board, int32_t s, int32_t k);

private:
    void take_texture();
};

extern CCScore cook_cont_score_broad;
