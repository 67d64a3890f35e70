/*
 * Keeps a directed graph of nodes and links in two pointer lists, where an entry's 1-based index
 * is its id, and loads, saves and queries it. A link needs both its nodes first, because add_link
 * derives length, width and direction from them and enters the link at both ends. The binary
 * loader places its objects in pooled arrays, while the text loader allocates them singly; both
 * fill the same lists. On damaged data either loader clears the whole graph, and clear has to tell
 * pooled objects from single ones.
 */
#include "traffic/NodePathGraph.h"

#include "core/DynArray.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/FileTxt.h"
#include "core/Mem.h"
#include "platform/math/MathLib.h"
#include "traffic/PathNodeTree.h"
#include "traffic/TextNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {
// The list stores pointers as raw elements, so get yields the address of one and the pointer is
// copied out. i counts from 1 and must lie within the list.
template <class T> T* item(const DynArray* list, int32_t i) {
    T* p;
    std::memcpy(&p, list->get(i), sizeof p);
    return p;
}

// A position or radius the tree and the searches can work with: NaN and infinity are damage.
bool finite_place(const PathNode* n) {
    return std::isfinite(n->position.x) && std::isfinite(n->position.y) && std::isfinite(n->position.z) &&
           std::isfinite(n->radius);
}

// A cube around the node: x = 10 with radius 2 spans 8 to 12. It overwrites the bounds, so any
// widening has to come afterwards.
void set_bounds_from_radius(PathNode* n) {
    const D3DVECTOR& p = n->position;
    n->bounds.min = {p.x - n->radius, p.y - n->radius, p.z - n->radius};
    n->bounds.max = {p.x + n->radius, p.y + n->radius, p.z + n->radius};
}
} // namespace

// ----- nodes and links -----

void PathNode::release() {
    // Only the node's own arrays go. The links and neighbours they point to belong to the graph's
    // lists and are freed by clear.
    mem_del(links);
    mem_del(neighbours);
    mem_del(extra);
    mem_del(search.dependants);
    link_count = link_capacity = 0;
    search.dependant_count = search.dependant_capacity = 0;
}

PathLink* PathNode::find_link_to(const PathNode* b) const {
    // The array also holds links that arrive here, so the from test is needed to return only one
    // that leads to b.
    for (int32_t i = 0; i < link_count; ++i)
        if (links[i]->from == this && links[i]->to == b) return links[i];
    return nullptr;
}

// Both arrays grow together by 8, so index i names a link and the node at its other end. can_link
// stops at 32759 links, which keeps the capacity within 16 bits.
void PathNode::attach(PathLink* link, PathNode* other) {
    if (link_capacity <= link_count) {
        link_capacity = int16_t(link_capacity + 8);
        links = static_cast<PathLink**>(mem_resize(links, sizeof(PathLink*) * size_t(link_capacity)));
        neighbours =
            static_cast<PathNode**>(mem_resize(neighbours, sizeof(PathNode*) * size_t(link_capacity)));
    }
    links[link_count] = link;
    neighbours[link_count] = other;
    ++link_count;
}

// Returns the first match over the four pairs of owner slots. Owners {3, 5} and {5, 8} give 5 by
// the third comparison; 0 means no common owner.
int16_t PathLink::common_owner() const {
    if (!from || !to) return 0;
    if (from->owners[0] == to->owners[0]) return from->owners[0];
    if (from->owners[0] == to->owners[1]) return from->owners[0];
    if (from->owners[1] == to->owners[0]) return from->owners[1];
    if (from->owners[1] == to->owners[1]) return from->owners[1];
    return 0;
}

// The direction is flattened to the xy plane, while the link's length includes z. side is the
// direction turned a quarter to the left: (1, 0) gives (0, 1).
void PathLink::compute_direction() {
    direction = {to->position.x - from->position.x, to->position.y - from->position.y, 0.0f};
    vector_normalize(direction);
    side = {-direction.y, direction.x, 0.0f};
}

// ----- the graph -----

void NodePathGraph::make_lists(int32_t grow_step, int32_t capacity) {
    // Existing lists are kept with their content, so init can run again, or after read_text has
    // made lists sized to its text.
    if (!node_list) node_list = new DynArray(sizeof(PathNode*), grow_step, capacity);
    if (!link_list) link_list = new DynArray(sizeof(PathLink*), grow_step, capacity);
}

