/*
 * Stores messages in fixed blocks and keeps three things in step by message number: the base
 * array's slot, which holds a pointer, the message's place in a block, and its text hash. Adding
 * takes the slot first and derives the place from its number; deleting empties all three.
 */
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

// Numbers count from 1, so message 256 has the last place of block 0 and 257 the first of block 1.
// Growing `blocks` moves only the block pointers, so message addresses already handed out stay
// valid.
Message* MessageArray::place_of(int32_t n) {
    const size_t block = size_t(n - 1) / BLOCK_MESSAGES;
    if (blocks.size() <= block) blocks.resize(block + 1, nullptr);
    if (!blocks[block]) blocks[block] = static_cast<Message*>(mem_alloc_zero(BLOCK_MESSAGES * sizeof(Message)));
    return blocks[block] + size_t(n - 1) % BLOCK_MESSAGES;
}

int16_t MessageArray::add(int32_t type, const char* text, int32_t site) {
    // The slot is taken first: its number names the message's place.
    Message* m = nullptr;
    DynArrayB::add(&m);
    const int32_t n = current;
    m = place_of(n);
    *m = Message{};
    // The slot was added holding null; until it gets the address here, operator[] gives null for
    // this number.
    std::memcpy(get(n), &m, sizeof m);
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
    m->number = int16_t(n);
    if (text_hashes.size() <= size_t(n)) text_hashes.resize(size_t(n) + 1, 0);
    text_hashes[size_t(n)] = m->text_hash;
    return m->number;
}

void MessageArray::del(int32_t n) {
    Message* m = (*this)[n];
    if (!m) return;
    // Only the text is freed; the message's place belongs to its block and waits for the slot's
    // next message.
    mem_del(m->text);
    *m = Message{};
    DynArrayB::remove_at(n);
    if (size_t(n) < text_hashes.size()) text_hashes[size_t(n)] = 0;
}

void MessageArray::clear(int shrink) {
    for (int32_t n = count; n >= 1; --n) {
        Message* m = (*this)[n];
        if (!m) continue;
        mem_del(m->text);
        *m = Message{};
    }
    DynArrayB::clear(shrink);
    text_hashes.clear();
    // Without `shrink` the blocks stay allocated, their places zeroed, ready for the next
    // messages.
    if (shrink) {
        for (Message* block : blocks)
            mem_del(block);
        blocks.clear();
        blocks.shrink_to_fit();
        text_hashes.shrink_to_fit();
    }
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
    // `any` marks the first hit, since comparing with the starting 0 alone would pass over every
    // positive day.
    bool any = false;
    for (int32_t n = count; n >= 1; --n) {
        const Message* m = (*this)[n];
        if (!m || !of_player_firm(m)) continue;
        if (!any || m->day < first) first = m->day;
        any = true;
    }
    return first;
}
