// The saved sections of the world: items, cities with their roads, floors and places,
// occupiers, street and traffic lights, decor, the city view, city boxes and walker emitters.
// The sample town round-trips through all of them in file order; each section's damaged forms
// are refused without a crash.
#include "../city/SampleWorld.h"
#include "SectionKit.h"

#include "city/City.h"
#include "city/Decor.h"
#include "city/PlaceBuilding.h"
#include "contest/CookCont.h"
#include "firm/Firm.h"
#include "interior/EmptySpace.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "interior/RoadOccupier.h"
#include "item/ItemArray.h"
#include "item/ItemBench.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemDish.h"
#include "item/ItemDoor.h"
#include "item/ItemDoorLeaf.h"
#include "item/ItemFoodLift.h"
#include "item/ItemLight.h"
#include "item/ItemMainTableware.h"
#include "item/ItemScreen.h"
#include "item/ItemSeat.h"
#include "item/ItemStage.h"
#include "item/ItemStageProp.h"
#include "item/ItemStair.h"
#include "item/ItemTableware.h"
#include "item/ItemTimedItem.h"
#include "item/ItemTintedItem.h"
#include "item/ItemRes.h"
#include "scene/WaterArray.h"
#include "tables/AiFirmScript.h"
#include "tables/GamePlayRes.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersect.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/StreetLight.h"
#include "traffic/TrafficLight.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using section_kit::Bytes;

// Where two byte strings first differ, for the failure messages; -1 when they are equal.
static long first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return long(i);
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

namespace {
// The sections of this set in file order, each with its writer and reader.
struct Section {
    const char* name;
    std::function<int32_t(File*)> write, read;
};

const std::vector<Section>& world_sections() {
    static const std::vector<Section> sections{
        {"items", [](File* f) { return item_array.write_save(f); }, [](File* f) { return item_array.read_save(f); }},
        {"cities", [](File* f) { return city_array.write_save(f); }, [](File* f) { return city_array.read_save(f); }},
        {"floors", [](File* f) { return floor_array.write_save(f); },
         [](File* f) { return floor_array.read_save(f); }},
        {"occupiers", [](File* f) { return occupier_array.write_save(f); },
         [](File* f) { return occupier_array.read_save(f); }},
        {"street lights", [](File* f) { return street_light_array.write_save(f); },
         [](File* f) { return street_light_array.read_save(f); }},
        {"traffic lights", [](File* f) { return traffic_light_array.write_save(f); },
         [](File* f) { return traffic_light_array.read_save(f); }},
        {"decor", [](File* f) { return decor_array.write_save(f); }, [](File* f) { return decor_array.read_save(f); }},
        {"city view", [](File* f) { return city_view.write_save(f); }, [](File* f) { return city_view.read_save(f); }},
        {"city boxes", [](File* f) { return city_box_array.write_save(f); },
         [](File* f) { return city_box_array.read_save(f); }},
        {"walker emitters", [](File* f) { return walker_emitter_array.write_save(f); },
         [](File* f) { return walker_emitter_array.read_save(f); }},
    };
    return sections;
}

// Everything these sections hold, released as the end of a game does.
void end_world() {
    city_view.set_mode(0);
    city_view.city_index = city_view.selected_occupier = city_view.open_floor = city_view.selected_room = 0;
    // The view read the town's city and firm with its section: the cities go here, so it
    // forgets them as the game's release has it do.
    city_view.shown_city = nullptr;
    city_view.selected_firm = city_view.cached_selected_firm = city_view.last_selected_firm = nullptr;
    SampleWorld::end_cities();
    floor_array.free_all();
    item_array.free_all();
    walker_emitter_array.free_all();
}

struct LightState {
    int32_t slot;
    uint8_t state;
    float x;
    bool operator==(const LightState&) const = default;
};

std::vector<LightState> traffic_lights() {
    std::vector<LightState> out;
    for (int32_t i = 1; i <= traffic_light_array.size(); ++i)
        if (TrafficLight* l = traffic_light_array.get(i)) out.push_back({i, l->state, l->x});
    return out;
}

class WorldSections : public ::testing::Test {
protected:
    section_kit::Stream stream;
    SampleWorld world;
    City* bay = nullptr;
    int32_t old_max_area = Place::max_area;

    void SetUp() override {
        Place::max_area = 8;
        bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
        ASSERT_NE(bay, nullptr);
    }
    void TearDown() override {
        end_world();
        Place::max_area = old_max_area;
    }

    // The sections from `first` to `last` (names), written in order.
    std::vector<uint8_t> write_all() {
        return stream.write([](File* f) {
            for (const Section& s : world_sections())
                if (!s.write(f)) {
                    ADD_FAILURE() << s.name << " not written";
                    return 0;
                }
            return 1;
        });
    }
    // Reads them back into an ended game; the name of the first that fails, or "".
    std::string read_all(const std::vector<uint8_t>& bytes) {
        end_world();
        std::string failed;
        stream.read(bytes, [&](File* f) {
            for (const Section& s : world_sections())
                if (!s.read(f)) {
                    failed = s.name;
                    return 0;
                }
            return 1;
        });
        return failed;
    }
    // One section's bytes, alone in a file.
    std::vector<uint8_t> write_one(const char* name) {
        for (const Section& s : world_sections())
            if (std::string(s.name) == name) return stream.write(s.write);
        return {};
    }
    int32_t read_one(const char* name, const std::vector<uint8_t>& bytes) {
        for (const Section& s : world_sections())
            if (std::string(s.name) == name) return stream.read(bytes, s.read);
        return 0;
    }
};
} // namespace

