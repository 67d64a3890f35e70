// The load and save panel over a save folder fixture: the list on both pages, the placement,
// the input order, loading, saving, overwriting and deleting, the faults a damaged file or a
// failed write must not turn into lost saves or an ended program, the details texts, the pause
// and texture lifecycle, and the Save page against its reference picture.
#include "support/TestPaths.h"
#include "FrontFixture.h"
#include "city/CityRes.h"
#include "core/DateInfo.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"
#include "render/TextureManager.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "shell/MouseCursor.h"
#include "shell/ProgramEntry.h"
#include "tables/EndCondRes.h"
#include "tables/GamePlayRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_RG.h"
#include "view/CityView.h"
#include "ui/Font2D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// FILETIME of 2024-05-06 07:08:00 UTC and one minute steps from it.
constexpr uint64_t BASE_TIME = (1714979280ULL + 11644473600ULL) * 10000000ULL;
constexpr uint64_t MINUTE = 60ULL * 10000000ULL;

int32_t load_steps = 0;
void count_load_steps(const char* text) {
    if (std::strcmp(text, "LoadGame") == 0) ++load_steps;
}

struct SaveRow {
    const char* file; // below SAVE/
    const char* title;
    uint64_t utc;
    float minutes = 600.0f;
    uint8_t campaign = 0;
    uint8_t chapter = 0;
    uint32_t colour = 0xFF2040C0; // 0xAARRGGBB
    const char* company = "Corner Bistro";
};

class SavePanel : public FrontFixture {
protected:
    std::vector<uint8_t> base; // an empty game's save: the header is patched per fixture save

    void SetUp() override {
        save_folder[0] = 0; // the saves lie below the test's own folder
        FrontFixture::SetUp();
        game_option_res.load("GAMEOPTI");
        fs::create_directories(dir.dir + "/SAVE");
        autosave_file_name[0] = 0;
        game_file_array.init();
        game_file_array.clear_error();
        main_menu.visible = 0;
        cur_game.in_game = 0;
        sys.running = 1;
        sys.frame_time_ms = 5000;
        sys.frame_count = 10;
        game_option_menu.init();
        // The empty game's view names no city, whatever game an earlier test played: a save
        // naming a city it does not hold would not load.
        city_view.city_index = city_view.selected_occupier = city_view.open_floor = city_view.selected_room = 0;
        make_base();
        platform_message_box_reset_log();
        input_device.left_button = {}; // no press of an earlier test makes a double click
        loading_progress.step_observer = count_load_steps;
        load_steps = 0;
    }
    void TearDown() override {
        game_option_menu.close();
        game_option_menu.deinit();
        loading_progress.step_observer = nullptr;
        loading_progress.end();
        game_file_array.free_all();
        game_file_array.clear_error();
        std::memset(game_file_array.folder, 0, sizeof game_file_array.folder);
        autosave_file_name[0] = 0;
        main_menu.visible = 0;
        cur_game.in_game = 0;
        game_option_res.free();
        FrontFixture::TearDown();
    }

