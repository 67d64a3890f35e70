#pragma once
// Queries over an array of mesh regions, shared by the global region table and the physics
// world's collision table: the floor (or low ceiling) under a point, the nearest polygon, and
// the polygons inside a box. Each region is asked through the mesh its selector picks
// (`MeshRegion::get_mesh`); region-local points are world x and y minus the region's origin.
#include "nav/Geometry.h"

#include <cstdint>

class PathRoute;

class RegionQueries {
public:
    // The highest floor at or below z over the regions whose x, y bounds hold the point, unless
    // a ceiling less than 20 above is nearer than that floor. 1 with region and polygon; 0 with
    // null and 0.
    static int32_t find_region_floor(const MeshRegion* regions, int32_t count, float x, float y, float z,
                                     float radius, uint16_t selector, const MeshRegion** out_region,
                                     int32_t* out_polygon, uint8_t include_closed);
    // The polygon whose edges come nearest the point: the region nearest by its bounds first,
    // then the others that may hold a nearer one. 1 with region and polygon; 0 leaves them.
    static int32_t find_region_nearest(const MeshRegion* regions, int32_t count, float x, float y, float z,
                                       int32_t unused, uint16_t selector, const MeshRegion** out_region,
                                       int32_t* out_polygon);
    // The next polygon after (region, polygon) with a vertex (mode 0) or all its vertices (any
    // other mode) inside the box; the box is in the matrix's frame when one other than the
    // identity is given. Called again with its own outputs it goes on from there.
    static int32_t find_region_polygon_in_box(const MeshRegion* regions, int32_t count, float min_x,
                                              float min_y, float min_z, float max_x, float max_y, float max_z,
                                              const D3DMATRIX* matrix, uint16_t selector,
                                              const MeshRegion** region, int32_t* polygon, int32_t unused,
                                              uint8_t mode);
    // Lays a world polyline (shifted by the offset) onto the mesh of one region from a known
    // start, appending the ground points it passes to the route: from the first segment that
    // passes within 3 of the start, up to where it leaves the walkable mesh. The polyline's point
    // count when every segment was walked, 0 when the trace stopped early.
    static int32_t trace_region_polyline(const MeshRegion* regions, int32_t count, int32_t region_index,
                                         int32_t start_polygon, PathRoute& route, const PathRoute& polyline,
                                         float offset_x, float offset_y, int32_t unused, float start_x,
                                         float start_y, float start_z, int32_t radius);
};
