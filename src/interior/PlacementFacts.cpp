#include "interior/PlacementFacts.h"

#include "tables/ItemSetRes.h"

namespace placement {

Candidate::Candidate(int32_t record, int32_t direction, int32_t x, int32_t y) : n(record), dir(direction) {
    info = record >= 1 && record <= item_res.item_count ? item_res.get_item(record) : nullptr;
    type = info ? type_of_info(*info) : nullptr;
    const int32_t w = info ? info->get_width(dir) : 1, h = info ? info->get_height(dir) : 1;
    rect = {x, y, x + w - 1, y + h - 1};
}

ItemRef Candidate::ref() const {
    ItemRef r;
    if (!info) return r;
    r.item_class = info->item_class;
    r.item_type = info->item_type;
    r.item_id = int16_t(n);
    r.direction = uint8_t(dir);
    r.x1 = rect.x1, r.y1 = rect.y1, r.x2 = rect.x2, r.y2 = rect.y2;
    return r;
}

bool door_approaches(int32_t dir, const ItemRect& d, ItemRect out[2]) {
    if (dir == 0 || dir == 4) {
        out[0] = {d.x1, d.y1 - 3, d.x2, d.y1 - 1};
        out[1] = {d.x1, d.y2 + 1, d.x2, d.y2 + 3};
        return true;
    }
    if (dir == 2 || dir == 6) {
        out[0] = {d.x1 - 3, d.y1, d.x1 - 1, d.y2};
        out[1] = {d.x2 + 1, d.y1, d.x2 + 3, d.y2};
        return true;
    }
    return false;
}

void set_member_place(const ItemSetItem& m, int32_t dir, int32_t x, int32_t y, int32_t& mx, int32_t& my,
                      int32_t& mdir) {
    mdir = (dir + m.direction) % 8;
    const ItemInfo* info = item_res.find_record(m.item);
    const int32_t w = info ? info->get_width(mdir) : 1, h = info ? info->get_height(mdir) : 1;
    switch (dir) {
    case 2:
        mx = x - m.y - w + 1, my = y + m.x;
        break;
    case 4:
        mx = x - m.x - w + 1, my = y - m.y - h + 1;
        break;
    case 6:
        mx = x + m.y, my = y - m.x - h + 1;
        break;
    default:
        mx = x + m.x, my = y + m.y;
    }
}

void group_member_place(const ItemInfo& base, int32_t base_dir, int32_t dir, int32_t x, int32_t y,
                        const GroupMember& m, int32_t& mx, int32_t& my, int32_t& mdir) {
    const int32_t turn = (dir - base_dir + 8) % 8;
    mdir = (m.dir + dir - base_dir + 8) % 8;
    const ItemInfo* info = item_res.find_record(m.item_id);
    const int32_t w = info ? info->get_width(mdir) : 1, h = info ? info->get_height(mdir) : 1;
    const int32_t W = base.get_width(dir), H = base.get_height(dir);
    switch (turn) {
    case 2:
        mx = x + W - w - m.dy, my = y + m.dx;
        break;
    case 4:
        mx = x + W - w - m.dx, my = y + H - h - m.dy;
        break;
    case 6:
        mx = x + m.dy, my = y + H - h - m.dx;
        break;
    default:
        mx = x + m.dx, my = y + m.dy;
    }
}

} // namespace placement
