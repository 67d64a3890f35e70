// The visitors' and walkers' saved sections: their bytes from the record layouts, round trips
// on a party of three with walkers and a route, the repairs made on reading and the damaged
// sections that are refused.
#include "../save/SectionKit.h"
#include "PedestrianKit.h"
#include "item/ModelRes.h"
#include "tables/AnimationRes.h"
#include "traffic/NodePath.h"

#include <cstddef>
#include <cstring>
#include <vector>

using section_kit::Bytes;

namespace {
constexpr int16_t CLASS_A = 1, CLASS_B = 2;

class PedestrianSave : public PlusStreet {
protected:
    section_kit::Stream stream;
    Visitor* leader = nullptr;
    Visitor* friends[2] = {};
    Walker* lead_walker = nullptr;
    Walker* member_walkers[2] = {};
    Walker* lone = nullptr;

    void SetUp() override {
        PlusStreet::SetUp();
        // Two model classes (animation sets 1 and 2, the user bodies' set 3 for class B);
        // bodies: A, B, B (the third made by the user); heads: A, B.
        model_res.classes.resize(2);
        model_res.classes[0] = ModelClass{1, "A", 'M', 0, 0, 1, 0};
        model_res.classes[1] = ModelClass{2, "B", 'F', 0, 0, 2, 3};
        model_res.bodies.resize(3);
        model_res.bodies[0].model_class = CLASS_A;
        model_res.bodies[1].model_class = CLASS_B;
        model_res.bodies[2].model_class = CLASS_B;
        model_res.bodies[2].source = UnitBody::FROM_USER;
        model_res.heads.resize(2);
        model_res.heads[0].model_class = CLASS_A;
        model_res.heads[1].model_class = CLASS_B;
        animation_res.sets = new AnimationSet[3];
        animation_res.set_count = 3;
    }
    void TearDown() override {
        PlusStreet::TearDown();
        model_res.classes.clear();
        model_res.bodies.clear();
        model_res.heads.clear();
        animation_res.deinit();
    }

    // A party of three at the west emitter, the leader's walker with its two members on a
    // route C -> W -> C -> E, and a lone walker at the east end.
    void populate() {
        leader = resident(west_emitter, 40);
        friends[0] = resident(west_emitter, 35);
        friends[1] = resident(west_emitter, 30);
        leader->add_friends(2);
        ASSERT_TRUE(leader->group && leader->group->count == 3);
        for (Visitor* v : {leader, friends[0], friends[1]}) {
            v->appearance.model_class = CLASS_B;
            v->appearance.body = 2;
            v->appearance.head = 2;
            v->set_name("Pat");
        }
        lead_walker = walker(leader, WalkerBlock::LEADER, C);
        for (int i = 0; i < 2; ++i) {
            member_walkers[i] = walker(friends[i], WalkerBlock::MEMBER, C);
            const int32_t id = member_walkers[i]->id;
            lead_walker->members.add(&id);
        }
        lead_walker->members.set_current(1); // as a list read back stands
        auto* route = new NodePath;
        route->start = graph->get_node(C);
        for (Node n : {E, C, W}) // kept goal first: get(1) is W, get(3) is E
            route->add(graph->get_node(n));
        lead_walker->set_route(route);
        ASSERT_EQ(lead_walker->route, route);
        Visitor* alone = resident(east_emitter, 60);
        lone = walker(alone, WalkerBlock::SINGLE, E);
    }

    std::vector<uint8_t> save_visitors() {
        return stream.write([](File* f) { return visitor_array.write_save(f); });
    }
    std::vector<uint8_t> save_walkers() {
        return stream.write([](File* f) { return walker_array.write_save(f); });
    }
    int32_t load_visitors(const std::vector<uint8_t>& b, bool whole = false) {
        return stream.read(b, [](File* f) { return visitor_array.read_save(f); }, whole);
    }
    int32_t load_walkers(const std::vector<uint8_t>& b) {
        return stream.read(b, [](File* f) { return walker_array.read_save(f); });
    }
    // Visitor bytes as a single visitor in slot 1 writes them, with its party record.
    static std::vector<uint8_t> one_visitor(const VisitorRecord& r, const VisitorGroup* party) {
        Bytes b;
        b.chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk(&r, sizeof r);
        if (party) b.chunk(party, sizeof *party);
        return b.no_queue().b;
    }
};

void world_record(Bytes& b, const WorldObject& o) {
    b.chunk_of(o.type);
    for (float f : {o.x, o.y, o.z, o.h_dir, o.v_dir, o.r_dir, o.scale})
        b.chunk_of(f);
}
} // namespace

