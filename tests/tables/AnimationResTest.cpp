// The animation table over a scratch data set and animation files the project's own writer
// makes: rows kept only with the player's head-and-body data, kinds and member names, files
// loaded on demand (one member, then the rest), and the action animation names by kind of
// object.
#include "item/ItemFill.h"
#include "TableFixture.h"

#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "platform/PathResolve.h"
#include "tables/AnimationRes.h"
#include "tables/CustAnimRes.h"
#include "shell/Sys.h"
#include "unit/Unit.h"

#include "../../tools/mvdata/Anim.h"
#include "../mesh/AnimFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {
// KIND 8, NAME 20, USER 1, FLAG 1, 20 unused, then 25 member columns of 20.
std::string animate_csv(const std::vector<std::string>& rows) {
    // The 5 leading columns and the 25 members make the 30 that the padding below counts on.
    std::string csv = "KIND:C:8,NAME:C:20,USER:C:1,FLAG:C:1,SPARE:C:20";
    for (int i = 1; i <= 25; ++i)
        csv += ",MEMBER" + std::to_string(i) + ":C:20";
    csv += "\n";
    for (const std::string& r : rows) { // blank columns to the end of the row
        // Commas plus one gives the values present. "UNIT,PERSON,N,N,,WALK1,RUN1" has 7, so 23
        // commas are added. A row must not hold more than 30 values, or the unsigned count would
        // wrap to a huge number.
        const auto values = std::count(r.begin(), r.end(), ',') + 1;
        csv += r + std::string(size_t(30 - values), ',') + "\n";
    }
    return csv;
}

// Makes the bytes of an animation file holding one animation of the given name. Since each file is
// written with its own name inside, a lookup by name tells which file was read.
std::vector<uint8_t> am2_named(const std::string& anim) {
    mvdata::AnimSource src;
    src.anims = {{anim, 0, 0, 100}};
    D3DMATRIX identity{};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1;
    // Two equal keys, at 0 and at 100, make a valid track in which nothing moves.
    src.tracks = {{{0, identity}, {100, identity}}};
    return mvdata::am2_image(src);
}

// Prepares the table, the animation files and the model folder, but leaves animation_res.init() to
// the tests, so that a test can change the files and read the table again.
class AnimationTable : public TableFolder {
protected:
    void SetUp() override {
        TableFolder::SetUp();
        // Each row tries one rule: a set with two members, a row marked Y that needs the player's
        // own data, a kind in small letters, and an unknown kind with a member name of 20 letters,
        // one more than is kept.
        write_set({{"ANIMATE", table_of(animate_csv({
                                   "UNIT,PERSON,N,N,,WALK1,RUN1",
                                   "GENERAL,OWNHEAD,Y,N,,OWNFACE",
                                   "item,DOOR,n,N",
                                   "PROP,LONG,N,N,,ABCDEFGHIJKLMNOPQRST",
                               }))}});
        // PERSON and DOOR are the sets' own files, WALK1 and RUN1 those of PERSON's members. The
        // other rows get no files; they are only listed.
        for (const char* name : {"PERSON", "WALK1", "RUN1", "DOOR"})
            tmp.write(std::string("anim/") + name + ".AM2", am2_named(name));
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        // The files were written just now, so remembered path lookups are dropped before the
        // folder is scanned.
        resolve_game_path_flush();
        model_dir.init();
        model_dir.add_folder("anim", 1, nullptr);
        model_dir.rescan(1);
        open_set();
    }
    void TearDown() override {
        animation_res.deinit();
        model_dir.deinit();
        TableFolder::TearDown();
    }
};
} // namespace

TEST_F(AnimationTable, RowsForThePlayersOwnHeadsNeedTheirDataAndLaterNumbersMoveUp) {
    // Without the head-and-body data the second row is passed over, so PERSON, DOOR and LONG are
    // numbered 1, 2 and 3 without a gap.
    animation_res.init();
    ASSERT_EQ(animation_res.set_count, 3);
    EXPECT_EQ(animation_res.find_set("DOOR"), 2);
    // Sets count from 1, and 0 means that no set has the name.
    EXPECT_EQ(animation_res.find_set("ownhead"), 0);
    const AnimationSet* person = animation_res.get_set(1);
    EXPECT_EQ(person->kind, AnimationSet::UNIT);
    EXPECT_EQ(person->member_count, 2);
    EXPECT_EQ(animation_res.get_set(2)->kind, AnimationSet::ITEM); // any case
    EXPECT_EQ(animation_res.get_set(3)->kind, AnimationSet::OTHER);
    EXPECT_STREQ(animation_res.get_set(3)->members[0], "ABCDEFGHIJKLMNOPQRS"); // cut to 19
    EXPECT_EQ(animation_res.find_set("run1"), 1);                              // a member names its set
    EXPECT_EQ(animation_res.find_set("nothing"), 0);

    // The file's presence is enough, as its content here is a single letter. The flush is needed
    // for the new file to be seen by the next init.
    tmp.write_text("USERDATA/HEADBODY/HEADBODY.RES", "x");
    resolve_game_path_flush();
    animation_res.init();
    // A second init replaces the list instead of adding to it: 4 sets, not 7. DOOR moves from 2 to
    // 3, so a set number must not be kept across an init.
    EXPECT_EQ(animation_res.set_count, 4);
    EXPECT_EQ(animation_res.find_set("OWNFACE"), 2);
    EXPECT_EQ(animation_res.find_set("DOOR"), 3);
}

