/*
 * Connects the video controls to two stores, `game_option` and `video_config`. The presets form a
 * tree: the quality preset sets the interior and city presets, and those set their detail
 * controls, while a change to a detail marks the presets above it as `CUSTOM`. `init` cuts the
 * lists to what the device offers, `reload` shows the stored values, and `detect` passes list
 * picks to `react`. Only `apply` writes the stores; it gathers the changes that need a display
 * reset and does a single reset near its end.
 */
#include "screens/front/GameOptionVideo.h"

#include "game/Game.h"
#include "game/Help.h"
#include "platform/gfx/GfxTypes.h"
#include "render/AdapterModeSource.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/OptionsSlider.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_GAMEOP.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// When set, this source is asked for the display modes in place of the device's own.
AdapterModeSource* GameOptionVideo::mode_source = nullptr;

namespace {
// The entries of the lists, as options text numbers, up to the most any device allows.
constexpr int32_t PRESET_TEXTS[] = {65, 66, 67, 68, 77};
// Entry 0 is plain linear filtering; entry n above 0 stands for `ANISOTROPY_LEVELS[n - 1]`. The
// list is shortened from the end, so the order must rise with the level.
constexpr int32_t FILTER_TEXTS[] = {7, 56, 69, 70, 71};
constexpr int32_t MULTISAMPLE_TEXTS[] = {73, 74, 75, 76};
constexpr int32_t FLOOR_TEXTS[] = {73, 65, 66, 67};
constexpr int32_t WATER_TEXTS[] = {65, 66, 67, 68};
constexpr int32_t VIEW_TEXTS[] = {73, 72};
constexpr int32_t EFFECT_TEXTS[] = {65, 66, 67};
constexpr int32_t SHADOW_TEXTS[] = {73, 65, 66, 67, 68};
constexpr int32_t ANISOTROPY_LEVELS[] = {2, 4, 8, 16};

// `interior` and `city` are preset numbers, `filter` and `multisample` are list entries, and
// `distance` is a draw distance that still has to be turned into a slider position.
struct QualityPreset {
    int16_t interior, city, filter, multisample;
    bool screen_effect;
    int32_t distance;
};
constexpr QualityPreset QUALITY_PRESETS[GameOptionVideo::PRESETS] = {
    {0, 0, 0, 0, false, 10000},
    {1, 1, 1, 0, true, 12000},
    {2, 2, 2, 1, true, 15000},
    {3, 3, 3, 2, true, 20000},
};
// These are list entries, not stored values: `view` 1 is stored as `view_effect` 2.
struct CityPreset {
    int16_t water, view, effect, shadow;
};
constexpr CityPreset CITY_PRESETS[GameOptionVideo::PRESETS] = {
    {0, 0, 0, 0},
    {1, 1, 1, 0},
    {2, 1, 2, 2},
    {3, 1, 2, 3},
};

// Rows of the controls, relative to the dialog's corner, and their labels (options texts).
struct VideoRow {
    // A kind left at -1 is not on this row; `place_rows` tests each kind for it before using it as
    // an index.
    int8_t list = -1, pair = -1, slider = -1;
    int16_t y;
    int32_t label;
};
constexpr VideoRow VIDEO_ROWS[] = {
    {GameOptionVideo::LIST_QUALITY, -1, -1, 109, 78},
    {GameOptionVideo::LIST_RESOLUTION, -1, -1, 134, 81},
    {-1, GameOptionVideo::PAIR_FLY, -1, 165, 27},
    {-1, GameOptionVideo::PAIR_WINDOWED, -1, 190, 57},
    {-1, -1, GameOptionVideo::SLIDER_BRIGHTNESS, 217, 58},
    {GameOptionVideo::LIST_INTERIOR, -1, -1, 265, 79},
    {GameOptionVideo::LIST_CITY, -1, -1, 290, 80},
    {GameOptionVideo::LIST_FILTER, -1, -1, 315, 5},
    {GameOptionVideo::LIST_MULTISAMPLE, -1, -1, 340, 49},
    {-1, GameOptionVideo::PAIR_SCREEN_EFFECT, -1, 370, 60},
    {-1, -1, GameOptionVideo::SLIDER_DISTANCE, 395, 3},
    {GameOptionVideo::LIST_FLOOR, -1, -1, 449, 62},
    {-1, GameOptionVideo::PAIR_INTERIOR_EFFECTS, -1, 480, 63},
    {GameOptionVideo::LIST_INTERIOR_SHADOW, -1, -1, 500, 11},
    {GameOptionVideo::LIST_WATER, -1, -1, 554, 51},
    {GameOptionVideo::LIST_VIEW, -1, -1, 579, 64},
    {GameOptionVideo::LIST_EFFECT, -1, -1, 604, 52},
    {GameOptionVideo::LIST_CITY_SHADOW, -1, -1, 629, 11},
};

// A stored byte such as 255 becomes `CUSTOM`, so a preset number from the options never indexes
// past the preset tables.
int16_t video_clamped_preset(int32_t v) {
    return v >= 0 && v < GameOptionVideo::PRESETS ? int16_t(v) : GameOptionVideo::CUSTOM;
}
} // namespace

