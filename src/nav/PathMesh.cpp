/*
 * Stores and edits the mesh: its points, three sets of lines, outlines, polygons with their
 * neighbour links, and the height grids. Lines and polygons refer to points by record address
 * while callers use positions from 1, so add_line turns positions into addresses and get_line_ends
 * searches for them again. A list is set up by the first add to it, and the clearing methods skip
 * lists that never were. The lists hold plain records, so the arrays a polygon owns are released
 * before its list is cleared. begin_search resets a polygon's search state, whose child list
 * add_child and remove_child then edit.
 */
#include "nav/PathMesh.h"

#include "core/DynArray.h"
#include "core/Mem.h"
#include "core/Plasma.h"

#include <algorithm>
#include <cstring>

int32_t PathMesh::disc_stamp = 0;

namespace {
constexpr int32_t PATH_MESH_BIG_BLOCK = 2048;
constexpr int32_t PATH_MESH_SMALL_BLOCK = 128;

void path_mesh_ensure(IndexedBlockArray& set, int32_t record_size, int32_t per_block) {
    // A record size of 0 marks a list that was never set up; running init again would drop the
    // records already held.
    if (set.record_size == 0) set.init(record_size, per_block);
}
} // namespace

// ---- Polygon record ----

void PathPolygon::init(PathPoint* const* points, int32_t count, int32_t cls) {
    vertex_count = count;
    // The vertices, the neighbours and room for a search's children share one block: a search
    // reads all three for every polygon it reaches, and one block is fewer lines to wait for
    // than three blocks with their headers apart.
    const size_t n = size_t(count);
    // For 4 vertices this is 12 pointers: vertices at 0, neighbours at 4, children at 8. The
    // children need no zeroing, as child_count bounds the reads of them.
    auto** block = static_cast<void**>(mem_alloc(3 * n * sizeof(void*)));
    vertices = reinterpret_cast<PathPoint**>(block);
    neighbours = reinterpret_cast<PathPolygon**>(block + n);
    children = reinterpret_cast<PathPolygon**>(block + 2 * n);
    std::memcpy(vertices, points, n * sizeof(PathPoint*));
    std::memset(neighbours, 0, n * sizeof(PathPolygon*));
    child_count = 0;
    child_capacity = int16_t(count);
    cost_class = int16_t(cls);
    compute_bounds();
}

// The child list starts 2 * vertex_count pointers into the block until add_child outgrows that
// room and moves it to an allocation of its own. Changing vertex_count alone would therefore spoil
// the answer.
bool PathPolygon::children_in_block() const {
    return vertices && reinterpret_cast<void* const*>(children) ==
                           reinterpret_cast<void* const*>(vertices) + 2 * size_t(vertex_count);
}

void PathPolygon::release() {
    // The test reads vertices, so it has to come before that block is freed. Children inside the
    // block go with it; freeing them separately would pass a pointer into the middle of an
    // allocation.
    if (!children_in_block()) mem_del(children);
    mem_del(vertices);
    children = nullptr;
    neighbours = nullptr;
    child_count = child_capacity = 0;
}

void PathPolygon::compute_bounds() {
    // Without vertices the old bounds stay as they are.
    if (vertex_count <= 0) return;
    const PathPoint* p = vertices[0];
    bounds[0] = bounds[3] = p->x;
    bounds[1] = bounds[4] = p->y;
    bounds[2] = bounds[5] = p->z;
    for (int32_t i = 1; i < vertex_count; ++i) {
        p = vertices[i];
        bounds[0] = std::min(bounds[0], p->x);
        bounds[1] = std::min(bounds[1], p->y);
        bounds[2] = std::min(bounds[2], p->z);
        bounds[3] = std::max(bounds[3], p->x);
        bounds[4] = std::max(bounds[4], p->y);
        bounds[5] = std::max(bounds[5], p->z);
    }
}

PathPoint* PathPolygon::vertex(int32_t i) const {
    const int32_t n = vertex_count;
    // With 4 vertices, i = 0 gives -1 and then 3, the last; i = 5 gives 0, the first. The
    // remainder keeps the sign of the dividend, hence the correction. The polygon needs at least
    // one vertex.
    int32_t k = (i - 1) % n;
    if (k < 0) k += n;
    return vertices[k];
}

int32_t PathPolygon::has_vertex(const PathPoint* p) const {
    for (int32_t i = 0; i < vertex_count; ++i)
        if (vertices[i] == p) return 1;
    return 0;
}

