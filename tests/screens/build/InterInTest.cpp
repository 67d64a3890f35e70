// The interior catalogue bar: its layout per display mode, the tabs per room kind, the grid
// built through the four filters from the last source row, the clicks and the view modes and
// entries they hand to the city view, the campaign and tutorial locks, a change of restaurant,
// the picked entry's figures, and what the player sees: cells, frames, rating bars and swatches.
#include "../ScreenFixture.h"
#include "../../item/SampleItemSet.h"
#include "firm/Group.h"
#include "ui/Font2D.h"
#include "firm/GroupArray.h"
#include "item/FSuppRes.h"
#include "item/FurniRes.h"
#include "tables/TextureRes.h"
#include "city/City.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "item/ItemRes.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "scene/View3D.h"
#include "screens/build/InterIn.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "shell/SysTestReset.h"
#include "tables/FirmRes.h"
#include "tables/GamePlayRes.h"
#include "tables/ItemSetRes.h"
#include "ui/BmpRes.h"
#include "view/CityView.h"

#include <cstring>
#include <map>
#include <memory>

namespace {
// A catalogue of a few entries per furniture type; each entry may fail one filter, and every
// filter counts its calls.
class FakeCatalogue : public InterIn::Catalogue {
public:
    // One row of a furniture type's list. A row passes every filter except the one numbered in
    // fails; filters are numbered from 1, so the default 0 matches none of them.
    struct Entry {
        std::string code;
        int32_t fails = 0; // 0 none, 1-4 the filter it fails
    };
    // Keyed by furniture type. The vectors count from 0 while source rows count from 1, so row n
    // lies at index n - 1.
    std::map<int32_t, std::vector<Entry>> types;
    // Indexed by filter number, so slot 0 stays at zero. Only the four filters count here; asking
    // for an entry's count, code or name leaves the figures alone.
    int32_t calls[5] = {};

    // Replaces the type's whole list. Cells the bar has already built are not touched, so a test
    // fills the list first and then selects the room or tab.
    void fill(int32_t type, std::vector<Entry> entries) { types[type] = std::move(entries); }
    // Looks up a 1-based row and gives null for an unknown type, for row 0 or below and for a row
    // past the end. The pointer leads into the vector, so it holds only until that type is filled
    // again.
    const Entry* get(int32_t type, int32_t n) const {
        auto it = types.find(type);
        return it != types.end() && n >= 1 && n <= int32_t(it->second.size()) ? &it->second[size_t(n - 1)]
                                                                              : nullptr;
    }
    // Counts the call before looking the row up, so a question about a row that does not exist is
    // counted too. Such a row fails whichever filter asks.
    bool pass(int32_t filter, int32_t type, int32_t n) {
        ++calls[filter];
        const Entry* e = get(type, n);
        return e && e->fails != filter;
    }
    // Uses find rather than the map's index operator, so that asking about an unknown type does
    // not add an empty list for it.
    int32_t entry_count(int32_t type) override {
        auto it = types.find(type);
        return it == types.end() ? 0 : int32_t(it->second.size());
    }
    bool is_of_type(int32_t t, int32_t n) override { return pass(1, t, n); }
    bool suits_cuisine(int32_t t, int32_t n, int32_t) override { return pass(2, t, n); }
    // Only the type and row matter to the fake; the other four arguments are ignored, so the
    // result depends on nothing but the entry's fails number.
    bool is_available(int32_t t, int32_t n, int32_t, int32_t, int32_t, int32_t) override {
        return pass(3, t, n);
    }
    bool is_supplied(int32_t t, int32_t n, const Group*) override { return pass(4, t, n); }
    std::string entry_code(int32_t t, int32_t n) override {
        const Entry* e = get(t, n);
        return e ? e->code : "";
    }
    std::string entry_name(int32_t t, int32_t n) override { return entry_code(t, n); }
};

// Makes entries that pass every filter, with codes numbered from 1: plain(3) gives E1, E2 and E3,
// so a code's number equals its source row.
std::vector<FakeCatalogue::Entry> plain(int32_t count, const char* stem = "E") {
    std::vector<FakeCatalogue::Entry> out;
    for (int32_t i = 1; i <= count; ++i)
        out.push_back({stem + std::to_string(i)});
    return out;
}

// Runs the bar on the fake catalogue instead of the item tables. It points global tables at its
// own members and sets global game and view state, all of which TearDown has to undo before the
// members go.
class Catalogue : public ScreenFixture {
protected:
    FakeCatalogue fake;
    std::unique_ptr<InterIn> bar;
    DisplayMode saved_mode = {};
    // Backing store for firm_res during a test. The global table only borrows the array, so it is
    // detached, not freed, at the end.
    FirmInfo kinds[16] = {};

