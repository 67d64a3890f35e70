#pragma once
// The engine's one polygon mesh: vertices in one of the vertex formats 1 to 9, faces of
// three 16-bit indices (a line when the third is 0xFFFF, a point when the last two are),
// materials, the bone nodes that place it, up to four levels of detail, two attached part
// planes and the device buffers built from its data.
//
// An instance shares its source's vertices, faces and device buffers until its first
// geometry change, which copies them (unshare); reads and picking borrow the source's data.
// Every array is taken through the memory manager; the plane owns its arrays, materials,
// bones, levels of detail and part planes.
#include "mesh/Material.h"
#include "platform/math/MathTypes.h"
#include "render/LostDeviceNode.h"

#include <cstdint>

class File;
class FileMem;
class GfxBuffer;
class RenderBatch;
class Sector;
class SkinData;
class TransformNode;
class View3D;
struct PlaneLoadState;
struct Segment;
struct StaticLoadState;

class Light;
struct VertexLit;

struct PlaneFace {
    uint16_t v[3];
};
static_assert(sizeof(PlaneFace) == 6, "face layout");

// The device primitive of face i: 4 triangle list, 2 line list (third index 0xFFFF), 1 point
// list (second and third 0xFFFF).
int32_t face_primitive_type(const PlaneFace* faces, int32_t i);

struct PlaneVertexRange {
    uint16_t low;
    uint16_t high;
};

class Plane {
public:
    static constexpr uint16_t NO_INDEX = 0xFFFF;
    static constexpr int FORMATS = 9;
    static constexpr int LOD_LEVELS = 4;
    static constexpr int VERTEX_SPARE = 31;
    static constexpr int FACE_SPARE = 7;
    static constexpr int PALETTE_BLOCK = 40; // bones per upload of the bone palette
    static constexpr int BONE_PALETTE_CONSTANT = 13;

    // set_changed bits
    enum : uint32_t {
        CHANGED_MATERIALS = 1,
        CHANGED_VERTICES = 2,
        CHANGED_FACES = 4,
        CHANGED_ALL = 0xFFFFFFFF
    };
    // flag byte A
    enum : uint8_t {
        A_TANGENTS = 0x01,
        A_TANGENTS_BOUND = 0x02,
        A_DOT3 = 0x04,
        A_SCATTERING = 0x08,
        A_TINT = 0x10,
        A_CEL = 0x20,
        A_SCATTERING_FOG = 0x40,
        A_SPARE = 0x80,
    };
    // flag byte B
    enum : uint8_t { B_GLOW = 0x01, B_GLOW_MATERIALS = 0x02 };

    TransformNode* bones;         // bone_count nodes; node 0 places the plane
    TransformNode* scale_nodes;   // per-bone scaling, inheritance mode 1
    TransformNode* unscale_nodes; // inheritance mode 2
    uint32_t scale_chain_active;
    int8_t vertex_format;
    int8_t buffer_mode; // 0 static device buffers, 1 drawn through the dynamic buffers
    uint8_t bone_count;
    uint8_t owns_bones;
    uint8_t has_non_triangles;
    uint8_t pass2_state; // 255 unknown, 0 some material draws in pass 2, 1 none
    uint8_t modified;
    uint8_t is_instance;
    Plane* source; // not owned
    int32_t vertex_count;
    int32_t vertex_capacity;
    int32_t world_space;
    void* vertices[FORMATS]; // one array per format 1-9; at rest only the current one
    uint32_t color;          // 0xAARRGGBB; alpha is the fade alpha
    int32_t face_count;
    int32_t face_capacity;
    PlaneFace* faces;
    uint16_t* face_materials;
    uint16_t* material_face_end;             // per material; null until grouped
    PlaneVertexRange* material_vertex_range; // per material; null until grouped
    int8_t use_strips;
    int8_t has_strips;
    uint16_t strip_triangles;
    uint16_t* strip_lengths; // per material
    int32_t strip_capacity;
    int32_t strip_index_count;
    uint16_t* strip_indices;
    int32_t material_count;
    int32_t material_capacity;
    Material* materials;
    int32_t texture_control;
    int32_t texture_transform; // 0 not looked up, -1 none
    uint32_t texture_transform_value;
    int32_t owner_kind; // 4 an Actor, 6 a billboard with its own projection, 10 city objects
    void* owner;        // not owned
    Sector* sector;     // not owned
    D3DVECTOR centre;   // reference point of the level-of-detail distance
    D3DMATRIX* material_texture_matrices; // per material
    int32_t* material_texture_stage;      // per material, -1 none
    int32_t levels[2];
    int32_t reflection_limits[2];
    uint32_t change_flags;
    GfxBuffer* vertex_buffer;
    GfxBuffer* index_buffer;
    LostDeviceNode device_entry;
    int32_t batch_keys_valid;
    int32_t batch_keys_inline[4];
    int32_t* batch_keys; // per material of capacity, once there are more than 4
    Plane* lods[LOD_LEVELS];
    float lod_distance;
    int8_t lod_count;
    Plane* lod_parent; // not owned
    Plane* part_s;
    Plane* part_v;
    Plane* attached_to; // on a part plane: its owner
    uint8_t flags_a;
    uint8_t flags_b;
    uint16_t* weld_map;
    int32_t stencil_mark;
    int32_t draw_mode;
    int8_t shadow_cast_level;
    int8_t shadow_receive_level;
    int16_t in_sector_list;

