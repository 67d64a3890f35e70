/*
 * Keeps the player's options as one flat record, reads and writes it as raw bytes, and carries its
 * values into the renderer. Values come from set_defaults or load, are changed by the setters, and
 * most reach the 3D view, water, shadows and shaders only when apply runs. What the machine can do
 * enters through detect_video_card, whose class and limits are later used by the gamma and shadow
 * code. Memory-dependent values are worked out again after each load, not taken from the file.
 */
#include "shell/GameOption.h"

#include "core/Misc.h"
#include "game/Game.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxCapabilities.h"
#include "render/PixelShaderManager.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "render/VertexShaderManager.h"
#include "render/ViewGlow.h"
#include "tables/GamePlayRes.h"
#include "scene/View3D.h"
#include "scene/WaterArray.h"
#include "scene/Water.h"
#include "screens/front/GameOpti.h"
#include "shell/DisplayMode.h"
#include "shell/OptionFile.h"
#include "shell/ProgramEntry.h"
#include "shell/ScreenOption.h"
#include "shell/Sys.h"
#include "view/CityView.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {
const char* const CONFIG_FILE = "CONFIG.DAT";
constexpr uint32_t MIB = 1048576;

struct AvatarRow {
    int32_t model;
    uint8_t flag;
};
// Indexed by slot minus one: slot 4 gives model 6 with flag 0.
constexpr AvatarRow avatar_table[GameOption::AVATAR_COUNT] = {{1, 1}, {3, 1}, {4, 1}, {6, 0},
                                                              {7, 0}, {8, 0}, {9, 0}, {10, 0}};

constexpr int32_t shadow_threshold_a_table[GameOption::SHADOW_LEVELS] = {0, 10, 20, 30, 30};
constexpr int32_t shadow_threshold_b_table[GameOption::SHADOW_LEVELS] = {0, 10, 10, 20, 30};

// Byte ranges [from, to) of the record that a read with `keep` set leaves alone.
struct ByteRange {
    int from, to;
};
// These are raw offsets into the record, so moving or resizing a field means working them out
// again. The end is exclusive: {83, 84} keeps byte 83 alone.
constexpr ByteRange keep_ranges[] = {{0, 33}, {83, 84}, {85, 93}, {94, 95}, {115, 131}};

// The world-object types that `apply` shows or hides with a selected firm.
constexpr int OBJECT_TYPE_FIRM_A = 40;
constexpr int OBJECT_TYPE_FIRM_B = 41;

uint8_t* bytes_of(GameOption* option) {
    return reinterpret_cast<uint8_t*>(option);
}

// The number behind `at` in a card description: blanks skipped, then digits up to the first
// other character; an 'x' where a digit could stand, when `x_is_big`, counts as 10000 (a
// card newer than every numbered one).
int32_t number_after(const char* at, bool x_is_big) {
    while (*at == ' ')
        ++at;
    int32_t number = 0;
    for (; *at; ++at) {
        if (*at >= '0' && *at <= '9') {
            // Digits are dropped once the number reaches 100000000, so the result is at most
            // 999999999 and cannot overflow.
            if (number < 100000000) number = number * 10 + (*at - '0');
        } else {
            // The 10000 replaces digits already read, and reading stops there: "x800" gives 10000,
            // not 800.
            if (x_is_big && *at == 'x') number = 10000;
            break;
        }
    }
    return number;
}

// Matches in lower case, so the spelling of the adapter's name does not matter. "GeForce FX 5200"
// reads the number after "fx" and scores 5, "GeForce 6800" scores 20 and "Radeon X800" scores 30.
// A null description or another make scores 1.
int32_t card_name_score(const char* description) {
    std::string text = description ? description : "";
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const char* geforce = std::strstr(text.c_str(), "geforce")) {
        const char* fx = std::strstr(text.c_str(), "fx");
        const int32_t n = fx ? number_after(fx + 2, false) : number_after(geforce + 7, false);
        if (n > 6000) return 20;
        if (n >= 5800) return 15;
        if (n >= 5201) return 10;
        return 5;
    }
    if (const char* radeon = std::strstr(text.c_str(), "radeon")) {
        const int32_t n = number_after(radeon + 6, true);
        if (n >= 9800) return 30;
        if (n >= 9500) return 20;
        if (n >= 8500) return 10;
        return 5;
    }
    return 1;
}
} // namespace

