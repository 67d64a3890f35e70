// The load and save panel's drawing: the frame, the list, the details of the selected save, the
// scroll bar and the two windows over it, and the help areas of every pass.
#include "screens/front/GameOpti.h"

#include "core/DateInfo.h"
#include "game/Help.h"
#include "save/GameFile.h"
#include "screens/TutorialGate.h"
#include "tables/T_BASIC.h"
#include "tables/T_GAMEOP.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
// Colours here are 0xAABBGGRR, so the red byte is the lowest and alpha the highest.
constexpr uint32_t PANEL_WHITE = 0xFFFFFFFF;
constexpr uint32_t PANEL_BLACK = 0xFF000000;
constexpr uint32_t NEW_SAVE_YELLOW = 0xFF33FFFF; // red 255, green 255, blue 51
// Glyphs take the text's colour: texture times colour.
constexpr int16_t GLYPH_STAGES = 2;
// A Windows FILETIME counts 100-nanosecond ticks, ten million to the second, from the start of
// 1601.
constexpr uint64_t FILETIME_TICKS = 10000000ULL;
// Seconds between the start of 1601 and the start of 1970, where Unix time begins.
constexpr int64_t FILETIME_TO_UNIX = 11644473600LL;

void panel_bitmap(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, PANEL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// Draws one line centred in height between y1 and y2; a caller with limited room passes the right
// edge as max_x.
void text_at(Font2D& font, int32_t x, int32_t y1, int32_t y2, const char* text, uint32_t colour,
             int32_t max_x = -1) {
    font.put_vcentre(int16_t(x), int16_t(y1), int16_t(y2), text, colour, int16_t(max_x), 0, GLYPH_STAGES,
                     GLYPH_STAGES, 0, 1.0f, 1.0f);
}

void wrapped(Font2D& font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour) {
    font.put_paragraph(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, 0, 1, GLYPH_STAGES,
                       GLYPH_STAGES, 0, 1.0f, 1.0f, 0, -1);
}
} // namespace

// Cuts the fraction off the hour: 750 minutes give 12 and PM, 845 give hour 14 and so 2 and PM.
// Hours 0 to 12 come back unchanged, so half past midnight reads as hour 0, not 12.
int32_t GameOpti::twelve_hour(float minutes, bool* pm) {
    const int32_t h = int32_t(minutes / 60.0f);
    if (h < 13) {
        *pm = h == 12;
        return h;
    }
    *pm = true;
    return h == 24 ? 0 : h - 12;
}

// The result points into the argument and lives only as long as it does. "SAVE\MVAUTO.SAV" gives
// "MVAUTO.SAV"; a name without a backslash comes back whole.
const char* GameOpti::bare_file_name(const char* file_name) {
    const char* slash = std::strrchr(file_name, '\\');
    return slash ? slash + 1 : file_name;
}

void GameOpti::save_date_text(uint64_t utc_file_time, char* out, int32_t size) {
    // The ticks are divided while unsigned and made signed before the offset comes off, so a time
    // before 1970 turns negative instead of wrapping. 116444736000000000 ticks are 11644473600
    // seconds, which gives Unix time 0.
    const time_t seconds = time_t(int64_t(utc_file_time / FILETIME_TICKS) - FILETIME_TO_UNIX);
    std::tm local{};
    // A time that cannot be converted leaves an empty text, written only if the buffer has room
    // for the terminator.
    if (!localtime_r(&seconds, &local)) {
        if (size > 0) out[0] = 0;
        return;
    }
    // `tm` counts years from 1900 and months from 0, hence the two corrections.
    const int32_t day = date_info.date_to_day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    char clock[DateInfo::TIME_TEXT_SIZE];
    date_info.time_text(clock, float(local.tm_hour * 60 + local.tm_min), 0, 1);
    std::snprintf(out, size_t(size), "%s  %s\r\n\r\n", date_info.date_text(day, 0, 0), clock);
}

// A static function because `init` hands it to the scroll bar as a plain callback; with no `this`,
// it takes the bitmaps from the global panel. The cast holds as long as it is given to a
// VScrollBar only.
int32_t GameOpti::draw_list_scroll_bar(ScrollBar* bar, uint8_t layer) {
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), game_option_menu.bitmaps, LOAD_SAVE_VSCROLL_SKIN,
                              layer);
}

