#pragma once
// A car of the city's background traffic (object type 28). It drives the lanes of the road
// pieces along the path graph of the map node it started in, knowing four nodes of its way at
// a time (one behind, the two ends of its link, one beyond) and following a spline through
// them. Each game tick the car array asks it to step: it picks its next nodes, asks the speed
// control how far it may go and moves that far, link by link, keeping its road piece's car
// list and its links' car counts up to date.
#include "scene/WorldObject.h"

#include <cstdint>

class City;
class CityMap;
class CityMapNode;
class NodePathGraph;
class PathSpline;
class RoadPiece;
struct PathLink;
struct PathNode;

// One of a car's nine light flares (object types 29 to 37).
class CarLight : public WorldObject {
public:
    uint8_t on = 0;
    int32_t actor_id = 0;
    uint8_t colour[4] = {}; // red, green, blue, alpha
    float size_x = 0, size_y = 0;

    uint8_t is_type_enabled() override { return 0; }
    uint8_t can_draw_in_view(const View3D*, int32_t) override { return 0; }
    // Off also removes the flare's actor.
    void set_on(uint8_t flag);
};

// Obstacles the look-ahead reports.
enum CarObstacle : int32_t {
    CAR_OBSTACLE_NONE = 0,
    CAR_OBSTACLE_STOP_LINE = 1,
    CAR_OBSTACLE_CAR = 2,
    CAR_OBSTACLE_MERGE = 3,
    CAR_OBSTACLE_CURVE = 4,
};

class Car : public WorldObject {
public:
    static constexpr int32_t OBJECT_TYPE = 28;
    static constexpr int32_t LIGHT_COUNT = 9;
    static constexpr int32_t RECORD_SIZE = 202;
    static constexpr float MIN_LOOK = 500.0f; // shortest look-ahead, and the look-back for merges
    static constexpr int32_t SCAN_LINK_LIMIT = 64;

    CarLight lights[LIGHT_COUNT];
    int32_t initialised = 0;
    float link_pos = 0;       // travelled along the current link
    float link_len = 0;       // length of the current link; 0 without a next node
    float speed = 0;          // units per second
    int32_t node_ids[4] = {}; // came from, current link's start and end, the one after
    int32_t link_ids[3] = {}; // link i joins node slot i to i + 1
    PathSpline* spline = nullptr;
    uint32_t hidden_since = 0;
    uint8_t on_link = 0;     // counted in the current link's car count
    uint32_t wait_start = 0; // game ms when it began to stand; 0 not waiting
    uint8_t bounds_known = 0;
    float bounds[6] = {}; // model box: min x, y, z, max x, y, z (y is along the length)
    int32_t kind = 0;
    int32_t recno = 0;
    int32_t city_id = 0;
    int32_t actor_id = 0; // the body in the views' shared actor array, 0 none
    RoadPiece* road = nullptr;
    CityMap* city_map = nullptr;
    CityMapNode* map_node = nullptr;
    uint8_t remove_mark = 0;
    uint32_t last_tick = 0; // game ms of the last step; 0 before the first
    uint8_t stuck = 0;
    uint8_t visible = 0;
    uint32_t last_seen = 0; // real ms when last reported visible

    Car();
    Car(const Car&) = delete;
    Car& operator=(const Car&) = delete;
    virtual ~Car();

    // ---- the world object's slots
    void deinit() override;
    int32_t write(File* file) override;
    // 0, leaving the car as it was, on a short record or one whose ids name nothing of its city.
    int32_t read(File* file) override;
    float* set_position(float new_x, float new_y, float new_z) override;
    void set_h_dir(float radians) override { h_dir = radians; }
    uint8_t is_type_enabled() override;
    void update_lights() override;
    int32_t note_drawn(int32_t drawn) override {
        set_visible(drawn ? 1 : 0);
        return drawn;
    }
    uint8_t can_draw_in_view(const View3D* view, int32_t pass) override;

    void init(RoadPiece* piece, float px, float py, float pz, int32_t car_kind, int32_t city);
    void process();

    void set_visible(uint8_t flag);
    CarLight* get_light(int32_t i) { return i >= 1 && i <= LIGHT_COUNT ? &lights[i - 1] : nullptr; }
    float rear() const { return bounds[1]; }
    float front() const { return bounds[4]; }

    // ---- driving
    void process_find_next_paths();
    void process_move(float& travel);
    void process_car_signal() {}
    void set_node(int32_t slot, int32_t node_id);
    void clear_path();
    void shift_path();
    void note_hidden(bool hidden, uint32_t now);

    // ---- speed control and look-ahead
    void process_speed(float& travel);
    int32_t process_check_obstacles(float& d, float look_ahead, float look_back, float brake_half);
    int32_t scan_forward(float& d, float look_ahead, float look_back, PathLink* link, bool past_stop_line,
                         float brake_half);
    int32_t scan_back(float& d, float look_back, PathLink* link);
    int32_t find_car_ahead(float& position, PathLink* link, bool only_ahead);
    int32_t find_car_to_node(float& distance, PathLink* link);
    int32_t check_curve(float& d, float limit);
    int32_t scan_curve(float& d, float limit, PathLink* link);
    bool check_spawn_clear();

    NodePathGraph* graph() const;
    City* get_city() const;
    PathLink* current_link() const { return get_link(1); }

private:
    PathLink* get_link(int32_t slot) const;
    bool fill_node(int32_t slot);
    bool advance(float& travel);
    void take_road_of_current_node();
    void take_bounds();
    void default_bounds();
    bool scan_allowed();
    float curve_stop(const PathLink* from, const PathLink* to) const;

    int32_t scan_budget = 0; // links a running look-ahead may still visit
};

// The clearance a car keeps before a merge node of two links of unit directions u and w.
float merge_clearance(const float* u, const float* w, float max_width);
