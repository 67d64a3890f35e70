#pragma once
// A building mesh (".BDM" file): a facade as a list of flat walls textured from one shared
// atlas, and the builder that turns the walls into a textured, coloured Plane.
//
// The list keeps its slots: a deleted wall leaves an empty slot (null) that walks skip and a
// later wall may fill. The mesh owns its walls.
#include "city/BldgWall.h"
#include "core/DynArrayB.h"

#include <cstdint>

class File;
class Plane;
struct BoundBox;

class BldgMesh {
public:
    static constexpr uint32_t MAGIC = 0x5F4D4442; // "BDM_"
    static constexpr uint16_t VERSION = 3;
    static constexpr int32_t RECORD_V1 = 315;
    static constexpr int32_t RECORD_V2 = 316;
    static constexpr int32_t RECORD_V3 = 332;
    static constexpr int32_t ATLAS_SIZE = 1024;
    static constexpr int32_t STAGE_MODE = 0x20010;
    static constexpr int64_t MAX_VERTICES = 0x10000; // faces hold 16-bit vertex indices
    static constexpr uint8_t SELECTION_COLOUR[4] = {0, 0, 255, 136};

    DynArrayB walls; // of BldgWall*, 1-based

    BldgMesh();
    ~BldgMesh();
    BldgMesh(const BldgMesh&) = delete;
    BldgMesh& operator=(const BldgMesh&) = delete;

    void init() {}

    // Wall i (1-based), null for an empty or absent slot.
    BldgWall* wall(int32_t i) const {
        void* p = walls.get(i);
        return p ? *static_cast<BldgWall**>(p) : nullptr;
    }
    int32_t live_count() const;

    BldgWall* add_wall(const D3DVECTOR corners[4], int32_t band, int32_t variant, int32_t columns,
                       int32_t wall_height, const char* texture, int32_t style, int32_t selected);
    void delete_wall(int32_t i);
    void clear();
    void remove_wall(const BldgWall* w);
    void delete_selected();
    void set_selected_all(uint8_t value);
    void toggle_selected_all();
    // The union of the walls' boxes; with no wall the box is left as given.
    BoundBox& get_bounds(BoundBox& box) const;
    // Gives column k of wall i, the one under `point`, a wall of its own with the next
    // variant: 1 when split, 0 for a wall of one column or of no width.
    int32_t split_wall(int32_t i, const D3DVECTOR& point);

    // 1 read; 0 for a file that is not a building mesh, of an unknown version or damaged
    // (a wall count its bytes cannot hold, a texture name without its end), with a message
    // naming the file. Walls already read stay.
    int32_t read(File* file);
    // Writes the version-3 layout, walls from the last to the first, corners less `origin`:
    // 1 written, 0 a failed write or more walls than the file's count can hold.
    int32_t write(File* file, const D3DVECTOR& origin);

    // Appends the walls as textured quads to the plane (vertex format 1). A wall of a band or
    // variant that the atlas does not have, or more quads than 16-bit indices reach, leave the
    // plane as it was.
    void build_plane(Plane* plane, int32_t unused = 1);

private:
    int32_t read_walls(File* file, int32_t version);
};
