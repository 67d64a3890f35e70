// The city map file: the version 33 writer and reader, the older versions, the decor model
// resolution with its file dialog, and damaged files.
#include "support/TestPaths.h"
#include "CityFixture.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFile.h"
#include "city/CityFileArray.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "platform/FileDialog.h"
#include "screens/front/LoadingProgress.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/WalkerEmitterArray.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Little-endian bytes of a hand-made city file.
struct Bytes {
    std::vector<uint8_t> b;
    // The field's width in the file is the size of T, so a caller names the type where a literal
    // would be too wide: put<int16_t>(0) adds two bytes, a bare 0 would add four. Every helper
    // returns the object itself, so a record can be written as one chain.
    template <class T> Bytes& put(T v) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        b.insert(b.end(), p, p + sizeof v);
        return *this;
    }
    Bytes& zeros(size_t n) {
        b.resize(b.size() + n, 0);
        return *this;
    }
    // `field` is the full width, padding included: text("TREE", 21) gives 4 letters and 17 zeros.
    // The text must not be longer than the field, since the unsigned difference would wrap to a
    // huge count.
    Bytes& text(const std::string& s, size_t field) {
        b.insert(b.end(), s.begin(), s.end());
        return zeros(field - s.size());
    }
    // Four words, eight bytes: kind 1, version, width, height. The last three take their width
    // from the int16_t parameters.
    Bytes& header(int16_t version, int16_t w, int16_t h) {
        return put<int16_t>(1).put(version).put(w).put(h);
    }
    // Corner heights 1, 2, 3, ... in file order.
    Bytes& terrain(int16_t w, int16_t h) {
        // A grid of w x h cells has one more corner than cells in each direction: 2 x 1 gives 3 *
        // 2 = 6 floats, 24 bytes. The file starts at the far corner and ends at (0, 0), so the
        // tests look for the last value, 6, at corner (0, 0).
        for (int i = 0; i < (w + 1) * (h + 1); ++i)
            put(float(i + 1));
        return *this;
    }
};

// Outside the fixture because the observer set in record_steps captures nothing and so can't reach
// a member.
std::vector<std::string> steps;

// Each test works in a temporary folder with a CITY folder of its own: `save` puts hand-made bytes
// there, `read_all` runs them through the header and body readers, and `load` gives back what the
// writer left on disk.
class CityFileTest : public CityTest {
protected:
    // Taken when the fixture is constructed, before SetUp changes the working folder, so that
    // TearDown can go back.
    std::filesystem::path here = std::filesystem::current_path();
    City* city = nullptr;

