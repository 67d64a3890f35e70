/*
 * Loads city maps, keeps the scene of the one in use and finds the map node or sector that holds a
 * point. A map reads its stage width and its nodes from archives in init, while its scene exists
 * between create_scene and release_scene. Point queries go through a tree of bounding boxes, built
 * at the first query and dropped when nodes are added or removed. CityMapArray numbers the maps
 * from 1 and switches between them in set_current, which takes down the old map's lights, sky and
 * scene before it sets up the new. Small archives are shared through a cache keyed by path and
 * file stamp.
 */
#include "city/CityMap.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "core/KeptFiles.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "render/Light.h"
#include "scene/LightSys.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/SkyBox.h"
#include "traffic/NodePathGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// `out` needs room for 33 bytes; a null name becomes the empty text.
void copy_name(char* out, const char* in) {
    out[0] = 0;
    if (in) {
        // strncpy writes no NUL when the name has 32 characters or more, so the next line sets
        // one.
        std::strncpy(out, in, 32);
        out[32] = 0;
    }
}

// Reads the named upper-case member of an open archive as text.
void open_member_text(ResLx& res, const char* archive, const char* member, FileTxt& f) {
    char upper[64];
    std::snprintf(upper, sizeof upper, "%s", member);
    for (char* p = upper; *p; ++p)
        *p = char(misc.upper_char(*p));
    CityMap::member_text(res, archive, upper, f);
}

// Map archives read whole and kept: a map's two archives are small, and a load reads them at
// every game's start.
constexpr int64_t KEPT_ARCHIVE_BYTES = int64_t(16) << 20;

KeptCache<ResLx>& kept_archives() {
    // Made at the first call and not deleted, so it can still be used while other static objects
    // are destroyed. The callback that empties it is registered once, along with it.
    static auto* kept = [] {
        on_forget_kept_files([] { kept_archives().clear(); });
        return new KeptCache<ResLx>(16, int64_t(64) << 20);
    }();
    return *kept;
}

// The owning city lets go of what it placed in the scene before the scene goes.
void release_city_scene(int32_t city_index) {
    // An index of 0 or below means no city; of a positive one the low 16 bits pick the city.
    City* city = city_index > 0 ? city_array.get_city(city_index & 0xFFFF) : nullptr;
    if (!city) return;
    city->release_scene();
    mem_del(city->extra_sectors);
    // Cleared together with the array, so no loop over the count reaches freed sectors.
    city->extra_sector_count = 0;
}

} // namespace

// ---------------------------------------------------------------- CityMap

CityMap::~CityMap() {
    free();
}

void CityMap::init(uint32_t index, const char* map_name, const char* map_title, const BoundBox* given_box) {
    // Lets a map that is already loaded be set up again: its scene, nodes and archive go first.
    free();
    width = -1;
    array_index = index;
    copy_name(name, map_name);
    copy_name(title, map_title);
    node_count = 0;

    char archive[160];
    {
        std::snprintf(archive, sizeof archive, "MAP\\%s\\%s_11.res", name, name);
        FileTxt f;
        open_member_text(node_archive(archive), archive, "11.stg", f);
        width = read_stage_width(f);
    }
    // With a box from the caller the world file is not opened here and no nodes are made from it;
    // create_scene reads its header later.
    world_box_from_header = !given_box;
    if (given_box) {
        world_box = *given_box;
    } else {
        FileTxt f;
        open_world(f);
        // open_world has consumed the header, so this runs over the rest of the text and passes
        // over words other than CreateNode.
        while (const char* t = f.get_token())
            if (!strcasecmp(t, "CreateNode")) create_node(f);
    }
    loaded = 1;
}

