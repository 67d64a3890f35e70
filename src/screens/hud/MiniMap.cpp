/*
 * Draws the small city map in its panel, with a colour for each cell, and turns clicks on it into
 * camera moves. relayout fits the panel and buttons to the city on view and has build_overlay make
 * the coloured texture, whose colours come from mini_map_colour_cells. disp draws that texture,
 * detect changes the view mode and rebuilds it, and update drops the textures some time after
 * close. The map is mirrored left to right against the city's cells, so colouring, picking and
 * clicking each reverse the x coordinate and must stay in step. init clears the texture slots
 * without releasing them, so it belongs before the first relayout.
 */
#include "screens/hud/MiniMap.h"

#include "city/City.h"
#include "city/Building.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "platform/gfx/GfxTypes.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScreenTextureHold.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr int32_t MAP_FORMAT_A8R8G8B8 = 11; // the engine's 32-bit format with alpha
constexpr uint32_t MAP_MANAGED_POOL = 1;    // its texels survive a device reset
constexpr uint32_t MAP_WHITE = 0xFFFFFFFF;
constexpr int32_t MAP_POINT_FILTER = 0; // the 2D layer's first filter: point sampling
// The top byte is alpha. Colours here that begin with 00 are clear: draw_overlay skips runs of
// them, so the panel or the city picture stays in sight there.
constexpr uint32_t MAP_NO_OCCUPIER = 0x009999FF;
constexpr uint32_t MAP_PLAIN = 0xFF333333;
constexpr uint32_t MAP_OTHER = 0xFFF000F0;
// Opaque, unlike MAP_BUILDING and MAP_EMPTY, so that sites which are normally clear stand out
// while a build panel is up.
constexpr uint32_t MAP_WIZARD = 0xFFC0C0C0;
constexpr uint32_t MAP_BUILDING = 0x00FFFF33;
constexpr uint32_t MAP_EMPTY = 0x00F000F0;
constexpr uint32_t MAP_PLAYER_HIDDEN = 0x00FF3333;
constexpr uint32_t MAP_OPPONENT_HIDDEN = 0x003333FF;
constexpr int32_t MAP_TYPE_PLACE = 1, MAP_TYPE_BUILDING = 2, MAP_TYPE_FIRM = 3, MAP_TYPE_PLAIN = 4,
                  MAP_TYPE_EMPTY = 5;

// relayout loads these into consecutive slots from PICTURE_1, and disp picks the slot by
// city_res_id itself, so the order here is tied to those ids.
const char* const map_picture_names[4] = {"PARIS", "ROME", "LALV", "MUNICH"};

// dx counts from the screen's right edge and dy from its top. On a screen 1024 wide the right edge
// is 1023, so a dx of -60 puts the button at x 963.
struct MapLandmark {
    const char* help;
    int16_t city_res_id, dx, dy;
};
// Entry i belongs to landmark_buttons[i]. Buttons are made for every entry, and disp shows those
// whose city_res_id is the current city's.
const MapLandmark map_landmarks[MiniMap::LANDMARKS] = {
    {"Eiffel", 1, -60, 100},   {"Louvre", 1, -118, 103},  {"Trium", 1, -92, 163},
    {"Basil", 2, -103, 150},   {"ColoSseu", 2, -60, 81},  {"HollWood", 3, -143, 105},
    {"Frauenk", 4, -123, 150}, {"Hofbrau", 4, -100, 112}, {"Townhall", 4, -108, 130}};

// A city without this layer's cells gives no occupier anywhere. The index is not checked, so the
// caller keeps it below width * height.
Occupier* map_occupier_at(const OccupierArray& array, const int16_t* cells, int32_t index) {
    return cells ? array.get(cells[index]) : nullptr;
}

// Read once per overlay build. Opening or closing one of these panels therefore changes the map's
// colours at the next rebuild, not at once.
bool map_wizard_shown() {
    return building_resturant_building_detail_panel.visible || building_resturant_independent_panel.visible ||
           building_resturant_franchise_panel.visible || building_resturant_rename_panel.visible;
}

