#pragma once
// The favourite-dish offer panel, global `offer_favor_food_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class OfferFd : public StandIn {
public:
    OfferFd() : StandIn("OfferFd") {}
    void update() { call_log.add("OfferFd::update()"); }
    uint8_t visible = 0; // never opened until the panel lands
};

extern OfferFd offer_favor_food_panel;
