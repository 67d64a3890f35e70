/*
 * Shows two pictures in turn, then switches the program to the city view. init arms the sequence
 * at index -1; tick measures the current turn and calls next once it has lasted long enough, and
 * detect calls next on input. next moves the current picture with its alpha and colour into the
 * previous slot and has take_picture fill the current one, so render can fade the new picture in
 * after drawing the old. Each filled slot holds a texture that must be released.
 */
#include "screens/front/LogoSequence.h"

#include "game/Game.h"
#include "platform/gfx/GfxTexture.h"
#include "platform/gfx/GfxTypes.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "screens/front/LoadingProgress.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/View2D.h"

#include <cstring>

namespace {
constexpr uint32_t LOGO_BLACK = 0xFF000000, LOGO_WHITE = 0xFFFFFFFF;
constexpr int32_t LOGO_QUAD_MODE = 3;
} // namespace

void LogoSequence::init() {
    index = -1;
    elapsed = 0;
    current_image = previous_image = nullptr;
    current_alpha = previous_alpha = 0;
    std::memset(current_colour, 255, sizeof current_colour);
    std::memset(previous_colour, 255, sizeof previous_colour);
    active = 1;
}

void LogoSequence::deinit() {
    if (current_image) texture_manager.release(current_image);
    if (previous_image) texture_manager.release(previous_image);
    current_image = previous_image = nullptr;
    active = 0;
}

void LogoSequence::tick() {
    elapsed = sys.frame_time_ms - start_time;
    // Index -1 starts the first picture on the first tick without waiting. The time test is
    // limited to turns 0 and 1, so tick stops advancing once both are over.
    if (index == -1 || ((index == 0 || index == 1) && elapsed >= STAND_TIME)) next();
}

void LogoSequence::detect() {
    if (input_device.event_key || input_device.event_char || input_device.get_press_count(2)) next();
}

bool LogoSequence::take_picture(int32_t n) {
    Texture* texture = texture_manager.get(names[n]);
    if (!texture) return false;
    // Only a plain 2D texture has a top level to lock.
    GfxTexture* device = texture->kind == Texture::KIND_2D ? texture->base_texture : nullptr;
    GfxSurfaceDesc desc{};
    GfxLockedRect locked{};
    // The format is checked before the lock because exactly four bytes are copied as one texel.
    // The unlock below runs whenever the lock succeeded, even if it gave no bits.
    bool shown = device && device->get_level_desc(0, &desc) == GFX_OK && desc.format == PICTURE_FORMAT &&
                 device->lock_rect(0, &locked, nullptr, 0) == GFX_OK;
    if (shown) {
        shown = locked.bits != nullptr;
        if (shown) std::memcpy(current_colour, locked.bits, sizeof current_colour);
        device->unlock_rect(0);
    }
    if (!shown) {
        texture_manager.release(texture);
        return false;
    }
    current_image = texture;
    return true;
}

void LogoSequence::next() {
    // A picture that cannot be shown is passed over at once.
    for (;;) {
        ++index;
        elapsed = 0;
        start_time = sys.frame_time_ms;
        if (index > 1) {
            sys.set_mode(VIEW_MODE_CITY, 1);
            return;
        }
        // This has to come before take_picture, which overwrites the current slot. A skip 375 ms
        // into the fade carries alpha 127 over (375 * 255 / 750), so the old picture stays half
        // faded.
        if (current_image) {
            if (previous_image) texture_manager.release(previous_image);
            previous_image = current_image;
            previous_alpha = current_alpha;
            std::memcpy(previous_colour, current_colour, sizeof previous_colour);
            current_image = nullptr;
        }
        if (take_picture(index)) return;
    }
}

void LogoSequence::draw_picture(Texture* texture, uint8_t alpha, const uint8_t colour[4], int32_t picture) const {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    const int32_t x = (w - texture->width) / 2;
    // The second picture is centred as if 768 high, whatever its texture's height: on a screen
    // 1024 high y is 128.
    const int32_t y = picture == 1 ? (h - SECOND_PICTURE_HEIGHT) / 2 : (h - texture->height) / 2;
    // A8R8G8B8 lies in memory as blue, green, red, alpha, so the first three bytes return to their
    // own places and the fade's alpha replaces the texel's.
    const uint32_t tint = uint32_t(colour[0]) | uint32_t(colour[1]) << 8 | uint32_t(colour[2]) << 16 |
                          uint32_t(alpha) << 24;
    view_2d.draw_quad(0, 0, w - 1, h - 1, LOGO_WHITE, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, LOGO_QUAD_MODE, 0.0f);
    const bool placed = x > 0 || y > 0;
    view_2d.draw_texture(placed ? x : 0, placed ? y : 0, texture, tint, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}

void LogoSequence::render() {
    if (active) {
        const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
        view_2d.draw_quad(0, 0, w - 1, h - 1, LOGO_BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0.0f);
        if (previous_image) draw_picture(previous_image, previous_alpha, previous_colour, index - 1);
        if (current_image) {
            current_alpha = elapsed < FADE_TIME ? uint8_t(elapsed * 255 / FADE_TIME) : 255;
            draw_picture(current_image, current_alpha, current_colour, index);
        }
    }
    if (view_2d.can_render())
        view_2d.render();
    else
        view_2d.clear();
}

void LogoSequence::finish() {
    cur_game.begin_wait();
    cur_game.new_game();
    cur_game.end_wait();
    // Comes after new_game because end sets the kind to 0, and steps reported after that are
    // ignored.
    loading_progress.end();
    input_device.flush();
    // The next frame is presented, not held back.
    present_hold_frames = 0;
}
