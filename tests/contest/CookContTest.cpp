// A place's contest object: its life from a new place to a set contest, the description read
// on first use, and its saved form with the damaged records it refuses.
#include "../game/SampleSetTest.h"
#include "contest/CCNamRes.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/File.h"
#include "game/Game.h"
#include "platform/MessageBox.h"
#include "save/SaveFileIo.h"
#include "script/ScriptRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
// Drives a contest object through creation, choice of a contest, a scored round and its saved
// record, checking state after each step. The fixture fills an object with known values, writes it
// to a temporary file and hands back the raw bytes. Tests compare those bytes at fixed offsets,
// damage them, or load them into a second object. Later tests parse small descriptions from text
// to query the competing teams and the player slots, and walk the chunks of a framed save. The
// name and script resources must be initialised before a contest is set, and the temporary file
// goes away with each test.
class ContestObject : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        // Clears messages left by earlier tests, so that a text found in the log later was raised
        // by this one.
        platform_message_box_reset_log();
        cook_cont_name_res.init();
        script_res.init();
    }
    void TearDown() override {
        script_res.deinit();
        cook_cont_name_res.deinit();
        // Tests that never saved have no file here; the failed removal is harmless because its
        // result is ignored.
        std::remove(path.c_str());
        SampleSetTest::TearDown();
    }
    std::string path = (std::filesystem::temp_directory_path() / "contest_record.sav").string();

    // Writes the record without the save_io framing, so an index into the returned bytes is an
    // offset in the record itself. The file is closed before the stream opens it, so that the
    // whole record is there to read.
    std::vector<uint8_t> saved(const CookCont& c) {
        File f;
        f.file_create(path.c_str(), 0);
        EXPECT_TRUE(c.write(&f));
        f.file_close();
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool load(CookCont& c, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, destroyed at the end of this statement, which flushes and
        // closes the file before file_open reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        File f;
        f.file_open(path.c_str(), 0);
        f.strict_end = 1;
        return c.read(&f);
    }
    static int32_t le32(const std::vector<uint8_t>& b, size_t at) {
        // Each byte is widened to unsigned before the shift; as an int, a high byte of 0x80 or
        // more shifted by 24 would not fit.
        return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                       uint32_t(b[at + 3]) << 24);
    }
    static int16_t le16(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }

    // A contest in its second round with a scored board, two chefs and three ingredients.
    static void fill(CookCont& c) {
        // The order matters: a successful set_contest puts the round back to 1 and the phase to
        // PHASE_SET, so the fields are filled after it. The board comes later still, since create
        // takes its rows and score counts from the description that get_desc reads.
        c.init(7);
        ASSERT_EQ(c.set_contest("HARBOUR.TXT"), 1);
        c.round = 2;
        c.recipe = 3;
        c.chef = 1;
        c.presented_unit = 12;
        c.step = 13;
        // The first and last of the five round recipes are set, so the saved head can be checked
        // at both ends of the array: 276 and 276 + 4 * 2 = 284.
        c.round_recipes[0] = 4;
        c.round_recipes[4] = -1;
        c.cheat_bonus = 30;
        c.round_over = 1;
        c.mark_time = 123456;
        c.turn_heading = 1.5f;
        c.half_turn = 1;
        c.phase = CookCont::PHASE_ROUND;
        c.score_board.create(c.get_desc());
        c.score_board.entries[0].scores[0] = 77;
        // The last score of the last row, and a negative one, so a lost sign or a row read short
        // shows up after loading.
        c.score_board.entries[2].scores[1] = -5;
        for (int16_t unit : {int16_t(21), int16_t(22)})
            c.team.add(&unit);
        for (int16_t ingredient : {int16_t(1), int16_t(5), int16_t(9)})
            c.ingredients.add(&ingredient);
    }
};
} // namespace

TEST_F(ContestObject, ANewObjectHoldsNoContest) {
    CookCont c;
    c.init(4);
    EXPECT_FALSE(c.is_active());
    EXPECT_EQ(c.round, 1);
    EXPECT_EQ(c.phase, CookCont::PHASE_SET);
    EXPECT_EQ(c.place, 4);
    EXPECT_EQ(c.get_desc(), nullptr);
}