    Plane(int8_t format = 1, int8_t mode = 0);
    ~Plane();
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;

    // A plane in a block of the memory manager, and its end.
    static Plane* make_new(int8_t format = 1, int8_t mode = 0);
    static void free_plane(Plane*& plane);

    // ---- life ----
    void init_like(const Plane& other);
    void init_instance(Plane* from, int32_t share);
    void create(int32_t new_vertex_count, int32_t new_face_count, int32_t new_material_count,
                int32_t new_bone_count);
    void clear();
    void reset();
    int32_t unshare();

    // ---- filling ----
    int32_t add_materials(int32_t n);
    int32_t add_vertices(int32_t n, int32_t spare);
    // The vertex array of the current format and its stride; an instance answers its source's.
    void* get_vertices(int32_t* stride) const;
    int32_t add_faces(int32_t n, int32_t spare);
    void set_face(int32_t i, int32_t material, int32_t a, int32_t b, int32_t c);
    void set_line(int32_t i, int32_t material, int32_t a, int32_t b);
    void set_point(int32_t i, int32_t material, int32_t a);

    // Every material whose first slot holds a texture takes this one there, marked changed;
    // with `levels` the same on each level of detail. Null changes nothing.
    void put_first_texture(Texture* texture, bool levels);

    // ---- change and draw preparation ----
    void set_changed(uint32_t bits);
    int32_t rebuild_buffers();
    void on_device_event(int32_t event);
    bool can_render() const;
    bool uses_pass(int32_t pass) const;
    uint32_t view_flags(const View3D* view) const;
    void update_pass2_state();
    bool passes_level_filter(const View3D* view) const;
    bool has_reflective_material() const;
    void set_level(int32_t i, int32_t value, int32_t zero_both);
    void set_reflection_limit(int32_t i, int32_t value, int32_t zero_both);

    // ---- levels of detail and bones ----
    void set_lod_params(int32_t count, float distance) {
        lod_count = int8_t(count);
        lod_distance = distance;
    }
    Plane* set_lod(int32_t level, Plane* plane);
    void set_lod_parent(Plane* parent, int32_t level);
    // With fallback the level is lowered until a sub-plane exists (null at level 0).
    Plane* get_lod(int32_t* level, int32_t fallback) const;
    int32_t select_lod(const View3D* view) const;
    void delete_lod(int32_t level);
    void delete_lods();
    void share_bones(const Plane& other);
    void release_bones();

    // ---- links ----
    void set_owner(void* new_owner);
    void set_sector(Sector* new_sector) { sector = new_sector; }
    void add_to_sector();
    void remove_from_sector();
    void attach_part_s(Plane* plane);
    void attach_part_v(Plane* plane);
    Plane* get_part_s() const { return part_s; }
    Plane* get_part_v() const { return part_v; }
    void set_stencil_mark(int32_t value) { stencil_mark = value; }
    int32_t get_stencil_mark() const;
    // Stores the draw mode (2 bump-environment frames); mode 1 runs its two preparation
    // hooks, which have nothing to prepare.
    void set_draw_mode(int32_t mode);
    // Bump-environment drawing of the plane: 0 off, 2 on (the draw mode).
    void set_bump_mode(int32_t mode) { set_draw_mode(mode); }
    // A query kept for its callers to come: it always answers 0.
    int32_t query_reserved() const { return 0; }
    bool is_glow() const { return flags_b & B_GLOW; }
    // Draws the reflection of material m's faces into the render-target texture and writes the
    // texture matrix that projects it; false when nothing was drawn.
    bool render_reflection(int32_t m, View3D* view, Texture* target, D3DMATRIX* out_matrix);
    // Draws the mirror reflection of the plane's mirror material into the current frame.
    void draw_mirror(View3D* view);
    // Gives material 0, in `slot`, a bump texture of the slopes of its slot-0 texture, shared
    // by name ("-EB" added); false when none can be made.
    bool make_bump_texture(int32_t slot);

    // ---- geometry operations ----
    void convert_vertex_format(int32_t format, SkinData* skin);
    void append_plane(Plane& other, int32_t keep_space, int32_t merge_mode);
    void copy_strips(const Plane& other);
    void group_faces_by_material(int32_t sort);
    int32_t add_strip(int32_t material, int32_t n);
    void clear_strips(int32_t free_arrays);
    int32_t set_use_strips(int32_t on);
    int32_t compute_tangents();
    int32_t bind_tangents(SkinData* skin);
    void set_bone_scale(int32_t bone, float sx, float sy, float sz, int32_t inverse);
    void set_bone_offset(int32_t bone, float x, float y, float z);
    void set_bone_rotation(int32_t bone, float angle1, float angle2, float angle3);
    void upload_bone_palette();
    void bake_transform();
    // 0 for no hit, else the index + 1 of the nearest face hit within the segment.
    int32_t intersect_segment(float* t, const Segment& segment, int32_t two_sided);
    void copy_materials(const Plane& other);
    void set_vertex_color(uint32_t rgb);

