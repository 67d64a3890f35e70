/*
 * Keeps the player records in one byte array and threads two doubly linked lists through their
 * heads, with ids as links and 0 as the end. An id moves from the free list to the live one by
 * take_first_free and then add_live, which clears its old links.
 */
#include "shell/PlayerTable.h"

#include <cstring>

bool PlayerTable::in_use(int32_t id, int32_t limit) const {
    return id >= 1 && id <= limit && id <= capacity && head(id)->in_use;
}

// Resizing may move the records, so pointers from at or head must be fetched again. New ids are on
// neither list.
void PlayerTable::grow(int32_t new_capacity) {
    capacity = new_capacity;
    records.resize(std::size_t(capacity) * std::size_t(record_size));
}

void PlayerTable::add_live(int32_t id) {
    std::memset(at(id), 0, std::size_t(record_size));
    Head* player = head(id);
    player->in_use = 1;
    player->prev = last_live;
    (last_live ? head(last_live)->next : first_live) = id;
    last_live = id;
}

// The id must be live: with both links 0, an unlisted record would empty the live list.
void PlayerTable::remove_live(int32_t id, bool to_free) {
    Head* player = head(id);
    player->in_use = 0;
    (player->prev ? head(player->prev)->next : first_live) = player->next;
    (player->next ? head(player->next)->prev : last_live) = player->prev;
    player->next = 0;
    player->prev = to_free ? last_free : 0;
    if (!to_free) return;
    (last_free ? head(last_free)->next : first_free) = id;
    last_free = id;
}

int32_t PlayerTable::take_first_free() {
    const int32_t id = first_free;
    if (!id) return 0;
    first_free = head(id)->next;
    (first_free ? head(first_free)->prev : last_free) = 0;
    return id;
}

void PlayerTable::clear() {
    records.clear();
    capacity = 0;
    first_live = last_live = first_free = last_free = 0;
}
