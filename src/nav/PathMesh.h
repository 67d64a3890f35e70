#pragma once
// The polygon navigation mesh. An editor places points and joins them with path lines (the
// outlines of walkable areas), assist lines and alternate path lines; `build` fills the
// outlined areas with triangles and `merge_polygons` joins them into convex polygons; the
// queries locate points on polygons and give heights; `find_path` finds routes across them.
// An optional height grid gives the ground height under polygons that follow the terrain.
//
// Coordinates are whole numbers in the horizontal plane x, y; z is height. Every list counts
// its positions from 1. Polygons are wound so that for each edge A->B the polygon lies where
// (P - A) x (B - A) <= 0, with u x v = u.x * v.y - u.y * v.x.
#include "nav/Geometry.h"
#include "nav/IndexedBlockArray.h"

#include <cstdint>
#include <vector>

class DynArray;
class Plasma;
class PathMesh;
class PathRoute;

struct PathPoint {
    int32_t x;
    int32_t y;
    int32_t z;
};

// Joins two different points; the ends are point records, not positions.
struct PathLine {
    PathPoint* start;
    PathPoint* end;
};

// A small closed shape of up to four points of its own.
struct PathOutline {
    int32_t count;
    PathPoint points[4];
};

struct PathPolygon {
    enum : int32_t { ACCESS_RESTRICTED = -1, ACCESS_OPEN = 0, ACCESS_CLOSED = 1 };

    int32_t number;        // its position in the polygon list; 0 while a merge drops it
    int32_t height_source; // 0: the mesh's height grid when it has one; 1: its own plane
    int32_t bounds[6];     // min x, y, z, max x, y, z over the vertices
    // Closed polygons are never entered by searches and walks; restricted ones are kept from
    // searches for walkers of size 200 or more and from straight walks of any positive size.
    int32_t access;
    int32_t vertex_count;
    int32_t disc_stamp;
    PathPoint** vertices;
    PathPolygon** neighbours; // neighbour i lies across vertex i -> vertex i + 1; null: boundary
    // Search state, valid while search_stamp is the running search's stamp.
    int32_t search_stamp;
    PathPolygon* parent;
    PathPolygon** children;
    PathPolygon* next; // open or closed list; also the component fill's stack
    int32_t centre_x;
    int32_t centre_y;
    int32_t centre_z; // the mean of heights the file may hold up to +-2^29: 32 bits
    int16_t child_count;
    int16_t child_capacity;
    uint8_t closed;
    // Counted in 64 bits: a distance across the coordinate range nears 2^31, and a route adds
    // several.
    int64_t cost;
    int64_t priority;
    int64_t estimate;
    int16_t cost_class; // 1: built from path lines or loaded; 4: from alternate path lines
    int16_t worst_class;
    PathMesh* mesh;
    int32_t component; // -1 for closed polygons

    ~PathPolygon() { release(); }

    // Allocates the vertex, neighbour and child arrays (no neighbours, no children, room for
    // one child a side) and sets the bounds.
    void init(PathPoint* const* points, int32_t count, int32_t cost_class);
    // Frees the vertex, neighbour and child arrays.
    void release();
    // Whether the child list is still the room init keeps beside the vertices and neighbours.
    bool children_in_block() const;
    void compute_bounds();

    // Vertex and neighbour i count from 1; vertex wraps (0 is the last, n + 1 the first).
    PathPoint* vertex(int32_t i) const;
    int32_t has_vertex(const PathPoint* p) const;
    PathPolygon* neighbour(int32_t i) const;
    int32_t neighbour_index(const PathPolygon* other) const;
    // neighbour i = other; with back_side != 0, other's neighbour back_side = this.
    void set_neighbour(int32_t i, PathPolygon* other, int32_t back_side);

