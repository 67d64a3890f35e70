// Messages: posting through the firms with and without duplicates, the expiry and raise passes
// of the queue's world tick, numbers that stay while their messages live, the inbox's counts,
// and the table MESSAGE with its templates.
#include "../tables/TableFixture.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/MessageArray.h"
#include "game/MessageQueue.h"
#include "game/MessageRes.h"
#include "interior/OccupierArray.h"
#include "shell/Sys.h"
#include "tables/T_MESS.h"
#include "view/CityView.h"
#include "SampleSetTest.h"
#include "shell/SysTestReset.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
// One row for set_types(). The position in the list gives the type number, so a test that needs
// type 5 must put four filler rows before it.
struct TypeRow {
    int16_t scope, raise_kind, lifetime_kind;
    uint8_t flags;
    int32_t value1;
    const char* text_template;
};

// Two cities: city 1 holds the player's firms at sites 1 and 2 and a computer-run firm at site
// 3; city 2 holds the player's firm at site 4. Message types are set up by each test.
class MessageWorld : public ::testing::Test {
protected:
    // These own the firms and cities for the length of one test, while the global arrays refer to
    // them by pointer. That is why TearDown has to empty those arrays before the fixture itself is
    // destroyed.
    std::vector<std::unique_ptr<Firm>> firms;
    std::vector<std::unique_ptr<City>> cities;
    GroupPlayer player;
    GroupAI rival;

    void SetUp() override {
        for (int c = 1; c <= 2; ++c)
            cities.push_back(std::make_unique<City>());
        // Indexed by site - 1: sites 1 to 3 lie in city 1 and site 4 in city 2.
        const int city_of[4] = {1, 1, 1, 2};
        for (int s = 1; s <= 4; ++s) {
            auto f = std::make_unique<Firm>();
            std::snprintf(f->name, sizeof f->name, "Firm %d", s);
            // Group numbers count from 1 in the order the groups are listed below, so 1 is the
            // player and 2 the rival, which leaves site 3 as the one computer-run firm.
            f->group_recno = s == 3 ? 2 : 1;
            f->city_recno = int16_t(city_of[s - 1]);
            enter_test_firm(*f, s);
            id_list_add(cities[size_t(city_of[s - 1] - 1)]->firm_ids, s);
            firms.push_back(std::move(f));
        }
        for (auto& c : cities) {
            City* city = c.get();
            city_array.cities.add(&city);
        }
        group_array.groups = {&player, &rival};
        game_time.day_no = 100;
        // The half minute is there for the stamp test, which expects a message's minute to be the
        // whole number 600.
        game_time.minutes = 600.5f;
    }
    // The message array, table, queue and event list are globals that outlive the fixture, so each
    // is put back to its starting state; otherwise numbers, ticks or a disabled event list would
    // leak into the next test.
    void TearDown() override {
        message_array.clear();
        message_res.deinit();
        message_queue = MessageQueue();
        game_event_sys.enabled = 1;
        game_event_sys.clear();
        forget_test_firms();
        group_array.groups.clear();
        city_array.cities.clear(1);
    }
    // Builds the message table by hand instead of reading MESSAGE from a data set. A table from an
    // earlier call is released first, so a test may call this more than once.
    static void set_types(std::initializer_list<TypeRow> rows_given) {
        message_res.deinit();
        message_res.rec_count = int32_t(rows_given.size());
        // Zeroed memory, so the fields a TypeRow does not carry, such as urgency, value2 and code,
        // hold 0.
        message_res.rec_array = static_cast<MessageInfo*>(mem_alloc_zero(rows_given.size() * sizeof(MessageInfo)));
        int16_t n = 1;
        for (const TypeRow& s : rows_given) {
            MessageInfo& m = message_res.rec_array[n - 1];
            // Types count from 1 while the array counts from 0. The reference m is bound before n
            // moves on, so the first row lands in element 0 as type 1.
            m.type = n++;
            m.scope = s.scope;
            m.raise_kind = s.raise_kind;
            m.lifetime_kind = s.lifetime_kind;
            m.flags = s.flags;
            m.value1 = s.value1;
            m.text_template = s.text_template;
        }
        message_res.loaded = 1;
    }
    Firm& firm(int site) { return *firms[size_t(site - 1)]; }
    // Gives the texts in the order of the firm's own list, so comparisons check order as well as
    // content. Each number in the list must name a live message; only a null text is caught here,
    // since a std::string cannot be built from one.
    std::vector<std::string> texts(int site) {
        std::vector<std::string> out;
        for (int16_t n : test_firm_messages(firm(site)))
            out.push_back(message_array[n]->text ? message_array[n]->text : "(null)");
        return out;
    }
};

