// The game's own saved sections (message queue, game events, messages, the game record with
// its goal lists, awards, tips, campaign variables): golden bytes from their layouts, round
// trips, and the damaged sections that are refused.
#include "../save/SectionKit.h"
#include "core/Mem.h"
#include "game/AwardArray.h"
#include "game/CampaignVarArray.h"
#include "game/Game.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/MessageArray.h"
#include "game/MessageQueue.h"
#include "game/TipsArray.h"
#include "shell/Sys.h"
#include "support/TestPaths.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using section_kit::Bytes;

namespace {
// The tests work on the program's global objects, so the fixture empties the message, award and
// tip arrays on both sides of a test. Slot numbers then start at 1, which the expected bytes rely
// on.
class GameSave : public ::testing::Test {
protected:
    section_kit::Stream stream;
    // Holds the record part of cur_game from before the test. Assigning a Game to it copies the
    // GameRecord base and leaves out the goal lists, which are kept outside the record.
    std::unique_ptr<GameRecord> kept = std::make_unique<GameRecord>();

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        *kept = cur_game;
        message_array.clear();
        award_array.clear();
        tips_array.clear();
        // A fixed clock makes the stamps predictable: a message added now carries game_time 5000,
        // and awards take their day from the date set next.
        sys.game_time_ms = 5000;
        game_time.set_date(2002, 3, 4);
    }
    void TearDown() override {
        // The cast limits the assignment to the GameRecord base. The two goal lists are not part
        // of it, so they have to be emptied separately or a test's goals would reach the next one.
        static_cast<GameRecord&>(cur_game) = *kept;
        cur_game.end_conds[0].clear();
        cur_game.end_conds[1].clear();
        message_array.clear();
        award_array.clear();
        tips_array.clear();
        game_play_res.free();
    }
    template <class W> std::vector<uint8_t> save(W w) { return stream.write(w); }
    // Returns the reader's own result, which the tests compare with 1 for a section that was
    // accepted and 0 for one that was refused.
    template <class R> int32_t load(const std::vector<uint8_t>& b, R r) { return stream.read(b, r); }
};

// Builds the stored form of a message. The text pointer becomes a flag of 1 or 0, so records taken
// before and after a load can be compared byte by byte although the text then sits at another
// address.
MessageRecord record_of(const Message& m) {
    return MessageRecord{m.number, m.state, m.type, m.site, m.game_time, m.day, m.minute, m.text ? 1u : 0u,
                         m.mark, m.unit};
}
} // namespace

TEST_F(GameSave, TheMessageQueueIsItsSevenBytes) {
    const std::vector<uint8_t> got = save([](File* f) { return message_queue.write_save(f); });
    // A chunk is a two-byte length, low byte first, followed by its data: 2 + 7 = 9 bytes here,
    // starting with 7, 0.
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[0], 7);
    EXPECT_EQ(got[1], 0);
    EXPECT_EQ(load(got, [](File* f) { return message_queue.read_save(f); }), 1);
    // The length promises 7 bytes but 2 follow, so the read has to fail instead of accepting a
    // partly filled queue.
    EXPECT_EQ(load({7, 0, 1, 2}, [](File* f) { return message_queue.read_save(f); }), 0) << "cut off";
}

