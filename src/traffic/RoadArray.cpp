/*
 * Keeps a city's road tiles in one vector, where add gives a piece its 1-based place as its id,
 * and loads and saves them together with the path graph and the intersection state. Growing the
 * vector can move the pieces, so pointers to them, the spawn list's included, hold only until
 * then. load follows the order write uses: city, counts, graph, intersections, pieces. References
 * between pieces are checked once they have been read, and a failure empties the array again.
 */
#include "traffic/RoadArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "mesh/Actor.h"
#include "platform/PathResolve.h"
#include "render/BoundBox.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "traffic/NodePathGraph.h"
#include "traffic/RoadStream.h"
#include "traffic/Road.h"
#include "traffic/RoadIntersect.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/RoadModel.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
City* city_of(int32_t city_id) {
    return city_array.get_city(int16_t(city_id));
}
} // namespace

RoadArray::RoadArray() = default;

RoadArray::~RoadArray() {
    free();
}

void RoadArray::grow(int32_t capacity) {
    // Pieces hold no pointer into themselves: the vector's copy moves them intact.
    pieces.reserve(size_t(capacity));
    piece_capacity = capacity;
    // Sized to the capacity so that update_spawn_list can index without a check of its own. The
    // old list is dropped because its pointers may refer to moved pieces; it stays empty until
    // update_spawn_list runs.
    spawn_pieces.assign(size_t(capacity), nullptr);
    spawn_weights.assign(size_t(capacity), 0.0f);
    spawn_count = 0;
    spawn_weight_sum = 0;
}

// May grow the array, which makes earlier piece pointers stale; callers should keep the returned
// id instead.
int32_t RoadArray::add(int32_t city) {
    if (piece_count >= piece_capacity) grow(piece_capacity + GROW_STEP);
    pieces.emplace_back();
    ++piece_count;
    RoadPiece& piece = pieces.back();
    piece.piece_id = piece_count;
    piece.init(city);
    return piece_count;
}

// Ids run from 1 to piece_count, and any other value, 0 included, gives null.
RoadPiece* RoadArray::get(int32_t i) {
    return i >= 1 && i <= piece_count ? &pieces[size_t(i - 1)] : nullptr;
}

const RoadPiece* RoadArray::get(int32_t i) const {
    return i >= 1 && i <= piece_count ? &pieces[size_t(i - 1)] : nullptr;
}

void RoadArray::clear_point_links() {
    for (RoadPiece& piece : pieces)
        piece.clear_point_links();
}

// Rebuilds the neighbour links from scratch. The old ones must go first, because link_points skips
// a point that is already linked.
void RoadArray::link_pieces() {
    if (piece_count < 1) return;
    clear_point_links();
    // Each piece's lane points are placed once, not once per pair.
    std::vector<std::vector<D3DVECTOR>> placed(static_cast<size_t>(piece_count));
    std::vector<D3DVECTOR> centres(static_cast<size_t>(piece_count));
    for (int32_t i = 1; i <= piece_count; ++i) {
        placed[size_t(i - 1)] = get(i)->world_points();
        get(i)->get_position(&centres[size_t(i - 1)]);
    }
    for (int32_t i = 1; i <= piece_count; ++i) {
        const D3DVECTOR& a = centres[size_t(i - 1)];
        for (int32_t j = i + 1; j <= piece_count; ++j) {
            const D3DVECTOR& b = centres[size_t(j - 1)];
            const float dx = a.x - b.x, dy = a.y - b.y;
            // A cheap test on the piece positions comes before the point-by-point comparison.
            // Pieces farther apart than this limit are not linked even if lane points coincide, so
            // the limit must suit the largest tiles.
            if (dx * dx + dy * dy <= LINK_DISTANCE_SQ)
                get(i)->link_points(get(j), placed[size_t(i - 1)], placed[size_t(j - 1)]);
        }
    }
}

// Tests the piece's position, not its extent, and stops after n finds, so with a short output
// array the lowest places win.
int32_t RoadArray::find_pieces_in_box(const BoundBox& box, int32_t n, RoadPiece** out) {
    if (!out) return 0;
    int32_t found = 0;
    for (int32_t i = 1; i <= piece_count && found < n; ++i) {
        RoadPiece* piece = get(i);
        if (box.contains_point({piece->x, piece->y, piece->z})) out[found++] = piece;
    }
    return found;
}

// Returns the first piece whose bounding sphere holds the point, not the nearest one; where
// spheres overlap the lower place wins. A piece without an actor in the view cannot be found.
RoadPiece* RoadArray::find_piece_at(const D3DVECTOR& p) {
    for (int32_t i = 1; i <= piece_count; ++i) {
        RoadPiece* piece = get(i);
        const Actor* actor = piece->actor_id ? BaseView::get_actor(piece->actor_id) : nullptr;
        if (!actor) continue;
        D3DVECTOR centre;
        float radius = 0;
        actor->get_bound_sphere(&centre, &radius, 1);
        const float dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= radius) return piece;
    }
    return nullptr;
}

