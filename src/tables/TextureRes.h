#pragma once
// Floor and wall coverings: two objects of one class, each holding the textures of one table
// (FLOOR_T, WALL_T) with the restaurant kinds each suits (FLOORTHM, WALLTHM), followed by the
// pictures the player has put into a folder of his own.
#include "tables/NameIndex.h"
#include "tables/RoomRes.h"
#include "tables/ThemeLists.h"
#include "tables/TableRes.h"

#include <cstdint>

struct TextureInfo : ThemeLists {
    static constexpr int NAME_LEN = 32;

    char name[NAME_LEN + 1]; // the picture's name
    char display_name[NAME_LEN + 1];
    int16_t tile_width, tile_height; // cells one copy of the picture spans
    int16_t room_kinds[RoomRes::ALLOWED_COUNT];
    int16_t reflection; // the floor's mirror strength in percent

    bool is_usable(int32_t room_kind, int32_t firm_kind) const;
    // As a set's, and also true for every firm kind from 16 below the number of firm kinds.
    bool has_theme(int32_t firm_kind) const;
};

class TextureRes : public TableRes<TextureInfo, int32_t> {
public:
    static constexpr int32_t USER_TILE = 2;

    TextureRes() = default;
    ~TextureRes() { deinit(); }

    void init(const char* table_name, const char* theme_table_name, const char* user_folder);
    void deinit();
    // 1-based, forward, case ignored; 0 when none.
    int32_t find(const char* name) const;
    TextureInfo* get(int32_t n) const { return get_unchecked(n); }
    // The texture of the name and tile size; else, unless exact, the one of the name whose
    // proportion comes nearest; 0 when none.
    int32_t find_by_size(const char* name, int32_t width, int32_t height, bool exact) const;
    // The first usable texture from number `start` on, wrapping after the last; 0 when none.
    int32_t find_usable(int32_t room_kind, int32_t firm_kind, int32_t start) const;
    // The name of a picture's small variant, in a buffer the next call overwrites.
    static const char* small_name(const char* name);

private:
    NameIndex name_index;

    void index_names() {
        name_index.build(rec_count, [this](int32_t n) { return rec_array[n - 1].name; });
    }
    void load_table(const char* table_name);
    void load_themes(const char* theme_table_name);
    void load_user_textures(const char* folder);
    // Whether the texture manager loads the picture of that name from the folder.
    static bool picture_loads(const char* folder, const char* file_name, const char* name);
};

extern TextureRes floor_texture_res;
extern TextureRes wall_texture_res;
