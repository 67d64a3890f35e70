/*
 * Reads a road model from text tokens into points, light slots and lane sets, lets an editor
 * change them, and shares one actor definition among its users by counting references. Lane sets
 * refer to points and light slots by numbers from 1, while the vectors are indexed from 0. Parsing
 * therefore checks the references once everything is read, and the delete methods renumber
 * whatever pointed past the removed entry.
 */
#include "traffic/RoadModel.h"

#include "city/MapItemRes.h"
#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "mesh/ActorDef.h"
#include "traffic/TextNumber.h"

#include <cstring>
#include <string>
#include <strings.h>

int32_t road_point_type_from_name(const char* text) {
    if (!text) return ROAD_POINT_UNKNOWN;
    if (strcasecmp(text, "UNKNOWN") == 0) return ROAD_POINT_UNKNOWN;
    if (strcasecmp(text, "CAR") == 0) return ROAD_POINT_CAR;
    if (strcasecmp(text, "WALKER") == 0) return ROAD_POINT_WALKER;
    return ROAD_POINT_UNKNOWN;
}

const char* road_point_type_name(int32_t type) {
    return type == ROAD_POINT_CAR ? "CAR" : type == ROAD_POINT_WALKER ? "WALKER" : "UNKNOWN";
}

void LaneSet::remove_lane(int32_t i) {
    // Start, end and radius of a lane sit at the same index in three vectors, so they must be
    // erased together. The index counts from 0 and must be valid.
    from_points.erase(from_points.begin() + i);
    to_points.erase(to_points.begin() + i);
    radii.erase(radii.begin() + i);
}

// ----- reading -----

namespace {
// Tokens of one member; running out where a value is due marks the member damaged.
struct Reader {
    FileTxt* f;
    // Never reset, so parse can run on to the end of a block and test for missing tokens once.
    bool ended = false;

    const char* take() {
        const char* t = f->get_token();
        if (!t) ended = true;
        return t;
    }
    void skip() { take(); }
    int32_t take_int() { return text_int(take()); }
    float take_float() { return text_float(take()); }
    bool is(const char* t, const char* word) { return t && strcasecmp(t, word) == 0; }
    int32_t take_type(const char* message) {
        const char* t = take();
        // A wrong word is reported but does not fail the parse; the entry becomes UNKNOWN. A
        // missing token gives no message, as the ended flag already covers it.
        if (t && strcasecmp(t, "UNKNOWN") && strcasecmp(t, "CAR") && strcasecmp(t, "WALKER"))
            error_report.show("%s", message);
        return road_point_type_from_name(t);
    }
};

} // namespace

std::string RoadModel::file_stem(const char* path) {
    std::string s = path ? path : "";
    const size_t slash = s.find_last_of("\\/");
    // The folder goes first, so a dot in a folder name cannot be taken for the extension. Only the
    // last dot counts: "A\B.1\road.v2.txt" becomes "road.v2".
    if (slash != std::string::npos) s.erase(0, slash + 1);
    const size_t dot = s.rfind('.');
    if (dot != std::string::npos) s.erase(dot);
    return s;
}