    // Prepares the tables, the game state and the fake's lists first and creates the bar last, so
    // that the bar finds them all in place.
    void SetUp() override {
        ScreenFixture::SetUp();
        saved_mode = cur_display_mode;
        load_sample_tuning();
        interior_panel_res.load("INTERIN");
        for (int32_t k = 0; k < 16; ++k) {
            kinds[k].index = int16_t(k);
            std::snprintf(kinds[k].name, sizeof(kinds[k].name), "Kind%d", k);
        }
        firm_res.rec_array = kinds;
        firm_res.rec_count = 16;
        // A state without campaign or tutorial locks; tests that need locks set their own numbers
        // and rely on TearDown to clear them.
        cur_game.campaign_id = 2, cur_game.scenario_id = 0, cur_game.tutorial_id = 0;
        tutorial_state.tutorial_number = 0, tutorial_state.step = 0;
        city_view.mode = CV_MODE_INTERIOR;
        // Three passing rows for each furniture type from 1 to 17. The grid lists them backwards,
        // so by default cell 1 is row 3, cell 2 is row 2 and cell 3 is row 1.
        for (int32_t t = 1; t <= 17; ++t)
            fake.fill(t, plain(3));
        make_bar();
    }
    // The bar goes first, while the tables and the view it works with still stand. Only then are
    // the globals emptied, and the base fixture is torn down last.
    void TearDown() override {
        bar.reset();
        firm_res.rec_array = nullptr;
        firm_res.rec_count = 0;
        interior_panel_res.free();
        game_play_res.free();
        // Releases the storeys that tests created with new and handed to the array; the tests do
        // not delete them themselves.
        floor_array.free_all();
        city_view.open_floor = 0;
        city_view.selected_firm = city_view.cached_selected_firm = nullptr;
        city_view.mode = 0;
        item_res.items.clear();
        item_res.item_count = 0;
        // Must run before rec_array and rec_count are cleared below, since the loop finds the sets
        // through them. The sets themselves belong to the fixture, so only their lists are freed.
        for (int32_t n = 1; n <= item_set_res.rec_count; ++n)
            item_set_res[n]->free_lists();
        item_set_res.rec_array = nullptr;
        item_set_res.rec_count = 0;
        cur_game.campaign_id = cur_game.scenario_id = cur_game.tutorial_id = 0;
        tutorial_state.tutorial_number = 0, tutorial_state.step = 0;
        cur_display_mode = saved_mode;
        ScreenFixture::TearDown();
    }
    // Builds a bar for the current display mode, so it has to be called again after a change of
    // mode. The old bar is destroyed before the new one is constructed, so two never exist
    // together. The fake is attached before create, which must return 1.
    void make_bar() {
        bar.reset();
        bar = std::make_unique<InterIn>();
        bar->catalogue = &fake;
        const DisplayMode& d = cur_display_mode;
        ASSERT_EQ(bar->create(int16_t(d.interior_x1), int16_t(d.interior_y1), int16_t(d.interior_w),
                              int16_t(d.interior_h), 0, 1, 0),
                  1);
    }
    // The main tab of that group, then the sub-tab of that type, chosen by click.
    void choose(int32_t group, int32_t type) {
        // Tabs are stored from 0 but clicked by position from 1, hence the i + 1. If no tab
        // carries the group, nothing is clicked and the assertion below reports it.
        for (size_t i = 0; i < bar->main_tabs.size(); ++i)
            if (int32_t(bar->main_tabs[i]->user_word_1) == group) bar->click_main_tab(int32_t(i + 1));
        ASSERT_EQ(bar->main_group(), group);
        // Scanned only after the main tab was clicked, because the sub-tabs belong to the chosen
        // main tab. A failed assertion ends this helper but not the test that called it.
        for (size_t i = 0; i < bar->sub_tabs.size(); ++i)
            if (int32_t(bar->sub_tabs[i]->user_word_1) == type) bar->click_sub_tab(int32_t(i + 1));
        ASSERT_EQ(bar->sub_type(), type);
    }
    // Reads the number each button stands for: the group of a main tab, the furniture type of a
    // sub-tab, the source row of a grid cell. The order of the buttons is kept, so tests can
    // compare order as well as content.
    std::vector<int32_t> values(const std::vector<Button*>& list) const {
        std::vector<int32_t> out;
        for (const Button* b : list)
            out.push_back(int32_t(b->user_word_1));
        return out;
    }
    void draw() {
        render([&](uint8_t layer) { bar->disp(layer); });
    }
};
} // namespace

TEST_F(Catalogue, RectangleAndGridFollowTheDisplayModeRow) {
    struct Case {
        int32_t row, x1, y1, x2, columns;
    };
    // The columns fill the space up to the scroll bar. In row 1 the sixth cell covers 696 to 751
    // and the scroll bar starts at 755; in row 5 the nineteenth covers 1520 to 1567 and the bar
    // starts at 1571.
    for (const Case& c : {Case{1, 24, 376, 782, 6}, Case{5, 8, 976, 1598, 19}}) {
        select_display_mode(c.row);
        // The rectangle is passed in at creation, so the bar from SetUp would still have the old
        // mode's layout.
        make_bar();
        SCOPED_TRACE(c.row);
        EXPECT_EQ(bar->x1, c.x1);
        EXPECT_EQ(bar->x2, c.x2);
        EXPECT_EQ(bar->y2, c.y1 + 182);
        EXPECT_EQ(bar->grid_rows, 2);
        EXPECT_EQ(bar->grid_columns, c.columns);
        EXPECT_EQ(bar->move_item_button.x1, c.x2 - 151);
        EXPECT_EQ(bar->delete_rooms_button.x1, c.x2 - 67);
        EXPECT_EQ(bar->close_button.x1, c.x2 - 23);
        EXPECT_EQ(bar->close_button.y1, c.y1 + 1);
        EXPECT_EQ(bar->scroll_bar.x1, c.x2 - 27);
        EXPECT_EQ(bar->scroll_bar.y2, c.y1 + 159);

        // Forty entries are more than a full page in either mode, the larger one holding 2 x 19 =
        // 38, so a full first row and a start of the second exist in both.
        fake.fill(1, plain(40));
        bar->select_room(-2);
        ASSERT_EQ(bar->sub_type(), 1);
        // Cell 1 top left, the last of the first row, the first of the second.
        EXPECT_EQ(bar->cells[0]->x1, c.x1 + 352);
        EXPECT_EQ(bar->cells[0]->y1, c.y1 + 40);
        EXPECT_EQ(bar->cells[size_t(c.columns - 1)]->x1, c.x1 + 352 + 64 * (c.columns - 1));
        // The second row starts 64 pixels below the first, 104 against 40, the same step as
        // between columns. With cells 56 pixels wide that leaves gaps of 8.
        EXPECT_EQ(bar->cells[size_t(c.columns)]->y1, c.y1 + 104);
        EXPECT_EQ(bar->cells[0]->x2 - bar->cells[0]->x1 + 1, 56);

        // Wall coverings: one row of tall cells.
        fake.fill(6, plain(40));
        choose(4, 6);
        EXPECT_EQ(bar->page_rows(), 1);
        // A tall cell covers two ordinary rows and the gap between them: 56 + 8 + 56 = 120.
        EXPECT_EQ(bar->cells[0]->y2 - bar->cells[0]->y1 + 1, 120);
        EXPECT_EQ(bar->scroll_bar.page, 1);
        // The maximum is the number of rows less one, with a started row counted in full. Six
        // columns give 45 / 6 = 7 rows and a maximum of 6; nineteen give 58 / 19 = 3 rows and a
        // maximum of 2.
        EXPECT_EQ(bar->scroll_bar.maximum, (40 + c.columns - 1) / c.columns - 1);
    }
}

