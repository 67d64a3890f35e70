#pragma once
// FUNC built-ins of a place's own script: its floor map and cells, items and item sets,
// units and what they hold, decor, lights, camera curves, areas, sub-places, animations, and
// whether the player clicked a unit, item or decor.
#include <cstdint>
#include <string>

class Light;
class ScriptCallArgs;

namespace script_place {
void load_floor_map(ScriptCallArgs& a);
void set_floor_loc(ScriptCallArgs& a);
void add_item(ScriptCallArgs& a);
void del_item(ScriptCallArgs& a);
void add_set(ScriptCallArgs& a);
void del_set(ScriptCallArgs& a);
void add_unit(ScriptCallArgs& a);
void set_unit(ScriptCallArgs& a);
void set_unit_item(ScriptCallArgs& a);
void unset_unit_item(ScriptCallArgs& a);
void set_unit_delete(ScriptCallArgs& a);
void del_unit(ScriptCallArgs& a);
void set_player_unit(ScriptCallArgs& a);
void is_unit_sitting(ScriptCallArgs& a);
void unit_is_in_area(ScriptCallArgs& a);
void add_area(ScriptCallArgs& a);
void del_area(ScriptCallArgs& a);
void add_decor(ScriptCallArgs& a);
void adjust_decor(ScriptCallArgs& a);
void decorinfo_set_shadow(ScriptCallArgs& a);
void add_light(ScriptCallArgs& a);
void del_light(ScriptCallArgs& a);
void add_curve_straight(ScriptCallArgs& a);
void add_curve_bezier(ScriptCallArgs& a);
void del_curve(ScriptCallArgs& a);
void item_is_clicked(ScriptCallArgs& a);
void unit_is_clicked(ScriptCallArgs& a);
void decor_is_clicked(ScriptCallArgs& a);
void show_unit_arrow(ScriptCallArgs& a);
void hide_unit_arrow(ScriptCallArgs& a);
void create_subplace(ScriptCallArgs& a);
void goto_subplace(ScriptCallArgs& a);
void set_script_name(ScriptCallArgs& a);
void load_animation(ScriptCallArgs& a);
void unload_animation(ScriptCallArgs& a);

// A floor's cell type by name (any case), -1 for any other text.
int32_t cell_type(const char* name);
// An item's 8-way direction by the first letter "N", "E", "S" or "W" (capitals only); -1
// for any other text.
int32_t item_direction(const char* text);
// A light kind "AMBIENT", "DIRECTIONAL", "SPOT" or "POINT"; 0 for any other text.
uint32_t light_kind(const char* name);
// A unit's full name through the unit-name table: first and last part at the first blank.
std::string unit_full_name(const char* text);
// Fills a new light of the scene as the script gave it: the four values are its heading,
// tilt, range and intensity.
void fill_light(Light& light, uint32_t kind, const float position[3], const int32_t params[4],
                const float colour[3]);
} // namespace script_place