void NodePathGraph::init() {
    make_lists(20, 200);
    if (!node_set_flags) {
        node_set_flags = static_cast<uint8_t*>(mem_alloc(NODE_SET_COUNT));
        // Sets above 3 keep a non-zero fill, so every set starts enabled.
        std::memset(node_set_flags, 0xEE, NODE_SET_COUNT);
        std::memset(node_set_flags, 1, 4);
    }
}

void NodePathGraph::deinit() {
    // Must come first: clear walks both lists to release what they point to.
    clear();
    delete node_list;
    node_list = nullptr;
    delete link_list;
    link_list = nullptr;
    delete node_tree;
    node_tree = nullptr;
    mem_del(node_set_flags);
}

// Empties the graph but keeps the lists and the set flags, so it can be filled again at once.
void NodePathGraph::clear() {
    const auto pooled = [](const auto& pools, const auto* p) {
        for (const auto& pool : pools)
            if (pool.holds(p)) return true;
        return false;
    };
    if (node_list) {
        // Going from the end keeps the remaining indices valid while entries are removed.
        for (int32_t i = node_list->count; i >= 1; --i) {
            PathNode* n = item<PathNode>(node_list, i);
            n->release();
            // A pooled node is one element of an array made with new[], so deleting it alone would
            // be undefined; its own arrays still need the release above.
            if (!pooled(node_pools, n)) delete n;
            node_list->remove_at(i);
        }
        node_list->clear(1);
    }
    if (link_list) {
        for (int32_t i = link_list->count; i >= 1; --i) {
            PathLink* l = item<PathLink>(link_list, i);
            if (!pooled(link_pools, l)) delete l;
            link_list->remove_at(i);
        }
        link_list->clear(1);
    }
    // The pool arrays go last, because the loops above still read the nodes in them and ask the
    // pools which pointers are theirs.
    for (const Pool<PathNode>& pool : node_pools)
        delete[] pool.first;
    for (const Pool<PathLink>& pool : link_pools)
        delete[] pool.first;
    node_pools.clear();
    link_pools.clear();
    clear_tree();
}

int32_t NodePathGraph::node_count() const {
    return node_list ? node_list->count : 0;
}

int32_t NodePathGraph::link_count() const {
    return link_list ? link_list->count : 0;
}

// An id outside the list gives null, also when there is no list yet. read_text relies on this to
// pass over links whose ends do not exist.
PathNode* NodePathGraph::get_node(int32_t id) const {
    return id >= 1 && id <= node_count() ? item<PathNode>(node_list, id) : nullptr;
}

PathLink* NodePathGraph::get_link(int32_t id) const {
    return id >= 1 && id <= link_count() ? item<PathLink>(link_list, id) : nullptr;
}

int32_t NodePathGraph::create_node() {
    if (!node_list) return 0;
    return add_node(new PathNode{});
}

// The id is the entry's position in the list, which get_node depends on. The graph owns the node
// from here on.
int32_t NodePathGraph::add_node(PathNode* n) {
    node_list->add(&n);
    n->id = node_list->count;
    return n->id;
}

// Whether a link between a and b may be made: both exist, and adjacency counts are 16-bit,
// so a node that cannot take one more link gets none.
static bool can_link(const PathNode* a, const PathNode* b) {
    return a && b && a->link_count < INT16_MAX - 8 && b->link_count < INT16_MAX - 8;
}

// Returns 0 before anything is allocated when the link cannot be made; otherwise the new id, from
// 1.
int32_t NodePathGraph::create_link(PathNode* a, PathNode* b) {
    if (!link_list || !can_link(a, b)) return 0;
    return add_link(new PathLink{}, a, b);
}