int32_t GameOptionVideo::filter_entries() {
    // Counts linear filtering plus each level up to the device's maximum: a maximum of 8 gives 4
    // entries, for linear, 2, 4 and 8.
    const int32_t a = game_option.max_anisotropy;
    return a <= 1 ? 1 : a <= 2 ? 2 : a <= 4 ? 3 : a <= 8 ? 4 : 5;
}

int32_t GameOptionVideo::multisample_entries() {
    // At least entry 0 remains whatever the device reports, and 4 is the length of
    // `MULTISAMPLE_TEXTS`.
    return std::clamp(int32_t(game_option.multisample_levels), 1, 4);
}

int32_t GameOptionVideo::capped_entries(int32_t maximum, int32_t capability) {
    // A capability is the highest entry allowed, hence the extra one for entry 0: capability 2
    // with a maximum of 4 gives 3 entries. Zero or a negative value leaves the list at full
    // length.
    return capability > 0 ? std::min(maximum, capability + 1) : maximum;
}

// A row counts as offered when the adapter has a mode of exactly its size that is also a candidate
// for the window state in `video_config`. The page's own window switch has no effect here until
// `apply` has stored it.
bool GameOptionVideo::resolution_offered(AdapterModeSource& source, int32_t row) {
    const DisplayMode* mode = get_display_mode(row);
    if (!mode) return false;
    const uint32_t count = source.mode_count(0, GFX_FMT_X8R8G8B8);
    for (uint32_t i = 0; i < count; ++i) {
        AdapterMode m{};
        // A mode that cannot be read is passed over; the search goes on with the next one.
        if (!source.get_mode(0, GFX_FMT_X8R8G8B8, i, m)) continue;
        if (int32_t(m.width) == mode->width && int32_t(m.height) == mode->height &&
            source.is_candidate(0, m, video_config.windowed != 0))
            return true;
    }
    return false;
}

void GameOptionVideo::fill_list(int32_t list, const int32_t* texts, int32_t count) {
    DropDownList& l = lists[size_t(list)];
    l.set_items(count);
    for (int32_t i = 0; i < count; ++i) {
        // `count` may be smaller than the text table, which is how a device limit drops the last
        // entries. The value equals the index, so `selected` can be used directly as the setting.
        l.set_item_text(i, option_text(texts[i]));
        l.set_item_value(i, int16_t(i));
    }
    l.list_width = 126;
    l.row_height = 14;
}