GameOption::GameOption() {
    // Clearing the object as bytes requires that it holds only plain data; a member with its own
    // constructor, such as a string, would be broken here.
    std::memset(this, 0, sizeof *this);
    music_switch = 1;
    effects_switch = 1;
}

void GameOption::init() {}

void GameOption::set_defaults() {
    // The two sound switches are carried across the clearing, so going back to the defaults does
    // not turn the sound on or off.
    const uint8_t music = music_switch, effects = effects_switch;
    std::memset(this, 0, sizeof *this);
    music_switch = music;
    effects_switch = effects;

    set_avatar(1);
    field_38 = 1;
    field_39 = 45;
    field_41 = 1;
    field_42 = 2;
    field_48 = 0;
    field_49 = 20;
    clear_field_53();
    std::strcpy(player_name, "Player");

    display_width = 640;
    display_height = 480;
    display_bits = 16;
    display_refresh = 0;
    field_17 = 2;
    field_18 = 3;
    draw_distance = 10923;
    field_24 = 5;
    texture_filter = 1;
    fly_camera = 1;
    screen_effect = 1;
    page_turn = 1;
    mini_game_help = 0x0F;
    mini_game5_help = 1;
    warn_campaign_2 = 1;
    field_78 = 1;
    mouse_speed = 2;
    camera_speed = 5;
    field_81 = 3;
    help_level = 2;
    effect_level = 1;
    // The tuning resource may not be loaded this early in the start-up: load it for this read only.
    if (game_play_res.section_count) {
        music_volume = static_cast<int16_t>(game_option_menu.music_volume_for(100));
    } else {
        cur_game.load_tuning();
        music_volume = static_cast<int16_t>(game_option_menu.music_volume_for(100));
        cur_game.free_tuning();
    }
    effects_volume = 100;
    view_effect = 1;
    field_91 = 100;
    std::fill(std::begin(field_93), std::end(field_93), uint8_t(1));
    field_99 = 20;
    field_107 = 100;
    field_111 = 100;
    display_mode_row = current_display_mode;
    field_123 = 1;
    field_127 = 100;
    std::fill(std::begin(field_136), std::end(field_136), 1.0f);
    hdr_value_a = 1.5f;
    hdr_exposure = 0.5f;
    hdr_value_c = 0.4f;
    reflective_terrain = 1;
    gamma = 1.0f;
    show_types_40_41 = 1;
    // In max_shadow_detail 255 means no limit, which set_shadow_detail tests for. All five values
    // stand until detect_video_card replaces them with those of the card.
    max_shadow_detail = 255;
    multisample_levels = 255;
    max_anisotropy = 255;
    hw_shader_class = 255;
    hw_texture_stages = 255;

    // The file is only looked for here; the sizes come from screen_option, which must already hold
    // them. Without the file, 640 x 480 at 16 bits stands.
    if (misc.is_file_exist(option_file_path(nullptr, "OPTION.DAT").c_str())) copy_screen_display_fields();
    set_memory_values();
}

int32_t GameOption::load(const char* name) {
    const std::string path = option_file_path(name, CONFIG_FILE);
    long length = 0;
    std::FILE* file = open_option_file(path, length);
    // When the file cannot be opened, the options stay exactly as they were and the steps at the
    // end are skipped.
    if (!file) return 0;

    int32_t result = 0;
    // The length is the only check on the format. A file of another size is not read and gives 0,
    // yet the steps after closing still run on the options in force.
    if (length == RECORD_SIZE) {
        result = read_record(file, 0);
    } else {
        // The start-up falls back to the defaults; say why, without a box.
        const std::string text = path + ": " + std::to_string(length) + " bytes where " +
                                 std::to_string(RECORD_SIZE) +
                                 " were expected; the default options are used.";
        platform_debug_output(text.c_str());
    }
    std::fclose(file);

    clear_field_53();
    // An OPTION.DAT beside the game (not in the saved-game folder) overrides the display.
    if (misc.is_file_exist("OPTION.DAT")) copy_screen_display_fields();
    // The saved values may come from a run with other free memory, so they are replaced by those
    // for this run.
    set_memory_values();
    return result;
}