// The name field has 261 bytes, so 260 characters and the terminator just fit and 261 characters
// are refused. A refused name leaves the old name, phase and description alone. An accepted one
// drops the description and restarts at round 1 in PHASE_SET, but the place stays.
TEST_F(ContestObject, SetContestKeepsThePlaceAndRefusesOverlongNames) {
    CookCont c;
    c.init(4);
    EXPECT_EQ(c.set_contest(nullptr), 0);
    ASSERT_EQ(c.set_contest("HARBOUR.TXT"), 1);
    // Setting the contest only stores its name; this call is what reads the description.
    ASSERT_NE(c.get_desc(), nullptr);
    EXPECT_EQ(c.get_desc()->round_count(), 2);
    c.phase = CookCont::PHASE_COOKING;
    c.round = 2;

    EXPECT_EQ(c.set_contest(std::string(261, 'A').c_str()), 0);
    EXPECT_STREQ(c.contest_name, "HARBOUR.TXT");
    EXPECT_EQ(c.phase, CookCont::PHASE_COOKING);
    EXPECT_NE(c.desc, nullptr);

    const std::string longest(260, 'B');
    ASSERT_EQ(c.set_contest(longest.c_str()), 1);
    EXPECT_EQ(std::string(c.contest_name), longest);
    EXPECT_EQ(c.desc, nullptr); // the old description is dropped
    EXPECT_EQ(c.place, 4);
    EXPECT_EQ(c.round, 1);
    EXPECT_EQ(c.phase, CookCont::PHASE_SET);
}

TEST_F(ContestObject, TheBoardHasThePlayerFirstThenTheTeams) {
    CookCont c;
    fill(c);
    ASSERT_EQ(c.score_board.count, 3);
    EXPECT_EQ(c.score_board.entries[0].row, -1);
    // Row -1 stands for the player and the others are team indexes, so with two teams entry 2
    // carries row 1.
    EXPECT_EQ(c.score_board.entries[2].row, 1);
    EXPECT_EQ(c.score_board.entries[1].score_count, 2);
    // A second create must not rebuild the rows, or the score of 77 already entered would be lost.
    c.score_board.create(c.get_desc()); // a board once made stays
    EXPECT_EQ(c.score_board.entries[0].scores[0], 77);
    c.deinit();
    EXPECT_EQ(c.score_board.count, 0);
    EXPECT_EQ(c.team.count, 0);
    EXPECT_EQ(c.desc, nullptr);
}

// Pins the byte layout, so a moved or resized field fails here even if writing and reading still
// agree with each other. Fields are packed without padding: the one-byte round at 267 is followed
// directly by the two-byte recipe at 268.
TEST_F(ContestObject, TheSavedHeadLiesAtItsOffsets) {
    CookCont c;
    fill(c);
    const std::vector<uint8_t> b = saved(c);
    ASSERT_GE(b.size(), size_t(CookCont::SAVED_HEAD_SIZE));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "HARBOUR.TXT");
    EXPECT_EQ(le32(b, 261), 0);
    EXPECT_EQ(le16(b, 265), 7);
    EXPECT_EQ(b[267], 2);
    EXPECT_EQ(le16(b, 268), 3);
    EXPECT_EQ(le16(b, 270), 1);
    EXPECT_EQ(le16(b, 272), 12);
    EXPECT_EQ(le16(b, 274), 13);
    EXPECT_EQ(le16(b, 276), 4);
    EXPECT_EQ(le16(b, 284), -1);
    EXPECT_EQ(le16(b, 286), 30);
    EXPECT_EQ(b[288], 1);
    EXPECT_EQ(le32(b, 289), 123456);
    float heading = 0;
    std::memcpy(&heading, &b[293], 4);
    EXPECT_EQ(heading, 1.5f);
    EXPECT_EQ(b[297], 1);
    EXPECT_EQ(le32(b, 298), CookCont::PHASE_ROUND);
    EXPECT_EQ(le32(b, 302), 0);
    EXPECT_EQ(le32(b, 306), 0);
    // The board: head, three 6-byte entries, then their scores.
    EXPECT_NE(le32(b, 310), 0);
    // The row count follows the four bytes at 310, and the entries start at 315. In an entry the
    // row is byte 0 and the score count byte 5, so the first count lies at 320 and the scores
    // begin at 315 + 3 * 6 = 333.
    EXPECT_EQ(b[314], 3);
    EXPECT_EQ(int8_t(b[315]), -1);
    EXPECT_EQ(b[320], 2);
    EXPECT_EQ(le32(b, 333), 77);
    // Three rows of two 4-byte scores take 24 bytes, which puts the team list at 357. Each list is
    // a 32-byte header and its 2-byte items: 357 + 32 + 4 + 32 + 6 = 431 bytes in all.
    const size_t team_at = 333 + 3 * 2 * 4;
    EXPECT_EQ(le32(b, team_at + 12), 2); // the team's count in its list header
    EXPECT_EQ(b.size(), team_at + 32 + 4 + 32 + 6);
}

