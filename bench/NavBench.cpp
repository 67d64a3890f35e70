// Block arrays against std::deque for filling many records (each fill takes its blocks anew and
// gives them back, as a first build and its end do; where the heap keeps freed memory, the
// memory manager's fill of each block taken and wipe of each block released are what remain
// beyond the deque, so the row also has the deque with those fills as its floor), a refill after reset
// against the first fill, and the spatial index's rectangle query against a linear scan of the same
// rectangles; the collision tests and the scene's segment-blocking test against their budgets.
// The path mesh: locating the polygon under a point through the polygon tree against testing
// every polygon, and a route search across a grid of 10,000 polygons against a plain A* over
// the same adjacency. The physics world's step over 200 awake bodies and the floor finder over a
// full region table against their budgets.
#include "BenchRatio.h"
#include "core/DynArray.h"
#include "core/Mem.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "nav/ActorCollision.h"
#include "nav/BlockArray.h"
#include "nav/BoxCylinderTests.h"
#include "nav/CollisionTests.h"
#include "nav/PathMesh.h"
#include "nav/PathRoute.h"
#include "nav/PhysicsWorld.h"
#include "nav/RegionQueries.h"
#include "nav/SpatialIndex.h"
#include "render/Math3D.h"
#include "render/VgaBuf.h"
#include "scene/LightSys.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/Sys.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <queue>
#include <random>
#include <vector>

