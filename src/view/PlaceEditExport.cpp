// The scene editor's export: the interior as the `init` block of an event script that rebuilds
// it, and the interior camera as one script line. Numbers are written in the C locale whatever
// the user's (a decimal comma would split a script argument in two), whole numbers as plain
// decimals with a leading minus, and lines have no length limit. What the script language has
// no call for (a unit without a player part, another light or curve kind) is left out with a
// log line, and the block is always closed, so the script compiles.
#include "view/PlaceEditCommands.h"

#include "city/Decor.h"
#include "city/DecorRes.h"
#include "city/EditorPrompt.h"
#include "core/Misc.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "item/PlacedItemSet.h"
#include "people/UnitPlayer.h"
#include "platform/FileDialog.h"
#include "platform/PathResolve.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "tables/ItemSetRes.h"
#include "view/CamMan.h"
#include "view/Curve.h"
#include "view/PlaceServiceArea.h"
#include "view/PlaceView.h"
#include "view/RectList.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {
constexpr const char* SCRIPT_FOLDER = "SCRIPT\\RPG\\";
constexpr const char* CRLF = "\r\n";

// A number with that many decimals, as the C locale writes it.
std::string export_fixed(float v, int precision) {
    // to_chars ignores the locale and writes no terminator, so the string is cut at r.ptr. The
    // buffer is ample: the largest float has 39 digits before the point, which makes 45 characters
    // with a sign, the point and four decimals. 1.5 with precision 2 gives "1.50".
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, double(v), std::chars_format::fixed, precision);
    return std::string(text, r.ptr);
}

std::string export_int(int32_t v) {
    return std::to_string(v);
}

std::string export_xyz(float x, float y, float z) {
    return "XYZ(" + export_fixed(x, 2) + ", " + export_fixed(y, 2) + ", " + export_fixed(z, 2) + ")";
}

std::string export_xyz(const D3DVECTOR& p) {
    return export_xyz(p.x, p.y, p.z);
}

std::string quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

// "N", "E", "S" or "W" for the directions 0, 2, 4 and 6; nothing for another.
std::string direction_letter(int32_t dir) {
    // The quotes are part of the result, so callers put it into the argument list as it is.
    switch (dir) {
    case 0:
        return "\"N\"";
    case 2:
        return "\"E\"";
    case 4:
        return "\"S\"";
    case 6:
        return "\"W\"";
    default:
        return "";
    }
}

// The set's direction and the cell it was placed at.
std::string set_direction_part(const PlacedItemSet& s) {
    // The corner depends on the direction. A set covering x 2..5 and y 3..4 is written as "N", 2,
    // 3 or "E", 5, 3 or "S", 5, 4 or "W", 2, 4.
    switch (s.direction) {
    case 0:
        return "\"N\", " + export_int(s.x1) + ", " + export_int(s.y1);
    case 2:
        return "\"E\", " + export_int(s.x2) + ", " + export_int(s.y1);
    case 4:
        return "\"S\", " + export_int(s.x2) + ", " + export_int(s.y2);
    case 6:
        return "\"W\", " + export_int(s.x1) + ", " + export_int(s.y2);
    default:
        return "";
    }
}

void export_sets(std::string& out, const Place& place) {
    for (int32_t n = 1; n <= place.item_sets.count; ++n) {
        const PlacedItemSet* s = place.get_item_set(n);
        // The id is checked against the table's range before it is used as an index; a set whose
        // record is not found is skipped without a log line.
        const ItemSet* set = s && s->set_id >= 1 && s->set_id <= item_set_res.rec_count ? item_set_res[s->set_id] : nullptr;
        if (!set) continue;
        out += "\t\tFUNC(\"add_set\", \"" + std::string(set->code) + "\", " + set_direction_part(*s) + ")" + CRLF;
    }
}