// The resolutions the display offers now. They depend on the display mode (a window takes sizes
// a full screen has not), so the list is made again whenever the page shows the stored options
// and after the display was reset; a list made again keeps its enabled state (the game's
// placement disables it).
void GameOptionVideo::fill_resolutions(bool again) {
    AdapterModeSource* source = mode_source;
    // The device source is used only once a Direct3D object exists. With neither source the list
    // is made with no entries.
    if (!source && sys3d.d3d) source = &device_mode_source();
    int32_t offered[std::size(RESOLUTION_ROWS)] = {}, n = 0;
    for (int32_t row : RESOLUTION_ROWS)
        if (source && resolution_offered(*source, row)) offered[n++] = row;
    DropDownList& res = lists[LIST_RESOLUTION];
    // Read before `set_items`, because the entries are made anew there and the flag has to be put
    // back afterwards.
    const uint8_t enabled = res.enabled;
    res.set_items(n);
    if (again) res.enabled = enabled;
    res.list_width = 126;
    res.row_height = 14;
    for (int32_t i = 0; i < n; ++i) {
        // Here the value is the display mode row, not the index, since rows that are not offered
        // leave gaps. If rows 2, 4 and 5 were offered, row 4 would be entry 1.
        res.set_item_value(i, int16_t(offered[i]));
        // The size texts follow the mode rows, with row 2 at text 82, so row 5 uses text 85.
        res.set_item_text(i, option_text(82 + offered[i] - 2));
    }
    const int32_t row = sys3d.find_display_mode_row(video_config.width, video_config.height);
    res.selected = int16_t(res.find_value(int16_t(row)));
}

void GameOptionVideo::init(int32_t button_total, int32_t list_total, int32_t slider_total) {
    OptionsTabPage::init(button_total, list_total, slider_total);
    // The base call has to come first, as it sets the counts tested here. With too few controls
    // the page stays unfilled, and `reload`, `move` and `apply` make the same test before they
    // index a list or slider.
    if (list_count < LIST_COUNT || slider_count <= SLIDER_DISTANCE) return;
    // Relies on the pair numbers being consecutive from `PAIR_FLY` to `PAIR_INTERIOR_EFFECTS`.
    for (int32_t k = PAIR_FLY; k <= PAIR_INTERIOR_EFFECTS; ++k)
        make_pair(k);
    for (int32_t list : {LIST_QUALITY, LIST_INTERIOR, LIST_CITY})
        fill_list(list, PRESET_TEXTS, int32_t(std::size(PRESET_TEXTS)));
    fill_list(LIST_FILTER, FILTER_TEXTS, filter_entries());
    fill_list(LIST_MULTISAMPLE, MULTISAMPLE_TEXTS, multisample_entries());
    fill_list(LIST_FLOOR, FLOOR_TEXTS, int32_t(std::size(FLOOR_TEXTS)));
    // Capability bytes read as signed: "none" (255) counts as no limit known.
    fill_list(LIST_WATER, WATER_TEXTS, capped_entries(4, int8_t(game_option.shader_level)));
    fill_list(LIST_VIEW, VIEW_TEXTS, int32_t(std::size(VIEW_TEXTS)));
    fill_list(LIST_EFFECT, EFFECT_TEXTS, capped_entries(3, int8_t(game_option.hw_shader_class)));
    fill_list(LIST_INTERIOR_SHADOW, SHADOW_TEXTS, capped_entries(5, int8_t(game_option.max_shadow_detail)));
    fill_list(LIST_CITY_SHADOW, SHADOW_TEXTS, capped_entries(5, int8_t(game_option.max_shadow_detail)));

    fill_resolutions(false);
    OptionsSlider::init(sliders[SLIDER_BRIGHTNESS], 0, 0);
    // The starting positions given here and below last only until `reload` sets the stored ones.
    sliders[SLIDER_BRIGHTNESS].set_range(0, SLIDER_MAX, 50);
    OptionsSlider::init(sliders[SLIDER_DISTANCE], 0, 0);
    sliders[SLIDER_DISTANCE].set_range(0, SLIDER_MAX, 24);
}

void GameOptionVideo::enter() {
    if (loaded) return;
    reload();
    loaded = 1;
}

