/*
 * Builds the list of textures from a data set table, attaches the firms whose theme they suit, and
 * appends the player's own bitmaps from a folder. Records are then found by name, by name and tile
 * size, or by fitness for a room and firm kind. Texture numbers count from 1, with 0 for none, so
 * a record sits at its number less 1. `init` has to run before the searches, and after the firm
 * and room tables it reads from.
 */
#include "tables/TextureRes.h"

#include "core/FileList.h"
#include "platform/PathResolve.h"
#include "render/Sys3D.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"
#include "tables/FirmRes.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
// The reflection column ends the part that is read: offset 180 plus 3 digits.
constexpr int32_t ROW_WIDTH = 183;
constexpr int32_t THEME_ROW = TextureInfo::NAME_LEN + FirmInfo::CODE_LEN;
} // namespace

bool TextureInfo::is_usable(int32_t room_kind, int32_t firm_kind) const {
    return RoomRes::is_room_allowed(room_kinds, room_kind) && has_theme(firm_kind);
}

// Firm kinds from `KIND_COUNT` up to the firm record count suit every texture; other kinds must be
// on the texture's own list.
bool TextureInfo::has_theme(int32_t firm_kind) const {
    if (firm_kind >= FirmRes::KIND_COUNT && firm_kind < firm_res.rec_count) return true;
    return has_listed_theme(firm_kind);
}

// The names are indexed twice: `load_themes` already searches by name, and the user pictures added
// after it need to be found too.
void TextureRes::init(const char* table_name, const char* theme_table_name, const char* user_folder) {
    deinit();
    load_table(table_name);
    index_names();
    load_themes(theme_table_name);
    load_user_textures(user_folder);
    index_names();
    loaded = 1;
}

void TextureRes::deinit() {
    // The theme lists hang on the records, so they go before the base class releases the array.
    for (int32_t i = 0; i < rec_count; ++i)
        rec_array[i].free_theme_lists();
    TableRes::deinit();
    name_index.clear();
}

void TextureRes::load_table(const char* table_name) {
    load_rows(table_name, ROW_WIDTH, [](TextureInfo& rec, const uint8_t* row, int32_t) {
        read_code(rec.name, row, 0, TextureInfo::NAME_LEN);
        read_name(rec.display_name, row, 32, TextureInfo::NAME_LEN);
        rec.tile_width = int16_t(read_whole(row, 128, 2));
        rec.tile_height = int16_t(read_whole(row, 130, 2));
        room_res.read_room_kinds(rec.room_kinds, row, 132);
        rec.reflection = int16_t(read_whole(row, 180, 3));
    });
}

void TextureRes::load_themes(const char* theme_table_name) {
    each_row(theme_table_name, THEME_ROW, false, [&](const uint8_t* row, int32_t n) {
        char name[TextureInfo::NAME_LEN + 1], firm[FirmInfo::CODE_LEN + 1];
        read_code(name, row, 0, TextureInfo::NAME_LEN);
        read_code(firm, row, 32, FirmInfo::CODE_LEN);
        const int32_t t = find(name);
        if (!t) {
            skip_table_row(theme_table_name, n, "texture", name);
            // Leaves the lambda for this row alone; the following rows are still read.
            return;
        }
        rec_array[t - 1].add_theme(firm_res.find_code(firm));
    });
}

