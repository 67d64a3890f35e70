// The developer editor's tools over the interior view: each reads the mouse over the 3D view,
// changes the shown place and draws its guides into the scene.
#include "view/PlaceView.h"

#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "item/ItemPreview.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "tables/AnimationRes.h"
#include "tables/ItemSetRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "interior/PlacementFacts.h"
#include "view/CityView.h"
#include "mesh/Actor.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitOrder.h"
#include "view/Curve.h"
#include "view/CurveArray.h"
#include "view/CurveSegment.h"
#include "view/ObjectType.h"
#include "view/PlaceServiceArea.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Each mask covers two neighbouring bits of key_mods and edit_held accepts either of them. The
// masks share no bit, so joining them with | asks whether a key of one of the joined groups is
// held.
constexpr uint16_t EDIT_GROUP_1 = 0x3, EDIT_GROUP_2 = 0xC, EDIT_GROUP_3 = 0x30;
constexpr uint8_t EDIT_FOOTPRINT[4] = {102, 102, 255, 136}; // R, G, B, A
constexpr uint8_t EDIT_DRAG_RECT[4] = {0, 255, 0, 255};
constexpr uint8_t EDIT_COLLECTED[4] = {0, 0, 255, 255};
constexpr uint8_t EDIT_CURVE_COLOUR[4] = {255, 0, 0, 255};
// Screen colours of the 2D view: 0xAABBGGRR.
constexpr uint32_t EDIT_AREA_FRAME = 0xFFFFFF00u;
constexpr uint32_t EDIT_LABEL = 0xFFFFFFFFu;
constexpr uint32_t EDIT_CURVE_FRAME = 0xFF88EEEEu;
constexpr uint32_t EDIT_SHOT_FRAME = 0x8800FFFFu;
constexpr uint32_t EDIT_INSET_FRAME = 0xFFFFFF00u;
constexpr uint32_t EDIT_DECOR_TINT = 0x88FF0000u;
// Used both as the size of the drawn light marker and as the reach in pixels of the click test in
// select_light, so the two change together.
constexpr int32_t EDIT_LIGHT_MARKER = 4;
// Object type codes as bits of the pick masks (code mod 32).
constexpr uint32_t edit_type_bit(int32_t code) {
    // The remainder keeps the shift below 32, as a 32-bit value needs. Codes 32 apart share a bit:
    // code 33 gives 33 % 32 = 1 and so the same bit as code 1.
    return 1u << (code % 32);
}
// These are the kinds item_of_actor can turn into an item number. A kind added here alone would be
// picked, hide what lies behind it and still be answered as 0.
constexpr uint32_t EDIT_PICK_ITEMS = edit_type_bit(OBJ_ITEM) | edit_type_bit(OBJ_EFFECT_HOST);
// Has to match the kinds unit_of_actor resolves, for the same reason as the item mask.
constexpr uint32_t EDIT_PICK_UNITS = edit_type_bit(OBJ_UNIT_BODY) | edit_type_bit(OBJ_UNIT_ACCESSORY);
constexpr uint32_t EDIT_PICK_DECOR = edit_type_bit(OBJ_DECOR);
// Anything but the tools' own ghosts and owner-less guides.
constexpr uint32_t EDIT_PICK_WORLD = ~(edit_type_bit(0) | edit_type_bit(OBJ_PREVIEW_ITEM) | edit_type_bit(OBJ_DECOR_GHOST));

void edit_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t thickness) {
    view_2d.draw_frame(x1, y1, x2, y2, colour, thickness, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0.0f);
}

bool edit_held(uint16_t group) {
    return (input_device.key_mods & group) != 0;
}

// The 3D view's viewport, where presses count.
struct EditViewRect {
    int32_t x1, y1, x2, y2;
};
EditViewRect edit_view_rect(const View3D* view) {
    // Without a view the rectangle runs from 0 to -1, so it holds no pixel.
    if (!view) return {0, 0, -1, -1};
    return {view->x1, view->y1, view->x2, view->y2};
}

bool edit_pressed_in_view(const View3D* view) {
    const EditViewRect r = edit_view_rect(view);
    return input_device.is_pressed_in_area(r.x1, r.y1, r.x2, r.y2, BUTTON_LEFT) != 0;
}

bool edit_double_pressed_in_view(const View3D* view) {
    const EditViewRect r = edit_view_rect(view);
    return input_device.is_double_pressed_in_area(r.x1, r.y1, r.x2, r.y2, BUTTON_LEFT) != 0;
}

// Upper bounds are exclusive: on a floor 50 cells wide x = 49 passes and x = 50 does not. For a
// block of cells the callers test two opposite corners, which is enough for a rectangle.
bool edit_inside_floor(const Floor& floor, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < floor.width && y < floor.height;
}

// The unit of an actor: its body (type 10) or an accessory that refers to it (11); 0 none.
int32_t unit_of_actor(const Actor* actor) {
    if (!actor || !actor->owner) return 0;
    // The owner pointer is cast only after its type code has been checked, here and in the two
    // lookups below.
    if (actor->owner->type == OBJ_UNIT_BODY) return static_cast<const Unit*>(actor->owner)->recno;
    if (actor->owner->type != OBJ_UNIT_ACCESSORY) return 0;
    // An accessory's owner is not the unit itself, so the units are searched from the highest
    // number down to 1 for the one whose actor_aux holds this actor's slot. Numbers without a unit
    // are passed over.
    for (int32_t n = unit_array.size(); n >= 1; --n)
        if (const Unit* unit = unit_array.get_unit(n); unit && unit->actor_aux == actor->slot) return unit->recno;
    return 0;
}

// The item of an actor: the item itself (type 1) or an object that refers to it (2); 0 none.
int32_t item_of_actor(const Actor* actor) {
    if (!actor || !actor->owner) return 0;
    if (actor->owner->type == OBJ_ITEM) return static_cast<const Item*>(actor->owner)->recno;
    if (actor->owner->type != OBJ_EFFECT_HOST) return 0;
    // The object that only refers to an item is resolved the other way round: the item sought is
    // the one whose actor_id is this actor's slot.
    for (int32_t n = item_array.size(); n >= 1; --n)
        if (const Item* item = item_array.get(n); item && item->actor_id == actor->slot) return item->recno;
    return 0;
}

// The actor of those kinds under the pending left press, null without one.
Actor* edit_pressed_actor(BaseView& view, uint32_t type_mask) {
    // Callers test for a press inside the viewport first; this check alone would also accept a
    // press made elsewhere on the screen.
    if (!input_device.get_press_count(BUTTON_LEFT)) return nullptr;
    float point[3];
    Actor* hit = nullptr;
    // The pick goes through the point where the button went down, not through the present mouse
    // position, so moving the mouse after the press does not change what was hit. When nothing is
    // hit, the null that hit starts with is the answer.
    view.pick_actor(input_device.left_button.press_x, input_device.left_button.press_y, point, ~0u, type_mask,
                    &hit);
    return hit;
}

Decor* decor_of_actor(const Actor* actor) {
    return actor && actor->owner && actor->owner->type == OBJ_DECOR ? static_cast<Decor*>(actor->owner) : nullptr;
}

