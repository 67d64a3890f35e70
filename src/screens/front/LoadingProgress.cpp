#include "screens/front/LoadingProgress.h"

#include "city/CityFile.h"
#include "game/Game.h"
#include "render/TextureManager.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "ui/BmpRes.h"
#include "ui/ScreenTextureHold.h"
#include "ui/View2D.h"

#include <chrono>

namespace {
// The display's refresh when the options leave it to the adapter.
constexpr double DEFAULT_REFRESH_HZ = 60;

double steady_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t HALF_BLACK = 0x80000000;
const char* const SHEET_TEXTURE = "Progress";
const char* const FINAL_STEP = "final";

// The steps the screens add around the loaders: the quick load's and the load panel's two
// "LoadGame", the quit's two "QuitWin" and the return to the title menu's two "QuitMain".
constexpr int32_t SCREEN_STEPS = 2;

// A fresh game creates its city, whose map file reports its sections.
constexpr int32_t FRESH_GAME_STEPS = Game::NEW_GAME_STEP_COUNT + CityFile::LEAST_PROGRESS_STEPS;
// Start-up: the bitmap sets, the resources, then the background game with its live data.
constexpr int32_t START_UP_STEPS =
    Game::INTERFACE_BITMAP_COUNT + Game::LOAD_STEP_COUNT + Game::INIT_GAME_DATA_STEP_COUNT + FRESH_GAME_STEPS;
// Loading a saved game ends the game in progress first.
constexpr int32_t LOAD_GAME_STEPS = SCREEN_STEPS + Game::DEINIT_GAME_STEP_COUNT;
// Quitting ends the game and releases the resources.
constexpr int32_t QUIT_STEPS = SCREEN_STEPS + Game::DEINIT_GAME_STEP_COUNT + Game::RELEASE_STEP_COUNT;
// Back to the title menu: the game ends and a fresh one is made.
constexpr int32_t QUIT_TO_TITLE_STEPS =
    SCREEN_STEPS + Game::DEINIT_GAME_STEP_COUNT + Game::INIT_GAME_DATA_STEP_COUNT + FRESH_GAME_STEPS;
// A new game: the game ends and the new one's live data are set up.
constexpr int32_t NEW_GAME_STEPS = Game::DEINIT_GAME_STEP_COUNT + Game::INIT_GAME_DATA_STEP_COUNT;

struct KindInfo {
    int32_t total;
    const char* caption;
    const char* picture;
};

constexpr KindInfo KINDS[LoadingProgress::KIND_COUNT] = {
    {START_UP_STEPS, "LdMV", "load"},     {LOAD_GAME_STEPS, "LdGame", "load"},
    {LOAD_GAME_STEPS, "LdGame", "camp1"}, {LOAD_GAME_STEPS, "LdGame", "camp2"},
    {QUIT_STEPS, "LvMV", "exit"},         {QUIT_TO_TITLE_STEPS, "LvGame", "exit"},
    {NEW_GAME_STEPS, "NwGame", "load"},   {NEW_GAME_STEPS, "NwGame", "camp1"},
    {NEW_GAME_STEPS, "NwGame", "camp2"},
};

const KindInfo* info_of(int32_t kind) {
    return kind >= 1 && kind <= LoadingProgress::KIND_COUNT ? &KINDS[kind - 1] : nullptr;
}

void release_texture(Texture*& t) {
    if (t) texture_manager.release(t);
    t = nullptr;
}
} // namespace

int32_t LoadingProgress::total_steps(int32_t of_kind) {
    const KindInfo* k = info_of(of_kind);
    return k ? k->total : 0;
}

const char* LoadingProgress::caption_of(int32_t of_kind) {
    const KindInfo* k = info_of(of_kind);
    return k ? k->caption : nullptr;
}

const char* LoadingProgress::picture_of(int32_t of_kind) {
    const KindInfo* k = info_of(of_kind);
    return k ? k->picture : nullptr;
}