TEST_F(PedestrianSave, AVisitorWithItsPartyHasItsGoldenBytes) {
    populate();
    const std::vector<uint8_t> got = save_visitors();
    Bytes want;
    want.chunk_of<int32_t>(visitor_array.size());
    for (int32_t i = 1; i <= visitor_array.size(); ++i) {
        const Visitor* v = visitor_array.get(i);
        VisitorRecord r = *v;
        want.chunk_of<uint8_t>(0).chunk(&r, sizeof r);
        if (v->group) want.chunk(v->group, sizeof *v->group);
    }
    want.no_queue();
    EXPECT_EQ(got, want.b);
    // The leader's record: its group slot at 324 holds a 32-bit 1, then the party's 27 bytes.
    const size_t record = 6 + 3 + 2; // count chunk, empty flag chunk, the record's length word
    ASSERT_GT(got.size(), record + 355 + 29);
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + record + 324, got.begin() + record + 328),
              (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(got[record - 2], 0x63); // 355 = 0x163
    EXPECT_EQ(got[record - 1], 0x01);
    EXPECT_EQ(got[record + 355], 27);
    int32_t party_count = 0;
    std::memcpy(&party_count, &got[record + 355 + 2], 4);
    EXPECT_EQ(party_count, 3);
}

TEST_F(PedestrianSave, APartyOfThreeComesBackSharingTheLeadersRecord) {
    populate();
    std::vector<VisitorRecord> before;
    for (int32_t i = 1; i <= visitor_array.size(); ++i)
        before.push_back(*visitor_array.get(i));
    const VisitorGroup party = *leader->group;
    const std::vector<uint8_t> bytes = save_visitors();
    walker_array.free_all();
    visitor_array.free_all();

    ASSERT_EQ(load_visitors(bytes), 1);
    ASSERT_EQ(visitor_array.size(), int32_t(before.size()));
    for (int32_t i = 1; i <= visitor_array.size(); ++i) {
        VisitorRecord r = *visitor_array.get(i);
        EXPECT_EQ(std::memcmp(&r, &before[size_t(i - 1)], sizeof r), 0) << "visitor " << i;
    }
    const Visitor* lead = visitor_array.get(int32_t(before[0].id));
    ASSERT_NE(lead->group, nullptr);
    EXPECT_EQ(std::memcmp(lead->group, &party, sizeof party), 0);
    for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(visitor_array.get(k + 1)->group, lead->group) << "member " << k;
    EXPECT_EQ(save_visitors(), bytes) << "a second save gives the same bytes";
    section_kit::corpus("pedestrian_sections", 0, "party-of-three", bytes);
}

// More visitors than one block of the array holds: loaded visitors deleted in play and one
// added after the load go with the array, and a second load into it reads the same.
TEST_F(PedestrianSave, ManyVisitorsLoadAgainAfterDeletesAndAnAdd) {
    populate();
    auto list = [](int32_t n) {
        auto* v = new Visitor;
        v->id = uint32_t(visitor_array.size() + 1);
        std::snprintf(v->name, sizeof v->name, "V%d", n);
        visitor_array.entries.push_back(v);
    };
    for (int32_t i = 0; i < 5000; ++i)
        list(i);
    const std::vector<uint8_t> bytes = save_visitors();
    walker_array.free_all();
    visitor_array.free_all();

    ASSERT_EQ(load_visitors(bytes), 1);
    ASSERT_EQ(visitor_array.size(), 5004);
    EXPECT_STREQ(visitor_array.get(5004)->name, "V4999");
    visitor_array.del(5004);
    visitor_array.del(100);
    list(5000);
    ASSERT_EQ(load_visitors(bytes), 1);
    EXPECT_EQ(visitor_array.get(100)->id, 100u);
    EXPECT_EQ(visitor_array.get(2)->group, visitor_array.get(1)->group);
    EXPECT_EQ(save_visitors(), bytes);
}