int32_t GameOptionVideo::brightness_position(float brightness) {
    // Brightness runs from 0 to 2, so 1.0 falls in the middle of the slider; a stored value
    // outside that range shows at the nearer end.
    const float b = std::clamp(brightness, 0.0f, 2.0f);
    return int32_t(std::lround(b / 2.0f * SLIDER_MAX));
}

float GameOptionVideo::brightness_for(int32_t position) {
    return float(position) / float(SLIDER_MAX) * 2.0f;
}

int32_t GameOptionVideo::distance_position(int32_t distance) {
    // A stored distance outside the slider's span shows at the nearer end, and `apply` then stores
    // that end.
    const int32_t d = std::clamp(distance, DISTANCE_MIN, DISTANCE_MIN + DISTANCE_SPAN);
    return int32_t(std::lround(double(d - DISTANCE_MIN) / DISTANCE_SPAN * SLIDER_MAX));
}

int32_t GameOptionVideo::distance_for(int32_t position) {
    return int32_t(double(position) / SLIDER_MAX * DISTANCE_SPAN + DISTANCE_MIN);
}

// Sets the interior list and its three details. Preset 2 gives floor entry 2, effects on and
// shadow entry 2; preset 0 is the one with the effects off. Any number outside the presets shows
// the stored details instead, dropping detail picks not yet applied.
void GameOptionVideo::apply_interior_preset(int32_t a) {
    lists[LIST_INTERIOR].selected = int16_t(a);
    if (a < 0 || a >= PRESETS) {
        lists[LIST_FLOOR].selected = game_option.floor_reflections;
        set_pair(PAIR_INTERIOR_EFFECTS, game_option.interior_effects != 0);
        lists[LIST_INTERIOR_SHADOW].selected = game_option.shadow_detail_firm;
        return;
    }
    lists[LIST_FLOOR].selected = int16_t(a);
    set_pair(PAIR_INTERIOR_EFFECTS, a >= 1);
    lists[LIST_INTERIOR_SHADOW].selected = int16_t(a);
}

void GameOptionVideo::apply_city_preset(int32_t b) {
    lists[LIST_CITY].selected = int16_t(b);
    if (b < 0 || b >= PRESETS) {
        lists[LIST_WATER].selected = game_option.water_level;
        // The view list has two entries and the stored value is 0 or 2; `apply` makes the reverse
        // change.
        lists[LIST_VIEW].selected = game_option.view_effect == 2 ? 1 : 0;
        lists[LIST_EFFECT].selected = game_option.effect_level;
        lists[LIST_CITY_SHADOW].selected = game_option.shadow_detail_city;
        return;
    }
    const CityPreset& p = CITY_PRESETS[b];
    lists[LIST_WATER].selected = p.water;
    lists[LIST_VIEW].selected = p.view;
    lists[LIST_EFFECT].selected = p.effect;
    lists[LIST_CITY_SHADOW].selected = p.shadow;
}