constexpr uint8_t NO_DUP = MessageInfo::FLAG_NO_DUPLICATES;
} // namespace

TEST_F(MessageWorld, NoDuplicatesKeepsOneMessagePerFirmForTheSameText) {
    // Type 1 refuses duplicates and type 2 allows them; otherwise the two rows behave alike.
    set_types({{2, 3, 3, NO_DUP, 0, "%1s opened %2s."}, {2, 3, 3, 0, 0, "Note %1d."}});
    message_res.add_all_message(1, "Rosa", "Bistro");
    message_res.add_all_message(1, "Rosa", "Bistro");
    for (int site = 1; site <= 4; ++site)
        EXPECT_EQ(texts(site), std::vector<std::string>{"Rosa opened Bistro."}) << site; // AI firm too

    // The result is the new message's number, or 0 when the firm already holds the same text. The
    // comparison is on the formatted text, so changing Bistro to Cafe is enough to make a new
    // message of the same type.
    EXPECT_EQ(message_res.add_firm_message(1, 2, "Rosa", "Bistro"), 0);
    const int16_t other = message_res.add_firm_message(1, 2, "Rosa", "Cafe");
    EXPECT_GT(other, 0);
    EXPECT_EQ(texts(2), (std::vector<std::string>{"Rosa opened Bistro.", "Rosa opened Cafe."}));
    EXPECT_EQ(firm(2).has_new_message, 1);

    // Without the flag the same text is posted again.
    EXPECT_GT(message_res.add_firm_message(2, 1, 7), 0);
    EXPECT_GT(message_res.add_firm_message(2, 1, 7), 0);
    // One message of type 1 from the posting to all firms, plus the two equal notes of type 2.
    EXPECT_EQ(texts(1).size(), 3u);
}

TEST_F(MessageWorld, APostedMessageIsStampedWithItsFirmAndTheClock) {
    set_types({{2, 3, 3, 0, 0, "Hello."}});
    // A value unlike any other number in the test, so a stamp taken from the wrong clock would
    // show. It is a global that TearDown does not touch, hence the reset at the end.
    sys.game_time_ms = 123456;
    const int16_t n = message_res.add_firm_message(1, 4);
    const Message* m = message_array[n];
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->number, n);
    EXPECT_EQ(m->type, 1);
    EXPECT_EQ(m->site, 4);
    EXPECT_EQ(m->game_time, 123456);
    EXPECT_EQ(m->day, 100);
    EXPECT_EQ(m->minute, 600);
    EXPECT_EQ(m->state, Message::STATE_UNREAD);
    EXPECT_EQ(test_firm_messages(firm(4)), std::vector<int16_t>{n});
    sys.game_time_ms = 0;
}

TEST_F(MessageWorld, ATypeWithoutATemplatePostsAnEmptyText) {
    set_types({{2, 3, 3, NO_DUP, 0, nullptr}});
    // With no template there is no placeholder for the argument to fill, so this text and the one
    // posted below without an argument come out equal, and the second is held back as a duplicate.
    const int16_t n = message_res.add_firm_message(1, 1, "ignored");
    ASSERT_GT(n, 0);
    ASSERT_NE(message_array[n]->text, nullptr);
    EXPECT_STREQ(message_array[n]->text, "");
    EXPECT_EQ(message_res.add_firm_message(1, 1), 0) << "an empty text is a text like any other";
}