void LoadingProgress::init(BmpRes* set) {
    release_textures();
    bitmaps = set;
    fade_count = 0;
    step_count = 0;
    last_bar = last_fade = -1;
    begin(KIND_START_UP);
}

void LoadingProgress::deinit() {
    release_textures();
}

void LoadingProgress::begin(int32_t new_kind) {
    if (!info_of(new_kind)) return;
    kind = static_cast<int8_t>(new_kind);
    fade_count = 0;
    step_count = 0;
    last_bar = last_fade = -1;
    frames_presented = 0;
    presented_at_ms = NEVER_PRESENTED;
    if (!sheet_texture) sheet_texture = take_screen_texture(SHEET_TEXTURE);
    release_texture(picture_texture);
    picture_texture = take_screen_texture(picture_of(new_kind));
}

int32_t LoadingProgress::bar_length() const {
    const int32_t total = total_steps(kind);
    if (total <= 0 || step_count >= total) return BAR_LENGTH;
    return BAR_LENGTH * step_count / total;
}

bool LoadingProgress::draw() {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    bool changed = false;
    if (picture_texture)
        view_2d.draw_quad(0, 0, w - 1, h - 1, WHITE, picture_texture, 0, 0, 0, 0, 0, 1023, 767, 0, 3, 0.0f);
    if (!has_bar(kind) && fade_count > 0)
        view_2d.draw_quad(0, 0, w - 1, h - 1, HALF_BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    if (fade_count != last_fade) {
        last_fade = fade_count;
        changed = true;
    }
    if (!sheet_texture || !bitmaps) return changed;

    const char* caption = caption_of(kind);
    if (const BmpEntry* e = bitmaps->find(caption)) {
        const int32_t x = has_bar(kind) ? w - e->width - 243 : (w - e->width) / 2;
        view_2d.draw_bitmap(x, h - e->height - 12, caption, bitmaps, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1,
                            -1, 0.0f);
    }
    if (!has_bar(kind)) return changed;
    const int32_t length = bar_length();
    view_2d.draw_bitmap(w - 233, h - 30, "BarBk", bitmaps, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
    if (length > 0)
        view_2d.draw_bitmap(w - 232, h - 29, "BarFt", bitmaps, WHITE, 0, 0, 0, -1, -1, -1, -1, 0,
                            w - 233 + length, -1, 0.0f);
    if (length - last_bar > 1 || (length == BAR_LENGTH && last_bar != BAR_LENGTH)) {
        last_bar = static_cast<int16_t>(length);
        changed = true;
    }
    return changed;
}

double LoadingProgress::now_ms() const {
    return clock_ms ? clock_ms() : steady_ms();
}

double LoadingProgress::refresh_period_ms() {
    const int32_t hz = game_option.display_refresh;
    return 1000.0 / (hz > 0 ? double(hz) : DEFAULT_REFRESH_HZ);
}

void LoadingProgress::step(const char* text) {
    step(text, true);
}

void LoadingProgress::step(const char* text, bool paced) {
    if (!kind) return;
    if (step_observer) step_observer(text);
    // A frame sooner than one refresh after the last one ended would never be seen: the step
    // only counts, and the next step late enough shows what changed since the last frame.
    if (paced && presented_at_ms != NEVER_PRESENTED && now_ms() - presented_at_ms < refresh_period_ms()) {
        ++step_count;
        return;
    }
    if (draw()) {
        cur_game.present_loading_frame(&view_2d, nullptr);
        presented_at_ms = now_ms();
        ++frames_presented;
    } else {
        // Nothing changed: what was queued is not shown.
        view_2d.clear();
    }
    ++step_count;
}

void LoadingProgress::end() {
    if (kind) {
        step_count = static_cast<int16_t>(total_steps(kind));
        // The full bar is shown however soon it comes.
        step(FINAL_STEP, false);
        step(FINAL_STEP, false);
    }
    kind = 0;
    release_textures();
}

void LoadingProgress::add_fade_step() {
    ++fade_count;
}

void LoadingProgress::release_textures() {
    release_texture(sheet_texture);
    release_texture(picture_texture);
}
