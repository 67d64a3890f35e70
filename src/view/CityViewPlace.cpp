// What the item and item-set placement tools share: the translucent previews, the direction
// arrow shown while a drag turns what is placed, the turning and layout rules of items, sets
// and the objects carried on them, the height an item stands at and its use spots.
#include "view/CityView.h"
#include "view/CityViewPlaceDrag.h"

#include "audio/SoundMan.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "core/TurnAngle.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemPreview.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/ModelDir.h"
#include "platform/math/MathLib.h"
#include "shell/InputDevice.h"
#include "tables/AnimationRes.h"
#include "view/ObjectType.h"

#include <cstdio>

namespace {
// The music script's routine of a purchase ("InsertObject").
constexpr int8_t MUSIC_INSERT_OBJECT = 16;
constexpr const char* SOUND_PLACED = "I_ADDITM";
constexpr const char* SOUND_TURNED = "I_ADJITM";

// Starts the animation for action 0, looked up by the owner's type, or by -1 when the actor has no
// owner. An actor without an animation set, or an action without a name, is left as it is.
void loop_default_animation(Actor* actor) {
    if (!actor || !actor->anim_set) return;
    const char* name = get_action_anim_name(0, actor->owner ? actor->owner->type : -1, actor);
    if (name) actor->set_animation(actor->anim_set, name, 0, 1, 0, 0);
}
} // namespace

// ---- previews

Actor* CityView::create_item_preview(const void* key, int32_t item_id) {
    // Item numbers run from 1 to item_count inclusive, so 0 and negative numbers give no preview.
    if (item_id < 1 || item_id > item_res.item_count) return nullptr;
    ItemInfo* info = item_res.get_item(item_id);
    ActorDef* model = info->get_model();
    if (!model) return nullptr;
    // The entry is made before the actor, because the actor needs it as its owner. If the actor
    // then cannot be made, the entry is taken out again under the same key, so no entry is left
    // without an actor.
    ItemPreview* preview = item_preview_array.set_preview(key, info);
    if (!preview) return nullptr;
    Actor* actor = add_actor(model, OBJ_PREVIEW_ITEM, preview);
    if (!actor) {
        item_preview_array.set_preview(key, nullptr);
        return nullptr;
    }
    // Keyed by its actor from now on, so that the next preview of the same key is a new entry.
    preview->owner = actor;
    preview->actor_id = actor->slot;
    // A fallback for a model that came without an animation set: the set is looked up by the
    // item's animation name. It has to come before the default animation is started, which needs
    // the set.
    if (!actor->anim_set && info->anim_name[0]) {
        int32_t set = 0, index = 0;
        if (AnimDef* anim = animation_res.find_anim(info->anim_name, &set, &index, true))
            actor->anim_set = anim;
    }
    loop_default_animation(actor);
    actor->set_alpha(PREVIEW_ALPHA, 0);
    return actor;
}

// The array entry goes first, since the actor's address is its key. The caller's pointer is set to
// null, so a second call does nothing.
void CityView::delete_item_preview(Actor*& preview) {
    if (!preview) return;
    item_preview_array.set_preview(preview, nullptr);
    delete_actor(preview);
    preview = nullptr;
}

// ---- the direction arrow

bool CityView::load_direction_arrow() {
    // State 0 means not tried, 1 loaded and -1 no model file. Both 1 and -1 stop here, so a
    // missing file is not looked for again until free_direction_arrow resets the state. True is
    // returned just by the call that did the loading.
    if (arrow_state != 0) return false;
    char path[128];
    std::snprintf(path, sizeof path, ARROW_PATH, arrow_model);
    if (!misc.is_file_exist(path) && !model_dir.find(path)) {
        arrow_state = -1;
        // Once a run: the tool works on without its arrow.
        static bool reported = false;
        if (!reported) {
            reported = true;
            char text[160];
            std::snprintf(text, sizeof text, "Cannot find model file %s", path);
            error_report.show(text);
        }
        return false;
    }
    arrow_state = 1;
    int32_t set = 0, index = 0;
    AnimDef* anim = animation_res.find_anim(arrow_model, &set, &index, true);
    arrow_def = new ActorDef;
    arrow_def->load(ItemInfo::MODEL_FOLDER, arrow_model, 1, arrow_model, anim, 0);
    // If no actor can be made the state still reads loaded, and show_direction_arrow does nothing
    // because it tests the actor.
    arrow_actor = add_actor(arrow_def, -1, &arrow_owner);
    if (arrow_actor && !arrow_actor->anim_set) arrow_actor->anim_set = anim;
    loop_default_animation(arrow_actor);
    return true;
}

// The actor is removed before the definition it was made from is deleted. State 0 lets the next
// load try again, even after a missing file.
void CityView::free_direction_arrow() {
    if (arrow_actor) delete_actor(arrow_actor);
    arrow_actor = nullptr;
    if (arrow_def) {
        arrow_def->deinit();
        delete arrow_def;
        arrow_def = nullptr;
    }
    arrow_state = 0;
}

