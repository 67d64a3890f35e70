/*
 * Keeps one placed decor: where it stands, its own texture replacements, the delays of its lights
 * and its saved record. Moves go to the base object and are copied into the placed fields, which
 * the record stores beside the base data. The replacements sit in a gapless array of pointers, so
 * an index holds only until the next removal. Loading gathers the whole record in locals and
 * changes the decor only once a model is found. The model's reference is counted by the owner of
 * the decor, not here.
 */
#include "city/Decor.h"

#include "city/Building.h"
#include "city/CityFileDecor.h"
#include "city/DecorRes.h"
#include "core/File.h"
#include "core/Misc.h"
#include "game/GameTime.h"
#include "interior/Occupier.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {
// Cuts a name to 32 characters and always terminates it; a null name becomes an empty one.
void copy_name(char* out, const char* in) {
    std::snprintf(out, TextureOverride::NAME_LEN + 1, "%s", in ? in : "");
}
} // namespace

// Often the second deinit in a row, since DecorArray::del calls it before the delete. That works
// because deinit leaves null pointers and a zero override count behind.
Decor::~Decor() {
    Decor::deinit();
}

void Decor::init(int32_t city, int32_t place, DecorInfo* model_arg, uint8_t selected_arg) {
    city_id = int16_t(city);
    place_id = int16_t(place);
    model = model_arg;
    selected = selected_arg;
    scale = placed_scale = 1.0f;
}

// The entries come from new and the pointer array from realloc, so each is released by its own
// counterpart.
void Decor::free_overrides() {
    for (int32_t i = texture_override_count - 1; i >= 0; --i)
        delete texture_overrides[i];
    std::free(texture_overrides);
    texture_overrides = nullptr;
    texture_override_count = 0;
}

// Leaves the model pointer alone and drops no reference; DecorArray releases the model itself
// before it calls this.
void Decor::deinit() {
    std::free(light_offsets);
    light_offsets = nullptr;
    free_overrides();
    map_item_id = 0;
}

float* Decor::set_position(float px, float py, float pz) {
    float* p = WorldObject::set_position(px, py, pz);
    // The placed copy takes the arguments as given, whatever the base class made of them.
    placed_position[0] = px, placed_position[1] = py, placed_position[2] = pz;
    return p;
}

void Decor::place_at(float px, float py, float pz) {
    WorldObject::place_at(px, py, pz);
    placed_position[0] = px, placed_position[1] = py, placed_position[2] = pz;
}

void Decor::set_h_dir(float radians) {
    h_dir = radians;
    // Of the three directions only this one has a placed copy; the other two are saved with the
    // base object alone.
    placed_direction = radians;
}

// ---- texture overrides

void Decor::set_texture_override(const char* texture, const char* replacement) {
    // A texture already listed, case ignored, gets its replacement changed in place and the list
    // does not grow.
    for (int32_t i = texture_override_count - 1; i >= 0; --i)
        if (!strcasecmp(texture_overrides[i]->texture, texture ? texture : "")) {
            copy_name(texture_overrides[i]->replacement, replacement);
            return;
        }
    auto* grown = static_cast<TextureOverride**>(
        std::realloc(texture_overrides, sizeof(TextureOverride*) * size_t(texture_override_count + 1)));
    // The grown block is held apart from the member until it is known to exist: a failed realloc
    // leaves the old array valid, and the call then changes nothing.
    if (!grown) return;
    texture_overrides = grown;
    TextureOverride* entry = new TextureOverride{};
    copy_name(entry->texture, texture);
    copy_name(entry->replacement, replacement);
    texture_overrides[texture_override_count++] = entry;
}

void Decor::remove_texture_override(const char* texture) {
    for (int32_t i = texture_override_count - 1; i >= 0; --i)
        if (!strcasecmp(texture_overrides[i]->texture, texture ? texture : ""))
            return remove_texture_override_at(i);
}

// Counts n from 0, while get_texture_override counts from 1.
void Decor::remove_texture_override_at(int32_t n) {
    if (n < 0 || n >= texture_override_count) return;
    TextureOverride* last = texture_overrides[texture_override_count - 1];
    // The last entry fills the hole, so order is not kept: with three entries, removing 0 copies
    // entry 2 over entry 0, deletes the object of entry 2 and leaves two.
    if (texture_override_count > 1 && n < texture_override_count) *texture_overrides[n] = *last;
    delete last;
    // An emptied list goes back to a null pointer, which write uses to tell whether there are
    // overrides.
    if (--texture_override_count == 0) {
        std::free(texture_overrides);
        texture_overrides = nullptr;
    }
}

const TextureOverride* Decor::get_texture_override(int32_t n) const {
    return n >= 1 && n <= texture_override_count ? texture_overrides[n - 1] : nullptr;
}

