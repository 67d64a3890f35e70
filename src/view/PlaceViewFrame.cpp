// What the interior view brings up to date before each frame: the items, units and decor of
// the place shown get their actors placed, blob shadows stand in while real shadows are off,
// and the items' sounds follow.
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "interior/Floor.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/ViewCamera.h"
#include "shell/GameOption.h"
#include "tables/ShadowRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/ObjectType.h"
#include "view/PlaceView.h"

#include <cmath>
#include <strings.h>

namespace {

// Items of this class are drawn by their owner, not by the view.
constexpr int16_t SELF_DRAWN_CLASS = 122;
constexpr float UNIT_OFFSET = 16.0f; // a unit stands at the centre of its 2 x 2 cell block
constexpr int8_t DECOR_SHADOW_LEVEL = 10;
constexpr int32_t BLOB_STAGE_MODE = 0x20002;
// A marked decor is drawn in see-through red (stored B, G, R, A).
constexpr uint32_t MARKED_COLOUR = 0x88FF0000;

// Colours each material and the plane itself, and only then flags the plane as changed, so the
// flag covers both writes. A plane with no materials still gets its own colour.
void mark(Plane* mesh) {
    for (int32_t m = 0; m < mesh->material_count; ++m)
        mesh->materials[m].set_diffuse(MARKED_COLOUR);
    mesh->color = MARKED_COLOUR;
    mesh->set_changed(Plane::CHANGED_ALL);
}

} // namespace

// The argument is ignored: whichever index the caller passes, sector 1 of the scene comes back, or
// null when there is no scene.
Sector* PlaceView::get_sector(int16_t) {
    Scene* scene = get_scene();
    return scene ? scene->get_sector(1) : nullptr;
}

void PlaceView::limit_camera(ViewCamera* camera) {
    constexpr float PI = 3.1415927f;
    auto wrap = [](float a) {
        // Adding or subtracting a turn never brings an infinity into range, so without this test
        // the loops below would not end. NaN also becomes 0.
        if (!std::isfinite(a)) return 0.0f;
        // The result lies above -PI and up to PI inclusive: 4.0 becomes about -2.28, and exactly
        // -PI becomes PI.
        while (a <= -PI)
            a += 2 * PI;
        while (a > PI)
            a -= 2 * PI;
        return a;
    };
    camera->projection = 0;
    camera->fov_factor = camera->ortho_scale = 0.8f;
    camera->roll = 0;
    camera->heading = wrap(camera->heading);
    camera->tilt = wrap(camera->tilt);
}

// Returns null when the decor has no model or there is no sector to hold the actor. Both are
// tested before the actor array is set up, so a failed call changes nothing.
Actor* PlaceView::create_decor_actor(Decor* decor) {
    Sector* first = get_sector(0);
    if (!decor->model || !first) return nullptr;
    if (!base_view_actors) base_view_init();
    Actor* actor = base_view_actors->get_actor(base_view_actors->add(decor->model->get_mesh()));
    actor->set_event_callback(on_actor_event);
    actor->owner = decor;
    decor->type = OBJ_DECOR;
    // Keeping the slot lets pre_render find this actor on the next frame instead of creating
    // another.
    decor->actor_id = actor->slot;
    actor->set_position(D3DVECTOR{decor->x, decor->y, decor->z});
    actor->set_yaw(decor->h_dir);
    actor->set_scale(decor->scale);
    const DecorInfo& m = *decor->model;
    // Either a blob shadow record or the first flag is enough to make the decor cast.
    actor->set_shadow_cast_flag(m.shadow_id || m.shadow_flags[0] ? 1 : 0);
    actor->set_shadow_receive_flag(m.shadow_flags[1] ? 1 : 0);
    actor->shadow_cast_level = actor->shadow_receive_level = DECOR_SHADOW_LEVEL;
    first->add_actor(actor);
    return actor;
}

void PlaceView::pre_render() {
    Place* place = get_place();
    Floor* floor = place ? place->floor : nullptr;
    // Without a floor the whole update is skipped, the item sounds included.
    if (!floor) return;

    // An item may leave the floor when it has faded out: walk from the last.
    for (size_t n = floor->items.size(); n >= 1; --n) {
        // One update may remove several items. With 5 items, if the call at n = 5 leaves 3, n = 4
        // is skipped and the walk resumes at 3.
        if (n > floor->items.size()) continue;
        Item* item = item_array.get(floor->items[n - 1].recno);
        if (item && item->item_class != SELF_DRAWN_CLASS) update_item_actor(item);
    }

    for (size_t n = floor->units.size(); n >= 1; --n) {
        Unit* unit = unit_array.get_unit(floor->units[n - 1]);
        if (!unit) continue;
        // The table is indexed by the unit's record number, so it grows before the reference is
        // taken; resizing afterwards would leave that reference dangling.
        if (size_t(unit->recno) >= walk_heights.size()) walk_heights.resize(size_t(unit->recno) + 1);
        WalkHeight& h = walk_heights[size_t(unit->recno)];
        const float wx = unit->x + UNIT_OFFSET, wy = unit->y + UNIT_OFFSET;
        // The walk height is looked up again only when the unit's centre has moved. The exact
        // float comparison works because a unit standing still yields the same sums each frame.
        if (!h.known || h.x != wx || h.y != wy) h = {wx, wy, place->get_unit_walk_z(wx, wy), 1};
        const float own_z = unit->z;
        // The actors are placed at the walk height, but the unit's own z is put back straight
        // after, so the change lasts only for this call.
        unit->z = h.z;
        update_unit_actors(unit);
        unit->z = own_z;
    }

    Scene* scene = get_scene();
    for (int32_t n = place->decor_ids.count; n >= 1; --n) {
        Decor* decor = get_decor(n);
        if (!decor || !decor->model) continue;
        Actor* actor = get_actor(decor->actor_id);
        // Actors are made on first need; a decor whose actor cannot be created is passed over and
        // tried again next frame.
        if (!actor) actor = create_decor_actor(decor);
        if (!actor) continue;
        if (Plane* mesh = actor->plane) {
            if (decor->selected) mark(mesh);
            const char *from = nullptr, *to = nullptr;
            // Override numbers start at 1, and one that reports false is skipped, leaving that
            // texture alone.
            for (int32_t k = 1; k <= decor->get_texture_override_count(); ++k)
                if (decor->get_texture_override(k, from, to)) replace_texture(mesh, from, to);
        }
        const DecorInfo& m = *decor->model;
        // Blob shadows are drawn only with shadow detail at 0, for a visible actor and a shadow
        // number from 1 to rec_count.
        if (game_option.shadow_detail == 0 && m.shadow_id >= 1 && m.shadow_id <= shadow_res.rec_count &&
            actor->visible_now && scene) {
            // The two corners centre the blob on the decor, one unit above its z: x = 100 with a
            // width of 40 spans 80 to 120.
            const D3DVECTOR a = {decor->x - m.shadow_width / 2, decor->y - m.shadow_depth / 2, decor->z + 1};
            const D3DVECTOR b = {decor->x + m.shadow_width / 2, decor->y + m.shadow_depth / 2, decor->z + 1};
            shadow_res.add_fake_shadow(scene, 0, m.shadow_id, a, b, 0xFFFFFFFF, BLOB_STAGE_MODE);
        }
    }

    update_item_sounds();
}