    void make_base() {
        GameFile entry;
        std::strcpy(entry.file_name, "SAVE\\BASE.SAV");
        ASSERT_EQ(entry.save("base"), 1) << GameFile::error_text();
        base = read("SAVE/BASE.SAV");
        fs::remove(dir.dir + "/SAVE/BASE.SAV");
        // The header chunks: "MSav", the two save times, then the fields at fixed places.
        ASSERT_GE(base.size(), 193u);
        ASSERT_EQ(std::memcmp(&base[2], "MSav", 4), 0);
    }
    std::vector<uint8_t> read(const std::string& name) const {
        std::ifstream in(dir.dir + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(dir.dir + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    template <class T> static void put(std::vector<uint8_t>& b, size_t at, T v) { std::memcpy(&b[at], &v, sizeof v); }

    void write_save(const SaveRow& s) {
        std::vector<uint8_t> b = base;
        put(b, 8, s.utc);
        put(b, 18, s.utc);
        put(b, 34, date_info.date_to_day(2002, 3, 4));
        put(b, 40, s.minutes);
        std::memset(&b[46], 0, GameFile::TITLE_SIZE);
        std::memcpy(&b[46], s.title, std::strlen(s.title));
        std::memset(&b[149], 0, GameFile::COMPANY_SIZE);
        std::memcpy(&b[149], s.company, std::strlen(s.company));
        put(b, 182, s.colour);
        b[188] = s.chapter;
        b[192] = s.campaign;
        write(std::string("SAVE/") + s.file, b);
    }
    // Three saves with known headers (newest MV0002), an .AUT copy, the scenario autosave and
    // a thumbnail, and `more` further saves, older than those three.
    void write_folder(int32_t more = 0) {
        write_save({"MV0000.SAV", "Oldest", BASE_TIME, 0.0f, 1, 2});
        write_save({"MV0001.SAV", "Middle", BASE_TIME + MINUTE, 725.0f, 2, 1});
        write_save({"MV0002.SAV", "Newest", BASE_TIME + 2 * MINUTE, 1390.0f});
        write_save({"MV0002.AUT", "Autosave copy", BASE_TIME + 3 * MINUTE});
        write_save({"MVAUTO.SAV", "Scenario autosave", BASE_TIME + 4 * MINUTE});
        write_thumbnail("SAVE/MV0002.BMP", 0xFF00FF);
        for (int32_t i = 0; i < more; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "MV%04d.SAV", int(10 + i));
            write_save({name, "Extra", BASE_TIME - uint64_t(i + 1) * MINUTE});
        }
        game_file_array.scan(".\\", 1);
    }
    // A 128 x 128 24-bit picture of one colour (0xRRGGBB).
    void write_thumbnail(const std::string& name, uint32_t rgb) const {
        const int32_t w = 128, h = 128, row = w * 3, size = 54 + row * h;
        std::vector<uint8_t> b(size_t(size), 0);
        b[0] = 'B', b[1] = 'M';
        put(b, 2, int32_t(size));
        put(b, 10, int32_t(54));
        put(b, 14, int32_t(40));
        put(b, 18, w);
        put(b, 22, h);
        put(b, 26, int16_t(1));
        put(b, 28, int16_t(24));
        for (int32_t p = 0; p < w * h; ++p) {
            b[size_t(54 + p * 3)] = uint8_t(rgb);
            b[size_t(54 + p * 3 + 1)] = uint8_t(rgb >> 8);
            b[size_t(54 + p * 3 + 2)] = uint8_t(rgb >> 16);
        }
        write(name, b);
    }

    static GameOpti& panel() { return game_option_menu; }
    // A new frame: the panel answers one input a frame.
    static void next_frame() { ++sys.frame_count; }
    static int32_t ask() {
        next_frame();
        return panel().detect();
    }
    static void draw() {
        for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
            panel().disp(l);
        view_2d.clear();
    }
    static std::vector<std::string> row_titles() {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= panel().row_count(); ++i) {
            const SaveListEntry* r = panel().row(i);
            if (r->kind == SaveListEntry::NEW_SAVE_ROW)
                out.push_back("(new)");
            else
                out.push_back(panel().save_of_row(i)->title);
        }
        return out;
    }
    // The row's middle on screen, for the row shown k-th (from 0).
    static void press_row(int32_t k, uint32_t time = 100000) {
        push_left_press(panel().x1 + 300, panel().y1 + 40 + GameOpti::ROW_PITCH * k + 10, time);
    }
    static void release_at(int32_t x, int32_t y, uint32_t time) {
        InputEvent e = {};
        e.kind = EVENT_LEFT_RELEASE;
        e.time = time;
        e.x = x, e.y = y;
        input_device.push_event(e);
        input_device.fetch_event();
    }
    // Press and release of the row, then a second press: a double click.
    static void double_click_row(int32_t k) {
        press_row(k, 200000);
        release_at(panel().x1 + 300, panel().y1 + 50 + GameOpti::ROW_PITCH * k, 200050);
        press_row(k, 200100);
    }
    static void press_button(Button& b) { push_left_press((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, 300000); }
    int32_t row_of(const char* title) const {
        for (int32_t i = 1; i <= panel().row_count(); ++i)
            if (const GameFile* s = panel().save_of_row(i); s && std::strcmp(s->title, title) == 0) return i;
        return 0;
    }
    void open_on(int32_t page) {
        panel().set_page(page);
        panel().open();
        draw();
    }
};
} // namespace

// Both pages as a table: the autosaves are never listed, the Save page starts with the new-save
// row, and 14 or more rows show 13 that scroll by one.
TEST_F(SavePanel, ListsTheSavesOnBothPages) {
    struct Case {
        const char* what;
        bool folder;
        int32_t more;
        int32_t page;
        std::vector<std::string> first_rows;
        int32_t rows;
    };
    const std::vector<Case> cases = {
        {"no saves, Load", false, 0, GameOpti::LOAD_PAGE, {}, 0},
        {"no saves, Save", false, 0, GameOpti::SAVE_PAGE, {"(new)"}, 1},
        {"fixture, Load", true, 0, GameOpti::LOAD_PAGE, {"Newest", "Middle", "Oldest"}, 3},
        {"fixture, Save", true, 0, GameOpti::SAVE_PAGE, {"(new)", "Newest", "Middle", "Oldest"}, 4},
        {"scrolling, Save", true, 20, GameOpti::SAVE_PAGE, {"(new)", "Newest", "Middle", "Oldest", "Extra"}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir.dir + "/SAVE"))
            fs::remove(e.path());
        if (c.folder) write_folder(c.more);
        game_file_array.scan(".\\", 1);
        open_on(c.page);
        const std::vector<std::string> titles = row_titles();
        ASSERT_EQ(int32_t(titles.size()), c.rows);
        for (size_t i = 0; i < c.first_rows.size(); ++i)
            EXPECT_EQ(titles[i], c.first_rows[i]);
        for (const std::string& t : titles)
            EXPECT_TRUE(t != "Autosave copy" && t != "Scenario autosave") << t;
        EXPECT_EQ(panel().last_visible() - panel().first_visible() + 1, std::min(c.rows, 13));
        panel().close();
    }
    // The scroll bar moves the window by one row.
    panel().scroll_bar.set_position(2);
    EXPECT_EQ(panel().first_visible(), 2);
    EXPECT_EQ(panel().last_visible(), 14);
    // OK with nothing selected closes the panel, on an empty Load page as elsewhere.
    for (const auto& e : fs::directory_iterator(dir.dir + "/SAVE"))
        fs::remove(e.path());
    game_file_array.scan(".\\", 1);
    open_on(GameOpti::LOAD_PAGE);
    press_button(panel().ok_button);
    EXPECT_EQ(ask(), 1);
    EXPECT_FALSE(panel().is_visible());
}