TEST_F(MessageWorld, ExpiryDropsDayTypesOnADayTickAndMonthTypesOnAMonthTick) {
    // PERIOD, MONTH, SKIP and a blank lifetime.
    set_types({{2, 3, 1, 0, 0, "day"},
               {2, 3, 2, 0, 0, "month"},
               {2, 3, 3, 0, 0, "skip"},
               {2, 3, 0, 0, 0, "blank"}});
    // One player's firm and one computer-run firm: expiry has to treat both alike, unlike the
    // raise pass, which passes over computer-run firms.
    for (int site : {1, 3})
        for (int t = 1; t <= 4; ++t)
            message_res.add_firm_message(t, site);

    message_queue.process();
    EXPECT_EQ(texts(1).size(), 4u) << "no tick, nothing expires";

    // Tick 1 is the day tick and matches lifetime kind 1; tick 2 is the month tick and matches
    // kind 2. Kinds 3 and 0 match neither.
    message_queue.set_expire_tick(1);
    message_queue.process();
    for (int site : {1, 3})
        EXPECT_EQ(texts(site), (std::vector<std::string>{"month", "skip", "blank"})) << site;
    EXPECT_EQ(message_queue.flags[4], 0);

    message_queue.set_expire_tick(2);
    message_queue.process();
    EXPECT_EQ(texts(1), (std::vector<std::string>{"skip", "blank"}));

    // Only a removal mark takes the others.
    message_array[firm(1).get_message(1)]->state = Message::STATE_REMOVE;
    // Both ticks at once still leave "blank" in place, so the loss of "skip" is due to its mark
    // and not to its lifetime kind.
    message_queue.set_expire_tick(1);
    message_queue.set_expire_tick(2);
    message_queue.process();
    EXPECT_EQ(texts(1), (std::vector<std::string>{"blank"}));
}

TEST_F(MessageWorld, DeletingAMessageTakesItsGameEventAndItsNumberIsReused) {
    set_types({{2, 3, 1, 0, 0, "m%1d"}});
    const int16_t a = message_res.add_firm_message(1, 1, 1);
    const int16_t b = message_res.add_firm_message(1, 2, 2);
    const int16_t c = message_res.add_firm_message(1, 1, 3);
    EXPECT_EQ((std::vector<int16_t>{a, b, c}), (std::vector<int16_t>{1, 2, 3}));
    // An event is known by its message's number together with its kind. If it outlived the
    // message, it would point at whichever message is given that number next.
    game_event_sys.add_event(b, GameEventSys::KIND_MESSAGE);
    firm(2).del_message(1);
    EXPECT_EQ(game_event_sys.find_event(b, GameEventSys::KIND_MESSAGE), 0);
    EXPECT_EQ(message_array[b], nullptr);
    EXPECT_EQ(firm(2).get_message_count(), 0);

    // Number 2 is the gap left by the deletion, and it is filled although the new message belongs
    // to another firm. Messages 1 and 3 must not move to close the gap, because firms and events
    // refer to messages by number.
    const int16_t d = message_res.add_firm_message(1, 4, 4);
    EXPECT_EQ(d, b);
    EXPECT_STREQ(message_array[a]->text, "m1");
    EXPECT_STREQ(message_array[c]->text, "m3");
    EXPECT_STREQ(message_array[d]->text, "m4");
    EXPECT_EQ(message_array[c]->number, 3);
}