// Sets every control a quality preset governs, going through the interior and city presets for
// their details. Outside the preset range the stored options are shown, but a valid stored
// interior or city preset still fills its details from the preset, not from the stored details.
void GameOptionVideo::apply_quality_preset(int32_t q) {
    lists[LIST_QUALITY].selected = int16_t(q);
    if (q < 0 || q >= PRESETS) {
        apply_interior_preset(video_clamped_preset(game_option.interior_preset));
        apply_city_preset(video_clamped_preset(game_option.city_preset));
        // Entry 1, the lowest anisotropic level, also serves for a stored level that is not 4, 8
        // or 16.
        int16_t filter = 1;
        if (game_option.texture_filter == 1)
            filter = 0;
        else if (game_option.anisotropy == 4)
            filter = 2;
        else if (game_option.anisotropy == 8)
            filter = 3;
        else if (game_option.anisotropy == 16)
            filter = 4;
        lists[LIST_FILTER].selected = filter;
        // Without a multisample type the level has no meaning, so entry 0 is shown whatever level
        // is stored.
        lists[LIST_MULTISAMPLE].selected =
            video_config.multisample_type ? int16_t(std::max(video_config.antialias_level, 0)) : int16_t(0);
        set_pair(PAIR_SCREEN_EFFECT, game_option.screen_effect != 0);
        sliders[SLIDER_DISTANCE].set_position(distance_position(game_option.draw_distance));
    } else {
        const QualityPreset& p = QUALITY_PRESETS[q];
        apply_interior_preset(p.interior);
        apply_city_preset(p.city);
        lists[LIST_FILTER].selected = p.filter;
        lists[LIST_MULTISAMPLE].selected = p.multisample;
        set_pair(PAIR_SCREEN_EFFECT, p.screen_effect);
        sliders[SLIDER_DISTANCE].set_position(distance_position(p.distance));
    }
    // A preset asks for more filtering or smoothing than some devices offer: the box shows the
    // highest the device has (what `apply` sets), not an entry past its list.
    lists[LIST_FILTER].selected = int16_t(std::min<int32_t>(lists[LIST_FILTER].selected, filter_entries() - 1));
    // With 2 levels on the device the list ends at entry 1, so preset 3, which asks for entry 2,
    // shows entry 1.
    lists[LIST_MULTISAMPLE].selected =
        int16_t(std::min<int32_t>(lists[LIST_MULTISAMPLE].selected, multisample_entries() - 1));
    // No preset includes a screen size, so the box goes back to the size held in `video_config`.
    const int32_t row = sys3d.find_display_mode_row(video_config.width, video_config.height);
    lists[LIST_RESOLUTION].selected = int16_t(lists[LIST_RESOLUTION].find_value(int16_t(row)));
}

void GameOptionVideo::reload() {
    if (list_count < LIST_COUNT || slider_count <= SLIDER_DISTANCE) return;
    // Has to run before the preset call, which looks up the current size among these entries.
    fill_resolutions(true);
    apply_quality_preset(game_option.quality_level);
    // The camera, window and brightness controls belong to no preset, so they are set separately.
    set_pair(PAIR_FLY, game_option.fly_camera != 0);
    set_pair(PAIR_WINDOWED, video_config.windowed != 0);
    sliders[SLIDER_BRIGHTNESS].set_position(brightness_position(game_option.brightness));
}

// Carries a pick through the preset tree. A preset pick fills the controls below it; a detail pick
// leaves the other details alone and marks only its own branch. Choosing a water entry, for
// example, makes city and quality `CUSTOM` but leaves the interior preset as it was.
void GameOptionVideo::react(int32_t list, int16_t choice) {
    switch (list) {
    case LIST_QUALITY: apply_quality_preset(choice); break;
    case LIST_INTERIOR:
        lists[LIST_QUALITY].selected = CUSTOM;
        apply_interior_preset(choice);
        break;
    case LIST_CITY:
        lists[LIST_QUALITY].selected = CUSTOM;
        apply_city_preset(choice);
        break;
    case LIST_FILTER:
    case LIST_MULTISAMPLE: lists[LIST_QUALITY].selected = CUSTOM; break;
    case LIST_FLOOR:
    case LIST_INTERIOR_SHADOW:
        lists[LIST_QUALITY].selected = CUSTOM;
        lists[LIST_INTERIOR].selected = CUSTOM;
        break;
    case LIST_WATER:
    case LIST_VIEW:
    case LIST_EFFECT:
    case LIST_CITY_SHADOW:
        lists[LIST_QUALITY].selected = CUSTOM;
        lists[LIST_CITY].selected = CUSTOM;
        break;
    default: break; // the resolution: the pick is the new size
    }
}