TEST_F(Catalogue, MainAndSubTabsByRoomKind) {
    struct Case {
        int32_t kind;
        std::vector<int32_t> groups, first_sub_types;
    };
    // Each case gives the main tabs' groups in tab order and the sub-tabs' types under the first
    // of them. Kind -2 is the restaurant floor, and kind 7 stands for a room the bar has no tabs
    // for.
    const Case cases[] = {
        {-2, {1, 2, 4, 5, 6}, {1, 2}}, {1, {7, 3}, {14}}, {2, {8, 3}, {15}}, {3, {9, 3}, {16}},
        {4, {10, 3, 5}, {17}},         {7, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        bar->select_room(c.kind);
        EXPECT_EQ(values(bar->main_tabs), c.groups);
        EXPECT_EQ(values(bar->sub_tabs), c.first_sub_types);
        // main_tab is a position counted from 1, so 0 is free to mean that there are no tabs.
        EXPECT_EQ(bar->main_tab, c.groups.empty() ? 0 : 1);
        EXPECT_EQ(bar->built, 1);
    }
    // An unknown kind still shows the tools; the tabs of rooms carry no bitmaps of their own.
    EXPECT_TRUE(bar->cells.empty());
    EXPECT_EQ(bar->close_button.created, 1);
    bar->select_room(1);
    EXPECT_EQ(bar->sub_tabs[0]->created, 0) << "a sub-tab without bitmaps stays uncreated";
    EXPECT_EQ(bar->sub_type(), 14) << "but still selects its type";
    // The walls-and-floors group carries over between a room and the floor.
    choose(3, 7);
    // The group has a different number in the two places, 3 in a room and 4 on the floor, so it is
    // translated rather than copied; the chosen type 7 stays the same.
    bar->select_room(-2);
    EXPECT_EQ(bar->main_group(), 4);
    EXPECT_EQ(bar->sub_type(), 7);
    // The way back turns group 4 into 3 again. This room kind offers type 7 alone in that group,
    // so the sub-tab list has one entry.
    bar->select_room(4);
    EXPECT_EQ(bar->main_group(), 3);
    EXPECT_EQ(values(bar->sub_tabs), (std::vector<int32_t>{7}));
}

TEST_F(Catalogue, GridListsTheSourceFromLastToFirstThroughTheFiltersInOrder) {
    // Rows 2 to 5 each fail a different filter, in the order of the filter numbers, while rows 1
    // and 6 pass them all.
    fake.fill(1, {{"OK1"}, {"TYPE", 1}, {"CUIS", 2}, {"AVAIL", 3}, {"SUPP", 4}, {"OK6"}});
    // Creating the bar or earlier selections may have asked the filters already; clearing the
    // counts limits them to the selection that follows.
    std::memset(fake.calls, 0, sizeof(fake.calls));
    bar->select_room(-2);
    EXPECT_EQ(values(bar->cells), (std::vector<int32_t>{6, 1}));
    // Each filter is asked only of the entries the earlier ones let through.
    EXPECT_EQ(fake.calls[1], 6);
    // Six rows reach the first filter and row 2 stops there, leaving five for the second. Row 3
    // stops at the second and row 4 at the third, so the last filter sees rows 1, 5 and 6. The
    // counts also show that the source is gone through just once.
    EXPECT_EQ(fake.calls[2], 5);
    EXPECT_EQ(fake.calls[3], 4);
    EXPECT_EQ(fake.calls[4], 3);
    // entry is a cell's position from 1, not a source row: here entry 1 is row 6.
    EXPECT_EQ(bar->entry, 1);
    EXPECT_EQ(bar->cells[0]->pressed, 1);
    // The mark before the code says how the cell is to be shown. It starts as an underscore and
    // becomes a dash once drawing finds no icon for the code.
    EXPECT_STREQ(bar->cells[0]->caption, "_OK6");

    // Scroll range: ceil(n / columns) - 1; an empty grid has none and no first cell.
    fake.fill(2, plain(21));
    choose(1, 2);
    // A maximum of 2 means three rows, which 21 entries need when the default display mode has
    // between 7 and 10 columns.
    EXPECT_EQ(bar->scroll_bar.maximum, 2);
    EXPECT_EQ(bar->first_visible, 1);
    // Both rows are stopped, by different filters, so the source has entries but the grid does
    // not.
    fake.fill(3, {{"X", 2}, {"Y", 4}});
    choose(2, 3);
    EXPECT_TRUE(bar->cells.empty());
    EXPECT_EQ(bar->first_visible, 0);
    EXPECT_EQ(bar->entry, 0);
    // The same formula applied to no rows gives 0 - 1, so a maximum of -1 marks an empty grid.
    EXPECT_EQ(bar->scroll_bar.maximum, -1);
    EXPECT_EQ(bar->chosen_row(), 0);
}

TEST_F(Catalogue, ClicksSetTheViewModeAndHandTheEntryOver) {
    bar->select_room(-2);
    // handed points at the city view's field that should receive the picked row. With three rows
    // listed backwards, row is 4 - cell, for example cell 1 gives row 3.
    struct Case {
        const char* what;
        int32_t group, type, cell;
        int32_t mode;
        const int16_t* handed;
        int32_t row;
    };
    const Case cases[] = {
        {"item set", 1, 1, 2, CV_MODE_SET_PLACE, &city_view.place_item_set, 2},
        {"decoration", 2, 4, 1, CV_MODE_ITEM_PLACE, &city_view.place_item_type, 3},
        {"light", 5, 10, 3, CV_MODE_ITEM_PLACE, &city_view.place_item_type, 1},
        {"room kind", 4, 8, 2, CV_MODE_ROOM_BUILD, &city_view.room_kind_shown, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choose(c.group, c.type);
        // From the second case on, the view is still in the placing mode of the case before, so
        // this shows that choosing a tab ends it.
        EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR) << "a tab click leaves placing";
        bar->click_cell(c.cell);
        EXPECT_EQ(city_view.mode, c.mode);
        EXPECT_EQ(*c.handed, c.row);
        EXPECT_EQ(bar->entry, c.cell);
        EXPECT_EQ(bar->chosen_row(), c.row);
        // Only the chosen cell stays pressed, so cell 1, which is chosen when the grid is built,
        // must come up once another is clicked.
        EXPECT_EQ(bar->cells[0]->pressed, c.cell == 1 ? 1 : 0);
        // Clicking the chosen cell again re-enters its mode.
        city_view.set_mode(CV_MODE_INTERIOR);
        bar->click_cell(c.cell);
        EXPECT_EQ(city_view.mode, c.mode);
    }
    // Each tool with the view mode it should start. Unlike the cells they are driven by mouse
    // events and not by a direct call.
    const std::pair<Button*, int32_t> tools[] = {{&bar->move_item_button, CV_MODE_ITEM_MOVE},
                                                 {&bar->delete_item_button, CV_MODE_ITEM_DELETE},
                                                 {&bar->change_rooms_button, CV_MODE_ROOM_ADJUST},
                                                 {&bar->delete_rooms_button, CV_MODE_ROOM_DELETE}};
    // The tools act when the button is released over them, through the bar's input.
    bar->open();
    draw();
    for (const auto& [button, mode] : tools) {
        city_view.set_mode(CV_MODE_INTERIOR);
        // Four pixels in from the corner, so that the pointer lies inside the button and not on
        // its edge.
        const int32_t x = button->x1 + 4, y = button->y1 + 4;
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        EXPECT_EQ(bar->detect(0), 1) << "the press is taken";
        // The press alone must not change the mode; detect returns 1 merely to say that the event
        // was used.
        EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        EXPECT_EQ(bar->detect(0), 1);
        EXPECT_EQ(city_view.mode, mode);
        draw();
    }
    // Escape closes the bar and leaves the view in its plain mode.
    scripted::key_down(1);
    EXPECT_EQ(bar->detect(0), 1);
    EXPECT_EQ(bar->visible, 0);
    EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);
}

