#pragma once
// The start-up logos: two pictures one after the other, each fading in over 750 ms and
// standing for 5 s; a key or a click skips to the next, and after the second the game goes to
// the city view. It draws whole frames by itself and is no screen of the interface.
#include <cstdint>

class Texture;

class LogoSequence {
public:
    static constexpr int32_t PICTURE_COUNT = 2;
    static constexpr uint32_t STAND_TIME = 5000, FADE_TIME = 750; // ms
    static constexpr uint32_t PICTURE_FORMAT = 21;               // A8R8G8B8
    static constexpr int32_t SECOND_PICTURE_HEIGHT = 768;

    // The pictures by turn.
    char names[PICTURE_COUNT][32] = {"LOGO_1", "LOGO_2"};

    Texture* current_image = nullptr;
    uint8_t current_alpha = 0;
    uint8_t current_colour[4] = {255, 255, 255, 255}; // the picture's top-left texel
    Texture* previous_image = nullptr;
    uint8_t previous_alpha = 0;
    uint8_t previous_colour[4] = {255, 255, 255, 255};
    int8_t index = -1; // -1 before the first picture
    uint32_t elapsed = 0;    // ms into the current turn
    uint32_t start_time = 0; // frame clock at the turn's start
    uint8_t active = 0;

    void init();
    void deinit();
    // Each frame: the next picture once this one has stood long enough.
    void tick();
    // A key or a press of either mouse button skips to the next picture.
    void detect();
    void next();
    void render();
    // A fresh game behind the loading screen, then straight to the next frame.
    void finish();

private:
    // Takes picture `n` and reads its top-left texel; false when it cannot be shown.
    bool take_picture(int32_t n);
    void draw_picture(Texture* texture, uint8_t alpha, const uint8_t colour[4], int32_t picture) const;
};
