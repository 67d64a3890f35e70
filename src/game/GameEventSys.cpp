/*
 * Keeps a list of pointers to events that it allocates and frees itself, numbered from 1.
 * add_event sorts the list after each addition by city, then site, message and unit, so an entry's
 * number holds only until the next change. Saving writes the enabled flag, the count and one
 * marker byte per entry, with the entry's own bytes following only for messages, so read_file does
 * not bring persons back.
 */
#include "game/GameEventSys.h"

#include "core/File.h"
#include "core/Mem.h"

#include <algorithm>
#include <vector>

GameEventSys::~GameEventSys() {
    free_entries();
}

void GameEventSys::free_entries() {
    for (int32_t i = entries.count; i >= 1; --i) {
        GameEvent* e = get_event(i);
        mem_del(e);
    }
    entries.clear();
}

void GameEventSys::clear() {
    if (!enabled) return;
    free_entries();
    enabled = 0;
}

GameEvent* GameEventSys::add_event(int32_t id, int32_t kind) {
    auto* e = static_cast<GameEvent*>(mem_alloc_zero(sizeof(GameEvent)));
    if (kind == KIND_MESSAGE)
        e->message = int16_t(id);
    else
        e->unit = int16_t(id);
    entries.add(&e);
    sort();
    return e;
}

int32_t GameEventSys::find_event(int32_t id, int32_t kind) const {
    // Both fields use 0 for unset, so a search for 0 would match entries of the other kind.
    if (!id) return 0;
    for (int32_t i = entries.count; i >= 1; --i) {
        const GameEvent* e = get_event(i);
        if ((kind == KIND_MESSAGE ? e->message : e->unit) == id) return i;
    }
    return 0;
}

void GameEventSys::remove_at(int32_t i) {
    GameEvent* e = get_event(i);
    if (!e) return;
    mem_del(e);
    entries.remove_at(i);
}

// An entry without a site (its message gone, its person outside every restaurant) sorts as
// site 0 of city 0 rather than being looked up through a missing site.
int GameEventSys::compare_events(const void* a, const void* b) {
    const GameEvent* x = *static_cast<GameEvent* const*>(a);
    const GameEvent* y = *static_cast<GameEvent* const*>(b);
    if (int d = x->get_city() - y->get_city()) return d;
    if (int d = x->get_site() - y->get_site()) return d;
    if (int d = x->message - y->message) return d;
    return x->unit - y->unit;
}

void GameEventSys::sort() {
    if (entries.count <= 1) return;
    std::vector<GameEvent*> list;
    for (int32_t i = 1; i <= entries.count; ++i)
        list.push_back(get_event(i));
    // compare_events takes pointers to list slots, as a qsort comparison does, hence &a and &b.
    // Entries that compare equal keep their order.
    std::stable_sort(list.begin(), list.end(),
                     [](GameEvent* a, GameEvent* b) { return compare_events(&a, &b) < 0; });
    entries.clear(0);
    for (GameEvent* e : list)
        entries.add(&e);
}

int GameEventSys::write_file(File* file) const {
    const int16_t count = int16_t(entries.count);
    if (!file->file_write(&enabled, 1) || !file->file_write(&count, 2)) return 0;
    for (int32_t i = 1; i <= count; ++i) {
        const GameEvent* e = get_event(i);
        const uint8_t is_message = e->message ? 1 : 0;
        if (!file->file_write(&is_message, 1)) return 0;
        // With two messages and one person the count is written as 3; reading skips the person
        // after its marker byte and ends with two entries.
        if (is_message && !file->file_write(e, sizeof(GameEvent))) return 0;
    }
    return 1;
}

int GameEventSys::read_file(File* file) {
    free_entries();
    int16_t count = 0;
    if (!file->file_read(&enabled, 1) || !file->file_read(&count, 2)) return 0;
    for (int32_t i = 1; i <= count; ++i) {
        uint8_t is_message = 0;
        if (!file->file_read(&is_message, 1)) return 0;
        if (!is_message) continue;
        GameEvent stored;
        if (!file->file_read(&stored, sizeof stored)) return 0;
        auto* e = static_cast<GameEvent*>(mem_alloc(sizeof(GameEvent)));
        *e = stored;
        entries.add(&e);
    }
    return 1;
}