void CityView::show_direction_arrow(float x, float y, int32_t dir, float extra_degrees) {
    if (!arrow_actor) return;
    arrow_actor->set_position_xyz(x, y, arrow_height);
    const Firm* firm = get_selected_firm();
    // The angles are added as fractions of a full turn. Direction 2 with 45 extra degrees is 0.25
    // + 0.125 = 0.375, or 135 degrees, to which the selected firm's own heading is added.
    TurnAngle yaw(float(dir) / 8.0f);
    if (firm) {
        TurnAngle heading;
        heading.set_radian(firm->h_dir);
        yaw += heading;
    }
    yaw += TurnAngle(extra_degrees / 360.0f);
    arrow_actor->set_yaw(yaw.get_radian());
}

// ---- turning rules

int16_t CityView::item_drag_direction(int32_t dx, int32_t dy, int16_t current) {
    // The signs of sum and difference tell which quarter between the two diagonals the drag points
    // into. dx = 3, dy = 1 gives sum 4 and difference -2, so the x side wins and the result is 2.
    // A drag exactly on a diagonal, or none, keeps the current direction.
    const int32_t sum = dx + dy, diff = dy - dx;
    if (sum > 0 && diff < 0) return 2;
    if (sum > 0 && diff > 0) return 4;
    if (sum < 0 && diff > 0) return 6;
    if (sum < 0 && diff < 0) return 0;
    return current;
}

int16_t CityView::set_drag_direction(int32_t dx, int32_t dy, int16_t current) {
    const int32_t sum = dx + dy, diff = dy - dx;
    // A set faces the opposite way to a single item: dx = 3, dy = 1 gives 6. The diagonals are
    // ruled out first, because there the inner call returns current and adding 4 would flip the
    // set around.
    if ((sum > 0 || sum < 0) && diff != 0) return int16_t((item_drag_direction(dx, dy, current) + 4) % 8);
    return current;
}

// Turns an object's offset (ox, oy) inside its carrier, whose lowest cell is (x, y). The sizes w,
// h, wi and hi are those after the turn. With r = 2, x = y = 10, w = 3, h = 2, a one-cell object
// at (1, 0) lands on (12, 11). Any r other than 2, 4 or 6 counts as unturned.
void CityView::turned_attachment_cell(int32_t r, int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t w,
                                      int32_t h, int32_t wi, int32_t hi, int16_t& cx, int16_t& cy) {
    switch (r) {
    case 2:
        cx = int16_t(x + w - wi - oy), cy = int16_t(y + ox);
        break;
    case 4:
        cx = int16_t(x + w - wi - ox), cy = int16_t(y + h - hi - oy);
        break;
    case 6:
        cx = int16_t(x + oy), cy = int16_t(y + h - hi - ox);
        break;
    default:
        cx = int16_t(x + ox), cy = int16_t(y + oy);
        break;
    }
}

// Here (x, y) is the cell the set turns about, so a turned member can lie on its lower side. The
// result is the member's lowest cell, hence the size is taken off and 1 added. With d = 2, x = y =
// 10, a one-cell member at (1, 1) lands on (9, 11).
void CityView::set_member_cell(int32_t d, int32_t x, int32_t y, int32_t mx, int32_t my, int32_t wi,
                               int32_t hi, int16_t& cx, int16_t& cy) {
    switch (d) {
    case 2:
        cx = int16_t(x - my - wi + 1), cy = int16_t(y + mx);
        break;
    case 4:
        cx = int16_t(x - mx - wi + 1), cy = int16_t(y - my - hi + 1);
        break;
    case 6:
        cx = int16_t(x + my), cy = int16_t(y - mx - hi + 1);
        break;
    default:
        cx = int16_t(x + mx), cy = int16_t(y + my);
        break;
    }
}

// The rectangle around a whole set, turned about the same cell as in set_member_cell, with
// inclusive bounds. With d = 2, x = y = 10, w = 3, h = 2 it is 8, 10 to 10, 11. The sizes are
// those after the turn.
void CityView::set_rect(int32_t d, int32_t x, int32_t y, int32_t w, int32_t h, int16_t rect[4]) {
    const bool lower_x = d == 2 || d == 4, lower_y = d == 4 || d == 6;
    rect[0] = int16_t(lower_x ? x - w + 1 : x);
    rect[1] = int16_t(lower_y ? y - h + 1 : y);
    rect[2] = int16_t(lower_x ? x : x + w - 1);
    rect[3] = int16_t(lower_y ? y : y + h - 1);
}

void CityView::turned_set_attachment_cell(int32_t dr, int32_t d, int32_t x, int32_t y, int32_t ox, int32_t oy,
                                          int32_t w0, int32_t h0, int32_t w, int32_t h, int16_t& cx,
                                          int16_t& cy) {
    // The offset is mirrored within the unturned size w0 by h0, and for a quarter turn its axes
    // are then swapped. With dr = d = 2, x = y = 10, offset (1, 0), w0 = 2, h0 = 3, oy becomes 2
    // and the cell is first (12, 11).
    if (dr == 2)
        oy = h0 - 1 - oy;
    else if (dr == 4)
        ox = w0 - 1 - ox, oy = h0 - 1 - oy;
    else if (dr == 6)
        ox = w0 - 1 - ox;
    const bool swapped = dr == 2 || dr == 6;
    int32_t px = x + (swapped ? oy : ox), py = y + (swapped ? ox : oy);
    // For these directions (x, y) is the far edge, as in set_rect, so the turned size less one is
    // taken off. The example above, with w = 3, ends at (10, 11).
    if (d == 2 || d == 4) px -= w - 1;
    if (d == 4 || d == 6) py -= h - 1;
    cx = int16_t(px), cy = int16_t(py);
}

