#pragma once
// FUNC built-ins of the interface: the buy-ingredients window, the recipe book, the script
// dialog box, the cinematic overlay, music, speech and movies.
#include <cstdint>
#include <string>

class ScriptCallArgs;

namespace script_interface {
void open_ingredients_panel(ScriptCallArgs& a);
bool poll_ingredients_panel(ScriptCallArgs& a);
void set_ingredients_panel_buyer(ScriptCallArgs& a);
void open_recipe_menu(ScriptCallArgs& a);
bool poll_recipe_menu(ScriptCallArgs& a);
void open_customer_dialog_panel(ScriptCallArgs& a);
void close_customer_dialog_panel(ScriptCallArgs& a);
void close_customer_dialog_select_chef_panel(ScriptCallArgs& a);
void get_customer_dialog_panel_chef_recno(ScriptCallArgs& a);
void enable_customer_dialog_panel_chef_select(ScriptCallArgs& a);
void disable_customer_dialog_panel_chef_select(ScriptCallArgs& a);
void open_cinematics(ScriptCallArgs& a);
void close_cinematics(ScriptCallArgs& a);
void set_cinematics_dialog(ScriptCallArgs& a);
void unset_cinematics_dialog(ScriptCallArgs& a);
void set_cinematics_background_fade(ScriptCallArgs& a);
bool poll_background_fade(ScriptCallArgs& a);
void set_cinematics_text_fade(ScriptCallArgs& a);
bool poll_text_fade(ScriptCallArgs& a);
void set_cinematics_text_texture_name(ScriptCallArgs& a);
void set_cinematics_text_paragraph_text(ScriptCallArgs& a);
void set_cinematics_display_black_bars_flag(ScriptCallArgs& a);
void play_music(ScriptCallArgs& a);
void play_sound(ScriptCallArgs& a);
bool poll_play_sound(ScriptCallArgs& a);
void stop_sound(ScriptCallArgs& a);
void is_sound_playing(ScriptCallArgs& a);
void play_movie(ScriptCallArgs& a);

// A script text as the overlay shows it: localised by the dialogue texts, blanks squeezed.
std::string resolve_text(const char* text);
} // namespace script_interface
