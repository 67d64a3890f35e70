// A custom animation: a unit walks through a group of `cust_anim_res` as one order, playing
// each Sequence as action 502, taking items into and out of its hands, animating the props of
// a performer's stage, and repeating or jumping with weighted choices, until a Stop (action
// 503, held) or the group's end (standing).
#include "unit/Unit.h"

#include "core/Misc.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "people/UnitPerformer.h"
#include "tables/CustAnimRes.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
// Both loops of run_custom_animation stop after 100 rounds and skip_custom_animation after 100
// runs, so Gotos that circle without reaching a Sequence or Stop cannot hang the game.
constexpr int32_t MAX_RUN_STEPS = 100, MAX_SKIP_RUNS = 100;
constexpr int32_t CUSTOM_SEQUENCE = 502, CUSTOM_STOP = 503;
constexpr int32_t STAGE_PROP_ACTION = 41;
constexpr int8_t CUSTOM_FADE_IN = 10, CUSTOM_FADE_OUT = -10;

// A counter packs a Goto's number into the low 16 bits and its remaining jumps into the high 16:
// number 7 with 3 left is 0x00030007.
int32_t counter_id(int32_t pair) {
    return pair & 0xFFFF;
}
// The int16_t cast restores the sign: a high half of 0xFFFF reads as -1, which the run never
// counts down.
int32_t counter_count(int32_t pair) {
    return int16_t(uint32_t(pair) >> 16);
}
int32_t make_counter(int32_t id, int32_t count) {
    return int32_t((uint32_t(uint16_t(count)) << 16) | uint16_t(id));
}

// Values count from 1 within a statement; 0 stands for no value, also when the statement is null.
int32_t first_value_of(const CustAnimCommand* cmd) {
    const CustAnimValue* v = cmd ? cmd->get_value(1) : nullptr;
    return v ? v->number : 0;
}

// The prop of that name among the props of the performer's stage, null when none.
Item* stage_prop(Unit& u, const char* name) {
    UnitPerformer* p = u.as_performer();
    const PerformGroup* group = p ? perform_group_array.get(p->perform_group) : nullptr;
    const ItemStage* stage = group ? group->get_stage() : nullptr;
    if (!stage || !name) return nullptr;
    for (int16_t n : stage->props) {
        Item* prop = item_array.get(n);
        const ItemInfo* info = prop ? item_res.find_record(prop->item_id) : nullptr;
        if (info && !strcasecmp(info->name, name)) return prop;
    }
    return nullptr;
}

void drop_item_anim_of(Unit& u, int32_t item) {
    // Counts down, so a removal that closes the gap moves only entries already checked.
    for (int32_t n = u.item_anim_count; n >= 1; --n)
        if (u.get_item_anim(n)->item == item) u.remove_item_anim(n);
}
} // namespace

// Counters and cursor (cani_set the statement, cani_item the value) are set up before set_order,
// because begin_custom_animation runs from them. A missing group leaves no counters and a cursor
// of 0 and 0, and the order is still given.
int32_t Unit::start_custom_animation(int32_t group) {
    cani_group = int16_t(group);
    free_custom_counters();
    const CustAnimGroup* g = cust_anim_res.get_group(group);
    for (int32_t i = g ? g->command_count() : 0; i >= 1; --i)
        if (const CustAnimCommand* c = g->get_command(i); c->kind == CustAnimCommand::GOTO)
            cani_counters.push_back(make_counter(c->number, c->repeat));
    const CustAnimCommand* first = g ? g->get_command(1) : nullptr;
    cani_set = first ? first->number : 0;
    cani_item = int16_t(first_value_of(first));
    return set_order(UnitOrder(UnitOrder::CUSTOM, 0, 0, 0, 0));
}

// Steps to the next value of the same statement, or to the next statement after the last value. A
// cani_item of 0 also leaves the statement, which the Set branch of the run relies on.
void Unit::advance_custom_cursor() {
    const CustAnimValue* v = cust_anim_res.get_value(cani_item);
    if (v && v->next) {
        cani_item = v->next;
        return;
    }
    next_custom_statement();
}

