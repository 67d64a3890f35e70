#pragma once
// The city's light by the time of day, global `light_sys`. Named presets (a few scene lights,
// the atmospheric scattering and a sun angle) come from "MAP\common.lgt" and ".sca", special
// ones from "MAP\special.*", and a city's day schedule from its map archive says which preset
// is reached at which minute and over how long. Each tick the lighting in force moves toward
// the scheduled preset and is written into the scene's lights; each frame the sun and the moon
// stand opposite each other in the sky, the night sky fades in and the scattering goes to the
// vertex shaders.
#include "platform/math/MathTypes.h"
#include "scene/LFlare.h"
#include "scene/LightPreset.h"

#include <cstdint>

class Billboard;
class Light;
class Scene;
class View3D;

class LightSys {
public:
    static constexpr float SKY_DISTANCE = 1500.0f;
    static constexpr float DIRECTIONAL_INTENSITY = 1.8f;

    int16_t preset_count = 0;
    LightPreset* presets = nullptr; // owned
    int16_t special_count = 0;
    LightPreset* special_presets = nullptr; // owned
    LightPreset current = {};
    LightBlend day_blend = {};
    LightBlend special_blend = {};
    float last_time = 0; // time of day of the last update; -1 forces a full catch-up
    int16_t entry_count = 0;
    int16_t entry_index = 0;     // 1-based entry in force
    DayEntry* entries = nullptr; // owned
    char day_text_2[64] = {};
    char day_text_3[64] = {};
    char sky_name[64] = {}; // the city's sky model; "none" for none
    float day_value_1 = 0, day_value_2 = 0, day_value_3 = 0, day_value_4 = 0;
    Billboard* moon = nullptr; // in the scene's billboard list
    Billboard* sun = nullptr;
    int16_t light_count = 0;
    Light* lights[LightPreset::MAX_LIGHTS] = {}; // owned by the scene
    LFlare flares;

    LightSys() = default;
    LightSys(const LightSys&) = delete;
    LightSys& operator=(const LightSys&) = delete;
    ~LightSys() { clear(nullptr); }

    // Clears, reads the presets and the map's day schedule, makes the scene's lights and
    // starts the lighting in force now. folder: the map archive's folder, null for the map's.
    void load(const char* map_name, Scene* scene, const char* folder);
    // Without a scene the sun and moon stay with the scene that owns them.
    void clear(Scene* scene);
    void load_presets();
    void load_special_presets();
    void load_day(const char* map_name, const char* folder);

    // One tick; the scene is not read.
    void update(Scene* scene);
    // Places the sun and the moon, fades the night sky and hands on the scattering.
    void update_sky(View3D* view);
    void new_day() {}

    // 1-based; 0 when none.
    int16_t find_preset(const char* name) const;
    // 1-based; -1 when none.
    int16_t find_special_preset(const char* name) const;
    void copy_preset(int32_t index);
    void start_transition(int32_t index, float minutes);
    void start_special_blend(int32_t special_index, float minutes, float weight);
    void apply_to_lights();
    // The preset of the entry in force now, at once.
    void apply_schedule_now();
    void clear_scene_lights(View3D* view);
    // Whether nothing of the view's scene stands between the point and the eye.
    int32_t is_point_visible(View3D* view, const D3DVECTOR& point);

    // Moves the change toward the scheduled preset on by that many minutes.
    void advance_day_blend(float minutes);

private:
    void advance_special_blend(float minutes);
    void create_lights(Scene* scene);
    void forget_billboard(Billboard*& billboard, Scene* scene);
    Billboard* make_sky_billboard(const D3DVECTOR& at, float size, const char* texture, View3D* view);
};

extern LightSys light_sys;
