#pragma once
// The new-restaurant wizard's naming step, global `building_resturant_rename_panel`: which step
// opened it, the reopen fields it shares with the other steps, its opening and closing. Back
// returns to the step that opened it; Escape closes the wizard.
#include "ui/Widget.h"

#include <cstdint>

class BuilRrIn : public Widget {
public:
    enum Source : uint8_t { FROM_INDEPENDENT = 1, FROM_FRANCHISE = 2 };

    uint8_t reopening = 0;
    uint16_t reopen_firm = 0;
    uint8_t source_step = 0;
    uint32_t close_time = 0;

    BuilRrIn() = default;
    ~BuilRrIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t detect(uint8_t already_handled) override;

    void open();
    void close();
    void update();
    // The back button: the step that opened this one again.
    void back();
};

extern BuilRrIn building_resturant_rename_panel;
