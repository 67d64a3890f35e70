/*
 * Owns the company objects from creation to deletion and hands the calendar's steps and cash
 * changes on to them. Deleting a company leaves its slot behind, so the numbers of the others
 * still hold, and every walk or lookup goes through `get`, which answers null for such a slot.
 */
#include "firm/GroupArray.h"

#include "firm/Group.h"

GroupArray::~GroupArray() {
    free_all();
}

Group* GroupArray::create(int32_t type) {
    switch (type) {
    case Group::TYPE_PLAYER:
        return new GroupPlayer;
    case Group::TYPE_AI:
        return new GroupAI;
    default:
        return nullptr;
    }
}

int32_t GroupArray::add(int32_t type, const char* name, const char* code, Color colour) {
    Group* group = create(type);
    if (!group) return 0;
    group->init(type, name, code, colour);
    // Virtual: the player's company runs its own version here, after `init` has set the shared
    // fields.
    group->init_extra();
    groups.push_back(group);
    // Read after the append, so the size is the new number: with two slots there, emptied ones
    // included, the new company becomes 3.
    group->recno = int16_t(size());
    return group->recno;
}

void GroupArray::del(int32_t n) {
    if (Group* group = get(n)) {
        delete group;
        groups[size_t(n - 1)] = nullptr;
    }
}

void GroupArray::free_all() {
    for (int32_t n = size(); n >= 1; --n)
        del(n);
    // Dropping the emptied slots lets numbering start at 1 again.
    groups.clear();
}

void GroupArray::new_day(int32_t days) {
    for (int32_t n = size(); n >= 1; --n)
        if (Group* group = get(n)) {
            if (GroupPlayer* player = group->as_player_group()) player->new_day(days);
            if (GroupAI* ai = group->as_ai_group()) ai->new_day(days);
        }
}

void GroupArray::new_month() {
    for (int32_t n = size(); n >= 1; --n)
        if (Group* group = get(n)) {
            if (GroupPlayer* player = group->as_player_group()) player->new_month();
            if (GroupAI* ai = group->as_ai_group()) ai->new_month();
        }
}

void GroupArray::new_year() {
    for (int32_t n = size(); n >= 1; --n)
        if (Group* group = get(n)) {
            if (GroupPlayer* player = group->as_player_group()) player->new_year();
            if (GroupAI* ai = group->as_ai_group()) ai->new_year();
        }
}

void GroupArray::set_cash(int32_t n, float cash) {
    if (Group* group = get(n)) group->set_cash(cash);
}