TEST_F(Catalogue, WallAndFloorCoveringsApplyAtOnce) {
    // The array takes the storey over and returns its number, which becomes the open floor that
    // the bar changes. It is freed with the array in TearDown.
    auto* floor = new Floor;
    city_view.open_floor = int16_t(floor_array.add(floor));
    // Both start at 1 so that the rows picked below, 3 and 2, are real changes.
    floor->wall_texture = 1, floor->floor_texture = 1;
    bar->select_room(-2);
    choose(4, 6);
    bar->click_cell(1); // source row 3
    EXPECT_EQ(floor->wall_texture, 3);
    EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR) << "nothing to place";
    choose(4, 7);
    bar->click_cell(2);
    EXPECT_EQ(floor->floor_texture, 2);
    // Clicking a covering does not build its swatch; disp_texture_swatch does that when the entry
    // is drawn.
    EXPECT_EQ(bar->swatch_texture, nullptr);
}

// A new floor covering throws the storey's plane away so that it is built again, unless the
// view refreshes written cells live; a new wall covering always does.
TEST_F(Catalogue, ALiveCellRefreshKeepsTheStoreyPlaneOnAFloorChange) {
    auto* floor = new Floor;
    city_view.open_floor = int16_t(floor_array.add(floor));
    floor->wall_texture = 1, floor->floor_texture = 1;
    // A local object that the global view points to, so shown_city has to be cleared before the
    // test ends.
    City city;
    city_view.shown_city = &city;
    bar->select_room(-2);
    // The picked cells are chosen so that every case changes something: the floor goes from 1 to
    // row 2 and then to row 3, and the walls from 1 to row 3.
    struct Case {
        const char* what;
        bool live;
        int32_t type, cell;
        bool plane_dropped;
    };
    const Case cases[] = {
        {"floor, refreshed on its own", false, 7, 2, true},
        {"floor, live refresh", true, 7, 1, false},
        {"walls, live refresh", true, 6, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        city_view.grid_overlay_mode = c.live ? 1 : 0; // the cell display refreshes live
        // Stands in for the storey's built plane. The storey holds this reference, so a click that
        // drops the plane also has to give the reference up.
        floor->texture = texture_manager.get("DEMO");
        choose(4, c.type);
        bar->click_cell(c.cell);
        EXPECT_EQ(floor->texture == nullptr, c.plane_dropped);
        // When the click kept the plane, the reference is still held and is returned here. The
        // pointer is then cleared so that the storey is not left with a texture it no longer owns.
        if (floor->texture) texture_manager.release(floor->texture);
        floor->texture = nullptr;
    }
    city_view.grid_overlay_mode = 0;
    city_view.shown_city = nullptr;
}

TEST_F(Catalogue, CampaignAndTutorialLocks) {
    struct Case {
        int32_t campaign, scenario;
        bool rooms_enabled;
    };
    // In campaign 1 the room tools are locked in scenario 3 and open in scenario 5, while campaign
    // 2 leaves them open. The trace shows both numbers as one, 13 for campaign 1 and scenario 3.
    for (const Case& c : {Case{1, 3, false}, Case{1, 5, true}, Case{2, 1, true}}) {
        SCOPED_TRACE(c.campaign * 10 + c.scenario);
        cur_game.campaign_id = int16_t(c.campaign), cur_game.scenario_id = int16_t(c.scenario);
        bar->select_room(-2);
        choose(4, 8);
        bar->apply_campaign_locks();
        // sub_tab counts from 1, so one is taken off to reach the button in the list.
        EXPECT_EQ(bar->sub_tabs[size_t(bar->sub_tab - 1)]->head.enabled, c.rooms_enabled ? 1 : 0);
        EXPECT_EQ(bar->change_rooms_button.head.enabled, c.rooms_enabled ? 1 : 0);
        EXPECT_EQ(bar->delete_rooms_button.head.enabled, c.rooms_enabled ? 1 : 0);
    }
    // The first lessons: furniture and the floor's walls are locked, the choice moves to decor,
    // or to the lights while the first tutorial asks for them.
    cur_game.campaign_id = 1, cur_game.scenario_id = 1, cur_game.tutorial_id = 1;
    bar->select_room(-2);
    // The choice of tab already respects the lesson when the room is selected, before the locks
    // disable any button.
    EXPECT_EQ(bar->main_group(), 2);
    bar->apply_campaign_locks();
    for (Button* b : bar->main_tabs) {
        const int32_t g = int32_t(b->user_word_1);
        EXPECT_EQ(b->head.enabled, g == 2 ? 1 : 0) << "group " << g;
    }
    tutorial_state.tutorial_number = 1, tutorial_state.step = 13;
    // Going to a room and back makes the bar choose its floor tab again, now under the new
    // tutorial step.
    bar->select_room(1);
    bar->select_room(-2);
    EXPECT_EQ(bar->main_group(), 5);
    bar->apply_campaign_locks();
    // Index 3 is the fourth of the floor's groups 1, 2, 4, 5 and 6, which is group 5.
    EXPECT_EQ(bar->main_tabs[3]->head.enabled, 1) << "the lights while the tutorial points at them";

    // The fourth tutorial at its fifth step picks the bar sets over the table sets.
    cur_game.campaign_id = 2, cur_game.scenario_id = 0, cur_game.tutorial_id = 0;
    tutorial_state.tutorial_number = 4, tutorial_state.step = 5;
    bar->select_room(1);
    bar->select_room(-2);
    // The floor's first group has the types 1 and 2; without this tutorial step type 1 would be
    // chosen, as in the grid tests.
    EXPECT_EQ(bar->sub_type(), 2);
}

TEST_F(Catalogue, ChangeOfRestaurantWhileOpenShowsTheNewFloor) {
    // Both restaurants are locals, and the view keeps pointers to them after the test body ends;
    // TearDown clears those without following them.
    Firm first, second;
    city_view.selected_firm = city_view.cached_selected_firm = &first;
    bar->select_room(1);
    bar->open();
    bar->update();
    EXPECT_EQ(bar->room_kind, 1) << "the same restaurant";
    // Puts the view into placing, so that the update below has a mode to leave when the restaurant
    // changes.
    city_view.set_mode(CV_MODE_ITEM_PLACE);
    city_view.selected_firm = &second;
    bar->update();
    EXPECT_EQ(bar->room_kind, -2);
    EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);
    EXPECT_EQ(bar->visible, 1);
    // Closed, it keeps its texture for ten seconds.
    bar->close();
    // A close time other than zero means that the hold is running; it goes back to zero when the
    // texture has been let go.
    EXPECT_NE(bar->close_time, 0u);
    // One millisecond past the hold, counted from the moment of closing, so the next update must
    // end it.
    sys.frame_time_ms = bar->close_time + InterIn::TEXTURE_HOLD_MS + 1;
    bar->update();
    EXPECT_EQ(bar->close_time, 0u);
}

