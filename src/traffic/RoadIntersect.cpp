/*
 * Steps one crossing through its signal cycle. A phase stays open until its green time runs out,
 * then the other groups turn amber, then they are closed until no car is left on them, and only
 * then does the next phase open. Each step writes the signal value into the path links and
 * collects the matching display per group, which reaches the traffic lights at the end of the
 * tick. The link table holds borrowed pointers, while the phases and their light id lists belong
 * to the intersection.
 */
#include "traffic/RoadIntersect.h"

#include "core/Mem.h"
#include "traffic/NodePathGraph.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightArray.h"

#include <cstring>

namespace {
// Links with code 99 are left out of the switching, so their signal value stays as it was.
bool controlled(const PathLink* link) {
    return link->code != 99;
}
} // namespace

void RoadIntersect::free() {
    mem_del(links);
    link_count = link_capacity = 0;
    set_phase_count(0);
}

void RoadIntersect::add_link(PathLink* link) {
    if (link_count >= link_capacity) {
        const int32_t capacity = link_capacity + 8;
        links = static_cast<PathLink**>(mem_resize_keep(links, sizeof(PathLink*) * size_t(link_count),
                                                        sizeof(PathLink*) * size_t(capacity)));
        link_capacity = capacity;
    }
    links[link_count++] = link;
}

void RoadIntersect::set_phase_count(int32_t n) {
    // The light lists hang off the phases, so they must go before the table that points to them.
    for (int32_t i = 0; i < phase_count; ++i)
        mem_del(phases[i].light_ids);
    mem_del(phases);
    phase_count = 0;
    if (n <= 0) return;
    phases = static_cast<IntersectPhase*>(mem_alloc_zero(sizeof(IntersectPhase) * size_t(n)));
    phase_count = n;
}

void RoadIntersect::set_phase_group(int32_t i, int32_t phase_id) {
    if (i >= 0 && i < phase_count) phases[i].phase_id = phase_id;
}

void RoadIntersect::set_phase_light_count(int32_t i, int32_t n) {
    if (i < 0 || i >= phase_count) return;
    IntersectPhase& p = phases[i];
    mem_del(p.light_ids);
    p.light_count = 0;
    if (n < 1) return;
    p.light_ids = static_cast<int32_t*>(mem_alloc_zero(sizeof(int32_t) * size_t(n)));
    p.light_count = n;
}

void RoadIntersect::set_phase_light(int32_t i, int32_t j, int32_t light_id) {
    if (i >= 0 && i < phase_count && j >= 0 && j < phases[i].light_count) phases[i].light_ids[j] = light_id;
}

// Only the first phase with this id is shown; ids that find no light are skipped.
void RoadIntersect::show_group(int32_t phase_id, uint8_t display) const {
    for (int32_t i = 0; i < phase_count; ++i) {
        if (phases[i].phase_id != phase_id) continue;
        for (int32_t j = 0; j < phases[i].light_count; ++j)
            if (TrafficLight* light = traffic_light_array.get(phases[i].light_ids[j]))
                light->set_state(display);
        return;
    }
}

void RoadIntersect::set_link_signal(PathLink* link, int8_t value, bool carry) {
    link->signal_state = value;
    if (!carry) return;
    // Lanes of the same group that follow this one carry its cars through the crossing.
    for (int32_t i = 0; i < link_count; ++i) {
        // The value is stored before the recursion and links already holding it are passed over,
        // so a ring of links ends the walk.
        PathLink* next = links[i];
        if (controlled(next) && next->code == link->code && next->from == link->to &&
            next->signal_state != value)
            set_link_signal(next, value, true);
    }
}

void RoadIntersect::process(uint32_t now) {
    if (phase_count < 1) return;
    const uint8_t before = state;
    if (state == STATE_OPEN) {
        // Unsigned subtraction keeps the elapsed time right even when the millisecond clock wraps
        // past zero.
        if (now - changed_at < GREEN_MS) return;
        if (++current_phase >= phase_count) current_phase = 0;
        changed_at = now;
        state = STATE_AMBER;
    } else if (state == STATE_AMBER) {
        if (now - changed_at < AMBER_MS) return;
        changed_at = now;
        state = STATE_CLEARING;
    }
    // The index has already moved on when green ends, so from amber onwards g is the group about
    // to open, not the one closing.
    const int32_t g = phases[current_phase].phase_id;
    // Per lane group 1 to 5: -1 unchanged, else the state its lights show. Groups outside the
    // table switch their lanes but show nothing.
    int display[DISPLAY_GROUPS + 1];
    std::memset(display, -1, sizeof display);
    auto show = [&](int32_t group, int value) {
        if (group >= 1 && group <= DISPLAY_GROUPS) display[group] = value;
    };
    // True only in the tick that leaves the open state, so amber is set once and not on each
    // waiting tick.
    if (state == STATE_AMBER && before == STATE_OPEN) {
        for (int32_t i = 0; i < link_count; ++i)
            if (controlled(links[i]) && links[i]->code != g) {
                show(links[i]->code, SHOW_AMBER);
                set_link_signal(links[i], -1, false);
            }
    } else if (state == STATE_CLEARING) {
        for (int32_t i = 0; i < link_count; ++i)
            if (controlled(links[i]) && links[i]->code != g) {
                show(links[i]->code, SHOW_RED);
                set_link_signal(links[i], 0, false);
            }
        // Closing comes first, then occupied lanes go back to amber together with the lanes that
        // follow them. The later show call replaces red, so a group with one occupied lane shows
        // amber. This repeats each tick until the lanes are empty.
        bool clear = true;
        for (int32_t i = 0; i < link_count; ++i)
            if (controlled(links[i]) && links[i]->code != g && links[i]->occupancy) {
                show(links[i]->code, SHOW_AMBER);
                set_link_signal(links[i], -1, true);
                clear = false;
            }
        if (clear) {
            for (int32_t i = 0; i < link_count; ++i)
                if (links[i]->code == g) {
                    show(g, SHOW_GREEN);
                    set_link_signal(links[i], 1, false);
                }
            // Green time counts from the real opening, however long the clearing took.
            changed_at = now;
            state = STATE_OPEN;
        }
    }
    for (int32_t id = 1; id <= DISPLAY_GROUPS; ++id)
        if (display[id] >= 0) show_group(id, uint8_t(display[id]));
}