    float height_at(float x, float y) const;
    D3DVECTOR normal_at(float x, float y) const;
    // Whether the disc fits: inside the polygon and, with a radius, clear of every blocked
    // side through open neighbours (region borders count as open).
    bool contains(int32_t x, int32_t y, int32_t radius, bool include_closed);
    float edge_distance_sq(float x, float y) const;
    // Whether a walker of the radius may move from (fx, fy) to (tx, ty); false gives the
    // line to slide along.
    bool move_fits(int32_t fx, int32_t fy, int32_t tx, int32_t ty, IntVec2& slide_start, IntVec2& slide_end,
                   int32_t radius, bool include_closed);

    // Search helpers.
    void begin_search(int32_t stamp, PathPolygon* parent_polygon);
    void add_child(PathPolygon* child);
    void remove_child(PathPolygon* child);

    // The side's ends for side i (vertex i -> vertex i + 1).
    bool side_is_region_border(int32_t i) const;
    bool disc_fits(int32_t x, int32_t y, int32_t radius_sq);
    bool move_fits_neighbour(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t radius_sq,
                             IntVec2& slide_start, IntVec2& slide_end);
};

struct PathTreeNode {
    PathTreeNode* parent;
    PathTreeNode* left;
    PathTreeNode* right;
    int32_t axis; // 0 x, 1 y, 2 z
    int32_t box[6];
    int32_t centre[3];
    PathPolygon* polygon; // leaves only
};

class PathMesh {
public:
    using Log = void (*)(const char* format, ...);

    IndexedBlockArray points;       // PathPoint
    IndexedBlockArray path_lines;   // PathLine
    IndexedBlockArray assist_lines; // PathLine
    IndexedBlockArray alt_lines;    // PathLine, the second class of area
    IndexedBlockArray outlines;     // PathOutline
    IndexedBlockArray polygons;     // PathPolygon
    IndexedBlockArray tree;         // PathTreeNode, built by the first query that needs it
    DynArray* query_list = nullptr; // PathPolygon* found by the last tree query
    int32_t search_counter = 0;     // last search stamp handed out; 0: never searched
    int32_t cell_width = 0;
    int32_t cell_height = 0;
    int32_t size_weight = 0;       // weight of the polygon-size bonus of the path search
    Plasma* height_grid = nullptr; // corner heights of grid_w x grid_h cells
    Plasma** cell_grids = nullptr; // grid_w x grid_h finer grids by cell, row by row; may be null

    // Coordinates stay within +-COORD_LIMIT (far beyond any map): the queries multiply
    // differences of coordinates in 64 bits, and a file holding more is refused.
    static constexpr int32_t COORD_LIMIT = 1 << 29;

    // The disc tests' visit stamp, shared by every mesh (single thread).
    static int32_t disc_stamp;

    PathMesh() = default;
    PathMesh(const PathMesh&) = delete;
    PathMesh& operator=(const PathMesh&) = delete;
    ~PathMesh();

    // Points.
    int32_t add_point(int32_t x, int32_t y, int32_t z);
    int32_t can_remove_point(int32_t position) const;
    void remove_point(int32_t position);
    int32_t find_point(int32_t x, int32_t y, int32_t radius) const;
    int32_t point_position(const PathPoint* p) const;
    int32_t point_count() const { return points.count; }
    int32_t get_point(int32_t position, int32_t& x, int32_t& y, int32_t& z) const;
    void set_point(int32_t position, int32_t x, int32_t y, int32_t z);
    PathPoint* point(int32_t position) const { return static_cast<PathPoint*>(points.get(position)); }

    // The three line sets; `set` is 0 path lines, 1 assist lines, 2 alternate path lines.
    enum LineSet { PATH = 0, ASSIST = 1, ALTERNATE = 2 };
    int32_t add_line(int set, int32_t start, int32_t end);
    int32_t can_remove_line(int set, int32_t position) const;
    void remove_line(int set, int32_t position);
    int32_t line_count(int set) const;
    int32_t get_line_ends(int set, int32_t position, int32_t& start, int32_t& end) const;
    int32_t get_line_coords(int set, int32_t position, int32_t& x1, int32_t& y1, int32_t& z1, int32_t& x2,
                            int32_t& y2, int32_t& z2) const;
    void reverse_line(int set, int32_t position);
    PathLine* line(int set, int32_t position) const;

