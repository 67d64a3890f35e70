#pragma once
// The game event list, global `game_event_sys`: the messages and marked persons the event
// button of the bottom bar takes the player to, kept in order of city, site and then message
// and unit number, so that one restaurant's entries stand together with its persons first.
// Entries are numbered from 1.
#include "core/DynArray.h"
#include "game/GameEvent.h"

#include <cstdint>

class File;

class GameEventSys {
public:
    static constexpr int32_t KIND_MESSAGE = 1;
    static constexpr int32_t KIND_UNIT = 2;

    uint8_t enabled = 0;
    DynArray entries{int32_t(sizeof(GameEvent*)), 40, 0};

    GameEventSys() = default;
    ~GameEventSys();
    GameEventSys(const GameEventSys&) = delete;
    GameEventSys& operator=(const GameEventSys&) = delete;

    int32_t size() const { return entries.count; }
    void enable() { enabled = 1; }
    // When enabled: frees every entry and clears the flag; a list never enabled keeps its
    // entries.
    void clear();
    // Appends an entry for the id (KIND_MESSAGE or KIND_UNIT) and sorts; callers look it up
    // with find_event first.
    GameEvent* add_event(int32_t id, int32_t kind);
    // The position of the entry of that id and kind, the last first; 0 when none.
    int32_t find_event(int32_t id, int32_t kind) const;
    void del_event(int32_t id, int32_t kind) { remove_at(find_event(id, kind)); }
    void remove_at(int32_t i);
    // Entry i, null outside 1..count.
    GameEvent* get_event(int32_t i) const {
        GameEvent* const* p = static_cast<GameEvent* const*>(entries.get(i));
        return p ? *p : nullptr;
    }

    // The flag, the count and the message entries; persons are not kept. 1 on success.
    int write_file(File* file) const;
    int read_file(File* file);

private:
    void sort();
    static int compare_events(const void* a, const void* b);
    void free_entries();
};

extern GameEventSys game_event_sys;
