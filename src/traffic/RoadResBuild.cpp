// The road-tile path table's contents, built in code: every tile shape's lanes and walkways.
//
// Two- and four-cell shapes are laid out once in one orientation and turned by quarter turns
// for the others (side s becomes side s + 1: the point (x, y) goes to (S - y, x) and every
// angle gains 90 degrees). Angles follow the segments' convention: 0 towards -y, 90 towards +x.
#include "traffic/RoadRes.h"

#include "core/Misc.h"
#include "traffic/PathSegment.h"
#include "traffic/RoadTileKey.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// One tile size: its side, the lanes' distances from the edge on their left (outermost first),
// the carriageway's start from either edge and the walkways' distance inside the edges.
struct RrTile {
    float size;
    std::span<const float> offsets;
    float carriage;
    float walk;
};
constexpr float RR_TWO_OFFSETS[] = {112, 208};
constexpr float RR_FOUR_OFFSETS[] = {272, 368, 464};
constexpr RrTile RR_TWO = {512, RR_TWO_OFFSETS, 64, 32};
constexpr RrTile RR_FOUR = {1024, RR_FOUR_OFFSETS, 200, 82};

// Segments of one entry, laid out in one orientation and turned when added.
struct RrPath {
    float size;
    int32_t turns = 0;
    std::vector<PathSegment*> segments;

    explicit RrPath(float tile_size) : size(tile_size) {}

    void turn_point(float& x, float& y) const {
        for (int32_t t = 0; t < turns; ++t) {
            const float nx = size - y;
            y = x;
            x = nx;
        }
    }
    void line(float x0, float y0, float x1, float y1, uint8_t junction = 0) {
        turn_point(x0, y0);
        turn_point(x1, y1);
        segments.push_back(new PathLine(x0, y0, x1, y1, junction));
    }
    void arc(float cx, float cy, float r, float a0, float a1, uint8_t junction = 0) {
        turn_point(cx, cy);
        const float extra = 90.0f * float(turns);
        segments.push_back(new PathArc(cx, cy, r, a0 + extra, a1 + extra, junction));
    }
    // The quarter arc about the corner c from the point p to the point q, the short way round.
    void arc_between(float cx, float cy, float px, float py, float qx, float qy, uint8_t junction = 0) {
        auto angle = [](float dx, float dy) {
            float a = std::atan2(dx, -dy) * 180.0f / 3.1415927f;
            a = std::round(a);
            return a < 0.0f ? a + 360.0f : a;
        };
        const float a0 = angle(px - cx, py - cy);
        float a1 = angle(qx - cx, qy - cy);
        if (a1 - a0 > 180.0f) a1 -= 360.0f;
        if (a0 - a1 > 180.0f) a1 += 360.0f;
        arc(cx, cy, std::hypot(px - cx, py - cy), a0, a1, junction);
    }
    // Both directions of a walkway piece.
    void walk_line(float x0, float y0, float x1, float y1, uint8_t junction = 0) {
        line(x0, y0, x1, y1, junction);
        line(x1, y1, x0, y0, junction);
    }
    void walk_arc(float cx, float cy, float r, float a0, float a1) {
        arc(cx, cy, r, a0, a1);
        arc(cx, cy, r, a1, a0);
    }
    RoadTilePath* make(int32_t key) {
        segments.push_back(nullptr);
        return new RoadTilePath(key, segments.data());
    }
};

// The middle of side s of a tile.
void rr_side_middle(float size, int32_t s, float& x, float& y) {
    const float h = size / 2;
    const float xs[4] = {h, size, h, 0}, ys[4] = {0, h, size, h};
    x = xs[s], y = ys[s];
}
// The corner between side s and side s + 1.
void rr_corner(float size, int32_t s, float& x, float& y) {
    const float xs[4] = {size, size, 0, 0}, ys[4] = {0, size, size, 0};
    x = xs[s & 3], y = ys[s & 3];
}

std::vector<int32_t> rr_one_cell_keys() {
    std::vector<int32_t> keys;
    for (int32_t in = 1; in < 16; ++in)
        for (int32_t out = 1; out < 16; ++out)
            if (!(in & out)) keys.push_back(RoadTileKey::ONE_CELL | in << 16 | out << 20);
    return keys;
}

// ---- lanes of two- and four-cell tiles ----