namespace {
// Items and one set in the item tables for the entry display.
class EntryDisplay : public Catalogue {
protected:
    ItemSet sets[1] = {};
    // Adds an item record and returns its number. Records count from 1, so the number is the size
    // of the list after the new one is added. item_count is brought up to date each time, as it is
    // kept apart from the list.
    int32_t item(int16_t type, float price, int16_t comfort, int16_t decoration, int16_t fun,
                 std::vector<int16_t> themes = {}) {
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = int16_t(item_res.items.size());
        info.item_type = type;
        info.price = price;
        info.comfort = comfort, info.decoration = decoration, info.entertainment = fun;
        info.themes = std::move(themes);
        static const char* const MODELS[4] = {"CHAIR", "TABLE", "BAR", "STOOL"}; // sample models
        // The name has to be one of the sample models, since the preview loads by it. The four are
        // used in turn: record 1 is CHAIR, record 4 STOOL and record 5 CHAIR again. The
        // description is what the entry display shows as the name.
        std::snprintf(info.name, sizeof(info.name), "%s", MODELS[(info.recno - 1) % 4]);
        std::snprintf(info.description, sizeof(info.description), "Item %d", info.recno);
        item_res.item_count = int32_t(item_res.items.size());
        return info.recno;
    }
    // Makes any item record the chosen entry without a matching row in the fake. The room and tab
    // are selected first, because they build the cells; only then is the single cell's row
    // overwritten with the record number, which a later rebuild would lose.
    void show_item(int32_t recno) {
        fake.fill(3, {{"IT"}});
        fake.types[3][0].code = "IT";
        bar->select_room(-2);
        choose(2, 3);
        // The fake lists row 1; the entry display reads the chosen source row.
        bar->cells[0]->user_word_1 = uint32_t(recno);
    }
};
} // namespace

