/*
 * Queues chunks in a linked list, each node sharing one block with its bytes. append links at
 * last, while peek, advance and pop work at first. Popped nodes go to a free list that append
 * searches before it allocates.
 */
#include "shell/SendQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

uint8_t* SendQueue::append(const void* data, int32_t n, int32_t min_capacity) {
    Node* node = nullptr;
    // Walking the links rather than the nodes lets the first fit be unlinked the same way at the
    // head or further on.
    for (Node** link = &free_nodes; *link; link = &(*link)->next) {
        if ((*link)->capacity >= n) {
            node = *link;
            *link = node->next;
            break;
        }
    }
    if (!node) {
        // By default a 100-byte chunk gets 2092 bytes, so its node can later serve larger chunks.
        const int32_t capacity = std::max(n, min_capacity);
        node = static_cast<Node*>(std::malloc(sizeof(Node) + size_t(capacity)));
        if (!node) return nullptr;
        node->capacity = capacity;
    }
    if (data && n > 0) std::memcpy(node->data(), data, size_t(n));
    node->length = n;
    node->offset = 0;
    node->next = nullptr;
    if (last)
        last->next = node;
    else
        first = node;
    last = node;
    return node->data();
}

uint8_t* SendQueue::peek(int32_t* length) {
    if (!first) return nullptr;
    if (length) *length = first->length - first->offset;
    return first->data() + first->offset;
}

void SendQueue::pop() {
    Node* node = first;
    if (!node) return;
    first = node->next;
    // Otherwise the next append would link its chunk behind a node already on the free list.
    if (!first) last = nullptr;
    node->length = 0;
    node->offset = 0;
    node->next = free_nodes;
    free_nodes = node;
}

void SendQueue::drop() {
    free_list(first);
    first = last = nullptr;
}

void SendQueue::reset() {
    drop();
    free_list(free_nodes);
    free_nodes = nullptr;
}

void SendQueue::advance(int32_t k) {
    // A fully read chunk stays first, with length 0 from peek, until pop.
    if (first) first->offset = std::min(first->length, first->offset + k);
}

void SendQueue::free_list(Node* node) {
    while (node) {
        Node* next = node->next;
        std::free(node);
        node = next;
    }
}
