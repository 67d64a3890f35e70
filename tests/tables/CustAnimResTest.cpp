// Custom animation scripts parsed from pack members: groups, commands and values with their
// numbers and links, keywords in any case, names cut to their fields, and members that end
// too soon.
#include "support/TestPaths.h"
#include "tables/CustAnimRes.h"

#include "core/CallLog.h"
#include "script/ScriptRes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
// A member as the pack holds it: the script and the one byte the pack adds after it.
void parse(const std::string& script) {
    // The size counts the added byte, because parse_member is given the length of the whole
    // member. Calls add up: a second parse appends its groups to those already there.
    const std::string member = script + "\x1A";
    cust_anim_res.parse_member(member.data(), int32_t(member.size()));
}

// The parsed scripts sit in a global table, so each test empties it; otherwise the next one's
// groups would not start at number 1.
class CustAnim : public ::testing::Test {
protected:
    void TearDown() override { cust_anim_res.deinit(); }
};
} // namespace

TEST_F(CustAnim, EveryCommandKindParsesIntoLinkedCommandsAndValues) {
    // Keywords come in mixed case, a hand as a letter or a word, and Goto targets with or without
    // a comma, so one script covers the accepted spellings.
    parse("Group Juggle {\r\n"
          "  sequence { Throw1 Throw2 }\r\n"
          "  SET_ITEM { Ball r 3  Plate left 12 }\r\n"
          "  Label Again\r\n"
          "  Goto 2 { Again 3, Done 1 }\r\n"
          "  Unset_Item { h 2 }\r\n"
          "  Item_Sequence { Stage Spin }\r\n"
          "  Item_Stop { Stage }\r\n"
          "  Label Done\r\n"
          "  Stop { Bow }\r\n"
          "}\r\n");
    ASSERT_EQ(cust_anim_res.groups.size(), 1u);
    const CustAnimGroup* g = cust_anim_res.get_group(1);
    EXPECT_STREQ(g->name, "Juggle");
    ASSERT_EQ(g->command_count(), 9);
    // The kind numbers in the order of the script, not of their values; 4 appears twice for the
    // two labels.
    const int32_t kinds[] = {0, 1, 4, 3, 2, 6, 7, 4, 5};
    for (int32_t i = 1; i <= 9; ++i) {
        const CustAnimCommand* c = g->get_command(i);
        EXPECT_EQ(c->kind, kinds[i - 1]) << i;
        EXPECT_EQ(c->number, i);
        // Commands are linked by number, and 0 ends the chain.
        EXPECT_EQ(c->next, i < 9 ? i + 1 : 0);
    }
    const CustAnimCommand* seq = g->get_command(1);
    ASSERT_EQ(seq->value_count(), 2);
    EXPECT_STREQ(seq->get_value(1)->get_anim_name(), "Throw1");
    // A value's link is its number in the table of all values, not its place in the command.
    EXPECT_EQ(seq->get_value(1)->next, seq->get_value(2)->number);
    EXPECT_EQ(seq->get_value(2)->next, 0);
    const CustAnimValue* ball = g->get_command(2)->get_value(1);
    EXPECT_STREQ(ball->get_item_name(), "Ball");
    EXPECT_EQ(ball->hand, 'r');
    EXPECT_EQ(ball->count, 3);
    // Only the first letter of the word "left" is kept.
    EXPECT_EQ(g->get_command(2)->get_value(2)->hand, 'l');
    // A getter for something the value's kind doesn't have gives null, so callers must check
    // before using the name.
    EXPECT_EQ(ball->get_anim_name(), nullptr);
    EXPECT_STREQ(g->get_command(3)->get_label(), "Again");
    EXPECT_EQ(g->get_command(3)->value_count(), 0);
    const CustAnimCommand* jump = g->get_command(4);
    // The repeat count comes as a pointer, so it is checked for null before it is read.
    ASSERT_NE(jump->get_repeat(), nullptr);
    EXPECT_EQ(*jump->get_repeat(), 2);
    EXPECT_EQ(jump->get_label(), nullptr);
    EXPECT_STREQ(jump->get_value(2)->get_label(), "Done");
    EXPECT_EQ(jump->get_value(1)->weight, 3);
    EXPECT_EQ(g->get_command(5)->get_value(1)->hand, 'h');
    EXPECT_EQ(g->get_command(5)->get_value(1)->count, 2);
    EXPECT_STREQ(g->get_command(6)->get_value(1)->get_item_name(), "Stage");
    EXPECT_STREQ(g->get_command(6)->get_value(1)->get_anim_name(), "Spin");
    EXPECT_STREQ(g->get_command(7)->get_value(1)->get_item_name(), "Stage");
    EXPECT_STREQ(g->get_command(9)->get_value(1)->get_anim_name(), "Bow");
    // Two throws, two items, two jump targets and one value each from the Unset_Item,
    // Item_Sequence, Item_Stop and Stop make 10. Labels keep their name in the command and add
    // none.
    EXPECT_EQ(cust_anim_res.values.size(), 10u);
    EXPECT_EQ(cust_anim_res.get_value(10), g->get_command(9)->get_value(1));
    // Numbers outside the table, both past the end and 0, give null.
    EXPECT_EQ(cust_anim_res.get_value(11), nullptr);
    EXPECT_EQ(cust_anim_res.get_command(0), nullptr);
}