uint32_t map_land_colour(int32_t land_value) {
    return mini_map_land_colour(land_value);
}

uint32_t map_profit_colour(const Firm& firm) {
    return mini_map_profit_colour(firm.get_monthly_income(0) - firm.get_monthly_expense(0));
}

// The group's colour with its red and blue exchanged, as the overlay shows it.
uint32_t map_group_colour(int32_t group_recno) {
    // A firm whose group cannot be found still gets a visible colour.
    const Group* group = group_array.get(group_recno);
    if (!group) return MAP_OTHER;
    const Color& c = group->colour;
    // b3 becomes the alpha byte and b0 the red one: bytes 10, 20, 30, FF in hex for b0 to b3 give
    // 0xFF102030.
    return uint32_t(c.b3) << 24 | uint32_t(c.b0) << 16 | uint32_t(c.b1) << 8 | uint32_t(c.b2);
}

// Firms are passed here as well as plain buildings, so both are coloured by the same rating.
int32_t map_land_value(const Building& building) {
    return building.get_land_cost_rating();
}
} // namespace

// Runs from blue for cheap land to red for dear, with no green. 0 gives 0xFF0800C4, 50 gives
// 0xFF690063 and 100 gives 0xFFCA0002; values outside 0 to 100 take the colour of the nearer end.
uint32_t mini_map_land_colour(int32_t land_value) {
    const float v = float(std::clamp(land_value, 0, 100)) / 100.0f;
    const uint32_t r = uint32_t(int32_t(194.0f * v + 8.0f)), b = uint32_t(int32_t(196.0f - 194.0f * v));
    return 0xFF000000u + r * 0x10000u + b;
}

// Red and blue rise together, so a loss is dark and a profit bright. -1000 gives 0xFF080002, 0
// gives 0xFF690063 and 1000 gives 0xFFCA00C4; anything beyond those limits looks the same as the
// limit.
uint32_t mini_map_profit_colour(float profit) {
    // Limited first as a float, so that a huge value cannot overflow the conversion.
    const int32_t limited = int32_t(std::clamp(profit, -1000.0f, 1000.0f));
    const float q = float(limited) / 1000.0f;
    const uint32_t r = uint32_t(int32_t(97.0f * q + 105.0f)), b = uint32_t(int32_t(97.0f * q + 99.0f));
    return 0xFF000000u + r * 0x10000u + b;
}

namespace {
// The colour of a cell held by the occupier, over the road layer's colour `t`.
uint32_t map_occupier_colour(Occupier* o, uint32_t t, int32_t view_mode, int32_t filter, bool wizard_shown) {
    // With nobody on the cell, a plain road keeps its colour. Any other road layer colour,
    // MAP_OTHER included, gives way to the clear one.
    if (!o) return t == MAP_PLAIN ? t : MAP_NO_OCCUPIER;
    switch (o->occupier_type) {
    case MAP_TYPE_PLACE:
        // A place has no colour of its own and lets the road layer's through.
        return t;
    case MAP_TYPE_BUILDING: {
        Building* b = o->as_building();
        if (!b) return t;
        // A building's status is not kept apart from its sale mode here: every building
        // takes its mode's colour.
        if (view_mode == 0) return wizard_shown ? MAP_WIZARD : MAP_BUILDING;
        // Buildings have no profit colour, so in the profit view they all take the same clear one
        // and the firms stand out.
        if (view_mode == 1) return MAP_BUILDING;
        if (view_mode == 2) return map_land_colour(map_land_value(*b));
        return t;
    }
    case MAP_TYPE_FIRM: {
        Firm* f = o->as_firm();
        if (!f) return t;
        uint32_t mode_colour = t;
        if (view_mode == 0)
            mode_colour = map_group_colour(f->group_recno);
        else if (view_mode == 1)
            mode_colour = map_profit_colour(*f);
        else if (view_mode == 2)
            mode_colour = map_land_colour(map_land_value(*f));
        else
            return t;
        // Group 1 is the player's. Filter 0 shows everyone, 1 the player's firms and 2 the
        // others'. A firm filtered out gets a clear colour in place of its mode's: group 3 under
        // filter 1 becomes MAP_OPPONENT_HIDDEN.
        if (f->group_recno == 1) {
            if (filter == 0 || filter == 1) return mode_colour;
            if (filter == 2) return MAP_PLAYER_HIDDEN;
        } else {
            if (filter == 0 || filter == 2) return mode_colour;
            if (filter == 1) return MAP_OPPONENT_HIDDEN;
        }
        return t;
    }
    case MAP_TYPE_PLAIN:
        return MAP_PLAIN;
    case MAP_TYPE_EMPTY:
        // Empty sites turn opaque in every view mode while a build panel is up, whereas buildings
        // do so in view mode 0 alone.
        return wizard_shown ? MAP_WIZARD : MAP_EMPTY;
    default:
        return MAP_OTHER;
    }
}
} // namespace

