// The options dialog: OK, Apply, Cancel and Default on the files and the record, the two
// placements with the pause and the cursor, the tab pages' life between openings, the sound
// and input pages' mappings, and the sound page against its reference picture.
#include "OptionsFixture.h"
#include "render/VideoConfig.h"
#include "screens/front/GameOptionInput.h"
#include "screens/front/GameOptionSound.h"
#include "shell/MouseCursor.h"

#include "platform/StbImageWrite.h"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include "platform/StbImage.h"
#include "support/ReferencePicture.h"

#include <cstddef>
#include <cstdlib>

namespace {
class OptionsDialog : public OptionsFixture {
protected:
    static GameOptionSound& sound() { return page<GameOptionSound>(GameOpEx::TAB_SOUND); }
    static GameOptionInput& input() { return page<GameOptionInput>(GameOpEx::TAB_INPUT); }
    static Button& command(int32_t c) { return dialog().command_buttons[c]; }
    // Opens the dialog on the sound page.
    static void open_on_sound(int32_t placement = GameOpEx::CENTRED) {
        dialog().open(placement);
        click_button(dialog().tab_buttons[GameOpEx::TAB_SOUND]);
        ASSERT_EQ(dialog().current_page(), &sound());
    }
};

// OK writes both files: CONFIG.DAT with the effects and music volumes changed and every other
// byte as the record held it, and the 29 bytes of VCONFIG.DAT; then the dialog closes.
TEST_F(OptionsDialog, OkWritesBothFilesWithOnlyThePageFieldsChanged) {
    game_option.effects_volume = 30;
    game_option.music_volume = 40;
    ASSERT_EQ(game_option.save(), GameOption::RECORD_SIZE);
    const std::vector<uint8_t> before = file_bytes("CONFIG.DAT");
    std::filesystem::remove(dir.path("CONFIG.DAT"));
    open_on_sound();
    EXPECT_EQ(sound().sliders[GameOptionSound::EFFECTS].position, 3);
    EXPECT_EQ(sound().sliders[GameOptionSound::MUSIC].position, 5);
    sound().sliders[GameOptionSound::EFFECTS].set_position(7);
    sound().sliders[GameOptionSound::MUSIC].set_position(9);
    click_button(command(GameOpEx::CMD_OK));
    EXPECT_FALSE(dialog().visible);
    const std::vector<uint8_t> after = file_bytes("CONFIG.DAT");
    ASSERT_EQ(after.size(), size_t(GameOption::RECORD_SIZE));
    EXPECT_EQ(file_bytes("VCONFIG.DAT").size(), size_t(VideoConfig::RECORD_SIZE));
    const size_t music = offsetof(GameOption, music_volume), effects = offsetof(GameOption, effects_volume);
    EXPECT_EQ(after[effects] | after[effects + 1] << 8, 70);
    EXPECT_EQ(after[music] | after[music + 1] << 8, 85);
    for (size_t i = 0; i < after.size(); ++i)
        if (i < music || i >= effects + 2) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
}

// Apply writes and stays open; Cancel after it closes, keeps the applied values and writes
// nothing more; Cancel alone writes nothing and leaves the record as it was.
TEST_F(OptionsDialog, ApplyStaysOpenAndCancelWritesNothing) {
    game_option.effects_volume = 50;
    open_on_sound();
    sound().sliders[GameOptionSound::EFFECTS].set_position(2);
    click_button(command(GameOpEx::CMD_APPLY));
    EXPECT_TRUE(dialog().visible);
    EXPECT_EQ(game_option.effects_volume, 20);
    ASSERT_TRUE(file_exists("CONFIG.DAT"));
    ASSERT_TRUE(file_exists("VCONFIG.DAT"));
    std::filesystem::remove(dir.path("CONFIG.DAT"));
    std::filesystem::remove(dir.path("VCONFIG.DAT"));

    sound().sliders[GameOptionSound::EFFECTS].set_position(9);
    click_button(command(GameOpEx::CMD_CANCEL));
    EXPECT_FALSE(dialog().visible);
    EXPECT_EQ(game_option.effects_volume, 20) << "the applied value stays, the unapplied move goes nowhere";
    EXPECT_FALSE(file_exists("CONFIG.DAT"));
    EXPECT_FALSE(file_exists("VCONFIG.DAT"));
    // Opened again, the page shows the stored value.
    dialog().open(GameOpEx::CENTRED);
    EXPECT_EQ(sound().sliders[GameOptionSound::EFFECTS].position, 2);
    // Escape is a Cancel.
    sound().sliders[GameOptionSound::EFFECTS].set_position(9);
    dialog_frame();
    key(27);
    EXPECT_EQ(dialog_frame(), 1);
    idle();
    EXPECT_FALSE(dialog().visible);
    EXPECT_FALSE(file_exists("CONFIG.DAT"));
}

// Default re-reads the page shown from the record: the detected defaults touch no sound or
// input field, so unapplied moves are undone; nothing is written.
TEST_F(OptionsDialog, DefaultReloadsTheCurrentPage) {
    game_option.effects_volume = 60;
    game_option.mouse_speed = 3;
    open_on_sound();
    sound().sliders[GameOptionSound::EFFECTS].set_position(1);
    click_button(command(GameOpEx::CMD_DEFAULT));
    EXPECT_TRUE(dialog().visible);
    EXPECT_EQ(sound().sliders[GameOptionSound::EFFECTS].position, 6);
    click_button(dialog().tab_buttons[GameOpEx::TAB_INPUT]);
    ASSERT_EQ(dialog().current_page(), &input());
    EXPECT_EQ(input().sliders[0].position, 5);
    input().sliders[0].set_position(9);
    click_button(command(GameOpEx::CMD_DEFAULT));
    EXPECT_EQ(input().sliders[0].position, 5);
    EXPECT_FALSE(file_exists("CONFIG.DAT"));
}

// The selected tab shows its down look; the first opening shows the video page; OK with no
// page shown writes nothing and still closes.
TEST_F(OptionsDialog, TabsAndThePageShown) {
    dialog().visible = 1;
    dialog().ok();
    EXPECT_FALSE(dialog().visible);
    EXPECT_FALSE(file_exists("CONFIG.DAT"));
    EXPECT_FALSE(file_exists("VCONFIG.DAT"));

    dialog().open(GameOpEx::CENTRED);
    EXPECT_EQ(dialog().current_page(), dialog().pages[GameOpEx::TAB_VIDEO].get());
    EXPECT_EQ(dialog().video_page, dialog().pages[GameOpEx::TAB_VIDEO].get());
    click_button(dialog().tab_buttons[GameOpEx::TAB_INPUT]);
    for (int32_t i = 0; i < GameOpEx::TAB_COUNT; ++i)
        EXPECT_EQ(dialog().tab_buttons[i].pressed, i == GameOpEx::TAB_INPUT) << i;
    // The page survives the close; reopening re-reads only it.
    dialog().close();
    game_option.mouse_speed = 6;
    dialog().open(GameOpEx::CENTRED);
    EXPECT_EQ(dialog().current_page(), &input());
    EXPECT_EQ(input().sliders[0].position, 8);
}

// Placement 1 centres the dialog and offers the resolution list; placement 2 puts it at
// (8, 32), closes and disables the list, and pauses game time only when it ran; the cursor is
// shown only while the dialog needs it. A placement change lays every control out again.
TEST_F(OptionsDialog, PlacementsPauseAndCursor) {
    DropDownList& resolutions = dialog().pages[GameOpEx::TAB_VIDEO]->lists[GameOpEx::RESOLUTION_LIST];
    struct Case {
        const char* name;
        int32_t placement;
        uint8_t running, cursor_hidden;
        int32_t x, y;
        uint8_t resolution_enabled, paused_while_open;
    };
    const Case cases[] = {
        {"title menu", 1, 1, 0, (1024 - 500) / 2, (768 - 700) / 2, 1, 0},
        {"in game, time runs", 2, 1, 0, 8, 32, 0, 1},
        {"in game, time stopped", 2, 0, 0, 8, 32, 0, 0},
        {"in game, cursor hidden", 2, 1, 1, 8, 32, 0, 1},
        {"title menu again", 1, 0, 1, (1024 - 500) / 2, (768 - 700) / 2, 1, 0},
    };
    int32_t previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sys.running = c.running;
        mouse_cursor.hidden = c.cursor_hidden;
        resolutions.open = 1;
        dialog().open(c.placement);
        EXPECT_EQ(dialog().x1, c.x);
        EXPECT_EQ(dialog().y1, c.y);
        EXPECT_EQ(dialog().command_buttons[GameOpEx::CMD_OK].x1, c.x + 276);
        EXPECT_EQ(dialog().tab_buttons[GameOpEx::TAB_INPUT].y1, c.y + 18);
        EXPECT_EQ(input().lists[0].box[0], c.x + 310) << "the pages are laid out with it";
        EXPECT_EQ(resolutions.enabled, c.resolution_enabled);
        // Only a change into the game's placement closes the list.
        if (c.placement == 2 && previous != 2) {
            EXPECT_EQ(resolutions.open, 0);
        }
        previous = c.placement;
        EXPECT_EQ(sys.running, c.running && !c.paused_while_open);
        EXPECT_EQ(mouse_cursor.hidden, 0);
        dialog().close();
        EXPECT_EQ(sys.running, c.running) << "time as it was";
        EXPECT_EQ(mouse_cursor.hidden, c.cursor_hidden) << "the cursor as it was";
    }
    // Opening twice in one placement does not move it.
    dialog().open(2);
    dialog().move_to(40, 50);
    dialog().close();
    dialog().open(2);
    EXPECT_EQ(dialog().x1, 40);
    mouse_cursor.hidden = 0;
}

