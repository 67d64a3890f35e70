#pragma once
// The registration of one owner of resources that live on the graphics card only. Before
// the device is reset every registered owner is told to release them (event 0), and after
// the reset to create them again (event 1). The node is embedded in its owner.
#include <cstdint>

class LostDeviceList;

enum : int32_t { LOST_DEVICE_RELEASE = 0, LOST_DEVICE_RESTORE = 1 };

struct LostDeviceNode {
    using Handler = void (*)(void* user_data, int32_t event, int32_t value);

    Handler handler = nullptr;
    void* user_data = nullptr;      // handed to the handler (the owner)
    int32_t value = 0;              // handed to the handler
    LostDeviceList* list = nullptr; // the list that holds the node; null while not listed
    LostDeviceNode* next = nullptr;
    LostDeviceNode* prev = nullptr;

    // Fills handler, user data and value and marks the node unlisted (it is not in a list
    // yet: an owner sets its node up before it first registers it).
    void set(Handler new_handler, void* new_user_data, int32_t new_value) {
        handler = new_handler;
        user_data = new_user_data;
        value = new_value;
        clear_registration();
    }
    void clear_registration() {
        list = nullptr;
        next = prev = nullptr;
    }
    // The scene's name: after the list has let go of the node, and in destructors.
    void clear_owner() { clear_registration(); }
};

// The scene's name for the same record.
using CallbackSlot = LostDeviceNode;
