#pragma once
// The performance stage, global `performance_stage`: a small 3D layer drawn over the current
// frame with its own scene (one sector, one ambient light) and full-screen view, holding
// short-lived effects placed at screen points. An effect shows a model, optionally a particle
// effect and a bitmap, and either stays for a time or travels to a target point along a
// straight line or an arc, lingers, and is removed. The tile game adds its cue effects here.
#include "scene/WorldObject.h"

#include <cstdint>
#include <vector>

class Actor;
class Scene;
class Sector;
class Texture;
class View3D;

class StageEffect : public WorldObject {
public:
    static constexpr int32_t OBJECT_TYPE = 19;
    enum : int32_t { TIMED = 1, STRAIGHT = 2, ARC = 3 };
    static constexpr float BOUND_RADIUS = 20000.0f;

    Actor* actor = nullptr;
    int32_t model = 0; // a unique model, or an item when `is_item_model`
    int32_t particle_system = 0, particle_instance = 0;
    uint8_t initialised = 0;
    int32_t show_time = 0; // game clock, ms
    int32_t end_time = -1; // -1 until known
    int32_t id = 0;
    uint8_t is_item_model = 0;
    uint8_t shown = 0;
    int32_t mode = 0;
    float target_position[3] = {};
    float position[3] = {}; // where it stands in the layer's scene
    int32_t current_x = 0, current_y = 0;
    int32_t start_x = 0, start_y = 0, end_x = 0, end_y = 0;
    int32_t control1_x = 0, control1_y = 0, control2_x = 0, control2_y = 0;
    float t = 0, dt = 0;
    int32_t step_length = -1; // squared screen length of one arc step
    float step_length_t = 0;
    float step_dx = 0, step_dy = 0;
    int32_t step_count = 0, step_index = 0;
    int32_t linger = 0;
    uint8_t has_bitmap = 0;
    Texture* bitmap_texture = nullptr;
    char bitmap_name[9] = {};
    int32_t bitmap_width = 0, bitmap_height = 0;

    StageEffect() { type = OBJECT_TYPE; }
    virtual ~StageEffect() { deinit(); }

    void init(const char* model_name, const char* particle_name, const char* bitmap, Texture* texture,
              int32_t width, int32_t height);
    void deinit() override;
    bool is_arrived();
    void curve_point(float at, int32_t& x, int32_t& y) const;
};

class PerformanceStage {
public:
    uint8_t loaded = 0;
    View3D* view = nullptr;
    Scene* scene = nullptr;
    Sector* sector = nullptr;
    int32_t next_id = 1;
    std::vector<StageEffect*> effects;
    Texture* held_texture = nullptr;
    uint8_t colour[4] = {};

    ~PerformanceStage() { deinit(); }
    void init();
    void deinit();
    // `arc` chooses the curved flight; end (-1, -1) with a duration makes a timed effect.
    int32_t add_effect(const char* model_name, const char* particle_name, int32_t start_x, int32_t start_y,
                       int32_t delay, int32_t duration, int32_t end_x, int32_t end_y, int32_t linger, bool arc,
                       const char* bitmap_name, Texture* bitmap_texture, int32_t bitmap_width,
                       int32_t bitmap_height);
    void remove_effect(int32_t id);
    StageEffect* find_effect(int32_t id) const;
    void process();
    void render();
    // The scene position under a screen point.
    void screen_to_scene(int32_t x, int32_t y, float out[3]) const;

private:
    void move_to_screen_point(StageEffect& e, int32_t x, int32_t y) const;
    void step_arc(StageEffect& e) const;
};

extern PerformanceStage performance_stage;