// Expects an empty model, since entries are appended while set numbers start again from 1.
bool RoadModel::parse(FileTxt* text) {
    Reader r{text};
    const char* t = r.take();
    // The name is optional. Without it, the token just taken is the one standing before the point
    // count; with it, the extra skip passes that token. Either way the count comes next.
    if (r.is(t, "ModelName")) {
        const std::string stem = file_stem(r.take());
        std::snprintf(model_name, sizeof model_name, "%.16s", stem.c_str());
        r.skip();
    }
    const int32_t n = r.take_int();
    bool bad = n < 0;
    for (int32_t i = 0; i < n && !r.ended; ++i) {
        LanePoint p{};
        p.type = r.take_type("Unknown road point type");
        r.skip();
        p.x = r.take_float();
        p.y = r.take_float();
        p.z = r.take_float();
        r.skip();
        points.push_back(p);
    }
    t = r.take();
    // Same pattern as the name: if the light block is absent, this token is already the one before
    // the lane set count, otherwise the skip after the block consumes it.
    if (r.is(t, "RoadLaneTrafficLightCount")) {
        const int32_t m = r.take_int();
        for (int32_t i = 0; i < m && !r.ended; ++i) {
            LightSlot s{};
            s.type = r.take_type("Unknown road point type (Traffic Light)");
            r.skip();
            s.x = r.take_float();
            s.y = r.take_float();
            s.z = r.take_float();
            s.angle = r.take_float() * DEGREE;
            r.skip();
            light_slots.push_back(s);
        }
        r.skip();
    }
    const int32_t sets = r.take_int();
    bad = bad || sets < 0;
    for (int32_t i = 0; i < sets && !r.ended && !bad; ++i) {
        LaneSet set;
        set.number = i + 1;
        // Options may come in any order and are read until some other token appears, which is the
        // one before the lane count. A missing token matches neither word, so the loop also ends
        // when the text does.
        for (;;) {
            t = r.take();
            if (r.is(t, "RoadLaneSetAlwaysOn")) {
                // Replaces the number taken from the position, which takes the set out of the
                // numbering.
                if (r.take_int() != 0) set.number = LaneSet::ALWAYS_ON;
            } else if (r.is(t, "RoadLaneSetTrafficLightCount")) {
                const int32_t c = r.take_int();
                // A repeated light block replaces the earlier one instead of adding to it.
                set.lights.clear();
                for (int32_t k = 0; k < c && !r.ended; ++k) {
                    r.skip();
                    set.lights.push_back(r.take_int());
                    r.skip();
                }
            } else {
                break;
            }
        }
        const int32_t lanes = r.take_int();
        bad = bad || lanes < 0;
        for (int32_t k = 0; k < lanes && !r.ended; ++k) {
            r.skip();
            set.from_points.push_back(r.take_int());
            set.to_points.push_back(r.take_int());
            r.skip();
            set.radii.push_back(r.take_float());
        }
        lane_sets.push_back(std::move(set));
    }
    // Users index the points and slots by these numbers, so every one must exist.
    for (const LaneSet& s : lane_sets) {
        // With 4 points, a lane from 4 to 5 refuses the whole model. The upper limit is the number
        // of entries really read, not the count the text announced.
        for (int32_t k = 0; k < s.lane_count(); ++k)
            bad = bad || s.from_points[size_t(k)] < 1 || s.from_points[size_t(k)] > point_count() ||
                  s.to_points[size_t(k)] < 1 || s.to_points[size_t(k)] > point_count();
        for (int32_t slot : s.lights)
            bad = bad || slot < 1 || slot > light_slot_count();
    }
    if (bad || r.ended) {
        // A refused model keeps no partial geometry, though a model name read before the failure
        // stays.
        points.clear();
        lane_sets.clear();
        light_slots.clear();
        return false;
    }
    return true;
}

void RoadModel::free() {
    points.clear();
    lane_sets.clear();
    light_slots.clear();
    // An actor definition still present here means some user has not released it. It is reported
    // and deleted regardless of the count, so pointers handed out earlier are no longer valid.
    if (actor_def) {
        error_report.show("Road info reference error");
        delete actor_def;
        actor_def = nullptr;
    }
    actor_def_ref_count = 0;
}

// ----- the road tile's actor definition -----

ActorDef* RoadModel::acquire_actor_def() {
    // The first caller creates and loads the definition; later callers get the same pointer. Each
    // call needs one matching release_actor_def.
    if (!actor_def) {
        actor_def = new ActorDef();
        // Until a map item names this model there is no 3D model to load.
        if (const MapItemRecord* item = map_item_res.get(map_item)) {
            // Keeps the path up to and including its last backslash: a model path of "ROAD\X1"
            // gives the folder "ITEM\ROAD\". The prefix guarantees that a backslash is found.
            std::string folder = std::string("ITEM\\") + item->model_path;
            const size_t cut = folder.rfind('\\');
            folder.erase(cut + 1);
            actor_def->load(folder.c_str(), item->model_name, 0, nullptr, nullptr, 0);
        }
    }
    ++actor_def_ref_count;
    return actor_def;
}

void RoadModel::release_actor_def() {
    // The count stops at 0, so a surplus release cannot drive it negative. The last release
    // deletes the definition, and a later acquire loads it anew.
    if (actor_def_ref_count > 0) --actor_def_ref_count;
    if (actor_def_ref_count == 0 && actor_def) {
        delete actor_def;
        actor_def = nullptr;
    }
}

