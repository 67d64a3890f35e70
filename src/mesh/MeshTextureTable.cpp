/*
 * Fills the materials of a plane from a mesh record: first the texture table, then a run of
 * numbered option blocks. read takes the table entry by entry through read_entry and puts each
 * texture in slot 0 of the materials that index it; read_tags then hands each block to a method
 * that changes those materials in place. The blocks build on one another through stage_mode,
 * blend_mode, second_texture and flags, so their order in the record affects the result. Some of
 * them look up kept entries with at, which needs an earlier read with keep set.
 */
#include "mesh/MeshTextureTable.h"

#include "core/ErrorReport.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/Plane.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"
#include "shell/Sys.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t STAGE_ALPHA = 0x20000;
constexpr const char* DEFAULT_REFLECTION = "env-reflection";

// The name without its last extension ("wall.tga.bak" -> "wall.tga").
void cut_extension(char* name) {
    // A name without a dot stays whole, and one whose only dot comes first becomes empty, a case
    // tag_second tests for.
    if (char* dot = std::strrchr(name, '.')) *dot = 0;
}

// Adds bit 0x100 to the lighting word and leaves its other bits alone. blend_mode is left to the
// caller, because the value differs: 10 in tag_alpha, 21 or 10 in tag_specular_map.
void make_blended(Material& m) {
    m.lighting_word |= 0x100;
    m.pass_kind = 2;
}

// Gives up the reader's own reference.
void let_go(Texture* t) {
    if (t) texture_manager.release(t);
}

} // namespace

// The range test lets the tag methods pass positions straight from the record, including -1 for
// none, and copes with an empty table.
Texture* MeshTextureTable::at(int32_t p) const {
    return p >= 0 && p < int32_t(entries.size()) ? entries[size_t(p)] : nullptr;
}

// Each entry holds a reference of its own, so a texture that stands in the table twice is released
// twice.
void MeshTextureTable::release_all() {
    for (Texture*& t : entries) {
        let_go(t);
        t = nullptr;
    }
    entries.clear();
}

// Reads one entry: name, image size and, if the size is above 0, the image itself. The manager is
// asked for the name first; failing that, the texture is loaded by name or decoded from the
// embedded bytes. The caller receives one reference and must give it up, or gets null.
Texture* MeshTextureTable::read_entry(MeshRecordIn& in, bool only_2d, bool background) {
    char name[NAME_SIZE + 1];
    in.name20(name);
    const int32_t embedded = in.i32();
    if (!in.ok) return nullptr;
    cut_extension(name);

    if (Texture* cached = texture_manager.find(name)) {
        texture_manager.add_ref(cached);
        // The embedded image must be stepped over although it is not needed, or the next entry
        // would be read from the middle of it. A size of 0 or less means there is none.
        in.skip(embedded > 0 ? embedded : 0);
        return cached;
    }
    if (embedded < 1) {
        // A name containing "#3D#" is asked for as a cube texture unless the caller wants 2D
        // throughout.
        const int32_t kind = !only_2d && std::strstr(name, "#3D#") ? Texture::KIND_CUBE : Texture::KIND_2D;
        Texture* t = texture_manager.get(name, kind, background, false);
        sys.poll_input();
        return t;
    }
    // The size comes from the record, so it is checked before a buffer of that size is allocated.
    if (!in.has(embedded)) return nullptr;
    std::vector<uint8_t> bytes(size_t(embedded), 0);
    in.bytes(bytes.data(), embedded);
    Texture* t = texture_manager.new_texture_2d();
    // An image that cannot be decoded leaves the entry empty, without a word.
    if (!texture_manager.decode_into(t, Texture::KIND_2D, bytes.data(), bytes.size(),
                                     texture_manager.get_mip_levels())) {
        texture_manager.release(t);
        t = nullptr;
    } else {
        t->set_name(name);
    }
    sys.poll_input();
    return t;
}