TEST_F(EntryDisplay, RatingsThemesAndPrices) {
    // Comfort 50, no decoration and entertainment 7. The themes mix kinds inside and outside the
    // five offered in campaign 1.
    const int32_t a = item(1, 100, 50, 0, 7, {1, 7, 3, 20});
    const int32_t b = item(1, 40, 51, 0, 0);
    // Type 67 is the lift's upper half, with no price of its own, and type 66 the lower half,
    // which carries the 250.
    const int32_t lift_top = item(67, 0, 0, 0, 0);
    const int32_t lift_bottom = item(66, 250, 0, 0, 0);
    sets[0].item_count = 2;
    sets[0].items[0].item = int16_t(a), sets[0].items[1].item = int16_t(b);
    std::strcpy(sets[0].name, "Two chairs");
    std::strcpy(sets[0].code, "TWOCHAIR");
    sets[0].themes.append(2);
    item_set_res.rec_array = sets;
    item_set_res.rec_count = 1;

    // A set: its members' ratings averaged with truncation at each step; the third rating of
    // one member alone still makes a row.
    fake.fill(1, {{"TWOCHAIR"}});
    bar->select_room(-2);
    InterIn::EntryInfo info = bar->get_entry_info();
    EXPECT_EQ(info.name, "Two chairs");
    // The members' prices added up: 100 + 40.
    EXPECT_EQ(info.price, 140);
    // Decoration is zero for both members and makes no row, so the rows are kinds 1 and 3 with the
    // gap left out.
    ASSERT_EQ(info.rating_count, 2);
    EXPECT_EQ(info.rating_kind[0], 1);
    EXPECT_EQ(info.rating_value[0], 50) << "(50 x 1 + 51) / 2";
    EXPECT_EQ(info.rating_kind[1], 3);
    // A zero rating does not count in the average. If the second chair counted, the result would
    // be 7 / 2, cut to 3.
    EXPECT_EQ(info.rating_value[1], 7);
    EXPECT_EQ(info.themes, (std::vector<int32_t>{2}));

    // An item: its own ratings; theme kinds outside those offered are dropped.
    cur_game.campaign_id = 1; // five kinds offered
    show_item(a);
    info = bar->get_entry_info();
    EXPECT_EQ(info.name, "Item 1");
    // Of the themes 1, 7, 3 and 20, only 1 and 3 are within the five, and they keep their order.
    EXPECT_EQ(info.themes, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(info.rating_count, 2);

    // The upper half of a food lift at price 0 shows the lower half's price.
    show_item(lift_top);
    EXPECT_EQ(bar->get_entry_info().price, 250);
    show_item(lift_bottom);
    EXPECT_EQ(bar->get_entry_info().price, 250);
    EXPECT_EQ(bar->get_entry_info().rating_count, 0);
}

TEST_F(EntryDisplay, RatingBarWidthIsTwiceTheValueLessFour) {
    // The ratings of one item and the bars expected from them. A rating of 50 gives 2 x 50 - 4 =
    // 96 and 100 gives 196. In the second case 3 gives 2 and 2 gives 0, and the 80 is not shown
    // because two rows are already taken.
    struct Case {
        int16_t comfort, decoration, fun;
        int32_t first, second; // bar lengths of the two rows
    };
    // At most two rows: the first two non-zero ratings in their order.
    for (const Case& c : {Case{50, 0, 100, 96, 196}, Case{3, 2, 80, 2, 0}}) {
        SCOPED_TRACE(c.first);
        show_item(item(1, 100, c.comfort, c.decoration, c.fun));
        bar->open();
        draw();
        const int32_t x = bar->x1 + 121;
        // A line of pixels inside the first bar, 79 above the bottom edge of the panel; the second
        // row's bar lies 27 pixels lower.
        const int32_t first = bar->y2 - 54 - 29 + 1 + 3, second = first + 27;
        const Capture cap = capture(x - 2, first, x + 200, second);
        // Counts the green pixels from the left end up to the first of another colour. The limit
        // of 200 keeps the reading inside the captured area and lies above the longest bar
        // expected, 196.
        auto bar_length = [&](int32_t y) {
            int32_t n = 0;
            while (n < 200 && near(cap.at(x + n, y), 0x3CC83C, 10))
                ++n;
            return n;
        };
        EXPECT_EQ(bar_length(first), c.first);
        EXPECT_EQ(bar_length(second), c.second);
    }
}

TEST_F(Catalogue, CellsShowTheirIconOrCaptionAndTheChosenFrame) {
    // Last to first: cell 1 has no icon (its caption and the chosen frame), cell 2 the rug's icon.
    fake.fill(3, {{"RUG01"}, {"NOICON"}});
    bar->select_room(-2);
    choose(2, 3);
    bar->open();
    draw();
    const Button& plain_cell = *bar->cells[0];
    const Button& icon_cell = *bar->cells[1];
    EXPECT_STREQ(plain_cell.caption, "-NOICON") << "the caption records the fallback";
    EXPECT_STREQ(icon_cell.caption, "_RUG01");
    // One capture spans both cells, from the left edge of the first to the right edge of the
    // second. It is taken now because the text-only rendering below replaces the picture.
    const Capture c = capture(plain_cell.x1, plain_cell.y1, icon_cell.x2, icon_cell.y2);
    EXPECT_EQ(c.at(plain_cell.x1, plain_cell.y1 + 20), 0xFFCC00u);
    EXPECT_EQ(c.at(plain_cell.x1 + 1, plain_cell.y1 + 20), 0xFFCC00u) << "two pixels wide";
    EXPECT_EQ(c.at(icon_cell.x1 + 5, icon_cell.y1 + 50), 0xA03030u) << "the rug's icon face";
    // The caption as the font draws it alone shows in the cell.
    render([&](uint8_t layer) {
        // Drawn in a single layer, since the callback runs once per layer and repeated blending
        // would make the glyphs brighter.
        if (layer == 4)
            font_verdana_10.put(int16_t(plain_cell.x1 + 2), int16_t(plain_cell.y1 + 2), "-NOICON", 0xFFFFFFFF,
                                int16_t(plain_cell.x2 - 2), 0, 0, 0, 0, 1.0f, 1.0f);
    });
    const Capture alone = capture(plain_cell.x1, plain_cell.y1, icon_cell.x2, icon_cell.y2);
    int32_t checked = 0, wrong = 0;
    // The margin of three pixels keeps the two-pixel frame out of the comparison.
    for (int32_t y = plain_cell.y1 + 3; y <= plain_cell.y2 - 3; ++y)
        for (int32_t x = plain_cell.x1 + 3; x <= plain_cell.x2 - 3; ++x) {
            if ((alone.at(x, y) & 0xFF) < 160) continue; // the glyphs' lit pixels
            ++checked;
            // Blended over the bar's dark blue, they still stand out bright.
            if ((c.at(x, y) & 0xFF) < 0x90 || ((c.at(x, y) >> 16) & 0xFF) < 0x90) ++wrong;
        }
    // Guards against an empty comparison: if the font drew nothing, there would be no wrong pixels
    // either.
    EXPECT_GT(checked, 10);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Catalogue, SwatchTakesTheMaskAlphaAndTheTiledColours) {
    // Makes a texture from packed ARGB texels, row by row. The texture's rows may be longer than 4
    // x w bytes, so each row starts at y times the pitch and not right after the last. The caller
    // deletes the result.
    auto make = [](int32_t w, int32_t h, const std::vector<uint32_t>& argb) {
        auto* t = new Texture2D;
        t->create(w, h, 1, 11, 1);
        GfxLockedRect lr{};
        EXPECT_TRUE(t->lock_level0(&lr, 0));
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + ptrdiff_t(y) * lr.pitch, &argb[size_t(y * w)],
                        size_t(4 * w));
        t->unlock_level0();
        return t;
    };
    std::vector<uint32_t> mask_texels(16), colours = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
    // Every texel gets its own alpha, from 0 to 15 x 16 = 240, which still fits in a byte. The
    // colour is white throughout, so any colour found later must come from the other texture.
    for (int32_t i = 0; i < 16; ++i)
        mask_texels[size_t(i)] = uint32_t(i * 16) << 24 | 0x00FFFFFF;
    Texture2D* mask = make(4, 4, mask_texels);
    Texture2D* colour = make(2, 2, colours);
    // The result is written into the mask itself, whose alpha stays; the colour texture is only
    // read.
    ASSERT_TRUE(InterIn::colour_mask(mask, colour));
    GfxLockedRect lr{};
    ASSERT_TRUE(mask->lock_level0(&lr, GFX_LOCK_READONLY));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            uint32_t v;
            std::memcpy(&v, static_cast<uint8_t*>(lr.bits) + ptrdiff_t(y) * lr.pitch + 4 * x, 4);
            EXPECT_EQ(v >> 24, uint32_t((y * 4 + x) * 16)) << x << "," << y;
            // The 2 x 2 colours repeat over the 4 x 4 mask. At x = 3, y = 2 the index is 0 x 2 + 1
            // = 1, so the colour is 445566, while the alpha there is 11 x 16 = 176.
            EXPECT_EQ(v & 0xFFFFFF, colours[size_t((y % 2) * 2 + x % 2)] & 0xFFFFFF) << x << "," << y;
        }
    mask->unlock_level0();
    delete mask;
    delete colour;

    // From the sample data: the mask coloured once and kept; a texture missing draws nothing.
    bar->disp_texture_swatch(bar->x1 + 17, bar->y1 + 41, bar->x1 + 108, bar->y1 + 132, "FLOORWOOD");
    ASSERT_NE(bar->swatch_texture, nullptr);
    EXPECT_STREQ(bar->swatch_texture->name, "_alpha_T");
    Texture* kept = bar->swatch_texture;
    bar->disp_texture_swatch(bar->x1 + 17, bar->y1 + 41, bar->x1 + 108, bar->y1 + 132, "FLOORWOOD");
    // The same pointer after a second draw shows that the swatch was reused and not coloured
    // again.
    EXPECT_EQ(bar->swatch_texture, kept);
    // Needed before the next call: with the old swatch still held, the null check below could not
    // tell whether the missing texture had produced one.
    bar->release_swatch();
    bar->disp_texture_swatch(bar->x1 + 17, bar->y1 + 41, bar->x1 + 108, bar->y1 + 132, "NO_SUCH_TEXTURE");
    EXPECT_EQ(bar->swatch_texture, nullptr);
}