bool Decor::get_texture_override(int32_t n, const char*& texture, const char*& replacement) const {
    const TextureOverride* o = get_texture_override(n);
    if (!o) return false;
    texture = o->texture;
    replacement = o->replacement;
    return true;
}

// ---- lights and drawing

void Decor::prepare_light_offsets() {
    // Runs its work once: a model without lit materials is remembered as -1, so neither outcome
    // counts the materials again.
    if (light_offset_count != 0) return;
    const int32_t lit = count_lit_materials(model && model->get_mesh() ? model->get_mesh()->get_mesh() : nullptr);
    if (!lit) {
        light_offset_count = -1;
        return;
    }
    std::free(light_offsets);
    light_offsets = static_cast<int16_t*>(std::calloc(size_t(lit), 2));
    light_offset_count = int16_t(lit);
    // A light gets -1 only when random(4) gives 0 and the model is not one of the lit kinds. Any
    // other light gets a delay from random(120).
    for (int32_t i = 0; i < lit; ++i)
        light_offsets[i] = misc.random(4) != 0 || is_lit_model() ? int16_t(misc.random(120)) : int16_t(-1);
}

// Looks for the marks anywhere in an upper-cased copy of the model's name, so "Old_Office2" counts
// through OFFICE. The cast to uint8_t is needed because toupper is undefined for negative char
// values.
bool Decor::is_lit_model() const {
    if (!model) return false;
    std::string name = model->name;
    for (char& c : name)
        c = char(std::toupper(uint8_t(c)));
    for (const char* mark : {"-XG", "CINEMA", "LIBRARY", "OFFICE", "THEATER"})
        if (name.find(mark) != std::string::npos) return true;
    return false;
}

uint8_t Decor::is_type_enabled() {
    if (!WorldObject::is_type_enabled()) return 0;
    // The view's per-type switches count only while it is close to the selected firm; elsewhere
    // the base class's answer decides alone.
    if (city_view.is_close_to_selected_firm())
        return city_view.type_visible[uint8_t(type)] ? 1 : 0;
    return 1;
}

void Decor::update_lights() {
    // Stamped before the early return, so the model counts as in use even when the decor has no
    // actor or the glow is off.
    if (model) model->last_use_time = int32_t(sys.frame_time_ms);
    Actor* actor = actor_id ? BaseView::get_actor(actor_id) : nullptr;
    if (!actor || !sys3d.glow_enabled) return;
    apply_night_glow(actor, night_glow_level(game_time.minutes));
}

// Limits the shadow pass only; a null view counts as an ordinary pass. A shadow needs the city
// view mode, no selected firm and a city shadow detail above 0.
uint8_t Decor::can_draw_in_view(const View3D* view, int32_t) {
    if (!view || !view->shadow_pass) return 1;
    if (sys.view_mode != VIEW_MODE_CITY) return 0;
    if (city_view.get_selected_firm()) return 0;
    return game_option.shadow_detail_city > 0 ? 1 : 0;
}

// ---- saved record
// Block, packed: 0 number, 4 model slot, 8 city, 10 place, 12 placed position, 24 direction,
// 28 scale, 32 actor, 36 selected, 37 overrides slot, 41 override count, 43 offsets slot,
// 47 offset count, 49 map item.

int32_t Decor::write(File* file) {
    if (!WorldObject::write(file)) return 0;
    uint8_t b[OWN_SIZE] = {};
    // Pointers are stored as 1 or 0 in their slots. The loader does not look at these flags: it
    // goes by the two counts and by the model's names.
    const int32_t has_model = model ? 1 : 0, has_overrides = texture_overrides ? 1 : 0,
                  has_offsets = light_offsets ? 1 : 0;
    std::memcpy(b, &decor_id, 4);
    std::memcpy(b + 4, &has_model, 4);
    std::memcpy(b + 8, &city_id, 2);
    std::memcpy(b + 10, &place_id, 2);
    std::memcpy(b + 12, placed_position, 12);
    std::memcpy(b + 24, &placed_direction, 4);
    std::memcpy(b + 28, &placed_scale, 4);
    std::memset(b + 32, 0, 4); // the view's actor: a load clears it, so the file holds it cleared
    b[36] = selected;
    std::memcpy(b + 37, &has_overrides, 4);
    std::memcpy(b + 41, &texture_override_count, 2);
    std::memcpy(b + 43, &has_offsets, 4);
    std::memcpy(b + 47, &light_offset_count, 2);
    std::memcpy(b + 49, &map_item_id, 4);
    char folder[DecorInfo::FOLDER_LEN + 1] = {}, name[DecorInfo::NAME_LEN + 1] = {};
    if (model) {
        std::memcpy(folder, model->folder, sizeof folder);
        std::memcpy(name, model->name, sizeof name);
    }
    if (!file->file_write(b, OWN_SIZE) || !file->file_write(folder, sizeof folder) ||
        !file->file_write(name, sizeof name))
        return 0;
    for (int32_t i = 0; i < texture_override_count; ++i)
        if (!file->file_write(texture_overrides[i], sizeof(TextureOverride))) return 0;
    // Counts of 0 and -1 are stored in the block alone, with no bytes after it; read expects
    // delays only for a positive count.
    if (light_offset_count > 0 && light_offsets &&
        !file->file_write(light_offsets, uint32_t(light_offset_count) * 2))
        return 0;
    return 1;
}

