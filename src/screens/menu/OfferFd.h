#pragma once
// The favourite-dish offer panel, global `offer_favor_food_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class OfferFd : public StandIn {
public:
    OfferFd() : StandIn("OfferFd") {}
    void update() { call_log.add("OfferFd::update()"); }
};

extern OfferFd offer_favor_food_panel;