TEST_F(Catalogue, PreviewFramesItsModelOrStopsAtDistanceTwenty) {
    ViewCamera camera;
    struct Case {
        float size;
        bool nearest;
    };
    // The larger model can fill the view from farther away than 20, while the small one does not
    // fill it even there, so the camera stops at its limit.
    for (const Case& c : {Case{60.0f, false}, Case{0.5f, true}}) {
        SCOPED_TRACE(c.size);
        bar->frame_preview(300.0f, c.size);
        bar->preview_view->get_camera(&camera);
        if (c.nearest) {
            EXPECT_FLOAT_EQ(camera.distance, 20.0f);
        } else {
            EXPECT_GT(camera.distance, 20.0f);
            EXPECT_GE(bar->preview_span(c.size), 0.7f);
            // The camera should stand at the farthest step where the span still reaches 0.7, so
            // moving it back by 5 has to bring the span below that.
            camera.distance += 5.0f; // one step farther it did not yet fill the view
            bar->preview_view->set_camera(&camera);
            EXPECT_LT(bar->preview_span(c.size), 0.7f);
        }
    }
    // Turning: 0.3 radians a second; a drag is clamped at 170 degrees.
    bar->preview_view->get_camera(&camera);
    const float heading = camera.heading;
    // A thousand milliseconds at this rate make 0.3 radians, and a positive turn lowers the
    // heading.
    bar->turn_preview(1000 * InterIn::TURN_PER_MS);
    bar->preview_view->get_camera(&camera);
    EXPECT_NEAR(camera.heading, heading - 0.3f, 1e-5f);
}

TEST_F(EntryDisplay, ASetPreviewStandsItsMembersAroundItsMiddleFramed) {
    const int32_t chair = item(1, 20, 5, 0, 0), table = item(1, 60, 0, 0, 0);
    for (int32_t n : {chair, table})
        item_res.get_item(n)->width = item_res.get_item(n)->height = 1;
    ItemSet& set = sets[0];
    std::strcpy(set.code, "TABLE4WOOD");
    std::strcpy(set.name, "Wooden table for four");
    set.width = set.height = 3;
    // The second and third values are the place in the 3 x 3 set and the last is the direction in
    // eighths of a turn. The middle is place 1 and one place is 16 units, so the chair at 1, 0
    // stands at 0, -16, and its direction 4 gives 4 x 45 = 180 degrees.
    const ItemSetItem members[5] = {{int16_t(table), 1, 1, 0, 0},
                                    {int16_t(chair), 1, 0, 0, 4},
                                    {int16_t(chair), 1, 2, 0, 0},
                                    {int16_t(chair), 0, 1, 0, 2},
                                    {int16_t(chair), 2, 1, 0, 6}};
    set.item_count = 5;
    std::copy(std::begin(members), std::end(members), set.items);
    item_set_res.rec_array = sets;
    item_set_res.rec_count = 1;
    fake.fill(1, {{"TABLE4WOOD"}});
    bar->select_room(-2);
    // Selecting the room picks the first cell, and that alone builds the preview; no click is
    // needed.
    ASSERT_EQ(bar->member_count, 5);
    struct Place {
        float x, y, yaw;
    };
    const Place places[5] = {
        {0, 0, 0}, {0, -16, 3.1415927f}, {0, 16, 0}, {-16, 0, 1.5707964f}, {16, 0, 4.712389f}};
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_NE(bar->member_actors[i], nullptr) << i;
        const D3DVECTOR p = bar->member_actors[i]->get_position();
        EXPECT_FLOAT_EQ(p.x, places[i].x) << i;
        EXPECT_FLOAT_EQ(p.y, places[i].y) << i;
        EXPECT_NEAR(bar->member_actors[i]->get_yaw(), places[i].yaw, 1e-5f) << i;
    }
    // The single-item model and the set's members are separate actors, and a set uses only the
    // latter.
    EXPECT_EQ(bar->model_actor, nullptr);
    // Framed: the members' size figures span at least 0.7 of the preview, or the camera is as
    // near as it goes.
    float size = 0;
    // The framing size of a set is the sum of its members' bound radii, counting the chair's four
    // times.
    for (const ItemSetItem& m : members)
        size += item_res.get_item(m.item)->get_model()->model->bound_radius;
    ViewCamera camera;
    bar->preview_view->get_camera(&camera);
    EXPECT_TRUE(camera.distance == 20.0f || bar->preview_span(size) >= 0.7f) << camera.distance;

    // The preview draws inside its rectangle of the bar only.
    bar->open();
    // Fills the picture with black and draws nothing else, so that every pixel that is not black
    // afterwards comes from the preview.
    render([&](uint8_t) {}, 0xFF000000);
    bar->render_preview();
    const int32_t px1 = bar->x1 + 19, py1 = bar->y1 + 43, px2 = bar->x1 + 106, py2 = bar->y1 + 130;
    // Eight pixels more on each side than the 88 x 88 preview, to catch anything drawn beyond its
    // edge.
    const Capture c = capture(px1 - 8, py1 - 8, px2 + 8, py2 + 8);
    int32_t inside = 0, outside = 0;
    for (int32_t y = py1 - 8; y <= py2 + 8; ++y)
        for (int32_t x = px1 - 8; x <= px2 + 8; ++x) {
            if (c.at(x, y) == 0) continue;
            (x >= px1 && x <= px2 && y >= py1 && y <= py2 ? inside : outside)++;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    // Closing clears the preview.
    bar->close();
    EXPECT_EQ(bar->member_actors[0], nullptr);
    EXPECT_EQ(bar->member_count, 0);
}

