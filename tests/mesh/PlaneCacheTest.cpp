// The plane cache record: its tags and layout, the texture slots of a material, a round trip
// of a plane with everything the record carries, and damaged records, which must answer 0
// without allocating by the damaged counts.
#include "PlaneBuild.h"

#include "core/File.h"
#include "core/FileMem.h"
#include "core/FileTestDir.h"
#include "core/Mem.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each tag spells its name when stored low byte first: 0x54414D50 is written as 50 4D 41 54,
// "PMAT".
constexpr int32_t PMAT = 0x54414D50, PVTX = 0x58545650, PTRI = 0x49525450, PSTP = 0x50545350,
                  PEX1 = 0x31584550, PEX2 = 0x32584550, PEND = 0x444E4550;
// A material starts with its 83-byte image and 5 bytes of padding, 88 in all; the texture slots
// follow at that offset.
constexpr size_t MATERIAL_HEAD = 83 + 5;

// Goes through a real file in a temporary directory, so the bytes compared are those that reach
// the disk. The file is closed before it is read back.
std::vector<uint8_t> write_record(Plane& p) {
    FileTestDir dir;
    File out;
    EXPECT_TRUE(out.file_create(dir.path("plane.cache").c_str(), 0, 0));
    EXPECT_EQ(p.write_cache(out), 1);
    out.file_close();
    return dir.read("plane.cache");
}

// Hands back the reader's result instead of checking it, because the damage tests expect 0 where
// the round trips expect 1. The plane may be partly filled when the result is 0.
int32_t read_record(Plane& p, const std::vector<uint8_t>& bytes) {
    FileMem in;
    in.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
    return p.read_cache(in, 0);
}

// Copies the bytes rather than casting the pointer, since fields after a 65-byte texture name or
// an odd number of 16-bit values need not be aligned.
int32_t word(const std::vector<uint8_t>& b, size_t at) {
    int32_t w = 0;
    std::memcpy(&w, b.data() + at, 4);
    return w;
}
void put_word(std::vector<uint8_t>& b, size_t at, int32_t w) {
    std::memcpy(b.data() + at, &w, 4);
}
void put_u16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    std::memcpy(b.data() + at, &v, 2);
}
// Tries each byte offset because tags need not be aligned, and returns the first match. The bound
// is written as at + 4 so that a record shorter than four bytes cannot wrap the unsigned size. A
// missing tag fails the test and returns 0.
size_t find_tag(const std::vector<uint8_t>& b, int32_t tag) {
    for (size_t at = 0; at + 4 <= b.size(); ++at)
        if (word(b, at) == tag) return at;
    ADD_FAILURE() << "tag missing";
    return 0;
}

// The textures live in the global manager for the length of a test, so a record read back can find
// the two named ones by name. The fixture holds one reference to each, and the tests compare
// counts relative to that.
struct PlaneCacheTest : ::testing::Test {
    Texture* wall = nullptr;
    Texture* sky = nullptr;
    Texture* unnamed = nullptr;
    void SetUp() override {
        wall = texture_manager.new_texture_2d();
        wall->set_name("CACHE_WALL");
        sky = texture_manager.new_cube_texture();
        sky->set_name("CACHE_SKY");
        unnamed = texture_manager.new_texture_2d();
    }
    void TearDown() override {
        texture_manager.release(wall);
        texture_manager.release(sky);
        texture_manager.release(unnamed);
    }

