// The game's own saved sections: the messages, the game record with its goal lists, the
// awards won and the tips released.
#include "core/File.h"
#include "core/Mem.h"
#include "game/AwardArray.h"
#include "game/Game.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "game/TipsArray.h"
#include "save/SaveArray.h"

#include <cstddef>
#include <cstring>
#include <memory>

// Writes parts of a game to a file as raw records and reads them back. Each reader takes the bytes
// in the order its writer put them down, so a change to one side needs the same change on the
// other. Both sides return 0 on failure, and the readers also refuse flags, counts or numbers that
// cannot be right. Messages are rebuilt through the array's own add, the game record replaces the
// running one only after its goal lists have been read, and tips pass through the shared array
// section code with TIP_FORM.
int32_t Message::write(File* file) const {
    MessageRecord r{number, state, type, site, game_time, day, minute, text ? 1u : 0u, mark, unit};
    if (!file->file_write(&r, sizeof r)) return 0;
    if (!text) return 1;
    // The length counts the closing zero, so "Hi" is stored as 3 followed by three bytes.
    const int32_t length = int32_t(std::strlen(text)) + 1;
    return file->file_write(&length, 4) && file->file_write(text, uint32_t(length));
}

// The message must not own a text when this is called, because the reset overwrites the pointer
// without freeing it.
int32_t Message::read(File* file) {
    MessageRecord r{};
    if (!file->file_read(&r, sizeof r) || r.has_text > 1) return 0;
    *this = Message{};
    number = r.number, state = r.state, type = r.type, site = r.site;
    game_time = r.game_time, day = r.day, minute = r.minute, mark = r.mark, unit = r.unit;
    if (!r.has_text) return 1;
    int32_t length = 0;
    // A stored text has at least its closing zero, hence the minimum of 1. The upper limit keeps a
    // damaged length from asking for a huge block.
    if (!file->file_read(&length, 4) || length < 1 || length > MAX_TEXT) return 0;
    text = static_cast<char*>(mem_alloc_zero(size_t(length)));
    // The last byte must be zero, or later string calls would run past the end of the block.
    if (!file->file_read(text, uint32_t(length)) || text[length - 1] != 0) {
        mem_del(text);
        return 0;
    }
    return 1;
}

namespace {
// The message of one slot while it is read: its text goes with it whatever happens.
struct TemporaryMessage : Message {
    TemporaryMessage() : Message{} {}
    ~TemporaryMessage() { mem_del(text); }
    TemporaryMessage(const TemporaryMessage&) = delete;
    TemporaryMessage& operator=(const TemporaryMessage&) = delete;
};
} // namespace

// Empty slots are written too, as a single byte 1, so that the messages after them keep their
// numbers. With slot 2 of 3 empty, the file holds 0 and a record, then 1, then 0 and a record.
int32_t MessageArray::write_save(File* file) {
    const int16_t n = int16_t(count);
    if (!file->file_write(&n, 2)) return 0;
    for (int32_t i = 1; i <= count; ++i) {
        const Message* m = (*this)[i];
        const uint8_t empty = m ? 0 : 1;
        if (!file->file_write(&empty, 1) || (m && !m->write(file))) return 0;
    }
    return write_queue(file);
}

// A message's number is its place in the array, so the stored number and the one add returns must
// both equal the slot. On failure the messages read so far stay in the array.
int32_t MessageArray::read_save(File* file) {
    clear();
    int16_t n = 0;
    if (!file->file_read(&n, 2) || n < 0) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        uint8_t empty = 0;
        if (!file->file_read(&empty, 1) || empty > 1) return 0;
        if (empty) {
            // The blank takes up the number, so the next message still lands on its own.
            add_blank(1);
            continue;
        }
        TemporaryMessage stored;
        if (!stored.read(file) || stored.number != i) return 0;
        if (add(stored.type, stored.text, stored.site) != i) return 0;
        Message* m = (*this)[i];
        // add is given only the type, text and site, so the other stored values are put in
        // afterwards.
        m->game_time = stored.game_time;
        m->day = stored.day;
        m->minute = stored.minute;
        // What the player did with it: read or not, marked, about whom.
        m->state = stored.state;
        m->mark = stored.mark;
        m->unit = stored.unit;
    }
    return read_queue(file);
}

int32_t Game::write_save(File* file) {
    // Works on a copy, so that setting the list fields and emptying the wait state leave the
    // running game alone.
    GameRecord r = *this;
    r.end_cond_slot_0 = end_conds[0].empty() ? 0 : 1;
    r.end_cond_count_0 = uint8_t(end_conds[0].size());
    r.end_cond_slot_1 = end_conds[1].empty() ? 0 : 1;
    r.end_cond_count_1 = uint8_t(end_conds[1].size());
    // The wait state (the busy flag and the pointer shape a wait put aside) belongs to the
    // running program, which a load keeps: the record holds it empty, so the shape a wait of
    // the moment happened to keep is not written.
    r.busy = 0;
    r.wait_saved_hidden = 0;
    r.wait_saved_shape = 0;
    if (!file->file_write(&r, sizeof r)) return 0;
    // The lists follow the record in order, and an empty one adds no bytes; its slot of 0 tells
    // the reader so.
    for (int32_t list = 0; list < 2; ++list)
        if (!end_conds[list].empty() &&
            !file->file_write(end_conds[list].data(), uint32_t(end_conds[list].size() * sizeof(EndCond))))
            return 0;
    return 1;
}

