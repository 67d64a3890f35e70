/*
 * Drives one program run from loading to release, and keeps the live game's goals, event script,
 * animation locks and tile-game challenges. Goals are scaled by difficulty once, when they are
 * added, so the tuning and the difficulty must be in place first. Flags carry state between calls:
 * `script_reset` makes the next `process_script` drop the old script, and a tile slot's `set_up`,
 * `started` and `finished` decide which calls take effect.
 */
#include "game/Game.h"

#include "contest/TileGameIn.h"
#include "core/CallLog.h"
#include "core/DateInfo.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "game/GameTime.h"
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "script/DialogTextRes.h"
#include "script/ScriptOwner.h"
#include "script/ScriptRes.h"
#include "script/ScriptStatementCompile.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/EndCondRes.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/TuningValue.h"
#include "tables/UnitConstants.h"
#include "ui/View2D.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {
constexpr int32_t ACTOR_KIND = 1;
constexpr int32_t SCRIPT_NAME_MAX = GameRecord::SCRIPT_NAME_SIZE - 1;
constexpr int32_t DEVICE_READY = 3;
} // namespace

// `GameRecord()` zeroes the whole record, so `initialised` starts at 0 and `deinit` does nothing
// before `init`.
Game::Game() : GameRecord() {}

Game::~Game() {
    deinit();
}

// Load, the default game, the frame loop until the program quits, release.
void Game::run() {
    begin_wait();
    init();
    load_resources();
    new_game();
    end_wait();
    sys.run(0);
    begin_wait();
    deinit_game();
    unload_resources();
    deinit();
    end_wait();
}

void Game::init() {
    if (initialised) deinit();
    initialised = 1;
}

void Game::deinit() {
    if (!initialised) return;
    free_end_conds();
    free_script();
    initialised = 0;
}

void Game::load_tuning() {
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    load_unit_constants();
    Firm::load_tuning();
    load_staff_constants();
    difficulty_reduction = tuning_real("GAME", "DIFFREDU");
    load_goal_tuning();
}

void Game::free_tuning() {
    game_play_res.free();
}

// Does nothing until the device is ready, so early load steps may call it. Either view may be
// null.
void Game::present_loading_frame(View2D* view2d, View3D* view3d) {
    if (sys3d.state < DEVICE_READY || !sys3d.device) return;
    if (view2d) {
        if (view2d->can_render())
            view2d->render();
        else
            view2d->clear();
    }
    if (view3d && view3d->can_render()) view3d->render(0);
    sys3d.present();
}

// The record holds one saved shape and hidden state, so waits must not nest: an inner call would
// overwrite what the outer `end_wait` restores.
void Game::begin_wait() {
    busy = 1;
    wait_saved_shape = mouse_cursor.current_shape;
    wait_saved_hidden = mouse_cursor.hidden;
    mouse_cursor.hidden = 0;
    mouse_cursor.set_cursor(WAIT_CURSOR);
}

// The frames right after a long step would show a half-built picture.
void Game::end_wait() {
    busy = 0;
    if (wait_saved_shape) mouse_cursor.set_cursor(wait_saved_shape);
    mouse_cursor.hidden = wait_saved_hidden;
    present_hold_frames += 2;
}

void Game::free_end_conds() {
    for (std::vector<EndCond>& list : end_conds)
        list.clear();
    end_cond_slot_0 = end_cond_slot_1 = 0;
    end_cond_count_0 = end_cond_count_1 = 0;
}

namespace {
// The kinds whose scaled target is a whole number; complaints always are.
bool whole_target(int32_t kind) {
    switch (kind) {
    case 1:
    case 2:
    case 10:
    case 11:
    case 12:
    case 16:
    case 17:
    case 19:
    case 21:
    case 22:
        return true;
    default:
        return false;
    }
}

// Two significant digits, as "%.2g" prints and reads back in the "C" locale, whatever
// locale the player runs.
float two_digits(double x) {
    char text[32];
    // 1234 prints as "1.2e+03" and reads back as 1200. `to_chars` writes no terminator, so
    // `printed.ptr` marks the end.
    const auto printed = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 2);
    double back = 0;
    std::from_chars(text, printed.ptr, back);
    return float(back);
}
} // namespace