// Centred over the title menu, at (8, 32) in a game; the controls follow the corner.
TEST_F(SavePanel, PlacesThePanelForTheFrontEndAndTheGame) {
    struct Case {
        bool title_menu;
        int32_t x, y;
    };
    for (const Case& c : {Case{true, 252, 180}, Case{false, 8, 32}}) {
        main_menu.visible = c.title_menu;
        open_on(GameOpti::LOAD_PAGE);
        EXPECT_EQ(panel().x1, c.x);
        EXPECT_EQ(panel().y1, c.y);
        EXPECT_EQ(panel().x2, c.x + 518);
        EXPECT_EQ(panel().y2, c.y + 406);
        EXPECT_EQ(panel().ok_button.x1, c.x + 214);
        EXPECT_EQ(panel().close_button.x1, c.x + 488);
        EXPECT_EQ(panel().scroll_bar.y2, c.y + 353);
        panel().close();
    }
}

// The windows take everything while open; a press on the panel but on no control is taken, one
// outside is left to the screens below; the buttons are asked in the page's order.
TEST_F(SavePanel, TakesInputInItsOrder) {
    write_folder();
    open_on(GameOpti::LOAD_PAGE);
    // A press inside on nothing, and one outside.
    push_left_press(panel().x1 + 100, panel().y1 + 380, 100000);
    EXPECT_EQ(ask(), 1);
    push_left_press(panel().x2 + 50, panel().y1 + 10, 100500);
    EXPECT_EQ(ask(), 0);

    // The confirmation window takes a press on a row: nothing else reacts.
    press_row(0);
    ASSERT_EQ(ask(), 1);
    EXPECT_EQ(panel().selection, 1);
    press_button(panel().delete_button);
    draw();
    press_button(panel().delete_button);
    ASSERT_EQ(ask(), 1);
    ASSERT_TRUE(panel().confirm_open());
    EXPECT_STREQ(panel().confirm_window.text, t_gameop.gmoptiin_31());
    press_row(2, 400000);
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(panel().selection, 1);
    push_left_press(panel().x2 + 50, panel().y1 + 10, 400500);
    EXPECT_EQ(ask(), 1) << "the open window takes a press anywhere";
    panel().confirm_window.state = 0;

    // The name box on the Save page takes everything too, Escape included.
    panel().close();
    open_on(GameOpti::SAVE_PAGE);
    press_row(0);
    ASSERT_EQ(ask(), 1);
    draw();
    press_button(panel().ok_button);
    ASSERT_EQ(ask(), 1);
    ASSERT_TRUE(panel().name_box_open());
    press_row(2, 500000);
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(panel().selection, 1);
    key(27);
    EXPECT_EQ(ask(), 1);
    EXPECT_TRUE(panel().is_visible()) << "Escape answers the name box, not the panel";

    // With the delete button laid over OK, the Load page asks OK first and the Save page delete.
    for (int32_t page : {GameOpti::LOAD_PAGE, GameOpti::SAVE_PAGE}) {
        SCOPED_TRACE(page);
        panel().close();
        open_on(page);
        press_row(page == GameOpti::SAVE_PAGE ? 1 : 0);
        ASSERT_EQ(ask(), 1);
        Button& ok = panel().ok_button;
        panel().delete_button.move(ok.x1, ok.y1, ok.x2, ok.y2, 0);
        draw();
        press_button(ok);
        ASSERT_EQ(ask(), 1);
        if (page == GameOpti::LOAD_PAGE) {
            // In a game OK asks before loading.
            EXPECT_EQ(panel().prompt_mode, GameOpti::PROMPT_LOAD);
        } else {
            EXPECT_EQ(panel().prompt_mode, GameOpti::PROMPT_DELETE);
        }
        panel().confirm_window.state = 0;
        if (panel().name_box_open()) panel().name_box.close();
    }
    // Escape closes the panel when no window is open.
    key(27);
    EXPECT_EQ(ask(), 1);
    EXPECT_FALSE(panel().is_visible());
}