// After the last statement both cursor halves become 0, which is how the run and
// finish_custom_step see the end of the group.
void Unit::next_custom_statement() {
    const CustAnimCommand* c = cust_anim_res.get_command(cani_set);
    const CustAnimCommand* next = c ? cust_anim_res.get_command(c->next) : nullptr;
    cani_set = next ? next->number : 0;
    cani_item = int16_t(first_value_of(next));
}

// The pointer leads into cani_counters so that the caller can write the lowered count back; it
// must not be kept once that list changes.
int32_t* Unit::find_custom_counter(int32_t statement) {
    for (int32_t& pair : cani_counters)
        if (counter_id(pair) == statement) return &pair;
    return nullptr;
}

// One step's Goto: the weighted choice of a label, and the jump there; false when the label
// is missing (the run goes on after the Goto).
bool Unit::jump_custom_goto(const CustAnimValue& first) {
    int32_t w = 0;
    for (const CustAnimValue* v = &first; v; v = cust_anim_res.get_value(v->next))
        w += v->weight;
    const int32_t r = w > 0 ? misc.random(w) : 0;
    const CustAnimValue* chosen = &first;
    // Takes each weight off the total until the rest is no more than r. With weights 3 and 1 the
    // total is 4: the first value leaves 1, so an r of 1, 2 or 3 takes it and 0 goes on to the
    // second. If all weights are 0, the first value is taken.
    for (const CustAnimValue* v = &first; v; v = cust_anim_res.get_value(v->next)) {
        w -= v->weight;
        if (w < r + 1) {
            chosen = v;
            break;
        }
    }
    const CustAnimGroup* g = cust_anim_res.get_group(cani_group);
    // Searches from the end, so of two labels with the same name the later one wins. The
    // comparison is case-sensitive, unlike that of prop names.
    for (int32_t i = g ? g->command_count() : 0; i >= 1; --i) {
        const CustAnimCommand* label = g->get_command(i);
        if (label->kind == CustAnimCommand::LABEL && !std::strcmp(label->label, chosen->name)) {
            cani_set = label->number;
            cani_item = int16_t(first_value_of(label));
            return true;
        }
    }
    return false;
}

// Carries out the instant statements until the cursor rests on a Sequence or Stop, or the group
// ends; finish_custom_step then turns that cursor into an action. Pass true only when the
// statement under the cursor has been dealt with, since it is left before anything runs.
void Unit::run_custom_animation(bool advance_first) {
    bool advance = advance_first;
    for (int32_t step = 0; step < MAX_RUN_STEPS; ++step) {
        if (advance) advance_custom_cursor();
        advance = true;
        // Goto statements whose repeats are used up (or whose counter is missing, as after a
        // group changed under a saved unit) and labels are passed over.
        for (int32_t guard = 0; guard < MAX_RUN_STEPS; ++guard) {
            const CustAnimCommand* c = cust_anim_res.get_command(cani_set);
            if (!c) break;
            if (c->kind == CustAnimCommand::LABEL) {
                next_custom_statement();
                continue;
            }
            if (c->kind != CustAnimCommand::GOTO) break;
            int32_t* pair = find_custom_counter(c->number);
            const int32_t left = pair ? counter_count(*pair) : 0;
            if (left == 0) {
                next_custom_statement();
                continue;
            }
            // A repeat of 2 jumps twice and passes on the third arrival, so the part before the
            // Goto plays three times. A negative count is left as it is and jumps without limit.
            if (left > 0) *pair = make_counter(c->number, left - 1);
            break;
        }
        const CustAnimCommand* cmd = cust_anim_res.get_command(cani_set);
        const CustAnimValue* val = cust_anim_res.get_value(cani_item);
        if (!cmd && !val) return;
        // A statement without values does nothing; the next round advances past it.
        if (!cmd || !val) continue;
        switch (val->kind) {
        case CustAnimCommand::SEQUENCE:
        case CustAnimCommand::STOP:
            return;
        case CustAnimCommand::SET_ITEM:
            for (const CustAnimValue* v = val; v; v = cust_anim_res.get_value(v->next))
                hold_item_by_name(v->name, v->hand, CUSTOM_FADE_IN);
            // The loop has taken every value already. Clearing the value makes the next advance
            // leave the statement instead of holding the second and later items again.
            cani_item = 0;
            break;
        case CustAnimCommand::UNSET_ITEM:
            for (const CustAnimValue* v = val; v; v = cust_anim_res.get_value(v->next)) {
                cani_item = v->number;
                const int32_t code = attach_code_of(v->hand);
                // Attach code 0 uses the slots from HELD_LIST_SIZE on, other codes those from 0.
                // The count is 1-based and 0 means the first: code 0 with count 2 gives
                // HELD_LIST_SIZE + 1.
                const int32_t slot = (code == 0 ? HELD_LIST_SIZE : 0) + (v->count ? v->count - 1 : 0);
                if (slot < HAND_SLOTS && hand_items[slot])
                    release_held_item(hand_items[slot], code, CUSTOM_FADE_OUT, true);
            }
            break;
        case CustAnimCommand::GOTO:
            // A missing label passes the Goto over: the run goes on after it.
            if (!jump_custom_goto(*val)) next_custom_statement();
            // The cursor already stands on the statement to run next, by the jump or by passing
            // on; advancing again would skip it.
            advance = false;
            break;
        case CustAnimCommand::ITEM_SEQUENCE:
        case CustAnimCommand::ITEM_STOP:
            for (const CustAnimValue* v = val; v; v = cust_anim_res.get_value(v->next)) {
                cani_item = v->number;
                Item* prop = stage_prop(*this, v->name);
                if (!prop) continue;
                // The old animation goes first, so a prop does not gather several entries; for an
                // Item Stop this removal is what ends it.
                drop_item_anim_of(*this, prop->recno);
                if (val->kind == CustAnimCommand::ITEM_SEQUENCE) {
                    std::snprintf(prop->anim_name, sizeof prop->anim_name, "%s", v->anim_name);
                    add_item_anim(prop->recno, STAGE_PROP_ACTION);
                } else {
                    prop->anim_name[0] = 0;
                }
            }
            break;
        default:
            break;
        }
    }
}