int32_t GameOption::read_record(std::FILE* file, uint8_t keep) {
    GameOption kept = *this;
    GameOption image;
    // Reading into a separate image means that a short read returns 0 with the current options
    // untouched.
    if (std::fread(&image, RECORD_SIZE, 1, file) != 1) return 0;
    // These three stay as they are in the running game, whatever the file says and whether or not
    // `keep` is set.
    image.special_lights = special_lights;
    image.music_switch = music_switch;
    image.effects_switch = effects_switch;
    *this = image;
    if (keep) {
        // Puts back the listed ranges from the copy taken before the read; all other bytes stay as
        // read.
        for (const ByteRange& r : keep_ranges)
            std::memcpy(bytes_of(this) + r.from, bytes_of(&kept) + r.from, size_t(r.to - r.from));
    }
    // Reset after every read, so values stored in the file for these fields have no effect.
    field_135 = 0;
    std::fill(std::begin(field_136), std::end(field_136), 1.0f);
    return RECORD_SIZE;
}

int32_t GameOption::save(const char* name) {
    // The object's memory is the file format: adding or reordering fields changes what older files
    // mean, and a new RECORD_SIZE makes load reject them.
    return write_option_file(option_file_path(name, CONFIG_FILE), this, RECORD_SIZE);
}

void GameOption::set_avatar(int32_t slot) {
    // Slots count from 1; a number outside the table changes nothing.
    if (slot < 1 || slot > AVATAR_COUNT) return;
    avatar_slot = static_cast<uint8_t>(slot);
    avatar_model = avatar_table[slot - 1].model;
    avatar_flag = avatar_table[slot - 1].flag;
}

void GameOption::random_avatar() {
    const AvatarRow& row = avatar_table[misc.random(AVATAR_COUNT)];
    avatar_model = row.model;
    avatar_flag = row.flag;
}

// The level in force is held to what the hardware allows; the thresholds stay those of the
// level asked for.
void GameOption::set_shadow_detail(int32_t level) {
    level = std::clamp(level, 0, SHADOW_LEVELS - 1);
    // Asking for level 4 where the hardware limit is 1 gives a shadow_detail of 1, while both
    // thresholds become 30 as for level 4.
    shadow_detail = (max_shadow_detail != 255 && max_shadow_detail < level) ? max_shadow_detail : level;
    shadow_threshold_a = shadow_threshold_a_table[level];
    shadow_threshold_b = shadow_threshold_b_table[level];
}

void GameOption::set_hdr_enabled(uint8_t on) {
    // Switching on is refused without hardware support, but switching off goes through on any
    // device, so the post effect can always be released.
    if (on && !device_capabilities.hdr) return;
    hdr_enabled = on;
    if (on)
        sys3d.enable_post_effect();
    else
        sys3d.disable_post_effect();
}

void GameOption::set_hdr_mode(uint8_t value) {
    if (value == 0 || device_capabilities.hdr) hdr_mode = value;
}

void GameOption::set_texture_filter(int32_t filter, int32_t anisotropy_value, uint8_t apply_now) {
    texture_filter = static_cast<uint8_t>(filter);
    // Passing -1 changes the filter and leaves the stored anisotropy alone. Other values are held
    // between 0 and the device's limit, itself cut to 255 to fit one byte: 16 on a device that
    // allows 8 is stored as 8.
    if (anisotropy_value != -1) {
        const uint32_t limit = std::min<uint32_t>(device_capabilities.max_anisotropy, 255);
        anisotropy = static_cast<uint8_t>(
            std::min<uint32_t>(static_cast<uint32_t>(std::max(anisotropy_value, 0)), limit));
    }
    if (apply_now) apply_texture_filter();
}

void GameOption::set_water_reflection_level(int32_t level, uint8_t refresh) {
    // An unchanged level returns early, which spares the city a needless refresh.
    if (level == water_reflection_level) return;
    water_reflection_level = static_cast<uint8_t>(level);
    if (level >= 1 && level <= 3) water_quality = 2;
    if (refresh) city_view.refresh(CITY_REFRESH_WATER_REFLECTION);
}