// Turns a curve into the plain piece that draw_curve takes. A cubic's points go in drawing order
// (start, both controls, end), which differs from the pick numbers of edit_curves, where the end
// is 2 and the controls are 3 and 4.
CurvePiece edit_piece_of(const Curve& curve) {
    CurvePiece piece;
    // The cast is there because as_bezier is called on a non-const curve; nothing is written
    // through the result.
    if (const BezierCurve* bez = const_cast<Curve&>(curve).as_bezier()) {
        piece.kind = CurvePiece::CUBIC;
        piece.points[0] = curve.start.at();
        piece.points[1] = bez->control_1.at();
        piece.points[2] = bez->control_2.at();
        piece.points[3] = curve.end.at();
    } else {
        piece.kind = CurvePiece::STRAIGHT;
        piece.points[0] = curve.start.at();
        piece.points[1] = curve.end.at();
    }
    return piece;
}
} // namespace

// A left click sends the place's player unit to the clicked cell or to a passable one found near
// it. The click is dropped without an order when it meets no ground, falls outside the floor or
// finds no open spot.
void PlaceView::walk_player() {
    Place* place = get_place();
    Unit* player = place ? unit_array.get_unit(place->player_unit_id) : nullptr;
    if (!player || !input_device.is_clicked(BUTTON_LEFT)) return;
    int16_t cx, cy;
    // The cell variables have no value until pick_cell succeeds, so the floor test has to stay
    // behind the || that skips it on failure.
    if (!pick_cell(input_device.mouse_x, input_device.mouse_y, &cx, &cy) || !edit_inside_floor(*place, cx, cy)) return;
    int32_t bx = 0, by = 0;
    if (!place->get_best_passable_floor_location(cx, cy, bx, by, -1, 10, 1)) return;
    // The spot found is tested again as a block of 2 x 2 cells, the footprint place_unit also
    // draws for a unit: for (7, 4) the cells 7 to 8 by 4 to 5 must be open.
    if (!edit_inside_floor(*place, bx, by) || !place->is_rect_open(bx, by, bx + 1, by + 1, false)) return;
    player->set_order(UnitOrder(UnitOrder::MOVE, 0, bx, by, 0));
}

// Paints for as long as the left button is held, so dragging draws a trail of cells, one for each
// frame. Holding the right button suspends it.
void PlaceView::paint_cells() {
    Place* place = get_place();
    if (!place || !input_device.is_button_down(BUTTON_LEFT) || input_device.is_button_down(BUTTON_RIGHT)) return;
    int16_t cx, cy;
    if (!pick_cell(input_device.mouse_x, input_device.mouse_y, &cx, &cy) || !edit_inside_floor(*place, cx, cy)) return;
    // The first group that matches decides: group 2 paints type 3, group 3 type 2, group 1 type 1
    // and no group type 4. With groups 1 and 2 held together the result is 3.
    const uint8_t type = edit_held(EDIT_GROUP_2) ? 3 : edit_held(EDIT_GROUP_3) ? 2 : edit_held(EDIT_GROUP_1) ? 1 : 4;
    // A cell that already has the type ends here; otherwise a button held still would drop the
    // floor overlay in every frame.
    if (place->cell(cx, cy).type == type) return;
    place->set_cell_type(cx, cy, cx, cy, type);
    // The overlay was built from the old cell types, so it is dropped to be built again.
    refresh(1);
}