std::shared_ptr<ResLx> CityMap::open_archive(const char* archive) {
    // The stamp goes into the lookup with the path, so a file changed on disk is not answered with
    // its old contents.
    const FileStamp stamp = stamp_game_path(archive);
    const std::string key = archive;
    if (stamp.exists && stamp.size <= KEPT_ARCHIVE_BYTES) {
        if (std::shared_ptr<ResLx> kept = kept_archives().find(key, stamp)) return kept;
        auto whole = std::make_shared<ResLx>();
        whole->init(archive, true, false);
        // An archive that did not open is handed back but not cached, so the next request tries
        // the disk again.
        if (whole->is_open) kept_archives().keep(key, stamp, whole, stamp.size);
        return whole;
    }
    // Missing files and those above 16 MiB come here: opened for this caller and not shared.
    auto res = std::make_shared<ResLx>();
    res->init(archive, false, false);
    return res;
}

void CityMap::member_text(ResLx& res, const char* archive, const char* member, FileTxt& f) {
    const int32_t n = res.get_index(member);
    const int32_t size = res.get_data_size(n);
    const uint8_t* bytes = n && size > 0 ? res.read(n) : nullptr;
    if (bytes) {
        f.file_open_mem(bytes, size);
        return;
    }
    // Index 0 means the member does not exist and is reported. A member that exists but is empty
    // gives no message; in both cases `f` is opened on an empty text, so the caller can read on
    // and simply finds no tokens.
    if (!n) error_report.show("%s not found in %s", member, archive);
    f.file_open_mem("", 0);
}

ResLx& CityMap::node_archive(const char* archive) {
    // The returned reference is good until another archive is asked for or the node archive is
    // closed.
    if (kept_archive && std::strcmp(kept_archive_name, archive) == 0) return *kept_archive;
    close_node_archive();
    kept_archive = open_archive(archive);
    // Only an archive that opened is taken again without a try.
    if (kept_archive->is_open) std::snprintf(kept_archive_name, sizeof kept_archive_name, "%s", archive);
    return *kept_archive;
}

void CityMap::close_node_archive() {
    kept_archive.reset();
    kept_archive_name[0] = 0;
}

// Reads the world file and its header; the text holds the whole member, so the archive can close.
void CityMap::open_world(FileTxt& f) {
    char archive[160], member[48];
    std::snprintf(archive, sizeof archive, "MAP\\%s\\%s_%s.res", name, name, name);
    std::snprintf(member, sizeof member, "%s.wor", name);
    // The temporary shared_ptr lives to the end of this statement, long enough for the member to
    // be read.
    open_member_text(*open_archive(archive), archive, member, f);
    read_world_header(f);
}

void CityMap::free() {
    // The order matters: the city lets go first, then the scene goes with the nodes unloaded, and
    // the nodes themselves are deleted after that.
    release_city_scene(city_index);
    release_scene();
    // From the last to the first, since remove_node lowers node_count and the numbers still to
    // come must stay valid.
    for (int32_t i = node_count; i >= 1; --i)
        remove_node(i);
    drop_node_tree();
    // These arrays come from realloc, so they go back through std::free and not delete.
    std::free(nodes);
    std::free(found_nodes);
    nodes = found_nodes = nullptr;
    node_capacity = 0;
    loaded = 0;
    world_read = 0;
    world_box_from_header = false;
    close_node_archive();
}

void CityMap::create_scene() {
    // A second call does nothing, so callers need not know whether the scene exists.
    if (scene_created) return;
    scene = new Scene;
    scene->init();
    scene->reset(&world_box);
    scene->set_group_passes(1);
    // A map made with a box of its caller's takes the world file's from here on.
    if (!world_box_from_header) {
        FileTxt f;
        open_world(f);
        world_box_from_header = true;
    }
    world_read = 1;
    scene_created = 1;
}

void CityMap::release_scene() {
    if (!scene_created) return;
    // Nodes are unloaded while the scene is still there, before the delete.
    for (int32_t i = node_count; i >= 1; --i)
        nodes[i - 1]->unload();
    delete scene;
    scene = nullptr;
    scene_created = 0;
}

