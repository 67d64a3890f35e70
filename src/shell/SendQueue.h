#pragma once
// The chunks waiting to go out on one connection, oldest first. Emptied nodes are kept and
// reused by capacity.
#include <cstdint>

class SendQueue {
public:
    SendQueue() = default;
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;
    ~SendQueue() { reset(); }

    // Appends a chunk of `n` bytes (copied from `data` when given) and returns its data area.
    uint8_t* append(const void* data, int32_t n, int32_t min_capacity = 2092);
    // The first chunk's unread bytes and their count, or null when the queue is empty.
    uint8_t* peek(int32_t* length);
    // Moves the first chunk to the free list.
    void pop();
    // Frees every queued chunk.
    void drop();
    // Drops and frees the free nodes too.
    void reset();
    // Marks `k` more bytes of the first chunk as read.
    void advance(int32_t k);
    bool empty() const { return !first; }

private:
    struct Node {
        Node* next;
        int32_t length;
        int32_t offset;
        int32_t capacity;
        uint8_t* data() { return reinterpret_cast<uint8_t*>(this + 1); }
    };
    static void free_list(Node* node);

    Node* first = nullptr;
    Node* last = nullptr;
    Node* free_nodes = nullptr;
};