// Edits the place's areas as cell rectangles. A press starts a rectangle, the row of buttons or a
// right click chooses the current area, and the release gives the rectangle to that area and takes
// it from the others. With current_area 0 it is only taken away, which makes 0 the eraser.
void PlaceView::edit_areas() {
    Place* place = get_place();
    if (!place) return;
    const int32_t n = int32_t(place->areas.size());
    if (edit_pressed_in_view(view3d)) {
        int16_t cx = 0, cy = 0;
        // The result of the pick is the drag flag itself, so a press that meets no ground starts
        // no rectangle.
        area_dragging = pick_cell(input_device.left_button.press_x, input_device.left_button.press_y, &cx, &cy);
        area_start_x = area_end_x = cx;
        area_start_y = area_end_y = cy;
    }
    for (int32_t i = 1; i <= n; ++i) {
        // Each component lies between 37 and 255, since the remainder is at most 218. Area 1 gets
        // 168, 110, 68 and area 2 gets 80, 183, 99. draw_area_selectors repeats these formulas,
        // and both must change together for a button to match its area.
        const uint8_t k1 = uint8_t(i * 131 % 219 + 37), k2 = uint8_t(i * 73 % 219 + 37), k3 = uint8_t(i * 31 % 219 + 37);
        const uint8_t colour[4] = {k1, k2, k3, 255};
        // A cell is 16 units wide and the rectangle's last cell belongs to it, hence the + 1:
        // cells 3 to 5 are drawn from 48 to 96.
        for (const PlaceAreaRect& r : place->areas[size_t(i - 1)])
            add_overlay_quad(r.x1 * 16.0f, r.y1 * 16.0f, (r.x2 + 1) * 16.0f, (r.y2 + 1) * 16.0f, colour, 0.2f,
                             nullptr, -1, -1, -1, -1, nullptr);
        // Button 1 spans x 143 to 168, button 2 x 231 to 256. When the button lies over the
        // viewport, the same press has already started a rectangle above, so the drag is cancelled
        // here; this test must therefore follow the start of the drag.
        if (input_device.is_pressed_in_area(i * 88 + 55, 50, i * 88 + 80, 75, BUTTON_LEFT)) {
            current_area = int16_t(i);
            area_dragging = 0;
        }
    }
    draw_area_selectors(n);
    // Only a right click released on the very pixel where it was pressed moves to the next area.
    // With three areas the choice runs 0, 1, 2, 3 and back to 0.
    const ButtonRecord& right = input_device.right_button;
    if (input_device.is_clicked(BUTTON_RIGHT) && right.press_x == right.release_x && right.press_y == right.release_y)
        current_area = int16_t(current_area + 1 > n ? 0 : current_area + 1);
    // Holding the right button gives up the rectangle being drawn, before the release below could
    // store it.
    if (input_device.is_button_down(BUTTON_RIGHT)) area_dragging = 0;
    if (!area_dragging) return;
    if (input_device.is_button_down(BUTTON_LEFT)) {
        int16_t cx, cy;
        // While the mouse meets no ground the corner keeps its last cell.
        if (pick_cell(input_device.mouse_x, input_device.mouse_y, &cx, &cy)) {
            area_end_x = cx;
            area_end_y = cy;
        }
    }
    // The corners are sorted, because a drag may run in either direction, and then clipped to the
    // floor: on a floor 50 cells wide a drag from cell 12 to cell -4 becomes 0 to 12.
    const int32_t x1 = std::clamp<int32_t>(std::min(area_start_x, area_end_x), 0, place->width - 1);
    const int32_t y1 = std::clamp<int32_t>(std::min(area_start_y, area_end_y), 0, place->height - 1);
    const int32_t x2 = std::clamp<int32_t>(std::max(area_start_x, area_end_x), 0, place->width - 1);
    const int32_t y2 = std::clamp<int32_t>(std::max(area_start_y, area_end_y), 0, place->height - 1);
    if (input_device.is_released(BUTTON_LEFT)) {
        const CellRect r{int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
        for (int32_t i = 1; i <= n; ++i) {
            PlaceArea& area = place->areas[size_t(i - 1)];
            // Each area goes through a RectList, which adds or cuts the new rectangle, and is
            // stored back. Handling all areas on every release keeps the cells of the new
            // rectangle from belonging to two areas at once.
            RectList list = place_area::to_list(area);
            if (i == current_area)
                list.add(r);
            else
                list.subtract(r);
            place_area::store(area, list);
        }
        area_dragging = 0;
        return;
    }
    // Reached only while the drag goes on, because the release has returned above.
    add_overlay_quad(x1 * 16.0f, y1 * 16.0f, (x2 + 1) * 16.0f, (y2 + 1) * 16.0f, EDIT_DRAG_RECT, 0.4f, nullptr, -1, -1,
                     -1, -1, nullptr);
}

// Shows a unit's footprint under the mouse and puts a unit there on a double press, with the look
// chosen in the editor. Nothing is placed until the parts that the mode needs have been chosen.
void PlaceView::place_unit() {
    Place* place = get_place();
    if (!place) return;
    // The pick starts from the last cell, and the members change only when it succeeds, so the
    // footprint stays in place while the mouse meets no ground.
    int16_t cx = unit_cell_x, cy = unit_cell_y;
    if (pick_cell(input_device.mouse_x, input_device.mouse_y, &cx, &cy)) {
        unit_cell_x = cx;
        unit_cell_y = cy;
    }
    add_overlay_quad(unit_cell_x * 16.0f, unit_cell_y * 16.0f, (unit_cell_x + 2) * 16.0f, (unit_cell_y + 2) * 16.0f,
                     EDIT_FOOTPRINT, 0.2f, nullptr, -1, -1, -1, -1, nullptr);
    if (!edit_double_pressed_in_view(view3d)) return;
    // The cell is the lowest corner of the 2 x 2 block, so the next cell in x and y must exist as
    // well: on a floor 50 cells wide the highest x allowed is 48.
    if (unit_cell_x < 0 || unit_cell_y < 0 || unit_cell_x + 1 >= place->width || unit_cell_y + 1 >= place->height)
        return;
    UnitAppearance look;
    look.clear();
    look.model_class = look_class;
    int32_t type;
    // Modes 6 and 7 take one whole model, modes 8 to 11 a head and a body. The two looks go with
    // different unit types, so the type has to follow the same branch.
    if (mode <= PV_MODE_UNIT_BY_HEAD + 1) {
        if (!look_whole) return;
        look.unique_model = look_whole;
        type = Unit::TYPE_STORY;
    } else {
        if (!look_head || !look_body) return;
        look.head = look_head;
        look.body = look_body;
        type = Unit::TYPE_PLAYER;
    }
    // The number answered by add_unit is looked up again; when no unit comes back the stop order
    // is skipped.
    if (Unit* unit = unit_array.get_unit(place->add_unit(type, unit_cell_x, unit_cell_y, look, 0, 0, 0)))
        unit->set_order(UnitOrder(UnitOrder::STOP, 0, 0, 0, 0));
}

void PlaceView::select_unit() {
    if (!get_place() || !edit_pressed_in_view(view3d)) return;
    Actor* hit = edit_pressed_actor(*this, EDIT_PICK_UNITS);
    // A press on anything but a unit stores 0 and so clears the selection. Pressing an accessory
    // selects the unit that refers to it.
    selected_unit = unit_of_actor(hit);
}

// Takes a double press, so that a single one cannot remove a unit by accident.
void PlaceView::delete_unit() {
    if (!get_place() || !edit_double_pressed_in_view(view3d)) return;
    Actor* hit = edit_pressed_actor(*this, EDIT_PICK_UNITS);
    if (const int32_t id = unit_of_actor(hit)) del_unit(id);
}

// Builds the actor that shows an item before it is placed. The record number must be from 1 to
// item_count; a bad number, a record without a model or a preview that cannot be set up gives
// null, and callers try again in the next frame because their handle is still empty.
Actor* PlaceView::make_item_preview(const void* key, int32_t item_id) {
    if (item_id < 1 || item_id > item_res.item_count) return nullptr;
    ItemInfo* info = item_res.get_item(item_id);
    ActorDef* model = info->get_model();
    // The callers pass the address of the handle that will hold the actor, so each handle has a
    // key of its own.
    ItemPreview* preview = model ? item_preview_array.set_preview(key, info) : nullptr;
    if (!preview) return nullptr;
    preview->set_preview(item_id);
    // The actor's type is the preview kind, which EDIT_PICK_WORLD leaves out, so picks with that
    // mask are not stopped by the ghost under the mouse.
    Actor* actor = add_actor(model, OBJ_PREVIEW_ITEM, preview);
    preview->actor_id = actor->slot;
    actor->owner_recno = item_id;
    // The record's own animation name is used only when the actor came without an animation set.
    if (!actor->anim_set && info->anim_name[0]) {
        int32_t set = 0, index = 0;
        if (AnimDef* anim = animation_res.find_anim(info->anim_name, &set, &index, true)) actor->anim_set = anim;
    }
    // An animated model shows its first action over and over.
    if (actor->anim_set)
        if (const char* name = get_action_anim_name(0, OBJ_PREVIEW_ITEM, actor))
            actor->set_animation(actor->anim_set, name, 0, 1, 0, 0);
    return actor;
}

namespace {
// A seat stands towards its facing, and a wall item a little further.
void edit_shift_towards(float& x, float& y, int32_t dir, const ItemInfo& info, bool wall) {
    // The shifts add up: a seat gives 8, half a cell, a wall item 4, and a seat on a wall 12. Only
    // the directions 0, 2, 4 and 6 move anything; an odd direction leaves the point as it is.
    const float shift = (info.item_class == placement::SEAT_CLASS ? 8.0f : 0.0f) + (wall ? 4.0f : 0.0f);
    if (dir == 0) y -= shift;
    if (dir == 2) x += shift;
    if (dir == 4) y += shift;
    if (dir == 6) x -= shift;
}

// The placed item set that holds the item under the press; 0 none.
int32_t edit_set_of_item(int32_t item_no) {
    // Two numbers are involved: item->item_set finds the placed set, and that set's set_id names
    // the record it was made from. The record number is answered, since that is what
    // place_item_set keeps in item_set_number.
    const Item* item = item_array.get(item_no);
    const PlacedItemSet* set = item && item->item_set ? placed_item_set_array.get(item->item_set) : nullptr;
    return set ? set->set_id : 0;
}
} // namespace

// Moves a preview of the chosen item with the mouse and places the item on a double press. With
// group 2 held, a press on an item already placed makes that item's record the tool's choice
// instead.
void PlaceView::place_item() {
    Place* place = get_place();
    if (!place || item_number < 1 || item_number > item_res.item_count) return;
    ItemInfo& info = *item_res.get_item(item_number);
    // Made only while the handle is empty, so whoever changes item_number must also delete the
    // preview and clear the handle, as the pick below does.
    if (!item_preview) item_preview = make_item_preview(&item_preview, item_number);
    int16_t cx, cy;
    if (pick_cell(input_device.mouse_x, input_device.mouse_y, &cx, &cy)) {
        item_cell_x = cx;
        item_cell_y = cy;
    }
    const int32_t dir = item_direction;
    // Width and depth depend on the direction, so the centre, the floor test and the footprint
    // must all use these values.
    const int32_t w = info.get_width(dir), d = info.get_height(dir);
    const ItemType* type = placement::type_of_info(info);
    const uint8_t letter = type ? type->type_letter : 0;
    // Types with another letter, or without a type, are not handled by this tool: the preview is
    // not moved, no footprint is drawn and no press is taken.
    if (letter != 'C' && letter != 'W' && letter != 'O' && letter != 'G') return;
    const float z = city_view.placement_height(place, info, dir, item_cell_x, item_cell_y);
    // The position is the centre of the covered cells: at cell 10 a width of 3 gives 160 + 24 =
    // 184, the middle of 160 to 208. The seat or wall shift is added afterwards and does not move
    // the footprint.
    float x = float(item_cell_x * 16 + w * 8), y = float(item_cell_y * 16 + d * 8);
    edit_shift_towards(x, y, dir, info, letter == 'W');
    if (item_preview) {
        item_preview->set_position(D3DVECTOR{x, y, z});
        if (const D3DMATRIX* turn = CityView::direction_matrix(dir)) item_preview->set_rotation(*turn);
    }
    // The first and the last covered cell must both lie on the floor; with w = 3 at cell 48 of a
    // floor 50 cells wide, the last cell is 50 and nothing is placed.
    const bool inside = edit_inside_floor(*place, item_cell_x, item_cell_y) &&
                        edit_inside_floor(*place, item_cell_x + w - 1, item_cell_y + d - 1);
    if (edit_double_pressed_in_view(view3d) && inside)
        place->add_item(item_number, dir, item_cell_x, item_cell_y, 0, 1);
    else if (edit_held(EDIT_GROUP_2) && edit_pressed_in_view(view3d))
        if (const int32_t picked = item_of_actor(edit_pressed_actor(*this, EDIT_PICK_ITEMS))) {
            // The clicked item's record becomes the tool's; the preview is made again.
            if (const Item* item = item_array.get(picked)) item_number = int16_t(item->item_id);
            delete_actor(item_preview);
            item_preview = nullptr;
        }
    add_overlay_quad(item_cell_x * 16.0f, item_cell_y * 16.0f, (item_cell_x + w) * 16.0f, (item_cell_y + d) * 16.0f,
                     EDIT_FOOTPRINT, 0.2f, nullptr, -1, -1, -1, -1, nullptr);
}

// Works out one member's pose from its offset and direction within the set. Letters M and W use
// the member's own height, G and O stand at 0. Any other letter answers false and leaves both
// outputs unwritten, so callers must test the result.
bool PlaceView::item_set_member_pose(const ItemSetItem& m, const ItemInfo& info, int32_t set_dir, int32_t cell_x,
                                     int32_t cell_y, char letter, D3DVECTOR* at, int32_t* dir) {
    if (letter != 'G' && letter != 'O' && letter != 'M' && letter != 'W') return false;
    // Clears the lowest bit, which leaves the four straight directions: 3 becomes 2 and 7 becomes
    // 6.
    const int32_t sd = set_dir & 6;
    // The quadrant the set spreads into from its cell: x and y signs by direction.
    const int32_t qx = sd == 0 || sd == 6 ? 1 : -1, qy = sd == 0 || sd == 2 ? 1 : -1;
    // The member's direction is relative to the set's: a set facing 6 with a member facing 4 gives
    // 10 % 8 = 2.
    const int32_t md = (sd + m.direction) % 8;
    // The offset is turned with the set. Where the set spreads towards lower cells, the - 1 makes
    // the offset point at the far edge of the cell, from which half the size is then taken off.
    // With direction 4, cell 10, m.x 0 and width 2, ox is 1 and x = 11 * 16 - 16 = 160, the middle
    // of cells 9 and 10.
    int32_t ox = m.x, oy = m.y;
    if (sd == 2) ox = -(m.y - 1), oy = m.x;
    if (sd == 4) ox = -(m.x - 1), oy = -(m.y - 1);
    if (sd == 6) ox = m.y, oy = -(m.x - 1);
    float x = float((cell_x + ox) * 16 + qx * info.get_width(md) * 8);
    float y = float((cell_y + oy) * 16 + qy * info.get_height(md) * 8);
    // The wall shift is switched off for members of a set, including those of letter W; only seats
    // move towards their facing.
    edit_shift_towards(x, y, md, info, false);
    *at = {x, y, letter == 'M' || letter == 'W' ? float(m.z) : 0.0f};
    *dir = md;
    return true;
}

// Does for a whole item set what place_item does for one item: a preview for each member follows
// the mouse, a double press places the set, and group 2 with a press takes over the set of the
// item clicked.
void PlaceView::place_item_set() {
    Place* place = get_place();
    if (!place || item_set_number < 1 || item_set_number > item_set_res.rec_count) return;
    const ItemSet& set = *item_set_res[item_set_number];
    const ItemSetType* set_type =
        set.set_type >= 1 && set.set_type <= item_set_res.type_count ? item_set_res.get_type(set.set_type) : nullptr;
    // Without a valid type the letter is 0, which item_set_member_pose refuses, so the previews
    // are then left where they are.
    const char letter = set_type ? set_type->placement : 0;
    // A set of more members than the tool has previews shows its first ones.
    const int32_t members = std::min<int32_t>(set.item_count, SET_PREVIEWS);
    // Preview i belongs to member i. A slot that stays null, because its item has no model for
    // example, is passed over when the previews are moved.
    for (int32_t i = 0; i < members; ++i)
        if (!set_previews[i]) set_previews[i] = make_item_preview(&set_previews[i], set.items[i].item);
    int16_t cx, cy;
    if (pick_cell(input_device.mouse_x, input_device.mouse_y, &cx, &cy)) {
        item_cell_x = cx;
        item_cell_y = cy;
    }
    const int32_t sd = item_direction & 6;
    // The quadrant the set spreads into from its cell: x and y signs by direction.
    const int32_t qx = sd == 0 || sd == 6 ? 1 : -1, qy = sd == 0 || sd == 2 ? 1 : -1;
    for (int32_t i = 0; i < members; ++i) {
        const ItemSetItem& m = set.items[i];
        Actor* preview = set_previews[i];
        if (!preview || m.item < 1 || m.item > item_res.item_count) continue;
        D3DVECTOR at;
        int32_t md;
        if (!item_set_member_pose(m, *item_res.get_item(m.item), sd, item_cell_x, item_cell_y, letter, &at, &md))
            continue;
        preview->set_position(at);
        if (const D3DMATRIX* turn = CityView::direction_matrix(md)) preview->set_rotation(*turn);
    }
    // The set's size for this direction gives the block it covers, and the corner depends on the
    // side it spreads to. At cell 10 with width 3 it covers cells 10 to 12 on the positive side
    // and 8 to 10 on the negative one.
    const int32_t w = set.get_width_for_dir(sd), h = set.get_height_for_dir(sd);
    const int32_t x1 = qx > 0 ? item_cell_x : item_cell_x - w + 1, y1 = qy > 0 ? item_cell_y : item_cell_y - h + 1;
    const int32_t x2 = x1 + w - 1, y2 = y1 + h - 1;
    const bool inside = edit_inside_floor(*place, x1, y1) && edit_inside_floor(*place, x2, y2);
    if (edit_double_pressed_in_view(view3d) && inside)
        place->add_item_set(item_set_number, sd, item_cell_x, item_cell_y, 0, 1);
    else if (edit_held(EDIT_GROUP_2) && edit_pressed_in_view(view3d))
        if (const int32_t picked = edit_set_of_item(item_of_actor(edit_pressed_actor(*this, EDIT_PICK_ITEMS)))) {
            item_set_number = int16_t(picked);
            // All slots are emptied, not just those in use: the loop above fills only null slots
            // and would otherwise go on showing members of the earlier set.
            for (Actor*& a : set_previews) {
                delete_actor(a);
                a = nullptr;
            }
        }
    add_overlay_quad(x1 * 16.0f, y1 * 16.0f, (x2 + 1) * 16.0f, (y2 + 1) * 16.0f, EDIT_FOOTPRINT, 0.2f, nullptr, -1,
                     -1, -1, -1, nullptr);
}

void PlaceView::delete_item() {
    if (!get_place() || !edit_double_pressed_in_view(view3d)) return;
    // An item number of 0 means that the press hit no item. For a member of a set, del_item takes
    // the whole set away.
    if (const int32_t item = item_of_actor(edit_pressed_actor(*this, EDIT_PICK_ITEMS))) del_item(item);
}

namespace {
// Every light of the scene, last to first: its marker, its direction and, under the mouse or
// when selected, its settings. A light of no known kind ends the drawing.
void edit_draw_lights(PlaceView& view, Scene* scene, int32_t selected) {
    if (!scene) return;
    // The index is compared with selected, so a caller that passes -1 highlights no light.
    for (int32_t i = scene->light_count - 1; i >= 0; --i) {
        const Light* light = scene->lights[i];
        if (!light) continue;
        const D3DVECTOR p = {light->position[0], light->position[1], light->position[2]};
        const uint32_t colour = i == selected ? 0xFF00FF00u : 0xFFFF8888u;
        D3DVECTOR marker;
        // The marker comes back as a screen position, with z used below as its half size in
        // pixels; a negative z marks one that is not shown.
        view.draw_point_marker(&marker, p, colour, BaseView::NO_LABEL, EDIT_LIGHT_MARKER);
        const float h = light->heading, v = light->tilt;
        // The tip lies 20 units along the light's direction, and a positive tilt points down:
        // heading 0 and tilt 0 end at x + 20, while a tilt of a quarter turn ends 20 units below
        // the light.
        const D3DVECTOR tip = {p.x + 20 * std::cos(v) * std::cos(h), p.y + 20 * std::cos(v) * std::sin(h),
                               p.z - 20 * std::sin(v)};
        const uint8_t line[4] = {136, 136, 255, 255};
        view.draw_line(p, tip, line, nullptr);
        // Without a marker on the screen there is nothing to hover over and no place for the text,
        // but the direction line has been drawn already.
        if (marker.z < 0) continue;
        const bool hovered = std::fabs(input_device.mouse_x - marker.x) <= marker.z &&
                             std::fabs(input_device.mouse_y - marker.y) <= marker.z;
        if (!hovered && i != selected) continue;
        if (light->type < Light::AMBIENT || light->type > Light::POINT) return;
        view.draw_light_info(*light, int32_t(marker.x), int32_t(marker.y));
    }
}
} // namespace

void PlaceView::draw_light_info(const Light& light, int32_t marker_x, int32_t marker_y) {
    static const char* const KINDS[] = {"Ambient", "Directional", "Spotlight", "Point light"};
    // The names are indexed by type - 1, so a value outside the known kinds would read beyond the
    // table. A new kind needs a name at the matching place.
    if (light.type < Light::AMBIENT || light.type > Light::POINT) return;
    char text[320];
    std::snprintf(text, sizeof text,
                  "Light type: %s\nPos: (%.2f, %.2f, %.2f)\nh_dir: %.2f, v_dir %.2f\nradius: %.2f\nbrightness: "
                  "%.2f\ncolor (%d, %d, %d)",
                  KINDS[light.type - 1], double(light.position[0]), double(light.position[1]),
                  double(light.position[2]), double(light.heading), double(light.tilt), double(light.range),
                  double(light.intensity), light.colour[0], light.colour[1], light.colour[2]);
    // The text starts 30 pixels below the marker and may extend to the right and lower edges of
    // the screen.
    font_verdana_10.put_paragraph(int16_t(marker_x), int16_t(marker_y + 30), int16_t(cur_display_mode.width - 1),
                                  int16_t(cur_display_mode.height - 1), text, EDIT_LABEL, 2, 1, 1, 1, 2, 0, 1.0f,
                                  1.0f, 0, -1);
}

void PlaceView::draw_area_selectors(int32_t areas) {
    for (int32_t i = 1; i <= areas; ++i) {
        const uint32_t k1 = uint32_t(i * 131 % 219 + 37), k2 = uint32_t(i * 73 % 219 + 37),
                       k3 = uint32_t(i * 31 % 219 + 37);
        // The ground rectangles' bytes read as a screen colour: red and blue change places.
        const uint32_t colour = 0xFF000000u | k1 << 16 | k2 << 8 | k3;
        // The same button rectangle as the press test in edit_areas; if only one of the two moved,
        // clicks would miss the buttons drawn. The frame of the current area lies 2 pixels outside
        // it.
        const int32_t x1 = i * 88 + 55, x2 = i * 88 + 80;
        view_2d.draw_quad(x1, 50, x2, 75, colour, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
        if (i == current_area) edit_frame(x1 - 2, 48, x2 + 2, 77, EDIT_AREA_FRAME, 2);
        char label[24];
        std::snprintf(label, sizeof label, "Area %d", int(i));
        font_verdana_10.put_vcentre(int16_t(x2 + 2), 50, 75, label, EDIT_LABEL, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    }
}

// Overwrites the colours without keeping the old ones, so the tint cannot be taken off again here.
// delete_decor gets an untinted actor back by deleting the tinted one and letting it be rebuilt.
void PlaceView::tint_decor_actor(Actor* actor) {
    Plane* mesh = actor ? actor->plane : nullptr;
    if (!mesh) return;
    // Must come before the first colour is written, or the tint would also show on other actors
    // that share the mesh.
    mesh->unshare();
    mesh->set_vertex_color(EDIT_DECOR_TINT);
    for (int32_t m = 0; m < mesh->material_count; ++m)
        mesh->materials[m].set_diffuse(EDIT_DECOR_TINT);
    mesh->color = EDIT_DECOR_TINT;
    mesh->set_changed(Plane::CHANGED_ALL);
}

void PlaceView::add_light_tool() {
    Scene* scene = get_place() ? get_scene() : nullptr;
    if (!scene) return;
    float x, y;
    // The light goes where the line of sight through the press meets height 0; a press that meets
    // no ground there adds nothing.
    if (edit_double_pressed_in_view(view3d) &&
        pick_ground_point(input_device.left_button.press_x, input_device.left_button.press_y, &x, &y, 0.0f)) {
        Light* light = scene->add_light();
        // The kind is set up first and the position written over it, and only then is the light
        // marked as changed. The light comes straight from the scene, so it gets none of the
        // handles in script_lights.
        light->init(uint32_t(light_kind));
        light->position[0] = x;
        light->position[1] = y;
        light->position[2] = 0;
        light->set_changed();
    }
    edit_draw_lights(*this, scene, -1);
}

// Keeps the choice as an index into the scene's lights. A right click clears it to -1, while a
// press that hits no marker leaves the earlier choice standing.
void PlaceView::select_light() {
    Scene* scene = get_place() ? get_scene() : nullptr;
    if (!scene) return;
    if (input_device.is_clicked(BUTTON_RIGHT)) selected_light = -1;
    if (edit_pressed_in_view(view3d)) {
        const int32_t px = input_device.left_button.press_x, py = input_device.left_button.press_y;
        // Searched from the last light to the first and ended at the first hit, so where markers
        // overlap the light with the higher index wins.
        for (int32_t i = scene->light_count - 1; i >= 0; --i) {
            const Light* light = scene->lights[i];
            int32_t sx, sy;
            if (!light || !Curve::screen_of({light->position[0], light->position[1], light->position[2]}, view3d,
                                            &sx, &sy))
                continue;
            // A square test around the projected light: with a reach of 4, a marker centred at 100
            // takes presses from 96 to 104 in each axis.
            if (std::abs(px - sx) <= EDIT_LIGHT_MARKER && std::abs(py - sy) <= EDIT_LIGHT_MARKER) {
                selected_light = i;
                break;
            }
        }
    }
    edit_draw_lights(*this, scene, selected_light);
}

// Collects clicked points and makes a curve as soon as there are enough, 4 for a Bezier curve and
// 2 for a straight one. The points gathered so far are drawn with lines between them, and the
// place's finished curves after them.
void PlaceView::add_curve_tool() {
    Place* place = get_place();
    if (!place) return;
    float x, y;
    // The click counts at the point of release and only without a modifier key. Points are put at
    // height 1, and the last condition keeps the index inside the array of four.
    if (!edit_held(EDIT_GROUP_1 | EDIT_GROUP_2 | EDIT_GROUP_3) && input_device.is_clicked(BUTTON_LEFT) &&
        pick_ground_point(input_device.left_button.release_x, input_device.left_button.release_y, &x, &y, 1.0f) &&
        curve_point_count < 4) {
        curve_points[curve_point_count++] = {x, y, 1.0f};
        const uint8_t needed = curve_kind == 1 ? 4 : 2;
        if (curve_point_count == needed) {
            if (curve_kind == 1)
                curve_array.add_bezier(curve_points[0], curve_points[1], curve_points[2], curve_points[3], 0,
                                       int16_t(place->recno));
            else
                curve_array.add_straight(curve_points[0], curve_points[1], 0, int16_t(place->recno));
            // The last point becomes the first of the next curve, so that curves join: three
            // clicks A, B, C make the straight curves AB and BC, and after the first Bezier curve
            // three more clicks make the next.
            curve_points[0] = curve_points[needed - 1];
            curve_point_count = 1;
        }
    }
    for (int32_t i = 0; i < curve_point_count; ++i) {
        D3DVECTOR marker;
        draw_point_marker(&marker, curve_points[i], 0xFFFF0000u, BaseView::NO_LABEL, 3);
        if (i > 0) draw_line(curve_points[i - 1], curve_points[i], EDIT_COLLECTED, nullptr);
    }
    for (int32_t n = int32_t(place->curves.size()); n >= 1; --n)
        if (const Curve* curve = place->get_curve(n)) draw_curve(edit_piece_of(*curve), EDIT_CURVE_COLOUR, show_curves != 0);
}

namespace {
// Where the line of sight through a screen point meets the drag plane through `at`: 0 the
// plane facing the camera, 1 the ground plane at its height, 2 the plane x = at.x, 3 the
// plane y = at.y.
bool edit_drag_point(PlaceView& view, int32_t sx, int32_t sy, const D3DVECTOR& at, D3DVECTOR* out) {
    switch (view.curve_drag_axis) {
    case 0: {
        Segment centre;
        const View3D* v = view.view3d;
        // The line of sight through the middle of the viewport supplies the facing of the plane;
        // its direction is brought to length 1 below, and a line without length is refused.
        if (!view.sight_line((v->x1 + v->x2) / 2, (v->y1 + v->y2) / 2, centre)) return false;
        D3DVECTOR n = {centre.p1.x - centre.p0.x, centre.p1.y - centre.p0.y, centre.p1.z - centre.p0.z};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length <= 0) return false;
        n = {n.x / length, n.y / length, n.z / length};
        // The fourth number places the plane so that it passes through the dragged point: a normal
        // of (1, 0, 0) and at.x = 5 give -5, and 5 - 5 = 0.
        const float plane[4] = {n.x, n.y, n.z, -(n.x * at.x + n.y * at.y + n.z * at.z)};
        float p[3];
        if (!view.pick_point_on_plane(sx, sy, p, plane)) return false;
        *out = {p[0], p[1], p[2]};
        return true;
    }
    case 2: {
        float y, z;
        if (!view.pick_point_on_x_plane(sx, sy, at.x, &y, &z)) return false;
        *out = {at.x, y, z};
        return true;
    }
    case 3: {
        float x, z;
        if (!view.pick_point_on_y_plane(sx, sy, &x, at.y, &z)) return false;
        *out = {x, at.y, z};
        return true;
    }
    // Axis 1 and all values without a case of their own drag at the point's present height, which
    // leaves z unchanged.
    default: {
        float x, y;
        if (!view.pick_ground_point(sx, sy, &x, &y, at.z)) return false;
        *out = {x, y, at.z};
        return true;
    }
    }
}
} // namespace

// Selects and drags curve points. In each frame the dragged point is found again, a press changes
// the selection, a held button moves the selected points or draws a selection frame, and the
// release snaps the point or applies the frame. The curves are drawn last and so show this frame's
// changes.
void PlaceView::edit_curves() {
    Place* place = get_place();
    if (!place || !view3d) return;
    const int32_t mx = input_device.mouse_x, my = input_device.mouse_y;
    const ButtonRecord& left = input_device.left_button;
    int32_t& last_x = drag_last_x;
    int32_t& last_y = drag_last_y;
    // The point being dragged, looked up again each frame: its curve may have gone.
    CurvePoint* dragged = nullptr;
    // Only the curve's id and the point's number are kept between frames, never the pointer. A
    // curve that is gone or belongs to another place leaves dragged null, and the drag ends
    // quietly.
    if (Curve* curve = curve_array.get(drag_curve); curve && curve->place_id == place->recno)
        for (int32_t i = 0; i < curve->point_count(); ++i) {
            uint8_t number = 0;
            CurvePoint* point = curve->point_in_pick_order(i, &number);
            if (number == drag_point) dragged = point;
        }
    // Sets the pointer for this frame and the id and number for the next ones, so the three must
    // be changed through here. A null curve or point clears them all.
    auto start_drag = [&](Curve* curve, CurvePoint* point) {
        dragged = point;
        drag_curve = curve && point ? curve->id : 0;
        drag_point = 0;
        for (int32_t i = 0; curve && point && i < curve->point_count(); ++i) {
            uint8_t number = 0;
            if (curve->point_in_pick_order(i, &number) == point) drag_point = number;
        }
    };
    // Searches from the last curve to the first, so where points of several curves meet on the
    // screen the curve later in the list is taken.
    auto find_point = [&](int32_t x, int32_t y, Curve** owner) -> CurvePoint* {
        for (int32_t n = int32_t(place->curves.size()); n >= 1; --n) {
            Curve* curve = place->get_curve(n);
            uint8_t number = 0;
            if (CurvePoint* point = curve ? curve->pick_point(x, y, view3d, &number) : nullptr) {
                if (owner) *owner = curve;
                return point;
            }
        }
        return nullptr;
    };
    auto deselect_all = [&] {
        for (int32_t n = int32_t(place->curves.size()); n >= 1; --n)
            if (Curve* curve = place->get_curve(n)) curve->select_none();
    };
    if (input_device.is_double_pressed_in_area(view3d->x1, view3d->y1, view3d->x2,
                                               view3d->y2, BUTTON_LEFT) &&
        !edit_held(EDIT_GROUP_1 | EDIT_GROUP_2)) {
        Curve* owner = nullptr;
        // A double press on a point selects its whole curve and drops all other selections, so the
        // drag that follows moves the curve as one.
        if (CurvePoint* point = find_point(left.press_x, left.press_y, &owner)) {
            deselect_all();
            owner->select_all();
            start_drag(owner, point);
        }
        // The drag starts at the press, so movement between the press and this frame is not lost.
        last_x = left.press_x;
        last_y = left.press_y;
    } else if (edit_pressed_in_view(view3d) && !edit_held(EDIT_GROUP_1 | EDIT_GROUP_3)) {
        Curve* owner = nullptr;
        CurvePoint* point = find_point(left.press_x, left.press_y, &owner);
        if (point) {
            // Read before deselect_all clears it. Otherwise a press on a selected point would
            // always select it again and could never switch it off.
            const uint8_t was = point->selected;
            if (!edit_held(EDIT_GROUP_2)) deselect_all();
            point->selected = was ? 0 : 1;
            // A point that was just switched off is not dragged. Passing null also forgets the
            // point of an earlier drag.
            start_drag(owner, point->selected ? point : nullptr);
        } else {
            start_drag(nullptr, nullptr);
        }
        last_x = left.press_x;
        last_y = left.press_y;
    }
    if (dragged && input_device.is_button_down(BUTTON_LEFT)) {
        // Every selected point follows the mouse across the plane of the drag axis through
        // the dragged point.
        D3DVECTOR from, to;
        // Both mouse positions are projected onto the same plane, and only their difference is
        // used. If either misses the plane nothing moves in this frame, but the last position
        // still advances, so the drag goes on from there.
        if (edit_drag_point(*this, last_x, last_y, dragged->at(), &from) &&
            edit_drag_point(*this, mx, my, dragged->at(), &to)) {
            const D3DVECTOR move = {to.x - from.x, to.y - from.y, to.z - from.z};
            for (int32_t n = int32_t(place->curves.size()); n >= 1; --n)
                if (Curve* curve = place->get_curve(n)) curve->move_selected(move);
        }
        last_x = mx;
        last_y = my;
    } else if (!dragged && input_device.is_button_down(BUTTON_LEFT)) {
        // No point is held, so the drag draws a selection frame from the press to the mouse.
        edit_frame(std::min(left.press_x, mx), std::min(left.press_y, my), std::max(left.press_x, mx),
                   std::max(left.press_y, my), EDIT_CURVE_FRAME, 1);
    } else if (!dragged && input_device.is_released(BUTTON_LEFT)) {
        const int32_t x0 = std::min(left.press_x, left.release_x), x1 = std::max(left.press_x, left.release_x);
        const int32_t y0 = std::min(left.press_y, left.release_y), y1 = std::max(left.press_y, left.release_y);
        // A drag of at most 2 pixels in both directions counts as a click and keeps the selection.
        // A larger frame replaces the selection, or adds to it while group 2 is held.
        if (x1 - x0 > 2 || y1 - y0 > 2) {
            if (!edit_held(EDIT_GROUP_2)) deselect_all();
            for (int32_t n = int32_t(place->curves.size()); n >= 1; --n)
                if (Curve* curve = place->get_curve(n)) curve->select_in_rect(x0, y0, x1, y1, view3d);
        }
    }
    if (dragged && input_device.is_released(BUTTON_LEFT)) {
        Curve* own = curve_array.get(drag_curve);
        if (curve_snap_kind == 1) {
            // Onto the object under the mouse.
            float point[3];
            Actor* hit = nullptr;
            // Only the dragged point snaps; other selected points stay where the drag left them.
            // Without a hit the dragged point stays too.
            if (pick_actor(left.release_x, left.release_y, point, ~0u, EDIT_PICK_WORLD, &hit) && hit)
                dragged->p = {point[0], point[1], point[2]};
        } else if (curve_snap_kind == 2 && (drag_point == 3 || drag_point == 4)) {
            // A tangent handle (a control point, pick numbers 3 and 4) onto a point of another
            // curve that shows where it does; the ends (1 and 2) stay where they were dropped.
            int32_t sx, sy;
            if (Curve::screen_of(dragged->at(), view3d, &sx, &sy))
                for (int32_t n = int32_t(place->curves.size()); n >= 1; --n) {
                    Curve* other = place->get_curve(n);
                    uint8_t number = 0;
                    // The point's own curve is left out, because the pick is made at the dragged
                    // point's own screen position and would find that point itself.
                    const CurvePoint* target = other && other != own ? other->pick_point(sx, sy, view3d, &number)
                                                                     : nullptr;
                    if (!target) continue;
                    dragged->p = target->at();
                    break;
                }
        }
        // Snapping writes the point directly rather than through move_selected, so the curve is
        // updated here, after the last change to its points.
        if (own) own->update();
    }
    // Must come after the snapping, which still needs drag_curve and drag_point.
    if (input_device.is_released(BUTTON_LEFT)) start_drag(nullptr, nullptr);
    for (int32_t n = int32_t(place->curves.size()); n >= 1; --n)
        if (const Curve* curve = place->get_curve(n)) draw_curve(edit_piece_of(*curve), EDIT_CURVE_COLOUR, true);
}

// Moves a ghost of the chosen decor model with the mouse and adds a decor on a double press. With
// exactly one of groups 1 and 2 held, a press on an existing decor makes its model the tool's
// choice.
void PlaceView::place_decor() {
    Place* place = get_place();
    if (!place) return;
    if (decor_model && !decor_preview) {
        ActorDef* mesh = decor_model->get_mesh();
        if (mesh) {
            // The ghost has a type that EDIT_PICK_WORLD leaves out, so picking on objects does not
            // hit the ghost itself. The starting height and heading apply only when it is first
            // made.
            decor_preview = add_actor(mesh, OBJ_DECOR_GHOST, decor_model);
            decor_preview->set_position(D3DVECTOR{0, 0, decor_preview_height});
            decor_preview->set_yaw(decor_preview_yaw);
        }
    }
    const int32_t mx = input_device.mouse_x, my = input_device.mouse_y;
    if (decor_preview) {
        // Starting from where the ghost stands keeps its height: the ground pick works in the
        // plane at at.z and changes only x and y. A failed pick leaves the ghost where it was.
        D3DVECTOR at = decor_preview->get_position();
        bool found = false;
        if (decor_pick_on_object) {
            float point[3];
            Actor* hit = nullptr;
            found = pick_actor(mx, my, point, ~0u, EDIT_PICK_WORLD, &hit) && hit;
            if (found) at = {point[0], point[1], point[2]};
        } else {
            found = pick_ground_point(mx, my, &at.x, &at.y, at.z);
        }
        if (found) {
            // Rounds towards zero to a multiple of the step: with a step of 8, 21.5 becomes 16 and
            // -21.5 becomes -16. The height is not rounded, and a step of 0 switches this off and
            // avoids a division by zero.
            if (snap_step) {
                at.x = std::trunc(at.x / snap_step) * snap_step;
                at.y = std::trunc(at.y / snap_step) * snap_step;
            }
            decor_preview->set_position(at);
        }
        if (edit_double_pressed_in_view(view3d)) {
            const float position[3] = {at.x, at.y, at.z};
            // add_decor answers a position in the place's list, not a decor id, so the decor is
            // fetched through get_decor before it takes the ghost's scale.
            if (const int32_t n = add_decor(decor_model, position, decor_preview->get_yaw()))
                if (Decor* decor = get_decor(n)) decor->set_scale(decor_preview->scale);
            // Leaves before the model pick below, so a double press is not handled a second time
            // as a press.
            return;
        }
    }
    // One modifier group: the clicked decor's model becomes the tool's; group 1 also takes
    // the decor away.
    const bool group_1 = edit_held(EDIT_GROUP_1), group_2 = edit_held(EDIT_GROUP_2);
    // With both groups held, or neither, the comparison is true and the press does nothing.
    if (group_1 == group_2 || !edit_pressed_in_view(view3d)) return;
    Actor* hit = edit_pressed_actor(*this, EDIT_PICK_DECOR);
    Decor* clicked = decor_of_actor(hit);
    if (!clicked || !clicked->model) return;
    // The new reference is taken before the old one is given up. When both are the same model, the
    // other order could release it while it is still needed.
    decor_info_array.add_ref(clicked->model);
    if (decor_model) decor_info_array.release(decor_model);
    decor_model = clicked->model;
    if (decor_preview) {
        // The new preview keeps where the old one stood, its heading and its size.
        const D3DVECTOR at = decor_preview->get_position();
        const float yaw = decor_preview->get_yaw(), scale = decor_preview->scale;
        delete_actor(decor_preview);
        decor_preview = nullptr;
        if (ActorDef* mesh = decor_model->get_mesh()) {
            decor_preview = add_actor(mesh, OBJ_DECOR_GHOST, decor_model);
            decor_preview->set_position(at);
            decor_preview->set_yaw(yaw);
            decor_preview->set_scale(scale);
        }
    }
    if (group_1) {
        // The id is read first because the decor is gone after the deletion; its actor is deleted
        // before it. The tool already holds its own reference to the model by then.
        const int32_t id = clicked->decor_id;
        delete_actor(hit);
        decor_array.del(id);
    }
}

// Tints the decor under the mouse and deletes it on a double press. The tint belongs to the actor,
// so moving on to another decor has to get rid of the old actor.
void PlaceView::delete_decor() {
    Place* place = get_place();
    if (!place) return;
    // The tinted actor is known only while a decor of the place still shows it.
    bool live = false;
    // The remembered pointer is only compared with the actors of the place's decor, not followed.
    // If none of them matches, the actor has been replaced or removed and the pointer is
    // forgotten.
    for (int32_t n = place->decor_ids.count; n >= 1 && hovered_decor && !live; --n)
        if (Decor* decor = get_decor(n)) live = get_actor(decor->actor_id) == hovered_decor;
    if (!live) hovered_decor = nullptr;
    float point[3];
    Actor* hit = nullptr;
    // Picks at the present mouse position, unlike the other decor tools, because the tint has to
    // follow the mouse without a press.
    pick_actor(input_device.mouse_x, input_device.mouse_y, point, ~0u, EDIT_PICK_DECOR, &hit);
    if (!decor_of_actor(hit)) hit = nullptr;
    if (hit != hovered_decor) {
        // The actor left is deleted: the pre-render makes it again, untinted.
        if (hovered_decor) delete_actor(hovered_decor);
        hovered_decor = hit;
        tint_decor_actor(hit);
    }
    if (!hovered_decor || !edit_double_pressed_in_view(view3d)) return;
    // The id is taken through the actor's owner, so it has to be read before the actor is deleted.
    const int32_t id = decor_of_actor(hovered_decor)->decor_id;
    delete_actor(hovered_decor);
    hovered_decor = nullptr;
    decor_array.del(id);
}

void PlaceView::select_decor() {
    Place* place = get_place();
    if (!place || !edit_pressed_in_view(view3d)) return;
    Actor* hit = edit_pressed_actor(*this, EDIT_PICK_DECOR);
    Decor* clicked = decor_of_actor(hit);
    // A press that hits no decor leaves all marks as they are.
    if (!clicked) return;
    for (int32_t n = place->decor_ids.count; n >= 1; --n) {
        Decor* decor = get_decor(n);
        if (!decor) continue;
        // The clicked decor changes its mark and the others lose theirs, unless group 2 is held.
        // With A marked, a press on B leaves only B marked; with group 2 both are marked and only
        // B's actor is rebuilt.
        uint8_t mark = decor->selected;
        if (decor == clicked)
            mark = mark ? 0 : 1;
        else if (!edit_held(EDIT_GROUP_2))
            mark = 0;
        // Decor whose mark stays the same keeps its actor, so only those that changed are built
        // again.
        if (mark == decor->selected) continue;
        decor->selected = mark;
        // The pre-render builds the actor again with or without the mark's tint.
        if (decor->actor_id) delete_actor(decor->actor_id);
    }
}

void PlaceView::preview_camera_shot() {
    // An eye and a target at the same point give no direction to look in, so the target is moved
    // 200 units along x and y.
    if (shot_eye.x == shot_target.x && shot_eye.y == shot_target.y && shot_eye.z == shot_target.z) {
        shot_target.x += 200;
        shot_target.y += 200;
    }
    D3DVECTOR eye_marker, target_marker;
    // Bit 1 of shot_flags stands for the eye and bit 2 for the target; a marker is green while its
    // bit is set and has the other colour otherwise.
    draw_point_marker(&eye_marker, shot_eye, (shot_flags & 1) ? 0xFF00FF00u : 0xFFFF0000u, BaseView::NO_LABEL, 4);
    draw_point_marker(&target_marker, shot_target, (shot_flags & 2) ? 0xFF00FF00u : 0xFFFF0000u, BaseView::NO_LABEL,
                      4);
    const uint8_t line[4] = {255, 0, 0, 255};
    draw_line(shot_eye, shot_target, line, nullptr);
    const ButtonRecord& press = input_device.left_button;
    if (input_device.is_button_down(BUTTON_LEFT))
        edit_frame(std::min(press.press_x, input_device.mouse_x), std::min(press.press_y, input_device.mouse_y),
                   std::max(press.press_x, input_device.mouse_x), std::max(press.press_y, input_device.mouse_y),
                   EDIT_SHOT_FRAME, 1);
    if (input_device.is_released(BUTTON_LEFT)) {
        const ButtonRecord& b = input_device.left_button;
        const int32_t x0 = std::min(b.press_x, b.release_x), x1 = std::max(b.press_x, b.release_x);
        const int32_t y0 = std::min(b.press_y, b.release_y), y1 = std::max(b.press_y, b.release_y);
        // A frame without width or height, such as a plain click, keeps the flags.
        if (x1 > x0 && y1 > y0) {
            auto inside = [&](const D3DVECTOR& m) {
                // The whole marker must lie inside, not just its centre: at x = 100 with half size
                // 4 the frame must reach from 96 or less to 104 or more. A negative z means the
                // marker is not shown, so it cannot be caught.
                return m.z >= 0 && m.x - m.z >= x0 && m.x + m.z <= x1 && m.y - m.z >= y0 && m.y + m.z <= y1;
            };
            // Both bits are replaced, so a frame around neither marker clears them. The markers
            // were drawn above and show the new state in the next frame.
            shot_flags = uint8_t((inside(eye_marker) ? 1 : 0) | (inside(target_marker) ? 2 : 0));
        }
    }
    render_shot_inset();
}

void PlaceView::render_shot_inset() {
    if (!view3d) return;
    // The shot seen from its eye, drawn small in the lower right corner; the view's camera
    // and viewport are put back afterwards.
    const ViewCamera saved = view3d->camera;
    const int32_t x1 = view3d->x1, y1 = view3d->y1, x2 = view3d->x2, y2 = view3d->y2;
    // The pose and the shot both start from the present camera, so only what follows from the new
    // eye and target differs from it.
    CameraPose pose;
    pose.set_from_orbit(saved);
    pose.eye = shot_eye;
    pose.target = shot_target;
    ViewCamera shot = saved;
    pose.get_orbit(&shot);
    view3d->set_camera(&shot);
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    // On a screen of 800 x 600 the inset covers 701 to 798 by 526 to 598, and the frame drawn
    // below runs around it from 700 to 799 by 525 to 599. The surfaces stay the same; only the
    // rectangle changes.
    view3d->set_viewport(view3d->target_surface, view3d->depth_surface, w - 99, h - 74, w - 2, h - 2);
    if (view3d->can_render()) {
        view3d->pre_render();
        view3d->render(0);
    }
    edit_frame(w - 100, h - 75, w - 1, h - 1, EDIT_INSET_FRAME, 1);
    // Runs even when the inset could not be rendered. Without it the main view would stay in the
    // corner, and the press tests, which read the viewport's corners, would accept presses only
    // there.
    view3d->set_viewport(view3d->target_surface, view3d->depth_surface, x1, y1, x2, y2);
    view3d->set_camera(&saved);
}