// Sides 1 and 3: lanes towards -x at y = S - o, then towards +x at y = o, innermost first.
void rr_straight(RrPath& p, const RrTile& t) {
    const float s = t.size;
    for (float o : t.offsets)
        p.line(s, s - o, 0, s - o);
    for (size_t i = t.offsets.size(); i-- > 0;)
        p.line(0, t.offsets[i], s, t.offsets[i]);
}

// Sides 0 and 1 about their shared corner (S, 0): in at side 0 and out at side 1 on the
// inner radius o, in at side 1 and out at side 0 on the outer radius S - o.
void rr_corner_lanes(RrPath& p, const RrTile& t) {
    const float s = t.size;
    for (float o : t.offsets) {
        p.arc(s, 0, o, 270, 180);
        p.arc(s, 0, s - o, 180, 270);
    }
}

// Sides 1, 2 and 3: the road along x with a branch at side 2. Every lane turns left into the
// next side; the innermost lane of each approach also goes on (towards -x) or turns right.
void rr_three_sides(RrPath& p, const RrTile& t) {
    const float s = t.size, in = t.offsets.back();
    p.line(s, s - in, 0, s - in, 1);
    for (size_t i = t.offsets.size(); i-- > 0;)
        p.line(0, t.offsets[i], s, t.offsets[i], 1);
    for (float o : t.offsets)
        p.arc(0, s, o, 90, 0, 1);
    p.arc(0, s, s - in, 0, 90, 1);
    for (float o : t.offsets)
        p.arc(s, s, o, 360, 270, 1);
    p.arc(s, s, s - in, 270, 360, 1);
}

// One approach of a crossing, from side 3 towards +x: every lane goes on, the outermost also
// turns left into side 0 and the innermost right into side 2.
void rr_cross_approach(RrPath& p, const RrTile& t) {
    const float s = t.size;
    for (float o : t.offsets)
        p.line(0, o, s, o, 1);
    p.arc(0, 0, t.offsets.front(), 180, 90, 1);
    p.arc(0, s, s - t.offsets.back(), 0, 90, 1);
}

// A two-cell road along x with a driveway from (entry) or to (exit) side 0: the lane along
// side 0 is split where the driveway's arc of radius 112 joins it.
void rr_driveway(RrPath& p, const RrTile& t, bool entry) {
    const float s = t.size, o = t.offsets.front();
    for (float off : t.offsets)
        p.line(s, s - off, 0, s - off);
    for (size_t i = t.offsets.size(); i-- > 1;)
        p.line(0, t.offsets[i], s, t.offsets[i]);
    const float join = entry ? 496 : 272;
    p.line(0, o, join, o);
    p.line(join, o, s, o);
    if (entry)
        p.arc(join, 0, o, 270, 180);
    else
        p.arc(join, 0, o, 180, 90);
}

// A four-cell road along x with a two-cell side road joining side 0 on its right half: every
// lane is split at the middle, the halves beside the side road inside the junction.
void rr_side_road(RrPath& p, const RrTile& t) {
    const float s = t.size, h = s / 2;
    for (size_t i = t.offsets.size(); i-- > 0;) {
        const float o = t.offsets[i];
        p.line(0, o, h, o);
        p.line(h, o, s, o, 1);
    }
    for (float o : t.offsets) {
        p.line(s, s - o, h, s - o, 1);
        p.line(h, s - o, 0, s - o);
    }
    // The side road's lanes end where their arcs of the two-cell radius reach the first lane.
    const float stop = t.offsets.front() - RR_TWO.offsets.front();
    for (float o : RR_TWO.offsets)
        p.line(s - o, 0, s - o, stop, 1);
    p.line(h + RR_TWO.offsets.front(), stop, h + RR_TWO.offsets.front(), 0, 1);
    for (float o : RR_TWO.offsets)
        p.arc(s, stop, o, 270, 180, 1);
    p.arc(h, stop, RR_TWO.offsets.front(), 180, 90, 1);
}

// ---- walkways of two- and four-cell tiles ----

// The walkway along side 0 in its own frame (the tile turned so that the side is side 0), at
// `walk` inside the edge between the rounded corners; split where a road or an access crosses
// [from, to], the crossing inside the junction.
void rr_walk_side(RrPath& p, const RrTile& t, bool crossed, float from, float to) {
    const float w = t.walk, s = t.size;
    if (!crossed) return p.walk_line(2 * w, w, s - 2 * w, w);
    p.walk_line(2 * w, w, from, w);
    p.walk_line(from, w, to, w, 1);
    p.walk_line(to, w, s - 2 * w, w);
}

