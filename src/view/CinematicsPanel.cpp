/*
 * Draws a cinematic overlay in two passes and works out its fades from the clock. init lays out
 * the letterbox bars for the current display mode, and disp then draws layer 2 (bars, black cover,
 * picture or paragraph) and layer 4 (the spoken line, placed by dialog_box). A fade that was set
 * starts when its alpha is first asked for during drawing, so its timing hangs on the frames. The
 * picture and the paragraph exclude each other, and release_text drops both.
 */
#include "view/CinematicsPanel.h"

#include "core/Misc.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cstring>

namespace {
constexpr uint32_t CINEMA_BLACK = 0xFF000000;
constexpr uint32_t CINEMA_WHITE = 0xFFFFFFFF;

// Alpha goes in the top byte over white, so 128 gives 0x80FFFFFF; it must lie in 0 to 255, as
// higher bits are shifted out.
uint32_t cinema_white(int32_t alpha) {
    return uint32_t(alpha) << 24 | 0xFFFFFF;
}
} // namespace

bool CinematicsPanel::Fade::is_done(uint32_t now) const {
    if (mode != FADE_IN && mode != FADE_OUT) return true;
    // A fade that no frame has drawn yet has start 0 and counts as unfinished, even with duration
    // 0. During the delay the difference is negative, so it is unfinished then too.
    return start != 0 && int32_t(now - start) >= duration;
}

CinematicsPanel::FadePhase CinematicsPanel::Fade::phase(uint32_t now, float* t) const {
    // A signed difference keeps the order right across the clock's wrap.
    const int32_t elapsed = int32_t(now - start);
    *t = 0;
    if (elapsed < 0) return BEFORE;
    // Testing the duration first also keeps the division below away from zero.
    if (duration <= 0 || elapsed >= duration) return AFTER;
    *t = float(elapsed) / float(duration);
    return RUNNING;
}

int32_t CinematicsPanel::Fade::alpha(uint32_t now) const {
    if (mode != -1 && mode != 1) return 0;
    float t = 0;
    switch (phase(now, &t)) {
    case BEFORE:
        return mode == -1 ? 255 : 0;
    case RUNNING:
        // With duration 1000 and 250 ms elapsed, t is 0.25: mode -1 gives 191 and mode 1 gives 63.
        return mode == -1 ? int32_t(255.0f - t * 255.0f) : int32_t(t * 255.0f);
    default:
        return mode == -1 ? 0 : 255;
    }
}

void CinematicsPanel::Fade::set(int32_t set_mode, int32_t set_duration, int32_t set_delay) {
    mode = int8_t(set_mode);
    // Clearing start makes the delay count from the first frame drawn, not from this call.
    start = 0;
    duration = set_duration;
    delay = set_delay;
}

void CinematicsPanel::open() {
    input_device.hide_cursor();
    visible = 1;
    drawn = 0;
    state = 2;
}

void CinematicsPanel::close() {
    release_text();
    input_device.show_cursor();
    visible = 0;
    drawn = 0;
    state = 0;
}

void CinematicsPanel::set_caption(const char* text) {
    caption.assign(text ? text : "");
    if (caption.size() > CAPTION_SIZE) caption.resize(CAPTION_SIZE);
}

void CinematicsPanel::set_text_texture(const char* name) {
    if (!name) name = "";
    // An overlong name returns before anything is released, so the present caption stays.
    if (std::strlen(name) > TEXTURE_NAME_SIZE) return;
    text_texture_name = name;
    release_text();
    if (!text_texture_name.empty()) text_texture = texture_manager.get(text_texture_name.c_str());
}

void CinematicsPanel::set_paragraph_text(const char* text, int16_t width) {
    if (!text || !text[0] || width <= 0) return;
    // The picture has to go, because disp prefers a texture to a paragraph.
    release_text();
    paragraph = unescape(text);
    paragraph_width = width;
}

std::string CinematicsPanel::unescape(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '\\') {
            out += *p;
            continue;
        }
        if (!p[1]) break; // a trailing backslash is dropped
        ++p;
        // The escaped character is used up here, so two backslashes and an n give a backslash and
        // an n, not a line break.
        out += *p == 'n' ? '\n' : *p;
    }
    return out;
}

void CinematicsPanel::release_text() {
    if (text_texture) texture_manager.release(text_texture);
    text_texture = nullptr;
    paragraph.clear();
}

