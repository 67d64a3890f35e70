/*
 * Turns a tutorial's text file into a list of message boxes and leads the player through them.
 * start() clears the old state, reads the file, places the panel on the first box and runs that
 * tutorial's start action; next_step() moves one box on and sets the finished flag at the last.
 * The panel asks for the current box here and, on completion, calls on_end() and then reset().
 * Saving is forbidden from start() until free_boxes() runs.
 */
#include "game/Tutorial.h"

#include "audio/SoundMan.h"
#include "core/FileTxt.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/IngreRes.h"
#include "game/CampaignVarArray.h"
#include "game/Game.h"
#include "game/TutorialPanel.h"
#include "game/TutorialSteps.h"
#include "item/UnitNameRes.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/BotBar.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "ui/Font2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr int32_t SECTION_WORD = 9; // characters of a section word that count
constexpr int32_t SELECT_CURSOR = 8;
constexpr int32_t WALL_TOGGLE_MODE = 2;
constexpr int32_t TEXT_LINE_SPACING = 2;
constexpr int32_t TEXT_MARGIN = 41;  // the panel's frame around the text, across
constexpr int32_t FRAME_HEIGHT = 55; // and down
constexpr int32_t INGREDIENT_KIND = 1;

enum Section { NONE, MESSAGE, POSITION, DIMENSION, HINT };

// The section of a line ("[WORD]..."), and where the rest of the line after "]" starts.
Section section_of(const char* line, const char** rest) {
    if (line[0] != '[') return NONE;
    const char* close = std::strchr(line, ']');
    if (!close) return NONE;
    char word[SECTION_WORD + 1] = {};
    // DIMENSION has exactly nine letters, so the longest section word fits whole and the zeroed
    // tenth byte ends it. Longer words are cut to nine before the comparison.
    const size_t n = std::min<size_t>(size_t(close - line - 1), SECTION_WORD);
    std::memcpy(word, line + 1, n);
    *rest = close + 1;
    static const struct {
        const char* word;
        Section section;
    } words[] = {{"MESSAGE", MESSAGE}, {"POSITION", POSITION}, {"DIMENSION", DIMENSION}, {"HINT", HINT}};
    for (const auto& w : words)
        if (strcasecmp(word, w.word) == 0) return w.section;
    // A line with an unknown word counts as plain text, and read_boxes() then keeps it whole,
    // bracket included.
    return NONE;
}

bool ends_number(char c) {
    return c == ',' || c == ' ' || c == '\r' || c == '\n' || c == 0;
}

// One number at *pos: it must start and end with a digit, else it reads as 0 and the
// position stays; a number read moves past its one separator.
int32_t read_number(const char** pos) {
    const char* p = *pos;
    const char* end = p;
    while (!ends_number(*end))
        ++end;
    // Just one separator is skipped after a number: "120,40" reads as 120 and 40, but "120, 40"
    // reads as 120 and 0, because the second read starts on the blank. A minus sign gives 0 too,
    // and since the position stays, so do the reads after it.
    if (end == p || !std::isdigit(uint8_t(*p)) || !std::isdigit(uint8_t(end[-1]))) return 0;
    const int32_t value = std::atoi(p);
    *pos = *end ? end + 1 : end;
    return value;
}

// Appends `from` to the box text while it stays under its size.
void append_text(TutorialBox& box, const char* from) {
    size_t len = std::strlen(box.text);
    // Text past 1499 characters is dropped; the last byte is kept for the terminating zero.
    while (*from && len < size_t(TutorialBox::TEXT_SIZE - 1))
        box.text[len++] = *from++;
    box.text[len] = 0;
}

// The first paragraph, with runs of blanks squeezed to one.
void set_first_paragraph(TutorialBox& box, const char* from) {
    size_t len = 0;
    char last = 0;
    for (; *from && len < size_t(TutorialBox::TEXT_SIZE - 1); ++from) {
        // Only this first paragraph is squeezed; lines added by append_text() keep their blanks.
        if (*from == ' ' && last == ' ') continue;
        box.text[len++] = last = *from;
    }
    box.text[len] = 0;
}

void frame_firm(Firm* firm) {
    city_view.select_occupier(firm->recno, firm->get_floor_count());
    mouse_cursor.set_cursor(SELECT_CURSOR);
    city_view.stop_camera_follow();
    city_view.focus_on_occupier(firm->recno, false, false);
}

} // namespace

// ---- reading ------------------------------------------------------------------------------

void Tutorial::file_name(int32_t n, char out[32]) {
    // Always two digits: 3 gives tut03.res and 11 gives tut11.res.
    std::snprintf(out, 32, "TUTORIAL\\tut%d%d.res", (n / 10) % 10, n % 10);
}

