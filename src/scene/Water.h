#pragma once
// One rectangular water surface of a city map (pond, pool, fountain): a flat grid mesh that
// is its sector's geometry, textured by the water detail option, and faded near the camera
// so that the ground shows through close to the viewer.
#include "platform/math/MathTypes.h"

#include <cstdint>

class Plane;
class Sector;
class Texture;

class Water {
public:
    static constexpr int MAX_EFFECTS = 2;
    static constexpr int NAME_LEN = 64;
    static constexpr float CELL = 512.0f;        // longest cell side in world units
    static constexpr int32_t MAX_SIDE = 255;     // vertices along a side: 255 x 255 fit 16-bit indices
    static constexpr float FADE_REACH = 4000.0f; // the window of vertices a fade touches
    static constexpr uint32_t FULL_COLOUR = 0xFFFFFFFF;
    static constexpr uint32_t PLAIN_COLOUR = 0xFF415033; // red 65, green 80, blue 51

    uint8_t map_flag;
    uint8_t initialised;
    int32_t map_value;
    int32_t effects[MAX_EFFECTS]; // particle-script member numbers
    int32_t effect_count;
    void* city_map; // the owning city map, set by its loader
    char env_texture[NAME_LEN];
    char bump_name[NAME_LEN]; // texture-effect base name; "s_..." names an effect set
    int32_t tile_u, tile_v;   // world units per texture repeat
    int32_t unused;
    Sector* sector; // whose geometry plane is the water mesh
    int32_t material;
    Texture* reflection; // the shared reflection texture in use
    uint8_t faded;
    D3DVECTOR fade_centre;
    D3DVECTOR offset;
    D3DVECTOR min, max; // the surface lies at max.z
    int32_t id;         // slot in water_array

    Water();

    void init(const D3DVECTOR& corner1, const D3DVECTOR& corner2, Sector* sector, float x_offset,
              float y_offset, const char* env_texture, const char* effect_name, int32_t tile_u,
              int32_t tile_v, uint8_t map_flag, uint8_t ignored, int32_t map_value);
    void deinit();
    // Looks name + ".TXT" up among the particle scripts (compiled); a third effect is ignored.
    void add_effect(const char* name);
    // The material again after the water options changed.
    void refresh();
    void detach();
    void release_reflection();
    void build();
    void build_mesh();
    void setup_material();
    void reset_colours();
    void update_fade();

    Plane* plane() const;
    // Grid size in vertices (columns W, rows H) and the cell steps.
    int32_t columns() const;
    int32_t rows() const;

private:
    void refresh_plane();
    void pool_fallback(bool& bump);
    void fill_from_effect(int32_t effect);
    void take_reflection(bool attach_colour);
    // The vertex window [c0, c1) x [r0, r1) around a point.
    void window(const D3DVECTOR& p, int32_t& c0, int32_t& c1, int32_t& r0, int32_t& r1) const;
};
