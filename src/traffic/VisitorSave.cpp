// The visitors' saved section. Every party member carries its own copy of the party record
// in the file; after the section the copies are checked against the leader's and the members
// share the leader's record again.
#include "core/File.h"
#include "item/ModelRes.h"
#include "save/SaveIdTable.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

void repair_saved_appearance(UnitAppearance& look) {
    look.body = repair_model_id(look.body, model_res.body_count(), look.model_class,
                                [](int32_t n) { return model_res.get_body(n)->model_class; });
    look.head = repair_model_id(look.head, model_res.head_count(), look.model_class,
                                [](int32_t n) { return model_res.get_head(n)->model_class; });
}

namespace {
bool ends_in_zero(const char* text, size_t size) {
    // A text the game wrote is padded with zeros to its last byte: looked at first.
    return text[size - 1] == 0 || std::memchr(text, 0, size) != nullptr;
}
} // namespace

int32_t Visitor::write_save(File* file) const {
    VisitorRecord r = *this;
    r.group_slot = group ? 1 : 0;
    if (!file->file_write(&r, sizeof r)) return 0;
    return !group || file->file_write(group, sizeof *group);
}

namespace {
// What the visitors' reader needs of a record besides its copy, taken from its bytes as they
// are checked: a look at the copy would wait for it to reach memory no cache holds yet.
struct TakenVisitor {
    uint32_t id = 0;
    uint32_t group_slot = 0;
    uint8_t is_member = 0;
    UnitAppearance look;
};

template <class T> void take_field(T& out, const uint8_t* record, size_t offset) {
    std::memcpy(&out, record + offset, sizeof out);
}

// The look read into `v` repaired where its model numbers are past the lists.
void repair_look(Visitor& v, UnitAppearance look) {
    // Most looks need no repair (their numbers are in the lists): only a changed one is
    // written again.
    if (look.body > model_res.body_count() || look.head > model_res.head_count()) {
        const UnitAppearance saved = look;
        repair_saved_appearance(look);
        if (look.body != saved.body || look.head != saved.head) v.appearance = look;
    }
}

// A visitor's record and party read into `v`, which holds no party; 1 or 0 as
// `Visitor::read_save`.
int32_t read_visitor(File* file, Visitor& v, TakenVisitor& t) {
    // Read in place: a refused record leaves no party and fields the caller discards.
    const bool taken = save_io::take_sound_record(
        file, static_cast<VisitorRecord*>(&v), sizeof(VisitorRecord), [&t](const uint8_t* b) {
            take_field(t.id, b, offsetof(VisitorRecord, id));
            take_field(t.group_slot, b, offsetof(VisitorRecord, group_slot));
            take_field(t.is_member, b, offsetof(VisitorRecord, is_member));
            take_field(t.look, b, offsetof(VisitorRecord, appearance));
            const char* text = reinterpret_cast<const char*>(b);
            // The slot only says whether a party follows; any other value is damage.
            return t.group_slot <= 1 &&
                   ends_in_zero(text + offsetof(VisitorRecord, name), VisitorRecord::NAME_LEN + 1) &&
                   ends_in_zero(text + offsetof(VisitorRecord, script), VisitorRecord::SCRIPT_LEN + 1);
        });
    if (!taken) return 0;
    if (t.group_slot) {
        auto party = std::make_unique<VisitorGroup>();
        if (!save_io::take_record(file, party.get(), sizeof *party) || party->count < 1 ||
            party->count > VisitorGroup::MAX_ENTRIES)
            return 0;
        v.group = party.release();
    }
    repair_look(v, t.look);
    return 1;
}

// A visitor's slot in a framed section as nearly all are: the flag chunk saying a record
// follows, the record's length word, the record, and no party after it.
constexpr uint8_t PLAIN_HEAD[5] = {1, 0, 0, uint8_t(sizeof(VisitorRecord) & 0xFF),
                                   uint8_t(sizeof(VisitorRecord) >> 8)};
constexpr int32_t PLAIN_SLOT = int32_t(sizeof PLAIN_HEAD + sizeof(VisitorRecord));

// A plain slot's record in the file's bytes, as `read_visitor` accepts one without a party: its
// group slot 0, its texts ended and its own slot's number.
bool plain_and_sound(const uint8_t* record, int32_t slot) {
    uint32_t id = 0, group_slot = 0;
    take_field(id, record, offsetof(VisitorRecord, id));
    take_field(group_slot, record, offsetof(VisitorRecord, group_slot));
    const char* text = reinterpret_cast<const char*>(record);
    return group_slot == 0 && id == uint32_t(slot) &&
           ends_in_zero(text + offsetof(VisitorRecord, name), VisitorRecord::NAME_LEN + 1) &&
           ends_in_zero(text + offsetof(VisitorRecord, script), VisitorRecord::SCRIPT_LEN + 1);
}
} // namespace