TEST_F(CustAnim, GotoCountsWeightsAndEmptyGroups) {
    // A negative repeat and weights of 0 are kept as written, and a target named twice stays two
    // values.
    parse("Group Loop { Label Top Goto -1 { Top 0 Top 0 } }\r\nGroup Quiet { }\r\n");
    const CustAnimCommand* jump = cust_anim_res.get_group(1)->get_command(2);
    EXPECT_EQ(*jump->get_repeat(), -1);
    ASSERT_EQ(jump->value_count(), 2);
    EXPECT_EQ(jump->get_value(1)->weight, 0);
    EXPECT_EQ(jump->get_value(2)->weight, 0);
    // A group without commands still takes a number.
    EXPECT_EQ(cust_anim_res.get_group(2)->command_count(), 0);
}

TEST_F(CustAnim, TheLastGroupOfANameWinsAndNamesKeepTheirCase) {
    // Members are parsed from the last to the first: the first member's group comes later.
    parse("Group Dance { Sequence { Late } }");
    // The table now holds Dance, Dance and dance as 1, 2 and 3. The lookup for "Dance" has to give
    // 2, the later one, and case counts, so "DANCE" finds nothing.
    parse("Group Dance { Sequence { Early } }\r\nGroup dance { Sequence { Small } }");
    EXPECT_EQ(cust_anim_res.find_group("Dance"), 2);
    EXPECT_STREQ(cust_anim_res.get_group(2)->get_command(1)->get_value(1)->get_anim_name(), "Early");
    EXPECT_EQ(cust_anim_res.find_group("dance"), 3);
    EXPECT_EQ(cust_anim_res.find_group("DANCE"), 0);
}

TEST_F(CustAnim, LongNamesAreCutAndShortMembersEndWhereTheyStop) {
    // Both name fields keep 19 characters, which leaves room for the terminating null in 20.
    parse("Group ANameFarLongerThanItsField { Sequence { AnAnimationNameTooLongToKeep } }");
    EXPECT_STREQ(cust_anim_res.get_group(1)->name, "ANameFarLongerThanI");
    EXPECT_STREQ(cust_anim_res.get_group(1)->get_command(1)->get_value(1)->name, "AnAnimationNameTooL");

    for (const char* cut :
         {"Group", "Group Cut", "Group Cut {", "Group Cut { Sequence", "Group Cut { Sequence {",
          "Group Cut { Sequence { Wave", "Group Cut { Set_Item { Ball", "Group Cut { Goto",
          "Group Cut { Label", "Sequence { Stray } Group Cut { Stop { End } }", ""}) {
        // Emptied before each piece, or the groups of earlier pieces would add up and break the
        // limit of one.
        cust_anim_res.deinit();
        parse(cut);
        SCOPED_TRACE(cut);
        // The point is that parsing ends at the end of the member. Whether a group broken off
        // early is listed is left open, hence at most one.
        EXPECT_LE(cust_anim_res.groups.size(), 1u);
    }
    // The pack's extra byte is not part of the script.
    cust_anim_res.deinit();
    // A group that ends right after its name is still listed, and the name must not take in the
    // added byte.
    parse("Group A { }\r\nGroup B");
    ASSERT_EQ(cust_anim_res.groups.size(), 2u);
    EXPECT_STREQ(cust_anim_res.get_group(2)->name, "B");
    // An empty member and a null pointer, even with a length of 5, add nothing: the two groups
    // stay.
    cust_anim_res.parse_member("", 0);
    cust_anim_res.parse_member(nullptr, 5);
    EXPECT_EQ(cust_anim_res.groups.size(), 2u);
}

TEST_F(CustAnim, LoadReadsEveryMemberOfThePack) {
    const std::filesystem::path here = std::filesystem::current_path();
    // The pack is found from the working folder, so this moves to the game folder's copy before
    // script_res.init, and load comes after that.
    std::filesystem::current_path(MV_GAME_DIR);
    script_res.init();
    cust_anim_res.load();
    EXPECT_EQ(cust_anim_res.loaded, 1);
    // Five groups and five different names found below: the pack holds these and no duplicates.
    // Their numbers depend on the order of the members, so the test asks only for 1 or more.
    EXPECT_EQ(cust_anim_res.groups.size(), 5u);
    for (const char* name : {"Wave", "ServeTray", "Juggle", "Strum", "Toast"})
        EXPECT_GE(cust_anim_res.find_group(name), 1) << name;
    cust_anim_res.deinit();
    script_res.deinit();
    std::filesystem::current_path(here);
}