// The rectangles repeat the offsets `disp_details` draws at, so a line moved there has to be moved
// here too. With no save selected, or with the new-save row picked, only the panel-wide empty text
// is set.
void GameOpti::set_help_areas() {
    help.set_help_text(x1, y1, x2, y2, "", "");
    if (!selected_save()) return;
    const int32_t x = x1, y = y1;
    help.set_help_area(x + 18, y + 215, x + 188, y + 266, "CompCol");
    help.set_help_area(x + 16, y + 246, x + 188, y + 262, "CampChap");
    help.set_help_area(x + 16, y + 270, x + 188, y + 286, "GameDate");
    help.set_help_area(x + 16, y + 294, x + 188, y + 310, "GAMEFNAM");
    help.set_help_area(x + 16, y + 318, x + 188, y + 334, "SaveDate");
}

// `layer` is a bit mask: 1 draws backgrounds and pictures, 2 the colour square and frame, 4 the
// texts. Without the panel's texture in slot 0, nothing is drawn and no help area is set.
void GameOpti::disp(uint8_t layer) {
    if (!visible || !textures.get(0) || tutorial_gate_closed()) return;
    set_help_areas();
    const int32_t x = x1, y = y1;
    if (layer & 1) view_2d.draw_panel(x, y, x + WIDTH - 1, y + HEIGHT - 1, "MainPan", bitmaps, PANEL_WHITE, 0, 0, 0, 0.0f);
    ok_button.disp(layer);
    close_button.disp(layer);
    if (layer & 1) panel_bitmap(x + 191, y + 24, "BluLineV", bitmaps, -1, y + 352);
    if (layer & 4) {
        const char* title = page == LOAD_PAGE ? t_gameop.gmoptiin_43() : t_gameop.gmoptiin_42();
        text_at(font_verdana10_bold_outline, x + 15, y + 5, y + 18, title, PANEL_WHITE, x + 145);
    }
    if (GameFile* save = selected_save()) disp_details(layer, save);
    disp_rows(layer);
    scroll_bar.set_position(scroll_bar.position);
    scroll_bar.disp(layer);
    delete_button.disp(layer);
    // The windows go through all their layers inside the panel's text pass, after everything else;
    // spread over the passes, they would have the panel's texts drawn across them.
    if (layer & 4) {
        for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
            confirm_window.disp(l);
        if (page == SAVE_PAGE) {
            name_box.disp(1);
            // The field goes between the box's layers 1 and 2: over its background, but under what
            // the later layers draw.
            if (name_box_open()) disp_name_field();
            name_box.disp(2);
            name_box.disp(4);
        }
    }
}