// ----- editing -----

int32_t RoadModel::add_point(float x, float y, float z, int32_t type) {
    points.push_back({x, y, z, type});
    return point_count();
}

void RoadModel::delete_point(int32_t n) {
    if (n < 1 || n > point_count()) return;
    points.erase(points.begin() + (n - 1));
    for (LaneSet& s : lane_sets) {
        // Runs backwards because removing a lane shifts those behind it. Deleting point 3 drops a
        // lane from 2 to 3 and turns one from 4 to 5 into 3 to 4.
        for (int32_t k = s.lane_count() - 1; k >= 0; --k) {
            if (s.from_points[size_t(k)] == n || s.to_points[size_t(k)] == n) {
                s.remove_lane(k);
                continue;
            }
            if (s.from_points[size_t(k)] > n) --s.from_points[size_t(k)];
            if (s.to_points[size_t(k)] > n) --s.to_points[size_t(k)];
        }
    }
}

int32_t RoadModel::add_lane_set() {
    LaneSet s;
    s.number = lane_set_count() + 1;
    lane_sets.push_back(std::move(s));
    return lane_set_count();
}

void RoadModel::delete_lane_set(int32_t n) {
    if (n < 1 || n > lane_set_count()) return;
    lane_sets.erase(lane_sets.begin() + (n - 1));
    // An always-open set keeps its mark; the others follow their position.
    for (size_t i = size_t(n - 1); i < lane_sets.size(); ++i)
        if (lane_sets[i].number != LaneSet::ALWAYS_ON) --lane_sets[i].number;
}

void RoadModel::add_lane(int32_t set, int32_t from, int32_t to, float radius) {
    if (set < 1 || set > lane_set_count() || from < 1 || from > point_count() || to < 1 || to > point_count())
        return;
    LaneSet& s = lane_sets[size_t(set - 1)];
    // Only the same direction within the same set counts as a duplicate; the reverse lane, or the
    // same pair in another set, is accepted.
    for (int32_t k = 0; k < s.lane_count(); ++k) {
        if (s.from_points[size_t(k)] == from && s.to_points[size_t(k)] == to) {
            error_report.show("Lane Link already exist");
            return;
        }
    }
    // A lane must join two points of one type, so car and walker points cannot be linked to each
    // other.
    if (points[size_t(from - 1)].type != points[size_t(to - 1)].type) {
        error_report.show("Lane Node Type not match");
        return;
    }
    s.from_points.push_back(from);
    s.to_points.push_back(to);
    s.radii.push_back(radius);
}

void RoadModel::delete_lane(int32_t set, int32_t from, int32_t to) {
    if (set < 1 || set > lane_set_count()) return;
    LaneSet& s = lane_sets[size_t(set - 1)];
    for (int32_t k = 0; k < s.lane_count(); ++k) {
        if (s.from_points[size_t(k)] == from && s.to_points[size_t(k)] == to) {
            s.remove_lane(k);
            // The first match is enough, because add_lane refuses a second lane with the same ends
            // in a set.
            return;
        }
    }
    error_report.show("Lane Link not found");
}

int32_t RoadModel::add_light(int32_t set, float x, float y, float z, float angle, int32_t type) {
    light_slots.push_back({x, y, z, angle, type});
    // The new slot is the last one, so its number equals the count. With a set number out of range
    // the slot is still added, but no set refers to it.
    if (set >= 1 && set <= lane_set_count()) lane_sets[size_t(set - 1)].lights.push_back(light_slot_count());
    return light_slot_count();
}

void RoadModel::delete_light(int32_t n) {
    if (n < 1 || n > light_slot_count()) return;
    light_slots.erase(light_slots.begin() + (n - 1));
    for (LaneSet& s : lane_sets) {
        std::vector<int32_t> kept;
        // Deleting slot 2 turns the list 1, 2, 3 into 1, 2: the reference to the slot itself goes
        // and the higher one moves down.
        for (int32_t slot : s.lights)
            if (slot != n) kept.push_back(slot > n ? slot - 1 : slot);
        s.lights = std::move(kept);
    }
}