// ---- heights, previews, use spots, sounds

float CityView::placement_height(const Floor* storey, ItemInfo& info, int32_t dir, int32_t x,
                                 int32_t y) const {
    const ItemType* type = placement::type_of_info(info);
    const uint8_t letter = type ? type->type_letter : 0;
    // Letters C and W take the item's own mounting height, and O stands on the surface of the item
    // beneath it. Everything else, including an item without a type, stands on the floor at 0.
    if (letter == 'C' || letter == 'W') return float(info.mount_height);
    if (letter != 'O' || !storey) return 0;
    int32_t under = 0;
    // Room number 0 means the cell is in no room, and the storey's own items are searched instead.
    // If nothing usable lies beneath, the height is 0.
    if (const int32_t r = storey->get_room_at(x, y)) {
        if (const Room* room = storey->get_room(r)) under = room->find_overlapping_item(info, dir, x, y, 2);
    } else {
        under = storey->get_placed_item_overlapping(info, dir, x, y, 2);
    }
    const Item* host = item_array.get(under);
    const ItemInfo* host_info = host ? placement::info_of(*host) : nullptr;
    return host_info ? float(host_info->surface_height) : 0.0f;
}

void CityView::place_preview(Actor* preview, const Floor* storey, float x, float y, float z, int32_t dir) {
    if (!preview || !storey) return;
    D3DVECTOR at;
    point_transform(at, D3DVECTOR{x, y, z}, storey->matrix);
    preview->set_position(at);
    D3DMATRIX rotation;
    matrix_multiply(rotation, *direction_matrix(dir), storey->matrix);
    // The position was set separately, already taken to the world, so the floor's offset is
    // removed from the matrix and the rotation is left.
    rotation._41 = rotation._42 = rotation._43 = 0;
    preview->set_rotation(rotation);
}

void CityView::draw_use_spots(const Floor* storey, const ItemInfo& info, int32_t dir, int32_t x, int32_t y) {
    const ItemType* type = placement::type_of_info(info);
    if (!type || !(type->flags & ItemType::HAS_USE_SPOTS)) return;
    // Describes the item as if it already stood at this cell, so that the spot rules for placed
    // items can be used. The far bounds are inclusive: x = 5 with a turned width of 2 gives x2 =
    // 6.
    ItemRef ref;
    ref.item_class = info.item_class, ref.item_type = info.item_type, ref.item_id = info.recno;
    ref.direction = uint8_t(dir);
    ref.x1 = x, ref.y1 = y;
    ref.x2 = x + info.get_width(dir) - 1, ref.y2 = y + info.get_height(dir) - 1;
    static constexpr uint8_t BLUE[4] = {0, 0, 255, 128};
    placement::any_spot_block(ref, true, [&](int32_t, int32_t sx, int32_t sy) {
        draw_cell_rect(int16_t(sx), int16_t(sy), int16_t(sx + 1), int16_t(sy + 1), BLUE, storey, 0);
        // Reporting no block lets the walk go on to the next spot, so they are all drawn, each as
        // two by two cells.
        return false;
    });
}

void CityView::play_placed_sounds() {
    sound_man.try_play_sound(SOUND_PLACED, 0, 0, 0);
    sound_man.play_music(MUSIC_INSERT_OBJECT);
}

// Returns false while the button has been down for no longer than the delay, and true from then
// on, whether or not the direction changed. The storey must not be null. If the mouse or the press
// point misses the floor, the direction stays.
bool turn_placement_by_drag(CityView& view, const Floor* storey, int16_t& direction, bool for_set) {
    if (Misc::get_time() - input_device.left_button.press_time <= CityView::TURN_DELAY_MS) return false;
    int16_t cx = 0, cy = 0, px = 0, py = 0;
    if (view.pick_floor_cell(input_device.mouse_x, input_device.mouse_y, &cx, &cy, storey->storey, nullptr) &&
        view.pick_floor_cell(input_device.left_button.press_x, input_device.left_button.press_y, &px, &py,
                             storey->storey, nullptr)) {
        const int16_t turned = for_set ? CityView::set_drag_direction(cx - px, cy - py, direction)
                                       : CityView::item_drag_direction(cx - px, cy - py, direction);
        // The sound is tied to a real change, so holding the drag still does not repeat it.
        if (turned != direction) {
            direction = turned;
            sound_man.try_play_sound(SOUND_TURNED, 0, 0, 0);
        }
    }
    return true;
}

// Returns the upper bound, not the distance between the two: bounds of -2 and 30 give 30.
float placement_model_height(ItemInfo& info) {
    float low = 0, high = 0;
    info.calc_model_bounds(low, high);
    return high;
}
