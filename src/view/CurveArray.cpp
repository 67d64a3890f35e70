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
#include <functional>
#include <new>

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

uint16_t curve_size_word(const uint8_t* bytes) {
    uint16_t v;
    std::memcpy(&v, bytes, 2);
    return v;
}

// The room of one loaded curve of either kind in the loaded block.
constexpr size_t CURVE_ROOM_ALIGN = 16;
constexpr size_t CURVE_ROOM =
    (std::max(sizeof(BezierCurve), sizeof(StraightCurve)) + CURVE_ROOM_ALIGN - 1) / CURVE_ROOM_ALIGN * CURVE_ROOM_ALIGN;
static_assert(alignof(BezierCurve) <= CURVE_ROOM_ALIGN && alignof(StraightCurve) <= CURVE_ROOM_ALIGN &&
              __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= CURVE_ROOM_ALIGN);

Curve* make_curve_of_kind(uint8_t kind, void* room) {
    if (kind == Curve::STRAIGHT) return new (room) StraightCurve;
    if (kind == Curve::BEZIER) return new (room) BezierCurve;
    return nullptr;
}

// A saved slot of a framed file as `CurveArray::write` lays it out, each record behind its
// uint16 size word: the empty flag (1 byte), then for a curve its kind (1 byte), its base
// record and its own record (none for a straight curve).
constexpr int32_t CURVE_FLAG_BYTES = 3; // a one-byte record behind its size word
// The flag, the kind, the base record and the own record's size word.
constexpr int32_t CURVE_HEAD_BYTES = 2 * CURVE_FLAG_BYTES + 2 + Curve::BASE_RECORD_SIZE + 2;
constexpr int32_t CURVE_SLOT_MOST = CURVE_HEAD_BYTES + BezierCurve::RECORD_SIZE;

// The slots are taken in place from the file's buffer, where a load spent most of its time on
// the records' read calls otherwise, as many at once as lie whole in this many of its bytes.
constexpr int32_t CURVE_BATCH_BYTES = 4096;
static_assert(CURVE_SLOT_MOST <= CURVE_BATCH_BYTES && CURVE_BATCH_BYTES <= File::BUFFER_SIZE,
              "a batch holds a whole slot, and the buffer a whole batch");

// The slot at `bytes` (`have` of them) taken in place: the bytes it took (`curve` null for an
// empty slot, else made in `room`, `kind` its slot's kind), or 0, with nothing taken, when the
// slot is laid out otherwise or does not lie whole in the bytes: it is then read record by
// record.
int32_t curve_take_laid_out(const uint8_t* bytes, int32_t have, void* room, Curve** curve, uint8_t* kind) {
    if (have < CURVE_FLAG_BYTES || curve_size_word(bytes) != 1) return 0;
    *curve = nullptr;
    if (bytes[2]) return CURVE_FLAG_BYTES; // an empty slot
    if (have < CURVE_HEAD_BYTES || curve_size_word(bytes + CURVE_FLAG_BYTES) != 1) return 0;
    const uint8_t slot_kind = bytes[CURVE_FLAG_BYTES + 2];
    const uint8_t* base_word = bytes + 2 * CURVE_FLAG_BYTES;
    const uint8_t* own_word = base_word + 2 + Curve::BASE_RECORD_SIZE;
    const int32_t own = slot_kind == Curve::BEZIER ? BezierCurve::RECORD_SIZE : 0;
    if ((slot_kind != Curve::BEZIER && slot_kind != Curve::STRAIGHT) ||
        curve_size_word(base_word) != Curve::BASE_RECORD_SIZE || curve_size_word(own_word) != own ||
        have < CURVE_HEAD_BYTES + own)
        return 0;
    if (slot_kind == Curve::BEZIER)
        *curve = new (room) BezierCurve(base_word + 2, own_word + 2);
    else
        *curve = new (room) StraightCurve(base_word + 2);
    *kind = slot_kind;
    return CURVE_HEAD_BYTES + own;
}