TEST_F(PedestrianSave, RepairsMadeOnReading) {
    // Model numbers past their lists: the first of the look's class, else 1.
    struct ModelCase {
        int16_t model_class, body, head, want_body, want_head;
    } cases[] = {
        {CLASS_B, 9, 7, 2, 2},   // past both lists: the first of class B
        {CLASS_A, 3, 1, 3, 1},   // inside the lists: kept
        {5, 4, 3, 1, 1},         // no entry of the class: 1
        {CLASS_A, 0, 0, 0, 0},   // none stays none
    };
    for (const ModelCase& c : cases) {
        Visitor v;
        v.id = 1;
        v.appearance.model_class = c.model_class;
        v.appearance.body = c.body;
        v.appearance.head = c.head;
        ASSERT_EQ(load_visitors(one_visitor(v, nullptr)), 1);
        EXPECT_EQ(int16_t(visitor_array.get(1)->appearance.body), int16_t(c.want_body)) << c.body;
        EXPECT_EQ(int16_t(visitor_array.get(1)->appearance.head), int16_t(c.want_head)) << c.head;
    }

    // A member whose copy of the party differs in one byte fails the section.
    visitor_array.free_all();
    populate();
    std::vector<uint8_t> bytes = save_visitors();
    const size_t slot = 11 + 355 + 29; // the leader's flag, record and party
    const size_t member_party = slot + 3 + 2 + 355 + 2;
    ASSERT_EQ(bytes[member_party - 2], 27);
    walker_array.free_all();
    visitor_array.free_all();
    EXPECT_EQ(load_visitors(section_kit::with_byte(bytes, member_party + 24, 99)), 0);
    EXPECT_EQ(visitor_array.size(), 0) << "a refused section leaves no visitors behind";
    // A member whose leader's slot is empty fails too.
    std::vector<uint8_t> no_leader = Bytes().chunk_of<int32_t>(3).chunk_of<uint8_t>(1).b;
    no_leader.insert(no_leader.end(), bytes.begin() + long(slot), bytes.end());
    EXPECT_EQ(load_visitors(no_leader), 0);
    ASSERT_EQ(load_visitors(bytes), 1);
}

TEST_F(PedestrianSave, DamagedVisitorSectionsAreRefused) {
    Visitor v;
    v.id = 1;
    VisitorGroup party{};
    party.count = 1;
    party.entries[0] = {VisitorGroup::LEADER, 1};
    VisitorRecord slot_two = v;
    slot_two.group_slot = 2;
    VisitorRecord with_party = v;
    with_party.group_slot = 1;
    VisitorGroup five = party;
    five.count = 5;
    VisitorRecord endless = v;
    std::memset(endless.name, 'x', sizeof endless.name);
    VisitorRecord endless_script = v;
    std::memset(endless_script.script, 'x', sizeof endless_script.script);
    VisitorRecord wrong_slot = v;
    wrong_slot.id = 2;
    // A record in a chunk one byte longer than the record is not taken in place, but read
    // through the framing: it is checked all the same.
    const auto in_long_chunk = [](const VisitorRecord& r) {
        std::vector<uint8_t> chunk(sizeof r + 1);
        std::memcpy(chunk.data(), &r, sizeof r);
        return Bytes().chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk(chunk.data(), chunk.size()).no_queue().b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a group slot holding 2", one_visitor(slot_two, &party)},
        {"a party of five", one_visitor(with_party, &five)},
        {"a name without its end", one_visitor(endless, nullptr)},
        {"a script without its end", one_visitor(endless_script, nullptr)},
        {"a record of another slot", one_visitor(wrong_slot, nullptr)},
        {"a long chunk whose group slot holds 2", in_long_chunk(slot_two)},
        {"a missing party record", one_visitor(with_party, nullptr)},
        {"a slot count past the file", Bytes().chunk_of<int32_t>(1000000000).no_queue().b},
        {"a queue naming a live slot",
         Bytes().chunk_of<int32_t>(1).chunk_of<uint8_t>(0).chunk_of(VisitorRecord(v)).raw32(1).chunk_of(int64_t(1)).b},
    };
    // Read as a plain file and as a load reads a save.
    for (bool whole : {false, true}) {
        for (const Case& c : cases) {
            EXPECT_EQ(load_visitors(c.bytes, whole), 0) << c.what << (whole ? " (whole)" : "");
            EXPECT_EQ(visitor_array.size(), 0) << c.what;
        }
        EXPECT_EQ(load_visitors(one_visitor(with_party, &party), whole), 1);
        EXPECT_EQ(load_visitors(in_long_chunk(v), whole), 1);
    }
}

