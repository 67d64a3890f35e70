#include "script/ScriptInterfaceFamily.h"

#include "audio/SoundMan.h"
#include "audio/Video.h"
#include "core/ErrorReport.h"
#include "core/FixedStr.h"
#include "core/Misc.h"
#include "food/RecipeArray.h"
#include "screens/build/BIngreIn.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/ScreenFader.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "script/DialogTextRes.h"
#include "script/ScriptCallArgs.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "view/CinematicsPanel.h"
#include "view/PlaceView.h"

#include <cstring>
#include <vector>

namespace script_interface {
namespace {
// Whether a panel opened with an optional start time (argument 2) and time-out (argument 3)
// has run out of time.
bool panel_timed_out(ScriptCallArgs& a) {
    const int32_t start = a.int_or(2, 0);
    const int32_t timeout = a.int_or(3, ScriptCallArgs::DEFAULT_TIMEOUT);
    return ScriptCallArgs::timed_out(start, timeout);
}

int32_t low_byte_signed(int32_t value) {
    return int8_t(uint8_t(value));
}
} // namespace

std::string resolve_text(const char* text) {
    if (!text[0]) return "";
    // A translation holds at most 400 characters; an untranslated text keeps its length.
    std::vector<char> buffer(std::max<size_t>(std::strlen(text), FixedStr::CAPACITY) + 1);
    std::strcpy(buffer.data(), text);
    dialog_text_res.localize(buffer.data());
    misc.squeeze_blanks(buffer.data(), -1);
    return buffer.data();
}

void open_ingredients_panel(ScriptCallArgs& a) {
    Unit* buyer = a.unit(1, true, false);
    if (!a.failed && buyer) buy_ingredients_panel.open(buyer->recno);
}

bool poll_ingredients_panel(ScriptCallArgs& a) {
    const bool timed_out = panel_timed_out(a);
    if (timed_out) buy_ingredients_panel.close();
    if (buy_ingredients_panel.is_open() && !timed_out) return false;
    if (Unit* buyer = a.count() >= 1 ? a.unit(1, true, false) : nullptr) buyer->del_all_inventory();
    return true;
}

// -1 names the shown place's current figure, as the place built-ins take it: a place's own
// script has no unit of its own to pass and cannot know the number of the figure the city view
// brings in. The number is stored as it is; the window checks it at every use.
void set_ingredients_panel_buyer(ScriptCallArgs& a) {
    const int32_t id = a.unit_id(1, true, true);
    if (!a.failed) buy_ingredients_panel.buyer_unit = int16_t(id);
}

void open_recipe_menu(ScriptCallArgs& a) {
    const int32_t position = a.get_int(1);
    if (a.failed) return;
    if (const int32_t recipe_id = recipe_array.get_recipe_id(position))
        recipe_menu_interface.open_view_only(int16_t(recipe_id));
}

bool poll_recipe_menu(ScriptCallArgs& a) {
    const bool timed_out = panel_timed_out(a);
    if (timed_out) recipe_menu_interface.close();
    return !recipe_menu_interface.is_open || timed_out;
}

void open_customer_dialog_panel(ScriptCallArgs&) {
    customer_dialog_panel.open();
}

void close_customer_dialog_panel(ScriptCallArgs&) {
    customer_dialog_panel.close();
}

void close_customer_dialog_select_chef_panel(ScriptCallArgs&) {
    customer_dialog_select_chef_panel.close();
}

void get_customer_dialog_panel_chef_recno(ScriptCallArgs& a) {
    a.set_int(customer_dialog_panel.chef_recno);
}

void enable_customer_dialog_panel_chef_select(ScriptCallArgs&) {
    customer_dialog_panel.enable_chef_select();
}

void disable_customer_dialog_panel_chef_select(ScriptCallArgs&) {
    customer_dialog_panel.disable_chef_select();
}

void open_cinematics(ScriptCallArgs&) {
    cinematics_panel.open();
}

void close_cinematics(ScriptCallArgs&) {
    cinematics_panel.close();
    // The credits roll follows the last scene.
    if (sys.view_mode == VIEW_MODE_PLACE &&
        (place_view.is_ending_scene() || place_view.is_epilogue_scene())) {
        main_menu.close();
        credits_screen.open();
    }
}

void set_cinematics_dialog(ScriptCallArgs& a) {
    const std::string text = resolve_text(a.get_text(1));
    if (!a.failed) cinematics_panel.set_caption(text.c_str());
}

void unset_cinematics_dialog(ScriptCallArgs&) {
    cinematics_panel.set_caption("");
}

void set_cinematics_background_fade(ScriptCallArgs& a) {
    const int32_t mode = a.get_int(1), duration = a.get_int(2), delay = a.get_int(3);
    if (!a.failed) cinematics_panel.background_fade.set(low_byte_signed(mode), duration, delay);
}

bool poll_background_fade(ScriptCallArgs&) {
    return cinematics_panel.is_background_fade_done(ScriptCallArgs::clock());
}

void set_cinematics_text_fade(ScriptCallArgs& a) {
    const int32_t mode = a.get_int(1), duration = a.get_int(2), delay = a.get_int(3);
    if (!a.failed) cinematics_panel.text_fade.set(low_byte_signed(mode), duration, delay);
}

bool poll_text_fade(ScriptCallArgs&) {
    return cinematics_panel.is_text_fade_done(ScriptCallArgs::clock());
}

void set_cinematics_text_texture_name(ScriptCallArgs& a) {
    const std::string name = a.get_text(1);
    if (!a.failed) cinematics_panel.set_text_texture(name.c_str());
}

void set_cinematics_text_paragraph_text(ScriptCallArgs& a) {
    const std::string text = resolve_text(a.get_text(1));
    const int32_t width = a.get_int(2);
    if (!a.failed) cinematics_panel.set_paragraph_text(text.c_str(), int16_t(width));
}

void set_cinematics_display_black_bars_flag(ScriptCallArgs& a) {
    const int32_t flag = a.get_int(1);
    if (!a.failed) cinematics_panel.black_bars = uint8_t(flag);
}

void play_music(ScriptCallArgs& a) {
    const int32_t cue = a.get_int(1);
    if (!a.failed) sound_man.play_music(int8_t(uint8_t(cue)));
}

void play_sound(ScriptCallArgs& a) {
    const std::string archive = a.get_text(1), member = a.get_text(2);
    const int32_t long_names = a.get_int(3);
    if (a.failed || !sound_man.voice_source) return;
    // A missing archive would end the game in the archive layer: a script's speech only
    // reports it and falls silent.
    if (!misc.is_file_exist(archive.c_str())) {
        sound_man.stop_voice();
        error_report.show("Cannot open the sound archive %s.", archive.c_str());
        return;
    }
    sound_man.play_voice(archive.c_str(), member.c_str(), long_names != 0);
}

bool poll_play_sound(ScriptCallArgs&) {
    return !sound_man.is_voice_playing();
}

void stop_sound(ScriptCallArgs&) {
    sound_man.stop_voice();
}

void is_sound_playing(ScriptCallArgs& a) {
    a.set_int(sound_man.is_voice_playing() ? 1 : 0);
}

void play_movie(ScriptCallArgs& a) {
    const std::string path = std::string("MOVIE\\") + a.get_text(1);
    if (a.failed) return;
    video_player.close();
    input_device.hide_cursor();
    // Everything else falls silent first: stopping all sound after the movie opened would
    // also stop the movie's own sound track.
    sound_man.stop_all(false, true);
    video_player.open(path.c_str(), &sound_man.movie_source);
    screen_fader.set_fade_in_time(5);
    screen_fader.start_fade_in();
}
} // namespace script_interface
