// The view's modes: the switch between them, the tool cursor and ghosts of the placement
// modes, and the editor's information boxes.
#include "view/CityView.h"

#include "city/City.h"
#include "city/CityEditCommands.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "core/ByteAngle.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "game/Tutorial.h"
#include "interior/EmptySpace.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "item/ItemPreview.h"
#include "item/ItemRes.h"
#include "item/PerformGroup.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "screens/build/InterIn.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "tables/AnimationRes.h"
#include "tables/ItemSetRes.h"
#include "tables/TuningValue.h"
#include "traffic/WalkerEmitterArray.h"
#include "render/VgaBuf.h"
#include "ui/Font2D.h"
#include "ui/HelpKeyRects.h"
#include "view/CityViewMove.h"
#include "view/ObjectType.h"

#include <cstdio>
#include <string>

namespace {
constexpr int32_t EXPENSE_WRITE_OFF = 10;
constexpr uint32_t INFO_COLOUR = 0xff22ffff;

// A null actor is accepted, since previews, arrow and marker need not exist when the cursor is
// updated.
void show(Actor* a, bool on) {
    if (a) a->visible = on ? 1 : 0;
}

// All four edges belong to the rectangle.
bool mouse_in(const ScreenRect& r) {
    return input_device.mouse_x >= r.x1 && input_device.mouse_x <= r.x2 && input_device.mouse_y >= r.y1 &&
           input_device.mouse_y <= r.y2;
}

// The text starts 20 pixels right of the cursor and may run to the last pixel of the screen, so on
// a width of 1024 its right limit is 1023.
void draw_info(const std::string& text) {
    font_verdana_10.put_paragraph(int16_t(input_device.mouse_x + 20), int16_t(input_device.mouse_y),
                                  int16_t(vga_buf.width - 1), int16_t(vga_buf.height - 1), text.c_str(),
                                  INFO_COLOUR, 2, 1, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1);
}
} // namespace

// The mode is stored before the old one is left and the new one entered, because `enter_mode` can
// call `update_tool_cursor`, which does nothing unless `mode` already names a tool it serves.
void CityView::set_mode(int32_t new_mode) {
    // Choosing the current mode again changes nothing, so a carried item or a saved setting is not
    // reset by it.
    if (new_mode == mode) return;
    const int32_t old_mode = mode;
    prev_mode = int8_t(old_mode);
    mode = int8_t(new_mode);
    if (view3d) {
        near_clip = tuning_real("CITYV_3D", "nearclip");
        far_clip = tuning_real("CITYV_3D", "far_clip");
        editor_far_clip = tuning_real("CITYV_3D", "ear_clip");
        editor_near_clip = tuning_real("CITYV_3D", "eearclip");
        // The clip ranges are switched only when the editor boundary is crossed; a change between
        // two editor modes, or between two others, keeps those in force.
        if (old_mode < CV_MODE_EDITOR && new_mode >= CV_MODE_EDITOR)
            view3d->set_ranges(editor_near_clip, editor_far_clip, editor_far_clip);
        else if (old_mode >= CV_MODE_EDITOR && new_mode < CV_MODE_EDITOR)
            view3d->set_ranges(near_clip, far_clip, far_clip);
        view3d->invalidate();
    }
    // Leaving must come before entering: both work on the same ghosts, cursor and write-off
    // factor, and the reverse order would undo the new mode's setup.
    leave_mode(old_mode);
    // Out of the editor, its tools' previews and gestures go with it.
    if (old_mode >= CV_MODE_EDITOR && new_mode < CV_MODE_EDITOR) free_editor_tools();
    enter_mode(new_mode);
}