TEST_F(GameSave, GameEventsKeepMessagesAndLeaveUnitBoundEntriesOut) {
    game_event_sys.clear();
    game_event_sys.entries.clear();
    // The first number of an event is its message. The middle entry has message 0 and 9 in its
    // other field, which makes it the one that is left out.
    const GameEvent events[3] = {{4, 0}, {0, 9}, {6, 0}};
    for (const GameEvent& e : events) {
        auto* p = static_cast<GameEvent*>(mem_alloc(sizeof(GameEvent)));
        *p = e;
        game_event_sys.entries.add(&p);
    }
    game_event_sys.enabled = 1;
    const std::vector<uint8_t> got = save([](File* f) { return game_event_sys.write_file(f); });
    // The enabled byte and the entry count come first, then a flag for each entry. Here 1 means
    // that an event follows and 0 that none does, the reverse of the slot flags in the message,
    // tip and campaign variable sections. The count is still 3, because the entry left out keeps
    // its flag.
    const Bytes want = Bytes()
                           .chunk_of<uint8_t>(1)
                           .chunk_of<int16_t>(3)
                           .chunk_of<uint8_t>(1)
                           .chunk_of(events[0])
                           .chunk_of<uint8_t>(0)
                           .chunk_of<uint8_t>(1)
                           .chunk_of(events[2]);
    EXPECT_EQ(got, want.b);
    ASSERT_EQ(load(got, [](File* f) { return game_event_sys.read_file(f); }), 1);
    // The entry flagged 0 is not recreated, so message 6 moves from position 3 to position 2. That
    // is why the second save below has a count of 2 and no 0 flag, and differs from the first.
    ASSERT_EQ(game_event_sys.size(), 2);
    EXPECT_EQ(game_event_sys.get_event(1)->message, 4);
    EXPECT_EQ(game_event_sys.get_event(2)->message, 6);
    EXPECT_EQ(save([](File* f) { return game_event_sys.write_file(f); }),
              Bytes().chunk_of<uint8_t>(1).chunk_of<int16_t>(2).chunk_of<uint8_t>(1).chunk_of(events[0])
                  .chunk_of<uint8_t>(1).chunk_of(events[2]).b);
    game_event_sys.clear();
}

TEST_F(GameSave, AMessageWithItsTextHasItsGoldenBytes) {
    const int16_t n = message_array.add(12, "Fresh fish today", 3);
    Message* m = message_array[n];
    m->state = Message::STATE_READ;
    m->mark = 1;
    m->unit = 8;
    const std::vector<uint8_t> got = save([&](File* f) { return m->write(f); });
    const MessageRecord r = record_of(*m);
    const char text[] = "Fresh fish today";
    // sizeof counts the closing zero, so the 16 letters are stored with length 17. The length has
    // a chunk of its own between the record and the text.
    const Bytes want = Bytes().chunk_of(r).chunk_of<int32_t>(sizeof text).chunk(text, sizeof text);
    EXPECT_EQ(got, want.b);
    // The layout: number 0, type 6, site 8, the three stamps 10, 14, 18, the text slot 22.
    const uint8_t* rec = got.data() + 2;
    int16_t v16 = 0;
    // The fields are copied out with memcpy because the 32-bit ones start at offsets such as 10
    // and 22, which are not multiples of four.
    std::memcpy(&v16, rec + 6, 2);
    EXPECT_EQ(v16, 12);
    std::memcpy(&v16, rec + 8, 2);
    EXPECT_EQ(v16, 3);
    int32_t v32 = 0;
    std::memcpy(&v32, rec + 10, 4);
    EXPECT_EQ(v32, 5000);
    std::memcpy(&v32, rec + 22, 4);
    EXPECT_EQ(v32, 1);
}

TEST_F(GameSave, MessagesComeBackInTheirSlotsWithTheirStamps) {
    message_array.add(1, "First", 2);
    message_array.add(2, nullptr, 2);
    message_array.add(3, "Third", 4);
    // Makes a gap before the fourth message is added. The third must stay in slot 3, as the lines
    // below still reach it there.
    message_array.del(2);
    message_array.add(4, "Fourth", 5);
    message_array[1]->state = Message::STATE_READ;
    // These stamps differ from what add() gave the message, so a load that stamped it afresh would
    // show up in the comparison.
    message_array[3]->game_time = 77;
    message_array[3]->day = 123;
    message_array[3]->minute = 600;
    std::vector<MessageRecord> before;
    // Slots count from 1 and may be empty. An empty one is noted as a zeroed record, so the check
    // after loading also proves that it stayed empty.
    for (int32_t i = 1; i <= message_array.count; ++i)
        before.push_back(message_array[i] ? record_of(*message_array[i]) : MessageRecord{});
    const std::vector<uint8_t> bytes = save([](File* f) { return message_array.write_save(f); });
    sys.game_time_ms = 99999; // loading stamps new messages now; the stored stamps must win
    ASSERT_EQ(load(bytes, [](File* f) { return message_array.read_save(f); }), 1);
    ASSERT_EQ(message_array.count, int32_t(before.size()));
    for (int32_t i = 1; i <= message_array.count; ++i) {
        const MessageRecord got = message_array[i] ? record_of(*message_array[i]) : MessageRecord{};
        EXPECT_EQ(std::memcmp(&got, &before[size_t(i - 1)], sizeof got), 0) << "message " << i;
    }
    EXPECT_STREQ(message_array[3]->text, "Third");
    section_kit::corpus("game_sections", 0, "messages", bytes);
    // Saving the loaded array again must give the same bytes, which also covers parts of the
    // section that the record comparison does not look at.
    EXPECT_EQ(save([](File* f) { return message_array.write_save(f); }), bytes);

    // A message without a text writes only its 30 bytes.
    message_array.clear();
    message_array.add(2, nullptr, 1);
    const std::vector<uint8_t> plain = save([&](File* f) { return message_array[1]->write(f); });
    // 2 length bytes and the 30-byte record make 32. With no text, neither a text length nor a
    // text chunk follows.
    EXPECT_EQ(plain.size(), 32u);
}