// Every bitmap the bar and its entry display look up is in the sample data.
TEST_F(Catalogue, TheSampleDataHoldsEveryNameTheBarLooksUp) {
    std::vector<std::string> names = {"back_lt",  "back_ct",  "back_rt",  "sdisp_bg", "sdisp_dn", "sdisp_hl",
                                      "ldisp_bg", "ldisp_dn", "ldisp_hl", "vback_tp", "vback_ct", "vback_bt",
                                      "dollar",   "white_ln", "aback",    "abar",     "good",     "so-so",
                                      "bad",      "aroom_ds", "droom_ds"};
    // The names are put together from stem and state just as the loops run, 5 x 3 here. A missing
    // name is reported without stopping the test, so one run lists them all.
    for (const char* tool : {"aitem_", "ditem_", "aroom_", "droom_", "close_"})
        for (const char* s : {"up", "dn", "hl"})
            names.push_back(std::string(tool) + s);
    // The main tabs' fourth state ends in "d", while the sub-tabs below use "ds", so the two loops
    // cannot share their endings.
    for (const char* p : {"m_fur_", "m_dec_", "m_raw_", "m_lg_", "m_oth_", "m_eaa_", "m_wc_", "m_ctr_"})
        for (const char* s : {"up", "dn", "hl", "d"})
            names.push_back(std::string(p) + s);
    for (const char* p : {"s_sts_", "s_lts_", "s_wm_", "s_fp_", "s_tm_", "s_wal_", "s_flo_", "s_roo_",
                          "s_lw_", "s_lf_", "s_lt_", "s_rcp_", "s_pf_"})
        for (const char* s : {"up", "dn", "hl", "ds"})
            names.push_back(std::string(p) + s);
    for (const char* p : {"vb_tp_", "vb_ct_", "vb_bt_"})
        for (const char* s : {"up", "hl", "dn"})
            names.push_back(std::string(p) + s);
    for (const char* t : {"_STEA", "_HCRT", "_MUS", "_SEA", "_ITAL", "_RGM", "_RRF", "_RAQ", "_RF1", "_RCS",
                          "_RCS2", "_RCT", "_RDH", "_RDM", "_RDF", "_RDC"})
        names.push_back(t);
    for (const std::string& n : names)
        EXPECT_NE(interior_panel_res.find(n.c_str()), nullptr) << n;
    // The leading mark is part of a texture's name, so TABLE4WOOD appears twice, once with "!" and
    // once with "_", as two different textures.
    for (const char* t :
         {"InterIn", "_alpha_T", "!TABLE4WOOD", "!BARSET", "#FLOORWOOD", "_TABLE4WOOD", "OVEN01"}) {
        Texture* texture = texture_manager.get(t);
        EXPECT_NE(texture, nullptr) << t;
        // Each successful get adds a reference that must be returned; a failed one has nothing to
        // release.
        if (texture) texture_manager.release(texture);
    }
}

namespace {
// The sample tables: the player's bistro with one storey shown, its company knowing every
// furniture supplier.
class SampleCatalogue : public ScreenFixture {
protected:
    class Player : public Group {};
    Player player;
    Firm firm;
    // No catalogue is attached here, so the bar lists its own entries from the sample tables.
    InterIn bar;

    // The tables are opened before anything is looked up in them, the company and the restaurant
    // are filled in next, and the bar is created last, when the view already points to that
    // restaurant and its storey.
    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        interior_panel_res.load("INTERIN");
        open_sample_items();
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
        furni_res.init();
        furni_supplier_res.init();
        for (int16_t s = 1; s <= int16_t(furni_supplier_res.size()); ++s)
            player.known_furni_suppliers.push_back(s);
        player.recno = 1;
        // The array holds a pointer to the fixture's own member, so it is only cleared at the end.
        // Record number 1 is the one the restaurant refers to as its group.
        group_array.groups = {&player};
        firm.group_recno = 1;
        // Found by code, so the test does not depend on where the kind stands in the sample table.
        firm.firm_kind = uint8_t(firm_res.find_code("BISTRO"));
        firm.cuisine_class = 2;
        firm.first_storey = firm.top_storey = 1;
        city_view.selected_firm = city_view.cached_selected_firm = &firm;
        auto* floor = new Floor;
        city_view.open_floor = int16_t(floor_array.add(floor));
        city_view.mode = CV_MODE_INTERIOR;
        const DisplayMode& d = cur_display_mode;
        ASSERT_EQ(bar.create(int16_t(d.interior_x1), int16_t(d.interior_y1), int16_t(d.interior_w),
                             int16_t(d.interior_h), 0, 1, 0),
                  1);
    }
    void TearDown() override {
        // Closed first, so that the view leaves the placing mode and lets its ghost actors go
        // while the textures they hold still exist.
        if (bar.visible) bar.close();
        // The bar goes before the tables it reads. Further down, the four furniture and covering
        // tables are closed in the reverse of the order in which SetUp opened them.
        bar.destroy();
        floor_array.free_all();
        city_view.open_floor = 0;
        city_view.selected_firm = city_view.cached_selected_firm = nullptr;
        city_view.mode = 0;
        group_array.groups.clear();
        furni_supplier_res.deinit();
        furni_res.deinit();
        wall_texture_res.deinit();
        floor_texture_res.deinit();
        close_sample_items();
        interior_panel_res.free();
        game_play_res.free();
        ScreenFixture::TearDown();
    }
    // The grid cell of that source row, 0 when not listed.
    int32_t cell_of(int32_t row) const {
        // Returns the position counted from 1, ready for click_cell. Positions change whenever the
        // grid is rebuilt, so it has to be asked again after each change of tab.
        for (size_t i = 0; i < bar.cells.size(); ++i)
            if (int32_t(bar.cells[i]->user_word_1) == row) return int32_t(i + 1);
        return 0;
    }
    // Works like choose in the other fixture but checks only the type; a wrong group shows up
    // there too, because its sub-tabs do not hold that type.
    void choose_type(int32_t group, int32_t type) {
        for (size_t i = 0; i < bar.main_tabs.size(); ++i)
            if (int32_t(bar.main_tabs[i]->user_word_1) == group) bar.click_main_tab(int32_t(i + 1));
        for (size_t i = 0; i < bar.sub_tabs.size(); ++i)
            if (int32_t(bar.sub_tabs[i]->user_word_1) == type) bar.click_sub_tab(int32_t(i + 1));
        ASSERT_EQ(bar.sub_type(), type);
    }
};
} // namespace

// The main road: the bar opens on the floor, a floor covering changes at once, and picking
// the table set puts the view into placing it.
TEST_F(SampleCatalogue, FurnishingTheRestaurantFromTheBar) {
    bar.select_room(-2);
    bar.open();
    EXPECT_EQ(bar.visible, 1);
    choose_type(4, 7);
    const int32_t stone = floor_texture_res.find("FLOORSTONE");
    // Stops the test when the filters left the covering out, so that click_cell is not called with
    // 0.
    ASSERT_NE(cell_of(stone), 0);
    bar.click_cell(cell_of(stone));
    EXPECT_EQ(city_view.get_open_floor()->floor_texture, stone);
    EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);

    choose_type(1, 1);
    const int32_t table = item_set_res.find_set("TABLE4WOOD");
    ASSERT_NE(cell_of(table), 0);
    bar.click_cell(cell_of(table));
    EXPECT_EQ(city_view.mode, CV_MODE_SET_PLACE);
    EXPECT_EQ(city_view.place_item_set, table);
    EXPECT_EQ(bar.member_count, 5) << "the set's table and four chairs turn in the preview";
    const InterIn::EntryInfo info = bar.get_entry_info();
    EXPECT_EQ(info.name, "Wooden table for four");
    // The sum depends on the sample prices, so only a price above zero is asked for.
    EXPECT_GT(info.price, 0);
}