// The player's pictures, taken from the last listed to the first; one that does not load is
// left out without a word.
void TextureRes::load_user_textures(const char* folder) {
    char pattern[File::MAX_NAME];
    std::snprintf(pattern, sizeof pattern, "%s*.bmp", folder);
    FileList list;
    const int32_t listed = list.scan(pattern, 1);
    if (listed <= 0) return;
    // Makes room for every listed file, but `rec_count` grows just for the accepted ones: 100
    // records and 5 files, 2 of them refused, give 105 places and a count of 103.
    rec_array =
        static_cast<TextureInfo*>(mem_resize(rec_array, size_t(rec_count + listed) * sizeof(TextureInfo)));
    // Fields not set below, such as the reflection, thus start at 0.
    std::memset(static_cast<void*>(rec_array + rec_count), 0, size_t(listed) * sizeof(TextureInfo));

    // Known to the texture directory, the pictures are found by name like any other texture.
    if (texture_dir.add_folder(folder, 0)) texture_dir.scan(false);
    for (int32_t i = listed; i >= 1; --i) {
        const char* file_name = list.get_entry(i)->name;
        if (file_name[0] == '.' || file_name[0] == '_') continue;
        // The last dot ends the name, so "wall.old.bmp" becomes "wall.old".
        const char* dot = std::strrchr(file_name, '.');
        const size_t len = dot ? size_t(dot - file_name) : std::strlen(file_name);
        // A longer name is left out rather than cut, as a cut name would no longer match its file.
        if (len > size_t(TextureInfo::NAME_LEN)) continue;
        char name[TextureInfo::NAME_LEN + 1];
        std::memcpy(name, file_name, len);
        name[len] = 0;
        if (!picture_loads(folder, file_name, name)) continue;

        TextureInfo& rec = rec_array[rec_count++];
        std::memcpy(rec.name, name, len + 1);
        std::memcpy(rec.display_name, name, len + 1);
        rec.tile_width = rec.tile_height = USER_TILE;
        for (int16_t& k : rec.room_kinds)
            k = RoomRes::ANY;
    }
}

// A damaged file is refused before the texture manager sees it, which would stop the game.
bool TextureRes::picture_loads(const char* folder, const char* file_name, const char* name) {
    char path[File::MAX_NAME];
    std::snprintf(path, sizeof path, "%s%s", folder, file_name);
    std::ifstream in(resolve_game_path(path), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ImageData image;
    if (bytes.empty() || !TextureManager::decode_image(1, bytes.data(), bytes.size(), 0, &image))
        return false;
    // Without a device the texture cannot be tried, so the picture is refused.
    if (!sys3d.device) return false;
    Texture* texture = texture_manager.get(name);
    if (!texture) return false;
    // The texture was fetched just as a trial, so it is given back at once.
    texture_manager.release(texture);
    return true;
}

int32_t TextureRes::find(const char* name) const {
    return name_index.find_first(name);
}

// Returns the first record with both the name and the exact size. Failing that, unless `exact` is
// set, it returns the one of that name whose proportions come closest; 0 when the name is unknown.
int32_t TextureRes::find_by_size(const char* name, int32_t width, int32_t height, bool exact) const {
    bool named = false;
    for (int32_t n = 1; n <= rec_count; ++n) {
        const TextureInfo& t = rec_array[n - 1];
        if (strcasecmp(t.name, name)) continue;
        named = true;
        if (t.tile_width == width && t.tile_height == height) return n;
    }
    if (!named || exact) return 0;
    int32_t answer = 0;
    float best = 0;
    for (int32_t n = 1; n <= rec_count; ++n) {
        const TextureInfo& t = rec_array[n - 1];
        if (strcasecmp(t.name, name)) continue;
        // Compares width to height ratios, 1 being the same shape. For a wanted 2 by 2, a 4 by 2
        // tile gives 2, off by 1, and a 2 by 4 tile gives 0.5, off by 0.5, so the latter wins. On
        // a tie the earlier record stays.
        const float r = float(t.tile_width) * float(height) / float(t.tile_height) / float(width);
        const float off = std::fabs(r - 1.0f);
        if (!answer || off < best) {
            answer = n;
            best = off;
        }
    }
    return answer;
}

// Searches from `start` and wraps round, trying each record once: with 5 records and start 4 the
// order is 4, 5, 1, 2, 3. A start outside the list counts as 1.
int32_t TextureRes::find_usable(int32_t room_kind, int32_t firm_kind, int32_t start) const {
    if (rec_count < 1) return 0;
    int32_t n = start >= 1 && start <= rec_count ? start : 1;
    for (int32_t tried = 0; tried < rec_count; ++tried) {
        if (rec_array[n - 1].is_usable(room_kind, firm_kind)) return n;
        n = n < rec_count ? n + 1 : 1;
    }
    return 0;
}

// The result lives in one shared buffer that the next call overwrites, so copy it to keep it. The
// 3 extra bytes hold "-s" and the terminator.
const char* TextureRes::small_name(const char* name) {
    static char buffer[TextureInfo::NAME_LEN + 3];
    std::snprintf(buffer, sizeof buffer, "%s-s", name);
    return buffer;
}
