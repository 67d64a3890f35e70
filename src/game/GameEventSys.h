#pragma once
// The game events the bottom bar steps through, global `game_event_sys`. Only the entries
// the place scripts add and remove stand here.
#include "core/CallLog.h"

#include <cstdint>

class GameEventSys {
public:
    enum : int32_t { KIND_UNIT = 2 };

    // The entry of that kind and number, 0 when none.
    int32_t find_event(int32_t kind, int32_t id) const {
        call_log.add("GameEventSys::find_event(%d, %d)", kind, id);
        return 0;
    }
    void add_event(int32_t kind, int32_t id) { call_log.add("GameEventSys::add_event(%d, %d)", kind, id); }
    void del_event(int32_t kind, int32_t id) { call_log.add("GameEventSys::del_event(%d, %d)", kind, id); }
};

extern GameEventSys game_event_sys;