// Does not check its arguments: callers must have passed can_link. The loaders later replace some
// of the values set here with stored ones.
int32_t NodePathGraph::add_link(PathLink* l, PathNode* a, PathNode* b) {
    link_list->add(&l);
    l->id = link_list->count;
    l->from = a;
    l->to = b;
    const D3DVECTOR d = {a->position.x - b->position.x, a->position.y - b->position.y,
                         a->position.z - b->position.z};
    l->length = length(d);
    // The narrower end decides: radii 4 and 2.5 give width 2.5.
    l->width = a->radius < b->radius ? a->radius : b->radius;
    l->compute_direction();
    l->signal_state = 1;
    // Both ends list the link, so code that walks a node's links has to tell leaving ones from
    // arriving ones by from and to.
    a->attach(l, b);
    b->attach(l, a);
    return l->id;
}

// Matches either direction and returns the lowest id. It is a linear search over all links.
int32_t NodePathGraph::find_link_id(int32_t a, int32_t b) const {
    for (int32_t i = 1; i <= link_count(); ++i) {
        const PathLink* l = item<PathLink>(link_list, i);
        const int32_t f = l->from ? l->from->id : 0, t = l->to ? l->to->id : 0;
        if ((f == a && t == b) || (f == b && t == a)) return i;
    }
    return 0;
}

// On an unknown id the outputs stay untouched. x, y and z must be valid pointers; only id_out may
// be null.
int32_t NodePathGraph::get_node_position(int32_t id, float* x, float* y, float* z, int32_t* id_out) const {
    const PathNode* n = get_node(id);
    if (!n) return 0;
    *x = n->position.x;
    *y = n->position.y;
    *z = n->position.z;
    if (id_out) *id_out = id;
    return 1;
}

// Searches the ids after node_id, then wraps to those before it: with 5 nodes and node_id 3 the
// order is 4, 5, 1, 2. The node itself is not offered, so null also comes back when it is the only
// one that fits.
PathNode* NodePathGraph::next_spawn_node(int32_t node_id, int32_t spawn_type) const {
    const int32_t n = node_count();
    auto fits = [&](int32_t i) {
        const PathNode* p = item<PathNode>(node_list, i);
        return p->spawn_type == spawn_type && is_set_enabled(p->node_set);
    };
    for (int32_t i = (node_id < 0 ? 0 : node_id) + 1; i <= n; ++i)
        if (fits(i)) return item<PathNode>(node_list, i);
    // The i <= n test matters when node_id is larger than the list, as the wrap would otherwise
    // run past its end.
    for (int32_t i = 1; i < node_id && i <= n; ++i)
        if (fits(i)) return item<PathNode>(node_list, i);
    return nullptr;
}

void NodePathGraph::set_node_set_enabled(int32_t k, uint8_t flag) {
    // k counts from 1, so k = 1 sets the first flag; a k out of range is ignored.
    if (node_set_flags && k >= 1 && k <= NODE_SET_COUNT) node_set_flags[k - 1] = flag;
}

// ----- binary form -----

int NodePathGraph::write(File* file) {
    // Ids equal list positions, so the node ids written for a link's ends run from 1 to n and can
    // be shifted when read back.
    const int32_t n = node_count(), l = link_count();
    file->file_put_long(n);
    for (int32_t i = 1; i <= n; ++i) {
        const PathNode* p = item<PathNode>(node_list, i);
        file->file_write(&p->id, 4);
        file->file_write(&p->node_type, 1);
        file->file_write(&p->position, 12);
        file->file_write(&p->radius, 4);
        file->file_write(&p->node_set, 1);
        file->file_put_long(p->spawn_type);
        file->file_write(p->owners, 4);
    }
    file->file_put_long(l);
    for (int32_t i = 1; i <= l; ++i) {
        const PathLink* k = item<PathLink>(link_list, i);
        file->file_put_long(k->id);
        file->file_put_long(k->from ? k->from->id : 0);
        file->file_put_long(k->to ? k->to->id : 0);
        file->file_write(&k->length, 4);
        file->file_write(&k->width, 4);
        file->file_write(&k->signal_state, 1);
        file->file_write(&k->code, 1);
        file->file_write(&k->intersection_id, 4);
        file->file_write(&k->intersection_slot, 1);
        file->file_write(&k->occupancy, 1);
    }
    return 1;
}