    // The base set-up comes first, as the temporary folder and the arrays are used right after it.
    // The working folder moves there because info_of gives relative paths.
    void SetUp() override {
        CityTest::SetUp();
        std::filesystem::current_path(tmp.dir);
        std::filesystem::create_directory(tmp.dir + "/CITY");
        city = city_array.get_city(city_array.create_blank_city(2, 1));
        platform_file_dialog_reset_log();
        steps.clear();
    }
    // The observer goes first, so that no later test adds to `steps`. Decors are freed before the
    // model records they point to, and the working folder leaves the temporary one before the base
    // tear-down.
    void TearDown() override {
        loading_progress.kind = 0;
        loading_progress.step_observer = nullptr;
        walker_emitter_array.free_all();
        street_light_array.clear();
        decor_array.deinit();
        decor_info_array.deinit();
        platform_file_dialog_reset_log();
        std::filesystem::current_path(here);
        CityTest::TearDown();
    }
    // The observer stays on until TearDown: each later read in the same test adds to `steps`, so a
    // test clears the list just before the read it wants to count.
    void record_steps() {
        loading_progress.kind = LoadingProgress::KIND_START_UP;
        loading_progress.last_fade = loading_progress.fade_count;
        loading_progress.step_observer = [](const char* text) { steps.push_back(text); };
    }
    // Only the path is set. Kind, version and size stay 0 until read_header or write fills them
    // in.
    CityFileInfo info_of(const std::string& name) {
        CityFileInfo info{};
        std::snprintf(info.path, sizeof info.path, "CITY\\%s", name.c_str());
        return info;
    }
    // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
    // before a reader opens it.
    void save(const std::string& name, const Bytes& bytes) {
        std::ofstream(tmp.dir + "/CITY/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.b.data()), std::streamsize(bytes.b.size()));
    }
    std::vector<uint8_t> load(const std::string& name) {
        std::ifstream in(tmp.dir + "/CITY/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Reads the file through header and body as `read` does; answers the bytes left unread.
    int32_t read_all(const std::string& name, int32_t mask, City* into = nullptr) {
        // A fresh info for each call, so the version and size the body reader goes by come from
        // this file's header and not from an earlier read.
        CityFileInfo info = info_of(name);
        File file;
        file.file_open(info.path, 1, 0);
        CityFile::read_header(&file, info);
        CityFile::read_body(info, &file, into ? into : city, mask);
        // 0 means that the section sizes the reader assumed add up to the file's length. A wrong
        // record size in any version shows up here, even if its values go nowhere.
        return file.file_size() - file.file_pos();
    }
    float height_at(int x, int y) const { return city->get_corner(x, y)->height; }
};

} // namespace

// Two entries in each list are enough to see the order: what was added as 1, 2 must come back as
// 2, 1.
TEST_F(CityFileTest, AWrittenCityReadsBackWithItsListsReversed) {
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y)
            city->get_corner(x, y)->height = float(10 * x + y);
    city_box_array.add(city->city_id, BoundBox{{1, 2, 3}, {4, 5, 6}});
    city_box_array.add(city->city_id, BoundBox{{7, 8, 9}, {10, 11, 12}});
    WalkerEmitter* a = walker_emitter_array.get(walker_emitter_array.add(city->city_id, 100, 200));
    a->capacity_weight = 300;
    a->kind = 1;
    WalkerEmitter* b = walker_emitter_array.get(walker_emitter_array.add(city->city_id, 300, 400));
    b->kind = 9; // outside the kinds: stored as a visitor emitter
    const int32_t planes = city->mouse_limit_planes.count;
    // With a single plane a reversed list would look the same as one in order.
    ASSERT_GT(planes, 1);

    CityFileInfo info = info_of("ROUND.MAP");
    CityFile::write(info, city);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.version, 33);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 1);

    const std::vector<uint8_t> bytes = load("ROUND.MAP");
    ASSERT_GE(bytes.size(), 8u);
    // Little-endian words: kind 1, version 33, width 2, height 1.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{1, 0, 33, 0, 2, 0, 1, 0}));
    float first;
    std::memcpy(&first, &bytes[8], 4);
    EXPECT_EQ(first, 21.0f); // corner (2, 1) first
    // 8 of header, 6 corner heights of 4 bytes, the land table's count byte (0 here) and 3 bytes a
    // corner: the road count starts at byte 51. The decor count follows at 53 and the water count
    // at 57, which is roads + 6.
    const size_t roads = 8 + 6 * 4 + 1 + 6 * 3;
    EXPECT_EQ(bytes[roads], 0);
    EXPECT_EQ(bytes[roads + 1], 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(roads) + 6, bytes.begin() + long(roads) + 10),
              (std::vector<uint8_t>(4, 0))); // water after a decor count of 0
    // The writer works under this second name; a finished write must not leave it behind.
    EXPECT_FALSE(std::filesystem::exists(tmp.dir + "/CITY/ROUND.MAP.new"));

    City* copy = city_array.get_city(city_array.create_blank_city(2, 1));
    // -1 sets every bit of the mask, so all sections are taken.
    EXPECT_EQ(read_all("ROUND.MAP", -1, copy), 0);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y)
            EXPECT_EQ(float(copy->get_corner(x, y)->height), float(10 * x + y));
    ASSERT_EQ(copy->city_box_ids.count, 2);
    EXPECT_EQ(float(copy->get_city_box(1)->box.min.x), 7.0f);
    EXPECT_EQ(float(copy->get_city_box(2)->box.max.z), 6.0f);
    ASSERT_EQ(copy->walker_emitter_ids.count, 2);
    EXPECT_EQ(float(copy->get_walker_emitter(1)->x), 300.0f);
    EXPECT_EQ(int(copy->get_walker_emitter(1)->kind), 4);
    // `b` never had its weight set, so 100 is the default an added emitter starts with, carried
    // through the file.
    EXPECT_EQ(int(copy->get_walker_emitter(1)->capacity_weight), 100);
    EXPECT_EQ(float(copy->get_walker_emitter(2)->y), 200.0f);
    EXPECT_EQ(int(copy->get_walker_emitter(2)->kind), 1);
    EXPECT_EQ(int(copy->get_walker_emitter(2)->capacity_weight), 300);
    // The copy had planes of its own from the start. An equal count, not a doubled one, shows that
    // the file's planes replace them.
    ASSERT_EQ(copy->mouse_limit_planes.count, planes);
    EXPECT_EQ(float(copy->get_mouse_limit_plane(1)->d), float(city->get_mouse_limit_plane(planes)->d));
    EXPECT_EQ(float(copy->get_mouse_limit_plane(planes)->a), float(city->get_mouse_limit_plane(1)->a));
    EXPECT_EQ(copy->decor_ids.count + copy->street_light_ids.count + copy->place_building_ids.count, 0);
}