// Effects: step = volume / 10 and back x 10 (95 reloads as 9, an Apply stores 90). Music: the
// tuning's curve both ways, the highest step the volume reaches.
TEST_F(OptionsDialog, SoundPageMapsTheVolumes) {
    game_option.effects_volume = 95;
    dialog().open(1);
    dialog().select_page(GameOpEx::TAB_SOUND);
    EXPECT_EQ(sound().sliders[GameOptionSound::EFFECTS].position, 9);
    sound().apply(1);
    EXPECT_EQ(game_option.effects_volume, 90);

    const int32_t curve[11] = {0, 6, 14, 22, 31, 40, 50, 60, 72, 85, 100}; // the sample tuning
    for (int32_t n = 0; n <= 10; ++n) {
        EXPECT_EQ(sound().curve()[n], curve[n]) << n;
        sound().sliders[GameOptionSound::MUSIC].set_position(n);
        sound().apply(0);
        EXPECT_EQ(game_option.music_volume, curve[n]) << "step " << n;
        sound().reload();
        EXPECT_EQ(sound().sliders[GameOptionSound::MUSIC].position, n) << "reloads as itself";
    }
    const struct {
        int16_t volume;
        int32_t step;
    } volumes[] = {{-5, 0}, {5, 0}, {6, 1}, {13, 1}, {84, 8}, {85, 9}, {99, 9}, {100, 10}, {300, 10}};
    for (const auto& v : volumes) {
        game_option.music_volume = v.volume;
        sound().reload();
        EXPECT_EQ(sound().sliders[GameOptionSound::MUSIC].position, v.step) << v.volume;
    }
}

