#pragma once
// The paper designs of the food-menu book (table FDMNBG): each with its text colour, its
// bitmap set and texture (both of its own name, taken on first use) and the firm kinds that
// may use it (table FDMNBTHM).
#include "scene/Color.h"
#include "tables/NameIndex.h"
#include "tables/ShortList.h"
#include "ui/BmpRes.h"

#include <cstdint>
#include <memory>

class Texture;

class FoodMenuBg {
public:
    static constexpr int NAME_LEN = 8;

    char name[NAME_LEN + 1] = {};
    Color colour = {};
    BmpRes bitmaps;
    Texture* texture = nullptr;
    ShortList firm_kinds = {};

    ~FoodMenuBg() { release(); }
    // The bitmap set of the background's name, loaded on first use.
    BmpRes* get_bitmaps();
    // The texture of the background's name, taken from the cache on first use.
    Texture* get_texture();
    void release_texture();
    // True for firm kinds from 16 below the number of firm kinds, for -1, when the list is
    // empty, or when the list holds the kind.
    bool is_for_firm_kind(int32_t firm_kind) const;
    // Gives back the bitmap set, the texture and the list.
    void release();
};

class FoodMenuBgRes {
public:
    std::unique_ptr<FoodMenuBg[]> backgrounds;
    int32_t count = 0;

    ~FoodMenuBgRes() { deinit(); }
    void init();
    void deinit();
    FoodMenuBg* get(int32_t n) const { return &backgrounds[size_t(n - 1)]; }
    // The last background of that name, case ignored; 0 when none.
    int32_t find(const char* name) const;

private:
    NameIndex name_index;

    void load();
    void load_themes();
};

extern FoodMenuBgRes food_menu_bg_res;