    // Two bones, three materials (textures in slots 0 and 2 of the first, an unnamed one in
    // slot 4), five vertices, a triangle, a line and a point, strips for materials 0 and 2.
    void build_full(Plane& p) {
        p.create(5, 3, 3, 2);
        VertexLit* v = static_cast<VertexLit*>(p.own_vertices());
        // Positions, colours and texture coordinates differ from vertex to vertex, so a shifted or
        // swapped vertex shows up in the byte comparison.
        for (int i = 0; i < 5; ++i)
            v[i] = {float(i),     float(i * i),    -float(i), 0.25f, 0.5f, 0.75f, 0xFF102030u + uint32_t(i),
                    float(i) / 8, 1 - float(i) / 8};
        // The arguments are face, material, then vertices: the triangle uses material 0, the line
        // material 2 and the point material 1. The line and the point are what set
        // has_non_triangles.
        p.set_face(0, 0, 0, 1, 2);
        p.set_line(1, 2, 2, 3);
        p.set_point(2, 1, 4);
        p.world_space = 1;
        p.bones[0].local._41 = 7;
        p.bones[1].local._11 = 2;
        p.bones[1].local._43 = -3;
        Material& m0 = p.materials[0];
        m0.set_texture(0, wall);
        m0.set_texture(2, sky);
        m0.set_texture(4, unnamed);
        m0.set_diffuse(0x80112233);
        m0.blend_mode = 26;
        Material& m1 = p.materials[1];
        m1.set_specular(0x00445566, 12.5f);
        // Slot times are not part of the record. They are set here so that the tests can see them
        // come back as null.
        m1.slot_times = static_cast<uint32_t*>(mem_alloc_zero(5 * sizeof(uint32_t)));
        m1.slot_times[2] = 400;
        Material& m2 = p.materials[2];
        m2.set_reflection(0x01020304, 0.5f);
        m2.stage_mode = 0x1000002;
        m2.texture_control = 3;
        m2.alpha_mode = -2;
        m2.flags = 0x18;
        // A strip of n triangles needs n + 2 indices: two triangles take 4 and one takes 3.
        // Material 1 has no strip, so the lengths are 4, 0 and 3, together 7 indices for 3
        // triangles.
        const int32_t s0 = p.add_strip(0, 2);
        for (int k = 0; k < 4; ++k)
            p.strip_indices[s0 + k] = uint16_t(k);
        const int32_t s2 = p.add_strip(2, 1);
        for (int k = 0; k < 3; ++k)
            p.strip_indices[s2 + k] = uint16_t(2 + k);
        p.set_use_strips(1);
        p.set_changed(Plane::CHANGED_ALL);
    }
};

} // namespace

TEST_F(PlaneCacheTest, PlaneWithoutStripsWritesTheTableInOrder) {
    Plane p;
    build_quad(p);
    const std::vector<uint8_t> b = write_record(p);
    // The head is two words and one 64-byte matrix per bone, so with a single bone the material
    // tag lies at 8 + 64 = 72.
    EXPECT_EQ(word(b, 0), 1) << "vertex format";
    EXPECT_EQ(word(b, 4), 1) << "bone count";
    EXPECT_EQ(std::memcmp(b.data() + 8, &p.bones[0].local, 64), 0);
    EXPECT_EQ(word(b, 72), PMAT);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 72), 4), "PMAT");
    EXPECT_EQ(word(b, 76), 1);
    uint8_t image[83];
    p.materials[0].write_image(image);
    EXPECT_EQ(std::memcmp(b.data() + 80, image, 83), 0);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(b[80 + 83 + k], 0) << "padding";
    // An empty slot is a single zero word with no name after it. Five of them take 20 bytes, which
    // puts the vertex tag at 80 + 88 + 20 = 188.
    for (size_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(word(b, 80 + MATERIAL_HEAD + 4 * slot), 0) << "empty slot " << slot;
    size_t at = 80 + MATERIAL_HEAD + 20;
    EXPECT_EQ(word(b, at), PVTX);
    EXPECT_EQ(word(b, at + 4), 0) << "world-space flag";
    EXPECT_EQ(word(b, at + 8), 4);
    EXPECT_EQ(std::memcmp(b.data() + at + 12, p.own_vertices(), 4 * sizeof(VertexLit)), 0);
    // Tag, flag and count take 12 bytes and four 36-byte vertices take 144, so the triangle tag
    // lies at 188 + 156 = 344.
    at += 12 + 4 * sizeof(VertexLit);
    EXPECT_EQ(word(b, at), PTRI);
    EXPECT_EQ(word(b, at + 4), 0);
    EXPECT_EQ(word(b, at + 8), 2);
    EXPECT_EQ(std::memcmp(b.data() + at + 12, p.faces, 12), 0);
    // Past the 12-byte head come two faces of three 16-bit indices (12 bytes) and two 16-bit
    // material numbers (4 bytes), so the strip tag lies at 344 + 28 = 372.
    at += 12 + 12 + 4;
    EXPECT_EQ(word(b, at), PSTP);
    EXPECT_EQ(word(b, at + 4), 0) << "no strips: the flag alone";
    // With nothing to carry, both extension blocks are a tag and a zero word. The record therefore
    // ends at 372 + 8 + 20 = 400 bytes.
    const int32_t tail[] = {PEX1, 0, PEX2, 0, PEND};
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(word(b, at + 8 + 4 * k), tail[k]) << k;
    EXPECT_EQ(b.size(), at + 8 + 20) << "nothing after PEND";
}