TEST_F(CityFileTest, FirmsAreWrittenFromTheSiteTable) {
    Firm mine, rival;
    std::strcpy(rival.name, "Maple Table 1");
    rival.group_recno = 2;
    rival.cuisine_class = 3;
    rival.market_group = 1;
    for (Firm* f : {&mine, &rival})
        city_kit::add_firm(*city, f);
    rival.cell_x = 3;
    rival.cell_y = 4;
    rival.h_dir = 1.5707964f; // a quarter turn: direction 2
    CityFileInfo info = info_of("FIRMS.MAP");
    CityFile::write(info, city);
    const std::vector<uint8_t> bytes = load("FIRMS.MAP");
    // The road count starts at byte 51 and takes 2 bytes; then come five counts of 4 bytes, all 0
    // in this city: decors, water, street lights, city boxes and buildings. The firm count is thus
    // at 51 + 2 + 20 = 73.
    const size_t firms = 8 + 6 * 4 + 1 + 6 * 3 + 2 + 4 + 4 + 4 + 4 + 4;
    int32_t count;
    std::memcpy(&count, &bytes[firms], 4);
    ASSERT_EQ(count, 2);
    const uint8_t* first = &bytes[firms + 4]; // the highest site first
    // Low bytes of the record's fields: cell x at 0, cell y at 2, direction at 4, group at 40,
    // cuisine class at 45 and market group at 46. The values are small enough for one byte to tell
    // them apart.
    EXPECT_EQ((std::vector<int>{first[0], first[2], first[4], first[40], first[45], first[46]}),
              (std::vector<int>{3, 4, 2, 2, 3, 1}));
    // A firm record is 359 bytes long, so the second record's group is at 359 + 40.
    EXPECT_EQ(first[359 + 40], 0); // the player's firm, group 0
    EXPECT_EQ(read_all("FIRMS.MAP", -1), 0);
    occupier_array.slots.clear(); // the test owns its firms
}

TEST_F(CityFileTest, TheMaskDecidesWhatTheCityTakes) {
    // A v33 file with heights, one box, one emitter "c" and one plane.
    Bytes f;
    // Header, six heights, an empty land table with 3 bytes for each corner, then no roads and no
    // decors.
    f.header(33, 2, 1).terrain(2, 1).put<uint8_t>(0).zeros(6 * 3).put<int16_t>(0).put<int32_t>(0);
    f.put<int32_t>(1).zeros(32); // water
    f.put<int32_t>(0);           // street lights
    f.put<int32_t>(1);           // city boxes
    for (float v : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f})
        f.put(v);
    f.put<int32_t>(0).put<int32_t>(0).put<int32_t>(0); // buildings, firms, empty spaces
    // In version 33 an emitter is x, y, weight and one letter for its kind; 'c' must come back as
    // kind 1.
    f.put<int16_t>(1).put(5.f).put(6.f).put<int32_t>(70).put('c');
    f.put<int16_t>(0); // place buildings
    f.put<int16_t>(1).put(0.f).put(0.f).put(1.f).put(-9.f);
    save("MASK.MAP", f);

    struct Case {
        int32_t mask;
        bool heights, box, emitter, plane;
    };
    // The bits seen here: 0x0001 heights, 0x0040 city boxes, 0x0400 emitters, 0x1000 planes. -4116
    // is ~0x1013, every bit but 0x1000, 0x0010, 0x0002 and 0x0001, so it takes the box and the
    // emitter and leaves heights and planes alone.
    for (const Case& c : {Case{-1, true, true, true, true}, Case{0, false, false, false, false},
                          Case{0x0001, true, false, false, false}, Case{0x0040, false, true, false, false},
                          Case{0x0400, false, false, true, false}, Case{0x1000, false, false, false, true},
                          Case{0x0002 | 0x0010 | 0x0020, false, false, false, false},
                          Case{-4116, false, true, true, false}}) {
        // A new city for each mask, as an entry taken under one mask would spoil the counts of the
        // next.
        City* c2 = city_array.get_city(city_array.create_blank_city(2, 1));
        const int32_t planes = c2->mouse_limit_planes.count;
        // A section the mask leaves out must still be read past, or the sections after it would
        // start at the wrong byte. So nothing is left over under any mask, 0 included.
        EXPECT_EQ(read_all("MASK.MAP", c.mask, c2), 0) << c.mask;
        EXPECT_EQ(c2->get_corner(0, 0)->height == 6.0f, c.heights) << c.mask;
        EXPECT_EQ(c2->city_box_ids.count, c.box ? 1 : 0) << c.mask;
        EXPECT_EQ(c2->walker_emitter_ids.count, c.emitter ? 1 : 0) << c.mask;
        if (c.emitter) {
            EXPECT_EQ(int(c2->get_walker_emitter(1)->kind), 1);
        }
        // Taking the section puts the file's one plane in place of the city's own; leaving it out
        // keeps those, however many the city made.
        EXPECT_EQ(c2->mouse_limit_planes.count, c.plane ? 1 : planes) << c.mask;
        if (c.plane) {
            EXPECT_EQ(c2->get_mouse_limit_plane(1)->d, -9.0f);
        }
        EXPECT_EQ(c2->street_light_ids.count, 0);
    }
}

