/*
 * Evaluates, edits, picks and saves curves of two kinds, straight and Bezier. The shared base code
 * walks a curve's points through point_in_pick_order, so picking, selecting and moving work on
 * both kinds alike. A Bezier curve also holds coefficients derived from its four points; get_point
 * and get_tangent read those, so a change to a point must be followed by update. Saving writes a
 * base record and then the kind's own record, and loading takes the fields back from the raw bytes
 * and derives the coefficients afresh.
 */
#include "view/Curve.h"

#include "core/File.h"
#include "render/BoundBox.h"
#include "render/Math3D.h"
#include "save/GameFile.h"
#include "scene/View3D.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
#pragma pack(push, 1)
// Packed so that the fields lie back to back as saved: two points of 13 bytes, then id at 26, kind
// at 28, city_id at 29 and place_id at 31, 33 bytes in all. Reordering or widening a field changes
// the saved form.
struct CurveBaseRecord {
    CurvePoint start, end;
    int16_t id;
    uint8_t kind;
    int16_t city_id, place_id;
};
// Two points of 13 bytes and three vectors of 12 make the 62 bytes. The coefficients are written,
// but a load does not use the saved ones.
struct BezierRecord {
    CurvePoint control_1, control_2;
    D3DVECTOR a, b, c;
};
#pragma pack(pop)
static_assert(sizeof(CurveBaseRecord) == Curve::BASE_RECORD_SIZE);
static_assert(sizeof(BezierRecord) == BezierCurve::RECORD_SIZE);

// A point as its three components, each in a register: whole vectors copied through the stack
// had the reads of their components wait on the wider writes before them (as the records'
// fields did, below).
struct CurveXyz {
    float x, y, z;
};

// The components of the saved CurvePoint at `bytes`, read from the bytes themselves.
CurveXyz saved_xyz(const uint8_t* bytes) {
    CurveXyz v;
    std::memcpy(&v.x, bytes + offsetof(CurvePoint, p), 4);
    std::memcpy(&v.y, bytes + offsetof(CurvePoint, p) + 4, 4);
    std::memcpy(&v.z, bytes + offsetof(CurvePoint, p) + 8, 4);
    return v;
}

// The saved value of that type at `bytes`.
template <class T> T saved_value(const uint8_t* bytes) {
    T v;
    std::memcpy(static_cast<void*>(&v), bytes, sizeof v);
    return v;
}

CurveXyz xyz_of(const D3DVECTOR& p) {
    return {p.x, p.y, p.z};
}

// The cubic's coefficients from its start, its two control points and its end.
[[gnu::always_inline]] inline void bezier_coefficients(CurveXyz p0, CurveXyz p1, CurveXyz p2, CurveXyz p3,
                                                       D3DVECTOR& a, D3DVECTOR& b, D3DVECTOR& c) {
    // The form is ((a*t + b)*t + c)*t + p0. For x values 0, 0, 3, 3 this gives c = 0, b = 9 and a
    // = -6, so t = 0.5 yields -0.75 + 2.25 = 1.5 and t = 1 yields 3, the end.
    const float cx = (p1.x - p0.x) * 3, cy = (p1.y - p0.y) * 3, cz = (p1.z - p0.z) * 3;
    const float bx = (p2.x - p1.x) * 3 - cx, by = (p2.y - p1.y) * 3 - cy, bz = (p2.z - p1.z) * 3 - cz;
    a = {p3.x - p0.x - cx - bx, p3.y - p0.y - cy - by, p3.z - p0.z - cz - bz};
    b = {bx, by, bz};
    c = {cx, cy, cz};
}

// Returns 0 so that a failing read or write can record its message and leave in one statement.
int32_t curve_failed(File* file, const char* what) {
    GameFile::set_error(what, file ? file->file_name : "");
    return 0;
}
} // namespace

// Leaves kind and the derived data alone: the init of each derived class calls this first, then
// sets kind, and calls update last, once every point is in place.
void Curve::init(const D3DVECTOR& a, const D3DVECTOR& b) {
    start = {0, a};
    end = {0, b};
    city_id = 0;
    place_id = 0;
}

