#include "firm/Firm.h"

#include "core/CallLog.h"
#include "game/GameEventSys.h"
#include "game/MessageArray.h"

#include <algorithm>

void Firm::load_tuning() {
    call_log.add("Firm::load_tuning()");
}

int16_t Firm::add_message(int32_t type, const char* text) {
    const int16_t n = message_array.add(type, text, site_id);
    if (std::find(message_list.begin(), message_list.end(), n) == message_list.end())
        message_list.push_back(n);
    new_message_flag = 1;
    return n;
}

void Firm::del_message(int32_t i) {
    if (i < 1 || i > int32_t(message_list.size())) return;
    const int16_t n = message_list[size_t(i - 1)];
    if (game_event_sys.find_event(n, GameEventSys::KIND_MESSAGE))
        game_event_sys.del_event(n, GameEventSys::KIND_MESSAGE);
    message_array.del(n);
    message_list.erase(message_list.begin() + (i - 1));
}

void Firm::del_all_messages() {
    for (int32_t i = int32_t(message_list.size()); i >= 1; --i)
        del_message(i);
}
