// The script packs: lookups whatever the case of the name, texts that always end inside
// their buffer, the messages for missing members, the stream of the animation pack, and
// reopening.
#include "ScriptPacks.h"
#include "core/File.h"
#include "platform/MessageBox.h"
#include "script/ScriptRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Each test starts from six packs on disk that the global script_res has already opened. TearDown
// runs before the members are destroyed, so the packs are closed while their folder still exists.
class ScriptPacks : public ::testing::Test {
protected:
    GameFolder dir;
    void SetUp() override {
        // The log is shared by the whole program; the exact counts of 0 and 5 boxes checked in the
        // tests start from this reset.
        platform_message_box_reset_log();
        // GAME.TXT carries a zero of its own as its eighth byte, while CUT.TXT ends without one,
        // so both kinds of ending are covered.
        write_script_packs(dir, {{ScriptRes::EVENT,
                                  {{"GAME.TXT", std::string("\"G\" { }\0", 8)}, {"CUT.TXT", "\"C\" { EXIT"}}},
                                 {ScriptRes::CONTEST, {{"HARBOUR", "contest"}}},
                                 {ScriptRes::RANDOM_CUSTOMER, {{"NORAH.TXT", "norah"}}},
                                 {ScriptRes::CUSTOMER_ANIM, {{"A", "first"}, {"B", "second"}}},
                                 {ScriptRes::SECTION, {{"GREENFRK.TXT", "[FIRMRAT]80"}}},
                                 {ScriptRes::TILE_GAME, {{"TUTORIAL.TXT", "level"}}}});
        // The packs have to be written first: init() opens what is on disk at this moment.
        script_res.init();
    }
    void TearDown() override { script_res.deinit(); }
};
} // namespace

TEST_F(ScriptPacks, NamesAreFoundWhateverTheirCaseAndTextsEndWithAZero) {
    ASSERT_EQ(script_res.loaded, 1);
    for (const char* name : {"GAME.TXT", "game.txt", "Game.Txt"}) {
        const char* text = script_res.get_script(name);
        ASSERT_NE(text, nullptr) << name;
        EXPECT_STREQ(text, "\"G\" { }");
    }
    // A member without a zero of its own still ends right behind its bytes.
    const char* cut = script_res.get_script("cut.txt");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut), "\"C\" { EXIT");
    EXPECT_EQ(script_res.get_script_count(), 2);
    ASSERT_NE(script_res.get_script_name(2), nullptr);
    // Member numbers start at 1, so with two members 2 is the last valid number and 3 gives a null
    // pointer.
    EXPECT_STREQ(script_res.get_script_name(2)->name, "CUT.TXT");
    EXPECT_EQ(script_res.get_script_name(3), nullptr);

    // The four getters share one signature, so a pointer to member lets a single loop test them
    // all.
    struct Case {
        const char* (ScriptRes::*get)(const char*, int32_t*);
        const char* name;
        const char* text;
    };
    const Case cases[] = {{&ScriptRes::get_contest_script, "harbour", "contest"},
                          {&ScriptRes::get_random_customer_script, "Norah.txt", "norah"},
                          {&ScriptRes::get_firm_script, "greenfrk.txt", "[FIRMRAT]80"},
                          {&ScriptRes::get_tile_game_level, "tutorial.txt", "level"}};
    for (const Case& c : cases) {
        // No member can have the size -1, so a getter that did not write the size would be
        // noticed.
        int32_t size = -1;
        const char* text = (script_res.*c.get)(c.name, &size);
        ASSERT_NE(text, nullptr) << c.name;
        // The size counts the member's own bytes and not the zero put behind them: "contest" gives
        // 7.
        EXPECT_EQ(size, int32_t(std::strlen(c.text)));
        EXPECT_STREQ(text, c.text);
    }
    // Each pack keeps its own text: a read from another pack leaves it alone.
    const char* game = script_res.get_script("GAME.TXT");
    // The pointer from the event pack is held across this read and compared afterwards. The call
    // also shows that a caller with no use for the size may pass null.
    script_res.get_firm_script("GREENFRK.TXT", nullptr);
    EXPECT_STREQ(game, "\"G\" { }");
    EXPECT_EQ(script_res.get_contest_script_count(), 1);
    EXPECT_STREQ(script_res.get_contest_script_name(1)->name, "HARBOUR");
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