// Each case is the smallest file that shows what its version does differently. The bytes left over
// prove the record sizes, and the counts prove what reached the city.
TEST_F(CityFileTest, EveryOldVersionIsReadToItsLastByte) {
    const int16_t w = 2, h = 1;
    const size_t corners = size_t((w + 1) * (h + 1));
    auto file = [&](int16_t v) {
        Bytes f;
        f.header(v, w, h).terrain(w, h);
        return f;
    };
    struct Case {
        int16_t version;
        Bytes bytes;
        int32_t mask;
        int lights, emitters, messages, dialogs;
    };
    std::vector<Case> cases;
    cases.push_back({1, file(1).put<int16_t>(0), -1, 0, 0, 0, 0});
    // Checks the hand-made bytes themselves: 8 of header, 24 of heights and a 2-byte road count
    // make 34.
    ASSERT_EQ(cases.back().bytes.b.size(), 10 + 4 * corners);
    // The message about the outdated file comes even when the decor count is 0.
    cases.push_back({2, file(2).put<int16_t>(0).put<int32_t>(0), -1, 0, 0, 1, 0});
    // Two decors of 22 bytes are read past with one message for the whole section, not one for
    // each record.
    cases.push_back({2, file(2).put<int16_t>(1).zeros(8).put<int32_t>(2).zeros(44), -1, 0, 0, 1, 0});
    // From version 3 on decors are loaded by name. Both records name TREE, so the answer to the
    // first dialog serves the second and only one dialog is expected.
    cases.push_back(
        {3, file(3).put<int16_t>(0).put<int32_t>(2).text("TREE", 21).zeros(20).text("TREE", 21).zeros(20), -1,
         0, 0, 0, 1});
    // Version 9 stores 37 bytes of land for each cell, 2 * 37 = 74 here. Its road is 8 bytes, a
    // 2-byte count and 16 bytes for the one entry counted.
    cases.push_back({9,
                     file(9)
                         .zeros(size_t(w * h) * 37)
                         .put<int16_t>(1)
                         .zeros(8)
                         .put<uint16_t>(1)
                         .zeros(16)
                         .put<int32_t>(0),
                     -1, 0, 0, 0, 0});
    // Version 10 has the same 37 bytes for each corner instead of each cell: 6 * 37 = 222.
    cases.push_back({10, file(10).zeros(corners * 37).put<int16_t>(0).put<int32_t>(0), -1, 0, 0, 0, 0});
    auto v11 = [&] {
        // After the land come no roads, no decors, no water, and two street lights of 12 bytes.
        // Such a light has only a position; the reader gives it kind 1.
        return file(11)
            .zeros(corners * 37)
            .put<int16_t>(0)
            .put<int32_t>(0)
            .put<int32_t>(0)
            .put<int32_t>(2)
            .zeros(24);
    };
    cases.push_back({11, v11(), -1, 2, 0, 0, 0});
    // The same bytes without the street light bit: the lights are read past and none is made.
    cases.push_back({11, v11(), ~0x0020, 0, 0, 0, 0});
    Bytes v20 = file(20);
    v20.zeros(corners * 83).put<int16_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0);
    // One building of 57 bytes, one firm of 368 and one empty space of 8.
    v20.put<int32_t>(1).zeros(57).put<int32_t>(1).zeros(368).put<int32_t>(1).zeros(8);
    // At this version an emitter has no kind letter after its weight, and it must come back as
    // kind 4.
    v20.put<int16_t>(1).put(1.f).put(2.f).put<int32_t>(250);
    cases.push_back({20, v20, -1, 0, 1, 0, 0});
    Bytes v24 = file(24);
    v24.zeros(corners * 83).put<int16_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0);
    v24.put<int32_t>(0).put<int32_t>(0).put<int32_t>(0).put<int16_t>(0);
    // A place building has two optional fields of 261 bytes, each after a flag byte: the first
    // record sets one flag and takes 301 bytes, the second sets both and takes 562.
    v24.put<int16_t>(2).zeros(38).put<uint8_t>(1).zeros(261).put<uint8_t>(0); // 2+2+1+33+1+261+1
    v24.zeros(38).put<uint8_t>(1).zeros(261).put<uint8_t>(1).zeros(261);
    cases.push_back({24, v24, -1, 0, 0, 0, 0});
    Bytes v32 = file(32);
    // A land table with one entry of 41 bytes, 3 bytes for each corner, then a road of 17 bytes
    // whose own list is empty.
    v32.put<uint8_t>(1).zeros(41).zeros(corners * 3).put<int16_t>(1).zeros(17).put<uint16_t>(0);
    v32.put<int32_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0);
    // No empty spaces, emitters or place buildings, then two planes of four floats each, 32 bytes.
    v32.put<int32_t>(0).put<int16_t>(0).put<int16_t>(0).put<int16_t>(2).zeros(32);
    cases.push_back({32, v32, -1, 0, 0, 0, 0});

    for (Case& c : cases) {
        City* c2 = city_array.get_city(city_array.create_blank_city(w, h));
        save("OLD.MAP", c.bytes);
        platform_message_box_reset_log();
        platform_file_dialog_reset_log();
        // One answer for each case, set after the log is reset; only the version 3 file asks for
        // it.
        platform_file_dialog_script({"MODEL/T/TREE2.SMO"});
        call_log.start();
        EXPECT_EQ(read_all("OLD.MAP", c.mask, c2), 0) << c.version;
        EXPECT_EQ(float(c2->get_corner(0, 0)->height), float(corners)) << c.version;
        EXPECT_EQ(c2->street_light_ids.count, c.lights) << c.version;
        if (c.lights) {
            const StreetLight* light = c2->get_street_light(1);
            ASSERT_NE(light, nullptr);
            EXPECT_EQ(light->kind, 1);
            EXPECT_EQ(light->position[0], 0.0f);
        }
        ASSERT_EQ(c2->walker_emitter_ids.count, c.emitters) << c.version;
        if (c.emitters) {
            EXPECT_EQ(int(c2->get_walker_emitter(1)->kind), 4);
            EXPECT_EQ(int(c2->get_walker_emitter(1)->capacity_weight), 250);
        }
        EXPECT_EQ(platform_message_box_shown_count(), c.messages) << c.version;
        if (c.messages) {
            EXPECT_NE(
                platform_message_box_last_text().find("Your CityFile is outdated. Decors are not loaded."),
                std::string::npos);
        }
        EXPECT_EQ(platform_file_dialog_requests().size(), size_t(c.dialogs)) << c.version;
        if (c.version == 32) {
            EXPECT_EQ(c2->mouse_limit_planes.count, 2);
        }
        call_log.stop();
        call_log.clear();
    }
}

