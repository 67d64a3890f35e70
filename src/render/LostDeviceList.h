#pragma once
// The lost-device nodes in the order of registration. A reset releases newest first and
// restores oldest first, so owners that depend on older ones are torn down before them and
// rebuilt after them.
#include "render/LostDeviceNode.h"

class LostDeviceList {
public:
    LostDeviceNode* head = nullptr;
    LostDeviceNode* tail = nullptr;

    // Appends the node; nothing when it is already listed.
    void add(LostDeviceNode* node);
    // Unlinks the node; nothing when it is not listed.
    void remove(LostDeviceNode* node);
    // Every handler gets the release event, newest first. A handler may remove its own node.
    void release_all();
    // Every handler gets the restore event, oldest first; `between` (when given) runs after
    // each handler, so that a long restore keeps the window responsive.
    void restore_all(void (*between)());
    // Forgets every node (a new device starts with an empty list).
    void clear();
};
