#pragma once
// A stage for performers (class 16): the hired group playing on it, the props it placed for
// that group, and where the group's members and props stand on it. Removing the stage from its
// floor ends the show, which takes its props away with it.
#include "item/Item.h"

#include <cstdint>
#include <vector>

class PerformGroup;
struct PerformGroupItem;
struct PerformGroupUnit;

class ItemStage : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    int32_t perform_group = 0;  // the hired group playing on it, 0 none
    std::vector<int16_t> props; // the prop items it placed

    ItemStage* as_stage() override { return this; }

    // A live group the stage can host takes it over; one already playing ends first.
    void set_perform_group(int32_t group);
    // The show on it ends: its props go and the group leaves the stage.
    void end_performance();
    PerformGroup* get_perform_group() const;
    // The group type's props for the present moment, last entry first.
    void place_props(int32_t no_fade);
    void remove_props(int32_t no_fade);
    void get_centre(int32_t& x, int32_t& y) const;
    // Both answer the height.
    int32_t get_member_place(const PerformGroupUnit& entry, int32_t& x, int32_t& y, int32_t& z, int32_t& dir) const;
    int32_t get_prop_place(const PerformGroupItem& entry, int32_t& x, int32_t& y, int32_t& z, int32_t& dir) const;
};
