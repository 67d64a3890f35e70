// The scene editor's commands (see PlaceEditCommands.h). A command whose place, unit, light or
// selection is missing, whose prompt gets no answer or whose dialog is cancelled ends without a
// change; the choosers take the first entry of their list unless a test scripts another.
#include "view/PlaceEditCommands.h"

#include "city/EditorPrompt.h"
#include "core/File.h"
#include "interior/Place.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "people/UnitPlayer.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"
#include "render/Math3D.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "script/DialogSystem.h"
#include "script/ScriptRes.h"
#include "tables/ItemSetRes.h"
#include "unit/UnitArray.h"
#include "view/CamMan.h"
#include "view/Curve.h"
#include "view/CurveArray.h"
#include "view/PlaceView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {
// Cell types that edit_clear_floor writes: the first for the inside of the floor, the second for
// its outer ring.
constexpr uint8_t CELL_OPEN = 1, CELL_WALL_CAN_SHARE = 4;
constexpr int32_t TURN_AROUND_MS = 1000;
// A display name longer than this is not offered as the prompt's starting text.
constexpr int32_t LABEL_DEFAULT_MAX = 260;

std::string place_edit_int(int32_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

// Two prompts for a size; nothing unless both answers are above 0.
std::optional<std::pair<int32_t, int32_t>> ask_floor_size(const char* width_title, const char* height_title,
                                                          const Place& place) {
    // Each prompt starts from the place's present size, so accepting both unchanged gives the same
    // width and height back.
    const std::optional<std::string> w = editor_prompt(width_title, place_edit_int(place.width).c_str());
    if (!w) return std::nullopt;
    const std::optional<std::string> h = editor_prompt(height_title, place_edit_int(place.height).c_str());
    if (!h) return std::nullopt;
    // atoi gives 0 for text that does not start with a number, so "abc" fails the check below just
    // as "0" or "-5" does, while "12x" is read as 12.
    const int32_t width = std::atoi(w->c_str()), height = std::atoi(h->c_str());
    if (width <= 0 || height <= 0) return std::nullopt;
    return std::make_pair(width, height);
}

// Called after a change of the floor grid; the view is refreshed only while it shows the floor
// cells.
void refresh_when_ready() {
    if (place_view.show_floor_cells) place_view.refresh(1);
}

// The selected unit's player part; null for none and for a unit that has none.
UnitPlayer* selected_player() {
    Unit* unit = unit_array.get_unit(place_view.selected_unit);
    return unit ? unit->as_player() : nullptr;
}

// Calls f on each curve of the shown place from the last number to the first, skipping numbers
// that give no curve. Without a place it does nothing. Callers that delete gather ids here and
// delete after the walk, so that the count n runs over is not disturbed.
template <class F> void each_curve(F f) {
    Place* place = place_view.get_place();
    if (!place) return;
    for (int32_t n = int32_t(place->curves.size()); n >= 1; --n)
        if (Curve* c = place->get_curve(n)) f(*c);
}

// Exact comparison without a tolerance: ends that differ by even 0.001 do not count as joined.
bool same_point(const D3DVECTOR& a, const D3DVECTOR& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The joint of two Bezier curves moved onto the line between the control points beside it.
void project_joint(CurvePoint& own, CurvePoint& other, const D3DVECTOR& from, const D3DVECTOR& to) {
    // With from at (0, 0, 0), to at (10, 0, 0) and the joint at (4, 3, 0), the nearest point is
    // (4, 0, 0). The joint then lies in line with the control points on both sides, which gives
    // the two curves a common tangent there.
    const Segment s{from, to};
    D3DVECTOR at;
    segment_point_at(at, s, segment_closest_param(s, own.at()));
    // Both ends receive the same computed value, so they stay exactly equal and same_point still
    // finds the joint next time.
    own.p = at;
    other.p = at;
}

} // namespace

bool editor_write_text_file(const std::string& path, const std::string& text) {
    // The writer is a lambda without captures and gets its text through the untyped data pointer,
    // so the cast inside must match the type of the last argument.
    return editor_write_file(
        path,
        [](File& file, const void* data) {
            const auto& t = *static_cast<const std::string*>(data);
            // An empty text succeeds without a call to file_write, whose zero result is taken as a
            // failure.
            return t.empty() || file.file_write(t.data(), uint32_t(t.size())) != 0;
        },
        &text);
}

// ---- what the editing modes place next

void edit_choose_item(EditMenuItem*) {
    std::vector<std::string> names;
    // Every record from 1 up goes into the list without gaps, so a list position converts to a
    // record number by adding 1.
    for (int32_t n = 1; n <= item_res.item_count; ++n)
        names.emplace_back(item_res.get_item(n)->name);
    const std::optional<int32_t> chosen = editor_choose("Choose an Item", names);
    if (!chosen) return;
    // The chosen position counts from 0 and item numbers from 1: the third entry, position 2, is
    // item 3.
    place_view.item_number = int16_t(*chosen + 1);
    // The old preview belongs to the item chosen before. The pointer is cleared right after the
    // delete so that the view does not keep a dead actor.
    place_view.delete_actor(place_view.item_preview);
    place_view.item_preview = nullptr;
}

void edit_choose_item_set(EditMenuItem*) {
    std::vector<std::string> codes;
    // As with the items, no record is skipped, so position plus 1 is the set's number.
    for (int32_t n = 1; n <= item_set_res.rec_count; ++n)
        codes.emplace_back(item_set_res[n]->code);
    const std::optional<int32_t> chosen = editor_choose("Choose an Item Set", codes);
    if (!chosen) return;
    place_view.item_set_number = int16_t(*chosen + 1);
    // The loop variable is a reference to the pointer, so the null is stored in the view's own
    // array and not in a copy.
    for (Actor*& preview : place_view.set_previews) {
        place_view.delete_actor(preview);
        preview = nullptr;
    }
}

void edit_choose_unique_model(EditMenuItem*) {
    std::vector<std::string> names;
    // Runs parallel to names and holds each entry's record number, because the filter below leaves
    // gaps in the numbering.
    std::vector<int32_t> records;
    for (int32_t n = 1; n <= model_res.unique_count(); ++n) {
        const UniqueModel& m = *model_res.get_unique(n);
        // Mode 6 leaves out models of unit type 2 and mode 7 keeps only those; in any other mode
        // all unique models are listed.
        if (place_view.mode == 6 && m.unit_type == 2) continue;
        if (place_view.mode == 7 && m.unit_type != 2) continue;
        names.emplace_back(m.model_name);
        records.push_back(n);
    }
    const std::optional<int32_t> chosen = editor_choose("Choose a Unique Model", names);
    if (!chosen) return;
    const UniqueModel& m = *model_res.get_unique(records[size_t(*chosen)]);
    // When only records 1 and 3 pass the filter, position 1 in the list means record 3, so the
    // position must go through records.
    place_view.look_whole = int16_t(records[size_t(*chosen)]);
    // The unit the mode places takes the model's class with it.
    place_view.look_class = m.model_class;
    editor_status("Selected unique model: %s", m.model_name);
}

namespace {
// The model class the head and body lists keep in the view's mode, 0 for all.
int16_t head_body_class_filter() {
    // Only modes 8 to 11 restrict the lists; choose_part reads the 0 of every other mode as no
    // restriction.
    switch (place_view.mode) {
    case 8:
        return 2;
    case 9:
        return 5;
    case 10:
        return 7;
    case 11:
        return 10;
    default:
        return 0;
    }
}

// A head or body chosen from its table by the mode's class: its record, 0 when none.
template <class Get> int16_t choose_part(const char* title, int32_t count, Get get) {
    // The filter is read once per call, so the head list and the body list are both cut down by
    // the mode in force when they open.
    const int16_t wanted = head_body_class_filter();
    std::vector<std::string> names;
    std::vector<int32_t> records;
    for (int32_t n = 1; n <= count; ++n) {
        const auto& r = *get(n);
        if (wanted && r.model_class != wanted) continue;
        names.emplace_back(r.model_name);
        records.push_back(n);
    }
    const std::optional<int32_t> chosen = editor_choose(title, names);
    // Records count from 1, which leaves 0 free to mean that nothing was chosen; the caller tests
    // for it directly in its if statements.
    return chosen ? int16_t(records[size_t(*chosen)]) : int16_t(0);
}
} // namespace

void edit_choose_head_body(EditMenuItem*) {
    // Head and body are asked for one after the other and stand alone: cancelling the head list
    // keeps the present head and still opens the body list.
    if (const int16_t head =
            choose_part("Choose a Head Model", model_res.head_count(), [](int32_t n) { return model_res.get_head(n); })) {
        place_view.look_head = head;
        // The look's class follows the head; the body choice below leaves it as it is.
        place_view.look_class = model_res.get_head(head)->model_class;
        editor_status("Selected head model: %s", model_res.get_head(head)->model_name);
    }
    if (const int16_t body =
            choose_part("Choose a Body Model", model_res.body_count(), [](int32_t n) { return model_res.get_body(n); })) {
        place_view.look_body = body;
        editor_status("Selected body model: %s", model_res.get_body(body)->model_name);
    }
}

// ---- the floor grid

void edit_resize_floor(EditMenuItem*) {
    Place* place = place_view.get_place();
    if (!place) return;
    // Both answers are in hand before the place is touched, so a cancel at the second prompt
    // leaves the old size whole.
    const auto size = ask_floor_size("Enter new floor width.", "Enter new floor height.", *place);
    if (!size) return;
    place->resize(size->first, size->second);
    refresh_when_ready();
    editor_status("Floor resized to (%d x %d).", size->first, size->second);
}

void edit_new_floor(EditMenuItem*) {
    Place* place = place_view.get_place();
    if (!place) return;
    const auto size = ask_floor_size("Enter new floor width", "Enter new floor height", *place);
    if (!size) return;
    // Clearing waits until both sizes are known to be above 0; done earlier, a cancelled prompt
    // would cost the user the interior.
    place_view.clear_place();
    place->resize(size->first, size->second);
    dialog_system.del_all_dialog();
    editor_status("New floor created (%d x %d).", size->first, size->second);
}

void edit_clear_floor(EditMenuItem*) {
    Place* place = place_view.get_place();
    if (!place) return;
    // The question is asked with MBA_NO as its last argument, and anything but a yes leaves the
    // map alone.
    if (!msg_box.ask("Do you want to clear the floor map?", nullptr, 0, MBA_NO)) return;
    const int32_t w = place->width, h = place->height;
    // The whole floor is opened first and the four edges are written over it; the other way round
    // the edges would be wiped. Corners are inclusive, hence the - 1: a 10 by 8 floor is opened
    // over 0..9 by 0..7, then columns 0 and 9 and rows 0 and 7 get the wall type.
    place->set_cell_type(0, 0, w - 1, h - 1, CELL_OPEN);
    place->set_cell_type(0, 0, 0, h - 1, CELL_WALL_CAN_SHARE);
    place->set_cell_type(w - 1, 0, w - 1, h - 1, CELL_WALL_CAN_SHARE);
    place->set_cell_type(0, 0, w - 1, 0, CELL_WALL_CAN_SHARE);
    place->set_cell_type(0, h - 1, w - 1, h - 1, CELL_WALL_CAN_SHARE);
    refresh_when_ready();
}

void edit_save_floor_map(EditMenuItem*) {
    Place* place = place_view.get_place();
    if (!place) return;
    FileDialogRequest r =
        editor_dialog_request("(^_^) Save Floor Map (^_^)", "SCRIPT\\RPG\\", {{"Floor Map (*.flm)", "*.flm"}});
    r.save = true;
    r.default_extension = "FLM";
    const std::optional<std::string> path = editor_file_dialog(r);
    if (!path) return;
    // The place travels to the writer as the untyped last argument and is cast back there to a
    // const Place, so saving cannot change it through that pointer.
    const bool saved = editor_write_file(
        *path,
        [](File& file, const void* data) {
            static_cast<const Place*>(data)->write_floor_map(&file);
            return true;
        },
        place);
    if (!saved) editor_refuse("the floor map cannot be written", *path);
}

// ---- scripts

void edit_choose_place_script(EditMenuItem*) {
    Place* place = place_view.get_place();
    if (!place) return;
    // Entries without a name record are skipped, so a position in this list need not equal the
    // script's number.
    std::vector<std::string> names;
    for (int32_t i = 1; i <= script_res.get_script_count(); ++i)
        if (const ResLxEntry* e = script_res.get_script_name(i)) names.emplace_back(e->name);
    const std::optional<int32_t> chosen = editor_choose("Choose a Script", names);
    if (!chosen) return;
    // The old script is freed before the new name is stored, and loading comes last because it has
    // to find the new name in place.
    place->free_script();
    // The script is set by its name and not by its position, which the skipped entries could have
    // shifted.
    place->set_script(names[size_t(*chosen)].c_str());
    place->load_script();
}

void edit_assign_unit_script(EditMenuItem*) {
    UnitPlayer* player = selected_player();
    if (!player) return;
    const std::optional<std::string> path = editor_file_dialog(editor_dialog_request(
        "(^_^) Assign Script To Unit (^_^)", "SCRIPT\\RPG\\", {{"Script (*.TXT)", "*.TXT"}}));
    // A cancel takes the unit's script away.
    if (player->get_script()) player->unload_script();
    if (!path) return;
    // Keeps only the file name, whichever slash the path uses: "SCRIPT\RPG\A.TXT" becomes "A.TXT",
    // and a path with no slash is passed on whole.
    const size_t cut = path->find_last_of("\\/");
    player->load_script((cut == std::string::npos ? *path : path->substr(cut + 1)).c_str());
}

void edit_enter_unit_label(EditMenuItem*) {
    UnitPlayer* player = selected_player();
    if (!player) return;
    const char* label = player->get_display_name();
    const std::optional<std::string> answer =
        editor_prompt("Enter Unit Name", std::strlen(label) <= size_t(LABEL_DEFAULT_MAX) ? label : "");
    // The answer is stored as given, even when it is empty; only a prompt without an answer keeps
    // the old name.
    if (answer) player->set_display_name(answer->c_str());
}

// ---- curves

void edit_reset_curve_state(EditMenuItem*) {
    place_view.curve_point_count = 0;
}

void edit_set_curve_mode(EditMenuItem* item) {
    // The kind is stored before the mode changes, so set_mode already finds the new value.
    place_view.curve_kind = uint8_t(item->value);
    place_view.set_mode(PV_MODE_ADD_CURVE);
}

// The curve editing mode's two settings: link A is its snap kind, link B its drag axis.
void edit_start_curve_link(EditMenuItem*) {
    // Each start of the editing mode puts both settings back to these values; the two commands
    // below change them later without touching the mode.
    place_view.curve_drag_axis = 1;
    place_view.curve_snap_kind = 0;
    place_view.set_mode(PV_MODE_EDIT_CURVES);
}

void edit_set_curve_link_b(EditMenuItem* item) {
    place_view.curve_drag_axis = uint8_t(item->value);
}

void edit_set_curve_link_a(EditMenuItem* item) {
    place_view.curve_snap_kind = uint8_t(item->value);
}

void edit_select_curve_points(EditMenuItem*) {
    each_curve([](Curve& c) { c.select_all(); });
}

void edit_deselect_curve_points(EditMenuItem*) {
    each_curve([](Curve& c) { c.select_none(); });
}

void edit_invert_curve_points(EditMenuItem*) {
    each_curve([](Curve& c) { c.invert_selection(); });
}

void edit_reverse_curves(EditMenuItem*) {
    each_curve([](Curve& c) { c.reverse(); });
}

void edit_delete_marked_curves(EditMenuItem*) {
    // The ids are gathered first and deleted afterwards, because a deletion inside each_curve
    // could change the list it is counting through.
    std::vector<int16_t> marked;
    each_curve([&](Curve& c) {
        if (c.has_selection()) marked.push_back(c.id);
    });
    for (int16_t id : marked)
        curve_array.del(id);
}

void edit_delete_all_curves(EditMenuItem*) {
    Place* place = place_view.get_place();
    // With no curves there is nothing to confirm, so the question is not asked.
    if (!place || place->curves.empty()) return;
    if (!msg_box.ask("Do you want to delete all the curves?", nullptr, 0, MBA_NO)) return;
    std::vector<int16_t> all;
    each_curve([&](Curve& c) { all.push_back(c.id); });
    for (int16_t id : all)
        curve_array.del(id);
    // The count of points for a curve being drawn starts over as well, as in
    // edit_reset_curve_state.
    place_view.curve_point_count = 0;
}

void edit_join_curves(EditMenuItem*) {
    // Curves that are not Bezier curves have no control points to line a joint up with, so they
    // never enter the list.
    std::vector<BezierCurve*> beziers; // last to first
    each_curve([&](Curve& c) {
        if (BezierCurve* b = c.as_bezier()) beziers.push_back(b);
    });
    // Every ordered pair is visited, so each curve takes the part of p once against every other. A
    // joint with both its ends selected is therefore handled twice; the second pass projects a
    // point that already lies on the line, which leaves it there apart from rounding.
    for (BezierCurve* p : beziers)
        for (BezierCurve* r : beziers) {
            // A closed curve, whose own start and end meet, must not be joined to itself.
            if (r->id == p->id) continue;
            // Only an end meeting a start counts as a joint; two starts or two ends at the same
            // point are passed over. It is enough that p's side is selected, since r's end moves
            // with it. The line runs between the control points next to the joint: control_1
            // follows p's start, control_2 precedes r's end.
            if (p->start.selected && same_point(r->end.at(), p->start.at())) {
                project_joint(p->start, r->end, p->control_1.at(), r->control_2.at());
                // Both curves had an end moved, so both are updated before the next test reads
                // them.
                p->update();
                r->update();
            }
            // The mirror case: p's end meets r's start, so the neighbours are p's control_2 and
            // r's control_1.
            if (p->end.selected && same_point(r->start.at(), p->end.at())) {
                project_joint(p->end, r->start, p->control_2.at(), r->control_1.at());
                p->update();
                r->update();
            }
        }
}

// ---- the camera

void edit_camera_turn_around(EditMenuItem*) {
    View3D* view = place_view.view3d;
    if (!view) return;
    ViewCamera current;
    view->get_camera(&current);
    CameraPose pose;
    pose.set_from_orbit(current);
    // The target is mirrored through the eye, which stays where it is: with the eye at x = 10 and
    // the target at x = 4 the new target is at x = 16. The distance is unchanged and the view
    // looks the opposite way.
    pose.target = {2 * pose.eye.x - pose.target.x, 2 * pose.eye.y - pose.target.y, 2 * pose.eye.z - pose.target.z};
    // Starts as a copy of the live camera, so any field that get_orbit does not write keeps its
    // present value.
    ViewCamera turned = current;
    pose.get_orbit(&turned);
    // The manager is given both the present and the turned camera, with a duration of one second,
    // instead of the view being set at once.
    place_view.camera_manager.set_state(&current, &turned);
    place_view.camera_manager.duration = TURN_AROUND_MS;
}

// ---- the table

std::span<const CityEditCommand> place_edit_commands() {
    // The table is static because the returned span only refers to it and must stay valid after
    // the call. The strings are the keys find_place_edit_command looks up, so renaming one breaks
    // whoever asks for it by the old name.
    static const CityEditCommand table[] = {
        {"edit_choose_item", edit_choose_item},
        {"edit_choose_item_set", edit_choose_item_set},
        {"edit_choose_unique_model", edit_choose_unique_model},
        {"edit_choose_head_body", edit_choose_head_body},
        {"edit_resize_floor", edit_resize_floor},
        {"edit_new_floor", edit_new_floor},
        {"edit_clear_floor", edit_clear_floor},
        {"edit_save_floor_map", edit_save_floor_map},
        {"edit_set_light_kind", edit_set_light_kind},
        {"edit_delete_light", edit_delete_light},
        {"edit_delete_all_lights", edit_delete_all_lights},
        {"edit_enter_place_light_value", edit_enter_place_light_value},
        {"edit_choose_place_light_colour", edit_choose_place_light_colour},
        {"edit_choose_place_script", edit_choose_place_script},
        {"edit_assign_unit_script", edit_assign_unit_script},
        {"edit_enter_unit_label", edit_enter_unit_label},
        {"edit_reset_curve_state", edit_reset_curve_state},
        {"edit_set_curve_mode", edit_set_curve_mode},
        {"edit_start_curve_link", edit_start_curve_link},
        {"edit_set_curve_link_b", edit_set_curve_link_b},
        {"edit_set_curve_link_a", edit_set_curve_link_a},
        {"edit_select_curve_points", edit_select_curve_points},
        {"edit_deselect_curve_points", edit_deselect_curve_points},
        {"edit_invert_curve_points", edit_invert_curve_points},
        {"edit_reverse_curves", edit_reverse_curves},
        {"edit_delete_marked_curves", edit_delete_marked_curves},
        {"edit_delete_all_curves", edit_delete_all_curves},
        {"edit_join_curves", edit_join_curves},
        {"edit_camera_turn_around", edit_camera_turn_around},
        {"edit_save_scene_script", edit_save_scene_script},
        {"edit_save_camera_script", edit_save_camera_script},
        // The decor commands the scene editor runs on the place.
        {"edit_set_place_view_mode", edit_set_place_view_mode},
        {"edit_choose_decor_model", edit_choose_decor_model},
        {"edit_enter_decor_angle", edit_enter_decor_angle},
        {"edit_enter_decor_height", edit_enter_decor_height},
        {"edit_delete_all_decor", edit_delete_all_decor},
        {"edit_delete_selected_decor", edit_delete_selected_decor},
        {"edit_deselect_decor", edit_deselect_decor},
        {"edit_set_decor_texture", edit_set_decor_texture},
        {"edit_replace_decor_model", edit_replace_decor_model},
        {"edit_merge_decor_to_smo", edit_merge_decor_to_smo},
    };
    return table;
}

EditMenuItem::Callback find_place_edit_command(const char* name) {
    return find_edit_command(place_edit_commands(), name);
}