TEST_F(CityFileTest, VersionsOutsideTheRangeReadNothing) {
    // The nearest values on either side of the accepted range, 1 to 33. The file has heights to
    // offer, so a corner still at 0 shows that the body was not read.
    for (int16_t v : {0, 34}) {
        save("ODD.MAP", Bytes().header(v, 2, 1).terrain(2, 1));
        CityFileInfo info = info_of("ODD.MAP");
        CityFile::read(info, city, -1);
        EXPECT_EQ(height_at(0, 0), 0.0f);
        EXPECT_EQ(platform_message_box_shown_count(), 0);
    }
}

TEST_F(CityFileTest, ProgressStepsFollowTheRecordCount) {
    // Fifteen records report a step each, while both five and a hundred give 11: a short list is
    // filled up and a long one is thinned out.
    for (auto [count, expected] : {std::pair{15, 15}, {5, 11}, {100, 11}}) {
        Bytes f;
        f.header(13, 0, 0)
            .terrain(0, 0)
            .zeros(41)
            .put<int16_t>(0)
            .put<int32_t>(0)
            .put<int32_t>(0)
            .put<int32_t>(0);
        // A city box is six floats, 24 bytes.
        f.put<int32_t>(count).zeros(size_t(count) * 24);
        save("P.MAP", f);
        record_steps();
        steps.clear();
        EXPECT_EQ(read_all("P.MAP", -1), 0);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), std::string("Load City Box")), expected) << count;
    }
    // The texts of a version 33 file, in order.
    CityFileInfo info = info_of("T.MAP");
    CityFile::write(info, city);
    // Only the steps of the read below are to be counted, not what came before.
    steps.clear();
    CityFile::read(info, city, -1);
    std::vector<std::string> texts;
    // Repeats in a row are folded into one, which leaves the order of the sections.
    for (const std::string& s : steps)
        if (texts.empty() || texts.back() != s) texts.push_back(s);
    EXPECT_EQ(texts, (std::vector<std::string>{"Load Terrain", "Load Land Texture", "Load Road", "Load Decor",
                                               "Load Water", "Load Street Light", "Load City Box",
                                               "Load Dummy Building", "Load Dummy Firm", "Load Empty Space",
                                               "Load Water Emitter", "Load Place Bulding"}));
    // Twelve sections with 11 steps each, 132 in all. The planes at the file's end have no text of
    // their own.
    EXPECT_EQ(steps.size(), 12u * 11u);
}