// Mouse speed = position - 2, at least 1; reload = speed + 2 clamped to the slider. The help
// list shows the stored level; a level out of range shows no entry and an Apply keeps it.
TEST_F(OptionsDialog, InputPageMapsSpeedAndHelp) {
    dialog().open(1);
    dialog().select_page(GameOpEx::TAB_INPUT);
    const struct {
        int32_t position, speed;
    } speeds[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {9, 7}};
    for (const auto& s : speeds) {
        input().sliders[0].set_position(s.position);
        input().apply(0);
        EXPECT_EQ(game_option.mouse_speed, s.speed) << s.position;
    }
    for (const auto& r : {std::pair{1, 3}, std::pair{7, 9}, std::pair{20, 9}, std::pair{-5, 0}}) {
        game_option.mouse_speed = int8_t(r.first);
        input().reload();
        EXPECT_EQ(input().sliders[0].position, r.second) << r.first;
    }
    for (uint8_t level : {0, 1, 2}) {
        game_option.help_level = level;
        input().reload();
        ASSERT_NE(input().lists[0].selected_item(), nullptr);
        EXPECT_STREQ(input().lists[0].selected_item()->text, OptionsTabPage::option_text(23 + level));
    }
    game_option.help_level = 7;
    input().reload();
    EXPECT_EQ(input().lists[0].selected_item(), nullptr);
    input().apply(0);
    EXPECT_EQ(game_option.help_level, 7);
}

