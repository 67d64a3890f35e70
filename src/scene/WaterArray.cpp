/*
 * Owns the water surfaces, held as pointers in slots numbered from 1, and hands out the reflection
 * targets they share by height. add creates a water and sets it up at once; remove and delete_all
 * take it down again. Reflections are counted per user, and the last release frees the record and
 * its slot.
 */
#include "scene/WaterArray.h"

#include "render/RenderTargetTexture.h"
#include "render/TargetSwitch.h"
#include "render/TextureManager.h"
#include "scene/Water.h"

#include <cmath>

WaterArray::~WaterArray() {
    delete_all();
}

int32_t WaterArray::add(const D3DVECTOR& corner1, const D3DVECTOR& corner2, int32_t, Sector* sector,
                        float x_offset, float y_offset, uint8_t map_flag, uint8_t unused_byte, float,
                        const char* env_texture, const char* effect_name, int32_t tile_u, int32_t tile_v,
                        int32_t map_value) {
    Water* water = new Water;
    waters.add(&water);
    const int32_t slot = waters.current;
    water->init(corner1, corner2, sector, x_offset, y_offset, env_texture, effect_name, tile_u, tile_v,
                map_flag, unused_byte, map_value);
    water->id = slot;
    return slot;
}

void WaterArray::remove(int32_t slot) {
    Water* water = get(slot);
    if (!water) return;
    // Water has no destructor, so deinit must come before delete: it gives back the reflection
    // share and clears the mesh's owner.
    water->deinit();
    delete water;
    waters.remove_at(slot);
}

void WaterArray::delete_all() {
    // Runs from the top down, so a removal cannot shift a slot that is still to be visited.
    for (int32_t i = size(); i >= 1; --i)
        if (Water* water = get(i)) {
            water->deinit();
            delete water;
            waters.remove_at(i);
        }
    waters.clear(1);
}

void WaterArray::clear_reflections() {
    for (WaterReflection*& r : reflections)
        r = nullptr;
}

void WaterArray::process() {
    for (int32_t i = size(); i >= 1; --i)
        if (Water* water = get(i)) water->update_fade();
}

Water* WaterArray::find_at(const D3DVECTOR& p, float margin) const {
    // Where waters overlap the highest slot wins; edges count as inside and z is not tested.
    for (int32_t i = size(); i >= 1; --i) {
        Water* w = get(i);
        if (w && p.x >= w->min.x - margin && p.x <= w->max.x + margin && p.y >= w->min.y - margin &&
            p.y <= w->max.y + margin)
            return w;
    }
    return nullptr;
}

namespace {
bool same_height(const WaterReflection* r, float h) {
    // A target made for height 100 serves heights from 90 to 110, both included.
    return r && r->height >= h - WaterArray::SAME_HEIGHT && r->height <= h + WaterArray::SAME_HEIGHT;
}
} // namespace

Texture* WaterArray::get_reflection(float height) {
    // All slots are searched before one is filled, so a match in a later slot is not duplicated.
    // The record keeps its first height.
    for (WaterReflection* r : reflections)
        if (same_height(r, height)) {
            ++r->users;
            texture_manager.add_ref(r->texture);
            return r->texture;
        }
    for (WaterReflection*& r : reflections) {
        if (r) continue;
        auto* target = static_cast<RenderTargetTexture*>(texture_manager.new_render_target());
        if (!target) return nullptr;
        // The slot is filled only after this succeeds, so a failure leaves it free.
        if (!target->create(REFLECTION_SIZE, REFLECTION_SIZE, 1, 0)) {
            texture_manager.release(target);
            return nullptr;
        }
        r = new WaterReflection;
        r->texture = target;
        r->height = height;
        r->users = 1;
        TargetSwitch::clear_fresh(target, 0xFF000000);
        return target;
    }
    // Every slot is taken by another height: this water goes without a reflection.
    return nullptr;
}

void WaterArray::release_reflection(float height) {
    for (WaterReflection*& r : reflections)
        if (same_height(r, height)) {
            texture_manager.release(r->texture);
            if (--r->users <= 0) {
                delete r;
                r = nullptr;
            }
            return;
        }
}