// Lists the pieces that are out of sight, with a weight for each that favours those near the
// camera target. The pointers stored here hold only until the array grows or is freed.
void RoadArray::update_spawn_list() {
    visible_count = spawn_count = 0;
    spawn_weight_sum = 0;
    // Without a camera there is no "out of sight": no piece is listed.
    if (!city_view.view3d) return;
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    const D3DVECTOR target = camera.target;
    for (int32_t i = 1; i <= piece_count; ++i) {
        RoadPiece* piece = get(i);
        // Crossings are left out before the visibility test, so they do not count in visible_count
        // either.
        if (piece->road_model && piece->road_model->lane_set_count() > 1) continue;
        if (piece->visible) {
            ++visible_count;
            continue;
        }
        const float dx = target.x - piece->x, dy = target.y - piece->y, dz = target.z - piece->z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The weight is the inverse square of the distance: 10 units give 0.01 and 20 units
        // 0.0025, a quarter of it. A distance of 0 gets weight 0 to avoid the division.
        const float weight = d != 0.0f ? 1.0f / (d * d) : 0.0f;
        spawn_pieces[size_t(spawn_count)] = piece;
        spawn_weights[size_t(spawn_count)] = weight;
        ++spawn_count;
        spawn_weight_sum += weight;
    }
}

// An occupier has at most one entrance; setting it again replaces its nodes.
void RoadArray::set_entrance(int32_t occupier_id, int32_t node_a, int32_t node_b) {
    if (RoadEntrance* e = find_entrance(occupier_id)) {
        e->node_a = node_a;
        e->node_b = node_b;
        return;
    }
    entrances.push_back({occupier_id, node_a, node_b});
}

// The pointer holds only until an entrance is added or removed.
RoadEntrance* RoadArray::find_entrance(int32_t occupier_id) {
    for (RoadEntrance& e : entrances)
        if (e.occupier_id == occupier_id) return &e;
    return nullptr;
}

void RoadArray::remove_entrance(int32_t occupier_id) {
    for (size_t i = 0; i < entrances.size(); ++i)
        if (entrances[i].occupier_id == occupier_id) {
            entrances.erase(entrances.begin() + std::ptrdiff_t(i));
            return;
        }
}

// Pieces are deinitialized by hand because their destructor frees nothing. Only own_graph is
// deleted: a graph attached from outside belongs to its owner and is merely let go.
void RoadArray::free() {
    for (RoadPiece& piece : pieces)
        piece.deinit();
    pieces.clear();
    pieces.shrink_to_fit();
    piece_count = piece_capacity = 0;
    spawn_pieces.clear();
    spawn_weights.clear();
    spawn_count = 0;
    spawn_weight_sum = 0;
    entrances.clear();
    path_graph = nullptr;
    delete own_graph;
    own_graph = nullptr;
}

// ---- the road file

int RoadArray::write(File* file) {
    char name[CityInfo::NAME_LEN] = {};
    City* city = city_of(city_id);
    if (city)
        if (const CityInfo* info = city_res.get(city->city_res_id))
            std::memcpy(name, info->name, sizeof name);
    if (!file->file_write(&city_id, 4) || (city_id > 0 && !file->file_write(name, sizeof name)) ||
        !file->file_write(&piece_capacity, 4) || !file->file_write(&piece_count, 4))
        return 0;
    // Without a graph or a city, empty ones are written in their place, so the file keeps the
    // layout load expects.
    NodePathGraph empty;
    empty.init();
    if (!(path_graph ? path_graph : &empty)->write(file)) return 0;
    RoadIntersectArray none;
    if (!(city ? city->intersections : &none)->write_state(file)) return 0;
    for (RoadPiece& piece : pieces)
        if (!piece.write(file)) return 0;
    return 1;
}