TEST_F(MessageWorld, TheDuplicateSearchMatchesWholeTextsOnly) {
    // Texts of every length around the hash's eight-byte steps, high bytes among them: each
    // is found, and one changed in its last byte or longer by one is not.
    set_types({{2, 3, 3, NO_DUP, 0, "%1s"}});
    std::vector<std::string> posted;
    // Each length has its own letter: length 1 gives "c", length 3 gives "eee" and length 19 a run
    // of "u". No two texts are equal and none contains "Z", so the altered texts searched for
    // below can never match another posted one.
    for (int length = 0; length <= 19; ++length)
        posted.push_back(std::string(size_t(length), char('b' + length)));
    // Exactly eight bytes long, three of them above 0x7F, which are negative where char is signed.
    posted.push_back("caf\xE9 \xFF\x80!");
    for (const std::string& t : posted)
        ASSERT_GT(message_res.add_firm_message(1, 1, t.c_str()), 0) << t;
    // A second loop, so that each search runs with all 21 texts in the firm's list and has to pick
    // the right one among them.
    for (const std::string& t : posted) {
        const int16_t n = MessageQueue::find_duplicate(&firm(1), t.c_str());
        ASSERT_GT(n, 0) << t;
        EXPECT_EQ(message_array[n]->text, t);
        EXPECT_EQ(message_res.add_firm_message(1, 1, t.c_str()), 0) << t;
        EXPECT_EQ(MessageQueue::find_duplicate(&firm(2), t.c_str()), 0) << "another firm's list";
        if (!t.empty()) {
            std::string last = t;
            last.back() = 'Z';
            EXPECT_EQ(MessageQueue::find_duplicate(&firm(1), last.c_str()), 0) << last;
        }
        EXPECT_EQ(MessageQueue::find_duplicate(&firm(1), (t + "Z").c_str()), 0) << t;
    }
    // The repeats refused inside the loop must have added nothing.
    EXPECT_EQ(texts(1).size(), posted.size());
}

TEST_F(MessageWorld, AFreedNumberKeepsNothingOfItsMessage) {
    set_types({{2, 3, 3, NO_DUP, 0, "%1s"}});
    const int16_t old_one = message_res.add_firm_message(1, 1, "old");
    firm(1).del_message(1);
    EXPECT_EQ(MessageQueue::find_duplicate(&firm(1), "old"), 0);
    // The freed number goes to another firm with another text. Whatever is remembered about a
    // number for the duplicate search has to be renewed with it, or "old" would still be found
    // here.
    const int16_t reused = message_res.add_firm_message(1, 2, "new");
    ASSERT_EQ(reused, old_one);
    EXPECT_EQ(MessageQueue::find_duplicate(&firm(2), "new"), reused);
    EXPECT_EQ(MessageQueue::find_duplicate(&firm(2), "old"), 0);
    const Message* m = message_array[reused];
    EXPECT_EQ(m->state, Message::STATE_UNREAD);
    EXPECT_EQ(m->mark, 0);
    EXPECT_EQ(m->unit, 0);

    // Cleared with and without giving back the memory, the array starts again from 1.
    for (int shrink : {0, 1}) {
        // A value other than 0, so that a message slot used again without being wiped would be
        // noticed. In the second round this is the message posted at the end of the first, which
        // again has number 1.
        message_array[reused]->mark = 3;
        message_array.clear(shrink);
        EXPECT_EQ(MessageQueue::find_duplicate(&firm(2), "new"), 0) << "the firm's stale number names nothing";
        // Clearing the message array leaves the numbers in the firms' lists, so the list is
        // emptied by hand. Otherwise the old entry 1 would name the new message too.
        firm(2).messages.clear();
        EXPECT_EQ(message_res.add_firm_message(1, 2, "new"), 1) << shrink;
        EXPECT_EQ(message_array[1]->mark, 0) << shrink;
        EXPECT_EQ(MessageQueue::find_duplicate(&firm(2), "new"), 1) << shrink;
    }
}