int32_t GameOptionVideo::detect(int32_t key) {
    if (list_count < LIST_COUNT) return 0;
    int32_t which = -1;
    int16_t choice = -1, before = -1;
    if (DropDownList::detect_all(lists.get(), list_count, key, &which, &choice, &before)) {
        // Picking the entry already selected must not run `react`, which would write a preset's
        // values over the controls again. The input still counts as handled.
        if (choice != -1 && choice != before) react(which, choice);
        return 1;
    }
    const int32_t pair = detect_pairs();
    if (pair >= 0) {
        if (pair == PAIR_SCREEN_EFFECT) lists[LIST_QUALITY].selected = CUSTOM;
        // The interior effects lie two levels down, so both presets above them change; the screen
        // effect lies directly under quality.
        if (pair == PAIR_INTERIOR_EFFECTS) lists[LIST_QUALITY].selected = lists[LIST_INTERIOR].selected = CUSTOM;
        return 1;
    }
    bool taken = false;
    for (int32_t i = slider_count - 1; i >= 0; --i) {
        // The position is compared rather than the result of `detect`, so a press that leaves the
        // distance where it was keeps the quality preset. Brightness is not part of a preset.
        const int32_t old = sliders[size_t(i)].position;
        taken |= sliders[size_t(i)].detect() != 0;
        if (i == SLIDER_DISTANCE && sliders[size_t(i)].position != old) lists[LIST_QUALITY].selected = CUSTOM;
    }
    // A press in the dialog that no control took closes every list.
    const GameOpEx& d = game_option_ex;
    if (!taken && input_device.get_press_count_in_area(d.x1, d.y1, d.x2, d.y2, BUTTON_LEFT))
        for (int32_t i = 0; i < list_count; ++i)
            lists[size_t(i)].open = 0;
    return 0;
}

void GameOptionVideo::disp(uint8_t layer) {
    if (list_count < LIST_COUNT) return;
    // The disabled resolution box explains itself on hovering.
    const DropDownList& res = lists[LIST_RESOLUTION];
    if (!res.enabled) help.set_help_area(res.box[0], res.box[1], res.box[2], res.box[3], "OpSrnRes");
    disp_pairs(layer);
    sliders[SLIDER_BRIGHTNESS].disp(layer);
    sliders[SLIDER_DISTANCE].disp(layer);
    if (layer & 4) DropDownList::disp_all(lists.get(), list_count);
    if (layer & 1) {
        divider(637);
        for (int32_t y : {96, 252, 436, 541})
            underline(34, 221, y);
    }
    if (layer & 4) {
        heading(50, 83, t_gameop.gmoptiin_1());
        heading(50, 239, t_gameop.gmoptiin_53());
        heading(50, 423, t_gameop.gmoptiin_54());
        heading(50, 528, t_gameop.gmoptiin_55());
        // Labels sit 3 below the row's `y`, from the same table that places the controls, so
        // moving a row takes its label along.
        for (const VideoRow& r : VIDEO_ROWS)
            label(34, r.y + 3, option_text(r.label));
    }
}

void GameOptionVideo::place_rows() {
    const int32_t x = left(), y = top();
    for (const VideoRow& r : VIDEO_ROWS) {
        // The right and bottom edges are the last pixels inside the box, hence the -1.
        if (r.list >= 0)
            lists[size_t(r.list)].place(int16_t(x + 310), int16_t(y + r.y), int16_t(x + 310 + DropDownList::BOX_W - 1),
                                        int16_t(y + r.y + DropDownList::BOX_H - 1));
        if (r.pair >= 0) place_pair(r.pair, r.y);
        if (r.slider >= 0) sliders[size_t(r.slider)].move(int16_t(x + 310), int16_t(y + r.y), -1, -1);
    }
}

void GameOptionVideo::move() {
    if (list_count < LIST_COUNT || slider_count <= SLIDER_DISTANCE) return;
    place_rows();
}

