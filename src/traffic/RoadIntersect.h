#pragma once
// One signal-controlled crossing: its phases (a lane group and the traffic lights showing it)
// and the path links whose open flags it switches. One phase is open at a time; between two
// phases the closing lanes show amber, and the next phase opens once they hold no car.
#include <cstdint>

struct PathLink;

struct IntersectPhase {
    int32_t phase_id; // the lane group of the phase's lane set, 1 to 5
    int32_t* light_ids;
    int32_t light_count;
};

class RoadIntersect {
public:
    // Signal states of a traffic light and of the display table.
    enum Display : uint8_t { SHOW_RED = 0, SHOW_AMBER = 1, SHOW_GREEN = 2 };
    enum State : uint8_t { STATE_OPEN = 0, STATE_AMBER = 1, STATE_CLEARING = 2 };
    static constexpr uint32_t GREEN_MS = 7000, AMBER_MS = 3000;
    static constexpr int32_t DISPLAY_GROUPS = 5;

    IntersectPhase* phases = nullptr;
    int32_t phase_count = 0;
    int32_t current_phase = 0;
    int32_t own_id = 0;
    int32_t key = 0; // the intersection id its links carry
    uint32_t changed_at = 0;
    uint8_t state = STATE_OPEN;
    PathLink** links = nullptr;
    int32_t link_count = 0;
    int32_t link_capacity = 0;

    RoadIntersect() = default;
    RoadIntersect(const RoadIntersect&) = delete;
    RoadIntersect& operator=(const RoadIntersect&) = delete;
    ~RoadIntersect() { free(); }

    void free();
    void add_link(PathLink* link);
    void set_phase_count(int32_t n);
    void set_phase_group(int32_t i, int32_t phase_id);
    void set_phase_light_count(int32_t i, int32_t n);
    void set_phase_light(int32_t i, int32_t j, int32_t light_id);
    // One tick of the signal cycle at game time `now` (milliseconds).
    void process(uint32_t now);
    void show_group(int32_t phase_id, uint8_t display) const;
    void set_link_signal(PathLink* link, int8_t value, bool carry);
};