TEST_F(GameSave, DamagedMessagesAreRefusedAndFreeTheirTexts) {
    Message m{};
    // The sections below have a single slot, so 1 is the number that a valid message must carry.
    m.number = 1;
    MessageRecord r = record_of(m);
    r.has_text = 1;
    MessageRecord two = r;
    two.number = 2;
    MessageRecord slot_two = r;
    slot_two.has_text = 2;
    // Builds a section of one occupied slot: count 1, flag 0, then the record. The length and the
    // text follow when has_text is 1, so the case with 2 ends its message at the record. The
    // length is passed apart from the text so that the two can disagree.
    auto section = [](const MessageRecord& rec, int32_t length, const std::string& text) {
        Bytes b;
        b.chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk_of(rec);
        if (rec.has_text == 1) b.chunk_of(length).chunk(text.data(), text.size());
        return b.no_queue().b;
    };
    // Each case spoils one thing. In the first, the length 4 matches "abcd" but the last byte is
    // not zero; in the fifth, a sound text belongs to message 2 stored in slot 1. The explicit
    // size in std::string("abc\0", 4) keeps the zero, which a plain literal would lose.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a text without its end", section(r, 4, "abcd")},
        {"a text length of 0", section(r, 0, "")},
        {"a text length past the limit", section(r, 5000, "abc")},
        {"a text slot holding 2", section(slot_two, 0, "")},
        {"a message of another slot", section(two, 4, std::string("abc\0", 4))},
        {"a negative slot count", Bytes().chunk_of<int16_t>(-1).no_queue().b},
    };
    // Taken before any load, so a text left allocated by a refused one raises the count above this
    // value. The array is cleared before comparing, since a refused load may leave a slot filled.
    const int64_t blocks = mem.count;
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.bytes, [](File* f) { return message_array.read_save(f); }), 0) << c.what;
        message_array.clear();
        EXPECT_EQ(mem.count, blocks) << c.what << ": no text outlives its slot";
    }
    // The same builder with sound values is accepted, which shows that the refusals above come
    // from the damage and not from the way the section is built.
    EXPECT_EQ(load(section(r, 4, std::string("abc\0", 4)), [](File* f) { return message_array.read_save(f); }), 1);
}