namespace {
// Bytes one record takes on the file: its raw 32-bit values and its blocks, each block with
// a 16-bit length in front when the file frames.
constexpr int64_t record_bytes(int64_t longs, int64_t blocks, int64_t block_bytes, bool framed) {
    // A link has 3 longs and 7 blocks of 16 bytes in all: 12 + 16 = 28 bytes, or 42 when framed.
    return longs * 4 + block_bytes + (framed ? blocks * 2 : 0);
}

// ok is sticky: after one failed read the later ones fail too, so a caller can read several fields
// and test once.
template <class F> struct FormReader {
    F* f;
    bool ok = true;

    int64_t left() { return int64_t(f->file_size()) - int64_t(f->file_pos()); }
    int32_t get_long() {
        if (!ok || left() < 4) {
            ok = false;
            return 0;
        }
        return f->file_get_long();
    }
    void get_block(void* out, uint32_t n) {
        // Zeroed first, so a block refused for lack of bytes leaves zeros instead of stray memory.
        std::memset(out, 0, n);
        if (!ok || left() < int64_t(n) + (f->framed ? 2 : 0) || !f->file_read(out, n)) ok = false;
    }
};
} // namespace

// Appends to what the graph already holds, but a failure clears everything, the earlier content
// included.
template <class F> int NodePathGraph::read_form(F* file) {
    if (!node_list || !link_list) init();
    FormReader<F> r{file};
    const bool framed = file->framed != 0;
    const int32_t n = r.get_long();
    if (!r.ok || n < 0 || int64_t(n) * record_bytes(3, 6, 26, framed) > r.left()) {
        clear();
        return 0;
    }
    // Link ends in the file count from 1 within the file. With 40 nodes already present, stored
    // end 3 becomes node 43.
    const int32_t base = node_count();
    // The pool is registered before its nodes enter the list, so if the loop stops halfway clear
    // recognises them as pooled.
    if (n > 0) node_pools.push_back({new PathNode[size_t(n)]{}, n});
    for (int32_t i = 0; i < n && r.ok; ++i) {
        PathNode* p = get_node(add_node(&node_pools.back().first[i]));
        int32_t stored_id;
        // The stored id is read only to move past it; add_node has already given the node its own.
        r.get_block(&stored_id, 4);
        r.get_block(&p->node_type, 1);
        r.get_block(&p->position, 12);
        r.get_block(&p->radius, 4);
        r.get_block(&p->node_set, 1);
        set_bounds_from_radius(p);
        p->spawn_type = r.get_long();
        r.get_block(p->owners, 4);
        // The set number must stay below the number of flags. A failure ends the loop, and the
        // test after the next get_long clears the graph.
        if (p->node_set >= NODE_SET_COUNT || !finite_place(p)) r.ok = false;
    }
    const int32_t l = r.get_long();
    // The count is checked against the bytes left before allocating: 100 unframed links need 2800
    // bytes. The 64-bit product cannot overflow.
    if (!r.ok || l < 0 || int64_t(l) * record_bytes(3, 7, 16, framed) > r.left()) {
        clear();
        return 0;
    }
    if (l > 0) link_pools.push_back({new PathLink[size_t(l)]{}, l});
    for (int32_t i = 0; i < l && r.ok; ++i) {
        r.get_long(); // the stored id: the link takes the next id of the list
        const int32_t a = r.get_long(), b = r.get_long();
        PathNode* from = a >= 1 && a <= n ? get_node(base + a) : nullptr;
        PathNode* to = b >= 1 && b <= n ? get_node(base + b) : nullptr;
        // An end outside 1..n gives null, which can_link refuses, so a bad end fails the whole
        // load here.
        if (!r.ok || !can_link(from, to)) {
            r.ok = false;
            break;
        }
        PathLink* k = get_link(add_link(&link_pools.back().first[i], from, to));
        // The stored values replace those add_link derived. Direction and side are not stored and
        // stay as computed from the nodes.
        r.get_block(&k->length, 4);
        r.get_block(&k->width, 4);
        r.get_block(&k->signal_state, 1);
        r.get_block(&k->code, 1);
        r.get_block(&k->intersection_id, 4);
        r.get_block(&k->intersection_slot, 1);
        r.get_block(&k->occupancy, 1);
    }
    if (!r.ok) {
        clear();
        return 0;
    }
    return 1;
}