// Over the title menu a double click loads at once without the two "LoadGame" steps; in a
// game it asks first. The loading picture follows the campaign byte.
TEST_F(SavePanel, LoadsFromTheFrontEndAtOnceAndAsksInAGame) {
    write_folder();
    main_menu.visible = 1;
    open_on(GameOpti::LOAD_PAGE);
    double_click_row(1); // "Middle", campaign 2
    next_frame();
    ASSERT_EQ(panel().detect(), 1);
    EXPECT_FALSE(panel().confirm_open());
    EXPECT_EQ(load_steps, 0);
    EXPECT_EQ(cur_game.in_game, 1);
    EXPECT_FALSE(main_menu.is_visible());
    EXPECT_FALSE(panel().is_visible());

    // In a game: the question first, then the confirmed path with its two steps.
    game_file_array.scan(".\\", 1);
    open_on(GameOpti::LOAD_PAGE);
    double_click_row(2); // "Oldest", campaign 1
    ASSERT_EQ(ask(), 1);
    ASSERT_TRUE(panel().confirm_open());
    EXPECT_STREQ(panel().confirm_window.text, t_gameop.gmoptiin_33());
    EXPECT_EQ(load_steps, 0);
    EXPECT_EQ(panel().load_saved_game(panel().selected_save(), true), 1);
    EXPECT_EQ(load_steps, 2);

    for (auto [campaign, kind] : {std::pair{1, LoadingProgress::KIND_LOAD_CAMPAIGN_1},
                                  std::pair{2, LoadingProgress::KIND_LOAD_CAMPAIGN_2},
                                  std::pair{0, LoadingProgress::KIND_LOAD_GAME},
                                  std::pair{3, LoadingProgress::KIND_LOAD_GAME}}) {
        GameFile save;
        save.campaign_number = uint8_t(campaign);
        EXPECT_EQ(GameOpti::loading_kind(&save), kind) << campaign;
    }
}