// pitch_words is the distance between rows in 32-bit texels, not bytes, and must be at least the
// city's width. The city is only read. A missing layer counts as id 0 in every cell.
void mini_map_colour_cells(const City& city, int32_t view_mode, int32_t filter, bool wizard_shown,
                           uint32_t* texels, int32_t pitch_words) {
    const int32_t width = city.width, height = city.height;
    // Each texel is worked out whole and written once: the road layer's colour, then the
    // occupier over it. (Written in two passes, the second read every texel back from the
    // locked texture, a third of the build.) A building, a firm or a road covers many cells
    // side by side: a cell with the same occupiers as the one before takes its colour, not
    // the occupier's record and its figures again. It also covers the same cells of the rows
    // below, and a street holds the same restaurants again and again: the colours already
    // worked out are kept by occupier and road colour, which decide a cell's colour within one
    // build.
    int32_t road_key = INT32_MIN, occupier_key = INT32_MIN; // no cell's id: cells hold 16 bits
    uint32_t road_colour = MAP_NO_OCCUPIER, under = 0, colour = 0;
    struct Known {
        int32_t occupier = INT32_MIN;
        uint32_t under = 0, colour = 0;
    };
    // A small direct-mapped cache with one entry per slot. It lives for a single call, so no
    // colour can outlast a change of mode, filter, owner or figures.
    Known known[256];
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = texels + size_t(y) * size_t(pitch_words);
        for (int32_t c = 0; c < width; ++c) {
            // Column 0 shows the city's highest x. With a width of 100, row 2 runs from cell 299
            // at c = 0 down to cell 200 at c = 99.
            const int32_t cell = (width - 1 - c) + y * width;
            const int32_t road_id = city.road_cells ? city.road_cells[cell] : 0;
            if (road_id != road_key) {
                road_key = road_id;
                // Roads have their own array, so the same number in road_cells and in cells names
                // two different occupiers.
                const Occupier* road = map_occupier_at(road_occupier_array, city.road_cells, cell);
                road_colour = !road                                   ? MAP_NO_OCCUPIER
                              : road->occupier_type == MAP_TYPE_PLAIN ? MAP_PLAIN
                                                                      : MAP_OTHER;
            }
            const int32_t occupier_id = city.cells ? city.cells[cell] : 0;
            // The road colour is tested as well as the occupier, because places and empty cells
            // take their result from what lies under them.
            if (occupier_id != occupier_key || road_colour != under) {
                occupier_key = occupier_id;
                under = road_colour;
                // Mixing in the road colour gives one occupier different slots over different
                // roads: occupier 5 falls in slot 99 over MAP_PLAIN and in slot 58 over
                // MAP_NO_OCCUPIER.
                Known& k = known[(uint32_t(occupier_id) ^ (road_colour >> 3)) & 255u];
                // Slots are shared, for example by occupiers 5 and 261 over the same road, so both
                // keys are compared. A clash just overwrites the older entry and costs a new
                // lookup later.
                if (k.occupier != occupier_id || k.under != road_colour) {
                    k.occupier = occupier_id;
                    k.under = road_colour;
                    k.colour = map_occupier_colour(map_occupier_at(occupier_array, city.cells, cell),
                                                   road_colour, view_mode, filter, wizard_shown);
                }
                colour = k.colour;
            }
            row[c] = colour;
        }
    }
}

