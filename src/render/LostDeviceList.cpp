/*
 * Keeps the lost-device nodes in a doubly linked list built from the links inside the nodes
 * themselves, so adding and removing need neither memory nor a search.
 */
#include "render/LostDeviceList.h"

void LostDeviceList::add(LostDeviceNode* node) {
    if (!node || node->list) return;
    node->list = this;
    node->next = nullptr;
    node->prev = tail;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
}

void LostDeviceList::remove(LostDeviceNode* node) {
    if (!node || node->list != this) return;
    if (node->prev)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail = node->prev;
    node->next = node->prev = nullptr;
    node->list = nullptr;
}

void LostDeviceList::release_all() {
    for (LostDeviceNode* node = tail; node;) {
        LostDeviceNode* prev = node->prev; // taken first: the handler may unlink its node
        if (node->handler) node->handler(node->user_data, LOST_DEVICE_RELEASE, node->value);
        node = prev;
    }
}

void LostDeviceList::restore_all(void (*between)()) {
    for (LostDeviceNode* node = head; node;) {
        // Taken before the handler runs, as it may unlink its own node; it must not unlink the
        // next one, whose cleared links would end the walk early.
        LostDeviceNode* next = node->next;
        if (node->handler) node->handler(node->user_data, LOST_DEVICE_RESTORE, node->value);
        if (between) between();
        node = next;
    }
}

void LostDeviceList::clear() {
    // Going through remove leaves each node unlisted, so it can be added again.
    while (head)
        remove(head);
}