// Walkways of a tile whose road reaches `reach` (sides bit set) with an access on side
// `access` (-1 none) over [access_from, access_to] of that side's frame.
void rr_walks(RrPath& p, const RrTile& t, int32_t reach, int32_t access, float access_from, float access_to) {
    const float s = t.size, w = t.walk, c = t.carriage;
    const RoadTileKey shape{reach};
    int32_t inner = -1; // a corner tile's shared corner: between side inner and inner + 1
    if (access < 0 && shape.is_corner())
        for (int32_t k = 0; k < 4; ++k)
            if ((reach >> k & 1) && (reach >> ((k + 1) & 3) & 1)) inner = k;
    for (int32_t side = 0; side < 4; ++side) {
        p.turns = side;
        const bool reached = reach >> side & 1;
        if (inner >= 0 && !reached) continue; // the outer arc below takes the far sides
        if (reached)
            rr_walk_side(p, t, true, c, s - c);
        else
            rr_walk_side(p, t, side == access, access_from, access_to);
        // The rounded corner at the side's start, between the side before and this one.
        if (inner < 0) p.walk_arc(2 * w, 2 * w, w, 270, 360);
    }
    if (inner >= 0) {
        // In the frame of side `inner` the shared corner is (S, 0).
        p.turns = inner;
        p.walk_arc(s, 0, w, 270, 180);
        p.walk_arc(s, 0, s - w, 270, 180);
    }
    p.turns = 0;
}

// ---- icons ----

struct RrIconClass {
    int32_t key;   // the class's own key, shown without a turn
    int32_t cells; // 1, 2 or 4
    int32_t square;
};

// The quarter turns that make `key` from `base`, or -1.
int32_t rr_turns_from(int32_t base, int32_t key) {
    for (int32_t t = 0; t < 4; ++t)
        if (RoadTileKey::rotate(base, t) == key) return t;
    return -1;
}

const std::vector<RrIconClass>& rr_icon_classes() {
    static const std::vector<RrIconClass> classes = [] {
        std::vector<RrIconClass> out;
        // One cell: the straight run from side 3 to side 1 first, then each further shape by
        // its key, a shape shown by the member with the highest entry sides.
        int32_t square = 0;
        out.push_back({0x280010, 1, square++});
        std::vector<int32_t> keys = rr_one_cell_keys();
        std::vector<int32_t> own;
        for (int32_t k : keys) {
            bool known = false;
            for (const RrIconClass& c : out)
                known = known || rr_turns_from(c.key, k) >= 0;
            for (int32_t o : own)
                known = known || rr_turns_from(o, k) >= 0;
            if (known) continue;
            int32_t best = k;
            for (int32_t t = 1; t < 4; ++t) {
                const int32_t r = RoadTileKey::rotate(k, t);
                if (r > best) best = r;
            }
            own.push_back(best);
        }
        std::sort(own.begin(), own.end());
        for (int32_t k : own)
            out.push_back({k, 1, square++});
        const int32_t two[] = {0x23, 0x2E, 0x25, 0x2F, 0x01012A, 0x10012A};
        for (int32_t i = 0; i < 6; ++i)
            out.push_back({two[i], 2, i});
        const int32_t four[] = {0x45, 0x43, 0x4E, 0x114A, 0, 0x4F};
        for (int32_t i = 0; i < 6; ++i)
            if (four[i]) out.push_back({four[i], 4, i});
        return out;
    }();
    return classes;
}

} // namespace

// ---- builders ----

void RoadRes::build() {
    build_lanes_1();
    build_lanes_2();
    build_lanes_4();
    build_walks_1();
    build_walks_2();
    build_walks_4();
}

void RoadRes::build_lanes_1() {
    std::vector<RoadTilePath*> list;
    for (int32_t key : rr_one_cell_keys()) {
        RrPath p(256);
        for (int32_t e = 0; e < 4; ++e) {
            if (!(RoadTileKey::entries(key) >> e & 1)) continue;
            for (int32_t x = 0; x < 4; ++x) {
                if (!(RoadTileKey::exits(key) >> x & 1)) continue;
                float ex, ey, xx, xy;
                rr_side_middle(256, e, ex, ey);
                rr_side_middle(256, x, xx, xy);
                if ((e ^ x) == 2) {
                    p.line(ex, ey, xx, xy);
                } else {
                    float cx, cy;
                    rr_corner(256, ((x - e) & 3) == 1 ? e : x, cx, cy);
                    p.arc_between(cx, cy, ex, ey, xx, xy);
                }
            }
        }
        list.push_back(p.make(key));
    }
    list.push_back(nullptr);
    add_paths(list.data());
}

