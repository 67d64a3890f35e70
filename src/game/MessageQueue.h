#pragma once
// The message queue, global `message_queue`: seven flag bytes that remember which hourly,
// daily and monthly boundaries have passed since the last world tick of the city view, so
// that messages are raised and dropped on the next one. A saved game stores the bytes as
// they are.
#include <cstdint>

class File;
class Firm;

class MessageQueue {
public:
    // Byte 0 is the enabled flag, which a raise kind of 0 reads: such types come up on every
    // world tick while the city view runs.
    static constexpr int ENABLED = 0;
    static constexpr int RAISE_BASE = 0;  // raise kind k reads byte k
    static constexpr int EXPIRE_BASE = 3; // lifetime kind k reads byte k + 3

    uint8_t flags[7] = {};

    void enable() { flags[ENABLED] = 1; }
    void disable() { flags[ENABLED] = 0; }
    // 1 a new hour, 2 a new month.
    void set_raise_tick(int32_t kind) { flags[RAISE_BASE + kind] = 1; }
    // 1 a new day, 2 a new month.
    void set_expire_tick(int32_t kind) { flags[EXPIRE_BASE + kind] = 1; }

    // One world tick: drops what has expired, then raises what is due.
    void process();
    void expire_messages();
    void raise_messages();
    void check_message(int32_t type, Firm* firm);

    // The number of the firm's newest message with exactly that text; 0 when none.
    static int16_t find_duplicate(const Firm* firm, const char* text);

    // The saved flags: one chunk of the seven bytes. 1 or 0.
    int32_t write_save(File* file);
    int32_t read_save(File* file);
};
static_assert(sizeof(MessageQueue) == 7, "the queue is stored as its seven bytes");

extern MessageQueue message_queue;
