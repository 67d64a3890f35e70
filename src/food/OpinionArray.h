#pragma once
// The customers' opinions, global `opinion_array`: every opinion a customer formed of a
// restaurant, listed by slot number in the restaurant's and the customer's opinion lists.
// A restaurant keeps its entries after the customer has left, until its new day.
#include "core/DynArrayB.h"

#include <cstddef>
#include <cstdint>
#include <string>

class File;
class Firm;
class UnitCustomer;
class UnitStaff;
struct OpinionLevel;

#pragma pack(push, 1)
// An opinion as the saved game stores it; the text slot only says whether a text follows.
struct OpinionRecord {
    int16_t id;
    int16_t entry;
    int8_t level;
    int16_t customer;
    int16_t firm;
    uint32_t text_slot;
};
#pragma pack(pop)
static_assert(sizeof(OpinionRecord) == 13 && offsetof(OpinionRecord, level) == 4 &&
                  offsetof(OpinionRecord, customer) == 5 && offsetof(OpinionRecord, text_slot) == 9,
              "an opinion is stored as 13 bytes");

class Opinion {
public:
    int16_t id = 0;       // record of `opinion_res`
    int16_t entry = 0;    // its own slot in `opinion_array`
    int8_t level = 0;     // 1 to the opinion's level count; 0 none
    int16_t customer = 0; // the customer's unit number; 0 once it has left the restaurant
    int16_t firm = 0;     // the restaurant's occupier number
    bool has_own_text = false;
    std::string own_text; // the level's text with its values filled in

    // The record of its level; null when it has none (or the rules lack it).
    const OpinionLevel* get_info() const;
    int32_t get_seriousness() const;
    const char* get_text() const;
    // Sets `level` to the most serious level that holds for the customer.
    int8_t is_condition_met(UnitCustomer& customer);
    // The format with its positional values, blanks collapsed, as the entry's own text.
    template <class... A> void set_text(const char* format, const A&... args);

    // The 13 bytes and, with a text, its length (int16, no zero) and its characters.
    int32_t write(File* file) const;
    // A new entry from the file; null when it cannot be read.
    static Opinion* read(File* file);

private:
    void store_text(const char* formatted);
};

class OpinionArray {
public:
    OpinionArray();
    ~OpinionArray() { deinit(); }
    OpinionArray(const OpinionArray&) = delete;
    OpinionArray& operator=(const OpinionArray&) = delete;

    // The staff member the next opinion judges; the staff code sets it just before asking.
    UnitStaff* judged_staff = nullptr;

    void init() {}
    // Deletes every entry from the last slot to the first and forgets the freed slots.
    void deinit();

    int32_t slot_count() const { return slots.count; }
    int32_t get_used_count() const;
    // The entry in that slot; null for an empty slot or one outside the array.
    Opinion* get(int32_t slot) const;
    // The seriousness of the entry's level; 0 for no entry.
    int32_t get_seriousness(int32_t slot) const;

    // The customer forms the opinion of that id, or raises the one it holds to a more
    // serious level; the new slot, 0 when nothing was formed.
    int32_t add_customer_opinion(int32_t customer_recno, int32_t id);
    // Whether the customer holds an opinion of that id at any level.
    bool customer_has_opinion(int32_t customer_recno, int32_t id) const;
    // A new zeroed entry listed at the restaurant and the customer; its slot.
    int32_t add_opinion(int32_t id, int32_t customer_recno, int32_t firm_recno);
    // Takes the entry off the restaurant's and the customer's lists and frees its slot.
    void del_opinion(int32_t slot);
    // Gives the entry its own text for the opinions that name a food, a firm kind or a staff
    // member; false for the others.
    bool fill_text(int32_t slot, UnitCustomer& customer);
    // The customer leaves its restaurant: its entries stay with the restaurant, unlinked.
    void unlink_customer(UnitCustomer& customer);

    // Section 30 of the saved game; 1 or 0. A damaged section leaves the array empty and says
    // why, naming the saved game.
    int32_t write_save(File* file);
    int32_t read_save(File* file);

private:
    DynArrayB slots{int32_t(sizeof(Opinion*)), 50, 0, 0};
};

extern OpinionArray opinion_array;

#include "core/TxtRes.h"

template <class... A> void Opinion::set_text(const char* format, const A&... args) {
    store_text(text_format(format, args...));
}
