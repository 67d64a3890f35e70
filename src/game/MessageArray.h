#pragma once
// Every posted message of every firm, global `message_array`, numbered from 1. A deleted
// message leaves a zeroed slot that the next message takes, so the numbers the firms and
// `game_event_sys` hold stay valid while their messages live.
#include "core/DynArrayB.h"
#include "game/Message.h"

#include <cstdint>
#include <vector>

class MessageArray : public DynArrayB {
public:
    MessageArray();
    ~MessageArray() override;

    // Message n, null for a freed slot or a number outside the array.
    Message* operator[](int32_t n) const {
        Message* const* p = static_cast<Message* const*>(get(n));
        return p ? *p : nullptr;
    }
    // The text hash of message n, kept beside the array so that a search over many messages
    // reads the messages themselves only where a hash matches; 0 for a freed or blank slot,
    // a message without a text, or a number outside the array.
    uint32_t text_hash_of(int32_t n) const {
        return n >= 1 && size_t(n) < text_hashes.size() ? text_hashes[size_t(n)] : 0;
    }

    // A new message of `type` for the firm at `site`, stamped with the game time, the day and
    // the minute; `text` may be null. Its number.
    int16_t add(int32_t type, const char* text, int32_t site);
    // Frees message n and its text; its slot stays, zeroed, for reuse.
    void del(int32_t n);
    // Deletes every message, the last first, and forgets the freed slots.
    void clear(int shrink = 1) override;
    void init_game() {}
    // The saved section: an int16 slot count, each slot's empty flag and message, and the
    // freed-slot queue. Reading re-creates each message through `add` in its own slot and
    // copies its stored stamps and state. 1 or 0.
    int32_t write_save(File* file);
    int32_t read_save(File* file);

    // The messages of the player's live firms (of `site` when nonzero, posted on `day` when
    // nonzero); `unread` gains one for each of them in the unread state.
    int16_t count_messages(int32_t site, int32_t& unread, int32_t day) const;
    // The earliest day among the messages of the player's live firms; 0 when none.
    int32_t first_day() const;

private:
    // The messages live in blocks of BLOCK_MESSAGES, message n at place n, so that a pass
    // over many messages reads them close together rather than one heap block each.
    static constexpr int32_t BLOCK_MESSAGES = 256;
    std::vector<Message*> blocks;
    std::vector<uint32_t> text_hashes; // by message number; entry 0 unused

    // The place of message n (from 1), its block taken when first needed.
    Message* place_of(int32_t n);

    static bool of_player_firm(const Message* m);
};

extern MessageArray message_array;
