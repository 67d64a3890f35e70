#pragma once
// One road lane model: where cars and pedestrians may move on a road tile (lane points),
// its traffic-light slots, and its lane sets (lanes open together; 99 marks an always-open
// set). Numbers of points, sets, lanes and slots count from 1.
#include <cstdint>
#include <string>
#include <vector>

class ActorDef;
class FileTxt;

// The type of a lane point, a light slot and a path node's spawn point.
enum RoadPointType : int32_t { ROAD_POINT_UNKNOWN = 0, ROAD_POINT_CAR = 1, ROAD_POINT_WALKER = 2 };

int32_t road_point_type_from_name(const char* text);
const char* road_point_type_name(int32_t type);

struct LanePoint {
    float x, y, z;
    int32_t type;
};

struct LightSlot {
    float x, y, z;
    float angle; // radians
    int32_t type;
};

struct LaneSet {
    static constexpr int32_t ALWAYS_ON = 99;

    int32_t number = 0;
    std::vector<int32_t> from_points;
    std::vector<int32_t> to_points;
    std::vector<float> radii;
    std::vector<int32_t> lights; // slot numbers showing "go" while the set is open

    int32_t lane_count() const { return int32_t(from_points.size()); }
    int32_t light_count() const { return int32_t(lights.size()); }
    void remove_lane(int32_t i);
};

class RoadModel {
public:
    static constexpr float DEGREE = 0.017453292f;

    char name[33] = {};
    char model_name[17] = {};
    int32_t number = 0;
    int32_t map_item = 0;
    std::vector<LanePoint> points;
    std::vector<LaneSet> lane_sets;
    std::vector<LightSlot> light_slots;
    ActorDef* actor_def = nullptr;
    int32_t actor_def_ref_count = 0;

    int32_t point_count() const { return int32_t(points.size()); }
    int32_t lane_set_count() const { return int32_t(lane_sets.size()); }
    int32_t light_slot_count() const { return int32_t(light_slots.size()); }

    // A path's file name without folder and extension.
    static std::string file_stem(const char* path);
    // Reads one member's text; false when it is cut short, holds a negative count or names a
    // point or light slot the model lacks (the model is then left empty).
    bool parse(FileTxt* text);
    void free();

    ActorDef* acquire_actor_def();
    void release_actor_def();

    int32_t add_point(float x, float y, float z, int32_t type);
    void delete_point(int32_t n);
    int32_t add_lane_set();
    void delete_lane_set(int32_t n);
    void add_lane(int32_t set, int32_t from, int32_t to, float radius);
    void delete_lane(int32_t set, int32_t from, int32_t to);
    int32_t add_light(int32_t set, float x, float y, float z, float angle, int32_t type);
    void delete_light(int32_t n);
};
