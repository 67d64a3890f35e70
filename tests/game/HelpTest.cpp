// The hover-help texts: the entries of RESOURCE\HELP.RES as the loader reads them, the keyed
// range, and files that are damaged, cut short or too long.
#include "support/TestPaths.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "game/Help.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Builds one entry as the file holds it: a key line, a title line, then the text, which may span
// lines and ends at the ~.
std::string entry(const std::string& key, const std::string& title, const std::string& text) {
    return key + "\r\n" + title + "\r\n" + text + "~\r\n";
}

// Fixture that loads help files written by the tests. Each test works in its own temporary
// directory, because the loader looks for RESOURCE under the current one. load() writes the file
// and reads it, after which the tests look at the entries, the keyed range and the log of message
// boxes.
class HelpFile : public ::testing::Test {
protected:
    FileTestDir dir;
    std::string old_cwd;
    Help h;

    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.dir);
        setenv("MORVANTA_NO_DIALOGS", "1", 1);
        // The log outlives a test, so the counts have to start from zero here.
        platform_message_box_reset_log();
    }
    void TearDown() override {
        h.deinit();
        // Leaves the temporary directory before the member dir is destroyed.
        std::filesystem::current_path(old_cwd);
    }
    // A help object that is already loaded ignores init, so a test must call h.deinit() before it
    // loads a second file.
    void load(const std::string& text) {
        dir.write_text("RESOURCE/HELP.RES", text);
        h.init("HELP.RES");
    }
    // Gives a null text a visible name, since a std::string cannot be built from a null pointer.
    std::string text(int i) const { return h.entries[i].text ? h.entries[i].text : "<null>"; }
};
} // namespace

TEST_F(HelpFile, EntriesHoldKeyTitleAndText) {
    // One entry for each rule of the reader; the numbers at the right are the indexes used in the
    // checks.
    load(entry("", "No key here", "Before the keys.") +                                     // 0: no key
         entry("BTN_OK, the OK button", "  OK   button ", "Closes   the\r\nwindow.") +      // 1
         entry("7UP", "Digits first", "No key either.") +                                   // 2: not a letter
         entry("LONGKEYNAME", std::string(70, 'T'), "Line one\vLine two\v\r\nLine three") + // 3
         entry("MAP", "Map", "Last keyed.") +                                               // 4
         entry("", "Tail", "") + // 5: no key, empty text
         "\r\n\r\n");            // blank lines: no entry
    ASSERT_EQ(h.loaded, 1);
    ASSERT_EQ(h.entry_count, 6);
    EXPECT_EQ(platform_message_box_shown_count(), 0);

    EXPECT_STREQ(h.entries[0].key, "");
    EXPECT_STREQ(h.entries[0].title, "No key here");
    // The key ends at the comma; the rest of its line is dropped.
    EXPECT_STREQ(h.entries[1].key, "BTN_OK");
    // Leading blanks go and runs of blanks shrink to one, so a single blank stays at the end.
    EXPECT_STREQ(h.entries[1].title, "OK button ");
    // A plain line break in the text counts as a blank too.
    EXPECT_EQ(text(1), "Closes the window.");
    // The 18 characters and the closing zero; the empty text of entry 5 therefore has length 1.
    EXPECT_EQ(h.entries[1].text_length, 19);
    EXPECT_STREQ(h.entries[2].key, "");
    // Keys are cut to 8 characters, and the title of 70 below to 60.
    EXPECT_STREQ(h.entries[3].key, "LONGKEYN");
    EXPECT_EQ(std::string(h.entries[3].title), std::string(60, 'T'));
    // A \v makes a line break, and a file line break right after it adds nothing: "two\v\r\nLine"
    // gives one break, not a break and a blank.
    EXPECT_EQ(text(3), "Line one\nLine two\nLine three");
    EXPECT_EQ(text(5), "");
    EXPECT_EQ(h.entries[5].text_length, 1);
    // Keys are looked for from the first keyed entry to the last.
    EXPECT_EQ(h.first_keyed, 1);
    // One past the last keyed entry, which is 4. Entry 2 has no key but lies inside the range, so
    // a search meets keyless entries too.
    EXPECT_EQ(h.end_keyed, 5);
}