// Undoes what the mode set up and drops what its tool still holds. It reads the mode from its
// argument, as `mode` is already the new one.
void CityView::leave_mode(int32_t old_mode) {
    switch (old_mode) {
    case CV_MODE_CITY:
        if (view3d) {
            view3d->city_display[0] = 1;
            view3d->city_display[1] = 0;
        }
        break;
    case CV_MODE_ITEM_PLACE:
        delete_item_preview(place_ghost);
        free_direction_arrow();
        remove_marker();
        break;
    case CV_MODE_SET_PLACE:
        for (Actor*& g : set_ghosts)
            delete_item_preview(g);
        free_direction_arrow();
        remove_marker();
        break;
    case CV_MODE_ITEM_MOVE: {
        // `process_move_item` stored this occupier while the tool ran. The firm can be null if the
        // tool never had a storey with one, hence the checks below.
        Firm* firm = firm_of(occupier_array.get(moved_occupier));
        if (move_single) {
            // A stage still being carried is lost when the mode ends, so its group goes with it.
            // The list is removed from by position, so the group is searched for by its record
            // number first.
            if (moved_perform_group && firm) {
                for (int32_t n = firm->performers.count; n >= 1; --n) {
                    PerformGroup* g = firm->get_perform_group(n);
                    if (g && g->recno == moved_perform_group) {
                        firm->remove_perform_group(n);
                        break;
                    }
                }
            }
            moved_perform_group = 0;
            delete_item_preview(place_ghost);
            move_single = 0;
        } else if (move_group) {
            for (Actor*& g : set_ghosts)
                delete_item_preview(g);
            move_group = 0;
        }
        // Done for a single item and for a set alike, since both may carry objects.
        for (Actor*& a : attachment_actors)
            delete_item_preview(a);
        attachment_count = 0;
        free_direction_arrow();
        remove_marker();
        // The whole move is written off once, now, at the restored factor.
        firm_tuning.write_off = tuning_real("ITEM$$$$", "writeOff");
        // `move_value` holds only the refunds of a carry that was not finished: a factor of 0.2
        // and refunds of 1000 book 200. After a completed or reverted move it is 0 and nothing is
        // charged.
        if (firm) firm->add_expense(EXPENSE_WRITE_OFF, firm_tuning.write_off * move_value);
        break;
    }
    case CV_MODE_ROOM_BUILD:
        mode7_state = 0;
        break;
    case CV_MODE_ROOM_ADJUST:
        // The walls return to the display the player had before the mode, saved by `enter_mode`.
        clear_room_edit();
        wall_display = saved_wall_display;
        refresh(1);
        break;
    case CV_MODE_DECOR_PLACE:
        // The ghost goes first, then the placement model is released; the pointer is cleared so
        // that it cannot be released a second time through this state.
        delete_decor_ghost();
        decor_info_array.release(city_edit_state.city_placement_model);
        city_edit_state.city_placement_model = nullptr;
        break;
    case CV_MODE_DECOR_DELETE:
        // The hovered actor may be gone already, so it is deleted only if still live; the stored
        // id is dropped in both cases.
        if (decor_hover_is_live()) delete_actor(decor_hover_actor);
        decor_hover_actor = nullptr;
        break;
    case CV_MODE_DECOR_SELECT:
        if (City* city = get_city())
            for (int32_t i = city->decor_ids.count; i >= 1; --i)
                if (Decor* d = city->get_decor(i); d && d->selected) {
                    // The mark is cleared together with the actor, so no decor stays selected once
                    // the tool is gone.
                    d->selected = 0;
                    if (d->actor_id) delete_actor(d->actor_id);
                }
        break;
    case CV_MODE_BOX_CREATE:
        box_state = 0;
        break;
    default:
        break;
    }
}