int NodePathGraph::read(File* file) {
    return read_form(file);
}

int NodePathGraph::read(FileMem* file) {
    return read_form(file);
}

int NodePathGraph::save_to_file(const char* file_name) {
    File f;
    if (!f.file_create(file_name, 1, 0)) return 0;
    const int r = write(&f);
    f.file_close();
    return r;
}

// ----- text form -----

namespace {
bool is(const char* t, const char* word) {
    return t && std::strcmp(t, word) == 0;
}
bool is_i(const char* t, const char* word) {
    return t && strcasecmp(t, word) == 0;
}
// An unknown block: two more tokens, then on to its closing brace or the end of the text.
void skip_block(FileTxt* f) {
    // For an empty block the second token is already the closing brace, so the loop does not run
    // and the next block is left alone.
    const char* t = f->get_token();
    if (t) t = f->get_token();
    while (t && !is_i(t, "}"))
        t = f->get_token();
}
// A label, then the value.
const char* value(FileTxt* f) {
    f->get_token();
    return f->get_token();
}
} // namespace

int NodePathGraph::read_text(FileTxt* f) {
    char* first = nullptr;
    if (!f->peek_token(&first)) {
        make_lists(20, 20);
        // An empty text is a valid empty graph, not an error.
        return 1;
    }
    // The header's counts and each node's link count only size the lists, which grow as blocks
    // are read: a count is taken up to what the text can hold (every block is at least its
    // 14-letter name and a separator), so a damaged count never asks for more than the text.
    const int32_t most_blocks = f->text_size / 15;
    if (is(first, "Path")) {
        int32_t counts[2] = {0, 0};
        // The two counts are the fourth and sixth of the eight header tokens consumed here.
        for (int k = 1; k <= 8; ++k) {
            const char* t = f->get_token();
            if (k == 4) counts[0] = text_int(t);
            if (k == 6) counts[1] = text_int(t);
        }
        if (!node_list)
            node_list = new DynArray(sizeof(PathNode*), 20, std::clamp(counts[0], 0, most_blocks));
        if (!link_list)
            link_list = new DynArray(sizeof(PathLink*), 20, std::clamp(counts[1], 0, most_blocks));
    } else {
        // Without a header the text is read twice: once to count the blocks, then, after the
        // rewind, to build them.
        int32_t nodes = 0, links = 0;
        while (const char* t = f->get_token()) {
            if (is_i(t, "CreatePathNode")) ++nodes;
            if (is_i(t, "CreatePathLink")) ++links;
            skip_block(f);
        }
        f->rewind();
        if (!node_list) node_list = new DynArray(sizeof(PathNode*), 200, nodes);
        if (!link_list) link_list = new DynArray(sizeof(PathLink*), 200, links);
    }
    // Comes after the lists are made, because init would otherwise create them with its own fixed
    // capacity.
    if (!node_set_flags) init();

    // Both ends of every link the text can hold: the room the nodes' link counts may take.
    int64_t link_room = 2 * int64_t(most_blocks);
    bool damaged = false;
    while (const char* t = f->get_token()) {
        if (is(t, "CreatePathNode")) {
            PathNode* p = get_node(create_node());
            f->get_token(); // {
            p->position.x = text_float(value(f));
            p->position.y = text_float(value(f));
            p->position.z = text_float(value(f));
            p->radius = text_float(value(f));
            if (!finite_place(p)) damaged = true;
            // Room is handed out from a shared total. A text of 1500 bytes allows 100 blocks and
            // 200 link ends: a node that claims 5000 gets 200, and later nodes get none in advance
            // and grow through attach.
            const int32_t n = int32_t(std::min<int64_t>(text_int(value(f)), link_room));
            if (n > 0 && n <= 0x7FFF) {
                link_room -= n;
                p->links = static_cast<PathLink**>(mem_alloc_zero(sizeof(PathLink*) * size_t(n)));
                p->neighbours = static_cast<PathNode**>(mem_alloc_zero(sizeof(PathNode*) * size_t(n)));
                p->link_capacity = int16_t(n);
            }
            // From here the fields are optional but their order is fixed. Each branch leaves t on
            // the token after its field, so the next test sees either another field or the closing
            // brace.
            t = f->get_token();
            if (is_i(t, "SpawnType")) {
                const char* v = f->get_token();
                // Case does not count, and a missing or unknown word gives 0.
                p->spawn_type = is_i(v, "WALKER") ? 2 : is_i(v, "CAR") ? 1 : 0;
                f->get_token();
                f->get_token();
                t = f->get_token();
            }
            if (is_i(t, "NodeType")) {
                f->get_token(); // only "NORMAL" exists; every value leaves type 0
                t = f->get_token();
            }
            if (is_i(t, "ForcedRadius")) {
                f->get_token();
                t = f->get_token();
            }
            if (is_i(t, "NodeSet")) {
                const int32_t set = text_int(f->get_token());
                // Tested before the value is narrowed to 8 bits, where 300 would turn into 44.
                if (set < 0 || set >= NODE_SET_COUNT) damaged = true;
                p->node_set = uint8_t(set);
                t = f->get_token();
            }
            auto make_extra = [&] {
                // Several fields can ask for the extra block; the first allocates it zeroed and
                // the others reuse it.
                if (!p->extra) p->extra = static_cast<PathNodeExtra*>(mem_alloc_zero(sizeof(PathNodeExtra)));
            };
            if (is_i(t, "ExtraCode")) {
                f->get_token();
                make_extra();
                t = f->get_token();
            }
            if (is_i(t, "ExtraPosX")) {
                make_extra();
                p->extra->position[0] = text_float(f->get_token());
                t = f->get_token();
                // Y, Z and heading are looked for only after an X; a missing one keeps the zero of
                // the allocation.
                if (is_i(t, "ExtraPosY")) {
                    p->extra->position[1] = text_float(f->get_token());
                    t = f->get_token();
                }
                if (is_i(t, "ExtraPosZ")) {
                    p->extra->position[2] = text_float(f->get_token());
                    t = f->get_token();
                }
                if (is_i(t, "ExtraHdir")) {
                    p->extra->heading = text_float(f->get_token());
                    t = f->get_token();
                }
            }
            (void)t; // the closing brace
            if (damaged) break;
        } else if (is(t, "CreatePathLink")) {
            f->get_token(); // {
            // Ends are looked up at once by list id, so a node must stand in the text before the
            // links that name it.
            PathNode* from = get_node(text_int(value(f)));
            PathNode* to = get_node(text_int(value(f)));
            const float len = text_float(value(f));
            const float width = text_float(value(f));
            uint8_t code = 0;
            const char* k = f->get_token();
            // Without this field the token just read is the closing brace; with it, the brace
            // still has to be consumed.
            if (is_i(k, "ExtraPara")) {
                code = uint8_t(text_int(f->get_token()));
                f->get_token();
            }
            // The block has been read to its end by now, so skipping the link leaves the reader at
            // the next block.
            if (!from || !to) continue; // a link needs both ends
            PathLink* l = get_link(create_link(from, to));
            if (!l) continue;
            l->length = len;
            l->width = width;
            l->code = code;
            // Replaces the 1 from add_link. Car::scan_forward treats 0 as a stop line that holds
            // cars.
            l->signal_state = 0;
        } else {
            skip_block(f);
        }
    }
    if (damaged) {
        clear();
        return 0;
    }
    // Runs once all links exist, since each node's box depends on its links.
    for (int32_t i = node_count(); i >= 1; --i) {
        PathNode* p = get_node(i);
        set_bounds_from_radius(p);
        for (int32_t j = 0; j < p->link_count; ++j) {
            const PathLink* l = p->links[j];
            const D3DVECTOR m = {(l->from->position.x + l->to->position.x) / 2,
                                 (l->from->position.y + l->to->position.y) / 2,
                                 (l->from->position.z + l->to->position.z) / 2};
            // Widens the box to the middle of each link, one side vector to either hand, so the
            // boxes of both ends together span it. A node at x = 0 with radius 2 and a link to x =
            // 20 gets -2 to 10.
            p->bounds.add_point({m.x + l->side.x, m.y + l->side.y, m.z + l->side.z});
            p->bounds.add_point({m.x - l->side.x, m.y - l->side.y, m.z - l->side.z});
        }
    }
    return 1;
}
