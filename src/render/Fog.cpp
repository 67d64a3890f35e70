/*
 * Keeps a view's fog settings and turns them into device state, or into textures and shader
 * constants, when a draw asks for fog. set_fog and set_height_fog store values and clear the
 * filled flag of a texture that no longer matches; apply refills it if needed, binds it and writes
 * its constants. get_methods decides from the device's abilities which methods apply accepts. init
 * comes first, and end_pass switches fixed-function fog off again. create_texture supplies no
 * texture, so the two texture methods bind nothing.
 */
#include "render/Fog.h"

#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"
#include "render/VertexShaderManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Fixed-function fog is there when the device fogs vertices or pixels; vertex fog is
// preferred when it has both.
bool has_vertex_fog() {
    return (sys3d.caps.raster_caps & GFX_PRASTERCAPS_FOGVERTEX) != 0;
}
bool has_table_fog() {
    return (sys3d.caps.raster_caps & GFX_PRASTERCAPS_FOGTABLE) != 0;
}

void write_fog_constant(float a, float b, float c, float d) {
    if (!sys3d.vs_manager) return;
    const float v[4] = {a, b, c, d};
    sys3d.vs_manager->set_constant(nullptr, VSC_FOG_CONSTANT, 0, 1, v);
    sys3d.vs_manager->constants_dirty |= VertexShaderManager::CHANGED_FOG;
}
} // namespace

Fog::Fog() {
    // Gives null textures, cleared flags and a scene diagonal of 0. This works only while the
    // members are plain values and pointers.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

Fog::~Fog() {
    release();
}

// Sets the texture pointers to null without releasing them, so a second init has to follow a
// release.
void Fog::init() {
    gradient_width = 128;
    gradient_height = 1;
    height_tex_width = 256;
    height_tex_height = 256;
    gradient_texture = nullptr;
    height_texture = nullptr;
    gradient_filled = 0;
    height_filled = 0;
    create_gradient_texture(128, 1);
    create_height_texture(256, 256);
    sys3d.set_fog_enable(0);
    fog_on = 0;
    changed = 1;
}

void Fog::release() {
    if (gradient_texture) gradient_texture->release();
    gradient_texture = nullptr;
    if (height_texture) height_texture->release();
    height_texture = nullptr;
}

void Fog::set_fog(uint32_t colour, float start, float end) {
    if (colour != fog_colour || start != fog_start || end != fog_end) changed = 1;
    // The gradient's texels hold only the colour and an alpha ramp. Start and end reach the shader
    // as constants, so changing them needs no refill.
    if (colour != fog_colour) gradient_filled = 0;
    fog_colour = colour;
    fog_start = start;
    fog_end = end;
    sys3d.set_fog_start(start);
    sys3d.set_fog_end(end);
}

void Fog::set_height_fog(uint32_t colour, float density, float low, float high, float min_x, float min_y,
                         float min_z, float max_x, float max_y, float max_z) {
    // Colour, density and band are baked into the table's texels, so a change to one of them
    // forces a refill.
    if (colour != height_colour || density != height_density || low != band_low || high != band_high) {
        height_filled = 0;
        height_colour = colour;
        height_density = density;
        band_low = low;
        band_high = high;
    }
    const float dx = max_x - min_x, dy = max_y - min_y, dz = max_z - min_z;
    // With a stored diagonal of 100, a box of 80 passes both ratio tests (0.8 and 1.25), while one
    // of 140 fails the second (0.71). After the constructor the stored diagonal is 0, so the
    // second ratio is 0, or not a number for an empty box, and the first box gets stored.
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A box about as big as the one the table was made for, inside its height range and
    // filling most of it, keeps the table.
    const bool keep = d / scene_diagonal >= 0.75f && scene_diagonal / d >= 0.75f && min_z >= scene_low &&
                      max_z <= scene_high && dz / (scene_high - scene_low) >= 0.75f;
    if (!keep) {
        height_filled = 0;
        scene_high = max_z;
        scene_low = min_z;
        scene_diagonal = d;
    }
}

int32_t Fog::get_methods() const {
    int32_t m = 0;
    if (has_vertex_fog() || has_table_fog()) m |= METHOD_FIXED;
    if (sys3d.vs_major >= 1 && (sys3d.caps.texture_caps & GFX_PTEXTURECAPS_PERSPECTIVE))
        m |= METHOD_GRADIENT | METHOD_HEIGHT;
    return m;
}

void Fog::apply(int32_t method, int32_t stage, float, float, float viewer_z) {
    // An unsupported texture method has its stage turned off, so nothing set up there earlier
    // blends in. A stage of -1 leaves the stages alone.
    if (!(get_methods() & method)) {
        if (method != METHOD_FIXED && stage != -1) {
            sys3d.set_color_op(stage, GFX_TOP_DISABLE);
            sys3d.set_alpha_op(stage, GFX_TOP_DISABLE);
        }
        return;
    }
    // A material with this flag gets no fog by any method, and fixed fog left on by an earlier
    // draw is switched off.
    if (sys3d.current.material_flags & 0x800) {
        end_pass();
        return;
    }
    if (method == METHOD_FIXED) {
        if (!fog_on) {
            sys3d.set_fog_enable(1);
            fog_on = 1;
        }
        sys3d.set_fog_color(fog_colour);
        if (has_vertex_fog()) {
            // A vertex shader writes the fog factor itself.
            sys3d.set_fog_vertex_mode(sys3d.current_vs_id != -1 ? GFX_FOG_NONE : GFX_FOG_LINEAR);
            sys3d.set_fog_table_mode(GFX_FOG_NONE);
        } else {
            sys3d.set_fog_vertex_mode(GFX_FOG_NONE);
            sys3d.set_fog_table_mode(GFX_FOG_LINEAR);
        }
        sys3d.set_fog_start(fog_start);
        sys3d.set_fog_end(fog_end);
        if (sys3d.vs_manager) sys3d.vs_manager->constants_dirty |= VertexShaderManager::CHANGED_FOG;
        sys3d.set_range_fog_enable((sys3d.caps.raster_caps & GFX_PRASTERCAPS_FOGRANGE) ? 1 : 0);
        changed = 0;
        return;
    }
    if (stage == -1) return;
    if (method == METHOD_GRADIENT) {
        create_gradient_texture(128, 1);
        if (gradient_texture && (gradient_filled || fill_gradient())) {
            sys3d.bind_texture(stage, gradient_texture);
            // An empty range is taken as the smallest one, so the fog switches at its start.
            const float range = std::max(fog_end - fog_start, VertexShaderManager::MIN_FOG_RANGE);
            write_fog_constant(fog_start, fog_end, 1.0f / range, 0.0f);
        }
    } else if (method == METHOD_HEIGHT) {
        create_height_texture(256, 256);
        // Each row depends on the viewer's height, so a change of height alone makes the table
        // stale.
        if (height_texture && (height_filled_for != viewer_z || !height_filled)) fill_height_table(viewer_z);
        if (height_texture && height_filled) {
            sys3d.bind_texture(stage, height_texture);
            const float range = scene_high - scene_low;
            // These follow the table's layout: a height plus the first value, times the second,
            // gives its row as 0 to 1, and the third scales a distance to its column. A flat or
            // empty box gives 0 instead of a division by zero.
            write_fog_constant(-scene_low, range != 0.0f ? 1.0f / range : 0.0f,
                               scene_diagonal != 0.0f ? 1.0f / scene_diagonal : 0.0f, 0.0f);
        }
    }
}

void Fog::end_pass() {
    if (!fog_on) return;
    sys3d.set_fog_enable(0);
    fog_on = 0;
}

void Fog::refresh() {
    changed = 1;
    sys3d.set_fog_enable(fog_on ? 1 : 0);
}

void Fog::create_gradient_texture(int32_t width, int32_t height) {
    if (gradient_texture && gradient_width == width && gradient_height == height) return;
    GfxTexture* t = nullptr;
    // The old texture goes only once the new one exists, so a failure keeps the old one with its
    // size and filled flag.
    if (!create_texture(&t, width, height)) return;
    if (gradient_texture) gradient_texture->release();
    gradient_texture = t;
    gradient_width = width;
    gradient_height = height;
    gradient_filled = 0;
}

void Fog::create_height_texture(int32_t width, int32_t height) {
    if (height_texture && height_tex_width == width && height_tex_height == height) return;
    GfxTexture* t = nullptr;
    if (!create_texture(&t, width, height)) return;
    if (height_texture) height_texture->release();
    height_texture = t;
    height_tex_width = width;
    height_tex_height = height;
    height_filled = 0;
}

int32_t Fog::create_texture(GfxTexture** out, int32_t, int32_t) {
    *out = nullptr;
    return 0;
}

int32_t Fog::fill_gradient() {
    GfxLockedRect lr;
    if (!gradient_texture || gradient_texture->lock_rect(0, &lr, nullptr, 0) != GFX_OK) {
        gradient_filled = 0;
        return 0;
    }
    for (int32_t y = 0; y < gradient_height; y++) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + (size_t)y * lr.pitch);
        for (int32_t x = 0; x < gradient_width; x++) {
            // Alpha rises along the row: at a width of 128, x = 64 gives 127 and the last texel, x
            // = 127, gives 253.
            const uint32_t a = (uint32_t)(255 * x / gradient_width);
            row[x] = (fog_colour & 0x00FFFFFF) | (a << 24);
        }
    }
    gradient_texture->unlock_rect(0);
    gradient_filled = 1;
    return 1;
}