// The town with its restaurants, vacant site, buildings, road tiles, lamps, crossing lights and
// decor, plus a city box, an emitter with three visitors, a camera move and an open floor,
// comes back as it was: the same counts, numbers and states, and the same bytes again.
TEST_F(WorldSections, TheTownRoundTripsThroughEverySection) {
    ASSERT_GT(bay->road_array->piece_count, 0);
    ASSERT_GT(traffic_light_array.size(), 1);
    ASSERT_GT(road_occupier_array.size(), 0);
    ASSERT_GT(floor_array.size(), 0);
    // Two crossing lights in a state of their own.
    std::vector<int32_t> lit;
    for (int32_t i = 1; i <= traffic_light_array.size() && lit.size() < 2; ++i)
        if (traffic_light_array.get(i)) lit.push_back(i);
    traffic_light_array.get(lit[0])->state = TrafficLight::GO;
    traffic_light_array.get(lit[1])->state = TrafficLight::AMBER;
    if (RoadIntersect* crossing = bay->intersections->get(1)) crossing->current_phase = 1;
    const int32_t box = city_box_array.add(bay->city_id, BoundBox{{0, 0, 0}, {256, 512, 100}});
    const int32_t emitter = walker_emitter_array.add(bay->city_id, 300, 400);
    for (int32_t v : {4, 9, 12})
        walker_emitter_array.get(emitter)->add_visitor(v);
    walker_emitter_array.get(emitter)->visitors.set_current(1); // as a list read back stands
    city_view.city_index = bay->city_id;
    city_view.open_floor = 1;
    city_view.camera_manager.target.distance = 777;
    city_view.camera_manager.progress = 0.5f; // a move under way

    const std::vector<int32_t> lights_of_pieces = [&] {
        std::vector<int32_t> ids;
        for (int32_t i = 1; i <= bay->road_array->piece_count; ++i) {
            RoadPiece* p = bay->road_array->get(i);
            for (int32_t k = 0; k < p->traffic_light_count; ++k)
                ids.push_back(p->traffic_light_ids[k]);
        }
        return ids;
    }();
    const auto before_lights = traffic_lights();
    const int32_t occupiers = occupier_array.size(), road_tiles = road_occupier_array.size();
    const int32_t floors = floor_array.size(), decor = decor_array.size(), lamps = street_light_array.size();
    const int32_t pieces = bay->road_array->piece_count;

    std::map<std::string, std::vector<uint8_t>> before;
    for (const Section& s : world_sections())
        before[s.name] = stream.write(s.write);
    const std::vector<uint8_t> bytes = write_all();
    ASSERT_FALSE(bytes.empty());
    section_kit::corpus("world_sections", 0, "town", bytes);
    ASSERT_EQ(read_all(bytes), "");

    bay = city_array.get_city(1);
    ASSERT_NE(bay, nullptr);
    EXPECT_EQ(bay->road_array->piece_count, pieces);
    EXPECT_EQ(occupier_array.size(), occupiers);
    EXPECT_EQ(road_occupier_array.size(), road_tiles);
    for (int32_t r = 1; r <= road_tiles; ++r)
        if (Occupier* o = road_occupier_array.get(r)) {
            EXPECT_EQ(o->recno, r);
            EXPECT_EQ(o->occupier_type, OCCUPIER_ROAD);
        }
    EXPECT_EQ(floor_array.size(), floors);
    EXPECT_EQ(decor_array.size(), decor);
    EXPECT_EQ(street_light_array.size(), lamps);
    // No light doubled, every piece's lights alive, the saved states back.
    EXPECT_EQ(traffic_lights(), before_lights);
    std::vector<int32_t> after_ids;
    for (int32_t i = 1; i <= bay->road_array->piece_count; ++i) {
        RoadPiece* p = bay->road_array->get(i);
        for (int32_t k = 0; k < p->traffic_light_count; ++k) {
            after_ids.push_back(p->traffic_light_ids[k]);
            EXPECT_NE(traffic_light_array.get(p->traffic_light_ids[k]), nullptr);
        }
    }
    EXPECT_EQ(after_ids, lights_of_pieces);
    if (RoadIntersect* crossing = bay->intersections->get(1)) {
        EXPECT_EQ(crossing->current_phase, 1);
    }
    ASSERT_NE(city_box_array.get(box), nullptr);
    EXPECT_EQ(city_box_array.get(box)->box.max.y, 512);
    ASSERT_NE(walker_emitter_array.get(emitter), nullptr);
    EXPECT_EQ(walker_emitter_array.get(emitter)->visitors.count, 3);
    EXPECT_EQ(walker_emitter_array.get(emitter)->get_visitor_id(3), 12);
    // The move's target, no move running, the interior mode with the floor open.
    EXPECT_EQ(city_view.camera_manager.progress, 1.0f);
    EXPECT_EQ(city_view.camera_manager.current.distance, 777);
    EXPECT_EQ(city_view.mode, 1);
    EXPECT_EQ(city_view.open_floor, 1);

    // A second save gives the same bytes, section by section. A restaurant's lists come back
    // with their first element current (the array's file form), so its sites save as they were
    // read from the first load on.
    const std::vector<uint8_t> sites = write_one("occupiers");
    ASSERT_EQ(read_all(write_all()), "");
    EXPECT_EQ(first_difference(write_one("occupiers"), sites), -1) << "occupiers";
    for (const Section& s : world_sections()) {
        if (std::string(s.name) == "occupiers") continue;
        const std::vector<uint8_t> again = stream.write(s.write);
        EXPECT_EQ(first_difference(again, before[s.name]), -1) << s.name;
    }
}