TEST_F(MessageWorld, ExpiryOverManyMessagesDropsExactlyTheDueOnes) {
    // Some hundreds of messages spread over the firms, some of them deleted and their numbers
    // posted again, against the rule applied message by message.
    set_types({{2, 3, 1, 0, 0, "day %1d"}, {2, 3, 2, 0, 0, "month %1d"}, {2, 3, 3, 0, 0, "skip %1d"}});
    // Types repeat every three messages and sites every four, so each pairing of type and site
    // comes up once in twelve: i = 5 posts type 3 to site 2. Each firm ends up with 175 messages.
    for (int i = 0; i < 700; ++i)
        message_res.add_firm_message(1 + i % 3, 1 + i % 4, i);
    // Takes positions 175, 170 and so on down to 5, which is 35 messages from each firm. Going
    // downwards keeps the positions still to be visited from shifting as messages leave the list.
    for (int site = 1; site <= 4; ++site)
        for (int32_t n = firm(site).get_message_count(); n >= 1; n -= 5)
            firm(site).del_message(n);
    // Only sites 1 and 2 receive these, so numbers freed by one firm pass to another. Starting at
    // 1000 keeps the texts apart from the first 700.
    for (int i = 0; i < 90; ++i)
        message_res.add_firm_message(1 + i % 3, 1 + i % 2, 1000 + i);
    int k = 0;
    // A freed number reads as null and is passed over without raising k, so every seventh live
    // message is marked, whatever its type.
    for (int32_t n = 1; n <= message_array.count; ++n)
        if (Message* m = message_array[n]; m && ++k % 7 == 0) m->state = Message::STATE_REMOVE;

    // The expected result has to be worked out before the pass runs, while the messages still
    // exist. On a day tick only type 1 and the marked ones go; month and skip messages stay, in
    // their old order.
    std::vector<std::vector<std::string>> kept(4);
    for (int site = 1; site <= 4; ++site)
        for (int16_t n : test_firm_messages(firm(site))) {
            const Message* m = message_array[n];
            ASSERT_NE(m, nullptr);
            ASSERT_EQ(m->number, n);
            if (m->type != 1 && m->state != Message::STATE_REMOVE) kept[size_t(site - 1)].push_back(m->text);
        }
    message_queue.set_expire_tick(1);
    message_queue.process();
    for (int site = 1; site <= 4; ++site)
        EXPECT_EQ(texts(site), kept[size_t(site - 1)]) << site;
}

TEST_F(MessageWorld, OpinionMessagesAreRaisedForThePlayersFirmsOnly) {
    // Type 5: value 1 is the opinion count that raises it, on each month tick.
    set_types({{2, 3, 3, 0, 0, "a"},
               {2, 3, 3, 0, 0, "b"},
               {2, 3, 3, 0, 0, "c"},
               {2, 3, 3, 0, 0, "d"},
               {2, 2, 3, NO_DUP, 3, "Read what the guests of %1s say."}});
    // The threshold is 3 and reaching it is enough: site 1 with 3 and site 4 with 4 get the
    // message, site 2 with 2 does not. Site 3 has the most opinions, so only its being
    // computer-run can keep it out.
    set_test_opinions(firm(1), 3);
    set_test_opinions(firm(2), 2);
    set_test_opinions(firm(3), 9); // computer-run
    set_test_opinions(firm(4), 4);

    message_queue.process();
    EXPECT_TRUE(texts(1).empty()) << "no month tick yet";

    // Matches raise kind 2 in the fifth row. The queue has not been enabled at this point, so the
    // month tick works without the enabled flag that raise kind 0 needs.
    message_queue.set_raise_tick(2);
    message_queue.process();
    EXPECT_EQ(texts(1), std::vector<std::string>{"Read what the guests of Firm 1 say."});
    EXPECT_TRUE(texts(2).empty());
    EXPECT_TRUE(texts(3).empty());
    EXPECT_EQ(texts(4).size(), 1u);
    EXPECT_EQ(message_queue.flags[2], 0);

    message_queue.process();
    EXPECT_EQ(texts(1).size(), 1u) << "the tick is spent";
}

