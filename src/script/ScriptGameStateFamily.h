#pragma once
// FUNC built-ins of the game's state: the clock and story events, the game speed, the views,
// the scenario's end conditions, tutorials, cooking contests and the tile mini-game.
#include <cstdint>

class ScriptCallArgs;

namespace script_game_state {
void is_game_time(ScriptCallArgs& a);
void is_game_event_id(ScriptCallArgs& a);
void set_game_event_id(ScriptCallArgs& a);
void get_scenario_id(ScriptCallArgs& a);
void set_game_speed(ScriptCallArgs& a);
void restore_game_speed(ScriptCallArgs& a);
void set_view_mode(ScriptCallArgs& a);
void set_place_view_mode(ScriptCallArgs& a);
void exit_place_view(ScriptCallArgs& a);
void set_city_view_camera_control(ScriptCallArgs& a);
void close_city_view_interfaces(ScriptCallArgs& a);
void add_end_condition(ScriptCallArgs& a);
void set_end_condition_para(ScriptCallArgs& a);
void del_end_condition(ScriptCallArgs& a);
void move_end_condition(ScriptCallArgs& a);
void run_tutorial(ScriptCallArgs& a);
void set_cook_cont_file_name(ScriptCallArgs& a);
void cook_cont_has_started(ScriptCallArgs& a);
void cook_cont_has_ended(ScriptCallArgs& a);
void show_cook_cont_register_interface(ScriptCallArgs& a);
void is_cooking_contest_recipe(ScriptCallArgs& a);
void clear_all_tile_game(ScriptCallArgs& a);
void set_tile_game(ScriptCallArgs& a);
void start_tile_game(ScriptCallArgs& a);
void is_tile_game_finished(ScriptCallArgs& a);
bool poll_tile_game_finished(ScriptCallArgs& a);
// 1 while no tutorial runs; inside a WAIT block it waits for the running one's end.
void is_tutorial_finished(ScriptCallArgs& a);
bool poll_tutorial_finished(ScriptCallArgs& a);

// Whether the clock shows every given value; -1 matches anything.
bool clock_matches(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute);
} // namespace script_game_state