void Game::add_end_cond(int32_t cond_id, int32_t list, float target, int32_t int_param, float points,
                        int16_t restaurant) {
    // A kind the table lacks would be a goal that can never be met.
    if (list < 0 || list > 1 || cond_id < 1 || cond_id > end_cond_res.rec_count) return;
    const int32_t kind = end_cond_res[cond_id]->kind;
    const int32_t scaling = get_end_cond_scaling(kind);
    if (scaling) {
        // With a reduction of 0.8 and difficulty 2 the factor is 0.64: a target of 1234 becomes
        // 789.76, then 790. For complaints it is 1.2 squared, or 1.44: 10 becomes 14.4, then 14,
        // which is easier too because they are met at or below the target. At difficulty 0 the
        // factor is 1, yet 1234 is still rounded to 1200.
        const double factor =
            std::pow(scaling == 2 ? 2.0 - double(difficulty_reduction) : double(difficulty_reduction),
                     double(difficulty));
        target = two_digits(factor * double(target));
        if (whole_target(kind)) target = misc.round_float(target, 0, 0);
        // Cut toward zero without the two-digit rounding: 1234 at 0.64 gives 789.
        int_param = int32_t(factor * double(int_param));
    }
    EndCond cond{};
    cond.cond_id = uint8_t(cond_id);
    cond.target = target;
    cond.int_value = int_param;
    cond.points = points;
    cond.restaurant = restaurant;
    end_conds[list].push_back(cond);
    (list == 0 ? end_cond_count_0 : end_cond_count_1) = uint8_t(end_conds[list].size());
}

// The list's count in the record follows every change of the list. A record the list
// lacks is reported by the operation's name and changes nothing.
void Game::del_end_cond(int32_t cond_id, int32_t list) {
    change_end_cond(cond_id, list, "Game::del_end_cond", [this, list](std::vector<EndCond>::iterator it) {
        end_conds[list].erase(it);
        (list == 0 ? end_cond_count_0 : end_cond_count_1) = uint8_t(end_conds[list].size());
    });
}

void Game::move_end_cond(int32_t cond_id, int32_t list) {
    change_end_cond(cond_id, list, "Game::move_end_cond", [this, list](std::vector<EndCond>::iterator it) {
        // Moving B turns A B C D into A C D B. The length stays the same, so the count needs no
        // update.
        std::rotate(it, it + 1, end_conds[list].end());
    });
}

// `change` runs last because an erase invalidates the iterator; nothing may use it afterwards.
template <class Change>
void Game::change_end_cond(int32_t cond_id, int32_t list, const char* operation, Change change) {
    if (list < 0 || list > 1) return;
    std::vector<EndCond>& conds = end_conds[list];
    auto it = conds.begin();
    while (it != conds.end() && it->cond_id != cond_id)
        ++it;
    if (it == conds.end())
        error_report.show("%s - End Condition not found", operation);
    else
        change(it);
}

int32_t Game::get_end_cond_scaling(int32_t kind) {
    if (kind < 1 || kind > 22) return 0;
    return kind == 21 ? 2 : 1;
}

// A name that does not fit is ignored, and the running script goes on.
void Game::set_script_file(const char* name) {
    if (!name || std::strlen(name) > static_cast<size_t>(SCRIPT_NAME_MAX)) return;
    std::memcpy(script_name, name, std::strlen(name) + 1);
    // Only the flag is raised here, so a script in progress keeps its compiled tree until the next
    // `process_script`. An empty name is accepted as well: the old script is then freed and none
    // replaces it.
    script_reset = 1;
}

// A script the packs do not hold compiles to nothing; a script that fails to compile keeps
// an empty root, which runs nothing.
void Game::compile_script() {
    if (!script_name[0]) return;
    script_root = ScriptOwner::compile(script_name);
    script_texts = ScriptOwner::load_texts(script_name);
}

// The release has to leave `script_root` null, because `process_script` compiles only when it
// finds no root.
void Game::free_script() {
    ScriptOwner::free(script_root, script_texts);
    script_slot = script_texts_slot = 0;
}

// The script runs only while the city view is shown.
void Game::process_script() {
    // Freeing first lets the compile below pick up the new name in the same tick. Both happen in
    // any view; only the run waits for the city.
    if (script_reset) {
        free_script();
        script_reset = 0;
    }
    if (!script_root) compile_script();
    if (script_root && sys.view_mode == VIEW_MODE_CITY) script_root->run(OWNER_GAME, this);
}