namespace {
// The lane entries of one tile size that every size shares: straight, corner, three-sided and
// crossing tiles.
std::vector<RoadTilePath*> rr_lane_entries(const RrTile& t, int32_t size_bit) {
    std::vector<RoadTilePath*> list;
    auto turned = [&](int32_t base_key, int32_t turns, auto&& lay) {
        RrPath p(t.size);
        p.turns = turns;
        lay(p);
        list.push_back(p.make(RoadTileKey::rotate(base_key, turns)));
    };
    for (int32_t q = 0; q < 2; ++q)
        turned(size_bit | 0xA, q, [&](RrPath& p) { rr_straight(p, t); });
    for (int32_t q = 0; q < 4; ++q)
        turned(size_bit | 0x3, q, [&](RrPath& p) { rr_corner_lanes(p, t); });
    for (int32_t q = 0; q < 4; ++q)
        turned(size_bit | 0xE, q, [&](RrPath& p) { rr_three_sides(p, t); });
    RrPath cross(t.size);
    for (int32_t q = 0; q < 4; ++q) {
        cross.turns = q;
        rr_cross_approach(cross, t);
    }
    list.push_back(cross.make(size_bit | 0xF));
    return list;
}
} // namespace

void RoadRes::build_lanes_2() {
    std::vector<RoadTilePath*> list = rr_lane_entries(RR_TWO, RoadTileKey::TWO_CELLS);
    for (bool entry : {true, false})
        for (int32_t q = 0; q < 4; ++q) {
            RrPath p(RR_TWO.size);
            p.turns = q;
            rr_driveway(p, RR_TWO, entry);
            const int32_t base =
                RoadTileKey::TWO_CELLS | RoadTileKey::SIDE_ACCESS | 0xA | (entry ? 1 << 16 : 1 << 20);
            list.push_back(p.make(RoadTileKey::rotate(base, q)));
        }
    list.push_back(nullptr);
    add_paths(list.data());
}

void RoadRes::build_lanes_4() {
    std::vector<RoadTilePath*> list = rr_lane_entries(RR_FOUR, RoadTileKey::FOUR_CELLS);
    for (int32_t q = 0; q < 4; ++q) {
        RrPath p(RR_FOUR.size);
        p.turns = q;
        rr_side_road(p, RR_FOUR);
        const int32_t base = RoadTileKey::FOUR_CELLS | RoadTileKey::SIDE_ACCESS | 0xA | 1 << 12;
        list.push_back(p.make(RoadTileKey::rotate(base, q)));
    }
    list.push_back(nullptr);
    add_paths(list.data());
}

void RoadRes::build_walks_1() {
    const float s = 256, w = 32;
    std::vector<RoadTilePath*> list;
    for (int32_t key : rr_one_cell_keys()) {
        const RoadTileKey shape{key};
        const int32_t sides = shape.sides();
        RrPath p(s);
        if (shape.is_straight()) {
            // Along the two edges the road does not reach.
            for (int32_t side = 0; side < 4; ++side)
                if (!(sides >> side & 1)) {
                    p.turns = side;
                    p.walk_line(0, w, s, w);
                }
        } else if (shape.is_corner()) {
            for (int32_t k = 0; k < 4; ++k)
                if ((sides >> k & 1) && (sides >> ((k + 1) & 3) & 1)) {
                    p.turns = k; // the shared corner is (S, 0) in side k's frame
                    p.walk_arc(s, 0, w, 270, 180);
                    p.walk_arc(s, 0, s - w, 270, 180);
                }
        } else {
            for (int32_t side = 0; side < 4; ++side) {
                p.turns = side;
                if (!(sides >> side & 1)) p.walk_line(0, w, s, w);
                // The inner corner at the side's end, where both sides are reached.
                if ((sides >> side & 1) && (sides >> ((side + 1) & 3) & 1)) p.walk_arc(s, 0, w, 270, 180);
            }
        }
        p.turns = 0;
        list.push_back(p.make(key));
    }
    list.push_back(nullptr);
    add_paths2(list.data());
}