TEST_F(ContestObject, WriteAndReadGiveTheSameContest) {
    CookCont c;
    fill(c);
    CookCont back;
    ASSERT_TRUE(load(back, saved(c)));
    EXPECT_STREQ(back.contest_name, "HARBOUR.TXT");
    // The description is not restored with the record; only the contest's name is, and get_desc
    // finds the text again through it.
    EXPECT_EQ(back.desc, nullptr);
    EXPECT_EQ(back.place, 7);
    EXPECT_EQ(back.phase, CookCont::PHASE_ROUND);
    EXPECT_EQ(back.round, 2);
    EXPECT_EQ(back.step, 13);
    EXPECT_EQ(back.cheat_bonus, 30);
    EXPECT_EQ(back.round_over, 1);
    EXPECT_EQ(std::memcmp(back.round_recipes, c.round_recipes, sizeof c.round_recipes), 0);
    ASSERT_EQ(back.score_board.count, 3);
    EXPECT_EQ(back.score_board.entries[0].scores[0], 77);
    EXPECT_EQ(back.score_board.entries[2].scores[1], -5);
    EXPECT_EQ(back.score_board.entries[2].row, 1);
    ASSERT_EQ(back.team.count, 2);
    // List positions count from 1, so get(2) is the last of the two chefs.
    EXPECT_EQ(*static_cast<int16_t*>(back.team.get(2)), 22);
    ASSERT_EQ(back.ingredients.count, 3);
    EXPECT_EQ(*static_cast<int16_t*>(back.ingredients.get(3)), 9);
    ASSERT_NE(back.get_desc(), nullptr); // read again from its text
    EXPECT_EQ(back.get_desc()->team_count(), 2);

    // An object without a contest must survive the trip too: its board has no entries, and reading
    // must leave them null.
    CookCont empty;
    empty.init(2);
    CookCont empty_back;
    ASSERT_TRUE(load(empty_back, saved(empty)));
    EXPECT_EQ(empty_back.score_board.entries, nullptr);
    EXPECT_FALSE(empty_back.is_active());
}

TEST_F(ContestObject, DamagedRecordsAreRefusedNamingTheFile) {
    CookCont c;
    fill(c);
    // The damage uses the offsets of an intact record. Byte 315 + 12 is the row of the third
    // entry, where 2 is one past the last team index. A cut at 340 takes the last byte of the
    // second score, and 357 + 12 + 3 is the top byte of the team's count, so 0xFF makes it
    // negative.
    const std::vector<uint8_t> good = saved(c);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"cut in the head", [](std::vector<uint8_t>& b) { b.resize(200); }},
        {"cut in the scores", [](std::vector<uint8_t>& b) { b.resize(340); }},
        {"cut in the ingredients", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"a round beyond five", [](std::vector<uint8_t>& b) { b[267] = 6; }},
        {"a row naming no team", [](std::vector<uint8_t>& b) { b[315 + 12] = 2; }},
        {"a row below the player", [](std::vector<uint8_t>& b) { b[315] = uint8_t(-2); }},
        {"more rows than teams can give", [](std::vector<uint8_t>& b) { b[314] = 6; }},
        {"more scores than rounds", [](std::vector<uint8_t>& b) { b[320] = 6; }},
        {"a negative team count", [](std::vector<uint8_t>& b) { b[357 + 12 + 3] = 0xFF; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> bad = good;
        k.damage(bad);
        // Emptied for each case, or the message of the previous one would satisfy the check for
        // the path below.
        platform_message_box_reset_log();
        CookCont back;
        EXPECT_FALSE(load(back, bad));
        EXPECT_NE(platform_message_box_last_text().find(path), std::string::npos);
    }

    // A name without its end is cut at the field's last byte.
    std::vector<uint8_t> unended = good;
    // Covers the name field exactly, terminator included, and leaves the byte at 261 as it was.
    std::memset(unended.data(), 'N', 261);
    CookCont back;
    ASSERT_TRUE(load(back, unended));
    EXPECT_EQ(std::string(back.contest_name), std::string(260, 'N'));
}

// The two chefs from fill load without complaint in the other tests; with two more the list is
// well formed but its count of four is refused.
TEST_F(ContestObject, TooManyChefsInTheSavedTeamAreRefused) {
    CookCont c;
    fill(c);
    for (int16_t unit : {int16_t(23), int16_t(24)})
        c.team.add(&unit);
    CookCont back;
    EXPECT_FALSE(load(back, saved(c)));
}

namespace {
// An object holding a description read from the text, in the given round.
void hold(CookCont& c, const std::string& text, int8_t round) {
    c.init(1);
    c.set_contest("TEST.TXT");
    c.desc = new CookContDesc;
    c.desc->parse(text.data(), int32_t(text.size()), "TEST.TXT");
    c.round = round;
}
} // namespace