// The traffic lights' own form: the slot count, N, then (slot, record) for the lights present.
TEST_F(WorldSections, TrafficLightsAreSlotAndRecordPairs) {
    ASSERT_GE(traffic_light_array.size(), 3);
    traffic_light_array.del(2);
    const std::vector<uint8_t> bytes = write_one("traffic lights");
    Bytes want;
    want.chunk_of(int32_t(traffic_light_array.size())).chunk_of(int32_t(traffic_light_array.size() - 1));
    for (int32_t i = 1; i <= traffic_light_array.size(); ++i) {
        TrafficLight* l = traffic_light_array.get(i);
        if (!l) continue;
        want.chunk_of(i).chunk_of(l->type);
        for (float f : {l->x, l->y, l->z, l->h_dir, l->v_dir, l->r_dir, l->scale})
            want.chunk_of(f);
        want.chunk_of(l->state);
    }
    EXPECT_EQ(first_difference(bytes, want.b), -1);
}

// A street light's 42 bytes: `id` to `angle`; the actors are not taken back.
TEST_F(WorldSections, AStreetLightIsItsWorldObjectAnd42Bytes) {
    StreetLight* lamp = nullptr;
    for (int32_t i = 1; i <= street_light_array.size() && !lamp; ++i)
        lamp = street_light_array.get(i);
    ASSERT_NE(lamp, nullptr);
    lamp->lamp_actor = 5;
    lamp->glow_actor = 6;
    const std::vector<uint8_t> bytes = stream.write([&](File* f) { return lamp->write(f); });
    ASSERT_EQ(bytes.size(), 8 * 6 + 2 + 42u);
    int32_t id;
    std::memcpy(&id, bytes.data() + 50, 4);
    EXPECT_EQ(id, lamp->id);
    float angle;
    std::memcpy(&angle, bytes.data() + 50 + 38, 4);
    EXPECT_EQ(angle, lamp->angle);
    StreetLight back;
    ASSERT_EQ(stream.read(bytes, [&](File* f) { return back.read(f); }), 1);
    EXPECT_EQ(back.id, lamp->id);
    EXPECT_EQ(back.lamp_actor, 0);
    EXPECT_EQ(back.glow_actor, 0);
    EXPECT_EQ(back.kind, lamp->kind);
}

// The city record: the 99-byte block, the corner grid as one chunk of (7w + 7)(h + 1) bytes
// and the road network after the lists.
TEST_F(WorldSections, TheCityRecordIsChunkedByItsParts) {
    const std::vector<uint8_t> bytes = write_one("cities");
    // The slot count (uint16), the empty flag, then the block.
    uint16_t len;
    std::memcpy(&len, bytes.data() + 7, 2);
    EXPECT_EQ(len, 99);
    size_t at = 9 + 99;
    const size_t cells = size_t(bay->width) * bay->height * 2;
    for (size_t part : {cells, cells, (7 * size_t(bay->width) + 7) * size_t(bay->height + 1)}) {
        std::memcpy(&len, bytes.data() + at, 2);
        EXPECT_EQ(len, part > 0xFFFF ? 0 : part) << at;
        at += 2 + part;
    }
}