namespace {
// A long visitors' section: mostly lone visitors, with parties of two, empty slots and an odd
// count, so that its slots lie across every edge of the file's read pieces.
std::vector<uint8_t> long_section(section_kit::Stream& stream) {
    const int32_t count = 2001;
    for (int32_t i = 1; i <= count; ++i) {
        auto* v = new Visitor;
        v->id = uint32_t(i);
        std::snprintf(v->name, sizeof v->name, "V%d", i);
        v->age = int16_t(i % 90);
        v->appearance.body = int16_t(i % 3 + 1);
        visitor_array.entries.push_back(v);
    }
    // Parties of two (a leader and the next slot) at the start, mid-run and at the end.
    for (int32_t lead : {1, 40, 182, 727, 1457, 1998}) {
        Visitor* a = visitor_array.get(lead);
        Visitor* b = visitor_array.get(lead + 1);
        a->group = new VisitorGroup;
        a->group->count = 2;
        a->group->entries[0] = {VisitorGroup::LEADER, lead};
        a->group->entries[1] = {VisitorGroup::FRIEND, lead + 1};
        a->in_group = b->in_group = 1;
        b->is_member = 1;
        b->group = a->group;
    }
    for (int32_t gone : {3, 500, 1000, 1001, 2001})
        visitor_array.del(gone);
    return stream.write([](File* f) { return visitor_array.write_save(f); });
}

// The array as read: per slot, whether it is empty, its record's bytes, its party's and
// whether that is the leader's own.
std::vector<uint8_t> loaded_state() {
    std::vector<uint8_t> out;
    for (int32_t i = 1; i <= visitor_array.size(); ++i) {
        const Visitor* v = visitor_array.get(i);
        out.push_back(v ? 1 : 0);
        if (!v) continue;
        const VisitorRecord r = *v;
        const auto* b = reinterpret_cast<const uint8_t*>(&r);
        out.insert(out.end(), b, b + sizeof r);
        out.push_back(v->group ? 1 : 0);
        if (!v->group) continue;
        const auto* g = reinterpret_cast<const uint8_t*>(v->group);
        out.insert(out.end(), g, g + sizeof *v->group);
        const Visitor* leader = v->get_group_leader();
        out.push_back(leader && leader->group == v->group ? 1 : 0);
    }
    return out;
}
} // namespace

// The section read slot by slot from an unbuffered file is the reference: a plain open and a
// whole load, which take runs of plain slots from their buffers, read every variant of a long
// section to the same visitors, or refuse it as it does.
TEST_F(PedestrianSave, ALongSectionReadsAsTheSlotBySlotReaderReadsIt) {
    const std::vector<uint8_t> bytes = long_section(stream);
    visitor_array.free_all();
    // The offsets of the slots' flag chunks.
    std::vector<size_t> slot_at;
    for (size_t at = 6; slot_at.size() < 2001; at += 3) {
        slot_at.push_back(at);
        if (bytes[at + 2] == 1) continue;
        VisitorRecord r;
        std::memcpy(&r, &bytes[at + 5], sizeof r);
        at += 2 + sizeof r + (r.group_slot ? 2 + sizeof(VisitorGroup) : 0);
    }
    const auto record_at = [&](int32_t slot) { return slot_at[size_t(slot - 1)] + 5; };
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)); };
    const auto with = [&](size_t at, uint8_t value) { return section_kit::with_byte(bytes, at, value); };
    std::vector<uint8_t> endless = bytes; // a name without its end
    std::memset(&endless[record_at(1304) + offsetof(VisitorRecord, name)], 'x', VisitorRecord::NAME_LEN + 1);
    std::vector<uint8_t> spliced = bytes; // a record in a chunk that says "as long as asked"
    spliced[record_at(900) - 2] = spliced[record_at(900) - 1] = 0;
    std::vector<uint8_t> short_chunk = bytes; // a record one byte short, the rest zero
    short_chunk[record_at(901) - 2] = 0x62;
    short_chunk.erase(short_chunk.begin() + long(record_at(901) + 354));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t loads;
    } cases[] = {
        {"the section as written", bytes, 1},
        {"a record's chunk of no length word", spliced, 1},
        {"a record's chunk one byte short", short_chunk, 1},
        {"a look past the lists", with(record_at(1305) + offsetof(VisitorRecord, appearance) + offsetof(UnitAppearance, body), 90), 1},
        {"cut inside a record mid-run", cut(record_at(1200) + 100), 0},
        {"cut after a flag", cut(slot_at[1500] + 3), 0},
        {"cut before the queue", cut(bytes.size() - 4), 0},
        {"a flag of 2", with(slot_at[1300] + 2, 2), 0},
        {"a flag chunk of two bytes", with(slot_at[1300], 2), 0},
        {"a group slot of 1 without its party", with(record_at(1301) + offsetof(VisitorRecord, group_slot), 1), 0},
        {"a group slot of 2", with(record_at(1302) + offsetof(VisitorRecord, group_slot), 2), 0},
        {"another slot's id", with(record_at(1303) + offsetof(VisitorRecord, id), 7), 0},
        {"a name without its end", endless, 0},
    };
    for (const Case& c : cases) {
        stream.dir.write("SECTION", c.bytes);
        File plain;
        ASSERT_TRUE(plain.file_open(stream.dir.path("SECTION").c_str(), 0, 1));
        plain.strict_end = 1;
        EXPECT_EQ(visitor_array.read_save(&plain), c.loads) << c.what;
        const std::vector<uint8_t> want = loaded_state();
        for (bool whole : {false, true}) {
            EXPECT_EQ(load_visitors(c.bytes, whole), c.loads) << c.what << (whole ? " (whole)" : "");
            EXPECT_EQ(loaded_state(), want) << c.what << (whole ? " (whole)" : "");
        }
    }
}