int32_t MiniMap::map_width() const {
    return city ? city->width : 0;
}

int32_t MiniMap::map_height() const {
    return city ? city->height : 0;
}

// How many screen pixels one cell's side takes. The larger side decides: 100 cells give 1, 50 give
// 2, and 40 by 30 gives 2. A city above 100 cells would divide to 0 and is raised to 1, since
// detect divides by this value; the panel grows instead.
int32_t MiniMap::cell_pixels() const {
    constexpr int32_t MAP_AREA = 100;
    const int32_t larger = std::max(map_width(), map_height());
    return larger > 0 ? std::max(1, MAP_AREA / larger) : 1;
}

void MiniMap::init() {
    visible = 0;
    overlay_built = 0;
    show_mode = 0;
    overlay_mode = 0;
    close_time = 0;
    std::fill(std::begin(textures), std::end(textures), nullptr);
    city = overlay_city = nullptr;
    // The order is left, right, top, bottom, with the last pixel included: 1024 by 768 gives 0,
    // 1023, 0, 767.
    screen_rect[0] = 0, screen_rect[1] = cur_display_mode.width - 1;
    screen_rect[2] = 0, screen_rect[3] = cur_display_mode.height - 1;
    extra_height = extra_width = 0;
}

void MiniMap::deinit() {
    for (Button* b : {&close_button, &all_button, &mine_button, &opponents_button, &ownership_button,
                      &profit_button, &land_value_button})
        b->deinit();
    for (Button& b : landmark_buttons)
        b.deinit();
    release_textures();
}

// The flag is cleared along with the texture, because build_overlay returns at once while it is
// set.
void MiniMap::release_overlay() {
    if (textures[OVERLAY]) texture_manager.release(textures[OVERLAY]);
    textures[OVERLAY] = nullptr;
    overlay_built = 0;
}

void MiniMap::release_textures() {
    // Taken by reference so that the slot itself is cleared and a second call finds nothing to
    // release.
    for (Texture*& t : textures) {
        if (t) texture_manager.release(t);
        t = nullptr;
    }
    overlay_built = 0;
}

