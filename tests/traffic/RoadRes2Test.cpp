// Road lane models: the member parser, damaged members, the editing operations, the text
// export and its read-back, the sample archive and the actor-definition references.
#include "support/GermanLocale.h"
#include "support/TestPaths.h"
#include "core/File.h"
#include "platform/MessageBox.h"
#include "traffic/RoadRes2.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
// Puts a carriage return before each line feed, so "a\nb\n" becomes "a\r\nb\r\n" and the tests can
// keep plain string literals. It doesn't look at what stands before the feed, so text that already
// ends its lines in CR LF gets a second CR.
std::string crlf(const std::string& lines) {
    std::string out;
    for (char c : lines) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Loads one member's text into `m`; returns the last message shown, or "".
std::string load(RoadRes2& res, RoadModel& m, const std::string& text, const char* member = "TEST.TXT") {
    // The message log outlives a single load; without the reset a message from an earlier case
    // would be returned as this one's.
    platform_message_box_reset_log();
    const std::string t = crlf(text);
    // The size leaves out the string's terminating zero, so the parser has to stop by count, which
    // the "cut short" case depends on.
    res.load_member(m, 1, member, reinterpret_cast<const uint8_t*>(t.data()), int32_t(t.size()));
    return platform_message_box_shown_count() ? platform_message_box_last_text() : std::string();
}

// Two car points and no set count, so each case must append its own "RoadLaneSetCount" line. The
// second label is in lower case on purpose: the first case expects it to give ROAD_POINT_CAR too.
const char* BASE = "RoadLanePointCount : 2\n"
                   "CAR : ( 1.5, 2, 3 )\n"
                   "car : ( 4, 5, 6 )\n";
} // namespace