void export_items(std::string& out, const Place& place) {
    // Two passes over the same items: first those whose type letter is not 'O', then those with
    // 'O'. In the script, every 'O' item therefore comes after all the others.
    for (const bool on_items : {false, true})
        for (int32_t n = 1; n <= int32_t(place.items.size()); ++n) {
            const Item* item = place.get_item(n);
            const ItemInfo* info = item ? item_res.find_record(item->item_id) : nullptr;
            // Items that belong to a set are covered by the set's own add_set line; writing them
            // here too would place them twice.
            if (!info || item->item_set) continue;
            if ((item_res.get_type_letter(item->item_type) == 'O') != on_items) continue;
            out += "\t\tFUNC(\"add_item\", \"" + std::string(info->name) + "\", " + direction_letter(item->direction) +
                   ", " + export_int(item->x1) + ", " + export_int(item->y1) + ")" + CRLF;
        }
}

// The look's names as the script's add_unit reads them: a whole model and an empty body, or a
// head and a body; false for a unit of another type.
bool unit_model_part(Unit& unit, std::string& part) {
    const UnitAppearance& look = unit.appearance;
    // The type decides which part of the look counts: a story unit is named by its unique model, a
    // player unit by a head and a body.
    if (unit.unit_type == Unit::TYPE_STORY) {
        const UniqueModel* m = model_res.get_unique(look.unique_model);
        // The empty second string holds the body's place, so that the arguments after it keep
        // their positions. A model that is not found is written as an empty string for the same
        // reason.
        part = quoted(m ? m->model_name : "") + ", \"\", ";
        return true;
    }
    if (unit.unit_type == Unit::TYPE_PLAYER) {
        const UnitHead* h = model_res.get_head(look.head);
        const UnitBody* b = model_res.get_body(look.body);
        part = quoted(h ? h->model_name : "") + ", " + quoted(b ? b->model_name : "") + ", ";
        return true;
    }
    return false;
}

void export_units(std::string& out, const Place& place) {
    for (int32_t n = 1; n <= int32_t(place.units.size()); ++n) {
        Unit* unit = place.get_unit(n);
        UnitPlayer* player = unit ? unit->as_player() : nullptr;
        if (!player) {
            // An empty slot is passed over silently; only a unit that exists but has no player
            // part is worth a log line.
            if (unit) editor_status("Scene export: unit %d has no player part; it is left out.", int(unit->recno));
            continue;
        }
        if (player->is_contest_unit) continue; // a contest chef's stand-in
        std::string part;
        if (!unit_model_part(*unit, part)) {
            editor_status("Scene export: unit %d of type %d is left out.", int(unit->recno), int(unit->unit_type));
            continue;
        }
        const ModelClass* cls = model_res.get_class(unit->appearance.model_class);
        // The position is divided by 16 and the fraction cut off, so x = 40 is written as 2. The
        // direction goes out as a number here, not as a letter as for sets and items.
        out += "\t\tFUNC(\"add_unit\", \"" + std::string(cls ? cls->name : "") + "\", " + part +
               export_int(int32_t(unit->x / 16.0f)) + ", " + export_int(int32_t(unit->y / 16.0f)) + ", " +
               export_int(int32_t(unit->dir.get_dir8())) + ", " + quoted(player->get_script_name()) + ", " +
               quoted(player->get_display_name()) + ")" + CRLF;
    }
}

const char* light_type_name(uint32_t type) {
    // A null result tells export_lights to leave the light out, so a new type needs a name here
    // before it can be exported.
    switch (type) {
    case 1:
        return "AMBIENT";
    case 2:
        return "DIRECTIONAL";
    case 3:
        return "SPOT";
    case 4:
        return "POINT";
    default:
        return nullptr;
    }
}

void export_lights(std::string& out, const Scene* scene) {
    // Lights count from 0, unlike the records numbered from 1 elsewhere in the export. Without a
    // scene the index starts at -1 and the loop does not run.
    for (int32_t i = scene ? scene->get_light_count() - 1 : -1; i >= 0; --i) {
        const Light* light = scene->get_light(i);
        const char* type = light ? light_type_name(light->type) : nullptr;
        if (!type) {
            // Reached for an unknown type and for a missing light alike; the missing one is logged
            // as type 0.
            editor_status("Scene export: light %d of type %d is left out.", int(i), light ? int(light->type) : 0);
            continue;
        }
        // Intensity gets four decimals where the other fractions get two, since 0.0125 would
        // otherwise shrink to 0.01. The colour parts are written as whole numbers.
        out += "\t\tFUNC(\"add_light\", \"" + std::string(type) + "\", " +
               export_xyz(light->position[0], light->position[1], light->position[2]) + ", " +
               export_fixed(light->heading, 2) + ", " + export_fixed(light->tilt, 2) + ", " +
               export_fixed(light->range, 2) + ", " + export_fixed(light->intensity, 4) + ", XYZ(" +
               export_int(light->colour[0]) + ", " + export_int(light->colour[1]) + ", " +
               export_int(light->colour[2]) + "))" + CRLF;
    }
}