// A new save takes the first free name and the typed title, is listed again, selected and
// scrolled into view, and the panel closes. An empty title is accepted.
TEST_F(SavePanel, SavesANewGameUnderTheFirstFreeName) {
    write_folder(20);
    for (const char* typed : {"Lunch rush", ""}) {
        SCOPED_TRACE(typed);
        open_on(GameOpti::SAVE_PAGE);
        panel().scroll_bar.set_position(5);
        draw();
        panel().scroll_bar.set_position(1);
        draw();
        press_row(0);
        ASSERT_EQ(ask(), 1);
        draw();
        press_button(panel().ok_button);
        ASSERT_EQ(ask(), 1);
        ASSERT_TRUE(panel().name_box_open());
        EXPECT_STREQ(panel().name_box.entry.text, "");
        panel().name_box.set_text(typed);
        panel().save_named(panel().name_box.entry.text);
        EXPECT_FALSE(panel().is_visible());
        const char* expected = typed[0] ? "SAVE\\MV0003.SAV" : "SAVE\\MV0004.SAV";
        GameFile* saved = game_file_array.find(expected);
        ASSERT_NE(saved, nullptr);
        EXPECT_STREQ(saved->title, typed);
        // The newest save comes first in the list: selected and in view.
        const int32_t r = row_of(typed);
        ASSERT_GE(r, 1);
        EXPECT_EQ(game_file_array.get(panel().row(r)->file_index), saved);
        EXPECT_TRUE(panel().row(r)->button.pressed);
        EXPECT_GE(r, panel().first_visible());
        EXPECT_LE(r, panel().last_visible());
    }
}

// An overwrite keeps the file's name and offers its title with the caret at the end; a delete
// removes the save and its picture and clears the selection.
TEST_F(SavePanel, OverwritesAndDeletes) {
    write_folder();
    open_on(GameOpti::SAVE_PAGE);
    press_row(1); // "Newest"
    ASSERT_EQ(ask(), 1);
    draw();
    press_button(panel().ok_button);
    ASSERT_EQ(ask(), 1);
    ASSERT_TRUE(panel().name_box_open());
    EXPECT_STREQ(panel().name_box.entry.text, "Newest");
    EXPECT_EQ(panel().name_box.entry.caret, 6);
    EXPECT_EQ(panel().prompt_mode, GameOpti::PROMPT_OVERWRITE);
    panel().save_named("Renamed");
    GameFile* saved = game_file_array.find("SAVE\\MV0002.SAV");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->title, "Renamed");
    EXPECT_EQ(game_file_array.find("SAVE\\MV0005.SAV"), nullptr);

    open_on(GameOpti::LOAD_PAGE);
    press_row(row_of("Middle") - 1);
    ASSERT_EQ(ask(), 1);
    draw();
    write_thumbnail("SAVE/MV0001.BMP", 0x00FF00);
    press_button(panel().delete_button);
    ASSERT_EQ(ask(), 1);
    draw();
    click(panel().confirm_window.ok_button, [] { ask(); });
    EXPECT_FALSE(fs::exists(dir.dir + "/SAVE/MV0001.SAV"));
    EXPECT_FALSE(fs::exists(dir.dir + "/SAVE/MV0001.BMP"));
    EXPECT_EQ(panel().selection, -1);
    EXPECT_EQ(row_of("Middle"), 0);
    EXPECT_EQ(panel().row_count(), 2);
}

// The shell's quick save selects its entry in the panel.
TEST_F(SavePanel, TheQuickSaveSelectsItsEntry) {
    write_folder();
    open_on(GameOpti::LOAD_PAGE);
    sys.quick_save();
    ASSERT_GE(panel().selection, 1);
    const GameFile* selected = panel().selected_save();
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(misc.text_equal_nocase(selected->file_name, "SAVE\\QUICKSAV.SAV")) << selected->file_name;
}

