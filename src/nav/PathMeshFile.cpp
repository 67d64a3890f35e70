// The path mesh file: points, polygons by point position, neighbour links written once per
// shared side, and the optional height grid with its finer cell grids. Little-endian int32
// values throughout, except the 16-bit heights of a grid small enough for one framed block.
//
// The file opens with a count of 128-byte framed records and carries one spare int32 after
// each polygon's bounds; this writer writes both as 0 and the reader skips what they hold.
// Every position, count and size read indexes something, so each is checked against what
// has been read before and against the bytes left: a damaged file is refused as a whole.
#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "core/Plasma.h"
#include "nav/PathMesh.h"
#include "platform/PathResolve.h"
#include "save/SaveFileIo.h"

#include <unordered_map>

namespace {
constexpr int32_t PATH_MESH_HEADER_RECORD = 128;
// The largest length a 16-bit frame word can hold. At two bytes a height, that allows 32767
// heights in one block.
constexpr int32_t PATH_MESH_FRAME_MAX = 0xFFFF;
constexpr int32_t PATH_MESH_GRID_MAX = 32768; // values per row or column: Plasma keeps int16 sizes

// Shifting puts the low byte first whatever the machine's own byte order: 258 becomes 2, 1, 0, 0.
// Negative values go out as two's complement.
void path_mesh_put(std::vector<uint8_t>& out, int32_t v) {
    const auto u = uint32_t(v);
    out.insert(out.end(), {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
}

// Reads from the file image, failing (never guessing) when the bytes run out.
struct PathMeshReader {
    FileMem& file;

    int64_t left() const { return int64_t(file.size) - file.file_pos(); }
    bool get(int32_t& v) {
        if (left() < 4) return false;
        v = file.file_get_long();
        return true;
    }
    // The four bytes are consumed even when the value is out of range, so a false result ends the
    // reading.
    bool get_in(int32_t& v, int32_t lo, int32_t hi) { return get(v) && v >= lo && v <= hi; }
    // A count of records of at least `record_bytes` each that the rest of the file can hold.
    bool get_count(int32_t& v, int32_t record_bytes) {
        // Dividing the bytes left avoids a product that could overflow: with 100 bytes left and 12
        // per record, 8 is the highest count accepted. Loops and allocations that follow are
        // bounded by this.
        return get(v) && v >= 0 && v <= left() / record_bytes;
    }
    bool get_word(uint16_t& v) {
        if (left() < 2) return false;
        v = file.file_get_ushort();
        return true;
    }
    bool get_bytes(void* out, int32_t n) {
        if (n < 0 || left() < n) return false;
        int32_t done = 0;
        return file.read_mem(out, n, &done) && done == n;
    }
    bool skip(int32_t n) { return n >= 0 && left() >= n && file.file_seek(n, 1) >= 0; }
};
} // namespace

// Builds the whole image in memory. The refusals come before the first byte is written, so on
// false the buffer is empty. Polygons name their corners by position in the point list, so a
// corner outside that list, as with outline points, cannot be stored.
bool PathMesh::to_bytes(std::vector<uint8_t>& out) const {
    out.clear();
    if (outlines.count > 0) return false;
    std::unordered_map<const PathPoint*, int32_t> position;
    for (int32_t i = 1; i <= points.count; ++i)
        position.emplace(point(i), i);
    for (int32_t i = 1; i <= polygons.count; ++i) {
        const PathPolygon* p = polygon(i);
        for (int32_t k = 0; k < p->vertex_count; ++k)
            if (!position.count(p->vertices[k])) return false;
    }

    path_mesh_put(out, 0); // no leading records
    path_mesh_put(out, points.count);
    for (int32_t i = 1; i <= points.count; ++i) {
        const PathPoint* p = point(i);
        path_mesh_put(out, p->x);
        path_mesh_put(out, p->y);
        path_mesh_put(out, p->z);
    }

    path_mesh_put(out, polygons.count);
    for (int32_t i = 1; i <= polygons.count; ++i) {
        const PathPolygon* p = polygon(i);
        path_mesh_put(out, p->height_source);
        for (int32_t b : p->bounds)
            path_mesh_put(out, b);
        path_mesh_put(out, 0);
        path_mesh_put(out, p->vertex_count);
        for (int32_t k = 0; k < p->vertex_count; ++k)
            path_mesh_put(out, position[p->vertices[k]]);
    }

    std::vector<int32_t> links;
    for (int32_t i = 1; i <= polygons.count; ++i) {
        const PathPolygon* p = polygon(i);
        for (int32_t j = 1; j <= p->vertex_count; ++j) {
            const PathPolygon* n = p->neighbours[j - 1];
            if (!n) continue;
            const int32_t back = n->neighbour_index(p);
            // The polygon with the lower number writes the shared side: for 2 and 5, the record is
            // made at i = 2 and passed over at i = 5. A link without a way back has back = 0 and
            // is written from its own side. This needs number to equal the position in the array.
            if (back != 0 && i > n->number) continue;
            links.insert(links.end(), {i, j, n->number, back});
        }
    }
    path_mesh_put(out, int32_t(links.size() / 4));
    for (int32_t v : links)
        path_mesh_put(out, v);

    if (!height_grid) {
        path_mesh_put(out, 0);
        return true;
    }
    const int32_t w = height_grid->width, h = height_grid->height;
    const int32_t corners = (w + 1) * (h + 1);
    // A grid of 100 by 100 cells has 10201 corners and takes 20402 bytes, so it fits one frame and
    // gets flag 2. One of 200 by 200 has 40401 corners and needs 80802 bytes, so it is written as
    // 32-bit values under flag 1.
    const bool wide = corners * 2 > PATH_MESH_FRAME_MAX;
    path_mesh_put(out, wide ? 1 : 2);
    for (int32_t v : {0, 0, w + 1, h + 1, cell_width, cell_height})
        path_mesh_put(out, v);
    if (wide) {
        for (int32_t k = 0; k < corners; ++k)
            path_mesh_put(out, height_grid->values[k]);
    } else {
        const auto n = uint16_t(corners * 2);
        out.insert(out.end(), {uint8_t(n), uint8_t(n >> 8)});
        for (int32_t k = 0; k < corners; ++k)
            out.insert(out.end(), {uint8_t(uint16_t(height_grid->values[k])),
                                   uint8_t(uint16_t(height_grid->values[k]) >> 8)});
    }

    int32_t count = 0;
    for (int32_t k = 0; cell_grids && k < w * h; ++k)
        count += cell_grids[k] != nullptr;
    path_mesh_put(out, count);
    // Testing count here also keeps the loop from reading cell_grids when it is null.
    for (int32_t row = 0; count && row < h; ++row) {
        for (int32_t column = 0; column < w; ++column) {
            const Plasma* g = cell_grids[row * w + column];
            if (!g) continue;
            const int32_t cw = g->width, ch = g->height;
            // The origin is stored in mesh units, and the reader divides by the cell size to find
            // the cell again. The last two values are spacings, 0 for a grid without cells; the
            // reader passes over them.
            for (int32_t v : {column * cell_width, row * cell_height, cw + 1, ch + 1,
                              cw ? cell_width / cw : 0, ch ? cell_height / ch : 0})
                path_mesh_put(out, v);
            for (int32_t k = 0; k < (cw + 1) * (ch + 1); ++k)
                path_mesh_put(out, g->values[k]);
        }
    }
    return true;
}

// The image is complete before the file is touched, so a mesh that cannot be stored leaves the
// file as it was. That case returns 0 without a message; a failed write shows one.
int32_t PathMesh::save(const char* file_name) {
    std::vector<uint8_t> bytes;
    if (!to_bytes(bytes)) return 0;
    if (!save_io::write_atomic(resolve_game_path(file_name), bytes)) {
        error_report.show("Error writing file %s", file_name);
        return 0;
    }
    return 1;
}

// Fills the mesh while it reads, so a false result can leave part of it behind; load and load_mem
// then clear it.
bool PathMesh::read_from(FileMem& file) {
    clear_all(); // positions in the file count from the first point of an empty mesh
    PathMeshReader in{file};
    int32_t skipped = 0;
    if (!in.get_count(skipped, 2)) return false;
    for (int32_t i = 0; i < skipped; ++i) {
        uint16_t n = 0;
        // A length word of 0 stands for the standard record of 128 bytes.
        if (!in.get_word(n) || !in.skip(n ? n : PATH_MESH_HEADER_RECORD)) return false;
    }

    int32_t point_total = 0;
    if (!in.get_count(point_total, 12)) return false;
    for (int32_t i = 0; i < point_total; ++i) {
        int32_t x, y, z;
        const int32_t lim = COORD_LIMIT;
        if (!in.get_in(x, -lim, lim) || !in.get_in(y, -lim, lim) || !in.get_in(z, -lim, lim)) return false;
        add_point(x, y, z);
    }

    int32_t polygon_total = 0;
    if (!in.get_count(polygon_total, 11 * 4)) return false; // a triangle's record
    std::vector<PathPoint*> corners;
    for (int32_t i = 0; i < polygon_total; ++i) {
        int32_t source = 0, ignored = 0, n = 0;
        if (!in.get(source)) return false;
        for (int32_t k = 0; k < 7; ++k)
            if (!in.get(ignored)) return false; // bounds are rebuilt; then the spare word
        // Checked against the bytes left before resize, so a damaged count cannot ask for a huge
        // array.
        if (!in.get(n) || n < 3 || n > in.left() / 4) return false;
        corners.resize(size_t(n));
        for (int32_t k = 0; k < n; ++k) {
            int32_t position = 0;
            if (!in.get_in(position, 1, point_total)) return false;
            corners[size_t(k)] = point(position);
        }
        // The file holds no cost class, so each loaded polygon gets 1, even one that was saved
        // with 4.
        PathPolygon* p = add_polygon(corners.data(), n, 1);
        p->height_source = source;
    }

    int32_t link_total = 0;
    if (!in.get_count(link_total, 16)) return false;
    for (int32_t k = 0; k < link_total; ++k) {
        int32_t i, j, n, back;
        // The order matters: i and n must pass their range tests before polygon(i) and polygon(n)
        // are used to limit j and back. A back of 0 is a link in one direction.
        if (!in.get_in(i, 1, polygon_total) || !in.get_in(j, 1, polygon(i)->vertex_count) ||
            !in.get_in(n, 1, polygon_total) || !in.get_in(back, 0, polygon(n)->vertex_count))
            return false;
        polygon(i)->set_neighbour(j, polygon(n), back);
    }

    int32_t flag = 0;
    if (!in.get_in(flag, 0, 2)) return false;
    if (flag != 0) {
        int32_t ignored, columns, rows, cw, ch;
        if (!in.get(ignored) || !in.get(ignored) || !in.get_in(columns, 2, PATH_MESH_GRID_MAX) ||
            !in.get_in(rows, 2, PATH_MESH_GRID_MAX) || !in.get_in(cw, 1, INT32_MAX) ||
            !in.get_in(ch, 1, INT32_MAX))
            return false;
        // Sizes can reach 32768 by 32768, and four bytes for each value would then overflow 32
        // bits.
        const int64_t corner_total = int64_t(columns) * rows;
        if (corner_total * (flag == 1 ? 4 : 2) > in.left()) return false;
        // The file counts values per row and column, one more than the cells this call expects.
        set_height_grid(columns - 1, rows - 1, cw, ch);
        if (flag == 1) {
            for (int64_t k = 0; k < corner_total; ++k) {
                int32_t v;
                if (!in.get_in(v, INT16_MIN, INT16_MAX)) return false;
                height_grid->values[k] = int16_t(v);
            }
        } else {
            uint16_t n = 0;
            if (!in.get_word(n)) return false;
            const int64_t want = corner_total * 2;
            // The frame length must match the grid exactly. A length of 0 is accepted when the
            // size does not fit the word, as with the 80802 bytes of 40401 heights.
            if (!(n == want || (n == 0 && want > PATH_MESH_FRAME_MAX))) return false;
            // The bytes are copied straight into the int16 values, so this depends on a
            // little-endian machine.
            if (!in.get_bytes(height_grid->values, int32_t(want))) return false;
        }

        int32_t grid_total = 0;
        // The smallest record is six values of header and a grid of 2 by 2 heights.
        if (!in.get_count(grid_total, 6 * 4 + 4 * 4)) return false;
        for (int32_t k = 0; k < grid_total; ++k) {
            int32_t ox, oy, sub_columns, sub_rows;
            if (!in.get_in(ox, 0, INT32_MAX) || !in.get_in(oy, 0, INT32_MAX) ||
                !in.get_in(sub_columns, 2, PATH_MESH_GRID_MAX) ||
                !in.get_in(sub_rows, 2, PATH_MESH_GRID_MAX) || !in.get(ignored) || !in.get(ignored))
                return false;
            // With cw = 50, an origin of 100 lies in column 2. cw and ch were read as at least 1,
            // so the division holds, and the test below keeps the index into cell_grids in range.
            const int32_t column = ox / cw, row = oy / ch;
            if (column >= columns - 1 || row >= rows - 1) return false;
            const int64_t values = int64_t(sub_columns) * sub_rows;
            if (values * 4 > in.left()) return false;
            set_cell_grid(column, row, sub_columns - 1, sub_rows - 1);
            Plasma* g = cell_grids[row * (columns - 1) + column];
            for (int64_t v = 0; v < values; ++v) {
                int32_t value;
                if (!in.get_in(value, INT16_MIN, INT16_MAX)) return false;
                g->values[v] = int16_t(value);
            }
        }
    }
    number_components();
    return true;
}

int32_t PathMesh::load_mem(const void* data, int32_t size, const char* shown_name) {
    FileMem file;
    file.file_open_mem(data, size, 0, 1);
    if (read_from(file)) return 1;
    clear_all();
    error_report.show("Error reading file %s", shown_name);
    return 0;
}

// A missing file returns 0 at once, without a message, and leaves the present mesh as it is. A
// file that fails to open or read clears the mesh and shows the error.
int32_t PathMesh::load(const char* file_name) {
    if (!misc.is_file_exist(file_name)) return 0;
    FileMem file;
    if (!file.file_open(file_name, 0, 1) || !read_from(file)) {
        clear_all();
        error_report.show("Error reading file %s", file_name);
        return 0;
    }
    return 1;
}
