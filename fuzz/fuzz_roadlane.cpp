// Road lane models: selector 0 parses the bytes as one archive member's text, selector 1 loads
// them as the whole archive RESOURCE\ROADLANE.RES. Every model that is kept is walked as the
// road pieces walk it: each lane end and light entry must name a point or slot it has.
#include "FuzzSupport.h"
#include "traffic/RoadRes2.h"

#include <cstdlib>

namespace {
void walk(const RoadModel& m) {
    volatile float sink = 0;
    for (const LaneSet& s : m.lane_sets) {
        for (int32_t k = 0; k < s.lane_count(); ++k) {
            const int32_t a = s.from_points[size_t(k)], b = s.to_points[size_t(k)];
            if (a < 1 || a > m.point_count() || b < 1 || b > m.point_count()) std::abort();
            sink = sink + m.points[size_t(a - 1)].x + m.points[size_t(b - 1)].y + s.radii[size_t(k)];
        }
        for (int32_t slot : s.lights) {
            if (slot < 1 || slot > m.light_slot_count()) std::abort();
            sink = sink + m.light_slots[size_t(slot - 1)].angle;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    RoadRes2 res;
    fuzz_guard([&] {
        if (in.selector % 2 == 0) {
            RoadModel m;
            res.load_member(m, 1, "FUZZ.TXT", in.data, int32_t(in.size));
            walk(m);
            m.free();
        } else {
            fuzz_write(RoadRes2::FILE_NAME, in.data, in.size);
            res.init();
            for (int32_t i = 1; i <= res.model_count; ++i)
                walk(*res.get(i));
            res.find("RD_X4");
        }
    });
    res.deinit();
    if (in.selector % 2) fuzz_restore(RoadRes2::FILE_NAME);
    return 0;
}
