// The item detail panel's picture: the item, or every member of the table set it belongs to
// laid out as the set places them, framed to fill the panel's preview box.
#include "core/ByteAngle.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "render/Math3D.h"
#include "screens/build/IDetaiIn.h"
#include "tables/ItemSetRes.h"

namespace {
constexpr float IDP_START_DISTANCE = 300.0f;
constexpr float IDP_SINGLE_SPAN = 0.9f, IDP_SMALL_SET_SPAN = 0.9f, IDP_LARGE_SET_SPAN = 0.85f;
constexpr float IDP_SINGLE_PIXELS = 115.0f, IDP_SET_PIXELS = 150.0f;
constexpr int32_t IDP_LARGE_SET = 4;

// The placed set is handed out before the checks, so placed_out can be non-null while the result
// is null; callers must test the result. Null means the item has no placed set or its set number
// lies outside 1 to rec_count.
const ItemSet* idp_set_of(const Item& item, const PlacedItemSet** placed_out) {
    const PlacedItemSet* placed = placed_item_set_array.get(item.item_set);
    *placed_out = placed;
    if (!placed || placed->set_id < 1 || placed->set_id > item_set_res.rec_count) return nullptr;
    return item_set_res[placed->set_id];
}
} // namespace

void IDetaiIn::build_preview() {
    // Clearing comes before the early return, so with no item the previous picture does not stay
    // behind.
    preview.free();
    preview.reset_scene();
    const Item* item = get_item();
    if (!item || !preview.view) return;
    const PlacedItemSet* placed = nullptr;
    const ItemSet* set = idp_set_of(*item, &placed);
    if (set) {
        // The smallest count bounds the loop: 3 placed of 5 in the table shows the first 3.
        const int32_t count = std::min<int32_t>({placed->item_count, set->item_count, ItemSet::MAX_ITEMS});
        preview.begin(count);
        for (int32_t i = 0; i < count; ++i) {
            const ItemSetItem& m = set->items[i];
            // A bad item number ends the loop, but the members added so far are still framed
            // below.
            if (m.item < 1 || m.item > item_res.item_count) break;
            const ItemInfo* info = item_res.get_item(m.item);
            const int32_t dir = m.direction % 8;
            const float cx = float(m.x) + float(info->get_width(dir)) / 2.0f;
            const float cy = float(m.y) + float(info->get_height(dir)) / 2.0f;
            Actor* actor = preview.add_actor(i, m.item, false);
            if (!actor) break;
            // Offsets are taken from the middle of the set: x 2 with width 1 has its centre at
            // 2.5, which in a set 5 wide gives 0.
            actor->set_position_xyz((cx - float(set->width) / 2.0f) * DetailPreview::CELL_UNITS,
                                    (cy - float(set->height) / 2.0f) * DetailPreview::CELL_UNITS, 0.0f);
            // Eight directions of 32 steps fill the byte's 256, so direction 2 becomes 64, a
            // quarter turn.
            actor->set_rotation(*matrix_rotation_byte_angle(ByteAngle(uint8_t(dir * 32))));
        }
        preview.fit(IDP_START_DISTANCE, count >= IDP_LARGE_SET ? IDP_LARGE_SET_SPAN : IDP_SMALL_SET_SPAN,
                    IDP_SET_PIXELS);
        preview.set_target_z(0.0f);
        return;
    }
    preview.begin(1);
    if (Actor* actor = preview.add_actor(0, item->item_id, true)) {
        // The model's bounding sphere sits on the origin the camera turns round.
        const ActorDef* def = item_res.get_item(item->item_id)->model;
        // Without a model the centre counts as zero and the actor keeps its position.
        const D3DVECTOR c = def && def->model ? def->model->bound_centre : D3DVECTOR{0, 0, 0};
        const D3DVECTOR p = actor->get_position();
        actor->set_position_xyz(p.x - c.x, p.y - c.y, p.z - c.z);
    }
    preview.fit(IDP_START_DISTANCE, IDP_SINGLE_SPAN, IDP_SINGLE_PIXELS);
    preview.set_target_z(mode == MODE_TABLE ? -20.0f : 0.0f);
}

void IDetaiIn::free_preview() {
    preview.free();
}
