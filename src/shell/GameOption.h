#pragma once
// The player's game options, kept between runs as the raw 216-byte image of this record in
// "CONFIG.DAT" in the saved-game folder: display mode, texture, filter, gamma, shadow,
// water and glow settings, mouse and camera speeds, volumes, the player's name and avatar,
// and the hardware limits found by the video-card check.
//
// The record is packed and little-endian, so the object's first 216 bytes are the file's image. Fields
// named `field_NN` (NN = byte offset) are kept and saved for the code that reads them; the
// options themselves give them no meaning.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>

static_assert(std::endian::native == std::endian::little, "the option files are little-endian images");

#pragma pack(push, 1)
class GameOption {
public:
    static constexpr int RECORD_SIZE = 216;
    static constexpr int PLAYER_NAME_SIZE = 22;
    static constexpr int AVATAR_COUNT = 8;
    static constexpr int SHADOW_LEVELS = 5;

    int32_t display_width;
    int32_t display_height;
    int32_t display_bits;
    int32_t display_refresh; // Hz, 0 = the adapter's default
    uint8_t texture_detail;  // 0 low, 1 normal, 2 high texture folders
    uint8_t field_17;
    uint8_t field_18;
    int32_t draw_distance; // far distance of the city view
    uint8_t field_23;
    uint8_t field_24;
    uint8_t texture_filter; // 0 bilinear, 1 trilinear, 2 anisotropic
    uint8_t fly_camera; // the camera flies between views
    uint8_t screen_effect; // the full-screen effect
    uint8_t camera_transition_switch;
    uint8_t page_turn; // the food-menu book turns its pages in 3D
    uint8_t mini_game_help;  // bits 0 to 3: games 1 to 4 open with their help panel
    uint8_t mini_game5_help; // non-zero: game 5 opens with its help panel
    uint8_t warn_campaign_2; // warn before campaign 2 starts; cleared once the warning is confirmed
    int32_t avatar_model;
    uint8_t avatar_flag;
    uint8_t field_38;
    int16_t field_39;
    uint8_t field_41;
    uint8_t field_42;
    uint8_t avatar_slot; // 1-8
    uint8_t field_44[4];
    uint8_t field_48;
    int32_t field_49;
    uint8_t field_53[3]; // cleared by every load
    char player_name[PLAYER_NAME_SIZE];
    uint8_t field_78;
    int8_t mouse_speed; // signed factor of full-screen mouse motion
    uint8_t camera_speed;
    int16_t field_81;
    uint8_t help_level;
    uint8_t quality_level; // the video page's quality preset: 0-3, 4 custom
    uint8_t effect_level; // 0-2
    int16_t music_volume;
    int16_t effects_volume;
    uint8_t view_effect; // 0 none, 2 on
    int16_t field_91;
    uint8_t field_93[6];
    int32_t field_99;
    int32_t calendar_step; // 0 each day of play ends on the next 1st, 1 on the next 1st or 15th, else one day
    int32_t field_107;
    int32_t field_111;
    int32_t display_mode_row; // the display-mode row when the defaults were made
    float brightness; // 0.0 to 2.0 (the video page's slider); the record's defaults leave 0
    int32_t field_123;
    int16_t field_127;
    int16_t completed_campaigns;
    uint8_t shader_effects; // per-pixel lighting
    uint8_t interior_preset; // 0-3, 4 custom
    uint8_t shader_effects_high;  // specular
    uint8_t shader_effects_extra; // companion of the per-pixel lighting switch
    uint8_t field_135;            // 0 after every load
    float field_136[4];           // 1.0 each after every load
    uint8_t specular_method;
    uint8_t water_effects;
    uint8_t water_quality; // 0-3
    uint8_t anisotropy;    // maximum anisotropy of the anisotropic filter
    int32_t shadow_detail; // level 0-4 in force; 0 = no shadows
    int32_t shadow_threshold_a;
    int32_t shadow_threshold_b;
    uint8_t hdr_enabled;
    uint8_t hdr_mode;  // the bloom switch of the HDR effect
    float hdr_value_a; // bright-pass threshold
    float hdr_exposure;
    float hdr_value_c; // Gaussian scalar
    uint8_t reflective_terrain; // terrain takes its specular stage modes under a sky
    uint8_t city_preset; // 0-3, 4 custom
    uint8_t hardware_class; // 0-3 from the video-card check; chooses the gamma rule
    float gamma;
    float hdr_brightness; // gives `hdr_exposure`
    uint8_t floor_reflections; // 0 off, 1-3
    uint8_t interior_effects;
    uint8_t city_glow;
    uint8_t water_reflection_level; // 0-3
    uint8_t shadow_detail_firm;     // level used while a firm is selected in the city view
    uint8_t shadow_detail_city;     // level used otherwise
    uint8_t show_types_40_41;
    uint8_t water_level;       // 0-3
    uint8_t shader_level;      // 0, 1, 2 and above
    uint8_t glow_level;        // 0 off, 1 every second frame, 2 every frame
    int32_t memory_tier;       // 0, 1 or 2 (2 = least memory)
    uint8_t max_shadow_detail; // 1-4 after the video-card check, 255 = none
    uint8_t multisample_levels;
    uint8_t max_anisotropy;
    uint8_t hw_shader_class;   // 2 with pixel shaders 1.4 or higher, else 0
    uint8_t hw_texture_stages; // 1 for at most 2 textures at once, 2 for 3, 3 for 4 or more
    int32_t detection_count;
    // Not part of the record: the file holds no special-lights flag, so it stays 0 (the special
    // light fragments of scattering-fogged materials) unless the program sets it.
    uint8_t special_lights;
    // Not part of the record either: the music and sound-effects switches of the older sound
    // layer, on unless the program turns them off.
    uint8_t music_switch;
    uint8_t effects_switch;