bool MeshTextureTable::read(MeshRecordIn& in, Plane& plane, int32_t mb, const std::vector<int32_t>& indices,
                            int32_t count, bool keep, bool opaque_bit, bool only_2d, bool background) {
    // An entry takes at least 24 bytes, 20 for the name and 4 for the image size, so an impossible
    // count is refused before the old entries are given up.
    if (!in.has_items(count, NAME_SIZE + 4)) return false;
    release_all();
    for (int32_t p = 0; p < count; ++p) {
        Texture* t = read_entry(in, only_2d, background);
        if (!in.ok) {
            // t can be set even here, since read_entry tests in.ok only before it looks up the
            // name.
            let_go(t);
            return false;
        }
        // With keep set the alpha state is left to the option tags, so nothing is blended here.
        const bool translucent = !keep && t && t->get_alpha_kind() == 1;
        for (size_t i = 0; i < indices.size(); ++i) {
            const int32_t index = indices[i];
            // With opaque_bit, index 0x80000002 means position 2 and keeps the material from being
            // blended. Without it the index is compared as it stands, and a negative one matches
            // no entry.
            const int32_t position = opaque_bit ? index & ~OPAQUE_BIT : index;
            if (position != p) continue;
            Material& m = plane.materials[mb + int32_t(i)];
            m.set_texture(0, t);
            if (translucent && !(opaque_bit && (index & OPAQUE_BIT))) {
                m.pass_kind = 2;
                m.blend_mode = 10;
                m.stage_mode = STAGE_ALPHA;
            }
        }
        // Either the table takes over the reference from read_entry or it is given up now; the
        // materials have been handed the texture by then.
        if (keep)
            entries.push_back(t);
        else
            let_go(t);
    }
    return true;
}

// ---- option tags ----

bool MeshTextureTable::read_tags(MeshRecordIn& in, Plane& plane, SkinData* skin, int32_t mb, int32_t count,
                                 Numbering numbering) {
    // Numbers 3 and 4 depend on the kind of record. The second-texture block is 3 in animated and
    // 4 in static records; 3 means flat normals in a static record, and 4 is unknown in an
    // animated one.
    const bool anim = numbering == ANIMATED;
    // The loop succeeds only by meeting an unknown number, so a record has to close its blocks
    // with one. Running out of data while looking for it counts as damage.
    while (in.ok) {
        const int32_t tag = in.i32();
        if (!in.ok) return false;
        bool known = true;
        if (tag == 1)
            tag_alpha(in, plane, mb, count);
        else if (tag == 2)
            tag_specular(in, plane, mb, count, numbering);
        else if (tag == (anim ? 3 : 4))
            tag_second(in, plane, mb, count);
        else if (tag == 3 && !anim)
            tag_flat_normals(in, plane);
        else if (tag == 5)
            tag_doubled(in, plane, mb, count, numbering);
        else if (tag == 6)
            tag_specular_map(in, plane, skin, mb, count);
        else if (tag == 7)
            tag_glow(in, plane, mb, count);
        else if (tag == 8)
            tag_blend(in, plane, mb, count);
        else
            known = false;
        if (!known) break;
    }
    return in.ok;
}

// Needs slot 0 already filled by read, because the texture's alpha bits help to choose between the
// two kinds of transparency.
bool MeshTextureTable::tag_alpha(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count) {
    if (!in.has_items(count, 8)) return false;
    for (int32_t i = 0; i < count; ++i) {
        Material& m = plane.materials[mb + i];
        m.alpha_mode = int16_t(in.i32());
        // The second value of the pair is not used but must be read to reach the next material.
        in.i32();
        if (m.alpha_mode == -1) continue;
        // Mode 1 or a one-bit alpha texture gives pass 1 with blend mode 1; other modes, 0
        // included, give a blended pass. Mode -1 has already left the material as it was.
        if (m.alpha_mode == 1 || (m.textures[0] && m.textures[0]->get_alpha_bits() == 1)) {
            m.pass_kind = 1;
            m.blend_mode = 1;
        } else {
            make_blended(m);
            m.blend_mode = 10;
        }
        m.stage_mode = STAGE_ALPHA;
    }
    return in.ok;
}

