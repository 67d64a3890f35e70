#pragma once
// A quadrilateral opening shared by two sectors. In portal mode the view's visible sectors
// are found by following the portals the camera can see from its own sector, each reached
// sector narrowed by the planes through the camera and the portal's edges. Portals belong to
// whoever creates them; the two sectors only list them.
#include "render/BoundBox.h"
#include "render/Math3D.h"

#include <cstdint>

class Sector;
class View3D;

class Portal {
public:
    static constexpr int32_t MAX_PLANES = 6;

    D3DVECTOR corners[4] = {}; // in order around the edge
    PlaneEq plane = {};        // through corners 0, 1, 2, normalised
    BoundBox box = {};
    Sector* front = nullptr; // on the positive side of the plane
    Sector* back = nullptr;
    uint8_t front_visible = 0; // the front sector can be seen through the portal
    uint8_t back_visible = 0;
    uint8_t clip_done = 0; // traversal: used for clipping this frame
    uint8_t opened = 0;    // traversal: opened this frame
    int32_t direction = 0; // 1 opened from front into back, 0 from back into front

    Portal() = default;
    ~Portal();
    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    // Unlinks from both sectors.
    void clear();
    // A crossed (bow-tie) quad has b and c swapped.
    void set_corners(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c, const D3DVECTOR& d);
    bool link(Sector* sector_a, uint8_t visible_a, Sector* sector_b, uint8_t visible_b);
    Sector* get_other_sector(const Sector* sector) const;
    // The sector the traversal entered, and the one it came from.
    Sector* entered() const { return direction == 1 ? back : front; }
    Sector* source() const { return direction == 1 ? front : back; }
    bool is_in_view(View3D* view) const;
    bool is_visible_from(const Sector* sector, View3D* view) const;
    bool inside_planes(const PlaneEq* planes, int32_t count) const;
    // The planes of the view through the portal, seen from `from`: at most six, the edge
    // planes first, then the incoming planes whole edges lie outside of.
    bool clip_planes(const Sector* from, View3D* view, const PlaneEq* in_planes, int32_t in_count,
                     PlaneEq* out_planes, int32_t& out_count) const;
    // Prepares a second view looking through the portal.
    bool setup_view(const Sector* sector, View3D* view, View3D* second_view) const;

private:
    // The plane through the camera point and an edge, and whether to negate the planes.
    PlaneEq edge_plane(const D3DVECTOR& p, int32_t j) const;
    bool edges_flip(const D3DVECTOR& p) const;
    bool leads_from(const Sector* sector, View3D* view) const;
};