int32_t Tutorial::measured_height(const char* text, int32_t width) {
    int16_t lines = 0, first = 0;
    // The wrap width must match the area the panel's disp() writes in, x1 + 16 to x2 - 24: a box
    // 300 wide wraps at 259. Change one without the other and the height no longer fits the lines.
    font_verdana_12.count_lines(0, 0, int16_t(width - TEXT_MARGIN), int16_t(cur_display_mode.height - 1),
                                text, TEXT_LINE_SPACING, &lines, &first, 1.0f, 1.0f);
    // Five lines in a font 14 high give 5 * 16 + 55 = 135.
    return lines * (font_verdana_12.height + TEXT_LINE_SPACING) + FRAME_HEIGHT;
}

void Tutorial::load() {
    char name[32];
    file_name(tutorial_number, name);
    FileTxt file; // a missing file stops in the reader, naming it
    if (!file.file_open(name)) return;
    read_boxes(file.text);
}

// A line either opens a section or adds a paragraph to the newest box. A box's text has to stand
// before its DIMENSION line, where the height is measured from the text read so far. POSITION
// closes the text: plain lines after it are ignored until the next MESSAGE.
void Tutorial::read_boxes(const char* text) {
    box_count = 0;
    boxes.clear();
    boxes.shrink_to_fit();
    boxes.resize(FIRST_ROOM);
    bool open_for_text = false;
    char line[LINE_SIZE];
    const char* p = text;
    // The text ends at the end mark, so a file cut short ends its last box where it stops.
    while (*p != FileTxt::END_MARK && *p) {
        int32_t n = 0;
        while (*p != '\r' && *p != '\n' && *p != FileTxt::END_MARK && *p) {
            // Characters past 999 are not stored, but p still runs to the line's end, so the
            // surplus is not taken for a new line.
            if (n < LINE_SIZE - 1) line[n++] = *p;
            ++p;
        }
        line[n] = 0;
        // CR LF, a lone CR and a lone LF each end one line, so an empty line counts as a line.
        if (*p == '\r') ++p;
        if (*p == '\n') ++p;

        const char* rest = nullptr;
        const Section section = section_of(line, &rest);
        // Looked up again for each line, because growing the vector moves the boxes and leaves
        // older pointers dangling.
        TutorialBox* box = box_count ? &boxes[size_t(box_count - 1)] : nullptr;
        switch (section) {
        case MESSAGE:
            if (box_count >= MAX_BOXES) return; // no room past the count's range
            ++box_count;
            // Room starts at 20 boxes; the 21st raises it to 30.
            if (box_count > int32_t(boxes.size())) boxes.resize(boxes.size() + ROOM_STEP);
            box = &boxes[size_t(box_count - 1)];
            *box = TutorialBox();
            set_first_paragraph(*box, rest);
            open_for_text = true;
            break;
        case POSITION:
            // A section line before the first MESSAGE has no box to fill and is ignored.
            if (!box) break;
            box->x = read_number(&rest);
            box->y = read_number(&rest);
            open_for_text = false;
            break;
        case DIMENSION:
            if (!box) break;
            box->width = read_number(&rest);
            box->height = read_number(&rest);
            // The height given in the file is read but replaced by the measured one.
            box->height = measured_height(box->text, box->width);
            break;
        case HINT:
            if (!box) break;
            for (int32_t& h : box->hint)
                h = read_number(&rest);
            break;
        case NONE:
            // An empty line in open text also adds its paragraph break.
            if (box && open_for_text) {
                append_text(*box, "\n\n");
                append_text(*box, line);
            }
            break;
        }
    }
}

// ---- placing --------------------------------------------------------------------------------

int32_t Tutorial::anchored(int32_t at, int32_t size, int32_t reference, int32_t screen) {
    // A box whose start lies before the centred position keeps its distance from the left or top
    // edge; others keep theirs from the far edge. With a width of 300 the limit is 250: x = 100
    // stays 100 on a screen 1024 wide, while x = 500 becomes 1024 + 500 - 801 = 723.
    return at < (reference - size) / 2 ? at : screen + at - (reference + 1);
}

void Tutorial::place_panel(const TutorialBox& box) {
    const int32_t left = anchored(box.x, box.width, REFERENCE_WIDTH, cur_display_mode.width);
    const int32_t top = anchored(box.y, box.height, REFERENCE_HEIGHT, cur_display_mode.height);
    // Comes before set_rect(), because restoring a minimised panel copies its saved rectangle back
    // and would undo the new place.
    tutorial_panel.restore();
    tutorial_panel.set_rect(left, top, box.width, box.height);
}

// ---- running ----------------------------------------------------------------------------------

void Tutorial::start(int8_t n) {
    // Must come first: it zeroes the number and allows saving, and the next lines set both. It
    // leaves the finished flag alone, so that is cleared separately.
    reset();
    tutorial_number = n;
    option_menu.forbid_save();
    finished = 0;
    sys.pause_game();
    load();
    sys.pause_game();
    if (TutorialBox* box = get_cur_box()) place_panel(*box);
    on_start();
    tutorial_panel.voice_played = 0;
}

