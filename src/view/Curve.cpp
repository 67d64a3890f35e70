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
struct CurveBaseRecord {
    CurvePoint start, end;
    int16_t id;
    uint8_t kind;
    int16_t city_id, place_id;
};
struct BezierRecord {
    CurvePoint control_1, control_2;
    D3DVECTOR a, b, c;
};
#pragma pack(pop)
static_assert(sizeof(CurveBaseRecord) == Curve::BASE_RECORD_SIZE);
static_assert(sizeof(BezierRecord) == BezierCurve::RECORD_SIZE);

// The kept memory of freed curves: one list for each size of curve.
struct CurveFreeList {
    size_t size = 0;
    void* head = nullptr;
};
CurveFreeList curve_free_lists[2];

CurveFreeList* curve_free_list(size_t size) {
    for (CurveFreeList& list : curve_free_lists)
        if (list.size == size || list.size == 0) {
            list.size = size;
            return &list;
        }
    return nullptr;
}

int32_t curve_failed(File* file, const char* what) {
    GameFile::set_error(what, file ? file->file_name : "");
    return 0;
}
} // namespace

void* Curve::operator new(size_t size) {
    CurveFreeList* list = curve_free_list(size);
    if (!list || !list->head) return ::operator new(size);
    void* p = list->head;
    std::memcpy(&list->head, p, sizeof list->head);
    return p;
}

void Curve::operator delete(void* p, size_t size) {
    CurveFreeList* list = p ? curve_free_list(size) : nullptr;
    if (!list) {
        ::operator delete(p);
        return;
    }
    std::memcpy(p, &list->head, sizeof list->head);
    list->head = p;
}

void Curve::init(const D3DVECTOR& a, const D3DVECTOR& b) {
    start = {0, a};
    end = {0, b};
    city_id = 0;
    place_id = 0;
}

CurvePoint* Curve::point_in_pick_order(int32_t i, uint8_t* number) {
    BezierCurve* bez = as_bezier();
    CurvePoint* order[4] = {&start, bez ? &bez->control_1 : nullptr, bez ? &bez->control_2 : nullptr, &end};
    const uint8_t numbers[4] = {1, 3, 4, 2};
    if (!bez) {
        order[1] = &end;
        if (number) *number = i == 0 ? 1 : 2;
        return i < 2 ? order[i] : nullptr;
    }
    if (number) *number = numbers[i];
    return i < 4 ? order[i] : nullptr;
}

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
        if (x0 < sx && sx < x1 && y0 < sy && sy < y1) point->selected = point->selected ? 0 : 1;
    }
}

void Curve::move_selected(const D3DVECTOR& v) {
    for (int32_t i = 0; i < point_count(); ++i) {
        CurvePoint* point = point_in_pick_order(i, nullptr);
        if (point->selected) point->p = vector_add(point->at(), v);
    }
    update();
}

int32_t Curve::is_visible(View3D* view) {
    if (!view) return 0;
    BoundBox box;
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
    take_base_record(bytes);
    return 1;
}

void Curve::take_base_record(const uint8_t* bytes) {
    CurveBaseRecord r;
    std::memcpy(&r, bytes, sizeof r);
    start = r.start;
    end = r.end;
    id = r.id;
    kind = r.kind;
    city_id = r.city_id;
    place_id = r.place_id;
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

D3DVECTOR StraightCurve::get_point(float t) const {
    return vector_add(start.at(), vector_mul_scalar(vector_subtract(end.at(), start.at()), t));
}

D3DVECTOR StraightCurve::get_tangent(float) const {
    return vector_subtract(end.at(), start.at());
}

int32_t StraightCurve::write(File* file) {
    if (!Curve::write(file)) return 0;
    static const char none = 0;
    if (!file->file_write(&none, 0)) return curve_failed(file, "A curve could not be written.");
    return 1;
}

int32_t StraightCurve::read(File* file) {
    if (!Curve::read(file)) return 0;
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
    // Written out by component: a load runs it for every curve it reads.
    const D3DVECTOR p0 = start.at(), p1 = control_1.at(), p2 = control_2.at(), p3 = end.at();
    c = {(p1.x - p0.x) * 3, (p1.y - p0.y) * 3, (p1.z - p0.z) * 3};
    b = {(p2.x - p1.x) * 3 - c.x, (p2.y - p1.y) * 3 - c.y, (p2.z - p1.z) * 3 - c.z};
    a = {p3.x - p0.x - c.x - b.x, p3.y - p0.y - c.y - b.y, p3.z - p0.z - c.z - b.z};
}

void BezierCurve::reverse() {
    std::swap(start, end);
    std::swap(control_1, control_2);
    update();
}

D3DVECTOR BezierCurve::get_point(float t) const {
    return vector_add(vector_mul_scalar(vector_add(vector_mul_scalar(vector_add(vector_mul_scalar(a, t), b), t), c), t), start.at());
}

D3DVECTOR BezierCurve::get_tangent(float t) const {
    return vector_add(vector_mul_scalar(vector_add(vector_mul_scalar(a, 3 * t), vector_mul_scalar(b, 2)), t), c);
}

int32_t BezierCurve::write(File* file) {
    if (!Curve::write(file)) return 0;
    const BezierRecord r = {control_1, control_2, a, b, c};
    if (!file->file_write(&r, sizeof r)) return curve_failed(file, "A curve could not be written.");
    return 1;
}

int32_t BezierCurve::read(File* file) {
    if (!Curve::read(file)) return 0;
    uint8_t bytes[RECORD_SIZE];
    if (!file->file_read(bytes, sizeof bytes)) return curve_failed(file, "A curve could not be read.");
    take_own_record(bytes);
    return 1;
}

void BezierCurve::take_own_record(const uint8_t* bytes) {
    BezierRecord r;
    std::memcpy(&r, bytes, sizeof r);
    control_1 = r.control_1;
    control_2 = r.control_2;
    // The saved coefficients are worked out again from the points: a damaged record cannot
    // leave a curve that does not pass through its own ends.
    update();
}
