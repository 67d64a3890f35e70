// The picture of a saved game: the view drawn into the frame's top-left corner, copied out,
// and the corner put back as it was, so the player's frame does not show it.
#include "platform/BmpWriter.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/RenderTargetTexture.h"
#include "render/Sys3D.h"
#include "save/GameFile.h"
#include "save/SaveFileIo.h"
#include "scene/View3D.h"

#include <vector>

namespace {
// BGRA rows top first into RGBA rows bottom first.
bool read_surface(GfxSurface* surface, int32_t size, std::vector<uint8_t>& rgba) {
    GfxLockedRect locked;
    if (surface->lock_rect(&locked, nullptr, GFX_LOCK_READONLY) != GFX_OK) return false;
    rgba.assign(size_t(size) * size * 4, 0);
    for (int32_t y = 0; y < size; ++y) {
        // Rows are stepped by the surface's pitch, not by size * 4, since a locked row can be
        // longer in memory than its pixels.
        const auto* src = static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
        // The flip: with a size of 4, source row 0 lands in row 3 and source row 3 in row 0.
        uint8_t* dst = rgba.data() + size_t(size - 1 - y) * size * 4;
        for (int32_t x = 0; x < size; ++x) {
            dst[x * 4 + 0] = src[x * 4 + 2];
            dst[x * 4 + 1] = src[x * 4 + 1];
            dst[x * 4 + 2] = src[x * 4 + 0];
            // The surface's own alpha is dropped, so the picture is opaque whatever the drawing
            // left there.
            dst[x * 4 + 3] = 255;
        }
    }
    surface->unlock_rect();
    return true;
}

// Null when the texture or its base is missing; a surface handed out is the caller's to release.
GfxSurface* level0(RenderTargetTexture* texture) {
    GfxSurface* surface = nullptr;
    if (texture && texture->base_texture) texture->base_texture->get_surface_level(0, &surface);
    return surface;
}
} // namespace

int32_t GameFile::save_thumbnail(View3D* view) {
    char picture[NAME_SIZE];
    thumbnail_name(picture);
    GfxDevice* device = sys3d.device;
    // Nothing has been acquired yet, so this early return has nothing to give back.
    if (!picture[0] || !view || !device) return 0;

    const int32_t size = THUMBNAIL_SIZE;
    RenderTargetTexture* picture_target = RenderTargetTexture::make(size, size, 0);
    RenderTargetTexture* corner_target = RenderTargetTexture::make(size, size, 0);
    GfxSurface* picture_surface = level0(picture_target);
    GfxSurface* corner_surface = level0(corner_target);
    GfxSurface* frame = nullptr;
    device->get_render_target(0, &frame);

    bool written = false;
    // A missing surface skips the drawing but still reaches the releases below, which is why each
    // of those tests for null first.
    if (picture_surface && corner_surface && frame) {
        const GfxRect corner = {0, 0, size, size};
        // The corner must be copied before the view draws, because the drawing goes over these
        // same pixels of the frame.
        device->stretch_rect(frame, &corner, corner_surface, nullptr, GFX_TEXF_LINEAR);

        // Setting the small viewport replaces the view's targets and bounds, so they are held here
        // to be set again once the picture is taken.
        VgaBuf* const target = view->target_surface;
        VgaBuf* const depth = view->depth_surface;
        const int32_t x1 = view->x1, y1 = view->y1, x2 = view->x2, y2 = view->y2;
        // The bounds are inclusive, hence the - 1: a width of size pixels runs from 0 to size - 1.
        view->set_viewport(nullptr, nullptr, 0, 0, size - 1, THUMBNAIL_SCENE_HEIGHT - 1);
        if (view->can_render()) {
            view->pre_render();
            view->render(1);
        }
        // Taken while the corner still shows the drawn view; after the corner is put back, the
        // frame no longer holds the picture.
        device->stretch_rect(frame, &corner, picture_surface, nullptr, GFX_TEXF_LINEAR);
        view->set_viewport(target, depth, x1, y1, x2, y2);
        device->stretch_rect(corner_surface, nullptr, frame, &corner, GFX_TEXF_LINEAR);

        std::vector<uint8_t> rgba;
        // Reading waits until the frame and the view are restored, so a failed lock or file write
        // changes only the result. The rows come out bottom first, as the writer takes them.
        written = read_surface(picture_surface, size, rgba) &&
                  bmp_write_rgba_bottom_up(save_io::full_path(picture).c_str(), size, size, rgba.data());
    }
    if (frame) frame->release();
    if (picture_surface) picture_surface->release();
    if (corner_surface) corner_surface->release();
    RenderTargetTexture::give_back(picture_target);
    RenderTargetTexture::give_back(corner_target);
    return written ? 1 : 0;
}