// Each damaged section is refused, with nothing left of it.
TEST_F(WorldSections, DamagedSectionsAreRefused) {
    struct Case {
        const char* what;
        const char* section;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const auto put16 = [](std::vector<uint8_t>& b, size_t at, int16_t v) { std::memcpy(b.data() + at, &v, 2); };
    const std::vector<Case> cases{
        {"an occupier of kind 6", "occupiers", [](std::vector<uint8_t>& b) { b.at(11) = 6; }},
        // After the count, the flag, the kind and the world object's eight chunks.
        {"an occupier numbered for another slot", "occupiers", [&](std::vector<uint8_t>& b) { put16(b, 62, 99); }},
        {"a traffic light the roads did not make", "traffic lights",
         [](std::vector<uint8_t>& b) {
             const int32_t slot = 9999;
             std::memcpy(b.data() + 14, &slot, 4);
         }},
        {"a corner grid of -1 x 8", "cities",
         [&](std::vector<uint8_t>& b) {
             put16(b, 9 + 16, -1);
             put16(b, 9 + 18, 8);
         }},
        {"a road network cut short", "cities", [](std::vector<uint8_t>& b) { b.resize(b.size() - 40); }},
        {"a decor of no model anywhere", "decor",
         [](std::vector<uint8_t>& b) {
             // After the count, the flag, the world object and the 53-byte block: the folder
             // (261 bytes), then the name.
             std::memcpy(b.data() + 6 + 3 + 48 + 55 + 263 + 2, "NOSUCH.X", 9);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = write_one(c.section);
        ASSERT_FALSE(bytes.empty()) << c.what;
        c.damage(bytes);
        // The section is read into a game without it.
        if (std::string(c.section) == "cities") {
            end_world();
        } else if (std::string(c.section) == "occupiers") {
            occupier_array.free_all();
            road_occupier_array.free_all();
        } else if (std::string(c.section) == "decor") {
            decor_array.deinit();
        }
        EXPECT_EQ(read_one(c.section, bytes), 0) << c.what;
        if (std::string(c.section) == "occupiers") {
            EXPECT_EQ(occupier_array.size() + road_occupier_array.size(), 0) << c.what;
        } else if (std::string(c.section) == "cities") {
            EXPECT_EQ(city_array.size(), 0) << c.what;
        } else if (std::string(c.section) == "decor") {
            EXPECT_EQ(decor_array.size(), 0) << c.what;
        }
        // The next case starts from the town again.
        end_world();
        bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
        ASSERT_NE(bay, nullptr);
    }
}

// A decor saved with a folder that climbs out of the game data loads its model from the
// default decor folder.
TEST_F(WorldSections, ADecorFolderOutsideTheDataLoadsFromTheDefaultFolder) {
    ASSERT_GT(decor_array.size(), 0);
    std::vector<uint8_t> bytes = write_one("decor");
    std::memcpy(bytes.data() + 6 + 3 + 48 + 55 + 2, "..\\..\\", 7);
    decor_array.deinit();
    ASSERT_EQ(read_one("decor", bytes), 1);
    ASSERT_NE(decor_array.get(1), nullptr);
    EXPECT_NE(decor_array.get(1)->model, nullptr);
}

// ---- sections on small fixtures

namespace {
class SmallSections : public ::testing::Test {
protected:
    section_kit::Stream stream;
    std::filesystem::path old_dir = std::filesystem::current_path();
    int32_t old_max_area = Place::max_area;

    void SetUp() override {
        std::filesystem::current_path(MV_GAME_DIR);
        Place::max_area = 8;
        // Item records: 1 class 21 type 135, 2 class 3 type 8, 3 class 3 type 40 with three
        // users, 4 class 21 type 131.
        item_res.items.resize(4);
        item_res.item_count = 4;
        const int16_t rows[4][3] = {{21, 135, 0}, {3, 8, 1}, {3, 40, 3}, {21, 131, 0}};
        for (int i = 0; i < 4; ++i) {
            item_res.items[size_t(i)].item_class = rows[i][0];
            item_res.items[size_t(i)].item_type = rows[i][1];
            item_res.items[size_t(i)].user_slot_count = rows[i][2];
            item_res.items[size_t(i)].width = item_res.items[size_t(i)].height = 1;
        }
    }
    void TearDown() override {
        item_array.free_all();
        floor_array.free_all();
        occupier_array.free_all();
        road_occupier_array.free_all();
        item_res.items.clear();
        item_res.item_count = 0;
        Place::max_area = old_max_area;
        std::filesystem::current_path(old_dir);
    }
    int32_t add_item(int32_t info) {
        Item templ;
        templ.item_id = int16_t(info);
        return item_array.add_item(templ);
    }
};
} // namespace

// Each item comes back as the kind its record calls for; a plain item is its base record only,
// and user slots are one chunk of 2n bytes, none without users.
TEST_F(SmallSections, ItemsComeBackAsTheirKinds) {
    for (int32_t info : {1, 2, 3, 4, 3})
        add_item(info);
    item_array.del_item(5);
    item_array.get(3)->user_slots = {7, 0, 9};
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return item_array.write_save(f); });
    section_kit::corpus("world_sections", 1, "items", bytes);
    item_array.free_all();
    ASSERT_EQ(stream.read(bytes, [](File* f) { return item_array.read_save(f); }), 1);
    ASSERT_EQ(item_array.size(), 5);
    EXPECT_EQ(item_array.get(5), nullptr);
    EXPECT_EQ(item_array.get(1)->as_seat(), nullptr);
    EXPECT_EQ(item_array.get(1)->as_tableware(), nullptr) << "class 21 type 135 is a plain item";
    EXPECT_NE(item_array.get(2)->as_seat(), nullptr);
    EXPECT_EQ(item_array.get(2)->as_dining_chair(), nullptr);
    EXPECT_NE(item_array.get(3)->as_dining_chair(), nullptr);
    EXPECT_NE(item_array.get(4)->as_tableware(), nullptr);
    EXPECT_EQ(item_array.get(3)->user_slots, (std::vector<int16_t>{7, 0, 9}));
    // The freed number is taken first again.
    EXPECT_EQ(add_item(1), 5);
    item_array.del_item(5);
    EXPECT_EQ(stream.write([](File* f) { return item_array.write_save(f); }), bytes);
}

// Golden bytes of one plain item in its section, from the record's layout.
TEST_F(SmallSections, APlainItemsBytes) {
    const int32_t n = add_item(1);
    Item* item = item_array.get(n);
    item->x = 16, item->floor = 2;
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return item_array.write_save(f); });
    uint8_t block[77] = {};
    auto at = [&](size_t o, const auto& v) { std::memcpy(block + o, &v, sizeof v); };
    at(4, int32_t(1));        // recno (item offset 84)
    at(8, int16_t(2));        // floor
    at(12, int16_t(21));      // class (92)
    at(14, int16_t(135));     // type (94)
    at(16, int16_t(1));       // info id (96)
    at(37, int32_t(-1));      // the int32 set by init
    at(45, uint8_t(255));     // shown fully
    Bytes want;
    want.chunk_of(int32_t(1)).chunk_of(uint8_t(0)).chunk_of(int16_t(1));
    want.chunk_of(int32_t(0));
    for (float f : {16.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, item->scale})
        want.chunk_of(f);
    want.chunk(block, sizeof block).no_queue();
    EXPECT_EQ(first_difference(bytes, want.b), -1);
}

