/*
 * Runs a hired group's daily show on its stage. `process` is the heartbeat: it refreshes the flags
 * from the clock and the list of performers, books pay, brings people on or off when the two flags
 * disagree, and sets the lights. The stage is held as an item number and looked up at each use, so
 * without a valid stage `process` does nothing. Music is handled apart from `process`, through a
 * channel number that must be checked again, since the channel may pass to another sound.
 */
#include "item/PerformGroup.h"

#include "audio/AlSource.h"
#include "audio/SoundInfo.h"
#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "mesh/Actor.h"
#include "people/UnitPerformer.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "unit/UnitAppearance.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"

namespace {
// An hour value of the show, read each time. Where no tuning is loaded at all (a restaurant
// made by a tool) it is 0; with the tuning loaded a missing value is fatal as usual.
float show_hours(const char* key) {
    return game_play_res.section_count ? tuning_real("PERFGP", key) : 0.0f;
}
} // namespace

void PerformGroup::init(int32_t type_recno, int32_t occupier) {
    type = int16_t(type_recno);
    occupier_recno = int16_t(occupier);
    // An unknown type leaves pay rate and appeal as they were.
    if (const PerformGroupType* t = get_type()) {
        pay_rate = t->pay_rate;
        appeal = t->appeal;
    }
    flags &= uint8_t(~(FLAG_SHOW_TIME | FLAG_ON_STAGE));
    // Hours become minutes of the day: a start of 19 and a duration of 2 give 1140 to 1260.
    const float start = show_hours("PSTART") * 60;
    set_show_window(start, start + show_hours("PDURAT") * 60);
}

void PerformGroup::set_show_window(float start, float end) {
    if (start != -1.0f) show_start = start;
    if (end != -1.0f) show_end = end;
    const float earliest = firm_tuning.earliest_open_minute, latest = firm_tuning.latest_close_minute;
    // Happens when only one end is moved past the other: 1140 to 1260 with a new start of 1300
    // becomes 1300 to 1300, and the last step below makes it an hour long.
    if (show_end < show_start) show_end = show_start;
    // A window that starts too early slides later and keeps its length if it can: with limits of
    // 600 and 1380, 540 to 660 becomes 600 to 720.
    if (show_start < earliest) {
        show_end += earliest - show_start;
        show_start = earliest;
        if (show_end > latest) show_end = latest;
    }
    // One that ends too late slides earlier: 1320 to 1440 becomes 1260 to 1380. Only a window
    // longer than the opening time itself is cut.
    if (show_end > latest) {
        show_start -= show_end - latest;
        show_end = latest;
        if (show_start < earliest) show_start = earliest;
    }
    // A show lasts at least an hour, applied last so that the fitting cannot undo it: 700 to 730
    // becomes 700 to 760.
    if (show_end < show_start + 60) show_end = show_start + 60;
}

const PerformGroupType* PerformGroup::get_type() const {
    return perform_group_res.get(type);
}

Firm* PerformGroup::get_firm() const {
    return firm_of(occupier_array.get(occupier_recno));
}

ItemStage* PerformGroup::get_stage() const {
    Item* item = stage_item ? item_array.get(stage_item) : nullptr;
    return item ? item->as_stage() : nullptr;
}

void PerformGroup::set_stage(int32_t item_recno) {
    Item* item = item_array.get(item_recno);
    if (!item || !item->as_stage()) return;
    const Floor* floor = floor_array.get_floor(item->floor);
    Firm* firm = get_firm();
    // The stage must stand on a floor of the group's own firm; otherwise the old stage is kept
    // without notice.
    if (!floor || !firm || floor->get_firm() != firm) return;
    stage_item = int16_t(item_recno);
}

void PerformGroup::clear_stage() {
    if (!stage_item) return;
    // People and music have to go now, because `process` returns early without a stage and would
    // never take them off.
    release();
    stage_item = 0;
}

bool PerformGroup::is_show_time() const {
    return show_start <= game_time.minutes && game_time.minutes <= show_end;
}

void PerformGroup::update_flags() {
    // The on-stage flag follows from `units`, so this must run again after people are placed or
    // removed. Other bits are kept.
    flags = uint8_t((flags & ~(FLAG_SHOW_TIME | FLAG_ON_STAGE)) | (is_show_time() ? FLAG_SHOW_TIME : 0) |
                    (units.empty() ? 0 : FLAG_ON_STAGE));
}

void PerformGroup::process() {
    ItemStage* stage = get_stage();
    if (!stage) return;
    update_flags();
    if (flags & FLAG_SHOW_TIME) {
        // Zero in both fields stands for never paid.
        const bool first = last_pay_day == 0 && last_pay_minute == 0;
        // Pay is booked at the start of each hour of play, and at once on a new day. With a rate
        // of 2, a show from 1140 adds 60 on its first call and 60 more once 60 minutes have
        // passed.
        if (first || last_pay_day != game_time.day_no || game_time.get_elapsed_minutes(last_pay_minute) >= 60) {
            last_pay_day = game_time.day_no;
            last_pay_minute = game_time.minutes;
            pay_due += pay_rate * 30;
            if (Firm* firm = get_firm()) firm->add_performance(type);
        }
    }
    // Runs at the change into the show. If nobody could be placed, the on-stage flag stays clear
    // and the next call tries again.
    if ((flags & FLAG_SHOW_TIME) && !(flags & FLAG_ON_STAGE)) {
        stage->remove_props(0);
        stage->place_props(0);
        place_units();
        update_flags();
    } else if (!(flags & FLAG_SHOW_TIME) && (flags & FLAG_ON_STAGE)) {
        stage->remove_props(0);
        stage->place_props(0);
        remove_units();
        update_flags();
    }
    // Set on each call and not just at the change, because a stage actor that is missing or not
    // visible is skipped and may appear later.
    if (flags & FLAG_SHOW_TIME)
        lights_on();
    else
        lights_off();
}