void Tutorial::next_step() {
    // With five boxes, step 4 is the last and a further call changes nothing.
    if (box_count <= 0 || step >= box_count - 1) return;
    ++step;
    TutorialSteps::format_box_text();
    tutorial_panel.restore();
    place_panel(boxes[size_t(step)]);
    // Minimising and restoring saves the new rectangle and lays the buttons out again; the panel
    // ends up open.
    tutorial_panel.minimize();
    tutorial_panel.restore();
    // Set after restore(), so the complete button replaces the next button at the panel's
    // following disp().
    if (step == box_count - 1) set_finished();
    // Makes the next disp() play this step's voice.
    tutorial_panel.voice_played = 0;
}

TutorialBox* Tutorial::get_cur_box() {
    if (box_count <= 0 || boxes.empty() || step < 0 || step >= box_count) return nullptr;
    return &boxes[size_t(step)];
}

// Zeroes the number that on_end() switches on, so the end action has to run before it.
void Tutorial::reset() {
    sound_man.stop_voice();
    box_count = 0;
    step = 0;
    disabled = 0;
    tutorial_number = 0;
    free_boxes();
}

void Tutorial::free_boxes() {
    boxes.clear();
    boxes.shrink_to_fit();
    box_count = 0;
    disabled = 0;
    option_menu.allow_save();
}

// Unlike reset(), this clears the finished flag too, and touches neither the voice nor the
// permission to save.
void Tutorial::clear() {
    boxes.clear();
    boxes.shrink_to_fit();
    box_count = step = 0;
    disabled = 0;
    tutorial_number = 0;
    finished = 0;
}

// ---- start and end actions ------------------------------------------------------------------

void Tutorial::select_firm_by_name(const char* name) {
    const int32_t record = restaurant_name_res.find(name);
    // An unknown name leaves the current selection as it was.
    if (!record) return;
    for (int32_t i = 1; i <= firm_array.size(); ++i)
        if (Firm* firm = firm_array.get_firm(i); firm && firm->name_id == record) {
            frame_firm(firm);
            return;
        }
}

// Searches only the firm selected in the city view at that moment, which is why on_start() selects
// the restaurant before asking for the chef.
Unit* Tutorial::find_tutorial_chef() {
    const Firm* firm = city_view.get_selected_firm();
    if (!firm) return nullptr;
    const int32_t first = unit_name_res.find(TUTORIAL_CHEF_FIRST_NAME);
    const int32_t last = unit_name_res.find(TUTORIAL_CHEF_LAST_NAME);
    for (int32_t n = 1; n <= firm->get_unit_count(); ++n) {
        Unit* unit = firm->get_unit(n);
        const StaffInfo* staff = unit ? staff_res.get_staff(unit->staff_id) : nullptr;
        if (staff && staff->first_name_id == first && staff->last_name_id == last) return unit;
    }
    return nullptr;
}

void Tutorial::on_start() {
    switch (tutorial_number) {
    case 1:
        city_view.wall_display = WALL_TOGGLE_MODE;
        break;
    case 2:
    case 3:
    case 4:
    case 7:
        select_firm_by_name(TUTORIAL_RESTAURANT);
        break;
    case 6:
        select_firm_by_name(SECOND_TUTORIAL_RESTAURANT);
        if (Unit* chef = find_tutorial_chef())
            chef->add_inventory_item(INGREDIENT_KIND, int16_t(ingred_res.find_code(TUTORIAL_CHEF_INGREDIENT)),
                                     100.0f, 100, 100.0f);
        break;
    case 8:
        select_firm_by_name(MAIN_CHARACTER_RESTAURANT);
        break;
    case 11: {
        tutorial_panel.tutorial11_chef_unit = campaign_var_array.get_int("Tut11ChefRecno");
        const Unit* chef = unit_array.get_unit(tutorial_panel.tutorial11_chef_unit);
        // If the unit is not found or has no firm, the view stays where it is.
        if (Firm* firm = chef ? chef->get_firm() : nullptr) frame_firm(firm);
        break;
    }
    default:
        break;
    }
}

void Tutorial::on_end() {
    switch (tutorial_number) {
    case 4:
        bot_menu_bar.set_game_speed(1, 0);
        break;
    case 6:
        // Empties the whole inventory from the last item back, not just the ingredient given at
        // the start.
        if (Unit* chef = find_tutorial_chef())
            while (!chef->inventory.empty())
                chef->remove_inventory_item(int32_t(chef->inventory.size()));
        game_option.warn_campaign_2 = 0;
        break;
    case 7:
        // These campaign variables are removed here so that they do not outlast their tutorial.
        for (const char* name : {"Tut7StartTime", "Tut7EndTime", "Tut7Performer"})
            campaign_var_array.remove(name);
        break;
    case 10:
        campaign_var_array.remove("Tut10Supplier");
        break;
    case 11:
        campaign_var_array.remove("Tut11ChefRecno");
        break;
    default:
        break;
    }
}

void run_recorded_tutorial(int8_t n) {
    // While tutorials are disabled no boxes are read, yet the number is still recorded and the
    // panel opened. start() has already placed the panel by the time of the reset below, which
    // keeps the rectangle.
    if (!tutorial_state.disabled) tutorial_state.start(n);
    cur_game.tutorial_id = n;
    tutorial_panel.reset();
    tutorial_panel.open();
}