TEST_F(MessageWorld, RaiseKindZeroComesUpOnEveryWorldTickWhileTheViewRuns) {
    set_types({{2, 3, 3, 0, 0, "a"},
               {2, 3, 3, 0, 0, "b"},
               {2, 3, 3, 0, 0, "c"},
               {2, 3, 3, 0, 0, "d"},
               {2, 0, 3, 0, 1, "Opinions at %1s."}});
    // Reaches the threshold of 1 at site 1 only. The type lacks the no-duplicates flag, so two
    // passes leave two equal messages that can be counted.
    set_test_opinions(firm(1), 1);
    message_queue.process();
    EXPECT_TRUE(texts(1).empty()) << "disabled";
    message_queue.enable();
    message_queue.process();
    message_queue.process();
    EXPECT_EQ(texts(1).size(), 2u);
    EXPECT_EQ(message_queue.flags[0], 1) << "the raise pass leaves the enabled flag alone";
}

TEST_F(MessageWorld, AGlobalOpinionTypeChecksNoFirm) {
    set_types({{2, 3, 3, 0, 0, "a"},
               {2, 3, 3, 0, 0, "b"},
               {2, 3, 3, 0, 0, "c"},
               {2, 3, 3, 0, 0, "d"},
               {1, 2, 3, 0, 0, "Opinions."},
               {2, 3, 3, 0, 0, "never"}});
    // Two raise ticks are pending at once. The fifth row is due on tick 2 but has scope 1, global,
    // so no firm is checked for it; the sixth has scope 2 but raise kind 3, which neither tick
    // matches.
    message_queue.set_raise_tick(2);
    message_queue.set_raise_tick(1);
    message_queue.process();
    for (int site = 1; site <= 4; ++site)
        EXPECT_TRUE(texts(site).empty()) << site;
}

TEST_F(MessageWorld, TheInboxCountsThePlayersMessagesByFirmAndDay) {
    set_types({{2, 3, 3, 0, 0, "x"}});
    // The days are posted out of order, 7, then 5, then 9, so the first day cannot simply be read
    // from the first message.
    game_time.day_no = 7;
    message_res.add_firm_message(1, 1);
    message_res.add_firm_message(1, 3); // computer-run: never counted
    game_time.day_no = 5;
    message_res.add_firm_message(1, 3);
    message_res.add_firm_message(1, 2);
    game_time.day_no = 9;
    const int16_t read = message_res.add_firm_message(1, 1);
    message_array[read]->state = Message::STATE_READ;

    // Site 0 takes in all of the player's firms and day 0 every day. The player's messages are
    // site 1 on day 7, site 2 on day 5 and site 1 on day 9, the last one read, so {0, 0} gives 3
    // taken and 2 unread. Site 3 gives nothing because it is computer-run, site 4 because it has
    // no messages.
    struct Case {
        int32_t site, day, taken, unread;
    };
    for (const Case& c : {Case{0, 0, 3, 2}, Case{1, 0, 2, 1}, Case{1, 9, 1, 0}, Case{0, 5, 1, 1},
                          Case{3, 0, 0, 0}, Case{4, 0, 0, 0}}) {
        int32_t unread = 0;
        EXPECT_EQ(message_array.count_messages(c.site, unread, c.day), c.taken) << c.site << "/" << c.day;
        EXPECT_EQ(unread, c.unread) << c.site << "/" << c.day;
    }
    EXPECT_EQ(message_array.first_day(), 5);
    // This was the player's only message of day 5. The computer-run firm still has one from that
    // day, yet the first day moves on to 7, so its messages do not count here either.
    firm(2).del_message(1);
    EXPECT_EQ(message_array.first_day(), 7);
    message_array.clear();
    EXPECT_EQ(message_array.first_day(), 0);
    EXPECT_EQ(message_array.count, 0);
}

// ---------------------------------------------------------------- the table

