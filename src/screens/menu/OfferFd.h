#pragma once
// The favourite-dish offer panel, global `offer_favor_food_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class OfferFd : public StandIn {
public:
    OfferFd() : StandIn("OfferFd") {}
    void update() { call_log.add("OfferFd::update()"); }
    uint8_t visible = 0; // never opened until the panel lands

    // The offer the chef assignment window fills: the recipe offered, its chef and the
    // inventory records (`inventory_array`) of the lots the chef sets aside for it.
    int16_t offer_recipe = 0;
    int16_t offer_chef = 0;
    std::vector<int16_t> offer_items;
};

extern OfferFd offer_favor_food_panel;