// Everything is read into temporaries first, so a failed read leaves the running game as it was.
// The fields that lie before game_result in GameRecord are then taken from the running game, which
// makes the field order matter: a field moved ahead of game_result would no longer be loaded.
int32_t Game::read_save(File* file) {
    auto r = std::make_unique<GameRecord>();
    if (!file->file_read(r.get(), sizeof *r)) return 0;
    const uint32_t slots[2] = {r->end_cond_slot_0, r->end_cond_slot_1};
    const int8_t counts[2] = {int8_t(r->end_cond_count_0), int8_t(r->end_cond_count_1)};
    std::vector<EndCond> lists[2];
    for (int32_t list = 0; list < 2; ++list) {
        // The counts are read as signed bytes, so a stored 200 becomes -56 and is refused like any
        // count above MAX_END_CONDS.
        if (slots[list] > 1 || counts[list] < 0 || counts[list] > MAX_END_CONDS) return 0;
        if (!slots[list]) continue;
        lists[list].resize(size_t(counts[list]));
        if (counts[list] &&
            !file->file_read(lists[list].data(), uint32_t(size_t(counts[list]) * sizeof(EndCond))))
            return 0;
    }
    // The running program's phase flags and wait state are not the saved game's.
    std::memcpy(r.get(), static_cast<GameRecord*>(this), offsetof(GameRecord, game_result));
    r->busy = busy;
    r->wait_saved_hidden = wait_saved_hidden;
    r->wait_saved_shape = wait_saved_shape;
    // The game script is compiled again by the game's script step.
    r->script_slot = 0;
    r->script_texts_slot = 0;
    // The first change to the running game; no step after it can fail.
    static_cast<GameRecord&>(*this) = *r;
    end_conds[0] = std::move(lists[0]);
    end_conds[1] = std::move(lists[1]);
    return 1;
}

int32_t AwardArray::write_save(File* file) const {
    const int16_t n = int16_t(count);
    if (!file->file_write(&n, 2)) return 0;
    for (int32_t i = 1; i <= count; ++i) {
        const AwardWon* a = get_award(i);
        const AwardWon blank{};
        if (!file->file_write(a ? a : &blank, sizeof(AwardWon))) return 0;
    }
    return 1;
}

// Each record must carry its own place as position. A short read or a mismatch clears the array,
// so no partly loaded list is left behind.
int32_t AwardArray::read_save(File* file) {
    clear();
    int16_t n = 0;
    if (!file->file_read(&n, 2) || n < 0) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        auto a = std::make_unique<AwardWon>();
        if (!file->file_read(a.get(), sizeof(AwardWon)) || a->position != i) {
            clear();
            return 0;
        }
        // Ownership leaves the unique_ptr here, so the record outlives this scope. add receives
        // the address of the pointer, not of the record.
        AwardWon* p = a.release();
        DynArray::add(&p);
    }
    return 1;
}

namespace {
#pragma pack(push, 1)
// Packed to 2 + 2 + 1 + 4 = 9 bytes. With usual alignment three padding bytes before time would
// make it 12 and change the file layout.
struct TipRecord {
    int16_t number;
    int16_t tip;
    uint8_t shown;
    uint32_t time;
};
#pragma pack(pop)
static_assert(sizeof(TipRecord) == 9, "a stored tip is 9 bytes");

// Tells the array section code how to write, read, number and free one tip. Tips go through
// TipRecord field by field, so the layout of Tip in memory does not reach the file.
const SaveRecordForm TIP_FORM{
    [](File* file, const void* record) -> int32_t {
        const Tip& t = *static_cast<const Tip*>(record);
        const TipRecord r{t.number, t.tip, t.shown, t.time};
        return file->file_write(&r, sizeof r);
    },
    [](File* file) -> void* {
        TipRecord r{};
        if (!file->file_read(&r, sizeof r)) return nullptr;
        // The zeroed block leaves any field of Tip that is not stored at 0. It comes from
        // mem_alloc_zero, which is why the form frees tips with mem_del.
        auto* t = static_cast<Tip*>(mem_alloc_zero(sizeof(Tip)));
        t->number = r.number, t->tip = r.tip, t->shown = r.shown, t->time = r.time;
        return t;
    },
    [](const void* record) -> int32_t { return static_cast<const Tip*>(record)->number; },
    [](void* record) { mem_del(record); },
    true,
};
} // namespace

int32_t TipsArray::write_save(File* file) {
    return write_array_section(file, *this, TIP_FORM);
}

// The second clear drops the tips that were read before the failure, so the array ends up either
// complete or empty.
int32_t TipsArray::read_save(File* file) {
    clear();
    if (read_array_section(file, *this, TIP_FORM)) return 1;
    clear();
    return 0;
}