// Each row holds a member's text, a check of the resulting model and the message expected, ""
// meaning that nothing was shown. A new rule of the parser is covered by adding a row.
TEST(RoadRes2, ParserCases) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const RoadModel&)> check;
        const char* message;
    };
    RoadRes2 res;
    const Case cases[] = {
        {"model name from the ModelName path",
         std::string("ModelName : ROAD\\X12.SMO\n") + BASE + "RoadLaneSetCount : 0\n",
         [](const RoadModel& m) {
             // The folder and the extension are dropped: "ROAD\X12.SMO" leaves "X12".
             EXPECT_STREQ(m.model_name, "X12");
             EXPECT_EQ(m.point_count(), 2);
             EXPECT_FLOAT_EQ(m.points[0].x, 1.5f);
             EXPECT_EQ(m.points[1].type, ROAD_POINT_CAR);
         },
         ""},
        {"no light line: the next token is the set count's label",
         std::string(BASE) + "RoadLaneSetCount : 1\nRoadLaneCount : 1\n( 1, 2 ) : 2.5\n",
         [](const RoadModel& m) {
             // With no light line in the text the parser must not swallow the set count while
             // looking for one. The lane "( 1, 2 ) : 2.5" then lands as end point 2 and radius
             // 2.5; point numbers in lanes count from 1, while the vectors are indexed from 0.
             EXPECT_EQ(m.light_slot_count(), 0);
             ASSERT_EQ(m.lane_set_count(), 1);
             EXPECT_EQ(m.lane_sets[0].number, 1);
             EXPECT_EQ(m.lane_sets[0].to_points[0], 2);
             EXPECT_FLOAT_EQ(m.lane_sets[0].radii[0], 2.5f);
         },
         ""},
        {"light counts below 1 give empty lists",
         std::string(BASE) + "RoadLaneTrafficLightCount : 0\nRoadLaneSetCount : 1\n"
                             "RoadLaneSetTrafficLightCount : -1\nRoadLaneCount : 0\n",
         [](const RoadModel& m) {
             // Light counts of 0 and -1 pass without a message, unlike the negative point, set and
             // lane counts further down, which refuse the whole member.
             EXPECT_EQ(m.light_slot_count(), 0);
             EXPECT_EQ(m.lane_sets[0].light_count(), 0);
         },
         ""},
        {"always on, then 0, stays 99; a later light count replaces the list",
         std::string(BASE) + "RoadLaneTrafficLightCount : 1\nWALKER : ( 1, 2, 3, 90 )\nRoadLaneSetCount : 2\n"
                             "RoadLaneSetAlwaysOn : 1\nRoadLaneSetAlwaysOn : 0\nRoadLaneCount : 0\n"
                             "RoadLaneSetAlwaysOn : 0\nRoadLaneSetTrafficLightCount : 1 ( 1 )\n"
                             "RoadLaneSetTrafficLightCount : 1 ( 1 )\nRoadLaneCount : 0\n",
         [](const RoadModel& m) {
             // Set 1 reads "AlwaysOn : 1" and then "AlwaysOn : 0": the zero doesn't undo the 99.
             // Set 2 reads just the zero and keeps its own position, 2, as its number. Its two
             // light lists of one entry each leave one light, not two.
             EXPECT_EQ(m.lane_sets[0].number, 99);
             EXPECT_EQ(m.lane_sets[1].number, 2);
             EXPECT_EQ(m.lane_sets[1].light_count(), 1);
             // The text gives the angle in degrees and the model keeps radians: 90 becomes
             // 1.5707963.
             EXPECT_NEAR(m.light_slots[0].angle, 1.5707963f, 1e-6);
             EXPECT_EQ(m.light_slots[0].type, ROAD_POINT_WALKER);
         },
         ""},
        {"an unknown point type", "RoadLanePointCount : 1\nTRUCK : ( 0, 0, 0 )\nRoadLaneSetCount : 0\n",
         [](const RoadModel& m) { EXPECT_EQ(m.points[0].type, 0); }, "Unknown road point type"},
        {"an unknown light type",
         std::string(BASE) + "RoadLaneTrafficLightCount : 1\nBUS : ( 0, 0, 0, 0 )\nRoadLaneSetCount : 0\n",
         [](const RoadModel& m) { EXPECT_EQ(m.light_slots[0].type, 0); },
         "Unknown road point type (Traffic Light)"},
        // Damaged members are refused whole, so nobody indexes past their lists.
        {"cut short", std::string(BASE) + "RoadLaneSetCount : 1\nRoadLaneCount : 2\n( 1, 2 ) : 0\n( 2",
         [](const RoadModel& m) { EXPECT_EQ(m.lane_set_count(), 0); }, "Damaged road lane model TEST.TXT"},
        {"negative point count", "RoadLanePointCount : -1\nRoadLaneSetCount : 0\n",
         [](const RoadModel& m) { EXPECT_EQ(m.point_count(), 0); }, "Damaged road lane model TEST.TXT"},
        {"negative set count", std::string(BASE) + "RoadLaneSetCount : -2\n",
         [](const RoadModel& m) { EXPECT_EQ(m.point_count(), 0); }, "Damaged road lane model TEST.TXT"},
        {"negative lane count", std::string(BASE) + "RoadLaneSetCount : 1\nRoadLaneCount : -1\n",
         [](const RoadModel& m) { EXPECT_EQ(m.point_count(), 0); }, "Damaged road lane model TEST.TXT"},
        {"a lane naming a missing point",
         std::string(BASE) + "RoadLaneSetCount : 1\nRoadLaneCount : 1\n( 1, 3 ) : 0\n",
         [](const RoadModel& m) { EXPECT_EQ(m.lane_set_count(), 0); }, "Damaged road lane model TEST.TXT"},
        {"a set naming a missing light slot",
         std::string(BASE) +
             "RoadLaneSetCount : 1\nRoadLaneSetTrafficLightCount : 1 ( 1 )\nRoadLaneCount : 0\n",
         [](const RoadModel& m) { EXPECT_EQ(m.lane_set_count(), 0); }, "Damaged road lane model TEST.TXT"},
    };
    // The archive object is shared by all rows but the model is new for each, so nothing left from
    // a refused member can satisfy a later check.
    for (const Case& c : cases) {
        RoadModel m;
        EXPECT_EQ(load(res, m, c.text), c.message) << c.what;
        // The name comes from the member's file name, not from its text, so it must be set even
        // when the text is refused.
        EXPECT_STREQ(m.name, "TEST") << c.what;
        c.check(m);
    }

    // The stem has 26 letters and 8 digits, 34 characters, which is too long for both name fields.
    // The text has no ModelName line, so the model name falls back to the member's name as well.
    RoadModel longer;
    load(res, longer, std::string(BASE) + "RoadLaneSetCount : 0\n",
         "FOLDER\\ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567.TXT");
    // The folder is stripped first and then 32 characters are kept: the 26 letters and "012345".
    EXPECT_STREQ(longer.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    // The model name is cut shorter, to 16 characters, "A" to "P".
    EXPECT_STREQ(longer.model_name, "ABCDEFGHIJKLMNOP");
}