Actor* PerformGroup::get_stage_actor() const {
    const ItemStage* stage = get_stage();
    return stage && stage->actor_id ? BaseView::get_actor(stage->actor_id) : nullptr;
}

bool PerformGroup::wants_music() const {
    const PerformGroupType* t = get_type();
    // Uses the flag from the last `update_flags`, not the clock, so the answer is as recent as the
    // last `process`.
    return t && t->music && (flags & FLAG_SHOW_TIME) && get_stage_actor();
}

bool PerformGroup::get_music_position(float out[3]) const {
    const Actor* actor = get_stage_actor();
    if (!actor) return false;
    D3DMATRIX m;
    actor->get_world_matrix(&m);
    // The fourth row of a Direct3D matrix holds the translation, here the stage's place in the
    // world.
    out[0] = m._41;
    out[1] = m._42;
    out[2] = m._43;
    return true;
}

bool PerformGroup::is_music_playing() {
    const Actor* actor = get_stage_actor();
    if (music_channel > 0 && actor) {
        // The channel number alone proves nothing, as another sound may have taken the channel;
        // the owner set in `start_music` shows it is still this stage's.
        const SoundChannel& c = sound_man.get_channel(music_channel);
        if (c.source && c.owner == actor && c.source->get_queued() > 0 &&
            c.source->get_state() != AL_STATE_STOPPED)
            return true;
    }
    // The question also forgets a finished channel, so a later `stop_music` does not stop somebody
    // else's sound.
    music_channel = 0;
    return false;
}

void PerformGroup::start_music() {
    const PerformGroupType* t = get_type();
    const SoundInfo* sound = t && t->music ? sound_res.get(t->music) : nullptr;
    if (!sound) return;
    float at[3] = {0, 0, 0};
    // Without an actor this leaves `at` untouched, and the sound is placed at 0, 0, 0.
    get_music_position(at);
    music_channel = sound_man.try_play_sound(sound->name, at[0], at[1], at[2]);
    if (music_channel > 0)
        sound_man.get_channel(music_channel).owner = get_stage_actor();
    else
        music_channel = 0;
}

void PerformGroup::stop_music() {
    if (music_channel > 0) sound_man.stop_channel(music_channel);
    music_channel = 0;
}

void PerformGroup::lights_on() {
    Actor* actor = get_stage_actor();
    if (!actor || !actor->visible) return;
    actor->set_glow(1, Actor::ALL_PARTS);
    actor->set_glow_output(1, Actor::ALL_PARTS);
    actor->set_glow_level(255);
    actor->set_glow_output_level(255);
}

void PerformGroup::lights_off() {
    Actor* actor = get_stage_actor();
    if (!actor || !actor->visible) return;
    actor->set_glow(0, Actor::ALL_PARTS);
    actor->set_glow_output(0, Actor::ALL_PARTS);
    // The show's colour step fades back to the model's own colour.
    actor->set_colour(0, 0xFFFFFFFFu);
}

void PerformGroup::place_units() {
    ItemStage* stage = get_stage();
    const PerformGroupType* t = get_type();
    Floor* floor = stage ? floor_array.get_floor(stage->floor) : nullptr;
    if (!floor || !t) return;
    // Adds to `units` without looking for people already there, so it may run only while the stage
    // is empty, as `process` ensures through the on-stage flag.
    for (int32_t i = int32_t(t->unit_list.size()); i >= 1; --i) {
        const PerformGroupUnit& person = *t->get_unit(i);
        UnitAppearance look;
        if (person.unique_model) {
            look.unique_model = person.unique_model;
        } else {
            look.head = person.head;
            look.body = person.body;
        }
        int32_t x = 0, y = 0, z = 0, dir = 0;
        const int32_t height = stage->get_member_place(person, x, y, z, dir);
        // The group's and the person's record numbers go along, so the new unit can be traced back
        // to both.
        const int32_t unit_recno = floor->add_unit(UnitPerformer::UNIT_TYPE, x, y, look, 0, recno, person.recno);
        Unit* unit = unit_array.get_unit(unit_recno);
        if (!unit) continue;
        units.push_back(int16_t(unit_recno));
        // The height is added to the z the unit received on the floor; it does not replace it.
        unit->z += float(height);
        unit->dir.set_dir8(dir);
    }
}

void PerformGroup::remove_units() {
    // Backwards, since each pass erases its own entry.
    for (size_t i = units.size(); i >= 1; --i) {
        const int16_t unit_recno = units[i - 1];
        const Unit* unit = unit_array.get_unit(unit_recno);
        // The floor comes from the unit, not from the stage, so this works even when the stage is
        // gone. A unit that no longer exists is just dropped from the list.
        if (Floor* floor = unit ? floor_array.get_floor(unit->floor_recno) : nullptr)
            for (int32_t n = int32_t(floor->units.size()); n >= 1; --n)
                if (floor->units[size_t(n - 1)] == unit_recno) {
                    // `remove_unit` takes the 1-based position on the floor, not the unit's
                    // number, hence the search.
                    floor->remove_unit(n);
                    break;
                }
        units.erase(units.begin() + std::ptrdiff_t(i - 1));
    }
}

void PerformGroup::release() {
    remove_units();
    units.clear();
    stop_music();
}