namespace {
constexpr int32_t FILL_COUNT = 1000000;
constexpr int32_t RECORDS_PER_BLOCK = 2048;

struct Record {
    int32_t value[16];
};
static_assert(sizeof(Record) == 64, "a 64-byte record");

Record record_of(int32_t i) {
    Record r;
    for (int32_t k = 0; k < 16; ++k)
        r.value[k] = i + k;
    return r;
}

void BlockArrayFill(benchmark::State& state) {
    const Record r = record_of(1);
    for (auto _ : state) {
        BlockArray a;
        a.init(int32_t(sizeof(Record)), RECORDS_PER_BLOCK);
        for (int32_t i = 0; i < FILL_COUNT; ++i)
            benchmark::DoNotOptimize(a.alloc(&r));
        benchmark::ClobberMemory();
    }
}

void DequeFill(benchmark::State& state) {
    const Record r = record_of(1);
    for (auto _ : state) {
        std::deque<Record> d;
        for (int32_t i = 0; i < FILL_COUNT; ++i)
            benchmark::DoNotOptimize(&d.emplace_back(r));
        benchmark::ClobberMemory();
    }
}

// The floor under ours: the deque's chunks filled as they are taken and wiped as they are
// given back, as the memory manager must fill every block it hands out and wipe every block it
// releases (so that a stale pointer into it fails its header test), which the runtime heap
// behind the plain deque never does.
template <class T> struct FillingAllocator {
    using value_type = T;
    FillingAllocator() = default;
    template <class U> FillingAllocator(const FillingAllocator<U>&) {}
    T* allocate(size_t n) {
        void* p = ::operator new(n * sizeof(T));
        std::memset(p, 0xEE, n * sizeof(T));
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        std::memset(static_cast<void*>(p), 0xFF, n * sizeof(T));
        benchmark::ClobberMemory();
        ::operator delete(static_cast<void*>(p));
    }
    template <class U> bool operator==(const FillingAllocator<U>&) const { return true; }
};

void DequeFillsFill(benchmark::State& state) {
    const Record r = record_of(1);
    for (auto _ : state) {
        std::deque<Record, FillingAllocator<Record>> d;
        for (int32_t i = 0; i < FILL_COUNT; ++i)
            benchmark::DoNotOptimize(&d.emplace_back(r));
        benchmark::ClobberMemory();
    }
}

void BlockArrayRefill(benchmark::State& state) {
    const Record r = record_of(1);
    BlockArray a;
    a.init(int32_t(sizeof(Record)), RECORDS_PER_BLOCK);
    for (int32_t i = 0; i < FILL_COUNT; ++i)
        a.alloc(&r);
    const int32_t blocks = mem.count;
    for (auto _ : state) {
        a.reset();
        for (int32_t i = 0; i < FILL_COUNT; ++i)
            benchmark::DoNotOptimize(a.alloc(&r));
        benchmark::ClobberMemory();
    }
    if (mem.count != blocks) state.SkipWithError("a refill took memory");
}

// Bounding rectangles of path lines: segments 16 to 256 units long (the builder sizes its cells to the
// longest edge) in any direction over a 16,384 x 16,384 area, filed at cell size 256.
constexpr int32_t AREA = 16384;
constexpr int32_t LINES = 20000;
constexpr int32_t QUERY_SIZE = 512;
constexpr int32_t QUERIES = 256; // a power of two

struct Rects {
    std::vector<SpatialKey> keys;
    std::vector<int32_t> box; // x1, y1, x2, y2 per rectangle
    std::vector<int32_t> queries;
};

const Rects& rects() {
    static const Rects set = [] {
        Rects s;
        std::mt19937 rng(2026);
        std::uniform_real_distribution<double> pos(0, AREA), len(16, 256), angle(0, 6.2831853);
        for (int32_t i = 0; i < LINES; ++i) {
            const double x = pos(rng), y = pos(rng), l = len(rng), a = angle(rng);
            const int32_t x1 = int32_t(x), y1 = int32_t(y);
            const int32_t x2 = int32_t(x + l * std::cos(a)), y2 = int32_t(y + l * std::sin(a));
            s.keys.push_back({i + 1, 0});
            s.box.insert(s.box.end(),
                         {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
        }
        std::uniform_int_distribution<int32_t> corner(0, AREA - QUERY_SIZE);
        for (int32_t q = 0; q < QUERIES; ++q)
            s.queries.insert(s.queries.end(), {corner(rng), corner(rng)});
        return s;
    }();
    return set;
}

void SpatialQuery(benchmark::State& state) {
    const Rects& s = rects();
    SpatialIndex index;
    index.init(AREA, AREA, 256);
    for (int32_t i = 0; i < LINES; ++i)
        index.add(s.keys[size_t(i)], s.box[size_t(4 * i)], s.box[size_t(4 * i + 1)], s.box[size_t(4 * i + 2)],
                  s.box[size_t(4 * i + 3)]);
    DynArray result(int32_t(sizeof(SpatialKey)), 2048, 0);
    uint32_t q = 0;
    for (auto _ : state) {
        const int32_t x = s.queries[2 * (q & (QUERIES - 1))], y = s.queries[2 * (q & (QUERIES - 1)) + 1];
        ++q;
        result.clear(0);
        benchmark::DoNotOptimize(index.query_rect(result, x, y, x + QUERY_SIZE - 1, y + QUERY_SIZE - 1));
    }
}

void LinearQuery(benchmark::State& state) {
    const Rects& s = rects();
    DynArray result(int32_t(sizeof(SpatialKey)), 2048, 0);
    uint32_t q = 0;
    for (auto _ : state) {
        const int32_t x1 = s.queries[2 * (q & (QUERIES - 1))], y1 = s.queries[2 * (q & (QUERIES - 1)) + 1];
        const int32_t x2 = x1 + QUERY_SIZE - 1, y2 = y1 + QUERY_SIZE - 1;
        ++q;
        result.clear(0);
        int32_t found = 0;
        for (int32_t i = 0; i < LINES; ++i) {
            const int32_t* b = &s.box[size_t(4 * i)];
            if (b[0] <= x2 && x1 <= b[2] && b[1] <= y2 && y1 <= b[3]) {
                result.add(&s.keys[size_t(i)]);
                ++found;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

// Collision tests on 256 random pairs, one pair per iteration.
constexpr uint32_t PAIRS = 256; // a power of two

struct BoxPairs {
    std::vector<OBox> oboxes;
    std::vector<BoundBox> boxes;
};

const BoxPairs& box_pairs() {
    static const BoxPairs set = [] {
        BoxPairs s;
        std::mt19937 rng(201);
        std::uniform_real_distribution<float> pos(-2, 4), size(0.5f, 3), angle(0, 6.2831853f);
        for (uint32_t i = 0; i < PAIRS; ++i) {
            D3DMATRIX m, tilt;
            matrix_rotation_z(m, angle(rng));
            matrix_multiply(m, matrix_rotation_x(tilt, angle(rng)));
            const float a = size(rng), b = size(rng), c = size(rng);
            s.oboxes.push_back({{m._11 * a, m._12 * a, m._13 * a},
                                {m._21 * b, m._22 * b, m._23 * b},
                                {m._31 * c, m._32 * c, m._33 * c},
                                {pos(rng), pos(rng), pos(rng)}});
            s.boxes.push_back({{0, 0, 0}, {size(rng), size(rng), size(rng)}});
        }
        return s;
    }();
    return set;
}

void OBoxBoxOverlap(benchmark::State& state) {
    const BoxPairs& s = box_pairs();
    uint32_t i = 0;
    for (auto _ : state) {
        const uint32_t k = i++ & (PAIRS - 1);
        benchmark::DoNotOptimize(BoxCylinderTests::obox_box_overlap(s.oboxes[k], s.boxes[k]));
    }
}

void PointSphereSweep(benchmark::State& state) {
    std::mt19937 rng(2012);
    std::uniform_real_distribution<float> pos(-10, 10);
    std::vector<D3DVECTOR> starts, moves;
    for (uint32_t k = 0; k < PAIRS; ++k) {
        starts.push_back({pos(rng), pos(rng), pos(rng)});
        moves.push_back({pos(rng), pos(rng), pos(rng)});
    }
    const BoundSphere sphere = {{1, 2, 3}, 4};
    uint32_t i = 0;
    float t = 0;
    for (auto _ : state) {
        const uint32_t k = i++ & (PAIRS - 1);
        benchmark::DoNotOptimize(CollisionTests::point_sphere_sweep(&t, starts[k], moves[k], sphere));
    }
}

// Two cylinder actors, each with its transform tree, closing in on each other.
void ActorsSweepCylinders(benchmark::State& state) {
    Actor a, b;
    a.set_position({-5, 0, 0});
    b.set_position({0, 0.5f, 0});
    for (Actor* actor : {&a, &b}) {
        actor->collision.kind = CollisionShape::CYLINDER;
        const float cylinder[5] = {0, 0, 0, 1, 2};
        std::copy(cylinder, cylinder + 5, actor->collision.data);
    }
    float t = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ActorCollision::actors_sweep(&t, a, {8, 0, 0}, b, {0, 0, 0}));
}

// The scene's segment-blocking test with 500 actors whose bounds the segment passes through:
// every one of them is taken into its frame and its shape tested, and none blocks.
void SegmentBlockingOver500Actors(benchmark::State& state) {
    Scene scene;
    scene.init();
    Sector* sector = scene.add_sector();
    sector->reset({{-1000, -1000, -1000}, {1000, 1000, 1000}});
    std::vector<Actor> actors(500);
    const float shapes[3][6] = {{0, 0, 40, 10}, {-10, -10, 30, 10, 10, 50}, {0, 0, 40, 10, 20}};
    for (size_t k = 0; k < actors.size(); ++k) {
        Actor& actor = actors[k];
        Plane* plane = Plane::make_new();
        plane->owner_kind = 7;
        actor.plane = plane;
        actor.radius = 250; // above the size the test passes over
        actor.set_position({float(k % 50) * 2 + 1, float(k / 50) * 2 - 10, 0});
        actor.collision.kind = int8_t(1 + k % 3); // sphere, box, cylinder: all above the segment
        std::copy(shapes[k % 3], shapes[k % 3] + 6, actor.collision.data);
        sector->add_actor(&actor);
    }
    VgaBuf target;
    target.width = 640;
    target.height = 480;
    View3D view;
    view.init();
    view.set_viewport(&target, &target, 0, 0, 639, 479);
    view.set_scene(&scene);
    ViewCamera cam = view.camera;
    cam.target = {0, 0, 0};
    cam.distance = 0;
    view.set_camera(&cam);
    LightSys ls;
    int32_t visible = 0;
    for (auto _ : state) {
        visible = ls.is_point_visible(&view, {100, 0, 0});
        benchmark::DoNotOptimize(visible);
    }
    if (!visible) state.SkipWithError("an actor blocked the segment");
    for (Actor& actor : actors)
        sector->remove_actor(&actor);
    view.deinit();
    scene.deinit();
}

// A 100 x 100 grid of square polygons of 100 units, linked side to side.
constexpr int32_t MESH_SIDE = 100;
constexpr int32_t MESH_CELL = 100;

PathMesh& grid_mesh() {
    static PathMesh* m = [] {
        auto* mesh = new PathMesh;
        for (int32_t j = 0; j <= MESH_SIDE; ++j)
            for (int32_t i = 0; i <= MESH_SIDE; ++i)
                mesh->add_point(i * MESH_CELL, j * MESH_CELL, 0);
        auto pt = [&](int32_t i, int32_t j) { return mesh->point(j * (MESH_SIDE + 1) + i + 1); };
        for (int32_t j = 0; j < MESH_SIDE; ++j) {
            for (int32_t i = 0; i < MESH_SIDE; ++i) {
                PathPoint* v[4] = {pt(i, j), pt(i + 1, j), pt(i + 1, j + 1), pt(i, j + 1)};
                mesh->add_polygon(v, 4, 1);
            }
        }
        for (int32_t j = 0; j < MESH_SIDE; ++j) {
            for (int32_t i = 0; i < MESH_SIDE; ++i) {
                PathPolygon* p = mesh->polygon(j * MESH_SIDE + i + 1);
                if (i + 1 < MESH_SIDE) p->set_neighbour(2, mesh->polygon(j * MESH_SIDE + i + 2), 4);
                if (j + 1 < MESH_SIDE) p->set_neighbour(3, mesh->polygon((j + 1) * MESH_SIDE + i + 1), 1);
            }
        }
        mesh->build_tree();
        return mesh;
    }();
    return *m;
}

std::vector<int32_t> locate_points() {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> coord(1, MESH_SIDE * MESH_CELL - 1);
    std::vector<int32_t> xy(2 * QUERIES);
    for (int32_t& v : xy)
        v = coord(rng);
    return xy;
}

void MeshLocate(benchmark::State& state) {
    PathMesh& m = grid_mesh();
    const std::vector<int32_t> xy = locate_points();
    uint32_t k = 0;
    for (auto _ : state) {
        const uint32_t q = (k++ & (QUERIES - 1)) * 2;
        benchmark::DoNotOptimize(m.find_polygon_at(xy[q], xy[q + 1], 0, 0));
    }
}

// Every polygon in turn, by the same test and the same height window.
void MeshLocateScan(benchmark::State& state) {
    PathMesh& m = grid_mesh();
    const std::vector<int32_t> xy = locate_points();
    uint32_t k = 0;
    for (auto _ : state) {
        const uint32_t q = (k++ & (QUERIES - 1)) * 2;
        int32_t found = 0;
        for (int32_t i = m.polygon_count(); i >= 1 && !found; --i) {
            PathPolygon* p = m.polygon(i);
            if (p->contains(xy[q], xy[q + 1], 0, false) &&
                std::fabs(p->height_at(float(xy[q]), float(xy[q + 1]))) <= 16)
                found = i;
        }
        benchmark::DoNotOptimize(found);
    }
}

// One route of ours across the grid; its seconds, or -1 when there is none.
double route_ours(PathMesh& m, PathRoute& route) {
    const auto start = std::chrono::steady_clock::now();
    const int32_t ok = m.find_path(50, 50, 0, 9950, 9850, 0, route, 10, 0, 20000, 0, 0);
    benchmark::DoNotOptimize(route.count());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
}

// A plain A* over the polygons' adjacency: centres, straight-line costs and estimates.
struct PlainAStar {
    PathMesh& m;
    int32_t n = m.polygon_count();
    std::vector<float> cx = std::vector<float>(size_t(n + 1)), cy = std::vector<float>(size_t(n + 1));
    int32_t start = m.find_polygon_at(50, 50, 0, 0), goal = m.find_polygon_at(9950, 9850, 0, 0);
    std::vector<float> cost = std::vector<float>(size_t(n + 1));
    std::vector<int32_t> parent = std::vector<int32_t>(size_t(n + 1));
    std::vector<uint8_t> done = std::vector<uint8_t>(size_t(n + 1));

    explicit PlainAStar(PathMesh& mesh) : m(mesh) {
        for (int32_t i = 1; i <= n; ++i) {
            const PathPolygon* p = m.polygon(i);
            cx[size_t(i)] = float(p->bounds[0] + p->bounds[3]) / 2;
            cy[size_t(i)] = float(p->bounds[1] + p->bounds[4]) / 2;
        }
    }

    // One route; its seconds, or -1 when the goal was not reached.
    double route() {
        const auto began = std::chrono::steady_clock::now();
        std::fill(cost.begin(), cost.end(), 1e30f);
        std::fill(done.begin(), done.end(), 0);
        using Entry = std::pair<float, int32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        cost[size_t(start)] = 0;
        open.push(
            {std::hypot(cx[size_t(goal)] - cx[size_t(start)], cy[size_t(goal)] - cy[size_t(start)]), start});
        while (!open.empty()) {
            const int32_t u = open.top().second;
            open.pop();
            if (done[size_t(u)]) continue;
            done[size_t(u)] = 1;
            if (u == goal) break;
            const PathPolygon* p = m.polygon(u);
            for (int32_t s = 1; s <= p->vertex_count; ++s) {
                const PathPolygon* v = p->neighbour(s);
                if (!v) continue;
                const auto w = size_t(v->number);
                const float c = cost[size_t(u)] + std::hypot(cx[w] - cx[size_t(u)], cy[w] - cy[size_t(u)]);
                if (c >= cost[w]) continue;
                cost[w] = c;
                parent[w] = u;
                open.push({c + std::hypot(cx[size_t(goal)] - cx[w], cy[size_t(goal)] - cy[w]), v->number});
            }
        }
        if (!done[size_t(goal)]) return -1;
        int32_t steps = 0;
        for (int32_t p = goal; p != start; p = parent[size_t(p)])
            ++steps;
        benchmark::DoNotOptimize(steps);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
};

// Our route and the plain A*'s in turn in each iteration, the order rotating: a route over
// 10,000 polygons waits on memory as much as it computes, so its time follows what else the
// machine's shared cache holds at the moment, and each iteration's pair meets the same.
void MeshFindPath(benchmark::State& state) {
    PathMesh& m = grid_mesh();
    PathRoute route;
    PlainAStar astar(m);
    bench_time_in_turn(state, {"ours", "astar"}, [&](int side, std::string& why) {
        const double seconds = side == 0 ? route_ours(m, route) : astar.route();
        if (seconds < 0) why = "no route";
        return seconds;
    });
}

// 200 regions of 100 x 100 in a 20 x 10 grid, as a scene's walk meshes tile it, each mesh four
// squares of 50.
struct RegionGrid {
    std::vector<PathMesh> meshes = std::vector<PathMesh>(MeshRegionList::CAPACITY);
    MeshRegionTable table;
    RegionGrid() {
        for (int32_t i = 0; i < MeshRegionList::CAPACITY; ++i) {
            PathMesh& m = meshes[size_t(i)];
            for (int32_t q = 0; q < 4; ++q) {
                const int32_t x0 = (q & 1) * 50, y0 = (q >> 1) * 50;
                PathPoint* corners[4] = {
                    m.point(m.add_point(x0, y0, 0)), m.point(m.add_point(x0 + 50, y0, 0)),
                    m.point(m.add_point(x0 + 50, y0 + 50, 0)), m.point(m.add_point(x0, y0 + 50, 0))};
                m.add_polygon(corners, 4, 1);
            }
            const int32_t ox = (i % 20) * 100, oy = (i / 20) * 100;
            table.add_region(&m, nullptr, ox, oy,
                             {{float(ox), float(oy), -10}, {float(ox + 100), float(oy + 100), 10}});
        }
    }
};

void RegionFloor(benchmark::State& state) {
    static RegionGrid grid;
    std::mt19937 rng(203);
    std::uniform_real_distribution<float> x(0, 2000), y(0, 1000);
    std::vector<D3DVECTOR> points(1024);
    for (D3DVECTOR& p : points)
        p = {x(rng), y(rng), 5};
    uint32_t i = 0;
    for (auto _ : state) {
        const D3DVECTOR& p = points[i++ & 1023];
        const MeshRegion* r = nullptr;
        int32_t polygon = 0;
        benchmark::DoNotOptimize(RegionQueries::find_region_floor(grid.table.regions, grid.table.count, p.x,
                                                                  p.y, p.z, 0, 1, &r, &polygon, 0));
    }
}

// One step of the world with 200 awake bodies of plain actors standing on one region.
void PhysicsProcess(benchmark::State& state) {
    const uint32_t saved_clock = sys.game_time_ms;
    PathMesh floor;
    PathPoint* corners[4] = {floor.point(floor.add_point(0, 0, 0)), floor.point(floor.add_point(2000, 0, 0)),
                             floor.point(floor.add_point(2000, 2000, 0)),
                             floor.point(floor.add_point(0, 2000, 0))};
    floor.add_polygon(corners, 4, 1);
    mesh_region_table.add_region(&floor, nullptr, 0, 0, {{-10, -10, -10}, {2010, 2010, 10}});
    std::vector<Actor> actors(200);
    {
        PhysicsWorld world;
        sys.game_time_ms = 1;
        world.init();
        for (size_t k = 0; k < actors.size(); ++k) {
            actors[k].set_position({float(10 + (k % 20) * 90), float(10 + (k / 20) * 90), 0});
            actors[k].collision.kind = CollisionShape::SPHERE;
            actors[k].collision.data[3] = 5;
            world.add_body(&actors[k], 0, 1, 0, 0, 1);
        }
        world.set_enabled(1);
        for (auto _ : state) {
            sys.game_time_ms += 33;
            world.process();
        }
        state.counters["work"] = float(world.active->count);
        world.deinit();
    }
    mesh_region_table.remove_region(&floor, nullptr);
    sys.game_time_ms = saved_clock;
}
} // namespace

BENCHMARK(OBoxBoxOverlap)->Name("Collision/obox_box_overlap");
BENCHMARK(PointSphereSweep)->Name("Collision/point_sphere_sweep");
BENCHMARK(ActorsSweepCylinders)->Name("Collision/actors_sweep_cylinders");
BENCHMARK(SegmentBlockingOver500Actors)
    ->Name("Collision/segment_blocking_500")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BlockArrayFill)->Name("BlockFill/ours")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DequeFill)->Name("BlockFill/deque")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DequeFillsFill)->Name("BlockFill/deque_fills")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BlockArrayRefill)->Name("BlockFill/refill")->Unit(benchmark::kMillisecond);
BENCHMARK(SpatialQuery)->Name("RectQuery/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(LinearQuery)->Name("RectQuery/scan")->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshLocate)->Name("MeshLocate/tree")->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshLocateScan)->Name("MeshLocate/scan")->Unit(benchmark::kMicrosecond);
// Many short repetitions of the routes in turn.
constexpr int ROUTE_RUNS = 15;
constexpr double ROUTE_RUN_TIME = 0.1;
BENCHMARK(MeshFindPath)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(ROUTE_RUN_TIME)
    ->Repetitions(ROUTE_RUNS)
    ->UseManualTime();
BENCHMARK(RegionFloor)->Name("Regions/floor_200");
BENCHMARK(PhysicsProcess)->Name("Physics/process_200")->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    // Fills run 2 s per repetition (their page faults are noisy), which their names carry.
    const char* fill_ours = "BlockFill/ours/min_time:2.000";
    // Where the fill of every block taken and the wipe of every block released cost more than
    // the target allows, the row is held over a deque that fills and wipes its chunks likewise.
    bench_floor_row("BlockArray fill 1M x 64 B vs deque", fill_ours, "BlockFill/deque/min_time:2.000", 1.2,
                    "BlockFill/deque_fills/min_time:2.000", 1.2);
    bench_ratio_row("BlockArray refill after reset vs first fill", "BlockFill/refill", fill_ours, 0.6);
    bench_ratio_row("SpatialIndex 512 x 512 query vs linear scan", "RectQuery/ours", "RectQuery/scan", 50.0,
                    RatioKind::RATE);
    bench_budget_row("obox_box_overlap per call", "Collision/obox_box_overlap", 100e-9);
    bench_budget_row("point_sphere_sweep per call", "Collision/point_sphere_sweep", 30e-9);
    bench_budget_row("actors_sweep of two cylinder actors", "Collision/actors_sweep_cylinders", 200e-9);
    bench_budget_row("segment blocking over 500 actors (2% of a 4 ms frame)",
                     "Collision/segment_blocking_500", 50e-6);
    bench_budget_row("PathMesh locate on 10,000 polygons", "MeshLocate/tree", 2e-6);
    bench_ratio_row("PathMesh locate vs testing every polygon", "MeshLocate/tree", "MeshLocate/scan", 50.0,
                    RatioKind::RATE);
    char route_runs[64]; // as the benchmark library prints the runs in the name
    std::snprintf(route_runs, sizeof route_runs, "/min_time:%.3f/repeats:%d/manual_time", ROUTE_RUN_TIME,
                  ROUTE_RUNS);
    const std::string route_ours = std::string("MeshFindPath") + route_runs, route_astar = route_ours + "#astar";
    // Where the plain A* over the same polygons itself needs nearly the budget (the mesh out
    // of the cache), the machine's memory sets the budget, and the route is held over the A*.
    bench_budget_floor_row("PathMesh route across 100 x 100 polygons", route_ours, 2e-3, route_astar, 1.5);
    bench_ratio_row("PathMesh route vs plain A* on its adjacency", route_ours, route_astar, 1.5);
    bench_budget_row("MeshRegionTable floor finding over 200 regions", "Regions/floor_200", 5e-6);
    bench_budget_row("PhysicsWorld step, 200 awake bodies (a tenth of a 2 ms tick)", "Physics/process_200",
                     0.2e-3);
    return 0;
}();

BENCH_RATIO_MAIN()
