/*
 * Manages a material's values and the references it holds, and packs it into a fixed image and
 * back. Textures are counted by texture_manager and the slot times are a block of the material's
 * own, so set_texture and copy_from keep the counts right and clear gives both back. init and
 * read_image overwrite these pointers without releasing them, so a material in use must be cleared
 * first. Writing and reading share one walk over the fields, which keeps the two directions in
 * step.
 */
#include "mesh/Material.h"

#include "core/Mem.h"
#include "platform/gfx/GfxTypes.h"
#include "render/TextureManager.h"
#include "scene/View3D.h"

#include <cstring>

namespace {
constexpr size_t SLOT_TIMES_BYTES = 5 * sizeof(uint32_t);

// Image offsets of the fields that follow the five pointer slots.
constexpr size_t OFF_TEXTURES = 36;
// Five texture pointers of 4 bytes each follow offset 36: 36 + 20 = 56.
constexpr size_t OFF_STAGE = 56;
// Four stage words and one 4-byte slot-time pointer: 56 + 16 + 4 = 76.
constexpr size_t OFF_CONTROL = 76;
static_assert(OFF_TEXTURES == 9 * 4, "the colours fill the image up to the texture pointers");

// 0x80FF0000 gives red 1.0, green and blue 0 and alpha 128 / 255, about 0.502.
GfxColorValue color_value(uint32_t c) {
    return {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
            float(c >> 24) / 255.0f};
}

// Comparing bits makes a NaN equal to an identical NaN, and 0.0 different from -0.0.
uint32_t float_bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The image is little-endian like the machines the game runs on.
template <class T> void put(uint8_t* out, size_t& at, T v) {
    // The member's own type sets its width in the image, so changing a type shifts all that
    // follows in its run.
    std::memcpy(out + at, &v, sizeof v);
    at += sizeof v;
}
template <class T> void get(const uint8_t* in, size_t& at, T& v) {
    std::memcpy(&v, in + at, sizeof v);
    at += sizeof v;
}
} // namespace

void Material::init() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    diffuse = ambient = specular = DEFAULT_COLOR;
    power = 32.0f;
    stage_mode = 1;
    pass_kind = 1;
    color_factor = 0xFFFFFFFF;
}

void Material::clear() {
    // Slots are emptied as they are released, so a second clear releases no texture twice.
    for (Texture*& t : textures)
        if (t) {
            texture_manager.release(t);
            t = nullptr;
        }
    mem_del(slot_times);
}

void Material::copy_from(const Material& other) {
    if (&other == this) return;
    diffuse = other.diffuse;
    ambient = other.ambient;
    specular = other.specular;
    emissive = other.emissive;
    power = other.power;
    reflection_color = other.reflection_color;
    reflection_amount = other.reflection_amount;
    for (int s = 0; s < TEXTURE_SLOTS; ++s)
        set_texture(s, other.textures[s]);
    stage_mode = other.stage_mode;
    blend_mode = other.blend_mode;
    filter_mode = other.filter_mode;
    pass_kind = other.pass_kind;
    lighting_word = other.lighting_word;
    color_factor = other.color_factor;
    // Only bits 0x04, 0x08 and 0x10 are taken over; the others stay. Flags 0x03 with a source of
    // 0x15 become 0x03 | 0x14 = 0x17.
    flags = uint8_t((flags & ~0x1C) | (other.flags & 0x1C));
    texture_control = other.texture_control;
    alpha_mode = other.alpha_mode;
    second_texture = other.second_texture;
    if (other.slot_times) {
        // The five times are copied, not the pointer, since each material frees its own block; a
        // block already there is reused.
        if (!slot_times) slot_times = static_cast<uint32_t*>(mem_alloc_zero(SLOT_TIMES_BYTES));
        std::memcpy(slot_times, other.slot_times, SLOT_TIMES_BYTES);
    } else {
        mem_del(slot_times);
    }
}