void GameOptionVideo::apply(uint8_t now) {
    if (list_count < LIST_COUNT || slider_count <= SLIDER_DISTANCE) return;
    GameOption& o = game_option;
    // 1. The presets.
    o.quality_level = uint8_t(lists[LIST_QUALITY].selected);
    // Stored as a byte, so a selection of -1 becomes 255, which `video_clamped_preset` reads back
    // as `CUSTOM`.
    o.interior_preset = uint8_t(lists[LIST_INTERIOR].selected);
    o.city_preset = uint8_t(lists[LIST_CITY].selected);
    // 2. Texture filtering: linear, or anisotropic at a level the setter caps.
    const int32_t filter = lists[LIST_FILTER].selected;
    // No selection counts as linear. Entry 2 takes `ANISOTROPY_LEVELS[1]`, which is 4, and the
    // limit of 4 keeps the index inside the table.
    if (filter <= 0)
        o.set_texture_filter(1, 1, 0);
    else
        o.set_texture_filter(2, ANISOTROPY_LEVELS[std::min<int32_t>(filter, 4) - 1], 0);
    // 3. Multisampling, switched at once when asked; a change resets the display.
    bool reset_due = false;
    const int32_t samples = std::max<int32_t>(lists[LIST_MULTISAMPLE].selected, 0);
    // The old values are kept because the setter may change both; comparing afterwards asks for a
    // reset only if something really changed.
    const int32_t old_type = video_config.multisample_type, old_level = video_config.antialias_level;
    video_config.set_antialias(samples ? 1 : 0, now, samples);
    if (video_config.multisample_type != old_type || video_config.antialias_level != old_level) reset_due = true;
    // 4.-8. The single settings.
    o.set_floor_reflections(lists[LIST_FLOOR].selected, now);
    // These byte settings turn a missing selection into 0; without the limit, -1 would be stored
    // as 255.
    o.water_level = uint8_t(std::max<int16_t>(lists[LIST_WATER].selected, 0));
    o.view_effect = lists[LIST_VIEW].selected == 1 ? 2 : 0;
    o.effect_level = uint8_t(std::max<int16_t>(lists[LIST_EFFECT].selected, 0));
    o.brightness = brightness_for(sliders[SLIDER_BRIGHTNESS].position);
    o.draw_distance = distance_for(sliders[SLIDER_DISTANCE].position);
    o.fly_camera = pair_on(PAIR_FLY);
    const uint8_t windowed = pair_on(PAIR_WINDOWED);
    // The comparison must come before the assignment below, or a switch between window and full
    // screen would never ask for a reset.
    if (windowed != (video_config.windowed != 0)) reset_due = true;
    video_config.windowed = windowed;
    o.screen_effect = pair_on(PAIR_SCREEN_EFFECT);
    o.interior_effects = pair_on(PAIR_INTERIOR_EFFECTS);
    o.shadow_detail_firm = uint8_t(std::max<int16_t>(lists[LIST_INTERIOR_SHADOW].selected, 0));
    o.shadow_detail_city = uint8_t(std::max<int16_t>(lists[LIST_CITY_SHADOW].selected, 0));
    // 9. A new screen size: the display is reset into it and the interface made again for it.
    bool rebuild_due = false;
    if (const DropDownItem* size = lists[LIST_RESOLUTION].selected_item()) {
        const DisplayMode* mode = get_display_mode(size->value);
        // Compared with the mode now running, so picking the current size causes neither a reset
        // nor a rebuild.
        if (mode && size->value != cur_display_mode.mode_id) {
            video_config.width = mode->width;
            video_config.height = mode->height;
            reset_due = rebuild_due = true;
        }
    }
    // 10. The display reset; a size the display refuses keeps the one running.
    if (reset_due) {
        // Runs after multisampling, window state and size are all in `video_config`, so one reset
        // covers the three.
        sys.apply_video_config(0);
        // The window state may have changed which sizes are offered. This also selects the size
        // `video_config` holds after the reset, rather than the one picked.
        fill_resolutions(true);
    }
    // 11.-12.
    if (now) o.apply();
    o.save();
    // Saved after the reset, so the file gets the settings as the reset left them.
    video_config.save("VCONFIG.DAT");
    // 13. The shell's switch has made the interface again for the new size; this makes it only
    // where the switch did not.
    if (rebuild_due) cur_game.rebuild_interface_if_resized();
}