// An actor is listed once however often it is locked, so one unlock ends the lock.
// `touch_locked_anims` uses the stored pointers again, so an actor must be unlocked before it is
// destroyed.
void Game::lock_actor_anims(int32_t kind, Actor* actor) {
    if (kind != ACTOR_KIND || !actor) return;
    bool listed = false;
    for (auto it = locked_actors.rbegin(); it != locked_actors.rend() && !listed; ++it)
        listed = *it == actor;
    if (!listed) locked_actors.push_back(actor);
    animation_res.touch_actor_anim(actor);
}

void Game::touch_locked_anims() {
    for (Actor* actor : locked_actors)
        animation_res.touch_actor_anim(actor);
    // A set may have gone since it was locked; its entry is then skipped but stays listed.
    for (const LockedAnim& held : locked_anims)
        if (AnimationSet* set = animation_res.get_set(held.set)) set->use_anim(held.index);
}

void Game::lock_actor_anims(int32_t kind, int32_t anim_set, int32_t anim_index) {
    if (kind != ACTOR_KIND || !animation_res.get_set(anim_set)) return;
    if (!is_anim_locked(anim_set, anim_index)) locked_anims.push_back({anim_set, anim_index});
    animation_res.get_set(anim_set)->use_anim(anim_index);
}

void Game::unlock_actor_anims(int32_t kind, int32_t anim_set, int32_t anim_index) {
    if (kind != ACTOR_KIND) return;
    std::erase_if(locked_anims,
                  [&](const LockedAnim& held) { return held.set == anim_set && held.index == anim_index; });
}

bool Game::is_anim_locked(int32_t anim_set, int32_t anim_index) const {
    for (const LockedAnim& held : locked_anims)
        if (held.set == anim_set && held.index == anim_index) return true;
    return false;
}

// A null actor drops every lock, including those held by set and index.
void Game::unlock_actor_anims(int32_t kind, Actor* actor) {
    if (kind != ACTOR_KIND) return;
    if (!actor) {
        locked_actors.clear();
        locked_anims.clear();
        return;
    }
    std::erase(locked_actors, actor);
}

TileGameSlot* Game::tile_game(int32_t slot) {
    return slot >= 0 && slot < TILE_GAME_SLOTS ? &tile_games[slot] : nullptr;
}

void Game::set_tile_game(int32_t slot, const char* level, uint8_t mode, uint8_t tutorial_first) {
    TileGameSlot* s = tile_game(slot);
    if (!s) return;
    std::snprintf(s->level, sizeof s->level, "%s", level ? level : "");
    s->started = s->finished = 0;
    s->retries = 0;
    s->mode = mode;
    // The requested level is put aside before it is overwritten: "a.txt" in mode 2 moves to
    // `next_level` and `next_mode`, and the slot itself plays "tutorial.txt" in mode 0.
    if (tutorial_first) {
        std::memcpy(s->next_level, s->level, sizeof s->level);
        s->next_mode = mode;
        std::snprintf(s->level, sizeof s->level, "%s", "tutorial.txt");
        s->mode = 0;
    }
    s->set_up = 1;
}

int32_t Game::start_tile_game(int32_t slot) {
    TileGameSlot* s = tile_game(slot);
    if (!s || !s->set_up) return 0;
    tile_game_panel.open(s->level, slot, s->retries, s->mode);
    s->started = 1;
    return 1;
}

// A slot that was never started counts as done, as does a number out of range, so waiting on
// either ends at once. The answer means a played challenge only after `start_tile_game` returned
// 1.
bool Game::is_tile_game_done(int32_t slot) const {
    if (slot < 0 || slot >= TILE_GAME_SLOTS) return true;
    const TileGameSlot& s = tile_games[slot];
    return !s.started || s.finished;
}

void Game::set_tile_game_result(int32_t slot, int32_t value) {
    TileGameSlot* s = tile_game(slot);
    if (!s || !s->started) return;
    s->finished = 1;
    s->result = value;
}

// Replays the slot's current level and mode. The count rises before the start because the panel is
// opened with it. A slot that was not set up stays unstarted.
void Game::retry_tile_game(int32_t slot, uint8_t count_retry) {
    TileGameSlot* s = tile_game(slot);
    if (!s) return;
    s->started = s->finished = 0;
    s->result = 0;
    if (count_retry) ++s->retries;
    start_tile_game(slot);
}

// This clears `set_up` too, so no slot can start until `set_tile_game` fills it again.
void Game::clear_tile_games() {
    std::memset(tile_games, 0, sizeof tile_games);
}

bool Game::get_dev_option(const char*, const char*) const {
    return false;
}