    int32_t add_path_line(int32_t s, int32_t e) { return add_line(PATH, s, e); }
    int32_t can_remove_path_line(int32_t p) const { return can_remove_line(PATH, p); }
    void remove_path_line(int32_t p) { remove_line(PATH, p); }
    int32_t path_line_count() const { return line_count(PATH); }
    int32_t get_path_line_ends(int32_t p, int32_t& s, int32_t& e) const {
        return get_line_ends(PATH, p, s, e);
    }
    int32_t get_path_line_coords(int32_t p, int32_t& x1, int32_t& y1, int32_t& z1, int32_t& x2, int32_t& y2,
                                 int32_t& z2) const {
        return get_line_coords(PATH, p, x1, y1, z1, x2, y2, z2);
    }
    void reverse_path_line(int32_t p) { reverse_line(PATH, p); }
    int32_t add_assist_line(int32_t s, int32_t e) { return add_line(ASSIST, s, e); }
    int32_t can_remove_assist_line(int32_t p) const { return can_remove_line(ASSIST, p); }
    void remove_assist_line(int32_t p) { remove_line(ASSIST, p); }
    int32_t assist_line_count() const { return line_count(ASSIST); }
    int32_t get_assist_line_ends(int32_t p, int32_t& s, int32_t& e) const {
        return get_line_ends(ASSIST, p, s, e);
    }
    int32_t get_assist_line_coords(int32_t p, int32_t& x1, int32_t& y1, int32_t& z1, int32_t& x2, int32_t& y2,
                                   int32_t& z2) const {
        return get_line_coords(ASSIST, p, x1, y1, z1, x2, y2, z2);
    }
    void reverse_assist_line(int32_t p) { reverse_line(ASSIST, p); }
    int32_t add_alt_line(int32_t s, int32_t e) { return add_line(ALTERNATE, s, e); }
    int32_t can_remove_alt_line(int32_t p) const { return can_remove_line(ALTERNATE, p); }
    void remove_alt_line(int32_t p) { remove_line(ALTERNATE, p); }
    int32_t alt_line_count() const { return line_count(ALTERNATE); }
    int32_t get_alt_line_ends(int32_t p, int32_t& s, int32_t& e) const {
        return get_line_ends(ALTERNATE, p, s, e);
    }
    int32_t get_alt_line_coords(int32_t p, int32_t& x1, int32_t& y1, int32_t& z1, int32_t& x2, int32_t& y2,
                                int32_t& z2) const {
        return get_line_coords(ALTERNATE, p, x1, y1, z1, x2, y2, z2);
    }
    void reverse_alt_line(int32_t p) { reverse_line(ALTERNATE, p); }

    // Outlines (positions are not checked).
    int32_t add_outline();
    int32_t add_outline_point(int32_t position, int32_t x, int32_t y, int32_t z);
    void remove_outline(int32_t position);
    void clear_outlines();
    int32_t outline_count() const { return outlines.count; }
    int32_t outline_point_count(int32_t position) const;
    int32_t get_outline_point(int32_t position, int32_t i, int32_t& x, int32_t& y, int32_t& z) const;

    // Polygons.
    int32_t polygon_count() const { return polygons.count; }
    PathPolygon* polygon(int32_t number) const { return static_cast<PathPolygon*>(polygons.get(number)); }
    int32_t polygon_class(int32_t position) const;
    int32_t neighbour_class(int32_t position, int32_t edge, int32_t& cost_class) const;
    // Appends a polygon over the point records (height source 0, open, number = position).
    PathPolygon* add_polygon(PathPoint* const* vertices, int32_t count, int32_t cost_class);

