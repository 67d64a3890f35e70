// Layout grids: which cells of an item's rectangle it occupies and how items stand on top of
// it. A grid is a text member "<item name>.txt" of RESOURCE\ITEMLAYOUT.RES: `height` tokens of
// `width` characters, each token one row stored right to left.
#include "core/ErrorReport.h"
#include "core/ResLx.h"
#include "item/ItemRes.h"

#include <algorithm>
#include <string>

namespace {
bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ':' || c == '=' || c == '\r' || c == '\n';
}

// Printable characters are cell codes (those without a meaning of their own occupy their
// cell and take nothing on top); control and non-ASCII bytes are not.
bool is_cell_code(char c) {
    return c > ' ' && c < 0x7F;
}
} // namespace

// Fills the grid row by row, so cell (x, y) lies at y * width + x. A text that does not match the
// item's size leaves the grid empty, which the cell queries take as a solid rectangle rather than
// a free one.
void ItemInfo::parse_layout(const char* text, int32_t size) {
    const int32_t w = std::max<int32_t>(width, 0), h = std::max<int32_t>(height, 0);
    // 'O' marks a free cell.
    layout.assign(size_t(w) * size_t(h), 'O');
    int32_t rows = 0, at = 0;
    bool unknown = false;
    // Returns the token's length and sets its start; 0 means the text is used up.
    auto next_token = [&](int32_t& start) {
        while (at < size && is_separator(text[at]))
            ++at;
        start = at;
        while (at < size && !is_separator(text[at]))
            ++at;
        return at - start;
    };
    int32_t start = 0, length = 0;
    while (rows < h && (length = next_token(start)) > 0) {
        if (length != w) {
            error_report.fatal("ItemInfo::Item Layout width not matching with Item width : %s", name);
            layout.clear();
            return;
        }
        for (int32_t x = 0; x < w; ++x) {
            // Undoes the right-to-left storage: with a width of 3, the token "AO+" gives '+' at x
            // 0, 'O' at x 1 and 'A' at x 2.
            char c = text[start + w - 1 - x];
            if (!is_cell_code(c)) {
                unknown = true;
                c = 'O';
            }
            layout[size_t(rows) * size_t(w) + size_t(x)] = c;
        }
        ++rows;
    }
    // Too few rows and a token left over after the last row are both errors.
    if (rows < h || next_token(start) > 0) {
        error_report.fatal("ItemInfo::Item Layout height not matching with Item height : %s", name);
        layout.clear();
        return;
    }
    if (unknown)
        error_report.show("Layout %s.txt holds bytes that are no cell codes; their cells are left free.",
                          name);
}

void ItemInfo::load_layout() {
    if (layout_loaded) return;
    // Set before the work, so an item without a layout is looked up once and not at every query.
    layout_loaded = 1;
    if (!layout.empty() || !item_res.layout_archive || width <= 0 || height <= 0) return;
    const std::string member = std::string(name) + ".txt";
    ResLx& archive = *item_res.layout_archive;
    const int32_t n = archive.get_index(member.c_str());
    if (!n) return;
    const int32_t size = archive.get_data_size(n);
    const uint8_t* data = archive.read(n);
    if (!data) return;
    // The member's last byte is not part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size_t(std::max(size - 1, 0)));
    // A member of one byte or less gives an empty text and ends in the height error, since the
    // height is above 0 here.
    parse_layout(text.data(), int32_t(text.size()));
}

// Turns an offset within the placed rectangle into a cell of the unturned grid; false when it
// falls outside. For 2 and 6 the placed sides are swapped: a 3 by 2 item facing 2 covers 2 by 3
// cells, and offset (1, 2) maps to grid cell (2, 0). Other directions count as unturned.
inline bool ItemInfo::grid_at(int32_t dir, int32_t dx, int32_t dy, int32_t& gx, int32_t& gy) const {
    const int32_t w = width, h = height;
    switch (dir) {
    case 2:
        gx = dy;
        gy = h - 1 - dx;
        break;
    case 4:
        gx = w - 1 - dx;
        gy = h - 1 - dy;
        break;
    case 6:
        gx = w - 1 - dy;
        gy = dx;
        break;
    default:
        gx = dx;
        gy = dy;
        break;
    }
    return gx >= 0 && gx < w && gy >= 0 && gy < h;
}

// Needs load_layout first, as does contact_code_loaded: before it, an empty grid would pass for an
// item that has no layout and is solid throughout.
inline bool ItemInfo::layout_cell_loaded(int32_t dir, int32_t dx, int32_t dy) const {
    int32_t gx, gy;
    if (!grid_at(dir, dx, dy, gx, gy)) return false;
    if (layout.empty()) return true;
    return layout[size_t(gy) * size_t(width) + size_t(gx)] != 'O';
}

