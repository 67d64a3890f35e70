/*
 * Swaps the placeholder wall texture in a lift part's mesh for the wall texture of the place where
 * the part stands, leaving the mesh unchanged when no such texture is found.
 */
#include "item/ItemFoodLift.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "tables/TextureRes.h"

#include <strings.h>

int32_t ItemFoodLift::apply_wall_texture(Plane* mesh) const {
    const Floor* f = floor_array.get_floor(floor);
    if (!mesh || !f) return 0;
    const Room* room = room_id ? f->get_room(room_id) : nullptr;
    // A wall texture of 0 in the room means it has none of its own.
    const int32_t wall = room && room->wall_texture ? room->wall_texture : f->wall_texture;
    const TextureInfo* info =
        wall >= 1 && wall <= wall_texture_res.rec_count ? wall_texture_res.get(wall) : nullptr;
    if (!info) return 0;
    Texture* texture = texture_manager.get(info->name);
    if (!texture) return 0;
    int32_t changed = 0;
    for (int32_t m = 0; m < mesh->material_count; ++m) {
        Material& mat = mesh->materials[m];
        if (!mat.textures[0] || strcasecmp(mat.textures[0]->name, "DUMBWALL")) continue;
        mat.set_texture(0, texture);
        ++changed;
    }
    // Gives back the one reference taken by get above, however many materials were changed.
    texture_manager.release(texture);
    return changed;
}