// Returns 1 when the order is over, at a Stop or the group's end, and 0 while a Sequence plays.
// The counters and prop animations are released only on the two ending paths.
int32_t Unit::finish_custom_step() {
    const CustAnimValue* val = cust_anim_res.get_value(cani_item);
    const CustAnimCommand* cmd = cust_anim_res.get_command(cani_set);
    if (val && cmd && val->kind == CustAnimCommand::STOP) {
        free_custom_counters();
        clear_item_anims();
        set_action(UnitAction(CUSTOM_STOP, 0, 0, 0), 0);
        return 1;
    }
    if (val && cmd && val->kind == CustAnimCommand::SEQUENCE) {
        set_action(UnitAction(CUSTOM_SEQUENCE, 0, 0, 0), 0);
        return 0;
    }
    if (!val && !cmd) {
        free_custom_counters();
        clear_item_anims();
        set_action(UnitAction(), 0);
        return 1;
    }
    // Reached when the run used up its rounds before a resting point; the unit's action stays as
    // it was.
    return 0;
}

void Unit::begin_custom_animation(ItemRef&) {
    // No advance here: the cursor is on the first statement, which has not run yet.
    run_custom_animation(false);
    finish_custom_step();
}

int32_t Unit::continue_custom_animation() {
    if (action.action_id != CUSTOM_SEQUENCE) return 0;
    run_custom_animation(true);
    return finish_custom_step();
}

// Runs on without waiting for the Sequences to play, yet items and props still change as they
// would on the way. Returns 0 without a group, or when 100 runs do not reach an end, as a Goto
// with a negative repeat can cause.
int32_t Unit::skip_custom_animation() {
    if (!cust_anim_res.get_group(cani_group)) return 0;
    for (int32_t i = 0; i < MAX_SKIP_RUNS; ++i) {
        run_custom_animation(true);
        if (finish_custom_step()) return 1;
    }
    return 0;
}

// The cursor stays on a Stop after the order ends, so the held pose still finds its name here.
const char* Unit::get_custom_anim_name() const {
    const CustAnimValue* val = cust_anim_res.get_value(cani_item);
    if (!val || (val->kind != CustAnimCommand::SEQUENCE && val->kind != CustAnimCommand::STOP)) return nullptr;
    return val->get_anim_name();
}
