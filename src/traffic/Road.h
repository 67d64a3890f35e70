#pragma once
// A placed road tile of a city (`RoadPiece`, object type 48). Its lane model's points become
// nodes of the path graph of the map node that holds it, its lanes links between them, its
// light slots traffic lights, and a model of two or more lane sets a signal-controlled
// intersection. Pieces live by value in their city's road array and hold no pointer into
// themselves, so the array may move them.
#include "interior/Occupier.h"
#include "scene/WorldObject.h"

#include <cstdint>
#include <vector>

class CityMapNode;
class File;
class FileMem;
class NodePathGraph;
class RoadIntersect;
class RoadModel;

struct RoadPieceLink {
    int32_t piece_id;    // the neighbour
    int32_t other_point; // 0-based lane point of the neighbour
    int32_t own_point;   // 0-based lane point of this piece
};
static_assert(sizeof(RoadPieceLink) == 12, "written as three i32");

// Ids of the cars or walkers on a piece.
struct RoadIdList {
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t* ids = nullptr;
};

class RoadPiece : public WorldObject {
public:
    static constexpr float NODE_REUSE_DISTANCE_SQ = 9.0f;
    static constexpr float COINCIDE = 0.01f;

    int32_t initialized = 0;
    int32_t model_id = 0;
    int32_t piece_id = 0;
    int32_t city_id = 0;
    int32_t actor_id = 0;           // in the city view's road actor list, 0 none
    int32_t* point_links = nullptr; // per lane point: 1-based index into `links`, 0 none
    int32_t point_link_count = 0;
    RoadPieceLink* links = nullptr;
    int32_t link_count = 0;
    int32_t link_capacity = 0;
    int32_t* point_nodes = nullptr; // per lane point: the path node carrying it
    CityMapNode* map_node = nullptr;
    int32_t* traffic_light_ids = nullptr;
    int32_t traffic_light_count = 0;
    int32_t intersection_id = 0;
    RoadIdList car_ids;
    RoadIdList walker_ids;
    uint8_t visible = 0;
    RoadModel* road_model = nullptr; // `road_res_2`'s record of `model_id`

    RoadPiece() = default;
    virtual ~RoadPiece() = default;

    void init(int32_t city);
    void deinit() override;
    int32_t note_drawn(int32_t drawn) override {
        visible = drawn ? 1 : 0;
        return drawn;
    }
    uint8_t is_type_enabled() override;

    void set_model(int32_t id);
    void alloc_point_links();
    void create_traffic_lights();
    void build_lanes();
    // The phases of the piece's intersection from its lane sets: group, lights by their ids.
    void fill_phase_tables(RoadIntersect* intersect) const;
    int32_t link_points(RoadPiece* other);
    // The same with both pieces' lane points already placed in the world (the array places
    // each piece's once for all its pairs).
    int32_t link_points(RoadPiece* other, const std::vector<D3DVECTOR>& mine,
                        const std::vector<D3DVECTOR>& theirs);
    std::vector<D3DVECTOR> world_points() const;
    void clear_point_links();
    static bool points_coincide(RoadPiece* a, int32_t point_a, RoadPiece* b, int32_t point_b);
    // Where a lane point of the model stands in the world, by the piece's angles and position.
    D3DVECTOR world_point(float mx, float my, float mz) const;

    RoadPiece* get_neighbour_at_point(int32_t point) const;
    RoadPiece* get_neighbour_at_node(int32_t node_id) const;
    int32_t find_point_by_node(int32_t node_id) const;
    void add_car(int32_t id) { add_id(car_ids, id); }
    void remove_car(int32_t id) { remove_id(car_ids, id); }
    void add_walker(int32_t id) { add_id(walker_ids, id); }
    void remove_walker(int32_t id) { remove_id(walker_ids, id); }

    // The piece record, one write call per item. `read` answers 0 on a short or inconsistent
    // record (the piece is then left for `deinit`).
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    int32_t read(FileMem* file);

private:
    static void add_id(RoadIdList& list, int32_t id);
    static void remove_id(RoadIdList& list, int32_t id);
    template <class F> int read_from(F* file);
    int32_t model_point_count() const;
    NodePathGraph* graph() const;
};

// A road as a site of the city: an occupier whose file and size operations each kind of road
// would give. Nothing constructs one.
class Road : public Occupier {
public:
    uint8_t road_data[16] = {};
    int32_t write(File* file) override = 0;
    int32_t read(File* file) override = 0;
};