TEST_F(ScriptPacks, MissingMembersNameThePackAndTheNameAsWritten) {
    EXPECT_EQ(script_res.get_script("nowhere.txt"), nullptr);
    EXPECT_EQ(platform_message_box_last_text(), "Script file not found - SSCRIPT.RES : nowhere.txt ");
    struct Case {
        const char* (ScriptRes::*get)(const char*, int32_t*);
        const char* message;
    };
    const Case cases[] = {
        {&ScriptRes::get_contest_script, "Script file not found - CCSCRIPT.RES : Gone "},
        {&ScriptRes::get_random_customer_script, "Script file not found - RANDCUST.RES : Gone "},
        {&ScriptRes::get_firm_script, "Script file not found - FSCRIPT.RES : Gone "}};
    for (const Case& c : cases) {
        // 77 is a marker: these getters leave the caller's size alone when the member is missing,
        // so a caller must test the pointer and not the size.
        int32_t size = 77;
        EXPECT_EQ((script_res.*c.get)("Gone", &size), nullptr);
        EXPECT_EQ(size, 77); // untouched
        EXPECT_EQ(platform_message_box_last_text(), c.message);
    }
    // A name too long for the index is simply not there.
    EXPECT_EQ(script_res.get_script(std::string(40, 'A').c_str()), nullptr);
    // One box for nowhere.txt, three from the table and one for the name of 40 letters make 5.
    EXPECT_EQ(platform_message_box_shown_count(), 5);

    // A missing tile-game level is quiet and sizes 0.
    int32_t size = 77;
    // Unlike the getters above, this one overwrites the size with 0 and shows no box, so the count
    // stays at 5.
    EXPECT_EQ(script_res.get_tile_game_level("HARBOUR9.TXT", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(platform_message_box_shown_count(), 5);
}

TEST_F(ScriptPacks, AnimationScriptsAreStreamedByNumber) {
    ASSERT_EQ(script_res.get_customer_anim_count(), 2);
    // Going from the last number to the first shows that the number picks the member, whatever was
    // read before.
    for (int32_t i = 2; i >= 1; --i) {
        int32_t size = 0;
        File* file = script_res.get_customer_anim_script(i, &size);
        ASSERT_NE(file, nullptr);
        std::string bytes(size_t(size), '\0');
        // The stream stands at the start of the member, and the caller must read no more than size
        // bytes.
        ASSERT_TRUE(file->file_read(bytes.data(), uint32_t(size)));
        EXPECT_EQ(bytes, i == 1 ? "first" : "second");
    }
    // 0 and 3 lie just outside the valid numbers 1 to 2.
    for (int32_t i : {0, 3}) {
        int32_t size = 77;
        EXPECT_EQ(script_res.get_customer_anim_script(i, &size), nullptr);
        EXPECT_EQ(size, 77);
        EXPECT_EQ(platform_message_box_last_text(), "Script file not found - CANIM.RES ");
    }
}

TEST_F(ScriptPacks, OpeningAgainClosesTheFirstPacksAndClosingEmptiesEverything) {
    // script_res still has the packs from SetUp open here; no deinit() comes between the two
    // openings.
    write_script_packs(dir, {{ScriptRes::EVENT, {{"ONE.TXT", "1"}, {"TWO.TXT", "2"}, {"THREE.TXT", "3"}}}});
    script_res.init();
    EXPECT_EQ(script_res.loaded, 1);
    EXPECT_EQ(script_res.get_script_count(), 3);
    // SetUp gave this pack one member, but write_script_packs writes every pack not named in its
    // map as an empty one.
    EXPECT_EQ(script_res.get_contest_script_count(), 0);
    EXPECT_STREQ(script_res.get_script("two.txt"), "2");

    // TearDown closes once more after this test, so deinit() must bear being called with nothing
    // open.
    script_res.deinit();
    EXPECT_EQ(script_res.loaded, 0);
    for (ResLx* pack : {script_res.event_scripts, script_res.contest_scripts, script_res.random_customers,
                        script_res.customer_anims, script_res.section_scripts, script_res.tile_game_levels})
        EXPECT_EQ(pack, nullptr);
    EXPECT_EQ(script_res.get_script_count(), 0);
    // With the packs closed a lookup takes the same way as for a missing member: null, and a box
    // naming pack and member.
    EXPECT_EQ(script_res.get_script("ONE.TXT"), nullptr);
    EXPECT_EQ(platform_message_box_last_text(), "Script file not found - SSCRIPT.RES : ONE.TXT ");
    script_res.deinit(); // nothing to close
}