TEST_F(PedestrianSave, AWalkerWithARouteOfThreeHasItsGoldenBytes) {
    populate();
    Walker& w = *lead_walker;
    const std::vector<uint8_t> got = stream.write([&](File* f) { return w.write_save(f); });
    Bytes want;
    world_record(want, w);
    want.chunk_of(w.attachment.walker_id);
    world_record(want, w.attachment);
    WalkerBlock b = w;
    b.actor_id = b.second_actor_id = 0; // the view's, cleared on a load: written cleared
    std::memset(b.reserved_1, 0, sizeof b.reserved_1);
    b.anim_set_slot = w.anim_set ? 1 : 0;
    b.sector_slot = b.city_map_slot = b.route_slot = 1;
    want.chunk(&b, sizeof b);
    const int32_t ids[2] = {member_walkers[0]->id, member_walkers[1]->id};
    want.dyn_array(w.members.capacity, 10, w.members.current, 2, 4, ids);
    want.raw32(3).raw32(E).raw32(C).raw32(W).raw32(C);
    EXPECT_EQ(got, want.b);

    // A walker without a route writes nothing after its members.
    const std::vector<uint8_t> single = stream.write([&](File* f) { return lone->write_save(f); });
    EXPECT_EQ(single.size(), 8 * 6 + 6 + 8 * 6 + 179 + 34);
}

TEST_F(PedestrianSave, WalkersComeBackWithTheirRouteMapAndMembers) {
    populate();
    lead_walker->actor_id = 5;
    lead_walker->second_actor_id = 6;
    lead_walker->reserved_1[0] = 7;
    const std::vector<uint8_t> bytes = save_walkers();
    std::vector<WalkerBlock> before;
    {
        // The view's actors and the reserved word are written cleared, as a load leaves them.
        const WalkerBlock held = *lead_walker;
        lead_walker->actor_id = lead_walker->second_actor_id = 0;
        std::memset(lead_walker->reserved_1, 0, sizeof lead_walker->reserved_1);
        EXPECT_EQ(save_walkers(), bytes);
        lead_walker->actor_id = held.actor_id, lead_walker->second_actor_id = held.second_actor_id;
        std::memcpy(lead_walker->reserved_1, held.reserved_1, sizeof held.reserved_1);
    }
    for (int32_t i = 1; i <= walker_array.size(); ++i)
        before.push_back(*walker_array.get(i));
    lead_walker->actor_id = lead_walker->second_actor_id = 0; // the view's actors go with it
    walker_array.free_all();

    ASSERT_EQ(load_walkers(bytes), 1);
    ASSERT_EQ(walker_array.size(), int32_t(before.size()));
    Walker* w = walker_array.get(1);
    EXPECT_EQ(int(w->actor_id), 0);
    EXPECT_EQ(int(w->second_actor_id), 0);
    EXPECT_EQ(w->reserved_1[0], 0);
    before[0].actor_id = before[0].second_actor_id = 0;
    std::memset(before[0].reserved_1, 0, sizeof before[0].reserved_1);
    for (int32_t i = 1; i <= walker_array.size(); ++i) {
        WalkerBlock b = *walker_array.get(i);
        EXPECT_EQ(std::memcmp(&b, &before[size_t(i - 1)], sizeof b), 0) << "walker " << i;
        EXPECT_EQ(walker_array.get(i)->city_map, town.city_map);
        EXPECT_EQ(walker_array.get(i)->sector, town.city_map->get_node(1));
    }
    ASSERT_NE(w->route, nullptr);
    ASSERT_EQ(w->route->count(), 3);
    const Node order[4] = {C, W, C, E};
    for (int32_t i = 0; i <= 3; ++i)
        EXPECT_EQ(w->route->get(i), graph->get_node(order[i])) << i;
    EXPECT_EQ(w->members.count, 2);
    EXPECT_EQ(w->get_member(1), walker_array.get(2));
    EXPECT_EQ(w->get_member(2), walker_array.get(3));
    EXPECT_EQ(walker_array.get(walker_array.size())->route, nullptr);
    // The view's actors were cleared; from here on a save and its load give the same bytes.
    const std::vector<uint8_t> again = save_walkers();
    walker_array.free_all();
    ASSERT_EQ(load_walkers(again), 1);
    EXPECT_EQ(save_walkers(), again) << "a second save gives the same bytes";
    section_kit::corpus("pedestrian_sections", 1, "walkers-with-route", bytes);
}