// Unlike vertex, this does not wrap: a side out of range answers null, just as a boundary side
// does.
PathPolygon* PathPolygon::neighbour(int32_t i) const {
    if (i < 1 || i > vertex_count) return nullptr;
    return neighbours[i - 1];
}

// Matches by address and answers the side from 1, or 0 when absent; a null argument finds the
// first boundary side.
int32_t PathPolygon::neighbour_index(const PathPolygon* other) const {
    for (int32_t i = 0; i < vertex_count; ++i)
        if (neighbours[i] == other) return i + 1;
    return 0;
}

void PathPolygon::set_neighbour(int32_t i, PathPolygon* other, int32_t back_side) {
    neighbours[i - 1] = other;
    // back_side is a side number of the other polygon; 0 leaves that polygon's links untouched.
    if (back_side != 0 && other) other->neighbours[back_side - 1] = this;
}

void PathPolygon::begin_search(int32_t stamp, PathPolygon* parent_polygon) {
    search_stamp = stamp;
    parent = parent_polygon;
    next = nullptr;
    // Coordinates may reach 2^29, so four vertices can already sum to 2^31, past 32 bits. The
    // divisions below need at least one vertex and truncate toward zero.
    int64_t sx = 0, sy = 0, sz = 0;
    for (int32_t i = 0; i < vertex_count; ++i) {
        sx += vertices[i]->x;
        sy += vertices[i]->y;
        sz += vertices[i]->z;
    }
    centre_x = int32_t(sx / vertex_count);
    centre_y = int32_t(sy / vertex_count);
    centre_z = int32_t(sz / vertex_count);
    // The children are neighbours, so the room the block keeps for them always suffices.
    child_count = 0;
    closed = 0;
}

void PathPolygon::add_child(PathPolygon* child) {
    if (child_count >= child_capacity) {
        const int32_t cap = child_capacity + 4;
        // Room inside the shared block cannot be resized on its own, so the first growth copies
        // the list out and leaves the old room to be freed with the block; later growths resize
        // the separate list.
        if (children_in_block()) {
            auto* grown = static_cast<PathPolygon**>(mem_alloc(size_t(cap) * sizeof(PathPolygon*)));
            std::memcpy(grown, children, size_t(child_count) * sizeof(PathPolygon*));
            children = grown;
        } else {
            children = static_cast<PathPolygon**>(mem_resize(children, size_t(cap) * sizeof(PathPolygon*)));
        }
        child_capacity = int16_t(cap);
    }
    children[child_count++] = child;
}

void PathPolygon::remove_child(PathPolygon* child) {
    for (int32_t i = 0; i < child_count; ++i) {
        if (children[i] != child) continue;
        // The later children move down by one, so the rest keep their order.
        std::memmove(children + i, children + i + 1, size_t(child_count - i - 1) * sizeof(PathPolygon*));
        --child_count;
        return;
    }
}

// ---- Mesh: points ----

PathMesh::~PathMesh() {
    // The polygons' own arrays must go before the member lists free the records that point to
    // them.
    clear_all();
    delete query_list;
    query_list = nullptr;
}

int32_t PathMesh::add_point(int32_t x, int32_t y, int32_t z) {
    path_mesh_ensure(points, sizeof(PathPoint), PATH_MESH_BIG_BLOCK);
    const PathPoint p = {x, y, z};
    return points.add(&p);
}

int32_t PathMesh::can_remove_point(int32_t position) const {
    if (position < 1 || position > points.count) return 0;
    const PathPoint* p = point(position);
    // The loop relies on the three sets being numbered 0 to 2 without gaps. Points are compared by
    // address, so another point at the same coordinates does not block removal.
    for (int set = PATH; set <= ALTERNATE; ++set) {
        const IndexedBlockArray& lines = line_set(set);
        for (int32_t i = 1; i <= lines.count; ++i) {
            const auto* l = static_cast<const PathLine*>(lines.get(i));
            if (l->start == p || l->end == p) return 0;
        }
    }
    for (int32_t i = 1; i <= polygons.count; ++i)
        if (polygon(i)->has_vertex(p)) return 0;
    return 1;
}

void PathMesh::remove_point(int32_t position) {
    // Neither the position nor remaining use is checked here, so can_remove_point has to be asked
    // first: lines and polygons would keep the address of a released record. The positions of
    // later points drop by one.
    points.remove(position);
}

