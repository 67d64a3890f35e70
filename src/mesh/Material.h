#pragma once
// One material of a mesh: its lighting colours, five texture slots and the draw words that
// every face of the material shares. The plane cache stores it as an 83-byte image, so the
// image's layout is fixed; in memory it is a plain record of the same fields.
#include <cstddef>
#include <cstdint>

class File;
class FileMem;
class Texture;
class View3D;
struct GfxMaterial;

struct Material {
    static constexpr int TEXTURE_SLOTS = 5;
    static constexpr size_t IMAGE_SIZE = 83;
    static constexpr uint32_t DEFAULT_COLOR = 0xFFF0F0F0; // bytes B, G, R, A = 240, 240, 240, 255

    // Colours are words 0xAARRGGBB (bytes B, G, R, A).
    uint32_t diffuse;
    uint32_t ambient;
    uint32_t specular;
    uint32_t emissive;
    float power;
    uint32_t reflection_color;
    float reflection_amount; // above 0: reflective
    uint32_t color_factor;
    uint32_t lighting_word; // cull, depth-bias level, alpha reference, ambient source
    Texture* textures[TEXTURE_SLOTS];
    int32_t stage_mode; // 0x1000000-0x1FFFFFF: a texture-effect script
    int32_t blend_mode;
    int32_t filter_mode;
    int32_t pass_kind;    // 1 opaque, 2 transparent
    uint32_t* slot_times; // null, or five times in ms, one per slot
    int16_t texture_control;
    int16_t alpha_mode;
    int16_t second_texture;
    uint8_t flags; // 0x01 second texture, 0x02 reflection texture named, 0x04, 0x08 pass 3, 0x10 glow

    void init();
    // Gives back every texture reference and the slot times.
    void clear();
    void copy_from(const Material& other);
    // Every field equal: textures and slot times by identity, floats by their bits.
    bool equals(const Material& other) const;
    bool differs(const Material& other) const { return !equals(other); }

    void set_diffuse(uint32_t color) { diffuse = color; }
    void set_emissive(uint32_t color) { emissive = color; }
    void set_color_factor(uint32_t color) { color_factor = color; }
    // The ambient colour is the material's again: the ambient source bits are cleared.
    void set_ambient(uint32_t color);
    void set_specular(uint32_t color, float new_power);
    void set_reflection(uint32_t color, float amount);
    // References move safely: the new texture gains one before the old one loses one.
    void set_texture(int slot, Texture* texture);
    void to_d3d_material(GfxMaterial* out) const;
    // 0x1000 when the view asks for it and the material draws with one of its modes.
    uint32_t view_flags(const View3D* view) const;

    // The 83-byte image; the texture and slot-time pointers are written as 0.
    void write_image(uint8_t* out) const;
    // Reads an image of at least IMAGE_SIZE bytes; false (material untouched) when shorter.
    // Pointer slots come back empty, so the material must hold no references before.
    bool read_image(const uint8_t* in, size_t size);

    // ---- cache record ----
    // The image, 5 zero bytes, then per slot the texture's kind and 65-byte name, or 0 for a
    // slot without a named texture: 1 written, 0 a failed write.
    int32_t write_cache(File& file) const;
    // 1 read, 0 a short or damaged record. The slots hold one reference each to the textures
    // found by name (a name no longer found leaves its slot empty).
    int32_t read_cache(FileMem& file, int32_t background);
};
