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
#include "tables/T_ADVENT.h"
#include "tables/T_BASIC.h"
#include "tables/T_BOTBAR.h"
#include "tables/T_CHEFAS.h"
#include "tables/T_CHEFIN.h"
#include "tables/T_CKCONT.h"
#include "tables/T_CUST4.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_ERROR.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_HELP.h"
#include "tables/T_HELP2.h"
#include "tables/T_HELP3.h"
#include "tables/T_IDETAIL.h"
#include "tables/T_INTER.h"
#include "tables/T_MESS.h"
#include "tables/T_NEW.h"
#include "tables/T_NEW2.h"
#include "tables/T_PROGRE.h"
#include "tables/T_RECIPE.h"
#include "tables/T_RESTIN.h"
#include "tables/T_RG.h"
#include "tables/T_SANDB.h"
#include "tables/T_TGAME.h"
#include "tables/T_TIPSIN.h"
#include "tables/T_WINLOS.h"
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

// Every text table, in loading order.
TxtRes* const text_tables[] = {&t_basic, &t_ckcont, &t_mess,    &t_rg,      &t_inter,  &t_gameop, &t_help,
                               &t_help2, &t_help3,  &t_idetail, &t_pdetail, &t_chefin, &t_botbar, &t_recipe,
                               &t_sandb, &t_custin, &t_advent,  &t_progre,  &t_error,  &t_restin, &t_chefas,
                               &t_cust4, &t_winlos, &t_tipsin,  &t_new,     &t_new2,   &t_tgame};

void load_text_tables() {
    t_basic.load();
    t_ckcont.load();
    t_mess.load();
    t_rg.load();
    t_inter.load();
    t_gameop.load();
    t_help.load();
    t_help2.load();
    t_help3.load();
    t_idetail.load();
    t_pdetail.load("RESOURCE\\T_PDETAIL.TXR");
    t_chefin.load();
    t_botbar.load();
    t_recipe.load();
    t_sandb.load();
    t_custin.load();
    t_advent.load();
    t_progre.load();
    t_error.load();
    t_restin.load();
    t_chefas.load();
    t_cust4.load();
    t_winlos.load();
    t_tipsin.load();
    t_new.load();
    t_new2.load();
    t_tgame.load();
}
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
    help.free();
    for (const FontDef& d : font_defs)
        d.font->deinit();
    for (TxtRes* table : text_tables)
        table->free();
    // A process going down after a fatal error keeps its hands off the settings.
    if (exit_is_normal) game_option.save_default();
}
