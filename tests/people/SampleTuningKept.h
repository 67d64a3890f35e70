#pragma once
// The tuning that opening the sample tables loads into the program's globals, kept from before
// and put back afterwards (with the values cached on first use forgotten), so that the tests
// that follow see only the values they set up themselves.
#include "firm/FirmTuning.h"
#include "food/FoodLift.h"
#include "people/UnitPorter.h"
#include "people/UnitServer.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"

struct SampleTuningKept {
    UnitConstants units = unit_constants;
    StaffConstants staff = staff_constants;
    FirmTuning firms = firm_tuning;
    int32_t lift_orders = FoodLift::max_order;

    SampleTuningKept() = default;
    SampleTuningKept(const SampleTuningKept&) = delete;
    SampleTuningKept& operator=(const SampleTuningKept&) = delete;
    ~SampleTuningKept() {
        unit_constants = units;
        staff_constants = staff;
        firm_tuning = firms;
        FoodLift::max_order = lift_orders;
        UnitPorter::delivery_delay_minutes = -1;
        UnitServer::delivery_delay_minutes = -1;
        game_play_res.free();
    }
};