// As slot times are compared by pointer, a copy made by copy_from differs from a source that has
// slot times.
bool Material::equals(const Material& o) const {
    if (diffuse != o.diffuse || ambient != o.ambient || specular != o.specular || emissive != o.emissive ||
        float_bits(power) != float_bits(o.power) || reflection_color != o.reflection_color ||
        float_bits(reflection_amount) != float_bits(o.reflection_amount) || color_factor != o.color_factor ||
        lighting_word != o.lighting_word)
        return false;
    for (int s = 0; s < TEXTURE_SLOTS; ++s)
        if (textures[s] != o.textures[s]) return false;
    return stage_mode == o.stage_mode && blend_mode == o.blend_mode && filter_mode == o.filter_mode &&
           pass_kind == o.pass_kind && slot_times == o.slot_times && texture_control == o.texture_control &&
           alpha_mode == o.alpha_mode && second_texture == o.second_texture && flags == o.flags;
}

void Material::set_ambient(uint32_t color) {
    ambient = color;
    // Clears bits 12 to 15 and leaves the rest: 0x1234 becomes 0x0234.
    lighting_word &= ~0xF000u;
}

void Material::set_specular(uint32_t color, float new_power) {
    specular = color;
    power = new_power;
}

void Material::set_reflection(uint32_t color, float amount) {
    reflection_color = color;
    reflection_amount = amount;
}

void Material::set_texture(int slot, Texture* texture) {
    if (slot < 0 || slot >= TEXTURE_SLOTS) return;
    // If the slot already holds this texture by its last reference, releasing first could destroy
    // it before it is stored again.
    if (texture) texture_manager.add_ref(texture);
    if (textures[slot]) texture_manager.release(textures[slot]);
    textures[slot] = texture;
}

void Material::to_d3d_material(GfxMaterial* out) const {
    out->diffuse = color_value(diffuse);
    out->ambient = color_value(ambient);
    out->specular = color_value(specular);
    out->emissive = color_value(emissive);
    out->power = power;
}

uint32_t Material::view_flags(const View3D* view) const {
    if (view && view->stage_flag_switch && (stage_mode == 14 || blend_mode == 30 || blend_mode == 31))
        return 0x1000;
    return 0;
}

namespace {
// The image's fields in their three runs: the colours from 0, the stage fields from
// OFF_STAGE and the control fields from OFF_CONTROL; the texture and slot-time pointers
// between them have no meaning on disk.
template <class M, class Field> void each_image_field(M& m, Field field) {
    // The callback advances the offset by each field's size, so the order of these calls is the
    // disk format. Nine 4-byte fields end at 36, where the pointers are skipped.
    size_t at = 0;
    field(at, m.diffuse);
    field(at, m.ambient);
    field(at, m.specular);
    field(at, m.emissive);
    field(at, m.power);
    field(at, m.reflection_color);
    field(at, m.reflection_amount);
    field(at, m.color_factor);
    field(at, m.lighting_word);
    at = OFF_STAGE;
    field(at, m.stage_mode);
    field(at, m.blend_mode);
    field(at, m.filter_mode);
    field(at, m.pass_kind);
    // Three 2-byte fields and one byte end the image: 76 + 6 + 1 = 83.
    at = OFF_CONTROL;
    field(at, m.texture_control);
    field(at, m.alpha_mode);
    field(at, m.second_texture);
    field(at, m.flags);
}
} // namespace

void Material::write_image(uint8_t* out) const {
    std::memset(out, 0, IMAGE_SIZE); // the pointers are written as 0
    each_image_field(*this, [out](size_t& at, const auto& v) { put(out, at, v); });
}

bool Material::read_image(const uint8_t* in, size_t size) {
    if (!in || size < IMAGE_SIZE) return false;
    each_image_field(*this, [in](size_t& at, auto& v) { get(in, at, v); });
    // A fresh Material has uninitialised pointers and the image holds none, so they are set to
    // null here.
    for (Texture*& t : textures)
        t = nullptr;
    slot_times = nullptr;
    return true;
}