int32_t PathMesh::find_point(int32_t x, int32_t y, int32_t radius) const {
    // The first point in list order within the radius wins, not the nearest. The rim counts: an
    // offset of (3, 4) matches radius 5, as 25 <= 25, and radius 0 wants equal coordinates.
    const int64_t r2 = int64_t(radius) * radius;
    for (int32_t i = 1; i <= points.count; ++i) {
        const PathPoint* p = point(i);
        const int64_t dx = int64_t(p->x) - x, dy = int64_t(p->y) - y;
        if (dx * dx + dy * dy <= r2) return i;
    }
    return 0;
}

int32_t PathMesh::point_position(const PathPoint* p) const {
    for (int32_t i = 1; i <= points.count; ++i)
        if (point(i) == p) return i;
    return 0;
}

int32_t PathMesh::get_point(int32_t position, int32_t& x, int32_t& y, int32_t& z) const {
    if (position < 1 || position > points.count) return 0;
    const PathPoint* p = point(position);
    x = p->x;
    y = p->y;
    z = p->z;
    return position;
}

// Overwrites the record in place, so lines and polygons that hold its address see the new
// coordinates at once. The bounds stored in polygons are not recomputed here.
void PathMesh::set_point(int32_t position, int32_t x, int32_t y, int32_t z) {
    if (position < 1 || position > points.count) return;
    *point(position) = {x, y, z};
}

// ---- Mesh: lines ----

IndexedBlockArray& PathMesh::line_set(int set) {
    // Any value other than PATH and ASSIST selects the alternate lines.
    return set == PATH ? path_lines : set == ASSIST ? assist_lines : alt_lines;
}

const IndexedBlockArray& PathMesh::line_set(int set) const {
    return set == PATH ? path_lines : set == ASSIST ? assist_lines : alt_lines;
}

PathLine* PathMesh::line(int set, int32_t position) const {
    const IndexedBlockArray& lines = line_set(set);
    if (position < 1 || position > lines.count) return nullptr;
    return static_cast<PathLine*>(lines.get(position));
}

int32_t PathMesh::add_line(int set, int32_t start, int32_t end) {
    if (start == end) return 0;
    if (start < 1 || start > points.count || end < 1 || end > points.count) return 0;
    IndexedBlockArray& lines = line_set(set);
    path_mesh_ensure(lines, sizeof(PathLine), set == PATH ? PATH_MESH_BIG_BLOCK : PATH_MESH_SMALL_BLOCK);
    // Holding addresses instead of positions keeps a line valid when an earlier point is removed
    // and the later positions shift.
    const PathLine l = {point(start), point(end)};
    return lines.add(&l);
}

int32_t PathMesh::can_remove_line(int set, int32_t position) const {
    return line(set, position) ? 1 : 0;
}

void PathMesh::remove_line(int set, int32_t position) {
    if (line(set, position)) line_set(set).remove(position);
}

int32_t PathMesh::line_count(int set) const {
    return line_set(set).count;
}

int32_t PathMesh::get_line_ends(int set, int32_t position, int32_t& start, int32_t& end) const {
    const PathLine* l = line(set, position);
    if (!l) return 0;
    // Each end costs a scan of the point list to turn the address back into a position.
    start = point_position(l->start);
    end = point_position(l->end);
    return position;
}

int32_t PathMesh::get_line_coords(int set, int32_t position, int32_t& x1, int32_t& y1, int32_t& z1,
                                  int32_t& x2, int32_t& y2, int32_t& z2) const {
    const PathLine* l = line(set, position);
    if (!l) return 0;
    x1 = l->start->x;
    y1 = l->start->y;
    z1 = l->start->z;
    x2 = l->end->x;
    y2 = l->end->y;
    z2 = l->end->z;
    return position;
}

void PathMesh::reverse_line(int set, int32_t position) {
    if (PathLine* l = line(set, position)) std::swap(l->start, l->end);
}

// ---- Mesh: outlines ----

int32_t PathMesh::add_outline() {
    path_mesh_ensure(outlines, sizeof(PathOutline), PATH_MESH_SMALL_BLOCK);
    // The record comes zero-filled, so the outline starts with no points.
    return outlines.add(nullptr);
}

int32_t PathMesh::add_outline_point(int32_t position, int32_t x, int32_t y, int32_t z) {
    auto* o = static_cast<PathOutline*>(outlines.get(position));
    if (o->count >= 4) return 0;
    // The old count is the index of the new point and the raised count is the answer, 1 to 4; a
    // full outline answers 0.
    o->points[o->count] = {x, y, z};
    return ++o->count;
}

