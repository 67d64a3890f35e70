#pragma once
// The cinematic overlay of scripted scenes, global `cinematics_panel`: letterbox bars, fades
// and a caption over the 3D view. Its drawing call and what the event scripts set and test
// of it stand here.
#include "core/CallLog.h"
#include "ui/Widget.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Texture;

class CinematicsPanel : public Widget {
public:
    static constexpr size_t CAPTION_SIZE = 400;
    static constexpr size_t TEXTURE_NAME_SIZE = 32;
    enum : int8_t { FADE_IN = -1, FADE_NONE = 0, FADE_OUT = 1 };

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

    int32_t disp(uint8_t layer) override {
        call_log.add("CinematicsPanel::disp(%d)", layer);
        return 0;
    }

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