// The same slot read a framed record at a time (any file), the curve made in `room`; false
// when it cannot be read.
bool curve_read_by_records(File* file, void* room, Curve** curve, uint8_t* kind) {
    uint8_t empty = 0;
    *curve = nullptr;
    if (!file->file_read(&empty, 1)) return false;
    if (empty) return true;
    if (!file->file_read(kind, 1)) return false;
    Curve* made = make_curve_of_kind(*kind, room);
    if (!made) return false;
    if (!made->read(file)) {
        made->~Curve();
        return false;
    }
    *curve = made;
    return true;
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
    detach(curve);
    release(curve);
    slots.remove_at(id);
}

void CurveArray::release(Curve* curve) {
    const unsigned char* at = reinterpret_cast<const unsigned char*>(curve);
    const std::less<const unsigned char*> before;
    if (loaded && !before(at, loaded.get()) && before(at, loaded.get() + loaded_bytes))
        curve->~Curve();
    else
        delete curve;
}

void CurveArray::detach(const Curve* curve) {
    const int32_t id = curve->id;
    if (City* city = curve_city(curve->city_id)) drop_curve_id(city->curve_ids, id);
    if (Place* place = curve_place(curve->place_id)) {
        auto& list = place->curves;
        for (size_t i = list.size(); i >= 1; --i)
            if (list[i - 1] == id) {
                list.erase(list.begin() + std::ptrdiff_t(i - 1));
                break;
            }
    }
}

void CurveArray::deinit() {
    // Every slot goes at once: no freed id is queued for reuse.
    for (int32_t id = slots.count; id >= 1; --id)
        if (Curve* curve = get(id)) {
            detach(curve);
            release(curve);
        }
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
    // Room for every slot at once, not a step at a time (at most 32,767 pointers), and for
    // every curve in one block.
    if (slots.capacity < count) slots.resize_capacity(count);
    if (loaded_bytes < size_t(count) * CURVE_ROOM) {
        loaded_bytes = size_t(count) * CURVE_ROOM;
        loaded.reset(new unsigned char[loaded_bytes]);
    }
    // The array was just emptied and has room for every slot, so each slot is set in place at
    // the end as an add would set it, without the add's call and its look for a freed id to
    // hand out again: that was a tenth of a load.
    const auto put = [this](int32_t id, Curve* curve) {
        std::memcpy(slots.data + size_t(id - 1) * sizeof curve, &curve, sizeof curve);
        slots.count = slots.current = id;
    };
    // A made curve must be the one of its slot.
    const auto belongs = [](Curve* curve, int32_t id, uint8_t kind) {
        if (!curve || (curve->id == id && curve->kind == kind)) return true;
        curve->~Curve();
        return false;
    };
    for (int32_t id = 1; id <= count;) {
        // Every slot that lies whole in the bytes the buffer holds, then the position moved past
        // them once (fewer bytes come only at the file's end).
        int32_t have = 0, used = 0;
        const uint8_t* bytes = file->framed ? file->view_buffered(CURVE_BATCH_BYTES, &have) : nullptr;
        for (; bytes && id <= count; ++id) {
            Curve* curve = nullptr;
            uint8_t kind = 0;
            const int32_t n = curve_take_laid_out(bytes + used, have - used,
                                                  loaded.get() + size_t(id - 1) * CURVE_ROOM, &curve, &kind);
            if (n == 0) break;
            if (!belongs(curve, id, kind)) return curve_read_failed(file);
            put(id, curve);
            used += n;
        }
        if (bytes) file->skip_viewed(used);
        // A slot that the buffer's bytes did not give, though they held a whole slot's worth or
        // the rest of the file: read record by record.
        if (used > 0 || id > count) continue;
        Curve* curve = nullptr;
        uint8_t kind = 0;
        if (!curve_read_by_records(file, loaded.get() + size_t(id - 1) * CURVE_ROOM, &curve, &kind) ||
            !belongs(curve, id, kind))
            return curve_read_failed(file);
        put(id, curve);
        ++id;
    }
    return slots.read_queue(file) ? 1 : curve_read_failed(file);
}