void PathMesh::remove_outline(int32_t position) {
    outlines.remove(position);
}

void PathMesh::clear_outlines() {
    if (outlines.record_size) outlines.clear();
}

int32_t PathMesh::outline_point_count(int32_t position) const {
    return static_cast<const PathOutline*>(outlines.get(position))->count;
}

int32_t PathMesh::get_outline_point(int32_t position, int32_t i, int32_t& x, int32_t& y, int32_t& z) const {
    const auto* o = static_cast<const PathOutline*>(outlines.get(position));
    if (i < 1 || i > o->count) return 0;
    x = o->points[i - 1].x;
    y = o->points[i - 1].y;
    z = o->points[i - 1].z;
    return 1;
}

// ---- Mesh: polygons ----

int32_t PathMesh::polygon_class(int32_t position) const {
    if (position < 1 || position > polygons.count) return 0;
    return polygon(position)->cost_class;
}

// A bad position, a bad edge and a boundary side all answer 0 and leave cls unchanged.
int32_t PathMesh::neighbour_class(int32_t position, int32_t edge, int32_t& cls) const {
    if (position < 1 || position > polygons.count) return 0;
    const PathPolygon* n = polygon(position)->neighbour(edge);
    if (!n) return 0;
    cls = n->cost_class;
    return 1;
}

PathPolygon* PathMesh::add_polygon(PathPoint* const* vertices, int32_t count, int32_t cost_class) {
    path_mesh_ensure(polygons, sizeof(PathPolygon), PATH_MESH_BIG_BLOCK);
    // The zero-filled record supplies the open access and height source 0, which init does not
    // set.
    const int32_t position = polygons.add(nullptr);
    PathPolygon* p = polygon(position);
    p->init(vertices, count, cost_class);
    p->number = position;
    p->mesh = this;
    return p;
}

// ---- Height grids ----

void PathMesh::set_height_grid(int32_t w, int32_t h, int32_t cell_w, int32_t cell_h) {
    // The old cell grids are counted by the old height grid, so both have to go before a new one
    // is assigned.
    clear_grids();
    height_grid = new Plasma;
    height_grid->init(int16_t(w), int16_t(h), 0);
    cell_width = cell_w;
    cell_height = cell_h;
}

int32_t PathMesh::grid_width() const {
    return height_grid ? height_grid->width : 0;
}
int32_t PathMesh::grid_height() const {
    return height_grid ? height_grid->height : 0;
}

void PathMesh::set_cell_grid(int32_t column, int32_t row, int32_t w, int32_t h) {
    const int32_t cells = grid_width() * grid_height();
    if (!cell_grids) {
        cell_grids = static_cast<Plasma**>(mem_alloc_zero(size_t(cells) * sizeof(Plasma*)));
    }
    // Cells lie row by row: in a grid 10 cells wide, column 3 of row 2 is 2 * 10 + 3 = 23. The
    // height grid must be set and the cell inside it; neither is checked.
    Plasma*& slot = cell_grids[row * grid_width() + column];
    delete slot;
    slot = new Plasma;
    slot->init(int16_t(w), int16_t(h), 0);
}

void PathMesh::clear_grids() {
    if (cell_grids) {
        // The number of cell grids comes from the height grid, which is therefore deleted last.
        const int32_t cells = grid_width() * grid_height();
        for (int32_t i = 0; i < cells; ++i)
            delete cell_grids[i];
        mem_del(cell_grids);
    }
    delete height_grid;
    height_grid = nullptr;
}

// ---- Clearing ----

void PathMesh::clear_tree() {
    if (tree.record_size && tree.count) tree.clear();
}

void PathMesh::clear_polygons() {
    clear_tree();
    if (!polygons.record_size) return;
    // Clearing the list runs no destructors, so the arrays of each polygon are freed here while
    // its record can still be reached by position.
    for (int32_t i = 1; i <= polygons.count; ++i)
        polygon(i)->release();
    polygons.clear();
}

void PathMesh::clear() {
    clear_polygons();
    clear_grids();
    cell_width = cell_height = 0;
    for (IndexedBlockArray* set : {&alt_lines, &assist_lines, &path_lines, &points})
        if (set->record_size) set->clear();
}

// Drops the outlines as well, which clear leaves standing.
void PathMesh::clear_all() {
    clear_outlines();
    clear();
}