bool MeshTextureTable::tag_specular(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count,
                                    Numbering numbering) {
    // Nine bytes per material: two 32-bit values and one byte.
    if (!in.has_items(count, 9)) return false;
    for (int32_t i = 0; i < count; ++i) {
        Material& m = plane.materials[mb + i];
        const int32_t on = in.i32();
        in.i32();
        const uint8_t lighting = in.u8();
        if (on == -1) continue;
        m.stage_mode = 19;
        // The diffuse texture is repeated in slots 1 and 2 for stage mode 19.
        m.set_texture(1, m.textures[0]);
        m.set_texture(2, m.textures[0]);
        // Keeps the result of an earlier alpha block: plain 0 becomes 30 and blended 10 becomes
        // 31, while other modes, such as 1, stay.
        if (m.blend_mode == 0)
            m.blend_mode = 30;
        else if (m.blend_mode == 10)
            m.blend_mode = 31;
        if (numbering == ANIMATED) {
            m.power = 50.0f;
        } else {
            m.power = 32.0f;
            // Sets the low three bytes and keeps the top one: 0x80000000 becomes 0x80FFFFFF.
            m.specular |= 0x00FFFFFF;
        }
        // Replaces just the low four bits, so the 0x100 set by make_blended survives: 0x103
        // becomes 0x102.
        if (lighting) m.lighting_word = (m.lighting_word & ~0xFu) | 2;
    }
    return in.ok;
}

// Items vary in length, since a name follows only when bit 0 of the reflection value is set. That
// is why in.ok is tested on each round instead of checking the whole block at the start.
bool MeshTextureTable::tag_second(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count) {
    for (int32_t i = 0; i < count && in.ok; ++i) {
        Material& m = plane.materials[mb + i];
        const int16_t number = in.i16();
        const int16_t reflection = in.i16();
        if (number >= 0) m.flags |= 0x01;
        // The number counts from 1 and second_texture from 0, so number 3 selects entries[2].
        // Number 0 sets flag 0x01 but selects nothing.
        if (number >= 1 && number <= int32_t(entries.size())) {
            m.stage_mode = 20;
            m.set_texture(1, at(number - 1));
            m.second_texture = int16_t(number - 1);
        } else {
            m.second_texture = -1;
        }
        if (!(reflection & 1)) continue;
        m.flags |= 0x02;
        char name[NAME_SIZE + 1];
        // Read also without cube textures, so the blocks after it stay in step.
        if (!in.name20(name)) return false;
        if (!sys3d.has_cube_maps) continue;
        cut_extension(name);
        if (!name[0]) continue;
        Texture* t = texture_manager.get(name, Texture::KIND_2D, false, false);
        if (!t) continue;
        // The reflection goes where the current stage mode has room: slot 2 for the mapped modes,
        // otherwise slot 1. In mode 20 slot 1 holds the second texture, which therefore moves to
        // slot 4.
        if (m.stage_mode == 9 || m.stage_mode == 48 || m.stage_mode == 50) {
            m.stage_mode = 50;
            m.set_texture(2, t);
        } else if (m.stage_mode == 20) {
            m.stage_mode = 16;
            m.set_texture(4, at(m.second_texture));
            m.set_texture(1, t);
        } else {
            m.stage_mode = 14;
            m.set_texture(1, t);
        }
        let_go(t);
    }
    return in.ok;
}

bool MeshTextureTable::tag_flat_normals(MeshRecordIn& in, Plane& plane) {
    const int32_t on = in.i32();
    // The value has been read by now, so leaving here keeps the blocks in step. Only vertex format
    // 1 matches the VertexLit layout used for the cast below.
    if (!in.ok || !on || plane.vertex_format != 1 || !plane.own_vertices()) return in.ok;
    VertexLit* v = static_cast<VertexLit*>(plane.own_vertices());
    for (int32_t i = 0; i < plane.vertex_count; ++i) {
        v[i].nx = 0;
        v[i].ny = 0;
        v[i].nz = 1;
    }
    return true;
}

// Looks at bit 0 of each value. A material that already reflects, mode 14, goes to 15 and keeps
// its textures; others go to 38 with the diffuse texture repeated. Flag 0x04 is read again by
// tag_specular_map.
bool MeshTextureTable::tag_doubled(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count,
                                   Numbering numbering) {
    if (!in.has_items(count, 2)) return false;
    for (int32_t i = 0; i < count; ++i) {
        Material& m = plane.materials[mb + i];
        if (!(in.i16() & 1)) continue;
        m.flags |= 0x04;
        if (m.stage_mode == 14) {
            m.stage_mode = 15;
        } else {
            m.stage_mode = 38;
            m.set_texture(1, m.textures[0]);
            if (numbering == ANIMATED) m.set_texture(2, m.textures[0]);
        }
        m.color_factor = 0xFFFFFFFF;
        plane.flags_a |= Plane::A_TINT;
    }
    return in.ok;
}

