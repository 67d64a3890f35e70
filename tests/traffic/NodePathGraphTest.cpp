// The path graph: building nodes and links, the lookups, the binary form (golden bytes, round
// trips, damaged forms) and the text form.
#include "core/DynArray.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/FileTxt.h"
#include "traffic/NodePathGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Makes a node and fills in its place directly. The graph must have had init, since create_node
// otherwise gives 0 and get_node(0) is null. Nodes should be placed before they are linked,
// because create_link works out its geometry from the positions and radii it finds at that moment.
PathNode* add_node(NodePathGraph& g, float x, float y, float z, float radius = 0.0f) {
    PathNode* n = g.get_node(g.create_node());
    n->position = {x, y, z};
    n->radius = radius;
    return n;
}

// The process id in the name keeps test programs running at the same time from sharing a file.
std::string temp_name(const char* stem) {
    return testing::TempDir() + stem + std::to_string(getpid());
}

// Sends the graph through a real file and returns its raw bytes. The file is closed before it is
// opened again for reading, so that buffered data is on disk by then.
std::vector<uint8_t> write_bytes(NodePathGraph& g, bool framed) {
    const std::string name = temp_name("graph");
    File f;
    f.file_create(name.c_str(), 1, framed);
    EXPECT_EQ(g.write(&f), 1);
    f.file_close();
    std::ifstream in(name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(name.c_str());
    return bytes;
}

// Returns what the graph's read returns: 1 for a graph taken in, 0 for a form that was refused.
int read_bytes(NodePathGraph& g, const std::vector<uint8_t>& bytes, bool framed) {
    FileMem m;
    m.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, framed);
    return g.read(&m);
}

// Appends the four bytes in the machine's own order. The hand-written owner bytes in the golden
// test put the low byte first, so the two agree on a little-endian machine.
void put32(std::vector<uint8_t>& b, int32_t v) {
    uint8_t x[4];
    std::memcpy(x, &v, 4);
    b.insert(b.end(), x, x + 4);
}

// Two nodes and one link, every field set to a value of its own.
void fill_pair(NodePathGraph& g) {
    PathNode* a = add_node(g, 1, 2, 3, 4);
    a->node_type = 2;
    a->node_set = 5;
    a->spawn_type = 2;
    a->owners[0] = 7;
    a->owners[1] = 8;
    PathNode* b = add_node(g, 11, 2, 3, 6);
    b->spawn_type = 1;
    // The link's fields are overwritten after creation with values that create_link would not
    // give: the nodes are 10 apart and the smaller radius is 4, yet length becomes 9.5 and width
    // 1.25. A reader that computed them again instead of loading them would be caught.
    PathLink* l = g.get_link(g.create_link(a, b));
    l->length = 9.5f;
    l->width = 1.25f;
    l->signal_state = -1;
    l->code = 99;
    l->intersection_id = 12;
    l->intersection_slot = 3;
    l->occupancy = 4;
}
} // namespace

TEST(NodePathGraph, InitEnablesEverySetAndLookupsStayInRange) {
    NodePathGraph g;
    EXPECT_EQ(g.create_node(), 0); // no lists before init
    g.init();
    // The first four sets must hold exactly 1, while for sets 4 to 19 any value other than zero
    // counts as enabled.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(g.node_set_flags[k], 1);
    for (int k = 4; k < 20; ++k)
        EXPECT_NE(g.node_set_flags[k], 0);
    EXPECT_EQ(g.get_node(0), nullptr);
    EXPECT_EQ(g.get_node(1), nullptr);
    add_node(g, 1, 2, 3);
    float x, y, z;
    int32_t id = 0;
    // With one node in the graph, id 2 is just past the end and must be refused; id 1 is the first
    // valid one.
    EXPECT_EQ(g.get_node_position(2, &x, &y, &z, &id), 0);
    EXPECT_EQ(g.get_node_position(1, &x, &y, &z, &id), 1);
    EXPECT_EQ(id, 1);
    EXPECT_FLOAT_EQ(z, 3.0f);
}