    // Everything zero; `init` and then `load` or `set_defaults` fill the record.
    GameOption();

    void init();
    void set_defaults();
    // `name` in the saved-game folder ("CONFIG.DAT" when null). Returns the bytes read: 216,
    // or 0 when the file is missing, cannot be read or is not exactly 216 bytes long.
    int32_t load(const char* name = nullptr);
    // Reads the 216 bytes over the record; with `keep` set the display, sound and game
    // fields of the keep list stay as they are.
    int32_t read_record(std::FILE* file, uint8_t keep);
    // Returns the bytes written, 0 when the file cannot be created.
    int32_t save(const char* name = nullptr);
    int32_t save_default() { return save(nullptr); }

    void set_avatar(int32_t slot);
    void random_avatar();
    void set_mouse_speed(int32_t value) { mouse_speed = static_cast<int8_t>(value); }
    void set_shadow_detail(int32_t level);
    // Switching on needs a device with HDR; switching off always works.
    void set_hdr_enabled(uint8_t on);
    // Any mode but 0 needs a device with HDR.
    void set_hdr_mode(uint8_t value);
    void set_texture_filter(int32_t filter, int32_t anisotropy_value, uint8_t apply_now);
    void set_water_reflection_level(int32_t level, uint8_t refresh);
    // The interior floors' reflections, 0 off to 3; `now` is the video page's "at once".
    void set_floor_reflections(int32_t value, uint8_t now);
    void clear_field_53();
    void copy_avatar_from(const GameOption& other);
    void copy_sound_and_controls_from(const GameOption& other);

    void apply();
    void apply_texture_filter();
    // Scores the graphics card, sets the hardware fields from it and returns the new
    // detection count.
    int32_t detect_video_card();
    void process() {}

    // Memory-based values from the free physical memory at start-up.
    static uint8_t texture_detail_for(uint32_t free_bytes);
    static int32_t memory_tier_for(uint32_t free_bytes);
    void set_memory_values();

    // The brightness, contrast and gamma that `apply` gives the device for this record.
    void gamma_settings(float& brightness, float& contrast, float& device_gamma) const;
    // The exposure of the HDR effect for an HDR brightness.
    static float hdr_exposure_for(float brightness);

private:
    void copy_screen_display_fields();
};
#pragma pack(pop)

static_assert(offsetof(GameOption, special_lights) == GameOption::RECORD_SIZE, "CONFIG.DAT holds 216 bytes");
static_assert(offsetof(GameOption, player_name) == 56 && offsetof(GameOption, mini_game_help) == 30 &&
                  offsetof(GameOption, mini_game5_help) == 31 && offsetof(GameOption, field_136) == 136 &&
                  offsetof(GameOption, detection_count) == 212,
              "CONFIG.DAT layout");

// Where the video page's settings lie in CONFIG.DAT: the fields the record had for them and the
// bytes it kept unnamed before, written once here and checked by offset.
struct VideoOptionField {
    const char* setting;
    size_t offset;
    size_t size;
};
#define MV_VIDEO_FIELD(setting, field) {setting, offsetof(GameOption, field), sizeof(GameOption::field)}
inline constexpr VideoOptionField VIDEO_OPTION_FIELDS[] = {
    MV_VIDEO_FIELD("quality_level", quality_level),
    MV_VIDEO_FIELD("interior_preset", interior_preset),
    MV_VIDEO_FIELD("city_preset", city_preset),
    MV_VIDEO_FIELD("fly_camera", fly_camera),
    MV_VIDEO_FIELD("screen_effect", screen_effect),
    MV_VIDEO_FIELD("floor_reflections", floor_reflections),
    MV_VIDEO_FIELD("interior_effects", interior_effects),
    MV_VIDEO_FIELD("effect_level", effect_level),
    MV_VIDEO_FIELD("view_effect", view_effect),
    MV_VIDEO_FIELD("brightness", brightness),
    MV_VIDEO_FIELD("draw_distance", draw_distance),
    MV_VIDEO_FIELD("texture_filter", texture_filter),
    MV_VIDEO_FIELD("anisotropy", anisotropy),
    MV_VIDEO_FIELD("interior_shadow_detail", shadow_detail_firm),
    MV_VIDEO_FIELD("city_shadow_detail", shadow_detail_city),
    MV_VIDEO_FIELD("water_detail", water_level),
};
#undef MV_VIDEO_FIELD

// The score of a graphics card from its description (any case), its texture memory and its
// shader versions (ten times major plus minor); `max_shadow_detail` gets the shadow level
// its memory allows.
struct VideoCardScore {
    int32_t pixel_shader;
    int32_t vertex_shader;
    int32_t memory;
    int32_t card_name;
    int32_t max_shadow_detail;
    int32_t total() const { return pixel_shader + vertex_shader + memory + card_name; }
};
VideoCardScore score_video_card(const char* description, int32_t texture_memory_mib, int32_t ps_version,
                                int32_t vs_version);
// 0 to 3 from a card's total score.
uint8_t hardware_class_for(int32_t score);

extern GameOption game_option;