// The name box's entry on a white field in a dark frame, so that the player sees where the
// name goes before typing it; the box's own panel is as light as the field would be.
void GameOpti::disp_name_field() {
    const TextBox& e = name_box.entry;
    const int32_t fx1 = e.x1 - NAME_FIELD_MARGIN, fy1 = e.y1 - NAME_FIELD_MARGIN;
    const int32_t fx2 = e.x2 + NAME_FIELD_MARGIN, fy2 = e.bottom() + NAME_FIELD_MARGIN;
    view_2d.draw_quad(fx1, fy1, fx2, fy2, PANEL_WHITE, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    view_2d.draw_frame(fx1, fy1, fx2, fy2, NAME_FIELD_FRAME, 2, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0.0f);
}

void GameOpti::disp_details(uint8_t layer, GameFile* save) {
    const int32_t x = x1, y = y1;
    if (layer & 2) {
        // The company colour is kept as 0xAARRGGBB.
        view_2d.draw_quad(x + COLOUR_X1, y + COLOUR_Y1, x + COLOUR_X2, y + COLOUR_Y2,
                          screen_colour_from_argb(save->company_colour), nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3,
                          0.0f);
        // The frame leaves 7 pixels around the picture on each side: the picture covers x 30 to
        // 157 and y 100 to 195, the frame 23 to 164 and 93 to 202.
        view_2d.draw_frame(x + 23, y + 93, x + 164, y + 202, PANEL_WHITE, 7, nullptr, 0, 0, 0, -1, -1, -1, -1, 0,
                           0.0f);
    }
    if (layer & 1) {
        // Null when the save's picture could not be read or decoded; the frame then stays empty.
        if (Texture* picture = thumbnail())
            view_2d.draw_texture(x + THUMB_X, y + THUMB_Y, picture, PANEL_WHITE, 0, 0, 0, 0, 0, THUMB_W - 1,
                                 THUMB_H - 1, 0, -1, -1, 0.0f);
        panel_bitmap(x + 16, y + 246, "CAMPAIGN", bitmaps);
        panel_bitmap(x + 16, y + 270, "GAMETIME", bitmaps);
        panel_bitmap(x + 16, y + 294, "SAVEDATE", bitmaps);
        panel_bitmap(x + 16, y + 318, "SAVEDATE", bitmaps);
    }
    if (!(layer & 4)) return;
    wrapped(font_verdana_12_bold, x + 16, y + 40, x + 184, y + 88, save->title, PANEL_BLACK);
    wrapped(font_verdana_10, x + 36, y + 214, x + 188, y + 266, save->company_name, PANEL_BLACK);
    // Campaign number 0 means the save belongs to no campaign and takes the fixed text.
    const char* campaign = save->campaign_number
                               ? t_gameop.gmoptiin_40(save->campaign_number, save->scenario_number)
                               : t_gameop.gmoptiin_41();
    text_at(font_verdana_10, x + 36, y + 246, y + 262, campaign, PANEL_WHITE, x + 188);

    char date[128];
    // Kept in a buffer because the same text is drawn and then measured to place the clock.
    std::snprintf(date, sizeof date, "%s", date_info.date_text(save->game_day, 0, 0));
    text_at(font_verdana_10, x + 36, y + 270, y + 286, date, PANEL_WHITE);
    bool pm = false;
    const int32_t hour = twelve_hour(save->minute_of_day, &pm);
    char clock[32];
    // Hour and minute both come from the minute of the day: 845 gives hour 2 and 845 % 60 = 5, so
    // "02:05" with the PM text.
    std::snprintf(clock, sizeof clock, "%02d:%02d %s", int(hour), int(int32_t(save->minute_of_day) % 60),
                  pm ? t_basic.ampm_2() : t_basic.ampm_1());
    const int32_t date_w = font_verdana_10.text_width(date, -1, 0, 0, 1.0f);
    // The clock starts 10 pixels after the end of the date, which itself starts at x + 36.
    text_at(font_verdana_10, x + 46 + date_w, y + 270, y + 286, clock, PANEL_WHITE);

    text_at(font_verdana_10, x + 36, y + 294, y + 310, bare_file_name(save->file_name), PANEL_WHITE);
    char saved[192];
    save_date_text(save->save_time, saved, sizeof saved);
    text_at(font_verdana_10, x + 36, y + 318, y + 334, saved, PANEL_WHITE);
}

// An empty list gives first 1 and last 0, so the loop does not run; otherwise `last` stops at the
// row count, which keeps the index inside `entries`.
void GameOpti::disp_rows(uint8_t layer) {
    const int32_t first = first_visible(), last = last_visible();
    for (int32_t i = first; i <= last; ++i) {
        SaveListEntry& r = entries[size_t(i - 1)];
        // The same formula as in `detect_rows`; if they differed, clicks would miss the rows as
        // drawn. With first = 4, row 6 lies 40 + 24 * 2 = 88 below the panel's top.
        const int32_t top = y1 + 40 + ROW_PITCH * (i - first);
        r.button.move(int16_t(x1 + 200), int16_t(top), -1, -1, 0);
        r.button.disp(layer);
        if (!(layer & 4)) continue;
        const char* text = nullptr;
        if (r.kind == SaveListEntry::NEW_SAVE_ROW) {
            text = t_gameop.gmoptiin_32();
        } else if (const GameFile* save = save_of_row(i)) {
            text = save->title;
        }
        // A save row whose number is no longer in the list shows its button without a title.
        if (!text) continue;
        // Selection is tested first, so a picked new-save row turns black like any other.
        const uint32_t colour = i == selection                              ? PANEL_BLACK
                                : r.kind == SaveListEntry::NEW_SAVE_ROW ? NEW_SAVE_YELLOW
                                                                        : PANEL_WHITE;
        text_at(font_verdana_12, x1 + 230, top, top + ROW_PITCH - 1, text, colour, x1 + 487);
    }
}
