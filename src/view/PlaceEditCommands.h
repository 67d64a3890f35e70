#pragma once
// The scene editor's commands: click callbacks of the editor menu's items that edit the interior
// the place view shows for scripted scenes (what its editing modes place next, the floor grid and
// its file, the lights, the place's and the units' scripts, the curves, the camera) and export
// the whole scene, or the camera, as event-script text. Nothing opens the editor in play: a
// builder of `place_edit_menu` looks the commands up by name in `place_edit_commands`, which
// also lists the decor and light commands the scene editor shares with the city editor.
#include "city/CityEditCommands.h"

#include <span>
#include <string>

class Place;
class Scene;
struct ViewCamera;

std::span<const CityEditCommand> place_edit_commands();
EditMenuItem::Callback find_place_edit_command(const char* name);

void edit_choose_item(EditMenuItem* item);
void edit_choose_item_set(EditMenuItem* item);
void edit_choose_unique_model(EditMenuItem* item);
void edit_choose_head_body(EditMenuItem* item);
void edit_resize_floor(EditMenuItem* item);
void edit_new_floor(EditMenuItem* item);
void edit_clear_floor(EditMenuItem* item);
void edit_save_floor_map(EditMenuItem* item);
void edit_choose_place_script(EditMenuItem* item);
void edit_assign_unit_script(EditMenuItem* item);
void edit_enter_unit_label(EditMenuItem* item);
void edit_reset_curve_state(EditMenuItem* item);
void edit_set_curve_mode(EditMenuItem* item);
void edit_start_curve_link(EditMenuItem* item);
void edit_set_curve_link_b(EditMenuItem* item);
void edit_set_curve_link_a(EditMenuItem* item);
void edit_select_curve_points(EditMenuItem* item);
void edit_deselect_curve_points(EditMenuItem* item);
void edit_invert_curve_points(EditMenuItem* item);
void edit_reverse_curves(EditMenuItem* item);
void edit_delete_marked_curves(EditMenuItem* item);
void edit_delete_all_curves(EditMenuItem* item);
void edit_join_curves(EditMenuItem* item);
void edit_camera_turn_around(EditMenuItem* item);
void edit_save_scene_script(EditMenuItem* item);
void edit_save_camera_script(EditMenuItem* item);

// The scene as the `init` block of an event script (CR LF line ends, numbers in the C locale):
// sets, items and player units first to last, lights, decor and curves last to first, then the
// area rectangles, which are normalised in the place itself. Units without a player part, and
// lights and curves of kinds the script language cannot add, are left out with a log line.
std::string place_scene_script(Place& place, const Scene* scene);
// The script line that moves the interior camera to `camera` over two seconds.
std::string place_camera_script_line(const ViewCamera& camera);
// Writes the text to the path through a temporary file renamed over it once complete; false,
// the old file kept, when that fails.
bool editor_write_text_file(const std::string& path, const std::string& text);