int32_t Decor::read(File* file) {
    // The fixed part is checked as a whole before the first read; the variable part has to wait
    // until its counts are known.
    if (!file_holds_record(file, WorldObject::RECORD_SIZE + OWN_SIZE + DecorInfo::FOLDER_LEN + 1 +
                                     DecorInfo::NAME_LEN + 1))
        return 0;
    // The base data goes into a scratch object, so a failure further down leaves this decor's
    // position and type untouched.
    WorldObject object;
    if (!object.WorldObject::read(file)) return 0;
    uint8_t b[OWN_SIZE];
    char folder[DecorInfo::FOLDER_LEN + 1], name[DecorInfo::NAME_LEN + 1];
    if (!file->file_read(b, OWN_SIZE) || !file->file_read(folder, sizeof folder) ||
        !file->file_read(name, sizeof name))
        return 0;
    // The names come straight from the file, so their last byte is forced to 0 before they are
    // used as strings.
    folder[DecorInfo::FOLDER_LEN] = 0;
    name[DecorInfo::NAME_LEN] = 0;
    int16_t overrides, offsets;
    std::memcpy(&overrides, b + 41, 2);
    std::memcpy(&offsets, b + 47, 2);
    if (overrides < 0 || offsets < -1) return 0;
    // Checks the counts against the file before memory is sized by them. For example, 3 overrides
    // and 5 offsets need 3 * 66 + 5 * 2 = 208 bytes.
    if (!file_holds_record(file, int64_t(overrides) * int64_t(sizeof(TextureOverride)) +
                                     (offsets > 0 ? int64_t(offsets) * 2 : 0)))
        return 0;
    std::vector<TextureOverride> entries(static_cast<size_t>(overrides));
    for (TextureOverride& o : entries) {
        if (!file->file_read(&o, sizeof o)) return 0;
        o.texture[TextureOverride::NAME_LEN] = o.replacement[TextureOverride::NAME_LEN] = 0;
    }
    std::vector<int16_t> delays(size_t(offsets > 0 ? offsets : 0));
    if (!delays.empty() && !file->file_read(delays.data(), uint32_t(delays.size()) * 2)) return 0;

    // Only folders below the game data are searched: a saved path names no other file.
    const std::string safe = city_file::safe_folder(folder);
    // Tries a model already in the array, then loading it from its folder, then loading it by name
    // without the folder. The last try is skipped when there was no folder, as it would repeat the
    // second.
    DecorInfo* found = decor_info_array.find(name, safe.c_str());
    if (!found) found = decor_info_array.get_or_load(name, safe.c_str(), 1);
    if (!found && !safe.empty()) found = decor_info_array.get_or_load(name, "", 1);
    if (!found) return 0;

    // Nothing after this point returns 0. The old overrides must go first or the saved ones would
    // merge with them, and map_item_id, which this clears, is set again below.
    deinit();
    type = object.type;
    x = object.x, y = object.y, z = object.z;
    h_dir = object.h_dir, v_dir = object.v_dir, r_dir = object.r_dir, scale = object.scale;
    std::memcpy(&decor_id, b, 4);
    // No reference is taken here; the section reader in CitySave.cpp adds it once this returns 1.
    model = found;
    std::memcpy(&city_id, b + 8, 2);
    std::memcpy(&place_id, b + 10, 2);
    std::memcpy(placed_position, b + 12, 12);
    std::memcpy(&placed_direction, b + 24, 4);
    std::memcpy(&placed_scale, b + 28, 4);
    actor_id = 0;
    selected = b[36];
    // Goes through the usual setter, so saved entries whose texture names differ only in case
    // become one, with the later replacement.
    for (const TextureOverride& o : entries)
        set_texture_override(o.texture, o.replacement);
    light_offset_count = offsets;
    if (!delays.empty()) {
        // Allocated with malloc because deinit gives it back with free.
        light_offsets = static_cast<int16_t*>(std::malloc(delays.size() * 2));
        std::memcpy(light_offsets, delays.data(), delays.size() * 2);
    }
    std::memcpy(&map_item_id, b + 49, 4);
    return 1;
}