// Sets the cursor and whatever the mode needs before its first handler run. The editor's modes
// share the plain cursor and need nothing more here.
void CityView::enter_mode(int32_t new_mode) {
    if (new_mode >= CV_MODE_EDITOR) {
        mouse_cursor.set_cursor(1);
        return;
    }
    switch (new_mode) {
    case CV_MODE_CITY:
        if (view3d) view3d->city_display[0] = 0;
        break;
    case CV_MODE_INTERIOR:
    case CV_MODE_IDLE:
        mouse_cursor.set_cursor(1);
        break;
    case CV_MODE_ITEM_PLACE:
        // A ghost that already exists is kept. The address of `place_item_type` is its key, the
        // same one the move tool uses for a lifted item.
        if (!place_ghost) place_ghost = create_item_preview(&place_item_type, place_item_type);
        update_tool_cursor();
        break;
    case CV_MODE_ITEM_DELETE:
    case CV_MODE_ROOM_DELETE:
        mouse_cursor.set_cursor(3);
        break;
    case CV_MODE_ITEM_MOVE:
        move_value = 0;
        // With the factor at 0 the sale made by lifting writes nothing off. `leave_mode` reads the
        // factor back from the tuning table, so both sides must stay paired.
        firm_tuning.write_off = 0;
        mouse_cursor.set_cursor(2);
        break;
    case CV_MODE_SET_PLACE:
        // Previews are built only if the first slot is empty and the set number lies in the table,
        // which counts from 1. At most 8 members get one, the number of slots.
        if (!set_ghosts[0] && place_item_set >= 1 && place_item_set <= int32_t(item_set_res.rec_count)) {
            mouse_cursor.set_cursor(4);
            const ItemSet* set = item_set_res[place_item_set];
            for (int32_t i = 0; set && i < set->item_count && i < 8; ++i)
                set_ghosts[i] = create_item_preview(&set_ghosts[i], set->items[i].item);
        }
        break;
    case CV_MODE_ROOM_BUILD:
        mouse_cursor.set_cursor(6);
        break;
    case CV_MODE_ROOM_ADJUST:
        // Saved before the edit starts, as `leave_mode` restores it.
        saved_wall_display = wall_display;
        clear_room_edit();
        mouse_cursor.set_cursor(2);
        break;
    default:
        break;
    }
}

// Hides the tool's ghosts and marker while the mouse is over the interface, so they do not show
// behind the panels, and brings them back afterwards. Modes without such a ghost return at once.
void CityView::update_tool_cursor() {
    if (mode != CV_MODE_ITEM_PLACE && mode != CV_MODE_ITEM_MOVE && mode != CV_MODE_SET_PLACE) return;
    // While a tutorial runs with the option menu visible the panels are not counted, so the tool
    // stays shown even over them.
    const bool over_interface =
        !(tutorial_state.tutorial_number && option_menu.is_visible()) &&
        (mouse_in(interior_panel.window) || mouse_in(top_menu_bar.area) || mouse_in(bot_menu_bar.area));
    Actor* marker = get_actor(marker_actor);
    const bool shown = !over_interface;
    switch (mode) {
    case CV_MODE_ITEM_PLACE:
        mouse_cursor.set_cursor(over_interface ? 1 : 4);
        show(place_ghost, shown);
        show(arrow_actor, shown);
        show(marker, shown);
        break;
    case CV_MODE_ITEM_MOVE:
        // Over the interface the carrying cursor gives way to the tool's plain one; elsewhere 5 is
        // shown only while something is carried.
        if (over_interface)
            mouse_cursor.set_cursor(2);
        else
            mouse_cursor.set_cursor(move_single || move_group ? 5 : 2);
        if (move_single) {
            show(place_ghost, shown);
            show(marker, shown);
        } else if (move_group) {
            for (Actor* g : set_ghosts)
                show(g, shown);
            show(marker, shown);
        }
        for (Actor* a : attachment_actors)
            show(a, shown);
        break;
    case CV_MODE_SET_PLACE:
        mouse_cursor.set_cursor(over_interface ? 1 : 4);
        for (Actor* g : set_ghosts)
            show(g, shown);
        show(arrow_actor, shown);
        show(marker, shown);
        break;
    default:
        break;
    }
}