int32_t CinematicsPanel::init() {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    // c is the height of one bar. 1024x768 gives (768 - 576) / 2 = 96, so rows 0 to 95 and 672 to
    // 767; 1920x1080 gives 0, and both bars come out empty.
    const int32_t c = (h - w * 9 / 16) / 2;
    const int16_t top[4] = {0, 0, int16_t(w - 1), int16_t(c - 1)};
    const int16_t bottom[4] = {0, int16_t(h - c), int16_t(w - 1), int16_t(h - 1)};
    std::memcpy(top_bar, top, sizeof top_bar);
    std::memcpy(bottom_bar, bottom, sizeof bottom_bar);
    background_fade = Fade{};
    text_fade = Fade{};
    // A rebuild makes the panel again: what it held was let go by deinit.
    text_texture = nullptr;
    paragraph.clear();
    return 1;
}

int32_t CinematicsPanel::deinit() {
    release_text();
    return 1;
}

int32_t CinematicsPanel::background_alpha(uint32_t now) {
    if (background_fade.mode == FADE_NONE) return 0;
    background_fade.start_drawing(now);
    // A finished fade-out keeps returning 255, so the screen stays black until the fade is set
    // anew or reset.
    return background_fade.alpha(now);
}

int32_t CinematicsPanel::caption_alpha(uint32_t now) {
    Fade& f = text_fade;
    if (f.mode == FADE_NONE) return 255;
    f.start_drawing(now);
    if (f.mode != CAPTION_FADE_OUT && f.mode != CAPTION_FADE_IN) return 255;
    const int32_t alpha = f.alpha(now);
    // Faded out for good: a caption set since, without a new fade, is let go unseen.
    float t = 0;
    if (f.mode == CAPTION_FADE_OUT && f.phase(now, &t) == AFTER) release_text();
    return alpha;
}

void CinematicsPanel::dialog_box(int16_t box[4]) const {
    std::memcpy(box, bottom_bar, sizeof bottom_bar);
    if (box[3] >= box[1]) return;
    const int32_t h = cur_display_mode.height;
    // On 1080 rows this is 945 to 1079; the columns stay those of the bar.
    box[1] = int16_t(h - h / 8);
    box[3] = int16_t(h - 1);
}

int32_t CinematicsPanel::disp(uint8_t layer) {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    if (layer == 2) {
        if (black_bars) {
            for (const int16_t* bar : {top_bar, bottom_bar})
                if (bar[3] >= bar[1])
                    view_2d.draw_quad(bar[0], bar[1], bar[2], bar[3], CINEMA_BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1,
                                      0, 0, 0.0f);
        }
        const uint32_t now = Misc::get_time();
        if (const int32_t cover = background_alpha(now))
            view_2d.draw_quad(0, 0, w - 1, h - 1, uint32_t(cover) << 24, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3,
                              0.0f);
        // Asked before the texture is looked at, because this call may release it.
        const int32_t alpha = caption_alpha(now);
        if (alpha && text_texture) {
            view_2d.draw_texture((w - text_texture->width) / 2 + 1, (h - text_texture->height) / 2 - 29, text_texture,
                                 cinema_white(alpha), 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
        } else if (alpha && !paragraph.empty()) {
            int16_t lines = 0, first = 0;
            font_cc_large.count_lines(0, 0, paragraph_width, int16_t(h), paragraph.c_str(), 2, &lines, &first, 1.0f,
                                      1.0f);
            const int32_t block = lines * (font_cc_large.line_height + 2);
            const int32_t x = (w - paragraph_width) / 2, y = (h - block) / 2;
            font_cc_large.put_in_box(int16_t(x), int16_t(y), int16_t(x + paragraph_width), int16_t(y + block),
                                     paragraph.c_str(), cinema_white(alpha), 2, 0, 0, 2, 0, 1.0f, 1.0f, 2);
        }
    } else if (layer == 4 && !caption.empty()) {
        int16_t box[4];
        dialog_box(box);
        // Drawn in opaque white; text_fade does not apply to the spoken line.
        font_futura_14_bold.put_in_box(box[0], box[1], box[2], box[3], caption.c_str(), CINEMA_WHITE, 2, 0, 1, 2, 0,
                                       1.0f, 1.0f, 2);
    }
    return 1;
}
