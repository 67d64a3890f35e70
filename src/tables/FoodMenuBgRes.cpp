/*
 * Loads the menu backgrounds with the firm kinds that may use them, and fetches their bitmaps and
 * textures on demand. load must run before load_themes, which finds backgrounds by name in order
 * to add firm kinds to their lists. Backgrounds are numbered from 1, so 0 can mean no match.
 */
#include "tables/FoodMenuBgRes.h"

#include "render/TextureManager.h"
#include "tables/FirmRes.h"
#include "tables/TableRes.h"

namespace {
constexpr int32_t ROW_WIDTH = 17;
constexpr int32_t THEME_ROW = FoodMenuBg::NAME_LEN + FirmInfo::CODE_LEN;
} // namespace

BmpRes* FoodMenuBg::get_bitmaps() {
    if (!bitmaps.loaded) bitmaps.load(name);
    return &bitmaps;
}

Texture* FoodMenuBg::get_texture() {
    if (!texture) texture = texture_manager.get(name);
    return texture;
}

void FoodMenuBg::release_texture() {
    texture_manager.release(texture);
    // Cleared so that get_texture takes the texture afresh and release does not give it back
    // twice.
    texture = nullptr;
}

bool FoodMenuBg::is_for_firm_kind(int32_t k) const {
    // These kinds pass whatever the list holds: with 18 firm records, 16 and 17 return here, while
    // 18 goes on to the list test.
    if (k >= FirmRes::KIND_COUNT && k < firm_res.rec_count) return true;
    return firm_kinds.count == 0 || k == -1 || firm_kinds.has(k);
}

void FoodMenuBg::release() {
    bitmaps.free();
    if (texture) release_texture();
    firm_kinds.free();
}

void FoodMenuBgRes::init() {
    load();
    load_themes();
}

void FoodMenuBgRes::deinit() {
    // get reads from `backgrounds`, so the releases come before the reset. With `count` at 0
    // afterwards, a second deinit skips this loop.
    for (int32_t n = count; n >= 1; --n)
        get(n)->release();
    backgrounds.reset();
    count = 0;
    name_index.clear();
}

// Rows from the last to the first.
void FoodMenuBgRes::load() {
    Database* db = open_table_rows("FDMNBG", ROW_WIDTH);
    if (!db) return;
    count = db->rec_count();
    // An empty table still gets one element, so the array is not null.
    backgrounds = std::make_unique<FoodMenuBg[]>(size_t(count > 0 ? count : 1));
    for (int32_t n = count; n >= 1; --n) {
        const uint8_t* row = db->read(n);
        FoodMenuBg* bg = get(n);
        misc.copy_field(bg->name, row, FoodMenuBg::NAME_LEN);
        bg->colour.b0 = uint8_t(misc.field_atoi(row + 8, 3));
        bg->colour.b1 = uint8_t(misc.field_atoi(row + 11, 3));
        bg->colour.b2 = uint8_t(misc.field_atoi(row + 14, 3));
        bg->colour.b3 = 255;
    }
    db->close();
    // Built once the loop has filled in the names, since the index takes them from the records.
    name_index.build(count, [this](int32_t n) { return get(n)->name; });
}

void FoodMenuBgRes::load_themes() {
    Database* db = open_table_rows("FDMNBTHM", THEME_ROW);
    // Without this table the lists stay empty, which is_for_firm_kind treats as open to every
    // kind.
    if (!db) return;
    for (int32_t n = 1; n <= db->rec_count(); ++n) {
        const uint8_t* row = db->read(n);
        char name[FoodMenuBg::NAME_LEN + 1], firm[FirmInfo::CODE_LEN + 1];
        misc.copy_field(name, row, FoodMenuBg::NAME_LEN);
        misc.copy_field(firm, row + 8, FirmInfo::CODE_LEN);
        const int32_t bg = find(name);
        if (!bg) {
            skip_table_row("FDMNBTHM", n, "background", name);
            continue;
        }
        get(bg)->firm_kinds.append(firm_res.find_code(firm));
    }
    db->close();
}

int32_t FoodMenuBgRes::find(const char* name) const {
    return name_index.find_last(name);
}
