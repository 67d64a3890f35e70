// The instruction line: a translucent band across the top of the screen under the top bar,
// with a face for the kept edit message and the text of what the tool expects.
#include "view/CityView.h"

#include "core/ErrorReport.h"
#include "screens/build/IDetaiIn.h"
#include "shell/DisplayMode.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScreenTextureHold.h"
#include "ui/View2D.h"

#include <string>

namespace {
constexpr int32_t BAND_TOP = 24;
constexpr int16_t LINE_GAP = 4;
constexpr uint32_t BAND_COLOUR = 0x80000000; // black, half covering
constexpr uint32_t LINE_TEXT_COLOUR = 0xFFFFFFFF;

// The face bitmap of a face value, null for none.
const char* face_bitmap(int32_t face) {
    switch (face) {
    case 1:
        return "good";
    case 0:
        return "so-so";
    case -1:
        return "bad";
    default:
        return nullptr;
    }
}

// The catalogue bar's set must carry the face; its texture is taken once and kept.
void draw_face(const char* name) {
    const BmpEntry* entry = interior_panel_res.find(name);
    if (!entry) error_report.fatal("The bitmap set \"INTERIN\" has no bitmap \"%s\".", name);
    static ScreenTextureHold hold;
    hold.take(0, entry->texture);
    view_2d.draw_bitmap(0, BAND_TOP, name, &interior_panel_res, LINE_TEXT_COLOUR, 0, 0, 0, -1, -1, -1, -1, 0,
                        -1, -1, 0.0f);
}
} // namespace

int32_t CityView::instruction_band_height(int32_t lines) {
    return lines * font_verdana_10.height + 16 + LINE_GAP * lines;
}

void CityView::draw_instruction_line(uint8_t layers) {
    if ((layers & 6) != 6) return;
    int32_t face = 0;
    const std::string text = instruction_text(&face);
    if (text.empty()) return;
    const int32_t w = cur_display_mode.width;
    int16_t lines = 0, first = 0;
    font_verdana_10.count_lines(0, 0, int16_t(w - 22), 32000, text.c_str(), LINE_GAP, &lines, &first, 1.0f,
                                1.0f);
    const int32_t bottom = BAND_TOP + instruction_band_height(lines) - 1;
    view_2d.draw_quad(0, BAND_TOP, w - 1, bottom, BAND_COLOUR, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    if (const char* name = face_bitmap(face)) draw_face(name);
    font_verdana_10.put_paragraph(35, BAND_TOP + 8, int16_t(w - 11), int16_t(bottom - 8), text.c_str(),
                                  LINE_TEXT_COLOUR, LINE_GAP, 1, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
    // A message shows for one frame after the tool that refused; the item detail panel keeps it.
    if (!item_detail_panel.visible) clear_edit_message();
}