namespace {
std::vector<RoadTilePath*> rr_walk_entries(const RrTile& t, int32_t size_bit) {
    std::vector<RoadTilePath*> list;
    auto add = [&](int32_t key, int32_t reach, int32_t access, float from, float to) {
        RrPath p(t.size);
        rr_walks(p, t, reach, access, from, to);
        list.push_back(p.make(key));
    };
    for (int32_t q = 0; q < 2; ++q)
        add(RoadTileKey::rotate(size_bit | 0xA, q), RoadTileKey::rotate(0xA, q), -1, 0, 0);
    for (int32_t base : {0x3, 0xE})
        for (int32_t q = 0; q < 4; ++q)
            add(RoadTileKey::rotate(size_bit | base, q), RoadTileKey::rotate(base, q), -1, 0, 0);
    add(size_bit | 0xF, 0xF, -1, 0, 0);
    return list;
}
} // namespace

void RoadRes::build_walks_2() {
    std::vector<RoadTilePath*> list = rr_walk_entries(RR_TWO, RoadTileKey::TWO_CELLS);
    // The driveway crosses the walkway of its side between the two places its arcs join.
    for (int32_t flow : {1 << 16, 1 << 20})
        for (int32_t q = 0; q < 4; ++q) {
            const int32_t key =
                RoadTileKey::rotate(RoadTileKey::TWO_CELLS | RoadTileKey::SIDE_ACCESS | 0xA | flow, q);
            RrPath p(RR_TWO.size);
            rr_walks(p, RR_TWO, RoadTileKey::reach(key), q, 272, 496);
            list.push_back(p.make(key));
        }
    list.push_back(nullptr);
    add_paths2(list.data());
}

void RoadRes::build_walks_4() {
    std::vector<RoadTilePath*> list = rr_walk_entries(RR_FOUR, RoadTileKey::FOUR_CELLS);
    for (int32_t q = 0; q < 4; ++q) {
        const int32_t key =
            RoadTileKey::rotate(RoadTileKey::FOUR_CELLS | RoadTileKey::SIDE_ACCESS | 0xA | 1 << 12, q);
        RrPath p(RR_FOUR.size);
        const float h = RR_FOUR.size / 2;
        rr_walks(p, RR_FOUR, RoadTileKey::reach(key), q, h + RR_TWO.carriage, RR_FOUR.size - RR_TWO.carriage);
        list.push_back(p.make(key));
    }
    list.push_back(nullptr);
    add_paths2(list.data());
}

// ---- order and look-ups ----

void RoadRes::sort() {
    if (count > 1) std::qsort(paths, size_t(count), sizeof *paths, compare_road_tile_paths);
    if (count2 > 1) std::qsort(paths2, size_t(count2), sizeof *paths2, compare_road_tile_paths);
}

namespace {
int rr_compare_key(const void* key, const void* element) {
    const int32_t a = *static_cast<const int32_t*>(key);
    const int32_t b = (*static_cast<RoadTilePath* const*>(element))->code;
    return a > b ? 1 : a < b ? -1 : 0;
}
} // namespace

RoadTilePath* RoadRes::find(RoadTilePath* const* list, int32_t n, int32_t key) {
    const int32_t i = misc.binary_search(&key, list, n, int32_t(sizeof *list), rr_compare_key, nullptr);
    return i ? list[i - 1] : nullptr;
}

int32_t RoadRes::lane_index(int32_t key) const {
    return misc.binary_search(&key, paths, count, int32_t(sizeof *paths), rr_compare_key, nullptr);
}

int32_t RoadRes::prev_lane_key(int32_t key) const {
    if (count <= 0) return 0;
    const int32_t i = lane_index(key);
    return paths[(i > 1 ? i - 1 : count) - 1]->code;
}

int32_t RoadRes::next_lane_key(int32_t key) const {
    if (count <= 0) return 0;
    const int32_t i = lane_index(key);
    return paths[(i >= 1 && i < count ? i + 1 : 1) - 1]->code;
}

bool RoadRes::tile_icon(int32_t key, RoadTileIcon* out) {
    for (const RrIconClass& c : rr_icon_classes()) {
        const int32_t turns = rr_turns_from(c.key, key);
        if (turns < 0) continue;
        const int32_t side = c.cells == 1 ? 64 : c.cells == 2 ? 128 : 256;
        const int32_t per_row = c.cells == 1 ? 4 : c.cells == 2 ? 4 : 3;
        const int32_t left = c.cells == 4 ? 256 : 0;
        const int32_t x = left + c.square % per_row * side, y = c.square / per_row * side;
        if (out)
            *out = {uint16_t(x), uint16_t(x + side - 1), uint16_t(y), uint16_t(y + side - 1), uint8_t(turns)};
        return true;
    }
    return false;
}