TEST_F(PlaneCacheTest, TextureSlotsWriteKindAndNameAndReadBackWithOneReference) {
    Plane p;
    build_full(p);
    const std::vector<uint8_t> b = write_record(p);
    // Slots have no fixed size: a named texture takes a kind word and a 65-byte name field, 69
    // bytes, while an empty slot takes 4. The offset has to be advanced slot by slot.
    size_t at = find_tag(b, PMAT) + 8 + MATERIAL_HEAD;
    EXPECT_EQ(word(b, at), Texture::KIND_2D);
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + at + 4), "CACHE_WALL");
    EXPECT_EQ(b[at + 4 + 64], 0);
    at += 4 + 65;
    EXPECT_EQ(word(b, at), 0) << "slot 1";
    EXPECT_EQ(word(b, at + 4), Texture::KIND_CUBE);
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + at + 8), "CACHE_SKY");
    at += 8 + 65;
    EXPECT_EQ(word(b, at), 0) << "slot 3";
    EXPECT_EQ(word(b, at + 4), 0) << "an unnamed texture is not cached";

    // The counts are noted before reading, and the inner block destroys the plane, so the counts
    // after it show whether what reading took was given back.
    const int32_t wall_refs = wall->refcount, sky_refs = sky->refcount;
    {
        Plane back;
        ASSERT_EQ(read_record(back, b), 1);
        const Material& m0 = back.materials[0];
        EXPECT_EQ(m0.textures[0], wall);
        EXPECT_EQ(m0.textures[1], nullptr);
        EXPECT_EQ(m0.textures[2], sky);
        EXPECT_EQ(m0.textures[3], nullptr);
        EXPECT_EQ(m0.textures[4], nullptr);
        EXPECT_EQ(wall->refcount, wall_refs + 1);
        EXPECT_EQ(sky->refcount, sky_refs + 1);
    }
    EXPECT_EQ(wall->refcount, wall_refs) << "the material held exactly one reference";
    EXPECT_EQ(sky->refcount, sky_refs);
}