TEST(NodePathGraph, CreateLinkComputesItsGeometryAndAttachesBothEnds) {
    NodePathGraph g;
    g.init();
    PathNode* a = add_node(g, 0, 0, 0, 2);
    PathNode* b = add_node(g, 3, 4, 12, 2);
    PathLink* l = g.get_link(g.create_link(a, b));
    // Length is measured in space, sqrt(9 + 16 + 144) = 13, but direction is flat: (3, 4) over its
    // own length 5 gives (0.6, 0.8) with z 0. Side is that direction turned a quarter to the left,
    // (-0.8, 0.6).
    EXPECT_FLOAT_EQ(l->length, 13.0f);
    EXPECT_FLOAT_EQ(l->width, 2.0f);
    EXPECT_FLOAT_EQ(l->direction.x, 0.6f);
    EXPECT_FLOAT_EQ(l->direction.y, 0.8f);
    EXPECT_FLOAT_EQ(l->direction.z, 0.0f);
    EXPECT_FLOAT_EQ(l->side.x, -0.8f);
    EXPECT_FLOAT_EQ(l->side.y, 0.6f);
    EXPECT_EQ(l->signal_state, 1);
    EXPECT_EQ(a->find_link_to(b), l);
    EXPECT_EQ(b->find_link_to(a), nullptr); // direction matters
    // The ids are passed with the far end first, and the link from a to b is still found.
    EXPECT_EQ(g.find_link_id(b->id, a->id), l->id);

    // The width is the smaller radius; two nodes on one vertical give a zero direction, not NaN.
    PathNode* c = add_node(g, 0, 0, 50, 1);
    // Both nodes share x and y, so the flat length is 0, and dividing by it would give NaN.
    PathLink* up = g.get_link(g.create_link(a, c));
    EXPECT_FLOAT_EQ(up->width, 1.0f);
    EXPECT_EQ(up->direction.x, 0.0f);
    EXPECT_EQ(up->direction.y, 0.0f);
    EXPECT_FALSE(std::isnan(up->side.x));
}

TEST(NodePathGraph, AdjacencyGrowsByEightAndKeepsNeighboursParallel) {
    NodePathGraph g;
    g.init();
    PathNode* hub = add_node(g, 0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        PathNode* o = add_node(g, float(i + 1), 0, 0);
        // Odd rounds link out of the hub and even rounds into it, so both kinds have to land in
        // the same adjacency arrays.
        i % 2 ? g.create_link(hub, o) : g.create_link(o, hub);
    }
    EXPECT_EQ(hub->link_count, 9);
    // The first eight links fill the first step of capacity; the ninth forces the growth to 16.
    EXPECT_EQ(hub->link_capacity, 16);
    for (int i = 0; i < 9; ++i) {
        const PathLink* l = hub->links[i];
        // Entry i of neighbours must be the other end of links[i], whichever way that link runs.
        // Code that walks the two arrays with one index depends on this.
        EXPECT_EQ(hub->neighbours[i], l->from == hub ? l->to : l->from);
    }
}

TEST(NodePathGraph, CommonOwner) {
    NodePathGraph g;
    g.init();
    PathNode* a = add_node(g, 0, 0, 0);
    PathNode* b = add_node(g, 1, 0, 0);
    PathLink* l = g.get_link(g.create_link(a, b));
    a->set_owner(0, 3);
    a->set_owner(1, 5);
    b->set_owner(0, 5);
    // The shared owner 5 sits in slot 1 of a and slot 0 of b, so the slots have to be compared
    // crosswise. With 3 and 5 against 6 and 4 nothing matches, and the answer is 0.
    EXPECT_EQ(l->common_owner(), 5);
    b->set_owner(0, 6);
    b->set_owner(1, 4);
    EXPECT_EQ(l->common_owner(), 0);
    l->occupancy = 2;
    l->leave();
    EXPECT_EQ(l->occupancy, 1);
}

