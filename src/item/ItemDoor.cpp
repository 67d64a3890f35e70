/*
 * Runs an entrance door as a four-state cycle driven by the list of walkers passing through it.
 * Each process call advances it by at most one state: a moving state ends once its clip's length
 * has passed since state_time, a resting one when the list stops or starts being empty. Every
 * change stamps state_time together with door_state, because both the timing and the start of the
 * clip are taken from it. Clips come from the actor's set or, failing that, from the set the item
 * record names.
 */
#include "item/ItemDoor.h"

#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/AnimDef.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "traffic/WalkerArray.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <algorithm>
#include <strings.h>

void ItemDoor::on_create() {
    door_state = CLOSED;
    state_time = sys.game_time_ms;
}

void ItemDoor::on_delete() {
    passers.clear();
}

void ItemDoor::process() {
    const uint8_t before = door_state;
    switch (door_state) {
    case CLOSED:
        if (!passers.empty()) request_open();
        break;
    case OPENING:
        if (is_state_anim_done()) state_time = sys.game_time_ms, door_state = OPEN;
        break;
    case OPEN:
        if (passers.empty()) request_close();
        break;
    case CLOSING:
        if (is_state_anim_done()) state_time = sys.game_time_ms, door_state = CLOSED;
        break;
    default:
        // A state no door takes: start over closed.
        state_time = sys.game_time_ms, door_state = CLOSED;
        break;
    }
    if (door_state != before && actor_id) play_state_animation();
}

// Refused in any state but CLOSED, so a walker arriving while the door closes waits until it has
// shut. The clip is not started here: process starts it for changes made within its own tick, and
// update_animation catches the others.
bool ItemDoor::request_open() {
    if (door_state != CLOSED) return false;
    door_state = OPENING;
    state_time = sys.game_time_ms;
    return true;
}

bool ItemDoor::request_close() {
    if (door_state != OPEN) return false;
    door_state = CLOSING;
    state_time = sys.game_time_ms;
    return true;
}

void ItemDoor::add_passer(int32_t walker) {
    if (std::find(passers.begin(), passers.end(), walker) == passers.end()) passers.push_back(walker);
}

void ItemDoor::remove_passer(int32_t walker) {
    std::erase(passers, walker);
}

Walker* ItemDoor::get_passer(int32_t n) const {
    if (n < 1 || n > int32_t(passers.size())) return nullptr;
    return walker_array.get(passers[size_t(n - 1)]);
}

AnimDef* ItemDoor::state_anim_set() const {
    const Actor* actor = actor_id ? BaseView::get_actor(actor_id) : nullptr;
    if (actor && actor->anim_set) return actor->anim_set;
    // Without an actor the door's clips are those of the set its record names.
    const ItemInfo* info = item_res.find_record(item_id);
    if (!info || !info->anim_name[0]) return nullptr;
    int32_t set = 0, index = 0;
    return animation_res.find_anim(info->anim_name, &set, &index, true);
}

void ItemDoor::play_state_animation() {
    Actor* actor = actor_id ? BaseView::get_actor(actor_id) : nullptr;
    if (!actor) return;
    AnimDef* set = state_anim_set();
    if (!set) return;
    // Action numbers are the states plus one, so CLOSED asks for action 1 and CLOSING for 4. The
    // resting states loop their clip, the moving ones play it once.
    if (const char* name = get_action_anim_name(door_state + 1, OBJ_ITEM, actor))
        actor->set_animation(set, name, state_time, door_state == OPEN || door_state == CLOSED, 0, 0);
}

void ItemDoor::update_animation(Item* item) {
    ItemDoor* door = item ? item->as_entrance_door() : nullptr;
    Actor* actor = door && door->actor_id ? BaseView::get_actor(door->actor_id) : nullptr;
    if (!actor || !door->state_anim_set()) return;
    const char* name = get_action_anim_name(door->door_state + 1, OBJ_ITEM, actor);
    if (!name) return;
    // Restarting the clip that plays would hold it at its first frame.
    if (actor->anim_index > 0 && !strcasecmp(actor->anim.name, name)) return;
    door->play_state_animation();
}

uint32_t ItemDoor::get_state_anim_length(int32_t state) const {
    AnimDef* set = state_anim_set();
    const Actor* actor = actor_id ? BaseView::get_actor(actor_id) : nullptr;
    const char* name = set ? get_action_anim_name(state + 1, OBJ_ITEM, actor) : nullptr;
    if (!name) return 0;
    int16_t subset = 0;
    const int32_t n = set->find_animation(name, 0, nullptr, subset);
    if (n < 1) return 0;
    const float length = set->get_animation(n, subset).length();
    return length > 0 ? uint32_t(length) : 0;
}

bool ItemDoor::is_state_anim_done() const {
    // A missing clip has length 0, so the state ends at the next check instead of blocking the
    // door. With a state_time of 5000 and a length of 800 the state is done from 5800 on. The
    // unsigned difference stays right when the clock wraps.
    return get_state_anim_length(door_state) <= sys.game_time_ms - state_time;
}