// Handles two separate cases per material. Without a specular map it adds reflection, a lit
// texture and blending to the existing stage mode; with one it replaces the stage mode by 47, 48
// or 50 and converts the plane's vertices to format 5. Map numbers here count from 0, unlike those
// in tag_second.
bool MeshTextureTable::tag_specular_map(MeshRecordIn& in, Plane& plane, SkinData* skin, int32_t mb,
                                        int32_t count) {
    if (!in.has_items(count, 32)) return false;
    bool converted = false;
    for (int32_t i = 0; i < count; ++i) {
        Material& m = plane.materials[mb + i];
        const int32_t blend = in.i32();
        const int32_t spec_map = in.i32();
        const int32_t spec_color = in.i32();
        int32_t spec_mask = in.i32();
        const int32_t spec_color_tex = in.i32();
        const int32_t reflect = in.i32();
        int32_t reflect_mask = in.i32();
        const int32_t reflect_map = in.i32();

        if (spec_map == -1) {
            // Format 5 may come from an earlier material in this same loop, since the conversion
            // applies to the whole plane.
            if (plane.vertex_format == 5) continue;
            if (reflect) {
                if (!sys3d.has_cube_maps) continue;
                if (reflect_map == -1) {
                    Texture* d = texture_manager.get(DEFAULT_REFLECTION, Texture::KIND_CUBE, false, false);
                    if (!d) error_report.show("Default reflection texture %s not found", DEFAULT_REFLECTION);
                    m.set_texture(1, d);
                    let_go(d);
                } else {
                    m.set_texture(1, at(reflect_map));
                }
                if (reflect_mask == -1)
                    error_report.fatal("No reflection map assigned! (model:%s)", file_name);
                m.set_texture(2, at(reflect_mask));
                if (!m.textures[2])
                    error_report.show("Reflection mask texture not found (diffuse:%s)(model:%s)",
                                      m.textures[0] ? m.textures[0]->name : "", file_name);
                // A second texture from tag_second gives way to the reflection in slot 1 and is
                // put in slot 4. Mode 38 becomes 15, the same result tag_doubled reaches from 14.
                if (m.stage_mode == 20 || m.stage_mode == 16) {
                    m.stage_mode = 16;
                    m.set_texture(4, at(m.second_texture));
                } else if (m.stage_mode == 38) {
                    m.stage_mode = 15;
                } else if (m.stage_mode != 15) {
                    m.stage_mode = 14;
                }
            }
            if (m.textures[0]) {
                // The lit texture is found by name alone: diffuse "wall" looks for "wall_L", and
                // without it the material stays as it is.
                std::string name = std::string(m.textures[0]->name) + "_L";
                if (name.size() > size_t(Texture::NAME_LEN)) name.resize(size_t(Texture::NAME_LEN));
                if (Texture* lit = texture_manager.get(name.c_str(), Texture::KIND_2D, false, false)) {
                    plane.flags_a |= Plane::A_TINT;
                    plane.flags_b |= Plane::B_GLOW_MATERIALS;
                    m.flags |= 0x10;
                    // The slot depends on what the mode already uses. Traced for a material in
                    // mode 20 that reflects: it becomes 16 above, then 18 here, with the
                    // reflection in slot 1, the mask in 2, the lit texture in 3 and the second
                    // texture in 4.
                    if (m.stage_mode == 14 || m.stage_mode == 15) {
                        m.stage_mode = 17;
                        m.set_texture(3, lit);
                    } else if (m.stage_mode == 16) {
                        m.stage_mode = 18;
                        m.set_texture(3, lit);
                    } else if (m.stage_mode == 20) {
                        m.stage_mode = 13;
                        m.set_texture(2, lit);
                    } else {
                        m.stage_mode = 12;
                        m.set_texture(1, lit);
                    }
                    // A material doubled by an earlier tag 5 block also glows.
                    if (m.flags & 0x04) {
                        m.flags |= 0x08;
                        plane.flags_a |= Plane::A_TINT;
                        plane.flags_b |= Plane::B_GLOW;
                    }
                    let_go(lit);
                }
            }
            if (blend && (m.blend_mode == 20 || m.blend_mode == 0)) {
                m.blend_mode = m.blend_mode == 20 ? 21 : 10;
                make_blended(m);
            }
            continue;
        }

        // Format 5 rules a material out only if the plane had it before this block; once this loop
        // has converted the plane, later materials must still get through.
        if (!sys3d.vs_dot3_usable || (!converted && plane.vertex_format == 5)) continue;
        // The specular map doubles as the reflection mask, so the mask number from the record is
        // overwritten.
        if (reflect) reflect_mask = spec_map;
        if (spec_color) {
            spec_mask = spec_map;
            if (spec_color_tex == -1) {
                m.specular = 0xFFEEEEEE;
                m.color_factor = 0xFFEEEEEE;
                plane.flags_a |= Plane::A_TINT;
            } else if (spec_color_tex != 0) {
                error_report.fatal("not support specular color standalone texture (model:%s)", file_name);
            }
        }
        m.set_texture(1, at(spec_map));
        m.blend_mode = 20;
        m.stage_mode = 47;
        // Mode 47 uses the map alone, 48 adds the mask, and 50 below adds a reflection in slot 2.
        if (spec_mask != -1) {
            if (spec_mask != spec_map)
                error_report.fatal("not support specular mask standalone texture (model:%s)", file_name);
            m.stage_mode = 48;
        }
        if (reflect_mask != -1) {
            if (reflect_map == -1) {
                Texture* d = texture_manager.get(DEFAULT_REFLECTION, Texture::KIND_CUBE, false, false);
                if (!d) {
                    m.stage_mode = 47;
                    continue;
                }
                m.set_texture(2, d);
                let_go(d);
            } else {
                m.set_texture(2, at(reflect_map));
            }
            m.stage_mode = 50;
        }
        if (blend) {
            m.blend_mode = 21;
            make_blended(m);
        }
        // Done once per block, at the first material that gets this far. The flag is set only if
        // the plane really ended up in format 5.
        if (!converted) {
            converted = true;
            plane.convert_vertex_format(5, skin);
            if (plane.vertex_format == 5) plane.flags_a |= Plane::A_DOT3;
        }
    }
    return in.ok;
}