    // Height grid: w x h cells of the current cell size, heights at the (w + 1) x (h + 1)
    // corners; a cell may carry a finer grid of its own.
    void set_height_grid(int32_t w, int32_t h, int32_t cell_w, int32_t cell_h);
    void set_cell_grid(int32_t column, int32_t row, int32_t w, int32_t h);
    int32_t grid_width() const;
    int32_t grid_height() const;

    void clear_tree();
    void clear_polygons();
    void clear_grids();
    void clear();
    void clear_all();

    // Files. `save` refuses a mesh with outlines (their points have no position in the
    // file) and leaves any existing file untouched on every failure.
    int32_t save(const char* file_name);
    // Into an empty mesh. 0 when the file is missing; a damaged file is reported, leaves
    // the mesh empty and answers 0.
    int32_t load(const char* file_name);
    int32_t load_mem(const void* data, int32_t size, const char* shown_name);
    // The file's bytes; false when the mesh cannot be stored.
    bool to_bytes(std::vector<uint8_t>& out) const;

    // Queries.
    void build_tree();
    int32_t find_polygon(int32_t x, int32_t y, int32_t radius);
    int32_t find_polygon_at(int32_t x, int32_t y, int32_t z, int32_t radius);
    float height_on_polygon(int32_t number, float x, float y) const;
    void find_floor_and_ceiling(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t& above,
                                float& above_height, int32_t& below, float& below_height,
                                bool include_closed);
    int32_t nearest_polygon(int32_t x, int32_t y);
    int32_t nearest_polygon_within(int32_t x, int32_t y, int32_t bound);
    enum PickKind { PICK_POINT = 1, PICK_PATH_LINE = 2, PICK_ASSIST_LINE = 4, PICK_ALT_LINE = 8 };
    int32_t pick(int32_t radius, int32_t x, int32_t y, int32_t kinds, int32_t& position) const;
    void number_components();
    int32_t trace_segment(int32_t polygon, IntVec2 from, IntVec2 to, int32_t& neighbour, IntVec2& exit) const;
    int32_t trace_segment_3d(int32_t polygon, const D3DVECTOR& from, const D3DVECTOR& to, int32_t& neighbour,
                             D3DVECTOR& exit) const;
    int32_t walk_straight(int32_t sx, int32_t sy, int32_t sz, int32_t& ex, int32_t& ey, int32_t& ez,
                          int32_t size, int32_t start_polygon);
    void find_containing_near(int32_t polygon, int32_t x, int32_t y, int32_t radius, int32_t depth,
                              int32_t max_depth, int32_t& number);
    void find_closest_near(int32_t polygon, int32_t x, int32_t y, int32_t depth, int32_t max_depth,
                           float& best_distance, int32_t& number);

    // Building.
    int32_t build(int32_t alternate, Log log = nullptr);
    int32_t merge_polygons(bool check_planes);

    // Path search.
    int32_t find_path(float sx, float sy, float sz, float gx, float gy, float gz, PathRoute& route,
                      float size, int32_t start_polygon, int32_t budget, float lateral, float width,
                      int32_t unused = 0);
    void follow_route(PathRoute& new_route, const PathRoute& route, int32_t dx, int32_t dy, int32_t polygon);

private:
    friend struct PathPolygon;
    PathTreeNode* build_tree_range(PathPolygon** list, int32_t start, int32_t end, PathTreeNode* parent);
    void query_box(const PathTreeNode* node, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    int32_t collect_near(int32_t x, int32_t y);
    void nearest_in(const PathTreeNode* node, int32_t x, int32_t y, int32_t& best,
                    PathPolygon*& chosen) const;
    IndexedBlockArray& line_set(int set);
    const IndexedBlockArray& line_set(int set) const;
    bool read_from(class FileMem& file);
    bool search(PathPolygon* start, IntVec2 from, IntVec2 goal, int32_t stamp, PathRoute& route, int32_t size,
                int32_t budget, int32_t residue);
};
