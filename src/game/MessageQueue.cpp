#include "game/MessageQueue.h"

#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"

#include <cstring>
#include <vector>

namespace {
constexpr int32_t OPINION_MESSAGE = 5;

// Entry i (from 1) of a firm's list of message numbers, read in place; 0 outside the list.
int16_t listed_message(const DynArray& list, int32_t i) {
    int16_t n = 0;
    if (const void* p = list.get(i)) std::memcpy(&n, p, sizeof n);
    return n;
}

// The last entry, at i or before, of a firm's list whose message goes on this pass (a number
// naming no message goes too); 0 when none. It calls out to nothing, so the list and the
// array are read in place from one message to the next.
int32_t last_expiring(const DynArray& list, int32_t i, const std::vector<uint8_t>& expiring) {
    const int32_t types = int32_t(expiring.size()) - 1;
    for (; i >= 1; --i) {
        const Message* m = message_array[listed_message(list, i)];
        if (!m || m->state == Message::STATE_REMOVE || (m->type >= 1 && m->type <= types && expiring[size_t(m->type)]))
            return i;
    }
    return 0;
}
} // namespace

void MessageQueue::process() {
    expire_messages();
    raise_messages();
}

void MessageQueue::expire_messages() {
    // Which types go on this tick, looked up once rather than per message.
    std::vector<uint8_t> expiring(size_t(message_res.rec_count) + 1, 0);
    for (int32_t t = 1; t <= message_res.rec_count; ++t) {
        const int kind = message_res[t]->lifetime_kind;
        expiring[size_t(t)] = kind != MessageRes::KIND_SKIP && flags[EXPIRE_BASE + kind];
    }
    firm_array.each_city_firm([&](Firm* firm) {
        for (int32_t i = last_expiring(firm->messages, firm->get_message_count(), expiring); i >= 1;
             i = last_expiring(firm->messages, i - 1, expiring))
            firm->del_message(i);
    });
    flags[4] = flags[5] = flags[6] = 0;
}

void MessageQueue::raise_messages() {
    for (int32_t t = 1; t <= message_res.rec_count; ++t) {
        const MessageInfo* info = message_res[t];
        if (info->raise_kind == MessageRes::KIND_SKIP || !flags[RAISE_BASE + info->raise_kind]) continue;
        if (info->scope == MessageRes::SCOPE_GLOBAL)
            check_message(t, nullptr);
        else if (info->scope == MessageRes::SCOPE_FIRM)
            firm_array.each_city_firm([&](Firm* firm) {
                if (!firm->is_ai_firm()) check_message(t, firm);
            });
    }
    flags[1] = flags[2] = flags[3] = 0;
}

void MessageQueue::check_message(int32_t type, Firm* firm) {
    // The opinion count is a firm's; a table giving type 5 no firm has nothing to check.
    if (type != OPINION_MESSAGE || !firm) return;
    if (message_res[type]->value1 <= firm->get_opinion_count())
        message_res.add_firm_message(OPINION_MESSAGE, firm->recno, firm->get_name());
}

int16_t MessageQueue::find_duplicate(const Firm* firm, const char* text) {
    if (!firm || !text) return 0;
    const uint32_t hash = Message::hash_text(text);
    const DynArray& list = firm->messages;
    for (int32_t i = list.count; i >= 1; --i) {
        // The hashes beside the array sort out nearly every message without reading it.
        const int16_t n = listed_message(list, i);
        if (message_array.text_hash_of(n) != hash) continue;
        const Message* m = message_array[n];
        if (m && m->text && m->text_hash == hash && !std::strcmp(m->text, text)) return m->number;
    }
    return 0;
}