int32_t CityMap::add_nodes(int32_t count) {
    // Has to come before node_count changes, because drop_node_tree works out the tree's length
    // from it.
    drop_node_tree();
    if (node_count + count > node_capacity) {
        // Sixteen spare places: the first node makes room for 17, and the 18th grows the arrays to
        // 34.
        const int32_t cap = node_count + count + 16;
        nodes = static_cast<CityMapNode**>(std::realloc(nodes, sizeof(CityMapNode*) * size_t(cap)));
        // Kept as large as `nodes`, because a query may hit every node and find_nodes_at does not
        // check the room.
        found_nodes =
            static_cast<CityMapNode**>(std::realloc(found_nodes, sizeof(CityMapNode*) * size_t(cap)));
        node_capacity = cap;
    }
    const int32_t first = node_count + 1;
    for (int32_t k = 0; k < count; ++k) {
        CityMapNode* n = new CityMapNode;
        n->owner = this;
        nodes[node_count++] = n;
    }
    // Node numbers start at 1, so this is the number of the first new node and not its index.
    return first;
}

void CityMap::remove_node(int32_t i) {
    if (i < 1 || i > node_count) return;
    // As in add_nodes, the tree goes while node_count still matches it.
    drop_node_tree();
    CityMapNode* n = nodes[i - 1];
    n->deinit();
    delete n;
    misc.array_remove(nodes, node_count, int32_t(sizeof(CityMapNode*)), i);
    --node_count;
}

void CityMap::load_sky(const char* sky_name, Scene* target) {
    SkyBox::load_sky(target, sky_name);
}

// ---------------------------------------------------------------- node tree

void CityMap::build_node_tree() {
    if (node_tree || node_count <= 0) return;
    // Building reorders the list, so it works on a copy and the nodes keep their numbers.
    CityMapNode** list = new CityMapNode*[size_t(node_count)];
    std::copy(nodes, nodes + node_count, list);
    // A tree with n leaves and two children at each branch has 2n - 1 nodes, 9 for 5 map nodes.
    // They share one array, which build_range fills through `next`.
    node_tree = new CityMapTreeNode[size_t(2 * node_count - 1)];
    int32_t next = 0;
    build_range(list, 0, node_count, next);
    delete[] list;
}

static float centre_on(const CityMapNode* n, uint32_t axis) {
    // Reads x, y and z as an array of three floats, so they must lie side by side in that order;
    // axis is 0 to 2.
    const float* lo = &n->box.min.x;
    const float* hi = &n->box.max.x;
    return (lo[axis] + hi[axis]) * 0.5f;
}

// Covers the half-open range start..end of the list. The node's box is the union of the map nodes'
// boxes, while the split is chosen from their centres alone.
CityMapTreeNode* CityMap::build_range(CityMapNode** list, int32_t start, int32_t end, int32_t& next) {
    if (end <= start) return nullptr;
    BoundBox b = list[start]->box, centres;
    D3DVECTOR c0;
    list[start]->box.get_center(c0);
    centres.set_point(c0);
    for (int32_t i = start + 1; i < end; ++i) {
        b.merge(list[i]->box);
        D3DVECTOR c;
        list[i]->box.get_center(c);
        centres.add_point(c);
    }
    D3DVECTOR split;
    centres.get_center(split);
    const float dx = centres.max.x - centres.min.x, dy = centres.max.y - centres.min.y,
                dz = centres.max.z - centres.min.z;
    // The axis on which the centres spread widest; on a tie x goes before y and y before z.
    const uint32_t axis = (dx >= dy && dx >= dz) ? 0 : (dy >= dz ? 1 : 2);

    // Taken before the children are built, which makes the root node_tree[0], where the search
    // begins.
    CityMapTreeNode* t = &node_tree[next++];
    t->axis = axis;
    t->box = b;
    t->split_point = split;
    if (end - start == 1) {
        t->map_node = list[start];
        list[start]->tree_leaf = t;
        return t;
    }
    int32_t mid;
    // Centres that all coincide cannot be parted by a plane, so the range is halved by number.
    if (dx == 0 && dy == 0 && dz == 0) {
        mid = (start + end) / 2;
    } else {
        const float value = (&split.x)[axis];
        int32_t front = start, back = end - 1;
        // Moves centres below the value to the front. For 1, 9, 4 the value is 5: the 9 changes
        // places with the 4, giving 1, 4, 9, and `front` stops at index 2, so 1 and 4 go left and
        // 9 goes right.
        while (front <= back) {
            if (centre_on(list[front], axis) < value) {
                ++front;
            } else {
                std::swap(list[front], list[back]);
                --back;
            }
        }
        mid = front;
        // Centres that are not numbers, or so large that the halfway value rounds to an end,
        // can leave one side empty: halve the range then, so every level shrinks it and the
        // tree keeps its 2n - 1 nodes.
        if (mid == start || mid == end) mid = (start + end) / 2;
    }
    t->left = build_range(list, start, mid, next);
    t->right = build_range(list, mid, end, next);
    if (t->left) t->left->parent = t;
    if (t->right) t->right->parent = t;
    return t;
}

