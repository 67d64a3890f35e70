/*
 * Gives an occupier its cell rectangle, model matrix, file record and land value. place works out
 * the rectangle and the matrix from a position and heading; calc_land_value averages the city's
 * bitmap over that rectangle, so the rectangle and the city number must be set first. Records are
 * nested: the world object, the occupier's 13 bytes, then the matrix for those with a model, and
 * reading follows the same order.
 */
#include "interior/Occupier.h"
#include "core/Saturate.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "interior/LandValue.h"
#include "render/Math3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

void Occupier::set_cell_rect(int32_t city, int32_t x, int32_t y, int32_t width, int32_t height) {
    city_recno = int16_t(city);
    cell_x = int16_t(x);
    cell_y = int16_t(y);
    cell_width = int16_t(width);
    cell_height = int16_t(height);
}

namespace {
// The bytes of a whole file, or false when it cannot be read.
bool read_whole(const char* name, std::vector<uint8_t>& out) {
    File file;
    if (!file.file_open(name, 0)) return false;
    const int32_t size = file.file_size();
    if (size < 0) return false;
    out.resize(size_t(size));
    return size == 0 || file.file_read(out.data(), uint32_t(size));
}
} // namespace

bool file_holds_record(File* file, int64_t n) {
    // In a framed file a 13-byte record needs 15 bytes left.
    const int64_t left = int64_t(uint32_t(file->file_size())) - file->file_pos();
    return left >= n + (file->framed ? 2 : 0);
}

float Occupier::calc_land_value() const {
    const City* city = city_array.get_city(city_recno);
    const char* city_name = city ? city_res.name_of(city) : nullptr;
    if (!city_name) return 1.0f;
    char name[64];
    std::snprintf(name, sizeof name, "CITY\\%s_LV.BMP", city_name);
    if (!misc.is_file_exist(name)) return 1.0f;

    // The map keeps a pointer into this buffer, so it must live until average has run.
    std::vector<uint8_t> bytes;
    LandValueMap map;
    if (!read_whole(name, bytes) || !map.parse(bytes.data(), bytes.size(), city->width, city->height)) {
        // Told once per file: every site of the city would ask again.
        static std::string reported;
        if (reported != name) {
            reported = name;
            error_report.show("%s is not a land-value bitmap of the city's size; land values are 1.", name);
        }
        return 1.0f;
    }
    return map.average(cell_x, cell_y, cell_width, cell_height);
}

int32_t Occupier::write_occupier(File* file) {
    WorldObject::write(file);
    uint8_t b[RECORD_SIZE];
    // The record is packed without gaps: recno at byte 0, type at 2, city, cell x, cell y and
    // width from 3, height at 11. The zero only fills the array and is not written.
    const int16_t words[6] = {recno, 0, city_recno, cell_x, cell_y, cell_width};
    std::memcpy(b, &words[0], 2);
    b[2] = occupier_type;
    std::memcpy(b + 3, &words[2], 8);
    std::memcpy(b + 11, &cell_height, 2);
    return file->file_write(b, RECORD_SIZE) ? 1 : 0;
}

int32_t Occupier::read_occupier(File* file) {
    WorldObject::read(file);
    uint8_t b[RECORD_SIZE];
    if (!file_holds_record(file, RECORD_SIZE) || !file->file_read(b, RECORD_SIZE)) return 0;
    std::memcpy(&recno, b, 2);
    occupier_type = b[2];
    std::memcpy(&city_recno, b + 3, 2);
    std::memcpy(&cell_x, b + 5, 2);
    std::memcpy(&cell_y, b + 7, 2);
    std::memcpy(&cell_width, b + 9, 2);
    std::memcpy(&cell_height, b + 11, 2);
    return 1;
}

void ModelOccupier::get_transformed_bounds(const D3DVECTOR& box_min, const D3DVECTOR& box_max,
                                           D3DVECTOR& out_min, D3DVECTOR& out_max) {
    D3DMATRIX m;
    matrix_rotation_z(m, h_dir);
    matrix_set_position(m, D3DVECTOR{x, y, z});
    // The counter's bits pick the corner: 5 (binary 101) takes the high x, low y and high z.
    for (int corner = 0; corner < 8; ++corner) {
        D3DVECTOR p{corner & 1 ? box_max.x : box_min.x, corner & 2 ? box_max.y : box_min.y,
                    corner & 4 ? box_max.z : box_min.z};
        point_transform(p, m);
        if (corner == 0) out_min = out_max = p;
        out_min = {std::min(out_min.x, p.x), std::min(out_min.y, p.y), std::min(out_min.z, p.z)};
        out_max = {std::max(out_max.x, p.x), std::max(out_max.y, p.y), std::max(out_max.z, p.z)};
    }
}

void ModelOccupier::place(int32_t city, float px, float py, float pz, float heading) {
    const float hx = float(get_width()) * (CELL_SIZE / 2), hy = float(get_height()) * (CELL_SIZE / 2);
    D3DVECTOR low, high;
    // The box already lies around the new position, and get_transformed_bounds adds the position
    // the object holds now. That is why set_position comes last: done earlier, it would make the
    // position count twice.
    get_transformed_bounds(D3DVECTOR{px - hx, py - hy, pz}, D3DVECTOR{px + hx, py + hy, pz}, low, high);
    // For an object still at the origin with heading 0, a footprint 2 cells wide put at x 500
    // spans 244 to 756: it starts in cell 0 and covers 3 cells. At x 512 it covers just cells 1
    // and 2.
    const int32_t cx = saturate_int32(std::floor(low.x / CELL_SIZE)),
                  cy = saturate_int32(std::floor(low.y / CELL_SIZE));
    set_cell_rect(city, cx, cy, saturate_int32(std::ceil(high.x / CELL_SIZE) - double(cx)),
                  saturate_int32(std::ceil(high.y / CELL_SIZE) - double(cy)));

    matrix_rotation_z(model_matrix, heading);
    matrix_set_position(model_matrix, D3DVECTOR{px, py, pz});
    // The turned lower corner becomes the matrix's origin: with heading 0, x 512 and 2 cells of
    // width, that is x 256.
    D3DVECTOR corner{-hx, -hy, 0};
    point_transform(corner, model_matrix);
    matrix_set_position(model_matrix, corner);

    set_position(px, py, pz);
    set_h_dir(heading);
}

int32_t ModelOccupier::write_model(File* file) {
    return write_occupier(file) && file->file_write(&model_matrix, sizeof model_matrix) ? 1 : 0;
}

int32_t ModelOccupier::read_model(File* file) {
    if (!read_occupier(file)) return 0;
    // When the matrix is missing the result is 0, but the occupier's own fields have already been
    // replaced.
    return file_holds_record(file, int64_t(sizeof model_matrix)) &&
                   file->file_read(&model_matrix, sizeof model_matrix)
               ? 1
               : 0;
}