// Floors of kind 0 and 1 are storeys, 2 a place with its contest; kind 3 fails.
TEST_F(SmallSections, FloorsAndPlacesComeBackByKind) {
    auto* storey = new Floor;
    ASSERT_TRUE(storey->init_place_floor(5, 4, nullptr, 0, nullptr, "T"));
    floor_array.add(storey);
    storey->floor_kind = 0;
    storey->floor_texture = storey->wall_texture = 1; // what a table without them gives back
    auto* place = new Place;
    floor_array.add(place);
    place->init(5, 6, 4, nullptr);
    place->clear();
    place->cook_contest->round = 2;
    place->floor_texture = place->wall_texture = 1;
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return floor_array.write_save(f); });
    section_kit::corpus("world_sections", 2, "floors", bytes);
    floor_array.free_all();
    ASSERT_EQ(stream.read(bytes, [](File* f) { return floor_array.read_save(f); }), 1);
    ASSERT_EQ(floor_array.size(), 2);
    EXPECT_EQ(floor_array.get_floor(1)->floor_kind, 0);
    auto* back = dynamic_cast<Place*>(floor_array.get_floor(2));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cook_contest->round, 2);
    EXPECT_EQ(first_difference(stream.write([](File* f) { return floor_array.write_save(f); }), bytes), -1)
        << "a second save gives the same bytes";

    // The kind byte follows the count (2 bytes) and the flag (1 byte), each with its length.
    floor_array.free_all();
    EXPECT_EQ(stream.read(section_kit::with_byte(bytes, 9, 3), [](File* f) { return floor_array.read_save(f); }), 0);
    EXPECT_EQ(floor_array.size(), 0);
}

// An item whose record number lies outside the table fails the section.
TEST_F(SmallSections, AnItemOfNoRecordFails) {
    add_item(2);
    std::vector<uint8_t> bytes = stream.write([](File* f) { return item_array.write_save(f); });
    for (int16_t info : {0, 5, -1}) {
        item_array.free_all();
        std::memcpy(bytes.data() + 11, &info, 2);
        EXPECT_EQ(stream.read(bytes, [](File* f) { return item_array.read_save(f); }), 0) << info;
        EXPECT_EQ(item_array.size(), 0);
    }
}

// Vacant sites, buildings, restaurants and road tiles: the road tiles follow the last site and
// go back to their own array at their own numbers.
TEST_F(SmallSections, OccupiersAndRoadTilesComeBack) {
    auto* firm = new Firm;
    auto* space = new EmptySpace;
    auto* building = new Building;
    occupier_array.slots = {firm, nullptr, space, building, nullptr};
    firm->occupier_type = OCCUPIER_FIRM;
    std::strcpy(firm->name, "Harbour Grill");
    space->occupier_type = OCCUPIER_EMPTY_SPACE;
    space->space_width = 2, space->space_height = 3, space->sale_type = EmptySpace::FOR_SALE;
    space->land_value = 1.25f;
    building->occupier_type = OCCUPIER_BUILDING;
    for (int32_t i = 1; i <= occupier_array.size(); ++i)
        if (Occupier* o = occupier_array.get(i)) o->recno = int16_t(i);
    auto* road = new RoadOccupier;
    road->occupier_type = OCCUPIER_ROAD;
    road->city_recno_copy = 1, road->road_value = 7;
    road_occupier_array.slots = {nullptr, road};
    road->recno = 2;

    const std::vector<uint8_t> bytes = stream.write([](File* f) { return occupier_array.write_save(f); });
    section_kit::corpus("world_sections", 3, "occupiers", bytes);
    int32_t count;
    std::memcpy(&count, bytes.data() + 2, 4);
    EXPECT_EQ(count, 4 + 2) << "trailing empty sites are not written";
    occupier_array.free_all();
    road_occupier_array.free_all();
    ASSERT_EQ(stream.read(bytes, [](File* f) { return occupier_array.read_save(f); }), 1);
    ASSERT_EQ(occupier_array.size(), 4);
    ASSERT_NE(occupier_array.get(1), nullptr);
    ASSERT_NE(occupier_array.get(1)->as_firm(), nullptr);
    EXPECT_STREQ(occupier_array.get(1)->as_firm()->name, "Harbour Grill");
    EXPECT_EQ(occupier_array.get(2), nullptr);
    EmptySpace* space_back = occupier_array.get(3)->as_empty_space();
    ASSERT_NE(space_back, nullptr);
    EXPECT_EQ(space_back->get_width(), 2);
    EXPECT_EQ(space_back->land_value, 1.25f);
    ASSERT_NE(occupier_array.get(4)->as_building(), nullptr);
    ASSERT_EQ(road_occupier_array.size(), 2);
    EXPECT_EQ(road_occupier_array.get(1), nullptr);
    auto* road_back = dynamic_cast<RoadOccupier*>(road_occupier_array.get(2));
    ASSERT_NE(road_back, nullptr);
    EXPECT_EQ(road_back->recno, 2);
    EXPECT_EQ(road_back->road_value, 7);
    EXPECT_EQ(road_back->get_width(), 4);
    EXPECT_EQ(stream.write([](File* f) { return occupier_array.write_save(f); }), bytes);
}

