#include "ui/ScreenTextureHold.h"

#include "core/ErrorReport.h"
#include "render/Sys3D.h"
#include "render/TextureManager.h"

namespace {
constexpr int32_t DEVICE_CREATED = 3;
} // namespace

Texture* take_screen_texture(const char* name) {
    if (sys3d.state < DEVICE_CREATED || !sys3d.device) return nullptr;
    Texture* t = texture_manager.get(name);
    if (!t) error_report.fatal("Cannot load the interface texture \"%s\".", name);
    return t;
}

// Once the texture cache has been torn down (the engine shut down, at exit or before a restart
// of the engine), every texture it gave is gone with it: a screen that still holds some only
// forgets them.
void ScreenTextureHold::forget_stale() {
    if (lifetime == texture_manager.lifetime) return;
    for (Texture*& t : textures)
        t = nullptr;
    lifetime = texture_manager.lifetime;
}

Texture* ScreenTextureHold::take(int slot, const char* name) {
    if (slot < 0 || slot >= SLOTS) return nullptr;
    forget_stale();
    if (!textures[slot]) textures[slot] = take_screen_texture(name);
    return textures[slot];
}

Texture* ScreenTextureHold::get(int slot) {
    if (slot < 0 || slot >= SLOTS) return nullptr;
    forget_stale();
    return textures[slot];
}

void ScreenTextureHold::release(int slot) {
    if (slot < 0 || slot >= SLOTS) return;
    forget_stale();
    if (!textures[slot]) return;
    if (sys3d.device) texture_manager.release(textures[slot]);
    textures[slot] = nullptr;
}

void ScreenTextureHold::release_all() {
    for (int i = 0; i < SLOTS; ++i)
        release(i);
}

void ScreenTextureHold::closed(uint32_t now) {
    close_time = now ? now : 1;
}

bool ScreenTextureHold::update(bool visible, uint32_t now, uint32_t delay, Bound bound) {
    if (visible || close_time == 0) return false;
    const uint32_t since = now - close_time;
    if (bound == AFTER ? since <= delay : since < delay) return false;
    release_all();
    close_time = 0;
    return true;
}