// A missing emitter gives an empty string, which `show_walker_emitter_info` takes as nothing to
// draw.
std::string CityView::walker_emitter_info_text(int16_t emitter_id) {
    const WalkerEmitter* e = walker_emitter_array.get(emitter_id);
    if (!e) return {};
    char text[128];
    std::snprintf(text, sizeof text, "Walker Emitter \n people capacity weight: %d \n",
                  int(e->capacity_weight));
    static const char* const kinds[] = {"Emitter Type: Commercial", "Emitter Type: Factory",
                                        "Emitter Type: Shopping", "Emitter Type: Residential",
                                        "Emitter Type: Tourist"};
    std::string s = text;
    // Kinds count from 1 and the table from 0, so kind 3 reads entry 2, "Shopping". A kind outside
    // 1 to 5 leaves the line out.
    if (e->kind >= 1 && e->kind <= 5) s += kinds[e->kind - 1];
    return s;
}

// Only an occupier that is an empty space has this text; any other, or a missing one, gives an
// empty string and no box.
std::string CityView::building_info_text(int16_t occupier_id) {
    Occupier* o = occupier_array.get(occupier_id);
    const EmptySpace* site = o ? o->as_empty_space() : nullptr;
    if (!site) return {};
    char text[128];
    std::snprintf(text, sizeof text, "Building \n View Rating: %d \n", int(site->view_rating));
    ByteAngle angle;
    // The direction is stored in radians and goes through `ByteAngle` to come out in degrees; the
    // cast then drops any fraction.
    angle.set_radian(site->h_dir);
    std::string s = text;
    s += "Direction: " + std::to_string(int32_t(angle.get_degree()));
    switch (site->sale_type) {
    case 3:
        s += "\nSale Type: For Sale";
        break;
    case 2:
        s += "\nSale Type: For Lease";
        break;
    case 1:
        s += "\nSale Type: Not for sale nor for lease";
        break;
    default:
        break;
    }
    return s;
}

void CityView::show_walker_emitter_info(int16_t emitter_id) {
    const std::string text = walker_emitter_info_text(emitter_id);
    if (!text.empty()) draw_info(text);
}

void CityView::show_building_info(int16_t occupier_id) {
    const std::string text = building_info_text(occupier_id);
    if (!text.empty()) draw_info(text);
}

// `mode` is read again after the handler, which may have switched it: a handler that leaves the
// editor keeps the editor tool from running in the same frame.
void CityView::run_mode_handler() {
    // Edit messages are kept only while a tool's handler runs.
    handler_running = 1;
    run_handler_of_mode();
    if (mode >= CV_MODE_EDITOR) run_editor_tool();
    handler_running = 0;
}

// The results of the placement handlers are ignored here; only the move tool, which calls the same
// two, uses them to end its carry.
void CityView::run_handler_of_mode() {
    switch (mode) {
    case CV_MODE_CITY:
        process_city_mode();
        break;
    case CV_MODE_INTERIOR:
        process_interior_mode();
        break;
    case CV_MODE_ITEM_PLACE:
        process_add_item();
        break;
    case CV_MODE_ITEM_DELETE:
        process_delete_item();
        break;
    case CV_MODE_ITEM_MOVE:
        process_move_item();
        break;
    case CV_MODE_SET_PLACE:
        process_add_item_set();
        break;
    case CV_MODE_IDLE:
        process_idle_mode();
        break;
    case CV_MODE_ROOM_BUILD:
        process_add_room();
        break;
    case CV_MODE_ROOM_DELETE:
        process_delete_room();
        break;
    case CV_MODE_ROOM_ADJUST:
        process_edit_room();
        break;
    case CV_MODE_DECOR_PLACE:
        process_decor_place_mode();
        break;
    case CV_MODE_DECOR_DELETE:
        process_decor_delete_mode();
        break;
    case CV_MODE_DECOR_SELECT:
        process_decor_select_mode();
        break;
    case CV_MODE_BOX_CREATE:
        process_box_create_mode();
        break;
    default:
        // 10 and 14 to 18 have no tool; 20 to 25 are the editor's further tools.
        if (mode >= 20 && mode <= CV_MODE_LAST) process_editor_tool_mode();
        break;
    }
}
