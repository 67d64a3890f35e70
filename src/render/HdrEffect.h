#pragma once
// The HDR post effect: the 3D view is drawn into a floating-point scene texture, its bright
// parts are extracted and blurred (bloom), its luminance is measured down to one texel and
// adapted over time, and the scene is tone-mapped onto the back buffer. Every pass after
// the first draws one screen quad through the effect's own quad view, whose flag 0x8000
// makes each draw take the pixel shader of the current pass.
#include "render/ScreenQuad.h"

#include <cstdint>

class GfxSystem;
class QuadView;
class RenderTargetTexture;
class View3D;
struct GfxCaps;

class HdrEffect {
public:
    static constexpr int PASSES = 11;
    static constexpr int MAX_QUADS = 10;
    static constexpr int LUM_TEXTURES = 6;

    struct QuadRecord {
        ScreenQuad* quad;
        int32_t width, height;
    };

    // Pass being drawn: 0 none, 1 scene, 2 bright pass, 3 down-sampling, 4 and 5 horizontal
    // and vertical bloom, 7 luminance, 8 luminance down-sampling, 9 adaptation, 10 tone mapping.
    int32_t pass = 0;
    // The pixel shader loaded for each pass, -1 none.
    int32_t shader_index[PASSES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    uint8_t pass_enabled[PASSES] = {};
    int32_t state = 0; // 0 released, 1 initialised, 2 targets made
    uint8_t adaptation_on = 0;
    uint8_t bloom_on = 0;
    int32_t mode = 0;
    float exposure = 0;
    float bright_threshold = 0;
    float gaussian_scalar = 0;
    float h_weights[9] = {}, h_offsets[9] = {};
    float v_weights[9] = {}, v_offsets[9] = {};
    QuadView* view = nullptr;
    QuadRecord quads[MAX_QUADS] = {};
    int32_t quad_count = 0;
    uint32_t target_format = 0;
    uint32_t filter_format = 0;
    RenderTargetTexture* scene = nullptr;
    RenderTargetTexture* bright_pass = nullptr;
    RenderTargetTexture* down_sample = nullptr;
    RenderTargetTexture* h_blur = nullptr;
    RenderTargetTexture* v_blur = nullptr;
    float scene_offsets[4][4] = {};
    float bright_offsets[16][4] = {};
    uint32_t lum_format = 0;
    RenderTargetTexture* lum[LUM_TEXTURES] = {};
    RenderTargetTexture* adapted = nullptr;
    RenderTargetTexture* adapted_last = nullptr;
    RenderTargetTexture* fixed_lum = nullptr;
    int32_t lum_step = 0; // the luminance texture pass 8 reads, 0 otherwise
    float lum_offsets[LUM_TEXTURES][9][4] = {};
    uint8_t flag = 0; // stored, read by nothing

    HdrEffect() = default;
    HdrEffect(const HdrEffect&) = delete;
    HdrEffect& operator=(const HdrEffect&) = delete;
    ~HdrEffect();

    // Pixel shaders 2.0 and a floating-point texture format that filters and renders. Our
    // device reports pixel shaders 2.0 and accepts every float format it knows for filtering
    // and as a render target, so it finds A16B16G16R16F for the scene and bloom targets
    // (filter and target format alike; asked first, as half the bytes of A32B32G32R32F make
    // the full-screen passes cheaper and its range and precision are ample for a frame) and
    // G32R32F for the luminance chain.
    bool check_support(GfxSystem* system, const GfxCaps& caps, uint32_t adapter_format);
    void init();
    void release();
    // One HDR frame of a 3D view; `after` runs the view's hook after the frame.
    void render(View3D* view3d, bool after);
    void set_bloom(uint8_t on) { bloom_on = on; }
    void set_adaptation(uint8_t on);
    void cycle_mode() { mode = mode >= 2 ? 0 : mode + 1; }
    void set_flag(uint8_t value) { flag = value; }
    // After a change of display mode or of the windowed flag.
    void on_display_change();
    void compute_bloom_kernels();
    void compute_sample_offsets();
    // 0 when every target was made, 1 at the first failure.
    int32_t create_targets();
    void clear_targets();
    void create_view();
    // The quad of that size, made on first use; null once the ten records are taken.
    ScreenQuad* get_quad(int32_t w, int32_t h);

    // Every texture of the frame is there.
    bool targets_ready() const;
    // The normal density with mean 0 and deviation 0.8.
    static float gaussian(float x, float mean = 0.0f, float deviation = 0.8f);

private:
    void set_view_size(int32_t w, int32_t h);
    // Draws one pass's quad into the current render target.
    void draw_pass(int32_t number, RenderTargetTexture* target_texture, int32_t blend, int32_t stage,
                   int32_t filter, Texture* t0, Texture* t1 = nullptr, Texture* t2 = nullptr);
};

extern HdrEffect hdr_effect;