void CityMap::drop_node_tree() {
    if (!node_tree) return;
    // Map nodes outlive the tree, so their pointers to its leaves are cleared before the array is
    // deleted.
    for (int32_t i = 0; i < 2 * node_count - 1; ++i)
        if (node_tree[i].map_node) node_tree[i].map_node->tree_leaf = nullptr;
    delete[] node_tree;
    node_tree = nullptr;
}

CityMapNode** CityMap::find_nodes_at(const BoundBox& query, int32_t* count) {
    build_node_tree();
    *count = 0;
    if (node_count <= 0) return nullptr;
    CityMapTreeNode* stack[64];
    int32_t top = 0;
    stack[top++] = node_tree;
    while (top) {
        CityMapTreeNode* t = stack[--top];
        if (!t->box.overlaps(query)) continue;
        if (t->map_node) found_nodes[(*count)++] = t->map_node;
        if (t->right && top < 64) stack[top++] = t->right;
        if (t->left && top < 64) stack[top++] = t->left;
    }
    // This array belongs to the map: the next query overwrites it, and add_nodes may move it.
    return found_nodes;
}

CityMapNode* CityMap::find_sector(const D3DVECTOR& p) {
    // A box without extent finds the candidates, and contains_point then makes the decision.
    BoundBox q{p, p};
    int32_t n = 0;
    CityMapNode** found = find_nodes_at(q, &n);
    for (int32_t i = 0; i < n; ++i)
        if (found[i]->box.contains_point(p)) return found[i];
    return nullptr;
}

// Returns 1 when the cached sector still holds the point, 2 when another search found one, and 0
// when none does. On 0 the sector is left as it was, so callers must look at the result before
// using it.
int32_t CityMap::find_sector_cached(CityMapNode*& node, Sector*& sector, const D3DVECTOR& p) {
    if (node && sector && sector->bounds.contains_point(p)) return 1;
    BoundBox q{p, p};
    int32_t n = 0;
    CityMapNode** found = find_nodes_at(q, &n);
    const bool cached_holds = node && node->box.contains_point(p);
    // What `node` becomes when no sector holds the point: the cached node if its box does,
    // otherwise the first hit, or null.
    CityMapNode* fallback = cached_holds ? node : (n > 0 ? found[0] : nullptr);
    auto search = [&](CityMapNode* m) {
        for (int32_t s = 1; s <= m->sector_count; ++s) {
            Sector* sec = m->sectors[s - 1];
            if (sec->bounds.contains_point(p)) {
                node = m;
                sector = sec;
                return true;
            }
        }
        return false;
    };
    // The cached node goes first, so where nodes overlap the caller stays in the one it was in.
    if (cached_holds && search(node)) return 2;
    for (int32_t i = 0; i < n; ++i)
        if (search(found[i])) return 2;
    node = fallback;
    return 0;
}

