#pragma once
// The dialogue boxes of the scripts, global `dialog_system`. Only the count of open boxes
// and their drawing stand here until the dialogue is built.
#include <cstdint>

class DialogSystem {
public:
    int32_t open_boxes = 0;

    int32_t open_count() const { return open_boxes; }
    // Deletes every dialogue box.
    void delete_all() { open_boxes = 0; }
    void disp(int32_t) {}
};

extern DialogSystem dialog_system;
