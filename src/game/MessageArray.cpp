#include "game/MessageArray.h"

#include "core/Mem.h"
#include "firm/Firm.h"
#include "game/GameTime.h"
#include "interior/OccupierArray.h"
#include "shell/Sys.h"

#include <cstring>

MessageArray::MessageArray() : DynArrayB(int32_t(sizeof(Message*)), 200, 0, 0) {}

MessageArray::~MessageArray() {
    clear();
}

int16_t MessageArray::add(int32_t type, const char* text, int32_t site) {
    auto* m = static_cast<Message*>(mem_alloc_zero(sizeof(Message)));
    m->type = int16_t(type);
    m->site = int16_t(site);
    m->game_time = int32_t(sys.game_time_ms);
    m->day = game_time.day_no;
    m->minute = int32_t(game_time.minutes);
    if (text) {
        const size_t length = std::strlen(text) + 1;
        m->text = static_cast<char*>(mem_alloc(length));
        std::memcpy(m->text, text, length);
        m->text_hash = Message::hash_text(text);
    }
    DynArrayB::add(&m);
    m->number = int16_t(current);
    return m->number;
}

void MessageArray::del(int32_t n) {
    Message* m = (*this)[n];
    if (!m) return;
    mem_del(m->text);
    mem_del(m);
    DynArrayB::remove_at(n);
}

void MessageArray::clear(int shrink) {
    for (int32_t n = count; n >= 1; --n) {
        Message* m = (*this)[n];
        if (!m) continue;
        mem_del(m->text);
        mem_del(m);
    }
    DynArrayB::clear(shrink);
}

bool MessageArray::of_player_firm(const Message* m) {
    const Firm* firm = firm_of(occupier_array.get(m->site));
    return firm && !firm->is_ai_firm();
}

int16_t MessageArray::count_messages(int32_t site, int32_t& unread, int32_t day) const {
    int16_t taken = 0;
    for (int32_t n = count; n >= 1; --n) {
        const Message* m = (*this)[n];
        if (!m || !of_player_firm(m)) continue;
        if (site && m->site != site) continue;
        if (day && m->day != day) continue;
        ++taken;
        if (m->state == Message::STATE_UNREAD) ++unread;
    }
    return taken;
}

int32_t MessageArray::first_day() const {
    int32_t first = 0;
    bool any = false;
    for (int32_t n = count; n >= 1; --n) {
        const Message* m = (*this)[n];
        if (!m || !of_player_firm(m)) continue;
        if (!any || m->day < first) first = m->day;
        any = true;
    }
    return first;
}