TEST(NodePathGraph, NextSpawnNodeWrapsOverEnabledSets) {
    NodePathGraph g;
    g.init();
    // Ids count from 1, so i = 1, 3 and 4 make nodes 2, 4 and 5 the ones of spawn type 2.
    for (int i = 0; i < 5; ++i)
        add_node(g, float(i), 0, 0)->spawn_type = (i == 1 || i == 3 || i == 4) ? 2 : 1;
    g.get_node(4)->node_set = 1; // node 4 in set 1
    // The search begins after the given node: from 2 it passes node 3, which is of the other type,
    // and stops at 4.
    EXPECT_EQ(g.next_spawn_node(2, 2)->id, 4);
    EXPECT_EQ(g.next_spawn_node(4, 2)->id, 5);
    EXPECT_EQ(g.next_spawn_node(5, 2)->id, 2); // wraps to the start
    // Sets are numbered from 1 in this call but from 0 in node_set, so number 2 switches off set
    // 1, the one node 4 is in. The search from node 2 then passes it and ends at 5.
    g.set_node_set_enabled(2, 0);
    EXPECT_EQ(g.next_spawn_node(2, 2)->id, 5);
    EXPECT_EQ(g.next_spawn_node(1, 3), nullptr);
}

TEST(NodePathGraph, BinaryFormGoldenBytes) {
    NodePathGraph empty;
    empty.init();
    // An empty graph is just its two counts, nodes and links, four zero bytes each.
    EXPECT_EQ(write_bytes(empty, false), std::vector<uint8_t>(8, 0));

    NodePathGraph g;
    g.init();
    fill_pair(g);
    const std::vector<uint8_t> bytes = write_bytes(g, false);
    std::vector<uint8_t> want;
    auto putf = [&](float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        put32(want, v);
    };
    // The node count comes first, then one record of 30 bytes per node: id 4, type 1, position and
    // radius 16, set 1, spawn type 4, owners 4.
    put32(want, 2);
    put32(want, 1);
    want.push_back(2);
    putf(1), putf(2), putf(3), putf(4);
    want.push_back(5);
    put32(want, 2);
    // Each owner takes two bytes, low byte first.
    want.insert(want.end(), {7, 0, 8, 0});
    put32(want, 2);
    want.push_back(0);
    putf(11), putf(2), putf(3), putf(6);
    want.push_back(0);
    put32(want, 1);
    want.insert(want.end(), {0, 0, 0, 0});
    put32(want, 1); // links
    // A link record is 28 bytes: its id and the ids of both ends, 12; length and width, 8; signal
    // state and code, 2; intersection id, 4; slot and occupancy, 2. The whole form is 4 + 60 + 4 +
    // 28 = 96 bytes.
    put32(want, 1), put32(want, 1), put32(want, 2);
    putf(9.5f), putf(1.25f);
    want.push_back(0xFF); // signal state before the code
    want.push_back(99);
    put32(want, 12);
    want.push_back(3);
    want.push_back(4);
    EXPECT_EQ(bytes, want);
}

TEST(NodePathGraph, BinaryRoundTripKeepsEveryStoredField) {
    // Both forms go through the same checks, so framing must not change what is loaded.
    for (bool framed : {false, true}) {
        NodePathGraph g;
        g.init();
        fill_pair(g);
        NodePathGraph back;
        back.init();
        ASSERT_EQ(read_bytes(back, write_bytes(g, framed), framed), 1) << framed;
        ASSERT_EQ(back.node_count(), 2);
        ASSERT_EQ(back.link_count(), 1);
        const PathNode* a = back.get_node(1);
        EXPECT_EQ(a->node_type, 2);
        EXPECT_EQ(a->node_set, 5);
        EXPECT_EQ(a->spawn_type, 2);
        EXPECT_EQ(a->owners[0], 7);
        EXPECT_EQ(a->owners[1], 8);
        EXPECT_FLOAT_EQ(a->radius, 4.0f);
        // Bounds are not in the stored form and have to be rebuilt on reading: x 1 less radius 4
        // is -3, and z 3 plus 4 is 7.
        EXPECT_FLOAT_EQ(a->bounds.min.x, -3.0f);
        EXPECT_FLOAT_EQ(a->bounds.max.z, 7.0f);
        EXPECT_EQ(back.get_node(2)->spawn_type, 1);
        const PathLink* l = back.get_link(1);
        EXPECT_EQ(l->from, a);
        EXPECT_EQ(l->to, back.get_node(2));
        EXPECT_FLOAT_EQ(l->length, 9.5f);
        EXPECT_FLOAT_EQ(l->width, 1.25f);
        EXPECT_EQ(l->signal_state, -1);
        EXPECT_EQ(l->code, 99);
        EXPECT_EQ(l->intersection_id, 12);
        EXPECT_EQ(l->intersection_slot, 3);
        EXPECT_EQ(l->occupancy, 4);
        // Direction and side are rebuilt as well: from x 1 to x 11 at the same y gives (1, 0), and
        // its side is (0, 1).
        EXPECT_FLOAT_EQ(l->direction.x, 1.0f);
        EXPECT_FLOAT_EQ(l->side.y, 1.0f);
        EXPECT_EQ(a->link_count, 1);
    }
}