void GameOption::set_floor_reflections(int32_t value, uint8_t) {
    floor_reflections = static_cast<uint8_t>(std::clamp(value, 0, 3));
}

void GameOption::clear_field_53() {
    std::fill(std::begin(field_53), std::end(field_53), uint8_t(0));
}

void GameOption::copy_avatar_from(const GameOption& other) {
    avatar_model = other.avatar_model;
    avatar_flag = other.avatar_flag;
    field_38 = other.field_38;
    field_39 = other.field_39;
    field_41 = other.field_41;
    field_42 = other.field_42;
    avatar_slot = other.avatar_slot;
    field_44[0] = other.field_44[0];
    field_48 = other.field_48;
    field_49 = other.field_49;
}

// Bytes 78 to 130: volumes, speeds, help level and the game fields around them.
void GameOption::copy_sound_and_controls_from(const GameOption& other) {
    // Copies everything declared from field_78 up to, but not including, shader_effects. A field
    // placed between them later is copied too, without a change here.
    constexpr size_t from = offsetof(GameOption, field_78);
    constexpr size_t to = offsetof(GameOption, shader_effects);
    std::memcpy(bytes_of(this) + from, reinterpret_cast<const uint8_t*>(&other) + from, to - from);
    set_mouse_speed(other.mouse_speed);
}

uint8_t GameOption::texture_detail_for(uint32_t free_bytes) {
    // The limits belong to the lower level: exactly 300 MiB gives 0, exactly 512 MiB gives 1, and
    // only more than that gives 2.
    if (free_bytes <= 300 * MIB) return 0;
    if (free_bytes > 512 * MIB) return 2;
    return 1;
}

int32_t GameOption::memory_tier_for(uint32_t free_bytes) {
    // Runs opposite to the texture detail, with 2 for the least memory. 256 MiB gives tier 2 and
    // detail 0; 600 MiB gives tier 0 and detail 2.
    if (free_bytes <= 256 * MIB) return 2;
    if (free_bytes <= 384 * MIB) return 1;
    return 0;
}

void GameOption::set_memory_values() {
    memory_tier = memory_tier_for(avail_phys_memory);
    texture_detail = texture_detail_for(avail_phys_memory);
}

void GameOption::copy_screen_display_fields() {
    display_width = screen_option.width;
    display_height = screen_option.height;
    display_bits = screen_option.bits;
    display_refresh = screen_option.refresh;
}

void GameOption::gamma_settings(float& brightness, float& contrast, float& device_gamma) const {
    // The two lowest hardware classes get a darker picture with more contrast, and 0.2 more gamma.
    // The default gamma of 1.0 becomes 1.2 there and stays 1.0 on better cards; 1.9 becomes 2.1
    // and is cut to 2.0.
    if (hardware_class <= 1) {
        brightness = -0.2f;
        contrast = 1.3f;
        device_gamma = 1.2f + gamma - 1.0f;
    } else {
        brightness = 0.0f;
        contrast = 1.0f;
        device_gamma = gamma;
    }
    device_gamma = std::clamp(device_gamma, 0.5f, 2.0f);
}

float GameOption::hdr_exposure_for(float brightness) {
    // A brightness of 0 gives 0.36. The lower limit keeps the exposure above zero: -1 would give
    // -0.64 and is held at 0.01.
    return std::clamp(0.36f + brightness, 0.01f, 7.2f);
}