TEST(RoadRes2, EditingOperations) {
    RoadModel m;
    for (int i = 0; i < 4; ++i)
        m.add_point(float(i), 0, 0, ROAD_POINT_WALKER);
    // Points are numbered from 1, so after four walker points the car point is number 5. Its
    // different type is what the "not match" case needs.
    const int32_t car = m.add_point(9, 9, 0, ROAD_POINT_CAR);
    EXPECT_EQ(car, 5);
    const int32_t set = m.add_lane_set();
    m.add_lane(set, 1, 2, 0);
    m.add_lane(set, 3, 4, 0);
    m.add_lane(set, 2, 3, 1.5f);
    struct Case {
        std::function<void()> act;
        const char* message;
    };
    // The actions capture the model by reference and run one after another on the same lanes
    // (1,2), (3,4) and (2,3), so each refusal has to leave all three in place. Deleting (2,1)
    // fails although (1,2) exists: a lane has a direction.
    const Case messages[] = {
        {[&] { m.add_lane(set, 1, 2, 0); }, "Lane Link already exist"},
        {[&] { m.add_lane(set, 1, car, 0); }, "Lane Node Type not match"},
        {[&] { m.delete_lane(set, 2, 1); }, "Lane Link not found"},
    };
    for (const Case& c : messages) {
        platform_message_box_reset_log();
        c.act();
        EXPECT_EQ(platform_message_box_last_text(), c.message);
        EXPECT_EQ(m.lane_sets[0].lane_count(), 3);
    }
    // Deleting point 2 drops (1,2) and (2,3); (3,4) becomes (2,3).
    m.delete_point(2);
    ASSERT_EQ(m.lane_sets[0].lane_count(), 1);
    EXPECT_EQ(m.lane_sets[0].from_points[0], 2);
    EXPECT_EQ(m.lane_sets[0].to_points[0], 3);
    EXPECT_EQ(m.point_count(), 4);

    const int32_t second = m.add_lane_set();
    // The two lights are equal in every value and still get slots 1 and 2; unlike lanes, lights
    // are not checked for duplicates.
    EXPECT_EQ(m.add_light(second, 1, 2, 3, 0.5f, ROAD_POINT_CAR), 1);
    EXPECT_EQ(m.add_light(second, 1, 2, 3, 0.5f, ROAD_POINT_CAR), 2);
    EXPECT_FLOAT_EQ(m.light_slots[0].angle, 0.5f);
    m.delete_light(1);
    // The set listed slots 1 and 2. Deleting slot 1 removes that entry, and the remaining light
    // moves down, so its entry must change from 2 to 1 or it would point past the slot list.
    EXPECT_EQ(m.lane_sets[1].lights, (std::vector<int32_t>{1}));
    // The sets now are 99, 2 and, after the next line, 3. Deleting set 2 renumbers the last one to
    // 2, but the always-on mark must survive the renumbering, because it is kept in the same field
    // as the number.
    m.lane_sets[0].number = LaneSet::ALWAYS_ON;
    m.add_lane_set();
    m.delete_lane_set(2);
    EXPECT_EQ(m.lane_set_count(), 2);
    EXPECT_EQ(m.lane_sets[0].number, 99);
    EXPECT_EQ(m.lane_sets[1].number, 2);
}

