#pragma once
// One person moving through the city's streets on the path graph. A party walks as one
// leader that chooses the way and up to three members that the leader places around itself
// every step; a walker alone is a single. Walkers wander from link to link or follow a
// route, wait at controlled crossings, turn gradually and keep their road piece informed.
#include "core/DynArray.h"
#include "scene/WorldObject.h"
#include "unit/UnitAppearance.h"

#include <cstddef>
#include <cstdint>

class CityMap;
class File;
class ItemDoor;
class View3D;
class CityMapNode;
class NodePath;
class NodePathGraph;
struct PathLink;
struct PathNode;

// The second world object a walker carries (what it holds, drawn from its hand).
class WalkerAttachment : public WorldObject {
public:
    int32_t walker_id = 0;
    // What the city view keeps of the carried thing's actor and model.
    int32_t actor_id = 0;
    int16_t model = 0;
    // Shown and shadowed as its walker is.
    uint8_t is_type_enabled() override;
    uint8_t can_draw_in_view(const View3D* view, int32_t pass) override;
};

#pragma pack(push, 1)
// The walker's own fields as the saved game stores them (pointer slots hold 0 or 1).
struct WalkerBlock {
    enum Flag : uint8_t { FINISHED = 1, TO_WAITING_AREA = 2, WAITING_AREA_TO_ROAD = 4 };
    enum Role : uint8_t { SINGLE = 1, LEADER = 2, MEMBER = 3 };

    int32_t id;
    int32_t visitor_id; // a leader carries the party's leader
    int16_t city_id;
    uint8_t flags; // Flag bits; bits 3-5 the formation slot + 1
    int32_t road_piece_id;
    uint8_t render_byte; // the city view's; members copy the leader's
    uint32_t render_value;
    float speed; // world units per second
    uint8_t spare_queue[6];
    int16_t entering_occupier_id;
    int8_t dir_sign_x, dir_sign_y;
    uint32_t wait_since;
    uint32_t anim_start;
    uint32_t last_process;
    uint32_t interval;
    uint8_t reserved_1[4];
    int16_t waiting_occupier_id;
    int32_t door_item_id;
    uint32_t anim_set_slot;
    UnitAppearance appearance;
    uint32_t sector_slot;
    uint32_t city_map_slot;
    int32_t nodes[4];       // N0 behind, N1 approached, N2 and N3 ahead
    int32_t links[3];       // Ki joins Ni and Ni+1
    int32_t lateral_offset; // -50..50 percent of the link half-width
    float formation_offset[3];
    int32_t reserved_2;
    uint8_t on_link; // counts in the occupancy of the link it walks
    float target[3];
    uint32_t stopped_since; // 0 while moving
    uint8_t stuck;          // no way on for 5 s: links may be walked backwards
    uint32_t route_slot;
    int16_t route_index;
    int32_t actor_id;
    int32_t second_actor_id;
    uint8_t role;
    uint8_t walking;
    int16_t anim_kind; // 1 walking, 0 idle
    int16_t anim_index;
};
#pragma pack(pop)
static_assert(sizeof(WalkerBlock) == 177, "a walker's saved block is 177 bytes");
static_assert(offsetof(WalkerBlock, speed) == 20 && offsetof(WalkerBlock, wait_since) == 34 &&
                  offsetof(WalkerBlock, door_item_id) == 56 && offsetof(WalkerBlock, appearance) == 64 &&
                  offsetof(WalkerBlock, nodes) == 91 && offsetof(WalkerBlock, on_link) == 139 &&
                  offsetof(WalkerBlock, route_slot) == 157 && offsetof(WalkerBlock, role) == 171 &&
                  offsetof(WalkerBlock, anim_index) == 175,
              "walker field offsets");

class Walker : public WorldObject, public WalkerBlock {
public:
    static constexpr uint32_t STUCK_MS = 5000;
    static constexpr int32_t SUBSTEPS_PER_SPEED = 10;
    static constexpr int32_t UNIT_KIND = 38; // the walker's kind in the animation tables

