#pragma once
// The texture table that every mesh record carries, and the option tags that end a
// version-500/501 record: both steps of the animated and the static mesh readers.
//
// Table entries name a texture or embed its image. Records of versions 0 and 50 hand each
// texture to the materials that use it and let it go; records of 500 and 501 keep every
// entry (with the reader's reference) until the record ends, for the option tags.
#include <cstdint>
#include <vector>

class MeshRecordIn;
class Plane;
class SkinData;
class Texture;

class MeshTextureTable {
public:
    static constexpr int32_t NAME_SIZE = 20;
    static constexpr int32_t OPAQUE_BIT = int32_t(0x80000000u); // version-50 static index flag

    enum Numbering { ANIMATED, STATIC };

    std::vector<Texture*> entries; // kept entries (versions 500, 501), null where none
    const char* file_name = "";    // the record's file, for messages

    explicit MeshTextureTable(const char* name) : file_name(name) {}
    MeshTextureTable(const MeshTextureTable&) = delete;
    MeshTextureTable& operator=(const MeshTextureTable&) = delete;
    ~MeshTextureTable() { release_all(); }

    // Texture at table position p (from 0); null outside the table.
    Texture* at(int32_t p) const;
    void release_all();

    // Reads `count` entries and gives each to the materials mb + i whose index in `indices`
    // is its position. `keep` (versions 500/501) keeps the entries for the option tags;
    // otherwise translucent textures make their materials alpha-blended, except for an
    // index with OPAQUE_BIT when `opaque_bit` (static version 50). `only_2d` asks every
    // named texture as 2D. False when the record is damaged.
    bool read(MeshRecordIn& in, Plane& plane, int32_t mb, const std::vector<int32_t>& indices, int32_t count,
              bool keep, bool opaque_bit, bool only_2d, bool background);

    // Reads option-tag blocks up to the first unknown tag number, for the materials mb to
    // mb + count - 1. False when the record is damaged.
    bool read_tags(MeshRecordIn& in, Plane& plane, SkinData* skin, int32_t mb, int32_t count,
                   Numbering numbering);

private:
    Texture* read_entry(MeshRecordIn& in, bool only_2d, bool background);
    bool tag_alpha(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count);
    bool tag_specular(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count, Numbering numbering);
    bool tag_second(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count);
    bool tag_flat_normals(MeshRecordIn& in, Plane& plane);
    bool tag_doubled(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count, Numbering numbering);
    bool tag_specular_map(MeshRecordIn& in, Plane& plane, SkinData* skin, int32_t mb, int32_t count);
    bool tag_glow(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count);
    bool tag_blend(MeshRecordIn& in, Plane& plane, int32_t mb, int32_t count);
};