TEST_F(PlaneCacheTest, RoundTripKeepsGeometryStripsBonesAndMaterials) {
    Plane p;
    build_full(p);
    const std::vector<uint8_t> b = write_record(p);
    Plane back;
    ASSERT_EQ(read_record(back, b), 1);

    // The sizes are asserted before the arrays are compared, because each memcmp below relies on
    // both sides having that many elements.
    EXPECT_EQ(back.vertex_format, 1);
    ASSERT_EQ(back.bone_count, 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(std::memcmp(&back.bones[k].local, &p.bones[k].local, sizeof(D3DMATRIX)), 0) << k;
    EXPECT_EQ(back.world_space, 1);
    ASSERT_EQ(back.vertex_count, 5);
    EXPECT_EQ(std::memcmp(back.own_vertices(), p.own_vertices(), 5 * sizeof(VertexLit)), 0);
    ASSERT_EQ(back.face_count, 3);
    EXPECT_EQ(back.has_non_triangles, 1);
    EXPECT_EQ(std::memcmp(back.faces, p.faces, 3 * sizeof(PlaneFace)), 0);
    EXPECT_EQ(std::memcmp(back.face_materials, p.face_materials, 3 * sizeof(uint16_t)), 0);

    EXPECT_EQ(back.has_strips, 1);
    EXPECT_EQ(back.use_strips, 1);
    EXPECT_EQ(back.strip_triangles, 3);
    ASSERT_EQ(back.strip_index_count, 7);
    // Three lengths are compared, one per material, including the zero of material 1.
    EXPECT_EQ(std::memcmp(back.strip_lengths, p.strip_lengths, 3 * sizeof(uint16_t)), 0);
    EXPECT_EQ(std::memcmp(back.strip_indices, p.strip_indices, 7 * sizeof(uint16_t)), 0);

    ASSERT_EQ(back.material_count, 3);
    for (int m = 0; m < 3; ++m) {
        uint8_t want[83], got[83];
        // The 83-byte image stands for the material's plain values. Textures are left out here;
        // the slot test checks them.
        p.materials[m].write_image(want);
        back.materials[m].write_image(got);
        EXPECT_EQ(std::memcmp(want, got, 83), 0) << "material " << m;
        EXPECT_EQ(back.materials[m].slot_times, nullptr);
    }
    // A plane just read counts as wholly changed, although the source's own flags are not
    // compared.
    EXPECT_EQ(back.change_flags, Plane::CHANGED_ALL);

    // Written again, the plane read back gives the same bytes.
    EXPECT_EQ(write_record(back), b);
}

TEST_F(PlaneCacheTest, InstanceWritesItsSourceGeometry) {
    Plane p;
    build_full(p);
    Plane instance;
    // The instance has no vertices of its own, so writing its own count would give an empty
    // record. Equal bytes show that the writer went to the source plane.
    instance.init_instance(&p, 1);
    ASSERT_EQ(instance.vertex_count, 0) << "shares the source's arrays";
    EXPECT_EQ(write_record(instance), write_record(p));
}

TEST_F(PlaneCacheTest, MaterialReadGivesBackWhatItHeld) {
    Plane p;
    build_full(p);
    FileTestDir dir;
    File out;
    ASSERT_TRUE(out.file_create(dir.path("m.cache").c_str(), 0, 0));
    ASSERT_EQ(p.materials[0].write_cache(out), 1);
    out.file_close();
    const std::vector<uint8_t> b = dir.read("m.cache");
    // 88 bytes of head, two named slots of 69 and three empty ones of 4 make 238.
    EXPECT_EQ(b.size(), MATERIAL_HEAD + 2 * (4 + 65) + 3 * 4);

    Material m{};
    m.init();
    // The material starts with a texture in a slot that the record leaves empty, and with slot
    // times, so reading has something old to get rid of.
    m.set_texture(1, unnamed);
    m.slot_times = static_cast<uint32_t*>(mem_alloc_zero(5 * sizeof(uint32_t)));
    const int32_t unnamed_refs = unnamed->refcount;
    FileMem in;
    in.file_open_mem(b.data(), int32_t(b.size()), 0, 0);
    ASSERT_EQ(m.read_cache(in, 0), 1);
    EXPECT_EQ(unnamed->refcount, unnamed_refs - 1) << "the texture it held was released";
    EXPECT_EQ(m.textures[1], nullptr);
    EXPECT_EQ(m.slot_times, nullptr);
    EXPECT_EQ(m.textures[0], wall);
    // The reader must stop exactly at the end of its own data, because in a plane record the next
    // material or tag follows directly.
    EXPECT_EQ(in.file_pos(), int32_t(b.size()));
    m.clear();
}

TEST_F(PlaneCacheTest, OtherVertexFormatsRoundTripWithTheirStride) {
    for (int format : {2, 8, 9}) {
        Plane p;
        build_quad(p);
        // Converting the same quad gives a plane of each format without writing separate vertices.
        // The stride is asked for, not assumed, as it decides how many bytes are compared.
        p.convert_vertex_format(format, nullptr);
        const std::vector<uint8_t> b = write_record(p);
        Plane back;
        ASSERT_EQ(read_record(back, b), 1) << format;
        EXPECT_EQ(back.vertex_format, format);
        int32_t stride = 0;
        ASSERT_NE(back.get_vertices(&stride), nullptr);
        EXPECT_EQ(std::memcmp(back.get_vertices(nullptr), p.get_vertices(nullptr), size_t(4 * stride)), 0);
    }
}

TEST_F(PlaneCacheTest, DamagedTriangleTagFailsAfterTheVertices) {
    Plane p;
    build_full(p);
    std::vector<uint8_t> b = write_record(p);
    // Flipping bit 0x20 of the second byte turns the T of the tag into a lower-case t, a damage of
    // a single bit.
    b[find_tag(b, PTRI) + 1] ^= 0x20;
    Plane back;
    EXPECT_EQ(read_record(back, b), 0);
    // A failed read does not empty the plane: what came before the bad tag stays. A caller has to
    // go by the result, not by whether the plane holds data.
    EXPECT_EQ(back.vertex_count, 5) << "the vertices were read before the tag";
    EXPECT_EQ(back.face_count, 0);
}

TEST_F(PlaneCacheTest, BumpRecordWithoutTheShaderPathIsRefused) {
    // Without the vertex-shader path format 5 is read with format 2's stride, so the next tag
    // falls inside the vertices and the entry is refused like a damaged one.
    VertexShaderManager* const shaders = sys3d.vs_manager;
    sys3d.vs_manager = nullptr;
    Plane p(5);
    p.create(3, 1, 1, 1);
    std::memset(p.own_vertices(), 0, 3 * vertex_format_info(5)->stride);
    p.set_face(0, 0, 0, 1, 2);
    const std::vector<uint8_t> b = write_record(p);
    Plane back;
    EXPECT_EQ(read_record(back, b), 0);
    // The manager is shared by other tests. The check above is an EXPECT and not an ASSERT, which
    // would return on failure and skip this line.
    sys3d.vs_manager = shaders;
}

TEST_F(PlaneCacheTest, DamagedCountsAndIndicesFailWithoutAllocatingByThem) {
    Plane p;
    build_full(p);
    const std::vector<uint8_t> good = write_record(p);
    // The offsets are taken once from the undamaged record. They stay valid for the copies because
    // a case overwrites bytes without moving any.
    const size_t pmat = find_tag(good, PMAT), pvtx = find_tag(good, PVTX), ptri = find_tag(good, PTRI),
                 pstp = find_tag(good, PSTP);
    const size_t first_slot = pmat + 8 + MATERIAL_HEAD;
    // Tag, flag and total are 12 bytes and the three 16-bit lengths 6 more, so the index count
    // sits at pstp + 18 and the first index 4 bytes later.
    const size_t strip_count = pstp + 12 + 3 * 2; // after the flag, the total and three lengths
    // u16 marks fields two bytes wide. Writing a whole word there would also spoil the
    // neighbouring value and blur which check refused the record.
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
        bool u16;
    };
    // The limits follow from build_full: five vertices make 4 the last valid index, so 5 is the
    // first bad one. Changing the first strip length from 4 to 3 makes the lengths add up to 6
    // against a count of 7.
    const Case cases[] = {
        {"vertex format 0", 0, 0, false},
        {"vertex format 10", 0, 10, false},
        {"negative bone count", 4, -1, false},
        {"bone count beyond a byte", 4, 256, false},
        {"bones beyond the record", 4, 200, false},
        {"negative material count", pmat + 4, -1, false},
        {"materials beyond the record", pmat + 4, 0x00FFFFFF, false},
        {"unknown texture kind", first_slot, 7, false},
        {"negative vertex count", pvtx + 8, -5, false},
        {"vertices beyond the record", pvtx + 8, 0x7FFFFFFF, false},
        {"faces beyond the record", ptri + 8, 0x10000000, false},
        {"face index past the vertices", ptri + 12, 5, true},
        {"line index past the vertices", ptri + 12 + 6 + 2, 9, true},
        {"strip lengths that disagree with the index count", pstp + 12, 3, true},
        {"strip indices beyond the record", strip_count, 0x40000000, false},
        {"strip index past the vertices", strip_count + 4, 5, true},
        {"damaged end tag", good.size() - 4, PEX1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        if (c.u16)
            put_u16(b, c.at, uint16_t(c.value));
        else
            put_word(b, c.at, c.value);
        Plane back;
        EXPECT_EQ(read_record(back, b), 0) << c.what;
        // The record's byte size is a loose but sufficient limit: a capacity taken from a damaged
        // count such as 0x7FFFFFFF would go far beyond it.
        const int32_t bound = int32_t(b.size());
        EXPECT_LE(back.vertex_capacity, bound) << c.what;
        EXPECT_LE(back.face_capacity, bound) << c.what;
        EXPECT_LE(back.material_capacity, bound) << c.what;
        EXPECT_LE(back.strip_capacity, bound) << c.what;
    }

    // Every record cut short fails, wherever it ends.
    for (size_t n = 0; n < good.size(); ++n) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        Plane back;
        EXPECT_EQ(read_record(back, cut), 0) << "cut at " << n;
    }
}