// The choice here follows the object's real type, while point_count follows kind. The two must
// agree, or the loops below would skip control points or dereference a null on a straight curve.
CurvePoint* Curve::point_in_pick_order(int32_t i, uint8_t* number) {
    BezierCurve* bez = as_bezier();
    CurvePoint* order[4] = {&start, bez ? &bez->control_1 : nullptr, bez ? &bez->control_2 : nullptr, &end};
    const uint8_t numbers[4] = {1, 3, 4, 2};
    if (!bez) {
        // A straight curve has no control points, so its end moves up to index 1 but keeps the
        // number 2.
        order[1] = &end;
        if (number) *number = i == 0 ? 1 : 2;
        return i < 2 ? order[i] : nullptr;
    }
    if (number) *number = numbers[i];
    return i < 4 ? order[i] : nullptr;
}

// On false, sx and sy may be unset, so callers must skip the point. The depth is required by
// project but not used.
bool Curve::screen_of(const D3DVECTOR& p, View3D* view, int32_t* sx, int32_t* sy) {
    if (!view) return false;
    int32_t vx = 0, vy = 0;
    float depth = 0;
    if (!view->project(p, &vx, &vy, &depth)) return false;
    return view->view_to_screen(vx, vy, sx, sy);
}

CurvePoint* Curve::pick_point(int32_t x, int32_t y, View3D* view, uint8_t* number) {
    if (number) *number = 0;
    for (int32_t i = 0; i < point_count(); ++i) {
        uint8_t n = 0;
        CurvePoint* point = point_in_pick_order(i, &n);
        int32_t sx, sy;
        if (!screen_of(point->at(), view, &sx, &sy)) continue;
        // Strict on both sides: for x = 100, sx from 98 to 102 hits. The first hit in pick order
        // wins, so where points overlap the start comes before the controls, and those before the
        // end.
        if (x - 3 < sx && sx < x + 3 && y - 3 < sy && sy < y + 3) {
            if (number) *number = n;
            return point;
        }
    }
    return nullptr;
}

void Curve::select_none() {
    for (int32_t i = 0; i < point_count(); ++i)
        point_in_pick_order(i, nullptr)->selected = 0;
}

void Curve::select_all() {
    for (int32_t i = 0; i < point_count(); ++i)
        point_in_pick_order(i, nullptr)->selected = 1;
}

void Curve::invert_selection() {
    for (int32_t i = 0; i < point_count(); ++i) {
        CurvePoint* point = point_in_pick_order(i, nullptr);
        point->selected = point->selected ? 0 : 1;
    }
}

bool Curve::has_selection() const {
    // The cast only lets the non-const accessor be reused; nothing is modified here.
    Curve* self = const_cast<Curve*>(this);
    for (int32_t i = 0; i < point_count(); ++i)
        if (self->point_in_pick_order(i, nullptr)->selected) return true;
    return false;
}

void Curve::select_in_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, View3D* view) {
    for (int32_t i = 0; i < point_count(); ++i) {
        CurvePoint* point = point_in_pick_order(i, nullptr);
        int32_t sx, sy;
        if (!screen_of(point->at(), view, &sx, &sy)) continue;
        // Toggles and does not set, so a second pass with the same rectangle restores the flags.
        // The corners must come ordered, x0 below x1 and y0 below y1, or no point matches.
        if (x0 < sx && sx < x1 && y0 < sy && sy < y1) point->selected = point->selected ? 0 : 1;
    }
}

void Curve::move_selected(const D3DVECTOR& v) {
    for (int32_t i = 0; i < point_count(); ++i) {
        CurvePoint* point = point_in_pick_order(i, nullptr);
        if (point->selected) point->p = vector_add(point->at(), v);
    }
    // The Bezier coefficients still describe the old points until this runs; for a straight curve
    // it does nothing.
    update();
}