// Marks the block's materials as glowing, then goes over the whole plane, because flags 0x08 and
// 0x10 may come from earlier blocks or other material ranges.
bool MeshTextureTable::tag_glow(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count) {
    if (!in.has_items(count, 6)) return false;
    for (int32_t i = 0; i < count; ++i) {
        Material& m = plane.materials[mb + i];
        const int32_t a = in.i32();
        const int16_t b = in.i16();
        if (!a || !b) continue;
        m.stage_mode = 56;
        m.blend_mode = 43;
        m.pass_kind = 3;
        m.flags |= 0x08;
        plane.flags_a |= Plane::A_TINT;
        plane.flags_b |= Plane::B_GLOW;
    }
    for (int32_t k = 0; k < plane.material_count; ++k) {
        Material& m = plane.materials[k];
        const bool lit_kind =
            m.stage_mode == 12 || m.stage_mode == 13 || m.stage_mode == 17 || m.stage_mode == 18;
        // Modes with a lit texture need both flags: mode 12 with 0x10 alone does not glow, with
        // 0x18 it does. Other modes need just 0x08.
        const bool glows = lit_kind ? (m.flags & 0x18) == 0x18 : (m.flags & 0x08) != 0;
        // Raises the top byte to 0xFF and keeps the colour: 0x00102030 becomes 0xFF102030.
        if (glows) m.set_color_factor(m.color_factor | 0xFF000000u);
    }
    return in.ok;
}

bool MeshTextureTable::tag_blend(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count) {
    if (!in.has_items(count, 8)) return false;
    for (int32_t i = 0; i < count; ++i) {
        Material& m = plane.materials[mb + i];
        const int32_t on = in.i32();
        const int16_t first = in.i16();
        const int16_t second = in.i16();
        if (on == -1) continue;
        // Both values set give 12 and the first alone gives 11; the second alone changes nothing.
        if (first && second)
            m.blend_mode = 12;
        else if (first)
            m.blend_mode = 11;
    }
    return in.ok;
}