TEST_F(PedestrianSave, TheAnimationSetFollowsTheModelClassAndItsUserSet) {
    populate();
    struct Case {
        int16_t model_class, body;
        int32_t want_set;
    } cases[] = {
        {CLASS_A, 1, 1},  // the class's set
        {CLASS_B, 2, 2},  // a table body: the class's set
        {CLASS_B, 3, 3},  // a user body of a class with a user set
        {CLASS_A, 3, 1},  // a user body, but class A has no user set
    };
    for (const Case& c : cases) {
        lone->appearance.model_class = c.model_class;
        lone->appearance.body = c.body;
        lone->anim_set = nullptr;
        const std::vector<uint8_t> bytes = save_walkers();
        walker_array.free_all();
        ASSERT_EQ(load_walkers(bytes), 1);
        lone = walker_array.get(walker_array.size());
        EXPECT_EQ(lone->anim_set, animation_res.get_set(c.want_set)) << c.model_class << "/" << c.body;
    }
    // An animation kind outside 1..2 is set walking again (below 1 idle, above 2 walking); the
    // animation keeps the time it started.
    for (auto [stored, want] : {std::pair<int16_t, int16_t>{0, 0}, {-3, 0}, {5, 1}, {2, 2}}) {
        lone->anim_kind = stored;
        lone->anim_start = 4242;
        const std::vector<uint8_t> bytes = save_walkers();
        walker_array.free_all();
        ASSERT_EQ(load_walkers(bytes), 1);
        lone = walker_array.get(walker_array.size());
        EXPECT_EQ(int16_t(lone->anim_kind), want) << stored;
        EXPECT_EQ(uint32_t(lone->anim_start), 4242u) << stored;
    }
}

TEST_F(PedestrianSave, DamagedWalkerSectionsAreRefused) {
    populate();
    const std::vector<uint8_t> good = save_walkers();
    // The leader's walker is slot 1: its route follows its members' 32-byte header and ids.
    const size_t route = 6 + 3 + (6 * 8) + 6 + (6 * 8) + 179 + 34 + 2 + 8;
    int32_t n = 0;
    std::memcpy(&n, &good[route], 4);
    ASSERT_EQ(n, 3);
    auto with_int = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    const size_t block = 6 + 3 + (6 * 8) + 6 + (6 * 8) + 2;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a route of 10^9 nodes", with_int(route, 1000000000)},
        {"a route longer than the graph", with_int(route, 6)},
        {"a negative route count", with_int(route, -1)},
        {"a route node no graph has", with_int(route + 8, 77)},
        {"a route start no graph has", with_int(route + 16, 0)},
        {"a route slot holding 2", section_kit::with_byte(good, block + offsetof(WalkerBlock, route_slot), 2)},
        {"a member naming no walker", with_int(route - 8, 40)},
        {"a city that does not exist", section_kit::with_byte(good, block + offsetof(WalkerBlock, city_id), 9)},
        {"a cut-off section", std::vector<uint8_t>(good.begin(), good.begin() + long(route + 6))},
    };
    for (const Case& c : cases) {
        walker_array.free_all();
        EXPECT_EQ(load_walkers(c.bytes), 0) << c.what;
        EXPECT_EQ(walker_array.size(), 0) << c.what;
    }
    walker_array.free_all();
    EXPECT_EQ(load_walkers(good), 1);
}