void export_decor(std::string& out, const Place& place) {
    for (int32_t n = place.decor_ids.count; n >= 1; --n) {
        const Decor* d = place.get_decor(n);
        // Without a model there is no folder or name to write, so the decor is skipped.
        if (!d || !d->model) continue;
        out += "\t\tFUNC(\"add_decor\", " + quoted(d->model->folder) + ", " + quoted(d->model->name) + ", " +
               export_xyz(d->placed_position[0], d->placed_position[1], d->placed_position[2]) + ", " +
               export_fixed(d->placed_direction, 2) + ")" + CRLF;
    }
}

void export_curves(std::string& out, const Place& place) {
    for (int32_t n = int32_t(place.curves.size()); n >= 1; --n) {
        Curve* c = place.get_curve(n);
        if (!c) continue;
        // A straight curve is fully described by its two ends.
        if (c->kind == Curve::STRAIGHT) {
            out += "\t\tFUNC(\"add_curve_straight\", " + export_xyz(c->start.at()) + ", " + export_xyz(c->end.at()) +
                   ")" + CRLF;
        } else if (BezierCurve* b = c->kind == Curve::BEZIER ? c->as_bezier() : nullptr) {
            // The points go out in the order they follow along the curve: start, first control
            // point, second control point, end.
            out += "\t\tFUNC(\"add_curve_bezier\", " + export_xyz(b->start.at()) + ", " +
                   export_xyz(b->control_1.at()) + ", " + export_xyz(b->control_2.at()) + ", " +
                   export_xyz(b->end.at()) + ")" + CRLF;
        } else {
            editor_status("Scene export: curve %d of kind %d is left out.", int(c->id), int(c->kind));
        }
    }
}

void export_areas(std::string& out, Place& place) {
    for (int32_t k = 1; k <= Place::max_area; ++k) {
        // An area number without an area is skipped, and the later numbers are still tried.
        PlaceArea* area = place.get_area(k);
        if (!area) continue;
        // The rectangles are broken into cells and put together again by optimize, and the result
        // replaces the area's own list. This is why the function takes a Place it may change,
        // where the other exporters take a const one.
        RectList list = place_area::to_list(*area);
        list.split_into_cells();
        list.optimize();
        place_area::store(*area, list);
        // Runs after the store, so the lines describe the rectangles the place now holds.
        for (auto r = area->rbegin(); r != area->rend(); ++r)
            out += "\t\tFUNC(\"add_area\", " + export_int(k) + ", " + export_int(r->x1) + ", " + export_int(r->y1) +
                   ", " + export_int(r->x2) + ", " + export_int(r->y2) + ")" + CRLF;
    }
}

// The export folder, made when missing.
void make_script_folder() {
    if (misc.is_dir_exist(SCRIPT_FOLDER)) return;
    // The error_code overload keeps a failure from throwing; the export then simply goes on to the
    // file dialog.
    std::error_code ec;
    std::filesystem::create_directories(resolve_game_path(SCRIPT_FOLDER), ec);
}

std::optional<std::string> script_save_dialog(const char* title) {
    FileDialogRequest r = editor_dialog_request(title, SCRIPT_FOLDER, {{"Script (*.TXT)", "*.TXT"}});
    r.save = true;
    r.default_extension = "TXT";
    return editor_file_dialog(r);
}

void write_or_refuse(const std::string& path, const std::string& text) {
    if (!editor_write_text_file(path, text)) editor_refuse("the script cannot be written", path);
}
} // namespace