// The vacant site's record: the occupier part, then the matrix and its own 12 bytes as one
// chunk, one chunk fewer than a model occupier's record.
TEST_F(SmallSections, AVacantSitesRecordIsOneChunkAfterTheOccupier) {
    EmptySpace space;
    space.recno = 1, space.occupier_type = OCCUPIER_EMPTY_SPACE;
    space.road_name_id = 3, space.space_width = 2, space.space_height = 1, space.sale_type = 2;
    space.view_rating = 50, space.land_value = 1.5f;
    space.model_matrix._11 = 1;
    const std::vector<uint8_t> bytes = stream.write([&](File* f) { return space.write(f); });
    uint8_t occupier[13] = {1, 0, OCCUPIER_EMPTY_SPACE};
    uint8_t rest[76] = {};
    std::memcpy(rest, &space.model_matrix, 64);
    rest[64] = 3, rest[65] = 2, rest[66] = 1, rest[67] = 2;
    const int16_t view = 50;
    const float value = 1.5f;
    std::memcpy(rest + 68, &view, 2);
    std::memcpy(rest + 70, &value, 4);
    Bytes want;
    want.chunk_of(int32_t(0));
    for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, space.scale})
        want.chunk_of(f);
    want.chunk(occupier, 13).chunk(rest, 76);
    EXPECT_EQ(first_difference(bytes, want.b), -1);
    RoadOccupier road;
    road.recno = 1, road.occupier_type = OCCUPIER_ROAD;
    const std::vector<uint8_t> road_bytes = stream.write([&](File* f) { return road.write(f); });
    EXPECT_EQ(road_bytes.size(), bytes.size() - 76 + 64 + 2 + 8) << "the matrix and its own part apart";
}

// A restaurant's script name must be a member name of the script pack: 1 to 17 bytes with its
// end, of letters, digits, '_' and '-'.
TEST_F(SmallSections, AFirmsScriptNameIsOnlyAName) {
    for (const char* name : {"GREEN\\FRK", "ABCDEFGHIJKLMNOPQ", "../X"}) {
        auto* firm = new Firm;
        firm->occupier_type = OCCUPIER_FIRM;
        firm->recno = 1;
        firm->script = new AiFirmScript;
        firm->script->base_name = name;
        occupier_array.slots = {firm};
        const std::vector<uint8_t> bytes = stream.write([](File* f) { return occupier_array.write_save(f); });
        occupier_array.free_all();
        EXPECT_EQ(stream.read(bytes, [](File* f) { return occupier_array.read_save(f); }), 0) << name;
        EXPECT_EQ(occupier_array.size(), 0);
    }
}

// ---- item kinds

namespace {
// Item records 5 onward: one of each kind that keeps chunks of its own.
struct KindRow {
    int16_t item_class, item_type;
};
constexpr KindRow KIND_ROWS[] = {{1, 0},  {6, 59}, {7, 61}, {8, 0},  {9, 0},  {10, 0}, {11, 0},
                                 {12, 0}, {14, 87}, {15, 0}, {16, 0}, {17, 0}, {18, 123}, {22, 0}};

class ItemKinds : public SmallSections {
protected:
    void SetUp() override {
        SmallSections::SetUp();
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false); // the lamps' reach
        const size_t first = item_res.items.size();
        item_res.items.resize(first + std::size(KIND_ROWS));
        for (size_t k = 0; k < std::size(KIND_ROWS); ++k) {
            ItemInfo& info = item_res.items[first + k];
            info.item_class = KIND_ROWS[k].item_class;
            info.item_type = KIND_ROWS[k].item_type;
            info.width = info.height = 1;
        }
        item_res.item_count = int32_t(item_res.items.size());
    }
    void TearDown() override {
        SmallSections::TearDown();
        game_play_res.free();
    }
    template <class T> T* kind(int32_t n) { return dynamic_cast<T*>(item_array.get(n)); }
};
} // namespace