// Nodes and links read from a file live in blocks of their own: a graph grown by hand after
// a read, read into again, cleared and read once more keeps every element and frees each
// one once (a wrong free aborts the program).
TEST(NodePathGraph, ReadElementsMixWithHandMadeOnesThroughClears) {
    NodePathGraph g;
    g.init();
    fill_pair(g);
    const std::vector<uint8_t> pair = write_bytes(g, true);
    NodePathGraph back;
    back.init();
    // The second round starts from a cleared graph, which must behave like a new one.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(read_bytes(back, pair, true), 1) << round;
        PathNode* c = add_node(back, 5, 9, 3, 1);
        ASSERT_NE(back.get_link(back.create_link(back.get_node(2), c)), nullptr);
        // A second read appends its own block after the hand-made node.
        ASSERT_EQ(read_bytes(back, pair, true), 1) << round;
        ASSERT_EQ(back.node_count(), 5);
        // One link from the first read, the hand-made one, and one from the second read.
        ASSERT_EQ(back.link_count(), 3);
        EXPECT_EQ(back.get_node(3), c);
        // The file names its ends 1 and 2, but the graph already holds three nodes, so the second
        // read must shift them to 4 and 5. Without the shift the new link would join the older
        // nodes.
        EXPECT_EQ(back.get_link(3)->from, back.get_node(4));
        EXPECT_EQ(back.get_link(3)->to, back.get_node(5));
        EXPECT_EQ(back.get_node(4)->owners[1], 8);
        // Node 2 has the link from the first read and the one to c; the second read must not add
        // to it.
        EXPECT_EQ(back.get_node(2)->link_count, 2);
        back.clear();
        EXPECT_EQ(back.node_count(), 0);
    }
    // A read that fails part way through its links frees what it made.
    std::vector<uint8_t> cut(pair.begin(), pair.end() - 3);
    EXPECT_EQ(read_bytes(back, cut, true), 0);
    EXPECT_EQ(back.node_count(), 0);
    // A failed read must leave the graph fit for use, so a good one follows on the same object.
    ASSERT_EQ(read_bytes(back, pair, true), 1);
    EXPECT_EQ(back.get_link(1)->code, 99);
}

