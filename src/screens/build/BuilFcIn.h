#pragma once
// The new-restaurant wizard's franchise step, global `building_resturant_franchise_panel`: the
// choices it shares with the other steps (floors, footprint, the chosen row, the cost), its
// opening and closing, and the site it is handed. The plot step's hidden mode toggle is its
// only way in, so it shows no panel of its own; Escape closes it.
#include "ui/Widget.h"

#include <cstdint>

class BuilFcIn : public Widget {
public:
    uint8_t reopening = 0;
    uint16_t reopen_firm = 0;
    uint8_t size_choice = 0;
    uint8_t floor_choice = 1;
    int16_t selected_franchise_row = -1; // from 0, -1 none
    int16_t franchise_row_count = 0;
    uint8_t franchise_kind = 0;
    float build_cost = 0;
    uint8_t site_width = 0, site_height = 0;
    uint32_t close_time = 0;

    BuilFcIn() = default;
    ~BuilFcIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t detect(uint8_t already_handled) override;

    void open();
    void close();
    void update();
    void set_site_from_building();
    void set_site_from_lot();
    void set_site_from_firm();
    void limit_sizes();
    void reset_selection() { selected_franchise_row = -1; }

private:
    void take_site(class Occupier* o);
};

extern BuilFcIn building_resturant_franchise_panel;