TEST_F(CityFileTest, MissingDecorModelsAreSearchedThenAskedForOnce) {
    auto decor = [](Bytes& f, const std::string& folder, const std::string& name) {
        // Folder, name, 37 bytes left at zero, then a texture override count of 1 with the 66
        // bytes of that override.
        f.text(folder, 261).text(name, 41).zeros(9 + 8 + 20).put<int16_t>(1).zeros(66);
    };
    Bytes f;
    f.header(33, 0, 0).terrain(0, 0).put<uint8_t>(0).zeros(3).put<int16_t>(0).put<int32_t>(4);
    decor(f, "MODEL\\A\\", "LAMP");
    decor(f, "model\\a\\", "lamp"); // the same model: the choice made for the first one holds
    decor(f, "/etc/", "BENCH");     // an absolute folder is no game folder
    decor(f, "MODEL\\..\\..\\", "SIGN");
    f.put<int32_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0).put<int32_t>(0);
    f.put<int16_t>(0).put<int16_t>(0).put<int16_t>(0);
    save("D.MAP", f);

    // The models chosen in the dialogs exist; the ones the file names do not.
    for (const char* model : {"/MODEL/B/LAMP2.SMO", "/MODEL/C/BENCH.BDM"}) {
        std::filesystem::create_directories(std::filesystem::path(tmp.dir + model).parent_path());
        std::ofstream(tmp.dir + model).put('\0');
    }
    // Three answers serve four records, as the second lamp doesn't ask. The first is relative to
    // the game folder, the second absolute but inside it, the third outside.
    platform_file_dialog_script({"MODEL/B/LAMP2.SMO", tmp.dir + "/MODEL/C/BENCH.BDM", "/elsewhere/SIGN.SMO"});
    EXPECT_EQ(read_all("D.MAP", -1), 0);
    // One record per chosen model; the second lamp takes the first one's choice, the sign's
    // choice outside the game folder is a cancel and its decor is skipped.
    ASSERT_EQ(decor_info_array.count, 2);
    const DecorInfo* lamp = decor_info_array.find("LAMP2", "MODEL\\B\\");
    // The absolute answer is cut down to a folder relative to the game folder, with backslashes,
    // and a name without its extension.
    const DecorInfo* bench = decor_info_array.find("BENCH", "MODEL\\C\\");
    ASSERT_TRUE(lamp && bench);
    EXPECT_EQ(lamp->ref_count, 2);
    EXPECT_EQ(bench->ref_count, 1);
    // Four records less the skipped sign. The bench stays third, so the decors keep the file's
    // order here.
    ASSERT_EQ(city->decor_ids.count, 3);
    EXPECT_EQ(city->get_decor(1)->model, lamp);
    EXPECT_EQ(city->get_decor(3)->model, bench);
    EXPECT_EQ(city->get_decor(3)->texture_override_count, 1);
    const auto& asked = platform_file_dialog_requests();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].title, "(^_^) File not exist, please select a new SMO / BDM (^_^)");
    EXPECT_EQ(asked[0].initial_name, "LAMP");
    EXPECT_EQ(asked[1].initial_folder, "MODEL\\B\\"); // the last choice is kept
    EXPECT_EQ(asked[0].filters.size(), 2u);

    // With nobody to answer, the request goes to stderr and the record is skipped.
    testing::internal::CaptureStderr();
    // The first read used up the scripted answers. A skipped record must still be read past, so
    // nothing is left over here either.
    EXPECT_EQ(read_all("D.MAP", -1), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("File not exist"), std::string::npos);
}

