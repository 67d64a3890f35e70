#pragma once
// The cinematic overlay of scripted scenes, global `cinematics_panel`: letterbox bars, fades
// from and to black, a caption (a picture or a paragraph) on its own fade, and the spoken line
// in the lower bar, drawn over whichever view is shown. The event scripts drive it; it takes
// no input.
#include "ui/Widget.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Texture;

class CinematicsPanel : public Widget {
public:
    static constexpr size_t CAPTION_SIZE = 400;
    static constexpr size_t TEXTURE_NAME_SIZE = 32;
    // The scripts' fade modes: for the background -1 fades in from black and 1 out to black;
    // for the caption -1 fades it out (and lets it go) and 1 fades it in.
    enum : int8_t { FADE_IN = -1, FADE_NONE = 0, FADE_OUT = 1 };
    enum : int8_t { CAPTION_FADE_OUT = -1, CAPTION_FADE_IN = 1 };
    enum FadePhase : int8_t { BEFORE, RUNNING, AFTER };

    struct Fade {
        int8_t mode = FADE_NONE;
        uint32_t start = 0; // ms; 0 = not drawn yet
        int32_t duration = 0;
        int32_t delay = 0;
        // Finished unless fading and (not drawn yet or still inside its duration).
        bool is_done(uint32_t now) const;
        void set(int32_t set_mode, int32_t set_duration, int32_t set_delay);
        // The first frame that draws the fade starts it after its delay.
        void start_drawing(uint32_t now) {
            if (!start) start = now + uint32_t(delay);
        }
        // Where a started fade stands at `now`, with its share of the duration done while it
        // runs; a duration of 0 or less is over at its start.
        FadePhase phase(uint32_t now, float* t) const;
        // Mode -1 falls from 255 to 0, mode 1 rises from 0 to 255; 0 for any other mode.
        int32_t alpha(uint32_t now) const;
    };

    uint8_t state = 0; // 2 while open
    std::string caption;
    Fade background_fade;
    Fade text_fade;
    std::string text_texture_name;
    Texture* text_texture = nullptr;
    std::string paragraph; // empty: none
    int16_t paragraph_width = 0;
    uint8_t black_bars = 0;
    // Inclusive rectangles x1, y1, x2, y2; empty (y2 < y1) on a screen of 16:9 or wider.
    int16_t top_bar[4] = {}, bottom_bar[4] = {};

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t) override { return 0; }
    int32_t disp(uint8_t layer) override;
    // The alpha of the black cover over the screen at `now` (0 none); starts the fade.
    int32_t background_alpha(uint32_t now);
    // The caption's alpha at `now`; starts the fade, and a finished fade-out lets the caption go.
    int32_t caption_alpha(uint32_t now);
    // The box the dialog line is set in: the bottom bar, or the screen's lowest eighth when the
    // screen is too wide for bars.
    void dialog_box(int16_t box[4]) const;

    void open();
    void close();
    void set_caption(const char* text);
    // A name over 32 characters is ignored.
    void set_text_texture(const char* name);
    // Nothing changes for an empty text or a width not above 0. "\\" gives a backslash,
    // "\n" a line break, a trailing backslash is dropped, and a backslash before any other
    // character keeps that character.
    void set_paragraph_text(const char* text, int16_t width);
    bool is_background_fade_done(uint32_t now) const { return background_fade.is_done(now); }
    bool is_text_fade_done(uint32_t now) const { return text_fade.is_done(now); }

    static std::string unescape(const char* text);

private:
    void release_text();
};

extern CinematicsPanel cinematics_panel;
