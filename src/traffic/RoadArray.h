#pragma once
// A city's road pieces by value, numbered from 1, with the path graph that carries their lanes,
// the entrance nodes firms register for walkers and the pieces where new cars may appear. Its
// road file (the map's road cache and a saved city's road block) holds the pieces, the graph
// and the intersections' state.
#include <cstdint>
#include <vector>

class File;
class FileMem;
class NodePathGraph;
class RoadPiece;
struct BoundBox;
struct D3DVECTOR;

struct RoadEntrance {
    int32_t occupier_id;
    int32_t node_a, node_b;
};

class RoadArray {
public:
    static constexpr int32_t GROW_STEP = 16;
    static constexpr int32_t MAX_PIECES = 65536;
    static constexpr float LINK_DISTANCE_SQ = 1048576.0f; // 1024 squared

    std::vector<RoadEntrance> entrances;
    int32_t city_id = 0;
    std::vector<RoadPiece> pieces; // `piece_count` used of `piece_capacity` reserved
    int32_t piece_count = 0;
    int32_t piece_capacity = 0;
    int32_t visible_count = 0;
    std::vector<RoadPiece*> spawn_pieces;
    int32_t spawn_count = 0;
    std::vector<float> spawn_weights;
    float spawn_weight_sum = 0;
    NodePathGraph* path_graph = nullptr; // the city's, owned by its first map node
    NodePathGraph* own_graph = nullptr;  // made by `load` when none was attached

    RoadArray();
    RoadArray(const RoadArray&) = delete;
    RoadArray& operator=(const RoadArray&) = delete;
    ~RoadArray();

    void set_city_id(int32_t id) { city_id = id; }
    int32_t add(int32_t city);
    RoadPiece* get(int32_t i);
    const RoadPiece* get(int32_t i) const;
    void link_pieces();
    void clear_point_links();
    int32_t find_pieces_in_box(const BoundBox& box, int32_t n, RoadPiece** out);
    RoadPiece* find_piece_at(const D3DVECTOR& p);
    void update_spawn_list();
    void set_entrance(int32_t occupier_id, int32_t node_a, int32_t node_b);
    RoadEntrance* find_entrance(int32_t occupier_id);
    void remove_entrance(int32_t occupier_id);
    void process() {}
    int write(File* file);
    // The road cache; written through a temporary file, and a cache that cannot be written is
    // no error (it only saves time).
    void write_file(const char* name);
    // Reads a road file into the empty array: 1, or 0 with a message naming `name` and the
    // array left empty.
    int load(FileMem* file, const char* name = "");
    void free();

private:
    void grow(int32_t capacity);
    bool check_pieces() const;
};
