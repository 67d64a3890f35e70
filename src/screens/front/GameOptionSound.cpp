/*
 * Runs the two volume sliders. The effects volume is the position times ten, while the music
 * volume goes through a table with one volume per slider position. `curve` fills that table once;
 * `reload` searches it to turn a stored volume into a position, and `apply` indexes it for the way
 * back.
 */
#include "screens/front/GameOptionSound.h"

#include "screens/front/GameOpti.h"
#include "screens/front/OptionsSlider.h"
#include "shell/GameOption.h"
#include "tables/T_GAMEOP.h"

void GameOptionSound::init(int32_t button_total, int32_t list_total, int32_t slider_total) {
    OptionsTabPage::init(button_total, list_total, slider_total);
    for (int32_t i = 0; i < slider_count; ++i) {
        OptionsSlider::init(sliders[size_t(i)], 0, 0);
        sliders[size_t(i)].set_range(0, STEPS, 0);
    }
}

void GameOptionSound::enter() {
    if (loaded) return;
    reload();
    loaded = 1;
}

const int32_t* GameOptionSound::curve() {
    // Later calls return the table as first read, so a tuning change after that does not show
    // here.
    if (!curve_loaded) {
        // The load and save panel keeps the same tuning curve: one reading of the tuning.
        for (int32_t n = STEPS; n >= 0; --n)
            music_curve[n] = game_option_menu.music_volume_for(n * 10);
        curve_loaded = 1;
    }
    return music_curve;
}

int32_t GameOptionSound::music_step(int32_t volume) {
    const int32_t* c = curve();
    // Searching from the top finds the highest step reached. If steps 4 and 5 held 30 and 45, a
    // volume of 40 would give step 4, and `apply` would then store 30.
    for (int32_t n = STEPS; n >= 0; --n)
        if (volume >= c[n]) return n;
    return 0;
}

int32_t GameOptionSound::detect(int32_t) {
    for (int32_t i = slider_count - 1; i >= 0; --i)
        sliders[size_t(i)].detect();
    return 0;
}

void GameOptionSound::disp(uint8_t layer) {
    for (int32_t i = 0; i < slider_count; ++i)
        sliders[size_t(i)].disp(layer);
    if (layer & 1) {
        divider(667);
        underline(34, 221, 96);
    }
    if (layer & 4) {
        heading(50, 83, t_gameop.gmoptiin_14());
        label(34, 110, t_gameop.gmoptiin_15());
        label(34, 143, t_gameop.gmoptiin_16());
    }
}

void GameOptionSound::apply(uint8_t) {
    if (slider_count < 2) return;
    game_option.effects_volume = int16_t(sliders[EFFECTS].position * 10);
    game_option.music_volume = int16_t(curve()[sliders[MUSIC].position]);
    game_option.save();
}

void GameOptionSound::reload() {
    if (slider_count < 2) return;
    // Whole-number division rounds down: a stored 75 shows at 7, and applying that stores 70.
    sliders[EFFECTS].set_position(game_option.effects_volume / 10);
    sliders[MUSIC].set_position(music_step(game_option.music_volume));
}

void GameOptionSound::move() {
    const int32_t x = left(), y = top();
    if (slider_count < 2) return;
    sliders[EFFECTS].move(int16_t(x + 310), int16_t(y + 108), -1, -1);
    sliders[MUSIC].move(int16_t(x + 310), int16_t(y + 141), -1, -1);
}