void GameOption::apply_texture_filter() {
    // The row starts as the entry of stage 0, so an unknown texture_filter writes that entry to
    // the stages instead of an unset one. It is all zeros if there is no entry.
    uint32_t row[4] = {};
    if (const uint32_t* table_row = sys3d.get_filter_table_entry(0, 0))
        std::copy(table_row, table_row + 4, row);
    switch (texture_filter) {
    case 0:
        row[0] = GFX_TEXF_LINEAR;
        row[1] = GFX_TEXF_LINEAR;
        row[2] = GFX_TEXF_POINT;
        row[3] = 1;
        break;
    case 1:
        row[0] = GFX_TEXF_LINEAR;
        row[1] = GFX_TEXF_LINEAR;
        row[2] = GFX_TEXF_LINEAR;
        row[3] = 1;
        break;
    case 2: {
        const uint32_t caps = device_capabilities.texture_filter_caps;
        // Magnification and minification are tested apart, since a device may support anisotropic
        // filtering for only one; the other falls back to linear.
        row[0] = (caps & GFX_PTFILTERCAPS_MAGFANISOTROPIC) ? GFX_TEXF_ANISOTROPIC : GFX_TEXF_LINEAR;
        row[1] = (caps & GFX_PTFILTERCAPS_MINFANISOTROPIC) ? GFX_TEXF_ANISOTROPIC : GFX_TEXF_LINEAR;
        row[2] = GFX_TEXF_LINEAR;
        // The stored anisotropy may be 0, as after set_defaults, while the sampler needs at least
        // 1.
        row[3] = std::max<uint32_t>(anisotropy, 1);
        break;
    }
    default:
        break;
    }
    for (int stage = 0; stage < SYS3D_STAGES; ++stage)
        sys3d.set_filter_table_entry(stage, 0, row);
}

void GameOption::apply() {
    apply_texture_filter();

    float brightness = 0, contrast = 0, device_gamma = 0;
    gamma_settings(brightness, contrast, device_gamma);
    sys3d.set_brightness(brightness);
    sys3d.set_contrast(contrast);
    sys3d.set_gamma(device_gamma);
    sys3d.apply_gamma_ramp();

    // Derived from hdr_brightness on each apply, so an exposure from the defaults or the file does
    // not last.
    hdr_exposure = hdr_exposure_for(hdr_brightness);
    // HDR takes precedence over antialiasing, which is switched off in the video configuration
    // while the stored options stay as they are.
    if (hdr_enabled) {
        video_config.multisample_type = 0;
        video_config.antialias_level = 0;
    }

    // Shader switches: per-pixel lighting, specular and its companion, and the detail layer.
    const uint8_t level = shader_level;
    shader_effects = level >= 1;
    shader_effects_high = level >= 2;
    shader_effects_extra = level >= 1;
    sys3d.detail_layer_enabled = level >= 1;
    sys3d.update_detail_layer();
    // Glow needs the detail layer even at shader level 0, so this must come after the shader level
    // has set the switch.
    if (glow_level > 0) {
        sys3d.detail_layer_enabled = 1;
        sys3d.update_detail_layer();
    }

    View3D* view = city_view.view3d;
    if (view) {
        static constexpr uint8_t effects_of[4] = {0, 1, 1, 1};
        static constexpr uint8_t flag_of[4] = {0, 0, 1, 1};
        // Levels above 3 count as 3, the last entry of both tables. Level 1 gives water effects
        // without the reflection flag; level 2 gives both.
        const int w = std::min<int>(water_level, 3);
        water_effects = effects_of[w];
        water_quality = static_cast<uint8_t>(w);
        view->reflection_levels[0] = flag_of[w];
        int32_t surfaces = 0;
        // The water array counts from 1 and may have empty places, so the surfaces found are
        // counted and the city is refreshed only if there are some.
        for (int32_t i = 1; i <= water_array.size(); ++i) {
            if (Water* water = water_array.get(i)) {
                water->refresh();
                ++surfaces;
            }
        }
        if (surfaces > 0) city_view.refresh(CITY_REFRESH_WATER);
    }

    const bool firm_selected = city_view.get_selected_firm() != nullptr;
    // A selected firm has its own shadow level, so apply has to run again after the selection
    // changes for the right one to be in force.
    set_shadow_detail(firm_selected ? shadow_detail_firm : shadow_detail_city);
    // Uses the level after the hardware limit, so it must follow set_shadow_detail: levels 0 and 1
    // give 512, 2 and 3 give 1024, and 4 gives 2048.
    if (view) view->shadow_map_size = shadow_detail <= 1 ? 512 : (shadow_detail <= 3 ? 1024 : 2048);

    if (view) {
        if (water_reflection_level == 0) {
            view->reflection_levels[1] = 0;
        } else if (water_reflection_level <= 3) {
            water_quality = 2;
            view->reflection_levels[1] = 1;
        }
        // Relies on the flag and quality set from the water level above. With water level 1 and no
        // water reflection both flags are 0, so the quality of 1 set earlier drops to 0.
        if (!view->reflection_levels[0] && view->reflection_levels[1] == 0) water_quality = 0;
        // The reflective floors of a shown storey draw only through the view's reflection
        // pre-pass, so the option switches that pass too.
        view->set_reflections(water_reflection_level != 0 ? 1 : 0);
    }

    // The option counts only while a firm is selected; without one both types are shown.
    const uint8_t shown = firm_selected ? (show_types_40_41 > 0) : 1;
    object_type_enabled[OBJECT_TYPE_FIRM_A] = shown;
    object_type_enabled[OBJECT_TYPE_FIRM_B] = shown;

    if (view) {
        view->set_glow(glow_level != 0);
        // The glow object is tested after set_glow, as it may be absent. Glow level 2 uses an
        // update interval of 1, other levels 2.
        if (view->glow) view->glow->set_update_interval(glow_level == 2 ? 1 : 2);
    }

    // Shaders are made again on first use with the new settings.
    if (sys3d.ps_manager) sys3d.ps_manager->release_all();
    if (sys3d.vs_manager) sys3d.vs_manager->release_all();
}

