#pragma once
// The camera curves of the game, global `curve_array`, numbered from 1: the array owns every
// curve, hands out their ids and keeps the curve lists of their city and place right. A freed
// id is handed out again before a new one; curves live until the game ends and are not saved
// with it.
#include "core/DynArrayB.h"
#include "platform/math/MathTypes.h"

#include <cstdint>

class Curve;
class File;

class CurveArray {
public:
    CurveArray();
    ~CurveArray();
    CurveArray(const CurveArray&) = delete;
    CurveArray& operator=(const CurveArray&) = delete;

    int32_t size() const { return slots.count; }
    // Curve id, or null outside 1..size or for a freed slot.
    Curve* get(int32_t id) const;

    // A curve of that city and place (0 none); its id.
    int16_t add_bezier(const D3DVECTOR& p0, const D3DVECTOR& p1, const D3DVECTOR& p2, const D3DVECTOR& p3,
                       int16_t city_id, int16_t place_id);
    int16_t add_straight(const D3DVECTOR& a, const D3DVECTOR& b, int16_t city_id, int16_t place_id);
    // The curve goes, with its entries in its city's and place's lists; no curve there, nothing.
    void del(int32_t id);
    void init() {}
    // Every curve deleted and the array emptied (the game's end).
    void deinit();
    void select_none();
    void select_all();
    void invert_selection();
    // Its saved form; nonzero on success.
    int32_t write(File* file);
    int32_t read(File* file);

private:
    DynArrayB slots{int32_t(sizeof(Curve*)), 10, 0, 0};
    int16_t add(Curve* curve, uint8_t kind, int16_t city_id, int16_t place_id);
    // Its id taken out of its city's and place's curve lists.
    void detach(const Curve* curve);
};

extern CurveArray curve_array;
