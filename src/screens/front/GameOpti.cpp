#include "screens/front/GameOpti.h"

#include "audio/SoundMan.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "render/Sys3D.h"
#include "render/TextureManager.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/RecoverySave.h"
#include "save/SaveFileIo.h"
#include "screens/TutorialGate.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/PanelInput.h"
#include "screens/hud/TopBar.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/T_GAMEOP.h"
#include "tables/TuningValue.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/TextBox.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr char AUTOSAVE_FILE[] = "SAVE\\MVAUTO.SAV";
constexpr char NEW_SAVE_PREFIX[] = "MV";
constexpr int8_t MUSIC_STOP = 1, MUSIC_FADE_OUT_TITLE = 2;
constexpr int16_t WINDOW_W = 311, WINDOW_H = 150;
constexpr int16_t CONFIRM_TEXT_LENGTH = 200;
const char* const LOAD_STEP = "LoadGame";

// A listed save: neither the scenario autosave nor an .AUT copy of one.
bool listed_save(const GameFile* save) {
    if (std::strcmp(save->file_name, AUTOSAVE_FILE) == 0) return false;
    const char* dot = std::strrchr(save->file_name, '.');
    return !(dot && misc.text_equal_nocase(dot, ".AUT"));
}

void show_popup(PopUpWin& window) {
    window.state |= PopUpWin::OPEN;
    window.ok_button.pressed = 0;
    window.cancel_button.pressed = 0;
}

bool tutorial_runs() {
    return tutorial_state.tutorial_number != 0;
}
} // namespace

// ---- lifecycle ----

bool GameOpti::front_end() const {
    return main_menu.is_visible();
}