// The player picks a help level in the list with two clicks (open, pick); OK stores it.
TEST_F(OptionsDialog, AHelpLevelPickedInTheListIsStoredByOk) {
    game_option.help_level = 0;
    dialog().open(1);
    click_button(dialog().tab_buttons[GameOpEx::TAB_INPUT]);
    DropDownList& help_list = input().lists[0];
    click_at(help_list.box[0] + 20, help_list.box[1] + 10);
    ASSERT_EQ(help_list.open, 1);
    click_at(help_list.box[0] + 20, help_list.list_top() + 2 * help_list.row_height + 3);
    EXPECT_EQ(help_list.open, 0);
    EXPECT_EQ(help_list.selected, 2);
    EXPECT_EQ(game_option.help_level, 0) << "stored only by OK or Apply";
    click_button(command(GameOpEx::CMD_OK));
    EXPECT_EQ(game_option.help_level, 2);
    EXPECT_EQ(file_bytes("CONFIG.DAT")[offsetof(GameOption, help_level)], 2);
}

// The input page's on/off pair shows the page-turn option; a click on "off" and OK store 0 at
// byte 29 of CONFIG.DAT.
TEST_F(OptionsDialog, ThePageTurnPairWritesItsByte) {
    static_assert(offsetof(GameOption, page_turn) == 29);
    game_option.page_turn = 1;
    dialog().open(1);
    click_button(dialog().tab_buttons[GameOpEx::TAB_INPUT]);
    EXPECT_TRUE(input().pair_on(GameOptionInput::PAGE_TURN_PAIR));
    Button& off = input().buttons[2 * GameOptionInput::PAGE_TURN_PAIR + 1];
    EXPECT_EQ(off.x1, dialog().x1 + OptionsTabPage::PAIR_OFF_X);
    click_button(off);
    EXPECT_FALSE(input().pair_on(GameOptionInput::PAGE_TURN_PAIR));
    EXPECT_TRUE(off.pressed) << "the second button shows the choice";
    click_button(command(GameOpEx::CMD_OK));
    EXPECT_EQ(game_option.page_turn, 0);
    EXPECT_EQ(file_bytes("CONFIG.DAT")[29], 0);
}

// A page laid out again (the dialog opened in the other placement) keeps its slider: an OK
// afterwards stores the speed the player set, not the slowest.
TEST_F(OptionsDialog, ALayoutChangeKeepsTheMouseSpeed) {
    game_option.mouse_speed = 5;
    dialog().open(1);
    dialog().select_page(GameOpEx::TAB_INPUT);
    EXPECT_EQ(input().sliders[0].position, 7);
    dialog().select_page(GameOpEx::TAB_SOUND);
    dialog().close();
    dialog().open(2);
    dialog().select_page(GameOpEx::TAB_INPUT);
    EXPECT_EQ(input().sliders[0].position, 7);
    EXPECT_EQ(input().sliders[0].x1, 8 + 310);
    dialog().ok();
    EXPECT_EQ(game_option.mouse_speed, 5);
}

// A slider follows a press on its track; the thumb moves in the picture.
TEST_F(OptionsDialog, ASliderFollowsAPressOnItsTrack) {
    game_option.effects_volume = 0;
    open_on_sound();
    HScrollBar& effects = sound().sliders[GameOptionSound::EFFECTS];
    ASSERT_EQ(effects.position, 0);
    click_at(effects.x2 - 2, effects.y1 + 10);
    EXPECT_EQ(effects.position, 10);
    click_button(command(GameOpEx::CMD_APPLY));
    EXPECT_EQ(game_option.effects_volume, 100);
}

// The whole screen with the dialog on the sound page, against the picture made from the
// builder's sample data (MORVANTA_WRITE_REFERENCE=1 writes it anew). The picture was approved by
// comparing it with what the sound page shows: the dialog's frame and title with the three tabs,
// the sound tab down; the heading "Sound" with its underline and the two labels, effects and
// music volume, left of the two-tone divider; the two sliders right of it, at step 7 for the
// effects volume of 70 and at the music curve's step of 40; Default, Apply, OK and the close
// button.
TEST_F(OptionsDialog, TheSoundPageMatchesItsReferencePicture) {
    game_option.effects_volume = 70;
    game_option.music_volume = 40;
    open_on_sound();
    draw_dialog_alone();
    const int32_t x = dialog().x1, y = dialog().y1;
    EXPECT_EQ(rgb(x + 100, y + 300), 0x8F86CCu) << "the frame's body";
    EXPECT_EQ(rgb(x + 250, y + 300), 0x696799u) << "the divider's dark side";
    EXPECT_EQ(rgb(x + 252, y + 300), 0xB4B4E0u) << "the divider's light side";

    expect_screen_matches_reference("options-sound-1024x768.png");
}
} // namespace

void FrontFixture::expect_screen_matches_reference(const char* name) {
    expect_matches_reference(name, 1024, 768, [](int x, int y) { return pixel(x, y); });
}