PathNode* CityMap::find_path_point(int32_t kind, float x, float y, float z) {
    CityMapNode* node = nullptr;
    Sector* sector = nullptr;
    find_sector_cached(node, sector, D3DVECTOR{x, y, z});
    // The result of the lookup is not needed: the path graph hangs on the node, and the fallback
    // node serves even when no sector matched.
    if (!node || !node->path_graph) return nullptr;
    PathNode* found = nullptr;
    PathLink* link = nullptr;
    // The graph's x and y count from the node's origin: with origin_x 1000, an x of 1040 is passed
    // as 40. The height goes in unchanged.
    node->path_graph->find_nearest_spawn_node(
        kind, D3DVECTOR{x - float(node->origin_x), y - float(node->origin_y), z}, 300.0f, 1e9f, &found,
        &link);
    return found;
}

// ---------------------------------------------------------------- CityMapArray

CityMapArray::~CityMapArray() {
    deinit();
    std::free(maps);
}

void CityMapArray::init() {
    initialised = 1;
    current_index = 0;
    current_map = nullptr;
}

void CityMapArray::deinit() {
    if (!initialised) return;
    // The current map is put aside first, while its scene still exists for the lights and the city
    // to let go of.
    set_current(0);
    for (int32_t i = count; i >= 1; --i) {
        delete maps[i - 1];
        maps[i - 1] = nullptr;
    }
    initialised = 0;
}

int32_t CityMapArray::add() {
    int32_t slot = 0;
    // The first empty slot is used again, so the numbers of the other maps do not change.
    for (int32_t i = 1; i <= count && !slot; ++i)
        if (!maps[i - 1]) slot = i;
    if (!slot) {
        // Slots come in blocks of 30 and count grows by one at a time, so the array is full
        // exactly when count is 0, 30, 60 and so on.
        if (count % 30 == 0)
            maps = static_cast<CityMap**>(std::realloc(maps, sizeof(CityMap*) * size_t(count + 30)));
        slot = ++count;
    }
    maps[slot - 1] = new CityMap;
    maps[slot - 1]->array_index = uint32_t(slot);
    return slot;
}

void CityMapArray::del(int32_t i) {
    if (is_deleted(i)) {
        error_report.fatal("CityMapArray[]");
        return;
    }
    // Deleting the current map directly would leave current_map pointing at freed memory.
    if (i == current_index) set_current(0);
    delete maps[i - 1];
    maps[i - 1] = nullptr;
}

bool CityMapArray::is_deleted(int32_t i) const {
    return i < 1 || i > count || !maps[i - 1];
}

void CityMapArray::set_current(int32_t i) {
    // Asking for the current map again does not reload it.
    if (i == current_index) return;
    if (CityMap* old = current_map) {
        // Lights and sky are handled while the old scene exists, then the city lets go, and the
        // scene is released last.
        light_sys.clear(old->scene);
        CityMap::load_sky(light_sys.sky_name, old->scene);
        release_city_scene(old->city_index);
        old->release_scene();
    }
    current_index = i;
    current_map = get(i);
    if (current_map) {
        // The scene has to exist before the lights are loaded into it, and the sky comes last
        // because its name is taken from light_sys.
        current_map->create_scene();
        light_sys.load(current_map->name, current_map->scene, nullptr);
        CityMap::load_sky(light_sys.sky_name, current_map->scene);
    }
}

int32_t CityMapArray::find(const char* map_name) const {
    // Case does not matter; with two maps of one name the higher number wins, and 0 means none.
    for (int32_t i = count; i >= 1; --i)
        if (maps[i - 1] && !strcasecmp(maps[i - 1]->name, map_name)) return i;
    return 0;
}