int32_t Visitor::read_save(File* file) {
    free_group();
    TakenVisitor t;
    return read_visitor(file, *this, t);
}

int32_t VisitorArray::write_save(File* file) const {
    return save_io::write_id_table(file, *this, [](File* f, const Visitor* v) { return v->write_save(f); });
}

// Nearly every slot of a long section is plain: the slots in a row that the file's buffer holds
// whole are checked and taken together, without the framing's work and calls for each flag and
// record; the first that is not plain and sound is left to the slot-by-slot reader, which reads
// (or refuses) it as it reads any. The slots taken.
int32_t VisitorArray::read_plain_run(File* file, int32_t slot, int32_t left) {
    if (!file->framed) return 0;
    // The buffer is filled again only when it holds no whole slot.
    const int32_t held = file->buffered_unread();
    int32_t have = 0;
    const uint8_t* at = file->view_buffered(held >= PLAIN_SLOT ? held : File::BUFFER_SIZE, &have);
    const int32_t n = at ? std::min(have / PLAIN_SLOT, left) : 0;
    const int32_t bodies = model_res.body_count(), heads = model_res.head_count();
    int32_t taken = 0;
    for (; taken < n; ++taken, at += PLAIN_SLOT) {
        const uint8_t* record = at + sizeof PLAIN_HEAD;
        if (std::memcmp(at, PLAIN_HEAD, sizeof PLAIN_HEAD) != 0 || !plain_and_sound(record, slot + taken)) break;
        UnitAppearance look;
        take_field(look, record, offsetof(VisitorRecord, appearance));
        Visitor* v = make_in_block();
        save_io::copy_taken_record(static_cast<VisitorRecord*>(v), record, sizeof(VisitorRecord));
        if (look.body > bodies || look.head > heads) repair_look(*v, look);
        entries.push_back(v);
    }
    file->skip_viewed(taken * PLAIN_SLOT);
    return taken;
}

int32_t VisitorArray::read_save(File* file) {
    free_all();
    // The members that read a copy of their party, listed as they are read: the check after
    // the section visits them alone, not every visitor again.
    std::vector<Visitor*> members;
    const int32_t read = save_io::read_id_table(
        file, *this,
        [this, &members](File* f, int32_t slot) -> Visitor* {
            Visitor* v = make_in_block();
            TakenVisitor t;
            // A member's copy of its party is its own until the section is joined.
            if (!read_visitor(f, *v, t) || t.id != uint32_t(slot)) {
                // Its fields may be anything read: only a party it read is its own to free.
                v->is_member = 0;
                v->~Visitor();
                --block_used;
                return nullptr;
            }
            if (t.is_member && v->group) members.push_back(v);
            return v;
        },
        false, [this](File* f, int32_t slot, int32_t left) { return read_plain_run(f, slot, left); });
    // The members whose copies go, with their leaders, checked before anything is shared.
    std::vector<std::pair<Visitor*, Visitor*>> joins;
    bool ok = read != 0;
    for (auto m = members.rbegin(); ok && m != members.rend(); ++m) {
        Visitor* v = *m;
        Visitor* leader = v->get_group_leader();
        ok = leader && leader->group && std::memcmp(leader->group, v->group, sizeof(VisitorGroup)) == 0;
        if (ok) joins.emplace_back(v, leader);
    }
    if (!ok) {
        // Nothing is shared yet: every member still owns its copy.
        for (Visitor* v : members) {
            delete v->group;
            v->group = nullptr;
        }
        free_all();
        return 0;
    }
    for (auto [member, leader] : joins) {
        delete member->group;
        member->group = leader->group;
    }
    return 1;
}