TEST_F(HelpFile, WithoutKeysTheKeyedRangeIsEmptyAndAFileOfNoEntriesLoads) {
    load(entry("", "Only", "Untitled help."));
    EXPECT_EQ(h.entry_count, 1);
    EXPECT_EQ(h.first_keyed, 0);
    // Both bounds are 0, an empty range, even though there is an entry.
    EXPECT_EQ(h.end_keyed, 0);
    h.deinit();
    // An empty file is a valid one: it counts as loaded and brings up no message.
    load("");
    EXPECT_EQ(h.loaded, 1);
    EXPECT_EQ(h.entry_count, 0);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// Damage keeps what was read before it, reads nothing after it and names the file once.
TEST_F(HelpFile, DamageKeepsTheEntriesBeforeItAndNamesTheFileOnce) {
    // Two whole entries come before each damaged tail, so the damage is in entry 3, counted from 1
    // as the messages do.
    const std::string good = entry("ONE", "One", "First.") + entry("TWO", "Two", "Second.");
    const struct {
        const char* what;
        std::string tail;
        const char* message;
    } cases[] = {
        {"a key line at the end", "THREE\r\n", "entry 3 is cut short"},
        {"a title at the end", "THREE\r\nThree", "entry 3 is cut short"},
        {"a text without its end", "THREE\r\nThree\r\nThe text goes on and", "entry 3 is cut short"},
        {"a title line holding the end", "THREE\r\nThree~\r\n" + entry("FOUR", "Four", "Fourth."),
         "entry 3 is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform_message_box_reset_log();
        load(good + c.tail);
        EXPECT_EQ(h.loaded, 1);
        // In the last case a whole entry follows the damaged one, and it must not be read either.
        ASSERT_EQ(h.entry_count, 2);
        EXPECT_EQ(text(0), "First.");
        EXPECT_EQ(text(1), "Second.");
        EXPECT_EQ(h.end_keyed, 2);
        EXPECT_EQ(platform_message_box_shown_count(), 1);
        const std::string& shown = platform_message_box_last_text();
        // The message opens with the file's name, written with a backslash.
        EXPECT_EQ(shown.rfind("RESOURCE\\HELP.RES: ", 0), 0u) << shown;
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        h.deinit();
    }
}

TEST_F(HelpFile, ReadingStopsAtTheTablesSixHundredEntries) {
    std::string full;
    for (int i = 1; i <= Help::MAX_ENTRY; ++i)
        full +=
            entry("K" + std::to_string(i), "Title " + std::to_string(i), "Text " + std::to_string(i) + ".");
    // Blank lines after the 600th entry are not a further entry, so a table that is just full
    // brings up no message.
    load(full + "\r\n");
    EXPECT_EQ(h.entry_count, 600);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    h.deinit();

    load(full + entry("K601", "One too many", "Not read."));
    EXPECT_EQ(h.entry_count, 600);
    // The last place still holds entry 600; the entry beyond it is dropped and overwrites nothing.
    EXPECT_EQ(text(599), "Text 600.");
    EXPECT_EQ(h.end_keyed, 600);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("more than 600 entries"), std::string::npos);
}

TEST_F(HelpFile, LoadsOnceAndDeinitFreesEverything) {
    load(entry("ONE", "One", "First."));
    // The file on disk now has two entries, so a count of 1 after the next init shows that it was
    // not read again.
    dir.write_text("RESOURCE/HELP.RES", entry("A", "A", "a") + entry("B", "B", "b"));
    h.init("HELP.RES"); // loaded already: the file is not read again
    EXPECT_EQ(h.entry_count, 1);
    h.deinit();
    EXPECT_EQ(h.loaded, 0);
    EXPECT_EQ(h.entries, nullptr);
    EXPECT_EQ(h.text_pool, nullptr);
    EXPECT_EQ(h.entry_count, 0);
    // After deinit the same object can load again, and now it sees the new file.
    h.init("HELP.RES");
    EXPECT_EQ(h.entry_count, 2);
    EXPECT_EQ(text(1), "b");
}

TEST_F(HelpFile, AMissingFileStopsNamingIt) {
    // init ends the process, so the check runs it in a child and the fixture's own object stays
    // unloaded. The dot in the pattern matches the path separator.
    EXPECT_EXIT(h.init("HELP.RES"), ::testing::ExitedWithCode(254), "RESOURCE.HELP.RES");
}

// Loads the help file of the game directory itself, without the fixture, so it changes the current
// directory and puts it back on its own.
TEST(HelpSample, TheSampleHelpLoadsWhole) {
    const std::string old_cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(MV_GAME_DIR);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    platform_message_box_reset_log();
    Help h;
    h.init("HELP.RES");
    // Done before the checks, because a failing ASSERT returns at once and would leave the later
    // tests in the wrong directory.
    std::filesystem::current_path(old_cwd);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    // An ASSERT, since the lines below read entries up to index 7.
    ASSERT_GE(h.entry_count, 8);
    EXPECT_STREQ(h.entries[1].key, "BTN_CAN");
    EXPECT_STREQ(h.entries[1].text, "Closes the window and forgets what you changed in it.");
    EXPECT_STREQ(h.entries[2].key, "SPEED");
    EXPECT_STREQ(h.entries[4].key, "");
    // The last entry has a key, so the range runs to the end of the table, over the keyless entry
    // 4 as well.
    EXPECT_EQ(h.end_keyed, h.entry_count);
    EXPECT_STREQ(h.entries[7].key, "NewEvent");
}

// ---------------------------------------------------------------- registration and timing

namespace {
uint32_t help_now = 0;

// One frame of a screen: the mouse at (x, y), buttons at 100..163 and 200..263 x 100..131
// registering their keys, then the decision.
class HelpTiming : public HelpFile {
protected:
    void SetUp() override {
        HelpFile::SetUp();
        load(entry("BPlay", "Play", "Runs the clock.") + entry("BStop", "Pause", "Stops the clock."));
        // The clock stands still unless frame() moves it, so the limits can be tested to the
        // millisecond.
        Misc::time_source = [] { return help_now; };
        help_now = 10000;
        game_option.help_level = 2;
        input_device.left_held = input_device.right_held = 0;
    }
    void TearDown() override {
        Misc::time_source = nullptr;
        input_device.mouse_x = input_device.mouse_y = 0;
        input_device.left_held = 0;
        HelpFile::TearDown();
    }
    // The state after a frame `ms` after the previous one.
    int frame(uint32_t ms, int x, int y) {
        // The clock moves first, so `ms` counts for the decision made in this frame.
        help_now += ms;
        input_device.mouse_x = x, input_device.mouse_y = y;
        h.set_help_area(100, 100, 163, 131, "BPlay");
        h.set_help_area(200, 100, 263, 131, "BStop");
        // The decision of the view's passes; the last pass ends the registration.
        h.update_state();
        // Emptied after the decision, so a frame in which the mouse is over no button has no key
        // left from the frame before.
        h.key[0] = h.literal_title[0] = 0;
        return h.state;
    }
};
} // namespace

TEST_F(HelpTiming, TheTitleAfterAFifthOfASecondAndTheTextAfterEightTenths) {
    EXPECT_EQ(frame(0, 110, 110), 0);
    // 199 ms is one short of the title's limit of 200, and the next frame reaches it.
    EXPECT_EQ(frame(199, 110, 110), 0);
    EXPECT_EQ(frame(1, 110, 110), 1);
    EXPECT_EQ(frame(300, 112, 111), 1) << "moving inside the same button keeps the timing";
    // 199 + 1 + 300 + 299 is 799 ms on the same button, one short of the text's limit; the next
    // frame makes it 800.
    EXPECT_EQ(frame(299, 112, 111), 1);
    EXPECT_EQ(frame(1, 112, 111), 2);

    // The level caps the state however long the mouse has rested: 1 stops at the title, 0 shows
    // nothing.
    game_option.help_level = 1;
    EXPECT_EQ(frame(5000, 112, 111), 1) << "titles only";
    game_option.help_level = 0;
    EXPECT_EQ(frame(0, 112, 111), 0);
}

TEST_F(HelpTiming, AnotherButtonRestartsAndAHeldButtonSuppresses) {
    frame(0, 110, 110);
    EXPECT_EQ(frame(900, 110, 110), 2);
    // A new area starts the time again, so the 900 ms spent on the first button do not count here.
    EXPECT_EQ(frame(16, 210, 110), 0) << "straight onto the next button";
    EXPECT_EQ(frame(200, 210, 110), 1);
    // The left edge of the second button, now remembered as the area being timed.
    EXPECT_EQ(h.prev_area[0], 200);

    // While a mouse button is held the timing keeps starting over. After the release the 200 ms
    // count from the last held frame, not from the 2000 ms before it.
    input_device.left_held = 1;
    EXPECT_EQ(frame(1000, 210, 110), 0);
    EXPECT_EQ(frame(1000, 210, 110), 0);
    input_device.left_held = 0;
    EXPECT_EQ(frame(199, 210, 110), 0);
    EXPECT_EQ(frame(1, 210, 110), 1);

    // Off every button nothing registers: moving restarts the clock, resting lets it run on.
    EXPECT_EQ(frame(16, 50, 50), 0);
    EXPECT_EQ(frame(16, 51, 50), 0);
    // The state rises with the time even over no button; with no key registered there is nothing
    // to show.
    EXPECT_EQ(frame(300, 51, 50), 1);
}

TEST_F(HelpTiming, KeysAreCutToEightCharactersAndFoundExactly) {
    input_device.mouse_x = input_device.mouse_y = 5;
    h.set_help_area(0, 0, 10, 10, "BPlayButtonWithALongName");
    EXPECT_STREQ(h.key, "BPlayBut");
    // The cut key must match an entry whole: BPlay is only its beginning, so nothing is found.
    // Upper and lower case count too, as bplay shows below.
    EXPECT_EQ(h.find_entry("BPlayBut"), nullptr);
    ASSERT_NE(h.find_entry("BPlay"), nullptr);
    EXPECT_STREQ(h.find_entry("BPlay")->title, "Play");
    EXPECT_EQ(h.find_entry("bplay"), nullptr);

    // Triangles test the point against the three corners; the centre is their box's.
    h.key[0] = 0;
    // The last two arguments are the third corner, making the triangle (0,0), (20,0), (0,20). The
    // point (5,5) is inside it, and the centre of its box is (0 + 20) / 2 = 10.
    h.set_help_area(0, 0, 20, 0, "BStop", 0, 20);
    EXPECT_STREQ(h.key, "BStop");
    EXPECT_EQ(h.area_centre_x, 10);
    h.key[0] = 0;
    input_device.mouse_x = input_device.mouse_y = 15;
    // The point (15,15) is inside the triangle's box but beyond its slanted side, as 15 + 15 is
    // more than 20, so no key is registered.
    h.set_help_area(0, 0, 20, 0, "BStop", 0, 20);
    EXPECT_STREQ(h.key, "");

    // A literal tip: the title cut to 80 characters, the text to 400.
    input_device.mouse_x = input_device.mouse_y = 5;
    // A null text is accepted and leaves an empty one, so such a tip has just its title.
    h.set_help_text(0, 0, 10, 10, std::string(90, 't').c_str(), nullptr);
    EXPECT_EQ(std::string(h.literal_title), std::string(80, 't'));
    EXPECT_STREQ(h.literal_text, "");
}
