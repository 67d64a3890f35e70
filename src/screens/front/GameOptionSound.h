#pragma once
// The options dialog's sound page: the effects volume in steps of 10 and the music volume in
// the eleven steps of the tuning's music curve.
#include "screens/front/OptionsTabPage.h"

class GameOptionSound : public OptionsTabPage {
public:
    static constexpr int32_t STEPS = 10;
    static constexpr int32_t EFFECTS = 0, MUSIC = 1;

    uint8_t curve_loaded = 0;
    int32_t music_curve[STEPS + 1] = {};

    void init(int32_t button_total, int32_t list_total, int32_t slider_total) override;
    void leave() override {}
    void enter() override;
    // The sliders take the input; the page reports it not handled.
    int32_t detect(int32_t key) override;
    void disp(uint8_t layer) override;
    void apply(uint8_t now) override;
    void reload() override;
    void move() override;

    // The music curve, read from the tuning on first use.
    const int32_t* curve();
    // The highest step whose curve volume the volume reaches; 0 when it reaches none.
    int32_t music_step(int32_t volume);
};