TEST_F(GameSave, TheGameRecordWithOneGoalInListOneHasItsGoldenBytes) {
    cur_game.scenario_id = 7;
    cur_game.bonus_score = 2.5f;
    EndCond goal{};
    goal.cond_id = 3;
    goal.target = 1500;
    goal.points = 10;
    goal.restaurant = 2;
    cur_game.end_conds[1].push_back(goal);
    const std::vector<uint8_t> got = save([](File* f) { return cur_game.write_save(f); });
    // The record in memory does not hold the list fields as they are saved, so the copy gets them
    // by hand: list 0 has slot 0 and count 0, list 1 has slot 1 and count 1.
    GameRecord r = cur_game;
    r.end_cond_slot_0 = 0;
    r.end_cond_count_0 = 0;
    r.end_cond_slot_1 = 1;
    r.end_cond_count_1 = 1;
    EXPECT_EQ(got, Bytes().chunk_of(r).chunk_of(goal).b);
    // The record is a chunk of 2 + 2400 bytes, and the goal follows as one of 2 + 15, giving 2419
    // in all.
    ASSERT_EQ(got.size(), 2u + 2400 + 2 + 15);
    section_kit::corpus("game_sections", 1, "game-record", got);
    EXPECT_EQ(got[2 + 7], 0);
    EXPECT_EQ(got[2 + 12], 1);
    EXPECT_EQ(got[2 + 16], 1);

    // Read back over a game that is showing the wait cursor: its wait state and phase bytes
    // stay the running program's, the script slots are cleared.
    std::vector<uint8_t> stored = got;
    // The stored bytes are changed to values that must not come through the load. The running game
    // gets its own busy and wait_saved_shape below, so a reader that simply copied the whole
    // record would fail the checks.
    stored[2 + 778] = 1;
    stored[2 + 782] = 1;
    stored[2 + 791] = 1;
    stored[2 + 0] = 0;
    // Emptied so that the goal and the scenario number found after the load can have come from the
    // stored bytes alone.
    cur_game.end_conds[1].clear();
    cur_game.scenario_id = 0;
    cur_game.busy = 0;
    cur_game.wait_saved_shape = 5;
    const uint8_t initialised = cur_game.initialised;
    ASSERT_EQ(load(stored, [](File* f) { return cur_game.read_save(f); }), 1);
    EXPECT_EQ(int(cur_game.scenario_id), 7);
    EXPECT_EQ(float(cur_game.bonus_score), 2.5f);
    EXPECT_EQ(cur_game.busy, 0);
    EXPECT_EQ(int16_t(cur_game.wait_saved_shape), 5);
    EXPECT_EQ(cur_game.initialised, initialised);
    EXPECT_EQ(uint32_t(cur_game.script_slot), 0u);
    EXPECT_EQ(uint32_t(cur_game.script_texts_slot), 0u);
    EXPECT_TRUE(cur_game.end_conds[0].empty());
    ASSERT_EQ(cur_game.end_conds[1].size(), 1u);
    EXPECT_EQ(std::memcmp(&cur_game.end_conds[1][0], &goal, sizeof goal), 0);
    // The load kept the running values 0 and 5, so the ones from the first save are put back
    // before saving again; otherwise the bytes could not match.
    cur_game.busy = r.busy;
    cur_game.wait_saved_shape = r.wait_saved_shape;
    EXPECT_EQ(save([](File* f) { return cur_game.write_save(f); }), got);
}

TEST_F(GameSave, DamagedGameRecordsAreRefused) {
    cur_game.end_conds[0].resize(2);
    const std::vector<uint8_t> good = save([](File* f) { return cur_game.write_save(f); });
    // The offsets add 2 for the chunk length. Byte 11 is the top byte of list 0's goal count, so
    // 0x80 there sets its sign bit.
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"a negative goal count", 2 + 11, 0x80},
        {"a list slot holding 2", 2 + 7, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load(section_kit::with_byte(good, c.at, c.value), [](File* f) { return cur_game.read_save(f); }), 0)
            << c.what;
    // The undamaged bytes still load after the refusals, and both goals return.
    EXPECT_EQ(load(good, [](File* f) { return cur_game.read_save(f); }), 1);
    EXPECT_EQ(cur_game.end_conds[0].size(), 2u);
}

TEST_F(GameSave, AwardsAreTheirCountAndEightByteRecords) {
    EXPECT_EQ(save([](File* f) { return award_array.write_save(f); }), Bytes().chunk_of<int16_t>(0).b);
    award_array.add(4);
    award_array.add(2);
    const std::vector<uint8_t> got = save([](File* f) { return award_array.write_save(f); });
    // An award stores its position first, then the award's id and the day. Awards have no slot
    // flags, so the position is what the reader can check: swapping the two records below puts
    // number 2 first and is refused, leaving the array empty.
    const AwardWon one{1, 4, game_time.day_no}, two{2, 2, game_time.day_no};
    EXPECT_EQ(got, Bytes().chunk_of<int16_t>(2).chunk_of(one).chunk_of(two).b);
    ASSERT_EQ(load(got, [](File* f) { return award_array.read_save(f); }), 1);
    section_kit::corpus("game_sections", 2, "awards", got);
    ASSERT_EQ(award_array.count, 2);
    EXPECT_EQ(award_array.get_award(2)->award_id, 2);
    EXPECT_EQ(load(Bytes().chunk_of<int16_t>(2).chunk_of(two).chunk_of(one).b,
                   [](File* f) { return award_array.read_save(f); }),
              0)
        << "an award number that is not its position";
    EXPECT_EQ(award_array.count, 0);
}