// Every kind writes its own chunks after the item's record and reads them back; what belongs to
// the running game (a timer, a tint's actor, a screen's picture) starts afresh; a second save
// gives the same bytes.
TEST_F(ItemKinds, EachKindKeepsItsOwnChunks) {
    for (int32_t info = 2; info <= item_res.item_count; ++info)
        add_item(info);
    // Slots follow the records from 2: item n has record n + 1.
    kind<ItemSeat>(1)->turn = 30;
    ItemDiningChair* chair = kind<ItemDiningChair>(2);
    chair->table = 16, chair->plate = 3, chair->seat_state[2] = 5, chair->pending_dish = 7;
    chair->other_tableware = {21, 22};
    chair->beverage = 4;
    kind<ItemTableware>(3)->chair = 2;
    kind<ItemMainTableware>(4)->chair = 2;
    kind<ItemDoorLeaf>(5)->passer_count = 2;
    kind<ItemScreen>(6)->picture = 3;
    kind<ItemDish>(7)->chair = 2;
    kind<ItemFoodLift>(8)->food_lift = 6;
    kind<ItemLight>(9)->radius = 120;
    kind<ItemDoor>(10)->door_state = ItemDoor::OPEN;
    kind<ItemDoor>(10)->passers = {4, 5, 6};
    kind<ItemStageProp>(11)->prop = 2;
    kind<ItemTintedItem>(12)->colour[0] = 9;
    kind<ItemStage>(14)->perform_group = 3;
    kind<ItemStage>(14)->props = {11};
    kind<ItemDiningTable>(16)->chairs[1] = 2;
    kind<ItemTimedItem>(17)->timer = 99;
    kind<ItemTimedItem>(17)->phase = 2;
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return item_array.write_save(f); });
    section_kit::corpus("world_sections", 1, "item-kinds", bytes);
    item_array.free_all();
    ASSERT_EQ(stream.read(bytes, [](File* f) { return item_array.read_save(f); }), 1);
    ASSERT_EQ(item_array.size(), item_res.item_count - 1);
    EXPECT_EQ(kind<ItemSeat>(1)->turn, 30);
    chair = kind<ItemDiningChair>(2);
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->table, 16);
    EXPECT_EQ(chair->plate, 3);
    EXPECT_EQ(chair->seat_state[2], 5);
    EXPECT_EQ(chair->pending_dish, 7);
    EXPECT_EQ(chair->other_tableware, (std::vector<int32_t>{21, 22}));
    EXPECT_EQ(chair->beverage, 0) << "the drink is its customer's";
    EXPECT_EQ(kind<ItemTableware>(3)->chair, 2);
    EXPECT_EQ(kind<ItemMainTableware>(4)->chair, 2);
    EXPECT_EQ(kind<ItemDoorLeaf>(5)->passer_count, 2);
    ASSERT_NE(kind<ItemScreen>(6), nullptr);
    EXPECT_NE(kind<ItemScreen>(6)->video, nullptr) << "made again as for a new screen";
    EXPECT_EQ(kind<ItemScreen>(6)->picture, ItemScreen::NO_PICTURE);
    EXPECT_EQ(kind<ItemDish>(7)->chair, 2);
    EXPECT_EQ(kind<ItemFoodLift>(8)->food_lift, 6);
    EXPECT_EQ(kind<ItemLight>(9)->radius, 120);
    EXPECT_EQ(kind<ItemDoor>(10)->door_state, ItemDoor::OPEN);
    EXPECT_EQ(kind<ItemDoor>(10)->passers, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(kind<ItemStageProp>(11)->prop, 2);
    EXPECT_EQ(kind<ItemTintedItem>(12)->colour[0], 9);
    EXPECT_NE(kind<ItemBench>(13), nullptr);
    EXPECT_EQ(kind<ItemStage>(14)->perform_group, 3);
    EXPECT_EQ(kind<ItemStage>(14)->props, (std::vector<int16_t>{11}));
    EXPECT_NE(kind<ItemStair>(15), nullptr);
    EXPECT_EQ(kind<ItemDiningTable>(16)->chairs[1], 2);
    EXPECT_EQ(kind<ItemTimedItem>(17)->timer, 0) << "the timer was the saving game's";
    EXPECT_EQ(kind<ItemTimedItem>(17)->phase, 2);
    const std::vector<uint8_t> again = stream.write([](File* f) { return item_array.write_save(f); });
    ASSERT_EQ(again.size(), bytes.size());
    item_array.free_all();
    ASSERT_EQ(stream.read(again, [](File* f) { return item_array.read_save(f); }), 1);
    EXPECT_EQ(first_difference(stream.write([](File* f) { return item_array.write_save(f); }), again), -1)
        << "a second save gives the same bytes";

    // Every kind's record cut short anywhere fails the section without a crash.
    for (size_t cut = 8; cut < bytes.size(); cut += 61) {
        item_array.free_all();
        EXPECT_EQ(stream.read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)),
                              [](File* f) { return item_array.read_save(f); }),
                  0)
            << "cut at " << cut;
        EXPECT_EQ(item_array.size(), 0);
    }
}

// A dining chair is the seat's 12 bytes, then its 46-byte block and its tableware list.
TEST_F(ItemKinds, ADiningChairsChunksFollowItsItemRecord) {
    const int32_t n = add_item(3);
    ItemDiningChair* chair = kind<ItemDiningChair>(n);
    ASSERT_NE(chair, nullptr);
    chair->lean_back = 2, chair->turn = 45;
    chair->table = 9, chair->glass = 4, chair->side_piece = 6, chair->reserved = 1;
    chair->other_tableware = {30};
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return item_array.write_save(f); });
    uint8_t block[46] = {};
    auto at = [&](size_t o, const auto& v) { std::memcpy(block + o, &v, sizeof v); };
    at(0, int32_t(9));   // the table
    at(26, int32_t(4));  // the glass, after the state words and four pieces
    at(38, int32_t(6));  // the side piece
    at(44, int16_t(1));  // the reserved word
    const float pose[3] = {2, 0, 45};
    const int32_t other = 30;
    Bytes tail;
    tail.chunk(pose, sizeof pose).chunk(block, sizeof block).dyn_array(10, 10, 1, 1, 4, &other).no_queue();
    ASSERT_GT(bytes.size(), tail.b.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - std::ptrdiff_t(tail.b.size()), bytes.end()), tail.b);
}

// ---- records of the other classes as they sit in their sections