    WalkerAttachment attachment;
    int32_t hand_bone = 0;          // the body bone the attachment hangs from (the city view's)
    const void* anim_set = nullptr; // the animation set's record
    CityMapNode* sector = nullptr;  // the map part whose path graph is walked
    CityMap* city_map = nullptr;
    NodePath* route = nullptr;  // followed while set; wandering else
    DynArray members{4, 10, 0}; // member walker ids (a leader's)

    Walker();
    virtual ~Walker();
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    void deinit() override;
    uint8_t is_type_enabled() override;
    // In a shadow pass only at the shadow detail (and camera distance) that allows it.
    uint8_t can_draw_in_view(const View3D* view, int32_t pass) override;
    bool casts_shadow(const View3D* view) const;

    bool init(uint8_t role, int32_t visitor_id, PathNode* start_node);
    void roll_speed();
    // The animation set of the look's model class.
    void pick_anim_set();
    void copy_appearance();
    void set_walking(uint8_t state);
    bool is_finished() const { return flags & FINISHED; }

    // One processing step (called by the walker array for every unfinished walker).
    void process();
    void update_path_target();
    int32_t choose_next_link(int32_t a);
    void pick_random_link(int32_t prev, int32_t cur, int8_t signal, int32_t& node_id, int32_t& link_id);
    void process_move(float& d, float& t);
    bool step_to_target(float& d, float& t);
    void update_members();
    void update_road_piece();
    // A restaurant visit: reaching the entrance node of the restaurant the party is bound for
    // (its occupier id, 0 when this node is none), the door and the units inside; leaving,
    // the waiting spot before the door and the way back to the road.
    int32_t check_restaurant_entrance(int32_t node_id);
    void process_move_to_restaurant(float& d, float& t);
    void enter_restaurant();
    void join_door_queue(ItemDoor* door);
    void leave_door_queue();
    void process_move_from_restaurant_to_waiting_area(float& d, float& t);
    void leave_waiting_area();
    void process_move_from_waiting_area_to_road(float& d, float& t);
    // Follows the route from its start node (taking ownership); an empty route is freed.
    void set_route(NodePath* route);

    // The path window.
    void set_path_node(int32_t i, int32_t node_id) { nodes[i] = node_id; }
    void set_path_link(int32_t i, int32_t link_id) { links[i] = link_id; }
    void shift_path();
    void clear_path();
    void enter_link();
    void get_link_target(int32_t i, int32_t k, float out[3]) const;
    bool can_stand_at(const float p[3]) const;

    // The party.
    Walker* get_member(int32_t i) const;
    int32_t get_member_id(int32_t i) const;
    int32_t get_formation_slot();
    void get_formation_offset(float angle_deg, float& dx, float& dy);
    void update_formation_centre();

    NodePathGraph* graph() const;
    PathNode* node(int32_t i) const;
    PathLink* link(int32_t i) const;

    // Helpers no step uses: the city cell of the position and a small byte queue.
    int32_t cell_x() const { return int32_t(x) / 256; }
    int32_t cell_y() const { return int32_t(y) / 256; }
    bool queue_push_back(uint8_t v);
    bool queue_push_front(uint8_t v);
    int32_t queue_peek() const;
    int32_t queue_pop();

    // The saved record: the world object, the attachment, the 177-byte block, the member ids
    // and the route (a raw node count n, then the node ids n..0, raw). Reading rebuilds what
    // the block only names: the model numbers, the animation set, the map and sector of the
    // walker's city and the route on its path graph; a route longer than the graph or naming
    // a node it lacks is refused. 1 or 0.
    int32_t write_save(File* file);
    int32_t read_save(File* file);

private:
    void free_route();
    void stand_still();
};

// The formation's (side, back) pair of a party of `size` (1..4), slot 0..3 and variant 0..2.
void formation_entry(int32_t size, int32_t slot, int32_t variant, int8_t& side, int8_t& back);