TEST_F(CityFileTest, DamagedFilesStopWithOneMessageNamingTheFile) {
    CityFileInfo info = info_of("GOOD.MAP");
    city_box_array.add(city->city_id, BoundBox{{1, 2, 3}, {4, 5, 6}});
    walker_emitter_array.add(city->city_id, 1, 2);
    CityFile::write(info, city);
    const std::vector<uint8_t> v33 = load("GOOD.MAP");
    Bytes v10;
    v10.header(10, 2, 1).terrain(2, 1).zeros(6 * 37).put<int16_t>(1).zeros(8).put<uint16_t>(0).put<int32_t>(
        0);

    // The land ends at byte 51; the road count of 2 and the decor, water and light counts of 4
    // each put the box count at 65.
    const size_t boxes = 8 + 24 + 1 + 18 + 2 + 4 + 4 + 4; // the v33 box count
    // 8 + 24 + 222 = 254, the road count of the version 10 file.
    const size_t v10_roads = 8 + 24 + 6 * 37;
    // Takes the bytes by value, so the good file stays whole for the next copy. The n low bytes of
    // v are written: -3 with n = 2 gives FD FF, which is -3 again as a 16-bit count.
    auto patched = [](std::vector<uint8_t> b, size_t at, int32_t v, size_t n) {
        std::memcpy(&b[at], &v, n);
        return b;
    };
    // In order: a cut in the last plane, a cut after three of the six heights, a negative box
    // count, one whose 24-byte records overflow 32 bits, the long land table, a cut inside the
    // road's own count, and 30000 roads in a file of 270 bytes. The last, a negative road count,
    // is the one accepted.
    const std::vector<std::vector<uint8_t>> copies = {
        std::vector<uint8_t>(v33.begin(), v33.end() - 3),
        std::vector<uint8_t>(v33.begin(), v33.begin() + 20),
        patched(v33, boxes, -5, 4),
        patched(v33, boxes, 0x7fffffff, 4),
        patched(v33, 8 + 24, 200, 1), // a land table that runs past the end
        std::vector<uint8_t>(v10.b.begin(), v10.b.end() - 5),
        patched(v10.b, v10_roads, 30000, 2),
        patched(v10.b, v10_roads, -3, 2),
    };
    for (size_t i = 0; i < copies.size(); ++i) {
        save("BAD.MAP", Bytes{copies[i]});
        platform_message_box_reset_log();
        CityFileInfo bad = info_of("BAD.MAP");
        City* c2 = city_array.get_city(city_array.create_blank_city(2, 1));
        CityFile::read(bad, c2, -1);
        // Exactly one message: a reader that went on after the damage and complained again would
        // fail the check as well.
        const bool refused = platform_message_box_shown_count() == 1;
        // A negative road count is no roads: the bytes after it are left over, not misread.
        EXPECT_EQ(refused, i != 7) << i;
        if (refused) {
            EXPECT_NE(platform_message_box_last_text().find("Damaged city file CITY\\BAD.MAP."),
                      std::string::npos);
        }
    }
}

TEST_F(CityFileTest, AFailedWriteKeepsTheOldFile) {
    save("KEEP.MAP", Bytes().header(33, 5, 5));
    // A folder in the way of the new file makes its creation fail.
    std::filesystem::create_directory(tmp.dir + "/CITY/KEEP.MAP.new");
    CityFileInfo info = info_of("KEEP.MAP");
    // The write runs in a child process, since it ends the program with code 254; its stderr must
    // name the file. The child works on the same disk, so the check below sees what it did to the
    // old file.
    EXPECT_EXIT(CityFile::write(info, city), ::testing::ExitedWithCode(254), "KEEP.MAP");
    EXPECT_EQ(load("KEEP.MAP"), Bytes().header(33, 5, 5).b);
}

