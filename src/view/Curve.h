#pragma once
// Camera and motion paths laid into a city or a place: a straight segment, or a cubic Bezier
// curve through two end points with two control points. A parameter t runs from 0 at the start
// to 1 at the end (values outside are not clamped). Every point carries a selection flag for
// the editing tools.
#include "platform/math/MathTypes.h"

#include <cstddef>
#include <cstdint>

class File;
class View3D;

// A point with its selection flag, in the order of the saved record.
#pragma pack(push, 1)
struct CurvePoint {
    uint8_t selected = 0;
    D3DVECTOR p = {};
    // The point by value: `p` lies unaligned, so no reference may be bound to it.
    D3DVECTOR at() const { return p; }
};
#pragma pack(pop)

class StraightCurve;
class BezierCurve;

class Curve {
public:
    enum : uint8_t { STRAIGHT = 1, BEZIER = 2 };
    static constexpr int32_t BASE_RECORD_SIZE = 33;

    CurvePoint start, end;
    int16_t id = 0;     // its slot in `curve_array`
    uint8_t kind = 0;   // STRAIGHT or BEZIER
    int16_t city_id = 0;  // the city it belongs to, 0 none
    int16_t place_id = 0; // the floor-array entry of its place, 0 none

    Curve() = default;
    // Every field from the saved base record's bytes (BASE_RECORD_SIZE of them), each set once.
    explicit Curve(const uint8_t* base_record);
    virtual ~Curve() { deinit(); }
    // Both points copied unselected; no city or place (id and kind are the caller's).
    void init(const D3DVECTOR& a, const D3DVECTOR& b);
    virtual void deinit() {}
    virtual void update() = 0;
    virtual void reverse() = 0;
    virtual D3DVECTOR get_point(float t) const = 0;
    virtual D3DVECTOR get_tangent(float t) const = 0;
    // The selectable point within 3 pixels of the screen point (both axes, strictly), and its
    // number (1 start, 2 end, 3 and 4 the control points); null and 0 when none.
    CurvePoint* pick_point(int32_t x, int32_t y, View3D* view, uint8_t* number);
    void select_none();
    void select_all();
    void invert_selection();
    bool has_selection() const;
    // Toggles every point whose screen position lies strictly inside the rectangle.
    void select_in_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, View3D* view);
    // Every selected point moves by the vector.
    void move_selected(const D3DVECTOR& v);
    virtual BezierCurve* as_bezier() { return nullptr; }
    virtual StraightCurve* as_straight() { return nullptr; }
    // The framed records of its saved form; nonzero on success.
    virtual int32_t write(File* file);
    virtual int32_t read(File* file);
    // The saved base record's bytes taken in (BASE_RECORD_SIZE bytes; a Bezier curve takes
    // both of its records at once, `BezierCurve::take_records`).
    void take_base_record(const uint8_t* bytes);
    // The test of its points' box against the view: 0 outside, 1 partly, 2 inside.
    int32_t is_visible(View3D* view);

    // Its selectable points in pick order: start, control 1, control 2, end (numbers 1, 3, 4, 2).
    int32_t point_count() const { return kind == BEZIER ? 4 : 2; }
    CurvePoint* point_in_pick_order(int32_t i, uint8_t* number);
    // Where the point shows on the screen; false when it does not project.
    static bool screen_of(const D3DVECTOR& p, View3D* view, int32_t* sx, int32_t* sy);
};

class StraightCurve final : public Curve {
public:
    StraightCurve() = default;
    // Made from its saved base record, as `Curve(const uint8_t*)`.
    explicit StraightCurve(const uint8_t* base_record) : Curve(base_record) {}
    void init(const D3DVECTOR& a, const D3DVECTOR& b);
    void update() override {}
    void reverse() override;
    D3DVECTOR get_point(float t) const override;
    D3DVECTOR get_tangent(float) const override;
    StraightCurve* as_straight() override { return this; }
    int32_t write(File* file) override;
    int32_t read(File* file) override;
};

class BezierCurve final : public Curve {
public:
    static constexpr int32_t RECORD_SIZE = 62;
    CurvePoint control_1, control_2;
    D3DVECTOR a = {}, b = {}, c = {}; // the cubic's coefficients

    BezierCurve() = default;
    // Made from its saved base record and its own record (BASE_RECORD_SIZE and RECORD_SIZE
    // bytes), each field set once: a load makes its curves this way, where zeroing every field
    // first and then setting it again cost a tenth of the load.
    BezierCurve(const uint8_t* base, const uint8_t* own);
    void init(const D3DVECTOR& p0, const D3DVECTOR& p1, const D3DVECTOR& p2, const D3DVECTOR& p3);
    void update() override;
    void reverse() override;
    D3DVECTOR get_point(float t) const override;
    D3DVECTOR get_tangent(float t) const override;
    BezierCurve* as_bezier() override { return this; }
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    // Its saved base record and its own record taken in (BASE_RECORD_SIZE and RECORD_SIZE bytes).
    void take_records(const uint8_t* base, const uint8_t* own);

private:
    struct Cubic {
        D3DVECTOR a, b, c;
    };
    // The coefficients worked out from the saved points of both records.
    static Cubic saved_cubic(const uint8_t* base, const uint8_t* own);
    BezierCurve(const uint8_t* base, const uint8_t* own, const Cubic& cubic);
};
