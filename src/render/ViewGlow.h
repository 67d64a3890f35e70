#pragma once
// The glow of a 3D view: glow-flagged meshes of the view shine. The view is drawn once more
// into an alpha mask holding only the glowing materials; the glowing colours are cut out of
// the frame, blurred with a nine-tap Gaussian in two pixel-shader passes and added onto the
// screen. Made when the view's glow is first switched, released with the view.
#include <cstdint>

class GfxSurface;
class QuadView;
class RenderTargetTexture;
class ScreenQuad;
class View3D;

class ViewGlow {
public:
    uint8_t mode = 0; // 0 off, any other value on
    uint8_t created = 0;
    QuadView* view = nullptr;
    ScreenQuad* small_quad = nullptr;
    int16_t small_width = 0, small_height = 0;
    ScreenQuad* full_quad = nullptr;
    int16_t width = 0, height = 0; // the back buffer's when made
    RenderTargetTexture* mask = nullptr;
    GfxSurface* depth_surface = nullptr;
    int32_t depth_width = 0, depth_height = 0;
    RenderTargetTexture* tex1 = nullptr;
    RenderTargetTexture* tex5 = nullptr;
    RenderTargetTexture* tex2 = nullptr;
    RenderTargetTexture* tex3 = nullptr;
    RenderTargetTexture* tex4 = nullptr;
    uint8_t tint[4] = {250, 250, 250, 100}; // blue, green, red, alpha of the composite

    ViewGlow();
    ViewGlow(const ViewGlow&) = delete;
    ViewGlow& operator=(const ViewGlow&) = delete;
    ~ViewGlow();

    void create();
    void release();
    // A non-zero mode needs a device with pixel shaders 2.0 and four textures.
    bool set_mode(uint8_t new_mode);
    // The view's frame, with the glow added while it is on.
    void render(View3D* view3d, int32_t argument);
    static void set_update_interval(int16_t frames);
    static void request_rebuild(uint8_t flag);
    void rebuild_if_requested();
    static void compute_kernels_for(int32_t h_width, int32_t v_height);
    void compute_kernels();
    static void set_blur(float mean, float deviation, float scale, bool recompute);
    void set_blur_mean(float value, bool recompute);
    void set_blur_deviation(float value, bool recompute);
    void set_blur_scale(float value, bool recompute);
    void set_strength(uint8_t alpha) { tint[3] = alpha; }
    // The depth-stencil surface of the glow's own mask render (nothing asks for one).
    void create_depth_surface(int32_t w, int32_t h);
    void release_depth_surface();

private:
    static ScreenQuad* make_quad(int32_t w, int32_t h);
    // The plain picture: with shadows when the options ask for them.
    static void plain_render(View3D* view3d, int32_t argument);
};

// The glow pass being drawn: 0 none, 1 scene, 2 mask, 3 cut-out, 4 and 5 blur, 6 composite.
// The draws read it through the device layer's render stage.
extern int32_t glow_pass;
extern int16_t glow_update_interval;
extern int16_t glow_update_counter;
extern uint8_t glow_rebuild_request;
extern float glow_intensity; // 0 or less switches the glow's passes off
extern float blur_mean, blur_deviation, blur_scale;
// The blur kernel of the object glow's two passes, nine taps each way.
extern float glow_h_weights[9];
extern float glow_h_offsets[9];
extern float glow_v_weights[9];
extern float glow_v_offsets[9];
