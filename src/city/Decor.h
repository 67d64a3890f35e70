#pragma once
// A decor object placed in a city or in a place: a world object that shows one decor model
// through one actor of the views. It holds one reference on its model, its own texture
// overrides and the delays of its model's lights.
#include "scene/WorldObject.h"

#include <cstdint>

class DecorInfo;
class File;
class View3D;

// A texture of the model drawn as another on one decor.
struct TextureOverride {
    static constexpr int NAME_LEN = 32;
    char texture[NAME_LEN + 1];
    char replacement[NAME_LEN + 1];
};
static_assert(sizeof(TextureOverride) == 66, "an override is 66 bytes on file");

class Decor final : public WorldObject {
public:
    static constexpr int32_t OWN_SIZE = 53; // its packed block on file, pointers as 4-byte slots

    int32_t decor_id = 0;
    DecorInfo* model = nullptr;
    int16_t city_id = 0;
    int16_t place_id = 0; // floor number of its place
    float placed_position[3] = {};
    float placed_direction = 0;
    float placed_scale = 0;
    int32_t actor_id = 0;
    uint8_t selected = 0;
    TextureOverride** texture_overrides = nullptr;
    int16_t texture_override_count = 0;
    int16_t* light_offsets = nullptr;
    int16_t light_offset_count = 0; // 0 not prepared, -1 no lit material
    int32_t map_item_id = 0;

    Decor() = default;
    ~Decor();
    Decor(const Decor&) = delete;
    Decor& operator=(const Decor&) = delete;

    using WorldObject::init;
    void init(int32_t city, int32_t place, DecorInfo* model, uint8_t selected);
    void deinit() override;

    float* set_position(float x, float y, float z) override;
    void place_at(float x, float y, float z) override;
    void set_h_dir(float radians) override;
    void set_v_dir(float radians) override { v_dir = radians; }
    void set_r_dir(float radians) override { r_dir = radians; }
    uint8_t is_type_enabled() override;
    void update_lights() override;
    uint8_t can_draw_in_view(const View3D* view, int32_t pass) override;

    void set_texture_override(const char* texture, const char* replacement);
    void remove_texture_override(const char* texture);
    void remove_texture_override_at(int32_t n);
    // Override n (from 1), null outside.
    const TextureOverride* get_texture_override(int32_t n) const;
    int32_t get_texture_override_count() const { return texture_override_count; }
    // The two names of override n; false outside.
    bool get_texture_override(int32_t n, const char*& texture, const char*& replacement) const;

    void prepare_light_offsets();
    bool is_lit_model() const;

    // The world-object data, the block, the model's folder and name, the overrides and the
    // light offsets. A record that is short, names a folder outside the game data or a model
    // that cannot be had answers 0 and leaves the decor as it was.
    int32_t write(File* file) override;
    int32_t read(File* file) override;

private:
    void free_overrides();
};
