#include "view/CurveArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "core/File.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "save/GameFile.h"
#include "view/Curve.h"

#include <algorithm>
#include <cstring>

namespace {
void drop_curve_id(DynArray& list, int32_t id) {
    for (int32_t i = list.count; i >= 1; --i) {
        int16_t v;
        std::memcpy(&v, list.get(i), 2);
        if (v == id) {
            list.remove_at(i);
            return;
        }
    }
}

Place* curve_place(int16_t place_id) {
    Floor* floor = place_id ? floor_array.get_floor(place_id) : nullptr;
    return floor ? floor->as_place() : nullptr;
}

City* curve_city(int16_t city_id) {
    return city_id ? city_array.get_city(city_id) : nullptr;
}

int32_t curve_read_failed(File* file) {
    GameFile::set_error("The curve array could not be read.", file ? file->file_name : "");
    return 0;
}
} // namespace

CurveArray::CurveArray() = default;

CurveArray::~CurveArray() {
    deinit();
}

Curve* CurveArray::get(int32_t id) const {
    const void* p = slots.get(id);
    if (!p) return nullptr;
    Curve* curve;
    std::memcpy(&curve, p, sizeof curve);
    return curve;
}

int16_t CurveArray::add(Curve* curve, uint8_t kind, int16_t city_id, int16_t place_id) {
    slots.add(&curve);
    const int16_t id = int16_t(slots.current);
    curve->kind = kind;
    curve->id = id;
    curve->city_id = city_id;
    curve->place_id = place_id;
    if (City* city = curve_city(city_id)) city->curve_ids.add(&id);
    if (Place* place = curve_place(place_id)) place->curves.push_back(id);
    return id;
}

int16_t CurveArray::add_bezier(const D3DVECTOR& p0, const D3DVECTOR& p1, const D3DVECTOR& p2,
                               const D3DVECTOR& p3, int16_t city_id, int16_t place_id) {
    auto* curve = new BezierCurve;
    curve->init(p0, p1, p2, p3);
    return add(curve, Curve::BEZIER, city_id, place_id);
}

int16_t CurveArray::add_straight(const D3DVECTOR& a, const D3DVECTOR& b, int16_t city_id, int16_t place_id) {
    auto* curve = new StraightCurve;
    curve->init(a, b);
    return add(curve, Curve::STRAIGHT, city_id, place_id);
}

void CurveArray::del(int32_t id) {
    Curve* curve = get(id);
    if (!curve) return;
    if (City* city = curve_city(curve->city_id)) drop_curve_id(city->curve_ids, id);
    if (Place* place = curve_place(curve->place_id)) {
        auto& list = place->curves;
        for (size_t i = list.size(); i >= 1; --i)
            if (list[i - 1] == id) {
                list.erase(list.begin() + std::ptrdiff_t(i - 1));
                break;
            }
    }
    delete curve;
    slots.remove_at(id);
}

void CurveArray::deinit() {
    for (int32_t id = slots.count; id >= 1; --id)
        del(id);
    slots.clear();
}

void CurveArray::select_none() {
    for (int32_t id = slots.count; id >= 1; --id)
        if (Curve* curve = get(id)) curve->select_none();
}

void CurveArray::select_all() {
    for (int32_t id = slots.count; id >= 1; --id)
        if (Curve* curve = get(id)) curve->select_all();
}

void CurveArray::invert_selection() {
    for (int32_t id = slots.count; id >= 1; --id)
        if (Curve* curve = get(id)) curve->invert_selection();
}

int32_t CurveArray::write(File* file) {
    const int16_t count = int16_t(slots.count);
    if (!file->file_write(&count, 2)) return 0;
    for (int32_t id = 1; id <= count; ++id) {
        Curve* curve = get(id);
        const uint8_t empty = curve ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (!curve) continue;
        if (!file->file_write(&curve->kind, 1) || !curve->write(file)) return 0;
    }
    return slots.write_queue(file);
}

int32_t CurveArray::read(File* file) {
    deinit();
    int16_t count = 0;
    if (!file->file_read(&count, 2) || count < 0) return curve_read_failed(file);
    for (int32_t id = 1; id <= count; ++id) {
        uint8_t empty = 0;
        if (!file->file_read(&empty, 1)) return curve_read_failed(file);
        if (empty) {
            slots.add_blank(1);
            continue;
        }
        uint8_t kind = 0;
        if (!file->file_read(&kind, 1)) return curve_read_failed(file);
        Curve* curve = kind == Curve::STRAIGHT ? static_cast<Curve*>(new StraightCurve)
                     : kind == Curve::BEZIER   ? static_cast<Curve*>(new BezierCurve)
                                               : nullptr;
        if (!curve) return curve_read_failed(file);
        if (!curve->read(file) || curve->id != id || curve->kind != kind) {
            delete curve;
            return curve_read_failed(file);
        }
        if (BezierCurve* bez = curve->as_bezier()) bez->update();
        slots.add(&curve);
    }
    return slots.read_queue(file) ? 1 : curve_read_failed(file);
}
