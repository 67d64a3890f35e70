// The interior path finder against a plain A* with a binary heap on the same grid: a route of
// 200 cells across the largest floor (256 x 200) with walled rooms and furniture, for a 2 x 2
// walker. The search must also stay under a millisecond and allocate nothing.
#include "BenchRatio.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/PathFinder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <queue>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}

void* operator new(size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {
constexpr int32_t W = PathFinder::GRID_WIDTH, H = PathFinder::GRID_HEIGHT;
constexpr int32_t FROM_X = 20, FROM_Y = 100, TO_X = 220, TO_Y = 96;

// Three walls across the floor, each with a doorway four cells wide a little off the straight
// line, and tables every ten cells.
int32_t bench_floor() {
    static int32_t recno = 0;
    if (recno) return recno;
    // The storey goes before the exit destroys the city view its teardown refreshes.
    static const struct StoreyRelease {
        ~StoreyRelease() { floor_array.free_all(); }
    } release;
    auto* f = new Floor;
    f->width = W, f->height = H;
    f->cells.assign(size_t(W) * H, FloorCell{OPEN, 0});
    for (int32_t x = 0; x < W; ++x)
        f->cell(x, 0).type = f->cell(x, H - 1).type = WALL_NOT_SHARE;
    for (int32_t y = 0; y < H; ++y)
        f->cell(0, y).type = f->cell(W - 1, y).type = WALL_NOT_SHARE;
    const int32_t walls[3] = {70, 130, 190}, doors[3] = {90, 104, 95};
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t y = 1; y < H - 1; ++y)
            if (y < doors[i] || y > doors[i] + 3)
                f->cell(walls[i], y).type = WALL_CAN_SHARE;
            else
                f->cell(walls[i], y).type = DOOR_FRAME;
    for (int32_t y = 6; y < H - 6; y += 10)
        for (int32_t x = 6; x < W - 6; x += 10)
            if (std::abs(x - walls[0]) > 4 && std::abs(x - walls[1]) > 4 && std::abs(x - walls[2]) > 4)
                for (int32_t dy = 0; dy < 2; ++dy)
                    for (int32_t dx = 0; dx < 2; ++dx)
                        f->cell(x + dx, y + dy).type = BLOCKED_ITEM;
    recno = floor_array.add(f);
    return recno;
}

void OursSearch(benchmark::State& state) {
    const int32_t floor = bench_floor();
    path_finder.init();
    path_finder.set_unit_params(2, 2, 1, 0);
    path_finder.input_poll = [] {};
    long allocated = 0;
    for (auto _ : state) {
        const long before = allocations.load(std::memory_order_relaxed);
        const bool found = path_finder.find_path(floor, FROM_X, FROM_Y, TO_X, TO_Y, TO_X, TO_Y, TO_X + 1,
                                                 TO_Y + 1, 0, 1, 0, 0);
        allocated += allocations.load(std::memory_order_relaxed) - before;
        if (!found) {
            state.SkipWithError("no route");
            break;
        }
    }
    if (allocated) state.SkipWithError("the search allocated");
}

// The peer: textbook A* over the same moves (eight directions, a step costs 1, the Chebyshev
// distance as estimate) with a binary heap, its arrays made once and stamped per search.
class HeapAStar {
public:
    explicit HeapAStar(const Floor& f) : floor(f), steps(size_t(W) * H), stamp(size_t(W) * H, 0) {}

    bool search(int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
        ++generation;
        open = decltype(open)();
        auto h = [&](int32_t x, int32_t y) { return std::max(std::abs(tx - x), std::abs(ty - y)); };
        const auto visit = [&](int32_t x, int32_t y, int32_t g) {
            const size_t i = size_t(y) * W + size_t(x);
            if (stamp[i] == generation && steps[i] <= g) return;
            stamp[i] = generation;
            steps[i] = g;
            open.push({g + h(x, y), g, x, y});
        };
        visit(fx, fy, 0);
        while (!open.empty()) {
            const Entry e = open.top();
            open.pop();
            if (steps[size_t(e.y) * W + size_t(e.x)] < e.g) continue;
            if (e.x == tx && e.y == ty) return true;
            for (int32_t d = 0; d < 8; ++d) {
                const int32_t nx = e.x + DX[d], ny = e.y + DY[d];
                if (fits(nx, ny)) visit(nx, ny, e.g + 1);
            }
        }
        return false;
    }

private:
    struct Entry {
        int32_t f, g, x, y;
        bool operator<(const Entry& o) const { return f > o.f || (f == o.f && g < o.g); }
    };
    static constexpr int32_t DX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    bool walkable(int32_t x, int32_t y) const {
        const uint8_t t = floor.cell(x, y).type;
        return t == OPEN || t == DOOR_FRAME || t == UNIT_ON_FRAME;
    }
    bool fits(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x + 1 < W && y + 1 < H && walkable(x, y) && walkable(x + 1, y) &&
               walkable(x, y + 1) && walkable(x + 1, y + 1);
    }
    const Floor& floor;
    std::vector<int32_t> steps;
    std::vector<uint32_t> stamp;
    uint32_t generation = 0;
    std::priority_queue<Entry> open;
};

void PeerSearch(benchmark::State& state) {
    HeapAStar peer(*floor_array.get_floor(bench_floor()));
    for (auto _ : state)
        if (!peer.search(FROM_X, FROM_Y, TO_X, TO_Y)) {
            state.SkipWithError("no route");
            break;
        }
}
} // namespace

BENCHMARK(OursSearch)->Name("PathFinder/ours");
BENCHMARK(PeerSearch)->Name("PathFinder/binary_heap_astar");

static const int rows = [] {
    bench_ratio_row("200-cell route on 256 x 200 vs binary-heap A*", "PathFinder/ours",
                    "PathFinder/binary_heap_astar", 1.5);
    bench_budget_row("200-cell route on 256 x 200", "PathFinder/ours", 0.001);
    return 0;
}();

BENCH_RATIO_MAIN()