TEST(NodePathGraph, DamagedBinaryFormsReadAsNoGraph) {
    NodePathGraph g;
    g.init();
    fill_pair(g);
    const std::vector<uint8_t> good = write_bytes(g, false);
    // Gives a copy of the good bytes with four of them replaced at an offset, so each case has a
    // single fault.
    auto with = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Skips the node count, 4 bytes, and two node records of 30, which makes 64. From there the
    // link's id is at +4, its start node at +8 and its end node at +12.
    const size_t link_count_at = 4 + 2 * 30;
    std::vector<Case> cases = {
        {"truncated in a link", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"truncated in a node", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"negative node count", with(0, -1)},
        {"node count beyond the bytes", with(0, 1000)},
        {"negative link count", with(link_count_at, -5)},
        {"link ends naming no node", with(link_count_at + 8, 3)},
        {"zero link end", with(link_count_at + 12, 0)},
    };
    std::vector<uint8_t> bad_set = good;
    // Count 4, id 4, type 1, position 12 and radius 4 come to 25, the offset of the first node's
    // set byte. Sets run from 0 to 19, so 20 is the first value out of range.
    bad_set[4 + 4 + 1 + 12 + 4] = 20;
    cases.push_back({"node set above 19", bad_set});
    // Positions and radii the node tree cannot split: the build would recurse without end.
    auto with_real = [&](size_t at, float v) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // Offset 9, the first node's x. Y is 4 further on and the radius 12; the second node's fields
    // lie another 30 on, so its z is at 30 + 9 + 8 = 47.
    const size_t position_at = 4 + 4 + 1;
    cases.push_back({"x not a number", with_real(position_at, std::nanf(""))});
    cases.push_back({"y infinite", with_real(position_at + 4, INFINITY)});
    cases.push_back({"z below every number", with_real(30 + position_at + 8, -INFINITY)});
    cases.push_back({"radius not a number", with_real(position_at + 12, std::nanf(""))});
    for (const Case& c : cases) {
        NodePathGraph back;
        back.init();
        // Both counts are checked besides the result, because a refused form must not leave a
        // half-built graph behind.
        EXPECT_EQ(read_bytes(back, c.bytes, false), 0) << c.what;
        EXPECT_EQ(back.node_count(), 0) << c.what;
        EXPECT_EQ(back.link_count(), 0) << c.what;
    }
    // Framed: cut anywhere inside, the read fails and leaves nothing.
    const std::vector<uint8_t> framed = write_bytes(g, true);
    // Starts with no bytes at all and stops short of the full length, so no step hands over the
    // complete form.
    for (size_t n = 0; n < framed.size(); n += 5) {
        NodePathGraph back;
        back.init();
        EXPECT_EQ(read_bytes(back, std::vector<uint8_t>(framed.begin(), framed.begin() + long(n)), true), 0)
            << n;
        EXPECT_EQ(back.node_count(), 0);
    }
}

TEST(NodePathGraph, SaveToFileWritesTheUnframedForm) {
    NodePathGraph g;
    g.init();
    fill_pair(g);
    const std::string name = temp_name("saved");
    ASSERT_EQ(g.save_to_file(name.c_str()), 1);
    File f;
    f.file_open(name.c_str(), 1, 0);
    NodePathGraph back;
    back.init();
    EXPECT_EQ(back.read(&f), 1);
    EXPECT_EQ(back.link_count(), 1);
    f.file_close();
    std::remove(name.c_str());
}

namespace {
// The graph needs no init beforehand: the text tests pass in new ones, and the node list is there
// afterwards.
int read_text(NodePathGraph& g, const std::string& text) {
    FileTxt t;
    t.file_open_mem(text.data(), int32_t(text.size()));
    return g.read_text(&t);
}

// The second link names node 9, which does not exist, to show that such a link is dropped while
// the rest is kept. The first node carries the optional fields and the second does without them.
const char* NODES_AND_LINK = "CreatePathNode {\r\n X 0 Y 0 Z 0 R 2 Links 1\r\n"
                             " SpawnType walker a b NodeSet 3 ExtraPosX 5 ExtraPosY 6 ExtraHdir 1.5 }\r\n"
                             "CreatePathNode { X 10 Y 0 Z 0 R 1 Links 1 }\r\n"
                             "CreatePathLink { From 1 To 2 Len 10 Width 1 ExtraPara 7 }\r\n"
                             "CreatePathLink { From 1 To 9 Len 10 Width 1 }\r\n";
} // namespace