// The sample data set's city files.
TEST_F(CityFileTest, BaytownsFileIsListedAndReadWhenTheCityIsMade) {
    std::filesystem::current_path(MV_GAME_DIR);
    // Listed after the move to the game folder, so the entries are those of the sample data.
    city_file_array.init();
    city_kit::set_records({"BAYTOWN", "NORTHBAY"});
    const CityFileInfo* bay = city_file_array.find("BAYTOWN.MAP");
    ASSERT_NE(bay, nullptr);
    EXPECT_EQ((std::vector<int>{bay->kind, bay->version, bay->width, bay->height}),
              (std::vector<int>{1, 33, 16, 16}));
    for (const char* name : {"NORTHBAY.MAP", "MainMenu1.MAP", "MainMenu2.MAP", "MainMenu3.MAP"})
        EXPECT_NE(city_file_array.find(name), nullptr) << name;

    // The flat fallback takes every section: heights, the box, the emitters and the planes,
    // which are the ones the city makes for itself.
    City* flat = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    // Made outside city_array to show the planes a 16 x 16 city gives itself, so the test frees it
    // by hand with deinit.
    City reference;
    reference.init(16, 16, 1);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    EXPECT_EQ(float(flat->get_corner(16, 16)->height), 80.0f);
    EXPECT_EQ(flat->city_box_ids.count, 1);
    ASSERT_EQ(flat->walker_emitter_ids.count, 2);
    EXPECT_EQ(
        (std::vector<int>{flat->get_walker_emitter(1)->kind, flat->get_walker_emitter(1)->capacity_weight,
                          flat->get_walker_emitter(2)->kind, flat->get_walker_emitter(2)->capacity_weight}),
        (std::vector<int>{4, 100, 1, 300}));
    ASSERT_EQ(flat->mouse_limit_planes.count, 4);
    for (int i = 1; i <= 4; ++i) {
        const PlaneEq* p = flat->get_mouse_limit_plane(i);
        const PlaneEq* q = reference.get_mouse_limit_plane(i);
        // The planes must match to the last bit, as floats compared for equality and not within a
        // tolerance.
        EXPECT_EQ((std::vector<float>{p->a, p->b, p->c, p->d}), (std::vector<float>{q->a, q->b, q->c, q->d}))
            << i;
    }
    reference.deinit();

    // A city with a map of its own keeps its heights and planes and takes the box and emitters.
    City* mapped = city_array.get_city(city_array.create_blank_city(16, 16));
    // Height 5 and an empty plane list are marks: the file would bring 80 and four planes, so any
    // trace of those sections would show.
    mapped->get_corner(16, 16)->height = 5;
    mapped->mouse_limit_planes.clear(1);
    CityFile::read(*bay, mapped, -4116);
    EXPECT_EQ(float(mapped->get_corner(16, 16)->height), 5.0f);
    EXPECT_EQ(mapped->mouse_limit_planes.count, 0);
    EXPECT_EQ(mapped->city_box_ids.count, 1);
    EXPECT_EQ(mapped->walker_emitter_ids.count, 2);
    // `bay` points into this list, so the list is let go only after the last read that uses it.
    city_file_array.deinit();
}

TEST_F(CityFileTest, TheSampleCityDecorFindsItsModelsWithoutADialog) {
    std::filesystem::current_path(MV_GAME_DIR);
    City* bay = city_array.get_city(city_array.create_blank_city(16, 16));
    EXPECT_EQ(read_all("BAYTOWN.MAP", -1, bay), 0);
    // The log was emptied in SetUp, so no request at all means that each model was found by the
    // folder and name in the file.
    EXPECT_TRUE(platform_file_dialog_requests().empty());
    ASSERT_EQ(bay->decor_ids.count, 3);
    EXPECT_STREQ(bay->get_decor(1)->model->name, "TREE01");
    EXPECT_STREQ(bay->get_decor(2)->model->folder, "MODEL\\EXTERIOR\\DECOR\\PARK\\");
    EXPECT_FLOAT_EQ(bay->get_decor(2)->placed_position[0], 2048);
    // The kiosk is a building mesh: its walls become one textured quad a column.
    DecorInfo* kiosk = bay->get_decor(3)->model;
    EXPECT_STREQ(kiosk->name, "KIOSK01");
    const Plane* facade = kiosk->get_mesh()->get_mesh();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->vertex_count, 8);
    ASSERT_EQ(facade->material_count, 1);
    EXPECT_EQ(facade->materials[0].stage_mode, 0x20010);
}