namespace {
// Each entry is a column's name, its kind (C for text, N for a number) and its width. Rows in the
// tests give their twelve values in this order, and a value left empty still needs its comma.
const char* const MESSAGE_COLUMNS = "SCOPE:C:8,URGENCY:C:8,RAISE:C:8,LIFETIME:C:8,UNITKIND:C:8,CODE:C:16,"
                                    "TITLE:C:64,NOTE:C:128,FLAGA:C:1,NODUP:C:1,VALUE1:N:6,VALUE2:N:8\n";

// Reads MESSAGE from a data set written for the test, where MessageWorld fills the table by hand.
class MessageTable : public TableFolder {
protected:
    void TearDown() override {
        message_res.deinit();
        t_mess.free();
        TableFolder::TearDown();
    }
    // Writes both halves a message type is made of: its row in the table and its template in the
    // text file, joined by number. The second template becomes the line "2|MESS|2|" followed by
    // its text. The test calls message_res.init() afterwards, once both are in place.
    void write(const std::string& rows, const std::vector<std::string>& templates) {
        write_set({{"MESSAGE", table_of(std::string(MESSAGE_COLUMNS) + rows)}});
        std::string txr = "T_MESS test\r\n" + std::to_string(templates.size()) + "\r\nentries\r\n#\r\n";
        for (size_t i = 0; i < templates.size(); ++i)
            txr += std::to_string(i + 1) + "|MESS|" + std::to_string(i + 1) + "|" + templates[i] + "\r\n";
        tmp.write("RESOURCE/T_MESS.TXR", std::vector<uint8_t>(txr.begin(), txr.end()));
        t_mess.load_text();
        open_set();
    }
};
} // namespace

TEST_F(MessageTable, ColumnsAreReadAtTheirPlaces) {
    // The words are written in mixed case on purpose, as case must not matter: "Month" and "MONTH"
    // give the same kind. "other" is no known urgency and "none" no known scope, so both read as
    // 0.
    write("global,urgent,HOUR,period,,OPEN,Opened,,y,N,12,345\n"
          "FIRM,Minor,Month,Skip,,CHEF,Chef,,N,Y,7,0\n"
          "unit,other,skip,MONTH,,X,X,,,,,\n"
          "none,,,,,,,,,,,\n",
          {"One %1s.", "Two.", "Three."});
    message_res.init();
    ASSERT_EQ(message_res.rec_count, 4);
    struct Case {
        int16_t scope, urgency, raise, lifetime;
        uint8_t flags;
        int32_t value1, value2;
        const char* code;
    };
    // In the order of the rows: HOUR, Month and skip as raise kinds give 1, 2 and 3, and so do
    // period, MONTH and Skip as lifetimes. An "N" or an empty value leaves a flag unset.
    const Case want[] = {{1, 1, 1, 1, MessageInfo::FLAG_A, 12, 345, "OPEN"},
                         {2, 3, 2, 3, NO_DUP, 7, 0, "CHEF"},
                         {3, 0, 3, 2, 0, 0, 0, "X"},
                         {0, 0, 0, 0, 0, 0, 0, ""}};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const MessageInfo* m = message_res[n];
        const Case& c = want[n - 1];
        EXPECT_EQ(m->type, n);
        EXPECT_EQ(m->scope, c.scope);
        EXPECT_EQ(m->urgency, c.urgency);
        EXPECT_EQ(m->raise_kind, c.raise);
        EXPECT_EQ(m->lifetime_kind, c.lifetime);
        EXPECT_EQ(m->flags, c.flags);
        EXPECT_EQ(m->value1, c.value1);
        EXPECT_EQ(m->value2, c.value2);
        EXPECT_STREQ(m->code, c.code);
    }
    EXPECT_STREQ(message_res[1]->title, "Opened");
    EXPECT_STREQ(message_res[1]->text_template, "One %1s.");
    EXPECT_EQ(message_res[4]->text_template, nullptr) << "T_MESS has three";
    EXPECT_STREQ(message_res.format(1, "x"), "One x.");
    // A type without a template formats to an empty text, not to null, so callers can use the
    // result as a string.
    EXPECT_STREQ(message_res.format(4, "x"), "");
    // Numbers run from 1 to rec_count, and the one on either side of that range gives null.
    EXPECT_EQ(message_res[0], nullptr);
    EXPECT_EQ(message_res[5], nullptr);
}

