#pragma once
// The fog of one 3D view: fixed-function distance fog through the device layer's state
// cache, and two texture methods (a distance gradient and a height-fog table) for draws on
// the vertex-shader path.
#include <cstdint>

class GfxTexture;

class Fog {
public:
    // Fog methods (bits of get_methods).
    enum : int32_t { METHOD_FIXED = 2, METHOD_GRADIENT = 4, METHOD_HEIGHT = 8 };

    GfxTexture* height_texture;
    int32_t height_tex_height, height_tex_width;
    int32_t height_filled;
    uint32_t height_colour;
    float height_density;
    float band_low, band_high;
    float scene_low, scene_high;
    float scene_diagonal;
    float height_filled_for;
    GfxTexture* gradient_texture;
    int32_t gradient_height, gradient_width;
    int32_t gradient_filled;
    uint32_t fog_colour;
    uint8_t changed;
    uint8_t fog_on;
    float fog_start, fog_end;

    Fog();
    ~Fog();
    Fog(const Fog&) = delete;
    Fog& operator=(const Fog&) = delete;

    void init();
    void release();
    void set_fog(uint32_t colour, float start, float end);
    void set_height_fog(uint32_t colour, float density, float low, float high, float min_x, float min_y,
                        float min_z, float max_x, float max_y, float max_z);
    int32_t get_methods() const;
    void apply(int32_t method, int32_t stage, float viewer_x, float viewer_y, float viewer_z);
    void end_pass();
    void refresh();

    void create_gradient_texture(int32_t width, int32_t height);
    void create_height_texture(int32_t width, int32_t height);
    // Makes a fog texture; this system makes none, so the texture methods stay unused.
    int32_t create_texture(GfxTexture** out, int32_t width, int32_t height);
    int32_t fill_gradient();
    void fill_height_table(float viewer_height);
};
