// What the interface needs before its first screen, loaded once at start-up and freed once
// at shutdown: the 3D sound device, the code page, the screen text tables, the fonts, the
// hover help, the data set and the enabled world-object types.
#include "shell/Sys.h"

#include "audio/Sound3d.h"
#include "core/CodePageText.h"
#include "core/GameSet.h"
#include "game/Help.h"
#include "shell/GameOption.h"
#include "shell/ProgramEntry.h"
#include "tables/TextTables.h"
#include "ui/Font2D.h"

#include <algorithm>

namespace {
const char* const CODE_PAGE_FILE = "RESOURCE\\CODEPAGE.RES";

// One font: its object, texture and glyph layout.
struct FontDef {
    Font2D* font;
    const char* texture;
    int32_t cell_width, cell_height, cells_per_row, first, last, gap, spacing, width_reduction;
};

const FontDef font_defs[] = {
    {&font_futura_12_bold_outline, "font_futura_12_bold_outline", 18, 18, 53, 33, 255, 1, 0, 0},
    {&font_futura_14_bold, "font_futura_14_bold", 18, 18, 53, 33, 255, 1, 0, 0},
    {&font_cc_large, "CC_large_font", 28, 28, 53, 33, 255, 1, 0, 0},
    {&font_verdana_10, "font_verdana_10", 12, 12, 39, 33, 255, 1, 1, 0},
    {&font_verdana_10_bold, "font_verdana_10_bold", 12, 12, 39, 33, 255, 1, 1, 0},
    {&font_verdana10_reg_outline, "verdana10_reg_outline", 14, 14, 69, 33, 255, 1, 0, 0},
    {&font_verdana10_bold_outline, "verdana10_bold_outline", 14, 14, 69, 33, 255, 1, 0, 0},
    {&font_verdana10_reg_outline_shadow, "verdana10_reg_outline_shadow", 17, 17, 56, 33, 255, 1, 0, 0},
    {&font_verdana10_bold_outline_shadow, "verdana10_bold_outline_shadow", 17, 17, 56, 33, 255, 1, 0, 0},
    {&font_verdana_12, "font_verdana_12", 14, 14, 34, 33, 255, 1, 1, 0},
    {&font_verdana_12_bold, "font_verdana_12_bold", 14, 14, 34, 33, 255, 1, 1, 0},
    {&font_verdana12_bold_outline, "verdana12_bold_outline", 16, 16, 60, 33, 255, 1, 0, 0},
    {&font_verdana12_bold_outline_shadow, "verdana12_bold_outline_shadow", 19, 19, 51, 33, 255, 1, 0, 0},
    // The two "FUTURA XBLK" fonts hold only '!' to '9': digits and a few signs.
    {&font_futura_xblk_12, "FUTURA XBLK 12 BOLD SHADOW crop", 18, 18, 25, 33, 57, 1, 1, 0},
    {&font_futura_xblk_20, "FUTURA XBLK 20 BOLD SHADOW crop", 28, 28, 25, 33, 57, 1, 1, 0},
    {&font_zapf_chancery_20, "zapf chancery 20", 28, 28, 35, 33, 255, 1, 1, 0},
    {&font_square721_14, "square721 14", 20, 20, 48, 33, 255, 1, 1, 0},
    {&font_poster_bodoni_20, "poster bodoni 20", 28, 28, 35, 33, 255, 1, 1, 0},
    {&font_impact_20, "impact 20", 28, 28, 35, 33, 255, 1, 1, 0},
    {&font_glass_gauge_14, "glass gauge 14", 20, 20, 48, 33, 255, 1, 1, 0},
    {&font_blacklight_20, "blacklight d 20", 28, 28, 35, 33, 255, 1, 1, 0},
    {&font_baker_signet_14, "baker signet 14", 20, 20, 48, 33, 255, 1, 1, 0},
};

} // namespace

int32_t Sys::load_texts_and_fonts() {
    sound3d.init();
    // Without the file the code page stays as it is.
    CodePageText::load_code_page_file(CODE_PAGE_FILE);
    load_text_tables();
    for (const FontDef& d : font_defs)
        d.font->init(d.texture, d.cell_width, d.cell_height, d.cells_per_row, d.first, d.last, d.gap,
                     d.spacing, d.width_reduction, 0);
    help.init("HELP.RES");
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    std::fill(std::begin(object_type_enabled), std::end(object_type_enabled), uint8_t(1));
    return 1;
}

void Sys::free_texts_and_fonts() {
    sound3d.shutdown();
    game_set.deinit();
    help.deinit();
    for (const FontDef& d : font_defs)
        d.font->deinit();
    free_text_tables();
    // A process going down after a fatal error keeps its hands off the settings.
    if (exit_is_normal) game_option.save_default();
}