int32_t Curve::is_visible(View3D* view) {
    if (!view) return 0;
    BoundBox box;
    // The box begins at the start point, so the loop can begin at index 1. For t from 0 to 1 a
    // Bezier curve stays within the hull of its four points, so the box encloses the whole curve,
    // though it may reach into view where the curve itself does not.
    box.min = box.max = start.at();
    for (int32_t i = 1; i < point_count(); ++i) {
        const D3DVECTOR p = point_in_pick_order(i, nullptr)->at();
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return view->test_box(box);
}

int32_t Curve::write(File* file) {
    const CurveBaseRecord r = {start, end, id, kind, city_id, place_id};
    if (!file->file_write(&r, sizeof r)) return curve_failed(file, "A curve could not be written.");
    return 1;
}

int32_t Curve::read(File* file) {
    uint8_t bytes[BASE_RECORD_SIZE];
    if (!file->file_read(bytes, sizeof bytes)) return curve_failed(file, "A curve could not be read.");
    // This overwrites id and kind too; CurveArray::read afterwards checks both against the slot.
    take_base_record(bytes);
    return 1;
}

// Each field straight from the record's bytes: the whole record copied to the stack and read
// back from there a field at a time, at its odd offsets, made each read wait until the copy had
// reached the cache (the processor cannot hand such a read the bytes of the wider write still
// on its way), and a load spent most of its time in those waits.
Curve::Curve(const uint8_t* base_record)
    : start(saved_value<CurvePoint>(base_record + offsetof(CurveBaseRecord, start))),
      end(saved_value<CurvePoint>(base_record + offsetof(CurveBaseRecord, end))),
      id(saved_value<int16_t>(base_record + offsetof(CurveBaseRecord, id))),
      kind(base_record[offsetof(CurveBaseRecord, kind)]),
      city_id(saved_value<int16_t>(base_record + offsetof(CurveBaseRecord, city_id))),
      place_id(saved_value<int16_t>(base_record + offsetof(CurveBaseRecord, place_id))) {}

// Sets the base fields only. A Bezier curve's coefficients depend on start and end, so
// take_records derives them after this call.
void Curve::take_base_record(const uint8_t* bytes) {
    std::memcpy(&start, bytes + offsetof(CurveBaseRecord, start), sizeof start);
    std::memcpy(&end, bytes + offsetof(CurveBaseRecord, end), sizeof end);
    std::memcpy(&id, bytes + offsetof(CurveBaseRecord, id), sizeof id);
    kind = bytes[offsetof(CurveBaseRecord, kind)];
    std::memcpy(&city_id, bytes + offsetof(CurveBaseRecord, city_id), sizeof city_id);
    std::memcpy(&place_id, bytes + offsetof(CurveBaseRecord, place_id), sizeof place_id);
}

void StraightCurve::init(const D3DVECTOR& a, const D3DVECTOR& b) {
    Curve::init(a, b);
    kind = STRAIGHT;
    update();
}

void StraightCurve::reverse() {
    std::swap(start, end);
    update();
}

// Linear interpolation, start + (end - start) * t; a t outside 0 to 1 continues along the line.
D3DVECTOR StraightCurve::get_point(float t) const {
    return vector_add(start.at(), vector_mul_scalar(vector_subtract(end.at(), start.at()), t));
}

// The same for every t and not normalized: its length is that of the segment, and zero when both
// ends coincide.
D3DVECTOR StraightCurve::get_tangent(float) const {
    return vector_subtract(end.at(), start.at());
}

int32_t StraightCurve::write(File* file) {
    if (!Curve::write(file)) return 0;
    static const char none = 0;
    // An empty record stands where a Bezier curve has its own record. CurveArray's in-place reader
    // expects its size word, 0, after the base record of a straight curve.
    if (!file->file_write(&none, 0)) return curve_failed(file, "A curve could not be written.");
    return 1;
}

int32_t StraightCurve::read(File* file) {
    if (!Curve::read(file)) return 0;
    // A zero-length array is not allowed in standard C++, so one unused byte provides a valid
    // address.
    char none[1];
    if (!file->file_read(none, 0)) return curve_failed(file, "A curve could not be read.");
    return 1;
}

void BezierCurve::init(const D3DVECTOR& p0, const D3DVECTOR& p1, const D3DVECTOR& p2, const D3DVECTOR& p3) {
    Curve::init(p0, p3);
    kind = BEZIER;
    control_1 = {0, p1};
    control_2 = {0, p2};
    update();
}

void BezierCurve::update() {
    bezier_coefficients(xyz_of(start.at()), xyz_of(control_1.at()), xyz_of(control_2.at()), xyz_of(end.at()), a,
                        b, c);
}

void BezierCurve::reverse() {
    std::swap(start, end);
    // The controls must swap along with the ends, or the shape would change. Afterwards the point
    // at t is the one formerly at 1 - t, up to rounding. Selection flags travel with their points.
    std::swap(control_1, control_2);
    update();
}

D3DVECTOR BezierCurve::get_point(float t) const {
    // Horner's scheme, ((a*t + b)*t + c)*t + start. The start point is read live, so the
    // coefficients must match it.
    return vector_add(vector_mul_scalar(vector_add(vector_mul_scalar(vector_add(vector_mul_scalar(a, t), b), t), c), t), start.at());
}

D3DVECTOR BezierCurve::get_tangent(float t) const {
    // The derivative, (3*a*t + 2*b)*t + c, not normalized. With a = -6, b = 9 and c = 0, t = 0.5
    // gives (-9 + 18) * 0.5 = 4.5.
    return vector_add(vector_mul_scalar(vector_add(vector_mul_scalar(a, 3 * t), vector_mul_scalar(b, 2)), t), c);
}

int32_t BezierCurve::write(File* file) {
    if (!Curve::write(file)) return 0;
    const BezierRecord r = {control_1, control_2, a, b, c};
    if (!file->file_write(&r, sizeof r)) return curve_failed(file, "A curve could not be written.");
    return 1;
}

int32_t BezierCurve::read(File* file) {
    uint8_t base[BASE_RECORD_SIZE], own[RECORD_SIZE];
    // Both records are read before any field changes, so a failed read leaves the curve as it was.
    if (!file->file_read(base, sizeof base) || !file->file_read(own, sizeof own))
        return curve_failed(file, "A curve could not be read.");
    take_records(base, own);
    return 1;
}

void BezierCurve::take_records(const uint8_t* base, const uint8_t* own) {
    take_base_record(base);
    std::memcpy(&control_1, own + offsetof(BezierRecord, control_1), sizeof control_1);
    std::memcpy(&control_2, own + offsetof(BezierRecord, control_2), sizeof control_2);
    const Cubic cubic = saved_cubic(base, own);
    a = cubic.a;
    b = cubic.b;
    c = cubic.c;
}

// The saved coefficients are worked out again from the points: a damaged record cannot leave
// a curve that does not pass through its own ends. The points are taken from the bytes, not
// from the members (the same wait as above).
BezierCurve::Cubic BezierCurve::saved_cubic(const uint8_t* base, const uint8_t* own) {
    Cubic cubic;
    bezier_coefficients(saved_xyz(base + offsetof(CurveBaseRecord, start)),
                        saved_xyz(own + offsetof(BezierRecord, control_1)),
                        saved_xyz(own + offsetof(BezierRecord, control_2)),
                        saved_xyz(base + offsetof(CurveBaseRecord, end)), cubic.a, cubic.b, cubic.c);
    return cubic;
}

// The coefficients are worked out before delegating, so the private constructor can set a, b and c
// directly in its initializer list.
BezierCurve::BezierCurve(const uint8_t* base, const uint8_t* own) : BezierCurve(base, own, saved_cubic(base, own)) {}

BezierCurve::BezierCurve(const uint8_t* base, const uint8_t* own, const Cubic& cubic)
    : Curve(base), control_1(saved_value<CurvePoint>(own + offsetof(BezierRecord, control_1))),
      control_2(saved_value<CurvePoint>(own + offsetof(BezierRecord, control_2))), a(cubic.a), b(cubic.b),
      c(cubic.c) {}