    // ---- appearance ----
    // Fades the plane with the texture factor's alpha and makes its materials translucent.
    void set_fade(int32_t alpha);
    void restore_materials(const Plane& source, int32_t fade);
    // One reference to the named cube texture in every environment-mapped material.
    void set_environment_texture(const char* name);
    // Looks the plane's texture-coordinate animation up once (-1 when there is none).
    void find_texture_transform(const char* model_name, int32_t kind);
    // The animations of that material go to the device layer's stages; -1 clears them.
    void apply_texture_transform(int32_t material);

    // ---- drawing (between BeginScene and EndScene of a view's render) ----
    // Passes: 1 opaque, 2 transparent, 3 glow. materials: null for the plane's own, else a
    // pointer to an array indexed like them. The third argument is not read.
    void draw(View3D* view, int32_t pass, int32_t unused = 0, Material** materials = nullptr);
    // One material's faces; material replaces the plane's draw settings but not its textures.
    void draw_material(View3D* view, int32_t pass, int32_t m, const Material* material, int32_t full_setup);
    // Only materials whose stage mode the filter selects; frames follow the clock.
    void draw_filtered(View3D* view, int32_t pass, int32_t filter, int32_t unused = 0);
    // Again with the buffers and states of the draw before (a further instance).
    void redraw(View3D* view, int32_t pass, int32_t effect);
    void redraw_material(View3D* view, int32_t pass, int32_t m, const Material* material, int32_t effect);
    void draw_material_geometry(View3D* view, int32_t pass, int32_t m, int32_t rebind);
    // The material runs handed to the batcher; nothing is drawn.
    void submit_batches(RenderBatch* batch, View3D* view, int32_t pass);

    // ---- mesh records ----
    // Reads one animated mesh record into the plane and `skin`: 1 read, 0 a damaged,
    // foreign or refused record (with a message naming the file).
    int32_t load_animated(FileMem& file, SkinData* skin, int32_t allow_hw_skinning,
                          int32_t background_textures);
    // Reads one static mesh record: 1 read, 0 a damaged, foreign or refused record.
    int32_t load_static(FileMem& file, int32_t background_textures);
    // The same reads a slice at a time (about 5 ms a call): 1 read, 0 damaged (with the
    // message of the whole read), -1 not finished: call again with the file at the state's
    // resume offset. Records of versions 0 and 50 are read whole in the first call.
    int32_t load_animated_step(FileMem& file, SkinData* skin, PlaneLoadState& state,
                               int32_t allow_hw_skinning, int32_t background_textures);
    int32_t load_static_step(FileMem& file, StaticLoadState& state, int32_t background_textures);
    // Writes the plane as a version-50 static record: 1 written, 0 a failed write or a
    // plane without vertex-format-1 vertices.
    int32_t write_static(File& file);

    // ---- cache record and shadow volume ----
    // The whole plane as one cache record: 1 written, 0 a failed write.
    int32_t write_cache(File& file);
    // Reads a cache record into a fresh plane: 1 read, 0 a short or damaged record (the
    // caller destroys the partly filled plane and skips the entry).
    int32_t read_cache(FileMem& file, int32_t background);
    // The shadow volume the plane casts from a directional or point light: cap triangles turned
    // toward the light and the silhouette extruded by extrusion + 300, in scratch buffers of the
    // device layer (valid until the next call). Vertex formats other than 1, 2 and 5 and planes
    // of fewer than 3 vertices leave the outputs untouched.
    void build_shadow_volume(D3DVECTOR* reference, const Light& light, VertexLit** out_vertices,
                             int32_t* out_vertex_count, uint16_t** out_indices, int32_t* out_triangle_count,
                             int32_t* out_flag, D3DMATRIX* out_matrix, float extrusion);

    static void device_event(void* user_data, int32_t event, int32_t value);

    // The plane's own array of its format (null outside 1-9 or when none is allocated).
    void* own_vertices() const {
        return vertex_format >= 1 && vertex_format <= FORMATS ? vertices[vertex_format - 1] : nullptr;
    }

private:
    void prepare_mode_one();
    void prepare_mode_one_buffers();
    void construct(int8_t format, int8_t mode);
    void create_bones(int32_t n);
    void grow_materials(int32_t capacity);
    void free_face_tables();
    void copy_face_tables(const Plane& from);
    void release_buffers();
    void splice_scale_chain();
    void bone_node_changed(int32_t bone);
    void bake_one();
};