TEST_F(AnimationTable, FilesLoadOnDemandOneMemberFirstThenTheRest) {
    animation_res.init();
    // Values that no lookup gives, to show that a failed find_anim leaves both outputs untouched.
    int32_t set = -7, index = -7;
    EXPECT_EQ(animation_res.find_anim("WALK1", &set, &index, false), nullptr);
    EXPECT_EQ(set, -7);
    EXPECT_EQ(index, -7);
    EXPECT_EQ(animation_res.get_set(1)->anim_def, nullptr); // nothing loaded

    // With true the lookup may load files, with false it only looks among those loaded.
    AnimDef* def = animation_res.find_anim("walk1", &set, &index, true);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(set, 1);
    // Index 0 is the set's own file and members count from 1, so WALK1 is 1 and RUN1 is 2.
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(def->name, "PERSON");
    EXPECT_EQ(def->subset_count, 1); // the set's own file and that member only
    EXPECT_EQ(def->set_number, 1);
    EXPECT_EQ(animation_res.find_anim("WALK1", &set, &index, false), def);
    EXPECT_EQ(animation_res.find_anim("RUN1", &set, &index, false), nullptr);

    // Asking for the whole set adds the missing members to the definition already there. The
    // pointer stays the same, so what holds it goes on working.
    EXPECT_EQ(animation_res(1), def); // the rest now
    EXPECT_EQ(def->subset_count, 2);
    EXPECT_EQ(animation_res.find_anim("RUN1", &set, &index, false), def);
    EXPECT_EQ(index, 2);

    // DOOR has no members: the name is that of the set itself, and the index is 0.
    AnimDef* door = animation_res.find_anim("Door", &set, &index, true);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(set, 2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(door->find_by_name("DOOR"), 1);
    // Nothing is expected afterwards; the call only has to get through for index 0 of a set
    // without members.
    animation_res.get_set(2)->use_anim(0);
}

// A touched animation records the frame time of its use; freeing the definitions forgets the
// loaded files, and the next demand loads them again.
TEST_F(AnimationTable, TouchStampsTheLoadedFileAndFreeingUnloadsUntilTheNextDemand) {
    animation_res.init();
    int32_t set = 0, index = 0;
    ASSERT_NE(animation_res.find_anim("WALK1", &set, &index, true), nullptr);
    Actor walker;
    // An actor's animation is touched by name and only while this flag is set, so the actor
    // without it is passed over.
    walker.has_anim_set = 1;
    std::strcpy(walker.anim.name, "walk1");
    Actor unloaded;
    unloaded.has_anim_set = 1;
    std::strcpy(unloaded.anim.name, "RUN1"); // not loaded: nothing to stamp, nothing loaded
    Actor plain;                             // no animation set
    sys.frame_time_ms = 4321;
    // The null entry is part of the test: touching no actor at all must be harmless.
    const Actor* const touched[] = {&walker, &unloaded, &plain, nullptr};
    for (const Actor* a : touched)
        animation_res.touch_actor_anim(a);
    const AnimationSet* person = animation_res.get_set(1);
    // last_use has a slot per file, numbered like the index of find_anim. Only WALK1's slot 1 gets
    // the time; the set's own file at 0 and RUN1 at 2 keep 0.
    EXPECT_EQ(person->last_use[1], 4321u);
    EXPECT_EQ(person->last_use[0], 0u);
    EXPECT_EQ(person->last_use[2], 0u);
    // Still one member: touching RUN1 must not load it.
    EXPECT_EQ(person->anim_def->subset_count, 1);

    animation_res.free_skins(); // the table holds none: its files stay
    EXPECT_NE(person->anim_def, nullptr);
    // The use times go together with the definitions, so both pointers are null until the next
    // load and touch_actor_anim has to cope with that.
    animation_res.free_anim_defs();
    EXPECT_EQ(person->anim_def, nullptr);
    EXPECT_EQ(person->last_use, nullptr);
    EXPECT_EQ(animation_res.set_count, 3) << "the sets stay listed";
    animation_res.touch_actor_anim(&walker); // nothing loaded: nothing happens
    EXPECT_EQ(animation_res.find_anim("WALK1", &set, &index, false), nullptr);
    AnimDef* again = animation_res.find_anim("WALK1", &set, &index, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->subset_count, 1);
    // The frame time is global; it goes back to 0 for the tests that follow.
    sys.frame_time_ms = 0;
}

// Runs without the fixture, so it fills the global tables itself and has to empty them itself at
// the end.
TEST(ActionAnimName, EveryKindOfObjectHasItsTable) {
    item_fill::items({{"SLIDING", 6, 59}, {"PLAIN", 6, 12}});
    Item sliding, plain, posing;
    sliding.item_id = 1;
    plain.item_id = 2;
    posing.item_id = 2;
    std::strcpy(posing.anim_name, "Pose_Bow");
    // The array holds pointers to local variables and must be emptied before they go out of scope.
    // Owner numbers count from 1 in this list, so poser's 3 is the item named posing.
    item_array.items = {&sliding, &plain, &posing};
    Actor door, other_door, poser, chef, held;
    door.owner_recno = 1;
    other_door.owner_recno = 2;
    poser.owner_recno = 3;
    // The full stop stands for the extra byte that ends a pack member. The length leaves out the
    // terminating null, so that the stop is the last byte.
    const char member[] = "Group G { Sequence { Chop_Fast } Stop { Bow_End } }.";
    cust_anim_res.parse_member(member, int32_t(sizeof member - 1));
    Unit cook;
    // Values are numbered through the whole table: Chop_Fast is 1 and Bow_End is 2.
    cook.cani_item = 2; // the Stop's value
    chef.owner_unit = &cook;

    // "idle" is the answer where a table has no entry, for unknown types (-1, 99) and for a
    // negative action. With type 1, action 41 gives the item's own anim_name, or "idle" for an
    // item without one. With type 10, action 502 gives the name of the value in the unit's
    // cani_item.
    struct Case {
        int32_t action, type;
        const Actor* actor;
        const char* name;
    } cases[] = {
        {0, 1, &door, "idle"},           {3, 1, &door, "dopened"},    {0, 1, &other_door, "idle"},
        {2, 1, &other_door, "dopening"}, {41, 1, &poser, "Pose_Bow"}, {41, 1, &door, "idle"},
        {40, 1, &door, "put_out"},       {42, 1, &door, "walk1"},      {43, 1, &door, "StairUp"},
        {508, 1, &door, "idle"},         {509, 1, &door, "idle"},     {72, 21, &door, "Eat1"},
        {5, 21, &door, "idle"},          {502, 10, &chef, "Bow_End"}, {503, 10, &held, "idle"},
        {11, 10, &chef, "walk1"},        {6, 10, &chef, "SetupIdleA"},      {506, 10, &chef, "walk1"},
        {1, 12, &held, "Menu_M"},        {2, 13, &held, "idle"},      {182, 22, &held, "ServeFood1"},
        {1, 38, &held, "walk1"},         {2, 38, &held, "idle"},      {4, 0, nullptr, "norah_idle1"},
        {7, -1, nullptr, "idle"},        {-3, 10, &chef, "idle"},     {5, 99, &held, "idle"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(get_action_anim_name(c.action, c.type, c.actor), c.name) << c.action << " " << c.type;
    // The same call now follows the other value, so the name is looked up anew on each call.
    cook.cani_item = 1; // a Sequence's value
    EXPECT_STREQ(get_action_anim_name(502, 10, &chef), "Chop_Fast");

    cust_anim_res.deinit();
    item_array.items.clear();
    item_fill::clear();
}

// A member's bone file and fresh cache that came between two loads of its set are taken at the
// next load, and the member is read from its own file again once they went.
TEST_F(AnimationTable, AMembersFilesThatCameOrWentBetweenLoadsAreSeen) {
    animation_res.init();
    // Loads the whole set and gives back its second member, RUN1. The pointer belongs to the
    // loaded definitions, so it is fetched again after each free_anim_defs.
    const auto run = [] {
        AnimDef* def = animation_res(1);
        EXPECT_EQ(def->subset_count, 2);
        return def->get_subset(2);
    };
    AnimDef* member = run();
    EXPECT_EQ(member->bone_tree, nullptr);
    EXPECT_EQ(member->find_by_name("RUN1"), 1);
    animation_res.free_anim_defs();

    // The cache names its animation differently from RUN1.AM2, so the lookup by name shows which
    // of the two files was read.
    tmp.write("anim/RUN1.AM3", am3_bytes({{0, "bip01", {}}}));
    tmp.write("anim/RUN1.AMT", amt_bytes({{"cached", {0, 100}}}, {{}}));
    // Sets fixed file times instead of relying on the order of writing, since files written in
    // quick succession may carry equal times.
    const auto set_time = [](const char* name, time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, name, times, 0), 0) << name;
    };
    // The cache at 200 is newer than both the animation file at 100 and the bone file at 150,
    // which makes it fresh.
    set_time("anim/RUN1.AM2", 100);
    set_time("anim/RUN1.AM3", 150);
    set_time("anim/RUN1.AMT", 200);
    member = run();
    EXPECT_NE(member->bone_tree, nullptr);
    EXPECT_EQ(member->find_by_name("cached"), 1);
    animation_res.free_anim_defs();

    // No path flush follows the removal: the next load has to notice by itself that the files are
    // gone and read RUN1.AM2 again.
    std::filesystem::remove("anim/RUN1.AM3");
    std::filesystem::remove("anim/RUN1.AMT");
    member = run();
    EXPECT_EQ(member->bone_tree, nullptr);
    EXPECT_EQ(member->find_by_name("RUN1"), 1);
}
