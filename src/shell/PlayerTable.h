#pragma once
// The player records of a server, addressed by id from 1: each starts with its links in the
// list of live players (in order of arrival) or of freed ones (oldest first) and its in-use
// flag; the rest of the record belongs to its owner.
#include <cstdint>
#include <vector>

class PlayerTable {
public:
    struct Head {
        int32_t next;
        int32_t prev;
        int32_t in_use;
    };

    explicit PlayerTable(int32_t size) : record_size(size) {}

    int32_t record_size;
    int32_t capacity = 0;
    int32_t first_live = 0, last_live = 0;
    int32_t first_free = 0, last_free = 0;

    // The record of an id within the capacity.
    uint8_t* at(int32_t id) { return &records[std::size_t(id - 1) * std::size_t(record_size)]; }
    const uint8_t* at(int32_t id) const { return &records[std::size_t(id - 1) * std::size_t(record_size)]; }
    Head* head(int32_t id) { return reinterpret_cast<Head*>(at(id)); }
    const Head* head(int32_t id) const { return reinterpret_cast<const Head*>(at(id)); }
    // An id from 1 to `limit` (and within the capacity) whose record is in use.
    bool in_use(int32_t id, int32_t limit) const;
    void grow(int32_t new_capacity);
    // Zeroes the record, marks it in use and puts it at the end of the live list.
    void add_live(int32_t id);
    // Takes it off the live list; with `to_free`, marks it free and appends it to the free list.
    void remove_live(int32_t id, bool to_free);
    // Takes the id freed longest ago off the free list; 0 when none.
    int32_t take_first_free();
    // Empties both lists and frees the records.
    void clear();

private:
    std::vector<uint8_t> records;
};