TEST_F(MessageTable, ATooLongTemplateOrADamagedTableStopsTheProgram) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The first template is fine, so the number 2 in the message shows that the offending entry is
    // the one named.
    write("FIRM,,,,,A,A,,,,,\nFIRM,,,,,B,B,,,,,\n", {"Short.", std::string(497, 'x')});
    // The call runs in a child process, as it ends the program. The table in this process stays
    // unloaded, which lets the second case below start from a fresh init().
    EXPECT_EXIT(message_res.init(), ::testing::ExitedWithCode(254), "MessageID: 2 is too long!");

    write_set({{"MESSAGE", table_of("SCOPE:C:8,CODE:C:16\nFIRM,A\n")}});
    open_set();
    EXPECT_EXIT(message_res.init(), ::testing::ExitedWithCode(254), "Damaged table MESSAGE");
}

TEST_F(MessageTable, ATemplateOfExactlyTheLimitLoads) {
    write("FIRM,,,,,A,A,,,,,\n", {std::string(MessageRes::MAX_TEMPLATE, 'x')});
    message_res.init();
    EXPECT_EQ(message_res.loaded, 1);
}

// Works on the sample game's own table and texts, and gives up both before the data set is closed.
class SampleMessages : public SampleSetTest {
protected:
    void TearDown() override {
        message_res.deinit();
        t_mess.free();
        SampleSetTest::TearDown();
    }
};

TEST_F(SampleMessages, EveryTypeTheGameRaisesHasARowAndATemplate) {
    t_mess.load_text();
    message_res.init();
    // Has to stop the test when it fails: the loop below goes through the pointer for numbers up
    // to 27, and a number past the end gives null.
    ASSERT_GE(message_res.rec_count, 27);
    // Types 3, 4 and 6 to 10 are left out, so nothing is claimed about their templates.
    for (int n : {1, 2, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}) {
        ASSERT_NE(message_res[n]->text_template, nullptr) << n;
        EXPECT_NE(message_res[n]->text_template[0], 0) << n;
    }
    EXPECT_EQ(message_res[5]->scope, MessageRes::SCOPE_FIRM);
    EXPECT_GT(message_res[5]->value1, 0);
}

TEST_F(MessageWorld, TheCityViewRunsTheQueueAndTheEventListWhileItIsActive) {
    set_types({{2, 3, 1, 0, 0, "day"}});
    const int16_t n = message_res.add_firm_message(1, 1);
    load_sample_tuning(); // the activation starts the economy index from it
    // The view is a global, and activating it must start from an inactive one for the flags
    // checked below to be its doing.
    city_view.deactivate(1, 0); // whatever an earlier test left active
    city_view.activate();
    EXPECT_EQ(message_queue.flags[0], 1);
    EXPECT_EQ(game_event_sys.enabled, 1);
    game_event_sys.add_event(n, GameEventSys::KIND_MESSAGE);
    message_queue.set_expire_tick(1);
    // A single call has to reach the queue's expiry pass, which removes the message and with it
    // the event added above.
    city_view.process_world();
    EXPECT_TRUE(texts(1).empty());
    EXPECT_EQ(game_event_sys.size(), 0) << "the message took its event with it";

    // An event of another kind with no message behind it, so only the deactivation can be what
    // removes it.
    game_event_sys.add_event(2, GameEventSys::KIND_UNIT);
    city_view.deactivate(0, 0);
    EXPECT_EQ(message_queue.flags[0], 0);
    EXPECT_EQ(game_event_sys.size(), 0);
    EXPECT_EQ(game_event_sys.enabled, 0);
    game_play_res.free();
}