// A failed overwrite leaves the old file byte for byte; a failed new save adds nothing; a
// picture that cannot be made keeps the save and says so once.
TEST_F(SavePanel, AFailedSaveCostsNoFile) {
    write_folder();
    const std::vector<uint8_t> before = read("SAVE/MV0002.SAV");
    fs::create_directories(dir.dir + "/SAVE/MV0002.SAV.TMP"); // the temporary cannot be made
    open_on(GameOpti::SAVE_PAGE);
    press_row(1);
    ASSERT_EQ(ask(), 1);
    panel().prompt_mode = GameOpti::PROMPT_OVERWRITE;
    panel().save_named("Lost?");
    EXPECT_EQ(read("SAVE/MV0002.SAV"), before);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(game_file_array.find("SAVE\\MV0002.SAV"), nullptr);
    fs::remove(dir.dir + "/SAVE/MV0002.SAV.TMP");

    // A new save whose file cannot be made.
    fs::create_directories(dir.dir + "/SAVE/MV0003.SAV.TMP");
    open_on(GameOpti::SAVE_PAGE);
    const int32_t saves = game_file_array.size();
    panel().prompt_mode = GameOpti::PROMPT_NEW_SAVE;
    panel().save_named("Never");
    EXPECT_EQ(game_file_array.size(), saves);
    EXPECT_EQ(platform_message_box_shown_count(), 2);
    fs::remove(dir.dir + "/SAVE/MV0003.SAV.TMP");

    // No view to take a picture of: the save stays, one message.
    open_on(GameOpti::SAVE_PAGE);
    panel().prompt_mode = GameOpti::PROMPT_NEW_SAVE;
    panel().save_named("No picture");
    EXPECT_TRUE(fs::exists(dir.dir + "/SAVE/MV0003.SAV"));
    ASSERT_NE(game_file_array.find("SAVE\\MV0003.SAV"), nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 3);
    EXPECT_NE(platform_message_box_last_text().find("MV0003"), std::string::npos);
}

// A truncated or foreign file is refused with a message while the game goes on, and the file
// stays as it was.
TEST_F(SavePanel, ADamagedSaveIsRefusedAndTheGameGoesOn) {
    write_folder();
    std::vector<uint8_t> cut = read("SAVE/MV0001.SAV");
    cut.resize(cut.size() / 2);
    write("SAVE/MV0001.SAV", cut);
    game_file_array.scan(".\\", 1);
    const std::vector<uint8_t> foreign = {'M', 'S', 'a', 'v', 0, 0, 0, 0};
    cur_game.in_game = 1;
    open_on(GameOpti::LOAD_PAGE);
    for (const char* name : {"SAVE\\MV0001.SAV", "SAVE\\MV0000.SAV"}) {
        SCOPED_TRACE(name);
        if (std::strcmp(name, "SAVE\\MV0000.SAV") == 0) write("SAVE/MV0000.SAV", foreign);
        const std::vector<uint8_t> kept = read(std::string("SAVE/") + (name + 5));
        GameFile* entry = game_file_array.find(name);
        ASSERT_NE(entry, nullptr);
        const int32_t shown = platform_message_box_shown_count();
        EXPECT_EQ(panel().load_saved_game(entry, true), 0);
        EXPECT_EQ(platform_message_box_shown_count(), shown + 1);
        EXPECT_NE(platform_message_box_last_text().find(name + 5), std::string::npos)
            << platform_message_box_last_text();
        EXPECT_EQ(cur_game.in_game, 1);
        EXPECT_TRUE(panel().is_visible());
        EXPECT_EQ(read(std::string("SAVE/") + (name + 5)), kept);
    }
    cur_game.in_game = 0;
}