void GameOpti::init() {
    deinit();
    bitmaps = &game_option_res;
    const int16_t cx = int16_t((cur_display_mode.width - WINDOW_W) / 2);
    const int16_t cy = int16_t((cur_display_mode.height - WINDOW_H) / 2);
    ok_button.init(0, 0, bitmaps, "okU", "okD", "okH", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    close_button.init(0, 0, bitmaps, "closeUP", "closeDN", "closeHL", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    close_button.set_help_key("CloseInt");
    delete_button.init(0, 0, bitmaps, "deleteUP", "deleteDN", "deleteHL", nullptr, 0, 0, 0, 1, 0, 0, 0, 0);
    scroll_bar.init(0, 0, 10, 314, VISIBLE_ROWS, draw_list_scroll_bar, 0, 1, 1);
    confirm_window.init(cx, cy, WINDOW_W, WINDOW_H, 1, &font_verdana_12_bold, 1, CONFIRM_TEXT_LENGTH);
    confirm_window.state = 0;
    confirm_window.option_menu_popup = 1;
    name_box.init(cx, cy, WINDOW_W, WINDOW_H, CONFIRM_TEXT_LENGTH, &font_verdana_12_bold, 1);
    controls_made = 1;
    entries.clear();
    entries.reserve(ROW_GROWTH);
    selection = -1;
    visible = 0;
    input_frame = -1;
    window = areas[0] = areas[1] = {0, 0, -1, -1};
    set_page(LOAD_PAGE);
    close_time = 0;
    textures.close_time = 0;
}

void GameOpti::deinit() {
    textures.release_all();
    entries.clear();
    entries.shrink_to_fit();
    selection = -1;
    visible = 0;
    if (!controls_made) return;
    ok_button.deinit();
    close_button.deinit();
    delete_button.deinit();
    scroll_bar.deinit();
    confirm_window.deinit();
    name_box.deinit();
    controls_made = 0;
}

void GameOpti::open() {
    // Opened again while shown, it keeps what its first opening did to game time and the cursor.
    if (!visible) {
        // Over the title menu no game time runs that the panel could stop.
        if (front_end()) {
            pause.paused_game = 0;
            pause.showed_cursor = 0;
            if (mouse_cursor.hidden) {
                input_device.show_cursor();
                pause.showed_cursor = 1;
            }
        } else {
            pause.engage();
        }
    }
    visible = 1;
    // The frame that opened the panel is not its input.
    input_frame = sys.frame_count;
    // The folder is read anew: a save copied in or removed while the game runs is listed as
    // it now stands.
    game_file_array.scan(".\\", 1);
    refresh();
    if (tutorial_runs()) tutorial_panel.minimize();
}

void GameOpti::close() {
    if (controls_made) {
        confirm_window.state &= uint8_t(~PopUpWin::OPEN);
        if (name_box_open()) name_box.close();
    }
    const bool was_visible = visible != 0;
    visible = 0;
    clear_selection();
    if (!was_visible) return;
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    textures.closed(sys.frame_time_ms);
    give_back_pause(pause.paused_game);
    if (pause.showed_cursor) input_device.hide_cursor();
    pause.showed_cursor = 0;
    areas[0] = areas[1] = {0, 0, -1, -1};
    if (tutorial_runs() && !option_menu.is_visible()) tutorial_panel.restore();
}

void GameOpti::update() {
    if (visible) return;
    if (textures.update(false, sys.frame_time_ms, TEXTURE_DELAY_MS, ScreenTextureHold::AFTER)) close_time = 0;
    name_box.release_idle_texture();
}

void GameOpti::restore_options() {}

void GameOpti::refresh() {
    textures.take(0, "GameOpti");
    const int32_t x = front_end() ? (cur_display_mode.width - WIDTH) / 2 : 8;
    const int32_t y = front_end() ? (cur_display_mode.height - HEIGHT) / 2 : 32;
    x1 = int16_t(x), y1 = int16_t(y);
    x2 = int16_t(x + WIDTH - 1), y2 = int16_t(y + HEIGHT - 1);
    window = {x1, y1, x2, y2};
    place_controls();
    clear_selection();
    rebuild_list(0);
}

void GameOpti::place_controls() {
    if (!controls_made) return;
    ok_button.move(int16_t(x1 + 214), int16_t(y1 + 365), -1, -1, 0);
    close_button.move(int16_t(x1 + 488), int16_t(y1), -1, -1, 0);
    delete_button.move(int16_t(x1 + 287), int16_t(y1 + 362), -1, -1, 0);
    scroll_bar.move(int16_t(x1 + 497), int16_t(y1 + 39), int16_t(x1 + 507), int16_t(y1 + 353));
    const int16_t cx = int16_t((cur_display_mode.width - WINDOW_W) / 2);
    const int16_t cy = int16_t((cur_display_mode.height - WINDOW_H) / 2);
    if (confirm_window.x1 != cx || confirm_window.y1 != cy) {
        confirm_window.set_x(cx);
        confirm_window.set_y(cy);
    }
}

// ---- the list ----

void GameOpti::set_page(int32_t new_page) {
    page = new_page;
    clear_selection();
    rebuild_list(0);
}

void GameOpti::clear_selection() {
    selection = -1;
    typing_names = 0;
    delete_button.head.visible = 0;
    delete_button.drawn = 0;
}

SaveListEntry* GameOpti::row(int32_t i) {
    return i >= 1 && i <= row_count() ? &entries[size_t(i - 1)] : nullptr;
}

const SaveListEntry* GameOpti::row(int32_t i) const {
    return i >= 1 && i <= row_count() ? &entries[size_t(i - 1)] : nullptr;
}

GameFile* GameOpti::save_of_row(int32_t i) const {
    const SaveListEntry* r = row(i);
    if (!r || r->kind != SaveListEntry::SAVE_ROW) return nullptr;
    if (r->file_index < 1 || r->file_index > game_file_array.size()) return nullptr;
    return game_file_array.get(r->file_index);
}

void GameOpti::rebuild_list(int32_t save_index) {
    entries.clear();
    const int32_t saves = game_file_array.size();
    if (entries.capacity() < size_t(saves + 1))
        entries.reserve(size_t((saves + 1 + ROW_GROWTH - 1) / ROW_GROWTH * ROW_GROWTH));
    auto add_row = [&](uint8_t kind, int32_t file_index, bool pressed) {
        SaveListEntry& r = entries.emplace_back();
        r.kind = kind;
        r.file_index = file_index;
        if (bitmaps)
            r.button.init(int16_t(x1 + 200), int16_t(y1 + 40), bitmaps, "fileOUT", "fileDOWN", "fileOVER",
                          nullptr, 0, pressed ? 1 : 0, 0, 1, 1, 0, 0, 0);
        const char* key = page == LOAD_PAGE ? "LoadFile" : kind == SaveListEntry::NEW_SAVE_ROW ? "SaveNew" : "SaveFile";
        r.button.set_help_key(key);
    };
    if (page == SAVE_PAGE) add_row(SaveListEntry::NEW_SAVE_ROW, 0, false);
    for (int32_t i = 1; i <= saves; ++i) {
        if (!listed_save(game_file_array.get(i))) continue;
        add_row(SaveListEntry::SAVE_ROW, i, i == save_index);
        if (i == save_index) selection = row_count();
    }
    if (controls_made) {
        scroll_bar.set_range(1, row_count(), scroll_bar.position);
        if (save_index != 0 && selection >= 1)
            scroll_bar.set_position(std::min(selection, scroll_bar.last_position()));
    }
    if (selection >= 1) {
        if (const GameFile* save = save_of_row(selection)) {
            delete_button.head.visible = 1;
            load_thumbnail(save);
        }
    }
}

int32_t GameOpti::first_visible() const {
    return std::max<int32_t>(scroll_bar.position, 1);
}

int32_t GameOpti::last_visible() const {
    return std::min(first_visible() + VISIBLE_ROWS - 1, row_count());
}

void GameOpti::release_thumbnail() {
    if (!textures.get(1)) return;
    // The picture goes at once: a save written under the same name brings a new one.
    const int32_t parked = texture_manager.delayed_release;
    texture_manager.delayed_release = 0;
    textures.release(1);
    texture_manager.delayed_release = parked;
}

void GameOpti::load_thumbnail(const GameFile* save) {
    release_thumbnail();
    char picture[GameFile::NAME_SIZE], picture_file[GameFile::NAME_SIZE];
    save->thumbnail_name(picture);
    std::memcpy(picture_file, picture, sizeof picture);
    if (char* dot = std::strrchr(picture, '.')) *dot = 0;
    const char* bare = bare_file_name(picture);
    if (!bare[0] || !sys3d.device) return;
    // The picture is outside input: one that does not decode shows nothing, where the texture
    // cache would stop the game over it.
    std::vector<uint8_t> bytes;
    ImageData image;
    if (!texture_manager.find(bare) &&
        (!save_io::read_whole(save_io::full_path(picture_file), bytes) ||
         !TextureManager::decode_image(1, bytes.data(), bytes.size(), 1, &image)))
        return;
    textures.get(0); // drops what a torn-down texture cache took with it
    textures.textures[1] = texture_manager.get(bare, 1, false, true);
}

void GameOpti::select_row(int32_t i) {
    if (SaveListEntry* old = row(selection)) old->button.pressed = 0;
    SaveListEntry* r = row(i);
    if (!r) return;
    r->button.pressed = 1;
    selection = i;
    typing_names = r->kind == SaveListEntry::NEW_SAVE_ROW ? 1 : 0;
    if (r->kind == SaveListEntry::SAVE_ROW) {
        delete_button.head.visible = 1;
        if (const GameFile* save = save_of_row(i)) load_thumbnail(save);
    } else {
        delete_button.head.visible = 0;
        delete_button.drawn = 0;
    }
}

// ---- input ----

bool GameOpti::confirm_open() const {
    return (confirm_window.state & PopUpWin::OPEN) != 0;
}

bool GameOpti::name_box_open() const {
    return (name_box.state & InputBox::OPEN) != 0;
}

int32_t GameOpti::detect() {
    if (!visible || tutorial_gate_closed()) return 0;
    if (!take_frame_input(input_frame)) return 0;
    update_tutorial_areas();
    if (!confirm_open() && !name_box_open() && (escape_key() || close_button.detect())) {
        close_button.pressed = 0;
        close();
        return 1;
    }
    if (detect_windows()) return 1;
    if (detect_rows()) return 1;
    Button* first = page == LOAD_PAGE ? &ok_button : &delete_button;
    Button* second = page == LOAD_PAGE ? &delete_button : &ok_button;
    for (Button* b : {first, second}) {
        if (!b->detect()) continue;
        b->pressed = 0;
        if (b == &ok_button)
            activate_selection();
        else
            ask_delete();
        return 1;
    }
    if (scroll_bar.detect()) return 1;
    // A key typed while the panel shows is the panel's: a player who types a save's name
    // before opening the name box must not work the view's hot keys (W took the walls down, a
    // digit ran the clock the panel holds). L and S stay the keys that switch and close it.
    const int32_t c = input_device.event_char;
    // With the new-save row picked the player has chosen to name a save: a letter typed now
    // opens the name box and goes into it, L and S among them, instead of turning the page.
    const SaveListEntry* picked = row(selection);
    if (typing_names && page == SAVE_PAGE && picked && picked->kind == SaveListEntry::NEW_SAVE_ROW && c >= ' ' &&
        c <= 0xFF && c != 0x7F) {
        activate_selection();
        if (name_box_open()) {
            const char typed[2] = {char(c), 0};
            name_box.set_text(typed);
            name_box.entry.caret = name_box.entry.anchor = 1;
        }
        return 1;
    }
    if (c && c != 'l' && c != 'L' && c != 's' && c != 'S') return 1;
    const bool inside = input_device.get_press_count_in_area(x1, y1, x1 + WIDTH, y1 + HEIGHT, BUTTON_LEFT) != 0 ||
                        input_device.is_released_in_area(x1, y1, x1 + WIDTH, y1 + HEIGHT, BUTTON_LEFT) != 0;
    return inside ? 1 : 0;
}

int32_t GameOpti::detect_windows() {
    if (confirm_open()) {
        if (confirm_window.detect() == 1) {
            GameFile* save = selected_save();
            if (prompt_mode == PROMPT_DELETE && save) {
                save->del(); // what could not be removed shows again in the rescanned list
                game_file_array.scan(".\\", 1);
                release_thumbnail();
                clear_selection();
                rebuild_list(0);
            } else if (prompt_mode == PROMPT_LOAD && page == LOAD_PAGE && save) {
                load_saved_game(save, true);
            }
        }
        return 1;
    }
    if (page != SAVE_PAGE || !name_box_open()) return 0;
    // Once the box has been answered, a letter typed over the list is a key again.
    typing_names = 0;
    if (name_box.detect() == InputBox::CONFIRMED) save_named(name_box.entry.text ? name_box.entry.text : "");
    return 1;
}

int32_t GameOpti::detect_rows() {
    const int32_t first = first_visible(), last = last_visible();
    for (int32_t i = first; i <= last; ++i) {
        Button& b = entries[size_t(i - 1)].button;
        b.move(int16_t(x1 + 200), int16_t(y1 + 40 + ROW_PITCH * (i - first)), -1, -1, 0);
        const bool twice = b.detect_double_click(0) != 0;
        if (!twice && !b.detect()) continue;
        select_row(i);
        if (twice) activate_selection();
        return 1;
    }
    return 0;
}

void GameOpti::show_confirm(const char* text, uint8_t mode) {
    prompt_mode = mode;
    confirm_window.set_text(text);
    show_popup(confirm_window);
}

void GameOpti::activate_selection() {
    if (selection < 1) {
        close();
        return;
    }
    const SaveListEntry* r = row(selection);
    if (!r) return;
    if (r->kind == SaveListEntry::NEW_SAVE_ROW) {
        if (page == SAVE_PAGE) prompt_name(false);
        return;
    }
    GameFile* save = save_of_row(selection);
    if (!save) return;
    if (page == SAVE_PAGE) {
        prompt_name(true);
    } else if (front_end()) {
        load_saved_game(save, false);
    } else {
        show_confirm(t_gameop.gmoptiin_33(), PROMPT_LOAD);
    }
}

void GameOpti::ask_delete() {
    if (selected_save()) show_confirm(t_gameop.gmoptiin_31(), PROMPT_DELETE);
}

void GameOpti::prompt_name(bool overwrite) {
    prompt_mode = overwrite ? PROMPT_OVERWRITE : PROMPT_NEW_SAVE;
    name_box.set_prompt(t_gameop.gmoptiin_30());
    name_box.ok_button.pressed = name_box.cancel_button.pressed = 0;
    if (overwrite) {
        const GameFile* save = selected_save();
        name_box.set_text(save ? save->title : "");
        name_box.open();
        const int16_t end = int16_t(name_box.entry.text ? std::strlen(name_box.entry.text) : 0);
        name_box.entry.caret = name_box.entry.anchor = end;
    } else {
        name_box.open();
        name_box.set_text("");
    }
}

// ---- saving ----

void GameOpti::save_named(const char* title) {
    game_file_array.clear_error();
    char file_name[GameFile::NAME_SIZE];
    GameFile* entry = nullptr;
    int32_t added = 0; // the list entry a new save made
    if (prompt_mode == PROMPT_NEW_SAVE) {
        mouse_cursor.set_cursor(WAIT_CURSOR);
        std::snprintf(file_name, sizeof file_name, "%s", NEW_SAVE_PREFIX);
        if (!game_file_array.next_free_name(file_name, sizeof file_name)) {
            mouse_cursor.set_cursor(POINTER_CURSOR);
            error_report.answer("%s", GameFile::error_text());
            return;
        }
        added = game_file_array.add(nullptr);
        entry = game_file_array.get(added);
        std::snprintf(entry->file_name, sizeof entry->file_name, "%s", file_name);
    } else if (prompt_mode == PROMPT_OVERWRITE) {
        entry = selected_save();
        if (!entry) return;
        mouse_cursor.set_cursor(WAIT_CURSOR);
        std::snprintf(file_name, sizeof file_name, "%s", entry->file_name);
    } else {
        return;
    }

    // A save that fails leaves the file it would have replaced as it was: only a new save's
    // list entry goes. A picture that cannot be made costs only the picture.
    if (!entry->save(title)) {
        error_report.answer("%s", GameFile::error_text());
        if (added > 0) game_file_array.remove(added);
    } else if (!entry->save_thumbnail(city_view.view3d)) {
        error_report.answer("The picture of the saved game could not be written (%s).", file_name);
    }

    game_file_array.scan(".\\", 1);
    const int32_t found = game_file_array.number_of(game_file_array.find(file_name));
    release_thumbnail();
    clear_selection();
    rebuild_list(found);
    mouse_cursor.set_cursor(POINTER_CURSOR);
    close();
}

// ---- loading ----

int32_t GameOpti::loading_kind(const GameFile* save) {
    if (save->campaign_number == 1) return LoadingProgress::KIND_LOAD_CAMPAIGN_1;
    if (save->campaign_number == 2) return LoadingProgress::KIND_LOAD_CAMPAIGN_2;
    return LoadingProgress::KIND_LOAD_GAME;
}

int32_t GameOpti::load_saved_game(GameFile* entry, bool confirmed) {
    // A file that does not read as a saved game is refused while the game in progress still
    // runs; the check never writes the file. The game the player plays (not the title's
    // background game) is set aside while the file is checked, so a fault the check could not
    // see costs only the load.
    game_file_array.clear_error();
    const bool keep_game = cur_game.in_game && !main_menu.is_visible();
    if (!entry || !recovery_save::check_and_keep(entry->file_name, keep_game)) {
        error_report.answer("%s", GameFile::error_text());
        return 0;
    }
    GameFile save = *entry; // the list is read anew by the load
    cur_game.begin_wait();
    loading_progress.begin(loading_kind(&save));
    if (confirmed) {
        loading_progress.step(LOAD_STEP);
        loading_progress.step(LOAD_STEP);
    }
    if (main_menu.is_visible()) {
        main_menu.close();
        sound_man.play_music(MUSIC_FADE_OUT_TITLE);
    } else {
        sound_man.play_music(MUSIC_STOP);
    }
    sound_man.stop_all(true, true);
    if (confirmed) {
        cur_game.deinit_game();
        sys.set_mode(VIEW_MODE_FRONT, 0);
    } else {
        sys.set_mode(VIEW_MODE_FRONT, 0);
        cur_game.deinit_game();
    }
    const int32_t loaded = save.load(0);
    if (!loaded) error_report.answer("%s", GameFile::error_text());
    if (loaded || (keep_game && recovery_save::bring_back())) {
        // The loaded game, or after a failed load the game that was in progress.
        if (loaded && keep_game) recovery_save::discard();
        cur_game.in_game = 1;
        top_menu_bar.selected_index = 0;
        top_menu_bar.firm_list_built = top_menu_bar.city_list_built = 0;
        tutorial_panel.reset();
        close();
    } else {
        // Nothing to go back to: a fresh background game with the title menu. What the load
        // read before the fault is released as a game of its own first.
        close();
        cur_game.in_game = 1;
        option_menu.quit_to_title(0);
    }
    loading_progress.end();
    cur_game.end_wait();
    return loaded;
}

// ---- music ----

int32_t GameOpti::music_volume_for(int32_t position) {
    if (!music_table_read) {
        for (int i = 10; i >= 0; --i) {
            char key[16];
            std::snprintf(key, sizeof key, "musVol%02d", i);
            music_table[i] = tuning_whole("SOUND", key);
        }
        music_table_read = 1;
    }
    // Slider positions outside 0-100 take the nearest end of the curve.
    int32_t entry = position / 10;
    if (entry < 0) entry = 0;
    if (entry > 10) entry = 10;
    return music_table[entry];
}

void GameOpti::update_tutorial_areas() {
    window = {x1, y1, x2, y2};
    areas[0] = confirm_open() ? ScreenRect{confirm_window.x1, confirm_window.y1, confirm_window.x2,
                                           confirm_window.y2}
                              : ScreenRect{0, 0, -1, -1};
    areas[1] = name_box_open() ? ScreenRect{name_box.x1, name_box.y1, name_box.x2, name_box.y2}
                               : ScreenRect{0, 0, -1, -1};
}