VideoCardScore score_video_card(const char* description, int32_t texture_memory_mib, int32_t ps_version,
                                int32_t vs_version) {
    // Each part is scored by itself, with limits that include the named version. Pixel and vertex
    // shader 20 with 128 MiB give 10, 10 and 30 points.
    VideoCardScore s{};
    const int32_t ps = ps_version;
    s.pixel_shader = ps <= 11 ? 1 : ps <= 13 ? 5 : ps <= 20 ? 10 : ps <= 30 ? 20 : 30;
    const int32_t vs = vs_version;
    s.vertex_shader = vs <= 11 ? 1 : vs <= 20 ? 10 : vs <= 30 ? 20 : 30;
    const int32_t m = texture_memory_mib;
    // Memory alone sets the shadow limit, which stops at 4, the highest level: 512 MiB scores more
    // than 256 MiB but allows no more detail.
    if (m <= 63) {
        s.memory = 10;
        s.max_shadow_detail = 1;
    } else if (m <= 127) {
        s.memory = 20;
        s.max_shadow_detail = 2;
    } else if (m <= 255) {
        s.memory = 30;
        s.max_shadow_detail = 3;
    } else if (m <= 511) {
        s.memory = 40;
        s.max_shadow_detail = 4;
    } else {
        s.memory = 50;
        s.max_shadow_detail = 4;
    }
    s.card_name = card_name_score(description);
    return s;
}

uint8_t hardware_class_for(int32_t score) {
    // Each limit belongs to the lower class: 30 gives class 0, 31 gives class 1 and 91 gives class
    // 3.
    if (score <= 30) return 0;
    if (score <= 60) return 1;
    if (score <= 90) return 2;
    return 3;
}

int32_t GameOption::detect_video_card() {
    const GfxCapabilities& device = device_capabilities;
    const int32_t ps = device.pixel_shader;
    const int32_t vs = device.vertex_shader;
    const VideoCardScore score =
        score_video_card(device.adapter.c_str(), gfx_video_memory_mib(device.memory), ps, vs);

    // The new limit does not alter the shadow level in force; that happens at the next
    // set_shadow_detail, which apply calls.
    max_shadow_detail = static_cast<uint8_t>(score.max_shadow_detail);
    hardware_class = hardware_class_for(score.total());
    // The video page's quality preset follows the card's class.
    quality_level = hardware_class;
    set_memory_values();
    // Cut to 255 before the cast, because a larger number would wrap to a small one in a single
    // byte.
    max_anisotropy = static_cast<uint8_t>(std::min<uint32_t>(device.max_anisotropy, 255));
    multisample_levels = static_cast<uint8_t>(device.multisample_levels & 0xFF);
    hw_shader_class = ps >= 14 ? 2 : 0;
    const uint32_t textures = device.max_simultaneous_textures;
    // Two textures or fewer give 1, three give 2, and four or more give 3.
    hw_texture_stages = textures <= 2 ? 1 : (textures == 3 ? 2 : 3);
    // The count comes from CONFIG.DAT, which may hold anything: it stops at the largest value.
    if (detection_count < INT32_MAX) ++detection_count;
    // The defaults clear the count, so the first detection after them returns 1.
    return detection_count;
}