namespace {
// Walks a record's chunks: each call takes the next chunk and answers its length; `raw32`
// takes a bare int32. Past the end it answers -1.
struct ChunkWalk {
    const std::vector<uint8_t>& b;
    size_t at;
    long next() {
        if (at + 2 > b.size()) return -1;
        uint16_t n;
        std::memcpy(&n, &b[at], 2);
        at += 2 + n;
        return at <= b.size() ? long(n) : -1;
    }
    int32_t raw32() {
        int32_t v = 0;
        if (at + 4 <= b.size()) std::memcpy(&v, &b[at], 4);
        at += 4;
        return v;
    }
    template <class T> T value_at(size_t offset) const {
        T v{};
        std::memcpy(&v, &b[at + 2 + offset], sizeof v);
        return v;
    }
    // The world object's record: its type and seven floats, one chunk each.
    void world_object() {
        EXPECT_EQ(next(), 4);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(next(), 4) << "float " << k;
    }
    // A DynArray: its 32-byte header, then its elements when it holds any.
    void dyn_array(int32_t elem_size) {
        ASSERT_EQ(value_at<int32_t>(16), elem_size) << "at " << at;
        const int32_t count = value_at<int32_t>(12);
        EXPECT_EQ(next(), 32);
        if (count > 0) {
            EXPECT_EQ(next(), long(count) * elem_size);
        }
    }
};
} // namespace

// A restaurant storey is its 114-byte block, its cell grid and six lists; a place adds its
// 291-byte block, three lists, its rectangle lists and the contest object.
TEST_F(SmallSections, FloorAndPlaceRecordsHaveTheirChunks) {
    auto* storey = new Floor;
    ASSERT_TRUE(storey->init_place_floor(5, 4, nullptr, 0, nullptr, "T"));
    floor_array.add(storey);
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return floor_array.write_save(f); });
    ChunkWalk w{bytes, 0};
    EXPECT_EQ(w.next(), 2); // the slot count
    EXPECT_EQ(w.next(), 1); // the empty flag
    EXPECT_EQ(w.value_at<uint8_t>(0), storey->floor_kind);
    EXPECT_EQ(w.next(), 1); // the kind
    // Within the block: recno at 0, the kind at 6, the grid's present slot at 7, the grid's
    // width and height at 11 and 13.
    EXPECT_EQ(w.value_at<int16_t>(0), 1);
    EXPECT_EQ(w.value_at<uint8_t>(6), storey->floor_kind);
    EXPECT_EQ(w.value_at<int32_t>(7), 1);
    EXPECT_EQ(w.value_at<int16_t>(11), 5);
    EXPECT_EQ(w.value_at<int16_t>(13), 4);
    EXPECT_EQ(w.next(), 114);
    EXPECT_EQ(w.next(), 5 * 2 * 4);
    const int32_t sizes[6] = {2, 4, 2, 4, 4, 4};
    for (int32_t s : sizes)
        w.dyn_array(s);
    EXPECT_EQ(w.raw32(), 0); // the freed-slot queue
    EXPECT_EQ(w.at, bytes.size());

    floor_array.free_all();
    auto* place = new Place;
    floor_array.add(place);
    place->init(5, 6, 4, nullptr);
    const std::vector<uint8_t> pb = stream.write([](File* f) { return floor_array.write_save(f); });
    ChunkWalk p{pb, 0};
    p.next(), p.next();
    EXPECT_EQ(p.value_at<uint8_t>(0), 2);
    p.next();
    EXPECT_EQ(p.next(), 114);
    EXPECT_EQ(p.next(), 6 * 2 * 4);
    for (int32_t s : sizes)
        p.dyn_array(s);
    EXPECT_EQ(p.next(), 291);
    EXPECT_GT(pb.size(), p.at + 3 * 34) << "three lists, the rectangle lists and the contest follow";
}

// A building is the model occupier's record (world object, 13 bytes, the 64-byte matrix), its
// 32-byte block and its upgrade list; a restaurant adds its 14,919-byte block, nine lists and
// its script name as a raw length and a chunk.
TEST_F(SmallSections, BuildingAndFirmRecordsHaveTheirChunks) {
    auto* firm = new Firm;
    firm->occupier_type = OCCUPIER_FIRM;
    firm->recno = 1;
    firm->script = new AiFirmScript;
    firm->script->base_name = "GREENFRK";
    occupier_array.slots = {firm};
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return occupier_array.write_save(f); });
    ChunkWalk w{bytes, 0};
    EXPECT_EQ(w.next(), 4); // the slot count
    EXPECT_EQ(w.next(), 1); // the empty flag
    EXPECT_EQ(w.value_at<uint8_t>(0), 3);
    EXPECT_EQ(w.next(), 1); // the kind
    w.world_object();
    EXPECT_EQ(w.value_at<int16_t>(0), 1); // the recno
    EXPECT_EQ(w.value_at<uint8_t>(2), 3); // the kind again
    EXPECT_EQ(w.next(), 13);
    EXPECT_EQ(w.next(), 64);
    EXPECT_EQ(w.next(), 32);
    w.dyn_array(2);
    EXPECT_EQ(w.next(), 14919);
    for (int k = 0; k < 9; ++k)
        w.dyn_array(2);
    EXPECT_EQ(w.raw32(), 9); // "GREENFRK" and its end
    EXPECT_EQ(w.value_at<char>(0), 'G');
    EXPECT_EQ(w.next(), 9);
    EXPECT_EQ(w.raw32(), 0); // the freed-slot queue
    EXPECT_EQ(w.at, bytes.size());
}