std::string place_scene_script(Place& place, const Scene* scene) {
    // Opens two braces, the script's and the init block's, which the last line added below must
    // close. The exporters return nothing and skip what they cannot write, so that closing line is
    // reached whatever the place contains.
    std::string out = "\"Script\"\r\n{\r\n\tinit\r\n\t{\r\n";
    export_sets(out, place);
    out += CRLF;
    export_items(out, place);
    out += CRLF;
    export_units(out, place);
    out += CRLF;
    export_lights(out, scene);
    out += CRLF;
    export_decor(out, place);
    out += CRLF;
    export_curves(out, place);
    out += CRLF;
    export_areas(out, place);
    out += CRLF;
    out += "\t}\r\n}\r\n";
    return out;
}

std::string place_camera_script_line(const ViewCamera& camera) {
    return "CAMERA(\"cam_goto\", \"PLACE_VIEW\", " + export_xyz(camera.target) + ", " +
           export_fixed(camera.heading, 2) + ", " + export_fixed(camera.tilt, 2) + ", " +
           export_fixed(camera.distance, 2) + ", 2000, 0.0, 0.2)\r\n";
}

void edit_save_scene_script(EditMenuItem*) {
    Place* place = place_view.get_place();
    Scene* scene = place_view.get_scene();
    // The scene is needed for the lights and the place for everything else, so both must be there
    // before a folder is made or a dialog opened.
    if (!place || !scene) return;
    make_script_folder();
    const std::optional<std::string> path = script_save_dialog("(^_^) Save Scene (^_^)");
    // The text is built only once a path is chosen, so a cancelled dialog also leaves the place's
    // area rectangles as they were.
    if (path) write_or_refuse(*path, place_scene_script(*place, scene));
}

void edit_save_camera_script(EditMenuItem* item) {
    View3D* view = place_view.view3d;
    if (!place_view.get_place() || !view) return;
    make_script_folder();
    ViewCamera camera;
    // A local copy: changes to it reach the live view only through set_camera below.
    view->get_camera(&camera);
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(camera.distance));
    const std::optional<std::string> answer = editor_prompt("Enter camera distance.", text);
    if (!answer) return;
    float d = float(std::atof(answer->c_str()));
    // Written as a negated test so that a NaN falls back to the present distance too, together
    // with zero, negative numbers and text that atof reads as 0.
    if (!(d > 0.0f)) d = camera.distance;
    const std::optional<std::string> path = script_save_dialog("(^_^) Save CameraSetting to Script (^_^)");
    // Both questions come before the camera is changed, so a cancel at either leaves the live view
    // alone.
    if (!path) return;
    if (item->value > 0) {
        // The shot the camera-marker mode set: eye and target markers.
        CameraPose pose;
        pose.set_from_orbit(camera);
        // Both ends of the pose are replaced by the stored markers and turned back into orbit
        // form. The entered distance plays no part in this branch, and the live view is not moved.
        pose.eye = place_view.shot_eye;
        pose.target = place_view.shot_target;
        pose.get_orbit(&camera);
    } else {
        // The live camera, its target moved along the line of sight to the entered distance.
        CameraPose pose;
        pose.set_from_orbit(camera);
        D3DVECTOR back{pose.eye.x - pose.target.x, pose.eye.y - pose.target.y, pose.eye.z - pose.target.z};
        const float length = std::sqrt(back.x * back.x + back.y * back.y + back.z * back.z);
        // Makes back a unit vector from the target to the eye. When the two coincide it stays
        // zero, which avoids a division by zero and puts the target on the eye.
        if (length > 0) back = {back.x / length, back.y / length, back.z / length};
        // The eye stays and the target slides: with the eye at x = 10, the old target at x = 4 and
        // d = 3, back.x is 1 and the new target is at x = 7.
        camera.target = {pose.eye.x - d * back.x, pose.eye.y - d * back.y, pose.eye.z - d * back.z};
        // The distance has to change together with the target, or the two would no longer describe
        // the same eye.
        camera.distance = d;
        // The live view takes the same camera that is written to the file, so the user sees what
        // the script line holds.
        view->set_camera(&camera);
    }
    write_or_refuse(*path, place_camera_script_line(camera));
}