// A save whose first section does not read is refused by the check; one damaged after the
// check (a fault only the load can see: the load's first progress step writes the damage)
// brings back the game in progress, set aside before the load: the player is told why, plays
// on, and the file is left as the damage made it.
TEST_F(SavePanel, ASectionThatDoesNotReadBringsBackTheGameInProgress) {
    write_folder();
    const std::vector<uint8_t> good = read("SAVE/MV0001.SAV");
    std::vector<uint8_t> bad = good;
    const uint8_t marker[6] = {0x04, 0x00, 0xEE, 0xEB, 0xAC, 0x2F};
    const auto at = std::search(bad.begin(), bad.end(), marker, marker + 6);
    ASSERT_NE(at, bad.end());
    const size_t first_chunk = size_t(at - bad.begin()) + 6;
    ASSERT_LT(first_chunk + 2, bad.size());
    bad[first_chunk] = bad[first_chunk + 1] = 0xFF; // a chunk far longer than its section
    write("SAVE/MV0001.SAV", bad);
    game_file_array.scan(".\\", 1);
    GameFile* entry = game_file_array.find("SAVE\\MV0001.SAV");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GameFile::check(entry->file_name), 0) << "the check reads the section";
    EXPECT_NE(std::string(GameFile::error_text()).find("MV0001.SAV"), std::string::npos) << GameFile::error_text();
    game_file_array.clear_error();
    write("SAVE/MV0001.SAV", good);
    ASSERT_EQ(GameFile::check(entry->file_name), 1) << GameFile::error_text();
    static std::string late_path;
    static std::vector<uint8_t> late_bytes;
    late_path = dir.dir + "/SAVE/MV0001.SAV", late_bytes = bad;
    loading_progress.step_observer = [](const char*) {
        if (late_path.empty()) return;
        std::ofstream(late_path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(late_bytes.data()), std::streamsize(late_bytes.size()));
        late_path.clear();
    };
    // What the fresh background game is made from.
    cur_game.load_tuning();
    end_cond_res.init();
    restaurant_name_res.init();
    t_rg.load_text();
    city_res.init();
    cur_game.in_game = 1;
    open_on(GameOpti::LOAD_PAGE);
    entry = game_file_array.find("SAVE\\MV0001.SAV"); // the panel read the folder anew
    ASSERT_NE(entry, nullptr);
    const int32_t shown = platform_message_box_shown_count();
    testing::internal::CaptureStderr();
    EXPECT_EQ(panel().load_saved_game(entry, true), 0);
    loading_progress.step_observer = nullptr;
    EXPECT_TRUE(late_path.empty()) << "damaged after the check";
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GT(platform_message_box_shown_count(), shown);
    EXPECT_EQ(err.find(std::string("[Morvanta 2] ") + GameFile::error_text()), 0u)
        << "the load's error comes first: " << err;
    EXPECT_NE(err.find("MV0001.SAV"), std::string::npos);
    EXPECT_FALSE(main_menu.is_visible()) << "the game goes on";
    EXPECT_FALSE(panel().is_visible());
    EXPECT_EQ(cur_game.in_game, 1);
    EXPECT_EQ(read("SAVE/MV0001.SAV"), bad);
    main_menu.close();
    cur_game.deinit_game();
    city_res.deinit();
    t_rg.free();
    restaurant_name_res.deinit();
    end_cond_res.deinit();
    cur_game.free_tuning();
}