void Fog::fill_height_table(float viewer_height) {
    GfxLockedRect lr;
    if (!height_texture || height_texture->lock_rect(0, &lr, nullptr, 0) != GFX_OK) return;
    const float range = scene_high - scene_low;
    // The fixed 256 rows and columns rely on the 256 x 256 size that init and apply ask for.
    for (int i = 0; i < 256; i++) {
        const float p = scene_low + (float)i * range / 256.0f;
        // The share of the sight line between the viewer's height and the point's height
        // that runs inside the band.
        const float lo = std::min(viewer_height, p), hi = std::max(viewer_height, p);
        // A viewer at 0, a point at 100 and a band of 20 to 60 give (60 - 20) / 100 = 0.4. At
        // equal heights the line is level, so it is wholly inside the band or wholly outside.
        float inside;
        if (hi > lo)
            inside = std::max(0.0f, std::min(hi, band_high) - std::max(lo, band_low)) / (hi - lo);
        else
            inside = (lo >= band_low && lo <= band_high) ? 1.0f : 0.0f;
        // Column j stands for a distance of j / 256 of the diagonal. With 0.4 inside, density 0.01
        // and a diagonal of 1000, step is 0.015625, so column 32 is about half opaque and columns
        // from 64 on are held at 1.
        const float step = inside * height_density * scene_diagonal / 256.0f;
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + (size_t)i * lr.pitch);
        for (int j = 0; j < 256; j++) {
            const float a = std::clamp((float)j * step, 0.0f, 1.0f);
            row[j] = (height_colour & 0x00FFFFFF) | ((uint32_t)(255.0f * a) << 24);
        }
    }
    height_texture->unlock_rect(0);
    height_filled_for = viewer_height;
    height_filled = 1;
}