TEST_F(GameSave, TipsKeepTheirSlotsAndState) {
    tips_array.add_tip(3);
    tips_array.add_tip(5);
    tips_array.add_tip(6);
    tips_array[2]->shown = 1;
    // The tip is deleted while the array still gives its address; remove_at then empties slot 1
    // without moving the others, so the count stays 3.
    Tip* first = tips_array[1];
    mem_del(first);
    tips_array.remove_at(1);
    std::vector<Tip> before;
    for (int32_t i = 1; i <= tips_array.count; ++i)
        before.push_back(tips_array[i] ? *tips_array[i] : Tip{});
    const std::vector<uint8_t> got = save([](File* f) { return tips_array.write_save(f); });
    // The count takes 4 bytes, the flags of slots 1 and 2 take 3 each, and the tip in slot 2 takes
    // 11 with its length. This also makes the fixed positions read below valid.
    ASSERT_GE(got.size(), 4u + 3 + 3 + 11);
    EXPECT_EQ(got[0], 2); // an int16 slot count
    EXPECT_EQ(got[6], 1); // slot 1 empty
    ASSERT_EQ(load(got, [](File* f) { return tips_array.read_save(f); }), 1);
    section_kit::corpus("game_sections", 3, "tips", got);
    ASSERT_EQ(tips_array.count, 3);
    EXPECT_EQ(tips_array[1], nullptr);
    for (int32_t i = 2; i <= 3; ++i) {
        EXPECT_EQ(tips_array[i]->tip, before[size_t(i - 1)].tip);
        EXPECT_EQ(tips_array[i]->shown, before[size_t(i - 1)].shown);
        EXPECT_EQ(tips_array[i]->time, before[size_t(i - 1)].time);
    }
    EXPECT_EQ(save([](File* f) { return tips_array.write_save(f); }), got);
    // A tip naming another slot.
    std::vector<uint8_t> wrong = got;
    // Position 12 is the first byte of the tip in slot 2, past the count, two flags and its own
    // length. It holds the slot number, so 3 contradicts the place where the tip is stored.
    wrong[4 + 3 + 3 + 2] = 3;
    EXPECT_EQ(load(wrong, [](File* f) { return tips_array.read_save(f); }), 0);
}

TEST_F(GameSave, CampaignVariablesAreTheirSlotsAndFortyNineByteRecords) {
    CampaignVarArray vars;
    vars.add_int("gold", 5);
    vars.add_value("city", CampaignVar::TEXT, "BAYTOWN");
    vars.add_int("day", 3);
    // Leaves slot 2 empty between two used ones. The section then has flag 1 and no record for it,
    // and names the slot again in the list of freed slots at the end.
    vars.remove("city");
    const std::vector<uint8_t> got = save([&](File* f) { return vars.write_file(f); });
    const Bytes want = Bytes()
                           .chunk_of<int16_t>(3)
                           .chunk_of<uint8_t>(0)
                           .chunk(vars.get_var(1), 49)
                           .chunk_of<uint8_t>(1)
                           .chunk_of<uint8_t>(0)
                           .chunk(vars.get_var(3), 49)
                           .raw32(1)
                           .chunk_of(int64_t(2)); // slot 2 freed at time 0
    EXPECT_EQ(got, want.b);
    CampaignVarArray back;
    ASSERT_EQ(load(got, [&](File* f) { return back.read_file(f); }), 1);
    EXPECT_EQ(back.get_int("gold"), 5);
    EXPECT_EQ(back.get_var(2), nullptr);
    EXPECT_EQ(back.get_int("day"), 3);
    // Texts without their end are cut to their fields.
    CampaignVar full{};
    // Fills both texts to the last byte with no closing zero. The type is set afterwards because
    // the fill overwrites it too.
    std::memset(&full, 'x', sizeof full);
    full.type = CampaignVar::TEXT;
    ASSERT_EQ(load(Bytes().chunk_of<int16_t>(1).chunk_of<uint8_t>(0).chunk_of(full).no_queue().b,
                   [&](File* f) { return back.read_file(f); }),
              1);
    // The reader puts the closing zero at index 15 of the name and index 31 of the value, so an
    // unterminated text is shortened and the section is still accepted, unlike a message text.
    EXPECT_EQ(std::strlen(back.get_var(1)->name), 15u);
    EXPECT_EQ(std::strlen(back.get_var(1)->value), 31u);
}