TEST(RoadRes2, ExportWritesExactLinesAndReadsBack) {
    // The input is looser than what the export writes: a model path, numbers without decimals, and
    // a light list sharing its line with the label that follows. The first set also has both a
    // light list and the always-on flag.
    const std::string text = "ModelName : ROAD\\T1.SMO\n"
                             "RoadLanePointCount : 2\nWALKER : ( 1.25, -2, 3 )\nWALKER : ( 4, 5, 6 )\n"
                             "RoadLaneTrafficLightCount : 1\nCAR : ( 7, 8, 9, 90 )\n"
                             "RoadLaneSetCount : 2\n"
                             "RoadLaneSetTrafficLightCount : 1 ( 1 ) RoadLaneSetAlwaysOn : 1\n"
                             "RoadLaneCount : 1\n( 1, 2 ) : 0.5\n"
                             "RoadLaneSetTrafficLightCount : 1 ( 1 )\nRoadLaneCount : 0\n";
    // Coordinates come out with two decimals and the model name without its path. The always-on
    // set loses its light list, since the flag is written in its place; the second set's list gets
    // a line of its own.
    const std::string want =
        crlf("ModelName : T1\n"
             "RoadLanePointCount : 2\nWALKER : ( 1.25, -2.00, 3.00 )\nWALKER : ( 4.00, 5.00, 6.00 )\n"
             "RoadLaneTrafficLightCount : 1\nCAR : ( 7.00, 8.00, 9.00, 90.00 )\n"
             "RoadLaneSetCount : 2\nRoadLaneSetAlwaysOn : 1\nRoadLaneCount : 1\n( 1, 2 ) : 0.50\n"
             "RoadLaneSetTrafficLightCount : 1\n( 1 )\nRoadLaneCount : 0\n");
    // The same bytes in the C locale and in one that writes a decimal comma.
    for (int pass = 0; pass < 2; ++pass) {
        // The locale decides the decimal sign of the C library's number functions. With a comma,
        // 1.25 would be written as "1,25" and the comma would then be read as a separator.
        if (pass) {
            ASSERT_TRUE(set_german_locale()) << "localedef could not build de_DE (package locales)";
        } else {
            std::setlocale(LC_ALL, "C");
        }
        RoadRes2 res;
        // The archive is put together by hand instead of by init(): a count, one model and the
        // member's name, which gives the exported file its name.
        res.model_count = 1;
        res.models.resize(1);
        res.member_names = {"T1.TXT"};
        load(res, res.models[0], text, "T1.TXT");
        // The process id keeps parallel runs apart. Neither "lanes<pid>" nor "out" exists at this
        // point, so the export has to create both levels.
        const std::string dir = testing::TempDir() + "lanes" + std::to_string(getpid()) + "/out";
        res.export_text(dir.c_str());
        std::ifstream in(dir + "/T1.TXT", std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, want) << "pass " << pass;

        RoadModel back;
        // The exported text already has CR LF and load() adds another CR, so this also shows that
        // the parser accepts "\r\r\n" without complaint.
        EXPECT_EQ(load(res, back, got, "T1.TXT"), "");
        EXPECT_STREQ(back.model_name, "T1");
        EXPECT_FLOAT_EQ(back.points[0].x, 1.25f);
        EXPECT_NEAR(back.light_slots[0].angle, 90 * RoadModel::DEGREE, 1e-5);
        EXPECT_EQ(back.lane_sets[0].number, 99);
        EXPECT_FLOAT_EQ(back.lane_sets[0].radii[0], 0.5f);
        // Removes the outer folder with everything in it, so the second pass can't compare the
        // first pass's file by mistake.
        std::filesystem::remove_all(testing::TempDir() + "lanes" + std::to_string(getpid()));
        res.deinit();
    }
    // The locale belongs to the whole process; left German, it would change number formatting in
    // tests that run later.
    std::setlocale(LC_ALL, "C");
}

TEST(RoadRes2, SampleArchiveLoadsAndFinds) {
    // init() takes no path, so the working directory must be set before it. It stays changed after
    // this test.
    std::filesystem::current_path(MV_GAME_DIR);
    platform_message_box_reset_log();
    RoadRes2 res;
    res.init();
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    EXPECT_EQ(res.loaded, 1);
    ASSERT_EQ(res.model_count, 3);
    const RoadModel* x4 = res.get_by_name("rd_x4");
    ASSERT_NE(x4, nullptr);
    EXPECT_EQ(x4->point_count(), 16);
    EXPECT_EQ(x4->light_slot_count(), 8);
    EXPECT_EQ(x4->lane_set_count(), 3);
    EXPECT_EQ(x4->lane_sets[2].number, 99);
    const RoadModel* str = res.get_by_name("RD_STR");
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(str->light_slot_count(), 0);
    // Ids run from 1 to model_count, here 3; the values on either side give null.
    EXPECT_EQ(res.get(0), nullptr);
    EXPECT_EQ(res.get(4), nullptr);

    // Linear lookups find the first of two equal names; bisection finds one of them.
    std::snprintf(res.models[2].name, sizeof res.models[2].name, "%s", res.models[0].name);
    EXPECT_EQ(res.find(res.models[0].name), 1);
    res.sort_names();
    // Three names with one equal pair: once sorted, the pair takes positions 1 and 2 or 2 and 3,
    // so position 2 belongs to it either way.
    const int32_t n = res.find(res.models[1].name);
    EXPECT_EQ(n, 2);
    // This name may be one of the pair, and then bisection may stop at either of the two, so the
    // test asks only for a hit. Zero means not found.
    EXPECT_NE(res.find(res.models[0].name), 0);
    EXPECT_EQ(res.find("NOPE"), 0);
    res.deinit();
    EXPECT_EQ(res.loaded, 0);
}

// The definition is counted by reference: a second acquire returns the same pointer, and the first
// release of two leaves it in place.
TEST(RoadRes2, ActorDefinitionReferences) {
    RoadModel m;
    ActorDef* a = m.acquire_actor_def();
    EXPECT_EQ(m.acquire_actor_def(), a);
    m.release_actor_def();
    EXPECT_EQ(m.actor_def, a);
    m.release_actor_def();
    EXPECT_EQ(m.actor_def, nullptr);

    // One reference is left open on purpose. free() has to report it and still clear the pointer.
    m.acquire_actor_def();
    platform_message_box_reset_log();
    m.free();
    EXPECT_EQ(platform_message_box_last_text(), "Road info reference error");
    EXPECT_EQ(m.actor_def, nullptr);
}