// Can be called again at any time: buttons that exist are moved or kept, and texture slots that
// are filled stay as they are. An overlay made for another city is dropped first, since its size
// and colours belong to that city.
void MiniMap::relayout() {
    city = city_view.get_city();
    if (city != overlay_city && textures[OVERLAY]) release_overlay();
    const int32_t width = map_width(), height = map_height();
    panel_right = int16_t(screen_rect[1] - 64);
    // The panel grows to the left by whatever the city has above 100 cells. On a screen 1024 wide
    // panel_right is 959, so panel_left is 855 for a city of 100 cells and 795 for one of 160.
    panel_left = int16_t(panel_right - 104 - std::max(width - 100, 0));
    extra_width = int16_t(std::max(width - 100, 0));
    extra_height = int16_t(std::max(height - 100, 0));
    const int16_t L = panel_left, dy = extra_height;
    BmpRes* set = &mini_map_res;
    struct Mode {
        Button* button;
        int16_t y;
        const char *up, *down, *over, *help;
    };
    // The order is that of show_mode's values 0, 1 and 2, which detect and sync_buttons also rely
    // on.
    const Mode modes[3] = {{&ownership_button, 76, "OWNERU", "OWNERD", "OWNERO", "OwnShow"},
                           {&profit_button, 108, "PROFITU", "PROFITD", "PROFITO", "ProShow"},
                           {&land_value_button, 140, "LANDVAU", "LANDVAD", "LANDVAO", "ValShow"}};
    for (const Mode& m : modes) {
        if (!m.button->created)
            m.button->init(int16_t(L + 3), m.y, set, m.up, m.down, m.over, nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
        else
            m.button->move(int16_t(L + 3), m.y, int16_t(L + 30), int16_t(m.y + 27), 0);
        m.button->set_help_key(m.help);
    }
    // The step between filter buttons, widened with the panel: 34 up to 100 cells, and 2 * 160 / 5
    // - 5 = 59 for 160.
    const int16_t s = int16_t(width > 100 ? 2 * width / 5 - 5 : 34);
    // Here y holds the button's column, 0 to 2, and not a coordinate; all three share one row
    // below the map.
    const Mode filters[3] = {{&all_button, 0, "ALLRESTU", "ALLRESTD", "ALLRESTO", "AllShow"},
                             {&mine_button, 1, "MYRESTU", "MYRESTD", "MYRESTO", "MyShow"},
                             {&opponents_button, 2, "OPPRESTU", "OPPRESTD", "OPPRESTO", "ComShow"}};
    for (const Mode& f : filters) {
        const int16_t x = int16_t(L + 24 + f.y * s), y = int16_t(179 + dy);
        if (!f.button->created)
            f.button->init(x, y, set, f.up, f.down, f.over, nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
        else
            f.button->move(x, y, int16_t(L + 55 + f.y * s), int16_t(202 + dy), 0);
        f.button->set_help_key(f.help);
        // The filter is fixed to the player's restaurants; its buttons never take input.
        f.button->head.enabled = 0;
    }
    for (int32_t i = 0; i < LANDMARKS; ++i) {
        Button& b = landmark_buttons[i];
        const int16_t x = int16_t(screen_rect[1] + map_landmarks[i].dx),
                      y = int16_t(screen_rect[2] + map_landmarks[i].dy);
        if (!b.created)
            b.init(x, y, set, "lndMarkU", "lndMarkU", "lndMarkO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
        else
            b.move(x, y, -1, -1, 0);
        b.set_help_key(map_landmarks[i].help);
    }
    // Never moved afterwards: it hangs from panel_right, which follows the screen's edge and not
    // the city's size.
    if (!close_button.created)
        close_button.init(int16_t(panel_right + 39), 33, set, "CLOSEU", "CLOSED", "CLOSEO", nullptr, 1, 0, 0,
                          1, 1, 0, 0, 0);
    close_button.set_help_key("CloseMap");
    // Must come before build_overlay below, which reads it. With 1, the player's restaurants take
    // their mode's colour and the others' a clear one.
    overlay_mode = 1;
    if (!textures[SHEET]) textures[SHEET] = take_screen_texture("MINIMAP");
    for (int i = 0; i < 4; ++i)
        if (!textures[PICTURE_1 + i]) textures[PICTURE_1 + i] = take_screen_texture(map_picture_names[i]);
    // An overlay still held for the same city is kept with its old colours; refresh_overlay is
    // what brings them up to date.
    if (!textures[OVERLAY]) build_overlay();
    overlay_city = city;
}

// The textures stay held, so reopening within TEXTURE_DELAY finds them in their slots; update
// frees them after that.
void MiniMap::close() {
    visible = 0;
    close_time = sys.frame_time_ms;
}

// Recolours the map after a change in the city. It does nothing when no overlay is held, as the
// next relayout will then build one anyway, and it does not ask whether the panel is visible.
void MiniMap::refresh_overlay() {
    if (!city_view.get_city() || !textures[OVERLAY]) return;
    // The game the map was laid out for may have ended since, its city freed (a new game's start
    // closes the panels of the old): the layout follows the city shown first.
    if (city != city_view.get_city()) relayout();
    rebuild_overlay();
}

void MiniMap::rebuild_overlay() {
    release_overlay();
    build_overlay();
}

void MiniMap::build_overlay() {
    if (overlay_built || !city) return;
    const int32_t width = city->width, height = city->height;
    // A city without cells gets no texture, and disp then leaves the overlay out.
    if (width <= 0 || height <= 0) return;
    if (!textures[OVERLAY]) {
        auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
        if (!t) return; // no device: nothing can be drawn
        t->create(width, height, 1, MAP_FORMAT_A8R8G8B8, MAP_MANAGED_POOL);
        textures[OVERLAY] = t;
    }
    auto* t = static_cast<Texture2D*>(textures[OVERLAY]);
    GfxLockedRect rect = {};
    if (!t->lock_level0(&rect, 0)) return;
    // Kept after the upload, because draw_overlay searches these texels for runs. The rows are
    // packed with no gap, which is why width serves as the pitch below.
    overlay_texels.assign(size_t(width) * size_t(height), 0);
    mini_map_colour_cells(*city, show_mode, overlay_mode, map_wizard_shown(), overlay_texels.data(), width);
    // Copied row by row because the texture's pitch is in bytes and may exceed the row's own size:
    // 100 cells fill 400 bytes, whatever the pitch is.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(rect.bits) + size_t(y) * size_t(rect.pitch),
                    overlay_texels.data() + size_t(y) * size_t(width), size_t(width) * 4);
    t->unlock_level0();
    overlay_built = 1;
}

// The pressed state is derived afresh from the two mode values at each draw, so exactly one button
// of a group looks pressed while its value is 0 to 2.
void MiniMap::sync_buttons() {
    Button* modes[3] = {&ownership_button, &profit_button, &land_value_button};
    Button* filters[3] = {&all_button, &mine_button, &opponents_button};
    for (int i = 0; i < 3; ++i) {
        modes[i]->pressed = show_mode == i;
        filters[i]->pressed = overlay_mode == i;
    }
}

// Gives the map cell under a screen point, with x mirrored as in the overlay. A cell is 256 world
// units wide. The clamps include width and height themselves, so the result runs from -1 to width
// - 1 and from 0 to height: fit for drawing lines, not for indexing cells.
void MiniMap::pick_ground_cell(int32_t sx, int32_t sy, int32_t* cell_x, int32_t* cell_y) const {
    float wx = 0, wy = 0;
    city_view.pick_ground_point(sx, sy, &wx, &wy, 0.0f);
    const int32_t width = map_width(), height = map_height();
    int32_t cx = int32_t(wx / 256.0f), cy = int32_t(wy / 256.0f);
    cx = std::clamp(cx, 0, width);
    cy = std::clamp(cy, 0, height);
    *cell_x = width - 1 - cx;
    *cell_y = cy;
}

// One texel a pixel, or on a small city's larger cells a quad for each run of equal texels in
// a row, stretched from that run's first texel: a whole texture magnified would be sampled
// half a texel off at its far edge, and the cells would not line up with the grid.
void MiniMap::draw_overlay(int32_t x0, int32_t y0) {
    const int32_t k = cell_pixels(), width = map_width(), height = map_height();
    // The size test also covers texels built for a city of other dimensions, which the loop below
    // would read out of bounds.
    if (k == 1 || overlay_texels.size() != size_t(width) * size_t(height)) {
        view_2d.draw_texture(x0, y0, textures[OVERLAY], MAP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
        return;
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = overlay_texels.data() + size_t(y) * size_t(width);
        for (int32_t c = 0; c < width;) {
            int32_t last = c;
            // Extends the run to its last equal texel. With k = 2, equal texels in columns 10 to
            // 13 become one quad from x0 + 20 to x0 + 27.
            while (last + 1 < width && row[last + 1] == row[c])
                ++last;
            if (row[c] >> 24) // a clear run shows the panel: nothing to draw
                view_2d.draw_texture(x0 + c * k, y0 + y * k, textures[OVERLAY], MAP_WHITE, 0, 0, MAP_POINT_FILTER,
                                     c, y, c, y, 0, x0 + (last + 1) * k - 1, y0 + (y + 1) * k - 1, 0.0f);
            c = last + 1;
        }
    }
}

// The layer bits choose the pass: 1 draws the panel and map, 2 the outline of the camera's view, 4
// the title. The buttons are handed every pass and sort it out themselves.
int32_t MiniMap::disp(uint8_t layer) {
    if (!visible) return 0;
    BmpRes* set = &mini_map_res;
    const int32_t L = panel_left, R = panel_right, dy = extra_height;
    if (layer & 1) {
        struct Piece {
            int32_t x, x2;
            const char* name;
        };
        // Each piece in three bands: its top, one row stretched by the extra height, its bottom.
        const Piece pieces[3] = {{L, -1, "panelLt"}, {R, -1, "panelRt"}, {L + 104, R - 1, "panelCt"}};
        for (const Piece& p : pieces) {
            if (p.x2 >= 0 && p.x2 < p.x) continue; // no centre piece for a city 100 cells wide
            // Picture rows 0 to 119 land on y 32 to 151. With an extra height of 60, row 120 is
            // stretched over y 152 to 211 and the rest starts at 212.
            view_2d.draw_bitmap(p.x, 32, p.name, set, MAP_WHITE, 0, 0, 0, -1, 0, -1, 119, 0, p.x2, -1, 0.0f);
            if (dy > 0)
                view_2d.draw_bitmap(p.x, 152, p.name, set, MAP_WHITE, 0, 0, 0, -1, 120, -1, 120, 0, p.x2,
                                    152 + dy - 1, 0.0f);
            view_2d.draw_bitmap(p.x, 152 + dy, p.name, set, MAP_WHITE, 0, 0, 0, -1, 121, -1, -1, 0, p.x2, -1,
                                0.0f);
        }
        if (show_mode == 1)
            view_2d.draw_bitmap(L + 86, 56, "scabar", set, MAP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                                0.0f);
        if (show_mode == 2) {
            const int32_t id = city ? city->city_res_id : 0;
            // The id is used directly as a texture slot, so it is held to the four pictures. The
            // picture goes down before the overlay, which must lie on top of it.
            if (id >= 1 && id <= 4 && textures[id])
                view_2d.draw_texture(L + 46, 69, textures[id], MAP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0,
                                     L + 146 + extra_width, 169 + dy, 0.0f);
            view_2d.draw_bitmap(L + 86, 56, "scabar2", set, MAP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                                0.0f);
        }
        // The map's top left corner is L + 47, 70. The view outline below and the click test in
        // detect repeat these numbers, so they have to change together.
        if (textures[OVERLAY]) draw_overlay(L + 47, 70);
    }
    if ((layer & 2) && city) {
        int32_t cx[4], cy[4];
        // Top left, top right, bottom left, bottom right. The lines below join 0-1, 0-2, 2-3 and
        // 1-3, which gives the outline without its diagonals; the top edge is the yellow one.
        const int32_t corners[4][2] = {{screen_rect[0], screen_rect[2]},
                                       {screen_rect[1], screen_rect[2]},
                                       {screen_rect[0], screen_rect[3]},
                                       {screen_rect[1], screen_rect[3]}};
        const int32_t k = cell_pixels();
        for (int i = 0; i < 4; ++i) {
            pick_ground_cell(corners[i][0], corners[i][1], &cx[i], &cy[i]);
            // k / 2 moves the point to the middle of its cell: cell 10 with k = 2 lies 21 pixels
            // in from the map's edge.
            cx[i] = L + 47 + cx[i] * k + k / 2, cy[i] = 70 + cy[i] * k + k / 2;
        }
        constexpr uint32_t YELLOW = 0xFFFFFF00, RED = 0xFFFF0000;
        view_2d.draw_line(cx[0], cy[0], cx[1], cy[1], YELLOW, YELLOW);
        view_2d.draw_line(cx[0], cy[0], cx[2], cy[2], RED, RED);
        view_2d.draw_line(cx[2], cy[2], cx[3], cy[3], RED, RED);
        view_2d.draw_line(cx[1], cy[1], cx[3], cy[3], RED, RED);
    }
    if (layer & 4)
        font_verdana10_bold_outline.put(int16_t(L + 26), 36, t_basic.minimap_1(), MAP_WHITE, -1, 0, 0, 0, 0,
                                        1.0f, 1.0f);
    // Must precede the drawing of the buttons, or they would show the state from before the last
    // change.
    sync_buttons();
    for (Button* b : {&close_button, &all_button, &mine_button, &opponents_button, &ownership_button,
                      &profit_button, &land_value_button})
        if (b->created) b->disp(layer);
    // Without a city the id is 0, which no landmark has, so none is drawn.
    const int32_t id = city ? city->city_res_id : 0;
    for (int32_t i = 0; i < LANDMARKS; ++i)
        if (map_landmarks[i].city_res_id == id && landmark_buttons[i].created)
            landmark_buttons[i].disp(layer);
    return 1;
}

// Tries the close button, the mode buttons and then the map itself, and returns 1 at the first
// that takes the input.
int32_t MiniMap::detect() {
    if (!visible) return 0;
    if (close_button.created && close_button.detect()) {
        close();
        return 1;
    }
    // A view-mode or filter button sets its value; a held overlay takes the new colours.
    struct Choice {
        Button* buttons[3];
        int16_t* value;
    };
    const Choice choices[2] = {{{&ownership_button, &profit_button, &land_value_button}, &show_mode},
                               {{&all_button, &mine_button, &opponents_button}, &overlay_mode}};
    for (const Choice& c : choices) {
        for (int i = 0; i < 3; ++i) {
            if (!c.buttons[i]->created || !c.buttons[i]->detect()) continue;
            *c.value = int16_t(i);
            // The new value is stored first because the build reads it. With no overlay held, the
            // value simply waits for the next build.
            if (textures[OVERLAY]) rebuild_overlay();
            return 1;
        }
    }
    for (Button& b : landmark_buttons)
        if (b.created) b.detect(); // only their help tips
    if (input_device.left_held) {
        // The position is where the button went down, not where the pointer is now, so dragging
        // does not pan: the camera is sent to the same cell for as long as the button is held.
        const int32_t x = input_device.left_button.press_x, y = input_device.left_button.press_y;
        const int32_t width = map_width(), height = map_height(), x0 = panel_left + 47, k = cell_pixels();
        if (x > x0 && x < x0 + width * k && y > 70 && y < 70 + height * k) {
            // Rounding up before mirroring keeps cell_x within 0 to width - 1 inside the open
            // range tested above. With a width of 50 and k = 2, an offset of 1 gives cell 49 and
            // an offset of 99 gives cell 0.
            const int32_t cell_x = width - (x - x0 + k - 1) / k, cell_y = (y - 70) / k;
            city_view.move_camera_to(float(cell_x * 256), float(cell_y * 256), false);
            return 1;
        }
    }
    return 0;
}

void MiniMap::update() {
    if (!visible) {
        // A close_time of 0 means the map has not been closed since init, so there is nothing to
        // time. Once the delay has passed this runs on each update, finding the slots already
        // empty.
        if (close_time > 0 && sys.frame_time_ms - close_time >= TEXTURE_DELAY) release_textures();
        return;
    }
    // The map gives way as soon as a restaurant is selected in the city view; close also starts
    // the delay above.
    if (city_view.get_selected_firm()) close();
}