// In round 2 both B and C of team 0 are admitted, and B at index 1 wins by coming first. Team 1
// has nobody for round 2 and team 5 does not exist; both give 0. FINAL in round 3 is special:
// campaign 1 gives 0 although B is admitted, while campaign 2 gives the usual 1.
TEST_F(ContestObject, TheCookOfATeamIsTheFirstAdmittedToTheRound) {
    const std::string teams =
        "[Team]\n<competitor>1,A,1,2\n<round_admit>1,X\n<competitor>1,B,1,2\n<round_admit>2,X,3,Y\n"
        "<competitor>1,C,1,2\n<round_admit>2,X\n[Team]\n<competitor>1,D,1,2\n<round_admit>1,X\n\n";
    struct Case {
        int16_t campaign;
        const char* contest;
        int8_t round;
        int32_t team;
        int32_t cook;
    } cases[] = {
        {1, "HARBOUR", 1, 0, 0}, {1, "HARBOUR", 2, 0, 1}, {1, "HARBOUR", 3, 0, 1}, {1, "HARBOUR", 2, 1, 0},
        {1, "HARBOUR", 2, 5, 0}, {1, "FINAL", 3, 0, 0},   {2, "FINAL", 3, 0, 1},
    };
    for (const Case& k : cases) {
        cur_game.campaign_id = k.campaign;
        CookCont c;
        hold(c, std::string("<contest_name>") + k.contest + "\n" + teams, k.round);
        EXPECT_EQ(c.rival_cook(k.team), k.cook)
            << k.contest << " round " << int(k.round) << " team " << k.team;
    }
    // The campaign is global state, so it is put back for the tests that follow.
    cur_game.campaign_id = 0;
}

TEST_F(ContestObject, NamedPlayerSlots) {
    CookCont c;
    hold(c, "<player_pos>1,1,n,1,1,n\n<player_pos>2,2,n,2,2,n\n<player_pos>3,3,n,3,3,n\n\n", 1);
    // The middle slot keeps no staff member, so two of the three slots count as named. Without a
    // description the count is 0 and everybody is reported as not named.
    c.desc->player_slots[0].staff = 4;
    c.desc->player_slots[2].staff = 9;
    EXPECT_EQ(c.count_named_players(), 2);
    EXPECT_FALSE(c.is_not_named_player(9));
    EXPECT_TRUE(c.is_not_named_player(5));
    CookCont none;
    none.init(1);
    EXPECT_EQ(none.count_named_players(), 0);
    EXPECT_TRUE(none.is_not_named_player(4));
}

// In a saved game the record is framed: the 310-byte head, the board's 5-byte head, its rows
// as one chunk of 6 bytes each, one chunk of 4-byte scores per row that has them, then the
// team and ingredient lists; it reads back the same.
TEST_F(ContestObject, TheFramedRecordHasItsChunks) {
    CookCont c;
    fill(c);
    File out;
    ASSERT_TRUE(save_io::open(out, path, true, "CONTEST"));
    ASSERT_TRUE(c.write(&out));
    ASSERT_TRUE(save_io::finish(out));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    std::vector<int32_t> sizes;
    // Each chunk is a two-byte length and that many bytes, so the walk steps from one length to
    // the next.
    for (size_t at = 0; at + 2 <= b.size(); at += 2 + size_t(le16(b, at)))
        sizes.push_back(le16(b, at));
    const int32_t rows = c.score_board.count;
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], CookCont::SAVED_HEAD_SIZE);
    EXPECT_EQ(sizes[1], 5);
    EXPECT_EQ(sizes[2], rows * 6);
    std::vector<int32_t> want{CookCont::SAVED_HEAD_SIZE, 5, rows * 6};
    for (int32_t i = 0; i < rows; ++i)
        if (c.score_board.entries[i].scores) want.push_back(c.score_board.entries[i].score_count * 4);
    // Each list gives two chunks, its 32-byte header and its items: two chefs make 4 bytes, three
    // ingredients 6. The exact comparison also fails on an extra chunk at the end.
    want.insert(want.end(), {32, 2 * 2, 32, 3 * 2});
    EXPECT_EQ(sizes, want);

    CookCont back;
    File f;
    ASSERT_TRUE(save_io::open(f, path, false, "CONTEST"));
    ASSERT_TRUE(back.read(&f));
    EXPECT_EQ(back.round, 2);
    ASSERT_EQ(back.score_board.count, rows);
    EXPECT_EQ(back.score_board.entries[0].scores[0], 77);
    EXPECT_EQ(back.score_board.entries[2].scores[1], -5);
    EXPECT_EQ(back.team.count, 2);
    EXPECT_EQ(back.ingredients.count, 3);
}