// What the cell offers an item standing on it: 0 no support, 1 support, 2 support but with the
// item facing the wrong way.
inline int32_t ItemInfo::contact_code_loaded(int32_t dir, int32_t dx, int32_t dy, int32_t top_dir) const {
    int32_t gx, gy;
    if (!grid_at(dir, dx, dy, gx, gy)) return 0;
    if (layout.empty()) return 1;
    // The lower item's direction relative to the upper one's, brought into 0 to 7. For 2 under 6
    // it is (2 + 8 - 6) % 8 = 4, so a 'V' cell gives 1 and an 'A' cell 2.
    const int32_t d = ((dir + 8 - top_dir) % 8 + 8) % 8;
    switch (layout[size_t(gy) * size_t(width) + size_t(gx)]) {
    case '+':
        return 1;
    case 'A':
        return d == 0 ? 1 : 2;
    case 'V':
        return d == 4 ? 1 : 2;
    case '>':
        return d == 2 ? 1 : 2;
    case '<':
        return d == 6 ? 1 : 2;
    default:
        return 0;
    }
}

bool ItemInfo::get_layout_cell(int32_t dir, int32_t dx, int32_t dy) {
    load_layout();
    return layout_cell_loaded(dir, dx, dy);
}

int32_t ItemInfo::get_contact_code(int32_t dir, int32_t dx, int32_t dy, int32_t top_dir) {
    load_layout();
    return contact_code_loaded(dir, dx, dy, top_dir);
}

// True when an occupied cell of the placed item lies in the test rectangle. Bounds are inclusive,
// and rectangles that do not meet give an empty range and so false.
bool ItemInfo::hit_test(int32_t dir, const ItemRect& placed, const ItemRect& test) {
    if (test.x1 > test.x2 || test.y1 > test.y2) return false;
    load_layout();
    const int32_t x1 = std::max(placed.x1, test.x1), x2 = std::min(placed.x2, test.x2);
    const int32_t y1 = std::max(placed.y1, test.y1), y2 = std::min(placed.y2, test.y2);
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            if (layout_cell_loaded(dir, x - placed.x1, y - placed.y1)) return true;
    return false;
}

// Two rectangles may intersect without a hit: some shared cell must be occupied in both grids,
// each looked up in its own direction.
bool ItemInfo::overlaps(int32_t dir, const ItemRect& placed, ItemInfo& other, int32_t other_dir,
                        const ItemRect& other_rect) {
    load_layout();
    other.load_layout();
    const int32_t x1 = std::max(placed.x1, other_rect.x1), x2 = std::min(placed.x2, other_rect.x2);
    const int32_t y1 = std::max(placed.y1, other_rect.y1), y2 = std::min(placed.y2, other_rect.y2);
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            if (layout_cell_loaded(dir, x - placed.x1, y - placed.y1) &&
                other.layout_cell_loaded(other_dir, x - other_rect.x1, y - other_rect.y1))
                return true;
    return false;
}

// Only occupied cells have to lie within the test rectangle; free cells of the item may stick out
// of it.
bool ItemInfo::is_inside(int32_t dir, const ItemRect& placed, const ItemRect& test) {
    if (test.x1 > test.x2 || test.y1 > test.y2) return false;
    load_layout();
    for (int32_t y = placed.y1; y <= placed.y2; ++y)
        for (int32_t x = placed.x1; x <= placed.x2; ++x)
            if ((x < test.x1 || x > test.x2 || y < test.y1 || y > test.y2) &&
                layout_cell_loaded(dir, x - placed.x1, y - placed.y1))
                return false;
    return true;
}

// Whether this item can stand on the host: 0 when an occupied cell leaves the host or finds no
// support, 2 when all are supported but some face the wrong way, 1 otherwise. An item without
// occupied cells gives 1.
int32_t ItemInfo::check_overlap(int32_t dir, const ItemRect& placed, ItemInfo& host, int32_t host_dir,
                                const ItemRect& host_rect) {
    load_layout();
    host.load_layout();
    bool mismatch = false;
    for (int32_t y = placed.y1; y <= placed.y2; ++y)
        for (int32_t x = placed.x1; x <= placed.x2; ++x) {
            if (!layout_cell_loaded(dir, x - placed.x1, y - placed.y1)) continue;
            if (x < host_rect.x1 || x > host_rect.x2 || y < host_rect.y1 || y > host_rect.y2) return 0;
            const int32_t code = host.contact_code_loaded(host_dir, x - host_rect.x1, y - host_rect.y1, dir);
            if (code == 0) return 0;
            // Only noted, because a later cell without support must still turn the result into 0.
            if (code == 2) mismatch = true;
        }
    return mismatch ? 2 : 1;
}