TEST(NodePathGraph, TextFormWithAndWithoutHeader) {
    for (bool header : {false, true}) {
        NodePathGraph g;
        const std::string text =
            (header ? std::string("Path Version 1 2 Links 1 End Header\r\n") : std::string()) +
            NODES_AND_LINK + "createpathnode { X 1 Y 1 Z 1 R 1 Links 0 }\r\n";
        ASSERT_EQ(read_text(g, text), 1);
        ASSERT_EQ(g.node_count(), 2) << header; // the mixed-case block is skipped
        ASSERT_EQ(g.link_count(), 1) << header; // the link to node 9 is dropped
        const PathNode* a = g.get_node(1);
        EXPECT_EQ(a->spawn_type, 2);
        EXPECT_EQ(a->node_set, 3);
        ASSERT_NE(a->extra, nullptr);
        EXPECT_FLOAT_EQ(a->extra->position[1], 6.0f);
        EXPECT_FLOAT_EQ(a->extra->heading, 1.5f);
        const PathLink* l = g.get_link(1);
        EXPECT_EQ(l->code, 7);
        // A link from text starts with signal state 0, unlike one from create_link, which starts
        // with 1.
        EXPECT_EQ(l->signal_state, 0);
        // Bounds: position +- radius, widened over the link's side at its midpoint.
        EXPECT_FLOAT_EQ(a->bounds.min.x, -2.0f);
        // The link's midpoint is (5, 0) and its width 1, so its side reaches (5, 1) and (5, -1).
        // That moves max x from 2 to 5, but max y stays at 2 because the radius already reaches
        // further.
        EXPECT_FLOAT_EQ(a->bounds.max.x, 5.0f);
        EXPECT_FLOAT_EQ(a->bounds.max.y, 2.0f);
        if (!header) {
            EXPECT_EQ(g.node_list->capacity, 3); // counting pass: three node blocks, any case
            EXPECT_EQ(g.node_list->grow_step, 200);
        }
    }
    NodePathGraph empty;
    // Text without any blocks is a valid empty graph, not an error, and the node list gets its
    // default room of 20.
    EXPECT_EQ(read_text(empty, ""), 1);
    EXPECT_EQ(empty.node_list->capacity, 20);
    // The words nan, inf and infinity can be read as real numbers, so they have to be refused
    // after parsing, as in the binary form. Set 20 is one past the last.
    for (const char* damaged : {"CreatePathNode { X 0 Y 0 Z 0 R 1 Links 0 NodeSet 20 }",
                                "CreatePathNode { X nan Y 0 Z 0 R 1 Links 0 }",
                                "CreatePathNode { X 0 Y inf Z 0 R 1 Links 0 }",
                                "CreatePathNode { X 0 Y 0 Z 0 R -infinity Links 0 }"}) {
        NodePathGraph bad;
        EXPECT_EQ(read_text(bad, damaged), 0) << damaged;
        EXPECT_EQ(bad.node_count(), 0) << damaged;
    }
}

// Counts that only size the lists are taken up to what the text can hold: a header's node and
// link counts of two thousand million, or nodes that each expect 32767 links, read the blocks
// that are there without asking for gigabytes.
TEST(NodePathGraph, TextCountsSizeNoMoreThanTheTextHolds) {
    const std::string text =
        std::string("Path Version 1 2111111111 Links 9999999999992 End Header\r\n") + NODES_AND_LINK;
    // The link count in this header does not even fit in 32 bits, so it must be limited rather
    // than cut down to whatever its low bits say.
    NodePathGraph g;
    ASSERT_EQ(read_text(g, text), 1);
    EXPECT_EQ(g.node_count(), 2);
    EXPECT_EQ(g.link_count(), 1);
    EXPECT_LE(g.node_list->capacity, int32_t(text.size()));
    EXPECT_LE(g.link_list->capacity, int32_t(text.size()));

    // Taken at their word, 200 nodes with 32767 links each would ask for over 6.5 million entries,
    // from a text of about 10,000 characters.
    std::string greedy;
    for (int i = 0; i < 200; ++i)
        greedy += "CreatePathNode { X " + std::to_string(i) + " Y 0 Z 0 R 1 Links 32767 }\r\n";
    greedy +=
        "CreatePathLink { From 1 To 2 Len 1 Width 1 }\r\nCreatePathLink { From 200 To 1 Len 1 Width 1 }\r\n";
    NodePathGraph many;
    ASSERT_EQ(read_text(many, greedy), 1);
    ASSERT_EQ(many.node_count(), 200);
    int64_t room = 0;
    for (int32_t i = 1; i <= many.node_count(); ++i)
        room += many.get_node(i)->link_capacity;
    // The limit applies to all nodes together, here about 20,000 entries; a limit per node alone
    // could still add up to far too much.
    EXPECT_LE(room, 2 * int64_t(greedy.size()));
    // The links still join their nodes, growing a node's arrays where its room ran out.
    EXPECT_EQ(many.get_node(1)->link_count, 2);
    EXPECT_EQ(many.get_node(200)->link_count, 1);
    // Node 200 is the start of its link, so its neighbour is the far end, node 1, which counts
    // this link as its second.
    EXPECT_EQ(many.get_node(200)->neighbours[0], many.get_node(1));
}