void RoadArray::write_file(const char* name) {
    // Written under a name of this writer's own and renamed into place: a program reading the
    // cache meanwhile sees the old file or the new one, whole, and two programs writing it at
    // once (two games over one folder) never write into one file.
    static std::atomic<uint32_t> writes{0};
    // For a target x, the first write by process 812 goes to x.812-1.new.
    const std::string temporary =
        std::string(name) + "." + std::to_string(getpid()) + "-" + std::to_string(++writes) + ".new";
    // The file layer ends the game on a file it cannot create: a folder without write access
    // is found out first, and the game runs on with the roads it built.
    const int probe =
        ::open(resolve_game_path(temporary.c_str()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (probe < 0) return;
    ::close(probe);
    File file;
    if (!file.file_create(temporary.c_str(), 0, 0)) return;
    const int ok = write(&file);
    file.file_close();
    // When the write or the rename fails, the temporary file is deleted and the existing file
    // stays as it was.
    if (!ok ||
        std::rename(resolve_game_path(temporary.c_str()).c_str(), resolve_game_path(name).c_str()) != 0)
        File::file_delete(temporary.c_str());
}

// Runs after the last piece is read, since a link may name a piece that comes later in the file.
// Node ids are 1-based with 0 allowed for a point without a node, while other_point is 0-based and
// must be below the neighbour's point count.
bool RoadArray::check_pieces() const {
    const int32_t nodes = path_graph ? path_graph->node_count() : 0;
    for (const RoadPiece& piece : pieces) {
        const int32_t points = piece.road_model ? piece.road_model->point_count() : 0;
        for (int32_t i = 0; i < points; ++i)
            if (piece.point_nodes[i] < 0 || piece.point_nodes[i] > nodes) return false;
        for (int32_t i = 0; i < piece.link_count; ++i) {
            const RoadPieceLink& link = piece.links[i];
            const RoadPiece* other = get(link.piece_id);
            const int32_t other_points = other && other->road_model ? other->road_model->point_count() : 0;
            if (!other || link.other_point < 0 || link.other_point >= other_points) return false;
        }
    }
    return true;
}

int RoadArray::load(FileMem* file, const char* name) {
    // The graph attached by the city's map (its first node's) is the one the file fills.
    NodePathGraph* attached = path_graph;
    // free() also clears path_graph, so the attached graph is put back afterwards.
    free();
    path_graph = attached;
    // Every failure goes through here, so a damaged file leaves no half-read pieces behind; the
    // attached graph is let go as well.
    auto fail = [&]() {
        free();
        error_report.show("Damaged road file %s.", name);
        return 0;
    };
    char city_name[CityInfo::NAME_LEN + 1] = {};
    if (!road_read(file, &city_id, 4) || (city_id > 0 && !road_read(file, city_name, CityInfo::NAME_LEN)))
        return fail();
    City* city = city_of(city_id);
    const CityInfo* info = city ? city_res.get(city->city_res_id) : nullptr;
    // The id stored in the file may belong to another city in this run, so the name decides.
    if (!info || std::strncmp(info->name, city_name, CityInfo::NAME_LEN) != 0) {
        city_id = city_array.find_by_res_name(city_name);
        city = city_of(city_id);
    }
    int32_t capacity = 0, count = 0;
    // Checked before grow, so that a bad number cannot size the allocations.
    if (!road_read(file, &capacity, 4) || !road_read(file, &count, 4) || count < 0 || capacity < count ||
        capacity > MAX_PIECES)
        return fail();
    // Used when no graph was attached; the array owns this one and free() deletes it.
    if (!path_graph) {
        own_graph = new NodePathGraph;
        own_graph->init();
        path_graph = own_graph;
    }
    // Node and link ids are positions: the stored graph is read into an empty one.
    if (path_graph->node_count() || path_graph->link_count() || !path_graph->read(file)) return fail();
    // Building the intersections sets their links to stop; the links' signals come back as
    // written, with the phases the state below brings back.
    std::vector<int8_t> signals(size_t(path_graph->link_count()) + 1, 0);
    // Link ids start at 1, hence the extra entry: 5 links take 6 entries and entry 0 is unused.
    for (int32_t id = 1; id <= path_graph->link_count(); ++id)
        if (const PathLink* link = path_graph->get_link(id)) signals[size_t(id)] = link->signal_state;
    // Without a city the intersections go into a local array, so the state is still read and the
    // file stands at the first piece.
    RoadIntersectArray scratch;
    RoadIntersectArray* intersections = city ? city->intersections : &scratch;
    intersections->build(path_graph);
    for (int32_t id = 1; id <= path_graph->link_count(); ++id)
        if (PathLink* link = path_graph->get_link(id)) link->signal_state = signals[size_t(id)];
    if (!intersections->read_state(file)) return fail();
    // Room is made for the stored capacity, which is at least count, so no piece moves while the
    // rest are being read.
    if (capacity > 0) grow(capacity);
    for (int32_t i = 1; i <= count; ++i) {
        pieces.emplace_back();
        ++piece_count;
        // The piece is already in the vector when its read fails, so free() releases whatever it
        // had allocated.
        if (!pieces.back().read(file)) return fail();
    }
    if (!check_pieces()) return fail();
    // The phase tables again, now with the traffic lights the pieces made when read.
    for (RoadPiece& piece : pieces)
        if (RoadIntersect* r = intersections->get(piece.intersection_id)) piece.fill_phase_tables(r);
    return 1;
}