// The details: the 12-hour clock of the game time, the bare file name and the save time in
// the local time zone.
TEST_F(SavePanel, DetailsTexts) {
    struct Hour {
        int32_t h, shown;
        bool pm;
    };
    for (const Hour& c : {Hour{0, 0, false}, Hour{11, 11, false}, Hour{12, 12, true}, Hour{13, 1, true},
                          Hour{23, 11, true}, Hour{24, 0, true}}) {
        bool pm = false;
        EXPECT_EQ(GameOpti::twelve_hour(float(c.h * 60 + 7), &pm), c.shown) << c.h;
        EXPECT_EQ(pm, c.pm) << c.h;
    }
    EXPECT_STREQ(GameOpti::bare_file_name("SAVE\\MV0003.SAV"), "MV0003.SAV");
    EXPECT_STREQ(GameOpti::bare_file_name("A\\B\\C.SAV"), "C.SAV");
    EXPECT_STREQ(GameOpti::bare_file_name("PLAIN.SAV"), "PLAIN.SAV");

    const char* old_tz = std::getenv("TZ");
    const std::string kept = old_tz ? old_tz : "";
    setenv("TZ", "EST5", 1); // five hours behind UTC, no summer time
    tzset();
    char text[128];
    GameOpti::save_date_text(BASE_TIME, text, sizeof text); // 07:08 UTC
    char clock[DateInfo::TIME_TEXT_SIZE];
    date_info.time_text(clock, 2 * 60 + 8, 0, 1);
    EXPECT_NE(std::string(text).find(clock), std::string::npos) << text;
    EXPECT_NE(std::string(text).find(t_basic.ampm_1()), std::string::npos) << text;
    EXPECT_EQ(std::string(text).substr(std::strlen(text) - 4), "\r\n\r\n");
    if (old_tz)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Opened over a paused game it leaves it paused; over a running one it pauses and resumes. Its
// textures go only once it has been hidden for more than 9,999 ms.
TEST_F(SavePanel, PausesAndGivesItsTexturesBack) {
    for (uint8_t running : {uint8_t(0), uint8_t(1)}) {
        sys.running = running;
        open_on(GameOpti::LOAD_PAGE);
        EXPECT_EQ(sys.running, 0);
        panel().close();
        EXPECT_EQ(sys.running, running);
    }
    // Opened again on the other page while shown, it still gives the game time back.
    sys.running = 1;
    open_on(GameOpti::LOAD_PAGE);
    open_on(GameOpti::SAVE_PAGE);
    panel().close();
    EXPECT_EQ(sys.running, 1);
    main_menu.visible = 1;
    open_on(GameOpti::LOAD_PAGE);
    EXPECT_EQ(sys.running, 1) << "over the title menu no game time is stopped";
    sys.frame_time_ms = 20000;
    panel().close();
    ASSERT_NE(panel().textures.get(0), nullptr);
    sys.frame_time_ms = 20000 + 9999;
    panel().update();
    EXPECT_NE(panel().textures.get(0), nullptr);
    sys.frame_time_ms = 20000 + 10000;
    panel().update();
    EXPECT_EQ(panel().textures.get(0), nullptr);
    EXPECT_EQ(panel().close_time, 0u);
}

// The Save page in a game with the newest save selected: its picture at (30, 100) and its
// company colour at (18, 215) from the corner, and the whole screen against its reference
// picture (MORVANTA_WRITE_REFERENCE=1 writes it anew). The picture was approved by comparing it
// with what the Save page shows: the title "Save game" and the close button; the list with the
// new save's row and the three saves newest first, the newest pressed; left of the separator
// the newest save's name, its picture (the fixture's magenta) in its white frame, the company's
// colour and name, the campaign line ("Free play"), the game's date and time, the file name and
// the save's date and time; OK and Delete.
TEST_F(SavePanel, TheSavePageMatchesItsReferencePicture) {
    setenv("TZ", "UTC0", 1);
    tzset();
    write_folder();
    open_on(GameOpti::SAVE_PAGE);
    panel().clear_selection();
    panel().rebuild_list(game_file_array.number_of(game_file_array.find("SAVE\\MV0002.SAV")));
    ASSERT_NE(panel().thumbnail(), nullptr) << "the picture beside the save";
    idle(0, 0);
    GfxViewport all = {0, 0, 1024, 768, 0, 1};
    device()->set_viewport(&all);
    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
        panel().disp(l);
    view_2d.render();
    view_2d.clear();
    const int32_t x = panel().x1, y = panel().y1;
    EXPECT_EQ(rgb(x + 30 + 60, y + 100 + 40), 0xFF00FFu) << "the thumbnail";
    EXPECT_EQ(rgb(x + 18 + 5, y + 215 + 5), 0x2040C0u) << "the company colour";
    EXPECT_EQ(rgb(x + 23 + 2, y + 93 + 2), 0xFFFFFFu) << "the frame";

    expect_screen_matches_reference("save-page-1024x768.png");
    unsetenv("TZ");
    tzset();
}

// A picture beside a save that does not read as one shows nothing; the panel still draws.
TEST_F(SavePanel, AThumbnailThatDoesNotReadShowsNoPicture) {
    write_folder();
    write("SAVE/MV0001.BMP", {'B', 'M', 1, 2, 3});
    open_on(GameOpti::LOAD_PAGE);
    press_row(row_of("Middle") - 1);
    ASSERT_EQ(ask(), 1);
    EXPECT_EQ(panel().thumbnail(), nullptr);
    draw();
    EXPECT_EQ(read("SAVE/MV0001.BMP").size(), 5u);
    // The next selection with a picture shows it.
    press_row(row_of("Newest") - 1, 900000);
    ASSERT_EQ(ask(), 1);
    EXPECT_EQ(panel().selection, row_of("Newest"));
    EXPECT_NE(panel().thumbnail(), nullptr);
}

// A title holding format characters is shown as it stands, in the list and the details.
TEST_F(SavePanel, FormatCharactersInATitleAreShownAsText) {
    write_folder();
    write_save({"MV0009.SAV", "50% off %s%n%d", BASE_TIME + 9 * MINUTE});
    game_file_array.scan(".\\", 1);
    open_on(GameOpti::LOAD_PAGE);
    ASSERT_EQ(row_of("50% off %s%n%d"), 1);
    press_row(0);
    ASSERT_EQ(ask(), 1);
    draw();
    EXPECT_STREQ(panel().selected_save()->title, "50% off %s%n%d");
}
